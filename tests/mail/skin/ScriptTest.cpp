// The skin script language: tokens, statements, expressions and values,
// and the words over a small tree.
#include "mail/skin/Component.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/Script.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

// Runs short skin scripts on a small window tree and checks the variables, objects and messages
// they leave behind. Tree builds the window, puts Messages in place of the graphics system and
// runs each source on "a", with the window's variable list behind the $c names. A script that
// fails throws nothing here, so tests detect an early end by a later assignment that did not
// happen. Message texts collect in gShown and globals are shared between trees; Tree clears the
// first when it is built and the second when it goes.
std::vector<std::string> gShown;

// Message boxes that record what they would show; no fonts.
class Messages : public SkinGraphics::System {
public:
    bool hasFace(const char *) override { return false; }
    void *createFont(const char *, int, bool, bool) override { return nullptr; }
    void deleteFont(void *) override {}
    bool fontMetrics(void *, int *, int *, int *) override { return false; }
    int glyphBitmap(void *, unsigned, SkinGraphics::GlyphMetrics *, uint8_t *, int) override { return -1; }
    void showMessage(const char *t) override { gShown.push_back(t); }
    bool askYesNo(const char *t) override
    {
        // The question mark tells a question from a plain message in gShown. The answer is yes, so
        // sure() yields 1 in these tests.
        gShown.push_back(std::string("?") + t);
        return true;
    }
};

class Widget : public Obj {
public:
    Widget(const char *n, const IntRect &r, const char *text = nullptr) : Obj(nullptr, nullptr, r, text)
    {
        name.set(n);
    }
    int getType() const override { return TypeObjButton; }
};

// A window with a few named objects; scripts run on "a".
struct Tree {
    Component top;
    Widget *a, *ok;
    ObjGraphic *shape;
    Messages messages;
    SkinGraphics::System *previous;
    Tree() : top(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr)
    {
        a = new Widget("a", IntRect(0, 0, 9, 9), "from a");
        ok = new Widget("ok", IntRect(20, 0, 29, 9), "OK");
        ok->setID(3);
        ok->setGroupID(2);
        shape = new ObjGraphic(nullptr, nullptr, IntRect(40, 0, 49, 9));
        shape->name.set("shape");
        top.addChild(a);
        top.addChild(ok);
        top.addChild(shape);
        // The former system is kept so that the destructor can put it back. That happens in the
        // destructor's body, while messages still exists.
        previous = SkinGraphics::instance().setSystem(&messages);
        gShown.clear();
    }
    ~Tree()
    {
        SkinGraphics::instance().setSystem(previous);
        globalVariables.clear();
    }
    void run(const std::string &source, Obj *on = nullptr)
    {
        // A new Script is made for each call, but top.variables stays, so one run can read what an
        // earlier one stored under $c.
        Script s(2, "test", source.c_str());
        s.run(on ? on : a, &top.variables);
    }
    // A component variable's text; "<none>" when it was never created.
    std::string var(const char *n) const
    {
        const int i = top.variables.indexOf(n);
        return i < 0 ? "<none>" : top.variables.at(i)->text.c_str();
    }
};

} // namespace

