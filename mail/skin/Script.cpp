/*
 * Stores a small event script and interprets it straight from its tokens, with no syntax tree.
 * tokenize turns source into tokens while dirty is set; run then calls execStatement repeatedly,
 * handing the index of the next token from call to call, and a negative index ends the whole run.
 * execStatement leaves expressions to evalTerm, which puts values and operators in postfix order
 * and has evalExpression compute them. Values are texts or objects, and arithmetic parses the
 * texts and prints its result as text again. These functions share tokens and the nesting_
 * counter.
 */
#include "mail/skin/Script.h"

#include "framework/core/Sjis.h"
#include "mail/skin/Obj.h"
#include "mail/skin/Script_p.h"
#include "mail/skin/ScriptValueList.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace QZ {
namespace FWindow {

// ---- the record --------------------------------------------------------------------

Script::Script(int32_t k, const char *handler, const char *src)
    : kind(k), handlerName(handler), source(src), dirty(true)
{
}

// Reads in the order writeBody writes. Tokens are not part of the stored form, so dirty starts
// true and the first run builds them.
Script::Script(ARCBase &archive, ObjTable *table) : Base(archive, table), dirty(true)
{
    skipExtension(archive);
    kind = archive.readInt32();
    readStringField(archive, handlerName);
    readStringField(archive, source);
}

Script::~Script() { deleteTokens(); }

void Script::deleteTokens() { tokens.deleteAll(); }

void Script::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    writeExtension(archive);
    archive.writeInt32(kind);
    writeStringField(archive, handlerName);
    writeStringField(archive, source);
}

Base *Script::clone() const { return new Script(kind, handlerName.text, source.text); }

// ---- operators ---------------------------------------------------------------------

namespace {

// Indexed by operator code, a higher precedence binding tighter: times, 19, has 12 and plus, 17,
// has 11. The loop skips entry 0, which opData hands out for codes outside the table.
struct OpTable {
    Script::OpData entries[27];
    constexpr OpTable() : entries()
    {
        const int precedence[27] = {0, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 9, 9, 9, 9, 13, 11, 11, 12, 12, 12, 11, 3, 4, 5, 7};
        for (int i = 1; i < 27; ++i) {
            entries[i].precedence = precedence[i];
            entries[i].operands = i == 16 ? 1 : 2;
        }
    }
};
constexpr OpTable kOps{};

// The codes evalExpression computes, plus plain assignment. tokenize also emits 2 to 7 for the
// compound assignments and 25 and 26 for | and &, which evalExpression refuses in its default
// case. The numbers index kOps, so both must change together.
enum Op : int32_t {
    OpAssign = 1,
    OpEq = 8,
    OpNe = 9,
    OpEqual = 10,
    OpNotEqual = 11,
    OpGreater = 12,
    OpGreaterEqual = 13,
    OpLess = 14,
    OpLessEqual = 15,
    OpNot = 16,
    OpPlus = 17,
    OpMinus = 18,
    OpTimes = 19,
    OpDivide = 20,
    OpModulo = 21,
    OpConcat = 22,
    OpOrOr = 23,
    OpAndAnd = 24,
};

} // namespace

const Script::OpData &Script::opData(int32_t code) { return kOps.entries[code >= 0 && code < 27 ? code : 0]; }

Script::TokenOp::TokenOp(int32_t c) : OpData(opData(c)), code(c) {}

// ---- tokens ------------------------------------------------------------------------

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNameByte(unsigned char c) { return isDigit(c) || isLetter(c) || c == '_'; }

// The result is the word's place counted from 1, so if gives 1 and end gives 4; other words give
// 0. The order must agree with the Kw constants the parser compares against. Case counts: IF is an
// ordinary word.
int32_t keywordOf(const std::string &w)
{
    static const char *const words[] = {"if",   "unless", "else", "end", "message", "sure",  "trace",
                                        "true", "false",  "obj",  "int", "float",   "string"};
    for (int i = 0; i < 13; ++i)
        if (w == words[i])
            return i + 1;
    return 0;
}

} // namespace

