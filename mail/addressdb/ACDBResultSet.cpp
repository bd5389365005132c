#include "mail/addressdb/ACDBResultSet.h"

#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBFold.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ACDBResultSet, ACDBObject)

ACDBResultSet::~ACDBResultSet() { CloseCursor(); }

void ACDBResultSet::CloseCursor()
{
    if (m_pCursor) {
        m_pCursor->Close();
        delete m_pCursor;
        m_pCursor = nullptr;
    }
    m_nEditMode = 0;
}

ACDBCursor &ACDBResultSet::Cursor()
{
    if (!m_pCursor)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    return *m_pCursor;
}

BOOL ACDBResultSet::IsBOF() { return Cursor().IsBOF(); }

BOOL ACDBResultSet::IsEOF() { return Cursor().IsEOF(); }

LONG ACDBResultSet::GetPosition() { return Cursor().GetPosition(); }

void ACDBResultSet::Move(LONG count)
{
    if (count != 0)
        Cursor().Move(count);
}

int ACDBResultSet::GetFieldIndex(LPCSTR name)
{
    if (!name || std::strlen(name) > 100)
        return -1;
    CString bare;
    for (const char *p = name; *p;) {
        const int n = ACDBCharLength(p);
        if (n == 2 || (*p != '[' && *p != ']'))
            bare += CString(p, n);
        p += n;
    }
    return Cursor().GetFieldIndex(bare);
}

#ifdef _WIN32
void ACDBResultSet::GetFieldValue(int index, VARIANT *value) { Cursor().GetFieldValue(index, value); }

void ACDBResultSet::GetFieldValue(LPCSTR name, VARIANT *value)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    Cursor().GetFieldValue(index, value);
}
#endif

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                                      const ACDBSqlNode *high, int flags)
{
    return Cursor().CreateIndexSelection(fieldName, low, high, flags);
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::CreateEmptySelection()
{
    return m_pCursor ? m_pCursor->CreateEmptySelection() : nullptr;
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::SelectWhereFieldIn(LPCSTR, const ACDBSqlSelection *)
{
    // Walks a second result set over the same table file: comes with the
    // table cursor.
    AfxThrowNotSupportedException();
}

ACDBDatabaseFile *ACDBResultSet::GetDatabaseFile() { return Cursor().GetDatabaseFile(); }
