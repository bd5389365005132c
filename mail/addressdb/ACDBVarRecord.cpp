/*
 * Stores values of varying length as tagged chunks in one stream and names each by its chunk's
 * offset. ACDBVarRecordData owns the stream, hands out chunks from a sorted free list or at the
 * end offset, and takes them back in Free; ACDBVarRecord reads or writes the value within one
 * chunk. Chunk headers and values go to the stream at once, while the file header, the free list
 * and the end marker are kept up to date in memory and written by Close when dirty.
 */
#include "mail/addressdb/ACDBVarRecord.h"

#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACDBVarRecordData, CObject)
IMPLEMENT_DYNAMIC(ACDBVarRecordHeader, CObject)
IMPLEMENT_DYNAMIC(ACDBVarRecord, CObject)

namespace {

// Chunk sizes are multiples of 32, which leaves the low five bits of the size word for the
// padding, 0 to 31. A value of 13 bytes with its 16-byte header takes 32 bytes with padding 3, so
// the word is 35.
constexpr uint32_t kChunkAlign = 32;
constexpr uint32_t kChunkHeader = 16;
// WriteFreeList writes this size with no padding, so listBytes has to be 1024 - 16 = 1008 for
// LoadFreeList to accept the list again.
constexpr uint32_t kListChunk = 1024;
const char kTailText[] = "End of Table"; // written with its terminator
constexpr uint32_t kTailLength = sizeof kTailText;

// Reads exactly n bytes at a position; false when the stream holds fewer
// (its end, or a block never written).
bool readAt(ACStorageStream &s, ULONGLONG at, void *buffer, UINT n)
{
    s.Seek(static_cast<LONGLONG>(at), CFile::begin);
    // A stream may report its end by a short count or by an exception; both come out as false, and
    // other file errors pass on.
    try {
        return s.Read(buffer, n) == n;
    } catch (CFileException *e) {
        if (e->m_cause != CFileException::endOfFile)
            throw;
        e->Delete();
        return false;
    }
}

} // namespace

ACDBVarRecordData::~ACDBVarRecordData()
{
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBVarRecordData::ThrowBadFormat() const
{
    ACThrowStorageException(ACStorageException::badFormat, m_stream.GetFilePath());
}

void ACDBVarRecordData::Open(ACStorageFolder &folder, LPCSTR name)
{
    Close();
    m_stream.Open(folder, name, CFile::modeReadWrite | CFile::shareExclusive);
    try {
        uint8_t raw[16];
        if (!readAt(m_stream, kChunkHeader, raw, sizeof raw))
            ThrowBadFormat();
        // The words at 0, 2 and 6 are not interpreted here, only kept so that Close can write them
        // back. The field at 2 is four bytes wide and not aligned, hence the byte-wise getters.
        m_nHeaderWord0 = getU16(raw);
        m_nHeaderWord2 = getU32(raw + 2);
        m_nHeaderWord6 = getU16(raw + 6);
        m_nFreeListOffset = getU32(raw + 8);
        m_nEndOffset = getU32(raw + 12);
        // Appends go at the end offset: it must follow the header chunk on
        // the chunk grid.
        if (m_nEndOffset < kChunkAlign || m_nEndOffset % kChunkAlign != 0)
            ThrowBadFormat();
        m_bHeaderDirty = m_bTailDirty = m_bListDirty = FALSE;
        LoadFreeList();
    } catch (...) {
        m_stream.Abort();
        throw;
    }
}

// Offset 0 means that there is no list yet, and an empty one is ready for use. A list that fails a
// check raises nothing but is marked unusable: allocation then only appends, and the stored list
// is not rewritten.
void ACDBVarRecordData::LoadFreeList()
{
    m_nListVersion = 1;
    m_nListFlags = 0;
    m_nListCapacity = listCapacity;
    m_nListCount = 0;
    std::memset(m_list, 0, sizeof m_list);
    m_nListState = listLoaded;
    if (m_nFreeListOffset == 0)
        return;
    m_nListState = listUnusable;
    const uint32_t at = m_nFreeListOffset;
    if (at % kChunkAlign != 0 || at < kChunkAlign || at >= m_nEndOffset)
        return;
    uint8_t head[kChunkHeader];
    if (!readAt(m_stream, at, head, sizeof head) || getU32(head + 4) != ACDBChunkList)
        return;
    const uint32_t word0 = getU32(head);
    const uint32_t size = word0 & ~31u, padding = word0 & 31u;
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (size < kChunkHeader + padding || size - padding - kChunkHeader != listBytes)
        return;
    uint8_t raw[listBytes];
    if (!readAt(m_stream, at + kChunkHeader, raw, sizeof raw) || getU16(raw) != 1)
        return;
    const uint16_t count = getU16(raw + 6);
    if (count > listCapacity)
        return;
    // Entries are whole chunks inside the data, in order and apart;
    // anything else and the list is not used.
    uint32_t prevEnd = kChunkAlign;
    // Entries are gathered aside and copied to m_list only after all have passed, so a bad list
    // leaves no part of itself behind.
    ACDBFreeEntry entries[listCapacity] = {};
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t off = getU32(raw + 8 + 8 * i), sz = getU32(raw + 12 + 8 * i);
        if (off % kChunkAlign || sz % kChunkAlign || sz < kChunkAlign || off < prevEnd || sz > m_nEndOffset - off)
            return;
        entries[i] = {off, sz};
        prevEnd = off + sz;
    }
    m_nListVersion = 1;
    m_nListFlags = getU16(raw + 2);
    m_nListCapacity = getU16(raw + 4);
    m_nListCount = count;
    std::memcpy(m_list, entries, sizeof m_list);
    m_nListState = listLoaded;
}

