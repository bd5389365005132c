#pragma once
#include "framework/tiles/LruTilePool.h"
#include "framework/tiles/PixBlk.h"

namespace QZ {

// An item of the render tile pool: the composed tiles of one render-cache
// entry. Bytes held counts 8192 per 16-bit and 4096 per 8-bit slot with a
// block.
struct RenderTileItem {
    RenderTileItem();
    RenderTileItem(const RenderTileItem &) = delete;
    RenderTileItem &operator=(const RenderTileItem &) = delete;

    // Slot 0 the coverage, 1..4 the planes.
    PixBlk16<64, 64> tiles16[5];
    PixBlk8<64, 64> tiles8[5];
    PixBlk16<64, 64> *slots16;
    PixBlk8<64, 64> *slots8;
    RenderTileItem **owner;
    RenderTileItem *newer;
    RenderTileItem *older;

    // The bytes the slots with blocks hold.
    int bytes() const;
    void empty();
};

// The one pool whose items hold the composed tiles of the render caches;
// each item points back at the item pointer of the cache entry that owns it.
class RenderTilePool : public LruTilePool<RenderTileItem> {};

extern RenderTilePool renderTilePool;

} // namespace QZ
