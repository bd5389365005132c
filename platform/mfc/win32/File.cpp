/*
 * Wraps one Win32 file handle, with INVALID_HANDLE_VALUE standing for a closed file. Open reports
 * failure by returning FALSE and filling in the caller's exception object, while the transfer,
 * positioning, length and locking calls throw with the stored file name. Reads, writes and seeks
 * share the handle's own file pointer, so the order of calls decides where data lands. AfxFullPath
 * uses none of this state and only makes a path absolute.
 */
#include "platform/mfc/File.h"

#include "platform/mfc/Win.h"

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE) {}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException *error)
{
    // Reusing an open object drops the old handle through Abort, which cannot throw, where Close
    // could.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    m_strFileName = fileName;

    DWORD access = 0;
    switch (openFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    default:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    // The flags name what others are denied, Win32 names what they are allowed, so denying write
    // becomes FILE_SHARE_READ.
    DWORD share = 0;
    switch (openFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default: // compatibility and exclusive
        share = 0;
        break;
    }
    // CREATE_ALWAYS empties an existing file; modeNoTruncate keeps its contents, but counts only
    // together with modeCreate.
    DWORD creation = OPEN_EXISTING;
    if (openFlags & modeCreate)
        creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (openFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = CreateFileA(fileName, access, share, &sa, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) {
            // Read first, before another call can replace the thread's last error.
            const LONG os = static_cast<LONG>(GetLastError());
            error->m_lOsError = os;
            error->m_cause = CFileException::OsErrorToException(os);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    return TRUE;
}

UINT CFile::Read(void *buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, count, &got, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // At the end of a file this is less than count, or 0, and nothing is thrown; callers must
    // check it.
    return got;
}

void CFile::Write(const void *buffer, UINT count)
{
    if (count == 0)
        return;
    // When this hook is set and returns nonzero, the write fails as a full disk before any byte
    // goes out.
    if (afxFileWriteFault && afxFileWriteFault(*this))
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    DWORD put = 0;
    if (!WriteFile(m_hFile, buffer, count, &put, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // A partial write counts as a full disk; the bytes already written stay in the file.
    if (put != count)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER d, out;
    d.QuadPart = offset;
    // Any origin other than current or end is taken as the beginning.
    const DWORD method = from == current ? FILE_CURRENT : from == end ? FILE_END : FILE_BEGIN;
    if (!SetFilePointerEx(m_hFile, d, &out, method))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(out.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero, out;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(m_hFile, zero, &out, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(out.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

// SetEndOfFile cuts or extends at the file pointer, so the pointer is moved there and then put
// back, but not beyond the new end. From position 100, a length of 40 leaves it at 40 and a length
// of 500 returns it to 100.
void CFile::SetLength(ULONGLONG length)
{
    const ULONGLONG keep = GetPosition();
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    Seek(static_cast<LONGLONG>(keep < length ? keep : length), begin);
}

void CFile::LockRange(ULONGLONG position, ULONGLONG count)
{
    // Win32 takes each 64-bit value as low and high halves: position 0x100000002 goes in as 2 and
    // 1.
    if (!::LockFile(m_hFile, static_cast<DWORD>(position), static_cast<DWORD>(position >> 32),
                    static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count)
{
    if (!::UnlockFile(m_hFile, static_cast<DWORD>(position), static_cast<DWORD>(position >> 32),
                      static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile)) {
        const DWORD e = GetLastError();
        // Read-only handles cannot be flushed; that is not a failure.
        if (e != ERROR_ACCESS_DENIED && e != ERROR_INVALID_HANDLE)
            CFileException::ThrowOsError(static_cast<LONG>(e), m_strFileName);
    }
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    const BOOL ok = CloseHandle(m_hFile);
    // Cleared before the throw, so a failed close still leaves the object closed and the handle is
    // not closed twice.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!ok)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

// pathOut must have room for MAX_PATH characters. The file need not exist.
BOOL AfxFullPath(LPSTR pathOut, LPCSTR fileIn)
{
    if (!pathOut)
        return FALSE;
    pathOut[0] = '\0';
    if (!fileIn)
        return FALSE;
    LPSTR filePart = nullptr;
    const DWORD n = GetFullPathNameA(fileIn, MAX_PATH, pathOut, &filePart);
    // A result of MAX_PATH or more is the size needed, not a length written. The input is then
    // copied unchanged, cut to fit, and FALSE tells the caller it may not be absolute.
    if (n == 0 || n >= MAX_PATH) {
        lstrcpynA(pathOut, fileIn, MAX_PATH);
        return FALSE;
    }
    return TRUE;
}
