/*
 * Carries pixel rows between the JPEG coder and the two picture layouts used here, three separate
 * colour planes and a bottom-up 24-bit block. Each function fills in a small row sink or source
 * and passes it to the shared decoding or encoding routine, which calls back for the rows. When
 * decoding, begin() has to size the target before row() writes to it. The sinks and sources only
 * point at the caller's buffers, which must stay in place during the call.
 */
#include "mail/skin/MailJpeg.h"

#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/Dib.h"
#include "framework/core/ScratchBuf.h"
#include "mail/skin/SkinPlane8.h"

#include <cstddef>

namespace QZ {

namespace {

// Bytes from one row to the next with padding: 5 pixels take 15 bytes, padded to 16.
inline size_t dibStride(int width) { return static_cast<size_t>(dibRowBytes24(width)); }

} // namespace

bool decodeJpegToPlanes(ARCBase &archive, SkinPlane8 &red, SkinPlane8 &green, SkinPlane8 &blue, int length)
{
    struct Planes : RgbRowSink {
        SkinPlane8 *p[3];
        bool begin(int w, int h) override
        {
            for (SkinPlane8 *q : p) {
                q->setSize(w, h);
                q->allocate(true);
            }
            return true;
        }
        void row(int y, const uint8_t *rgb) override
        {
            // begin() gave all three planes the same size, so the first one's width serves for
            // each. Plane rows have no padding and run top-down: row y starts at y * w.
            const int w = p[0]->width;
            uint8_t *out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = p[c]->data + static_cast<ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    out[c][x] = rgb[x * 3 + c];
        }
    } sink;
    sink.p[0] = &red;
    sink.p[1] = &green;
    sink.p[2] = &blue;
    return decodeRgbRows(archive, sink, length);
}

bool decodeJpegToDib(ARCBase &archive, ScratchBuffer &pixels, int *width, int *height, int length)
{
    struct Dib : RgbRowSink {
        ScratchBuffer *pixels;
        int w = 0, h = 0;
        bool begin(int pw, int ph) override
        {
            // Computed in size_t because init() takes an int: 32768 x 32768 pixels need
            // 3,221,225,472 bytes, which an int cannot hold, so such a picture is refused before
            // anything is allocated.
            const size_t n = dibStride(pw) * static_cast<size_t>(ph);
            if (n > INT32_MAX)
                return false;
            w = pw;
            h = ph;
            pixels->init(static_cast<int>(n));
            return true;
        }
        // Scanline k is bitmap row h - 1 - k, its samples reversed.
        void row(int y, const uint8_t *rgb) override
        {
            // With width 5 and height 3, scanline 0 goes to bitmap row 2, at byte 32.
            uint8_t *d = pixels->bytes() + dibStride(w) * static_cast<size_t>(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                d[x * 3] = rgb[x * 3 + 2];
                d[x * 3 + 1] = rgb[x * 3 + 1];
                d[x * 3 + 2] = rgb[x * 3];
            }
            // The row's padding is defined, so that blocks compare whole.
            for (size_t k = static_cast<size_t>(w) * 3; k < dibStride(w); ++k)
                d[k] = 0;
        }
    } sink;
    sink.pixels = &pixels;
    if (!decodeRgbRows(archive, sink, length))
        return false;
    // Set only after a full success; on failure the caller's values stay as they were. Either
    // pointer may be null.
    if (width)
        *width = sink.w;
    if (height)
        *height = sink.h;
    return true;
}

// The block must hold height rows of the padded stride, as its size is not passed and cannot be
// checked. The padding bytes are not read.
bool encodeDibToJpeg(const uint8_t *pixels, int width, int height, AlignedBuf &out)
{
    if (!pixels)
        return false;
    // Row k of the picture is bitmap row height - 1 - k, its samples
    // reversed into red, green, blue.
    struct Rows : RgbRowSource {
        const uint8_t *pixels;
        int w, h;
        void row(int y, uint8_t *rgb) override
        {
            const uint8_t *s = pixels + dibStride(w) * static_cast<size_t>(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                rgb[x * 3] = s[x * 3 + 2];
                rgb[x * 3 + 1] = s[x * 3 + 1];
                rgb[x * 3 + 2] = s[x * 3];
            }
        }
    } rows;
    rows.pixels = pixels;
    rows.w = width;
    rows.h = height;
    return encodeRgbRowsToBuffer(width, height, rows, out);
}

bool encodeJpegToBuffer(const SkinPlane8 &red, const SkinPlane8 &green, const SkinPlane8 &blue, AlignedBuf &out)
{
    // Rows are built from all three planes at once with a single width, so planes of different
    // sizes are turned away before the source is made.
    const int w = red.width, h = red.height;
    if (green.width != w || green.height != h || blue.width != w || blue.height != h)
        return false;
    const uint8_t *samples[3] = {red.data, green.data, blue.data};
    const uint8_t values[3] = {red.value, green.value, blue.value};
    PlaneRowsSource rows(w, samples, values);
    return encodeRgbRowsToBuffer(w, h, rows, out);
}

} // namespace QZ
