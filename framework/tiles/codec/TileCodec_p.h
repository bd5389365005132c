#pragma once
// The coded-block grammar shared by the 8- and 16-bit tile codecs: the
// encoder with its fixed costs, tie rules and quadtree, and a decoder that
// trusts no length, width or split it reads.
//
// Block: a split byte (1: four quadrants follow, top-left, top-right,
// bottom-left, bottom-right; 0: a method byte and its data).
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/codec/BlockCodec.h"
#include "framework/tiles/codec/ChangeMask.h"
#include "framework/tiles/codec/PackedDiff.h"
#include "framework/tiles/codec/Predictor_p.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace QZ {
namespace tilecodec {

// Stored numbers: record encodings and block methods.
enum : uint8_t { kUniform = 0, kRaw = 1, kCoded = 2, kWidened8 = 18 };
enum : int {
    kMethodRaw = 0,
    kMethodDelta = 1,
    kMethodChangeMask = 2,
    kMethodPredictor = 3,
    kMethodTwoLevel = 4,
    kMethodFill = 127,
};

// Cost of a method the archive's version does not offer. Any value above
// every real cost gives the same choices; this is the one they were made with.
constexpr int32_t kNotOffered = 134217727;

using LE::put16;
using LE::put32;

// The quadtree level a tile record codes with: one more than the caller's
// below version 3 (held far above any useful depth so that it cannot
// overflow), none from version 3 on.
inline int recordLevel(int version, int32_t level)
{
    if (version >= 3)
        return 0;
    return level >= 64 ? 64 : level + 1;
}

// What differs between the depths.
template <typename S>
struct Depth;

template <>
struct Depth<uint8_t> {
    static constexpr int kMaxDeltaWidth = 7;
    static int deltaBytes(int n, int w) { return ((n - 1) * w + 7) / 8; }
    // The longest data each method can hold for n samples (width 7 and every
    // sample escaped for the predictor). A longer stored length is bad data,
    // and the reader takes no memory for it.
    static constexpr int maxChangeMask(int n) { return (n + 7) / 8 + n; }
    static constexpr int maxTwoLevel(int n) { return 2 + ((n + 7) / 8 + 7) / 8 + (n + 7) / 8 + n; }
    static constexpr int maxPredictor(int n) { return 2 + ((n - 1) * 7 + 7) / 8 + (n - 1); }
    // The least each method's data can take for n samples that are not all
    // equal: one change at least; width 2 with no escape (or the plan's
    // fallback of 2n when that is smaller).
    static int changeMaskFloor(int n) { return (n + 7) / 8 + 2; }
    static int predictorFloor(int n)
    {
        const int codes = ((n - 1) * 2 + 7) / 8;
        return (codes < 2 * n ? codes : 2 * n) + 2;
    }
};

template <>
struct Depth<uint16_t> {
    static constexpr int kMaxDeltaWidth = 15;
    static int deltaBytes(int n, int w) { return ((n - 1) * w + 15) / 16 * 2; }
    static constexpr int maxChangeMask(int n) { return (n + 7) / 8 + 2 * n; }
    static constexpr int maxTwoLevel(int n) { return 2 + ((n + 7) / 8 + 7) / 8 + (n + 7) / 8 + 2 * n; }
    static constexpr int maxPredictor(int n) { return 3 + ((n - 1) * 15 + 15) / 16 * 2 + 2 * (n - 1); }
    static int changeMaskFloor(int n) { return (n + 7) / 8 + 4; }
    static int predictorFloor(int n)
    {
        const int codes = ((n - 1) * 2 + 15) / 16 * 2;
        return (codes < 4 * n ? codes : 4 * n) + 3;
    }
};

// Samples are stored little-endian.
template <typename S>
inline void putSample(uint8_t *p, S v)
{
    if (sizeof(S) == 2)
        LE::put16(p, v);
    else
        p[0] = static_cast<uint8_t>(v);
}
template <typename S>
inline S getSample(const uint8_t *p)
{
    return sizeof(S) == 1 ? static_cast<S>(p[0]) : static_cast<S>(LE::get16(p));
}

template <typename S>
void copyQuadrantOut(int w, int h, int qx, int qy, const S *s, S *out)
{
    const int hw = w / 2, hh = h / 2;
    const S *from = s + static_cast<ptrdiff_t>(qy) * hh * w + qx * hw;
    for (int r = 0; r < hh; ++r)
        std::memcpy(out + r * hw, from + r * w, static_cast<size_t>(hw) * sizeof(S));
}

template <typename S>
void copyQuadrantIn(int w, int h, int qx, int qy, S *s, const S *quadrant)
{
    const int hw = w / 2, hh = h / 2;
    S *to = s + static_cast<ptrdiff_t>(qy) * hh * w + qx * hw;
    for (int r = 0; r < hh; ++r)
        std::memcpy(to + r * w, quadrant + r * hw, static_cast<size_t>(hw) * sizeof(S));
}

// Encoder of one block and its quadtree. The buffers are sized for a block
// of at most 64 x 64 samples: a split needs both sides even, so the quadtree
// is at most six splits deep, and each split level has its own quadrant and
// output area (a quadrant codes to at most B * n / 4 + 3 bytes).
template <typename S>
class BlockEncoder {
public:
    using D = Depth<S>;
    static constexpr int B = sizeof(S);
    static constexpr int kSplitLevels = 6;

