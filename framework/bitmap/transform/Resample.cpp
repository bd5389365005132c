#include "framework/bitmap/transform/Resample.h"
#include "framework/bitmap/transform/Resample_p.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/CpuAvx.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/Progress.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace QZ {

namespace resamplerows {
namespace {
bool allowRows = true;
bool allowWide = true;

const bool kWideDetected = cpuAvx2Usable();
} // namespace
void allow(bool on) { allowRows = on; }
bool allowed() { return allowRows; }
bool allowWideForm(bool on)
{
    const bool was = allowWide;
    allowWide = on;
    return was;
}
bool wideForm() { return kWideDetected && allowWide; }
} // namespace resamplerows

namespace {

using Pt = FBitmap::Point;
constexpr int kIndexedType = 11;

// The rows of one pass: per channel a row of samples and an alpha row.
struct Rows {
    int channels = 0;
    int length = 0;
    AlignedBuf store;
    uint16_t *row[5] = {};

    void alloc(int ch, int n)
    {
        channels = ch;
        length = n;
        store.allocShorts((ch + 1) * n);
        uint16_t *p = store.shorts();
        for (int c = 0; c <= ch; ++c)
            row[c] = p + static_cast<size_t>(c) * n;
    }
    uint16_t *alpha() const { return row[channels]; }
};

// Box filter over samples first..last with the end weights of the table
// (first with wFirst, last with wLast, the rest 256); at(j, c) reads channel
// c (c == channels: alpha) of sample j.
template <typename At>
void boxSample(int channels, bool masked, int first, int wFirst, int last, int wLast, At at, uint16_t *out)
{
    if (last == first) {
        const bool clear = masked && at(first, channels) == 0;
        for (int c = 0; c < channels; ++c)
            out[c] = clear ? 0 : at(first, c);
        if (masked)
            out[channels] = at(first, channels);
        return;
    }
    const int wl = 256 - wLast;
    int64_t den = wFirst + static_cast<int64_t>(256) * (last - first - 1) + wl;
    int64_t sum[5] = {};
    int64_t weighted[4] = {};
    int64_t weights = 0;
    for (int j = first; j <= last; ++j) {
        const int w = j == first ? wFirst : j == last ? wl : 256;
        for (int c = 0; c < channels; ++c)
            sum[c] += static_cast<int64_t>(w) * at(j, c);
        if (masked) {
            const unsigned m = at(j, channels);
            sum[channels] += static_cast<int64_t>(w) * m;
            const int64_t a = (j == first || j == last) ? static_cast<int64_t>(m) * w / 65536 : m / 256;
            weights += a;
            for (int c = 0; c < channels; ++c)
                weighted[c] += a * at(j, c);
        }
    }
    if (masked) {
        out[channels] = static_cast<uint16_t>(sum[channels] / den);
        for (int c = 0; c < channels; ++c)
            out[c] = weights ? static_cast<uint16_t>(weighted[c] / weights) : 0;
    } else {
        for (int c = 0; c < channels; ++c)
            out[c] = static_cast<uint16_t>(sum[c] / den);
    }
}

// Linear rule between s0 (weight w / 256) and s1.
inline int lerp256(int s0, int s1, int w) { return s1 + (s0 - s1) * w / 256; }

template <typename At>
void linearSample(int channels, bool masked, int k, int w, At at, uint16_t *out)
{
    if (!masked) {
        for (int c = 0; c < channels; ++c)
            out[c] = static_cast<uint16_t>(lerp256(at(k, c), at(k + 1, c), w));
        return;
    }
    const int m0 = at(k, channels), m1 = at(k + 1, channels);
    if (m0 == m1) {
        out[channels] = static_cast<uint16_t>(m0);
        for (int c = 0; c < channels; ++c)
            out[c] = m0 ? static_cast<uint16_t>(lerp256(at(k, c), at(k + 1, c), w)) : 0;
        return;
    }
    out[channels] = static_cast<uint16_t>(m1 + w * (m0 - m1) / 256);
    const int64_t a1 = static_cast<int64_t>(m1) * (256 - w) / 65536;
    const int64_t a0 = static_cast<int64_t>(m0) * w / 65536;
    for (int c = 0; c < channels; ++c)
        out[c] = a0 + a1 ? static_cast<uint16_t>((a1 * at(k + 1, c) + a0 * at(k, c)) / (a0 + a1)) : 0;
}

template <typename At>
void smoothSample(int channels, bool masked, int k, int w, At at, uint16_t *out)
{
    const float t = static_cast<float>(256 - w) / 256.0f;
    float S[4];
    for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int c = 0; c < channels; ++c)
            s += at(k - 1 + j, c);
        S[j] = s;
    }
    if (masked) {
        const int mm = at(k - 1, channels), m0 = at(k, channels), m1 = at(k + 1, channels),
                  m2 = at(k + 2, channels);
        if (m0 == 0 && m1 == 0) {
            for (int c = 0; c <= channels; ++c)
                out[c] = 0;
            return;
        }
        const float a = std::min(65535.0f, std::max(0.0f, monotoneCubic(mm, m0, m1, m2, t)));
        out[channels] = static_cast<uint16_t>(a);
        if (m0 == 0 || m1 == 0) {
            const int from = m0 == 0 ? k + 1 : k;
            for (int c = 0; c < channels; ++c)
                out[c] = at(from, c);
            return;
        }
        if (mm == 0)
            S[0] = S[1];
        if (m2 == 0)
            S[3] = S[2];
    }
    if (S[2] == S[1]) {
        for (int c = 0; c < channels; ++c)
            out[c] = at(k, c);
        return;
    }
    float u = (monotoneCubic(S[0], S[1], S[2], S[3], t) - S[1]) / (S[2] - S[1]);
    u = std::min(1.0f, std::max(0.0f, u));
    for (int c = 0; c < channels; ++c) {
        const float s0 = at(k, c), s1 = at(k + 1, c);
        out[c] = static_cast<uint16_t>(s0 + u * (s1 - s0));
    }
}

