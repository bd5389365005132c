/*
 * Checks what an SQL expression gives when it is evaluated for one record, and what it turns into
 * when it is reduced before the records are read. Helpers parse a text, run one of the two passes
 * and flatten the resulting node or the thrown exception to a short string, so that tables of text
 * and expected string carry much of the work. Constants and functions run with a null result set.
 * The Reduce fixture adds a result set over a fake cursor with six records; the cursor records
 * each index request, and its position picks the record that columns and selections read.
 */
#include "mail/addressdb/ACDBSqlEval.h"

#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBSqlSelection.h"
#include "tests/mail/addressdb/SqlShape.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using AddressDBTest::shape;
using QZTest::sjis;

namespace {

// A failed parse is reported but does not stop the test, because ASSERT cannot be used in a
// function that returns a value. The tree may then be null, so evaluated() and reduced() test for
// that before they use it.
ACDBSqlNodePtr parse(const std::string &text)
{
    ACDBSqlParser parser;
    ACDBSqlNodePtr tree;
    const DWORD code = parser.ParseExpression(text.c_str(), tree);
    EXPECT_EQ(code, 0u) << text;
    return tree;
}

// The result of a pass as text: the value's shape, E<code> for an engine
// error, S<code> for an SQL exception.
template <typename Pass> std::string outcome(Pass pass)
{
    // Both exception types arrive as pointers, in the MFC manner, so each handler has to call
    // Delete itself. The text is built before that call because the code is read from the
    // exception object. Another exception type is not caught here and fails the running test.
    try {
        ACDBSqlNodePtr result = pass();
        return shape(result.get());
    } catch (ACDBException *e) {
        // Just the low 16 bits of the engine's code are kept. 0x800A0C7B, for example, gives
        // 0x0C7B, which is 3195, and so the text "E3195".
        const std::string s = "E" + std::to_string(e->GetCode() & 0xFFFF);
        e->Delete();
        return s;
    } catch (ACDBSqlException *e) {
        // The SQL exception's code is taken whole. The "S0" in the tables below is therefore an
        // SQL exception with code 0, not a success.
        const std::string s = "S" + std::to_string(e->m_nCode);
        e->Delete();
        return s;
    }
}

// The null result set means that there is no record to read, so this suits expressions without
// columns. Column tests use the Reduce fixture.
std::string evaluated(const std::string &text)
{
    ACDBSqlNodePtr tree = parse(text);
    if (!tree)
        return "<no parse>";
    return outcome([&] { return tree->Evaluate(nullptr); });
}

// Differs from evaluated() in the pass alone. The tree is held here until outcome() returns, since
// the lambda refers to it and does not own it.
std::string reduced(const std::string &text)
{
    ACDBSqlNodePtr tree = parse(text);
    if (!tree)
        return "<no parse>";
    return outcome([&] { return tree->Reduce(nullptr); });
}

TEST(ACDBSqlEval, ExpressionTable)
{
    // Operator precedence shows in some rows: -2 ^ 2 is -4 because the power is taken before the
    // sign. The IS rows compare the kinds of the two values and not their contents, so 5 IS 7 is
    // TRUE while 5 IS 7.0 is FALSE. In LIKE, a star is a wildcard at the ends of a pattern; inside
    // it, a star matches just itself, so 'abc' LIKE 'a*c' is FALSE.
    const struct {
        const char *text; // UTF-8; converted to code page 932
        // The prefix tells the kind of the value, so a row fails on a right number of the wrong
        // kind: "i:" is an Integer and "d:" a Double. TRUE and FALSE are Booleans, which differ
        // from the "i:1" and "i:0" that comparisons give.
        const char *result;
    } cases[] = {
        // Folds in '=' and the comparison rules.
        {u8"'abc' = 'ABC'", "i:1"},
        {u8"'あいう' = 'アイウ'", "i:1"},
        {u8"'ｱｲｳ' = 'アイウ'", "i:1"},
        {u8"'ｶﾞ' = 'ガ'", "i:1"},
        {u8"'む' = 'ム'", "i:1"},
        {u8"'ＡＢＣ' = 'abc'", "i:1"},
        {u8"'１２' = '12'", "i:0"}, // the compare fold keeps full-width digits
        {u8"'a' < 'B'", "i:1"},
        {u8"'abc' >= 'ab'", "i:1"},
        {u8"1 = 1.0", "E3071"},
        {u8"'1' = 1", "E3071"},
        {u8"2.5 > 2.25", "i:1"},
        {u8"3 <> 3", "i:0"},
        {u8"FALSE < TRUE", "i:1"},
        // The NULL rules.
        {u8"NULL = NULL", "i:1"},
        {u8"NULL = 1", "i:0"},
        {u8"NULL <> 1", "i:0"},
        {u8"NULL + 1", "i:1"},
        {u8"NULL - 2.5", "d:-2.5"},
        {u8"NULL * 1", "NULL"},
        {u8"NULL / 0", "NULL"},
        {u8"NULL MOD 2", "NULL"},
        {u8"NULL ^ 2", "NULL"},
        {u8"NULL & NULL", "NULL"},
        {u8"NULL & 'a'", "'a'"},
        {u8"NULL XOR TRUE", "NULL"},
        {u8"-NULL", "E3071"},
        {u8"NOT NULL", "E3071"},
        // Logic, EQV and IMP.
        {u8"TRUE = TRUE", "i:1"},
        {u8"TRUE EQV FALSE", "FALSE"},
        {u8"TRUE EQV 5", "TRUE"},
        {u8"6 EQV 3", "i:-6"},
        {u8"5 XOR 3", "i:6"},
        {u8"6 AND 3", "i:2"},
        {u8"TRUE XOR 1", "FALSE"},
        {u8"'x' OR FALSE", "TRUE"},
        {u8"TRUE IMP 5", "i:5"},
        {u8"TRUE IMP NULL", "NULL"},
        {u8"FALSE IMP 'x'", "TRUE"},
        {u8"NULL IMP TRUE", "TRUE"},
        {u8"NULL IMP FALSE", "NULL"},
        {u8"5 IMP 3", "i:-5"},
        {u8"'a' IMP 1", "E3071"},
        {u8"5 IMP TRUE", "E3071"},
        {u8"NOT 5", "i:-6"},
        {u8"NOT 5 = -6", "i:-1"}, // NOT of the comparison's Integer 0
        {u8"NOT TRUE", "FALSE"},
        {u8"NOT 'a'", "E3071"},
        // Arithmetic.
        {u8"5 / 2", "i:2"},
        {u8"5 \\ 2", "i:2"},
        {u8"-5 / 2", "i:-2"},
        {u8"5.0 / 2", "d:2.5"},
        {u8"7.5 \\ 2", "i:3"},
        {u8"7 MOD -2", "i:1"},
        {u8"-7 MOD 2", "i:-1"},
        {u8"7.5 MOD 2", "i:1"},
        {u8"1 / 0", "E3071"},
        {u8"1 \\ 0", "E3071"},
        {u8"1.5 / 0.0", "E3071"},
        {u8"1 MOD 0", "E3071"},
        {u8"2147483647 + 1", "i:-2147483648"},
        {u8"(-2147483647 - 1) / -1", "i:-2147483648"},
        {u8"(-2147483647 - 1) \\ -1", "i:-2147483648"},
        {u8"(-2147483647 - 1) MOD -1", "i:0"},
        {u8"65536 * 65536", "i:0"},
        {u8"1e10 \\ 1", "i:-2147483648"},
        {u8"1 + 2.5", "d:3.5"},
        {u8"TRUE + TRUE", "i:2"},
        {u8"'a' + 1", "i:1"}, // a text counts as 0
        {u8"2 ^ 3", "d:8"},
        {u8"-2 ^ 2", "d:-4"},
        {u8"-'a'", "E3071"},
        {u8"-TRUE", "E3071"},
        {u8"1 BETWEEN 0 AND 2", "E3071"},
        // Texts.
        {u8"'a' & 1", "'a1'"},
        {u8"1.5 & ''", "'1.500000'"},
        {u8"TRUE & ''", "'True'"},
        {u8"FALSE & NULL", "'False'"},
        {u8"-3 & 'x'", "'-3x'"},
        // LIKE.
        {u8"'abc' LIKE 'a*'", "TRUE"},
        {u8"'abc' LIKE '*c'", "TRUE"},
        {u8"'abc' LIKE '*b*'", "TRUE"},
        {u8"'ABC' LIKE 'abc'", "TRUE"},
        {u8"'abab' LIKE '*ab'", "TRUE"},
        {u8"'abc' LIKE '*a'", "FALSE"},
        {u8"'abc' LIKE 'b*'", "FALSE"},
        {u8"'abc' LIKE 'ab'", "FALSE"},
        {u8"'a*c' LIKE 'a*c'", "TRUE"},
        {u8"'abc' LIKE 'a*c'", "FALSE"},
        {u8"'a?c' LIKE 'a?c'", "TRUE"},
        {u8"'abc' LIKE 'a?c'", "FALSE"},
        {u8"'' LIKE '*'", "TRUE"},
        {u8"'x' LIKE '**'", "TRUE"},
        {u8"'x' LIKE ''", "FALSE"},
        {u8"'ー' LIKE '-'", "TRUE"},
        {u8"'ｰ' LIKE '－'", "TRUE"},
        {u8"'１２３' LIKE '12*'", "TRUE"},
        {u8"'がっこう' LIKE '*ｺｳ'", "TRUE"},
        {u8"'abc' NOT LIKE 'a*'", "FALSE"},
        {u8"NULL LIKE 'a'", "FALSE"},
        {u8"NULL NOT LIKE 'a'", "FALSE"},
        {u8"1 LIKE 'a'", "E3071"},
        {u8"'a' LIKE 1", "E3071"},
        {u8"NULL LIKE NULL", "E3071"},
        // IS.
        {u8"5 IS 7", "TRUE"},
        {u8"5 IS 7.0", "FALSE"},
        {u8"NULL IS NULL", "TRUE"},
        {u8"5 IS NOT NULL", "TRUE"},
        {u8"'a' IS NOT 'b'", "FALSE"},
        // Functions: aggregates are parsed but not computed.
        {u8"AVG(1)", "S0"},
        {u8"sum(1, 2)", "S0"},
        {u8"COUNT()", "S0"},
        {u8"FOO(1)", "NULL"},
    };
    // The texts have to become code page 932 first, as the parser and the LIKE and compare folds
    // work on those bytes. The message prints the UTF-8 source text instead.
    for (const auto &c : cases)
        EXPECT_EQ(evaluated(sjis(c.text)), c.result) << c.text;
}

// Reducing folds constants the same way, except that AND and OR see both
// sides and functions are only copied.
TEST(ACDBSqlEval, ReducedConstants)
{
    // Reducing leaves AVG(1) as a function node with its argument, where evaluating it raises the
    // SQL exception. Errors in constants show up in this pass already, as 1 / 0 does.
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        {"NULL AND FALSE", "NULL"},
        {"NULL OR TRUE", "NULL"},
        {"1 + 2 * 3", "i:7"},
        {"AVG(1)", "FN:AVG{i:1}"},
        {"1 / 0", "E3071"},
        {"-(2 ^ 2)", "d:-4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reduced(c.text), c.result) << c.text;
    // The same text as in the first row above, but here the left side is not true, so the
    // evaluation ends with FALSE. The reduction looks at both sides, and a NULL on either side
    // makes the result NULL.
    EXPECT_EQ(evaluated("NULL AND FALSE"), "FALSE");
}

TEST(ACDBSqlEval, DateFunction)
{
    // DATE() cannot be compared with a fixed result, so the test checks its kind, a plausible
    // range and its precision.
    ACDBSqlNodePtr tree = parse("DATE()");
    ACDBSqlNodePtr value = tree->Evaluate(nullptr);
    const ACDBSqlValue *v = ACDBSqlAsValue(value.get());
    ASSERT_TRUE(v);
    ASSERT_EQ(v->m_nType, ACDBSqlValue::Double);
    // The value counts days from 30 December 1899, with the time of day as the fraction. The upper
    // bound of 80000 falls early in 2119.
    EXPECT_GT(v->m_dValue, 45000.0); // after 2023
    EXPECT_LT(v->m_dValue, 80000.0);
    // Whole seconds.
    const double seconds = (v->m_dValue - static_cast<long>(v->m_dValue)) * 86400.0;
    // Adding 0.5 and cutting off the fraction rounds to the nearest second. The comparison needs a
    // tolerance because a day count of this size is stored in steps of a little under a
    // microsecond, so a whole second is rarely exact.
    EXPECT_NEAR(seconds, static_cast<double>(static_cast<long>(seconds + 0.5)), 1e-3);
}

// Truth does not follow the number that a value converts to. The text "0" is true because it is
// not empty, though GetInteger() gives 0 for it; a number is true when it is not zero.
TEST(ACDBSqlEval, ValueConversions)
{
    const struct {
        // A unique_ptr cannot be copied, so the loop below has to take each case by reference.
        std::unique_ptr<ACDBSqlValue> value;
        int truth;
        const char *text;
        // Doubles are cut towards zero, so -2.75 becomes -2. 3e9 does not fit into 32 bits and
        // gives INT32_MIN.
        int integer;
        double real;
    } cases[] = {
        {ACDBSqlValue::MakeNull(), 0, "", 0, 0.0},
        {ACDBSqlValue::MakeString(""), 0, "", 0, 0.0},
        {ACDBSqlValue::MakeString("0"), 1, "0", 0, 0.0},
        {ACDBSqlValue::MakeInteger(-3), 1, "-3", -3, -3.0},
        {ACDBSqlValue::MakeInteger(0), 0, "0", 0, 0.0},
        {ACDBSqlValue::MakeDouble(-2.75), 1, "-2.750000", -2, -2.75},
        {ACDBSqlValue::MakeDouble(0.0), 0, "0.000000", 0, 0.0},
        {ACDBSqlValue::MakeDouble(3e9), 1, "3000000000.000000", INT32_MIN, 3e9},
        {ACDBSqlValue::MakeBoolean(true), 1, "True", 1, 1.0},
        {ACDBSqlValue::MakeBoolean(false), 0, "False", 0, 0.0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.value->IsTrue(), c.truth) << c.text;
        // The std::string makes this a comparison of characters; two plain pointers would be
        // compared by address.
        EXPECT_EQ(std::string(c.value->GetText()), c.text);
        EXPECT_EQ(c.value->GetInteger(), c.integer) << c.text;
        // An exact comparison works because each of these doubles, such as -2.75 and 3e9, has an
        // exact binary form.
        EXPECT_EQ(c.value->GetDouble(), c.real) << c.text;
    }
    // Nodes that are not values are never true.
    ACDBSqlColumn column("", "a");
    EXPECT_EQ(column.IsTrue(), 0);
}

// The cursor operations the evaluation never reaches.
class UnusedCursorOps : public ACDBCursor {
public:
    // The throw marks a call that no test here expects. It raises an MFC exception that outcome()
    // does not turn into text, so reaching one of these fails the test instead of returning a
    // made-up answer. Since the call does not return, the methods with a result need no return
    // statement.
    void SetColumns(const ACDBSqlList *) override { AfxThrowNotSupportedException(); }
    void SetSelection(ACDBSqlNodePtr) override { AfxThrowNotSupportedException(); }
    ACDBCursor *DeriveCursor(int, const ACDBSqlList *) override { AfxThrowNotSupportedException(); }
    short GetFieldCount() override { AfxThrowNotSupportedException(); }
    void GetFieldInfo(int, ACDBFieldInfo &, int) override { AfxThrowNotSupportedException(); }
    LONG GetRecordCount() override { AfxThrowNotSupportedException(); }
    // Answers instead of throwing, so code that asks gets a read-only cursor.
    BOOL CanUpdate() override { return FALSE; }
    void SetPosition(LONG) override { AfxThrowNotSupportedException(); }
    void SetFieldValue(int, const VARIANT *, BOOL) override { AfxThrowNotSupportedException(); }
    void ReadBound(LONG, int, ACDBBinding *) override { AfxThrowNotSupportedException(); }
    void AddNew() override { AfxThrowNotSupportedException(); }
    void Edit() override { AfxThrowNotSupportedException(); }
    void UpdateNew() override { AfxThrowNotSupportedException(); }
    void UpdateEdited() override { AfxThrowNotSupportedException(); }
    void CancelUpdate() override { AfxThrowNotSupportedException(); }
    LONG Delete() override { AfxThrowNotSupportedException(); }
    void SetDefaultValues(ACDBResultSet *) override { AfxThrowNotSupportedException(); }
    ACDBTableFile *GetTableFile() override { return nullptr; }
};

// A cursor over a small table with an index on "col" (texts) and on "num"
// (integers); "other" has none. Every index request is recorded.
class FakeCursor : public UnusedCursorOps {
public:
    // The bounds are kept as text, not as node pointers, because the nodes belong to the tree
    // being reduced and may be gone when the test looks at the request.
    struct Request {
        std::string field;
        std::string low;
        std::string high;
        int flags;
    };

    // Both columns must have the same length, as record r takes its values from col[r] and num[r]
    // while col.size() alone sets the record count. The last text, "abc" followed by byte 0xFE,
    // sorts above "abcd" and still below "abd", so it probes the upper end of a prefix range.
    std::vector<std::string> col = {"abc", "abcd", "ab", "abd", "xyz", "abc\xFE"};
    std::vector<int> num = {1, 5, 6, 9, 3, 7};
    std::vector<Request> requests;
    // Positions count from 1: the six records are 1 to 6, 0 is before the first and 7 is past the
    // last. The bitmaps of the selections count the same records from 0.
    LONG position = 1;

    int GetKind() override { return 1; }
    void Close() override {}
    int GetFieldIndex(LPCSTR name) override
    {
        // The last name is one double-byte character whose trail byte is '['.
        const char *names[] = {"col", "num", "other", "\x81["};
        // The comparison is exact, including case, so "Num" is not found here. Brackets must be
        // gone before the name arrives, as no stored name is written with them.
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(names[i], name) == 0)
                return i;
        return -1;
    }
    BOOL IsBOF() override { return position <= 0; }
    BOOL IsEOF() override { return position > static_cast<LONG>(col.size()); }
    void Move(LONG count) override { position += count; }
    LONG GetPosition() override { return position; }
    void GetFieldValue(int index, VARIANT *value) override
    {
        VariantInit(value);
        // Requires a position on a record, 1 to 6. Position 3, for example, reads element 2, so
        // "ab" and 6.
        const size_t r = static_cast<size_t>(position - 1);
        if (index == 0) {
            value->vt = VT_BSTR;
            // The BSTR is made from a byte count, so it carries the code page bytes as they are
            // and not UTF-16 text. It belongs to whoever receives the variant and has to be freed
            // with VariantClear.
            value->bstrVal = SysAllocStringByteLen(col[r].c_str(), static_cast<UINT>(col[r].size()));
        } else if (index == 1) {
            value->vt = VT_I4;
            value->lVal = num[r];
        } else {
            // "other" and the double-byte column exist but hold Null in each record, which lets
            // "other IS NULL" be TRUE.
            value->vt = VT_NULL;
        }
    }
    ACDBDatabaseFile *GetDatabaseFile() override { return nullptr; }

    // The flags tell how each bound is used: 1 is above low, 2 is low or above, 4 is below high
    // and 8 is high or below. A request for 'abc' to 'abd' with 6, which is 2 + 4, takes the texts
    // from 'abc' up to but without 'abd'. Equality is the same value on both sides with 10, which
    // is 2 + 8.
    std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR field, const ACDBSqlNode *low,
                                                           const ACDBSqlNode *high, int flags) override
    {
        // Recorded before the field is looked at, so a request that ends in null below is recorded
        // too. A "-" stands for a bound that was not given.
        requests.push_back({field, low ? shape(low) : "-", high ? shape(high) : "-", flags});
        const ACDBSqlValue *lo = ACDBSqlAsValue(low), *hi = ACDBSqlAsValue(high);
        auto bitmap = std::make_unique<ACDBBitmap>();
        // The bitmap is sized to the record count, so that inverting it for NOT covers just the
        // existing records.
        bitmap->Init(static_cast<int>(col.size()));
        if (std::strcmp(field, "col") == 0) {
            for (size_t r = 0; r < col.size(); ++r) {
                const std::string &v = col[r];
                bool in = true;
                // A bound counts if it is there and one of its flags is set. With no usable bound
                // the record stays in, so an open side takes everything.
                if (lo && (flags & 3))
                    in = in && ((flags & 2) ? v >= std::string(lo->m_strText) : v > std::string(lo->m_strText));
                // std::string compares bytes as unsigned, so 0xFE sorts above the letters. A
                // signed comparison would put it below them and change which texts the range
                // holds.
                if (hi && (flags & 12))
                    in = in && ((flags & 8) ? v <= std::string(hi->m_strText) : v < std::string(hi->m_strText));
                if (in)
                    bitmap->Set(static_cast<int>(r), true);
            }
        } else if (std::strcmp(field, "num") == 0) {
            // Reads the bounds as Integers without looking at their kind, so tests on "num" must
            // compare it with whole numbers.
            for (size_t r = 0; r < num.size(); ++r) {
                const int v = num[r];
                bool in = true;
                if (lo && (flags & 3))
                    in = in && ((flags & 2) ? v >= lo->m_nValue : v > lo->m_nValue);
                if (hi && (flags & 12))
                    in = in && ((flags & 8) ? v <= hi->m_nValue : v < hi->m_nValue);
                if (in)
                    bitmap->Set(static_cast<int>(r), true);
            }
        } else {
            // Null is a normal answer and not an error: the condition then stays in the tree as a
            // per-record test, as "other = 1" does.
            return nullptr; // no index serves the field
        }
        return std::make_unique<ACDBSqlSelection>(std::move(bitmap));
    }

