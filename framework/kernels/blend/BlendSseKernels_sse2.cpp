// The SSE compositor kernels (taken with the SSE switch on): products mulS
// and luminance lumaS of BlendKernels.h, and the colour and luminosity
// rebuild in single precision.
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/Vector_p.h"

#include <xmmintrin.h>

namespace QZ {

using namespace blend;

namespace {

// Byte counts to 16-bit samples.
inline int samplesOf(int bytes) { return bytes / 2; }

// The MXCSR setting the rebuild runs under (flush-to-zero, every exception
// masked and flagged), put back as the caller had it: the control register
// belongs to the calling thread.
class SseControl {
public:
    SseControl() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x9FBF); }
    ~SseControl() { _mm_setcsr(saved); }
    SseControl(const SseControl &) = delete;
    SseControl &operator=(const SseControl &) = delete;

private:
    unsigned saved;
};

// Luminance k and colour c: red = Yk + dR, green = (Yk - dR g1) - dB g2,
// blue = Yk + dB, each rounded to single precision, clamped to 0..65535 and
// converted to nearest even.
void rebuild(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *k0, const uint16_t *k1, const uint16_t *k2,
             const uint16_t *c0, const uint16_t *c1, const uint16_t *c2, int n)
{
    const SseControl control;
    const __m128 g1 = _mm_castsi128_ps(_mm_set1_epi32(0x3F022B65)), g2 = _mm_castsi128_ps(_mm_set1_epi32(0x3E3EEA4F));
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(65535.0f);
    const __m128i z = _mm_setzero_si128();
    for (int i = 0; i < n; i += 8) {
        const __m128i yk = lumaS(load(k0 + i), load(k1 + i), load(k2 + i));
        const __m128i x0 = load(c0 + i), x2 = load(c2 + i);
        const __m128i yc = lumaS(x0, load(c1 + i), x2);
        __m128i res[3][2];
        for (int h = 0; h < 2; ++h) {
            const auto widen = [h, z](__m128i v) { return h ? _mm_unpackhi_epi16(v, z) : _mm_unpacklo_epi16(v, z); };
            const __m128 y = _mm_cvtepi32_ps(widen(yk));
            const __m128 dr = _mm_cvtepi32_ps(_mm_sub_epi32(widen(x0), widen(yc)));
            const __m128 db = _mm_cvtepi32_ps(_mm_sub_epi32(widen(x2), widen(yc)));
            const __m128 v[3] = {_mm_add_ps(y, dr), _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(dr, g1)), _mm_mul_ps(db, g2)),
                                 _mm_add_ps(y, db)};
            for (int c = 0; c < 3; ++c)
                res[c][h] = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v[c], zero), top));
        }
        uint16_t *o[3] = {o0, o1, o2};
        for (int c = 0; c < 3; ++c) {
            // 0..65535 in 32-bit lanes: offset to signed 16-bit range to pack.
            const __m128i bias = _mm_set1_epi32(32768);
            const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(res[c][0], bias), _mm_sub_epi32(res[c][1], bias));
            store(o[c] + i, _mm_xor_si128(packed, k16(-32768)));
        }
    }
}

// dst = f(a, b) over n samples (a multiple of 8), sixteen a step where it
// can, both loads of a step ahead of its stores.
template <class F> void run2(uint16_t *dst, const uint16_t *a, const uint16_t *b, int n, F f)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a0 = load(a + i), a1 = load(a + i + 8), b0 = load(b + i), b1 = load(b + i + 8);
        store(dst + i, f(a0, b0));
        store(dst + i + 8, f(a1, b1));
    }
    for (; i < n; i += 8)
        store(dst + i, f(load(a + i), load(b + i)));
}

} // namespace

void lumaBlock16Sse(uint16_t *dst, const uint16_t *r, const uint16_t *g, const uint16_t *b, int bytes)
{
    for (int i = 0, n = samplesOf(bytes); i < n; i += 8)
        store(dst + i, lumaS(load(r + i), load(g + i), load(b + i)));
}

void multiplyBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes)
{
    run2(dst, a, b, samplesOf(bytes), [](__m128i x, __m128i y) { return mulS(y, x); });
}

void multiplyInverseBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes)
{
    run2(dst, a, b, samplesOf(bytes), [](__m128i x, __m128i y) { return mulS(complement(y), x); });
}

void screenBlock16Sse(uint16_t *dst, const uint16_t *a, const uint16_t *b, int bytes)
{
    run2(dst, a, b, samplesOf(bytes), [](__m128i x, __m128i y) { return complement(mulS(complement(y), complement(x))); });
}

void addLimitedBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                          const uint16_t *b2, int bytes)
{
    uint16_t *a[3] = {a0, a1, a2};
    const uint16_t *b[3] = {b0, b1, b2};
    for (int i = 0, n = samplesOf(bytes); i < n; i += 8) {
        __m128i h[3];
        for (int c = 0; c < 3; ++c)
            h[c] = _mm_srli_epi16(load(a[c] + i), 1);
        // Halved samples compare as signed 15-bit values.
        const __m128i m = _mm_max_epi16(_mm_max_epi16(h[0], h[1]), h[2]);
        for (int c = 0; c < 3; ++c) {
            const __m128i y = _mm_add_epi16(h[c], _mm_min_epi16(_mm_srli_epi16(load(b[c] + i), 1), m));
            const __m128i r = _mm_adds_epu16(y, y);
            store(a[c] + i, _mm_or_si128(r, _mm_srli_epi16(r, 15)));
        }
    }
}

void softMixBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2, int bytes)
{
    uint16_t *a[3] = {a0, a1, a2};
    const uint16_t *b[3] = {b0, b1, b2};
    for (int i = 0, n = samplesOf(bytes); i < n; i += 8) {
        const __m128i y = lumaS(load(b0 + i), load(b1 + i), load(b2 + i));
        for (int c = 0; c < 3; ++c) {
            const __m128i x = load(a[c] + i), l = load(b[c] + i);
            const __m128i p = mulS(l, x), s = complement(mulS(complement(l), complement(x)));
            store(a[c] + i, _mm_adds_epu16(mulS(p, complement(y)), mulS(s, y)));
        }
    }
}

void colorBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                     const uint16_t *b2, int bytes)
{
    rebuild(a0, a1, a2, a0, a1, a2, b0, b1, b2, samplesOf(bytes));
}

void luminosityBlock16Sse(uint16_t *a0, uint16_t *a1, uint16_t *a2, const uint16_t *b0, const uint16_t *b1,
                          const uint16_t *b2, int bytes)
{
    rebuild(a0, a1, a2, b0, b1, b2, a0, a1, a2, samplesOf(bytes));
}

} // namespace QZ
