/*
 * Loads, saves, clones and joins a road attribute together with the signs placed along it. The
 * archive constructor sets defaults and then lets readData overwrite them in the stored order,
 * which saveData repeats field for field, so the two must change together. The items list holds
 * bare pointers that the road owns, and each sign in turn owns its label. Cloning and joining both
 * add signs through copyItemsFrom, which makes deep copies and can shift their segments.
 */
#include "framework/stroke/AttrRoad.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AttrString.h"

#include <climits>
#include <initializer_list>
#include <cstdint>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// The smallest item record: three reserved words, two empty extensions,
// eleven value words, three size rules, has-label and two empty extensions.
constexpr int kMinItemRecord = 12 + 8 + 44 + 48 + 4 + 8;
// Growth steps beyond this are damaged data: the next append would take
// room for them all.
constexpr int32_t kMaxGrowthStep = 65536;

// Stored segments are any 32-bit value: arithmetic on them wraps.
int32_t wrapped(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Bytes left in the record; archives that cannot tell answer INT_MAX and
// rely on short reads.
int remaining(ARCBase &archive)
{
    // Only an in-memory archive can tell its size, so the kind is found at run time. With INT_MAX
    // the count test in readCount still refuses counts above INT_MAX / minSize.
    if (BuffArc *b = dynamic_cast<BuffArc *>(&archive))
        return b->size() - b->tell();
    return INT_MAX;
}

// A stored count bounded by the records of minSize bytes the rest can
// hold, and its growth step.
int32_t readCount(ARCBase &archive, int32_t &step, int minSize)
{
    // A negative count passes through unchanged and the callers treat it as an empty list.
    // Dividing the rest, instead of multiplying the count, cannot overflow: with 300 bytes left
    // and 124 bytes as the smallest item record, 300 / 124 gives 2, so a count of 3 throws.
    const int32_t n = archive.readInt32();
    step = archive.readInt32();
    if (step < 1 || step > kMaxGrowthStep)
        QZGlobal::throwError(ErrBadData);
    if (n > 0 && n > remaining(archive) / minSize)
        QZGlobal::throwError(ErrBadData);
    return n;
}

} // namespace

// ---- RoadItem ------------------------------------------------------------------

RoadItem::RoadItem(const RoadItem &other) { copyValues(other); }

RoadItem &RoadItem::operator=(const RoadItem &other)
{
    // Copying onto itself would only replace the label by its own clone, so it is skipped.
    if (this != &other)
        copyValues(other);
    return *this;
}

// Has to stand where AttrString is a complete type, since the header only declares it. An item
// without a label deletes null, which does nothing.
RoadItem::~RoadItem() { delete label; }

void RoadItem::copyValues(const RoadItem &other)
{
    // The clone is made before the old label goes, so a failed clone leaves the item as it was. In
    // the copy constructor label is still null from its initialiser, which makes the delete
    // harmless there.
    AttrString *l = other.label ? static_cast<AttrString *>(other.label->cloneAttr()) : nullptr;
    delete label;
    label = l;
    segment = other.segment;
    position = other.position;
    shape = other.shape;
    itemWord1 = other.itemWord1;
    itemColour1 = other.itemColour1;
    itemColour2 = other.itemColour2;
    itemValue = other.itemValue;
    itemWord2 = other.itemWord2;
    itemWord3 = other.itemWord3;
    itemWord4 = other.itemWord4;
    for (int i = 0; i < 3; ++i)
        sizeRules[i] = other.sizeRules[i];
    // itemCacheWord is the one field not taken over: a new copy has -1, an assigned item keeps its
    // own.
    itemWord5 = other.itemWord5;
}

void RoadItem::read(ARCBase &archive, Basis *owner)
{
    // Three reserved words and two extension blocks come first. The loop of five zeros in write
    // covers them all, an empty block being just a zero length.
    for (int i = 0; i < 3; ++i)
        archive.readInt32();
    archive.skipBlock();
    archive.skipBlock();
    segment = archive.readInt32();
    position = archive.readFloat();
    shape = archive.readInt32();
    itemWord1 = archive.readInt32();
    itemColour1 = static_cast<uint32_t>(archive.readInt32());
    itemColour2 = static_cast<uint32_t>(archive.readInt32());
    itemValue = archive.readFloat();
    itemWord2 = archive.readInt32();
    itemWord3 = archive.readInt32();
    itemWord4 = archive.readInt32();
    itemWord5 = archive.readInt32();
    for (RoadSizeRule &r : sizeRules) {
        r.rule = archive.readInt32();
        r.value = archive.readFloat();
        r.factor = archive.readFloat();
        r.margin = archive.readFloat();
    }
    // Only bit 0 tells whether a label record follows. The new label is fully read before the old
    // one is deleted, so damaged label data leaves the item's pointer valid for its destructor.
    if (archive.readInt32() & 1) {
        // Labels are objects of no ring: each record is its object kind's.
        AttrString *l = new AttrString(archive, owner);
        delete label;
        label = l;
    }
    archive.skipBlock();
    archive.skipBlock();
}

