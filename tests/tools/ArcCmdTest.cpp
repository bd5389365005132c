// The three-point arc command: its states, straight and curved arcs as
// quarter-circle segments, random arcs against the independent model
// (tools/make-arc-fixtures), Ctrl starting at the last end, Shift on B, the
// tracking shapes, the undo step and the continuous mode.
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/CmdFan2.h"

#include "tests/tools/ShapeKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace QZ;
using ShapeKit::PointF;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Click A, press at B, drag the bulge to C, release.
void drawArc(FStroke::CmdFan2 &cmd, ShapeKit::Doc &d, const PointF &a, const PointF &b, const PointF &c)
{
    cmd.buttonDown(&d.view, d.drafter, a);
    cmd.buttonUp(&d.view, d.drafter, a);
    cmd.mouseMove(&d.view, d.drafter, b);
    cmd.buttonDown(&d.view, d.drafter, b);
    cmd.mouseMove(&d.view, d.drafter, c);
    cmd.buttonUp(&d.view, d.drafter, c);
}

PointF polar(double cx, double cy, double r, double degrees)
{
    const double a = degrees * kPi / 180;
    return PointF(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)));
}

double dist(const PointF &p, const PointF &q) { return std::hypot(double(p.x) - q.x, double(p.y) - q.y); }

TEST(ArcCommand, StatesAndTracking)
{
    ShapeKit::Doc d;
    FStroke::CmdFan2 cmd;
    EXPECT_EQ(cmd.state, 1);
    cmd.mouseMove(&d.view, d.drafter, PointF(4, 5));
    EXPECT_EQ(d.drafter.points[5], PointF(4, 5));
    cmd.buttonDown(&d.view, d.drafter, PointF(10, 10));
    EXPECT_TRUE(cmd.isTracking());
    EXPECT_EQ(d.drafter.captures, 1);
    cmd.buttonUp(&d.view, d.drafter, PointF(10, 10));
    EXPECT_EQ(cmd.state, 2);
    cmd.tracking = 0;
    EXPECT_TRUE(cmd.isTracking()); // state 2 alone tracks
    cmd.tracking = 1;
    cmd.mouseMove(&d.view, d.drafter, PointF(40, 50));
    EXPECT_EQ(cmd.pointB, PointF(40, 50));
    EXPECT_EQ(d.drafter.points[6], PointF(40, 50));
    EXPECT_EQ(d.drafter.points[7], PointF(30, 40));
    cmd.buttonDown(&d.view, d.drafter, PointF(40, 50));
    EXPECT_EQ(cmd.state, 3);
    EXPECT_FALSE(cmd.arcIsCurved);                // C = B
    EXPECT_FLOAT_EQ(d.drafter.values[15], 50.0f); // the radius readout of a chord: |B - A|
    EXPECT_FLOAT_EQ(d.drafter.values[12], 0.0f);
    cmd.buttonUp(&d.view, d.drafter, PointF(40, 50));
    EXPECT_EQ(cmd.state, 1);
    EXPECT_FALSE(cmd.isTracking());
    EXPECT_EQ(d.drafter.releases, 1);
    EXPECT_EQ(d.drafter.steps.size(), 1u);
    cmd.state = 3;
    cmd.captured = 1;
    cmd.tracking = 1;
    cmd.reset();
    EXPECT_EQ(cmd.state, 1);
    EXPECT_FALSE(cmd.isTracking());
    EXPECT_EQ(cmd.captured, 0);
}

TEST(ArcCommand, BulgeOnTheChordGivesAStraightSegment)
{
    ShapeKit::Doc d;
    FStroke::CmdFan2 cmd;
    drawArc(cmd, d, PointF(0, 0), PointF(100, 50), PointF(60, 30));
    const auto made = d.made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(ShapeKit::controls(made), (std::vector<PointF>{{0, 0}, {0, 0}, {100, 50}, {100, 50}}));
    Array<GStroke *> shapes;
    cmd.buildArcShapes(shapes);
    ASSERT_EQ(shapes.count, 1);
    EXPECT_EQ(shapes[0]->kind(), 3); // the chord
    delete shapes[0];
}

