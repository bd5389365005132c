// The tool host's input entries: every pointer, key and idle event of a view
// goes to the engaged aid, a default move, or the command and the drafter.
#include "framework/tools/Pinsel.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AidMove.h"
#include "framework/stroke/Basis.h"
#include "framework/tools/AidMove.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/Pinsel_p.h"

#include <cmath>

namespace QZ {

using pinsel::DispatchMark;
using pinsel::SwapFrame;

namespace {

using Aid = Pinsel::Aid;
using Cmd = Pinsel::Cmd;
using Evt = Pinsel::Evt;
using PointF = Pinsel::PointF;

// Takes the pointer, key and idle events of a view and finds one receiver for each: the engaged
// aid if there is one, else the command followed by the drafter. A press may start a default move
// before it reaches the command, and certain keys start a nudge. Around the routing, enterEvent
// may put a layer in the target's place and leaveEvent puts the target back. An Err thrown on the
// way stops at the entry, which flushes the pending undo. Except for idle events, open progress
// and busy displays are closed before leaving.
enum class Pointer { Down, Up, RightDown, RightUp, Move };

// The setting inverts the key: with invertCapsLock set, a lit caps lock counts as off and an unlit
// one as on.
bool capsLock(const Pinsel &h) { return QZGlobal::isCapsLock() != h.invertCapsLock; }

// An aid or a command in the middle of tracking blocks the default moves, so that a press
// belonging to its gesture does not start another. Without a command there are none either.
bool defaultMovesAllowed(Pinsel &h)
{
    Aid *active = h.activeAid();
    return (!active || !active->isTracking()) && !h.holdDefaultAids && h.command && !h.command->isTracking() &&
           h.command->consents(h);
}

// Aids and commands share the Evt slots, so this one switch serves both.
void sendPointer(Pinsel &h, Evt &to, Pointer which, void *view, const PointF &p, int pressure, uint32_t flags,
                         int hit)
{
    switch (which) {
    case Pointer::Down:
        to.buttonDown(view, h, p, pressure, flags, hit);
        break;
    case Pointer::Up:
        to.buttonUp(view, h, p, pressure, flags, hit);
        break;
    case Pointer::RightDown:
        to.rightButtonDown(view, h, p, pressure, flags, hit);
        break;
    case Pointer::RightUp:
        to.rightButtonUp(view, h, p, pressure, flags, hit);
        break;
    case Pointer::Move:
        to.mouseMove(view, h, p, pressure, flags, hit);
        break;
    }
}

// True means the event is used up, also when it was dropped; it then reaches neither the default
// moves nor the command.
bool toEngagedAid(Pinsel &h, Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    Aid *aid = h.engagedAid();
    if (!aid)
        return false;
    // An event while the aid's own slot runs is dropped, not queued.
    if (h.inDispatch)
        return true;
    // The aid chooses how its points are rounded. Its stamp becomes the host's before the slot
    // runs, so that what the slot does is done under it.
    const PointF p = h.roundPoint(point, aid->roundsToNearest());
    h.stamp = aid->stamp;
    DispatchMark mark(h.inDispatch);
    sendPointer(h, *aid, which, view, p, pressure, flags, hit);
    return true;
}

// False means that the command takes no events, and routePointer uses this to show the size
// readout on a move. A hidden target still gives true: the command had the event, and just the
// drafter is left out.
bool toCommand(Pinsel &h, Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    if (!h.commandTakesEvents())
        return false;
    Cmd *cmd = h.command;
    const PointF p = h.roundPoint(point, cmd->roundsToNearest());
    h.stamp = cmd->stamp;
    sendPointer(h, *cmd, which, view, p, pressure, flags, hit);
    // Read after the command's slot has run, since the slot works on the host and the target may
    // differ by now.
    if (!h.target || !h.target->visible)
        return true;
    switch (which) {
    case Pointer::Down:
        h.drafter.buttonDown(view, p);
        break;
    case Pointer::Up:
        h.drafter.buttonUp(view, p);
        break;
    case Pointer::RightDown:
        h.drafter.rightButtonDown(view, p);
        break;
    case Pointer::RightUp:
        h.drafter.rightButtonUp(view, p);
        break;
    case Pointer::Move:
        h.drafter.mouseMove(view, p);
        break;
    }
    return true;
}

void routePointer(Pinsel &h, Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    if (toEngagedAid(h, which, view, point, pressure, flags, hit))
        return;
    if (which == Pointer::Down && defaultMovesAllowed(h)) {
        FBitmapRoot *root = h.operationRoot();
        // The hit tests need the pixel that contains the point, so it is floored: (10.7, -0.3)
        // lies in pixel (10, -1), while rounding to the nearest would give (11, 0).
        const PointF floored = h.roundPoint(point, false);
        const FBitmap::Point p(static_cast<int>(floored.x), static_cast<int>(floored.y));
        // With caps lock a press on a floating layer or on the selection drags the selection
        // itself. A miss goes on to the command and does not try the layer move; that branch is
        // reached when caps lock is off or no selection can be moved.
        if (root && capsLock(h) && h.canMoveSelection()) {
            if (root->hitActiveLayers(p) || root->isPointSelected(p)) {
                h.startAid(new Pinsel::AidSelectionMoveDrag(view, floored), 1);
                return;
            }
        } else if (root && h.canMoveLayer()) {
            // Floating layers are tested before the selection, so where both lie under the pointer
            // the layers are dragged.
            if (root->hitActiveLayers(p)) {
                h.startAid(new Pinsel::AidMoveDrag(view, floored), 3);
                return;
            }
            if (root->isPointSelected(p)) {
                h.startAid(new Pinsel::AidMoveDrag(view, floored), 2);
                return;
            }
        }
    }
    // Hovering where a press could start a default drag just changes the cursor slot; the move
    // still goes on to the command below.
    if (which == Pointer::Move && defaultMovesAllowed(h) && h.canMoveLayer()) {
        FBitmapRoot *root = h.operationRoot();
        const PointF floored = h.roundPoint(point, false);
        const FBitmap::Point p(static_cast<int>(floored.x), static_cast<int>(floored.y));
        if (root && (root->hitActiveLayers(p) || root->isPointSelected(p)))
            h.cursorSlots[0] = 5;
    }
    if (!toCommand(h, which, view, point, pressure, flags, hit) && which == Pointer::Move)
        h.showSizeInfo(h.roundPoint(point, false));
}

void pointerEntry(Pinsel &h, Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    // Cleared on each move, so that a cursor chosen for an earlier position does not linger.
    if (which == Pointer::Move)
        h.cursorSlots[0] = 0;
    SwapFrame frame(h.swappedTarget);
    h.enterEvent(&point, false);
    try {
        if (h.target && h.base)
            routePointer(h, which, view, point, pressure, flags, hit);
    } catch (Err) {
        // The error ends here and does not reach the view; the closing steps below still run, so
        // the target is put back after a failed event too.
        h.flushPendingUndo();
    }
    h.closeFeedback();
    h.leaveEvent();
}

void startNudge(Pinsel &h, void *view, int key)
{
    // A key without a direction gives (0, 0), but keyDown calls this for the four nudge keys
    // alone.
    const PointF offset = h.nudgeOffset(key);
    if (h.isPathCommand()) {
        FStroke::Basis *doc = h.drafter.basis;
        if (h.target && h.target->visible && doc && doc->selection.count > 0) {
            // The vector move goes straight to the drafter and not through startAid, so the stamp
            // is set by hand first.
            h.stamp = 4;
            h.drafter.runAid(new FStroke::AidMove(view, offset));
        }
    } else if (capsLock(h)) {
        // The selection moves by whole pixels, so an offset of 2.5 becomes 2. Unlike a press, a
        // nudge with caps lock does nothing when no selection can move; it does not fall back to
        // the layer.
        if (h.canMoveSelection())
            h.startAid(new Pinsel::AidSelectionMove(view, static_cast<int32_t>(offset.x), static_cast<int32_t>(offset.y)), 5);
    } else if (h.canMoveLayer()) {
        h.startAid(new Pinsel::AidMove(view, offset), 6);
    }
}

// Keeps the modifier bits of a key going down or up.
uint8_t modifiersAfter(uint8_t bits, int key, bool down)
{
    // Other keys give bit 0 and change nothing. With 2000 held the bits are 1; pressing 2001 makes
    // them 3, and releasing 2000 then leaves 2.
    const uint8_t bit = key == 9 ? 4 : key == 2000 ? 1 : key == 2001 ? 2 : 0;
    return down ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
}

} // namespace

// Halves go up in the nearest mode: 2.5 becomes 3 and -2.5 becomes -2. The other mode floors, so
// that negative points also fall into the pixel that holds them.
Pinsel::PointF Pinsel::roundPoint(const PointF &point, bool nearest)
{
    if (nearest)
        return PointF(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
    return PointF(std::floor(point.x), std::floor(point.y));
}

bool Pinsel::canMoveLayer()
{
    if (!target || isPathCommand())
        return false;
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    // Floating layers are enough by themselves; a selection counts only over a target with planes,
    // since its pixels have to be moved.
    return root->activeLayers.count > 0 || (root->hasSelection() && target->hasPlanes());
}

bool Pinsel::canMoveSelection()
{
    if (!target || isPathCommand() || target->pathDocument.get())
        return false;
    FBitmapRoot *root = target->root;
    if (!root)
        return false;
    // No planes are asked for here, unlike in canMoveLayer, because it is the selection and not
    // the pixels that moves.
    return root->activeLayers.count > 0 || root->hasSelection();
}

void Pinsel::buttonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(*this, Pointer::Down, view, point, pressure, flags, hit);
}

void Pinsel::buttonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(*this, Pointer::Up, view, point, pressure, flags, hit);
}

