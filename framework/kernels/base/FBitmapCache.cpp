/*
 * Keeps one bit per tile in rows padded to four bytes, with column 0 in the top bit of a byte.
 * Pixel calls are turned into tile calls, which end in setSpan for rectangles or setTile for
 * single tiles, and findNextSet walks the set bits. The mark calls of the other channels lead to
 * the same bits here, and many other hooks do nothing; a derived class separates them by
 * overriding. Most forwarding goes through virtual calls, so overriding a tile-level method also
 * changes the pixel-level methods built on it. An empty grid has null bits.
 */
#include "framework/kernels/base/FBitmapCache.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

// Entry i covers columns i to 7 of a byte; in kRightMask it covers columns 0 to i, inclusive.
const uint8_t kLeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
const uint8_t kRightMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// Whole bytes, then rounded up to a multiple of 4: 33 tiles need 5 bytes and get 8, and 0 tiles
// get 0.
int pitchFor(int tilesWide) { return ((tilesWide + 7) / 8 + 3) / 4 * 4; }

void combine(uint8_t &byte, uint8_t mask, bool on)
{
    if (on)
        byte |= mask;
    else
        byte &= static_cast<uint8_t>(~mask);
}

FBitmapCache::Tile toTile(FBitmapCache::Tile pixel) { return {pixel.x / 64, pixel.y / 64}; }

// Edges are inclusive before and after: pixels 10 to 130 become tiles 0 to 2.
IntRect toTiles(const IntRect &r)
{
    IntRect t = r;
    t.left /= 64;
    t.top /= 64;
    t.right /= 64;
    t.bottom /= 64;
    return t;
}

} // namespace

FBitmapCache::FBitmapCache() : bits(nullptr), tilesWide(0), tilesHigh(0), pitch(0), size(0), flagValue(false) {}

// Delegating first makes bits null, which init needs because it deletes the old block.
FBitmapCache::FBitmapCache(int w, int h) : FBitmapCache() { init(w, h); }

FBitmapCache::~FBitmapCache() { delete[] bits; }

void FBitmapCache::init(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    const int p = pitchFor(w);
    // Allocated before the old block is freed, so a throw leaves the grid as it was. If either
    // dimension is 0, bits stays null though the other may not be.
    uint8_t *b = (p * h) != 0 ? new uint8_t[static_cast<size_t>(p) * h] : nullptr;
    delete[] bits;
    bits = b;
    tilesWide = w;
    tilesHigh = h;
    pitch = p;
    size = p * h;
    // Must come last, as it fills size bytes of the new block. It is virtual: from the constructor
    // this class's version runs, later an override may.
    setAll(true);
}

void FBitmapCache::resize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    // An unchanged size keeps every bit as it is, unlike init, which sets them all.
    if (w == tilesWide && h == tilesHigh)
        return;
    const int p = pitchFor(w);
    const int n = p * h;
    uint8_t *b = n ? new uint8_t[static_cast<size_t>(n)] : nullptr;
    if (n)
        std::memset(b, 0xFF, static_cast<size_t>(n));
    // The last common row and the last common byte of each row are left set:
    // they may hold tiles whose pixels changed with the size. Only bytes that
    // hold old tiles are copied (not the row padding), so every tile of a new
    // column is set too.
    const int rows = std::min(tilesHigh, h) - 1;
    // From 20x10 to 24x10 tiles, 9 rows of 2 bytes are copied: columns 0 to 15 of rows 0 to 8 keep
    // their bits, the rest come set. With an old or new dimension of 0 nothing is copied.
    const int bytes = std::min((tilesWide + 7) / 8, (w + 7) / 8) - 1;
    for (int y = 0; y < rows; ++y)
        if (bytes > 0)
            std::memcpy(b + y * p, bits + y * pitch, static_cast<size_t>(bytes));
    delete[] bits;
    bits = b;
    size = n;
    pitch = p;
    tilesWide = w;
    tilesHigh = h;
}

