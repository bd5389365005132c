// Paths, folder slots and streams of a storage file.
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <memory>
#include <vector>

using namespace StorageTest;

namespace {

// "住所録" and "宛名" in code page 932, as bytes so that both trees agree.
const char kBookName[] = "\x8F\x5A\x8F\x8A\x98\x5E";
const char kBookText[] = "\x88\xB6\x96\xBC";

constexpr UINT kReadWrite = CFile::modeReadWrite | CFile::shareExclusive;
constexpr UINT kReadOnly = CFile::modeRead | CFile::shareDenyNone;
// With this mode a stream is made when its name is missing, and an existing stream keeps its
// content (StreamBehaviour checks this), so it does not truncate here.
constexpr UINT kCreate = CFile::modeCreate | CFile::modeReadWrite;

// Each test opens st itself on its own copy of a fixture; the helpers below work on whatever st
// has open at that moment.
class StorageFolders : public StorageFixture {
protected:
    // Sizes the buffer by the stream's length and expects a single Read to fill it. A stream with
    // a hole cannot be read this way, because Read throws endOfFile there.
    std::string readAll(const char *path)
    {
        ACStorageStream s;
        s.Open(st, path, CFile::modeRead);
        std::string out(static_cast<size_t>(s.GetLength()), '\0');
        EXPECT_EQ(s.Read(&out[0], static_cast<UINT>(out.size())), out.size());
        return out;
    }
    // The raw slots of a folder.
    std::string slotsOf(uint16_t folder)
    {
        // The inode is fetched by number because opening a folder as a stream is refused with
        // accessDenied.
        ACStorageInodeRef ino(ACStorageInode::GetInode(st.GetDevice(), folder));
        std::string raw(ino->m_inode.size, '\0');
        ino->ReadData(&raw[0], 0, static_cast<uint32_t>(raw.size()));
        return raw;
    }
    // A number of 0 marks a free entry. The position is the byte offset of the entry's first
    // 16-byte slot within the folder's data.
    struct Entry {
        std::string name;
        uint16_t number;
        uint32_t position;
    };
    // Returns the entries in slot order and keeps the free ones, which
    // NewStreamsReuseTheFirstFreeRun needs to see.
    std::vector<Entry> entriesOf(const char *folderPath)
    {
        ACStorageFolder f;
        f.Open(st, folderPath);
        std::vector<Entry> out;
        ACStorageIterator it(f);
        while (it.Next())
            out.push_back({std::string(it.GetName()), it.GetInodeNumber(), it.GetEntryPosition()});
        return out;
    }
    void TearDown() override
    {
        // The storage has to go before the base class shuts down the storage system. Closing it
        // here also covers a test that an ASSERT ended early.
        st.Close();
        StorageFixture::TearDown();
    }

    ACStorage st;
};

TEST_F(StorageFolders, FormatterFilesReadBack)
{
    st.Open(copyOf("tree").c_str(), kReadOnly);
    EXPECT_EQ(readAll(":F:S"), "hello, storage");
    EXPECT_EQ(readAll(":F:big"), pattern(5, 20000));
    EXPECT_EQ(readAll(":F:G:deep"), pattern(9, 3000));
    // Fourteen name bytes fill one slot exactly and a fifteenth needs a second slot, so these two
    // names sit on either side of that limit.
    EXPECT_EQ(readAll(":abcdefghijklmn"), pattern(1, 14));
    EXPECT_EQ(readAll(":abcdefghijklmno"), pattern(2, 15));
    EXPECT_EQ(readAll((std::string(":") + kBookName).c_str()), kBookText);

    ACStorageStream s;
    s.Open(st, ":sparse", CFile::modeRead);
    EXPECT_EQ(s.GetLength(), 1200000u);
    std::string buf(5000, '\0');
    // The data at 1100000 lies beyond a long hole, so reading it back shows that the block map is
    // followed and not just the first blocks.
    s.Seek(1100000, CFile::begin);
    EXPECT_EQ(s.Read(&buf[0], 5000), 5000u);
    EXPECT_EQ(buf, pattern(4, 5000));
    s.Seek(0, CFile::begin);
    EXPECT_EQ(s.Read(&buf[0], 100), 100u);
    EXPECT_EQ(buf.substr(0, 100), pattern(3, 100));
    // The position is now 100, far from the length of 1200000, so endOfFile here means that the
    // read ran into a hole after the first block.
    fileCause([&] { s.Read(&buf[0], 5000); }, CFileException::endOfFile);

    const std::vector<Entry> root = entriesOf(":");
    std::vector<std::string> names;
    for (const Entry &e : root)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"F", "abcdefghijklmn", "abcdefghijklmno", "sparse", kBookName}));
    EXPECT_EQ(root[2].position, 32u); // after one slot each for "F" and the 14-byte name
    // The 15-byte name starts at 32 and takes two slots: 32 + 2 * 16 = 64.
    EXPECT_EQ(root[3].position, 64u);
}

