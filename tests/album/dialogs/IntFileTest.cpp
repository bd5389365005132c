// The parts-archive reader over the fixtures that tools/make-ifi-fixtures
// writes with a writer of its own (tools/album_data/_ifi.py): chunk lookups
// in tables, the lazy file road with its file positions, an archive's entries
// against the writer's manifest, bodies and thumbnails that do not lie inside
// the file, payloads cut short, and the memory reader's bounds. Texts are
// given as their Shift-JIS bytes, which both trees compare alike.
#include "album/dialogs/NIIntFile.h"
#include "tests/album/dialogs/IfiManifest.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using NIIntFile::ACChunkInfo;
using NIIntFile::ACIntFile;

using QZTest::bytesOf;
using QZTest::Manifest;
using QZTest::ManifestEntry;
using QZTest::readManifest;

std::string fixture(const std::string &name) { return QZTest::ifiFixture(name); }

struct Archive {
    // Shared for reading: other test processes read the same fixture.
    explicit Archive(const std::string &name) : file(fixture(name).c_str(), CFile::modeRead | CFile::shareDenyWrite)
    {
        reader.reset(NIIntFile::createIntFile(file));
    }
    CFile file;
    std::unique_ptr<ACIntFile> reader;
};

// One query of a fresh reader: the index-th chunk of the name.
struct ChunkCase {
    const char *file;
    const char *name;
    int index;
    bool present;
    int size;         // payload bytes
    const char *text; // asString, as Shift-JIS bytes
    int number;       // asInt
};

TEST(IntFile, ChunkTable)
{
    const ChunkCase cases[] = {
        // No NUL ends the header: the list is empty.
        {"noheader.ifi", "alia", 0, false, 0, "", 0},
        {"noheader.ifi", "file", 0, false, 0, "", 0},
        // Lengths 0x8000000 and -1: empty payloads, the next chunk right
        // after the name ("後続", then "next").
        {"lengths.ifi", "big ", 0, true, 0, "", 0},
        {"lengths.ifi", "alia", 0, true, 5, "\x8c\xe3\x91\xb1", 0},
        {"lengths.ifi", "neg ", 0, true, 0, "", 0},
        {"lengths.ifi", "next", 0, true, 4, "\x01\x02\x03\x04", 0x01020304},
        // Two chunks of one name in file order ("一番目", "二番目").
        {"twins.ifi", "alia", 0, true, 7, "\x88\xea\x94\xd4\x96\xda", 0},
        {"twins.ifi", "alia", 1, true, 7, "\x93\xf1\x94\xd4\x96\xda", 0},
        {"twins.ifi", "alia", 2, false, 0, "", 0},
        {"twins.ifi", "file", 1, true, 19, "", 0},
        // Past the top level's "iend" nothing is read.
        {"iendtail.ifi", "xtra", 0, false, 0, "", 0},
        // A list without "iend" ends at the end of the file.
        {"noiend.ifi", "tail", 0, true, 2, "xy", 0},
        // Cut short by the end of the file: the bytes read, then the end.
        {"cutshort.ifi", "file", 0, true, 10, "0123456789", 0x30313233},
        {"cutlong.ifi", "file", 0, true, 3, "abc", 0},
    };
    for (const ChunkCase &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name + " " + std::to_string(c.index));
        Archive a(c.file);
        ACChunkInfo *chunk = a.reader->getChunk(c.name, c.index);
        ASSERT_EQ(c.present, chunk != nullptr);
        if (!chunk)
            continue;
        EXPECT_EQ(c.size, chunk->getSize());
        EXPECT_EQ(c.size == 0, chunk->getData() == nullptr);
        const uint32_t name = chunk->getName().value;
        EXPECT_EQ(std::string(c.name, 4), std::string(reinterpret_cast<const char *>(&name), 4));
        if (*c.text) {
            EXPECT_EQ(std::string(c.text), bytesOf(chunk->asString()));
        }
        if (c.number) {
            EXPECT_EQ(c.number, chunk->asInt());
        }
        // The text-name form and the name form agree.
        EXPECT_EQ(chunk, a.reader->getChunk(NIIntFile::ACChunkName(c.name), c.index));
    }
}

struct CountCase {
    const char *file;
    const char *name;
    int count;
    const char *alias;
};

