// Tile arithmetic and mask blending: the plain formulas case by case, the
// group rules against an independent per-sample model, and every uniform or
// shared shortcut against the same operation on materialised tiles, with
// the blocks other tiles share left untouched.
#include "framework/core/QZGlobal.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileArith.h"
#include "framework/tiles/TileArith_p.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// Reference formulas, written apart from the code: exact rationals with
// floor division.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The sum t + t / 32768 adds one to results from 0x8000 up, so full times full stays full: 0xFFFF
// * 0xFFFF / 65536 is 0xFFFE, then 0xFFFF. Full is not neutral below that: 0xFFFF times 0x8000
// gives 0x7FFF. That lost one is what makes the group shortcuts visible in the samples.
unsigned refProduct(unsigned a, unsigned b)
{
    const unsigned t = static_cast<unsigned>(static_cast<uint64_t>(a) * b / 65536);
    return t + t / 32768;
}
// Screen is the product of the complements, complemented: 0x8000 with 0x8000 is 0xFFFF - 0x3FFF =
// 0xC000.
unsigned refScreen(unsigned a, unsigned b) { return 0xFFFF - refProduct(0xFFFF - a, 0xFFFF - b); }
unsigned refDivScale(unsigned a, unsigned b)
{
    // This test also takes b = 0, since a >= 0 holds for any a, so neither division below can meet
    // a zero divisor.
    if (a >= b)
        return 0xFFFF;
    if (b >= 0x8000) {
        // The reciprocal entry: 0xFFFF0000 / b without its leading bit.
        const unsigned r = static_cast<unsigned>((0xFFFF0000ull / b) & 0xFFFF);
        // For b from 0x8000 to 0xFFFF the reciprocal lies in 0x10000..0x1FFFE, so masking drops
        // just the leading bit, and adding a puts it back. With a = 0x4000 and b = 0x8000 the
        // reciprocal is 0x1FFFE, r is 0xFFFE, the product part is 0x3FFF and the result 0x7FFF.
        return a + static_cast<unsigned>(static_cast<uint64_t>(a) * r / 65536);
    }
    return static_cast<unsigned>(static_cast<uint64_t>(a) * 65535 / b);
}
unsigned refMix16(unsigned d, unsigned t, unsigned w)
{
    // w + w / 32768 stretches the weight to 0..65536, so weight 0 returns d and weight 0xFFFF
    // returns t exactly. The difference is negative when t < d; floorDiv then rounds down, where
    // plain C++ division would round toward zero and come out one higher.
    return static_cast<unsigned>(d + floorDiv((static_cast<int64_t>(t) - d) * (w + w / 32768), 65536));
}
unsigned refMix8(unsigned d, unsigned t, unsigned w)
{
    // The byte form of the same mix: weights 0..255 become 0..256, so 0xFF reaches t exactly and 0
    // leaves d.
    return static_cast<unsigned>(d + floorDiv((static_cast<int64_t>(t) - d) * (w + w / 128), 256));
}

// Samples with whole groups of 0 and of full (the shortcuts), lone 0 and
// full samples in mixed groups, and random values.
template <class S>
void fillMixed(S *d, unsigned seed, int group)
{
    const unsigned full = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    // A fixed seed makes the samples repeatable. Tests rely on it when they build the same tile
    // twice, once inside an operation and once for the expected values.
    std::mt19937 rng(seed);
    // group has to divide 4096, or the inner loop would run past the last sample of the last
    // group.
    for (int i = 0; i < 4096; i += group) {
        // Kind 0 makes a whole group of 0 and kind 1 a whole group of full; 2 and 3 give random
        // samples. Kind 4 redraws each sample as 0, full or random, about a third each, so that 0
        // and full also stand beside other values, where a group shortcut must not apply.
        const unsigned kind = rng() % 5;
        for (int k = i; k < i + group; ++k) {
            unsigned v = kind == 0 ? 0 : kind == 1 ? full : rng() & full;
            if (kind == 4)
                v = rng() % 3 == 0 ? 0 : rng() % 2 ? full : rng() & full;
            d[k] = static_cast<S>(v);
        }
    }
}

// What a tile is before an operation.
struct Kind {
    bool block;
    unsigned value; // the uniform value, or the seed of the samples
};
const Kind kUniform0{false, 0}, kFull{false, 0xFFFF}, kHalf{false, 0x8000}, kQuarter{false, 0x4123},
    kHigh{false, 0xC345};

template <class Tile>
Tile make(const Kind &k)
{
    // A block tile also starts with its seed as the uniform value; its samples come from the block
    // filled below.
    Tile t(k.value);
    if (k.block) {
        // Groups are four bytes wide in both depths: four 8-bit samples or two 16-bit samples, the
        // width at which the sample models below test for whole groups.
        fillMixed(t.writableData(false), k.value, sizeof(typename Tile::Sample) == 1 ? 4 : 2);
        // Cleared so that a modified flag seen after an operation was set by that operation and
        // not by this filling.
        t.modified = 0;
    }
    return t;
}

template <class Tile>
std::vector<typename Tile::Sample> samplesOf(const Tile &t)
{
    // The samples are copied into a vector before returning because s may point into this local
    // buffer.
    alignas(32) typename Tile::Sample buf[4096];
    const auto *s = t.samples(buf);
    return std::vector<typename Tile::Sample>(s, s + 4096);
}

// The same tile with a block of its samples.
template <class Tile>
Tile materialised(const Tile &t)
{
    Tile m(t);
    // A copied tile shares its block with the original, so m is given its own before it is
    // prepared; otherwise later writes to m could reach t.
    m.makeUnique();
    m.prepare(true);
    return m;
}

