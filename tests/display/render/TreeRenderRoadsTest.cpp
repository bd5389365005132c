// The layer-tree renderers' roads: which runs are composed again after a
// change, the render cache's limits and keys, the special cases of groups,
// filter layers, opaque layers, bitmaps out of reach and path documents, the
// coverage terms, and where the 8-bit road differs from the 16-bit one.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/display/render/DrawTiles.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/RenderTilePool.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileArith.h"

#include <algorithm>

#include "tests/bitmap/LayerTestKit.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

void fillPlanes(FBitmap *b, const std::vector<uint16_t> &values)
{
    std::vector<std::vector<uint16_t>> rows(values.size(), std::vector<uint16_t>(static_cast<size_t>(b->width)));
    for (size_t p = 0; p < values.size(); ++p)
        for (int x = 0; x < b->width; ++x)
            rows[p][static_cast<size_t>(x)] = static_cast<uint16_t>(values[p] + x);
    const uint16_t *ptrs[4];
    for (size_t p = 0; p < values.size(); ++p)
        ptrs[p] = rows[p].data();
    for (int y = 0; y < b->height; ++y)
        b->writeSpan(Pt(0, y), b->width, ptrs, false);
}

// An RGB layer that counts how often its own colour is read: a layer
// composed again is read, one taken from the cache or hidden is not.
class CountedRGB : public FBitmapRGB {
public:
    CountedRGB(int w, int h, uint16_t base) : FBitmapRGB(w, h, 0, 16, true) { fillPlanes(this, {base, 0x4000, 0x8000}); }
    // Asked only when the layer's own colour is reduced.
    bool isMLT() const override
    {
        ++reads;
        return true;
    }
    mutable int reads = 0;
};

struct PoolScope {
    PoolScope() { renderTilePool.configure(1 << 25, 800); }
    ~PoolScope() { renderTilePool.configure(0, 0); }
};

// A root group of count half-covering layers (opacity 0x9000), blend types
// from the list (repeated).
struct Stack {
    explicit Stack(int count, std::vector<int> blends = {1}) : root(256, 256, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        for (int i = 0; i < count; ++i) {
            auto *l = new CountedRGB(256, 256, static_cast<uint16_t>(0x1000 * i));
            l->setOpacity(0x9000, false);
            l->blendMode = blends[static_cast<size_t>(i) % blends.size()];
            root.addLayer(l, false);
            layers.push_back(l);
        }
    }
    void render(Pt tile = Pt(0, 0), int n = 2, float scale = 0, bool mayStore = true)
    {
        for (CountedRGB *l : layers)
            l->reads = 0;
        TileRGB16 rgb;
        alpha.setUniform(0);
        root.drawTiles(rgb, alpha, tile, n, scale, mayStore);
        red.assign(rgb.red);
    }
    std::vector<int> readers() const
    {
        std::vector<int> r;
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i]->reads)
                r.push_back(static_cast<int>(i));
        return r;
    }
    // The (first, last) runs the render cache holds for a cell at a key.
    std::vector<std::pair<int, int>> cached(float key, Pt cell = Pt(0, 0))
    {
        std::vector<std::pair<int, int>> out;
        FBitmap::RenderCache::Cell *c = root.renderCache.get()->cell(cell);
        for (const auto &e : c->entries)
            if ((e.flags & 1) && e.item && e.scale == key)
                out.push_back({e.first(), e.last()});
        std::sort(out.begin(), out.end());
        return out;
    }
    FBitmapGroup root;
    std::vector<CountedRGB *> layers;
    Tile16 alpha, red;
};

