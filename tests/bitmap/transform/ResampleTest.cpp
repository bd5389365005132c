// Resampling: axis tables, the box, linear and smooth rules on rows, the
// mask handling, shortcuts and cancellation.
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/bitmap/transform/Resample_p.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "tests/bitmap/transform/TestBitmaps.h"

#include <gtest/gtest.h>

#include <set>

using namespace QZ;
using namespace transformtest;

namespace {

// Checks the table that the row rules work from. When shrinking, box i takes weight[i] of sample
// index[i], the samples between in full, and 256 - weight[i + 1] of sample index[i + 1]. When
// enlarging, output i mixes sample index[i] at its weight with the next sample at the rest of 256.
TEST(ResampleAxis, Tables)
{
    // n is the output length and m the source length.
    struct Case {
        int n, m;
        std::vector<std::pair<int, int>> entries;
    };
    // For 3 samples to 2 the cut falls at 1.5, so entry 1 is {1, 128}: half of sample 1 goes to
    // each box. For 4 to 2 the cut falls on a whole sample, and {2, 256} leaves nothing of sample
    // 2 to the first box.
    const Case cases[] = {
        {3, 2, {{0, 256}, {0, 128}, {1, 256}, {1, 0}}},
        {2, 3, {{0, 256}, {1, 128}, {2, 0}}},
        {2, 4, {{0, 256}, {2, 256}, {3, 0}}},
        {3, 3, {{0, 256}, {1, 256}, {2, 256}, {2, 0}}},
    };
    for (const Case &c : cases) {
        // One entry more than there are outputs. The closing entry names the last sample with
        // weight 0, which gives the last box 256 - 0, the whole of that sample.
        std::vector<ResampleEntry> e(c.n + 1);
        resampleAxis(e.data(), c.n, c.m, 0);
        for (int i = 0; i <= c.n; ++i) {
            EXPECT_EQ(e[i].index, c.entries[i].first) << c.n << "/" << c.m << " entry " << i;
            EXPECT_EQ(e[i].weight, c.entries[i].second) << c.n << "/" << c.m << " entry " << i;
        }
    }
}

TEST(Resample, RowsThroughTheRules)
{
    struct Case {
        std::vector<int> in;
        int width;
        int quality;
        std::vector<int> out;
    };
    // {0, 300, 600} to 2: the first box is (0 + 300 / 2) / 1.5 = 100 and the second (300 / 2 +
    // 600) / 1.5 = 500. {100, 200} to 3 puts the middle output halfway: quality 0 mixes it to 150,
    // while quality 1 takes one source sample, here the lower one.
    const Case cases[] = {
        {{100, 200}, 3, 0, {100, 150, 200}},
        {{0, 300, 600}, 2, 0, {100, 500}},
        {{0, 0, 256, 256}, 2, 0, {0, 256}},
        {{100, 200}, 3, 1, {100, 100, 200}},
        // The smooth rule meets the samples and stays between neighbours.
        {{100, 200}, 3, 3, {100, 150, 200}},
    };
    for (const Case &c : cases) {
        auto src = row16(c.in);
        // The result is a raw pointer that the caller owns, hence the unique_ptr around each call
        // in these tests.
        std::unique_ptr<FBitmap> out(resample(*src, c.width, 1, false, c.quality, nullptr, 0, 0));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width, c.width);
        EXPECT_EQ(readRow(*out), c.out) << "quality " << c.quality;
    }
}

