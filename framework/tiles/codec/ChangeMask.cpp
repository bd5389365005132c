// Change-mask coding: one bit per sample (set where the run changes) and the
// values at the changes; the two-level form codes the mask bytes again.
#include "framework/tiles/codec/ChangeMask.h"

#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/codec/ChangeMask_p.h"
#include "framework/tiles/codec/Predictor_p.h"

#include <cstring>
#include <utility>

namespace QZ {
namespace tilecodec {

namespace {

inline void putValue(uint8_t *&v, uint8_t s) { *v++ = s; }
inline void putValue(uint8_t *&v, uint16_t s)
{
    LE::put16(v, s);
    v += 2;
}
inline void takeValue(const uint8_t *&v, uint8_t &prev) { prev = *v++; }
inline void takeValue(const uint8_t *&v, uint16_t &prev)
{
    prev = LE::get16(v);
    v += 2;
}

template <typename S>
int encode(int n, const S *s, uint8_t *out, int *maskLength)
{
    const int m = (n + 7) / 8;
    std::memset(out, 0, static_cast<size_t>(m));
    uint8_t *v = out + m;
    out[0] = 0x80;
    putValue(v, s[0]);
    for (int i = 1; i < n; ++i) {
        if (s[i] != s[i - 1]) {
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | 0x80 >> (i & 7));
            putValue(v, s[i]);
        }
    }
    if (maskLength)
        *maskLength = m;
    return static_cast<int>(v - out);
}

// Number of positions i >= 1 whose sample differs from the one before.
template <typename S>
int changes(int n, const S *s)
{
    int c = 0;
    int i = 1;
    for (; i + 4 <= n; i += 4)
        c += (s[i] != s[i - 1]) + (s[i + 1] != s[i]) + (s[i + 2] != s[i + 1]) + (s[i + 3] != s[i + 2]);
    for (; i < n; ++i)
        c += s[i] != s[i - 1];
    return c;
}

// Set bits among the first n mask bits: the values the mask asks for.
int maskedCount(int n, const uint8_t *mask)
{
    int c = 0;
    const int whole = n >> 3;
    for (int i = 0; i < whole; ++i)
        c += __builtin_popcount(mask[i]);
    if (n & 7)
        c += __builtin_popcount(mask[whole] & (0xFF00u >> (n & 7)));
    return c;
}

// One mask-step routine, unrolled: bit 7 - K of M takes the next value.
template <unsigned M, int K, typename S>
inline void stepOne(S *out, const uint8_t *&v, S &prev)
{
    if constexpr ((M & (0x80u >> K)) != 0)
        takeValue(v, prev);
    out[K] = prev;
}

template <unsigned M, typename S, size_t... K>
inline const uint8_t *stepAll(S *out, const uint8_t *v, S &previous, std::index_sequence<K...>)
{
    S prev = previous;
    (stepOne<M, static_cast<int>(K)>(out, v, prev), ...);
    previous = prev;
    return v;
}

template <unsigned M, typename S>
const uint8_t *maskStep(S *out, const uint8_t *values, S &previous)
{
    return stepAll<M>(out, values, previous, std::make_index_sequence<8>());
}

template <typename S, size_t... M>
constexpr auto makeStepTable(std::index_sequence<M...>)
{
    using Step = const uint8_t *(*)(S *, const uint8_t *, S &);
    struct Table {
        Step steps[256];
    };
    return Table{{&maskStep<static_cast<unsigned>(M), S>...}};
}

constexpr auto kSteps8 = makeStepTable<uint8_t>(std::make_index_sequence<256>());
constexpr auto kSteps16 = makeStepTable<uint16_t>(std::make_index_sequence<256>());

// The fast form (where the processor has no SSSE3, or the road is not
// allowed): runs of mask bytes of 0 (eight samples repeating the one
// before) are filled eight samples to a store, and an 8-bit mask byte builds
// its eight samples in one word, a set bit at a time (mask tiles set few);
// 16-bit mask bytes go to the table routines. The plain form calls the table
// for every mask byte. Both give the same samples.
template <bool Fast, typename S>
const uint8_t *expand(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, S *out)
{
    if constexpr (Fast && sizeof(S) == 1) {
        if (ssse3::available())
            return ssse3::expandChangeMask8(n, values, valueBytes, mask, out);
    }
    if (n <= 0)
        return values;
    // The table routines trust the value list: count what the mask asks for
    // against what was given before expanding anything.
    if (static_cast<int64_t>(maskedCount(n, mask)) * static_cast<int64_t>(sizeof(S)) > valueBytes)
        QZGlobal::throwError(ErrBadData);
    S prev = 0;
    const int whole = n >> 3;
    for (int i = 0; i < whole;) {
        const uint8_t m = mask[i];
        if constexpr (Fast) {
            if (m == 0) {
                // The run's end: zero mask bytes eight at a time, then one
                // by one.
                int j = i + 1;
                for (uint64_t eight; j + 8 <= whole && (std::memcpy(&eight, mask + j, 8), eight == 0);)
                    j += 8;
                while (j < whole && mask[j] == 0)
                    ++j;
                S fill[16];
                for (S &f : fill)
                    f = prev;
                for (; i + 2 <= j; i += 2, out += 16)
                    std::memcpy(out, fill, sizeof fill);
                if (i < j) {
                    std::memcpy(out, fill, sizeof fill / 2);
                    ++i;
                    out += 8;
                }
                continue;
            }
            if constexpr (sizeof(S) == 1) {
                // Eight samples in a word: from each set bit on, the next
                // value.
                uint64_t word = prev * 0x0101010101010101ull;
                for (unsigned bits = m; bits;) {
                    const int k = __builtin_clz(bits) - 24;
                    const uint64_t below = k ? ~0ull >> (64 - 8 * k) : 0;
                    word = (word & below) | (*values++ * 0x0101010101010101ull & ~below);
                    bits &= ~(0x80u >> k);
                }
                std::memcpy(out, &word, 8);
                prev = static_cast<S>(word >> 56);
                ++i;
                out += 8;
                continue;
            }
        }
        if constexpr (sizeof(S) == 1)
            values = maskSteps8[m](out, values, prev);
        else
            values = maskSteps16[m](out, values, prev);
        ++i;
        out += 8;
    }
    const unsigned last = (n & 7) ? mask[whole] : 0;
    for (int k = 0; k < (n & 7); ++k) {
        if (last & (0x80u >> k))
            takeValue(values, prev);
        out[k] = prev;
    }
    return values;
}

// The plain form, or the two-level form when it is no longer (a tie picks
// the two-level form): the plain mask bytes coded again as 8-bit samples.
template <typename S>
int encodeTwoLevelOf(int n, const S *samples, uint8_t *out, int *twoLevel)
{
    const int m = (n + 7) / 8;
    ScratchBuf<uint8_t, 10000> plain(m + static_cast<int>(sizeof(S)) * n);
    ScratchBuf<uint8_t, 1024> inner((m + 7) / 8 + m);
    int maskLength = 0;
    const int l1 = encode(n, samples, plain.data, &maskLength);
    const int l2 = encode(m, plain.data, inner.data, nullptr);
    const int t = l2 + 2 + (l1 - m);
    if (l1 < t) {
        std::memcpy(out, plain.data, static_cast<size_t>(l1));
        *twoLevel = 0;
        return l1;
    }
    LE::put16(out, static_cast<uint16_t>(l2));
    std::memcpy(out + 2, inner.data, static_cast<size_t>(l2));
    std::memcpy(out + 2 + l2, plain.data + m, static_cast<size_t>(l1 - m));
    *twoLevel = 1;
    return t;
}

} // namespace

const MaskStep8 maskSteps8[256] = {
#define QZ_STEP(i) kSteps8.steps[i]
#define QZ_STEP4(i) QZ_STEP(i), QZ_STEP(i + 1), QZ_STEP(i + 2), QZ_STEP(i + 3)
#define QZ_STEP16(i) QZ_STEP4(i), QZ_STEP4(i + 4), QZ_STEP4(i + 8), QZ_STEP4(i + 12)
#define QZ_STEP64(i) QZ_STEP16(i), QZ_STEP16(i + 16), QZ_STEP16(i + 32), QZ_STEP16(i + 48)
    QZ_STEP64(0), QZ_STEP64(64), QZ_STEP64(128), QZ_STEP64(192)
#undef QZ_STEP
#define QZ_STEP(i) kSteps16.steps[i]
};

const MaskStep16 maskSteps16[256] = {
    QZ_STEP64(0), QZ_STEP64(64), QZ_STEP64(128), QZ_STEP64(192)
#undef QZ_STEP
#undef QZ_STEP4
#undef QZ_STEP16
#undef QZ_STEP64
};

// Both depths

int encodeChangeMask(int n, const uint8_t *samples, uint8_t *out, int *maskLength)
{
    return encode(n, samples, out, maskLength);
}
int encodeChangeMask(int n, const uint16_t *samples, uint8_t *out, int *maskLength)
{
    return encode(n, samples, out, maskLength);
}

int changeMaskSize(int n, const uint8_t *samples) { return (n + 7) / 8 + 1 + changes(n, samples); }
int changeMaskSize(int n, const uint16_t *samples) { return (n + 7) / 8 + 2 * (1 + changes(n, samples)); }

int encodeTwoLevel(int n, const uint8_t *samples, uint8_t *out, int *twoLevel)
{
    return encodeTwoLevelOf(n, samples, out, twoLevel);
}
int encodeTwoLevel(int n, const uint16_t *samples, uint8_t *out, int *twoLevel)
{
    return encodeTwoLevelOf(n, samples, out, twoLevel);
}

const uint8_t *expandChangeMask(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, uint8_t *out)
{
    return expand<true>(n, values, valueBytes, mask, out);
}
const uint8_t *expandChangeMask(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, uint16_t *out)
{
    return expand<true>(n, values, valueBytes, mask, out);
}

namespace {

template <bool Runs, typename S>
void decodePlain(int n, const uint8_t *data, int length, S *out)
{
    const int m = (n + 7) / 8;
    if (n <= 0)
        return;
    if (length < m)
        QZGlobal::throwError(ErrBadData);
    expand<Runs>(n, data + m, length - m, data, out);
}

// The mask bytes of two-level data are expanded with the 8-bit routines
// into a scratch mask, then the samples from that mask and the values.
template <bool Runs, typename S>
void decodeTwoLevelOf(int n, const uint8_t *data, int length, S *out)
{
    if (n <= 0)
        return;
    const int m = (n + 7) / 8;
    const int m2 = (m + 7) / 8;
    if (length < 2)
        QZGlobal::throwError(ErrBadData);
    const int l2 = data[0] | data[1] << 8;
    if (l2 < m2 || l2 > length - 2)
        QZGlobal::throwError(ErrBadData);
    ScratchBuf<uint8_t, 512> mask(m);
    // The inner values end where the inner data ends.
    expand<Runs>(m, data + 2 + m2, l2 - m2, data + 2, mask.data);
    expand<Runs>(n, data + 2 + l2, length - 2 - l2, mask.data, out);
}

} // namespace

void decodeChangeMask(int n, const uint8_t *data, int length, uint8_t *out) { decodePlain<true>(n, data, length, out); }
void decodeChangeMask(int n, const uint8_t *data, int length, uint16_t *out) { decodePlain<true>(n, data, length, out); }
void decodeTwoLevel(int n, const uint8_t *data, int length, uint8_t *out) { decodeTwoLevelOf<true>(n, data, length, out); }
void decodeTwoLevel(int n, const uint8_t *data, int length, uint16_t *out)
{
    decodeTwoLevelOf<true>(n, data, length, out);
}

void decodeChangeMaskPlain(int n, const uint8_t *data, int length, uint8_t *out)
{
    decodePlain<false>(n, data, length, out);
}
void decodeChangeMaskPlain(int n, const uint8_t *data, int length, uint16_t *out)
{
    decodePlain<false>(n, data, length, out);
}
void decodeTwoLevelPlain(int n, const uint8_t *data, int length, uint8_t *out)
{
    decodeTwoLevelOf<false>(n, data, length, out);
}
void decodeTwoLevelPlain(int n, const uint8_t *data, int length, uint16_t *out)
{
    decodeTwoLevelOf<false>(n, data, length, out);
}

} // namespace tilecodec
} // namespace QZ
