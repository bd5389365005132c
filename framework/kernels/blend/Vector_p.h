#pragma once
// SSE2 helpers of the vector kernels (private to this folder). The kernels
// reproduce the integer arithmetic of their road lane by lane; 128-bit
// registers carry eight 16-bit lanes or sixteen 8-bit lanes, and no MMX
// register is used, so no kernel leaves the x87 state to be cleared.
#include <emmintrin.h>

#include <cstdint>

namespace QZ {
namespace blend {

constexpr int kSamplesPerBlock = 4096;

inline __m128i load(const uint16_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline __m128i load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline void store(uint16_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
inline void store(uint8_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }

inline __m128i ones() { return _mm_set1_epi32(-1); }
inline __m128i complement(__m128i v) { return _mm_xor_si128(v, ones()); }
inline __m128i k16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
inline __m128i select(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

// vmul(p, q): q' = q / 4 (+1 above 8191), r = (p / 2) q' / 65536,
// 8 r + r / 1024.
inline __m128i quarterUp(__m128i q)
{
    const __m128i q4 = _mm_srli_epi16(q, 2);
    return _mm_sub_epi16(q4, _mm_cmpgt_epi16(q4, k16(8191)));
}
inline __m128i vmul(__m128i p, __m128i q)
{
    const __m128i r = _mm_mulhi_epu16(_mm_srli_epi16(p, 1), quarterUp(q));
    return _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 10));
}

// mulS(p, q) = p q / 65536, plus 1 when p + q >= 65535.
inline __m128i mulS(__m128i p, __m128i q)
{
    const __m128i carry = _mm_cmpeq_epi16(_mm_adds_epu16(p, q), ones());
    return _mm_sub_epi16(_mm_mulhi_epu16(p, q), carry);
}

// lumaS of three 16-bit lanes.
inline __m128i lumaS(__m128i r, __m128i g, __m128i b)
{
    return _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epu16(r, k16(19660)), _mm_mulhi_epu16(g, k16(38666))),
                         _mm_mulhi_epu16(b, k16(7210)));
}

// s(t) = 4 t + t / 4096: a 14-bit high product back at 16 bits.
inline __m128i up14(__m128i t) { return _mm_add_epi16(_mm_slli_epi16(t, 2), _mm_srli_epi16(t, 12)); }

// Y' = s(hi(h(c0) 9830)) + s(hi(h(c1) 19333)) + s(hi(h(c2) 3605)), saturating.
inline __m128i lumaV(__m128i c0, __m128i c1, __m128i c2)
{
    const __m128i t0 = up14(_mm_mulhi_epi16(_mm_srli_epi16(c0, 1), k16(9830)));
    const __m128i t1 = up14(_mm_mulhi_epi16(_mm_srli_epi16(c1, 1), k16(19333)));
    const __m128i t2 = up14(_mm_mulhi_epi16(_mm_srli_epi16(c2, 1), k16(3605)));
    return _mm_adds_epu16(_mm_adds_epu16(t0, t1), t2);
}

// A single-precision factor for the quotients by m below: 1 / m made larger
// by 2^-21 (by 2^-22..2^-20 once rounded, in any rounding mode), so that
// d 2^14 times it is never below the true quotient and less than a unit
// above it; 0 for m = 0.
inline float directionReciprocal(unsigned m) { return m ? static_cast<float>((1.0 + 0x1p-21) / m) : 0.0f; }

// floor(d 16384 / m) of unsigned 16-bit lanes for quotients below 32768
// (0 where m is 0), r0 and r1 the directionReciprocal of m's lanes 0..3 and
// 4..7. The truncated product (exact operands, any rounding mode) is the
// true quotient or one more, so one exact product q m > d 16384 mends it.
inline __m128i directionQuotient(__m128i d, __m128i m, __m128 r0, __m128 r1)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i x0 = _mm_slli_epi32(_mm_unpacklo_epi16(d, zero), 14), x1 = _mm_slli_epi32(_mm_unpackhi_epi16(d, zero), 14);
    const __m128i q = _mm_packs_epi32(_mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(x0), r0)),
                                      _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(x1), r1)));
    const __m128i lo = _mm_mullo_epi16(q, m), hi = _mm_mulhi_epu16(q, m);
    const __m128i over = _mm_packs_epi32(_mm_cmpgt_epi32(_mm_unpacklo_epi16(lo, hi), x0),
                                         _mm_cmpgt_epi32(_mm_unpackhi_epi16(lo, hi), x1));
    return _mm_add_epi16(q, over);
}

// Eight bytes of a block as 16-bit lanes, and back (saturated to bytes).
inline __m128i lo8(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i hi8(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// vmul8(p, q) = (p + p / 128) q / 256 on 16-bit lanes holding bytes.
inline __m128i vmul8(__m128i p, __m128i q) { return _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 7)), q), 8); }

// L = (76 c0 + 151 c1 + 29 c2) / 256 on 16-bit lanes holding bytes.
inline __m128i luma8(__m128i c0, __m128i c1, __m128i c2)
{
    const __m128i s = _mm_adds_epu16(_mm_adds_epu16(_mm_mullo_epi16(c0, k16(76)), _mm_mullo_epi16(c1, k16(151))),
                                     _mm_mullo_epi16(c2, k16(29)));
    return _mm_srli_epi16(s, 8);
}

// Scratch blocks of the kernels' own frames.
struct alignas(32) Block16 {
    uint16_t v[kSamplesPerBlock];
};
struct alignas(32) Block8 {
    uint8_t v[kSamplesPerBlock];
};

} // namespace blend
} // namespace QZ