TEST(Resample, SmoothEnlargementIsMonotone)
{
    // 6 samples to 51 outputs makes 50 / 5 = 10 outputs for each source step, so output 10 * k
    // falls on sample k. The steep rise beside flat stretches is where a smooth curve would
    // overshoot most easily.
    auto src = row16({0, 1000, 1000, 60000, 60000, 2000});
    std::unique_ptr<FBitmap> out(resample(*src, 51, 1, false, 3, nullptr, 0, 0));
    ASSERT_TRUE(out);
    const std::vector<int> r = readRow(*out);
    // Within each source step the values move one way only (no ringing).
    for (int i = 0; i + 1 < 51; ++i) {
        // Pairs that cross into the next step are skipped, for example 9 and 10, because the
        // direction may turn there.
        const int seg = i / 10, next = (i + 1) / 10;
        if (seg != next)
            continue;
        // The two source samples around this step. They set both the direction and the range that
        // the outputs must keep to.
        const int a = src->getSample(Pt(seg, 0)), b = src->getSample(Pt(std::min(seg + 1, 5), 0));
        if (a <= b)
            EXPECT_LE(r[i], r[i + 1]) << i;
        else
            EXPECT_GE(r[i], r[i + 1]) << i;
        // With the upper bound below, this pins flat steps exactly: between 1000 and 1000 an
        // output must be 1000.
        EXPECT_GE(r[i], std::min(a, b));
        EXPECT_LE(r[i], std::max(a, b));
    }
}

