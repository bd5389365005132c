/*
 * Transforms the visible active layers, or under a path command the selected stroke points,
 * through a frame with handles. start records positions and the frame, handle drags change a
 * subclass's parameters, and the release only schedules a preview. idle runs apply for that
 * preview and then redraws it in bands of rows; a committing apply records undo. Pixels are
 * computed from previewBackup, the untransformed content, so repeated previews do not add up.
 * finish puts back whatever was not committed. The fixed transforms skip the dragging and commit
 * from onFrame, inside start.
 */
#include "framework/tools/AidModify.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/PinselReadouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace QZ {

namespace {

using Point = FBitmap::Point;
using PointF = Pinsel::PointF;

// The points on the largest x (and y) of their bounds pushed right (down)
// by 0.999, so that an outline covers the last pixel column and row.
void pushOuterEdges(Array<PointF> &pts)
{
    // pts[0] is read below, so an empty list has to leave here.
    if (pts.count == 0)
        return;
    // The maxima are settled before a point moves. Corners at x 10 and 19 end at 10 and 19.999; of
    // a turned frame only the outermost corners shift.
    float maxX = pts[0].x, maxY = pts[0].y;
    for (const PointF &p : pts) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (PointF &p : pts) {
        if (p.x == maxX)
            p.x += 0.999f;
        if (p.y == maxY)
            p.y += 0.999f;
    }
}

// Owns the shapes of a list until they are shown.
struct Shapes {
    FBitmap::ShapeList list;
    ~Shapes()
    {
        for (GStroke *s : list)
            delete s;
    }
    // Takes ownership at once: if append throws, hold frees the shape, and after it the list does.
    void add(GStroke *s)
    {
        std::unique_ptr<GStroke> hold(s);
        list.append(s);
        hold.release();
    }
};

// The opaque alpha mask a layer without one took for a transformed copy
// with one: undo takes it off again, redo puts it back.
class UndoAddedAlphaMask : public FBitmap::UndoBase {
public:
    explicit UndoAddedAlphaMask(FBitmap *layer) : layer(layer) {}
    ~UndoAddedAlphaMask() override { delete kept; }
    // kept tells the state: empty means the layer has the mask and this call takes it off, filled
    // means it goes back on. Ownership moves along with it.
    void toggle(bool notify) override
    {
        if (released)
            return;
        if (kept) {
            layer->setAlphaMask(kept, notify);
            kept = nullptr;
        } else {
            kept = layer->alphaMask;
            layer->setAlphaMask(nullptr, notify);
        }
    }
    void release() override
    {
        // Frees a mask that is off the layer at this time; one still on the layer stays there.
        // released then turns later toggles into no-ops.
        delete kept;
        kept = nullptr;
        released = true;
    }
    // A mask that sits on the layer is not counted here.
    int32_t memorySize() override { return kept ? kept->memorySize(true) : 0; }

private:
    FBitmap *layer; // not owned
    FBitmap *kept = nullptr;
    bool released = false;
};

// Gives a layer without an alpha mask an opaque one of the depth of the
// copy's, so that the copy can be swapped in; false, and the layer as it
// was, when the copy is of another kind even so.
bool addOpaqueMask(FBitmap *layer, FBitmap *copy)
{
    // The copy must have an alpha mask. A 1-bit mask asks for depth 1, a 16-bit one for 16, and
    // other kinds for 8.
    const int kind = copy->alphaMask->kind();
    layer->createAlphaMask(0xFFFF, kind == FBitmap::Kind1Bit ? 1 : kind == FBitmap::Kind16Bit ? 16 : 8);
    if (layer->alphaMask && copy->isSameKind(layer))
        return true;
    FBitmap *mask = layer->alphaMask;
    layer->setAlphaMask(nullptr, true);
    delete mask;
    return false;
}

// setAlphaMask only detaches the mask, so the pointer is fetched first and deleted afterwards.
void dropMask(FBitmap *layer)
{
    FBitmap *mask = layer->alphaMask;
    layer->setAlphaMask(nullptr, true);
    delete mask;
}

} // namespace

