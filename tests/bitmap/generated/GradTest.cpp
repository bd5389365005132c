// The gradient layer: ramp positions of the figures, point and span lookups,
// the angle's wrap, stripes through the resampling, the distance map of a
// shape and its copy, outline shapes.
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/Array.h"
#include "framework/stroke/GStroke.h"
#include "tests/bitmap/generated/GenTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QZ;
using namespace gentest;

namespace {

using FPoint = FBitmapGrad::FPoint;

// The layer takes over the raw source pointer; callers pass a fresh ramp and do not delete it.
std::unique_ptr<FBitmapGrad> gradient(int type, FBitmap *source, FPoint p, FPoint q, int w = 256, int h = 256)
{
    auto g = std::make_unique<FBitmapGrad>(w, h, 0, source);
    g->type = type;
    g->setPoints(p, q);
    return g;
}

TEST(Grad, LinearOverATwoSampleRamp)
{
    auto g = gradient(FBitmapGrad::TypeLinear, rampSource({0, 0xFFFF}), FPoint(0, 0), FPoint(100, 0));
    EXPECT_EQ(g->extent, 100);
    EXPECT_EQ(pixel(*g, 0, 0).c[0], 0);
    // Ramp positions run from 0 to the sample count. With 2 samples over 100 pixels, x = 25 lies
    // at 0.5, halfway between 0 and 65535, cut to 32767. From x = 50 the position is 1 or more and
    // the last sample holds.
    EXPECT_EQ(pixel(*g, 25, 0).c[0], 32767);
    EXPECT_EQ(pixel(*g, 25, 90).c[0], 32767);
    for (int x : {50, 51, 99, 100, 200})
        EXPECT_EQ(pixel(*g, x, 3).c[0], 0xFFFF) << x;
    // Before the first point the first sample.
    EXPECT_EQ(pixel(*g, -10, 0).c[0], 0);
    EXPECT_EQ(pixel(*g, 10, 0).a, 0xFFFF);
}

TEST(Grad, FiguresGiveTheirRampPositions)
{
    FBitmapGrad g(10, 10, 0, nullptr);
    // The ramp length given to position, so the expected values below read as percentages.
    const int L = 100;
    // In each row p is the centre and q sets the size or the start direction. For the circle the
    // radius is 20, and (22, 26) lies sqrt(12 * 12 + 16 * 16) = 20 away, which gives 100. The
    // square takes the larger difference, 20, as its half side: max(5, 15) / 20 = 75 percent. The
    // rectangle measures each axis by its own half side: max(30 / 40, 5 / 20) = 75 percent. The
    // angle counts turns from the direction of q and goes negative on the way back.
    struct Case {
        int type;
        FPoint p, q;
        int x, y;
        float s;
    } cases[] = {
        {FBitmapGrad::TypeCircle, FPoint(10, 10), FPoint(10, 30), 10, 20, 50},
        {FBitmapGrad::TypeCircle, FPoint(10, 10), FPoint(10, 30), 22, 26, 100},
        {FBitmapGrad::TypeEllipse, FPoint(0, 0), FPoint(40, 20), 0, 10, 50},
        {FBitmapGrad::TypeEllipse, FPoint(0, 0), FPoint(40, 20), 20, 0, 50},
        {FBitmapGrad::TypeSquare, FPoint(0, 0), FPoint(10, -20), 5, -15, 75},
        {FBitmapGrad::TypeRectangle, FPoint(0, 0), FPoint(40, 20), 30, 5, 75},
        {FBitmapGrad::TypeRectangle, FPoint(0, 0), FPoint(40, 20), 4, 10, 50},
        {FBitmapGrad::TypeAngle, FPoint(0, 0), FPoint(10, 0), 0, 10, 25},
        {FBitmapGrad::TypeAngle, FPoint(0, 0), FPoint(0, 10), 10, 0, -25},
    };
    for (const Case &c : cases) {
        g.type = c.type;
        g.setPoints(c.p, c.q);
        float s, f;
        g.position(c.x, c.y, L, s, f);
        EXPECT_NEAR(s, c.s, 1e-3) << "type " << c.type << " at " << c.x << "," << c.y;
    }
    // An ellipse without height gives the fallback position.
    g.type = FBitmapGrad::TypeEllipse;
    // A height of 0 would otherwise be a divisor; both results are 1 instead.
    g.setPoints(FPoint(0, 0), FPoint(40, 0));
    float s, f;
    g.position(7, 7, L, s, f);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(f, 1);
    // Coinciding points give a usable position, not a NaN.
    g.type = FBitmapGrad::TypeLinear;
    g.setPoints(FPoint(3, 3), FPoint(3, 3));
    g.position(7, 7, L, s, f);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_TRUE(std::isfinite(f));
}

TEST(Grad, AngleWrapsTheColourButNotTheAlpha)
{
    auto g = gradient(FBitmapGrad::TypeAngle, rampSource({0, 0x4000, 0x8000, 0xC000}, {0xFFFF, 0xC000, 0x8000, 0x4000}),
                      FPoint(128, 128), FPoint(200, 128));
    // Straight up is a quarter turn back: the colour comes round to 3L/4,
    // the alpha stays at the start.
    const Px up = pixel(*g, 128, 28);
    // With 4 samples a quarter turn back is position -1. The colour adds 4 and reads sample 3,
    // while the alpha is held at sample 0.
    EXPECT_EQ(up.c[0], 0xC000);
    EXPECT_EQ(up.a, 0xFFFF);
    const Px down = pixel(*g, 128, 228);
    EXPECT_EQ(down.c[0], 0x4000);
    EXPECT_EQ(down.a, 0xC000);
    // Just above the start line the colour runs back towards the first
    // sample (past the last), the alpha does not.
    const Px above = pixel(*g, 228, 127);
    // One pixel up over 100 is about -0.0064 samples, so the colour is a blend of 0.64 percent of
    // 0xC000 with the first sample, about 313. Stopping at the last sample would give 0xC000.
    EXPECT_LT(above.c[0], 0x0200);
    EXPECT_EQ(above.a, 0xFFFF);
    // The alpha ramp varies, so no single coverage value can be promised for the tile.
    EXPECT_EQ(g->generatedUniformity(Pt(0, 0)), FBitmap::kMixed);
}

TEST(Grad, SpanLookupAveragesWhereAPixelCoversSeveralSamples)
{
    // 8 samples over 2 pixels: each pixel covers 4 samples.
    auto g = gradient(FBitmapGrad::TypeLinear, rampSource({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000}),
                      FPoint(0, 0), FPoint(2, 0));
    // The mean of samples 0 to 3: (0 + 1000 + 2000 + 3000) / 4 = 1500. The next pixel averages
    // samples 4 to 7 and gives 5500.
    EXPECT_EQ(pixel(*g, 0, 0).c[0], 1500);
    EXPECT_EQ(pixel(*g, 1, 0).c[0], 5500);
    // Wholly past the end: the last sample.
    EXPECT_EQ(pixel(*g, 5, 0).c[0], 7000);
    // Half before the ramp's start: the first sample stands for it.
    EXPECT_EQ(pixel(*g, -1, 0).c[0], 0);
    // Without antialiasing the pixel reads a single point: x = 1 of 2 is position 4 of 8, sample
    // 4. The field is set directly, so markDirty must follow, or tiles made with averaging could
    // be used again.
    g->antialias = 0;
    g->markDirty();
    EXPECT_EQ(pixel(*g, 1, 0).c[0], 4000);
}

TEST(Grad, UniformRampAlphaGivesUniformCoverage)
{
    auto g = gradient(FBitmapGrad::TypeLinear, rampSource({0, 0xFFFF}), FPoint(0, 0), FPoint(100, 0));
    Tile16 t;
    ASSERT_TRUE(g->generateTile(t, Pt(0, 0)));
    // An opaque ramp needs no block of samples: the tile carries one value for all its pixels, and
    // the uniformity below must report the same value.
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0xFFFF);
    EXPECT_EQ(g->generatedUniformity(Pt(0, 0)), 0xFFFF);
}

