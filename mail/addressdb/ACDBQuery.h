#pragma once
// A stored view: a stream ":Views:<name>" holding a version word (1) and
// the text of an SQL statement as an archive string.
#include "mail/addressdb/ACDBObject.h"
#include "platform/mfc/String.h"

class ACDBDatabaseFile;

class ACDBQuery : public ACDBObject {
    DECLARE_DYNAMIC(ACDBQuery)
public:
    enum { version = 1 };

    ACDBQuery(ACDBDatabaseFile *file, LPCSTR name) : m_pFile(file), m_strName(name) {}
    ~ACDBQuery() override;
    void OnLastRelease() override;

    // CArchiveException badSchema for another version or a text the stream
    // cannot hold, endOfFile for a short stream; storage errors pass on.
    void Load();
    // Written back only when dirty and stored.
    void SaveIfDirty();
    void Close();
    const CString &GetSQL() const { return m_strSQL; }

    ACDBDatabaseFile *m_pFile; // owner, not counted
    CString m_strName;
    CString m_strSQL;
    BOOL m_bLoaded = FALSE;
    BOOL m_bDirty = FALSE;
    BOOL m_bStored = FALSE;
};
