// Tile colour conversion against the per-sample conversions of the colour
// engine: uniform inputs, mixed inputs, the depth switch, the batch form of
// the MMX switch and the display proof modes.
#include "framework/core/QZGlobal.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileColor.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// Restores the process-wide switches a test changes.
struct Switches {
    // Must be created before the test changes a switch, since it saves the values found at that
    // moment. The destructor also runs when a failed ASSERT leaves the test early, so later tests
    // do not inherit the changed switches.
    Switches() : depth(getConvertDepth()), mmx(theGlobal.useMMX) {}
    ~Switches()
    {
        setConvertDepth(depth);
        theGlobal.useMMX = mmx;
    }
    int32_t depth;
    int mmx;
};

// The same seed gives the same samples. The modified flag is cleared after the fill, so the tile
// looks unchanged to the conversions.
template <class Tile>
Tile randomTile(unsigned seed)
{
    std::mt19937 rng(seed);
    Tile t;
    auto *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<typename Tile::Sample>(rng());
    t.modified = 0;
    return t;
}

// Works for tiles with and without a block. The samples are copied from the returned pointer,
// which need not be buf, and they are copied before buf goes out of scope.
template <class Tile>
std::vector<typename Tile::Sample> samplesOf(const Tile &t)
{
    alignas(32) typename Tile::Sample buf[4096];
    const auto *s = t.samples(buf);
    return std::vector<typename Tile::Sample>(s, s + 4096);
}

// The three-in members as one signature: inputs r, g, b (copied for the
// in-place ones), outputs out[0..count).
struct Member16 {
    const char *name;
    // How many elements of out and o the member fills: 4 for CMYK, 3 for RGB, 1 for the mask. The
    // tests must not compare anything beyond that.
    int outputs;
    std::function<void(const Tile16 *, Tile16 *)> tiles;
    // The per-sample conversion that supplies the expected values for the tile form.
    std::function<void(const uint16_t *, uint16_t *)> sample;
};

std::vector<Member16> members16()
{
    // Copies the inputs to the outputs and converts the outputs. A copied tile shares its block
    // with the input, so this also tests that an in-place conversion detaches before it writes.
    auto inPlace = [](void (*f)(Tile16 &, Tile16 &, Tile16 &)) {
        return [f](const Tile16 *in, Tile16 *out) {
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
            f(out[0], out[1], out[2]);
        };
    };
    // Does the same for a single sample: the conversion works through pointers, so the inputs are
    // first copied to where the results belong.
    auto map = [](RgbFn16 fn) {
        return [fn](const uint16_t *v, uint16_t *o) {
            o[0] = v[0], o[1] = v[1], o[2] = v[2];
            fn(o, o + 1, o + 2);
        };
    };
    return {
        {"rgbToCmykTiles16", 4,
         [](const Tile16 *in, Tile16 *out) { rgbToCmykTiles16(in[0], in[1], in[2], out[0], out[1], out[2], out[3]); },
         [](const uint16_t *v, uint16_t *o) { rgbToCmyk16(v[0], v[1], v[2], o, o + 1, o + 2, o + 3); }},
        {"rgbToCmykTiles16Precise", 4,
         [](const Tile16 *in, Tile16 *out) {
             rgbToCmykTiles16Precise(in[0], in[1], in[2], out[0], out[1], out[2], out[3]);
         },
         [](const uint16_t *v, uint16_t *o) { rgbToCmyk16Precise(v[0], v[1], v[2], o, o + 1, o + 2, o + 3); }},
        {"cmykToRgbTiles16", 3,
         [](const Tile16 *in, Tile16 *out) {
             cmykToRgbTiles16(in[0], in[1], in[2], in[3], out[0], out[1], out[2]);
         },
         [](const uint16_t *v, uint16_t *o) { cmykToRgb16(v[0], v[1], v[2], v[3], o, o + 1, o + 2); }},
        {"cmykToRgbTiles16Precise", 3,
         [](const Tile16 *in, Tile16 *out) {
             cmykToRgbTiles16Precise(in[0], in[1], in[2], in[3], out[0], out[1], out[2]);
         },
         [](const uint16_t *v, uint16_t *o) { cmykToRgb16Precise(v[0], v[1], v[2], v[3], o, o + 1, o + 2); }},
        {"mapRgb2Tiles16", 3, inPlace(mapRgb2Tiles16), map(mapRgb2_16)},
        {"mapRgb4Tiles16", 3, inPlace(mapRgb4Tiles16), map(mapRgb4_16)},
        {"mapRgb3Tiles16Precise", 3, inPlace(mapRgb3Tiles16Precise), map(mapRgb3_16Precise)},
        {"mapRgb4Tiles16Precise", 3, inPlace(mapRgb4Tiles16Precise), map(mapRgb4_16Precise)},
        {"thresholdMaskTile16", 1,
         [](const Tile16 *in, Tile16 *out) { thresholdMaskTile16(in[0], in[1], in[2], out[0]); },
         [](const uint16_t *v, uint16_t *o) { o[0] = isBelowThreshold16(v[0], v[1], v[2]) ? 0xFFFF : 0; }},
    };
}