void FBitmapCache::copyFrom(const FBitmapCache &o)
{
    uint8_t *b = o.size ? new uint8_t[static_cast<size_t>(o.size)] : nullptr;
    // Copied before the old block goes, so copying a grid onto itself works.
    if (o.size)
        std::memcpy(b, o.bits, static_cast<size_t>(o.size));
    delete[] bits;
    bits = b;
    tilesWide = o.tilesWide;
    tilesHigh = o.tilesHigh;
    pitch = o.pitch;
    size = o.size;
    flagValue = o.flagValue;
}

bool FBitmapCache::flag() { return flagValue; }
void FBitmapCache::setFlag(bool f) { flagValue = f; }

void FBitmapCache::reset(int w, int h)
{
    delete[] bits;
    // Null before init, so that it does not free the block twice. If its allocation then throws,
    // the grid has no bits and its tiles read as clear.
    bits = nullptr;
    size = 0;
    init(w, h);
}

bool FBitmapCache::anyTileSet(Tile tile, int w, int h)
{
    if (w <= 0 || h <= 0)
        return false;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (isTileSet({tile.x + i, tile.y + j}))
                return true;
    return false;
}

bool FBitmapCache::isTileSet(Tile t)
{
    if (!bits || t.x < 0 || t.y < 0 || t.x >= tilesWide || t.y >= tilesHigh)
        return false;
    // Tile 10 is byte 1, mask 0x80 >> 2 = 0x20.
    return (bits[t.y * pitch + t.x / 8] & (0x80 >> (t.x % 8))) != 0;
}

void FBitmapCache::setRect(const IntRect &pixels, bool on) { setTileRect(toTiles(pixels), on); }
void FBitmapCache::setPoint(Tile pixel, bool on) { setTile(toTile(pixel), on); }

void FBitmapCache::setAll(bool on)
{
    if (bits)
        std::memset(bits, on ? 0xFF : 0, static_cast<size_t>(size));
}

// Does no bounds check; setTileRect clips first. Columns 3 to 20 touch byte 0 with 0x1F, byte 1
// whole and byte 2 with 0xF8.
void FBitmapCache::setSpan(int row, int l, int r, bool on)
{
    uint8_t *line = bits + row * pitch;
    const int lb = l / 8, rb = r / 8;
    if (lb == rb) {
        // Both ends in one byte: columns 3 to 5 give 0x1F & 0xFC = 0x1C.
        combine(line[lb], kLeftMask[l % 8] & kRightMask[r % 8], on);
        return;
    }
    combine(line[lb], kLeftMask[l % 8], on);
    if (rb - lb > 1)
        std::memset(line + lb + 1, on ? 0xFF : 0, static_cast<size_t>(rb - lb - 1));
    combine(line[rb], kRightMask[r % 8], on);
}

void FBitmapCache::setTileRect(const IntRect &tiles, bool on)
{
    if (!tiles.isValid() || !bits)
        return;
    IntRect r;
    r.assign(tiles, true);
    // Clipped on a copy, so the caller's rectangle stays as it was; the limits are the last tile,
    // not the count.
    r.intersect(IntRect(0, 0, tilesWide - 1, tilesHigh - 1));
    if (!r.isValid())
        return;
    for (int y = r.top; y <= r.bottom; ++y)
        setSpan(y, r.left, r.right, on);
}

void FBitmapCache::setTiles(Tile tile, int w, int h, bool on)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            setTile({tile.x + i, tile.y + j}, on);
}

void FBitmapCache::setTile(Tile t, bool on)
{
    if (!bits || t.x < 0 || t.y < 0 || t.x >= tilesWide || t.y >= tilesHigh)
        return;
    combine(bits[t.y * pitch + t.x / 8], static_cast<uint8_t>(0x80 >> (t.x % 8)), on);
}

