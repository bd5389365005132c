#pragma once
// Folder listing: FindFile names a pattern ("folder\*.ext"), then each
// FindNextFile steps to the next match. FindNextFile answers FALSE when the
// entry it stepped to is the last one, so the usual loop is
//     for (BOOL more = f.FindFile(p); more;) { more = f.FindNextFile(); ... }
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    // File attribute bits (the Win32 values).
    enum : DWORD {
        attrReadOnly = 0x01,
        attrHidden = 0x02,
        attrSystem = 0x04,
        attrDirectory = 0x10,
        attrArchive = 0x20,
        attrNormal = 0x80,
        attrTemporary = 0x100,
        attrCompressed = 0x800,
    };

    CFileFind();
    ~CFileFind() override;
    CFileFind(const CFileFind &) = delete;
    CFileFind &operator=(const CFileFind &) = delete;

    // FALSE when nothing matches (or the folder cannot be read).
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD unused = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const { return m_current.name; }
    CString GetFilePath() const;
    CString GetFileTitle() const;
    // The folder of the pattern, with its separator.
    CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const { return m_current.size; }
    BOOL MatchesMask(DWORD mask) const { return (m_current.attributes & mask) != 0; }
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(attrDirectory); }
    BOOL IsReadOnly() const { return MatchesMask(attrReadOnly); }
    BOOL IsHidden() const { return MatchesMask(attrHidden); }
    BOOL IsSystem() const { return MatchesMask(attrSystem); }
    BOOL IsArchived() const { return MatchesMask(attrArchive); }
    BOOL IsNormal() const { return MatchesMask(attrNormal); }
    BOOL IsTemporary() const { return MatchesMask(attrTemporary); }
    BOOL IsCompressed() const { return MatchesMask(attrCompressed); }
    BOOL GetLastWriteTime(CTime &time) const;
#ifdef _WIN32
    BOOL GetLastWriteTime(FILETIME *time) const;
    BOOL GetCreationTime(FILETIME *time) const;
    BOOL GetLastAccessTime(FILETIME *time) const;
#endif

protected:
    struct Entry {
        CString name;
        DWORD attributes = 0;
        ULONGLONG size = 0;
        // 100-nanosecond units since 1601 (the Win32 file time).
        ULONGLONG written = 0, created = 0, accessed = 0;
    };
    // The platform's listing: open for a pattern, then one match at a time.
    bool OpenListing(const CString &pattern, Entry &first);
    bool NextInListing(Entry &next);
    void CloseListing();

    Entry m_current;
    Entry m_next;
    bool m_bHaveNext = false;
    bool m_bStarted = false;
    CString m_strRoot;
    void *m_hListing = nullptr;
};
