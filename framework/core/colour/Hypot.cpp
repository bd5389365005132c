/*
 * Computes 16-bit and 8-bit hypotenuses by scaling the sum of squares, clamping it and reading a
 * square root table.
 */
#include "framework/core/colour/Hypot.h"

#include <cmath>

namespace QZ {

namespace {

// Negates as unsigned, so INT_MIN has a defined result.
uint32_t magnitude(int v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

struct Root16 {
    uint16_t v[8192];
    Root16()
    {
        for (int i = 0; i < 8192; ++i)
            v[i] = static_cast<uint16_t>(std::sqrt(i / 8191.0) * 65535.0);
    }
};

struct Root8 {
    uint8_t v[256];
    Root8()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = static_cast<uint8_t>(std::sqrt(i / 255.0) * 255.0);
    }
};

// Each square scaled to 16 bits, full scale mapping to 65535.
uint32_t square16(uint32_t a)
{
    // For 65535 the shift gives 65534, and adding its top bit brings it to 65535.
    uint32_t s = (a * a) >> 16;
    return (s + (s >> 15)) & 0xFFFF;
}

} // namespace

uint16_t hypot16(int dx, int dy)
{
    static const Root16 root;
    const uint32_t sum = square16(magnitude(dx) & 0xFFFF) + square16(magnitude(dy) & 0xFFFF);
    if (sum > 65535)
        return 65535;
    // A sum of 65535 gives 8191, the last slot.
    return root.v[sum >> 3];
}

uint8_t hypot8(int dx, int dy)
{
    static const Root8 root;
    const uint32_t a = magnitude(dx) & 0xFF, b = magnitude(dy) & 0xFF;
    const uint32_t p = (a * a + b * b) / 255;
    if (p > 255)
        return 255;
    return root.v[p];
}

} // namespace QZ