// Exact division of every n in 0..d * 65535 by d (1 <= d <= kMax) through a
// multiply and a shift: with l = ceil(log2 d) every such n lies below
// 2^(16 + l), and m = floor(2^(16 + 2l) / d) + 1 satisfies
// 2^p <= m d <= 2^p + 2^l (p = 16 + 2l), so (n m) >> p is n / d, and n m
// stays below 2^64. The box filters' sums are such n: a weighted sum of
// samples whose weights add up to the divisor.
struct Divider {
    static constexpr uint32_t kMax = 32768;
    uint64_t m;
    int shift;

    void set(uint32_t d)
    {
        int l = 0;
        while ((1u << l) < d)
            ++l;
        shift = 16 + 2 * l;
        m = (static_cast<uint64_t>(1) << shift) / d + 1;
    }
    uint32_t operator()(uint32_t n) const { return static_cast<uint32_t>((static_cast<uint64_t>(n) * m) >> shift); }
};

// The rows of 8-bit tiled planes straight from their tiles as their 8-bit
// samples (readSpan gives each as v * 257): a band's tiles are looked up
// once for its 64 rows, as readSpan looks them up (the stroke documents
// rendered, packed tiles unpacked, a uniform superblock or tile giving its
// value).
struct PlaneRows8 {
    // Rows fetched ahead in each tile: two came out best here (of 1 to 8).
    static constexpr int kAhead = 2;
    int channels = 0;
    int w = 0;
    int columns = 0;
    FBitmap *source = nullptr;
    FBitmapNBit8 *planes[4] = {};
    int band = -1;
    bool exact = true; // every uniform value of the band has an 8-bit form
    AlignedBuf fromStore, stepStore, valueStore;
    const uint8_t **from = nullptr; // channel c's samples of tile column t at c * columns + t
    int *step = nullptr;            // 64 along a block, 0 on a run of one value
    uint8_t *values = nullptr;      // those runs

    // Channel c's plane when the source reads it through readSpan as an
    // 8-bit tiled plane of its own size at its origin, else none.
    static FBitmapNBit8 *plane(FBitmap &source, int c)
    {
        FBitmap *p = source.isMLT() ? source.childAt(c) : c == 0 ? &source : nullptr;
        if (!p || (source.isMLT() && !p->visible) || p->offset.x != 0 || p->offset.y != 0 ||
            p->width != source.width || p->height != source.height)
            return nullptr;
        return dynamic_cast<FBitmapNBit8 *>(p);
    }
    static bool fits(FBitmap &source, int channels)
    {
        if (source.isMLT() ? source.childCount() != channels : channels != 1)
            return false;
        for (int c = 0; c < channels; ++c)
            if (!plane(source, c))
                return false;
        return true;
    }

    void start(FBitmap &src, int ch)
    {
        source = &src;
        channels = ch;
        w = src.width;
        columns = (w + 63) / 64;
        for (int c = 0; c < ch; ++c)
            planes[c] = plane(src, c);
        const int n = columns * ch;
        fromStore.alloc(n, sizeof(const uint8_t *));
        stepStore.allocInts(n);
        valueStore.allocBytes(n * 64);
        from = static_cast<const uint8_t **>(static_cast<void *>(fromStore.bytes()));
        step = static_cast<int *>(static_cast<void *>(stepStore.bytes()));
        values = valueStore.bytes();
    }

    void open(int b)
    {
        band = b;
        exact = true;
        const int y0 = b * 64;
        source->renderStrokeDoc();
        for (int c = 0; c < channels; ++c) {
            FBitmapNBit8 *p = planes[c];
            if (p != source)
                p->renderStrokeDoc();
            for (int t = 0; t < columns; ++t) {
                const int at = c * columns + t, x = t * 64;
                FBitmapNBit8::SuperBlk &sb = p->superBlock(x / 256, y0 / 256);
                unsigned value;
                if (sb.isUniform()) {
                    value = sb.fillValue();
                } else {
                    const int k = (x % 256) / 64 + 4 * ((y0 % 256) / 64);
                    sb.unpackTile(k);
                    const PixBlk8<64, 64> &tile = sb.tiles[k];
                    if (const uint8_t *d = tile.data()) {
                        from[at] = d;
                        step[at] = 64;
                        for (int r = 0; r < kAhead; ++r)
                            __builtin_prefetch(d + r * 64);
                        continue;
                    }
                    value = tile.value;
                }
                exact = exact && value == (value >> 8) * 257;
                std::memset(values + at * 64, static_cast<int>(value >> 8), 64);
                from[at] = values + at * 64;
                step[at] = 0;
            }
        }
    }

