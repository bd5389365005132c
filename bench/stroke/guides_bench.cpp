// Rebuilding the guide lists of large point selections, and comparing two
// large guide tables, each beside a plain version of the same work that
// tests membership by scanning lists (measured in the same run). The plain
// rebuild's lists are checked against the real one's before timing.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Guide.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

// Builds documents of many short paths with most nodes selected, then times the library's guide
// rebuild against a version that searches lists linearly. Both rebuilds write the same seven lists
// of the document, so the check copies the first result before running the second, and stops the
// program on a difference. A second pair of benchmarks compares two guide tables that differ in
// one entry of ten, again with the library's way beside a nested scan. Documents and tables are
// built before the timed loops.
constexpr int kSegmentsPerPath = 10;

// Paths of ten segments; every node is selected except the last of each
// path, so that most segments have all their nodes picked and the last one
// of each path does not.
std::unique_ptr<Basis> document(int selectedPoints)
{
    std::unique_ptr<Basis> doc(new Basis);
    // The division drops any remainder: 2000 gives 200 paths and exactly 2000 selected nodes,
    // while 25 would give two paths and only 20.
    const int paths = selectedPoints / kSegmentsPerPath;
    for (int p = 0; p < paths; ++p) {
        const float y = 5.0f * p;
        auto pt = [&doc](float x, float yy) {
            auto *q = new Pt(x, yy);
            doc->link(q);
            return q;
        };
        Pt *start = pt(0, y);
        // Starting from null for each path keeps the first segment from being linked to the
        // previous path.
        UnitBez *prev = nullptr;
        for (int s = 0; s < kSegmentsPerPath; ++s) {
            const float x = 10.0f * s;
            Pt *end = pt(x + 10, y);
            auto *u = new UnitBez(start, pt(x + 3, y + 1), pt(x + 7, y + 1), end);
            doc->link(u);
            if (prev)
                prev->linkAfter(u);
            prev = u;
            // Only the start of each segment is selected, and the object that select returns is
            // deleted here. Since end becomes the next start, neighbouring segments share a node,
            // and the eleventh node of a path stays unselected.
            delete doc->select(start, false, false);
            start = end;
        }
    }
    return doc;
}

// Null counts as not being a member. The cast is there only because find takes a non-const
// pointer.
bool has(const ObjectList &l, const Base *o) { return o && l.find(const_cast<Base *>(o)) >= 0; }
bool isNode(const Base *o) { return o && o->isPt() && !o->isHandle(); }
void addOnce(ObjectList &l, Base *o)
{
    if (o && !has(l, o))
        l.append(o);
}

