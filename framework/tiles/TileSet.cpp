/*
 * Fills and copies sets of up to four tile planes. Adding goes through the tile's assign at index
 * count, so the empty fills clear the set first to restart at 0, then append one static tile that
 * every caller shares.
 */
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

TileSet8 &TileSet8::operator=(const TileSet8 &other)
{
    if (&other == this)
        return *this;
    count = other.count;
    // All four records are taken, including those at or past count.
    for (int i = 0; i < 4; ++i)
        tiles[i].assign(other.tiles[i]);
    return *this;
}

void TileSet8::resetEmpty(int n)
{
    clear();
    for (int i = 0; i < n && i < 4; ++i)
        add(PixBlk8<64, 64>::emptyTile());
}

const PixBlk8<64, 64> &PixBlk8<64, 64>::emptyTile()
{
    static const PixBlk8 tile(0);
    return tile;
}

const PixBlk16<64, 64> &PixBlk16<64, 64>::emptyTile()
{
    static const PixBlk16 tile(0);
    return tile;
}

} // namespace QZ