void ACDBVarRecordData::Close()
{
    if (!m_stream.IsOpen())
        return;
    try {
        // The list goes first because saving it may allocate a chunk, which can move the end
        // offset and make the header and the marker dirty. The header and the marker then use the
        // final offset.
        WriteFreeList();
        if (m_bHeaderDirty) {
            uint8_t raw[16];
            putU16(raw, m_nHeaderWord0);
            putU32(raw + 2, m_nHeaderWord2);
            putU16(raw + 6, m_nHeaderWord6);
            putU32(raw + 8, m_nFreeListOffset);
            putU32(raw + 12, m_nEndOffset);
            m_stream.Seek(kChunkHeader, CFile::begin);
            m_stream.Write(raw, sizeof raw);
            m_bHeaderDirty = FALSE;
        }
        if (m_bTailDirty) {
            // The next append overwrites the marker.
            WriteChunkHeader(m_nEndOffset, ACDBChunkSize(kTailLength) | ACDBChunkPadding(kTailLength), ACDBChunkTail);
            m_stream.Write(kTailText, kTailLength);
            m_bTailDirty = FALSE;
        }
    } catch (...) {
        m_stream.Abort();
        throw;
    }
    m_stream.Close();
}

void ACDBVarRecordData::WriteFreeList()
{
    if (m_nListState != listLoaded || !m_bListDirty)
        return;
    // The first save needs a chunk for the list itself, and that chunk may come out of the list.
    // The entries are therefore copied to the buffer only after the allocation.
    if (m_nFreeListOffset == 0) {
        m_nFreeListOffset = AllocateChunk(kListChunk);
        m_bHeaderDirty = TRUE;
    }
    uint8_t raw[listBytes] = {};
    putU16(raw, m_nListVersion);
    putU16(raw + 2, m_nListFlags);
    putU16(raw + 4, m_nListCapacity);
    putU16(raw + 6, m_nListCount);
    for (int i = 0; i < listCapacity; ++i) {
        putU32(raw + 8 + 8 * i, m_list[i].offset);
        putU32(raw + 12 + 8 * i, m_list[i].size);
    }
    WriteChunkHeader(m_nFreeListOffset, kListChunk, ACDBChunkList);
    m_stream.Write(raw, sizeof raw);
    m_bListDirty = FALSE;
}

// Checks the chunk at the offset and returns the length of its value. A first word of 35 means
// size 32 and padding 3, so 32 - 3 - 16 = 13 bytes. Offsets off the grid or outside the data, a
// different tag, and sizes reaching past the end offset raise the bad format error.
uint32_t ACDBVarRecordData::ReadChunkHeader(DWORD offset, uint32_t tag, uint32_t &word0)
{
    if (offset % kChunkAlign != 0 || offset < kChunkAlign || offset >= m_nEndOffset)
        ThrowBadFormat();
    uint8_t head[kChunkHeader];
    if (!readAt(m_stream, offset, head, sizeof head) || getU32(head + 4) != tag)
        ThrowBadFormat();
    word0 = getU32(head);
    const uint32_t size = word0 & ~31u, padding = word0 & 31u;
    if (size < kChunkAlign || size - kChunkHeader < padding || size > m_nEndOffset - offset)
        ThrowBadFormat();
    return size - padding - kChunkHeader;
}