// pendingLift is still owned here if no commit handed it to an undo step.
Pinsel::AidModify::~AidModify() { delete pendingLift; }

// Where the layer's parent lay when start ran. The transforms subtract it to turn an absolute
// position into a layer offset. A layer that start did not record gives (0, 0).
Point Pinsel::AidModify::parentPosition(FBitmap *layer) const
{
    for (int i = 0; i < layers.count; ++i)
        if (layers[i] == layer)
            return parentPositions[i];
    return Point(0, 0);
}

// The absolute position found by start, which stays the same when a preview moves the layer.
Point Pinsel::AidModify::layerPosition(FBitmap *layer) const
{
    for (int i = 0; i < layers.count; ++i)
        if (layers[i] == layer)
            return layerPositions[i];
    return Point(0, 0);
}

bool Pinsel::AidModify::isApplicable(Pinsel &host)
{
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return false;
    if (vectorMode)
        return host.isPathCommand() && host.drafter.basis && host.drafter.hasSelection();
    return root->activeLayers.count > 0;
}

void Pinsel::AidModify::start(Pinsel &host)
{
    // The three arrays run in parallel, one entry per visible layer, so they are emptied and
    // filled together.
    layers.removeAll();
    parentPositions.removeAll();
    layerPositions.removeAll();
    vectorMode = applied = false;
    FBitmapRoot *root = host.operationRoot();
    if (!root) {
        done = true;
        return;
    }
    IntRect rect;
    if (host.isPathCommand()) {
        vectorMode = true;
        points.removeAll();
        host.drafter.getPointPositions(points, 1, true);
        if (points.count > 0) {
            // The frame is measured on flattened curves, since the control points of a curve can
            // lie well outside the line itself. Without selected points rect stays invalid and the
            // aid ends below.
            TmpPolyPolygon<float> curves;
            host.drafter.getOutlineCurves(curves, false);
            FloatRect all;
            for (int i = 0; i < curves.count; ++i) {
                TmpPolygon<float> flat(false);
                curves[i].flattenBeziers(flat, 1.0f, 16, true);
                FloatRect b;
                flat.getBounds(b);
                all.unite(b);
            }
            if (all.isValid())
                rect = IntRect(static_cast<int>(all.left), static_cast<int>(all.top), static_cast<int>(all.right),
                               static_cast<int>(all.bottom));
        }
    } else {
        // Without an active layer the selection is lifted into a new one first. Its undo record
        // waits in pendingLift until apply commits it or finish toggles it back.
        if (root->activeLayers.count == 0)
            pendingLift = host.selectionToNewLayer(!liftMode, false);
        for (FBitmap *layer : root->activeLayers) {
            if (!layer->visible)
                continue;
            Point at;
            layer->absoluteOffset(at, false, host.base);
            layers.append(layer);
            layerPositions.append(at);
            // A layer at (120, 80) with offset (20, 30) has its parent at (100, 50).
            parentPositions.append(at - layer->offset);
            IntRect b;
            // With an alpha mask the frame fits the opaque pixels and not the whole layer.
            if (layer->alphaMask)
                layer->alphaMask->opaqueBounds(b, 0);
            else
                layer->bounds(b);
            // The bounds are relative to the layer and become absolute here. A fully transparent
            // layer still adds its origin to the frame.
            if (b.isValid())
                b += at;
            else
                b = IntRect(at.x, at.y, at.x, at.y);
            rect.unite(b);
        }
    }
    if (!rect.isValid()) {
        host.messageEmptySelection();
        done = true;
        return;
    }
    // The right and bottom edges are the last pixel inside, which is why sizes add 1: left 10 and
    // right 19 read as a width of 10.
    frame = FloatRect(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                      static_cast<float>(rect.bottom));
    // Runs before the frame is drawn, because subclasses set the state their handlePoints needs
    // here.
    onFrame(host);
    showFrame(host);
    host.resetInfo();
    host.setInfo(new InfoSizeSrc(std::fabs(frame.right - frame.left) + 1, std::fabs(frame.bottom - frame.top) + 1));
}

