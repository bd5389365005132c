// The guide lists of a selection, the edit guides built from them, the
// guide table's comparison and display shapes, and the knot shape. Guide
// hashes take objects in by address: only their equality is asserted.
#include "tests/stroke/PathKit.h"

#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Guide.h"
#include "framework/stroke/Undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::path;
using StrokeTest::point;

namespace {

// Copies the list into a vector so that one EXPECT_EQ checks length, contents and order together.
// An empty list gives an empty vector.
std::vector<Base *> items(const ObjectList &l) { return std::vector<Base *>(l.items, l.items + l.count); }

// Orders pointers by address, which differs from run to run. Sorting both sides of a comparison
// makes it ignore order, while sorting only the expected side asserts that the list itself is kept
// in address order.
std::vector<Base *> sorted(std::vector<Base *> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

using StrokeTest::SlotMesh;

// The caller owns what Basis::select returns, so it is deleted at once. With true as the last
// argument the selection also makes the next rebuildGuides do its work: EndsOfALoneSegment picks a
// second point and rebuilds with no other call between.
void select(Basis &doc, Base *o) { delete doc.select(o, false, true); }

TEST(StrokeGuideLists, NothingSelectedEmptiesEveryList)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 2);
    // Fills the lists first, so that the zero counts further down prove they were emptied and not
    // just never filled.
    select(doc, units[0]);
    ASSERT_TRUE(doc.rebuildGuides());
    EXPECT_EQ(doc.guideUnits.count, 1);

    delete doc.deselectAll(false);
    EXPECT_TRUE(doc.rebuildGuides());
    EXPECT_EQ(doc.guidesDirty, 0);
    for (const ObjectList *l : {&doc.guideUnits, &doc.guidePointUnits, &doc.guidePoints, &doc.guideUnitNodes,
                                &doc.guidePathUnits, &doc.guideFreeNodes, &doc.guideHandles})
        EXPECT_EQ(l->count, 0);
    // The rebuild above cleared guidesDirty, so this second call has nothing to do and says so by
    // returning false.
    EXPECT_FALSE(doc.rebuildGuides());
}

TEST(StrokeGuideLists, EndsOfALoneSegment)
{
    Basis doc;
    // In a segment, points[0] and points[3] are the end nodes, points[1] is the handle of the
    // first and points[2] the handle of the last.
    UnitBez *u = path(doc, 1)[0];
    select(doc, u->points[0]);
    doc.rebuildGuides();
    // With one end picked the segment counts as a path unit, the other end is a free node, and
    // only the handle next to the picked end shows.
    EXPECT_EQ(items(doc.guidePathUnits), std::vector<Base *>{u});
    EXPECT_EQ(doc.guidePointUnits.count, 0);
    EXPECT_EQ(items(doc.guideFreeNodes), std::vector<Base *>{u->points[3]});
    EXPECT_EQ(items(doc.guideHandles), std::vector<Base *>{u->points[1]});

    // The first end stays selected, so both are now picked. The segment moves from guidePathUnits
    // to guidePointUnits, no node is left free, and the handles of both ends show.
    delete doc.select(u->points[3], false, true);
    doc.rebuildGuides();
    EXPECT_EQ(items(doc.guidePointUnits), std::vector<Base *>{u});
    EXPECT_EQ(doc.guidePathUnits.count, 0);
    EXPECT_EQ(doc.guideFreeNodes.count, 0);
    EXPECT_EQ(sorted(items(doc.guideHandles)), sorted({u->points[1], u->points[2]}));
}

