// Document edits: copies of units, transforms, removal, align and
// distribute, and attribute edits of the active units.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitGroup.h"
#include "framework/stroke/UnitMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

// The point is linked as soon as it is made, so its place in the document's ring follows the order
// of the calls. Tests that compare rings or look for creation order depend on this.
Pt *point(Basis &doc, float x, float y)
{
    Pt *p = new Pt(x, y);
    doc.link(p);
    return p;
}

// The points become slots 0 to 3 in argument order. The unit is linked after its points, so in the
// ring it comes later than they do.
UnitBez *segment(Basis &doc, Pt *a, Pt *b, Pt *c, Pt *d)
{
    auto *u = new UnitBez(a, b, c, d);
    doc.link(u);
    return u;
}

// A straight segment from (x0, y0) to end, its handles at thirds.
UnitBez *line(Basis &doc, Pt *start, Pt *end)
{
    // From (0, 0) to (30, 0) the handles land at (10, 0) and (20, 0). The start and end points are
    // used as given and not copied, which lets two calls share a joint.
    const P a = start->position, d = end->position;
    return segment(doc, start, point(doc, a.x + (d.x - a.x) / 3, a.y + (d.y - a.y) / 3),
                   point(doc, a.x + 2 * (d.x - a.x) / 3, a.y + 2 * (d.y - a.y) / 3), end);
}

// A square of side s at (x, y) as one closed-free path of one segment.
UnitBez *box(Basis &doc, float x, float y, float w, float h)
{
    // Slot 0 is the corner (x, y) and slot 2 the opposite one, so tests read the top of a box from
    // point(0). C++ does not fix the order in which the four nested calls run, so the ring order
    // of the corners must not be relied on; the slots are right either way.
    return segment(doc, point(doc, x, y), point(doc, x + w, y), point(doc, x + w, y + h), point(doc, x, y + h));
}

// Made with null for both pointers and the same number each time, so tests tell these attributes
// apart by address, not by value.
AttrColor *colour(Basis &doc)
{
    auto *a = new AttrColor(nullptr, nullptr, 1.0f);
    doc.link(a);
    return a;
}

int countOf(const ObjectList &l, bool (Base::*is)() const)
{
    int n = 0;
    for (Base *o : l)
        n += (o->*is)() ? 1 : 0;
    return n;
}

// A snapshot of pointers from oldest to newest. Comparing two snapshots checks both which objects
// are linked and their order.
std::vector<Base *> ring(const Basis &doc)
{
    std::vector<Base *> v;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        v.push_back(o);
    return v;
}

// For copies that no document owns. The list still holds the old pointers afterwards, so it must
// not be read again.
void deleteCopies(ObjectList &copies)
{
    // The three attribute slots are emptied in a pass of their own, while the attributes are still
    // alive. In one loop, an attribute could be gone while a later unit still pointed to it.
    for (Base *o : copies)
        if (o->isUnit())
            for (int s = 0; s < 3; ++s)
                static_cast<Unit *>(o)->setAttr(nullptr, s);
    for (Base *o : copies)
        delete o;
}

} // namespace

// ---- copies ----------------------------------------------------------------

TEST(StrokeEdit, CopiesKeepJointsPathsAndSharedAttributes)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0), *d = point(doc, 90, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c), *s3 = line(doc, c, d);
    s1->linkAfter(s2);
    s2->linkAfter(s3);
    AttrColor *shared = colour(doc);
    s1->setAttr(shared, 0);
    s2->setAttr(shared, 0);

    // s3 is left out on purpose: the path then has a link that leads out of the copied set.
    ObjectList two(0, 4), out(0, 16);
    two.append(s1);
    two.append(s2);
    Basis::copyUnits(two, out, false);
    // 7 points (the joint once), 2 units, 1 attribute, in that order.
    ASSERT_EQ(out.count, 10);
    EXPECT_EQ(countOf(out, &Base::isPt), 7);
    // The seven points take indexes 0 to 6, so 7 and 8 are the units in the order they were given
    // and 9 is the attribute.
    auto *c1 = static_cast<UnitBez *>(out[7]), *c2 = static_cast<UnitBez *>(out[8]);
    EXPECT_TRUE(out[9]->isAttr());
    EXPECT_EQ(c1->point(3), c2->point(0));
    // The copies share a joint with each other, but it is a new point and not the document's b.
    EXPECT_NE(c1->point(3), b);
    EXPECT_EQ(c1->pathNextObject(), c2);
    EXPECT_EQ(c2->pathPrevObject(), c1);
    EXPECT_EQ(c2->pathNext, nullptr); // s3 was not copied
    EXPECT_EQ(c1->attr(0), c2->attr(0));
    EXPECT_NE(c1->attr(0), shared);
    // A copy has no owner until it is linked into a document, which is why the test has to free
    // it.
    EXPECT_EQ(c1->owner, nullptr);
    deleteCopies(out);

    ObjectList one(0, 4), out1(0, 8);
    one.append(s2);
    Basis::copyUnits(one, out1, false);
    // Four points come first, so the unit is at index 4. Both neighbours of s2 are outside the
    // list, so neither path link is carried over.
    auto *only = static_cast<UnitBez *>(out1[4]);
    EXPECT_EQ(only->pathPrev, nullptr);
    EXPECT_EQ(only->pathNext, nullptr);
    deleteCopies(out1);
}