void Pinsel::AidModify::finish(Pinsel *host)
{
    previewScheduled = refining = false;
    if (!host)
        return;
    if (!vectorMode) {
        if (FBitmapRoot *root = host->operationRoot()) {
            const Array<FBitmap *> list(root->activeLayers);
            for (FBitmap *layer : list) {
                if (!layer->visible || !layer->previewBackup)
                    continue;
                // The backup leaves the layer and swaps places with the shown content, so the
                // preview's pixels are freed at the end of the loop body.
                OwnPtr<FBitmap> backup(layer->takePreviewBackup());
                if (backup->isSameKind(layer))
                    layer->swapContentWith(backup.get(), true);
            }
        }
        // Only after the swap: the backup was made with the added mask in place, and a layer
        // stripped of it would no longer be of the same kind.
        for (FBitmap *layer : maskedLayers)
            dropMask(layer);
        maskedLayers.removeAll();
        // Still set only when nothing was committed; toggling it takes the lift back.
        if (pendingLift)
            pendingLift->toggle(true);
    } else if (!applied) {
        host->drafter.movePoints(points, false, 1, true);
    }
    if (host->base) {
        host->base->clearOutlineShapes(0, true);
        host->base->clearOutlineShapes(1, true);
    }
}

// Used for both the preview and the commit. A preview leaves the original in previewBackup and
// opens no undo step; a commit ends with that original in the undo record.
void Pinsel::AidModify::apply(void *v, Pinsel &host, bool preview)
{
    if (vectorMode) {
        if (!preview) {
            // The points return to where start found them, so the committed move begins there and
            // not at the last preview.
            host.drafter.movePoints(points, false, 1, true);
            applied = true;
        }
        FStroke::Drafter::Step step(host.drafter, v);
        transformPoints(host, preview);
        return;
    }
    FBitmapRoot *root = host.operationRoot();
    if (!root)
        return;
    previewRowLimit = 0;
    if (!preview) {
        host.beginUndo(v);
        // The lift is the step's first record, ahead of the content swaps made after it. Clearing
        // the member keeps finish and the destructor away from it.
        FBitmap::UndoBase *lift = pendingLift;
        pendingLift = nullptr; // the step owns it from here
        host.addUndo(lift);
        host.beginStage(root->activeLayers.count, displayName());
    }
    try {
        const Array<FBitmap *> list(root->activeLayers);
        for (FBitmap *layer : list) {
            if (!layer->visible || skipLayer(layer))
                continue;
            // Starting from the shown content would add up: a preview at 10 degrees followed by
            // one at 20 would show 30.
            FBitmap *source = layer->previewBackup ? layer->previewBackup : layer;
            OwnPtr<FBitmap> copy(transformBitmap(&host, source, layer, preview));
            if (!copy.get())
                continue;
            // A layer without an alpha mask takes one for a copy that has
            // one (a rotation's corners beside the turned picture).
            bool masked = maskedLayers.find(layer) >= 0;
            if (copy->alphaMask && !layer->alphaMask) {
                if (!addOpaqueMask(layer, copy.get()))
                    continue;
                masked = true;
                // Noted so that finish can take the mask off again if no commit follows.
                if (preview)
                    maskedLayers.append(layer);
            } else if (!copy->isSameKind(layer)) {
                continue;
            }
            if (!preview && masked) {
                // The mask now belongs to the committed result, so finish must no longer drop it;
                // the undo record takes over. It is added before the content swap's record, so
                // that undoing backwards restores the content first.
                const int i = maskedLayers.find(layer);
                if (i >= 0)
                    maskedLayers.removeAt(i, 1);
                host.addUndo(new UndoAddedAlphaMask(layer));
            }
            if (preview) {
                // After the swap copy holds what the layer showed before. The first time that is
                // the original, which becomes the backup; later it is just the previous preview
                // and is freed.
                layer->swapContentWith(copy.get(), true);
                previewRowLimit = std::max(previewRowLimit, previewRows(layer));
                if (!layer->previewBackup)
                    layer->setPreviewBackup(copy.release()); // the untransformed content
            } else {
                // The original has to be back in the layer before the result goes in. Otherwise
                // the undo record would receive the last preview as the old content.
                if (layer->previewBackup) {
                    OwnPtr<FBitmap> backup(layer->takePreviewBackup());
                    layer->swapContentWith(backup.get(), true);
                }
                layer->swapContentWith(copy.get(), true);
                host.addUndo(new FBitmap::UndoSwapContent(layer, copy.release(), false));
            }
        }
    } catch (Err) {
        // A failed commit still closes the stage and the undo step, then ends the aid and passes
        // the error on. After a failed preview there is no step to close.
        if (!preview) {
            host.endStage();
            host.endUndo(true);
            done = true;
        }
        throw;
    }
    if (!preview) {
        host.endStage();
        host.endUndo(true);
    }
}

