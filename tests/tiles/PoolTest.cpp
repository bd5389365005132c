// Copy on write and the block pools, observed through reference counts,
// shared storage, the spare stack and the page list.
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TilePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

using namespace QZ;

namespace {

// Tiles that hold pooled blocks for the length of a test.
template <class Tile>
struct Holder {
    std::vector<std::unique_ptr<Tile>> tiles;

    Tile *take()
    {
        tiles.push_back(std::make_unique<Tile>());
        tiles.back()->allocBlock();
        return tiles.back().get();
    }
    // Pops the spare stack until it is empty.
    void drainSpares()
    {
        while (Tile::spares().count > 0)
            take();
    }
};

std::set<TilePage *> livePages(TilePool &pool)
{
    std::set<TilePage *> s;
    for (TilePage *p : pool.pages)
        if (p)
            s.insert(p);
    return s;
}

int chunkHeadersUsed(TilePool &pool)
{
    int used = 0;
    for (TileBlockChunk *c : pool.chunks)
        used += c ? c->used : 0;
    return used;
}

int freePageSlots(TilePool &pool)
{
    int n = 0;
    for (TilePage *p : pool.pages)
        if (p)
            n += TilePool::kPageBlocks - p->used;
    return n;
}

// Empties the spare stack and takes blocks until fewer than 32 free page
// slots remain (each refill takes 32 of them while there are that many).
template <class Tile>
void useFreeSlots(Holder<Tile> &hold)
{
    hold.drainSpares();
    while (freePageSlots(Tile::pool()) >= TilePool::kRefill) {
        hold.take();
        hold.drainSpares();
    }
}

template <class Tile>
void fillPattern(Tile &t, unsigned seed)
{
    auto *d = t.data();
    for (int i = 0; i < Tile::kSamples; ++i)
        d[i] = static_cast<typename Tile::Sample>(seed + i * 7);
}

template <class T>
class TileDepth : public ::testing::Test {};
using Depths = ::testing::Types<Tile8, Tile16>;
TYPED_TEST_SUITE(TileDepth, Depths);

TYPED_TEST(TileDepth, MakeUniqueOfASharedTileCopiesOnce)
{
    using Tile = TypeParam;
    Tile a;
    a.allocBlock();
    fillPattern(a, 3);
    a.modified = 0;
    Tile b(a);
    EXPECT_EQ(b.block, a.block);
    EXPECT_EQ(a.block->refCount, 2);

    TileBlock *old = a.block;
    b.makeUnique();
    EXPECT_EQ(a.block, old); // the other tile keeps the old block
    EXPECT_NE(b.block, old);
    EXPECT_EQ(a.block->refCount, 1);
    EXPECT_EQ(b.block->refCount, 1);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), Tile::kBlockBytes), 0);
    EXPECT_EQ(b.modified, 1);
    EXPECT_EQ(a.modified, 0);

    // An exclusive block is not copied again.
    TileBlock *own = b.block;
    b.makeUnique();
    EXPECT_EQ(b.block, own);

    // Writes through the copy leave the source.
    b.data()[0] = static_cast<typename Tile::Sample>(a.data()[0] + 1);
    EXPECT_NE(a.data()[0], b.data()[0]);
}

TYPED_TEST(TileDepth, MakeUniqueOfAUniformTileOnlyMarksIt)
{
    TypeParam t(0x4000);
    t.makeUnique();
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.modified, 1);
}

TYPED_TEST(TileDepth, AssignSharesAndSelfAssignKeepsTheCount)
{
    using Tile = TypeParam;
    Tile a;
    a.allocBlock();
    a.value = 0x1111;
    a.modified = 1;
    EXPECT_EQ(a.addRef(), 2);
    --a.block->refCount; // the reference taken above goes back

    a.assign(a);
    EXPECT_EQ(a.block->refCount, 1);

    Tile b(0x2200);
    b.assign(a);
    EXPECT_EQ(b.block, a.block);
    EXPECT_EQ(b.value, 0x1111);
    EXPECT_EQ(b.modified, 1);
    EXPECT_EQ(a.block->refCount, 2);

    // Two records of one block assigned to each other keep the count.
    b.assign(a);
    EXPECT_EQ(a.block->refCount, 2);

    Tile c(0x3300);
    c.shareBlock(a);
    EXPECT_EQ(c.block, a.block);
    EXPECT_EQ(c.value, Tile(0x3300).value); // value and flag untouched
    EXPECT_EQ(a.block->refCount, 3);

    // Assigning a uniform tile gives the share back.
    c.assign(Tile(0));
    EXPECT_EQ(c.block, nullptr);
    EXPECT_EQ(a.block->refCount, 2);

    Tile u;
    EXPECT_EQ(u.addRef(), -1);
    EXPECT_EQ(u.block, nullptr);
}

