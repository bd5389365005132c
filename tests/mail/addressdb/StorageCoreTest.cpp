// The storage file core: superblock, shared devices, block map, pools and
// what reaches the host file when.
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <memory>
#include <vector>

using namespace StorageTest;
using QZTest::readFileBytes;
using QZTest::writeFileBytes;

namespace {

// Block size used for all offsets in these tests. Block numbers take 4 bytes, so one map block
// holds 2048 / 4 = 512 of them, the 512 in the position sums below.
constexpr uint32_t kBlock = 2048;
constexpr UINT kReadWrite = CFile::modeReadWrite | CFile::shareExclusive;
constexpr UINT kReadOnly = CFile::modeRead | CFile::shareDenyNone;

// Reads a big-endian number from a raw file image. The bytes are taken as unsigned because a plain
// char of 0x80 or more could be sign-extended and spoil the higher bytes. The caller must make
// sure that at + 3 lies inside the image.
uint32_t be32(const std::string &f, size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(f.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The counterpart of be32: the highest byte goes first, so 34 is stored as 00 00 00 22 in hex. It
// overwrites in place and never grows the image.
void putBe32(std::string &f, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        f[at + k] = static_cast<char>(v >> (24 - 8 * k));
}
void putBe16(std::string &f, size_t at, uint16_t v)
{
    f[at] = static_cast<char>(v >> 8);
    f[at + 1] = static_cast<char>(v);
}
// Byte offset of inode n's record in the raw file.
size_t inodeAt(const std::string &f, uint32_t n)
{
    // Block 34 holds the inode index, whose 4-byte entries each name a block of 32 records of 64
    // bytes. Inode numbers start at 1, hence n - 1: inode 40 uses index entry 39 / 32 = 1 and
    // record 39 % 32 = 7, which is byte 448 of that block.
    return size_t(be32(f, 34 * kBlock + 4 * ((n - 1) / 32))) * kBlock + ((n - 1) % 32) * 64;
}

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class StorageCore : public StorageFixture {};

TEST_F(StorageCore, SuperBlockFieldsAreAllChecked)
{
    struct Field {
        // The entries below cover bytes 0 to 27 without a gap.
        size_t offset, width;
    };
    // Every field, the reserved words and the maximum stream size included.
    const Field fields[] = {{0, 2},  {2, 2},  {4, 4},  {8, 2},  {10, 2}, {12, 2},
                            {14, 2}, {16, 2}, {18, 2}, {20, 4}, {24, 2}, {26, 2}};
    const std::string good = readFileBytes(builtFixture("empty"));
    for (const Field &fd : fields) {
        SCOPED_TRACE(fd.offset);
        // A fresh copy for each field, so that exactly one field is wrong at a time.
        std::string bad = good;
        // Flips the lowest bit of the field's last byte, which is its low-order byte as the
        // numbers are big-endian. This is the smallest change in value, so a check that merely
        // tests a range could let it through. For {4, 4} it touches byte 7.
        bad[fd.offset + fd.width - 1] = static_cast<char>(bad[fd.offset + fd.width - 1] ^ 1);
        const std::string path = dir.file("bad.qsd");
        writeFileBytes(path, bad);
        ACStorage s;
        EXPECT_EQ(storageCode([&] { s.Open(path.c_str(), kReadOnly); }, ACStorageException::badFormat), path);
        // A refused open must not leave a device attached to the storage.
        EXPECT_EQ(s.GetDevice(), nullptr);
    }
    // The control: an unchanged copy opens, so the refusals above come from the flipped bits
    // alone.
    ACStorage s;
    s.Open(copyOf("empty").c_str(), kReadOnly);
    EXPECT_NE(s.GetDevice(), nullptr);
}

TEST_F(StorageCore, OpenFailures)
{
    const std::string empty = dir.file("zero.qsd");
    // A file of no bytes exists and can be opened, so it has to fail as bad format and not as a
    // file error.
    writeFileBytes(empty, "");
    ACStorage s;
    EXPECT_EQ(storageCode([&] { s.Open(empty.c_str(), kReadOnly); }, ACStorageException::badFormat), empty);
    fileCause([&] { s.Open(dir.file("missing.qsd").c_str(), kReadOnly); }, CFileException::fileNotFound);
    // The host file is never created.
    fileCause([&] { s.Open(dir.file("missing.qsd").c_str(), kReadWrite | CFile::modeCreate); },
              CFileException::fileNotFound);
    EXPECT_FALSE(QZTest::fileExists(dir.file("missing.qsd")));

    // With the storage system down, even a good file has to be refused, with a code of its own.
    StorageShutdown();
    EXPECT_FALSE(StorageIsStarted());
    storageCode([&] { s.Open(copyOf("empty").c_str(), kReadOnly); }, ACStorageException::notStarted);
    // Starts it again with 40 block buffers and 64 inode slots, the pool sizes that the two pool
    // tests below fill exactly.
    StorageStartup(40, 64);
    EXPECT_TRUE(StorageIsStarted());
}

TEST_F(StorageCore, OpensOfOnePathShareOneDevice)
{
    const std::string path = copyOf("tree");
    // Held by pointer so that this storage can be destroyed while b, declared after it, lives on.
    auto a = std::make_unique<ACStorage>();
    ACStorage b;
    a->Open(path.c_str(), kReadWrite);
    b.Open(path.c_str(), kReadWrite);
    EXPECT_EQ(a->GetDevice(), b.GetDevice());
    a.reset(); // the first close keeps the device for the second

    ACStorageStream s;
    s.Open(b, ":F:S", CFile::modeRead);
    char buf[64] = {};
    // The stream holds 14 bytes, fewer than asked for. The zeroed buffer supplies the terminator
    // that the string comparison needs.
    EXPECT_EQ(s.Read(buf, sizeof buf), 14u);
    EXPECT_STREQ(buf, "hello, storage");
    s.Close();

    // The exclusive host file is still open, and closes with the last close
    // (only Win32 files refuse a second exclusive open).
    CFile &host = b.GetDevice()->m_file;
    // Checks on every platform that a's close left the host file alone; the probes below can add
    // to this only on Windows.
    EXPECT_TRUE(host.IsOpen());
#ifdef _WIN32
    CFile probe;
    EXPECT_FALSE(probe.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
#endif
    b.Close();
#ifdef _WIN32
    EXPECT_TRUE(probe.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
#endif
}

TEST_F(StorageCore, BlockMapBoundaries)
{
    ACStorage st;
    st.Open(copyOf("empty").c_str(), kReadWrite);
    struct Case {
        uint32_t position;
        // Slots 0 to 6 name data blocks, 7 a single, 8 a double and 9 a triple indirect block.
        // Position (7 + 512) * 2048 - 1 = 1062911 is the last byte of block 518, the last one that
        // slot 7 reaches; one byte further needs slot 8.
        int zoneSlot; // inode zone slot that must be set after the write
        bool slotBeforeEmpty;
    };
    // The last direct block, the first single-indirect, the last single,
    // the first double, the first triple.
    const Case cases[] = {{6 * kBlock, 6, true},
                          {7 * kBlock, 7, true},
                          {(7 + 512) * kBlock - 1, 7, true},
                          {(7 + 512) * kBlock, 8, false},
                          {(7 + 512 + 512 * 512) * kBlock, 9, false}};
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        // A new stream for each case, so that no zone slot is left set by the case before.
        const std::string name = ":m" + std::to_string(k++);
        ACStorageStream s;
        s.Open(st, name.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        // Seeking past the end and writing one byte allocates only the blocks on the way to that
        // byte. So exactly one zone slot may be set afterwards.
        s.Seek(c.position, CFile::begin);
        s.Write("x", 1);
        ACStorageInodeRef ino(ACStorageInode::GetInode(st.GetDevice(), s.m_nInode));
        for (int z = 0; z < 10; ++z)
            EXPECT_EQ(ino->m_inode.zones[z] != 0, z == c.zoneSlot) << z;
        EXPECT_NE(ino->MapBlock(c.position), 0u);
        // Position 0 was never written, and an unallocated block maps to 0.
        EXPECT_EQ(ino->MapBlock(0), 0u);
        EXPECT_EQ(ino->m_inode.size, c.position + 1);
        // Gives the inode reference back before the stream is used again, and not only at the end
        // of the loop body.
        ino.Release();
        s.Seek(c.position, CFile::begin);
        char got = 0;
        EXPECT_EQ(s.Read(&got, 1), 1u);
        EXPECT_EQ(got, 'x');
        s.Close();
    }
}

TEST_F(StorageCore, TransfersAcrossBlocksHolesAndTheSize)
{
    ACStorage st;
    st.Open(copyOf("empty").c_str(), kReadWrite);
    ACStorageStream s;
    s.Open(st, ":t", CFile::modeCreate | CFile::modeReadWrite);
    // Two bytes fall into block 0 and eight into block 1, so the write ends at 2056.
    s.Seek(2046, CFile::begin);
    s.Write("0123456789", 10);
    EXPECT_GE(s.GetLength(), 2056u);
    {
        // The inner scope drops the inode reference before the transfers go on.
        ACStorageInodeRef ino(ACStorageInode::GetInode(st.GetDevice(), s.m_nInode));
        EXPECT_NE(ino->m_inode.zones[0], 0u);
        EXPECT_NE(ino->m_inode.zones[1], 0u);
        EXPECT_NE(ino->m_inode.zones[0], ino->m_inode.zones[1]);
    }
    char buf[8192] = {};
    s.Seek(2040, CFile::begin);
    // From 2040 to the size 2056 are 16 bytes. The first six lie before the written data, so the
    // digits begin at buf + 6.
    EXPECT_EQ(s.Read(buf, sizeof buf), 16u); // stops at the size
    EXPECT_EQ(std::string(buf + 6, 10), "0123456789");
    EXPECT_EQ(s.Read(buf, sizeof buf), 0u); // at the size
    s.Seek(100000, CFile::begin);
    EXPECT_EQ(s.Read(buf, sizeof buf), 0u); // past the size

    // Blocks 2 and 3 stay unallocated; reading across them is end of file.
    s.Seek(4 * kBlock, CFile::begin);
    // Makes the size 4 * 2048 + 1 = 8193, with a hole between block 1 and block 4.
    s.Write("z", 1);
    s.Seek(0, CFile::begin);
    EXPECT_EQ(s.Read(buf, kBlock), kBlock);
    // This read starts at 2048: block 1 is there, block 2 is not. A hole below the size raises an
    // exception; it is not read as zeros, and no short count is returned.
    fileCause([&] { s.Read(buf, sizeof buf); }, CFileException::endOfFile);
    s.Seek(4 * kBlock, CFile::begin);
    // The stream stays usable after the failed read, and the one byte before the size is returned.
    EXPECT_EQ(s.Read(buf, 10), 1u);
    s.Close();
}

// A sparse stream: a walk asks where data may stand from a position on or
// back from it, and whole unwritten branches of the block map are passed at
// once (a damaged length can claim two billion bytes of nothing).
TEST_F(StorageCore, WrittenFromPassesOverUnwrittenBlocks)
{
    ACStorage st;
    st.Open(copyOf("empty").c_str(), kReadWrite);
    ACStorageStream s;
    s.Open(st, ":sparse", CFile::modeCreate | CFile::modeReadWrite);
    // One position for each depth of the map: blocks 1, 107, 2060 and 262673. The third lies in
    // the fourth branch of the double indirect block, so a search has to pass three empty branches
    // to reach it.
    const uint32_t direct = 1 * kBlock, single = (7 + 100) * kBlock, twice = (7 + 512 + 512 * 3 + 5) * kBlock,
                   thrice = (7 + 512 + 512 * 512 + 10) * kBlock;
    // Written in ascending order, so the last write sets the size that is checked next.
    for (uint32_t at : {direct, single, twice, thrice}) {
        s.Seek(at, CFile::begin);
        s.Write("w", 1);
    }
    const LONGLONG size = static_cast<LONGLONG>(s.GetLength());
    // An assertion that ends the test, because the cases below use this size as their answer for
    // "nothing further on".
    ASSERT_EQ(size, LONGLONG(thrice) + 1);
    struct Case {
        uint32_t from;
        bool forward;
        // Wider than the position, so that it can hold -1, the answer when nothing lies further
        // back.
        LONGLONG found;
    };
    // The answers go by allocated blocks, not by bytes written: direct + 5 is its own answer
    // although only the block's first byte was written. Going back, the answer is the last byte of
    // the nearest allocated block, so single - 1 gives 2 * 2048 - 1 = 4095. Going on with nothing
    // left gives the size, even from a position past it.
    const Case cases[] = {
        {0, true, direct},
        {direct + 5, true, direct + 5},
        {2 * kBlock, true, single},
        {single + kBlock, true, twice},
        {twice + kBlock, true, thrice},
        {thrice, true, thrice},
        {thrice + 1, true, size},
        {0xFFFFFFF0u, true, size},
        {thrice - 1, false, twice + kBlock - 1},
        {twice - 1, false, single + kBlock - 1},
        {single - 1, false, 2 * kBlock - 1},
        {direct + 7, false, direct + 7},
        {kBlock - 1, false, -1},
        {0, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " on" : " back"));
        EXPECT_EQ(s.WrittenFrom(c.from, c.forward), c.found);
    }
    s.Close();
}

TEST_F(StorageCore, AllBuffersReferenced)
{
    ACStorage st;
    st.Open(copyOf("many").c_str(), kReadOnly);
    ACStorageDevice *d = st.GetDevice();
    std::vector<ACStorageBuffer *> held;
    // GetBlock hands out a referenced buffer, so 40 different blocks pin the whole pool.
    for (uint32_t b = 0; b < 40; ++b)
        held.push_back(ACStorageBuffer::GetBlock(d, b));
    // A 41st block needs a buffer that nobody references, and there is none.
    storageCode([&] { ACStorageBuffer::GetBlock(d, 40); }, ACStorageException::noBuffer);
    // A cached block is still found.
    ACStorageBuffer *again = ACStorageBuffer::GetBlock(d, 7);
    EXPECT_EQ(again, held[7]);
    // Block 7 now carries two references to one buffer. This gives back the second; the loop gives
    // back the first.
    again->ReleaseBlock(0);
    for (ACStorageBuffer *b : held)
        b->ReleaseBlock(0);
    // With the references returned, the block refused above gets a buffer.
    ACStorageBuffer::GetBlock(d, 40)->ReleaseBlock(0);
}

TEST_F(StorageCore, AllInodeSlotsReferenced)
{
    ACStorage st;
    st.Open(copyOf("many").c_str(), kReadOnly);
    ACStorageDevice *d = st.GetDevice();
    std::vector<ACStorageInode *> held;
    // The device holds the root (inode 1) itself: 63 more fill the table.
    for (uint32_t n = 2; n <= 64; ++n)
        held.push_back(ACStorageInode::GetInode(d, n));
    // With every slot referenced there is none to reuse, so one more inode is refused.
    storageCode([&] { ACStorageInode::GetInode(d, 65); }, ACStorageException::noInode);
    ACStorageInode *cached = ACStorageInode::GetInode(d, 10);
    // The list starts at inode 2, so inode 10 is at index 8. A cached inode takes no new slot and
    // is found even in a full table.
    EXPECT_EQ(cached, held[8]);
    cached->Release();
    for (ACStorageInode *i : held)
        i->Release();
    ACStorageInode *i = ACStorageInode::GetInode(d, 65);
    EXPECT_EQ(i->m_nNumber, 65);
    i->Release();
}

TEST_F(StorageCore, MetadataAtReleaseDataAtFlush)
{
    const std::string path = copyOf("tree");
    ACStorage st;
    // Shared without denial, because the test reads the host file by its path while the storage
    // still has it open.
    st.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    ACStorageStream s;
    s.Open(st, ":F:S", CFile::modeReadWrite);
    s.Seek(0, CFile::end);
    // Appends to the 14 bytes of the stream, which makes the size 17.
    s.Write("!!!", 3);
    std::string raw = readFileBytes(path);
    const size_t at = inodeAt(raw, s.m_nInode);
    EXPECT_EQ(be32(raw, at + 8), 17u); // the size is in the file at once
    // In an inode record the size is at offset 8 and the first zone at offset 24. The stream fits
    // into one block, so this zone holds all of its data.
    const uint32_t zone = be32(raw, at + 24);
    // The new bytes would stand at 14 to 16 of the block. They are still zero in the file although
    // the size already counts them: data waits in the buffer until the flush.
    EXPECT_EQ(raw.substr(size_t(zone) * kBlock + 14, 3), std::string(3, '\0'));
    s.Flush();
    // The image is a snapshot, so it has to be read again to see what the flush wrote.
    raw = readFileBytes(path);
    EXPECT_EQ(raw.substr(size_t(zone) * kBlock + 14, 3), "!!!");
    s.Close();
}

TEST_F(StorageCore, DataReachesTheFileAtClose)
{
    const std::string path = copyOf("tree");
    {
        // Declared before the stream and so destroyed after it: the stream must not outlive the
        // storage it was opened on.
        ACStorage st;
        st.Open(path.c_str(), kReadWrite);
        ACStorageStream s;
        s.Open(st, ":F:big", CFile::modeReadWrite);
        s.Write("ABCD", 4);
        // The stream is left to its destructor; the storage close writes.
    }
    // Opens the path anew after the first storage is gone, and finds the four bytes written at the
    // start of the stream.
    ACStorage st;
    st.Open(path.c_str(), kReadOnly);
    ACStorageStream s;
    s.Open(st, ":F:big", CFile::modeRead);
    char buf[4];
    EXPECT_EQ(s.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "ABCD");
}

TEST_F(StorageCore, WriteErrorsAreReported)
{
    const std::string path = copyOf("tree");
    ACStorage st;
    st.Open(path.c_str(), kReadWrite);
    ACStorageStream s;
    s.Open(st, ":F:big", CFile::modeReadWrite);
    s.Write("ABCD", 4); // a dirty data block, not yet written
    // The host file turns read-only underneath: every write now fails (a
    // Win32 handle answers access denied, a descriptor a bad handle).
#ifdef _WIN32
    const int refused = CFileException::accessDenied;
#else
    const int refused = CFileException::invalidFile;
#endif
    CFile &host = st.GetDevice()->m_file;
    // Swaps the host file under the open device: the same CFile object is reopened for reading, so
    // the device goes on using it without noticing.
    host.Close();
    ASSERT_TRUE(host.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    // The flush, the global flush and both closes must each report the same cause. An earlier
    // failure may not make a later step look successful.
    fileCause([&] { s.Flush(); }, refused);
    fileCause([&] { StorageFlush(nullptr); }, refused);
    // Closing tells it too, and still lets the device go.
    fileCause([&] { s.Close(); }, refused);
    fileCause([&] { st.Close(); }, refused);
    // A close that throws still has to detach the device; otherwise the storage could not be used
    // again.
    EXPECT_EQ(st.GetDevice(), nullptr);
    ACStorage again;
    // An exception here would fail the test: the path has to open normally after the failed close.
    again.Open(path.c_str(), kReadOnly);
}

TEST_F(StorageCore, ReadingNeverWrites)
{
    // The file ends inside its last block (the inode zone the formatter
    // writes last): reading takes zeros for the rest and writes nothing.
    std::string raw = readFileBytes(builtFixture("tree"));
    // Cutting 1000 bytes is less than one block, so the file loses only the tail of its last
    // block.
    raw.resize(raw.size() - 1000);
    const std::string path = dir.file("short.qsd");
    writeFileBytes(path, raw);
    // Read-write mode matters most here, since only there could the layer write the padded block
    // back.
    for (UINT mode : {kReadWrite, kReadOnly}) {
        ACStorage st;
        st.Open(path.c_str(), mode);
        ACStorageStream s;
        s.Open(st, ":F:S", CFile::modeRead);
        char buf[32] = {};
        EXPECT_EQ(s.Read(buf, sizeof buf), 14u);
        s.Close();
        st.Close();
        // Writing the last block back whole would make the file 1000 bytes longer.
        EXPECT_EQ(readFileBytes(path).size(), raw.size());
    }
}

TEST_F(StorageCore, CraftedNumbersAreBadFormat)
{
    const std::string good = readFileBytes(builtFixture("tree"));
    const size_t root = inodeAt(good, 1);
    // The first data block of the root folder, where its slots begin.
    const uint32_t rootZone = be32(good, root + 24);
    struct Case {
        const char *what;
        // Takes the image by value, so each patch starts from the good file. The other arguments
        // are the offset of the root's inode record and the root's first zone.
        std::string (*patch)(std::string, size_t, uint32_t);
    };
    // In the patches r + 8 is the folder's size and r + 24 its first zone. A folder is made of
    // 16-byte slots that start with a 2-byte number, so a size of 17 is not a whole number of
    // slots.
    const Case cases[] = {
        {"root zone below the data zones", [](std::string f, size_t r, uint32_t) { putBe32(f, r + 24, 34); return f; }},
        {"root zone past the last zone", [](std::string f, size_t r, uint32_t) { putBe32(f, r + 24, 0x7FFFF); return f; }},
        {"root zone past the end of the file",
         [](std::string f, size_t r, uint32_t) { putBe32(f, r + 24, 0x7FFF0); return f; }},
        {"folder larger than the file",
         [](std::string f, size_t r, uint32_t) { putBe32(f, r + 8, uint32_t(f.size()) + 16); return f; }},
        {"folder size not whole slots", [](std::string f, size_t r, uint32_t) { putBe32(f, r + 8, 17); return f; }},
        {"slot number past the inodes",
         [](std::string f, size_t, uint32_t z) { putBe16(f, size_t(z) * 2048, 0x4000); return f; }},
        {"a name running past the folder",
         [](std::string f, size_t r, uint32_t z) {
             const uint32_t size = be32(f, r + 8);
             // Puts 0xFFFF at the head of every slot, so that no slot is left in which a name
             // could end.
             for (uint32_t at = 0; at < size; at += 16)
                 putBe16(f, size_t(z) * 2048 + at, 0xFFFF);
             return f;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("crafted.qsd");
        writeFileBytes(path, c.patch(good, root, rootZone));
        ACStorage st;
        // Opening the storage still succeeds with these patches; the damage is met only when the
        // path is looked up through the root folder.
        st.Open(path.c_str(), kReadOnly);
        ACStorageStream s;
        EXPECT_EQ(storageCode([&] { s.Open(st, ":F:S", CFile::modeRead); }, ACStorageException::badFormat), path);
        EXPECT_FALSE(s.IsOpen());
    }
    // An inode index entry that names a map block: refused at open.
    std::string f = good;
    // Here the damage is in the inode index itself, so the storage, not the stream, has to refuse.
    putBe32(f, 34 * kBlock, 3);
    const std::string path = dir.file("index.qsd");
    writeFileBytes(path, f);
    ACStorage st;
    storageCode([&] { st.Open(path.c_str(), kReadOnly); }, ACStorageException::badFormat);
}

TEST_F(StorageCore, AllocationOnAReadOnlyDevice)
{
    const std::string path = copyOf("tree");
    ACStorage st;
    st.Open(path.c_str(), kReadOnly);
    ACStorageStream s;
    // Creating a stream would have to allocate, so it fails with access denied and names the host
    // file. The stream object must stay closed.
    EXPECT_EQ(fileCause([&] { s.Open(st, ":new", CFile::modeCreate | CFile::modeReadWrite); },
                        CFileException::accessDenied),
              path);
    EXPECT_FALSE(s.IsOpen());
}

} // namespace