TEST(TileArith, FormulaCases)
{
    struct DivCase {
        // Each entry takes one branch: a == b and b == 0 give full, b >= 0x8000 goes through the
        // reciprocal, and 0x1000 / 0x2000 divides directly, 32767.5 rounding down to 0x7FFF.
        unsigned a, b, expect;
    } divCases[] = {
        {0x4000, 0x8000, 0x7FFF}, {5, 5, 0xFFFF}, {1, 0xFFFF, 1}, {7, 0, 0xFFFF}, {0x1000, 0x2000, 0x7FFF},
        {0x7FFF, 0x8000, 0xFFFD},
    };
    for (const DivCase &c : divCases) {
        // The literal pins the expected value, and the second comparison checks that the reference
        // formula agrees with the code on these same edges.
        EXPECT_EQ(divScale16(c.a, c.b), c.expect) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(divScale16(c.a, c.b), refDivScale(c.a, c.b));
    }
    std::mt19937 rng(1);
    for (int i = 0; i < 20000; ++i) {
        const unsigned a = rng() & 0xFFFF, b = rng() & 0xFFFF;
        ASSERT_EQ(divScale16(a, b), refDivScale(a, b)) << a << " " << b;
        // The table form is at most one below the exact quotient.
        if (a < b) {
            // a < b guarantees that b is not 0 here. The subtraction below is unsigned, so a
            // result above the exact quotient would wrap to a huge number and fail as well: the
            // check bounds the error on both sides.
            const uint64_t exact = static_cast<uint64_t>(a) * 65535 / b;
            ASSERT_LE(exact - divScale16(a, b), 1u);
        }
    }

    // Uniform tiles through one operation each: the value afterwards.
    struct Case {
        // Full times 0x8000 is expected to be 0x8000, not the 0x7FFF of the bare product, because
        // a full tile takes the other factor as it is. The two addValue entries differ in the flag
        // alone: 0xF000 + 0x2000 either stops at 0xFFFF or wraps to 0x1000.
        const char *name;
        unsigned value;
        std::function<void(Tile16 &)> op;
        unsigned expect;
    } cases[] = {
        {"multiplyValue 0x8000 of full", 0xFFFF, [](Tile16 &t) { t.multiplyValue(0x8000); }, 0x8000},
        {"multiplyValue 0x8000 of half", 0x8000, [](Tile16 &t) { t.multiplyValue(0x8000); }, 0x4000},
        {"scaleBy 0", 0x1234, [](Tile16 &t) { t.scaleBy(0); }, 0},
        {"screenValue 0x8000 of half", 0x8000, [](Tile16 &t) { t.screenValue(0x8000); }, 0xC000},
        {"screenValue full", 0x1234, [](Tile16 &t) { t.screenValue(0xFFFF); }, 0xFFFF},
        {"divideByValue 0", 0x1234, [](Tile16 &t) { t.divideByValue(0); }, 0xFFFF},
        {"divideByValue", 0x4000, [](Tile16 &t) { t.divideByValue(0x8000); }, 0x7FFF},
        {"divideByValue below", 0x9000, [](Tile16 &t) { t.divideByValue(0x8000); }, 0xFFFF},
        {"addValue capped", 0xF000, [](Tile16 &t) { t.addValue(0x2000, false); }, 0xFFFF},
        {"addValue wraps", 0xF000, [](Tile16 &t) { t.addValue(0x2000, true); }, 0x1000},
        {"threshold at", 0x8000, [](Tile16 &t) { t.threshold(0x8000); }, 0xFFFF},
        {"threshold below", 0x7FFF, [](Tile16 &t) { t.threshold(0x8000); }, 0},
        {"invert", 0x1234, [](Tile16 &t) { t.invert(); }, 0xEDCB},
    };
    for (const Case &c : cases) {
        Tile16 t(c.value);
        c.op(t);
        // A uniform tile has to stay uniform: a result with the right samples but an allocated
        // block would fail here.
        EXPECT_EQ(t.block, nullptr) << c.name;
        EXPECT_EQ(t.value, c.expect) << c.name;
    }

    // addMaskShare: this uniform 0, the other uniform 0x4000.
    Tile16 self(0), other(0x4000), out(0x1111);
    self.addMaskShare(other, out);
    EXPECT_EQ(self.value, 0x4000);
    EXPECT_EQ(out.value, 0xFFFF);
    EXPECT_EQ(out.block, nullptr);

    // 8-bit blendMasked of uniform 0 toward uniform 0xFFFF by 0x8000.
    Tile8 d(0), src(0xFFFF), mask(0x8000);
    d.blendMasked(src, mask);
    EXPECT_EQ(d.block, nullptr);
    EXPECT_EQ(d.value, 0x8080);
    EXPECT_EQ(d.modified, 1);

    // Uniform 8-bit values.
    Tile8 inv(0x1212);
    inv.invert();
    EXPECT_EQ(inv.value, 0xEDED);
    // Unlike the blend above, multiplyValue leaves the 16-bit result as computed: 0x8000, with no
    // repeated high byte.
    Tile8 scaled(0xFFFF);
    scaled.multiplyValue(0x8000);
    EXPECT_EQ(scaled.value, 0x8000);
}

