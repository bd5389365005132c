#pragma once
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The 16-bit ratio a / b on the full scale: 0xFFFF when a >= b (so also for
// b = 0); a + floor(a * R[b] / 65536) through the global reciprocal table
// when b >= 0x8000 (one below floor(a * 65535 / b) at worst); otherwise
// floor(a * 65535 / b). No failure.
inline unsigned divScale16(unsigned a, unsigned b)
{
    a &= 0xFFFF;
    b &= 0xFFFF;
    if (a >= b)
        return 0xFFFF;
    if (b >= 0x8000)
        return a + ((a * theGlobal.recipTable[b - 0x8000]) >> 16);
    return a * 65535u / b;
}

// The 16-bit mask product t + (t >> 15), t = floor(a * b / 65536): full x
// full is full, 0 absorbs.
inline unsigned product16(unsigned a, unsigned b)
{
    const unsigned t = (a * b) >> 16;
    return t + (t >> 15);
}

// The bits of a 1-bit tile rebuilt from a 16-bit tile at threshold 0x8000
// (its old bits freed first). Throws ErrNoMemory when the bits cannot be had.
void thresholdTileToBits(PixBlk1<64, 64> &bits, const PixBlk16<64, 64> &tile);

} // namespace QZ
