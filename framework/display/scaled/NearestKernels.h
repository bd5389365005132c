#pragma once
#include "framework/kernels/base/BilinearKernels.h"

#include <cstdint>

namespace QZ {

// The step kernels of the scaled engine's nearest mode, in the forms of the
// bilinear row and pixel kernels. Nearest sampling reads one row, so the
// row kernels ignore the neighbour offset.
//   rows, masked: out[i] = (m, c1, c2, c3) of source sample i when its mask
//                 m is not 0, else (0, 0, 0, 0);
//   rows, plain:  slots 1..3 of out[i] = the three colour planes' sample i
//                 (the caller passes the first colour plane); slot 0 stays;
//   pixels:       the row-buffer pixel at the state's source pointer copied
//                 to the output (masked: all four slots, no mask test;
//                 plain: slots 1..3).
void nearestRows16Masked(uint16_t *rowBuffer, const uint16_t *source, int planeStride, int neighbourOffset,
                         int count);
void nearestRows16Plain(uint16_t *rowBuffer, const uint16_t *source, int planeStride, int neighbourOffset,
                        int count);
void nearestRows8Masked(uint8_t *rowBuffer, const uint8_t *source, int planeStride, int neighbourOffset,
                        int count);
void nearestRows8Plain(uint8_t *rowBuffer, const uint8_t *source, int planeStride, int neighbourOffset,
                       int count);
void nearestPixel16Masked();
void nearestPixel16Plain();
void nearestPixel8Masked();
void nearestPixel8Plain();

} // namespace QZ
