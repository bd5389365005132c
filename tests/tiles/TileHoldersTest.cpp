// The static tile holders and the small tile helpers of the layer code.
#include "framework/core/AlignedBuf.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileArith.h"
#include "framework/tiles/TileCache.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace QZ;

namespace {

TEST(TileHolders, CacheListResize)
{
    TileCacheList<RenderCacheTiles16> list;
    EXPECT_EQ(list.entries, nullptr);
    EXPECT_EQ(list.count, 10000);
    EXPECT_EQ(list.budget, 0);

    // A count of 1 builds two chained entries of fresh tiles.
    list.resize(32768, 1);
    ASSERT_NE(list.entries, nullptr);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.head, &list.entries[0]);
    EXPECT_EQ(list.tail, &list.entries[1]);
    EXPECT_EQ(list.entries[0].next, &list.entries[1]);
    EXPECT_EQ(list.entries[1].previous, &list.entries[0]);
    EXPECT_EQ(list.entries[0].previous, nullptr);
    EXPECT_EQ(list.entries[1].next, nullptr);
    EXPECT_EQ(list.entries[1].tiles.tiles[4].bits, 16);
    EXPECT_EQ(list.entries[1].tiles.tiles8[4].bits, 8);
    EXPECT_EQ(list.entries[1].tiles.tiles8[4].value, 0);

    // The same budget and count keep the entries and their tiles.
    Tile16 held(0);
    held.writableData(true);
    list.entries[0].tiles.tiles[0].assign(held);
    int slot = 5;
    list.entries[0].owner = &slot;
    list.bytesInUse = 8192;
    list.resize(32768, 2);
    EXPECT_EQ(list.entries[0].tiles.tiles[0].block, held.block);
    EXPECT_EQ(list.bytesInUse, 0);
    EXPECT_EQ(slot, 5);

    // Another size destroys the entries: tiles released, owner slots zeroed.
    list.resize(3 * 32768, 3);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(held.block->refCount, 1);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.tail, &list.entries[2]);

    // Budget 0 leaves no entries but keeps the count.
    list.resize(0, 7);
    EXPECT_EQ(list.entries, nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.budget, 0);

    // The process-wide holders start empty.
    EXPECT_EQ(RenderTileCache8.budget, 0);
    EXPECT_EQ(RenderTileCache16.bytesInUse, 0);
    EXPECT_EQ(scratchTiles8[0].count, 0);
    EXPECT_EQ(scratchTiles8[1].records, nullptr);
    EXPECT_EQ(RoadImageList.count, 0);
    EXPECT_EQ(RoadImageList.capacity, 1024);
}

TEST(TileHolders, TriplesAndHelpers)
{
    TileTriple root(0xFFFF0000u, 0);
    EXPECT_EQ(root.tiles[0].value, 0);
    EXPECT_EQ(root.tiles[1].value, 0xFFFF);
    EXPECT_EQ(root.tiles[2].value, 0);
    TileTriple t(0x12345678u, 0x9ABC);
    EXPECT_EQ(t.tiles[0].value, 0x5678);
    EXPECT_EQ(t.tiles[1].value, 0x1234);
    EXPECT_EQ(t.tiles[2].value, 0x9ABC);

    // A triple from a set takes as many tiles as the set holds, sharing.
    TileSet16 one;
    Tile16 red(0);
    red.writableData(true);
    one.add(red);
    TileRGB16 from(0x2222);
    from.assignFromSet(one);
    EXPECT_EQ(from.red.block, red.block);
    EXPECT_EQ(red.block->refCount, 3); // red, the set and the triple
    EXPECT_EQ(from.green.block, nullptr);
    EXPECT_EQ(from.green.value, 0x2222);
    EXPECT_EQ(from.blue.value, 0x2222);
    TileSet16 four;
    for (unsigned v : {0x1000u, 0x2000u, 0x3000u, 0x4000u})
        four.add(Tile16(v));
    from.assignFromSet(four);
    EXPECT_EQ(from.red.block, nullptr);
    EXPECT_EQ(red.block->refCount, 2);
    EXPECT_EQ(from.red.value, 0x1000);
    EXPECT_EQ(from.blue.value, 0x3000);

    // Copies of triples share blocks.
    TileRGB16 a(0x1111);
    a.green.writableData(true);
    TileRGB16 b(a);
    EXPECT_EQ(b.green.block, a.green.block);
    EXPECT_EQ(a.green.block->refCount, 2);

    // 1-bit tiles from 16-bit ones.
    Tile16 s;
    uint16_t *d = s.writableData(true);
    d[0] = 0x8000;
    d[1] = 0x7FFF;
    Tile1 bits = Tile1::fromTile16(s, 0x7FFF);
    ASSERT_NE(bits.block, nullptr);
    EXPECT_EQ(bits.block[0], 0xC0);
    thresholdTileToBits(bits, s);
    EXPECT_EQ(bits.block[0], 0x80);
    thresholdTileToBits(bits, Tile16(0x9000));
    EXPECT_EQ(bits.block, nullptr);
    EXPECT_EQ(bits.value, 0xFFFF);

    AlignedBuf entries;
    entries.allocEntries16(5);
    EXPECT_EQ(entries.count, 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(entries.data) % 32, 0u);
    for (int i = 0; i < 5; ++i) {
        uint32_t w;
        std::memcpy(&w, entries.bytes() + 16 * i, 4);
        EXPECT_EQ(w, 0u);
    }
}

} // namespace
