// Vector block kernels of the whole-colour codes, RGB and CMYK (the road
// taken with the vector switches on). At 16 bits they work on samples
// halved to 15 bits with the vector luminance Y'; at 8 bits limited add and
// subtract are exact and the rest use the weight luminance L for Y. Each
// kernel's steps are spelled out beside it.
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/kernels/blend/BlendColor_p.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/Vector_p.h"

#include <cmath>
#include <cstring>

namespace QZ {

using namespace blend;

namespace {

constexpr int n16 = kSamplesPerBlock / 8; // mix-kernel groups of a block

inline void copyBlock(uint16_t *d, const uint16_t *s) { std::memcpy(d, s, 8192); }
inline void copyBlock(uint8_t *d, const uint8_t *s) { std::memcpy(d, s, 4096); }

// Per-sample hue or saturation with given luminance blocks (Y' or L).
template <class K, class S, bool Hue>
void hueOrSaturation(S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2, const S *ya, const S *yb)
{
    for (int i = 0; i < kSamplesPerBlock; ++i) {
        int c[3] = {o0[i], o1[i], o2[i]};
        const int b[3] = {b0[i], b1[i], b2[i]};
        if (Hue)
            hueWith<K>(c, b, ya[i], yb[i]);
        else
            saturationWith<K>(c, b, ya[i], yb[i]);
        o0[i] = static_cast<S>(c[0]);
        o1[i] = static_cast<S>(c[1]);
        o2[i] = static_cast<S>(c[2]);
    }
}

// The 16-bit hue and saturation of a block with given luminance blocks, the
// formula of hueWith / saturationWith worked on eight samples at once, with
// the strengths read from the hypotenuse root table (the one hypot16 reads:
// entry i is floor(sqrt(i / 8191) 65535)) and the factors of the direction
// quotients beside them.
struct RootTable16 {
    uint16_t root[8192];
    float reciprocal[8192];
    RootTable16()
    {
        for (int i = 0; i < 8192; ++i) {
            root[i] = static_cast<uint16_t>(std::sqrt(i / 8191.0) * 65535.0);
            reciprocal[i] = directionReciprocal(root[i]);
        }
    }
};

// |x - y| of 16-bit lanes.
inline __m128i absDiff(__m128i x, __m128i y) { return _mm_or_si128(_mm_subs_epu16(x, y), _mm_subs_epu16(y, x)); }
// All ones where x < y (unsigned 16-bit lanes).
inline __m128i below(__m128i x, __m128i y)
{
    const __m128i bias = k16(0x8000);
    return _mm_cmpgt_epi16(_mm_xor_si128(y, bias), _mm_xor_si128(x, bias));
}

// The root-table index of hypot16 for eight chroma pairs given by
// magnitude: the squares' high halves (t + t / 32768) summed with
// saturation, an eighth of it (a saturated sum reads the last entry, 65535).
inline __m128i strengthIndex(__m128i dr, __m128i db)
{
    const auto square = [](__m128i v) {
        const __m128i t = _mm_mulhi_epu16(v, v);
        return _mm_add_epi16(t, _mm_srli_epi16(t, 15));
    };
    return _mm_srli_epi16(_mm_adds_epu16(square(dr), square(db)), 3);
}

// One plane of the rebuilt chroma: D = +-floor(scale u / 16384) for
// magnitudes u < 32768 (so |D| < 2^17), with the pieces the outputs need.
struct Scaled {
    __m128i saturated; // |D| held to 65535
    __m128i low, high; // D = 16384 high + low, each signed 16-bit
};

inline Scaled scaled(__m128i scale, __m128i u, __m128i negative)
{
    const __m128i lo = _mm_mullo_epi16(scale, u), hi = _mm_mulhi_epu16(scale, u);
    const __m128i magnitude = _mm_or_si128(_mm_slli_epi16(hi, 2), _mm_srli_epi16(lo, 14)); // |D| mod 65536
    const auto sign = [negative](__m128i v) { return _mm_sub_epi16(_mm_xor_si128(v, negative), negative); };
    Scaled r;
    r.saturated = _mm_or_si128(magnitude, _mm_cmpgt_epi16(hi, k16(0x3FFF)));
    r.low = sign(_mm_and_si128(magnitude, k16(0x3FFF)));
    r.high = sign(_mm_srli_epi16(hi, 12));
    return r;
}

// clamp(y + D, 0, 65535) of unsigned lanes y.
inline __m128i plusClamped(__m128i y, const Scaled &d, __m128i negative)
{
    return select(negative, _mm_subs_epu16(y, d.saturated), _mm_adds_epu16(y, d.saturated));
}

// clamp(y - trunc((8330 D + 3054 E) / 16384), 0, 65535): pairwise 16-bit
// multiply-adds of the pieces, the sum in 32-bit lanes.
inline __m128i greenClamped(__m128i y, const Scaled &d, const Scaled &e)
{
    const __m128i k = _mm_set1_epi32(3054 * 65536 + 8330), low = _mm_set1_epi32(0x3FFF);
    const __m128i bias = _mm_set1_epi32(32768), zero = _mm_setzero_si128();
    __m128i g[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i pl = h ? _mm_unpackhi_epi16(d.low, e.low) : _mm_unpacklo_epi16(d.low, e.low);
        const __m128i ph = h ? _mm_unpackhi_epi16(d.high, e.high) : _mm_unpacklo_epi16(d.high, e.high);
        const __m128i sum = _mm_add_epi32(_mm_slli_epi32(_mm_madd_epi16(ph, k), 14), _mm_madd_epi16(pl, k));
        const __m128i q = _mm_srai_epi32(_mm_add_epi32(sum, _mm_and_si128(_mm_srai_epi32(sum, 31), low)), 14);
        const __m128i yw = h ? _mm_unpackhi_epi16(y, zero) : _mm_unpacklo_epi16(y, zero);
        g[h] = _mm_sub_epi32(_mm_sub_epi32(yw, q), bias);
    }
    return _mm_xor_si128(_mm_packs_epi32(g[0], g[1]), k16(0x8000));
}

template <bool Hue>
void hueOrSaturation16(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *b0, const uint16_t *,
                       const uint16_t *b2, const uint16_t *ya, const uint16_t *yb)
{
    static const RootTable16 table;
    // The strengths of both colours (their table indices, then the entries)
    // and the quotient factors of the side that gives the direction.
    Block16 ma, mb;
    alignas(16) float r[kSamplesPerBlock];
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        const __m128i yA = load(ya + i), yB = load(yb + i);
        store(ma.v + i, strengthIndex(absDiff(load(o0 + i), yA), absDiff(load(o2 + i), yA)));
        store(mb.v + i, strengthIndex(absDiff(load(b0 + i), yB), absDiff(load(b2 + i), yB)));
    }
    for (int i = 0; i < kSamplesPerBlock; ++i) {
        r[i] = table.reciprocal[Hue ? mb.v[i] : ma.v[i]];
        ma.v[i] = table.root[ma.v[i]];
        mb.v[i] = table.root[mb.v[i]];
    }
    // The signed direction quotients (the direction side's strengths give
    // way to the red ones), then the rebuilt colours. A table strength is
    // never much below the chroma it comes from (the worst is 1023 at 724),
    // so every quotient is at most 23150 and fits a signed lane.
    uint16_t *ur = Hue ? mb.v : ma.v;
    Block16 ub;
    const uint16_t *c0 = Hue ? b0 : o0, *c2 = Hue ? b2 : o2, *yc = Hue ? yb : ya;
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        const __m128i x0 = load(c0 + i), x2 = load(c2 + i), y = load(yc + i), m = load(ur + i);
        const __m128 r0 = _mm_load_ps(r + i), r1 = _mm_load_ps(r + i + 4);
        const auto sign = [](__m128i v, __m128i negative) { return _mm_sub_epi16(_mm_xor_si128(v, negative), negative); };
        store(ur + i, sign(directionQuotient(absDiff(x0, y), m, r0, r1), below(x0, y)));
        store(ub.v + i, sign(directionQuotient(absDiff(x2, y), m, r0, r1), below(x2, y)));
    }
    const uint16_t *scales = Hue ? ma.v : mb.v;
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        const __m128i u = load(ur + i), v = load(ub.v + i), scale = load(scales + i), yA = load(ya + i);
        const __m128i nr = _mm_srai_epi16(u, 15), nb = _mm_srai_epi16(v, 15);
        const Scaled d = scaled(scale, _mm_sub_epi16(_mm_xor_si128(u, nr), nr), nr);
        const Scaled e = scaled(scale, _mm_sub_epi16(_mm_xor_si128(v, nb), nb), nb);
        store(o0 + i, plusClamped(yA, d, nr));
        store(o1 + i, greenClamped(yA, d, e));
        store(o2 + i, plusClamped(yA, e, nb));
    }
}

