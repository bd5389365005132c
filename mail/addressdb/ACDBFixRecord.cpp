/*
 * Keeps numbered records of one size in a file, behind a small header and with a chain that hands
 * freed records out again. The header is read into m_header, changed in memory and written back by
 * a flush; record accesses turn a number into a position through RecordOffset, which rejects
 * numbers the header does not cover. ACDBFixRecord holds one such record in a buffer: attach it to
 * a file whose header has been read, take or read a record, get or put values at a running offset,
 * then write it. Detaching writes nothing back.
 */
#include "mail/addressdb/ACDBFixRecord.h"

#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <algorithm>
#include <cstring>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACDBFixRecordAdapter, CObject)
IMPLEMENT_DYNAMIC(ACDBFixRecordFile, ACDBFixRecordAdapter)
IMPLEMENT_DYNAMIC(ACDBFixRecord, CObject)
IMPLEMENT_DYNAMIC(ACDBRecordFile, ACDBFixRecordFile)

namespace {

constexpr UINT kHeaderBytes = 28;
// A free record keeps its flag and the next free number in bytes 0 to 4.
constexpr UINT kMinRecordSize = 5;

} // namespace

void ACDBFixRecordAdapter::ThrowBadFormat() const
{
    ACThrowStorageException(ACStorageException::badFormat, m_pFile->GetFilePath());
}

// Computed in 64 bits so that a large file does not wrap: with records of 20 bytes from offset 60,
// record 3 lies at 60 + 2 * 20 = 100. Number 0, the end mark of the free chain, is rejected like
// one above the count.
ULONGLONG ACDBFixRecordAdapter::RecordOffset(UINT number) const
{
    if (number == 0 || number > m_header.recordCount)
        ThrowBadFormat();
    return m_header.firstRecord + ULONGLONG(number - 1) * m_header.recordSize;
}

void ACDBFixRecordAdapter::ReadHeader()
{
    uint8_t raw[kHeaderBytes];
    m_pFile->Seek(0, CFile::begin);
    if (m_pFile->Read(raw, kHeaderBytes) != kHeaderBytes)
        ThrowBadFormat();
    ACDBFixRecordHeader &h = m_header;
    h.word0 = getU32(raw);
    h.recordSize = getU16(raw + 4);
    h.word6 = getU16(raw + 6);
    h.recordCount = getU32(raw + 8);
    h.freeCount = getU32(raw + 12);
    h.firstFree = getU32(raw + 16);
    h.ownOffset = getU32(raw + 20);
    h.firstRecord = getU32(raw + 24);
    // Every record must lie at a 32-bit stream position, and the free chain
    // can hold no more records than there are.
    const ULONGLONG end = h.firstRecord + ULONGLONG(h.recordCount) * h.recordSize;
    if (h.recordSize < kMinRecordSize || h.firstRecord < kHeaderBytes || end > 0xFFFFFFFFull ||
        h.freeCount > h.recordCount)
        ThrowBadFormat();
    m_bHeaderDirty = FALSE;
    OnHeaderRead();
}

void ACDBFixRecordAdapter::WriteHeader()
{
    uint8_t raw[kHeaderBytes];
    const ACDBFixRecordHeader &h = m_header;
    putU32(raw, h.word0);
    putU16(raw + 4, h.recordSize);
    putU16(raw + 6, h.word6);
    putU32(raw + 8, h.recordCount);
    putU32(raw + 12, h.freeCount);
    putU32(raw + 16, h.firstFree);
    putU32(raw + 20, h.ownOffset);
    putU32(raw + 24, h.firstRecord);
    m_pFile->Seek(0, CFile::begin);
    m_pFile->Write(raw, kHeaderBytes);
    m_bHeaderDirty = FALSE;
    OnHeaderWritten();
}

void ACDBFixRecordAdapter::FlushHeader()
{
    if (!m_bHeaderDirty)
        return;
    WriteHeader();
    OnHeaderFlushed();
}

