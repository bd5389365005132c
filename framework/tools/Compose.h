#pragma once
// Compose modes: how a painted shape changes a layer (with which colour
// source, through which masks, into which bitmap, with which undo record).
// A paint is begin, any number of compose calls, then end, on one object,
// while the host's paintCompose names it.
#include "framework/bitmap/base/MaskList.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselObj.h"

#include <cstdint>

namespace QZ {

class Pinsel::Compose : public Pinsel::Obj {
public:
    Compose() = default;
    // Deletes ownMask.
    ~Compose() override;

    // What a command's consents asks; every mode answers false.
    virtual bool consents(Pinsel &) { return false; }
    // Paints the shape (none limits nothing) into the paint bitmap inside
    // the root's selection (unless the paint bitmap is an active layer),
    // the region (none: everywhere) and ownMask.
    virtual void compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t reserved,
                         int32_t alpha) = 0;
    // The bitmap painted into: the host's target by default.
    virtual FBitmap *target(Pinsel &host);
    // Makes record the undo recorder of the paint bitmap (target, or its
    // clip mask with paintClipMask); none uninstalls the recorder from the
    // bitmap it was installed on, wherever the target went meanwhile.
    virtual void setRecorder(Pinsel &host, FBitmap::UndoBase *record);
    virtual bool option() { return false; }
    virtual bool spare() { return false; }
    virtual void spareArg(void *) {}
    // Closes the paint's level (handed over), clears paintRecord and
    // uninstalls the recorder.
    void end(void *view, Pinsel &host) override;

    // A new tile record on the paint bitmap, or none when there is none.
    FBitmap::Undo *newRecorder(Pinsel &host, bool withMask);
    // The paint bitmap as setRecorder finds it.
    FBitmap *paintBitmap(Pinsel &host);
    // Undoes begin's bookkeeping after a failure: the recorder leaves the
    // bitmap and paintRecord is cleared. No failure.
    void dropRecorder(Pinsel &host);
    // The masks of a paint on `on`: the root's selection channels unless
    // `on` is an active layer, then the shape, then ownMask.
    void paintMasks(Pinsel &host, FBitmap *on, FBitmap *shape, MaskList &out);

    FBitmap *ownMask = nullptr; // owned
    bool paintClipMask = false;
    FBitmap *recorded = nullptr; // the bitmap the recorder was installed on
};

// Paints a colour source (single colour, pattern or gradient) through the
// shape. A gradient source with deferGradient only gathers coverage into the
// target's stroke mask; end then hands that coverage to the gradient aid.
class Pinsel::ComposeBitmap : public Pinsel::Compose {
public:
    // The object the stage hooks, begin, end and the choice of source may be
    // handed to; nothing in the system sets one.
    class Delegate : public Pinsel::Obj {
    public:
        virtual FBitmap *source(Pinsel &) { return nullptr; }
        virtual void paintComing(int32_t) {}
    };
    // Kept out of paramBlock: it holds pointers, which no record may set.
    struct Params {
        Delegate *delegate = nullptr;
        FBitmap *source = nullptr;       // not owned
        FBitmap *secondSource = nullptr; // not owned
        int32_t blendMode = 1;
        bool useAlpha = true;
        bool deferGradient = true;
        bool option = false;
        bool staged = false;
        int32_t feather = 0; // soft-edge radius in pixels
    };

    bool isDirect(int32_t) override;
    void stageMark(int32_t a, int32_t b) override;
    void stageReset(int32_t a) override;
    bool stageQuery(int32_t a) override;
    bool option() override { return params.option; }
    FBitmap *target(Pinsel &host) override;
    bool begin(void *view, Pinsel &host) override;
    void compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t reserved,
                 int32_t alpha) override;
    void end(void *view, Pinsel &host) override;

    // Direct or staged: colour goes straight into the target.
    bool paintsDirect() { return isDirect(0) || params.staged; }

    Params params;
};

// Erases: to transparent through an editable alpha mask, else paints the
// erase colour (white for the shared object).
class Pinsel::ComposeErase : public Pinsel::Compose {
public:
    ComposeErase() = default;
    ~ComposeErase() override;
    bool begin(void *view, Pinsel &host) override;
    void compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t reserved,
                 int32_t alpha) override;

    FBitmap *eraseSource = nullptr; // not owned
    FBitmap *eraseColour = nullptr; // owned
    bool eraseAlpha = true;
};

// Applies an image filter inside the shape (the blur of a feathered paint).
// The filter is not owned.
class Pinsel::ComposeFilter : public Pinsel::Compose {
public:
    explicit ComposeFilter(FilterFace *filter = nullptr) : filter(filter) {}
    bool isDirect(int32_t a) override;
    void stageMark(int32_t a, int32_t b) override;
    void stageReset(int32_t a) override;
    // False unless the target has planes, is visible and editable, and (for
    // a filter that needs transparency) is not wholly transparent.
    bool begin(void *view, Pinsel &host) override;
    // A cancelled run is swallowed; any other framework error passes on to
    // the input entry, which delivers the step as far as it got.
    void compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t reserved,
                 int32_t alpha) override;
    // A whole-bitmap record when the filter allows one and wholeBitmapUndo
    // is set, else a tile record with the flag.
    virtual FBitmap::UndoBase *newFilterRecorder(Pinsel &host, bool flag);
    // A whole-bitmap record is finished before the step is closed.
    void end(void *view, Pinsel &host) override;

    FilterFace *filter;
    bool wholeBitmapUndo = false;
};

} // namespace QZ