TEST(Grad, StripesFollowTheRampResampledToTheWidth)
{
    // Both points coincide because stripes do not use them; the ramp is spread over the layer's
    // width of 128.
    auto g = gradient(FBitmapGrad::TypeStripes, rampSource({0, 0xFFFF}), FPoint(0, 0), FPoint(0, 0), 128, 100);
    EXPECT_EQ(pixel(*g, 0, 0).c[0], 0);
    EXPECT_EQ(pixel(*g, 127, 70).c[0], 0xFFFF);
    uint16_t last = 0;
    for (int x = 0; x < 128; ++x) {
        const Px p = pixel(*g, x, 99);
        EXPECT_GE(p.c[0], last) << x;
        // Colour depends on x alone, so the last row, 99, equals the first.
        EXPECT_EQ(p.c[0], pixel(*g, x, 0).c[0]);
        EXPECT_EQ(p.a, 0xFFFF);
        last = p.c[0];
    }
    // Past the width of 128 there is no coverage, unlike the linear gradient, which goes on beyond
    // its end point.
    EXPECT_EQ(pixel(*g, 130, 0).a, 0);
}

// A filled disc of radius 20 around (40, 40) in an 8-bit shape.
std::unique_ptr<FBitmap> disc()
{
    std::unique_ptr<FBitmap> shape(FBitmap::newPlane(80, 80, 0, 8, nullptr));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if ((x - 40) * (x - 40) + (y - 40) * (y - 40) <= 400)
                shape->setSample(Pt(x, y), 0xFFFF, false);
    return shape;
}