void RoadItem::write(ARCBase &archive) const
{
    for (int i = 0; i < 5; ++i)
        archive.writeInt32(0);
    archive.writeInt32(segment);
    archive.writeFloat(position);
    archive.writeInt32(shape);
    archive.writeInt32(itemWord1);
    archive.writeInt32(static_cast<int32_t>(itemColour1));
    archive.writeInt32(static_cast<int32_t>(itemColour2));
    archive.writeFloat(itemValue);
    archive.writeInt32(itemWord2);
    archive.writeInt32(itemWord3);
    archive.writeInt32(itemWord4);
    archive.writeInt32(itemWord5);
    for (const RoadSizeRule &r : sizeRules) {
        archive.writeInt32(r.rule);
        archive.writeFloat(r.value);
        archive.writeFloat(r.factor);
        archive.writeFloat(r.margin);
    }
    // This word decides whether read looks for a label record, so it must agree with what is
    // written next.
    archive.writeInt32(label ? 1 : 0);
    if (label)
        label->save(archive);
    archive.writeInt32(0);
    archive.writeInt32(0);
}

// ---- AttrRoad ----------------------------------------------------------------

void AttrRoad::setDefaults(int32_t cls, int32_t wordB)
{
    // Both constructors start here, so no value is left unset if reading stops early. cacheWord is
    // not part of the record and therefore stays -1 after loading.
    roadClass = cls;
    roadWordA = 0;
    roadWordB = wordB;
    width = 20.0f;
    roadFlag1 = 1;
    roadFlag2 = 1;
    roadFlag3 = 0;
    roadValue1 = 2.0f;
    roadValue2 = 1.0f;
    roadValue3 = 1.0f;
    roadValue4 = 4.0f;
    roadValue5 = 5.0f;
    roadValue6 = 6.0f;
    roadValue7 = 1.0f;
    roadValue8 = 0;
    roadValue9 = 0;
    marked = 0;
    roadNumber = 0;
    colour1 = 0xC0C0C0;
    colour2 = 0;
    colour3 = 255;
    colour4 = 0xFFFFFF;
    lineScale = 1.0f;
    cacheWord = -1;
}

AttrRoad::AttrRoad(int32_t cls, int32_t wordB) : numberList(0, 16), items(0, 16) { setDefaults(cls, wordB); }

AttrRoad::AttrRoad(ARCBase &archive, Basis *ownerDoc) : Attr(archive, ownerDoc), numberList(0, 16), items(0, 16)
{
    setDefaults(0, 0);
    // Not constructed until the body ends: the items read so far are
    // freed here.
    try {
        readData(archive);
    } catch (...) {
        items.deleteAll();
        throw;
    }
}

// The list does not own what its pointers refer to, so the items are deleted by hand.
AttrRoad::~AttrRoad() { items.deleteAll(); }

void AttrRoad::readData(ARCBase &archive)
{
    archive.readInt32();
    archive.readInt32();
    marked = archive.readInt32() & 1;
    roadNumber = archive.readInt32();
    // The stored order: class, word B, word A.
    roadClass = archive.readInt32();
    roadWordB = archive.readInt32();
    roadWordA = archive.readInt32();
    width = archive.readFloat();
    roadFlag1 = archive.readUInt8();
    roadFlag2 = archive.readUInt8();
    roadFlag3 = archive.readUInt8();
    // The order inside the braces is the order in the record; saveData lists the values in the
    // same way.
    for (float *v : {&roadValue1, &roadValue2, &roadValue3, &roadValue4, &roadValue5, &roadValue6, &roadValue7})
        *v = archive.readFloat();
    roadValue8 = static_cast<uint32_t>(archive.readInt32());
    roadValue9 = static_cast<uint32_t>(archive.readInt32());
    for (uint32_t *c : {&colour1, &colour2, &colour3, &colour4})
        *c = static_cast<uint32_t>(archive.readInt32());
    lineScale = archive.readFloat();

    int32_t step;
    int32_t n = readCount(archive, step, 4);
    numberList.removeAll();
    numberList.step = step;
    // A count of zero or less leaves the list empty but still takes over the stored growth step.
    // In a memory archive readCount has already tied the count to the bytes present, so the
    // reservation stays in proportion to the data.
    if (n > 0) {
        numberList.reserve(n);
        for (int32_t i = 0; i < n; ++i)
            numberList.append(archive.readInt32());
    }

    n = readCount(archive, step, kMinItemRecord);
    items.deleteAll();
    items.step = step;
    if (n > 0)
        items.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        // The pointer owns the item while it is read and appended, either of which may throw. It
        // lets go only once the list holds the item, so there is always exactly one owner.
        std::unique_ptr<RoadItem> item(new RoadItem);
        item->read(archive, owner);
        items.append(item.get());
        item.release();
    }
    archive.skipBlock();
}

