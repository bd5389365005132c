#pragma once
// The transform aids: rotate, mirror and scale the active layers of a
// raster layer set (a selection is first lifted into a floating layer) or
// the selected points of the drafter's document. AidModify is the engine
// (frame, handles, preview, commit); AidRotate the interactive free
// rotation; the AidModifySingle family applies a fixed transform at start.
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

namespace QZ {

class Progress;

class Pinsel::AidModify : public Pinsel::Aid {
public:
    using Point = FBitmap::Point;

    explicit AidModify(void *view) : Aid(view), points(2000, 16) {}
    // Deletes a lift step no commit took.
    ~AidModify() override;

    void buttonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void rightButtonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit) override;
    void keyDown(void *view, Pinsel &host, int key, int repeat) override;
    void keyUp(void *view, Pinsel &host, int key, int repeat) override;
    // Renders a scheduled preview, else refines the running one.
    void idle(void *data, Pinsel &host) override;

    bool isApplicable(Pinsel &host) override;
    // Builds the frame around what is transformed (lifting a selection
    // first); nothing to transform says so and ends the aid.
    void start(Pinsel &host) override;
    // The untransformed layers back, a lift no commit took undone (vector:
    // the points back), and outline lists 0 and 1 of the host's base
    // cleared.
    void finish(Pinsel *host) override;

    // Transforms every active visible layer from its untransformed content
    // (or the selected points). A preview swaps the result in and keeps the
    // old content in the layer's backup slot; a commit records one
    // UndoSwapContent per layer in one step. A framework error ends a
    // commit with the layers done so far recorded, and passes on.
    void apply(void *view, Pinsel &host, bool preview);

    virtual int refineStep() { return 64; }
    virtual int previewRows(FBitmap *layer) { return layer->height; }
    virtual void onFrame(Pinsel &) {}
    virtual void handlePoints(Array<PointF> &) {}
    virtual void framePolygon(Array<PointF> &out) { handlePoints(out); }
    // Crossings over framePolygon; an empty polygon holds nothing.
    virtual bool inFrame(const PointF &point);
    virtual void saveState() {}
    virtual void restoreState() {}
    virtual bool dragOther(Pinsel &, int, const PointF &) { return false; }
    virtual bool dragHandle(Pinsel &, int, const PointF &) { return false; }
    // A new bitmap holding the transformed source with its offset set
    // relative to the layer's parent, or none.
    virtual FBitmap *transformBitmap(Progress *, FBitmap *, FBitmap *, bool) { return nullptr; }
    virtual void transformPoints(Pinsel &, bool) {}
    virtual bool skipLayer(FBitmap *) { return false; }
    virtual void refineRows(FBitmap *, FBitmap *, int, int) {}
    // The frame polygon and handle squares in outline list 0 of the base.
    virtual void showFrame(Pinsel &host);
    virtual void showExtra(Pinsel &) {}
    // Commits; false ends the aid.
    virtual bool clickInside(void *view, Pinsel &host, const PointF &)
    {
        apply(view, host, false);
        return false;
    }

    // The absolute position of a transformed layer's parent and its own
    // ((0, 0) for a layer not listed at start).
    Point parentPosition(FBitmap *layer) const;
    Point layerPosition(FBitmap *layer) const;

    FloatRect frame;
    PointF lastDrag;
    PointF pressPoint;
    int32_t hit = -2;
    int32_t refineRow = 0;
    int32_t refineRowsPerIdle = 64;
    int32_t previewRowLimit = 0;
    bool previewScheduled = false;
    bool refining = false;
    FBitmap::UndoBase *pendingLift = nullptr; // owned until a commit
    bool keyReplay = false;
    PointF lastEvent;
    Array<FBitmap *> layers;
    Array<Point> parentPositions;
    Array<Point> layerPositions;
    bool liftMode = false;
    Array<PointF> points; // vector mode: the points' starting positions
    bool applied = false;
    bool vectorMode = false;
    // Layers without an alpha mask that took an opaque one for a preview;
    // a commit records it, finish takes it off again.
    Array<FBitmap *> maskedLayers;

private:
    void cursorFor(Pinsel &host, const PointF &point, int viewHit);
};

