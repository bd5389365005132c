// The small shared tile operations: writable views, record copies, mask
// products and masked stores, each against its formula and its sharing.
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// The plain formulas.
unsigned product16(unsigned a, unsigned b)
{
    // The carry term adds 1 to a product of 0x8000 or more, so full times full stays full: 0xFFFF
    // x 0xFFFF gives 0xFFFE, plus 1 is 0xFFFF. Smaller products are just floored: 0xFFFF x 0x8000
    // gives 0x7FFF, one short of 0x8000.
    const unsigned t = a * b >> 16;
    return t + (t >> 15);
}
unsigned mix8(unsigned x, unsigned s, unsigned m)
{
    // The weight is stretched from 0..255 to 0..256, so that m = 0 returns x and m = 255 returns s
    // exactly. The arithmetic is signed because s may be below x, and the shift then rounds down:
    // x 10, s 0, m 64 gives 10 + (-640 >> 8) = 7.
    const int w = static_cast<int>(m + (m >> 7));
    return static_cast<unsigned>(static_cast<int>(x) + ((static_cast<int>(s) - static_cast<int>(x)) * w >> 8));
}
// The vector road's 8-bit mix by one weight (MixKernels_sse2.cpp): each term
// floored, x W8(255 - m) / 256 + s W8(m) / 256.
unsigned weightMix8Vector(unsigned x, unsigned s, unsigned m)
{
    // Exactly one of m and 255 - m is 128 or more, so the two stretched weights add up to 256.
    // Flooring each term on its own can still lose one: x = s = 10 with m = 64 gives 7 + 2 = 9,
    // where mix8 gives 10.
    const unsigned keep = 255 - m;
    return x * (keep + (keep >> 7)) / 256 + s * (m + (m >> 7)) / 256;
}

template <class Tile>
void fillRandom(Tile &t, unsigned seed, unsigned mod)
{
    // A fixed seed makes the samples repeatable, so a failing case fails the same way on the next
    // run.
    std::mt19937 rng(seed);
    // Filling can be skipped because the loop writes every sample.
    auto *d = t.writableData(false);
    for (int i = 0; i < Tile::kSamples; ++i)
        d[i] = static_cast<typename Tile::Sample>(rng() % mod);
}

TEST(TileOps, WritableViewsGoThroughMakeUnique)
{
    // uniqueData of a uniform tile: none, still uniform.
    Tile16 u(0x1234);
    // A uniform tile has no samples to hand out, so the caller must be ready for null. The call
    // still marks the tile as modified.
    EXPECT_EQ(u.uniqueData(), nullptr);
    EXPECT_EQ(u.block, nullptr);
    EXPECT_EQ(u.modified, 1);

    // uniqueData of a shared tile: the other keeps the old block and samples.
    Tile16 a;
    fillRandom(a, 1, 65536);
    // An independent copy, so that the later comparisons don't rely on either tile's block.
    std::vector<uint16_t> before(a.data(), a.data() + 4096);
    Tile16 b(a);
    TileBlock *old = a.block;
    uint16_t *d = b.uniqueData();
    EXPECT_EQ(a.block, old);
    EXPECT_NE(b.block, old);
    EXPECT_EQ(d, b.data());
    EXPECT_EQ(std::memcmp(d, before.data(), 8192), 0);
    // Flipping all bits guarantees that the sample really changes; a write through a block still
    // shared would then show up in the other tile.
    d[17] ^= 0xFFFF;
    EXPECT_EQ(std::vector<uint16_t>(a.data(), a.data() + 4096), before);

    // writableData(true) of a uniform 8-bit tile: its own block of the value.
    Tile8 v(0x8080);
    // An 8-bit tile takes its sample from the high byte of the value, so 0x8080 fills the block
    // with 0x80.
    uint8_t *w = v.writableData(true);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(w[i], 0x80);
    EXPECT_EQ(v.modified, 1);
    // Without filling, the samples hold nothing the test may rely on, so only the presence of a
    // block with a single owner is checked.
    Tile8 unfilled(0x8080);
    EXPECT_NE(unfilled.writableData(false), nullptr);
    EXPECT_EQ(unfilled.block->refCount, 1);
}