TEST(StrokeGuideLists, WholeMiddleSegmentShowsBothHandles)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    select(doc, units[1]);
    doc.rebuildGuides();
    EXPECT_EQ(items(doc.guideUnits), std::vector<Base *>{units[1]});
    EXPECT_EQ(sorted(items(doc.guideUnitNodes)), sorted({units[1]->points[0], units[1]->points[3]}));
    EXPECT_EQ(sorted(items(doc.guideHandles)), sorted({units[1]->points[1], units[1]->points[2]}));
    EXPECT_EQ(doc.guidePathUnits.count, 0);

    // With a neighbour selected too, the shared side shows no handle.
    delete doc.select(units[0], false, false);
    // The lists were already rebuilt once and the select above passed false, so the views are
    // invalidated by hand before the next rebuild.
    doc.invalidateViews(true);
    doc.rebuildGuides();
    // units[0] and units[1] meet at the node of points[1], so that handle is gone from the list.
    // The far side has no selected neighbour and keeps points[2].
    EXPECT_EQ(doc.guideHandles.find(units[1]->points[1]), -1);
    EXPECT_GE(doc.guideHandles.find(units[1]->points[2]), 0);
}

TEST(StrokeGuideLists, PickedPointBringsItsWholePath)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    select(doc, units[0]->points[3]);
    doc.rebuildGuides();
    // Only the expected side is sorted, so this also asserts that guidePathUnits is in address
    // order. The same holds for guideFreeNodes below; a rebuild that filled either list in path
    // order could fail here.
    EXPECT_EQ(items(doc.guidePathUnits), sorted({units[0], units[1], units[2]}));
    EXPECT_EQ(doc.guidePointUnits.count, 0);
    // Every node but the picked one is free.
    EXPECT_EQ(items(doc.guideFreeNodes),
              sorted({units[0]->points[0], units[1]->points[3], units[2]->points[3]}));
}

TEST(StrokeGuideLists, SelectedMeshNodeShowsItsPresentHandles)
{
    Basis doc;
    // The first four slots are the mesh's corners, slot 4 is a node and the slots after it are
    // that node's handles. Slots 7 and 8 are left null, so the node has only two of its four
    // handles.
    std::vector<Pt *> slots;
    for (int i = 0; i < 9; ++i)
        slots.push_back(i == 7 || i == 8 ? nullptr : point(doc, float(i), 0));
    auto *mesh = new SlotMesh(slots);
    doc.link(mesh);
    select(doc, slots[4]);
    doc.rebuildGuides();
    EXPECT_EQ(sorted(items(doc.guideHandles)), sorted({slots[5], slots[6]}));

    // The whole mesh shows every handle it has.
    select(doc, mesh);
    doc.rebuildGuides();
    EXPECT_EQ(sorted(items(doc.guideHandles)), sorted({slots[5], slots[6]}));

    // Edit guides of the node: a line and a marker per handle, the node, and
    // the mesh's corners as free nodes.
    select(doc, slots[4]);
    GuideTable table(300);
    doc.editGuidesInto(table, false);
    int lines = 0;
    for (int i = 0; i < table.guideCount(); ++i)
        lines += table.guide(i)->kind() == 3;
    EXPECT_EQ(lines, 2);
    // One marker for the node, two for its handles in slots 5 and 6, and four for the corners make
    // seven.
    EXPECT_EQ(table.markerCount(), 1 + 2 + 4);
}

TEST(StrokeGuideLists, SelectedNodeOfARealMeshShowsItsTwoHandles)
{
    Basis doc;
    UnitMesh *m = StrokeTest::squareMesh(doc, 0, 0, 30, 30, true);
    Pt *node = m->node(0, 0);
    select(doc, node);
    GuideTable table(300);
    doc.editGuidesInto(table, false);
    // A corner node of a one-patch mesh has neighbours on two sides only, so node (0, 0) shows
    // just its right and down handles.
    EXPECT_EQ(sorted(items(doc.guideHandles)),
              sorted({m->handle(0, 0, UnitMesh::HandleRight), m->handle(0, 0, UnitMesh::HandleDown)}));
    int lines = 0;
    for (int i = 0; i < table.guideCount(); ++i)
        if (table.guide(i)->kind() == 3) {
            ++lines;
            // Each line must start from the selected node. The cast is sound because kind 3 was
            // checked just before.
            EXPECT_EQ(static_cast<const GuideLine *>(table.guide(i))->node, node);
        }
    EXPECT_EQ(lines, 2);
}

