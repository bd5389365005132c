// The group frame: its record (a document with a group of the independent
// writer tests/data/stroke/make_fixtures.py, extension blocks, nesting
// depth), hit tests on the corner outline, curves, outlines, bounds with
// the nested drawing, point slots and the clone.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitGroup.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

// Serialises the object into a fresh archive, so that two states can be compared as plain byte
// strings.
std::string saved(Base &o)
{
    BuffArc a;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

// A group in doc with the given corners (none for a missing one).
UnitGroup *group(Basis &doc, std::initializer_list<P> corners)
{
    UnitGroup *g = new UnitGroup(&doc);
    int i = 0;
    for (const P &c : corners) {
        // Each point is linked into the document before it goes into a slot. Slots fill from 0 in
        // list order, and the false asks for no undo step, so the result can be dropped.
        Pt *p = new Pt(c.x, c.y);
        doc.link(p);
        g->setPoint(i++, p, false);
    }
    doc.link(g);
    return g;
}

} // namespace

TEST(StrokeGroup, IndependentWriterGroupSavesBack)
{
    const std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/group_path.fstroke"));
    const std::string want = QZTest::readFileBytes(QZTest::fixturePath("stroke/group_path_resaved.fstroke"));
    ASSERT_FALSE(file.empty());
    // The first holds reserved words and a 5-byte first extension block,
    // which the reader skips.
    EXPECT_NE(file, want);
    // Both inputs pass the same checks and must save to the same bytes, which also shows that the
    // resaved form reads and writes back unchanged.
    for (const std::string *bytes : {&file, &want}) {
        BuffArc a;
        StrokeTest::load(a, *bytes);
        Basis doc(a, nullptr);
        ObjectList units;
        doc.getUnits(units);
        ASSERT_EQ(units.count, 1);
        // The kind is asserted before the cast below, which checks nothing itself.
        ASSERT_EQ(units[0]->kind(), KindUnitGroup);
        UnitGroup *g = static_cast<UnitGroup *>(units[0]);
        EXPECT_EQ(g->correctionFlag, 1);
        EXPECT_EQ(g->getFlag(), 1);
        EXPECT_TRUE(g->contentRect.isValid());
        EXPECT_EQ(g->contentRect.right, 50);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(g->point(i));
        EXPECT_EQ(g->point(2)->position, P(160, 160));
        ObjectList inner;
        g->content->getUnits(inner);
        ASSERT_EQ(inner.count, 1);
        EXPECT_EQ(inner[0]->owner, g->content);
        // The nested curve reaches beyond the frame.
        FloatRect b;
        g->bounds(b);
        EXPECT_EQ(b.left, 0);
        EXPECT_EQ(b.top, 0);
        EXPECT_EQ(b.right, 160);
        EXPECT_EQ(b.bottom, 160);
        EXPECT_EQ(saved(doc), want);
    }
}

