// The vector forms of the skin planes' row kernels, sixteen pixels at a
// time, for the graphics base's MMX switch. They give the plain kernels'
// bytes (SkinPlane8.cpp):
//   blend: (c (256 - o') + s o') >> 8 on unsigned 16-bit lanes (the sum is
//     at most 255 * 256), which a mask weight of 0 leaves at c and 255
//     takes to s, so the masked rows need no cases;
//   union: r = ((255 - a)(255 - b)) >> 8, u = 255 - (r + (r >> 7)); the
//     share b * 255 / u through single-precision division, whose quotients
//     of at most 65025 by 1..255 floor exactly (a quotient below a whole
//     number lies at least 1/255 below it, far beyond the rounding).
#include "mail/skin/SkinPlane8_p.h"

#include <emmintrin.h>

namespace QZ {
namespace skinrows {
namespace sse2 {

namespace {

inline __m128i load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline void store(uint8_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }

// o' = o + (o >> 7) of eight 16-bit weights.
inline __m128i weight(__m128i o) { return _mm_add_epi16(o, _mm_srli_epi16(o, 7)); }

// The blend of eight 16-bit lanes c toward s by weights w (0..256).
inline __m128i blend8(__m128i c, __m128i s, __m128i w)
{
    const __m128i full = _mm_set1_epi16(256);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(c, _mm_sub_epi16(full, w)), _mm_mullo_epi16(s, w));
    return _mm_srli_epi16(sum, 8);
}

// Sixteen bytes c toward s by the weights of sixteen bytes m (lo and hi
// halves as 16-bit lanes).
inline __m128i blend16(__m128i c, __m128i s, __m128i wLo, __m128i wHi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blend8(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero), wLo);
    const __m128i hi = blend8(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(s, zero), wHi);
    return _mm_packus_epi16(lo, hi);
}

// The union and the share of eight 16-bit lanes.
inline void cover8(__m128i a, __m128i b, __m128i &u, __m128i &share)
{
    const __m128i top = _mm_set1_epi16(255), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(top, a), _mm_sub_epi16(top, b)), 8);
    u = _mm_sub_epi16(top, _mm_add_epi16(r, _mm_srli_epi16(r, 7)));
    const __m128i num = _mm_mullo_epi16(b, top), den = _mm_max_epi16(u, one);
    auto quotient = [&](__m128i n, __m128i d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
    };
    const __m128i q = _mm_packs_epi32(quotient(_mm_unpacklo_epi16(num, zero), _mm_unpacklo_epi16(den, zero)),
                                      quotient(_mm_unpackhi_epi16(num, zero), _mm_unpackhi_epi16(den, zero)));
    // b >= u: 255.
    const __m128i below = _mm_cmpgt_epi16(u, b);
    share = _mm_or_si128(_mm_and_si128(below, q), _mm_andnot_si128(below, top));
}

inline __m128i select(__m128i where, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(where, yes), _mm_andnot_si128(where, no));
}

} // namespace

void maskedRow(uint8_t *d, const uint8_t *s, const uint8_t *m, int n)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i mv = load(m + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(mv, zero)) == 0xFFFF)
            continue;
        store(d + i, blend16(load(d + i), load(s + i), weight(_mm_unpacklo_epi8(mv, zero)),
                             weight(_mm_unpackhi_epi8(mv, zero))));
    }
    skinrows::maskedRow(d + i, s + i, m + i, n - i);
}

void maskedValueRow(uint8_t *d, uint8_t v, const uint8_t *m, int n, bool hard)
{
    const __m128i zero = _mm_setzero_si128(), vv = _mm_set1_epi8(static_cast<char>(v));
    const __m128i full = _mm_set1_epi8(-1);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i mv = load(m + i);
        if (hard) {
            store(d + i, select(_mm_cmpeq_epi8(mv, full), vv, load(d + i)));
            continue;
        }
        store(d + i,
              blend16(load(d + i), vv, weight(_mm_unpacklo_epi8(mv, zero)), weight(_mm_unpackhi_epi8(mv, zero))));
    }
    skinrows::maskedValueRow(d + i, v, m + i, n - i, hard);
}

void weightedRow(uint8_t *d, const uint8_t *s, uint8_t o, int n)
{
    const __m128i w = _mm_set1_epi16(static_cast<short>(o + (o >> 7)));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        store(d + i, blend16(load(d + i), load(s + i), w, w));
    skinrows::weightedRow(d + i, s + i, o, n - i);
}

void weightedValueRow(uint8_t *d, uint8_t v, uint8_t o, int n)
{
    const __m128i w = _mm_set1_epi16(static_cast<short>(o + (o >> 7)));
    const __m128i vv = _mm_set1_epi8(static_cast<char>(v));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        store(d + i, blend16(load(d + i), vv, w, w));
    skinrows::weightedValueRow(d + i, v, o, n - i);
}

void coverRow(uint8_t *a, const uint8_t *b, uint8_t *share, int n, bool update)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(-1);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i bv = load(b + i), av = load(a + i);
        const __m128i noCover = _mm_cmpeq_epi8(bv, zero), bare = _mm_cmpeq_epi8(av, zero);
        // Runs of no new coverage, or over no coverage yet, need no
        // arithmetic.
        if (_mm_movemask_epi8(noCover) == 0xFFFF) {
            store(share + i, zero);
            continue;
        }
        __m128i u, s;
        if (_mm_movemask_epi8(bare) == 0xFFFF) {
            u = bv;
            s = full;
        } else {
            __m128i uLo, uHi, sLo, sHi;
            cover8(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero), uLo, sLo);
            cover8(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero), uHi, sHi);
            u = select(bare, bv, _mm_packus_epi16(uLo, uHi));
            s = select(bare, full, _mm_packus_epi16(sLo, sHi));
        }
        // No new coverage: share 0 and the coverage kept.
        store(share + i, _mm_andnot_si128(noCover, s));
        if (update)
            store(a + i, select(noCover, av, u));
    }
    skinrows::coverRow(a + i, b + i, share + i, n - i, update);
}

} // namespace sse2
} // namespace skinrows
} // namespace QZ