// Free rotation: corner handles turn the frame about the pivot, handle 4
// moves the pivot; after each handle drag a quick preview shows at the next
// idle and is refined at full quality 64 rows per idle.
class Pinsel::AidRotate : public Pinsel::AidModify {
public:
    explicit AidRotate(void *view) : AidModify(view) {}
    const char *displayName() const override;
    bool wantsInput() const override { return true; }
    void onFrame(Pinsel &host) override;
    void handlePoints(Array<PointF> &out) override;
    void saveState() override;
    void restoreState() override;
    bool dragHandle(Pinsel &host, int index, const PointF &delta) override;
    void showExtra(Pinsel &host) override;
    FBitmap *transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview) override;
    void transformPoints(Pinsel &host, bool preview) override;
    void refineRows(FBitmap *layer, FBitmap *source, int first, int last) override;

    // (x cos a + y sin a, y cos a - x sin a)
    static PointF turn(const PointF &p, double a);

    double angle = 0; // radians; the readout shows -angle in degrees
    double savedAngle = 0;
    PointF centre;
    PointF savedCentre;
    float pivotFx = 0.5f, pivotFy = 0.5f;
    PointF pivot;
    PointF savedPivot;
    bool showPivot = true;
    PointF startCentre;
};

// A fixed transform applied as soon as the aid starts (raster: through the
// engine; vector: the drafter's transform aid).
class Pinsel::AidModifySingle : public Pinsel::AidModify {
public:
    using AidModify::AidModify;
    void start(Pinsel &host) override;
    // Commits at once and ends the aid.
    void onFrame(Pinsel &host) override;
    void showFrame(Pinsel &) override {}
    // The vector aid for a vector command, or none (then nothing happens).
    virtual FStroke::Aid *vectorAid() { return nullptr; }
};

class Pinsel::AidModifyRev : public Pinsel::AidModifySingle {
public:
    AidModifyRev(void *view, bool horizontal, bool vertical)
        : AidModifySingle(view), horizontal(horizontal), vertical(vertical)
    {
    }
    const char *displayName() const override;
    FBitmap *transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview) override;
    FStroke::Aid *vectorAid() override;

    bool horizontal; // "左右反転"
    bool vertical;   // "上下反転"
};

class Pinsel::AidModifyRot90 : public Pinsel::AidModifySingle {
public:
    // turns clockwise: 1 right 90, 2 for 180, 3 left 90.
    AidModifyRot90(void *view, int32_t turns) : AidModifySingle(view), turns(turns) {}
    const char *displayName() const override;
    FBitmap *transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview) override;
    FStroke::Aid *vectorAid() override;

    int32_t turns;
};

class Pinsel::AidModifyRot : public Pinsel::AidModifySingle {
public:
    // angle in radians (the album converts degrees with 0.01745328888888889).
    AidModifyRot(void *view, float angle) : AidModifySingle(view), angle(angle) {}
    const char *displayName() const override;
    FBitmap *transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview) override;
    FStroke::Aid *vectorAid() override;

    float angle;
    float fx = 0.5f, fy = 0.5f;
    PointF pivot;
    bool useFractions = true;
};

class Pinsel::AidModifyScale : public Pinsel::AidModifySingle {
public:
    AidModifyScale(void *view, float sx, float sy) : AidModifySingle(view), sx(sx), sy(sy) {}
    const char *displayName() const override;
    FBitmap *transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview) override;
    FStroke::Aid *vectorAid() override;

    float sx, sy;
    int32_t quality = 0;
    bool attrFlag = false;
};

// Degrees entered in the album's rotation dialog to the aid's radians
// (3.141592 / 180, as the album has always converted them).
constexpr float kDegreesToRadians = 0.01745328888888889f;

} // namespace QZ
