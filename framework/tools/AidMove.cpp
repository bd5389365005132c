/*
 * Carries out layer and selection-channel moves, both as arrow-key nudges and as mouse drags. A
 * drag sets itself up on the first mouse move, shifts the real layers or channel while the pointer
 * travels, and writes the undo record at release. Until then the undo step for the lift or channel
 * preparation is held in a member pointer, which passes to the host on commit and is otherwise
 * undone in finish and deleted by the destructor. Pointer travel is kept as floats and cut to
 * whole pixels only when an offset is applied or recorded.
 */
#include "framework/tools/AidMove.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"
#include "framework/tools/PinselReadouts.h"

#include <cstdlib>

namespace QZ {

namespace {

using Point = FBitmap::Point;

// Cuts toward zero on both sides: 2.7 gives 2 and -2.7 gives -2.
Point truncated(const Pinsel::PointF &p) { return Point(static_cast<int>(p.x), static_cast<int>(p.y)); }

// The channel's opaque area on the page at its current offset.
IntRect placed(const IntRect &own, const FBitmap &channel)
{
    // An empty channel's invalid rectangle is returned unshifted, so callers can still test it
    // with isValid.
    IntRect r = own;
    if (r.isValid())
        r += channel.offset;
    return r;
}

} // namespace

// Null has two meanings: layers were already active and no lift was needed, or the lift produced
// no active layer and was undone here. Callers therefore check activeLayers.count afterwards, not
// the result. A non-null step belongs to the caller.
FBitmap::UndoAry *Pinsel::floatSelection()
{
    FBitmapRoot *root = operationRoot();
    if (!root || root->activeLayers.count > 0)
        return nullptr;
    OwnPtr<FBitmap::UndoAry> step(selectionToNewLayer(true, false));
    if (root->activeLayers.count > 0)
        return step.release();
    if (step.get())
        step->toggle(true);
    return nullptr;
}

// ---- Layer moves ----------------------------------------------------------------

Pinsel::AidMoveBase::~AidMoveBase() { delete pendingLift; }

bool Pinsel::AidMoveBase::isApplicable(Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    return root && root->activeLayers.count > 0;
}

const char *Pinsel::AidMoveBase::displayName() const { return "移動"; }

void Pinsel::AidMoveBase::finish(Pinsel *host)
{
    // Only toggled here; the destructor still frees the step. After a commit or cancelMove the
    // pointer is null, so the lift is not undone twice.
    if (pendingLift)
        pendingLift->toggle(true);
    if (host && host->base)
        host->base->clearOutlineShapes(0, true);
}

void Pinsel::AidMoveBase::commit(void *v, Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return;
    host.beginUndo(v);
    FBitmap::UndoBase *lift = pendingLift;
    pendingLift = nullptr; // the step owns it from here, also when adding fails
    host.addUndo(lift);
    // The layers already stand at their new place; this only records the distance, so moved must
    // be up to date before commit is called.
    host.addUndo(new FBitmap::UndoActiveChildMove(root, truncated(moved)));
    host.endUndo(true);
    done = true;
}

void Pinsel::AidMove::execute(Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    if (root) {
        pendingLift = host.floatSelection();
        if (root->activeLayers.count > 0) {
            root->moveActiveLayers(truncated(step), true);
            moved = step;
            commit(view, host);
        }
    }
    done = true;
}

bool Pinsel::AidMoveDrag::isApplicable(Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return false;
    // Before the first move a drag may begin without an active layer, because the lift will create
    // one; once tracking, an active layer has to exist.
    return tracking ? root->activeLayers.count > 0 : host.canMoveLayer();
}

void Pinsel::AidMoveDrag::mouseMove(void *v, Pinsel &host, const PointF &p, int, uint32_t, int)
{
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return;
    if (!tracking) {
        pendingLift = host.floatSelection();
        if (root->activeLayers.count == 0) {
            host.messageEmptySelection();
            done = true;
            return;
        }
        tracking = true;
        host.captureMouse(v, &host);
        host.resetInfo();
        // Measured once, at the start of the drag. Later positions are computed from this corner
        // plus the total travel, so the rectangle must not follow the layers. Hidden and empty
        // layers don't count.
        bounds = IntRect();
        for (FBitmap *layer : root->activeLayers) {
            if (!layer->visible)
                continue;
            IntRect b;
            layer->bounds(b);
            if (!b.isValid())
                continue;
            Point at;
            layer->absoluteOffset(at, false, host.base);
            b += at;
            bounds.unite(b);
        }
        // Both edges are inclusive, hence the 1: left 10 and right 19 make a width of 10.
        host.setInfo(new InfoSize(static_cast<float>(std::abs(bounds.right - bounds.left) + 1),
                                  static_cast<float>(std::abs(bounds.bottom - bounds.top) + 1)));
    }
    // lastPoint starts at the press position, so the distance covered before the first move event
    // counts too.
    travel += PointF(p.x - lastPoint.x, p.y - lastPoint.y);
    lastPoint = p;
    const PointF corner(static_cast<float>(bounds.left), static_cast<float>(bounds.top));
    PointF to(corner.x + travel.x, corner.y + travel.y);
    // The corner is snapped, not the distance. With the corner at 13 and a travel of 5, a snap
    // from 18 to 20 gives a move of 7. Travel itself stays unsnapped, so small pointer steps add
    // up until the next grid position is reached.
    host.snapToGrid(to.x, to.y);
    const PointF d(to.x - corner.x, to.y - corner.y);
    if (d.x == moved.x && d.y == moved.y)
        return;
    if (root->activeLayers.count == 1) {
        const int answer = host.dragOutside(v, p);
        if (answer != dropState) {
            dropState = answer;
            host.setCursorSlot(answer == 1 ? 9 : answer == 2 ? 10 : 0, 2);
        }
    }
    root->moveActiveLayers(Point(static_cast<int>(d.x - moved.x), static_cast<int>(d.y - moved.y)), true);
    moved = d;
    host.setInfo(new InfoMove(moved.x, moved.y));
}

void Pinsel::AidMoveDrag::buttonUp(void *v, Pinsel &host, const PointF &p, int, uint32_t, int)
{
    FBitmapRoot *root = host.operationRoot();
    if (tracking) {
        dropState = host.dragOutside(v, p);
        if (dropState != 0) {
            // The copy must be made before cancelMove, which may undo the lift and with it remove
            // the floating layer being copied.
            if (dropState == 2 && root && root->activeLayers.count > 0)
                host.takeDroppedBitmap(v, p, root->activeLayers[0]->duplicate(true));
            cancelMove(v, host);
        } else {
            commit(v, host);
        }
        host.setCursorSlot(0, 2);
        host.releaseMouse(v, &host);
        tracking = false;
    } else if (root && root->activeLayers.count == 0) {
        // A press and release without a move in between, and with no active layer, drops the
        // selection.
        host.clearSelection(v, 0);
    }
    done = true;
}

void Pinsel::AidMoveDrag::cancelMove(void *, Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return;
    if (pendingLift) {
        // Undoing the lift removes the floating layer along with its displacement, so no move back
        // is needed. Clearing the pointer keeps finish from toggling the step again.
        pendingLift->toggle(true);
        delete pendingLift;
        pendingLift = nullptr;
    } else {
        root->moveActiveLayers(Point(-static_cast<int>(moved.x), -static_cast<int>(moved.y)), true);
    }
    done = true;
}

// ---- Selection moves --------------------------------------------------------------

Pinsel::AidSelectionMoveDrag::~AidSelectionMoveDrag() { delete pendingPrep; }

void Pinsel::AidSelectionMoveDrag::mouseMove(void *v, Pinsel &host, const PointF &p, int, uint32_t, int)
{
    if (!tracking) {
        // Preparation comes before the channel is looked up and its offset saved, so offsetBefore
        // describes the prepared channel.
        pendingPrep = prepareChannel(host, false);
        host.captureMouse(v, &host);
        host.resetInfo();
        tracking = true;
        root = selectionRoot(host);
        if (root && channel < root->childCount()) {
            channelBitmap = root->childAt(channel);
            if (channelBitmap)
                offsetBefore = channelBitmap->offset;
        }
        if (channelBitmap) {
            IntRect own;
            channelBitmap->opaqueBounds(own, 0);
            channelBounds = placed(own, *channelBitmap);
        }
    }
    // With a missing or empty channel nothing moves, but the release still records the
    // preparation.
    if (!channelBitmap || !channelBounds.isValid())
        return;
    travel += PointF(p.x - lastPoint.x, p.y - lastPoint.y);
    lastPoint = p;
    const PointF corner(static_cast<float>(channelBounds.left), static_cast<float>(channelBounds.top));
    PointF to(corner.x + travel.x, corner.y + travel.y);
    host.snapToGrid(to.x, to.y);
    const PointF d(to.x - corner.x, to.y - corner.y);
    if (d.x == moved.x && d.y == moved.y)
        return;
    IntRect own;
    channelBitmap->opaqueBounds(own, 0);
    IntRect area = placed(own, *channelBitmap);
    // Each position is truncated before subtracting, so the applied steps always sum to the
    // truncated total. Going from 1.6 to 2.3 gives 2 - 1 = 1, where truncating the difference of
    // 0.7 would lose that pixel.
    const Point step = truncated(d) - truncated(moved);
    channelBitmap->setOffset(channelBitmap->offset + step, true);
    // The marked area covers the old and the new place: columns 10 to 19 moved by 5 mark 10 to 24.
    area.unite(placed(own, *channelBitmap));
    if (root && area.isValid())
        root->markSelectionRect(area, true);
    moved = d;
    host.setInfo(new InfoMove(moved.x, moved.y));
}

void Pinsel::AidSelectionMoveDrag::buttonUp(void *v, Pinsel &host, const PointF &, int, uint32_t, int)
{
    if (tracking) {
        host.beginUndo(v);
        FBitmap::UndoAry *prep = pendingPrep;
        pendingPrep = nullptr;
        host.addUndo(prep);
        if (channelBitmap)
            host.addUndo(new FBitmap::UndoOffsetSelection(channelBitmap, offsetBefore));
        host.endUndo(true);
        host.releaseMouse(v, &host);
        tracking = false;
    }
    done = true;
}

void Pinsel::AidSelectionMoveDrag::finish(Pinsel *host)
{
    // A release clears tracking, so a recorded move is not reverted here.
    if (!tracking)
        return;
    // The offset goes back first and the preparation is undone after it, the reverse of the order
    // in which they were made.
    if (channelBitmap && channelBitmap->offset != offsetBefore) {
        channelBitmap->setOffset(offsetBefore, true);
        if (root)
            root->markCachesTree(true);
    }
    if (pendingPrep)
        pendingPrep->toggle(true);
    if (host)
        host->releaseMouse(view, host);
    tracking = false;
}

void Pinsel::AidSelectionMove::start(Pinsel &host)
{
    FBitmapRoot *root = selectionRoot(host);
    if (!root) {
        done = true;
        return;
    }
    FBitmap *ch = channel < root->childCount() ? root->childAt(channel) : nullptr;
    host.beginUndo(view);
    host.addUndo(prepareChannel(host, false));
    if (ch) {
        // Built before setOffset, while ch->offset is still the old position that undo needs.
        host.addUndo(new FBitmap::UndoOffsetSelection(ch, ch->offset));
        IntRect own;
        ch->opaqueBounds(own, 0);
        IntRect area = placed(own, *ch);
        ch->setOffset(ch->offset + Point(stepX, stepY), true);
        area.unite(placed(own, *ch));
        if (area.isValid())
            root->markSelectionRect(area, true);
        checkResult(host);
    }
    host.endUndo(true);
    done = true;
}

} // namespace QZ