    // Covers the full record count with no record set, so it stands for a condition that no record
    // meets.
    std::unique_ptr<ACDBSqlSelection> CreateEmptySelection() override
    {
        auto bitmap = std::make_unique<ACDBBitmap>();
        bitmap->Init(static_cast<int>(col.size()));
        return std::make_unique<ACDBSqlSelection>(std::move(bitmap));
    }
};

// Each test gets a new fixture, so it starts with an empty request list and the position on the
// first record. Within one test the requests pile up over the calls to reduce().
class Reduce : public ::testing::Test {
protected:
    void SetUp() override
    {
        cursor = new FakeCursor;
        // The cursor is put straight into the result set, which takes it over; the fixture keeps a
        // second pointer just to move the position and read the requests, and must not delete it.
        resultSet.m_pCursor = cursor;
    }
    // Works like reduced(), but with a result set, so that columns can be matched with an index.
    std::string reduce(const std::string &text)
    {
        ACDBSqlNodePtr tree = parse(text);
        if (!tree)
            return "<no parse>";
        return outcome([&] { return tree->Reduce(&resultSet); });
    }
    std::string request(size_t i) const
    {
        // A request that was never made gives a text that no expected value equals, so the
        // comparison fails with a readable message instead of reading past the vector.
        if (i >= cursor->requests.size())
            return "<none>";
        const FakeCursor::Request &r = cursor->requests[i];
        return r.field + " " + r.low + " " + r.high + " " + std::to_string(r.flags);
    }

