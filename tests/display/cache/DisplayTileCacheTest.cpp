// The display-tile pool and its grids: eviction from the least recent end,
// byte accounting, owners pointing back, the pool off, grid sizes, and a
// random sequence of operations checked against the pool's invariants.
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/display/cache/DisplayTileGrid.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileAliases.h"

#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace QZ;
using QZTest::TestLayer;

namespace {

using Pt = FBitmap::Point;
using Cell = DisplayTileCache::Cell;

Tile8 blockTile(unsigned seed)
{
    Tile8 t;
    uint8_t *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(seed + i);
    return t;
}

Tile1 blockMask(unsigned seed)
{
    Tile1 m;
    m.prepare();
    for (int i = 0; i < 512; ++i)
        m.block[i] = static_cast<uint8_t>(seed * 7 + i);
    return m;
}

DisplayTileCache &pool() { return DisplayTileCache::pool(); }

// Each test starts from the pool as the program starts: off, 10000 entries.
struct DisplayTiles : ::testing::Test {
    ~DisplayTiles() override { DisplayTileCache::configure(0, 10000); }
};

TEST_F(DisplayTiles, StartsOffAndStoresNothingWhileOff)
{
    EXPECT_EQ(pool().entries, nullptr);
    EXPECT_EQ(pool().entryCount, 10000);
    EXPECT_EQ(pool().budget, 0);
    TestLayer layer(256, 256);
    DisplayTileGrid grid(&layer, 1, 1.0);
    const Tile8 b = blockTile(1);
    grid.putTiles(Pt(1, 1), b, b, b, b, nullptr);
    Tile8 out;
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x) {
            EXPECT_EQ(*grid.cell(Pt(x, y)), nullptr);
            EXPECT_FALSE(DisplayTileCache::getTile(grid.cell(Pt(x, y)), out, 0));
        }
    EXPECT_EQ(b.block->refCount, 1);
    EXPECT_EQ(pool().total, 0);
    // The path pool's size setting leaves this pool as it is.
    FBitmap::setPathPoolSize(6000);
    EXPECT_EQ(pathTilePool.budget, 98304000);
    EXPECT_EQ(pathTilePool.count, 6000);
    EXPECT_EQ(pool().entries, nullptr);
    EXPECT_EQ(pool().entryCount, 10000);
    FBitmap::setPathPoolSize(0);
    EXPECT_EQ(pathTilePool.items, nullptr);
}

TEST_F(DisplayTiles, ConfigureChainsEntriesAndKeepsThemForTheSameValues)
{
    DisplayTileCache::configure(4 * 16384, 1);
    ASSERT_NE(pool().entries, nullptr);
    EXPECT_EQ(pool().entryCount, 2);
    EXPECT_EQ(pool().mostRecent, &pool().entries[0]);
    EXPECT_EQ(pool().leastRecent, &pool().entries[1]);
    EXPECT_EQ(pool().entries[1].next, &pool().entries[0]);
    EXPECT_EQ(pool().entries[0].prev, &pool().entries[1]);

    TestLayer layer(128, 128);
    DisplayTileGrid grid(&layer, 1, 1.0);
    const Tile8 b = blockTile(2);
    grid.putTiles(Pt(0, 0), b, b, Tile8(0xFFFF), b, nullptr);
    EXPECT_EQ(pool().total, 3 * 4096);
    // A view cache applying the current units again changes nothing: the
    // total and the cell's tile stay.
    Cell kept = *grid.cell(Pt(0, 0));
    DisplayTileCache::configure(4 * 16384, 2);
    EXPECT_EQ(pool().total, 3 * 4096);
    EXPECT_EQ(*grid.cell(Pt(0, 0)), kept);
    // New values rebuild the pool: the cell reads empty, the blocks go back.
    DisplayTileCache::configure(8 * 16384, 2);
    EXPECT_EQ(*grid.cell(Pt(0, 0)), nullptr);
    EXPECT_EQ(pool().total, 0);
    EXPECT_EQ(b.block->refCount, 1);
}

TEST_F(DisplayTiles, TwoEntriesOfOneTileEachEvictTheOlderCell)
{
    DisplayTileCache::configure(4096, 2);
    TestLayer layer(256, 64);
    DisplayTileGrid grid(&layer, 1, 1.0);
    Cell *a = grid.cell(Pt(0, 0));
    Cell *b = grid.cell(Pt(1, 0));
    DisplayTileCache::putTile(a, blockTile(1), 0);
    EXPECT_EQ(pool().total, 4096);
    ASSERT_NE(*a, nullptr);
    Cell entryA = *a;
    DisplayTileCache::putTile(b, blockTile(2), 0);
    EXPECT_EQ(*a, nullptr);
    EXPECT_EQ(entryA->owner, nullptr);
    EXPECT_EQ(entryA->tiles[0].block, nullptr);
    EXPECT_EQ(pool().total, 4096);
    Tile8 out;
    EXPECT_FALSE(DisplayTileCache::getTile(a, out, 0));
    ASSERT_TRUE(DisplayTileCache::getTile(b, out, 0));
    EXPECT_EQ(out.data()[5], 7);

    // A uniform tile over the block gives its 4096 bytes back.
    DisplayTileCache::putTile(b, Tile8(0x8080), 0);
    EXPECT_EQ(pool().total, 0);
    ASSERT_TRUE(DisplayTileCache::getTile(b, out, 0));
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0x8080);
}