TEST(TileColor, UniformInputsConvertOnce)
{
    Switches keep;
    // At depth 16 the plain tile functions switch to the precise conversions and would no longer
    // match the per-sample functions listed beside them.
    setConvertDepth(8);
    // The fourth number is read only by the members that take CMYK; the others ignore it.
    const uint16_t colours[][4] = {{0, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0}, {0x1234, 0x8000, 0xFEDC, 0x4000}};
    for (const Member16 &m : members16()) {
        for (const auto &c : colours) {
            const Tile16 in[4] = {Tile16(c[0]), Tile16(c[1]), Tile16(c[2]), Tile16(c[3])};
            Tile16 out[4];
            for (Tile16 &o : out)
                o.writableData(true);
            m.tiles(in, out);
            uint16_t expect[4];
            m.sample(c, expect);
            for (int j = 0; j < m.outputs; ++j) {
                EXPECT_EQ(out[j].block, nullptr) << m.name;
                EXPECT_EQ(out[j].value, expect[j]) << m.name << " output " << j;
                EXPECT_EQ(out[j].modified, 0) << m.name;
            }
        }
    }

    // 8-bit tiles convert uniform values through the 16-bit forms.
    Tile8 r(0x1212), g(0x8080), b(0xFEFE), c, mm, y, k;
    rgbToCmykTiles8(r, g, b, c, mm, y, k);
    uint16_t e[4];
    rgbToCmyk16(0x1212, 0x8080, 0xFEFE, e, e + 1, e + 2, e + 3);
    EXPECT_EQ(c.value, e[0]);
    EXPECT_EQ(k.value, e[3]);
    EXPECT_EQ(k.block, nullptr);
    Tile8 rr, gg, bb;
    // The outputs of the first conversion are the inputs here, so the expected values start from e
    // as well.
    cmykToRgbTiles8(c, mm, y, k, rr, gg, bb);
    uint16_t f[3];
    cmykToRgb16(e[0], e[1], e[2], e[3], f, f + 1, f + 2);
    EXPECT_EQ(gg.value, f[1]);
    Tile8 mask;
    thresholdMaskTile8(Tile8(0), Tile8(0), Tile8(0), mask);
    EXPECT_EQ(mask.block, nullptr);
    EXPECT_EQ(mask.value, isBelowThreshold16(0, 0, 0) ? 0xFFFF : 0);
}

