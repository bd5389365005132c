// Vector undo records: the swap rule, merging of moves, ring and path
// places, detached attributes and point snapshots.
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"

#include <gtest/gtest.h>

#include <memory>

#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

std::vector<Base *> creationOrder(const Basis &doc)
{
    std::vector<Base *> v;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        v.push_back(o);
    return v;
}

// Takes an object out as the document's remove operation does.
void takeOut(Basis &doc, Base *o)
{
    doc.unlink(o);
    o->owner = nullptr;
    o->present = 0;
}

UnitBez *segment(Basis &doc, float x)
{
    Pt *p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = new Pt(x + static_cast<float>(i), 0);
        doc.link(p[i]);
    }
    auto *u = new UnitBez(p[0], p[1], p[2], p[3]);
    doc.link(u);
    return u;
}

} // namespace

TEST(StrokeUndo, DeletionUndoneKeepsRingPlace)
{
    Basis doc;
    Pt *a = new Pt(0.0f, 0.0f), *b = new Pt(1.0f, 0.0f), *c = new Pt(2.0f, 0.0f);
    for (Pt *p : {a, b, c})
        doc.link(p);
    auto *del = new UndoBaseDel(&doc, b, true);
    takeOut(doc, b);
    EXPECT_EQ(creationOrder(doc), (std::vector<Base *>{a, c}));
    del->Do();
    EXPECT_EQ(creationOrder(doc), (std::vector<Base *>{a, b, c}));
    EXPECT_EQ(b->owner, &doc);
    EXPECT_EQ(b->present, 1);
    // Redone and destroyed: the record owns the object and deletes it.
    del->Do();
    EXPECT_EQ(creationOrder(doc), (std::vector<Base *>{a, c}));
    delete del;
}

TEST(StrokeUndo, InsertionTakesOutPathLinksAndReferrers)
{
    Basis doc;
    UnitBez *first = segment(doc, 0);
    UnitBez *second = segment(doc, 10);
    first->linkAfter(second);
    Undo *ins = doc.insert(new Pt(5, 5), true, true); // a later object
    delete ins;
    auto *rec = new UndoBaseIns(&doc, second, true);
    rec->Do();
    EXPECT_FALSE(second->inRing());
    EXPECT_EQ(first->pathNext, nullptr);
    EXPECT_EQ(second->pathPrevObject(), first); // keeps its own links
    EXPECT_EQ(second->points[0]->referrerCount(), 0);
    rec->Do();
    EXPECT_EQ(first->pathNextObject(), second);
    EXPECT_EQ(second->points[0]->referrerCount(), 1);
    EXPECT_EQ(doc.newerThan(second->points[3]), second);
    // In the document when destroyed: the object is left alone.
    delete rec;
    EXPECT_TRUE(second->inRing());
}

TEST(StrokeUndo, MovesMergeIntoOneStep)
{
    Basis doc;
    Pt *p = new Pt(1, 2);
    doc.link(p);
    doc.select(p, false, true);

    auto moveStep = [&doc](float dx) {
        auto *step = new UndoAry;
        step->append(new UndoMove(&doc, TmpPoint<float>(dx, 0)));
        doc.moveActivePoints(TmpPoint<float>(dx, 0));
        return step;
    };
    UndoAry *step = moveStep(5);
    UndoAry *next = moveStep(3);
    ASSERT_TRUE(step->canMerge(next));
    step->absorb(next);
    ASSERT_EQ(step->count, 2);
    EXPECT_EQ(p->position, TmpPoint<float>(9, 2));
    step->Do();
    EXPECT_EQ(p->position, TmpPoint<float>(1, 2));
    step->Do();
    EXPECT_EQ(p->position, TmpPoint<float>(9, 2));

    // A single move merges, a step of two records does not, nor a step whose
    // last record is no move; an empty step takes anything.
    auto *single = new UndoMove(&doc, TmpPoint<float>(1, 1));
    EXPECT_TRUE(step->canMerge(single));
    UndoAry two;
    two.append(new UndoMove(&doc, TmpPoint<float>(1, 1)));
    two.append(new UndoMove(&doc, TmpPoint<float>(1, 1)));
    EXPECT_FALSE(step->canMerge(&two));
    UndoAry guide;
    guide.append(new UndoGuideDirty(&doc));
    EXPECT_FALSE(guide.canMerge(single));
    UndoAry empty;
    EXPECT_TRUE(empty.canMerge(&two));
    EXPECT_FALSE(empty.canMerge(nullptr));
    delete single;
    delete step;
}

TEST(StrokeUndo, DetachedSharedAttributeStaysInDocument)
{
    Basis doc;
    auto *shared = new AttrColor(nullptr, nullptr, 1);
    auto *fresh = new AttrColor(nullptr, nullptr, 0.5f);
    doc.link(shared);
    UnitBez *u1 = segment(doc, 0), *u2 = segment(doc, 10);
    u1->setAttr(shared, 0);
    u2->setAttr(shared, 0);

    auto *rec = new UndoSetAttr(u1, 0, true);
    doc.link(fresh);
    u1->setAttr(fresh, 0);
    EXPECT_TRUE(shared->inRing());
    rec->Do();
    EXPECT_EQ(u1->attrs[0], shared);
    EXPECT_EQ(shared->dependentCount(), 2);
    EXPECT_FALSE(fresh->inRing()); // left the slot and has no users
    rec->Do();
    EXPECT_EQ(u1->attrs[0], fresh);
    EXPECT_TRUE(fresh->inRing());
    EXPECT_TRUE(shared->inRing());
    // The shared attribute still has a user: the record leaves it alone.
    delete rec;
    EXPECT_TRUE(shared->inRing());
}

