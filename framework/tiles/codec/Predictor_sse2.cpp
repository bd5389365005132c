// The gradient predictor on rows of 64 samples, with SSE2: the decoder, and
// the 8-bit encoder's one-pass plan and code packer.
//
// Decoding. The prediction left + above - above-left is linear: with D[c] = s[c] -
// above[c], the rule s[c] = s[c-1] + above[c] - above[c-1] + e[c] becomes
// D[c] = D[c-1] + e[c]. A row is therefore the prefix sum of its residuals,
// with D[0] (the first column's step) in front, added to the row above; all
// modulo the sample range, as the plain decoder computes. An escape replaces
// its sample: the sum runs with a residual of 0 there, and the difference
// between the escaped sample and the sum's value there is added to the sample
// and every one after it up to the row's next escape.
//
// Encoding. Eight residuals at a time give their magnitude counts (for each
// width, how many it would escape) and whether each sample equals its left
// neighbour; the codes are made sixteen at a time and packed by pairs of
// eight, each pair folded into two words of 8k bits.
//
// Codes are read and written as little-endian words, as x86 holds them.
#include "framework/tiles/codec/Predictor_p.h"

#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/codec/PackedDiff.h"

#include <emmintrin.h>

#include <cstring>

namespace QZ {
namespace tilecodec {
namespace sse2 {

namespace {

constexpr int kW = 64;
// Codes of one block with room in front (a row's load starts one code
// before its first) and behind (a whole last group).
constexpr int kCodeRoom = 16 + 64 * 64 + 16;

inline int64_t packedBytes8(int64_t c, int k) { return (c * k + 7) / 8; }
inline int64_t packedBytes16(int64_t c, int k) { return (c * k + 15) / 16 * 2; }

// Eight codes of K bits (the low 8K bits of each 64-bit lane) spread to
// eight bytes: halves of four codes to the two 32-bit halves, then pairs to
// 16-bit lanes, then single codes to bytes. Bits a shift moves across a lane
// boundary land above the mask of the lane they reach (K <= 8).
template <int K>
inline __m128i spreadCodes(__m128i u)
{
    const __m128i m4 = _mm_set1_epi64x((int64_t(1) << (4 * K)) - 1);
    const __m128i m2 = _mm_set1_epi32((1 << (2 * K)) - 1);
    const __m128i m1 = _mm_set1_epi16(static_cast<short>((1 << K) - 1));
    __m128i z = _mm_or_si128(_mm_and_si128(u, m4), _mm_slli_epi64(_mm_srli_epi64(u, 4 * K), 32));
    __m128i y = _mm_or_si128(_mm_and_si128(z, m2), _mm_slli_epi64(_mm_and_si128(_mm_srli_epi64(z, 2 * K), m2), 16));
    return _mm_or_si128(_mm_and_si128(y, m1), _mm_slli_epi64(_mm_and_si128(_mm_srli_epi64(y, K), m1), 8));
}

// Unpacks count codes of K bits into bytes, reading (count * K + 7) / 8
// bytes: eight codes take K bytes, loaded as one word while a whole word lies
// inside the codes, two groups at a time.
// Widths 2 and 4 pack whole codes in each byte: sixteen bytes give 64 or 32
// codes by masks and shifts, interleaved back into code order. Returns the
// groups of eight codes done (every code of them inside count).
template <int K>
inline int unpackWhole(uint8_t *codes, const uint8_t *p, int count)
{
    const int per = 128 / K; // codes from sixteen bytes
    int j = 0;
    if constexpr (K == 2) {
        const __m128i m = _mm_set1_epi8(3);
        for (; j + per <= count; j += per, p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i c0 = _mm_and_si128(x, m), c1 = _mm_and_si128(_mm_srli_epi16(x, 2), m);
            const __m128i c2 = _mm_and_si128(_mm_srli_epi16(x, 4), m), c3 = _mm_and_si128(_mm_srli_epi16(x, 6), m);
            const __m128i a0 = _mm_unpacklo_epi8(c0, c1), a1 = _mm_unpackhi_epi8(c0, c1);
            const __m128i b0 = _mm_unpacklo_epi8(c2, c3), b1 = _mm_unpackhi_epi8(c2, c3);
            __m128i *to = reinterpret_cast<__m128i *>(codes + j);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(a0, b0));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(a0, b0));
            _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(a1, b1));
            _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(a1, b1));
        }
    } else if constexpr (K == 4) {
        const __m128i m = _mm_set1_epi8(15);
        for (; j + per <= count; j += per, p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i lo = _mm_and_si128(x, m), hi = _mm_and_si128(_mm_srli_epi16(x, 4), m);
            __m128i *to = reinterpret_cast<__m128i *>(codes + j);
            _mm_storeu_si128(to, _mm_unpacklo_epi8(lo, hi));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(lo, hi));
        }
    }
    (void)codes;
    (void)p;
    (void)count;
    (void)per;
    return j / 8;
}

