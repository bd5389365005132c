#include "framework/core/Rect.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"

namespace QZ {
namespace FStroke {

namespace {

// An unlocked unit whose bounds grown by tol hold the point and whose point
// test accepts it, or a path head whose fill holds it.
bool hits(Unit *u, const TmpPoint<float> &point, float tol)
{
    if (u->isLocked())
        return false;
    FloatRect r;
    u->bounds(r);
    if (r.isValid()) {
        r.offsetEdges(-tol, -tol, tol, tol);
        r.normalize();
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom &&
            u->hitPoint(point, tol))
            return true;
    }
    return u->pathHead() == u && u->hitFill(point);
}

} // namespace

Unit *Basis::unitAt(const TmpPoint<float> &point, float tol)
{
    // Ring order is newest first: the unit drawn on top answers first.
    for (Base *o = ringNextObject(); o && o != this; o = o->ringNextObject())
        if (o->isUnit() && hits(static_cast<Unit *>(o), point, tol))
            return static_cast<Unit *>(o);
    return nullptr;
}

Unit *Basis::guideUnitAt(const TmpPoint<float> &point, float tol)
{
    // A copy: a hit test may refit a unit, which dirties the lists.
    ObjectList units(guideUnits);
    units.appendAll(guidePointUnits);
    for (int i = 0; i < units.count; ++i)
        if (hits(static_cast<Unit *>(units[i]), point, tol))
            return static_cast<Unit *>(units[i]);
    return nullptr;
}

Pt *Basis::guidePointAt(const TmpPoint<float> &point, float tol)
{
    const ObjectList *lists[2] = {&guidePoints, &guideUnitNodes};
    for (const ObjectList *list : lists)
        for (int i = 0; i < list->count; ++i) {
            Pt *p = static_cast<Pt *>((*list)[i]);
            const TmpPoint<float> &q = p->position;
            if (q.x - point.x <= tol && point.x - q.x <= tol && q.y - point.y <= tol && point.y - q.y <= tol)
                return p;
        }
    return nullptr;
}

void Basis::restoreUnitFlags(const Array<UnitFlagPair> &pairs)
{
    for (int i = 0; i < pairs.count; ++i)
        pairs[i].unit->setFlag(pairs[i].value);
}

} // namespace FStroke
} // namespace QZ
