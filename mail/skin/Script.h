#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/skin/FWindowBase.h"

#include <cstdint>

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
// (event handlers have kind 2) and its source text.
class Script : public Base {
public:
    class Token;

    Script(int32_t kind, const char *handlerName, const char *source);
    // Body after the Base part: an extension block, the kind (int32), the
    // handler name and the source (string fields).
    Script(ARCBase &archive, ObjTable *table);
    ~Script() override;

    int getType() const override { return TypeScript; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // The same kind, handler name and source; tokens are not copied.
    Base *clone() const override;

    // Runs the script for the object whose event fired, with the variables
    // of its window. A script error ends the run silently.
    void run(Obj *object, ScriptValueList *componentVariables);

    int32_t kind;
    String handlerName;
    String source;
    // Built from the source before the first run (owned).
    Array<Token *> tokens;
    // The tokens must be built again before the next run.
    bool dirty;

private:
    void deleteTokens();
};

} // namespace FWindow
} // namespace QZ
