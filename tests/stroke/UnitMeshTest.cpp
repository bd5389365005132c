// The mesh warp: slot layout, grid lines, border, patches, grid order, the
// straight and arc fits, the pattern operation, hit tests, bounds and the
// record (documents of the independent writer
// tests/data/stroke/make_fixtures.py, hand-made records).
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/render/MeshPatch.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/stroke/FakeLayout.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;
using StrokeTest::Bytes;

std::string saved(Base &o)
{
    BuffArc a;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

Pt *newPoint(Basis &doc, const P &xy)
{
    Pt *p = new Pt(xy.x, xy.y);
    doc.link(p);
    return p;
}

// A mesh in doc over the rectangle (x, y, w, h): corners, nodes of a regular
// grid and, with handles, the handles pointing into the grid at thirds.
UnitMesh *regularMesh(Basis &doc, int columns, int rows, float x, float y, float w, float h, bool handles)
{
    UnitMesh *m = new UnitMesh(columns, rows, &doc);
    const P corners[4] = {P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)};
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, newPoint(doc, corners[i]), false);
    const float cw = w / columns, ch = h / rows;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j) {
            const P n(x + j * cw, y + i * ch);
            const int s = m->nodeSlot(i, j);
            m->setPoint(s, newPoint(doc, n), false);
            if (!handles)
                continue;
            if (i > 0)
                m->setPoint(s + UnitMesh::HandleUp, newPoint(doc, P(n.x, n.y - ch / 3)), false);
            if (j < columns)
                m->setPoint(s + UnitMesh::HandleRight, newPoint(doc, P(n.x + cw / 3, n.y)), false);
            if (i < rows)
                m->setPoint(s + UnitMesh::HandleDown, newPoint(doc, P(n.x, n.y + ch / 3)), false);
            if (j > 0)
                m->setPoint(s + UnitMesh::HandleLeft, newPoint(doc, P(n.x - cw / 3, n.y)), false);
        }
    doc.link(m);
    return m;
}

// A text of a known size (the layout is not asked).
AttrString *sizedText(Basis &doc, float w, float h, int32_t direction = 0, int32_t mode = 0)
{
    AttrString *a = new AttrString;
    a->direction = direction;
    a->mode = mode;
    a->sizeDirty = 0;
    a->sizeValid = 1;
    a->contentWidth = w;
    a->contentHeight = h;
    doc.link(a);
    return a;
}

void expectNear(const P &got, const P &want, float tol = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

P corner(const UnitMesh *m, int i) { return m->point(i)->position; }

} // namespace

TEST(StrokeMesh, SlotLayoutAndStraightGridLines)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 30, 20, false);
    EXPECT_EQ(m->pointCount(), 24);
    EXPECT_EQ(m->nodeSlot(0, 0), 4);
    EXPECT_EQ(m->nodeSlot(0, 1), 9);
    EXPECT_EQ(m->nodeSlot(1, 0), 14);
    EXPECT_EQ(m->nodeSlot(1, 1), 19);
    EXPECT_TRUE(m->point(23) == nullptr && m->point(24) == nullptr);
    EXPECT_EQ(m->nodeFlags.count, 8);

    // Without handles each line is one straight cubic with doubled ends.
    TmpPolygon<float> row(false), column(false);
    m->gridLine(row, 1, false, false, false);
    m->gridLine(column, 1, true, true, false);
    ASSERT_EQ(row.count, 4);
    ASSERT_EQ(column.count, 4);
    const P wantRow[4] = {P(0, 20), P(0, 20), P(30, 20), P(30, 20)};
    const P wantColumn[4] = {P(30, 20), P(30, 20), P(30, 0), P(30, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row[i], wantRow[i]) << i;
        EXPECT_EQ(column[i], wantColumn[i]) << i;
    }

    const P offset(1, 2);
    std::unique_ptr<TmpPolygon<float>> quad(m->plainQuad(&offset));
    ASSERT_TRUE(quad);
    const P wantQuad[4] = {P(1, 2), P(31, 2), P(31, 22), P(1, 22)};
    ASSERT_EQ(quad->count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*quad)[i], wantQuad[i]);

    // One handle makes it a curved mesh: no plain quadrilateral, and the
    // lines go node, handle, node.
    m->setPoint(4 + UnitMesh::HandleRight, newPoint(doc, P(10, -5)), false);
    EXPECT_EQ(m->plainQuad(nullptr), nullptr);
    TmpPolygon<float> curved(false);
    m->gridLine(curved, 0, false, false, false);
    ASSERT_EQ(curved.count, 3);
    EXPECT_EQ(curved[1], P(10, -5));
    // A missing node is no plain quadrilateral either.
    UnitMesh *bare = regularMesh(doc, 1, 1, 0, 0, 10, 10, false);
    bare->setPoint(19, nullptr, false);
    EXPECT_EQ(bare->plainQuad(nullptr), nullptr);
}

