// The built-in and member words of skin scripts.
#include "mail/skin/Component.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/Script.h"
#include "mail/skin/Script_p.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/Value.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace QZ {
namespace FWindow {

namespace {

// The decimal integer rule of arguments: white space, a sign, digits; 0
// when none; limited to 32 bits.
int32_t intOf(const char *t)
{
    // Object arguments and missing ones leave a null slot in the argument array, so they count as
    // 0 here.
    if (!t)
        return 0;
    // strtoll stops at the first byte that is no digit and saturates on overflow, so "12px" gives
    // 12 and "9999999999" ends at 2147483647.
    const long long v = std::strtoll(t, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// An optional minus, then only digits, at least one.
bool isIntegerText(const char *t)
{
    // Only a minus is accepted as a sign: "-12" passes, while "-" alone and "+5" do not, and obj
    // then looks them up as names.
    if (*t == '-')
        ++t;
    if (!*t)
        return false;
    for (; *t; ++t)
        if (*t < '0' || *t > '9')
            return false;
    return true;
}

ScriptValue text(const std::string &t)
{
    ScriptValue v;
    v.kind = ScriptValue::KindText;
    v.text.set(t.c_str());
    return v;
}

// Numbers travel between words as decimal text; a script value has no numeric kind here.
ScriptValue number(int32_t n) { return text(std::to_string(n)); }

// The value is of the object kind even when o is null, so users of it must test the pointer as
// well as the kind.
ScriptValue reference(Obj *o)
{
    ScriptValue v;
    v.kind = ScriptValue::KindObject;
    v.object = o;
    return v;
}

// A boolean argument: "0" sets false, a non-zero integer sets true, any
// other text (or none) reads.
enum class Flag { Read, SetFalse, SetTrue };
// Only the exact text "0" sets false. "-1" sets true, while "00" and "abc" both convert to 0
// without being "0" and therefore read.
Flag flagOf(const char *arg)
{
    if (!arg)
        return Flag::Read;
    if (std::strcmp(arg, "0") == 0)
        return Flag::SetFalse;
    return intOf(arg) != 0 ? Flag::SetTrue : Flag::Read;
}

// An invalid rectangle measures 0 whatever its edges hold.
int32_t rectWidth(const IntRect &r) { return r.isValid() ? wrap32(spanOf(r.left, r.right)) : 0; }
int32_t rectHeight(const IntRect &r) { return r.isValid() ? wrap32(spanOf(r.top, r.bottom)) : 0; }

} // namespace

// Evaluates the word at index and returns the index of the token after it and its arguments, or -1
// to end the run. The result goes to out, and obj also replaces current, on which later member
// words act. The tests run from constants through keywords and root words to object words, so a
// word is settled by the first group that knows it.
int Script::evalWord(Obj *runObject, Ref<Obj> &current, ScriptValueList *componentVariables, ScriptValueList &locals,
                     int index, ScriptValue &out)
{
    auto *word = static_cast<TokenWord *>(tokens[index]);
    const int32_t kw = word->keyword;
    // The two constants return before evalTerm, so the token after them is left for the caller and
    // not taken as an argument list.
    if (kw == KwTrue) {
        out = text("1");
        return index + 1;
    }
    if (kw == KwFalse) {
        out = text("0");
        return index + 1;
    }
    std::vector<ScriptValue> values;
    const int next = evalTerm(runObject, componentVariables, locals, index + 1, values);
    if (next < 0)
        return -1;
    // The slots point into the strings of values, which must therefore stay unchanged until the
    // word is done. A slot keeps its argument's position: for an object followed by a text,
    // args[0] is null and args[1] is the text. Arguments after the tenth are reachable through
    // values only.
    const char *args[10] = {};
    for (size_t i = 0; i < values.size() && i < 10; ++i)
        if (values[i].kind == ScriptValue::KindText)
            args[i] = values[i].text.c_str();
    auto arg = [&](int i) { return intOf(args[i]); };
    const std::string w = word->text.c_str();

    Obj *cur = current.get();
    Component *root = runObject ? runObject->rootComponent() : nullptr;
    // A run object that has neither a root component nor a parent borrows the current object as
    // root, provided that is a component.
    if (!root && runObject && !runObject->parent() && cur && cur->isComponent())
        root = static_cast<Component *>(cur);
    Component *curComponent = cur && cur->isComponent() ? static_cast<Component *>(cur) : nullptr;
    auto *shape = dynamic_cast<ObjGraphic *>(cur);

    if (kw == KwMessage || kw == KwSure || kw == KwTrace) {
        std::string joined;
        // Texts are joined without a separator and objects are passed over; the texts a, an empty
        // one and b show as "a(null)b".
        for (const ScriptValue &v : values)
            if (v.kind == ScriptValue::KindText)
                joined += v.text.isEmpty() ? "(null)" : v.text.text;
        if (kw == KwMessage) {
            SkinGraphics::instance().showMessage(joined.c_str());
            out = text("0");
        } else if (kw == KwSure) {
            out = text(SkinGraphics::instance().askYesNo(joined.c_str()) ? "1" : "0");
        } else {
            out = text("0");
        }
        return next;
    }
    if (kw == KwInt) {
        // This conversion goes through a double, unlike the integer rule of the other arguments:
        // "1e3" gives 1000 here but 1 through intOf, and "-2.7" gives -2.
        out = number(args[0] ? script::toInt32(script::numberOf(args[0])) : 0);
        return next;
    }
    if (kw == KwObj) {
        // Without a text argument or a root the current object stays as it was.
        if (!args[0] || !root) {
            out = text("0");
            return next;
        }
        Obj *found;
        // An integer text searches by ID, with -1 passed when there is no second argument; other
        // texts are names, of which "root" is reserved for the root component itself.
        if (isIntegerText(args[0]))
            found = root->findObjById(arg(0), args[1] ? arg(1) : -1);
        else if (std::strcmp(args[0], "root") == 0)
            found = root;
        else
            found = root->findObj(args[0]);
        // A search without a result empties current too, so a following object word ends the run
        // at its test of cur.
        current.set(found);
        out = reference(found);
        return next;
    }
    if (kw != KwNone)
        return -1; // if, unless, else, end, float and string inside an expression

    // Root-component words.
    if (w == "bKeyShift" || w == "bKeyCtrl") {
        // Root words do not end the run when there is no root; they answer "0" or an empty text
        // and setters do nothing.
        out = text(root && (w == "bKeyShift" ? root->isKeyShift() : root->isKeyCtrl()) ? "1" : "0");
        return next;
    }
    if (w == "getRadioID") {
        out = number(root ? root->getRadioID(arg(0), args[1] ? arg(1) : 1) : 0);
        return next;
    }
    if (w == "setRadioID") {
        // Two texts are required; a missing third argument is passed as 1 and a missing fourth as
        // 0.
        if (root && args[0] && args[1])
            root->setRadioID(arg(0), arg(1), args[2] ? arg(2) : 1, args[3] ? arg(3) : 0, true);
        out = text("0");
        return next;
    }
    if (w == "setGroupIDChipHelpText") {
        if (root && args[0] && args[1])
            root->setGroupIDChipHelpText(arg(0), args[1]);
        out = text("0");
        return next;
    }
    if (w == "getGroupIDChipHelpText") {
        const char *t = root && args[0] ? root->getGroupIDChipHelpText(arg(0)) : nullptr;
        // A std::string must not be built from a null pointer, so no text becomes an empty one.
        out = text(t ? t : "");
        return next;
    }

    // Words on the current object: without one the run ends.
    static const char *const objectWords[] = {
        "bVisible", "bEnable", "bInputDevice", "opeque", "getID", "setID", "getGroupID", "setGroupID", "getState",
        "setState", "width", "height", "move", "moveTo", "getLeft", "left", "getRight", "right", "getTop", "top",
        "getBottom", "bottom", "setRect", "getValueLong", "getValueFloat", "setValueLong", "setValueFloat",
        "getText", "setText", "getChipHelpText", "setChipHelpText", "setUpdate", "updateComponent", "moveAllObj",
        "setFocus", "getFocus", "swapObj", "setShape", "getShape", "setDick", "getDick", "setOpeque", "getOpeque",
        "setColor1", "setColor2", "setColorMode", "getColorMode"};
    // A new object word has to be entered in the table as well as in the chain below; with the
    // branch alone it would return -1 here.
    bool known = false;
    for (const char *o : objectWords)
        known = known || w == o;
    if (!known || !cur)
        return -1;
    // cur is a bare pointer. The extra Ref lasts until the word returns, so the object stays
    // referenced even if a call below leads to current being changed.
    Ref<Obj> held(cur);
    // This stays the result of setters, and of getters that do not apply to the object, such as
    // getFocus on something that is not a component.
    out = text("0");
    // Taken before any change; the size and move words compute the new rectangle from this copy.
    const IntRect r = cur->getRect();

    // Reads or sets through the given pair of member functions. After setting, the result is the
    // "0" from above and not the new state.
    auto boolWord = [&](bool (Obj::*get)() const, void (Obj::*set)(bool)) {
        const Flag f = flagOf(args[0]);
        if (f == Flag::Read)
            out = text((cur->*get)() ? "1" : "0");
        else
            (cur->*set)(f == Flag::SetTrue);
    };
    if (w == "bVisible")
        boolWord(&Obj::isVisible, &Obj::setVisible);
    else if (w == "bEnable")
        boolWord(&Obj::isEnable, &Obj::setEnable);
    else if (w == "bInputDevice")
        boolWord(&Obj::isInputDevice, &Obj::setInputDevice);
    else if (w == "opeque") {
        // A lone "0" is a value to set, not a request to read; a missing or non-numeric argument
        // reads.
        if (flagOf(args[0]) == Flag::Read)
            out = number(cur->opacity);
        else
            cur->setOpacity(static_cast<uint8_t>(arg(0)));
    } else if (w == "getID")
        out = number(cur->getID());
    else if (w == "setID")
        cur->setID(arg(0));
    else if (w == "getGroupID")
        out = number(cur->getGroupID());
    else if (w == "setGroupID")
        cur->setGroupID(arg(0));
    else if (w == "getState")
        out = number(cur->getState());
    else if (w == "setState")
        cur->setState(arg(0), true);
    else if (w == "width" || w == "height") {
        const bool width = w == "width";
        if (flagOf(args[0]) == Flag::Read) {
            out = number(width ? rectWidth(r) : rectHeight(r));
        } else {
            // The right and bottom edges belong to the rectangle, hence the minus 1: with left 10,
            // a width of 5 puts right at 14. The sum is made in 64 bits because signed 32-bit
            // overflow is undefined.
            IntRect n = r;
            if (width)
                n.right = wrap32(static_cast<int64_t>(r.left) + arg(0) - 1);
            else
                n.bottom = wrap32(static_cast<int64_t>(r.top) + arg(0) - 1);
            cur->setRect(n, true);
        }
    } else if (w == "move") {
        IntRect n = r;
        // A valid rectangle is shifted by the two amounts. An invalid one has no position to start
        // from, so 3 and 4 give the rectangle 3, 4, 3, 4.
        if (n.isValid())
            n = shiftedRect(n, arg(0), arg(1));
        else
            n = IntRect(arg(0), arg(1), arg(0), arg(1));
        cur->setRect(n, true);
    } else if (w == "moveTo") {
        IntRect n = r;
        // The far edges move by the same distance as the near ones, which keeps the size: left 10
        // and right 14 moved to 100 become 100 and 104. The old edges are read from r, so the
        // order of the assignments does not matter.
        n.right = wrap32(static_cast<int64_t>(r.right) + arg(0) - r.left);
        n.bottom = wrap32(static_cast<int64_t>(r.bottom) + arg(1) - r.top);
        n.left = arg(0);
        n.top = arg(1);
        cur->setRect(n, true);
    } else if (w == "getLeft" || w == "left")
        out = number(r.left);
    else if (w == "getRight" || w == "right")
        out = number(r.right);
    else if (w == "getTop" || w == "top")
        out = number(r.top);
    else if (w == "getBottom" || w == "bottom")
        out = number(r.bottom);
    else if (w == "setRect") {
        // Fewer than four texts end the run, where most other setters would fall back on 0 or do
        // nothing.
        if (!args[0] || !args[1] || !args[2] || !args[3])
            return -1;
        cur->setRect(IntRect(arg(0), arg(1), arg(2), arg(3)), true);
    } else if (w == "getValueLong")
        out = number(cur->getValueLong());
    else if (w == "getValueFloat") {
        char t[512];
        // The format has six decimals, so 1.5 becomes "1.500000"; even the largest float needs far
        // less than the buffer.
        std::snprintf(t, sizeof t, "%f", static_cast<double>(cur->getValueFloat()));
        out = text(t);
    } else if (w == "setValueLong")
        cur->setValueLong(arg(0), true);
    else if (w == "setValueFloat") {
        // A missing argument leaves the value alone, whereas setValueLong without one sets 0.
        if (args[0])
            cur->setValueFloat(static_cast<float>(std::atof(args[0])), true);
    } else if (w == "getText") {
        const char *t = cur->getText();
        out = text(t ? t : "");
    } else if (w == "setText") {
        if (args[0])
            cur->setText(args[0], true);
    } else if (w == "getChipHelpText") {
        const char *t = cur->getChipHelpText();
        out = text(t ? t : "");
    } else if (w == "setChipHelpText") {
        if (args[0])
            cur->setChipHelpText(args[0]);
    } else if (w == "setUpdate")
        cur->invalidate();
    else if (w == "updateComponent")
        cur->updateComponent();
    else if (w == "moveAllObj") {
        if (curComponent && args[0] && args[1])
            curComponent->moveAllObj(arg(0), arg(1), true);
    } else if (w == "setFocus") {
        // Object arguments are taken from values, since args holds only texts. A reference to no
        // object is passed on as null.
        if (curComponent && !values.empty() && values[0].kind == ScriptValue::KindObject)
            curComponent->setFocusObj(values[0].object.get(), true);
    } else if (w == "getFocus") {
        if (curComponent)
            out = reference(curComponent->getFocusObj());
    } else if (w == "swapObj") {
        // Exactly two arguments are accepted, and both must refer to an object.
        if (curComponent && values.size() == 2 && values[0].kind == ScriptValue::KindObject &&
            values[1].kind == ScriptValue::KindObject && values[0].object.get() && values[1].object.get())
            curComponent->swapObj(values[0].object.get(), values[1].object.get());
    } else if (shape) {
        // On an object that is not a graphic these words have no effect and yield "0", but the run
        // goes on. setOpeque and getOpeque concern the fill opacity, while opeque above is the
        // opacity of the whole object.
        if (w == "setShape")
            shape->setShape(arg(0));
        else if (w == "getShape")
            out = number(shape->shape);
        else if (w == "setDick")
            shape->setLineWidth(arg(0));
        else if (w == "getDick")
            out = number(shape->lineWidth);
        else if (w == "setOpeque")
            shape->setFillOpacity(static_cast<uint8_t>(arg(0)));
        else if (w == "getOpeque")
            out = number(shape->fillOpacity);
        else if (w == "setColor1" || w == "setColor2") {
            // All three components are required; with fewer the colour stays unchanged.
            if (args[0] && args[1] && args[2]) {
                if (w == "setColor1")
                    shape->setColor1(arg(0), arg(1), arg(2));
                else
                    shape->setColor2(arg(0), arg(1), arg(2));
            }
        } else if (w == "setColorMode")
            shape->setColorMode(arg(0));
        else if (w == "getColorMode")
            out = number(shape->colorMode);
    }
    (void)held;
    return next;
}

} // namespace FWindow
} // namespace QZ
