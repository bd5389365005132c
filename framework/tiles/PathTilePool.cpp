#include "framework/tiles/PathTilePool.h"

namespace QZ {

int PathTilePool::Item::bytes() const
{
    int n = 0;
    for (const PixBlk8<64, 64> &s : slots)
        if (s.block)
            n += 4096;
    return n;
}

PathTilePool::PathTilePool() : items(nullptr), newest(nullptr), oldest(nullptr), count(0), budget(0), held(0) {}

PathTilePool::~PathTilePool() { configure(0, 0); }

void PathTilePool::configure(int newBudget, int newCount)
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

void PathTilePool::clearItem(Item *item)
{
    held -= item->bytes();
    for (PixBlk8<64, 64> &s : item->slots)
        s.setUniform(0);
    if (item->owner)
        *item->owner = nullptr;
    item->owner = nullptr;
}

void PathTilePool::touch(Item *item)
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

PathTilePool::Item *PathTilePool::takeOldest(Item **owner)
{
    if (!items)
        return nullptr;
    Item *item = oldest;
    touch(item);
    clearItem(item);
    item->owner = owner;
    return item;
}

void PathTilePool::reserve(int delta)
{
    if (held + delta > budget)
        for (Item *item = oldest; item && item != newest && held + delta > budget; item = item->newer)
            clearItem(item);
    held += delta;
}

void PathTilePool::putTile(Item **cell, const PixBlk8<64, 64> &tile, int slot)
{
    Item *item = *cell;
    if (item)
        touch(item);
    else
        item = *cell = takeOldest(cell);
    if (!item)
        return;
    PixBlk8<64, 64> &s = item->slots[slot];
    if (s.block && !tile.block)
        reserve(-4096);
    else if (!s.block && tile.block)
        reserve(4096);
    s.assign(tile);
}

PathTilePool pathTilePool;

} // namespace QZ
