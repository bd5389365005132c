#pragma once
// One band of 64 rows across the whole width of a bitmap, one plane per
// colour channel plus one for alpha, between row-based image input and
// output (interleaved pixels) and the planar tiles of a layer tree.
// Bands are grey (colour type 1), RGB (2), CMYK (3) or indexed (11); their
// colours convert to and from the bitmap's colour model tile by tile.
#include "framework/core/AlignedBuf.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

class FBitmap;

class FBitmapRowBuf {
public:
    // mode 0 reads, 1 writes (the owner flushes a writing band before it
    // drops it); bits 8 or 16; withAlpha: rows carry an alpha component.
    // Allocation failures throw ErrNoMemory.
    FBitmapRowBuf(FBitmap *bitmap, int mode, int bits, int colourType, int tableFlag, bool withAlpha);
    // Frees the samples; does not flush.
    ~FBitmapRowBuf() = default;
    FBitmapRowBuf(const FBitmapRowBuf &) = delete;
    FBitmapRowBuf &operator=(const FBitmapRowBuf &) = delete;

    // n pixels of row y from column x on into an 8-bit band, the band first
    // moved (flushed, cleared) when (x, y) lies outside it. Components of a
    // pixel are in reverse plane order: B, G, R (then A with alpha first
    // plane, so B, G, R, A). The span is clipped to the band's width.
    void putRow(int x, int y, int n, const uint8_t *source);
    // Prepares the band for writing row y: nothing when it holds (x, y);
    // otherwise the open band is flushed, its origin becomes y rounded down
    // to 64 and its samples are cleared to 0.
    void startBand(int x, int y, int n);
    // Makes the band hold the 64 rows around (x, y), composed from the
    // bitmap's tree and converted to the band's colours; nothing when it
    // already does. A tile column that nothing covers has colours 0. Tile
    // failures pass through (the band is then not valid).
    void loadBand(int x, int y, int n);
    // Writes a valid band back into the bitmap, converted to its colours
    // (RGB through the third colour table with tableFlag 1), alpha into its
    // alpha mask when rows carry alpha and the bitmap has one; a column
    // whose alpha is all 0 leaves the bitmap's colours. Then the band is not
    // valid; after a failure it stays valid.
    void flush();

    // Row y (within the band) of plane p (0 alpha, 1.. the colours).
    uint8_t *row8(int p, int y) const
    {
        return samples8.bytes() + static_cast<size_t>(p) * planeSize + static_cast<size_t>(y - bandY) * stride;
    }
    uint16_t *row16(int p, int y) const
    {
        return samples16.shorts() + static_cast<size_t>(p) * planeSize + static_cast<size_t>(y - bandY) * stride;
    }
    bool holds(int x, int y) const
    {
        return valid && x >= bandX && x < bandX + stride && y >= bandY && y < bandY + 64;
    }

    int32_t mode;
    int32_t tableFlag;
    FBitmap *bitmap;
    AlignedBuf samples8;
    AlignedBuf samples16;
    int32_t colourType;
    int32_t bits;
    int32_t channels;
    // After loadBand: 0 or 0xFFFF when the band's alpha is that everywhere
    // within the bitmap (the parts of edge tiles outside it do not count),
    // else 0x8000.
    int32_t alphaState;
    uint8_t valid;
    int32_t width, height;
    int32_t planeSize;
    int32_t stride;
    int32_t bandX;
    int32_t bandY;
    int32_t tileColumns;
    uint8_t withAlpha;
    int32_t ownerFlag; // free for the owner

private:
    void place(int y);
    // Plane p's 64 x 64 samples of tile column `column` from samples (none:
    // zeros), and back into a tile (uniform where it can).
    void putColumn(int p, int column, const uint16_t *samples);
    void takeColumn(int p, int column, PixBlk16<64, 64> &tile) const;
};

} // namespace QZ
