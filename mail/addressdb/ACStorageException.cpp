/*
 * Carries an error code and its own bounded copy of the message, thrown by pointer in the
 * class-library manner.
 */
#include "mail/addressdb/ACStorageException.h"

#include <cstring>

ACStorageException::ACStorageException(int code, const char *message) : m_nCode(code)
{
    m_strMessage[0] = '\0';
    if (message) {
        // strncpy adds no zero when the text fills the limit, so the last byte is set separately.
        std::strncpy(m_strMessage, message, sizeof m_strMessage - 1);
        m_strMessage[sizeof m_strMessage - 1] = '\0';
    }
}

BOOL ACStorageException::GetErrorMessage(char *text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && size)
        text[0] = '\0';
    return FALSE;
}

void ACThrowStorageException(int code, const char *message) { throw new ACStorageException(code, message); }
