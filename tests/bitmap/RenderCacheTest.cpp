// The render cache and the render tile pool: victims, recency, exact keys,
// stolen items, byte accounting; the budgets and the small switches.
#include "framework/bitmap/base/RenderCache.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"

#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace QZ;
using QZTest::TestLayer;

namespace {

// Makes a tile with a block of its own, 4096 samples counting up from the seed. Tiles built
// straight from a value have no block, so the two kinds test different paths.
Tile16 blockTile(unsigned seed)
{
    Tile16 t;
    uint16_t *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(seed + i);
    return t;
}

// A cache over a 256 x 256 layer (4 x 4 cells) with a fresh pool.
struct RenderCache : ::testing::Test {
    using Point = FBitmap::Point;
    // 64 items are enough for four entries in each of the 16 cells, so the pool itself evicts
    // nothing unless a test configures it smaller.
    RenderCache() : layer(256, 256), cache(&layer) { renderTilePool.configure(1 << 24, 64); }
    // The pool is global and its items point back into the cache's cells. This body runs before
    // the members are destroyed, so those cells still exist when the items are freed.
    ~RenderCache() override { renderTilePool.configure(0, 0); }

    // Stores one plane of a constant value under the run first to last, so a later find can tell
    // by the value which store it met.
    void store(int first, int last, Point cell, unsigned value, float scale = 1.0f)
    {
        TileSet16 planes;
        planes.add(Tile16(value));
        cache.store16(first, last, scale, cell, planes, Tile16(0xFFFF));
    }
    // A hit also makes the entry the newest of its cell, so the order of finds in a test affects
    // what is evicted next. The value is written only on a hit.
    bool find(int first, int last, Point cell, float scale = 1.0f, unsigned *value = nullptr)
    {
        TileSet16 planes;
        Tile16 coverage;
        const bool hit = cache.find16(first, last, scale, cell, planes, coverage);
        if (hit && value)
            *value = planes.tiles[0].value;
        return hit;
    }
    TestLayer layer;
    FBitmap::RenderCache cache;
};

// The pool's bytes held against what its slots hold.
int slotBytes()
{
    // Adds up the bytes afresh from the items, independently of the running total that the pool
    // keeps.
    int n = 0;
    for (int i = 0; i < renderTilePool.count; ++i)
        n += renderTilePool.items[i].bytes();
    return n;
}

} // namespace

TEST_F(RenderCache, FiveStoresKeepTheLastFour)
{
    for (int i = 0; i < 5; ++i)
        store(i, i + 1, Point(1, 1), 100u * (i + 1));
    // A cell keeps four entries, so the fifth store pushed out the run 0 to 1 with value 100. The
    // values 200 to 500 remain.
    EXPECT_FALSE(find(0, 1, Point(1, 1)));
    for (int i = 1; i < 5; ++i) {
        unsigned v = 0;
        EXPECT_TRUE(find(i, i + 1, Point(1, 1), 1.0f, &v)) << i;
        EXPECT_EQ(v, 100u * (i + 1));
    }
    // Other cells hold nothing; outside the grid nothing is found or kept.
    EXPECT_FALSE(find(1, 2, Point(0, 1)));
    // 256 / 64 gives columns 0 to 3, so column 4 is the first one outside.
    store(1, 2, Point(4, 0), 1);
    EXPECT_FALSE(find(1, 2, Point(4, 0)));
}

TEST_F(RenderCache, AHitPromotesTheEntry)
{
    for (int i = 0; i < 4; ++i)
        store(i, i, Point(0, 0), i + 1);
    EXPECT_TRUE(find(0, 0, Point(0, 0))); // the oldest, now the newest
    store(9, 9, Point(0, 0), 10);
    EXPECT_TRUE(find(0, 0, Point(0, 0)));
    // With run 0 promoted, run 1 was the oldest when the fifth entry came.
    EXPECT_FALSE(find(1, 1, Point(0, 0)));
}

