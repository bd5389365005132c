// The 8-bit gradient predictor's decoder on rows of 64 samples, with the
// byte shuffle of SSSE3 (taken only where the processor has it; the SSE2
// decoder stands in otherwise).
//
// As in the SSE2 decoder, a row is the prefix sum of its residuals (escapes
// counting 0) added to the row above, and each escape moves its sample and
// the rest of its run up to the next escape by the escaped sample less what
// the sum gave there. The shuffle does without placing the escaped samples
// one by one: in each sixteen columns, the number of escapes up to a column
// picks that column's escaped sample from the next sixteen stored ones, and
// the column of the last escape up to it picks the amount to carry.
#include "framework/tiles/codec/Predictor_p.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstring>

namespace QZ {
namespace tilecodec {
namespace ssse3 {

namespace {

constexpr int kW = 64;
constexpr int kCodeRoom = 16 + 64 * 64 + 16;

bool detect()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) != 0;
}

const bool kDetected = detect();
bool allowed = true;

#define QZ_SSSE3 __attribute__((target("ssse3")))

inline __m128i prefixBytes(__m128i x)
{
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    return _mm_add_epi8(x, _mm_slli_si128(x, 8));
}

inline __m128i prefixMax(__m128i x)
{
    x = _mm_max_epu8(x, _mm_slli_si128(x, 1));
    x = _mm_max_epu8(x, _mm_slli_si128(x, 2));
    x = _mm_max_epu8(x, _mm_slli_si128(x, 4));
    return _mm_max_epu8(x, _mm_slli_si128(x, 8));
}

// Sixteen stored bytes from p, of which only those before end are read (the
// rest read as 0).
inline __m128i loadBefore(const uint8_t *p, const uint8_t *end)
{
    if (end - p >= 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    alignas(16) uint8_t tail[16] = {};
    std::memcpy(tail, p, static_cast<size_t>(end - p));
    return _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
}

// Builds one row from the 63 codes at codes[1..63] (codes[0] is not used)
// with d0 in front, onto the row above held in a (zeros for the first row),
// which receives the new row; the row's escaped samples are taken from esc
// in column order. Throws when the data holds fewer than the row needs.
QZ_SSSE3 __attribute__((always_inline)) inline void row8(__m128i (&a)[4], const uint8_t *codes, uint8_t d0, __m128i bias, __m128i escape,
                          const uint8_t *&esc, const uint8_t *end)
{
    const __m128i one = _mm_set1_epi8(1);
    const __m128i lastLane = _mm_set1_epi8(15);
    __m128i v[4], m[4];
    const __m128i notFirst = _mm_slli_si128(_mm_set1_epi8(-1), 1);
    for (int l = 0; l < 4; ++l) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes + 16 * l));
        m[l] = _mm_cmpeq_epi8(c, escape);
        v[l] = _mm_andnot_si128(m[l], _mm_sub_epi8(c, bias));
    }
    m[0] = _mm_and_si128(m[0], notFirst);
    const bool escapes =
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(m[0], m[1]), _mm_or_si128(m[2], m[3]))) != 0;
    v[0] = _mm_or_si128(_mm_and_si128(v[0], notFirst), _mm_cvtsi32_si128(d0));
    v[0] = prefixBytes(v[0]);
    for (int l = 1; l < 4; ++l)
        v[l] = _mm_add_epi8(prefixBytes(v[l]), _mm_shuffle_epi8(v[l - 1], lastLane));
    if (escapes) {
        const __m128i columns = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        const __m128i none = _mm_set1_epi8(-1);
        // The row's escapes against what remains, once; the loads below
        // need no care while 16 bytes follow the row's last escape.
        const __m128i ones = _mm_add_epi8(_mm_add_epi8(_mm_and_si128(m[0], one), _mm_and_si128(m[1], one)),
                                          _mm_add_epi8(_mm_and_si128(m[2], one), _mm_and_si128(m[3], one)));
        const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
        const int total = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        if (total > end - esc)
            QZGlobal::throwError(ErrBadData);
        const bool near = end - esc < total + 16;
        __m128i carry = _mm_setzero_si128();
        const uint8_t *from = esc;
        for (int l = 0; l < 4; ++l) {
            // Escapes up to each column (so the last lane holds the count),
            // and the column of the last of them (-1 for none: the shuffle
            // gives 0 there).
            const __m128i rank = prefixBytes(_mm_and_si128(m[l], one));
            const __m128i last = _mm_sub_epi8(prefixMax(_mm_and_si128(m[l], columns)), one);
            const int n = _mm_extract_epi16(rank, 7) >> 8;
            const __m128i stored =
                near ? loadBefore(from, end) : _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            const __m128i x = _mm_shuffle_epi8(stored, _mm_sub_epi8(rank, one));
            from += n;
            // Each escape's amount, carried to its run; columns before the
            // first escape carry the amount the columns before them ended
            // with.
            const __m128i t = _mm_sub_epi8(_mm_sub_epi8(x, v[l]), a[l]);
            __m128i run = _mm_shuffle_epi8(t, last);
            run = _mm_or_si128(run, _mm_and_si128(_mm_cmpeq_epi8(last, none), carry));
            carry = _mm_shuffle_epi8(run, lastLane);
            v[l] = _mm_add_epi8(v[l], run);
        }
        esc = from;
    }
    for (int l = 0; l < 4; ++l)
        a[l] = _mm_add_epi8(v[l], a[l]);
}

} // namespace