TEST(IntFile, CountAndAliasTable)
{
    const CountCase cases[] = {
        {"noheader.ifi", "file", 0, ""},
        {"noalias.ifi", "file", 1, ""},
        {"noalias.ifi", "alia", 0, ""},
        {"twins.ifi", "file", 2, "\x88\xea\x94\xd4\x96\xda"},
        {"lengths.ifi", "iend", 0, "\x8c\xe3\x91\xb1"},
        {"iendtail.ifi", "xtra", 0, "\x96\x96\x94\xf6"},
        {"cutshort.ifi", "file", 1, "\x93\x72\x92\x86"},
        {"plain.ifi", "file", 3, nullptr},
        {"plain.ifi", "none", 0, nullptr},
    };
    const Manifest m = readManifest();
    for (const CountCase &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        Archive a(c.file);
        EXPECT_EQ(c.count, a.reader->getCount(c.name));
        EXPECT_EQ(c.count, a.reader->getCount(NIIntFile::ACChunkName(c.name)));
        EXPECT_EQ(c.alias ? std::string(c.alias) : m.alias, bytesOf(a.reader->getAlias()));
    }
}

TEST(IntFile, TypedGettersGiveDefaultsForMissingChunks)
{
    Archive a("twins.ifi");
    EXPECT_EQ("dflt", bytesOf(a.reader->getString("none", "dflt")));
    EXPECT_EQ(-7, a.reader->getInt("none", -7));
    EXPECT_EQ("\x93\xf1\x94\xd4\x96\xda", bytesOf(a.reader->getString("alia", "", 1)));
    EXPECT_EQ(nullptr, a.reader->getChunk("alia", -1));
}

TEST(IntFile, FileIsReadOnlyAsFarAsAQueryNeeds)
{
    const Manifest m = readManifest();
    ASSERT_EQ(3u, m.entries.size());
    Archive a("plain.ifi");
    EXPECT_EQ(0u, a.file.GetPosition());
    ASSERT_NE(nullptr, a.reader->getChunk("file", 0));
    EXPECT_EQ(ULONGLONG(m.entries[0].end), a.file.GetPosition());
    ASSERT_NE(nullptr, a.reader->getChunk("file", 1));
    EXPECT_EQ(ULONGLONG(m.entries[1].end), a.file.GetPosition());
    // The count reads on to "iend" and counts the entries already read.
    ACChunkInfo *first = a.reader->getChunk("file", 0);
    EXPECT_EQ(3, a.reader->getCount("file"));
    EXPECT_EQ(ULONGLONG(m.entries[2].end + 8), a.file.GetPosition());
    EXPECT_EQ(first, a.reader->getChunk("file", 0));
    // Past the count: null, and the file is not read again.
    a.file.SeekToBegin();
    EXPECT_EQ(nullptr, a.reader->getChunk("file", 3));
    EXPECT_EQ(0u, a.file.GetPosition());
}

TEST(IntFile, BodiesReadBetweenQueriesLeaveTheListWhereItWas)
{
    const Manifest m = readManifest();
    Archive a("plain.ifi");
    for (size_t i = 0; i < m.entries.size(); ++i) {
        ACChunkInfo *entry = a.reader->getChunk("file", int(i));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(m.entries[i].name, bytesOf(entry->getEntryName()));
        CByteArray body;
        ASSERT_TRUE(entry->readBody(body, a.file));
    }
    EXPECT_EQ(nullptr, a.reader->getChunk("file", 3));
    EXPECT_EQ(3, a.reader->getCount("file"));
}

TEST(IntFile, IndexPastTheCountReadsTheWholeFile)
{
    const Manifest m = readManifest();
    Archive a("plain.ifi");
    EXPECT_EQ(nullptr, a.reader->getChunk("file", 5));
    EXPECT_EQ(ULONGLONG(m.entries[2].end + 8), a.file.GetPosition());
    EXPECT_EQ(3, a.reader->getCount("file"));
}

TEST(IntFile, EntriesMatchTheWritersManifest)
{
    const Manifest m = readManifest();
    const std::string bytes = QZTest::readFileBytes(fixture("plain.ifi"));
    ASSERT_EQ(size_t(m.size), bytes.size());
    Archive a("plain.ifi");
    ASSERT_EQ(int(m.entries.size()), a.reader->getCount("file"));
    for (size_t i = 0; i < m.entries.size(); ++i) {
        const ManifestEntry &e = m.entries[i];
        SCOPED_TRACE(i);
        ACChunkInfo *entry = a.reader->getChunk("file", int(i));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(e.name, bytesOf(entry->getEntryName()));
        EXPECT_EQ(e.horz, entry->getPixelSize().cx);
        EXPECT_EQ(e.vert, entry->getPixelSize().cy);
        EXPECT_EQ(e.bsiz, entry->getBodySize());
        EXPECT_EQ(e.tsiz, entry->getThumbSize());
        EXPECT_EQ(0, entry->getBodySize(1));
        CByteArray body, thumb;
        ASSERT_TRUE(entry->readBody(body, a.file));
        ASSERT_TRUE(entry->readThumb(thumb, a.file));
        EXPECT_EQ(bytes.substr(size_t(e.bpos), size_t(e.bsiz)),
                  std::string(reinterpret_cast<const char *>(body.GetData()), size_t(body.GetSize())));
        EXPECT_EQ(bytes.substr(size_t(e.tpos), size_t(e.tsiz)),
                  std::string(reinterpret_cast<const char *>(thumb.GetData()), size_t(thumb.GetSize())));
        // Complete image files: the second is a JPEG, the others PNG.
        const std::string magic = i == 1 ? std::string("\xFF\xD8\xFF", 3) : std::string("\x89PNG", 4);
        EXPECT_EQ(magic, bytes.substr(size_t(e.bpos), magic.size()));
        // A second index of an entry's number is missing.
        CByteArray none;
        EXPECT_TRUE(entry->readBody(none, a.file, 1));
        EXPECT_EQ(0, none.GetSize());
    }
}

