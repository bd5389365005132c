#include "framework/bitmap/base/Caches.h"

#include "framework/bitmap/base/FBitmapRoot.h"

namespace QZ {

// ---- CacheFBitmap ----------------------------------------------------------

FBitmap::CacheFBitmap::CacheFBitmap(FBitmap *b) : bitmap(b) { init((b->width + 63) / 64, (b->height + 63) / 64); }

void FBitmap::CacheFBitmap::fitToBitmap() { resize((bitmap->width + 63) / 64, (bitmap->height + 63) / 64); }

int FBitmap::CacheFBitmap::memoryUse() { return size + 32; }

// ---- CacheSelection2 -------------------------------------------------------

void FBitmap::CacheSelection2::setAll(bool on)
{
    if (FBitmap *r = bitmap->root)
        r->markCachesTree(true);
    CacheFBitmap::setAll(on);
}

void FBitmap::CacheSelection2::setTile(Tile tile, bool on)
{
    if (FBitmap *r = bitmap->root)
        r->markSelectionPoint({tile.x * 64 + bitmap->offset.x, tile.y * 64 + bitmap->offset.y}, true);
    CacheFBitmap::setTile(tile, on);
}

void FBitmap::CacheSelection2::setTileRect(const IntRect &tiles, bool on)
{
    if (!tiles.isValid())
        return;
    if (FBitmap *r = bitmap->root) {
        IntRect t;
        t.assign(tiles, true);
        r->markSelectionRect(IntRect(t.left * 64 + bitmap->offset.x, t.top * 64 + bitmap->offset.y,
                                     t.right * 64 + 63 + bitmap->offset.x, t.bottom * 64 + 63 + bitmap->offset.y),
                             true);
    }
    CacheFBitmap::setTileRect(tiles, on);
}

// ---- CacheFBitmapForDepot --------------------------------------------------

FBitmap::CacheFBitmapForDepot::CacheFBitmapForDepot(FBitmap *b) : slots(), counter(0), bitmap(b) {}

FBitmap::CacheFBitmapForDepot::~CacheFBitmapForDepot()
{
    for (Slot &s : slots)
        delete s.grid;
}

FBitmap::CacheFBitmap *FBitmap::CacheFBitmapForDepot::gridFor(float zoom)
{
    Slot *slot = nullptr;
    for (Slot &s : slots)
        if (s.grid && s.zoom == zoom)
            slot = &s;
    if (!slot) {
        for (Slot &s : slots) {
            if (s.zoom == 0.0f || !s.grid) {
                slot = &s;
                break;
            }
        }
        if (!slot) {
            slot = &slots[0];
            for (Slot &s : slots)
                if (s.stamp < slot->stamp)
                    slot = &s;
        }
        delete slot->grid;
        slot->grid = nullptr;
        slot->zoom = 0.0f;
        slot->grid = new CacheFBitmap(bitmap);
        slot->zoom = zoom;
    }
    slot->stamp = counter++;
    return slot->grid;
}

template <typename F>
void FBitmap::CacheFBitmapForDepot::forEach(float zoom, F f)
{
    if (zoom != 0.0f) {
        f(*gridFor(zoom));
        return;
    }
    for (Slot &s : slots)
        if (s.grid)
            f(*s.grid);
}

void FBitmap::CacheFBitmapForDepot::setAll(float zoom, bool value)
{
    forEach(zoom, [&](CacheFBitmap &g) { g.setAll(value); });
}

void FBitmap::CacheFBitmapForDepot::setTile(float zoom, int col, int row, bool value)
{
    forEach(zoom, [&](CacheFBitmap &g) { g.setTile({col, row}, value); });
}

void FBitmap::CacheFBitmapForDepot::setTileRect(float zoom, int col, int row, int cols, int rows, bool value)
{
    forEach(zoom, [&](CacheFBitmap &g) { g.setTiles({col, row}, cols, rows, value); });
}

void FBitmap::CacheFBitmapForDepot::markPoint(float zoom, Point pixel, bool value)
{
    forEach(zoom, [&](CacheFBitmap &g) { g.setPoint(pixel, value); });
}

void FBitmap::CacheFBitmapForDepot::markRect(float zoom, const IntRect &pixels, bool value)
{
    forEach(zoom, [&](CacheFBitmap &g) { g.setRect(pixels, value); });
}

bool FBitmap::CacheFBitmapForDepot::anyTileInRect(float zoom, int col, int row, int cols, int rows)
{
    return gridFor(zoom)->anyTileSet({col, row}, cols, rows);
}

bool FBitmap::CacheFBitmapForDepot::isTileSet(float zoom, int col, int row)
{
    return gridFor(zoom)->isTileSet({col, row});
}

// ---- UndoBase --------------------------------------------------------------

FBitmap::UndoBase::~UndoBase() = default;
void FBitmap::UndoBase::noteTile(int, int) {}
bool FBitmap::UndoBase::canMerge(UndoBase *) { return false; }
void FBitmap::UndoBase::merge(UndoBase *) {}
void FBitmap::UndoBase::compressIdleTiles() {}

} // namespace QZ
