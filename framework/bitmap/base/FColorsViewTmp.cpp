/*
 * Records palette changes in the base view and, for an indexed bitmap, first queues the bitmap in
 * one process-wide list that holds it once.
 */
#include "framework/bitmap/base/FColorsViewTmp.h"

#include <cstring>

namespace QZ {

FBitmap::FColorsViewTmp::FColorsViewTmp(FBitmap *b, ColorModel *model) : FColorsView(model), bitmap(b) {}

void FBitmap::FColorsViewTmp::markChanged(int index)
{
    if (bitmap && bitmap->isIndex())
        notePaletteChange(bitmap);
    FColorsView::markChanged(index);
}

int FBitmap::FColorsViewTmp::markAllChanged()
{
    if (bitmap && bitmap->isIndex())
        notePaletteChange(bitmap);
    return FColorsView::markAllChanged();
}

bool FBitmap::FColorsViewTmp::takeChanged(uint8_t *out, int, bool force) const
{
    bool any = false;
    for (uint8_t byte : changed)
        any = any || byte != 0;
    // out needs room for the whole changed array.
    if (any || force)
        std::memcpy(out, changed, sizeof changed);
    return any;
}

Array<FBitmap *> &pendingPaletteBitmaps()
{
    // Created on the first call and shared by all callers, so entries stay until something removes
    // them.
    static Array<FBitmap *> queue;
    return queue;
}

int notePaletteChange(FBitmap *bitmap)
{
    Array<FBitmap *> &q = pendingPaletteBitmaps();
    const int at = q.find(bitmap);
    return at >= 0 ? at : q.append(bitmap);
}

} // namespace QZ