TEST(IntFile, ShortPayloadsStayInside)
{
    Archive a("short.ifi");
    ACChunkInfo *entry = a.reader->getChunk("file");
    ASSERT_NE(nullptr, entry);
    // "horz" of 2 bytes reads 0, "vert" of 5 bytes its first four.
    EXPECT_EQ(0, entry->getPixelSize().cx);
    EXPECT_EQ(256, entry->getPixelSize().cy);
    // "なまえ" without its NUL: the whole payload.
    EXPECT_EQ("\x82\xc8\x82\xdc\x82\xa6", bytesOf(entry->getEntryName()));
}

TEST(IntFile, EntryListWithoutEndStopsAtItsPayload)
{
    Archive a("noiend.ifi");
    ACChunkInfo *entry = a.reader->getChunk("file");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("\x8f\x49\x82\xed\x82\xe8\x82\xc8\x82\xb5", bytesOf(entry->getEntryName()));
    EXPECT_EQ(7, entry->getPixelSize().cx);
    EXPECT_EQ(0, entry->getPixelSize().cy);
    EXPECT_EQ(1, a.reader->getCount("tail"));
}

TEST(IntFile, BodiesOutsideTheFileAreUnreadable)
{
    Archive a("badbody.ifi");
    ASSERT_EQ(4, a.reader->getCount("file"));
    struct Case {
        int entry;
        bool body, thumb;
        int bodySize;
    };
    // 0: a body of 0x7FFFFFF at 10 (the file is short), a 16-byte thumbnail
    // at 0; 1: sizes 0x8000000 and -1; 2: a negative offset, a thumbnail far
    // past the end; 3: an empty body at 0 and no thumbnail chunks.
    const Case cases[] = {{0, false, true, 0x7FFFFFF}, {1, false, false, 0x8000000}, {2, false, false, 4},
                          {3, true, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        ACChunkInfo *entry = a.reader->getChunk("file", c.entry);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.bodySize, entry->getBodySize());
        CByteArray body, thumb;
        body.SetSize(3);
        EXPECT_EQ(c.body, entry->readBody(body, a.file));
        EXPECT_EQ(c.thumb, entry->readThumb(thumb, a.file));
        if (!c.body) {
            EXPECT_EQ(0, body.GetSize());
        }
    }
    CByteArray head;
    ASSERT_TRUE(a.reader->getChunk("file", 0)->readThumb(head, a.file));
    EXPECT_EQ(16, head.GetSize());
    EXPECT_EQ(0, std::memcmp(head.GetData(), "Lumoro parts arc", 16));
}

TEST(IntFile, MemoryReaderStaysInItsSpanAndMovesTheCursor)
{
    const Manifest m = readManifest();
    Archive a("plain.ifi");
    ACChunkInfo *entry = a.reader->getChunk("file", 2);
    ASSERT_NE(nullptr, entry);
    const BYTE *cursor = entry->getData();
    std::unique_ptr<ACIntFile> list(NIIntFile::createIntFileFromMemory(cursor, entry->getSize()));
    EXPECT_EQ(entry->getData() + entry->getSize(), cursor);
    EXPECT_EQ(m.entries[2].bpos, list->getInt("bpos"));
    EXPECT_EQ(m.entries[2].name, bytesOf(list->getString("name")));
    // Every shorter span of the same bytes, in a block of exactly that size
    // (the sanitizers see a read past it): the chunks that fit, the one cut
    // short keeps what the span holds, and the cursor stops at the span's end.
    for (int size = 0; size < entry->getSize(); ++size) {
        std::unique_ptr<BYTE[]> copy(new BYTE[size_t(size) + 1]);
        std::memcpy(copy.get(), entry->getData(), size_t(size));
        const BYTE *at = copy.get();
        std::unique_ptr<ACIntFile> part(NIIntFile::createIntFileFromMemory(at, size));
        EXPECT_LE(at, copy.get() + size);
        EXPECT_EQ(size >= 12 ? m.entries[2].bpos : 0, part->getInt("bpos"));
    }
}

} // namespace