// Counts the polygon edges that pass to the left of the point; an odd count is inside. For a
// square from 0 to 10, (5, 5) has one edge to its left and (15, 5) has two.
bool Pinsel::AidModify::inFrame(const PointF &p)
{
    Array<PointF> poly;
    framePolygon(poly);
    int crossings = 0;
    for (int i = 0; i < poly.count; ++i) {
        const PointF &a = poly[i], &b = poly[(i + 1) % poly.count];
        // A level edge cannot be crossed by a level line, and it would divide by zero below.
        if (a.y == b.y)
            continue;
        // Each edge includes its upper end and excludes its lower one, so a line through a shared
        // corner does not count that corner twice.
        if (!((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)))
            continue;
        const float x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
        if (x < p.x)
            ++crossings;
    }
    return crossings & 1;
}

void Pinsel::AidModify::showFrame(Pinsel &host)
{
    if (!host.base)
        return;
    host.base->clearOutlineShapes(0, true);
    Array<PointF> poly;
    framePolygon(poly);
    if (poly.count == 0)
        return;
    pushOuterEdges(poly);
    // The frame is absolute while the base's outline shapes are relative to the base, so its
    // position is subtracted from the outline and the handles.
    Point basePos;
    host.base->absoluteOffset(basePos, false, nullptr);
    const PointF shift(static_cast<float>(basePos.x), static_cast<float>(basePos.y));
    Shapes shapes;
    TmpPolygon<float> outline(true);
    for (const PointF &p : poly)
        outline.append(PointF(p.x - shift.x, p.y - shift.y));
    auto *polygon = new GStrokePolygon(outline, 0);
    polygon->shapeId = -1;
    shapes.add(polygon);
    Array<PointF> handles;
    handlePoints(handles);
    pushOuterEdges(handles);
    for (int i = 0; i < handles.count; ++i) {
        // Drawn around its anchor, from -5 to 5 on both axes. Its shapeId is the index under which
        // dragHandle finds the same point.
        auto *square = new GStrokeRect(FloatRect(-5, -5, 5, 5), 0);
        square->anchor = PointF(handles[i].x - shift.x, handles[i].y - shift.y);
        square->anchored = 1;
        square->shapeId = i;
        shapes.add(square);
    }
    host.showFeedbackShapes(shapes.list, 0);
    showExtra(host);
}

// During a drag the cursor follows what was pressed, not what lies under the pointer now.
void Pinsel::AidModify::cursorFor(Pinsel &host, const PointF &p, int viewHit)
{
    int code;
    if (tracking)
        code = hit >= 0 ? 6 : hit == -1 ? 2 : 3;
    else
        code = viewHit >= 0 ? 6 : inFrame(p) ? 2 : 3;
    host.setCursorSlot(code, 2);
}

void Pinsel::AidModify::buttonDown(void *v, Pinsel &host, const PointF &p, int, uint32_t, int viewHit)
{
    lastEvent = p;
    keyReplay = false;
    if (!frame.isValid() || !host.base)
        return;
    // hit keeps the press for the whole drag: 0 or more is a handle, -1 the inside of the frame,
    // -2 the outside.
    if (viewHit >= 0) {
        hit = viewHit;
        lastDrag = p;
    } else {
        hit = inFrame(p) ? -1 : -2;
    }
    tracking = true;
    host.captureMouse(v, &host);
    // A new press stops a waiting preview and the refinement, so no rows are redrawn with
    // parameters that the drag is changing.
    previewScheduled = refining = false;
    pressPoint = p;
    saveState();
}

