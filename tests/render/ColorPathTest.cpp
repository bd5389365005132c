// Colour paths through a recording render stroke: which slots a fill, a
// thin line, an outlined line and arrows reach, with what geometry.
#include "framework/core/PlaneGeometry.h"
#include "framework/core/Polygon.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;

// One recorded call in a layout shared by the four slots. Each override sets the fields its slot
// has and leaves the others at their defaults, so value and flags must be read together with slot.
struct Call {
    std::string slot;
    TmpPolyPolygon<float> a, b; // the polygon lists handed over (lines as one-polygon lists)
    // Compared by address only, never dereferenced in these tests.
    const Cat *catA = nullptr, *catB = nullptr;
    float value = 0; // width or opacity
    float opacity = 0;
    int flags = 0;
};

// Replaces the four drawing slots by ones that append to calls, so the order of the list is the
// painting order. The tests call the inherited drawPath and then inspect what arrived here.
class Recorder : public RenderStroke {
public:
    Recorder() : RenderStroke(0) {}
    void polyline(void *, uint8_t device, const TmpPolygon<float> &line, float width, const Cat *cat, float, int,
                  const Plane8 *, const TmpPoint<int> *) override
    {
        Call c;
        c.slot = "polyline";
        c.a.add(line);
        c.catA = cat;
        c.value = width;
        c.flags = device;
        calls.push_back(std::move(c));
    }
    void fillPolygons(void *, const TmpPolyPolygon<float> &list, const Cat *cat, float opacity,
                      uint8_t separately) override
    {
        Call c;
        c.slot = "fill";
        c.a = list;
        c.catA = cat;
        c.opacity = opacity;
        c.flags = separately;
        calls.push_back(std::move(c));
    }
    void fillPolygonsEdged(void *, const TmpPolyPolygon<float> &fill, const Cat *fillCat, uint8_t fs,
                           const TmpPolyPolygon<float> &edge, const Cat *edgeCat, uint8_t es, float opacity) override
    {
        Call c;
        c.slot = "fillEdged";
        c.a = fill;
        c.b = edge;
        c.catA = fillCat;
        c.catB = edgeCat;
        c.opacity = opacity;
        // Packs both flags into one number: fs 0 with es 1 gives 1, while fs 1 with es 0 would
        // give 10.
        c.flags = fs * 10 + es;
        calls.push_back(std::move(c));
    }
    void polylineEdged(void *, const TmpPolygon<float> &line, const Cat *lineCat, int, float w1, float w2,
                       const TmpPolygon<float> &area, const Cat *areaCat, int, float opacity) override
    {
        Call c;
        c.slot = "lineEdged";
        c.a.add(line);
        c.b.add(area);
        c.catA = lineCat;
        c.catB = areaCat;
        // The two widths are recorded as their sum, so 1.0 and 0.5 are seen as 1.5 however the
        // line's width is split between them.
        c.value = w1 + w2;
        c.opacity = opacity;
        calls.push_back(std::move(c));
    }
    std::vector<Call> calls;
};

std::unique_ptr<CatColor> paint(uint16_t red)
{
    FColor c;
    c.kind = 2;
    c.red = red;
    return std::make_unique<CatColor>(c);
}

struct Colour {
    std::unique_ptr<AttrColor> attr;
    // The same pointers that attr was built with, kept so that a test can tell by address which
    // cat reached a slot. Null when that part was not asked for.
    const Cat *line = nullptr, *fill = nullptr;
};

Colour colour(bool withLine, bool withFill, float opacity, float widthA, float widthB)
{
    Colour c;
    // release() gives up ownership here, because the AttrColor constructor below takes raw
    // pointers.
    Cat *line = withLine ? paint(0x1000).release() : nullptr;
    Cat *fill = withFill ? paint(0x2000).release() : nullptr;
    c.attr = std::make_unique<AttrColor>(line, fill, opacity);
    c.attr->penExtent1 = widthA;
    c.attr->penExtent2 = widthB;
    c.line = line;
    c.fill = fill;
    return c;
}

// A chain of straight segments through the points.
TmpPolygon<float> straight(std::initializer_list<FP> pts, bool closed)
{
    // The closed argument only sets the flag; no segment back to the first point is added. A
    // closed square of four points therefore has three segments in its chain.
    TmpPolygon<float> p(closed);
    const FP *prev = nullptr;
    for (const FP &q : pts) {
        // A straight segment is written as a cubic whose inner control points sit on its ends: (0,
        // 0) and (40, 0) give (0, 0), (0, 0), (40, 0), (40, 0). Every further point adds three
        // control points, so n points make 3n - 2.
        if (prev) {
            p.append(*prev);
            p.append(q);
        }
        p.append(q);
        prev = &q;
    }
    return p;
}