TEST_F(RenderCache, KeysMatchExactly)
{
    store(-1, 3, Point(2, 2), 7, 0.5f);
    EXPECT_TRUE(find(-1, 3, Point(2, 2), 0.5f));
    float next = 0.5f;
    uint32_t bits;
    std::memcpy(&bits, &next, 4);
    // Adding one to the bits gives the next float above 0.5, the smallest difference a scale can
    // have. It must still miss, as scales are compared without tolerance.
    ++bits;
    std::memcpy(&next, &bits, 4);
    EXPECT_FALSE(find(-1, 3, Point(2, 2), next));
    EXPECT_FALSE(find(0, 3, Point(2, 2), 0.5f));
    // Shared, not copied.
    TileSet16 planes;
    planes.add(blockTile(5));
    const Tile16 coverage = blockTile(9);
    cache.store16(2, 4, 1.0f, Point(0, 3), planes, coverage);
    TileSet16 out;
    Tile16 cov;
    ASSERT_TRUE(cache.find16(2, 4, 1.0f, Point(0, 3), out, cov));
    // The same block pointer comes back, so neither storing nor finding copies samples.
    EXPECT_EQ(out.tiles[0].block, planes.tiles[0].block);
    EXPECT_EQ(cov.block, coverage.block);
}

TEST_F(RenderCache, IndicesBeyondTheKeysAreNeitherStoredNorFound)
{
    store(0, 5, Point(1, 0), 3);
    // 256 would read back as -256: the store is skipped, and it evicts nothing.
    store(0, 256, Point(1, 0), 4);
    EXPECT_FALSE(find(0, -256, Point(1, 0)));
    EXPECT_FALSE(find(0, 256, Point(1, 0)));
    EXPECT_TRUE(find(0, 5, Point(1, 0)));
    // Together with the run 0 to 5 these make four entries, just the cell's limit, so nothing has
    // to leave.
    for (int i = 0; i < 3; ++i)
        store(10 + i, 10 + i, Point(1, 0), 1);
    EXPECT_TRUE(find(0, 5, Point(1, 0)));
}

TEST_F(RenderCache, InvalidateAndDropForgetRuns)
{
    store(2, 5, Point(0, 0), 1);
    store(6, 8, Point(0, 0), 2);
    // An entry is dropped only if cell and scale match and the index lies inside its run.
    cache.invalidate(2.0f, Point(0, 0), 3); // another scale
    EXPECT_TRUE(find(2, 5, Point(0, 0)));
    cache.invalidate(1.0f, Point(0, 0), 9); // in no run
    EXPECT_TRUE(find(2, 5, Point(0, 0)));
    EXPECT_TRUE(find(6, 8, Point(0, 0)));
    // Index 4 lies in the run 2 to 5 but not in 6 to 8, so the second run survives.
    cache.invalidateBlock(1.0f, Point(0, 0), 4, 2, 2);
    EXPECT_FALSE(find(2, 5, Point(0, 0)));
    EXPECT_TRUE(find(6, 8, Point(0, 0)));
    cache.dropCached();
    EXPECT_FALSE(find(6, 8, Point(0, 0)));
}

TEST_F(RenderCache, AStolenItemMakesTheLookupMiss)
{
    // Two items must serve three cells. The third store takes an item that another cell still
    // refers to, and that cell must then miss rather than return the new owner's tiles.
    renderTilePool.configure(1 << 24, 2);
    store(0, 1, Point(0, 0), 1);
    store(0, 1, Point(1, 0), 2);
    store(0, 1, Point(2, 0), 3); // takes the oldest item, cell (0, 0)'s
    EXPECT_FALSE(find(0, 1, Point(0, 0)));
    EXPECT_TRUE(find(0, 1, Point(1, 0)));
    EXPECT_TRUE(find(0, 1, Point(2, 0)));
    // A pool without items caches nothing.
    renderTilePool.configure(0, 0);
    store(0, 1, Point(3, 3), 1);
    EXPECT_FALSE(find(0, 1, Point(3, 3)));
}

