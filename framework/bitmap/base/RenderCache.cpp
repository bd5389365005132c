/*
 * Looks up, stores and forgets composed 64x64 tiles, four remembered runs to a grid cell. Entries
 * borrow their tile storage from the shared renderTilePool, so one can lose its item between a
 * store and a find and must then count as a miss. The 16-bit and 8-bit paths share the templates
 * findIn and storeIn and compete for the same four entries. The pool needs a budget first, which
 * applyPendingRenderBudget or a changed setting supplies.
 */
#include "framework/bitmap/base/RenderCache.h"

#include "framework/tiles/TileSet.h"

#include <cstring>

namespace QZ {

namespace {

int32_t renderBudget = 20;
uint8_t budgetPending = 1;

// The range of a signed 9-bit field: -1 is stored as 0x1FF and signed9 gives 0x1FF - 0x200 = -1,
// while 256 would read back as -256.
bool keyFits(int index) { return index >= -256 && index <= 255; }

// Charges the pool only when a slot turns from empty to filled, and credits it for the reverse.
// Replacing one block by another changes nothing, because both have the same size. The test must
// come before assign, which overwrites the old state.
template <class Tile> void putSlot(Tile &slot, const Tile &tile, int bytes)
{
    if (slot.block && !tile.block)
        renderTilePool.reserve(-bytes);
    else if (!slot.block && tile.block)
        renderTilePool.reserve(bytes);
    slot.assign(tile);
}

} // namespace

void setRenderCacheBudget(int32_t n)
{
    if (n == renderBudget)
        return;
    // The default of 20 gives 20 << 15 = 655360 bytes and 40 items.
    renderTilePool.configure(n << 15, 2 * n);
    renderBudget = n;
}

void applyPendingRenderBudget()
{
    if (!budgetPending)
        return;
    // Cleared first, so later calls return at once. A budget set earlier is already in
    // renderBudget and is the one applied here.
    budgetPending = 0;
    renderTilePool.configure(renderBudget << 15, 2 * renderBudget);
}

void FBitmap::setRenderPoolSize(int32_t n) { setRenderCacheBudget(n); }

void FBitmap::RenderCache::Entry::detach()
{
    // Clearing owner cuts the item's link back to this entry. An entry with neither flag set keeps
    // whatever item it has.
    if (flags & 3) {
        if (item)
            item->owner = nullptr;
        item = nullptr;
    }
    flags &= static_cast<uint8_t>(~3);
}

void FBitmap::RenderCache::Entry::putTile16(const PixBlk16<64, 64> &tile, int slot)
{
    // The pool is handed the address of this entry's item pointer, not just asked for an item, so
    // an entry must not move in memory while it holds one.
    if (item)
        renderTilePool.touch(item);
    else
        item = renderTilePool.takeOldest(&item);
    if (item)
        putSlot(item->slots16[slot], tile, 8192);
}

void FBitmap::RenderCache::Entry::putTile8(const PixBlk8<64, 64> &tile, int slot)
{
    if (item)
        renderTilePool.touch(item);
    else
        item = renderTilePool.takeOldest(&item);
    // 4096 is 64 x 64 pixels at one byte each; the 16-bit version charges 8192.
    if (item)
        putSlot(item->slots8[slot], tile, 4096);
}

// Moves index to the front and keeps the others in order: {2, 0, 3, 1} with index 3 becomes {3, 2,
// 0, 1}. An index that isn't listed changes nothing.
void FBitmap::RenderCache::Cell::promote(int index)
{
    int place = 0;
    while (place < 4 && order[place] != index)
        ++place;
    if (place == 4)
        return;
    for (; place > 0; --place)
        order[place] = order[place - 1];
    order[0] = static_cast<uint8_t>(index);
}

// Sizes round up, so a width of 64 gives one column and 65 gives two. cellCount relies on columns
// and rows being declared before it. An empty bitmap gets no cells, and every lookup then misses.
FBitmap::RenderCache::RenderCache(FBitmap *bitmap)
    : columns((bitmap->width + 63) / 64), rows((bitmap->height + 63) / 64), cellCount(columns * rows), cells(nullptr)
{
    if (cellCount > 0)
        cells = new Cell[static_cast<size_t>(cellCount)];
}

FBitmap::RenderCache::~RenderCache()
{
    // Must run before the cells are freed, since pool items still refer to the entries inside
    // them.
    dropCached();
    delete[] cells;
}

void FBitmap::RenderCache::dropCached()
{
    for (int i = 0; i < cellCount; ++i)
        for (Entry &e : cells[i].entries)
            e.detach();
}

FBitmap::RenderCache::Cell *FBitmap::RenderCache::cell(Point tile)
{
    if (!cells || tile.x < 0 || tile.x >= columns || tile.y < 0 || tile.y >= rows)
        return nullptr;
    return &cells[tile.x + tile.y * columns];
}

namespace {

template <class Set, class Tile, int Flag>
bool findIn(FBitmap::RenderCache &cache, int first, int last, float scale, FBitmap::Point tile, Set &planes,
            Tile &coverage, Tile *(*slots)(RenderTilePool::Item *))
{
    FBitmap::RenderCache::Cell *c = cache.cell(tile);
    // Only the upper bound needs a test: a stored key decodes to -256..255, so a lower index
    // matches no entry.
    if (!c || first >= 256 || last >= 256)
        return false;
    for (int k = 0; k < 4; ++k) {
        FBitmap::RenderCache::Entry &e = c->entries[k];
        // Scales are compared exactly, so callers must pass the identical float they stored with.
        if (!(e.flags & Flag) || e.first() != first || e.last() != last || !(e.scale == scale))
            continue;
        const int p = e.planes();
        planes.clear();
        // Gives the set one placeholder for each stored plane, so that tiles[i] exists for the
        // assignments below.
        for (int i = 0; i < p && i < 4; ++i)
            planes.add(Tile(0));
        // The entry still names the run but has no tiles. Dropping its flag makes later searches
        // pass over it. The planes argument has already been rebuilt by now, so it is not
        // preserved on this miss.
        if (!e.item) {
            e.flags &= static_cast<uint8_t>(~Flag);
            return false;
        }
        renderTilePool.touch(e.item);
        Tile *s = slots(e.item);
        // Slot 0 holds the coverage and plane i sits in slot i + 1, the same layout storeIn
        // writes.
        coverage.assign(s[0]);
        for (int i = 0; i < p && i < 4; ++i)
            planes.tiles[i].assign(s[i + 1]);
        c->promote(k);
        return true;
    }
    return false;
}

template <class Set, class Tile, int Flag>
void storeIn(FBitmap::RenderCache &cache, int first, int last, float scale, FBitmap::Point tile, const Set &planes,
             const Tile &coverage, Tile *(*slots)(RenderTilePool::Item *), int bytes,
             void (FBitmap::RenderCache::Entry::*put)(const Tile &, int))
{
    FBitmap::RenderCache::Cell *c = cache.cell(tile);
    // A run the 9-bit keys cannot name would be found under another run.
    if (!c || !keyFits(first) || !keyFits(last))
        return;
    // The last place in order is the least recently used entry. With {2, 0, 3, 1} entry 1 is
    // replaced and the order becomes {1, 2, 0, 3}.
    const int victim = c->order[3];
    FBitmap::RenderCache::Entry &e = c->entries[victim];
    // Detaching comes before the new flag and key are set, because it clears both flags and lets
    // go of the old run's item.
    e.detach();
    c->order[3] = c->order[2];
    c->order[2] = c->order[1];
    c->order[1] = c->order[0];
    e.flags |= Flag;
    // For first -1 and last 3 the low 18 bits become 0x1FF | 3 << 9 = 0x7FF. The bits above are
    // kept.
    e.key = (e.key & ~0x3FFFFu) | (static_cast<uint32_t>(first) & 0x1FF) | (static_cast<uint32_t>(last) & 0x1FF) << 9;
    e.scale = scale;
    if (e.item)
        renderTilePool.touch(e.item);
    else
        e.item = renderTilePool.takeOldest(&e.item);
    // Without an item the flag and key stay set, and the next find for this run clears the flag
    // and reports a miss.
    if (e.item) {
        putSlot(slots(e.item)[0], coverage, bytes);
        for (int i = 0; i < planes.count && i < 4; ++i)
            (e.*put)(planes.tiles[i], i + 1);
        e.planeWord = (e.planeWord & ~7u) | (static_cast<uint32_t>(planes.count) & 7);
    }
    c->order[0] = static_cast<uint8_t>(victim);
}

PixBlk16<64, 64> *slots16(RenderTilePool::Item *item) { return item->slots16; }
PixBlk8<64, 64> *slots8(RenderTilePool::Item *item) { return item->slots8; }

} // namespace

bool FBitmap::RenderCache::find16(int first, int last, float scale, Point tile, TileSet16 &planes,
                                  PixBlk16<64, 64> &coverage)
{
    return findIn<TileSet16, PixBlk16<64, 64>, 1>(*this, first, last, scale, tile, planes, coverage, slots16);
}

bool FBitmap::RenderCache::find8(int first, int last, float scale, Point tile, TileSet8 &planes,
                                 PixBlk8<64, 64> &coverage)
{
    return findIn<TileSet8, PixBlk8<64, 64>, 2>(*this, first, last, scale, tile, planes, coverage, slots8);
}

void FBitmap::RenderCache::store16(int first, int last, float scale, Point tile, const TileSet16 &planes,
                                   const PixBlk16<64, 64> &coverage)
{
    storeIn<TileSet16, PixBlk16<64, 64>, 1>(*this, first, last, scale, tile, planes, coverage, slots16, 8192,
                                            &Entry::putTile16);
}

void FBitmap::RenderCache::store8(int first, int last, float scale, Point tile, const TileSet8 &planes,
                                  const PixBlk8<64, 64> &coverage)
{
    storeIn<TileSet8, PixBlk8<64, 64>, 2>(*this, first, last, scale, tile, planes, coverage, slots8, 4096,
                                          &Entry::putTile8);
}

void FBitmap::RenderCache::invalidate(float scale, Point tile, int layerIndex)
{
    Cell *c = cell(tile);
    if (!c)
        return;
    // Both depths are dropped. A change to layer 2 forgets the run -1..3 but keeps 3..5.
    for (Entry &e : c->entries)
        if ((e.flags & 3) && e.scale == scale && e.first() <= layerIndex && layerIndex <= e.last())
            e.detach();
}

void FBitmap::RenderCache::invalidateBlock(float scale, Point tile, int layerIndex, int cols, int rowCount)
{
    // The block may overhang the grid, since invalidate ignores tiles outside it.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < cols; ++c)
            invalidate(scale, Point(tile.x + c, tile.y + r), layerIndex);
}

} // namespace QZ
