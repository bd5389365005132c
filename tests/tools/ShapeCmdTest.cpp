// The drag-a-box shape commands: end points by constraint kind and Shift,
// the outlines of rectangles (plain and rounded), ellipses, polygons, stars
// and lines, and the commit as one undo step that undoes to the same
// document record and redoes to the drawn one.
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/CmdRect.h"

#include "tests/tools/ShapeKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace QZ;
using ShapeKit::PointF;

namespace {

constexpr float k = 0.5522847f;
constexpr double kPi = 3.14159265358979323846;

// Press at s, move to each point, release at the last one.
void drag(FStroke::CmdRect &cmd, ShapeKit::Doc &d, const PointF &s, std::initializer_list<PointF> moves)
{
    cmd.buttonDown(&d.view, d.drafter, s);
    PointF last = s;
    for (const PointF &p : moves) {
        cmd.mouseMove(&d.view, d.drafter, p);
        last = p;
    }
    cmd.buttonUp(&d.view, d.drafter, last);
}

std::vector<PointF> nodes(const std::vector<FStroke::UnitBez *> &units)
{
    std::vector<PointF> out;
    for (auto *u : units)
        out.push_back(u->points[0]->position);
    return out;
}

// Each straight segment has its handles on its ends.
bool handlesOnEnds(const std::vector<FStroke::UnitBez *> &units)
{
    for (auto *u : units)
        if (!(u->points[1]->position == u->points[0]->position && u->points[2]->position == u->points[3]->position))
            return false;
    return true;
}

TEST(ShapeCommands, EndPointByConstraintKind)
{
    struct Case {
        int32_t kind;
        PointF press, release; // no move between: a click when equal
        PointF start, end;     // of the box made; start == end: none made
    };
    const Case cases[] = {
        {0, {10, 10}, {40, 30}, {10, 10}, {40, 30}},
        {0, {10, 10}, {10, 10}, {10, 10}, {10, 10}},   // a free click makes nothing
        {1, {10, 10}, {40, 30}, {10, 10}, {30, 30}},   // the longer side shortened
        {1, {10, 10}, {-20, 15}, {10, 10}, {5, 15}},   // keeping its sign
        {2, {10, 10}, {10, 10}, {10, 10}, {110, 10}},  // a click: height 0
        {2, {10, 10}, {40, 70}, {10, 10}, {110, 70}},
        {3, {10, 10}, {10, 10}, {10, 10}, {10, 110}},
        {4, {10, 10}, {10, 10}, {10, 10}, {110, 110}},
        {4, {10, 10}, {60, 20}, {60, 20}, {160, 120}}, // follows the pointer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " to " << c.release.x << "," << c.release.y);
        ShapeKit::Doc d;
        FStroke::CmdRect cmd;
        cmd.constraintKind = c.kind;
        if (c.release == c.press)
            drag(cmd, d, c.press, {});
        else
            drag(cmd, d, c.press, {c.release});
        ASSERT_EQ(d.drafter.steps.size(), 1u);
        const auto made = d.made();
        if (c.start == c.end) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 4u);
        EXPECT_EQ(nodes(made), (std::vector<PointF>{c.start, {c.end.x, c.start.y}, c.end, {c.start.x, c.end.y}}));
        EXPECT_TRUE(handlesOnEnds(made));
        EXPECT_TRUE(ShapeKit::isPath(made, true));
    }
}