template <int K>
void unpackBytes(uint8_t *codes, const uint8_t *p, int count)
{
    const int64_t bytes = packedBytes8(count, K);
    const int groups = count / 8;
    int g = K == 2 || K == 4 ? unpackWhole<K>(codes, p, count) : 0;
    for (; g + 2 <= groups && (g + 1) * K + 8 <= bytes; g += 2) {
        const __m128i u = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + g * K)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + (g + 1) * K)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(codes + 8 * g), spreadCodes<K>(u));
    }
    // The last groups and codes, from a copy of the bytes that remain.
    alignas(16) uint8_t tail[48] = {}; // at most 14 bytes remain, read up to 36
    std::memcpy(tail, p + g * K, static_cast<size_t>(bytes - g * K));
    const int rest = count - 8 * g;
    alignas(16) uint8_t spread[96]; // at most 71 codes remain (width 1)
    for (int t = 0; 8 * t < rest; t += 2) {
        const __m128i u = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(tail + t * K)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i *>(tail + (t + 1) * K)));
        _mm_store_si128(reinterpret_cast<__m128i *>(spread + 8 * t), spreadCodes<K>(u));
    }
    std::memcpy(codes + 8 * g, spread, static_cast<size_t>(rest));
}

using ByteUnpacker = void (*)(uint8_t *, const uint8_t *, int);
const ByteUnpacker kByteUnpackers[8] = {
    nullptr, unpackBytes<1>, unpackBytes<2>, unpackBytes<3>, unpackBytes<4>, unpackBytes<5>, unpackBytes<6>, unpackBytes<7>,
};

// 8-bit rows: four registers of sixteen samples.

inline __m128i lastByteEverywhere(__m128i x)
{
    const __m128i t = _mm_shufflehi_epi16(_mm_unpackhi_epi8(x, x), 0xFF);
    return _mm_shuffle_epi32(t, 0xFF);
}

inline __m128i prefixBytes(__m128i x)
{
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    return _mm_add_epi8(x, _mm_slli_si128(x, 8));
}

// Builds one row from the 63 codes at codes[1..63] (codes[0] is not used)
// with d0 in front, onto above (null for the first row), taking the row's
// escaped samples in column order; throws when the data holds fewer than the
// row needs.
//
// An escape sets its sample outright, so the amount it moves the rest of the
// row by (its sample less what the sum gave there) does not depend on the
// escapes before it: each escape's amount is computed at once, and carried
// to the columns after it, up to the next escape, by a prefix scan.
inline void row8(uint8_t *out, const uint8_t *above, const uint8_t *codes, uint8_t d0, __m128i bias, __m128i escape,
                 const uint8_t *&esc, const uint8_t *end)
{
    __m128i v[4], m[4];
    uint64_t escapes = 0;
    const __m128i notFirst = _mm_slli_si128(_mm_set1_epi8(-1), 1);
    for (int l = 0; l < 4; ++l) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 16 * l));
        m[l] = _mm_cmpeq_epi8(c, escape);
        v[l] = _mm_andnot_si128(m[l], _mm_sub_epi8(c, bias));
    }
    m[0] = _mm_and_si128(m[0], notFirst);
    for (int l = 0; l < 4; ++l)
        escapes |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m[l]))) << (16 * l);
    v[0] = _mm_or_si128(_mm_and_si128(v[0], notFirst), _mm_cvtsi32_si128(d0));
    v[0] = prefixBytes(v[0]);
    v[1] = _mm_add_epi8(prefixBytes(v[1]), lastByteEverywhere(v[0]));
    v[2] = _mm_add_epi8(prefixBytes(v[2]), lastByteEverywhere(v[1]));
    v[3] = _mm_add_epi8(prefixBytes(v[3]), lastByteEverywhere(v[2]));
    __m128i a[4];
    for (int l = 0; l < 4; ++l)
        a[l] = above ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 16 * l)) : _mm_setzero_si128();
    if (escapes) {
        // A row escapes at most 63 samples: the count matters near the end.
        if (end - esc < 64 && __builtin_popcountll(escapes) > end - esc)
            QZGlobal::throwError(ErrBadData);
        // From a local pointer: the byte stores could otherwise reach the
        // caller's, which would then go through memory on every escape.
        alignas(16) uint8_t taken[64] = {};
        const uint8_t *from = esc;
        do {
            taken[__builtin_ctzll(escapes)] = *from++;
            escapes &= escapes - 1;
        } while (escapes);
        esc = from;
        __m128i carry = _mm_setzero_si128();
        for (int l = 0; l < 4; ++l) {
            const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i *>(taken + 16 * l));
            __m128i e = m[l];
            __m128i t = _mm_and_si128(e, _mm_sub_epi8(_mm_sub_epi8(x, a[l]), v[l]));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 1)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 1));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 2)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 2));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 4)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 4));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 8)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 8));
            t = _mm_or_si128(t, _mm_andnot_si128(e, carry));
            carry = lastByteEverywhere(t);
            v[l] = _mm_add_epi8(v[l], t);
        }
    }
    for (int l = 0; l < 4; ++l)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * l), _mm_add_epi8(v[l], a[l]));
}

