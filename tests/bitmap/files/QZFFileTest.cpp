// QZF pictures in plain files: the thumbnail and the 348-byte information
// block, or the main size without one.
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/files/win32/QZFFile.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/win32/WARC.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace QZ;

namespace {

// Stores a word low byte first. The value is made unsigned before the shift, so negative numbers
// give their two's complement bytes.
void put32(uint8_t *b, int offset, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A 300×200 RGB picture written as a QZF file, with the block when given.
void writeFile(const std::string &path, const uint8_t *block)
{
    // Both sides are above 128, so the thumbnail has to be a reduced picture and cannot be
    // mistaken for the main one.
    FBitmapRGB picture(300, 200, 1, 8, true);
    TmpWArc archive(path.c_str(), "cw");
    writeQZF(picture, archive, nullptr, block, block ? kQZFFileBlockLength : 0, kQZFInfoBlockType, 2, -1, nullptr,
             true);
    archive.close();
}

TEST(QZFFile, ThumbnailAndInformationBlock)
{
    QZTest::TempDir dir;
    // Only some words are filled: 4 to 12 are read into words, 28 to 68 into words24 and 92 into
    // bits. The rest stay zero, so the expected 512, 0xFFFF and 1 below are not values copied from
    // what this test put in.
    uint8_t block[kQZFFileBlockLength] = {};
    put32(block, 4, 11);
    put32(block, 8, 12);
    put32(block, 12, 13);
    for (int i = 0; i < 11; ++i)
        put32(block, 28 + 4 * i, 100 + i);
    put32(block, 92, 16);
    const std::string path = dir.file("with.qzf");
    writeFile(path, block);

    QZFPictureInfo info;
    std::unique_ptr<FBitmap> thumb(readQZFFile(path.c_str(), &info));
    ASSERT_TRUE(thumb);
    EXPECT_LE(thumb->width, 128);
    EXPECT_LE(thumb->height, 128);
    EXPECT_EQ(info.recordVersion, 512);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.words[0], 11);
    EXPECT_EQ(info.words[2], 13);
    EXPECT_EQ(info.words24[0], 100);
    EXPECT_EQ(info.words24[10], 110);
    EXPECT_EQ(info.colour[0], 0xFFFF);
    EXPECT_EQ(info.word1, 1);
    // With a block present the main size is not filled in. A caller that needs it has to use the
    // probe, as below.
    EXPECT_EQ(info.width, 0);

    QZFSizes sizes{};
    ASSERT_TRUE(probeQZFFile(path.c_str(), &sizes));
    EXPECT_EQ(sizes.width, 300);
    EXPECT_EQ(sizes.height, 200);
    EXPECT_EQ(sizes.thumbWidth, thumb->width);
}

TEST(QZFFile, WithoutTheBlockTheMainSizeIsKept)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("plain.qzf");
    writeFile(path, nullptr);
    QZFPictureInfo info;
    std::unique_ptr<FBitmap> thumb(readQZFFile(path.c_str(), &info));
    ASSERT_TRUE(thumb);
    // Zero tells the caller that there was no block, and then width and height hold the main
    // picture's size.
    EXPECT_EQ(info.recordVersion, 0);
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 200);
}

TEST(QZFFile, MissingAndDamagedFilesGiveNothing)
{
    QZTest::TempDir dir;
    QZFSizes sizes{};
    EXPECT_FALSE(readQZFFile(dir.file("none.qzf").c_str(), nullptr));
    EXPECT_FALSE(probeQZFFile(dir.file("none.qzf").c_str(), &sizes));
    const std::string bad = dir.file("bad.qzf");
    // Forty bytes are more than the 32-byte header, so the content is what fails. The stream
    // reader throws on a bad header, while these file functions turn the failure into null or
    // false.
    QZTest::writeFileBytes(bad, std::string(40, 'x'));
    EXPECT_FALSE(readQZFFile(bad.c_str(), nullptr));
    EXPECT_FALSE(probeQZFFile(bad.c_str(), &sizes));
}

} // namespace
