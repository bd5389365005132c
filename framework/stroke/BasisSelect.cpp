// Selection of a vector document: the picked units and points and the undo
// records of each change.
#include "framework/stroke/Basis.h"

#include "framework/core/Err.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/View.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>

namespace QZ {
namespace FStroke {

// Changes which units and points are selected and hands back undo records whose Do takes the
// change back. Selection changes go through invalidateViews, which marks the views and the derived
// guide lists as out of date, and flushChangeNotice later tells the drafter of a pending change.
// getActiveUnits widens the selection along the paths its points touch, and setLock and fitAll
// work on its result. It reads the guide lists without refreshing them, so what it finds depends
// on their state.
int Basis::invalidateViews(bool setGuidesDirty)
{
    for (int i = 0; i < views.count; ++i)
        views[i]->setGuidesDirty(setGuidesDirty ? 1 : 0);
    // Passing false does not clear a flag set earlier; only a finished rebuildGuides does that.
    if (setGuidesDirty)
        guidesDirty = 1;
    noteChange();
    return views.count;
}

// An empty selection returns null and disturbs no view. The record is made even when no undo is
// wanted, because it holds the only copy of the list once the selection is emptied.
UndoActiveDelAll *Basis::deselectAll(bool wantUndo)
{
    if (selection.count == 0)
        return nullptr;
    std::unique_ptr<UndoActiveDelAll> record(new UndoActiveDelAll(this, selection));
    selection.removeAll();
    try {
        invalidateViews(true);
    } catch (...) {
        // Nothing changed without the record that restores it.
        selection.assign(record->objects, true);
        throw;
    }
    noteChange();
    return wantUndo ? record.release() : nullptr;
}

// Only the exclusive mode checks for repeats, drops conflicting entries and records its steps. The
// other mode just appends, so its caller must know the object is not yet selected and make the
// record itself, as selectList does.
UndoAry *Basis::select(Base *object, bool wantUndo, bool exclusive)
{
    std::unique_ptr<UndoAry> held(wantUndo ? new UndoAry : nullptr);
    UndoAry *result = held.get();
    if (exclusive) {
        // Each record and its room exist before the change it records, so
        // that a failure leaves no change without its record; the changes
        // made so far then go back.
        auto recorded = [result](Undo *made) {
            // The record gets an owner before reserve runs, so it is freed if making room throws.
            std::unique_ptr<Undo> record(made);
            result->reserve(1);
            return record;
        };
        try {
            // A unit and its own points are never selected together.
            auto drop = [this, result, &recorded](Base *o) {
                const int i = selection.find(o);
                if (i < 0)
                    return;
                // The order is record, removal, append: the room is already reserved, so nothing
                // can fail between the change and the keeping of its record.
                std::unique_ptr<Undo> record(result ? recorded(new UndoActiveDel(o, this)) : nullptr);
                selection.removeAt(i);
                if (record)
                    result->append(record.release());
            };
            // Handles both directions. For a point, the units that refer to it are dropped here;
            // for a unit, its own points are dropped below. Selecting point P of a selected unit U
            // thus gives two records, the removal of U and the addition of P.
            if (object->referrers) {
                const ObjectList users(*object->referrers);
                for (int i = 0; i < users.count; ++i)
                    drop(users[i]);
            }
            ObjectList points;
            object->collectPoints(points);
            for (int i = 0; i < points.count; ++i)
                drop(points[i]);
            // An object that is already selected keeps its place and gets no second entry.
            if (selection.find(object) < 0) {
                std::unique_ptr<Undo> record(result ? recorded(new UndoActive(object, this, true)) : nullptr);
                selection.append(object);
                if (record)
                    result->append(record.release());
            }
        } catch (...) {
            if (result)
                result->Do();
            throw;
        }
    } else {
        selection.append(object);
    }
    try {
        invalidateViews(true);
    } catch (...) {
        // What the records hold goes back before the error passes on.
        if (result)
            result->Do();
        throw;
    }
    noteChange();
    return held.release();
}

// Null means either that the object was not selected or that no undo was wanted. The record is
// built while the object is still in the selection, and thrown away in both of those cases.
UndoActiveDel *Basis::deselect(Base *object, bool wantUndo)
{
    UndoActiveDel *record = new UndoActiveDel(object, this);
    const int i = selection.find(object);
    if (i >= 0) {
        selection.removeAt(i);
        invalidateViews(true);
        noteChange();
        if (wantUndo)
            return record;
    }
    delete record;
    return nullptr;
}

// Empties out first, then lists each point once. A selected unit contributes all its points.
void Basis::collectActivePoints(ObjectList &out)
{
    out.removeAll();
    auto addOnce = [&out](Base *p) {
        if (p && out.find(p) < 0)
            out.append(p);
    };
    // The handles go in ahead of their node and include those on neighbouring segments that are
    // not selected, so moving a node takes its handles along.
    auto addNode = [&](Base *p) {
        if (!p || !p->isPt())
            return;
        ObjectList handles;
        static_cast<Pt *>(p)->handlesOfNode(handles);
        for (int k = 0; k < handles.count; ++k)
            addOnce(handles[k]);
        addOnce(p);
    };
    for (int i = 0; i < selection.count; ++i) {
        Base *o = selection[i];
        if (o->isPt())
            addNode(o);
        ObjectList points;
        o->collectPoints(points);
        for (int k = 0; k < points.count; ++k)
            addNode(points[k]);
    }
}

// Each point moves once, however many selected units share it: with offset (5, 0) a shared node at
// (10, 0) lands on (15, 0), not (20, 0). Returns false when there is nothing to move, and makes no
// undo record.
bool Basis::moveActivePoints(const TmpPoint<float> &offset)
{
    ObjectList points;
    collectActivePoints(points);
    if (points.count == 0)
        return false;
    ObjectList users;
    for (int i = 0; i < points.count; ++i)
        if (const ObjectList *refs = points[i]->referrers)
            for (int k = 0; k < refs->count; ++k)
                if (users.find((*refs)[k]) < 0)
                    users.append((*refs)[k]);
    // The users are marked while the points are still in their old places, and again below once
    // they have moved.
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    for (int i = 0; i < points.count; ++i) {
        Pt *p = static_cast<Pt *>(points[i]);
        p->setPosition(p->position + offset, false, false);
    }
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    return true;
}

void Basis::refreshViews()
{
    for (int i = 0; i < views.count; ++i)
        views[i]->refresh();
}

Basis *Basis::flushChangeNotice()
{
    if (changePending) {
        // Reset before the call, so that a change noted while the drafter responds stays pending
        // for the next flush. With no drafter the notice is simply dropped.
        changePending = 0;
        if (drafter)
            drafter->documentModified(this, selection.count, 0);
    }
    return this;
}

// The selection is looked up afresh for each entry, so an unselected object listed twice is
// selected and then deselected again.
UndoAry *Basis::toggleSelect(const ObjectList &list, bool wantUndo, bool exclusive)
{
    if (list.count == 0)
        return nullptr;
    std::unique_ptr<UndoAry> result(new UndoAry);
    for (int i = 0; i < list.count; ++i) {
        Base *o = list[i];
        // The two calls return different record types, and the conditional needs the casts to
        // reach a common one.
        Undo *step = selection.find(o) >= 0 ? static_cast<Undo *>(deselect(o, wantUndo))
                                            : static_cast<Undo *>(select(o, wantUndo, exclusive));
        if (step)
            result->append(step);
    }
    noteChange();
    return wantUndo ? result.release() : nullptr;
}

// The list must hold no object that is already selected, as the plain mode of select does not
// look. One record covers the whole list in place of one per object.
UndoAry *Basis::selectList(const ObjectList &list, bool wantUndo)
{
    if (list.count == 0)
        return nullptr;
    for (int i = 0; i < list.count; ++i)
        select(list[i], false, false);
    noteChange();
    if (!wantUndo)
        return nullptr;
    auto *result = new UndoAry;
    result->append(new UndoActiveAll(this, list));
    return result;
}

// The two directions differ in reach: locking takes the active units and then empties the
// selection, while unlocking ignores the selection, frees every locked unit of the document and
// selects those. Null means there was nothing to lock or unlock.
UndoAry *Basis::setLock(bool lock, bool wantUndo)
{
    std::unique_ptr<UndoAry> result(new UndoAry);
    auto keep = [&result](Undo *u) {
        if (u)
            result->append(u);
    };
    if (lock) {
        ObjectList units;
        getActiveUnits(units);
        if (units.count == 0)
            return nullptr;
        for (int i = 0; i < units.count; ++i) {
            Unit *u = static_cast<Unit *>(units[i]);
            // The flag record has to be made before the flag changes, since it is there to bring
            // the old value back.
            if (wantUndo)
                keep(new UndoUnitFlg(u));
            u->flags |= Unit::kLocked;
        }
        keep(deselectAll(true));
        invalidateViews(true);
        keep(new UndoGuideDirty(this));
        return wantUndo ? result.release() : nullptr;
    }
    ObjectList unlocked;
    for (Base *o = oldest(); o; o = newerThan(o)) {
        if (!o->isUnit() || !static_cast<Unit *>(o)->isLocked())
            continue;
        Unit *u = static_cast<Unit *>(o);
        // The old selection is dropped only when the first locked unit turns up, so a call that
        // finds none leaves it untouched.
        if (unlocked.count == 0)
            keep(deselectAll(true));
        if (wantUndo)
            keep(new UndoUnitFlg(u));
        u->flags &= ~Unit::kLocked;
        unlocked.append(u);
    }
    if (unlocked.count == 0)
        return nullptr;
    keep(selectList(unlocked, wantUndo));
    return wantUndo ? result.release() : nullptr;
}

// Appends to out, then sorts the whole of it, including what the caller had put there. It also
// changes the document: guidePointUnits may grow, and it and guideUnits are left sorted.
void Basis::getActiveUnits(ObjectList &out)
{
    for (int i = 0; i < selection.count; ++i)
        if (selection[i]->isUnit())
            out.append(selection[i]);

    const auto less = std::less<Base *>();
    ObjectList pointSet(guidePoints);
    std::sort(pointSet.begin(), pointSet.end(), less);
    auto inSorted = [&less](const ObjectList &l, Base *o) {
        return std::binary_search(l.begin(), l.end(), o, less);
    };
    // A sorted twin of guidePointUnits, which itself grows unsorted in the loop.
    ObjectList known(guidePointUnits);
    std::sort(known.begin(), known.end(), less);
    ObjectList points;
    for (int i = 0; i < guidePoints.count; ++i) {
        const ObjectList *refs = guidePoints[i]->referrers;
        for (int k = 0; refs && k < refs->count; ++k) {
            Base *u = (*refs)[k];
            if (!u->isUnit() || inSorted(known, u))
                continue;
            points.removeAll();
            u->collectPoints(points);
            bool all = true;
            for (int j = 0; j < points.count && all; ++j)
                if (points[j] && points[j]->isPt() && !points[j]->isHandle() && !inSorted(pointSet, points[j]))
                    all = false;
            if (all) {
                guidePointUnits.append(u);
                // Inserting at the lower bound keeps known searchable, so a unit met again through
                // another point is not added twice. With addresses 10 and 30 known, 20 goes in at
                // index 1.
                known.insertAt(static_cast<int>(std::lower_bound(known.begin(), known.end(), u, less) - known.begin()),
                               u);
            }
        }
    }

    // The path walk below searches both lists by halving, which fails on unsorted ones.
    std::sort(guideUnits.begin(), guideUnits.end(), less);
    std::sort(guidePointUnits.begin(), guidePointUnits.end(), less);
    std::sort(out.begin(), out.end(), less);
    ObjectList extra;
    std::unordered_set<Base *> walked;
    for (int i = 0; i < selection.count; ++i) {
        Base *p = selection[i];
        if (!p->isPt() || !p->referrers)
            continue;
        for (int k = 0; k < p->referrers->count; ++k) {
            Base *u = (*p->referrers)[k];
            if (!u->isUnit() || walked.count(u))
                continue;
            Base *head = u->pathHead();
            Base *s = head;
            do {
                // Marking every segment, including those not added to extra, lets a path be walked
                // once however many of its points are selected.
                walked.insert(s);
                if (!inSorted(guideUnits, s) && !inSorted(guidePointUnits, s))
                    extra.append(s);
                s = s->pathNextObject();
            } while (s && s != head);
        }
    }
    // Merged into out, which stays sorted and without repeats.
    out.appendAll(extra);
    // A repeat may come from the caller's own entries; the sort puts equal ones side by side,
    // which std::unique depends on.
    std::sort(out.begin(), out.end(), less);
    out.count = static_cast<int>(std::unique(out.begin(), out.end()) - out.begin());
}

// Returns null when no undo is wanted or useWork is set; otherwise an array, which may be empty.
// The unit given as except is left as it is.
UndoAry *Basis::fitAll(bool wantUndo, bool useWork, Unit *except, bool flag, float ax, float ay)
{
    std::unique_ptr<UndoAry> result(wantUndo && !useWork ? new UndoAry : nullptr);
    ObjectList units;
    getActiveUnits(units);
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        if (u == except)
            continue;
        // Room before the fit, so that its record is never lost; a failure
        // takes back the fits made so far.
        if (result)
            result->reserve(1);
        // Declared outside the try so that the handler can still reach a step whose ready failed.
        std::unique_ptr<Undo> step;
        try {
            step.reset(u->fit(wantUndo, useWork, flag, ax, ay));
            if (step)
                step->ready();
        } catch (...) {
            // Goes back newest first: the step not yet in the array, then the fits recorded before
            // it. An Err raised on the way is swallowed, so the caller receives the first failure.
            try {
                if (step)
                    step->Do();
                if (result)
                    result->Do();
            } catch (const Err &) {
                // Without memory for the way back the fits stay, whole units.
            }
            throw;
        }
        if (result && step)
            result->append(step.release());
    }
    return result.release();
}

} // namespace FStroke
} // namespace QZ