TEST(TileRecord, PrepareFillsWithTheSampleValue)
{
    Tile8 t8(0x8080);
    t8.prepare(true);
    ASSERT_NE(t8.data(), nullptr);
    EXPECT_EQ(t8.modified, 1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t8.data()[i], 0x80);

    Tile16 t16(0x1234);
    t16.prepare(true);
    ASSERT_NE(t16.data(), nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t16.data()[i], 0x1234);

    // A tile with a block is left alone, modified included.
    t16.modified = 0;
    TileBlock *b = t16.block;
    t16.prepare(true);
    EXPECT_EQ(t16.block, b);
    EXPECT_EQ(t16.modified, 0);
}

TEST(TileRecord, CheckUniformCollapsesOnlyModifiedEqualBlocks)
{
    struct Case {
        int differingAt; // -1: all equal
        uint8_t modified;
        bool collapses;
    } cases[] = {
        {-1, 1, true}, {0, 1, false}, {1, 1, false}, {2047, 1, false}, {4095, 1, false}, {-1, 0, false},
    };
    for (const Case &c : cases) {
        Tile8 t;
        t.allocBlock();
        std::memset(t.data(), 7, 4096);
        if (c.differingAt >= 0)
            t.data()[c.differingAt] = 8;
        t.modified = c.modified;
        EXPECT_EQ(t.checkUniform(), c.collapses) << c.differingAt;
        EXPECT_EQ(t.modified, 0);
        if (c.collapses) {
            EXPECT_EQ(t.block, nullptr);
            EXPECT_EQ(t.value, 7 * 257);
        } else {
            EXPECT_NE(t.block, nullptr);
        }
    }

    Tile16 w;
    w.allocBlock();
    for (int i = 0; i < 4096; ++i)
        w.data()[i] = 0x1234;
    w.modified = 1;
    EXPECT_TRUE(w.checkUniform());
    EXPECT_EQ(w.value, 0x1234);

    // A uniform tile is not touched apart from its flag.
    Tile16 u(0x55);
    u.modified = 1;
    EXPECT_FALSE(u.checkUniform());
    EXPECT_EQ(u.value, 0x55);
    EXPECT_EQ(u.modified, 0);
}

TEST(TileRecord, CheckUniformRectLooksOnlyInsideTheRectangle)
{
    Tile8 t;
    t.allocBlock();
    std::memset(t.data(), 9, 4096);
    t.data()[5 * 64 + 40] = 1; // outside 32 x 32
    t.modified = 1;
    EXPECT_TRUE(t.checkUniformRect(32, 32));
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 9 * 257);

    Tile16 w;
    w.allocBlock();
    for (int i = 0; i < 4096; ++i)
        w.data()[i] = 3;
    w.data()[31 * 64 + 31] = 4; // inside
    w.modified = 1;
    EXPECT_FALSE(w.checkUniformRect(32, 32));
    EXPECT_NE(w.block, nullptr);
    EXPECT_EQ(w.modified, 0);
}