TEST_F(StorageFolders, PathsResolve)
{
    st.Open(copyOf("tree").c_str(), kReadOnly);
    ACStorageStream a, b, c;
    a.Open(st, ":F:S", CFile::modeRead);
    // Empty components are skipped, both between colons and at the end, so all three spellings
    // lead to the same inode.
    b.Open(st, ":::F::S", CFile::modeRead);
    c.Open(st, ":F:S:", CFile::modeRead);
    EXPECT_EQ(a.m_nInode, b.m_nInode);
    EXPECT_EQ(a.m_nInode, c.m_nInode);

    ACStorageFolder root, f;
    root.Open(st, ":");
    EXPECT_EQ(root.m_nInode, 1);
    f.Open(st, "::F");
    ACStorageStream rel, abs, deep;
    // Against a folder, a path without a leading colon starts at that folder, while one with a
    // colon starts at the root.
    rel.Open(f, "S", CFile::modeRead);
    abs.Open(f, ":F:S", CFile::modeRead);
    deep.Open(f, "G:deep", CFile::modeRead);
    EXPECT_EQ(rel.m_nInode, a.m_nInode);
    EXPECT_EQ(abs.m_nInode, a.m_nInode);
    EXPECT_EQ(deep.GetLength(), 3000u);
    // The file path of a stream is that of the storage file holding it, not its path inside the
    // storage.
    EXPECT_STREQ(rel.GetFilePath(), st.GetDevice()->GetPath());

    ACStorageStream s;
    struct Bad {
        const char *path;
        int cause;
    };
    const Bad bad[] = {
        {"F:S", CFileException::badPath},         // no base folder on a storage
        {"", CFileException::badPath},            // empty
        {":", CFileException::badPath},           // no name
        {":F:nothing", CFileException::fileNotFound},
        {":F", CFileException::accessDenied},     // a folder, not a stream
        {":F:S:x", CFileException::badPath},      // the parent is a stream
        {":X:S", CFileException::badPath},        // a folder on the way is missing
    };
    for (const Bad &p : bad) {
        SCOPED_TRACE(p.path);
        // The exception names the path exactly as it was given. The same s is used for every case,
        // so a failed open must leave it closed and usable.
        EXPECT_EQ(fileCause([&] { s.Open(st, p.path, CFile::modeRead); }, p.cause), p.path);
        EXPECT_FALSE(s.IsOpen());
    }
    std::string longName(260, 'x');
    const std::string longPath = ":" + longName + ":S";
    // For an overlong component the reported name lacks the leading colon, unlike the cases in the
    // table above.
    EXPECT_EQ(fileCause([&] { s.Open(st, longPath.c_str(), CFile::modeRead); }, CFileException::badPath),
              longPath.substr(1));
    ACStorageFolder g;
    fileCause([&] { g.Open(st, ":F:S"); }, CFileException::accessDenied);
    fileCause([&] { g.Open(st, ":F:none"); }, CFileException::fileNotFound);
    fileCause([&] { g.Open(st, "F"); }, CFileException::badPath);
    EXPECT_FALSE(g.IsOpen());
}

TEST_F(StorageFolders, NamesTakeSlots)
{
    st.Open(copyOf("empty").c_str(), kReadWrite);
    const std::string n14 = "fourteen-bytes", n15 = "fifteen--bytes!";
    ASSERT_EQ(n14.size(), 14u);
    ASSERT_EQ(n15.size(), 15u);
    ACStorageStream a, b;
    a.Open(st, (":" + n14).c_str(), kCreate);
    b.Open(st, (":" + n15).c_str(), kCreate);
    const std::string raw = slotsOf(1);
    // Three slots of 16 bytes: one for the 14-byte name and two for the 15-byte name.
    ASSERT_EQ(raw.size(), 48u);
    // Slot numbers are stored high byte first. The casts keep bytes from 0x80 up from being
    // sign-extended.
    auto u16 = [&](size_t at) { return (unsigned char)raw[at] << 8 | (unsigned char)raw[at + 1]; };
    EXPECT_EQ(u16(0), a.m_nInode);
    EXPECT_EQ(raw.substr(2, 14), n14); // no terminator
    // 0xFFFF in place of an inode number says that the name goes on in the next slot; the real
    // number stands in the last slot of the run.
    EXPECT_EQ(u16(16), 0xFFFF);
    EXPECT_EQ(raw.substr(18, 14), n15.substr(0, 14));
    EXPECT_EQ(u16(32), b.m_nInode);
    EXPECT_EQ(raw.substr(34, 14), std::string("!") + std::string(13, '\0'));
    a.Write("14", 2);
    b.Write("15", 2);
    a.Close();
    b.Close();
    st.Close();

    // Opening the file again makes the names and contents come from what was written to it.
    st.Open(dir.file("empty.qsd").c_str(), kReadOnly);
    EXPECT_EQ(readAll((":" + n14).c_str()), "14");
    EXPECT_EQ(readAll((":" + n15).c_str()), "15");
}

