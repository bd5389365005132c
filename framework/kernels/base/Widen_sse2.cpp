#include "framework/kernels/base/Widen.h"

#include <emmintrin.h>

namespace QZ {

void widen8To16Sse(uint16_t *dst, const uint8_t *src, int count)
{
    // The leading count mod 32 one by one, then 32 a step: each byte paired
    // with itself is the byte times 257.
    const int head = count > 0 ? count % 32 : 0;
    for (int i = 0; i < head; ++i)
        dst[i] = static_cast<uint16_t>(src[i] * 257);
    for (int i = head; i < count; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 16));
        __m128i *d = reinterpret_cast<__m128i *>(dst + i);
        _mm_storeu_si128(d, _mm_unpacklo_epi8(a, a));
        _mm_storeu_si128(d + 1, _mm_unpackhi_epi8(a, a));
        _mm_storeu_si128(d + 2, _mm_unpacklo_epi8(b, b));
        _mm_storeu_si128(d + 3, _mm_unpackhi_epi8(b, b));
    }
}

} // namespace QZ
