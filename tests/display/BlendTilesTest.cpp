// The two-input block compositor: the codes' formulas on both roads, the
// inverted rule, the table codes, copy sharing and the codes that do
// nothing.
#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendTiles.h"

#include "framework/core/QZGlobal.h"
#include "tests/display/BlendTestTiles.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace QZ;
using namespace blendtest;

namespace {

void blend16(Tile16 &d, const Tile16 &a, const Tile16 &b, unsigned code, bool inverted)
{
    blendTiles16(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, inverted);
}
void blend8(Tile8 &d, const Tile8 &a, const Tile8 &b, unsigned code, bool inverted)
{
    blendTiles8(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, inverted);
}

// The per-channel formulas on light values, written from their definitions.
unsigned mulRef16(unsigned x, unsigned z)
{
    const unsigned t = static_cast<unsigned>((uint64_t{x} * z) / 65536);
    return t + t / 32768;
}
unsigned ref(unsigned code, unsigned a, unsigned b, bool eight)
{
    const unsigned F = eight ? 255 : 65535;
    auto mul = [&](unsigned x, unsigned z) { return eight ? x * z / 255 : mulRef16(x, z); };
    const unsigned m = mul(a, b), s = F - mul(F - a, F - b);
    switch (code) {
    case 2: return m;
    case 3: return mul(a, F - b);
    case 4: return s;
    case 5: return a > b ? a : b;
    case 6: return a < b ? a : b;
    case 7: return a + b > F ? F : a + b;
    case 8: return a > b ? a - b : 0;
    case 9: {
        const unsigned w = eight ? a + a / 128 : a + a / 32768;
        return m + static_cast<unsigned>(uint64_t{s - m} * w / (eight ? 256 : 65536));
    }
    case 10: return 15 * m / 16;
    case 15: return a > b ? a - b : b - a;
    default: ADD_FAILURE() << "no formula for " << code; return 0;
    }
}

const unsigned kFormulaCodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 15};

// Runs a code on two tiles with blocks holding the pairs and returns the
// result tile.
template <class Tile>
void runPairs(Tile &d, const std::vector<unsigned> &as, const std::vector<unsigned> &bs, unsigned code, bool inv)
{
    Tile a, b;
    fillTile(a, as);
    fillTile(b, bs);
    d.assign(a);
    if constexpr (sizeof(typename Tile::Sample) == 2)
        blend16(d, a, b, code, inv);
    else
        blend8(d, a, b, code, inv);
}

// The uniform road gives the formulas on every road; the block road gives
// them on the plain road and, on the vector roads (MMX and SSE, as the
// programs run), the kernels' own rounding: vector products mulS(p, q) =
// p q / 65536, plus 1 when p + q >= 65535 (multiply, multiply-inverse and
// screen), 8 r + r / 1024 of the 13-bit product (multiply15), lighten on
// halved samples (BlendKernels.h).
TEST(BlendTiles, WorkedValuesOnBothRoads)
{
    struct Case {
        unsigned code;
        bool inverted;
        unsigned a, b, want, vector;
    } const cases16[] = {
        {2, false, 65535, 65535, 65535, 65535}, {2, false, 65535, 20000, 19999, 20000},
        {2, false, 65535, 40000, 40000, 40000}, {10, false, 65535, 65535, 61439, 61440},
        {7, false, 40000, 40000, 65535, 65535}, {7, true, 40000, 40000, 14465, 14465},
        {7, true, 10000, 20000, 0, 0},          {8, true, 100, 300, 65335, 65335},
        {5, false, 1000, 1001, 1001, 1000},     {15, true, 100, 300, 65335, 65335},
        {3, false, 40000, 0, 40000, 40000},     {3, false, 20000, 0, 19999, 20000},
        {4, true, 65535, 20000, 19999, 20000},
    };
    const bool vector = QZTest::vectorRoads();
    for (const Case &c : cases16) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " inv " << c.inverted << " " << c.a << "," << c.b);
        Tile16 d;
        runPairs(d, {c.a}, {c.b}, c.code, c.inverted);
        ASSERT_NE(d.block, nullptr);
        EXPECT_EQ(at(d, 0), vector ? c.vector : c.want);
        EXPECT_EQ(at(d, 4095), vector ? c.vector : c.want);
        EXPECT_EQ(d.modified, 1);
        Tile16 u(c.a), v(c.b), e;
        blend16(e, u, v, c.code, c.inverted);
        EXPECT_EQ(e.block, nullptr);
        EXPECT_EQ(e.value, c.want);
        EXPECT_EQ(e.modified, 0);
    }
    Tile8 d;
    runPairs(d, {255}, {255}, 10, false);
    EXPECT_EQ(at(d, 7), 239u);
}