// Leaves the stream just after the header, where Close and WriteFreeList go on writing without a
// seek.
void ACDBVarRecordData::WriteChunkHeader(DWORD offset, uint32_t word0, uint32_t tag)
{
    uint8_t head[kChunkHeader] = {};
    putU32(head, word0);
    putU32(head + 4, tag);
    m_stream.Seek(offset, CFile::begin);
    m_stream.Write(head, sizeof head);
}

// Takes the first free entry that is large enough, else space at the end. The size must be a
// multiple of 32, header included, and the caller writes the header of the chunk it gets.
DWORD ACDBVarRecordData::AllocateChunk(uint32_t size)
{
    if (m_nListState == listLoaded) {
        for (int i = 0; i < m_nListCount; ++i) {
            ACDBFreeEntry &e = m_list[i];
            if (e.size == size) {
                const DWORD at = e.offset;
                std::memmove(&m_list[i], &m_list[i + 1], sizeof(ACDBFreeEntry) * (m_nListCount - i - 1));
                m_list[--m_nListCount] = {};
                m_bListDirty = TRUE;
                return at;
            }
            if (e.size > size) {
                const DWORD at = e.offset;
                // The front is handed out and the rest stays in the list: 32 bytes from an entry
                // of 128 at 64 give offset 64 and leave 96 at 96, which gets a free header of its
                // own. The order of the list is not disturbed.
                e.offset += size;
                e.size -= size;
                m_bListDirty = TRUE;
                WriteChunkHeader(e.offset, e.size, ACDBChunkFree);
                return at;
            }
        }
    }
    // Offsets are 32 bits wide, so the room is tested before the addition could wrap.
    if (size > 0xFFFFFFFFu - m_nEndOffset)
        AfxThrowNotSupportedException();
    const DWORD at = m_nEndOffset;
    m_nEndOffset += size;
    m_bHeaderDirty = m_bTailDirty = TRUE;
    return at;
}

// Returns the chunk offset, which ReadText, ReadBytes and Free take later. An empty value still
// takes a chunk of 32 bytes.
DWORD ACDBVarRecordData::Append(const void *data, UINT length)
{
    ACDBVarRecord r(this);
    r.Create(length);
    r.Write(data, length);
    return r.GetChunkOffset();
}

namespace {

// The value's bytes. A value longer than a string or byte array can hold
// (their lengths are int) is none this file wrote; the rest is read in
// pieces, so that memory follows the data the stream really holds (a
// damaged length can claim far more, refused when the data runs out).
std::string readValue(const ACDBVarRecordData &data, ACDBVarRecord &r, DWORD offset)
{
    r.Load(offset);
    const UINT n = r.GetLength();
    if (n > static_cast<UINT>(INT_MAX - 1))
        data.ThrowBadFormat();
    std::string out;
    for (UINT done = 0; done < n;) {
        // At most 65536 bytes at a time: a value of 150000 bytes is read as 65536, 65536 and
        // 18928.
        const UINT piece = std::min<UINT>(n - done, 1u << 16);
        out.resize(done + piece);
        r.Read(&out[done], piece);
        done += piece;
    }
    return out;
}

} // namespace

void ACDBVarRecordData::ReadText(DWORD offset, CString &text)
{
    ACDBVarRecord r(this);
    const std::string value = readValue(*this, r, offset);
    // The length is passed along, so zero bytes inside the text do not cut it short.
    text = CString(value.data(), static_cast<int>(value.size()));
}

void ACDBVarRecordData::ReadBytes(DWORD offset, CByteArray &bytes)
{
    ACDBVarRecord r(this);
    const std::string value = readValue(*this, r, offset);
    bytes.SetSize(static_cast<INT_PTR>(value.size()));
    if (!value.empty())
        std::memcpy(bytes.GetData(), value.data(), value.size());
}

void ACDBVarRecordData::Free(DWORD offset)
{
    uint32_t word0 = 0;
    ReadChunkHeader(offset, ACDBChunkData, word0);
    const uint32_t size = word0 & ~31u;
    // Without a usable list the chunk is only marked free in the stream, and AllocateChunk will
    // not find it again.
    if (m_nListState == listLoaded)
        EnterFree({offset, size});
    else
        WriteChunkHeader(offset, size, ACDBChunkFree);
}

