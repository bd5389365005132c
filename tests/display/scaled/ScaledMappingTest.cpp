// The engine's mapping: output sizes, kinds, window geometry, step tables,
// the mode switch and the per-tile set-up.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/kernels/base/ScaledRender.h"

#include <gtest/gtest.h>

using namespace QZ;

namespace {

using Pt = ScaledRender::Point;

TEST(ScaledMapping, ClassifiesTheZoom)
{
    // The rows probe the borders between kinds. Equal reductions by a whole factor are kind 1 up
    // to 15, while 1/16 already falls to kind 3. Whole enlargements are kind 2, even 40, and the
    // match is one-sided: 2.0000001 still counts as 2, but 2.9999999 does not count as 3. Zooms
    // that differ across and down give kind 3 even when both are whole, and kinds 0 and 3 keep
    // factor 1.
    struct Case {
        double zoomX, zoomY;
        int kind, factor;
    } cases[] = {
        {1.0, 1.0, 0, 1},       {0.5, 0.5, 1, 2},          {0.25, 0.25, 1, 4},        {1.0 / 15, 1.0 / 15, 1, 15},
        {0.0625, 0.0625, 3, 1}, {3.0, 3.0, 2, 3},          {2.0000001, 2.0000001, 2, 2}, {2.9999999, 2.9999999, 3, 1},
        {0.5, 0.25, 3, 1},      {2.0, 3.0, 3, 1},          {1.0, 2.0, 3, 1},          {40.0, 40.0, 2, 40},
        {0.3, 0.3, 3, 1},       {1.5, 1.5, 3, 1},
    };
    FBitmap8Bit source(300, 200, 0);
    for (const Case &c : cases) {
        ScaledRender e(&source, c.zoomX, c.zoomY, 1);
        EXPECT_EQ(e.kind, c.kind) << c.zoomX << " " << c.zoomY;
        EXPECT_EQ(e.factor, c.factor) << c.zoomX << " " << c.zoomY;
        // A zoom of exactly 1.0 counts as shrinking, so an axis at 1.0 beside an enlarged one, as
        // in the 1.0 x 2.0 row, takes the shrinking side.
        EXPECT_EQ(e.shrinkX, c.zoomX <= 1.0);
        EXPECT_EQ(e.shrinkY, c.zoomY <= 1.0);
    }
}

TEST(ScaledMapping, OutputSizesAndWindowGeometry)
{
    // Each expected cell count is 1/zoom rounded up, plus one because a footprint need not start
    // on a source tile edge. At 0.1 that is 10 + 1 = 11; at 0.3333333 the quotient is just over 3,
    // so it is 4 + 1 = 5.
    struct Case {
        int size;
        double zoom;
        int out, cells;
    } cases[] = {
        {300, 0.3333333, 100, 5}, {100, 2.0, 200, 2}, {1000, 0.1, 100, 11}, {100, 1.0, 100, 2},
        {100, 0.5, 50, 3},        {100, 3.0, 300, 2}, {101, 0.5, 51, 3},    {7, 1.5, 11, 2},
        {1, 16.0, 16, 2},
    };
    for (const Case &c : cases) {
        // The height stays 10 in every case, so the cellsY check shows that the window follows the
        // zoom and not the size of the source.
        FBitmap8Bit source(c.size, 10, 0);
        ScaledRender e(&source, c.zoom, c.zoom, 1);
        EXPECT_EQ(e.outW, c.out) << c.size << " at " << c.zoom;
        EXPECT_EQ(e.cellsX, c.cells) << c.zoom;
        EXPECT_EQ(e.cellsY, c.cells) << c.zoom;
        EXPECT_EQ(e.cellCount, c.cells * c.cells);
        EXPECT_EQ(e.winW, 64 * c.cells);
        EXPECT_EQ(e.winPlane, e.winW * e.winH);
        EXPECT_EQ(e.winBand, e.winW * 64);
        EXPECT_EQ(e.tileColumns(), (c.out + 63) / 64);
        EXPECT_EQ(e.windowValid, 0);
        EXPECT_EQ(e.keepBuffers, 1);
        EXPECT_EQ(e.buffersAllocated, 0);
    }
}

TEST(ScaledMapping, MapsAndTheirTails)
{
    FBitmap8Bit source(100, 30, 0);
    ScaledRender e(&source, 2.0, 2.0, 1);
    ASSERT_EQ(e.outW, 200);
    // The map holds 200 outputs plus a tail of 64 entries, so a last tile that is only partly
    // inside the picture can still look up positions past outW.
    ASSERT_EQ(e.mapXBuf.count, 264);
    // Bilinear enlargement: the last output falls on the last source pixel.
    EXPECT_EQ(e.mapX()[0].index, 0);
    EXPECT_EQ(e.mapX()[199].index, 99);
    EXPECT_EQ(e.mapX()[199].fraction, 0);
    for (int i = 200; i < 264; ++i) {
        EXPECT_EQ(e.mapX()[i].index, 100);
        EXPECT_EQ(e.mapX()[i].fraction, 0);
    }
    ScaledRender nearest(&source, 2.0, 2.0, 0);
    EXPECT_EQ(nearest.mapX()[199].index, 99);
    // Nearest mode maps by plain proportion: 199 * 100 / 200 = 99.5, which is index 99 and 8
    // sixteenths.
    EXPECT_EQ(nearest.mapX()[199].fraction, 8);
    // A one-pixel source enlarged maps everything to (0, 0).
    FBitmap8Bit thin(1, 1, 0);
    ScaledRender one(&thin, 5.0, 5.0, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(one.mapX()[i].index, 0);
        EXPECT_EQ(one.mapX()[i].fraction, 0);
    }
}

TEST(ScaledMapping, BoxStepsCoverEveryOutputTile)
{
    FBitmap8Bit source(300, 200, 0);
    ScaledRender e(&source, 0.3, 0.3, 1);
    ASSERT_EQ(e.outW, 90);
    ASSERT_EQ(e.columnKernelSteps(), nullptr);
    // Two tile columns cover the 90 outputs, so there are 2 * 64 = 128 steps, including those past
    // the picture.
    ASSERT_EQ(e.columnBoxStepBuf.count, 128);
    const ScaledRender::AxisPos *m = e.mapX();
    for (int j = 0; j < 128; ++j) {
        const ScaledRender::ColumnBoxStep &s = e.columnBoxSteps()[j];
        EXPECT_EQ(s.startFraction, m[j].fraction);
        EXPECT_EQ(s.endFraction, m[j + 1].fraction);
        EXPECT_EQ(s.advance, 4 * (m[j + 1].index - m[j].index));
        if (j < 90) {
            EXPECT_EQ(s.fullCount, m[j + 1].index - m[j].index - 1);
            // The span is the footprint's width in sixteenths of a source pixel, and the weight is
            // its reciprocal in 4096ths, rounded down. For output 0 it is (2 + 1) * 16 - 0 + 5 =
            // 53, giving 4096 / 53 = 77.
            const int span = (s.fullCount + 1) * 16 - s.startFraction + s.endFraction;
            EXPECT_EQ(s.weight, 4096 / span);
        } else {
            // Past the picture both ends of a step share one position, so the span would be 0 and
            // could not be divided by. The weight is therefore 0 outright, and fullCount -1 marks
            // the step as having no footprint.
            EXPECT_EQ(s.fullCount, -1) << j;
            EXPECT_EQ(s.weight, 0) << j;
        }
    }
    // Output 1 of 0.3 starts at 3.333: fraction 5, after fullCount 2 of the
    // first (0 .. 3.333).
    EXPECT_EQ(e.columnBoxSteps()[0].fullCount, 2);
    EXPECT_EQ(e.columnBoxSteps()[0].endFraction, 5);
    EXPECT_EQ(e.rowBoxSteps()[0].rowStep, 3 * e.winW);
    EXPECT_EQ(e.rowBoxSteps()[0].selRowStep, 3 * e.selW);
}

TEST(ScaledMapping, KernelStepsStartAtMinusOne)
{
    FBitmap8Bit source(100, 100, 0);
    ScaledRender e(&source, 1.5, 1.5, 1);
    // One extra entry precedes output 0, so the accessor's pointer may be indexed at -1. A tile
    // that begins one output early, as beginTile does when its last argument is 1, needs that
    // step.
    ASSERT_EQ(e.columnKernelStepBuf.count, 3 * 64 + 1);
    const ScaledRender::ColumnKernelStep *s = e.columnKernelSteps();
    EXPECT_EQ(s[-1].advance, 4);
    EXPECT_EQ(s[-1].fraction, 0);
    EXPECT_EQ(e.rowKernelSteps()[-1].rowStep, e.winW);
    for (int j = 0; j < 3 * 64; ++j) {
        const int f = e.mapX()[j].fraction;
        EXPECT_EQ(s[j].fraction, f);
        EXPECT_EQ(s[j].kernels[0], bilinearKernels.pixels16Masked[f]);
        EXPECT_EQ(s[j].kernels[3], bilinearKernels.pixels8Plain[f]);
        // An enlargement moves on by at most one source pixel per output. At 1.5, outputs 0 and 1
        // both lie in source pixel 0, so step 0 advances by 0; output 2 lies in pixel 1, so step 1
        // advances by 4.
        EXPECT_EQ(s[j].advance, e.mapX()[j + 1].index != e.mapX()[j].index ? 4 : 0);
        EXPECT_EQ(e.rowKernelSteps()[j].kernels16[1], bilinearKernels.rows16Plain[f]);
        EXPECT_EQ(e.rowKernelSteps()[j].rowStep, s[j].advance ? e.winW : 0);
    }
    ScaledRender nearest(&source, 1.5, 1.5, 0);
    EXPECT_NE(nearest.columnKernelSteps()[5].kernels[0], bilinearKernels.pixels16Masked[nearest.mapX()[5].fraction]);
}

TEST(ScaledMapping, SetModeRebuildsOnlyOnAChange)
{
    FBitmap8Bit source(100, 100, 0);
    ScaledRender e(&source, 1.5, 1.5, 1);
    e.allocateBuffers();
    // Set by hand, without rendering, so that the checks below can tell a kept window from a
    // dropped one.
    e.windowValid = 1;
    e.setMode(1);
    EXPECT_EQ(e.buffersAllocated, 1);
    EXPECT_EQ(e.windowValid, 1);
    e.setMode(0);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.buffersAllocated, 0);
    EXPECT_EQ(e.windowValid, 0);
    // The last fraction proves that the map was rebuilt: nearest gives 149 * 1600 / 150 = 1589,
    // which is 5 modulo 16, where the bilinear map ends on 0.
    EXPECT_EQ(e.mapX()[e.outW - 1].fraction, (e.outW - 1) * 100 * 16 / e.outW % 16);
}

