// Tiles packed in memory and the two memory archives they pass through.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/StackArc.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace QZ;
using namespace QZTest;

namespace {

// Both archive tests rest on one rule: a refused access throws Err and leaves the position where
// it was, so the checks after each refusal can go on from a known place.
TEST(MemoryArchives, MemArcReadsInsideItsBlock)
{
    uint8_t bytes[8] = {1, 2, 3, 0x34, 0x12, 6, 7, 8};
    MemArc a(bytes, 8);
    EXPECT_EQ(a.version, 0);
    EXPECT_EQ(a.level, -1);
    EXPECT_TRUE(a.isRandomAccess());
    EXPECT_TRUE(a.seek(3));
    int16_t s;
    // Bytes 3 and 4 are 0x34 and 0x12 and numbers are stored low byte first, so the result is
    // 0x1234 and the position moves from 3 to 5.
    a.readShort(&s);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(a.tell(), 5);
    EXPECT_TRUE(a.seek(0));
    EXPECT_EQ(a.readInt32(), 0x34030201);

    // Past the block: refused, the position stays.
    EXPECT_TRUE(a.seek(6));
    int32_t l = 0;
    try {
        a.readLong(&l);
        ADD_FAILURE() << "read past the block";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
    EXPECT_EQ(a.tell(), 6);
    uint8_t two[2];
    // Exactly two bytes are left at position 6. This read takes them and ends at 8, where even a
    // single byte must be refused for reading and for writing.
    a.readExact(two, 2);
    EXPECT_EQ(two[1], 8);
    uint8_t b;
    EXPECT_THROW(a.readByte(&b), Err);
    EXPECT_THROW(a.write(two, 1), Err);
    EXPECT_FALSE(a.seek(9));
    EXPECT_FALSE(a.seek(-1));
    EXPECT_THROW(a.skip(1), Err);

    // The third argument is the starting position. The short fills bytes 6 and 7 of the caller's
    // own array, low byte first, and leaves no room for the next byte.
    MemArc w(bytes, 8, 6);
    w.writeInt16(0x0A0B);
    EXPECT_EQ(bytes[6], 0x0B);
    EXPECT_THROW(w.writeUInt8(1), Err);
}

TEST(MemoryArchives, StackArcHoldsWhatWasWritten)
{
    StackArc<8448> a(3, -1);
    EXPECT_EQ(a.version, 3);
    uint8_t ten[10], five[5], back[15];
    for (int i = 0; i < 10; ++i)
        ten[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 5; ++i)
        five[i] = static_cast<uint8_t>(100 + i);
    a.write(ten, 10);
    a.write(five, 5);
    // From here the end for reading is the 15 bytes written, not the capacity of 8448, which is
    // why one more byte after them throws.
    EXPECT_EQ(a.tell(), 15);
    EXPECT_TRUE(a.seek(0));
    a.readExact(back, 15);
    EXPECT_EQ(std::memcmp(back, ten, 10), 0);
    EXPECT_EQ(std::memcmp(back + 10, five, 5), 0);
    EXPECT_THROW(a.readExact(back, 1), Err); // nothing written there
    StackArc<16> small(0, -1);
    small.write(back, 15);
    // 15 + 2 is over the capacity of 16. The write is refused as a whole: the position stays at 15
    // instead of moving to 16.
    EXPECT_THROW(small.write(back, 2), Err);
    EXPECT_EQ(small.tell(), 15);
}

// The version-3 record of a tile, as packing codes it.
template <class Tile>
std::string record(Tile t)
{
    StackArc<8448> a(3, -1);
    // The two calls take different arguments. The branch not taken is discarded at compile time,
    // so it need not compile for the tile type at hand.
    if constexpr (std::is_same_v<Tile, Tile1>)
        t.write(a);
    else
        t.write(a, -1);
    // The length is passed explicitly because a record may contain zero bytes, which would
    // otherwise end the string early.
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.tell()));
}

// An 8-bit tile whose first n samples change at every step (values that no
// predictor follows) and whose others repeat the last one.
Tile8 changingTile(int n)
{
    Tile8 t;
    uint8_t *d = t.writableData(false);
    uint32_t h = 12345;
    uint8_t prev = 0;
    for (int i = 0; i < 4096; ++i) {
        if (i < n) {
            // The unsigned wrap is intended and the start value is fixed, so changingTile(n) and
            // changingTile(n + 1) agree in their first n samples.
            h = h * 1103515245u + 12345u;
            uint8_t v = static_cast<uint8_t>(h >> 16);
            // A repeated value is moved up by one so that each of the first n samples differs from
            // the one before it; 255 wraps to 0, which still differs.
            if (v == prev)
                v = static_cast<uint8_t>(v + 1);
            prev = v;
        }
        d[i] = prev;
    }
    return t;
}

