// The bitmap render target on real planes: the compositing rule, the
// primitives' work areas, line stamping, gradation paint and the store.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/SharedPattern.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/AttrColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

std::unique_ptr<CatColor> colourCat(uint8_t r, uint8_t g, uint8_t b)
{
    FColor c;
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value: 200 becomes 0xC8C8
    // and 255 becomes 65535, so taking the high byte returns the original number.
    c.kind = 2;
    c.red = static_cast<uint16_t>(r * 257);
    c.green = static_cast<uint16_t>(g * 257);
    c.blue = static_cast<uint16_t>(b * 257);
    return std::make_unique<CatColor>(c);
}

TmpPolygon<float> rect(float l, float t, float r, float b)
{
    TmpPolygon<float> p(true);
    p.append(FP(l, t));
    p.append(FP(r, t));
    p.append(FP(r, b));
    p.append(FP(l, b));
    return p;
}

TmpPolyPolygon<float> listOf(std::initializer_list<TmpPolygon<float>> ps)
{
    TmpPolyPolygon<float> l;
    for (const auto &p : ps)
        l.add(p);
    return l;
}

struct Px {
    int a, r, g, b;
};

// Reads the target's own accumulator, before any store, in target pixels. Colour is only
// meaningful where the coverage is not 0.
Px at(const RenderStrokeFBitmap &t, int x, int y)
{
    const IP p(x, y);
    return Px{t.coverage.getValue(p), t.colour.planes[0].getValue(p), t.colour.planes[1].getValue(p),
              t.colour.planes[2].getValue(p)};
}

// A target that records the work areas its primitives use.
class Probe : public RenderStrokeFBitmap {
public:
    // Has no state of its own. The using declaration below lets a test call paintFromCat directly,
    // without going through a fill.
    Probe() : RenderStrokeFBitmap(nullptr, 20, 20, IP(0, 0), 1.0f, nullptr) {}
    using RenderStrokeFBitmap::paintFromCat;
};

TEST(FBitmapTarget, HalfOpacityOnAnEmptyAccumulator)
{
    RenderStrokeFBitmap t(nullptr, 10, 10, IP(0, 0), 1.0f, nullptr);
    auto red = colourCat(200, 40, 10);
    t.fillPolygons(nullptr, listOf({rect(2, 2, 6, 6)}), red.get(), 0.5f, 0);
    const Px in = at(t, 3, 3), out = at(t, 8, 8);
    // 255 * 0.5 = 127.5 is cut to 127, not rounded up. The opacity goes into the coverage alone.
    EXPECT_EQ(in.a, 127);
    EXPECT_EQ(in.r, 200); // the paint itself, not darkened by the opacity
    EXPECT_EQ(in.g, 40);
    EXPECT_EQ(in.b, 10);
    EXPECT_EQ(out.a, 0);
    EXPECT_EQ(out.r, 0);
}

TEST(FBitmapTarget, LaterOpaqueFillWins)
{
    RenderStrokeFBitmap t(nullptr, 12, 12, IP(0, 0), 1.0f, nullptr);
    auto red = colourCat(255, 0, 0), blue = colourCat(0, 0, 255);
    t.fillPolygons(nullptr, listOf({rect(1, 1, 6, 6)}), red.get(), 1.0f, 0);
    // An opacity above 1 acts as full: the coverage stays at 255 instead of wrapping, and no red
    // is left in the overlap.
    t.fillPolygons(nullptr, listOf({rect(4, 4, 9, 9)}), blue.get(), 1.5f, 0);
    EXPECT_EQ(at(t, 2, 2).r, 255);
    EXPECT_EQ(at(t, 5, 5).b, 255);
    EXPECT_EQ(at(t, 5, 5).r, 0);
    for (IP p : {IP(2, 2), IP(5, 5), IP(8, 8)})
        EXPECT_EQ(at(t, p.x, p.y).a, 255);
    EXPECT_EQ(at(t, 2, 8).a, 0);
}

