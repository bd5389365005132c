/*
 * Checks colour conversion from the stored 17-point lattices to the results of the conversion
 * functions. A ColorTableSet holds the lattice grids, filled by formulas, from a file or with
 * random samples; ColorTables::build expands them into cells, and the conversions interpolate in
 * those cells. Slow reference functions work the same results out directly from the grids, so the
 * expanded tables and their lookups are compared with the plain arithmetic. The expanded tables,
 * their ready flag, the table file name and the environment pointer are global, so the fixture
 * resets what a test may change. The remaining tests cover the file layout, rejected images and
 * the fallback to formula tables.
 */
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorTableSet.h"
#include "framework/core/colour/ColorTables.h"
#include "framework/core/colour/ColorTables_p.h"
#include "framework/core/colour/DefaultColorGrids.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace QZ;
namespace CTF = QZ::ColorTableFormat;

namespace {

// Records what the environment is asked to show.
class RecordingEnv : public QZGlobal::Env {
public:
    // Counts the reports and keeps a copy of the latest text, so the caller's buffer need not
    // outlive the call.
    void showError(const char *text) override
    {
        ++errors;
        last = text;
    }
    int errors = 0;
    std::string last;
};

// Every test leaves the engine to load the shipped tables again on next use.
class ColorEngine : public ::testing::Test {
protected:
    // The environments are locals of the tests, so a pointer left behind would dangle. Clearing
    // ready makes the next conversion load again under the restored file name, and the display
    // callback is dropped so that later builds do not reach a finished test's counter.
    void TearDown() override
    {
        QZGlobal::env = nullptr;
        std::strcpy(theGlobal.colorTableFile, "defaultCMM.qcm");
        ColorTables::ready = false;
        ColorTables::displayColorChange = nullptr;
    }

    // A set whose grids hold random samples, built into the engine.
    static void buildRandom(ColorTableSet &set, unsigned seed)
    {
        // Allocates the grids before they are overwritten. An incomplete set would make build()
        // fall back to the formula tables.
        set.fillDefault();
        std::mt19937 rng(seed);
        for (int g = 0; g < CTF::GridCount; ++g)
            for (int i = 0; i < CTF::kGridSize[g]; ++i)
                set.grid(g).bytes()[i] = static_cast<uint8_t>(rng());
        // Also sets ready, so the conversions that follow use these tables instead of loading the
        // file over them.
        ColorTables::build(set);
    }

    // ensure() does nothing while ready is set, so the flag is cleared first to replace what an
    // earlier build left.
    static void loadShipped()
    {
        ColorTables::ready = false;
        ColorTables::ensure();
    }
};

// Reads sample o of a three-input lattice point. Coordinates run from 0 to 16, one more than the
// 16 cells along an axis, and o must be below the grid's samples per point.
int at3(const ColorTableSet &s, int grid, int r, int g, int b, int o)
{
    return s.grid(grid).bytes()[CTF::pointOffset3(r, g, b, CTF::kSamplesPerPoint[grid]) + o];
}
// The four-input counterpart of at3 for the CMYK grid, with three samples per point, so o is 0 to
// 2.
int at4(const ColorTableSet &s, int c, int m, int y, int k, int o)
{
    return s.grid(CTF::GridCmykToRgb).bytes()[CTF::pointOffset4(c, m, y, k) + o];
}

// The fast three-input form as plain trilinear interpolation with 4-bit
// fractions over the lattice: floor(sum of corner * weights / 4096).
int refFast3(const ColorTableSet &s, int grid, int o, unsigned a, unsigned b, unsigned c, bool eightBit)
{
    // The top four bits choose the cell and the next four are the fraction. In the 16-bit form the
    // low eight bits are dropped: 0x1234 is cell 1 with fraction 2, just as 0x12 is in the 8-bit
    // form.
    const int sh = eightBit ? 4 : 12;
    const unsigned fm = eightBit ? 15 : 15u << 8, fs = eightBit ? 0 : 8;
    const int ca = a >> sh, cb = b >> sh, cc = c >> sh;
    const int fa = (a & fm) >> fs, fb = (b & fm) >> fs, fc = (c & fm) >> fs;
    // Sums the eight corners of the cell. The weights along one axis add up to 16, so the total
    // weight is 16 * 16 * 16 = 4096, the divisor below.
    long sum = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                sum += at3(s, grid, ca + i, cb + j, cc + k, o) * (i ? fa : 16 - fa) * (j ? fb : 16 - fb) *
                       (k ? fc : 16 - fc);
    return static_cast<int>(sum / 4096);
}

// The fast CMYK form: bilinear in cyan and magenta with 4-bit fractions,
// then the halved yellow-black weights, over 32768.
int refFastCmyk(const ColorTableSet &s, int o, unsigned c, unsigned m, unsigned y, unsigned k, bool eightBit)
{
    const int sh = eightBit ? 4 : 12;
    // Takes the same four fraction bits as refFast3, bits 0 to 3 of an 8-bit input or bits 8 to 11
    // of a 16-bit one.
    auto frac = [&](unsigned v) { return eightBit ? static_cast<int>(v & 15) : static_cast<int>((v >> 8) & 15); };
    const int fc = frac(c), fm = frac(m), fy = frac(y), fk = frac(k);
    long sum = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int p = 0; p < 2; ++p)
                for (int q = 0; q < 2; ++q) {
                    // Each product is halved with truncation before it is used, not the sum
                    // afterwards, and that order changes results. With both fractions at 1 the
                    // weights 225, 15, 15 and 1 become 112, 7, 7 and 0, a total of 126 instead of
                    // 128.
                    const int wyk = ((p ? fy : 16 - fy) * (q ? fk : 16 - fk)) / 2;
                    sum += static_cast<long>(at4(s, (c >> sh) + i, (m >> sh) + j, (y >> sh) + p, (k >> sh) + q, o)) *
                           (i ? fc : 16 - fc) * (j ? fm : 16 - fm) * wyk;
                }
    // Cyan and magenta weights total 256 and the halved ones nominally 128, and 256 * 128 is
    // 32768.
    return static_cast<int>(sum / 32768);
}