TEST(TreeRuns, AChangedLayerRecomposesOnlyItsRun)
{
    PoolScope pool;
    Stack s(6);
    s.render();
    EXPECT_EQ(s.readers().size(), 6u);
    EXPECT_EQ(s.cached(0.5f), (std::vector<std::pair<int, int>>{{0, 5}}));
    const unsigned first = s.red.block ? s.red.data()[100] : s.red.value;
    // Nothing changed: the whole composite comes from the cache.
    s.render();
    EXPECT_TRUE(s.readers().empty());
    // Layer 3 changes: the runs below and above it are composed (and kept),
    // layer 3 alone is composed.
    s.layers[3]->invalidateRect(IntRect(0, 0, 10, 10), true);
    s.render();
    EXPECT_EQ(s.readers().size(), 6u);
    EXPECT_EQ(s.cached(0.5f), (std::vector<std::pair<int, int>>{{0, 2}, {0, 5}, {4, 5}}));
    s.layers[3]->invalidateRect(IntRect(0, 0, 10, 10), true);
    s.render();
    EXPECT_EQ(s.readers(), std::vector<int>{3});
    // The same picture all along, but for the rounding of the runs'
    // composites mixed in once more (on the vector road that of its 13-bit
    // mixes, tests/support/Roads.h).
    EXPECT_NEAR(static_cast<int>(s.red.block ? s.red.data()[100] : s.red.value), static_cast<int>(first),
                QZTest::vectorRoads() ? QZTest::kVectorMaskMixError : 3);
    // A change elsewhere in the layer than under the tile leaves it alone.
    s.layers[1]->invalidateRect(IntRect(200, 200, 210, 210), true);
    s.render();
    EXPECT_TRUE(s.readers().empty());
}

// A layer changed without notices, then the whole tree told through its
// root: the render equals a fresh one, nothing comes from the cache.
TEST(TreeRuns, InvalidateAllOfTheRootDropsTheCachedRuns)
{
    PoolScope pool;
    auto tiles = [](Stack &s) {
        s.render();
        return std::vector<unsigned>(s.red.data(), s.red.data() + 4096);
    };
    Stack s(3);
    const std::vector<unsigned> before = tiles(s);
    fillPlanes(s.layers[1], {0xC000, 0x1000, 0x2000});
    s.root.invalidateAll(true);
    Stack fresh(3);
    fillPlanes(fresh.layers[1], {0xC000, 0x1000, 0x2000});
    const std::vector<unsigned> want = tiles(fresh);
    ASSERT_NE(want, before);
    EXPECT_EQ(tiles(s), want);
}

TEST(TreeRuns, AtMostThreeRunsAreStoredBesideTheWhole)
{
    PoolScope pool;
    // Every third layer multiplies, so it stands alone once a run exists.
    Stack s(14, {1, 1, 2});
    s.render();
    s.layers[0]->invalidateRect(IntRect(0, 0, 1, 1), true);
    s.render();
    // Runs {0}, {1}, {2}, {3, 4}, {5}, {6, 7}, {8}, {9, 10}, {11}, {12, 13}:
    // the first three of more than one layer are kept, then the whole.
    EXPECT_EQ(s.cached(0.5f), (std::vector<std::pair<int, int>>{{0, 13}, {3, 4}, {6, 7}, {9, 10}}));
}

TEST(TreeRuns, AReductionAndItsZoomShareEntries)
{
    PoolScope pool;
    Stack s(3);
    s.render(Pt(0, 0), 2);
    const std::vector<unsigned> keep(s.red.data(), s.red.data() + 4096);
    s.render(Pt(0, 0), 0, 0.5f);
    EXPECT_TRUE(s.readers().empty());
    EXPECT_EQ(std::vector<unsigned>(s.red.data(), s.red.data() + 4096), keep);
    // Without leave to store, nothing new is kept.
    s.render(Pt(0, 0), 4, 0, false);
    EXPECT_TRUE(s.cached(0.25f).empty());
}

