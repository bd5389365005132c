#pragma once
#include "platform/mfc/Exception.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

// Unbuffered file over an operating-system handle (a Win32 handle; a POSIX
// descriptor on the host tree). Failures throw CFileException*. Every member
// that touches the file is virtual so that other byte stores can stand in.
class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens the file or throws CFileException*.
    CFile(LPCSTR fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;

    // FALSE on failure; the cause goes to `error` when given.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException *error = nullptr);
    // Up to count bytes; returns the number read (0 at the end of the file).
    virtual UINT Read(void *buffer, UINT count);
    virtual void Write(const void *buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCSTR path) { m_strFileName = path; }

    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    bool IsOpen() const { return m_hFile != hFileNull(); }

    // The closed-file handle (INVALID_HANDLE_VALUE), without the Win32 headers.
    static HANDLE hFileNull() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

    HANDLE m_hFile;

protected:
    CString m_strFileName;
};

// Test hook for fault sweeps: called before every CFile::Write; true makes
// that write fail as on a full disk (CFileException diskFull). Never set by
// the programs.
extern bool (*afxFileWriteFault)(const CFile &file);

// The absolute, normalised form of `fileIn` (relative names against the
// current folder) into `pathOut`, which holds MAX_PATH bytes. FALSE, with the
// input copied as far as it fits, when it cannot be resolved.
BOOL AfxFullPath(LPSTR pathOut, LPCSTR fileIn);
