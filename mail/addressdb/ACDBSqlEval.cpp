/*
 * Computes SQL conditions on two levels. Reduce works on the whole tree: it folds constant parts
 * into values and turns the comparison of a column with a value into a selection of records where
 * an index answers. Evaluate computes a tree to a single value, as is needed for the parts no
 * index could settle. Both hand operand values to ACDBSqlApplyOperator, which picks a helper by
 * operator token; the helpers then choose a rule by the operand types, and raise a type mismatch
 * where they have none. Functions are found by name in a sorted table.
 */
#include "mail/addressdb/ACDBSqlEval.h"

#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBSqlSelection.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

typedef ACDBSqlValue V;

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void typeMismatch() { RaiseDBError(ACDB_E_TYPE_MISMATCH, nullptr); }

std::unique_ptr<V> makeBoolean(bool b) { return V::MakeBoolean(b); }

// 32-bit arithmetic that wraps instead of overflowing.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The operator for exchanged operands: 5 < C becomes C > 5. Equal and not equal read the same both
// ways.
int mirrored(int op)
{
    switch (op) {
    case ACDBTOK_LE: return ACDBTOK_GE;
    case ACDBTOK_GE: return ACDBTOK_LE;
    case ACDBTOK_LT: return ACDBTOK_GT;
    case ACDBTOK_GT: return ACDBTOK_LT;
    default: return op;
    }
}

// A Boolean is inverted logically, an Integer bit by bit, so NOT 0 gives -1. Null and text
// operands match no branch and raise the type mismatch.
std::unique_ptr<V> applyPrefix(int op, const V &l)
{
    if (op == ACDBTOK_NOT) {
        if (l.m_nType == V::Boolean)
            return makeBoolean(!l.m_nValue);
        if (l.m_nType == V::Integer)
            return V::MakeInteger(~l.m_nValue);
    } else if (op == ACDBTOK_MINUS) {
        // Negated in 64 bits, since -2147483648 has no positive counterpart in 32; it wraps back
        // to itself.
        if (l.m_nType == V::Integer)
            return V::MakeInteger(wrap(-static_cast<int64_t>(l.m_nValue)));
        if (l.m_nType == V::Double)
            return V::MakeDouble(-l.m_dValue);
    }
    typeMismatch();
}

std::unique_ptr<V> applyLogical(int op, const V &l, const V &r)
{
    // Two Integers combine bit by bit: 6 AND 3 is 2, 6 XOR 3 is 5, and 6 EQV 3 is -6, the
    // complement of 5.
    if (l.m_nType == V::Integer && r.m_nType == V::Integer) {
        switch (op) {
        case ACDBTOK_AND: return V::MakeInteger(l.m_nValue & r.m_nValue);
        case ACDBTOK_OR: return V::MakeInteger(l.m_nValue | r.m_nValue);
        case ACDBTOK_XOR: return V::MakeInteger(l.m_nValue ^ r.m_nValue);
        default: return V::MakeInteger(~(l.m_nValue ^ r.m_nValue)); // EQV
        }
    }
    // One Null makes the result Null, even if the other operand alone would decide it. Evaluate's
    // shortcuts for AND and OR act on the left operand before this is reached.
    if (l.m_nType == V::Null || r.m_nType == V::Null)
        return V::MakeNull();
    const bool a = l.IsTrue() != 0, b = r.IsTrue() != 0;
    switch (op) {
    case ACDBTOK_AND: return makeBoolean(a && b);
    case ACDBTOK_OR: return makeBoolean(a || b);
    case ACDBTOK_XOR: return makeBoolean(a != b);
    default: return makeBoolean(a == b); // EQV
    }
}