TEST(TileRecord, SetRectMask)
{
    struct Case {
        IntRect rect;
        int x, y;
        int uniform; // -1: samples
    } cases[] = {
        {IntRect(10, 20, 30, 40), 0, 0, -1},
        {IntRect(10, 20, 30, 40), 64, 0, 0},
        {IntRect(-5, -5, 100, 100), 0, 0, 0xFFFF},
        {IntRect(0, 0, 63, 63), 0, 0, 0xFFFF},
        {IntRect(), 0, 0, 0},           // invalid
        {IntRect(64, 0, 70, 63), 0, 0, 0}, // touches the right neighbour only
        {IntRect(63, 63, 63, 63), 0, 0, -1},
    };
    for (const Case &c : cases) {
        Tile8 t8;
        t8.allocBlock(); // any earlier content is dropped
        t8.setRectMask(c.x, c.y, c.rect);
        Tile16 t16(0x7777);
        t16.setRectMask(c.x, c.y, c.rect);
        if (c.uniform >= 0) {
            EXPECT_EQ(t8.block, nullptr);
            EXPECT_EQ(t8.value, c.uniform);
            EXPECT_EQ(t8.modified, 0);
            EXPECT_EQ(t16.block, nullptr);
            EXPECT_EQ(t16.value, c.uniform);
            continue;
        }
        ASSERT_NE(t8.data(), nullptr);
        ASSERT_NE(t16.data(), nullptr);
        EXPECT_EQ(t8.modified, 1);
        for (int r = 0; r < 64; ++r) {
            for (int col = 0; col < 64; ++col) {
                const bool in = c.rect.contains(c.x + col, c.y + r);
                ASSERT_EQ(t8.data()[r * 64 + col], in ? 0xFF : 0) << r << "," << col;
                ASSERT_EQ(t16.data()[r * 64 + col], in ? 0xFFFF : 0);
            }
        }
    }
}

TEST(TilePools, ReleasingThirtyThreeBlocksKeepsThirtyTwoSpare)
{
    Holder<Tile8> hold;
    hold.drainSpares();
    std::vector<Tile8> tiles(33);
    for (Tile8 &t : tiles)
        t.allocBlock();
    hold.drainSpares();

    std::vector<TileBlock *> headers;
    for (Tile8 &t : tiles)
        headers.push_back(t.block);
    for (Tile8 &t : tiles)
        t.release();

    Array<TileBlock *> &spares = Tile8::spares();
    ASSERT_EQ(spares.count, 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(spares[i], headers[i]);
        EXPECT_EQ(headers[i]->refCount, 0);
        EXPECT_NE(headers[i]->page, nullptr); // a spare keeps its page slot
    }
    EXPECT_EQ(headers[32]->page, nullptr); // the 33rd went back to page and chunk

    // The next block comes from the top of the stack.
    Tile8 again;
    again.allocBlock();
    EXPECT_EQ(again.block, headers[31]);
    EXPECT_EQ(again.block->refCount, 1);
}

TEST(TilePools, AnEmptyStackIsRefilledThirtyTwoAtATime)
{
    Holder<Tile16> hold;
    hold.drainSpares();
    Tile16 first;
    first.allocBlock();
    EXPECT_EQ(Tile16::spares().count, 31);
    for (int i = 0; i < 31; ++i)
        hold.take();
    EXPECT_EQ(Tile16::spares().count, 0);
    hold.take(); // the 33rd
    EXPECT_EQ(Tile16::spares().count, 31);
}

TEST(TilePools, AnEmptiedPageIsFreedAndItsEntryReused)
{
    TilePool &pool = Tile8::pool();
    Holder<Tile8> hold;
    const std::set<TilePage *> before = livePages(pool);

    // Hold every block of a page made during this test.
    TilePage *page = nullptr;
    std::vector<Tile8 *> onPage;
    while (onPage.size() < TilePool::kPageBlocks) {
        Tile8 *t = hold.take();
        if (!page && !before.count(t->block->page))
            page = t->block->page;
        if (page && t->block->page == page)
            onPage.push_back(t);
    }
    int entry = -1;
    for (int i = 0; i < pool.pages.count; ++i)
        if (pool.pages[i] == page)
            entry = i;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(page->used, TilePool::kPageBlocks);

    // A full spare stack of other blocks, so that the page's blocks go home.
    hold.drainSpares();
    std::vector<Tile8> others(TilePool::kMaxSpares);
    for (Tile8 &t : others)
        t.allocBlock();
    for (Tile8 &t : others) {
        ASSERT_NE(t.block->page, page);
        t.release();
    }
    ASSERT_EQ(Tile8::spares().count, TilePool::kMaxSpares);

    for (Tile8 *t : onPage)
        t->release();
    EXPECT_EQ(pool.pages[entry], nullptr);
    EXPECT_EQ(Tile8::spares().count, TilePool::kMaxSpares);

    // Use up the free slots 32 at a time; the next refill then needs a new
    // page, which goes into the highest null entry (the freed page's own when
    // no other page was freed before).
    useFreeSlots(hold);
    int highestNull = -1;
    for (int i = pool.pages.count - 1; i >= 0 && highestNull < 0; --i)
        if (!pool.pages[i])
            highestNull = i;
    ASSERT_GE(highestNull, 0);
    const int entries = pool.pages.count;
    Tile8 *fresh = hold.take();
    EXPECT_EQ(pool.pages[highestNull], fresh->block->page);
    EXPECT_EQ(pool.pages.count, entries);
}

