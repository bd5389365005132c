// Selection changes and their undo records, locking, the change notice to
// the drafter, the active points and units, and fitting them.
#include "tests/stroke/PathKit.h"

#include "framework/stroke/Drafter.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::path;
using StrokeTest::point;

namespace {

// Keeps the list's order, so a comparison through this checks the order as well as the members.
std::vector<Base *> items(const ObjectList &l) { return std::vector<Base *>(l.items, l.items + l.count); }

// Orders by address, which differs between runs; use it only to compare two lists as sets.
std::vector<Base *> sorted(std::vector<Base *> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(StrokeSelection, ExclusiveSelectOfAPointTakesItsUnitOutAndUndoPutsItBack)
{
    Basis doc;
    UnitBez *u = path(doc, 1)[0];
    Pt *p = u->points[0];
    // The second argument asks for a record and the third makes the selection exclusive. The
    // caller owns what comes back; deleting it drops the undo step and leaves the selection as it
    // is.
    delete doc.select(u, false, true);

    std::unique_ptr<UndoAry> step(doc.select(p, true, true));
    ASSERT_TRUE(step);
    // One entry for the unit that leaves, then one for the point that enters.
    ASSERT_EQ(step->count, 2);
    auto *dropped = dynamic_cast<UndoActiveDel *>((*step)[0]);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->object, u);
    auto *picked = dynamic_cast<UndoActive *>((*step)[1]);
    ASSERT_TRUE(picked);
    // A drop record could pass the cast above too, so this second cast rules it out.
    EXPECT_EQ(dynamic_cast<UndoActiveDel *>(picked), nullptr);
    EXPECT_EQ(picked->object, p);
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{p});

    // Do swaps between the two states: the first call undoes the step, the second redoes it.
    step->Do();
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{u});
    step->Do();
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{p});
}

TEST(StrokeSelection, PlainSelectAppendsWithoutLookingAndRecordsNothing)
{
    Basis doc;
    UnitBez *u = path(doc, 1)[0];
    std::unique_ptr<UndoAry> a(doc.select(u, true, false)), b(doc.select(u, true, false));
    ASSERT_TRUE(a && b);
    // A record was asked for, yet the step comes back empty rather than null.
    EXPECT_EQ(a->count, 0);
    // The unit is now listed twice, as a select that is not exclusive does not check whether its
    // object is already there.
    EXPECT_EQ(doc.selection.count, 2);
}

TEST(StrokeSelection, ToggleAndListSelection)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    ObjectList none;
    // An empty list changes nothing, and both calls then return null instead of an empty step.
    EXPECT_EQ(doc.toggleSelect(none, true, true), nullptr);
    EXPECT_EQ(doc.selectList(none, true), nullptr);

    delete doc.select(units[0], false, true);
    ObjectList list;
    list.append(units[0]);
    list.append(units[1]);
    std::unique_ptr<UndoAry> toggled(doc.toggleSelect(list, true, true));
    ASSERT_TRUE(toggled);
    // Each listed unit is flipped on its own: units[0] was active and leaves, units[1] was not and
    // enters.
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{units[1]});
    toggled->Do();
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{units[0]});

    delete doc.deselectAll(false);
    ObjectList all;
    for (UnitBez *u : units)
        all.append(u);
    std::unique_ptr<UndoAry> listed(doc.selectList(all, true));
    ASSERT_TRUE(listed);
    EXPECT_EQ(doc.selection.count, 3);
    listed->Do();
    EXPECT_EQ(doc.selection.count, 0);
    listed->Do();
    // Compared unsorted: undo and redo must bring the units back in the order of the list.
    EXPECT_EQ(items(doc.selection), items(all));
}