// A free chain of 7 then 3 gives 7 and leaves firstFree 3 and freeCount 1. The in-use flag goes to
// the file at once but the header only with the next flush, so a flush has to follow.
UINT ACDBFixRecordAdapter::AllocateRecord()
{
    m_bHeaderDirty = TRUE;
    if (m_header.freeCount == 0) {
        // The end of the new record must still be a 32-bit position; the sum is formed in 64 bits
        // so that the count cannot wrap before the test.
        if (ULONGLONG(m_header.firstRecord) + ULONGLONG(m_header.recordCount + 1ull) * m_header.recordSize >
            0xFFFFFFFFull)
            AfxThrowNotSupportedException();
        return ++m_header.recordCount;
    }
    const UINT number = m_header.firstFree;
    const ULONGLONG at = RecordOffset(number);
    uint8_t link[5];
    m_pFile->Seek(static_cast<LONGLONG>(at), CFile::begin);
    // Only a record marked free may be taken: a chain that comes back to a
    // record already handed out is damaged.
    if (m_pFile->Read(link, 5) != 5 || link[0] != 1)
        ThrowBadFormat();
    const UINT next = getU32(link + 1);
    if (next > m_header.recordCount)
        ThrowBadFormat();
    const uint8_t inUse = 0;
    m_pFile->Seek(static_cast<LONGLONG>(at), CFile::begin);
    m_pFile->Write(&inUse, 1);
    m_header.firstFree = next;
    --m_header.freeCount;
    return number;
}

// Overwrites the first 5 bytes of the record with the flag 1 and the old head of the chain:
// freeing 5 while 3 is first stores 1 and 3 and makes 5 the head. The record is linked before the
// header names it.
void ACDBFixRecordAdapter::FreeRecord(UINT number)
{
    const ULONGLONG at = RecordOffset(number);
    uint8_t link[5];
    link[0] = 1;
    putU32(link + 1, m_header.firstFree);
    m_pFile->Seek(static_cast<LONGLONG>(at), CFile::begin);
    m_pFile->Write(link, 5);
    m_header.firstFree = number;
    ++m_header.freeCount;
    m_bHeaderDirty = TRUE;
    FlushHeader();
}

void ACDBFixRecordAdapter::ReadRecord(UINT number, void *buffer)
{
    m_pFile->Seek(static_cast<LONGLONG>(RecordOffset(number)), CFile::begin);
    if (m_pFile->Read(buffer, m_header.recordSize) != m_header.recordSize)
        ThrowBadFormat();
}

void ACDBFixRecordAdapter::WriteRecord(UINT number, const void *buffer)
{
    m_pFile->Seek(static_cast<LONGLONG>(RecordOffset(number)), CFile::begin);
    m_pFile->Write(buffer, m_header.recordSize);
}

void ACDBFixRecordAdapter::SeekOwnArea(UINT offset)
{
    m_pFile->Seek(static_cast<LONGLONG>(m_header.ownOffset) + offset, CFile::begin);
}

// A destructor must not throw, so a failed flush is dropped here; call Close beforehand to learn
// of it.
ACDBFixRecordFile::~ACDBFixRecordFile()
{
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBFixRecordFile::Open(ACStorageFolder &folder, LPCSTR name)
{
    Close();
    m_stream.Open(folder, name, CFile::modeReadWrite | CFile::shareExclusive);
    m_strName = name;
    try {
        ReadHeader();
    } catch (...) {
        m_stream.Abort();
        throw;
    }
}

void ACDBFixRecordFile::Close()
{
    if (!m_stream.IsOpen())
        return;
    try {
        // The flush writes through the stream, so it has to come before the stream is closed.
        FlushHeader();
    } catch (...) {
        m_stream.Abort();
        throw;
    }
    m_stream.Close();
}

void ACDBRecordFile::InitOwnArea()
{
    uint8_t area[ownAreaSize] = {};
    putU32(area, 1);
    SeekOwnArea(0);
    m_pFile->Write(area, ownAreaSize);
}

DWORD ACDBRecordFile::ReadCounter()
{
    uint8_t raw[4];
    SeekOwnArea(0);
    if (m_pFile->Read(raw, 4) != 4)
        ThrowBadFormat();
    return getU32(raw);
}

void ACDBRecordFile::WriteCounter(DWORD value)
{
    uint8_t raw[4];
    putU32(raw, value);
    SeekOwnArea(0);
    m_pFile->Write(raw, 4);
}

ACDBFixRecord::~ACDBFixRecord() { Detach(); }

// The record size is taken here, so the file's header must have been read before. Attaching to the
// same file again keeps the buffer and the current number; another file replaces the buffer and
// resets the number to 0.
void ACDBFixRecord::Attach(ACDBFixRecordAdapter *file)
{
    if (file == m_pFile && m_pBuffer)
        return;
    Detach();
    m_pFile = file;
    m_nSize = file->GetRecordSize();
    m_pBuffer = new BYTE[m_nSize]();
}

void ACDBFixRecord::Detach()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_pFile = nullptr;
    m_nRecord = 0;
    m_nSize = 0;
}