TEST(TileColor, MixedInputsGoSampleBySample)
{
    Switches keep;
    // Both settings of the switch run against the same expected values. Apart from the one member
    // skipped below, the switch must not change a single sample.
    for (int mmx : {0, 1}) {
        theGlobal.useMMX = mmx;
        setConvertDepth(8);
        for (const Member16 &m : members16()) {
            // One input with samples, the others uniform (0, full, another).
            const Tile16 in[4] = {randomTile<Tile16>(7), Tile16(0xFFFF), Tile16(0x5A5A), Tile16(0)};
            // The witness shares the block of in[0]. If a conversion wrote into that block without
            // taking a copy, the witness would no longer match the samples saved before the call.
            const Tile16 witness(in[0]);
            const auto before = samplesOf(in[0]);
            Tile16 out[4];
            m.tiles(in, out);
            EXPECT_EQ(samplesOf(witness), before) << m.name << ": wrote into its input";
            std::vector<uint16_t> got[4];
            for (int j = 0; j < m.outputs; ++j) {
                // Only the threshold mask collapses.
                if (m.outputs > 1) {
                    EXPECT_NE(out[j].block, nullptr) << m.name;
                }
                got[j] = samplesOf(out[j]);
            }
            for (int i = 0; i < 4096; ++i) {
                // A tile without a block counts as 4096 samples of its value, so the three uniform
                // inputs enter as constants.
                const uint16_t v[4] = {before[i], 0xFFFF, 0x5A5A, 0};
                uint16_t expect[4];
                m.sample(v, expect);
                for (int j = 0; j < m.outputs; ++j) {
                    // Only the plain CMYK to RGB conversion with the switch on may differ from the
                    // per-sample form. The precise variant is still compared exactly.
                    const bool batchCmyk = mmx && std::string(m.name) == "cmykToRgbTiles16";
                    if (batchCmyk)
                        continue; // the batch difference, below
                    ASSERT_EQ(got[j][i], expect[j]) << m.name << " mmx " << mmx << " at " << i;
                }
            }
        }
    }

    // Outputs keep their blocks even when every sample comes out equal.
    Tile16 r = randomTile<Tile16>(8);
    // r now has a block whose samples are all 4000, which separates having a block from having
    // differing samples. Such an input goes through the per-sample path, and its outputs keep
    // blocks and are marked modified.
    std::fill_n(r.writableData(false), 4096, uint16_t(0x4000));
    Tile16 c, m, y, k;
    rgbToCmykTiles16(r, Tile16(0x4000), Tile16(0x4000), c, m, y, k);
    EXPECT_NE(c.block, nullptr);
    EXPECT_NE(k.block, nullptr);
    EXPECT_EQ(k.modified, 1);
    // A threshold mask collapses.
    Tile16 mask;
    thresholdMaskTile16(r, Tile16(0x4000), Tile16(0x4000), mask);
    EXPECT_EQ(mask.block, nullptr);

    // 8-bit samples through the 8-bit forms.
    const Tile8 r8 = randomTile<Tile8>(9), g8(0x3030), b8 = randomTile<Tile8>(10);
    Tile8 c8, m8, y8, k8;
    rgbToCmykTiles8(r8, g8, b8, c8, m8, y8, k8);
    const auto rv = samplesOf(r8), bv = samplesOf(b8);
    for (int i = 0; i < 4096; ++i) {
        uint8_t e[4];
        rgbToCmyk8(rv[i], 0x30, bv[i], e, e + 1, e + 2, e + 3);
        ASSERT_EQ(c8.data()[i], e[0]);
        ASSERT_EQ(k8.data()[i], e[3]);
    }
    // The map works in place, so copies are passed and r8, g8 and b8 stay intact. The uniform
    // second input comes out with a block, which is why its samples can be read below.
    Tile8 x(r8), yy(g8), z(b8);
    mapRgb2Tiles8(x, yy, z);
    for (int i = 0; i < 4096; ++i) {
        uint8_t a = rv[i], b = 0x30, cc = bv[i];
        mapRgb2_8(&a, &b, &cc);
        ASSERT_EQ(x.data()[i], a);
        ASSERT_EQ(yy.data()[i], b);
    }
}

