// The gradient predictor's decoder for rows of 64 samples, with SSE2.
//
// The prediction left + above - above-left is linear: with D[c] = s[c] -
// above[c], the rule s[c] = s[c-1] + above[c] - above[c-1] + e[c] becomes
// D[c] = D[c-1] + e[c]. A row is therefore the prefix sum of its residuals,
// with D[0] (the first column's step) in front, added to the row above; all
// modulo the sample range, as the plain decoder computes. An escape replaces
// its sample: the sum runs with a residual of 0 there, and the difference
// between the escaped sample and the sum's value is then added to the sample
// and every one after it in the row, escapes taken left to right.
//
// Codes are read as little-endian words, as x86 holds them.
#include "framework/tiles/codec/Predictor_p.h"

#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"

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

// 0 for the first 64 entries, all ones for the next 64: loaded at 64 - c, a
// row's mask of the positions from c on.
struct SuffixMasks {
    alignas(16) uint8_t b[128];
    alignas(16) uint16_t w[128];
    constexpr SuffixMasks() : b(), w()
    {
        for (int i = 64; i < 128; ++i) {
            b[i] = 0xFF;
            w[i] = 0xFFFF;
        }
    }
};
constexpr SuffixMasks kSuffix{};

// Unpacks count codes of K bits into bytes, reading (count * K + 7) / 8
// bytes: eight codes take K bytes, loaded as one word while a whole word lies
// inside the codes.
template <int K>
void unpackBytes(uint8_t *codes, const uint8_t *p, int count)
{
    constexpr uint64_t mask = (1u << K) - 1;
    const int64_t bytes = packedBytes8(count, K);
    const int groups = count / 8;
    int g = 0;
    for (; g < groups && g * K + 8 <= bytes; ++g) {
        uint64_t x;
        std::memcpy(&x, p + g * K, 8);
        uint8_t *o = codes + 8 * g;
        for (int i = 0; i < 8; ++i)
            o[i] = static_cast<uint8_t>((x >> (i * K)) & mask);
    }
    for (; g < groups; ++g) {
        uint64_t x = 0;
        std::memcpy(&x, p + g * K, K);
        uint8_t *o = codes + 8 * g;
        for (int i = 0; i < 8; ++i)
            o[i] = static_cast<uint8_t>((x >> (i * K)) & mask);
    }
    const int rest = count - 8 * groups;
    if (rest > 0) {
        uint64_t x = 0;
        std::memcpy(&x, p + groups * K, static_cast<size_t>(bytes - groups * K));
        uint8_t *o = codes + 8 * groups;
        for (int i = 0; i < rest; ++i)
            o[i] = static_cast<uint8_t>((x >> (i * K)) & mask);
    }
}

using ByteUnpacker = void (*)(uint8_t *, const uint8_t *, int);
const ByteUnpacker kByteUnpackers[8] = {
    nullptr, unpackBytes<1>, unpackBytes<2>, unpackBytes<3>, unpackBytes<4>, unpackBytes<5>, unpackBytes<6>, unpackBytes<7>,
};

// Sixteen-bit codes: sixteen codes take K 16-bit words; the same scheme with
// two words of eight bytes.
template <int K>
void unpackWords(uint16_t *codes, const uint8_t *p, int count)
{
    constexpr uint64_t mask = (1u << K) - 1;
    const int64_t bytes = packedBytes16(count, K);
    int j = 0;
    uint64_t acc = 0;
    int held = 0;
    int64_t at = 0;
    // A running 64-bit window: refilled 32 bits at a time while whole
    // 32-bit reads stay inside the codes.
    for (; j < count; ++j) {
        if (held < K) {
            uint32_t v = 0;
            const int64_t take = bytes - at >= 4 ? 4 : bytes - at;
            std::memcpy(&v, p + at, static_cast<size_t>(take));
            at += take;
            acc |= static_cast<uint64_t>(v) << held;
            held += static_cast<int>(8 * take);
        }
        codes[j] = static_cast<uint16_t>(acc & mask);
        acc >>= K;
        held -= K;
    }
}