void Pinsel::AidModify::mouseMove(void *, Pinsel &host, const PointF &p, int, uint32_t, int viewHit)
{
    lastEvent = p;
    if (tracking && hit >= 0 && !(p == lastDrag)) {
        // delta is the whole way since the press, so it is applied to the state saved there.
        // Adding it to the current state would count earlier moves again.
        restoreState();
        const PointF delta(p.x - pressPoint.x, p.y - pressPoint.y);
        if (!dragHandle(host, hit, delta))
            dragOther(host, hit, delta);
        showFrame(host);
        lastDrag = p;
    }
    cursorFor(host, p, viewHit);
}

void Pinsel::AidModify::buttonUp(void *v, Pinsel &host, const PointF &p, int, uint32_t, int)
{
    if (!tracking)
        return;
    // Gives back the capture however the method is left; tracking stays true until then, also
    // while clickInside runs.
    struct EndDrag {
        Pinsel &host;
        AidModify &aid;
        void *view;
        ~EndDrag()
        {
            host.releaseMouse(view, &host);
            aid.tracking = false;
        }
    } end{host, *this, v};
    if (hit == -1) {
        if (!clickInside(v, host, p))
            done = true;
    } else if (hit == -2) {
        done = true;
    } else {
        // The transform itself waits for idle, which keeps the release quick.
        previewScheduled = true;
    }
}

void Pinsel::AidModify::rightButtonDown(void *, Pinsel &, const PointF &, int, uint32_t, int)
{
    if (!tracking)
        done = true;
}

void Pinsel::AidModify::keyDown(void *v, Pinsel &host, int, int)
{
    if (!keyReplay)
        mouseMove(v, host, lastEvent, 0, 0, -1);
}

void Pinsel::AidModify::keyUp(void *v, Pinsel &host, int, int)
{
    if (keyReplay)
        mouseMove(v, host, lastEvent, 0, 0, -1);
}

void Pinsel::AidModify::idle(void *, Pinsel &host)
{
    // The coarse preview comes first, and its rows are refined from the next idle call on.
    if (previewScheduled) {
        apply(view, host, true);
        previewScheduled = false;
        refining = true;
        refineRow = 0;
        refineRowsPerIdle = refineStep();
        return;
    }
    if (!refining || vectorMode)
        return;
    if (FBitmapRoot *root = host.operationRoot()) {
        const Array<FBitmap *> list(root->activeLayers);
        // The last row is inclusive: with 16 rows per call the bands are 0 to 15, then 16 to 31.
        // With a limit of 40 the third band moves refineRow to 48 and ends the refinement.
        for (FBitmap *layer : list)
            if (layer->visible && layer->previewBackup)
                refineRows(layer, layer->previewBackup, refineRow, refineRow + refineRowsPerIdle - 1);
    }
    refineRow += refineRowsPerIdle;
    if (refineRow > previewRowLimit)
        refining = false;
}

// ---- Free rotation ------------------------------------------------------------------

const char *Pinsel::AidRotate::displayName() const { return "自由回転"; }

// With y growing downward a positive angle turns counter-clockwise on screen: (1, 0) turned by a
// quarter becomes (0, -1), straight up.
PointF Pinsel::AidRotate::turn(const PointF &p, double a)
{
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    return PointF(p.x * c + p.y * s, p.y * c - p.x * s);
}

void Pinsel::AidRotate::onFrame(Pinsel &)
{
    angle = 0;
    // The pivot is given as fractions of the frame: 0.5 between 10 and 30 gives 20. startCentre
    // then stays fixed as the origin of the turn, while centre moves along with drags.
    pivot = PointF(frame.left + pivotFx * (frame.right - frame.left), frame.top + pivotFy * (frame.bottom - frame.top));
    startCentre = centre = pivot;
}

void Pinsel::AidRotate::handlePoints(Array<PointF> &out)
{
    if (!frame.isValid())
        return;
    // Clockwise from the top left, so the indexes 0 to 3 are the corner handles. Each is turned
    // about startCentre and then carried to centre.
    const PointF corners[4] = {PointF(frame.left, frame.top), PointF(frame.right, frame.top),
                               PointF(frame.right, frame.bottom), PointF(frame.left, frame.bottom)};
    for (const PointF &c : corners) {
        const PointF t = turn(PointF(c.x - startCentre.x, c.y - startCentre.y), angle);
        out.append(PointF(t.x + centre.x, t.y + centre.y));
    }
}

