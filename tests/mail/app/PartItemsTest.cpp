// The palette's part listing over the archives of tools/make-ifi-fixtures
// (tests/data/ifi, written apart from the reader) and over folders made here:
// the entries' numbers against the writer's manifest, the bytes read against
// the file's own, and damaged archives that list what they hold and read
// nothing outside the file.
#include "mail/app/PartItems.h"

#include "tests/album/dialogs/IfiManifest.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

std::string bytes(const CByteArray &a)
{
    return std::string(reinterpret_cast<const char *>(a.GetData()), size_t(a.GetSize()));
}

PartItems listArchive(const std::string &name, bool *ok = nullptr)
{
    PartItems items;
    const bool read = readArchiveParts(QZTest::ifiFixture(name).c_str(), items);
    if (ok)
        *ok = read;
    return items;
}

TEST(PartItems, AnArchiveListsOneItemPerFileChunkWithItsNumbersAndTheBytesTheyName)
{
    const QZTest::Manifest m = QZTest::readManifest();
    const std::string path = QZTest::ifiFixture("plain.ifi");
    const std::string whole = QZTest::readFileBytes(path);
    ASSERT_EQ(long(whole.size()), m.size);
    bool ok = false;
    PartItems items = listArchive("plain.ifi", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(items.size(), m.entries.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const PartItem &it = *items[i];
        const QZTest::ManifestEntry &e = m.entries[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(it.path), path);
        EXPECT_EQ(QZTest::bytesOf(it.name), e.name);
        EXPECT_EQ(it.bodyOffset, e.bpos);
        EXPECT_EQ(it.bodySize, e.bsiz);
        EXPECT_EQ(it.thumbOffset, e.tpos);
        EXPECT_EQ(it.thumbSize, e.tsiz);
        EXPECT_EQ(it.thumbnail, nullptr);
        CByteArray body, thumb;
        ASSERT_TRUE(readPartBody(it, body));
        ASSERT_TRUE(readPartThumbnail(it, thumb));
        EXPECT_EQ(bytes(body), whole.substr(size_t(e.bpos), size_t(e.bsiz)));
        EXPECT_EQ(bytes(thumb), whole.substr(size_t(e.tpos), size_t(e.tsiz)));
    }
    EXPECT_TRUE(isPartArchivePath("a\\B.IFI"));
    EXPECT_TRUE(isPartArchivePath("x.ifi"));
    EXPECT_TRUE(isPartArchivePath("x.Ifi"));
    EXPECT_FALSE(isPartArchivePath("x.ifix"));
    EXPECT_FALSE(isPartArchivePath("ifi"));
}

// Damaged archives: what each lists, and whether each entry's body and
// thumbnail can be read (only when the range lies inside the file).
TEST(PartItems, DamagedArchivesListWhatTheyHoldAndReadNothingOutsideTheFile)
{
    struct Entry {
        const char *name; // Shift-JIS
        int bpos, bsiz, tpos, tsiz;
        bool body, thumb;
    };
    struct Case {
        const char *file;
        bool opens;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        // Lying offsets and sizes: beyond the end, too long, negative, none.
        {"badbody.ifi",
         true,
         {{"", 10, 0x7FFFFFF, 0, 16, false, true},
          {"", 0, 0x8000000, 0, -1, false, false},
          {"", -4, 4, 100000, 1, false, false},
          {"", 0, 0, 0, 0, false, false}}},
        // A header that never ends: no chunks at all.
        {"noheader.ifi", true, {}},
        // Chunks of impossible lengths and no entries.
        {"lengths.ifi", true, {}},
        // An entry list cut short by the end of the file.
        {"cutshort.ifi", true, {{"", 0, 0, 0, 0, false, false}}},
        {"cutlong.ifi", true, {{"", 0, 0, 0, 0, false, false}}},
        // The first "name" of an entry counts; a second entry follows.
        {"twins.ifi", true, {{"\x8d\x62", 0, 0, 0, 0, false, false}, {"\x95\xb8", 0, 0, 0, 0, false, false}}},
        // An entry list and a top level without "iend".
        {"noiend.ifi", true, {{"\x8f\x49\x82\xed\x82\xe8\x82\xc8\x82\xb5", 0, 0, 0, 0, false, false}}},
        // A name without its NUL, short numbers.
        {"short.ifi", true, {{"\x82\xc8\x82\xdc\x82\xa6", 0, 0, 0, 0, false, false}}},
        {"nosuch.ifi", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        bool ok = false;
        PartItems items = listArchive(c.file, &ok);
        EXPECT_EQ(ok, c.opens);
        ASSERT_EQ(items.size(), c.entries.size());
        const std::string whole = c.opens ? QZTest::readFileBytes(QZTest::ifiFixture(c.file)) : std::string();
        for (size_t i = 0; i < items.size(); ++i) {
            const PartItem &it = *items[i];
            const Entry &e = c.entries[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(QZTest::bytesOf(it.name), std::string(e.name));
            EXPECT_EQ(it.bodyOffset, e.bpos);
            EXPECT_EQ(it.bodySize, e.bsiz);
            EXPECT_EQ(it.thumbOffset, e.tpos);
            EXPECT_EQ(it.thumbSize, e.tsiz);
            CByteArray body, thumb;
            EXPECT_EQ(readPartBody(it, body), e.body);
            EXPECT_EQ(readPartThumbnail(it, thumb), e.thumb);
            EXPECT_EQ(bytes(body), e.body ? whole.substr(size_t(e.bpos), size_t(e.bsiz)) : std::string());
            EXPECT_EQ(bytes(thumb), e.thumb ? whole.substr(size_t(e.tpos), size_t(e.tsiz)) : std::string());
        }
    }
}

TEST(PartItems, AFolderListsItsPictureFilesOnly)
{
    QZTest::TempDir dir;
    for (const char *name : {"b.png", "a.jpg", "notes.txt", "c.PNG", "sys.png"})
        QZTest::writeFileBytes(dir.file(name), "x");
#ifdef _WIN32
    ASSERT_TRUE(::CreateDirectoryA(dir.file("sub.png").c_str(), nullptr));
    ASSERT_TRUE(::SetFileAttributesA(dir.file("sys.png").c_str(), FILE_ATTRIBUTE_SYSTEM));
    const bool systemSkipped = true;
#else
    ASSERT_EQ(::mkdir(dir.file("sub.png").c_str(), 0755), 0);
    const bool systemSkipped = false; // no system attribute here
#endif
    std::vector<std::string> asked;
    PartItems items;
    // The folder with its separator (the root item's path) and without it.
    readFolderParts(
        dir.file("").c_str(),
        [&](const CString &full) {
            asked.emplace_back(full);
            const CString ext = full.Right(4);
            return ext.CompareNoCase(".png") == 0 || ext.CompareNoCase(".jpg") == 0;
        },
        items);
    // The folder "sub.png" is never offered to the picture test.
    for (const std::string &a : asked)
        EXPECT_EQ(a.find("sub.png"), std::string::npos) << a;
    EXPECT_EQ(asked.size(), systemSkipped ? 4u : 5u);
    std::vector<std::string> names;
    for (const auto &it : items) {
        names.emplace_back(it->name);
        EXPECT_EQ(std::string(it->path), dir.file(std::string(it->name)));
        EXPECT_EQ(it->bodyOffset | it->bodySize | it->thumbOffset | it->thumbSize, 0);
        CByteArray none;
        EXPECT_FALSE(readPartBody(*it, none));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = {"a.jpg", "b.png", "c.PNG"};
    if (!systemSkipped)
        want.push_back("sys.png");
    EXPECT_EQ(names, want);
#ifdef _WIN32
    // Without the separator the folder is joined with one.
    PartItems again;
    readFolderParts(
        dir.path().c_str(), [](const CString &) { return true; }, again);
    EXPECT_EQ(again.size(), 4u);
    for (const auto &it : again)
        EXPECT_EQ(std::string(it->path), dir.file(std::string(it->name)));
    ::SetFileAttributesA(dir.file("sys.png").c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

} // namespace
