#pragma once
// The vector forms of the mix kernels (MixKernels_sse2.cpp), chosen by the
// public kernels when the MMX switch is on. Arguments as the public kernels,
// with the constants and weights already cut to their sample width.
#include <cstdint>

namespace QZ {
namespace detail {

void mixToConst16Vector(uint16_t *dst, unsigned value, unsigned weight, int n);
void mixToSrc16Vector(uint16_t *dst, const uint16_t *src, unsigned weight, int n);
void maskMixToConst16Vector(uint16_t *dst, unsigned value, const uint16_t *mask, int n);
void maskMixToSrc16Vector(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n);
void mixToConst8Vector(uint8_t *dst, unsigned value, unsigned weight, int n);
void mixToSrc8Vector(uint8_t *dst, const uint8_t *src, unsigned weight, int n);
void selectValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                            int maskRowStep);
void mixValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                         int maskRowStep);
void coverAndSelectRows8Vector(uint8_t *cover, uint8_t *const planes[3], const uint8_t values[3],
                               const uint8_t *mask, int width, int rows, int dstRowStep, int maskRowStep);

} // namespace detail
} // namespace QZ