TEST(TileArith, SampleFormulasAndGroupRules)
{
    // Blocks of mixed samples against the per-sample model with its group
    // shortcuts, written out here independently.
    const Tile16 other = make<Tile16>({true, 21});
    const std::vector<uint16_t> s = samplesOf(other);
    const Tile16 start = make<Tile16>({true, 22});
    const std::vector<uint16_t> d0 = samplesOf(start);
    // Callers pass k & ~1, the even index that starts the pair holding sample k; an odd start at
    // 4095 would read past the end.
    auto pairOf = [](const std::vector<uint16_t> &v, int i) { return std::make_pair(v[i], v[i + 1]); };
    // OR finds a pair of zeros and AND a pair of full samples; one differing sample is enough to
    // fail either test.
    auto isZero = [](std::pair<uint16_t, uint16_t> p) { return (p.first | p.second) == 0; };
    auto isFull = [](std::pair<uint16_t, uint16_t> p) { return (p.first & p.second) == 0xFFFF; };
    // The mixes on the vector road: their rules in fours (tests/support/Roads.h).
    const bool vector = QZTest::vectorRoads();
    auto fourFull = [](const std::vector<uint16_t> &m, int k) {
        // Clearing the two low bits gives the start of the group of four holding k, so samples 4
        // to 7 all look at m[4] to m[7].
        const int g = k & ~3;
        return (m[g] & m[g + 1] & m[g + 2] & m[g + 3]) == 0xFFFF;
    };

    // op runs on a copy of start; expect gives the wanted sample at index k, worked out from the
    // vectors d0 and s, which the operations do not touch.
    struct Case {
        const char *name;
        std::function<void(Tile16 &)> op;
        std::function<unsigned(int)> expect;
    };
    const Case cases[] = {
        {"multiplyValue", [](Tile16 &t) { t.multiplyValue(0x9ABC); },
         [&](int k) {
             // The tests look at the pair while the formula looks at the sample, so a lone 0 or
             // full sample beside another value goes through refProduct.
             const auto p = pairOf(d0, k & ~1);
             return isZero(p) ? 0u : isFull(p) ? 0x9ABCu : refProduct(d0[k], 0x9ABC);
         }},
        {"divideByValue", [](Tile16 &t) { t.divideByValue(0x9ABC); },
         [&](int k) { return d0[k] >= 0x9ABC ? 0xFFFFu : refDivScale(d0[k], 0x9ABC); }},
        {"screenValue", [](Tile16 &t) { t.screenValue(0x3456); },
         [&](int k) {
             const auto p = pairOf(d0, k & ~1);
             return isZero(p) ? 0x3456u : isFull(p) ? 0xFFFFu : refScreen(d0[k], 0x3456);
         }},
        {"addValue", [](Tile16 &t) { t.addValue(0x9000, false); },
         [&](int k) { return std::min(d0[k] + 0x9000u, 0xFFFFu); }},
        {"addValue wrap", [](Tile16 &t) { t.addValue(0x9000, true); },
         [&](int k) { return (d0[k] + 0x9000u) & 0xFFFF; }},
        {"invert", [](Tile16 &t) { t.invert(); }, [&](int k) { return d0[k] ^ 0xFFFFu; }},
        {"multiply", [&](Tile16 &t) { t.multiply(other); },
         [&](int k) {
             // A full pair in either operand is exactly neutral. With d0[k] = 0x4000 and a full
             // pair in other the result stays 0x4000, where the bare product would give 0x3FFF.
             const auto o = pairOf(s, k & ~1), p = pairOf(d0, k & ~1);
             if (isZero(o))
                 return 0u;
             if (isFull(o) || isZero(p))
                 return static_cast<unsigned>(d0[k]);
             return isFull(p) ? s[k] : refProduct(d0[k], s[k]);
         }},
        {"divideBy", [&](Tile16 &t) { t.divideBy(other); },
         [&](int k) { return d0[k] >= s[k] ? 0xFFFFu : refDivScale(d0[k], s[k]); }},
        {"screen", [&](Tile16 &t) { t.screen(other); },
         [&](int k) {
             // A zero pair is neutral here. With d0[k] = 0x8000 it leaves 0x8000, where the
             // formula screened with 0 would give 0x8001.
             const auto o = pairOf(s, k & ~1), p = pairOf(d0, k & ~1);
             if (isZero(o))
                 return static_cast<unsigned>(d0[k]);
             if (isFull(o))
                 return 0xFFFFu;
             if (isZero(p))
                 return static_cast<unsigned>(s[k]);
             return isFull(p) ? 0xFFFFu : refScreen(d0[k], s[k]);
         }},
        {"add", [&](Tile16 &t) { t.add(other, false); },
         [&](int k) { return isZero(pairOf(s, k & ~1)) ? d0[k] : std::min(d0[k] + s[k] + 0u, 0xFFFFu); }},
        {"add wrap", [&](Tile16 &t) { t.add(other, true); }, [&](int k) { return (d0[k] + s[k]) & 0xFFFFu; }},
        {"blendMasked", [&](Tile16 &t) { t.blendMasked(make<Tile16>({true, 23}), other); },
         [&](int k) {
             // Static, so the source is built once and not for each of the 4096 samples. Seed 23
             // must match the tile made inside the operation above.
             static const std::vector<uint16_t> src = samplesOf(make<Tile16>({true, 23}));
             if (vector)
                 return QZTest::vectorMaskMix16(d0[k], src[k], s[k], fourFull(s, k));
             // Off the vector road the pair shortcuts agree with the plain mix, as weight 0 gives
             // d0 and full weight gives the source exactly.
             const auto o = pairOf(s, k & ~1);
             return isZero(o) ? d0[k] : isFull(o) ? src[k] : refMix16(d0[k], src[k], s[k]);
         }},
        {"blendData value", [&](Tile16 &t) { t.blendData(nullptr, 0x7777, other); },
         [&](int k) {
             // The source is the constant 0x7777, as the operation passes no sample pointer.
             if (vector)
                 return QZTest::vectorMaskMix16(d0[k], 0x7777, s[k], fourFull(s, k));
             const auto o = pairOf(s, k & ~1);
             return isZero(o) ? d0[k] : isFull(o) ? 0x7777u : refMix16(d0[k], 0x7777, s[k]);
         }},
        {"blendData weight", [&](Tile16 &t) { t.blendData(nullptr, 0x7777, Tile16(0x5555)); },
         [&](int k) {
             // The mask is uniform here, so one weight holds for all samples and no group test is
             // needed; the vector road has a separate rule for this case.
             return vector ? QZTest::vectorWeightMix16(d0[k], 0x7777, 0x5555) : refMix16(d0[k], 0x7777, 0x5555);
         }},
    };
    for (const Case &c : cases) {
        // t shares the block of start. An operation writing into it without separating first would
        // also spoil start for the cases that follow, whose expectations come from the untouched
        // d0.
        Tile16 t(start);
        c.op(t);
        ASSERT_NE(t.block, nullptr) << c.name;
        EXPECT_EQ(t.modified, 1) << c.name;
        for (int k = 0; k < 4096; ++k)
            ASSERT_EQ(t.data()[k], c.expect(k)) << c.name << " at " << k;
    }

    // The 8-bit forms: table products and byte mixes.
    const Tile8 start8 = make<Tile8>({true, 24}), mask8 = make<Tile8>({true, 25}), src8 = make<Tile8>({true, 26});
    const std::vector<uint8_t> a8 = samplesOf(start8), m8 = samplesOf(mask8), s8 = samplesOf(src8);
    {
        Tile8 t(start8);
        t.multiplyValue(0x9ABC);
        for (int i = 0; i < 4096; i += 4) {
            uint32_t w;
            // Reading four samples as one word lets a single comparison tell a whole group of 0 or
            // of 0xFF, whatever the byte order.
            std::memcpy(&w, &a8[i], 4);
            for (int k = i; k < i + 4; ++k) {
                // Just the high byte of 0x9ABC takes part, and the product is divided by 255
                // rounding down: sample 0x80 gives 128 * 154 / 255 = 77.
                const unsigned expect = w == 0 ? 0u : w == 0xFFFFFFFFu ? 0x9Au : a8[k] * 0x9Au / 255;
                ASSERT_EQ(t.data()[k], expect) << k;
            }
        }
        Tile8 b(start8);
        // No group rule is needed in this model, since byte weights 0 and 0xFF already give the
        // old sample and the source exactly.
        b.blendSamples(s8.data(), 0, mask8);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(b.data()[i], refMix8(a8[i], s8[i], m8[i])) << i;
        Tile8 p(start8);
        p.multiply(src8);
        for (int i = 0; i < 4096; i += 2) {
            // Widened pairs through the 16-bit rules, narrowed back.
            for (int k = i; k < i + 2; ++k) {
                // Multiplying by 257 repeats the byte, 0xAB becoming 0xABAB, so 0xFF widens to the
                // 16-bit full and is recognised as such. The groups are pairs here, not the fours
                // of multiplyValue above.
                const unsigned o0 = s8[i] * 257u, o1 = s8[i + 1] * 257u, d0w = a8[i] * 257u, d1w = a8[i + 1] * 257u;
                unsigned e;
                if ((o0 | o1) == 0)
                    e = 0;
                else if ((o0 & o1) == 0xFFFF || (d0w | d1w) == 0)
                    e = a8[k] * 257u;
                else if ((d0w & d1w) == 0xFFFF)
                    e = s8[k] * 257u;
                else
                    e = refProduct(a8[k] * 257u, s8[k] * 257u);
                // Narrowing keeps the high byte: 0x80 by 0x80 is 0x8080 * 0x8080 / 65536 = 0x4080,
                // stored as 0x40.
                ASSERT_EQ(p.data()[k], e >> 8) << k;
            }
        }
    }

    // The edge cases of the group shortcuts.
    Tile16 p, q;
    uint16_t *pd = p.writableData(true), *qd = q.writableData(true);
    // The first pair of q is full, so p keeps 0x8000. In the second pair 0x1234 stands beside the
    // full sample, the shortcut does not apply, and 0x8000 * 0xFFFF / 65536 gives 0x7FFF.
    pd[0] = pd[1] = pd[2] = pd[3] = 0x8000;
    qd[0] = qd[1] = qd[2] = 0xFFFF;
    qd[3] = 0x1234;
    p.multiply(q);
    EXPECT_EQ(p.data()[0], 0x8000);
    EXPECT_EQ(p.data()[2], 0x7FFF);
}