TEST(FBitmapTarget, SeparatelyLeavesNoHole)
{
    auto grey = colourCat(90, 90, 90);
    // The rectangles overlap from 4 to 6. Filled as one shape, the overlap is crossed twice and
    // counts as outside; filled one by one, both add to the same cover.
    for (uint8_t separately : {0, 1}) {
        RenderStrokeFBitmap t(nullptr, 12, 12, IP(0, 0), 1.0f, nullptr);
        t.fillPolygons(nullptr, listOf({rect(1, 1, 6, 6), rect(4, 4, 9, 9)}), grey.get(), 1.0f, separately);
        EXPECT_EQ(at(t, 2, 2).a, 255);
        EXPECT_EQ(at(t, 8, 8).a, 255);
        // One shape under the even-odd fill: the overlap is a hole.
        EXPECT_EQ(at(t, 5, 5).a, separately ? 255 : 0);
    }
}

TEST(FBitmapTarget, ScaleAppliesToPointsAndTheCallersListStays)
{
    RenderStrokeFBitmap t(nullptr, 20, 20, IP(0, 0), 2.0f, nullptr);
    auto red = colourCat(255, 0, 0);
    const TmpPolyPolygon<float> list = listOf({rect(1, 1, 4, 4)});
    t.fillPolygons(nullptr, list, red.get(), 1.0f, 0);
    // At scale 2 the square covers 2 to 8, so (7, 7) is painted, which it would not be at scale 1,
    // and (9, 9) stays clear.
    EXPECT_EQ(at(t, 3, 3).a, 255);
    EXPECT_EQ(at(t, 7, 7).a, 255);
    EXPECT_EQ(at(t, 9, 9).a, 0);
    // Scaling has to happen on a copy: the corner keeps its unscaled (4, 4).
    EXPECT_EQ(list.items[0].items[2], FP(4, 4));
}

TEST(FBitmapTarget, WorkPlanesCoverTheBoundsPlusOne)
{
    Probe t;
    auto red = colourCat(255, 0, 0);
    t.fillPolygons(nullptr, listOf({rect(0.5f, 0.5f, 3.5f, 3.5f)}), red.get(), 1.0f, 0);
    // A shape only 3 units wide needs 5 pixels, 0 to 4, because its ends at 0.5 and 3.5 fall
    // inside pixels and one is added. Mask and paint get the same size so that they can be
    // combined pixel by pixel.
    EXPECT_EQ(t.mask.width, 5);
    EXPECT_EQ(t.mask.height, 5);
    EXPECT_EQ(t.paint.width, 5);
    EXPECT_EQ(t.paint.planes[0].height, 5);
    // Placed at (0, 0): the integer fill truncates the vertices to (0, 0)
    // and (3, 3).
    EXPECT_EQ(at(t, 0, 0).a, 255);
    EXPECT_EQ(at(t, 2, 2).a, 255);
    EXPECT_EQ(at(t, 4, 4).a, 0);
    // No category, or a category of no paint kind: nothing at all.
    t.fillPolygons(nullptr, listOf({rect(10, 10, 15, 15)}), nullptr, 1.0f, 0);
    EXPECT_EQ(at(t, 12, 12).a, 0);
}

