#pragma once
// Walks over the parts of a layer object, shared by its source files.
#include "framework/bitmap/base/FBitmap.h"

namespace QZ {
namespace fbitmap {

// Each layer, child, clip mask and alpha mask of b, in that order (not
// recursive).
template <typename F>
void forEachPart(FBitmap *b, F f)
{
    for (int i = 0; i < b->layers.count; ++i)
        if (FBitmap *l = b->layers.items[i])
            f(l);
    const int n = b->childCount();
    for (int i = 0; i < n; ++i)
        if (FBitmap *c = b->childAt(i))
            f(c);
    if (b->clipMask)
        f(b->clipMask);
    if (b->alphaMask)
        f(b->alphaMask);
}

} // namespace fbitmap
} // namespace QZ
