#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The colour blend compositor: the whole-colour codes 1024..1032 (grey, hue,
// saturation, colour, luminosity, limited add and subtract, luminance soft
// mix, add-subtract mix) on one 64x64 tile of three planes, red, green and
// blue. a0..a2 are the backdrop, b0..b2 the layer; out0..out2 receive the
// blended colour alone (the caller mixes it in by coverage) and must be
// records other than the inputs. Code 4096 goes to the blend-module road
// with the module index and the parameter pointer and length; any other code
// gives the backdrop. Inputs that are all uniform give uniform outputs
// without a block (an 8-bit call then computes at 16 bits on the held values
// v x 257 and keeps the high bytes, which can be a step away from the
// per-sample result); outputs whose samples all come out equal collapse to
// uniform tiles. With the vector switches on (16 bits: MMX or SSE, 8 bits:
// MMX) the codes with a block kernel (BlendKernels.h) take it, whose results
// differ from the per-sample ones in the low bits. Throws ErrNoTileMemory
// when an output needs a block and the pool has none.
void blendColorTiles16(PixBlk16<64, 64> &out0, PixBlk16<64, 64> &out1, PixBlk16<64, 64> &out2,
                       const PixBlk16<64, 64> &a0, const PixBlk16<64, 64> &a1, const PixBlk16<64, 64> &a2,
                       const PixBlk16<64, 64> &b0, const PixBlk16<64, 64> &b1, const PixBlk16<64, 64> &b2,
                       unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength);
void blendColorTiles8(PixBlk8<64, 64> &out0, PixBlk8<64, 64> &out1, PixBlk8<64, 64> &out2,
                      const PixBlk8<64, 64> &a0, const PixBlk8<64, 64> &a1, const PixBlk8<64, 64> &a2,
                      const PixBlk8<64, 64> &b0, const PixBlk8<64, 64> &b1, const PixBlk8<64, 64> &b2,
                      unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength);

// Per-sample operations: o0..o2 hold the backdrop colour on entry and the
// result on return; b0..b2 are the layer colour. Luminance is
// Y = (4915 R + 9666 G + 1803 B) / 16384, chroma the pair (R - Y, B - Y).
// hue: backdrop luminance and chroma strength, layer chroma direction.
void hueSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                 const uint16_t *b2);
// saturation: backdrop luminance and chroma direction, layer strength.
void saturationSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                        const uint16_t *b2);
// colour: backdrop luminance, layer chroma.
void colorSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                   const uint16_t *b2);
// luminosity: layer luminance, backdrop chroma.
void luminositySample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                        const uint16_t *b2);
// limited add: A + min(B, max(A)) per plane, held to full.
void addLimitedSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                        const uint16_t *b2);
// limited subtract: limited add on complements, complemented.
void subtractLimitedSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                             const uint16_t *b2);
// luminance soft mix: multiply and screen mixed by the layer's luminance.
void softMixSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                     const uint16_t *b2);
// add-subtract mix: limited add and limited subtract mixed the same way.
void addSubtractMixSample16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *b1,
                            const uint16_t *b2);

// grey: (2 R + 3 G + B) / 6 of the layer in all three planes; the outputs
// are written without being read.
void greySample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2);
void hueSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2);
void saturationSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1,
                       const uint8_t *b2);
void colorSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2);
void luminositySample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1,
                       const uint8_t *b2);
void addLimitedSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1,
                       const uint8_t *b2);
void subtractLimitedSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1,
                            const uint8_t *b2);
void softMixSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2);
void addSubtractMixSample8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *b0, const uint8_t *b1,
                           const uint8_t *b2);

} // namespace QZ
