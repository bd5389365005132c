// The album index's list and its index file, against the files that
// tools/shelf_files.py writes from the layout alone (QZ_SHELF_FIXTURES).
#include "album/model/AlbumIndex.h"
#include "album/model/LumoroStat.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "platform/mfc/File.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string indexFixture(const std::string &name) { return QZTest::treePath(QZ_SHELF_FIXTURES "/index", name); }

// Copies each name by its stored length, so the comparison covers every byte and does not end at a
// NUL.
std::vector<std::string> namesOf(const AlbumIndex &index)
{
    std::vector<std::string> out;
    for (const AlbumIndexEntry *e : index)
        out.emplace_back(static_cast<LPCSTR>(e->folderName), e->folderName.GetLength());
    return out;
}

AlbumIndexEntry *entry(const char *name, const char *title = "")
{
    AlbumIndexEntry *e = new AlbumIndexEntry;
    e->folderName = name;
    e->title = title;
    return e;
}

using Names = std::vector<std::string>;

} // namespace

TEST(AlbumIndexFile, ReadsTheFilesOfTheOtherWriter)
{
    // Reading replaces the list and reports success in each of these cases, even for a missing or
    // foreign file. The entry added beforehand shows that old content goes when nothing new
    // arrives.
    struct Case {
        const char *file;
        Names names;
    } cases[] = {
        {"order.lmi", {"B", "A"}},
        {"gone.lmi", {"B", "Gone", "A"}},
        {"twice.lmi", {"B", "b", "A"}},
        // Another magic (only its letter case differs) or version: nothing.
        {"magiccase.lmi", {}},
        {"version2.lmi", {}},
        {"long.lmi", {std::string(300, 'L'), "\x8f\x74\x82\xcc\x97\xb7\x8d\x73", "x"}},
        // Cut in the third name: the names before stay.
        {"cut.lmi", {"B", "A"}},
        // A count no file could back: the names that are there.
        {"bigcount.lmi", {"B", "A"}},
        {"missing.lmi", {}},
    };
    for (const Case &c : cases) {
        AlbumIndex index;
        index.add(entry("stale"));
        EXPECT_TRUE(index.read(indexFixture(c.file).c_str()));
        EXPECT_EQ(namesOf(index), c.names) << c.file;
        // The index file supplies folder names only, so no entry may count as loaded after the
        // read.
        for (const AlbumIndexEntry *e : index)
            EXPECT_FALSE(e->isLoaded()) << c.file;
    }
}

TEST(AlbumIndexFile, WritesTheOtherWritersBytes)
{
    // Read and written again, each well-formed file comes back byte for
    // byte (the 300-byte name in its 0xFF + 16-bit form among them).
    QZTest::TempDir dir;
    for (const char *file : {"order.lmi", "gone.lmi", "twice.lmi", "long.lmi"}) {
        AlbumIndex index;
        index.read(indexFixture(file).c_str());
        const std::string out = dir.file(file);
        ASSERT_TRUE(index.write(out.c_str())) << file;
        EXPECT_EQ(QZTest::readFileBytes(out), QZTest::readFileBytes(indexFixture(file))) << file;
        EXPECT_FALSE(QZTest::fileExists(out + ".new")) << file;
    }
    AlbumIndex empty;
    const std::string out = dir.file("empty.lmi");
    ASSERT_TRUE(empty.write(out.c_str()));
    // The length byte 7 and the magic make 8 bytes, and version 1 with a count of 0 makes 8 more.
    // The explicit length of 16 is needed because the text holds NUL bytes.
    EXPECT_EQ(QZTest::readFileBytes(out), std::string("\x07morlang\x01\0\0\0\0\0\0\0", 16));
}

TEST(AlbumIndexFile, AFailedWriteLeavesTheOldFileAndSaysSo)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("LumoroIndex.lmi");
    const std::string old = QZTest::readFileBytes(indexFixture("order.lmi"));
    QZTest::writeFileBytes(path, old);
    AlbumIndex index;
    // 2000 names of 48 characters are about 96,000 bytes, enough for writes to start while the
    // entries are still being stored and not only at the close.
    for (int i = 0; i < 2000; ++i)
        index.add(entry("a-long-folder-name-that-fills-the-archive-buffer"));
    afxFileWriteFault = [](const CFile &) { return true; };
    const bool ok = index.write(path.c_str());
    afxFileWriteFault = nullptr;
    EXPECT_FALSE(ok);
    // The old index must survive the failure byte for byte, so the target may not be touched
    // before the new content is complete.
    EXPECT_EQ(QZTest::readFileBytes(path), old);
    EXPECT_FALSE(QZTest::fileExists(path + ".new"));
    // A folder that cannot hold the file.
    EXPECT_FALSE(index.write(dir.file("no-such-folder/LumoroIndex.lmi").c_str()));
}

