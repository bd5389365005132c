#include "framework/bitmap/base/FColorsViewTmp.h"

namespace QZ {

FBitmap::FColorsViewTmp::FColorsViewTmp(FBitmap *b, ColorModel *model) : FColorsView(model), bitmap(b) {}

void FBitmap::FColorsViewTmp::markChanged(int index)
{
    if (bitmap && bitmap->isIndex())
        queueIndexRedraw(bitmap);
    FColorsView::markChanged(index);
}

int FBitmap::FColorsViewTmp::markAllChanged()
{
    if (bitmap && bitmap->isIndex())
        queueIndexRedraw(bitmap);
    return FColorsView::markAllChanged();
}

Array<FBitmap *> &indexRedrawQueue()
{
    static Array<FBitmap *> queue;
    return queue;
}

int queueIndexRedraw(FBitmap *bitmap)
{
    Array<FBitmap *> &q = indexRedrawQueue();
    const int at = q.find(bitmap);
    return at >= 0 ? at : q.append(bitmap);
}

} // namespace QZ
