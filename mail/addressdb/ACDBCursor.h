#pragma once
// The cursor interface behind a result set, in the order of its operations.
// The only cursor of this engine is the table cursor.
#include "mail/addressdb/ACDBSqlSelection.h"
#include "platform/mfc/Types.h"

#include <memory>

#include "platform/mfc/OleVariant.h"

class ACDBDatabaseFile;
class ACDBResultSet;
class ACDBSqlList;
class ACDBTableFile;
struct ACDBBinding;
struct ACDBFieldInfo;

class ACDBCursor {
public:
    // Move and Find take these for the first and the last record.
    enum : LONG { first = LONG(0x80000000), last = 0x7FFFFFFF };

    virtual int GetKind() = 0;
    virtual void Close() = 0;
    // One column per select-list entry; on an error the cursor keeps none.
    virtual void SetColumns(const ACDBSqlList *columns) = 0;
    // Keeps a selection node and deletes any other.
    virtual void SetSelection(ACDBSqlNodePtr selection) = 0;
    // Cursors for other modes than a table walk: not supported.
    virtual ACDBCursor *DeriveCursor(int mode, const ACDBSqlList *columns) = 0;
    virtual short GetFieldCount() = 0;
    virtual int GetFieldIndex(LPCSTR name) = 0;
    virtual void GetFieldInfo(int index, ACDBFieldInfo &info, int level) = 0;
    virtual LONG GetRecordCount() = 0;
    virtual BOOL IsBOF() = 0;
    virtual BOOL IsEOF() = 0;
    virtual BOOL CanUpdate() = 0;
    virtual void Move(LONG count) = 0;
    // Direction 1 next, -1 previous, `first` or `last`; the truth of the
    // predicate on the record found, 0 when none is.
    virtual int Find(LONG, const ACDBSqlNode *) { return 0; }
    virtual LONG GetPosition() = 0;
    virtual void SetPosition(LONG number) = 0;
    virtual void GetFieldValue(int index, VARIANT *value) = 0;
    virtual void SetFieldValue(int index, const VARIANT *value, BOOL ansiText) = 0;
    virtual void ReadBound(LONG move, int count, ACDBBinding *bindings) = 0;
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void UpdateNew() = 0;
    virtual void UpdateEdited() = 0;
    virtual void CancelUpdate() = 0;
    // The deleted count after this one.
    virtual LONG Delete() = 0;
    virtual void SetDefaultValues(ACDBResultSet *resultSet) = 0;
    virtual ACDBDatabaseFile *GetDatabaseFile() = 0;
    virtual ACDBTableFile *GetTableFile() = 0;
    // The records whose field lies in the range (flags: 1 above low, 2 at
    // or above it, 4 below high, 8 at or below it; a missing bound is
    // none), or none when no index serves the field.
    virtual std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                                   const ACDBSqlNode *high, int flags) = 0;
    // An empty selection sized for the table.
    virtual std::unique_ptr<ACDBSqlSelection> CreateEmptySelection() = 0;
    virtual ~ACDBCursor() = default;
};
