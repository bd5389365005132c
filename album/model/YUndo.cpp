/*
 * Keeps one undo history per controller in a ring of record pointers and bounds the memory of all
 * of them together. From start up to current lie the undoable records, and the redoCount slots
 * from current on hold the redoable ones; total counts both, undoableSize the first kind. Records
 * from the tool host enter through take, which merges them or hands them to push; push drops the
 * redo part, stores, and trims through the shared registry. The records wrap framework steps that
 * swap state, so applying one again restores it.
 */
#include "album/model/YUndo.h"

#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/AlbumPlatform_p.h"
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"

namespace {

// Selection and guide records change no content; a move or point record
// only when a point now stands elsewhere than the record keeps.
bool strokeChanges(QZ::FStroke::Undo *record)
{
    using namespace QZ::FStroke;
    // An empty record changes nothing. The checks below sort out the kinds known to be harmless; a
    // kind not named here falls to the end and counts as a change, so a new harmless record kind
    // needs its own case.
    if (!record)
        return false;
    if (auto *list = dynamic_cast<UndoAry *>(record)) {
        for (int i = 0; i < list->count; ++i)
            if (strokeChanges(list->items[i]))
                return true;
        return false;
    }
    if (dynamic_cast<UndoActive *>(record) || dynamic_cast<UndoActiveAll *>(record) ||
        dynamic_cast<UndoGuideDirty *>(record))
        return false;
    if (auto *move = dynamic_cast<UndoMove *>(record))
        return move->vector.x != 0 || move->vector.y != 0;
    if (auto *points = dynamic_cast<UndoPtModify *>(record)) {
        for (int i = 0; i < points->snapshots.count; ++i) {
            // The snapshot keeps the position before the edit and the point holds the present one.
            // A point kept at (10, 5) that now stands at (10, 5) again is no change; at (11, 5) it
            // is.
            const PtSnapshot &s = points->snapshots[i];
            if (s.point && (s.point->position.x != s.position.x || s.point->position.y != s.position.y))
                return true;
        }
        return false;
    }
    return true;
}

// A raster step changes content unless all it holds is vector steps that
// change none.
bool bitmapChanges(QZ::FBitmap::UndoBase *record)
{
    if (!record)
        return false;
    if (auto *list = dynamic_cast<QZ::FBitmap::UndoAry *>(record)) {
        for (int i = 0; i < list->count; ++i)
            if (bitmapChanges(list->items[i]))
                return true;
        return false;
    }
    if (auto *path = dynamic_cast<QZ::FBitmap::UndoPath *>(record))
        return strokeChanges(path->pathUndo);
    return true;
}

// Shows the wait cursor while an undo or redo runs.
class WaitCursor {
public:
    WaitCursor() { showWaitCursor(true); }
    ~WaitCursor() { showWaitCursor(false); }
};

} // namespace

// The record size set here stands for records that neither wrap a step nor set their own. Groups
// override size(), so this figure does not enter their sum.
YUndoBase::YUndoBase() : QZ::Array<YUndoBase *>(0, 16), stamp(tickClock()), recordSize(28) {}

YUndoBase::~YUndoBase()
{
    for (int i = 0; i < count; ++i)
        delete items[i];
    count = 0;
}

bool YUndoBase::canMergeWith(YUndoBase *) { return false; }

void YUndoBase::merge(YUndoBase *) {}

LumUndoArray::~LumUndoArray()
{
    // The base destructor deletes children too, so count must be 0 when it runs; otherwise each
    // child would be deleted twice.
    for (int i = count - 1; i >= 0; --i)
        delete items[i];
    count = 0;
}

void LumUndoArray::undo()
{
    undone = 1;
    // Later children were made on top of the earlier ones' results, so they are taken back first.
    for (int i = count - 1; i >= 0; --i)
        items[i]->undo();
}

void LumUndoArray::redo()
{
    undone = 0;
    for (int i = 0; i < count; ++i)
        items[i]->redo();
}

int32_t LumUndoArray::size()
{
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += items[i]->size();
    return sum;
}

bool LumUndoArray::changesContent()
{
    for (int i = 0; i < count; ++i)
        if (items[i]->changesContent())
            return true;
    return false;
}

LumUndoPhotoInfoThumbnail::LumUndoPhotoInfoThumbnail(CAlbumPhotoInfo *p, int32_t previous)
    : photo(p), thumbnailSize(previous)
{
    recordSize = 8;
}