// 16-bit rows: eight registers of eight samples.

inline __m128i lastWordEverywhere(__m128i x) { return _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF); }

inline __m128i prefixWords(__m128i x)
{
    x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
    return _mm_add_epi16(x, _mm_slli_si128(x, 8));
}

// As row8, on words.
inline void row16(uint16_t *out, const uint16_t *above, const uint16_t *codes, uint16_t d0, __m128i bias,
                  __m128i escape, const uint8_t *&esc, const uint8_t *end)
{
    __m128i v[8], m[8];
    uint64_t escapes = 0;
    const __m128i notFirst = _mm_slli_si128(_mm_set1_epi8(-1), 2);
    for (int l = 0; l < 8; ++l) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 8 * l));
        m[l] = _mm_cmpeq_epi16(c, escape);
        v[l] = _mm_andnot_si128(m[l], _mm_sub_epi16(c, bias));
    }
    m[0] = _mm_and_si128(m[0], notFirst);
    for (int l = 0; l < 8; l += 2)
        escapes |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(m[l], m[l + 1]))))
                   << (8 * l);
    v[0] = _mm_or_si128(_mm_and_si128(v[0], notFirst), _mm_cvtsi32_si128(d0));
    v[0] = prefixWords(v[0]);
    for (int l = 1; l < 8; ++l)
        v[l] = _mm_add_epi16(prefixWords(v[l]), lastWordEverywhere(v[l - 1]));
    __m128i a[8];
    for (int l = 0; l < 8; ++l)
        a[l] = above ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 8 * l)) : _mm_setzero_si128();
    if (escapes) {
        if (end - esc < 128 && 2 * static_cast<int64_t>(__builtin_popcountll(escapes)) > end - esc)
            QZGlobal::throwError(ErrBadData);
        alignas(16) uint16_t taken[64] = {};
        const uint8_t *from = esc;
        do {
            taken[__builtin_ctzll(escapes)] = LE::get16(from);
            from += 2;
            escapes &= escapes - 1;
        } while (escapes);
        esc = from;
        __m128i carry = _mm_setzero_si128();
        for (int l = 0; l < 8; ++l) {
            const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i *>(taken + 8 * l));
            __m128i e = m[l];
            __m128i t = _mm_and_si128(e, _mm_sub_epi16(_mm_sub_epi16(x, a[l]), v[l]));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 2)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 2));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 4)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 4));
            t = _mm_or_si128(t, _mm_andnot_si128(e, _mm_slli_si128(t, 8)));
            e = _mm_or_si128(e, _mm_slli_si128(e, 8));
            t = _mm_or_si128(t, _mm_andnot_si128(e, carry));
            carry = lastWordEverywhere(t);
            v[l] = _mm_add_epi16(v[l], t);
        }
    }
    for (int l = 0; l < 8; ++l)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8 * l), _mm_add_epi16(v[l], a[l]));
}

