// Packed-difference coding: the delta bit-pack and the gradient predictor.
// Codes of w bits are packed least significant bit first (code j in stream
// bits j*w .. j*w+w-1, stream bit b in bit b % 8 of byte b / 8); the 16-bit
// forms round the packed part up to whole 16-bit words.
#include "framework/tiles/codec/PackedDiff.h"

#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/codec/Predictor_p.h"

#include <cstring>

namespace QZ {
namespace tilecodec {

namespace {

// The largest tile is 64 by 64 and its first sample is stored outside the codes, so 4095 codes are
// the most a block can need. The local code arrays have this size; the decoders keep to it through
// checkSize, while the encoder takes it as a precondition on w and h.
constexpr int kMaxCodes = 64 * 64 - 1;

// Bytes of c packed codes of w bits.
inline int64_t packedBytes8(int64_t c, int w) { return (c * w + 7) / 8; }
// Three codes of 7 bits are 21 bits: 3 bytes in the 8-bit form, but 4 here, as two whole words.
inline int64_t packedBytes16(int64_t c, int w) { return (c * w + 15) / 16 * 2; }

// Writes the codes; bits after the last code are 0 up to `bytes`. Whole
// 32-bit words leave the accumulator as they fill (little-endian, as the
// stream orders its bits).
void packCodes(const int32_t *values, int count, int bias, int width, uint8_t *out, int64_t bytes)
{
    // A block of one sample has no codes and zero packed bytes, so nothing is written.
    if (bytes <= 0)
        return;
    uint64_t acc = 0;
    int held = 0;
    uint8_t *p = out;
    const uint32_t mask = (1u << width) - 1;
    for (int j = 0; j < count; ++j) {
        // The mask cuts the sum to its low bits, since a negative or too large one would otherwise
        // spill into the codes after it. At most 31 bits are held here and width is at most 15, so
        // acc never needs more than 46 bits.
        acc |= static_cast<uint64_t>(static_cast<uint32_t>(values[j] + bias) & mask) << held;
        held += width;
        if (held >= 32) {
            LE::put32(p, static_cast<uint32_t>(acc));
            p += 4;
            acc >>= 32;
            held -= 32;
        }
    }
    // Up to 31 bits remain, so this writes at most four bytes; unused high bits of the last one
    // are already 0 in acc.
    for (; held > 0; held -= 8, acc >>= 8)
        *p++ = static_cast<uint8_t>(acc);
    // Rounding up to 16-bit words can leave one byte unwritten: 21 bits fill 3 bytes of 4, and the
    // fourth is cleared here.
    std::memset(p, 0, static_cast<size_t>(out + bytes - p));
}

// One unpacking routine per width: eight codes take exactly W bytes, read
// as two little-endian words so that widths up to 15 fit; then the rest one
// by one. Reads (count * W + 7) / 8 bytes.
template <int W>
void unpackWidth(uint16_t *codes, const uint8_t *p, int count)
{
    constexpr uint32_t mask = (1u << W) - 1;
    int j = 0;
    for (; j + 8 <= count; j += 8, p += W) {
        uint64_t lo = 0, hi = 0;
        // Only the W bytes of this group are read, so the last full group never reaches past the
        // packed codes.
        for (int b = 0; b < (W < 8 ? W : 8); ++b)
            lo |= static_cast<uint64_t>(p[b]) << (8 * b);
        for (int b = 8; b < W; ++b)
            hi |= static_cast<uint64_t>(p[b]) << (8 * (b - 8));
        for (int k = 0; k < 8; ++k) {
            const int bit = k * W;
            uint64_t v;
            // With W = 15, code 4 starts at bit 60 and straddles the words: 4 bits come from lo
            // and 11 from hi << 4. Code 5 starts at bit 75 and is hi >> 11. The order of the tests
            // leaves the last branch with bit between 1 and 63, so neither shift reaches 64, which
            // would be undefined.
            if (bit + W <= 64)
                v = lo >> bit;
            else if (bit >= 64)
                v = hi >> (bit - 64);
            else
                v = (lo >> bit) | (hi << (64 - bit));
            codes[j + k] = static_cast<uint16_t>(v & mask);
        }
    }
    // p is at the first byte of code j now.
    for (int k = 0; j < count; ++j, ++k) {
        // A code spans at most three bytes (7 bits of offset plus 15), and only the bytes it
        // touches are read. With W = 5, code 1 starts at bit 5, so bytes 0 and 1 are joined and
        // shifted right by 5.
        const int bit = k * W;
        const int first = bit >> 3, last = (bit + W - 1) >> 3;
        uint32_t v = 0;
        for (int b = first; b <= last; ++b)
            v |= static_cast<uint32_t>(p[b]) << (8 * (b - first));
        codes[j] = static_cast<uint16_t>((v >> (bit & 7)) & mask);
    }
}

using Unpacker = void (*)(uint16_t *, const uint8_t *, int);
// Indexed by width. Entry 0 is null, so callers must reject width 0, and widths above 15, before
// the call.
const Unpacker kUnpackers[16] = {
    nullptr,         unpackWidth<1>,  unpackWidth<2>,  unpackWidth<3>,  unpackWidth<4>,  unpackWidth<5>,
    unpackWidth<6>,  unpackWidth<7>,  unpackWidth<8>,  unpackWidth<9>,  unpackWidth<10>, unpackWidth<11>,
    unpackWidth<12>, unpackWidth<13>, unpackWidth<14>, unpackWidth<15>,
};

// Keeps w * h - 1 within kMaxCodes, so it must run before any code is unpacked into a local array.
void checkSize(int w, int h)
{
    if (w < 1 || h < 1 || w > 64 || h > 64)
        QZGlobal::throwError(ErrBadData);
}

// Delta order: every sample but the first, row by row; a row's first sample
// refers to the first sample of the row above, any other to its left
// neighbour.
template <typename S>
int deltaWidthOf(int w, int h, const S *s, int32_t *diff, int maxWidth)
{
    // The first difference replaces both bounds (j is 1 by then). A block of one sample has no
    // differences, keeps 0 and 0, and gets width 1.
    int32_t lo = 0, hi = 0;
    int j = 0;
    for (int r = 0; r < h; ++r) {
        const S *row = s + r * w;
        if (r > 0) {
            const int32_t d = static_cast<int32_t>(row[0]) - static_cast<int32_t>(row[-w]);
            diff[j++] = d;
            lo = j == 1 || d < lo ? d : lo;
            hi = j == 1 || d > hi ? d : hi;
        }
        for (int c = 1; c < w; ++c) {
            const int32_t d = static_cast<int32_t>(row[c]) - static_cast<int32_t>(row[c - 1]);
            diff[j++] = d;
            lo = j == 1 || d < lo ? d : lo;
            hi = j == 1 || d > hi ? d : hi;
        }
    }
    // A width covers -half + 1 to half, one more above zero than below, to suit the bias of half -
    // 1. Width 3 holds -3 to 4, stored as 0 to 7; a difference of -4 needs width 4.
    for (int width = 1; width <= maxWidth; ++width) {
        const int32_t half = 1 << (width - 1);
        if (lo >= -half + 1 && hi <= half)
            return width;
    }
    // 0 means that no allowed width holds the differences. It is an answer for the caller, not a
    // width to pack with.
    return 0;
}

// Undoes the packing in the same order as deltaWidthOf lists the differences, each sample being
// built on one already written to out. Sums are cut to the sample type, so codes that lead out of
// range wrap around instead of failing.
template <typename S>
void rebuildDeltas(int w, int h, unsigned first, const uint16_t *codes, S *out, int width)
{
    const int bias = (1 << (width - 1)) - 1;
    out[0] = static_cast<S>(first);
    int j = 0;
    for (int r = 0; r < h; ++r) {
        S *row = out + r * w;
        if (r > 0)
            row[0] = static_cast<S>(row[-w] + codes[j++] - bias);
        for (int c = 1; c < w; ++c)
            row[c] = static_cast<S>(row[c - 1] + codes[j++] - bias);
    }
}

// Walks a block in predictor order, calling f(position, prediction) with the
// prediction from samples already visited: the first row against the left
// neighbour, the first column against the sample above, the rest against
// left + above - above-left.
template <typename S, typename F>
void predictorOrder(int w, int h, const S *s, F f)
{
    // The order is the whole first row, then the rest of the first column, then the inner samples
    // row by row; for 3 by 3 the positions are 1, 2, 3, 6, 4, 5, 7, 8. Encoder, plans and decoder
    // must share it, because codes and escapes carry no positions. The decoder passes its own
    // output as s, so f must store a sample before the walk goes on.
    for (int c = 1; c < w; ++c)
        f(c, static_cast<int32_t>(s[c - 1]));
    for (int r = 1; r < h; ++r)
        f(r * w, static_cast<int32_t>(s[(r - 1) * w]));
    for (int r = 1; r < h; ++r) {
        for (int c = 1; c < w; ++c) {
            const int p = r * w + c;
            f(p, static_cast<int32_t>(s[p - 1]) + static_cast<int32_t>(s[p - w]) - static_cast<int32_t>(s[p - w - 1]));
        }
    }
}

// Residual classes: 0 for 0, else the significant bits of |r|, capped.
struct Class8Table {
    // Indexed by |r|. Predictions from 8-bit samples lie between -255 and 510, so |r| is at most
    // 510 and stays inside the table.
    uint8_t v[512];
    constexpr Class8Table() : v()
    {
        for (int i = 1; i < 512; ++i) {
            int bits = 0;
            for (int x = i; x; x >>= 1)
                ++bits;
            // Width k holds |r| up to 2^(k-1) - 1, that is, classes below k. At the widest code,
            // 7, everything from 64 up escapes, so larger classes need no telling apart.
            v[i] = static_cast<uint8_t>(bits > 7 ? 7 : bits);
        }
    }
};
constexpr Class8Table kClass8{};

inline int class16(uint32_t v)
{
    // Zero is answered first because __builtin_clz is undefined for it.
    if (v == 0)
        return 0;
    // 16384 is the first value with 15 bits and the first that escapes at width 15, so all from
    // there on share class 15.
    if (v >= 16384)
        return 15;
    return 32 - __builtin_clz(v);
}

// Writes k, the first sample, the packed codes, then the escaped samples in walk order. Returns
// the total length.
template <typename S>
int encodePredictorOf(int w, int h, const S *s, const int32_t *residuals, uint8_t *out, int k)
{
    const int n = w * h;
    const int count = n - 1;
    // With k = 5 the limit is 15: residuals -15 to 15 become codes 0 to 30, and 31, all bits set,
    // is left over as the escape.
    const int32_t limit = (1 << (k - 1)) - 1;
    const int32_t escape = (1 << k) - 1;
    int32_t codes[kMaxCodes];
    const int head = sizeof(S) == 1 ? 2 : 3;
    out[0] = static_cast<uint8_t>(k);
    if (sizeof(S) == 2)
        LE::put16(out + 1, s[0]);
    else
        out[1] = static_cast<uint8_t>(s[0]);
    const int64_t codeBytes = sizeof(S) == 1 ? packedBytes8(count, k) : packedBytes16(count, k);
    // Escapes are written during the walk, before the codes are packed, so their place is worked
    // out from the code size first.
    uint8_t *esc = out + head + codeBytes;
    int j = 0;
    // The walk serves only to find the position of each sample; its prediction is ignored since
    // residuals[j] already accounts for it.
    predictorOrder(w, h, s, [&](int p, int32_t) {
        const int32_t r = residuals[j];
        if (r >= -limit && r <= limit) {
            codes[j] = r + limit;
        } else {
            codes[j] = escape;
            // An escape stores the sample itself, not its residual, which might not fit in the
            // sample type.
            if (sizeof(S) == 2)
                LE::put16(esc, s[p]);
            else
                esc[0] = static_cast<uint8_t>(s[p]);
            esc += sizeof(S);
        }
        ++j;
    });
    packCodes(codes, count, 0, k, out + head, codeBytes);
    return static_cast<int>(esc - out);
}

template <typename S>
void decodePredictorOf(int w, int h, S *out, const uint8_t *data, int length, int maxWidth)
{
    checkSize(w, h);
    const int n = w * h;
    const int count = n - 1;
    const int head = sizeof(S) == 1 ? 2 : 3;
    if (length < head)
        QZGlobal::throwError(ErrBadData);
    const int k = data[0];
    // k comes from the data and selects the unpacker, so it is checked before use as an index.
    if (k < 1 || k > maxWidth)
        QZGlobal::throwError(ErrBadData);
    const int64_t codeBytes = sizeof(S) == 1 ? packedBytes8(count, k) : packedBytes16(count, k);
    // Covers every byte the unpacker reads.
    if (codeBytes > length - head)
        QZGlobal::throwError(ErrBadData);
    uint16_t codes[kMaxCodes];
    kUnpackers[k](codes, data + head, count);
    const uint8_t *esc = data + head + codeBytes;
    const uint8_t *const end = data + length;
    const int32_t bias = (1 << (k - 1)) - 1;
    const unsigned escape = (1u << k) - 1;
    out[0] = sizeof(S) == 1 ? static_cast<S>(data[1]) : static_cast<S>(LE::get16(data + 1));
    int j = 0;
    predictorOrder(w, h, out, [&](int p, int32_t prediction) {
        const unsigned c = codes[j++];
        if (c == escape) {
            // The number of escapes is known only as the codes are walked, so each is checked as
            // it comes. Data that runs short here throws with part of out already written.
            if (end - esc < static_cast<ptrdiff_t>(sizeof(S)))
                QZGlobal::throwError(ErrBadData);
            out[p] = sizeof(S) == 1 ? static_cast<S>(esc[0]) : static_cast<S>(LE::get16(esc));
            esc += sizeof(S);
        } else {
            // The bias equals the encoder's limit, so for k = 5 code 15 means the prediction was
            // exact.
            out[p] = static_cast<S>(prediction + static_cast<int32_t>(c) - bias);
        }
    });
}

// What differs between the depths: the widest code and how codes are
// rounded up (bytes, or whole 16-bit words).
template <typename S>
struct Packing;
// The general template has no definition, so any other sample type fails to compile.
template <>
struct Packing<uint8_t> {
    static constexpr int kMaxWidth = 7;
    static int64_t bytes(int64_t c, int w) { return packedBytes8(c, w); }
};
template <>
struct Packing<uint16_t> {
    static constexpr int kMaxWidth = 15;
    static int64_t bytes(int64_t c, int w) { return packedBytes16(c, w); }
};

template <typename S>
void decodeDeltasOf(int w, int h, unsigned first, const uint8_t *packed, int packedLength, S *out, int width)
{
    checkSize(w, h);
    if (width < 1 || width > Packing<S>::kMaxWidth)
        QZGlobal::throwError(ErrBadData);
    const int count = w * h - 1;
    // Must come before unpacking, which has no length of its own to check against.
    if (Packing<S>::bytes(count, width) > packedLength)
        QZGlobal::throwError(ErrBadData);
    uint16_t codes[kMaxCodes];
    kUnpackers[width](codes, packed, count);
    rebuildDeltas(w, h, first, codes, out, width);
}

} // namespace

int deltaWidth(int w, int h, const uint8_t *samples, int32_t *differences)
{
    return deltaWidthOf(w, h, samples, differences, 7);
}
int deltaWidth(int w, int h, const uint16_t *samples, int32_t *differences)
{
    return deltaWidthOf(w, h, samples, differences, 15);
}

// S appears in no parameter, so callers must name it; it only decides the rounding of the packed
// size. The width must be one that deltaWidth found, not its 0, or the differences are cut by the
// mask.
template <typename S>
void packDeltas(int w, int h, const int32_t *differences, uint8_t *out, int width)
{
    const int count = w * h - 1;
    packCodes(differences, count, (1 << (width - 1)) - 1, width, out, Packing<S>::bytes(count, width));
}
template void packDeltas<uint8_t>(int, int, const int32_t *, uint8_t *, int);
template void packDeltas<uint16_t>(int, int, const int32_t *, uint8_t *, int);

// Checks the width alone. The caller must see to it that packed holds all count codes and that
// codes has room for them.
template <typename S>
void unpackCodes(int width, uint16_t *codes, const uint8_t *packed, int count)
{
    if (width < 1 || width > Packing<S>::kMaxWidth)
        QZGlobal::throwError(ErrBadData);
    kUnpackers[width](codes, packed, count);
}
template void unpackCodes<uint8_t>(int, uint16_t *, const uint8_t *, int);
template void unpackCodes<uint16_t>(int, uint16_t *, const uint8_t *, int);

void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint8_t *out, int width)
{
    decodeDeltasOf(w, h, first, packed, packedLength, out, width);
}
void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint16_t *out, int width)
{
    decodeDeltasOf(w, h, first, packed, packedLength, out, width);
}

