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

} // namespace QZ
