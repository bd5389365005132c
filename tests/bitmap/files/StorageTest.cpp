// QZF pictures in compound files written through the system's structured
// storage: the picture, the information block's checks, the texts and the
// summary set.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/win32/QZFStorage.h"
#include "tests/bitmap/files/StorageFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;

namespace {

TEST(QZFStorage, ReadsThePictureTextsAndBlock)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("photo.qzf");
    // The fixture is written first into a directory of this test's own; its failure ends the test,
    // as no later check would mean anything without the file.
    ASSERT_TRUE(QZTest::writeStorageFixture(path.c_str(), true, 1));
    EXPECT_TRUE(isQZFStorageFile(path.c_str()));
    QZFPictureInfo info;
    std::unique_ptr<FBitmap> b(readQZFStorage(path.c_str(), &info, false));
    ASSERT_TRUE(b);
    // The information points at the returned picture itself, not at a second one. The unique_ptr
    // owns it, so info.bitmap must not be deleted, nor used once b is gone.
    EXPECT_EQ(info.bitmap, b.get());
    EXPECT_EQ(b->kind(), FBitmap::KindRGB);
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(info.format, 6);
    EXPECT_EQ(info.words[0], 11);
    EXPECT_EQ(info.words[2], 33);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.pair[0], 1);
    EXPECT_EQ(info.pair[1], 9);
    // Properties 14, 15 and 2 replace the "Stat" texts.
    EXPECT_STREQ(info.texts[0], QZTest::kFixtureManager);
    EXPECT_STREQ(info.texts[1], QZTest::kFixtureCompany);
    EXPECT_STREQ(info.texts[2], QZTest::kFixtureCategory);
    // This has to be an ASSERT, because the next check goes through the pointer.
    ASSERT_TRUE(info.summary.current);
    int size = 0;
    EXPECT_TRUE(info.summary.current->getPropertyValue(2, &size)); // the title
    std::unique_ptr<FBitmap> thumb(readQZFStorageThumbnail(path.c_str(), nullptr));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 20);
    QZFSizes sizes = {};
    ASSERT_TRUE(probeQZFStorageFile(path.c_str(), &sizes));
    EXPECT_EQ(sizes.width, 20);
    EXPECT_EQ(sizes.height, 10);
    EXPECT_EQ(sizes.thumbWidth, 20);
}

TEST(QZFStorage, MissingOrRefusedBlockGivesNoPicture)
{
    // The limit lies between the two last rows: a block of version 527 is still read, one of 528
    // gives no picture.
    const struct {
        bool withBlock;
        int32_t version;
        bool read;
    } cases[] = {{false, 1, false}, {true, 528, false}, {true, 527, true}};
    for (const auto &c : cases) {
        QZTest::TempDir dir;
        const std::string path = dir.file("photo.qzf");
        ASSERT_TRUE(QZTest::writeStorageFixture(path.c_str(), c.withBlock, c.version));
        std::unique_ptr<FBitmap> b(readQZFStorage(path.c_str(), nullptr, false));
        EXPECT_EQ(b != nullptr, c.read) << c.version;
    }
}

TEST(QZFStorage, PlainFilesAreNotStorageFiles)
{
    QZTest::TempDir dir;
    // The explicit length of 16 keeps the zero bytes: built from the bare literal, the string
    // would end after the 7 letters of the first word.
    QZTest::writeFileBytes(dir.file("plain.qzf"), std::string("Morlang\0qzf\0\0\0\0\0", 16));
    EXPECT_FALSE(isQZFStorageFile(dir.file("plain.qzf").c_str()));
    EXPECT_EQ(readQZFStorage(dir.file("plain.qzf").c_str(), nullptr, false), nullptr);
    // A path without a file answers false, just as a plain file does.
    EXPECT_FALSE(isQZFStorageFile(dir.file("missing.qzf").c_str()));
}

} // namespace
