// Vector block kernels of the per-channel codes (the road taken with the MMX
// switch on); BlendKernels.h gives each kernel's value. The 16-bit
// multiply, multiply-inverse and screen kernels hand their block to the SSE
// forms when the SSE switch is on.
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/Vector_p.h"

namespace QZ {

using namespace blend;

namespace {

// out = f(a, b) over a block, two registers a step (sixteen 16-bit lanes or
// thirty-two bytes), both loads of a step ahead of its stores.
template <class F> void run16(uint16_t *out, const uint16_t *a, const uint16_t *b, F f)
{
    // There is no tail loop, so the block's sample count has to be a multiple of 16. Loading the
    // whole step first lets out be the same block as a or b; an out shifted by a few samples would
    // overwrite input that a later step still reads.
    for (int i = 0; i < kSamplesPerBlock; i += 16) {
        const __m128i a0 = load(a + i), a1 = load(a + i + 8), b0 = load(b + i), b1 = load(b + i + 8);
        store(out + i, f(a0, b0));
        store(out + i + 8, f(a1, b1));
    }
}
template <class F> void run8(uint8_t *out, const uint8_t *a, const uint8_t *b, F f)
{
    for (int i = 0; i < kSamplesPerBlock; i += 32) {
        const __m128i a0 = load(a + i), a1 = load(a + i + 16), b0 = load(b + i), b1 = load(b + i + 16);
        store(out + i, f(a0, b0));
        store(out + i + 16, f(a1, b1));
    }
}
// The same through 16-bit lanes for byte arithmetic that needs them.
template <class F> void run8wide(uint8_t *out, const uint8_t *a, const uint8_t *b, F f)
{
    // The pack saturates signed lanes to 0..255, so f has to return each lane already in byte
    // range: 300 would become 255, and a lane with its top bit set would count as negative and
    // become 0.
    run8(out, a, b, [f](__m128i x, __m128i y) { return _mm_packus_epi16(f(lo8(x), lo8(y)), f(hi8(x), hi8(y))); });
}

// Subtracting from this complements a byte held in a 16-bit lane. Flipping all the bits would also
// set the lane's high byte.
const __m128i kFull8 = _mm_set1_epi16(255);

// m - m / 16 at 16 bits.
inline __m128i fifteenSixteenths(__m128i m) { return _mm_sub_epi16(m, _mm_srli_epi16(m, 4)); }
// P = (B + B / 128) A; (P - P / 16) / 256 on bytes in 16-bit lanes.
inline __m128i fifteen8(__m128i a, __m128i b)
{
    // B / 128 adds 1 from 128 up, so 255 becomes 256 and the product peaks at 255 * 256 = 65280,
    // which still fits an unsigned lane. For A = B = 255 the next line gives (65280 - 4080) / 256
    // = 239.
    const __m128i p = _mm_mullo_epi16(_mm_add_epi16(b, _mm_srli_epi16(b, 7)), a);
    return _mm_srli_epi16(_mm_sub_epi16(p, _mm_srli_epi16(p, 4)), 8);
}

// The 15-bit soft mix of a 16-bit lane group: s the screen, m2 the product at
// 15 bits, w the backdrop's quarter; x = (s / 2) w' / 65536 + m2 w'' / 65536
// with (w', w'') = (w, 16384 - w), or the other way round when inverted.
inline __m128i softMix16(__m128i a, __m128i b, bool inverted)
{
    const __m128i s = complement(vmul(complement(b), complement(a)));
    const __m128i aq = quarterUp(a);
    const __m128i r = _mm_mulhi_epu16(_mm_srli_epi16(b, 1), aq);
    // r has only 13 significant bits, so its top two are repeated at the bottom to fill 15: r =
    // 8191 gives 32764 + 3 = 32767, and 0 stays 0.
    const __m128i m2 = _mm_add_epi16(_mm_slli_epi16(r, 2), _mm_srli_epi16(r, 11));
    // When inverted, the weight comes from the complement of a and the two shares below swap, so
    // the product gets w and the screen gets 16384 - w.
    const __m128i w = inverted ? quarterUp(complement(a)) : aq;
    const __m128i rest = _mm_sub_epi16(k16(16384), w);
    const __m128i x = _mm_add_epi16(_mm_mulhi_epu16(_mm_srli_epi16(s, 1), inverted ? rest : w),
                                    _mm_mulhi_epu16(m2, inverted ? w : rest));
    // Widens the 13-bit sum to 16 bits by repeating its top three bits, so that full scale is
    // reached: 8191 gives 65528 + 7 = 65535.
    return _mm_or_si128(_mm_slli_epi16(x, 3), _mm_srli_epi16(x, 10));
}

} // namespace

void multiplyBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    // The SSE form takes a length in bytes: 8192 is 4096 samples of two bytes.
    if (theGlobal.useSSE)
        return multiplyBlock16Sse(out, a, b, 8192);
    run16(out, a, b, [](__m128i x, __m128i y) { return vmul(y, x); });
}

void multiplyInverseBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    if (theGlobal.useSSE)
        return multiplyInverseBlock16Sse(out, a, b, 8192);
    run16(out, a, b, [](__m128i x, __m128i y) { return vmul(complement(y), x); });
}

void multiplyInverseInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    // This is F - f(F - a, F - b) for multiply-inverse. The two complements of b cancel, which
    // leaves only a to complement on the way in.
    run16(out, a, b, [](__m128i x, __m128i y) { return complement(vmul(y, complement(x))); });
}

void screenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    if (theGlobal.useSSE)
        return screenBlock16Sse(out, a, b, 8192);
    run16(out, a, b, [](__m128i x, __m128i y) { return complement(vmul(complement(y), complement(x))); });
}

void multiply15Block16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    // The subtracted sixteenth is rounded down, so the result rounds up: a product of 100 gives
    // 100 - 6 = 94, where 15/16 of it is 93.75.
    run16(out, a, b, [](__m128i x, __m128i y) { return fifteenSixteenths(vmul(y, x)); });
}

void multiply15InvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b,
          [](__m128i x, __m128i y) { return complement(fifteenSixteenths(vmul(complement(y), complement(x)))); });
}

// The halves compare as signed 15-bit values.
void lightenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) {
        // SSE2 has no unsigned 16-bit compare, and halving clears the sign bit so that the signed
        // one orders correctly. Samples that differ only in the lowest bit tie, and a tie keeps a:
        // a = 4, b = 5 gives 4.
        return select(_mm_cmpgt_epi16(_mm_srli_epi16(y, 1), _mm_srli_epi16(x, 1)), y, x);
    });
}

void darkenBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) {
        // A tie keeps a here too, so a = 5, b = 4 gives 5.
        return select(_mm_cmpgt_epi16(_mm_srli_epi16(x, 1), _mm_srli_epi16(y, 1)), y, x);
    });
}

void addBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) { return _mm_adds_epu16(x, y); });
}

void addInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    // Works out to max(a + b - 65535, 0): 40000 and 30000 give 4465.
    run16(out, a, b, [](__m128i x, __m128i y) { return complement(_mm_adds_epu16(complement(x), complement(y))); });
}

void subtractBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) { return _mm_subs_epu16(x, y); });
}

void subtractInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    // Works out to 65535 - max(b - a, 0), so the result is full wherever a is at least b: a =
    // 1000, b = 3000 gives 63535.
    run16(out, a, b, [](__m128i x, __m128i y) { return complement(_mm_subs_epu16(complement(x), complement(y))); });
}

void softMixChannelBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) { return softMix16(x, y, false); });
}

void softMixChannelInvBlock16(uint16_t *out, const uint16_t *a, const uint16_t *b)
{
    run16(out, a, b, [](__m128i x, __m128i y) { return softMix16(x, y, true); });
}

void multiplyBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) { return vmul8(y, x); });
}

void multiplyInverseBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) { return vmul8(_mm_sub_epi16(kFull8, y), x); });
}

void multiplyInverseInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) { return _mm_sub_epi16(kFull8, vmul8(y, _mm_sub_epi16(kFull8, x))); });
}

void screenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) {
        return _mm_sub_epi16(kFull8, vmul8(_mm_sub_epi16(kFull8, y), _mm_sub_epi16(kFull8, x)));
    });
}

void multiply15Block8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) { return fifteen8(x, y); });
}

void multiply15InvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8wide(out, a, b, [](__m128i x, __m128i y) {
        return _mm_sub_epi16(kFull8, fifteen8(_mm_sub_epi16(kFull8, x), _mm_sub_epi16(kFull8, y)));
    });
}

void lightenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    // Bytes have an unsigned maximum instruction, so this is exact to the last bit, unlike the
    // 16-bit kernel.
    run8(out, a, b, [](__m128i x, __m128i y) { return _mm_max_epu8(x, y); });
}

void darkenBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8(out, a, b, [](__m128i x, __m128i y) { return _mm_min_epu8(x, y); });
}

void addBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8(out, a, b, [](__m128i x, __m128i y) { return _mm_adds_epu8(x, y); });
}

void addInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8(out, a, b, [](__m128i x, __m128i y) { return complement(_mm_adds_epu8(complement(x), complement(y))); });
}

void subtractBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8(out, a, b, [](__m128i x, __m128i y) { return _mm_subs_epu8(x, y); });
}

void subtractInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    run8(out, a, b, [](__m128i x, __m128i y) { return complement(_mm_subs_epu8(complement(x), complement(y))); });
}

void invertBlock8(uint8_t *samples)
{
    for (int i = 0; i < kSamplesPerBlock; i += 16)
        store(samples + i, complement(load(samples + i)));
}

void softMixChannelBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    // Product and screen go to scratch blocks because a is read again as the mixing weight. out is
    // written only at the end, so it may be the same block as a or b.
    Block8 m, s;
    multiplyBlock8(m.v, a, b);
    screenBlock8(s.v, a, b);
    // The mix is left in m, which is why m is copied out below. The last argument is the sample
    // count divided by 8.
    maskMixToSrc8(m.v, s.v, a, kSamplesPerBlock / 8);
    for (int i = 0; i < kSamplesPerBlock; i += 16)
        store(out + i, load(m.v + i));
}

void softMixChannelInvBlock8(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    Block8 m, s, w;
    multiplyBlock8(m.v, a, b);
    screenBlock8(s.v, a, b);
    // a is const and invertBlock8 works in place, so the weight is complemented in a copy.
    for (int i = 0; i < kSamplesPerBlock; i += 16)
        store(w.v + i, load(a + i));
    invertBlock8(w.v);
    // The roles are swapped against the plain form: the screen is the base that receives the
    // result, and the product is mixed in by the complement of a.
    maskMixToSrc8(s.v, m.v, w.v, kSamplesPerBlock / 8);
    for (int i = 0; i < kSamplesPerBlock; i += 16)
        store(out + i, load(s.v + i));
}

} // namespace QZ
