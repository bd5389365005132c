// The stream formats of a table's folder: fixed-record files, record maps
// and variable-length data files, over fixtures from tools/storagefile.py.
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBRecordMap.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "mail/addressdb/ACDBException.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <algorithm>
#include <vector>

using namespace StorageTest;

namespace {

class TableStreams : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        path = copyOf("table");
        st.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        folder.Open(st, ":T");
    }
    void TearDown() override
    {
        folder.Close();
        st.Close();
        StorageFixture::TearDown();
    }
    // The first bytes of a stream of the table folder (all of it by default).
    std::string raw(const char *name, UINT count = 0xFFFFFFFF)
    {
        ACStorageStream s;
        s.Open(folder, name, CFile::modeRead);
        std::string out(std::min<size_t>(count, static_cast<size_t>(s.GetLength())), '\0');
        s.Read(&out[0], static_cast<UINT>(out.size()));
        return out;
    }
    void patch(const char *name, UINT at, const std::string &bytes)
    {
        ACStorageStream s;
        s.Open(folder, name, CFile::modeReadWrite);
        s.Seek(at, CFile::begin);
        s.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }

    std::string path;
    ACStorage st;
    ACStorageFolder folder;
};

std::string be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(TableStreams, FixedRecordsAllocateFromTheFreeChain)
{
    ACDBFixRecordFile f;
    f.Open(folder, "RecordData");
    EXPECT_EQ(f.GetRecordSize(), 12u);
    EXPECT_EQ(f.GetLiveRecordCount(), 2u);
    // The chain is 4 then 2; then the count grows.
    EXPECT_EQ(f.AllocateRecord(), 4u);
    EXPECT_EQ(f.AllocateRecord(), 2u);
    EXPECT_EQ(f.AllocateRecord(), 5u);
    EXPECT_EQ(f.GetLiveRecordCount(), 5u);
    // A freed record is the next one handed out; the count does not grow.
    f.FreeRecord(3);
    EXPECT_EQ(f.GetLiveRecordCount(), 4u);
    EXPECT_EQ(f.AllocateRecord(), 3u);
    EXPECT_EQ(f.m_header.recordCount, 5u);
    f.FreeRecord(1);
    f.Close();

    // Freeing writes the header at once, allocating at the close.
    const std::string data = raw("RecordData");
    EXPECT_EQ(data.substr(8, 12), be32(5) + be32(1) + be32(1));
    EXPECT_EQ(data[28 + 32], '\x01'); // record 1 marked free, next 0
    EXPECT_EQ(data.substr(28 + 32 + 1, 4), be32(0));
    EXPECT_EQ(data.substr(28, 4), be32(1)); // the own area is carried
    EXPECT_EQ(data[28 + 31], '\xff');
}

TEST_F(TableStreams, FixedRecordValues)
{
    ACDBFixRecordFile f;
    f.Open(folder, "RecordData");
    ACDBFixRecord r;
    r.Attach(&f);
    r.Read(3);
    UINT at = 0;
    EXPECT_EQ(r.GetText(at, 5), "three");
    EXPECT_EQ(at, 5u);

    r.New();
    EXPECT_EQ(r.m_nRecord, 4u);
    at = 0;
    r.PutByte(at, 0);
    r.PutShort(at, 0x1234);
    r.PutDouble(at, 1.5);
    at = 0;
    r.PutText(at, 1, "xyz"); // cut at the width, no terminator
    r.Write(0);
    f.Close();
    const std::string rec = raw("RecordData").substr(28 + 32 + 3 * 12, 12);
    EXPECT_EQ(rec.substr(0, 11), std::string("x\x12\x34\x3F\xF8\0\0\0\0\0\0", 11));

    f.Open(folder, "RecordData");
    r.Attach(&f);
    r.Read(4);
    at = 1;
    EXPECT_EQ(r.GetShort(at), 0x1234);
    EXPECT_EQ(r.GetDouble(at), 1.5);
    EXPECT_EQ(storageCode([&] { r.GetLong(at); }, ACStorageException::badFormat), path); // past the record
    storageCode([&] { r.Read(9); }, ACStorageException::badFormat);
}

TEST_F(TableStreams, CraftedFixedRecordFiles)
{
    struct Case {
        const char *what;
        UINT at;
        std::string bytes;
    };
    const Case cases[] = {
        {"records too small for the free link", 4, std::string("\x00\x04", 2)},
        {"more free records than records", 12, be32(9)},
        {"records past 32-bit positions", 8, be32(0x7FFFFFFF)},
        {"record 1 inside the header", 24, be32(12)},
    };
    const std::string good = raw("RecordData");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        patch("RecordData", 0, good);
        patch("RecordData", c.at, c.bytes);
        ACDBFixRecordFile f;
        storageCode([&] { f.Open(folder, "RecordData"); }, ACStorageException::badFormat);
        EXPECT_FALSE(f.IsOpen());
    }
    // A chain that names a record in use.
    patch("RecordData", 0, good);
    patch("RecordData", 16, be32(1));
    ACDBFixRecordFile f;
    f.Open(folder, "RecordData");
    storageCode([&] { f.AllocateRecord(); }, ACStorageException::badFormat);
}

