/*
 * Turns a painted shape into a change of a bitmap: a mode picks its target, gathers masks, and
 * composes a source or runs a filter through them. begin opens an undo level with openPaint and
 * puts the recorder on the bitmap to be painted, compose may then run repeatedly, and end takes
 * the recorder off before closing the level. ComposeBitmap has a second route, where shapes only
 * collect coverage in the target's stroke mask and end starts AidGrad on it. Small scope classes
 * restore what a paint borrows from the host, masks and shapes, also when an exception passes
 * through.
 */
#include "framework/tools/Compose.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/filters/FilterFace.h"
#include "framework/tiles/TileColor.h"
#include "framework/tools/AidGrad.h"
#include "framework/tools/PinselCommands.h"

namespace QZ {

namespace {

BlitParam blit(int type) { return BlitParam(type, -1, 0, nullptr, 0, 0); }

// Where a paint bitmap lies in the coordinates of the host's base, which
// the selection channels and the shapes use.
FBitmap::Point offsetInBase(Pinsel &host, FBitmap *b)
{
    FBitmap::Point k(0, 0);
    b->absoluteOffset(k, false, host.base);
    return k;
}

FBitmapGrad *asGrad(FBitmap *b) { return b && b->kind() == FBitmap::KindGrad ? static_cast<FBitmapGrad *>(b) : nullptr; }

// The source of an indirect paint: coverage only.
FBitmap *opaqueWhite()
{
    // Built on first use, shared by later paints and kept until the program ends, so no caller may
    // delete or alter it.
    static FBitmap *white = new FBitmapSimpleColor(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    return white;
}

// Makes an alpha mask non-editable for a scope.
class LockMask {
public:
    // A null mask is accepted and makes the whole object do nothing, which spares callers a test.
    explicit LockMask(FBitmap *mask) : mask_(mask), old_(mask ? mask->editable : 0)
    {
        if (mask_)
            mask_->editable = 0;
    }
    ~LockMask()
    {
        // Writes back the saved value rather than 1, so a mask that was already locked stays
        // locked.
        if (mask_)
            mask_->editable = old_;
    }
    LockMask(const LockMask &) = delete;
    LockMask &operator=(const LockMask &) = delete;

private:
    FBitmap *mask_;
    uint8_t old_;
};

// Puts a shape's offset back however the scope ends.
class KeepOffset {
public:
    // Needs a bitmap that is not null and that outlives this object.
    explicit KeepOffset(FBitmap *b) : b_(b), old_(b->offset) {}
    ~KeepOffset() { b_->offset = old_; }
    KeepOffset(const KeepOffset &) = delete;
    KeepOffset &operator=(const KeepOffset &) = delete;

private:
    FBitmap *b_;
    FBitmap::Point old_;
};

// Only remembers host.target and puts it back at the end of the scope; the code holding it does
// the actual swap.
class TargetSwap {
public:
    TargetSwap(Pinsel &host) : host_(host), old_(host.target) {}
    ~TargetSwap() { host_.target = old_; }
    TargetSwap(const TargetSwap &) = delete;
    TargetSwap &operator=(const TargetSwap &) = delete;

private:
    Pinsel &host_;
    FBitmap *old_;
};

// Sets the conversion depth for a scope. The member initialiser reads the old depth before the
// constructor body overwrites it.
class ConvertDepth {
public:
    explicit ConvertDepth(int depth) : old_(getConvertDepth()) { setConvertDepth(depth); }
    ~ConvertDepth() { setConvertDepth(old_); }
    ConvertDepth(const ConvertDepth &) = delete;
    ConvertDepth &operator=(const ConvertDepth &) = delete;

private:
    int32_t old_;
};

// The recorder goes in last, once the step owns it, so that a failure on the
// way leaves no bitmap pointing at a record nobody holds.
void openPaint(Pinsel::Compose &mode, void *view, Pinsel &host, FBitmap::UndoBase *record)
{
    // Frees the record if beginUndo throws; after release the step owns it and host.paintRecord is
    // just a borrowed pointer.
    OwnPtr<FBitmap::UndoBase> hold(record);
    host.beginUndo(view);
    host.addUndo(hold.release());
    host.paintRecord = record;
    if (record)
        mode.setRecorder(host, record);
}

} // namespace

// ---- The command's compose mode --------------------------------------------------------

bool Pinsel::Cmd::consents(Pinsel &host) { return compose ? compose->consents(host) : false; }

// A null compose makes all three casts yield null, so a command without a mode answers false.
bool Pinsel::Cmd::paintsBitmaps()
{
    return dynamic_cast<ComposeBitmap *>(compose) || dynamic_cast<ComposeErase *>(compose) ||
           dynamic_cast<ComposeFilter *>(compose);
}

// ---- Compose ---------------------------------------------------------------------------

Pinsel::Compose::~Compose() { delete ownMask; }

FBitmap *Pinsel::Compose::target(Pinsel &host) { return host.target; }

// Goes through the virtual target, so a mode that redirects painting also redirects its recorder.
// The result can be null, either for want of a target or from getClipMask.
FBitmap *Pinsel::Compose::paintBitmap(Pinsel &host)
{
    FBitmap *t = target(host);
    if (t && paintClipMask)
        return t->getClipMask();
    return t;
}

void Pinsel::Compose::setRecorder(Pinsel &host, FBitmap::UndoBase *record)
{
    if (!record) {
        if (recorded && recorded->undoRecord)
            recorded->undoRecord = nullptr;
        recorded = nullptr;
        return;
    }
    FBitmap *b = paintBitmap(host);
    if (!b)
        return;
    // Moving to another bitmap first clears the old one, so the record is not left installed in
    // two places.
    if (recorded && recorded != b)
        recorded->undoRecord = nullptr;
    b->undoRecord = record;
    recorded = b;
}

FBitmap::Undo *Pinsel::Compose::newRecorder(Pinsel &host, bool withMask)
{
    FBitmap *b = paintBitmap(host);
    // The caller owns the new record until it is handed to a step.
    return b ? new FBitmap::Undo(b, withMask) : nullptr;
}

void Pinsel::Compose::dropRecorder(Pinsel &host)
{
    setRecorder(host, nullptr);
    host.paintRecord = nullptr;
}

void Pinsel::Compose::paintMasks(Pinsel &host, FBitmap *on, FBitmap *shape, MaskList &out)
{
    FBitmapRoot *root = on ? on->root : nullptr;
    if (!root)
        root = host.operationRoot();
    // An active layer is painted without the selection channels; any other bitmap gets each
    // existing child of the root as a mask, ahead of the shape.
    if (root && on && !on->isActiveLayer())
        for (int i = 0; i < root->childCount(); ++i)
            if (FBitmap *channel = root->childAt(i))
                out.append(channel);
    out.append(shape);
    if (ownMask)
        out.append(ownMask);
}

void Pinsel::Compose::end(void *, Pinsel &host)
{
    // The recorder must leave the bitmap before the level closes, because the record belongs to
    // the step and may go away with it.
    dropRecorder(host);
    delete host.endUndo(true);
}

// ---- ComposeBitmap -----------------------------------------------------------------------

bool Pinsel::ComposeBitmap::isDirect(int32_t a)
{
    if (params.delegate)
        return params.delegate->isDirect(a);
    if (!params.deferGradient)
        return true;
    // With deferGradient set, a plain colour as source and a gradient as secondSource still
    // answers false, so the stroke only gathers coverage.
    return !asGrad(params.source) && !asGrad(params.secondSource);
}

void Pinsel::ComposeBitmap::stageMark(int32_t a, int32_t b)
{
    // The delegate hears of the stage only if it is not direct itself, but staged is set in either
    // case, which makes paintsDirect true from here on.
    if (params.delegate && !params.delegate->isDirect(a))
        params.delegate->stageMark(a, b);
    params.staged = true;
}

void Pinsel::ComposeBitmap::stageReset(int32_t a)
{
    if (params.delegate)
        params.delegate->stageReset(a);
    params.staged = false;
}

bool Pinsel::ComposeBitmap::stageQuery(int32_t a) { return params.delegate ? params.delegate->stageQuery(a) : false; }

// The answer changes when staged changes, even during one paint. This is why the base class
// remembers the bitmap that carries the recorder.
FBitmap *Pinsel::ComposeBitmap::target(Pinsel &host)
{
    if (paintsDirect())
        return host.target;
    return host.target ? host.target->strokeMask : nullptr;
}

bool Pinsel::ComposeBitmap::begin(void *view, Pinsel &host)
{
    // A delegate that begins successfully is enough without a source; if there is none or it
    // declines, params.source must be set.
    if ((!params.delegate || !params.delegate->begin(view, host)) && !params.source)
        return false;
    // Has to happen before newRecorder below: target then answers with the stroke mask created
    // here, and the recorder is bound to that bitmap.
    if (!paintsDirect() && host.target) {
        if (FBitmapRoot *root = host.target->root)
            root->clearOverlays();
        host.target->createStrokeMask(0, 8);
        if (params.deferGradient)
            for (FBitmap *s : {params.source, params.secondSource})
                if (FBitmapGrad *g = asGrad(s))
                    g->placed = 0;
    }
    openPaint(*this, view, host, newRecorder(host, true));
    return true;
}

void Pinsel::ComposeBitmap::compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t,
                                    int32_t alpha)
{
    FBitmap *t = target(host);
    if (!t)
        return;
    OwnPtr<FBitmap> feathered;
    FBitmap *mask = shape;
    if (params.feather > 0 && shape) {
        const int f = params.feather;
        // The copy grows by the radius on every side: with f = 3 a shape 20 wide at x = 10 becomes
        // 26 wide at x = 7, leaving room for the blur to spread.
        feathered.reset(shape->newSameKind(shape->width + 2 * f, shape->height + 2 * f, shape->createFlags));
        feathered->offset = FBitmap::Point(shape->offset.x - f, shape->offset.y - f);
        {
            KeepOffset keep(shape);
            // Puts the shape f pixels inside the enlarged bitmap for the blit; keep restores its
            // real offset when the block ends.
            shape->offset = FBitmap::Point(f, f);
            feathered->blitSimple(blit(1), shape);
        }
        // If the blur reports false, this shape is given up before anything has been painted.
        if (!host.blurBitmap(view, feathered.get(), f))
            return;
        mask = feathered.get();
    }
    MaskList masks;
    paintMasks(host, t, mask, masks);

    bool alphaOn = params.useAlpha;
    // Alpha is left alone for an active layer and when the alpha mask is absent or not editable,
    // whatever params.useAlpha says.
    if (t->isActiveLayer() || !t->alphaMask || !t->alphaMask->editable)
        alphaOn = false;
    // The delegate learns the alpha before it is asked for its source further down.
    if (params.delegate)
        params.delegate->paintComing(alpha);
    // Only the destination switches to the clip mask; the masks and the alpha decision above were
    // taken from t.
    FBitmap *paint = t;
    if (paintClipMask) {
        paint = t->getClipMask();
        if (!paint)
            return;
    }
    FBitmap *source;
    int mode;
    if (paintsDirect()) {
        source = params.delegate ? params.delegate->source(host) : params.source;
        mode = params.blendMode;
        // On the direct route the second source is not painted but acts as one more mask.
        if (params.secondSource)
            masks.append(params.secondSource);
    } else {
        // Colour and blend mode are ignored while coverage is gathered: opaque white through the
        // masks leaves just the strength of the stroke.
        source = opaqueWhite();
        mode = 1;
    }
    FBitmap *hostTarget = host.target;
    // The lock lasts until the function returns, so it covers composeFrom below; for a target that
    // is not an active layer it does nothing.
    LockMask lock(hostTarget && hostTarget->isActiveLayer() ? hostTarget->alphaMask : nullptr);
    if (source) {
        const FBitmap::Point k = offsetInBase(host, paint);
        paint->composeFrom(blit(mode), source, masks, alphaOn, true, region, &k);
    }
}

void Pinsel::ComposeBitmap::end(void *view, Pinsel &host)
{
    // Gradients are told that the paint is over only if it was not staged.
    if (!params.staged)
        for (FBitmap *s : {params.source, params.secondSource})
            if (FBitmapGrad *g = asGrad(s))
                g->finishPaint(host.target);
    if (params.delegate)
        params.delegate->end(view, host);
    if (paintsDirect()) {
        Compose::end(view, host);
        return;
    }
    // Only coverage was gathered: the gradient aid paints it.
    dropRecorder(host);
    // The step that recorded the stroke mask is thrown away, so gathering coverage leaves no undo
    // step of its own.
    delete host.endUndo(false);
    OwnPtr<Aid> aid(new AidGrad(view, this == sharedComposeBitmap()));
    if (host.runAid(aid.get(), 7))
        aid.release();
}

// ---- ComposeErase -------------------------------------------------------------------------

Pinsel::ComposeErase::~ComposeErase() { delete eraseColour; }

bool Pinsel::ComposeErase::begin(void *view, Pinsel &host)
{
    // There is no refusal here: without a paint bitmap the level is still opened, with no record
    // in it.
    openPaint(*this, view, host, newRecorder(host, true));
    return true;
}

void Pinsel::ComposeErase::compose(void *, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t, int32_t)
{
    FBitmap *t = target(host);
    if (!t)
        return;
    MaskList masks;
    paintMasks(host, t, shape, masks);
    // With eraseAlpha set, a normal layer with an editable alpha mask takes the first branch
    // below; lock that mask and the same stroke paints the erase colour instead.
    const bool eraseOn = t->alphaMask && eraseAlpha && !t->isActiveLayer() && t->alphaMask->editable;
    // The borrowed source has priority; the owned colour serves when none is set.
    FBitmap *source = eraseSource ? eraseSource : eraseColour;
    if (!source)
        return;
    const FBitmap::Point k = offsetInBase(host, t);
    if (eraseOn)
        t->composeFrom(blit(-1), source, masks, true, true, region, &k);
    else
        t->composeFrom(blit(1), source, masks, false, true, region, &k);
}

// ---- ComposeFilter ------------------------------------------------------------------------

bool Pinsel::ComposeFilter::isDirect(int32_t a) { return filter ? filter->isDirect(a) : true; }

void Pinsel::ComposeFilter::stageMark(int32_t a, int32_t b)
{
    if (filter)
        filter->stageMark(a, b);
}

void Pinsel::ComposeFilter::stageReset(int32_t a)
{
    if (filter)
        filter->stageReset(a);
}

FBitmap::UndoBase *Pinsel::ComposeFilter::newFilterRecorder(Pinsel &host, bool flag)
{
    FBitmap *b = paintBitmap(host);
    if (!b)
        return nullptr;
    const int kind = filter ? filter->undoKind(host) : 0;
    // Kind 2 with wholeBitmapUndo gives a serial record with the flag false, and kind 1 gives it
    // with true; kind 0 always leads to a tile record.
    if (kind != 0 && wholeBitmapUndo)
        return new FBitmap::UndoFBitmapSerial(b, kind == 1);
    return new FBitmap::Undo(b, flag);
}

bool Pinsel::ComposeFilter::begin(void *view, Pinsel &host)
{
    // While a paint is running, the bitmap checked is the one its compose mode paints into, not
    // necessarily this mode's own target.
    FBitmap *t = host.paintCompose ? host.paintCompose->target(host) : target(host);
    if (!t || !t->hasPlanes() || !t->visible || !t->editable)
        return false;
    if (filter && filter->needsTransparentLayer(host) && t->alphaMask) {
        PlaneValues values;
        // A single-valued alpha mask of 0 means there is nothing to see, so such a filter is
        // turned away before a level is opened.
        if (t->alphaMask->uniformValues(values) && values.count == 1 && values.values[0] == 0)
            return false;
    }
    openPaint(*this, view, host, newFilterRecorder(host, !t->isActiveLayer()));
    return true;
}

void Pinsel::ComposeFilter::compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t,
                                    int32_t)
{
    FBitmap *t = target(host);
    if (!t || !filter)
        return;
    MaskList masks;
    paintMasks(host, t, shape, masks);
    TargetSwap swap(host);
    OwnPtr<FBitmap> reduced;
    // Above a factor of 1 the filter finds a reduced copy in host.target, while t, the masks and
    // the offset still refer to the full-size bitmap.
    if (filter->reductionFactor() > 1) {
        reduced.reset(reduce(*t, filter->reductionFactor(), nullptr, false));
        if (reduced.get())
            host.target = reduced.get();
    }
    // Must follow the swap, so that the filter prepares itself on the bitmap it will find in the
    // host.
    filter->begin(view, host);
    if (!t->isActiveLayer() && t->alphaMask && t->alphaMask->editable)
        masks.append(t->alphaMask);
    {
        // The depth follows the target's own sample size and holds only for this block, so
        // filter->end runs with the old depth again.
        ConvertDepth depth(t->sampleBits(8));
        const FBitmap::Point k = offsetInBase(host, t);
        try {
            filter->apply(host, masks, region, &k);
        } catch (Err e) {
            // Only the user's cancellation ends the run quietly; any other
            // failure reaches the entry, which delivers the partial step.
            if (e != ErrCancelled)
                throw;
        }
        // Also reached after a cancelled run, since the filter may have changed part of the bitmap
        // by then.
        t->invalidateAll(true);
    }
    filter->end(view, host);
}

void Pinsel::ComposeFilter::end(void *view, Pinsel &host)
{
    // Has to come before the base class's end, which clears paintRecord. For a tile record the
    // cast gives null and nothing extra happens.
    if (auto *serial = dynamic_cast<FBitmap::UndoFBitmapSerial *>(host.paintRecord))
        serial->finish();
    Compose::end(view, host);
}

// ---- Gradient aid ---------------------------------------------------------------------------

const char *Pinsel::AidGrad::displayName() const { return "グラデーション"; }

} // namespace QZ
