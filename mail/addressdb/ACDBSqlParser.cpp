/*
 * Turns SQL text into a tree of nodes by recursive descent with one token of lookahead. Run sets
 * up the state, reads the first token, applies the rule for a statement or an expression and
 * requires the end of the text. The rules look at m_nToken, call NextToken once they have used it,
 * and hand back owned nodes. Two values travel beside the tree: m_nStage, the code reported if the
 * current clause fails, and m_nLastDepth, the height of the tree just built. A failure is an
 * exception that ends in Run, which turns it into a return code.
 */
#include "mail/addressdb/ACDBSqlParser.h"

#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBFold.h"
#include "mail/addressdb/ACDBSqlEval.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlValue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Several spellings may share a token: INT, INTEGER, INTEGER4 and LONG all give 43. The lookup
// result goes into m_nToken as it is, so the numbers must agree with the ACDBTOK_ constants the
// rules compare against.
struct Keyword {
    int token;
    const char *name;
};

// Sorted by name; every name is upper case, so the order holds when words
// are compared without regard to case.
const Keyword kKeywords[] = {
    {1, "ADD"}, {2, "ALL"}, {14, "ALPHANUMERIC"}, {3, "ALTER"},
    {4, "AND"}, {5, "ANY"}, {6, "AS"}, {7, "ASC"},
    {18, "AUTOINCREMENT"}, {8, "AVG"}, {9, "BETWEEN"}, {10, "BINARY"},
    {10, "BIT"}, {11, "BOOLEAN"}, {12, "BY"}, {13, "BYTE"},
    {14, "CHAR"}, {14, "CHARACTER"}, {15, "COLUMN"}, {16, "CONSTRAINT"},
    {17, "COUNT"}, {18, "COUNTER"}, {19, "CREATE"}, {20, "CURRENCY"},
    {21, "DATABASE"}, {22, "DATE"}, {80, "DATETIME"}, {23, "DELETE"},
    {24, "DESC"}, {25, "DISALLOW"}, {26, "DISTINCT"}, {27, "DISTINCTROW"},
    {31, "DOUBLE"}, {28, "DROP"}, {29, "EQV"}, {30, "EXISTS"},
    {94, "FALSE"}, {31, "FLOAT"}, {67, "FLOAT4"}, {31, "FLOAT8"},
    {32, "FOREIGN"}, {33, "FROM"}, {10, "GENERAL"}, {34, "GROUP"},
    {35, "GUID"}, {36, "HAVING"}, {31, "IEEEDOUBLE"}, {67, "IEEESINGLE"},
    {37, "IGNORE"}, {38, "IMP"}, {39, "IN"}, {40, "INDEX"},
    {41, "INNER"}, {42, "INSERT"}, {43, "INT"}, {43, "INTEGER"},
    {13, "INTEGER1"}, {72, "INTEGER2"}, {43, "INTEGER4"}, {44, "INTO"},
    {92, "IS"}, {45, "JOIN"}, {46, "KEY"}, {47, "LEFT"},
    {48, "LEVEL"}, {49, "LIKE"}, {11, "LOGICAL"}, {11, "LOGICAL1"},
    {43, "LONG"}, {10, "LONGBINARY"}, {50, "LONGTEXT"}, {51, "MAX"},
    {50, "MEMO"}, {52, "MIN"}, {53, "MOD"}, {20, "MONEY"},
    {54, "NOT"}, {55, "NULL"}, {31, "NUMBER"}, {31, "NUMERIC"},
    {56, "ON"}, {57, "OPTION"}, {58, "OR"}, {59, "ORDER"},
    {60, "OUTER"}, {61, "OWNERACCESS"}, {62, "PARAMETERS"}, {63, "PERCENT"},
    {64, "PIVOT"}, {65, "PRIMARY"}, {66, "PROCEDURE"}, {67, "REAL"},
    {68, "REFERENCES"}, {69, "RIGHT"}, {70, "SELECT"}, {71, "SET"},
    {72, "SHORT"}, {67, "SINGLE"}, {72, "SMALLINT"}, {73, "SOME"},
    {74, "STDEV"}, {75, "STDEVP"}, {14, "STRING"}, {76, "SUM"},
    {77, "TABLE"}, {78, "TABLEID"}, {14, "TEXT"}, {79, "TIME"},
    {80, "TIMESTAMP"}, {81, "TOP"}, {82, "TRANSFORM"}, {93, "TRUE"},
    {83, "UNION"}, {84, "UNIQUE"}, {85, "UPDATE"}, {86, "VALUES"},
    {87, "VAR"}, {10, "VARBINARY"}, {14, "VARCHAR"}, {88, "VARP"},
    {89, "WHERE"}, {90, "WITH"}, {91, "XOR"}, {11, "YESNO"},
};
const int kKeywordCount = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
// Catches an entry lost or added by accident. It does not check the order, and a name out of order
// could make the binary search miss it or its neighbours.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 124, "the keyword table has 124 entries");

// Deeper expressions are refused as syntax errors: trees are walked
// recursively (evaluation, copies, destruction), and a default-value text
// comes from the database file.
const int kMaxDepth = 1000;
// Nested parentheses, calls and sub-selects: each costs a descent through
// every precedence level.
const int kMaxNesting = 100;

