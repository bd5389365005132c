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
