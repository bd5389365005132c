// Attribute edits of the active (or named) units: colour, bitmap frame,
// whole attributes, the correction flag and mesh patterns. Attributes are
// never changed in place: a clone takes the old one's slot.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/FlatCopy_p.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <cstring>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// The colour attribute of a unit: along the path for a segment.
AttrColor *colourOf(Unit *u)
{
    // A segment asks firstAttr, any other unit reads slot 0. The result is null when there is no
    // attribute there or it is not a colour, and callers skip such units.
    Attr *a = u->kind() == KindUnitBez ? u->firstAttr() : u->attr(0);
    return a && a->kind() == KindAttrColor ? static_cast<AttrColor *>(a) : nullptr;
}

void appendFit(UndoAry &list, Unit *u, bool wantUndo)
{
    // The step returned by fit belongs to this function: it goes into the list when undo is wanted
    // and is deleted otherwise. Several callers pass true regardless of their own wantUndo,
    // because they build the whole list anyway and only decide at the end whether to hand it out.
    if (Undo *f = u->fit(wantUndo, false, false, 0.5f, 0.5f)) {
        if (wantUndo)
            list.append(f);
        else
            delete f;
    }
}

bool isPlaceholder(const Base *u) { return u->getName() && u->getName()[0] == '-'; }

} // namespace

// A null name selects the active units. Any other name is compared exactly, case included, against
// every unit from the oldest to the newest, and all units that share the name are returned.
void Basis::findUnits(ObjectList &out, const char *name)
{
    if (!name) {
        getActiveUnits(out);
        return;
    }
    for (Base *o = oldest(); o; o = newerThan(o))
        if (o->isUnit() && o->getName() && std::strcmp(o->getName(), name) == 0)
            out.append(o);
}

// A path enters only through its head: when just a later segment is among the active units, the
// path is not listed. Paths already in out count as seen, so calling this with a filled list adds
// no path twice.
void Basis::collectActivePaths(ObjectList &out)
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    for (int i = 0; i < units.count; ++i) {
        Base *u = units[i];
        if (u->pathHead() != u)
            continue;
        bool same = false;
        for (int k = 0; k < out.count && !same; ++k)
            same = out[k]->inSamePath(u);
        if (!same)
            out.append(u);
    }
}

// Returns an empty list, not null, when undo is wanted but every unit already has the value.
UndoAry *Basis::setActiveUnitFlag(uint8_t value, bool wantUndo)
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<UndoAry> result(new UndoAry);
    bool changed = false;
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        if (u->getFlag() == value)
            continue;
        // The step clones the unit, so it has to be made before setFlag or it would save the new
        // flag. The fit follows the change because it has to work with the new value.
        if (wantUndo)
            result->append(new UndoUnitEmptyMember(u));
        u->setFlag(value);
        appendFit(*result, u, wantUndo);
        changed = true;
    }
    if (changed) {
        invalidateViews(true);
        if (wantUndo)
            result->append(new UndoGuideDirty(this));
    }
    return wantUndo ? result.release() : nullptr;
}

// The undo steps are collected even when wantUndo is false, and the list is then dropped on
// return. Units other than meshes are passed over.
UndoAry *Basis::applyMeshPatternToActive(int32_t columns, int32_t rows, const TmpPoint<float> *nodes, bool p4,
                                         bool p5, bool p6, bool p7, bool wantUndo)
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<UndoAry> result(new UndoAry);
    bool changed = false;
    for (int i = 0; i < units.count; ++i) {
        if (units[i]->kind() != KindUnitMesh)
            continue;
        auto *m = static_cast<UnitMesh *>(units[i]);
        // Both conditions must hold for a mesh to be left alone; one with a zero flag or a zero
        // textMode still gets the grid.
        if (m->getFlag() != 0 && m->textMode != 0)
            continue;
        if (UndoAry *step = m->setGrid(columns, rows, nodes, p4, p5, p6, p7, true))
            result->append(step);
        appendFit(*result, m, true);
        changed = true;
    }
    if (changed) {
        invalidateViews(true);
        result->append(new UndoGuideDirty(this));
    }
    return wantUndo ? result.release() : nullptr;
}

