#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/Info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QZ {

class GStroke;
template <typename T> class TmpPolyPolygon;

namespace FStroke {

class Aid;
class Base;
class Basis;
class Cmd;
class TextAttrSet;
class Undo;
class UndoAry;
class Unit;
using ObjectList = Array<Base *>;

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
    // Lets the user edit the string attributes (clones, sorted by identity)
    // in place: the low 16 bits negative (0x8000) when handled, bit 0 then
    // set (0x8001) when they changed. The base answers 0.
    virtual int32_t editStrings(ObjectList &attrs);
    // Lets the user edit the plain texts (code page 932) under set; true when
    // changed. The base answers false.
    virtual bool editTexts(const TextAttrSet &set, std::vector<std::string> &texts);
    // Bit 0 allows pasting a picture, bits 1 and 2 a text; the base allows all.
    virtual int32_t pasteKinds() { return -1; }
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

    // Runs an edit aid on the document: the command hears that an aid starts,
    // a running aid is finished and deleted, and the new one runs; done, it is
    // finished and deleted, otherwise it stays as currentAid. Without an
    // editable document the aid is deleted unrun. A framework error from the
    // edit passes on (the aid is deleted).
    void runAid(Aid *aid);

    // One undo step, nested: the outermost beginUndo opens it for the view,
    // addUndo appends a record to it (taking it; with no step open the
    // record is deleted), the outermost endUndo hands a non-empty step to
    // takeUndo and deletes an empty one.
    void beginUndo(void *view);
    void addUndo(Undo *record);
    // Room in the open step for n more records: made before a change whose
    // records come after it, none of them can then fail to go in.
    void reserveUndo(int n);
    void endUndo();
    // Closes every open level, as endUndo does.
    void flushUndo();
    int undoDepth() const { return depth; }
    // One level of the step for the scope: begun on entry, ended on every
    // exit, an error's included, handing over what was collected.
    class Step {
    public:
        Step(Drafter &drafter, void *view);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        Drafter &drafter;
    };

    // Receives each finished step (owned from then on); the base deletes it.
    virtual void takeUndo(void *view, UndoAry *step);

    // ---- Edits of the document; each does nothing without one.

    // Links the object with its record into the open step.
    void insertObject(Base *object, bool wantUndo);
    bool hasSelection() const;
    // Every unlocked unit (recorded whatever wantUndo says), or none.
    void selectAll(void *view, bool wantUndo);
    void deselectAll(void *view, bool wantUndo);
    // Copies the picked units into copyList (bitmaps deep); with a window the
    // strokes are offered on the clipboard, and one string's plain text too.
    void copy(void *window);
    // Removes the selection; the path units picked before stay selected.
    void clear(void *view, bool wantUndo);
    void cut(void *view, void *window, bool wantUndo);
    bool canPaste();
    // Strokes (own or foreign, then filtered by the content mode) or else a
    // picture or a text from the clipboard, selected. Pasted strokes whose
    // half-size bounds miss frame move their centre to at, else to the
    // frame's centre.
    void paste(void *view, const PointF *at, void *window, const FloatRect *frame, bool wantUndo);
    // Copies of the picked units moved by (dx, dy), inserted and selected.
    void duplicateActive(void *view, bool wantUndo, float dx, float dy);
    void move(void *view, const PointF &vector, bool copyFirst, bool wantUndo);
    // The active units become the oldest (toBack) or the newest objects of
    // the ring, in their order; skip leaves the step empty.
    void reorderActive(void *view, bool toBack, int32_t skip, bool wantUndo);
    // The active points' positions: filter 0 keeps the handles only, any
    // other every point with withHandles, else the points that are no handles.
    void getPointPositions(Array<PointF> &out, int filter, bool withHandles);
    // Sets them back (the same filter); a list of another length does
    // nothing. Records go to a step already open.
    void movePoints(const Array<PointF> &positions, bool wantUndo, int filter, bool withHandles);
    void showTrackShape(GStroke *shape, bool deleteAfter);
    void showTrackShapes(Array<GStroke *> *list, bool deleteAfter);
    void clearTrackShapes();
    void getOutlineCurves(TmpPolyPolygon<float> &list, bool all);
    // With snap and both steps above 0.0001: step x trunc((v + step / 2) / step).
    void snapToGrid(PointF &point) const;
    // The edit of the selected text units: their string attributes in place,
    // or their plain texts.
    void editActiveStrings(void *view);
    // The copy buffer as the clipboard's stroke data in format (the system
    // asks for it after copy offered strokes): copies of its units in a
    // document of their own, rendered through the environment. Nothing
    // without a document or units to copy; the buffer stays as it is.
    virtual void renderClipboard(void *ignored, unsigned format);
    // The content filter of pasted strokes by the target's content mode (-1
    // keeps everything).
    static void filterPasted(Basis &doc, int32_t mode);

    Aid *currentAid = nullptr; // owned
    ObjectList copyList;       // owned copies, not in a document
    int32_t copyMode = -1;     // the copied document's content mode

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

    // Deletes the copied units (a raster copy replaces them).
    void clearCopyList();

private:
    // The document is there to take events.
    bool takesEvents() const;
    bool ownCopyFits() const;
    void pasteStrokes(void *view, Basis &pasted, bool own, const PointF *at, const FloatRect *frame, bool wantUndo);
    void swapEditedStrings(void *view, const ObjectList &units, const ObjectList &sorted, const ObjectList &edited);

    UndoAry *step = nullptr; // the open step, owned
    void *stepView = nullptr;
    int depth = 0;
};

} // namespace FStroke
} // namespace QZ
