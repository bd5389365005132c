#pragma once
#include <cstdint>

// The two forms behind each mix kernel of MixKernels.h, for the kernels'
// dispatch and the differential tests. Both give the same results.
namespace QZ {

#define QZ_MIX_KERNELS                                                                                        \
    void mixValueByWeight16(uint16_t *dst, unsigned value, unsigned weight, int n);                           \
    void mixSamplesByWeight16(uint16_t *dst, const uint16_t *src, unsigned weight, int n);                    \
    void mixValueByMask16(uint16_t *dst, unsigned value, const uint16_t *mask, int n);                        \
    void mixSamplesByMask16(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n);                 \
    void mixValueByWeight8(uint8_t *dst, unsigned value, unsigned weight, int n);                             \
    void mixSamplesByWeight8(uint8_t *dst, const uint8_t *src, unsigned weight, int n);                       \
    void mixValueByMask8(uint8_t *dst, unsigned value, const uint8_t *mask, int n);                           \
    void mixSamplesByMask8(uint8_t *dst, const uint8_t *src, const uint8_t *mask, int n);

// The reference forms: the formulas sample by sample, with group shortcuts.
namespace MixPlain {
QZ_MIX_KERNELS
}
// Eight samples a step in 16-bit lanes.
namespace MixSSE2 {
QZ_MIX_KERNELS
}

#undef QZ_MIX_KERNELS

} // namespace QZ