using WordUnpacker = void (*)(uint16_t *, const uint8_t *, int);
const WordUnpacker kWordUnpackers[16] = {
    nullptr,         unpackWords<1>,  unpackWords<2>,  unpackWords<3>,  unpackWords<4>,  unpackWords<5>,
    unpackWords<6>,  unpackWords<7>,  unpackWords<8>,  unpackWords<9>,  unpackWords<10>, unpackWords<11>,
    unpackWords<12>, unpackWords<13>, unpackWords<14>, unpackWords<15>,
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
// with d0 in front, onto above (null for the first row); returns the
// positions of its escapes, bit c for column c.
inline uint64_t row8(uint8_t *out, const uint8_t *above, const uint8_t *codes, uint8_t d0, __m128i bias,
                     __m128i escape)
{
    __m128i v[4];
    uint64_t escapes = 0;
    for (int l = 0; l < 4; ++l) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 16 * l));
        const __m128i e = _mm_cmpeq_epi8(c, escape);
        escapes |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(e))) << (16 * l);
        v[l] = _mm_andnot_si128(e, _mm_sub_epi8(c, bias));
    }
    const __m128i notFirst = _mm_slli_si128(_mm_set1_epi8(-1), 1);
    v[0] = _mm_or_si128(_mm_and_si128(v[0], notFirst), _mm_cvtsi32_si128(d0));
    v[0] = prefixBytes(v[0]);
    v[1] = _mm_add_epi8(prefixBytes(v[1]), lastByteEverywhere(v[0]));
    v[2] = _mm_add_epi8(prefixBytes(v[2]), lastByteEverywhere(v[1]));
    v[3] = _mm_add_epi8(prefixBytes(v[3]), lastByteEverywhere(v[2]));
    for (int l = 0; l < 4; ++l) {
        if (above)
            v[l] = _mm_add_epi8(v[l], _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 16 * l)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * l), v[l]);
    }
    return escapes & ~uint64_t(1);
}

// Takes the row's escaped samples in column order; throws when the data
// holds fewer than the row needs.
inline void fixEscapes8(uint8_t *row, uint64_t escapes, const uint8_t *&esc, const uint8_t *end)
{
    if (!escapes)
        return;
    if (__builtin_popcountll(escapes) > end - esc)
        QZGlobal::throwError(ErrBadData);
    do {
        const int c = __builtin_ctzll(escapes);
        escapes &= escapes - 1;
        const __m128i delta = _mm_set1_epi8(static_cast<char>(static_cast<uint8_t>(*esc++ - row[c])));
        for (int l = c >> 4; l < 4; ++l) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kSuffix.b + 64 - c + 16 * l));
            __m128i *at = reinterpret_cast<__m128i *>(row + 16 * l);
            _mm_storeu_si128(at, _mm_add_epi8(_mm_loadu_si128(at), _mm_and_si128(m, delta)));
        }
    } while (escapes);
}

// 16-bit rows: eight registers of eight samples.

inline __m128i lastWordEverywhere(__m128i x) { return _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF); }

inline __m128i prefixWords(__m128i x)
{
    x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
    return _mm_add_epi16(x, _mm_slli_si128(x, 8));
}

inline uint64_t row16(uint16_t *out, const uint16_t *above, const uint16_t *codes, uint16_t d0, __m128i bias,
                      __m128i escape)
{
    __m128i v[8];
    uint64_t escapes = 0;
    for (int l = 0; l < 8; l += 2) {
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 8 * l));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 8 * l + 8));
        const __m128i e0 = _mm_cmpeq_epi16(c0, escape), e1 = _mm_cmpeq_epi16(c1, escape);
        escapes |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(e0, e1)))) << (8 * l);
        v[l] = _mm_andnot_si128(e0, _mm_sub_epi16(c0, bias));
        v[l + 1] = _mm_andnot_si128(e1, _mm_sub_epi16(c1, bias));
    }
    const __m128i notFirst = _mm_slli_si128(_mm_set1_epi8(-1), 2);
    v[0] = _mm_or_si128(_mm_and_si128(v[0], notFirst), _mm_cvtsi32_si128(d0));
    v[0] = prefixWords(v[0]);
    for (int l = 1; l < 8; ++l)
        v[l] = _mm_add_epi16(prefixWords(v[l]), lastWordEverywhere(v[l - 1]));
    for (int l = 0; l < 8; ++l) {
        if (above)
            v[l] = _mm_add_epi16(v[l], _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 8 * l)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8 * l), v[l]);
    }
    return escapes & ~uint64_t(1);
}

