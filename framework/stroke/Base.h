#pragma once
#include "framework/core/Array.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class BuffArc;

namespace FStroke {

class Base;
class Basis;

using ObjectList = Array<Base *>;

// Kind codes of the stroke objects; the same numbers tag the object records
// of a document record.
enum Kind : int32_t {
    KindPt = 2,
    KindUnitBez = 257,
    KindUnitGroup = 258,
    KindUnitMesh = 260,
    KindAttrColor = 513,
    KindAttrString = 514,
    KindAttrBitmap = 515,
    KindAttrBitmapFrame = 516,
    KindAttrRoad = 517,
    KindBitmap = 768,
    KindBasis = 1024,
};

// The four links of every stroke object. Links point to the Chain part of
// the other object. A document heads its own ring: its ringNext is its
// newest object, each object's ringNext the next older one, the oldest
// object's ringNext the document; ringPrev runs the other way. An object
// taken out of its ring has both ring links pointing to itself.
struct Chain {
    Chain *ringNext = nullptr;
    Chain *ringPrev = nullptr;
    Chain *pathPrev = nullptr;
    Chain *pathNext = nullptr;
};

// Objects of a document record by record index, with the entry of id -1
// (none). Entries of dropped or skipped records are none. Ids outside
// -1 .. count - 1 are damaged data.
class RelinkTable {
public:
    explicit RelinkTable(int objectCount);

    int objectCount() const { return count_; }
    // The object of an id; none for -1 and for dropped records. An id outside
    // the record throws ErrBadData.
    Base *at(int32_t id) const;
    // Throws ErrBadData unless -1 <= id < objectCount.
    void check(int32_t id) const;
    // Entry of record index i (0 .. objectCount - 1).
    Base *&record(int i) { return entries_[i + 1]; }
    Base *record(int i) const { return entries_[i + 1]; }
    // Appends the next record's object (none for a skipped record).
    void append(Base *object) { entries_.append(object); }
    int filled() const { return entries_.count - 1; }

private:
    int count_;
    Array<Base *> entries_;
};

// Root class of every object of a vector document: its links, name, owner,
// back-reference lists and the common object record.
class Base : public Chain {
public:
    // Unlinked, present, with a copy of the name (none for null).
    explicit Base(Basis *owner = nullptr, const char *name = nullptr);
    // Reads the common object record. Stored ids wait for relinkCommon.
    // Damaged data throws ErrBadData.
    Base(ARCBase &archive, Basis *owner);
    // Each object of the two lists forgets this one, then the name and the
    // lists are freed. While present, the path neighbours lose their links
    // to it; a unit or bitmap attribute also leaves its objects' referrers
    // in its own destructor (leaveReferrers). Objects taken out keep links
    // that their neighbours no longer return, so only present ones follow
    // them. A whole document goes through Basis, which cuts every link
    // first.
    virtual ~Base();
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    virtual int32_t kind() const = 0;
    virtual bool isBasis() const { return false; }
    virtual bool isPt() const { return false; }
    virtual bool isHandle() const { return false; }
    virtual bool isUnit() const { return false; }
    virtual bool isAttr() const { return false; }
    virtual bool isBitmap() const { return false; }
    // Units append their points; bitmap attributes their bitmap object.
    virtual void collectPoints(ObjectList &list);
    virtual void onRefRemoved(Base *object);
    virtual void onRefRestored(Base *object);
    virtual void reverse();
    virtual void markChanged();
    virtual bool isBoundsDirty() const { return false; }
    // Base: the invalid empty rectangle.
    virtual FloatRect &bounds(FloatRect &out);
    // New unlinked copy, or none for kinds copied another way.
    virtual Base *clone() const { return nullptr; }
    // The kind's own data after the common record.
    virtual void saveData(ARCBase &archive) = 0;
    // Turns the kind's stored ids into objects.
    virtual void relink(const RelinkTable &table);
    virtual void changeHook();
    // object is being destroyed: every pointer of this object to it (path
    // links; a unit's points and attributes; a bitmap attribute's object)
    // becomes none. Lists are left alone.
    virtual void forget(Base *object);
    // Drops this object from the referrers of the objects it references (a
    // unit's points, a bitmap attribute's object); allocates nothing.
    virtual void leaveReferrers();

    void setName(const char *text);
    const char *getName() const { return name; }

    void addDependent(Base *unit);
    void removeDependent(Base *unit);
    int dependentCount() const { return dependents ? dependents->count : 0; }
    void addReferrer(Base *object);
    void removeReferrer(Base *object);
    int referrerCount() const { return referrers ? referrers->count : 0; }

    // changeHook here, then propagateChange on each dependent.
    void propagateChange();
    // First segment of the path (this object itself for a closed path).
    Base *pathHead();
    bool inSamePath(Base *other);
    // Every segment from the head; with toggle, present ones are removed and
    // absent ones appended.
    void addPathTo(ObjectList &list, bool toggle);
    // Appends each segment not yet listed of the paths of this object, or
    // with viaUsers of a point, of the paths of its referrers.
    void collectPaths(ObjectList &list, bool viaUsers);
    // Puts segment into the path right after this object.
    void linkAfter(Base *segment);

    // True while the object sits in some document's ring.
    bool inRing() const { return ringNext != nullptr && ringNext != this; }

    // The common object record, then saveData.
    void save(ARCBase &archive);
    // Resolves the ids read by the read constructor, then relink. Ids outside
    // the record throw ErrBadData.
    void relinkCommon(const RelinkTable &table);

    static Base *fromChain(Chain *c) { return static_cast<Base *>(c); }
    Base *ringNextObject() const { return fromChain(ringNext); }
    Base *ringPrevObject() const { return fromChain(ringPrev); }
    Base *pathPrevObject() const { return fromChain(pathPrev); }
    Base *pathNextObject() const { return fromChain(pathNext); }

    uint8_t present;
    char *name;
    Basis *owner;
    // Made on first use; once made, kept (empty or not) until the object
    // goes. Test membership by count, not by the pointer.
    ObjectList *dependents;
    ObjectList *referrers;
    int32_t id;

protected:
    // Ids read by the read constructor, kept until relinkCommon.
    struct StoredRefs {
        int32_t pathPrev = -1;
        int32_t pathNext = -1;
        Array<int32_t> dependents;
        Array<int32_t> referrers;
    };
    StoredRefs *stored;
    friend class Basis;
};

// Reference helpers of the records.
void writeRef(ARCBase &archive, const Base *object);
// Members without an owner are left out; a missing list writes 0.
void writeRefList(ARCBase &archive, const ObjectList *list);
int32_t readRef(ARCBase &archive);
// Count and ids. A negative count reads as none; the list grows with what
// is actually read, so a lying count fails on short data.
void readRefList(ARCBase &archive, Array<int32_t> &ids);
// The objects of the ids, without nones and later repeats; none when empty.
ObjectList *relinkList(const Array<int32_t> &ids, const RelinkTable &table);

} // namespace FStroke
} // namespace QZ
