/*
 * Pins down the byte layout of an album record and the treatment of the paths inside it. The
 * helpers turn a record into a byte vector and read such a vector back against a fixed data
 * folder, so a test can change single bytes in between and does not depend on where the program
 * lies. A refused record makes read() return false, while one that ends too early throws QZ::Err.
 */
#include "album/model/CAlbumBookInfo.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first: 320 is 0x140 and becomes 40 01 00 00.
Bytes le(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Copies the bytes out because the archive dies on return. The check is EXPECT_TRUE since
// ASSERT_TRUE cannot be used in a function that returns a value.
Bytes writeRecord(const CAlbumBookInfo &info)
{
    QZ::BuffArc arc;
    EXPECT_TRUE(info.write(arc));
    return Bytes(arc.data(), arc.data() + arc.size());
}

// Ends in a backslash, as the tests append relative paths straight to it.
const char kDataFolder[] = "C:\\Program\\env\\Lumoro\\";

bool readRecord(CAlbumBookInfo &info, const Bytes &bytes)
{
    QZ::BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    return info.read(arc, kDataFolder);
}

TEST(AlbumBookInfo, DefaultRecordBytes)
{
    // The title field, 64 zero bytes. The total is 64 + 3 * 4 + 4 * (4 + 3 * 5) + 10 * 4 = 192.
    Bytes expected(64, 0);
    auto add = [&](const Bytes &b) { expected.insert(expected.end(), b.begin(), b.end()); };
    add(le(0));
    add(le(0));
    add(le(100));
    for (int group = 0; group < 4; ++group) {
        add(le(0)); // the group's option
        for (int path = 0; path < 3; ++path) {
            // An empty path is stored as length 1 and its terminating zero, five bytes in all.
            add(le(1));
            expected.push_back(0);
        }
    }
    // The last three values are the reserved pair, flag and size, and the end mark.
    for (uint32_t v : {0xFFFF00u, 320u, 100u, 0u, 1u, 2u, 3u, 0u, 0u, 0xFFFFFFFFu})
        add(le(v));
    const Bytes got = writeRecord(CAlbumBookInfo());
    EXPECT_EQ(got.size(), 192u);
    EXPECT_EQ(got, expected);
}

TEST(AlbumBookInfo, RoundTripRebasesAndEmptiesBindings)
{
    CAlbumBookInfo info;
    // Six characters more than the 64-byte title field holds; they are cut off, not refused.
    info.title = std::string(70, 'T').c_str();
    info.pageWidth = 1170;
    info.pageHeight = 826;
    info.coverTexture = "C:\\P\\Env\\Lumoro\\Texture\\Page\\T01\\t.jpg";
    // Only the cover binding is emptied on reading; the inner binding below it is kept and
    // rebased.
    info.coverBinding = "C:\\P\\Env\\Lumoro\\Texture\\Bind\\b.jpg";
    info.innerBinding = "C:\\P\\Env\\Lumoro\\Texture\\Bind\\i.jpg";
    info.innerTemplate = "B\\t.qzf";
    info.backTemplate = "Template\\Page\\002.qzf";
    info.spineSecondPath = "C:\\x\\y\\z\\w.jpg";
    info.photoResolution = 640;
    info.reserved[4] = 77;

    CAlbumBookInfo back;
    ASSERT_TRUE(readRecord(back, writeRecord(info)));
    const CString base = kDataFolder;
    EXPECT_EQ(back.title, CString(std::string(64, 'T').c_str()));
    EXPECT_EQ(back.pageWidth, 1170);
    EXPECT_EQ(back.coverTexture, base + "Texture\\Page\\T01\\t.jpg");
    EXPECT_TRUE(back.coverBinding.IsEmpty());
    EXPECT_EQ(back.innerBinding, base + "Texture\\Bind\\i.jpg");
    EXPECT_EQ(back.innerTemplate, base + "B\\t.qzf"); // fewer components: written whole
    EXPECT_EQ(back.backTemplate, base + "Template\\Page\\002.qzf");
    EXPECT_TRUE(back.spineSecondPath.IsEmpty());
    EXPECT_TRUE(back.innerTexture.IsEmpty());
    EXPECT_EQ(back.photoResolution, 640);
    EXPECT_EQ(back.reserved[4], 77);
    EXPECT_TRUE(back.folderPath.IsEmpty());
}

TEST(AlbumBookInfo, KeepLastComponents)
{
    EXPECT_STREQ(CAlbumBookInfo::keepLastComponents("C:\\A\\Env\\Lumoro\\Texture\\Page\\T01\\t.jpg", 4),
                 "Texture\\Page\\T01\\t.jpg");
    EXPECT_STREQ(CAlbumBookInfo::keepLastComponents("B\\t.jpg", 3), "B\\t.jpg");
    EXPECT_STREQ(CAlbumBookInfo::keepLastComponents("", 3), "");
    // 表 (0x95 0x5C) in a folder name is not a separator.
    EXPECT_STREQ(CAlbumBookInfo::keepLastComponents("C:\\a\\\x95\x5C\\b\\c.jpg", 2), "b\\c.jpg");
    // The 0x5C is the second byte of a double-byte character, so a bytewise search would wrongly
    // return "b\c.jpg". The literal is split before b because b is a hex digit and would otherwise
    // join the \x5C escape.
    EXPECT_STREQ(CAlbumBookInfo::keepLastComponents("C:\\a\\x\x95\x5C" "b\\c.jpg", 2), "x\x95\x5C" "b\\c.jpg");
}

TEST(AlbumBookInfo, BadRecordsAreRefused)
{
    const Bytes good = writeRecord(CAlbumBookInfo());
    // The reserved pair starts 12 bytes before the end.
    Bytes pair = good;
    // In the 192-byte record the flag is at 180, the size at 184 and the end mark at 188. Changing
    // the lowest byte is enough to turn size 0 into 5.
    pair[good.size() - 8] = 5; // flag 0, size 5
    Bytes end = good;
    end[good.size() - 4] = 0; // end mark 0x...FF00
    Bytes skipped = good;
    skipped[good.size() - 12] = 1; // flag 1, size 4: skips the end mark's bytes...
    skipped[good.size() - 8] = 4;
    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {{"size without flag", pair}, {"end mark", end}};
    for (const Case &c : cases) {
        CAlbumBookInfo info;
        EXPECT_FALSE(readRecord(info, c.bytes)) << c.what;
    }
    CAlbumBookInfo info;
    EXPECT_THROW(readRecord(info, skipped), QZ::Err); // ...and then runs out of data
    // The cut falls inside the second group: it starts at 76 + 19 = 95, its option ends at 99, and
    // one byte of the first path's length is left.
    EXPECT_THROW(readRecord(info, Bytes(good.begin(), good.begin() + 100)), QZ::Err);
}

TEST(AlbumBookInfo, StoredPathsMustStayBelowTheDataFolder)
{
    const char *bad[] = {"..\\..\\Windows\\x.qzf", "Template\\..\\..\\x.qzf", "C:\\x.qzf", "\\x.qzf", "a:b"};
    for (const char *path : bad) {
        CAlbumBookInfo info;
        info.coverTemplate = path; // three components or fewer: written as given
        CAlbumBookInfo back;
        EXPECT_FALSE(readRecord(back, writeRecord(info))) << path;
    }
    // Two dots at the start of a longer name are allowed; only a component that is exactly ".."
    // leads upwards.
    EXPECT_TRUE(CAlbumBookInfo::isPlainRelativePath("Template\\Page\\..x.qzf"));
}

} // namespace
