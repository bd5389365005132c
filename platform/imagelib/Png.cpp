// PNG over libpng: the reader (every colour type and depth, palette and tRNS
// transparency, 16-bit samples scaled to 8, Adam7 interlacing) and the
// writer (RGB or RGBA, a zlib level, optionally interlaced).
//
// libpng reports errors by jumping to png_jmpbuf; the operations that call
// into libpng set it and hold no object with a destructor between setjmp
// and the call, and throw the library's error only after the jump.
#include "platform/imagelib/Codec.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

namespace qzimg {
namespace {

void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

struct MemReader {
    const uint8_t *p;
    size_t left;
};

void readData(png_structp png, png_bytep out, size_t n)
{
    auto *r = static_cast<MemReader *>(png_get_io_ptr(png));
    if (n > r->left)
        png_error(png, "truncated");
    std::memcpy(out, r->p, n);
    r->p += n;
    r->left -= n;
}

// libpng's read structures, freed however the decoder's constructor ends.
struct ReadHandle {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadHandle()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Every chunk must lie inside the file. libpng takes a chunk's length as
// given and allocates it before reading (1.6 GB for a text chunk of four
// bytes); the whole file is here, so a length past its end is refused first.
void checkChunks(const uint8_t *d, size_t n)
{
    size_t p = 8;
    while (n - p >= 12) {
        const uint32_t len = uint32_t(d[p]) << 24 | d[p + 1] << 16 | d[p + 2] << 8 | d[p + 3];
        if (len > n - p - 12)
            fail(ImageLIB::ErrBadData);
        if (std::memcmp(d + p + 4, "IEND", 4) == 0)
            return;
        p += 12 + size_t(len);
    }
    fail(ImageLIB::ErrBadData); // no end chunk: truncated
}

class PngDecoder : public Decoder {
public:
    PngDecoder(const uint8_t *d, size_t n) : in_{d, n}
    {
        if (n < 8)
            fail(ImageLIB::ErrBadData);
        checkChunks(d, n);
        h_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
        if (!h_.png)
            fail(ImageLIB::ErrMemory);
        h_.info = png_create_info_struct(h_.png);
        if (!h_.info)
            fail(ImageLIB::ErrMemory);
        png_ = h_.png;
        info_p_ = h_.info;
        const int r = readHeader();
        if (r)
            fail(r);
    }

    void start() override
    {
        if (interlaced_) {
            // Adam7 needs the whole picture before the first row is complete.
            whole_.resize(size_t(outW_) * size_t(outH_) * 4);
            rows_.resize(size_t(outH_));
            for (int32_t y = 0; y < outH_; ++y)
                rows_[size_t(y)] = whole_.data() + size_t(y) * size_t(outW_) * 4;
            const int r = readWhole();
            if (r)
                fail(r);
        }
    }