// The guide copies take guideUnits, then guidePointUnits, as one list: the
// joint of a segment of each copied once, the copies linked as one path.
TEST(StrokeEdit, GuideCopiesTakeBothGuideLists)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    // The two segments of one path are split between the two lists, so the shared joint and the
    // path link both have to be found across lists.
    doc.guideUnits.append(s1);
    doc.guidePointUnits.append(s2);
    ObjectList out(0, 16);
    doc.copyGuideUnits(out, false);
    // Seven points and two units; neither segment has an attribute, so nothing follows them.
    ASSERT_EQ(out.count, 9);
    EXPECT_EQ(countOf(out, &Base::isPt), 7);
    auto *c1 = static_cast<UnitBez *>(out[7]), *c2 = static_cast<UnitBez *>(out[8]);
    EXPECT_EQ(c1->point(3), c2->point(0));
    EXPECT_EQ(c1->pathNextObject(), c2);
    deleteCopies(out);
    // The lists were filled by hand, so they are emptied by hand before the document goes.
    doc.guideUnits.removeAll();
    doc.guidePointUnits.removeAll();
}

TEST(StrokeEdit, GroupCloneCopiesItsNestedUnits)
{
    UnitGroup g(nullptr);
    // Even when built with null, the group has a content document of its own, and the unit is made
    // inside it.
    Basis &inner = *g.content;
    UnitBez *u = box(inner, 0, 0, 10, 10);
    u->setAttr(colour(inner), 0);
    std::unique_ptr<UnitGroup> c(static_cast<UnitGroup *>(g.clone()));
    std::vector<Base *> objects = ring(*c->content);
    ASSERT_EQ(objects.size(), 6u); // four points, the unit, its attribute
    Unit *copy = nullptr;
    for (Base *o : objects) {
        // Each object in the clone must name the clone's content as its owner. One that still
        // named the first group's content would be tied to the wrong document.
        EXPECT_EQ(o->owner, c->content);
        EXPECT_NE(o, u);
        if (o->isUnit())
            copy = static_cast<Unit *>(o);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->point(2)->position, P(10, 10));
    // The attribute was copied along with the unit and does not point back into the first group.
    EXPECT_EQ(copy->attr(0)->owner, c->content);
}

TEST(StrokeEdit, MergeClearsTheFieldsThatDiffer)
{
    TextAttrSet a, b;
    // Both sets start from the same defaults, so direction is the one field that differs and the
    // one bit the merge may drop.
    a.direction = 0;
    b.direction = 3;
    const int32_t before = a.mask();
    const int32_t after = a.merge(b);
    EXPECT_EQ(after, before & ~TextAttrSet::FieldDirection);
    EXPECT_TRUE(after & TextAttrSet::FieldAlignment);
    EXPECT_TRUE(after & TextAttrSet::FieldTextMode);
}

// ---- transforms ------------------------------------------------------------

TEST(StrokeEdit, TransformTurnsScalesAndMoves)
{
    Basis doc;
    // The points span 0 to 20 in x and in y, so the box centre is (10, 10), which is also the
    // point passed as at below. The turn therefore moves nothing but the angle.
    UnitBez *u = segment(doc, point(doc, 20, 10), point(doc, 10, 10), point(doc, 0, 0), point(doc, 0, 20));
    doc.select(u, false, false);
    const P at(10, 10);
    // The undo array is declared after doc, so it is destroyed before it, as the other undo arrays
    // here are.
    std::unique_ptr<UndoAry> r(doc.transformActive(true, 3.141592653589f / 2, 1, 1, nullptr, 0.5f, 0.5f, &at, 0.5f,
                                                   0.5f, nullptr, true, false, false, false, 0));
    ASSERT_TRUE(r);
    // Point 0 lies at (10, 0) from the centre. A quarter turn makes that (0, 10), which gives (10,
    // 20). The angle is a rounded constant, so the check allows a small error.
    EXPECT_NEAR(u->point(0)->position.x, 10, 1e-4);
    EXPECT_NEAR(u->point(0)->position.y, 20, 1e-4);
    // The working position has to follow the final one, or a later edit would start from stale
    // coordinates.
    EXPECT_EQ(u->point(0)->workPosition, u->point(0)->position);
    // The edit is already applied when the call returns, so the first Do takes it back and the
    // next one applies it again.
    r->Do();
    EXPECT_EQ(u->point(0)->position, P(20, 10));

    // The identity still gives its three records.
    std::unique_ptr<UndoAry> same(doc.transformActive(true, 0, 1, 1, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f,
                                                      nullptr, true, false, false, false, 0));
    ASSERT_TRUE(same);
    // A result that is not null, or a count above zero, therefore does not prove that anything
    // moved.
    EXPECT_EQ(same->count, 3);
    EXPECT_EQ(u->point(0)->position, P(20, 10));

    // Scaling about the box centre (10, 10) keeps it.
    std::unique_ptr<UndoAry> s(doc.transformActive(true, 0, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f,
                                                   nullptr, true, false, false, false, 0));
    // Distances from (10, 10) are halved: (20, 10) becomes (15, 10), (0, 0) becomes (5, 5) and (0,
    // 20) becomes (5, 15).
    EXPECT_EQ(u->point(0)->position, P(15, 10));
    EXPECT_EQ(u->point(2)->position, P(5, 5));
    EXPECT_EQ(u->point(3)->position, P(5, 15));
}

