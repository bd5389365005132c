#include "mail/addressdb/ACDBStatementRunner.h"

#include "platform/mfc/Exception.h"

ACDBResultSet *ACDBStatementRunner::ExecuteParsed(const ACDBSqlNode *)
{
    // Opening result sets on a database file's tables comes with the
    // database file.
    AfxThrowNotSupportedException();
}