// Puts a chunk into the list, kept sorted by offset, and joins it with neighbours it touches. With
// {64, 32} and {128, 32} in the list, freeing {96, 32} first makes {64, 64} with the one before,
// then {64, 96} with the one after, leaving a single entry.
void ACDBVarRecordData::EnterFree(ACDBFreeEntry chunk)
{
    int i = 0;
    while (i < m_nListCount && m_list[i].offset < chunk.offset)
        ++i;
    if (i > 0) {
        const ACDBFreeEntry &prev = m_list[i - 1];
        if (prev.offset + prev.size >= chunk.offset) {
            const uint32_t end = std::max(prev.offset + prev.size, chunk.offset + chunk.size);
            chunk = {prev.offset, end - prev.offset};
            // The earlier neighbour is taken out and the joined chunk handled like a new one, so
            // the step below can still join it with the next entry.
            std::memmove(&m_list[i - 1], &m_list[i], sizeof(ACDBFreeEntry) * (m_nListCount - i));
            m_list[--m_nListCount] = {};
            --i;
        }
    }
    if (i < m_nListCount && m_list[i].offset <= chunk.offset + chunk.size) {
        ACDBFreeEntry &next = m_list[i];
        const uint32_t end = std::max(next.offset + next.size, chunk.offset + chunk.size);
        next = {chunk.offset, end - chunk.offset};
        // Joining needs no new slot, so it is tried before the full list is considered. In a full
        // list a chunk without neighbours is left out and the overflow flag is set; its header is
        // still marked free.
        chunk = next;
    } else if (m_nListCount >= listCapacity) {
        m_nListFlags |= flagOverflow;
    } else {
        std::memmove(&m_list[i + 1], &m_list[i], sizeof(ACDBFreeEntry) * (m_nListCount - i));
        m_list[i] = chunk;
        ++m_nListCount;
    }
    m_bListDirty = TRUE;
    WriteChunkHeader(chunk.offset, chunk.size, ACDBChunkFree);
}

// Reserves the chunk and writes its header only. The value follows through Write, which cannot go
// beyond the length given here.
void ACDBVarRecord::Create(UINT length)
{
    const uint32_t size = ACDBChunkSize(length);
    const DWORD at = m_pFile->AllocateChunk(size);
    m_header.m_pFile = m_pFile;
    m_header.m_nWord0 = size | ACDBChunkPadding(length);
    m_header.m_nTag = ACDBChunkData;
    m_header.m_nWord8 = m_header.m_nWord12 = 0;
    m_header.m_nOffset = at;
    m_header.m_nLength = length;
    m_pFile->WriteChunkHeader(at, m_header.m_nWord0, ACDBChunkData);
    m_nOffset = 0;
}

void ACDBVarRecord::Load(DWORD offset)
{
    uint32_t word0 = 0;
    const uint32_t length = m_pFile->ReadChunkHeader(offset, ACDBChunkData, word0);
    // The value itself must be in the stream before anything is sized by it.
    if (ULONGLONG(offset) + 16 + length > m_pFile->m_stream.GetLength())
        m_pFile->ThrowBadFormat();
    m_header.m_pFile = m_pFile;
    m_header.m_nWord0 = word0;
    m_header.m_nTag = ACDBChunkData;
    m_header.m_nOffset = offset;
    m_header.m_nLength = length;
    m_nOffset = 0;
}

// The argument is the number of bytes about to be moved, not a target. It checks that they fit and
// puts the stream at the record's own position, which is needed each time because all records
// share one stream. With length 100 and position 90, a request for 20 raises, as 90 is more than
// 80.
void ACDBVarRecord::Seek(UINT n)
{
    if (n > m_header.m_nLength || m_nOffset > m_header.m_nLength - n)
        m_pFile->ThrowBadFormat();
    m_pFile->m_stream.Seek(static_cast<LONGLONG>(m_header.m_nOffset) + 16 + m_nOffset, CFile::begin);
}

void ACDBVarRecord::Read(void *buffer, UINT n)
{
    Seek(n);
    if (m_pFile->m_stream.Read(buffer, n) != n)
        m_pFile->ThrowBadFormat();
    // The position advances only after a full read, so a failed one leaves it unchanged.
    m_nOffset += n;
}

void ACDBVarRecord::Write(const void *buffer, UINT n)
{
    Seek(n);
    m_pFile->m_stream.Write(buffer, n);
    m_nOffset += n;
}
