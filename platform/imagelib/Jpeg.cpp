// JPEG over libjpeg: the reader (grey, RGB and YCbCr, CMYK and YCCK with the
// Adobe inversion, baseline and progressive, reduced decoding through the DCT
// scaling) and the writer (RGB, quality, optionally progressive).
//
// libjpeg reports errors by calling error_exit, which here jumps back to the
// setjmp of the operation that called into libjpeg; each such operation
// holds no object with a destructor between its setjmp and the libjpeg call,
// and throws the library's error only after the jump, outside libjpeg's frames.
#include "platform/imagelib/Codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace qzimg {
namespace {

struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool corrupt = false; // a warning about damaged data while rows were still due
    bool rowsDue = false;
};

void errorExit(j_common_ptr cinfo)
{
    auto *e = reinterpret_cast<ErrorMgr *>(cinfo->err);
    std::longjmp(e->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    auto *e = reinterpret_cast<ErrorMgr *>(cinfo->err);
    // Level -1 is a warning about the data (a premature end, a bad Huffman
    // code, a missing marker). Extra bytes between markers are harmless.
    if (level < 0 && e->rowsDue && e->pub.msg_code != JWRN_EXTRANEOUS_DATA)
        e->corrupt = true;
}

void noOutput(j_common_ptr) {}

// The source: the whole file in memory. At its end libjpeg gets an
// end-of-image marker, and the error manager hears of the truncation
// through the warning libjpeg then gives.
const JOCTET kEoi[2] = {0xFF, JPEG_EOI};
void initSource(j_decompress_ptr) {}
boolean fillInput(j_decompress_ptr cinfo)
{
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kEoi;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}
void skipInput(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    jpeg_source_mgr *s = cinfo->src;
    while (size_t(n) > s->bytes_in_buffer) {
        n -= static_cast<long>(s->bytes_in_buffer);
        fillInput(cinfo);
    }
    s->next_input_byte += n;
    s->bytes_in_buffer -= size_t(n);
}
void termSource(j_decompress_ptr) {}

class JpegDecoder : public Decoder {
public:
    JpegDecoder(const uint8_t *d, size_t n)
    {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = errorExit;
        err_.pub.emit_message = emitMessage;
        err_.pub.output_message = noOutput;
        src_.init_source = initSource;
        src_.fill_input_buffer = fillInput;
        src_.skip_input_data = skipInput;
        src_.resync_to_restart = jpeg_resync_to_restart;
        src_.term_source = termSource;
        src_.next_input_byte = d;
        src_.bytes_in_buffer = n;
        const int r = readHeader();
        if (r) {
            if (created_)
                jpeg_destroy_decompress(&cinfo_);
            created_ = false;
            fail(r);
        }
    }

    ~JpegDecoder() override
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }

    void reduceTo(int32_t w, int32_t h) override
    {
        // The smallest n/8 whose output still covers w × h.
        for (unsigned num = 1; num <= 8; ++num) {
            const int64_t ow = (int64_t(info_.width) * num + 7) / 8, oh = (int64_t(info_.height) * num + 7) / 8;
            if (ow >= w && oh >= h) {
                scaleNum_ = num;
                break;
            }
        }
    }

    void start() override
    {
        const int r = startDecompress();
        if (r)
            fail(r);
        if (int64_t(outW_) * cinfo_.output_components > int64_t(row_.max_size()))
            fail(ImageLIB::ErrTooLarge);
        row_.resize(size_t(outW_) * size_t(cinfo_.output_components));
    }

    void readRow(uint8_t *out) override
    {
        const int r = readLine();
        if (r)
            fail(r);
        const uint8_t *s = row_.data();
        switch (cinfo_.out_color_space) {
        case JCS_GRAYSCALE:
            for (int32_t x = 0; x < outW_; ++x)
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = s[x], out[4 * x + 3] = 255;
            break;
        case JCS_RGB:
            for (int32_t x = 0; x < outW_; ++x) {
                out[4 * x] = s[3 * x + 2];
                out[4 * x + 1] = s[3 * x + 1];
                out[4 * x + 2] = s[3 * x];
                out[4 * x + 3] = 255;
            }
            break;
        default: // JCS_CMYK: Adobe files store the inks inverted
            for (int32_t x = 0; x < outW_; ++x) {
                unsigned c = s[4 * x], m = s[4 * x + 1], y = s[4 * x + 2], k = s[4 * x + 3];
                if (!adobeInverted_)
                    c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                // Now 255 means no ink: R = (1 − C)(1 − K) in units of 255.
                out[4 * x] = static_cast<uint8_t>((y * k + 127) / 255);
                out[4 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
                out[4 * x + 2] = static_cast<uint8_t>((c * k + 127) / 255);
                out[4 * x + 3] = 255;
            }
            break;
        }
    }

private:
    int readHeader()
    {
        if (setjmp(err_.jump))
            return ImageLIB::ErrBadData;
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        cinfo_.src = &src_;
        // Progressive files keep every coefficient: bound libjpeg's memory, so
        // that a lying frame size ends in its error instead of an exhaustion.
        cinfo_.mem->max_memory_to_use = 512L << 20;
        if (jpeg_read_header(&cinfo_, TRUE) != JPEG_HEADER_OK)
            return ImageLIB::ErrBadData;
        if (cinfo_.image_width < 1 || cinfo_.image_height < 1 || cinfo_.image_width > uint32_t(ImageLIB::MaxSide) ||
            cinfo_.image_height > uint32_t(ImageLIB::MaxSide) ||
            int64_t(cinfo_.image_width) * cinfo_.image_height > ImageLIB::MaxPixels)
            return ImageLIB::ErrTooLarge;
        info_.width = static_cast<int32_t>(cinfo_.image_width);
        info_.height = static_cast<int32_t>(cinfo_.image_height);
        info_.bitsPerChannel = 8;
        switch (cinfo_.jpeg_color_space) {
        case JCS_GRAYSCALE:
            info_.channels = 1;
            cinfo_.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            info_.channels = 4;
            info_.cmyk = true;
            cinfo_.out_color_space = JCS_CMYK;
            break;
        default:
            if (cinfo_.num_components != 3)
                return ImageLIB::ErrUnsupported;
            info_.channels = 3;
            cinfo_.out_color_space = JCS_RGB;
            break;
        }
        info_.bitsPerPixel = 8 * info_.channels;
        adobeInverted_ = cinfo_.saw_Adobe_marker;
        if (cinfo_.saw_JFIF_marker && cinfo_.X_density > 0 && cinfo_.Y_density > 0) {
            if (cinfo_.density_unit == 1) {
                info_.xdpi = cinfo_.X_density;
                info_.ydpi = cinfo_.Y_density;
            } else if (cinfo_.density_unit == 2) {
                info_.xdpi = (cinfo_.X_density * 254 + 50) / 100;
                info_.ydpi = (cinfo_.Y_density * 254 + 50) / 100;
            }
        }
        outW_ = info_.width;
        outH_ = info_.height;
        return 0;
    }

    int startDecompress()
    {
        if (setjmp(err_.jump))
            return ImageLIB::ErrBadData;
        cinfo_.scale_num = scaleNum_;
        cinfo_.scale_denom = 8;
        cinfo_.dct_method = JDCT_ISLOW;
        err_.rowsDue = true;
        if (!jpeg_start_decompress(&cinfo_))
            return ImageLIB::ErrBadData;
        if (err_.corrupt)
            return ImageLIB::ErrBadData;
        outW_ = static_cast<int32_t>(cinfo_.output_width);
        outH_ = static_cast<int32_t>(cinfo_.output_height);
        return 0;
    }

    int readLine()
    {
        if (setjmp(err_.jump))
            return ImageLIB::ErrBadData;
        if (cinfo_.output_scanline >= cinfo_.output_height)
            return ImageLIB::ErrArgument;
        JSAMPROW rows[1] = {row_.data()};
        if (jpeg_read_scanlines(&cinfo_, rows, 1) != 1)
            return ImageLIB::ErrBadData;
        // A damaged or truncated file: libjpeg would fill the rest with grey.
        if (err_.corrupt)
            return ImageLIB::ErrBadData;
        if (cinfo_.output_scanline == cinfo_.output_height)
            err_.rowsDue = false;
        return 0;
    }

    jpeg_decompress_struct cinfo_{};
    ErrorMgr err_{};
    jpeg_source_mgr src_{};
    bool created_ = false;
    bool adobeInverted_ = false;
    unsigned scaleNum_ = 8;
    std::vector<uint8_t> row_;
};

// The destination: a growing byte vector.
struct DestMgr {
    jpeg_destination_mgr pub;
    std::vector<uint8_t> *out;
    uint8_t buf[16384];
};
void initDest(j_compress_ptr c)
{
    auto *d = reinterpret_cast<DestMgr *>(c->dest);
    d->pub.next_output_byte = d->buf;
    d->pub.free_in_buffer = sizeof d->buf;
}
// Appends n bytes of the buffer; false when the vector cannot grow. The
// exception stays in this frame: it must not cross libjpeg's.
bool append(DestMgr *d, size_t n)
{
    try {
        d->out->insert(d->out->end(), d->buf, d->buf + n);
        return true;
    } catch (...) {
        return false;
    }
}
boolean emptyDest(j_compress_ptr c)
{
    auto *d = reinterpret_cast<DestMgr *>(c->dest);
    if (!append(d, sizeof d->buf))
        ERREXIT(c, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buf;
    d->pub.free_in_buffer = sizeof d->buf;
    return TRUE;
}
void termDest(j_compress_ptr c)
{
    auto *d = reinterpret_cast<DestMgr *>(c->dest);
    if (!append(d, sizeof d->buf - d->pub.free_in_buffer))
        ERREXIT(c, JERR_FILE_WRITE);
}

// The compression itself: no destructors between setjmp and libjpeg.
int compress(jpeg_compress_struct *c, ErrorMgr *err, DestMgr *dest, const Picture *pic, uint8_t *row, int quality,
             bool progressive)
{
    if (setjmp(err->jump))
        return ImageLIB::ErrWrite;
    jpeg_create_compress(c);
    c->dest = &dest->pub;
    c->image_width = static_cast<JDIMENSION>(pic->width);
    c->image_height = static_cast<JDIMENSION>(pic->height);
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(c);
    c->density_unit = 1;
    c->X_density = c->Y_density = 72;
    jpeg_start_compress(c, TRUE);
    for (int32_t y = 0; y < pic->height; ++y) {
        const uint8_t *s = pic->row(y);
        for (int32_t x = 0; x < pic->width; ++x) {
            row[3 * x] = s[4 * x + 2];
            row[3 * x + 1] = s[4 * x + 1];
            row[3 * x + 2] = s[4 * x];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(c, rows, 1);
    }
    jpeg_finish_compress(c);
    return 0;
}

} // namespace

std::unique_ptr<Decoder> openJpeg(const uint8_t *data, size_t size)
{
    return std::make_unique<JpegDecoder>(data, size);
}

std::vector<uint8_t> encodeJpeg(const Picture &pic, int quality, bool progressive)
{
    checkSize(pic.width, pic.height);
    if (quality < 1)
        quality = 1;
    if (quality > 100)
        quality = 100;
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(size_t(pic.width) * 3);
    auto dest = std::make_unique<DestMgr>();
    dest->pub.init_destination = initDest;
    dest->pub.empty_output_buffer = emptyDest;
    dest->pub.term_destination = termDest;
    dest->out = &out;
    jpeg_compress_struct c{};
    ErrorMgr err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = noOutput;
    const int r = compress(&c, &err, dest.get(), &pic, row.data(), quality, progressive);
    jpeg_destroy_compress(&c);
    if (r)
        fail(r);
    return out;
}

} // namespace qzimg
