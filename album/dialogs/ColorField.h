#pragma once
// The colour field's picture: 256 × 256 colours over two channels with the
// third held, 24 bits a pixel, bottom row first, each colour passed through
// the display's colour correction.
#include <cstdint>

namespace ColorField {

constexpr int kSide = 256;
constexpr int kStride = kSide * 3;
constexpr int kBytes = kStride * kSide;

// The display correction of a 0x00BBGGRR word (mode −1: the current one).
// Until the display's correction is installed the field shows its colours
// as they are.
using Correction = void (*)(uint32_t *out, uint32_t colour, int mode);
Correction installCorrection(Correction correction);

// fixed: 1 red, 2 green, 3 blue; value its 8-bit level. The axes: red held,
// x blue and y green; green held, x blue and y red; blue held, x red and y
// green.
void build(uint8_t *bits, int fixed, int value);

// The red, green and blue levels of field point (x, y), y counted upwards.
void levels(int fixed, int value, int x, int y, int &red, int &green, int &blue);

} // namespace ColorField