// The block's shape and head, checked as the plain decoder checks them;
// returns k and sets the escapes' start.
int checkHead(int h, const uint8_t *data, int length, int head, int maxWidth, bool words, const uint8_t **escapes)
{
    if (h < 1 || h > 64)
        QZGlobal::throwError(ErrBadData);
    if (length < head)
        QZGlobal::throwError(ErrBadData);
    const int k = data[0];
    if (k < 1 || k > maxWidth)
        QZGlobal::throwError(ErrBadData);
    const int count = kW * h - 1;
    const int64_t codeBytes = words ? packedBytes16(count, k) : packedBytes8(count, k);
    if (codeBytes > length - head)
        QZGlobal::throwError(ErrBadData);
    *escapes = data + head + codeBytes;
    return k;
}

} // namespace

void unpackCodes8(int k, uint8_t *codes, const uint8_t *packed, int count) { kByteUnpackers[k](codes, packed, count); }

void decodePredictor64(int h, uint8_t *out, const uint8_t *data, int length)
{
    const uint8_t *esc = nullptr;
    const int k = checkHead(h, data, length, 2, 7, false, &esc);
    const uint8_t *const end = data + length;
    const int count = kW * h - 1;
    alignas(16) uint8_t room[kCodeRoom];
    uint8_t *codes = room + 16;
    kByteUnpackers[k](codes, data + 2, count);
    const uint8_t bias = static_cast<uint8_t>((1 << (k - 1)) - 1);
    const uint8_t escape = static_cast<uint8_t>((1 << k) - 1);
    const __m128i vbias = _mm_set1_epi8(static_cast<char>(bias));
    const __m128i vescape = _mm_set1_epi8(static_cast<char>(escape));

    // First row: a prefix sum from the first sample.
    row8(out, nullptr, codes - 1, data[1], vbias, vescape, esc, end);
    // First column, against the sample above.
    uint8_t column[64];
    column[0] = out[0];
    decodeFirstColumn(codes + kW - 1, h, escape, bias, esc, end, column);
    // The rest, row by row.
    const uint8_t *rowCodes = codes + (kW - 1) + (h - 1) - 1;
    for (int r = 1; r < h; ++r, rowCodes += kW - 1) {
        uint8_t *row = out + r * kW;
        const uint8_t d0 = static_cast<uint8_t>(column[r] - column[r - 1]);
        row8(row, row - kW, rowCodes, d0, vbias, vescape, esc, end);
    }
}

void decodePredictor64(int h, uint16_t *out, const uint8_t *data, int length)
{
    const uint8_t *esc = nullptr;
    const int k = checkHead(h, data, length, 3, 15, true, &esc);
    const uint8_t *const end = data + length;
    const int count = kW * h - 1;
    alignas(16) uint16_t room[kCodeRoom];
    uint16_t *codes = room + 16;
    unpackCodes<uint16_t>(k, codes, data + 3, count);
    const uint16_t bias = static_cast<uint16_t>((1 << (k - 1)) - 1);
    const uint16_t escape = static_cast<uint16_t>((1 << k) - 1);
    const __m128i vbias = _mm_set1_epi16(static_cast<short>(bias));
    const __m128i vescape = _mm_set1_epi16(static_cast<short>(escape));

    row16(out, nullptr, codes - 1, LE::get16(data + 1), vbias, vescape, esc, end);
    uint16_t column[64];
    column[0] = out[0];
    decodeFirstColumn(codes + kW - 1, h, escape, bias, esc, end, column);
    const uint16_t *rowCodes = codes + (kW - 1) + (h - 1) - 1;
    for (int r = 1; r < h; ++r, rowCodes += kW - 1) {
        uint16_t *row = out + r * kW;
        const uint16_t d0 = static_cast<uint16_t>(column[r] - column[r - 1]);
        row16(row, row - kW, rowCodes, d0, vbias, vescape, esc, end);
    }
}

