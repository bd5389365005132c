// Text attribute sets applied to units: fitting, text modes, direction
// changes and their undo.
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/stroke/FakeLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

Pt *point(Basis &doc, float x, float y)
{
    // Linking sets the point's owner to the document, which the text mode test later checks for
    // each point of the mesh.
    Pt *p = new Pt(x, y);
    doc.link(p);
    return p;
}

// A plain text mesh over (x, y, w, h) without handles, correction flag set.
UnitMesh *textMesh(Basis &doc, int columns, int rows, float w, float h, int32_t direction)
{
    auto *m = new UnitMesh(columns, rows, &doc);
    const P c[4] = {P(0, 0), P(w, 0), P(w, h), P(0, h)};
    // The corners run (0, 0), (w, 0), (w, h), (0, h), so slot 2 is the corner opposite the origin.
    // The tests read that slot to see the mesh's size.
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, point(doc, c[i].x, c[i].y), false);
    // There is one more node than cells each way: 2 x 1 cells over 60 x 20 give x = 0, 30, 60 and
    // y = 0, 20. Nodes at the corners are points of their own, separate from slots 0 to 3.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j)
            m->setPoint(m->nodeSlot(i, j), point(doc, j * w / columns, i * h / rows), false);
    auto *t = new AttrString;
    t->direction = direction;
    doc.link(t);
    m->setAttr(t, 0);
    m->setFlag(1);
    m->textMode = 0;
    doc.link(m);
    return m;
}

// A set that gives only the listed mask bits.
TextAttrSet only(int32_t mask)
{
    // The other fields keep their defaults, and with their bits clear they must not reach the
    // unit.
    TextAttrSet s;
    s.chip.mask = mask;
    return s;
}

// The fake layout's lines are static and outlive a test. Clearing them in the destructor also
// covers a test that a failed ASSERT leaves early.
struct Layout {
    Layout() { StrokeTest::FakeLayout::lines = {{60, 20, 0, 16, 4}}; }
    ~Layout() { StrokeTest::FakeLayout::lines.clear(); }
};

} // namespace

TEST(StrokeTextAttr, UnitWithoutTextGivesNone)
{
    Basis doc;
    auto *u = new UnitBez(point(doc, 0, 0), point(doc, 1, 0), point(doc, 2, 0), point(doc, 3, 0));
    doc.link(u);
    auto *c = new AttrColor(nullptr, nullptr, 1);
    doc.link(c);
    u->setAttr(c, 0);
    // The value 7 shows that the flag is written even when nothing is replaced and no undo record
    // is returned.
    uint8_t replaced = 7;
    EXPECT_EQ(Unit::applyTextAttr(u, TextAttrSet(), nullptr, false, &replaced, true), nullptr);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(u->attr(0), c);
}

TEST(StrokeTextAttr, ColourAloneDoesNotFitButSizeDoes)
{
    Layout layout;
    Basis doc;
    UnitMesh *m = textMesh(doc, 1, 1, 10, 10, 0);
    Attr *before = m->attr(0);
    // The caller owns the returned undo record. It keeps the old attribute alive, so that Do() can
    // link the same object back, as the pointer comparison below shows.
    std::unique_ptr<UndoAry> r(Unit::applyTextAttr(m, only(TextChip::GroupColour), nullptr, false, nullptr, true));
    ASSERT_TRUE(r);
    EXPECT_NE(m->attr(0), before);
    EXPECT_EQ(m->point(2)->position, P(10, 10));
    r->Do();
    EXPECT_EQ(m->attr(0), before);
    EXPECT_TRUE(before->inRing());

    // Size changes the measured text, so the 10 x 10 mesh is fitted to the fake layout's 60 x 20.
    std::unique_ptr<UndoAry> s(Unit::applyTextAttr(m, only(TextChip::GroupSize), nullptr, false, nullptr, true));
    ASSERT_TRUE(s);
    // Only the difference of the corners is compared, since fitting may also move the mesh.
    const P a = m->point(0)->position, b = m->point(2)->position;
    EXPECT_NEAR(b.x - a.x, 60, 1e-3);
    EXPECT_NEAR(b.y - a.y, 20, 1e-3);
    s->Do();
    EXPECT_EQ(m->point(2)->position, P(10, 10));
}