    void readRow(uint8_t *out) override
    {
        if (next_ >= outH_)
            fail(ImageLIB::ErrArgument);
        if (interlaced_) {
            std::memcpy(out, rows_[size_t(next_)], size_t(outW_) * 4);
            ++next_;
            return;
        }
        const int r = readOne(out);
        if (r)
            fail(r);
    }

private:
    int readHeader()
    {
        if (setjmp(png_jmpbuf(png_)))
            return ImageLIB::ErrBadData;
        png_set_read_fn(png_, &in_, readData);
        png_set_user_limits(png_, ImageLIB::MaxSide, ImageLIB::MaxSide);
        // Ancillary chunks (profiles, compressed texts) are small in any real
        // file; bound what one may inflate to.
        png_set_chunk_malloc_max(png_, 8u << 20);
        png_read_info(png_, info_p_);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR(png_, info_p_, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        if (w < 1 || h < 1 || int64_t(w) * h > ImageLIB::MaxPixels)
            return ImageLIB::ErrTooLarge;
        info_.width = outW_ = static_cast<int32_t>(w);
        info_.height = outH_ = static_cast<int32_t>(h);
        info_.bitsPerChannel = depth;
        const bool trns = png_get_valid(png_, info_p_, PNG_INFO_tRNS) != 0;
        switch (type) {
        case PNG_COLOR_TYPE_GRAY:
            info_.channels = trns ? 2 : 1;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            info_.channels = 2;
            break;
        case PNG_COLOR_TYPE_PALETTE:
            info_.channels = trns ? 4 : 3, info_.palette = true;
            break;
        case PNG_COLOR_TYPE_RGB:
            info_.channels = trns ? 4 : 3;
            break;
        default:
            info_.channels = 4;
            break;
        }
        info_.alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
        info_.bitsPerPixel = info_.palette ? depth : depth * png_get_channels(png_, info_p_);
        png_uint_32 rx = 0, ry = 0;
        int unit = 0;
        if (png_get_pHYs(png_, info_p_, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER && rx && ry &&
            rx < 0x7FFFFFFF / 254 && ry < 0x7FFFFFFF / 254) {
            info_.xdpi = static_cast<int32_t>((rx * 254 + 5000) / 10000);
            info_.ydpi = static_cast<int32_t>((ry * 254 + 5000) / 10000);
        }

        png_set_palette_to_rgb(png_);
        png_set_expand_gray_1_2_4_to_8(png_);
        if (trns)
            png_set_tRNS_to_alpha(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER); // no-op where alpha exists
        interlaced_ = png_set_interlace_handling(png_) > 1;
        png_read_update_info(png_, info_p_);
        if (png_get_rowbytes(png_, info_p_) != size_t(w) * 4)
            return ImageLIB::ErrUnsupported;
        return 0;
    }

    int readOne(uint8_t *out)
    {
        if (setjmp(png_jmpbuf(png_)))
            return ImageLIB::ErrBadData;
        png_read_row(png_, out, nullptr);
        if (++next_ == outH_)
            png_read_end(png_, nullptr); // the rest of the file must be whole too
        return 0;
    }

    int readWhole()
    {
        if (setjmp(png_jmpbuf(png_)))
            return ImageLIB::ErrBadData;
        png_read_image(png_, rows_.data());
        png_read_end(png_, nullptr);
        return 0;
    }

    MemReader in_;
    ReadHandle h_;
    png_structp png_ = nullptr;
    png_infop info_p_ = nullptr;
    bool interlaced_ = false;
    int32_t next_ = 0;
    std::vector<uint8_t> whole_;
    std::vector<png_bytep> rows_;
};

struct MemWriter {
    std::vector<uint8_t> *out;
};

void writeData(png_structp png, png_bytep data, size_t n)
{
    auto *w = static_cast<MemWriter *>(png_get_io_ptr(png));
    bool ok = true;
    try { // the exception must stay in this frame, out of libpng's
        w->out->insert(w->out->end(), data, data + n);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        png_error(png, "out of memory");
}
void flushData(png_structp) {}

int compressPng(png_structp png, png_infop info, MemWriter *w, const Picture *pic, png_bytep *rows, int level,
                bool interlace)
{
    if (setjmp(png_jmpbuf(png)))
        return ImageLIB::ErrWrite;
    png_set_write_fn(png, w, writeData, flushData);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pic->width), static_cast<png_uint_32>(pic->height), 8,
                 pic->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!pic->alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the fourth byte
    png_write_image(png, rows);
    png_write_end(png, info);
    return 0;
}

} // namespace

std::unique_ptr<Decoder> openPng(const uint8_t *data, size_t size) { return std::make_unique<PngDecoder>(data, size); }

std::vector<uint8_t> encodePng(const Picture &pic, int level, bool interlace)
{
    checkSize(pic.width, pic.height);
    if (level < 0)
        level = 0;
    if (level > 9)
        level = 9;
    std::vector<uint8_t> out;
    MemWriter w{&out};
    std::vector<png_bytep> rows(size_t(pic.height));
    for (int32_t y = 0; y < pic.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pic.row(y));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png)
        fail(ImageLIB::ErrMemory);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        fail(ImageLIB::ErrMemory);
    }
    const int r = compressPng(png, info, &w, &pic, rows.data(), level, interlace);
    png_destroy_write_struct(&png, &info);
    if (r)
        fail(r);
    return out;
}

} // namespace qzimg