void AttrRoad::saveData(ARCBase &archive)
{
    // The common attribute record goes first because the archive constructor lets its base class
    // read before readData runs.
    Attr::saveData(archive);
    archive.writeInt32(0);
    archive.writeInt32(0);
    archive.writeInt32(marked & 1);
    archive.writeInt32(roadNumber);
    archive.writeInt32(roadClass);
    archive.writeInt32(roadWordB);
    archive.writeInt32(roadWordA);
    archive.writeFloat(width);
    archive.writeUInt8(roadFlag1);
    archive.writeUInt8(roadFlag2);
    archive.writeUInt8(roadFlag3);
    for (float v : {roadValue1, roadValue2, roadValue3, roadValue4, roadValue5, roadValue6, roadValue7})
        archive.writeFloat(v);
    archive.writeInt32(static_cast<int32_t>(roadValue8));
    archive.writeInt32(static_cast<int32_t>(roadValue9));
    for (uint32_t c : {colour1, colour2, colour3, colour4})
        archive.writeInt32(static_cast<int32_t>(c));
    archive.writeFloat(lineScale);
    archive.writeInt32(numberList.count);
    // The growth step is stored with the count. readCount refuses a step outside 1 to 65536, so a
    // list saved with another value could not be loaded again.
    archive.writeInt32(numberList.step);
    for (int32_t v : numberList)
        archive.writeInt32(v);
    archive.writeInt32(items.count);
    archive.writeInt32(items.step);
    for (const RoadItem *item : items)
        item->write(archive);
    archive.writeInt32(0);
}

void AttrRoad::relink(const RelinkTable &table)
{
    // Labels belong to no ring, so the road has to pass the table on to them itself.
    for (RoadItem *item : items)
        if (item->label)
            item->label->relinkCommon(table);
}

void AttrRoad::copyItemsFrom(const AttrRoad &other, int indexOffset)
{
    items.reserve(other.items.count);
    // Each copy gets its own label through the copy constructor. With an offset of 3, a sign on
    // segment 1 lands on segment 4; a sum beyond 32 bits wraps instead of overflowing.
    for (const RoadItem *from : other.items) {
        std::unique_ptr<RoadItem> item(new RoadItem(*from));
        item->segment = wrapped(static_cast<int64_t>(item->segment) + indexOffset);
        items.append(item.get());
        item.release();
    }
}

Attr *AttrRoad::cloneAttr() const
{
    // The constructor's arguments are placeholders, overwritten at once. startEnd and endEnd are
    // left out and stay null in the clone, since they belong to this road's last drawing pass. A
    // field added to the class must be added here too.
    std::unique_ptr<AttrRoad> c(new AttrRoad(1, 0));
    c->roadClass = roadClass;
    c->roadWordA = roadWordA;
    c->roadWordB = roadWordB;
    c->width = width;
    c->roadFlag1 = roadFlag1;
    c->roadFlag2 = roadFlag2;
    c->roadFlag3 = roadFlag3;
    c->roadValue1 = roadValue1;
    c->roadValue2 = roadValue2;
    c->roadValue3 = roadValue3;
    c->roadValue4 = roadValue4;
    c->roadValue5 = roadValue5;
    c->roadValue6 = roadValue6;
    c->roadValue7 = roadValue7;
    c->roadValue8 = roadValue8;
    c->roadValue9 = roadValue9;
    c->marked = marked;
    c->numberList = numberList;
    c->copyItemsFrom(*this, 0);
    c->items.step = items.step;
    c->roadNumber = roadNumber;
    c->colour1 = colour1;
    c->colour2 = colour2;
    c->colour3 = colour3;
    c->colour4 = colour4;
    c->lineScale = lineScale;
    c->cacheWord = cacheWord;
    return c.release();
}

FloatRect AttrRoad::paintBounds(const TmpPolyPolygon<float> &curves)
{
    FloatRect r = Attr::paintBounds(curves);
    // An invalid box is returned ungrown. For a width of 20 the margin is 102, so a box from 0 to
    // 100 becomes -102 to 202.
    if (r.isValid()) {
        const float d = width * 5 + 2;
        r.left -= d;
        r.top -= d;
        r.right += d;
        r.bottom += d;
    }
    return r;
}

void AttrRoad::reverseAlong(int segmentCount)
{
    // With five segments, a sign at segment 1, position 0.25 moves to segment 3, position 0.75.
    // Reversing again with the same count brings it back.
    for (RoadItem *item : items) {
        item->segment = wrapped(static_cast<int64_t>(segmentCount) - item->segment - 1);
        item->position = 1 - item->position;
    }
}

Attr *AttrRoad::joinedWith(Attr *other, int indexOffset)
{
    // All road values and the number list come from this road; the other gives only its signs. A
    // null or a different kind of attribute gives a plain clone. The other may even be this road,
    // since the signs are added to the clone and not to the list being walked.
    std::unique_ptr<AttrRoad> c(static_cast<AttrRoad *>(cloneAttr()));
    if (other && other->kind() == KindAttrRoad)
        c->copyItemsFrom(*static_cast<AttrRoad *>(other), indexOffset);
    return c.release();
}

bool AttrRoad::canJoinWith(Attr *other)
{
    // joinedWith tests only the kind, so the rule about equal classes holds only if this is asked
    // first.
    return other && other->kind() == KindAttrRoad && static_cast<AttrRoad *>(other)->roadClass == roadClass;
}

} // namespace FStroke
} // namespace QZ
