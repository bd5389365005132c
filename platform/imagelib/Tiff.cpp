// TIFF over libtiff: the reader (the first picture of the file; 8-bit grey
// and RGB with or without alpha read exactly, strip by strip; every other
// kind libtiff knows, palette, bilevel, 16-bit, CMYK, YCbCr, tiles and
// orientations, through libtiff's RGBA reader) and the writer (RGB or RGBA,
// uncompressed, LZW or deflate with the horizontal predictor).
//
// libtiff reports errors by return codes; its messages go to a per-file
// handler that keeps them quiet. Its allocations for one file are bounded.
#include "platform/imagelib/Codec.h"

#include <cstdarg>
#include <cstring>
#include <limits>

#include <tiffio.h>

namespace qzimg {
namespace {

// A file in memory: reading, or writing into a growing vector.
struct MemFile {
    const uint8_t *data = nullptr;
    std::vector<uint8_t> *out = nullptr;
    uint64_t size = 0;
    uint64_t pos = 0;
};

tmsize_t memRead(thandle_t h, void *buf, tmsize_t n)
{
    auto *f = static_cast<MemFile *>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    const uint64_t k = std::min<uint64_t>(uint64_t(n), f->size - f->pos);
    std::memcpy(buf, (f->out ? f->out->data() : f->data) + f->pos, size_t(k));
    f->pos += k;
    return tmsize_t(k);
}

tmsize_t memWrite(thandle_t h, void *buf, tmsize_t n)
{
    auto *f = static_cast<MemFile *>(h);
    if (!f->out || n < 0)
        return -1;
    const uint64_t end = f->pos + uint64_t(n);
    if (end > 0x7FFFFFFF)
        return -1;
    try { // the exception must stay in this frame, out of libtiff's
        if (end > f->out->size())
            f->out->resize(size_t(end));
    } catch (...) {
        return -1;
    }
    std::memcpy(f->out->data() + f->pos, buf, size_t(n));
    f->pos = end;
    if (end > f->size)
        f->size = end;
    return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto *f = static_cast<MemFile *>(h);
    uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
    const uint64_t to = base + off;
    if (to < base || to > 0x7FFFFFFF)
        return toff_t(-1);
    // libtiff may seek past the end while writing; reading there gives 0 bytes.
    f->pos = to;
    return to;
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemFile *>(h)->size; }
int noMap(thandle_t, void **, toff_t *) { return 0; }
void noUnmap(thandle_t, void *, toff_t) {}

int quiet(TIFF *, void *user, const char *, const char *, va_list)
{
    if (user)
        *static_cast<bool *>(user) = true;
    return 1; // handled: libtiff prints nothing
}

// Opens a TIFF over memory with bounded allocations and quiet messages;
// `errors` is set when libtiff reports one.
TIFF *openMem(MemFile *f, const char *mode, bool *errors)
{
    TIFFOpenOptions *o = TIFFOpenOptionsAlloc();
    if (!o)
        fail(ImageLIB::ErrMemory);
    // Enough for one strip or tile of the largest picture the library takes.
    TIFFOpenOptionsSetMaxSingleMemAlloc(o, tmsize_t(ImageLIB::MaxPixels) * 8);
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, errors);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    TIFF *t = TIFFClientOpenExt("memory", mode, f, memRead, memWrite, memSeek, memClose, memSize, noMap, noUnmap, o);
    TIFFOpenOptionsFree(o);
    return t;
}

// The first directory of a classic TIFF and every value it points at must
// lie inside the file. libtiff ignores a tag whose value is past the end
// (the file was cut after its pixels); that is a truncated file all the same.
void checkDirectory(const uint8_t *d, size_t n)
{
    if (n < 8)
        fail(ImageLIB::ErrBadData);
    const bool le = d[0] == 'I';
    auto u16 = [&](size_t at) { return le ? unsigned(d[at] | d[at + 1] << 8) : unsigned(d[at] << 8 | d[at + 1]); };
    auto u32 = [&](size_t at) {
        return le ? uint32_t(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24)
                  : uint32_t(uint32_t(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3]);
    };
    if (u16(2) != 42)
        return; // BigTIFF: libtiff's own checks only
    const uint64_t ifd = u32(4);
    if (ifd + 2 > n)
        fail(ImageLIB::ErrBadData);
    const unsigned count = u16(size_t(ifd));
    if (ifd + 2 + uint64_t(count) * 12 + 4 > n)
        fail(ImageLIB::ErrBadData);
    static const uint8_t kTypeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    for (unsigned i = 0; i < count; ++i) {
        const size_t e = size_t(ifd) + 2 + 12 * size_t(i);
        const unsigned type = u16(e + 2);
        const uint64_t bytes = uint64_t(type < sizeof kTypeSize ? kTypeSize[type] : 0) * u32(e + 4);
        if (bytes > 4 && uint64_t(u32(e + 8)) + bytes > n)
            fail(ImageLIB::ErrBadData);
    }
}

class TiffDecoder : public Decoder {
public:
    TiffDecoder(const uint8_t *d, size_t n)
    {
        checkDirectory(d, n);
        file_.data = d;
        file_.size = n;
        tif_ = openMem(&file_, "rm", &errors_);
        if (!tif_)
            fail(ImageLIB::ErrBadData);
        try {
            parse();
        } catch (...) {
            close();
            throw;
        }
    }

