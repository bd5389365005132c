#include "framework/tools/AidEdit.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Drafter.h"

namespace QZ {

namespace {

BlitParam plainCopy() { return BlitParam(1, -1, 0, nullptr, 0, 0); }

} // namespace

// ---- Edit aids ---------------------------------------------------------------------------------

void Pinsel::AidEdit::start(Pinsel &host)
{
    execute(host);
    done = true;
}

const char *Pinsel::AidEditCut::displayName() const { return "切り取り"; }
void Pinsel::AidEditCut::execute(Pinsel &host) { host.editCut(view, clipboardOwner); }
const char *Pinsel::AidEditCopy::displayName() const { return "コピー"; }
void Pinsel::AidEditCopy::execute(Pinsel &host) { host.editCopy(view, clipboardOwner); }
const char *Pinsel::AidEditPaste::displayName() const { return "貼り付け"; }
void Pinsel::AidEditPaste::execute(Pinsel &host)
{
    host.editPaste(view, hasPosition ? &position : nullptr, clipboardOwner, useMask, bitmap,
                   hasArea ? &area : nullptr);
}
const char *Pinsel::AidEditDup::displayName() const { return "複製"; }
void Pinsel::AidEditDup::execute(Pinsel &host) { host.editDuplicate(view); }
const char *Pinsel::AidEditClear::displayName() const { return "削除"; }
void Pinsel::AidEditClear::execute(Pinsel &host) { host.editClear(view, false); }

// ---- Selection aids ------------------------------------------------------------------------------

FBitmapRoot *Pinsel::AidSelection::selectionRoot(Pinsel &host)
{
    if (host.target)
        return host.target->root;
    return host.rootFallback;
}

void Pinsel::AidSelection::start(Pinsel &host)
{
    if (selectionRoot(host)) {
        host.beginUndo(view);
        host.reserveUndo(1);
        host.addUndo(prepareChannel(host, true));
        execute(host);
        checkResult(host);
        host.endUndo(true);
    }
    done = true;
}

FBitmap::UndoAry *Pinsel::AidSelection::prepareChannel(Pinsel &host, bool normalise)
{
    FBitmapRoot *root = selectionRoot(host);
    if (!root || channel < 0)
        return new FBitmap::UndoAry;
    // The records go into a level of the host's own step, so that after a
    // failure they reach the host with it; a finished level is detached.
    host.beginUndo(view);
    FBitmap *current = root->childAt(channel);
    if (current) {
        if (normalise && (current->offset.x != 0 || current->offset.y != 0)) {
            OwnPtr<FBitmap> plane(new FBitmap8Bit(root->width, root->height, root->createFlags));
            plane->blitSimple(plainCopy(), current);
            OwnPtr<FBitmap::UndoSwapContent> record(new FBitmap::UndoSwapContent(current, plane.release(), true));
            host.reserveUndo(1);
            exchangeContent(current, record->kept);
            host.addUndo(record.release());
        }
    } else {
        // Recorded before the channel is made: undoing it first changes
        // nothing.
        host.reserveUndo(2);
        host.addUndo(new FBitmap::UndoNewSelection(root, channel, false));
        OwnPtr<FBitmap::UndoBase> inverted(invertNewChannel ? new FBitmap::UndoRevSelection(root, channel) : nullptr);
        root->ensureChannel(channel);
        if (inverted.get()) {
            root->childAt(channel)->invert(true);
            host.addUndo(inverted.release());
        }
    }
    if (host.pasteMergesFloats) {
        host.reserveUndo(1);
        host.addUndo(host.selectionFromActiveLayers(view, channel, false));
    }
    FBitmap::UndoAry *level = host.endUndo(false);
    return level ? level : new FBitmap::UndoAry;
}

void Pinsel::AidSelection::checkResult(Pinsel &host)
{
    FBitmapRoot *root = selectionRoot(host);
    FBitmap *current = root ? root->childAt(channel) : nullptr;
    if (!current)
        return;
    PlaneValues values;
    if (!current->uniformValues(values) || values.count != 1 || values.values[0] != 0)
        return;
    // An empty selection is no result: the whole step goes back.
    OwnPtr<FBitmap::UndoAry> step(host.endUndo(false));
    if (step.get())
        step->toggle(true);
    host.message("有効な選択範囲ができませんでした。");
}

void Pinsel::AidSelectionModify::execute(Pinsel &host)
{
    FBitmapRoot *root = selectionRoot(host);
    FBitmap *current = root ? root->childAt(channel) : nullptr;
    if (!current)
        return;
    OwnPtr<FBitmap> wanted(newSelection(host, current));
    if (!wanted.get())
        return;
    OwnPtr<FBitmap> fresh(current->createSameKind(current->width, current->height, current->createFlags, true));
    fresh->blitSimple(plainCopy(), wanted.get());
    OwnPtr<FBitmap::UndoSwapContent> record(new FBitmap::UndoSwapContent(current, fresh.release(), true));
    host.reserveUndo(1);
    exchangeContent(current, record->kept);
    host.addUndo(record.release());
    root->markCachesTree(true);
}

FBitmap *Pinsel::AidSelectionModify::newSelection(Pinsel &, FBitmap *) { return nullptr; }

FBitmap *Pinsel::AidSelectionAll::newSelection(Pinsel &, FBitmap *current)
{
    OwnPtr<FBitmap> all(current->createSameKind(current->width, current->height, current->createFlags, false));
    PlaneValues full;
    full.add(0xFFFF);
    all->fill(full, 0);
    return all.release();
}

void Pinsel::AidSelectionOff::execute(Pinsel &host) { host.clearSelection(view, channel); }

void Pinsel::AidEditAll::start(Pinsel &host)
{
    if (host.isPathCommand()) {
        done = true;
        host.drafter.runAid(new FStroke::AidEditSelectAll(view));
        return;
    }
    AidSelection::start(host);
}

const char *Pinsel::AidEditAll::displayName() const { return "全て選択"; }

void Pinsel::AidEditOff::start(Pinsel &host)
{
    if (host.isPathCommand()) {
        done = true;
        host.drafter.runAid(new FStroke::AidEditSelectOff(view));
        return;
    }
    AidSelection::start(host);
}

const char *Pinsel::AidEditOff::displayName() const { return "解除"; }

} // namespace QZ
