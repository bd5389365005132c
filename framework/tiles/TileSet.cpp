#include "framework/tiles/TileSet.h"

#include <cassert>

namespace QZ {

int TileSet8::add(const PixBlk8<64, 64> &tile)
{
    assert(count >= 0 && count < 4);
    tiles[count].assign(tile);
    return count++;
}

int TileSet16::add(const PixBlk16<64, 64> &tile)
{
    assert(count >= 0 && count < 4);
    tiles[count].assign(tile);
    return count++;
}

void TileSet16::fillEmpty(int n)
{
    clear();
    for (int i = 0; i < n && i < 4; ++i)
        add(PixBlk16<64, 64>::emptyTile());
}

const PixBlk16<64, 64> &PixBlk16<64, 64>::emptyTile()
{
    static const PixBlk16 tile(0);
    return tile;
}

} // namespace QZ
