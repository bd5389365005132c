/*
 * Stores path tiles by sharing their blocks, and counts an item's bytes purely by which of its
 * slots have a block.
 */
#include "framework/tiles/PathTilePool.h"

namespace QZ {

int PathTileItem::bytes() const
{
    int n = 0;
    for (const PixBlk8<64, 64> &s : slots)
        if (s.block)
            n += 4096;
    return n;
}

void PathTileItem::empty()
{
    for (PixBlk8<64, 64> &s : slots)
        s.setUniform(0);
}

void PathTilePool::putTile(Item **cell, const PixBlk8<64, 64> &tile, int slot)
{
    Item *item = *cell;
    if (item)
        touch(item);
    else
        item = *cell = takeOldest(cell);
    if (!item)
        return;
    PixBlk8<64, 64> &s = item->slots[slot];
    // The item is the newest by now, so reserve cannot empty it while making room.
    if (s.block && !tile.block)
        reserve(-4096);
    else if (!s.block && tile.block)
        reserve(4096);
    s.assign(tile);
}

PathTilePool pathTilePool;

} // namespace QZ
