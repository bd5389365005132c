// The guide lists a document derives from its selection, and the edit
// guides built from them.
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Guide.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace QZ {
namespace FStroke {

// Derives lists of units, nodes and handles from the selection and turns them into markers, handle
// lines and curves in a GuideTable. rebuildGuides does the deriving, and only while guidesDirty is
// set; the edit, line and path builders leave their table as it stands when it returns false. They
// share that one flag, so the first builder to run after a change uses it up. The Into methods for
// edit, path, line and road guides build in the document's own guideTable and then assign it to
// the caller's table. Road guides and the markers for all points ignore the flag and are made anew
// at each call.
RoadPositionsHook Basis::roadPositionsHook = nullptr;

namespace {

// Lists searched by identity are kept sorted by address; membership is a
// binary search, and sets built in any order are sorted once at the end.
void sortByIdentity(ObjectList &list) { std::sort(list.begin(), list.end(), std::less<Base *>()); }

// std::unique drops only equal neighbours, so the sort has to come first; the count is then cut to
// the kept front part. With a before b in address order, {b, a, b} sorts to {a, b, b} and ends as
// {a, b} with count 2.
void sortUnique(ObjectList &list)
{
    sortByIdentity(list);
    list.count = static_cast<int>(std::unique(list.begin(), list.end()) - list.begin());
}

// The list must already be in std::less order, or the search misses members. Null is never a
// member, so empty point slots and absent neighbours can be passed in directly.
bool inSorted(const ObjectList &sorted, const Base *o)
{
    return o && std::binary_search(sorted.begin(), sorted.end(), const_cast<Base *>(o), std::less<Base *>());
}

bool isNode(const Base *o) { return o && o->isPt() && !o->isHandle(); }

// Each segment of the path of u, head first; a closed path ends at its head.
template <typename F>
void forPath(Base *u, F &&visit)
{
    // Starting at u itself would miss the segments before it on an open path. The test comes after
    // the visit, so a closed path of one segment is still visited once.
    Base *head = u->pathHead();
    Base *s = head;
    do {
        visit(s);
        s = s->pathNextObject();
    } while (s && s != head);
}

// Slots 0 to 3 are corners; from 4 on they come in fives, a node and then its four handles. Slot 4
// gives 0 % 5 and is a node, 5 to 8 are its handles, 9 is the next node.
bool isMeshHandleSlot(int i) { return i >= 4 && (i - 4) % 5 != 0; }

} // namespace

// Returns true when the lists were made anew. The order of the blocks matters: the path units are
// found by searching the sorted selected and point units, and the free nodes by walking the path
// units.
bool Basis::rebuildGuides()
{
    if (!guidesDirty)
        return false;
    ObjectList *lists[7] = {&guideUnits, &guidePointUnits, &guidePoints, &guideUnitNodes,
                            &guidePathUnits, &guideFreeNodes, &guideHandles};
    for (ObjectList *l : lists)
        l->removeAll();

    for (int i = 0; i < selection.count; ++i) {
        if (selection[i]->isUnit())
            guideUnits.append(selection[i]);
        else if (selection[i]->isPt())
            guidePoints.append(selection[i]);
    }
    // Sorted copies serve the searches, while guidePoints keeps the selection order. The second
    // copy holds units and points alike, so the handle rules below can ask about either.
    ObjectList pointSet(guidePoints);
    sortByIdentity(pointSet);
    ObjectList selected(selection);
    sortByIdentity(selected);

    // Units all of whose nodes are selected points.
    {
        // Neighbouring selected points refer to the same unit, which is tested only the first time
        // it is met.
        std::unordered_set<Base *> checked;
        ObjectList points;
        for (int i = 0; i < guidePoints.count; ++i) {
            const ObjectList *refs = guidePoints[i]->referrers;
            for (int k = 0; refs && k < refs->count; ++k) {
                Base *u = (*refs)[k];
                if (!u->isUnit() || !checked.insert(u).second)
                    continue;
                points.removeAll();
                u->collectPoints(points);
                // Handles do not count here: a segment qualifies when both its end nodes are
                // selected, even if neither handle is. One unselected node is enough to rule it
                // out.
                bool all = true;
                for (int j = 0; j < points.count && all; ++j)
                    if (isNode(points[j]) && !inSorted(pointSet, points[j]))
                        all = false;
                if (all)
                    guidePointUnits.append(u);
            }
        }
    }

    {
        // Kept in walking order without removing repeats, so a node shared by two selected units
        // can be listed twice.
        ObjectList points;
        for (int i = 0; i < guideUnits.count; ++i) {
            points.removeAll();
            guideUnits[i]->collectPoints(points);
            for (int j = 0; j < points.count; ++j)
                if (isNode(points[j]))
                    guideUnitNodes.append(points[j]);
        }
    }

    // Both lists are searched by inSorted just below, so they have to be in order before the path
    // walk begins.
    sortByIdentity(guideUnits);
    sortByIdentity(guidePointUnits);
    {
        // A path is walked once, whichever of its points come first.
        std::unordered_set<Base *> walked;
        for (int i = 0; i < guidePoints.count; ++i) {
            const ObjectList *refs = guidePoints[i]->referrers;
            for (int k = 0; refs && k < refs->count; ++k) {
                Base *u = (*refs)[k];
                if (!u->isUnit() || walked.count(u))
                    continue;
                // The first walk marks every segment. On an open path A, B, C with the node
                // between A and B selected, A leads to the walk of all three, and B is then
                // skipped.
                forPath(u, [&](Base *s) {
                    walked.insert(s);
                    if (!inSorted(guideUnits, s) && !inSorted(guidePointUnits, s))
                        guidePathUnits.append(s);
                });
            }
        }
        sortUnique(guidePathUnits);
    }

    {
        // The free nodes are those of touched paths that are neither selected points nor nodes of
        // selected units. The point units need no pass of their own, since all their nodes are
        // selected. Adjoining segments share a node, hence sortUnique at the end.
        ObjectList nodeSet(guideUnitNodes);
        sortByIdentity(nodeSet);
        ObjectList points;
        const ObjectList *candidates[2] = {&guideUnits, &guidePathUnits};
        for (const ObjectList *list : candidates)
            for (int i = 0; i < list->count; ++i) {
                points.removeAll();
                (*list)[i]->collectPoints(points);
                for (int j = 0; j < points.count; ++j)
                    if (isNode(points[j]) && !inSorted(pointSet, points[j]) && !inSorted(nodeSet, points[j]))
                        guideFreeNodes.append(points[j]);
            }
        sortUnique(guideFreeNodes);
    }

    auto add = [this](Base *p) {
        if (p)
            guideHandles.append(p);
    };
    // k is a node's slot and its handles are the four slots after it: node 9 has 10 to 13. The
    // bound on pointCount keeps the loop inside the unit.
    auto meshHandlesOfNode = [&](Unit *u, int k) {
        for (int j = k + 1; j <= k + 4 && j < u->pointCount(); ++j)
            add(u->point(j));
    };
    for (int i = 0; i < guidePoints.count; ++i) {
        Base *p = guidePoints[i];
        const ObjectList *refs = p->referrers;
        for (int k = 0; refs && k < refs->count; ++k) {
            if (!(*refs)[k]->isUnit())
                continue;
            Unit *u = static_cast<Unit *>((*refs)[k]);
            // Take segments A (n0 to n1) and B (n1 to n2). With only n1 selected, A adds its
            // points 2 and 1 and B its points 1 and 2, so four handles show. With n2 selected too,
            // A finds the far node of its neighbour selected and adds none. At an open end there
            // is no neighbour, and only the handle next to the node is added.
            if (u->kind() == KindUnitBez) {
                // A neighbour that is itself shown draws the shared handle side.
                if (u->point(0) == p) {
                    Unit *v = static_cast<Unit *>(u->pathPrevObject());
                    if (!(v && (inSorted(selected, v) || inSorted(selected, v->point(0))))) {
                        add(u->point(1));
                        if (v)
                            add(u->point(2));
                    }
                }
                if (u->point(3) == p) {
                    Unit *v = static_cast<Unit *>(u->pathNextObject());
                    if (!(v && (inSorted(selected, v) || inSorted(selected, v->point(3))))) {
                        add(u->point(2));
                        if (v)
                            add(u->point(1));
                    }
                }
            } else if (u->kind() == KindUnitMesh) {
                // Covers every selected node of the mesh, not just p, so several selected nodes
                // add the same handles again; the final sortUnique removes the repeats.
                for (int n = 4; n < u->pointCount(); n += 5)
                    if (inSorted(selected, u->point(n)))
                        meshHandlesOfNode(u, n);
            }
        }
    }
    for (int i = 0; i < guideUnits.count; ++i) {
        Unit *u = static_cast<Unit *>(guideUnits[i]);
        if (u->kind() == KindUnitBez) {
            Unit *prev = static_cast<Unit *>(u->pathPrevObject());
            Unit *next = static_cast<Unit *>(u->pathNextObject());
            // Within a run of selected segments only the outermost handles are added. For an open
            // path of A and B, both selected, A gives point 1 and B gives point 2, while the two
            // handles at their common node are left out.
            if (!prev || (!inSorted(selected, prev) && !inSorted(selected, prev->point(0))))
                add(u->point(1));
            if (!next || (!inSorted(selected, next) && !inSorted(selected, next->point(3))))
                add(u->point(2));
        } else if (u->kind() == KindUnitMesh) {
            for (int j = 4; j < u->pointCount(); ++j)
                if (isMeshHandleSlot(j))
                    add(u->point(j));
        }
    }
    sortUnique(guideHandles);

    // Cleared last: if an allocation throws midway, the flag stays set and the next call empties
    // the lists and starts over.
    guidesDirty = 0;
    return true;
}

// ---- edit guides -----------------------------------------------------------

namespace {

// Reads the derived lists as they are, so rebuildGuides must have run before.
void addNodeGuides(Basis &doc, GuideTable &table)
{
    for (int i = 0; i < doc.guidePoints.count; ++i)
        table.addMarker(static_cast<Pt *>(doc.guidePoints[i])->position);
    for (int i = 0; i < doc.guideUnitNodes.count; ++i)
        table.addMarker(static_cast<Pt *>(doc.guideUnitNodes[i])->position);
    ObjectList nodes;
    for (int i = 0; i < doc.guideHandles.count; ++i) {
        Pt *h = static_cast<Pt *>(doc.guideHandles[i]);
        nodes.removeAll();
        // A handle may belong to several nodes; each one gets its own line and its own marker at
        // the handle.
        h->nodesOfHandle(nodes);
        // A handle no node owns is drawn as nothing at all.
        for (int k = 0; k < nodes.count; ++k) {
            if (!nodes[k])
                continue;
            table.addGuide(new GuideLine(static_cast<Pt *>(nodes[k]), h));
            table.addMarker(h->position);
        }
    }
    for (int i = 0; i < doc.guideFreeNodes.count; ++i)
        table.addMarker(static_cast<Pt *>(doc.guideFreeNodes[i])->position);
}

// Only Bez units give a curve, and only when all four points are present; a unit with an empty
// slot is passed over whole.
void addSegmentGuides(GuideTable &table, const ObjectList &units)
{
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        if (u->kind() != KindUnitBez)
            continue;
        TmpPoint<float> p[4];
        bool complete = true;
        for (int k = 0; k < 4; ++k) {
            if (!u->point(k)) {
                complete = false;
                break;
            }
            p[k] = u->point(k)->position;
        }
        if (complete)
            table.addGuide(new GuideBez(p, u));
    }
}

} // namespace

// withPathUnits is read only when a rebuild takes place; changing it alone leaves the table as it
// was.
void Basis::buildEditGuides(GuideTable &table, bool withPathUnits)
{
    if (!rebuildGuides())
        return;
    table.clear();
    addNodeGuides(*this, table);
    addSegmentGuides(table, guideUnits);
    addSegmentGuides(table, guidePointUnits);
    if (withPathUnits)
        addSegmentGuides(table, guidePathUnits);
}

void Basis::buildLineGuides(GuideTable &table)
{
    if (!rebuildGuides())
        return;
    table.clear();
    addNodeGuides(*this, table);
}

// The rebuild has to precede getActiveUnits, which reads the guide lists and may add to
// guidePointUnits.
void Basis::buildPathGuides(GuideTable &table)
{
    if (!rebuildGuides())
        return;
    table.clear();
    ObjectList units;
    getActiveUnits(units);
    ObjectList ends;
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        const int k = u->kind();
        if (k == KindUnitBez) {
            ends.append(u->point(0));
            ends.append(u->point(3));
        } else if (k == KindUnitGroup || k == KindUnitMesh) {
            for (int j = 0; j < 4; ++j)
                ends.append(u->point(j));
        }
    }
    // Each end once, in the order first met.
    std::unordered_set<Base *> seen;
    for (int i = 0; i < ends.count; ++i)
        if (ends[i] && seen.insert(ends[i]).second)
            table.addMarker(static_cast<Pt *>(ends[i])->position);
    // The borders of text meshes, newest first.
    TmpPolygon<float> border(false, 0, 64);
    // The document itself closes the ring, so meeting it ends the walk. The whole document is
    // covered here, not just the active units.
    for (Base *o = ringNextObject(); o && o != this; o = o->ringNextObject()) {
        if (o->kind() != KindUnitMesh)
            continue;
        auto *mesh = static_cast<UnitMesh *>(o);
        const Attr *a = mesh->attr(0);
        if (!a || a->kind() != KindAttrString || static_cast<const AttrString *>(a)->runs.count == 0)
            continue;
        mesh->borderOutline(border, false);
        if (border.count < 4)
            continue;
        // Consecutive curves share an end point, so n curves take 3n + 1 points: 13 points give j
        // = 0 to 3, four curves, and 4 points give one.
        for (int j = 0; 3 * j + 3 < border.count; ++j)
            table.addGuide(new GuideBez(border.items + 3 * j, mesh));
    }
}