// Interpolates with 12-bit fractions. The weights come from the engine's own preciseWeights3, so
// this checks the lookups and the sum; the weights themselves have a separate test.
int refPrecise3(const ColorTableSet &s, int grid, int o, unsigned a, unsigned b, unsigned c)
{
    uint32_t w[8];
    ColorTablesDetail::preciseWeights3(a & 0xFFF, b & 0xFFF, c & 0xFFF, w);
    uint32_t sum = 0;
    // Bit 2 of k steps the first input, bit 1 the second and bit 0 the third. Samples are widened
    // by 257 before weighting, so precision below one 8-bit step survives; the sum reaches at most
    // 4096 * 65535, which fits in 32 bits.
    for (int k = 0; k < 8; ++k)
        sum += w[k] * at3(s, grid, (a >> 12) + (k >> 2 & 1), (b >> 12) + (k >> 1 & 1), (c >> 12) + (k & 1), o) * 257u;
    return static_cast<int>(sum / 4096);
}

// Works like refPrecise3 with 16 corners. Bit 3 of i steps cyan, then magenta, yellow and black
// down to bit 0; i stays below 16, so i >> 3 needs no mask.
int refPreciseCmyk(const ColorTableSet &s, int o, unsigned c, unsigned m, unsigned y, unsigned k)
{
    uint32_t w[16];
    ColorTablesDetail::preciseWeights4(c & 0xFFF, m & 0xFFF, y & 0xFFF, k & 0xFFF, w);
    uint32_t sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += w[i] *
               at4(s, (c >> 12) + (i >> 3), (m >> 12) + (i >> 2 & 1), (y >> 12) + (i >> 1 & 1), (k >> 12) + (i & 1), o) *
               257u;
    return static_cast<int>(sum / 4096);
}

TEST(ColorWeights, TablesHoldTheirEntries)
{
    // Entry u * 16 + v = ((16-u)(16-v), u(16-v), (16-u)v, uv).
    EXPECT_EQ(lerpWeights256[0][0], 256);
    // Entry 17 stands for u = 1 and v = 1, which gives 15 * 15, 1 * 15, 15 * 1 and 1 * 1.
    EXPECT_EQ(lerpWeights256[17][0], 225);
    EXPECT_EQ(lerpWeights256[17][1], 15);
    EXPECT_EQ(lerpWeights256[17][2], 15);
    EXPECT_EQ(lerpWeights256[17][3], 1);
    for (int e = 0; e < 256; ++e)
        EXPECT_EQ(lerpWeights256[e][0] + lerpWeights256[e][1] + lerpWeights256[e][2] + lerpWeights256[e][3], 256);
    // The halved table does not always sum to 128; the CMYK results depend on
    // exactly these values.
    EXPECT_EQ(lerpWeights128[17][0], 112);
    EXPECT_EQ(lerpWeights128[17][1], 7);
    EXPECT_EQ(lerpWeights128[17][2], 7);
    EXPECT_EQ(lerpWeights128[17][3], 0);
    EXPECT_EQ(lerpWeights128[0][0], 128);
    // Each fraction is stored four times over, once per element of its row.
    for (int f = 0; f < 16; ++f)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(fractionSteps[f][j], f);
}