    ACDBResultSet resultSet;
    FakeCursor *cursor = nullptr; // owned by the result set
};

TEST_F(Reduce, LikeBecomesOneRange)
{
    // Records (indexes): 0 abc, 1 abcd, 2 ab, 3 abd, 4 xyz, 5 abc\xFE.
    EXPECT_EQ(reduce("col LIKE 'abc*'"), "{sel 0 1 5}");
    ASSERT_EQ(cursor->requests.size(), 1u);
    // The fixed part of the pattern is the low bound. The high bound is the same text with its
    // last byte raised by one, 'c' to 'd', and is itself left out. This keeps the record ending in
    // 0xFE inside the range.
    EXPECT_EQ(request(0), "col 'abc' 'abd' 6");
    // The complement of the selection above: records 0, 1 and 5 go out, so 2, 3 and 4 remain.
    EXPECT_EQ(reduce("col NOT LIKE 'abc*'"), "{sel 2 3 4}");
    EXPECT_EQ(reduce("col LIKE 'abd'"), "{sel 3}");
    // A pattern without a wildcard becomes an equality range with both ends included. It is
    // request 2 because each of the two reductions before it made one request.
    EXPECT_EQ(request(2), "col 'abd' 'abd' 10");
    // No range: a leading wildcard, an empty pattern.
    EXPECT_EQ(reduce("col LIKE '*bc'"), "(LIKE col '*bc')");
    EXPECT_EQ(reduce("col LIKE ''"), "(LIKE col '')");
    // The count is unchanged, so neither of the last two patterns asked the index for anything.
    EXPECT_EQ(cursor->requests.size(), 3u);
}