    // Row y (0 .. h - 1) of each channel into out[c][0 .. w); false (out
    // undefined) when a uniform value of its band has no 8-bit form.
    bool read(int y, uint8_t *const *out)
    {
        if (y / 64 != band)
            open(y / 64);
        if (!exact)
            return false;
        const int r = y % 64;
        const int full = w / 64;
        for (int c = 0; c < channels; ++c) {
            const uint8_t *const *f = from + c * columns;
            const int *st = step + c * columns;
            uint8_t *o = out[c];
            for (int t = 0; t < full; ++t, o += 64) {
                const uint8_t *p = f[t] + r * st[t];
                // Rows are read down many tiles at once, more streams than
                // the processor follows: ask for this tile's next rows.
                __builtin_prefetch(p + kAhead * st[t]);
                const __m128i *q = reinterpret_cast<const __m128i *>(p);
                __m128i *d = reinterpret_cast<__m128i *>(o);
                const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1), e = _mm_loadu_si128(q + 2),
                              g = _mm_loadu_si128(q + 3);
                _mm_storeu_si128(d, a);
                _mm_storeu_si128(d + 1, b);
                _mm_storeu_si128(d + 2, e);
                _mm_storeu_si128(d + 3, g);
            }
            if (full < columns)
                std::memcpy(o, f[full] + r * st[full], static_cast<size_t>(w - full * 64));
        }
        return true;
    }
};

// Two columns' eight samples from their first (t[0].index, t[1].index),
// widened and weighed in pairs: the four partial sums of each column in its
// half of the register.
__attribute__((target("avx2"), always_inline)) inline __m256i weighPair(const uint8_t *s, const ResampleEntry *t,
                                                                         const int16_t *w)
{
    const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[0].index)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[1].index)));
    return _mm256_madd_epi16(_mm256_cvtepu8_epi16(x), _mm256_load_si256(reinterpret_cast<const __m256i *>(w)));
}

struct Job {
    FBitmap *src;
    FBitmap *dst;
    int w, h, nw, nh;
    int channels;
    bool masked; // alpha weights the colours and is resampled with them
    bool smooth;
    Progress *progress;
    AlignedBuf tableX, tableY;
    AlignedBuf dividersX; // per output column: the box's divisor (fast road)
    const Divider *divX = nullptr;
    AlignedBuf weightStore; // per output column: tapsX weights from its first sample
    const uint16_t *weightsX = nullptr;
    int tapsX = 0;
    AlignedBuf weight8Store; // the same weights, eight a column (0 past tapsX), and
    const int16_t *weights8X = nullptr; // per column 32768 times their sum
    const int32_t *biasX = nullptr;
    const uint32_t *multipliersX = nullptr; // each column's divisor multiplier, when
    int shiftX = -1;                        // every divisor has this one shift
    Rows in;  // one source row, x = -1 .. w + 1
    bool rows8 = false; // the rows come as 8-bit samples through `tiles8` into `in8`
    PlaneRows8 tiles8;
    AlignedBuf in8Store; // per channel one source row of 8-bit samples, laid out as `in`
    uint8_t *in8[4] = {};
    const ResampleEntry *tx() const { return reinterpret_cast<const ResampleEntry *>(tableX.bytes()); }
    const ResampleEntry *ty() const { return reinterpret_cast<const ResampleEntry *>(tableY.bytes()); }

    // Source row y (clamped) into `in`, the outer samples copies of the
    // edge ones.
    void readRow(int y)
    {
        y = std::min(std::max(y, 0), h - 1);
        uint16_t *bufs[4];
        for (int c = 0; c < channels; ++c)
            bufs[c] = in.row[c] + 1;
        src->readSpan(Pt(0, y), w, bufs);
        if (masked)
            src->readAlphaSpan(Pt(0, y), w, in.alpha() + 1);
        const int last = masked ? channels : channels - 1;
        for (int c = 0; c <= last; ++c) {
            uint16_t *r = in.row[c];
            r[0] = r[1];
            r[w + 1] = r[w];
            r[w + 2] = r[w];
        }
    }

    static constexpr int kTapsMax = 8; // `in` keeps this many samples of padding

    template <int T>
    void windowBox(Rows &out) const
    {
        const ResampleEntry *t = tx();
        for (int c = 0; c < channels; ++c) {
            const uint16_t *s = in.row[c] + 1;
            uint16_t *d = out.row[c];
            const uint16_t *wt = weightsX;
            for (int i = 0; i < nw; ++i, wt += T) {
                const uint16_t *p = s + t[i].index;
                uint32_t sum = 0;
                for (int j = 0; j < T; ++j)
                    sum += static_cast<uint32_t>(wt[j]) * p[j];
                d[i] = static_cast<uint16_t>(divX[i](sum));
            }
        }
    }

