/*
 * Reads a folder completely into two parallel arrays and hands the entries out afterwards.
 * FindFile fills the arrays, the first FindNextFile sorts them, and one index, -1 until that step,
 * selects both the name and its folder flag. FindNextFile must therefore have succeeded before an
 * entry is read.
 */
#include "album/dialogs/CIfiFileFind.h"

#include "album/dialogs/PartsPaths_p.h"

#include <cstring>

BOOL CIfiFileFind::FindFile(LPCSTR pattern)
{
    m_strPattern = pattern;
    m_nIndex = -1;
    m_names.RemoveAll();
    m_folders.RemoveAll();
    for (BOOL more = m_find.FindFile(pattern); more;) {
        // This call loads the entry already found and tells whether another follows, so the last
        // entry is still examined after more turns false.
        more = m_find.FindNextFile();
        if (m_find.IsHidden() || m_find.IsDots())
            continue;
        const CString name = m_find.GetFileName();
        const bool folder = m_find.IsDirectory() != FALSE;
        if (!folder && !isPartsArchivePath(name))
            continue;
        m_names.Add(name);
        m_folders.Add(folder ? 1 : 0);
    }
    m_find.Close();
    return m_names.GetSize() > 0;
}

BOOL CIfiFileFind::FindNextFile()
{
    if (m_nIndex < 0) {
        // An exchange sort by bytes (strcmp compares them unsigned), the
        // folder flags moving with their names.
        for (INT_PTR i = 0; i < m_names.GetSize(); ++i)
            for (INT_PTR j = i + 1; j < m_names.GetSize(); ++j)
                if (std::strcmp(m_names[j], m_names[i]) < 0) {
                    const CString name = m_names[i];
                    m_names[i] = m_names[j];
                    m_names[j] = name;
                    const int folder = m_folders[i];
                    m_folders[i] = m_folders[j];
                    m_folders[j] = folder;
                }
    }
    if (m_nIndex + 1 >= m_names.GetSize())
        return FALSE;
    ++m_nIndex;
    return TRUE;
}