TEST(StrokeGuideLists, PointAtWithToleranceZeroIsExact)
{
    Basis doc;
    UnitBez *u = path(doc, 1)[0];
    select(doc, u->points[3]); // at (10, 0)
    doc.rebuildGuides();
    EXPECT_EQ(doc.guidePointAt(TmpPoint<float>(10, 0), 0), u->points[3]);
    EXPECT_EQ(doc.guidePointAt(TmpPoint<float>(10.01f, 0), 0), nullptr);
    // The point is off by 1 in both x and y, about 1.41 away in a straight line, yet it hits with
    // tolerance 1. Each axis is tested by itself and a difference equal to the tolerance still
    // counts.
    EXPECT_EQ(doc.guidePointAt(TmpPoint<float>(11, -1), 1), u->points[3]); // square, edges in
    EXPECT_EQ(doc.guidePointAt(TmpPoint<float>(11, -1.5f), 1), nullptr);
}

TEST(StrokeGuideLists, GuideUnitAtSkipsLockedUnits)
{
    Basis doc;
    UnitBez *a = path(doc, 1)[0];
    UnitBez *b = path(doc, 1)[0]; // same place
    select(doc, b);
    delete doc.select(a, false, false);
    doc.rebuildGuides();
    // Both segments lie on the same place and either may be found first, so the test takes
    // whichever is hit, locks it, and expects the other one next.
    Unit *hit = doc.guideUnitAt(TmpPoint<float>(0, 0), 1);
    ASSERT_TRUE(hit);
    Unit *other = hit == a ? b : a;
    hit->flags |= Unit::kLocked;
    EXPECT_EQ(doc.guideUnitAt(TmpPoint<float>(0, 0), 1), other);

}

TEST(StrokeGuideLists, RestoreUnitFlagsSetsEachCorrectionFlag)
{
    Basis doc;
    UnitMesh *m = StrokeTest::squareMesh(doc, 0, 0, 10, 10, false);
    UnitMesh *n = StrokeTest::squareMesh(doc, 20, 0, 10, 10, false);
    m->setFlag(0);
    n->setFlag(1);
    Array<UnitFlagPair> pairs;
    pairs.append({m, 1});
    pairs.append({n, 0});
    // m goes from 0 to 1 and back to 0 while n goes from 1 to 0. Applying the pairs in another
    // order, or only the first for each unit, would leave m at 1.
    pairs.append({m, 0}); // in order: the last word wins
    doc.restoreUnitFlags(pairs);
    EXPECT_EQ(m->getFlag(), 0);
    EXPECT_EQ(n->getFlag(), 0);
}

// ---- guides ------------------------------------------------------------

int countKind(const GuideTable &t, int kind)
{
    int n = 0;
    for (int i = 0; i < t.guideCount(); ++i)
        n += t.guide(i)->kind() == kind;
    return n;
}

TEST(StrokeGuides, EditGuidesOfASelectedSegment)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 3);
    select(doc, units[1]);
    GuideTable table(300);
    doc.editGuidesInto(table, false);
    // Two unit nodes, two handles with their lines, the control polygon.
    EXPECT_EQ(table.markerCount(), 4);
    EXPECT_EQ(countKind(table, 3), 2);
    EXPECT_EQ(countKind(table, 2), 1);

    // With path units, a picked point shows every segment of its path.
    select(doc, units[1]->points[3]);
    GuideTable withPaths(300);
    doc.editGuidesInto(withPaths, true);
    // The picked point is a joint of the three-segment path, and passing true adds the path units,
    // so all three segments get a guide.
    EXPECT_EQ(countKind(withPaths, 2), 3);
    GuideTable lines(300);
    select(doc, units[1]);
    doc.lineGuidesInto(lines);
    // lineGuidesInto gives the two handle lines alone, without the segment guide that
    // editGuidesInto adds for the same selection.
    EXPECT_EQ(countKind(lines, 2), 0);
    EXPECT_EQ(countKind(lines, 3), 2);
}