TEST(FBitmapTarget, EdgedFillsPutTheEdgeOverTheFillWithOneOpacity)
{
    auto red = colourCat(255, 0, 0), blue = colourCat(0, 0, 255);
    {
        RenderStrokeFBitmap t(nullptr, 12, 12, IP(0, 0), 1.0f, nullptr);
        t.fillPolygonsEdged(nullptr, listOf({rect(1, 1, 6, 6)}), red.get(), 0, listOf({rect(4, 4, 9, 9)}),
                            blue.get(), 1, 0.5f);
        // One probe for each region: fill alone, overlap, edge alone. Blending two separate
        // half-opacity fills would give about 191 in the overlap, so the shapes must be joined
        // before the opacity is applied.
        const Px fillOnly = at(t, 2, 2), both = at(t, 5, 5), edgeOnly = at(t, 8, 8);
        EXPECT_EQ(fillOnly.a, 127);
        EXPECT_EQ(fillOnly.r, 255);
        EXPECT_EQ(both.a, 127); // once, not the union of two half covers
        EXPECT_EQ(both.b, 255);
        EXPECT_EQ(both.r, 0);
        EXPECT_EQ(edgeOnly.a, 127);
        EXPECT_EQ(edgeOnly.b, 255);
        // Either category missing: nothing.
        t.fillPolygonsEdged(nullptr, listOf({rect(1, 1, 6, 6)}), red.get(), 0, listOf({rect(4, 4, 9, 9)}),
                            nullptr, 1, 1.0f);
        // This call had full opacity, so a fill that went ahead without its edge would have raised
        // the pixel from 127 to 255.
        EXPECT_EQ(at(t, 5, 5).a, 127);
    }
    {
        RenderStrokeFBitmap t(nullptr, 20, 20, IP(0, 0), 1.0f, nullptr);
        TmpPolygon<float> line(false);
        line.append(FP(2, 10));
        line.append(FP(16, 10));
        // The area is the line's own polygon here, as the thin edged path
        // draws it; the line is 4 wide.
        TmpPolygon<float> area = rect(2, 6, 16, 14);
        t.polylineEdged(nullptr, line, blue.get(), 1, 3.0f, 1.0f, area, red.get(), 1, 0.5f);
        // Row 10 is the middle of the line, where blue must replace red; row 7 is inside the area
        // but out of the line's reach.
        const Px onLine = at(t, 8, 10), areaOnly = at(t, 8, 7);
        EXPECT_EQ(onLine.a, 127);
        EXPECT_EQ(onLine.b, 255);
        EXPECT_EQ(onLine.r, 0);
        EXPECT_EQ(areaOnly.a, 127);
        EXPECT_EQ(areaOnly.r, 255);
        EXPECT_EQ(at(t, 8, 17).a, 0);
    }
}

TEST(FBitmapTarget, CoverageMasks)
{
    auto green = colourCat(0, 255, 0);
    RenderStrokeFBitmap t(nullptr, 10, 10, IP(0, 0), 1.0f, nullptr);
    Plane8 m(3, 3, 0);
    // The rectangle includes its right and bottom edges, so 0 to 2 fills all nine pixels. The
    // middle one is then raised to 255 and lands at (4 + 1, 5 + 1) = (5, 6).
    m.fillRect(IntRect(0, 0, 2, 2), 128, 255);
    m.setValue(IP(1, 1), 255);
    t.fillCoverage(nullptr, m, IP(4, 5), green.get(), 1.0f);
    // A partly covered pixel keeps the paint's colour at full opacity.
    EXPECT_EQ(at(t, 4, 5).a, 128);
    EXPECT_EQ(at(t, 4, 5).g, 255);
    EXPECT_EQ(at(t, 5, 6).a, 255);
    EXPECT_EQ(at(t, 3, 5).a, 0);
    // The caller's plane is not scaled by a lower opacity.
    t.fillCoverage(nullptr, m, IP(0, 0), green.get(), 0.5f);
    // The opacity must not be multiplied into the mask itself, or a caller using it twice would
    // get a weaker second fill. The middle pixel shows the scaled value, 127.
    EXPECT_EQ(m.getValue(IP(0, 0)), 128);
    EXPECT_EQ(at(t, 1, 1).a, 127);
}

