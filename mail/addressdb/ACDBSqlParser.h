#pragma once
// The tokenizer and recursive-descent parser of the engine's SQL dialect.
#include "mail/addressdb/ACDBSqlNode.h"
#include "platform/mfc/Types.h"

#include <cstdint>

// Token codes: keywords (synonyms share one code), then punctuation and
// literals.
enum ACDBSqlToken {
    ACDBTOK_ADD = 1,
    ACDBTOK_ALL = 2,
    ACDBTOK_ALTER = 3,
    ACDBTOK_AND = 4,
    ACDBTOK_ANY = 5,
    ACDBTOK_AS = 6,
    ACDBTOK_ASC = 7,
    ACDBTOK_AVG = 8,
    ACDBTOK_BETWEEN = 9,
    ACDBTOK_BINARY = 10,
    ACDBTOK_BOOLEAN = 11,
    ACDBTOK_BY = 12,
    ACDBTOK_BYTE = 13,
    ACDBTOK_ALPHANUMERIC = 14,
    ACDBTOK_COLUMN = 15,
    ACDBTOK_CONSTRAINT = 16,
    ACDBTOK_COUNT = 17,
    ACDBTOK_AUTOINCREMENT = 18,
    ACDBTOK_CREATE = 19,
    ACDBTOK_CURRENCY = 20,
    ACDBTOK_DATABASE = 21,
    ACDBTOK_DATE = 22,
    ACDBTOK_DELETE = 23,
    ACDBTOK_DESC = 24,
    ACDBTOK_DISALLOW = 25,
    ACDBTOK_DISTINCT = 26,
    ACDBTOK_DISTINCTROW = 27,
    ACDBTOK_DROP = 28,
    ACDBTOK_EQV = 29,
    ACDBTOK_EXISTS = 30,
    ACDBTOK_DOUBLE = 31,
    ACDBTOK_FOREIGN = 32,
    ACDBTOK_FROM = 33,
    ACDBTOK_GROUP = 34,
    ACDBTOK_GUID = 35,
    ACDBTOK_HAVING = 36,
    ACDBTOK_IGNORE = 37,
    ACDBTOK_IMP = 38,
    ACDBTOK_IN = 39,
    ACDBTOK_INDEX = 40,
    ACDBTOK_INNER = 41,
    ACDBTOK_INSERT = 42,
    ACDBTOK_INT = 43,
    ACDBTOK_INTO = 44,
    ACDBTOK_JOIN = 45,
    ACDBTOK_KEY = 46,
    ACDBTOK_LEFT = 47,
    ACDBTOK_LEVEL = 48,
    ACDBTOK_LIKE = 49,
    ACDBTOK_LONGTEXT = 50,
    ACDBTOK_MAX = 51,
    ACDBTOK_MIN = 52,
    ACDBTOK_MOD = 53,
    ACDBTOK_NOT = 54,
    ACDBTOK_NULL = 55,
    ACDBTOK_ON = 56,
    ACDBTOK_OPTION = 57,
    ACDBTOK_OR = 58,
    ACDBTOK_ORDER = 59,
    ACDBTOK_OUTER = 60,
    ACDBTOK_OWNERACCESS = 61,
    ACDBTOK_PARAMETERS = 62,
    ACDBTOK_PERCENT = 63,
    ACDBTOK_PIVOT = 64,
    ACDBTOK_PRIMARY = 65,
    ACDBTOK_PROCEDURE = 66,
    ACDBTOK_FLOAT4 = 67,
    ACDBTOK_REFERENCES = 68,
    ACDBTOK_RIGHT = 69,
    ACDBTOK_SELECT = 70,
    ACDBTOK_SET = 71,
    ACDBTOK_INTEGER2 = 72,
    ACDBTOK_SOME = 73,
    ACDBTOK_STDEV = 74,
    ACDBTOK_STDEVP = 75,
    ACDBTOK_SUM = 76,
    ACDBTOK_TABLE = 77,
    ACDBTOK_TABLEID = 78,
    ACDBTOK_TIME = 79,
    ACDBTOK_DATETIME = 80,
    ACDBTOK_TOP = 81,
    ACDBTOK_TRANSFORM = 82,
    ACDBTOK_UNION = 83,
    ACDBTOK_UNIQUE = 84,
    ACDBTOK_UPDATE = 85,
    ACDBTOK_VALUES = 86,
    ACDBTOK_VAR = 87,
    ACDBTOK_VARP = 88,
    ACDBTOK_WHERE = 89,
    ACDBTOK_WITH = 90,
    ACDBTOK_XOR = 91,
    ACDBTOK_IS = 92,
    ACDBTOK_TRUE = 93,
    ACDBTOK_FALSE = 94,
    ACDBTOK_IDENTIFIER = 100, // a word that is no keyword, or a bracketed name
    ACDBTOK_DATE_LITERAL = 102,
    ACDBTOK_CARET = 103,
    ACDBTOK_MINUS = 104,
    ACDBTOK_STAR = 105,
    ACDBTOK_SLASH = 106,
    ACDBTOK_BACKSLASH = 107,
    ACDBTOK_PLUS = 108,
    ACDBTOK_AMPERSAND = 109,
    ACDBTOK_EQ = 110,
    ACDBTOK_NE = 111,
    ACDBTOK_LE = 112,
    ACDBTOK_LT = 113,
    ACDBTOK_GE = 114,
    ACDBTOK_GT = 115,
    ACDBTOK_LPAREN = 116,
    ACDBTOK_RPAREN = 117,
    ACDBTOK_DOT = 118,
    ACDBTOK_COMMA = 119,
    ACDBTOK_END = 120, // end of text or ';'
    ACDBTOK_INTEGER_LITERAL = 200,
    ACDBTOK_FLOAT_LITERAL = 201,
    ACDBTOK_STRING_LITERAL = 202,
};

