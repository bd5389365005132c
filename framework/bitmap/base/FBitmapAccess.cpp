// The public pixel operations of the layer object: clipping, the write guard,
// the undo notice and invalidation around the kinds' hooks.
#include "framework/bitmap/base/FBitmap.h"

#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileSet.h"

#include <cstring>
#include <vector>

namespace QZ {

// A multi-colour model carries its own list of colours, so the count comes from that list; the
// other kinds have a count fixed by FColor. The span, plane and 2x2 functions below size their
// buffers and loops by this number.
int FBitmap::channelCount()
{
    const ColorModel &m = colors();
    return m.kind == ColorModel::KindMulti ? m.colors.count : FColor::channelCount(m.kind);
}

// A position outside the layer reads as 0. renderStrokeDoc() comes before the hook so that a
// redraw done by its callback shows in the sample; the other pixel reads here keep the same order.
uint16_t FBitmap::getSample(Point p)
{
    if (!pointInside(p))
        return 0;
    renderStrokeDoc();
    return getSampleImpl(p);
}

void FBitmap::getSamples(Point p, PlaneValues &out)
{
    // Outside the layer one zero per channel is appended after whatever out already holds, up to
    // kMaxPlanes, so a caller should pass an empty PlaneValues to get one entry per channel.
    if (!pointInside(p)) {
        const int n = channelCount();
        for (int i = 0; i < n && out.count < PlaneValues::kMaxPlanes; ++i)
            out.add(0);
        return;
    }
    renderStrokeDoc();
    getSamplesImpl(p, out);
}

// Fills out with four bytes per channel, channel after channel, in the order (x, y), (x+1, y), (x,
// y+1), (x+1, y+1). The bytes are the high halves of the 16-bit samples, and pixels outside the
// layer give 0.
void FBitmap::read2x2(Point p, uint8_t *out)
{
    const int n = isNBit() ? 1 : channelCount();
    // Rejects a block that lies wholly outside. With p.x = -1 the right column is still column 0
    // of the layer, so that block goes on to the slower path.
    if (!unbounded && (p.x + 1 < 0 || p.y + 1 < 0 || p.x >= width || p.y >= height)) {
        std::memset(out, 0, static_cast<size_t>(4 * n));
        return;
    }
    renderStrokeDoc();
    // The hook gets blocks that stay within one 64-pixel tile. A block at x = 63 spans tiles 0 and
    // 1 and is read pixel by pixel. Testing two opposite corners is enough to know that the whole
    // block is inside.
    const bool oneTile = floorDiv(p.x, 64) == floorDiv(p.x + 1, 64) && floorDiv(p.y, 64) == floorDiv(p.y + 1, 64);
    if (oneTile && pointInside(p) && pointInside(Point(p.x + 1, p.y + 1))) {
        read2x2Impl(p, out);
        return;
    }
    const Point at[4] = {p, Point(p.x + 1, p.y), Point(p.x, p.y + 1), Point(p.x + 1, p.y + 1)};
    for (int k = 0; k < 4; ++k) {
        if (isNBit()) {
            out[k] = static_cast<uint8_t>(getSample(at[k]) >> 8);
            continue;
        }
        PlaneValues v;
        getSamples(at[k], v);
        for (int c = 0; c < n; ++c)
            out[c * 4 + k] = static_cast<uint8_t>((c < v.count ? v.values[c] : 0) >> 8);
    }
}

uint16_t FBitmap::alphaAt(Point p)
{
    if (!pointInside(p))
        return 0;
    if (!alphaMask)
        return 0xFFFF;
    renderStrokeDoc();
    return alphaMask->getSample(p);
}

void FBitmap::setSample(Point p, int value, bool invalidate)
{
    if (!writable() || !pointInside(p))
        return;
    // The undo notice has to precede the write, because afterwards the old samples are gone. The
    // other guarded writes below keep this order.
    noteUndoTile(p);
    setSampleImpl(p, value, 0);
    if (invalidate)
        invalidatePoint(p, true);
}

// Cuts a span to the layer and changes p and count in place; skipped is how many leading samples
// the caller must step over in its buffers. With width 5, p.x = -3 and count = 10, it gives
// skipped = 3, p.x = 0, and count goes to 7 and then 5. An unbounded layer needs a positive count
// and nothing else.
bool FBitmap::clipSpan(Point &p, int &count, int &skipped) const
{
    skipped = 0;
    if (unbounded)
        return count > 0;
    if (p.y < 0 || p.y >= height || p.x + count - 1 < 0 || p.x >= width || count <= 0)
        return false;
    if (p.x < 0) {
        skipped = -p.x;
        count += p.x;
        p.x = 0;
    }
    if (p.x + count > width)
        count = width - p.x;
    return count > 0;
}

void FBitmap::fillSpan(Point p, int count, uint16_t value, bool invalidate)
{
    int skipped;
    if (!writable() || !clipSpan(p, count, skipped))
        return;
    // The rectangle is built from the clipped span and its right and bottom edges are inclusive,
    // hence the -1. Undo and invalidation therefore cover just the pixels written.
    const IntRect r(p.x, p.y, p.x + count - 1, p.y);
    noteUndoRect(r);
    fillSpanImpl(p, count, value, 0);
    if (invalidate)
        invalidateRect(r, true);
}

void FBitmap::writeSpan(Point p, int count, const uint16_t *const *buffers, bool invalidate)
{
    int skipped;
    if (!writable() || !clipSpan(p, count, skipped))
        return;
    // A layer with planes takes one buffer per channel, the others a single one. The pointers move
    // on by skipped so that sample 0 of each belongs to the clipped start; a null entry stays null
    // for the hook.
    const int n = hasPlanes() && !isNBit() ? channelCount() : 1;
    std::vector<const uint16_t *> moved(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        moved[i] = buffers[i] ? buffers[i] + skipped : nullptr;
    const IntRect r(p.x, p.y, p.x + count - 1, p.y);
    noteUndoRect(r);
    writeSpanImpl(p, count, moved.data(), 0);
    if (invalidate)
        invalidateRect(r, true);
}

// Clips like writeSpan(). Buffer entries that fall outside the layer are not written here, so a
// caller that needs a value there has to fill the buffers beforehand, as readAlphaSpan() does.
void FBitmap::readSpan(Point p, int count, uint16_t *const *buffers)
{
    int skipped;
    if (!clipSpan(p, count, skipped))
        return;
    const int n = hasPlanes() && !isNBit() ? channelCount() : 1;
    std::vector<uint16_t *> moved(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        moved[i] = buffers[i] ? buffers[i] + skipped : nullptr;
    renderStrokeDoc();
    readSpanImpl(p, count, moved.data());
}

void FBitmap::readAlphaSpan(Point p, int count, uint16_t *buffer)
{
    const uint16_t d = defaultAlpha();
    // The whole buffer gets the default first, since the mask's readSpan() clips to the mask. For
    // p.x = -2 and count = 4, entries 0 and 1 keep the default and the mask supplies entries 2 and
    // 3.
    for (int i = 0; i < count; ++i)
        buffer[i] = d;
    if (alphaMask && alphaMask->visible) {
        renderStrokeDoc();
        uint16_t *const one[1] = {buffer};
        alphaMask->readSpan(p, count, one);
    }
}

// The mask's own writeSpan() does the write guard, clipping, undo notice and invalidation, so
// nothing of that is repeated here. Without a mask the call does nothing.
void FBitmap::writeAlphaSpan(Point p, int count, const uint16_t *buffer, bool invalidate)
{
    if (!alphaMask)
        return;
    const uint16_t *const one[1] = {buffer};
    alphaMask->writeSpan(p, count, one, invalidate);
}

// Cuts a transfer to the layer and then to a buffer of bw by bh. at, from, w and h change
// together, so a layer pixel keeps its buffer pixel: at.x = -10, from.x = 0, w = 20 becomes at.x =
// 0, from.x = 10, w = 10.
bool FBitmap::clipRect(Point &at, Point &from, int &w, int &h, int bw, int bh) const
{
    if (w <= 0 || h <= 0)
        return false;
    if (!unbounded) {
        if (at.x + w - 1 < 0 || at.x >= width || at.y + h - 1 < 0 || at.y >= height)
            return false;
        if (at.x < 0) {
            w += at.x;
            from.x -= at.x;
            at.x = 0;
        }
        if (at.x + w > width)
            w = width - at.x;
        if (at.y < 0) {
            h += at.y;
            from.y -= at.y;
            at.y = 0;
        }
        if (at.y + h > height)
            h = height - at.y;
    }
    // A negative buffer start moves at.x right by as much as w shrinks, so the right edge stays
    // where it was and the rectangle remains inside the layer. w or h may drop to zero or below
    // here, which the final test catches.
    if (from.x < 0) {
        w += from.x;
        at.x -= from.x;
        from.x = 0;
    }
    if (from.x + w > bw)
        w = bw - from.x;
    if (from.y < 0) {
        h += from.y;
        at.y -= from.y;
        from.y = 0;
    }
    if (from.y + h > bh)
        h = bh - from.y;
    return w > 0 && h > 0;
}

// The shared frame of the rectangle reads: the hook runs with the clipped position and size, and
// does not run at all when nothing is left. Buffer parts outside the overlap are not touched here.
template <typename Hook>
void FBitmap::readRectThrough(Point at, Point from, int w, int h, int bw, int bh, Hook hook)
{
    if (!clipRect(at, from, w, h, bw, bh))
        return;
    renderStrokeDoc();
    hook(at, from, w, h);
}

// The write counterpart of readRectThrough(). The guard comes first, then clipping, the undo
// notice, the hook and the invalidation; a new write operation that goes through here gets that
// order for free.
template <typename Hook>
void FBitmap::writeRectThrough(Point at, Point from, int w, int h, int bw, int bh, bool invalidate, Hook hook)
{
    if (!writable() || !clipRect(at, from, w, h, bw, bh))
        return;
    const IntRect r(at.x, at.y, at.x + w - 1, at.y + h - 1);
    noteUndoRect(r);
    hook(at, from, w, h);
    if (invalidate)
        invalidateRect(r, true);
}

void FBitmap::readRect16(Point at, Point from, int w, int h, Plane16 &buffer)
{
    // The horizontal limit is the buffer's stride here and in writeRect16(), while the other
    // buffer types are limited by their width.
    readRectThrough(at, from, w, h, buffer.stride, buffer.height,
                    [&](Point a, Point f, int cw, int ch) { readRect16Impl(a, f, cw, ch, buffer); });
}

void FBitmap::writeRect16(Point at, Point from, int w, int h, const Plane16 &buffer, bool invalidate)
{
    writeRectThrough(at, from, w, h, buffer.stride, buffer.height, invalidate,
                     [&](Point a, Point f, int cw, int ch) { writeRect16Impl(a, f, cw, ch, buffer, 0); });
}

void FBitmap::readRect8(Point at, Point from, int w, int h, Plane8 &buffer)
{
    readRectThrough(at, from, w, h, buffer.width, buffer.height,
                    [&](Point a, Point f, int cw, int ch) { readRect8Impl(a, f, cw, ch, buffer); });
}

void FBitmap::writeRect8(Point at, Point from, int w, int h, const Plane8 &buffer, bool invalidate)
{
    writeRectThrough(at, from, w, h, buffer.width, buffer.height, invalidate,
                     [&](Point a, Point f, int cw, int ch) { writeRect8Impl(a, f, cw, ch, buffer, 0); });
}

void FBitmap::readRect16Planes(Point at, Point from, int w, int h, Plane16Set &buffers)
{
    readRectThrough(at, from, w, h, buffers.width, buffers.height,
                    [&](Point a, Point f, int cw, int ch) { readRect16PlanesImpl(a, f, cw, ch, buffers); });
}

void FBitmap::writeRect16Planes(Point at, Point from, int w, int h, const Plane16Set &buffers, bool invalidate)
{
    writeRectThrough(at, from, w, h, buffers.width, buffers.height, invalidate,
                     [&](Point a, Point f, int cw, int ch) { writeRect16PlanesImpl(a, f, cw, ch, buffers, 0); });
}

void FBitmap::readRect8Planes(Point at, Point from, int w, int h, Plane8Set &buffers)
{
    readRectThrough(at, from, w, h, buffers.width, buffers.height,
                    [&](Point a, Point f, int cw, int ch) { readRect8PlanesImpl(a, f, cw, ch, buffers); });
}

void FBitmap::writeRect8Planes(Point at, Point from, int w, int h, const Plane8Set &buffers, bool invalidate)
{
    writeRectThrough(at, from, w, h, buffers.width, buffers.height, invalidate,
                     [&](Point a, Point f, int cw, int ch) { writeRect8PlanesImpl(a, f, cw, ch, buffers, 0); });
}

// tile is the pixel position of the tile's corner, not a grid index. When the tile misses the
// layer, out is left as it was, so the caller must give it a value beforehand if it depends on
// one.
void FBitmap::getTile(Tile16 &out, Point tile)
{
    if (!tileOverlaps(tile))
        return;
    renderStrokeDoc();
    getTileImpl(out, tile);
}

void FBitmap::getTile8(Tile8 &out, Point tile)
{
    if (!tileOverlaps(tile))
        return;
    renderStrokeDoc();
    getTile8Impl(out, tile);
}

void FBitmap::getPlaneTiles(TileSet16 &out, Point tile)
{
    // Unlike getTile(), a tile outside the layer gives a defined result: one uniform zero tile per
    // channel, four at the most.
    if (!tileOverlaps(tile)) {
        out.count = 0;
        const Tile16 empty(0);
        const int n = channelCount();
        for (int i = 0; i < n && i < 4; ++i)
            out.add(empty);
        return;
    }
    renderStrokeDoc();
    getPlaneTilesImpl(out, tile);
}

void FBitmap::putTile(const Tile16 &tile, Point at, bool invalidate)
{
    if (!writable() || !tileOverlaps(at))
        return;
    // The notices cover the full 64 by 64 pixels, even where the tile hangs over the layer's edge.
    const IntRect r(at.x, at.y, at.x + 63, at.y + 63);
    noteUndoRect(r);
    putTileImpl(tile, at, 0);
    if (invalidate)
        invalidateRect(r, true);
}

void FBitmap::putPlaneTiles(const TileSet16 &tiles, Point at, bool invalidate)
{
    if (!writable() || !tileOverlaps(at))
        return;
    const IntRect r(at.x, at.y, at.x + 63, at.y + 63);
    noteUndoRect(r);
    putPlaneTilesImpl(tiles, at, 0);
    if (invalidate)
        invalidateRect(r, true);
}

uint16_t FBitmap::edgeTileUniformity(Point tile, int mode)
{
    if (!tileOverlaps(tile))
        return kEmpty;
    return edgeTileUniformityImpl(tile, mode);
}

namespace {

// Takes grid indexes. The size is rounded up so that a partly used tile counts: a width of 100
// gives (100 + 63) / 64 = 2 columns, so 0 and 1 are valid.
bool tileInside(const FBitmap *b, int col, int row)
{
    return col >= 0 && row >= 0 && col < (b->width + 63) / 64 && row < (b->height + 63) / 64;
}

} // namespace

// Works in grid indexes and, unlike putTile(), neither asks writable() nor gives an undo notice; a
// caller that needs either must see to it.
void FBitmap::copyTileFrom(int col, int row, int srcCol, int srcRow, FBitmap *source, bool invalidate)
{
    // The kind only: an undo copy carries an alpha mask that its target may lack.
    if (!source || source->kind() != kind() || !tileInside(this, col, row) || !tileInside(source, srcCol, srcRow))
        return;
    copyTileFromImpl(col, row, srcCol, srcRow, source);
    if (invalidate)
        invalidateRect(IntRect(col * 64, row * 64, col * 64 + 63, row * 64 + 63), true);
}

void FBitmap::swapTileWith(int col, int row, FBitmap *other, bool invalidate)
{
    if (!other || other->kind() != kind() || !tileInside(this, col, row) || !tileInside(other, col, row))
        return;
    swapTileWithImpl(col, row, other);
    if (invalidate) {
        const IntRect r(col * 64, row * 64, col * 64 + 63, row * 64 + 63);
        // Both bitmaps have new pixels after the swap, so both are told.
        other->invalidateRect(r, true);
        invalidateRect(r, true);
    }
}

// Returns a new bitmap that the caller owns, or null when the kind could not be made. OwnPtr frees
// the half-built bitmap if a later step throws.
FBitmap *FBitmap::createSameKind(int w, int h, uint8_t flags, bool withAlpha)
{
    OwnPtr<FBitmap> b(newSameKind(w, h, flags));
    if (!b.get())
        return nullptr;
    if (withAlpha && alphaMask) {
        // A mask that cannot be attached goes with the new bitmap.
        OwnPtr<FBitmap> mask(alphaMask->newSameKind(w, h, flags));
        try {
            b->setAlphaMask(mask.get(), true);
        } catch (...) {
            // While setAlphaMask() runs, ownership may already have passed to the bitmap. Without
            // this test both the bitmap and the local pointer would delete the same mask as the
            // exception unwinds.
            if (b->alphaMask == mask.get())
                mask.release(); // attached before the notice failed: the bitmap owns it
            throw;
        }
        mask.release();
    }
    b->displayBlock = displayBlock;
    b->colorsStale = 1;
    b->invalidateAll(true);
    return b.release();
}

// The copy has the same size and creation flags, which lets the tiles be assigned grid cell for
// grid cell. The mask is filled separately, because createSameKind() makes it without copying
// samples.
FBitmap *FBitmap::duplicate(bool withAlpha)
{
    OwnPtr<FBitmap> b(createSameKind(width, height, createFlags, withAlpha));
    if (!b.get())
        return nullptr;
    b->assignTiles(this);
    if (withAlpha && alphaMask && b->alphaMask)
        b->alphaMask->assignTiles(alphaMask);
    b->setOffset(offset, true);
    return b.release();
}

// An empty tile has no edge and a tile that is neither empty nor full has one. A full tile has an
// edge if a neighbour above, below, right or left is not full. In alternate mode a neighbour
// outside the layer counts as empty, so a full tile at the border has an edge.
bool FBitmap::tileHasEdge(Point tile, bool alternate)
{
    auto state = [&](Point t) { return alternate ? edgeTileUniformity(t, 0) : tileUniformity(t); };
    const uint16_t s = state(tile);
    if (s == kEmpty)
        return false;
    if (s != kFull)
        return true;
    const Point around[4] = {Point(tile.x, tile.y - 64), Point(tile.x, tile.y + 64), Point(tile.x + 64, tile.y),
                             Point(tile.x - 64, tile.y)};
    for (const Point &n : around)
        if (state(n) != kFull)
            return true;
    return false;
}

namespace {

// Two uniform tiles compare by value and two blocks by their bytes. A uniform tile and a block
// count as different even if the block holds that one value, so false does not prove that the
// samples differ.
bool sameTile(const FBitmap::Tile16 &a, const FBitmap::Tile16 &b)
{
    if (!a.block && !b.block)
        return a.value == b.value;
    if (!a.block || !b.block)
        return false;
    return std::memcmp(a.data(), b.data(), FBitmap::Tile16::kBlockBytes) == 0;
}

} // namespace

bool FBitmap::tileEquals(const Tile16 &tile, int col, int row)
{
    if (!tileInside(this, col, row))
        return false;
    Tile16 mine;
    getTile(mine, Point(col * 64, row * 64));
    return sameTile(tile, mine);
}

bool FBitmap::planeTilesEqual(const TileSet16 &tiles, int col, int row)
{
    if (!tileInside(this, col, row))
        return false;
    TileSet16 mine;
    getPlaneTiles(mine, Point(col * 64, row * 64));
    if (mine.count != tiles.count)
        return false;
    for (int i = 0; i < tiles.count; ++i)
        if (!sameTile(tiles.tiles[i], mine.tiles[i]))
            return false;
    return true;
}

} // namespace QZ
