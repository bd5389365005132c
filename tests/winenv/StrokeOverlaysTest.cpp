// Vector documents rendered into the layers' path render caches before a
// view is shown: which areas are asked for, in which chunks, stored where.
// The renderer is replaced by one that paints a known pattern.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/winenv/RenderStrokeOverlays.h"
#include "framework/stroke/Basis.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileSet.h"
#include "tests/render/StrokeDocKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

struct Call {
    IntRect pixels;
    float zoom;
    FBitmap *bitmap;
};
std::vector<Call> calls;

// Paints every pixel of the chunk (128, 64, 32) with alpha 255.
void paintPattern(const IntRect &pixels, float zoom, FBitmap *bitmap, FBitmap *target)
{
    calls.push_back({pixels, zoom, bitmap});
    const int w = pixels.right - pixels.left + 1;
    std::vector<uint16_t> r(w, 128 * 257), g(w, 64 * 257), b(w, 32 * 257), a(w, 0xFFFF);
    const uint16_t *p[3] = {r.data(), g.data(), b.data()};
    const uint16_t *q[1] = {a.data()};
    for (int y = 0; y <= pixels.bottom - pixels.top; ++y) {
        target->writeSpan(FBitmap::Point(0, y), w, p, false);
        target->alphaMask->writeSpan(FBitmap::Point(0, y), w, q, false);
    }
}

struct StrokeOverlays : ::testing::Test {
    StrokeOverlays()
    {
        pathTilePool.configure(1 << 26, 4096);
        previous = setStrokeChunkRenderer(paintPattern);
        draft = setDraftRendering(1);
        calls.clear();
    }
    ~StrokeOverlays() override
    {
        setStrokeChunkRenderer(previous);
        setDraftRendering(draft);
        pathTilePool.configure(0, 0);
    }
    StrokeChunkRenderer previous;
    int32_t draft;
};

// A layer with an (empty) attached document.
FBitmapRGB *documentLayer(int w, int h)
{
    auto *layer = new FBitmapRGB(w, h, 0, 8, true);
    layer->pathDocument.reset(new FStroke::Basis(), [](FStroke::Basis *d) { delete d; });
    return layer;
}

TEST_F(StrokeOverlays, NothingWithDraftRenderingOff)
{
    std::unique_ptr<FBitmapRGB> layer(documentLayer(128, 128));
    setDraftRendering(0);
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 127, 127));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(layer->pathRenderCache);
    setDraftRendering(1);
    layer->visible = 0;
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 127, 127));
    EXPECT_TRUE(calls.empty()) << "an invisible layer is skipped";
}

TEST_F(StrokeOverlays, FirstPassRendersTheRectThenOnlyMissingTiles)
{
    std::unique_ptr<FBitmapRGB> layer(documentLayer(256, 256));
    Array<IntRect> areas(0, 100);
    EXPECT_EQ(collectStaleAreas(areas, layer.get(), 1.0f, IntRect(0, 0, 200, 100)), 1);
    EXPECT_TRUE(areas[0] == IntRect(0, 0, 200, 100)) << "no cache yet: the rect as it is";

    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 200, 100));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].pixels == IntRect(0, 0, 511, 63)) << "the strips of 8 tiles around the rect";
    EXPECT_TRUE(calls[1].pixels == IntRect(0, 64, 511, 127));
    EXPECT_EQ(calls[0].bitmap, layer.get());
    FBitmap::PathRenderCache::Grid *grid = layer->pathRenderCache.get()->findGrid(1.0f);
    ASSERT_NE(grid, nullptr);
    // The pattern arrived in the cache: every tile of the chunk.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            TileSet8 planes;
            PixBlk8<64, 64> coverage;
            ASSERT_TRUE(grid->fetchCell(column, row, planes, coverage)) << column << "," << row;
            uint8_t buffer[4096];
            EXPECT_EQ(coverage.samples(buffer)[4095], 255);
            EXPECT_EQ(planes.tile(0)->samples(buffer)[0], 128);
            EXPECT_EQ(planes.tile(2)->samples(buffer)[2000], 32);
        }
    calls.clear();
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 200, 100));
    EXPECT_TRUE(calls.empty()) << "everything cached";
    // Another zoom has no cache yet.
    renderStrokeOverlays(layer.get(), 0.5f, IntRect(0, 0, 10, 10));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].zoom, 0.5f);
}

