// The road geometry: one-sided offsets, line crossings, end directions,
// arc-length samples, flared ends and the pieces around a split point.
#include "framework/render/RoadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

TmpPolygon<float> line(std::initializer_list<FP> pts, bool closed = false)
{
    TmpPolygon<float> l(closed, 0, 16);
    for (const FP &p : pts)
        l.append(p);
    return l;
}

std::vector<FP> points(const TmpPolygon<float> &l) { return std::vector<FP>(l.items, l.items + l.count); }

void expectPoints(const TmpPolygon<float> &l, std::initializer_list<FP> want)
{
    ASSERT_EQ(l.count, static_cast<int>(want.size()));
    int i = 0;
    for (const FP &p : want) {
        EXPECT_NEAR(l.items[i].x, p.x, 1e-4) << "point " << i;
        EXPECT_NEAR(l.items[i].y, p.y, 1e-4) << "point " << i;
        ++i;
    }
}

TEST(RoadGeometry, OffsetTrimsInnerCornersAndLeavesOuterOnesOpen)
{
    const TmpPolygon<float> corner = line({{0, 0}, {10, 0}, {10, 10}});
    TmpPolygon<float> out(true);
    offsetPolyline(out, corner, 1, 1);
    expectPoints(out, {{0, 1}, {9, 1}, {9, 10}});
    EXPECT_FALSE(out.closed);
    offsetPolyline(out, corner, 1, -1);
    expectPoints(out, {{0, -1}, {11, 0}, {11, 10}});

    // Repeated points change nothing; a kept work buffer neither.
    Array<FP> work(0, 8);
    TmpPolygon<float> again(false);
    offsetPolyline(again, line({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}), 1, 1, &work);
    EXPECT_EQ(points(again), points(line({{0, 1}, {9, 1}, {9, 10}})));

    // An edge lying wholly inside the corner is dropped: the short one
    // between the two long ones, whose offsets are then parallel.
    offsetPolyline(out, line({{0, 0}, {10, 0}, {10, 1}, {0, 1}}), 2, 1);
    expectPoints(out, {{0, 2}, {10, -1}, {0, -1}});

    // Fewer than two distinct points give nothing.
    offsetPolyline(out, line({{3, 3}, {3, 3}}), 1, 1);
    EXPECT_EQ(out.count, 0);
}

TEST(RoadGeometry, ClosedOffsetJoinsTheSeam)
{
    TmpPolygon<float> out(false);
    offsetPolyline(out, line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), 1, 1);
    EXPECT_TRUE(out.closed);
    // The inner square: every corner trimmed, the first one by the closing
    // edge, which itself is not given.
    expectPoints(out, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
}

TEST(RoadGeometry, CrossingsOfDirectedLines)
{
    FP at;
    float r = 0, s = 0;
    ASSERT_TRUE(crossDirectedLines(FP(0, 10), FP(5, 0), FP(2, 0), FP(0, 4), at, r, &s));
    EXPECT_EQ(at, FP(5, 4));
    EXPECT_FLOAT_EQ(r, 0.4f);
    EXPECT_FLOAT_EQ(s, 2.5f); // along x
    ASSERT_TRUE(crossDirectedLines(FP(1, 0), FP(0, 3), FP(0, -2), FP(7, 0), at, r, &s));
    EXPECT_FLOAT_EQ(s, -1.5f); // b.x is 0: along y
    // Nearly parallel: |a x b| = 0.001 is refused.
    EXPECT_FALSE(crossDirectedLines(FP(1, 0), FP(0, 0), FP(1, 0.001f), FP(0, 1), at, r, nullptr));
}

