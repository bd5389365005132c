/*
 * Reads and writes skin objects as records, and keeps the references to them that do not own them.
 * readObject takes the header, hands the body to constructObject under a size limit, skips the
 * extension and enters the object in the table; writeRecord puts the fields out in the same order.
 * An object and its references share one counted Anchor, made at the first reference, which lasts
 * until both sides have let go. A reference waiting in a table's queue has to tell that table when
 * it is copied, moved or released.
 */
#include "mail/skin/FWindowBase.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Factory.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"

#include <cstring>

namespace QZ {
namespace FWindow {

// ---- Base ------------------------------------------------------------------

Base::Base() : anchor_(nullptr) {}

Base::Base(const char *n) : name(n), anchor_(nullptr) {}

Base::Base(ARCBase &archive, ObjTable *) : anchor_(nullptr)
{
    readStringField(archive, name);
    skipExtension(archive);
}

Base::Base(ARCBase &archive, ObjTable *table, bool withHeader) : anchor_(nullptr)
{
    if (withHeader) {
        archive.readInt32(); // type, not compared
        String dropped;
        readStringField(archive, dropped);
        const int32_t id = archive.readInt32();
        archive.readInt32(); // body size, not used
        // Entered before the derived classes read their parts, whereas readObject enters an object
        // after its whole body.
        if (id >= 0 && table)
            table->setAt(id, this);
    }
    readStringField(archive, name);
    skipExtension(archive);
}

Base::~Base()
{
    // The object gives up its own share. With two references left the count goes from 3 to 2, they
    // read a null target, and the last release() deletes the anchor.
    if (anchor_) {
        anchor_->target = nullptr;
        if (--anchor_->users == 0)
            delete anchor_;
    }
}

Base::Anchor *Base::anchor()
{
    // The starting count of 1 is the object's own share; set() adds one for the reference.
    if (!anchor_)
        anchor_ = new Anchor{this, 1};
    return anchor_;
}

void Base::writeBody(ARCBase &archive, ObjTable *)
{
    writeStringField(archive, name);
    writeExtension(archive);
}

void Base::writeRecord(ARCBase &archive, ObjTable *table)
{
    archive.writeInt32(getType());
    writeStringField(archive, name);
    archive.writeInt32(table ? table->indexOf(this) : 0);
    // The size goes out ahead of the body, so the body is collected in a buffer first. It takes
    // over the version and level so that writeBody sees the same settings as in the outer archive.
    BuffArc body(1000, 65536);
    body.version = archive.version;
    body.level = archive.level;
    writeBody(body, table);
    archive.writeInt32(body.size());
    archive.write(body.data(), body.size());
    writeExtension(archive);
}

// ---- reading records ---------------------------------------------------------

namespace {

// Records nested in the bodies being read (one thread reads skins).
int gDepth = 0;

struct DepthGuard {
    DepthGuard()
    {
        // Tested before counting, because a constructor that throws gets no destructor call and
        // gDepth would stay one too high. At 31 a record still enters, at 32 it fails.
        if (gDepth >= kMaxRecordDepth)
            throw ErrBadData;
        ++gDepth;
    }
    ~DepthGuard() { --gDepth; }
};

} // namespace

Base *readObject(ARCBase &archive, ObjTable *table)
{
    DepthGuard depth;
    const uint16_t type = static_cast<uint16_t>(archive.readInt32());
    String header;
    readStringField(archive, header);
    const uint16_t id = static_cast<uint16_t>(archive.readInt32());
    // Unsigned, so a stored size of -1 becomes 4294967295 and fails the check against the bytes
    // left.
    const uint32_t size = static_cast<uint32_t>(archive.readInt32());
    if (size > static_cast<uint32_t>(bytesLeft(archive)))
        throw ErrBadData;

    Base *object = nullptr;
    {
        LimitArc body(archive, static_cast<int32_t>(size));
        object = constructObject(type, body, table);
        try {
            // Moves past whatever the class left unread, or the whole body of an unknown type, so
            // that the extension is read from its true start.
            body.skipRest();
        } catch (...) {
            delete object;
            throw;
        }
    }
    try {
        skipExtension(archive);
    } catch (...) {
        delete object;
        throw;
    }
    if (object) {
        // The header's name replaces the one the body gave.
        object->name = header;
        if (table)
            table->setAt(id, object);
    }
    return object;
}

// ---- references ---------------------------------------------------------------

RefBase::RefBase(Base *object) : anchor_(nullptr), pending_(nullptr) { set(object); }

RefBase::RefBase(const RefBase &other) : anchor_(other.anchor_), pending_(nullptr)
{
    if (anchor_)
        ++anchor_->users;
    if (other.pending_)
        other.pending_->repointPending(const_cast<RefBase *>(&other), this, true);
}

RefBase::RefBase(RefBase &&other) noexcept : anchor_(other.anchor_), pending_(nullptr)
{
    other.anchor_ = nullptr;
    if (other.pending_) {
        other.pending_->repointPending(&other, this, false);
        other.pending_ = nullptr;
    }
}

RefBase &RefBase::operator=(const RefBase &other)
{
    if (this == &other)
        return *this;
    set(other.base());
    // Queued only after set(), whose release() would take this reference out of the queue again.
    if (other.pending_)
        other.pending_->repointPending(const_cast<RefBase *>(&other), this, true);
    return *this;
}

RefBase &RefBase::operator=(RefBase &&other) noexcept
{
    if (this == &other)
        return *this;
    release();
    // The other reference's share changes hands, so the count stays as it is.
    anchor_ = other.anchor_;
    other.anchor_ = nullptr;
    if (other.pending_) {
        other.pending_->repointPending(&other, this, false);
        other.pending_ = nullptr;
    }
    return *this;
}

RefBase::~RefBase() { release(); }

void RefBase::release()
{
    if (pending_) {
        pending_->dropPending(this);
        pending_ = nullptr;
    }
    if (anchor_ && --anchor_->users == 0)
        delete anchor_;
    anchor_ = nullptr;
}

void RefBase::set(Base *object)
{
    // Fetched before release(), since creating an anchor can throw; the reference then still has
    // its old target.
    Base::Anchor *a = object ? object->anchor() : nullptr;
    if (a)
        ++a->users;
    release();
    anchor_ = a;
}

} // namespace FWindow
} // namespace QZ