// A name is gathered from its run of continuation slots: a stored name may
// run one slot past a path component's 260 bytes, and one running on is
// refused as the layout's error.
TEST_F(StorageFolders, NamesRunOverContinuationSlotsUpToTheLimit)
{
    const std::string path = copyOf("empty");
    st.Open(path.c_str(), kReadWrite);
    const std::string names[] = {std::string(127, 'a'), std::string(127, 'b'), std::string(127, 'c')};
    uint16_t numbers[3] = {};
    for (int k = 0; k < 3; ++k) {
        ACStorageStream s;
        s.Open(st, (":" + names[k]).c_str(), kCreate);
        numbers[k] = s.m_nInode;
    }
    st.Close();
    // Each name takes nine full slots and a last one holding its 127th
    // byte; turning a last slot into a continuation joins it to the next.
    auto join = [&](std::string &file, int k) {
        const char letter = names[k][0];
        // The search text is the name part of the ninth slot, then the inode number and first name
        // byte of the tenth. Earlier slots carry 0xFFFF as their number, so they do not match.
        const std::string last = std::string(14, letter) + static_cast<char>(numbers[k] >> 8) +
                                 static_cast<char>(numbers[k] & 0xFF) + letter;
        const size_t at = file.find(last);
        // A failure here leaves the lambda but not the test.
        ASSERT_NE(at, std::string::npos);
        file[at + 14] = '\xFF';
        file[at + 15] = '\xFF';
    };
    std::string file = QZTest::readFileBytes(path);
    // The storage is closed while its bytes are edited; it is opened again only after the changed
    // file is written.
    join(file, 0);
    QZTest::writeFileBytes(path, file);
    st.Open(path.c_str(), kReadOnly);
    const std::vector<Entry> joined = entriesOf(":");
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].name, names[0] + names[1]); // 254 bytes
    // The joined entry takes its number from the last slot of the run, which belongs to the second
    // name. The zero padding after the 127th byte of the first name adds nothing to the joined
    // name.
    EXPECT_EQ(joined[0].number, numbers[1]);
    EXPECT_EQ(joined[1].name, names[2]);
    st.Close();

    // The string still holds the first join, so all three names now form one run of 381 bytes. The
    // third name's first slot already brings it to 254 + 14 = 268, past 260, and more slots
    // follow.
    join(file, 1); // 254 bytes before the third name's first slot
    QZTest::writeFileBytes(path, file);
    st.Open(path.c_str(), kReadOnly);
    EXPECT_NE(storageCode([&] { entriesOf(":"); }, ACStorageException::badFormat), "");
}

TEST_F(StorageFolders, InvalidNamesAreRefused)
{
    st.Open(copyOf("empty").c_str(), kReadWrite);
    // The second literal is split because "\x01b" would be read as a single hex escape.
    const std::string names[] = {std::string(128, 'n'), "a\x01" "b", "tab\t", "del\x7f"};
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(IsValidStorageName(n.c_str()));
        ACStorageStream s;
        const std::string path = ":" + n;
        EXPECT_EQ(fileCause([&] { s.Open(st, path.c_str(), kCreate); }, CFileException::badPath), path);
    }
    EXPECT_FALSE(IsValidStorageName(""));
    EXPECT_FALSE(IsValidStorageName("a:b"));
    EXPECT_TRUE(IsValidStorageName(std::string(127, 'n').c_str()));
    // The trail byte of a double-byte character is not checked.
    EXPECT_TRUE(IsValidStorageName("\x81\x7f"));
    EXPECT_TRUE(IsValidStorageName(kBookText));
    // The refused opens asked for creation, yet none of them may leave an entry behind.
    EXPECT_TRUE(entriesOf(":").empty());
}