TEST(StrokeMesh, CurvesOutlinesAndBorder)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 2, 1, 0, 0, 60, 30, true);
    TmpPolyPolygon<float> list;
    EXPECT_EQ(m->curves(list, false, false, false), nullptr);
    // Two rows, then three columns.
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(list[0].count, 7);
    EXPECT_EQ(list[0][0], P(0, 0));
    EXPECT_EQ(list[0][6], P(60, 0));
    EXPECT_EQ(list[1][0], P(0, 30));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list[2 + c].count, 4);
        EXPECT_EQ(list[2 + c][0], P(c * 30.0f, 0));
        EXPECT_EQ(list[2 + c][3], P(c * 30.0f, 30));
    }
    for (const TmpPolygon<float> &poly : list)
        EXPECT_FALSE(poly.closed);

    Array<GStroke *> shapes;
    m->outlines(shapes, false);
    ASSERT_EQ(shapes.count, 5);
    EXPECT_EQ(shapes[0]->kind(), 9);
    shapes.deleteAll();

    // Round the grid from the top-left node and back to it: 7 + 4 + 7 + 4
    // points less the three joints, one cubic chain.
    TmpPolygon<float> border(false);
    border.append(P(99, 99));
    m->borderOutline(border, false);
    EXPECT_TRUE(border.closed);
    ASSERT_EQ(border.count, 19);
    EXPECT_EQ((border.count - 1) % 3, 0);
    EXPECT_EQ(border[0], P(0, 0));
    EXPECT_EQ(border[18], P(0, 0));
    EXPECT_EQ(border[6], P(60, 0));
    EXPECT_EQ(border[9], P(60, 30));
}

TEST(StrokeMesh, PatchesCompleteTheirInnerPoints)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 2, 1, 0, 0, 60, 30, true);
    // Bend one handle so that the completion is seen.
    m->handle(0, 0, UnitMesh::HandleRight)->setPosition(P(10, -6), false, false);
    int columns = 0, rows = 0;
    const P offset(100, 0);
    std::unique_ptr<MeshPatch[]> patches(m->patches(columns, rows, &offset));
    ASSERT_TRUE(patches);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 1);
    const P *p = patches[0].points;
    const P border[12][2] = {{p[0], P(100, 0)},  {p[1], P(110, -6)}, {p[2], P(120, 0)},  {p[3], P(130, 0)},
                             {p[4], P(100, 10)}, {p[8], P(100, 20)}, {p[12], P(100, 30)}, {p[13], P(110, 30)},
                             {p[14], P(120, 30)}, {p[15], P(130, 30)}, {p[7], P(130, 10)}, {p[11], P(130, 20)}};
    for (const auto &b : border)
        EXPECT_EQ(b[0], b[1]);
    // (1, 1) = (1, 0) + (0, 1) - (0, 0) and likewise at each corner.
    EXPECT_EQ(p[5], P(110, 4));
    EXPECT_EQ(p[6], P(120, 10));
    EXPECT_EQ(p[9], P(110, 20));
    EXPECT_EQ(p[10], P(120, 20));
    EXPECT_EQ(patches[1].points[0], P(130, 0));
    EXPECT_EQ(patches[1].points[15], P(160, 30));

    // A missing handle inside the grid: no patches rather than a crash.
    m->setPoint(m->nodeSlot(1, 1) + UnitMesh::HandleUp, nullptr, false);
    EXPECT_EQ(m->patches(columns, rows, nullptr), nullptr);
}

TEST(StrokeMesh, GridOrderTurnsAQuarter)
{
    const int columns = 2, rows = 1;
    Array<int32_t> a, b;
    UnitMesh::gridOrder(columns, rows, false, a, b, true);
    // Every node and each handle pointing into the grid: 6 nodes, 14 handles.
    ASSERT_EQ(a.count, 20);
    for (int i = 0; i < a.count; ++i)
        EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[1], 4 + UnitMesh::HandleDown);
    EXPECT_EQ(a[2], 4 + UnitMesh::HandleRight);
    Array<int32_t> nodesOnly, same;
    UnitMesh::gridOrder(columns, rows, false, nodesOnly, same, false);
    ASSERT_EQ(nodesOnly.count, 6);
    EXPECT_EQ(nodesOnly[5], 4 + 5 * 5);

    Array<int32_t> ta, tb;
    UnitMesh::gridOrder(columns, rows, true, ta, tb, true);
    ASSERT_EQ(ta.count, tb.count);
    EXPECT_EQ(ta[0], a[0]);
    // Up, right, down, left of the first grid go to right, down, left, up.
    const int turnedHandle[5] = {0, UnitMesh::HandleRight, UnitMesh::HandleDown, UnitMesh::HandleLeft,
                                 UnitMesh::HandleUp};
    for (int k = 0; k < ta.count; ++k) {
        const int s = ta[k] - 4, node = s / 5, h = s % 5;
        const int i = node / (columns + 1), j = node % (columns + 1);
        // Node (i, j) goes to (j, rows - i) of a grid of rows + 1 columns.
        const int turnedNode = 4 + 5 * (j * (rows + 1) + (rows - i));
        EXPECT_EQ(tb[k], turnedNode + turnedHandle[h]) << k;
    }
}