TEST_F(TableStreams, RecordMap)
{
    ACDBRecordMap m;
    m.Open(folder, "RecordMap");
    EXPECT_EQ(m.Get(1), 1u);
    EXPECT_EQ(m.Get(2), 0u);
    EXPECT_EQ(m.Get(3), 3u);
    EXPECT_EQ(m.Get(1000), 0u);       // past the end
    EXPECT_EQ(m.Get(0xFFFFFFFF), 0u); // past any position
    EXPECT_EQ(m.NewNumber(), 5u);
    EXPECT_EQ(m.NewNumber(), 6u);
    EXPECT_EQ(m.Set(5000, 7), 0u);    // far past the end: a gap
    EXPECT_EQ(m.Get(2500), 0u);       // inside the gap
    EXPECT_EQ(m.Set(5000, 8), 7u);
    EXPECT_TRUE(notSupported([&] { m.Set(0xFFFFFFFF, 1); }));
    m.Close();
    EXPECT_EQ(raw("RecordMap", 8).substr(4, 4), be32(7));
    m.Open(folder, "RecordMap");
    EXPECT_EQ(m.NewNumber(), 7u);
    EXPECT_EQ(m.Get(5000), 8u);
}

TEST_F(TableStreams, ChunkSizes)
{
    struct Case {
        UINT length, size, padding;
    };
    const Case cases[] = {{0, 32, 16}, {16, 32, 0}, {17, 64, 31}, {1008, 1024, 0}};
    ACDBVarRecordData d;
    d.Open(folder, "Plain");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(ACDBChunkSize(c.length), c.size);
        EXPECT_EQ(ACDBChunkPadding(c.length), c.padding);
        const std::string value = pattern(1, c.length);
        const DWORD at = d.Append(value.data(), c.length);
        uint32_t word0 = 0;
        EXPECT_EQ(d.ReadChunkHeader(at, ACDBChunkData, word0), c.length);
        EXPECT_EQ(word0, c.size | c.padding);
        CByteArray back;
        d.ReadBytes(at, back);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(back.GetData()), back.GetSize()), value);
    }
}

TEST_F(TableStreams, FreedNeighboursMerge)
{
    // Freed in order, in reverse, and the middle one last.
    const std::vector<std::vector<int>> orders = {{0, 1}, {1, 0}, {0, 2, 1}};
    for (const auto &order : orders) {
        ACDBVarRecordData d;
        d.Open(folder, "Plain");
        const uint32_t start = d.m_nEndOffset;
        DWORD at[3];
        for (DWORD &a : at)
            a = d.Append("abcdefghij", 10); // 32 bytes each
        for (int k : order)
            d.Free(at[k]);
        ASSERT_EQ(d.m_nListCount, 1);
        EXPECT_EQ(d.m_list[0].offset, start);
        EXPECT_EQ(d.m_list[0].size, 32u * static_cast<uint32_t>(order.size()));
        uint32_t word0 = 0;
        d.ReadChunkHeader(start, ACDBChunkFree, word0);
        EXPECT_EQ(word0, d.m_list[0].size);
        // The space is taken again first fit.
        EXPECT_EQ(d.Append("0123456789", 10), start);
        d.Close();
        // Start again from the fixture.
        folder.Close();
        st.Close();
        QZTest::writeFileBytes(path, QZTest::readFileBytes(builtFixture("table")));
        st.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        folder.Open(st, ":T");
    }
}

TEST_F(TableStreams, FullFreeListOverflows)
{
    ACDBVarRecordData d;
    d.Open(folder, "Plain");
    std::vector<DWORD> at;
    for (int k = 0; k < 251; ++k)
        at.push_back(d.Append("", 0));
    for (int k = 0; k < 250; k += 2)
        d.Free(at[k]);
    ASSERT_EQ(d.m_nListCount, 125);
    EXPECT_EQ(d.m_nListFlags & ACDBVarRecordData::flagOverflow, 0);
    d.Free(at[250]); // touches none of them
    EXPECT_EQ(d.m_nListCount, 125);
    EXPECT_NE(d.m_nListFlags & ACDBVarRecordData::flagOverflow, 0);
    uint32_t word0 = 0;
    d.ReadChunkHeader(at[250], ACDBChunkFree, word0); // still marked free
    d.Close();
    d.Open(folder, "Plain");
    EXPECT_EQ(d.m_nListState, ACDBVarRecordData::listLoaded);
    EXPECT_EQ(d.m_nListCount, 125);
    EXPECT_NE(d.m_nListFlags & ACDBVarRecordData::flagOverflow, 0);
}