TEST(BlendTiles, TheCodesFollowTheirFormulasOnThePlainRoad)
{
    std::mt19937 rng(15);
    for (bool eight : {false, true}) {
        const unsigned F = eight ? 255 : 65535;
        const std::vector<unsigned> as = randomSamples(rng, F), bs = randomSamples(rng, F);
        for (unsigned code : kFormulaCodes) {
            SCOPED_TRACE(testing::Message() << "code " << code << (eight ? " 8-bit" : " 16-bit"));
            if (eight) {
                // Screen and soft mix at 8 bits come from the multiply and
                // soft-mix tables here: the same values.
                Tile8 d;
                runPairs(d, as, bs, code, false);
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ(at(d, i), ref(code, as[i], bs[i], true)) << i;
            } else {
                Tile16 d;
                runPairs(d, as, bs, code, false);
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ(at(d, i), ref(code, as[i], bs[i], false)) << i;
            }
        }
    }
}

// With both inputs uniform a 16-bit code gives what its per-sample formula
// gives (the plain road's, on every road); an 8-bit one the 16-bit formula
// on the held values, high byte kept (but for the two codes that take a
// table at 8 bits).
TEST(BlendTiles, UniformRoadEqualsPerSampleFormula)
{
    std::mt19937 rng(1515);
    const std::vector<unsigned> as = randomSamples(rng, 65535), bs = randomSamples(rng, 65535);
    for (unsigned code = 2; code <= 15; ++code) {
        for (bool inv : {false, true}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " inv " << inv);
            Tile16 d;
            {
                const QZTest::Switches plain(0, 0);
                runPairs(d, as, bs, code, inv);
            }
            for (int i = 0; i < 4096; i += 7) {
                Tile16 u(as[i]), v(bs[i]), e(12345);
                blend16(e, u, v, code, inv);
                ASSERT_EQ(e.block, nullptr);
                ASSERT_EQ(e.value, at(d, i)) << as[i] << "," << bs[i];
            }
        }
    }
    int differs = 0;
    for (unsigned code : kFormulaCodes) {
        for (int i = 0; i < 4096; i += 3) {
            const unsigned a = as[i] >> 8, b = bs[i] >> 8;
            Tile8 u(a * 257), v(b * 257), e;
            blend8(e, u, v, code, false);
            ASSERT_EQ(e.block, nullptr);
            // Screen and soft mix take their tables first, at 8 bits, but
            // on the vector road, where their kernels take them.
            const bool table = (code == 4 || code == 9) && !QZTest::vectorRoads();
            const unsigned want = table ? ref(code, a, b, true) : ref(code, a * 257, b * 257, false) >> 8;
            ASSERT_EQ(e.value, want * 257) << code << ": " << a << "," << b;
            differs += want != ref(code, a, b, true);
        }
    }
    EXPECT_GT(differs, 0); // the step between the two roads
}

