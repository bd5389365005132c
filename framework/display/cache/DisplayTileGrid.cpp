/*
 * Sizes and owns the array of cells through which one view finds its rendered tiles in the shared
 * pool. Cells start null; putTiles fills them through DisplayTileCache, which may clear them again
 * at any time, so a caller must test a cell at each use. The destructor cuts the entries' links
 * back to the cells.
 */
#include "framework/display/cache/DisplayTileGrid.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <climits>

namespace QZ {

namespace {

// trunc(zoom x tiles + 1), held inside the int range.
int32_t zoomedTiles(double zoom, int tiles)
{
    const double v = zoom * tiles + 1;
    // The negated test also catches a NaN, which fails every ordered comparison.
    if (!(v > 0))
        return 0;
    if (!(v < INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(v);
}

} // namespace

DisplayTileGrid::DisplayTileGrid(FBitmap *bitmap, int r, double z)
    : columns(0), rows(0), count(0), reduction(r), zoom(z), cells(nullptr)
{
    const int tx = static_cast<int>((static_cast<long long>(bitmap->width) + 63) / 64);
    const int ty = static_cast<int>((static_cast<long long>(bitmap->height) + 63) / 64);
    if (zoom != 1.0) {
        columns = zoomedTiles(zoom, tx);
        rows = zoomedTiles(zoom, ty);
    } else {
        // A reduction of 0 or less counts as 1. Five tiles at reduction 2 give (5 + 1) / 2 = 3
        // columns.
        const int n = reduction > 0 ? reduction : 1;
        columns = static_cast<int32_t>((static_cast<long long>(tx) + n - 1) / n);
        rows = static_cast<int32_t>((static_cast<long long>(ty) + n - 1) / n);
    }
    if (columns <= 0 || rows <= 0) {
        columns = rows = 0;
        return;
    }
    const long long n = static_cast<long long>(columns) * rows;
    if (n > INT_MAX)
        QZGlobal::throwError(ErrNoMemory);
    count = static_cast<int32_t>(n);
    cells = new Cell[static_cast<size_t>(count)]();
}

DisplayTileGrid::~DisplayTileGrid()
{
    // Without this the pool would later clear a cell through owner in memory already freed.
    for (int i = 0; i < count; ++i)
        if (cells[i])
            cells[i]->owner = nullptr;
    delete[] cells;
}

DisplayTileGrid::Cell *DisplayTileGrid::cell(Point tile)
{
    if (!cells || tile.x < 0 || tile.x >= columns || tile.y < 0 || tile.y >= rows)
        return nullptr;
    return &cells[static_cast<size_t>(tile.y) * static_cast<size_t>(columns) + static_cast<size_t>(tile.x)];
}

void DisplayTileGrid::putTiles(Point tile, const PixBlk8<64, 64> &red, const PixBlk8<64, 64> &green,
                               const PixBlk8<64, 64> &blue, const PixBlk8<64, 64> &alpha,
                               const PixBlk1<64, 64> *mask0)
{
    Cell *c = cell(tile);
    if (!c)
        return;
    // The first put obtains an entry for an empty cell; the later ones touch it, which keeps it
    // the most recent and so out of reserve's reach.
    DisplayTileCache::putTile(c, red, 0);
    DisplayTileCache::putTile(c, green, 1);
    DisplayTileCache::putTile(c, blue, 2);
    DisplayTileCache::putTile(c, alpha, 3);
    if (mask0)
        DisplayTileCache::putMask(c, *mask0, 0);
}

} // namespace QZ