    // plain: every cost computed by the plain coders, as the definition;
    // the fast forms must give the same bytes.
    BlockEncoder(int level, int version, bool plain = false) : level_(level), version_(version), plain_(plain) {}

    // Codes w x h samples (1..64 each) into out; returns the length.
    int encode(int w, int h, const S *s, int depth, uint8_t *out) { return encodeAt(w, h, s, depth, 0, out); }

private:
    static constexpr int quadrantOffset(int slot)
    {
        int at = 0;
        for (int i = 0; i < slot; ++i)
            at += 1024 >> (2 * i);
        return at;
    }
    static constexpr int splitOffset(int slot)
    {
        int at = 0;
        for (int i = 0; i < slot; ++i)
            at += B * (4096 >> (2 * i)) + 12;
        return at;
    }

    int encodeAt(int w, int h, const S *s, int depth, int slot, uint8_t *out)
    {
        const int n = w * h;
        if (allEqual(n, s)) {
            out[0] = 0;
            out[1] = kMethodFill;
            putSample(out + 2, s[0]);
            return 2 + B;
        }

        // Costs: raw, delta bit-pack (below version 3), change mask, and the
        // gradient predictor (from version 3); the cheapest wins, ties keep
        // the lower method. A method is costed only where its floor is below
        // the best cost so far: it could not win otherwise.
        int method = kMethodRaw;
        int32_t best = B * n;
        int deltaWidth = 0, k = 0;
        auto take = [&](int32_t cost, int m) {
            if (cost < best) {
                best = cost;
                method = m;
            }
        };
        if constexpr (B == 1) {
            if (vectorRoad(w)) {
                // Rows of whole vectors: the differences' range and the
                // changes, with the differences filled only for a delta pack.
                deltaWidth = sse2::deltaWidth8(w, h, s);
                if (deltaWidth)
                    take(D::deltaBytes(n, deltaWidth) + 1, kMethodDelta);
                if (D::changeMaskFloor(n) + 2 < best)
                    take((n + 7) / 8 + 1 + sse2::changes8(n, s) + 2, kMethodChangeMask);
                return encodeChosen(w, h, s, depth, slot, out, method, best, deltaWidth, k, false);
            }
        }
        if (version_ < 3) {
            deltaWidth = tilecodec::deltaWidth(w, h, s, work_);
            if (deltaWidth)
                take(D::deltaBytes(n, deltaWidth) + 1, kMethodDelta);
        }
        if (plain_) {
            take(changeMaskSize(n, s) + 2, kMethodChangeMask);
            if (version_ >= 3) {
                int estimate = 0;
                k = planPredictor(w, h, s, work_, &estimate);
                take(estimate + 4, kMethodPredictor);
            }
            return encodeChosen(w, h, s, depth, slot, out, method, best, deltaWidth, k);
        }
        if constexpr (B == 1) {
            if (version_ >= 3 && w == 64) {
                // Rows of 64: residuals, their magnitudes and the changes in
                // one pass give both costs.
                int estimate = 0, changes = 0;
                k = sse2::planPredictor64(h, s, work16_, &estimate, &changes);
                take((n + 7) / 8 + 1 + changes + 2, kMethodChangeMask);
                take(estimate + 4, kMethodPredictor);
                return encodeChosen(w, h, s, depth, slot, out, method, best, deltaWidth, k);
            }
        } else {
            if (version_ >= 3) {
                int estimate = 0, changes = 0;
                k = planPredictorCounting(w, h, s, work_, &estimate, &changes);
                take((n + 7) / 8 + 2 * (1 + changes) + 2, kMethodChangeMask);
                take(estimate + 4, kMethodPredictor);
                return encodeChosen(w, h, s, depth, slot, out, method, best, deltaWidth, k);
            }
        }
        if (D::changeMaskFloor(n) + 2 < best)
            take(changeMaskSize(n, s) + 2, kMethodChangeMask);
        if (version_ >= 3 && D::predictorFloor(n) + 4 < best) {
            int estimate = 0;
            k = planPredictor(w, h, s, work_, &estimate);
            take(estimate + 4, kMethodPredictor);
        }
        return encodeChosen(w, h, s, depth, slot, out, method, best, deltaWidth, k);
    }

