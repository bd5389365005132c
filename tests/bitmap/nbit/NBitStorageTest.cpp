// The super-block grid of the tiled bitmaps and its whole-bitmap operations.
#include "framework/core/PlaneValues.h"
#include "tests/bitmap/LayerTestKit.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

using namespace QZ;
using namespace QZTest;

namespace {

TEST(NBitGrid, SizesKindsAndDepthBits)
{
    struct Case {
        // Each side is divided by 256 and rounded up, so 257 x 513 gives 2 x 3 super-blocks. A
        // zero or negative side empties the grid in both directions: 70 x 0 has no columns either.
        int w, h, columns, rows;
    } cases[] = {{300, 10, 2, 1}, {0, 0, 0, 0}, {256, 256, 1, 1}, {257, 513, 2, 3}, {70, 0, 0, 0}, {-5, 9, 0, 0}};
    for (const Case &c : cases) {
        FBitmap8Bit b(c.w, c.h, 0);
        EXPECT_EQ(b.columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(b.rows, c.rows) << c.w << "x" << c.h;
        for (int i = 0; i < b.columns * b.rows; ++i) {
            EXPECT_TRUE(b.superBlocks[i].isUniform());
            EXPECT_EQ(b.superBlocks[i].fillValue(), 0);
        }
    }
    FBitmap1Bit b1(10, 10, 0);
    FBitmap8Bit b8(10, 10, 0);
    FBitmap16Bit b16(10, 10, 0);
    EXPECT_EQ(b1.kind(), 5);
    EXPECT_EQ(b8.kind(), 6);
    EXPECT_EQ(b16.kind(), 7);
    // The fill word keeps the depth in four bits read as a signed number.
    EXPECT_EQ(b1.superBlocks[0].depthField(), 1);
    // 8 is 1000 in four bits, which reads as -8 when signed. 16 needs a fifth bit, so its low four
    // bits give 0. Code that compares depthField with 8 or 16 would therefore never match.
    EXPECT_EQ(b8.superBlocks[0].depthField(), -8);
    EXPECT_EQ(b16.superBlocks[0].depthField(), 0);
    EXPECT_TRUE(b8.isNBit());
    EXPECT_TRUE(b8.hasPlanes());
    EXPECT_EQ(b8.childCount(), 0);
}

TEST(NBitGrid, NewPlane)
{
    std::unique_ptr<FBitmap> p(FBitmap::newPlane(100, 300, 0, 16, nullptr));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind(), 7);
    auto *b = dynamic_cast<FBitmap16Bit *>(p.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rows, 2);
    EXPECT_EQ(b->columns, 1);
    FBitmap1Bit one(5, 5, 0);
    // With a depth of 0 the template bitmap decides the depth, while size and flags still come
    // from the arguments. Without a template, or with a depth such as 4, the result is null.
    std::unique_ptr<FBitmap> fromTemplate(FBitmap::newPlane(5, 5, 3, 0, &one));
    EXPECT_EQ(fromTemplate->kind(), 5);
    EXPECT_EQ(fromTemplate->createFlags, 3);
    FBitmap16Bit wide(5, 5, 0);
    EXPECT_EQ(std::unique_ptr<FBitmap>(FBitmap::newPlane(5, 5, 0, 0, &wide))->kind(), 7);
    EXPECT_EQ(std::unique_ptr<FBitmap>(FBitmap::newPlane(5, 5, 0, 0, nullptr)), nullptr);
    EXPECT_EQ(std::unique_ptr<FBitmap>(FBitmap::newPlane(5, 5, 0, 4, nullptr)), nullptr);
}

TEST(NBitGrid, MasksMadeAsPlanes)
{
    FBitmap8Bit layer(100, 50, 2);
    EventLog log;
    layer.addObserver(&log);
    // The mask takes the layer's size and its creation flags, and the observer gets two
    // EvAlphaMask events for this one call.
    layer.createAlphaMask(0xFFFF, 8);
    ASSERT_TRUE(layer.alphaMask);
    EXPECT_EQ(layer.alphaMask->kind(), 6);
    EXPECT_EQ(layer.alphaMask->width, 100);
    EXPECT_EQ(layer.alphaMask->height, 50);
    EXPECT_EQ(layer.alphaMask->createFlags, 2);
    PlaneValues v;
    EXPECT_TRUE(layer.alphaMask->uniformValues(v));
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.values[0], 0xFFFF);
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvAlphaMask, FBitmap::EvAlphaMask}));

    layer.createAlphaMask(0x1234, 7); // no such depth: the mask goes
    EXPECT_EQ(layer.alphaMask, nullptr);
    layer.createClipMask(0x8000, 1);
    ASSERT_TRUE(layer.getClipMask());
    // 0x8000 is the lowest value that one bit keeps as set, so it reads back as 0xFFFF.
    EXPECT_EQ(layer.getClipMask()->getSample({99, 49}), 0xFFFF);
    layer.createStrokeMask(0, 16);
    ASSERT_TRUE(layer.strokeMask);
    EXPECT_EQ(layer.strokeMask->kind(), 7);
    // log is declared after layer and so is destroyed first; the layer must not keep a pointer to
    // it.
    layer.removeObserver(&log);
}