// Memory runs out in the middle of a refill.
struct FailingBlocks {
    static bool failing;
    static void *alloc(size_t n) { return failing ? nullptr : std::malloc(n); }
    static void *realloc(void *p, size_t n) { return failing ? nullptr : std::realloc(p, n); }
    static void free(void *p) { std::free(p); }
};
bool FailingBlocks::failing = false;

TEST(TilePools, AFailedRefillLeavesSharingAndHeaderSlotsIntact)
{
    TilePool &pool = Tile8::pool();
    Holder<Tile8> hold;
    Tile8 &a = *hold.take();
    Tile8 b(a);
    ASSERT_EQ(a.block->refCount, 2);
    // Fewer than 32 free page slots, an empty stack and no kept page: the
    // refill takes those and then fails to get a page.
    useFreeSlots(hold);
    pool.releaseKept();
    const int free = freePageSlots(pool);
    const int headersUsed = chunkHeadersUsed(pool);
    const int pageEntries = pool.pages.count;

    const SystemAllocator old = setSystemAllocator({&FailingBlocks::alloc, &FailingBlocks::realloc, &FailingBlocks::free});
    FailingBlocks::failing = true;
    bool threw = false;
    try {
        b.makeUnique();
    } catch (Err e) {
        threw = true;
        EXPECT_EQ(e, ErrNoMemory);
    }
    FailingBlocks::failing = false;
    setSystemAllocator(old);

    EXPECT_TRUE(threw);
    EXPECT_EQ(b.block, a.block);
    EXPECT_EQ(a.block->refCount, 2);
    // The blocks that were found wait as spares; the other header slots went
    // back to their chunk.
    EXPECT_EQ(Tile8::spares().count, free);
    EXPECT_EQ(chunkHeadersUsed(pool), headersUsed + free);
    EXPECT_EQ(freePageSlots(pool), 0);
    EXPECT_EQ(pool.pages.count, pageEntries);

    // With memory back the same call succeeds.
    b.makeUnique();
    EXPECT_NE(b.block, a.block);
    EXPECT_EQ(a.block->refCount, 1);
    EXPECT_EQ(b.block->refCount, 1);
}

