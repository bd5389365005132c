#pragma once
// Tile helpers of the compositor tests.
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace blendtest {

using QZ::Tile16;
using QZ::Tile8;

// A tile with a block of its own holding the samples (cycled to 4096).
inline void fillTile(Tile16 &t, const std::vector<unsigned> &s)
{
    uint16_t *d = t.writableData(false);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(s[static_cast<size_t>(i) % s.size()]);
}
inline void fillTile(Tile8 &t, const std::vector<unsigned> &s)
{
    uint8_t *d = t.writableData(false);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(s[static_cast<size_t>(i) % s.size()]);
}

// Sample i of any tile, uniform or not.
inline unsigned at(const Tile16 &t, int i) { return t.block ? t.data()[i] : t.value; }
inline unsigned at(const Tile8 &t, int i) { return t.block ? t.data()[i] : t.value >> 8; }

// The 16-bit vector product (BlendKernels.h): q' = q / 4, plus 1 when q / 4
// > 8191; r = (p / 2) q' / 65536; 8 r + r / 1024.
inline unsigned quarterUp(unsigned q) { return q / 4 > 8191 ? q / 4 + 1 : q / 4; }
inline unsigned vmul(unsigned p, unsigned q)
{
    const unsigned r = (p / 2) * quarterUp(q) / 65536;
    return 8 * r + r / 1024;
}

// The 16-bit vector soft mix (BlendTileKernels_sse2.cpp), inverted or not.
inline unsigned softMix16(unsigned a, unsigned b, bool inv)
{
    const unsigned F = 65535;
    const unsigned s = F - vmul(F - b, F - a);
    const unsigned aq = quarterUp(a), r = (b / 2) * aq / 65536, m2 = 4 * r + r / 2048;
    const unsigned w = inv ? quarterUp(F - a) : aq;
    const unsigned x = inv ? (s / 2) * (16384 - w) / 65536 + m2 * w / 65536 : (s / 2) * w / 65536 + m2 * (16384 - w) / 65536;
    return 8 * x + x / 1024;
}

inline std::vector<unsigned> randomSamples(std::mt19937 &rng, unsigned full)
{
    std::vector<unsigned> v(4096);
    for (unsigned &x : v) {
        const unsigned k = rng() % 16;
        x = k == 0 ? 0 : k == 1 ? full : rng() % (full + 1);
    }
    return v;
}

} // namespace blendtest
