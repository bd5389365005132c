#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/colour/FColorsView.h"

namespace QZ {

// The colour view a bitmap keeps over its own colour model: palette changes
// of an indexed bitmap also queue the bitmap for a redraw.
class FBitmap::FColorsViewTmp : public FColorsView {
public:
    FColorsViewTmp(FBitmap *bitmap, ColorModel *model);
    void markChanged(int index) override;
    int markAllChanged() override;
    FBitmap *listenedBitmap() const override { return bitmap; }

    FBitmap *bitmap;
};

// Adds an indexed bitmap to the process-wide queue of bitmaps to redraw
// after palette changes, once; returns its position in the queue.
int queueIndexRedraw(FBitmap *bitmap);
// The queue itself (processed by the display before it renders).
Array<FBitmap *> &indexRedrawQueue();

} // namespace QZ
