#pragma once
// The clipboard and delete edits of a vector document as one-shot aids: the
// tool host hands them to the drafter when a vector command is current.
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/stroke/Aid.h"

namespace QZ {
namespace FStroke {

// Copies the selected units, announcing them on the system clipboard for
// the window (none: only the copy buffer).
class AidEditCopy : public Aid {
public:
    AidEditCopy(void *view, void *window) : Aid(view), window(window) {}
    void run(Drafter &drafter) override;
    void *window;
};

// Cuts the selected units, with undo.
class AidEditCut : public Aid {
public:
    AidEditCut(void *view, void *window) : Aid(view), window(window) {}
    void run(Drafter &drafter) override;
    void *window;
};

// Deletes the selected units, with undo.
class AidEditClear : public Aid {
public:
    explicit AidEditClear(void *view) : Aid(view) {}
    void run(Drafter &drafter) override;
};

// Pastes at the point (or the drafter's default), with undo; a source
// rectangle, when set, is the frame the pasted strokes are kept within.
class AidEditPaste : public Aid {
public:
    AidEditPaste(void *view, const TmpPoint<float> &point, void *window)
        : Aid(view), point(point), pointSet(1), rectSet(0), window(window)
    {
    }
    void run(Drafter &drafter) override;

    TmpPoint<float> point;
    uint8_t pointSet;
    IntRect rect;
    uint8_t rectSet;
    void *window;
};

// Duplicates the selected units, offset by (16, 16), with undo.
class AidEditDup : public Aid {
public:
    explicit AidEditDup(void *view) : Aid(view) {}
    void run(Drafter &drafter) override;
};

} // namespace FStroke
} // namespace QZ