TEST(StrokeMesh, FitStraightLaysTheFrameOutAroundTheAnchor)
{
    struct Case {
        const char *name;
        int quarterTurns;
        P anchor;
        P wantTopLeft;
        float wantWidth, wantHeight;
    };
    const Case cases[] = {
        {"centred", 0, P(0.5f, 0.5f), P(70, 85), 60, 30},
        {"turned a quarter", 1, P(0.5f, 0.5f), P(85, 70), 30, 60},
        {"on the top-left", 0, P(0, 0), P(100, 100), 60, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        // An empty frame: every point on one place.
        UnitMesh *m = regularMesh(doc, 3, 2, 100, 100, 0, 0, true);
        m->setAttr(sizedText(doc, 60, 30), 0);
        m->setFlag(1);
        m->quarterTurns = static_cast<uint8_t>(c.quarterTurns);
        m->anchorX = c.anchor.x;
        m->anchorY = c.anchor.y;
        std::unique_ptr<Undo> undo(m->fit(true, false, false, 0, 0));
        ASSERT_TRUE(undo);
        const P tl = c.wantTopLeft;
        const float w = c.wantWidth, h = c.wantHeight;
        EXPECT_EQ(corner(m, 0), tl);
        EXPECT_EQ(corner(m, 1), P(tl.x + w, tl.y));
        EXPECT_EQ(corner(m, 2), P(tl.x + w, tl.y + h));
        EXPECT_EQ(corner(m, 3), P(tl.x, tl.y + h));
        // A regular grid with handles at a third of each cell.
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 3; ++j) {
                const P n(tl.x + j * w / 3, tl.y + i * h / 2);
                expectNear(m->node(i, j)->position, n);
                if (j < 3)
                    expectNear(m->handle(i, j, UnitMesh::HandleRight)->position, P(n.x + w / 9, n.y));
                if (i > 0)
                    expectNear(m->handle(i, j, UnitMesh::HandleUp)->position, P(n.x, n.y - h / 6));
            }
        // The record puts every point back.
        undo->Do();
        for (int i = 0; i < m->pointCount(); ++i) {
            if (const Pt *p = m->point(i)) {
                EXPECT_EQ(p->position, P(100, 100)) << i;
            }
        }
    }
}

TEST(StrokeMesh, FitStraightKeepsATurnedFramesDirections)
{
    Basis doc;
    const float a = 30 * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    const P o(50, 50), u(cs, sn), v(-sn, cs);
    auto frame = [&](float x, float y) { return P(o.x + u.x * x + v.x * y, o.y + u.y * x + v.y * y); };
    UnitMesh *m = new UnitMesh(1, 1, &doc);
    const P old[4] = {frame(0, 0), frame(40, 0), frame(40, 20), frame(0, 20)};
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, newPoint(doc, old[i]), false);
    // Nodes on the corners and a handle inside the frame.
    for (int i = 0; i < 4; ++i)
        m->setPoint(4 + 5 * i, newPoint(doc, old[i == 2 ? 3 : i == 3 ? 2 : i]), false);
    m->setPoint(4 + UnitMesh::HandleRight, newPoint(doc, frame(10, 5)), false);
    // And one outside, which stays.
    m->setPoint(4 + UnitMesh::HandleDown, newPoint(doc, frame(-30, 5)), false);
    doc.link(m);
    m->setAttr(sizedText(doc, 60, 30), 0);
    m->setFlag(1);
    m->anchorX = 0.25f;
    m->anchorY = 0.5f;
    P anchorBefore;
    ASSERT_TRUE(m->referencePoint(anchorBefore, false, false, 0, 0));
    expectNear(anchorBefore, frame(10, 10));
    EXPECT_EQ(m->fit(false, false, false, 0, 0), nullptr);

    P anchorAfter;
    ASSERT_TRUE(m->referencePoint(anchorAfter, false, false, 0, 0));
    expectNear(anchorAfter, anchorBefore);
    expectNear(corner(m, 0), frame(-5, -5));
    expectNear(corner(m, 1), frame(55, -5));
    expectNear(corner(m, 2), frame(55, 25));
    expectNear(corner(m, 3), frame(-5, 25));
    expectNear(m->node(0, 1)->position, frame(55, -5));
    // The handle keeps its place in the frame: a quarter across, a sixth down.
    expectNear(m->handle(0, 0, UnitMesh::HandleRight)->position, frame(10, 2.5f));
    expectNear(m->handle(0, 0, UnitMesh::HandleDown)->position, frame(-30, 5));
}