// Where the system has large memory pages, pages of blocks lie side by side
// in runs aligned to that size: a new run only once every run is full, each
// slot one page's data (no two overlap), a run freed with its last page, and
// a run that cannot be had fails the refill like any missing memory.
// Elsewhere every page has a block of its own.
template <class Tile>
void checkRuns()
{
    TilePool &pool = Tile::pool();
    Holder<Tile> hold;
    const size_t large = memLargePageBytes();
    const size_t bytes = static_cast<size_t>(TilePool::kPageBlocks) * pool.blockBytes;
    if (large == 0) {
        for (int i = 0; i < 3 * TilePool::kPageBlocks; ++i)
            EXPECT_EQ(hold.take()->block->page->run, nullptr);
        EXPECT_EQ(pool.runs.count, 0);
        return;
    }
    const int perRun = static_cast<int>(large / bytes);
    const uint32_t full = perRun == 32 ? 0xFFFFFFFFu : (1u << perRun) - 1;
    std::set<TileRun *> before(pool.runs.items, pool.runs.items + pool.runs.count);
    auto pagesOf = [&](TileRun *run) {
        std::vector<TilePage *> on;
        for (TilePage *p : pool.pages)
            if (p && p->run == run)
                on.push_back(p);
        return on;
    };
    // Every block of a run made during this test, held.
    TileRun *fresh = nullptr;
    for (;;) {
        hold.drainSpares();
        if (fresh && fresh->taken == full) {
            bool pagesFull = true;
            for (TilePage *p : pagesOf(fresh))
                pagesFull = pagesFull && p->used == TilePool::kPageBlocks;
            if (pagesFull)
                break;
        }
        Tile *t = hold.take();
        if (!fresh && !before.count(t->block->page->run)) {
            fresh = t->block->page->run;
            ASSERT_NE(fresh, nullptr);
            for (TileRun *r : before)
                EXPECT_EQ(r->taken, full); // a new run only once the others are full
        }
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fresh->data) % large, 0u);
    EXPECT_GE(fresh->data, static_cast<uint8_t *>(fresh->raw));
    EXPECT_LE(fresh->data + large, static_cast<uint8_t *>(fresh->raw) + 2 * large);
    const std::vector<TilePage *> on = pagesOf(fresh);
    ASSERT_EQ(static_cast<int>(on.size()), perRun);
    std::set<int> slots;
    for (TilePage *p : on) {
        slots.insert(p->runSlot);
        EXPECT_EQ(p->data, fresh->data + static_cast<size_t>(p->runSlot) * bytes);
    }
    EXPECT_EQ(static_cast<int>(slots.size()), perRun);
    // Each held block of the run keeps its own samples.
    std::vector<Tile *> mine;
    for (auto &t : hold.tiles)
        if (t->block->page->run == fresh)
            mine.push_back(t.get());
    ASSERT_EQ(static_cast<int>(mine.size()), perRun * TilePool::kPageBlocks);
    for (size_t i = 0; i < mine.size(); ++i)
        fillPattern(*mine[i], static_cast<unsigned>(i));
    size_t wrong = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        const auto *d = mine[i]->data();
        for (int k = 0; k < Tile::kSamples; ++k)
            wrong += d[k] != static_cast<typename Tile::Sample>(i + k * 7);
    }
    EXPECT_EQ(wrong, 0u);

    // Every run is full and no page has room: the next page needs a new
    // run, and without memory the refill fails and leaves the runs as they
    // were.
    Tile &a = *hold.take();
    Tile b(a);
    for (;;) {
        hold.drainSpares();
        bool allFull = true;
        for (TileRun *r : pool.runs)
            allFull = allFull && r->taken == full;
        if (allFull && freePageSlots(pool) < TilePool::kRefill)
            break;
        hold.take();
    }
    const int runsBefore = pool.runs.count;
    const SystemAllocator old = setSystemAllocator({&FailingBlocks::alloc, &FailingBlocks::realloc, &FailingBlocks::free});
    FailingBlocks::failing = true;
    bool threw = false;
    try {
        b.makeUnique();
    } catch (Err e) {
        threw = e == ErrNoMemory;
    }
    FailingBlocks::failing = false;
    setSystemAllocator(old);
    EXPECT_TRUE(threw);
    EXPECT_EQ(pool.runs.count, runsBefore);
    // The blocks the failed refill found wait as spares; past them, the
    // same call gets its new run.
    hold.drainSpares();
    b.makeUnique();
    EXPECT_EQ(pool.runs.count, runsBefore + 1);
    b.release();

    // The run goes once its last page does (the spare stack full of other
    // blocks, so that the run's blocks go home): at once when its pages are
    // not kept for reuse, else when the kept pages are freed.
    std::vector<Tile> others(TilePool::kMaxSpares);
    for (Tile &t : others) {
        t.allocBlock();
        ASSERT_NE(t.block->page->run, fresh);
    }
    for (Tile &t : others)
        t.release();
    for (Tile *t : mine)
        t->release();
    pool.releaseKept();
    for (TileRun *r : pool.runs)
        EXPECT_NE(r, fresh);
}

TEST(TilePools, PagesLieInRunsOfTheLargePageSizeWhereTheSystemHasThem)
{
    checkRuns<Tile8>();
    checkRuns<Tile16>();
}

// Counts the system blocks of at least one page's data that are taken and
// still held, and can refuse every request.
struct CountingBlocks {
    static size_t pageBytes;
    static int taken;
    static std::set<void *> *held; // every block taken and not yet freed
    static bool failing;
    static void *alloc(size_t n)
    {
        if (failing)
            return nullptr;
        void *p = std::malloc(n);
        if (p && n >= pageBytes)
            ++taken;
        if (p && held)
            held->insert(p);
        return p;
    }
    static void *realloc(void *p, size_t n)
    {
        if (failing)
            return nullptr;
        void *q = std::realloc(p, n);
        if (q && held) {
            held->erase(p);
            held->insert(q);
        }
        return q;
    }
    static void free(void *p)
    {
        if (p && held)
            held->erase(p);
        std::free(p);
    }
};
size_t CountingBlocks::pageBytes = 0;
int CountingBlocks::taken = 0;
std::set<void *> *CountingBlocks::held = nullptr;
bool CountingBlocks::failing = false;