TEST(StrokeEdit, WholeDocumentTransformCarriesTheCentre)
{
    Basis doc;
    UnitBez *u = box(doc, 0, 0, 10, 10);
    doc.centreValid = 1;
    doc.centre = P(5, 5);
    const P by(3, 4);
    // Nothing is selected here; false as the first argument makes the edit take the whole
    // document.
    std::unique_ptr<UndoAry> r(doc.transformActive(false, 0, 1, 1, &by, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr,
                                                   true, false, false, false, 0));
    // The centre moves with the units: (5, 5) plus (3, 4) is (8, 9).
    EXPECT_EQ(doc.centre, P(8, 9));
    EXPECT_EQ(u->point(0)->position, P(3, 4));
    r->Do();
    EXPECT_EQ(doc.centre, P(5, 5));
    EXPECT_EQ(doc.centreValid, 1);
    // The same record runs both ways, so the centre has to be swapped with its stored value and
    // not just written back.
    r->Do();
    EXPECT_EQ(doc.centre, P(8, 9));

    // Only the active units: the centre stays.
    doc.select(u, false, false);
    std::unique_ptr<UndoAry> a(doc.transformActive(true, 0, 1, 1, &by, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr,
                                                   true, false, false, false, 0));
    EXPECT_EQ(doc.centre, P(8, 9));
    // The second move starts from (3, 4) and adds (3, 4) again, while the centre keeps its value.
    EXPECT_EQ(u->point(0)->position, P(6, 8));
}

// ---- removal ---------------------------------------------------------------

