#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The one pool whose items hold the rendered tiles of the path render
// caches, under a byte budget with least-recently-used reuse, of the render
// tile pool's design. Each item points back at the grid cell that owns it;
// taking an item for a new owner empties it and clears the old owner's
// cell. Bytes held counts 4096 per slot with a block. Unlocked: one calling
// thread.
class PathTilePool {
public:
    struct Item {
        Item() : owner(nullptr), newer(nullptr), older(nullptr) {}
        Item(const Item &) = delete;
        Item &operator=(const Item &) = delete;

        // Slot 0 the coverage, 1..3 red, green and blue.
        PixBlk8<64, 64> slots[4];
        Item **owner;
        Item *newer;
        Item *older;

        // The bytes the slots with blocks hold.
        int bytes() const;
    };

    PathTilePool();
    ~PathTilePool();
    PathTilePool(const PathTilePool &) = delete;
    PathTilePool &operator=(const PathTilePool &) = delete;

    // A count of 1 is taken as 2. The current budget and count change
    // nothing. Otherwise every item is freed (owners' cells cleared) and,
    // when both are positive, count empty items are made, the first newest;
    // bytes held 0. Throws ErrNoMemory when the items cannot be had, leaving
    // none.
    void configure(int budget, int count);
    // The oldest item, emptied, made newest and given to owner (its old
    // owner's cell cleared); none when the pool has no items.
    Item *takeOldest(Item **owner);
    // Accounts delta bytes, first emptying items from the oldest end (never
    // the newest) until the budget holds; past that the budget is exceeded.
    void reserve(int delta);
    void touch(Item *item);
    // Empties the item (its bytes no longer held) and clears its owner's
    // cell.
    void clearItem(Item *item);
    // Puts a shared copy of tile into one slot of the cell's item, taking an
    // item for the cell when it has none (nothing when the pool has none)
    // and touching it otherwise; the bytes are accounted before the slot
    // changes.
    void putTile(Item **cell, const PixBlk8<64, 64> &tile, int slot);

    Item *items;
    Item *newest;
    Item *oldest;
    int32_t count;
    int32_t budget;
    int32_t held;
};

extern PathTilePool pathTilePool;

} // namespace QZ