inline void fixEscapes16(uint16_t *row, uint64_t escapes, const uint8_t *&esc, const uint8_t *end)
{
    if (!escapes)
        return;
    if (2 * static_cast<int64_t>(__builtin_popcountll(escapes)) > end - esc)
        QZGlobal::throwError(ErrBadData);
    do {
        const int c = __builtin_ctzll(escapes);
        escapes &= escapes - 1;
        const uint16_t x = LE::get16(esc);
        esc += 2;
        const __m128i delta = _mm_set1_epi16(static_cast<short>(static_cast<uint16_t>(x - row[c])));
        for (int l = c >> 3; l < 8; ++l) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kSuffix.w + 64 - c + 8 * l));
            __m128i *at = reinterpret_cast<__m128i *>(row + 8 * l);
            _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), _mm_and_si128(m, delta)));
        }
    } while (escapes);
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
    fixEscapes8(out, row8(out, nullptr, codes - 1, data[1], vbias, vescape), esc, end);
    // First column, against the sample above.
    uint8_t column[64];
    column[0] = out[0];
    for (int r = 1; r < h; ++r) {
        const uint8_t c = codes[kW - 1 + r - 1];
        if (c == escape) {
            if (esc == end)
                QZGlobal::throwError(ErrBadData);
            column[r] = *esc++;
        } else {
            column[r] = static_cast<uint8_t>(column[r - 1] + c - bias);
        }
    }
    // The rest, row by row.
    const uint8_t *rowCodes = codes + (kW - 1) + (h - 1) - 1;
    for (int r = 1; r < h; ++r, rowCodes += kW - 1) {
        uint8_t *row = out + r * kW;
        const uint8_t d0 = static_cast<uint8_t>(column[r] - column[r - 1]);
        fixEscapes8(row, row8(row, row - kW, rowCodes, d0, vbias, vescape), esc, end);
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
    kWordUnpackers[k](codes, data + 3, count);
    const uint16_t bias = static_cast<uint16_t>((1 << (k - 1)) - 1);
    const uint16_t escape = static_cast<uint16_t>((1 << k) - 1);
    const __m128i vbias = _mm_set1_epi16(static_cast<short>(bias));
    const __m128i vescape = _mm_set1_epi16(static_cast<short>(escape));

    fixEscapes16(out, row16(out, nullptr, codes - 1, LE::get16(data + 1), vbias, vescape), esc, end);
    uint16_t column[64];
    column[0] = out[0];
    for (int r = 1; r < h; ++r) {
        const uint16_t c = codes[kW - 1 + r - 1];
        if (c == escape) {
            if (end - esc < 2)
                QZGlobal::throwError(ErrBadData);
            column[r] = LE::get16(esc);
            esc += 2;
        } else {
            column[r] = static_cast<uint16_t>(column[r - 1] + c - bias);
        }
    }
    const uint16_t *rowCodes = codes + (kW - 1) + (h - 1) - 1;
    for (int r = 1; r < h; ++r, rowCodes += kW - 1) {
        uint16_t *row = out + r * kW;
        const uint16_t d0 = static_cast<uint16_t>(column[r] - column[r - 1]);
        fixEscapes16(row, row16(row, row - kW, rowCodes, d0, vbias, vescape), esc, end);
    }
}

} // namespace sse2
} // namespace tilecodec
} // namespace QZ
