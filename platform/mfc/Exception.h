#pragma once
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

// Exceptions of the class library: allocated with new, thrown by pointer and
// released by the catcher with Delete().
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    CException(const CException &) = delete;
    CException &operator=(const CException &) = delete;

    void Delete() { delete this; }
    // Fills `text` (at most `size` bytes, terminated) with a description;
    // FALSE when the exception has none.
    virtual BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const;
    // Shows the description in a message box (style as MessageBox; 0 is MB_OK);
    // the string resource `messageId` when there is no description. Answers
    // the button pressed.
    virtual int ReportError(UINT type = 0, UINT messageId = 0) const;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;
};

// Thrown after the user has already been told (a refused dialog value).
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

// A resource or window that could not be loaded or created.
class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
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

    explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr);

    // The cause that fits a Win32 error code (GetLastError numbering).
    static int OsErrorToException(LONG osError);
    // The cause that fits a C errno value.
    static int ErrnoToException(int error);
    [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
    [[noreturn]] static void ThrowErrno(int error, LPCSTR fileName = nullptr);

    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr);
    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);
