#pragma once
#include <cstddef>
#include <cstdint>

namespace QZ {

// A pool of tile items under a byte budget with least-recently-used reuse,
// the design of the render and path tile pools. Each item points back at
// the pointer of the cache entry or grid cell that owns it; taking an item
// for a new owner empties it and clears the old owner's pointer. Item has
// the links `owner`, `newer` and `older`, `bytes()` (what its slots with
// blocks hold) and `empty()` (every slot uniform 0). Unlocked: one calling
// thread.
template <class I>
class LruTilePool {
public:
    using Item = I;

    LruTilePool() = default;
    ~LruTilePool() { configure(0, 0); }
    LruTilePool(const LruTilePool &) = delete;
    LruTilePool &operator=(const LruTilePool &) = delete;

    // A count of 1 is taken as 2. The current budget and count change
    // nothing. Otherwise every item is freed (owners detached) and, when
    // both are positive, count empty items are made, the first newest;
    // bytes held 0. Throws ErrNoMemory when the items cannot be had,
    // leaving none.
    void configure(int newBudget, int newCount)
    {
        if (newCount == 1)
            newCount = 2;
        if (newBudget == budget && newCount == count && (items || newBudget <= 0 || newCount <= 0))
            return;
        for (int i = 0; i < count && items; ++i)
            if (items[i].owner)
                *items[i].owner = nullptr;
        delete[] items;
        items = newest = oldest = nullptr;
        held = 0;
        budget = newBudget;
        count = newCount;
        if (budget <= 0 || count <= 0)
            return;
        try {
            items = new Item[static_cast<size_t>(count)];
        } catch (...) {
            count = 0;
            throw;
        }
        for (int i = 0; i < count; ++i) {
            items[i].newer = i > 0 ? &items[i - 1] : nullptr;
            items[i].older = i + 1 < count ? &items[i + 1] : nullptr;
        }
        newest = &items[0];
        oldest = &items[count - 1];
    }

    // The oldest item, emptied, made newest and given to owner (its old
    // owner's pointer cleared); none when the pool has no items.
    Item *takeOldest(Item **owner)
    {
        if (!items)
            return nullptr;
        Item *item = oldest;
        touch(item);
        clearItem(item);
        item->owner = owner;
        return item;
    }

    // Accounts delta bytes, first emptying items from the oldest end (never
    // the newest) until the budget holds; past that the budget is exceeded.
    void reserve(int delta)
    {
        if (held + delta > budget)
            for (Item *item = oldest; item && item != newest && held + delta > budget; item = item->newer)
                clearItem(item);
        held += delta;
    }

    // Makes the item the newest.
    void touch(Item *item)
    {
        if (item == newest)
            return;
        if (item->newer)
            item->newer->older = item->older;
        if (item->older)
            item->older->newer = item->newer;
        if (item == oldest)
            oldest = item->newer;
        item->newer = nullptr;
        item->older = newest;
        if (newest)
            newest->newer = item;
        newest = item;
        if (!oldest)
            oldest = item;
    }

    // Empties the item (its bytes no longer held) and detaches its owner.
    void clearItem(Item *item)
    {
        held -= item->bytes();
        item->empty();
        if (item->owner)
            *item->owner = nullptr;
        item->owner = nullptr;
    }

    Item *items = nullptr;
    Item *newest = nullptr;
    Item *oldest = nullptr;
    int32_t count = 0;
    int32_t budget = 0;
    int32_t held = 0;
};

} // namespace QZ