TEST(StrokeEdit, RemovingASharedPointRemovesBothSegmentsAndUndoes)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    AttrColor *fill = colour(doc);
    s1->setAttr(fill, 0);
    // No unit uses this point. It shows that the removal follows links from b and does not sweep
    // up unused points.
    Pt *keep = point(doc, 99, 99);
    const std::vector<Base *> before = ring(doc);

    // Removing b takes both segments that use it, and with them the handles, the ends a and c, and
    // the fill, since nothing else uses them.
    std::unique_ptr<UndoAry> r(doc.remove(b, true, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(ring(doc), (std::vector<Base *>{keep}));
    EXPECT_EQ(s2->pathPrev, nullptr);
    r->Do();
    // Equal snapshots mean that undo restores the ring order as well as the objects.
    EXPECT_EQ(ring(doc), before);
    EXPECT_EQ(s1->pathNextObject(), s2);
    EXPECT_EQ(s2->pathPrevObject(), s1);
    EXPECT_EQ(s1->attr(0), fill);
    // Referrer counts must come back too: b joins two segments and a ends one. A wrong count would
    // make a later removal keep or drop the wrong points.
    EXPECT_EQ(b->referrerCount(), 2);
    EXPECT_EQ(a->referrerCount(), 1);
    r->Do();
    EXPECT_EQ(ring(doc), (std::vector<Base *>{keep}));
    r->Do();
    EXPECT_EQ(ring(doc), before);

    // An object already out records nothing for itself but still cascades.
    doc.unlink(s2);
    // The unit is taken out by hand, owner included, so that remove meets an object that is no
    // longer in the ring.
    s2->owner = nullptr;
    std::unique_ptr<UndoAry> out(doc.remove(s2, true, false));
    ASSERT_TRUE(out);
    // c was used by s2 alone and goes; b stays because s1 refers to it.
    EXPECT_FALSE(c->inRing());
    EXPECT_TRUE(b->inRing()); // s1 still uses it
    out->Do();
    EXPECT_TRUE(c->inRing());
    // The undo puts c back but not s2, which was already out when the edit was recorded.
    EXPECT_FALSE(s2->inRing());
    // With no record for s2, the test itself links it back and registers it again with its four
    // points.
    doc.link(s2);
    for (int i = 0; i < 4; ++i)
        s2->point(i)->addReferrer(s2);
}

TEST(StrokeEdit, RemovalKeepsAnAttributeAnotherUnitUses)
{
    Basis doc;
    UnitBez *u1 = box(doc, 0, 0, 10, 10), *u2 = box(doc, 20, 0, 10, 10);
    AttrColor *shared = colour(doc);
    u1->setAttr(shared, 0);
    u2->setAttr(shared, 0);
    std::unique_ptr<UndoAry> r(doc.remove(u1, true, true));
    EXPECT_TRUE(shared->inRing());
    BuffArc arc;
    // A round trip through the archive shows that the remaining unit's reference to the attribute
    // is still valid after the removal, and not just that the attribute is in the ring.
    doc.save(arc);
    // Saving and loading use the same buffer, so it has to be wound back before it is read.
    arc.seek(0);
    Basis back(arc, nullptr);
    int units = 0;
    for (Base *o = back.oldest(); o; o = back.newerThan(o))
        if (o->isUnit()) {
            ++units;
            ASSERT_NE(static_cast<Unit *>(o)->attr(0), nullptr);
            EXPECT_EQ(static_cast<Unit *>(o)->attr(0)->kind(), KindAttrColor);
        }
    EXPECT_EQ(units, 1);
    // Removing the last user takes it out.
    std::unique_ptr<UndoAry> r2(doc.remove(u2, true, true));
    EXPECT_FALSE(shared->inRing());
    // Undo runs newest first: r2 was recorded on the document as r had left it.
    r2->Do();
    r->Do();
    EXPECT_TRUE(shared->inRing());
    // Two boxes of four points and a unit make ten, and the shared attribute is the eleventh.
    EXPECT_EQ(ring(doc).size(), 11u);
}

// ---- align and distribute ---------------------------------------------------

struct ArrangeCase {
    int type;
    // With three groups a frame is passed either way, and this flag picks its height: 30 when
    // true, 24 when false.
    bool withFrame;
    int groups; // 1: one box; 3: three boxes 10 high
    // Tops from the first box down, after the edit. The first groups entries are read, and none
    // when moves is false.
    float wantTop[3];
    // When false, the call must return null, not an empty undo array.
    bool moves;
};

TEST(StrokeEdit, ArrangeTypes)
{
    // For one box 10 high in a 100 high frame, centring gives (100 - 10) / 2 = 45 and the far edge
    // 100 - 10 = 90. Three boxes in a frame 24 high leave (24 - 30) / 2 = -3 for each of two gaps,
    // so the tops are 0, 7 and 14.
    const ArrangeCase cases[] = {
        {1, false, 1, {0}, false},  {2, false, 1, {0}, false},   {3, false, 1, {0}, false},
        {4, false, 1, {0}, false},  {5, false, 1, {0}, false},   {6, false, 1, {0}, false},
        {11, false, 1, {0}, false}, {12, true, 1, {0}, false},
        // One group centred in a frame 0..100.
        {7, true, 1, {45}, true},   {9, true, 1, {45}, true},    {11, true, 1, {45}, true},
        {5, true, 1, {45}, true},   {1, true, 1, {0}, true},     {2, true, 1, {90}, true},
        // Three groups 10 high filling a 30 frame stack edge to edge.
        {7, true, 3, {0, 10, 20}, true},
        // Taller than a 24 frame: the gap is -3.
        {7, false, 3, {0, 7, 14}, true},
    };
    for (const ArrangeCase &t : cases) {
        SCOPED_TRACE(t.type);
        Basis doc;
        std::vector<UnitBez *> boxes;
        if (t.groups == 1) {
            // The box starts at 5, which is none of the wanted tops, so a move that did not happen
            // cannot pass.
            boxes.push_back(box(doc, 5, 5, 10, 10));
        } else {
            // Created out of order: the sort by centre puts them in place.
            boxes.push_back(box(doc, 0, 50, 10, 10));
            boxes.push_back(box(doc, 0, 5, 10, 10));
            boxes.push_back(box(doc, 0, 70, 10, 10));
        }
        for (UnitBez *b : boxes)
            doc.select(b, false, false);
        FloatRect frame(0, 0, 100, 100);
        if (t.groups == 3)
            frame = FloatRect(0, 0, 10, t.withFrame ? 30 : 24);
        const bool passFrame = t.withFrame || t.groups == 3;
        std::unique_ptr<UndoAry> r(doc.arrangeActive(t.type, passFrame ? &frame : nullptr, true));
        EXPECT_EQ(r != nullptr, t.moves);
        if (!t.moves)
            continue;
        std::vector<UnitBez *> byTop = boxes;
        // The boxes were made at tops 50, 5 and 70, so from the top down they are numbers 1, 0 and
        // 2.
        if (t.groups == 3)
            byTop = {boxes[1], boxes[0], boxes[2]};
        for (size_t i = 0; i < byTop.size(); ++i)
            EXPECT_FLOAT_EQ(byTop[i]->point(0)->position.y, t.wantTop[i]) << i;
        r->Do();
        EXPECT_FLOAT_EQ(boxes[0]->point(0)->position.y, t.groups == 1 ? 5.0f : 50.0f);
    }
}

TEST(StrokeEdit, ArrangeMovesAPathPickedByItsSecondSegment)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    // The selection holds the second segment alone, yet the whole path has to move.
    doc.select(s2, false, false);
    const FloatRect frame(0, 50, 100, 100);
    std::unique_ptr<UndoAry> r(doc.arrangeActive(1, &frame, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(a->position, P(0, 50));
    // b belongs to both segments; moved once for each, it would end at y = 100 instead of 50.
    EXPECT_EQ(b->position, P(30, 50)); // the joint moved once
    EXPECT_EQ(c->position, P(60, 50));
}

// ---- attribute edits -------------------------------------------------------

TEST(StrokeEdit, ReplaceAttrFillsOneSegmentPerPath)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    AttrColor *old1 = colour(doc), *old2 = colour(doc);
    s1->setAttr(old1, 0);
    s2->setAttr(old2, 0);
    s1->setName("-slot");
    doc.select(s1, false, false);
    doc.select(s2, false, false);
    // The active units come in identity order: the first one met is filled.
    ObjectList order(0, 4);
    // A null name asks for the active units. The test takes its expected order from this call
    // because it cannot assume that s1 comes before s2.
    doc.findUnits(order, nullptr);
    ASSERT_EQ(order.count, 2);
    UnitBez *first = static_cast<UnitBez *>(order[0]), *second = static_cast<UnitBez *>(order[1]);
    AttrColor *firstOld = static_cast<AttrColor *>(first->attr(0));
    AttrColor *secondOld = static_cast<AttrColor *>(second->attr(0));
    AttrColor model(nullptr, nullptr, 0.5f);
    std::unique_ptr<UndoAry> r(doc.replaceAttr(nullptr, &model, 512, true, true));
    ASSERT_TRUE(r);
    ASSERT_NE(first->attr(0), nullptr);
    // The model lives on the stack of the test, so the document has to store a copy that it owns.
    EXPECT_NE(first->attr(0), &model);
    EXPECT_EQ(first->attr(0)->kind(), KindAttrColor);
    EXPECT_EQ(first->attr(0)->owner, &doc);
    // The path counts as one target: the first segment met gets the new attribute and the others
    // lose theirs.
    EXPECT_EQ(second->attr(0), nullptr);
    // The name must be gone if s1 was the segment met first; in the other order this line makes no
    // demand on it.
    EXPECT_EQ(s1->getName(), first == s1 ? nullptr : s1->getName());
    EXPECT_FALSE(firstOld->inRing());
    EXPECT_FALSE(secondOld->inRing());
    r->Do();
    EXPECT_EQ(s1->attr(0), old1);
    EXPECT_EQ(s2->attr(0), old2);
    EXPECT_STREQ(s1->getName(), "-slot");
    EXPECT_TRUE(old1->inRing());
    EXPECT_TRUE(old2->inRing());

    // A kind that does not match leaves the slot, but the path is handled.
    std::unique_ptr<UndoAry> none(doc.replaceAttr(nullptr, &model, KindAttrRoad, false, true));
    ASSERT_TRUE(none);
    // The first segment keeps its old attribute because the kind differs. The path is still marked
    // as done, so the second segment is emptied and not tried in its place.
    EXPECT_EQ(first->attr(0), firstOld);
    EXPECT_EQ(second->attr(0), nullptr);
}

TEST(StrokeEdit, ReplaceAttrClearsAPlaceholderNameUndoably)
{
    Basis doc;
    UnitBez *u = box(doc, 0, 0, 10, 10);
    u->setAttr(colour(doc), 0);
    u->setName("-photo");
    AttrColor model(nullptr, nullptr, 0.5f);
    // Nothing is selected; the unit is found by its name.
    std::unique_ptr<UndoAry> r(doc.replaceAttr("-photo", &model, KindAttrColor, true, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(u->getName(), nullptr);
    r->Do();
    EXPECT_STREQ(u->getName(), "-photo");
}

TEST(StrokeEdit, FlagAndFrameEditsWithNothingToDo)
{
    Basis doc;
    UnitBez *u = box(doc, 0, 0, 10, 10);
    doc.select(u, false, false);
    // Cleared after the select, so any later change comes from the flag edit.
    doc.guidesDirty = 0;
    // Setting the flags that the unit already has gives an undo array with no records. The calls
    // below, which have no attribute to work with, give null instead, so callers must tell the two
    // apart.
    std::unique_ptr<UndoAry> r(doc.setActiveUnitFlag(u->getFlag(), true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(doc.guidesDirty, 0);
    EXPECT_EQ(doc.setActiveFrameAttr(nullptr, true), nullptr);
    EXPECT_EQ(doc.setActiveColor(nullptr, false, true), nullptr);
    EXPECT_EQ(doc.activeColor(false), nullptr);
    EXPECT_EQ(doc.activeFrameAttr(), nullptr);
}

TEST(StrokeEdit, FindUnitsAndPathHeads)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    UnitBez *other = box(doc, 0, 0, 5, 5);
    s2->setName("x");
    other->setName("x");
    ObjectList named(0, 4);
    doc.findUnits(named, "x");
    // A search by name needs no selection and returns the units in creation order.
    ASSERT_EQ(named.count, 2);
    EXPECT_EQ(named[0], s2);
    EXPECT_EQ(named[1], other);
    // The segments are selected last to first, yet both lead to the same head, which is listed
    // once.
    doc.select(s2, false, false);
    doc.select(s1, false, false);
    ObjectList heads(0, 4);
    doc.collectActivePaths(heads);
    ASSERT_EQ(heads.count, 1);
    EXPECT_EQ(heads[0], s1);
}

// ---- bitmap meshes, frames and colours --------------------------------------

namespace {

// A 1 x 1 picture mesh over (0, 0, w, h), its nodes on the corners.
UnitMesh *pictureMesh(Basis &doc, float w, float h)
{
    auto *m = new UnitMesh(1, 1, &doc);
    const P c[4] = {P(0, 0), P(w, 0), P(w, h), P(0, h)};
    // Slots 0 to 3 are the corners, going round from (0, 0). The nodes get separate points at the
    // same places, so a transform has to move both sets.
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, point(doc, c[i].x, c[i].y), false);
    m->setPoint(m->nodeSlot(0, 0), point(doc, 0, 0), false);
    // The first index of nodeSlot goes down and the second goes across: (0, 1) is the node at (w,
    // 0).
    m->setPoint(m->nodeSlot(0, 1), point(doc, w, 0), false);
    m->setPoint(m->nodeSlot(1, 0), point(doc, 0, h), false);
    m->setPoint(m->nodeSlot(1, 1), point(doc, w, h), false);
    auto *a = new AttrBitmap(nullptr);
    doc.link(a);
    m->setAttr(a, 0);
    doc.link(m);
    return m;
}

void expectNear(const P &got, const P &want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

} // namespace

TEST(StrokeEdit, KeepBitmapShapeScalesByTheShorterSide)
{
    struct Case {
        float w, h;
        P want[4];
    };
    // sx = 2 about (0, 0): the 100 x 50 picture's transformed height is its
    // shorter side and stays; the 50 x 100 one's width doubles.
    const Case cases[] = {
        {100, 50, {P(50, 0), P(150, 0), P(150, 50), P(50, 50)}},
        {50, 100, {P(0, -50), P(100, -50), P(100, 150), P(0, 150)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        Basis doc;
        UnitMesh *m = pictureMesh(doc, c.w, c.h);
        doc.select(m, false, false);
        const P origin(0, 0);
        std::unique_ptr<UndoAry> r(doc.transformActive(true, 0, 2, 1, nullptr, 0.5f, 0.5f, nullptr, 0, 0, &origin,
                                                       true, false, false, true, 0));
        ASSERT_TRUE(r);
        // The picture keeps its proportions about its transformed centre. For 100 x 50 the centre
        // goes from (50, 25) to (100, 25) and the size stays, giving x from 50 to 150. For 50 x
        // 100 the centre goes to (50, 50) and the size to 100 x 200, giving y from -50 to 150.
        for (int i = 0; i < 4; ++i)
            expectNear(m->point(i)->position, c.want[i]);
        r->Do();
        expectNear(m->point(2)->position, P(c.w, c.h));
    }
}

TEST(StrokeEdit, SetBitmapFrameStoresOneFlatCopy)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    s1->setName("-photo");
    s2->setName("-photo");
    s1->setAttr(colour(doc), 0);
    s2->setAttr(colour(doc), 0);

    FBitmapGroup tree(8, 4, 1);
    auto *left = new FBitmapRGB(8, 4, 1, 8, true);
    auto *right = new FBitmapRGB(4, 4, 1, 8, true);
    // Four samples of the top row are filled while the layer still sits at (0, 0), before its
    // offset is set.
    right->childAt(1)->fillSpan(FBitmap::Point(0, 0), 4, 0xFFFF, false);
    right->setOffset(FBitmap::Point(4, 0), false);
    tree.addLayer(left, false);
    tree.addLayer(right, false);
    // The tree gets an offset of its own to show that the call leaves it alone while the flat copy
    // starts at (0, 0).
    tree.setOffset(FBitmap::Point(5, 7), false);
    const int before = static_cast<int>(ring(doc).size());

    const uint8_t data[3] = {1, 2, 3};
    std::unique_ptr<UndoAry> r(
        doc.setBitmapFrame("-photo", &tree, 1, 30, 30, 30, 20, 0, 0, true, data, 3, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(tree.offset, FBitmap::Point(5, 7));
    EXPECT_EQ(s1->getName(), nullptr);
    EXPECT_EQ(s2->getName(), nullptr);
    // One segment of the path holds the frame, the other none.
    UnitBez *filled = s1->attr(0) ? s1 : s2;
    EXPECT_EQ((filled == s1 ? s2 : s1)->attr(0), nullptr);
    ASSERT_NE(filled->attr(0), nullptr);
    ASSERT_EQ(filled->attr(0)->kind(), KindAttrBitmapFrame);
    auto *frame = static_cast<AttrBitmapFrame *>(filled->attr(0));
    EXPECT_EQ(frame->userSize, 3);
    ASSERT_NE(frame->bitmapObject, nullptr);
    EXPECT_EQ(frame->bitmapObject->owner, &doc);
    FBitmap *flat = frame->getFBitmap();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
    EXPECT_EQ(flat->width, 8);
    EXPECT_EQ(flat->height, 4);
    EXPECT_EQ(flat->offset, FBitmap::Point(0, 0));
    // The right layer begins at x = 4, so x = 5 falls in its filled row, and x = 1 is covered by
    // the unfilled left layer alone.
    EXPECT_GT(flat->childAt(1)->getSample(FBitmap::Point(5, 0)), 0x8000);
    EXPECT_LT(flat->childAt(1)->getSample(FBitmap::Point(1, 0)), 0x100);
    int bitmaps = 0;
    for (Base *o : ring(doc))
        bitmaps += o->isBitmap() ? 1 : 0;
    // Two segments carry the name, but the path is filled once, so a single bitmap object joins
    // the document.
    EXPECT_EQ(bitmaps, 1);

    r->Do();
    EXPECT_STREQ(s1->getName(), "-photo");
    // An equal size means that the frame and its bitmap have left the ring and both colours are
    // back in it.
    EXPECT_EQ(static_cast<int>(ring(doc).size()), before);
    EXPECT_EQ(s1->attr(0)->kind(), KindAttrColor);
    EXPECT_EQ(s2->attr(0)->kind(), KindAttrColor);
}

TEST(StrokeEdit, ActiveColourKeepsOnlyWhatTheUnitsShare)
{
    Basis doc;
    UnitBez *u1 = box(doc, 0, 0, 10, 10), *u2 = box(doc, 20, 0, 10, 10);
    auto lineColour = [](uint16_t red) {
        auto *c = new CatColor;
        // The qualified name picks the kind field of the FColor base.
        c->FColor::kind = 2;
        c->red = red;
        return c;
    };
    auto *c1 = new AttrColor(lineColour(0xFFFF), nullptr, 1.0f);
    auto *c2 = new AttrColor(lineColour(0x1234), nullptr, 1.0f);
    doc.link(c1);
    doc.link(c2);
    u1->setAttr(c1, 0);
    u2->setAttr(c2, 0);
    doc.select(u1, false, false);
    std::unique_ptr<AttrColor> one(doc.activeColor(false));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->mask & AttrColor::MaskLine);
    // This select adds to the selection, so u1 stays active and both units are compared.
    doc.select(u2, false, false);
    std::unique_ptr<AttrColor> both(doc.activeColor(false));
    ASSERT_TRUE(both);
    // The line colours differ in red, 0xFFFF against 0x1234, so that bit is dropped. Both
    // opacities are 1, so that bit stays.
    EXPECT_FALSE(both->mask & AttrColor::MaskLine);
    EXPECT_TRUE(both->mask & AttrColor::MaskOpacity);

    // Setting a colour clones: the old attributes leave, undo brings them back.
    AttrColor values(nullptr, nullptr, 0.25f);
    std::unique_ptr<UndoAry> r(doc.setActiveColor(&values, false, true));
    ASSERT_TRUE(r);
    EXPECT_NE(u1->attr(0), c1);
    EXPECT_NE(u2->attr(0), c2);
    EXPECT_FALSE(c1->inRing());
    EXPECT_EQ(u1->attr(0)->owner, &doc);
    r->Do();
    EXPECT_EQ(u1->attr(0), c1);
    EXPECT_EQ(u2->attr(0), c2);
    EXPECT_TRUE(c1->inRing());
}

TEST(StrokeEdit, DeepCopiesGiveFramesTheirOwnBitmap)
{
    Basis doc;
    UnitBez *u1 = box(doc, 0, 0, 10, 10), *u2 = box(doc, 20, 0, 10, 10);
    auto *object = new Bitmap(new FBitmapRGB(4, 4, 1, 8, true));
    doc.link(object);
    auto *frame = new AttrBitmapFrame(object, 0, 5, 6, 7, 8, 9, 0);
    const uint8_t data[2] = {9, 8};
    frame->setUserData(data, 2);
    doc.link(frame);
    u1->setAttr(frame, 0);
    // Both units use the same frame object, so the copies must share one frame copy as well.
    u2->setAttr(frame, 0);
    ObjectList units(0, 4), out(0, 16);
    units.append(u1);
    units.append(u2);
    Basis::copyUnits(units, out, true);
    // 8 points, 2 units, one shared frame copy, one bitmap copy.
    ASSERT_EQ(out.count, 12);
    // Bitmaps come after the attributes: points take 0 to 7, units 8 and 9, the frame 10 and the
    // bitmap 11.
    EXPECT_TRUE(out[11]->isBitmap());
    auto *f = static_cast<AttrBitmapFrame *>(out[10]);
    ASSERT_EQ(f->kind(), KindAttrBitmapFrame);
    EXPECT_EQ(static_cast<Unit *>(out[8])->attr(0), f);
    EXPECT_EQ(static_cast<Unit *>(out[9])->attr(0), f);
    EXPECT_EQ(f->bitmapObject, out[11]);
    EXPECT_NE(f->bitmapObject, object);
    EXPECT_EQ(f->frameType, 0);
    EXPECT_FLOAT_EQ(f->frameSizeX, 5);
    EXPECT_FLOAT_EQ(f->frameParamB, 9);
    EXPECT_EQ(f->userSize, 2);
    ASSERT_NE(f->getFBitmap(), nullptr);
    // The deep copy reaches the raster too; a new bitmap object around the old raster would not be
    // enough.
    EXPECT_NE(f->getFBitmap(), object->raster);
    deleteCopies(out);

    // Without deep copies the frame copy shares the bitmap object.
    ObjectList shallow(0, 16);
    Basis::copyUnits(units, shallow, false);
    ASSERT_EQ(shallow.count, 11);
    // The list has no bitmap here, so the delete loop never meets the document's own object.
    EXPECT_EQ(static_cast<AttrBitmapFrame *>(shallow[10])->bitmapObject, object);
    deleteCopies(shallow);
}

TEST(StrokeEdit, ReplaceAttrOfAnotherKindStillHandlesThePath)
{
    Basis doc;
    Pt *a = point(doc, 0, 0), *b = point(doc, 30, 0), *c = point(doc, 60, 0);
    UnitBez *s1 = line(doc, a, b), *s2 = line(doc, b, c);
    s1->linkAfter(s2);
    auto *road = new AttrRoad(1, 0);
    doc.link(road);
    s1->setAttr(road, 0);
    s2->setAttr(colour(doc), 0);
    s1->setName("r");
    s2->setName("r");
    AttrColor model(nullptr, nullptr, 0.5f);
    std::unique_ptr<UndoAry> r(doc.replaceAttr("r", &model, KindAttrColor, false, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(s1->attr(0), road); // creation order: s1 first
    // s2 has a matching colour but loses it all the same, because the path was settled at s1.
    EXPECT_EQ(s2->attr(0), nullptr);
    // Read just before the second call, so the check does not depend on what earlier steps did to
    // the counter.
    const int32_t before = doc.roadCounter;
    AttrRoad model2(2, 0);
    std::unique_ptr<UndoAry> r2(doc.replaceAttr("r", &model2, KindAttrRoad, false, true));
    ASSERT_NE(s1->attr(0), road);
    // A stored road takes the next number from the document's counter, so the new number and the
    // counter end up equal.
    EXPECT_EQ(static_cast<AttrRoad *>(s1->attr(0))->roadNumber, before + 1);
    EXPECT_EQ(doc.roadCounter, before + 1);
}

namespace {

// A unit that counts its fits.
class CountingUnit : public Unit {
public:
    int32_t kind() const override { return 259; }
    void saveData(ARCBase &) override {}
    // Returning null means there is no undo record for the fit, and the transform has to cope with
    // that.
    Undo *fit(bool, bool, bool, float, float) override
    {
        ++fits;
        return nullptr;
    }
    int fits = 0;
};

} // namespace

TEST(StrokeEdit, TransformWithAttributesFitsEveryUnitOnce)
{
    Basis doc;
    auto *u1 = new CountingUnit, *u2 = new CountingUnit;
    doc.link(u1);
    doc.link(u2);
    AttrColor *a = colour(doc);
    // u1 alone gets an attribute. The fit must run once for a unit with one and once for a unit
    // without.
    u1->setAttr(a, 0);
    std::unique_ptr<UndoAry> r(doc.transformActive(false, 0, 2, 2, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr,
                                                   true, true, true, false, 1));
    ASSERT_TRUE(r);
    EXPECT_EQ(u1->fits, 1);
    EXPECT_EQ(u2->fits, 1);
    // The scaled copy took the slot; undo puts the original back.
    ASSERT_NE(u1->attr(0), nullptr);
    EXPECT_NE(u1->attr(0), a);
    // u1 was the sole user of the old attribute, so it leaves the ring when the scaled copy
    // replaces it.
    EXPECT_FALSE(a->inRing());
    r->Do();
    EXPECT_EQ(u1->attr(0), a);
    EXPECT_TRUE(a->inRing());
}