TEST(ColorWeights, PreciseWeights)
{
    uint32_t w[8];
    ColorTablesDetail::preciseWeights3(0, 0, 0, w);
    EXPECT_EQ(std::vector<uint32_t>(w, w + 8), (std::vector<uint32_t>{4096, 0, 0, 0, 0, 0, 0, 0}));
    // Three fractions of one half spread the 4096 evenly over eight corners, 512 each.
    ColorTablesDetail::preciseWeights3(2048, 2048, 2048, w);
    EXPECT_EQ(std::vector<uint32_t>(w, w + 8), (std::vector<uint32_t>(8, 512)));
    // Only the first input's fraction: corners 0 and 4 share the weight.
    ColorTablesDetail::preciseWeights3(1024, 0, 0, w);
    // A quarter step along the first input moves 1024 of 4096 to corner 4, since that input is bit
    // 2 of the corner number.
    EXPECT_EQ(std::vector<uint32_t>(w, w + 8), (std::vector<uint32_t>{3072, 0, 0, 0, 1024, 0, 0, 0}));

    uint32_t w4[16];
    ColorTablesDetail::preciseWeights4(0, 0, 0, 0, w4);
    EXPECT_EQ(w4[0], 4096u);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(w4[i], 0u);
    // The same with four inputs: 4096 over 16 corners is 256 each.
    ColorTablesDetail::preciseWeights4(2048, 2048, 2048, 2048, w4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(w4[i], 256u);

    // Truncated products leave the remainder to the last corner, so every
    // set of weights sums to 4096 exactly.
    std::mt19937 rng(7);
    for (int n = 0; n < 2000; ++n) {
        // Masking with 0xFFF keeps the inputs in the range of a 12-bit fraction, 0 to 4095, as the
        // conversions use them.
        const uint32_t P = rng() & 0xFFF, Q = rng() & 0xFFF, R = rng() & 0xFFF, S = rng() & 0xFFF;
        ColorTablesDetail::preciseWeights3(P, Q, R, w);
        uint32_t sum = 0;
        for (uint32_t v : w)
            sum += v;
        ASSERT_EQ(sum, 4096u);
        // The sum alone cannot reveal a negative remainder: in unsigned arithmetic it would wrap
        // to a huge weight and the total would still come out as 4096. The upper bound catches
        // that, here and for the 16 corners below.
        ASSERT_LE(w[7], 4096u);
        ColorTablesDetail::preciseWeights4(P, Q, R, S, w4);
        sum = 0;
        for (uint32_t v : w4)
            sum += v;
        ASSERT_EQ(sum, 4096u);
        ASSERT_LE(w4[15], 4096u);
    }
}

TEST_F(ColorEngine, ExpansionPlacesLatticePointsInCells)
{
    ColorTableSet set;
    buildRandom(set, 1);
    // Cell (0, 0, 0) of rgbToCmyk, channel 0: byte 7 is point (1, 1, 1),
    // byte 1 is point (0, 0, 1); channel 3 follows at byte 24.
    const uint8_t *cell = ColorTables::rgbToCmyk.bytes();
    EXPECT_EQ(cell[7], at3(set, CTF::GridRgbToCmyk, 1, 1, 1, 0));
    EXPECT_EQ(cell[1], at3(set, CTF::GridRgbToCmyk, 0, 0, 1, 0));
    EXPECT_EQ(cell[4], at3(set, CTF::GridRgbToCmyk, 1, 0, 0, 0));
    EXPECT_EQ(cell[2], at3(set, CTF::GridRgbToCmyk, 0, 1, 0, 0));
    EXPECT_EQ(cell[24 + 7], at3(set, CTF::GridRgbToCmyk, 1, 1, 1, 3));
    // Cell index (b << 8) | (g << 4) | r.
    const uint8_t *c = ColorTables::rgbToRgb3.bytes() + ((5 << 8) | (3 << 4) | 2) * 24;
    EXPECT_EQ(c[0], at3(set, CTF::GridRgbToRgb3, 2, 3, 5, 0));
    EXPECT_EQ(c[8 + 6], at3(set, CTF::GridRgbToRgb3, 3, 4, 5, 1));
    // Entry 16 of the first CMYK cell, byte 0 of channel 0: point (16, 0, 0, 0).
    const uint8_t *e = ColorTables::cmykToRgb.bytes() + 16 * 24;
    EXPECT_EQ(e[0], at4(set, 16, 0, 0, 0, 0));
    EXPECT_EQ(e[16 + 5], at4(set, 16, 1, 0, 1, 2));
    // The allocations are one cell longer than the cells need.
    EXPECT_EQ(ColorTables::rgbToCmyk.count, 131104);
    EXPECT_EQ(ColorTables::rgbToRgb1.count, 98328);
    EXPECT_EQ(ColorTables::rgbToScalar.count, 32776);
    // 17 cyan entries for 16 * 16 * 16 cells make 69632 entries; with one extra that is 69633 * 24
    // bytes.
    EXPECT_EQ(ColorTables::cmykToRgb.count, 1671192);
    EXPECT_EQ(ColorTables::rgbToRgb4.count, 98328);
    // The start of the table has to lie on a 32-byte boundary, whatever the allocator returns.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ColorTables::cmykToRgb.data) % 32, 0u);
}

TEST_F(ColorEngine, EveryFormMatchesItsLatticeFormula)
{
    ColorTableSet set;
    buildRandom(set, 2);
    std::mt19937 rng(3);
    // Inputs cover the top of the range, where the last cell reads lattice
    // point 16.
    auto v16 = [&] { return static_cast<uint16_t>(rng() % 4 == 0 ? 0xF000 | (rng() & 0xFFF) : rng()); };
    for (int n = 0; n < 4000; ++n) {
        const uint16_t r = v16(), g = v16(), b = v16(), k = v16();
        uint16_t o[4];
        rgbToCmyk16(r, g, b, o, o + 1, o + 2, o + 3);
        // The fast forms interpolate to an 8-bit value and then widen it. Multiplying by 257
        // copies the byte into both halves, so 0x12 becomes 0x1212.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(o[i], refFast3(set, CTF::GridRgbToCmyk, i, r, g, b, false) * 257) << n;
        rgbToCmyk16Precise(r, g, b, o, o + 1, o + 2, o + 3);
        // No factor of 257 here, because the precise reference has already widened the samples
        // before weighting them.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(o[i], refPrecise3(set, CTF::GridRgbToCmyk, i, r, g, b)) << n;
        // The same four random words now serve as cyan, magenta, yellow and black.
        cmykToRgb16(r, g, b, k, o, o + 1, o + 2);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(o[i], refFastCmyk(set, i, r, g, b, k, false) * 257) << n;
        cmykToRgb16Precise(r, g, b, k, o, o + 1, o + 2);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(o[i], refPreciseCmyk(set, i, r, g, b, k)) << n;
        ASSERT_EQ(rgbToScalar16(r, g, b), refFast3(set, CTF::GridRgbToScalar, 0, r, g, b, false) * 257);

        // Pairs each mapping function with its grid and with the reference that applies to it.
        struct Map16 {
            RgbFn16 fn;
            int grid;
            bool precise;
        } maps[] = {{mapRgb1_16, CTF::GridRgbToRgb1, false},       {mapRgb2_16, CTF::GridRgbToRgb2, false},
                    {mapRgb4_16, CTF::GridRgbToRgb4, false},       {mapRgb3_16Precise, CTF::GridRgbToRgb3, true},
                    {mapRgb4_16Precise, CTF::GridRgbToRgb4, true}};
        for (const Map16 &m : maps) {
            // The mappings overwrite their arguments, so they work on copies and r, g and b stay
            // intact for the reference and the next mapping.
            uint16_t x = r, y = g, z = b;
            m.fn(&x, &y, &z);
            const uint16_t got[3] = {x, y, z};
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(got[i], m.precise ? refPrecise3(set, m.grid, i, r, g, b)
                                            : refFast3(set, m.grid, i, r, g, b, false) * 257)
                    << m.grid << " " << n;
        }

        const uint8_t r8 = static_cast<uint8_t>(rng()), g8 = static_cast<uint8_t>(rng()),
                      b8 = static_cast<uint8_t>(rng()), k8 = static_cast<uint8_t>(rng());
        uint8_t p[4];
        rgbToCmyk8(r8, g8, b8, p, p + 1, p + 2, p + 3);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(p[i], refFast3(set, CTF::GridRgbToCmyk, i, r8, g8, b8, true));
        cmykToRgb8(r8, g8, b8, k8, p, p + 1, p + 2);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(p[i], refFastCmyk(set, i, r8, g8, b8, k8, true));
        ASSERT_EQ(rgbToScalar8(r8, g8, b8), refFast3(set, CTF::GridRgbToScalar, 0, r8, g8, b8, true));
        struct Map8 {
            RgbFn8 fn;
            int grid;
        } maps8[] = {{mapRgb1_8, CTF::GridRgbToRgb1}, {mapRgb2_8, CTF::GridRgbToRgb2}};
        for (const Map8 &m : maps8) {
            uint8_t x = r8, y = g8, z = b8;
            m.fn(&x, &y, &z);
            EXPECT_EQ(x, refFast3(set, m.grid, 0, r8, g8, b8, true));
            EXPECT_EQ(z, refFast3(set, m.grid, 2, r8, g8, b8, true));
        }
        // The general form takes its table by reference.
        uint16_t x = r, y = g, z = b;
        // Runs the fast form on the rgbToRgb3 grid, which the list above covers only in its
        // precise form.
        mapRgb16(ColorTables::rgbToRgb3, &x, &y, &z);
        ASSERT_EQ(y, refFast3(set, CTF::GridRgbToRgb3, 1, r, g, b, false) * 257);
    }
}

TEST_F(ColorEngine, ZeroFractionsGiveTheCornerInBothForms)
{
    ColorTableSet set;
    buildRandom(set, 4);
    for (int r = 0; r < 16; r += 3)
        for (int g = 0; g < 16; g += 5)
            for (int b = 0; b < 16; b += 2) {
                // Shifting by 12 leaves the fraction bits zero, so the full weight falls on one
                // corner. The fast and precise forms must then agree to the bit and give the
                // stored sample times 257.
                const uint16_t R = static_cast<uint16_t>(r << 12), G = static_cast<uint16_t>(g << 12),
                               B = static_cast<uint16_t>(b << 12);
                uint16_t f[4], p[4];
                rgbToCmyk16(R, G, B, f, f + 1, f + 2, f + 3);
                rgbToCmyk16Precise(R, G, B, p, p + 1, p + 2, p + 3);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(f[i], at3(set, CTF::GridRgbToCmyk, r, g, b, i) * 257);
                    EXPECT_EQ(p[i], f[i]);
                }
                // Red is passed again as black, which makes the lattice point (r, g, b, r).
                cmykToRgb16(R, G, B, R, f, f + 1, f + 2);
                cmykToRgb16Precise(R, G, B, R, p, p + 1, p + 2);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(f[i], at4(set, r, g, b, r, i) * 257);
                    EXPECT_EQ(p[i], f[i]);
                }
            }
}