// best starts at 2n with k = 5; widths are tried from 7 down and taken only
// when strictly cheaper, so ties keep the larger width.
int planPredictor(int w, int h, const uint8_t *samples, int32_t *residuals, int *estimate)
{
    const int n = w * h;
    int counts[8] = {};
    int j = 0;
    predictorOrder(w, h, samples, [&](int p, int32_t prediction) {
        const int32_t r = static_cast<int32_t>(samples[p]) - prediction;
        residuals[j++] = r;
        ++counts[kClass8.v[r < 0 ? -r : r]];
    });
    int best = 2 * n, k = 5;
    int escapes = 0;
    // Going down, escapes gathers the classes that no longer fit: at width 7 those with |r| of 64
    // or more, at width 6 also 32 to 63. Each costs one byte beside its code. For a flat 64 by 64
    // block, width 2 wins with 1024 bytes.
    for (int width = 7; width >= 2; --width) {
        escapes += counts[width];
        const int cost = static_cast<int>(packedBytes8(n - 1, width)) + escapes;
        if (cost < best) {
            best = cost;
            k = width;
        }
    }
    // The 2 bytes are k and the first sample, which makes this the exact length encodePredictor
    // returns for this k.
    if (estimate)
        *estimate = best + 2;
    return k;
}

// best starts at 4n with k = 12; ties keep the larger width.
int planPredictor(int w, int h, const uint16_t *samples, int32_t *residuals, int *estimate)
{
    const int n = w * h;
    int counts[16] = {};
    int j = 0;
    predictorOrder(w, h, samples, [&](int p, int32_t prediction) {
        const int32_t r = static_cast<int32_t>(samples[p]) - prediction;
        residuals[j++] = r;
        ++counts[class16(static_cast<uint32_t>(r < 0 ? -r : r))];
    });
    int best = 4 * n, k = 12;
    int escapes = 0;
    for (int width = 15; width >= 2; --width) {
        escapes += counts[width];
        // Counted in 16-bit words, one for each escape, then doubled to bytes.
        const int cost = 2 * (static_cast<int>(packedBytes16(n - 1, width)) / 2 + escapes);
        if (cost < best) {
            best = cost;
            k = width;
        }
    }
    // Here the head is 3 bytes: k and a 16-bit first sample.
    if (estimate)
        *estimate = best + 3;
    return k;
}