TEST(StrokeUndo, DetachedSoleAttributeLeavesAndReturns)
{
    Basis doc;
    auto *sole = new AttrColor(nullptr, nullptr, 1);
    auto *fresh = new AttrColor(nullptr, nullptr, 0.5f);
    doc.link(sole);
    UnitBez *u = segment(doc, 0);
    u->setAttr(sole, 0);

    auto *rec = new UndoSetAttr(u, 0, true);
    EXPECT_FALSE(sole->inRing());
    EXPECT_EQ(sole->owner, nullptr);
    doc.link(fresh);
    u->setAttr(fresh, 0);
    rec->Do();
    EXPECT_EQ(u->attrs[0], sole);
    EXPECT_TRUE(sole->inRing());
    // Back where it stood, older than the segment's objects linked after it.
    EXPECT_EQ(doc.oldest(), sole);
    EXPECT_FALSE(fresh->inRing());
    rec->Do();
    EXPECT_FALSE(sole->inRing());
    EXPECT_TRUE(fresh->inRing());
    // Destroyed while holding the unused attribute: it is deleted (the leak
    // checker of the host tree sees it otherwise).
    delete rec;
}

TEST(StrokeUndo, PointListedTwiceReturnsToFirstPosition)
{
    Basis doc;
    UnitBez *u = segment(doc, 0);
    Pt *p = u->points[1];
    const TmpPoint<float> start = p->position;
    auto *rec = new UndoPtModify(p);
    p->setPosition(TmpPoint<float>(5, 5), false, true);
    rec->addPoint(p);
    p->setPosition(TmpPoint<float>(7, 7), false, true);
    FloatRect b;
    u->bounds(b);
    EXPECT_EQ(b.bottom, 7.0f);

    rec->Do();
    EXPECT_EQ(p->position, start);
    EXPECT_EQ(p->workPosition, start);
    EXPECT_TRUE(u->isBoundsDirty());
    u->bounds(b);
    EXPECT_EQ(b.bottom, 0.0f);
    rec->Do();
    EXPECT_EQ(p->position, TmpPoint<float>(7, 7));
    delete rec;
}

TEST(StrokeUndo, NameChangeOfUnnamedObject)
{
    Pt p;
    UndoChgName rec(&p);
    p.setName("new");
    rec.Do();
    EXPECT_EQ(p.getName(), nullptr);
    rec.Do();
    EXPECT_STREQ(p.getName(), "new");
}

TEST(StrokeUndo, SelectionOfAll)
{
    Basis doc;
    UnitBez *u = segment(doc, 0);
    doc.select(u, false, true);
    // Selecting a point of the unit drops the unit.
    UndoAry *rec = doc.select(u->points[0], true, true);
    ASSERT_EQ(rec->count, 2);
    ASSERT_EQ(doc.selection.count, 1);
    rec->Do();
    ASSERT_EQ(doc.selection.count, 1);
    EXPECT_EQ(doc.selection[0], u);
    delete rec;

    ObjectList all;
    all.append(u);
    UndoActiveAll sel(&doc, all);
    sel.Do();
    EXPECT_EQ(doc.selection.count, 0);
    sel.Do();
    EXPECT_EQ(doc.selection.count, 1);
    EXPECT_EQ(doc.deselectAll(false), nullptr);
    EXPECT_EQ(doc.deselectAll(true), nullptr); // already empty
}

// A unit taken out and put back by its insertion and removal records
// returns to its place in each point's user list, which the point's record
// stores: a restack (out and in again at the other end) undoes exactly.
TEST(StrokeUndo, UnitPutBackKeepsItsPlaceAmongThePointsUsers)
{
    Basis doc;
    Pt *shared = new Pt(5, 0);
    doc.link(shared);
    auto segmentFrom = [&doc](Pt *start, float x) {
        Pt *p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = new Pt(x + static_cast<float>(i + 1), 1);
            doc.link(p[i]);
        }
        auto *u = new UnitBez(start, p[0], p[1], p[2]);
        doc.link(u);
        return u;
    };
    UnitBez *a = segmentFrom(shared, 0);
    UnitBez *b = segmentFrom(shared, 10);
    ASSERT_EQ(shared->referrers->count, 2);
    EXPECT_EQ((*shared->referrers)[0], a);

    // Out and back in as a restack does it, then both records undone.
    auto *del = new UndoBaseDel(&doc, a, false);
    doc.unlink(a);
    doc.link(a);
    auto *ins = new UndoBaseIns(&doc, a, false);
    ins->Do();
    EXPECT_EQ(shared->referrers->count, 1);
    del->Do();
    ASSERT_EQ(shared->referrers->count, 2);
    EXPECT_EQ((*shared->referrers)[0], a);
    EXPECT_EQ((*shared->referrers)[1], b);
    delete ins;
    delete del;
}

// Deselections undone in reverse order put each object back at its old
// place, so the selection the document record stores comes back as it was.
TEST(StrokeUndo, DeselectionsUndoneKeepTheSelectionOrder)
{
    Basis doc;
    UnitBez *a = segment(doc, 0), *b = segment(doc, 10), *c = segment(doc, 20);
    for (UnitBez *u : {a, b, c})
        doc.select(u, false, false);
    ObjectList both;
    both.append(a);
    both.append(b);
    std::unique_ptr<UndoAry> rec(doc.toggleSelect(both, true, true));
    ASSERT_EQ(doc.selection.count, 1);
    rec->Do();
    ASSERT_EQ(doc.selection.count, 3);
    EXPECT_EQ(doc.selection[0], a);
    EXPECT_EQ(doc.selection[1], b);
    EXPECT_EQ(doc.selection[2], c);
    rec->Do();
    ASSERT_EQ(doc.selection.count, 1);
    EXPECT_EQ(doc.selection[0], c);
}