TEST(Grad, ShapeGradientRunsFromTheRimToTheCentre)
{
    std::vector<uint16_t> ramp(16);
    // The last sample is 15 * 4096 = 61440 = 0xF000, the value expected at the centre below.
    for (int i = 0; i < 16; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 4096);
    auto g = gradient(FBitmapGrad::TypeShape, rampSource(ramp), FPoint(0, 0), FPoint(0, 0), 128, 128);
    auto shape = disc();
    g->buildDistanceMap(shape.get(), nullptr);
    // The map covers just the disc's box: columns 20 to 60, which makes 41.
    EXPECT_EQ(g->distanceLeft, 20);
    EXPECT_EQ(g->distanceWidth, 41);
    EXPECT_NEAR(g->maxDistance, 20, 1.01);
    float s, f;
    g->position(20, 40, 16, s, f); // on the rim
    EXPECT_EQ(s, 0);
    g->position(40, 40, 16, s, f); // the deepest point
    // The deepest distance is scaled to the full ramp length of 16; the lookup then stops at the
    // last sample, 15.
    EXPECT_NEAR(s, 16, 1e-3);
    g->position(2, 2, 16, s, f); // outside the box
    EXPECT_EQ(s, 1);
    // The box starts at 20, but 18 * 18 + 18 * 18 = 648 is more than 400, so this point is off the
    // disc and gets the fallback position 1.
    g->position(22, 22, 16, s, f); // in the box, outside the disc
    EXPECT_EQ(s, 1);
    // The rim pixel (20, 40) is 10 away, but (21, 39) is nearer, at sqrt(81 + 1) = 9.06. It
    // belongs to the edge because its left neighbour (20, 39), at 400 + 1, is outside the disc.
    g->position(30, 40, 16, s, f); // nine pixels right and one down of the edge pixel (21, 39)
    EXPECT_NEAR(s, std::sqrt(82.0f) * 16 / g->maxDistance, 1e-3);
    EXPECT_EQ(pixel(*g, 20, 40).c[0], 0);
    EXPECT_EQ(pixel(*g, 40, 40).c[0], 0xF000);
    // Another type only frees the map.
    g->type = FBitmapGrad::TypeLinear;
    g->buildDistanceMap(shape.get(), nullptr);
    EXPECT_TRUE(g->distanceMap.empty());
}