TEST_F(ColorEngine, FullScaleStopsFifteenSixteenthsShortOfTheLastPoint)
{
    // Along the first input: 0 at lattice point 15, 255 at point 16.
    ColorTableSet set;
    // Used here only to allocate the grids and set the threshold; the samples are then cleared, so
    // nothing but the planes at point 16 differs from zero.
    set.fillDefault();
    for (int g = 0; g < CTF::GridCount; ++g)
        std::memset(set.grid(g).data, 0, static_cast<size_t>(CTF::kGridSize[g]));
    for (int g = 0; g < 17; ++g)
        for (int b = 0; b < 17; ++b) {
            // Sets the first channel alone, over the whole plane where the first input is at point
            // 16, so the other two inputs have no influence on it.
            set.rgbToRgb4.bytes()[CTF::pointOffset3(16, g, b, 3)] = 255;
            set.rgbToScalar.bytes()[CTF::pointOffset3(16, g, b, 1)] = 255;
        }
    for (int m = 0; m < 17; ++m)
        for (int y = 0; y < 17; ++y)
            for (int k = 0; k < 17; ++k)
                set.cmykToRgb.bytes()[CTF::pointOffset4(16, m, y, k)] = 255;
    // The grids must be complete before this call, because the conversions read the expanded
    // tables and not the set.
    ColorTables::build(set);

    // 0xFFFF is cell 15 with fraction 15 of 16, so the last lattice point never gets the full
    // weight. 255 * 15 / 16 truncates to 239.
    uint16_t r = 0xFFFF, g = 0, b = 0;
    mapRgb4_16(&r, &g, &b);
    EXPECT_EQ(r, 255 * 15 / 16 * 257); // 239 x 257
    r = 0xFFFF;
    g = b = 0;
    mapRgb4_16Precise(&r, &g, &b);
    // The 12-bit fraction is 4095 of 4096, which comes much closer: 65535 * 4095 / 4096 truncates
    // to 65519.
    EXPECT_EQ(r, 255u * 257u * 4095u / 4096u);
    EXPECT_LT(r, 0xFFFF);
    EXPECT_EQ(rgbToScalar8(255, 0, 0), 239);
    // Cyan 0xFFFF reads entries 15 and 16 of the cyan axis.
    uint16_t o[3];
    cmykToRgb16(0xFFFF, 0, 0, 0, o, o + 1, o + 2);
    EXPECT_EQ(o[0], 239 * 257);
    // 0xEFFF lies in cell 14, between points 14 and 15, which are both zero, so the step at point
    // 16 must not leak in.
    cmykToRgb16(0xEFFF, 0, 0, 0, o, o + 1, o + 2);
    EXPECT_EQ(o[0], 0);
}