void Pinsel::AidRotate::saveState()
{
    savedAngle = angle;
    savedPivot = pivot;
    savedCentre = centre;
}

void Pinsel::AidRotate::restoreState()
{
    angle = savedAngle;
    pivot = savedPivot;
    centre = savedCentre;
}

bool Pinsel::AidRotate::dragHandle(Pinsel &host, int index, const PointF &delta)
{
    // The corners use 0 to 3, so 4 is the pivot. Moving it leaves the angle and the picture as
    // they are.
    if (index == 4) {
        pivot = PointF(savedPivot.x + delta.x, savedPivot.y + delta.y);
        host.snapToGrid(pivot.x, pivot.y);
        return true;
    }
    Array<PointF> corners;
    handlePoints(corners);
    if (index < 0 || index >= corners.count)
        return false;
    const PointF c = corners[index];
    const PointF n(c.x + delta.x, c.y + delta.y);
    // The angle swept around the pivot from the corner's place at the press to the pointer. It
    // grows clockwise on screen, opposite to turn, hence the subtraction: a corner at (10, 0) from
    // the pivot dragged to (0, 10) gives +90 degrees here, -90 in angle and +90 in the readout.
    const double d = std::atan2(n.y - pivot.y, n.x - pivot.x) - std::atan2(c.y - pivot.y, c.x - pivot.x);
    angle -= d;
    // With the pivot off the middle, the picture's centre has to travel around it too; with both
    // in one place it stays.
    const PointF t = turn(PointF(centre.x - pivot.x, centre.y - pivot.y), -d);
    centre = PointF(t.x + pivot.x, t.y + pivot.y);
    host.setInfo(new InfoDegree(static_cast<float>(angle * -180 / 3.1415927)));
    return true;
}

void Pinsel::AidRotate::showExtra(Pinsel &host)
{
    if (showPivot)
        host.showPivotHandle(pivot, 4);
}

FBitmap *Pinsel::AidRotate::transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool preview)
{
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    FBitmap *copy = preview ? rotatePreview(*source, s, c, true) : rotate(*source, s, c, true, 0, progress);
    if (!copy)
        return nullptr;
    const Point pp = parentPosition(layer);
    // Distance from startCentre to the middle of the source. The source's own size and offset are
    // used, since the layer may already show a turned preview of another size.
    const float m = static_cast<float>(pp.x + source->width / 2 + source->offset.x) - startCentre.x;
    const float d = static_cast<float>(pp.y + source->height / 2 + source->offset.y) - startCentre.y;
    // The turned middle less half the new size is the new corner; then the centre's shift is added
    // and the parent's position removed. At angle 0, with offset 10, width 40 and the parent at 0,
    // the result is 10 again.
    const int x = static_cast<int>(m * c + d * s + startCentre.x - copy->width * 0.5f) + static_cast<int>(centre.x) -
                  static_cast<int>(startCentre.x) - pp.x;
    const int y = static_cast<int>(startCentre.y + d * c - m * s - copy->height * 0.5f) + static_cast<int>(centre.y) -
                  static_cast<int>(startCentre.y) - pp.y;
    copy->setOffset(Point(x, y), true);
    return copy;
}

void Pinsel::AidRotate::transformPoints(Pinsel &host, bool preview)
{
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    Array<PointF> moved(points.count + 1, 16);
    // points holds the positions found by start and is not changed here, so each preview turns the
    // originals.
    for (const PointF &p : points) {
        const float x = p.x - startCentre.x, y = p.y - startCentre.y;
        moved.append(PointF(x * c + y * s + centre.x, y * c - x * s + centre.y));
    }
    host.drafter.movePoints(moved, !preview, 1, true);
}

