// The drafter's document-side edits: selection, the clipboard with its
// content filter, duplicate, move, stacking order, point positions, the
// grid and the edit of the selected texts. Each runs in one undo step that
// closes on every exit.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/String.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace QZ {
namespace FStroke {

// If beginUndo throws, no Step object exists and its destructor does not run; the depth has not
// been raised either, so the levels stay balanced.
Drafter::Step::Step(Drafter &d, void *view) : drafter(d) { d.beginUndo(view); }

Drafter::Step::~Step()
{
    // A failed edit still hands over what it recorded, so that its undo
    // restores the document; nothing may leave a destructor.
    try {
        drafter.endUndo();
    } catch (...) {
    }
}

namespace {

// Links objects (new to the document, in order) with a record each when
// asked. Every record is made first, so that the objects go in together: one
// left out would leave its neighbours' records pointing at it. The caller
// has made room in the step for the records.
void linkTogether(Drafter &drafter, Basis &doc, const ObjectList &objects, bool wantUndo)
{
    Array<UndoBaseIns *> records(objects.count, 16);
    // Deletes on every exit the records that were not handed over. Slots already passed on are
    // null, and deleting null does nothing.
    struct Unused {
        Array<UndoBaseIns *> &list;
        ~Unused()
        {
            for (int i = 0; i < list.count; ++i)
                delete list[i];
        }
    } unused{records};
    if (wantUndo)
        for (int i = 0; i < objects.count; ++i) {
            // Held until it has been appended, so that an error while the list grows does not lose
            // the record.
            std::unique_ptr<UndoBaseIns> record(new UndoBaseIns(&doc, objects[i], true));
            records.append(record.release());
        }
    for (int i = 0; i < objects.count; ++i) {
        doc.link(objects[i]);
        if (!wantUndo)
            continue;
        // The neighbour can be read only now, because the object has its place in the ring only
        // once it is linked; the record was built before that.
        records[i]->ringNeighbour = objects[i]->ringPrevObject();
        drafter.addUndo(records[i]);
        // The step has taken the record; the null keeps the guard above from deleting it a second
        // time.
        records[i] = nullptr;
    }
}

} // namespace

void Drafter::insertObject(Base *object, bool wantUndo)
{
    // The record that insert returns goes straight to addUndo, which ignores null and deletes a
    // record when no step is open. A caller that wants undo must therefore have begun a step.
    if (basis)
        addUndo(basis->insert(object, wantUndo, true));
}

bool Drafter::hasSelection() const { return basis && basis->selection.count > 0; }

void Drafter::selectAll(void *view, bool wantUndo)
{
    if (!basis)
        return;
    Step step(*this, view);
    // The units, their record and every room first: the selection then
    // changes without allocating, and wholly recorded.
    ObjectList added(0, 64);
    // The ring closes on the document itself, so the walk ends when it comes back to it.
    for (Base *o = basis->ringNextObject(); o != basis; o = o->ringNextObject())
        if (o->isUnit() && !static_cast<Unit *>(o)->isLocked())
            added.append(o);
    // With no unit to select the record stays null; addUndo ignores that, and the step holds at
    // most the deselection.
    std::unique_ptr<UndoActiveAll> record(added.count > 0 ? new UndoActiveAll(basis, added) : nullptr);
    basis->selection.reserve(added.count);
    reserveUndo(2);
    addUndo(basis->deselectAll(wantUndo));
    for (int i = 0; i < added.count; ++i)
        basis->select(added[i], false, false);
    addUndo(record.release());
}

void Drafter::deselectAll(void *view, bool wantUndo)
{
    if (!basis)
        return;
    Step step(*this, view);
    addUndo(basis->deselectAll(wantUndo));
}

void Drafter::clearCopyList()
{
    for (int i = copyList.count - 1; i >= 0; --i)
        delete copyList[i];
    copyList.removeAll();
}

void Drafter::copy(void *window)
{
    if (!basis)
        return;
    // The earlier copy goes before the new one is gathered, so the buffer never mixes two copies.
    clearCopyList();
    // The guide lists follow the selection only once rebuilt.
    basis->rebuildGuides();
    basis->copyGuideUnits(copyList, true);
    // Remembered with the copies because ownCopyFits later compares it with the mode of the
    // document then attached, which may be another one.
    copyMode = basis->contentMode;
    if (!window)
        return;
    QZGlobal::copyStrokes(basis, window, true);
    const AttrString *only = nullptr;
    int strings = 0;
    // The list holds attributes beside the units, so strings are counted by attribute. The pointer
    // keeps the last one found, which is the right one only because it is used when the count is
    // exactly 1.
    for (int i = 0; i < copyList.count; ++i)
        if (copyList[i]->kind() == KindAttrString) {
            only = static_cast<const AttrString *>(copyList[i]);
            ++strings;
        }
    if (strings == 1) {
        String text;
        only->plainText(text);
        QZGlobal::copyText(text.c_str());
    }
}

void Drafter::renderClipboard(void *, unsigned format)
{
    if (!basis || copyList.count == 0)
        return;
    ObjectList units(0, 16);
    // Only the units are passed on: copyUnits makes its own clones from them, so the attributes in
    // copyList need not be handed over separately.
    for (int i = 0; i < copyList.count; ++i)
        if (copyList[i]->isUnit())
            units.append(copyList[i]);
    if (units.count == 0)
        return;
    // The temporary document takes the mode of the copied one, not that of the document attached
    // now.
    Basis rendered(nullptr, copyMode);
    ObjectList clones(0, 64);
    Basis::copyUnits(units, clones, true);
    for (int i = 0; i < clones.count; ++i)
        rendered.link(clones[i]);
    QZGlobal::renderClipboardStrokes(&rendered, format);
}

void Drafter::clear(void *view, bool wantUndo)
{
    if (!basis)
        return;
    basis->rebuildGuides();
    // Taken as copies, because deselectAll and the removals below change the document's own lists
    // while these are still needed.
    const ObjectList selected(basis->selection);
    const ObjectList paths(basis->guidePathUnits);
    Step step(*this, view);
    // Room for every record first: each removal, whole or nothing, then
    // finds its place.
    reserveUndo(selected.count + 2);
    // With three selected objects the room is for five records: this deselection, three removals
    // and the selection of the kept path units.
    addUndo(basis->deselectAll(wantUndo));
    // Removing one object may take a later one in the list with it, so presence is tested just
    // before each removal.
    for (int i = 0; i < selected.count; ++i)
        if (selected[i]->present)
            addUndo(basis->remove(selected[i], wantUndo, true));
    ObjectList kept(0, 16);
    // A path unit may itself have been among the removed objects; only those still present in this
    // document can be selected again.
    for (int i = 0; i < paths.count; ++i)
        if (paths[i]->present && paths[i]->owner == basis)
            kept.append(paths[i]);
    if (kept.count == 0)
        return;
    // The selection's record goes in before the selection changes: undone,
    // it empties the selection, however far the selecting got.
    addUndo(new UndoActiveAll(basis, kept));
    for (int i = 0; i < kept.count; ++i)
        basis->select(kept[i], false, true);
}

void Drafter::cut(void *view, void *window, bool wantUndo)
{
    // The copy must come first, since clear removes the very objects it reads.
    copy(window);
    clear(view, wantUndo);
}

bool Drafter::ownCopyFits() const
{
    // A copy made in mode 2 fits a document of mode 2 or -1, but not one of mode 3. Callers must
    // have checked that a document is attached.
    return copyList.count > 0 && (basis->contentMode == copyMode || basis->contentMode == -1);
}

bool Drafter::canPaste()
{
    if (!basis)
        return false;
    // Strokes from elsewhere are accepted in every mode, since pasteStrokes filters them
    // afterwards. The drafter's own strokes are not filtered on that path, so they must fit as
    // they are; if they do not, a picture or text may still qualify.
    if (QZGlobal::isClipboardStrokes() && (!QZGlobal::isClipboardOwn() || ownCopyFits()))
        return true;
    const int32_t mode = basis->contentMode;
    if (QZGlobal::isClipboardBitmap() && (mode == -1 || mode == 2))
        return true;
    return QZGlobal::isClipboardText() && (mode == -1 || mode == 3);
}

namespace {

// What a content mode lets through. attrs is the master switch: without it colour, string and
// bitmap are not consulted. bare lets a unit stay although none of its attributes passed; bezier
// and mesh decide on the unit's own kind.
struct ContentRule {
    bool attrs, colour, string, bitmap, bare, bezier, mesh;
};

// Mode 0, for example, strips every attribute yet keeps bare Bezier units and refuses meshes,
// while mode 3 keeps strings on meshes and refuses Bezier units. A value outside 0 to 3 restricts
// nothing.
ContentRule ruleFor(int32_t mode)
{
    switch (mode) {
    case 0:
        return {false, false, false, false, true, true, false};
    case 1:
        return {true, false, true, false, false, true, false};
    case 2:
        return {true, true, false, true, false, true, true};
    case 3:
        return {true, false, true, false, false, false, true};
    default:
        return {true, true, true, true, true, true, true};
    }
}

// Kinds not named here, such as roads, pass whenever the mode allows attributes at all.
bool attrAllowed(const ContentRule &r, int32_t kind)
{
    if (!r.attrs)
        return false;
    switch (kind) {
    case KindAttrColor:
        return r.colour;
    case KindAttrString:
        return r.string;
    case KindAttrBitmap:
        return r.bitmap;
    default:
        return true;
    }
}

// Unit kinds other than these two are not restricted by any mode.
bool unitKindAllowed(const ContentRule &r, int32_t kind)
{
    if (kind == KindUnitBez)
        return r.bezier;
    if (kind == KindUnitMesh)
        return r.mesh;
    return true;
}

// Takes the object out of its document and deletes it, first leaving the
// lists of the attributes and points it used.
void drop(Basis &doc, Base *o)
{
    if (o->isUnit())
        for (int slot = 0; slot < 3; ++slot)
            static_cast<Unit *>(o)->setAttr(nullptr, slot);
    ObjectList used(0, 16);
    // The points are collected while the object still knows them, then each loses this referrer.
    // The second pass of filterPasted relies on that: it looks for points whose count has come
    // down to zero.
    o->collectPoints(used);
    for (int i = 0; i < used.count; ++i)
        used[i]->removeReferrer(o);
    doc.unlink(o);
    delete o;
}

// Own strokes copied again into a document of their own (content mode 0).
Basis *ownCopy(const ObjectList &copyList)
{
    ObjectList units(0, 64), copies(0, 64);
    for (int i = 0; i < copyList.count; ++i)
        if (copyList[i]->isUnit())
            units.append(copyList[i]);
    std::unique_ptr<Basis> doc(new Basis(nullptr, 0));
    // copyList is only read here, so the same buffer can be pasted again and again.
    Basis::copyUnits(units, copies, true);
    for (int i = 0; i < copies.count; ++i)
        doc->link(copies[i]);
    return doc.release();
}

// Pasted roads take the target's next numbers; their number lists follow,
// losing the entries that name no pasted road.
void renumberRoads(Basis &pasted, Basis &target)
{
    // The two number lists and roads run in parallel: the same index stands for the same road in
    // all three.
    Array<int32_t> oldNumbers(0, 16), newNumbers(0, 16);
    ObjectList roads(0, 16);
    for (Base *o = pasted.ringNextObject(); o != &pasted; o = o->ringNextObject())
        if (o->kind() == KindAttrRoad) {
            auto *road = static_cast<AttrRoad *>(o);
            // Must be read before numberRoad, after which the field holds the new number.
            oldNumbers.append(road->roadNumber);
            target.numberRoad(road);
            newNumbers.append(road->roadNumber);
            roads.append(road);
        }
    // A second pass, because a list may name a road that comes later in the ring and had no new
    // number yet. If roads 3 and 7 became 12 and 13, the list 3, 5, 7 turns into 12, 13.
    for (int i = 0; i < roads.count; ++i) {
        Array<int32_t> &list = static_cast<AttrRoad *>(roads[i])->numberList;
        // Runs from the end, so that removeAt does not shift entries that are still to be looked
        // at.
        for (int k = list.count - 1; k >= 0; --k) {
            int found = -1;
            for (int j = 0; j < oldNumbers.count && found < 0; ++j)
                if (oldNumbers[j] == list[k])
                    found = j;
            if (found >= 0)
                list[k] = newNumbers[found];
            else
                list.removeAt(k);
        }
    }
}

} // namespace

void Drafter::filterPasted(Basis &doc, int32_t mode)
{
    if (mode == -1)
        return;
    const ContentRule rule = ruleFor(mode);
    // Gathered before anything is dropped, because drop unlinks and deletes the object that the
    // walk would need to go on from.
    ObjectList units(0, 64);
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->isUnit())
            units.append(o);
    for (int i = 0; i < units.count; ++i) {
        auto *u = static_cast<Unit *>(units[i]);
        // Stays false unless at least one attribute passes the rule. In mode 3 a mesh with a
        // colour and a string loses the colour and stays; one with only a colour ends up with
        // nothing and is dropped.
        bool kept = false;
        for (int slot = 0; slot < 3; ++slot) {
            Attr *a = u->attr(slot);
            if (!a)
                continue;
            if (attrAllowed(rule, a->kind()))
                kept = true;
            else
                u->setAttr(nullptr, slot);
        }
        if ((!kept && !rule.bare) || !unitKindAllowed(rule, u->kind()))
            drop(doc, u);
    }
    // What no remaining unit uses: the attributes, then the points and the
    // bitmap objects that no remaining unit or attribute holds.
    for (int pass = 0; pass < 2; ++pass) {
        // Filled completely before the first drop, so the walk never stands on a deleted object.
        // Attributes go in the first pass because dropping them can free the points they held,
        // which the second pass then finds.
        ObjectList unused(0, 64);
        for (Base *o = doc.oldest(); o; o = doc.newerThan(o)) {
            const bool gone = pass == 0 ? o->isAttr() && o->dependentCount() == 0
                                        : (o->isPt() || o->kind() == KindBitmap) && o->referrerCount() == 0;
            if (gone)
                unused.append(o);
        }
        for (int i = 0; i < unused.count; ++i)
            drop(doc, unused[i]);
    }
}