TEST(StrokeSelection, LockingAndUnlocking)
{
    Basis doc;
    EXPECT_EQ(doc.setLock(true, true), nullptr); // nothing active
    std::vector<UnitBez *> a = path(doc, 1, 0), b = path(doc, 1, 20), c = path(doc, 1, 40);
    // Unlocking with nothing locked keeps the selection.
    delete doc.select(a[0], false, true);
    EXPECT_EQ(doc.setLock(false, true), nullptr);
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{a[0]});

    // Locked in selection order c, a; unlocked in creation order a, c.
    delete doc.deselectAll(false);
    delete doc.select(c[0], false, true);
    delete doc.select(a[0], false, true);
    // Locking takes the active units and also empties the selection, since locked units do not
    // stay active.
    std::unique_ptr<UndoAry> locked(doc.setLock(true, true));
    ASSERT_TRUE(locked);
    EXPECT_TRUE(a[0]->isLocked());
    EXPECT_TRUE(c[0]->isLocked());
    EXPECT_FALSE(b[0]->isLocked());
    EXPECT_EQ(doc.selection.count, 0);

    delete doc.select(b[0], false, true);
    // Unlocking replaces the selection, here b, with the units it has just unlocked.
    std::unique_ptr<UndoAry> unlocked(doc.setLock(false, true));
    ASSERT_TRUE(unlocked);
    EXPECT_FALSE(a[0]->isLocked());
    EXPECT_FALSE(c[0]->isLocked());
    EXPECT_EQ(items(doc.selection), (std::vector<Base *>{a[0], c[0]}));

    // The steps are undone newest first, as each one expects the state it left behind.
    unlocked->Do();
    EXPECT_TRUE(a[0]->isLocked());
    EXPECT_TRUE(c[0]->isLocked());
    EXPECT_EQ(items(doc.selection), std::vector<Base *>{b[0]});
    locked->Do();
    EXPECT_FALSE(a[0]->isLocked());
    EXPECT_FALSE(c[0]->isLocked());
    // b was picked without a record between the two steps, so only the presence of a and c is
    // checked here, not the whole selection.
    EXPECT_GE(doc.selection.find(a[0]), 0);
    EXPECT_GE(doc.selection.find(c[0]), 0);
}

TEST(StrokeSelection, ActivePointsOfASegmentListEachPointOnce)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    delete doc.select(units[1], false, true);
    ObjectList out;
    doc.collectActivePoints(out);
    // Its four points, and the neighbours' handles at its shared ends (the
    // handles of its nodes), each once.
    std::vector<Base *> expected(units[1]->points, units[1]->points + 4);
    // These handles lie at x = 7 and x = 23, next to the shared ends at x = 10 and x = 20, which
    // makes six points in all.
    expected.push_back(units[0]->points[2]);
    expected.push_back(units[2]->points[1]);
    EXPECT_EQ(sorted(items(out)), sorted(expected));

    Basis lone;
    UnitBez *u = path(lone, 1)[0];
    delete lone.select(u, false, true);
    // The start point is now active both by itself and through its unit, but must still be listed
    // once.
    delete lone.select(u->points[0], false, false);
    // The list still holds the six points of the first document, so the call has to empty it
    // before collecting.
    lone.collectActivePoints(out);
    EXPECT_EQ(sorted(items(out)), sorted(std::vector<Base *>(u->points, u->points + 4)));
}

TEST(StrokeSelection, ActiveUnitsOfAPickedPointAreItsWholePath)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    UnitBez *lone = path(doc, 1, 30)[0];
    // This node joins units[1] and units[2]; units[0] does not touch it and can only come in
    // through the path.
    delete doc.select(units[1]->points[3], false, true);
    delete doc.select(lone, false, false);
    doc.rebuildGuides();
    ObjectList out;
    doc.getActiveUnits(out);
    // The result is not sorted here while the expected list is, so getActiveUnits itself must
    // deliver the units in address order.
    EXPECT_EQ(items(out), sorted({units[0], units[1], units[2], lone}));

    // A unit all of whose nodes are picked is left out (and noted).
    Basis doc2;
    // Only the two end nodes are picked below, not the handles, and that already counts as the
    // whole unit.
    UnitBez *seg = path(doc2, 1)[0];
    delete doc2.select(seg->points[0], false, true);
    delete doc2.select(seg->points[3], false, true);
    doc2.rebuildGuides();
    doc2.guidePointUnits.removeAll(); // as between rebuilds
    ObjectList out2;
    doc2.getActiveUnits(out2);
    EXPECT_EQ(out2.count, 0);
    // The list was emptied after the rebuild, so this entry can only have been made by
    // getActiveUnits.
    EXPECT_EQ(items(doc2.guidePointUnits), std::vector<Base *>{seg});
}

