/*
 * Builds the storage layer's exception on the heap and throws it by pointer, so a handler catches
 * a pointer and ends the object's life with Delete().
 */
#include "mail/addressdb/storage/ACStorageException.h"

IMPLEMENT_DYNAMIC(ACStorageException, CException)

ACStorageException::ACStorageException(int code, const char *message) : m_nCode(code), m_strMessage(message) {}

BOOL ACStorageException::GetErrorMessage(char *text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && size)
        text[0] = '\0';
    return FALSE;
}

void ACThrowStorageException(int code, const char *message) { throw new ACStorageException(code, message); }
