// The raster edit commands of the tool host and its painting entries.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/IndexConvert.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/AidEdit.h"
#include "framework/tools/Compose.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselCommands.h"

#include <cmath>

namespace QZ {

namespace {

// Carries out the raster edit commands: copy, cut, clear, paste, duplicate, lifting a selection
// into a layer, and the erasing they need. While a path command is in force, the clipboard, clear
// and duplicate entries hand the work to the drafter as a vector aid instead. Raster changes run
// between beginUndo and endUndo, and room for a record is reserved before the change it describes,
// so that a change is not left without its record. Copies wait in clipboardBitmaps, which owns
// them. A paste settles the floating layers, converts the bitmap to the target's colour model and
// adds it as an active layer.
Pinsel::BlurHook blurHook = nullptr;

// A target with a stroke document is not edited as pixels: clear, paste, duplicate and eraseArea
// return without a change when this holds.
bool carriesDocument(const FBitmap *b) { return b->pathDocument.get() != nullptr; }

// Where a new layer goes above `at` in its parent: appended after the last.
int indexAbove(FBitmap *parent, int at) { return at + 1 < parent->layerCount() ? at + 1 : -1; }

// Clears selection channel n when there is one (clearing a missing one
// would add an empty channel slot that no record takes back).
void clearChannel(Pinsel &host, FBitmapRoot *root, void *view, int n)
{
    if (root->childAt(n))
        host.clearSelection(view, n);
}

// Kinds other than 1 and 16 bit, the 8-bit one among them, count as 8.
int bitsOfKind(int kind)
{
    switch (kind) {
    case FBitmap::Kind1Bit:
        return 1;
    case FBitmap::Kind16Bit:
        return 16;
    default:
        return 8;
    }
}

} // namespace

// ---- Copy buffer ---------------------------------------------------------------------------

namespace {

// The buffer owns its bitmaps and deletes them here; the sources are plain pointers to layers that
// belong to the picture, so they are just forgotten.
void emptyBuffer(Pinsel &host)
{
    for (int i = 0; i < host.clipboardBitmaps.count; ++i)
        delete host.clipboardBitmaps.items[i];
    host.clipboardBitmaps.removeAll();
    host.clipboardSources.removeAll();
}

// The buffer becomes the one copy, taken; room is made first, so that a
// failure leaves the old buffer and deletes the copy.
void fillBuffer(Pinsel &host, FBitmap *copy, FBitmap *source, void *owner)
{
    // The guard owns the copy until it is appended, so an exception in one of the steps before
    // that deletes it.
    OwnPtr<FBitmap> hold(copy);
    // The drafter's own copies go too. Together with the emptyBuffer call in the vector branches
    // of copy and cut, this keeps an old copy of one sort from lying beside a new one of the
    // other.
    host.drafter.clearCopyList();
    emptyBuffer(host);
    host.clipboardBitmaps.reserve(1);
    host.clipboardSources.reserve(1);
    // The target at the time of the copy is noted apart from the source, which for a floating
    // layer is the layer's parent.
    host.clipboardOrigin = host.target;
    host.clipboardBitmaps.append(hold.release());
    host.clipboardSources.append(source);
    // Delayed rendering: the system asks for the pixels when they are pasted.
    if (owner)
        QZGlobal::copyBitmap(nullptr, owner, true);
}

} // namespace

// Returns true when a cut may go on to delete. Several active layers, a hidden one, a failed
// duplicate or an empty selection return false; having no target returns true, and editClear then
// finds nothing to do.
bool Pinsel::editCopy(void *view, void *clipboardOwner)
{
    if (isPathCommand()) {
        emptyBuffer(*this);
        drafter.runAid(new FStroke::AidEditCopy(view, clipboardOwner));
        return true;
    }
    if (!target)
        return true;
    FBitmapRoot *root = target->root;
    // Without a root the count is 0, so the copy falls through to the selection.
    const int active = root ? root->activeLayers.count : 0;
    if (active > 1) {
        message("串刺しフロートのときはコピーできません。");
        return false;
    }
    if (active == 1) {
        FBitmap *layer = root->activeLayers.items[0];
        // A hidden layer gives nothing to copy: the buffer stays, so that a
        // cut does not delete what it could not keep.
        if (!layer->visible)
            return false;
        FBitmap *copy = layer->duplicate(true);
        if (!copy)
            return false;
        copy->adoptPalette(layer);
        fillBuffer(*this, copy, layer->parent, clipboardOwner);
        return true;
    }
    FBitmap *selected = target->extractSelection();
    if (!selected) {
        messageEmptySelection();
        return false;
    }
    OwnPtr<FBitmap> hold(selected);
    // The extracted bitmap takes the target's palette while the guard still owns it, so that a
    // failure here does not leak it.
    selected->adoptPalette(target);
    fillBuffer(*this, hold.release(), target, clipboardOwner);
    return true;
}

// The clear runs only after a successful copy, inside a level of its own. editClear opens a second
// level within it, and the outer endUndo closes the whole cut as one step.
void Pinsel::editCut(void *view, void *clipboardOwner)
{
    if (isPathCommand()) {
        emptyBuffer(*this);
        drafter.runAid(new FStroke::AidEditCut(view, clipboardOwner));
        return;
    }
    if (!editCopy(view, clipboardOwner))
        return;
    beginUndo(view);
    editClear(view, true);
    endUndo(true);
}

// Active layers take precedence: when there are some, they are deleted whole and the selection is
// left alone. With none, the target's pixels are erased, and clearSel decides whether the current
// selection channel is cleared too.
void Pinsel::editClear(void *view, bool clearSel)
{
    if (isPathCommand()) {
        drafter.runAid(new FStroke::AidEditClear(view));
        return;
    }
    if (!target || carriesDocument(target) || !target->root)
        return;
    FBitmapRoot *root = target->root;
    if (root->activeLayers.count > 0) {
        // The level and its room first, so that deleted layers are recorded;
        // a level left empty is dropped.
        beginUndo(view);
        reserveUndo(1);
        addUndo(root->deleteActiveLayers());
    } else {
        beginUndo(view);
        // The erase runs while the selection channel still stands; the channel is cleared after
        // it.
        eraseArea(view, nullptr);
        if (clearSel)
            clearChannel(*this, root, view, root->currentChannel);
    }
    endUndo(true);
}

// ---- Paste -----------------------------------------------------------------------------------

namespace {

// Before a paste: the floating layers go down into their parents and the
// selection goes, or (without pasteMergesFloats) they are only released.
void settleFloats(Pinsel &host, FBitmapRoot *root, void *view)
{
    // Merging or releasing changes the layers before its record comes back, so the slot for that
    // record must exist beforehand. Only the merging branch clears channel 0.
    host.reserveUndo(1);
    if (host.pasteMergesFloats) {
        host.addUndo(root->mergeActiveLayers(true));
        clearChannel(host, root, view, 0);
    } else {
        host.addUndo(root->clearActive());
    }
}

// Appends the bitmap (taken) to the target as a new active layer, masked by
// a copy of mask when given, with its records.
void addPasted(Pinsel &host, FBitmapRoot *root, FBitmap *layer, const FBitmap *mask)
{
    // Until addLayer takes it, the layer belongs to this guard. The plain pointer stays usable
    // afterwards because the target then keeps the layer alive.
    OwnPtr<FBitmap> hold(layer);
    OwnPtr<FBitmap> clip;
    // Each layer gets its own duplicate of the mask, so the caller may pass the same mask for
    // several layers and still owns it.
    if (mask)
        clip.reset(const_cast<FBitmap *>(mask)->duplicate(false));
    // Both records are built before the target is touched, so a failed allocation here leaves it
    // without the new layer and the guard deletes the bitmap.
    OwnPtr<FBitmap::UndoChildAdd> added(new FBitmap::UndoChildAdd(host.target, true));
    Array<FBitmap *> one(0, 16);
    one.append(layer);
    OwnPtr<FBitmap::UndoActiveChild> made(new FBitmap::UndoActiveChild(root, one, true));
    // Room for both records and the layer first: every change below is
    // recorded, the record before its change.
    host.reserveUndo(2);
    host.target->layers.reserve(1);
    host.addUndo(added.release());
    host.target->addLayer(hold.release(), true);
    if (clip.get()) {
        // The mask's offset is in root coordinates and has to become relative to the layer. A mask
        // at (50, 40) on a layer whose absolute offset is (30, 30) gets (20, 10).
        FBitmap::Point at(0, 0);
        layer->absoluteOffset(at, false, nullptr);
        clip->offset = FBitmap::Point(mask->offset.x - at.x, mask->offset.y - at.y);
        FBitmap *m = clip.get();
        // The layer owns the mask once it holds it, even when a notice fails.
        try {
            layer->setClipMask(m, true);
        } catch (...) {
            if (layer->clipMask == m)
                clip.release();
            throw;
        }
        clip.release();
    }
    root->toggleActive(layer, false);
    host.addUndo(made.release());
}

} // namespace

void Pinsel::editPaste(void *view, const PointF *at, void *clipboardOwner, bool useMask, FBitmap *bitmap,
                       const IntRect *sourceRect)
{
    // Looks for something to paste in a fixed order: the drafter's vector copy, then the given
    // bitmap or the system clipboard, then the host's own buffer. A given bitmap skips the vector
    // route even under a path command.
    if (isPathCommand() && !bitmap && command && command->hasPathCommand() && drafter.canPaste()) {
        PointF p(0, 0);
        if (at)
            p = *at;
        else if (target)
            p = PointF(static_cast<float>(target->width) / 2, static_cast<float>(target->height) / 2);
        // The vector paste is centred on the given point, else on the middle of the target, else
        // on (0, 0). The source rectangle counts only with rectSet.
        auto *aid = new FStroke::AidEditPaste(view, p, clipboardOwner);
        if (sourceRect) {
            aid->rect = *sourceRect;
            aid->rectSet = 1;
        }
        drafter.runAid(aid);
        return;
    }
    if (!target || carriesDocument(target) || !target->root)
        return;
    FBitmapRoot *root = target->root;
    FBitmap::Point o(0, 0);
    target->absoluteOffset(o, false, nullptr);
    // Every centre is taken in the root's coordinates, then made the target's.
    PointF c = at ? *at
                  : PointF(static_cast<float>(o.x) + static_cast<float>(target->width) / 2,
                           static_cast<float>(o.y) + static_cast<float>(target->height) / 2);
    // The mask is copied now because settleFloats later merges or releases the active layers and
    // may clear channel 0, the two things it is made from.
    OwnPtr<FBitmap> mask;
    if (root->activeLayers.count == 0) {
        if (FBitmap *channel = root->childAt(0)) {
            IntRect ob;
            channel->opaqueBounds(ob, 0);
            // A non-empty selection overrides the point the caller gave. Bounds from 10 to 19 with
            // a channel offset of 0 give 10 + (9 + 1) / 2 = 15; an empty channel keeps the earlier
            // centre.
            if (ob.isValid()) {
                c.x = static_cast<float>(ob.left + channel->offset.x + (std::abs(ob.right - ob.left) + 1) / 2);
                c.y = static_cast<float>(ob.top + channel->offset.y + (std::abs(ob.bottom - ob.top) + 1) / 2);
            }
            if (useMask)
                mask.reset(channel->duplicate(false));
        }
    } else {
        // With floating layers the new one goes over the middle of the first of them, and the
        // caller's point is not used.
        FBitmap *first = root->activeLayers.items[0];
        FBitmap::Point lo(0, 0);
        first->absoluteOffset(lo, false, nullptr);
        c = PointF(static_cast<float>(first->width) / 2 + static_cast<float>(lo.x),
                   static_cast<float>(first->height) / 2 + static_cast<float>(lo.y));
        if (useMask)
            mask.reset(root->activeLayersMask(8));
    }
    // From root to target coordinates: a centre at x 300 over a target whose origin is at 100
    // becomes 200, and a bitmap 80 wide then gets the offset 160.
    c.x -= static_cast<float>(o.x);
    c.y -= static_cast<float>(o.y);

    // The given bitmap stays the caller's, since a duplicate is pasted. Without one the system
    // clipboard is asked, and an empty result leads on to the host's buffer.
    OwnPtr<FBitmap> b(bitmap ? bitmap->duplicate(true) : QZGlobal::pasteBitmap(clipboardOwner, false));
    if (b.get()) {
        // The fraction is cut towards zero, also for negative offsets: a centre at 10 with a width
        // of 25 gives -2.5 and so -2.
        b->offset = FBitmap::Point(static_cast<int>(std::trunc(c.x - static_cast<float>(b->width) / 2)),
                                   static_cast<int>(std::trunc(c.y - static_cast<float>(b->height) / 2)));
        if (!b->alphaMask)
            b->createAlphaMask(0xFFFF, 8);
        beginUndo(view);
        settleFloats(*this, root, view);
        FBitmap *m = convertToTarget(b.get(), target->colors(), true);
        // By now the bitmap is either m itself or already deleted in favour of m, so the guard
        // must let go in both cases. Had the conversion thrown, the guard would still own it.
        b.release();
        addPasted(*this, root, m, mask.get());
        endUndo(true);
        return;
    }
    if (clipboardBitmaps.count == 0)
        return;
    FBitmap *firstCopy = clipboardBitmaps.items[0];
    // The offset comes from the size of the first copy and is used for the whole buffer, so the
    // pasted copies share one top left corner.
    const FBitmap::Point off(static_cast<int>(std::trunc(c.x - static_cast<float>(firstCopy->width) / 2)),
                             static_cast<int>(std::trunc(c.y - static_cast<float>(firstCopy->height) / 2)));
    beginUndo(view);
    settleFloats(*this, root, view);
    for (int i = 0; i < clipboardBitmaps.count; ++i) {
        // A duplicate is pasted and the buffer keeps its own bitmap, so the same copy can be
        // pasted again.
        OwnPtr<FBitmap> copy(clipboardBitmaps.items[i]->duplicate(true));
        copy->offset = off;
        FBitmap *m = convertToTarget(copy.get(), target->colors(), true);
        copy.release(); // m, or deleted for m
        addPasted(*this, root, m, mask.get());
    }
    endUndo(true);
}

// ---- Duplicate and lift ----------------------------------------------------------------------

namespace {

// The extracted selection (taken) goes in as the target's first layer,
// active, with its records.
void insertLifted(Pinsel &host, FBitmapRoot *root, FBitmap *lifted)
{
    // Held until insertLayer takes it; a failure while the records are built or room is made
    // deletes the bitmap.
    OwnPtr<FBitmap> hold(lifted);
    Array<FBitmap *> one(0, 16);
    one.append(lifted);
    OwnPtr<FBitmap::UndoActiveChild> made(new FBitmap::UndoActiveChild(root, one, true));
    OwnPtr<FBitmap::UndoChildIns> inserted(new FBitmap::UndoChildIns(host.target, 0, true));
    // Room for both records and the layer first; the record goes in before
    // its change (the layer always lands at index 0).
    host.reserveUndo(2);
    host.target->layers.reserve(1);
    inserted->index = 0;
    host.addUndo(inserted.release());
    // In an empty target there is no layer to insert before, so -1 appends; the layer then still
    // lands at index 0, as the record says.
    host.target->insertLayer(host.target->layerCount() > 0 ? 0 : -1, hold.release(), true);
    root->toggleActive(lifted, false);
    host.addUndo(made.release());
}

} // namespace

// Without active layers the selected pixels are lifted into a new layer and the original pixels
// stay. With active layers, each visible one gets a copy above itself, and the copies become the
// active layers.
void Pinsel::editDuplicate(void *view)
{
    if (command && command->hasPathCommand() && isPathCommand()) {
        drafter.runAid(new FStroke::AidEditDup(view));
        return;
    }
    if (!target || carriesDocument(target) || !target->root)
        return;
    FBitmapRoot *root = target->root;
    beginUndo(view);
    if (root->activeLayers.count == 0) {
        if (FBitmap *lifted = target->extractSelection()) {
            // Clearing the channel can fail before insertLifted takes the bitmap, so it is guarded
            // in between.
            OwnPtr<FBitmap> hold(lifted);
            clearChannel(*this, root, view, root->currentChannel);
            insertLifted(*this, root, hold.release());
        }
    } else {
        // The loop works on its own list, so that it does not depend on the root's active list
        // while layers are being inserted.
        Array<FBitmap *> layers(0, 16);
        for (int i = 0; i < root->activeLayers.count; ++i)
            layers.append(root->activeLayers.items[i]);
        Array<FBitmap *> copies(0, 16);
        for (int i = 0; i < layers.count; ++i) {
            FBitmap *layer = layers.items[i];
            FBitmap *parent = layer->parent;
            // The position is looked up afresh for each layer, because copies inserted earlier
            // shift the ones behind them. Hidden layers, and those not found in a parent, get no
            // copy.
            const int at = parent ? parent->layers.find(layer) : -1;
            if (!layer->visible || at < 0)
                continue;
            OwnPtr<FBitmap> copy(layer->duplicate(true));
            // In a parent with three layers, a layer at 1 gives 2, while the last one at 2 gives
            // -1 for appending. The record cannot hold -1, so it takes the layer count, here 3,
            // which is the index the appended copy gets.
            const int above = indexAbove(parent, at);
            OwnPtr<FBitmap::UndoChildIns> record(new FBitmap::UndoChildIns(parent, 0, true));
            copies.reserve(1);
            reserveUndo(1);
            parent->layers.reserve(1);
            FBitmap *placed = copy.get();
            // The record first, at the index the layer takes.
            record->index = above >= 0 ? above : parent->layerCount();
            addUndo(record.release());
            copies.append(placed);
            parent->insertLayer(above, copy.release(), true);
        }
        // When no copy was made, the active layers stay as they were.
        if (copies.count > 0) {
            reserveUndo(1);
            addUndo(root->setActiveLayers(copies));
        }
    }
    endUndo(true);
}

// Returns what endUndo gives for handOver, and null when nothing was done: no target or root, a
// hidden or locked target, or an empty selection. No level is open yet on those paths.
FBitmap::UndoAry *Pinsel::selectionToNewLayer(bool eraseSelected, bool handOver)
{
    if (!target || !target->visible || !target->editable || !target->root)
        return nullptr;
    FBitmap *lifted = target->extractSelection();
    if (!lifted)
        return nullptr;
    OwnPtr<FBitmap> hold(lifted);
    if (lifted->isIndex() && target->isIndex())
        lifted->adoptPalette(target);
    FBitmapRoot *root = target->root;
    beginUndo(nullptr);
    // The pixels were extracted above, so erasing the originals does not touch the lifted copy.
    // The selection channel is cleared after the erase.
    if (eraseSelected)
        eraseArea(nullptr, nullptr);
    clearChannel(*this, root, nullptr, root->currentChannel);
    insertLifted(*this, root, hold.release());
    return endUndo(handOver);
}

// ---- What a paste would insert ---------------------------------------------------------------

bool Pinsel::clipboardBitmapInfo(void *clipboardOwner, int *width, int *height, int *resolution, int *bits,
                                 int *kind)
{
    int w = 0, h = 0, dpi = 0;
    // The system clipboard is asked before the host's buffer, in the same order as in editPaste.
    // It is reported as 8 bits and kind 8. Each output pointer may be null.
    if (QZGlobal::getClipboardBitmapInfo(clipboardOwner, &w, &h, &dpi)) {
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (resolution)
            *resolution = dpi;
        if (bits)
            *bits = 8;
        if (kind)
            *kind = 8;
        return true;
    }
    if (clipboardBitmaps.count == 0)
        return false;
    FBitmap *first = clipboardBitmaps.items[0];
    // The depth stays 8 unless the bitmap, or for an MLT its first child, says otherwise. An MLT
    // whose first child is 16 bit reports 16 bits, while the reported kind remains its own.
    int b = 8;
    const int k = first->kind();
    if (k == FBitmap::Kind1Bit || k == FBitmap::Kind8Bit || k == FBitmap::Kind16Bit)
        b = bitsOfKind(k);
    else if (first->isMLT() && first->childCount() > 0 && first->childAt(0))
        b = bitsOfKind(first->childAt(0)->kind());
    if (kind)
        *kind = k;
    if (width)
        *width = first->width;
    if (height)
        *height = first->height;
    if (resolution)
        *resolution = static_cast<int16_t>(static_cast<int32_t>(first->resolution));
    if (bits)
        *bits = b;
    return true;
}

// ---- Colour model of a pasted bitmap ---------------------------------------------------------

FBitmap *Pinsel::convertToTarget(FBitmap *bitmap, const ColorModel &model, bool deleteSource)
{
    // The result may be the bitmap passed in or a new one. With deleteSource the caller keeps just
    // the result; without it the caller must compare the two to know whether there is a second
    // bitmap to delete.
    if (!bitmap)
        return nullptr;
    ColorModel &own = bitmap->colors();
    const bool targetIndexed = model.kind == ColorModel::KindIndex;
    FBitmap *made = nullptr;
    // Everything but an index bitmap for an index target comes this way, so a bitmap that already
    // has the target's kind is still copied.
    if (own.kind != model.kind || !bitmap->isIndex()) {
        if (!targetIndexed) {
            made = copyTreeFrom(*bitmap, nullptr, model.kind, 0, true, true, true, false, nullptr, nullptr);
        } else if (model.palette) {
            made = toIndexed(*bitmap, model.palette, reduceMethod, model.palette->transparentIndex >= 0, nullptr,
                             reduceLevel, nullptr);
            // toIndexed is not given the position, so it is carried over here; otherwise the
            // offset set by the paste could be lost.
            if (made)
                made->offset = bitmap->offset;
        } else {
            return bitmap;
        }
    } else {
        // Without a target palette there is nothing to map to, and the bitmap keeps its own.
        if (own.palette && !model.palette)
            return bitmap;
        made = bitmap->duplicate(true);
        if (made && made->isIndex() && model.palette) {
            auto *indexed = static_cast<FBitmapIndex *>(made);
            // The copy's transparent pixels take the target's transparent
            // index before the palette changes under them.
            const int from = own.palette ? own.palette->transparentIndex : -1;
            const int to = model.palette->transparentIndex;
            // With transparent index 3 in the copy and 7 in the target, pixels of value 3 become
            // 7; left at 3 they would show whatever colour the new palette has there. Nothing is
            // remapped when either palette lacks a transparent index.
            if (from >= 0 && to >= 0 && from != to)
                indexed->remapIndex(from, to);
            indexed->setPalette(model.palette);
        }
    }
    // A failed conversion gives back the source undeleted, even with deleteSource.
    if (!made)
        return bitmap;
    if (deleteSource)
        delete bitmap;
    return made;
}

// ---- Painting ------------------------------------------------------------------------------------

void Pinsel::eraseArea(void *view, FBitmap *shape)
{
    // Runs one complete stroke of the shared eraser: begin, one compose over the given shape, end.
    // The host's paint state and compose are borrowed for it and set back afterwards, so an erase
    // can run between other painting.
    if (!target || carriesDocument(target))
        return;
    ComposeErase *erase = sharedComposeErase();
    const int32_t savedState = paintState;
    Compose *savedCompose = paintCompose;
    paintState = 0;
    paintCompose = erase;
    try {
        erase->begin(view, *this);
        erase->compose(view, *this, shape, nullptr, 0, 0);
        erase->end(view, *this);
    } catch (...) {
        // The step goes to the host from the entry: nothing may point into it.
        erase->dropRecorder(*this);
        paintCompose = nullptr;
        paintState = savedState;
        throw;
    }
    // The shared eraser is not put back as the host's compose; if it was the one in place before,
    // the host ends with none.
    paintCompose = savedCompose == erase ? nullptr : savedCompose;
    paintState = savedState;
}

// The hook is one for the whole program, not one per host. Null switches it off, and blurBitmap
// then returns false, as it does for a null bitmap.
void Pinsel::setBlurHook(BlurHook hook) { blurHook = hook; }

bool Pinsel::blurBitmap(void *view, FBitmap *bitmap, int width)
{
    return blurHook && bitmap ? blurHook(*this, view, bitmap, width) : false;
}

// Made on first use, shared by the hosts and never deleted, so callers must not delete it.
Pinsel::ComposeBitmap *Pinsel::sharedComposeBitmap()
{
    static ComposeBitmap *shared = new ComposeBitmap;
    return shared;
}

Pinsel::ComposeErase *Pinsel::sharedComposeErase()
{
    // The colour is set inside the initialiser, which runs once, so no caller can get the eraser
    // before it has its colour.
    static ComposeErase *shared = [] {
        auto *erase = new ComposeErase;
        erase->eraseColour = new FBitmapSimpleColor(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
        return erase;
    }();
    return shared;
}

} // namespace QZ
