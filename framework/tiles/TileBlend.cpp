// Mask blending and coverage shares of whole 8- and 16-bit tiles. Whole
// blocks go to the mix kernels of the display base in 512 groups of eight
// samples; uniform operands are computed once on their values. Groups of
// four 8-bit or two 16-bit samples that are all 0 or all full take their
// shortcut results, which are part of each operation's definition.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileArith.h"
#include "framework/tiles/TileUniform_p.h"

#include <cstring>

namespace QZ {

namespace {

// c moved toward t by the 16-bit weight w: c + floor((t - c) * w'' / 65536).
inline unsigned mix16(unsigned c, unsigned t, unsigned w)
{
    // The product needs 64 bits, since a full difference times 65536 does not fit in 32. The added
    // w >> 15 turns weight 0xFFFF into 65536, so a full weight lands exactly on t. The later shift
    // rounds down for either sign: from 100 toward 0 at 0x8000 the step is -51 and gives 49, while
    // from 0 toward 100 it is +50.
    const int64_t d = (static_cast<int64_t>(t) - static_cast<int64_t>(c)) * static_cast<int64_t>(w + (w >> 15));
    return static_cast<unsigned>(static_cast<int64_t>(c) + (d >> 16));
}

// The same with an 8-bit weight: c + floor((t - c) * w' / 256).
inline unsigned mix8(unsigned c, unsigned t, unsigned w)
{
    // Here w >> 7 lifts weight 255 to 256, so full weight reaches t exactly and weight 0 leaves c
    // alone. With c 200, t 100 and w 128 the product is -100 * 129 = -12900, which shifts down to
    // -51 and gives 149.
    const int d = (static_cast<int>(t) - static_cast<int>(c)) * static_cast<int>(w + (w >> 7));
    return static_cast<unsigned>(static_cast<int>(c) + (d >> 8));
}

// The complement of the product of the complements: what stays uncovered is what both masks leave
// uncovered, so the result grows with either operand.
inline unsigned union16(unsigned a, unsigned b) { return product16(a ^ 0xFFFF, b ^ 0xFFFF) ^ 0xFFFF; }

// Depth-specific parts of the shared algorithms.
struct Depth8 {
    using Tile = Tile8;
    using S = uint8_t;
    // Four 8-bit samples fill the 32 bits that groupAt returns, so one comparison with 0 or
    // 0xFFFFFFFF tests the whole group. The loops step by this number, which divides 4096 evenly.
    static constexpr int kGroup = 4;
    static constexpr unsigned kFull = 0xFF;
    static unsigned sampleOf(const Tile &t) { return t.value >> 8; }
    static unsigned unite(unsigned a, unsigned b) { return 255u - theGlobal.mulTable[255 - a][255 - b]; }
    static unsigned share(unsigned b, unsigned u) { return theGlobal.divTable[b][u]; }
    static unsigned ratio(unsigned a, unsigned b) { return theGlobal.divTable[a][b]; }
    static unsigned mix(unsigned d, unsigned t, unsigned w) { return mix8(d, t, w); }
    // Stored 16-bit results of uniform operands keep their high byte.
    static uint16_t narrow(unsigned v) { return static_cast<uint16_t>((v >> 8) * 257); }
};

// Has to offer the same names as Depth8, since the templates below reach samples, tables and
// rounding through D alone. Two 16-bit samples again make a 32-bit group.
struct Depth16 {
    using Tile = Tile16;
    using S = uint16_t;
    static constexpr int kGroup = 2;
    static constexpr unsigned kFull = 0xFFFF;
    static unsigned sampleOf(const Tile &t) { return t.value; }
    static unsigned unite(unsigned a, unsigned b) { return union16(a, b); }
    // The comparison keeps the quotient below full scale and guarantees a divisor above 0 whenever
    // divScale16 is called.
    static unsigned share(unsigned b, unsigned u) { return b < u ? divScale16(b, u) : 0xFFFF; }
    static unsigned ratio(unsigned a, unsigned b) { return divScale16(a, b); }
    static unsigned mix(unsigned d, unsigned t, unsigned w) { return mix16(d, t, w); }
    // Nothing is dropped at this depth, whereas the 8-bit form turns 0x12FF into 0x1212.
    static uint16_t narrow(unsigned v) { return static_cast<uint16_t>(v); }
};

using tileops::becomeUniform;
using tileops::groupAt;

// A fresh block holding a copy of samples (which may lie in t's own block),
// value v and modified 1.
template <class Tile, class S>
void takeCopy(Tile &t, const S *samples, unsigned v)
{
    // Built aside and swapped in last: samples may point into t's present block, which must live
    // until the copy is done, and a failed allocation leaves t as it was.
    Tile copy;
    copy.allocBlock();
    if (!copy.block)
        throw ErrNoTileMemory;
    std::memcpy(copy.data(), samples, Tile::kBlockBytes);
    copy.value = static_cast<uint16_t>(v);
    copy.modified = 1;
    t.swap(copy);
}

// A fresh block for out, to be written whole.
template <class Tile>
typename Tile::Sample *freshBlock(Tile &out)
{
    out.allocBlock();
    if (!out.block)
        throw ErrNoTileMemory;
    out.modified = 1;
    return out.data();
}

// ---- coverage shares ------------------------------------------------------

template <class D>
void addMaskShare(typename D::Tile &self, const typename D::Tile &other, typename D::Tile &out)
{
    using S = typename D::S;
    // On return self holds the union of both masks and out holds the part of that union that came
    // from other, as other divided by union. Two half-covered masks give a union of about three
    // quarters and a share of about two thirds.
    constexpr int G = D::kGroup;
    constexpr unsigned F = D::kFull;
    // An empty other adds nothing, so self is not touched and the share is 0 throughout.
    if (!other.block && other.value == 0) {
        becomeUniform(out, 0);
        return;
    }
    // With either operand full the union is full, and other divided by full is other itself, so no
    // division is needed.
    if ((!other.block && other.value == 0xFFFF) || (!self.block && self.value == 0xFFFF)) {
        out.assign(other);
        becomeUniform(self, 0xFFFF);
        return;
    }
    if (!other.block) {
        if (!self.block) {
            // On the stored 16-bit values; the 8-bit form keeps high bytes.
            const unsigned A = self.value, B = other.value;
            const unsigned U = union16(A, B);
            becomeUniform(self, D::narrow(U));
            // U is never 0 here because the case of B at 0 has returned above. A union that does
            // not exceed B means that all of it came from other.
            const unsigned share = B < U ? divScale16(B, U) : 0xFFFF;
            becomeUniform(out, D::narrow(share));
            return;
        }
        // The block may be shared with other tiles, so it must be made private before d is taken
        // and written.
        self.makeUnique();
        S *d = self.data();
        S *o = freshBlock(out);
        const unsigned b = D::sampleOf(other);
        for (int i = 0; i < 4096; ++i) {
            // The union is computed from the old d[i] and kept in u, because the share needs it
            // after d[i] has been overwritten. No group tests are made in this branch.
            const unsigned u = D::unite(d[i], b);
            d[i] = static_cast<S>(u);
            o[i] = static_cast<S>(D::share(b, u));
        }
        self.modified = 1;
        return;
    }
    const S *s = other.data();
    // An empty self simply takes over other as the union. All coverage then comes from other, so
    // the share is full at each sample that is not 0, however small it is.
    if (!self.block && self.value == 0) {
        self.assign(other);
        S *o = freshBlock(out);
        for (int i = 0; i < 4096; ++i)
            o[i] = s[i] ? static_cast<S>(F) : 0;
        return;
    }
    // A uniform tile (neither 0 nor full) has no groups of its own to test.
    const bool selfUniform = !self.block;
    // Read while the tile is still uniform, since the steps below give it a block. When self was
    // uniform, each path of the loop writes d, so nothing depends on what prepare(false) leaves in
    // that block.
    const unsigned a = D::sampleOf(self);
    if (selfUniform)
        self.prepare(false);
    self.makeUnique();
    S *d = self.data();
    S *o = freshBlock(out);
    for (int i = 0; i < 4096; i += G) {
        const uint32_t sg = groupAt(s + i);
        // Tested before the full case and before self's own group: where other is 0 the old
        // coverage stays and the share is 0. A tile that was uniform has to get its value written
        // out here.
        if (sg == 0) {
            for (int k = i; k < i + G; ++k) {
                if (selfUniform)
                    d[k] = static_cast<S>(a);
                o[k] = 0;
            }
            continue;
        }
        if (sg == 0xFFFFFFFFu) {
            for (int k = i; k < i + G; ++k)
                d[k] = o[k] = static_cast<S>(F);
            continue;
        }
        if (!selfUniform) {
            const uint32_t dg = groupAt(d + i);
            // The same rule as for a wholly empty self, applied to one group: the union is other's
            // samples and the share is full or 0.
            if (dg == 0) {
                for (int k = i; k < i + G; ++k) {
                    d[k] = s[k];
                    o[k] = s[k] ? static_cast<S>(F) : 0;
                }
                continue;
            }
            // The union stays full, so d needs no write and the share equals other's samples.
            if (dg == 0xFFFFFFFFu) {
                for (int k = i; k < i + G; ++k)
                    o[k] = s[k];
                continue;
            }
        }
        for (int k = i; k < i + G; ++k) {
            const unsigned u = D::unite(selfUniform ? a : d[k], s[k]);
            d[k] = static_cast<S>(u);
            o[k] = static_cast<S>(D::share(s[k], u));
        }
    }
    self.modified = 1;
}

// ---- mixing by the ratio of two masks ---------------------------------------

template <class D>
void mixByMaskRatio(typename D::Tile &self, const typename D::Tile &a, const typename D::Tile &b,
                    const typename D::Tile &c, const typename D::Tile &m1, const typename D::Tile &m2)
{
    using Tile = typename D::Tile;
    using S = typename D::S;
    // Chooses between three sources by comparing two masks. Equal masks give c; a smaller m1 moves
    // b toward c by m1 / m2; a smaller m2 moves a toward c by m2 / m1. With m1 at 0x4000 and m2 at
    // 0x8000 the result lies about halfway between b and c.
    constexpr int G = D::kGroup;
    if (!m1.block && !m2.block) {
        const unsigned M1 = m1.value, M2 = m2.value;
        if (!a.block && !b.block && !c.block) {
            const unsigned A = a.value, B = b.value, C = c.value;
            unsigned v;
            // Equality comes first, so two empty masks give c and not b. The tests for 0 follow,
            // so both divisions below have a smaller value above 0 over a larger one.
            if (M1 == M2)
                v = C;
            else if (M1 == 0)
                v = B;
            else if (M2 == 0)
                v = A;
            else if (M1 < M2)
                v = mix16(B, C, divScale16(M1, M2));
            else
                v = mix16(A, C, divScale16(M2, M1));
            becomeUniform(self, D::narrow(v));
            return;
        }
        // Copies that share blocks: the inputs may include this tile.
        const Tile ca(a), cb(b), cc(c);
        // The same order of cases as for uniform sources, now with whole tiles: the base tile is
        // assigned first and then blended toward c.
        if (M1 == M2) {
            self.assign(cc);
        } else if (M1 == 0) {
            self.assign(cb);
        } else if (M2 == 0) {
            self.assign(ca);
        } else if (M2 == 0xFFFF) {
            // The weight is copied before self is assigned, because the mask may be this very
            // tile. A ratio to a full mask is the other mask unchanged, so no division is made.
            const Tile weight(m1);
            self.assign(cb);
            self.blendMasked(cc, weight);
        } else if (M1 == 0xFFFF) {
            const Tile weight(m2);
            self.assign(ca);
            self.blendMasked(cc, weight);
        } else {
            const bool fromB = M1 < M2;
            // The ratio is computed once on the 16-bit values and narrowed to the depth. It
            // becomes a uniform mask tile so that blendMasked can do the mixing.
            const Tile weight(D::narrow(fromB ? divScale16(M1, M2) : divScale16(M2, M1)));
            self.assign(fromB ? cb : ca);
            self.blendMasked(cc, weight);
        }
        return;
    }
    // At 16 bits these five buffers take 40960 bytes of stack, which matters to callers on threads
    // with small stacks.
    alignas(32) S bufA[4096], bufB[4096], bufC[4096], bufM1[4096], bufM2[4096];
    const S *pa = a.samples(bufA), *pb = b.samples(bufB), *pc = c.samples(bufC);
    const S *p1 = m1.samples(bufM1), *p2 = m2.samples(bufM2);
    // Written to a tile of its own, because self may be one of the inputs and their samples are
    // read until the loop ends. Self changes only in the last step.
    Tile result;
    S *d = freshBlock(result);
    for (int i = 0; i < 4096; i += G) {
        const uint32_t g1 = groupAt(p1 + i), g2 = groupAt(p2 + i);
        // Compares the raw bits of both groups, so it holds only when each sample of m1 equals its
        // partner in m2. As with uniform masks, it must precede the tests for 0.
        if (g1 == g2) {
            std::memcpy(d + i, pc + i, sizeof(S) * G);
        } else if (g1 == 0) {
            std::memcpy(d + i, pb + i, sizeof(S) * G);
        } else if (g2 == 0) {
            // Past this test, a full group in one mask makes the ratio equal to the other mask's
            // samples, so the next two branches mix without dividing.
            std::memcpy(d + i, pa + i, sizeof(S) * G);
        } else if (g2 == 0xFFFFFFFFu) {
            for (int k = i; k < i + G; ++k)
                d[k] = static_cast<S>(D::mix(pb[k], pc[k], p1[k]));
        } else if (g1 == 0xFFFFFFFFu) {
            for (int k = i; k < i + G; ++k)
                d[k] = static_cast<S>(D::mix(pa[k], pc[k], p2[k]));
        } else {
            for (int k = i; k < i + G; ++k) {
                const unsigned w1 = p1[k], w2 = p2[k];
                d[k] = static_cast<S>(w1 < w2 ? D::mix(pb[k], pc[k], D::ratio(w1, w2))
                                              : D::mix(pa[k], pc[k], D::ratio(w2, w1)));
            }
        }
    }
    result.checkUniform();
    self.assign(result);
}

} // namespace

// ---- 8-bit -----------------------------------------------------------------

// d -> d + floor((t - d) * w' / 256), t the source sample (or value >> 8),
// w the mask sample (or the uniform mask's high byte).
void Tile8::blendMasked(const PixBlk8 &source, const PixBlk8 &mask)
{
    // A mask with samples needs a private block to write to, even if this tile was uniform.
    // Prepare comes before makeUnique, and data() is called only after both, since either may
    // change the block.
    if (mask.block) {
        prepare(true);
        makeUnique();
        if (source.block)
            maskMixToSrc8(data(), source.data(), mask.data(), 512);
        else
            maskMixToConst8(data(), source.value >> 8, mask.data(), 512);
        modified = 1;
        return;
    }
    const unsigned w = mask.value;
    // The tests for 0 and 0xFFFF use the stored 16-bit value, while the kernels below receive only
    // its high byte.
    if (w == 0)
        return;
    if (w == 0xFFFF) {
        assign(source);
        return;
    }
    // A uniform source and a uniform tile stay uniform and need no block. From 0 toward 0xFFFF at
    // weight 0x8080, mix16 gives 0x8080, whose high byte 0x80 is stored doubled as 0x8080.
    if (source.block) {
        prepare(true);
        makeUnique();
        mixToSrc8(data(), source.data(), w >> 8, 512);
    } else if (!block) {
        // Both uniform: mixed on the stored 16-bit values.
        value = static_cast<uint16_t>((mix16(value, source.value, w) >> 8) * 257);
    } else {
        makeUnique();
        mixToConst8(data(), source.value >> 8, w >> 8, 512);
    }
    modified = 1;
}

// Wraps raw samples in a temporary tile so that blendMasked can take them; a null pointer means a
// uniform source of sourceValue. Since the samples are copied first, they may lie in this tile's
// own block.
void Tile8::blendSamples(const uint8_t *sourceSamples, unsigned sourceValue, const PixBlk8 &mask)
{
    PixBlk8 source(sourceValue);
    if (sourceSamples)
        takeCopy(source, sourceSamples, source.value);
    source.modified = 1;
    blendMasked(source, mask);
}

// Settles the two trivial uniform masks before blendSamples would copy the source. A full mask
// copies the samples into a fresh block, where blendMasked assigns the source tile.
void Tile8::blendFrom(const PixBlk8 &source, const PixBlk8 &mask)
{
    if (!mask.block) {
        if (mask.value == 0)
            return;
        if (mask.value == 0xFFFF) {
            assignSamples(source.data(), source.value);
            return;
        }
    }
    blendSamples(source.data(), source.value, mask);
}

// The same path as blendFrom for a caller's own buffer. A null buffer means that value16 is the
// colour of the whole source.
void Tile8::putMasked(const uint8_t *buffer, unsigned value16, const PixBlk8 &mask)
{
    if (!mask.block) {
        if (mask.value == 0)
            return;
        if (mask.value == 0xFFFF) {
            assignSamples(buffer, value16);
            return;
        }
    }
    blendSamples(buffer, value16, mask);
}

void Tile8::assignSamples(const uint8_t *source, unsigned v)
{
    // Keeps bits 8 to 15 and doubles them, dropping anything above: 0x1ABCD is stored as 0xABAB.
    const uint16_t stored = static_cast<uint16_t>((v >> 8 & 0xFF) * 257);
    if (source) {
        takeCopy(*this, source, stored);
        return;
    }
    becomeUniform(*this, stored);
}

// The QZ:: prefix is needed, because inside the class the member of the same name hides the
// template.
void Tile8::addMaskShare(const PixBlk8 &other, PixBlk8 &out) { QZ::addMaskShare<Depth8>(*this, other, out); }

void Tile8::mixByMaskRatio(const PixBlk8 &a, const PixBlk8 &b, const PixBlk8 &c, const PixBlk8 &m1,
                           const PixBlk8 &m2)
{
    QZ::mixByMaskRatio<Depth8>(*this, a, b, c, m1, m2);
}

// ---- 16-bit ----------------------------------------------------------------

void Tile16::blendData(const uint16_t *sourceSamples, unsigned sourceValue, const PixBlk16 &mask)
{
    // Callers may pass wider values; the kernels and mix16 below expect 16 bits. A null
    // sourceSamples selects this value as a uniform source.
    sourceValue &= 0xFFFF;
    if (mask.block) {
        prepare(true);
        makeUnique();
        if (sourceSamples)
            maskMixToSrc16(data(), sourceSamples, mask.data(), 512);
        else
            maskMixToConst16(data(), sourceValue, mask.data(), 512);
        modified = 1;
        return;
    }
    const unsigned w = mask.value;
    if (w == 0)
        return;
    if (w == 0xFFFF) {
        assignSamples(sourceSamples, sourceValue);
        return;
    }
    if (sourceSamples) {
        // sourceSamples must stay readable across these two calls, which may move this tile to
        // another block. That is why blendMasked holds its source.
        prepare(true);
        makeUnique();
        mixToSrc16(data(), sourceSamples, w, 512);
    } else if (!block) {
        // Keeps all 16 bits, unlike the 8-bit form: from 0 toward 0xFFFF at weight 0x4000 the
        // result is 0x3FFF.
        value = static_cast<uint16_t>(mix16(value, sourceValue, w));
    } else {
        makeUnique();
        mixToConst16(data(), sourceValue, w, 512);
    }
    modified = 1;
}

void Tile16::blendMasked(const PixBlk16 &source, const PixBlk16 &mask)
{
    // A source sharing this tile's block keeps the old samples alive while
    // this tile takes its private copy.
    const PixBlk16 held(source);
    blendData(held.data(), held.value, mask);
}

void Tile16::blendFrom(const PixBlk16 &source, const PixBlk16 &mask)
{
    // Leaves before a second hold on the source is taken; the result is the same as that of
    // blendMasked.
    if (!mask.block && mask.value == 0)
        return;
    blendMasked(source, mask);
}

void Tile16::putMasked(const uint16_t *sourceSamples, unsigned sourceValue, const PixBlk16 &mask)
{
    blendData(sourceSamples, sourceValue, mask);
}

void Tile16::assignSamples(const uint16_t *source, unsigned v)
{
    if (source) {
        takeCopy(*this, source, v & 0xFFFF);
        return;
    }
    becomeUniform(*this, static_cast<uint16_t>(v));
}

void Tile16::addMaskShare(const PixBlk16 &other, PixBlk16 &out) { QZ::addMaskShare<Depth16>(*this, other, out); }

void Tile16::mixByMaskRatio(const PixBlk16 &a, const PixBlk16 &b, const PixBlk16 &c, const PixBlk16 &m1,
                            const PixBlk16 &m2)
{
    QZ::mixByMaskRatio<Depth16>(*this, a, b, c, m1, m2);
}

} // namespace QZ
