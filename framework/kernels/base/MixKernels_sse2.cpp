// The vector forms of the mix kernels (taken with the MMX switch on). They
// keep the rounding of their road, which is not the plain formula's:
//   16-bit weight: p = h(m), q = h(65535 - m) with h(v) = (v + 1) >> 1 from
//     32768 up, else v >> 1; r = (s >> 1) p / 65536 + (x >> 1) q / 65536;
//     result (r << 2) | (r >> 12);
//   16-bit mask, in fours: all masks full copy the source; otherwise
//     q = (m >> 2), plus 1 above 8191; r = (s >> 1) q / 65536 +
//     (x >> 1) (16384 - q) / 65536; result (r << 3) | (r >> 10). A sample
//     whose own mask is 0 keeps its value (outside a selection nothing may
//     change, not even the low bits);
//   8-bit weight: x W8(255 - m) / 256 + s W8(m) / 256, each term floored.
// The 8-bit mask kernels give mix8 exactly on both roads; of them only the
// row runs have a vector form, which computes mix8 as
// (x (256 - W8(m)) + s W8(m)) >> 8, the same value without a signed product.
#include "framework/kernels/base/MixKernels_p.h"

#include <emmintrin.h>

#include <cstddef>

namespace QZ {
namespace detail {

namespace {

// The two multipliers add up to 32767 or 32768, so r stays within 14 bits and the sum cannot
// overflow. The products must be unsigned, because a full multiplier is 32768, which a signed
// product would read as negative. Example: x = 0, s = 65535, weight 32768 gives p = 16384, r =
// 8191 and the result 32764 | 1 = 32765.
inline __m128i weightMix16(__m128i x, __m128i s, __m128i p, __m128i q)
{
    const __m128i r = _mm_add_epi16(_mm_mulhi_epu16(_mm_srli_epi16(s, 1), p), _mm_mulhi_epu16(_mm_srli_epi16(x, 1), q));
    // Shifting r back to 16 bits leaves two empty low bits; copying r's top two bits there lets
    // 16383 reach 65535 instead of stopping at 65532.
    return _mm_or_si128(_mm_slli_epi16(r, 2), _mm_srli_epi16(r, 12));
}

// Maps 0 to 0 and 65535 to 32768, so a full weight is exactly half of 65536; 32767 gives 16383 and
// 32768 gives 16384.
inline unsigned halfUp(unsigned v) { return v >= 32768 ? (v + 1) >> 1 : v >> 1; }

// The mask road of eight samples: x, source s, mask m.
inline __m128i maskMix16(__m128i x, __m128i s, __m128i m)
{
    const __m128i ones = _mm_set1_epi16(-1);
    // The shift also brings the mask below 32768, which the signed comparison on the next line
    // needs.
    const __m128i m2 = _mm_srli_epi16(m, 2);
    // A true comparison is -1, so subtracting it adds 1. A mask of 32768 gives 8192 and then 8193;
    // a full mask gives 16383 and then 16384, which leaves the old sample a share of 0.
    const __m128i q = _mm_sub_epi16(m2, _mm_cmpgt_epi16(m2, _mm_set1_epi16(8191)));
    const __m128i r = _mm_add_epi16(_mm_mulhi_epu16(_mm_srli_epi16(s, 1), q),
                                    _mm_mulhi_epu16(_mm_srli_epi16(x, 1), _mm_sub_epi16(_mm_set1_epi16(16384), q)));
    // r has at most 13 bits here, so its top three bits refill the three lost by the shift: 8191
    // becomes 65528 | 7 = 65535.
    __m128i v = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 10));
    // Fours whose masks are all full take the source.
    const __m128i full32 = _mm_cmpeq_epi32(_mm_cmpeq_epi16(m, ones), ones);
    // Swapping the 32-bit halves of each 64-bit lane and combining them leaves a lane set only
    // when its four masks are full. A full mask beside a partial one still takes the rounded road,
    // where a source of 1001 comes out as 1000.
    const __m128i full = _mm_and_si128(full32, _mm_shuffle_epi32(full32, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, v));
    // The blend alone would round x even at mask 0, turning 1001 into 1000. Masks 1 to 3 also
    // reach q = 0 but are not caught here, so their samples do get that rounding.
    const __m128i keep = _mm_cmpeq_epi16(m, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(keep, x), _mm_andnot_si128(keep, v));
}

// Reads exactly eight bytes and widens them with zeros, leaving room for 16-bit products.
inline __m128i load8(const uint8_t *p) { return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_setzero_si128()); }
// Writes exactly eight bytes. Lanes must hold 0..255, since the pack saturates anything else.
inline void store8(uint8_t *p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v)); }

