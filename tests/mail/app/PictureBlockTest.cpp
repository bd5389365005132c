/*
 * Checks the picture block's memory layout, its ownership through a carrier and its split into
 * four colour planes. A block holds two 32-bit integers, width and height, followed by four bytes
 * per pixel. Ownership is followed through the count of live blocks, which rises on allocation and
 * falls when a carrier or an explicit call frees one.
 */
#include "mail/app/PictureBlock.h"
#include "mail/skin/SkinPlane8.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PictureBlock, SizedZeroFilledAndOwnedByItsCarrier)
{
    // Counts are compared with this starting value, so blocks already live elsewhere in the
    // process do not matter.
    const int live = livePictureBlocks();
    PictureBlockHandle block = allocPictureBlock(2, 3);
    ASSERT_NE(block, nullptr);
    const int32_t *p = static_cast<const int32_t *>(lockPictureBlock(block));
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 3);
    // 2 x 3 pixels of four bytes fill six integers, right behind the two that hold the size.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p[2 + i], 0);
    unlockPictureBlock(block);
    EXPECT_EQ(livePictureBlocks(), live + 1);
    {
        QZWData owner;
        owner.block = block;
    }
    EXPECT_EQ(livePictureBlocks(), live); // the carrier freed it

    // A carrier whose block was taken over frees nothing.
    block = allocPictureBlock(1, 1);
    {
        QZWData owner;
        owner.block = block;
        owner.block = nullptr;
    }
    EXPECT_EQ(livePictureBlocks(), live + 1);
    freePictureBlock(block);
    // Freeing null is allowed and leaves the count alone.
    freePictureBlock(nullptr);
    EXPECT_EQ(livePictureBlocks(), live);

    EXPECT_EQ(allocPictureBlock(-1, 5), nullptr);
    // 40000 x 40000 x 4 is 6,400,000,000 bytes, more than 32 bits can count.
    EXPECT_EQ(allocPictureBlock(40000, 40000), nullptr); // beyond a block's size
    QZWData fresh;
    EXPECT_EQ(fresh.block, nullptr);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.progress, nullptr);
}

TEST(PictureBlock, SplitsIntoRedGreenBlueAndAlpha)
{
    PictureBlockHandle block = allocPictureBlock(2, 1);
    uint8_t *p = static_cast<uint8_t *>(lockPictureBlock(block)) + 8;
    const uint8_t pixels[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    for (int i = 0; i < 8; ++i)
        p[i] = pixels[i];
    unlockPictureBlock(block);

    QZ::SkinPlane8 red(5, 5, 9), green, blue, alpha(2, 1, 7);
    // Alpha starts with storage, so the null data expected below shows that the split dropped it.
    alpha.allocate(true);
    ASSERT_TRUE(splitPictureBlock(block, red, green, blue, alpha));
    struct Case {
        const QZ::SkinPlane8 &plane;
        uint8_t first, second;
    };
    // Pixels lie as blue, green, red, alpha: 1, 2, 3, 255 gives red 3 and blue 1.
    const Case cases[] = {{red, 3, 6}, {green, 2, 5}, {blue, 1, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.plane.width, 2);
        EXPECT_EQ(c.plane.height, 1);
        ASSERT_NE(c.plane.data, nullptr);
        EXPECT_EQ(c.plane.data[0], c.first);
        EXPECT_EQ(c.plane.data[1], c.second);
    }
    EXPECT_EQ(alpha.data, nullptr); // every fourth byte 255: uniform
    EXPECT_EQ(alpha.value, 255);
    // The split leaves the block with its caller, who still has to free it.
    freePictureBlock(block);

    QZ::SkinPlane8 a, b, c, d;
    EXPECT_FALSE(splitPictureBlock(nullptr, a, b, c, d));
}

} // namespace