TEST(Resample, TwoDimensionalShrinkAveragesBoxes)
{
    auto src = plane16(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src->setSample(Pt(x, y), (x + 4 * y) * 1000, false);
    std::unique_ptr<FBitmap> out(resample(*src, 2, 2, false, 0, nullptr, 0, 0));
    ASSERT_TRUE(out);
    // Each output is the mean of its 2 x 2 block.
    EXPECT_EQ(out->getSample(Pt(0, 0)), (0 + 1 + 4 + 5) * 250);
    // The samples are multiples of 1000, so the mean of four is their sum times 250: 50 * 250 =
    // 12500. No rounding enters.
    EXPECT_EQ(out->getSample(Pt(1, 1)), (10 + 11 + 14 + 15) * 250);
}

// The roads of the box: the plain box (the processor switches off), the box
// in 32 bits with multiplied divisors on rows through readSpan, and the same
// on 8-bit planes' rows taken straight from their tiles, weighed across with
// AVX2 where the processor has it and with SSE2.
enum Road { PlainBox, SpanRows, TileRows, TileRowsSse2 };

// Every output sample of a resampling on one road.
std::vector<int> onRoad(FBitmap &src, int w, int h, float xs, float ys, Road road)
{
    // These switches are global to the process, so their values are kept and put back; otherwise
    // the road chosen here would leak into later tests.
    const int mmx = theGlobal.useMMX, keep = theGlobal.useSSE;
    const bool rows = resamplerows::allowed();
    theGlobal.useMMX = road != PlainBox;
    theGlobal.useSSE = road != PlainBox;
    resamplerows::allow(road == TileRows || road == TileRowsSse2);
    // Gives back the former setting, unlike the row switch, whose old value is asked for through
    // allowed() beforehand.
    const bool wide = resamplerows::allowWideForm(road != TileRowsSse2);
    std::unique_ptr<FBitmap> out(resample(src, w, h, false, 0, nullptr, xs, ys));
    // Restored before the result is read, so the output of every road is read under the same
    // settings.
    theGlobal.useMMX = mmx;
    theGlobal.useSSE = keep;
    resamplerows::allow(rows);
    resamplerows::allowWideForm(wide);
    std::vector<int> v;
    // An empty vector stands for no result. Callers must check the reference for it, since two
    // empty results would compare equal.
    if (!out)
        return v;
    const int channels = out->channelCount();
    // One buffer for a row of all channels, laid one after another: channel c starts at c * width.
    // At most four channels fit the pointer array below.
    std::vector<uint16_t> row(static_cast<size_t>(out->width) * channels);
    for (int y = 0; y < out->height; ++y) {
        uint16_t *bufs[4];
        for (int c = 0; c < channels; ++c)
            bufs[c] = row.data() + static_cast<size_t>(c) * out->width;
        out->readSpan(Pt(0, y), out->width, bufs);
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

TEST(Resample, ShrinkRoadsAgree)
{
    // Source size, target size, then scales. A target of 0 x 0 goes with nonzero scales, which
    // then decide the size.
    struct Size {
        int w, h, nw, nh;
        float xs, ys;
    };
    // Ratios near 1, odd ones, a whole-number one, scales, boxes wider than
    // the fixed windows (301 -> 30, 64 -> 9 across), and boxes whose divisors
    // pass the multiply's bound (300 -> 2 across, 400 -> 1 down).
    const Size sizes[] = {
        {301, 203, 300, 202, 0, 0}, {301, 203, 97, 61, 0, 0}, {300, 200, 75, 50, 0, 0},
        {301, 203, 0, 0, 0.37f, 0.51f}, {300, 400, 2, 1, 0, 0}, {257, 130, 128, 129, 0, 0},
        {301, 203, 30, 20, 0, 0}, {64, 9, 9, 8, 0, 0},
    };
    enum { Random, White, Stripes, Extremes };
    // A fixed seed that runs on through all cases: the contents differ from case to case but
    // repeat exactly from run to run.
    uint32_t seed = 7;
    for (const Size &z : sizes)
        for (int content : {Random, White, Stripes, Extremes})
            for (int kind = 0; kind < 3; ++kind) {
                // A 16-bit plane, 8-bit RGB planes, one 8-bit plane.
                std::unique_ptr<FBitmap> src;
                // The kind decides which roads can differ at all: the tile rows are made for 8-bit
                // planes, while the 16-bit plane shows that allowing them does no harm elsewhere.
                if (kind == 1)
                    src.reset(new FBitmapRGB(z.w, z.h, 0, 8, true));
                else if (kind == 2)
                    src.reset(FBitmap::newPlane(z.w, z.h, 0, 8, nullptr));
                else
                    src = plane16(z.w, z.h);
                const int channels = src->channelCount();
                std::vector<uint16_t> row(static_cast<size_t>(z.w) * channels);
                for (int y = 0; y < z.h; ++y) {
                    for (size_t i = 0; i < row.size(); ++i) {
                        const uint32_t r = nextRandom(seed);
                        // The buffer holds the channels one after another, so the remainder gives
                        // the column within a channel.
                        const int x = static_cast<int>(i % z.w);
                        // White pushes the sums to their largest values, and its single black
                        // sample at (3, 1) keeps the plane from being uniform. Stripes puts 0
                        // where x + y divides by 3, so rows differ in phase. Extremes picks 0 or
                        // 0xFFFF at random.
                        row[i] = content == Random    ? static_cast<uint16_t>(r)
                                 : content == White   ? (x == 3 && y == 1 ? 0 : 0xFFFF)
                                 : content == Stripes ? ((x + y) % 3 ? 0xFFFF : 0)
                                                      : (r & 1 ? 0xFFFF : 0);
                    }
                    const uint16_t *bufs[4];
                    for (int c = 0; c < channels; ++c)
                        bufs[c] = row.data() + static_cast<size_t>(c) * z.w;
                    src->writeSpan(Pt(0, y), z.w, bufs, false);
                }
                const auto plain = onRoad(*src, z.nw, z.nh, z.xs, z.ys, PlainBox);
                // Without this check, roads that all fail to give a bitmap would count as
                // agreeing.
                ASSERT_FALSE(plain.empty());
                for (Road road : {SpanRows, TileRows, TileRowsSse2})
                    EXPECT_EQ(plain, onRoad(*src, z.nw, z.nh, z.xs, z.ys, road))
                        << z.w << "x" << z.h << " -> " << z.nw << "x" << z.nh << " content " << content << " kind "
                        << kind << " road " << road;
            }
}

// 8-bit planes of several superblocks and bands whose tiles take every form
// the tile rows meet: blocks of noise and of gradients, uniform tiles of
// several values, a superblock never written (uniform), one set uniform,
// packed tiles, a uniform value without an 8-bit form; and a hidden plane,
// which readSpan leaves out. Every road gives the same samples.
TEST(Resample, TileRowsReadTheTilesAsReadSpan)
{
    // With superblocks of 256 and tiles of 64 samples, this makes 3 superblocks across and 2 down,
    // the last ones cut off by the plane's edge.
    const int w = 700, h = 330;
    uint32_t seed = 11;
    // 0 writes the right-hand column in full; 1 to 3 set its top superblock uniform. On top of
    // that, 2 packs the tiles and hides a plane, and 3 adds the fill value.
    for (int variant = 0; variant < 4; ++variant) {
        FBitmapRGB src(w, h, 0, 8, true);
        std::vector<uint16_t> row(static_cast<size_t>(w) * 3);
        for (int y = 0; y < h; ++y) {
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < w; ++x) {
                    const int tx = x / 64, ty = y / 64;
                    uint16_t v;
                    // The tile's place and the channel choose its form, so neighbouring tiles
                    // differ in form and so do the planes at one place. Tile (1, 2) of channel 0
                    // has sum 3 and is uniform at (37 + 22) * 257.
                    if ((tx + ty + c) % 3 == 0)
                        v = static_cast<uint16_t>(((tx * 37 + ty * 11 + c * 5) % 256) * 257); // uniform tile
                    else if ((tx + ty + c) % 3 == 1)
                        v = static_cast<uint16_t>(((x + 2 * y + c) % 256) * 257); // a gradient: packs small
                    else
                        v = static_cast<uint16_t>(nextRandom(seed));
                    row[static_cast<size_t>(c) * w + x] = v;
                }
            const uint16_t *bufs[3] = {row.data(), row.data() + w, row.data() + 2 * w};
            // Superblock (1, 0) stays as created, uniform.
            src.writeSpan(Pt(0, y), 256, bufs, false);
            // Each channel's pointer moves on by 512 samples to match the start column of the
            // second span. Columns 256 to 511 are never written.
            const uint16_t *rest[3] = {bufs[0] + 512, bufs[1] + 512, bufs[2] + 512};
            // From variant 1 on, the rows above 256 are left out here, and the superblock is set
            // as a whole after the loop.
            if (y >= 256 || variant == 0)
                src.writeSpan(Pt(512, y), w - 512, rest, false);
        }
        for (int c = 0; c < 3; ++c) {
            FBitmapNBit8 *p = dynamic_cast<FBitmapNBit8 *>(src.childAt(c));
            ASSERT_NE(p, nullptr);
            if (variant >= 1)
                p->superBlock(2, 0).setUniform((40 + 60 * c) * 257); // a uniform superblock of a value
            // 0x1234 has unequal bytes, so it is no multiple of 257 and a road working on 8-bit
            // values cannot carry it exactly. Superblock (1, 1) lies in the columns that no span
            // writes.
            if (variant == 3)
                p->superBlock(1, 1).setFillValue(0x1234); // a value with no 8-bit form
        }
        // Every read unpacks the tiles it meets: each road starts from packed
        // ones.
        auto pack = [&src, variant] {
            // packAll() stands before the || on purpose: the other way round, the first success
            // would short-circuit and leave the remaining superblocks unpacked. For the variants
            // that do not pack, the result is true.
            bool packed = false;
            for (int c = 0; c < 3 && variant == 2; ++c)
                for (int sx = 0; sx < 3; ++sx)
                    for (int sy = 0; sy < 2; ++sy)
                        packed = static_cast<FBitmapNBit8 *>(src.childAt(c))->superBlock(sx, sy).packAll() || packed;
            return packed || variant != 2;
        };
        // Hidden after the fill, so the plane has contents that a road would show if it read the
        // tiles without asking for visibility.
        if (variant == 2)
            src.childAt(1)->visible = false;
        // 350 x 165 is exactly half in both directions, 187 x 89 and 233 x 100 cut through
        // samples, and 700 x 100 shrinks downwards alone.
        for (const auto &size : {std::pair<int, int>(187, 89), {350, 165}, {233, 100}, {700, 100}}) {
            ASSERT_TRUE(pack());
            const auto plain = onRoad(src, size.first, size.second, 0, 0, PlainBox);
            ASSERT_FALSE(plain.empty());
            for (Road road : {SpanRows, TileRows, TileRowsSse2}) {
                ASSERT_TRUE(pack());
                EXPECT_EQ(plain, onRoad(src, size.first, size.second, 0, 0, road))
                    << "variant " << variant << " -> " << size.first << "x" << size.second << " road " << road;
            }
        }
    }
}

TEST(Resample, SameSizeSharesTiles)
{
    FBitmapRGB src(70, 70, 0, 16, true);
    src.createAlphaMask(0x8000, 16);
    // Gives the first tile a differing sample, and the mask likewise below, so that both have a
    // block of their own to share.
    src.setSample(Pt(3, 3), 0x4444, false);
    src.alphaMask->setSample(Pt(5, 5), 0x1111, false);
    std::unique_ptr<FBitmap> out(resample(src, 70, 70, true, 0, nullptr, 0, 0));
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->alphaMask);
    FBitmap::Tile16 a, b;
    src.childAt(0)->getTile(a, Pt(0, 0));
    out->childAt(0)->getTile(b, Pt(0, 0));
    // Two null blocks would compare equal as well, so sharing is proved just when the source block
    // exists.
    ASSERT_NE(a.block, nullptr);
    // The same block pointer in source and result means the tile was shared and not copied sample
    // by sample.
    EXPECT_EQ(a.block, b.block);
    src.alphaMask->getTile(a, Pt(0, 0));
    out->alphaMask->getTile(b, Pt(0, 0));
    ASSERT_NE(a.block, nullptr);
    EXPECT_EQ(a.block, b.block);
}

TEST(Resample, UniformSources)
{
    FBitmapRGB clear(50, 40, 0, 8, true);
    clear.createAlphaMask(0, 8);
    // A colour under full transparency. The result must still be uniform 0, so this sample may not
    // show through.
    clear.setSample(Pt(1, 1), 0xFFFF, false);
    std::unique_ptr<FBitmap> out(resample(clear, 120, 30, true, 0, nullptr, 0, 0));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 120);
    EXPECT_EQ(out->height, 30);
    // Starts at 1, so the 0 expected below has to come from the call.
    uint16_t a = 1;
    ASSERT_TRUE(out->uniformAlpha(&a));
    EXPECT_EQ(a, 0);
    PlaneValues v;
    ASSERT_TRUE(out->uniformValues(v));
    EXPECT_EQ(v.values[0], 0);

    FBitmapRGB flat(50, 40, 0, 16, true);
    PlaneValues fillWith;
    fillWith.add(0x1234);
    fillWith.add(0x5678);
    fillWith.add(0x9ABC);
    flat.fill(fillWith, 0);
    // Shrinks across and grows down in one call. The colours must come out exact, without rounding
    // from either direction.
    out.reset(resample(flat, 7, 300, true, 0, nullptr, 0, 0));
    ASSERT_TRUE(out);
    PlaneValues got;
    ASSERT_TRUE(out->uniformValues(got));
    ASSERT_EQ(got.count, 3);
    EXPECT_EQ(got.values[0], 0x1234);
    EXPECT_EQ(got.values[2], 0x9ABC);
}

