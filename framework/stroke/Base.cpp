/*
 * Gives stroke objects their shared record: a name, links to the path neighbours, and lists of
 * dependents and referrers. Reading leaves neighbours and list members as bare ids in stored,
 * because the objects they name may not exist yet; relinkCommon later turns them into pointers
 * through a RelinkTable and then calls relink. Saving writes ids again, so objects need their ids
 * set before save runs. Path walks start at pathHead and follow the next links until they run out
 * or come back round to the head of a closed path.
 */
#include "framework/stroke/Base.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cstring>
#include <initializer_list>

namespace QZ {
namespace FStroke {

namespace {

// Copies exactly n bytes and adds the closing zero itself, so text needs none. The caller owns the
// result and frees it with delete[].
char *copyText(const char *text, size_t n)
{
    char *p = new char[n + 1];
    std::memcpy(p, text, n);
    p[n] = 0;
    return p;
}

// Appends unless present; the list is made on demand.
void addOnce(ObjectList *&list, Base *object)
{
    if (!list)
        list = new ObjectList(0, 16);
    if (list->find(object) < 0)
        list->append(object);
}

// Removes the first occurrence. An emptied list keeps its room until the
// object goes, so that an undo putting a member back allocates nothing and
// a rollback can run while memory is short.
void removeFirst(ObjectList *list, Base *object)
{
    if (!list)
        return;
    const int i = list->find(object);
    if (i >= 0)
        list->removeAt(i);
}

} // namespace

// ---- RelinkTable -----------------------------------------------------------

RelinkTable::RelinkTable(int objectCount) : count_(objectCount < 0 ? 0 : objectCount), entries_(0, 16)
{
    // Entry 0 stands for no object, so id -1 looks up nullptr without a special case, and id k
    // sits at entry k + 1.
    entries_.append(nullptr);
}

void RelinkTable::check(int32_t id) const
{
    // With a count of 3, ids -1 to 2 pass; -2 and 3 throw.
    if (id < -1 || id >= count_)
        QZGlobal::throwError(ErrBadData);
}

Base *RelinkTable::at(int32_t id) const
{
    check(id);
    // Records not read yet have no entry.
    return id + 1 < entries_.count ? entries_[id + 1] : nullptr;
}

// ---- Base ------------------------------------------------------------------

Base::Base(Basis *ownerDoc, const char *text)
    : present(1), name(nullptr), owner(ownerDoc), dependents(nullptr), referrers(nullptr), id(0), stored(nullptr)
{
    if (text)
        name = copyText(text, std::strlen(text));
}

Base::Base(ARCBase &archive, Basis *ownerDoc) : Base(ownerDoc, nullptr)
{
    // Delegating: a throw below runs the destructor, which frees what was read.
    archive.skipBlock();
    const int32_t n = archive.readInt32();
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    if (n > 0) {
        BuffArc text;
        readBounded(archive, n, text);
        const char *bytes = reinterpret_cast<const char *>(text.data());
        // The stored length includes a closing zero: "ab" is saved as 3 bytes and comes back with
        // 2 characters. Without a zero, all n bytes become the name.
        const void *nul = std::memchr(bytes, 0, static_cast<size_t>(n));
        name = copyText(bytes, nul ? static_cast<size_t>(static_cast<const char *>(nul) - bytes)
                                   : static_cast<size_t>(n));
    }
    // The ids are kept unchecked here; their range is tested only when relinkCommon looks them up.
    stored = new StoredRefs;
    stored->pathPrev = readRef(archive);
    stored->pathNext = readRef(archive);
    readRefList(archive, stored->dependents);
    readRefList(archive, stored->referrers);
    archive.readEndMarker();
}

Base::~Base()
{
    for (ObjectList *list : {dependents, referrers})
        if (list)
            for (int i = 0; i < list->count; ++i)
                (*list)[i]->forget(this);
    // A neighbour is cut loose only if it still points back here. One that has since been linked
    // to another segment keeps that link.
    if (present) {
        if (Base *prev = pathPrevObject(); prev && prev->pathNext == this)
            prev->pathNext = nullptr;
        if (Base *next = pathNextObject(); next && next->pathPrev == this)
            next->pathPrev = nullptr;
    }
    delete[] name;
    delete dependents;
    delete referrers;
    delete stored;
}

// Empty defaults let the shared code call hooks such as markChanged, changeHook and relink without
// testing an object's kind.
void Base::collectPoints(ObjectList &) {}
void Base::onRefRemoved(Base *) {}
void Base::onRefRestored(Base *) {}
void Base::reverse() {}
void Base::markChanged() {}
void Base::relink(const RelinkTable &) {}
void Base::changeHook() {}
void Base::leaveReferrers() {}

// Both links are tested because in a closed path of two segments the previous and the next are the
// same object.
void Base::forget(Base *object)
{
    if (pathPrev == object)
        pathPrev = nullptr;
    if (pathNext == object)
        pathNext = nullptr;
}

FloatRect &Base::bounds(FloatRect &out)
{
    out = FloatRect();
    return out;
}

void Base::setName(const char *text)
{
    // Copying before freeing lets text point into the current name, and keeps the old name if the
    // allocation throws. A null text clears the name.
    char *copy = text ? copyText(text, std::strlen(text)) : nullptr;
    delete[] name;
    name = copy;
}

void Base::addDependent(Base *unit) { addOnce(dependents, unit); }
void Base::removeDependent(Base *unit) { removeFirst(dependents, unit); }
void Base::addReferrer(Base *object) { addOnce(referrers, object); }
void Base::removeReferrer(Base *object) { removeFirst(referrers, object); }

// Runs depth first through the dependents. Nothing here stops a cycle, so dependents must not lead
// back to this object.
void Base::propagateChange()
{
    changeHook();
    if (!dependents)
        return;
    for (int i = 0; i < dependents->count; ++i)
        (*dependents)[i]->propagateChange();
}

// A closed path has no first member, so there the object asked becomes the head.
Base *Base::pathHead()
{
    Base *head = this;
    while (head->pathPrev) {
        Base *prev = head->pathPrevObject();
        if (prev == this)
            return this;
        head = prev;
    }
    return head;
}

bool Base::inSamePath(Base *other)
{
    Base *head = pathHead();
    if (other == head)
        return true;
    for (Base *s = head->pathNextObject(); s && s != this && s != head; s = s->pathNextObject())
        if (s == other)
            return true;
    return false;
}

// Toggling acts on each member separately: a list of A and B toggled with path A, B, C ends up
// holding only C. Without toggle, members are appended even if already listed.
void Base::addPathTo(ObjectList &list, bool toggle)
{
    Base *head = pathHead();
    Base *s = head;
    do {
        if (toggle) {
            const int i = list.find(s);
            if (i >= 0)
                list.removeAt(i);
            else
                list.append(s);
        } else {
            list.append(s);
        }
        s = s->pathNextObject();
    } while (s && s != head);
}

void Base::collectPaths(ObjectList &list, bool viaUsers)
{
    auto walk = [&list](Base *start) {
        Base *head = start->pathHead();
        Base *s = head;
        do {
            if (list.find(s) < 0)
                list.append(s);
            s = s->pathNextObject();
        } while (s && s != head);
    };
    // A point stands for the paths of its referrers; one without referrers adds nothing. Two
    // referrers on the same path still list its members once.
    if (viaUsers && isPt()) {
        if (referrers)
            for (int i = 0; i < referrers->count; ++i)
                walk((*referrers)[i]);
        return;
    }
    walk(this);
}

// Puts segment between this one and its successor: A, C becomes A, B, C. The segment's former
// links are overwritten without telling its old neighbours, so it should not be in a path already.
void Base::linkAfter(Base *segment)
{
    if (!segment)
        return;
    Base *after = pathNextObject();
    // markChanged runs both before and after the links change, so an override sees the old and the
    // new state.
    if (after)
        after->markChanged();
    markChanged();
    segment->pathPrev = this;
    segment->pathNext = after;
    if (after)
        after->pathPrev = segment;
    pathNext = segment;
    if (after)
        after->markChanged();
    markChanged();
    segment->markChanged();
}

void Base::save(ARCBase &archive)
{
    archive.writeInt32(0);
    if (name) {
        // Counting the closing zero keeps an empty name (length 1) distinct from no name (length
        // 0).
        const int32_t n = static_cast<int32_t>(std::strlen(name)) + 1;
        archive.writeInt32(n);
        archive.write(name, n);
    } else {
        archive.writeInt32(0);
    }
    writeRef(archive, pathPrevObject());
    writeRef(archive, pathNextObject());
    writeRefList(archive, dependents);
    writeRefList(archive, referrers);
    // The extended marker with an empty extension on every version.
    archive.writeInt32(ARCBase::kEndExtended);
    archive.writeInt32(0);
    saveData(archive);
}

void Base::relinkCommon(const RelinkTable &table)
{
    // Ids are resolved once: stored is deleted afterwards, so a later call goes straight to
    // relink. The old lists are replaced only after both new ones are built.
    if (stored) {
        pathPrev = table.at(stored->pathPrev);
        pathNext = table.at(stored->pathNext);
        ObjectList *deps = relinkList(stored->dependents, table);
        ObjectList *refs;
        try {
            refs = relinkList(stored->referrers, table);
        } catch (...) {
            delete deps;
            throw;
        }
        delete dependents;
        dependents = deps;
        delete referrers;
        referrers = refs;
        delete stored;
        stored = nullptr;
    }
    relink(table);
}

// ---- references ------------------------------------------------------------

void writeRef(ARCBase &archive, const Base *object) { archive.writeInt32(object ? object->id : -1); }

void writeRefList(ARCBase &archive, const ObjectList *list)
{
    if (!list) {
        archive.writeInt32(0);
        return;
    }
    // Objects without an owner are left out. The count comes first in the record, so both loops
    // must apply the same test or the reader would lose its place.
    int32_t n = 0;
    for (int i = 0; i < list->count; ++i)
        if ((*list)[i]->owner)
            ++n;
    archive.writeInt32(n);
    for (int i = 0; i < list->count; ++i)
        if ((*list)[i]->owner)
            writeRef(archive, (*list)[i]);
}

int32_t readRef(ARCBase &archive) { return archive.readInt32(); }

void readRefList(ARCBase &archive, Array<int32_t> &ids)
{
    ids.removeAll();
    const int32_t n = archive.readInt32();
    // A zero or negative count gives an empty list, not an error.
    if (n <= 0)
        return;
    // Room for what the count claims, but no more than a small first piece:
    // the rest grows only as ids actually arrive.
    ids.reserve(n < 256 ? n : 256);
    for (int32_t i = 0; i < n; ++i)
        ids.append(archive.readInt32());
}

ObjectList *relinkList(const Array<int32_t> &ids, const RelinkTable &table)
{
    // Every id is checked before anything is built.
    for (int i = 0; i < ids.count; ++i)
        table.check(ids[i]);
    ObjectList *list = nullptr;
    try {
        for (int i = 0; i < ids.count; ++i) {
            // Ids of -1 and of records not read are skipped, and repeated ids are added once. If
            // nothing remains, the result is null, not an empty list.
            Base *o = table.at(ids[i]);
            if (!o)
                continue;
            if (!list)
                list = new ObjectList(0, 16);
            if (list->find(o) < 0)
                list->append(o);
        }
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

} // namespace FStroke
} // namespace QZ