TEST(Grad, CopyKeepsTheGeometryAndTheDistanceMap)
{
    auto g = gradient(FBitmapGrad::TypeShape, rampSource({0, 0x8000, 0xFFFF}), FPoint(0, 0), FPoint(0, 0), 128, 128);
    auto shape = disc();
    g->buildDistanceMap(shape.get(), nullptr);
    g->antialias = 0;
    std::unique_ptr<FBitmap> c(copyTreeFrom(*g, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_EQ(c->kind(), FBitmap::KindGrad);
    auto &cg = static_cast<FBitmapGrad &>(*c);
    ASSERT_TRUE(cg.source);
    // The copy must have a ramp of its own, as each layer is destroyed separately.
    EXPECT_NE(cg.source, g->source);
    EXPECT_EQ(cg.antialias, 0);
    EXPECT_EQ(cg.distanceMap, g->distanceMap);
    // The deepest point, two others inside the disc and one outside its box, so both the map and
    // the fallback position are compared.
    for (const Pt p : {Pt(40, 40), Pt(25, 40), Pt(33, 35), Pt(5, 5)}) {
        const Px a = pixel(*g, p.x, p.y), b = pixel(cg, p.x, p.y);
        EXPECT_EQ(a.c[0], b.c[0]) << p.x << "," << p.y;
    }
}

TEST(Grad, WithoutSourceHasNoChildAndNoTiles)
{
    FBitmapGrad g(64, 64, 0, nullptr);
    g.type = FBitmapGrad::TypeLinear;
    g.setPoints(FPoint(0, 0), FPoint(10, 0));
    EXPECT_EQ(g.childCount(), 0);
    EXPECT_FALSE(g.hasGeneratedTile(Pt(0, 0)));
    Tile16 t;
    EXPECT_FALSE(g.generateTile(t, Pt(0, 0)));
    // Without a ramp the layer reports a uniform coverage of 0, so it counts as empty and not as
    // mixed.
    EXPECT_EQ(g.generatedUniformity(Pt(0, 0)), 0);
    // A source set later becomes child 0 and the ramp.
    g.setChildAt(0, rampSource({0, 0xFFFF}), true);
    EXPECT_EQ(g.childCount(), 1);
    EXPECT_EQ(g.source->parent, &g);
    EXPECT_EQ(pixel(g, 10, 0).c[0], 0xFFFF);
}

TEST(Grad, OutlineShapesOfEachFigure)
{
    FBitmapGrad g;
    // The points differ by 3 and 4, so they are 5 apart. The circle's box is p plus and minus 5;
    // the ellipse and the rectangle use 3 and 4 as half sizes; the square uses the larger, 4, both
    // ways.
    const FPoint p(10, 20), q(13, 24);
    struct Case {
        int type;
        std::vector<int> kinds;
        FloatRect first;
    } cases[] = {
        {FBitmapGrad::TypeLinear, {3}, FloatRect(10, 20, 13, 24)},
        {FBitmapGrad::TypeCircle, {4}, FloatRect(5, 15, 15, 25)},
        {FBitmapGrad::TypeEllipse, {4}, FloatRect(7, 16, 13, 24)},
        {FBitmapGrad::TypeSquare, {5}, FloatRect(6, 16, 14, 24)},
        {FBitmapGrad::TypeRectangle, {5}, FloatRect(7, 16, 13, 24)},
        {FBitmapGrad::TypeAngle, {4, 3}, FloatRect(5, 15, 15, 25)},
        {FBitmapGrad::TypeShape, {}, FloatRect()},
    };
    for (const Case &c : cases) {
        g.type = c.type;
        FBitmap::ShapeList list;
        EXPECT_EQ(g.outlineShapes(list, p, q), static_cast<int>(c.kinds.size()));
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(list.items[i]->kind(), c.kinds[i]) << c.type;
            EXPECT_EQ(list.items[i]->shapeId, -1);
        }
        // Only the first shape's bounds are checked, and the shape gradient has no outline, so
        // there items[0] must not be touched.
        if (!c.kinds.empty()) {
            FloatRect b;
            list.items[0]->bounds(b);
            EXPECT_FLOAT_EQ(b.left, c.first.left) << c.type;
            EXPECT_FLOAT_EQ(b.top, c.first.top) << c.type;
            EXPECT_FLOAT_EQ(b.right, c.first.right) << c.type;
            EXPECT_FLOAT_EQ(b.bottom, c.first.bottom) << c.type;
        }
        // The shapes put into the list belong to the caller and have to be deleted here.
        for (GStroke *s : list)
            delete s;
    }
}

} // namespace