// colorBlock16 and luminosityBlock16: chroma (r, b) = (h(C0) - h(Yc),
// h(C2) - h(Yc)) of the colour side, y = h(Yk) of the luminance side;
// red = 2 clamp(y + r, 0, 32767), blue likewise, green = s(clamp(y / 2 -
// (hi(r 16661) + hi(b 6109)), 0, 16383)), with signed saturating sums.
void rebuild15(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *c0, const uint16_t *c2,
               const uint16_t *yc, const uint16_t *yk)
{
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        const __m128i hy = _mm_srli_epi16(load(yc + i), 1);
        const __m128i r = _mm_sub_epi16(_mm_srli_epi16(load(c0 + i), 1), hy);
        const __m128i b = _mm_sub_epi16(_mm_srli_epi16(load(c2 + i), 1), hy);
        const __m128i y = _mm_srli_epi16(load(yk + i), 1);
        const __m128i red = _mm_adds_epi16(y, r), blue = _mm_adds_epi16(y, b);
        const __m128i green = _mm_subs_epi16(_mm_srai_epi16(y, 1),
                                             _mm_add_epi16(_mm_mulhi_epi16(r, k16(16661)), _mm_mulhi_epi16(b, k16(6109))));
        store(o0 + i, _mm_slli_epi16(_mm_max_epi16(red, zero), 1));
        store(o2 + i, _mm_slli_epi16(_mm_max_epi16(blue, zero), 1));
        store(o1 + i, up14(_mm_min_epi16(_mm_max_epi16(green, zero), k16(16383))));
    }
}

