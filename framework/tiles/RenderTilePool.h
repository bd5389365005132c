#pragma once
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// The one pool whose items hold the composed tiles of the render caches,
// under a byte budget with least-recently-used reuse. Each item points back
// at the item pointer of the cache entry that owns it; taking an item for a
// new owner empties it and clears the old owner's pointer. Bytes held
// counts 8192 per 16-bit and 4096 per 8-bit slot with a block. Unlocked:
// one calling thread.
class RenderTilePool {
public:
    struct Item {
        Item();
        Item(const Item &) = delete;
        Item &operator=(const Item &) = delete;

        // Slot 0 the coverage, 1..4 the planes.
        PixBlk16<64, 64> tiles16[5];
        PixBlk8<64, 64> tiles8[5];
        PixBlk16<64, 64> *slots16;
        PixBlk8<64, 64> *slots8;
        Item **owner;
        Item *newer;
        Item *older;

        // The bytes the slots with blocks hold.
        int bytes() const;
    };

    RenderTilePool();
    ~RenderTilePool();
    RenderTilePool(const RenderTilePool &) = delete;
    RenderTilePool &operator=(const RenderTilePool &) = delete;

    // A count of 1 is taken as 2. A different budget or count rebuilds the
    // pool: every item freed (owners detached), then, when both are
    // positive, count empty items, the first newest; bytes held 0. Throws
    // ErrNoMemory when the items cannot be had, leaving none.
    void configure(int budget, int count);
    // The oldest item, emptied, made newest and given to owner (its old
    // owner's pointer cleared); none when the pool has no items.
    Item *takeOldest(Item **owner);
    // Accounts delta bytes, first emptying items from the oldest end (never
    // the newest) until the budget holds; past that the budget is exceeded.
    void reserve(int delta);
    void touch(Item *item);
    // Empties the item (its bytes no longer held) and detaches its owner.
    void clearItem(Item *item);

    Item *items;
    Item *newest;
    Item *oldest;
    int32_t count;
    int32_t budget;
    int32_t held;
};

extern RenderTilePool renderTilePool;

} // namespace QZ