// Tile slot k of super-block s.
template <class B>
typename B::TileRecord &tileOf(B &b, int s, int k)
{
    return b.superBlocks[s].tiles[k];
}

TEST(NBitGrid, InvertWorksOnValuesAndSamples)
{
    FBitmap8Bit u(256, 256, 0);
    // A uniform area is inverted through its fill value alone and is not expanded into tiles.
    u.superBlocks[0].setUniform(0x8080);
    u.invert(false);
    EXPECT_TRUE(u.superBlocks[0].isUniform());
    EXPECT_EQ(u.superBlocks[0].fillValue(), 0x7F7F);

    FBitmap8Bit b8(64, 64, 0);
    b8.superBlocks[0].expand();
    tileOf(b8, 0, 0).value = 0x1234;
    b8.invert(false);
    // At 8 bits only the high byte counts: 0x12 becomes 0xED, repeated in both bytes. At 16 bits
    // the whole word is complemented, which gives 0xEDCB below.
    EXPECT_EQ(tileOf(b8, 0, 0).value, 0xEDED);

    FBitmap16Bit b16(64, 64, 0);
    b16.superBlocks[0].expand();
    tileOf(b16, 0, 0).value = 0x1234;
    b16.invert(false);
    EXPECT_EQ(tileOf(b16, 0, 0).value, 0xEDCB);

    FBitmap1Bit b1(64, 64, 0);
    b1.superBlocks[0].expand();
    tileOf(b1, 0, 1).setUniform(0xFFFF);
    b1.invert(false);
    EXPECT_EQ(tileOf(b1, 0, 0).value, 0xFFFF);
    EXPECT_EQ(tileOf(b1, 0, 1).value, 0);

    // Samples are complemented in a block of their own: a duplicate sharing
    // the block keeps the old samples.
    FBitmap16Bit s(64, 64, 0);
    s.setSampleImpl({3, 4}, 0x1000, 0);
    std::unique_ptr<FBitmapNBit16> copy(s.duplicate());
    EXPECT_EQ(tileOf(s, 0, 0).block, tileOf(*copy, 0, 0).block);
    CacheLog cache;
    s.addCache(&cache, false);
    s.invert(true);
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setAll"}));
    // cache is destroyed before s, so it has to be taken off the list first.
    s.removeCache(&cache, false, false);
    EXPECT_NE(tileOf(s, 0, 0).block, tileOf(*copy, 0, 0).block);
    EXPECT_EQ(s.getSampleImpl({3, 4}), 0xEFFF);
    EXPECT_EQ(s.getSampleImpl({0, 0}), 0xFFFF);
    EXPECT_EQ(copy->getSampleImpl({3, 4}), 0x1000);
}

TEST(NBitGrid, OptimizeLooksOnlyAtCoveredSamples)
{
    // 300 x 10: the second super-block covers 44 x 10 samples of its first
    // tile and nothing of the others.
    FBitmap8Bit b(300, 10, 0);
    auto &sb = b.superBlocks[1];
    sb.expand();
    for (int k = 0; k < 16; ++k) {
        Tile8 &t = sb.tiles[k];
        uint8_t *d = t.writableData(false);
        // Neighbouring samples differ, so any look beyond the covered 44 x 10 would keep the area
        // from collapsing.
        for (int i = 0; i < 4096; ++i)
            d[i] = static_cast<uint8_t>(i * 7 + k);
    }
    uint8_t *first = sb.tiles[0].data();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 44; ++x)
            first[y * 64 + x] = 0x55;
    // Expanded but never written: all its tiles still have the fill value, so it must fold back
    // too.
    b.superBlocks[0].expand();
    b.optimizeTiles();
    EXPECT_TRUE(sb.isUniform());
    EXPECT_EQ(sb.fillValue(), 0x5555);
    EXPECT_TRUE(b.superBlocks[0].isUniform());
    EXPECT_FALSE(b.superBlocks[0].isChanged());

    // One covered sample differs: the area keeps its tiles.
    FBitmap8Bit c(300, 10, 0);
    // (299, 9) is the last covered sample, and 0x0100 is the smallest value that 8 bits keep apart
    // from 0, so a bound short by one would miss it.
    c.setSampleImpl({299, 9}, 0x0100, 0);
    c.optimizeTiles();
    EXPECT_FALSE(c.superBlocks[1].isUniform());
    EXPECT_FALSE(c.superBlocks[1].isChanged());
}

