// Format recognition by content and the coders' common parts.
#include "platform/imagelib/Codec.h"

#include <cstring>

namespace qzimg {

const char *formatName(Format f)
{
    switch (f) {
    case Format::BMP:
        return "BMP";
    case Format::JPEG:
        return "JPEG";
    case Format::PNG:
        return "PNG";
    case Format::TIFF:
        return "TIFF";
    default:
        return "";
    }
}

Format sniff(const uint8_t *d, size_t n)
{
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::PNG;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return Format::JPEG;
    // The signatures of little-endian and big-endian files; they hold a zero byte, so they are
    // compared by length, not as strings.
    if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0))
        return Format::TIFF;
    // "BM", then a DIB header size the reader knows (12, 16..64, 108, 124).
    if (n >= 18 && d[0] == 'B' && d[1] == 'M') {
        // Two letters alone would match too much, so the header size must fit as well. This list
        // must stay in step with the one in BmpDecoder's parse.
        const uint32_t h = d[14] | d[15] << 8 | d[16] << 16 | uint32_t(d[17]) << 24;
        if (h == 12 || (h >= 16 && h <= 64) || h == 108 || h == 124)
            return Format::BMP;
    }
    return Format::None;
}

// Declared noreturn, which lets the default cases below end without returning a value.
void fail(int code) { throw ImageLIB::Err(code); }

void checkSize(int64_t w, int64_t h)
{
    if (w < 1 || h < 1)
        fail(ImageLIB::ErrBadData);
    // The sides are tested before the product, which is taken in 64 bits.
    if (w > ImageLIB::MaxSide || h > ImageLIB::MaxSide || w * h > ImageLIB::MaxPixels)
        fail(ImageLIB::ErrTooLarge);
}

Decoder::~Decoder() = default;
// The default for formats that cannot decode reduced: rows keep their full size.
void Decoder::reduceTo(int32_t, int32_t) {}

std::unique_ptr<Decoder> openDecoder(Format f, const uint8_t *data, size_t size)
{
    switch (f) {
    case Format::BMP:
        // The BMP header is parsed during this call, so a malformed file throws here and not at
        // the first row.
        return openBmp(data, size);
    case Format::JPEG:
        return openJpeg(data, size);
    case Format::PNG:
        return openPng(data, size);
    case Format::TIFF:
        return openTiff(data, size);
    default:
        fail(ImageLIB::ErrFormat);
    }
}

std::vector<uint8_t> encode(Format f, const Picture &pic, const ImageLIB::FileDLGOPT &opt)
{
    switch (f) {
    case Format::BMP:
        return encodeBmp(pic);
    case Format::JPEG:
        return encodeJpeg(pic, opt.jpegQuality, opt.jpegProgressive);
    case Format::PNG:
        return encodePng(pic, opt.pngLevel, opt.pngInterlace);
    case Format::TIFF:
        return encodeTiff(pic, opt.tiffCompression);
    default:
        // A separate code from openDecoder's, so callers can tell a format that cannot be written
        // from one that cannot be read.
        fail(ImageLIB::ErrNoWriter);
    }
}

} // namespace qzimg
