// The small shared members of the bitmaps, tiles and colour values: the
// containers' default reads, the root's list of selection-channel slots,
// the uniform tile constructors and the sharing of tile triples.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/colour/FColor.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <gtest/gtest.h>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

TEST(SharedMembers, ContainersReadZeroAndGiveEmptyPlanes)
{
    FBitmapRoot root(64, 64, 0);
    // The root has no channels or layers here; the colour model alone decides how many planes
    // getPlaneTiles returns.
    root.colorModel.set(ColorModel::KindCMYK, nullptr, false);
    // Values other than 0, so the check sees that read2x2 really writes all four bytes. Their OR
    // is 0 only if each of them is.
    uint8_t four[4] = {1, 2, 3, 4};
    root.read2x2(Pt(0, 0), four);
    EXPECT_EQ(four[0] | four[1] | four[2] | four[3], 0);
    EXPECT_EQ(root.getSample(Pt(3, 3)), 0);
    EXPECT_EQ(root.kind(), 1);
    EXPECT_EQ(root.defaultAlpha(), 0);
    TileSet16 planes;
    // A leftover entry: getPlaneTiles must replace the set, as appending would give 5.
    planes.add(PixBlk16<64, 64>(0x1234));
    root.getPlaneTiles(planes, Pt(0, 0));
    ASSERT_EQ(planes.count, 4) << "one per CMYK channel, the old entries gone";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(!planes.tile(i)->block && planes.tile(i)->value == 0);
}

TEST(SharedMembers, RootChannelSlots)
{
    FBitmapRoot root(16, 16, 0);
    EXPECT_EQ(root.childCount(), 0);
    // Adding a slot returns its index and leaves it empty; -1 as the position below means at the
    // end, and ensureChannel then puts a bitmap into the slot.
    EXPECT_EQ(root.appendChild(), 0);
    EXPECT_EQ(root.insertChild(-1), 1);
    root.ensureChannel(1);
    FBitmap *second = root.childAt(1);
    ASSERT_NE(second, nullptr);
    // Inserting in front moves the later slots up, so the bitmap goes from 1 to 2, and removing
    // slot 0 brings it back to 1. Indices held across such calls go stale; the pointer stays the
    // same.
    EXPECT_EQ(root.insertChild(0), 0) << "a new empty slot in front";
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.childAt(0), nullptr);
    EXPECT_EQ(root.childAt(2), second);
    root.removeChild(0);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.childAt(1), second);
    FBitmapRoot other(4, 4, 0);
    FBitmapGroup group(4, 4, 0);
    // The sizes differ on purpose: only the type counts.
    EXPECT_TRUE(root.isSameKind(&other));
    EXPECT_FALSE(root.isSameKind(&group));
}

TEST(SharedMembers, UniformTilesAndSharedTriples)
{
    // An 8-bit tile keeps the high byte of a 16-bit value, doubled.
    const PixBlk8<64, 64> t8(0x12FF);
    // 0x12FF keeps 0x12, and 0x12 * 257 = 0x1212; the low byte is dropped, not rounded.
    EXPECT_EQ(t8.value, 0x1212);
    EXPECT_EQ(t8.block, nullptr);
    EXPECT_EQ(t8.bits, 8);
    PixBlk16<64, 64> t16(0x4321);
    EXPECT_EQ(t16.value, 0x4321);
    EXPECT_EQ(t16.bits, 16);
    // Setting the value a uniform tile already has takes no block.
    t16.setSample(Pt(5, 5), 0x4321);
    EXPECT_EQ(t16.block, nullptr);
    // The first differing value forces a block. It has to be filled with the old uniform value
    // before the write, as the check of entry 0 shows.
    t16.setSample(Pt(5, 5), 7);
    ASSERT_NE(t16.block, nullptr);
    EXPECT_EQ(t16.data()[5 * 64 + 5], 7);
    EXPECT_EQ(t16.data()[0], 0x4321);
    EXPECT_EQ(t16.modified, 1);

    TileRGB8 a(0);
    // Gives only green a block, so the assignment is checked for a tile with a block and for the
    // uniform red.
    a.green.prepare(true);
    TileRGB8 b(0xFFFF);
    b = a;
    EXPECT_EQ(b.green.block, a.green.block) << "assignment shares the blocks";
    EXPECT_EQ(b.red.value, 0);
    // addRef returns the count after adding its own: a and b hold the block, which makes 2, and
    // this call makes it 3.
    EXPECT_EQ(a.green.addRef(), 3);
}

TEST(SharedMembers, ColourValuesAndBlitParameters)
{
    const WRGBColor grey = WRGBColor::fromGray(0x7777);
    EXPECT_EQ(grey.red, 0x7777);
    EXPECT_EQ(grey.blue, 0x7777);
    // The fourth component is not taken from the grey value but starts at full, as it does for the
    // CMYK colour below.
    EXPECT_EQ(grey.extra, 0xFFFF);
    const WCMYKColor ink(0x1000);
    EXPECT_EQ(ink.cyan, 0x1000);
    EXPECT_EQ(ink.black, 0x1000);
    EXPECT_EQ(ink.extra, 0xFFFF);
    const int data = 0;
    const BlitParam p(3, 4, 5, &data, 6, 7);
    EXPECT_EQ(p.blendType, 3);
    EXPECT_EQ(p.moduleIndex, 4);
    EXPECT_EQ(p.parameterLength, 5);
    // The pointer itself is kept, so the parameter data has to outlive the BlitParam.
    EXPECT_EQ(p.parameters, &data);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.tileWidth, 64);
    EXPECT_EQ(p.tileHeight, 64);
    EXPECT_EQ(p.canvasWidth, 6);
    EXPECT_EQ(p.canvasHeight, 7);
    EXPECT_EQ(p.scale, 1.0f);
}

} // namespace