    ~TiffDecoder() override { close(); }

    void start() override
    {
        if (direct_) {
            strip_.resize(size_t(TIFFScanlineSize(tif_)));
            return;
        }
        char msg[1024] = "";
        if (!TIFFRGBAImageOK(tif_, msg) || !TIFFRGBAImageBegin(&img_, tif_, 1, msg))
            fail(ImageLIB::ErrUnsupported);
        begun_ = true;
        img_.req_orientation = ORIENTATION_TOPLEFT;
        // Bands of whole strips or tiles, so that none is decoded twice.
        uint32_t rows = 0;
        if (TIFFIsTiled(tif_))
            TIFFGetField(tif_, TIFFTAG_TILELENGTH, &rows);
        else
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rows);
        if (rows < 16)
            rows = 16;
        if (rows > uint32_t(outH_))
            rows = uint32_t(outH_);
        band_ = static_cast<int32_t>(rows);
        raster_.resize(size_t(outW_) * size_t(band_));
    }

    void readRow(uint8_t *out) override
    {
        if (next_ >= outH_)
            fail(ImageLIB::ErrArgument);
        if (direct_) {
            readDirect(out);
        } else {
            if (next_ >= bandTop_ + bandRows_ || bandRows_ == 0) {
                bandTop_ = next_;
                bandRows_ = std::min(band_, outH_ - next_);
                img_.row_offset = bandTop_;
                img_.col_offset = 0;
                if (!TIFFRGBAImageGet(&img_, raster_.data(), uint32_t(outW_), uint32_t(bandRows_)) || errors_)
                    fail(ImageLIB::ErrBadData);
            }
            // Samples come as R | G << 8 | B << 16 | A << 24, the colours
            // multiplied by alpha (libtiff multiplies unassociated alpha too); the
            // rows are given with straight alpha.
            const uint32_t *s = raster_.data() + size_t(next_ - bandTop_) * size_t(outW_);
            for (int32_t x = 0; x < outW_; ++x) {
                const uint32_t p = s[x];
                const unsigned a = p >> 24;
                unsigned r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
                if (a != 255 && a != 0) {
                    r = std::min(255u, (r * 255 + a / 2) / a);
                    g = std::min(255u, (g * 255 + a / 2) / a);
                    b = std::min(255u, (b * 255 + a / 2) / a);
                }
                out[4 * x] = uint8_t(b), out[4 * x + 1] = uint8_t(g), out[4 * x + 2] = uint8_t(r),
                        out[4 * x + 3] = uint8_t(a);
            }
        }
        ++next_;
    }

private:
    void close()
    {
        if (begun_)
            TIFFRGBAImageEnd(&img_);
        begun_ = false;
        if (tif_)
            TIFFClose(tif_);
        tif_ = nullptr;
    }