TEST_F(Reduce, ComparisonsBecomeRanges)
{
    // A constant on the left is turned round first: 5 < num asks for num > 5, and 6 >= num asks
    // for num <= 6. "num <> 9" makes the same request as "num = 9" and then inverts the selection,
    // which turns record 3 into all the others.
    const struct {
        const char *text;
        const char *result;
        // Written as field, low bound, high bound and flags, the form that request() builds.
        const char *request;
    } cases[] = {
        {"5 < num", "{sel 2 3 5}", "num i:5 - 1"},
        {"num > 5", "{sel 2 3 5}", "num i:5 - 1"},
        {"num >= 6", "{sel 2 3 5}", "num i:6 - 2"},
        {"6 >= num", "{sel 0 1 2 4}", "num - i:6 8"},
        {"num < 5", "{sel 0 4}", "num - i:5 4"},
        {"num <= 5", "{sel 0 1 4}", "num - i:5 8"},
        {"num = 9", "{sel 3}", "num i:9 i:9 10"},
        {"num <> 9", "{sel 0 1 2 4 5}", "num i:9 i:9 10"},
        {"t.num = 1 + 2", "{sel 4}", "num i:3 i:3 10"}, // folded first; the qualifier is not used
    };
    for (const auto &c : cases) {
        // Without this, request(0) would go on returning the first case's request for each later
        // row.
        cursor->requests.clear();
        EXPECT_EQ(reduce(c.text), c.result) << c.text;
        EXPECT_EQ(request(0), c.request) << c.text;
    }
}