TEST_F(StorageFolders, NewStreamsReuseTheFirstFreeRun)
{
    // The root holds A, one free slot, B, two free slots, C.
    st.Open(copyOf("slots").c_str(), kReadWrite);
    ACStorageStream s;
    // The free slot at 16 is too short for 15 bytes, so the name goes to the pair at 48 and 64.
    s.Open(st, ":fifteen-bytes!!", kCreate); // two slots: the first run of two
    {
        ACStorageInodeRef ino(ACStorageInode::GetInode(st.GetDevice(), s.m_nInode));
        EXPECT_EQ(ino->m_inode.mode, 0x81FF);
        EXPECT_EQ(ino->m_inode.links, 1);
        EXPECT_EQ(ino->m_inode.size, 0u);
    }
    EXPECT_EQ(s.GetLength(), 0u);
    s.Close();
    s.Open(st, ":x", kCreate);  // one slot: the first free one
    s.Close();
    s.Open(st, ":y", kCreate);  // nothing free: the end
    s.Close();
    std::vector<std::pair<std::string, uint32_t>> got;
    for (const Entry &e : entriesOf(":"))
        got.emplace_back(e.number ? e.name : "-", e.position);
    const std::vector<std::pair<std::string, uint32_t>> want = {
        {"A", 0}, {"x", 16}, {"B", 32}, {"fifteen-bytes!!", 48}, {"C", 80}, {"y", 96}};
    EXPECT_EQ(got, want);
}

TEST_F(StorageFolders, StreamBehaviour)
{
    st.Open(copyOf("tree").c_str(), kReadWrite);
    ACStorageStream s;
    // Opening an existing stream with create keeps its content.
    s.Open(st, ":F:S", kCreate);
    EXPECT_EQ(s.GetLength(), 14u);
    EXPECT_EQ(s.Seek(0, CFile::end), 14u);
    // From the end at 14, four back is 10, where "rage" starts in "hello, storage".
    EXPECT_EQ(s.Seek(-4, CFile::current), 10u);
    char buf[16] = {};
    // Asking for 16 bytes with 4 left gives a short count and no exception, unlike a read into a
    // hole.
    EXPECT_EQ(s.Read(buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "rage");
    EXPECT_EQ(s.GetPosition(), 14u);

    // The duplicate starts at the original's position and belongs to the caller. Both work on the
    // same stream, so the two bytes it appends at 14 show up in the length seen through s.
    std::unique_ptr<ACStorageStream> dup(s.Duplicate());
    EXPECT_EQ(dup->GetPosition(), 14u);
    dup->Write("++", 2);
    EXPECT_EQ(s.GetLength(), 16u);
    dup->Close();

    EXPECT_TRUE(notSupported([&] { s.SetLength(3); }));
    EXPECT_TRUE(notSupported([&] { s.LockRange(0, 1); }));
    EXPECT_TRUE(notSupported([&] { s.UnlockRange(0, 1); }));
    CFileException err;
    EXPECT_FALSE(s.CFile::Open("whatever", CFile::modeRead, nullptr));
    // Called through the base class, the failure comes back as false with err filled in, not as an
    // exception.
    EXPECT_FALSE(static_cast<CFile &>(s).Open("whatever", CFile::modeRead, &err));
    EXPECT_EQ(err.m_cause, CFileException::genericException);
    EXPECT_STREQ(err.m_strFileName, "whatever");

    // A stream opened again after Close keeps its position.
    s.Seek(3, CFile::begin);
    s.Close();
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_STREQ(s.GetFilePath(), "");
    s.Open(st, ":F:S", CFile::modeRead);
    // Code that reuses a stream object has to seek for itself, as Open does not rewind it.
    EXPECT_EQ(s.GetPosition(), 3u);
    EXPECT_TRUE(s.IsReadOnly());
    EXPECT_EQ(fileCause([&] { s.Write("x", 1); }, CFileException::accessDenied), "");
    // The refused write did not move the position, so these are bytes 3 and 4 of "hello".
    EXPECT_EQ(s.Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "lo");
}

TEST_F(StorageFolders, NewStreamsInASubfolder)
{
    const std::string path = copyOf("tree");
    st.Open(path.c_str(), kReadWrite);
    ACStorageFolder g;
    g.Open(st, ":F:G");
    const std::string data = pattern(7, 40000);
    {
        // The inner block ends the stream before its folder and then the storage are closed.
        ACStorageStream s;
        s.Open(g, "made", kCreate);
        s.Write(data.data(), static_cast<UINT>(data.size()));
    }
    g.Close();
    st.Close();
    st.Open(path.c_str(), kReadOnly);
    EXPECT_EQ(readAll(":F:G:made"), data);
    // The older stream in the same folder must be unchanged after the 40000 bytes were added
    // beside it.
    EXPECT_EQ(readAll(":F:G:deep"), pattern(9, 3000));
}

} // namespace