namespace {

// Residuals of eight samples from column c of a row (above null for the
// first row): sample - left - above + above-left, as 16-bit numbers; left
// receives sample - left.
inline __m128i residuals8(const uint8_t *row, const uint8_t *above, int c, __m128i &left)
{
    const __m128i zero = _mm_setzero_si128();
    auto at = [&](const uint8_t *p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
    };
    left = _mm_sub_epi16(at(row + c), at(row + c - 1));
    if (!above)
        return left;
    return _mm_sub_epi16(left, _mm_sub_epi16(at(above + c), at(above + c - 1)));
}

// Counts of residuals whose magnitude reaches 2, 4, ..., 64 (those that a
// width of 2 .. 7 escapes), lane by lane.
// The seventh count is of samples equal to their left neighbour.
struct MagnitudeCounts {
    __m128i at[7];
    MagnitudeCounts()
    {
        for (__m128i &a : at)
            a = _mm_setzero_si128();
    }
    void add(__m128i r, __m128i left, __m128i lanes)
    {
        const __m128i m = _mm_and_si128(_mm_max_epi16(r, _mm_sub_epi16(_mm_setzero_si128(), r)), lanes);
        for (int t = 0; t < 6; ++t)
            at[t] = _mm_sub_epi16(at[t], _mm_cmpgt_epi16(m, _mm_set1_epi16(static_cast<short>((2 << t) - 1))));
        at[6] = _mm_sub_epi16(at[6], _mm_and_si128(_mm_cmpeq_epi16(left, _mm_setzero_si128()), lanes));
    }
    int total(int t) const
    {
        alignas(16) int16_t v[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(v), at[t]);
        int sum = 0;
        for (int16_t x : v)
            sum += static_cast<uint16_t>(x);
        return sum;
    }
};

// One row's 63 residuals from column 1 on into out: seven vectors of eight
// and one of the last eight, whose first lane (column 56) is counted once.
inline void rowResiduals(const uint8_t *row, const uint8_t *above, int16_t *out, MagnitudeCounts &counts)
{
    const __m128i all = _mm_set1_epi16(-1);
    __m128i left;
    for (int c = 1; c < 56; c += 8) {
        const __m128i r = residuals8(row, above, c, left);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + c - 1), r);
        counts.add(r, left, all);
    }
    const __m128i r = residuals8(row, above, 56, left);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 55), r);
    counts.add(r, left, _mm_slli_si128(all, 2));
}

// Eight codes of K bits, one per byte of each 64-bit lane, packed into the
// lane's low 8K bits: the reverse of spreadCodes.
template <int K>
inline __m128i gatherCodes(__m128i x)
{
    const __m128i m8 = _mm_set1_epi16(0xFF);
    const __m128i m16 = _mm_set1_epi32(0xFFFF);
    const __m128i m32 = _mm_set1_epi64x(0xFFFFFFFF);
    const __m128i y = _mm_or_si128(_mm_and_si128(x, m8), _mm_slli_epi16(_mm_srli_epi16(x, 8), K));
    const __m128i z = _mm_or_si128(_mm_and_si128(y, m16), _mm_slli_epi32(_mm_srli_epi32(y, 16), 2 * K));
    return _mm_or_si128(_mm_and_si128(z, m32), _mm_slli_epi64(_mm_srli_epi64(z, 32), 4 * K));
}

// Packs count code bytes (zero after the last up to a whole 16) into
// exactly (count * K + 7) / 8 bytes at out.
template <int K>
void packBytes(const uint8_t *codes, int count, uint8_t *out)
{
    const int64_t bytes = packedBytes8(count, K);
    int g = 0;
    // Two groups of eight per vector; each lane's eight bytes are stored
    // whole, the next store overwriting the zeros above the K written.
    for (; 8 * g < count && (g + 1) * K + 8 <= bytes; g += 2) {
        const __m128i u = gatherCodes<K>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 8 * g)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + g * K), u);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + (g + 1) * K), _mm_unpackhi_epi64(u, u));
    }
    alignas(16) uint8_t tail[64] = {};
    for (int t = 0; 8 * (g + t) < count; t += 2) {
        const __m128i u = gatherCodes<K>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 8 * (g + t))));
        alignas(16) uint8_t lanes[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), u);
        for (int b = 0; b < 8; ++b) {
            tail[t * K + b] |= lanes[b];
            tail[(t + 1) * K + b] |= lanes[8 + b];
        }
    }
    if (bytes > g * K)
        std::memcpy(out + g * K, tail, static_cast<size_t>(bytes - g * K));
}

