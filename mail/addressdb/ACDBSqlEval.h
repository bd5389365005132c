#pragma once
// What the SQL evaluation computes on values: the operators, the value
// comparison, LIKE patterns and the function table.
#include "mail/addressdb/ACDBFold.h"
#include "mail/addressdb/ACDBSqlValue.h"

#include <memory>

class ACDBSqlValueList;

struct ACDBSqlFunctionEntry {
    const char *name;
    ACDBSqlNodePtr (*evaluate)(const ACDBSqlNode *arguments, ACDBResultSet *resultSet);
};

// The entry of a function name (case-insensitive), or none.
const ACDBSqlFunctionEntry *ACDBSqlFindFunction(LPCSTR name);

// The operator (a token code) applied to values; `right` is none for a
// prefix operator. Operand types without a rule raise ACDBException 3071.
std::unique_ptr<ACDBSqlValue> ACDBSqlApplyOperator(int op, int negated, const ACDBSqlValue &left,
                                                   const ACDBSqlValue *right);

// Both Null are equal; otherwise the types must agree (or 3071). Texts
// compare under the compare fold.
int ACDBSqlCompareValues(const ACDBSqlValue &left, const ACDBSqlValue &right);

// A double truncated toward zero into 32 bits; NaN and values outside the
// range give 0x80000000, as the processor's own conversion does.
int32_t ACDBSqlTruncate(double value);

// A LIKE pattern: '*' is a wildcard only as its first or last character.
struct ACDBSqlLikePattern {
    explicit ACDBSqlLikePattern(LPCSTR pattern);
    bool Match(LPCSTR text) const;

    ACDBFoldFn m_fold = ACDBFoldCharForMatch;
    CString m_strCore;
    char m_chWildcard = '*';
    bool m_bLeading = false;
    bool m_bTrailing = false;
};
