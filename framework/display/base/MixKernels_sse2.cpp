// SSE2 forms of the mix kernels, exact: the mix d + floor((t - d) * W / S)
// with W = m + (m >> 15) out of S = 65536 (m + (m >> 7) out of 256) equals
// (d * S + t * m - d * m + (m >> 15) * (t - d)) / S, whose numerator lies
// in [0, 2^32) (in [0, 2^16) at 8 bits): computed with wrapping 32-bit (16-
// bit) lanes it comes out exact. Weights 0 and full give d and t by the same
// formula, so no group shortcuts are needed.
#include "framework/display/base/MixKernels_p.h"

#include <emmintrin.h>

namespace QZ {
namespace MixSSE2 {

namespace {

// Eight 16-bit mixes of d toward t by the weights m.
inline __m128i mix16(__m128i d, __m128i t, __m128i m)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tmLo = _mm_mullo_epi16(t, m), tmHi = _mm_mulhi_epu16(t, m);
    const __m128i dmLo = _mm_mullo_epi16(d, m), dmHi = _mm_mulhi_epu16(d, m);
    const __m128i full = _mm_srai_epi16(m, 15); // all ones where m >> 15 is 1
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i tm = h ? _mm_unpackhi_epi16(tmLo, tmHi) : _mm_unpacklo_epi16(tmLo, tmHi);
        const __m128i dm = h ? _mm_unpackhi_epi16(dmLo, dmHi) : _mm_unpacklo_epi16(dmLo, dmHi);
        const __m128i dShifted = h ? _mm_unpackhi_epi16(zero, d) : _mm_unpacklo_epi16(zero, d);
        const __m128i t32 = h ? _mm_unpackhi_epi16(t, zero) : _mm_unpacklo_epi16(t, zero);
        const __m128i d32 = h ? _mm_unpackhi_epi16(d, zero) : _mm_unpacklo_epi16(d, zero);
        const __m128i f32 = h ? _mm_unpackhi_epi16(full, full) : _mm_unpacklo_epi16(full, full);
        __m128i a = _mm_add_epi32(dShifted, _mm_sub_epi32(tm, dm));
        a = _mm_add_epi32(a, _mm_and_si128(f32, _mm_sub_epi32(t32, d32)));
        // The high halves, biased for the signed pack.
        half[h] = _mm_sub_epi32(_mm_srli_epi32(a, 16), _mm_set1_epi32(32768));
    }
    return _mm_xor_si128(_mm_packs_epi32(half[0], half[1]), _mm_set1_epi16(-32768));
}

// Eight 8-bit mixes in 16-bit lanes (samples and weights zero-extended).
inline __m128i mix8(__m128i d, __m128i t, __m128i m)
{
    const __m128i w = _mm_add_epi16(m, _mm_srli_epi16(m, 7));
    const __m128i a = _mm_add_epi16(_mm_slli_epi16(d, 8), _mm_sub_epi16(_mm_mullo_epi16(t, w), _mm_mullo_epi16(d, w)));
    return _mm_srli_epi16(a, 8);
}

inline __m128i load16(const uint16_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline void store16(uint16_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
inline __m128i load8(const uint8_t *p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_setzero_si128());
}
inline void store8(uint8_t *p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v));
}

inline __m128i splat16(unsigned v) { return _mm_set1_epi16(static_cast<short>(v & 0xFFFF)); }
inline __m128i splat8(unsigned v) { return _mm_set1_epi16(static_cast<short>(v & 0xFF)); }

} // namespace

void mixValueByWeight16(uint16_t *dst, unsigned value, unsigned weight, int n)
{
    const __m128i t = splat16(value), m = splat16(weight);
    for (int i = 0; i < n; ++i, dst += 8)
        store16(dst, mix16(load16(dst), t, m));
}

void mixSamplesByWeight16(uint16_t *dst, const uint16_t *src, unsigned weight, int n)
{
    const __m128i m = splat16(weight);
    for (int i = 0; i < n; ++i, dst += 8, src += 8)
        store16(dst, mix16(load16(dst), load16(src), m));
}

void mixValueByMask16(uint16_t *dst, unsigned value, const uint16_t *mask, int n)
{
    const __m128i t = splat16(value);
    for (int i = 0; i < n; ++i, dst += 8, mask += 8)
        store16(dst, mix16(load16(dst), t, load16(mask)));
}

void mixSamplesByMask16(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n)
{
    for (int i = 0; i < n; ++i, dst += 8, src += 8, mask += 8)
        store16(dst, mix16(load16(dst), load16(src), load16(mask)));
}

void mixValueByWeight8(uint8_t *dst, unsigned value, unsigned weight, int n)
{
    const __m128i t = splat8(value), m = splat8(weight);
    for (int i = 0; i < n; ++i, dst += 8)
        store8(dst, mix8(load8(dst), t, m));
}

void mixSamplesByWeight8(uint8_t *dst, const uint8_t *src, unsigned weight, int n)
{
    const __m128i m = splat8(weight);
    for (int i = 0; i < n; ++i, dst += 8, src += 8)
        store8(dst, mix8(load8(dst), load8(src), m));
}

void mixValueByMask8(uint8_t *dst, unsigned value, const uint8_t *mask, int n)
{
    const __m128i t = splat8(value);
    for (int i = 0; i < n; ++i, dst += 8, mask += 8)
        store8(dst, mix8(load8(dst), t, load8(mask)));
}

void mixSamplesByMask8(uint8_t *dst, const uint8_t *src, const uint8_t *mask, int n)
{
    for (int i = 0; i < n; ++i, dst += 8, src += 8, mask += 8)
        store8(dst, mix8(load8(dst), load8(src), load8(mask)));
}

} // namespace MixSSE2
} // namespace QZ
