// Three-sample pixel rows to plane rows and back with SSSE3 byte shuffles:
// each register of 16 output bytes is the OR of one shuffle of each of the
// three input registers (a lane a register does not supply is cleared by
// its mask). Four-sample rows take the SSE2 forms.
#include "framework/bitmap/jpeg/Interleave_p.h"

#include <cpuid.h>
#include <tmmintrin.h>

namespace QZ {
namespace jpegrows {

namespace ssse3 {

namespace {

bool detect()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) != 0;
}

const bool kDetected = detect();
bool allowed = true;

#define QZ_SSSE3 __attribute__((target("ssse3")))

// Masks of 16 pixels (48 interleaved bytes, three planes of 16): for join,
// out register j takes from plane c the lanes masks.join[j][c]; for split,
// plane c takes from pixel register j the lanes masks.split[c][j].
struct Masks {
    alignas(16) int8_t join[3][3][16];
    alignas(16) int8_t split[3][3][16];
    Masks()
    {
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 16; ++k) {
                    const int g = 16 * j + k; // interleaved byte g: pixel g / 3, sample g % 3
                    join[j][c][k] = static_cast<int8_t>(g % 3 == c ? g / 3 : -1);
                    const int s = 3 * k + c; // plane c's pixel k sits at interleaved byte s
                    split[c][j][k] = static_cast<int8_t>(s / 16 == j ? s % 16 : -1);
                }
    }
};
const Masks kMasks;

QZ_SSSE3 inline __m128i mask(const int8_t *m) { return _mm_load_si128(reinterpret_cast<const __m128i *>(m)); }

QZ_SSSE3 int split3(const uint8_t *pixels, int width, uint8_t *const *rows)
{
    __m128i m[3][3];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j)
            m[c][j] = mask(kMasks.split[c][j]);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const uint8_t *p = pixels + 3 * x;
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32));
        for (int c = 0; c < 3; ++c) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, m[c][0]), _mm_shuffle_epi8(a1, m[c][1])),
                                           _mm_shuffle_epi8(a2, m[c][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(rows[c] + x), v);
        }
    }
    return x;
}

QZ_SSSE3 int join3(uint8_t *pixels, int width, const uint8_t *const *rows)
{
    __m128i m[3][3];
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c)
            m[j][c] = mask(kMasks.join[j][c]);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[0] + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[1] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2] + x));
        uint8_t *p = pixels + 3 * x;
        for (int j = 0; j < 3; ++j) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, m[j][0]), _mm_shuffle_epi8(g, m[j][1])),
                                           _mm_shuffle_epi8(b, m[j][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * j), v);
        }
    }
    return x;
}

} // namespace

bool available() { return kDetected && allowed; }

bool allow(bool on)
{
    const bool was = allowed;
    allowed = on;
    return was;
}

void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows)
{
    if (n != 3) {
        sse2::split(pixels, width, n, rows);
        return;
    }
    const int done = split3(pixels, width, rows);
    uint8_t *rest[3] = {rows[0] + done, rows[1] + done, rows[2] + done};
    splitPlain(pixels + done * 3, width - done, 3, rest);
}

void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows)
{
    if (n != 3) {
        sse2::join(pixels, width, n, rows);
        return;
    }
    const int done = join3(pixels, width, rows);
    const uint8_t *rest[3] = {rows[0] + done, rows[1] + done, rows[2] + done};
    joinPlain(pixels + done * 3, width - done, 3, rest);
}

} // namespace ssse3

void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows)
{
    if (ssse3::available())
        ssse3::split(pixels, width, n, rows);
    else
        sse2::split(pixels, width, n, rows);
}

void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows)
{
    if (ssse3::available())
        ssse3::join(pixels, width, n, rows);
    else
        sse2::join(pixels, width, n, rows);
}

} // namespace jpegrows
} // namespace QZ