void LumUndoPhotoInfoThumbnail::undo()
{
    if (!photo)
        return;
    // Swaps the two sizes. With the photo at 3 and the record at 1, undo leaves the photo at 1 and
    // the record at 3, and the inherited redo swaps them back.
    const int32_t now = photo->getThumbnailSize();
    photo->setThumbnailSize(thumbnailSize);
    thumbnailSize = now;
}

LumUndoFStroke::LumUndoFStroke(QZ::FStroke::Undo *record) : wrapped(record)
{
    // Taken once and left alone by merge, so the amount the controller subtracts when it drops the
    // record equals the amount it added.
    if (wrapped)
        recordSize = wrapped->memorySize();
}

LumUndoFStroke::~LumUndoFStroke() { delete wrapped; }

void LumUndoFStroke::undo()
{
    if (wrapped)
        wrapped->Do();
}

bool LumUndoFStroke::canMergeWith(YUndoBase *other)
{
    auto *o = dynamic_cast<LumUndoFStroke *>(other);
    return o && wrapped && o->wrapped && wrapped->canMerge(o->wrapped);
}

void LumUndoFStroke::merge(YUndoBase *other)
{
    auto *o = dynamic_cast<LumUndoFStroke *>(other);
    if (!o || !wrapped || !o->wrapped)
        return;
    wrapped->absorb(o->wrapped);
    // The absorbed step now belongs to this record. The caller deletes the other record next, and
    // its destructor would free the step if the pointer stayed.
    o->wrapped = nullptr;
}

bool LumUndoFStroke::changesContent() { return strokeChanges(wrapped); }

LumUndoPinsel::LumUndoPinsel(QZ::FBitmap::UndoBase *record) : wrapped(record)
{
    if (wrapped)
        recordSize = wrapped->memorySize();
}

LumUndoPinsel::~LumUndoPinsel() { delete wrapped; }

void LumUndoPinsel::undo()
{
    if (wrapped)
        wrapped->toggle(true);
}

bool LumUndoPinsel::changesContent() { return bitmapChanges(wrapped); }

bool LumUndoPinsel::canMergeWith(YUndoBase *other)
{
    auto *o = dynamic_cast<LumUndoPinsel *>(other);
    return o && wrapped && o->wrapped && wrapped->canMerge(o->wrapped);
}

void LumUndoPinsel::merge(YUndoBase *other)
{
    auto *o = dynamic_cast<LumUndoPinsel *>(other);
    if (!o || !wrapped || !o->wrapped)
        return;
    wrapped->merge(o->wrapped);
    o->wrapped = nullptr;
}

QZ::Array<YUndoControl *> &YUndoControl::registry()
{
    // Built on first use, so a controller constructed during static initialisation finds it ready.
    static QZ::Array<YUndoControl *> controllers(0, 16);
    return controllers;
}

YUndoControl::YUndoControl()
    : ring(new YUndoBase *[kRingSize]()), total(0), undoableSize(0), start(0), current(0), redoCount(0),
      groupDepth(0)
{
    registry().append(this);
}

YUndoControl::~YUndoControl()
{
    // The records go while the controller is still whole; then it leaves the registry, so that no
    // later trim can choose it as victim. Shifting the rest down keeps the order of creation.
    clear();
    QZ::Array<YUndoControl *> &all = registry();
    for (int i = 0; i < all.count; ++i) {
        if (all[i] == this) {
            for (int j = i + 1; j < all.count; ++j)
                all[j - 1] = all[j];
            --all.count;
            break;
        }
    }
    delete[] ring;
}

void YUndoControl::discardRedo()
{
    // Walks from current over the redoable slots, wrapping at the end of the ring, and nulls each
    // one. The undoable size needs no change, as undo already took these records out of it.
    int at = current;
    while (redoCount != 0) {
        total -= ring[at]->size();
        delete ring[at];
        ring[at] = nullptr;
        --redoCount;
        at = wrap(at + 1);
    }
}

YUndoBase *YUndoControl::newest() const { return start == current ? nullptr : ring[wrap(current - 1)]; }

YUndoBase *YUndoControl::oldest() const { return start == current ? nullptr : ring[start]; }

int YUndoControl::undoableCount() const { return wrap(current - start); }

bool YUndoControl::canUndo(bool needTwo) const
{
    const int n = undoableCount();
    return needTwo ? n >= 2 : n >= 1;
}

