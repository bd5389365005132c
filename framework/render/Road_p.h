#pragma once
// Helpers shared by the road drawing, its joints and its labels.
#include "framework/core/Point.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

// A stored road colour (red in the low byte) as 16-bit channels, each byte
// repeated (value x 257), the fourth word 0xFFFF.
inline FColor roadColour(uint32_t v)
{
    FColor c;
    c.kind = 2;
    c.red = static_cast<uint16_t>((v & 0xFF) * 257);
    c.green = static_cast<uint16_t>(((v >> 8) & 0xFF) * 257);
    c.blue = static_cast<uint16_t>(((v >> 16) & 0xFF) * 257);
    c.extra = 0xFFFF;
    return c;
}

// p + f u.
inline TmpPoint<float> along(const TmpPoint<float> &p, const TmpPoint<float> &u, float f)
{
    return TmpPoint<float>(p.x + f * u.x, p.y + f * u.y);
}

inline TmpPoint<float> midpoint(const TmpPoint<float> &a, const TmpPoint<float> &b)
{
    return TmpPoint<float>((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

} // namespace FStroke
} // namespace QZ
