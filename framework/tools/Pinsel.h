#pragma once
// The tool host: it runs the editing tools over the current picture and
// gathers their raster undo records into one step per user action.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Array.h"
#include "framework/stroke/Drafter.h"

namespace QZ {

namespace FStroke {
class Aid;
}

class Pinsel {
public:
    // One tool step the host runs on its picture: started once when it is
    // installed, finished once when it is done or replaced, then deleted.
    // The root keeps a stack of engaged aids and finishes them with the host.
    class Aid : public FBitmapRoot::Aid {
    public:
        // view: the view the step is made for; its undo steps carry it.
        explicit Aid(void *view = nullptr) : view(view), tracking(0), done(0), stamp(0) {}
        Aid(const Aid &) = delete;
        Aid &operator=(const Aid &) = delete;

        virtual bool isTracking() const { return tracking != 0; }
        virtual bool isDone() const { return done != 0; }
        virtual void start(Pinsel &) {}
        // Nothing left to end in the base.
        void finish(Pinsel *host) override;

        void *view;
        uint8_t tracking;
        uint8_t done;
        int32_t stamp;
    };

    // Runs one vector edit through the host's drafter, then is done.
    class AidPath : public Aid {
    public:
        // Takes the vector aid (none allowed).
        AidPath(void *view, FStroke::Aid *aid) : Aid(view), pathAid(aid) {}
        ~AidPath() override;
        void start(Pinsel &host) override;

        FStroke::Aid *pathAid; // owned; none once started
    };
    // Around FStroke::AidUnitChgUsrBuff.
    class AidPathUnitChgUsrBuff : public AidPath {
    public:
        using AidPath::AidPath;
    };

    // The host's drafter: a finished vector step becomes one raster step of
    // the host (an UndoPath), stamped like every other.
    class Drafter : public FStroke::Drafter {
    public:
        explicit Drafter(Pinsel &host) : host(host) {}
        void takeUndo(void *view, FStroke::UndoAry *step) override;

        Pinsel &host;
    };

    // The image filters, a library above this one.
    class Filter;

    // The picture edited (or none) and the command that made the host.
    Pinsel(FBitmapRoot *root, void *command);
    virtual ~Pinsel();
    Pinsel(const Pinsel &) = delete;
    Pinsel &operator=(const Pinsel &) = delete;

    // Opens a nested step: a new empty array in the open step, or the root
    // of a new step at depth 0 (then the stamp source is remembered).
    // Returns the new depth.
    int beginUndo(const void *stampSource);
    // Appends a record to the innermost open step (an array without items
    // is deleted instead); with no step open the record is deleted. Takes
    // ownership in every case, also when appending fails.
    void addUndo(FBitmap::UndoBase *record);
    // Closes the innermost level. An empty nested array is dropped. At
    // depth 0 the step is stamped and, with handOver, given to takeUndo
    // (none comes back); without it the caller owns the returned step.
    FBitmap::UndoAry *endUndo(bool handOver);
    int undoDepth() const { return steps.count; }

    // Clears selection channel n of the current root as one handed-over
    // step (the record also becomes the current record, not owned); a
    // channel that is not entirely empty is announced to
    // invalidateSelection first. Nothing without a root or a channel.
    void clearSelection(const void *stampSource, int n);
    // The current root's active layers are no longer active, as one
    // handed-over step.
    void deselectAllLayers(const void *stampSource);
    // The active layers merged into their parents and removed, as one step
    // (the result of endUndo with handOver).
    FBitmap::UndoAry *mergeActiveLayersDown(const void *stampSource, bool handOver);
    // The active layers' area becomes selection channel c (made when
    // missing) and the layers are merged down, as one step; none without
    // active layers.
    FBitmap::UndoAry *mergeActiveLayersToSelection(const void *stampSource, int c, bool handOver);
    // Called before a non-empty selection channel is cleared.
    virtual void invalidateSelection(const void *stampSource, FBitmap *channel, FBitmapRoot *root, int n);

    // Receives a finished step; the base deletes it.
    virtual void takeUndo(const void *stampSource, Pinsel *host, FBitmap::UndoAry *step);

    // Finishes and deletes the current aid, then installs the new one (owned
    // from now on) with the stamp and starts it; one that is done at once is
    // finished and deleted. A framework error is caught here: the aid is
    // deleted and the open undo steps are closed and handed over.
    void startAid(Aid *aid, int32_t stamp);
    // Finishes and deletes the current aid; true when there was one.
    bool finishPendingAids();
    Aid *activeAid() const { return aid; }

    FBitmapRoot *bitmap;                 // the current root, not owned
    void *command;                       // not owned
    FBitmap::UndoBase *currentRecord;    // installed by the compose modes, not owned
    int32_t currentStamp;                // written into each finished step
    Drafter drafter;                     // the stroke-input router

private:
    // After a failure: closes every open vector and raster level, handing
    // the steps over.
    void flushPendingUndo();

    Aid *aid;                            // the current aid, owned
    Array<FBitmap::UndoAry *> steps;     // open levels, outermost first (the first one owned)
    const void *stampSource;
};

} // namespace QZ