TEST(AlbumIndexList, MovesAsADropPlacesASpine)
{
    // From, drop position (counted with the spine still in place), order.
    struct Case {
        int from, to;
        Names order;
    } cases[] = {
        {0, 0, {"A", "B", "C", "D"}}, {0, 1, {"A", "B", "C", "D"}}, {0, 2, {"B", "A", "C", "D"}},
        {0, 4, {"B", "C", "D", "A"}}, {3, 0, {"D", "A", "B", "C"}}, {2, 1, {"A", "C", "B", "D"}},
        {1, 4, {"A", "C", "D", "B"}}, {3, 4, {"A", "B", "C", "D"}},
    };
    for (const Case &c : cases) {
        AlbumIndex index;
        for (const char *n : {"A", "B", "C", "D"})
            index.add(entry(n));
        index.move(c.from, c.to);
        EXPECT_EQ(namesOf(index), c.order) << c.from << " to " << c.to;
    }
}

TEST(AlbumIndexList, SortsByTitleBothWaysAndFindsWithoutCase)
{
    AlbumIndex index;
    index.add(entry("one", "b"));
    index.add(entry("two", "c"));
    index.add(entry("three", "a"));
    index.add(entry("four", "B"));
    // The order goes by character code, so the capital B comes before a, b and c. The lookup by
    // folder name ignores case, unlike the sort.
    index.sortByTitle(true);
    EXPECT_EQ(namesOf(index), (Names{"four", "three", "one", "two"}));
    index.sortByTitle(false);
    EXPECT_EQ(namesOf(index), (Names{"two", "one", "three", "four"}));
    EXPECT_EQ(index.find("TWO"), 0);
    EXPECT_EQ(index.find("five"), -1);
    index.removeEntry(0);
    // Index 0 held "two" after the descending sort, so the removal takes out exactly that name.
    EXPECT_EQ(index.find("two"), -1);
    EXPECT_EQ(index.getCount(), 3);
}

namespace {

std::string summaryFile(const std::string &album)
{
    return QZTest::readFileBytes(QZTest::treePath(QZ_SHELF_FIXTURES "/albums/" + album, "Bramwick.qza"));
}

// The archive is rewound after filling, and the reader is also given the total size, against which
// it can check the lengths stored in the data.
bool readSummary(const std::string &bytes, Quillmere::LumoroIO &io)
{
    QZ::BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    return Quillmere::LumoroStat::readData(arc, static_cast<int64_t>(bytes.size()), io);
}

} // namespace

TEST(AlbumSummary, ReadsTheOtherWritersDataFiles)
{
    Quillmere::LumoroIO io;
    ASSERT_TRUE(readSummary(summaryFile("B"), io));
    EXPECT_STREQ(io.title.c_str(), "\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1");
    EXPECT_EQ(io.titleColour, 0x00FF00);
    EXPECT_EQ(io.pageCount, 5);
    EXPECT_EQ(io.photoCount, 2);
    Quillmere::LumoroIO other;
    // A foreign tag or a newer version is an ordinary refusal that returns false. Data that breaks
    // off raises an error instead, as the next test shows.
    EXPECT_FALSE(readSummary(summaryFile("OtherTag"), other));
    EXPECT_FALSE(readSummary(summaryFile("Newer"), other));
}

TEST(AlbumSummary, RefusesLengthsTheFileCannotBack)
{
    const std::string good = summaryFile("A");
    // The representative photo's length is the third word from the end of
    // the fixture (its path is empty: length 1 and the NUL).
    const size_t lengthAt = good.size() - 4 - 1 - 4;
    // After the length word only 5 bytes remain, the NUL and the last word. A length of 6 is
    // therefore the smallest that the file cannot hold.
    struct Case {
        int32_t length;
        bool ok;
    } cases[] = {{1, true}, {-1, false}, {0x7FFFFFFF, false}, {6, false}};
    for (const Case &c : cases) {
        std::string bytes = good;
        std::memcpy(&bytes[lengthAt], &c.length, 4);
        Quillmere::LumoroIO io;
        bool ok = false;
        // A bad length may be refused by the return value or by an error, and both count as
        // refusal here.
        try {
            ok = readSummary(bytes, io);
        } catch (QZ::Err) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.length;
    }
    // Short data: the bad-data error.
    Quillmere::LumoroIO io;
    EXPECT_THROW(readSummary(good.substr(0, 31), io), QZ::Err);
    // Two bytes fewer cut into the last word, so even damage at the very end has to be noticed.
    EXPECT_THROW(readSummary(good.substr(0, good.size() - 2), io), QZ::Err);
}
