#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class ObjTable;
class RefBase;

// Type ids of the skin classes, as stored in records.
enum TypeId : uint16_t {
    TypeComponent = 0x100,
    TypeBank = 0x101,
    TypeChipHelpAttr = 0x102,
    TypeValueLong = 0x200,
    TypeValueFloat = 0x201,
    TypeBitmap = 0x300,
    TypeCharsetBitmap = 0x301,
    TypeAnimation = 0x302,
    TypeTextAttr = 0x303,
    TypeCodeMap = 0x304,
    TypeScript = 0x400,
    TypeObjButton = 0x1000,
    TypeObjStaticText = 0x1001,
    TypeObjEditText = 0x1002,
    TypeObjCounter = 0x1003,
    TypeObjSlider = 0x1004,
    TypeObjScrollBar = 0x1005,
    TypeObjField = 0x1006,
    TypeObjFieldWithScrollBar = 0x1007,
    TypeObjList = 0x1008,
    TypeObjComboBox = 0x1009,
    TypeObjSpinText = 0x100A,
    TypeObjGraphic = 0x100B,
    TypeObjBitmap = 0x100C,
    TypeObjTab = 0x1100,
    TypeRelation = 0x2000,
};

// The root of every skin object, resource or widget. An object is stored
// as one record (type, name, id, body, extension) whose body holds one part
// per class level, from this class down; see readObject and writeRecord.
class Base {
public:
    Base();
    explicit Base(const char *name);
    // Reads the Base part of a body: the name (string field) and an
    // extension block.
    Base(ARCBase &archive, ObjTable *table);
    // Header form, for window files: first the record's header (type, name
    // and body size read and dropped; the id, all 32 bits, entered in the
    // table when not negative), then the Base part.
    Base(ARCBase &archive, ObjTable *table, bool withHeader);
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;
    virtual ~Base();

    virtual int getType() const = 0;
    // Writes the class body; every class writes its parent's body first.
    virtual void writeBody(ARCBase &archive, ObjTable *table);
    virtual bool isObj() const { return false; }
    virtual bool isComponent() const { return false; }
    // A new independent copy, for the classes that have one; else none.
    virtual Base *clone() const { return nullptr; }

    // Writes the object as one record; the table (which may be none) gives
    // its id.
    void writeRecord(ARCBase &archive, ObjTable *table);

    String name;

private:
    friend class RefBase;
    // Shared with the references to this object, which read none once it
    // is gone.
    struct Anchor {
        Base *target;
        int users;
    };
    Anchor *anchor();
    Anchor *anchor_;
};

// Reads one record and returns the new object, or none when its type is
// unknown (its body is then skipped). The body is read within its stated
// size. The object is entered in the table (which may be none) under the
// low 16 bits of its id, after its body, so that nested objects come first.
// Fails with bad data (100005) on short data, a damaged length and records
// nested deeper than kMaxRecordDepth.
Base *readObject(ARCBase &archive, ObjTable *table);
constexpr int kMaxRecordDepth = 32;

// A reference to a skin object that does not own it: it reads none once
// the object is destroyed. A reference that a table has queued until its
// object is read (ObjTable::readRef) leaves the queue when it is destroyed,
// and a copy or move of it is queued too.
class RefBase {
public:
    RefBase() : anchor_(nullptr), pending_(nullptr) {}
    explicit RefBase(Base *object);
    RefBase(const RefBase &other);
    RefBase(RefBase &&other) noexcept;
    RefBase &operator=(const RefBase &other);
    RefBase &operator=(RefBase &&other) noexcept;
    ~RefBase();

    Base *base() const { return anchor_ ? anchor_->target : nullptr; }
    // Points at the object (none clears); leaves any table's queue.
    void set(Base *object);
    bool isPending() const { return pending_ != nullptr; }

private:
    friend class ObjTable;
    void release();
    Base::Anchor *anchor_;
    ObjTable *pending_;
};

// A reference that answers only for objects of class T: a name in the bank
// may name an object of another class, which then reads as none.
template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T *object) : RefBase(object) {}
    T *get() const { return dynamic_cast<T *>(base()); }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref &operator=(T *object)
    {
        set(object);
        return *this;
    }
};

} // namespace FWindow
} // namespace QZ
