// The clipping front ends of the layer object and the mask lists.
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/TileSet.h"
#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

// Records what reaches the hooks.
class HookLayer : public TestLayer {
public:
    HookLayer(int w, int h) : TestLayer(w, h) {}
    bool isNBit() const override { return true; }
    bool hasPlanes() const override { return true; }
    uint16_t getSampleImpl(Point p) override
    {
        // Arguments are logged as the hook gets them, after the front end has clipped them, so a
        // call that misses the layer leaves no entry at all.
        calls.push_back("get " + std::to_string(p.x) + "," + std::to_string(p.y));
        return 7;
    }
    void fillSpanImpl(Point p, int count, uint16_t, int) override
    {
        calls.push_back("fill " + std::to_string(p.x) + "," + std::to_string(p.y) + " n" + std::to_string(count));
    }
    void writeSpanImpl(Point p, int count, const uint16_t *const *b, int) override
    {
        // The first sample of the first plane shows how far the clipping moved the buffer
        // pointers.
        calls.push_back("span " + std::to_string(p.x) + " n" + std::to_string(count) + " first" +
                        std::to_string(b[0][0]));
    }
    void writeRect16Impl(Point at, Point from, int w, int h, const Plane16 &, int) override
    {
        calls.push_back("rect " + std::to_string(at.x) + "," + std::to_string(at.y) + " from " +
                        std::to_string(from.x) + "," + std::to_string(from.y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void setSampleImpl(Point p, int v, int) override
    {
        calls.push_back("set " + std::to_string(p.x) + "," + std::to_string(p.y) + "=" + std::to_string(v));
    }
    void putTileImpl(const Tile16 &, Point at, int) override
    {
        calls.push_back("tile " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    std::vector<std::string> calls;
};

// Undo record that lists the tiles announced to it as "col,row", in order and with repeats kept.
// Its other overrides do nothing.
class Notes : public FBitmap::UndoBase {
public:
    void noteTile(int col, int row) override { tiles.push_back(std::to_string(col) + "," + std::to_string(row)); }
    std::vector<std::string> tiles;
    void toggle(bool) override {}
    void release() override {}
    int32_t memorySize() override { return 0; }
};

TEST(Access, ClipTable)
{
    HookLayer b(100, 100);
    Notes notes;
    // The layer holds a plain pointer to this local, which is destroyed before the layer, so it is
    // set back to null at the end of the test.
    b.undoRecord = &notes;
    CacheLog cache;
    b.addCache(&cache, false);

    // Valid x runs from 0 to 99. A read outside gives 0 without reaching the hook, which would
    // have answered 7.
    EXPECT_EQ(b.getSample({-1, 0}), 0);
    EXPECT_EQ(b.getSample({100, 0}), 0);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(b.getSample({99, 99}), 7);

    b.calls.clear();
    // The span covers x -10 to 19. Its first 10 samples are cut off, which leaves 20 from x 0. The
    // next one covers 90 to 119 and keeps 90 to 99, which is 10 samples.
    b.fillSpan({-10, 3}, 30, 5, true);
    b.fillSpan({90, 4}, 30, 5, true);
    b.fillSpan({100, 4}, 30, 5, true); // misses
    b.fillSpan({-30, 4}, 30, 5, true); // ends at -1: misses
    EXPECT_EQ(b.calls, (std::vector<std::string>{"fill 0,3 n20", "fill 90,4 n10"}));
    // Cache areas have inclusive corners, so 20 samples from x 0 end at 19. The two spans that
    // miss the layer mark nothing.
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect 0,3,19,3", "setRect 90,4,99,4"}));
    // Tiles are 64 samples wide: x 0 to 19 lies in column 0 and x 90 to 99 in column 1, both in
    // row 0. The undo record hears of the tiles after clipping, so no tile outside the layer is
    // noted.
    EXPECT_EQ(notes.tiles, (std::vector<std::string>{"0,0", "1,0"}));

    b.calls.clear();
    std::vector<uint16_t> row(30);
    // Each sample holds its own index, so the first value the hook sees tells how many samples
    // were skipped.
    for (int i = 0; i < 30; ++i)
        row[i] = static_cast<uint16_t>(i);
    const uint16_t *rows[1] = {row.data()};
    b.writeSpan({-10, 0}, 30, rows, false);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"span 0 n20 first10"})); // the buffer moved on by 10

    b.calls.clear();
    Plane16 buffer(20, 20, 0);
    // The target covers -5 to 14 on both axes. Skipping 5 columns and 5 rows moves the source
    // start to (5, 5) and leaves 15 x 15.
    b.writeRect16({-5, -5}, {0, 0}, 20, 20, buffer, false);
    // Both the buffer and the bitmap can cut a rectangle. Skipping the 3 columns left of the
    // buffer moves the target from 95 to 98 and leaves 17 columns, of which the bitmap has room
    // for two, 98 and 99.
    b.writeRect16({95, 0}, {-3, 0}, 20, 20, buffer, false); // buffer x -3: bitmap x 98, then the bitmap edge
    EXPECT_EQ(b.calls, (std::vector<std::string>{"rect 0,0 from 5,5 15x15", "rect 98,0 from 0,0 2x20"}));

    b.calls.clear();
    // A tile at x -64 ends at -1 and misses, while one at -63 still touches column 0. A tile that
    // touches the layer is passed on at its full position, not cut, so the hook has to cope with
    // negative coordinates.
    b.putTile(FBitmap::Tile16(0), {-64, 0}, false);
    b.putTile(FBitmap::Tile16(0), {-63, 0}, false);
    b.putTile(FBitmap::Tile16(0), {100, 0}, false);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"tile -63,0"}));

    b.calls.clear();
    b.setSample({5, 5}, 9, false);
    // Writes are dropped while the layer is hidden, and again while it is not editable. Visibility
    // is restored before editing is turned off, so that each state is tested by itself and just
    // the first write gets through.
    b.changeVisible(false, false);
    b.setSample({6, 6}, 9, false);
    b.fillSpan({0, 0}, 5, 1, false);
    b.changeVisible(true, false);
    b.setEditable(false);
    b.setSample({7, 7}, 9, false);
    b.putTile(FBitmap::Tile16(0), {0, 0}, false);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"set 5,5=9"}));
    // The record and the cache are locals declared after the layer and die before it, so both are
    // unhooked here while they still exist.
    b.undoRecord = nullptr;
    b.removeCache(&cache, false, false);
}

