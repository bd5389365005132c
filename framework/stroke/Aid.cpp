/*
 * Carries out undoable edits on a vector document: new user data for an attribute, a new image for
 * a picture unit, and a selection change. Each run opens an undo bracket, gathers its records in
 * one UndoAry and hands that to the drafter before closing the bracket; a run without its target
 * only sets done. Records of a value about to be replaced are made before the change. The geometry
 * helpers serve the keepAspect reshape, where quadCoordinates inverts bilinear to carry inner mesh
 * points along.
 */
#include "framework/stroke/Aid.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/OwnPtr.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"

#include <cmath>
#include <cstring>

namespace QZ {
namespace FStroke {

AidUnitChgUsrBuff::AidUnitChgUsrBuff(void *v, Unit *u, const void *block, int size) : Aid(v), unit(u)
{
    // With a null block or a size of zero or less, data stays empty and run passes it on that way.
    if (block && size > 0) {
        data.allocBytes(size);
        std::memcpy(data.data, block, static_cast<size_t>(size));
    }
}

void AidUnitChgUsrBuff::run(Drafter &drafter)
{
    Attr *attr = unit ? unit->attr(0) : nullptr;
    if (attr) {
        drafter.beginUndo(view);
        OwnPtr<UndoAry> step(new UndoAry);
        step->reserve(1);
        // Made while attr still holds its old user data; after setUserData the record could only
        // see the new block.
        step->append(new UndoSetUsrBuff(attr));
        attr->setUserData(data.data, data.count);
        drafter.addUndo(step.release());
        drafter.endUndo();
    }
    done = 1;
}

namespace {

using P = TmpPoint<float>;

float length(P a, P b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

// Unit direction from a to b; (0, 1) for a zero length.
P direction(P a, P b)
{
    const float d = length(a, b);
    return d > 0 ? P(float((b.x - a.x) / d), float((b.y - a.y) / d)) : P(0.0f, 1.0f);
}

// The edge a-b shortened (or lengthened) about its midpoint to `size`.
void resizeEdge(P &a, P &b, float size)
{
    // The midpoint stays put: an edge from (0, 0) to (10, 0) resized to 4 runs from (3, 0) to (7,
    // 0).
    const P mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const P d = direction(mid, b);
    const P e = direction(mid, a);
    const float half = size * 0.5f;
    a = P(mid.x + e.x * half, mid.y + e.y * half);
    b = P(mid.x + d.x * half, mid.y + d.y * half);
}

P bilinear(const P q[4], float u, float v)
{
    // Corners c0 (0, 0), c1 (1, 0), c2 (1, 1), c3 (0, 1).
    return P((1 - u) * (1 - v) * q[0].x + u * (1 - v) * q[1].x + u * v * q[2].x + (1 - u) * v * q[3].x,
             (1 - u) * (1 - v) * q[0].y + u * (1 - v) * q[1].y + u * v * q[2].y + (1 - u) * v * q[3].y);
}

// The unit-square coordinates of p in the quad (Newton steps on the
// bilinear map); false when p lies outside it or the map is degenerate.
bool quadCoordinates(const P q[4], P p, float &u, float &v)
{
    // Starts at the middle and solves a 2x2 linear system for each step. With corners (0, 0), (10,
    // 0), (10, 10), (0, 10) and p (2, 5) the first error is (3, 0) and det is 100, so u drops by
    // 0.3 to 0.2 and v stays 0.5.
    u = 0.5f;
    v = 0.5f;
    for (int i = 0; i < 30; ++i) {
        const P f = bilinear(q, u, v);
        const double fx = f.x - p.x, fy = f.y - p.y;
        const double dxu = (1 - v) * (q[1].x - q[0].x) + v * (q[2].x - q[3].x);
        const double dyu = (1 - v) * (q[1].y - q[0].y) + v * (q[2].y - q[3].y);
        const double dxv = (1 - u) * (q[3].x - q[0].x) + u * (q[2].x - q[1].x);
        const double dyv = (1 - u) * (q[3].y - q[0].y) + u * (q[2].y - q[1].y);
        const double det = dxu * dyv - dxv * dyu;
        if (std::fabs(det) < 1e-12)
            return false;
        u -= float((fx * dyv - fy * dxv) / det);
        v -= float((fy * dxu - fx * dyu) / det);
    }
    // The slack lets a border point that rounding put just outside still count as inside.
    const float eps = 1e-4f;
    return u >= -eps && u <= 1 + eps && v >= -eps && v <= 1 + eps;
}

} // namespace

AidUnitChgBitmap::AidUnitChgBitmap(void *v, Unit *u, FBitmap *b, bool refitFlag, bool keepAspectFlag)
    : Aid(v), unit(u), bitmap(b), refit(refitFlag), keepAspect(keepAspectFlag)
{
}

bool AidUnitChgBitmap::linked(const Unit *unit, const FBitmap *bitmap)
{
    const Basis *doc = unit && bitmap ? unit->owner : nullptr;
    if (!doc)
        return false;
    // The kind test must precede the cast, which is valid only for bitmap objects. Rasters match
    // by address, not content.
    for (const Base *o = doc->oldest(); o; o = doc->newerThan(o))
        if (o->kind() == KindBitmap && static_cast<const Bitmap *>(o)->raster == bitmap)
            return true;
    return false;
}

void AidUnitChgBitmap::run(Drafter &drafter)
{
    Basis *doc = unit ? unit->owner : nullptr;
    if (!doc || !bitmap) {
        done = 1;
        return;
    }
    drafter.beginUndo(view);
    OwnPtr<UndoAry> step(new UndoAry);
    Bitmap *object = new Bitmap(bitmap, nullptr);
    // The object holds the raster from here on, so later code reads it from there; a second run
    // would find no bitmap and only set done.
    bitmap = nullptr;
    doc->link(object);
    step->append(new UndoBaseIns(doc, object, true));
    AttrBitmap *attr = new AttrBitmap(object);
    // Fetched before setAttr fills slot 0 with the new attribute, otherwise the old one could not
    // be removed below.
    Attr *old = unit->attr(0);
    step->append(new UndoSetAttr(unit, 0, false));
    unit->setAttr(attr, 0);
    doc->link(attr);
    step->append(new UndoBaseIns(doc, attr, true));
    if (old) {
        ObjectList referenced(0, 16);
        old->collectPoints(referenced);
        for (int i = 0; i < referenced.count; ++i)
            if (UndoAry *r = doc->remove(referenced[i], true, true))
                step->append(r);
        if (UndoAry *r = doc->remove(old, true, true))
            step->append(r);
    }
    if (keepAspect && unit->kind() == KindUnitMesh) {
        UnitMesh *mesh = static_cast<UnitMesh *>(unit);
        P c[4];
        FBitmap *raster = object->raster;
        if (raster && mesh->getPoints4(c, false) == 4) {
            const float a = length(c[0], c[1]), b = length(c[0], c[3]);
            const float w = float(raster->width), h = float(raster->height);
            if (a > 1 && b > 1 && w > 0 && h > 0) {
                // A is the height that suits width a, C the width that suits height b; the smaller
                // fit wins, so the quad only shrinks. A 200 by 100 quad with a square image gives
                // C = 100, so nw = 100 and nh = 100: the top edge is halved and the bottom edge
                // scaled by the same ratio.
                const float A = a * h / w, C = b * w / h;
                float nw, nh;
                if (a < C) {
                    nw = a;
                    nh = A;
                } else {
                    nw = C;
                    nh = b;
                }
                P n[4] = {c[0], c[1], c[2], c[3]};
                if (nw >= a) {
                    resizeEdge(n[0], n[3], nh);
                    resizeEdge(n[1], n[2], length(c[1], c[2]) * nh / b);
                } else {
                    resizeEdge(n[0], n[1], nw);
                    resizeEdge(n[3], n[2], length(c[3], c[2]) * nw / a);
                }
                ObjectList points(0, 16);
                for (int i = 0; i < mesh->pointCount(); ++i)
                    if (Pt *pt = mesh->point(i))
                        points.append(pt);
                // Built before any point moves, so that it sees the old positions.
                step->append(new UndoPtModify(points));
                // Inner points keep their bilinear coordinates, found in the old quad c and
                // evaluated in the new quad n. A point outside the old quad stays where it is.
                for (int i = 4; i < mesh->pointCount(); ++i) {
                    Pt *pt = mesh->point(i);
                    float u, v;
                    if (pt && quadCoordinates(c, pt->position, u, v))
                        pt->setPosition(bilinear(n, u, v), false, true);
                }
                for (int i = 0; i < 4; ++i)
                    if (Pt *pt = mesh->point(i))
                        pt->setPosition(n[i], false, true);
            }
        }
    }
    // Fitting follows the reshape so that it works with the final corners.
    if (refit)
        if (Undo *r = unit->fit(true, false, false, 0.5f, 0.5f))
            step->append(r);
    doc->invalidateViews(true);
    step->append(new UndoGuideDirty(doc));
    drafter.addUndo(step.release());
    drafter.endUndo();
    done = 1;
}

AidAddActive::AidAddActive(void *v, Base *object, int32_t deselect) : Aid(v), objects(0, 16), deselectFirst(deselect)
{
    if (object)
        objects.append(object);
}

AidAddActive::AidAddActive(void *v, const Array<Base *> &list, int32_t deselect)
    : Aid(v), objects(0, 16), deselectFirst(deselect)
{
    for (int i = 0; i < list.count; ++i)
        objects.append(list[i]);
}

void AidAddActive::run(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (!doc) {
        done = 1;
        return;
    }
    drafter.beginUndo(view);
    OwnPtr<UndoAry> step(new UndoAry);
    // Deselecting comes first, or it would undo the new selection too. With an empty list this is
    // the only selection change.
    if (deselectFirst)
        if (Undo *r = doc->deselectAll(true))
            step->append(r);
    doc->invalidateViews(true);
    step->append(new UndoGuideDirty(doc));
    if (objects.count > 0)
        if (UndoAry *r = doc->selectList(objects, true))
            step->append(r);
    drafter.addUndo(step.release());
    drafter.endUndo();
    done = 1;
}

} // namespace FStroke
} // namespace QZ
