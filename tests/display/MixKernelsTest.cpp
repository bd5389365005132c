// The plain mix and row-run kernels against their formulas, shortcuts
// included, and the zoom-out row copiers.
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/kernels/base/SampleCopiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace QZ;

namespace {

// Reference formulas, written out with explicit floor division.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Adding m >> 15 turns the full weight 65535 into 65536, so full weight gives exactly s and weight
// 0 gives exactly x. Halfway, x 0, s 65535 and m 32768 use weight 32769 and give 32768.
unsigned mix16(unsigned x, unsigned s, unsigned m)
{
    // The difference is taken in 64 signed bits because s may be below x; unsigned arithmetic
    // would wrap there.
    return static_cast<unsigned>(x + floorDiv((static_cast<int64_t>(s) - x) * (m + (m >> 15)), 65536));
}
// The same rule with 255 raised to 256. Floor shows when s is below x: x 200, s 0, m 100 gives
// -20000 / 256, rounded down to -79, so 121; truncation would give 122.
unsigned mix8(unsigned x, unsigned s, unsigned m)
{
    return static_cast<unsigned>(x + floorDiv((static_cast<int64_t>(s) - x) * (m + (m >> 7)), 256));
}

// Masks with whole groups of 0 and of full (to reach the shortcuts), lone
// 0 and full samples inside mixed groups, and random weights.
template <typename S>
std::vector<S> maskRun(std::mt19937 &rng, int n, int group)
{
    const unsigned full = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    std::vector<S> m(static_cast<size_t>(n));
    for (int i = 0; i < n; i += group) {
        // Kinds 0 and 1 make uniform groups, 2 is random, and 3 is random with about a third of
        // its samples replaced by 0 or full.
        const unsigned kind = rng() % 4;
        // The second bound cuts the last group short when n is not a multiple of group.
        for (int k = i; k < i + group && k < n; ++k) {
            unsigned v = kind == 0 ? 0 : kind == 1 ? full : rng() & full;
            if (kind == 3 && rng() % 3 == 0)
                v = rng() % 2 ? 0 : full;
            m[static_cast<size_t>(k)] = static_cast<S>(v);
        }
    }
    return m;
}

template <typename S>
std::vector<S> randomRun(std::mt19937 &rng, int n)
{
    std::vector<S> v(static_cast<size_t>(n));
    for (S &x : v)
        x = static_cast<S>(rng());
    return v;
}

// The vector forms' own rounding, with their worked values:
// BlendVector.MixKernelsOfTheVectorRoad.
TEST(MixKernels, FormulaTableOnThePlainRoad)
{
    // value / weight arguments carry junk above the sample width: only the
    // low bits count.
    struct Case16 {
        // run brings kernels with different parameter lists to one signature and ignores what a
        // kernel doesn't take; expect gives the result for one sample. The fixed weights 0x3A5C
        // and 0xC001 lie on either side of 0x8000, so both values of m >> 15 occur.
        const char *name;
        std::function<void(uint16_t *, const uint16_t *, const uint16_t *, unsigned, int)> run;
        std::function<unsigned(unsigned x, unsigned s, unsigned m, unsigned c)> expect;
    } cases16[] = {
        {"mixToConst16", [](uint16_t *d, const uint16_t *, const uint16_t *, unsigned c, int n) { mixToConst16(d, c | 0x10000, 0x3A5C | 0x70000, n); },
         [](unsigned x, unsigned, unsigned, unsigned c) { return mix16(x, c, 0x3A5C); }},
        {"mixToSrc16", [](uint16_t *d, const uint16_t *s, const uint16_t *, unsigned, int n) { mixToSrc16(d, s, 0xC001, n); },
         [](unsigned x, unsigned s, unsigned, unsigned) { return mix16(x, s, 0xC001); }},
        {"maskMixToConst16", [](uint16_t *d, const uint16_t *, const uint16_t *m, unsigned c, int n) { maskMixToConst16(d, c | 0x30000, m, n); },
         [](unsigned x, unsigned, unsigned m, unsigned c) { return mix16(x, c, m); }},
        {"maskMixToSrc16", [](uint16_t *d, const uint16_t *s, const uint16_t *m, unsigned, int n) { maskMixToSrc16(d, s, m, n); },
         [](unsigned x, unsigned s, unsigned m, unsigned) { return mix16(x, s, m); }},
    };
    // The byte table works the same way; weights 100 and 200 lie on either side of 128, where m >>
    // 7 changes from 0 to 1.
    struct Case8 {
        const char *name;
        std::function<void(uint8_t *, const uint8_t *, const uint8_t *, unsigned, int)> run;
        std::function<unsigned(unsigned x, unsigned s, unsigned m, unsigned c)> expect;
    } cases8[] = {
        {"mixToConst8", [](uint8_t *d, const uint8_t *, const uint8_t *, unsigned c, int n) { mixToConst8(d, c | 0x100, 100 | 0x300, n); },
         [](unsigned x, unsigned, unsigned, unsigned c) { return mix8(x, c, 100); }},
        {"mixToSrc8", [](uint8_t *d, const uint8_t *s, const uint8_t *, unsigned, int n) { mixToSrc8(d, s, 200, n); },
         [](unsigned x, unsigned s, unsigned, unsigned) { return mix8(x, s, 200); }},
        {"maskMixToConst8", [](uint8_t *d, const uint8_t *, const uint8_t *m, unsigned c, int n) { maskMixToConst8(d, c | 0x200, m, n); },
         [](unsigned x, unsigned, unsigned m, unsigned c) { return mix8(x, c, m); }},
        {"maskMixToSrc8", [](uint8_t *d, const uint8_t *s, const uint8_t *m, unsigned, int n) { maskMixToSrc8(d, s, m, n); },
         [](unsigned x, unsigned s, unsigned m, unsigned) { return mix8(x, s, m); }},
    };

    // The fixed seed and the fixed order of draws make a failure repeat with the same data.
    std::mt19937 rng(42);
    for (int n : {1, 2, 512}) {
        // The kernels count in groups of eight samples, so n 512 means 4096 samples.
        const int count = 8 * n;
        for (const Case16 &c : cases16) {
            for (unsigned constant : {0u, 0x8000u, 0xFFFFu, 0x1234u}) {
                std::vector<uint16_t> d = randomRun<uint16_t>(rng, count + 8), s = randomRun<uint16_t>(rng, count);
                // Two 16-bit samples, like the four 8-bit ones below, fill 4 bytes, so uniform
                // stretches of that size turn up in both tables.
                std::vector<uint16_t> m = maskRun<uint16_t>(rng, count, 2);
                // The kernels mix in place, so the old destination has to be kept for the formula.
                const std::vector<uint16_t> before = d;
                c.run(d.data(), s.data(), m.data(), constant, n);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(d[i], c.expect(before[i], s[i], m[i], constant)) << c.name << " " << i;
                // The eight extra samples lie directly behind the run, so a kernel that does one
                // group too many changes them.
                for (int i = count; i < count + 8; ++i)
                    ASSERT_EQ(d[i], before[i]) << c.name << ": wrote past the run";
            }
        }
        for (const Case8 &c : cases8) {
            for (unsigned constant : {0u, 0x80u, 0xFFu, 0x12u}) {
                std::vector<uint8_t> d = randomRun<uint8_t>(rng, count + 8), s = randomRun<uint8_t>(rng, count);
                std::vector<uint8_t> m = maskRun<uint8_t>(rng, count, 4);
                const std::vector<uint8_t> before = d;
                c.run(d.data(), s.data(), m.data(), constant, n);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(d[i], c.expect(before[i], s[i], m[i], constant)) << c.name << " " << i;
                for (int i = count; i < count + 8; ++i)
                    ASSERT_EQ(d[i], before[i]) << c.name << ": wrote past the run";
            }
        }
    }

    // The ends of the weight scale and the cases the vector forms round
    // differently: the plain forms give the formula.
    struct Point {
        unsigned x, s, m, expect16, expect8;
    } points[] = {
        {0, 65535, 32768, 32768, 0},
        {0x1234, 0x8000, 0, 0x1234, 0x12},
        {0x1234, 0x8000, 65535, 0x8000, 0x80},
        {255, 255, 100, 255, 255},
    };
    for (const Point &p : points) {
        uint16_t d16[8], s16[8], m16[8];
        for (int i = 0; i < 8; ++i) {
            d16[i] = static_cast<uint16_t>(p.x);
            s16[i] = static_cast<uint16_t>(p.s);
            // The weight under test sits beside seven others of 12345, so a shortcut for uniform
            // groups can't supply the answer for sample 0.
            m16[i] = static_cast<uint16_t>(i == 0 ? p.m : 12345); // a mixed group
        }
        maskMixToSrc16(d16, s16, m16, 1);
        EXPECT_EQ(d16[0], p.expect16) << p.x << "," << p.s << "," << p.m;
        // The byte form is compared when both samples fit a byte, and with the fixed weight 100 in
        // place of p.m. For 255 and 255 the difference is 0, so the weight has no influence.
        if (p.x <= 255 && p.s <= 255) {
            uint8_t d8[8], s8[8];
            for (int i = 0; i < 8; ++i) {
                d8[i] = static_cast<uint8_t>(p.x);
                s8[i] = static_cast<uint8_t>(p.s);
            }
            mixToSrc8(d8, s8, 100, 1);
            EXPECT_EQ(d8[0], p.expect8);
        }
    }
}

// Row runs over planes with strides wider than the run (destination and
// mask apart), forwards and backwards, on both roads: narrow runs stay
// plain, wide ones take sixteen samples at a time with a plain tail.
TEST(MixKernels, RowRunsInBothDirections)
{
    // Both strides exceed the widest run of 41, which leaves gaps of 3 and 7 samples between rows.
    // They differ, so stepping one plane by the other's stride would show.
    const int rows = 5, dStride = 44, mStride = 48;
    // The switch is global and selects the road for other code too, so its value is kept and put
    // back after the loops.
    const int savedSwitch = theGlobal.useMMX;
    std::mt19937 rng(7);
    struct Dir {
        int columnStep;
        bool rowsBackwards;
    } dirs[] = {{1, false}, {-1, false}, {1, true}, {-1, true}};
    for (int vector : {0, 1}) {
        theGlobal.useMMX = vector;
        // 13 is below one group of sixteen, 16 is one group without a tail, and 41 is two groups
        // with a tail of 9.
        for (int width : {13, 16, 41}) {
            for (bool hard : {true, false}) {
                for (const Dir &dir : dirs) {
                    // The extra row lies behind the rectangle and must come back unchanged.
                    std::vector<uint8_t> d = randomRun<uint8_t>(rng, dStride * (rows + 1));
                    std::vector<uint8_t> m = maskRun<uint8_t>(rng, mStride * (rows + 1), 3);
                    m[0] = 128; // a mask value that is neither 0 nor full
                    // Whole groups of sixteen all 0 and all full.
                    for (int c = 16; c < 32 && c < width; ++c) {
                        // This runs for width 41 alone: its second group is all 0 in row 0 and all
                        // full in row 1.
                        m[c] = 0;
                        m[mStride + c] = 0xFF;
                    }
                    const std::vector<uint8_t> before = d;
                    // A backward walk begins at the far end. With width 41 and both directions
                    // reversed, the destination starts at 4 * 44 + 40 = 216.
                    const int firstCol = dir.columnStep > 0 ? 0 : width - 1;
                    const int firstRow = dir.rowsBackwards ? rows - 1 : 0;
                    // The steps lead from the start of one row to the start of the next, so they
                    // are whole strides and don't depend on the width or the column direction.
                    const int dStep = dir.rowsBackwards ? -dStride : dStride;
                    const int mStep = dir.rowsBackwards ? -mStride : mStride;
                    uint8_t *dp = d.data() + firstRow * dStride + firstCol;
                    const uint8_t *mp = m.data() + firstRow * mStride + firstCol;
                    if (hard)
                        selectValueRows8(dp, 0x5C | 0x100, mp, width, rows, dir.columnStep, dStep, mStep);
                    else
                        mixValueRows8(dp, 0x5C | 0x100, mp, width, rows, dir.columnStep, dStep, mStep);
                    // Both directions cover the same rectangle with the same rule.
                    for (int r = 0; r <= rows; ++r) {
                        // The loops cover the whole stride and the spare row, so writes into the
                        // gaps are caught as well.
                        for (int c = 0; c < dStride; ++c) {
                            const unsigned x = before[r * dStride + c];
                            unsigned expect = x;
                            if (r < rows && c < width) {
                                const unsigned mv = m[r * mStride + c];
                                // The hard form writes at mask 0xFF and nowhere else; a mask of
                                // 128 leaves the sample alone there but mixes with weight 129 in
                                // the soft form.
                                expect = hard ? (mv == 0xFF ? 0x5C : x) : mix8(x, 0x5C, mv);
                            }
                            ASSERT_EQ(d[r * dStride + c], expect)
                                << vector << " " << width << " " << hard << " " << dir.columnStep << " " << r << ","
                                << c;
                        }
                    }
                }
            }
        }
    }
    // Every mask value against every sample value on the vector road, and a
    // mask that is the destination itself.
    theGlobal.useMMX = 1;
    std::vector<uint8_t> d(256 * 256), m(256 * 256);
    // The row is the sample value and the column the mask value: i 0x1234 pairs sample 0x12 with
    // mask 0x34, so the 65536 positions hold each pair once.
    for (int i = 0; i < 256 * 256; ++i) {
        d[i] = static_cast<uint8_t>(i >> 8);
        m[i] = static_cast<uint8_t>(i);
    }
    std::vector<uint8_t> mixed = d;
    mixValueRows8(mixed.data(), 0xB7, m.data(), 256, 256, 1, 256, 256);
    for (int i = 0; i < 256 * 256; ++i)
        ASSERT_EQ(mixed[i], mix8(d[i], 0xB7, m[i])) << i;
    std::vector<uint8_t> self = m;
    // Each sample is its own weight, so the weight must be read before the result is stored.
    // Sample 128 has weight 129 and moves toward 0x21 (33) by floor(-95 * 129 / 256) = -48, to 80.
    mixValueRows8(self.data(), 0x21, self.data(), 256, 256, 1, 256, 256);
    for (int i = 0; i < 256 * 256; ++i)
        ASSERT_EQ(self[i], mix8(m[i], 0x21, m[i])) << i;
    self = m;
    selectValueRows8(self.data(), 0x21, self.data(), 256, 256, 1, 256, 256);
    for (int i = 0; i < 256 * 256; ++i)
        ASSERT_EQ(self[i], m[i] == 0xFF ? 0x21 : m[i]) << i;
    // A mask overlapping the destination at another position is read as
    // the plain road reads it, one sample at a time.
    for (int vector : {0, 1}) {
        theGlobal.useMMX = vector;
        std::vector<uint8_t> run(80);
        for (int i = 0; i < 80; ++i)
            run[i] = i % 3 == 0 ? 0xFF : static_cast<uint8_t>(i);
        // The destination runs one sample ahead of the mask. run[0] is 0xFF, so run[1] becomes
        // 0xFF and is then the mask for run[2], and so on. Loading sixteen mask samples at once
        // would still see the old 1 and 2 and leave gaps.
        selectValueRows8(run.data() + 1, 0xFF, run.data(), 64, 1, 1, 64, 64);
        for (int i = 1; i <= 64; ++i)
            ASSERT_EQ(run[i], 0xFF) << vector << " " << i; // the value runs on through its own writes
    }
    theGlobal.useMMX = savedSwitch;
    // A width of 0 or no rows do nothing.
    uint8_t one = 3, full = 0xFF;
    // The mask is full, so a single step of either kernel would turn the 3 into 9.
    selectValueRows8(&one, 9, &full, 0, 5, 1, 1, 1);
    mixValueRows8(&one, 9, &full, 1, 0, 1, 1, 1);
    mixValueRows8(&one, 9, &full, 1, -2, 1, 1, 1);
    EXPECT_EQ(one, 3);
}

// The hard fill's four runs in one walk give what the two row kernels
// give one plane after another, on both roads, with and without a tail.
TEST(MixKernels, CoverAndSelectIsTheTwoRowKernels)
{
    const int saved = theGlobal.useMMX;
    std::mt19937 rng(52);
    for (int vector : {0, 1}) {
        theGlobal.useMMX = vector;
        // 7 is all tail, 16 is one group without a tail, and 45 is two groups with a tail of 13.
        for (int width : {7, 16, 45}) {
            const int rows = 4, stride = 50, mStride = 47;
            std::vector<uint8_t> m = maskRun<uint8_t>(rng, mStride * rows, 3);
            for (int c = 0; c < 16 && c < width; ++c)
                m[c] = 0xFF; // one group all full
            // Plane 0 is the cover and planes 1 to 3 are the colours; the four share one stride,
            // while the mask has its own.
            std::vector<uint8_t> planes[4], expect[4];
            for (int k = 0; k < 4; ++k) {
                planes[k] = randomRun<uint8_t>(rng, stride * rows);
                expect[k] = planes[k];
            }
            const uint8_t values[3] = {0x12, 0x9A, 0xFE};
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < width; ++c) {
                    // The cover moves toward 0xFF by the mask, but a colour is replaced at full
                    // mask alone. With mask 128, a cover of 0 becomes 128 and the three colours
                    // keep their samples.
                    const unsigned mv = m[r * mStride + c];
                    expect[0][r * stride + c] = static_cast<uint8_t>(mix8(expect[0][r * stride + c], 0xFF, mv));
                    for (int k = 0; k < 3; ++k)
                        if (mv == 0xFF)
                            expect[k + 1][r * stride + c] = values[k];
                }
            uint8_t *const colour[3] = {planes[1].data(), planes[2].data(), planes[3].data()};
            coverAndSelectRows8(planes[0].data(), colour, values, m.data(), width, rows, stride, mStride);
            // Whole planes are compared, so the columns between width and stride must be unchanged
            // too.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(planes[k], expect[k]) << vector << " " << width << " " << k;
        }
    }
    theGlobal.useMMX = saved;
}