TEST(Resample, ColourBesideTransparencyKeepsItsValue)
{
    // 0 and 3 run the linear and the smooth rule, as both directions are enlarged here.
    for (int quality : {0, 3}) {
        // Columns 0 and 3 are colour 0 with alpha 0. Mixing colours without regard to alpha would
        // pull the edges down: 12 outputs span 3 source steps, so x = 2 lies halfway between
        // columns 0 and 1 and would give 0x6000 instead of 0xC000.
        FBitmapRGB src(4, 3, 0, 16, true);
        src.createAlphaMask(0, 16);
        for (int y = 0; y < 3; ++y) {
            src.setSample(Pt(1, y), 0xC000, false);
            src.alphaMask->setSample(Pt(1, y), 0xFFFF, false);
            src.alphaMask->setSample(Pt(2, y), 0x8000, false);
            src.setSample(Pt(2, y), 0xC000, false);
        }
        std::unique_ptr<FBitmap> out(resample(src, 13, 9, true, quality, nullptr, 0, 0));
        ASSERT_TRUE(out);
        ASSERT_TRUE(out->alphaMask);
        int seen = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                if (out->alphaAt(Pt(x, y)) != 0) {
                    // Counted so that a fully transparent result, for which no colour is compared,
                    // cannot pass.
                    ++seen;
                    PlaneValues v;
                    out->getSamples(Pt(x, y), v);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_EQ(v.values[c], 0xC000) << quality << " at " << x << "," << y;
                }
        EXPECT_GT(seen, 0);
    }
}

