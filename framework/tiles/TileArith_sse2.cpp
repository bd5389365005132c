// Tile arithmetic with SSE2: the 16-bit product by a value. The high half of
// the unsigned product is t, and t + (t >> 15) the mask product; a pair of
// full samples is one full 32-bit lane.
#include "framework/tiles/TileArith_p.h"

#include <emmintrin.h>

namespace QZ {
namespace tilearith {

namespace sse2 {

void multiply(uint16_t *d, unsigned v, int n)
{
    const __m128i vv = _mm_set1_epi16(static_cast<short>(v));
    const __m128i full = _mm_set1_epi32(-1);
    for (int i = 0; i < n; i += 8) {
        __m128i *at = reinterpret_cast<__m128i *>(d + i);
        const __m128i x = _mm_loadu_si128(at);
        const __m128i t = _mm_mulhi_epu16(x, vv);
        const __m128i p = _mm_add_epi16(t, _mm_srli_epi16(t, 15));
        const __m128i pair = _mm_cmpeq_epi32(x, full);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(pair, vv), _mm_andnot_si128(pair, p)));
    }
}

} // namespace sse2
} // namespace tilearith
} // namespace QZ
