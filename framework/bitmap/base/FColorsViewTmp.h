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
    // Copies the 32-byte changed mask to out and answers true when any bit
    // is set; with none set it copies only when forced and answers false.
    // The mask stays as it is; the int plays no part.
    bool takeChanged(uint8_t *out, int, bool force) const;

    FBitmap *bitmap;
};

// Adds an indexed bitmap to the process-wide queue of bitmaps to redraw
// after palette changes, once; returns its position in the queue.
int notePaletteChange(FBitmap *bitmap);
// The queue itself (processed by the display before it renders).
Array<FBitmap *> &pendingPaletteBitmaps();

} // namespace QZ