void Script::tokenize()
{
    if (!dirty)
        return;
    deleteTokens();
    // Cleared before the scan, so that the early returns below also keep the tokens gathered so
    // far, and later runs reuse them.
    dirty = false;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(source.c_str());
    size_t i = 0;
    // Takes the two-byte operator when next follows, else the one-byte one: <= gives code 15, <
    // alone gives 14. s[i] is not zero here, so s[i + 1] is at worst the terminator.
    auto two = [&](unsigned char next, int32_t pair, int32_t single) {
        if (s[i + 1] == next) {
            tokens.append(new TokenOp(pair));
            i += 2;
        } else {
            tokens.append(new TokenOp(single));
            ++i;
        }
    };
    while (s[i]) {
        const unsigned char c = s[i];
        if (c <= 32 || c >= 128) {
            ++i;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            while (s[i] && s[i] != '"') {
                // The byte after a Shift-JIS lead byte is copied unexamined, as the second half of
                // its character. Testing s[i + 1] keeps a lead byte at the very end from carrying
                // the scan past the terminator.
                if (isSjisLeadByte(s[i]) && s[i + 1]) {
                    text.push_back(static_cast<char>(s[i]));
                    ++i;
                }
                text.push_back(static_cast<char>(s[i]));
                ++i;
            }
            tokens.append(new TokenString(text.c_str()));
            if (!s[i])
                return; // a literal without its closing quote ends the source
            ++i;
            continue;
        }
        if (c == '$') {
            size_t j = i + 1;
            while (isNameByte(s[j]))
                ++j;
            if (j > i + 1)
                tokens.append(new TokenVar(std::string(reinterpret_cast<const char *>(s + i + 1), j - i - 1).c_str()));
            i = j;
            continue;
        }
        // A minus directly before a digit belongs to the number, so -5 is one token; this test
        // therefore has to come before the operator cases.
        if (isDigit(c) || (c == '-' && isDigit(s[i + 1]))) {
            size_t j = i + 1;
            // A point counts once and only before a digit, so 1.$x becomes the number 1, the
            // concatenation operator and a variable.
            bool point = false;
            for (;;) {
                if (isDigit(s[j])) {
                    ++j;
                } else if (s[j] == '.' && !point && isDigit(s[j + 1])) {
                    point = true;
                    ++j;
                } else {
                    break;
                }
            }
            tokens.append(new TokenNumber(std::string(reinterpret_cast<const char *>(s + i), j - i).c_str()));
            i = j;
            continue;
        }
        if (isLetter(c)) {
            size_t j = i + 1;
            while (isNameByte(s[j]))
                ++j;
            const std::string w(reinterpret_cast<const char *>(s + i), j - i);
            // eq and ne are spelled as words but must become operators, or evalTerm would hand
            // them to evalWord.
            if (w == "eq")
                tokens.append(new TokenOp(OpEq));
            else if (w == "ne")
                tokens.append(new TokenOp(OpNe));
            else
                tokens.append(new TokenWord(w.c_str(), keywordOf(w)));
            i = j;
            continue;
        }
        switch (c) {
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
            tokens.append(new TokenBrace(static_cast<char>(c)));
            ++i;
            continue;
        case ',':
            tokens.append(new TokenComma);
            ++i;
            continue;
        case ';':
            tokens.append(new TokenSemicoron);
            ++i;
            continue;
        case '!':
            two('=', 11, 16);
            continue;
        case '%':
            two('=', 6, 21);
            continue;
        case '&':
            two('&', 24, 26);
            continue;
        case '*':
            two('=', 4, 19);
            continue;
        case '+':
            two('=', 2, 17);
            continue;
        case '.':
            two('=', 7, 22);
            continue;
        case '<':
            two('=', 15, 14);
            continue;
        case '=':
            two('=', 10, 1);
            continue;
        case '>':
            two('=', 13, 12);
            continue;
        case '|':
            two('|', 23, 25);
            continue;
        case '-':
            if (s[i + 1] == '=') {
                tokens.append(new TokenOp(3));
                i += 2;
            } else if (s[i + 1] == '>') {
                tokens.append(new TokenMember);
                i += 2;
            } else {
                tokens.append(new TokenOp(18));
                ++i;
            }
            continue;
        case '/':
            if (s[i + 1] == '/') {
                while (s[i] && s[i] != '\r' && s[i] != '\n')
                    ++i;
                if (!s[i])
                    return;
                continue;
            }
            two('=', 5, 20);
            continue;
        default:
            ++i; // number sign, colon, question mark and the like
        }
    }
}