TEST(TileArith, ThresholdAndHistogram)
{
    Tile16 t;
    uint16_t *d = t.writableData(true);
    // One sample in three lies just below the threshold and the others exactly on it; a sample
    // equal to the threshold becomes full.
    for (int i = 0; i < 4096; ++i)
        d[i] = i % 3 ? 0x8000 : 0x7FFF;
    t.threshold(0x8000);
    ASSERT_NE(t.block, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t.data()[i], i % 3 ? 0xFFFF : 0);
    // When all samples land on the same side the tile is expected to drop its block and become
    // uniform, with the modified flag cleared.
    Tile16 all;
    std::fill_n(all.writableData(true), 4096, uint16_t(0x8000));
    all.threshold(0x8000);
    EXPECT_EQ(all.block, nullptr);
    EXPECT_EQ(all.value, 0xFFFF);
    EXPECT_EQ(all.modified, 0);

    int32_t counts[256] = {};
    // The bin is the high byte, so 0x1234 counts in 0x12, and the return value is the number of
    // samples counted. The counts are set back to 0 before each later check that reads them.
    EXPECT_EQ(Tile16(0x1234).histogram(counts, nullptr), 4096);
    EXPECT_EQ(counts[0x12], 4096);
    std::fill_n(counts, 256, 0);
    const Tile16 zeroMask(0);
    EXPECT_EQ(Tile16(0x1234).histogram(counts, &zeroMask), 0);
    // A mask decides by being nonzero, not by weight: a uniform mask of 5 counts all 4096 samples.
    Tile16 uniformMask(5);
    EXPECT_EQ(Tile16(0x1234).histogram(counts, &uniformMask), 4096);
    Tile16 samples = make<Tile16>({true, 31}), mask = make<Tile16>({true, 32});
    const std::vector<uint16_t> sv = samplesOf(samples), mv = samplesOf(mask);
    std::fill_n(counts, 256, 0);
    int32_t expect[256] = {};
    int n = 0;
    for (int i = 0; i < 4096; ++i)
        if (mv[i]) {
            ++expect[sv[i] >> 8];
            ++n;
        }
    EXPECT_EQ(samples.histogram(counts, &mask), n);
    EXPECT_EQ(std::memcmp(counts, expect, sizeof counts), 0);
    std::fill_n(counts, 256, 0);
    // A uniform tile under a mask of samples puts the n selected samples into one bin.
    EXPECT_EQ(Tile16(0xAB00).histogram(counts, &mask), n);
    EXPECT_EQ(counts[0xAB], n);
}