// A pool of its own with the counting allocator underneath for its life.
struct CountedPool {
    std::set<void *> held;
    SystemAllocator old;
    explicit CountedPool(int blockBytes)
    {
        CountingBlocks::pageBytes = static_cast<size_t>(TilePool::kPageBlocks) * blockBytes;
        CountingBlocks::taken = 0;
        CountingBlocks::failing = false;
        CountingBlocks::held = &held;
        old = setSystemAllocator({&CountingBlocks::alloc, &CountingBlocks::realloc, &CountingBlocks::free});
    }
    ~CountedPool()
    {
        setSystemAllocator(old);
        CountingBlocks::held = nullptr;
    }
};

// Takes whole pages of blocks from the pool (every header off the stack).
std::vector<TileBlock *> takePages(TilePool &pool, Array<TileBlock *> &stack, int pageCount)
{
    std::vector<TileBlock *> got;
    for (int i = 0; i < pageCount * TilePool::kPageBlocks / TilePool::kRefill; ++i) {
        pool.refill(stack, TilePool::kRefill);
        while (stack.count > 0)
            got.push_back(stack.items[--stack.count]);
    }
    return got;
}

int listedPages(TilePool &pool)
{
    int n = 0;
    for (TilePage *p : pool.pages)
        n += p != nullptr;
    return n;
}

int keptPages(TilePool &pool)
{
    int n = 0;
    for (TilePage *p = pool.kept; p; p = p->nextKept) {
        EXPECT_EQ(p->used, 0);
        ++n;
    }
    EXPECT_EQ(n, pool.keptCount);
    return n;
}

// Emptied pages leave the list at once but serve the next new pages without
// new system memory, up to the bound; everything goes back at the pool's end.
template <int Bytes>
void checkKeptPages()
{
    CountedPool counted(Bytes);
    {
        TilePool pool(Bytes);
        Array<TileBlock *> stack(2048, 2048);
        const int bound = pool.keepBound();
        ASSERT_EQ(bound, TilePool::kKeepBytes / (TilePool::kPageBlocks * Bytes));
        const int n = bound + 4;
        std::vector<TileBlock *> first = takePages(pool, stack, n);
        ASSERT_EQ(listedPages(pool), n);
        EXPECT_GT(CountingBlocks::taken, 0);
        std::set<TilePage *> firstPages;
        for (TileBlock *h : first)
            firstPages.insert(h->page);
        // Every block written, as a reader fills them.
        for (TileBlock *h : first)
            std::memset(h->page->data + h->pageSlot * Bytes, 0x5A, Bytes);
        const size_t heldFull = counted.held.size();

        for (TileBlock *h : first)
            pool.giveBack(h);
        EXPECT_EQ(listedPages(pool), 0);
        EXPECT_EQ(keptPages(pool), bound);
        // The pages past the bound went back to the system.
        EXPECT_LT(counted.held.size(), heldFull);

        // The second fill takes the kept pages: no new memory.
        const int before = CountingBlocks::taken;
        const size_t heldBefore = counted.held.size();
        std::vector<TileBlock *> second = takePages(pool, stack, bound);
        EXPECT_EQ(CountingBlocks::taken, before);
        EXPECT_EQ(counted.held.size(), heldBefore);
        EXPECT_EQ(keptPages(pool), 0);
        std::set<TilePage *> secondPages;
        for (TileBlock *h : second) {
            secondPages.insert(h->page);
            EXPECT_EQ(h->page->slots[h->pageSlot], h);
            EXPECT_EQ(h->refCount, 0);
        }
        EXPECT_EQ(static_cast<int>(secondPages.size()), bound);
        for (TilePage *p : secondPages) {
            EXPECT_TRUE(firstPages.count(p));
            EXPECT_EQ(p->used, TilePool::kPageBlocks);
        }
        // Each block is its own: no two headers share a slot.
        std::set<uint8_t *> data;
        for (TileBlock *h : second)
            data.insert(h->page->data + h->pageSlot * Bytes);
        EXPECT_EQ(data.size(), second.size());
        EXPECT_FALSE(pool.releaseKept());

        // Kept pages freed on request, and again kept ones freed by the end.
        for (int i = 0; i < 3 * TilePool::kPageBlocks; ++i)
            pool.giveBack(second[i]);
        EXPECT_EQ(keptPages(pool), 3);
        EXPECT_TRUE(pool.releaseKept());
        EXPECT_EQ(keptPages(pool), 0);
        for (size_t i = 3 * TilePool::kPageBlocks; i < second.size(); ++i)
            pool.giveBack(second[i]);
        EXPECT_EQ(keptPages(pool), bound - 3);
        EXPECT_EQ(listedPages(pool), 0);
    }
    // The pool's end gave back every block it took, the kept pages' too.
    EXPECT_TRUE(counted.held.empty()) << counted.held.size();
}

