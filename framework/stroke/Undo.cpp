/*
 * Carries out the change records of a vector document and the step that groups them. A record
 * captures its state in its constructor, so it must be built at the right moment around the edit,
 * and every Do leaves it ready for the opposite direction. Records refer to objects by plain
 * pointer, so a step has to replay them in strict order for each to meet the document as it knew
 * it. An object out of the document is kept alive by the record that owns it and is deleted with
 * that record.
 */
#include "framework/stroke/Undo.h"

#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"

#include <cstring>
#include <functional>

namespace QZ {
namespace FStroke {

namespace {

char *copyName(const char *text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char *p = new char[n + 1];
    std::memcpy(p, text, n + 1);
    return p;
}

// Takes an object out of its document's ring as an undo record holds it.
void takeOut(Basis *doc, Base *object)
{
    // Marked while still linked to its document, and the change is propagated once the object is
    // out. An object already out of the ring is not unlinked a second time.
    object->markChanged();
    if (object->inRing())
        doc->unlink(object);
    object->owner = nullptr;
    object->present = 0;
    object->propagateChange();
}

} // namespace

// Records stand alone by default; UndoAry overrides both methods.
bool Undo::canMerge(Undo *) { return false; }
void Undo::absorb(Undo *) {}

// ---- UndoAry ---------------------------------------------------------------

UndoAry::~UndoAry()
{
    // Later records may refer to objects that earlier ones hold, so they go first.
    for (int i = count - 1; i >= 0; --i)
        delete items[i];
    count = 0;
}

void UndoAry::Do()
{
    // With records 0, 1, 2 an undo runs 2, 1, 0 and a redo 0, 1, 2, because each record's state is
    // relative to the changes made before it.
    if (applied) {
        for (int i = count - 1; i >= 0; --i)
            items[i]->Do();
        applied = 0;
    } else {
        for (int i = 0; i < count; ++i)
            items[i]->Do();
        applied = 1;
    }
}

void UndoAry::ready()
{
    for (int i = 0; i < count; ++i)
        items[i]->ready();
}

bool UndoAry::canMerge(Undo *next)
{
    if (!next)
        return false;
    // An empty step takes any record, not just a move.
    if (count == 0)
        return true;
    if (!dynamic_cast<UndoMove *>(items[count - 1]))
        return false;
    if (dynamic_cast<UndoMove *>(next))
        return true;
    UndoAry *a = dynamic_cast<UndoAry *>(next);
    return a && a->count == 1 && dynamic_cast<UndoMove *>(a->items[0]);
}

void UndoAry::absorb(Undo *next)
{
    if (!next)
        return;
    if (UndoAry *a = dynamic_cast<UndoAry *>(next)) {
        reserve(a->count);
        for (int i = 0; i < a->count; ++i)
            append(a->items[i]);
        // The records now belong to this step; with the count at zero, deleting the emptied step
        // leaves them alone.
        a->count = 0;
        delete a;
        return;
    }
    append(next);
}

// ---- selection records -------------------------------------------------

UndoActiveAll::UndoActiveAll(Basis *doc, const ObjectList &list) : objects(list), applied(1), document(doc) {}

void UndoActiveAll::Do()
{
    // A record made with applied at 0, as for an emptied selection, takes the other branch first
    // and selects the objects again.
    if (applied) {
        document->deselectAll(false);
    } else {
        for (int i = 0; i < objects.count; ++i)
            document->select(objects[i], false, true);
    }
    applied = applied ? 0 : 1;
}

UndoActive::UndoActive(Base *o, Basis *doc, bool isActive)
    : object(o), document(doc), active(isActive), slot(isActive ? -1 : doc->selection.find(o))
{
}

void UndoActive::Do()
{
    if (active) {
        // The place has to be read before deselecting, which loses it. What deselect and select
        // return is deleted, since this record already describes the change.
        slot = document->selection.find(object);
        delete document->deselect(object, false);
    } else {
        delete document->select(object, false, true);
        ObjectList &sel = document->selection;
        const int at = sel.find(object);
        // If B left A, B, C from place 1 and comes back last, as A, C, B, it is moved from 2 to 1.
        if (slot >= 0 && at > slot) {
            sel.removeAt(at);
            sel.insertAt(slot, object);
        }
    }
    active = !active;
}

void UndoMove::Do()
{
    // Negated before use, because the vector is that of the original move: for (3, -2) the first
    // Do moves by (-3, 2) and the second by (3, -2).
    vector = vector.negated();
    document->moveActivePoints(vector);
    document->invalidateViews(true);
}

void UndoGuideDirty::Do() { document->invalidateViews(true); }

UndoUnitFlg::UndoUnitFlg(Unit *u) : saved(u->flags), unit(u) {}

void UndoUnitFlg::Do()
{
    const int32_t now = unit->flags;
    unit->flags = saved;
    saved = now;
}

// ---- UndoBaseInsDel --------------------------------------------------------

UndoBaseInsDel::UndoBaseInsDel(Basis *doc, Base *o, bool in, bool owns)
    : pathBefore(o->pathPrevObject()), pathAfter(o->pathNextObject()), document(doc), object(o), inDocument(in ? 1 : 0),
      ownsWhenOut(owns ? 1 : 0), ringNeighbour(o->inRing() ? o->ringPrevObject() : nullptr), userSlots(0, 16),
      points(0, 16), users(0, 16)
{
    o->collectPoints(points);
    if (o->dependents)
        users = *o->dependents;
    // Room for one place per point is set aside now, since Do notes the places again.
    userSlots.reserve(points.count);
    noteUserSlots();
}

void UndoBaseInsDel::noteUserSlots()
{
    // Keeps userSlots parallel to points, one entry for each.
    userSlots.removeAll();
    for (int i = 0; i < points.count; ++i)
        userSlots.append(points[i]->referrers ? points[i]->referrers->find(object) : -1);
}

UndoBaseInsDel::~UndoBaseInsDel()
{
    // While the object is in the document, the record must not delete it.
    if (ownsWhenOut && !inDocument)
        delete object;
}

void UndoBaseInsDel::Do()
{
    if (inDocument) {
        // The places must be noted before removeReferrer below takes the object out of the lists.
        noteUserSlots();
        takeOut(document, object);
        // The path is cut on both sides, not joined across the gap. The object's own links are not
        // touched here, so putting it back only has to set the neighbours' links.
        if (pathBefore)
            pathBefore->pathNext = nullptr;
        if (pathAfter)
            pathAfter->pathPrev = nullptr;
        for (int i = 0; i < points.count; ++i)
            points[i]->removeReferrer(object);
        for (int i = 0; i < users.count; ++i)
            users[i]->onRefRemoved(object);
        inDocument = 0;
        return;
    }
    if (pathBefore)
        pathBefore->pathNext = object;
    if (pathAfter)
        pathAfter->pathPrev = object;
    if (ringNeighbour)
        document->linkOlderThan(ringNeighbour, object);
    else
        document->link(object);
    for (int i = 0; i < points.count; ++i) {
        Base *p = points[i];
        // For users A, X, B the object X has slot 1; with X out the list is A, B, and inserting at
        // 1 gives A, X, B again. The tests prevent a double entry and a place beyond the end.
        const int slot = i < userSlots.count ? userSlots[i] : -1;
        if (slot >= 0 && p->referrers && p->referrers->find(object) < 0 && slot <= p->referrers->count)
            p->referrers->insertAt(slot, object);
        else
            p->addReferrer(object);
    }
    for (int i = 0; i < users.count; ++i)
        users[i]->onRefRestored(object);
    inDocument = 1;
}

// ---- UndoChgName -----------------------------------------------------------

UndoChgName::UndoChgName(Base *o) : object(o), name(copyName(o->name)) {}

UndoChgName::~UndoChgName() { delete[] name; }

void UndoChgName::Do()
{
    // Copied before setName replaces the name. setName must not keep the pointer it is given,
    // because that string is deleted next.
    char *current = copyName(object->name);
    object->setName(name);
    delete[] name;
    name = current;
}

// ---- UndoSetUsrBuff --------------------------------------------------------

namespace {

void copyBlock(AlignedBuf &to, const void *from, int size)
{
    // No data or a size of zero or less leaves the buffer released, so an attribute without user
    // data is recorded as empty.
    if (from && size > 0) {
        to.allocBytes(size);
        std::memcpy(to.data, from, static_cast<size_t>(size));
    } else {
        to.release();
    }
}

} // namespace

UndoSetUsrBuff::UndoSetUsrBuff(Attr *a) : attr(a) { copyBlock(saved, a->userData, a->userSize); }

void UndoSetUsrBuff::Do()
{
    AlignedBuf current;
    // The present data is copied first, as setUserData replaces it.
    copyBlock(current, attr->userData, attr->userSize);
    attr->setUserData(saved.data, saved.count);
    copyBlock(saved, current.data, current.count);
}

// ---- UndoSetAttr -----------------------------------------------------------

UndoSetAttr::UndoSetAttr(Unit *u, int s, bool d)
    : document(u->owner), unit(u), stored(u->attrs[s]), slot(s), detach(d ? 1 : 0), owns(0), ringNeighbour(nullptr),
      place(stored && stored->dependents ? stored->dependents->find(u) : -1)
{
    // The slot still holds the attribute here, so a count of one means this unit is its last user.
    // The ring test lets only the first of several records for one attribute take it out and own
    // it. Its neighbour is read before unlinking.
    if (detach && stored && stored->dependentCount() <= 1 && stored->inRing()) {
        ringNeighbour = stored->ringPrevObject();
        takeOut(document, stored);
        owns = 1;
    }
}

UndoSetAttr::~UndoSetAttr()
{
    // Taken out here, a bitmap attribute stayed among its object's
    // referrers; it leaves them as it goes.
    if (owns && stored->dependentCount() == 0) {
        stored->leaveReferrers();
        delete stored;
    }
}

void UndoSetAttr::Do()
{
    Attr *left = unit->attrs[slot];
    // Read before setAttr, which changes the dependents.
    const int32_t leftPlace = left && left->dependents ? left->dependents->find(unit) : -1;
    unit->setAttr(stored, slot);
    // Back at its place among the dependents (a move within the list, which
    // allocates nothing), so that an undo gives the saved order back.
    if (ObjectList *deps = stored ? stored->dependents : nullptr) {
        const int at = deps->find(unit);
        if (at >= 0 && place >= 0 && place < deps->count && at != place) {
            deps->removeAt(at);
            deps->insertAt(place, unit);
        }
    }
    place = leftPlace;
    uint8_t ownsLeft = 0;
    if (detach) {
        // Only objects out of the ring are linked, and only linked ones taken
        // out, so the ring stays whole whatever the counts say.
        Base *neighbour = nullptr;
        // Read before stored is linked, so it describes the ring as it stood before this call. It
        // also serves below as the sign that left must be taken out.
        if (left && left->dependentCount() == 0 && left->inRing())
            neighbour = left->ringPrevObject();
        // A count of one after setAttr means this slot has just brought the attribute back into
        // use. It is linked before left is taken out, so ringNeighbour is still in the ring even
        // if it is left itself.
        if (stored && stored->dependentCount() == 1 && !stored->inRing()) {
            if (ringNeighbour)
                document->linkOlderThan(ringNeighbour, stored);
            else
                document->link(stored);
        }
        if (neighbour) {
            takeOut(document, left);
            ownsLeft = 1;
        }
        ringNeighbour = neighbour;
    }
    // The record now holds the attribute that left the slot, and owns it only if this call took it
    // out.
    stored = left;
    owns = ownsLeft;
}

// ---- UndoSetPt -------------------------------------------------------------

void UndoSetPt::Do()
{
    // Fetched before setPoint overwrites the slot.
    Pt *replaced = unit->point(index);
    unit->setPoint(index, point, false);
    point = replaced;
}

// ---- UndoPtModify ----------------------------------------------------------

UndoPtModify::UndoPtModify(Pt *point) : usersKnown(0), users(0, 16), snapshots(0, 16), points(0, 16), reverse(1)
{
    addPoint(point);
}

UndoPtModify::UndoPtModify(const ObjectList &list)
    : usersKnown(0), users(0, 16), snapshots(0, 16), points(0, 16), reverse(1)
{
    snapshots.reserve(list.count);
    for (int i = 0; i < list.count; ++i)
        addPoint(static_cast<Pt *>(list[i]));
}

void UndoPtModify::addPoint(Pt *point)
{
    // The snapshot is taken at once, so a point must be added before it moves. A new point may
    // bring new users, so the known ones no longer count.
    PtSnapshot s;
    s.take(point);
    snapshots.append(s);
    points.append(point);
    usersKnown = 0;
}

void UndoPtModify::Do()
{
    ready();
    // The users are marked with the points at their old positions and again below at the new ones.
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    // A point recorded at x = 0 and again at 5, now at 9, goes to 5 and then 0, leaving snapshots
    // 5 and 9. The redo runs forward, through 5 back to 9.
    if (reverse) {
        for (int i = snapshots.count - 1; i >= 0; --i)
            snapshots[i].swap();
    } else {
        for (int i = 0; i < snapshots.count; ++i)
            snapshots[i].swap();
    }
    reverse = reverse ? 0 : 1;
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
}

void UndoPtModify::ready()
{
    if (!usersKnown) {
        users.removeAll();
        Base *lastSingle = nullptr;
        for (int i = 0; i < points.count; ++i) {
            const ObjectList *refs = points[i] ? points[i]->referrers : nullptr;
            if (!refs)
                continue;
            // Points of one unit mostly share their single user.
            if (refs->count == 1 && (*refs)[0] == lastSingle)
                continue;
            // Remembers a user already in the list, which spares the search for the next point it
            // alone uses.
            lastSingle = refs->count == 1 ? (*refs)[0] : nullptr;
            for (int k = 0; k < refs->count; ++k) {
                Base *u = (*refs)[k];
                // Sorted by identity, each once.
                int lo = 0, hi = users.count;
                // Finds the first user not below u. For users A, C and a new B, the range 0..2
                // narrows to 0..1 and then to 1, where B goes in. std::less orders unrelated
                // pointers consistently, which a plain < does not promise.
                while (lo < hi) {
                    const int mid = (lo + hi) / 2;
                    if (std::less<Base *>()(users[mid], u))
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                if (lo < users.count && users[lo] == u)
                    continue;
                users.insertAt(lo, u);
            }
        }
        usersKnown = 1;
    }
}

} // namespace FStroke
} // namespace QZ