// The weights must add up to 256. Each product is then at most 255 * 256 = 65280, which fits an
// unsigned lane, hence the logical shifts. Flooring the terms apart can lose one: x = 100, s =
// 200, weight 128 gives 49 + 100 = 149, where the plain formula gives 150.
inline __m128i weightMix8(__m128i x, __m128i s, __m128i wKeep, __m128i wTake)
{
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(x, wKeep), 8), _mm_srli_epi16(_mm_mullo_epi16(s, wTake), 8));
}

// The cast promises no alignment, so callers go through the unaligned loads and stores.
inline __m128i *at(uint16_t *p) { return reinterpret_cast<__m128i *>(p); }
inline const __m128i *at(const uint16_t *p) { return reinterpret_cast<const __m128i *>(p); }

} // namespace

void mixToConst16Vector(uint16_t *dst, unsigned value, unsigned weight, int n)
{
    const __m128i s = _mm_set1_epi16(static_cast<short>(value));
    const __m128i p = _mm_set1_epi16(static_cast<short>(halfUp(weight)));
    // The weight must already be at most 65535, or this subtraction wraps. Casting 32768 to short
    // only changes its sign; the unsigned multiply reads the same bits back.
    const __m128i q = _mm_set1_epi16(static_cast<short>(halfUp(65535 - weight)));
    for (int i = 0; i < n; ++i)
        _mm_storeu_si128(at(dst + 8 * i), weightMix16(_mm_loadu_si128(at(dst + 8 * i)), s, p, q));
}

// Each group is loaded from both runs before it is stored, so src may be the same run as dst.
void mixToSrc16Vector(uint16_t *dst, const uint16_t *src, unsigned weight, int n)
{
    const __m128i p = _mm_set1_epi16(static_cast<short>(halfUp(weight)));
    const __m128i q = _mm_set1_epi16(static_cast<short>(halfUp(65535 - weight)));
    for (int i = 0; i < n; ++i)
        _mm_storeu_si128(at(dst + 8 * i),
                         weightMix16(_mm_loadu_si128(at(dst + 8 * i)), _mm_loadu_si128(at(src + 8 * i)), p, q));
}

void maskMixToConst16Vector(uint16_t *dst, unsigned value, const uint16_t *mask, int n)
{
    const __m128i s = _mm_set1_epi16(static_cast<short>(value));
    // The constant stands in for the source in every lane, so a group of four full masks stores
    // the value itself, with no rounding.
    for (int i = 0; i < n; ++i)
        _mm_storeu_si128(at(dst + 8 * i), maskMix16(_mm_loadu_si128(at(dst + 8 * i)), s, _mm_loadu_si128(at(mask + 8 * i))));
}

void maskMixToSrc16Vector(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n)
{
    for (int i = 0; i < n; ++i)
        _mm_storeu_si128(at(dst + 8 * i), maskMix16(_mm_loadu_si128(at(dst + 8 * i)), _mm_loadu_si128(at(src + 8 * i)),
                                                    _mm_loadu_si128(at(mask + 8 * i))));
}

