#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

class ColorModel;
class TileSet8;
class TileSet16;

// The red, green and blue tiles of one 64 x 64 area. Copies share blocks;
// destruction releases blue, green, red.
class TileRGB16;

// The 4x4 ordered dither from 16 to 8 bits, anchored at the top-left sample
// (width a multiple of 8, rows of 4): a sample rounds up where its low byte
// exceeds 16 x the threshold matrix.
void ditherRows16To8(const uint16_t *src, uint8_t *dst, int width, int rows);

class TileRGB8 {
public:
    // Three uniform tiles of ((v >> 8) * 257), modified 0.
    explicit TileRGB8(unsigned v = 0) : red(v), green(v), blue(v) {}
    TileRGB8(const TileRGB8 &) = default;
    TileRGB8 &operator=(const TileRGB8 &) = default;

    PixBlk8<64, 64> &plane(int i) { return i == 0 ? red : i == 1 ? green : blue; }
    const PixBlk8<64, 64> &plane(int i) const { return i == 0 ? red : i == 1 ? green : blue; }

    // Each plane reduced from that plane of the n x n source triples
    // (row-major) with the same masks and flag (PixBlk8::reduceFrom).
    // Throws ErrNoMemory when the work areas cannot be had.
    // The colour of the planes of a model: grey shares plane 0 three times,
    // RGB shares the three planes, CMYK goes through the colour engine,
    // indexed through the palette (an unused entry reads as black). A plane
    // count that does not fit the kind gives black; kind 0, the multi-channel
    // kind and unknown kinds leave the triple as it was. Failures as the
    // tile writers (ErrNoMemory, ErrNoTileMemory).
    void fromColorModel(const TileSet8 &planes, const ColorModel &model);

    void reduceFrom(int n, const TileRGB8 *const *sources, const PixBlk8<64, 64> *const *masks, bool sampleOnly);
    // Each plane through PixBlk8::ditherFrom16 of that plane of source.
    void ditherFrom16(const TileRGB16 &source);

    PixBlk8<64, 64> red;
    PixBlk8<64, 64> green;
    PixBlk8<64, 64> blue;
};

class TileRGB16 {
public:
    explicit TileRGB16(unsigned v = 0) : red(v), green(v), blue(v) {}
    TileRGB16(const TileRGB16 &) = default;
    TileRGB16 &operator=(const TileRGB16 &) = default;

    PixBlk16<64, 64> &plane(int i) { return i == 0 ? red : i == 1 ? green : blue; }
    const PixBlk16<64, 64> &plane(int i) const { return i == 0 ? red : i == 1 ? green : blue; }

    // The colour of the planes of a model: grey shares plane 0 three times,
    // RGB shares the three planes, CMYK goes through the colour engine,
    // indexed through the palette (an unused entry reads as black). A plane
    // count that does not fit the kind gives black; kind 0, the multi-channel
    // kind and unknown kinds leave the triple as it was. Failures as the
    // tile writers (ErrNoMemory, ErrNoTileMemory).
    void fromColorModel(const TileSet16 &planes, const ColorModel &model);
    // Planes 0 .. min(count, 3) - 1 share the set's tiles of the same index
    // (value, flag and block); the others are left. No failure.
    void assignFromSet(const TileSet16 &set);

    void reduceFrom(int n, const TileRGB16 *const *sources, const PixBlk16<64, 64> *const *masks,
                    bool sampleOnly);

    PixBlk16<64, 64> red;
    PixBlk16<64, 64> green;
    PixBlk16<64, 64> blue;
};

// out = (76 R + 151 G + 29 B) >> 8 per sample; three uniform inputs give a
// uniform result from their held values. 8 bits: a uniform input counts as
// its high byte, and the result is marked modified.
void lumaTile(PixBlk16<64, 64> &out, const PixBlk16<64, 64> &r, const PixBlk16<64, 64> &g,
              const PixBlk16<64, 64> &b);
void lumaTile8(PixBlk8<64, 64> &out, const PixBlk8<64, 64> &r, const PixBlk8<64, 64> &g,
               const PixBlk8<64, 64> &b);

// Three uniform 16-bit tiles from a packed value and one more: packed & 0xFFFF,
// packed >> 16 and third.
class TileTriple {
public:
    TileTriple(uint32_t packed, unsigned third)
        : tiles{PixBlk16<64, 64>(packed & 0xFFFF), PixBlk16<64, 64>(packed >> 16), PixBlk16<64, 64>(third)}
    {
    }

    PixBlk16<64, 64> tiles[3];
};

} // namespace QZ
