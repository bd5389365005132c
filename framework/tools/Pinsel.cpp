#include "framework/tools/Pinsel.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Undo.h"

namespace QZ {

namespace {

Pinsel *makeFilterHost() { return new Pinsel(nullptr, nullptr); }
void deleteFilterHost(Pinsel *host) { delete host; }

// Adjustment layers make their private hosts through this library.
[[maybe_unused]] const bool filterHostInstalled = (FBitmapFilterPixBlk::setHostMaker(makeFilterHost, deleteFilterHost), true);

} // namespace

Pinsel::Pinsel(FBitmapRoot *root, void *cmd)
    : bitmap(root), command(cmd), currentRecord(nullptr), currentStamp(0), drafter(*this), aid(nullptr),
      steps(0, 4), stampSource(nullptr)
{
}

Pinsel::~Pinsel()
{
    delete aid;
    // An unfinished step dies with its host.
    if (steps.count > 0)
        delete steps.items[0];
}

int Pinsel::beginUndo(const void *source)
{
    OwnPtr<FBitmap::UndoAry> ary(new FBitmap::UndoAry);
    steps.reserve(1);
    if (steps.count > 0) {
        FBitmap::UndoAry *open = steps.items[steps.count - 1];
        open->reserve(1);
        open->append(ary.get());
    } else {
        stampSource = source;
    }
    steps.append(ary.release());
    return steps.count;
}

void Pinsel::addUndo(FBitmap::UndoBase *record)
{
    OwnPtr<FBitmap::UndoBase> hold(record);
    if (!record || steps.count == 0)
        return;
    if (auto *ary = dynamic_cast<FBitmap::UndoAry *>(record))
        if (ary->count == 0)
            return;
    steps.items[steps.count - 1]->append(record);
    hold.release();
}

FBitmap::UndoAry *Pinsel::endUndo(bool handOver)
{
    if (steps.count == 0)
        return nullptr;
    FBitmap::UndoAry *closed = steps.items[steps.count - 1];
    steps.removeAt(steps.count - 1, 1);
    if (steps.count > 0) {
        if (closed->count == 0) {
            FBitmap::UndoAry *open = steps.items[steps.count - 1];
            const int at = open->find(closed);
            if (at >= 0)
                open->removeAt(at, 1);
            delete closed;
            return nullptr;
        }
        // A nested level stays in the step around it.
        return nullptr;
    }
    closed->stamp = currentStamp;
    if (!handOver)
        return closed;
    takeUndo(stampSource, this, closed);
    return nullptr;
}

void Pinsel::clearSelection(const void *source, int n)
{
    FBitmapRoot *root = bitmap;
    if (!root || n < 0)
        return;
    root->ensureChannelSlots(n);
    FBitmap *channel = root->childAt(n);
    if (!channel)
        return;
    PlaneValues values;
    if (!channel->uniformValues(values) || values.count != 1 || values.values[0] != 0)
        invalidateSelection(source, channel, root, n);
    beginUndo(source);
    try {
        auto *record = new FBitmap::UndoDelSelection(root, n, true);
        currentRecord = record;
        addUndo(record);
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    endUndo(true);
}

void Pinsel::deselectAllLayers(const void *source)
{
    FBitmapRoot *root = bitmap;
    if (!root)
        return;
    beginUndo(source);
    try {
        addUndo(root->clearActive());
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    endUndo(true);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersDown(const void *source, bool handOver)
{
    FBitmapRoot *root = bitmap;
    if (!root)
        return nullptr;
    beginUndo(source);
    try {
        addUndo(root->mergeActiveLayers(true));
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    return endUndo(handOver);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersToSelection(const void *source, int c, bool handOver)
{
    FBitmapRoot *root = bitmap;
    if (!root || c < 0 || root->activeLayers.count == 0)
        return nullptr;
    beginUndo(source);
    try {
        if (c >= root->childCount() || !root->childAt(c)) {
            root->ensureChannel(c);
            addUndo(new FBitmap::UndoNewSelection(root, c, false));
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
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    return endUndo(handOver);
}

void Pinsel::Aid::finish(Pinsel *) {}

void Pinsel::invalidateSelection(const void *, FBitmap *, FBitmapRoot *, int) {}

void Pinsel::takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step) { delete step; }

void Pinsel::flushPendingUndo()
{
    // The vector step first: it arrives as a record of the raster step.
    drafter.flushUndo();
    while (steps.count > 0)
        endUndo(true);
}

bool Pinsel::finishPendingAids()
{
    if (!aid)
        return false;
    OwnPtr<Aid> old(aid);
    aid = nullptr;
    try {
        old->finish(this);
    } catch (Err) {
        flushPendingUndo();
    }
    return true;
}

void Pinsel::startAid(Aid *next, int32_t stamp)
{
    finishPendingAids();
    if (!next)
        return;
    aid = next;
    next->stamp = stamp;
    try {
        next->start(*this);
        if (aid == next && next->isDone())
            finishPendingAids();
    } catch (Err) {
        if (aid == next) {
            aid = nullptr;
            delete next;
        }
        flushPendingUndo();
    }
}

Pinsel::AidPath::~AidPath() { delete pathAid; }

void Pinsel::AidPath::start(Pinsel &host)
{
    FStroke::Aid *a = pathAid;
    pathAid = nullptr;
    done = 1;
    host.drafter.runAid(a);
}

void Pinsel::Drafter::takeUndo(void *view, FStroke::UndoAry *step)
{
    OwnPtr<FStroke::UndoAry> hold(step);
    auto *record = new FBitmap::UndoPath(nullptr);
    record->pathUndo = hold.release();
    host.beginUndo(view);
    host.addUndo(record);
    host.endUndo(true);
}

} // namespace QZ
