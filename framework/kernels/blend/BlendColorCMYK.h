#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The CMYK colour-blend compositor: the whole-colour codes 1024..1032 on one
// 64x64 tile of four planes C, M, Y, K holding ink amounts (0 no ink, F full
// ink). Arguments, roads and failures as blendColorTiles16 (BlendColor.h):
// a0..a3 the backdrop, b0..b3 the layer, out0..out3 the result planes, code
// 4096 to the blend-module road, any other code the backdrop. 1024 is a
// subtract of the colour inks with K added; 1029 and 1030 are limited add
// and subtract on brightness (the complements of the inks). With the MMX
// switch on codes 1025..1032 take their block kernels.
void blendColorTilesCMYK16(PixBlk16<64, 64> &out0, PixBlk16<64, 64> &out1, PixBlk16<64, 64> &out2,
                           PixBlk16<64, 64> &out3, const PixBlk16<64, 64> &a0, const PixBlk16<64, 64> &a1,
                           const PixBlk16<64, 64> &a2, const PixBlk16<64, 64> &a3, const PixBlk16<64, 64> &b0,
                           const PixBlk16<64, 64> &b1, const PixBlk16<64, 64> &b2, const PixBlk16<64, 64> &b3,
                           unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength);
void blendColorTilesCMYK8(PixBlk8<64, 64> &out0, PixBlk8<64, 64> &out1, PixBlk8<64, 64> &out2,
                          PixBlk8<64, 64> &out3, const PixBlk8<64, 64> &a0, const PixBlk8<64, 64> &a1,
                          const PixBlk8<64, 64> &a2, const PixBlk8<64, 64> &a3, const PixBlk8<64, 64> &b0,
                          const PixBlk8<64, 64> &b1, const PixBlk8<64, 64> &b2, const PixBlk8<64, 64> &b3,
                          unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength);

// The mixing weight of a layer colour for codes 1031 and 1032:
// max(0, 65535 - (76 C + 151 M + 29 Y) / 256 - mul(K, K)).
uint16_t cmykMixWeight16(unsigned c, unsigned m, unsigned y, unsigned k);

// Per-sample operations: o0..o3 hold the backdrop colour on entry and the
// result on return, b0..b3 the layer colour. Hue and saturation use the RGB
// operations on C, M, Y (K stays the backdrop's).
#define QZ_CMYK_OP(name, S)                                                                                          \
    void name(S *o0, S *o1, S *o2, S *o3, const S *b0, const S *b1, const S *b2, const S *b3);
// 1024: C, M, Y = F - max(B - A, 0); K = min(A + B, F).
QZ_CMYK_OP(subtractSampleCMYK16, uint16_t)
QZ_CMYK_OP(subtractSampleCMYK8, uint8_t)
// 1027: backdrop luminance and layer chroma of the complements; K backdrop.
QZ_CMYK_OP(colorSampleCMYK16, uint16_t)
QZ_CMYK_OP(colorSampleCMYK8, uint8_t)
// 1028: layer luminance and backdrop chroma of the complements; K the layer's.
QZ_CMYK_OP(luminositySampleCMYK16, uint16_t)
QZ_CMYK_OP(luminositySampleCMYK8, uint8_t)
// 1029: limited add on brightness; K backdrop.
QZ_CMYK_OP(addLimitedSampleCMYK16, uint16_t)
QZ_CMYK_OP(addLimitedSampleCMYK8, uint8_t)
// 1030: limited subtract on brightness; K backdrop.
QZ_CMYK_OP(subtractLimitedSampleCMYK16, uint16_t)
QZ_CMYK_OP(subtractLimitedSampleCMYK8, uint8_t)
// 1031: screen and multiply of all four planes mixed by the layer weight.
QZ_CMYK_OP(softMixSampleCMYK16, uint16_t)
QZ_CMYK_OP(softMixSampleCMYK8, uint8_t)
// 1032: 1029 and 1030 mixed by the layer weight; K backdrop.
QZ_CMYK_OP(addSubtractMixSampleCMYK16, uint16_t)
QZ_CMYK_OP(addSubtractMixSampleCMYK8, uint8_t)
#undef QZ_CMYK_OP

} // namespace QZ