TEST(BlendTiles, InvertedIsTheComplementForm)
{
    std::mt19937 rng(99);
    for (bool eight : {false, true}) {
        const unsigned F = eight ? 255 : 65535;
        const std::vector<unsigned> as = randomSamples(rng, F), bs = randomSamples(rng, F);
        std::vector<unsigned> ac(as.size()), bc(bs.size());
        for (size_t i = 0; i < as.size(); ++i) {
            ac[i] = F - as[i];
            bc[i] = F - bs[i];
        }
        for (unsigned code = 2; code <= 15; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << code << (eight ? " 8-bit" : " 16-bit"));
            Tile16 d16, p16;
            Tile8 d8, p8;
            if (eight) {
                runPairs(d8, as, bs, code, true);
                runPairs(p8, ac, bc, code, false);
            } else {
                runPairs(d16, as, bs, code, true);
                runPairs(p16, ac, bc, code, false);
            }
            // On the vector road two 16-bit inverted kernels round their own
            // way: with SSE multiply-inverse's kernel is the SSE product and
            // its inverted partner ~vmul(B, ~A), and the soft mix's partner
            // mixes by ~A (BlendKernels.h).
            const bool vector16 = !eight && QZTest::vectorRoads();
            for (int i = 0; i < 4096; ++i) {
                const int got = static_cast<int>(eight ? at(d8, i) : at(d16, i));
                int want = static_cast<int>(F - (eight ? at(p8, i) : at(p16, i)));
                if (vector16 && code == 3 && theGlobal.useSSE)
                    want = static_cast<int>(F - vmul(bs[i], F - as[i]));
                if (vector16 && code == 9)
                    want = static_cast<int>(softMix16(as[i], bs[i], true));
                if (code == 9 && !vector16)
                    ASSERT_LE(std::abs(got - want), 1) << i;
                else
                    ASSERT_EQ(got, want) << i;
            }
        }
    }
}

TEST(BlendTiles, BurnIsDodgeWithTheFlagNegated)
{
    std::mt19937 rng(12);
    const std::vector<unsigned> as = randomSamples(rng, 65535), bs = randomSamples(rng, 65535);
    std::vector<unsigned> a8(as.size()), b8(bs.size());
    for (size_t i = 0; i < as.size(); ++i) {
        a8[i] = as[i] & 0xFF;
        b8[i] = bs[i] >> 8;
    }
    for (bool inv : {false, true}) {
        Tile16 burn, dodge;
        runPairs(burn, as, bs, 12, inv);
        runPairs(dodge, as, bs, 11, !inv);
        Tile8 burn8, dodge8;
        runPairs(burn8, a8, b8, 12, inv);
        runPairs(dodge8, a8, b8, 11, !inv);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_EQ(at(burn, i), at(dodge, i)) << i;
            ASSERT_EQ(at(burn8, i), at(dodge8, i)) << i;
        }
    }
}

TEST(BlendTiles, TableEntries)
{
    const uint8_t *dodge = QZGlobal::blendTable(2), *pivot = QZGlobal::blendTable(3),
                  *gamma = QZGlobal::blendTable(4), *soft = QZGlobal::blendTable(1);
    struct Entry {
        const uint8_t *table;
        int a, b, want;
    } const entries[] = {
        {dodge, 128, 64, 170}, {dodge, 200, 54, 253}, {dodge, 200, 55, 255}, {dodge, 0, 255, 0},
        {dodge, 1, 254, 255},  {pivot, 128, 0, 0},    {pivot, 128, 64, 80},  {pivot, 128, 128, 128},
        {pivot, 128, 192, 176}, {pivot, 128, 255, 255}, {gamma, 128, 0, 90}, {gamma, 128, 127, 127},
        {gamma, 128, 128, 128}, {gamma, 128, 255, 180}, {gamma, 1, 255, 15}, {gamma, 0, 77, 0},
        {gamma, 255, 77, 255}, {soft, 64, 192, 88},
    };
    for (const Entry &e : entries)
        EXPECT_EQ(e.table[e.a * 256 + e.b], e.want) << e.a << "," << e.b;

    // The table step reads the tables by the high bytes at 16 bits (the low
    // byte plays no part) and writes r x 257; uniform inputs stay uniform.
    Tile16 d, d2;
    runPairs(d, {0x80FF, 0}, {64 * 257, 5}, 11, false);
    runPairs(d2, {0x8000, 1}, {64 * 257 + 200, 255}, 11, false);
    EXPECT_EQ(at(d, 0), 170u * 257);
    EXPECT_EQ(at(d, 0), at(d2, 0));
    EXPECT_EQ(at(d, 1), at(d2, 1));
    Tile16 u(0x80FF), v(64 * 257), e;
    blend16(e, u, v, 11, false);
    EXPECT_EQ(e.block, nullptr);
    EXPECT_EQ(e.value, 170u * 257);
    // Inverted: 255 - T[255 - a][255 - b].
    blend16(e, Tile16(127 * 257), Tile16(191 * 257), 13, true);
    EXPECT_EQ(e.value, (255u - pivot[128 * 256 + 64]) * 257);
    Tile8 e8;
    blend8(e8, Tile8(0), Tile8(0xFFFF), 11, false);
    EXPECT_EQ(e8.value, 0u);
    blend8(e8, Tile8(1 * 257), Tile8(254 * 257), 11, false);
    EXPECT_EQ(e8.value, 255u * 257);
}