// colorBlock8 and luminosityBlock8: dr = C0 - Lc, db = C2 - Lc; red =
// clamp(Lk + dr), blue = clamp(Lk + db), green = clamp(Lk - (65 dr >> 7) -
// (23 db >> 7)) (arithmetic shifts).
void rebuild8(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *c0, const uint8_t *c2, const uint8_t *lc,
              const uint8_t *lk)
{
    for (int i = 0; i < kSamplesPerBlock; i += 16) {
        const __m128i x0 = load(c0 + i), x2 = load(c2 + i), yc = load(lc + i), yk = load(lk + i);
        __m128i out[3][2];
        for (int h = 0; h < 2; ++h) {
            const auto w = [h](__m128i v) { return h ? hi8(v) : lo8(v); };
            const __m128i dr = _mm_sub_epi16(w(x0), w(yc)), db = _mm_sub_epi16(w(x2), w(yc)), y = w(yk);
            out[0][h] = _mm_adds_epi16(y, dr);
            out[2][h] = _mm_adds_epi16(y, db);
            out[1][h] = _mm_subs_epi16(y, _mm_adds_epi16(_mm_srai_epi16(_mm_mullo_epi16(dr, k16(65)), 7),
                                                         _mm_srai_epi16(_mm_mullo_epi16(db, k16(23)), 7)));
        }
        store(o0 + i, _mm_packus_epi16(out[0][0], out[0][1]));
        store(o1 + i, _mm_packus_epi16(out[1][0], out[1][1]));
        store(o2 + i, _mm_packus_epi16(out[2][0], out[2][1]));
    }
}

// Scratch copies of the layer planes (complemented by the caller).
template <class S, class Block>
void layerCopies(Block (&c)[3], const S *b0, const S *b1, const S *b2)
{
    copyBlock(c[0].v, b0);
    copyBlock(c[1].v, b1);
    copyBlock(c[2].v, b2);
}

// The kernels below are written once for both sample widths over these.
template <class S>
struct WidthOf;
template <>
struct WidthOf<uint16_t> {
    using Block = Block16;
};
template <>
struct WidthOf<uint8_t> {
    using Block = Block8;
};
template <class S>
using BlockOf = typename WidthOf<S>::Block;

