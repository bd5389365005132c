// Interleaved pixel rows to plane rows and back, with SSE2.
//
// Splitting: interleaving the first half of a group of registers with the
// second half, byte by byte (lo, hi of registers i and i + half), is a
// permutation that, applied log2(pixels) times, takes N-sample pixels to
// planes: five rounds on six registers (32 pixels of 3), four on four (16
// pixels of 4). Joining undoes each round: the even and odd bytes of each
// pair of registers go back to registers i and i + half.
#include "framework/bitmap/jpeg/Interleave_p.h"

#include <emmintrin.h>

namespace QZ {
namespace jpegrows {

namespace sse2 {

namespace {

template <int R>
inline void spread(__m128i *a)
{
    constexpr int half = R / 2;
    __m128i b[R];
    for (int i = 0; i < half; ++i) {
        b[2 * i] = _mm_unpacklo_epi8(a[i], a[i + half]);
        b[2 * i + 1] = _mm_unpackhi_epi8(a[i], a[i + half]);
    }
    for (int i = 0; i < R; ++i)
        a[i] = b[i];
}

template <int R>
inline void gather(__m128i *b)
{
    constexpr int half = R / 2;
    const __m128i low = _mm_set1_epi16(0x00FF);
    __m128i a[R];
    for (int i = 0; i < half; ++i) {
        a[i] = _mm_packus_epi16(_mm_and_si128(b[2 * i], low), _mm_and_si128(b[2 * i + 1], low));
        a[i + half] = _mm_packus_epi16(_mm_srli_epi16(b[2 * i], 8), _mm_srli_epi16(b[2 * i + 1], 8));
    }
    for (int i = 0; i < R; ++i)
        b[i] = a[i];
}

// N samples a pixel, P pixels a step (R = N * P / 16 registers, Rounds =
// log2 P); after the rounds, plane c holds registers c * P / 16 on.
template <int N, int P, int Rounds>
int splitSteps(const uint8_t *pixels, int width, uint8_t *const *rows)
{
    constexpr int R = N * P / 16, per = P / 16;
    int x = 0;
    for (; x + P <= width; x += P) {
        __m128i a[R];
        for (int i = 0; i < R; ++i)
            a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + x * N + 16 * i));
        for (int r = 0; r < Rounds; ++r)
            spread<R>(a);
        for (int c = 0; c < N; ++c)
            for (int k = 0; k < per; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(rows[c] + x + 16 * k), a[c * per + k]);
    }
    return x;
}

template <int N, int P, int Rounds>
int joinSteps(uint8_t *pixels, int width, const uint8_t *const *rows)
{
    constexpr int R = N * P / 16, per = P / 16;
    int x = 0;
    for (; x + P <= width; x += P) {
        __m128i a[R];
        for (int c = 0; c < N; ++c)
            for (int k = 0; k < per; ++k)
                a[c * per + k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[c] + x + 16 * k));
        for (int r = 0; r < Rounds; ++r)
            gather<R>(a);
        for (int i = 0; i < R; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + x * N + 16 * i), a[i]);
    }
    return x;
}

} // namespace

void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows)
{
    const int done = n == 3 ? splitSteps<3, 32, 5>(pixels, width, rows) : splitSteps<4, 16, 4>(pixels, width, rows);
    uint8_t *rest[4];
    for (int c = 0; c < n; ++c)
        rest[c] = rows[c] + done;
    splitPlain(pixels + done * n, width - done, n, rest);
}

void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows)
{
    const int done = n == 3 ? joinSteps<3, 32, 5>(pixels, width, rows) : joinSteps<4, 16, 4>(pixels, width, rows);
    const uint8_t *rest[4];
    for (int c = 0; c < n; ++c)
        rest[c] = rows[c] + done;
    joinPlain(pixels + done * n, width - done, n, rest);
}

} // namespace sse2
} // namespace jpegrows
} // namespace QZ
