// The vector forms of the 2x box kernels (taken with the MMX switch on).
// The plain mean gives the plain kernel's results exactly. The weighted one
// works on groups of eight outputs (two rows of sixteen source samples):
// thirty-two equal weights give eight zeros (weight 0) or the plain means;
// otherwise each output is the mean of its samples with non-zero weight,
// three of them as (sum x 21845) >> 16, and an output whose four weights are
// all 0 keeps the value it had.
#include "framework/kernels/reduce/TileReduceKernels_p.h"

#include <emmintrin.h>

namespace QZ {
namespace detail {

namespace {

// Sums of horizontal byte pairs of sixteen bytes, as eight 16-bit lanes.
inline __m128i pairSums(__m128i v)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
}

inline __m128i load16(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// Eight plain means from sixteen samples of two rows.
inline __m128i means8(const uint8_t *top)
{
    const __m128i sum = _mm_add_epi16(pairSums(load16(top)), pairSums(load16(top + 64)));
    return _mm_srli_epi16(sum, 2);
}

} // namespace

void boxPlain2Vector(uint8_t *dst, const uint8_t *src)
{
    for (int y = 0; y < 32; ++y) {
        const uint8_t *s = src + y * 128;
        uint8_t *d = dst + y * 64;
        for (int x = 0; x < 64; x += 32) {
            const __m128i a = means8(s + x), b = means8(s + x + 16);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x / 2), _mm_packus_epi16(a, b));
        }
    }
}

void boxWeighted2Vector(uint8_t *dst, const uint8_t *src, const uint8_t *w)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; x += 16) {
            const int at = y * 128 + x;
            uint8_t *d = dst + y * 64 + x / 2;
            const __m128i w0 = load16(w + at), w1 = load16(w + at + 64);
            const __m128i first = _mm_set1_epi8(static_cast<char>(w[at]));
            const bool equal = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(w0, first), _mm_cmpeq_epi8(w1, first))) == 0xFFFF;
            if (equal) {
                const __m128i v = w[at] ? means8(src + at) : _mm_setzero_si128();
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                const int p = at + 2 * k;
                const int offsets[4] = {p, p + 1, p + 64, p + 65};
                unsigned sum = 0, count = 0;
                for (int o : offsets)
                    if (w[o]) {
                        sum += src[o];
                        ++count;
                    }
                switch (count) {
                case 0: break; // keeps its value
                case 1: d[k] = static_cast<uint8_t>(sum); break;
                case 2: d[k] = static_cast<uint8_t>(sum / 2); break;
                case 3: d[k] = static_cast<uint8_t>((sum * 21845) >> 16); break;
                default: d[k] = static_cast<uint8_t>(sum / 4); break;
                }
            }
        }
    }
}

} // namespace detail
} // namespace QZ