TEST(SkinScript, ProgramsAndResults)
{
    // Read these as the rules of the language, which differ from C. Whole results print without
    // decimals, so 6 / 2 is 3 but 7 / 2 is 3.500000. || needs both sides to be true, while &&
    // needs one. 1 == 1 + 1 * 0 is taken as 1 == (1 + 1) * 0 and gives 0, where C would give 1. An
    // if condition ends at its first closing bracket, so the && after it ends the run.
    const struct {
        const char *source;
        const char *variable;
        const char *result;
    } cases[] = {
        {"$c.a = 1 + 2 * 3;", "a", "7"},
        {"$c.a = 7 / 2;", "a", "3.500000"},
        {"$c.a = 10 % 3;", "a", "1"},
        // An expression that begins with "(" ends at its ")": "* 3" is
        // passed over.
        {"$c.a = (1 + 2) * 3;", "a", "3"},
        {"$c.a = ((1 + 2) * 3);", "a", "9"},
        {"$c.a = \"ab\" . \"cd\";", "a", "abcd"},
        {"$c.a = \"1.0\" == \"1\";", "a", "1"},
        {"$c.a = \"1.0\" eq \"1\";", "a", "0"},
        // 5 and the number -1: the first value wins.
        {"$c.a = 5 -1;", "a", "5"},
        {"$c.a += 1; $c.b = 1;", "a", ""},
        {"$c.a += 1; $c.b = 1;", "b", "<none>"},
        {"$c.a = ; $c.b = 1;", "b", "<none>"},
        {"if ($c.x) { $c.a = 1; } else { $c.a = 2; }", "a", "2"},
        {"if ($c.x) { $c.a = 1; } else { $c.a = 2; }", "x", "<none>"},
        {"unless ($c.x) $c.a = 3; else $c.a = 4;", "a", "3"},
        {"$c.a = 1; if ($c.a eq 1) && ($c.b eq 2) { $c.r = 1; } $c.after = 1;", "r", "<none>"},
        {"$c.a = 1; if ($c.a eq 1) && ($c.b eq 2) { $c.r = 1; } $c.after = 1;", "after", "<none>"},
        // a && b == c + d is a && ((b == c) + d); && is 1 when either is.
        {"$c.a = 0 && 0 == 0 + 5;", "a", "1"},
        // The one reordering step: a == (b + c) * d.
        {"$c.a = 1 == 1 + 1 * 0;", "a", "0"},
        {"$c.a = 6 / 2;", "a", "3"},
        {"$c.a = 1 / 3;", "a", "0.333333"},
        {"$c.a = 1 || 0;", "a", "0"},
        {"$c.a = 1 || 2;", "a", "1"},
        {"$c.a = 1 && 0;", "a", "1"},
        {"$c.a = 0 && 0;", "a", "0"},
        {"$c.a = 7; $c.b = 5 % 0; $c.c = 1;", "a", "7"}, // a failed run keeps what it did
        {"$c.a = 7; $c.b = 5 % 0; $c.c = 1;", "c", "<none>"},
        {"$c.a = -7 % 3;", "a", "-1"},
        {"$c.a = \"x\" . 1 + 1;", "a", "1"}, // . and + rank alike, from the left: "x1" + 1
        {"$c.a = 2 > 1; $c.b = 2 <= 1; $c.c = \"a\" ne \"b\";", "c", "1"},
        {"$c.a = 3; $c.a = $c.a * $c.a;", "a", "9"},
        {"$c.a = 1; end; $c.a = 2;", "a", "1"},
        {"// only a comment", "a", "<none>"},
        {"", "a", "<none>"},
        {"$c.a = \"unclosed", "a", "unclosed"},
        {"$c.a = 1 + * 2;", "a", "1"},
        {"$c.s = \"\x82\x22x\";", "s", "\x82\x22x"}, // the byte after a lead byte is no closing quote
        {"$c.a = 1.5 + 2;", "a", "3.500000"},
        {"$c.a = 1.5 + 1.;", "a", ""}, // 1 and the operator ".", which wants a value
        {"{ $c.a = 1; } $c.b = 2;", "b", "2"},
        {"} $c.a = 1;", "a", "<none>"},
        {"$c.a = !1;", "a", ""}, // "!" takes no prefix place: no value, the run ends
    };
    for (const auto &c : cases) {
        // Built anew for each case, because a variable left by an earlier source would hide a
        // missing one.
        Tree t;
        t.run(c.source);
        EXPECT_EQ(t.var(c.variable), c.result) << c.source;
    }
}

TEST(SkinScript, Truth)
{
    // Truth is decided on the text, not on the number: nothing but the empty string and exactly
    // "0" is false, so "0.0" and "00" are true.
    const struct {
        const char *value;
        bool truth;
    } cases[] = {{"0.0", true}, {"00", true}, {" 0", true}, {"x", true}, {"", false}, {"0", false}};
    for (const auto &c : cases) {
        Tree t;
        t.run(std::string("$c.v = \"") + c.value + "\"; if ($c.v) $c.r = 1; else $c.r = 0;");
        EXPECT_EQ(t.var("r"), c.truth ? "1" : "0") << '"' << c.value << '"';
    }
    std::vector<ScriptValue> none;
    EXPECT_FALSE(Script::isTrue(none));
    // A reference that has been given no object is false as well.
    ScriptValue ref;
    ref.kind = ScriptValue::KindObject;
    EXPECT_FALSE(Script::isTrue({ref}));
}

