#include "platform/mfc/Exception.h"

#include <cstdio>
#include <cstring>

BOOL CException::GetErrorMessage(char *text, UINT size) const
{
    if (text && size)
        text[0] = '\0';
    return FALSE;
}

CFileException::CFileException(int cause, LONG osError, const char *fileName) : m_cause(cause), m_lOsError(osError)
{
    m_strFileName[0] = '\0';
    if (fileName) {
        std::strncpy(m_strFileName, fileName, MAX_PATH - 1);
        m_strFileName[MAX_PATH - 1] = '\0';
    }
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, const char *fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CFileException::GetErrorMessage(char *text, UINT size) const
{
    if (!text || !size)
        return FALSE;
    std::snprintf(text, size, "file error %d (system error %ld) %s", m_cause, static_cast<long>(m_lOsError),
                  m_strFileName);
    return TRUE;
}

BOOL CArchiveException::GetErrorMessage(char *text, UINT size) const
{
    if (!text || !size)
        return FALSE;
    std::snprintf(text, size, "archive error %d", m_cause);
    return TRUE;
}

void AfxThrowFileException(int cause, LONG osError, const char *fileName)
{
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowArchiveException(int cause) { throw new CArchiveException(cause); }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