// The pen's squares of a segment, as sets of stamped pixels.
TEST(FBitmapTarget, SegmentStampsPenSquares)
{
    auto black = colourCat(10, 20, 30);
    {
        RenderStrokeFBitmap t(nullptr, 40, 20, IP(0, 0), 1.0f, nullptr);
        t.segment(nullptr, 0, FP(10, 10), FP(20, 10), 8.0f, black.get(), 65535.0f, 1, nullptr, nullptr);
        // Squares of 8 at x = 10, 12, 14, 16, 18 (left edges 6 .. 14): pixels
        // 6 to 21 in rows 6 to 13.
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(at(t, x, 10).a, x >= 6 && x <= 21 ? 255 : 0) << x;
        // The square reaches 4 to each side of y = 10, its top edge included and its bottom edge
        // not. Across, no square is stamped at the end point; one at x = 20 would have reached
        // pixel 23.
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(at(t, 10, y).a, y >= 6 && y <= 13 ? 255 : 0) << y;
        EXPECT_EQ(at(t, 10, 10).r, 10);
        EXPECT_EQ(at(t, 10, 10).b, 30);
    }
    {
        RenderStrokeFBitmap t(nullptr, 20, 20, IP(0, 0), 1.0f, nullptr);
        // A pen thinner than a pixel still stamps one whole pixel for each step. x runs from 2 to
        // 7, and y is cut to 3, 3, 4, 4, 5, 5.
        t.segment(nullptr, 0, FP(2, 3), FP(8, 6), 0.3f, black.get(), 65535.0f, 1, nullptr, nullptr);
        // Counting over the whole target catches stray pixels that checking a few points would
        // miss.
        int painted = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                painted += at(t, x, y).a == 255;
        EXPECT_EQ(painted, 6); // one per step of the longer axis
        EXPECT_EQ(at(t, 2, 3).a, 255);
        EXPECT_EQ(at(t, 7, 5).a, 255); // 3 + 3 * 5 / 6 = 5
        EXPECT_EQ(at(t, 8, 6).a, 0);   // never the end point
    }
    {
        RenderStrokeFBitmap t(nullptr, 20, 20, IP(0, 0), 1.0f, nullptr);
        CatGradation g;
        // Three calls that must leave the target empty: a gradation category, which gives no
        // single colour to stamp, no category at all, and a segment that covers less than one
        // pixel on both axes.
        t.segment(nullptr, 0, FP(2, 3), FP(8, 6), 4.0f, &g, 65535.0f, 1, nullptr, nullptr);
        t.segment(nullptr, 0, FP(2, 3), FP(8, 6), 4.0f, nullptr, 65535.0f, 1, nullptr, nullptr);
        t.segment(nullptr, 0, FP(5, 5), FP(5.5f, 5.9f), 4.0f, black.get(), 65535.0f, 1, nullptr, nullptr);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(at(t, x, y).a, 0);
    }
}

TEST(FBitmapTarget, ProtectMaskSkipsStampsInsideNotOnItsBorder)
{
    auto black = colourCat(0, 0, 0);
    // A 6 x 6 region at device pixel (10, 0): rows 0..5, columns 10..15.
    Plane8 protect(6, 6, 0);
    protect.fillRect(IntRect(0, 0, 5, 5), 255, 255);
    const IP where(10, 0);
    RenderStrokeFBitmap t(nullptr, 30, 10, IP(0, 0), 1.0f, nullptr);
    t.segment(nullptr, 1, FP(5, 2), FP(20, 2), 1.0f, black.get(), 65535.0f, 1, &protect, &where);
    // The columns on the region's rim, 10 and 15, are painted although the mask is set there,
    // because each has a neighbour outside the region. Only 11 to 14 are skipped, so the line runs
    // one pixel into the region on each side.
    for (int x = 5; x < 20; ++x)
        EXPECT_EQ(at(t, x, 2).a, x >= 11 && x <= 14 ? 0 : 255) << x;
    // A uniform mask protects as well.
    const Plane8 uniform(6, 6, 255);
    RenderStrokeFBitmap u(nullptr, 30, 10, IP(0, 0), 1.0f, nullptr);
    u.segment(nullptr, 1, FP(5, 2), FP(20, 2), 1.0f, black.get(), 65535.0f, 1, &uniform, &where);
    // The mask was made with the value 255 and never written to, so the check has to honour a
    // plane's fill value as well as samples set one by one.
    EXPECT_EQ(at(u, 12, 2).a, 0);
    EXPECT_EQ(at(u, 10, 2).a, 255);
    // Beside a hole the neighbours decide: the pixel left of an empty one
    // is painted.
    protect.setValue(IP(3, 2), 0);
    RenderStrokeFBitmap v(nullptr, 30, 10, IP(0, 0), 1.0f, nullptr);
    v.segment(nullptr, 1, FP(5, 2), FP(20, 2), 1.0f, black.get(), 65535.0f, 1, &protect, &where);
    // The hole is mask column 3, device column 13. Columns 12 and 14 each touch it and are painted
    // with it, while 11 lies between two protected pixels and stays clear.
    EXPECT_EQ(at(v, 12, 2).a, 255);
    EXPECT_EQ(at(v, 13, 2).a, 255);
    EXPECT_EQ(at(v, 14, 2).a, 255);
    EXPECT_EQ(at(v, 11, 2).a, 0);
}