TEST_F(ColorEngine, ThresholdTests)
{
    loadShipped();
    // The stored 0.15 scales to 0.15 * 65535 = 9830.25, kept as 9830.
    EXPECT_EQ(ColorTables::threshold, 9830);
    // The 8-bit test cuts at 38, which is 9830 / 256 rounded down, and the comparison is strict: a
    // scalar of exactly 38 is not below.
    for (int v = 0; v < 256; ++v) {
        const uint8_t c = static_cast<uint8_t>(v);
        EXPECT_EQ(isBelowThreshold8(c, c, c), rgbToScalar8(c, c, c) < 38) << v;
    }
    // Both sides of the 8-bit cut occur on the gray axis.
    EXPECT_TRUE(isBelowThreshold8(0, 0, 0));
    EXPECT_FALSE(isBelowThreshold8(255, 255, 255));
    // A step of 97 samples the 16-bit gray axis at 676 places, with varying fractions, without
    // running all 65536 values.
    for (int v = 0; v < 65536; v += 97) {
        const uint16_t c = static_cast<uint16_t>(v);
        EXPECT_EQ(isBelowThreshold16(c, c, c), rgbToScalar16(c, c, c) < 9830) << v;
    }

    ColorTableSet set;
    set.fillDefault();
    // 0.5 * 65535 is 32767.5, so the expected 32767 shows that scaling truncates; 0.15 would give
    // the same number either way.
    set.threshold = 0.5;
    ColorTables::build(set);
    EXPECT_EQ(ColorTables::threshold, 32767);
}

TEST_F(ColorEngine, BuildTellsTheDisplayOnce)
{
    // A static counter can be changed by a lambda without captures, which keeps the lambda
    // convertible to a plain function pointer. It outlives the test body, so it is set to zero
    // explicitly for repeated runs.
    static int calls;
    calls = 0;
    ColorTables::displayColorChange = [] { ++calls; };
    ColorTableSet set;
    set.fillDefault();
    ColorTables::build(set);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ColorTables::ready);
    uint16_t c, m, y, k;
    rgbToCmyk16(1, 2, 3, &c, &m, &y, &k); // ready: no second build
    EXPECT_EQ(calls, 1);
}

TEST_F(ColorEngine, IncompleteSetBuildsTheFormulaTables)
{
    // Nothing has been filled in, so build() cannot use this set and has to substitute the formula
    // grids and their threshold of 0.15.
    ColorTableSet empty;
    ColorTables::build(empty);
    ColorTableSet formulas;
    formulas.fillDefault();
    // Bytes 0 and 7 are opposite corners of the first cell, which is enough to tell the formula
    // samples from cleared memory or a leftover table.
    EXPECT_EQ(ColorTables::rgbToRgb1.bytes()[0], at3(formulas, CTF::GridRgbToRgb1, 0, 0, 0, 0));
    EXPECT_EQ(ColorTables::rgbToRgb1.bytes()[7], at3(formulas, CTF::GridRgbToRgb1, 1, 1, 1, 0));
    EXPECT_EQ(ColorTables::threshold, 9830);
}

// ---- The generated file -----------------------------------------------

std::string shippedFile() { return colorTablePath("defaultCMM.qcm").c_str(); }