void ACDBFixRecord::New()
{
    m_nRecord = m_pFile->AllocateRecord();
    std::memset(m_pBuffer, 0, m_nSize);
}

void ACDBFixRecord::Read(UINT number)
{
    if (number > 0)
        m_nRecord = number;
    // With number 0 this reads the current record again; without a current record RecordOffset
    // throws.
    m_pFile->ReadRecord(m_nRecord, m_pBuffer);
}

void ACDBFixRecord::Write(UINT number)
{
    if (number > 0)
        m_nRecord = number;
    m_pFile->WriteRecord(m_nRecord, m_pBuffer);
}

// Subtracting the width avoids a sum that could wrap: in a 20-byte record an 8-byte value may
// start at 12 at the latest. A width above the record size is tested first, because m_nSize -
// width would wrap then. The offset moves only when the access is allowed.
BYTE *ACDBFixRecord::At(UINT &offset, UINT width) const
{
    if (!m_pBuffer || width > m_nSize || offset > m_nSize - width)
        ACThrowStorageException(ACStorageException::badFormat,
                                m_pFile ? static_cast<LPCSTR>(m_pFile->m_pFile->GetFilePath()) : nullptr);
    BYTE *p = m_pBuffer + offset;
    offset += width;
    return p;
}

BYTE ACDBFixRecord::GetByte(UINT &offset) const { return *At(offset, 1); }
WORD ACDBFixRecord::GetShort(UINT &offset) const { return getU16(At(offset, 2)); }
DWORD ACDBFixRecord::GetLong(UINT &offset) const { return getU32(At(offset, 4)); }

double ACDBFixRecord::GetDouble(UINT &offset) const
{
    const BYTE *p = At(offset, 8);
    uint64_t bits = 0;
    // The first byte is the most significant one: 1.0 is stored as 3F F0 and six zero bytes.
    for (int k = 0; k < 8; ++k)
        bits = bits << 8 | p[k];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The text ends at the first zero byte or after n bytes, but the offset moves by n in both cases,
// to the next field.
CString ACDBFixRecord::GetText(UINT &offset, UINT n) const
{
    const BYTE *p = At(offset, n);
    const char *text = reinterpret_cast<const char *>(p);
    return CString(text, static_cast<int>(std::find(text, text + n, '\0') - text));
}

void ACDBFixRecord::PutByte(UINT &offset, BYTE v) { *At(offset, 1) = v; }
void ACDBFixRecord::PutShort(UINT &offset, WORD v) { putU16(At(offset, 2), v); }
void ACDBFixRecord::PutLong(UINT &offset, DWORD v) { putU32(At(offset, 4), v); }

void ACDBFixRecord::PutDouble(UINT &offset, double v)
{
    BYTE *p = At(offset, 8);
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int k = 7; k >= 0; --k, bits >>= 8)
        p[k] = static_cast<BYTE>(bits);
}

// With n = 4, "AB" is stored as A, B and two zeros, while "ABCDE" is cut to "ABCD" without a
// terminator; GetText reads both forms.
void ACDBFixRecord::PutText(UINT &offset, UINT n, LPCSTR text)
{
    BYTE *p = At(offset, n);
    std::memset(p, 0, n);
    const size_t len = text ? std::strlen(text) : 0;
    std::memcpy(p, text, len < n ? len : n);
}