// The 16-bit plan walked row by row, counting the changes on the way.
int planPredictorCounting(int w, int h, const uint16_t *s, int32_t *residuals, int *estimate, int *changes)
{
    const int n = w * h;
    int counts[16] = {};
    int changed = 0;
    int32_t *res = residuals;
    // Appends residuals in the order of predictorOrder, so they suit encodePredictor just as those
    // of planPredictor do.
    auto note = [&](int32_t r) {
        *res++ = r;
        ++counts[class16(static_cast<uint32_t>(r < 0 ? -r : r))];
    };
    for (int c = 1; c < w; ++c) {
        const int32_t d = static_cast<int32_t>(s[c]) - static_cast<int32_t>(s[c - 1]);
        changed += d != 0;
        note(d);
    }
    for (int r = 1; r < h; ++r) {
        // A change is counted against the sample before in memory, the last of the row above,
        // while the residual refers to the first sample of that row. The total therefore matches
        // what the change mask of the whole block needs.
        changed += s[r * w] != s[r * w - 1];
        note(static_cast<int32_t>(s[r * w]) - static_cast<int32_t>(s[(r - 1) * w]));
    }
    for (int r = 1; r < h; ++r) {
        const uint16_t *row = s + r * w, *above = row - w;
        for (int c = 1; c < w; ++c) {
            const int32_t left = static_cast<int32_t>(row[c]) - static_cast<int32_t>(row[c - 1]);
            changed += left != 0;
            // The same residual as with left + above - above-left, reusing the left difference.
            // For sample 10 with left 7, above 9 and above-left 5, both 3 - 4 and 10 - 11 give -1.
            note(left - (static_cast<int32_t>(above[c]) - static_cast<int32_t>(above[c - 1])));
        }
    }
    int best = 4 * n, k = 12;
    int escapes = 0;
    for (int width = 15; width >= 2; --width) {
        escapes += counts[width];
        const int cost = 2 * (static_cast<int>(packedBytes16(n - 1, width)) / 2 + escapes);
        if (cost < best) {
            best = cost;
            k = width;
        }
    }
    if (estimate)
        *estimate = best + 3;
    if (changes)
        *changes = changed;
    return k;
}