void mixToConst8Vector(uint8_t *dst, unsigned value, unsigned weight, int n)
{
    // Stretches 0..255 to 0..256, so weight 255 takes 256 parts of the value and keeps 0 of the
    // sample.
    const unsigned w = weight + (weight >> 7);
    const __m128i s = _mm_set1_epi16(static_cast<short>(value));
    const __m128i take = _mm_set1_epi16(static_cast<short>(w)), keep = _mm_set1_epi16(static_cast<short>(256 - w));
    for (int i = 0; i < n; ++i)
        store8(dst + 8 * i, weightMix8(load8(dst + 8 * i), s, keep, take));
}

void mixToSrc8Vector(uint8_t *dst, const uint8_t *src, unsigned weight, int n)
{
    const unsigned w = weight + (weight >> 7);
    const __m128i take = _mm_set1_epi16(static_cast<short>(w)), keep = _mm_set1_epi16(static_cast<short>(256 - w));
    for (int i = 0; i < n; ++i)
        store8(dst + 8 * i, weightMix8(load8(dst + 8 * i), load8(src + 8 * i), keep, take));
}

// The destination's rows lie a plane's width apart, too far for the
// processor to guess: the row after next is asked for while this one is
// mixed.
inline void prefetchRow(const uint8_t *row, ptrdiff_t rowStep, int width, bool another)
{
    // Near the end there is no row two further on, so no address is formed for it.
    if (!another)
        return;
    const char *next = reinterpret_cast<const char *>(row + rowStep);
    for (int c = 0; c < width; c += 64)
        _mm_prefetch(next + c, _MM_HINT_T0);
    // A row need not start on a 64-byte boundary, so the steps above can miss its last line: 8
    // bytes starting at offset 60 of a line reach into the next one.
    _mm_prefetch(next + width - 1, _MM_HINT_T0);
}

// Forward runs only (columnStep 1); the caller checks that no destination
// run overlaps a mask run at another position.
void selectValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                            int maskRowStep)
{
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    const __m128i full = _mm_set1_epi8(-1);
    for (int r = 0; r < rows; ++r) {
        // Each row is addressed from the first one, so negative steps work and nothing is formed
        // past the last row. The product is widened first to keep it out of int range limits.
        uint8_t *d = dst + static_cast<ptrdiff_t>(r) * dstRowStep;
        const uint8_t *m = mask + static_cast<ptrdiff_t>(r) * maskRowStep;
        prefetchRow(d, 2 * static_cast<ptrdiff_t>(dstRowStep), width, r + 2 < rows);
        int c = 0;
        for (; c + 16 <= width; c += 16) {
            const __m128i mk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + c));
            const __m128i take = _mm_cmpeq_epi8(mk, full);
            const int bits = _mm_movemask_epi8(take);
            // Blocks without a full mask are neither read nor written in the destination.
            if (bits == 0)
                continue;
            if (bits == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + c), v);
                continue;
            }
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + c));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + c),
                             _mm_or_si128(_mm_and_si128(take, v), _mm_andnot_si128(take, x)));
        }
        // The last width % 16 samples go one by one, so nothing beyond the run is touched; a width
        // of 20 takes one block and then samples 16 to 19.
        for (; c < width; ++c)
            if (m[c] == 0xFF)
                d[c] = static_cast<uint8_t>(value);
    }
}