std::unique_ptr<V> applyImp(const V &l, const V &r)
{
    // A true left side passes the right one through with its own type; a false one implies
    // anything.
    if (l.m_nType == V::Boolean)
        return l.m_nValue ? r.CloneValue() : makeBoolean(true);
    // Null IMP True is True whatever the Null stands for; with any other right side the result is
    // unknown.
    if (l.m_nType == V::Null)
        return r.m_nType == V::Boolean && r.m_nValue ? makeBoolean(true) : V::MakeNull();
    // Bit by bit again: 6 IMP 3 is ~6 | 3, which gives -5.
    if (l.m_nType == V::Integer && r.m_nType == V::Integer)
        return V::MakeInteger(~l.m_nValue | r.m_nValue);
    typeMismatch();
}

// Reads a three-way result c as the truth of op. The caller passes the six comparison tokens
// alone, which is why the default can stand for GT.
bool holds(int op, int c)
{
    switch (op) {
    case ACDBTOK_EQ: return c == 0;
    case ACDBTOK_NE: return c != 0;
    case ACDBTOK_LE: return c <= 0;
    case ACDBTOK_LT: return c < 0;
    case ACDBTOK_GE: return c >= 0;
    default: return c > 0; // GT
    }
}

// One Double operand is enough to compute in Double.
bool isDouble(const V &l, const V &r) { return l.m_nType == V::Double || r.m_nType == V::Double; }
bool eitherNull(const V &l, const V &r) { return l.m_nType == V::Null || r.m_nType == V::Null; }

// Tests the divisor in the type the division will use: 0.5 is no zero divisor, though as an
// integer it would be 0.
bool zeroDivisor(const V &l, const V &r) { return isDouble(l, r) ? r.GetDouble() == 0.0 : r.GetInteger() == 0; }

std::unique_ptr<V> applyArithmetic(int op, const V &l, const V &r)
{
    if (op == ACDBTOK_PLUS || op == ACDBTOK_MINUS) {
        // A Null counts as 0 here, a Boolean as 0 or 1.
        if (isDouble(l, r))
            return V::MakeDouble(op == ACDBTOK_PLUS ? l.GetDouble() + r.GetDouble() : l.GetDouble() - r.GetDouble());
        const int64_t a = l.GetInteger(), b = r.GetInteger();
        // 2147483647 + 1 is exact in 64 bits and wraps to -2147483648.
        return V::MakeInteger(wrap(op == ACDBTOK_PLUS ? a + b : a - b));
    }
    // Placed after plus and minus, which accept Null, and before the divisor tests. So 5 + Null is
    // 5, 5 * Null is Null, and Null / 0 is Null instead of an error.
    if (eitherNull(l, r))
        return V::MakeNull();
    switch (op) {
    case ACDBTOK_STAR:
        if (isDouble(l, r))
            return V::MakeDouble(l.GetDouble() * r.GetDouble());
        return V::MakeInteger(wrap(static_cast<int64_t>(l.GetInteger()) * r.GetInteger()));
    case ACDBTOK_SLASH:
        if (zeroDivisor(l, r))
            typeMismatch();
        if (isDouble(l, r))
            return V::MakeDouble(l.GetDouble() / r.GetDouble());
        // In 64 bits: the one quotient that leaves 32 bits wraps.
        return V::MakeInteger(wrap(static_cast<int64_t>(l.GetInteger()) / r.GetInteger()));
    case ACDBTOK_BACKSLASH:
        if (zeroDivisor(l, r))
            typeMismatch();
        if (isDouble(l, r))
            return V::MakeInteger(ACDBSqlTruncate(l.GetDouble() / r.GetDouble()));
        return V::MakeInteger(wrap(static_cast<int64_t>(l.GetInteger()) / r.GetInteger()));
    case ACDBTOK_MOD:
        // A zero divisor fails like the divisions.
        if (zeroDivisor(l, r))
            typeMismatch();
        if (isDouble(l, r)) {
            const double a = l.GetDouble(), b = r.GetDouble();
            // The remainder is truncated last: for 7.5 MOD 2 the quotient 3.75 becomes 3, 7.5 - 6
            // leaves 1.5, and the result is 1.
            return V::MakeInteger(ACDBSqlTruncate(a - std::trunc(a / b) * b));
        }
        // The sign follows the dividend: -7 MOD 3 is -1. The 64-bit operand keeps -2147483648 MOD
        // -1 from overflowing; it gives 0.
        return V::MakeInteger(wrap(static_cast<int64_t>(l.GetInteger()) % r.GetInteger()));
    default: // CARET
        // The result is a Double for Integer operands too: 2 ^ 3 gives 8.0.
        return V::MakeDouble(std::pow(l.GetDouble(), r.GetDouble()));
    }
}

} // namespace