TEST(StrokeMesh, FitChangesNothingWithoutItsConditions)
{
    struct Case {
        const char *name;
        bool flag, content, allCorners, arc, centre, fixed;
    };
    const Case cases[] = {
        {"no correction flag", false, true, true, false, false, false},
        {"no content size", true, false, true, false, false, false},
        {"a corner missing", true, true, false, false, false, false},
        {"arc without a centre", true, true, true, true, false, false},
        {"fixed-size text", true, true, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        UnitMesh *m = regularMesh(doc, 1, 1, 10, 10, 20, 20, true);
        Attr *content = c.content ? sizedText(doc, 60, 30, 0, c.fixed ? 1 : 0) : nullptr;
        if (!content) {
            content = new StrokeTest::TestAttr;
            content->sizeDirty = 0;
            content->sizeValid = 0;
            doc.link(content);
        }
        m->setAttr(content, 0);
        m->setFlag(c.flag ? 1 : 0);
        m->textMode = c.arc ? 1 : 0;
        doc.centreValid = c.centre;
        if (!c.allCorners)
            m->setPoint(2, nullptr, false);
        EXPECT_EQ(m->fit(true, false, false, 0.5f, 0.5f), nullptr);
        EXPECT_EQ(corner(m, 0), P(10, 10));
        EXPECT_EQ(m->node(1, 1)->position, P(30, 30));
    }
}

TEST(StrokeMesh, FitOnAnArcFollowsTheTextLength)
{
    // A 4 x 1 mesh above the centre: its bottom row 100 from it.
    struct Case {
        float length;
        float wantAngle;
    };
    const float twoPi = 6.2831855f;
    const Case cases[] = {{75, 0.5f}, {150, 1.0f}, {600, 4.0f}, {1200, twoPi}, {5000, twoPi}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        Basis doc;
        doc.centreValid = 1;
        doc.centre = P(0, 0);
        UnitMesh *m = regularMesh(doc, 4, 1, -50, -150, 100, 50, true);
        m->setAttr(sizedText(doc, c.length, 50), 0);
        m->setFlag(1);
        m->textMode = 1;
        m->anchorX = 0.5f;
        m->anchorY = 1;
        std::unique_ptr<Undo> undo(m->fit(true, false, false, 0, 0));
        ASSERT_TRUE(undo);
        // The bottom row keeps its distance, the top row is 50 further out.
        for (int j = 0; j <= 4; ++j) {
            EXPECT_NEAR(m->node(0, j)->position.length(), 150, 1e-2);
            EXPECT_NEAR(m->node(1, j)->position.length(), 100, 1e-2);
        }
        // The arc spreads evenly about straight up.
        const double a0 = std::atan2(m->node(0, 0)->position.y, m->node(0, 0)->position.x);
        const double mid = std::atan2(m->node(0, 2)->position.y, m->node(0, 2)->position.x);
        EXPECT_NEAR(mid, -3.14159265 / 2, 1e-4);
        double span = mid - a0;
        if (span < 0)
            span += 2 * 3.14159265;
        EXPECT_NEAR(span * 2, c.wantAngle, 1e-3);
        // Upper handles point outwards by a third of a row.
        const P n = m->node(1, 1)->position, up = m->handle(1, 1, UnitMesh::HandleUp)->position;
        EXPECT_NEAR((up - n).length(), 50.0f / 3, 1e-3);
        EXPECT_NEAR(up.length(), 100 + 50.0f / 3, 1e-2);

        // The frame: its top edge touches the outer arc at its middle.
        expectNear(P(0, corner(m, 0).y), P(0, -150), 1e-2f);
        expectNear(P(0, corner(m, 1).y), P(0, -150), 1e-2f);
        const float width = (corner(m, 1) - corner(m, 0)).length();
        if (c.wantAngle >= 3.14159265f) {
            // As wide as the outer circle, down to the first node.
            EXPECT_NEAR(width, 300, 1e-2);
            EXPECT_NEAR(corner(m, 3).y, m->node(0, 0)->position.y, 1e-2);
        } else {
            EXPECT_NEAR(width, 2 * 150 * std::sin(c.wantAngle / 2), 1e-2);
            EXPECT_NEAR(corner(m, 3).y, m->node(1, 0)->position.y, 1e-2);
        }
        undo->Do();
        EXPECT_EQ(m->node(0, 0)->position, P(-50, -150));
    }
}

TEST(StrokeMesh, SetGridBuildsAbsoluteAndRelativeGrids)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 100, 50, true);
    Pt *oldNode = m->node(0, 0);

    // Absolute: a 2 x 1 grid with its corners, given by slot.
    const int slots = UnitMesh::slotCount(2, 1);
    std::vector<P> abs(static_cast<size_t>(slots));
    for (int s = 0; s < slots; ++s)
        abs[static_cast<size_t>(s)] = P(static_cast<float>(s), static_cast<float>(2 * s));
    const int before = doc.objectCount();
    std::unique_ptr<UndoAry> step(m->setGrid(2, 1, abs.data(), false, true, true, true, true));
    ASSERT_TRUE(step);
    EXPECT_EQ(m->columns, 2);
    EXPECT_EQ(m->rows, 1);
    EXPECT_EQ(m->point(0)->position, P(0, 0));
    EXPECT_EQ(m->point(3)->position, P(3, 6));
    EXPECT_EQ(m->node(1, 2)->position, P(29, 58));
    EXPECT_EQ(m->handle(0, 1, UnitMesh::HandleLeft)->position, P(13, 26));
    EXPECT_EQ(m->handle(0, 0, UnitMesh::HandleUp), nullptr);
    // The old points left the document; 4 corners, 6 nodes, 14 handles came.
    EXPECT_FALSE(oldNode->inRing());
    EXPECT_EQ(doc.objectCount(), before - 4 - 4 - 8 + 24);

    // Undo and redo both leave the mesh marked changed.
    for (int k = 0; k < 2; ++k) {
        FloatRect b;
        m->bounds(b);
        ASSERT_FALSE(m->isBoundsDirty());
        step->Do();
        EXPECT_TRUE(m->isBoundsDirty());
    }
    step->Do();
    EXPECT_EQ(m->columns, 1);
    EXPECT_EQ(m->node(0, 0), oldNode);
    EXPECT_TRUE(oldNode->inRing());
    EXPECT_EQ(oldNode->referrerCount(), 1);
    EXPECT_EQ(doc.objectCount(), before);

    // Relative: nodes at fractions of the frame, handles left out.
    std::vector<P> rel(static_cast<size_t>(slots));
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 2; ++j)
            rel[static_cast<size_t>(5 * (i * 3 + j))] = P(j * 0.5f, i * 1.0f);
    EXPECT_EQ(m->setGrid(2, 1, rel.data(), false, false, false, false, false), nullptr);
    EXPECT_EQ(m->columns, 2);
    EXPECT_EQ(m->point(2)->position, P(100, 50));
    EXPECT_EQ(m->node(0, 1)->position, P(50, 0));
    EXPECT_EQ(m->node(1, 2)->position, P(100, 50));
    EXPECT_EQ(m->handle(0, 0, UnitMesh::HandleRight), nullptr);

    // A missing corner: nothing happens.
    m->setPoint(1, nullptr, false);
    EXPECT_EQ(m->setGrid(3, 3, rel.data(), false, false, false, false, true), nullptr);
    EXPECT_EQ(m->columns, 2);
}