// 200 degrees: two whole quarters and the first 2/9 of a third, whose first
// handle is then 2/9 of a whole quarter's handle long. Drawn either way
// round, the path runs from A to B.
TEST(ArcCommand, TwoHundredDegreesAreTwoQuartersAndTwoNinths)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        ShapeKit::Doc d;
        FStroke::CmdFan2 cmd;
        const double r = 100;
        const PointF a = polar(0, 0, r, reversed ? 100 : -100), b = polar(0, 0, r, reversed ? -100 : 100);
        cmd.buttonDown(&d.view, d.drafter, a);
        cmd.buttonUp(&d.view, d.drafter, a);
        cmd.buttonDown(&d.view, d.drafter, b);
        cmd.mouseMove(&d.view, d.drafter, polar(0, 0, r, 0));
        EXPECT_EQ(cmd.reversed, reversed ? 1 : 0);
        EXPECT_NEAR(cmd.endAngle - cmd.startAngle, 200 * kPi / 180, 1e-5);
        EXPECT_NEAR(d.drafter.values[12], 200.0f, 1e-3);
        EXPECT_NEAR(d.drafter.values[15], 100.0f, 1e-3);
        EXPECT_LT(dist(d.drafter.points[5], PointF(0, 0)), 1e-3); // the centre
        cmd.buttonUp(&d.view, d.drafter, polar(0, 0, r, 0));
        const auto made = d.made();
        ASSERT_EQ(made.size(), 3u);
        EXPECT_TRUE(ShapeKit::isPath(made, false));
        EXPECT_EQ(made[0]->points[0]->position, a);
        // The split is at the parameter, not the angle: the end lies on the
        // circle a little way from B.
        EXPECT_LT(dist(made[2]->points[3]->position, b), 0.01 * r);
        EXPECT_NEAR(dist(made[2]->points[3]->position, PointF(0, 0)), r, 1e-3 * r);
        const double whole = 0.5522847 * r;
        for (int i = 0; i < 3; ++i) {
            const auto *u = made[i];
            const double h1 = dist(u->points[0]->position, u->points[1]->position);
            const double h2 = dist(u->points[2]->position, u->points[3]->position);
            const bool split = reversed ? i == 0 : i == 2;
            // de Casteljau at t keeps t of the handle on the kept end.
            const double want = split ? whole * 2 / 9 : whole;
            EXPECT_NEAR(reversed ? h2 : h1, want, 1e-3) << i;
            if (!split) {
                EXPECT_NEAR(reversed ? h1 : h2, whole, 1e-3) << i;
            }
        }
    }
}