TEST(ShapeCommands, ShiftGivesWholeUnitSquaresCirclesAndAxisLines)
{
    struct Case {
        int shape; // 0 rectangle, 1 ellipse, 2 line
        PointF to;
        PointF end; // from (10, 10)
    };
    const Case cases[] = {
        {0, {40.7f, 22.9f}, {22, 22}},   // 30.7, 12.9 -> 30, 12 -> 12, 12
        {0, {-15.5f, 60.2f}, {-15, 35}}, // -25, 50 -> -25, 25
        {1, {30.9f, -40.4f}, {30, -10}}, // 20, -50 -> 20, -20
        {2, {40.6f, 21.2f}, {40, 10}},   // 30, 11: 11 < 15 -> flat
        {2, {15.3f, -30.8f}, {10, -30}}, // 5, -40: 5 < 20 -> upright
        {2, {30.2f, 25.9f}, {25, 25}},   // 20, 15: 45 degrees
        {2, {-8.5f, 30.5f}, {-8, 28}},   // -18, 20: 45 degrees
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " to " << c.to.x << "," << c.to.y);
        ShapeKit::Doc d;
        std::unique_ptr<FStroke::CmdRect> cmd;
        if (c.shape == 0)
            cmd.reset(new FStroke::CmdRect);
        else if (c.shape == 1)
            cmd.reset(new FStroke::CmdOval);
        else
            cmd.reset(new FStroke::CmdLine);
        cmd->buttonDown(&d.view, d.drafter, PointF(10, 10));
        d.drafter.modifierKeys = 1;
        cmd->mouseMove(&d.view, d.drafter, c.to);
        EXPECT_EQ(cmd->endPoint, c.end);
        EXPECT_EQ(d.drafter.points[6], c.end);
        EXPECT_EQ(d.drafter.points[7], PointF(c.end.x - 10, c.end.y - 10)); // the distance readout
        cmd->buttonUp(&d.view, d.drafter, c.to);
        const auto made = d.made();
        ASSERT_EQ(made.size(), c.shape == 2 ? 1u : 4u);
        if (c.shape == 2) {
            EXPECT_EQ(ShapeKit::controls(made), (std::vector<PointF>{{10, 10}, {10, 10}, c.end, c.end}));
        }
    }
}

TEST(ShapeCommands, PressAndMoveReadouts)
{
    ShapeKit::Doc d;
    FStroke::CmdRect cmd;
    cmd.mouseMove(&d.view, d.drafter, PointF(3, 4)); // idle: the pointer only
    EXPECT_EQ(d.drafter.points[4], PointF(3, 4));
    EXPECT_FALSE(cmd.isTracking());
    cmd.constraintKind = 2;
    cmd.buttonDown(&d.view, d.drafter, PointF(10, 20));
    EXPECT_TRUE(cmd.isTracking());
    EXPECT_EQ(d.drafter.captures, 1);
    EXPECT_EQ(d.drafter.points[5], PointF(10, 20));
    EXPECT_EQ(d.drafter.points[6], PointF(110, 20));
    EXPECT_EQ(d.drafter.points[7], PointF(100, 0));
    cmd.buttonUp(&d.view, d.drafter, PointF(10, 20));
    EXPECT_FALSE(cmd.isTracking());
    EXPECT_EQ(d.drafter.releases, 1);
    EXPECT_TRUE(d.drafter.points.empty());
    // A release without a press does nothing.
    cmd.buttonUp(&d.view, d.drafter, PointF(10, 20));
    EXPECT_EQ(d.drafter.steps.size(), 1u);
    EXPECT_EQ(d.drafter.releases, 1);
}

TEST(ShapeCommands, RoundedRectangleOutline)
{
    struct Case {
        float rx, ry;
        PointF s, e;
        float wantRx, wantRy; // 0: plain
    };
    const Case cases[] = {
        {10, 6, {0, 0}, {100, 40}, 10, 6},
        {80, 50, {0, 0}, {100, 40}, 50, 20},   // clamped to half the size
        {10, 6, {100, 40}, {0, 0}, 10, 6},     // corners sorted
        {0, 6, {100, 40}, {0, 0}, 0, 0},       // plain, from the press corner
        {10, 0, {0, 0}, {100, 40}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << " " << c.ry << " from " << c.s.x);
        ShapeKit::Doc d;
        FStroke::CmdRect cmd;
        cmd.cornerRadiusX = c.rx;
        cmd.cornerRadiusY = c.ry;
        drag(cmd, d, c.s, {c.e});
        const auto made = d.made();
        EXPECT_TRUE(ShapeKit::isPath(made, true));
        if (c.wantRx == 0) {
            ASSERT_EQ(made.size(), 4u);
            EXPECT_EQ(nodes(made), (std::vector<PointF>{c.s, {c.e.x, c.s.y}, c.e, {c.s.x, c.e.y}}));
            continue;
        }
        ASSERT_EQ(made.size(), 8u);
        const float l = 0, t = 0, r = 100, b = 40, rx = c.wantRx, ry = c.wantRy;
        const std::vector<PointF> want = {
            {l, t + ry}, {l, t + ry * (1 - k)}, {l + rx * (1 - k), t}, {l + rx, t}, // top-left quarter
            {l + rx, t}, {l + rx, t}, {r - rx, t}, {r - rx, t},                     // top edge
            {r - rx, t}, {r - rx * (1 - k), t}, {r, t + ry * (1 - k)}, {r, t + ry}, // top-right
            {r, t + ry}, {r, t + ry}, {r, b - ry}, {r, b - ry},
            {r, b - ry}, {r, b - ry * (1 - k)}, {r - rx * (1 - k), b}, {r - rx, b}, // bottom-right
            {r - rx, b}, {r - rx, b}, {l + rx, b}, {l + rx, b},
            {l + rx, b}, {l + rx * (1 - k), b}, {l, b - ry * (1 - k)}, {l, b - ry}, // bottom-left
            {l, b - ry}, {l, b - ry}, {l, t + ry}, {l, t + ry},
        };
        const auto got = ShapeKit::controls(made);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
        }
    }
}

