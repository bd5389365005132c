#include "framework/core/Rect.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"

namespace QZ {
namespace FStroke {

Unit *Basis::unitAt(const TmpPoint<float> &point, float tol)
{
    // Ring order is newest first: the unit drawn on top answers first.
    for (Base *o = ringNextObject(); o && o != this; o = o->ringNextObject()) {
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->isLocked())
            continue;
        FloatRect r;
        u->bounds(r);
        if (r.isValid()) {
            r.offsetEdges(-tol, -tol, tol, tol);
            r.normalize();
            if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom &&
                u->hitPoint(point, tol))
                return u;
        }
        if (u->pathHead() == u && u->hitFill(point))
            return u;
    }
    return nullptr;
}

} // namespace FStroke
} // namespace QZ