TEST_F(DisplayTiles, GetsShareTilesAndCopyMasks)
{
    DisplayTileCache::configure(1 << 20, 8);
    TestLayer layer(64, 64);
    DisplayTileGrid grid(&layer, 1, 1.0);
    const Tile8 r = blockTile(3), g = blockTile(4);
    const Tile1 m = blockMask(5);
    grid.putTiles(Pt(0, 0), r, g, Tile8(0), Tile8(0xFFFF), &m);
    EXPECT_EQ(pool().total, 2 * 4096 + 512);
    Cell *c = grid.cell(Pt(0, 0));
    Tile8 out;
    ASSERT_TRUE(DisplayTileCache::getTile(c, out, 1));
    EXPECT_EQ(out.block, g.block);
    EXPECT_EQ(g.block->refCount, 3); // g, the entry and out
    Tile1 mask;
    ASSERT_TRUE(DisplayTileCache::getMask(c, mask, 0));
    ASSERT_NE(mask.block, nullptr);
    EXPECT_NE(mask.block, (*c)->masks[0].block);
    EXPECT_NE(mask.block, m.block);
    EXPECT_EQ(std::memcmp(mask.block, m.block, 512), 0);
    // The copy is the caller's: writing it leaves the pooled mask.
    mask.block[0] ^= 0xFF;
    EXPECT_EQ((*c)->masks[0].block[0], m.block[0]);
    // Mask 1 was never stored: uniform 0, no bytes.
    ASSERT_TRUE(DisplayTileCache::getMask(c, mask, 1));
    EXPECT_EQ(mask.block, nullptr);
    EXPECT_EQ(mask.value, 0);
    // A uniform mask over the bits gives back 512.
    DisplayTileCache::putMask(c, Tile1(0xFFFF), 0);
    EXPECT_EQ(pool().total, 2 * 4096);
}

TEST_F(DisplayTiles, DeletingAGridLeavesItsEntriesCountedUntilReused)
{
    DisplayTileCache::configure(1 << 20, 3);
    TestLayer layer(192, 64);
    auto grid = std::make_unique<DisplayTileGrid>(&layer, 1, 1.0);
    DisplayTileCache::putTile(grid->cell(Pt(0, 0)), blockTile(1), 0);
    DisplayTileCache::putTile(grid->cell(Pt(1, 0)), blockTile(2), 0);
    Cell first = *grid->cell(Pt(0, 0));
    Cell second = *grid->cell(Pt(1, 0));
    grid.reset();
    EXPECT_EQ(pool().total, 2 * 4096);
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_EQ(second->owner, nullptr);
    EXPECT_NE(first->tiles[0].block, nullptr);

    // The never-used entry is the least recent and is handed out first; the
    // orphans follow oldest first.
    DisplayTileGrid other(&layer, 1, 1.0);
    DisplayTileCache::putTile(other.cell(Pt(2, 0)), Tile8(0), 0);
    EXPECT_NE(*other.cell(Pt(2, 0)), first);
    EXPECT_NE(*other.cell(Pt(2, 0)), second);
    EXPECT_EQ(pool().total, 2 * 4096);
    DisplayTileCache::putTile(other.cell(Pt(1, 0)), Tile8(0), 0);
    EXPECT_EQ(*other.cell(Pt(1, 0)), first);
    EXPECT_EQ(pool().total, 4096);
}

TEST(DisplayTileGridSize, FollowsTheZoom)
{
    struct Case {
        int width, height, reduction;
        double zoom;
        int columns, rows;
    } cases[] = {
        {100, 100, 1, 0.5, 2, 2}, {100, 100, 1, 1.0, 2, 2}, {100, 100, 1, 3.0, 7, 7},
        {640, 64, 1, 0.25, 3, 1}, {640, 200, 3, 1.0, 4, 2}, {0, 0, 1, 0.5, 1, 1},
    };
    for (const Case &k : cases) {
        TestLayer layer(k.width, k.height);
        DisplayTileGrid grid(&layer, k.reduction, k.zoom);
        EXPECT_EQ(grid.columns, k.columns) << k.width << " at " << k.zoom;
        EXPECT_EQ(grid.rows, k.rows) << k.height << " at " << k.zoom;
        EXPECT_EQ(grid.count, k.columns * k.rows);
        EXPECT_EQ(grid.cell(Pt(k.columns, 0)), nullptr);
        EXPECT_EQ(grid.cell(Pt(0, -1)), nullptr);
    }
}