// A closed chain of two round arcs (a lens), curved enough that the two
// flattening tolerances give different point counts.
TmpPolygon<float> lens()
{
    TmpPolygon<float> p(true);
    // Seven control points make two cubics that share (200, 0); repeating (0, 0) at the end brings
    // the chain back to its start.
    for (FP q : {FP(0, 0), FP(30, -60), FP(170, -60), FP(200, 0), FP(170, 60), FP(30, 60), FP(0, 0)})
        p.append(q);
    return p;
}

TmpPolyPolygon<float> pathOf(std::initializer_list<TmpPolygon<float>> chains)
{
    TmpPolyPolygon<float> l;
    for (const auto &c : chains)
        l.add(c);
    return l;
}

// Expected polygons come from the library's own flattening at a given tolerance instead of listed
// coordinates, which lets expectSame compare them exactly.
TmpPolygon<float> flatten(const TmpPolygon<float> &chain, float tolerance)
{
    TmpPolygon<float> out(chain.closed != 0);
    chain.flattenBeziers(out, tolerance, 16, true);
    return out;
}

void expectSame(const TmpPolygon<float> &got, const TmpPolygon<float> &want, const char *what)
{
    // A fatal check leaves only this helper, not the calling test. It must come first, since the
    // loop indexes both polygons by got.count.
    ASSERT_EQ(got.count, want.count) << what;
    for (int i = 0; i < got.count; ++i)
        EXPECT_EQ(got.items[i], want.items[i]) << what << " point " << i;
}

TEST(ColorPath, OpaqueClosedPathFillsThenOutlines)
{
    Colour c = colour(true, true, 1.0f, 3, 1);
    const TmpPolyPolygon<float> path = pathOf({lens()});
    Recorder r;
    r.drawPath(path, c.attr.get(), nullptr, 0);
    ASSERT_EQ(r.calls.size(), 2u);
    // The fill has to come first, so that the outline painted after it lies on top.
    EXPECT_EQ(r.calls[0].slot, "fill");
    EXPECT_EQ(r.calls[0].catA, c.fill);
    EXPECT_EQ(r.calls[0].flags, 0);
    ASSERT_EQ(r.calls[0].a.count, 1);
    expectSame(r.calls[0].a.items[0], flatten(lens(), 2.0f), "fill at 2.0");
    // Guards the check above: if both tolerances gave the same count for this shape, it could not
    // tell 2.0 from 5.0.
    EXPECT_NE(flatten(lens(), 2.0f).count, flatten(lens(), 5.0f).count);
    EXPECT_EQ(r.calls[1].slot, "fill");
    EXPECT_EQ(r.calls[1].catA, c.line);
    EXPECT_EQ(r.calls[1].flags, 1);
    TmpPolyPolygon<float> outline;
    offsetPolyline(outline, flatten(lens(), 5.0f), 3, 1);
    // Any head would be an extra polygon in the list, so equal counts show that none was added.
    EXPECT_EQ(r.calls[1].a.count, outline.count); // no heads on a closed path
}

TEST(ColorPath, HalfOpacityPaintsFillAndLineAsOne)
{
    Colour c = colour(true, true, 0.5f, 3, 1);
    const TmpPolyPolygon<float> path = pathOf({lens(), straight({{0, 100}, {50, 100}, {50, 150}}, true)});
    Recorder r;
    r.drawPath(path, c.attr.get(), nullptr, 0);
    // One call for each of the two chains, carrying fill and line together. At full opacity the
    // same colour needs separate fill and outline calls.
    ASSERT_EQ(r.calls.size(), 2u);
    for (const Call &k : r.calls) {
        EXPECT_EQ(k.slot, "fillEdged");
        EXPECT_EQ(k.opacity, 0.5f);
        EXPECT_EQ(k.catA, c.fill);
        EXPECT_EQ(k.catB, c.line);
        EXPECT_EQ(k.flags, 1);
        ASSERT_EQ(k.a.count, 1);
    }
    // The fill shares the line's flattening here, at 5.0, and not the finer 2.0 of the opaque
    // fill.
    expectSame(r.calls[0].a.items[0], flatten(lens(), 5.0f), "centre line at 5.0");
}