    void parse()
    {
        uint32_t w = 0, h = 0;
        if (!TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h))
            fail(ImageLIB::ErrBadData);
        checkSize(w, h);
        info_.width = outW_ = int32_t(w);
        info_.height = outH_ = int32_t(h);
        uint16_t bps = 1, spp = 1, photo = 0, planar = PLANARCONFIG_CONTIG, orient = ORIENTATION_TOPLEFT,
                 format = SAMPLEFORMAT_UINT;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orient);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &format);
        if (!TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photo))
            fail(ImageLIB::ErrBadData);
        // No file has more than 64 bits a sample or a few dozen samples a
        // pixel: damaged data (and the product below must stay an int).
        if (bps == 0 || bps > 64 || spp == 0 || spp > 256)
            fail(ImageLIB::ErrBadData);
        uint16_t extraCount = 0;
        uint16_t *extra = nullptr;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
        const uint16_t extraKind = extraCount > 0 && extra ? extra[0] : EXTRASAMPLE_UNSPECIFIED;
        const int colour = photo == PHOTOMETRIC_RGB || photo == PHOTOMETRIC_YCBCR || photo == PHOTOMETRIC_CIELAB ? 3
                           : photo == PHOTOMETRIC_SEPARATED                                                      ? 4
                                                                                                                 : 1;
        info_.alpha = spp > colour && extraCount > 0 && extraKind != EXTRASAMPLE_UNSPECIFIED;
        premultiplied_ = extraKind == EXTRASAMPLE_ASSOCALPHA;
        info_.channels = photo == PHOTOMETRIC_PALETTE ? 3 : colour + (info_.alpha ? 1 : 0);
        info_.palette = photo == PHOTOMETRIC_PALETTE;
        info_.cmyk = photo == PHOTOMETRIC_SEPARATED;
        info_.bitsPerChannel = bps;
        info_.bitsPerPixel = bps * spp;
        float xr = 0, yr = 0;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &yr) && xr > 0 &&
            yr > 0 && xr < 1e6f && yr < 1e6f) {
            const float k = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
            if (unit != RESUNIT_NONE) {
                info_.xdpi = int32_t(xr * k + 0.5f);
                info_.ydpi = int32_t(yr * k + 0.5f);
            }
        }
        // Exact road: 8-bit grey or RGB in strips, samples in pixel order, top
        // row first, with no alpha or unassociated alpha.
        const bool plain = colour == 1 ? (photo == PHOTOMETRIC_MINISBLACK || photo == PHOTOMETRIC_MINISWHITE)
                                       : photo == PHOTOMETRIC_RGB;
        direct_ = plain && bps == 8 && format == SAMPLEFORMAT_UINT && planar == PLANARCONFIG_CONTIG &&
                  orient == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif_) && spp >= colour && spp <= colour + 1 &&
                  !premultiplied_;
        // Palette pictures of 1 to 8 bits are read exactly too: libtiff's RGBA
        // reader takes the high byte of the 16-bit colour map, where 8 bits are
        // v × 255 / 65535.
        if (photo == PHOTOMETRIC_PALETTE && (bps == 1 || bps == 2 || bps == 4 || bps == 8) && spp == 1 &&
            format == SAMPLEFORMAT_UINT && planar == PLANARCONFIG_CONTIG && orient == ORIENTATION_TOPLEFT &&
            !TIFFIsTiled(tif_)) {
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(tif_, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
                fail(ImageLIB::ErrBadData);
            const size_t n = size_t(1) << bps;
            // Some writers put 8-bit values into the map: then every entry is below 256.
            bool eight = true;
            for (size_t i = 0; i < n; ++i)
                if (r[i] > 255 || g[i] > 255 || b[i] > 255)
                    eight = false;
            palette_.resize(n * 4);
            for (size_t i = 0; i < n; ++i) {
                auto cv = [&](uint16_t v) { return uint8_t(eight ? v : uint32_t(v) * 255 / 65535); };
                palette_[4 * i] = cv(b[i]), palette_[4 * i + 1] = cv(g[i]), palette_[4 * i + 2] = cv(r[i]);
                palette_[4 * i + 3] = 255;
            }
            direct_ = true;
            bits_ = bps;
        }
        minIsWhite_ = photo == PHOTOMETRIC_MINISWHITE;
        spp_ = spp;
        colour_ = colour;
    }

    void readDirect(uint8_t *out)
    {
        if (TIFFReadScanline(tif_, strip_.data(), uint32_t(next_), 0) < 0 || errors_)
            fail(ImageLIB::ErrBadData);
        const uint8_t *s = strip_.data();
        if (!palette_.empty()) {
            if (strip_.size() < (size_t(outW_) * size_t(bits_) + 7) / 8)
                fail(ImageLIB::ErrBadData);
            const unsigned mask = (1u << bits_) - 1;
            for (int32_t x = 0; x < outW_; ++x) {
                const size_t bit = size_t(x) * size_t(bits_);
                const unsigned i = (s[bit / 8] >> (8 - bits_ - bit % 8)) & mask;
                std::memcpy(out + 4 * x, &palette_[4 * i], 4);
            }
            return;
        }
        if (strip_.size() < size_t(outW_) * size_t(spp_))
            fail(ImageLIB::ErrBadData);
        const bool alpha = info_.alpha;
        for (int32_t x = 0; x < outW_; ++x, s += spp_) {
            uint8_t *o = out + 4 * x;
            if (colour_ == 1) {
                const uint8_t v = minIsWhite_ ? uint8_t(255 - s[0]) : s[0];
                o[0] = o[1] = o[2] = v;
            } else {
                o[0] = s[2], o[1] = s[1], o[2] = s[0];
            }
            o[3] = alpha ? s[colour_] : 255;
        }
    }

    MemFile file_;
    TIFF *tif_ = nullptr;
    bool errors_ = false;
    bool direct_ = false;
    bool begun_ = false;
    bool premultiplied_ = false;
    bool minIsWhite_ = false;
    int spp_ = 1, colour_ = 1;
    TIFFRGBAImage img_{};
    std::vector<uint8_t> strip_;
    std::vector<uint8_t> palette_; // B, G, R, 255 of each index (exact palette road)
    int bits_ = 8;
    std::vector<uint32_t> raster_;
    int32_t band_ = 0, bandTop_ = 0, bandRows_ = 0;
    int32_t next_ = 0;
};

} // namespace

