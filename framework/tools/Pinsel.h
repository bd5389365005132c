#pragma once
// The tool host: it runs the editing tools over the current picture and
// gathers their raster undo records into one step per user action.
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Array.h"

namespace QZ {

class FBitmapRoot;

class Pinsel {
public:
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
    // Called before a non-empty selection channel is cleared.
    virtual void invalidateSelection(const void *stampSource, FBitmap *channel, FBitmapRoot *root, int n);

    // Receives a finished step; the base deletes it.
    virtual void takeUndo(const void *stampSource, Pinsel *host, FBitmap::UndoAry *step);

    FBitmapRoot *bitmap;                 // the current root, not owned
    void *command;                       // not owned
    FBitmap::UndoBase *currentRecord;    // installed by the compose modes, not owned
    int32_t currentStamp;                // written into each finished step

private:
    Array<FBitmap::UndoAry *> steps;     // open levels, outermost first (the first one owned)
    const void *stampSource;
};

} // namespace QZ