TEST(RoadGeometry, EndsAndInnerPoints)
{
    const FP c[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    FP end, inner;
    bezierEndAndInner(c, end, inner, false);
    EXPECT_EQ(end, FP(0, 0));
    EXPECT_NEAR(inner.x, 0.3, 1e-5);
    bezierEndAndInner(c, end, inner, true);
    EXPECT_EQ(end, FP(30, 0));
    EXPECT_NEAR(inner.x, 29.7, 1e-4);
    // Four equal points: the opposite end stands in, which equals the end.
    const FP same[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
    bezierEndAndInner(same, end, inner, false);
    EXPECT_EQ(inner, FP(4, 4));

    EXPECT_FALSE(endAndNeighbour(line({{0, 0}, {5, 0}}), end, inner, false));
    ASSERT_TRUE(endAndNeighbour(line({{0, 0}, {0, 0}, {5, 0}, {9, 0}}), end, inner, false));
    EXPECT_EQ(end, FP(0, 0));
    EXPECT_EQ(inner, FP(5, 0));
    ASSERT_TRUE(endAndNeighbour(line({{0, 0}, {0, 0}, {5, 0}, {9, 0}}), end, inner, true));
    EXPECT_EQ(end, FP(9, 0));
    EXPECT_EQ(inner, FP(5, 0));
    // Inner points equal to the end are no neighbour.
    EXPECT_FALSE(endAndNeighbour(line({{1, 1}, {1, 1}, {1, 1}}), end, inner, false));
}

TEST(RoadGeometry, ArcSamplesCarryTheirLengthAcrossSegments)
{
    const FP even[4] = {{0, 0}, {10.0f / 3, 0}, {20.0f / 3, 0}, {10, 0}};
    Array<float> marks(0, 8);
    const float rest = arcSamples(marks, even, 3, 0);
    ASSERT_EQ(marks.count, 3);
    EXPECT_LT(rest, 3);
    // Each mark just past a multiple of 3 along the line.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(marks[i] * 10, 3.0f * (i + 1), 0.6f) << i;
    // A carried length shifts the next segment's marks.
    marks.removeAll();
    arcSamples(marks, even, 3, 2.5f);
    ASSERT_GE(marks.count, 1);
    EXPECT_NEAR(marks[0] * 10, 0.75f, 0.5f);

    const FP point[4] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
    marks.removeAll();
    EXPECT_EQ(arcSamples(marks, point, 3, 1.25f), 1.25f);
    EXPECT_EQ(marks.count, 0);
}

TEST(RoadGeometry, FlaredEndsBendToTheirSides)
{
    TmpPolygon<float> rail = line({{0, 0}, {5, 0}, {10, 0}});
    flareEnds(rail, 5, 6, 1);
    ASSERT_EQ(rail.count, 7);
    const float b = 6 * std::sqrt(0.5f);
    // Start: straight on to (-5, 0), then 45 degrees to +y; the end the
    // same on its own side, which side +1 also bends to +y.
    expectPoints(rail, {{-5 - b, b}, {-5, 0}, {0, 0}, {5, 0}, {10, 0}, {15, 0}, {15 + b, b}});
    TmpPolygon<float> two = line({{0, 0}, {5, 0}});
    flareEnds(two, 5, 6, 1);
    EXPECT_EQ(two.count, 2);
}

TEST(RoadGeometry, SplitAndPieceAroundTheNearestVertex)
{
    const TmpPolygon<float> l = line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(nearestVertex(l, FP(2.1f, 0)), 2);
    EXPECT_EQ(nearestVertex(line({{1, 0}, {-1, 0}}), FP(0, 0)), 0); // the first of equals
    EXPECT_EQ(nearestVertex(line({}), FP(0, 0)), -1);
    TmpPolygon<float> before(false), after(false);
    ASSERT_TRUE(splitAtNearest(before, after, l, FP(2.1f, 0)));
    EXPECT_EQ(points(before), points(line({{1, 0}, {0, 0}})));
    EXPECT_EQ(points(after), points(line({{2, 0}, {3, 0}})));
    EXPECT_FALSE(splitAtNearest(before, after, line({}), FP(0, 0)));

    // Vertices every unit; the piece of length 5 around x = 10 takes those
    // whose distance along each half stays below 2.5.
    TmpPolygon<float> ruler(false);
    for (int x = 0; x <= 20; ++x)
        ruler.append(FP(static_cast<float>(x), 0));
    TmpPolygon<float> b(false), a(false), piece(false);
    splitAtNearest(b, a, ruler, FP(10.2f, 0));
    joinHalvesByLength(piece, b, a, 5);
    EXPECT_EQ(points(piece), points(line({{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}})));
}

TEST(RoadGeometry, BulgeBendsLeftOfItsDirection)
{
    TmpPolygon<float> arc(false);
    bulgeCurve(arc, FP(0, 0), FP(10, 0));
    ASSERT_GE(arc.count, 3);
    EXPECT_EQ(arc.items[0], FP(0, 0));
    EXPECT_EQ(arc.items[arc.count - 1], FP(10, 0));
    float lowest = 0;
    for (int i = 0; i < arc.count; ++i)
        lowest = std::min(lowest, arc.items[i].y);
    // The control points lie 3 to the left (up); the curve reaches 3 x 3/4.
    EXPECT_NEAR(lowest, -2.25f, 0.05f);
}

} // namespace