TEST(TreeRuns, UnalignedTilesNeitherUseTheCacheNorClearMarks)
{
    PoolScope pool;
    Stack s(3);
    // An aligned tile first: the change grids exist, its entries are kept.
    s.render(Pt(0, 0), 0, 0.3f);
    const int held = renderTilePool.held;
    EXPECT_GT(held, 0);
    s.layers[1]->invalidateAll(true);
    // At zoom 0.3 display tile 1 starts at source pixel 213: composed
    // whole each time, the cache untouched, the marks left.
    for (int k = 0; k < 2; ++k) {
        s.render(Pt(64, 0), 0, 0.3f);
        EXPECT_EQ(s.readers().size(), 3u);
        EXPECT_EQ(renderTilePool.held, held);
        ASSERT_NE(s.layers[1]->layerDepotCache, nullptr);
        EXPECT_TRUE(s.layers[1]->layerDepotCache->anyTileInRect(0.3f, 3, 0, 1, 1));
    }
}

// ---- Special roads ------------------------------------------------------------------

// Renders a bitmap's display tile with colour and alpha pre-set to markers.
struct Out {
    TileSet16 colour;
    Tile16 alpha;
    Out() { colour.add(Tile16(0x1234)); alpha.setUniform(0x4321); }
    bool untouchedColour() const { return colour.count == 1 && !colour.tiles[0].block && colour.tiles[0].value == 0x1234; }
};

std::unique_ptr<Out> renderOf(FBitmap &b, Pt tile, int n = 2, float scale = 0)
{
    auto o = std::make_unique<Out>();
    b.renderTreeTile16(o->colour, o->alpha, toFixedPosition(tile, n, scale), n, scale, false);
    return o;
}

unsigned sample(const Tile16 &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : t.value; }

TEST(TreeRoads, GroupsAndBitmapsOutOfReach)
{
    FBitmapGroup group(64, 64, 0);
    group.colorModel.set(ColorModel::KindRGB, nullptr, false);
    // No visible layer: empty alpha, colour as it was.
    auto *hidden = new CountedRGB(64, 64, 0x2000);
    hidden->visible = 0;
    group.addLayer(hidden, false);
    auto o = renderOf(group, Pt(0, 0));
    EXPECT_EQ(o->alpha.value, 0);
    EXPECT_EQ(o->alpha.block, nullptr);
    EXPECT_TRUE(o->untouchedColour());

    // One visible layer: its colour, its alpha times the group's opacity,
    // past the group's own bounds too.
    auto *wide = new CountedRGB(256, 64, 0x2000);
    group.addLayer(wide, false);
    group.setOpacity(0x8000, false);
    o = renderOf(group, Pt(0, 0));
    EXPECT_EQ(o->colour.count, 3);
    EXPECT_EQ(sample(o->colour.tiles[0], 50, 3), (0x2000u + 100) >> 8 << 8 | (0x2000u + 100) >> 8);
    EXPECT_NEAR(static_cast<int>(sample(o->alpha, 50, 3)), 0x8000, 1);
    // Display x 50 reads source x 100, beyond the group's 64 columns: the
    // group's bounds do not apply on this road.
    EXPECT_NE(sample(o->alpha, 50, 3), 0u);

    // A group whose one visible layer is indexed takes the full road: its
    // bounds cut the layer off.
    FBitmapGroup indexed(64, 64, 0);
    indexed.colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *idx = new FBitmapIndex(256, 64, 0);
    ASSERT_EQ(idx->colors().kind, ColorModel::KindIndex);
    indexed.addLayer(idx, false);
    o = renderOf(indexed, Pt(0, 0));
    EXPECT_EQ(sample(o->alpha, 50, 3), 0u);
    EXPECT_NE(sample(o->alpha, 10, 3), 0u);

    // A tile whose source area misses a bounded bitmap.
    o = renderOf(*wide, Pt(128, 0));
    EXPECT_EQ(o->alpha.value, 0);
    EXPECT_TRUE(o->untouchedColour());
}