TEST(ScaledMapping, NullBitmapChangesNothing)
{
    ScaledRender e(nullptr, 2.0, 2.0, 1);
    EXPECT_EQ(e.outW, 0);
    EXPECT_EQ(e.mapXBuf.count, 0);
    Pt origin(0, 0);
    EXPECT_FALSE(e.beginTile(origin, 0));
}

TEST(ScaledMapping, BeginTile)
{
    FBitmap8Bit source(100, 100, 0);
    ScaledRender e(&source, 2.0, 2.0, 1);
    ASSERT_TRUE(e.beginTile(Pt(0, 0), 1));
    EXPECT_EQ(e.outX0, -1);
    EXPECT_EQ(e.outY0, -1);
    EXPECT_EQ(e.srcX0, -1);
    // Source column -1 belongs to tile -1, so the tile index must round down; a division
    // truncating towards zero would give 0.
    EXPECT_EQ(e.tileX0, -1);
    EXPECT_EQ(e.tileY0, -1);
    EXPECT_EQ(e.outX1, 63);
    // Output 63 is at 31.35: the next source pixel is read too.
    EXPECT_EQ(e.srcX1, 32);
    EXPECT_EQ(e.tileX1, 0);
    ASSERT_TRUE(e.beginTile(Pt(192, 128), 0));
    EXPECT_EQ(e.srcX0, e.mapX()[192].index);
    // Past the picture the tail entry (100, 0) is read.
    EXPECT_EQ(e.srcX1, 100);
    EXPECT_EQ(e.tileX1, 1);
    EXPECT_FALSE(e.beginTile(Pt(200, 0), 0));
    EXPECT_FALSE(e.beginTile(Pt(0, -64), 0));
    // The refused call has still stored its origin, so these fields describe a usable tile only
    // when beginTile returned true.
    EXPECT_EQ(e.outY0, -64);

    // Nearest integer enlargement: straight division.
    ScaledRender n(&source, 3.0, 3.0, 0);
    ASSERT_TRUE(n.beginTile(Pt(64, 0), 0));
    // Outputs 64 to 127 divided by 3 give source columns 21 to 42.
    EXPECT_EQ(n.srcX0, 21);
    EXPECT_EQ(n.srcX1, 42);
    // Reducing: the footprint ends where the next tile's first column begins.
    ScaledRender r(&source, 0.5, 0.5, 1);
    ASSERT_TRUE(r.beginTile(Pt(0, 0), 0));
    EXPECT_EQ(r.srcX0, 0);
    // The output is only 50 wide, so this tile runs past it, yet the footprint stops at the last
    // source column, 99, unlike the bilinear enlargement above, which reaches 100.
    EXPECT_EQ(r.srcX1, 99);
    ScaledRender g(&source, 0.3, 0.3, 1);
    ASSERT_TRUE(g.beginTile(Pt(0, 0), 0));
    EXPECT_EQ(g.srcX1, 99);
}

} // namespace
