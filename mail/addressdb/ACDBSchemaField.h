#pragma once
// One field of a table's schema: where its slot lies in a record and what
// it holds.
#include "platform/mfc/String.h"

#include <cstdint>
#include <vector>

enum : uint16_t {
    ACDBTypeBoolean = 0x0010,
    ACDBTypeShort = 0x0021,
    ACDBTypeLong = 0x0032,
    ACDBTypeDouble = 0x0043,
    ACDBTypeDate = 0x0053,
    ACDBTypeText = 0x1060,
    ACDBTypeMemo = 0x2072,
    ACDBTypeBinary = 0x2092,
    ACDBTypeShortText = 0x4084, // 12 bytes inline, the whole text as a blob
};

struct ACDBSchemaField {
    enum Flags { autoIncrement = 2, required = 4, zeroLengthAllowed = 8 };

    uint16_t m_nId = 0;
    uint16_t m_nOffset = 0;       // of the slot's flag byte
    uint16_t m_nSize = 0;         // of the value part
    uint16_t m_nDeclaredSize = 0; // reported text size of 0x4084
    CString m_strName;
    uint16_t m_nType = 0;
    uint32_t m_nFlags = 0;
    uint32_t m_nExtra = 0;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};

// One index of a table's schema: the fields whose values it keys.
struct ACDBSchemaIndex {
    uint16_t m_nId = 0;
    std::vector<uint16_t> m_keyFields; // field ids in key order
    CString m_strName;
    uint32_t m_nFlags = 0;
};