// ---- values ------------------------------------------------------------------------

namespace script {

// The longest prefix of plain decimal notation: white space, a sign,
// digits, a fraction, an exponent; 0 when there is none.
double numberOf(const char *t)
{
    if (!t)
        return 0;
    const char *p = t;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // The accepted bytes are collected first and just these go to strtod, which would otherwise
    // also take forms such as 0x10 or inf; here 0x10 gives 0 and 12px gives 12.
    std::string n;
    if (*p == '+' || *p == '-')
        n.push_back(*p++);
    bool digits = false;
    while (isDigit(static_cast<unsigned char>(*p))) {
        n.push_back(*p++);
        digits = true;
    }
    if (*p == '.') {
        n.push_back(*p++);
        while (isDigit(static_cast<unsigned char>(*p))) {
            n.push_back(*p++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (isDigit(static_cast<unsigned char>(*q))) {
            n.append(p, static_cast<size_t>(q - p));
            while (isDigit(static_cast<unsigned char>(*q)))
                n.push_back(*q++);
        }
    }
    return std::strtod(n.c_str(), nullptr);
}

// Truncated toward zero through 64 bits, keeping the low 32; out of the
// 64-bit range (and not a number) gives the processor's indefinite
// integer, whose low 32 bits are 0.
int32_t toInt32(double r)
{
    // Written as a negation so that NaN, for which the comparison is false, lands here too.
    if (!(std::fabs(r) < 9.2233720368547758e18))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r))));
}

} // namespace script

