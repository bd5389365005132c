#pragma once
#include "framework/tiles/LruTilePool.h"
#include "framework/tiles/PixBlk.h"

namespace QZ {

// An item of the path tile pool: the rendered tiles of one grid cell of a
// path render cache. Bytes held counts 4096 per slot with a block.
struct PathTileItem {
    PathTileItem() : owner(nullptr), newer(nullptr), older(nullptr) {}
    PathTileItem(const PathTileItem &) = delete;
    PathTileItem &operator=(const PathTileItem &) = delete;

    // Slot 0 the coverage, 1..3 red, green and blue.
    PixBlk8<64, 64> slots[4];
    PathTileItem **owner;
    PathTileItem *newer;
    PathTileItem *older;

    // The bytes the slots with blocks hold.
    int bytes() const;
    void empty();
};

// The one pool whose items hold the rendered tiles of the path render
// caches; each item points back at the grid cell that owns it.
class PathTilePool : public LruTilePool<PathTileItem> {
public:
    // Puts a shared copy of tile into one slot of the cell's item, taking an
    // item for the cell when it has none (nothing when the pool has none)
    // and touching it otherwise; the bytes are accounted before the slot
    // changes.
    void putTile(Item **cell, const PixBlk8<64, 64> &tile, int slot);
};

extern PathTilePool pathTilePool;

} // namespace QZ