inline void lumaBlock(uint16_t *d, const uint16_t *c0, const uint16_t *c1, const uint16_t *c2)
{
    lumaBlock16(d, c0, c1, c2);
}
inline void lumaBlock(uint8_t *d, const uint8_t *c0, const uint8_t *c1, const uint8_t *c2)
{
    lumaBlock8(d, c0, c1, c2);
}
inline void invertBlocks(uint16_t *p0, uint16_t *p1, uint16_t *p2) { invertBlocks16(p0, p1, p2); }
inline void invertBlocks(uint8_t *p0, uint8_t *p1, uint8_t *p2) { invertBlocks8(p0, p1, p2); }
inline void multiplyBlock(uint16_t *d, const uint16_t *a, const uint16_t *b) { multiplyBlock16(d, a, b); }
inline void multiplyBlock(uint8_t *d, const uint8_t *a, const uint8_t *b) { multiplyBlock8(d, a, b); }
inline void screenBlock(uint16_t *d, const uint16_t *a, const uint16_t *b) { screenBlock16(d, a, b); }
inline void screenBlock(uint8_t *d, const uint8_t *a, const uint8_t *b) { screenBlock8(d, a, b); }
inline void mixByMask(uint16_t *d, const uint16_t *s, const uint16_t *w) { maskMixToSrc16(d, s, w, n16); }
inline void mixByMask(uint8_t *d, const uint8_t *s, const uint8_t *w) { maskMixToSrc8(d, s, w, n16); }
inline void rebuild(uint16_t *o0, uint16_t *o1, uint16_t *o2, const uint16_t *c0, const uint16_t *c2,
                    const uint16_t *yc, const uint16_t *yk)
{
    rebuild15(o0, o1, o2, c0, c2, yc, yk);
}
inline void rebuild(uint8_t *o0, uint8_t *o1, uint8_t *o2, const uint8_t *c0, const uint8_t *c2, const uint8_t *yc,
                    const uint8_t *yk)
{
    rebuild8(o0, o1, o2, c0, c2, yc, yk);
}

// kernel(out, layer, ya, yb) with the luminance blocks of the backdrop (ya)
// and of the layer (yb).
template <class S, class K>
void withLumas(K kernel, S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)
{
    BlockOf<S> yb, ya;
    lumaBlock(yb.v, b0, b1, b2);
    lumaBlock(ya.v, o0, o1, o2);
    kernel(o0, o1, o2, b0, b1, b2, ya.v, yb.v);
}

// Colour: the layer's chroma on the backdrop's luminance; luminosity: the
// backdrop's chroma on the layer's.
template <class S, bool Luminosity>
void rebuildWith(S *o0, S *o1, S *o2, const S *b0, const S *, const S *b2, const S *ya, const S *yb)
{
    if (Luminosity)
        rebuild(o0, o1, o2, o0, o2, ya, yb);
    else
        rebuild(o0, o1, o2, b0, b2, yb, ya);
}

// A three-plane kernel on the complements of both sides, complemented back.
template <class S, class K>
void onComplements(K kernel, S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)
{
    BlockOf<S> c[3];
    layerCopies(c, b0, b1, b2);
    invertBlocks(c[0].v, c[1].v, c[2].v);
    invertBlocks(o0, o1, o2);
    kernel(o0, o1, o2, c[0].v, c[1].v, c[2].v);
    invertBlocks(o0, o1, o2);
}

// Each plane's vector product m and screen s of backdrop and layer, m moved
// toward s by w (ScreenFirst: s toward m).
template <bool ScreenFirst, class S, int N>
void mixProductAndScreen(S *const (&o)[N], const S *const (&b)[N], const S *w)
{
    BlockOf<S> m, s;
    BlockOf<S> &from = ScreenFirst ? s : m, &toward = ScreenFirst ? m : s;
    for (int c = 0; c < N; ++c) {
        multiplyBlock(m.v, o[c], b[c]);
        screenBlock(s.v, o[c], b[c]);
        mixByMask(from.v, toward.v, w);
        copyBlock(o[c], from.v);
    }
}

// The result of kernel `first` moved toward that of `second` by w, both run
// on copies of the backdrop.
template <class S, class K1, class K2>
void mixKernels(K1 first, K2 second, S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2, const S *w)
{
    BlockOf<S> p[3], q[3];
    S *o[3] = {o0, o1, o2};
    for (int c = 0; c < 3; ++c) {
        copyBlock(p[c].v, o[c]);
        copyBlock(q[c].v, o[c]);
    }
    first(p[0].v, p[1].v, p[2].v, b0, b1, b2);
    second(q[0].v, q[1].v, q[2].v, b0, b1, b2);
    for (int c = 0; c < 3; ++c) {
        mixByMask(p[c].v, q[c].v, w);
        copyBlock(o[c], p[c].v);
    }
}