TEST(Resample, QualityTwoOnGreyIsStandard)
{
    auto src = plane16(90, 70);
    uint32_t r = 7;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            src->setSample(Pt(x, y), nextRandom(r) & 0xFFFF, false);
    // Each size shrinks in one direction and grows in the other, so both kinds of pass are
    // compared for both qualities.
    for (auto size : {std::pair<int, int>(37, 200), std::pair<int, int>(150, 20)}) {
        std::unique_ptr<FBitmap> a(resample(*src, size.first, size.second, true, 0, nullptr, 0, 0));
        std::unique_ptr<FBitmap> b(resample(*src, size.first, size.second, true, 2, nullptr, 0, 0));
        for (int y = 0; y < size.second; ++y)
            ASSERT_EQ(readRow(*a, y), readRow(*b, y));
    }
}

TEST(Resample, IndexedTakesNearestSamples)
{
    FBitmapIndex src(40, 30, 0);
    // A checkerboard of two values: any averaging between neighbours would give a value in
    // between, which shows at once.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            src.setSample(Pt(x, y), ((x + y) & 1) ? 200 * 257 : 3 * 257, false);
    // The allowed values are read back from the source itself, so the test does not rest on how
    // the index plane stores the two colours.
    std::set<int> values;
    for (int y = 0; y < 30; ++y)
        for (int v : readRow(src, y))
            values.insert(v);
    std::unique_ptr<FBitmap> out(resample(src, 97, 51, false, 0, nullptr, 0, 0));
    ASSERT_TRUE(out);
    for (int y = 0; y < 51; ++y)
        for (int v : readRow(*out, y))
            EXPECT_TRUE(values.count(v)) << v;
}