TEST(StrokeGuides, DanglingHandleGivesNeitherLineNorMarker)
{
    // A mesh handle whose node slot is empty belongs to no node.
    Basis doc;
    std::vector<Pt *> slots;
    for (int i = 0; i < 6; ++i)
        slots.push_back(i == 4 ? nullptr : point(doc, float(i), 0));
    auto *mesh = new SlotMesh(slots);
    doc.link(mesh);
    select(doc, mesh);
    GuideTable table(300);
    doc.editGuidesInto(table, false);
    // The handle in slot 5 is still listed, since the lists take any handle the mesh has. It is
    // dropped only when guides are built, because a line needs the node in slot 4.
    EXPECT_EQ(items(doc.guideHandles), std::vector<Base *>{slots[5]});
    EXPECT_EQ(countKind(table, 3), 0);
    EXPECT_EQ(table.markerCount(), 4); // the four corners only
}

TEST(StrokeGuides, TwoRequestsWithoutAnEditAreEqualAndRebuildOnce)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 2);
    select(doc, units[0]);
    GuideTable first(300), second(300);
    doc.editGuidesInto(first, false);
    EXPECT_EQ(doc.guidesDirty, 0);
    // A list change without a dirty flag is not picked up: no rebuild.
    doc.guideUnits.append(units[1]);
    doc.editGuidesInto(second, false);
    EXPECT_EQ(doc.guideUnits.count, 2);
    Array<FloatRect> rects;
    GuideTable::damage(first, second, rects, 1.0f);
    // Only the markers (whose buckets a copy lacks) are reported.
    EXPECT_EQ(rects.count, first.markerCount() + second.markerCount());
    ASSERT_EQ(first.guideCount(), second.guideCount());
    for (int i = 0; i < first.guideCount(); ++i) {
        ASSERT_EQ(first.guide(i)->kind(), second.guide(i)->kind());
        EXPECT_TRUE(first.guide(i)->equals(*second.guide(i)));
        EXPECT_EQ(first.guide(i)->hash(), second.guide(i)->hash());
    }
}

TEST(StrokeGuides, LineCloneFollowsTheMovedHandle)
{
    Basis doc;
    UnitBez *u = path(doc, 1)[0];
    // A GuideLine stores the handle's position when it is made. Moving the handle later leaves a
    // as it was, and clone reads the position afresh, so the copy no longer equals its source.
    GuideLine a(u->points[0], u->points[1]), b(u->points[0], u->points[1]);
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.hash(), b.hash());
    u->points[1]->setPosition(TmpPoint<float>(40, 41), false, false);
    std::unique_ptr<Guide> c(a.clone());
    auto *line = static_cast<GuideLine *>(c.get());
    EXPECT_EQ(line->handlePosition, TmpPoint<float>(40, 41));
    EXPECT_FALSE(a.equals(*c));
    auto *shape = static_cast<GStrokeLine *>(c->shape);
    EXPECT_EQ(shape->p1, TmpPoint<float>(40, 41));

    // A handle square with a point follows it too; without one it stays.
    GuidePt follows(TmpPoint<float>(0, 0), u->points[1], 0), stays(TmpPoint<float>(1, 2), nullptr, 1);
    std::unique_ptr<Guide> f(follows.clone()), s(stays.clone());
    EXPECT_EQ(static_cast<GuidePt *>(f.get())->position, TmpPoint<float>(40, 41));
    EXPECT_TRUE(stays.equals(*s));
    auto *square = static_cast<GStrokeRect *>(s->shape);
    EXPECT_TRUE(square->anchored);
    EXPECT_EQ(square->anchor, TmpPoint<float>(1, 2));
    EXPECT_EQ(square->styleFlag, 1);
    // The square reaches 4 to each side of its anchor: with x at 1 it runs from -3 to 5.
    EXPECT_EQ(square->rect.left, -3.0f);
    EXPECT_EQ(square->rect.right, 5.0f);
}

