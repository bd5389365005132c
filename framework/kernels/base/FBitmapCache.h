#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class GStroke;
namespace FStroke { class Basis; }

// Tile-validity grid: one bit per 64x64 tile of a raster; a set bit means the
// tile must be looked at again. A new grid has every bit set. It is the base
// of every cache a bitmap keeps informed of its changes (views, depot grids,
// undo notes, selection channels) and is known to the bitmap as
// QZ::FBitmap::Cache.
//
// Pixel arguments are divided by 64 truncating toward zero (pixels -63..63
// all fall into tile 0). Out-of-range tiles are ignored by every set
// operation and read as false by every test. Allocation failures throw
// ErrNoMemory (resize then keeps the old block).
class FBitmapCache {
public:
    using Tile = TmpPoint<int>;
    using ShapeList = Array<GStroke *>;

    FBitmapCache();
    FBitmapCache(int tilesWide, int tilesHigh);
    FBitmapCache(const FBitmapCache &) = delete;
    FBitmapCache &operator=(const FBitmapCache &) = delete;

    // Sizes the grid and sets every bit.
    void init(int tilesWide, int tilesHigh);
    // New rows and columns come set; so do the last common row and the last
    // common byte of every row (the old contents are copied short of them).
    void resize(int tilesWide, int tilesHigh);
    // A copy of another grid's size, flag and bits.
    void copyFrom(const FBitmapCache &other);

    virtual ~FBitmapCache();
    virtual bool flag();
    virtual void setFlag(bool f);
    // Frees the bits and sizes the grid anew, every bit set.
    virtual void reset(int tilesWide, int tilesHigh);
    virtual bool anyTileSet(Tile tile, int w, int h);
    virtual bool isTileSet(Tile tile);
    virtual void setRect(const IntRect &pixels, bool on);
    virtual void setPoint(Tile pixel, bool on);
    // All bytes of the block, padding included.
    virtual void setAll(bool on);
    virtual void setTileRect(const IntRect &tiles, bool on);
    virtual void setTiles(Tile tile, int w, int h, bool on);
    virtual void setTile(Tile tile, bool on);
    virtual bool isPointSet(Tile pixel);
    // Band order of a running whole-bitmap operation: 0 none, 1 rows, 2 columns.
    virtual void linkCache(int mode);
    virtual int stripMode();
    // The second channel: only the display must be refreshed.
    virtual bool isMarkedTile(Tile tile);
    virtual void markRect(const IntRect &pixels, bool on);
    virtual void markPoint(Tile pixel, bool on);
    virtual void markAll(bool on);
    virtual void markTileRect(const IntRect &tiles, bool on);
    virtual void markTile(Tile tile, bool on);
    virtual bool isMarkedPoint(Tile pixel);
    // A selection channel of the root this grid watches changed: the display
    // marks of its area (a rectangle, a pixel, wholly).
    virtual void markChildRect(const IntRect &pixels, bool on) { markRect(pixels, on); }
    virtual void markChildPoint(Tile pixel, bool on) { markPoint(pixel, on); }
    virtual void markChildAll(bool on) { markAll(on); }
    // The third channel: the selection outline must be recomputed.
    virtual void markSelectionRect(const IntRect &pixels, bool on);
    virtual void markTree(bool on);
    virtual void activeLayersChanged();
    virtual void markBitmapRect(const IntRect &pixels, bool on);
    virtual void activeOutlineChanged();
    virtual void shiftOverlays(Tile offset);
    virtual void spareHook(int value);
    virtual void selectionOutlineChanged();
    virtual void addOutlineShape(GStroke *shape);
    virtual void addOutlineShapes(ShapeList *list);
    virtual ShapeList *pendingOutlineShapes();
    virtual void clearPendingOutlineShapes();
    virtual ShapeList *outlineList(int index);
    virtual int outlineListCount();
    virtual void fitToBitmap();
    virtual double scale();
    // Moves pos to the next set tile of `rect` (a tile rectangle inside the
    // grid), walking row-major from pos (inclusive) around to stop
    // (exclusive); false when there is none.
    virtual bool findNextSet(Tile &pos, Tile stop, const IntRect &rect);
    virtual int memoryUse();
    virtual bool isOverlayOn();
    virtual void addPathView(FStroke::Basis *doc);
    virtual void insertPathView(int index, FStroke::Basis *doc);
    virtual void removePathView(FStroke::Basis *doc);

    uint8_t *bits;
    int tilesWide;
    int tilesHigh;
    int pitch; // bytes per row, a multiple of 4
    int size;  // pitch * tilesHigh
    bool flagValue;

protected:
    // Sets or clears the bits of columns l..r of one row (inside the grid).
    void setSpan(int row, int l, int r, bool on);
};

} // namespace QZ
