#pragma once
// The gradient aid: started by a paint that gathered the coverage of a
// gradient source, it lets the user drag the gradient over that coverage.
// One drag per unplaced gradient source of the compose (a press fixes the
// start, the drag shows the guide shapes, a label and distance readouts, the
// release places the gradient); with nothing left to place the coverage is
// composed into the layer through the compose and the aid ends.
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

namespace QZ {

class FBitmapGrad;

class Pinsel::AidGrad : public Pinsel::Aid {
public:
    using Point = FBitmap::Point;

    // sharedCompose: the paint was the host's shared ComposeBitmap.
    AidGrad(void *view, bool sharedCompose) : Aid(view), sharedCompose(sharedCompose) {}
    const char *displayName() const override;
    bool roundsToNearest() const override { return true; }
    bool wantsInput() const override { return true; }
    // An editable gradient remains.
    bool isApplicable(Pinsel &host) override;
    // Shape gradients need no drag: they are placed, and applied when no
    // other gradient waits.
    void start(Pinsel &host) override;
    // Clears outline list 0 of the base and removes the overlay.
    void finish(Pinsel *host) override;

    void buttonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void rightButtonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    // Shift snaps the line at once, and letting it go frees it.
    void keyDown(void *view, Pinsel &host, int key, int repeat) override;
    void keyUp(void *view, Pinsel &host, int key, int repeat) override;

    // The compose that made the paint: the current command's ComposeBitmap,
    // else (or with sharedCompose) the host's default one.
    ComposeBitmap *compose(Pinsel &host);
    // The first visible active child of the target, else the target.
    FBitmap *paintLayer(Pinsel &host);
    // The compose's first, else second, source when it is a gradient not yet
    // placed and the paint layer shows its overlay; else none.
    FBitmapGrad *editableGradient(Pinsel &host);
    void removeOverlay(Pinsel &host);
    // Composes the overlay into the paint layer through the compose (its
    // failures are swallowed, with the overlay's offset, the selection's
    // visibility and the compose's stage put back), removes the overlay and
    // ends the aid.
    void apply(Pinsel &host);

    Point startPoint;
    Point endPoint;
    bool sharedCompose;
    bool constrained = false;
    PointF lastEvent;
};

} // namespace QZ