// The pool's invariants: every entry once in the usage order, owners and
// cells pointing at each other, the total the sum of the entries' sizes.
void expectConsistent(const std::vector<std::unique_ptr<DisplayTileGrid>> &grids)
{
    DisplayTileCache &p = pool();
    int sum = 0, seen = 0;
    const DisplayTileCache::Entry *last = nullptr;
    for (const DisplayTileCache::Entry *e = p.leastRecent; e; e = e->next) {
        ASSERT_LT(seen, p.entryCount);
        ASSERT_EQ(e->prev, last);
        sum += e->size();
        if (e->owner) {
            ASSERT_EQ(*e->owner, e);
        }
        last = e;
        ++seen;
    }
    ASSERT_EQ(last, p.mostRecent);
    ASSERT_EQ(seen, p.entries ? p.entryCount : 0);
    ASSERT_EQ(p.total, sum);
    std::set<const DisplayTileCache::Entry *> pointedAt;
    for (const auto &g : grids)
        for (int i = 0; i < g->count; ++i)
            if (g->cells[i]) {
                ASSERT_EQ(g->cells[i]->owner, &g->cells[i]);
                ASSERT_TRUE(pointedAt.insert(g->cells[i]).second);
            }
}

TEST_F(DisplayTiles, RandomOperationsKeepTheInvariants)
{
    std::mt19937 rng(46);
    TestLayer layer(256, 192);
    std::vector<std::unique_ptr<DisplayTileGrid>> grids;
    const Tile8 blocks[3] = {blockTile(1), blockTile(2), blockTile(3)};
    const Tile1 masks[2] = {blockMask(1), blockMask(2)};
    int budget = 5 * 4096, count = 6;
    DisplayTileCache::configure(budget, count);
    int overBudget = 0;
    for (int step = 0; step < 20000; ++step) {
        if (grids.size() < 3) {
            const double zooms[] = {0.5, 1.0, 2.0};
            grids.push_back(std::make_unique<DisplayTileGrid>(&layer, 1, zooms[rng() % 3]));
        }
        DisplayTileGrid &g = *grids[rng() % grids.size()];
        const Pt at(static_cast<int>(rng() % (g.columns + 1)), static_cast<int>(rng() % g.rows));
        Cell *c = g.cell(at);
        const unsigned op = rng() % 100;
        const int totalBefore = pool().total;
        bool put = false;
        if (op < 35) {
            DisplayTileCache::putTile(c, rng() % 3 ? blocks[rng() % 3] : Tile8(0x4040), static_cast<int>(rng() % 4));
            put = c != nullptr;
        } else if (op < 45) {
            DisplayTileCache::putMask(c, rng() % 2 ? masks[rng() % 2] : Tile1(0), static_cast<int>(rng() % 2));
            put = c != nullptr;
        } else if (op < 60) {
            g.putTiles(at, blocks[0], blocks[1], Tile8(0), blocks[2], rng() % 2 ? &masks[0] : nullptr);
            put = c != nullptr;
        } else if (op < 85) {
            Tile8 t;
            Tile1 m;
            const bool had = c && *c;
            EXPECT_EQ(DisplayTileCache::getTile(c, t, static_cast<int>(rng() % 4)), had);
            EXPECT_EQ(DisplayTileCache::getMask(c, m, static_cast<int>(rng() % 2)), had);
            if (had) {
                ASSERT_EQ(pool().mostRecent, *c);
            }
        } else if (op < 93) {
            grids.erase(grids.begin() + static_cast<long>(rng() % grids.size()));
        } else if (op < 97) {
            // The current units again: nothing may change.
            const int total = pool().total;
            DisplayTileCache::configure(budget, count);
            ASSERT_EQ(pool().total, total);
        } else {
            budget = static_cast<int>(rng() % 8) * 4096 + (rng() % 2 ? 512 : 0);
            count = 1 + static_cast<int>(rng() % 8);
            DisplayTileCache::configure(budget, count);
        }
        expectConsistent(grids);
        if (put && pool().total > totalBefore && pool().total > pool().budget) {
            ++overBudget;
            // Only the entry just filled may take the pool over its budget
            // (a pool left over it stays so until a put reserves more).
            ASSERT_EQ(pool().mostRecent, *c);
            for (const DisplayTileCache::Entry *e = pool().leastRecent; e != pool().mostRecent; e = e->next)
                ASSERT_EQ(e->size(), 0);
        }
    }
    // The sequence did take the pool over its budget.
    EXPECT_GT(overBudget, 0);
}

} // namespace
