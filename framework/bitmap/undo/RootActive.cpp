// The root's operations on its active layers that answer undo records.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"

namespace QZ {

namespace {

// Appends a record the array then owns; the record is deleted when the
// array cannot grow.
void appendTo(FBitmap::UndoAry &ary, FBitmap::UndoBase *record)
{
    // Room is reserved before release, so a failed growth happens while hold still owns the
    // record.
    OwnPtr<FBitmap::UndoBase> hold(record);
    ary.reserve(1);
    ary.append(hold.release());
}

} // namespace

FBitmap::UndoActiveChild *FBitmapRoot::clearActive()
{
    // Built before the list is emptied below. The flag false goes with the list from before a
    // change, true with the one after it.
    OwnPtr<UndoActiveChild> record(new UndoActiveChild(this, activeLayers, false));
    refreshActiveLayers();
    for (int i = 0; i < activeLayers.count; ++i)
        activeLayers.items[i]->active = 0;
    activeLayers.removeAll();
    return record.release();
}

FBitmap::UndoAry *FBitmapRoot::setActiveLayers(const Array<FBitmap *> &list)
{
    OwnPtr<UndoAry> ary(new UndoAry);
    // Had, with room for both records, before clearActive touches a flag. The argument must not be
    // activeLayers itself, which clearActive empties before assign reads list.
    OwnPtr<UndoActiveChild> now(new UndoActiveChild(this, list, true));
    ary->reserve(2);
    ary->append(clearActive());
    activeLayers.assign(list, true);
    for (int i = 0; i < activeLayers.count; ++i)
        activeLayers.items[i]->active = 1;
    ary->append(now.release());
    return ary.release();
}

FBitmap::UndoAry *FBitmapRoot::deleteActiveLayers()
{
    OwnPtr<UndoAry> ary(new UndoAry);
    if (activeLayers.count > 0)
        appendTo(*ary.get(), new UndoActiveChild(this, activeLayers, false));
    // Removing a layer takes it off the list: walk a copy.
    const Array<FBitmap *> list(activeLayers);
    // Each index is looked up at the moment of removal: active siblings listed at 1 and 2 are
    // recorded as 2, then 1, so taking the records back last first refills 1 before 2.
    for (int i = list.count - 1; i >= 0; --i) {
        FBitmap *l = list.items[i];
        FBitmap *p = l ? l->parent : nullptr;
        const int j = p ? p->layers.find(l) : -1;
        if (j < 0)
            continue;
        OwnPtr<UndoChildDel> record(new UndoChildDel(p, j, l, true, true));
        ary->reserve(1);
        p->removeLayer(j, true);
        l->active = 0;
        ary->append(record.release());
    }
    // Null means nothing was active on entry; if every entry was skipped, the selection record is
    // still returned.
    if (ary->count == 0)
        return nullptr;
    activeLayers.removeAll();
    return ary.release();
}

FBitmap::UndoAry *FBitmapRoot::mergeActiveLayers(bool deleteAfter)
{
    sortActiveLayers();
    if (activeLayers.count == 0)
        return nullptr;
    OwnPtr<UndoAry> ary(new UndoAry);
    const Array<FBitmap *> list(activeLayers);
    for (int i = 0; i < list.count; ++i) {
        FBitmap *l = list.items[i];
        FBitmap *p = l ? l->parent : nullptr;
        if (!p)
            continue;
        // The parent's changed tiles go into a record of their own, whatever
        // record was watching it.
        UndoBase *watching = p->undoRecord;
        OwnPtr<Undo> record(new Undo(p, true));
        // Reserved before the merge, so no merged pixels are left without their record for want of
        // room.
        ary->reserve(1);
        p->undoRecord = record.get();
        try {
            l->mergeIntoParent();
        } catch (...) {
            // The record dies during unwinding, so the parent must stop pointing at it first.
            p->undoRecord = watching;
            throw;
        }
        p->undoRecord = watching;
        ary->append(record.release());
    }
    // When no entry had a parent, nothing is deleted either, even with deleteAfter.
    if (ary->count == 0)
        return nullptr;
    if (deleteAfter) {
        OwnPtr<UndoAry> removed(deleteActiveLayers());
        if (UndoAry *r = removed.get()) {
            ary->reserve(r->count);
            for (int i = 0; i < r->count; ++i)
                ary->append(r->items[i]);
            // The records now belong to ary; r must forget them or both arrays would delete them.
            r->removeAll();
        }
    }
    return ary.release();
}

} // namespace QZ
