#pragma once
// What differs between the three depths of the tiled bitmaps: the tile
// record's conversions, its coder and its samples. Private to the tiled
// bitmaps' sources.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <cstdint>
#include <cstring>

namespace QZ {
namespace nbit {

using Point = TmpPoint<int>;

// Whether a body read keeps the records it leaves packed side by side in
// shared pages (on, the default) or each in a block of its own (the plain
// form); returns the previous setting. For the tests comparing the two.
bool shareRecordPages(bool on);

template <class Tile>
struct Depth;

template <>
struct Depth<Tile1> {
    static constexpr unsigned kDepthBits = 1;
    static constexpr int kKind = FBitmap::Kind1Bit;
    // A 16-bit value in the form a tile record of this depth keeps.
    static uint16_t stored(unsigned w) { return (w & 0x8000) ? 0xFFFF : 0; }
    static void setUniform(Tile1 &t, unsigned v) { t.setUniform(stored(v)); }
    static void writeRecord(Tile1 &t, ARCBase &a, int) { t.write(a); }
    static bool checkUniform(Tile1 &t) { return t.checkUniform(); }
    // The tile as 16 or 8 bits, whole or shifted (destination (c, r) takes
    // source (c + dx, r + dy)).
    static void take(Tile16 &out, const Tile1 &t) { out.assignFrom1Bit(t); }
    static void take(Tile8 &out, const Tile1 &t) { out.assignFrom1Bit(t); }
    static void shift(Tile16 &out, const Tile1 &t, Point d) { t.copyShiftedTo16(out, d); }
    static void shift(Tile8 &out, const Tile1 &t, Point d) { t.copyShiftedTo8(out, d); }
    // The tile becomes the 16-bit source converted to this depth.
    static void from16(Tile1 &t, const Tile16 &s) { t.thresholdFrom16(s, 0x8000); }
    // Source s pasted with its origin at q in the tile's coordinates.
    static void paste16(Tile1 &t, const Tile16 &s, Point q) { t.pasteShifted16(s, q); }
    // The tile's own block, filled from its value when it had none, ready
    // for writing (modified 1).
    static void makeWritable(Tile1 &t)
    {
        t.prepare();
        t.modified = 1;
    }
    static uint16_t sample(const Tile1 &t, int i)
    {
        return (t.block[i >> 3] & (0x80 >> (i & 7))) ? 0xFFFF : 0;
    }
    static void store(Tile1 &t, int i, unsigned w)
    {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
        if (w & 0x8000)
            t.block[i >> 3] |= bit;
        else
            t.block[i >> 3] = static_cast<uint8_t>(t.block[i >> 3] & ~bit);
    }
    // n samples from sample i on, as sample and store give them.
    static void samples(const Tile1 &t, int i, int n, uint16_t *out)
    {
        for (int j = 0; j < n; ++j)
            out[j] = sample(t, i + j);
    }
    static void stores(Tile1 &t, int i, int n, const uint16_t *w)
    {
        for (int j = 0; j < n; ++j)
            store(t, i + j, w[j]);
    }
};

template <>
struct Depth<Tile8> {
    static constexpr unsigned kDepthBits = 8;
    static constexpr int kKind = FBitmap::Kind8Bit;
    static uint16_t stored(unsigned w) { return static_cast<uint16_t>(((w >> 8) & 0xFF) * 257); }
    static void setUniform(Tile8 &t, unsigned v) { t.setUniform(v); }
    static void writeRecord(Tile8 &t, ARCBase &a, int level) { t.write(a, level); }
    static bool checkUniform(Tile8 &t) { return t.checkUniform(); }
    static void take(Tile16 &out, const Tile8 &t) { out.assignFrom8(t); }
    static void take(Tile8 &out, const Tile8 &t) { out.assign(t); }
    static void shift(Tile16 &out, const Tile8 &t, Point d) { t.copyShiftedTo16(out, d); }
    static void shift(Tile8 &out, const Tile8 &t, Point d) { t.copyShiftedTo(out, d); }
    static void from16(Tile8 &t, const Tile16 &s) { t.assignFrom16(s); }
    static void paste16(Tile8 &t, const Tile16 &s, Point q) { t.copyShiftedFrom16(s, q.negated()); }
    static void makeWritable(Tile8 &t)
    {
        if (!t.writableData(true))
            throw ErrNoTileMemory;
    }
    static uint16_t sample(const Tile8 &t, int i) { return static_cast<uint16_t>(t.data()[i] * 257); }
    static void store(Tile8 &t, int i, unsigned w) { t.data()[i] = static_cast<uint8_t>(w >> 8); }
    static void samples(const Tile8 &t, int i, int n, uint16_t *out)
    {
        const uint8_t *d = t.data() + i;
        // Rows are read down the picture across many tiles at once, more
        // streams than the processor follows: ask for this tile's next rows.
        __builtin_prefetch(d + 4 * 64);
        for (int j = 0; j < n; ++j)
            out[j] = static_cast<uint16_t>(d[j] * 257);
    }
    static void stores(Tile8 &t, int i, int n, const uint16_t *w)
    {
        uint8_t *d = t.data() + i;
        for (int j = 0; j < n; ++j)
            d[j] = static_cast<uint8_t>(w[j] >> 8);
    }
};

template <>
struct Depth<Tile16> {
    static constexpr unsigned kDepthBits = 16;
    static constexpr int kKind = FBitmap::Kind16Bit;
    static uint16_t stored(unsigned w) { return static_cast<uint16_t>(w); }
    static void setUniform(Tile16 &t, unsigned v) { t.setUniform(v); }
    static void writeRecord(Tile16 &t, ARCBase &a, int level) { t.write(a, level); }
    static bool checkUniform(Tile16 &t) { return t.checkUniform(); }
    static void take(Tile16 &out, const Tile16 &t) { out.assign(t); }
    static void take(Tile8 &out, const Tile16 &t) { out.assignFrom16(t); }
    static void shift(Tile16 &out, const Tile16 &t, Point d) { t.copyShiftedTo(out, d); }
    static void shift(Tile8 &out, const Tile16 &t, Point d) { t.copyShiftedTo8(out, d); }
    static void from16(Tile16 &t, const Tile16 &s) { t.assign(s); }
    static void paste16(Tile16 &t, const Tile16 &s, Point q) { s.copyShiftedTo(t, q.negated()); }
    static void makeWritable(Tile16 &t)
    {
        if (!t.writableData(true))
            throw ErrNoTileMemory;
    }
    static uint16_t sample(const Tile16 &t, int i) { return t.data()[i]; }
    static void store(Tile16 &t, int i, unsigned w) { t.data()[i] = static_cast<uint16_t>(w); }
    static void samples(const Tile16 &t, int i, int n, uint16_t *out)
    {
        std::memcpy(out, t.data() + i, static_cast<size_t>(n) * 2);
    }
    static void stores(Tile16 &t, int i, int n, const uint16_t *w)
    {
        std::memcpy(t.data() + i, w, static_cast<size_t>(n) * 2);
    }
};

// A uniform tile of a 16-bit value into a record of either 16 or 8 bits.
inline void setOut(Tile16 &out, unsigned v) { out.setUniform(v); }
inline void setOut(Tile8 &out, unsigned v) { out.setUniform(v); }

// The process-wide access stamp: the clock is read once every 256 accesses.
uint32_t accessStamp();

// Super-block grid geometry of a 64 x 64 area at (x, y): the columns and rows
// of super-blocks it touches (division toward zero).
struct AreaSpan {
    int sx0, sx1, sy0, sy1;
};
inline AreaSpan areaSpan(Point p, int columns, int rows)
{
    auto lo = [](int v) { return v / 256 > 0 ? v / 256 : 0; };
    auto hi = [](int v, int n) {
        int s = (v + 63) / 256;
        if (s < 0)
            s = 0;
        return s < n - 1 ? s : n - 1;
    };
    return AreaSpan{lo(p.x), hi(p.x, columns), lo(p.y), hi(p.y, rows)};
}

} // namespace nbit

// M(Tile, Bits) for the three depths: each source explicitly instantiates
// the members it defines.
#define QZ_NBIT_FOR_EACH_DEPTH(M) M(::QZ::Tile1, 1) M(::QZ::Tile8, 8) M(::QZ::Tile16, 16)

} // namespace QZ
