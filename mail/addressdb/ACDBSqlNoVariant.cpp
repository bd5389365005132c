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

// Field values need variants: without them there is no table cursor, so a
// result set cannot be attached to a table.
#include "mail/addressdb/ACDBResultSet.h"

void ACDBResultSet::Attach(ACDBTableFile *) { AfxThrowNotSupportedException(); }
