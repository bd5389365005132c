#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The two-input block compositor: for one plane of one 64x64 tile,
// dst = blend(code, A, B) with A the backdrop and B the layer (BlendCodes.h
// for the codes). It computes the blended value alone; masks and opacity are
// the caller's.
//
// dst is a record of the caller's (in the compose front ends a copy of A,
// never A or B themselves). Codes:
//   0, codes 16..1023, other codes of 1024 and above but 4096: dst untouched;
//   1: dst becomes a shared copy of B (no sample touched);
//   2..15: per sample; uniform inputs give a uniform dst without a block,
//     other results leave dst with a block of its own, modified set (a later
//     checkUniform may collapse it);
//   11..14 work at 8-bit precision through the framework's blend tables;
//   4096: handed to the blend-module road with the module index and the two
//     module arguments (parameter pointer and length).
// With inverted set the planes hold ink amounts and a code f gives
// F - f(F - A, F - B) (F the full value); burn is dodge with the flag
// negated, and soft mix rounds its own complement form the other way.
// With the MMX switch on, codes 2..10 take the vector road: an input that is
// uniform 0 or full against one with samples gives the exact value (shared
// when it is a copy of an input), otherwise the code's block kernel
// (BlendKernels.h) with its own rounding; 8-bit screen and soft mix then
// leave the tables to it.
// w1..w7 are further words of the compose front ends, passed and ignored.
// Throws ErrNoTileMemory when dst needs a block and the pool has none; dst
// then keeps its samples.
void blendTiles16(PixBlk16<64, 64> &dst, const PixBlk16<64, 64> &a, const PixBlk16<64, 64> &b, unsigned code,
                  int moduleIndex, const void *moduleParameters, int moduleParameterLength, int32_t w1, int32_t w2,
                  int32_t w3, int32_t w4, int32_t w5, int32_t w6, int32_t w7, bool inverted);
// The same on 8-bit tiles. With both inputs uniform it computes the 16-bit
// formula on the held values (v x 257) and keeps the high byte, which can be
// a step away from the per-sample 8-bit result.
void blendTiles8(PixBlk8<64, 64> &dst, const PixBlk8<64, 64> &a, const PixBlk8<64, 64> &b, unsigned code,
                 int moduleIndex, const void *moduleParameters, int moduleParameterLength, int32_t w1, int32_t w2,
                 int32_t w3, int32_t w4, int32_t w5, int32_t w6, int32_t w7, bool inverted);

// The one shape in which the compose front ends hold the two dispatchers.
using BlendTilesFn16 = decltype(&blendTiles16);
using BlendTilesFn8 = decltype(&blendTiles8);

} // namespace QZ