TEST(Resample, CancelRaisesAndLeaksNothing)
{
    auto src = plane16(100, 100);
    // One differing sample keeps the source from being uniform, so the work is not cut short
    // before the cancellation arrives.
    src->setSample(Pt(5, 5), 1, false);
    // Shrinking, enlarging and one direction of each, so that cancelling is met in the different
    // passes.
    for (auto size : {std::pair<int, int>(50, 50), std::pair<int, int>(300, 300), std::pair<int, int>(50, 300)}) {
        CancelAfter progress(10);
        try {
            std::unique_ptr<FBitmap> out(resample(*src, size.first, size.second, false, 0, &progress, 0, 0));
            FAIL() << "not cancelled";
        } catch (Err e) {
            EXPECT_EQ(e, ErrCancelled);
        }
        // The depth must be back at 0 although the call was left by an exception.
        EXPECT_EQ(progress.depth, 0);
    }
}

TEST(Resample, ScalesFixTheSize)
{
    // The requested 1 x 1 is overruled by the scales: 10 * 2.5 = 25 across and 4 * 0.5 = 2 down.
    auto src = plane16(10, 4);
    src->setSample(Pt(0, 0), 9, false);
    std::unique_ptr<FBitmap> out(resample(*src, 1, 1, false, 0, nullptr, 2.5f, 0.5f));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 25);
    EXPECT_EQ(out->height, 2);
}

TEST(Resample, NoPlanesOrNoSizeGivesNone)
{
    auto src = plane16(10, 4);
    // A width of 0 with no scales gives null and does not throw. With scales, a size of 0 is
    // valid, as ShrinkRoadsAgree uses it.
    EXPECT_EQ(resample(*src, 0, 5, false, 0, nullptr, 0, 0), nullptr);
}

} // namespace
