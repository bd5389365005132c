// Without OLE Automation variants (the host tree) field values cannot be
// read: column values and sub-selects are not supported there.
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlNode.h"

#include "platform/mfc/Exception.h"

ACDBSqlNodePtr ACDBSqlColumn::Evaluate(ACDBResultSet *) const { AfxThrowNotSupportedException(); }

ACDBSqlNodePtr ACDBSqlIn::Reduce(ACDBResultSet *) const
{
    if (!m_pTested || m_pTested->GetKind() != ACDBSQL_COLUMN || !m_pList || m_pList->GetKind() != ACDBSQL_SELECT)
        ACDBThrowSqlException(0);
    AfxThrowNotSupportedException();
}