inline void cmykMixWeight(uint16_t *w, const uint16_t *b0, const uint16_t *b1, const uint16_t *b2, const uint16_t *b3)
{
    cmykMixWeightBlock16(w, b0, b1, b2, b3);
}
inline void cmykMixWeight(uint8_t *w, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2, const uint8_t *b3)
{
    cmykMixWeightBlock8(w, b0, b1, b2, b3);
}

// Product moved toward screen by the layer's luminance (RGB), or screen
// toward product by the CMYK weight, K included.
template <class S>
void softMixRGB(S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)
{
    BlockOf<S> w;
    lumaBlock(w.v, b0, b1, b2);
    S *const o[3] = {o0, o1, o2};
    const S *const b[3] = {b0, b1, b2};
    mixProductAndScreen<false>(o, b, w.v);
}
template <class S>
void softMixCMYK(S *o0, S *o1, S *o2, S *o3, const S *b0, const S *b1, const S *b2, const S *b3)
{
    BlockOf<S> w;
    cmykMixWeight(w.v, b0, b1, b2, b3);
    S *const o[4] = {o0, o1, o2, o3};
    const S *const b[4] = {b0, b1, b2, b3};
    mixProductAndScreen<true>(o, b, w.v);
}

// mixKernels by the layer's luminance (RGB) or the CMYK weight (K stays).
template <class S, class K1, class K2>
void mixKernelsRGB(K1 first, K2 second, S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)
{
    BlockOf<S> w;
    lumaBlock(w.v, b0, b1, b2);
    mixKernels(first, second, o0, o1, o2, b0, b1, b2, w.v);
}
template <class S, class K1, class K2>
void mixKernelsCMYK(K1 first, K2 second, S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2, const S *b3)
{
    BlockOf<S> w;
    cmykMixWeight(w.v, b0, b1, b2, b3);
    mixKernels(first, second, o0, o1, o2, b0, b1, b2, w.v);
}

} // namespace

// ---- 16 bits ---------------------------------------------------------------

void lumaBlock16(uint16_t *dst, const uint16_t *c0, const uint16_t *c1, const uint16_t *c2)
{
    if (theGlobal.useSSE)
        return lumaBlock16Sse(dst, c0, c1, c2, 8192);
    for (int i = 0; i < kSamplesPerBlock; i += 8)
        store(dst + i, lumaV(load(c0 + i), load(c1 + i), load(c2 + i)));
}

void invertBlocks16(uint16_t *p0, uint16_t *p1, uint16_t *p2)
{
    for (uint16_t *p : {p0, p1, p2})
        for (int i = 0; i < kSamplesPerBlock; i += 8)
            store(p + i, complement(load(p + i)));
}

void hueBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                const uint16_t *b2)
{
    withLumas(hueOrSaturation16<true>, out0, out1, out2, b0, b1, b2);
}

void saturationBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2)
{
    withLumas(hueOrSaturation16<false>, out0, out1, out2, b0, b1, b2);
}

void colorBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                  const uint16_t *b2)
{
    withLumas(rebuildWith<uint16_t, false>, out0, out1, out2, b0, b1, b2);
}

void luminosityBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2)
{
    withLumas(rebuildWith<uint16_t, true>, out0, out1, out2, b0, b1, b2);
}

// A + 2 min(h(B), max(h(A0), h(A1), h(A2))), unsigned saturating: the added
// amount is the exact one made even.
void addLimitedBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                       const uint16_t *b2)
{
    if (theGlobal.useSSE)
        return addLimitedBlock16Sse(out0, out1, out2, b0, b1, b2, 8192);
    uint16_t *o[3] = {out0, out1, out2};
    const uint16_t *b[3] = {b0, b1, b2};
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        __m128i a[3];
        for (int c = 0; c < 3; ++c)
            a[c] = load(o[c] + i);
        const __m128i m = _mm_max_epi16(_mm_max_epi16(_mm_srli_epi16(a[0], 1), _mm_srli_epi16(a[1], 1)),
                                        _mm_srli_epi16(a[2], 1));
        for (int c = 0; c < 3; ++c) {
            const __m128i add = _mm_min_epi16(_mm_srli_epi16(load(b[c] + i), 1), m);
            store(o[c] + i, _mm_adds_epu16(a[c], _mm_slli_epi16(add, 1)));
        }
    }
}

