#pragma once
// Sample arithmetic shared by the block compositors (private to this folder).
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <cstdint>

namespace QZ {
namespace blend {

constexpr int kSamples = 4096;

// 16-bit product: t + floor(t / 32768), t = floor(x z / 65536); 65535 x 65535
// gives 65535, but 65535 x z gives z - 1 for 1 <= z <= 32768.
inline unsigned mul16(unsigned x, unsigned z)
{
    const unsigned t = (x * z) >> 16;
    return t + (t >> 15);
}
// 8-bit product floor(x z / 255) from the framework's table.
inline unsigned mul8(unsigned x, unsigned z) { return theGlobal.mulTable[x][z]; }
inline unsigned screen16(unsigned x, unsigned z) { return 65535 - mul16(65535 - x, 65535 - z); }
inline unsigned screen8(unsigned x, unsigned z) { return 255 - mul8(255 - x, 255 - z); }

// Division truncated toward zero (C++ semantics), spelled out where the
// formulas rely on it.
inline int quot(int x, int n) { return x / n; }
// floor(x / 2^s) of a signed value: an arithmetic shift, as both compilers
// of the project do it.
inline int floorShift(int64_t x, int s) { return static_cast<int>(x >> s); }

inline int clampTo(int v, int full) { return v < 0 ? 0 : v > full ? full : v; }

// A sample source of an input tile: its block, the shared zero or full
// block, or the scratch block filled with the uniform value.
struct Scratch16 {
    alignas(32) uint16_t v[kSamples];
};
struct Scratch8 {
    alignas(32) uint8_t v[kSamples];
};
inline const uint16_t *source(const Tile16 &t, Scratch16 &s) { return t.samples(s.v); }
inline const uint8_t *source(const Tile8 &t, Scratch8 &s) { return t.samples(s.v); }

// The tile's own writable block (made unique; a uniform tile gets one whose
// samples the caller overwrites). Throws ErrNoTileMemory when the pool has no
// block left.
inline uint16_t *ownBlock(Tile16 &t)
{
    uint16_t *d = t.writableData(false);
    if (!d)
        throw ErrNoTileMemory;
    return d;
}
inline uint8_t *ownBlock(Tile8 &t)
{
    uint8_t *d = t.writableData(false);
    if (!d)
        throw ErrNoTileMemory;
    return d;
}

// A block of the tile's own for a result that overwrites every sample: a
// block shared with other tiles stays theirs and is not copied first. On
// failure the tile is as before.
template <class Tile> auto resultBlock(Tile &t)
{
    if (t.block && t.block->refCount > 1) {
        const Tile keep(t);
        t.release();
        try {
            t.allocBlock();
        } catch (...) {
            t.assign(keep);
            throw;
        }
        if (!t.block) {
            t.assign(keep);
            throw ErrNoTileMemory;
        }
        t.modified = 1;
        return t.data();
    }
    return ownBlock(t);
}

} // namespace blend
} // namespace QZ
