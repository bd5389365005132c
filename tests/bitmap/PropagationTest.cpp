// How changes travel to caches, ancestors, depot grids and dependants.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/stroke/GStroke.h"
#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

using namespace QZ;

namespace {
// The smallest outline shape: bitmaps only hold and delete shapes.
struct TestShape : GStroke {
    int32_t kind() const override { return 0; }
    int32_t hash() const override { return 0; }
    GStroke *clone() const override { return new TestShape; }
};
} // namespace
using namespace QZTest;

namespace {

// Walks one change up from a child layer. The layer's own caches hear it in layer coordinates,
// while the parent group's caches hear the same change moved by the layer's offset, here (3, 4) +
// (100, 50) = (103, 54).
TEST(Propagation, APointOnALayerReachesTheGroupMovedByTheOffset)
{
    FBitmapGroup group;
    auto *layer = new TestLayer(200, 200);
    group.addLayer(layer, false);
    layer->setOffset({100, 50}, false);
    CacheLog layerCache, groupCache;
    layer->addCache(&layerCache, false);
    group.addCache(&groupCache, false);

    layer->invalidatePoint({3, 4}, true);
    EXPECT_EQ(layerCache.calls, (std::vector<std::string>{"setPoint 3,4"}));
    EXPECT_EQ(groupCache.calls, (std::vector<std::string>{"setPoint 103,54"}));

    layerCache.calls.clear();
    groupCache.calls.clear();
    layer->invalidateRect(IntRect(0, 0, 9, 9), true);
    // Both corners move by the offset: 0 + 100 and 0 + 50 at one end, 9 + 100 and 9 + 50 at the
    // other.
    EXPECT_EQ(groupCache.calls, (std::vector<std::string>{"setRect 100,50,109,59"}));
    layer->invalidateAll(true);
    EXPECT_EQ(groupCache.calls.back(), "setAll");
    // The logs are declared after the group and so die before it. Detaching them first keeps the
    // bitmaps from holding pointers to dead logs.
    layer->removeCache(&layerCache, false, false);
    group.removeCache(&groupCache, false, false);
}

TEST(Propagation, ASelectionChannelReachesTheRootThroughTheSecondChannel)
{
    FBitmapRoot root(256, 256, 0);
    root.appendChild();
    auto *channel = new TestLayer(256, 256);
    root.setChildAt(0, channel, false);
    CacheLog rootCache;
    root.addCache(&rootCache, false);
    FBitmapRoot follower(256, 256, 0);
    CacheLog followerCache;
    follower.addCache(&followerCache, false);
    // A dependant root gets the change of the selection itself, but not the request to redraw the
    // outline, which stays with the root that owns the channel.
    root.addDependant(&follower);

    // The channel's own selection view first asks the root to redraw the
    // selection outline over the tiles it marks; then the change itself
    // reaches the root's caches through the second channel, not setRect.
    channel->invalidateRect(IntRect(10, 10, 20, 20), true);
    // The pixels 10 to 20 lie in tile (0, 0), so the outline request covers that whole tile, 0 to
    // 63, while the change keeps its exact sides.
    EXPECT_EQ(rootCache.calls, (std::vector<std::string>{"markSelectionRect 0,0,63,63", "markRect 10,10,20,20"}));
    EXPECT_EQ(followerCache.calls, (std::vector<std::string>{"markRect 10,10,20,20"}));
    rootCache.calls.clear();
    channel->invalidatePoint({5, 6}, true);
    channel->invalidateAll(true);
    // The log is not cleared between the two calls, so it also checks their order: the entries up
    // to markPoint come from the point, the last two from invalidateAll.
    EXPECT_EQ(rootCache.calls, (std::vector<std::string>{"markSelectionRect 0,0,0,0", "markPoint 5,6",
                                                         "markTree", "markAll"}));
    root.removeCache(&rootCache, false, false);
    follower.removeCache(&followerCache, false, false);
}

TEST(Propagation, LayerAreaInvalidatesRunsOfCoveredTiles)
{
    FBitmapGroup group;
    auto *layer = new TestLayer(192, 64);
    auto *alpha = new TestLayer(192, 64);
    // States are keyed by a tile's first pixel, so {64, 0} names tile column 1.
    alpha->states[{64, 0}] = FBitmap::kEmpty; // tile (1, 0) holds no coverage
    layer->setAlphaMask(alpha, false);
    group.addLayer(layer, false);
    CacheLog cache;
    group.addCache(&cache, false);
    layer->setOffset({300, 0}, false);

    layer->invalidateLayerArea({0, 0}, true);
    // Of the columns 0-63, 64-127 and 128-191 the middle one is empty, which splits the area into
    // two runs. Adding the offset 300 gives 300-363 and 428-491.
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect 300,0,363,63", "setRect 428,0,491,63"}));

    // A hidden layer invalidates nothing when it changes.
    cache.calls.clear();
    layer->changeVisible(false, false);
    layer->invalidateLayerArea({0, 0}, true);
    EXPECT_TRUE(cache.calls.empty());
    group.removeCache(&cache, false, false);
}

TEST(Propagation, RegistryAndOutlines)
{
    EventLog log;
    TestLayer b(64, 64);
    b.addObserver(&log);
    CacheLog cache;
    EXPECT_EQ(b.addCache(&cache, true), 0);
    // A cache can be registered once only: the first call returns its index, a repeat returns -1.
    EXPECT_EQ(b.addCache(&cache, true), -1);
    CacheLog other;
    EXPECT_FALSE(b.removeCache(&other, false, true));
    // Just one event is logged, although each call asked for notification: neither the repeated
    // add nor the removal of an unregistered cache raises one.
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvCacheAdded}));

    b.linkCaches(2);
    EXPECT_EQ(cache.calls.back(), "linkCache 2");
    b.setSize(128, 64);
    EXPECT_EQ(cache.calls.back(), "fitToBitmap");

    FBitmap::ShapeList shapes;
    shapes.add(new TestShape);
    shapes.add(new TestShape);
    b.setOutlineShapes(shapes, 1, true);
    // The shapes move into the bitmap, which now owns them, and the caller's list is left empty.
    EXPECT_EQ(shapes.count, 0);
    // Filling list 1 also brings list 0 into being, so the count is the highest index used plus
    // one.
    EXPECT_EQ(b.outlineListCount(), 2);
    EXPECT_EQ(b.outlineList(1)->count, 2);
    // Index 3 is beyond the two lists and clears nothing. The return value is the number of shapes
    // removed, and a cleared list remains, empty.
    EXPECT_EQ(b.clearOutlineShapes(3, true), 0);
    EXPECT_EQ(b.clearOutlineShapes(1, true), 2);
    EXPECT_EQ(b.outlineList(1)->count, 0);
    EXPECT_TRUE(b.removeCache(&cache, false, true));
}