TEST(SkinScript, TokensAndScopes)
{
    // The minus before a digit belongs to the number, which is why "5 -1" elsewhere is two values
    // and no subtraction. "#", "?" and the comment yield no token, so the 15 types run straight
    // from count to the arrow.
    Script s(2, "t", "a-1 $x.y $g.count # ? -> 1. eq //c\n ne \"q\" -=");
    s.tokenize();
    std::vector<int32_t> types;
    for (int i = 0; i < s.tokens.count; ++i)
        types.push_back(s.tokens[i]->getType());
    EXPECT_EQ(types, (std::vector<int32_t>{6, 4, 1, 2, 6, 1, 2, 6, 9, 4, 2, 2, 2, 3, 2}));
    EXPECT_STREQ(static_cast<Script::TokenNumber *>(s.tokens[1])->text.c_str(), "-1");
    EXPECT_EQ(static_cast<Script::TokenOp *>(s.tokens[10])->code, 22); // "1." is 1 and "."
    EXPECT_EQ(static_cast<Script::TokenOp *>(s.tokens[11])->code, 8);
    EXPECT_EQ(static_cast<Script::TokenOp *>(s.tokens[12])->code, 9);
    EXPECT_EQ(static_cast<Script::TokenOp *>(s.tokens[14])->code, 3);
    EXPECT_EQ(static_cast<Script::TokenOp *>(s.tokens[14])->precedence, 1);

    // Globals are shared by every window; a plain local is gone after the
    // run.
    Tree t;
    t.run("$g.count = 1; $n = 5; $c.copy = $n;");
    ASSERT_GE(globalVariables.indexOf("count"), 0);
    EXPECT_STREQ(globalVariables.at(globalVariables.indexOf("count"))->text.c_str(), "1");
    EXPECT_EQ(t.var("copy"), "5");
    EXPECT_EQ(t.var("n"), "<none>");
    // The first tree is still alive here, and it has to be, since its destructor clears the
    // globals. $global and $g name the same scope.
    Tree other;
    other.run("$c.seen = $global.count;");
    EXPECT_EQ(other.var("seen"), "1");
}

