#pragma once
// The vector forms of the mix kernels (MixKernels_sse2.cpp), chosen by the
// public kernels when the MMX switch is on. Arguments as the public kernels,
// with the constants and weights already cut to their sample width.
#include <cstdint>

namespace QZ {
namespace detail {

void mixValueByWeight16Vector(uint16_t *dst, unsigned value, unsigned weight, int n);
void mixSamplesByWeight16Vector(uint16_t *dst, const uint16_t *src, unsigned weight, int n);
void mixValueByMask16Vector(uint16_t *dst, unsigned value, const uint16_t *mask, int n);
void mixSamplesByMask16Vector(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n);
void mixValueByWeight8Vector(uint8_t *dst, unsigned value, unsigned weight, int n);
void mixSamplesByWeight8Vector(uint8_t *dst, const uint8_t *src, unsigned weight, int n);
void selectValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                            int maskRowStep);
void mixValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                         int maskRowStep);
void coverAndSelectRows8Vector(uint8_t *cover, uint8_t *const planes[3], const uint8_t values[3],
                               const uint8_t *mask, int width, int rows, int dstRowStep, int maskRowStep);

} // namespace detail
} // namespace QZ