TEST_F(Reduce, PerRecordWhereNoIndexServes)
{
    // An index can serve a bare column compared with a constant. "num + 1 = 2" and "num = other"
    // do not have that form, and "num IS NULL" stays as well, although num has an index. "5 <
    // other" still comes back turned round, with the column on the left.
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        {"other = 1", "(= other i:1)"},
        {"5 < other", "(> other i:5)"},
        {"other <> 1", "(<> other i:1)"},
        {"num IS NULL", "(IS num NULL)"},
        {"num + 1 = 2", "(= (+ num i:1) i:2)"},
        {"num = other", "(= num other)"},
        {"NULL AND FALSE", "NULL"},
        {"1 + 2 * 3", "i:7"},
        {"other & 'x'", "(& other 'x')"},
        {"NOT other", "(NOT other)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reduce(c.text), c.result) << c.text;
}

TEST_F(Reduce, SelectionsCombine)
{
    // Two selections under AND or OR merge into one. "num > 4" gives records 1, 2, 3 and 5, and
    // "col LIKE 'ab*'" gives 0, 1, 2, 3 and 5, so their AND is 1, 2, 3 and 5. XOR does not merge
    // its selections; it stays as an operator over both.
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        {"num > 4 AND col LIKE 'ab*'", "{sel 1 2 3 5}"},
        {"num > 6 OR col = 'xyz'", "{sel 3 4 5}"},
        {"NOT num > 4", "{sel 0 4}"},
        {"NOT (num > 4 AND num < 9)", "{sel 0 3 4}"},
        {"num = 1 OR num = 3 OR num = 9", "{sel 0 3 4}"},
        // A selection beside a per-record test stays an operator node.
        {"num = 1 AND other = 2", "(AND {sel 0} (= other i:2))"},
        {"num = 1 XOR num = 3", "(XOR {sel 0} {sel 4})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reduce(c.text), c.result) << c.text;
}

// Counts how often it is evaluated; evaluates to TRUE.
class Probe : public ACDBSqlNode {
public:
    explicit Probe(int *count) : m_count(count) {}
    // Not the kind of a value, so code that checks the kind has to evaluate the node before it can
    // use a result.
    int GetKind() const override { return ACDBSQL_VALUE + 100; }
    // The copy shares the counter, so evaluations of a clone are counted as well.
    ACDBSqlNodePtr Clone() const override { return std::make_unique<Probe>(m_count); }
    ACDBSqlNodePtr Evaluate(ACDBResultSet *) const override
    {
        // Evaluate() is const, so the count has to live outside the node.
        ++*m_count;
        return ACDBSqlValue::MakeBoolean(true);
    }
    // Not owned; the counter has to outlive the node and its copies.
    int *m_count;
};

TEST_F(Reduce, ShortCircuitPerRecord)
{
    int count = 0;
    // A left side that is not true settles AND, and a true one settles OR, so the right side is
    // not touched. NULL does not settle OR: the right side is evaluated once, and the result is
    // NULL even though that side is TRUE.
    const struct {
        int op;
        std::unique_ptr<ACDBSqlValue> left;
        const char *result;
        int evaluations;
    } cases[] = {
        {ACDBTOK_AND, ACDBSqlValue::MakeNull(), "FALSE", 0},
        {ACDBTOK_AND, ACDBSqlValue::MakeInteger(0), "FALSE", 0},
        {ACDBTOK_AND, ACDBSqlValue::MakeBoolean(true), "TRUE", 1},
        {ACDBTOK_OR, ACDBSqlValue::MakeString("x"), "TRUE", 0},
        {ACDBTOK_OR, ACDBSqlValue::MakeNull(), "NULL", 1},
    };
    for (const auto &c : cases) {
        count = 0;
        // The operator takes over both operands. The left one is cloned because the case table is
        // const and cannot give up its own value.
        ACDBSqlOperator node(c.op, c.left->Clone(), std::make_unique<Probe>(&count), 0);
        EXPECT_EQ(outcome([&] { return node.Evaluate(&resultSet); }), c.result);
        EXPECT_EQ(count, c.evaluations);
    }
    // An operand that evaluates to something other than a value.
    auto list = std::make_unique<ACDBSqlList>();
    ACDBSqlOperator withList(ACDBTOK_PLUS, ACDBSqlValue::MakeInteger(1), std::move(list), 0);
    EXPECT_EQ(outcome([&] { return withList.Evaluate(&resultSet); }), "E3071");
}

TEST_F(Reduce, SelectionEvaluatesMembership)
{
    ACDBSqlNodePtr tree = parse("num > 5");
    ACDBSqlNodePtr selection = tree->Reduce(&resultSet);
    // A hard stop, since the rest of the test has meaning only for a selection node.
    ASSERT_EQ(selection->GetKind(), ACDBSQL_SELECTION);
    std::string walk;
    // Moving the cursor is all that changes between the steps. "num > 5" holds for bitmap indexes
    // 2, 3 and 5, which are positions 3, 4 and 6, and the result is an Integer 1 or 0, not a
    // Boolean.
    for (cursor->position = 1; cursor->position <= 6; ++cursor->position)
        walk += shape(selection->Evaluate(&resultSet).get()) + " ";
    EXPECT_EQ(walk, "i:0 i:0 i:1 i:1 i:0 i:1 ");
    // Not copied: a Null value.
    EXPECT_EQ(shape(selection->Clone().get()), "NULL");
    // Reducing a selection gives Null just as cloning it does, so a tree that already holds
    // selections must not be reduced or copied again if they are still needed.
    EXPECT_EQ(shape(selection->Reduce(&resultSet).get()), "NULL");
}

TEST_F(Reduce, InNeedsAColumnAndASelect)
{
    // This fails because the left side is a constant; the next line has a column, but a list of
    // values in place of the SELECT. Both raise the SQL exception with code 0.
    EXPECT_EQ(reduce("1 IN (SELECT NO FROM t)"), "S0");
    EXPECT_EQ(reduce("num IN ((1, 2))"), "S0");
    // Not reduced, an IN is a copy of itself and never true.
    ACDBSqlNodePtr tree = parse("num IN ((1, 2))");
    ACDBSqlNodePtr value = tree->Evaluate(&resultSet);
    EXPECT_EQ(value->GetKind(), ACDBSQL_IN);
    EXPECT_EQ(value->IsTrue(), 0);
}

// Failures half-way leave nothing allocated (the host tree's leak check
// runs over these).
TEST_F(Reduce, FailuresHalfWay)
{
    // The left side has already become a selection when the division on the right throws, so the
    // unwinding has to free it.
    EXPECT_EQ(reduce("num > 5 AND (1 / 0)"), "E3071");
    EXPECT_EQ(reduce("col LIKE 'a*' OR 'x' = 1"), "E3071");
    // BETWEEN reduces as an operator over its bounds, which has no rule.
    EXPECT_EQ(reduce("num BETWEEN 1 AND 2"), "E3071");
    // A bound that is a column cannot be folded, so no error is raised here, and the node that
    // results holds the two bounds.
    EXPECT_EQ(reduce("num BETWEEN other AND 2"), "(BETWEEN other i:2)");
}

TEST_F(Reduce, FieldNames)
{
    // Brackets are dropped wherever they stand in the name, so "[o]ther" finds "other".
    const struct {
        std::string name;
        int index;
    } cases[] = {
        {"num", 1},
        {"[num]", 1},
        {"[o]ther", 2},
        {"Num", -1}, // the cursor decides about case
        {"missing", -1},
        {std::string(101, 'x'), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resultSet.GetFieldIndex(c.name.c_str()), c.index) << c.name;
    // A trail byte equal to '[' stays: 0x81 0x5B is one character.
    EXPECT_EQ(resultSet.GetFieldIndex("[\x81[]"), 3);
    // The same name without brackets. If the text were handled byte by byte, the 0x5B would be
    // dropped as a bracket and the name would not be found.
    EXPECT_EQ(resultSet.GetFieldIndex("\x81["), 3);
}

// The shared base: the last Release closes and deletes.
TEST(ACDBObject, Release)
{
    // The counters are reached through pointers because they are read after the object has deleted
    // itself.
    struct Counted : ACDBObject {
        Counted(int *closed, int *deleted) : closed(closed), deleted(deleted) {}
        ~Counted() override { ++*deleted; }
        void OnLastRelease() override { ++*closed; }
        int *closed;
        int *deleted;
    };
    int closed = 0, deleted = 0;
    Counted *object = new Counted(&closed, &deleted);
    // A new object starts without a reference: after two Retain calls it is the second Release
    // that deletes it.
    object->Retain();
    object->Retain();
    object->Release();
    EXPECT_EQ(deleted, 0);
    object->Release();
    // From here on the pointer is dangling, so just the local counters may be read.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(deleted, 1);
}

TEST_F(Reduce, ColumnsReadTheCurrentRecord)
{
    // These trees are evaluated without being reduced, so "col LIKE 'X*'" is tested on the
    // record's own text, "xyz", and no index is asked. At position 2 num is 5, and 5 * 2 + 1 gives
    // 11.
    const struct {
        LONG position;
        const char *text;
        const char *result;
    } cases[] = {
        {1, "col & '-' & num", "'abc-1'"},
        {2, "num * 2 + 1", "i:11"},
        {5, "col LIKE 'X*'", "TRUE"},
        {5, "other IS NULL", "TRUE"},
        {3, "NULL AND missing = 1", "FALSE"}, // the right side is never read
        {3, "missing = 1", "E3195"},           // 0x800A0C7B
        {4, "[num] = 9", "i:1"},
    };
    for (const auto &c : cases) {
        // The position has to be set before the evaluation, which reads the columns from the
        // record the cursor stands on.
        cursor->position = c.position;
        ACDBSqlNodePtr tree = parse(c.text);
        ASSERT_TRUE(tree) << c.text;
        EXPECT_EQ(outcome([&] { return tree->Evaluate(&resultSet); }), c.result) << c.text;
    }
}

TEST(ACDBSqlValue, Variants)
{
    // A Boolean variant comes in as the Integer -1, the numeric value of VARIANT_TRUE, and not as
    // a Boolean value. VT_I1 is read as an unsigned byte, so -1 becomes 255.
    const struct {
        VARTYPE vt;
        LONGLONG bits;
        const char *result;
    } cases[] = {
        {VT_EMPTY, 0, "NULL"},     {VT_NULL, 0, "NULL"},      {VT_I2, -5, "i:-5"},
        {VT_BOOL, VARIANT_TRUE, "i:-1"}, {VT_I4, 70000, "i:70000"}, {VT_I1, -1, "i:255"},
        {VT_UI1, 200, "i:200"},
    };
    for (const auto &c : cases) {
        VARIANT v;
        VariantInit(&v);
        v.vt = c.vt;
        // The variant is a union, so each type has to be stored through its own member; the two
        // types without a payload need none.
        switch (c.vt) {
        case VT_I2: v.iVal = static_cast<SHORT>(c.bits); break;
        case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(c.bits); break;
        case VT_I4: v.lVal = static_cast<LONG>(c.bits); break;
        case VT_I1: v.cVal = static_cast<CHAR>(c.bits); break;
        case VT_UI1: v.bVal = static_cast<BYTE>(c.bits); break;
        default: break;
        }
        EXPECT_EQ(shape(ACDBSqlValue::FromVariant(v).get()), c.result) << c.vt;
    }
    VARIANT r8;
    VariantInit(&r8);
    r8.vt = VT_DATE;
    r8.date = 38000.5;
    // A date loses its type and becomes a plain Double with the same day count, here noon of day
    // 38000.
    EXPECT_EQ(shape(ACDBSqlValue::FromVariant(r8).get()), "d:38000.5");

    // Texts travel as their code page bytes, both ways.
    const std::string text = sjis(u8"氏名");
    VARIANT s;
    // The variant is passed uninitialised, so ToVariant has to fill it without first clearing what
    // it held. The value object is gone after this statement, so the text in the variant must be a
    // copy of its own.
    ACDBSqlValue::MakeString(text.c_str())->ToVariant(&s);
    ASSERT_EQ(s.vt, VT_BSTR);
    // Two characters of two bytes each. The length is asked in bytes, as the BSTR does not hold
    // UTF-16 text.
    EXPECT_EQ(SysStringByteLen(s.bstrVal), 4u);
    EXPECT_EQ(std::memcmp(s.bstrVal, text.data(), 4), 0);
    EXPECT_EQ(shape(ACDBSqlValue::FromVariant(s).get()), "'" + text + "'");
    // Frees the BSTR; the variants below hold plain numbers or nothing and need no clearing.
    VariantClear(&s);

    VARIANT b;
    ACDBSqlValue::MakeBoolean(true)->ToVariant(&b);
    EXPECT_EQ(b.vt, VT_BOOL);
    // VARIANT_TRUE is -1, although GetInteger() gives 1 for the same Boolean. Read back through
    // FromVariant, it would be the Integer -1, so a Boolean does not survive the round trip as
    // one.
    EXPECT_EQ(b.boolVal, VARIANT_TRUE);
    VARIANT n;
    ACDBSqlValue::MakeNull()->ToVariant(&n);
    EXPECT_EQ(n.vt, VT_NULL);
    VARIANT d;
    ACDBSqlValue::MakeDouble(2.5)->ToVariant(&d);
    EXPECT_EQ(d.vt, VT_R8);
    EXPECT_EQ(d.dblVal, 2.5);
    VARIANT i;
    ACDBSqlValue::MakeInteger(-7)->ToVariant(&i);
    EXPECT_EQ(i.vt, VT_I4);
    EXPECT_EQ(i.lVal, -7);
}

} // namespace
