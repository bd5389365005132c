#pragma once
#include "framework/core/Array.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileBuf8.h"

#include <cstdint>

namespace QZ {

// Process-wide holders of tile records for the display and stroke
// renderers, which own what goes into them. Unlocked: one calling thread.

// A list of cache entries, each holding one fixed set of tile records, with
// a byte budget. The entries form one doubly linked chain, head first.
template <class Tiles>
class TileCacheList {
public:
    struct Entry {
        Entry() : owner(nullptr), previous(nullptr), next(nullptr) {}
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        // Releases the tiles; the int that refers to this entry from outside,
        // when set, becomes 0.
        ~Entry()
        {
            if (owner)
                *owner = 0;
        }

        Tiles tiles;
        int *owner;
        Entry *previous;
        Entry *next;
    };

    // No entries, entry count 10000, budget 0.
    TileCacheList() : entries(nullptr), head(nullptr), tail(nullptr), count(10000), budget(0), bytesInUse(0) {}
    TileCacheList(const TileCacheList &) = delete;
    TileCacheList &operator=(const TileCacheList &) = delete;
    ~TileCacheList() { destroyEntries(); }

    // A count of 1 is taken as 2. The current budget and count only zero the
    // bytes in use. Otherwise every entry is destroyed and, when both are
    // above 0, count fresh entries are chained (entry i's previous is entry
    // i - 1). Throws ErrNoMemory when the entries cannot be had, leaving the
    // list without entries (the new budget and count stored).
    void resize(int newBudget, int newCount)
    {
        if (newCount == 1)
            newCount = 2;
        if (newCount == count && newBudget == budget) {
            bytesInUse = 0;
            return;
        }
        destroyEntries();
        budget = newBudget;
        count = newCount;
        bytesInUse = 0;
        if (budget <= 0 || count <= 0)
            return;
        entries = new Entry[static_cast<size_t>(count)];
        for (int i = 1; i < count; ++i) {
            entries[i].previous = &entries[i - 1];
            entries[i - 1].next = &entries[i];
        }
        head = &entries[0];
        tail = &entries[count - 1];
    }

    Entry *entries; // count of them while budget and count are above 0
    Entry *head;
    Entry *tail;
    int count;
    int budget;
    int bytesInUse;

private:
    void destroyEntries()
    {
        delete[] entries;
        entries = head = tail = nullptr;
    }
};

// What one entry of each cache holds.
struct RenderCacheTiles8 {
    PixBlk8<64, 64> tiles[4];
};
struct RenderCacheTiles16 {
    PixBlk16<64, 64> tiles[5];
    PixBlk8<64, 64> tiles8[5];
};

// Render tiles at 8 bits (n * 16384, n) and at 16 bits (n * 32768, 2n).
// The display tiles' pool is the display library's DisplayTileCache.
extern TileCacheList<RenderCacheTiles8> RenderTileCache8;
extern TileCacheList<RenderCacheTiles16> RenderTileCache16;

// Two scratch tile arrays of the layer-tree renderer, empty at start.
extern TileBuf8 scratchTiles8[2];

// Road image records of the stroke renderer; destroying the list destroys
// its records.
class RoadImageArray : public Array<RoadImage> {
public:
    RoadImageArray() : Array<RoadImage>(1024, 1024) {}
    ~RoadImageArray()
    {
        for (RoadImage &r : *this)
            r.~RoadImage();
        removeAll();
    }
};
extern RoadImageArray RoadImageList;

} // namespace QZ
