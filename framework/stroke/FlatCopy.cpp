/*
 * Flattens a layer tree by composing it into a new bitmap, with the tree moved to the origin
 * meanwhile and put back whether composing succeeds or throws.
 */
#include "framework/stroke/FlatCopy_p.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"

#include <memory>

namespace QZ {
namespace FStroke {

FBitmap *flatCopy(FBitmap &tree)
{
    // Held by unique_ptr so that a later step that throws frees it.
    std::unique_ptr<FBitmap> flat(new FBitmapRGB(tree.width, tree.height, tree.createFlags, 8, true));
    flat->createAlphaMask(0, 8);
    flat->setResolution(static_cast<int>(tree.resolution));
    const FBitmap::Point was = tree.offset;
    tree.setOffset(FBitmap::Point(0, 0), false);
    try {
        flat->composeFrom(BlitParam(), &tree, Array<FBitmap *>(), true, false, nullptr, nullptr);
    } catch (...) {
        tree.setOffset(was, false);
        throw;
    }
    tree.setOffset(was, false);
    return flat.release();
}

} // namespace FStroke
} // namespace QZ