    // windowBox for up to eight taps, four columns a step: each column's
    // eight samples from its first (the row's padding past the last is
    // weighed 0) as s - 32768 against its weights in pairs (pmaddwd), the
    // four partial sums of each column added across, and 32768 times the
    // weights' sum added back: the same sums as windowBox, exactly. The
    // columns left over take windowBox's rule.
    void windowBox8(Rows &out) const
    {
        const ResampleEntry *t = tx();
        const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
        const __m128i count = _mm_cvtsi32_si128(shiftX < 0 ? 0 : shiftX);
        const __m128i bias32 = _mm_set1_epi32(32768), bias16 = flip;
        for (int c = 0; c < channels; ++c) {
            const uint16_t *s = in.row[c] + 1;
            uint16_t *d = out.row[c];
            int i = 0;
            alignas(16) uint32_t sums[4];
            for (; i + 4 <= nw; i += 4) {
                __m128i acc[4];
                for (int q = 0; q < 4; ++q) {
                    const __m128i v = _mm_xor_si128(
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + t[i + q].index)), flip);
                    const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i *>(weights8X + 8 * (i + q)));
                    acc[q] = _mm_madd_epi16(v, w);
                }
                const __m128i a01 = _mm_add_epi32(_mm_unpacklo_epi32(acc[0], acc[1]), _mm_unpackhi_epi32(acc[0], acc[1]));
                const __m128i a23 = _mm_add_epi32(_mm_unpacklo_epi32(acc[2], acc[3]), _mm_unpackhi_epi32(acc[2], acc[3]));
                __m128i sum = _mm_add_epi32(_mm_unpacklo_epi64(a01, a23), _mm_unpackhi_epi64(a01, a23));
                sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i *>(biasX + i)));
                if (multipliersX) {
                    // Divider's rule on the four columns at once: their own
                    // multipliers, the shift they share.
                    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(multipliersX + i));
                    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(sum, m), count);
                    const __m128i odd =
                        _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), _mm_srli_epi64(m, 32)), count);
                    const __m128i q = _mm_sub_epi32(_mm_or_si128(even, _mm_slli_epi64(odd, 32)), bias32);
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i), _mm_xor_si128(_mm_packs_epi32(q, q), bias16));
                    continue;
                }
                _mm_store_si128(reinterpret_cast<__m128i *>(sums), sum);
                for (int q = 0; q < 4; ++q)
                    d[i + q] = static_cast<uint16_t>(divX[i + q](sums[q]));
            }
            const uint16_t *wt = weightsX + static_cast<size_t>(i) * tapsX;
            for (; i < nw; ++i, wt += tapsX) {
                const uint16_t *p = s + t[i].index;
                uint32_t sum = 0;
                for (int j = 0; j < tapsX; ++j)
                    sum += static_cast<uint32_t>(wt[j]) * p[j];
                d[i] = static_cast<uint16_t>(divX[i](sum));
            }
        }
    }

    // windowBox8 on rows of 8-bit samples v standing for v * 257: each
    // column's eight samples widened and weighed in pairs (pmaddwd, no
    // offset: they stay below 256), the four partial sums added across and
    // the sum times 257: the same sums, and then the same division.
    void windowBox8From8(Rows &out) const
    {
        const ResampleEntry *const t = tx();
        const __m128i *const wv = reinterpret_cast<const __m128i *>(weights8X);
        const uint32_t *const mult = multipliersX;
        const __m128i zero = _mm_setzero_si128();
        const __m128i count = _mm_cvtsi32_si128(shiftX);
        const int n = nw;
        for (int c = 0; c < channels; ++c) {
            const uint8_t *const s = in8[c] + 1;
            uint16_t *const d = out.row[c];
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                const __m128i a0 = _mm_madd_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[i].index)), zero),
                    wv[i]);
                const __m128i a1 = _mm_madd_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[i + 1].index)), zero),
                    wv[i + 1]);
                const __m128i a01 = _mm_add_epi32(_mm_unpacklo_epi32(a0, a1), _mm_unpackhi_epi32(a0, a1));
                const __m128i a2 = _mm_madd_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[i + 2].index)), zero),
                    wv[i + 2]);
                const __m128i a3 = _mm_madd_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + t[i + 3].index)), zero),
                    wv[i + 3]);
                const __m128i a23 = _mm_add_epi32(_mm_unpacklo_epi32(a2, a3), _mm_unpackhi_epi32(a2, a3));
                __m128i sum = _mm_add_epi32(_mm_unpacklo_epi64(a01, a23), _mm_unpackhi_epi64(a01, a23));
                sum = _mm_add_epi32(sum, _mm_slli_epi32(sum, 8));
                const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mult + i));
                const __m128i even = _mm_srl_epi64(_mm_mul_epu32(sum, m), count);
                const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), _mm_srli_epi64(m, 32)), count);
                const __m128i q = _mm_sub_epi32(_mm_or_si128(even, _mm_slli_epi64(odd, 32)), _mm_set1_epi32(32768));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i),
                                 _mm_xor_si128(_mm_packs_epi32(q, q), _mm_set1_epi16(static_cast<int16_t>(0x8000))));
            }
            boxTail8From8(s, d, i);
        }
    }

    // The columns from i on that the vector steps leave, one at a time by
    // the plain rule on the 8-bit row (each sample weighed as v * 257).
    void boxTail8From8(const uint8_t *s, uint16_t *d, int i) const
    {
        const ResampleEntry *const t = tx();
        const uint16_t *wt = weightsX + static_cast<size_t>(i) * tapsX;
        for (; i < nw; ++i, wt += tapsX) {
            const uint8_t *p = s + t[i].index;
            uint32_t sum = 0;
            for (int j = 0; j < tapsX; ++j)
                sum += static_cast<uint32_t>(wt[j]) * (p[j] * 257u);
            d[i] = static_cast<uint16_t>(divX[i](sum));
        }
    }

    // windowBox8From8 eight columns a step with AVX2: columns i and i + 1
    // share a register (its two halves), the sums come out as the even
    // columns in the low half and the odd ones in the high half, divided so
    // with their multipliers put in that order, and interleaved back on the
    // store. The columns left over take windowBox8From8's rules.
    __attribute__((target("avx2"))) void windowBox8From8Wide(Rows &out) const
    {
        const ResampleEntry *const t = tx();
        const int16_t *const w8 = weights8X;
        const uint32_t *const mult = multipliersX;
        const __m128i count = _mm_cvtsi32_si128(shiftX);
        const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        const int n = nw;
        for (int c = 0; c < channels; ++c) {
            const uint8_t *const s = in8[c] + 1;
            uint16_t *const d = out.row[c];
            int i = 0;
            for (; i + 8 <= n; i += 8) {
                const __m256i a01 = weighPair(s, t + i, w8 + 8 * i), a23 = weighPair(s, t + i + 2, w8 + 8 * (i + 2));
                const __m256i u0 = _mm256_add_epi32(_mm256_unpacklo_epi32(a01, a23), _mm256_unpackhi_epi32(a01, a23));
                const __m256i a45 = weighPair(s, t + i + 4, w8 + 8 * (i + 4)),
                              a67 = weighPair(s, t + i + 6, w8 + 8 * (i + 6));
                const __m256i u1 = _mm256_add_epi32(_mm256_unpacklo_epi32(a45, a67), _mm256_unpackhi_epi32(a45, a67));
                __m256i sum = _mm256_add_epi32(_mm256_unpacklo_epi64(u0, u1), _mm256_unpackhi_epi64(u0, u1));
                sum = _mm256_add_epi32(sum, _mm256_slli_epi32(sum, 8));
                const __m256i m = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mult + i)), order);
                const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(sum, m), count);
                const __m256i odd = _mm256_srl_epi64(
                    _mm256_mul_epu32(_mm256_srli_epi64(sum, 32), _mm256_srli_epi64(m, 32)), count);
                const __m256i q = _mm256_sub_epi32(_mm256_or_si256(even, _mm256_slli_epi64(odd, 32)),
                                                   _mm256_set1_epi32(32768));
                const __m256i packed = _mm256_packs_epi32(q, q);
                const __m128i mixed =
                    _mm_unpacklo_epi16(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i),
                                 _mm_xor_si128(mixed, _mm_set1_epi16(static_cast<int16_t>(0x8000))));
            }
            boxTail8From8(s, d, i);
        }
    }

    // Source row r (clamped) resampled across into out: through the tiles
    // as 8-bit samples where the job takes that road and the row's band
    // allows it, else through readSpan.
    void sourceRow(int r, Rows &out)
    {
        if (rows8) {
            const int y = std::min(std::max(r, 0), h - 1);
            uint8_t *at[4] = {};
            for (int c = 0; c < channels; ++c)
                at[c] = in8[c] + 1;
            if (tiles8.read(y, at)) {
                for (int c = 0; c < channels; ++c) {
                    uint8_t *p = in8[c];
                    p[0] = p[1];
                    p[w + 1] = p[w];
                    p[w + 2] = p[w];
                }
                if (resamplerows::wideForm())
                    windowBox8From8Wide(out);
                else
                    windowBox8From8(out);
                return;
            }
        }
        readRow(r);
        horizontal(out);
    }

    // `in` resampled across into out (nw samples a row).
    void horizontal(Rows &out) const
    {
        const int total = masked ? channels + 1 : channels;
        if (nw == w) {
            for (int c = 0; c < total; ++c)
                std::copy(in.row[c] + 1, in.row[c] + 1 + w, out.row[c]);
            return;
        }
        const ResampleEntry *t = tx();
        if (nw < w && !masked && weightsX) {
            // The box below as a fixed window of weights (0 past its last
            // sample: the row's padding), the same sums in 32 bits.
            if (weights8X)
                return windowBox8(out);
            switch (tapsX) {
            case 1: return windowBox<1>(out);
            case 2: return windowBox<2>(out);
            case 3: return windowBox<3>(out);
            case 4: return windowBox<4>(out);
            case 5: return windowBox<5>(out);
            case 6: return windowBox<6>(out);
            case 7: return windowBox<7>(out);
            default: return windowBox<8>(out);
            }
        }
        if (nw < w && !masked && divX) {
            // The box below in 32 bits, each column's divisor a multiply.
            for (int c = 0; c < channels; ++c) {
                const uint16_t *s = in.row[c] + 1;
                uint16_t *d = out.row[c];
                for (int i = 0; i < nw; ++i) {
                    const int k = t[i].index, k2 = t[i + 1].index;
                    if (k2 == k) {
                        d[i] = s[k];
                        continue;
                    }
                    uint32_t mid = 0;
                    for (int j = k + 1; j < k2; ++j)
                        mid += s[j];
                    const uint32_t sum = static_cast<uint32_t>(t[i].weight) * s[k] +
                                         static_cast<uint32_t>(256 - t[i + 1].weight) * s[k2] + mid * 256;
                    d[i] = static_cast<uint16_t>(divX[i](sum));
                }
            }
            return;
        }
        if (nw < w && !masked) {
            // The plain box, one channel at a time (the rule of boxSample).
            for (int c = 0; c < channels; ++c) {
                const uint16_t *s = in.row[c] + 1;
                uint16_t *d = out.row[c];
                for (int i = 0; i < nw; ++i) {
                    const int k = t[i].index, k2 = t[i + 1].index;
                    if (k2 == k) {
                        d[i] = s[k];
                        continue;
                    }
                    const int wl = 256 - t[i + 1].weight;
                    int64_t sum = static_cast<int64_t>(t[i].weight) * s[k] + static_cast<int64_t>(wl) * s[k2];
                    int64_t mid = 0;
                    for (int j = k + 1; j < k2; ++j)
                        mid += s[j];
                    sum += mid * 256;
                    d[i] = static_cast<uint16_t>(sum / (t[i].weight + static_cast<int64_t>(256) * (k2 - k - 1) + wl));
                }
            }
            return;
        }
        auto at = [this](int j, int c) -> int { return in.row[c][j + 1]; };
        uint16_t px[5];
        for (int i = 0; i < nw; ++i) {
            if (nw < w)
                boxSample(channels, masked, t[i].index, t[i].weight, t[i + 1].index, t[i + 1].weight, at, px);
            else if (smooth)
                smoothSample(channels, masked, t[i].index, t[i].weight, at, px);
            else
                linearSample(channels, masked, t[i].index, t[i].weight, at, px);
            for (int c = 0; c < total; ++c)
                out.row[c][i] = px[c];
        }
    }

    void writeRow(int y, const Rows &out)
    {
        const uint16_t *bufs[4];
        for (int c = 0; c < channels; ++c)
            bufs[c] = out.row[c];
        dst->writeSpan(Pt(0, y), nw, bufs, false);
        if (masked)
            dst->writeAlphaSpan(Pt(0, y), nw, out.alpha(), false);
        if (progress)
            progress->advance(1);
    }
};

