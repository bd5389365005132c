// Arrowheads, trimming a polyline's start and the station angles.
#include "framework/core/Polygon.h"
#include "framework/render/PathOps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

// Widened to double before subtracting, so the helper adds no single-precision error to the small
// tolerances below.
double dist(FP a, FP b) { return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y); }

// The angle from direction d to the vector v, in degrees.
double angleFrom(FP d, FP v)
{
    // The difference is not wrapped into -180 to 180. That holds for the directions used here: d
    // lies at about 53 degrees and the wings at about 33 and 73.
    return (std::atan2(v.y, v.x) - std::atan2(d.y, d.x)) * 180 / 3.14159265358979323846;
}

TEST(ArrowHead, TriangleAndNotch)
{
    const FP tip(10, 10), base(40, 50); // direction (0.6, 0.8)
    const FP d(0.6f, 0.8f);
    TmpPolyPolygon<float> list;
    makeArrowHead(tip, base, ArrowTriangle, 40, 20, list, true);
    ASSERT_EQ(list.count, 1);
    // A copy, because the next call inserts at the front of the list and index 0 then names
    // another polygon.
    const TmpPolygon<float> tri = list.items[0];
    ASSERT_EQ(tri.count, 3);
    EXPECT_FALSE(tri.closed);
    EXPECT_EQ(tri.step, 100);
    EXPECT_EQ(tri.items[0], tip);
    for (int i : {1, 2})
        EXPECT_NEAR(dist(tri.items[i], tip), 20, 1e-4);
    // Either wing may come first, so only the size of the angle is checked here; the next check
    // makes the two lie on opposite sides.
    EXPECT_NEAR(std::fabs(angleFrom(d, tri.items[1] - tip)), 20, 1e-3);
    EXPECT_NEAR(angleFrom(d, tri.items[1] - tip), -angleFrom(d, tri.items[2] - tip), 1e-3);

    makeArrowHead(tip, base, ArrowNotched, 40, 20, list, false);
    ASSERT_EQ(list.count, 2);
    const TmpPolygon<float> &notched = list.items[0]; // inserted first
    ASSERT_EQ(notched.count, 4);
    EXPECT_EQ(notched.items[1], tri.items[1]);
    EXPECT_EQ(notched.items[3], tri.items[2]);
    const FP mid((tri.items[1].x + tri.items[2].x) / 2, (tri.items[1].y + tri.items[2].y) / 2);
    // The notch lies half way between the tip and the middle of the back edge, about 9.4 from the
    // tip, since the back edge is 20 * cos(20) = 18.8 away.
    EXPECT_NEAR(notched.items[2].x, (mid.x + tip.x) / 2, 1e-4);
    EXPECT_NEAR(notched.items[2].y, (mid.y + tip.y) / 2, 1e-4);
    EXPECT_EQ(list.items[1].count, 3);
}

TEST(ArrowHead, NothingToBuild)
{
    struct Case {
        int type;
        FP base;
    } cases[] = {{ArrowNone, FP(5, 5)}, {3, FP(5, 5)}, {-1, FP(5, 5)}, {ArrowTriangle, FP(0, 0)}};
    // Unknown types build nothing, just like ArrowNone. A base equal to the tip gives no direction
    // to lay the wings along.
    for (const Case &c : cases) {
        TmpPolyPolygon<float> list;
        makeArrowHead(FP(0, 0), c.base, c.type, 40, 20, list, true);
        EXPECT_EQ(list.count, 0) << c.type;
    }
    // Prepending to an empty list appends.
    TmpPolyPolygon<float> list;
    makeArrowHead(FP(0, 0), FP(0, 5), ArrowTriangle, 40, 20, list, false);
    EXPECT_EQ(list.count, 1);
}

TEST(TrimPolylineStart, Cases)
{
    auto poly = [](std::initializer_list<FP> pts) {
        TmpPolygon<float> p(false);
        for (const FP &q : pts)
            p.append(q);
        return p;
    };
    struct Case {
        const char *name;
        TmpPolygon<float> line;
        float length;
        std::vector<FP> expected;
    } cases[] = {
        {"by 0", poly({{0, 0}, {10, 0}}), 0, {{0, 0}, {10, 0}}},
        {"by 4 of 10", poly({{0, 0}, {10, 0}}), 4, {{4, 0}, {10, 0}}},
        {"across a corner", poly({{0, 0}, {3, 0}, {3, 10}}), 5, {{3, 2}, {3, 10}}},
        // The first point moves onto the corner, which stays.
        {"exactly to a corner", poly({{0, 0}, {3, 0}, {3, 10}}), 3, {{3, 0}, {3, 0}, {3, 10}}},
        {"past the end", poly({{0, 0}, {3, 0}, {3, 4}}), 50, {{3, 4}}},
        {"a zero edge first", poly({{1, 1}, {1, 1}, {1, 5}}), 2, {{1, 3}, {1, 5}}},
        {"one point", poly({{2, 2}}), 3, {{2, 2}}},
    };
    // Trimming works in place. Across the corner, 5 uses up the first edge of 3 and moves 2 into
    // the next, giving (3, 2). Past the end only the last point is left. A zero edge uses up no
    // length and is dropped without a division by it.
    for (Case &c : cases) {
        trimPolylineStart(c.line, c.length);
        // Has to stop the test on a mismatch, because the loop indexes the expected points by the
        // line's count.
        ASSERT_EQ(c.line.count, static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < c.line.count; ++i) {
            EXPECT_NEAR(c.line.items[i].x, c.expected[static_cast<size_t>(i)].x, 1e-5) << c.name;
            EXPECT_NEAR(c.line.items[i].y, c.expected[static_cast<size_t>(i)].y, 1e-5) << c.name;
        }
    }
}

TEST(FrameStation, Angles)
{
    // Zeroed by the braces, which the check of hasOutgoing before setOutgoing relies on.
    FrameStation s{};
    s.setIncoming(FP(0, 2));
    EXPECT_FLOAT_EQ(s.incomingAngle, static_cast<float>(3.14159265358979323846 / 2));
    EXPECT_EQ(s.hasIncoming, 1);
    EXPECT_EQ(s.hasOutgoing, 0);
    s.setOutgoing(FP(0, 0));
    // A zero vector has no direction; its angle is 0, yet the flag is still set, so hasOutgoing
    // does not promise a usable direction.
    EXPECT_EQ(s.outgoingAngle, 0);
    EXPECT_EQ(s.hasOutgoing, 1);
}

} // namespace