// These tests use plain ranges instead of the C library's, so the result does not change with the
// locale.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlnum(unsigned char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Single-byte katakana count as letters in code page 932; the half-width
// punctuation 0xA1-0xA5 does not.
inline bool isWordByte(unsigned char c) { return isAsciiAlnum(c) || c == '_' || (c >= 0xA6 && c <= 0xDF); }

} // namespace

// Orders a word from the text against a table name, returning -1, 0 or 1. Only the word is folded
// to upper case, so the name must already be upper case.
int ACDBSqlCompareName(LPCSTR word, LPCSTR name)
{
    for (;;) {
        unsigned a = static_cast<unsigned char>(*word);
        if (ACDBIsLeadByte(static_cast<unsigned char>(a)) && word[1] != '\0') {
            // A double-byte character is compared as one number above 255, so it sorts after any
            // single-byte name character and never equals one. Its trail byte is not folded,
            // though it may look like a lower-case letter.
            a = a << 8 | static_cast<unsigned char>(word[1]);
            word += 2;
        } else {
            if (a >= 'a' && a <= 'z')
                a -= 'a' - 'A';
            // Neither pointer moves past its terminator. A word that ends early compares as 0
            // against the next letter and sorts first: IN comes before INT.
            if (a)
                ++word;
        }
        const unsigned b = static_cast<unsigned char>(*name);
        if (b)
            ++name;
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

// Binary search over the half-open range low to high. For "from" it tries KEY, DISTINCTROW,
// IEEESINGLE, FLOAT8 and GROUP, then hits FROM and returns 33. When the range runs empty the word
// is an identifier, so an unknown word is not an error here.
int ACDBSqlLookupKeyword(LPCSTR word)
{
    int low = 0, high = kKeywordCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int c = ACDBSqlCompareName(word, kKeywords[middle].name);
        if (c == 0)
            return kKeywords[middle].token;
        if (c < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return ACDBTOK_IDENTIFIER;
}

// Does not return, which lets Statement and Primary end on it without a value. The 0 is not seen
// by callers of the parser, because Run answers with the current stage.
void ACDBSqlParser::Fail() const { ACDBThrowSqlException(0); }

// Sets the code reported for failures from here on and returns the previous one, which the rule
// passes to Leave at its normal end. An exception skips that Leave on purpose: Run then finds the
// stage of the innermost clause that was being read.
DWORD ACDBSqlParser::Enter(DWORD stage)
{
    const DWORD saved = m_nStage;
    m_nStage = stage;
    return saved;
}

// Checks the current token and moves on to the next. The move can itself fail, when unreadable
// text follows a correct token.
void ACDBSqlParser::Expect(int token)
{
    if (m_nToken != token)
        Fail();
    NextToken();
}

// Reads one token at the cursor, leaves its code in m_nToken and moves the cursor behind it.
// Names, words and quoted text put their characters in m_strToken, numbers go to m_nInteger or
// m_dFloat; the next token of the same sort overwrites them, so a rule must copy what it needs
// first.
int ACDBSqlParser::NextToken()
{
    const char *p = m_pCursor;
    while (isSpace(*p))
        ++p;
    // The Read helpers start from m_pCursor, so it has to stand on the token's first character
    // before they are called.
    m_pCursor = p;
    const unsigned char c = static_cast<unsigned char>(*p);
    // The end stays where it is: every later read returns it again.
    if (c == '\0' || c == ';')
        return m_nToken = ACDBTOK_END;
    int single = 0;
    switch (c) {
    case '"':
    case '\'':
        ReadQuoted(static_cast<char>(c), ACDBTOK_STRING_LITERAL);
        return m_nToken;
    case '#':
        ReadQuoted('#', ACDBTOK_DATE_LITERAL);
        return m_nToken;
    case '[':
        // Text in brackets skips the keyword lookup, so [ORDER] is a usable name where ORDER is
        // not.
        ReadQuoted(']', ACDBTOK_IDENTIFIER);
        return m_nToken;
    case '<':
        // The two-character operators are tried first; otherwise <= would come out as < followed
        // by =.
        if (p[1] == '>') {
            m_pCursor = p + 2;
            return m_nToken = ACDBTOK_NE;
        }
        if (p[1] == '=') {
            m_pCursor = p + 2;
            return m_nToken = ACDBTOK_LE;
        }
        single = ACDBTOK_LT;
        break;
    case '>':
        if (p[1] == '=') {
            m_pCursor = p + 2;
            return m_nToken = ACDBTOK_GE;
        }
        single = ACDBTOK_GT;
        break;
    case '^': single = ACDBTOK_CARET; break;
    case '-': single = ACDBTOK_MINUS; break;
    case '*': single = ACDBTOK_STAR; break;
    case '/': single = ACDBTOK_SLASH; break;
    case '\\': single = ACDBTOK_BACKSLASH; break;
    case '+': single = ACDBTOK_PLUS; break;
    case '&': single = ACDBTOK_AMPERSAND; break;
    case '=': single = ACDBTOK_EQ; break;
    case '(': single = ACDBTOK_LPAREN; break;
    case ')': single = ACDBTOK_RPAREN; break;
    case '.': single = ACDBTOK_DOT; break;
    case ',': single = ACDBTOK_COMMA; break;
    default:
        // Digits are tested before word characters, since a digit is both: 2abc gives the integer
        // 2 and then the word abc. A number must start with a digit, so .5 is a dot followed by 5.
        // A sign is a token of its own.
        if (isDigit(c)) {
            ReadNumber();
            return m_nToken;
        }
        if (ACDBIsLeadByte(c) || isWordByte(c)) {
            ReadWord();
            return m_nToken;
        }
        ACDBThrowSqlException(ACDBSQL_E_SYNTAX);
    }
    m_pCursor = p + 1;
    return m_nToken = single;
}

// Text up to the next `close`, without escapes or doubling; double-byte
// characters are stepped over whole, so a trail byte never closes it.
void ACDBSqlParser::ReadQuoted(char close, int token)
{
    // The cursor stands on the opening mark, which is left out of the token text, as is the
    // closing one. The mark is not compared with `close`, because a bracket opens and closes with
    // different characters.
    const char *start = m_pCursor + 1;
    const char *p = start;
    while (*p != '\0' && *p != close)
        p += ACDBCharLength(p);
    // Text that ends before the closing mark is refused rather than taken as closed.
    if (*p == '\0')
        ACDBThrowSqlException(ACDBSQL_E_SYNTAX);
    m_strToken = CString(start, static_cast<int>(p - start));
    m_pCursor = p + 1;
    m_nToken = token;
}

// The digits are read both as a base-10 integer and as a decimal floating
// number, as the C library reads them; the longer reading wins and a tie
// is an integer. The integer clamps to 2147483647 like a 32-bit strtol.
// Only decimal forms are read (digits, a point, digits, an exponent), so
// the result never depends on a run time's hexadecimal or locale forms.
void ACDBSqlParser::ReadNumber()
{
    const char *p = m_pCursor;
    const char *q = p;
    int64_t value = 0;
    while (isDigit(static_cast<unsigned char>(*q))) {
        // Clamping at each digit keeps the product within 64 bits however long the number is:
        // 3000000000 reaches 300000000 and then clamps to 2147483647, where further digits leave
        // it.
        value = std::min<int64_t>(value * 10 + (*q - '0'), 2147483647);
        ++q;
    }
    const char *integerEnd = q;
    const char *f = q;
    if (*f == '.') {
        ++f;
        while (isDigit(static_cast<unsigned char>(*f)))
            ++f;
    }
    // An exponent counts only if a digit follows it. In 1e5 the float reading ends after the 5; in
    // 1e it stays before the e, so the result is the integer 1 followed by the word e.
    if (*f == 'e' || *f == 'E') {
        const char *e = f + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (isDigit(static_cast<unsigned char>(*e))) {
            while (isDigit(static_cast<unsigned char>(*e)))
                ++e;
            f = e;
        }
    }
    // A point alone makes the text longer than its digits, so "1." is a float and "1" an integer.
    if (f > integerEnd) {
        const std::string digits(p, static_cast<size_t>(f - p));
        m_dFloat = std::strtod(digits.c_str(), nullptr);
        m_nToken = ACDBTOK_FLOAT_LITERAL;
        m_pCursor = f;
    } else {
        m_nInteger = static_cast<int32_t>(value);
        m_nToken = ACDBTOK_INTEGER_LITERAL;
        m_pCursor = integerEnd;
    }
}

void ACDBSqlParser::ReadWord()
{
    const char *start = m_pCursor;
    const char *p = start;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // The lead byte is tested first, so that a double-byte character is taken whole whatever
        // its trail byte is.
        if (ACDBIsLeadByte(c))
            p += ACDBCharLength(p);
        else if (c != '\0' && isWordByte(c))
            ++p;
        else
            break;
    }
    m_strToken = CString(start, static_cast<int>(p - start));
    m_pCursor = p;
    // The text stays in m_strToken, in its original case, for keywords too. Primary relies on this
    // to get the name of a function such as COUNT.
    m_nToken = ACDBSqlLookupKeyword(m_strToken);
}

// Common frame of both entry points; returns 0 or an error code. No exception of the kinds caught
// below leaves it, and the parser can be used again after a failure because the counters are set
// back here.
template <typename Rule> DWORD ACDBSqlParser::Run(LPCSTR text, ACDBSqlNodePtr &tree, Rule rule)
{
    tree.reset();
    m_nStage = ACDBSQL_E_SYNTAX;
    // A null text is read as an empty one. The cursor points into the caller's text, which must
    // stay in place during the call.
    m_pCursor = text ? text : "";
    m_nNesting = 0;
    m_nLastDepth = 0;
    try {
        NextToken();
        ACDBSqlNodePtr result = rule();
        // Whatever the rule did not use is an error. Only after this check is the tree handed
        // over, so on failure the caller's pointer is empty and the partial result is freed.
        Expect(ACDBTOK_END);
        tree = std::move(result);
        // A return of 0 can come with an empty tree: Statement accepts a text without any token.
        return 0;
    } catch (ACDBSqlException *e) {
        // Handlers are tried in order, and the CException handler further down would match this
        // type as well. It has to stay below, or the stage code would be lost to the memory code.
        e->Delete();
        return m_nStage;
    } catch (ACDBException *e) {
        // The code is read out before Delete, which may free the exception object.
        const DWORD code = e->m_pErrorInfo ? e->m_pErrorInfo->m_code : ACDBSQL_E_MEMORY;
        e->Delete();
        return code;
    } catch (CException *e) {
        // A memory exception and anything else of the class library.
        e->Delete();
        return ACDBSQL_E_MEMORY;
    } catch (const std::bad_alloc &) {
        return ACDBSQL_E_MEMORY;
    }
}

DWORD ACDBSqlParser::ParseStatement(LPCSTR text, ACDBSqlNodePtr &tree)
{
    return Run(text, tree, [this] { return Statement(); });
}

// Reads one expression with nothing after it. An empty text is a syntax error here, unlike in
// ParseStatement, because an expression needs at least one operand.
DWORD ACDBSqlParser::ParseExpression(LPCSTR text, ACDBSqlNodePtr &tree)
{
    return Run(text, tree, [this] { return Expression(); });
}

// Chooses by the first keyword and steps over it, so each body rule starts at the token behind its
// keyword.
ACDBSqlNodePtr ACDBSqlParser::Statement()
{
    switch (m_nToken) {
    case ACDBTOK_SELECT:
        NextToken();
        return SelectBody();
    case ACDBTOK_DELETE:
        NextToken();
        return DeleteBody();
    case ACDBTOK_INSERT:
        NextToken();
        return InsertBody();
    case ACDBTOK_UPDATE:
        NextToken();
        return UpdateBody();
    case ACDBTOK_DROP:
        NextToken();
        return DropBody();
    case ACDBTOK_END:
        return nullptr;
    default:
        Fail();
    }
}

// Records the height of the tree just built, where a leaf counts 1, and refuses heights above
// kMaxDepth. m_nLastDepth is how a rule tells its caller the height of what it returned; the next
// operand overwrites it, so callers save it between operands. m_nScopeDepth keeps the largest
// height seen in the current select.
void ACDBSqlParser::SetDepth(int depth)
{
    if (depth > kMaxDepth)
        Fail();
    m_nLastDepth = depth;
    m_nScopeDepth = std::max(m_nScopeDepth, depth);
}

// Starts behind SELECT. The clauses are optional but must come in the order tested here; a clause
// out of order is left unread and fails in whichever rule expects the next token.
ACDBSqlNodePtr ACDBSqlParser::SelectBody()
{
    const DWORD saved = Enter(ACDBSQL_E_SELECT);
    // The deepest expression of this select decides its own depth.
    const int outerScope = m_nScopeDepth;
    // Starting from 0 keeps the expressions read before this select out of its height. The outer
    // value is put back before the final SetDepth, which then merges this select into the
    // enclosing scope.
    m_nScopeDepth = 0;
    auto select = std::make_unique<ACDBSqlSelect>();
    switch (m_nToken) {
    case ACDBTOK_ALL:
        NextToken();
        break;
    case ACDBTOK_DISTINCT:
        select->m_nQuantifier = 1;
        NextToken();
        break;
    case ACDBTOK_DISTINCTROW:
        select->m_nQuantifier = 2;
        NextToken();
        break;
    default:
        break;
    }
    select->m_pColumns = SelectList();
    if (m_nToken == ACDBTOK_FROM)
        select->m_pFrom = FromClause();
    if (m_nToken == ACDBTOK_WHERE)
        select->m_pWhere = WhereClause();
    if (m_nToken == ACDBTOK_GROUP) {
        const DWORD clause = Enter(ACDBSQL_E_GROUPBY);
        NextToken();
        Expect(ACDBTOK_BY);
        // Shares the select list's grammar, so expressions are accepted here and not just column
        // names.
        select->m_pGroupBy = SelectList();
        Leave(clause);
    }
    if (m_nToken == ACDBTOK_ORDER) {
        const DWORD clause = Enter(ACDBSQL_E_ORDERBY);
        NextToken();
        Expect(ACDBTOK_BY);
        auto list = std::make_unique<ACDBSqlList>();
        for (;;) {
            auto item = std::make_unique<ACDBSqlOrderItem>();
            item->m_pColumn = Column();
            if (m_nToken == ACDBTOK_ASC) {
                NextToken();
            } else if (m_nToken == ACDBTOK_DESC) {
                item->m_nDescending = 1;
                NextToken();
            }
            list->m_items.push_back(std::move(item));
            if (m_nToken != ACDBTOK_COMMA)
                break;
            NextToken();
        }
        select->m_pOrderBy = std::move(list);
        Leave(clause);
    }
    // For SELECT a + 1 the operator has height 2 and the select counts 5. The alias level is added
    // whether or not there is one, so the figure can be too high but not too low.
    const int depth = m_nScopeDepth + 3; // select, list, alias above the deepest expression
    m_nScopeDepth = outerScope;
    SetDepth(depth);
    Leave(saved);
    return select;
}

std::unique_ptr<ACDBSqlList> ACDBSqlParser::SelectList()
{
    auto list = std::make_unique<ACDBSqlList>();
    if (m_nToken == ACDBTOK_STAR) {
        // An empty list stands for the star; a list read from expressions has at least one item,
        // so the two cannot be confused.
        NextToken();
        return list;
    }
    for (;;) {
        ACDBSqlNodePtr item = Expression();
        if (m_nToken == ACDBTOK_AS) {
            NextToken();
            // The alias must be an identifier, so a keyword used as one has to be written in
            // brackets.
            if (m_nToken != ACDBTOK_IDENTIFIER)
                Fail();
            auto alias = std::make_unique<ACDBSqlAlias>();
            alias->m_strAlias = m_strToken;
            alias->m_pExpression = std::move(item);
            item = std::move(alias);
            NextToken();
        }
        list->m_items.push_back(std::move(item));
        if (m_nToken != ACDBTOK_COMMA)
            return list;
        NextToken();
    }
}

std::unique_ptr<ACDBSqlList> ACDBSqlParser::FromClause()
{
    const DWORD saved = Enter(ACDBSQL_E_FROM);
    Expect(ACDBTOK_FROM);
    auto list = std::make_unique<ACDBSqlList>();
    list->m_items.push_back(Table());
    while (m_nToken == ACDBTOK_COMMA) {
        NextToken();
        list->m_items.push_back(Table());
    }
    Leave(saved);
    return list;
}

ACDBSqlNodePtr ACDBSqlParser::WhereClause()
{
    const DWORD saved = Enter(ACDBSQL_E_WHERE);
    Expect(ACDBTOK_WHERE);
    ACDBSqlNodePtr where = Expression();
    Leave(saved);
    return where;
}

// FROM and WHERE may each be missing, which leaves the child empty and is not an error here.
ACDBSqlNodePtr ACDBSqlParser::DeleteBody()
{
    const DWORD saved = Enter(ACDBSQL_E_DELETE);
    auto statement = std::make_unique<ACDBSqlDelete>();
    if (m_nToken == ACDBTOK_FROM)
        statement->m_pFrom = FromClause();
    if (m_nToken == ACDBTOK_WHERE)
        statement->m_pWhere = WhereClause();
    Leave(saved);
    return statement;
}

ACDBSqlNodePtr ACDBSqlParser::InsertBody()
{
    const DWORD saved = Enter(ACDBSQL_E_INSERT);
    Expect(ACDBTOK_INTO);
    auto statement = std::make_unique<ACDBSqlInsert>();
    statement->m_pTable = Table();
    // The first parenthesis after the table always opens the column list.
    if (m_nToken == ACDBTOK_LPAREN) {
        NextToken();
        // INSERT INTO t (1, 2) therefore reads 1, 2 as the column list and then fails for want of
        // a source, while INSERT INTO t VALUES (1, 2) passes.
        statement->m_pColumns = SelectList();
        Expect(ACDBTOK_RPAREN);
    }
    statement->m_pSource = Source();
    Leave(saved);
    return statement;
}

// ["("] ( "SELECT" select-body | ["VALUES"] "(" literal {"," literal} ")" ) [")"]
ACDBSqlNodePtr ACDBSqlParser::Source()
{
    // Remembers an outer parenthesis so that its partner is demanded at the end. VALUES (1, 2) has
    // none: its parentheses belong to the list and are read below.
    const bool parenthesis = m_nToken == ACDBTOK_LPAREN;
    if (parenthesis)
        NextToken();
    ACDBSqlNodePtr source;
    if (m_nToken == ACDBTOK_SELECT) {
        NextToken();
        // A sub-select recurses without passing through Expression first, so it has to be counted
        // on its own.
        Nest();
        source = SelectBody();
        Unnest();
    } else {
        if (m_nToken == ACDBTOK_VALUES)
            NextToken();
        Expect(ACDBTOK_LPAREN);
        auto list = std::make_unique<ACDBSqlValueList>();
        list->m_items.push_back(Literal());
        while (m_nToken == ACDBTOK_COMMA) {
            NextToken();
            list->m_items.push_back(Literal());
        }
        Expect(ACDBTOK_RPAREN);
        // The list stands one level above its literals, which have height 1. Predicate reads this
        // figure for the right side of IN.
        SetDepth(2);
        source = std::move(list);
    }
    if (parenthesis)
        Expect(ACDBTOK_RPAREN);
    return source;
}

ACDBSqlNodePtr ACDBSqlParser::UpdateBody()
{
    const DWORD saved = Enter(ACDBSQL_E_UPDATE);
    auto statement = std::make_unique<ACDBSqlUpdate>();
    statement->m_pTable = Table();
    if (m_nToken == ACDBTOK_SET) {
        NextToken();
        auto list = std::make_unique<ACDBSqlList>();
        for (;;) {
            auto assignment = std::make_unique<ACDBSqlAssignment>();
            // The target is read as a column, not as an expression, which would take the = as a
            // comparison. The right side is a full expression: SET a = b = 1 assigns the outcome
            // of b = 1 to a.
            assignment->m_pColumn = Column();
            Expect(ACDBTOK_EQ);
            assignment->m_pExpression = Expression();
            list->m_items.push_back(std::move(assignment));
            if (m_nToken != ACDBTOK_COMMA)
                break;
            NextToken();
        }
        statement->m_pAssignments = std::move(list);
    }
    if (m_nToken == ACDBTOK_WHERE)
        statement->m_pWhere = WhereClause();
    Leave(saved);
    return statement;
}

ACDBSqlNodePtr ACDBSqlParser::DropBody()
{
    const DWORD saved = Enter(ACDBSQL_E_UPDATE);
    Expect(ACDBTOK_TABLE);
    auto statement = std::make_unique<ACDBSqlDrop>();
    statement->m_pTable = Table();
    Leave(saved);
    return statement;
}

// Reads a name, at most one join and an optional alias. A further join belongs to the right-hand
// table, since Join calls back here: in a INNER JOIN b INNER JOIN c ON x = y ON v = w, the first
// ON joins b with c and the second joins a with that.
std::unique_ptr<ACDBSqlTable> ACDBSqlParser::Table()
{
    if (m_nToken != ACDBTOK_IDENTIFIER)
        Fail();
    auto table = std::make_unique<ACDBSqlTable>();
    table->m_strName = m_strToken;
    NextToken();
    if (m_nToken == ACDBTOK_INNER || m_nToken == ACDBTOK_LEFT || m_nToken == ACDBTOK_RIGHT)
        table->m_pJoin = Join();
    // An alias written after a join belongs to this, the left-hand table.
    if (m_nToken == ACDBTOK_AS) {
        NextToken();
        if (m_nToken != ACDBTOK_IDENTIFIER)
            Fail();
        table->m_strAlias = m_strToken;
        NextToken();
    }
    return table;
}

std::unique_ptr<ACDBSqlJoin> ACDBSqlParser::Join()
{
    const DWORD saved = Enter(ACDBSQL_E_JOIN);
    // Table and Join call each other, so a chain of joins uses the stack like nested parentheses
    // and falls under the same limit.
    Nest();
    auto join = std::make_unique<ACDBSqlJoin>();
    // Must be read before the token is passed. The last case stands for RIGHT only because Table
    // calls this for just these three tokens.
    join->m_nType = m_nToken == ACDBTOK_INNER ? 0 : m_nToken == ACDBTOK_LEFT ? 1 : 2;
    NextToken();
    Expect(ACDBTOK_JOIN);
    const bool parenthesis = m_nToken == ACDBTOK_LPAREN;
    if (parenthesis)
        NextToken();
    join->m_pTable = Table();
    if (parenthesis)
        Expect(ACDBTOK_RPAREN);
    int connective = 0;
    for (;;) {
        // Every condition begins with its own ON.
        Expect(ACDBTOK_ON);
        auto condition = std::make_unique<ACDBSqlJoinCondition>();
        condition->m_nConnective = connective;
        condition->m_pLeft = Column();
        if (!IsComparison())
            Fail();
        condition->m_nOperator = m_nToken;
        NextToken();
        condition->m_pRight = Column();
        join->m_conditions.push_back(std::move(condition));
        // The connective found here belongs to the condition that follows, so it is stored on the
        // next round: in ON a = b AND ON c = d the first condition keeps 0 and the second gets 1.
        if (m_nToken == ACDBTOK_AND)
            connective = 1;
        else if (m_nToken == ACDBTOK_OR)
            connective = 2;
        else
            break;
        NextToken();
    }
    Unnest();
    Leave(saved);
    return join;
}

std::unique_ptr<ACDBSqlColumn> ACDBSqlParser::Column()
{
    if (m_nToken != ACDBTOK_IDENTIFIER)
        Fail();
    // A copy, because the next token may overwrite m_strToken.
    const CString first = m_strToken;
    NextToken();
    return ColumnAfter(first);
}

// Completes a column whose first name is already read; Primary uses it after ruling out a call.
// The first name is the column unless a dot follows: c gives an empty table and c, t.c gives t and
// c, and t.* gives t and an empty name.
std::unique_ptr<ACDBSqlColumn> ACDBSqlParser::ColumnAfter(const CString &first)
{
    if (m_nToken != ACDBTOK_DOT)
        return std::make_unique<ACDBSqlColumn>(CString(), first);
    NextToken();
    if (m_nToken == ACDBTOK_STAR) {
        NextToken();
        return std::make_unique<ACDBSqlColumn>(first, CString());
    }
    if (m_nToken != ACDBTOK_IDENTIFIER)
        Fail();
    auto column = std::make_unique<ACDBSqlColumn>(first, m_strToken);
    NextToken();
    return column;
}

bool ACDBSqlParser::IsComparison() const { return ACDBIsComparisonToken(m_nToken); }

// LIKE and IS count as comparisons, so Predicate handles them like = and <. BETWEEN and IN do not,
// because they build nodes of their own.
bool ACDBIsComparisonToken(int token)
{
    switch (token) {
    case ACDBTOK_LIKE:
    case ACDBTOK_IS:
    case ACDBTOK_EQ:
    case ACDBTOK_NE:
    case ACDBTOK_LE:
    case ACDBTOK_LT:
    case ACDBTOK_GE:
    case ACDBTOK_GT:
        return true;
    default:
        return false;
    }
}

// Turns the current token into a value node and steps past it. The value is made before NextToken,
// which overwrites the number or text it comes from.
std::unique_ptr<ACDBSqlValue> ACDBSqlParser::Literal()
{
    std::unique_ptr<ACDBSqlValue> value;
    switch (m_nToken) {
    case ACDBTOK_NULL:
        value = ACDBSqlValue::MakeNull();
        break;
    case ACDBTOK_TRUE:
        value = ACDBSqlValue::MakeBoolean(true);
        break;
    case ACDBTOK_FALSE:
        value = ACDBSqlValue::MakeBoolean(false);
        break;
    case ACDBTOK_INTEGER_LITERAL:
        value = ACDBSqlValue::MakeInteger(m_nInteger);
        break;
    case ACDBTOK_FLOAT_LITERAL:
        value = ACDBSqlValue::MakeDouble(m_dFloat);
        break;
    // A date literal keeps its text; writing it into a date field converts it.
    case ACDBTOK_STRING_LITERAL:
    case ACDBTOK_DATE_LITERAL:
        value = ACDBSqlValue::MakeString(m_strToken);
        break;
    default:
        Fail();
    }
    NextToken();
    SetDepth(1);
    return value;
}

// Counts one more level; the hundredth is allowed and the next one fails. A top-level expression
// already counts as one, so 99 pairs of parentheses may surround it. After a failure the count is
// left as it stands, and Run clears it for the next parse.
void ACDBSqlParser::Nest()
{
    if (++m_nNesting > kMaxNesting)
        Fail();
}

ACDBSqlNodePtr ACDBSqlParser::Expression()
{
    Nest();
    ACDBSqlNodePtr e = Binary(1);
    Unnest();
    return e;
}

namespace {

// Tells whether a token is a binary operator of the given level. Levels 6, 7, 13 and 14 have rules
// of their own and are not listed.
bool isLevelOperator(int level, int token)
{
    switch (level) {
    case 1: return token == ACDBTOK_IMP;
    case 2: return token == ACDBTOK_EQV;
    case 3: return token == ACDBTOK_XOR;
    case 4: return token == ACDBTOK_OR;
    case 5: return token == ACDBTOK_AND;
    case 8: return token == ACDBTOK_AMPERSAND;
    case 9: return token == ACDBTOK_PLUS || token == ACDBTOK_MINUS;
    case 10: return token == ACDBTOK_MOD;
    case 11: return token == ACDBTOK_BACKSLASH;
    case 12: return token == ACDBTOK_STAR || token == ACDBTOK_SLASH;
    default: return false;
    }
}

} // namespace

// Levels from the loosest binding: 1 IMP, 2 EQV, 3 XOR, 4 OR, 5 AND, 6 prefix
// NOT, 7 one predicate, 8 &, 9 + -, 10 MOD, 11 \, 12 * /, 13 prefix minus,
// 14 ^, then the primary. Binary operators associate to the left.
ACDBSqlNodePtr ACDBSqlParser::Binary(int level)
{
    switch (level) {
    case 6:
        return Not();
    case 7:
        return Predicate();
    case 13:
        return Negation();
    case 14:
        return Power();
    default:
        break;
    }
    // Reading the operand one level up makes tighter operators group first: for a OR b AND c,
    // level 4 reads a, meets OR, and its right operand comes back as the whole of b AND c.
    ACDBSqlNodePtr left = Binary(level + 1);
    int depth = m_nLastDepth;
    // Folding the result back into left groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3,
    // which is 3 and not 9. Such a chain grows by one level per operator, so SetDepth has to run
    // on each round; 999 plus signs pass and one more fails.
    while (isLevelOperator(level, m_nToken)) {
        const int op = m_nToken;
        NextToken();
        ACDBSqlNodePtr right = Binary(level + 1);
        depth = std::max(depth, m_nLastDepth) + 1;
        left = std::make_unique<ACDBSqlOperator>(op, std::move(left), std::move(right), 0);
        SetDepth(depth);
    }
    SetDepth(depth);
    return left;
}

// Prefix NOT stands above a whole predicate, so NOT a = b means NOT (a = b). Repeated NOTs are
// counted in a loop, not by recursion, and the height is checked before any node is made.
ACDBSqlNodePtr ACDBSqlParser::Not()
{
    int count = 0;
    while (m_nToken == ACDBTOK_NOT) {
        if (++count > kMaxDepth)
            Fail();
        NextToken();
    }
    ACDBSqlNodePtr operand = Predicate();
    const int depth = m_nLastDepth + count;
    SetDepth(depth);
    for (int i = 0; i < count; ++i)
        operand = std::make_unique<ACDBSqlOperator>(ACDBTOK_NOT, std::move(operand), nullptr, 0);
    return operand;
}

// Reads an operand and at most one test on it. In a = b = 1 the second = is left over and the
// parse fails.
ACDBSqlNodePtr ACDBSqlParser::Predicate()
{
    ACDBSqlNodePtr left = Binary(8);
    // Saved now, since reading the next operand overwrites m_nLastDepth.
    const int leftDepth = m_nLastDepth;
    int negated = 0;
    if (m_nToken == ACDBTOK_NOT) {
        NextToken();
        negated = 1;
    }
    if (m_nToken == ACDBTOK_BETWEEN) {
        NextToken();
        // Bounds are read from level 8, above AND, so they stop at that word. In x BETWEEN 1 AND 5
        // AND y the first AND separates the bounds and the second is left to level 5.
        ACDBSqlNodePtr lower = Binary(8);
        int depth = std::max(leftDepth, m_nLastDepth);
        Expect(ACDBTOK_AND);
        ACDBSqlNodePtr upper = Binary(8);
        depth = std::max(depth, m_nLastDepth) + 1;
        SetDepth(depth);
        return std::make_unique<ACDBSqlBetween>(std::move(lower), std::move(upper), negated, std::move(left));
    }
    if (m_nToken == ACDBTOK_IN) {
        NextToken();
        ACDBSqlNodePtr list = Source();
        // For x IN (SELECT id FROM t) the select has height 4, so this node gets 5.
        const int depth = std::max(leftDepth, m_nLastDepth) + 1;
        SetDepth(depth);
        auto in = std::make_unique<ACDBSqlIn>();
        in->m_pTested = std::move(left);
        in->m_pList = std::move(list);
        in->m_nNegated = negated;
        return in;
    }
    if (IsComparison()) {
        const int op = m_nToken;
        // NOT directly before the operator is allowed for IS and LIKE; a NOT = b is refused,
        // whereas NOT a = b is handled by the prefix rule.
        if (negated && op != ACDBTOK_IS && op != ACDBTOK_LIKE)
            Fail();
        NextToken();
        // IS NOT NULL is negated; NOT before IS and NOT after it cancel out.
        if (op == ACDBTOK_IS && m_nToken == ACDBTOK_NOT) {
            NextToken();
            negated = !negated;
        }
        ACDBSqlNodePtr right = Binary(8);
        SetDepth(std::max(leftDepth, m_nLastDepth) + 1);
        return std::make_unique<ACDBSqlOperator>(op, std::move(left), std::move(right), negated);
    }
    // A NOT was read but no test followed it, as in a NOT b.
    if (negated)
        Fail();
    SetDepth(leftDepth);
    return left;
}

// Prefix minus binds more loosely than the caret: -2 ^ 2 is -(2 ^ 2). The signs are counted in a
// loop as in Not, so a long row of them does not use the stack.
ACDBSqlNodePtr ACDBSqlParser::Negation()
{
    int count = 0;
    while (m_nToken == ACDBTOK_MINUS) {
        if (++count > kMaxDepth)
            Fail();
        NextToken();
    }
    ACDBSqlNodePtr operand = Power();
    SetDepth(m_nLastDepth + count);
    for (int i = 0; i < count; ++i)
        operand = std::make_unique<ACDBSqlOperator>(ACDBTOK_MINUS, std::move(operand), nullptr, 0);
    return operand;
}

// Groups from the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. The right operand is a primary, so a negative
// exponent needs parentheses: 2 ^ (-1).
ACDBSqlNodePtr ACDBSqlParser::Power()
{
    ACDBSqlNodePtr left = Primary();
    int depth = m_nLastDepth;
    while (m_nToken == ACDBTOK_CARET) {
        NextToken();
        ACDBSqlNodePtr right = Primary();
        depth = std::max(depth, m_nLastDepth) + 1;
        left = std::make_unique<ACDBSqlOperator>(ACDBTOK_CARET, std::move(left), std::move(right), 0);
        SetDepth(depth);
    }
    SetDepth(depth);
    return left;
}

ACDBSqlNodePtr ACDBSqlParser::Primary()
{
    switch (m_nToken) {
    case ACDBTOK_LPAREN: {
        NextToken();
        // Parentheses leave no node behind; they show only in the shape of the tree, and
        // m_nLastDepth already holds the height of the inner expression.
        ACDBSqlNodePtr inner = Expression();
        Expect(ACDBTOK_RPAREN);
        return inner;
    }
    case ACDBTOK_NULL:
    case ACDBTOK_TRUE:
    case ACDBTOK_FALSE:
    case ACDBTOK_INTEGER_LITERAL:
    case ACDBTOK_FLOAT_LITERAL:
    case ACDBTOK_STRING_LITERAL:
    case ACDBTOK_DATE_LITERAL:
        return Literal();
    case ACDBTOK_AVG:
    case ACDBTOK_COUNT:
    case ACDBTOK_DATE:
    case ACDBTOK_MAX:
    case ACDBTOK_MIN:
    case ACDBTOK_STDEV:
    case ACDBTOK_STDEVP:
    case ACDBTOK_SUM:
    case ACDBTOK_VAR:
    case ACDBTOK_VARP: {
        // These names are keywords, so they are recognised as functions only with a parenthesis
        // behind them. A column called Date has to be written [Date].
        const CString name = m_strToken;
        NextToken();
        if (m_nToken != ACDBTOK_LPAREN)
            Fail();
        return FunctionCall(name);
    }
    case ACDBTOK_IDENTIFIER: {
        const CString name = m_strToken;
        NextToken();
        // One token further decides between a call and a column, which is why the name is copied
        // before moving on.
        if (m_nToken == ACDBTOK_LPAREN)
            return FunctionCall(name);
        auto column = ColumnAfter(name);
        SetDepth(1);
        return column;
    }
    default:
        Fail();
    }
}

// At the "(" of a call: no arguments, or expressions separated by commas.
ACDBSqlNodePtr ACDBSqlParser::FunctionCall(const CString &name)
{
    NextToken();
    auto arguments = std::make_unique<ACDBSqlValueList>();
    // Keeps the greatest height among the arguments, as m_nLastDepth holds only that of the latest
    // one.
    int depth = 0;
    if (m_nToken == ACDBTOK_RPAREN) {
        NextToken();
    } else {
        for (;;) {
            // A comma must be followed by another expression, so f(a,) fails here at the closing
            // parenthesis.
            arguments->m_items.push_back(Expression());
            depth = std::max(depth, m_nLastDepth);
            if (m_nToken != ACDBTOK_COMMA)
                break;
            NextToken();
        }
        Expect(ACDBTOK_RPAREN);
    }
    auto function = std::make_unique<ACDBSqlFunction>();
    // A name that is not found still parses and leaves the entry empty, so whoever uses the node
    // has to test m_pEntry.
    function->m_pEntry = ACDBSqlFindFunction(name);
    function->m_pArguments = std::move(arguments);
    // The function and its argument list are two levels above the deepest argument: f() counts 2
    // and f(a + 1) counts 4.
    SetDepth(depth + 2);
    return function;
}