// Stands in for the road position hook: it ignores the unit, road and path, and gives two fixed
// positions, so the test can tell exactly which guides must come out.
bool fakeRoadPositions(Unit *, AttrRoad *, Base *, TmpPolygon<float> &out)
{
    out.append(TmpPoint<float>(1, 2));
    out.append(TmpPoint<float>(3, 4));
    return true;
}

TEST(StrokeGuides, RoadGuidesNeedACompleteContext)
{
    Basis doc;
    UnitBez *u = path(doc, 1)[0];
    AttrRoad road(1, 0);
    GuideTable table(300);
    // The hook is static and shared by every Basis, so the old one is kept and put back at the
    // end. Otherwise later tests would get the fake positions.
    RoadPositionsHook saved = Basis::roadPositionsHook;
    Basis::roadPositionsHook = fakeRoadPositions;
    doc.roadEditAttr = &road;
    doc.roadEditUnit = u;
    doc.roadGuidesInto(table); // no path object
    EXPECT_EQ(table.guideCount(), 0);

    // With road, unit and path all set, each position from the hook becomes one filled GuidePt
    // that has no point of its own.
    doc.roadEditPath = u;
    doc.roadGuidesInto(table);
    ASSERT_EQ(table.guideCount(), 2);
    auto *g = static_cast<const GuidePt *>(table.guide(1));
    EXPECT_EQ(g->kind(), 1);
    EXPECT_EQ(g->position, TmpPoint<float>(3, 4));
    EXPECT_EQ(g->point, nullptr);
    EXPECT_EQ(g->filled, 1);
    Basis::roadPositionsHook = saved;
    // road is destroyed before doc, as locals go in reverse order, so doc must not be left holding
    // a pointer to it.
    doc.roadEditAttr = doc.roadEditUnit = doc.roadEditPath = nullptr;
}

TEST(StrokeGuides, PathGuidesMarkEachEndOnce)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 2);
    select(doc, units[0]);
    delete doc.select(units[1], false, false);
    GuideTable table(300);
    doc.pathGuidesInto(table);
    // Two segments have four ends, but the joint belongs to both and is marked once, leaving
    // three.
    EXPECT_EQ(table.markerCount(), 3); // the shared joint once
    EXPECT_EQ(table.guideCount(), 0);
}

TEST(StrokeGuides, TextMeshBorderInPathMode)
{
    Basis doc;
    UnitMesh *m = StrokeTest::squareMesh(doc, 0, 0, 30, 30, true);
    auto *text = new AttrString;
    doc.link(text);
    m->setAttr(text, 0);
    select(doc, m);
    GuideTable empty(300);
    doc.pathGuidesInto(empty);
    EXPECT_EQ(empty.guideCount(), 0); // no text runs
    EXPECT_EQ(empty.markerCount(), 4);

    text->runs.append(new FatString("Ab"));
    // Appending to runs directly tells the document nothing, so the views are invalidated to make
    // the border show up.
    doc.invalidateViews(true);
    GuideTable table(300);
    doc.pathGuidesInto(table);
    ASSERT_EQ(table.guideCount(), 4); // one segment per side of the border
    auto *first = static_cast<const GuideBez *>(table.guide(0));
    EXPECT_EQ(first->unit, m);
    // The first border segment is the side from (0, 0) to (30, 0) of the 30 by 30 mesh.
    EXPECT_EQ(first->points[0], TmpPoint<float>(0, 0));
    EXPECT_EQ(first->points[3], TmpPoint<float>(30, 0));
}