TEST(SkinScript, WordsOverATree)
{
    Tree t;
    t.run("obj(\"ok\")->bVisible(0);");
    EXPECT_FALSE(t.ok->isVisible());
    // The argument counts as a number here, so "00" hides the object although the same text is
    // true in a condition.
    t.run("$c.r = obj(\"ok\")->bVisible(\"00\");");
    EXPECT_EQ(t.var("r"), "0");
    t.run("obj(\"ok\")->bVisible(\"2\"); $c.r = obj(\"ok\")->bVisible();");
    EXPECT_TRUE(t.ok->isVisible());
    EXPECT_EQ(t.var("r"), "1");

    // Calling a word on an object that was not found ends the run, so b is not created.
    t.run("$c.a = obj(\"nothing\")->getID(); $c.b = 1;");
    EXPECT_EQ(t.var("b"), "<none>");
    t.run("$c.id = obj(3, 2)->getState(); $c.g = obj(\"ok\")->getGroupID();");
    EXPECT_EQ(t.var("id"), "0");
    EXPECT_EQ(t.var("g"), "2");
    t.run("$c.none = obj(3)->getID(); $c.after = 1;"); // group -1: no match, the run ends
    EXPECT_EQ(t.var("none"), "");
    EXPECT_EQ(t.var("after"), "<none>");

    // Too few arguments end the run instead of being filled in.
    t.run("setRect(1, 2, 3); $c.after = 1;");
    EXPECT_EQ(t.var("after"), "<none>");
    // Both edges belong to the rectangle: 0 to 99 is 100 wide and 0 to 19 is 20 high.
    t.run("setRect(0, 0, 99, 19); $c.w = width(); $c.h = height();");
    EXPECT_EQ(t.var("w"), "100");
    EXPECT_EQ(t.var("h"), "20");
    // move shifts by an offset, so the bottom goes from 19 to 20, while moveTo sets the position.
    // Width 10 then puts the right edge at 9.
    t.run("move(5, 1); $c.l = left(); $c.b = getBottom(); moveTo(0, 0); width(10);");
    EXPECT_EQ(t.var("l"), "5");
    EXPECT_EQ(t.var("b"), "20");
    EXPECT_EQ(t.a->getRect(), IntRect(0, 0, 9, 19));

    // getText() without an object in front refers to the object the script runs on, even inside
    // the arguments of a call on another one.
    t.run("obj(\"ok\")->setText(getText());");
    EXPECT_STREQ(t.ok->getText(), "from a");
    // The arguments are joined into one text. The object passed to sure adds nothing to it.
    t.run("message(\"n=\", 3); $c.yes = sure(\"go\", obj(\"ok\"));");
    EXPECT_EQ(gShown, (std::vector<std::string>{"n=3", "?go"}));
    EXPECT_EQ(t.var("yes"), "1");
    // int() cuts towards zero, and text that is no number, or no argument at all, gives 0.
    t.run("$c.i = int(\"-3.9\"); $c.j = int(\"abc\"); $c.k = int();");
    EXPECT_EQ(t.var("i"), "-3");
    EXPECT_EQ(t.var("j"), "0");
    EXPECT_EQ(t.var("k"), "0");

    // The root and the focus; references kept in variables are weak.
    t.run("$c.same = obj(\"root\") == obj(\"root\"); obj(\"root\")->setFocus(obj(\"ok\"));");
    EXPECT_EQ(t.var("same"), "1");
    EXPECT_EQ(t.top.getFocusObj(), t.ok);
    t.run("$c.f = obj(\"root\")->getFocus(); $c.t = obj(\"root\")->getFocus()->getText();");
    EXPECT_EQ(t.var("t"), "from a");
    // Taken out of the tree before it is deleted, so that top keeps no pointer to it. $c.f still
    // refers to the object afterwards, and using it ends the run instead of reaching freed memory.
    t.top.removeChild(t.ok);
    delete t.ok;
    t.run("$c.gone = $c.f->getID(); $c.z = 1;");
    EXPECT_EQ(t.var("z"), "<none>");

    // Radio groups and group tooltips on the root; drawn shapes.
    t.run("setGroupIDChipHelpText(4, \"tip\"); $c.tip = getGroupIDChipHelpText(4); $c.rid = getRadioID(9);");
    EXPECT_EQ(t.var("tip"), "tip");
    // No radio button is set in group 9, hence -1.
    EXPECT_EQ(t.var("rid"), "-1");
    t.run("obj(\"shape\")->setColor1(255, 0, 128); obj(\"shape\")->setColor2(256, 0, 0); obj(\"shape\")->setDick(7);");
    auto words = [](const WRGBColor &c) { return std::vector<int>{c.red, c.green, c.blue, c.extra}; };
    // An 8-bit part is widened to 16 bits by repeating its byte: 128 is 0x80 and becomes 0x8080,
    // and 255 becomes 0xFFFF.
    EXPECT_EQ(words(t.shape->color1), (std::vector<int>{0xFFFF, 0, 0x8080, 0xFFFF}));
    EXPECT_EQ(words(t.shape->color2), (std::vector<int>{0, 0, 0, 0xFFFF}));
    EXPECT_EQ(t.shape->lineWidth, 7);
    t.run("$c.s = getShape(); $c.t = 2;");
    EXPECT_EQ(t.var("t"), "2"); // not a shape: the word does nothing
    // Unlike getShape on an object that is no shape, this ends the run.
    t.run("float(1); $c.u = 1;");
    EXPECT_EQ(t.var("u"), "<none>");
}

TEST(SkinScript, EveryRunEnds)
{
    // Deep nesting ends the run instead of the stack.
    std::string deep = "$c.a = ";
    // The target is created before the expression is parsed, so a exists but stays empty once the
    // nesting gets too deep. In the second script the assignment sits inside the nested ifs and is
    // not reached.
    for (int i = 0; i < 500; ++i)
        deep += "(";
    deep += "1;";
    Tree t;
    t.run(deep);
    EXPECT_EQ(t.var("a"), "");
    std::string ifs;
    for (int i = 0; i < 500; ++i)
        ifs += "if (1) ";
    ifs += "$c.b = 1;";
    t.run(ifs);
    EXPECT_EQ(t.var("b"), "<none>");
}
