#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/RenderTilePool.h"

#include <cstdint>

namespace QZ {

class TileSet8;
class TileSet16;

// The composed results of runs of a layered bitmap's children, per 64x64
// tile: four entries per cell, each naming one run by (first layer, last
// layer, scale), the tiles held by an item of the global render tile pool.
// Index -1 stands for the bitmap's own pixels. Cached tiles are shared by
// reference count, never written. The grid is fixed at construction; the
// bitmap deletes the cache when its size changes.
class FBitmap::RenderCache {
public:
    using Item = RenderTilePool::Item;

    struct Entry {
        Item *item = nullptr;
        uint32_t planeWord = 0; // low 3 bits: the plane count
        uint8_t flags = 0;      // bit 0: a 16-bit result; bit 1: an 8-bit one
        uint32_t key = 0;       // bits 0..8 first, 9..17 last (signed 9-bit)
        float scale = 0.0f;

        int planes() const { return static_cast<int>(planeWord & 7); }
        int first() const { return signed9(key); }
        int last() const { return signed9(key >> 9); }
        static int signed9(uint32_t v) { return static_cast<int>(v & 0x1FF) - ((v & 0x100) ? 0x200 : 0); }
        // Leaves the item (which keeps its tiles until the pool reuses it)
        // and clears both flags.
        void detach();
        // Takes or touches the item and shares the tile into slot (bytes
        // accounted); nothing without an item to be had.
        void putTile16(const PixBlk16<64, 64> &tile, int slot);
        void putTile8(const PixBlk8<64, 64> &tile, int slot);
    };

    struct Cell {
        Entry entries[4];
        uint8_t order[4] = {0, 1, 2, 3}; // most recently used first
        void promote(int index);
    };

    explicit RenderCache(FBitmap *bitmap);
    ~RenderCache();
    RenderCache(const RenderCache &) = delete;
    RenderCache &operator=(const RenderCache &) = delete;

    void dropCached();
    // Misses outside the grid and for run indices the keys cannot hold.
    bool find16(int first, int last, float scale, Point tile, TileSet16 &planes, PixBlk16<64, 64> &coverage);
    bool find8(int first, int last, float scale, Point tile, TileSet8 &planes, PixBlk8<64, 64> &coverage);
    // Replaces the least recently used entry of the cell. Outside the grid,
    // or with an index the 9-bit keys cannot hold, nothing is stored.
    void store16(int first, int last, float scale, Point tile, const TileSet16 &planes,
                 const PixBlk16<64, 64> &coverage);
    void store8(int first, int last, float scale, Point tile, const TileSet8 &planes,
                const PixBlk8<64, 64> &coverage);
    // Forgets the entries of one cell at that scale whose run holds the layer.
    void invalidate(float scale, Point tile, int layerIndex);
    void invalidateBlock(float scale, Point tile, int layerIndex, int columns, int rows);

    Cell *cell(Point tile);

    int32_t columns;
    int32_t rows;
    int32_t cellCount;
    Cell *cells; // owned
};

// The render tile pool's size setting: budget n x 32768 bytes, 2n items,
// applied when n changes; the first bitmap constructed applies the current
// setting (20 until set).
void setRenderCacheBudget(int32_t n);
// The constructors' part: applies the render-cache budget once.
void applyPendingRenderBudget();

} // namespace QZ