// ---- the table -----------------------------------------------------------

TEST(StrokeGuideTable, SameGuidesInAnotherOrderGiveNoDamage)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 2);
    // Both tables get the same content in opposite order. Damage must match guides and markers by
    // equality and not by index, or each swapped pair would be reported.
    GuideTable a(16), b(16);
    a.addGuide(new GuideLine(units[0]->points[0], units[0]->points[1]));
    a.addGuide(new GuidePt(TmpPoint<float>(5, 5), nullptr, 0));
    b.addGuide(new GuidePt(TmpPoint<float>(5, 5), nullptr, 0));
    b.addGuide(new GuideLine(units[0]->points[0], units[0]->points[1]));
    a.addMarker(TmpPoint<float>(1, 1));
    a.addMarker(TmpPoint<float>(2, 2));
    b.addMarker(TmpPoint<float>(2, 2));
    b.addMarker(TmpPoint<float>(1, 1));
    // A null guide is refused with -1 and leaves the table unchanged, so it causes no damage
    // below.
    EXPECT_EQ(a.addGuide(nullptr), -1);
    Array<FloatRect> rects;
    GuideTable::damage(a, b, rects, 1.0f);
    EXPECT_EQ(rects.count, 0);

    // A guide only in the new table reports its display area.
    b.addGuide(new GuideLine(units[1]->points[3], units[1]->points[2]));
    GuideTable::damage(a, b, rects, 1.0f);
    ASSERT_EQ(rects.count, 1);
    // The rect is not sorted: left is 20 and right is 17, because the line runs from the node back
    // to its handle. Code that takes damage rects must not assume that left is less than right.
    EXPECT_EQ(rects[0].left, 20.0f);
    EXPECT_EQ(rects[0].right, 17.0f);
}

TEST(StrokeGuideTable, VanishedMarkerSquareAtScaleTwo)
{
    GuideTable a(16), b(16);
    a.addMarker(TmpPoint<float>(10, 20));
    Array<FloatRect> rects;
    GuideTable::damage(a, b, rects, 2.0f);
    ASSERT_EQ(rects.count, 1);
    // The square is 4 wide, which is the marker size 8 divided by the scale 2. It lies half a unit
    // off centre, from 10 - 1.5 to 10 + 2.5, and likewise from 20 - 1.5 to 20 + 2.5.
    EXPECT_FLOAT_EQ(rects[0].left, 8.5f);
    EXPECT_FLOAT_EQ(rects[0].top, 18.5f);
    EXPECT_FLOAT_EQ(rects[0].right, 12.5f);
    EXPECT_FLOAT_EQ(rects[0].bottom, 22.5f);
}

TEST(StrokeGuideTable, AssignedTablesReportEveryMarker)
{
    GuideTable source(16);
    source.addMarker(TmpPoint<float>(1, 1));
    source.addMarker(TmpPoint<float>(2, 2));
    source.addGuide(new GuidePt(TmpPoint<float>(5, 5), nullptr, 0));
    GuideTable a(16), b(16);
    a.assign(source);
    b.assign(source);
    EXPECT_EQ(a.markerCount(), 2);
    Array<FloatRect> rects;
    GuideTable::damage(a, b, rects, 1.0f);
    // Each table holds the same two markers, but without buckets they can't be matched, so 2 + 2
    // are reported. The guide, equal in both, adds nothing.
    EXPECT_EQ(rects.count, 4); // guides have buckets, markers do not
}