TEST(SampleCopiers, EveryFactorPointSamples)
{
    std::vector<uint8_t> src(64 * 64);
    // Modulo 256, a step right adds 7 and a step down adds 193, so being off by one column or one
    // row gives a different sample.
    for (int i = 0; i < 64 * 64; ++i)
        src[i] = static_cast<uint8_t>(i * 7 + i / 64);
    for (int n = 1; n <= 16; ++n) {
        for (int count : {64 / n, 22, 1, 3, 0}) {
            // Combinations that would read beyond the 64 source columns are left out: factor 3
            // allows 21 samples, while 22 would need 66.
            if (count * n > 64)
                continue;
            const int rows = 64 / n < 22 ? 64 / n : 22;
            std::vector<uint8_t> dst(64 * 64, 0xEE);
            // The table starts at factor 1, hence n - 1. The last two arguments are what remains
            // to be skipped after a row, not strides. With n 3 and count 21 the source moves 63
            // and skips 129, together 192 or three rows; the destination moves 21 and skips 43,
            // together one row.
            sampleCopiers[n - 1](dst.data(), src.data(), count, rows, (64 - count) * n, 64 - count);
            for (int r = 0; r < 64; ++r) {
                for (int c = 0; c < 64; ++c) {
                    const bool written = r < rows && c < count;
                    // Output (c, r) is the single source sample at (c * n, r * n), without
                    // averaging; elsewhere the 0xEE filling must remain.
                    const uint8_t expect = written ? src[(r * n) * 64 + c * n] : 0xEE;
                    ASSERT_EQ(dst[r * 64 + c], expect) << n << " " << count << " " << r << "," << c;
                }
            }
        }
    }
    // Copier 1 over a whole tile copies it unchanged; rows below 1 copy
    // nothing.
    std::vector<uint8_t> dst(64 * 64, 0);
    sampleCopiers[0](dst.data(), src.data(), 64, 64, 0, 0);
    EXPECT_EQ(dst, src);
    std::vector<uint8_t> untouched(64, 0xEE);
    // The row count has to be tested before the first row: a loop that tests it afterwards would
    // overwrite 22 of the 0xEE samples.
    sampleCopiers[2](untouched.data(), src.data(), 22, 0, 42 * 3, 42);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE));
}

} // namespace
