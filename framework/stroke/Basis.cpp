/*
 * Implements the ring and the stored record of a vector document. Objects enter through link at
 * the newest end, and ring order is what numbers them: saveData walks oldest first, gives each
 * object its index as id, and writes references as those ids. readData goes the other way: it
 * builds the objects with numeric ids, drops unused ones, turns ids into pointers, checks the
 * links, and only then links the objects in record order, so the ring comes out as it was saved.
 * Teardown cuts the links between objects before deleting them, both in the destructor and after a
 * failed read.
 */
#include "framework/stroke/Basis.h"
#include "framework/stroke/Guide.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitGroup.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/stroke/View.h"

#include <algorithm>
#include <memory>
#include <initializer_list>
#include <vector>

namespace QZ {
namespace FStroke {

namespace {

constexpr int kBuffStep = 65536;

// Must list the same kinds as readObject: a kind accepted here but missing there would give no
// object and leave its record unread, so the next record would start at the wrong place. KindBasis
// is left out, so a document nested as a record is skipped by its length.
bool isKnownKind(int32_t kind)
{
    switch (kind) {
    case KindPt:
    case KindUnitBez:
    case KindUnitGroup:
    case KindUnitMesh:
    case KindAttrColor:
    case KindAttrBitmap:
    case KindAttrBitmapFrame:
    case KindAttrRoad:
    case KindBitmap:
    case KindAttrString:
        return true;
    default:
        return false;
    }
}

// The object of one record of a known kind.
Base *readObject(int32_t kind, ARCBase &archive, Basis *owner)
{
    // The constructors leave references as stored numbers; readData resolves them once all records
    // are in, because a record may name a later one.
    switch (kind) {
    case KindPt:
        return new Pt(archive, owner);
    case KindUnitBez:
        return new UnitBez(archive, owner);
    case KindUnitGroup:
        return new UnitGroup(archive, owner);
    case KindUnitMesh:
        return new UnitMesh(archive, owner);
    case KindAttrColor:
        return new AttrColor(archive, owner);
    case KindAttrBitmap:
        return new AttrBitmap(archive, owner);
    case KindAttrBitmapFrame:
        return new AttrBitmapFrame(archive, owner);
    case KindAttrRoad:
        return new AttrRoad(archive, owner);
    case KindBitmap:
        return new Bitmap(archive, owner);
    case KindAttrString:
        return new AttrString(archive, owner);
    default:
        return nullptr;
    }
}

// Both ends of every path link agree, and only units are segments. With
// that, every walk along a path ends or comes back to where it began.
void checkPathLinks(Base *o)
{
    // Objects with no path link pass whatever their kind. For a link A to B, A's pathNext is B and
    // B's pathPrev must be A; a closed path passes too, since its last segment and its head name
    // each other.
    if (!o->pathPrev && !o->pathNext)
        return;
    if (!o->isUnit())
        QZGlobal::throwError(ErrBadData);
    Base *prev = o->pathPrevObject(), *next = o->pathNextObject();
    if ((prev && (!prev->isUnit() || prev->pathNext != o)) || (next && (!next->isUnit() || next->pathPrev != o)))
        QZGlobal::throwError(ErrBadData);
}

// Only attributes have dependents, and they are units; so a change reaches
// at most an attribute's units and never comes back.
void checkDependents(Base *o)
{
    // relinkList returns none for an empty list, so after relinking a list here means at least one
    // dependent.
    if (!o->dependents)
        return;
    if (!o->isAttr())
        QZGlobal::throwError(ErrBadData);
    for (int i = 0; i < o->dependents->count; ++i)
        if (!(*o->dependents)[i]->isUnit())
            QZGlobal::throwError(ErrBadData);
}

// Objects that go together (a whole document, a record that failed to
// read) are deleted in any order: their links to each other are cut first,
// so that no destructor follows one into an object already freed.
void cutLinks(Base *o)
{
    // Frees the list, not the objects in it. The ring links stay intact because deleteObjects
    // still walks by them afterwards.
    delete o->dependents;
    o->dependents = nullptr;
    delete o->referrers;
    o->referrers = nullptr;
    o->pathPrev = o->pathNext = nullptr;
    // The base destructor visits path neighbours only for a present object, so clearing this keeps
    // it away from them.
    o->present = 0;
    if (o->isUnit())
        for (Attr *&a : static_cast<Unit *>(o)->attrs)
            a = nullptr;
}

} // namespace

// A text mesh keeps the point its text is aligned on: the alignment gives
// the anchor across the writing direction's start, turned with the content.
void anchorTextMesh(UnitMesh &mesh)
{
    // Reads the resolved attribute, so a mesh being loaded must be relinked first. A mesh whose
    // slot 0 is empty or holds another kind keeps its anchors.
    const Attr *a = mesh.attr(0);
    if (!a || a->kind() != KindAttrString)
        return;
    const AttrString *text = static_cast<const AttrString *>(a);
    const float v = text->alignment == 1 ? 0.5f : text->alignment == 2 ? 1.0f : 0.0f;
    const bool vertical = text->isVertical();
    // Only the low two bits count, so 5 turns act as 1. One coordinate is written and the other
    // keeps its value. For horizontal text with alignment 2, v is 1: no turn sets anchorX to 1,
    // one turn sets anchorY to 1, two turns set anchorX to 0, three set anchorY to 0.
    switch (mesh.quarterTurns & 3) {
    case 0:
        (vertical ? mesh.anchorY : mesh.anchorX) = v;
        break;
    case 1:
        if (vertical)
            mesh.anchorX = 1 - v;
        else
            mesh.anchorY = v;
        break;
    case 2:
        (vertical ? mesh.anchorY : mesh.anchorX) = 1 - v;
        break;
    default:
        if (vertical)
            mesh.anchorX = v;
        else
            mesh.anchorY = 1 - v;
        break;
    }
}

void Basis::initFields(int32_t mode)
{
    // Links to itself mean an empty ring, which is what oldest and the ring walks test for. Chain
    // starts with null links, so this must run before anything is linked or walked.
    ringNext = ringPrev = this;
    roadEditAttr = roadEditUnit = roadEditPath = nullptr;
    guidesDirty = 0;
    changePending = 0;
    viewFlag = 1;
    editable = 1;
    contentMode = mode;
    centreValid = 0;
    spareFlag = 0;
    frameRect = FloatRect();
    resolution = 0;
    roadCounter = 0;
    notifyViews = 1;
    drafter = nullptr;
    guideTable = nullptr;
}

Basis::Basis(Basis *ownerDoc, int32_t mode)
    : Base(ownerDoc, nullptr), views(0, 16), selection(0, 2000), guideUnits(0, 2000), guidePointUnits(0, 2000),
      guidePoints(0, 2000), guideUnitNodes(0, 2000), guidePathUnits(0, 2000), guideFreeNodes(0, 2000),
      guideHandles(0, 2000)
{
    initFields(mode);
}

// The base constructor consumes the common record first, and readData continues from there.
// initFields has to come between them, since readData links objects into the ring and may leave
// header fields at their defaults. A document read this way has contentMode 0.
Basis::Basis(ARCBase &archive, Basis *ownerDoc)
    : Base(archive, ownerDoc), views(0, 16), selection(0, 2000), guideUnits(0, 2000), guidePointUnits(0, 2000),
      guidePoints(0, 2000), guideUnitNodes(0, 2000), guidePathUnits(0, 2000), guideFreeNodes(0, 2000),
      guideHandles(0, 2000)
{
    initFields(0);
    // A document is never a path segment.
    delete stored;
    stored = nullptr;
    pathPrev = pathNext = nullptr;
    // Fields and lists are destroyed with the object if this throws; the
    // objects read are deleted by readData itself.
    readData(archive);
}

// Views and the drafter are not owned, so they are only told that the document is gone; the guide
// table is owned and freed.
Basis::~Basis()
{
    if (drafter)
        drafter->setBasis(nullptr);
    deleteObjects();
    for (int i = 0; i < views.count; ++i)
        views[i]->document = nullptr;
    delete guideTable;
}

void Basis::deleteObjects()
{
    // A complete pass of its own: every object must be cut before the first delete, since an
    // object's neighbours may be older or newer than it.
    for (Base *o = oldest(); o; o = newerThan(o))
        cutLinks(o);
    Base *o = oldest();
    while (o) {
        // Fetched before the delete, because the step to the next object reads the current one's
        // ringPrev.
        Base *next = newerThan(o);
        delete o;
        o = next;
    }
    // The document's own links still point at freed objects until this makes the ring empty again;
    // the selection held pointers to them as well.
    ringNext = ringPrev = this;
    selection.removeAll();
}

int Basis::objectCount() const
{
    int n = 0;
    for (const Base *o = oldest(); o; o = newerThan(o))
        ++n;
    return n;
}

void Basis::markChanged()
{
    for (Base *o = oldest(); o; o = newerThan(o))
        if (o->isUnit())
            o->markChanged();
}

// ---- ring ------------------------------------------------------------------

void Basis::link(Base *object) { linkOlderThan(this, object); }

// With a ring of document, B, A (newest first), linking C at the document gives document, C, B, A.
// Passing B as reference gives document, B, C, A.
void Basis::linkOlderThan(Base *reference, Base *object)
{
    Chain *ref = reference ? static_cast<Chain *>(reference) : static_cast<Chain *>(this);
    object->ringNext = ref->ringNext;
    object->ringPrev = ref;
    // Must come before ref's ringNext is overwritten, or the old neighbour would be lost. In an
    // empty ring that neighbour is the document itself, so both its links end up at the object.
    ref->ringNext->ringPrev = object;
    ref->ringNext = object;
    object->owner = this;
    object->present = 1;
    // Sent last, so that whatever reacts finds the object in the ring with owner and present set.
    object->propagateChange();
    object->markChanged();
}

// Needs an object that has been linked before, since a new one has null ring links. Owner, present
// and the selection are left as they are. Calling it again on an object already out changes
// nothing.
void Basis::unlink(Base *object)
{
    object->ringPrev->ringNext = object->ringNext;
    object->ringNext->ringPrev = object->ringPrev;
    object->ringNext = object->ringPrev = object;
}

// Returns none without wantUndo; otherwise the caller gets the record. If building the record
// throws, the document is still unchanged.
Undo *Basis::insert(Base *object, bool wantUndo, bool ownsWhenOut)
{
    // The record before the link, so that a linked object always has one;
    // its ring place is known once it is in.
    std::unique_ptr<UndoBaseIns> record(wantUndo ? new UndoBaseIns(this, object, ownsWhenOut) : nullptr);
    link(object);
    // The object is now the newest, so its ringPrev is the document itself.
    if (record)
        record->ringNeighbour = object->ringPrevObject();
    return record.release();
}

// ---- views -----------------------------------------------------------------

void Basis::notifyUnitChanged(Unit *unit)
{
    // Setting notifyViews to 0 mutes this notice alone; the edit mode and track shape calls below
    // reach the views regardless.
    if (!notifyViews || !unit)
        return;
    for (int i = 0; i < views.count; ++i)
        views[i]->addDirtyObject(unit);
}

void Basis::setViewsEditMode(bool flag)
{
    for (int i = 0; i < views.count; ++i)
        views[i]->setEditMode(flag);
}

void Basis::showTrackShape(const GStroke &shape)
{
    for (int i = 0; i < views.count; ++i)
        views[i]->showTrackShape(shape);
}

void Basis::clearTrackShapes()
{
    for (int i = 0; i < views.count; ++i)
        views[i]->clearTrackShapes();
}

// ---- collections -------------------------------------------------------

void Basis::collectPoints(ObjectList &list, bool withHandles)
{
    for (Base *o = ringNextObject(); o != this; o = o->ringNextObject())
        if (o->isPt() && (withHandles || !o->isHandle()))
            list.append(o);
}

void Basis::getUnits(ObjectList &list)
{
    for (Base *o = ringNextObject(); o != this; o = o->ringNextObject())
        if (o->isUnit())
            list.append(o);
}

void Basis::getAttrs(ObjectList &list)
{
    for (Base *o = ringNextObject(); o != this; o = o->ringNextObject())
        if (o->isAttr())
            list.append(o);
}

void Basis::collectGuideAttrs(ObjectList &list)
{
    // Both lists must hold units only, as the cast is unchecked. Units can share an attribute, so
    // each is looked up in the caller's list before it is added; attributes already there are not
    // repeated.
    for (const ObjectList *units : {&guideUnits, &guidePointUnits})
        for (int i = 0; i < units->count; ++i) {
            Unit *u = static_cast<Unit *>((*units)[i]);
            for (Attr *a : u->attrs)
                if (a && list.find(a) < 0)
                    list.append(a);
        }
}

// Saving renumbers the ids of this document's objects, and reading drops attributes and points
// that no unit uses, so those are absent from the copy. The caller owns the result.
Basis *Basis::duplicate()
{
    BuffArc arc(kBuffStep, kBuffStep);
    // Set before saving, because saveData hands the archive's version on to each record buffer.
    arc.version = 10000;
    save(arc);
    arc.seek(0);
    return new Basis(arc, nullptr);
}

// ---- record ----------------------------------------------------------------

void Basis::saveData(ARCBase &archive)
{
    // All ids are assigned before any record is written, since an object may refer to a newer one.
    // Three objects get 0, 1 and 2 from the oldest up, and the reader uses the same numbers as
    // table indexes.
    int32_t n = 0;
    for (Base *o = oldest(); o; o = newerThan(o))
        o->id = n++;
    archive.writeInt32(0);

    // Built in a buffer because its length goes in front. The extension is nested the same way:
    // two 32-bit integers, so its length word is 8.
    BuffArc header(kBuffStep, kBuffStep);
    header.writeUInt8(centreValid);
    header.writeUInt8(spareFlag);
    header.writeFloat(centre.x);
    header.writeFloat(centre.y);
    header.writeFloat(frameRect.left);
    header.writeFloat(frameRect.top);
    header.writeFloat(frameRect.right);
    header.writeFloat(frameRect.bottom);
    const uint8_t rectFlags[4] = {static_cast<uint8_t>(frameRect.flags & 1), 0, 0, 0};
    header.write(rectFlags, 4);
    header.writeFloat(resolution);
    header.writeInt32(0);
    BuffArc extension(kBuffStep, kBuffStep);
    extension.writeInt32(roadCounter);
    extension.writeInt32(0);
    header.writeInt32(extension.size());
    header.write(extension.data(), extension.size());
    archive.writeInt32(header.size());
    archive.write(header.data(), header.size());
    archive.writeInt32(ARCBase::kEndPlain);
    archive.writeInt32(n);

    for (Base *o = oldest(); o; o = newerThan(o)) {
        archive.writeInt32(o->kind());
        // Buffered per object so that the length can precede the data; readData needs that length
        // to skip kinds it does not know.
        BuffArc record(kBuffStep, kBuffStep);
        record.version = archive.version;
        o->save(record);
        archive.writeInt32(record.size());
        archive.write(record.data(), record.size());
    }

    archive.writeInt32(selection.count);
    for (int i = 0; i < selection.count; ++i)
        writeRef(archive, selection[i]);
    archive.writeInt32(0);
    archive.writeInt32(ARCBase::kEndPlain);
}

// An absent header leaves the values from initFields. Otherwise the whole block is taken from the
// archive first, so the archive stands right after it even if the header holds more bytes than are
// read here.
void Basis::readHeader(ARCBase &archive)
{
    const int32_t length = archive.readInt32();
    if (length <= 0)
        return;
    BuffArc h;
    readBounded(archive, length, h);
    centreValid = h.readUInt8() & 1;
    spareFlag = h.readUInt8() & 1;
    centre.x = h.readFloat();
    centre.y = h.readFloat();
    frameRect.left = h.readFloat();
    frameRect.top = h.readFloat();
    frameRect.right = h.readFloat();
    frameRect.bottom = h.readFloat();
    uint8_t rectFlags[4];
    h.readExact(rectFlags, 4);
    frameRect.flags = rectFlags[0] & 1;
    resolution = h.readFloat();
    h.readInt32();
    // Without an extension roadCounter stays 0.
    if (h.readInt32() > 0) {
        roadCounter = h.readInt32();
        h.skipBlock();
    }
}

// The order of the steps matters: unused objects are dropped while references are still ids, links
// are checked after all are resolved, and linking comes last because it sends change notices along
// the links just checked.
void Basis::readData(ARCBase &archive)
{
    archive.readInt32();
    readHeader(archive);
    archive.readEndMarker();
    const int32_t n = archive.readInt32();
    if (n < 0)
        QZGlobal::throwError(ErrBadData);

    RelinkTable table(n);
    // Tells the cleanup who holds the objects: the table until all are linked, the ring from then
    // on.
    bool linked = false;
    try {
        BuffArc record;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t kind = archive.readInt32();
            const int32_t length = archive.readInt32();
            // A known kind reads its record itself, bounded by the archive:
            // its length word is not compared, and the next record starts
            // where its reader ended. Unknown kinds are skipped by length.
            Base *o = nullptr;
            if (isKnownKind(kind))
                o = readObject(kind, archive, this);
            else
                readBounded(archive, length, record);
            // A skipped record is appended as none, which keeps ids in step: with records point,
            // unknown, unit, id 2 still finds the unit. If the append itself fails, the table does
            // not know the object, so it is deleted here.
            try {
                table.append(o);
            } catch (...) {
                delete o;
                throw;
            }
        }

        // Attributes and points no unit uses are dropped.
        std::vector<uint8_t> used(static_cast<size_t>(n));
        auto mark = [&table, &used](int32_t id) {
            // Throws for an id outside the record before it is used as an index; -1 passes and
            // marks nothing.
            table.check(id);
            if (id >= 0)
                used[static_cast<size_t>(id)] = 1;
        };
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i); o && o->isUnit())
                for (int slot = 0; slot < 3; ++slot)
                    mark(static_cast<Unit *>(o)->storedAttrId(slot));
        // Tells records dropped here from records of unknown kind, as both are none in the table.
        std::vector<uint8_t> dropped(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Base *&o = table.record(i);
            if (o && o->isAttr() && !used[static_cast<size_t>(i)]) {
                delete o;
                o = nullptr;
                dropped[static_cast<size_t>(i)] = 1;
            }
        }
        // Cleared so that an id marked as an attribute reference cannot keep a point alive.
        std::fill(used.begin(), used.end(), 0);
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i); o && o->isUnit()) {
                const Unit *u = static_cast<Unit *>(o);
                for (int k = 0; k < u->storedPointCount(); ++k)
                    mark(u->storedPointId(k));
            }
        for (int i = 0; i < n; ++i) {
            Base *&o = table.record(i);
            if (o && o->isPt() && !used[static_cast<size_t>(i)]) {
                delete o;
                o = nullptr;
                dropped[static_cast<size_t>(i)] = 1;
            }
        }

        // Objects whose path link named a dropped one: that link becomes
        // none, so a neighbour's link to them no longer comes back.
        std::vector<Base *> severed;
        // Path ids have not been checked yet, so the range is tested here; relinkCommon throws
        // later for one outside the record.
        auto isDropped = [&](int32_t id) { return id >= 0 && id < n && dropped[static_cast<size_t>(id)]; };
        // Has to run before relinkCommon, while the stored path ids are still there.
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i);
                o && o->stored && (isDropped(o->stored->pathPrev) || isDropped(o->stored->pathNext)))
                severed.push_back(o);
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i))
                o->relinkCommon(table);
        // Such a one-sided link is cut at both ends before the check.
        auto isSevered = [&severed](const Base *o) {
            return std::find(severed.begin(), severed.end(), o) != severed.end();
        };
        // Suppose record 4 names a dropped point as pathNext and record 5 names 4 as pathPrev.
        // After relinking, 4 has no next while 5 still points back to it; clearing 5's pathPrev
        // keeps checkPathLinks from rejecting the document.
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i)) {
                if (Base *prev = o->pathPrevObject(); prev && isSevered(prev) && prev->pathNextObject() != o)
                    o->pathPrev = nullptr;
                if (Base *next = o->pathNextObject(); next && isSevered(next) && next->pathPrevObject() != o)
                    o->pathNext = nullptr;
            }
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i)) {
                checkPathLinks(o);
                checkDependents(o);
            }
        // Slot 0 holds a real attribute only after relinking, so the anchors cannot be set
        // earlier.
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i); o && o->kind() == KindUnitMesh)
                anchorTextMesh(*static_cast<UnitMesh *>(o));

        // Each link adds at the newest end, so ascending order makes record 0 the oldest again.
        for (int i = 0; i < n; ++i)
            if (Base *o = table.record(i))
                link(o);
        linked = true;

        const int32_t s = archive.readInt32();
        if (s < 0)
            QZGlobal::throwError(ErrBadData);
        // Ids of dropped or skipped records give none and are passed over; an id outside the
        // record throws.
        for (int32_t i = 0; i < s; ++i)
            if (Base *o = table.at(archive.readInt32()))
                select(o, false, true);
        archive.skipBlock();
        archive.readEndMarker();
    } catch (...) {
        if (linked) {
            deleteObjects();
        } else {
            // Stops at the number of entries appended, as a failure while reading leaves fewer
            // than n. As in deleteObjects, all links are cut before the first delete.
            for (int i = 0; i < table.filled(); ++i)
                if (Base *o = table.record(i))
                    cutLinks(o);
            for (int i = 0; i < table.filled(); ++i)
                delete table.record(i);
        }
        throw;
    }
}

} // namespace FStroke
} // namespace QZ