// A filter layer that inverts the first plane where its strength is set,
// recording its calls.
class TestFilter : public FBitmap16Bit {
public:
    TestFilter(int w, int h) : FBitmap16Bit(w, h, 0) { fill16(0xFFFF); }
    void fill16(uint16_t v)
    {
        std::vector<uint16_t> row(static_cast<size_t>(width), v);
        const uint16_t *p = row.data();
        for (int y = 0; y < height; ++y)
            writeSpan(Pt(0, y), width, &p, false);
    }
    bool isFilterLayer() const override { return true; }
    void applyFilterTile(TileSet16 &planes, Tile16 &, Point, const Tile16 *strength) override
    {
        ++calls;
        lastStrength = strength ? (strength->block ? strength->data()[0] : strength->value) : 0x10000;
        if (planes.count)
            planes.tiles[0].invert();
    }
    int calls = 0;
    unsigned lastStrength = 0;
};

TEST(TreeRoads, AnOpaqueNormalLayerHidesWhatLiesBelowItInItsRun)
{
    PoolScope pool;
    for (int n : {2, 4}) {
        Stack s(3);
        s.layers[2]->setOpacity(0xFFFF, false);
        s.render(Pt(0, 0), n);
        EXPECT_EQ(s.readers(), std::vector<int>{2}) << n;
        // The same picture as the top layer alone.
        Stack alone(3);
        alone.layers[2]->setOpacity(0xFFFF, false);
        alone.layers[0]->visible = 0;
        alone.layers[1]->visible = 0;
        alone.render(Pt(0, 0), n);
        EXPECT_EQ(sample(s.alpha, 0, 0), 0xFFFFu);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(sample(s.red, x, y), sample(alone.red, x, y)) << n << " " << x << "," << y;
                ASSERT_EQ(sample(s.alpha, x, y), sample(alone.alpha, x, y)) << n << " " << x << "," << y;
            }
    }
    // Below full opacity, over part of the block only, or with another blend
    // type, the layers below it are read.
    Stack translucent(3);
    translucent.layers[2]->setOpacity(0xFFFE, false);
    translucent.render();
    EXPECT_EQ(translucent.readers(), (std::vector<int>{0, 1, 2}));
    Stack moved(3);
    moved.layers[2]->setOpacity(0xFFFF, false);
    moved.layers[2]->setOffset(Pt(1, 0), false);
    moved.render();
    EXPECT_EQ(moved.readers(), (std::vector<int>{0, 1, 2}));
    Stack lighten(3, {1, 1, 5});
    lighten.layers[2]->setOpacity(0xFFFF, false);
    lighten.render();
    EXPECT_EQ(lighten.readers(), (std::vector<int>{0, 1, 2}));
}

