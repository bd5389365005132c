// The line-start rule and the free stretches of a line band in a shape mask.
#include "framework/render/FlowText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

TEST(FlowText, TheNoLineStartCharacters)
{
    // The list's characters as `iconv -f UTF-8 -t CP932` encodes
    // ".-)」ー－、。］』】）っッゃゅょャュョ".
    const uint16_t listed[] = {0x2e,   0x2d,   0x29,   0x8176, 0x815b, 0x817c, 0x8141, 0x8142, 0x816e, 0x8178,
                               0x817a, 0x816a, 0x82c1, 0x8362, 0x82e1, 0x82e3, 0x82e5, 0x8383, 0x8385, 0x8387};
    for (uint16_t c : listed)
        EXPECT_TRUE(isNoLineStartChar(c)) << std::hex << c;
    // あ, ア, 「, a, the lead byte alone, a trail byte alone, "(", 0.
    const uint16_t others[] = {0x82a0, 0x8341, 0x8175, 'a', 0x81, 0x76, 0x28, 0};
    for (uint16_t c : others)
        EXPECT_FALSE(isNoLineStartChar(c)) << std::hex << c;
}

TEST(FlowText, FreeStretchesOfABand)
{
    std::vector<uint8_t> mask(100 * 100, 255);
    Array<FreeSpan> spans(0, 16);
    const FloatRect box(0, 0, 199, 99); // W = 200, H = 100

    // A full mask: one stretch of 99 of the 100 columns.
    findFreeSpans(spans, 0, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 0);
    EXPECT_FLOAT_EQ(spans.items[0].y, 10);
    EXPECT_FLOAT_EQ(spans.items[0].length, 198);
    findFreeSpans(spans, 99, 0, 20, true, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 99);
    EXPECT_FLOAT_EQ(spans.items[0].length, 99);

    // Column 40 blocked in row 25 only (band rows 10..30): two stretches;
    // a byte of 239 blocks, 240 does not.
    mask[25 * 100 + 40] = 239;
    mask[12 * 100 + 70] = 240;
    findFreeSpans(spans, 0, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 2);
    EXPECT_FLOAT_EQ(spans.items[0].length, 80); // columns 0..39
    EXPECT_FLOAT_EQ(spans.items[1].x, 82);      // from column 41
    EXPECT_FLOAT_EQ(spans.items[1].length, 116);
    // A band above row 25 does not see it; a start past the block neither.
    findFreeSpans(spans, 0, 0, 20, false, box, mask.data(), 100);
    EXPECT_EQ(spans.count, 1);
    findFreeSpans(spans, 100, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 100);

    // Bands reaching outside the mask yield nothing.
    struct Case {
        float x, y, band;
        bool vertical;
    } outside[] = {{0, 90, 20, false}, {0, -1, 5, false}, {200, 0, 5, false}, {10, 0, 20, true}, {250, 0, 5, true}};
    for (const Case &c : outside) {
        findFreeSpans(spans, c.x, c.y, c.band, c.vertical, box, mask.data(), 100);
        EXPECT_EQ(spans.count, 0) << c.x << "," << c.y;
    }
}