TEST(TileOps, CopyingA16BitRecordSharesItsBlock)
{
    Tile16 src;
    fillRandom(src, 2, 65536);
    src.modified = 0;
    std::vector<uint16_t> before(src.data(), src.data() + 4096);
    {
        Tile16 copy(src);
        EXPECT_EQ(copy.block, src.block);
        EXPECT_EQ(src.block->refCount, 2);
        EXPECT_EQ(copy.bits, 16);
    }
    EXPECT_EQ(src.block->refCount, 1); // destroyed without writing
    {
        Tile16 copy(src);
        uint16_t *d = copy.uniqueData();
        // Asking for unique data is what separates the two records: the source's count falls back
        // to 1 before anything is written, and the samples come along to the new block.
        EXPECT_NE(copy.block, src.block);
        EXPECT_EQ(src.block->refCount, 1);
        EXPECT_EQ(std::memcmp(d, before.data(), 8192), 0);
        std::memset(d, 0, 8192);
        EXPECT_EQ(std::vector<uint16_t>(src.data(), src.data() + 4096), before);
    }

    Tile16 uni(0x5555);
    // Set by hand to show that a copy takes over the modified flag together with the value.
    uni.modified = 1;
    Tile16 copy(uni);
    EXPECT_EQ(copy.block, nullptr);
    EXPECT_EQ(copy.value, 0x5555);
    EXPECT_EQ(copy.modified, 1);
    EXPECT_EQ(copy.bits, 16);
}

// Unlike the 8-bit and 16-bit tiles, a 1-bit tile keeps a plain byte array with no reference
// count, so assigning and copy construction must each produce a separate array.
TEST(TileOps, OneBitAssignCopiesTheBits)
{
    Tile1 a;
    // 64 x 64 samples at one bit each take 512 bytes. The test never frees this array itself; it
    // belongs to the tile from here on.
    a.block = static_cast<uint8_t *>(::operator new(512));
    std::memset(a.block, 0x5A, 512);
    a.value = 0;
    a.modified = 1;
    Tile1 b(0x8000);
    b.assign(a);
    ASSERT_NE(b.block, nullptr);
    EXPECT_NE(b.block, a.block);
    EXPECT_EQ(std::memcmp(a.block, b.block, 512), 0);
    EXPECT_EQ(b.modified, 1);
    EXPECT_EQ(b.value, 0);
    b.block[0] = 0;
    EXPECT_EQ(a.block[0], 0x5A);

    // Byte 0 was cleared above, so byte 1 is the one that shows whether the bits survived.
    b.assign(b); // itself: unchanged
    EXPECT_EQ(b.block[1], 0x5A);
    b.assign(Tile1(0xFFFF));
    EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(b.value, 0xFFFF);
    Tile1 c(a);
    EXPECT_NE(c.block, a.block);
    EXPECT_EQ(std::memcmp(a.block, c.block, 512), 0);
    c.setUniform(0xFFFF);
    EXPECT_EQ(c.block, nullptr);
    EXPECT_EQ(c.value, 0xFFFF);
    EXPECT_EQ(c.modified, 0);
}

// What a tile is before and after an operation: uniform with a value, or
// samples (a seed for random ones, or one repeated value).
struct TileDesc {
    bool uniform;
    // For a group of samples this number seeds the generator and says nothing about the sample
    // values.
    unsigned value; // the uniform value, or the seed of the samples
    static TileDesc of(unsigned v) { return {true, v}; }
    static TileDesc samples(unsigned seed) { return {false, seed}; }
};

Tile16 make16(const TileDesc &s)
{
    Tile16 t(s.value);
    if (!s.uniform)
        fillRandom(t, s.value, 65536);
    return t;
}

