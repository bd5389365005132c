#pragma once
// The listing of one folder that the parts trees expand: its folders and its
// parts archives (names ending in ".IFI", any case), hidden entries and "."
// and ".." left out, handed out in the byte order of their names (Shift-JIS
// bytes, case-sensitive). Portable.
#include "platform/mfc/Array.h"
#include "platform/mfc/FileFind.h"
#include "platform/mfc/String.h"

class CIfiFileFind {
public:
    // Lists the pattern ("folder\*"); false when nothing is kept.
    BOOL FindFile(LPCSTR pattern);
    // Steps to the next entry (the listing is sorted on the first step);
    // false past the last one.
    BOOL FindNextFile();
    // The current entry.
    CString GetFileName() const { return m_names[m_nIndex]; }
    BOOL IsDirectory() const { return m_folders[m_nIndex] != 0; }

private:
    CString m_strPattern;
    int m_nIndex = -1;
    CStringArray m_names;
    CArray<int, int> m_folders;
    CFileFind m_find;
};