TEST(TileColor, BatchCmykToRgbDifferential)
{
    // The batch form of the MMX switch against the per-sample form: never
    // below it and at most a few steps above it.
    Switches keep;
    setConvertDepth(8);
    // All four inputs have samples, because a call with only uniform inputs would not reach the
    // batch form.
    const Tile16 in[4] = {randomTile<Tile16>(11), randomTile<Tile16>(12), randomTile<Tile16>(13),
                          randomTile<Tile16>(14)};
    Tile16 plain[3], batch[3];
    theGlobal.useMMX = 0;
    cmykToRgbTiles16(in[0], in[1], in[2], in[3], plain[0], plain[1], plain[2]);
    theGlobal.useMMX = 1;
    cmykToRgbTiles16(in[0], in[1], in[2], in[3], batch[0], batch[1], batch[2]);
    int differing = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4096; ++i) {
            // The results are compared by their high bytes, so the allowed difference of 5 counts
            // in 8-bit steps.
            const int p = plain[j].data()[i] >> 8, b = batch[j].data()[i] >> 8;
            ASSERT_GE(b, p) << i;
            ASSERT_LE(b, p + 5) << i;
            // The batch results are 8-bit values with the byte repeated, and exactly those are
            // multiples of 257: 4242 hex is 66 * 257.
            ASSERT_EQ(batch[j].data()[i] % 257, 0);
            differing += b != p;
        }
    // Without at least one difference the bounds above would also hold if the switch had no
    // effect, and the test would prove nothing.
    EXPECT_GT(differing, 0);

    Tile8 in8[4] = {randomTile<Tile8>(15), randomTile<Tile8>(16), randomTile<Tile8>(17), randomTile<Tile8>(18)};
    Tile8 p8[3], b8[3];
    theGlobal.useMMX = 0;
    cmykToRgbTiles8(in8[0], in8[1], in8[2], in8[3], p8[0], p8[1], p8[2]);
    theGlobal.useMMX = 1;
    cmykToRgbTiles8(in8[0], in8[1], in8[2], in8[3], b8[0], b8[1], b8[2]);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4096; ++i) {
            ASSERT_GE(b8[j].data()[i], p8[j].data()[i]);
            ASSERT_LE(b8[j].data()[i], p8[j].data()[i] + 5);
        }
    // Uniform inputs are converted once, by the per-sample form.
    Tile16 u[3];
    // The switch is still on here, yet the result has to equal the per-sample conversion exactly.
    cmykToRgbTiles16(Tile16(0x1234), Tile16(0x5678), Tile16(0x9ABC), Tile16(0x1111), u[0], u[1], u[2]);
    uint16_t e[3];
    cmykToRgb16(0x1234, 0x5678, 0x9ABC, 0x1111, e, e + 1, e + 2);
    EXPECT_EQ(u[0].value, e[0]);
}

TEST(TileColor, DepthSixteenSelectsThePreciseForms)
{
    Switches keep;
    setConvertDepth(16);
    const Tile16 r = randomTile<Tile16>(21), g(0x4321), b = randomTile<Tile16>(22);
    Tile16 c, m, y, k;
    // The plain function is called and the precise result expected, so it is the depth setting
    // that makes the choice.
    rgbToCmykTiles16(r, g, b, c, m, y, k);
    const auto rv = samplesOf(r), bv = samplesOf(b);
    for (int i = 0; i < 4096; ++i) {
        uint16_t e[4];
        rgbToCmyk16Precise(rv[i], 0x4321, bv[i], e, e + 1, e + 2, e + 3);
        ASSERT_EQ(c.data()[i], e[0]);
        ASSERT_EQ(y.data()[i], e[2]);
    }
    Tile16 rr, gg, bb;
    // Uniform inputs take a path of their own and must follow the depth setting as well.
    cmykToRgbTiles16(Tile16(0x1000), Tile16(0x2345), Tile16(0x3456), Tile16(0x4567), rr, gg, bb);
    uint16_t e[3];
    cmykToRgb16Precise(0x1000, 0x2345, 0x3456, 0x4567, e, e + 1, e + 2);
    EXPECT_EQ(rr.value, e[0]);
    EXPECT_EQ(bb.value, e[2]);
    // The fast forms at depth 8.
    setConvertDepth(8);
    // Same inputs and the same output tiles as before. The depth is looked up on each call, so the
    // change takes effect at once.
    cmykToRgbTiles16(Tile16(0x1000), Tile16(0x2345), Tile16(0x3456), Tile16(0x4567), rr, gg, bb);
    cmykToRgb16(0x1000, 0x2345, 0x3456, 0x4567, e, e + 1, e + 2);
    EXPECT_EQ(rr.value, e[0]);
}

