#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/display/cache/DisplayTileCache.h"

#include <cstdint>

namespace QZ {

// A view's display tiles at one zoom: one cell per display tile, row by row,
// each pointing at the pool entry that holds the tile or at nothing. The
// grid owns its cells, not the entries.
class DisplayTileGrid {
public:
    using Cell = DisplayTileCache::Cell;
    using Point = FBitmap::Point;

    // Sized for the bitmap's tiles at the zoom: trunc(zoom x tiles + 1) a
    // side, or at zoom 1 the tiles divided by the reduction rounding up. All
    // cells empty. Throws ErrNoMemory when the cells cannot be had.
    DisplayTileGrid(FBitmap *bitmap, int reduction, double zoom);
    // The entries the cells point at lose their owner; they keep their
    // tiles, place and bytes until the pool reuses them.
    ~DisplayTileGrid();
    DisplayTileGrid(const DisplayTileGrid &) = delete;
    DisplayTileGrid &operator=(const DisplayTileGrid &) = delete;

    // The cell of a display tile; none outside the grid.
    Cell *cell(Point tile);
    // Stores the four planes and, when given, the active-layer outline of a
    // display tile; nothing outside the grid or while the pool is off.
    void putTiles(Point tile, const PixBlk8<64, 64> &red, const PixBlk8<64, 64> &green,
                  const PixBlk8<64, 64> &blue, const PixBlk8<64, 64> &alpha, const PixBlk1<64, 64> *mask0);

    int32_t columns;
    int32_t rows;
    int32_t count;
    int32_t reduction;
    double zoom;
    Cell *cells; // count of them; none for an empty grid
};

} // namespace QZ