// Keeps the arguments of each notice, so a test can check both how many arrived and what they
// said.
class NoticeDrafter : public Drafter {
public:
    void documentModified(Basis *document, int32_t value, int32_t flag) override
    {
        calls.push_back({document, value, flag});
    }
    struct Call {
        Basis *doc;
        int32_t value, flag;
    };
    std::vector<Call> calls;
};

TEST(StrokeSelection, ChangesReachTheDrafterOncePerFlush)
{
    Basis doc;
    NoticeDrafter drafter;
    drafter.setBasis(&doc);
    std::vector<UnitBez *> units = path(doc, 2);
    // Building the paths may leave a notice pending; it is flushed and forgotten so that the count
    // below starts at zero.
    doc.flushChangeNotice();
    drafter.calls.clear();

    delete doc.select(units[0], false, false);
    delete doc.select(units[1], false, false);
    delete doc.select(units[1]->points[3], false, false);
    // Three selects lead to a single notice, sent only at the flush.
    EXPECT_EQ(doc.flushChangeNotice(), &doc);
    ASSERT_EQ(drafter.calls.size(), 1u);
    EXPECT_EQ(drafter.calls[0].doc, &doc);
    EXPECT_EQ(drafter.calls[0].value, 3);
    EXPECT_EQ(drafter.calls[0].flag, 0);
    // Nothing has changed since the last flush, so no second notice goes out.
    doc.flushChangeNotice();
    EXPECT_EQ(drafter.calls.size(), 1u);
    // The drafter is declared after the document and so destroyed before it; the tie is cut while
    // both still exist.
    drafter.setBasis(nullptr);
}

class RefreshView : public View {
public:
    explicit RefreshView(Basis *doc) : View(doc, 0) {}
    void refresh() override { ++refreshed; }
    int refreshed = 0;
};

TEST(StrokeSelection, RefreshReachesEveryView)
{
    Basis doc;
    // Constructing the views with the document is all it takes for refreshViews to reach them.
    RefreshView a(&doc), b(&doc);
    doc.refreshViews();
    EXPECT_EQ(a.refreshed, 1);
    EXPECT_EQ(b.refreshed, 1);
}

// A segment whose fit reports a record and counts the calls.
class FitUnit : public UnitBez {
public:
    FitUnit(Pt *a, Pt *b, Pt *c, Pt *d) : UnitBez(a, b, c, d) {}
    // Returns a new record on every call, whatever the flags, so it is up to fitAll whether
    // records reach its caller. The anchor values must arrive unchanged.
    Undo *fit(bool, bool useWork, bool, float ax, float ay) override
    {
        ++fits;
        lastWork = useWork;
        EXPECT_EQ(ax, 0.5f);
        EXPECT_EQ(ay, 0.5f);
        return new UndoGuideDirty(owner);
    }
    int fits = 0;
    bool lastWork = false;
};

TEST(StrokeSelection, FitAllFitsEveryActiveUnitButTheOneExcepted)
{
    Basis doc;
    auto make = [&doc](float y) {
        auto *u = new FitUnit(point(doc, 0, y), point(doc, 1, y), point(doc, 2, y), point(doc, 3, y));
        doc.link(u);
        // Not exclusive, so all three units are active in the end.
        delete doc.select(u, false, false);
        return u;
    };
    FitUnit *a = make(0), *b = make(10), *c = make(20);

    std::unique_ptr<UndoAry> records(doc.fitAll(true, false, b, false, 0.5f, 0.5f));
    ASSERT_TRUE(records);
    // One record each for a and c; b is active too, but passed as the exception.
    EXPECT_EQ(records->count, 2);
    EXPECT_EQ(a->fits, 1);
    EXPECT_EQ(b->fits, 0);
    EXPECT_EQ(c->fits, 1);

    // Working positions: fitted, yet no records.
    EXPECT_EQ(doc.fitAll(true, true, nullptr, false, 0.5f, 0.5f), nullptr);
    EXPECT_EQ(a->fits, 2);
    // No unit is excepted in the second call, so b gets its first fit.
    EXPECT_EQ(b->fits, 1);
    EXPECT_TRUE(a->lastWork);
}

} // namespace
