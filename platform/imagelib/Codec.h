// The library's own coders: a decoder gives B, G, R, A rows top-down from a
// file held in memory; an encoder turns a whole picture into file bytes.
// Both throw ImageLIB::Err. Internal to the library.
#pragma once

#include "platform/imagelib/QZW32Lib.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qzimg {

enum class Format { None, BMP, JPEG, PNG, TIFF };

// "BMP", "JPEG", "PNG", "TIFF" (the names of CFG_t's exclusion list).
const char *formatName(Format f);
// The format of a file by its first bytes.
Format sniff(const uint8_t *data, size_t size);

[[noreturn]] void fail(int code);

// The extension of a path (after the last dot of its last component, the
// path read as code page 932), or null; and a comparison of extensions
// without regard to ASCII case.
const char *extensionOf(const char *path);
bool sameExt(const char *a, const char *b);

// Whether the configuration leaves the format out ("-NAME" in CFG_t).
bool excluded(const char *formatName);
// Throws ErrTooLarge unless 1 <= w, h <= MaxSide and w × h <= MaxPixels.
void checkSize(int64_t w, int64_t h);

struct Info {
    int32_t width = 0, height = 0;
    int32_t channels = 0;       // of the file: 1 grey, 2 grey + alpha, 3, 4 RGBA or CMYK
    int32_t bitsPerChannel = 8; // of the file
    int32_t bitsPerPixel = 0;
    bool alpha = false; // rows carry meaningful alpha
    bool palette = false;
    bool cmyk = false;
    int32_t xdpi = 0, ydpi = 0; // 0 when the file has none
};

class Decoder {
public:
    virtual ~Decoder();
    const Info &info() const { return info_; }
    // Asks for rows of at least w × h pixels where the format can decode
    // reduced (JPEG's DCT scaling); call before start. Others ignore it.
    virtual void reduceTo(int32_t w, int32_t h);
    int32_t outWidth() const { return outW_; }
    int32_t outHeight() const { return outH_; }
    virtual void start() = 0;
    // The next row of outWidth() pixels, B, G, R, A.
    virtual void readRow(uint8_t *bgra) = 0;

protected:
    Info info_;
    int32_t outW_ = 0, outH_ = 0;
};

// The data must outlive the decoder.
std::unique_ptr<Decoder> openDecoder(Format f, const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openBmp(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openJpeg(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openPng(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openTiff(const uint8_t *data, size_t size);

// A whole picture for an encoder: B, G, R, A rows, width × 4 bytes each.
struct Picture {
    int32_t width = 0, height = 0;
    bool alpha = false; // some pixel is not opaque
    std::vector<uint8_t> bgra;
    const uint8_t *row(int32_t y) const { return bgra.data() + size_t(y) * size_t(width) * 4; }
};

std::vector<uint8_t> encode(Format f, const Picture &pic, const ImageLIB::FileDLGOPT &opt);
std::vector<uint8_t> encodeBmp(const Picture &pic);
std::vector<uint8_t> encodeJpeg(const Picture &pic, int quality, bool progressive);
std::vector<uint8_t> encodePng(const Picture &pic, int level, bool interlace);
std::vector<uint8_t> encodeTiff(const Picture &pic, int compression);

} // namespace qzimg