int32_t ACDBSqlTruncate(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, ends up here too.
    // The bounds are open because -2147483648.9 still truncates into range. A cast from outside
    // the range would be undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int ACDBSqlCompareValues(const ACDBSqlValue &l, const ACDBSqlValue &r)
{
    if (l.m_nType == V::Null && r.m_nType == V::Null)
        return 0;
    // No conversion between numbers takes place: Integer 1 against Double 1.0 raises the mismatch.
    if (l.m_nType != r.m_nType)
        typeMismatch();
    switch (l.m_nType) {
    case V::String: {
        const int c = ACDBCompareFolded(l.m_strText, r.m_strText);
        return (c > 0) - (c < 0);
    }
    case V::Integer:
        // Two comparisons instead of a subtraction, which would overflow for 2147483647 and -1.
        return (l.m_nValue > r.m_nValue) - (l.m_nValue < r.m_nValue);
    case V::Double:
        return (l.m_dValue > r.m_dValue) - (l.m_dValue < r.m_dValue);
    default: // Boolean: only the truth counts; false orders before true
        return (l.m_nValue != 0) - (r.m_nValue != 0);
    }
}

std::unique_ptr<ACDBSqlValue> ACDBSqlApplyOperator(int op, int negated, const ACDBSqlValue &l, const ACDBSqlValue *right)
{
    if (!right)
        return applyPrefix(op, l);
    const V &r = *right;
    switch (op) {
    case ACDBTOK_AND:
    case ACDBTOK_OR:
    case ACDBTOK_XOR:
    case ACDBTOK_EQV:
        return applyLogical(op, l, r);
    case ACDBTOK_IMP:
        return applyImp(l, r);
    case ACDBTOK_EQ:
    case ACDBTOK_NE:
    case ACDBTOK_LE:
    case ACDBTOK_LT:
    case ACDBTOK_GE:
    case ACDBTOK_GT: {
        // Exactly one Null makes any of the six comparisons 0, negated or not, and must be caught
        // before the type check would raise. Two Nulls go on and compare as equal.
        if ((l.m_nType == V::Null) != (r.m_nType == V::Null))
            return V::MakeInteger(0);
        const bool result = holds(op, ACDBSqlCompareValues(l, r));
        // Negation flips the outcome: 3 < 5 holds, so its negated form gives 0. The result is an
        // Integer, while IS and LIKE give a Boolean.
        return V::MakeInteger(result != (negated != 0) ? 1 : 0);
    }
    case ACDBTOK_IS:
        // Compares the types and not the values: x IS NULL is true exactly when x is Null.
        return makeBoolean((l.m_nType == r.m_nType) != (negated != 0));
    case ACDBTOK_LIKE:
        if (r.m_nType != V::String)
            typeMismatch();
        // A Null text matches no pattern and gives false for NOT LIKE as well. The pattern's type
        // has been checked by then, so a non-text pattern raises even here.
        if (l.m_nType == V::Null)
            return makeBoolean(false);
        if (l.m_nType != V::String)
            typeMismatch();
        return makeBoolean(ACDBSqlLikePattern(r.m_strText).Match(l.m_strText) != (negated != 0));
    case ACDBTOK_AMPERSAND:
        if (l.m_nType == V::Null && r.m_nType == V::Null)
            return V::MakeNull();
        return V::MakeString(l.GetText() + r.GetText());
    case ACDBTOK_PLUS:
    case ACDBTOK_MINUS:
    case ACDBTOK_STAR:
    case ACDBTOK_SLASH:
    case ACDBTOK_BACKSLASH:
    case ACDBTOK_MOD:
    case ACDBTOK_CARET:
        return applyArithmetic(op, l, r);
    default: // BETWEEN and anything else
        typeMismatch();
    }
}

ACDBSqlLikePattern::ACDBSqlLikePattern(LPCSTR pattern)
{
    const char *p = pattern ? pattern : "";
    // "*son" leaves the core "son" with just the leading flag set. A lone "*" counts as leading
    // and leaves an empty core, so the trailing test is skipped. A star inside, as in "a*b", stays
    // in the core as an ordinary character.
    if (*p == m_chWildcard) {
        m_bLeading = true;
        ++p;
    }
    size_t n = std::strlen(p);
    // A trail byte is never '*', so the last byte is the last character.
    if (n > 0 && p[n - 1] == m_chWildcard) {
        m_bTrailing = true;
        --n;
    }
    m_strCore = CString(p, static_cast<int>(n));
}

bool ACDBSqlLikePattern::Match(LPCSTR text) const
{
    const char *t = text ? text : "";
    int start = 0, end = 0;
    if (m_bLeading && m_bTrailing)
        return ACDBFindFolded(t, m_strCore, &start, &end, m_fold);
    // A prefix match is a hit that starts at byte 0.
    if (m_bTrailing)
        return ACDBFindFolded(t, m_strCore, &start, &end, m_fold) && start == 0;
    if (m_bLeading) {
        // The text ends with the core: from some character on, the rest
        // equals it.
        for (const char *p = t;; p += ACDBCharLength(p)) {
            if (ACDBCompareFoldedWith(p, m_strCore, m_fold) == 0)
                return true;
            // Checked after the comparison, so that the empty rest is tried as well; that is how a
            // lone "*", with its empty core, matches any text. Stepping by whole characters keeps
            // the comparison from starting on a trail byte.
            if (*p == '\0')
                return false;
        }
    }
    return ACDBCompareFoldedWith(t, m_strCore, m_fold) == 0;
}

namespace {

ACDBSqlNodePtr evaluateDate(const ACDBSqlNode *, ACDBResultSet *)
{
    // Days since 30 December 1899, the time of day as the fraction, in
    // whole seconds of local time.
    const std::time_t now = std::time(nullptr);
    // The engine runs on one thread: the shared result of localtime is fine.
    const std::tm *t = std::localtime(&now);
    std::tm local{};
    if (t)
        local = *t;
    const int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
    // Days from the civil date (proleptic Gregorian).
    const int yy = m <= 2 ? y - 1 : y;
    // Years are counted from March, so that the leap day comes last and January and February
    // belong to the year before. For 1 March 2000, era is 5 and yoe, doy and doe are 0, which
    // makes days 5 * 146097 - 719468 = 11017.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 719468; // since 1970-01-01
    // 25569 days lie between 30 December 1899 and 1 January 1970. Noon on 1 March 2000 gives 11017
    // + 25569 + 0.5 = 36586.5.
    const double serial = static_cast<double>(days + 25569) +
                          (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    return ACDBSqlValue::MakeDouble(serial);
}

// Aggregates are parsed but not computed.
ACDBSqlNodePtr evaluateAggregate(const ACDBSqlNode *, ACDBResultSet *) { ACDBThrowSqlException(0); }

// Must stay sorted by name, because the lookup is a binary search; an entry out of place could be
// missed.
const ACDBSqlFunctionEntry kFunctions[] = {
    {"AVG", evaluateAggregate},   {"COUNT", evaluateAggregate}, {"DATE", evaluateDate},
    {"MAX", evaluateAggregate},   {"MIN", evaluateAggregate},   {"STDEV", evaluateAggregate},
    {"STDEVP", evaluateAggregate}, {"SUM", evaluateAggregate},  {"VAR", evaluateAggregate},
    {"VARP", evaluateAggregate},
};

} // namespace

const ACDBSqlFunctionEntry *ACDBSqlFindFunction(LPCSTR name)
{
    int low = 0, high = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);
    // The range excludes high. "DATE" is first compared with entry 5, "STDEV", which lowers high
    // to 5, and then found at entry 2.
    while (low < high) {
        const int middle = (low + high) / 2;
        const int c = ACDBSqlCompareName(name ? name : "", kFunctions[middle].name);
        if (c == 0)
            return &kFunctions[middle];
        if (c < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

ACDBSqlNodePtr ACDBSqlFunction::Evaluate(ACDBResultSet *resultSet) const
{
    // A name outside the function table has nothing to compute: Null.
    if (!m_pEntry)
        return ACDBSqlValue::MakeNull();
    // The arguments are passed on as parsed; evaluating them is left to the function.
    return m_pEntry->evaluate(m_pArguments.get(), resultSet);
}

namespace {

// The comparison of column C with value V as an index range, or the
// per-record comparison when there is no range or no index answers.
ACDBSqlNodePtr rangeSelection(ACDBResultSet *resultSet, int op, int negated, std::unique_ptr<ACDBSqlColumn> column,
                              std::unique_ptr<ACDBSqlValue> value)
{
    // Kept because NE changes the negation below, while the operator built without an index must
    // carry what the caller gave.
    const int givenOp = op, givenNegated = negated;
    std::unique_ptr<ACDBSqlValue> low, high;
    // Bits for the bounds: 1 is above low, 2 from low on, 4 below high, 8 up to and including
    // high. Zero means that there is no range to ask an index for.
    int flags = 0;
    switch (op) {
    case ACDBTOK_LIKE: {
        const CString text = value->GetText();
        const int n = text.GetLength();
        // An empty pattern or one that starts with a star has no fixed beginning, so it gives no
        // range.
        if (n > 0 && text[0] != '*') {
            if (text[n - 1] == '*') {
                // Up to the first text above every text that begins with
                // the prefix in the index's order (a double-byte character
                // after the prefix lies above the prefix and byte 0xFF).
                const CString prefix = text.Left(n - 1);
                // "ab*" starts at "ab" itself and stops before the text that follows the prefix;
                // without such a text the range stays open above.
                low = ACDBSqlValue::MakeString(prefix);
                CString after;
                if (ACDBTextKeyAfterPrefix(prefix, after)) {
                    high = ACDBSqlValue::MakeString(after);
                    flags = 2 | 4;
                } else {
                    flags = 2;
                }
            } else {
                low = ACDBSqlValue::MakeString(text);
                high = ACDBSqlValue::MakeString(text);
                flags = 2 | 8;
            }
        }
        break;
    }
    case ACDBTOK_NE:
        // As "=" with the negation inverted.
        negated = !negated;
        [[fallthrough]];
    case ACDBTOK_EQ:
        // The bounds are copies, since value itself is still needed if no index answers.
        low = value->CloneValue();
        high = value->CloneValue();
        flags = 2 | 8;
        break;
    case ACDBTOK_LE:
        high = value->CloneValue();
        flags = 8;
        break;
    case ACDBTOK_LT:
        high = value->CloneValue();
        flags = 4;
        break;
    case ACDBTOK_GE:
        low = value->CloneValue();
        flags = 2;
        break;
    case ACDBTOK_GT:
        low = value->CloneValue();
        flags = 1;
        break;
    default: // IS
        break;
    }
    if (flags != 0 && resultSet) {
        std::unique_ptr<ACDBSqlSelection> selection =
            resultSet->CreateIndexSelection(column->m_strName, low.get(), high.get(), flags);
        if (selection) {
            // For C <> 5 the range holds the records equal to 5, and the complement gives the
            // others.
            if (negated)
                selection->Complement();
            return selection;
        }
    }
    return std::make_unique<ACDBSqlOperator>(givenOp, std::move(column), std::move(value), givenNegated);
}

// Moves the node into a pointer of its real type and leaves the source null. The cast is
// unchecked, so the caller must have tested the kind first.
template <typename T> std::unique_ptr<T> take(ACDBSqlNodePtr &node) { return std::unique_ptr<T>(static_cast<T *>(node.release())); }

} // namespace

ACDBSqlNodePtr ACDBSqlOperator::Reduce(ACDBResultSet *resultSet) const
{
    // Operands are reduced first, and the result is a new tree; this operator stays unchanged.
    ACDBSqlNodePtr left = m_pLeft ? m_pLeft->Reduce(resultSet) : nullptr;
    ACDBSqlNodePtr right = m_pRight ? m_pRight->Reduce(resultSet) : nullptr;
    const ACDBSqlValue *l = ACDBSqlAsValue(left.get());
    const ACDBSqlValue *r = ACDBSqlAsValue(right.get());
    // All operands are constant, so the operator is computed at once: 2 + 3 becomes 5. A prefix
    // operator has no right operand.
    if (l && (!right || r))
        return ACDBSqlApplyOperator(m_nOperator, m_nNegated, *l, r);
    if (ACDBIsComparisonToken(m_nOperator) && left && right) {
        if (left->GetKind() == ACDBSQL_COLUMN && r)
            return rangeSelection(resultSet, m_nOperator, m_nNegated, take<ACDBSqlColumn>(left),
                                  take<ACDBSqlValue>(right));
        if (l && right->GetKind() == ACDBSQL_COLUMN)
            return rangeSelection(resultSet, mirrored(m_nOperator), m_nNegated, take<ACDBSqlColumn>(right),
                                  take<ACDBSqlValue>(left));
    } else if (ACDBSqlSelection *selection = ACDBSqlAsSelection(left.get())) {
        if (ACDBSqlSelection *other = ACDBSqlAsSelection(right.get())) {
            if (m_nOperator == ACDBTOK_AND) {
                // The left selection takes in the result and is returned; the right one is freed
                // with its pointer.
                selection->Intersect(*other);
                return left;
            }
            if (m_nOperator == ACDBTOK_OR) {
                selection->Unite(*other);
                return left;
            }
        } else if (!right && m_nOperator == ACDBTOK_NOT) {
            selection->ToBitmap();
            selection->Complement();
            return left;
        }
    }
    // Whatever could not be settled, such as a selection joined with a per-record comparison, is
    // rebuilt around the reduced operands for later evaluation.
    return std::make_unique<ACDBSqlOperator>(m_nOperator, std::move(left), std::move(right), m_nNegated);
}

ACDBSqlNodePtr ACDBSqlOperator::Evaluate(ACDBResultSet *resultSet) const
{
    ACDBSqlNodePtr left = m_pLeft ? m_pLeft->Evaluate(resultSet) : nullptr;
    if (!left)
        typeMismatch();
    // Decided before the right operand is evaluated, so an error it would raise does not occur
    // when the left side settles the result.
    if (m_nOperator == ACDBTOK_AND && !left->IsTrue())
        return ACDBSqlValue::MakeBoolean(false);
    if (m_nOperator == ACDBTOK_OR && left->IsTrue())
        return ACDBSqlValue::MakeBoolean(true);
    ACDBSqlNodePtr right = m_pRight ? m_pRight->Evaluate(resultSet) : nullptr;
    const ACDBSqlValue *l = ACDBSqlAsValue(left.get());
    const ACDBSqlValue *r = ACDBSqlAsValue(right.get());
    // Operators work on values; an operand that evaluates to another kind of node raises the
    // mismatch.
    if (!l || (right && !r))
        typeMismatch();
    return ACDBSqlApplyOperator(m_nOperator, m_nNegated, *l, r);
}