TEST(Packing, TileCases)
{
    FBitmap8Bit b(256, 256, 0);
    auto &sb = b.superBlocks[0];
    EXPECT_FALSE(sb.packTile(0)); // a uniform area

    sb.expand();
    // Random samples: the raw record (4103 bytes) is no gain; not packed, but
    // the tile held samples.
    Tile8 &noisy = sb.tiles[0];
    uint8_t *d = noisy.writableData(false);
    uint32_t h = 99;
    for (int i = 0; i < 4096; ++i) {
        h = h * 1664525u + 1013904223u;
        d[i] = static_cast<uint8_t>(h >> 24);
    }
    EXPECT_EQ(record(noisy).size(), 4103u);
    // The result tells whether an open tile holds samples, not whether it was packed: it is true
    // here although isPacked stays false.
    EXPECT_TRUE(sb.packTile(0));
    EXPECT_FALSE(sb.isPacked(0));
    EXPECT_NE(noisy.block, nullptr);

    // One sample apart from the rest: packed.
    Tile8 &one = sb.tiles[1];
    // Index 77 is row 1, column 13 of a tile 64 samples wide. Tile 1 starts at x = 64, so the
    // bitmap sees this sample at (77, 1).
    one.writableData(true)[77] = 9;
    const std::string r1 = record(one);
    EXPECT_TRUE(sb.packTile(1));
    ASSERT_TRUE(sb.isPacked(1));
    EXPECT_EQ(one.block, nullptr);
    EXPECT_EQ(one.value, 0);
    EXPECT_EQ(one.modified, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sb.packed[1].bytes), sb.packed[1].count), r1);
    EXPECT_FALSE(sb.packTile(1)); // already packed
    EXPECT_EQ(b.getSampleImpl({64 + 13, 1}), 9 * 257); // unpacks it
    EXPECT_FALSE(sb.isPacked(1));
    EXPECT_TRUE(sb.packTile(1));

    // Samples that all became equal: uniform, not packed.
    Tile8 &flat = sb.tiles[2];
    std::memset(flat.writableData(false), 0x33, 4096);
    // packTile finds the samples equal, drops the block and keeps 0x33 doubled to 0x3333 as the
    // value, so there is nothing left to pack.
    EXPECT_FALSE(sb.packTile(2));
    EXPECT_EQ(flat.block, nullptr);
    EXPECT_EQ(flat.value, 0x3333);
    EXPECT_FALSE(sb.isPacked(2));

    // packTile, unpackTile and packTile again give the same bytes.
    EXPECT_TRUE(sb.unpackTile(1));
    EXPECT_FALSE(sb.unpackTile(1));
    EXPECT_TRUE(sb.packTile(1));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sb.packed[1].bytes), sb.packed[1].count), r1);
    EXPECT_TRUE(sb.packAll());
}

TEST(Packing, OneBitTilesWithSamplesStayOpen)
{
    FBitmap1Bit b(64, 64, 0);
    b.setSampleImpl({1, 1}, 0xFFFF, 0);
    EXPECT_TRUE(b.superBlocks[0].packTile(0));
    EXPECT_FALSE(b.superBlocks[0].isPacked(0));
    // 64 x 64 bits are 512 bytes, so the record of 520 is larger than the samples it codes.
    EXPECT_EQ(record(b.superBlocks[0].tiles[0]).size(), 520u);
}

TEST(Packing, ThresholdBoundary)
{
    // The tiles whose records code to 3481 and 3482 bytes: 3481 * 100 / 4096
    // is 84, below the threshold of 85.
    ASSERT_EQ(theGlobal.packThreshold, 85);
    auto lengthAt = [](int n) { return static_cast<int>(record(changingTile(n)).size()); };
    int lo = 1, hi = 4096;
    // Finds the smallest n whose record has at least 3481 bytes. This relies on the length not
    // falling as n grows, and the two assertions after it check that both lengths are really met.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (lengthAt(mid) < 3481)
            lo = mid + 1;
        else
            hi = mid;
    }
    ASSERT_EQ(lengthAt(lo), 3481) << "no tile codes to 3481 bytes";
    ASSERT_EQ(lengthAt(lo + 1), 3482) << "no tile codes to 3482 bytes";
    for (int extra = 0; extra < 2; ++extra) {
        FBitmap8Bit b(64, 64, 0);
        auto &sb = b.superBlocks[0];
        sb.expand();
        sb.tiles[0].assign(changingTile(lo + extra));
        EXPECT_TRUE(sb.packTile(0));
        // 3482 * 100 / 4096 is 85 in integers, no longer below the threshold, so the second tile
        // stays open.
        EXPECT_EQ(sb.isPacked(0), extra == 0) << 3481 + extra;
    }
}

TEST(Packing, PackingKeepsTheSamples)
{
    FBitmap16Bit b(513, 257, 0);
    paint(b, 8);
    const std::vector<uint16_t> before = samplesOf(b);
    // Taken after samplesOf and compared before the next one, because reading a sample unpacks its
    // tile and changes the memory in use. The count of packed tiles has to come before that last
    // read for the same reason.
    const int open = b.memoryUse();
    b.compressIdleTiles();
    EXPECT_LT(b.memoryUse(), open);
    int packedTiles = 0;
    for (int s = 0; s < b.columns * b.rows; ++s)
        for (int k = 0; k < 16; ++k)
            packedTiles += b.superBlocks[s].isPacked(k);
    EXPECT_GT(packedTiles, 0);
    EXPECT_EQ(samplesOf(b), before);
}

} // namespace