// Every operation on every mix of uniform and block operands: the result's
// samples equal those of the same operation on materialised operands, and
// blocks shared with other tiles keep their samples. On the vector road a
// uniform weight and a mask of samples mix by two rules of their own
// (MixKernels.h): there the blends and the mix by a ratio of masks are held
// only to their rules (SampleFormulasAndGroupRules).
TEST(TileArith, ShortcutsMatchMaterialisedOperands)
{
    using Op1 = std::function<void(Tile16 &)>;
    using Op2 = std::function<void(Tile16 &, const Tile16 &)>;
    // Five uniform values and two blocks with different seeds, so the pairs below cover uniform
    // with uniform, uniform with block, and block with block, including a block operand with the
    // same samples as the tile.
    const Kind kinds[] = {kUniform0, kFull, kHalf, kQuarter, kHigh, {true, 41}, {true, 42}};
    const unsigned values[] = {0, 0x4123, 0x8000, 0xC345, 0xFFFF};

    // Each entry builds an operation from a value, so one loop can run them all; invert ignores
    // the value.
    const std::pair<const char *, std::function<Op1(unsigned)>> unary[] = {
        {"multiplyValue", [](unsigned v) { return Op1([v](Tile16 &t) { t.multiplyValue(v); }); }},
        {"scaleBy", [](unsigned v) { return Op1([v](Tile16 &t) { t.scaleBy(v); }); }},
        {"divideByValue", [](unsigned v) { return Op1([v](Tile16 &t) { t.divideByValue(v); }); }},
        {"addValue", [](unsigned v) { return Op1([v](Tile16 &t) { t.addValue(v, false); }); }},
        {"addValue wrap", [](unsigned v) { return Op1([v](Tile16 &t) { t.addValue(v, true); }); }},
        {"threshold", [](unsigned v) { return Op1([v](Tile16 &t) { t.threshold(v); }); }},
        {"invert", [](unsigned) { return Op1([](Tile16 &t) { t.invert(); }); }},
    };
    // The names are read by the code below: the prefix "blend" leaves an entry out on the vector
    // road, and "divideBy " selects the exception for a uniform 0 tile.
    const std::pair<const char *, Op2> binary[] = {
        {"multiply", [](Tile16 &t, const Tile16 &o) { t.multiply(o); }},
        {"divideBy", [](Tile16 &t, const Tile16 &o) { t.divideBy(o); }},
        {"add", [](Tile16 &t, const Tile16 &o) { t.add(o, false); }},
        {"add wrap", [](Tile16 &t, const Tile16 &o) { t.add(o, true); }},
        {"blendMasked by", [](Tile16 &t, const Tile16 &o) { t.blendMasked(make<Tile16>({true, 51}), o); }},
        {"blendMasked from", [](Tile16 &t, const Tile16 &o) { t.blendMasked(o, Tile16(0x6000)); }},
        {"blendFrom", [](Tile16 &t, const Tile16 &o) { t.blendFrom(make<Tile16>({false, 0x2222}), o); }},
    };

    // Runs op on self (shared with a witness) and on a materialised copy.
    auto check = [](const std::string &name, Tile16 self, const std::function<void(Tile16 &, bool)> &op,
                    const std::vector<const Tile16 *> &others) {
        // self is passed by value and this copy shares its block, so an operation that writes in
        // place without separating changes the witness too.
        const Tile16 witness(self);
        const std::vector<uint16_t> witnessBefore = samplesOf(witness);
        std::vector<std::vector<uint16_t>> othersBefore;
        for (const Tile16 *o : others)
            othersBefore.push_back(samplesOf(*o));
        Tile16 plain = materialised(self);
        // Noted before the operation runs, because op may turn self into something else.
        const bool selfUniformZero = !self.block && self.value == 0;
        op(self, false);
        // A uniform 0 tile divided by samples stays 0, also where a sample
        // is 0 (0 / 0 is full sample by sample).
        if (selfUniformZero && name.rfind("divideBy ", 0) == 0 && others[0]->block) {
            ASSERT_EQ(self.block, nullptr) << name;
            ASSERT_EQ(self.value, 0) << name;
            return;
        }
        // The flag tells the operation to use the materialised operands, so this run has samples
        // throughout and cannot take a uniform shortcut.
        op(plain, true);
        ASSERT_EQ(samplesOf(self), samplesOf(plain)) << name;
        ASSERT_EQ(samplesOf(witness), witnessBefore) << name << ": wrote into a shared block";
        for (size_t i = 0; i < others.size(); ++i)
            ASSERT_EQ(samplesOf(*others[i]), othersBefore[i]) << name << ": wrote into an operand";
    };

    for (const Kind &k : kinds) {
        for (const auto &u : unary)
            for (unsigned v : values)
                check(std::string(u.first) + " " + std::to_string(v), make<Tile16>(k),
                      [&](Tile16 &t, bool) { u.second(v)(t); }, {});
        for (const Kind &ko : kinds) {
            const Tile16 other = make<Tile16>(ko);
            const Tile16 otherPlain = materialised(other);
            // rfind with position 0 tests whether the name starts with the given text.
            for (const auto &b : binary)
                if (!QZTest::vectorRoads() || std::string(b.first).rfind("blend", 0) != 0)
                    check(std::string(b.first) + " " + std::to_string(k.value) + "/" + std::to_string(ko.value),
                          make<Tile16>(k),
                          [&](Tile16 &t, bool plain) { b.second(t, plain ? otherPlain : other); }, {&other});
        }
    }

    // Mixing by the ratio of two masks, over uniform and block masks and
    // colours.
    if (QZTest::vectorRoads())
        return;
    // Uniform 0, full and two middle values, with a block, cover equal masks, a zero mask and both
    // directions of the ratio: 5 * 5 mask pairs by 2 * 2 colour pairs, 100 mixes, with b staying
    // uniform.
    const Kind maskKinds[] = {kUniform0, kFull, kHalf, kHigh, {true, 61}};
    const Kind colourKinds[] = {kQuarter, {true, 62}};
    for (const Kind &k1 : maskKinds)
        for (const Kind &k2 : maskKinds)
            for (const Kind &ka : colourKinds)
                for (const Kind &kc : colourKinds) {
                    const Tile16 m1 = make<Tile16>(k1), m2 = make<Tile16>(k2), a = make<Tile16>(ka),
                                 b = make<Tile16>(kHigh), c = make<Tile16>(kc);
                    const Tile16 m1p = materialised(m1), m2p = materialised(m2), ap = materialised(a),
                                 bp = materialised(b), cp = materialised(c);
                    check("mixByMaskRatio", Tile16(0x1357),
                          [&](Tile16 &t, bool plain) {
                              if (plain)
                                  t.mixByMaskRatio(ap, bp, cp, m1p, m2p);
                              else
                                  t.mixByMaskRatio(a, b, c, m1, m2);
                          },
                          {&m1, &m2, &a, &b, &c});
                }
}