TEST(NBitGrid, UniformValues)
{
    FBitmap8Bit b(600, 300, 0);
    for (int i = 0; i < b.columns * b.rows; ++i)
        b.superBlocks[i].setUniform(0x8080);
    PlaneValues v;
    EXPECT_TRUE(b.uniformValues(v));
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.values[0], 0x8080);
    // Area 4 is the middle one of the second row in a grid of 3 x 2. Its word differs from the
    // others only in the low byte, which is enough to make the bitmap not uniform.
    b.superBlocks[4].setUniform(0x8081);
    PlaneValues w;
    // The list already has an entry, to show that a failed call adds nothing and removes nothing.
    w.add(7);
    EXPECT_FALSE(b.uniformValues(w));
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(w.values[0], 7);
    // Uniform tiles of one value collapse first.
    FBitmap8Bit c(100, 100, 0);
    c.setSampleImpl({5, 5}, 0x2200, 0);
    // Writing 0 back leaves an expanded area whose samples are all equal; uniformValues has to
    // fold it before it can answer.
    c.setSampleImpl({5, 5}, 0, 0);
    PlaneValues z;
    EXPECT_TRUE(c.uniformValues(z));
    EXPECT_EQ(z.values[0], 0);
    FBitmap8Bit none(0, 0, 0);
    EXPECT_FALSE(none.uniformValues(z));
}

// Has the storage of an 8-bit bitmap but reports KindIndex. The next test expects it to match a
// plain 8-bit bitmap.
class Index8 : public FBitmap8Bit {
public:
    Index8(int w, int h) : FBitmap8Bit(w, h, 0) {}
    int kind() const override { return KindIndex; }
};

TEST(NBitGrid, SameKind)
{
    FBitmap8Bit a(10, 10, 0), b(20, 20, 0);
    Index8 index(10, 10);
    FBitmap16Bit wide(10, 10, 0);
    FBitmap1Bit bits(10, 10, 0);
    EXPECT_TRUE(a.isSameKind(&b));
    EXPECT_TRUE(a.isSameKind(&index));
    EXPECT_FALSE(a.isSameKind(&wide));
    EXPECT_FALSE(wide.isSameKind(&bits));
    // Masks take part in the comparison: a mask on one side only, or masks of different depths,
    // make the bitmaps differ. Their fill values and the size of the bitmaps do not matter.
    a.createAlphaMask(0, 8);
    EXPECT_FALSE(a.isSameKind(&b));
    b.createAlphaMask(0, 1);
    EXPECT_FALSE(a.isSameKind(&b));
    b.createAlphaMask(0, 8);
    EXPECT_TRUE(a.isSameKind(&b));
}

TEST(NBitGrid, SwapContent)
{
    FBitmap8Bit a(100, 50, 0), b(300, 10, 0);
    paint(a, 1);
    paint(b, 2);
    a.setOffset({3, 4}, false);
    // Both snapshots are needed before the swap, since afterwards neither bitmap has its old
    // samples to compare with.
    const std::vector<uint16_t> sa = samplesOf(a), sb = samplesOf(b);
    a.swapContent(&b, true);
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(a.height, 10);
    EXPECT_EQ(b.width, 100);
    EXPECT_EQ(b.offset, Pt(3, 4));
    EXPECT_EQ(a.offset, Pt(0, 0));
    EXPECT_EQ(samplesOf(a), sb);
    EXPECT_EQ(samplesOf(b), sa);

    FBitmap1Bit bits(100, 50, 0);
    bits.fill([] {
        PlaneValues v;
        v.add(0xFFFF);
        return v;
    }(), 0);
    // The depths differ, so nothing is exchanged: a keeps the width of 300 from the first swap and
    // bits keeps its own fill.
    a.swapContent(&bits, true);
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(samplesOf(a), sb);
    EXPECT_EQ(bits.getSampleImpl({0, 0}), 0xFFFF);
}