using BytePacker = void (*)(const uint8_t *, int, uint8_t *);
const BytePacker kBytePackers[8] = {
    nullptr, packBytes<1>, packBytes<2>, packBytes<3>, packBytes<4>, packBytes<5>, packBytes<6>, packBytes<7>,
};

} // namespace

int planPredictor64(int h, const uint8_t *s, int16_t *residuals, int *estimate, int *changes)
{
    const int n = kW * h;
    MagnitudeCounts counts;
    rowResiduals(s, nullptr, residuals, counts);
    // The first column, against the sample above.
    int16_t *column = residuals + kW - 1;
    int colCounts[6] = {};
    int rowStartChanges = 0;
    for (int r = 1; r < h; ++r) {
        rowStartChanges += s[r * kW] != s[r * kW - 1];
        const int d = static_cast<int>(s[r * kW]) - static_cast<int>(s[(r - 1) * kW]);
        column[r - 1] = static_cast<int16_t>(d);
        const int m = d < 0 ? -d : d;
        for (int t = 0; t < 6; ++t)
            colCounts[t] += m >= (2 << t);
    }
    int16_t *rows = column + h - 1;
    for (int r = 1; r < h; ++r, rows += kW - 1)
        rowResiduals(s + r * kW, s + (r - 1) * kW, rows, counts);
    // The room behind the residuals reads as zeros to the encoder's vectors.
    std::memset(residuals + n - 1, 0, 16 * sizeof(int16_t));
    // As planPredictor: from width 7 down, only a strictly cheaper cost.
    int best = 2 * n, k = 5;
    for (int width = 7; width >= 2; --width) {
        const int escapes = counts.total(width - 2) + colCounts[width - 2];
        const int cost = static_cast<int>(packedBytes8(n - 1, width)) + escapes;
        if (cost < best) {
            best = cost;
            k = width;
        }
    }
    if (estimate)
        *estimate = best + 2;
    if (changes)
        *changes = h * (kW - 1) - counts.total(6) + rowStartChanges;
    return k;
}

int encodePredictor64(int h, const uint8_t *s, const int16_t *residuals, uint8_t *out, int k)
{
    const int count = kW * h - 1;
    const int64_t codeBytes = packedBytes8(count, k);
    out[0] = static_cast<uint8_t>(k);
    out[1] = s[0];
    uint8_t *esc = out + 2 + codeBytes;
    // Codes: residual + limit inside the range, the escape code outside it,
    // with the escaped samples in code order.
    alignas(16) uint8_t codes[64 * 64 + 32];
    // Which codes escape, bit j for code j (little-endian words).
    uint16_t outsideBits[64 * 64 / 16 + 8] = {};
    const __m128i limit = _mm_set1_epi16(static_cast<short>((1 << (k - 1)) - 1));
    const __m128i escape = _mm_set1_epi16(static_cast<short>((1 << k) - 1));
    for (int j = 0; j < count; j += 16) {
        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(residuals + j));
        const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(residuals + j + 8));
        const __m128i a0 = _mm_max_epi16(r0, _mm_sub_epi16(_mm_setzero_si128(), r0));
        const __m128i a1 = _mm_max_epi16(r1, _mm_sub_epi16(_mm_setzero_si128(), r1));
        const __m128i o0 = _mm_cmpgt_epi16(a0, limit), o1 = _mm_cmpgt_epi16(a1, limit);
        const __m128i c0 = _mm_or_si128(_mm_andnot_si128(o0, _mm_add_epi16(r0, limit)), _mm_and_si128(o0, escape));
        const __m128i c1 = _mm_or_si128(_mm_andnot_si128(o1, _mm_add_epi16(r1, limit)), _mm_and_si128(o1, escape));
        _mm_store_si128(reinterpret_cast<__m128i *>(codes + j), _mm_packus_epi16(c0, c1));
        unsigned outside = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(o0, o1)));
        if (count - j < 16)
            outside &= (1u << (count - j)) - 1;
        outsideBits[j / 16] = static_cast<uint16_t>(outside);
    }
    // The escaped samples, segment by segment of predictor order: the first
    // row, the first column, then each row from its second sample.
    auto bitsAt = [&](int a, int n) {
        uint64_t lo, hi;
        std::memcpy(&lo, outsideBits + (a >> 6) * 4, 8);
        std::memcpy(&hi, outsideBits + (a >> 6) * 4 + 4, 8);
        const int shift = a & 63;
        const uint64_t bits = shift ? (lo >> shift) | (hi << (64 - shift)) : lo;
        return bits & ((uint64_t(1) << n) - 1);
    };
    auto take = [&](uint64_t bits, const uint8_t *from) {
        while (bits) {
            *esc++ = from[__builtin_ctzll(bits)];
            bits &= bits - 1;
        }
    };
    take(bitsAt(0, kW - 1), s + 1);
    for (uint64_t column = h > 1 ? bitsAt(kW - 1, h - 1) : 0; column; column &= column - 1)
        *esc++ = s[(__builtin_ctzll(column) + 1) * kW];
    for (int r = 1, a = (kW - 1) + (h - 1); r < h; ++r, a += kW - 1)
        take(bitsAt(a, kW - 1), s + r * kW + 1);
    // Bits after the last code are 0.
    std::memset(codes + count, 0, 16);
    kBytePackers[k](codes, count, out + 2);
    return static_cast<int>(esc - out);
}

