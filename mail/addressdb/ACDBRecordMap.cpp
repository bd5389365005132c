/*
 * Keeps an array of 32-bit values in a storage stream, behind a 28-byte prefix of which only the
 * first eight bytes are read or written here. Open loads those bytes into members, NewNumber
 * advances the counter in memory only, and Close writes them back if the counter moved. Get and
 * Set work directly on the stream and so need a successful Open first.
 */
#include "mail/addressdb/ACDBRecordMap.h"

#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <algorithm>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACDBRecordMap, CObject)

namespace {

constexpr ULONGLONG kEntries = 28;

// Computed in 64 bits so that a large number cannot wrap to a low position. Number 0 lies at 28,
// number 5 at 48.
ULONGLONG entryAt(DWORD number) { return kEntries + 4ull * number; }

} // namespace

ACDBRecordMap::~ACDBRecordMap()
{
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBRecordMap::Open(ACStorageFolder &folder, LPCSTR name)
{
    Close();
    m_stream.Open(folder, name, CFile::modeReadWrite | CFile::shareExclusive);
    uint8_t raw[8];
    // A stream opened again keeps its old position.
    m_stream.Seek(0, CFile::begin);
    if (m_stream.Read(raw, 8) != 8) {
        const CString path = m_stream.GetFilePath();
        m_stream.Abort();
        ACThrowStorageException(ACStorageException::badFormat, path);
    }
    m_nWord0 = getU16(raw);
    m_nWord2 = getU16(raw + 2);
    m_nNext = getU32(raw + 4);
    m_bDirty = FALSE;
}

void ACDBRecordMap::Close()
{
    if (!m_stream.IsOpen())
        return;
    if (m_bDirty) {
        uint8_t raw[8];
        putU16(raw, m_nWord0);
        putU16(raw + 2, m_nWord2);
        putU32(raw + 4, m_nNext);
        try {
            m_stream.Seek(0, CFile::begin);
            m_stream.Write(raw, 8);
        } catch (...) {
            m_stream.Abort();
            throw;
        }
        m_bDirty = FALSE;
    }
    m_stream.Close();
}

DWORD ACDBRecordMap::NewNumber()
{
    // Set leaves this flag alone, because its values go to the stream at once and only the counter
    // waits for Close.
    m_bDirty = TRUE;
    return m_nNext++;
}

DWORD ACDBRecordMap::Get(DWORD number)
{
    // Positions are 32-bit: an entry beyond them is past the end.
    const ULONGLONG at = entryAt(number);
    if (at + 4 > 0xFFFFFFFFull)
        return 0;
    uint8_t raw[4];
    m_stream.Seek(static_cast<LONGLONG>(at), CFile::begin);
    try {
        if (m_stream.Read(raw, 4) != 4)
            return 0;
    } catch (CFileException *e) {
        // An entry in a block never written (a later number was set first)
        // was never given a value.
        if (e->m_cause != CFileException::endOfFile)
            throw;
        e->Delete();
        return 0;
    }
    return getU32(raw);
}

DWORD ACDBRecordMap::GetEnd() const
{
    const ULONGLONG length = m_stream.GetLength();
    // An incomplete entry at the tail is not counted: a length of 39 gives (39 - 28) / 4 = 2, so
    // numbers 0 and 1.
    if (length < kEntries)
        return 0;
    const ULONGLONG end = (length - kEntries) / 4;
    return end > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(end);
}

DWORD ACDBRecordMap::SkipUnwritten(DWORD number, int direction) const
{
    const ULONGLONG at = entryAt(number);
    if (at + 4 > 0xFFFFFFFFull)
        return direction > 0 ? GetEnd() : 0;
    // Entries start on a multiple of 4 and blocks are a multiple of 4 long:
    // an entry lies in one block.
    const LONGLONG found = m_stream.WrittenFrom(static_cast<uint32_t>(at), direction > 0);
    if (found == static_cast<LONGLONG>(at))
        return number;
    if (direction > 0) {
        // Rounds up to the first entry starting at or after `found`: 4096 gives 4071 / 4 = 1017,
        // whose entry starts at 4096. A negative `found` becomes a huge unsigned value, which the
        // minimum brings down to GetEnd().
        const ULONGLONG next = (static_cast<ULONGLONG>(found) - kEntries + 3) / 4;
        return static_cast<DWORD>(std::min<ULONGLONG>(next, GetEnd()));
    }
    // Below 31 not even entry 0 fits, and the subtraction below would wrap. Otherwise the entry
    // must end at or before `found`: 4095 gives 4064 / 4 = 1016, which covers 4092 to 4095.
    if (found < static_cast<LONGLONG>(kEntries + 3))
        return 0;
    return static_cast<DWORD>((static_cast<ULONGLONG>(found) - kEntries - 3) / 4);
}

DWORD ACDBRecordMap::Set(DWORD number, DWORD value)
{
    const ULONGLONG at = entryAt(number);
    if (at + 4 > 0xFFFFFFFFull)
        AfxThrowNotSupportedException();
    // Must come before the Seek, since Get moves the stream position itself.
    const DWORD old = Get(number);
    uint8_t raw[4];
    putU32(raw, value);
    m_stream.Seek(static_cast<LONGLONG>(at), CFile::begin);
    m_stream.Write(raw, 4);
    return old;
}
