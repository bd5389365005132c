/*
 * Checks that SQL texts become the expected trees, or the expected error code with no tree. Much
 * of it runs from tables: a new parser reads each text, shape() flattens the tree to a string, and
 * the string and the code are compared. The token test goes below that level and calls Start and
 * then NextToken, reading literal values from the parser's fields after each call. The last tests
 * cover the limit on nesting and the independence of a cloned tree.
 */
#include "mail/addressdb/ACDBSqlParser.h"

#include "mail/addressdb/ACDBSqlException.h"
#include "tests/mail/addressdb/SqlShape.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>

using AddressDBTest::shape;
using QZTest::sjis;

namespace {

struct ParseCase {
    // Held as std::string because some expected trees are put together from a shared prefix at run
    // time.
    std::string text;
    DWORD code;        // 0: parses
    std::string tree;  // the expected tree when it parses ("" for none)
};

// An empty result has two meanings, a failed parse or a text without a statement, such as ";". The
// caller has to look at the code to tell them apart.
std::string parsed(ACDBSqlParser &parser, const std::string &text, DWORD &code)
{
    ACDBSqlNodePtr tree;
    code = parser.ParseStatement(text.c_str(), tree);
    if (code != 0) {
        // After an error the tree has to be empty, so that no caller can work with half a
        // statement.
        EXPECT_FALSE(tree) << text;
        return "";
    }
    return tree ? shape(tree.get()) : "";
}

// A clause that breaks off inside reports its own code, as "WHERE a = @" gives the WHERE error.
// When the clause is complete and a word is left over, the code is the syntax error, as in "FROM t
// extra" or "a = b = c", where a comparison does not chain. Text after a semicolon is not read, so
// "; garbage" does no harm.
TEST(ACDBSqlParser, Statements)
{
    // The start that many expected trees share. The first number is 0 for a plain SELECT or ALL, 1
    // for DISTINCT and 2 for DISTINCTROW. Columns and tables follow, then WHERE, GROUP BY and
    // ORDER BY, each shown as "-" when it is absent.
    const std::string sel = "(SELECT 0 [a] [(TABLE t)] ";
    // The nesting shows the precedence, from loosest to tightest: IMP, EQV, XOR, OR, AND, NOT,
    // comparisons, &, + and -, MOD, \, * and /, the sign, ^. So -2 ^ 2 is the negated power. A "!"
    // marks a negated test, and two negations cancel out, as in "a NOT IS NOT NULL". In a join, 0
    // is INNER and 1 is LEFT; in an ON, 0 is the first condition, 1 one added with AND and 2 one
    // added with OR.
    const ParseCase cases[] = {
        {"select * from T where A = 1", 0, "(SELECT 0 [] [(TABLE T)] (= A i:1) - -)"},
        {"SELECT * FROM T WHERE A = 1", 0, "(SELECT 0 [] [(TABLE T)] (= A i:1) - -)"},
        {"SELECT [select] FROM t", 0, "(SELECT 0 [select] [(TABLE t)] - - -)"},
        {"SELECT TOP 5 * FROM t", ACDBSQL_E_SELECT, ""},
        {"SELECT a FROM t ORDER BY 1", ACDBSQL_E_ORDERBY, ""},
        {"SELECT a FROM t ORDER BY a + 1", ACDBSQL_E_SYNTAX, ""},
        {"SELECT a FROM t ORDER BY a DESC, t.b ASC, c", 0, sel + "- - [(DESC a), (ASC t.b), (ASC c)])"},
        {"SELECT a FROM t extra", ACDBSQL_E_SYNTAX, ""},
        {"SELECT a FROM t; garbage", 0, sel + "- - -)"},
        {"SELECT a FROM t WHERE n = 'abc", ACDBSQL_E_WHERE, ""},
        {"SELECT a FROM t, !", ACDBSQL_E_FROM, ""},
        {"SELECT a FROM t WHERE x = 99999999999", 0, sel + "(= x i:2147483647) - -)"},
        {"SELECT a FROM t WHERE x = 1.", 0, sel + "(= x d:1) - -)"},
        {"SELECT a FROM t WHERE x = 12.5 OR x = 1e3 OR x = 12", 0,
         sel + "(OR (OR (= x d:12.5) (= x d:1000)) (= x i:12)) - -)"},
        {"SELECT a FROM t WHERE x = 0x10", ACDBSQL_E_SYNTAX, ""}, // 0, then the word x10
        {"SELECT a FROM t WHERE x = 1e", ACDBSQL_E_SYNTAX, ""},   // 1, then the word e
        {"SELECT a FROM t WHERE NOT a = b", 0, sel + "(NOT (= a b)) - -)"},
        {"SELECT a FROM t WHERE NOT NOT a", 0, sel + "(NOT (NOT a)) - -)"},
        {"SELECT a FROM t WHERE a NOT = b", ACDBSQL_E_WHERE, ""},
        {"SELECT a FROM t WHERE a NOT LIKE 'x*'", 0, sel + "(LIKE! a 'x*') - -)"},
        {"SELECT a FROM t WHERE a IS NOT NULL", 0, sel + "(IS! a NULL) - -)"},
        {"SELECT a FROM t WHERE a NOT IS NOT NULL", 0, sel + "(IS a NULL) - -)"},
        {"SELECT a FROM t WHERE a NOT c", ACDBSQL_E_WHERE, ""},
        {"SELECT a FROM t WHERE a - b - c > 0", 0, sel + "(> (- (- a b) c) i:0) - -)"},
        {"SELECT a FROM t WHERE a OR b AND c", 0, sel + "(OR a (AND b c)) - -)"},
        {"SELECT a FROM t WHERE a = b = c", ACDBSQL_E_SYNTAX, ""},
        {"SELECT a FROM t WHERE a IMP b EQV c XOR d OR e", 0, sel + "(IMP a (EQV b (XOR c (OR d e)))) - -)"},
        {"SELECT a & b + c FROM t", 0, "(SELECT 0 [(& a (+ b c))] [(TABLE t)] - - -)"},
        {"SELECT a + b MOD c \\ d * e FROM t", 0, "(SELECT 0 [(+ a (MOD b (\\ c (* d e))))] [(TABLE t)] - - -)"},
        {"SELECT -2 ^ 2, - -a FROM t", 0, "(SELECT 0 [(- (^ i:2 i:2)), (- (- a))] [(TABLE t)] - - -)"},
        {"SELECT 2 ^ -2 FROM t", ACDBSQL_E_SELECT, ""},
        {"SELECT DATE() FROM t", 0, "(SELECT 0 [FN:DATE{}] [(TABLE t)] - - -)"},
        {"SELECT date FROM t", ACDBSQL_E_SELECT, ""},
        {"SELECT text FROM t", ACDBSQL_E_SELECT, ""}, // every keyword is reserved
        {"SELECT FOO(1) FROM t", 0, "(SELECT 0 [FN:?{i:1}] [(TABLE t)] - - -)"},
        {"SELECT avg(a, b + 1) AS m FROM t", 0, "(SELECT 0 [(AS m FN:AVG{a, (+ b i:1)})] [(TABLE t)] - - -)"},
        {"SELECT COUNT(*) FROM t", ACDBSQL_E_SELECT, ""},
        {"SELECT DISTINCT t.*, u.b FROM t, u", 0, "(SELECT 1 [t.*, u.b] [(TABLE t), (TABLE u)] - - -)"},
        {"SELECT DISTINCTROW a FROM t", 0, "(SELECT 2 [a] [(TABLE t)] - - -)"},
        {"SELECT ALL a FROM t GROUP BY a, b", 0, "(SELECT 0 [a] [(TABLE t)] - [a, b] -)"},
        {"SELECT a FROM t GROUP a", ACDBSQL_E_GROUPBY, ""},
        {"SELECT * FROM a INNER JOIN b AS c ON a.k = c.k AS d", 0,
         "(SELECT 0 [] [(TABLE a (JOIN 0 (TABLE b AS c) (ON 0 a.k = c.k)) AS d)] - - -)"},
        {"SELECT * FROM a AS d INNER JOIN b ON a.k = b.k", ACDBSQL_E_SYNTAX, ""},
        {"SELECT * FROM a LEFT JOIN (b) ON a.k = b.k AND ON a.j <> b.j OR ON a.i LIKE b.i", 0,
         "(SELECT 0 [] [(TABLE a (JOIN 1 (TABLE b) (ON 0 a.k = b.k) (ON 1 a.j <> b.j) (ON 2 a.i LIKE b.i)))] - - -)"},
        {"SELECT * FROM a LEFT OUTER JOIN b ON a.k = b.k", ACDBSQL_E_JOIN, ""},
        {"SELECT * FROM a RIGHT JOIN b ON a.k + b.k", ACDBSQL_E_JOIN, ""},
        {"SELECT a FROM t WHERE a BETWEEN 1 AND 5", 0, sel + "(BETWEEN a i:1 i:5) - -)"},
        {"SELECT a FROM t WHERE a NOT BETWEEN 1 AND 5 AND b", 0, sel + "(AND (BETWEEN! a i:1 i:5) b) - -)"},
        {"SELECT a FROM t WHERE a IN (SELECT NO FROM u)", 0,
         sel + "(IN a (SELECT 0 [NO] [(TABLE u)] - - -)) - -)"},
        {"SELECT a FROM t WHERE a NOT IN VALUES (1, 'x')", 0, sel + "(IN! a {i:1, 'x'}) - -)"},
        {"SELECT a FROM t WHERE a IN ((1, 2))", 0, sel + "(IN a {i:1, i:2}) - -)"},
        {"SELECT a FROM t WHERE a IN (1, 2)", ACDBSQL_E_WHERE, ""},
        {"SELECT a FROM t WHERE a IN (SELECT NO FROM u WHERE b = )", ACDBSQL_E_WHERE, ""},
        {"SELECT a FROM t WHERE a = @", ACDBSQL_E_WHERE, ""},
        {"SeLeCt a FrOm t", 0, sel + "- - -)"},
        {"DELETE FROM t WHERE a = 1", 0, "(DELETE [(TABLE t)] (= a i:1))"},
        {"DELETE", 0, "(DELETE - -)"},
        {"DELETE * FROM t", ACDBSQL_E_SYNTAX, ""},
        {"INSERT INTO t VALUES (1, 'x', NULL, #2004/01/02#)", 0,
         "(INSERT (TABLE t) - {i:1, 'x', NULL, '2004/01/02'})"},
        {"INSERT INTO t (a, b) VALUES (TRUE, FALSE)", 0, "(INSERT (TABLE t) [a, b] {TRUE, FALSE})"},
        {"INSERT INTO t VALUES (-1)", ACDBSQL_E_INSERT, ""},
        {"INSERT INTO t (1)", ACDBSQL_E_INSERT, ""},
        {"INSERT INTO t SELECT a FROM u", 0, "(INSERT (TABLE t) - (SELECT 0 [a] [(TABLE u)] - - -))"},
        {"INSERT INTO t (a) (SELECT a FROM u)", 0, "(INSERT (TABLE t) [a] (SELECT 0 [a] [(TABLE u)] - - -))"},
        {"INSERT INTO t (SELECT a FROM u)", ACDBSQL_E_INSERT, ""},
        {"INSERT t VALUES (1)", ACDBSQL_E_INSERT, ""},
        {"UPDATE t SET a = a + 1, b = 'x' WHERE c IS NULL", 0,
         "(UPDATE (TABLE t) [(SET a (+ a i:1)), (SET b 'x')] (IS c NULL))"},
        {"UPDATE t SET a", ACDBSQL_E_UPDATE, ""},
        {"UPDATE t", 0, "(UPDATE (TABLE t) - -)"},
        {"DROP TABLE t", 0, "(DROP (TABLE t))"},
        {"DROP t", ACDBSQL_E_UPDATE, ""},
        {"CREATE TABLE t", ACDBSQL_E_SYNTAX, ""},
        {"", 0, ""},
        {"  \t\r\n ", 0, ""},
        {";", 0, ""},
        {"; SELECT a FROM t", 0, ""},
        {"SELECT a FROM t WHERE s = \"x'y\"", 0, sel + "(= s 'x'y') - -)"},
        {"SELECT a FROM t WHERE s = 'x''y'", ACDBSQL_E_SYNTAX, ""}, // no doubling: a second string follows
        {"SELECT a FROM t WHERE s = 'it''", ACDBSQL_E_WHERE, ""},
        {"SELECT [a b], [c FROM t", ACDBSQL_E_SELECT, ""},
        {"SELECT a FROM t WHERE d = #2004/01/02", ACDBSQL_E_WHERE, ""},
    };
    for (const ParseCase &c : cases) {
        // A new parser for each row, so nothing left from a failed text can affect the next one.
        ACDBSqlParser parser;
        DWORD code = 0;
        const std::string tree = parsed(parser, c.text, code);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(tree, c.tree) << c.text;
    }
}

// Double-byte characters are taken whole: a trail byte never ends a name
// or a string, and words may hold them.
TEST(ACDBSqlParser, ShiftJisText)
{
    // The characters are picked for their second byte in code page 932: that of 表 and ソ equals a
    // backslash, and that of ‐ equals ']', which would close the bracketed name early if bytes
    // were read one at a time.
    const struct {
        const char *text;
        DWORD code;
        const char *tree;
    } cases[] = {
        {u8"SELECT 氏名, [住所 ‐ 1] FROM 住所録 WHERE 氏名 LIKE 'ソ*'", 0,
         u8"(SELECT 0 [氏名, 住所 ‐ 1] [(TABLE 住所録)] (LIKE 氏名 'ソ*') - -)"},
        {u8"SELECT ｶﾅ_1 FROM t", 0, u8"(SELECT 0 [ｶﾅ_1] [(TABLE t)] - - -)"},
        {u8"SELECT a ｡ FROM t", ACDBSQL_E_SELECT, ""}, // half-width punctuation is no letter
        {u8"SELECT \"表\" FROM t", 0, u8"(SELECT 0 ['表'] [(TABLE t)] - - -)"},
    };
    for (const auto &c : cases) {
        ACDBSqlParser parser;
        DWORD code = 0;
        const std::string text = sjis(c.text);
        const std::string tree = parsed(parser, text, code);
        EXPECT_EQ(code, c.code) << c.text;
        // The expected tree is written in UTF-8 as well, so it is converted before it is compared
        // with the parser's bytes.
        EXPECT_EQ(tree, c.tree[0] ? sjis(c.tree) : std::string()) << c.text;
    }
    // A lead byte as the last byte of an unclosed name or string.
    for (const char *text : {"SELECT [a\x81", "SELECT 'a\x81"}) {
        // The lead byte is followed by the text's terminating zero. A scanner that took that zero
        // as the second byte would step over the end and read on.
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        EXPECT_NE(parser.ParseStatement(text, tree), 0u) << text;
        EXPECT_FALSE(tree);
    }
}

TEST(ACDBSqlParser, Expressions)
{
    // A lone expression reports the syntax error where a statement would name the clause, as for
    // "a IN (1, 2)". The empty text is an error here, while ParseStatement accepts it with no
    // tree.
    const struct {
        const char *text;
        DWORD code;
        const char *tree;
    } cases[] = {
        {"a + 1", 0, "(+ a i:1)"},
        {"DATE()", 0, "FN:DATE{}"},
        {"'x' & [y z]", 0, "(& 'x' y z)"},
        {"a +", ACDBSQL_E_SYNTAX, ""},
        {"a = 'x", ACDBSQL_E_SYNTAX, ""},
        {"a IN (1, 2)", ACDBSQL_E_SYNTAX, ""},
        {"", ACDBSQL_E_SYNTAX, ""},
        {"1 2", ACDBSQL_E_SYNTAX, ""},
        {"1;", 0, "i:1"},
    };
    for (const auto &c : cases) {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        EXPECT_EQ(parser.ParseExpression(c.text, tree), c.code) << c.text;
        // A null tree becomes the empty string, which is what the failing rows expect.
        EXPECT_EQ(tree ? shape(tree.get()) : std::string(), c.tree) << c.text;
    }
}

TEST(ACDBSqlParser, Tokens)
{
    ACDBSqlParser parser;
    parser.Start("<> <= < >= > ^-*/\\+&=().,; x");
    // Two-character operators have to be taken whole, or "<>" would come out as "<" and ">". The
    // semicolon gives the end token, and asking again gives it once more: the x behind it is never
    // read.
    const int expected[] = {ACDBTOK_NE,    ACDBTOK_LE,        ACDBTOK_LT,     ACDBTOK_GE,     ACDBTOK_GT,
                            ACDBTOK_CARET, ACDBTOK_MINUS,     ACDBTOK_STAR,   ACDBTOK_SLASH,  ACDBTOK_BACKSLASH,
                            ACDBTOK_PLUS,  ACDBTOK_AMPERSAND, ACDBTOK_EQ,     ACDBTOK_LPAREN, ACDBTOK_RPAREN,
                            ACDBTOK_DOT,   ACDBTOK_COMMA,     ACDBTOK_END,    ACDBTOK_END};
    for (int token : expected)
        EXPECT_EQ(parser.NextToken(), token);

    // Keywords in any case, synonyms with one code, and the 124 names.
    const struct {
        const char *word;
        int token;
    } words[] = {
        {"select", ACDBTOK_SELECT}, {"Varchar", ACDBTOK_ALPHANUMERIC}, {"TEXT", ACDBTOK_ALPHANUMERIC},
        {"LOGICAL1", ACDBTOK_BOOLEAN}, {"logical", ACDBTOK_BOOLEAN},   {"INTEGER4", ACDBTOK_INT},
        {"integer", ACDBTOK_INT},   {"INTEGER1", ACDBTOK_BYTE},        {"INTEGER2", ACDBTOK_INTEGER2},
        {"FLOAT4", ACDBTOK_FLOAT4}, {"FLOAT8", ACDBTOK_DOUBLE},        {"ADD", ACDBTOK_ADD},
        {"YESNO", ACDBTOK_BOOLEAN}, {"XOR", ACDBTOK_XOR},              {"IS", ACDBTOK_IS},
        {"FALSE", ACDBTOK_FALSE},   {"selects", ACDBTOK_IDENTIFIER},   {"A", ACDBTOK_IDENTIFIER},
        {"ZZZ", ACDBTOK_IDENTIFIER}, {"", ACDBTOK_IDENTIFIER},
    };
    // The identifier token is the answer for a word that is not in the table. The last rows try
    // the edges of a lookup: a keyword with a letter added, words that sort before ADD and after
    // YESNO, and the empty word.
    for (const auto &w : words)
        EXPECT_EQ(ACDBSqlLookupKeyword(w.word), w.token) << w.word;

    // A point or an exponent makes a number a float, even "12." with no digits after it. Leading
    // zeros do not change the base, so 007 is 7.
    parser.Start("12 12.5 12. 1e3 99999999999 007");
    EXPECT_EQ(parser.NextToken(), ACDBTOK_INTEGER_LITERAL);
    // The value has to be read before the next call, because the next literal of the same kind
    // overwrites it.
    EXPECT_EQ(parser.m_nInteger, 12);
    EXPECT_EQ(parser.NextToken(), ACDBTOK_FLOAT_LITERAL);
    EXPECT_EQ(parser.m_dFloat, 12.5);
    EXPECT_EQ(parser.NextToken(), ACDBTOK_FLOAT_LITERAL);
    EXPECT_EQ(parser.m_dFloat, 12.0);
    EXPECT_EQ(parser.NextToken(), ACDBTOK_FLOAT_LITERAL);
    EXPECT_EQ(parser.m_dFloat, 1000.0);
    EXPECT_EQ(parser.NextToken(), ACDBTOK_INTEGER_LITERAL);
    // A number too large for 32 bits is held at the largest Integer and does not wrap or become a
    // float.
    EXPECT_EQ(parser.m_nInteger, 2147483647);
    EXPECT_EQ(parser.NextToken(), ACDBTOK_INTEGER_LITERAL);
    EXPECT_EQ(parser.m_nInteger, 7);

    parser.Start("$");
    try {
        parser.NextToken();
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        ADD_FAILURE() << "no token";
    } catch (ACDBSqlException *e) {
        EXPECT_EQ(e->m_nCode, ACDBSQL_E_SYNTAX);
        // The exception comes as a pointer, so the handler frees it.
        e->Delete();
    }
}

// Texts nested deeper than any real query are refused, not recursed into.
TEST(ACDBSqlParser, DeepNesting)
{
    // Each kind of nesting is tried on its own: brackets, signs, NOT, operator chains and
    // sub-selects. Chains count because "1 + 1 + 1" nests to the left, so 500 additions make a
    // tree 500 levels deep, and code that walks or frees the tree by recursion needs stack for
    // each level.
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {std::string(50, '(') + "1" + std::string(50, ')'), true},
        {std::string(5000, '(') + "1" + std::string(5000, ')'), false},
        {std::string(20000, '-') + "1", false},
        {[] {
             // The string is built in a loop because std::string can repeat just a single
             // character.
             std::string s = "NOT ";
             for (int i = 0; i < 5000; ++i)
                 s += "NOT ";
             return s + "1";
         }(),
         false},
        {[] {
             std::string s = "1";
             for (int i = 0; i < 500; ++i)
                 s += " + 1";
             return s;
         }(),
         true},
        {[] {
             std::string s = "1";
             for (int i = 0; i < 20000; ++i)
                 s += " + 1";
             return s;
         }(),
         false},
        {[] {
             std::string s = "a";
             // Each round wraps the text so far in another IN with a sub-select, so the statement
             // and expression rules call each other 200 levels deep.
             for (int i = 0; i < 200; ++i)
                 s = "a IN (SELECT b FROM t WHERE " + s + ")";
             return s;
         }(),
         false},
    };
    for (const auto &c : cases) {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        const DWORD code = parser.ParseExpression(c.text.c_str(), tree);
        // Compares just success or failure, and the message shows the first 40 characters, as the
        // texts run to thousands.
        EXPECT_EQ(code == 0, c.parses) << c.text.substr(0, 40);
        // The sub-selects report their own stage.
        if (!c.parses && c.text[0] != 'a') {
            EXPECT_EQ(code, ACDBSQL_E_SYNTAX);
        }
    }
}

// A copy is a deep copy of the whole tree.
TEST(ACDBSqlParser, Clone)
{
    // Between them the statements hold aliases, a join, BETWEEN, a sub-select, a function call,
    // grouping, ordering, literals and assignments, so the copying of many node types is
    // exercised.
    for (const char *text : {"SELECT DISTINCT a AS x, FOO(b) FROM t INNER JOIN u ON t.k = u.k AS v "
                             "WHERE a BETWEEN 1 AND 2 OR b IN (SELECT c FROM w) GROUP BY a ORDER BY a DESC",
                             "INSERT INTO t (a) VALUES (1.5, #d#)", "UPDATE t SET a = -a WHERE NOT b",
                             "DELETE FROM t", "DROP TABLE t"}) {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        // A hard stop, as the tree is used without a further test for null.
        ASSERT_EQ(parser.ParseStatement(text, tree), 0u) << text;
        ACDBSqlNodePtr copy = tree->Clone();
        // Taken now because the original is destroyed before the comparison.
        const std::string before = shape(tree.get());
        // Destroying the original first means that a node shared with the copy, and not cloned,
        // would already be freed when shape() reads it.
        tree.reset();
        EXPECT_EQ(shape(copy.get()), before) << text;
    }
}

} // namespace
