#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/PathTilePool.h"

#include <cstdint>

namespace QZ {

class TileSet8;

// A bitmap's path document rendered into 8-bit RGB tiles with coverage, per
// display scale: grids for up to four scales, most recently used first, the
// tiles held by items of the global path tile pool. Cached tiles are shared
// by reference count, never written. Positions outside a grid are not
// errors: fetches give false, stores and drops do nothing.
class FBitmap::PathRenderCache {
public:
    using Item = PathTilePool::Item;

    // One scale's tiles over the scaled image, sized when made.
    class Grid {
    public:
        Grid(FBitmap *bitmap, float scale);
        // Every cached item loses its owner (keeping its tiles until the
        // pool reuses it).
        ~Grid();
        Grid(const Grid &) = delete;
        Grid &operator=(const Grid &) = delete;

        // Caches one tile: the coverage into slot 0 and up to three planes
        // into slots 1..3; slots the planes do not reach are emptied.
        // Nothing when the pool has no item to give.
        void store(int column, int row, const TileSet8 &planes, const PixBlk8<64, 64> &coverage);
        // Shares the cached tile into three planes and the coverage; false,
        // leaving both as they were, for an uncached tile.
        bool fetchCell(int column, int row, TileSet8 &planes, PixBlk8<64, 64> &coverage);
        // The 64 x 64 window whose top-left pixel is (x, y): three planes and
        // the coverage, zero where the tiles under it are not cached; false
        // when none of them is.
        bool fetch(int x, int y, TileSet8 &planes, PixBlk8<64, 64> &coverage);
        // Whether the tile is cached; with touch, its item becomes newest.
        bool probe(int column, int row, bool touch);
        // Forgets one tile (its item keeps its tiles, and its bytes stay
        // counted, until the pool reuses it); true when there was one.
        bool dropCell(int column, int row);

        Item **cell(int column, int row);

        FBitmap *owner;
        int32_t columns;
        int32_t rows;
        float scale;
        Item **cells; // owned, row by row; none for an empty grid
    };

    explicit PathRenderCache(FBitmap *bitmap);
    ~PathRenderCache();
    PathRenderCache(const PathRenderCache &) = delete;
    PathRenderCache &operator=(const PathRenderCache &) = delete;

    // The grid of exactly this scale, made most recent; with create, a new
    // grid for the bitmap's current size when there is none (the least
    // recently used of four is deleted). Throws ErrNoMemory when a new grid
    // cannot be had.
    Grid *getGrid(float scale, bool create);
    Grid *findGrid(float scale) { return getGrid(scale, false); }
    // The window at (x, y) of the image at this scale; false without a grid
    // for the scale or when none of the tiles under it is cached.
    bool fetch(float scale, int x, int y, TileSet8 &planes, PixBlk8<64, 64> &coverage);
    void destroyGrids();
    // Forgets, at every scale, the tiles under a rectangle of the bitmap's
    // own pixels; an invalid rectangle forgets nothing.
    void invalidateRect(const IntRect &rect);

    FBitmap *owner;
    Grid *grids[4];
};

// The path tile pool's size setting: budget n x 16384 bytes, n items,
// applied when n changes (3000 until set, and nothing applied until a
// different value comes).
void setDisplayTileBudget(int32_t n);

} // namespace QZ