TEST(FBitmapTarget, ALongSegmentWalksOnlyWhereItCanPaint)
{
    auto black = colourCat(0, 0, 0);
    RenderStrokeFBitmap t(nullptr, 16, 16, IP(0, 0), 1.0f, nullptr);
    // 800 million steps if walked from end to end, so the walk has to be cut to the target first.
    // A float near 4e8 moves in steps of 32, so a position kept in one could not advance pixel by
    // pixel either.
    t.segment(nullptr, 1, FP(-4e8f, 5), FP(4e8f, 5), 1.0f, black.get(), 65535.0f, 1, nullptr, nullptr);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(at(t, x, 5).a, 255) << x;
    // Nothing is checked afterwards: the test passes if the call returns. Each ordered comparison
    // with NaN is false, so a loop bound or a clip taken from it could misbehave.
    t.segment(nullptr, 1, FP(NAN, 5), FP(4, 5), 1.0f, black.get(), 65535.0f, 1, nullptr, nullptr);
}

TEST(FBitmapTarget, GradationEnds)
{
    struct Case {
        float angle;
        FP start, end;
    } cases[] = {
        {45, FP(0, 0), FP(74, 74)},
        {180, FP(99, 49), FP(0, 49)},
        {-180, FP(99, 49), FP(0, 49)},
        {0, FP(0, 0), FP(99, 0)},
        {90, FP(99, 0), FP(99, 49)},
        {270, FP(0, 49), FP(0, 0)},
        {405, FP(0, 0), FP(74, 74)},
    };
    // The quadrant picks the starting corner, clockwise from the top left. The end is the opposite
    // corner projected onto the direction: at 45 degrees (99 + 49) / 2 = 74 on both axes. -180 and
    // 405 behave as 180 and 45.
    for (const Case &c : cases) {
        FP s, e;
        RenderStrokeFBitmap::gradationEnds(c.angle, 100, 50, s, e);
        EXPECT_EQ(s, c.start) << c.angle;
        EXPECT_NEAR(e.x, c.end.x, 0.5) << c.angle;
        EXPECT_NEAR(e.y, c.end.y, 0.5) << c.angle;
    }
    // The single-precision quadrant of 180: 2 (1 in double precision).
    EXPECT_EQ(static_cast<int>(180.0f * 0.011111111f), 2);
    // The double product is 1.99999998 and is cut to 1; in float it rounds to 2. Quadrant 1 would
    // start 180 degrees at (99, 0), as 90 does, instead of at (99, 49), so the precision of this
    // product must not change.
    EXPECT_EQ(static_cast<int>(180.0 * 0.011111111), 1);
}

// A gradation category over the colour table (black to white in red, white
// to black in green, blue constant).
std::unique_ptr<CatGradation> gradationCat(float angle)
{
    const int n = 256;
    BuffArc a;
    a.writeInt32(0); // no leading block
    a.writeInt32(2);
    a.writeInt32(n);
    a.writeInt32(3);
    a.writeUInt8(0);
    a.writeInt32(0);
    a.writeInt32(0);
    a.writeInt32(0);
    // The channels follow one another in whole runs of 256 bytes, not interleaved: entry 10 has
    // its red of 10 at index 10, its green of 245 at 266 and its blue at 522.
    std::vector<uint8_t> table(3 * n);
    for (int i = 0; i < n; ++i) {
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        table[static_cast<size_t>(n + i)] = static_cast<uint8_t>(255 - i);
        table[static_cast<size_t>(2 * n + i)] = 77;
    }
    a.write(table.data(), 3 * n);
    // The writes leave the position at the end; the pattern reads the same fields from the start,
    // so their order and widths above have to match what it reads.
    a.seek(0);
    // Both objects are passed on as raw pointers and nothing in these tests deletes them; they
    // have to live as long as the category paints with them.
    auto *spec = new ColorSpec();
    spec->pattern = new SharedPattern(a);
    spec->angle = angle;
    spec->type = 2; // linear
    return std::make_unique<CatGradation>(spec);
}