TEST(TileOps, MultiplyByTable)
{
    // Formula means new samples checked pair by pair, Unchanged the same samples as before,
    // Uniform no block and a given value, SharesOther the other operand's block with one more
    // reference.
    enum Result { Formula, Unchanged, Uniform, SharesOther };
    struct Case {
        const char *name;
        TileDesc self, other;
        Result result;
        unsigned value; // for Uniform
    } cases[] = {
        {"by uniform 0", TileDesc::samples(3), TileDesc::of(0), Uniform, 0},
        {"by uniform full", TileDesc::samples(3), TileDesc::of(0xFFFF), Unchanged, 0},
        {"by uniform v", TileDesc::samples(3), TileDesc::of(0x8000), Formula, 0},
        {"uniform by uniform", TileDesc::of(0x8000), TileDesc::of(0x8000), Uniform, 0x4000},
        {"full by uniform v", TileDesc::of(0xFFFF), TileDesc::of(0x8000), Uniform, 0x8000},
        {"uniform 0 by samples", TileDesc::of(0), TileDesc::samples(4), Uniform, 0},
        {"uniform full by samples", TileDesc::of(0xFFFF), TileDesc::samples(4), SharesOther, 0},
        {"uniform v by samples", TileDesc::of(0x9000), TileDesc::samples(4), Formula, 0},
        {"samples by samples", TileDesc::samples(5), TileDesc::samples(6), Formula, 0},
    };
    for (const Case &c : cases) {
        Tile16 self = make16(c.self);
        const Tile16 other = make16(c.other);
        // Self is spread out to 4096 samples even when uniform, so the formula check below can
        // treat both kinds alike. It must happen before the multiplication overwrites self.
        std::vector<uint16_t> before(4096, static_cast<uint16_t>(self.value));
        if (self.block)
            before.assign(self.data(), self.data() + 4096);
        uint16_t buf[4096];
        const uint16_t *o = other.samples(buf);
        // Copied before the call, since self may end up sharing the other tile's block.
        std::vector<uint16_t> os(o, o + 4096);
        const int otherCount = other.block ? other.block->refCount : 0;

        self.multiplyBy(other);
        switch (c.result) {
        case Uniform:
            EXPECT_EQ(self.block, nullptr) << c.name;
            EXPECT_EQ(self.value, c.value) << c.name;
            break;
        case Unchanged:
            ASSERT_NE(self.block, nullptr);
            EXPECT_EQ(std::vector<uint16_t>(self.data(), self.data() + 4096), before) << c.name;
            break;
        case SharesOther:
            EXPECT_EQ(self.block, other.block) << c.name;
            EXPECT_EQ(other.block->refCount, otherCount + 1) << c.name;
            break;
        case Formula:
            ASSERT_NE(self.block, nullptr) << c.name;
            EXPECT_EQ(self.modified, 1);
            // Samples are taken two at a time because a shortcut applies only if both samples of a
            // pair are 0 or both are full. A full pair passes the other factor through exactly:
            // 0x1234 stays 0x1234, where the formula would give 0x1233.
            for (int i = 0; i < 4096; i += 2) {
                // The pair shortcuts are part of the definition.
                for (int k = i; k < i + 2; ++k) {
                    unsigned expect;
                    if ((os[i] | os[i + 1]) == 0)
                        expect = 0;
                    else if ((os[i] & os[i + 1]) == 0xFFFF)
                        expect = before[k];
                    else if ((before[i] | before[i + 1]) == 0)
                        expect = 0;
                    else if ((before[i] & before[i + 1]) == 0xFFFF)
                        expect = os[k];
                    else
                        expect = product16(before[k], os[k]);
                    ASSERT_EQ(self.data()[k], expect) << c.name << " " << k;
                }
            }
            break;
        }
    }

    // Pair shortcuts: (8000, 8000) x (FFFF, FFFF) stays, x (FFFF, 1234) is
    // the formula.
    Tile16 p, q;
    p.writableData(true);
    q.writableData(true);
    p.data()[0] = p.data()[1] = 0x8000;
    q.data()[0] = q.data()[1] = 0xFFFF;
    q.data()[2] = 0xFFFF;
    q.data()[3] = 0x1234;
    p.data()[2] = p.data()[3] = 0x8000;
    p.multiply(q);
    EXPECT_EQ(p.data()[0], 0x8000);
    EXPECT_EQ(p.data()[1], 0x8000);
    // Only one of the two factors in this pair is full, so no shortcut applies: 0x8000 x 0xFFFF >>
    // 16 is 0x7FFF, not 0x8000.
    EXPECT_EQ(p.data()[2], 0x7FFF);
}

