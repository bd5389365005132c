/*
 * Turns a parse tree into one line of text by recursive descent, so that a test can compare whole
 * trees as strings. shape() switches on the node's kind, prints the parts of that kind in a fixed
 * order and calls itself for the children, mostly through opt() and items(). Nothing is kept
 * between calls and the tree is only read. The text is an exact contract: a changed space, bracket
 * or order here breaks the strings that tests expect.
 */
#include "tests/mail/addressdb/SqlShape.h"

#include "mail/addressdb/ACDBSqlEval.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBSqlSelection.h"
#include "mail/addressdb/ACDBSqlValue.h"

#include <cstdio>

namespace AddressDBTest {

namespace {

// Gives operator tokens distinct spellings, so two trees that differ only in the operator never
// print alike. Prefix and binary minus share "-" and are told apart by the number of operands
// printed after it. An unlisted token becomes "?" and so shows up in the compared text.
const char *opName(int op)
{
    switch (op) {
    case ACDBTOK_EQ: return "=";
    case ACDBTOK_NE: return "<>";
    case ACDBTOK_LE: return "<=";
    case ACDBTOK_LT: return "<";
    case ACDBTOK_GE: return ">=";
    case ACDBTOK_GT: return ">";
    case ACDBTOK_PLUS: return "+";
    case ACDBTOK_MINUS: return "-";
    case ACDBTOK_STAR: return "*";
    case ACDBTOK_SLASH: return "/";
    case ACDBTOK_BACKSLASH: return "\\";
    case ACDBTOK_AMPERSAND: return "&";
    case ACDBTOK_CARET: return "^";
    case ACDBTOK_MOD: return "MOD";
    case ACDBTOK_AND: return "AND";
    case ACDBTOK_OR: return "OR";
    case ACDBTOK_XOR: return "XOR";
    case ACDBTOK_EQV: return "EQV";
    case ACDBTOK_IMP: return "IMP";
    case ACDBTOK_NOT: return "NOT";
    case ACDBTOK_LIKE: return "LIKE";
    case ACDBTOK_IS: return "IS";
    case ACDBTOK_BETWEEN: return "BETWEEN";
    default: return "?";
    }
}

std::string opt(const ACDBSqlNode *node) { return node ? shape(node) : "-"; }

// An empty list still prints its brackets, as [] or {}, and so differs from an absent list, which
// opt() prints as "-".
std::string items(const std::vector<ACDBSqlNodePtr> &list, const char *open, const char *close)
{
    std::string s = open;
    for (size_t i = 0; i < list.size(); ++i) {
        // The separator goes before every item but the first, so none trails.
        if (i)
            s += ", ";
        s += shape(list[i].get());
    }
    return s + close;
}

// Copies by length rather than up to the first NUL, so a zero byte inside the string survives into
// the compared text.
std::string text(const CString &s) { return std::string(static_cast<LPCSTR>(s), static_cast<size_t>(s.GetLength())); }

} // namespace

std::string shape(const ACDBSqlNode *node)
{
    if (!node)
        return "<none>";
    // Used for the two number forms only; text of unbounded length is joined as std::string. The
    // longest "d:%.17g" result is far below 64 characters.
    char buffer[64];
    // The kind alone justifies each static_cast below: a node whose GetKind() doesn't match its
    // class would be read through the wrong type.
    switch (node->GetKind()) {
    case ACDBSQL_VALUE: {
        const auto &v = static_cast<const ACDBSqlValue &>(*node);
        switch (v.m_nType) {
        case ACDBSqlValue::Null: return "NULL";
        case ACDBSqlValue::Boolean: return v.m_nValue ? "TRUE" : "FALSE";
        case ACDBSqlValue::Integer: std::snprintf(buffer, sizeof buffer, "i:%d", static_cast<int>(v.m_nValue)); return buffer;
        // Seventeen significant digits tell any two different doubles apart, at the price of long
        // forms: 2.5 prints as d:2.5, but 0.1 as d:0.10000000000000001.
        case ACDBSqlValue::Double: std::snprintf(buffer, sizeof buffer, "d:%.17g", v.m_dValue); return buffer;
        // Quotes inside the text are not doubled, so it's prints as 'it's'.
        default: return "'" + text(v.m_strText) + "'";
        }
    }
    case ACDBSQL_COLUMN: {
        const auto &c = static_cast<const ACDBSqlColumn &>(*node);
        // An empty column name stands for all columns: alone it prints "*", with table t it prints
        // "t.*".
        const std::string name = c.m_strName.IsEmpty() ? "*" : text(c.m_strName);
        return c.m_strTable.IsEmpty() ? name : text(c.m_strTable) + "." + name;
    }
    case ACDBSQL_OPERATOR: {
        const auto &o = static_cast<const ACDBSqlOperator &>(*node);
        std::string s = std::string("(") + opName(o.m_nOperator) + (o.m_nNegated ? "! " : " ") + opt(o.m_pLeft.get());
        // The right operand is left out when null, not shown as "-". That is what makes a prefix
        // operator print as (NOT x).
        if (o.m_pRight)
            s += " " + shape(o.m_pRight.get());
        return s + ")";
    }
    case ACDBSQL_BETWEEN: {
        const auto &b = static_cast<const ACDBSqlBetween &>(*node);
        return std::string("(BETWEEN") + (b.m_nBetweenNegated ? "! " : " ") + opt(b.m_pTested.get()) + " " +
               opt(b.m_pLeft.get()) + " " + opt(b.m_pRight.get()) + ")";
    }
    case ACDBSQL_IN: {
        const auto &in = static_cast<const ACDBSqlIn &>(*node);
        return std::string("(IN") + (in.m_nNegated ? "! " : " ") + opt(in.m_pTested.get()) + " " +
               opt(in.m_pList.get()) + ")";
    }
    case ACDBSQL_ALIAS: {
        const auto &a = static_cast<const ACDBSqlAlias &>(*node);
        return "(AS " + text(a.m_strAlias) + " " + opt(a.m_pExpression.get()) + ")";
    }
    case ACDBSQL_FUNCTION: {
        const auto &f = static_cast<const ACDBSqlFunction &>(*node);
        // The arguments follow the name with no space: an entry named LEFT with a list of column a
        // and integer 2 prints FN:LEFT[a, i:2]. With null arguments the name is followed by "-".
        return std::string("FN:") + (f.m_pEntry ? f.m_pEntry->name : "?") + opt(f.m_pArguments.get());
    }
    case ACDBSQL_LIST: return items(static_cast<const ACDBSqlList &>(*node).m_items, "[", "]");
    case ACDBSQL_VALUELIST: return items(static_cast<const ACDBSqlValueList &>(*node).m_items, "{", "}");
    case ACDBSQL_TABLE: {
        const auto &t = static_cast<const ACDBSqlTable &>(*node);
        std::string s = "(TABLE " + text(t.m_strName);
        // The join is printed before the alias, so a table with both reads (TABLE a (JOIN ...) AS
        // x).
        if (t.m_pJoin)
            s += " " + shape(t.m_pJoin.get());
        if (!t.m_strAlias.IsEmpty())
            s += " AS " + text(t.m_strAlias);
        return s + ")";
    }
    case ACDBSQL_JOIN: {
        const auto &j = static_cast<const ACDBSqlJoin &>(*node);
        // The join type is printed as its raw number, so a test has to state the numeric value.
        // The conditions follow in stored order.
        std::string s = "(JOIN " + std::to_string(j.m_nType) + " " + opt(j.m_pTable.get());
        for (const auto &c : j.m_conditions)
            s += " " + shape(c.get());
        return s + ")";
    }
    case ACDBSQL_JOINCONDITION: {
        const auto &c = static_cast<const ACDBSqlJoinCondition &>(*node);
        // The comparison stands between its operands here, unlike the operator nodes, which print
        // it first.
        return "(ON " + std::to_string(c.m_nConnective) + " " + opt(c.m_pLeft.get()) + " " + opName(c.m_nOperator) +
               " " + opt(c.m_pRight.get()) + ")";
    }
    case ACDBSQL_SELECT: {
        const auto &s = static_cast<const ACDBSqlSelect &>(*node);
        // All five clauses are printed whether set or not: quantifier 0 with only a column list
        // holding * gives (SELECT 0 [*] - - - -).
        return "(SELECT " + std::to_string(s.m_nQuantifier) + " " + opt(s.m_pColumns.get()) + " " +
               opt(s.m_pFrom.get()) + " " + opt(s.m_pWhere.get()) + " " + opt(s.m_pGroupBy.get()) + " " +
               opt(s.m_pOrderBy.get()) + ")";
    }
    case ACDBSQL_ORDERITEM: {
        const auto &o = static_cast<const ACDBSqlOrderItem &>(*node);
        return std::string(o.m_nDescending ? "(DESC " : "(ASC ") + opt(o.m_pColumn.get()) + ")";
    }
    case ACDBSQL_DELETE: {
        const auto &d = static_cast<const ACDBSqlDelete &>(*node);
        return "(DELETE " + opt(d.m_pFrom.get()) + " " + opt(d.m_pWhere.get()) + ")";
    }
    case ACDBSQL_INSERT: {
        const auto &i = static_cast<const ACDBSqlInsert &>(*node);
        return "(INSERT " + opt(i.m_pTable.get()) + " " + opt(i.m_pColumns.get()) + " " + opt(i.m_pSource.get()) + ")";
    }
    case ACDBSQL_UPDATE: {
        const auto &u = static_cast<const ACDBSqlUpdate &>(*node);
        return "(UPDATE " + opt(u.m_pTable.get()) + " " + opt(u.m_pAssignments.get()) + " " + opt(u.m_pWhere.get()) +
               ")";
    }
    case ACDBSQL_ASSIGNMENT: {
        const auto &a = static_cast<const ACDBSqlAssignment &>(*node);
        return "(SET " + opt(a.m_pColumn.get()) + " " + opt(a.m_pExpression.get()) + ")";
    }
    case ACDBSQL_DROP: return "(DROP " + opt(static_cast<const ACDBSqlDrop &>(*node).m_pTable.get()) + ")";
    case ACDBSQL_SELECTION: {
        const auto &s = static_cast<const ACDBSqlSelection &>(*node);
        std::string out = "{sel";
        // Starts before index 0 and follows Next() until it answers a negative number. Indexes 1
        // and 4 print {sel 1 4}; an empty selection prints {sel}.
        for (int i = s.Next(-1, 1); i >= 0; i = s.Next(i, 1))
            out += " " + std::to_string(i);
        return out + "}";
    }
    // A kind without a case prints its number, so the failing comparison names it.
    default: return "<kind " + std::to_string(node->GetKind()) + ">";
    }
}

} // namespace AddressDBTest
