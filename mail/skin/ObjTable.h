#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/skin/FWindowBase.h"

#include <cstdint>
#include <unordered_map>

namespace QZ {
namespace FWindow {

class Bank;

// The table through which one skin file is read or written: it gives
// objects their ids, settles references to objects of the same file (also
// to those read later) and names the bank whose resources references may
// name.
class ObjTable {
public:
    // Ids of bank resources: this plus the resource's place; they never
    // settle through a table.
    static constexpr int32_t kBankIdBase = 10000000;
    // Tag-3 names longer than this are bad data.
    static constexpr int kMaxBankName = 1023;

    // The growth step of the stored form only sizes its memory; ids live
    // in a map here, so that a large id costs no array up to it.
    explicit ObjTable(int growStep = 16, Bank *bank = nullptr);
    ~ObjTable();
    ObjTable(const ObjTable &) = delete;
    ObjTable &operator=(const ObjTable &) = delete;

    // Records the object under the id (replacing any earlier one); ids
    // outside 0 to 9,999,999 are ignored.
    void setAt(int32_t id, Base *object);
    // Stores the object of the id (or none) in where and says whether the
    // reference is settled; with queue, an id not read yet is kept until
    // resolveAll.
    bool lookup(int32_t id, RefBase &where, bool queue);
    // The id under which the object is written: -1 for none, 10,000,000
    // plus its place for a bank resource, else its id here (a new one after
    // the highest when it has none).
    int32_t indexOf(Base *object);

    // One object reference: tag 0 none; tag 1 and an id of this file; tag 3,
    // a type id, a uint16 length and a name of a bank resource (taken by
    // name alone). Reading fails with bad data on another tag or a tag-3
    // name longer than kMaxBankName.
    void writeRef(ARCBase &archive, Base *object);
    void readRef(ARCBase &archive, RefBase &where);

    // Settles the queued references and empties the queue; true when all
    // settled. With throwOnMissing the first that does not settle fails with
    // bad data.
    bool resolveAll(bool throwOnMissing);
    // Empties the ids, the queue and the names; destroys no object.
    void reset();

    Bank *bank;
    // A copy of every name read from a tag-3 reference, until reset.
    Array<String> names;

private:
    friend class RefBase;
    void dropPending(RefBase *where);
    void repointPending(RefBase *from, RefBase *to, bool keepFrom);
    void clearPending();

    std::unordered_map<int32_t, RefBase> ids_;
    std::unordered_map<const Base *, int32_t> idOf_;
    int32_t nextId_;
    // Queued references and the ids they wait for.
    std::unordered_map<RefBase *, int32_t> pending_;
};

// One object reference through a table that may be none: without one a
// reference reads as none (its bytes consumed, a bad tag still bad data)
// and is written as none.
void readObjectRef(ARCBase &archive, ObjTable *table, RefBase &where);
void writeObjectRef(ARCBase &archive, ObjTable *table, Base *object);

} // namespace FWindow
} // namespace QZ
