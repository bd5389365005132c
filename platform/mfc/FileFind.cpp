/*
 * Lists the files that match a pattern, keeping one entry of look-ahead. FindFile fetches the
 * first match into m_next; FindNextFile then moves it to m_current and fetches another, so its
 * answer tells whether a further match exists. The entry getters read m_current, so they need one
 * FindNextFile first.
 */
#include "platform/mfc/FileFind.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close()
{
    CloseListing();
    m_bHaveNext = m_bStarted = false;
    m_current = Entry();
    m_next = Entry();
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD)
{
    Close();
    CString pattern(name && *name ? name : "*.*");
    // The root: everything up to the last separator, found by character.
    int cut = pattern.ReverseFind('\\');
    const int slash = pattern.ReverseFind('/');
    if (slash > cut)
        cut = slash;
    const int colon = pattern.ReverseFind(':');
    if (colon > cut)
        cut = colon;
    m_strRoot = pattern.Left(cut + 1);
    m_bHaveNext = OpenListing(pattern, m_next);
    if (!m_bHaveNext)
        CloseListing();
    return m_bHaveNext;
}

BOOL CFileFind::FindNextFile()
{
    // With nothing fetched, m_current stays as it was, so the last match can still be read after
    // FALSE.
    if (!m_bHaveNext)
        return FALSE;
    m_current = m_next;
    m_bStarted = true;
    m_bHaveNext = NextInListing(m_next);
    return m_bHaveNext;
}

CString CFileFind::GetFilePath() const { return m_strRoot + m_current.name; }

CString CFileFind::GetFileTitle() const
{
    const int dot = m_current.name.ReverseFind('.');
    return dot > 0 ? m_current.name.Left(dot) : m_current.name;
}

BOOL CFileFind::IsDots() const
{
    return IsDirectory() && (m_current.name == "." || m_current.name == "..");
}

BOOL CFileFind::GetLastWriteTime(CTime &time) const
{
    if (!m_bStarted)
        return FALSE;
    // 1601 to 1970 is 11644473600 seconds.
    const ULONGLONG seconds = m_current.written / 10000000ULL;
    // Signed arithmetic lets dates before 1970 come out negative; a count of 116444736000000000
    // gives 0.
    time = CTime(static_cast<time_t>(static_cast<LONGLONG>(seconds) - 11644473600LL));
    return TRUE;
}
