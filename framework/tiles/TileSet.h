#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

class ColorModel;
class TileRGB8;
class TileRGB16;

// The planes of one 64x64 area in the order of the colour model (R, G, B;
// C, M, Y, K; one plane for grey or index). Tiles 0 .. count - 1 are in use;
// the four records always exist (uniform 0 in a new set).
class TileSet8 {
public:
    TileSet8() : count(0) {}
    TileSet8(const TileSet8 &) = delete;
    // The count and a shared copy of every record of other (nothing for
    // the set itself). No failure.
    TileSet8 &operator=(const TileSet8 &other);

    // Stores a shared copy of tile (value, modified flag, the block with one
    // more reference) at index count; returns that index. The caller keeps
    // count at most 4. No failure.
    int add(const PixBlk8<64, 64> &tile);
    PixBlk8<64, 64> *tile(int index) { return &tiles[index]; }
    // Releases every tile; count 0.
    void clear();
    // Emptied, then n (at most 4) shared references to the empty tile.
    void resetEmpty(int n);
    // The planes of a model for the colour of the triple: grey its luminance
    // (lumaTile), RGB the three tiles shared, CMYK through the colour engine,
    // indexed through the palette's maps (index 0 when the palette has no
    // usable entry). Any other kind leaves the set as it was. Failures as the
    // tile writers.
    void fromRGB(const TileRGB8 &triple, const ColorModel &model);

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
    // Releases every tile; count 0.
    void clear();
    // Emptied, then n (at most 4) shared references to the empty tile.
    void fillEmpty(int n);
    // The planes of a model for the colour of the triple: grey its luminance
    // (lumaTile), RGB the three tiles shared, CMYK through the colour engine,
    // indexed through the palette's maps (index 0 when the palette has no
    // usable entry). Any other kind leaves the set as it was. Failures as the
    // tile writers.
    void fromRGB(const TileRGB16 &triple, const ColorModel &model);

    int32_t count;
    PixBlk16<64, 64> tiles[4];
};

} // namespace QZ
