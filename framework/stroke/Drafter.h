#pragma once
#include "framework/core/Array.h"

namespace QZ {
namespace FStroke {

class Aid;
class Basis;
class Undo;
class UndoAry;

// The editor attached to a document: runs the edit operations and gathers
// their undo records into steps. The document keeps a back pointer to it.
class Drafter {
public:
    Drafter() = default;
    // Detaches from its document; an open step is deleted.
    virtual ~Drafter();
    Drafter(const Drafter &) = delete;
    Drafter &operator=(const Drafter &) = delete;

    // Clears the previous document's back pointer, attaches to doc (none
    // detaches) and tells its views the edit mode.
    void setBasis(Basis *doc);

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

private:
    UndoAry *step = nullptr; // the open step, owned
    void *stepView = nullptr;
    int depth = 0;
};

} // namespace FStroke
} // namespace QZ
