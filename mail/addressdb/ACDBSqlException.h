#pragma once
// A syntax failure of the SQL parser, or a construct the evaluation does not
// carry out. Thrown by pointer and deleted by the catcher; the parser's entry
// points report their stage code instead of the code carried.
#include "platform/mfc/Exception.h"

class ACDBSqlException : public CException {
    DECLARE_DYNAMIC(ACDBSqlException)
public:
    explicit ACDBSqlException(DWORD code) : m_nCode(code) {}
    DWORD m_nCode;
};

[[noreturn]] void ACDBThrowSqlException(DWORD code);
