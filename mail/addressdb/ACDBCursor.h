#pragma once
// The cursor interface behind a result set. So far the operations the SQL
// evaluation reaches, in the order of the interface.
#include "mail/addressdb/ACDBSqlSelection.h"
#include "platform/mfc/Types.h"

#include <memory>

#ifdef _WIN32
#include "platform/mfc/Win.h"
#include <oleauto.h>
#endif

class ACDBDatabaseFile;

class ACDBCursor {
public:
    virtual int GetKind() = 0;
    virtual void Close() = 0;
    virtual int GetFieldIndex(LPCSTR name) = 0;
    virtual BOOL IsBOF() = 0;
    virtual BOOL IsEOF() = 0;
    virtual void Move(LONG count) = 0;
    virtual LONG GetPosition() = 0;
#ifdef _WIN32
    virtual void GetFieldValue(int index, VARIANT *value) = 0;
#endif
    virtual ACDBDatabaseFile *GetDatabaseFile() = 0;
    // The records whose field lies in the range (flags: 1 above low, 2 at
    // or above it, 4 below high, 8 at or below it; a missing bound is
    // none), or none when no index serves the field.
    virtual std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                                   const ACDBSqlNode *high, int flags) = 0;
    // An empty selection sized for the table.
    virtual std::unique_ptr<ACDBSqlSelection> CreateEmptySelection() = 0;
    virtual ~ACDBCursor() = default;
};
