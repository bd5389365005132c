/*
 * Gives the SQL exception its MFC run-time class and one raising function.
 */
#include "mail/addressdb/ACDBSqlException.h"

IMPLEMENT_DYNAMIC(ACDBSqlException, CException)

void ACDBThrowSqlException(DWORD code) { throw new ACDBSqlException(code); }
