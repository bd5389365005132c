#pragma once
#include "framework/core/Point.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileBuf8.h"

#include <cstdint>

namespace QZ {

class FBitmap;

// Bringing the source tiles under one 64 x 64 display tile down (or up) to
// it, on 8-bit samples. Sources come as an array of tile records laid out
// row by row (index row * columns + column); a uniform tile reads as its
// value's high byte. Kernels fail only as the tile records do
// (ErrNoMemory, ErrNoTileMemory).

// Writes the 8-bit tile of the bitmap's source at a pixel position. It must
// not call reduceTile8.
using TileReader8 = void (*)(FBitmap *bitmap, PixBlk8<64, 64> &tile, TmpPoint<int> position, void *userData);

// The display tile whose 16.16 source position is pos, into out (widened by
// 257): the zoom road (n = 0 or smooth: step trunc(65536 / scale), nearest
// or any-sample zoom) or the integer road (box reduction for n = 2, 4, 8,
// 16, 32 weighted by the n x n weights when given, point sampling for other
// n, n = 1 one tile). Reads through reader; keeps its scratch tiles between
// calls (not re-entrant).
void reduceTile8(TmpPoint<int> pos, int n, float scale, FBitmap *bitmap, PixBlk16<64, 64> &out, TileReader8 reader,
                 const TileBuf8 *weights, bool smooth, void *userData);
// The same with the 8-bit result.
void reduceTile8(TmpPoint<int> pos, int n, float scale, FBitmap *bitmap, PixBlk8<64, 64> &out, TileReader8 reader,
                 const TileBuf8 *weights, bool smooth, void *userData);

// Output (i, j) = source sample (n i, n j) of the n x n tiles; a group of
// one uniform value gives a uniform output.
void sampleReduceTiles8(int n, const TileBuf8 &tiles, PixBlk8<64, 64> &out);
// n = 2, 4, 8, 16 or 32: each output sample the mean of four samples at
// offsets 0 and n / 2 of its cell; with weights (n x n tiles) the mean of
// those whose weight is non-zero. Regions of tiles with weight uniform 0
// are left unwritten; all uniform under zero weights gives uniform 0.
void boxReduceTiles8(int n, const TileBuf8 &tiles, const TileBuf8 *weights, PixBlk8<64, 64> &out);
// columns x rows tiles at a 16.16 step from the 16.16 offset of the first
// output sample: output (i, j) = source (floor((offset.x + i step) / 65536),
// floor((offset.y + j step) / 65536)).
void zoomNearestTiles8(int step, TmpPoint<int> offset, int columns, int rows, const TileBuf8 &tiles,
                       PixBlk8<64, 64> &out);
// For masks: each output sample 255 when any source sample it covers is
// non-zero, else 0; then checkUniform.
void zoomAnyTiles8(int step, TmpPoint<int> offset, int columns, int rows, const TileBuf8 &tiles,
                   PixBlk8<64, 64> &out);

// One source tile into its (64 / n) x (64 / n) part of an output block
// (dst at that part, row pitch 64), for n = 2, 4, 8, 16, 32.
using BoxKernel = void (*)(uint8_t *dst, const uint8_t *src);
using WeightedBoxKernel = void (*)(uint8_t *dst, const uint8_t *src, const uint8_t *weights);
// Entry log2(n) - 1.
extern const BoxKernel boxReducePlain[5];
extern const WeightedBoxKernel boxReduceWeighted[5];

} // namespace QZ
