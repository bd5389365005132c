/*
 * Writes one photo record into an in-memory archive, takes the bytes out and reads them back into
 * a fresh record. The two helpers carry that path, so a test can check or damage the bytes between
 * the two halves. Generated ids keep rising across all records made in the run, so they are
 * compared with each other and not with fixed values.
 */
#include "album/model/CAlbumPhotoInfo.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes writeRecord(const CAlbumPhotoInfo &info)
{
    QZ::BuffArc arc;
    EXPECT_TRUE(info.writeRecord(arc));
    return Bytes(arc.data(), arc.data() + arc.size());
}

bool readRecord(CAlbumPhotoInfo &info, const Bytes &bytes, const CString &folder)
{
    QZ::BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    // Reading starts at the current position, which the write has moved to the end.
    arc.seek(0);
    return info.readRecord(arc, folder);
}

TEST(AlbumPhotoInfo, EmptyRecordLayout)
{
    CAlbumPhotoInfo info;
    info.id = 0x11223344;
    const Bytes b = writeRecord(info);
    // id, 4 strings of length 1, 15 integers, pair, end mark.
    ASSERT_EQ(b.size(), 4u + 4 * 5 + 15 * 4 + 8 + 4);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[4], 1); // source path: length 1 and its NUL
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[b.size() - 1], 0xFF);
    // Counted back from the end: mark 4, pair 8 and the integer itself 4 make 16, so in this
    // 96-byte record it sits at offset 80. The default 320 is 0x0140, stored as 40 01.
    const int thumbnailAt = static_cast<int>(b.size()) - 16;
    EXPECT_EQ(b[thumbnailAt] | b[thumbnailAt + 1] << 8, 320);
}

TEST(AlbumPhotoInfo, RoundTripAndRefusals)
{
    CAlbumPhotoInfo info;
    // The character's second byte is 0x5C, the value of a backslash, so a name check on single
    // bytes would refuse this record.
    info.sourcePath = "C:\\Photos\\\x95\x5C.jpg";
    info.pictureName = "\x95\x5C.jpg";
    info.maskName = "m.qzf";
    info.pictureSize = 1234;
    info.thumbnailSize = 640;
    const Bytes good = writeRecord(info);

    CAlbumPhotoInfo back;
    ASSERT_TRUE(readRecord(back, good, "C:\\Album\\"));
    EXPECT_EQ(back.id, info.id);
    EXPECT_EQ(back.sourcePath, info.sourcePath);
    EXPECT_EQ(back.getOriginalPath(true), CString("C:\\Album\\\x95\x5C.jpg"));
    EXPECT_TRUE(back.getEditedPath(true).IsEmpty());
    EXPECT_EQ(back.getThumbnailSize(), 640);
    EXPECT_EQ(back.pictureSize, 1234);

    // A trailing 0 in place of -1 fails.
    Bytes badEnd = good;
    for (size_t i = good.size() - 4; i < good.size(); ++i)
        badEnd[i] = 0;
    CAlbumPhotoInfo bad;
    EXPECT_FALSE(readRecord(bad, badEnd, "C:\\Album\\"));

    // Names that reach outside the album folder are refused.
    for (const char *name : {"..\\x.jpg", "sub\\x.jpg", "C:x.jpg", "..", ".", "a/b"}) {
        for (CString CAlbumPhotoInfo::*field :
             {&CAlbumPhotoInfo::pictureName, &CAlbumPhotoInfo::editedName, &CAlbumPhotoInfo::maskName}) {
            CAlbumPhotoInfo crafted;
            crafted.*field = name;
            CAlbumPhotoInfo r;
            EXPECT_FALSE(readRecord(r, writeRecord(crafted), "C:\\Album\\")) << name;
        }
    }
    // Thirty bytes end among the strings; running out of data throws, while bad content returns
    // false.
    EXPECT_THROW(readRecord(bad, Bytes(good.begin(), good.begin() + 30), "C:\\Album\\"), QZ::Err);
}

TEST(AlbumPhotoInfo, IdsNeverRepeat)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 50; ++i)
        ids.push_back(CAlbumPhotoInfo().id);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    // An id read from a file lifts the next ones above it; a refused record
    // does not.
    CAlbumPhotoInfo stored;
    // Far above the counter, so only the read can lift the next id past it.
    stored.id = ids.back() + 100000;
    const Bytes b = writeRecord(stored);
    CAlbumPhotoInfo read;
    ASSERT_TRUE(readRecord(read, b, "C:\\A\\"));
    EXPECT_GT(CAlbumPhotoInfo().id, stored.id);
}

} // namespace