// The range of the differences in delta order, sixteen at a time: a row's
// differences from its second sample on come from loads one sample apart,
// the last load of a row overlapping the one before (a range does not mind
// a difference counted twice); a row's first difference is against the row
// above.
int deltaWidth8(int w, int h, const uint8_t *s)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_set1_epi16(32767), hi = _mm_set1_epi16(-32768);
    int32_t firstLo = 32767, firstHi = -32768;
    for (int r = 0; r < h; ++r) {
        const uint8_t *row = s + static_cast<ptrdiff_t>(r) * w;
        if (r > 0) {
            const int32_t d = static_cast<int32_t>(row[0]) - static_cast<int32_t>(row[-w]);
            firstLo = d < firstLo ? d : firstLo;
            firstHi = d > firstHi ? d : firstHi;
        }
        for (int k = 0;; k += 16) {
            const bool last = k + 16 >= w;
            const int at = last ? w - 17 : k;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + at + 1));
            const __m128i dl = _mm_sub_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(a, zero));
            const __m128i dh = _mm_sub_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(a, zero));
            lo = _mm_min_epi16(lo, _mm_min_epi16(dl, dh));
            hi = _mm_max_epi16(hi, _mm_max_epi16(dl, dh));
            if (last)
                break;
        }
    }
    int16_t los[8], his[8];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(los), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(his), hi);
    int32_t low = firstLo, high = firstHi;
    for (int i = 0; i < 8; ++i) {
        low = los[i] < low ? los[i] : low;
        high = his[i] > high ? his[i] : high;
    }
    for (int width = 1; width <= 7; ++width) {
        const int32_t half = 1 << (width - 1);
        if (low >= -half + 1 && high <= half)
            return width;
    }
    return 0;
}

int packDeltas8(int w, int h, const uint8_t *s, uint8_t *out, int width)
{
    const int n = w * h, count = n - 1;
    // Code j is sample j + 1 against its left neighbour (mod 256, exact
    // for a difference within the width), then each row's first against the
    // first of the row above.
    alignas(16) uint8_t codes[64 * 64 + 32];
    const __m128i bias = _mm_set1_epi8(static_cast<char>((1 << (width - 1)) - 1));
    int j = 0;
    for (; j + 17 <= n; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + j + 1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + j));
        _mm_store_si128(reinterpret_cast<__m128i *>(codes + j), _mm_add_epi8(_mm_sub_epi8(a, b), bias));
    }
    const int b = (1 << (width - 1)) - 1;
    for (; j < count; ++j)
        codes[j] = static_cast<uint8_t>(s[j + 1] - s[j] + b);
    for (int r = 1; r < h; ++r)
        codes[r * w - 1] = static_cast<uint8_t>(s[r * w] - s[(r - 1) * w] + b);
    std::memset(codes + count, 0, 16);
    kBytePackers[width](codes, count, out);
    return static_cast<int>(packedBytes8(count, width));
}

int changes8(int n, const uint8_t *s)
{
    int c = 0, i = 1;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i - 1));
        c += 16 - __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))));
    }
    for (; i < n; ++i)
        c += s[i] != s[i - 1];
    return c;
}

} // namespace sse2
} // namespace tilecodec
} // namespace QZ