void YUndoControl::deleteStart()
{
    YUndoBase *r = ring[start];
    // The size has to be read before the delete, and it comes off both sums because the oldest
    // record is an undoable one.
    const int32_t size = r->size();
    total -= size;
    undoableSize -= size;
    delete r;
    ring[start] = nullptr;
    start = wrap(start + 1);
}

bool YUndoControl::dropOldest()
{
    if (start == current)
        return false;
    deleteStart();
    return true;
}

void YUndoControl::push(YUndoBase *record)
{
    // Must come first: the redoable records start at current, the slot the new record is about to
    // take.
    discardRedo();
    if (!record)
        return;
    if (groupDepth > 0) {
        // The open group is the newest record, since pushes at a depth above 0 go into it instead
        // of taking a slot. Nested groups add no record of their own.
        auto *group = dynamic_cast<LumUndoArray *>(newest());
        if (!group) {
            delete record;
            return;
        }
        group->append(record);
        total += record->size();
        undoableSize += record->size();
    } else {
        ring[current] = record;
        total += record->size();
        undoableSize += record->size();
        current = wrap(current + 1);
        if (current == start) {
            // The ring is full (start == current would read as empty): the
            // oldest record goes.
            deleteStart();
        }
    }
    trimToBudget(this);
}

void YUndoControl::trimToBudget(YUndoControl *pushing)
{
    // Trimming starts above 1048576 bytes in all and goes on until the sum is at most 786432,
    // three quarters of that, so that the next few pushes need no trimming. Redoable records are
    // not counted.
    const int64_t budget = int64_t(kBudgetKB) * 1024;
    QZ::Array<YUndoControl *> &all = registry();
    int64_t sum = 0;
    for (int i = 0; i < all.count; ++i)
        sum += all[i]->undoableSize;
    if (sum <= budget)
        return;
    for (;;) {
        int64_t a = 0;
        YUndoControl *victim = nullptr;
        for (int i = 0; i < all.count; ++i) {
            YUndoControl *c = all[i];
            a += c->undoableSize;
            // The pushing controller keeps its newest record.
            if (!c->canUndo(c == pushing))
                continue;
            // The smallest stamp among the oldest records marks the victim, whichever page it
            // belongs to.
            if (!victim || c->oldest()->stamp < victim->oldest()->stamp)
                victim = c;
        }
        if (!victim || 4 * a / 3 <= budget)
            return;
        victim->dropOldest();
    }
}

bool YUndoControl::undo()
{
    if (start == current)
        return false;
    WaitCursor wait;
    current = wrap(current - 1);
    YUndoBase *r = ring[current];
    // Applying a record may change its size. The old size leaves the undoable sum, which counted
    // it; total takes the difference, as the record stays in the ring for redo.
    const int32_t before = r->size();
    r->undo();
    const int32_t after = r->size();
    total += after - before;
    undoableSize -= before;
    ++redoCount;
    return start != current;
}

bool YUndoControl::redo()
{
    if (redoCount == 0)
        return false;
    WaitCursor wait;
    YUndoBase *r = ring[current];
    const int32_t before = r->size();
    r->redo();
    const int32_t after = r->size();
    total += after - before;
    undoableSize += after;
    current = wrap(current + 1);
    // Compares before decreasing: with 2 redoable records it returns true and leaves 1, with 1 it
    // returns false and leaves 0.
    return redoCount-- > 1;
}

void YUndoControl::clear()
{
    discardRedo();
    while (dropOldest()) {
    }
    redoCount = 0;
    total = 0;
    undoableSize = 0;
}

int YUndoControl::undoGroup(bool open)
{
    if (open) {
        // The outermost opening pushes the group record; inner ones just deepen the count. Two
        // openings give depths 1 and 2 with one group in the ring, so one undo reverts it all.
        if (groupDepth == 0)
            push(new LumUndoArray);
        return ++groupDepth;
    }
    if (groupDepth == 0)
        return -1;
    return --groupDepth;
}

bool YUndoControl::take(YUndoBase *record)
{
    if (!record)
        return false;
    // Asked first, because the merge branch deletes the record and push may delete it as well.
    const bool changes = record->changesContent();
    if (groupDepth == 0) {
        YUndoBase *top = newest();
        if (top && top->canMergeWith(record)) {
            top->merge(record);
            delete record;
            return changes;
        }
        push(record);
        return changes;
    }
    // Inside a group the record joins it; without a record to join it is
    // dropped. The edit happened either way.
    if (newest())
        push(record);
    else
        delete record;
    return changes;
}
