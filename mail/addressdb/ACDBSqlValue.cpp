/*
 * Implements a tagged value: the Make functions set the type and the one field belonging to it,
 * and the readers switch on that type before touching a field. Readers convert instead of failing,
 * so a type with no conversion yields an empty text, zero or false.
 */
#include "mail/addressdb/ACDBSqlValue.h"

#include "mail/addressdb/ACDBSqlEval.h"

#include <cstdio>

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::MakeNull() { return std::make_unique<ACDBSqlValue>(); }

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::MakeString(LPCSTR text)
{
    auto v = std::make_unique<ACDBSqlValue>();
    v->m_nType = String;
    // A null pointer becomes an empty text that is still of type String, not a Null value.
    v->m_strText = text ? text : "";
    return v;
}

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::MakeInteger(int32_t value)
{
    auto v = std::make_unique<ACDBSqlValue>();
    v->m_nType = Integer;
    v->m_nValue = value;
    return v;
}

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::MakeDouble(double value)
{
    auto v = std::make_unique<ACDBSqlValue>();
    v->m_nType = Double;
    v->m_dValue = value;
    return v;
}

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::MakeBoolean(bool value)
{
    auto v = std::make_unique<ACDBSqlValue>();
    v->m_nType = Boolean;
    // True is held as 1, so GetInteger gives 1 here, while ToVariant writes -1.
    v->m_nValue = value ? 1 : 0;
    return v;
}

ACDBSqlNodePtr ACDBSqlValue::Clone() const { return CloneValue(); }

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::CloneValue() const
{
    auto v = std::make_unique<ACDBSqlValue>();
    v->m_nType = m_nType;
    v->m_strText = m_strText;
    v->m_nValue = m_nValue;
    v->m_dValue = m_dValue;
    return v;
}

int ACDBSqlValue::IsTrue() const
{
    switch (m_nType) {
    case String:
        // Only emptiness counts, so the texts "0" and "False" are both true.
        return !m_strText.IsEmpty();
    case Integer:
    case Boolean:
        return m_nValue != 0;
    case Double:
        return m_dValue != 0.0;
    default:
        return 0;
    }
}

CString ACDBSqlValue::GetText() const
{
    char buffer[400]; // "%f" of the largest double: 309 digits and 7 more
    switch (m_nType) {
    case String:
        return m_strText;
    case Integer:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(m_nValue));
        return CString(buffer);
    case Double:
        // Six digits follow the point: 2.5 gives "2.500000", and 0.0000001 gives "0.000000"
        // although IsTrue counts it as true.
        std::snprintf(buffer, sizeof buffer, "%f", m_dValue);
        return CString(buffer);
    case Boolean:
        return CString(m_nValue ? "True" : "False");
    default:
        return CString();
    }
}

int32_t ACDBSqlValue::GetInteger() const
{
    switch (m_nType) {
    case Integer:
    case Boolean:
        return m_nValue;
    case Double:
        return ACDBSqlTruncate(m_dValue);
    // A String lands here too; its text is not parsed, so "12" gives 0.
    default:
        return 0;
    }
}

double ACDBSqlValue::GetDouble() const
{
    switch (m_nType) {
    case Integer:
    case Boolean:
        return m_nValue;
    case Double:
        return m_dValue;
    default:
        return 0.0;
    }
}
