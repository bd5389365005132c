#pragma once
// Text poured into a shape: the stretches of a line band that lie inside the
// shape's 100 x 100 mask, and the line-start rule.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

// One stretch of a line, in layout units of the rotated shape box.
struct FreeSpan {
    int32_t firstChip;
    int32_t chipCount;
    float x;
    float y;
    float length;
    float used;
    TmpPoint<float> point;
};

// Whether a character (lead byte x 256 + trail byte when double-byte) may
// not begin a line.
bool isNoLineStartChar(uint16_t code);

// Clears spans, then appends the free stretches of the band at (posX, posY)
// of thickness band: those mask columns (rows when vertical) whose bytes
// across the band are all 240 or more. A band reaching outside the mask
// yields none. The mask is size x size bytes, row by row.
void findFreeSpans(Array<FreeSpan> &spans, float posX, float posY, float band, bool vertical,
                   const FloatRect &shapeBox, const uint8_t *maskBytes, int size);

} // namespace FStroke
} // namespace QZ