// A ring of horizontally processed rows, each tagged with its source row.
struct RowRing {
    int size = 0;
    std::unique_ptr<Rows[]> rows; // owned from the start: a failed allocation below frees it
    int *tags = nullptr;
    AlignedBuf tagStore;

    RowRing(int n, int channels, int length) : size(n), rows(new Rows[n])
    {
        tagStore.allocInts(n);
        tags = static_cast<int *>(static_cast<void *>(tagStore.bytes()));
        for (int i = 0; i < n; ++i) {
            tags[i] = INT32_MIN;
            rows[i].alloc(channels, length);
        }
    }
    RowRing(const RowRing &) = delete;
    RowRing &operator=(const RowRing &) = delete;

    // The processed row of source row r (r may lie outside: the edge row
    // stands for it).
    const Rows &get(Job &job, int r)
    {
        const int slot = ((r % size) + size) % size;
        if (tags[slot] != r) {
            job.sourceRow(r, rows[slot]);
            tags[slot] = r;
        }
        return rows[slot];
    }
};

void nearestPath(Job &job)
{
    Rows out;
    out.alloc(job.channels, job.nw);
    AlignedBuf cols;
    cols.allocInts(job.nw);
    int32_t *col = static_cast<int32_t *>(static_cast<void *>(cols.bytes()));
    for (int i = 0; i < job.nw; ++i)
        col[i] = static_cast<int32_t>(static_cast<int64_t>(i) * job.w / job.nw);
    const int total = job.masked ? job.channels + 1 : job.channels;
    for (int j = 0; j < job.nh; ++j) {
        job.readRow(static_cast<int>(static_cast<int64_t>(j) * job.h / job.nh));
        for (int c = 0; c < total; ++c) {
            const uint16_t *s = job.in.row[c] + 1;
            uint16_t *d = out.row[c];
            for (int i = 0; i < job.nw; ++i)
                d[i] = s[col[i]];
        }
        job.writeRow(j, out);
    }
    job.dst->optimizeTree();
}

