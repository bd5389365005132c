/*
 * Holds a nested document inside a frame of four corner points and reads, saves, copies, outlines
 * and hit-tests the two as one unit. The reading constructor takes corner ids, and relink later
 * turns them into point pointers, so the corners are null in between. Reading recurses when the
 * nested document holds groups of its own, and a depth count shared by all groups bounds that.
 * cornerOutline is the common path from corners to geometry: the fill test, the curves and the
 * outlines build on the polygon it gathers, while the bounds also take in the nested units.
 */
#include "framework/stroke/UnitGroup.h"

#include <memory>

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"

namespace QZ {
namespace FStroke {

namespace {

// Groups being read, outermost first: nested documents read recursively.
// One thread reads documents.
int readDepth = 0;

// Counts one level of reading for as long as it lives, so the level is given back on a normal
// return and on a throw alike.
struct DepthGuard {
    DepthGuard()
    {
        // Tested before the increment: a throwing constructor gets no destructor call, so the
        // count must still be untouched here. With 32 groups open, the next one is refused.
        if (readDepth >= UnitGroup::kMaxReadDepth)
            QZGlobal::throwError(ErrBadData);
        ++readDepth;
    }
    ~DepthGuard() { --readDepth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

} // namespace

UnitGroup::UnitGroup(Basis *ownerDoc)
    : Unit(ownerDoc), content(new Basis(nullptr, 0)), correctionFlag(0), corners{nullptr, nullptr, nullptr, nullptr},
      cornerIds{-1, -1, -1, -1}
{
}

UnitGroup::UnitGroup(ARCBase &archive, Basis *ownerDoc)
    : Unit(archive, ownerDoc), content(nullptr), correctionFlag(0), corners{nullptr, nullptr, nullptr, nullptr},
      cornerIds{-1, -1, -1, -1}
{
    const DepthGuard guard;
    // These eight fields carry nothing into the object; saveData fills them with eight zero
    // integers, which pass here as four numbers and four empty blocks.
    for (int i = 0; i < 4; ++i)
        archive.readInt32();
    for (int i = 0; i < 4; ++i)
        archive.skipBlock();
    contentRect.left = archive.readFloat();
    contentRect.top = archive.readFloat();
    contentRect.right = archive.readFloat();
    contentRect.bottom = archive.readFloat();
    uint8_t flags[4];
    archive.readExact(flags, 4);
    // Only the first of the four flag bytes is kept, but all four must be read to stay in step
    // with the record.
    contentRect.flags = flags[0];
    correctionFlag = archive.readUInt8();
    for (int32_t &id : cornerIds)
        id = readRef(archive);
    // Last: nothing read after it can fail and leave it behind.
    content = new Basis(archive, ownerDoc);
}

UnitGroup::~UnitGroup()
{
    if (present)
        leaveReferrers();
    delete content;
}

void UnitGroup::forget(Base *object)
{
    // No early exit, as one point may fill several corners.
    for (Pt *&p : corners)
        if (p == object)
            p = nullptr;
    Unit::forget(object);
}

void UnitGroup::collectPoints(ObjectList &list)
{
    for (Pt *p : corners)
        if (p)
            list.append(p);
}

Base *UnitGroup::clone() const
{
    // Owned here until the end, so a throw on the way deletes the half-built group.
    std::unique_ptr<UnitGroup> c(new UnitGroup(nullptr));
    // The nested units with what they use, in drawing order, so the copy
    // draws and saves as the original.
    ObjectList units(0, 64);
    for (Base *o = content->oldest(); o; o = content->newerThan(o))
        if (o->isUnit())
            units.append(o);
    ObjectList copies(0, 64);
    Basis::copyUnits(units, copies, false);
    for (Base *o : copies) {
        c->content->link(o);
        o->present = 1;
    }
    // A second pass, so that a unit announces its change only once all the copies are linked and
    // marked present.
    for (Base *o : copies)
        if (o->isUnit()) {
            o->propagateChange();
            o->markChanged();
        }
    c->correctionFlag = correctionFlag;
    c->contentRect = contentRect;
    return c.release();
}

void UnitGroup::saveData(ARCBase &archive)
{
    Unit::saveData(archive);
    for (int i = 0; i < 8; ++i)
        archive.writeInt32(0);
    archive.writeFloat(contentRect.left);
    archive.writeFloat(contentRect.top);
    archive.writeFloat(contentRect.right);
    archive.writeFloat(contentRect.bottom);
    const uint8_t flags[4] = {contentRect.flags, 0, 0, 0};
    archive.write(flags, 4);
    archive.writeUInt8(correctionFlag);
    for (Pt *p : corners)
        writeRef(archive, p);
    content->save(archive);
}

void UnitGroup::relink(const RelinkTable &table)
{
    Unit::relink(table);
    for (int i = 0; i < 4; ++i) {
        Base *o = table.at(cornerIds[i]);
        // Checked before the cast below, which would otherwise treat a different object as a
        // point; a null entry passes and leaves the corner empty.
        if (o && !o->isPt())
            QZGlobal::throwError(ErrBadData);
        corners[i] = static_cast<Pt *>(o);
        cornerIds[i] = -1;
    }
}

void UnitGroup::cornerOutline(TmpPolygon<float> &poly, bool useWork) const
{
    poly.removeAll();
    for (const Pt *p : corners)
        if (p)
            poly.append(useWork ? p->workPosition : p->position);
    poly.closed = 1;
}

bool UnitGroup::quickHit(const FloatRect &rect)
{
    FloatRect b, r;
    bounds(b);
    if (!b.isValid() || !rect.isValid())
        return false;
    b.normalize();
    r.assign(rect, true);
    return b.left <= r.right && r.left <= b.right && b.top <= r.bottom && r.top <= b.bottom;
}

bool UnitGroup::hitPoint(const TmpPoint<float> &p, float) { return hitFill(p); }

bool UnitGroup::hitFill(const TmpPoint<float> &p)
{
    TmpPolygon<float> outline(true, 4);
    cornerOutline(outline, false);
    return outline.contains(p);
}

Undo *UnitGroup::setPoint(int index, Pt *pt, bool wantUndo)
{
    if (index < 0 || index > 3)
        return nullptr;
    // Made before the slot changes, because it keeps the outgoing corner.
    Undo *record = wantUndo ? new UndoSetPt(this, index, corners[index]) : nullptr;
    if (corners[index])
        corners[index]->removeReferrer(this);
    corners[index] = pt;
    if (pt)
        pt->addReferrer(this);
    boundsDirty = 1;
    return record;
}

Attr *UnitGroup::curves(TmpPolyPolygon<float> &list, bool, bool, bool)
{
    TmpPolygon<float> &chain = list.addPolygon();
    TmpPolygon<float> outline(true, 4);
    cornerOutline(outline, false);
    // Four corners A to D give A A B B B C C C D D: ten points, three cubics sharing their joints.
    // With fewer than two corners the polygon added above stays empty.
    if (outline.count > 1)
        for (int i = 0; i < outline.count; ++i) {
            // Each corner ends one straight cubic and starts the next.
            const int times = i == 0 || i == outline.count - 1 ? 2 : 3;
            for (int k = 0; k < times; ++k)
                chain.append(outline[i]);
        }
    return attrs[0];
}

void UnitGroup::outlines(Array<GStroke *> &shapes, bool)
{
    TmpPolygon<float> outline(true, 4);
    cornerOutline(outline, false);
    if (outline.count > 1)
        shapes.append(new GStrokePolygon(outline, 0));
}

void UnitGroup::swapProps(Unit *other)
{
    if (other && other->kind() == KindUnitGroup)
        markChanged();
}

FloatRect &UnitGroup::computeBounds(FloatRect &out)
{
    Unit::computeBounds(out);
    for (Base *o = content->oldest(); o; o = content->newerThan(o))
        if (o->isUnit()) {
            FloatRect b;
            o->bounds(b);
            out.unite(b);
        }
    return out;
}

} // namespace FStroke
} // namespace QZ
