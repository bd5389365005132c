#pragma once
// Helpers of the tiled-bitmap tests: content patterns, whole-bitmap sample
// snapshots and body round trips.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace QZTest {

using QZ::FBitmap;
using QZ::FBitmap16Bit;
using QZ::FBitmap1Bit;
using QZ::FBitmap8Bit;
using QZ::Tile1;
using QZ::Tile8;
using QZ::Tile16;
using Pt = QZ::TmpPoint<int>;

// A 16-bit value as a bitmap of `bits` keeps it.
inline uint16_t storedAs(int bits, unsigned w)
{
    w &= 0xFFFF;
    if (bits == 1)
        return w >= 0x8000 ? 0xFFFF : 0;
    if (bits == 8)
        return static_cast<uint16_t>((w >> 8) * 257);
    return static_cast<uint16_t>(w);
}

// A picture with flat areas, a gradient and noise: uniform super-blocks,
// uniform tiles, packable and unpackable tiles, and edges that cross tiles.
inline uint16_t pattern(int x, int y, uint32_t seed)
{
    if (y < 70 && x < 140)
        return 0;
    if (x >= 300 && y >= 60)
        return 0xFFFF;
    if ((x / 64 + y / 64) % 3 == 0)
        return static_cast<uint16_t>(0x4000 + x * 40 + y * 3);
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<uint16_t>(h);
}

// Writes pattern into every sample through the span hook.
inline void paint(FBitmap &b, uint32_t seed = 1)
{
    std::vector<uint16_t> row(static_cast<size_t>(b.width));
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x)
            row[static_cast<size_t>(x)] = pattern(x, y, seed);
        const uint16_t *rows[1] = {row.data()};
        if (b.width > 0)
            b.writeSpanImpl(Pt(0, y), b.width, rows, 0);
    }
}

inline std::vector<uint16_t> samplesOf(FBitmap &b)
{
    std::vector<uint16_t> s;
    s.reserve(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            s.push_back(b.getSampleImpl(Pt(x, y)));
    return s;
}

inline std::string bodyOf(FBitmap &b, int version)
{
    QZ::BuffArc arc;
    arc.version = version;
    b.saveBody(arc, nullptr, nullptr);
    return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
}

// A bitmap of class B and size w x h reading body; the whole body must be
// taken.
template <class B>
std::unique_ptr<B> readBodyAs(const std::string &body, int w, int h, int version)
{
    QZ::BuffArc arc;
    arc.version = version;
    arc.write(body.data(), static_cast<int>(body.size()));
    arc.seek(0);
    auto b = std::make_unique<B>(w, h, 0);
    b->readBody(arc, nullptr);
    if (arc.tell() != arc.size())
        ADD_FAILURE() << "body not read to its end: " << arc.tell() << " of " << arc.size();
    return b;
}

inline std::string hexOf(const std::string &bytes)
{
    static const char *digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) {
        if (!s.empty())
            s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Records the undo notices (tile column, row).
class UndoNotes : public FBitmap::UndoBase {
public:
    void noteTile(int col, int row) override { tiles.push_back(std::to_string(col) + "," + std::to_string(row)); }
    std::vector<std::string> tiles;
    void toggle(bool) override {}
    void release() override {}
    int32_t memorySize() override { return 0; }
};

} // namespace QZTest