TEST_F(StrokeOverlays, MissingTilesMergeWhileTheAreaAtMostDoubles)
{
    std::unique_ptr<FBitmapRGB> layer(documentLayer(512, 512));
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 383, 383));
    FBitmap::PathRenderCache::Grid *grid = layer->pathRenderCache.get()->findGrid(1.0f);
    ASSERT_NE(grid, nullptr);
    grid->dropCell(0, 0);
    grid->dropCell(1, 0);
    grid->dropCell(5, 5);
    Array<IntRect> areas(0, 100);
    ASSERT_EQ(collectStaleAreas(areas, layer.get(), 1.0f, IntRect(0, 0, 383, 383)), 2);
    EXPECT_TRUE(areas[0] == IntRect(0, 0, 127, 63));
    EXPECT_TRUE(areas[1] == IntRect(320, 320, 383, 383));

    // (1, 1) joins (0, 0)-(1, 0): 4 tiles against 2.
    grid->dropCell(1, 1);
    areas.removeAll();
    ASSERT_EQ(collectStaleAreas(areas, layer.get(), 1.0f, IntRect(0, 0, 383, 383)), 2);
    EXPECT_TRUE(areas[0] == IntRect(0, 0, 127, 127));
}

// Areas are drawn in the strips of a fixed grid, 8 tiles of one row, each
// strip once and whole, so a tile is always drawn at its strip's origin.
TEST_F(StrokeOverlays, AreasGoInStripsOfAFixedGrid)
{
    std::unique_ptr<FBitmapRGB> layer(documentLayer(40 * 64, 10 * 64));
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 40 * 64 - 1, 10 * 64 - 1));
    ASSERT_EQ(calls.size(), 50u);
    EXPECT_TRUE(calls[0].pixels == IntRect(0, 0, 511, 63));
    EXPECT_TRUE(calls[49].pixels == IntRect(2048, 576, 2559, 639));
    // Stale tiles in the middle of a strip, and two areas in one strip:
    // each strip drawn once from its corner.
    FBitmap::PathRenderCache::Grid *grid = layer->pathRenderCache.get()->findGrid(1.0f);
    ASSERT_NE(grid, nullptr);
    grid->dropCell(9, 1);
    grid->dropCell(10, 1);
    grid->dropCell(17, 6);
    grid->dropCell(20, 6);
    calls.clear();
    renderStrokeOverlays(layer.get(), 1.0f, IntRect(0, 0, 40 * 64 - 1, 10 * 64 - 1));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].pixels == IntRect(512, 64, 1023, 127));
    EXPECT_TRUE(calls[1].pixels == IntRect(1024, 384, 1535, 447));
}

TEST_F(StrokeOverlays, ChildLayersGetTheRectMovedByTheirOffset)
{
    FBitmapRoot root(256, 256, 0);
    FBitmapRGB *layer = documentLayer(128, 128);
    root.addLayer(layer, false);
    layer->offset = FBitmap::Point(10, 0);
    renderStrokeOverlays(&root, 0.5f, IntRect(100, 64, 163, 127));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bitmap, layer);
    // Moved left by 0.5 x 10 = 5: (95, 64)-(158, 127), in its strip.
    EXPECT_TRUE(calls[0].pixels == IntRect(0, 64, 511, 127));
    calls.clear();
    root.layers.items[0]->visible = 0;
    renderStrokeOverlays(&root, 0.5f, IntRect(0, 0, 10, 10));
    EXPECT_TRUE(calls.empty());
}