bool available() { return kDetected && allowed; }

bool allow(bool on)
{
    const bool was = allowed;
    allowed = on;
    return was;
}

QZ_SSSE3 void decodePredictor64(int h, uint8_t *out, const uint8_t *data, int length)
{
    if (h < 1 || h > 64 || length < 2)
        QZGlobal::throwError(ErrBadData);
    const int k = data[0];
    if (k < 1 || k > 7)
        QZGlobal::throwError(ErrBadData);
    const int count = kW * h - 1;
    const int64_t codeBytes = (static_cast<int64_t>(count) * k + 7) / 8;
    if (codeBytes > length - 2)
        QZGlobal::throwError(ErrBadData);
    const uint8_t *esc = data + 2 + codeBytes;
    const uint8_t *const end = data + length;
    alignas(16) uint8_t room[kCodeRoom];
    uint8_t *codes = room + 16;
    sse2::unpackCodes8(k, codes, data + 2, count);
    const uint8_t bias = static_cast<uint8_t>((1 << (k - 1)) - 1);
    const uint8_t escape = static_cast<uint8_t>((1 << k) - 1);
    const __m128i vbias = _mm_set1_epi8(static_cast<char>(bias));
    const __m128i vescape = _mm_set1_epi8(static_cast<char>(escape));

    // First row: a prefix sum from the first sample.
    __m128i a[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    row8(a, codes - 1, data[1], vbias, vescape, esc, end);
    for (int l = 0; l < 4; ++l)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * l), a[l]);
    // First column, against the sample above.
    uint8_t column[64];
    column[0] = out[0];
    decodeFirstColumn(codes + kW - 1, h, escape, bias, esc, end, column);
    // The rest, row by row, the row above kept in registers.
    const uint8_t *rowCodes = codes + (kW - 1) + (h - 1) - 1;
    for (int r = 1; r < h; ++r, rowCodes += kW - 1) {
        const uint8_t d0 = static_cast<uint8_t>(column[r] - column[r - 1]);
        row8(a, rowCodes, d0, vbias, vescape, esc, end);
        uint8_t *row = out + r * kW;
        for (int l = 0; l < 4; ++l)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + 16 * l), a[l]);
    }
}

} // namespace ssse3
} // namespace tilecodec
} // namespace QZ
