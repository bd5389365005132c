#pragma once
#include "platform/mfc/Win.h"

// Exceptions of the class library: allocated with new, thrown by pointer and
// released by the catcher with Delete().
class CException {
public:
    CException() = default;
    virtual ~CException() = default;
    CException(const CException &) = delete;
    CException &operator=(const CException &) = delete;

    void Delete() { delete this; }
    // Fills `text` (at most `size` bytes, terminated) with a description.
    virtual BOOL GetErrorMessage(char *text, UINT size) const;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = 0, const char *fileName = nullptr);

    // The cause that fits a GetLastError code.
    static int OsErrorToException(LONG osError);
    // Throws a new CFileException for the cause.
    [[noreturn]] static void ThrowOsError(LONG osError, const char *fileName = nullptr);

    BOOL GetErrorMessage(char *text, UINT size) const override;

    int m_cause;
    LONG m_lOsError;
    char m_strFileName[MAX_PATH];
};

class CArchiveException : public CException {
public:
    enum Cause { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    BOOL GetErrorMessage(char *text, UINT size) const override;

    int m_cause;
};

// An operation the object does not offer.
class CNotSupportedException : public CException {
public:
    CNotSupportedException() = default;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char *fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause);
[[noreturn]] void AfxThrowNotSupportedException();