TEST(Access, UnboundedLayersSkipTheClipTests)
{
    class Unbounded : public HookLayer {
    public:
        // The size stays 0 x 0, so any clip test would reject every point. The calls below reach
        // the hooks because this field alone turns clipping off.
        Unbounded() : HookLayer(0, 0) { unbounded = 1; }
    } u;
    EXPECT_EQ(u.getSample({-500, 7}), 7);
    u.fillSpan({-10, -10}, 5, 1, false);
    EXPECT_EQ(u.calls, (std::vector<std::string>{"get -500,7", "fill -10,-10 n5"}));
}

TEST(Access, OutsideReadsGiveEmptyPlanes)
{
    TestLayer b(64, 64);
    TileSet16 t;
    // A tile position at x 64 is the first one past a 64 wide layer. The read still yields one
    // plane, with the value 0, so callers need no special case for it.
    b.getPlaneTiles(t, {64, 0});
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.tiles[0].value, 0);
    PlaneValues v;
    b.getSamples({-1, -1}, v);
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.values[0], 0);
    // The 0 comes from the front end, as the hook of this kind would answer mixed for a tile
    // without a stored state. The tile at (0, 0) does get that answer.
    EXPECT_EQ(b.tileUniformity({64, 0}), 0);
    EXPECT_EQ(b.tileUniformity({0, 0}), FBitmap::kMixed);
    EXPECT_EQ(b.alphaAt({3, 3}), 0xFFFF);
    EXPECT_EQ(b.alphaAt({-3, 3}), 0);
}

TEST(Access, TileHasEdgeLooksAtTheNeighbours)
{
    // Three by three tiles, so the one at (64, 64) is the only tile whose neighbours all lie
    // inside the layer.
    TestLayer b(192, 192);
    for (int y = 0; y < 192; y += 64)
        for (int x = 0; x < 192; x += 64)
            b.states[{x, y}] = FBitmap::kFull;
    EXPECT_FALSE(b.tileHasEdge({64, 64}, false));
    EXPECT_TRUE(b.tileHasEdge({0, 0}, false)); // outside neighbours are empty
    // Emptying one neighbour gives the full tile in the middle an edge. The emptied tile itself
    // has none, although full tiles lie next to it.
    b.states[{64, 0}] = FBitmap::kEmpty;
    EXPECT_TRUE(b.tileHasEdge({64, 64}, false));
    EXPECT_FALSE(b.tileHasEdge({64, 0}, false));
    b.states[{128, 128}] = FBitmap::kMixed;
    EXPECT_TRUE(b.tileHasEdge({128, 128}, false));
}