// Units without a colour attribute are skipped. For the others the colour is cloned, changed and
// put in place of the old one, so a unit outside the selection that shares the old attribute is
// not recoloured by applyValues.
UndoAry *Basis::setActiveColor(const AttrColor *values, bool recolour, bool wantUndo)
{
    if (!values)
        return nullptr;
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<UndoAry> result(new UndoAry);
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        AttrColor *old = colourOf(u);
        if (!old)
            continue;
        std::unique_ptr<AttrColor> clone(static_cast<AttrColor *>(old->cloneAttr()));
        clone->applyValues(*values, recolour);
        AttrColor *c = clone.get();
        if (u->kind() == KindUnitBez) {
            // A segment's colour was found along its path and need not sit on this unit, so the
            // exchange is left to the path. Other units are handled slot by slot below.
            if (UndoAry *step = static_cast<UnitBez *>(u)->replaceAttrOnPath(old, c, true, false))
                result->append(step);
        } else {
            // The same attribute may fill more than one slot. Each slot that held the old one gets
            // the same clone, so they go on sharing; slots with a different attribute are
            // untouched.
            for (int s = 0; s < 3; ++s)
                if (u->attr(s) == old) {
                    result->append(new UndoSetAttr(u, s, true));
                    u->setAttr(c, s);
                }
        }
        clone.release();
        // The check keeps an attribute that is already in the ring from being linked a second
        // time.
        if (!c->inRing())
            link(c);
        appendFit(*result, u, true);
        invalidateViews(true);
        result->append(new UndoGuideDirty(this));
    }
    return wantUndo ? result.release() : nullptr;
}

// Builds the colour values common to the selection on a private clone, which the caller owns. The
// attributes of the units are only read. Null means that no active unit has a colour.
AttrColor *Basis::activeColor(bool recolour)
{
    setAllMarks(0);
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<AttrColor> result;
    for (int i = 0; i < units.count; ++i) {
        AttrColor *a = colourOf(static_cast<Unit *>(units[i]));
        if (!a)
            continue;
        if (!result) {
            result.reset(static_cast<AttrColor *>(a->cloneAttr()));
            // The first colour is intersected with itself so that recolour applies to it as well,
            // even when no second colour follows.
            if (recolour)
                result->intersectValues(*result, true);
        } else {
            result->intersectValues(*a, recolour);
        }
    }
    return result.release();
}

// Looks at all three slots of each active unit. The first bitmap frame found supplies the values
// and every later one narrows them; the caller owns the result, which is null when there is no
// such attribute.
AttrBitmapFrame *Basis::activeFrameAttr()
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<AttrBitmapFrame> result;
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        for (int s = 0; s < 3; ++s) {
            Attr *a = u->attr(s);
            if (!a || a->kind() != KindAttrBitmapFrame)
                continue;
            auto *f = static_cast<AttrBitmapFrame *>(a);
            if (!result)
                result.reset(f->copyValues());
            else
                result->intersectValues(*f);
        }
    }
    return result.release();
}

UndoAry *Basis::setActiveFrameAttr(const AttrBitmapFrame *values, bool wantUndo)
{
    if (!values)
        return nullptr;
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<UndoAry> result(new UndoAry);
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        bool changed = false;
        for (int s = 0; s < 3; ++s) {
            Attr *a = u->attr(s);
            if (!a || a->kind() != KindAttrBitmapFrame)
                continue;
            // Each slot gets a clone of its own, so an attribute shared by two units ends up as
            // two separate ones. Values are applied before the clone goes into the slot.
            std::unique_ptr<AttrBitmapFrame> clone(static_cast<AttrBitmapFrame *>(a->cloneAttr()));
            clone->applyValues(*values);
            result->append(new UndoSetAttr(u, s, true));
            // The pointer keeps the clone until it is linked, so a failure in link or in the step
            // above does not leak it.
            link(clone.get());
            u->setAttr(clone.release(), s);
            changed = true;
        }
        if (changed) {
            appendFit(*result, u, true);
            invalidateViews(true);
            result->append(new UndoGuideDirty(this));
        }
    }
    return wantUndo ? result.release() : nullptr;
}