void Pinsel::rightButtonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(*this, Pointer::RightDown, view, point, pressure, flags, hit);
}

void Pinsel::rightButtonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(*this, Pointer::RightUp, view, point, pressure, flags, hit);
}

void Pinsel::mouseMove(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(*this, Pointer::Move, view, point, pressure, flags, hit);
}

Pinsel::PointF Pinsel::nudgeOffset(int key) const
{
    float step = nudgeStep;
    // The factors multiply: with a step of 1 and both bits held, key 2004 gives (50, 0). The third
    // modifier bit, 4, has no effect here.
    if (modifierKeys & 1)
        step *= 10.0f;
    if (modifierKeys & 2)
        step *= 5.0f;
    switch (key) {
    case 2003:
        return PointF(-step, 0);
    case 2004:
        return PointF(step, 0);
    case 2005:
        return PointF(0, -step);
    case 2006:
        return PointF(0, step);
    default:
        return PointF(0, 0);
    }
}

void Pinsel::keyDown(void *view, int key, int repeat)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    // Updated before the routing, so that nudgeOffset sees the current bits, and kept even if the
    // key itself is dropped during a dispatch.
    modifierKeys = modifiersAfter(modifierKeys, key, true);
    try {
        Aid *active = activeAid();
        // The nudge does not use up the key, which still goes to the engaged aid or the command
        // below. It does not ask the command's consent, and it also works without a command.
        if (key >= 2003 && key <= 2006 && (!active || !active->isTracking()) && !holdDefaultAids &&
            (!command || !command->isTracking()))
            startNudge(*this, view, key);
        // Asked after the nudge, as that may have started an aid.
        if (Aid *aid = engagedAid()) {
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->keyDown(view, *this, key, repeat);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->keyDown(view, *this, key, repeat);
            if (target && target->visible)
                drafter.keyDown(view, key, repeat);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
    leaveEvent();
}

void Pinsel::keyUp(void *view, int key, int repeat)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    // The bit is cleared whoever takes the key, and even when nobody does, so a modifier does not
    // stay held after its release.
    modifierKeys = modifiersAfter(modifierKeys, key, false);
    try {
        if (Aid *aid = engagedAid()) {
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->keyUp(view, *this, key, repeat);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->keyUp(view, *this, key, repeat);
            if (target && target->visible)
                drafter.keyUp(view, key);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
    leaveEvent();
}

void Pinsel::onIdle(void *bitmap)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    try {
        if (Aid *aid = engagedAid()) {
            // Idle time that arrives while an aid's slot is running is dropped, as with the other
            // events.
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->idle(bitmap, *this);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->idle(bitmap, *this);
            if (target && target->visible)
                drafter.idle(bitmap);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    // A shown display stays: idle work is part of no run.
    leaveEvent();
}

// Lets a painting command work on a floating layer as if it were the target: the first visible
// active layer among the target's direct children takes its place until leaveEvent. With none
// found the target stays. The point plays no part in the choice.
void Pinsel::enterEvent(const PointF *, bool force)
{
    swappedTarget = nullptr;
    if (!target)
        return;
    // An active aid, a missing command or one that does not paint keeps the real target; force
    // skips these tests but still needs a root.
    if (!force && (activeAid() || !command || !command->paintsBitmaps()))
        return;
    FBitmapRoot *root = target->root;
    if (!root)
        return;
    for (int i = 0; i < target->layerCount(); ++i) {
        FBitmap *child = target->layerAt(i);
        if (child && child->visible && root->activeLayers.find(child) >= 0) {
            swappedTarget = target;
            target = child;
            return;
        }
    }
}

void Pinsel::leaveEvent()
{
    // After a swap, the target from before the event comes back, whatever the event set in the
    // meantime. Without a swap, a target changed by the event stays.
    if (swappedTarget)
        target = swappedTarget;
    swappedTarget = nullptr;
}

} // namespace QZ
