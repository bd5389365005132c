#pragma once
#include <cstdint>

namespace QZ {

// Vector block kernels of the compositors: each runs over one whole block of
// 4096 samples (a = the backdrop's samples, b = the layer's; out may be a
// distinct block or a's own). They compute the rounding their road is
// defined by, which differs from the plain road in the low bits for the
// multiplying codes; the differential tests hold each to its formula. None
// checks anything or fails. F is 65535 (255), ~x = F - x.
//
// 16-bit vector product vmul(p, q) (p from the layer, q from the backdrop):
// q' = q / 4, plus 1 when q / 4 > 8191; r = (p / 2) q' / 65536;
// vmul = 8 r + r / 1024 (13 significant bits). 8-bit: vmul8(p, q) =
// (p + p / 128) q / 256.

// Per-channel codes. With the SSE switch on the three 16-bit multiply,
// multiply-inverse and screen kernels hand their block to the *Sse forms.
void multiplyBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);         // vmul(B, A)
void multiplyInverseBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);  // vmul(~B, A)
void multiplyInverseInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b); // ~vmul(B, ~A)
void screenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);           // ~vmul(~B, ~A)
void multiply15Block16(uint16_t *out, const uint16_t *a, const uint16_t *b);       // m - m / 16, m = vmul(B, A)
void multiply15InvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);    // the same on complements
// B when B / 2 > A / 2, else A (darken: B when A / 2 > B / 2).
void lightenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);
void darkenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);
void addBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);      // min(A + B, F)
void addInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);   // ~min(~A + ~B, F)
void subtractBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b); // max(A - B, 0)
void subtractInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);
// Product and screen at 15 bits mixed by the backdrop
// (BlendTileKernels_sse2.cpp spells the steps out).
void softMixChannelBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);
void softMixChannelInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b);

void multiplyBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b); // vmul8(B, A)
void multiplyInverseBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void multiplyInverseInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void screenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
// P = (B + B / 128) A; (P - P / 16) / 256.
void multiply15Block8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void multiply15InvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void lightenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void darkenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void addBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void addInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void subtractBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void subtractInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
// m = vmul8(B, A), s = ~vmul8(~B, ~A); m mixed toward s by A (inverted: s
// toward m by ~A), exact mix8 rounding.
void softMixChannelBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
void softMixChannelInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b);
// Every sample complemented, in place.
void invertBlock8(uint8_t *samples);

// SSE compositor kernels (run only with the SSE switch on). bytes is a
// positive multiple of 16; every caller passes 8192. mulS(p, q) =
// p q / 65536, plus 1 when p + q >= 65535; lumaS(r, g, b) =
// 19660 r / 65536 + 38666 g / 65536 + 7210 b / 65536 (each term floored).
void lumaBlock16Sse(uint16_t *dst, const uint16_t *r, const uint16_t *g, const uint16_t *b, int bytes);
void multiplyBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes);        // mulS(B, A)
void multiplyInverseBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes); // mulS(~B, A)
void screenBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes);          // ~mulS(~B, ~A)
// In place on a0..a2 with the layer b0..b2.
// Limited add on halved samples: r = min(F, 2 ((A >> 1) + min(B >> 1, M))),
// M the largest halved backdrop sample, with bit 0 set from 32768 up.
void addLimitedBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                          const uint16_t *b2, int bytes);
// min(F, mulS(mulS(B, A), ~Y) + mulS(~mulS(~B, ~A), Y)), Y = lumaS(B).
void softMixBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2, int bytes);
// Luminance of A with the colour of B (luminosity: of B with the colour of
// A), rebuilt in single precision and rounded to nearest even. They run with
// flush-to-zero and every SSE exception masked and give the calling thread
// its own control-register setting back.
void colorBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                     const uint16_t *b2, int bytes);
void luminosityBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                          const uint16_t *b2, int bytes);

// Whole-colour kernels, three planes: out0..out2 hold the backdrop on entry
// and the result on return; b0..b2 the layer. Y' is the vector luminance
// (lumaBlock16; lumaS with the SSE switch on), L the weight luminance
// (76 R + 151 G + 29 B) / 256.
// Y' = s(hi(h(c0) 9830)) + s(hi(h(c1) 19333)) + s(hi(h(c2) 3605)) with h(x) =
// x / 2, hi the high half of the product and s(t) = 4 t + t / 4096, added
// with unsigned saturation (white gives 65531).
void lumaBlock16(uint16_t *dst, const uint16_t *c0, const uint16_t *c1, const uint16_t *c2);
void invertBlocks16(uint16_t *p0, uint16_t *p1, uint16_t *p2);
void hueBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                const uint16_t *b2);
void saturationBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2);
// Rebuilt at 15 bits: red and blue come out even, green from 14 bits.
void colorBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                  const uint16_t *b2);
void luminosityBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2);
// A + 2 min(h(B), max h(A)), saturating (the SSE form with the switch on).
void addLimitedBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2);
void subtractLimitedBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0,
                            const uint16_t *b1, const uint16_t *b2);
void softMixBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                    const uint16_t *b2);
void addSubtractMixBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0,
                           const uint16_t *b1, const uint16_t *b2);

void lumaBlock8(uint8_t *dst, const uint8_t *c0, const uint8_t *c1, const uint8_t *c2);
void invertBlocks8(uint8_t *p0, uint8_t *p1, uint8_t *p2);
void hueBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2);
// L in place of Y, green from 65/128 and 23/128.
void colorBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                 const uint8_t *b2);
void luminosityBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                      const uint8_t *b2);
void addLimitedBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                      const uint8_t *b2);
void subtractLimitedBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                           const uint8_t *b2);
void softMixBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                   const uint8_t *b2);
void addSubtractMixBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                          const uint8_t *b2);

// CMYK kernels: four planes of ink amounts; a kernel changes only the planes
// its code changes.
// w = Y' of the complemented layer less s(hi(h(K) h(K))), saturating at 0.
void cmykMixWeightBlock16(uint16_t *w, const uint16_t *b0, const uint16_t *b1, const uint16_t *b2,
                          const uint16_t *b3);
// w = max(0, L(~C, ~M, ~Y) - h(K)^2 / 64): the plain weight exactly.
void cmykMixWeightBlock8(uint8_t *w, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2, const uint8_t *b3);
#define QZ_CMYK_BLOCK(name, S)                                                                                       \
    void name(S *out0, S *out1, S *out2, S *out3, const S *b0, const S *b1, const S *b2, const S *b3);
QZ_CMYK_BLOCK(colorBlockCMYK16, uint16_t)
QZ_CMYK_BLOCK(luminosityBlockCMYK16, uint16_t)
QZ_CMYK_BLOCK(softMixBlockCMYK16, uint16_t)
QZ_CMYK_BLOCK(addSubtractMixBlockCMYK16, uint16_t)
QZ_CMYK_BLOCK(colorBlockCMYK8, uint8_t)
QZ_CMYK_BLOCK(luminosityBlockCMYK8, uint8_t)
QZ_CMYK_BLOCK(softMixBlockCMYK8, uint8_t)
QZ_CMYK_BLOCK(addSubtractMixBlockCMYK8, uint8_t)
#undef QZ_CMYK_BLOCK
void saturationBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                          const uint8_t *b2);

} // namespace QZ