TEST(ColorPath, ThinLines)
{
    const TmpPolyPolygon<float> path = pathOf({straight({{0, 0}, {40, 0}}, false)});
    {
        Colour c = colour(true, false, 1.0f, 1.5f, 0);
        Recorder r;
        r.drawPath(path, c.attr.get(), nullptr, 0);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].slot, "polyline");
        EXPECT_EQ(r.calls[0].value, 1.5f);
        EXPECT_EQ(r.calls[0].flags, 0);
        // The four control points of a straight segment flatten to its two ends.
        EXPECT_EQ(r.calls[0].a.items[0].count, 2);
    }
    // Zoomed, the line reaches the device at its width times the scale, once:
    // a width in page units (flag 0) is scaled by the target.
    for (const float scale : {1.0f, 2.0f, 0.5f}) {
        Colour c = colour(true, false, 1.0f, 0.9f, 0);
        Recorder r;
        r.scale = scale;
        r.drawPath(path, c.attr.get(), nullptr, 0);
        ASSERT_EQ(r.calls.size(), 1u) << scale;
        ASSERT_EQ(r.calls[0].slot, "polyline") << scale;
        // Accepts either convention: at scale 2, a value of 0.9 with flag 0 or 1.8 with flag 1.
        // Scaling twice would record 1.8 with flag 0 and come out as 3.6.
        const float onDevice = r.calls[0].flags ? r.calls[0].value : r.calls[0].value * scale;
        EXPECT_FLOAT_EQ(onDevice, 0.9f * scale) << scale;
    }
    {
        // Under a translucent fill the thin line is painted with it.
        Colour c = colour(true, true, 0.5f, 1.0f, 0.5f);
        Recorder r;
        r.drawPath(path, c.attr.get(), nullptr, 0);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].slot, "lineEdged");
        EXPECT_EQ(r.calls[0].value, 1.5f);
        EXPECT_EQ(r.calls[0].catB, c.fill);
    }
    {
        // With an arrow the same line is thick: sides 1 and 0.
        Colour c = colour(true, false, 1.0f, 1.5f, 0);
        c.attr->endArrowStyle = 2;
        Recorder r;
        r.drawPath(path, c.attr.get(), nullptr, 0);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].slot, "fill");
        const TmpPolyPolygon<float> &list = r.calls[0].a;
        // At least the band and one head.
        ASSERT_GE(list.count, 2);
        // The band: 1 above the line (toward (-dy, dx) of travel is (0, 1)
        // here, so one side at y = 1 and the other at y = 0).
        float minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < list.items[0].count; ++i) {
            minY = std::fmin(minY, list.items[0].items[i].y);
            maxY = std::fmax(maxY, list.items[0].items[i].y);
        }
        // Only the height is checked, so the result does not depend on which side of the line the
        // band lies.
        EXPECT_NEAR(maxY - minY, 1.0f, 1e-5);
        EXPECT_EQ(list.items[list.count - 1].count, 3); // the head, last
    }
}

TEST(ColorPath, ArrowCutsAndHeads)
{
    // widthA + widthB = 4, default angle 40 and factor 5: heads 20 long
    // with wings at +-20 degrees; the cut (3 + 1) * 5 * 0.5 / cos(20) * 0.75.
    const double cut = 4 * 5 * 0.5 / std::cos(20 * 3.14159265358979323846 / 180) * 0.75;
    Colour c = colour(true, true, 0.5f, 3, 1);
    c.attr->startArrowStyle = 2;
    c.attr->endArrowStyle = 2;
    const TmpPolyPolygon<float> path = pathOf({straight({{0, 0}, {100, 0}}, false)});
    Recorder r;
    r.drawPath(path, c.attr.get(), nullptr, 0);
    ASSERT_EQ(r.calls.size(), 1u);
    const TmpPolygon<float> &centre = r.calls[0].a.items[0];
    ASSERT_EQ(centre.count, 2);
    // The cut works out at about 7.98, so the centre line runs from x = 7.98 to x = 92.02.
    EXPECT_NEAR(centre.items[0].x, cut, 1e-4);
    EXPECT_NEAR(centre.items[1].x, 100 - cut, 1e-4);
    const TmpPolyPolygon<float> &edge = r.calls[0].b;
    // The start head comes first, the end head last and the outline of the shortened line between
    // them, hence at least three polygons.
    ASSERT_GE(edge.count, 3);
    const TmpPolygon<float> &start = edge.items[0], &end = edge.items[edge.count - 1];
    // Point 0 of a head is its tip, which stays at the uncut end of the path; points 1 and 2 are
    // the wings.
    EXPECT_EQ(start.items[0], FP(0, 0));
    EXPECT_EQ(end.items[0], FP(100, 0));
    for (int i : {1, 2}) {
        const FP w = end.items[i] - end.items[0];
        EXPECT_NEAR(w.length(), 20, 1e-4);
        // The end head points along +x, so its wings lie back at about (81.2, 6.8) and (81.2,
        // -6.8). Negating x measures the angle from the line, and fabs accepts the wings in either
        // order.
        EXPECT_NEAR(std::fabs(std::atan2(w.y, -w.x)) * 180 / 3.14159265358979323846, 20, 1e-3);
    }
}

