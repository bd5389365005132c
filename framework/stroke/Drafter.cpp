/*
 * Sits between a view's input and the current command, and collects undo records into nested
 * steps. Each event passes only while an editable document is attached; key events then come back
 * through mouseMove with the last point. The step pointer and the depth counter belong together:
 * beginUndo creates the step at depth 0, addUndo fills it, and the endUndo that brings the depth
 * back to 0 gives it to takeUndo. Cursor, capture and readout hooks have plain base bodies for a
 * subclass to override.
 */
#include "framework/stroke/Drafter.h"

#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/Undo.h"

namespace QZ {
namespace FStroke {

Drafter::~Drafter()
{
    delete currentAid;
    delete step;
    clearCopyList();
    setBasis(nullptr);
}

void Drafter::setBasis(Basis *doc)
{
    // The back pointer is cleared only while it still names this drafter, so a document that
    // another drafter has taken over keeps its new link.
    if (basis && basis->drafter == this)
        basis->drafter = nullptr;
    basis = doc;
    if (doc) {
        doc->drafter = this;
        doc->setViewsEditMode(editMode);
    }
}

void Drafter::setCommand(Cmd *cmd)
{
    if (cmd == command)
        return;
    if (Cmd *old = command) {
        // The old command is told to leave while it is still the current one; the new one is
        // already current when it is reset and attached.
        old->deactivate();
        old->detach(*this);
    }
    command = cmd;
    if (cmd) {
        cmd->reset();
        cmd->attach(*this);
    }
    setCursorKind(1);
}

float Drafter::pointTolerance() const
{
    if (!viewOverlay)
        return 4.0f;
    // At zoom 2 this gives 2 document units; at zoom 8 it gives 0.5, which is raised to 1.
    const float t = 4.0f / viewOverlay->zoom();
    return t < 1.0f ? 1.0f : t;
}

float Drafter::unitTolerance() const
{
    if (!viewOverlay)
        return 3.0f;
    const float t = 3.0f / viewOverlay->zoom();
    return t < 1.0f ? 1.0f : t;
}

bool Drafter::takesEvents() const { return basis && basis->editable; }

void Drafter::buttonDown(void *view, const PointF &point)
{
    if (takesEvents() && command)
        command->buttonDown(view, *this, point);
}

void Drafter::buttonUp(void *view, const PointF &point)
{
    if (takesEvents() && command)
        command->buttonUp(view, *this, point);
}

void Drafter::mouseMove(void *view, const PointF &point)
{
    if (!takesEvents())
        return;
    // Kept even with no command set, because keyDown and keyUp replay this point.
    lastPoint = point;
    if (command)
        command->mouseMove(view, *this, point);
}

void Drafter::rightButtonDown(void *view, const PointF &point)
{
    if (takesEvents() && command)
        command->rightButtonDown(view, *this, point);
}

void Drafter::rightButtonUp(void *view, const PointF &point)
{
    if (takesEvents() && command)
        command->rightButtonUp(view, *this, point);
}

void Drafter::idle(void *data)
{
    if (!takesEvents())
        return;
    if (command)
        command->onIdle(data, *this);
    // The command may have let the document go.
    if (!basis)
        return;
    basis->flushChangeNotice();
}

void Drafter::keyDown(void *view, int key, int repeat)
{
    if (!takesEvents())
        return;
    if (key == 2000)
        modifierKeys |= 1;
    else if (key == 2001)
        modifierKeys |= 2;
    if (command)
        command->keyDown(view, *this, key, repeat);
    // This goes through mouseMove's own checks again, so a command that let the document go during
    // the key press gets no further event.
    mouseMove(view, lastPoint);
}

void Drafter::keyUp(void *view, int key)
{
    if (!takesEvents())
        return;
    if (key == 2000)
        modifierKeys &= static_cast<uint8_t>(~1u);
    else if (key == 2001)
        modifierKeys &= static_cast<uint8_t>(~2u);
    if (command)
        command->keyUp(view, *this, key);
    mouseMove(view, lastPoint);
}

void Drafter::setCursorKind(int32_t) {}
bool Drafter::hookA(int32_t) { return false; }
bool Drafter::editNewString(Unit *, int32_t) { return false; }
int32_t Drafter::hookB(int32_t) { return 0; }
void Drafter::documentModified(Basis *, int32_t, int32_t) {}
void Drafter::documentNotice(Basis *, int32_t, int32_t) {}
void Drafter::captureMouse(void *) {}
void Drafter::releaseMouse(void *) {}
void Drafter::resetInfo() {}
void Drafter::setInfo(PinselInfo *info) { delete info; }
void Drafter::setPointInfo(const PointF &, int32_t) {}
void Drafter::setPositionInfo(const PointF &) {}
void Drafter::messageJapaneseFont() {}

void Drafter::runAid(Aid *aid)
{
    // Holds the aid from the start, so that an early return or an error deletes it.
    OwnPtr<Aid> hold(aid);
    if (!aid || !basis || !basis->editable)
        return;
    if (command)
        command->aidStarting(*this);
    if (Aid *running = currentAid) {
        // Cleared before finish runs, so that neither a nested call nor an error there leaves
        // currentAid pointing at a deleted aid.
        currentAid = nullptr;
        OwnPtr<Aid> old(running);
        running->finish(*this);
    }
    aid->run(*this);
    if (aid->isDone()) {
        aid->finish(*this);
        return;
    }
    currentAid = hold.release();
}

void Drafter::beginUndo(void *view)
{
    if (depth == 0) {
        // The depth rises only after the step exists; a failed allocation leaves it at 0 with
        // nothing open.
        OwnPtr<UndoAry> fresh(new UndoAry);
        fresh->reserve(1);
        step = fresh.release();
        stepView = view;
    }
    ++depth;
}

void Drafter::addUndo(Undo *record)
{
    OwnPtr<Undo> hold(record);
    if (!record || !step)
        return;
    // The step keeps room for one more record (made when it began and,
    // quietly, after each record), so the record of a change already made
    // finds its place; only without that room does this fail, before the
    // record goes in (it is freed: its change must not be made).
    step->reserve(1);
    step->append(hold.release());
    try {
        step->reserve(1);
    } catch (const Err &) {
    }
}

void Drafter::reserveUndo(int n)
{
    if (step)
        step->reserve(n);
}

void Drafter::endUndo()
{
    if (depth == 0)
        return;
    if (--depth > 0)
        return;
    UndoAry *closed = step;
    // Detached before it is handed on, so that a takeUndo that begins a new step does not meet the
    // closed one.
    step = nullptr;
    if (closed->count == 0) {
        delete closed;
        return;
    }
    takeUndo(stepView, closed);
}

void Drafter::flushUndo()
{
    while (depth > 0)
        endUndo();
}

void Drafter::takeUndo(void *, UndoAry *record) { delete record; }

} // namespace FStroke
} // namespace QZ
