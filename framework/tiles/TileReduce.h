#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// Kernels of the whole-factor tile reduction (PixBlk8::reduceFrom and
// PixBlk16::reduceFrom). A gathered group of n x n tiles is one image of
// side n * 64, row-major; output sample (x, y) of a kernel stands for the
// n x n cell at (n x, n y) of it. None of them fails; none checks n >= 1.

// Tile (i, j) = tiles[i * n + j] into rows 64i.. and columns 64j.. of out
// (n * 64 samples a row); a uniform tile fills its square with its sample
// value (8-bit: value >> 8).
void gatherTiles8(int n, const PixBlk8<64, 64> *const *tiles, uint8_t *out);
void gatherTiles16(int n, const PixBlk16<64, 64> *const *tiles, uint16_t *out);

// out (64 x 64) = the truncated mean of each cell. n = 2..10 run unrolled
// forms, other n a general loop; all give the same results.
void boxMean8(int n, const uint8_t *gathered, uint8_t *out);
void boxMean16(int n, const uint16_t *gathered, uint16_t *out);

// out = the truncated mean of the samples of each cell whose mask sample
// (gathered the same way) is non-zero, 0 where none is. n = 2, 3, 4 run
// unrolled forms, other n maskedMean per cell.
void maskedBoxMean8(int n, const uint8_t *gathered, const uint8_t *masks, uint8_t *out);
void maskedBoxMean16(int n, const uint16_t *gathered, const uint16_t *masks, uint16_t *out);

// One cell of n x n samples starting at cell (and mask), rows stride apart.
uint8_t maskedMean8(int n, const uint8_t *cell, const uint8_t *mask, int stride);
uint16_t maskedMean16(int n, const uint16_t *cell, const uint16_t *mask, int stride);

} // namespace QZ