// The bitmap render target draws the document into the cache: a filled
// rectangle at zoom 1 and 2.
TEST(StrokeOverlaysRendered, TheDocumentLandsInTheCacheAtTheZoom)
{
    pathTilePool.configure(1 << 26, 4096);
    const int32_t draft = setDraftRendering(1);
    std::unique_ptr<FBitmapRGB> layer = StrokeDocTest::pathLayer(128, 128);
    StrokeDocTest::addRect(*layer->pathDocument.get(), 10, 10, 50, 50, 255, 0, 0);
    for (float zoom : {1.0f, 2.0f}) {
        renderStrokeOverlays(layer.get(), zoom, IntRect(0, 0, 127, 127));
        FBitmap::PathRenderCache::Grid *grid = layer->pathRenderCache.get()->findGrid(zoom);
        ASSERT_NE(grid, nullptr);
        TileSet8 planes;
        PixBlk8<64, 64> coverage;
        ASSERT_TRUE(grid->fetchCell(0, 0, planes, coverage));
        uint8_t a[4096], r[4096], g[4096];
        const uint8_t *ca = coverage.samples(a), *cr = planes.tile(0)->samples(r), *cg = planes.tile(1)->samples(g);
        const int inside = static_cast<int>(30 * zoom), outside = static_cast<int>(5 * zoom);
        EXPECT_EQ(ca[inside * 64 + inside], 255) << zoom;
        EXPECT_EQ(cr[inside * 64 + inside], 255) << zoom;
        EXPECT_EQ(cg[inside * 64 + inside], 0) << zoom;
        EXPECT_EQ(ca[outside * 64 + outside], 0) << zoom;
    }
    setDraftRendering(draft);
    layer.reset();
    pathTilePool.configure(0, 0);
}

// A tile's pixels do not depend on which tiles went stale with it: the
// drawing offset of a chunk enters the rounding of every edge, so a tile
// drawn again from another chunk's corner came out a level off here and
// there (a text edited and then read again differed from the screen).
TEST(StrokeOverlaysRendered, ATilesPixelsDoNotDependOnTheTilesDrawnWithIt)
{
    pathTilePool.configure(1 << 26, 4096);
    const int32_t draft = setDraftRendering(1);
    std::unique_ptr<FBitmapRGB> layer = StrokeDocTest::pathLayer(1200, 160);
    // Narrow rectangles with edges between pixels, across many tiles.
    for (int i = 0; i < 120; ++i) {
        const float x = 3.37f + 9.731f * static_cast<float>(i), y = 5.29f + 0.613f * static_cast<float>(i % 17);
        StrokeDocTest::addRect(*layer->pathDocument.get(), x, y, x + 4.417f, y + 120.77f, 200, 40, 90);
    }
    const float zoom = 0.8658119f;
    const IntRect all(0, 0, 1039, 138);
    renderStrokeOverlays(layer.get(), zoom, all);
    FBitmap::PathRenderCache::Grid *grid = layer->pathRenderCache.get()->findGrid(zoom);
    ASSERT_NE(grid, nullptr);
    auto samples = [&](int column, int row) {
        TileSet8 planes;
        PixBlk8<64, 64> coverage;
        std::vector<uint8_t> out;
        if (!grid->fetchCell(column, row, planes, coverage))
            return out;
        uint8_t buffer[4096];
        const uint8_t *c = coverage.samples(buffer);
        out.insert(out.end(), c, c + 4096);
        for (int p = 0; p < 3; ++p) {
            const uint8_t *s = planes.tile(p)->samples(buffer);
            out.insert(out.end(), s, s + 4096);
        }
        return out;
    };
    int differing = 0, compared = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 17; ++column) {
            const std::vector<uint8_t> first = samples(column, row);
            ASSERT_FALSE(first.empty()) << column << "," << row;
            grid->dropCell(column - 1, row);
            grid->dropCell(column, row);
            renderStrokeOverlays(layer.get(), zoom, all);
            const std::vector<uint8_t> again = samples(column, row);
            ++compared;
            differing += again != first;
        }
    EXPECT_EQ(differing, 0) << "of " << compared << " tiles drawn again";
    setDraftRendering(draft);
    layer.reset();
    pathTilePool.configure(0, 0);
}

} // namespace
