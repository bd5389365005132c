#pragma once
#include <cstdint>

namespace QZ {

class ARCBase;
class AlignedBuf;
class FBitmap;
class Plane8;
class Progress;
class SerializerJpeg;

// Decodes one JPEG stream of at most `length` bytes (negative: up to where
// the archive gives no more) into the planes of `target`, or into a new
// bitmap made for the stream: a grey stream gives an 8-bit plane, a CMYK
// stream a CMYK container, any other an RGB container, all of 8 bits. A
// target must match the stream: as many planes as the stream has
// components (an 8-bit plane bitmap counts as one), each present and of the
// stream's width and height. With a length, exactly that many bytes are
// taken from the archive, so that a record reader stays in step. Returns the
// bitmap, or none on any failure (a libjpeg error, a mismatched target, an
// archive error, a cancel through the progress); a bitmap made here is then
// deleted, and the progress stages opened here are closed.
FBitmap *decodeJpegPlanes(ARCBase &archive, Progress *progress, FBitmap *target, int length);

// Encodes the planes of a grey (colour type 1), CMYK (3) or other (three
// planes, RGB) bitmap as one stream, with the serializer's quality when its
// flag asks for it. False on any failure.
bool encodeJpegPlanes(FBitmap &bitmap, ARCBase &archive, const SerializerJpeg *serializer, Progress *progress);

// Three 8-bit planes of the first plane's size as an RGB stream at the
// library's default quality, copied into `out` (reallocated, 32-byte
// aligned, when its size differs). False when the planes differ in size,
// are empty, or coding fails.
bool encodeJpegToBuffer(const Plane8 &red, const Plane8 &green, const Plane8 &blue, AlignedBuf &out);

// Pictures held outside the layer objects, as interleaved RGB rows of
// width * 3 bytes, rows top to bottom.
class RgbRowSource {
public:
    // Fills row y.
    virtual void row(int y, uint8_t *rgb) = 0;

protected:
    ~RgbRowSource() = default;
};
class RgbRowSink {
public:
    // The picture's size, before the first row; false refuses the stream.
    virtual bool begin(int width, int height) = 0;
    virtual void row(int y, const uint8_t *rgb) = 0;

protected:
    ~RgbRowSink() = default;
};

// The rows of three flat planes of one width: each plane's samples (row
// stride = width), or none with its one value.
class PlaneRowsSource : public RgbRowSource {
public:
    PlaneRowsSource(int width, const uint8_t *const samples[3], const uint8_t values[3]);
    void row(int y, uint8_t *rgb) override;

private:
    int width_;
    const uint8_t *samples_[3];
    uint8_t values_[3];
};

// The rows as one RGB stream at the library's default quality, as
// encodeJpegToBuffer. False for an empty picture, a side above 65500 or a
// coding failure.
bool encodeRgbRowsToBuffer(int width, int height, RgbRowSource &source, AlignedBuf &out);
// The stream of at most `length` bytes at the archive's position
// (negative: up to where the archive gives no more, which needs an archive
// whose plain read gives what it has) as RGB rows, whatever its colour
// space (the library converts; a space it cannot turn into RGB is a
// failure). With a length, exactly that many bytes are taken from the
// archive. Pictures of a side above 32768 are refused. False on any
// failure; the sink may then have had some rows.
bool decodeRgbRows(ARCBase &archive, RgbRowSink &sink, int length);

} // namespace QZ