bool FBitmapCache::isPointSet(Tile pixel) { return isTileSet(toTile(pixel)); }
void FBitmapCache::linkCache(int) {}
int FBitmapCache::stripMode() { return 0; }
// Display marks share the validity bits in this class, so clearing marks here also clears
// validity.
bool FBitmapCache::isMarkedTile(Tile t) { return isTileSet(t); }
void FBitmapCache::markRect(const IntRect &pixels, bool on) { markTileRect(toTiles(pixels), on); }
void FBitmapCache::markPoint(Tile pixel, bool on) { markTile(toTile(pixel), on); }
void FBitmapCache::markAll(bool on) { setAll(on); }
void FBitmapCache::markTileRect(const IntRect &tiles, bool on) { setTileRect(tiles, on); }
void FBitmapCache::markTile(Tile t, bool on) { setTile(t, on); }
bool FBitmapCache::isMarkedPoint(Tile pixel) { return isMarkedTile(toTile(pixel)); }
void FBitmapCache::markSelectionRect(const IntRect &pixels, bool on) { markRect(pixels, on); }
void FBitmapCache::markTree(bool on) { markAll(on); }
void FBitmapCache::activeLayersChanged() {}
void FBitmapCache::markBitmapRect(const IntRect &pixels, bool on) { markRect(pixels, on); }
void FBitmapCache::activeOutlineChanged() {}
void FBitmapCache::shiftOverlays(Tile) {}
void FBitmapCache::spareHook(int) {}
void FBitmapCache::selectionOutlineChanged() {}
void FBitmapCache::addOutlineShape(GStroke *) {}
void FBitmapCache::addOutlineShapes(ShapeList *) {}
// Callers must be ready for null: this class keeps no outline shapes.
FBitmapCache::ShapeList *FBitmapCache::pendingOutlineShapes() { return nullptr; }
void FBitmapCache::clearPendingOutlineShapes() {}
FBitmapCache::ShapeList *FBitmapCache::outlineList(int) { return nullptr; }
int FBitmapCache::outlineListCount() { return 0; }
void FBitmapCache::fitToBitmap() {}
double FBitmapCache::scale() { return 1.0; }

namespace {

// Columns are fixed before rows, because leaving a row sideways moves to the row before or after,
// which may itself be outside. In a 0..3 square, (4, 3) becomes (0, 4), then (0, 0).
void wrapInto(FBitmapCache::Tile &p, const IntRect &r)
{
    if (p.x < r.left) {
        p.x = r.right;
        p.y -= 1;
    }
    if (p.y < r.top)
        p.y = r.bottom;
    if (p.x > r.right) {
        p.x = r.left;
        p.y += 1;
    }
    if (p.y > r.bottom)
        p.y = r.top;
}

} // namespace

bool FBitmapCache::findNextSet(Tile &pos, Tile stop, const IntRect &rect)
{
    if (!bits || !size)
        return false;
    // pos is wrapped even when the search then finds nothing.
    wrapInto(pos, rect);
    wrapInto(stop, rect);
    // When pos equals stop this is false, so a full lap follows: in columns 0..9 and rows 0..4
    // from (3, 2), the end of row 2, rows 3, 4, 0 and 1, then columns 0 to 2 of row 2.
    bool last = pos.y == stop.y && pos.x < stop.x;
    int row = pos.y;
    int col = pos.x;
    int limit = rect.right; // even when pos is just before stop in its row
    // A grid row is visited at most once per lap, plus the stop row twice.
    for (int guard = 0; guard <= rect.bottom - rect.top + 2; ++guard) {
        const uint8_t *line = bits + row * pitch;
        int c = std::max(col, 0);
        while (c <= limit) {
            const uint8_t byte = line[c / 8];
            if (!byte) {
                // An empty byte is skipped whole, from column 10 to 16 for instance; passing limit
                // just ends the row.
                c = (c / 8 + 1) * 8;
                continue;
            }
            if (byte & (0x80 >> (c % 8))) {
                pos = {c, row};
                return true;
            }
            ++c;
        }
        if (last)
            return false;
        row = row >= rect.bottom ? rect.top : row + 1;
        col = rect.left;
        limit = rect.right;
        // Back at the stop row: only columns before stop remain, and none do if stop is at the
        // left edge.
        if (row == stop.y) {
            if (rect.left == stop.x)
                return false;
            last = true;
            limit = stop.x - 1;
            if (limit < 0)
                return false;
        }
    }
    return false;
}

// Counts the bit block plus a fixed amount that does not follow changes to the fields.
int FBitmapCache::memoryUse() { return size + 28; }
bool FBitmapCache::isOverlayOn() { return false; }
void FBitmapCache::addPathView(FStroke::Basis *) {}
void FBitmapCache::insertPathView(int, FStroke::Basis *) {}
void FBitmapCache::removePathView(FStroke::Basis *) {}

} // namespace QZ