// LIKE, IS and the six relations: the operators a comparison node holds.
bool ACDBIsComparisonToken(int token);

// Codes a failed parse reports: the stage (clause) in force at the failure.
enum : DWORD {
    ACDBSQL_E_SYNTAX = 0x800A0C39, // outside any clause, and every expression
    ACDBSQL_E_DELETE = 0x800A0C3A,
    ACDBSQL_E_FROM = 0x800A0C3B,
    ACDBSQL_E_GROUPBY = 0x800A0C3C,
    ACDBSQL_E_INSERT = 0x800A0C3E,
    ACDBSQL_E_JOIN = 0x800A0C3F,
    ACDBSQL_E_ORDERBY = 0x800A0C42,
    ACDBSQL_E_SELECT = 0x800A0C45,
    ACDBSQL_E_UPDATE = 0x800A0C48, // UPDATE and DROP
    ACDBSQL_E_WHERE = 0x800A0C49,
    ACDBSQL_E_MEMORY = 0x800A0BDB,
};

// The keyword code of a word (case-insensitive), or ACDBTOK_IDENTIFIER.
int ACDBSqlLookupKeyword(LPCSTR word);
// A word against a name in upper-case ASCII: ASCII letters compare in upper
// case, a double-byte character as its 16-bit code.
int ACDBSqlCompareName(LPCSTR word, LPCSTR upperName);

// One parser serves one parse.
class ACDBSqlParser {
public:
    ACDBSqlParser() = default;
    ACDBSqlParser(const ACDBSqlParser &) = delete;
    ACDBSqlParser &operator=(const ACDBSqlParser &) = delete;

    // One statement (SELECT, DELETE, INSERT, UPDATE, DROP) followed by the
    // end. 0 with the statement in `tree` (no tree for an empty statement);
    // otherwise the code of the failure and no tree. Never throws.
    DWORD ParseStatement(LPCSTR text, ACDBSqlNodePtr &tree);
    // One expression followed by the end; every syntax error reports
    // ACDBSQL_E_SYNTAX.
    DWORD ParseExpression(LPCSTR text, ACDBSqlNodePtr &tree);

    // Reads the next token into the parser state (the tokenizer alone, for
    // tests and tools); throws ACDBSqlException on a syntax error.
    int NextToken();
    void Start(LPCSTR text) { m_pCursor = text; }

    DWORD m_nStage = ACDBSQL_E_SYNTAX; // what a failure now reports
    int m_nToken = ACDBTOK_END;
    const char *m_pCursor = nullptr;
    CString m_strToken; // the last word, name, string or date literal
    int32_t m_nInteger = 0;
    double m_dFloat = 0.0;

private:
    template <typename Rule> DWORD Run(LPCSTR text, ACDBSqlNodePtr &tree, Rule rule);
    [[noreturn]] void Fail() const;
    void Expect(int token);
    DWORD Enter(DWORD stage);
    void Leave(DWORD saved) { m_nStage = saved; }

    ACDBSqlNodePtr Statement();
    ACDBSqlNodePtr SelectBody();
    std::unique_ptr<ACDBSqlList> SelectList();
    std::unique_ptr<ACDBSqlList> FromClause();
    ACDBSqlNodePtr WhereClause();
    ACDBSqlNodePtr DeleteBody();
    ACDBSqlNodePtr InsertBody();
    ACDBSqlNodePtr Source();
    ACDBSqlNodePtr UpdateBody();
    ACDBSqlNodePtr DropBody();
    std::unique_ptr<ACDBSqlTable> Table();
    std::unique_ptr<ACDBSqlJoin> Join();
    std::unique_ptr<ACDBSqlColumn> Column();
    std::unique_ptr<ACDBSqlColumn> ColumnAfter(const CString &first);
    bool IsComparison() const;
    std::unique_ptr<ACDBSqlValue> Literal();

    ACDBSqlNodePtr Expression();
    ACDBSqlNodePtr Binary(int level);
    ACDBSqlNodePtr Not();
    ACDBSqlNodePtr Predicate();
    ACDBSqlNodePtr Negation();
    ACDBSqlNodePtr Power();
    ACDBSqlNodePtr Primary();
    ACDBSqlNodePtr FunctionCall(const CString &name);

    // Depth bookkeeping: the depth of the subtree just parsed, the deepest
    // one of the current select, and the nesting of parse rules.
    void SetDepth(int depth);
    void Nest();
    void Unnest() { --m_nNesting; }

    void ReadQuoted(char close, int token);
    void ReadNumber();
    void ReadWord();

    int m_nLastDepth = 0;
    int m_nScopeDepth = 0;
    int m_nNesting = 0;
};
