/*
 * Runs a directory search over the ANSI Win32 find calls and copies each result into an entry
 * whose size and times are single 64-bit numbers. OpenListing stores the search handle and fills
 * the first entry, NextInListing goes on from that handle, and CloseListing gives it back. The
 * time getters split the current entry's stored number into a FILETIME again.
 */
#include "platform/mfc/FileFind.h"

#include "platform/mfc/Win.h"

namespace {

// The high half is widened before the shift, or its bits would be lost: high 1 and low 2 give
// 0x100000002.
ULONGLONG ticks(const FILETIME &t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void fill(const WIN32_FIND_DATAA &d, CString &name, DWORD &attributes, ULONGLONG &size, ULONGLONG &written,
          ULONGLONG &created, ULONGLONG &accessed)
{
    name = d.cFileName;
    attributes = d.dwFileAttributes;
    size = (static_cast<ULONGLONG>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    written = ticks(d.ftLastWriteTime);
    created = ticks(d.ftCreationTime);
    accessed = ticks(d.ftLastAccessTime);
}

FILETIME fileTime(ULONGLONG t)
{
    FILETIME f;
    f.dwLowDateTime = static_cast<DWORD>(t);
    f.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return f;
}

} // namespace

bool CFileFind::OpenListing(const CString &pattern, Entry &first)
{
    WIN32_FIND_DATAA d;
    HANDLE h = ::FindFirstFileA(pattern, &d);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_hListing = h;
    fill(d, first.name, first.attributes, first.size, first.written, first.created, first.accessed);
    return true;
}

bool CFileFind::NextInListing(Entry &next)
{
    if (!m_hListing)
        return false;
    WIN32_FIND_DATAA d;
    // The end of the listing and an error both return false; the handle stays open until
    // CloseListing.
    if (!::FindNextFileA(static_cast<HANDLE>(m_hListing), &d))
        return false;
    fill(d, next.name, next.attributes, next.size, next.written, next.created, next.accessed);
    return true;
}

void CFileFind::CloseListing()
{
    if (m_hListing)
        ::FindClose(static_cast<HANDLE>(m_hListing));
    // Cleared so that a second close does nothing and NextInListing returns false.
    m_hListing = nullptr;
}

BOOL CFileFind::GetLastWriteTime(FILETIME *time) const
{
    if (!m_bStarted || !time)
        return FALSE;
    *time = fileTime(m_current.written);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME *time) const
{
    if (!m_bStarted || !time)
        return FALSE;
    *time = fileTime(m_current.created);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME *time) const
{
    if (!m_bStarted || !time)
        return FALSE;
    *time = fileTime(m_current.accessed);
    return TRUE;
}