TEST(TreeRoads, FilterLayersActOnWhatLiesBelowThem)
{
    FBitmapGroup root(64, 64, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *lone = new TestFilter(64, 64);
    auto *second = new TestFilter(64, 64);
    root.addLayer(lone, false);
    root.addLayer(second, false);
    root.addLayer(new CountedRGB(64, 64, 0x1000), false);
    // Two filter layers with nothing ordinary below them: both left out.
    renderOf(root, Pt(0, 0));
    EXPECT_EQ(lone->calls + second->calls, 0);
    // The only visible filter layer takes part, with its strength made at
    // the display scale (its samples: full, times its coverage).
    second->visible = 0;
    renderOf(root, Pt(0, 0));
    EXPECT_EQ(lone->calls, 1);
    EXPECT_EQ(lone->lastStrength, 0xFFFFu);
    // Above an ordinary layer a filter acts on it.
    FBitmapGroup top(64, 64, 0);
    top.colorModel.set(ColorModel::KindRGB, nullptr, false);
    top.addLayer(new CountedRGB(64, 64, 0x1000), false);
    auto *f = new TestFilter(64, 64);
    top.addLayer(f, false);
    top.addLayer(new CountedRGB(32, 32, 0x3000), false);
    auto o = renderOf(top, Pt(0, 0));
    EXPECT_EQ(f->calls, 1);
    // Display (20, 0) lies outside the upper layer: the inverted lower one.
    EXPECT_EQ(sample(o->colour.tiles[0], 20, 0) >> 8, 0xFFu - ((0x1000u + 40) >> 8));
}

TEST(TreeRoads, AnActiveFilterLayerIsComposedAsAnOrdinaryOne)
{
    FBitmapRoot root(64, 64, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    root.addLayer(new CountedRGB(64, 64, 0x1000), false);
    auto *f = new TestFilter(64, 64);
    root.addLayer(f, false);
    renderOf(root, Pt(0, 0));
    EXPECT_EQ(f->calls, 1);
    root.toggleActive(f, false);
    ASSERT_TRUE(f->isActiveLayer());
    renderOf(root, Pt(0, 0));
    EXPECT_EQ(f->calls, 1);
}

TEST(TreeRoads, SelectionOverlaysMarkEveryDisplaySampleOverASelectedOne)
{
    FBitmapRoot root(256, 256, 0);
    root.ensureChannel(0);
    root.channels.items[0]->setSample(Pt(100, 50), 0xFFFF, false);
    Tile1 bits;
    root.reducedSelectionBitsTile(bits, Pt(0, 0), 0, 0.3f);
    // Display pixel 30 covers source pixels 100 to 103 at this zoom, 15
    // covers 50 to 53.
    EXPECT_EQ(bits.bitAt(Pt(30, 15)), 0xFFFF);
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            set += bits.bitAt(Pt(x, y)) != 0;
    EXPECT_EQ(set, 1);
    // A root without a selection leaves nothing set.
    FBitmapRoot empty(256, 256, 0);
    Tile1 none;
    empty.reducedSelectionBitsTile(none, Pt(0, 0), 0, 0.3f);
    EXPECT_EQ(none.block, nullptr);
    EXPECT_EQ(none.value, 0);
}

// The caches of a reducing view ask by the integer factor alone (scale 0):
// the overlay is then reduced by that factor.
TEST(TreeRoads, SelectionOverlaysOfAnIntegerReductionUseTheFactor)
{
    FBitmapRoot root(256, 256, 0);
    root.ensureChannel(0);
    root.channels.items[0]->setSample(Pt(100, 50), 0xFFFF, false);
    Tile1 bits;
    root.reducedSelectionBitsTile(bits, Pt(0, 0), 4, 0.0f);
    EXPECT_EQ(bits.bitAt(Pt(25, 12)), 0xFFFF);
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            set += bits.bitAt(Pt(x, y)) != 0;
    EXPECT_EQ(set, 1);
}

TEST(TreeRoads, DraftRenderingReadsThePathCache)
{
    pathTilePool.configure(1 << 20, 16);
    FBitmapRGB layer(256, 256, 0, 16, true);
    layer.setOpacity(0x8000, false);
    static int marker;
    layer.pathDocument.reset(reinterpret_cast<FStroke::Basis *>(&marker), [](FStroke::Basis *) {});
    const int32_t before = setDraftRendering(1);
    // Without a path cache the outputs stay as the caller set them.
    auto o = renderOf(layer, Pt(64, 0));
    EXPECT_TRUE(o->untouchedColour());
    EXPECT_EQ(o->alpha.value, 0x4321);
    // With one, the tile at the display scale times the coverage.
    FBitmap::PathRenderCache::Grid *g = layer.ensurePathRenderCache()->getGrid(0.5f, true);
    TileSet8 planes;
    planes.add(Tile8(0x8080));
    planes.add(Tile8(0x4040));
    planes.add(Tile8(0x2020));
    g->store(1, 0, planes, Tile8(0xFFFF));
    o = renderOf(layer, Pt(64, 0));
    ASSERT_EQ(o->colour.count, 3);
    EXPECT_EQ(o->colour.tiles[1].value, 0x4040);
    EXPECT_NEAR(static_cast<int>(o->alpha.value), 0x8000, 1);
    setDraftRendering(before);
    layer.pathDocument.reset();
    pathTilePool.configure(0, 0);
}

// ---- Coverage and own tiles ----------------------------------------------------------

TEST(TreeCoverage, TermsOfTheCoverage)
{
    const int flags = FBitmap::CoverOpacity | FBitmap::CoverClipMask | FBitmap::CoverBounds;
    QZTest::TestUnbounded free;
    free.setOpacity(0x8000, false);
    Tile16 out;
    free.reducedCoverage16(out, Pt(0, 0), flags, 2, 0);
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0x8000);

    // Bounds: display x = trunc(width / n) is inside and masked, one further
    // is outside.
    FBitmap16Bit b(101, 64, 0);
    out.setUniform(0);
    b.reducedCoverage16(out, toFixedPosition(Pt(50, 0), 2, 0), flags, 2, 0);
    EXPECT_EQ(sample(out, 0, 0) >> 8, 127u); // the mean of x 100 (in) and 101 (out)
    EXPECT_EQ(sample(out, 1, 0), 0u);
    out.setUniform(0x1111);
    b.reducedCoverage16(out, toFixedPosition(Pt(51, 0), 2, 0), flags, 2, 0);
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0);

    // A visible clip mask gives its first colour channel, a hidden one none.
    FBitmap16Bit clipped(64, 64, 0);
    clipped.createClipMask(0x6000, 16);
    out.setUniform(0);
    clipped.reducedCoverage16(out, Pt(0, 0), flags, 2, 0);
    EXPECT_EQ(sample(out, 3, 3) >> 8, 0x60u);
    // A clip mask whose area misses the tile covers nothing there.
    clipped.getClipMask()->setOffset(Pt(300, 0), false);
    out.setUniform(0x1111);
    clipped.reducedCoverage16(out, Pt(0, 0), flags, 2, 0);
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0);
    clipped.getClipMask()->visible = 0;
    out.setUniform(0);
    clipped.reducedCoverage16(out, Pt(0, 0), flags, 2, 0);
    EXPECT_EQ(sample(out, 3, 3), 0xFFFFu);
}