    // Codes the block by the method chosen, or split when the quadrants
    // together are no longer than its cost.
    // planned: work_ holds this block's differences or residuals as costed.
    int encodeChosen(int w, int h, const S *s, int depth, int slot, uint8_t *out, int method, int32_t best,
                     int deltaWidth, int k, bool planned = true)
    {
        const int n = w * h;
        // The quadtree: the four quadrants together against the best cost; a
        // tie goes to the split.
        int32_t split = INT32_MAX;
        uint8_t *coded = nullptr;
        if (level_ > depth && w % 2 == 0 && h % 2 == 0 && slot < kSplitLevels && leavesCosted(w / 2, depth + 1)) {
            // Quadrants that are leaves: their lengths from their costs, and
            // their bytes written only when the split wins.
            S *quadrant = quadrants_ + quadrantOffset(slot);
            split = 0;
            for (int q = 0; q < 4; ++q) {
                copyQuadrantOut(w, h, q & 1, q >> 1, s, quadrant);
                split += leafLength(w / 2, h / 2, quadrant);
            }
            if (best >= split) {
                out[0] = 1;
                int at = 1;
                for (int q = 0; q < 4; ++q) {
                    copyQuadrantOut(w, h, q & 1, q >> 1, s, quadrant);
                    at += encodeAt(w / 2, h / 2, quadrant, depth + 1, slot + 1, out + at);
                }
                return at;
            }
            planned = false;
        } else if (level_ > depth && w % 2 == 0 && h % 2 == 0 && slot < kSplitLevels) {
            S *quadrant = quadrants_ + quadrantOffset(slot);
            coded = splits_ + splitOffset(slot);
            split = 0;
            for (int q = 0; q < 4; ++q) {
                copyQuadrantOut(w, h, q & 1, q >> 1, s, quadrant);
                split += encodeAt(w / 2, h / 2, quadrant, depth + 1, slot + 1, coded + split);
            }
        }
        if (best >= split) {
            out[0] = 1;
            std::memcpy(out + 1, coded, static_cast<size_t>(split));
            return split + 1;
        }

        // The quadrants reused the work array: plan again what the split
        // overwrote.
        const bool replan = coded != nullptr || !planned;
        out[0] = 0;
        out[1] = static_cast<uint8_t>(method);
        switch (method) {
        case kMethodRaw:
            if (B == 1)
                std::memcpy(out + 2, s, static_cast<size_t>(n));
            else
                for (int i = 0; i < n; ++i)
                    putSample(out + 2 + B * i, s[i]);
            return B * n + 2;
        case kMethodDelta:
            if constexpr (B == 1) {
                if (vectorRoad(w)) {
                    out[2] = static_cast<uint8_t>(deltaWidth);
                    putSample(out + 3, s[0]);
                    return 3 + B + sse2::packDeltas8(w, h, s, out + 3 + B, deltaWidth);
                }
            }
            if (replan)
                tilecodec::deltaWidth(w, h, s, work_);
            out[2] = static_cast<uint8_t>(deltaWidth);
            putSample(out + 3, s[0]);
            packDeltas<S>(w, h, work_, out + 3 + B, deltaWidth);
            return 3 + B + D::deltaBytes(n, deltaWidth);
        case kMethodChangeMask: {
            int length;
            if (version_ < 3) {
                length = encodeChangeMask(n, s, out + 4, nullptr);
            } else {
                int twoLevel = 0;
                length = encodeTwoLevel(n, s, out + 4, &twoLevel);
                if (twoLevel)
                    out[1] = kMethodTwoLevel;
            }
            put16(out + 2, static_cast<unsigned>(length));
            return length + 4;
        }
        default: {
            int length;
            if constexpr (B == 1) {
                if (w == 64 && !plain_) {
                    if (replan)
                        sse2::planPredictor64(h, s, work16_, nullptr, nullptr);
                    length = sse2::encodePredictor64(h, s, work16_, out + 6, k);
                    put32(out + 2, static_cast<uint32_t>(length));
                    return length + 6;
                }
            }
            if (replan)
                planPredictor(w, h, s, work_, nullptr);
            length = encodePredictor(w, h, s, work_, out + 6, k);
            put32(out + 2, static_cast<uint32_t>(length));
            return length + 6;
        }
        }
    }

