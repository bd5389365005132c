#pragma once
// The shared handle of a cursor over one table's records, optionally
// narrowed to a selection, ordered by a sort and restricted to columns.
// Each operation forwards to the cursor unless said otherwise; without a
// cursor they raise 0x800A0BCD.
#include "mail/addressdb/ACDBCursor.h"
#include "mail/addressdb/ACDBObject.h"

#include <utility>

class ACDBSorter;
class ACDBSqlList;
class ACDBTableFile;

class ACDBResultSet : public ACDBObject {
    DECLARE_DYNAMIC(ACDBResultSet)
public:
    enum EditMode { noEdit = 0, editing = 1, adding = 2 };

    ACDBResultSet() = default;
    ~ACDBResultSet() override;
    void OnLastRelease() override { CloseCursor(); }

    // Closes any cursor and makes a table cursor on the table, which moves
    // to the first record.
    void Attach(ACDBTableFile *table);
    void CloseCursor();

    BOOL IsBOF();
    BOOL IsEOF();
    BOOL CanUpdate();
    LONG GetPosition();
    void SetPosition(LONG number);
    LONG GetRecordCount();
    short GetFieldCount();
    // Nothing for 0.
    void Move(LONG count);
    int Find(LONG direction, const ACDBSqlNode *predicate);
    // -1 for an unknown name or one longer than 100 bytes; brackets are
    // removed from the name first.
    int GetFieldIndex(LPCSTR name);
    void GetFieldInfo(int index, ACDBFieldInfo &info, int level);
    // An unknown name raises 0x800A0C7B.
    void GetFieldInfo(LPCSTR name, ACDBFieldInfo &info, int level);
    void GetFieldValue(int index, VARIANT *value);
    // An unknown name raises 0x800A0C7B.
    void GetFieldValue(LPCSTR name, VARIANT *value);
    void SetFieldValue(int index, const VARIANT *value, BOOL ansiText);
    void SetFieldValue(LPCSTR name, const VARIANT *value, BOOL ansiText);
    void ReadBound(LONG move, int count, ACDBBinding *bindings);
    // A new record with the fields' default values.
    void AddNew();
    void Edit();
    // Writes the added or edited record; the edit mode is cleared also when
    // the write fails.
    void Update();
    void CancelUpdate();
    void Delete();

    // Applies a parsed query: columns, a WHERE predicate (reduced against
    // this result set, then walked when it is no selection) and an ORDER BY
    // list. The cursor then stands on the first record.
    void ApplyQuery(const ACDBSqlList *columns, const ACDBSqlNode *where, int mode, const ACDBSqlList *orderBy);
    // The records of the table for which the predicate (none: every record)
    // is true or null.
    std::unique_ptr<ACDBSqlSelection> SelectWhere(const ACDBSqlNode *predicate);
    // The records whose named field, as a 32-bit integer less 1, is a member
    // of `selection`.
    std::unique_ptr<ACDBSqlSelection> SelectWhereFieldIn(LPCSTR fieldName, const ACDBSqlSelection *selection);
    std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                           const ACDBSqlNode *high, int flags);
    // None when there is no cursor.
    std::unique_ptr<ACDBSqlSelection> CreateEmptySelection();
    ACDBDatabaseFile *GetDatabaseFile();
    ACDBTableFile *GetTableFile();

    ACDBSorter *m_pSorter = nullptr; // only while ApplyQuery runs
    ACDBCursor *m_pCursor = nullptr; // owned
    short m_nEditMode = noEdit;

private:
    ACDBCursor &Cursor();
    // The selection of records whose field value the test accepts.
    template <typename Test>
    std::unique_ptr<ACDBSqlSelection> Walk(Test &&test);
};

// A result set released when it goes, unless handed on. The last release
// closes table files, which writes: a statement that ends normally releases
// explicitly so that a failed write reaches the caller; on the exception
// road the release's own failure is dropped for the one already under way.
struct ACDBResultSetRef {
    ACDBResultSetRef() = default;
    ACDBResultSetRef(const ACDBResultSetRef &) = delete;
    ACDBResultSetRef &operator=(const ACDBResultSetRef &) = delete;
    ~ACDBResultSetRef();
    ACDBResultSet *Take() { return std::exchange(p, nullptr); }
    void Release();
    ACDBResultSet *operator->() const { return p; }
    ACDBResultSet *p = nullptr;
};
