// The tool host's undo steps (nested levels handed to the host as one
// step) and the raster steps it makes on the root.
#include "framework/tools/Pinsel.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/tools/Compose.h"

namespace QZ {

// ---- Undo steps ---------------------------------------------------------------------

int Pinsel::beginUndo(const void *view)
{
    OwnPtr<FBitmap::UndoAry> ary(new FBitmap::UndoAry);
    const bool fresh = undoLevels == 0 || !undoRoot;
    // Room first, so that a failure leaves the levels as they were.
    if (fresh) {
        undoStack.removeAll();
    } else if (undoStack.count > 0) {
        undoStack.items[undoStack.count - 1]->reserve(1);
    }
    undoStack.reserve(1);
    if (fresh) {
        undoLevels = 0;
        undoRoot = ary.get();
        undoView = view;
    } else if (undoStack.count > 0) {
        undoStack.items[undoStack.count - 1]->append(ary.get());
    }
    undoStack.append(ary.release());
    return ++undoLevels;
}

void Pinsel::addUndo(FBitmap::UndoBase *record)
{
    OwnPtr<FBitmap::UndoBase> hold(record);
    if (!record || !undoRoot || undoStack.count == 0)
        return;
    if (auto *ary = dynamic_cast<FBitmap::UndoAry *>(record))
        if (ary->count == 0)
            return;
    undoStack.items[undoStack.count - 1]->append(record);
    hold.release();
}

void Pinsel::reserveUndo(int n)
{
    if (undoRoot && undoStack.count > 0)
        undoStack.items[undoStack.count - 1]->reserve(n);
}

FBitmap::UndoAry *Pinsel::endUndo(bool handOver)
{
    FBitmap::UndoAry *level = nullptr;
    if (undoLevels > 0) {
        --undoLevels;
        if (undoStack.count > 0) {
            level = undoStack.items[undoStack.count - 1];
            undoStack.removeAt(undoStack.count - 1, 1);
        }
        if (level && level->count == 0) {
            if (undoStack.count > 0) {
                FBitmap::UndoAry *parent = undoStack.items[undoStack.count - 1];
                const int at = parent->find(level);
                if (at >= 0)
                    parent->removeAt(at, 1);
            }
            if (level == undoRoot)
                undoRoot = nullptr;
            delete level;
            level = nullptr;
        }
    }
    if (undoLevels == 0) {
        FBitmap::UndoAry *step = level;
        undoRoot = nullptr;
        undoStack.removeAll();
        if (step) {
            step->stamp = stamp;
            if (handOver) {
                takeUndo(undoView, this, step);
                return nullptr;
            }
        }
    }
    if (!level || handOver)
        return nullptr;
    // A level kept back leaves the level around it.
    if (undoStack.count > 0) {
        FBitmap::UndoAry *parent = undoStack.items[undoStack.count - 1];
        const int at = parent->find(level);
        if (at >= 0)
            parent->removeAt(at, 1);
    }
    return level;
}

void Pinsel::flushPendingUndo()
{
    // The vector step first: it arrives as a record of the raster step.
    drafter.flushUndo();
    // The host may delete the step at once: the paint's recorder, which
    // lives in it, leaves its bitmap first.
    if (paintCompose)
        paintCompose->dropRecorder(*this);
    if (paintRecord && target) {
        for (FBitmap *b : {target, target->strokeMask, target->getClipMask()})
            if (b && b->undoRecord == paintRecord)
                b->undoRecord = nullptr;
    }
    paintRecord = nullptr;
    FBitmap::UndoAry *step = undoRoot;
    undoRoot = nullptr;
    undoLevels = 0;
    undoStack.removeAll();
    paintCompose = nullptr;
    if (step)
        takeUndo(undoView, this, step);
}

// ---- Raster steps on the root -------------------------------------------------------

void Pinsel::clearSelection(const void *view, int n)
{
    FBitmapRoot *root = operationRoot();
    if (!root || n < 0)
        return;
    root->ensureChannelSlots(n);
    FBitmap *channel = root->childAt(n);
    if (!channel)
        return;
    PlaneValues values;
    if (!channel->uniformValues(values) || values.count != 1 || values.values[0] != 0)
        invalidateSelection(view, channel, root, n);
    // On a failure the level stays open with what it recorded: the entry
    // that runs the tool hands it to the host, so the part done can be
    // undone.
    beginUndo(view);
    // Room first: the record takes the channel out as it is made.
    reserveUndo(1);
    addUndo(new FBitmap::UndoDelSelection(root, n, true));
    endUndo(true);
}

void Pinsel::deselectAllLayers(const void *view)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return;
    // On a failure the level stays open with what it recorded: the entry
    // that runs the tool hands it to the host, so the part done can be
    // undone.
    beginUndo(view);
    reserveUndo(1);
    addUndo(root->clearActive());
    endUndo(true);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersDown(const void *view, bool handOver)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return nullptr;
    // On a failure the level stays open with what it recorded: the entry
    // that runs the tool hands it to the host, so the part done can be
    // undone.
    beginUndo(view);
    reserveUndo(1);
    addUndo(root->mergeActiveLayers(true));
    return endUndo(handOver);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersToSelection(const void *view, int c, bool handOver)
{
    FBitmapRoot *root = operationRoot();
    if (!root || c < 0 || root->activeLayers.count == 0)
        return nullptr;
    // On a failure the level stays open with what it recorded: the entry
    // that runs the tool hands it to the host, so the part done can be
    // undone.
    beginUndo(view);
    // Room for every record first, so that each change is recorded.
    reserveUndo(3);
    if (c >= root->childCount() || !root->childAt(c)) {
        addUndo(new FBitmap::UndoNewSelection(root, c, false));
        root->ensureChannel(c);
    }
    OwnPtr<FBitmap> coverage(root->activeLayersMask(8));
    addUndo(root->mergeActiveLayers(true));
    FBitmap *channel = root->childAt(c);
    if (coverage.get() && channel) {
        // The record first: without it the channel must stay as it is.
        OwnPtr<FBitmap::UndoSwapContent> record(new FBitmap::UndoSwapContent(channel, coverage.get(), true));
        coverage.release();
        channel->swapContentWith(record->kept, true);
        addUndo(record.release());
    }
    return endUndo(handOver);
}

} // namespace QZ