TEST(StrokeMesh, RelativePositionsRebuildTheGrid)
{
    struct Case {
        const char *name;
        int32_t direction;
    };
    const Case cases[] = {{"horizontal", 0}, {"vertical", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        UnitMesh *m = regularMesh(doc, 2, 1, 10, 20, 80, 40, true);
        m->setAttr(sizedText(doc, 10, 10, c.direction), 0);
        // Bend the grid so that the positions are not regular.
        m->node(0, 1)->setPosition(P(55, 25), false, false);
        m->handle(1, 0, UnitMesh::HandleRight)->setPosition(P(30, 56), false, false);
        Array<P> wantPositions(0, 64);
        for (int s = 4; s < m->pointCount(); ++s)
            wantPositions.append(m->point(s) ? m->point(s)->position : P(-1, -1));

        Array<P> rel;
        EXPECT_EQ(m->relativeNodePositions(rel, true, false), 20);
        if (c.direction == 0) {
            expectNear(rel[m->nodeSlot(0, 1) - 4], P(45.0f / 80, 5.0f / 40));
            expectNear(rel[m->nodeSlot(1, 2) - 4], P(1, 1));
        } else {
            // Upright layout of 1 x 2 cells, each position turned to
            // (y, 1 - x): its first node is the mesh's top-right one, its
            // last the bottom-left one.
            expectNear(rel[0], P(0, 0));
            expectNear(rel[5 * 5], P(1, 1));
        }
        std::unique_ptr<UndoAry> step(
            m->setGrid(c.direction ? 1 : 2, c.direction ? 2 : 1, rel.items, true, false, false, true, true));
        ASSERT_TRUE(step);
        EXPECT_EQ(m->columns, 2);
        EXPECT_EQ(m->rows, 1);
        for (int s = 4; s < m->pointCount(); ++s) {
            const P want = wantPositions[s - 4];
            if (want == P(-1, -1)) {
                EXPECT_EQ(m->point(s), nullptr) << s;
                continue;
            }
            ASSERT_TRUE(m->point(s)) << s;
            expectNear(m->point(s)->position, want, 1e-3f);
        }
    }
    Basis doc;
    UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 10, 10, false);
    m->setPoint(3, nullptr, false);
    Array<P> rel;
    EXPECT_EQ(m->relativeNodePositions(rel, false, false), 0);
}

TEST(StrokeMesh, HitTests)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 2, 2, 0, 0, 40, 40, true);
    // Empty: near a vertex of the flattened grid lines only.
    EXPECT_TRUE(m->hitPoint(P(21, 1), 2));
    EXPECT_FALSE(m->hitPoint(P(10, 10), 2));
    EXPECT_FALSE(m->hitFill(P(10, 10)));
    // Bend the top row up: the flattened curve is followed.
    m->handle(0, 0, UnitMesh::HandleRight)->setPosition(P(7, -30), false, false);
    m->handle(0, 1, UnitMesh::HandleLeft)->setPosition(P(13, -30), false, false);
    TmpPolygon<float> row(false), flat(false);
    m->gridLine(row, 0, false, false, false);
    row.flattenBeziers(flat, 1.0f, 16, true);
    const P onCurve = flat[flat.count / 4];
    EXPECT_TRUE(m->hitPoint(onCurve, 0.5f));
    EXPECT_TRUE(m->quickHit(FloatRect(45, 45, 40, 40)));
    EXPECT_FALSE(m->quickHit(FloatRect(41, 0, 50, 10)));
    EXPECT_FALSE(m->quickHit(FloatRect()));

    // With content: inside the border only, and no point hits.
    m->setAttr(sizedText(doc, 10, 10), 0);
    EXPECT_FALSE(m->hitPoint(P(21, 1), 2));
    EXPECT_TRUE(m->hitFill(P(30, 30)));
    EXPECT_TRUE(m->hitFill(P(10, -10)));
    EXPECT_FALSE(m->hitFill(P(30, -10)));
    EXPECT_FALSE(m->hitFill(P(50, 30)));

}