// The 8-bit operations whose uniform shortcuts work on the same bytes as
// their samples (those that compute uniform results on the stored 16-bit
// values, such as multiplyValue and the uniform blend, are tested by their
// formulas above).
TEST(TileArith, EightBitShortcutsMatchMaterialisedOperands)
{
    // The uniform values repeat one byte, as 0x4141 does, so the stored 16 bits and the byte
    // samples say the same and materialising loses nothing.
    const Kind kinds[] = {kUniform0, {false, 0xFFFF}, {false, 0x8080}, {false, 0x4141}, {true, 43}, {true, 44}};
    const std::pair<const char *, std::function<void(Tile8 &, const Tile8 &)>> ops[] = {
        {"multiply", [](Tile8 &t, const Tile8 &o) { t.multiply(o); }},
        {"invert", [](Tile8 &t, const Tile8 &) { t.invert(); }},
        {"blendMasked by samples", [](Tile8 &t, const Tile8 &o) { t.blendMasked(o, make<Tile8>({true, 45})); }},
        {"blendFrom by samples", [](Tile8 &t, const Tile8 &o) { t.blendFrom(o, make<Tile8>({true, 46})); }},
    };
    for (const Kind &k : kinds)
        for (const Kind &ko : kinds) {
            const Tile8 other = make<Tile8>(ko), otherPlain = materialised(other);
            const auto otherBefore = samplesOf(other);
            for (const auto &op : ops) {
                Tile8 self = make<Tile8>(k);
                // The witness and the materialised copy must both be taken before the operation
                // runs, while self still holds its starting samples.
                const Tile8 witness(self);
                const auto witnessBefore = samplesOf(witness);
                Tile8 plain = materialised(self);
                op.second(self, other);
                op.second(plain, otherPlain);
                ASSERT_EQ(samplesOf(self), samplesOf(plain)) << op.first << " " << k.value << "/" << ko.value;
                ASSERT_EQ(samplesOf(witness), witnessBefore) << op.first << ": wrote into a shared block";
                ASSERT_EQ(samplesOf(other), otherBefore) << op.first << ": wrote into an operand";
            }
        }
}

TEST(TileBlend, MixByMaskRatioRules)
{
    // All five uniform.
    struct Case {
        // In the last two cases the ratio is 0x4000 / 0x8000 = 0x7FFF. With m1 smaller, b moves
        // toward c: 0x2000 + 0x8000 * 0x7FFF / 65536 = 0x5FFF. With m2 smaller, a does: 0x1000 +
        // 0x9000 * 0x7FFF / 65536 = 0x57FF.
        unsigned a, b, c, m1, m2, expect;
    } cases[] = {
        {0x1000, 0x2000, 0x9000, 0x4000, 0x4000, 0x9000}, // equal masks: c whatever a and b hold
        {0x1000, 0x2000, 0x9000, 0, 0x4000, 0x2000},      // m1 = 0: b
        {0x1000, 0x2000, 0x9000, 0x4000, 0, 0x1000},      // m2 = 0: a
        {0x1000, 0x2000, 0xA000, 0x4000, 0x8000, refMix16(0x2000, 0xA000, 0x7FFF)},
        {0x1000, 0x2000, 0xA000, 0x8000, 0x4000, refMix16(0x1000, 0xA000, 0x7FFF)},
    };
    for (const Case &c : cases) {
        Tile16 t(0x5555);
        t.mixByMaskRatio(Tile16(c.a), Tile16(c.b), Tile16(c.c), Tile16(c.m1), Tile16(c.m2));
        EXPECT_EQ(t.block, nullptr);
        EXPECT_EQ(t.value, c.expect);
        EXPECT_EQ(t.modified, 0);
    }
    // A ratio that rounds to full gives c (8-bit: r = 0xFF0E keeps its high
    // byte, 0xFFFF); uniform masks with block colours share the chosen
    // colour's block.
    const Tile8 c8 = make<Tile8>({true, 70});
    Tile8 t8;
    t8.mixByMaskRatio(Tile8(0x1010), Tile8(0x2020), c8, Tile8(0xFF00), Tile8(0xFFF0));
    EXPECT_EQ(t8.block, c8.block);
    const Tile16 cs = make<Tile16>({true, 71});
    Tile16 shared;
    // m1 = 0 selects b, which is cs; the result takes its block by sharing it and copies no
    // samples.
    shared.mixByMaskRatio(Tile16(0x1000), cs, Tile16(0x3000), Tile16(0), Tile16(0x1234));
    EXPECT_EQ(shared.block, cs.block);

    // Block masks: against the per-sample model with group rules (8-bit).
    const Tile8 a = make<Tile8>({true, 72}), b = make<Tile8>({true, 73}), c = make<Tile8>({true, 74}),
                m1 = make<Tile8>({true, 75}), m2 = make<Tile8>({true, 76});
    const auto av = samplesOf(a), bv = samplesOf(b), cv = samplesOf(c), m1v = samplesOf(m1), m2v = samplesOf(m2);
    Tile8 r;
    r.mixByMaskRatio(a, b, c, m1, m2);
    const auto rv = samplesOf(r);
    for (int i = 0; i < 4096; i += 4) {
        uint32_t g1, g2;
        std::memcpy(&g1, &m1v[i], 4);
        std::memcpy(&g2, &m2v[i], 4);
        for (int k = i; k < i + 4; ++k) {
            // The order matters: two zero groups are equal and so give c, not b. In the last
            // branch equal samples get weight 255, which yields c and also avoids dividing 0 by 0.
            // For m1 = 64 and m2 = 128 the weight is 64 * 255 / 128 = 127, taking b = 0x20 toward
            // c = 0xA0 to 0x5F.
            unsigned e;
            if (g1 == g2)
                e = cv[k];
            else if (g1 == 0)
                e = bv[k];
            else if (g2 == 0)
                e = av[k];
            else if (g2 == 0xFFFFFFFFu)
                e = refMix8(bv[k], cv[k], m1v[k]);
            else if (g1 == 0xFFFFFFFFu)
                e = refMix8(av[k], cv[k], m2v[k]);
            else if (m1v[k] < m2v[k])
                e = refMix8(bv[k], cv[k], m1v[k] * 255u / m2v[k]);
            else
                e = refMix8(av[k], cv[k], m2v[k] < m1v[k] ? m2v[k] * 255u / m1v[k] : 255u);
            ASSERT_EQ(rv[k], e) << k;
        }
    }
}