TEST(BlendTiles, CodesThatDoNothingLeaveDstUntouched)
{
    Tile16 a(1000), b(2000), d;
    fillTile(d, {7, 8, 9});
    d.modified = 0;
    const TileBlock *block = d.block;
    for (unsigned code : {0u, 16u, 100u, 1023u, 1024u, 1032u, 2000u, 4096u}) {
        blend16(d, a, b, code, false);
        EXPECT_EQ(d.block, block) << code;
        EXPECT_EQ(d.modified, 0) << code;
        EXPECT_EQ(at(d, 1), 8u) << code;
    }
    Tile8 a8(0x1010), b8(0x2020), d8(0x3030);
    for (unsigned code : {0u, 16u, 1031u, 4096u}) {
        blend8(d8, a8, b8, code, true);
        EXPECT_EQ(d8.value, 0x3030) << code;
        EXPECT_EQ(d8.block, nullptr) << code;
    }
}

TEST(BlendTiles, CopySharesTheLayer)
{
    Tile16 a(100), b, d;
    fillTile(b, {1, 2, 3});
    b.modified = 1;
    blend16(d, a, b, BlendTypeCopy, false);
    EXPECT_EQ(d.block, b.block);
    EXPECT_EQ(b.block->refCount, 2);
    EXPECT_EQ(d.modified, 1);
    Tile16 u(4321);
    blend16(d, a, u, BlendTypeCopy, true);
    EXPECT_EQ(d.block, nullptr);
    EXPECT_EQ(d.value, 4321);
    EXPECT_EQ(b.block->refCount, 1);
    Tile8 a8, b8, d8;
    fillTile(b8, {9});
    blend8(d8, a8, b8, BlendTypeCopy, false);
    EXPECT_EQ(d8.block, b8.block);
}

// The front ends hand a dst that shares A's block: the result goes into a
// block of dst's own and A keeps its samples.
TEST(BlendTiles, ResultNeverWritesIntoTheBackdrop)
{
    Tile16 a, b(30000), d;
    fillTile(a, {40000, 50000});
    d.assign(a);
    blend16(d, a, b, BlendTypeAdd, false);
    ASSERT_NE(d.block, a.block);
    EXPECT_EQ(at(a, 0), 40000u);
    EXPECT_EQ(at(d, 0), 65535u);
    EXPECT_EQ(a.block->refCount, 1);
    // A uniform backdrop under a layer with samples gives dst a block.
    Tile16 u(500), l, e(500);
    fillTile(l, {100, 1000});
    blend16(e, u, l, BlendTypeSubtract, false);
    ASSERT_NE(e.block, nullptr);
    EXPECT_EQ(at(e, 0), 400u);
    EXPECT_EQ(at(e, 1), 0u);
}

} // namespace