TEST(StrokeMesh, SlotsCloneAndProperties)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 10, 10, false);
    Pt *old = m->point(9), *fresh = newPoint(doc, P(5, 5));
    std::unique_ptr<Undo> undo(m->setPoint(9, fresh, true));
    ASSERT_TRUE(undo);
    EXPECT_EQ(old->referrerCount(), 0);
    EXPECT_TRUE(fresh->isHandle() == false);
    undo->Do();
    EXPECT_EQ(m->point(9), old);
    EXPECT_EQ(m->setPoint(24, fresh, true), nullptr);
    // A point in a handle slot is a handle.
    m->setPoint(10, fresh, false);
    EXPECT_TRUE(fresh->isHandle());

    ObjectList pts;
    m->collectPoints(pts);
    EXPECT_EQ(pts.count, 9);

    // Node flags as a file left them: the undo of a new dimension gives
    // them back, and its redo the new ones.
    for (int i = 0; i < m->nodeFlags.count; ++i)
        m->nodeFlags[i] = static_cast<uint8_t>(i % 3);
    const std::vector<uint8_t> stored(m->nodeFlags.begin(), m->nodeFlags.end());
    std::unique_ptr<Undo> dim(m->changeDimension(2, 3, true));
    EXPECT_EQ(m->pointCount(), 3 * 4 * 5 + 4);
    EXPECT_EQ(m->nodeFlags.count, 24);
    m->nodeFlags[5] = 7;
    const std::vector<uint8_t> grown(m->nodeFlags.begin(), m->nodeFlags.end());
    EXPECT_EQ(m->point(0)->position, P(0, 0));
    EXPECT_EQ(m->point(4), nullptr);
    dim->Do();
    EXPECT_EQ(m->columns, 1);
    EXPECT_EQ(m->rows, 1);
    EXPECT_EQ(std::vector<uint8_t>(m->nodeFlags.begin(), m->nodeFlags.end()), stored);
    EXPECT_EQ(m->point(2)->position, P(10, 10));
    dim->Do();
    EXPECT_EQ(m->columns, 2);
    EXPECT_EQ(std::vector<uint8_t>(m->nodeFlags.begin(), m->nodeFlags.end()), grown);

    m->setFlag(1);
    m->setFlag2(0);
    m->textMode = 1;
    m->sizeX = 2;
    m->arcAngle = 45;
    m->anchorY = 0.75f;
    m->quarterTurns = 3;
    m->extraFlag2 = 1;
    m->flags = 5;
    std::unique_ptr<UnitMesh> c(static_cast<UnitMesh *>(m->clone()));
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->columns, 2);
    EXPECT_EQ(c->rows, 3);
    for (int i = 0; i < c->pointCount(); ++i)
        EXPECT_EQ(c->point(i), nullptr);
    EXPECT_EQ(c->getFlag(), 1);
    EXPECT_EQ(c->getFlag2(), 0);
    EXPECT_EQ(c->flags, 5);
    EXPECT_EQ(c->arcAngle, 45);
    EXPECT_EQ(c->quarterTurns, 3);

    UnitMesh other(1, 1);
    m->swapProps(&other);
    EXPECT_EQ(other.arcAngle, 45);
    EXPECT_EQ(other.getFlag2(), 0);
    EXPECT_EQ(m->getFlag2(), 1);
    EXPECT_EQ(m->quarterTurns, 0);
    EXPECT_EQ(m->columns, 2);
}

TEST(StrokeMesh, BoundsMakeRoomForTheSourceText)
{
    Basis doc;
    UnitMesh *m = regularMesh(doc, 1, 1, 100, 100, 40, 20, false);
    AttrString *t = sizedText(doc, 40, 20);
    m->setAttr(t, 0);
    FloatRect b;
    m->bounds(b);
    ASSERT_TRUE(b.isValid());

    // Without decorations the box grows by 1.
    EXPECT_EQ(b.left, 99);
    EXPECT_EQ(b.right, 141);

    // The source text measures 80 x 20 through the layout: a clone fitted
    // around the frame's centre makes room for it, and the mesh itself
    // stays as it is.
    StrokeTest::FakeLayout::lines = {{80, 20, 5, 16, 4}};
    t->sourceText.set("longer");
    m->setFlag(1);
    m->anchorX = m->anchorY = 0.5f;
    m->markChanged();
    m->bounds(b);
    StrokeTest::FakeLayout::lines.clear();
    EXPECT_EQ(doc.notifyViews, 1);
    ASSERT_TRUE(b.isValid());
    EXPECT_LE(b.left, 79);
    EXPECT_GE(b.right, 161);
    EXPECT_EQ(corner(m, 0), P(100, 100));
    EXPECT_EQ(m->pointCount(), 24);
}