// A generated layer whose tiles fail: its own alpha is its bounds times the
// default alpha, never its alpha mask.
class FailingGenerated : public FBitmap16Bit {
public:
    FailingGenerated() : FBitmap16Bit(64, 64, 0) { createAlphaMask(0x1000, 16); }
    bool hasGeneratedTile(Point) override { return true; }
    bool generateTile(Tile16 &, Point) override { return false; }
};

TEST(TreeCoverage, OwnTiles)
{
    FailingGenerated g;
    TileSet16 colour;
    Tile16 alpha;
    g.renderLeafTile16(Pt(0, 0), colour, alpha, 3, 0);
    EXPECT_EQ(sample(alpha, 5, 5), 0xFFFFu);
    EXPECT_EQ(sample(alpha, 30, 5), 0u); // source x 90, outside

    // A multi-channel bitmap's missing plane reads full.
    FBitmapRGB rgb(64, 64, 0, 16, true);
    fillPlanes(&rgb, {0x1000, 0x2000, 0x3000});
    std::unique_ptr<FBitmap> gone(rgb.childAt(1));
    rgb.setPlane(1, nullptr);
    rgb.renderLeafTile16(Pt(0, 0), colour, alpha, 2, 0);
    ASSERT_EQ(colour.count, 3);
    EXPECT_EQ(sample(colour.tiles[1], 1, 1), 0xFFFFu);
    EXPECT_EQ(sample(colour.tiles[2], 1, 1) >> 8, (0x3000u + 2) >> 8);

    // At n = 4 a layer whose every 4 x 4 block is transparent at its
    // top-left has alpha 0 there on the 16-bit road.
    FBitmap16Bit layer(256, 256, 0);
    layer.createAlphaMask(0xFFFF, 16);
    std::vector<uint16_t> row(256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            row[static_cast<size_t>(x)] = (x % 4 == 0 && y % 4 == 0) ? 0 : 0xFFFF;
        const uint16_t *p = row.data();
        layer.alphaMask->writeSpan(Pt(0, y), 256, &p, false);
    }
    layer.renderLeafTile16(Pt(0, 0), colour, alpha, 4, 0);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(sample(alpha, i % 64, i / 64), 0u) << i;
}