void enlargeVertical(Job &job)
{
    RowRing ring(4, job.channels, job.nw);
    Rows out;
    out.alloc(job.channels, job.nw);
    const ResampleEntry *t = job.ty();
    const int total = job.masked ? job.channels + 1 : job.channels;
    uint16_t px[5];
    const Rows *win[4];
    for (int j = 0; j < job.nh; ++j) {
        const int k = t[j].index, w = t[j].weight;
        if (job.nh == job.h) {
            const Rows &r = ring.get(job, k);
            job.writeRow(j, r);
            continue;
        }
        for (int q = 0; q < 4; ++q)
            win[q] = (q == 1 || q == 2 || job.smooth) ? &ring.get(job, k - 1 + q) : nullptr;
        for (int i = 0; i < job.nw; ++i) {
            auto col = [&win, k, i](int r, int c) -> int { return win[r - k + 1]->row[c][i]; };
            if (job.smooth)
                smoothSample(job.channels, job.masked, k, w, col, px);
            else
                linearSample(job.channels, job.masked, k, w, col, px);
            for (int c = 0; c < total; ++c)
                out.row[c][i] = px[c];
        }
        job.writeRow(j, out);
    }
}

void shrinkVertical(Job &job)
{
    RowRing ring(job.h / job.nh + 3, job.channels, job.nw);
    Rows out;
    out.alloc(job.channels, job.nw);
    const ResampleEntry *t = job.ty();
    const int total = job.masked ? job.channels + 1 : job.channels;
    AlignedBuf ptrs;
    ptrs.alloc(ring.size, sizeof(const Rows *));
    const Rows **band = static_cast<const Rows **>(static_cast<void *>(ptrs.bytes()));
    // The vector box's rows of one channel and their weights, as a word and
    // eight times over.
    AlignedBuf bandStore, weightStore;
    bandStore.alloc(ring.size, sizeof(const uint16_t *) + sizeof(uint32_t));
    weightStore.alloc(ring.size, sizeof(__m128i));
    const uint16_t **rowsOf = static_cast<const uint16_t **>(static_cast<void *>(bandStore.bytes()));
    uint32_t *rowWeights = static_cast<uint32_t *>(static_cast<void *>(rowsOf + ring.size));
    __m128i *rowWeights8 = static_cast<__m128i *>(static_cast<void *>(weightStore.bytes()));
    AlignedBuf sumStore;
    sumStore.alloc(job.nw, sizeof(int64_t));
    int64_t *sums = static_cast<int64_t *>(static_cast<void *>(sumStore.bytes()));
    uint16_t px[5];
    for (int j = 0; j < job.nh; ++j) {
        const int first = t[j].index, last = t[j + 1].index;
        for (int r = first; r <= last; ++r)
            band[r - first] = &ring.get(job, r);
        if (!job.masked && last != first) {
            // The plain box down the band, row by row into the sums.
            const int wf = t[j].weight, wl = 256 - t[j + 1].weight;
            const int64_t den = wf + static_cast<int64_t>(256) * (last - first - 1) + wl;
            if (theGlobal.useSSE && den <= Divider::kMax) {
                // The same box in 32 bits, the divisor a multiply, eight
                // columns a step with SSE2: each 16-bit sample times its
                // row's weight (at most 256) as the low and high halves of
                // the 32-bit product, the band's rows summed in registers,
                // and the multiply of the division on two columns at a time
                // (32 x 32 bits: m stays below 2^32).
                Divider div;
                div.set(static_cast<uint32_t>(den));
                const __m128i mv = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(div.m)));
                const __m128i count = _mm_cvtsi32_si128(div.shift);
                auto divide4 = [&](__m128i n) {
                    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, mv), count);
                    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), mv), count);
                    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
                };
                const int n = last - first + 1;
                for (int r = 0; r < n; ++r) {
                    rowWeights[r] = static_cast<uint32_t>(r == 0 ? wf : r == n - 1 ? wl : 256);
                    rowWeights8[r] = _mm_set1_epi16(static_cast<int16_t>(rowWeights[r]));
                }
                for (int c = 0; c < job.channels; ++c) {
                    for (int r = 0; r < n; ++r)
                        rowsOf[r] = band[r]->row[c];
                    uint16_t *o = out.row[c];
                    const int nw = job.nw;
                    int i = 0;
                    for (; i + 8 <= nw; i += 8) {
                        __m128i lo = _mm_setzero_si128(), hi = lo;
                        for (int r = 0; r < n; ++r) {
                            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rowsOf[r] + i));
                            const __m128i wv = _mm_load_si128(rowWeights8 + r);
                            const __m128i pl = _mm_mullo_epi16(v, wv), ph = _mm_mulhi_epu16(v, wv);
                            lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(pl, ph));
                            hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(pl, ph));
                        }
                        // Quotients of at most 65535 to 16 bits: signed pack around 32768.
                        const __m128i bias32 = _mm_set1_epi32(32768);
                        const __m128i q = _mm_packs_epi32(_mm_sub_epi32(divide4(lo), bias32),
                                                          _mm_sub_epi32(divide4(hi), bias32));
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i),
                                         _mm_xor_si128(q, _mm_set1_epi16(static_cast<int16_t>(0x8000))));
                    }
                    for (; i < nw; ++i) {
                        uint32_t sum = 0;
                        for (int r = 0; r < n; ++r)
                            sum += rowWeights[r] * rowsOf[r][i];
                        o[i] = static_cast<uint16_t>(div(sum));
                    }
                }
                job.writeRow(j, out);
                continue;
            }
            for (int c = 0; c < job.channels; ++c) {
                int64_t *acc = sums;
                for (int i = 0; i < job.nw; ++i)
                    acc[i] = 0;
                for (int r = first; r <= last; ++r) {
                    const int w = r == first ? wf : r == last ? wl : 256;
                    const uint16_t *s = band[r - first]->row[c];
                    for (int i = 0; i < job.nw; ++i)
                        acc[i] += static_cast<int64_t>(w) * s[i];
                }
                for (int i = 0; i < job.nw; ++i)
                    out.row[c][i] = static_cast<uint16_t>(acc[i] / den);
            }
            job.writeRow(j, out);
            continue;
        }
        for (int i = 0; i < job.nw; ++i) {
            auto at = [band, first, i](int r, int c) -> int { return band[r - first]->row[c][i]; };
            boxSample(job.channels, job.masked, first, t[j].weight, last, t[j + 1].weight, at, px);
            for (int c = 0; c < total; ++c)
                out.row[c][i] = px[c];
        }
        job.writeRow(j, out);
    }
}

} // namespace