// The same lists built with linear membership tests throughout.
void plainRebuild(Basis &d)
{
    ObjectList *lists[7] = {&d.guideUnits, &d.guidePointUnits, &d.guidePoints, &d.guideUnitNodes,
                            &d.guidePathUnits, &d.guideFreeNodes, &d.guideHandles};
    // The steps below append, so entries of an earlier rebuild would otherwise remain.
    for (ObjectList *l : lists)
        l->removeAll();
    for (int i = 0; i < d.selection.count; ++i)
        (d.selection[i]->isUnit() ? d.guideUnits : d.guidePoints).append(d.selection[i]);
    ObjectList points;
    for (int i = 0; i < d.guidePoints.count; ++i) {
        const ObjectList *refs = d.guidePoints[i]->referrers;
        for (int k = 0; refs && k < refs->count; ++k) {
            Base *u = (*refs)[k];
            points.removeAll();
            u->collectPoints(points);
            // A unit qualifies when all its nodes are selected; handles pass the test unexamined.
            // In a path built above, segments 0 to 8 qualify and segment 9 does not. A unit is
            // reached once through each selected node, which is why it goes in by addOnce.
            bool all = true;
            for (int j = 0; j < points.count && all; ++j)
                all = !isNode(points[j]) || has(d.guidePoints, points[j]);
            if (all)
                addOnce(d.guidePointUnits, u);
        }
    }
    // Nodes are appended without a membership test, so one shared by two selected units appears
    // twice. The comparison in checkSame is unaffected, because asSet drops repeats.
    for (int i = 0; i < d.guideUnits.count; ++i) {
        points.removeAll();
        d.guideUnits[i]->collectPoints(points);
        for (int j = 0; j < points.count; ++j)
            if (isNode(points[j]))
                d.guideUnitNodes.append(points[j]);
    }
    for (int i = 0; i < d.guidePoints.count; ++i) {
        const ObjectList *refs = d.guidePoints[i]->referrers;
        for (int k = 0; refs && k < refs->count; ++k) {
            // Walks the whole path from its head for every referrer of every selected point,
            // ending at null on an open path or back at the head on a closed one. This needs
            // guideUnits and guidePointUnits complete, since it collects just the units in
            // neither. With ten selected nodes in a ten-segment path there are 19 walks of ten
            // steps each.
            Base *head = (*refs)[k]->pathHead(), *s = head;
            do {
                if (!has(d.guideUnits, s) && !has(d.guidePointUnits, s))
                    addOnce(d.guidePathUnits, s);
                s = s->pathNextObject();
            } while (s && s != head);
        }
    }
    // guidePointUnits need no visit: all their nodes are already in guidePoints, so they cannot
    // add a free node.
    const ObjectList *candidates[2] = {&d.guideUnits, &d.guidePathUnits};
    for (const ObjectList *l : candidates)
        for (int i = 0; i < l->count; ++i) {
            points.removeAll();
            (*l)[i]->collectPoints(points);
            for (int j = 0; j < points.count; ++j)
                if (isNode(points[j]) && !has(d.guidePoints, points[j]) && !has(d.guideUnitNodes, points[j]))
                    addOnce(d.guideFreeNodes, points[j]);
        }
    const ObjectList &S = d.selection;
    for (int i = 0; i < d.guidePoints.count; ++i) {
        Base *p = d.guidePoints[i];
        const ObjectList *refs = p->referrers;
        for (int k = 0; refs && k < refs->count; ++k) {
            auto *u = static_cast<Unit *>((*refs)[k]);
            if (u->point(0) == p) {
                auto *v = static_cast<Unit *>(u->pathPrevObject());
                // The handles of u are skipped when the neighbour before it, or that neighbour's
                // far node, is selected. Without a neighbour only the handle next to p, point(1),
                // is added; with an unselected one, both handles of u are.
                if (!(v && (has(S, v) || has(S, v->point(0))))) {
                    addOnce(d.guideHandles, u->point(1));
                    if (v)
                        addOnce(d.guideHandles, u->point(2));
                }
            }
            // The mirror case, with p at the end of u and the neighbour after it. For the tenth
            // node of a path, the next segment's far node is unselected, so both handles of
            // segment 8 go in.
            if (u->point(3) == p) {
                auto *v = static_cast<Unit *>(u->pathNextObject());
                if (!(v && (has(S, v) || has(S, v->point(3))))) {
                    addOnce(d.guideHandles, u->point(2));
                    if (v)
                        addOnce(d.guideHandles, u->point(1));
                }
            }
        }
    }
    d.guidesDirty = 0;
}

