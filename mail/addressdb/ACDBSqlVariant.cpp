// Field values as OLE Automation variants: reading columns and the records
// a sub-select returns.
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlValue.h"
#include "mail/addressdb/ACDBStatementRunner.h"

#include <utility>

void ACDBSqlValue::ToVariant(VARIANT *variant) const
{
    // VariantInit only marks the variant empty and frees nothing, so a string it still owned would
    // leak.
    VariantInit(variant);
    switch (m_nType) {
    case String:
        // The engine's string variants carry the code page bytes as they are.
        variant->vt = VT_BSTR;
        // The length is in bytes and nothing is widened, so FromVariant must measure the string in
        // bytes as well.
        variant->bstrVal = SysAllocStringByteLen(m_strText, static_cast<UINT>(m_strText.GetLength()));
        if (!variant->bstrVal) {
            // Resetting the type before the throw leaves the caller an empty variant instead of a
            // string type with no string.
            variant->vt = VT_EMPTY;
            AfxThrowMemoryException();
        }
        break;
    case Integer:
        variant->vt = VT_I4;
        variant->lVal = m_nValue;
        break;
    case Double:
        variant->vt = VT_R8;
        variant->dblVal = m_dValue;
        break;
    case Boolean:
        variant->vt = VT_BOOL;
        // A Boolean does not come back as one: true is written as -1, and FromVariant returns it
        // as Integer -1.
        variant->boolVal = m_nValue ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        variant->vt = VT_NULL;
        break;
    }
}

std::unique_ptr<ACDBSqlValue> ACDBSqlValue::FromVariant(const VARIANT &v)
{
    switch (v.vt) {
    case VT_I2:
        return MakeInteger(v.iVal);
    case VT_BOOL: // a true field reads as Integer -1
        return MakeInteger(static_cast<SHORT>(v.boolVal));
    case VT_I4:
        return MakeInteger(v.lVal);
    case VT_I1:
        // The byte is taken as unsigned, so a stored -1 reads as 255.
        return MakeInteger(static_cast<unsigned char>(v.cVal));
    case VT_UI1:
        return MakeInteger(v.bVal);
    case VT_UI2:
        return MakeInteger(v.uiVal);
    case VT_INT:
        return MakeInteger(v.intVal);
    case VT_R4:
        return MakeDouble(v.fltVal);
    case VT_R8:
        return MakeDouble(v.dblVal);
    case VT_DATE: // days since 30 December 1899, the time as the fraction
        return MakeDouble(v.date);
    case VT_CY:
        // Currency is an integer scaled by 10000, so 12345 stands for 1.2345.
        return MakeDouble(static_cast<double>(v.cyVal.int64) / 10000.0);
    case VT_BSTR: {
        auto value = MakeString("");
        // A null BSTR counts as an empty string, so the result stays an empty String and does not
        // turn into Null.
        if (v.bstrVal)
            value->m_strText = CString(reinterpret_cast<const char *>(v.bstrVal),
                                       static_cast<int>(SysStringByteLen(v.bstrVal)));
        return value;
    }
    default: // VT_EMPTY, VT_NULL, and types without a value here
        return MakeNull();
    }
}

namespace {

// A variant cleared when it goes, also on the way out of an exception.
struct ScopedVariant {
    // The destructor clears the variant even if the call meant to fill it throws, so it must be
    // valid from the start.
    ScopedVariant() { VariantInit(&v); }
    ~ScopedVariant() { VariantClear(&v); }
    VARIANT v;
};

} // namespace

ACDBSqlNodePtr ACDBSqlColumn::Evaluate(ACDBResultSet *resultSet) const
{
    ScopedVariant value;
    resultSet->GetFieldValue(m_strName, &value.v);
    return ACDBSqlValue::FromVariant(value.v);
}

// Runs the sub-select once, gathers its record numbers into a selection, and lets the outer result
// set pick the records whose tested column is among them. Any shape other than a column tested
// against a select raises exception 0.
ACDBSqlNodePtr ACDBSqlIn::Reduce(ACDBResultSet *resultSet) const
{
    if (!m_pTested || m_pTested->GetKind() != ACDBSQL_COLUMN || !m_pList || m_pList->GetKind() != ACDBSQL_SELECT)
        ACDBThrowSqlException(0);
    const auto &column = static_cast<const ACDBSqlColumn &>(*m_pTested);
    ACDBStatementRunner runner(resultSet->GetDatabaseFile());
    ACDBResultSetRef sub;
    sub.p = runner.ExecuteParsed(m_pList.get());
    std::unique_ptr<ACDBSqlSelection> members = resultSet->CreateEmptySelection();
    if (!members)
        members = std::make_unique<ACDBSqlSelection>();
    if (sub.p && !sub.p->IsBOF() && !sub.p->IsEOF()) {
        while (!sub.p->IsEOF()) {
            // Declared inside the loop so that each record's value is cleared before the next one
            // is read.
            ScopedVariant number;
            sub.p->GetFieldValue("NO", &number.v);
            // NO is a record number, so 1 becomes index 0; a Null or any type but VT_I4 adds
            // nothing.
            if (number.v.vt == VT_I4)
                members->Add(number.v.lVal - 1, 1);
            sub.p->Move(1);
        }
    }
    // NOT IN is applied to the finished set: with 4 records and members 0 and 2, the complement
    // holds 1 and 3.
    if (m_nNegated)
        members->Complement();
    auto selected = resultSet->SelectWhereFieldIn(column.m_strName, members.get());
    sub.Release();
    return selected;
}