TEST(ColorPath, ArrowsOnAClosedPathCutButAddNoHeads)
{
    Colour c = colour(true, true, 0.5f, 3, 1);
    c.attr->startArrowStyle = 1;
    c.attr->endArrowStyle = 2;
    const TmpPolygon<float> square = straight({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    Recorder r;
    r.drawPath(pathOf({square}), c.attr.get(), nullptr, 0);
    ASSERT_EQ(r.calls.size(), 1u);
    const TmpPolygon<float> &centre = r.calls[0].a.items[0];
    ASSERT_EQ(centre.count, 4);
    EXPECT_GT(centre.items[0].x, 0); // cut from the start
    EXPECT_GT(centre.items[3].x, 0); // and from the end, along the last edge
    // The last edge runs from (100, 100) to (0, 100), so shortening it moves x alone.
    EXPECT_EQ(centre.items[3].y, 100);
    TmpPolyPolygon<float> outline;
    // The expected outline is built from the centre line after cutting; a matching count leaves no
    // room for heads.
    offsetPolyline(outline, centre, 3, 1);
    EXPECT_EQ(r.calls[0].b.count, outline.count);
}

TEST(ColorPath, ACutLongerThanTheLineLeavesOnePoint)
{
    Colour c = colour(true, true, 0.5f, 3, 1);
    c.attr->startArrowStyle = 2;
    const TmpPolyPolygon<float> path = pathOf({straight({{0, 0}, {5, 0}}, false)});
    Recorder r;
    r.drawPath(path, c.attr.get(), nullptr, 0);
    ASSERT_EQ(r.calls.size(), 1u);
    // With the same widths as in ArrowCutsAndHeads the cut is about 7.98, longer than the 5
    // available. It stops at the far end, and the call is still made with that single point.
    ASSERT_EQ(r.calls[0].a.items[0].count, 1);
    EXPECT_EQ(r.calls[0].a.items[0].items[0], FP(5, 0));
}

// An attribute of any kind, drawing nothing here.
class OtherAttr : public Attr {
public:
    explicit OtherAttr(int32_t k) : k_(k) {}
    int32_t kind() const override { return k_; }
    // Returns a new object that the caller owns.
    Attr *cloneAttr() const override { return new OtherAttr(k_); }

private:
    int32_t k_;
};

TEST(ColorPath, OtherKindsAndEmptyPathsDrawNothing)
{
    const TmpPolyPolygon<float> path = pathOf({lens()});
    // Text along the path, picture frames and roads have their own drawings
    // (and their own tests).
    const int32_t kinds[] = {KindAttrBitmap, 999};
    for (int32_t k : kinds) {
        OtherAttr a(k);
        Recorder r;
        r.drawPath(path, &a, nullptr, 0);
        EXPECT_TRUE(r.calls.empty()) << k;
    }
    Colour c = colour(true, true, 1.0f, 3, 1);
    Recorder r;
    // An empty path with a valid attribute, then a valid path with a null one; both must leave the
    // shared recorder empty.
    r.drawPath(TmpPolyPolygon<float>(), c.attr.get(), nullptr, 0);
    r.drawPath(path, nullptr, nullptr, 0);
    EXPECT_TRUE(r.calls.empty());
    // A chain of fewer than four control points is an empty polygon.
    TmpPolygon<float> stub(true);
    stub.append(FP(1, 1));
    stub.append(FP(2, 2));
    r.drawPath(pathOf({stub}), c.attr.get(), nullptr, 0);
    // The recorder was empty until now, so calls[0] belongs to the stub. Unlike an empty path, a
    // chain that is too short still reaches a slot, so a slot has to accept a polygon without
    // points.
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].a.items[0].count, 0);
}

} // namespace