// The residuals must come from a plan over the same samples and size. Any k from 1 to 7 gives data
// that decodes; the plan's k is the cheapest from 2 to 7.
int encodePredictor(int w, int h, const uint8_t *samples, const int32_t *residuals, uint8_t *out, int k)
{
    return encodePredictorOf(w, h, samples, residuals, out, k);
}
int encodePredictor(int w, int h, const uint16_t *samples, const int32_t *residuals, uint8_t *out, int k)
{
    return encodePredictorOf(w, h, samples, residuals, out, k);
}

void decodePredictorPlain(int w, int h, uint8_t *out, const uint8_t *data, int length)
{
    decodePredictorOf(w, h, out, data, length, 7);
}
void decodePredictorPlain(int w, int h, uint16_t *out, const uint8_t *data, int length)
{
    decodePredictorOf(w, h, out, data, length, 15);
}

// Rows of 64 samples (every tile) take the row-parallel form.
void decodePredictor(int w, int h, uint8_t *out, const uint8_t *data, int length)
{
    if (w == 64 && ssse3::available())
        ssse3::decodePredictor64(h, out, data, length);
    else if (w == 64)
        sse2::decodePredictor64(h, out, data, length);
    else
        decodePredictorPlain(w, h, out, data, length);
}
void decodePredictor(int w, int h, uint16_t *out, const uint8_t *data, int length)
{
    // The 16-bit depth has one row-parallel form, taken without asking ssse3::available().
    if (w == 64)
        sse2::decodePredictor64(h, out, data, length);
    else
        decodePredictorPlain(w, h, out, data, length);
}

} // namespace tilecodec
} // namespace QZ
