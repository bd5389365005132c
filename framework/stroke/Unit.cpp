/*
 * Keeps the state that drawable kinds share: three attribute slots, an anchor, flags and a cached
 * bounding box. Reading takes two steps: the archive constructor stores ids only, and relink later
 * turns them into pointers. An attribute change goes through markChanged, which marks the box
 * stale and tells the owner document; the next bounds call recomputes the box from the points a
 * kind supplies through point and pointCount.
 */
#include "framework/stroke/Unit.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"

namespace QZ {
namespace FStroke {

Unit::Unit(Basis *ownerDoc)
    : Base(ownerDoc, nullptr), boundsDirty(1), mark(0), anchor(nullptr), attrs{nullptr, nullptr, nullptr}, flags(0),
      anchorId(-1), attrIds{-1, -1, -1}
{
}

// An attribute lists its units whether they are in or out of the document,
// so this always holds.
Unit::~Unit()
{
    for (Attr *a : attrs)
        if (a)
            a->removeDependent(this);
}

// Empties the slots without calling removeDependent, so the object being dropped is not called
// back from here.
void Unit::forget(Base *object)
{
    for (Attr *&a : attrs)
        if (a == object)
            a = nullptr;
    Base::forget(object);
}

// Works through the virtual pointCount and point. Once ~Unit runs, these resolve to the empty
// versions below, so a kind has to call this from its own destructor.
void Unit::leaveReferrers()
{
    const int n = pointCount();
    for (int i = 0; i < n; ++i)
        if (Pt *p = point(i))
            p->removeReferrer(this);
}

Unit::Unit(ARCBase &archive, Basis *ownerDoc)
    : Base(archive, ownerDoc), boundsDirty(1), mark(0), anchor(nullptr), attrs{nullptr, nullptr, nullptr}, flags(0),
      anchorId(-1), attrIds{-1, -1, -1}
{
    anchorId = readRef(archive);
    attrIds[0] = readRef(archive);
    // The two size words are only tested for being positive.
    if (archive.readInt32() <= 0)
        return;
    int32_t c = archive.readInt32();
    // The count includes slot 0, read above: 3 reads slots 1 and 2, and 1 reads nothing more. The
    // cap keeps slot inside attrIds.
    if (c > 3)
        c = 3;
    for (int slot = 1; slot < c; ++slot)
        attrIds[slot] = readRef(archive);
    if (archive.readInt32() > 0) {
        flags = archive.readInt32();
        archive.skipBlock();
    }
}

void Unit::markChanged()
{
    if (anchor)
        anchor->markChanged();
    // Set before the owner is told, so that bounds asked for during the notification are computed
    // afresh.
    boundsDirty = 1;
    if (owner)
        owner->notifyUnitChanged(this);
}

FloatRect &Unit::bounds(FloatRect &out)
{
    if (boundsDirty) {
        computeBounds(boundsCache);
        boundsDirty = 0;
    }
    out = boundsCache;
    return out;
}

void Unit::saveData(ARCBase &archive)
{
    writeRef(archive, anchor);
    writeRef(archive, attrs[0]);
    // From here the order must match the archive constructor: a positive word, the slot count and
    // the other two ids, then a positive word, the flags and the zero that skipBlock meets.
    archive.writeInt32(16);
    archive.writeInt32(3);
    writeRef(archive, attrs[1]);
    writeRef(archive, attrs[2]);
    archive.writeInt32(8);
    archive.writeInt32(flags);
    archive.writeInt32(0);
}

void Unit::relink(const RelinkTable &table)
{
    anchor = table.at(anchorId);
    for (int slot = 0; slot < 3; ++slot) {
        Base *o = table.at(attrIds[slot]);
        // Checked before the cast. A null entry passes and leaves the slot empty.
        if (o && !o->isAttr())
            QZGlobal::throwError(ErrBadData);
        attrs[slot] = static_cast<Attr *>(o);
    }
    anchorId = -1;
    attrIds[0] = attrIds[1] = attrIds[2] = -1;
}

bool Unit::quickHit(const FloatRect &) { return true; }
bool Unit::hitPoint(const TmpPoint<float> &, float) { return true; }
bool Unit::hitFill(const TmpPoint<float> &) { return true; }
Pt *Unit::point(int) const { return nullptr; }
Undo *Unit::setPoint(int, Pt *, bool) { return nullptr; }
int Unit::pointCount() const { return 0; }
Undo *Unit::fit(bool, bool, bool, float, float) { return nullptr; }
Attr *Unit::curves(TmpPolyPolygon<float> &, bool, bool, bool) { return nullptr; }
void Unit::outlines(Array<GStroke *> &, bool) {}
void Unit::swapProps(Unit *) {}
uint8_t Unit::getFlag() const { return 0; }
void Unit::setFlag(uint8_t) {}
bool Unit::referencePoint(TmpPoint<float> &, bool, bool, float, float) { return false; }

void Unit::collectAttrs(ObjectList &list)
{
    // The test covers what earlier calls put in the list too, so an attribute shared by several
    // units is listed once.
    for (Attr *a : attrs)
        if (a && list.find(a) < 0)
            list.append(a);
}

Attr *Unit::firstAttr() { return attrs[0]; }

FloatRect &Unit::computeBounds(FloatRect &out)
{
    out = FloatRect();
    bool any = false;
    const int n = pointCount();
    for (int i = 0; i < n; ++i) {
        const Pt *p = point(i);
        if (!p)
            continue;
        const TmpPoint<float> &q = p->position;
        // The first present point seeds the box, so the default values of out never mix into it.
        // Points (2,5) and (4,1) give 2, 1, 4, 5.
        if (!any) {
            out = FloatRect(q.x, q.y, q.x, q.y);
            any = true;
            continue;
        }
        if (q.x < out.left)
            out.left = q.x;
        if (q.y < out.top)
            out.top = q.y;
        if (q.x > out.right)
            out.right = q.x;
        if (q.y > out.bottom)
            out.bottom = q.y;
    }
    return out;
}

void Unit::setAttr(Attr *a, int slot)
{
    Attr *old = attrs[slot];
    const bool differs = a != old;
    // A real change is reported twice: with the old attribute still in the slot, and again with
    // the new one.
    if (differs)
        markChanged();
    if (old)
        old->removeDependent(this);
    // Setting the same attribute again moves this unit to the end of its
    // list.
    if (a)
        a->addDependent(this);
    attrs[slot] = a;
    if (differs)
        markChanged();
}

int32_t Unit::getCurves(CurveRecord &record, bool useWork)
{
    record.attr = curves(record.curves, useWork, true, true);
    record.kind = kind();
    return record.kind;
}

void Unit::centroid(TmpPoint<float> &out, bool useWork, bool useStored, float x, float y)
{
    if (referencePoint(out, useWork, !useStored, x, y))
        return;
    const int n = pointCount();
    double sx = 0, sy = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const Pt *p = point(i);
        if (!p)
            continue;
        const TmpPoint<float> &q = useWork ? p->workPosition : p->position;
        sx += q.x;
        sy += q.y;
        ++k;
    }
    // Missing points count in neither the sums nor the divisor: (0,0), (4,0), (2,3) and a null
    // point give (2,1).
    if (k)
        out = TmpPoint<float>(static_cast<float>(sx / k), static_cast<float>(sy / k));
}

} // namespace FStroke
} // namespace QZ