TEST(TileBlend, AddMaskShareSteps)
{
    // Both with blocks (16-bit), against the group rules.
    const Tile16 start = make<Tile16>({true, 81}), other = make<Tile16>({true, 82});
    const auto a = samplesOf(start), b = samplesOf(other);
    Tile16 self(start), out(0x4444);
    // Shares the block of start, to show that addMaskShare separates self before writing the
    // union.
    const Tile16 witness(self);
    self.addMaskShare(other, out);
    EXPECT_EQ(samplesOf(witness), a);
    const auto u = samplesOf(self), o = samplesOf(out);
    // The union of two masks is their screen, and the share is the part of it the second one
    // stands for. For x = y = 0x8000 the union is 0xC000 and the share 0x8000 / 0xC000 = 0xAAAA,
    // two thirds.
    auto unite = [](unsigned x, unsigned y) { return refScreen(x, y); };
    auto share = [](unsigned y, unsigned uu) { return y < uu ? refDivScale(y, uu) : 0xFFFFu; };
    for (int i = 0; i < 4096; i += 2) {
        const bool oz = (b[i] | b[i + 1]) == 0, of = (b[i] & b[i + 1]) == 0xFFFF;
        const bool sz = (a[i] | a[i + 1]) == 0, sf = (a[i] & a[i + 1]) == 0xFFFF;
        for (int k = i; k < i + 2; ++k) {
            // Zero and full pairs of other are tested first, so two zero pairs give share 0. A
            // zero pair in self gives a share of full or 0, by whether b[k] is nonzero. The mixed
            // branch differs there: with a[k] = b[k] = 0 the union is 0 and the share is full.
            unsigned eu, eo;
            if (oz)
                eu = a[k], eo = 0;
            else if (of)
                eu = eo = 0xFFFF;
            else if (sz)
                eu = b[k], eo = b[k] ? 0xFFFF : 0;
            else if (sf)
                eu = a[k], eo = b[k];
            else
                eu = unite(a[k], b[k]), eo = share(b[k], eu);
            ASSERT_EQ(u[k], eu) << k;
            ASSERT_EQ(o[k], eo) << k;
        }
    }

    // The uniform steps.
    Tile16 s1 = make<Tile16>({true, 83}), o1;
    // Adding a uniform 0 mask must leave self with the very same block, not an equal copy, and a
    // uniform share of 0.
    const TileBlock *keep = s1.block;
    s1.addMaskShare(Tile16(0), o1);
    EXPECT_EQ(s1.block, keep);
    EXPECT_EQ(o1.block, nullptr);
    EXPECT_EQ(o1.value, 0);
    // With self full the union stays full and the share is other itself, so out takes other's
    // block by sharing it.
    Tile16 s2(0xFFFF), o2;
    s2.addMaskShare(other, o2);
    EXPECT_EQ(s2.value, 0xFFFF);
    EXPECT_EQ(s2.block, nullptr);
    EXPECT_EQ(o2.block, other.block);
    // With self 0 the union is other, again by sharing its block, while the share needs samples of
    // its own: full where other is nonzero, 0 elsewhere.
    Tile16 s3(0), o3;
    s3.addMaskShare(other, o3);
    EXPECT_EQ(s3.block, other.block);
    for (int k = 0; k < 4096; ++k)
        ASSERT_EQ(o3.data()[k], b[k] ? 0xFFFF : 0);

    // 8-bit uniform pair: computed on the stored values, high bytes kept.
    Tile8 s8(0x4040), o8;
    s8.addMaskShare(Tile8(0x8080), o8);
    const unsigned U = refScreen(0x4040, 0x8080);
    EXPECT_EQ(s8.value, (U >> 8) * 257);
    EXPECT_EQ(o8.value, (refDivScale(0x8080, U) >> 8) * 257);
}