TEST(ShapeCommands, EllipseNodesAndHandles)
{
    ShapeKit::Doc d;
    FStroke::CmdOval cmd;
    drag(cmd, d, PointF(100, 0), {PointF(0, 60)}); // drawn right to left
    const auto made = d.made();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_TRUE(ShapeKit::isPath(made, true));
    const float hx = -50, hy = 30;
    const std::vector<PointF> want = {
        {50, 0}, {50 + hx * k, 0}, {0, 30 - hy * k}, {0, 30},
        {0, 30}, {0, 30 + hy * k}, {50 + hx * k, 60}, {50, 60},
        {50, 60}, {50 - hx * k, 60}, {100, 30 + hy * k}, {100, 30},
        {100, 30}, {100, 30 - hy * k}, {50 - hx * k, 0}, {50, 0},
    };
    const auto got = ShapeKit::controls(made);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
    }
    std::unique_ptr<GStroke> preview(cmd.previewShape(PointF(100, 0), PointF(0, 60)));
    EXPECT_EQ(preview->kind(), 4); // an oval of the box
}

// Vertex i of a star at angle i * pi / n: one turn, every second one at the
// inner ratio; a polygon's at i * 2 pi / n.
TEST(ShapeCommands, PolygonAndStarVerticesGoRoundOnce)
{
    struct Case {
        int32_t n;
        bool star;
        float ratio;
    };
    const Case cases[] = {{5, true, 0.4f}, {5, false, 0.5f}, {3, false, 0.5f}, {6, true, 0.5f}, {8, false, 0.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << (c.star ? " star" : " polygon"));
        ShapeKit::Doc d;
        FStroke::CmdOval cmd;
        cmd.vertexCount = c.n;
        cmd.starFlag = c.star ? 1 : 0;
        cmd.innerRatio = c.ratio;
        drag(cmd, d, PointF(0, 0), {PointF(200, 100)});
        const auto made = d.made();
        const size_t count = c.star ? 2 * c.n : c.n;
        ASSERT_EQ(made.size(), count);
        EXPECT_TRUE(ShapeKit::isPath(made, true));
        EXPECT_TRUE(handlesOnEnds(made));
        const auto v = nodes(made);
        EXPECT_EQ(v[0], PointF(100, 0));
        double turned = 0, previous = 0;
        for (size_t i = 0; i < count; ++i) {
            // On the unit circle after undoing the half extents (x mirrored:
            // the vertices run toward the start side).
            const double ux = -(v[i].x - 100) / 100.0, uy = -(v[i].y - 50) / 50.0;
            const double r = std::hypot(ux, uy);
            EXPECT_NEAR(r, c.star && (i & 1) ? c.ratio : 1.0, 1e-5) << i;
            const double a = std::atan2(ux, uy); // 0 at the top, growing
            if (i > 0) {
                double step = a - previous;
                if (step < 0)
                    step += 2 * kPi;
                EXPECT_NEAR(step, 2 * kPi / count, 1e-5) << i;
                turned += step;
            }
            previous = a;
        }
        EXPECT_NEAR(turned, 2 * kPi * (count - 1) / count, 1e-4);
        std::unique_ptr<GStroke> preview(cmd.previewShape(PointF(0, 0), PointF(200, 100)));
        ASSERT_EQ(preview->kind(), 6);
        EXPECT_EQ(static_cast<GStrokePolygon &>(*preview).count, static_cast<int>(count));
    }
    // No extent: no vertex.
    FStroke::CmdOval cmd;
    cmd.vertexCount = 5;
    TmpPolygon<float> v;
    cmd.vertices(PointF(7, 7), PointF(7, 7), v);
    EXPECT_EQ(v.count, 0);
}

