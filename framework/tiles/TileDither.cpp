// The ordered dither from 16-bit to 8-bit samples of the display conversion.
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <algorithm>

namespace QZ {

namespace {

// Each entry times 16 is the low byte a sample must exceed to round up, so the thresholds run from
// 0 to 240.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

} // namespace

void ditherRows16To8(const uint16_t *src, uint8_t *dst, int width, int rows)
{
    for (int y = 0; y < rows; ++y) {
        const int *b = kBayer[y & 3];
        for (int x = 0; x < width; ++x) {
            const unsigned v = src[y * width + x];
            const unsigned hi = v >> 8, lo = v & 255;
            // For v = 0x1290, hi is 18 and lo is 144: an entry of 8 (threshold 128) gives 19, an
            // entry of 10 (threshold 160) gives 18. The min keeps 0xFFxx at 255 instead of
            // wrapping to 0.
            dst[y * width + x] = static_cast<uint8_t>(lo > unsigned(16 * b[x & 3]) ? std::min(hi + 1, 255u) : hi);
        }
    }
}

void PixBlk8<64, 64>::ditherFrom16(const PixBlk16<64, 64> &source)
{
    alignas(32) uint16_t scratch[4096];
    const uint16_t *s = source.samples(scratch);
    ditherRows16To8(s, writableData(true), 64, 64);
}

void TileRGB8::ditherFrom16(const TileRGB16 &source)
{
    for (int p = 0; p < 3; ++p)
        plane(p).ditherFrom16(source.plane(p));
}

} // namespace QZ