std::unique_ptr<Decoder> openTiff(const uint8_t *data, size_t size)
{
    return std::make_unique<TiffDecoder>(data, size);
}

std::vector<uint8_t> encodeTiff(const Picture &pic, int compression)
{
    checkSize(pic.width, pic.height);
    if (compression != COMPRESSION_NONE && compression != COMPRESSION_LZW && compression != COMPRESSION_ADOBE_DEFLATE)
        compression = COMPRESSION_LZW;
    std::vector<uint8_t> out;
    MemFile f;
    f.out = &out;
    bool errors = false;
    TIFF *t = openMem(&f, "w", &errors);
    if (!t)
        fail(ImageLIB::ErrWrite);
    const int spp = pic.alpha ? 4 : 3;
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(pic.width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(pic.height)) && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp) && TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, compression) && TIFFSetField(t, TIFFTAG_XRESOLUTION, 72.0f) &&
              TIFFSetField(t, TIFFTAG_YRESOLUTION, 72.0f) && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && pic.alpha) {
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        ok = TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (ok && compression != COMPRESSION_NONE)
        ok = TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (ok)
        ok = TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    // The predictor works in place on the row given: always a copy.
    std::vector<uint8_t> row(size_t(pic.width) * size_t(spp));
    for (int32_t y = 0; ok && y < pic.height; ++y) {
        const uint8_t *s = pic.row(y);
        for (int32_t x = 0; x < pic.width; ++x) {
            uint8_t *o = row.data() + size_t(x) * size_t(spp);
            o[0] = s[4 * x + 2], o[1] = s[4 * x + 1], o[2] = s[4 * x];
            if (spp == 4)
                o[3] = s[4 * x + 3];
        }
        ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
    }
    if (ok)
        ok = TIFFWriteDirectory(t) != 0;
    TIFFClose(t);
    if (!ok || errors)
        fail(ImageLIB::ErrWrite);
    out.resize(size_t(f.size));
    return out;
}

} // namespace qzimg
