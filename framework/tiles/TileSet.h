#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The planes of one 64x64 area in the order of the colour model (R, G, B;
// C, M, Y, K; one plane for grey or index). Tiles 0 .. count - 1 are in use;
// the four records always exist (uniform 0 in a new set).
class TileSet8 {
public:
    TileSet8() : count(0) {}
    TileSet8(const TileSet8 &) = delete;
    TileSet8 &operator=(const TileSet8 &) = delete;

    // Stores a shared copy of tile (value, modified flag, the block with one
    // more reference) at index count; returns that index. The caller keeps
    // count at most 4. No failure.
    int add(const PixBlk8<64, 64> &tile);
    PixBlk8<64, 64> *tile(int index) { return &tiles[index]; }

    int32_t count;
    PixBlk8<64, 64> tiles[4];
};

class TileSet16 {
public:
    TileSet16() : count(0) {}
    TileSet16(const TileSet16 &) = delete;
    TileSet16 &operator=(const TileSet16 &) = delete;

    // As TileSet8::add.
    int add(const PixBlk16<64, 64> &tile);
    // Record index (0..3; not checked).
    PixBlk16<64, 64> *tile(int index) { return &tiles[index]; }

    int32_t count;
    PixBlk16<64, 64> tiles[4];
};

} // namespace QZ