TEST(NBitGrid, AssignTilesSharesBlocks)
{
    FBitmap16Bit src(300, 300, 0);
    paint(src, 3);
    src.superBlocks[3].setUniform(0x4321); // the bottom-right area
    FBitmap16Bit dst(300, 300, 0);
    // A fill that the source does not have, so that the comparison fails if this area is not
    // overwritten.
    dst.superBlocks[1].setUniform(0x1111);
    dst.superBlocks[3].setUniform(0x4321);
    dst.assignTiles(&src);
    EXPECT_EQ(samplesOf(dst), samplesOf(src));
    // Tile 5 is column 1, row 1 of the area, where the painted pattern has noise from row 70 on.
    // It therefore has a block, and the check cannot pass on two null pointers.
    EXPECT_EQ(tileOf(dst, 0, 5).block, tileOf(src, 0, 5).block);
    // A uniform source tile of the fill value leaves the area uniform.
    EXPECT_TRUE(dst.superBlocks[3].isUniform());
    EXPECT_FALSE(dst.superBlocks[0].isUniform());

    FBitmap8Bit other(300, 300, 0);
    // A source of another depth is ignored: src has 0x4321 at (299, 299), yet other still reads 0.
    // A null source is accepted in the same way.
    other.assignTiles(&src);
    EXPECT_EQ(other.getSampleImpl({299, 299}), 0);
    other.assignTiles(nullptr);

    // A smaller source gives only the tiles it holds.
    FBitmap16Bit small(64, 64, 0);
    small.fill([] {
        PlaneValues v;
        v.add(9);
        return v;
    }(), 0);
    FBitmap16Bit big(600, 64, 0);
    big.assignTiles(&small);
    EXPECT_EQ(big.getSampleImpl({10, 10}), 9);
    EXPECT_EQ(big.getSampleImpl({599, 10}), 0);
}

TEST(NBitGrid, DuplicateThenOptimizeCollapses)
{
    FBitmap8Bit b(256, 256, 0);
    b.superBlocks[0].setUniform(0x4040);
    // duplicate does not carry over the uniform state: the copy gets sixteen tiles with the value
    // and no blocks, marked as changed, until optimizeTiles folds them.
    std::unique_ptr<FBitmapNBit8> d(b.duplicate());
    auto &sb = d->superBlocks[0];
    ASSERT_FALSE(sb.isUniform());
    EXPECT_TRUE(sb.isChanged());
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(sb.tiles[k].block, nullptr);
        EXPECT_EQ(sb.tiles[k].value, 0x4040);
    }
    d->optimizeTiles();
    EXPECT_TRUE(sb.isUniform());
    EXPECT_EQ(sb.fillValue(), 0x4040);

    // Blocks are shared, packed tiles are unpacked on the way.
    FBitmap8Bit p(256, 64, 0);
    paint(p, 5);
    p.compressIdleTiles();
    // Tile 3 lies in the gradient of the pattern, which packs well. The rest of the test is
    // meaningful only if it starts out packed.
    ASSERT_TRUE(p.superBlocks[0].isPacked(3));
    // A packed record cannot be shared as a block, so duplicate changes its source as well: the
    // tile is unpacked in p, and both bitmaps then point to the same block.
    std::unique_ptr<FBitmapNBit8> q(p.duplicate());
    EXPECT_FALSE(p.superBlocks[0].isPacked(3));
    ASSERT_NE(tileOf(p, 0, 3).block, nullptr);
    EXPECT_EQ(tileOf(*q, 0, 3).block, tileOf(p, 0, 3).block);
    EXPECT_EQ(samplesOf(*q), samplesOf(p));
    EXPECT_EQ(q->offset, Pt(0, 0));
}

TEST(NBitGrid, MemoryUse)
{
    FBitmap8Bit empty(0, 0, 0);
    EXPECT_EQ(empty.memoryUse(), 12);
    FBitmap8Bit b(512, 256, 0);
    EXPECT_EQ(b.memoryUse(), 12 + 2 * 20);
    auto &sb = b.superBlocks[0];
    sb.expand();
    for (int k : {0, 5, 9})
        sb.tiles[k].writableData(true);
    // The table has to exist before an entry of it can be assigned. Slot 3 is used because it has
    // no open block, unlike 0, 5 and 9.
    sb.makePackedTable();
    std::vector<uint8_t> bytes(900, 1);
    sb.packed[3].assign(bytes.data(), 900);
    // 52 bytes as above, three blocks of 4096 and the 900 packed bytes make 13240; the other 256
    // are the bookkeeping around them.
    EXPECT_EQ(b.memoryUse(), 13496);
}

} // namespace