TEST_F(RenderCache, BytesHeldFollowTheSlotsUnderRandomOperations)
{
    // A block is 4096 samples of two bytes, 8192 in all. An item holds up to four planes and
    // coverage, five blocks, so eight full items would need 40 blocks against a budget of 20, and
    // both limits come into play.
    renderTilePool.configure(20 * 8192, 8);
    std::mt19937 rng(42);
    const Tile16 blocks[3] = {blockTile(1), blockTile(2), blockTile(3)};
    for (int step = 0; step < 3000; ++step) {
        const Point cell(static_cast<int>(rng() % 4), static_cast<int>(rng() % 4));
        // The runs start at -1 to 2 and span at most three indices, so that random finds and
        // invalidations often meet a stored entry.
        const int first = static_cast<int>(rng() % 4) - 1, last = first + static_cast<int>(rng() % 3);
        switch (rng() % 5) {
        case 0:
        case 1: {
            TileSet16 planes;
            const int n = static_cast<int>(rng() % 5);
            for (int i = 0; i < n; ++i)
                planes.add(rng() % 2 ? blocks[rng() % 3] : Tile16(rng() & 0xFFFF));
            cache.store16(first, last, 1.0f, cell, planes, rng() % 2 ? blocks[0] : Tile16(0xFFFF));
            break;
        }
        case 2:
            find(first, last, cell);
            break;
        case 3:
            cache.invalidate(1.0f, cell, first);
            break;
        default:
            if (rng() % 50 == 0)
                cache.dropCached();
        }
        ASSERT_EQ(renderTilePool.held, slotBytes()) << step;
        for (int i = 0; i < renderTilePool.count; ++i) {
            RenderTilePool::Item &item = renderTilePool.items[i];
            // An owned item and its cell entry must point at each other. An item without owner
            // belongs to no entry and is passed over.
            if (item.owner) {
                ASSERT_EQ(*item.owner, &item);
            }
        }
    }
}

TEST(LayerSwitches, BudgetsSizeThePools)
{
    TestLayer first(64, 64); // the first bitmap has applied the pending budget
    setRenderCacheBudget(125);
    // One unit of the setting is 32768 bytes and two items: 125 * 32768 = 4096000, and 125 * 2 =
    // 250.
    EXPECT_EQ(renderTilePool.budget, 4096000);
    EXPECT_EQ(renderTilePool.count, 250);
    // The path tile pool's setting starts at 3000 without applying it.
    FBitmap::setPathPoolSize(3000);
    EXPECT_EQ(pathTilePool.items, nullptr);
    EXPECT_EQ(pathTilePool.budget, 0);
    FBitmap::setPathPoolSize(6000);
    // Each item is given 16384 bytes: 6000 * 16384 = 98304000.
    EXPECT_EQ(pathTilePool.budget, 98304000);
    EXPECT_EQ(pathTilePool.count, 6000);
    ASSERT_NE(pathTilePool.items, nullptr);
    // The display budget sizes the same path tile pool and replaces the 6000 items set above.
    setDisplayTileBudget(1);
    EXPECT_EQ(pathTilePool.count, 2);
    EXPECT_EQ(pathTilePool.budget, 16384);
    // A budget of zero frees the items, which also leaves the global pools empty for later tests.
    setDisplayTileBudget(0);
    EXPECT_EQ(pathTilePool.items, nullptr);
    setRenderCacheBudget(0);
    EXPECT_EQ(renderTilePool.items, nullptr);
}

TEST(LayerSwitches, FloorAndDraftFlag)
{
    // Rounds toward minus infinity, where a plain cast would give -1. Whole numbers stay as they
    // are, also below zero.
    EXPECT_EQ(floorToInt(-1.5f), -2);
    EXPECT_EQ(floorToInt(-2.0f), -2);
    EXPECT_EQ(floorToInt(1.5f), 1);
    EXPECT_EQ(floorToInt(0.0f), 0);
    const int32_t before = setDraftRendering(1);
    EXPECT_EQ(isDraftRendering(), 1);
    // The setter returns the former value, so this line both checks the 1 and restores the global
    // flag.
    EXPECT_EQ(setDraftRendering(before), 1);
}