void mixValueRows8Vector(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int dstRowStep,
                         int maskRowStep)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_set1_epi16(static_cast<short>(value));
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i v8 = _mm_set1_epi8(static_cast<char>(value));
    const __m128i full = _mm_set1_epi8(-1);
    // The products are summed before the shift, so there is one floor. The sum is at most 255 *
    // 256 and fits 16 bits. Example: x = 100, value 200, mask 128 gives w = 129 and (12700 +
    // 25800) >> 8 = 150.
    auto mixHalf = [&](__m128i x, __m128i m) {
        const __m128i w = _mm_add_epi16(m, _mm_srli_epi16(m, 7));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(s, w));
        return _mm_srli_epi16(sum, 8);
    };
    for (int r = 0; r < rows; ++r) {
        uint8_t *d = dst + static_cast<ptrdiff_t>(r) * dstRowStep;
        const uint8_t *m = mask + static_cast<ptrdiff_t>(r) * maskRowStep;
        prefetchRow(d, 2 * static_cast<ptrdiff_t>(dstRowStep), width, r + 2 < rows);
        int c = 0;
        for (; c + 16 <= width; c += 16) {
            const __m128i mk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + c));
            // Both shortcuts give what the blend would, since w is 0 or 256 there; they only save
            // work.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(mk, zero)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(mk, full)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + c), v8);
                continue;
            }
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + c));
            const __m128i lo = mixHalf(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(mk, zero));
            const __m128i hi = mixHalf(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(mk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + c), _mm_packus_epi16(lo, hi));
        }
        for (; c < width; ++c) {
            const unsigned w = m[c] + (m[c] >> 7u);
            d[c] = static_cast<uint8_t>((d[c] * (256 - w) + value * w) >> 8);
        }
    }
}

// One mask load serves all four runs. A mask of 254 shows the difference between them: a cover of
// 0 rises to 254, while the colours stay as they are.
void coverAndSelectRows8Vector(uint8_t *cover, uint8_t *const planes[3], const uint8_t values[3],
                               const uint8_t *mask, int width, int rows, int dstRowStep, int maskRowStep)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(-1), whole = _mm_set1_epi16(256);
    const __m128i top = _mm_set1_epi16(255);
    const __m128i v[3] = {_mm_set1_epi8(static_cast<char>(values[0])), _mm_set1_epi8(static_cast<char>(values[1])),
                          _mm_set1_epi8(static_cast<char>(values[2]))};
    auto mixHalf = [&](__m128i x, __m128i m) {
        const __m128i w = _mm_add_epi16(m, _mm_srli_epi16(m, 7));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(top, w));
        return _mm_srli_epi16(sum, 8);
    };
    for (int r = 0; r < rows; ++r) {
        // The four runs share this offset, so they must have the same row step.
        const ptrdiff_t dRow = static_cast<ptrdiff_t>(r) * dstRowStep;
        uint8_t *c = cover + dRow;
        uint8_t *p[3] = {planes[0] + dRow, planes[1] + dRow, planes[2] + dRow};
        const uint8_t *m = mask + static_cast<ptrdiff_t>(r) * maskRowStep;
        const bool another = r + 2 < rows;
        prefetchRow(c, 2 * static_cast<ptrdiff_t>(dstRowStep), width, another);
        for (int k = 0; k < 3; ++k)
            prefetchRow(p[k], 2 * static_cast<ptrdiff_t>(dstRowStep), width, another);
        int i = 0;
        for (; i + 16 <= width; i += 16) {
            const __m128i mk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(mk, zero)) == 0xFFFF)
                continue;
            // Serves twice: as the test for a wholly full block, and below as the per-sample
            // choice for the colour planes.
            const __m128i take = _mm_cmpeq_epi8(mk, full);
            if (_mm_movemask_epi8(take) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(c + i), full);
                for (int k = 0; k < 3; ++k)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(p[k] + i), v[k]);
                continue;
            }
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
            const __m128i lo = mixHalf(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(mk, zero));
            const __m128i hi = mixHalf(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(mk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(c + i), _mm_packus_epi16(lo, hi));
            for (int k = 0; k < 3; ++k) {
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p[k] + i));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p[k] + i),
                                 _mm_or_si128(_mm_and_si128(take, v[k]), _mm_andnot_si128(take, y)));
            }
        }
        for (; i < width; ++i) {
            // Here c is the cover row and i the column, unlike the single-plane loops above.
            const unsigned mv = m[i];
            const unsigned w = mv + (mv >> 7u);
            c[i] = static_cast<uint8_t>((c[i] * (256 - w) + 255 * w) >> 8);
            if (mv == 0xFF)
                for (int k = 0; k < 3; ++k)
                    p[k][i] = values[k];
        }
    }
}

} // namespace detail
} // namespace QZ
