/*
 * Turns object pointers into ids or names while a skin is written, and ids or names back into
 * pointers while it is read. ids_ maps an id to its object and idOf_ the reverse; setAt fills both
 * and moves nextId_ past the highest id seen. A reference to an id not read yet waits in pending_,
 * keyed by the address of the reference itself, until resolveAll, which has to run after the
 * file's objects have been recorded.
 */
#include "mail/skin/ObjTable.h"

#include "framework/core/Err.h"
#include "mail/skin/Bank.h"
#include "mail/skin/SkinArc.h"

#include <cstring>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {
constexpr int32_t kMaxId = 9999999;
}

ObjTable::ObjTable(int, Bank *b) : bank(b), nextId_(0) {}

ObjTable::~ObjTable() { clearPending(); }

void ObjTable::setAt(int32_t id, Base *object)
{
    if (id < 0 || id > kMaxId)
        return;
    ids_[id].set(object);
    if (object)
        idOf_[object] = id;
    if (id >= nextId_)
        nextId_ = id + 1;
}

bool ObjTable::lookup(int32_t id, RefBase &where, bool queue)
{
    where.set(nullptr);
    if (id < 0)
        return true;
    if (id >= kBankIdBase)
        return false;
    auto it = ids_.find(id);
    if (it != ids_.end() && it->second.base()) {
        where.set(it->second.base());
        return true;
    }
    if (queue) {
        // The result is false although nothing failed: where now waits here, and its link back to
        // the table lets its entry be dropped or repointed.
        pending_[&where] = id;
        where.pending_ = this;
    }
    return false;
}

int32_t ObjTable::indexOf(Base *object)
{
    if (!object)
        return -1;
    if (bank) {
        const int place = bank->indexOf(object);
        if (place >= 0)
            return kBankIdBase + place;
    }
    auto it = idOf_.find(object);
    // The object at that id must still be this one: a freed object's
    // address may have been given to another.
    if (it != idOf_.end()) {
        auto at = ids_.find(it->second);
        if (at != ids_.end() && at->second.base() == object)
            return it->second;
    }
    // An object met first through a reference gets its id here, so code that writes the object
    // later must ask indexOf for the same number.
    const int32_t id = nextId_;
    setAt(id, object);
    return id;
}

void ObjTable::writeRef(ARCBase &archive, Base *object)
{
    if (!object) {
        archive.writeUInt8(0);
        return;
    }
    // Bank resources go out by name, since lookup refuses the ids from kBankIdBase up.
    if (bank && bank->indexOf(object) >= 0) {
        const int n = object->name.isEmpty() ? 0 : static_cast<int>(std::strlen(object->name.text));
        archive.writeUInt8(3);
        archive.writeInt32(object->getType());
        archive.writeInt16(static_cast<int16_t>(n));
        archive.write(object->name.c_str(), n);
        return;
    }
    archive.writeUInt8(1);
    archive.writeInt32(indexOf(object));
}

void ObjTable::readRef(ARCBase &archive, RefBase &where)
{
    const uint8_t tag = archive.readUInt8();
    switch (tag) {
    case 0:
        where.set(nullptr);
        return;
    case 1:
        lookup(archive.readInt32(), where, true);
        return;
    case 3: {
        archive.readInt32(); // the type id is not compared
        const uint16_t n = static_cast<uint16_t>(archive.readInt16());
        // Checked before the copy: text has room for 1023 bytes and the terminator.
        if (n > kMaxBankName)
            throw ErrBadData;
        char text[kMaxBankName + 1];
        archive.readExact(text, n);
        text[n] = '\0';
        where.set(bank ? bank->findByName(text, 0) : nullptr);
        names.append(String(text));
        return;
    }
    default:
        throw ErrBadData;
    }
}

bool ObjTable::resolveAll(bool throwOnMissing)
{
    // Taken out first, so that pending_ is empty and no queued reference points back at the table
    // even when the loop throws.
    std::unordered_map<RefBase *, int32_t> work;
    work.swap(pending_);
    for (const auto &p : work)
        p.first->pending_ = nullptr;
    bool all = true;
    for (const auto &p : work) {
        if (lookup(p.second, *p.first, false))
            continue;
        if (throwOnMissing)
            throw ErrBadData; // what is still queued is dropped with it
        all = false;
    }
    return all;
}

void ObjTable::reset()
{
    ids_.clear();
    idOf_.clear();
    nextId_ = 0;
    clearPending();
    names.removeAt(0, -1);
}

void ObjTable::clearPending()
{
    for (const auto &p : pending_)
        p.first->pending_ = nullptr;
    pending_.clear();
}

void ObjTable::dropPending(RefBase *where) { pending_.erase(where); }

void ObjTable::repointPending(RefBase *from, RefBase *to, bool keepFrom)
{
    auto it = pending_.find(from);
    if (it == pending_.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const int32_t id = it->second;
    if (!keepFrom)
        pending_.erase(it);
    pending_[to] = id;
    to->pending_ = this;
}

void readObjectRef(ARCBase &archive, ObjTable *table, RefBase &where)
{
    if (table) {
        table->readRef(archive, where);
        return;
    }
    ObjTable none;
    none.readRef(archive, where);
    // A tag-1 id has queued where on this local table, which is about to go; emptying the queue
    // leaves where without a link to it.
    none.resolveAll(false);
    where.set(nullptr);
}

void writeObjectRef(ARCBase &archive, ObjTable *table, Base *object)
{
    if (table)
        table->writeRef(archive, object);
    else
        archive.writeUInt8(0);
}

} // namespace FWindow
} // namespace QZ
