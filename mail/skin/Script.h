#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/skin/FWindowBase.h"

#include <cstdint>
#include <vector>

namespace QZ {
namespace FWindow {

class Obj;
class ScriptValueList;

// One value of the script language: a variable, an intermediate value or
// an operator entry of an expression.
struct ScriptValue {
    enum Kind : int32_t { KindText = 1, KindObject = 2, KindOperator = 3 };

    // Operator entries only: precedence, operand count and a flag byte.
    int32_t precedence = 0;
    int32_t operands = 0;
    uint8_t opFlag = 0;
    int32_t kind = KindText;
    String name; // a variable's name; empty for intermediate values
    String text; // the value of a text value
    int32_t opCode = 0;
    // An object value; it reads as none once the object is destroyed.
    Ref<Obj> object;
    // Stored in variable sections: always, or only when the writer asks.
    bool persist = false;
    bool persistOnRequest = false;
};

// A skin script handler (type 0x400): the event name it answers, its kind
// (event handlers have kind 2) and its source text. Running it tokenizes
// the source once and interprets the statements; every value is text or an
// object reference. The first error ends a run silently, keeping what it
// changed so far.
class Script : public Base {
public:
    // Token classes; their type codes.
    enum TokenType : int32_t {
        TypeVar = 1,
        TypeOp = 2,
        TypeString = 3,
        TypeNumber = 4,
        TypeBrace = 5,
        TypeWord = 6,
        TypeSemicoron = 7,
        TypeComma = 8,
        TypeMember = 9,
    };
    // Keyword numbers of words.
    enum Keyword : int32_t {
        KwNone = 0,
        KwIf = 1,
        KwUnless = 2,
        KwElse = 3,
        KwEnd = 4,
        KwMessage = 5,
        KwSure = 6,
        KwTrace = 7,
        KwTrue = 8,
        KwFalse = 9,
        KwObj = 10,
        KwInt = 11,
        KwFloat = 12,
        KwString = 13,
    };

    struct OpData {
        int32_t precedence = 0;
        int32_t operands = 0;
    };
    class Token {
    public:
        virtual int32_t getType() const = 0;
        virtual ~Token() = default;
    };
    class TokenString : public Token {
    public:
        explicit TokenString(const char *t) : text(t) {}
        int32_t getType() const override { return TypeString; }
        String text;
    };
    class TokenVar : public TokenString {
    public:
        using TokenString::TokenString;
        int32_t getType() const override { return TypeVar; }
    };
    class TokenNumber : public TokenString {
    public:
        using TokenString::TokenString;
        int32_t getType() const override { return TypeNumber; }
    };
    class TokenWord : public TokenString {
    public:
        TokenWord(const char *t, int32_t kw) : TokenString(t), keyword(kw) {}
        int32_t getType() const override { return TypeWord; }
        int32_t keyword;
    };
    class TokenOp : public Token, public OpData {
    public:
        explicit TokenOp(int32_t c);
        int32_t getType() const override { return TypeOp; }
        int32_t code;
    };
    class TokenBrace : public Token {
    public:
        explicit TokenBrace(char c) : brace(c) {}
        int32_t getType() const override { return TypeBrace; }
        char brace;
    };
    class TokenSemicoron : public Token {
    public:
        int32_t getType() const override { return TypeSemicoron; }
    };
    class TokenComma : public Token {
    public:
        int32_t getType() const override { return TypeComma; }
    };
    class TokenMember : public Token {
    public:
        int32_t getType() const override { return TypeMember; }
    };

    // Operator codes 1 to 26 (Data model of the language); 0 holds none.
    static const OpData &opData(int32_t code);
    // Nested statements, expressions and argument lists deeper than this
    // end the run.
    static constexpr int kMaxNesting = 64;

    Script(int32_t kind, const char *handlerName, const char *source);
    // Body after the Base part: an extension block, the kind (int32), the
    // handler name and the source (string fields).
    Script(ARCBase &archive, ObjTable *table);
    ~Script() override;

    int getType() const override { return TypeScript; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // The same kind, handler name and source; tokens are not copied.
    Base *clone() const override;

    // Runs the script for the object whose event fired (the default target
    // of member words) with the variables of its window.
    void run(Obj *object, ScriptValueList *componentVariables);
    // Rebuilds the tokens from the source when dirty.
    void tokenize();
    // From the token index to the end of one statement: the index after it,
    // or a negative number to end the run.
    int execStatement(Obj *object, ScriptValueList *componentVariables, ScriptValueList &locals, int index);
    // One expression (in parentheses, a comma list) from the index: its
    // values appended to out; the index of the first token not consumed,
    // or -1 on an error.
    int evalTerm(Obj *object, ScriptValueList *componentVariables, ScriptValueList &locals, int index,
                 std::vector<ScriptValue> &out);
    // Evaluates a postfix list into one value appended to out, and empties
    // the list; false on an error.
    static bool evalExpression(std::vector<ScriptValue> &postfix, std::vector<ScriptValue> &out);
    // The variable reference at the index ($name, $g.name, $c.name): the
    // value (the shared empty value when it is absent and not created) and
    // the index after the reference; -1 when the token is no variable.
    int findVariable(ScriptValueList *componentVariables, ScriptValueList &locals, int index, ScriptValue *&out,
                     bool create);
    // The index after the statement or block at the index, or -1.
    int skipBlock(int index) const;
    // The first value is text that is neither empty nor "0".
    static bool isTrue(const std::vector<ScriptValue> &values);

    int32_t kind;
    String handlerName;
    String source;
    Array<Token *> tokens; // owned
    bool dirty;

private:
    // A built-in or member word at the index; its value in out. The current
    // object may change ("obj").
    int evalWord(Obj *runObject, Ref<Obj> &current, ScriptValueList *componentVariables, ScriptValueList &locals,
                 int index, ScriptValue &out);
    void deleteTokens();
    int nesting_ = 0;
};

} // namespace FWindow
} // namespace QZ
