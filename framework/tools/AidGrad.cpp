/*
 * Lets the user draw a line for a gradient over coverage waiting in the paint layer's strokeMask,
 * then composes that coverage into the layer. The handlers keep no pointer to the gradient: they
 * ask editableGradient anew, so setting placed on one source makes the next lookup find the other
 * one, or none. A press stores startPoint, moves update endPoint and the guide shapes, and the
 * release hands both points to the gradient. When nothing is left to place, apply runs the compose
 * once and sets done. Without the overlay no gradient counts as editable, so dropping it also
 * stops the input.
 */
#include "framework/tools/AidGrad.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/core/Err.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/Compose.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"

#include <cstdlib>
#include <memory>

namespace QZ {

namespace {

// Null passes through, so callers can hand in an empty source slot untested.
FBitmapGrad *asGrad(FBitmap *b)
{
    return b && b->kind() == FBitmap::KindGrad ? static_cast<FBitmapGrad *>(b) : nullptr;
}

// Cuts toward zero: 3.9 becomes 3 and -0.5 becomes 0.
FBitmap::Point truncated(const Pinsel::PointF &p)
{
    return FBitmap::Point(static_cast<int>(p.x), static_cast<int>(p.y));
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

} // namespace

// A command whose compose is of another type falls through to the default. The result is null when
// that is no ComposeBitmap either, so callers have to test it.
Pinsel::ComposeBitmap *Pinsel::AidGrad::compose(Pinsel &host)
{
    if (!sharedCompose && host.command)
        if (auto *c = dynamic_cast<ComposeBitmap *>(host.command->compose))
            return c;
    return dynamic_cast<ComposeBitmap *>(host.defaultComposeBitmap);
}

// Null only without a target. With several visible active children the lowest index wins.
FBitmap *Pinsel::AidGrad::paintLayer(Pinsel &host)
{
    FBitmap *t = host.target;
    if (!t)
        return nullptr;
    for (int i = 0; i < t->layerCount(); ++i) {
        FBitmap *l = t->layerAt(i);
        if (l && l->visible && l->isActiveLayer())
            return l;
    }
    return t;
}

// The overlay is tested before the sources, so an unplaced gradient without visible coverage does
// not count. With the first source placed and the second not, the second is returned.
FBitmapGrad *Pinsel::AidGrad::editableGradient(Pinsel &host)
{
    FBitmap *layer = paintLayer(host);
    if (!layer || !layer->strokeMask || !layer->strokeMask->visible)
        return nullptr;
    ComposeBitmap *c = compose(host);
    if (!c)
        return nullptr;
    for (FBitmap *s : {c->params.source, c->params.secondSource})
        if (FBitmapGrad *g = asGrad(s))
            if (!g->placed)
                return g;
    return nullptr;
}

void Pinsel::AidGrad::removeOverlay(Pinsel &host)
{
    if (FBitmap *layer = paintLayer(host))
        if (layer->strokeMask)
            layer->dropStrokeMask();
}

bool Pinsel::AidGrad::isApplicable(Pinsel &host) { return editableGradient(host) != nullptr; }

void Pinsel::AidGrad::start(Pinsel &host)
{
    bool shapeGradient = false;
    if (ComposeBitmap *c = compose(host))
        for (FBitmap *s : {c->params.source, c->params.secondSource})
            if (FBitmapGrad *g = asGrad(s))
                if (g->type == FBitmapGrad::TypeShape) {
                    // Has to be set before the editableGradient call below, which passes over
                    // placed gradients; otherwise the shape gradient itself would hold back apply.
                    g->placed = 1;
                    shapeGradient = true;
                }
    if (shapeGradient && !editableGradient(host))
        apply(host);
}

// After apply the overlay is already gone, and removeOverlay then finds no strokeMask to drop.
void Pinsel::AidGrad::finish(Pinsel *host)
{
    if (!host)
        return;
    if (host->base)
        host->base->clearOutlineShapes(0, true);
    removeOverlay(*host);
}

void Pinsel::AidGrad::buttonDown(void *v, Pinsel &host, const PointF &point, int, uint32_t, int)
{
    PointF p = point;
    host.snapToGrid(p.x, p.y);
    if (!editableGradient(host))
        return;
    startPoint = endPoint = truncated(p);
    host.resetInfo();
    const PointF e(static_cast<float>(endPoint.x), static_cast<float>(endPoint.y));
    host.setColorInfo(e);
    host.setPointInfo(PointF(static_cast<float>(startPoint.x), static_cast<float>(startPoint.y)), 5);
    host.setPointInfo(e, 6);
    host.setInfo(new InfoDist(0, 0));
    host.captureMouse(v, &host);
    tracking = true;
    // With this modifier bit the line begins where the command's own drag began, if its UIDrag
    // recorded a start, and not at the press.
    if (host.modifierKeys & 2)
        if (auto *drag = dynamic_cast<UIDrag *>(host.command ? host.command->ui() : nullptr))
            if (drag->hasDragStart)
                startPoint = endPoint = truncated(drag->dragStart);
    constrained = false;
    // A key pressed before the first move replays this point through mouseMove.
    lastEvent = PointF(static_cast<float>(startPoint.x), static_cast<float>(startPoint.y));
}

// Also called by keyDown and keyUp with lastEvent, so that a modifier change acts without a real
// move.
void Pinsel::AidGrad::mouseMove(void *, Pinsel &host, const PointF &point, int, uint32_t, int)
{
    if (!isApplicable(host))
        return;
    // Kept as it came, before the grid and the constraint, so that a replay can apply both afresh.
    lastEvent = point;
    PointF p = point;
    host.snapToGrid(p.x, p.y);
    // The line becomes horizontal, vertical or diagonal, whichever is near. From the start, (100,
    // 30) has 30 < 50 and turns into (100, 0); (100, -60) passes both half tests and takes the
    // shorter length on both axes, giving (60, -60).
    if (host.modifierKeys & 1) {
        int dx = static_cast<int>(p.x - startPoint.x), dy = static_cast<int>(p.y - startPoint.y);
        const int ax = std::abs(dx), ay = std::abs(dy);
        if (ax < ay / 2)
            dx = 0;
        else if (ay < ax / 2)
            dy = 0;
        else if (ay < ax)
            dx = ay * sign(dx);
        else
            dy = ax * sign(dy);
        p = PointF(static_cast<float>(startPoint.x + dx), static_cast<float>(startPoint.y + dy));
        constrained = true;
    } else {
        constrained = false;
    }
    // constrained is already up to date here, so a replay that moves nothing still records the
    // modifier's state.
    if (p.x == endPoint.x && p.y == endPoint.y)
        return;
    const PointF s(static_cast<float>(startPoint.x), static_cast<float>(startPoint.y));
    if (tracking) {
        host.setColorInfo(p);
        host.setPointInfo(p, 6);
        host.setInfo(new InfoDist(p.x - s.x, p.y - s.y));
        if (FBitmapGrad *g = editableGradient(host)) {
            FBitmap::ShapeList shapes;
            // The list owns the new shapes until the base takes them. removeAll then empties it,
            // so the delete loop after the block frees shapes only when there is no base.
            try {
                g->outlineShapes(shapes, s, p);
                if (host.base) {
                    host.base->clearOutlineShapes(0, true);
                    host.base->setOutlineShapes(shapes, 0, true);
                    shapes.removeAll(); // the base holds them now
                }
            } catch (...) {
                for (GStroke *shape : shapes)
                    delete shape;
                throw;
            }
            for (GStroke *shape : shapes)
                delete shape;
        }
    } else {
        if (host.base)
            host.base->clearOutlineShapes(0, true);
        host.showSizeInfo(p);
    }
    endPoint = truncated(p);
    ComposeBitmap *c = compose(host);
    FBitmapGrad *g = editableGradient(host);
    // A bitmap that fills both source slots is labelled as the first.
    const bool second = c && g && g == asGrad(c->params.secondSource) && g != asGrad(c->params.source);
    std::unique_ptr<GStrokeString> label(new GStrokeString(second ? "Tｸﾞﾗﾃﾞｰｼｮﾝ" : "ｸﾞﾗﾃﾞｰｼｮﾝ", PointF(32.0f, 32.0f)));
    label->shapeId = -1;
    label->anchor = p;
    label->anchored = 1;
    FBitmap::ShapeList shown;
    shown.append(label.get());
    host.showFeedbackShapes(shown, 0);
}

void Pinsel::AidGrad::buttonUp(void *v, Pinsel &host, const PointF &, int, uint32_t, int)
{
    if (tracking && isApplicable(host)) {
        host.releaseMouse(v, &host);
        // Both distances must be under 2 to reject the drag: (10, 10) to (11, 11) is dropped, (10,
        // 10) to (12, 10) counts.
        if (std::abs(startPoint.x - endPoint.x) < 2 && std::abs(startPoint.y - endPoint.y) < 2) {
            // Too short: nothing placed; the aid waits for another drag.
            tracking = false;
            host.resetInfo();
            return;
        }
        if (FBitmapGrad *g = editableGradient(host)) {
            Point s = startPoint, e = endPoint;
            FBitmap *layer = paintLayer(host);
            // An active layer's gradient is stored relative to the layer: with the layer at (100,
            // 50), a start of (120, 80) becomes (20, 30).
            if (layer && layer->isActiveLayer()) {
                s = s - layer->offset;
                e = e - layer->offset;
            }
            g->setPoints(FBitmapGrad::FPoint(static_cast<float>(s.x), static_cast<float>(s.y)),
                         FBitmapGrad::FPoint(static_cast<float>(e.x), static_cast<float>(e.y)));
            g->placed = 1;
            // placed was just set, so this asks whether another source still waits; if so the aid
            // stays open for the next drag.
            if (!isApplicable(host)) {
                tracking = false;
                apply(host);
            }
        }
    } else if (tracking) {
        // The gradient stopped being editable during the drag; the mouse capture still has to be
        // given back.
        host.releaseMouse(v, &host);
    }
    tracking = false;
    host.resetInfo();
}

// Gives up the paint: the overlay is dropped without being composed. Ignored in the middle of a
// drag.
void Pinsel::AidGrad::rightButtonDown(void *, Pinsel &host, const PointF &, int, uint32_t, int)
{
    if (tracking)
        return;
    removeOverlay(host);
    done = true;
}

// Once the line is constrained, key repeats replay nothing.
void Pinsel::AidGrad::keyDown(void *v, Pinsel &host, int, int)
{
    if (!constrained)
        mouseMove(v, host, lastEvent, 0, 0, -1);
}

void Pinsel::AidGrad::keyUp(void *v, Pinsel &host, int, int)
{
    if (constrained)
        mouseMove(v, host, lastEvent, 0, 0, -1);
}

void Pinsel::AidGrad::apply(Pinsel &host)
{
    FBitmap *layer = paintLayer(host);
    if (!layer) {
        done = true;
        return;
    }
    if (FBitmap *overlay = layer->strokeMask) {
        ComposeBitmap *c = compose(host);
        FBitmap *const oldTarget = host.target;
        Compose *const oldCompose = host.paintCompose;
        // Puts the target, the paint compose and the stage back however the block is left. It runs
        // before the final removeOverlay, which looks the layer up from the original target again.
        struct Restore {
            Pinsel &host;
            ComposeBitmap *c;
            FBitmap *target;
            Compose *compose;
            ~Restore()
            {
                host.target = target;
                if (c)
                    c->stageReset(0);
                host.paintCompose = compose;
            }
        } restore{host, c, oldTarget, oldCompose};
        host.target = layer;
        host.paintCompose = c;
        if (c) {
            c->stageMark(0, 0);
            FBitmapRoot *root = layer->root;
            FBitmap *channel = root && root->currentChannel >= 0 && root->currentChannel < root->childCount()
                                   ? root->childAt(root->currentChannel)
                                   : nullptr;
            if (c->begin(view, host)) {
                // Remembered so that a channel already hidden before the compose stays hidden
                // after it.
                const bool channelShown = channel && channel->visible;
                if (channel)
                    channel->changeVisible(false, true);
                // For the compose the overlay sits at the layer's absolute position; its own
                // offset comes back afterwards.
                const Point was = overlay->offset;
                Point at;
                layer->absoluteOffset(at, false, host.base);
                overlay->setOffset(at, false);
                try {
                    c->compose(view, host, overlay, nullptr, 0, 0);
                } catch (Err) {
                    // Swallowed: the paint's partial step is still closed by end.
                }
                overlay->setOffset(was, true);
                if (channel)
                    channel->changeVisible(channelShown, true);
                c->end(view, host);
            }
        }
    }
    removeOverlay(host);
    done = true;
}

} // namespace QZ
