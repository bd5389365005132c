#pragma once
// The error type of the database object layer, and the conversion of the
// lower layers' exceptions into it. Thrown by pointer; the catcher shows it
// with ReportError and frees it with Delete.
#include "platform/mfc/Exception.h"
#include "platform/mfc/String.h"

// Codes raised by the engine besides the parser's stage codes.
enum : DWORD {
    ACDB_E_CLOSED_TABLEDEF = 2002,     // record set opened on a closed table definition
    ACDB_E_FALLBACK = 0x800A0BB8,      // conversion fallback, deleted record
    ACDB_E_ALREADY_OPEN = 0x800A0BBE,  // exclusive open of a path open exclusively
    ACDB_E_FILE_NOT_FOUND = 0x800A0BBD,
    ACDB_E_BOUND_FIELD = 0x800A0BCA,   // bound read of a missing field
    ACDB_E_NO_CURRENT = 0x800A0BCD,    // no current record
    ACDB_E_DISK_FULL = 0x800A0BD2,
    ACDB_E_OUT_OF_MEMORY = 0x800A0BDB,
    ACDB_E_SHARING = 0x800A0BE5,
    ACDB_E_TOO_MANY_FILES = 0x800A0BE8,
    ACDB_E_BAD_FILE = 0x800A0BE9,
    ACDB_E_ACCESS_DENIED = 0x800A0BEB,
    ACDB_E_TYPE_MISMATCH = 0x800A0BFF, // an operator without a rule for its operands
    ACDB_E_STORAGE_FULL = 0x800A0C35,
    ACDB_E_NOT_ONE_TABLE = 0x800A0C45,
    ACDB_E_BAD_TABLE_NAME = 0x800A0C69,
    ACDB_E_FIELD_NOT_FOUND = 0x800A0C7B,
    ACDB_E_NOT_STARTED = 0x800A0CCE,
    ACDB_E_NOT_A_DATABASE = 0x800A0D0F,
};

struct ACDBErrorInfo {
    DWORD m_code = 0;
    CString m_text1;       // always empty
    CString m_description; // the formed message
    CString m_text3;       // always empty
    DWORD m_value = 0;     // always 0
};

class ACDBException : public CException {
    DECLARE_DYNAMIC(ACDBException)
public:
    // Forms the message from the string table (the default text when there
    // is none) with `argument` (may be null) as the only argument.
    ACDBException(DWORD code, LPCSTR argument);
    ~ACDBException() override;

    // FALSE without a description; otherwise the description cut to
    // maxLength - 1 bytes, and a help context of 0.
    BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT *helpContext = nullptr) const override;

    // The code the exception was raised with (0 without error information).
    DWORD GetCode() const { return m_pErrorInfo ? m_pErrorInfo->m_code : 0; }

    ACDBErrorInfo *m_pErrorInfo;
};

// Added to (code - 0x800A0BB7) to give the string resource of a code; 0
// turns the string table off.
extern DWORD ACDBErrorStringBase;

// Loads the string resource `id` into `text`; FALSE when there is none. The
// default loads from the program's resources.
typedef BOOL (*ACDBErrorStringLoader)(UINT id, CString &text);
extern ACDBErrorStringLoader ACDBLoadErrorString;

// The text shown for a code without a string of its own.
extern const char ACDBNoMessageText[];

// Throws a new ACDBException.
[[noreturn]] void RaiseDBError(DWORD code, LPCSTR argument);

// Throws the ACDBException that stands for a caught exception: an
// ACDBException again as it is, storage and file exceptions by their code
// or cause (with their message or file name as the argument), anything else
// as the fallback code. Every other exception than an ACDBException is
// deleted first.
[[noreturn]] void ConvertDBError(CException *e);