TEST(TileColor, ProofModes)
{
    Switches keep;
    setConvertDepth(8);
    const uint16_t rgb[3] = {0x3000, 0x9000, 0xC000};
    uint16_t cmyk[4];
    rgbToCmyk16(rgb[0], rgb[1], rgb[2], cmyk, cmyk + 1, cmyk + 2, cmyk + 3);
    // Runs one step past the valid modes at both ends. Modes -1, 0 and 7 must leave the colour as
    // it is.
    for (int mode = -1; mode <= 7; ++mode) {
        Tile16 r(rgb[0]), g(rgb[1]), b(rgb[2]);
        proofTiles16(mode, r, g, b);
        // Starts as the unchanged colour, which is the expectation for modes that match no branch.
        // Mode 2 converts to CMYK and back with black set to 0. Modes 3 to 6 show a single plate
        // as inverted grey: mode 4 takes cmyk[1], and a plate value of 4000 appears as BFFF in all
        // three channels.
        uint16_t e[3] = {rgb[0], rgb[1], rgb[2]};
        if (mode == 1)
            mapRgb1_16(e, e + 1, e + 2);
        else if (mode == 2)
            cmykToRgb16(cmyk[0], cmyk[1], cmyk[2], 0, e, e + 1, e + 2);
        else if (mode >= 3 && mode <= 6)
            e[0] = e[1] = e[2] = static_cast<uint16_t>(0xFFFF - cmyk[mode - 3]);
        EXPECT_EQ(r.value, e[0]) << "mode " << mode;
        EXPECT_EQ(g.value, e[1]) << "mode " << mode;
        EXPECT_EQ(b.value, e[2]) << "mode " << mode;
    }

    // A plate of samples: r inverted, g and b share r's block.
    Tile16 r = randomTile<Tile16>(31), g(0x8000), b(0x2000);
    const auto rv = samplesOf(r);
    proofTiles16(4, r, g, b);
    ASSERT_NE(r.block, nullptr);
    // The three channels of a plate are equal, so a single block serves them all and g and b give
    // up their uniform values.
    EXPECT_EQ(g.block, r.block);
    EXPECT_EQ(b.block, r.block);
    for (int i = 0; i < 4096; ++i) {
        uint16_t e[4];
        rgbToCmyk16(rv[i], 0x8000, 0x2000, e, e + 1, e + 2, e + 3);
        ASSERT_EQ(r.data()[i], 0xFFFF - e[1]) << i;
    }

    // Mode 3 with a cyan of 0 gives white; mode 2 on black differs when
    // black ink carried part of it.
    uint16_t w[4];
    rgbToCmyk16(0xFFFF, 0xFFFF, 0xFFFF, w, w + 1, w + 2, w + 3);
    // The check depends on the conversion giving white no cyan. If it gives some, there is nothing
    // to test here.
    if (w[0] == 0) {
        Tile16 wr(0xFFFF), wg(0xFFFF), wb(0xFFFF);
        proofTiles16(3, wr, wg, wb);
        EXPECT_EQ(wr.value, 0xFFFF);
        EXPECT_EQ(wb.value, 0xFFFF);
    }
    uint16_t k[4];
    rgbToCmyk16(0, 0, 0, k, k + 1, k + 2, k + 3);
    Tile16 br(0), bg(0), bb(0);
    proofTiles16(2, br, bg, bb);
    // Only if black is printed partly with black ink does removing that ink leave a lighter
    // colour. The expected value comes from converting back with black at 0, and at least one
    // channel must then be above 0.
    if (k[3] != 0) {
        uint16_t back[3];
        cmykToRgb16(k[0], k[1], k[2], 0, back, back + 1, back + 2);
        EXPECT_EQ(br.value, back[0]);
        EXPECT_TRUE(br.value != 0 || bg.value != 0 || bb.value != 0);
    }

    // The deep form at depth 16 and the 8-bit form.
    setConvertDepth(16);
    Tile16 dr(rgb[0]), dg(rgb[1]), db(rgb[2]);
    proofTiles16(5, dr, dg, db);
    uint16_t p[4];
    rgbToCmyk16Precise(rgb[0], rgb[1], rgb[2], p, p + 1, p + 2, p + 3);
    // Mode 5 selects plate 5 - 3 = 2, taken from the precise conversion because the depth is 16.
    EXPECT_EQ(dr.value, 0xFFFF - p[2]);
    setConvertDepth(8);
    Tile8 r8(0x3030), g8(0x9090), b8(0xC0C0);
    proofTiles8(6, r8, g8, b8);
    uint16_t q[4];
    rgbToCmyk16(0x3030, 0x9090, 0xC0C0, q, q + 1, q + 2, q + 3);
    // The 8-bit form narrows the plate to its high byte and repeats it before inverting: a plate
    // value of 12FF becomes 1212 and is shown as EDED.
    EXPECT_EQ(r8.value, 0xFFFF - (q[3] >> 8) * 257);
}

} // namespace