// ---- records -------------------------------------------------------------

namespace {

// The object record of a mesh with no points: common part, unit part and
// the mesh's fields, with the given counts and packed flags.
std::string meshRecord(int32_t columns, int32_t rows, int slots, int flagBytes, uint8_t packed, int32_t trailer)
{
    Bytes b;
    b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0);
    b.i32(-1).i32(-1).i32(16).i32(3).i32(-1).i32(-1).i32(8).i32(0).i32(0);
    b.i32(columns).i32(rows).u8(packed).u8(3);
    b.f32(1).f32(2).f32(3).f32(0.25f).f32(0.75f).i32(7);
    for (int i = 0; i < slots; ++i)
        b.i32(-1);
    for (int i = 0; i < flagBytes; ++i)
        b.u8(static_cast<uint8_t>(i));
    b.i32(trailer);
    for (int i = 0; i < trailer; ++i)
        b.u8(0xEE);
    return b.s;
}

// The record with its last word, the trailer length, replaced.
std::string withTrailerLength(std::string record, int32_t n)
{
    record.replace(record.size() - 4, 4, Bytes().i32(n).s);
    return record;
}

} // namespace

TEST(StrokeMesh, RecordFields)
{
    // 0x1002 columns keep their low 12 bits: 2 x 1 cells, 34 slots.
    BuffArc a;
    StrokeTest::load(a, meshRecord(0x1002, 0x7001, 34, 12, 0x01 | 0x04 | 2 << 3 | 0x20, 3));
    UnitMesh m(a, nullptr);
    EXPECT_EQ(m.columns, 2);
    EXPECT_EQ(m.rows, 1);
    EXPECT_EQ(m.pointCount(), 34);
    EXPECT_EQ(m.storedPointCount(), 34);
    EXPECT_EQ(m.getFlag(), 1);
    EXPECT_EQ(m.extraFlag1, 0);
    EXPECT_EQ(m.extraFlag2, 1);
    EXPECT_EQ(m.quarterTurns, 2);
    EXPECT_EQ(m.getFlag2(), 0);
    EXPECT_EQ(m.textMode, 1);
    EXPECT_EQ(m.anchorY, 0.75f);
    EXPECT_EQ(m.nodeFlags[11], 11);
    EXPECT_EQ(a.tell(), a.size());

    // Written back with the counts as they are, patternable 0 as bit 5 and
    // the trailer empty.
    BuffArc out;
    m.saveData(out);
    const std::string want = meshRecord(2, 1, 34, 12, 0x01 | 0x04 | 2 << 3 | 0x20, 0).substr(32);
    std::string got = StrokeTest::bytesOf(out);
    // The reserved word is written 0.
    std::string wantZero = want;
    wantZero.replace(36 + 10 + 20, 4, std::string(4, '\0'));
    // The text mode keeps its lowest bit.
    wantZero[36 + 9] = 1;
    EXPECT_EQ(got, wantZero);
    m.setFlag2(1);
    BuffArc again;
    m.saveData(again);
    EXPECT_EQ(static_cast<uint8_t>(StrokeTest::bytesOf(again)[36 + 8]), 0x01 | 0x04 | 2 << 3);
}

