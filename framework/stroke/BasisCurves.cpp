// Walks that collect curves from a document: curve records, outline
// curves, bezier segments in a rectangle and the outlines of the active
// units.
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitGroup.h"
#include "framework/stroke/UnitMesh.h"

namespace QZ {
namespace FStroke {

namespace {

// Both valid and normalised copies overlap, touching edges included.
bool overlaps(const FloatRect &a, const FloatRect &b)
{
    // An invalid rectangle overlaps nothing, so a unit without valid bounds is left out when a
    // rectangle is given.
    if (!a.isValid() || !b.isValid())
        return false;
    FloatRect x, y;
    x.assign(a, true);
    y.assign(b, true);
    // The comparisons include equality: spans 0 to 10 and 10 to 20 overlap.
    return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}

} // namespace

// The marks are cleared first because add passes over marked units, and old marks would hide some.
// The records are allocated here and belong to the caller.
void Basis::getCurveRecords(Array<CurveRecord *> &records, bool all)
{
    setAllMarks(0);
    auto add = [&records](Base *o) {
        if (!o || !o->isUnit() || static_cast<Unit *>(o)->mark)
            return;
        auto *r = new CurveRecord;
        r->curves.step = 64;
        static_cast<Unit *>(o)->getCurves(*r, false);
        records.append(r);
    };
    if (all) {
        for (Base *o = oldest(); o; o = newerThan(o))
            add(o);
        return;
    }
    for (int i = 0; i < selection.count; ++i) {
        Base *o = selection[i];
        // A selected point stands for the units that refer to it. add filters out referrers that
        // are not units.
        if (o->isPt()) {
            for (int k = 0; o->referrers && k < o->referrers->count; ++k)
                add((*o->referrers)[k]);
        } else {
            add(o);
        }
    }
}

void Basis::getOutlineCurves(TmpPolyPolygon<float> &list, bool all)
{
    Array<CurveRecord *> records(0, 16);
    // The records are only a step on the way: they are owned here and deleted once their curves
    // have gone into list.
    getCurveRecords(records, all);
    for (int i = 0; i < records.count; ++i)
        for (int k = 0; k < records[i]->curves.count; ++k)
            list.add(records[i]->curves[k]);
    records.deleteAll();
}

// The output is a flat run of points in which every four form one segment. A null rect takes all
// units.
void Basis::collectBezierSegments(TmpPolygon<float> &points, const FloatRect *rect)
{
    TmpPolyPolygon<float> list;
    for (Base *o = oldest(); o; o = newerThan(o)) {
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        FloatRect b;
        if (rect && !overlaps(u->bounds(b), *rect))
            continue;
        if (u->kind() == KindUnitBez) {
            TmpPoint<float> four[4];
            if (static_cast<UnitBez *>(u)->controlBoxIntersects(four, rect))
                for (const TmpPoint<float> &p : four)
                    points.append(p);
        } else if (u->kind() == KindUnitMesh) {
            // The list is reused from one mesh to the next and must be emptied, or earlier meshes
            // would be added again.
            list.removeAll();
            u->curves(list, false, true, true);
            for (int i = 0; i < list.count; ++i) {
                const TmpPolygon<float> &poly = list[i];
                // Neighbouring segments share an end point, so 7 points hold (7 - 1) / 3 = 2
                // segments, 0 to 3 and 3 to 6, written out as 8 points. Fewer than 4 points give
                // none.
                for (int s = 0; s < (poly.count - 1) / 3; ++s)
                    for (int k = 0; k < 4; ++k)
                        points.append(poly[3 * s + k]);
            }
        }
    }
}

// Appends new shapes that the caller has to delete. Units that are not segments, groups or meshes
// add nothing.
void Basis::activeOutlines(Array<GStroke *> &shapes)
{
    ObjectList units;
    getActiveUnits(units);
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        if (u->kind() == KindUnitBez) {
            TmpPoint<float> p[4];
            bool complete = true;
            for (int k = 0; k < 4 && complete; ++k) {
                // A segment lacking any of its four points has no outline and is skipped as a
                // whole.
                if (u->point(k))
                    p[k] = u->point(k)->workPosition;
                else
                    complete = false;
            }
            if (!complete)
                continue;
            // With both inner points on the ends next to them the curve is straight, so a plain
            // line from p[0] to p[3] is enough.
            if (p[1] == p[0] && p[2] == p[3]) {
                shapes.append(new GStrokeLine(p[0], p[3]));
            } else {
                TmpPolygon<float> chain(false, 4, 16);
                for (const TmpPoint<float> &q : p)
                    chain.append(q);
                shapes.append(new GStrokeBezier(chain, 0));
            }
        } else if (u->kind() == KindUnitGroup) {
            TmpPolygon<float> frame(true, 0, 16);
            static_cast<UnitGroup *>(u)->cornerOutline(frame, true);
            shapes.append(new GStrokePolygon(frame, 0));
        } else if (u->kind() == KindUnitMesh) {
            TmpPolygon<float> border(true, 0, 64);
            // Only the border of the mesh is taken, as one curve, and not its inner grid.
            static_cast<UnitMesh *>(u)->borderOutline(border, true);
            shapes.append(new GStrokeBezier(border, 0));
        }
    }
}

} // namespace FStroke
} // namespace QZ
