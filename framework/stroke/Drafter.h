#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/tools/base/Info.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Aid;
class Basis;
class Cmd;
class Undo;
class UndoAry;
class Unit;

// What the drafter needs of the view overlay an event comes through.
class ViewOverlay {
public:
    virtual ~ViewOverlay() = default;
    // Display units per document unit.
    virtual float zoom() const = 0;
};

// The editor attached to a document: it passes the input events of a view
// to the current stroke command, runs the edit operations and gathers their
// undo records into steps, and offers the commands hooks for what lies
// outside the vector model (cursor, capture, readouts, undo, text dialogs,
// messages), which do nothing here. The document keeps a back pointer to it.
class Drafter {
public:
    using PointF = TmpPoint<float>;

    Drafter() = default;
    // Detaches from its document; an open step and the copy buffer are
    // deleted. The command and the document stay.
    virtual ~Drafter();
    Drafter(const Drafter &) = delete;
    Drafter &operator=(const Drafter &) = delete;

    // Clears the previous document's back pointer, attaches to doc (none
    // detaches) and tells its views the edit mode.
    void setBasis(Basis *doc);
    // Makes cmd current (none allowed): the old one is deactivated and
    // detached, the new one reset and attached; the current one again does
    // nothing.
    void setCommand(Cmd *cmd);
    // Hit tolerances in document units: 4 and 3 display units over the
    // overlay's zoom, at least 1; 4 and 3 without an overlay.
    float pointTolerance() const;
    float unitTolerance() const;

    // Input events: nothing unless the document is attached and editable;
    // then to the command. Key presses keep the modifier bits and re-send
    // the last pointer position, so that a constraint follows at once; idle
    // reports the document's changes to the hooks.
    virtual void buttonDown(void *view, const PointF &point);
    virtual void buttonUp(void *view, const PointF &point);
    virtual void mouseMove(void *view, const PointF &point);
    virtual void rightButtonDown(void *view, const PointF &point);
    virtual void rightButtonUp(void *view, const PointF &point);
    virtual void idle(void *data);
    virtual void keyDown(void *view, int key, int repeat);
    virtual void keyUp(void *view, int key);

    // Hooks for the commands.
    virtual int32_t cursorCode() { return -1; }
    virtual void setCursorKind(int32_t kind);
    virtual bool hookA(int32_t value);
    virtual bool editNewString(Unit *unit, int32_t flags);
    virtual int32_t editStrings(int32_t value);
    virtual int32_t hookB(int32_t value);
    virtual void documentModified(Basis *document, int32_t value, int32_t flag);
    virtual void documentNotice(Basis *document, int32_t a, int32_t b);
    virtual void captureMouse(void *view);
    virtual void releaseMouse(void *view);
    virtual void resetInfo();
    // Takes the readout; here it is deleted.
    virtual void setInfo(PinselInfo *info);
    virtual void setPointInfo(const PointF &point, int32_t kind);
    virtual void setPositionInfo(const PointF &point);
    virtual void messageJapaneseFont();

    // Runs an edit aid on the document, then finishes and deletes it. Without
    // an editable document the aid is deleted unrun. A framework error from
    // the edit passes on (the aid is deleted; the step stays open for
    // flushUndo).
    void runAid(Aid *aid);

    // One undo step, nested: the outermost beginUndo opens it for the view,
    // addUndo appends a record to it (taking it; with no step open the
    // record is deleted), the outermost endUndo hands a non-empty step to
    // takeUndo and deletes an empty one.
    void beginUndo(void *view);
    void addUndo(Undo *record);
    void endUndo();
    // Closes every open level, as endUndo does.
    void flushUndo();
    int undoDepth() const { return depth; }

    // Receives each finished step (owned from then on); the base deletes it.
    virtual void takeUndo(void *view, UndoAry *step);

    Basis *basis = nullptr;
    bool editMode = false;
    Cmd *command = nullptr;               // not owned
    const ViewOverlay *viewOverlay = nullptr; // set by the view per event
    uint8_t modifierKeys = 0;             // bit 0 Shift, bit 1 Ctrl
    float gridStepX = 10.0f, gridStepY = 10.0f;
    void setGrid(float stepX, float stepY, bool snap)
    {
        gridStepX = stepX;
        gridStepY = stepY;
        gridSnap = snap;
    }
    bool gridSnap = false;
    PointF lastPoint;                     // the last point given to mouseMove

private:
    // The document is there to take events.
    bool takesEvents() const;

    UndoAry *step = nullptr; // the open step, owned
    void *stepView = nullptr;
    int depth = 0;
};

} // namespace FStroke
} // namespace QZ
