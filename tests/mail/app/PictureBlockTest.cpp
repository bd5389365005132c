#include "mail/app/PictureBlock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PictureBlock, SizedZeroFilledAndOwnedByItsCarrier)
{
    const int live = livePictureBlocks();
    PictureBlockHandle block = allocPictureBlock(2, 3);
    ASSERT_NE(block, nullptr);
    const int32_t *p = static_cast<const int32_t *>(lockPictureBlock(block));
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 3);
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
    freePictureBlock(nullptr);
    EXPECT_EQ(livePictureBlocks(), live);

    EXPECT_EQ(allocPictureBlock(-1, 5), nullptr);
    EXPECT_EQ(allocPictureBlock(40000, 40000), nullptr); // beyond a block's size
    QZWData fresh;
    EXPECT_EQ(fresh.block, nullptr);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.progress, nullptr);
}

} // namespace