// Works on the active units when name is null, else on the units of that name, and only on
// segments. The caller keeps attr, since each path receives a clone.
UndoAry *Basis::replaceAttr(const char *name, Attr *attr, int32_t kind, bool clearPlaceholders, bool wantUndo)
{
    ObjectList targets(0, 64), handled(0, 64);
    findUnits(targets, name);
    std::unique_ptr<UndoAry> result(new UndoAry);
    for (int i = 0; i < targets.count; ++i) {
        if (targets[i]->kind() != KindUnitBez)
            continue;
        Unit *u = static_cast<Unit *>(targets[i]);
        bool onHandled = false;
        for (int k = 0; k < handled.count && !onHandled; ++k)
            onHandled = handled[k]->inSamePath(u);
        if (onHandled) {
            // One attribute serves the whole path. With targets A and B on the same path, A is
            // dealt with first, and B then only has its slot 0 emptied so that it does not carry a
            // second one.
            if (u->attr(0)) {
                result->append(new UndoSetAttr(u, 0, true));
                u->setAttr(nullptr, 0);
            }
            continue;
        }
        Attr *old = u->attr(0);
        // A kind of 512 accepts an old attribute of any kind; other values must match it. A
        // segment with an empty slot 0 gets nothing, so this replaces but never adds.
        if (old && attr && (kind == 512 || old->kind() == kind)) {
            std::unique_ptr<Attr> clone(attr->cloneAttr());
            // The number is given to the clone, so each road put in place has its own and attr
            // keeps the one it came with.
            numberRoad(clone.get());
            // This step is added even when wantUndo is false, because the count of the list tells
            // further down whether anything changed and the views need a redraw.
            result->append(new UndoSetAttr(u, 0, true));
            link(clone.get());
            u->setAttr(clone.release(), 0);
            if (clearPlaceholders && isPlaceholder(u)) {
                if (wantUndo)
                    result->append(new UndoChgName(u));
                u->setName(nullptr);
            }
        }
        handled.append(u);
    }
    const bool any = result->count > 0;
    if (any) {
        invalidateViews(true);
        result->append(new UndoGuideDirty(this));
    }
    return wantUndo ? result.release() : nullptr;
}

// Gives each path among the targets its own bitmap object and frame attribute. Unlike replaceAttr,
// it does not need an old attribute in the slot. With a null bitmap only the placeholder names are
// cleared.
UndoAry *Basis::setBitmapFrame(const char *name, FBitmap *bitmap, int32_t type, float sizeX, float sizeY, float width,
                               float paramA, float paramB, float angle, bool clearPlaceholders, const void *data,
                               int32_t size, bool wantUndo)
{
    ObjectList targets(0, 64), handled(0, 64);
    findUnits(targets, name);
    std::unique_ptr<UndoAry> result(new UndoAry);
    for (int i = 0; i < targets.count; ++i) {
        Unit *u = static_cast<Unit *>(targets[i]);
        // This comes before the kind test, so placeholder names are cleared on units of every
        // kind, not just on segments.
        if (clearPlaceholders && isPlaceholder(u)) {
            if (wantUndo)
                result->append(new UndoChgName(u));
            u->setName(nullptr);
        }
        if (u->kind() != KindUnitBez)
            continue;
        bool onHandled = false;
        for (int k = 0; k < handled.count && !onHandled; ++k)
            onHandled = handled[k]->inSamePath(u);
        if (onHandled) {
            if (u->attr(0)) {
                result->append(new UndoSetAttr(u, 0, true));
                u->setAttr(nullptr, 0);
            }
            continue;
        }
        if (!bitmap)
            continue;
        // The document gets a flat copy, and the bitmap passed in stays with the caller. The copy
        // is released only once the Bitmap object exists, so a failing constructor leaks nothing.
        std::unique_ptr<FBitmap> flat(flatCopy(*bitmap));
        std::unique_ptr<Bitmap> object(new Bitmap(flat.get()));
        flat.release();
        Bitmap *b = object.get();
        // The object goes into the ring before the insertion step is recorded and before the frame
        // attribute refers to it. Keep this order: bitmap first, then the frame, then the slot.
        link(b);
        object.release();
        result->append(new UndoBaseIns(this, b, true));
        std::unique_ptr<AttrBitmapFrame> frame(
            new AttrBitmapFrame(b, type, sizeX, sizeY, width, paramA, paramB, angle));
        frame->setUserData(data, size);
        result->append(new UndoSetAttr(u, 0, true));
        link(frame.get());
        u->setAttr(frame.release(), 0);
        handled.append(u);
    }
    if (result->count > 0) {
        invalidateViews(true);
        result->append(new UndoGuideDirty(this));
    }
    return wantUndo ? result.release() : nullptr;
}

void Basis::numberRoad(Attr *attr)
{
    // The counter is raised before use: at 4, the next road gets 5. Null and attributes of other
    // kinds are ignored and use up no number.
    if (attr && attr->kind() == KindAttrRoad)
        static_cast<AttrRoad *>(attr)->roadNumber = ++roadCounter;
}

void Basis::setAllMarks(uint8_t value)
{
    // The Basis is itself a member of the ring, so coming back to it ends the walk.
    for (Base *o = ringNextObject(); o != this; o = o->ringNextObject())
        if (o->isUnit())
            static_cast<Unit *>(o)->mark = value;
}

} // namespace FStroke
} // namespace QZ