// ---- The 8-bit road ----------------------------------------------------------------

TEST(TreeEightBit, DiffersFromTheSixteenBitRoadWhereSpecified)
{
    // A one-pixel checkerboard alpha, 0 at the top-left of every 2 x 2 block.
    FBitmap16Bit layer(128, 128, 0);
    layer.createAlphaMask(0xFFFF, 16);
    std::vector<uint16_t> row(128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x)
            row[static_cast<size_t>(x)] = (x + y) % 2 ? 0xFFFF : 0;
        const uint16_t *p = row.data();
        layer.alphaMask->writeSpan(Pt(0, y), 128, &p, false);
    }
    TileSet16 c16;
    Tile16 a16;
    layer.renderLeafTile16(Pt(0, 0), c16, a16, 2, 0);
    TileSet8 c8;
    Tile8 a8;
    layer.renderLeafTile8(Pt(0, 0), c8, a8, 2, 0);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(sample(a16, i % 64, i / 64), 0u) << i;
        ASSERT_EQ(a8.block ? a8.data()[i] : a8.value >> 8, 127u) << i;
    }

    // Opacity 0x80FF: 0x8080 on the 8-bit road.
    QZTest::TestUnbounded free;
    free.setOpacity(0x80FF, false);
    Tile8 cover;
    free.reducedCoverage8(cover, Pt(0, 0), FBitmap::CoverOpacity | FBitmap::CoverBounds, 2, 0);
    EXPECT_EQ(cover.value, 0x8080);

    // Compose mode 2: the layer object composes at full scale through the
    // 8-bit tree renderer (8-bit samples widened).
    FBitmapRoot root(64, 64, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *l = new FBitmapRGB(64, 64, 0, 16, true);
    fillPlanes(l, {0x1234, 0x5678, 0x9ABC});
    l->setOpacity(0x9999, false);
    root.addLayer(l, false);
    root.composeMode = 2;
    TileSet16 planes;
    Tile16 alpha;
    root.composeLayerTile(planes, alpha, Pt(0, 0), false);
    ASSERT_EQ(planes.count, 3);
    ASSERT_NE(planes.tiles[0].block, nullptr);
    for (int i = 0; i < 4096; i += 61)
        ASSERT_EQ(planes.tiles[0].data()[i] % 257, 0) << i;
    EXPECT_EQ(sample(planes.tiles[0], 3, 0), ((0x1234u + 3) >> 8) * 257);
    EXPECT_EQ(sample(alpha, 0, 0) % 257, 0u);
}

TEST(TreeEightBit, UniformUnionAndShare)
{
    // Two layers of uniform coverage 0x8080 unite to 0xC0C0 (0x3F7F of
    // 0x7F7F x 0x7F7F left uncovered, kept at its high byte).
    FBitmapGroup root(128, 128, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    for (int i = 0; i < 2; ++i) {
        auto *l = new FBitmapRGB(128, 128, 0, 16, true);
        fillPlanes(l, {0x1000, 0x2000, 0x3000});
        l->setOpacity(0x80FF, false);
        root.addLayer(l, false);
    }
    TileSet8 colour;
    Tile8 alpha;
    root.renderTreeTile8(colour, alpha, Pt(0, 0), 2, 0, false);
    EXPECT_EQ(alpha.block, nullptr);
    EXPECT_EQ(alpha.value, 0xC0C0);
}

} // namespace
