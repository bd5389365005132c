/*
 * Sets up, measures and resets the tiles of a pool item, and defines the one pool.
 */
#include "framework/tiles/RenderTilePool.h"

namespace QZ {

// The slot pointers aim into the item itself, so it must not be copied bytewise.
RenderTileItem::RenderTileItem() : slots16(tiles16), slots8(tiles8), owner(nullptr), newer(nullptr), older(nullptr)
{
}

int RenderTileItem::bytes() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        if (tiles16[i].block)
            n += 8192;
        if (tiles8[i].block)
            n += 4096;
    }
    return n;
}

void RenderTileItem::empty()
{
    for (int i = 0; i < 5; ++i) {
        tiles16[i].setUniform(0);
        tiles8[i].setUniform(0);
    }
}

RenderTilePool renderTilePool;

} // namespace QZ