std::vector<Base *> asSet(const ObjectList &l)
{
    // Sorting by address and dropping repeats makes the comparison ignore order and duplicates: b,
    // a, b and a, b come out equal.
    std::vector<Base *> v(l.items, l.items + l.count);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Both rebuilds give the same sets; a benchmark of different work would
// say nothing.
void checkSame(Basis &doc)
{
    doc.guidesDirty = 1;
    doc.rebuildGuides();
    // Holds copies, because plainRebuild empties and refills the very lists being compared.
    std::vector<std::vector<Base *>> fast;
    for (const ObjectList *l : {&doc.guideUnits, &doc.guidePointUnits, &doc.guidePoints, &doc.guideUnitNodes,
                                &doc.guidePathUnits, &doc.guideFreeNodes, &doc.guideHandles})
        fast.push_back(asSet(*l));
    plainRebuild(doc);
    int i = 0;
    // The lists must stand in the same order as in the loop above, since i pairs them by position.
    for (const ObjectList *l : {&doc.guideUnits, &doc.guidePointUnits, &doc.guidePoints, &doc.guideUnitNodes,
                                &doc.guidePathUnits, &doc.guideFreeNodes, &doc.guideHandles})
        if (asSet(*l) != fast[i++]) {
            // i has already moved on in the condition, so i - 1 is the zero-based number of the
            // differing list; guidePoints would print as 2.
            std::fprintf(stderr, "guide list %d differs between the two rebuilds\n", i - 1);
            std::abort();
        }
}

void BM_RebuildGuides(benchmark::State &state)
{
    std::unique_ptr<Basis> doc = document(static_cast<int>(state.range(0)));
    checkSame(*doc);
    for (auto _ : state) {
        doc->guidesDirty = 1;
        benchmark::DoNotOptimize(doc->rebuildGuides());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildGuides)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PlainRebuildGuides(benchmark::State &state)
{
    std::unique_ptr<Basis> doc = document(static_cast<int>(state.range(0)));
    // The plain version does not look at guidesDirty, so unlike the loop above nothing has to be
    // set before each pass.
    for (auto _ : state) {
        plainRebuild(*doc);
        benchmark::DoNotOptimize(doc->guideHandles.count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainRebuildGuides)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Two tables of 10,000 handle squares and markers at document positions
// (fractions, as edited points have); one in ten moved. Whole-number
// positions would share a marker bucket, since the bucket is taken from
// the low bits of the coordinates' bit patterns.
constexpr int kGuides = 10000;

void fillTable(GuideTable &t, bool moved)
{
    for (int i = 0; i < kGuides; ++i) {
        // Moves every tenth entry half a unit to the right. Entry 1230 lies in column 30, row 12,
        // at about (219.47, 83.57), and moves to x 219.97; entry 1234 stays put.
        const float shift = moved && i % 10 == 0 ? 0.5f : 0.0f;
        const TmpPoint<float> p(float(i % 100) * 7.31f + 0.17f + shift, float(i / 100) * 6.93f + 0.41f);
        t.addGuide(new GuidePt(p, nullptr, 0));
        t.addMarker(p);
    }
}

void BM_GuideDamage(benchmark::State &state)
{
    GuideTable a(kGuides), b(kGuides);
    fillTable(a, false);
    fillTable(b, true);
    Array<FloatRect> rects(0, 2000);
    for (auto _ : state) {
        // Emptied on each pass, so the counter reported at the end is the count of one comparison,
        // not a running total.
        rects.removeAll();
        GuideTable::damage(a, b, rects, 1.0f);
        benchmark::DoNotOptimize(rects.count);
    }
    state.counters["rects"] = rects.count;
}
BENCHMARK(BM_GuideDamage)->Unit(benchmark::kMillisecond);

// The same comparison scanning the other table for each guide and marker.
void BM_PlainGuideDamage(benchmark::State &state)
{
    GuideTable a(kGuides), b(kGuides);
    fillTable(a, false);
    fillTable(b, true);
    Array<FloatRect> rects(0, 2000);
    // Looks in one direction only, for entries of from that are absent in the other table. The
    // kinds are compared first, so equals is called only on guides of the same kind.
    auto missing = [&rects](const GuideTable &from, const GuideTable &in) {
        for (int i = 0; i < from.guideCount(); ++i) {
            const Guide *g = from.guide(i);
            bool found = false;
            for (int k = 0; k < in.guideCount() && !found; ++k)
                found = in.guide(k)->kind() == g->kind() && g->equals(*in.guide(k));
            if (!found) {
                FloatRect r;
                rects.append(g->shape->displayBounds(r, 1.0f));
            }
        }
        // A missing marker gives a rectangle from 3 before to 5 past its position on both axes:
        // (10, 20) becomes (7, 17, 15, 25).
        for (int i = 0; i < from.markerCount(); ++i) {
            bool found = false;
            for (int k = 0; k < in.markerCount() && !found; ++k)
                found = in.marker(k) == from.marker(i);
            if (!found)
                rects.append(FloatRect(from.marker(i).x - 3, from.marker(i).y - 3, from.marker(i).x + 5,
                                       from.marker(i).y + 5));
        }
    };
    for (auto _ : state) {
        rects.removeAll();
        // Both directions are needed to cover the old and the new place of a moved entry. The 1000
        // moved markers thus give 2000 rectangles.
        missing(a, b);
        missing(b, a);
        benchmark::DoNotOptimize(rects.count);
    }
    state.counters["rects"] = rects.count;
}
BENCHMARK(BM_PlainGuideDamage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
