/*
 * Checks a grid of one-bit tiles packed into byte rows: its sizes, writes by tile, pixel and
 * rectangle, resizing, copying and the circular search. Each test builds its own grids, so the
 * tests share no state and can run in any order. A new grid starts with its tiles set, which is
 * why most tests clear it before they write. Results are read back through the tile queries, and
 * where bit order matters from the bytes.
 */
#include "framework/kernels/base/FBitmapCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using Tile = FBitmapCache::Tile;

namespace {

// Reads through isTileSet, so the first character is column 0 whatever the bit order in the bytes.
std::string rowBits(FBitmapCache &c, int row)
{
    std::string s;
    for (int x = 0; x < c.tilesWide; ++x)
        s += c.isTileSet({x, row}) ? '1' : '0';
    return s;
}

TEST(FBitmapCache, PitchRoundsRowBytesUpToFour)
{
    // Pitch is 4 bytes per started 32 columns: 33 columns need two such units, 8 bytes, and 0
    // columns need none.
    struct Case {
        int wide, pitch;
    } cases[] = {{1, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 12}, {0, 0}};
    for (const Case &c : cases) {
        FBitmapCache g(c.wide, 3);
        EXPECT_EQ(g.pitch, c.pitch) << c.wide;
        EXPECT_EQ(g.size, c.pitch * 3);
        EXPECT_EQ(g.memoryUse(), g.size + 28);
    }
}

TEST(FBitmapCache, NewGridIsAllSetAndTestsOutsideAreFalse)
{
    FBitmapCache g(10, 4);
    EXPECT_TRUE(g.isTileSet({0, 0}));
    EXPECT_TRUE(g.isTileSet({9, 3}));
    // A row's 4 bytes have room for 32 columns, but the grid still ends at tilesWide.
    EXPECT_FALSE(g.isTileSet({10, 0}));
    EXPECT_FALSE(g.isTileSet({-1, 0}));
    EXPECT_FALSE(g.isTileSet({0, 4}));
    g.setAll(false);
    EXPECT_FALSE(g.isTileSet({0, 0}));
    g.setTile({10, 0}, true); // ignored
    g.setTile({-1, -1}, true);
    EXPECT_FALSE(g.anyTileSet({0, 0}, 10, 4));

    FBitmapCache empty(0, 0);
    EXPECT_EQ(empty.size, 0);
    empty.setAll(true);
    empty.setTile({0, 0}, true);
    EXPECT_FALSE(empty.isTileSet({0, 0}));
    Tile pos{0, 0};
    EXPECT_FALSE(empty.findNextSet(pos, pos, IntRect(0, 0, 0, 0)));
}

TEST(FBitmapCache, PixelsTruncateTowardZero)
{
    FBitmapCache g(4, 4);
    g.setAll(false);
    // -10 / 64 and 10 / 64 both give 0, so the rectangle covers tile (0, 0) alone.
    g.setRect(IntRect(-10, -10, 10, 10), true);
    EXPECT_EQ(rowBits(g, 0), "1000");
    EXPECT_EQ(rowBits(g, 1), "0000");
    // Rounding down would make -63 column -1, and the write would be ignored as outside the grid.
    g.setPoint({-63, 130}, true); // tile (0, 2)
    EXPECT_TRUE(g.isTileSet({0, 2}));
    EXPECT_TRUE(g.isPointSet({-5, 150}));
    g.setRect(IntRect(), true); // invalid: nothing
    EXPECT_EQ(rowBits(g, 3), "0000");
}

TEST(FBitmapCache, TileRectSpansBytes)
{
    FBitmapCache g(24, 3);
    g.setAll(false);
    // Both corners are included and column 0 is a byte's high bit: columns 5 to 7 give 0x07, 8 to
    // 15 give 0xFF, 16 to 18 give 0xE0.
    g.setTileRect(IntRect(5, 1, 18, 1), true);
    EXPECT_EQ(g.bits[1 * g.pitch + 0], 0x07);
    EXPECT_EQ(g.bits[1 * g.pitch + 1], 0xFF);
    EXPECT_EQ(g.bits[1 * g.pitch + 2], 0xE0);
    EXPECT_EQ(rowBits(g, 0), std::string(24, '0'));

    // Unordered corners, clipped to the grid; clearing within one byte.
    g.setTileRect(IntRect(30, 2, -4, 0), true);
    EXPECT_EQ(rowBits(g, 0), std::string(24, '1'));
    g.setTileRect(IntRect(2, 0, 4, 2), false);
    EXPECT_EQ(rowBits(g, 2), "110001111111111111111111");
    // Takes a width and height, not a second corner: columns 0 and 1 join the cleared 2 to 4.
    g.setTiles({0, 0}, 2, 1, false);
    EXPECT_EQ(rowBits(g, 0), "000001111111111111111111");
    EXPECT_FALSE(g.anyTileSet({0, 0}, 0, 5));
    EXPECT_TRUE(g.anyTileSet({3, 0}, 3, 1));
}

TEST(FBitmapCache, ResizeKeepsAllButTheLastCommonRowAndByte)
{
    FBitmapCache g(10, 10);
    g.setAll(false);
    g.resize(10, 10); // same size: nothing
    EXPECT_FALSE(g.isTileSet({3, 3}));
    // Ten columns take 2 bytes, of which byte 0 is copied, for rows 0 to 8. Columns 8 and 9 and
    // row 9 therefore read as set, like new tiles.
    g.resize(20, 20);
    EXPECT_EQ(g.tilesWide, 20);
    EXPECT_EQ(g.pitch, 4);
    EXPECT_FALSE(g.isTileSet({3, 3}));       // copied
    EXPECT_TRUE(g.isTileSet({9, 9}));        // last common row
    EXPECT_EQ(rowBits(g, 9), std::string(20, '1'));
    EXPECT_EQ(rowBits(g, 2), "00000000111111111111"); // byte 0 copied, the rest new
    EXPECT_TRUE(g.isTileSet({15, 15}));
}

TEST(FBitmapCache, ResetAndCopy)
{
    FBitmapCache g(5, 5);
    g.setAll(false);
    g.setFlag(true);
    g.setTile({2, 2}, true);
    FBitmapCache c;
    c.copyFrom(g);
    EXPECT_TRUE(c.flag());
    EXPECT_TRUE(c.isTileSet({2, 2}));
    EXPECT_FALSE(c.isTileSet({1, 2}));
    EXPECT_NE(c.bits, g.bits);
    g.reset(3, 3);
    EXPECT_TRUE(g.isTileSet({1, 1}));
    EXPECT_EQ(g.tilesWide, 3);
}

TEST(FBitmapCache, FindNextSetWalksACircle)
{
    FBitmapCache g(8, 4);
    const IntRect all(0, 0, 7, 3);
    g.setAll(false);

    // Nothing set: false after a full circle.
    Tile pos{3, 2};
    // A start equal to the stop means a whole circle, not an empty walk.
    EXPECT_FALSE(g.findNextSet(pos, {3, 2}, all));

    // pos == stop and the only set tile is pos: found.
    g.setTile({3, 2}, true);
    pos = {3, 2};
    ASSERT_TRUE(g.findNextSet(pos, {3, 2}, all));
    EXPECT_EQ(pos, Tile(3, 2));

    // Wraps from the bottom to the top; the stop tile itself is excluded.
    g.setAll(false);
    g.setTile({1, 0}, true);
    pos = {5, 2};
    ASSERT_TRUE(g.findNextSet(pos, {5, 2}, all));
    EXPECT_EQ(pos, Tile(1, 0));
    pos = {5, 2};
    EXPECT_FALSE(g.findNextSet(pos, {1, 0}, all));

    // Same row with pos before stop: only that row to the right edge.
    g.setAll(false);
    g.setTile({6, 1}, true);
    g.setTile({0, 3}, true);
    pos = {2, 1};
    // Tile (6, 1) is found although it lies past the stop column 4.
    ASSERT_TRUE(g.findNextSet(pos, {4, 1}, all));
    EXPECT_EQ(pos, Tile(6, 1));

    // Positions outside the range wrap in: (-1, 1) becomes (7, 0).
    g.setAll(false);
    g.setTile({7, 0}, true);
    pos = {-1, 1};
    ASSERT_TRUE(g.findNextSet(pos, {0, 0}, all));
    EXPECT_EQ(pos, Tile(7, 0));

    // A sub-range of the grid: (0, 0) wraps to its last tile (4, 2).
    g.setAll(true);
    pos = {0, 0};
    ASSERT_TRUE(g.findNextSet(pos, {0, 0}, IntRect(2, 1, 4, 2)));
    EXPECT_EQ(pos, Tile(4, 2));
    pos = {3, 1};
    g.setTile({3, 1}, false);
    g.setTile({4, 1}, false);
    // The walk leaves row 1 at the range's right edge and resumes at its left edge, column 2.
    ASSERT_TRUE(g.findNextSet(pos, {3, 1}, IntRect(2, 1, 4, 2)));
    EXPECT_EQ(pos, Tile(2, 2));
}

TEST(FBitmapCache, SecondAndThirdChannelsEndInTheSameBits)
{
    FBitmapCache g(4, 4);
    g.setAll(false);
    g.markRect(IntRect(64, 64, 64, 64), true);
    EXPECT_TRUE(g.isMarkedTile({1, 1}));
    // Written through one channel and read through another: 128 / 64 is column 2 of the same bits.
    g.markSelectionRect(IntRect(128, 0, 128, 0), true);
    EXPECT_TRUE(g.isTileSet({2, 0}));
    g.markBitmapRect(IntRect(0, 192, 0, 192), true);
    EXPECT_TRUE(g.isMarkedPoint({0, 192}));
    g.markTree(false);
    EXPECT_FALSE(g.anyTileSet({0, 0}, 4, 4));
    EXPECT_EQ(g.stripMode(), 0);
    EXPECT_EQ(g.scale(), 1.0);
    EXPECT_EQ(g.pendingOutlineShapes(), nullptr);
    EXPECT_EQ(g.outlineListCount(), 0);
}

} // namespace