TEST(ColorTableFile, GeneratedFileHasTheStoredLayout)
{
    const std::string bytes = QZTest::readFileBytes(shippedFile());
    ASSERT_EQ(bytes.size(), CTF::fileSize());
    ASSERT_EQ(bytes.size(), 334176u);
    // The elements not listed are zero, so the comparison also requires the rest of the 36-byte
    // header to be zero.
    const unsigned char head[36] = {'M', 'o', 'r', 'l', 'a', 'n', 'g', 0, 'q', 'c', 'm', 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 36), 0);
    // Section lengths in file order, each after two 16-bit words.
    const int lengths[7] = {19652, 250563, 14739, 4913, 14739, 14739, 14739};
    size_t at = 36;
    for (int n : lengths) {
        int32_t len;
        // Copied instead of read through a pointer, since sections of odd length leave later
        // length fields unaligned.
        std::memcpy(&len, bytes.data() + at + 4, 4);
        EXPECT_EQ(len, n);
        at += 8 + static_cast<size_t>(n);
    }
    // Ending exactly at the file size shows that nothing follows the seventh section.
    EXPECT_EQ(at, bytes.size());
    // Lattice point (0, 0, 0) of rgbToCmyk, the first samples: black.
    EXPECT_EQ(std::string(bytes.data() + 44, 4), std::string("\x00\x00\x00\xff", 4));
}

TEST(ColorTableFile, ReadingGivesTheFormulaGrids)
{
    // The second argument selects the source: true takes the first as a file name, false as an
    // image in memory whose size comes third.
    ColorTableSet set(shippedFile().c_str(), true);
    ASSERT_TRUE(set.loaded);
    EXPECT_EQ(set.threshold, 0.15);
    ColorTableSet formulas;
    formulas.fillDefault();
    // Reading must give the formula samples byte for byte, so loading the shipped file or falling
    // back to formulas yields the same tables.
    for (int g = 0; g < CTF::GridCount; ++g)
        EXPECT_EQ(std::memcmp(set.grid(g).data, formulas.grid(g).data, static_cast<size_t>(CTF::kGridSize[g])), 0)
            << g;

    const std::string bytes = QZTest::readFileBytes(shippedFile());
    ColorTableSet fromMemory(bytes.data(), false, bytes.size());
    EXPECT_TRUE(fromMemory.loaded);
    EXPECT_EQ(std::memcmp(fromMemory.cmykToRgb.data, formulas.cmykToRgb.data, 250563), 0);
}

TEST(ColorTableFile, BadImagesAreRejectedAndLeaveZeroGrids)
{
    const std::string good = QZTest::readFileBytes(shippedFile());
    // Returns a copy of the valid image with one length field replaced. The field sits 4 bytes
    // into the section, behind its two 16-bit words.
    auto withLength = [&](size_t sectionAt, int32_t n) {
        std::string b = good;
        std::memcpy(&b[sectionAt + 4], &n, 4);
        return b;
    };
    // The second section starts behind the header, the 8 bytes before the first section's samples
    // and those samples, at offset 19696.
    const size_t second = 36 + 8 + 19652;
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", std::string()},
        {"header only", good.substr(0, 36)},
        {"ends inside a section", good.substr(0, second + 100)},
        {"ends one byte early", good.substr(0, good.size() - 1)},
        {"section longer than its grid", withLength(36, 19653)},
        {"section shorter than its grid", withLength(second, 250562)},
        {"negative length", withLength(second, -1)},
        {"huge length", withLength(36, 0x7FFFFFFF)},
    };
    for (const Case &c : cases) {
        ColorTableSet set;
        // A length must match the grid exactly, so one byte too many or too few is refused. The
        // negative and the huge value must be refused as well, without serving as a size to copy.
        EXPECT_FALSE(set.readMemory(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_FALSE(set.loaded) << c.what;
        // After a failed read the grids are still allocated but zeroed, even where earlier
        // sections were sound, so no half-loaded table remains. Checking one byte in 61 keeps the
        // loop short.
        ASSERT_TRUE(set.isComplete());
        for (int g = 0; g < CTF::GridCount; ++g)
            for (int i = 0; i < CTF::kGridSize[g]; i += 61)
                ASSERT_EQ(set.grid(g).bytes()[i], 0) << c.what;
    }
    // Bytes after the last section are not part of the layout.
    ColorTableSet longer;
    const std::string extra = good + "tail";
    EXPECT_TRUE(longer.readMemory(extra.data(), extra.size()));

    QZTest::TempDir dir;
    // 5000 bytes end inside the first section, so this goes through the same rejection as above,
    // but by way of a file.
    QZTest::writeFileBytes(dir.file("short.qcm"), good.substr(0, 5000));
    ColorTableSet fromFile;
    EXPECT_FALSE(fromFile.readFile(dir.file("short.qcm").c_str()));
    EXPECT_FALSE(fromFile.readFile(dir.file("absent.qcm").c_str()));
    // A null name and a null image count as failed reads, not as errors that throw.
    EXPECT_FALSE(fromFile.readFile(nullptr));
    EXPECT_FALSE(fromFile.readMemory(nullptr, 0));
}

TEST(ColorTableFile, BareNamesAreLookedUpBesideTheProgram)
{
    const std::string path = colorTablePath("defaultCMM.qcm").c_str();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path, "defaultCMM.qcm");
    // The name is 14 characters long, so this compares the end of the path and leaves the folder
    // in front of it open.
    EXPECT_EQ(path.substr(path.size() - 14), "defaultCMM.qcm");
    EXPECT_TRUE(QZTest::fileExists(path));
    // A name with a folder is taken as it stands.
    EXPECT_STREQ(colorTablePath("sub/x.qcm").c_str(), "sub/x.qcm");
    // A backslash or a drive marks a folder just as the slash does, so the name comes back
    // unchanged.
    EXPECT_STREQ(colorTablePath("C:\\x.qcm").c_str(), "C:\\x.qcm");
    // An empty name stays empty instead of turning into the path of the program's folder.
    EXPECT_TRUE(colorTablePath("").isEmpty());
}