void Drafter::paste(void *view, const PointF *at, void *window, const FloatRect *frame, bool wantUndo)
{
    if (!canPaste())
        return;
    std::unique_ptr<Basis> pasted;
    bool own = false;
    if (QZGlobal::isClipboardStrokes()) {
        pasted.reset(QZGlobal::pasteStrokes(window, false));
        // The buffer steps in only when the clipboard yields no document, and only if its content
        // mode suits the target; the flag then spares it the filter.
        if (!pasted && ownCopyFits()) {
            pasted.reset(ownCopy(copyList));
            own = true;
        }
    }
    if (pasted) {
        pasteStrokes(view, *pasted, own, at, frame, wantUndo);
        return;
    }
    const PointF where = at ? *at : PointF(0, 0);
    // The base answer of -1 has every bit set, so both branches below are open unless a subclass
    // narrows them.
    const int32_t kinds = pasteKinds();
    if (kinds & 1) {
        std::unique_ptr<FBitmap> bitmap(QZGlobal::pasteBitmap(window, true));
        if (bitmap) {
            // Opened only once there is a picture, so a failed read leaves the selection alone and
            // falls through to the text.
            Step step(*this, view);
            addUndo(basis->deselectAll(wantUndo));
            addUndo(basis->newBitmapUnit(where, bitmap.get(), true, wantUndo));
            return;
        }
    }
    if (kinds & 6) {
        char *text = QZGlobal::pasteText(window);
        if (text) {
            // The text arrives as a char array that belongs to this call, hence the deleter with
            // delete[].
            std::unique_ptr<char, void (*)(char *)> hold(text, [](char *t) { delete[] t; });
            TextAttrSet set;
            set.alignment = 1;
            set.crossAlignment = 1;
            Step step(*this, view);
            addUndo(basis->deselectAll(wantUndo));
            addUndo(basis->newStringUnit(where, where, text, &set, nullptr, true, wantUndo));
        }
    }
}

