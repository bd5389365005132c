#pragma once
#include "platform/mfc/Exception.h"

// Failure of the storage layer, thrown by pointer like every class-library
// exception and freed by the catcher with Delete(). The codes are those the
// database errors translate (see ConvertDBError).
class ACStorageException : public CException {
    DECLARE_DYNAMIC(ACStorageException)
public:
    enum Code {
        notStarted = 2, // ACStorage::Open before StorageStartup
        badFormat = 3,  // the file is not a storage file or its structure is damaged; message: the full path
        noBuffer = 4,   // every block buffer is referenced
        diskFull = 5,   // the zone bitmap has no clear bit; message: the full path
        noInode = 6,    // every inode slot is referenced, or the inode bitmap has no clear bit
    };

    explicit ACStorageException(int code, const char *message = nullptr);

    // The layer has no texts of its own: always FALSE with an empty text;
    // callers show their own.
    BOOL GetErrorMessage(char *text, UINT size, UINT *helpContext = nullptr) const override;

    int m_nCode;
    CString m_strMessage; // empty when none was given
};

[[noreturn]] void ACThrowStorageException(int code, const char *message = nullptr);