void Pinsel::AidRotate::refineRows(FBitmap *layer, FBitmap *source, int first, int last)
{
    // The angle still matches the preview, because a new press ends the refinement before a drag
    // can change it.
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    // Bilinear, as the commit's rotation samples.
    QZ::rotateRows(*source, *layer, s, c, first, last, true, 0);
}

// ---- Fixed transforms -------------------------------------------------------------

void Pinsel::AidModifySingle::start(Pinsel &host)
{
    // Stroke points are transformed by the drafter's own aid; a null vectorAid changes nothing.
    // The frame and the layers are left alone, and the aid ends either way.
    if (host.isPathCommand()) {
        if (FStroke::Aid *a = vectorAid())
            host.drafter.runAid(a);
        done = true;
        return;
    }
    AidModify::start(host);
}

// Reached from AidModify::start as soon as the frame is known, so the transform is committed
// without any mouse input.
void Pinsel::AidModifySingle::onFrame(Pinsel &host)
{
    apply(view, host, false);
    done = true;
}

// The vector transforms: the rotation and the scale about the selection's
// middle, attributes transformed too (the scale as the aid says).
FStroke::Aid *Pinsel::AidModifyRev::vectorAid()
{
    // Mirroring is a scale by -1 on the chosen axis: horizontal alone gives -1 and 1.
    return new FStroke::AidModifyRev(view, liftMode, 0, horizontal ? -1.0f : 1.0f, vertical ? -1.0f : 1.0f, nullptr,
                                     0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr, 1);
}

FStroke::Aid *Pinsel::AidModifyRot90::vectorAid()
{
    return new FStroke::AidModifyRot(view, liftMode, static_cast<float>(turns * 1.570796325), 1, 1, nullptr, 0.5f, 0.5f,
                                     nullptr, 0.5f, 0.5f, nullptr, 1);
}

FStroke::Aid *Pinsel::AidModifyRot::vectorAid()
{
    // The pivot is passed only when the fractions are not in use.
    return new FStroke::AidModifyRot(view, liftMode, -angle, 1, 1, nullptr, fx, fy, useFractions ? nullptr : &pivot,
                                     0.5f, 0.5f, nullptr, 1);
}

FStroke::Aid *Pinsel::AidModifyScale::vectorAid()
{
    return new FStroke::AidModifyScale(view, liftMode, 0, sx, sy, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr,
                                       attrFlag ? 1 : 0);
}

const char *Pinsel::AidModifyRev::displayName() const { return "鏡像反転"; }
const char *Pinsel::AidModifyRot90::displayName() const { return "90度単位回転"; }
const char *Pinsel::AidModifyRot::displayName() const { return "回転"; }
const char *Pinsel::AidModifyScale::displayName() const { return "拡大縮小"; }

FBitmap *Pinsel::AidModifyRev::transformBitmap(Progress *, FBitmap *source, FBitmap *layer, bool)
{
    // The flip works in place, so it needs a duplicate; the source has to survive as the content
    // that undo brings back.
    OwnPtr<FBitmap> copy(source->duplicate(true));
    if (!copy.get())
        return nullptr;
    flip(*copy.get(), vertical, horizontal, true, false);
    const Point at = layerPosition(layer), pp = parentPosition(layer);
    const int w = layer->width, h = layer->height;
    // The layer's rectangle mirrored about the frame: the flipped content
    // inside it lands mirrored too, whatever part of the layer it fills.
    const int x = horizontal ? static_cast<int>(frame.right - static_cast<int>(at.x - frame.left) - (w - 1)) : at.x;
    // For a frame from 10 to 29 and a layer at 12 that is 5 high, this gives 29 - 2 - 4 = 23: rows
    // 12 to 16 land on 23 to 27.
    const int y = vertical ? static_cast<int>(frame.bottom - static_cast<int>(at.y - frame.top) - (h - 1)) : at.y;
    copy->setOffset(Point(x - pp.x, y - pp.y), true);
    return copy.release();
}