// Records the tiles in the order in which they are reported, so that both order and repeats show.
class TileNotes : public FBitmap::UndoBase {
public:
    void noteTile(int col, int row) override { tiles.push_back({col, row}); }
    void toggle(bool) override {}
    void release() override {}
    int32_t memorySize() override { return 0; }
    std::vector<std::pair<int, int>> tiles;
};

TEST(Propagation, UndoNoticeListsEachTileOnce)
{
    TestLayer b(300, 300);
    b.noteUndoRect(IntRect(0, 0, 10, 10)); // no record: nothing
    TileNotes notes;
    b.undoRecord = &notes;
    b.noteUndoRect(IntRect(130, 70, 60, 10)); // unordered
    // The corners are put in order first: x runs from 60 to 130, columns 0 to 2, and y from 10 to
    // 70, rows 0 to 1. Tiles come row by row.
    EXPECT_EQ(notes.tiles, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    notes.tiles.clear();
    // The position is in pixels: 65 / 64 gives column 1 and 130 / 64 gives row 2.
    b.noteUndoTile({65, 130});
    EXPECT_EQ(notes.tiles, (std::vector<std::pair<int, int>>{{1, 2}}));
    // The notes are destroyed before the bitmap, so the pointer is taken back while both are
    // alive.
    b.undoRecord = nullptr;
}

TEST(DepotGrids, TheLeastRecentlyUsedZoomIsReplaced)
{
    TestLayer b(256, 128);
    FBitmap::CacheFBitmapForDepot depot(&b);
    depot.setAll(0.0f, false); // no grids yet: nothing
    EXPECT_EQ(depot.slots[0].grid, nullptr);

    for (float z : {1.0f, 0.5f, 0.25f, 2.0f}) {
        EXPECT_TRUE(depot.isTileSet(z, 3, 1)); // a fresh grid has every tile set
        depot.setAll(z, false);
    }
    // Asking for a grid counts as a use, which makes 0.5 in slot 1 the least recent.
    FBitmap::CacheFBitmap *gridOfOne = depot.gridFor(1.0f);
    EXPECT_EQ(depot.slots[0].grid, gridOfOne);
    // 1.0 was just used again: 4.0 replaces 0.5.
    EXPECT_TRUE(depot.isTileSet(4.0f, 0, 0));
    EXPECT_EQ(depot.slots[0].zoom, 1.0f);
    // The new zoom takes over the victim's slot in place, so slot order says nothing about
    // recency.
    EXPECT_EQ(depot.slots[1].zoom, 4.0f);
    // Grids start with every tile set, so a cleared tile here shows that the grid of 1.0 survived
    // and was not made anew.
    EXPECT_FALSE(depot.isTileSet(1.0f, 0, 0));

    FBitmap::CacheFBitmapForDepot fresh(&b);
    for (float z : {1.0f, 0.5f, 0.25f, 2.0f})
        fresh.setAll(z, false);
    fresh.isTileSet(4.0f, 0, 0); // 1.0 is now the least recent
    EXPECT_EQ(fresh.slots[0].zoom, 4.0f);
    EXPECT_EQ(fresh.slots[1].zoom, 0.5f);

    // Zoom 0 reaches every grid; pixel rectangles divide toward zero.
    fresh.markRect(0.0f, IntRect(-10, -10, 10, 10), true);
    EXPECT_TRUE(fresh.isTileSet(0.5f, 0, 0));
    // -10 / 64 and 10 / 64 both give 0, so only column 0 is marked. Rounding down would have begun
    // at column -1.
    EXPECT_FALSE(fresh.isTileSet(0.5f, 1, 0));
    EXPECT_TRUE(fresh.anyTileInRect(0.25f, 0, 0, 2, 2));
    // This call takes tile indices, unlike markRect and markPoint, which take pixels.
    fresh.setTileRect(2.0f, 1, 1, 2, 1, true);
    EXPECT_TRUE(fresh.isTileSet(2.0f, 2, 1));
    fresh.markPoint(2.0f, {200, 10}, true);
    // The zoom picks the grid but does not scale the position: 200 / 64 is column 3 even at zoom
    // 2.0.
    EXPECT_TRUE(fresh.isTileSet(2.0f, 3, 0));
}

TEST(DepotGrids, ChangesOfABitmapMarkItsDepotAndItsLayerDepot)
{
    FBitmapGroup group;
    auto *layer = new TestLayer(128, 128);
    group.addLayer(layer, false);
    layer->setOffset({64, 0}, false);
    layer->depotCache = new FBitmap::CacheFBitmapForDepot(layer);
    layer->layerDepotCache = new FBitmap::CacheFBitmapForDepot(&group);
    group.setSize(256, 128);
    // Both grids are cleared first, since a fresh grid has every tile set and would hide whether
    // the point marked anything.
    layer->depotCache->setAll(1.0f, false);
    layer->layerDepotCache->setAll(1.0f, false);

    layer->invalidatePoint({5, 5}, true);
    EXPECT_TRUE(layer->depotCache->isTileSet(1.0f, 0, 0));
    // The point lands at 5 + 64 = 69 in the group, which is column 1.
    EXPECT_TRUE(layer->layerDepotCache->isTileSet(1.0f, 1, 0)); // at the layer's offset
    EXPECT_FALSE(layer->layerDepotCache->isTileSet(1.0f, 0, 0));
}

} // namespace
