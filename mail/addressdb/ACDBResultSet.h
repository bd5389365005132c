#pragma once
// The shared handle of a cursor over one table's records. So far the
// operations the SQL evaluation uses; each forwards to the cursor.
#include "mail/addressdb/ACDBCursor.h"
#include "mail/addressdb/ACDBObject.h"

class ACDBSorter;

class ACDBResultSet : public ACDBObject {
    DECLARE_DYNAMIC(ACDBResultSet)
public:
    ACDBResultSet() = default;
    ~ACDBResultSet() override;
    void OnLastRelease() override { CloseCursor(); }

    void CloseCursor();

    BOOL IsBOF();
    BOOL IsEOF();
    LONG GetPosition();
    // Nothing for 0.
    void Move(LONG count);
    // -1 for an unknown name or one longer than 100 bytes; brackets are
    // removed from the name first.
    int GetFieldIndex(LPCSTR name);
#ifdef _WIN32
    void GetFieldValue(int index, VARIANT *value);
    // An unknown name raises 0x800A0C7B.
    void GetFieldValue(LPCSTR name, VARIANT *value);
#endif
    std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                           const ACDBSqlNode *high, int flags);
    // None when there is no cursor.
    std::unique_ptr<ACDBSqlSelection> CreateEmptySelection();
    // The records whose named field, as a 32-bit integer less 1, is a member
    // of `selection`.
    std::unique_ptr<ACDBSqlSelection> SelectWhereFieldIn(LPCSTR fieldName, const ACDBSqlSelection *selection);
    ACDBDatabaseFile *GetDatabaseFile();

    ACDBSorter *m_pSorter = nullptr;
    ACDBCursor *m_pCursor = nullptr; // owned
    short m_nEditMode = 0;

private:
    ACDBCursor &Cursor();
};