TEST(StrokeTextAttr, TextModesGiveTheirGridsAndUndo)
{
    Layout layout;
    Basis doc;
    // Four cells bend on an arc around the document's centre.
    doc.centreValid = 1;
    doc.centre = P(30, 300);
    UnitMesh *m = textMesh(doc, 1, 1, 60, 20, 0);
    // Starting from 0 lets the test see that applying the mode sets the flag to 1 and that undo
    // brings back 0.
    m->setFlag(0);
    TextAttrSet four = only(TextAttrSet::FieldTextMode);
    four.textMode = 1;
    std::unique_ptr<UndoAry> r(Unit::applyTextAttr(m, four, nullptr, false, nullptr, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(m->columns, 4);
    EXPECT_EQ(m->rows, 1);
    EXPECT_EQ(m->textMode, 1);
    EXPECT_EQ(m->getFlag(), 1);
    // Laid out again around the text, not left on one point.
    EXPECT_GT(std::fabs(m->node(0, 4)->position.x - m->node(0, 0)->position.x), 30);
    // Slots can be empty, so each is tested before its owner is read. Points made for the new grid
    // must belong to the document like the old ones.
    for (int i = 0; i < m->pointCount(); ++i) {
        if (Pt *p = m->point(i)) {
            EXPECT_EQ(p->owner, &doc);
        }
    }

    TextAttrSet plain = only(TextAttrSet::FieldTextMode);
    plain.textMode = 0;
    std::unique_ptr<UndoAry> back(Unit::applyTextAttr(m, plain, nullptr, false, nullptr, true));
    ASSERT_TRUE(back);
    EXPECT_EQ(m->columns, 1);
    EXPECT_EQ(m->rows, 1);
    EXPECT_EQ(m->textMode, 0);

    // Undo runs in reverse order: the change to the plain grid goes first, from 1 column back to
    // 4, and then the change to four cells, from 4 back to 1. Each record expects the state that
    // its own change left.
    back->Do();
    EXPECT_EQ(m->columns, 4);
    r->Do();
    EXPECT_EQ(m->columns, 1);
    EXPECT_EQ(m->textMode, 0);
    EXPECT_EQ(m->getFlag(), 0);
    EXPECT_EQ(m->point(2)->position, P(60, 20));
    EXPECT_TRUE(m->point(2)->inRing());
    // Do() swaps the stored state with the current one, so calling it again on the same record
    // redoes the change.
    r->Do();
    EXPECT_EQ(m->columns, 4);
    EXPECT_EQ(m->getFlag(), 1);
}

TEST(StrokeTextAttr, HorizontalToVerticalTurnsThePlainGrid)
{
    Layout layout;
    Basis doc;
    UnitMesh *m = textMesh(doc, 2, 1, 60, 20, 0);
    TextAttrSet v = only(TextAttrSet::FieldDirection);
    // Going from direction 0 to 3 swaps the cell counts, 2 x 1 to 1 x 2, so that the cells still
    // follow the text's run.
    v.direction = 3;
    std::unique_ptr<UndoAry> r(Unit::applyTextAttr(m, v, nullptr, false, nullptr, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(m->columns, 1);
    EXPECT_EQ(m->rows, 2);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->direction, 3);
    r->Do();
    EXPECT_EQ(m->columns, 2);
    EXPECT_EQ(m->rows, 1);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->direction, 0);
}

TEST(StrokeTextAttr, AlignmentMovesTheAnchorAlongTheText)
{
    Layout layout;
    Basis doc;
    UnitMesh *m = textMesh(doc, 1, 1, 60, 20, 0);
    m->anchorX = 0;
    m->anchorY = 0;
    TextAttrSet s = only(TextAttrSet::FieldAlignment | TextAttrSet::FieldCrossAlignment);
    s.alignment = 2;
    s.crossAlignment = 1;
    std::unique_ptr<UndoAry> r(Unit::applyTextAttr(m, s, nullptr, false, nullptr, true));
    ASSERT_TRUE(r);
    // Alignment 2 puts the anchor at the far end, 1.0, and cross alignment 1 in the middle, 0.5.
    // Undo must restore the anchor along with the attribute.
    EXPECT_FLOAT_EQ(m->anchorX, 1.0f);
    EXPECT_FLOAT_EQ(m->anchorY, 0.5f);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->alignment, 2);
    r->Do();
    EXPECT_FLOAT_EQ(m->anchorX, 0.0f);
    EXPECT_FLOAT_EQ(m->anchorY, 0.0f);
}