TEST(StrokeMesh, DamagedRecordsAreRefused)
{
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"no columns", meshRecord(0x1000, 1, 0, 0, 0, 0)},
        {"no rows", meshRecord(1, 0, 0, 0, 0, 0)},
        // 4095 x 4095 cells in a record of a few bytes.
        {"slot table past the record", meshRecord(0xFFF, 0xFFF, 4, 0, 0, 0)},
        {"short node flags", meshRecord(1, 1, 24, 3, 0, 0)},
        {"short trailer", withTrailerLength(meshRecord(1, 1, 24, 8, 0, 0), 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuffArc a;
        StrokeTest::load(a, c.bytes);
        try {
            UnitMesh m(a, nullptr);
            ADD_FAILURE() << "read";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
    }
}

TEST(StrokeMesh, IndependentWriterMeshesSaveBack)
{
    struct Case {
        const char *file;
        const char *resaved;
        int32_t attrKind;
        int columns, rows;
    };
    const Case cases[] = {
        {"stroke/text_mesh.fstroke", "stroke/text_mesh_resaved.fstroke", KindAttrString, 1, 1},
        {"stroke/picture_mesh.fstroke", "stroke/picture_mesh.fstroke", KindAttrBitmap, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = QZTest::readFileBytes(QZTest::fixturePath(c.file));
        const std::string want = QZTest::readFileBytes(QZTest::fixturePath(c.resaved));
        ASSERT_FALSE(file.empty());
        for (const std::string *bytes : {&file, &want}) {
            BuffArc a;
            StrokeTest::load(a, *bytes);
            Basis doc(a, nullptr);
            ObjectList units;
            doc.getUnits(units);
            ASSERT_EQ(units.count, 1);
            ASSERT_EQ(units[0]->kind(), KindUnitMesh);
            UnitMesh *m = static_cast<UnitMesh *>(units[0]);
            EXPECT_EQ(m->columns, c.columns);
            EXPECT_EQ(m->rows, c.rows);
            ASSERT_TRUE(m->attr(0));
            EXPECT_EQ(m->attr(0)->kind(), c.attrKind);
            ASSERT_TRUE(m->point(0) && m->node(c.rows, c.columns));
            EXPECT_EQ(m->node(c.rows, c.columns)->position, P(10 + 40.0f * c.columns, 10 + 20.0f * c.rows));
            EXPECT_EQ(m->node(0, 0)->referrerCount(), 1);
            EXPECT_EQ(saved(doc), want);
            if (c.attrKind == KindAttrString) {
                // Vertical text aligned on its end, no turn: anchorY 1.
                EXPECT_EQ(m->anchorX, 0.125f);
                EXPECT_EQ(m->anchorY, 1.0f);
                EXPECT_EQ(m->sizeX, 1.5f);
                EXPECT_EQ(m->extraFlag1, 1);
                EXPECT_EQ(m->nodeFlags[4], 2);
            } else {
                EXPECT_EQ(m->textMode, 1);
                EXPECT_EQ(m->quarterTurns, 3);
                EXPECT_EQ(m->getFlag2(), 0);
                // The writer left one handle out: the layout has a gap.
                EXPECT_EQ(m->handle(1, 1, UnitMesh::HandleUp), nullptr);
                int columns = 0, rows = 0;
                EXPECT_EQ(m->patches(columns, rows, nullptr), nullptr);
                EXPECT_TRUE(m->handle(0, 0, UnitMesh::HandleRight)->isHandle());
            }
        }
    }
}

TEST(StrokeMesh, ReaderAnchorsTextMeshesOnTheirAlignment)
{
    struct Case {
        int32_t alignment, direction;
        int turns;
        float wantX, wantY;
    };
    // Stored anchor (0.3, 0.7); the other coordinate keeps its value.
    const Case cases[] = {
        {1, 4, 1, 0.5f, 0.7f},  {2, 0, 0, 1.0f, 0.7f}, {2, 0, 1, 0.3f, 1.0f}, {2, 0, 2, 0.0f, 0.7f},
        {2, 0, 3, 0.3f, 0.0f},  {2, 3, 0, 0.3f, 1.0f}, {2, 5, 1, 0.0f, 0.7f}, {2, 4, 2, 0.3f, 0.0f},
        {2, 4, 3, 1.0f, 0.7f},  {7, 0, 0, 0.0f, 0.7f}, {0, 4, 0, 0.3f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment << " " << c.direction << " " << c.turns);
        Basis doc;
        UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 10, 10, false);
        AttrString *t = sizedText(doc, 1, 1, c.direction);
        t->alignment = c.alignment;
        m->setAttr(t, 0);
        m->quarterTurns = static_cast<uint8_t>(c.turns);
        m->anchorX = 0.3f;
        m->anchorY = 0.7f;
        BuffArc a;
        doc.save(a);
        a.seek(0);
        Basis back(a, nullptr);
        ObjectList units;
        back.getUnits(units);
        ASSERT_EQ(units.count, 1);
        const UnitMesh *b = static_cast<UnitMesh *>(units[0]);
        EXPECT_FLOAT_EQ(b->anchorX, c.wantX);
        EXPECT_FLOAT_EQ(b->anchorY, c.wantY);
    }
}

TEST(StrokeMesh, SetGridTakesASharedPointOutOnce)
{
    // A record may name one point in two slots: it leaves the document once,
    // after both slots are empty.
    for (const bool wantUndo : {false, true}) {
        SCOPED_TRACE(wantUndo);
        Basis doc;
        UnitMesh *m = regularMesh(doc, 1, 1, 0, 0, 10, 10, false);
        Pt *shared = m->node(0, 0);
        m->setPoint(m->nodeSlot(1, 1), shared, false);
        doc.select(shared, false, false);
        const int before = doc.objectCount();
        std::unique_ptr<UndoAry> step(m->setGrid(1, 1, nullptr, false, false, false, false, wantUndo));
        EXPECT_EQ(step != nullptr, wantUndo);
        // Three nodes left, one of them the shared point.
        EXPECT_EQ(doc.objectCount(), before - 3);
        EXPECT_EQ(doc.selection.count, 0);
        for (int s = 4; s < m->pointCount(); ++s)
            EXPECT_EQ(m->point(s), nullptr);
        if (step) {
            step->Do();
            EXPECT_EQ(doc.objectCount(), before);
            EXPECT_EQ(m->node(0, 0), shared);
            EXPECT_EQ(m->node(1, 1), shared);
            EXPECT_EQ(doc.selection.count, 1);
        }
    }
}
