/*
 * Fills a 24-bit picture pixel by pixel: levels turns a point into three channel levels, and build
 * packs them into one word, passes it through the installed correction and stores the bytes as
 * blue, green, red.
 */
#include "album/dialogs/ColorField.h"

namespace ColorField {

namespace {
void identity(uint32_t *out, uint32_t colour, int) { *out = colour; }
Correction correction = identity;
} // namespace

Correction installCorrection(Correction next)
{
    Correction previous = correction;
    // Null brings the identity back, so that build can call the pointer unchecked.
    correction = next ? next : identity;
    return previous;
}

void levels(int fixed, int value, int x, int y, int &red, int &green, int &blue)
{
    // With fixed 2, value 10 and the point (3, 200) give red 200, green 10, blue 3.
    switch (fixed) {
    case 2:
        red = y, green = value, blue = x;
        break;
    case 3:
        red = x, green = y, blue = value;
        break;
    default:
        red = value, green = y, blue = x;
        break;
    }
}

void build(uint8_t *bits, int fixed, int value)
{
    const Correction correct = correction;
    for (int y = 0; y < kSide; ++y) {
        uint8_t *row = bits + y * kStride;
        for (int x = 0; x < kSide; ++x) {
            int r, g, b;
            levels(fixed, value, x, y, r, g, b);
            uint32_t c = static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
            correct(&c, c, -1);
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
}

} // namespace ColorField
