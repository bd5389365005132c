/*
 * Keeps rendered display tiles and masks in a fixed set of entries, ordered by last use and held
 * to a byte budget. An entry and the cell that owns it point at each other, and whenever an entry
 * is emptied or destroyed its owner's cell is set to null, which is how a grid learns that its
 * tile is gone. A put first makes its entry the most recent, then reserves bytes, which may empty
 * older entries, and stores last.
 */
#include "framework/display/cache/DisplayTileCache.h"

#include <utility>

namespace QZ {

// Uniform tiles and masks have no block and count as nothing; a block is 4096 bytes for a tile and
// 512 for a mask.
int DisplayTileCache::Entry::size() const
{
    int n = 0;
    for (const PixBlk8<64, 64> &t : tiles)
        if (t.block)
            n += 4096;
    for (const PixBlk1<64, 64> &m : masks)
        if (m.block)
            n += 512;
    return n;
}

// Off until the display set-up configures it.
DisplayTileCache::DisplayTileCache()
    : entries(nullptr), mostRecent(nullptr), leastRecent(nullptr), entryCount(10000), budget(0), total(0)
{
}

DisplayTileCache::~DisplayTileCache() { destroyEntries(); }

DisplayTileCache DisplayTileCache::instance;

DisplayTileCache &DisplayTileCache::pool() { return instance; }

void DisplayTileCache::destroyEntries()
{
    // The count can be positive while there are no entries, as after construction, hence the test
    // of the pointer.
    for (int i = 0; i < entryCount && entries; ++i)
        if (entries[i].owner)
            *entries[i].owner = nullptr;
    delete[] entries;
    entries = mostRecent = leastRecent = nullptr;
    total = 0;
}

void DisplayTileCache::configure(int newBudget, int newCount)
{
    DisplayTileCache &p = instance;
    // With at least two entries the most and the least recent one are never the same.
    if (newCount == 1)
        newCount = 2;
    // Every view cache applies the current setting again when it is made.
    if (newBudget == p.budget && newCount == p.entryCount && (p.entries || newBudget <= 0 || newCount <= 0))
        return;
    p.destroyEntries();
    p.budget = newBudget;
    p.entryCount = newCount;
    if (newBudget <= 0 || newCount <= 0)
        return;
    try {
        p.entries = new Entry[static_cast<size_t>(newCount)];
    } catch (...) {
        // A count of 0 differs from the one asked for, so the same request later tries the
        // allocation again.
        p.entryCount = 0;
        throw;
    }
    for (int i = 0; i < newCount; ++i) {
        // next leads to the more recent neighbour and prev to the less recent one; entry 0 starts
        // as the most recent.
        p.entries[i].next = i > 0 ? &p.entries[i - 1] : nullptr;
        p.entries[i].prev = i + 1 < newCount ? &p.entries[i + 1] : nullptr;
    }
    p.mostRecent = &p.entries[0];
    p.leastRecent = &p.entries[newCount - 1];
}

void DisplayTileCache::touch(Entry *e)
{
    DisplayTileCache &p = instance;
    if (e == p.mostRecent)
        return;
    if (e->next)
        e->next->prev = e->prev;
    if (e->prev)
        e->prev->next = e->next;
    // Must come before e->next is cleared, since that neighbour becomes the new least recent
    // entry.
    if (e == p.leastRecent)
        p.leastRecent = e->next;
    e->next = nullptr;
    e->prev = p.mostRecent;
    if (p.mostRecent)
        p.mostRecent->next = e;
    p.mostRecent = e;
    if (!p.leastRecent)
        p.leastRecent = e;
}

void DisplayTileCache::empty(Entry *e)
{
    // The size is taken while the blocks are still there; after setUniform it would be 0 and the
    // total would stay too high.
    instance.total -= e->size();
    for (PixBlk8<64, 64> &t : e->tiles)
        t.setUniform(0);
    for (PixBlk1<64, 64> &m : e->masks)
        m.setUniform(0);
    if (e->owner)
        *e->owner = nullptr;
    e->owner = nullptr;
}

DisplayTileCache::Entry *DisplayTileCache::obtain(Cell *cell)
{
    Entry *e = instance.leastRecent;
    if (!instance.entries || !e)
        return nullptr;
    // The least recent entry is reused even when the budget has room, and its former owner's cell
    // is nulled before the new one is set.
    touch(e);
    empty(e);
    e->owner = cell;
    *cell = e;
    return e;
}

void DisplayTileCache::reserve(int delta)
{
    DisplayTileCache &p = instance;
    if (p.total + delta > p.budget)
        // The most recent entry is the one being filled.
        for (Entry *e = p.leastRecent; e && e != p.mostRecent && p.total + delta > p.budget; e = e->next)
            empty(e);
    p.total += delta;
}

namespace {

// The cell's entry made most recent, or a new one for an empty cell.
DisplayTileCache::Entry *entryFor(DisplayTileCache::Cell *cell)
{
    if (!cell)
        return nullptr;
    if (*cell) {
        DisplayTileCache::touch(*cell);
        return *cell;
    }
    return DisplayTileCache::obtain(cell);
}

} // namespace

bool DisplayTileCache::getTile(Cell *cell, PixBlk8<64, 64> &out, int k)
{
    if (!cell || !*cell)
        return false;
    touch(*cell);
    out.assign((*cell)->tiles[k]);
    return true;
}

void DisplayTileCache::putTile(Cell *cell, const PixBlk8<64, 64> &tile, int k)
{
    Entry *e = entryFor(cell);
    if (!e)
        return;
    PixBlk8<64, 64> &t = e->tiles[k];
    // Only a change between uniform and block alters the total; replacing a block by a block costs
    // nothing.
    if (t.block && !tile.block)
        reserve(-4096);
    else if (!t.block && tile.block)
        reserve(4096);
    t.assign(tile);
}

bool DisplayTileCache::getMask(Cell *cell, PixBlk1<64, 64> &out, int k)
{
    if (!cell || !*cell)
        return false;
    touch(*cell);
    out.assign((*cell)->masks[k]);
    return true;
}

void DisplayTileCache::putMask(Cell *cell, const PixBlk1<64, 64> &mask, int k)
{
    Entry *e = entryFor(cell);
    if (!e)
        return;
    // The copy first, so that a failure leaves the entry and the total as
    // they were.
    PixBlk1<64, 64> copy(mask);
    PixBlk1<64, 64> &m = e->masks[k];
    if (m.block && !copy.block)
        reserve(-512);
    else if (!m.block && copy.block)
        reserve(512);
    m.swap(copy);
}

} // namespace QZ