TEST(FBitmapTarget, GradationPaint)
{
    auto g = gradationCat(0);
    Probe t;
    // The size comes from the arguments, not from the 20 x 20 target, so the paint plane has to
    // grow to 64 x 8.
    t.paintFromCat(g.get(), 64, 8);
    ASSERT_EQ(t.paint.width, 64);
    const Plane8 &r = t.paint.planes[0], &gr = t.paint.planes[1], &b = t.paint.planes[2];
    // 256 table entries over 64 columns are about 4 for each column, so the first and last columns
    // may be a few steps off 0 and 255.
    EXPECT_LT(r.getValue(IP(0, 4)), 8);
    EXPECT_GT(r.getValue(IP(63, 4)), 247);
    EXPECT_GT(gr.getValue(IP(0, 4)), 247);
    EXPECT_LT(r.getValue(IP(20, 4)), r.getValue(IP(40, 4)));
    EXPECT_EQ(r.getValue(IP(30, 0)), r.getValue(IP(30, 7))); // 0 degrees: constant down a column
    EXPECT_EQ(b.getValue(IP(30, 3)), 77);
    // Filled through a polygon, the gradation lands in the accumulator.
    RenderStrokeFBitmap acc(nullptr, 64, 8, IP(0, 0), 1.0f, nullptr);
    acc.fillPolygons(nullptr, listOf({rect(0, 0, 62, 6)}), g.get(), 1.0f, 0);
    EXPECT_EQ(at(acc, 5, 3).a, 255);
    // Only the order of the two reds is checked, because the gradation is spread over the fill's
    // work area and exact values would depend on its size.
    EXPECT_LT(at(acc, 5, 3).r, at(acc, 50, 3).r);
}

struct Layer {
    std::unique_ptr<FBitmapRGB> bitmap;
    uint8_t alpha(int x, int y)
    {
        // Reads a single pixel through a 1 x 1 plane. The bitmap needs an alpha mask, so this must
        // not be called on a layer made with withAlpha false.
        Plane8 p(1, 1, 0);
        bitmap->alphaMask->readRect8(IP(x, y), IP(0, 0), 1, 1, p);
        return p.getValue(IP(0, 0));
    }
    uint8_t plane(int i, int x, int y)
    {
        Plane8 p(1, 1, 0);
        bitmap->childAt(i)->readRect8(IP(x, y), IP(0, 0), 1, 1, p);
        return p.getValue(IP(0, 0));
    }
};

Layer rgbLayer(int w, int h, bool withAlpha)
{
    Layer l{std::make_unique<FBitmapRGB>(w, h, 0, 8, true)};
    if (withAlpha)
        l.bitmap->createAlphaMask(0, 8);
    return l;
}

TEST(FBitmapTarget, StoreIntoTheDestinationAtItsOrigin)
{
    auto red = colourCat(250, 20, 30);
    Layer context = rgbLayer(32, 32, true), dest = rgbLayer(16, 16, true);
    // With both a context and a destination, the destination wins and is written from its own (0,
    // 0). The origin (20, 20) would even lie outside its 16 x 16 pixels.
    RenderStrokeFBitmap t(context.bitmap.get(), 8, 8, IP(20, 20), 1.0f, dest.bitmap.get());
    t.fillPolygons(nullptr, listOf({rect(0, 0, 3, 3)}), red.get(), 1.0f, 0);
    t.store();
    EXPECT_EQ(dest.alpha(0, 0), 255);
    EXPECT_EQ(dest.plane(0, 0, 0), 250);
    EXPECT_EQ(dest.plane(1, 2, 2), 20);
    EXPECT_EQ(dest.plane(2, 1, 2), 30);
    EXPECT_EQ(dest.alpha(5, 5), 0);
    EXPECT_EQ(context.alpha(20, 20), 0); // the context is left alone
}

