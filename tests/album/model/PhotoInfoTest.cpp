#include "album/model/CAlbumPhotoInfo.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes writeRecord(CAlbumPhotoInfo &info)
{
    QZ::BuffArc arc;
    EXPECT_TRUE(info.write(arc));
    return Bytes(arc.data(), arc.data() + arc.size());
}

bool readRecord(CAlbumPhotoInfo &info, const Bytes &bytes, const CString &folder)
{
    QZ::BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    return info.read(arc, folder);
}

CString folderOf(const QZTest::TempDir &dir) { return CString((dir.path() + "\\").c_str()); }

TEST(AlbumPhotoInfo, ReadAndWriteKeepTheNamesInUse)
{
    CAlbumPhotoInfo info;
    info.sourcePath = "C:\\Photos\\\x95\x5C.jpg";
    info.pictureName = "\x95\x5C.jpg";
    info.maskName = "m.qzf";
    info.pictureSize = 1234;
    info.thumbnailSize = 640;
    const Bytes good = writeRecord(info);
    clearAllPhotoFilesInUse();

    // The record's fields and refusals: PhotoRecordTest.cpp.
    CAlbumPhotoInfo back;
    ASSERT_TRUE(readRecord(back, good, "C:\\Album\\"));
    EXPECT_TRUE(isPhotoFileInUse("C:\\Album", "m.qzf"));
    EXPECT_FALSE(isPhotoFileInUse("C:\\Other\\", "m.qzf"));
    clearAllPhotoFilesInUse();

    // A trailing 0 in place of -1 fails and registers nothing.
    Bytes badEnd = good;
    badEnd[good.size() - 4] = 0;
    badEnd[good.size() - 3] = 0;
    badEnd[good.size() - 2] = 0;
    badEnd[good.size() - 1] = 0;
    CAlbumPhotoInfo bad;
    EXPECT_FALSE(readRecord(bad, badEnd, "C:\\Album\\"));
    EXPECT_FALSE(isPhotoFileInUse("C:\\Album\\", "m.qzf"));

    // Names that reach outside the album folder are refused.
    for (const char *name : {"..\\x.jpg", "sub\\x.jpg", "C:x.jpg", "..", "a/b"}) {
        CAlbumPhotoInfo crafted;
        crafted.pictureName = name;
        const Bytes bytes = writeRecord(crafted);
        clearAllPhotoFilesInUse();
        CAlbumPhotoInfo r;
        EXPECT_FALSE(readRecord(r, bytes, "C:\\Album\\")) << name;
        EXPECT_FALSE(isPhotoFileInUse("C:\\Album\\", name));
    }
}

TEST(AlbumPhotoInfo, ImportAndRelease)
{
    QZTest::TempDir src, album, other;
    const std::string source = src.file("p.jpg"), edited = src.file("e.jpg");
    QZTest::writeFileBytes(source, "photo");
    QZTest::writeFileBytes(edited, "edited!");
    const CString folder = folderOf(album);

    CAlbumPhotoInfo a;
    ASSERT_TRUE(a.importFiles(source.c_str(), edited.c_str(), "", album.path().c_str(), 320));
    EXPECT_EQ(a.albumFolder, folder);
    EXPECT_STREQ(a.pictureName, "p.jpg");
    EXPECT_STREQ(a.editedName, "e.jpg");
    EXPECT_EQ(a.sourceSize, 5);
    EXPECT_EQ(a.editedSize, 7);
    EXPECT_GT(a.pictureTime, 0);

    // The second import of the same picture gets a renamed copy.
    CAlbumPhotoInfo b;
    ASSERT_TRUE(b.importFiles(source.c_str(), "", "", folder, 320));
    EXPECT_EQ(b.pictureName.Left(4), CString("Bmp_"));
    EXPECT_NE(a.id, b.id);

    // Missing files: false, nothing copied.
    CAlbumPhotoInfo c;
    EXPECT_FALSE(c.importFiles(source.c_str(), src.file("none.jpg").c_str(), "", folder, 320));
    EXPECT_TRUE(c.pictureName.IsEmpty());

    // After a save of record a, its names are in use: releasing keeps them,
    // while b's copy, named by no saved record, goes.
    clearPhotoFilesInUse(folder);
    writeRecord(a);
    b.releaseFiles();
    a.releaseFiles();
    EXPECT_TRUE(QZTest::fileExists(album.file("p.jpg")));
    EXPECT_TRUE(QZTest::fileExists(album.file("e.jpg")));
    EXPECT_FALSE(QZTest::fileExists(album.file(std::string(b.pictureName))));

    // Another album's list does not protect these files, and this album's
    // list does not reach the other album.
    std::unique_ptr<CAlbumPhotoInfo> made(a.copyToFolder(folderOf(other)));
    CAlbumPhotoInfo &copy = *made;
    EXPECT_STREQ(copy.pictureName, "p.jpg");
    EXPECT_EQ(copy.pictureSize, 5);
    EXPECT_FALSE(isPhotoFileInUse(folderOf(other), "p.jpg"));
    copy.releaseFiles();
    EXPECT_FALSE(QZTest::fileExists(other.file("p.jpg")));
    EXPECT_TRUE(QZTest::fileExists(album.file("p.jpg")));

    clearPhotoFilesInUse(folder);
    a.releaseFiles();
    EXPECT_FALSE(QZTest::fileExists(album.file("p.jpg")));
    clearAllPhotoFilesInUse();
}

} // namespace
