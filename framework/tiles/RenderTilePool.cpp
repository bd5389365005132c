#include "framework/tiles/RenderTilePool.h"

namespace QZ {

RenderTilePool::Item::Item() : slots16(tiles16), slots8(tiles8), owner(nullptr), newer(nullptr), older(nullptr) {}

int RenderTilePool::Item::bytes() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        if (tiles16[i].block)
            n += 8192;
        if (tiles8[i].block)
            n += 4096;
    }
    return n;
}

RenderTilePool::RenderTilePool()
    : items(nullptr), newest(nullptr), oldest(nullptr), count(0), budget(0), held(0)
{
}

RenderTilePool::~RenderTilePool() { configure(0, 0); }

void RenderTilePool::configure(int newBudget, int newCount)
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

void RenderTilePool::clearItem(Item *item)
{
    held -= item->bytes();
    for (int i = 0; i < 5; ++i) {
        item->tiles16[i].setUniform(0);
        item->tiles8[i].setUniform(0);
    }
    if (item->owner)
        *item->owner = nullptr;
    item->owner = nullptr;
}

void RenderTilePool::touch(Item *item)
{
    if (item == newest)
        return;
    // Unlink.
    if (item->newer)
        item->newer->older = item->older;
    if (item->older)
        item->older->newer = item->newer;
    if (item == oldest)
        oldest = item->newer;
    // Relink at the newest end.
    item->newer = nullptr;
    item->older = newest;
    if (newest)
        newest->newer = item;
    newest = item;
    if (!oldest)
        oldest = item;
}

RenderTilePool::Item *RenderTilePool::takeOldest(Item **owner)
{
    if (!items)
        return nullptr;
    Item *item = oldest;
    touch(item);
    clearItem(item);
    item->owner = owner;
    return item;
}

void RenderTilePool::reserve(int delta)
{
    if (held + delta > budget)
        for (Item *item = oldest; item && item != newest && held + delta > budget; item = item->newer)
            clearItem(item);
    held += delta;
}

RenderTilePool renderTilePool;

} // namespace QZ