TEST(TileOps, MultiplyValueOfUniformTiles)
{
    // A full factor on either side must return the other one exactly. The first row expects
    // 0x8000, although product16 alone would give 0x7FFF.
    struct Case {
        unsigned value, by, expect;
    } cases[] = {
        {0xFFFF, 0x8000, 0x8000}, {0x8000, 0x8000, 0x4000}, {0x1234, 0xFFFF, 0x1234}, {0x1234, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const Case &c : cases) {
        Tile16 t(c.value);
        t.multiplyValue(c.by);
        EXPECT_EQ(t.value, c.expect) << c.value << " x " << c.by;
        EXPECT_EQ(t.block, nullptr);
    }
    Tile16 b;
    fillRandom(b, 9, 65536);
    // Multiplying samples by 0 needs no per-sample work: the block is dropped and the tile becomes
    // uniform 0 with its modified flag clear.
    b.multiplyValue(0);
    EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(b.modified, 0);
}

TEST(TileOps, PutMaskedTable)
{
    alignas(32) static uint8_t buffer[4096];
    for (int i = 0; i < 4096; ++i)
        buffer[i] = static_cast<uint8_t>(i * 13);

    // Keeps leaves the record untouched, Uniform ends without a block, CopiesBuffer takes the
    // buffer's samples whole, and Mixed blends sample by sample. Uniform results repeat the sample
    // in both bytes: 0xFFFF over 0 at weight 0x80 gives 255 x 129 >> 8 = 0x80, hence 0x8080.
    enum Result { Keeps, Uniform, CopiesBuffer, Mixed };
    struct Case {
        const char *name;
        bool selfHasSamples;
        unsigned selfValue;
        bool withBuffer;
        unsigned value;
        bool maskHasSamples;
        unsigned maskValue;
        Result result;
        unsigned expect; // for Uniform
    } cases[] = {
        {"mask 0 keeps", true, 0, true, 0xFFFF, false, 0, Keeps, 0},
        {"mask 0 keeps uniform", false, 0x3333, false, 0xFFFF, false, 0, Keeps, 0},
        {"full mask takes the value", true, 0, false, 0xABCD, false, 0xFFFF, Uniform, 0xABAB},
        {"full mask takes the buffer", false, 0x1111, true, 0x4444, false, 0xFFFF, CopiesBuffer, 0},
        {"uniform toward uniform", false, 0, false, 0xFFFF, false, 0x8000, Uniform, 0x8080},
        {"uniform weight over samples", true, 0, false, 0x9999, false, 0x4000, Mixed, 0},
        {"uniform weight with buffer", false, 0x2020, true, 0, false, 0xC000, Mixed, 0},
        {"mask samples, value", true, 0, false, 0xFFFF, true, 0, Mixed, 0},
        {"mask samples, buffer", true, 0, true, 0, true, 0, Mixed, 0},
        {"mask samples over uniform", false, 0x7070, true, 0, true, 0, Mixed, 0},
    };
    for (const Case &c : cases) {
        Tile8 self(c.selfValue);
        if (c.selfHasSamples)
            fillRandom(self, 11, 256);
        // Cleared after the fill so that the flag seen later can only come from the store.
        self.modified = 0;
        Tile8 mask(c.maskValue);
        if (c.maskHasSamples) {
            uint8_t *m = mask.writableData(false);
            std::mt19937 rng(12);
            // The pattern repeats every 12 samples: four zeros, four full, four random. Whole runs
            // of keep and replace thus sit beside truly mixed ones.
            for (int i = 0; i < 4096; ++i) // runs of 0 and 255 to reach the shortcuts
                m[i] = (i / 4) % 3 == 0 ? 0 : (i / 4) % 3 == 1 ? 0xFF : static_cast<uint8_t>(rng());
        }
        std::vector<uint8_t> before(4096, static_cast<uint8_t>(self.value >> 8));
        if (self.block)
            before.assign(self.data(), self.data() + 4096);
        Tile8 other(self); // shares: the store must not write through it
        TileBlock *oldBlock = self.block;

        self.putMasked(c.withBuffer ? buffer : nullptr, c.value, mask);

        switch (c.result) {
        case Keeps:
            EXPECT_EQ(self.block, oldBlock) << c.name;
            EXPECT_EQ(self.value, other.value) << c.name;
            EXPECT_EQ(self.modified, 0) << c.name;
            break;
        case Uniform:
            EXPECT_EQ(self.block, nullptr) << c.name;
            EXPECT_EQ(self.value, c.expect) << c.name;
            break;
        case CopiesBuffer:
            ASSERT_NE(self.block, nullptr) << c.name;
            // The record's value is taken from the argument even though the samples come from the
            // buffer.
            EXPECT_EQ(self.value, 0x4444) << c.name;
            EXPECT_EQ(self.modified, 1);
            EXPECT_EQ(std::memcmp(self.data(), buffer, 4096), 0) << c.name;
            EXPECT_EQ(self.block->refCount, 1);
            break;
        case Mixed: {
            ASSERT_NE(self.block, nullptr) << c.name;
            EXPECT_EQ(self.modified, 1) << c.name;
            // A tile that began uniform had no block to share, so there is nothing to compare.
            if (oldBlock) {
                EXPECT_NE(self.block, oldBlock) << c.name; // copied before writing
            }
            // A uniform mask takes the weight kernels, which round their own
            // way on the vector road; mask samples give mix8 on both roads.
            const bool vectorWeight = QZTest::vectorRoads() && !c.maskHasSamples;
            for (int i = 0; i < 4096; ++i) {
                // The buffer takes priority over the value, of which only the high byte counts:
                // 0x9999 blends toward 0x99.
                const unsigned t = c.withBuffer ? buffer[i] : c.value >> 8;
                const unsigned m = c.maskHasSamples ? mask.data()[i] : c.maskValue >> 8;
                ASSERT_EQ(self.data()[i], vectorWeight ? weightMix8Vector(before[i], t, m) : mix8(before[i], t, m))
                    << c.name << " " << i;
            }
            break;
        }
        }
        // In rows where self began uniform the second tile holds no block, and there are no shared
        // samples to protect.
        if (other.block) { // the sharer never sees the store
            EXPECT_EQ(std::vector<uint8_t>(other.data(), other.data() + 4096), before) << c.name;
        }
    }
}

} // namespace
