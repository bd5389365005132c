#pragma once
// The moves the tool host starts by itself from raw input: dragging the
// active layers or the selection channel with the mouse, and nudging them
// with the arrow keys. Without an active layer a layer move first lifts the
// selected part of the target into a floating layer; lift and move are one
// undo step.
#include "framework/core/Rect.h"
#include "framework/tools/AidEdit.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

namespace QZ {

class Pinsel::AidMoveBase : public Pinsel::Aid {
public:
    explicit AidMoveBase(void *view) : Aid(view) {}
    // Deletes a lift step no commit took.
    ~AidMoveBase() override;
    // The root has an active layer.
    bool isApplicable(Pinsel &host) override;
    void start(Pinsel &host) override { execute(host); }
    // Undoes a lift no commit took (the floating layer goes) and clears
    // outline list 0 of the host's base.
    void finish(Pinsel *host) override;
    const char *displayName() const override;
    virtual void execute(Pinsel &) {}
    // One step: the held lift, then the move by the truncated moved
    // amount; done. Nothing without a root.
    void commit(void *view, Pinsel &host);

    PointF moved;                             // applied to the active layers so far
    FBitmap::UndoBase *pendingLift = nullptr; // owned until a commit
};

// An arrow-key nudge of the active layers.
class Pinsel::AidMove : public Pinsel::AidMoveBase {
public:
    AidMove(void *view, const PointF &step) : AidMoveBase(view), step(step) {}
    void execute(Pinsel &host) override;

    PointF step;
};

// A mouse drag of the active layers: they follow the pointer (in grid steps
// from the union's top-left with the grid on); the release commits, or
// outside the page (host slot 26) reverts, handing the host a copy for
// answer 2.
class Pinsel::AidMoveDrag : public Pinsel::AidMoveBase {
public:
    AidMoveDrag(void *view, const PointF &pressPoint) : AidMoveBase(view), lastPoint(pressPoint) {}
    bool isApplicable(Pinsel &host) override;
    bool roundsToNearest() const override { return false; }
    bool wantsInput() const override { return true; }
    void execute(Pinsel &) override { dropState = 0; }
    void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    // A press while the drag is current ends it as a release does.
    void buttonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override
    {
        buttonUp(view, host, point, pressure, flags, hit);
    }
    // Takes the move back without a record (the lift undone and deleted, or
    // the layers moved back); done.
    void cancelMove(void *view, Pinsel &host);

    IntRect bounds; // of the moved layers on the page, from the first move
    PointF lastPoint;
    int32_t dropState = 0;
    PointF travel; // raw pointer travel
};

// A mouse drag of selection channel 0: its offset follows the pointer; the
// release records the preparation and the offset as one step.
class Pinsel::AidSelectionMoveDrag : public Pinsel::AidSelection {
public:
    AidSelectionMoveDrag(void *view, const PointF &pressPoint) : AidSelection(view, 0), lastPoint(pressPoint) {}
    // Deletes a preparation no release took.
    ~AidSelectionMoveDrag() override;
    void start(Pinsel &) override { moved = PointF(0, 0); }
    bool wantsInput() const override { return true; }
    void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    // A drag ended before its release puts the channel back and undoes the
    // preparation, so that nothing changes without a record.
    void finish(Pinsel *host) override;

    PointF lastPoint;
    FBitmap::UndoAry *pendingPrep = nullptr; // owned until the release
    PointF moved;
    FBitmap::Point offsetBefore;
    FBitmap *channelBitmap = nullptr; // not owned
    FBitmapRoot *root = nullptr;      // not owned
    IntRect channelBounds;            // opaque bounds on the page at the start
    PointF travel;
};

// An arrow-key nudge of selection channel 0 by whole pixels.
class Pinsel::AidSelectionMove : public Pinsel::AidSelection {
public:
    AidSelectionMove(void *view, int32_t dx, int32_t dy) : AidSelection(view, 0), stepX(dx), stepY(dy) {}
    void start(Pinsel &host) override;

    int32_t stepX, stepY;
};

} // namespace QZ