// Limited add on the complements of both sides, complemented back.
void subtractLimitedBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0,
                            const uint16_t *b1, const uint16_t *b2)
{
    onComplements(addLimitedBlock16, out0, out1, out2, b0, b1, b2);
}

// Vector product moved toward the vector screen by the layer's Y'.
void softMixBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0, const uint16_t *b1,
                    const uint16_t *b2)
{
    if (theGlobal.useSSE)
        return softMixBlock16Sse(out0, out1, out2, b0, b1, b2, 8192);
    softMixRGB(out0, out1, out2, b0, b1, b2);
}

// Limited add moved toward limited subtract by the layer's Y'.
void addSubtractMixBlock16(uint16_t *out0, uint16_t *out1, uint16_t *out2, const uint16_t *b0,
                           const uint16_t *b1, const uint16_t *b2)
{
    mixKernelsRGB(addLimitedBlock16, subtractLimitedBlock16, out0, out1, out2, b0, b1, b2);
}

// ---- 8 bits ----------------------------------------------------------------

void lumaBlock8(uint8_t *dst, const uint8_t *c0, const uint8_t *c1, const uint8_t *c2)
{
    for (int i = 0; i < kSamplesPerBlock; i += 16) {
        const __m128i x0 = load(c0 + i), x1 = load(c1 + i), x2 = load(c2 + i);
        store(dst + i, _mm_packus_epi16(luma8(lo8(x0), lo8(x1), lo8(x2)), luma8(hi8(x0), hi8(x1), hi8(x2))));
    }
}

void invertBlocks8(uint8_t *p0, uint8_t *p1, uint8_t *p2)
{
    invertBlock8(p0);
    invertBlock8(p1);
    invertBlock8(p2);
}

void hueBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2)
{
    withLumas(hueOrSaturation<Colour8, uint8_t, true>, out0, out1, out2, b0, b1, b2);
}

void colorBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                 const uint8_t *b2)
{
    withLumas(rebuildWith<uint8_t, false>, out0, out1, out2, b0, b1, b2);
}

void luminosityBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                      const uint8_t *b2)
{
    withLumas(rebuildWith<uint8_t, true>, out0, out1, out2, b0, b1, b2);
}

// min(A + min(B, max A), 255): exact.
void addLimitedBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                      const uint8_t *b2)
{
    uint8_t *o[3] = {out0, out1, out2};
    const uint8_t *b[3] = {b0, b1, b2};
    for (int i = 0; i < kSamplesPerBlock; i += 16) {
        const __m128i a0 = load(out0 + i), a1 = load(out1 + i), a2 = load(out2 + i);
        const __m128i m = _mm_max_epu8(_mm_max_epu8(a0, a1), a2);
        const __m128i a[3] = {a0, a1, a2};
        for (int c = 0; c < 3; ++c)
            store(o[c] + i, _mm_adds_epu8(a[c], _mm_min_epu8(load(b[c] + i), m)));
    }
}

void subtractLimitedBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                           const uint8_t *b2)
{
    onComplements(addLimitedBlock8, out0, out1, out2, b0, b1, b2);
}

void softMixBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                   const uint8_t *b2)
{
    softMixRGB(out0, out1, out2, b0, b1, b2);
}

void addSubtractMixBlock8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                          const uint8_t *b2)
{
    mixKernelsRGB(addLimitedBlock8, subtractLimitedBlock8, out0, out1, out2, b0, b1, b2);
}

// ---- CMYK --------------------------------------------------------------------

void cmykMixWeightBlock16(uint16_t *w, const uint16_t *b0, const uint16_t *b1, const uint16_t *b2,
                          const uint16_t *b3)
{
    for (int i = 0; i < kSamplesPerBlock; i += 8) {
        const __m128i y = lumaV(complement(load(b0 + i)), complement(load(b1 + i)), complement(load(b2 + i)));
        const __m128i hk = _mm_srli_epi16(load(b3 + i), 1);
        store(w + i, _mm_subs_epu16(y, up14(_mm_mulhi_epi16(hk, hk))));
    }
}