TEST(StrokeGuideTable, DisplayShapes)
{
    GuideTable empty(16);
    Array<GStroke *> shapes;
    empty.displayShapes(shapes, nullptr, 1.0f);
    // Even an empty table gives one shape, the knot shape that carries all markers, here with no
    // positions.
    ASSERT_EQ(shapes.count, 1);
    ASSERT_EQ(shapes[0]->kind(), 10);
    auto *knots = static_cast<GStrokeActualKnots *>(shapes[0]);
    EXPECT_EQ(knots->positions.count, 0);
    EXPECT_EQ(knots->size, 8.0f);
    EXPECT_EQ(knots->filled, 1);
    // The shapes handed out belong to the caller. deleteAll frees them and removeAll then empties
    // the array, so that the next displayShapes starts again at index 0.
    shapes.deleteAll();
    shapes.removeAll();

    GuideTable t(16);
    t.addGuide(new GuidePt(TmpPoint<float>(10, 10), nullptr, 0));
    t.addGuide(new GuidePt(TmpPoint<float>(100, 100), nullptr, 0));
    t.addMarker(TmpPoint<float>(12, 12));
    t.addMarker(TmpPoint<float>(50, 50));
    const FloatRect clip(0, 0, 20, 20);
    t.displayShapes(shapes, &clip, 1.0f);
    // The clip drops the square at (100, 100) and the marker at (50, 50). What is left is one
    // square and, after the guides, the knot shape.
    ASSERT_EQ(shapes.count, 2);
    // The copy keeps its anchor: a handle square stays where it was.
    EXPECT_EQ(static_cast<GStrokeRect *>(shapes[0])->anchor, TmpPoint<float>(10, 10));
    EXPECT_TRUE(shapes[0]->anchored);
    knots = static_cast<GStrokeActualKnots *>(shapes[1]);
    ASSERT_EQ(knots->positions.count, 1);
    EXPECT_EQ(knots->positions[0], TmpPoint<float>(12, 12));
    shapes.deleteAll();
    shapes.removeAll();

    // A marker just inside the widened clip (4 / scale + 1) is kept.
    GuideTable edge(16);
    // At scale 1 the clip's right edge of 20 is widened by 4 + 1 to 25, so a marker at 25 is kept
    // and one at 25.5 is dropped.
    edge.addMarker(TmpPoint<float>(25, 0));
    edge.addMarker(TmpPoint<float>(25.5f, 0));
    edge.displayShapes(shapes, &clip, 1.0f);
    knots = static_cast<GStrokeActualKnots *>(shapes[0]);
    EXPECT_EQ(knots->positions.count, 1);
    shapes.deleteAll();
}

TEST(StrokeGuideTable, KnotShape)
{
    GStrokeActualKnots k(8.0f, 1, -1);
    EXPECT_EQ(k.growth, 16);
    FloatRect r;
    // Without positions there is nothing to enclose, so the result is not a valid rect.
    EXPECT_FALSE(k.displayBounds(r, 2.0f).isValid());
    k.positions.append(TmpPoint<float>(1, 2));
    k.positions.append(TmpPoint<float>(3, 5));
    k.displayBounds(r, 2.0f);
    // Positions are scaled first and widened afterwards. The smallest corner (1, 2) becomes (2, 4)
    // and then (0, 2); the largest, (3, 5), becomes (6, 10) and then (8, 12).
    EXPECT_FLOAT_EQ(r.left, 2.0f - 2.0f);
    EXPECT_FLOAT_EQ(r.top, 4.0f - 2.0f);
    EXPECT_FLOAT_EQ(r.right, 6.0f + 2.0f);
    EXPECT_FLOAT_EQ(r.bottom, 10.0f + 2.0f);
    // The sum fits the size 8, the filled flag 1 and the two positions. Shapes that differ only in
    // where their knots lie need equals to tell them apart, as the translated copy below shows.
    EXPECT_EQ(k.hash(), 8 + 1 + 2);
    std::unique_ptr<GStroke> c(k.clone());
    EXPECT_TRUE(k.equals(*c));
    c->translate(TmpPoint<float>(1, 0));
    EXPECT_FALSE(k.equals(*c));
    // Unlike displayBounds, bounds gives no valid rect even when there are positions.
    EXPECT_FALSE(k.bounds(r).isValid());
}

} // namespace