void resampleAxis(ResampleEntry *e, int n, int m, float scale)
{
    for (int i = 0; i < n; ++i) {
        if (n == m) {
            e[i] = {i, 256};
            continue;
        }
        double f;
        if (scale != 0)
            f = i / static_cast<double>(scale);
        else if (n > m)
            f = n > 1 ? static_cast<double>(i) * (m - 1) / (n - 1) : 0.0;
        else
            f = static_cast<double>(i) * m / n;
        int index = static_cast<int>(f);
        int weight = 256 - static_cast<int>((f - index) * 256);
        if (index > m - 1) // a scale past the source keeps to its last sample
            index = m - 1, weight = 256;
        e[i] = {index, weight};
    }
    e[n] = {m - 1, 0};
}

float monotoneCubic(float pm, float p0, float p1, float p2, float t)
{
    const float lo = std::min(p0, p1), hi = std::max(p0, p1);
    float g = std::min(hi, std::max(lo, 2 * p0 - pm));
    float h = std::min(hi, std::max(lo, 2 * p1 - p2));
    if ((p1 >= p0 && g > h) || (p1 < p0 && g < h))
        g = h = (g + h) / 2;
    return p0 + t * (3 * (g - p0) + t * (3 * (p0 - 2 * g + h) + t * (p1 - p0 + 3 * g - 3 * h)));
}

