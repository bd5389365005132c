#pragma once
#include <cstdint>

namespace QZ {

// Leaf kernels that mix a constant or a source run into a run of samples,
// in place. The weight of a mix is W16(m) = m + (m >> 15) out of 65536, or
// W8(m) = m + (m >> 7) out of 256, so weight 0 keeps the sample and the full
// weight gives the target exactly:
//   mix16(x, s, m) = x + floor((s - x) * W16(m) / 65536)
//   mix8(x, s, m)  = x + floor((s - x) * W8(m) / 256)
// n counts groups of eight samples (512 for a whole 64x64 tile) and must be
// at least 1. Only the low 16 (8) bits of a constant or weight count. The
// kernels check nothing and cannot fail. With the MMX switch on the 16-bit
// kernels and the 8-bit weight kernels give the rounding of their vector
// road instead (MixKernels_sse2.cpp spells it out); the 8-bit mask kernels
// give the formula on both roads.

// Every sample mixed toward one constant by one weight (callers handle the
// weights 0 and 65535 without a kernel).
void mixToConst16(uint16_t *dst, unsigned value, unsigned weight, int n);
// Every sample mixed toward its source sample by one weight (1..65534).
void mixToSrc16(uint16_t *dst, const uint16_t *src, unsigned weight, int n);
// Each sample mixed toward the constant by its own mask sample.
void maskMixToConst16(uint16_t *dst, unsigned value, const uint16_t *mask, int n);
// Each sample mixed toward its source sample by its own mask sample.
void maskMixToSrc16(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n);

void mixToConst8(uint8_t *dst, unsigned value, unsigned weight, int n);
void mixToSrc8(uint8_t *dst, const uint8_t *src, unsigned weight, int n);
void maskMixToConst8(uint8_t *dst, unsigned value, const uint8_t *mask, int n);
void maskMixToSrc8(uint8_t *dst, const uint8_t *src, const uint8_t *mask, int n);

// Row runs over an 8-bit plane through an 8-bit mask plane: rows x width
// samples, taken in the direction of columnStep (+1, or -1 with pointers at
// the last sample of the first row); after each row every pointer moves from
// the start of its row by its row step (in samples, may be negative). A width
// of 0 or rows <= 0 does nothing. No failure.

// Hard mask: a sample whose mask is 255 becomes the value, others stay.
void selectValueRows8(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int columnStep,
                      int dstRowStep, int maskRowStep);
// Soft mask: each sample becomes mix8(x, value, m).
void mixValueRows8(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int columnStep,
                   int dstRowStep, int maskRowStep);
// Both at once over four forward runs of one row step (the coverage and
// three colour planes of a hard fill): cover takes mixValueRows8 toward 255,
// each plane selectValueRows8 toward its value. The runs lie apart from each
// other and from the mask.
void coverAndSelectRows8(uint8_t *cover, uint8_t *const planes[3], const uint8_t values[3], const uint8_t *mask,
                         int width, int rows, int dstRowStep, int maskRowStep);

} // namespace QZ