// A mask whose every tile holds samples of 0x8000.
class HalfMask : public TestLayer {
public:
    HalfMask(int w, int h) : TestLayer(w, h) {}
    void getTileImpl(Tile16 &out, Point) override
    {
        // The position is ignored, so samples beyond the size of the mask are 0x8000 here too.
        // Zeros in a combined tile therefore come from the clipping in the combining step.
        out.setUniform(0x8000);
        out.writableData(true);
    }
};

TEST(MaskLists, ProductOfTheMasks)
{
    FBitmap::Tile16 out;
    MaskList none;
    // With no masks the product is the neutral 0xFFFF, held as a single value without a block.
    combineLayerTiles(out, none, {0, 0});
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0xFFFF);

    HalfMask hidden(100, 100);
    hidden.changeVisible(false, false);
    MaskList onlyHidden;
    // A hidden mask and a null entry both leave the product at its neutral value.
    onlyHidden.add(&hidden);
    onlyHidden.add(nullptr);
    combineLayerTiles(out, onlyHidden, {0, 0});
    EXPECT_EQ(out.value, 0xFFFF);
    EXPECT_EQ(out.block, nullptr);

    // A bounded 100 x 100 mask: the tile at (64, 64) is zero from 100 on.
    HalfMask mask(100, 100);
    MaskList one;
    one.add(&mask);
    combineLayerTiles(out, one, {64, 64});
    ASSERT_NE(out.block, nullptr);
    // Rows are 64 samples long and the tile starts at (64, 64), so index 35 * 64 + 35 is the
    // sample at (99, 99), the last one inside the mask.
    const uint16_t *d = out.data();
    EXPECT_EQ(d[0], 0x8000);
    EXPECT_EQ(d[35], 0x8000);  // x = 99
    EXPECT_EQ(d[36], 0);       // x = 100
    EXPECT_EQ(d[36 * 64], 0);  // y = 100
    EXPECT_EQ(d[35 * 64 + 35], 0x8000);

    combineLayerTiles(out, one, {128, 0}); // wholly outside the mask
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0);
}

TEST(MaskLists, BoundsLeftOpen)
{
    TestLayer bitmap(300, 300);
    IntRect px, tiles;
    MaskList masks;
    // Both rectangles have inclusive corners, and the second counts in tiles: 299 / 64 gives 4.
    layerListBounds(px, tiles, &bitmap, masks, nullptr);
    EXPECT_EQ(px, IntRect(0, 0, 299, 299));
    EXPECT_EQ(tiles, IntRect(0, 0, 4, 4));

    TestLayer small(50, 50), big(200, 200);
    small.setOffset({10, 20}, false);
    masks.add(&big);
    masks.add(&small);
    const FBitmap::Point shift(5, 5);
    // The shift has no effect while a bounded mask clips: the small mask spans x 10 to 59 and y 20
    // to 69, so its tiles run from (0, 0) to (0, 1).
    layerListBounds(px, tiles, &bitmap, masks, &shift);
    EXPECT_EQ(px, IntRect(10, 20, 59, 69)); // the smallest mask only, at its own offset
    EXPECT_EQ(tiles, IntRect(0, 0, 0, 1));

    // Once an unbounded mask is in the list, the result falls back to the area of the bitmap moved
    // by the shift: 0 to 299 becomes 5 to 304.
    TestUnbounded open;
    masks.add(&open);
    layerListBounds(px, tiles, &bitmap, masks, &shift);
    EXPECT_EQ(px, IntRect(5, 5, 304, 304));

    // Masks of one area: the last one clips.
    MaskList same;
    TestLayer a(100, 100), b(100, 100);
    // The second mask covers 250 to 349 and is cut at the edge of the bitmap to 250 to 299, which
    // is tiles 3 to 4.
    b.setOffset({250, 250}, false);
    same.add(&a);
    same.add(&b);
    layerListBounds(px, tiles, &bitmap, same, nullptr);
    EXPECT_EQ(px, IntRect(250, 250, 299, 299));
    EXPECT_EQ(tiles, IntRect(3, 3, 4, 4));
}

} // namespace