TEST(StrokeGroup, NestingDeeperThanTheLimitIsRefused)
{
    struct Case {
        int depth;
        bool reads;
    };
    // The limit itself must still read and one level more must fail, which pins the exact
    // boundary.
    const Case cases[] = {{UnitGroup::kMaxReadDepth, true}, {UnitGroup::kMaxReadDepth + 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        Basis doc;
        Basis *inner = &doc;
        for (int i = 0; i < c.depth; ++i) {
            UnitGroup *g = new UnitGroup(inner);
            inner->link(g);
            // The next group goes into the content of this one, so the loop builds a chain of
            // c.depth nested groups.
            inner = g->content;
        }
        BuffArc a;
        // Saving stays outside the try block: even the chain that is too deep is written, and the
        // refusal has to come from reading.
        doc.save(a);
        // Writing leaves the position at the end, so the reader needs it back at the start.
        a.seek(0);
        if (c.reads) {
            Basis back(a, nullptr);
            EXPECT_EQ(saved(back), StrokeTest::bytesOf(a));
        } else {
            try {
                Basis back(a, nullptr);
                ADD_FAILURE() << "read";
            } catch (Err e) {
                EXPECT_EQ(e, ErrBadData);
            }
        }
    }
}

TEST(StrokeGroup, HitTestsUseTheCornerOutline)
{
    Basis doc;
    UnitGroup *g = group(doc, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    EXPECT_TRUE(g->hitPoint(P(5, 5), 0));
    // The tolerance is not used.
    EXPECT_FALSE(g->hitPoint(P(11, 5), 100));
    EXPECT_TRUE(g->hitFill(P(9, 9)));
    EXPECT_TRUE(g->quickHit(FloatRect(20, 20, 10, 10))); // normalised, touching
    // This one starts at x = 11, one unit right of the square's edge.
    EXPECT_FALSE(g->quickHit(FloatRect(11, 0, 20, 20)));
    EXPECT_FALSE(g->quickHit(FloatRect()));

    // Three corners still test their triangle.
    UnitGroup *t = group(doc, {P(0, 0), P(10, 0), P(10, 10)});
    // The diagonal from (0, 0) to (10, 10) is the third side: (8, 2) lies inside the triangle, (2,
    // 8) beyond it, although a full square would hold both.
    EXPECT_TRUE(t->hitPoint(P(8, 2), 0));
    EXPECT_FALSE(t->hitPoint(P(2, 8), 0));
}

TEST(StrokeGroup, CurvesAndOutlines)
{
    Basis doc;
    UnitGroup *g = group(doc, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    AttrColor *a = new AttrColor(nullptr, nullptr, 1);
    doc.link(a);
    g->setAttr(a, 0);
    TmpPolyPolygon<float> list;
    // Two polygons are there beforehand, so the group's curve must be appended as index 2 and not
    // replace them.
    list.addPolygon();
    list.addPolygon();
    EXPECT_EQ(g->curves(list, true, false, false), a);
    ASSERT_EQ(list.count, 3);
    const TmpPolygon<float> &c = list[2];
    // One start point and three for each of three edges: 1 + 3 * 3 = 10. Each edge is a straight
    // cubic whose control points sit on its ends. The edge from (0, 10) back to (0, 0) is not
    // drawn, in line with the open polygon.
    ASSERT_EQ(c.count, 10);
    EXPECT_FALSE(c.closed);
    const P want[10] = {P(0, 0), P(0, 0), P(10, 0), P(10, 0), P(10, 0), P(10, 10), P(10, 10), P(10, 10), P(0, 10), P(0, 10)};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c[i], want[i]) << i;

    Array<GStroke *> shapes;
    g->outlines(shapes, true);
    ASSERT_EQ(shapes.count, 1);
    EXPECT_EQ(shapes[0]->kind(), 6);
    EXPECT_EQ(static_cast<GStrokePolygon *>(shapes[0])->count, 4);
    EXPECT_TRUE(static_cast<GStrokePolygon *>(shapes[0])->closed);
    // The caller frees the shapes. The array is used again below, where a count of 0 counts only
    // if it starts empty.
    shapes.deleteAll();
    UnitGroup *one = group(doc, {P(1, 1)});
    one->outlines(shapes, false);
    EXPECT_EQ(shapes.count, 0);
    TmpPolyPolygon<float> single;
    one->curves(single, false, true, true);
    // With a single corner a polygon is still added, but it holds no points.
    EXPECT_EQ(single[0].count, 0);
}

TEST(StrokeGroup, PointSlotsAndClone)
{
    Basis doc;
    UnitGroup *g = group(doc, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    Pt *old = g->point(1), *fresh = new Pt(20, 0);
    doc.link(fresh);
    // With true the call returns an undo step that the caller owns. The slot's reference moves
    // from the old point to the new one, as the counts show.
    std::unique_ptr<Undo> undo(g->setPoint(1, fresh, true));
    ASSERT_TRUE(undo);
    EXPECT_EQ(fresh->referrerCount(), 1);
    EXPECT_EQ(old->referrerCount(), 0);
    undo->Do();
    EXPECT_EQ(g->point(1), old);
    // Valid slots are 0 to 3. Outside them no undo step comes back, even though one is asked for.
    EXPECT_EQ(g->setPoint(4, fresh, true), nullptr);
    EXPECT_EQ(g->setPoint(-1, fresh, true), nullptr);
    EXPECT_EQ(g->fit(true, false, false, 0.5f, 0.5f), nullptr);

    ObjectList pts;
    g->collectPoints(pts);
    EXPECT_EQ(pts.count, 4);

    // The two values are set apart to tell them apart in the clone: flags falls back to 0, while
    // the value behind getFlag is carried over.
    g->flags = 5;
    g->setFlag(1);
    g->contentRect = FloatRect(1, 2, 3, 4);
    // The clone belongs to no document, so the test has to delete it.
    std::unique_ptr<UnitGroup> c(static_cast<UnitGroup *>(g->clone()));
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->flags, 0);
    EXPECT_EQ(c->getFlag(), 1);
    EXPECT_TRUE(c->contentRect.isValid());
    EXPECT_EQ(c->contentRect.bottom, 4);
    // The corners are not copied: the clone starts with four empty slots.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->point(i), nullptr);
    ASSERT_TRUE(c->content);
    // The clone gets a nested document of its own and does not share the original's.
    EXPECT_NE(c->content, g->content);
    EXPECT_EQ(c->content->contentMode, 0);
}
