// The path render cache and the path tile pool: aligned and unaligned
// windows, recency of grids, invalidation by rectangles of the bitmap's
// pixels and through the layer object, the pool's accounting and its size
// setting.
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"

#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace QZ;
using QZTest::TestLayer;

namespace {

using Grid = FBitmap::PathRenderCache::Grid;
using Item = PathTilePool::Item;

// Sample (x, y) of a tile whose bytes name their place: seed + x + 64 y.
Tile8 placeTile(unsigned seed)
{
    Tile8 t;
    uint8_t *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(seed + i % 64 + (i / 64) * 3);
    return t;
}

unsigned at(const Tile8 &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : t.value >> 8; }

void storeCell(Grid &g, int column, int row, unsigned seed, int planeCount = 3)
{
    TileSet8 planes;
    for (int i = 0; i < planeCount; ++i)
        planes.add(placeTile(seed + 50 * (i + 1)));
    g.store(column, row, planes, placeTile(seed));
}

// A cache over a 256 x 192 layer with a fresh pool.
struct PathCache : ::testing::Test {
    PathCache() : layer(256, 192), cache(&layer) { pathTilePool.configure(1 << 24, 64); }
    ~PathCache() override { pathTilePool.configure(0, 0); }
    TestLayer layer;
    FBitmap::PathRenderCache cache;
};

TEST_F(PathCache, GridSizesFollowTheScaledImage)
{
    struct Case {
        float scale;
        int columns, rows;
    } cases[] = {{1.0f, 4, 3}, {2.0f, 8, 6}, {0.5f, 2, 2}, {0.25f, 1, 1}, {0.2499f, 1, 1}, {0.0f, 0, 0}};
    for (const Case &k : cases) {
        Grid g(&layer, k.scale);
        EXPECT_EQ(g.columns, k.columns) << k.scale;
        EXPECT_EQ(g.rows, k.rows) << k.scale;
    }
    // 0.9999 rounds a scaled side up: exactly 64 pixels stay one tile, a
    // hair more become two.
    TestLayer wide(64, 64);
    Grid exact(&wide, 1.0f);
    EXPECT_EQ(exact.columns, 1);
    Grid over(&wide, 1.000002f);
    EXPECT_EQ(over.columns, 2);
    TestLayer none(0, 10);
    Grid empty(&none, 1.0f);
    EXPECT_EQ(empty.cells, nullptr);
    EXPECT_FALSE(empty.probe(0, 0, false));
}

TEST_F(PathCache, AlignedFetchSharesTheStoredBlocks)
{
    Grid *g = cache.getGrid(1.0f, true);
    storeCell(*g, 1, 2, 10);
    Item **cell = g->cell(1, 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(*cell, nullptr);
    TileSet8 planes;
    Tile8 coverage;
    ASSERT_TRUE(cache.fetch(1.0f, 64, 128, planes, coverage));
    ASSERT_EQ(planes.count, 3);
    EXPECT_EQ(coverage.block, (*cell)->slots[0].block);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(planes.tiles[i].block, (*cell)->slots[i + 1].block);
    EXPECT_EQ(coverage.block->refCount, 2);
    // An uncached aligned tile leaves the outputs as they were.
    TileSet8 untouched;
    untouched.add(Tile8(0x1212));
    Tile8 keep(0x3434);
    EXPECT_FALSE(cache.fetch(1.0f, 0, 0, untouched, keep));
    EXPECT_EQ(untouched.count, 1);
    EXPECT_EQ(keep.value, 0x3434);
    // A scale without a grid.
    EXPECT_FALSE(cache.fetch(2.0f, 64, 128, planes, coverage));
}

TEST_F(PathCache, UnalignedFetchJoinsTheNeighbours)
{
    Grid *g = cache.getGrid(1.0f, true);
    storeCell(*g, 1, 1, 10);
    storeCell(*g, 2, 1, 100);
    TileSet8 planes;
    Tile8 coverage;
    ASSERT_TRUE(cache.fetch(1.0f, 64 + 10, 64, planes, coverage));
    ASSERT_EQ(planes.count, 3);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; ++x) {
            const unsigned seed = x < 54 ? 10 : 100;
            const int sx = x < 54 ? x + 10 : x - 54;
            ASSERT_EQ(at(coverage, x, y), static_cast<uint8_t>(seed + sx + 3 * y)) << x << "," << y;
            ASSERT_EQ(at(planes.tiles[2], x, y), static_cast<uint8_t>(seed + 150 + sx + 3 * y));
        }

    // One cached cell of the four: true, zeros outside it.
    ASSERT_TRUE(cache.fetch(1.0f, 64 - 20, 64 - 30, planes, coverage));
    for (int y = 0; y < 64; y += 5)
        for (int x = 0; x < 64; x += 3) {
            const bool inside = x >= 20 && y >= 30;
            const unsigned want = inside ? static_cast<uint8_t>(10 + (x - 20) + 3 * (y - 30)) : 0;
            ASSERT_EQ(at(coverage, x, y), want) << x << "," << y;
            ASSERT_EQ(at(planes.tiles[0], x, y), inside ? static_cast<uint8_t>(want + 50) : 0u);
        }
    // Windows over no cached cell, also at negative positions.
    EXPECT_FALSE(cache.fetch(1.0f, -10, -10, planes, coverage));
    EXPECT_FALSE(cache.fetch(1.0f, 200, 150, planes, coverage));
}

TEST_F(PathCache, AStoreOfTwoPlanesEmptiesTheThird)
{
    Grid *g = cache.getGrid(1.0f, true);
    storeCell(*g, 0, 0, 10, 3);
    EXPECT_EQ(pathTilePool.held, 4 * 4096);
    storeCell(*g, 0, 0, 20, 2);
    EXPECT_EQ(pathTilePool.held, 3 * 4096);
    TileSet8 planes;
    Tile8 coverage;
    ASSERT_TRUE(g->fetchCell(0, 0, planes, coverage));
    EXPECT_EQ(at(planes.tiles[1], 3, 0), static_cast<uint8_t>(20 + 100 + 3));
    EXPECT_EQ(planes.tiles[2].block, nullptr);
    EXPECT_EQ(planes.tiles[2].value, 0);
}

TEST_F(PathCache, AFifthScaleDropsTheLeastRecentlyUsedGrid)
{
    Grid *one = cache.getGrid(1.0f, true);
    cache.getGrid(2.0f, true);
    cache.getGrid(0.5f, true);
    cache.getGrid(0.25f, true);
    storeCell(*one, 0, 0, 1);
    Item *item = *one->cell(0, 0);
    // 1.0 used again: 2.0 is now the least recent.
    EXPECT_EQ(cache.findGrid(1.0f), one);
    EXPECT_EQ(cache.grids[0], one);
    cache.getGrid(3.0f, true);
    EXPECT_EQ(cache.findGrid(2.0f), nullptr);
    EXPECT_EQ(cache.findGrid(1.0f), one);
    EXPECT_NE(cache.findGrid(0.5f), nullptr);
    EXPECT_NE(cache.findGrid(0.25f), nullptr);
    EXPECT_NE(cache.findGrid(3.0f), nullptr);
    // Scales are matched exactly.
    EXPECT_EQ(cache.findGrid(1.0000001f), nullptr);
    // Destroying the grids leaves the item without owner, its bytes counted.
    cache.destroyGrids();
    EXPECT_EQ(item->owner, nullptr);
    EXPECT_EQ(pathTilePool.held, 4 * 4096);
    for (Grid *g : cache.grids)
        EXPECT_EQ(g, nullptr);
}

// The cached cells of a grid.
std::set<std::pair<int, int>> cachedCells(Grid &g)
{
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            if (g.probe(c, r, false))
                out.insert({c, r});
    return out;
}

void fillGrid(Grid &g)
{
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            storeCell(g, c, r, static_cast<unsigned>(c + r));
}

TEST_F(PathCache, InvalidationDropsTheScaledTilesUnderARectangle)
{
    pathTilePool.configure(1 << 26, 200);
    Grid *two = cache.getGrid(2.0f, true);
    Grid *half = cache.getGrid(0.5f, true);
    fillGrid(*two);
    fillGrid(*half);
    const size_t twoAll = cachedCells(*two).size(), halfAll = cachedCells(*half).size();

    // One pixel at scale 2 is two scaled pixels of one tile.
    cache.invalidateRect(IntRect(95, 31, 95, 31));
    auto left = cachedCells(*two);
    EXPECT_EQ(left.size(), twoAll - 1);
    EXPECT_EQ(left.count({2, 0}), 0u);
    EXPECT_EQ(cachedCells(*half).size(), halfAll - 1);

    // A rectangle across tile borders, at both scales; parts outside the
    // grids are skipped.
    cache.invalidateRect(IntRect(-40, 60, 70, 70));
    left = cachedCells(*two);
    for (auto cell : {std::make_pair(0, 1), std::make_pair(1, 1), std::make_pair(2, 1), std::make_pair(0, 2),
                      std::make_pair(1, 2), std::make_pair(2, 2)})
        EXPECT_EQ(left.count(cell), 0u) << cell.first << "," << cell.second;
    EXPECT_EQ(left.count({3, 1}), 1u);
    EXPECT_EQ(left.count({0, 0}), 1u);
    EXPECT_EQ(left.size(), twoAll - 1 - 6);

    // An invalid rectangle drops nothing, whatever its sides say.
    IntRect invalid(0, 0, 255, 191);
    invalid.setValid(false);
    const size_t before = cachedCells(*two).size();
    cache.invalidateRect(invalid);
    EXPECT_EQ(cachedCells(*two).size(), before);

    // Huge rectangles are held to the grids.
    cache.invalidateRect(IntRect(-2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_TRUE(cachedCells(*two).empty());
    EXPECT_TRUE(cachedCells(*half).empty());
}

// Whether a tile is cached at a scale of the layer's path cache.
bool cachedAt(FBitmap &b, float scale, int column, int row)
{
    Grid *g = b.pathRenderCache.get()->findGrid(scale);
    return g && g->probe(column, row, false);
}

TEST_F(PathCache, TheLayerObjectInvalidatesItsPathCache)
{
    TestLayer parent(256, 192);
    auto *child = new TestLayer(256, 192);
    parent.addLayer(child, false);
    FBitmap::PathRenderCache *pc = child->ensurePathRenderCache();
    EXPECT_EQ(child->ensurePathRenderCache(), pc);
    fillGrid(*pc->getGrid(1.0f, true));
    fillGrid(*pc->getGrid(2.0f, true));

    child->invalidatePoint(FBitmap::Point(130, 70), true);
    EXPECT_FALSE(cachedAt(*child, 1.0f, 2, 1));
    EXPECT_FALSE(cachedAt(*child, 2.0f, 4, 2));
    EXPECT_TRUE(cachedAt(*child, 1.0f, 1, 1));
    EXPECT_TRUE(cachedAt(*child, 2.0f, 4, 3));
    child->invalidateRect(IntRect(0, 0, 10, 10), true);
    EXPECT_FALSE(cachedAt(*child, 1.0f, 0, 0));
    EXPECT_FALSE(cachedAt(*child, 2.0f, 0, 0));
    EXPECT_TRUE(cachedAt(*child, 2.0f, 1, 0));

    child->invalidateAll(true);
    for (Grid *g : pc->grids)
        EXPECT_EQ(g, nullptr);

    // A change of the whole tree, told from its top, reaches the layer's too.
    fillGrid(*pc->getGrid(1.0f, true));
    parent.invalidateTree(true);
    for (Grid *g : pc->grids)
        EXPECT_EQ(g, nullptr);
}

TEST_F(PathCache, DraftCompositionReadsTheCacheAtFullScale)
{
    static int marker;
    layer.pathDocument.reset(reinterpret_cast<FStroke::Basis *>(&marker), [](FStroke::Basis *) {});
    const int32_t before = setDraftRendering(1);
    TileSet16 planes;
    Tile16 coverage(0x1111);
    // No path cache: the outputs stay as they were.
    layer.composeLayerTile(planes, coverage, FBitmap::Point(64, 0), false);
    EXPECT_EQ(coverage.value, 0x1111);
    EXPECT_EQ(planes.count, 0);
    FBitmap::PathRenderCache *pc = layer.ensurePathRenderCache();
    storeCell(*pc->getGrid(1.0f, true), 1, 0, 30);
    layer.composeLayerTile(planes, coverage, FBitmap::Point(64, 0), false);
    ASSERT_NE(coverage.block, nullptr);
    EXPECT_EQ(coverage.data()[65], (30 + 1 + 3) * 257);
    ASSERT_EQ(planes.count, 3);
    EXPECT_EQ(planes.tiles[1].data()[2], (30 + 100 + 2) * 257);
    setDraftRendering(before);
    layer.pathDocument.reset();
}

TEST_F(PathCache, PoolTakesTheOldestItemAndNeverEvictsTheNewest)
{
    pathTilePool.configure(2 * 4096, 3);
    Grid *g = cache.getGrid(1.0f, true);
    storeCell(*g, 0, 0, 1, 0); // coverage only: 4096
    storeCell(*g, 1, 0, 2, 0);
    EXPECT_EQ(pathTilePool.held, 2 * 4096);
    // A third tile evicts the oldest, (0, 0).
    storeCell(*g, 2, 0, 3, 0);
    EXPECT_FALSE(g->probe(0, 0, false));
    EXPECT_TRUE(g->probe(1, 0, false));
    EXPECT_EQ(pathTilePool.held, 2 * 4096);
    // Probing with touch saves (1, 0) from the next eviction.
    EXPECT_TRUE(g->probe(1, 0, true));
    storeCell(*g, 3, 0, 4, 0);
    EXPECT_TRUE(g->probe(1, 0, false));
    EXPECT_FALSE(g->probe(2, 0, false));
    // A tile of four blocks alone exceeds the budget: all else is emptied.
    storeCell(*g, 0, 1, 5, 3);
    EXPECT_EQ(pathTilePool.held, 4 * 4096);
    EXPECT_EQ(cachedCells(*g).size(), 1u);
    // A dropped cell's item keeps its bytes until reused.
    EXPECT_TRUE(g->dropCell(0, 1));
    EXPECT_FALSE(g->dropCell(0, 1));
    EXPECT_FALSE(g->dropCell(-1, 0));
    EXPECT_EQ(pathTilePool.held, 4 * 4096);
    // Configuring with the same values changes nothing; new ones free all.
    storeCell(*g, 1, 1, 6, 0);
    pathTilePool.configure(2 * 4096, 3);
    EXPECT_TRUE(g->probe(1, 1, false));
    pathTilePool.configure(2 * 4096, 4);
    EXPECT_FALSE(g->probe(1, 1, false));
    EXPECT_EQ(pathTilePool.held, 0);
    // Without items nothing is stored.
    pathTilePool.configure(0, 0);
    storeCell(*g, 1, 1, 7);
    EXPECT_FALSE(g->probe(1, 1, false));
}

// The pool's invariants over the grids that point into it.
void expectConsistent(const std::vector<std::unique_ptr<Grid>> &grids)
{
    int sum = 0, seen = 0;
    const PathTilePool::Item *last = nullptr;
    for (const PathTilePool::Item *i = pathTilePool.oldest; i; i = i->newer) {
        ASSERT_LT(seen, pathTilePool.count);
        ASSERT_EQ(i->older, last);
        sum += i->bytes();
        if (i->owner) {
            ASSERT_EQ(*i->owner, i);
        }
        last = i;
        ++seen;
    }
    ASSERT_EQ(last, pathTilePool.newest);
    ASSERT_EQ(seen, pathTilePool.items ? pathTilePool.count : 0);
    ASSERT_EQ(pathTilePool.held, sum);
    std::set<const PathTilePool::Item *> pointedAt;
    for (const auto &g : grids)
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->columns; ++c)
                if (Item **cell = g->cell(c, r); *cell) {
                    ASSERT_EQ((*cell)->owner, cell);
                    ASSERT_TRUE(pointedAt.insert(*cell).second);
                }
}

TEST_F(PathCache, RandomOperationsKeepTheInvariants)
{
    std::mt19937 rng(144);
    std::vector<std::unique_ptr<Grid>> grids;
    int budget = 5 * 4096, count = 6;
    pathTilePool.configure(budget, count);
    const float scales[] = {0.5f, 1.0f, 1.5f};
    int overBudget = 0;
    for (int step = 0; step < 20000; ++step) {
        if (grids.size() < 3)
            grids.push_back(std::make_unique<Grid>(&layer, scales[rng() % 3]));
        Grid &g = *grids[rng() % grids.size()];
        const int c = static_cast<int>(rng() % (g.columns + 1)), r = static_cast<int>(rng() % g.rows);
        const unsigned op = rng() % 100;
        const int heldBefore = pathTilePool.held;
        bool stored = false;
        if (op < 40) {
            TileSet8 planes;
            const int n = static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i)
                planes.add(rng() % 3 ? placeTile(static_cast<unsigned>(i)) : Tile8(0x8080));
            g.store(c, r, planes, rng() % 4 ? placeTile(9) : Tile8(0xFFFF));
            stored = g.cell(c, r) != nullptr;
        } else if (op < 65) {
            TileSet8 planes;
            Tile8 coverage;
            // An unaligned window reads the four cells under its tile grid.
            const int dx = static_cast<int>(rng() % 2) * 17;
            const bool want = g.probe(c, r, false) || (dx && (g.probe(c + 1, r, false) || g.probe(c, r + 1, false) ||
                                                              g.probe(c + 1, r + 1, false)));
            EXPECT_EQ(g.fetch(64 * c + dx, 64 * r, planes, coverage), want);
        } else if (op < 80) {
            const bool had = g.probe(c, r, false);
            EXPECT_EQ(g.dropCell(c, r), had);
        } else if (op < 88) {
            g.probe(c, r, true);
        } else if (op < 94) {
            grids.erase(grids.begin() + static_cast<long>(rng() % grids.size()));
        } else if (op < 97) {
            const int held = pathTilePool.held;
            pathTilePool.configure(budget, count);
            ASSERT_EQ(pathTilePool.held, held);
        } else {
            budget = static_cast<int>(rng() % 8) * 4096;
            count = 1 + static_cast<int>(rng() % 8);
            pathTilePool.configure(budget, count);
        }
        expectConsistent(grids);
        if (stored && pathTilePool.held > heldBefore && pathTilePool.held > pathTilePool.budget) {
            ++overBudget;
            // Only the item just filled may take the pool over its budget
            // (a pool left over it stays so until a store reserves more).
            ASSERT_EQ(pathTilePool.newest, *g.cell(c, r));
            for (const PathTilePool::Item *i = pathTilePool.oldest; i != pathTilePool.newest; i = i->newer)
                ASSERT_EQ(i->bytes(), 0);
        }
    }
    // The sequence did take the pool over its budget.
    EXPECT_GT(overBudget, 0);
}

} // namespace