    // 8-bit blocks of this width take the vector road of version 2: rows of
    // whole vectors.
    bool vectorRoad(int w) const { return B == 1 && version_ < 3 && !plain_ && w >= 32 && w % 16 == 0; }
    // Blocks of this width at this depth take that road and cannot split.
    bool leavesCosted(int w, int depth) const { return vectorRoad(w) && level_ <= depth; }

    // The length encodeAt gives an 8-bit block of the vector road that
    // cannot split, from its costs alone.
    int leafLength(int w, int h, const S *s)
    {
        const int n = w * h;
        if (allEqual(n, s))
            return 2 + B;
        int32_t best = B * n;
        int method = kMethodRaw;
        int deltaWidth = 0;
        if constexpr (B == 1) {
            deltaWidth = sse2::deltaWidth8(w, h, s);
            if (deltaWidth && D::deltaBytes(n, deltaWidth) + 1 < best) {
                best = D::deltaBytes(n, deltaWidth) + 1;
                method = kMethodDelta;
            }
            if (D::changeMaskFloor(n) + 2 < best) {
                const int32_t cost = (n + 7) / 8 + 1 + sse2::changes8(n, s) + 2;
                if (cost < best) {
                    best = cost;
                    method = kMethodChangeMask;
                }
            }
        }
        switch (method) {
        case kMethodRaw: return B * n + 2;
        case kMethodDelta: return 3 + B + D::deltaBytes(n, deltaWidth);
        default: return best + 2; // the change mask's data and its length word
        }
    }