std::vector<uint8_t> readFixture(const char *name)
{
    const std::string bytes = QZTest::readFileBytes(std::string(QZ_TOOLS_FIXTURES) + "/" + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template <typename T>
T take(const std::vector<uint8_t> &d, size_t &at)
{
    T v;
    std::memcpy(&v, d.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

// Random A, B, C: the centre and sweep equal the model's, every node of the
// committed path lies on the model's circle, and the path runs from A to B.
TEST(ArcCommand, RandomArcsMatchTheIndependentModel)
{
    const std::vector<uint8_t> d = readFixture("arc.bin");
    ASSERT_GT(d.size(), 4u);
    size_t at = 0;
    const int cases = take<int32_t>(d, at);
    ASSERT_EQ(d.size(), 4 + static_cast<size_t>(cases) * (6 * 4 + 4 * 8));
    for (int i = 0; i < cases; ++i) {
        float v[6];
        for (float &f : v)
            f = take<float>(d, at);
        const double cx = take<double>(d, at), cy = take<double>(d, at), r = take<double>(d, at);
        const double sweep = take<double>(d, at);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << v[0] << "," << v[1] << " " << v[2] << "," << v[3]
                                        << " " << v[4] << "," << v[5]);
        const PointF a(v[0], v[1]), b(v[2], v[3]), c(v[4], v[5]);
        ShapeKit::Doc doc;
        FStroke::CmdFan2 cmd;
        drawArc(cmd, doc, a, b, c);
        ASSERT_TRUE(cmd.arcIsCurved);
        EXPECT_NEAR(cmd.centre.x, cx, 1e-4 * r + 1e-3);
        EXPECT_NEAR(cmd.centre.y, cy, 1e-4 * r + 1e-3);
        EXPECT_NEAR(cmd.radius, r, 1e-4 * r);
        EXPECT_NEAR(cmd.endAngle - cmd.startAngle, sweep, 1e-4);
        const auto made = doc.made();
        const size_t quarters = static_cast<size_t>(std::ceil(sweep / (kPi / 2) - 1e-9));
        ASSERT_EQ(made.size(), quarters);
        EXPECT_TRUE(ShapeKit::isPath(made, false));
        EXPECT_LT(dist(made.front()->points[0]->position, a), 1e-3 * r);
        EXPECT_LT(dist(made.back()->points[3]->position, b), 1e-2 * r);
        for (auto *u : made)
            for (int k : {0, 3}) {
                const PointF p = u->points[k]->position;
                EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1e-3 * r);
            }
    }
}

// A Ctrl press after a finished arc starts at its end, in a path of its own.
TEST(ArcCommand, CtrlStartsAtThePreviousEndAsANewPath)
{
    ShapeKit::Doc d;
    FStroke::CmdFan2 cmd;
    drawArc(cmd, d, PointF(0, 0), PointF(100, 0), PointF(50, 20));
    const auto first = d.made();
    ASSERT_FALSE(first.empty());
    const PointF end = first.back()->points[3]->position;
    d.drafter.modifierKeys = 2;
    cmd.buttonDown(&d.view, d.drafter, PointF(300, 300));
    EXPECT_EQ(cmd.pointA, PointF(100, 0));
    d.drafter.modifierKeys = 0;
    cmd.buttonUp(&d.view, d.drafter, PointF(300, 300));
    cmd.mouseMove(&d.view, d.drafter, PointF(100, 100));
    cmd.buttonDown(&d.view, d.drafter, PointF(100, 100));
    cmd.mouseMove(&d.view, d.drafter, PointF(130, 50));
    cmd.buttonUp(&d.view, d.drafter, PointF(130, 50));
    const auto second = d.made();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front()->points[0]->position, PointF(100, 0));
    EXPECT_NE(second.front()->points[0], first.back()->points[3]); // a point of its own
    EXPECT_EQ(second.front()->pathPrevObject(), nullptr);
    EXPECT_EQ(first.back()->pathNextObject(), nullptr);
    EXPECT_LT(dist(end, PointF(100, 0)), 1e-3);
    EXPECT_EQ(d.drafter.steps.size(), 2u);
}

// Shift fixes B at 0, 45 or 90 degrees from A in whole units; the bulge
// drag after it is free.
TEST(ArcCommand, ShiftConstrainsBOnly)
{
    struct Case {
        PointF to, b;
    };
    const Case cases[] = {
        {{80.7f, 13.2f}, {80, 10}}, // 70, 3: flat
        {{12.5f, -60.1f}, {10, -60}},
        {{55.5f, 49.9f}, {49, 49}}, // 45, 39: 45 degrees, shortened
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        ShapeKit::Doc d;
        FStroke::CmdFan2 cmd;
        cmd.buttonDown(&d.view, d.drafter, PointF(10, 10));
        cmd.buttonUp(&d.view, d.drafter, PointF(10, 10));
        d.drafter.modifierKeys = 1;
        cmd.mouseMove(&d.view, d.drafter, c.to);
        EXPECT_EQ(cmd.pointB, c.b);
        cmd.buttonDown(&d.view, d.drafter, c.to);
        EXPECT_EQ(cmd.pointB, c.b);
        cmd.mouseMove(&d.view, d.drafter, PointF(33.3f, 77.7f));
        EXPECT_EQ(cmd.pointC, PointF(33.3f, 77.7f));
        EXPECT_EQ(cmd.pointB, c.b);
    }
}

// Under one unit of length: no tracking shape, and still committed.
TEST(ArcCommand, ShortArcShowsNothingAndIsCommitted)
{
    ShapeKit::Doc d;
    FStroke::CmdFan2 cmd;
    cmd.buttonDown(&d.view, d.drafter, PointF(0, 0));
    cmd.buttonUp(&d.view, d.drafter, PointF(0, 0));
    cmd.buttonDown(&d.view, d.drafter, PointF(0.5f, 0));
    cmd.mouseMove(&d.view, d.drafter, PointF(0.25f, 0.1f));
    ASSERT_TRUE(cmd.arcIsCurved);
    EXPECT_LT(cmd.arcLength, 1.0f);
    Array<GStroke *> shapes;
    cmd.buildArcShapes(shapes);
    EXPECT_EQ(shapes.count, 0);
    cmd.buttonUp(&d.view, d.drafter, PointF(0.25f, 0.1f));
    EXPECT_FALSE(d.made().empty());

    // A longer one: a polyline of one point per unit, on the circle.
    cmd.pointA = PointF(0, 0);
    cmd.pointB = PointF(100, 0);
    cmd.pointC = PointF(50, 50);
    cmd.buttonDown(&d.view, d.drafter, PointF(0, 0));
    cmd.buttonUp(&d.view, d.drafter, PointF(0, 0));
    cmd.buttonDown(&d.view, d.drafter, PointF(100, 0));
    cmd.mouseMove(&d.view, d.drafter, PointF(50, 50));
    cmd.buildArcShapes(shapes);
    ASSERT_EQ(shapes.count, 1);
    ASSERT_EQ(shapes[0]->kind(), 7);
    auto &poly = static_cast<GStrokePolyPolygon &>(*shapes[0]);
    ASSERT_EQ(poly.count, 1);
    EXPECT_EQ(poly[0].count, static_cast<int>(50 * kPi) + 1); // a half circle of radius 50
    // From the start angle: here B's, the arc running the other way round.
    EXPECT_TRUE(cmd.reversed);
    EXPECT_LT(dist(poly[0][0], PointF(100, 0)), 1e-3);
    EXPECT_LT(dist(poly[0][poly[0].count - 1], PointF(0, 0)), 1e-3);
    for (int i = 0; i < poly[0].count; ++i)
        EXPECT_NEAR(dist(poly[0][i], PointF(50, 0)), 50, 1e-3);
    delete shapes[0];
    cmd.buttonUp(&d.view, d.drafter, PointF(50, 50));
}

TEST(ArcCommand, OneStepUndoesToTheSameRecord)
{
    ShapeKit::Doc d;
    FColor blue;
    blue.kind = 2;
    blue.blue = 0xFFFF;
    FStroke::AttrColor attr(new FStroke::CatColor(blue), nullptr, 1.0f);
    FStroke::CmdFan2 cmd(&attr, false);
    const std::string before = d.record();
    drawArc(cmd, d, PointF(0, 0), PointF(200, 0), PointF(30, -150));
    ASSERT_EQ(d.drafter.steps.size(), 1u);
    const std::string drawn = d.record();
    const auto made = d.made();
    ASSERT_EQ(made.size(), 3u);
    ASSERT_NE(made[0]->attr(0), nullptr);
    EXPECT_NE(made[0]->attr(0), &attr);
    FStroke::UndoAry &step = *d.drafter.steps[0];
    step.Do();
    EXPECT_EQ(d.record(), before);
    EXPECT_EQ(d.selection(), (std::vector<FStroke::Base *>{d.old}));
    step.Do();
    EXPECT_EQ(d.record(), drawn);
}

// Continuous: each release goes on from the last end; the right button takes
// the last arc back; the finishing event commits all but the one being drawn,
// as one path.
TEST(ArcCommand, ContinuousModeChainsArcs)
{
    ShapeKit::Doc d;
    FStroke::CmdFan2 cmd(nullptr, true);
    drawArc(cmd, d, PointF(0, 0), PointF(100, 0), PointF(50, 30));
    EXPECT_EQ(cmd.state, 2);
    EXPECT_EQ(cmd.pointA, PointF(100, 0));
    EXPECT_TRUE(d.drafter.steps.empty());
    cmd.buttonDown(&d.view, d.drafter, PointF(200, 0));
    cmd.mouseMove(&d.view, d.drafter, PointF(150, 40));
    cmd.buttonUp(&d.view, d.drafter, PointF(150, 40));
    cmd.buttonDown(&d.view, d.drafter, PointF(300, 0));
    cmd.mouseMove(&d.view, d.drafter, PointF(250, 40));
    cmd.buttonUp(&d.view, d.drafter, PointF(250, 40));
    ASSERT_EQ(cmd.arcs.count, 3);
    cmd.rightButtonUp(&d.view, d.drafter, PointF(0, 0));
    EXPECT_EQ(cmd.arcs.count, 2);
    EXPECT_EQ(cmd.pointA, PointF(200, 0));
    cmd.buttonDown(&d.view, d.drafter, PointF(300, 100));
    cmd.mouseMove(&d.view, d.drafter, PointF(270, 30));
    cmd.buttonUp(&d.view, d.drafter, PointF(270, 30));
    ASSERT_EQ(cmd.arcs.count, 3);
    // The finishing event drops the arc in hand (the last) and commits two.
    cmd.finishArcs(&d.view, d.drafter);
    EXPECT_EQ(cmd.state, 4);
    EXPECT_FALSE(cmd.isTracking());
    ASSERT_EQ(d.drafter.steps.size(), 1u);
    const auto made = d.made();
    EXPECT_TRUE(ShapeKit::isPath(made, false));
    EXPECT_EQ(made.front()->points[0]->position, PointF(0, 0));
    EXPECT_LT(dist(made.back()->points[3]->position, PointF(200, 0)), 1.0);
    cmd.buttonUp(&d.view, d.drafter, PointF(0, 0));
    EXPECT_EQ(cmd.state, 1);

    // With one arc the right button ends the drawing without a commit.
    FStroke::CmdFan2 one(nullptr, true);
    drawArc(one, d, PointF(0, 0), PointF(100, 0), PointF(50, 30));
    one.rightButtonUp(&d.view, d.drafter, PointF(0, 0));
    EXPECT_EQ(one.state, 1);
    EXPECT_FALSE(one.isTracking());
    EXPECT_EQ(one.pointB, PointF(0, 0));
    EXPECT_EQ(d.drafter.steps.size(), 1u);
}

} // namespace
