#pragma once
#include <cstdint>

namespace QZ {

class AlignedBuf;
class ARCBase;
class ScratchBuffer;
class SkinPlane8;

// The mail program's JPEG coding over libjpeg's defaults (quality 75), with
// the framework's data managers on archives. A coding error (a damaged or
// empty stream, a failing archive) ends a call with false; a stream cut
// short is not one: it ends with the library's end-of-image and the
// picture keeps its full size. Streams larger than kMaxJpegSide on a side
// are refused. The device-bitmap forms are in win32/MailJpegBitmap.h.
//
// A stream is read up to where the archive gives no more (a file), or, with
// a length, exactly that many bytes (a memory archive, whose reads are
// exact, needs one).

constexpr int kMaxJpegSide = 32768;

// The stream at the archive's position into three planes (each given the
// picture's size: a plane whose size changes loses its bytes) in red,
// green, blue order. After a failure the planes may hold part of the
// picture.
bool decodeJpegToPlanes(ARCBase &archive, SkinPlane8 &red, SkinPlane8 &green, SkinPlane8 &blue, int length = -1);

// The stream into the pixel block of a 24-bit device-independent bitmap:
// rows bottom-up, each width * 3 bytes in blue, green, red order padded to
// a multiple of 4. The block is the scratch buffer's: inside it up to 4096
// bytes, on the heap beyond.
bool decodeJpegToDib(ARCBase &archive, ScratchBuffer &pixels, int *width, int *height, int length = -1);

// Such a pixel block of width x height as a stream, copied into out
// (reallocated when its size differs). False for no pixels or a failure.
bool encodeDibToJpeg(const uint8_t *pixels, int width, int height, AlignedBuf &out);

// Three planes of the first plane's size as an RGB stream, as the
// framework's encodeJpegToBuffer does for its planes. False when the planes
// differ in size, are empty, or coding fails.
bool encodeJpegToBuffer(const SkinPlane8 &red, const SkinPlane8 &green, const SkinPlane8 &blue, AlignedBuf &out);

} // namespace QZ