TEST(TilePools, EmptiedPagesServeTheNextFillWithinTheBound)
{
    checkKeptPages<4096>();
    checkKeptPages<8192>();
}

// Refuses the first request and grants the rest.
struct RefusedOnce {
    static bool refused;
    static void *alloc(size_t n)
    {
        if (!refused) {
            refused = true;
            return nullptr;
        }
        return std::malloc(n);
    }
};
bool RefusedOnce::refused = false;

// Memory that cannot be had: a refill that needs a new page fails and
// leaves the pool as it was, kept pages are taken without asking the
// system, and the allocators give the kept pages back before they fail.
TEST(TilePools, AFailedNewPageLeavesThePoolAsItWasAndKeptPagesNeedNoMemory)
{
    CountedPool counted(4096);
    {
        TilePool pool(4096);
        Array<TileBlock *> stack(2048, 2048);
        std::vector<TileBlock *> got = takePages(pool, stack, 2);
        pool.refill(stack, TilePool::kRefill); // a third page, a quarter used
        const int entries = pool.pages.count;
        const int runs = pool.runs.count;

        CountingBlocks::failing = true;
        // The third page's free slots first, then a new page is needed.
        for (int i = 0; i < 3; ++i)
            pool.refill(stack, TilePool::kRefill);
        const int spares = stack.count;
        const int headers = chunkHeadersUsed(pool);
        bool threw = false;
        try {
            pool.refill(stack, TilePool::kRefill);
        } catch (Err e) {
            threw = e == ErrNoMemory;
        }
        EXPECT_TRUE(threw);
        EXPECT_EQ(stack.count, spares);
        EXPECT_EQ(chunkHeadersUsed(pool), headers);
        EXPECT_EQ(pool.pages.count, entries);
        EXPECT_EQ(listedPages(pool), 3);
        EXPECT_EQ(pool.runs.count, runs);
        EXPECT_EQ(keptPages(pool), 0);

        // An emptied page is taken back while memory is still refused.
        for (TileBlock *h : got)
            pool.giveBack(h);
        EXPECT_EQ(keptPages(pool), 2);
        pool.refill(stack, TilePool::kRefill);
        EXPECT_EQ(keptPages(pool), 1);
        EXPECT_EQ(listedPages(pool), 2);
        CountingBlocks::failing = false;
    }
    EXPECT_TRUE(counted.held.empty());

    // The program's pools: a refused request frees their kept pages and is
    // tried again.
    TilePool &pool = Tile8::pool();
    Holder<Tile8> hold;
    hold.drainSpares();
    pool.releaseKept();
    std::vector<Tile8> tiles(4 * TilePool::kPageBlocks);
    for (Tile8 &t : tiles)
        t.allocBlock();
    hold.drainSpares();
    std::vector<Tile8> others(TilePool::kMaxSpares);
    for (Tile8 &t : others)
        t.allocBlock();
    for (Tile8 &t : others)
        t.release();
    for (Tile8 &t : tiles)
        t.release();
    ASSERT_GT(pool.keptCount, 0);
    RefusedOnce::refused = false;
    const SystemAllocator old = setSystemAllocator({&RefusedOnce::alloc, &std::realloc, &std::free});
    void *p = nullptr;
    try {
        p = memAlloc(1000);
    } catch (...) {
    }
    setSystemAllocator(old);
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(RefusedOnce::refused);
    EXPECT_EQ(pool.keptCount, 0);
    EXPECT_EQ(pool.kept, nullptr);
    memFree(p);
}

} // namespace
