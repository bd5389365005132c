#pragma once
#include <windows.h>

#include <cstdint>

namespace QZ {

class AlignedBuf;
class ARCBase;

// The device-bitmap forms of the mail program's JPEG coding (MailJpeg.h).

// The stream at the archive's position (length as decodeJpegToPlanes) as a
// bitmap compatible with the screen, of the picture's size (reported when
// asked for); none on a coding failure. The caller owns the bitmap.
HBITMAP decodeJpegToBitmap(ARCBase &archive, int *width, int *height, int length = -1);

// A bitmap compatible with the screen from the pixel block of a 24-bit
// bottom-up device-independent bitmap (rows of dibRowBytes24 bytes,
// blue-green-red); none on failure. The caller owns it.
HBITMAP bitmapFromDib24(const uint8_t *pixels, int width, int height);
// The 40-byte information header of such a block.
BITMAPINFOHEADER dibHeader24(int width, int height);

// The top-left width x height pixels of a bitmap as a stream, copied into
// out. False for no bitmap, an empty size or a failure.
bool encodeBitmapToJpeg(HBITMAP bitmap, int width, int height, AlignedBuf &out);

} // namespace QZ
