#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The one global pool of rendered display tiles of every view, under a byte
// budget with least-recently-used reuse. A view reaches its tiles through
// grid cells (DisplayTileGrid), each pointing at the entry that holds its
// tile or at nothing; the pool may take an entry from its cell at any time,
// which then reads as empty. Bytes counted: 4096 per tile and 512 per mask
// that holds a block. All operations act on the one instance. Unlocked: one
// calling thread.
class DisplayTileCache {
public:
    struct Entry {
        Entry() : owner(nullptr), next(nullptr), prev(nullptr) {}
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        // Red, green, blue and alpha of one display tile.
        PixBlk8<64, 64> tiles[4];
        // 0 the active-layer outline, 1 the selection outline.
        PixBlk1<64, 64> masks[2];
        Entry **owner; // the cell that points at this entry
        Entry *next;   // toward the most recently used end
        Entry *prev;

        int size() const;
    };
    // A grid cell: the entry holding its tile, or none.
    using Cell = Entry *;

    // A count of 1 is taken as 2. The current budget and count change
    // nothing. Otherwise every entry is destroyed (its cell cleared) and,
    // when both are positive, count empty entries are made, entry 0 the most
    // recent; total 0. Throws ErrNoMemory when the entries cannot be had,
    // leaving the pool off.
    static void configure(int budget, int entryCount);
    static void touch(Entry *entry);
    // The entry's bytes leave the total, its tiles and masks become uniform
    // 0 and its cell is cleared.
    static void empty(Entry *entry);
    // The least recent entry, emptied, made most recent and pointed at by
    // the cell; none while the pool is off.
    static Entry *obtain(Cell *cell);
    // Accounts delta bytes, first emptying entries from the least recent
    // end (never the most recent) until the budget holds; past that the
    // budget is exceeded.
    static void reserve(int delta);

    // Cell operations; a null cell address reads as an empty cell. The gets
    // touch the entry; the puts obtain one for an empty cell (nothing is
    // stored while the pool is off) or touch it. Tiles are shared, masks
    // copied: a mask copy that cannot be had throws ErrNoMemory, leaving the
    // entry as it was.
    static bool getTile(Cell *cell, PixBlk8<64, 64> &out, int k);
    static void putTile(Cell *cell, const PixBlk8<64, 64> &tile, int k);
    static bool getMask(Cell *cell, PixBlk1<64, 64> &out, int k);
    static void putMask(Cell *cell, const PixBlk1<64, 64> &mask, int k);

    static DisplayTileCache &pool();

    Entry *entries; // entryCount of them; none while the pool is off
    Entry *mostRecent;
    Entry *leastRecent;
    int32_t entryCount;
    int32_t budget;
    int32_t total;

private:
    DisplayTileCache();
    ~DisplayTileCache();
    DisplayTileCache(const DisplayTileCache &) = delete;
    DisplayTileCache &operator=(const DisplayTileCache &) = delete;
    void destroyEntries();

    static DisplayTileCache instance;
};

} // namespace QZ