FBitmap *resample(FBitmap &source, int width, int height, bool withMask, int quality, Progress *progress,
                  float xScale, float yScale)
{
    if (!source.hasPlanes())
        return nullptr;
    if (xScale != 0)
        width = static_cast<int>(std::ceil(static_cast<double>(xScale) * source.width));
    if (yScale != 0)
        height = static_cast<int>(std::ceil(static_cast<double>(yScale) * source.height));
    if (width < 1 || height < 1 || source.width < 1 || source.height < 1)
        return nullptr;
    if (width == source.width && height == source.height)
        return source.duplicate(true);

    OwnPtr<FBitmap> dst(source.createSameKind(width, height, source.createFlags, withMask));
    if (!dst.get())
        return nullptr;
    uint16_t alpha = 0;
    if (source.uniformAlpha(&alpha)) {
        if (alpha == 0)
            return dst.release();
        PlaneValues values;
        if (source.uniformValues(values)) {
            dst->fill(values, 0);
            if (dst->alphaMask) {
                PlaneValues a;
                a.add(alpha);
                dst->alphaMask->fill(a, 0);
            }
            return dst.release();
        }
    }

    Job job;
    job.src = &source;
    job.dst = dst.get();
    job.w = source.width;
    job.h = source.height;
    job.nw = width;
    job.nh = height;
    job.channels = std::min(4, source.channelCount());
    job.masked = false;
    if (withMask && source.alphaMask) {
        uint16_t a;
        if (source.alphaMask->isBounded() && source.uniformAlpha(&a)) {
            if (dst->alphaMask) {
                PlaneValues v;
                v.add(a);
                dst->alphaMask->fill(v, 0);
            }
        } else {
            job.masked = dst->alphaMask != nullptr;
        }
    }
    job.smooth = quality == 3;
    job.progress = progress;
    // x = -1 .. w + 1 and the fixed windows' padding, which they weigh 0.
    job.in.alloc(job.channels, job.w + 3 + Job::kTapsMax);
    std::fill(job.in.row[0], job.in.row[0] + static_cast<size_t>(job.channels + 1) * (job.w + 3 + Job::kTapsMax), 0);

    const bool nearest = quality == 1 || source.colors().kind == kIndexedType;
    if (!nearest) {
        job.tableX.alloc(width + 1, sizeof(ResampleEntry));
        job.tableY.alloc(height + 1, sizeof(ResampleEntry));
        resampleAxis(reinterpret_cast<ResampleEntry *>(job.tableX.bytes()), width, job.w, xScale);
        resampleAxis(reinterpret_cast<ResampleEntry *>(job.tableY.bytes()), height, job.h, yScale);
        if (theGlobal.useSSE && width < job.w && !job.masked) {
            // Each column's divisor, when every one is small enough for the
            // multiply; otherwise the plain box divides.
            const ResampleEntry *t = job.tx();
            job.dividersX.alloc(width, sizeof(Divider));
            Divider *div = static_cast<Divider *>(static_cast<void *>(job.dividersX.bytes()));
            bool fits = true;
            for (int i = 0; i < width && fits; ++i) {
                const int64_t den = t[i + 1].index == t[i].index
                                        ? 1
                                        : t[i].weight + static_cast<int64_t>(256) * (t[i + 1].index - t[i].index - 1) +
                                              (256 - t[i + 1].weight);
                fits = den >= 1 && den <= Divider::kMax;
                if (fits)
                    div[i].set(static_cast<uint32_t>(den));
            }
            if (fits) {
                job.divX = div;
                int taps = 1;
                for (int i = 0; i < width; ++i)
                    taps = std::max(taps, t[i + 1].index - t[i].index + 1);
                if (taps <= Job::kTapsMax) {
                    job.tapsX = taps;
                    job.weightStore.allocShorts(width * taps);
                    uint16_t *wt = job.weightStore.shorts();
                    std::fill(wt, wt + static_cast<size_t>(width) * taps, 0);
                    for (int i = 0; i < width; ++i, wt += taps) {
                        const int k = t[i].index, k2 = t[i + 1].index;
                        if (k2 == k) {
                            wt[0] = 1; // the sample itself, divisor 1
                            continue;
                        }
                        wt[0] = static_cast<uint16_t>(t[i].weight);
                        for (int j = 1; j < k2 - k; ++j)
                            wt[j] = 256;
                        wt[k2 - k] = static_cast<uint16_t>(256 - t[i + 1].weight);
                    }
                    job.weightsX = job.weightStore.shorts();
                    // Eight a column for the vector window, and the sums'
                    // offsets (a column's weights add up to at most kMax).
                    job.weight8Store.allocBytes(width * (8 * 2 + 4 + 4));
                    int16_t *w8 = static_cast<int16_t *>(static_cast<void *>(job.weight8Store.bytes()));
                    int32_t *bias = static_cast<int32_t *>(static_cast<void *>(w8 + static_cast<size_t>(width) * 8));
                    const uint16_t *from = job.weightsX;
                    for (int i = 0; i < width; ++i, from += taps) {
                        int32_t sum = 0;
                        for (int j = 0; j < 8; ++j) {
                            w8[8 * i + j] = static_cast<int16_t>(j < taps ? from[j] : 0);
                            sum += w8[8 * i + j];
                        }
                        bias[i] = sum * 32768;
                    }
                    job.weights8X = w8;
                    job.biasX = bias;
                    uint32_t *mult = static_cast<uint32_t *>(static_cast<void *>(bias + width));
                    bool oneShift = true;
                    for (int i = 0; i < width; ++i) {
                        mult[i] = static_cast<uint32_t>(div[i].m);
                        oneShift = oneShift && div[i].shift == div[0].shift;
                    }
                    if (oneShift) {
                        job.multipliersX = mult;
                        job.shiftX = div[0].shift;
                    }
                }
            }
        }
    }

    if (!nearest && job.weights8X && job.multipliersX && resamplerows::allowed() &&
        PlaneRows8::fits(source, job.channels)) {
        job.rows8 = true;
        job.tiles8.start(source, job.channels);
        const int n = job.w + 3 + Job::kTapsMax;
        job.in8Store.allocBytes(job.channels * n);
        std::memset(job.in8Store.bytes(), 0, static_cast<size_t>(job.channels) * n);
        for (int c = 0; c < job.channels; ++c)
            job.in8[c] = job.in8Store.bytes() + static_cast<size_t>(c) * n;
    }

    {
        ProgressStage stage(progress, height);
        if (nearest)
            nearestPath(job);
        else if (height < job.h)
            shrinkVertical(job);
        else
            enlargeVertical(job);
    }
    return dst.release();
}

} // namespace QZ