TEST_F(ColorEngine, ShippedTablesFollowTheFormulasAtLatticePoints)
{
    loadShipped();
    // At a lattice point interpolation returns the stored sample itself, so the expected word is
    // the formula value as an 8-bit sample, widened by 257, with no tolerance.
    auto sample = [](double v) { return unitToSample(v) * 257; };
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r) {
                // One lattice step is 4096 input units. Point 16 would need 65536, which does not
                // fit in 16 bits, so the loops stop at 15.
                const uint16_t R = static_cast<uint16_t>(r * 4096), G = static_cast<uint16_t>(g * 4096),
                               B = static_cast<uint16_t>(b * 4096);
                double cmyk[4];
                defaultRgbToCmyk(r / 16.0, g / 16.0, b / 16.0, cmyk);
                uint16_t o[4];
                rgbToCmyk16(R, G, B, o, o + 1, o + 2, o + 3);
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(o[i], sample(cmyk[i]));
                ASSERT_EQ(rgbToScalar16(R, G, B), sample(defaultRgbToScalar(r / 16.0, g / 16.0, b / 16.0)));
                uint16_t x = R, y = G, z = B;
                mapRgb1_16(&x, &y, &z);
                // This mapping compresses its range instead of copying it: 0 becomes 0.05, and the
                // slope is 0.9.
                ASSERT_EQ(x, sample(0.05 + 0.9 * r / 16.0));
                x = R, y = G, z = B;
                mapRgb3_16Precise(&x, &y, &z);
                ASSERT_EQ(y, sample(g / 16.0));
            }
    // Black is taken in steps of 3, six values in all, to limit the number of four-input
    // combinations.
    for (int k = 0; k < 16; k += 3)
        for (int y = 0; y < 16; ++y)
            for (int m = 0; m < 16; ++m)
                for (int c = 0; c < 16; ++c) {
                    double rgb[3];
                    defaultCmykToRgb(c / 16.0, m / 16.0, y / 16.0, k / 16.0, rgb);
                    uint16_t o[3];
                    cmykToRgb16(static_cast<uint16_t>(c * 4096), static_cast<uint16_t>(m * 4096),
                                static_cast<uint16_t>(y * 4096), static_cast<uint16_t>(k * 4096), o, o + 1, o + 2);
                    for (int i = 0; i < 3; ++i)
                        ASSERT_EQ(o[i], sample(rgb[i]));
                }
}

TEST_F(ColorEngine, ShippedTablesFollowTheFormulasBetweenLatticePoints)
{
    loadShipped();
    // The multilinear formulas (identity, proof, luminance, CMYK to RGB)
    // are reproduced by interpolation up to the 8-bit samples; the fast
    // forms also drop the low 8 bits of each fraction and truncate.
    std::mt19937 rng(11);
    int worstPrecise = 0, worstFast = 0, worstFastCmyk = 0;
    for (int n = 0; n < 20000; ++n) {
        const uint16_t r = static_cast<uint16_t>(rng()), g = static_cast<uint16_t>(rng()),
                       b = static_cast<uint16_t>(rng()), k = static_cast<uint16_t>(rng());
        // Inputs divide by 65536 because 16 cells of 4096 units span the lattice, whereas err()
        // scales results by 65535, the largest output word.
        const double R = r / 65536.0, G = g / 65536.0, B = b / 65536.0, K = k / 65536.0;
        auto err = [](int got, double want) { return std::abs(got - static_cast<int>(std::lround(want * 65535))); };

        uint16_t x = r, y = g, z = b;
        mapRgb4_16Precise(&x, &y, &z);
        // The errors are collected as maxima and compared once at the end, so a failure reports
        // the worst deviation instead of the first.
        worstPrecise = std::max({worstPrecise, err(x, R), err(y, G), err(z, B)});
        x = r, y = g, z = b;
        mapRgb2_16(&x, &y, &z);
        worstFast = std::max({worstFast, err(x, R), err(y, G), err(z, B)});
        x = r, y = g, z = b;
        mapRgb1_16(&x, &y, &z);
        worstFast = std::max(worstFast, err(x, 0.05 + 0.9 * R));
        worstFast = std::max(worstFast, err(rgbToScalar16(r, g, b), defaultRgbToScalar(R, G, B)));

        double rgb[3];
        defaultCmykToRgb(R, G, B, K, rgb);
        uint16_t o[3];
        cmykToRgb16Precise(r, g, b, k, o, o + 1, o + 2);
        for (int i = 0; i < 3; ++i)
            worstPrecise = std::max(worstPrecise, err(o[i], rgb[i]));
        cmykToRgb16(r, g, b, k, o, o + 1, o + 2);
        for (int i = 0; i < 3; ++i)
            worstFastCmyk = std::max(worstFastCmyk, err(o[i], rgb[i]));
    }
    // One 8-bit sample step is 257 output units, so this allows roughly one and a half steps for
    // rounded samples and truncation.
    EXPECT_LE(worstPrecise, 400) << worstPrecise;
    // The fast forms get more room: the dropped fraction bits shift the input by up to 255 units,
    // and truncating to 8 bits costs up to one further step of 257.
    EXPECT_LE(worstFast, 1100) << worstFast;
    // The halved yellow-black weights lose up to 2/128 of the value.
    EXPECT_LE(worstFastCmyk, 2200) << worstFastCmyk;

    // RGB to CMYK and back keeps the colour (grey-component replacement is
    // undone by the inverse formula).
    int worstTrip = 0;
    for (int n = 0; n < 20000; ++n) {
        const uint16_t r = static_cast<uint16_t>(rng()), g = static_cast<uint16_t>(rng()),
                       b = static_cast<uint16_t>(rng());
        uint16_t c[4], o[3];
        // The four results feed straight into the inverse, so this measures the error of both
        // conversions together, which explains the wider limit of 4000.
        rgbToCmyk16Precise(r, g, b, c, c + 1, c + 2, c + 3);
        cmykToRgb16Precise(c[0], c[1], c[2], c[3], o, o + 1, o + 2);
        worstTrip = std::max({worstTrip, std::abs(o[0] - r), std::abs(o[1] - g), std::abs(o[2] - b)});
    }
    EXPECT_LE(worstTrip, 4000) << worstTrip;
}