namespace {

using script::numberOf;
using script::toInt32;

// The shared stand-in for a variable read before it is assigned.
const ScriptValue &emptyValue()
{
    static const ScriptValue v = [] {
        ScriptValue e;
        e.kind = ScriptValue::KindText;
        e.text.set("");
        return e;
    }();
    return v;
}

// An object counts as its address, so == on two objects tells whether they are the same one, and a
// null object equals 0.
double numberOf(const ScriptValue &v)
{
    if (v.kind == ScriptValue::KindObject)
        return static_cast<double>(reinterpret_cast<intptr_t>(v.object.base()));
    return numberOf(v.text.text);
}

std::string textOf(const ScriptValue &v)
{
    if (v.kind == ScriptValue::KindObject)
        return std::to_string(reinterpret_cast<intptr_t>(v.object.base()));
    return v.text.c_str();
}

ScriptValue textValue(const std::string &t)
{
    ScriptValue v;
    v.kind = ScriptValue::KindText;
    v.text.set(t.c_str());
    return v;
}

// Whole results print without a fraction, others with six decimals: 6 / 2 gives 3 and 5 / 2 gives
// 2.500000. A result beyond 32 bits differs from its truncated form, so 3000000000 becomes
// 3000000000.000000.
ScriptValue numberValue(double r)
{
    const int32_t v = toInt32(r);
    char text[64];
    if (std::fabs(r - v) < 0.0000001) {
        std::snprintf(text, sizeof text, "%d", v);
        return textValue(text);
    }
    // Measured first, because %f writes out every digit and a large double can need over 300, far
    // more than text holds.
    const int n = std::snprintf(nullptr, 0, "%f", r);
    std::string big(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(&big[0], big.size(), "%f", r);
    big.resize(static_cast<size_t>(n > 0 ? n : 0));
    return textValue(big);
}

} // namespace

bool Script::isTrue(const std::vector<ScriptValue> &values)
{
    if (values.empty() || values[0].kind != ScriptValue::KindText)
        return false;
    const char *t = values[0].text.text;
    return t && *t && std::strcmp(t, "0") != 0;
}

// Runs the postfix list on a stack and appends exactly one value to out when it succeeds, so
// callers may read the first result without a check. postfix is left empty on success and failure
// alike.
bool Script::evalExpression(std::vector<ScriptValue> &postfix, std::vector<ScriptValue> &out)
{
    std::vector<ScriptValue> stack;
    std::vector<ScriptValue> work;
    work.swap(postfix);
    for (ScriptValue &e : work) {
        if (e.kind != ScriptValue::KindOperator) {
            stack.push_back(e);
            continue;
        }
        const int32_t code = e.opCode;
        const int32_t operands = opData(code).operands;
        if (static_cast<int32_t>(stack.size()) < operands)
            return false;
        // The right operand was pushed last and comes off first: 7 2 - computes 7 - 2.
        ScriptValue right = stack.back();
        stack.pop_back();
        ScriptValue left;
        if (operands == 2) {
            left = stack.back();
            stack.pop_back();
        }
        const double a = numberOf(left), b = numberOf(right);
        switch (code) {
        // eq and ne compare spelling, == and != compare value: 1.0 eq 1 is 0, while 1.0 == 1 is 1.
        case OpEq:
            stack.push_back(numberValue(textOf(left) == textOf(right) ? 1 : 0));
            break;
        case OpNe:
            stack.push_back(numberValue(textOf(left) != textOf(right) ? 1 : 0));
            break;
        case OpEqual:
            stack.push_back(numberValue(a == b));
            break;
        case OpNotEqual:
            stack.push_back(numberValue(a != b));
            break;
        case OpGreater:
            stack.push_back(numberValue(a > b));
            break;
        case OpGreaterEqual:
            stack.push_back(numberValue(a >= b));
            break;
        case OpLess:
            stack.push_back(numberValue(a < b));
            break;
        case OpLessEqual:
            stack.push_back(numberValue(a <= b));
            break;
        case OpNot:
            stack.push_back(numberValue(b == 0));
            break;
        case OpPlus:
            stack.push_back(numberValue(a + b));
            break;
        case OpMinus:
            stack.push_back(numberValue(a - b));
            break;
        case OpTimes:
            stack.push_back(numberValue(a * b));
            break;
        case OpDivide:
            stack.push_back(numberValue(a / b));
            break;
        case OpModulo: {
            // Both sides are truncated first and the sign follows the left one: 7.9 % 3 is 1 and
            // -7 % 3 is -1.
            const int32_t x = toInt32(a), y = toInt32(b);
            // By 0 the run ends; by -1 the result is 0 (the one quotient that
            // overflows).
            if (y == 0)
                return false;
            stack.push_back(numberValue(y == -1 ? 0 : x % y));
            break;
        }
        case OpConcat:
            stack.push_back(textValue(textOf(left) + textOf(right)));
            break;
        case OpOrOr:
            // As the language evaluates it: 1 only when both are non-zero.
            stack.push_back(numberValue(a != 0 && b != 0));
            break;
        case OpAndAnd:
            // 1 when either is non-zero.
            stack.push_back(numberValue(a != 0 || b != 0));
            break;
        default:
            return false; // assignments, | and & are not evaluable
        }
    }
    out.push_back(stack.empty() ? textValue("") : stack.front());
    return true;
}

// ---- variables -----------------------------------------------------------------

int Script::findVariable(ScriptValueList *componentVariables, ScriptValueList &locals, int index, ScriptValue *&out,
                         bool create)
{
    // Returns the index after the variable, or -1 when none stands here. A name that is unknown
    // and not to be created reads as empty text.
    const int n = tokens.count;
    if (index < 0 || index >= n || tokens[index]->getType() != TypeVar)
        return -1;
    const String &name = static_cast<TokenVar *>(tokens[index])->text;
    if (!hasText(name))
        return -1;
    ScriptValueList *scope = &locals;
    const char *key = name.text;
    int after = index + 1;
    // $g.count and $global.count name a global, $c.count and $com.count one of the component's;
    // that form takes three tokens, so after becomes index + 3. A bare word must follow the point:
    // in $g . "x" the g is an ordinary local.
    const bool global = std::strcmp(key, "g") == 0 || std::strcmp(key, "global") == 0;
    const bool com = std::strcmp(key, "c") == 0 || std::strcmp(key, "com") == 0;
    if ((global || com) && index + 2 < n && tokens[index + 1]->getType() == TypeOp &&
        static_cast<TokenOp *>(tokens[index + 1])->code == OpConcat && tokens[index + 2]->getType() == TypeWord) {
        scope = global ? &globalVariables : componentVariables;
        key = static_cast<TokenWord *>(tokens[index + 2])->text.c_str();
        after = index + 3;
    }
    out = nullptr;
    if (scope) {
        const int at = scope->indexOf(key);
        if (at >= 0)
            out = scope->at(at);
        else if (create) {
            auto *v = new ScriptValue;
            v->kind = ScriptValue::KindText;
            v->name.set(key);
            v->text.set("");
            scope->add(v);
            out = v;
        }
    }
    if (!out)
        out = const_cast<ScriptValue *>(&emptyValue());
    return after;
}

// Passes over one statement without running it and returns the index after it, or -1 when it has
// no end. A block ends at its matching brace: the tokens { a ; { b ; } } give 8 from 0. Otherwise
// the first semicolon outside braces ends it.
int Script::skipBlock(int index) const
{
    const int n = tokens.count;
    if (index < 0 || index >= n)
        return -1;
    auto isBrace = [this](int i, char c) {
        return tokens[i]->getType() == TypeBrace && static_cast<TokenBrace *>(tokens[i])->brace == c;
    };
    if (isBrace(index, '{')) {
        int depth = 0;
        for (int i = index; i < n; ++i) {
            if (isBrace(i, '{'))
                ++depth;
            else if (isBrace(i, '}') && --depth == 0)
                return i + 1;
        }
        return -1;
    }
    if (index == 0)
        return -1;
    int depth = 0;
    for (int i = index; i < n; ++i) {
        if (isBrace(i, '{'))
            ++depth;
        else if (isBrace(i, '}'))
            --depth;
        else if (depth <= 0 && tokens[i]->getType() == TypeSemicoron)
            return i + 1;
    }
    return -1;
}

// ---- running ---------------------------------------------------------------------

namespace {

// Counts one level of recursion for as long as it lives. The destructor takes the level back on
// every return path, also when ok came out false, so the counter stays balanced. execStatement and
// evalTerm share nesting_, which bounds their mutual recursion.
struct Nesting {
    int &depth;
    bool ok;
    explicit Nesting(int &d) : depth(d), ok(++d <= Script::kMaxNesting) {}
    ~Nesting() { --depth; }
};

} // namespace

// locals last for this one run, while the component's variables come from the caller. -1, from an
// error or from the word end, stops the script, and assignments already made to variables outside
// locals stay.
void Script::run(Obj *object, ScriptValueList *componentVariables)
{
    tokenize();
    ScriptValueList locals;
    int i = 0;
    nesting_ = 0;
    while (i >= 0 && i < tokens.count)
        i = execStatement(object, componentVariables, locals, i);
}

// Runs from index to the semicolon or closing brace that ends the statement and returns the index
// after it. The callers here pass -1 up, so end or an error in a nested block ends the whole run.
int Script::execStatement(Obj *object, ScriptValueList *componentVariables, ScriptValueList &locals, int index)
{
    Nesting nest(nesting_);
    if (!nest.ok)
        return -1;
    const int n = tokens.count;
    int depth = 0;
    int i = index;
    auto isWord = [this](int k, int32_t kw) {
        return tokens[k]->getType() == TypeWord && static_cast<TokenWord *>(tokens[k])->keyword == kw;
    };
    while (i >= 0 && i < n) {
        Token *t = tokens[i];
        switch (t->getType()) {
        case TypeVar: {
            ScriptValue *v = nullptr;
            const int after = findVariable(componentVariables, locals, i, v, true);
            if (after < 0 || n - after <= 1)
                return -1; // a variable among the last two tokens
            if (tokens[after]->getType() == TypeOp) {
                if (static_cast<TokenOp *>(tokens[after])->code != OpAssign)
                    return -1;
                std::vector<ScriptValue> values;
                const int r = evalTerm(object, componentVariables, locals, after + 1, values);
                if (r < 0 || values.empty())
                    return -1;
                // Copied field by field because the variable's own name must stay: append has
                // cleared the name of the evaluated value, and copying the whole would leave a
                // variable that can no longer be found.
                v->kind = values[0].kind;
                v->text = values[0].text;
                v->object = values[0].object;
                i = r;
                continue;
            }
            std::vector<ScriptValue> dropped;
            const int r = evalTerm(object, componentVariables, locals, after - 1, dropped);
            if (r < 0)
                return -1;
            // Moves on by at least one token, so that the loop cannot stall on a term that
            // consumed nothing.
            i = r > i ? r : i + 1;
            continue;
        }
        case TypeBrace: {
            const char b = static_cast<TokenBrace *>(t)->brace;
            if (b == '{') {
                ++depth;
            } else if (b == '}') {
                if (--depth < 0)
                    return -1;
                if (depth == 0)
                    return i + 1;
            }
            ++i;
            continue;
        }
        case TypeSemicoron:
            if (depth == 0)
                return i + 1;
            ++i;
            continue;
        case TypeWord: {
            const int32_t kw = static_cast<TokenWord *>(t)->keyword;
            if (kw == KwIf || kw == KwUnless) {
                std::vector<ScriptValue> cond;
                const int r = evalTerm(object, componentVariables, locals, i + 1, cond);
                if (r < 0)
                    return -1;
                const bool take = kw == KwIf ? isTrue(cond) : !isTrue(cond);
                int j;
                if (take) {
                    // The taken body runs in its own call, and an else behind it is passed over
                    // unrun. In if ($a) { $b = 1; } else { $b = 2; } with $a 1, j first points at
                    // else and then past the last brace.
                    j = execStatement(object, componentVariables, locals, r);
                    if (j < 0)
                        return -1;
                    if (j < n && isWord(j, KwElse)) {
                        j = skipBlock(j + 1);
                        if (j < 0)
                            return -1;
                    }
                } else {
                    if (r >= n)
                        return -1;
                    j = skipBlock(r);
                    if (j < 0)
                        return -1;
                    if (j < n && isWord(j, KwElse)) {
                        j = execStatement(object, componentVariables, locals, j + 1);
                        if (j < 0)
                            return -1;
                    }
                }
                i = j;
                continue;
            }
            if (kw == KwEnd)
                return -1;
            std::vector<ScriptValue> dropped;
            const int r = evalTerm(object, componentVariables, locals, i, dropped);
            if (r < 0)
                return -1;
            i = r > i ? r : i + 1;
            continue;
        }
        default:
            ++i; // strings, numbers, operators, commas and "->" are passed over
        }
    }
    // Running out of tokens inside an open block counts as an error; otherwise the statement ends
    // with the source.
    return depth > 0 ? -1 : n;
}

int Script::evalTerm(Obj *object, ScriptValueList *componentVariables, ScriptValueList &locals, int index,
                     std::vector<ScriptValue> &out)
{
    // Evaluates one term or a comma-separated list, adding a value to out for each non-empty part:
    // (1 + 2, 4) adds 3 and 4. Returns the index of the token that stopped it, or the one after
    // the closing bracket when it began with an opening one, and -1 on failure.
    Nesting nest(nesting_);
    if (!nest.ok)
        return -1;
    const int n = tokens.count;
    std::vector<ScriptValue> postfix;
    // True straight after a value: an operator may follow, while another literal, variable or
    // opening bracket ends the term. While it is false a value is due, and an operator ends the
    // term.
    bool justValue = false;
    int32_t pendingOp = 0;
    // The object handed to evalWord with each word: it starts as the script's own, changes at ->
    // and goes back at a comma.
    Ref<Obj> current(object);
    int i = index;
    const bool paren = i >= 0 && i < n && tokens[i]->getType() == TypeBrace &&
                       static_cast<TokenBrace *>(tokens[i])->brace == '(';
    if (paren)
        ++i;

    // Appends a value, then the pending operator, then the one reordering
    // step that is the whole precedence rule.
    auto append = [&](const ScriptValue &v) {
        if (v.kind != ScriptValue::KindText && v.kind != ScriptValue::KindObject)
            return false;
        postfix.push_back(v);
        postfix.back().name.set(nullptr);
        if (pendingOp) {
            ScriptValue op;
            op.kind = ScriptValue::KindOperator;
            op.opCode = pendingOp;
            op.precedence = opData(pendingOp).precedence;
            op.operands = opData(pendingOp).operands;
            postfix.push_back(op);
            pendingOp = 0;
            // An earlier operator that binds less tightly moves behind the new one. For 1 + 2 * 3
            // the list 1 2 + grows to 1 2 + 3 *, and +, with 11 against 12, moves to the end: 1 2
            // 3 * +, which is 7. Equal precedence stays put, so 8 - 3 - 2 is 3.
            const size_t at = postfix.size() - 1;
            if (at >= 2) {
                ScriptValue &earlier = postfix[at - 2];
                if (earlier.kind == ScriptValue::KindOperator && earlier.precedence < postfix[at].precedence) {
                    ScriptValue moved = earlier;
                    postfix.erase(postfix.begin() + static_cast<long>(at - 2));
                    postfix.push_back(moved);
                }
            }
        }
        justValue = true;
        return true;
    };
    auto finish = [&]() { return postfix.empty() || evalExpression(postfix, out); };

    while (i < n) {
        Token *t = tokens[i];
        bool ended = false;
        switch (t->getType()) {
        case TypeVar: {
            // The token is left unread for the caller: in if $a $b = 1; the condition ends before
            // $b.
            if (justValue) {
                ended = true;
                break;
            }
            ScriptValue *v = nullptr;
            const int r = findVariable(componentVariables, locals, i, v, false);
            if (r < 0 || !append(*v))
                return -1;
            i = r;
            break;
        }
        case TypeString:
        case TypeNumber: {
            if (justValue) {
                ended = true;
                break;
            }
            ScriptValue v;
            v.kind = ScriptValue::KindText;
            v.text = static_cast<TokenString *>(t)->text;
            if (v.text.isEmpty())
                v.text.set("");
            append(v);
            ++i;
            break;
        }
        case TypeOp:
            if (!justValue) {
                ended = true;
                break;
            }
            pendingOp = static_cast<TokenOp *>(t)->code;
            justValue = false;
            ++i;
            break;
        case TypeBrace: {
            const char b = static_cast<TokenBrace *>(t)->brace;
            if (b == '(') {
                if (justValue) {
                    ended = true;
                    break;
                }
                std::vector<ScriptValue> inner;
                // The inner call starts at the bracket itself, so it knows to stop behind the
                // matching one. Its first value alone is used: (2, 5) * 3 is 6.
                const int r = evalTerm(object, componentVariables, locals, i, inner);
                if (r < 0 || inner.empty() || !append(inner[0]))
                    return -1;
                i = r;
                break;
            }
            if (b == ')') {
                if (!paren)
                    return -1;
                return finish() ? i + 1 : -1;
            }
            ended = true; // a bracket or brace inside an expression ends it
            break;
        }
        case TypeWord: {
            ScriptValue v;
            const int r = evalWord(object, current, componentVariables, locals, i, v);
            if (r < 0 || !append(v))
                return -1;
            i = r;
            break;
        }
        case TypeSemicoron:
            // A semicolon where a value is due, as in $a = ; fails. Otherwise it stays unread,
            // since execStatement needs it to end the statement.
            if (!justValue)
                return -1;
            ended = true;
            break;
        case TypeComma:
            // Closes one part of a list; evalExpression has emptied postfix, and the resets below
            // start the next part afresh.
            if (!finish())
                return -1;
            current.set(object);
            justValue = false;
            pendingOp = 0;
            ++i;
            break;
        case TypeMember: {
            std::vector<ScriptValue> value;
            // All of the term so far must come down to one object, which becomes the target of the
            // next word and leaves no operand behind; -> on a text fails.
            if (postfix.empty() || !evalExpression(postfix, value) || value[0].kind != ScriptValue::KindObject)
                return -1;
            current.set(value[0].object.base());
            justValue = false;
            pendingOp = 0;
            ++i;
            break;
        }
        default:
            ended = true;
        }
        if (ended)
            break;
    }
    return finish() ? i : -1;
}

} // namespace FWindow
} // namespace QZ