void Drafter::pasteStrokes(void *view, Basis &pasted, bool own, const PointF *at, const FloatRect *frame,
                           bool wantUndo)
{
    // Must run while the objects are still linked in the pasted document, since it finds the roads
    // by walking that ring.
    renumberRoads(pasted, *basis);
    if (!own)
        filterPasted(pasted, basis->contentMode);
    // Every object out of the pasted document, oldest first; owned here until
    // the target takes it.
    ObjectList objects(0, 64);
    while (Base *o = pasted.oldest()) {
        // Room is made before the object leaves its document; if that fails, the object still has
        // an owner.
        objects.reserve(1);
        pasted.unlink(o);
        objects.append(o);
    }
    // Deletes the objects from index taken upwards. While that is 0 an error deletes all of them;
    // once it equals the count, none.
    struct Owned {
        ObjectList &list;
        int taken = 0;
        ~Owned()
        {
            for (int i = list.count - 1; i >= taken; --i)
                delete list[i];
        }
    } owned{objects};

    FloatRect bounds;
    bool any = false;
    for (int i = 0; i < objects.count; ++i)
        if (objects[i]->isPt()) {
            // Only points contribute to the bounds. The first one starts the box, so that no
            // default corner gets mixed in.
            const PointF &p = static_cast<Pt *>(objects[i])->position;
            if (!any) {
                bounds = FloatRect(p.x, p.y, p.x, p.y);
                any = true;
            } else {
                bounds.left = std::min(bounds.left, p.x), bounds.right = std::max(bounds.right, p.x);
                bounds.top = std::min(bounds.top, p.y), bounds.bottom = std::max(bounds.bottom, p.y);
            }
        }
    if (any && frame) {
        const PointF c((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        // A quarter of the extent on each side of the centre, so the tested box is half as wide
        // and high as the strokes. For strokes from 0 to 100 it covers 25 to 75: a frame beginning
        // at 80 counts as missed although the strokes reach into it.
        const float hw = (bounds.right - bounds.left) / 4, hh = (bounds.bottom - bounds.top) / 4;
        FloatRect f = *frame;
        // The comparison needs ordered edges, so a frame given the other way round is turned in
        // the local copy.
        if (f.left > f.right)
            std::swap(f.left, f.right);
        if (f.top > f.bottom)
            std::swap(f.top, f.bottom);
        // Asked of the frame as given. An invalid one never counts as met, so the strokes are
        // centred on at, or on (0, 0) without it.
        const bool valid = frame->isValid();
        const bool meets = valid && c.x - hw <= f.right && c.x + hw >= f.left && c.y - hh <= f.bottom &&
                           c.y + hh >= f.top;
        if (!meets) {
            PointF target = valid ? PointF((f.left + f.right) / 2, (f.top + f.bottom) / 2) : PointF(0, 0);
            if (at)
                target = *at;
            // One offset serves every point, so the strokes move as a whole and keep their shape.
            const PointF d(target.x - c.x, target.y - c.y);
            for (int i = 0; i < objects.count; ++i)
                if (objects[i]->isPt()) {
                    auto *p = static_cast<Pt *>(objects[i]);
                    p->setPosition(PointF(p->position.x + d.x, p->position.y + d.y), false, true);
                }
        }
    }

    Step step(*this, view);
    // Every record and its room first; the selection's record goes in before
    // the selection changes (undone, it empties it, however far it got).
    ObjectList units(0, 64);
    for (int i = 0; i < objects.count; ++i)
        if (objects[i]->isUnit())
            units.append(objects[i]);
    // Null when undo is not wanted or no unit came along, which addUndo accepts.
    std::unique_ptr<UndoActiveAll> selected(wantUndo && units.count > 0 ? new UndoActiveAll(basis, units) : nullptr);
    reserveUndo(objects.count + 2);
    addUndo(basis->deselectAll(wantUndo));
    linkTogether(*this, *basis, objects, wantUndo);
    owned.taken = objects.count; // the document's now
    addUndo(selected.release());
    for (int i = 0; i < units.count; ++i)
        basis->select(units[i], false, true);
}

void Drafter::duplicateActive(void *view, bool wantUndo, float dx, float dy)
{
    if (!basis)
        return;
    ObjectList copies(0, 64);
    // The copies are gathered from the guide lists, which must first be brought in line with the
    // selection.
    basis->rebuildGuides();
    basis->copyGuideUnits(copies, false);
    if (copies.count == 0)
        return;
    struct Owned {
        ObjectList &list;
        int taken = 0;
        ~Owned()
        {
            for (int i = list.count - 1; i >= taken; --i)
                delete list[i];
        }
    } owned{copies};
    Step step(*this, view);
    // Every record's room first, and the selection's record before the
    // selection changes: undone, it empties the selection, however far the
    // selecting got.
    std::unique_ptr<UndoActiveAll> selected(new UndoActiveAll(basis, copies));
    // One record for each copy, one for the deselection and one for the new selection.
    reserveUndo(copies.count + 2);
    addUndo(basis->deselectAll(wantUndo));
    // Shifted before they are linked, so the copies enter the document at their final place and no
    // separate move record is made here.
    for (int i = 0; i < copies.count; ++i)
        if (copies[i]->isPt()) {
            auto *p = static_cast<Pt *>(copies[i]);
            p->setPosition(PointF(p->position.x + dx, p->position.y + dy), false, true);
        }
    linkTogether(*this, *basis, copies, true);
    owned.taken = copies.count; // the document's now
    addUndo(selected.release());
    for (int i = 0; i < copies.count; ++i)
        basis->select(copies[i], false, true);
}

void Drafter::move(void *view, const PointF &vector, bool copyFirst, bool wantUndo)
{
    if (!basis)
        return;
    Step step(*this, view);
    // The duplicate is made in place and becomes the selection, so the move below shifts the
    // copies and the originals stay. Its own step is only an inner level of this one, so both are
    // undone together.
    if (copyFirst)
        duplicateActive(view, true, 0, 0);
    // The record and its room first; it goes in once the move is made (the
    // move fails wholly or not at all).
    std::unique_ptr<UndoMove> moved(wantUndo ? new UndoMove(basis, vector) : nullptr);
    reserveUndo(2);
    basis->moveActivePoints(vector);
    addUndo(moved.release());
    // Comes back as a whole group of records, which goes into the step as a single entry; the room
    // for two covers it and the move. Without undo the group is deleted here.
    UndoAry *fitted = basis->fitAll(wantUndo, false, nullptr, false, 0.5f, 0.5f);
    if (wantUndo)
        addUndo(fitted);
    else
        delete fitted;
    basis->invalidateViews(true);
}

void Drafter::reorderActive(void *view, bool toBack, int32_t skip, bool wantUndo)
{
    if (!basis)
        return;
    Step step(*this, view);
    if (skip)
        return;
    ObjectList units(0, 64);
    basis->getActiveUnits(units);
    const int n = units.count;
    for (int k = 0; k < n; ++k) {
        // Each unit becomes the outermost one in turn, so going to the back runs through the list
        // in reverse. For A, B, C it places C as the oldest, then B below it, then A, which leaves
        // A, B, C in their old order.
        Base *u = units[toBack ? n - 1 - k : k];
        // Both records and their room before the unit moves: the putting
        // back takes its new place once it is there.
        std::unique_ptr<UndoBaseIns> back;
        if (wantUndo) {
            back.reset(new UndoBaseIns(basis, u, false));
            reserveUndo(2);
            // Made while the unit is still linked; its neighbour is lost once unlink has run.
            addUndo(new UndoBaseDel(basis, u, false));
        }
        u->markChanged();
        basis->unlink(u);
        // The oldest object sits just before the document in ring order.
        if (toBack)
            basis->linkOlderThan(basis->oldest(), u);
        else
            basis->link(u);
        if (back) {
            back->ringNeighbour = u->ringPrevObject();
            addUndo(back.release());
        }
    }
}

namespace {

bool passes(const Base *p, int filter, bool withHandles)
{
    // With filter 0 the withHandles flag has no effect.
    if (filter == 0)
        return p->isHandle();
    return withHandles || !p->isHandle();
}

} // namespace

void Drafter::getPointPositions(Array<PointF> &out, int filter, bool withHandles)
{
    if (!basis)
        return;
    ObjectList points(0, 64);
    basis->collectActivePoints(points);
    // Cleared only once a document is known; without one the caller's list keeps its contents.
    out.removeAll();
    for (int i = 0; i < points.count; ++i)
        if (passes(points[i], filter, withHandles))
            out.append(static_cast<Pt *>(points[i])->position);
}

void Drafter::movePoints(const Array<PointF> &positions, bool wantUndo, int filter, bool withHandles)
{
    if (!basis)
        return;
    ObjectList points(0, 64);
    basis->collectActivePoints(points);
    if (points.count != positions.count)
        return;
    // Built before the points change, because afterwards their old positions are gone.
    if (wantUndo)
        addUndo(new UndoPtModify(points));
    for (int i = 0; i < points.count; ++i)
        if (passes(points[i], filter, withHandles))
            static_cast<Pt *>(points[i])->setPosition(positions[i], false, true);
    if (wantUndo)
        addUndo(new UndoGuideDirty(basis));
    basis->invalidateViews(true);
}

void Drafter::showTrackShape(GStroke *shape, bool deleteAfter)
{
    if (!shape)
        return;
    // Takes ownership only when asked to, and then deletes the shape even if no document is there
    // to show it.
    std::unique_ptr<GStroke> hold(deleteAfter ? shape : nullptr);
    if (basis)
        basis->showTrackShape(*shape);
}

void Drafter::showTrackShapes(Array<GStroke *> *list, bool deleteAfter)
{
    if (!list)
        return;
    for (int i = 0; i < list->count && basis; ++i)
        if ((*list)[i])
            basis->showTrackShape(*(*list)[i]);
    // Separate from the showing loop, which does not run without a document: the shapes are
    // deleted either way.
    if (deleteAfter) {
        for (int i = 0; i < list->count; ++i)
            delete (*list)[i];
        list->removeAll();
    }
}

void Drafter::clearTrackShapes()
{
    if (basis)
        basis->clearTrackShapes();
}

void Drafter::getOutlineCurves(TmpPolyPolygon<float> &list, bool all)
{
    if (basis)
        basis->getOutlineCurves(list, all);
}

void Drafter::snapToGrid(PointF &point) const
{
    // Written as negated comparisons so that a step that is not a number also leaves the point
    // alone.
    if (!gridSnap || !(gridStepX > 0.0001f) || !(gridStepY > 0.0001f))
        return;
    // With a step of 10, a coordinate of 14 becomes 10 and one of 15 becomes 20.
    point.x = gridStepX * std::trunc((point.x + gridStepX / 2) / gridStepX);
    point.y = gridStepY * std::trunc((point.y + gridStepY / 2) / gridStepY);
}

void Drafter::editActiveStrings(void *view)
{
    if (!basis)
        return;
    ObjectList units(0, 64), stringUnits(0, 64), attrs(0, 16);
    basis->getActiveUnits(units);
    for (int i = 0; i < units.count; ++i) {
        Attr *a = static_cast<Unit *>(units[i])->attr(0);
        if (a && a->kind() == KindAttrString) {
            stringUnits.append(units[i]);
            // Units may share an attribute: it is offered for editing once, while every unit using
            // it stays in stringUnits.
            if (attrs.find(a) < 0)
                attrs.append(a);
        }
    }
    // Ordered by address, which swapEditedStrings needs for its binary search.
    std::sort(attrs.begin(), attrs.end());
    if (attrs.count > 0) {
        // The hook works on a copy of the list, so attrs keeps the originals. A replacement must
        // stay at the index of the attribute it replaces, since that is how the two lists are
        // matched.
        ObjectList edited(attrs);
        // The cast turns bit 15 into the sign: 0x8001 is negative with bit 0 set and leads to the
        // swap, 0x8000 just returns, and 0 goes on to the plain text edit.
        const int16_t answer = static_cast<int16_t>(editStrings(edited));
        if (answer < 0) {
            if (answer & 1)
                swapEditedStrings(view, stringUnits, attrs, edited);
            return;
        }
    }
    std::unique_ptr<TextAttrSet> set(basis->activeTextAttr());
    if (set) {
        std::vector<std::string> texts;
        for (int i = 0; i < stringUnits.count; ++i) {
            String text;
            static_cast<AttrString *>(static_cast<Unit *>(stringUnits[i])->attr(0))->plainText(text);
            texts.emplace_back(text.c_str());
        }
        // Texts and units are matched by index, so an answer with a different number of texts is
        // not applied.
        if (editTexts(*set, texts) && texts.size() == static_cast<size_t>(stringUnits.count)) {
            bool fontChanged = false;
            {
                // The inner block closes the step before the font message, so that hook does not
                // run inside an open undo step.
                Step step(*this, view);
                for (int i = 0; i < stringUnits.count; ++i) {
                    Unit *u = static_cast<Unit *>(stringUnits[i]);
                    addUndo(new UndoChgName(u));
                    u->setName(nullptr);
                    float oldWidth = 0, oldHeight = 0;
                    // The old size must be measured before the new text is applied, because
                    // refitFreeText compares against it.
                    const bool measured = u->attr(0)->contentSize(oldWidth, oldHeight);
                    uint8_t replaced = 0;
                    addUndo(Unit::applyTextAttr(u, *set, texts[static_cast<size_t>(i)].c_str(), true, &replaced,
                                                true));
                    if (measured && u->kind() == KindUnitMesh)
                        addUndo(static_cast<UnitMesh *>(u)->refitFreeText(oldWidth, oldHeight, true));
                    fontChanged = fontChanged || replaced;
                }
                basis->invalidateViews(true);
                addUndo(new UndoGuideDirty(basis));
            }
            if (fontChanged)
                messageJapaneseFont();
        }
    }
    // A Shift or Ctrl key released while the user is busy in the hook may never reach keyUp; the
    // bits are cleared so that a constraint does not stay on.
    modifierKeys &= static_cast<uint8_t>(~3u);
}

void Drafter::swapEditedStrings(void *view, const ObjectList &units, const ObjectList &sorted,
                                const ObjectList &edited)
{
    {
        Step step(*this, view);
        for (int i = 0; i < units.count; ++i) {
            Unit *u = static_cast<Unit *>(units[i]);
            Base *old = u->attr(0);
            // The position found in sorted is also the index into edited. A unit whose attribute
            // is not in the list is skipped.
            Base *const *hit = std::lower_bound(sorted.begin(), sorted.end(), old);
            if (hit == sorted.end() || *hit != old)
                continue;
            Attr *now = static_cast<Attr *>(edited[static_cast<int>(hit - sorted.begin())]);
            float oldWidth = 0, oldHeight = 0;
            // Measured while the old attribute is still set, for the refit further down.
            const bool measured = static_cast<Attr *>(old)->contentSize(oldWidth, oldHeight);
            addUndo(new UndoSetAttr(u, 0, true));
            // A replacement shared by several units is linked for the first of them; for the
            // others it is already present in this document.
            if (now->owner != basis || !now->present)
                basis->link(now);
            u->setAttr(now, 0);
            // The anchor follows the new text's alignment, as the saved
            // document will have it when it is read again; a free text's
            // frame is laid out around it for the new text.
            if (u->kind() == KindUnitMesh) {
                auto *mesh = static_cast<UnitMesh *>(u);
                addUndo(new UndoUnitEmptyMember(u));
                anchorTextMesh(*mesh);
                if (measured)
                    addUndo(mesh->refitFreeText(oldWidth, oldHeight, true));
            }
            addUndo(u->fit(true, false, false, 0.5f, 0.5f));
        }
        basis->invalidateViews(true);
        addUndo(new UndoGuideDirty(basis));
    }
    modifierKeys &= static_cast<uint8_t>(~3u);
}

// Zero is not negative, so editActiveStrings goes on to editTexts, whose base answer of false then
// leaves the texts unchanged.
int32_t Drafter::editStrings(ObjectList &) { return 0; }
bool Drafter::editTexts(const TextAttrSet &, std::vector<std::string> &) { return false; }

} // namespace FStroke
} // namespace QZ