void cmykMixWeightBlock8(uint8_t *w, const uint8_t *b0, const uint8_t *b1, const uint8_t *b2, const uint8_t *b3)
{
    const __m128i full = k16(255);
    for (int i = 0; i < kSamplesPerBlock; i += 16) {
        const __m128i x0 = load(b0 + i), x1 = load(b1 + i), x2 = load(b2 + i), k = load(b3 + i);
        __m128i r[2];
        for (int h = 0; h < 2; ++h) {
            const auto wd = [h](__m128i v) { return h ? hi8(v) : lo8(v); };
            const __m128i l = luma8(_mm_sub_epi16(full, wd(x0)), _mm_sub_epi16(full, wd(x1)), _mm_sub_epi16(full, wd(x2)));
            const __m128i hk = _mm_srli_epi16(wd(k), 1);
            r[h] = _mm_subs_epu16(l, _mm_srli_epi16(_mm_mullo_epi16(hk, hk), 6));
        }
        store(w + i, _mm_packus_epi16(r[0], r[1]));
    }
}

// Colour and luminosity of the brightness: the RGB kernels on complements.
void colorBlockCMYK16(uint16_t *out0, uint16_t *out1, uint16_t *out2, uint16_t *, const uint16_t *b0,
                      const uint16_t *b1, const uint16_t *b2, const uint16_t *)
{
    onComplements(colorBlock16, out0, out1, out2, b0, b1, b2);
}

void luminosityBlockCMYK16(uint16_t *out0, uint16_t *out1, uint16_t *out2, uint16_t *out3, const uint16_t *b0,
                           const uint16_t *b1, const uint16_t *b2, const uint16_t *b3)
{
    onComplements(luminosityBlock16, out0, out1, out2, b0, b1, b2);
    copyBlock(out3, b3);
}

// Vector screen moved toward the vector product by the CMYK weight, K
// included.
void softMixBlockCMYK16(uint16_t *out0, uint16_t *out1, uint16_t *out2, uint16_t *out3, const uint16_t *b0,
                        const uint16_t *b1, const uint16_t *b2, const uint16_t *b3)
{
    softMixCMYK(out0, out1, out2, out3, b0, b1, b2, b3);
}

// Limited add on brightness (the RGB subtract on inks) moved toward limited
// subtract on brightness by the CMYK weight; K stays.
void addSubtractMixBlockCMYK16(uint16_t *out0, uint16_t *out1, uint16_t *out2, uint16_t *, const uint16_t *b0,
                               const uint16_t *b1, const uint16_t *b2, const uint16_t *b3)
{
    mixKernelsCMYK(subtractLimitedBlock16, addLimitedBlock16, out0, out1, out2, b0, b1, b2, b3);
}

void saturationBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, const uint8_t *b0, const uint8_t *b1,
                          const uint8_t *b2)
{
    withLumas(hueOrSaturation<Colour8, uint8_t, false>, out0, out1, out2, b0, b1, b2);
}

void colorBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, uint8_t *, const uint8_t *b0, const uint8_t *b1,
                     const uint8_t *b2, const uint8_t *)
{
    onComplements(colorBlock8, out0, out1, out2, b0, b1, b2);
}

void luminosityBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, uint8_t *out3, const uint8_t *b0,
                          const uint8_t *b1, const uint8_t *b2, const uint8_t *b3)
{
    onComplements(luminosityBlock8, out0, out1, out2, b0, b1, b2);
    copyBlock(out3, b3);
}

void softMixBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, uint8_t *out3, const uint8_t *b0,
                       const uint8_t *b1, const uint8_t *b2, const uint8_t *b3)
{
    softMixCMYK(out0, out1, out2, out3, b0, b1, b2, b3);
}

void addSubtractMixBlockCMYK8(uint8_t *out0, uint8_t *out1, uint8_t *out2, uint8_t *, const uint8_t *b0,
                              const uint8_t *b1, const uint8_t *b2, const uint8_t *b3)
{
    mixKernelsCMYK(subtractLimitedBlock8, addLimitedBlock8, out0, out1, out2, b0, b1, b2, b3);
}

} // namespace QZ
