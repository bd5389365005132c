#pragma once
#include "framework/bitmap/base/FBitmap.h"

namespace QZ {

// A tile-validity grid over one bitmap: ceil(width / 64) x ceil(height / 64)
// tiles, resized with the bitmap.
class FBitmap::CacheFBitmap : public FBitmap::Cache {
public:
    explicit CacheFBitmap(FBitmap *bitmap);
    void fitToBitmap() override;
    int memoryUse() override;

    FBitmap *bitmap; // not owned
};

// The grid of a selection channel: every change is first announced to the
// channel's root, so that views redraw the selection outline.
class FBitmap::CacheSelection2 : public FBitmap::CacheFBitmap {
public:
    explicit CacheSelection2(FBitmap *channel) : CacheFBitmap(channel) {}
    void setAll(bool on) override;
    void setTile(Tile tile, bool on) override;
    void setTileRect(const IntRect &tiles, bool on) override;
};

// Which tiles of one bitmap changed since they were last composed, kept
// separately for up to four zooms so that each zoom's consumer clears only
// its own marks. A zoom of 0 addresses every existing grid; any other zoom
// addresses (making it when needed) its own, replacing the zoom used least
// recently. A new grid marks every tile changed.
class FBitmap::CacheFBitmapForDepot {
public:
    explicit CacheFBitmapForDepot(FBitmap *bitmap);
    virtual ~CacheFBitmapForDepot();
    CacheFBitmapForDepot(const CacheFBitmapForDepot &) = delete;
    CacheFBitmapForDepot &operator=(const CacheFBitmapForDepot &) = delete;

    void setAll(float zoom, bool value);
    void setTile(float zoom, int col, int row, bool value);
    void setTileRect(float zoom, int col, int row, int cols, int rows, bool value);
    // The tile holding the pixel (division toward zero).
    void markPoint(float zoom, Point pixel, bool value);
    // The tiles a pixel rectangle covers (division toward zero).
    void markRect(float zoom, const IntRect &pixels, bool value);
    // Queries need a zoom other than 0.
    bool anyTileInRect(float zoom, int col, int row, int cols, int rows);
    bool isTileSet(float zoom, int col, int row);

    // The grid of a zoom, made (replacing the least recently used) when
    // missing. Allocation failures throw ErrNoMemory and leave the slot free.
    CacheFBitmap *gridFor(float zoom);

    struct Slot {
        uint32_t stamp;
        float zoom; // 0: free
        CacheFBitmap *grid;
    };
    Slot slots[4];
    uint32_t counter;
    FBitmap *bitmap; // not owned

private:
    template <typename F> void forEach(float zoom, F f);
};

// A raster undo record, built on the swap rule: toggle exchanges the stored
// state with the current one, so the same call undoes and, again, redoes.
// While an edit runs, the bitmap's undo record is told of every tile about
// to change.
class FBitmap::UndoBase {
public:
    virtual ~UndoBase();
    // A tile (column, row) of the bitmap is about to change.
    virtual void noteTile(int col, int row);
    // With notify set, records that say so mark caches or redraw.
    virtual void toggle(bool notify) = 0;
    // Drops the stored state; the record stays valid.
    virtual void release() = 0;
    // Bytes the record holds, as the undo stack counts them.
    virtual int32_t memorySize() = 0;
    // Whether other, the next step, may be merged into this one.
    virtual bool canMerge(UndoBase *other);
    // Takes other into this record; the caller forgets it.
    virtual void merge(UndoBase *other);
    // Asks every bitmap tree the record holds to compress its idle tiles.
    virtual void compressIdleTiles();

    int32_t stamp = 0; // of the aid or command that made the step
};

} // namespace QZ