TEST(ShapeCommands, PreviewShapes)
{
    FStroke::CmdRect rect;
    std::unique_ptr<GStroke> p(rect.previewShape(PointF(0, 0), PointF(10, 20)));
    ASSERT_EQ(p->kind(), 9);
    const auto &bez = static_cast<GStrokeBezier &>(*p);
    EXPECT_EQ(bez.count, 13); // 4 segments, the first node again at the end
    EXPECT_TRUE(bez.closed);
    EXPECT_EQ(bez[12], PointF(0, 0));
    FStroke::CmdLine line;
    p.reset(line.previewShape(PointF(1, 2), PointF(3, 4)));
    ASSERT_EQ(p->kind(), 3);
    EXPECT_EQ(static_cast<GStrokeLine &>(*p).p1, PointF(3, 4));
}

// Undo gives back the record before the drag and the selection; redo the
// drawn record; once more undo, the first again.
TEST(ShapeCommands, OneStepUndoesToTheSameRecord)
{
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(shape);
        ShapeKit::Doc d;
        FColor red;
        red.kind = 2;
        red.red = 0xFFFF;
        FStroke::AttrColor attr(new FStroke::CatColor(red), nullptr, 0.5f);
        attr.penExtent1 = attr.penExtent2 = 1.5f;
        std::unique_ptr<FStroke::CmdRect> cmd;
        switch (shape) {
        case 0:
            cmd.reset(new FStroke::CmdRect);
            break;
        case 1:
            cmd.reset(new FStroke::CmdRect);
            cmd->cornerRadiusX = cmd->cornerRadiusY = 5;
            break;
        case 2:
            cmd.reset(new FStroke::CmdOval);
            break;
        case 3: {
            auto *star = new FStroke::CmdOval;
            star->vertexCount = 5;
            star->starFlag = 1;
            cmd.reset(star);
            break;
        }
        default:
            cmd.reset(new FStroke::CmdLine);
        }
        cmd->attribute = &attr;
        const std::string before = d.record();
        const auto selectedBefore = d.selection();
        drag(*cmd, d, PointF(10, 10), {PointF(30, 40), PointF(60, 50)});
        ASSERT_EQ(d.drafter.steps.size(), 1u);
        const std::string drawn = d.record();
        const auto made = d.made();
        ASSERT_FALSE(made.empty());
        // The first unit carries a clone of the attribute, in the document.
        auto *clone = static_cast<FStroke::AttrColor *>(made[0]->attr(0));
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, &attr);
        EXPECT_TRUE(clone->inRing());
        EXPECT_FLOAT_EQ(clone->opacity, 0.5f);
        EXPECT_TRUE(clone->lineCat->equals(attr.lineCat));
        for (size_t i = 1; i < made.size(); ++i)
            EXPECT_EQ(made[i]->attr(0), nullptr);
        EXPECT_NE(drawn, before);

        FStroke::UndoAry &step = *d.drafter.steps[0];
        step.Do();
        EXPECT_EQ(d.record(), before);
        EXPECT_EQ(d.selection(), selectedBefore);
        step.Do();
        EXPECT_EQ(d.record(), drawn);
        EXPECT_EQ(d.selection(), (std::vector<FStroke::Base *>(made.begin(), made.end())));
        step.Do();
        EXPECT_EQ(d.record(), before);
    }
}

// A drag that ends where it began makes nothing: the step is the
// deselection alone, and undoing it selects again what was selected.
TEST(ShapeCommands, DegenerateDragPushesOnlyTheDeselection)
{
    ShapeKit::Doc d;
    FStroke::CmdOval cmd;
    const std::string before = d.record();
    drag(cmd, d, PointF(10, 10), {PointF(40, 40), PointF(10, 10)});
    ASSERT_EQ(d.drafter.steps.size(), 1u);
    FStroke::UndoAry &step = *d.drafter.steps[0];
    ASSERT_EQ(step.count, 1);
    EXPECT_NE(dynamic_cast<FStroke::UndoActiveDelAll *>(step[0]), nullptr);
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.doc.objectCount(), 5);
    step.Do();
    EXPECT_EQ(d.selection(), (std::vector<FStroke::Base *>{d.old}));
    EXPECT_EQ(d.record(), before);
}

} // namespace
