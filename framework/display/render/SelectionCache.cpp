// The 1-bit selection cache of a layer: the outline of its samples (or of
// its alpha mask's) tile by tile. The library's link options keep this file
// in every program that links the library, so that the layer object's
// ensureSelectionCache finds the builder.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/OwnPtr.h"
#include "framework/tiles/PixBlk.h"

namespace QZ {

FBitmap *FBitmap::buildSelectionCache(bool fromAlphaMask, int threshold)
{
    FBitmap *source = fromAlphaMask ? alphaMask : this;
    if (source && !source->isNBit())
        return nullptr;
    OwnPtr<FBitmap1Bit> cache(new FBitmap1Bit(width, height, 0));
    if (!source) {
        // An alpha mask asked for and none there: the whole layer is
        // selected, so its outline is the one-pixel border.
        for (int x = 0; x < width; ++x) {
            cache->setSampleImpl(Point(x, 0), 0xFFFF, 0);
            cache->setSampleImpl(Point(x, height - 1), 0xFFFF, 0);
        }
        for (int y = 0; y < height; ++y) {
            cache->setSampleImpl(Point(0, y), 0xFFFF, 0);
            cache->setSampleImpl(Point(width - 1, y), 0xFFFF, 0);
        }
        return cache.release();
    }
    const uint16_t t = static_cast<uint16_t>(threshold);
    for (int i = 0; i < (height + 63) / 64; ++i)
        for (int j = 0; j < (width + 63) / 64; ++j) {
            Tile1 edge;
            source->edgeTile(edge, Point(64 * j, 64 * i), false, t);
            cache->superBlock(j / 4, i / 4).putTile(j % 4, i % 4, edge);
        }
    return cache.release();
}

namespace {

FBitmap *buildCache(FBitmap *bitmap, bool fromAlpha, int option)
{
    return bitmap->buildSelectionCache(fromAlpha, option);
}

const bool installed = (FBitmap::setSelectionCacheBuilder(buildCache), true);

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_display_render_selection_cache = QZ::installed;