TEST(FBitmapTarget, StoreIntoTheContextAtTheOriginMinusItsOffset)
{
    auto red = colourCat(250, 20, 30);
    Layer context = rgbLayer(32, 32, true);
    context.bitmap->offset = IP(4, 6);
    RenderStrokeFBitmap t(context.bitmap.get(), 8, 8, IP(10, 10), 1.0f, nullptr);
    t.fillPolygons(nullptr, listOf({rect(0, 0, 1, 1)}), red.get(), 1.0f, 0);
    // finish() also writes the result out, so no separate store() is needed here. With no
    // destination it goes to the context.
    t.finish();
    // Target pixel (0, 0) goes to (10 - 4, 10 - 6) = (6, 4). The unequal offsets would show up
    // swapped axes.
    EXPECT_EQ(context.alpha(6, 4), 255);
    EXPECT_EQ(context.plane(0, 6, 4), 250);
    EXPECT_EQ(context.alpha(10, 10), 0);
}

TEST(FBitmapTarget, NoAlphaMaskNoStore)
{
    auto red = colourCat(250, 20, 30);
    Layer dest = rgbLayer(8, 8, false);
    RenderStrokeFBitmap t(nullptr, 8, 8, IP(0, 0), 1.0f, dest.bitmap.get());
    t.fillPolygons(nullptr, listOf({rect(0, 0, 3, 3)}), red.get(), 1.0f, 0);
    t.store();
    EXPECT_EQ(dest.plane(0, 1, 1), 0); // not even colour
    // A single-plane bitmap with an alpha mask receives the coverage only.
    std::unique_ptr<FBitmap> grey(FBitmap::newPlane(8, 8, 0, 8, nullptr));
    grey->createAlphaMask(0, 8);
    RenderStrokeFBitmap u(nullptr, 8, 8, IP(0, 0), 1.0f, grey.get());
    u.fillPolygons(nullptr, listOf({rect(0, 0, 3, 3)}), red.get(), 1.0f, 0);
    u.store();
    Plane8 a(1, 1, 0), s(1, 1, 0);
    grey->alphaMask->readRect8(IP(1, 1), IP(0, 0), 1, 1, a);
    grey->readRect8(IP(1, 1), IP(0, 0), 1, 1, s);
    // The fill shows in the alpha mask alone; the bitmap's own samples keep their 0, because the
    // three colour planes are not written to a single-plane bitmap.
    EXPECT_EQ(a.getValue(IP(0, 0)), 255);
    EXPECT_EQ(s.getValue(IP(0, 0)), 0);
}

TEST(FBitmapTarget, OptionsAndTextLeaveTheRoadState)
{
    EXPECT_EQ(RenderStrokeFBitmap::snapFromOptions(0, 0), 0);
    // The second argument alone does not turn snapping on: 7 still gives 0 while the first is 255,
    // and 256 gives 1 even with 0 beside it.
    EXPECT_EQ(RenderStrokeFBitmap::snapFromOptions(255, 7), 0);
    EXPECT_EQ(RenderStrokeFBitmap::snapFromOptions(256, 0), 1);
    EXPECT_EQ(RenderStrokeFBitmap::snapFromOptions(1024, 0x302), 2);
    RenderStrokeFBitmap t(nullptr, 8, 8, IP(0, 0), 2.0f, nullptr);
    EXPECT_EQ(t.snap, 0);
    EXPECT_EQ(t.scale, 2.0f);
    // The size is given in device pixels and is not multiplied by the scale of 2.
    EXPECT_EQ(t.targetWidth, 8);
    t.roadEnds[0].append(new RoadEndBlock());
    t.beginText(nullptr);
    t.endText(nullptr);
    // A null argument to the text calls must not clear the list filled before them.
    EXPECT_EQ(t.roadEnds[0].count, 1);
}