// The table is emptied before the checks, so an incomplete road edit or a hook that returns false
// leaves no guides behind. The kind checks must stay ahead of the casts.
void Basis::buildRoadGuides(GuideTable &table)
{
    table.clear();
    if (!roadEditAttr || !roadEditUnit || !roadEditPath || !roadPositionsHook)
        return;
    if (roadEditAttr->kind() != KindAttrRoad || !roadEditUnit->isUnit())
        return;
    TmpPolygon<float> positions(false, 0, 100);
    if (!roadPositionsHook(static_cast<Unit *>(roadEditUnit), static_cast<AttrRoad *>(roadEditAttr), roadEditPath,
                           positions))
        return;
    for (int i = 0; i < positions.count; ++i)
        table.addGuide(new GuidePt(positions[i], nullptr, 1));
}

namespace {

// Made on first use and kept by the document, so a later call whose flag is clear still finds a
// filled table.
GuideTable &ownTable(Basis &doc)
{
    if (!doc.guideTable)
        doc.guideTable = new GuideTable(10000);
    return *doc.guideTable;
}

} // namespace

// ownTable must run first, as it guarantees the guideTable that is dereferenced next. The
// assignment happens even when nothing was rebuilt.
void Basis::editGuidesInto(GuideTable &table, bool withPathUnits)
{
    buildEditGuides(ownTable(*this), withPathUnits);
    table.assign(*guideTable);
}

void Basis::pathGuidesInto(GuideTable &table)
{
    buildPathGuides(ownTable(*this));
    table.assign(*guideTable);
}

void Basis::lineGuidesInto(GuideTable &table)
{
    buildLineGuides(ownTable(*this));
    table.assign(*guideTable);
}

void Basis::roadGuidesInto(GuideTable &table)
{
    buildRoadGuides(ownTable(*this));
    table.assign(*guideTable);
}

// Writes straight into the caller's table; neither guideTable nor guidesDirty is touched.
void Basis::allPointGuidesInto(GuideTable &table)
{
    table.clear();
    ObjectList points(0, 256);
    collectPoints(points, true);
    for (int i = 0; i < points.count; ++i)
        table.addMarker(static_cast<Pt *>(points[i])->position);
}

} // namespace FStroke
} // namespace QZ