TEST_F(TableStreams, FreeListFromTheFileAndTheTail)
{
    const std::string before = raw("BlobData");
    ACDBVarRecordData d;
    d.Open(folder, "BlobData");
    ASSERT_EQ(d.m_nListState, ACDBVarRecordData::listLoaded);
    ASSERT_EQ(d.m_nListCount, 2);
    const ACDBFreeEntry first = d.m_list[0], second = d.m_list[1];
    EXPECT_EQ(first.size, 64u);
    EXPECT_EQ(second.size, 96u);
    const uint32_t end = d.m_nEndOffset;
    // Taken first fit: an exact fit, then a split of the larger entry.
    EXPECT_EQ(d.Append(pattern(2, 48).data(), 48), first.offset);
    EXPECT_EQ(d.Append("tiny", 4), second.offset);
    EXPECT_EQ(d.m_nListCount, 1);
    EXPECT_EQ(d.m_list[0].offset, second.offset + 32);
    EXPECT_EQ(d.m_list[0].size, 64u);
    d.Close();
    // The end did not move: no tail was written (the fixture has none).
    std::string after = raw("BlobData");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.size(), end);

    d.Open(folder, "BlobData");
    d.Append(pattern(3, 100).data(), 100);
    d.Close();
    after = raw("BlobData");
    EXPECT_EQ(after.substr(end + 128 + 4, 4), "TAIL");
    EXPECT_EQ(after.substr(end + 128 + 16, 13), std::string("End of Table", 13));
}

TEST_F(TableStreams, CraftedVariableFiles)
{
    ACDBVarRecordData d;
    d.Open(folder, "BlobData");
    CString text;
    d.ReadText(32, text);
    EXPECT_EQ(text, "blob one");
    const DWORD bad[] = {0, 40, 224 /* a free chunk */, 0x7FFFFFE0};
    for (DWORD at : bad) {
        SCOPED_TRACE(at);
        storageCode([&] { d.ReadText(at, text); }, ACStorageException::badFormat);
        storageCode([&] { d.Free(at); }, ACStorageException::badFormat);
    }
    d.Close();
    // A chunk claiming more than the data: refused.
    patch("BlobData", 32, be32(0x100000));
    d.Open(folder, "BlobData");
    storageCode([&] { d.ReadText(32, text); }, ACStorageException::badFormat);
    d.Close();
    // A free list out of order is not used: appends go to the end.
    patch("BlobData", 384 + 24, be32(288) + be32(64) + be32(224) + be32(64));
    d.Open(folder, "BlobData");
    EXPECT_EQ(d.m_nListState, ACDBVarRecordData::listUnusable);
    const uint32_t end = d.m_nEndOffset;
    EXPECT_EQ(d.Append("v", 1), end);
    d.Close();
    // An end offset off the chunk grid: not a data file.
    patch("BlobData", 28, be32(1000));
    storageCode([&] { d.Open(folder, "BlobData"); }, ACStorageException::badFormat);
}

// A chunk claiming a value of 2 GB or more, inside a stream that long (a
// byte written past 2 GB) and the header's end: refused before any buffer
// is sized by it (as an int the length is negative).
TEST_F(TableStreams, ValuesTooLongForAStringAreRefused)
{
    patch("BlobData", 0x80000100, "x");
    patch("BlobData", 28, be32(0x80000080));
    patch("BlobData", 32, be32(0x80000040));
    ACDBVarRecordData d;
    d.Open(folder, "BlobData");
    CString text;
    storageCode([&] { d.ReadText(32, text); }, ACStorageException::badFormat);
    CByteArray bytes;
    storageCode([&] { d.ReadBytes(32, bytes); }, ACStorageException::badFormat);
    d.Close();
}

TEST_F(TableStreams, NumberedValues)
{
    ACDBVarRecordFile v;
    v.Open(folder, "BlobData", "BlobMap");
    CString text;
    v.Get(1, text);
    EXPECT_EQ(text, "blob one");
    CByteArray bytes;
    v.Get(3, bytes);
    EXPECT_EQ(bytes.GetSize(), 0);
    const DWORD old = v.m_map.Get(1);
    EXPECT_EQ(v.Put(1, "replaced", 8), 1u);
    uint32_t word0 = 0;
    v.m_data.ReadChunkHeader(old, ACDBChunkFree, word0); // the old chunk is free
    v.Get(1, text);
    EXPECT_EQ(text, "replaced");
    EXPECT_EQ(v.Put(0, "new", 3), 4u); // the map's next number
    v.Delete(2);
    try {
        v.Get(2, text);
        ADD_FAILURE() << "no exception";
    } catch (ACDBException *e) {
        EXPECT_EQ(e->GetCode(), 0x800A0BB8u);
        e->Delete();
    }
    v.Close();
    v.Open(folder, "BlobData", "BlobMap");
    v.Get(4, text);
    EXPECT_EQ(text, "new");
    v.Close();
}

} // namespace