// Random paths, some at half opacity, some in several polygons filled
// separately, some beyond the target's edges, filled into one target on
// each road: the fast road (MMX switch on) paints the same planes, down to
// which of them took samples, and leaves the work planes the same sizes.
TEST(FBitmapTarget, FillsPaintTheSamePlanesOnBothRoads)
{
    // A fixed seed repeats the shapes from run to run. Another standard library may turn it into
    // other shapes, which does no harm, since the roads are compared with each other and not with
    // stored results.
    std::mt19937 rng(52);
    std::uniform_real_distribution<float> unit(0, 1);
    struct Fill {
        TmpPolyPolygon<float> polygons;
        std::unique_ptr<CatColor> cat;
        float opacity;
        uint8_t separately;
    };
    std::vector<Fill> fills;
    for (int i = 0; i < 60; ++i) {
        Fill f;
        const int rings = 1 + i % 3;
        for (int k = 0; k < rings; ++k) {
            const float size = 4 + 90 * unit(rng);
            // Centres run from -20 to 120 and from -20 to 90 around a 100 x 70 target, so many
            // shapes are cut by an edge.
            const float cx = -20 + 140 * unit(rng), cy = -20 + 110 * unit(rng);
            TmpPolygon<float> &p = f.polygons.addPolygon();
            p.closed = 1;
            const int n = 3 + static_cast<int>(10 * unit(rng));
            for (int v = 0; v < n; ++v) {
                // The shift is below one full step, so the angles keep rising and the vertices go
                // round the centre in order; the varying radius puts dents in the outline.
                const double a = 2 * 3.14159265358979 * (v + 0.8 * unit(rng)) / n;
                const float r = size / 2 * (0.3f + 0.7f * unit(rng));
                p.append(FP(cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))));
            }
        }
        f.cat = colourCat(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
        // Every fourth fill has opacity 0.5, the remaining multiples of 7 have 0.8 and the others
        // 1: number 28 gets 0.5 because the first test wins.
        f.opacity = i % 4 == 0 ? 0.5f : (i % 7 == 0 ? 0.8f : 1.0f);
        f.separately = static_cast<uint8_t>(i % 5 == 0);
        fills.push_back(std::move(f));
    }
    // Shapes without an edge, alone and beside a ring filled separately.
    const std::vector<std::vector<FP>> degenerate = {{FP(5, 5)}, {FP(0, 9), FP(30, 9), FP(4, 9)}};
    for (int separately = 0; separately < 2; ++separately)
        for (const std::vector<FP> &pts : degenerate) {
            Fill f;
            // p is filled before the ring is added, because adding a polygon may move the list's
            // items and leave the reference dangling.
            TmpPolygon<float> &p = f.polygons.addPolygon();
            p.closed = 1;
            for (const FP &q : pts)
                p.append(q);
            if (separately) {
                TmpPolygon<float> &ring = f.polygons.addPolygon();
                ring.closed = 1;
                for (const FP &q : {FP(60, 40), FP(90, 45), FP(70, 69)})
                    ring.append(q);
            }
            f.cat = colourCat(10, 200, 90);
            f.opacity = 1.0f;
            f.separately = static_cast<uint8_t>(separately);
            // Inserted at the front, so these shapes meet a target that no random fill has painted
            // yet. The move is required: a Fill owns its category through a unique_ptr and cannot
            // be copied.
            fills.insert(fills.begin(), std::move(f));
        }
    auto paint = [&](int road) {
        // The switch is global, so it is put back before returning; otherwise later tests would
        // run on the road chosen last. It is set before the target is built, so construction and
        // fills run under the same setting.
        const int saved = theGlobal.useMMX;
        theGlobal.useMMX = road;
        RenderStrokeFBitmap t(nullptr, 100, 70, IP(0, 0), 1.0f, nullptr);
        std::vector<int> out;
        for (const Fill &f : fills) {
            t.fillPolygons(nullptr, f.polygons, f.cat.get(), f.opacity, f.separately);
            // The work planes' sizes too.
            for (const Plane8 *p : {&t.mask, &t.share}) {
                // Recorded after each fill and not just at the end, so a size that differs for one
                // fill is seen even if later fills hide it.
                out.push_back(p->width);
                out.push_back(p->height);
            }
        }
        theGlobal.useMMX = saved;
        const Plane8 *planes[4] = {&t.coverage, &t.colour.planes[0], &t.colour.planes[1], &t.colour.planes[2]};
        for (const Plane8 *p : planes) {
            // A plane that holds only a fill value reads the same as one with samples, so getValue
            // alone would miss this difference.
            out.push_back(p->data != nullptr);
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x)
                    out.push_back(p->getValue(IP(x, y)));
        }
        return out;
    };
    // The 64 fills put four sizes each at the front, so a first difference at index 9 points to
    // fill 2, and one at 256 or above to the planes. Each call paints its own target, so the order
    // of the two does not matter.
    EXPECT_EQ(paint(1), paint(0));
}

} // namespace