TEST(TileBlend, BlendFromAndStores)
{
    const Tile16 src = make<Tile16>({true, 91});
    const auto sv = samplesOf(src);
    // Full mask: a private copy of the source.
    Tile16 t(0x1111);
    t.blendFrom(src, Tile16(0xFFFF));
    ASSERT_NE(t.block, nullptr);
    // blendFrom must not share the source's block, unlike mixByMaskRatio and addMaskShare, which
    // do share blocks of their operands.
    EXPECT_NE(t.block, src.block);
    EXPECT_EQ(samplesOf(t), sv);
    EXPECT_EQ(t.modified, 1);
    // A uniform source under a full mask makes the tile uniform: the block goes and the modified
    // flag stays 0.
    Tile16 u = make<Tile16>({true, 92});
    u.blendFrom(Tile16(0x2222), Tile16(0xFFFF));
    EXPECT_EQ(u.block, nullptr);
    EXPECT_EQ(u.value, 0x2222);
    EXPECT_EQ(u.modified, 0);
    // Zero mask: nothing at all.
    Tile16 z = make<Tile16>({true, 93});
    // The pointer is kept to show that a zero mask does not even give the tile a new block with
    // equal samples.
    const TileBlock *zb = z.block;
    z.blendFrom(src, Tile16(0));
    EXPECT_EQ(z.block, zb);
    EXPECT_EQ(z.modified, 0);

    Tile8 s8 = make<Tile8>({true, 94});
    Tile8 t8(0);
    t8.blendFrom(s8, Tile8(0xFFFF));
    EXPECT_NE(t8.block, s8.block);
    EXPECT_EQ(samplesOf(t8), samplesOf(s8));
    Tile8 k8 = make<Tile8>({true, 95});
    const TileBlock *kb = k8.block;
    k8.blendMasked(s8, Tile8(0));
    EXPECT_EQ(k8.block, kb);
    EXPECT_EQ(k8.modified, 0);

    // 16-bit stores of raw samples, including samples of the tile's own block.
    Tile16 own = make<Tile16>({true, 96});
    const auto ov = samplesOf(own);
    // The source pointer lies in the block being replaced, so that block has to stay readable
    // until its samples have been taken; clearing or releasing it first would lose them.
    own.putMasked(own.data(), 0, Tile16(0xFFFF));
    EXPECT_EQ(samplesOf(own), ov);
    Tile16 p(0x3333);
    // With no sample pointer the second argument is stored as a uniform value.
    p.putMasked(nullptr, 0xABCD, Tile16(0xFFFF));
    EXPECT_EQ(p.value, 0xABCD);
    EXPECT_EQ(p.block, nullptr);
    // A zero mask leaves the tile as it was, although samples are offered.
    p.putMasked(sv.data(), 0, Tile16(0));
    EXPECT_EQ(p.value, 0xABCD);
    Tile16 q(0);
    // The value passed along is kept beside the block. In the call with a null pointer below it
    // becomes the tile's whole content, the block is dropped and modified goes back to 0.
    q.assignSamples(sv.data(), 0x1234);
    EXPECT_EQ(samplesOf(q), sv);
    EXPECT_EQ(q.value, 0x1234);
    EXPECT_EQ(q.modified, 1);
    q.assignSamples(nullptr, 0x4321);
    EXPECT_EQ(q.block, nullptr);
    EXPECT_EQ(q.value, 0x4321);
    EXPECT_EQ(q.modified, 0);

    Tile8 a8(0xFFFF);
    // An 8-bit tile keeps the high byte of the value and repeats it: 0x1234 becomes 0x1212.
    a8.assignSamples(nullptr, 0x1234);
    EXPECT_EQ(a8.value, 0x1212);
    EXPECT_EQ(a8.block, nullptr);
    EXPECT_EQ(a8.modified, 0);
}

} // namespace

// The vector product by a value against its plain form and an independent
// per-pair model, on random samples and on the values at the rule's edges
// (0, full, single full samples beside others), with the switch both ways.
TEST(TileArith, MultiplyValueRoadsAgree)
{
    std::mt19937 rng(41);
    // These values sit on both sides of 0x8000, where the extra one of the product sets in, and at
    // both ends of the range.
    const uint16_t edges[] = {0, 1, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    const unsigned values[] = {1, 2, 0x7FFF, 0x8000, 0x8001, 0xB000, 0xFFFE};
    const int saved = theGlobal.useSSE;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint16_t> samples(Tile16::kSamples);
        // Odd rounds draw from the edges, so full pairs and lone full samples come up often; even
        // rounds use random samples, where a full pair is very unlikely.
        for (auto &s : samples)
            s = round % 2 ? edges[rng() % 7] : static_cast<uint16_t>(rng());
        for (unsigned v : values) {
            std::vector<uint16_t> model(samples), plain(samples), fast(samples);
            for (size_t i = 0; i < model.size(); i += 2) {
                const unsigned a = model[i], b = model[i + 1];
                // The shortcut needs both samples full. With v = 0x7FFF a full pair gives 0x7FFF,
                // but a lone full sample gives 0x7FFE. Pairs of 0 need no rule, as the formula
                // already yields 0.
                const bool full = a == 0xFFFF && b == 0xFFFF;
                model[i] = static_cast<uint16_t>(full ? v : (a * v >> 16) + ((a * v >> 16) >> 15));
                model[i + 1] = static_cast<uint16_t>(full ? v : (b * v >> 16) + ((b * v >> 16) >> 15));
            }
            // Both forms are called directly here, independent of the switch; the loop below then
            // goes through the tile with the switch at 0 and at 1.
            tilearith::multiplyPlain(plain.data(), v, Tile16::kSamples);
            tilearith::sse2::multiply(fast.data(), v, Tile16::kSamples);
            ASSERT_EQ(plain, model) << "v " << v;
            ASSERT_EQ(fast, model) << "v " << v;
            for (int sse : {0, 1}) {
                theGlobal.useSSE = sse;
                Tile16 t;
                std::memcpy(t.writableData(false), samples.data(), Tile16::kBlockBytes);
                t.multiplyValue(v);
                ASSERT_TRUE(t.block != nullptr);
                ASSERT_EQ(std::memcmp(t.data(), model.data(), Tile16::kBlockBytes), 0) << "v " << v << " sse " << sse;
            }
        }
    }
    // The switch is global: without this, later tests would run with the last value set by the
    // loop.
    theGlobal.useSSE = saved;
}
