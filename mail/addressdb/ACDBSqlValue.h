#pragma once
// A value of the SQL evaluation: Null, a code page 932 text, a 32-bit
// integer, a double or a boolean.
#include "mail/addressdb/ACDBSqlNode.h"

#include <cstdint>

#include "platform/mfc/OleVariant.h"

class ACDBSqlValue : public ACDBSqlNode {
public:
    enum Type { Null = 1, String = 2, Integer = 3, Double = 4, Boolean = 5 };

    ACDBSqlValue() = default;
    static std::unique_ptr<ACDBSqlValue> MakeNull();
    static std::unique_ptr<ACDBSqlValue> MakeString(LPCSTR text);
    static std::unique_ptr<ACDBSqlValue> MakeInteger(int32_t value);
    static std::unique_ptr<ACDBSqlValue> MakeDouble(double value);
    static std::unique_ptr<ACDBSqlValue> MakeBoolean(bool value);

    int GetKind() const override { return ACDBSQL_VALUE; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlValue> CloneValue() const;
    // String: not empty; Integer and Boolean: not 0; Double: not 0.0.
    int IsTrue() const override;

    // Null: empty; Integer "%d"; Double "%f"; Boolean "True" or "False".
    CString GetText() const;
    // Integer and Boolean as they are, Double truncated toward zero, others 0.
    int32_t GetInteger() const;
    double GetDouble() const;

    // For writing a field: VT_NULL, VT_BSTR holding the code page bytes,
    // VT_I4, VT_R8, or VT_BOOL (-1 for true). `variant` must be cleared.
    void ToVariant(VARIANT *variant) const;
    // For reading a field; a type without a rule gives Null.
    static std::unique_ptr<ACDBSqlValue> FromVariant(const VARIANT &variant);

    int m_nType = Null;
    CString m_strText; // String
    int32_t m_nValue = 0; // Integer, Boolean (0 or 1)
    double m_dValue = 0.0; // Double
};

// The node as a value, or none.
inline const ACDBSqlValue *ACDBSqlAsValue(const ACDBSqlNode *node)
{
    return node && node->GetKind() == ACDBSQL_VALUE ? static_cast<const ACDBSqlValue *>(node) : nullptr;
}