FBitmap *Pinsel::AidModifyRot90::transformBitmap(Progress *, FBitmap *source, FBitmap *layer, bool)
{
    FBitmap *copy = rotate90(*source, turns, true);
    if (!copy)
        return nullptr;
    const Point at = layerPosition(layer), pp = parentPosition(layer);
    const int w = layer->width, h = layer->height;
    const float L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    const int dx = static_cast<int>(at.x - L), dy = static_cast<int>(at.y - T);
    const float W = std::fabs(R - L), H = std::fabs(B - T);
    const int cx = static_cast<int>((L + R) * 0.5f), cy = static_cast<int>((T + B) * 0.5f);
    // Corner of the frame after a quarter turn about its middle, with the sides swapped. A frame
    // from 0 to 99 by 0 to 49 has its middle at (49, 24) and gets the corner (25, -25).
    const int L2 = cx - static_cast<int>(H * 0.5f), T2 = cy - static_cast<int>(W * 0.5f);
    Point to;
    // The mask folds other counts into 0 to 3: 5 acts as 1 and -1 as 3.
    switch (turns & 3) {
    case 1:
        // The distance from the old top becomes the distance from the new right edge, and the one
        // from the left becomes the one from the top. A 100 by 50 layer filling the frame above
        // lands at 49 + 25 - 50 + 1 = 25.
        to = Point(static_cast<int>(H + L2) - h - dy + 1, T2 + dx);
        break;
    case 2:
        to = Point(static_cast<int>(R - dx - (w - 1)), static_cast<int>(B - dy - (h - 1)));
        break;
    case 3:
        // The opposite turn: the distance from the top now counts from the left, and the one from
        // the left counts from the bottom.
        to = Point(L2 + dy, static_cast<int>(W + T2) - w - dx + 1);
        break;
    default:
        to = Point(static_cast<int>(dx + L), static_cast<int>(dy + T));
        break;
    }
    copy->setOffset(Point(to.x - pp.x, to.y - pp.y), true);
    return copy;
}

FBitmap *Pinsel::AidModifyRot::transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool)
{
    const float s = std::sin(angle), c = std::cos(angle);
    FBitmap *copy = rotate(*source, s, c, true, 0, progress);
    if (!copy)
        return nullptr;
    const Point pp = parentPosition(layer);
    const float L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    // The edges are inclusive, so the size needs the 1: half of a frame from 0 to 99 is 50.
    const PointF p = useFractions ? PointF(L + fx * (std::fabs(R - L) + 1), T + fy * (std::fabs(B - T) + 1)) : pivot;
    const float m = static_cast<float>(pp.x + layer->width / 2 + layer->offset.x) - p.x;
    const float d = static_cast<float>(pp.y + layer->height / 2 + layer->offset.y) - p.y;
    // The layer's middle is turned about the pivot, and half of the new size leads from there to
    // the corner, since the turned copy is usually larger.
    const int x = static_cast<int>(m * c + d * s + p.x - copy->width * 0.5f) - pp.x;
    const int y = static_cast<int>(p.y + d * c - m * s - copy->height * 0.5f) - pp.y;
    copy->setOffset(Point(x, y), true);
    return copy;
}

FBitmap *Pinsel::AidModifyScale::transformBitmap(Progress *progress, FBitmap *source, FBitmap *layer, bool)
{
    // The small bias keeps a product such as 10 x 0.7 from truncating to 6.
    const int w = static_cast<int>(static_cast<double>(layer->width * sx) + 0.0001);
    const int h = static_cast<int>(static_cast<double>(layer->height * sy) + 0.0001);
    FBitmap *copy = resample(*source, w, h, true, quality, progress, 0, 0);
    if (!copy)
        return nullptr;
    const Point at = layerPosition(layer), pp = parentPosition(layer);
    const int cx = static_cast<int>((frame.right + frame.left) * 0.5f);
    const int cy = static_cast<int>((frame.bottom + frame.top) * 0.5f);
    // Positions shrink or grow about the middle of the frame, so several layers keep their
    // arrangement. For a frame from 0 to 99 the middle is 49, and a layer at 0 scaled by 0.5 goes
    // to 24.5, cut to 24.
    const int x = static_cast<int>((at.x - cx) * sx + cx) - pp.x;
    const int y = static_cast<int>((at.y - cy) * sy + cy) - pp.y;
    copy->setOffset(Point(x, y), true);
    return copy;
}

} // namespace QZ