// ---- Loading --------------------------------------------------------------

TEST_F(ColorEngine, MissingFileGivesFormulaTablesAndOneReport)
{
    QZTest::TempDir dir;
    // The folder exists but the file does not. As the path contains a folder, it is used as it
    // stands and not looked up beside the program.
    const std::string missing = dir.file("defaultCMM.qcm");
    std::strcpy(theGlobal.colorTableFile, missing.c_str());
    RecordingEnv env;
    QZGlobal::env = &env;
    // Without this the tables of an earlier test would count as loaded, and the missing file would
    // never be tried.
    ColorTables::ready = false;
    // Poison what a previous build left, so that stale tables would show.
    if (ColorTables::rgbToCmyk.data)
        std::memset(ColorTables::rgbToCmyk.data, 0xAB, 64);

    uint16_t c, m, y, k;
    // The conversion itself triggers loading; no explicit call comes before it.
    rgbToCmyk16(0, 0, 0, &c, &m, &y, &k);
    EXPECT_TRUE(ColorTables::ready);
    EXPECT_EQ(env.errors, 1);
    EXPECT_NE(env.last.find("defaultCMM.qcm"), std::string::npos);
    EXPECT_EQ(ColorTables::threshold, 9830);
    // Black: the formulas' full grey-component replacement.
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(k, 0xFFFF);
    ColorTableSet formulas;
    formulas.fillDefault();
    // These inputs have zero fractions, so they hit lattice point (3, 5, 7) exactly and can be
    // compared with a single formula sample.
    uint16_t r = 0x3000, g = 0x5000, b = 0x7000;
    mapRgb1_16(&r, &g, &b);
    EXPECT_EQ(r, at3(formulas, CTF::GridRgbToRgb1, 3, 5, 7, 0) * 257);

    // Built once: later conversions neither read nor report again.
    for (int i = 0; i < 3; ++i)
        rgbToCmyk16(0x1234, 0x5678, 0x9ABC, &c, &m, &y, &k);
    ColorTables::ensure();
    EXPECT_EQ(env.errors, 1);
}

TEST_F(ColorEngine, BadFileWithoutEnvironmentStillGivesDefinedTables)
{
    QZTest::TempDir dir;
    const std::string bad = dir.file("bad.qcm");
    std::string bytes = QZTest::readFileBytes(shippedFile());
    // Offset 40 is the first byte of the length field. Little-endian, 19652 is 0x4CC4, so the
    // change makes it 0x4C55, or 19541, which no longer matches the grid.
    bytes[36 + 4] = 0x55; // first section's length
    QZTest::writeFileBytes(bad, bytes);
    std::strcpy(theGlobal.colorTableFile, bad.c_str());
    // With no environment there is nobody to report to, and the load has to finish without one.
    QZGlobal::env = nullptr;
    ColorTables::ready = false;
    uint16_t o[3];
    cmykToRgb16(0, 0, 0, 0, o, o + 1, o + 2);
    // A rejected read leaves zero grids, which would give 0 here. White therefore shows that the
    // formula tables were built in their place.
    EXPECT_EQ(o[0], 0xFFFF); // no ink: white
    EXPECT_EQ(o[2], 0xFFFF);
}

TEST_F(ColorEngine, GoodFileThroughTheEnvironmentIsNotReported)
{
    RecordingEnv env;
    QZGlobal::env = &env;
    ColorTables::ready = false;
    // Loads the tables through the initialisation path instead of a first conversion. The shipped
    // file is found, so the recorder must stay at zero.
    QZGlobal::init(&env, QZGlobal::InitColorTables);
    EXPECT_TRUE(ColorTables::ready);
    EXPECT_EQ(env.errors, 0);
    // Once loaded, another file name is never looked at.
    std::strcpy(theGlobal.colorTableFile, "Z:/nowhere/none.qcm");
    // This name could not be opened and would raise a report, so a count still at 0 shows that
    // ensure() returned on the ready flag.
    ColorTables::ensure();
    EXPECT_EQ(env.errors, 0);
}

TEST(ColorSamples, ExpandSamples)
{
    const uint8_t bytes[4] = {0, 1, 0x80, 0xFF};
    uint16_t words[4];
    // Widening repeats the byte in both halves, the same as multiplying by 257, so 0 and 0xFF
    // reach the ends of the 16-bit range exactly.
    expandSamples16(bytes, words, 4);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0x0101);
    EXPECT_EQ(words[2], 0x8080);
    EXPECT_EQ(words[3], 0xFFFF);
}

} // namespace