    int level_;
    int version_;
    bool plain_;
    int32_t work_[64 * 64 - 1]; // differences or residuals of the block being costed
    int16_t work16_[sse2::kResiduals64]; // residuals of a block of 8-bit rows of 64
    S quadrants_[quadrantOffset(kSplitLevels)];
    uint8_t splits_[splitOffset(kSplitLevels)];
};

// The two roads to a record's bytes. StreamBytes reads through the archive's
// own calls, as every archive allows (the plain road). MemoryBytes reads an
// archive whose whole contents lie in memory (a growing buffer, a memory
// block) where they stand: the same checks, failures and positions as that
// archive's own reads, the position kept in the archive's own field, and
// method data handed to the decoders without a copy.
class StreamBytes {
public:
    explicit StreamBytes(ARCBase &a) : arc(a) {}
    void byte(uint8_t *v) { arc.readByte(v); }
    void i16(int16_t *v) { arc.readShort(v); }
    void i32(int32_t *v) { arc.readLong(v); }
    void exact(void *to, int n) { arc.readExact(to, n); }
    // n bytes of method data (n within the predictor's bound for 64 x 64
    // 16-bit samples, the largest a caller asks for).
    const uint8_t *data(int n)
    {
        room.reserve(n);
        arc.readExact(room.data, n);
        return room.data;
    }
    ARCBase &arc;

private:
    ScratchBuf<uint8_t, Depth<uint16_t>::maxPredictor(64 * 64)> room;
};

class MemoryBytes {
public:
    MemoryBytes(const uint8_t *bytes, int size, int &position) : bytes_(bytes), size_(size), position_(position) {}
    // The next n bytes, or ErrBadData (nothing moved) when fewer remain.
    const uint8_t *take(int n)
    {
        if (n < 0 || position_ < 0 || position_ > size_ || n > size_ - position_)
            QZGlobal::throwError(ErrBadData);
        const uint8_t *p = bytes_ + position_;
        position_ += n;
        return p;
    }
    void byte(uint8_t *v) { *v = *take(1); }
    void i16(int16_t *v) { *v = static_cast<int16_t>(LE::get16(take(2))); }
    void i32(int32_t *v) { *v = static_cast<int32_t>(LE::get32(take(4))); }
    void exact(void *to, int n)
    {
        const uint8_t *p = take(n);
        if (n > 0)
            std::memcpy(to, p, static_cast<size_t>(n));
    }
    const uint8_t *data(int n) { return take(n); }
    // The next n bytes without moving, or null when fewer remain.
    const uint8_t *peek(int n) const
    {
        if (position_ < 0 || position_ > size_ || n > size_ - position_)
            return nullptr;
        return bytes_ + position_;
    }
    // Moves past n bytes a peek has shown to be there.
    void skip(int n) { position_ += n; }

private:
    const uint8_t *bytes_;
    int size_;
    int &position_;
};

// Method data of one leaf block, from the method byte on. The data's length
// is first held to what the method can need for n samples (the predictor's
// bound is the largest), so that the reader takes no memory and reads nothing
// for a length no block can have.
template <typename S, class In>
void decodeLeaf(int w, int h, S *out, In &in)
{
    using D = Depth<S>;
    constexpr int B = sizeof(S);
    const int n = w * h;
    uint8_t m;
    in.byte(&m);
    switch (static_cast<int8_t>(m)) {
    case kMethodRaw:
        in.exact(out, B * n);
        return;
    case kMethodDelta: {
        uint8_t head[3];
        in.exact(head, 1 + B);
        const int width = head[0];
        if (width < 1 || width > D::kMaxDeltaWidth)
            QZGlobal::throwError(ErrBadData);
        const int length = D::deltaBytes(n, width);
        decodeDeltas(w, h, getSample<S>(head + 1), in.data(length), length, out, width);
        return;
    }
    case kMethodChangeMask:
    case kMethodTwoLevel: {
        const bool twoLevel = m == kMethodTwoLevel;
        int16_t stored;
        in.i16(&stored);
        const int length = static_cast<uint16_t>(stored);
        if (length > (twoLevel ? D::maxTwoLevel(n) : D::maxChangeMask(n)))
            QZGlobal::throwError(ErrBadData);
        const uint8_t *data = in.data(length);
        if (twoLevel)
            decodeTwoLevel(n, data, length, out);
        else
            decodeChangeMask(n, data, length, out);
        return;
    }
    case kMethodPredictor: {
        int32_t length;
        in.i32(&length);
        if (length < 0 || length > D::maxPredictor(n))
            QZGlobal::throwError(ErrBadData);
        decodePredictor(w, h, out, in.data(length), length);
        return;
    }
    case kMethodFill: {
        uint8_t v[2];
        in.exact(v, B);
        const S value = getSample<S>(v);
        for (int i = 0; i < n; ++i)
            out[i] = value;
        return;
    }
    default:
        QZGlobal::throwError(ErrBadData);
    }
}

// The 8-bit record embedded in a 16-bit record of encoding 18: the high bytes
// of the 4096 samples, with the value narrowed to (value16 >> 8) * 257.
// out has room for 5 + kMaxCodedBytes8; returns the length.
int codeWidenedBody(uint8_t *out, uint16_t value16, const uint16_t *samples, int level, int version);

// A split is accepted only where a writer makes one, on a block with both
// sides even; halving a side of at most 64 ends at 1, so the recursion is at
// most six deep.
template <typename S, class In>
void decodeBlockIn(int w, int h, S *out, In &in)
{
    if (w < 1 || h < 1 || w > 64 || h > 64)
        QZGlobal::throwError(ErrBadData);
    uint8_t split;
    in.byte(&split);
    if (!split) {
        decodeLeaf(w, h, out, in);
        return;
    }
    if ((w | h) & 1)
        QZGlobal::throwError(ErrBadData);
    ScratchBuf<S, 1024> quadrant(w / 2 * (h / 2));
    for (int q = 0; q < 4; ++q) {
        decodeBlockIn(w / 2, h / 2, quadrant.data, in);
        copyQuadrantIn(w, h, q & 1, q >> 1, out, quadrant.data);
    }
}

template <typename S>
void decodeBlockOf(int w, int h, S *out, ARCBase &arc)
{
    StreamBytes in(arc);
    decodeBlockIn(w, h, out, in);
}

template <class In>
inline void skipThree(In &in)
{
    uint8_t pad[3];
    in.exact(pad, 3);
}

// A tile record of one coded block that is a single raw leaf (encoding 2,
// split 0, method 0, the samples), whole in memory: the steps of the general
// road below (a fresh block after the record's five bytes, the samples, the
// uniformity check) without reading it a byte at a time. Any other record,
// or one cut short, takes the general road.
template <class Tile>
inline bool readRawLeafRecord(Tile &target, MemoryBytes &in)
{
    constexpr int kHead = 7;
    const uint8_t *p = in.peek(kHead + Tile::kBlockBytes);
    if (!p || p[4] != kCoded || p[5] != 0 || p[6] != kMethodRaw)
        return false;
    in.skip(5);
    target.takeRecordSamples(p + kHead, LE::get16(p));
    in.skip(kHead - 5 + Tile::kBlockBytes);
    return true;
}

// Reads a tile record into target (8- or 16-bit): value, modified flag, the
// record's depth byte (the tile keeps its own), encoding, then the encoding's
// data. `other` (encoding, tile) reads an encoding this function does not
// know into the tile, from the archive itself, and answers false when it
// does not know it either. The record is read into a tile of its own, so
// that on any failure the target is left as it was.
template <class Tile, class In, typename Other>
void readTileRecordIn(Tile &target, In &in, Other other)
{
    if constexpr (std::is_same<In, MemoryBytes>::value) {
        if (readRawLeafRecord(target, in))
            return;
    }
    Tile t;
    int16_t v;
    uint8_t flag, depth, encoding;
    in.i16(&v);
    in.byte(&flag);
    in.byte(&depth);
    in.byte(&encoding);
    t.value = static_cast<uint16_t>(v);
    t.modified = flag;
    if (encoding == kUniform) {
        skipThree(in);
        target.swap(t);
        return;
    }
    t.allocBlock();
    if (!t.block)
        throw ErrNoTileMemory;
    t.modified = 1;
    try {
        if (encoding == kRaw) {
            skipThree(in);
            t.makeUnique();
            in.exact(t.data(), Tile::kBlockBytes);
        } else if (encoding == kCoded) {
            t.makeUnique();
            decodeBlockIn(64, 64, t.data(), in);
        } else if (!other(encoding, t)) {
            QZGlobal::throwError(ErrBadData);
        }
    } catch (...) {
        t.release();
        throw;
    }
    t.checkUniform();
    target.swap(t);
}

// Through the archive's own calls. Kept out of line: its read buffer (16 KB)
// would otherwise be in the frame of every record read in place, which on
// Windows probes each page of it at every call.
template <class Tile, typename Other>
__attribute__((noinline)) void readTileRecordStream(Tile &target, ARCBase &arc, Other other)
{
    StreamBytes in(arc);
    readTileRecordIn(target, in, other);
}

// The record from an archive of exactly the memory kinds in place (a kind
// derived from them may read otherwise and takes the stream), else through
// the stream.
template <class Tile, typename Other>
void readTileRecord(Tile &target, ARCBase &arc, Other other)
{
    const std::type_info &kind = typeid(arc);
    if (&kind == &typeid(BuffArc)) {
        BuffArc &b = static_cast<BuffArc &>(arc);
        MemoryBytes in(b.buf.data, b.buf.size, b.position);
        readTileRecordIn(target, in, other);
    } else if (&kind == &typeid(MemArc)) {
        MemArc &m = static_cast<MemArc &>(arc);
        MemoryBytes in(m.data, m.length, m.position);
        readTileRecordIn(target, in, other);
    } else {
        readTileRecordStream(target, arc, other);
    }
}

// Reads a quarter record: value, presence, depth and encoding bytes, then a
// 32 x 32 block of S samples (raw or coded) in a new block the caller frees
// with memFree; null for a uniform quarter.
template <typename S>
S *readQuarterRecord(ARCBase &arc, uint16_t &value)
{
    StreamBytes in(arc);
    int16_t v;
    uint8_t present, depth, encoding;
    in.i16(&v);
    in.byte(&present);
    in.byte(&depth);
    in.byte(&encoding);
    value = static_cast<uint16_t>(v);
    if (encoding == kUniform) {
        skipThree(in);
        return nullptr;
    }
    S *samples = static_cast<S *>(memAllocBlock(32 * 32 * sizeof(S)));
    try {
        if (encoding == kRaw) {
            skipThree(in);
            in.exact(samples, static_cast<int>(32 * 32 * sizeof(S)));
        } else if (encoding == kCoded) {
            decodeBlockIn(32, 32, samples, in);
        } else {
            QZGlobal::throwError(ErrBadData);
        }
    } catch (...) {
        memFree(samples);
        throw;
    }
    return samples;
}

} // namespace tilecodec
} // namespace QZ
