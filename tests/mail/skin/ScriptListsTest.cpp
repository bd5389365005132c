// Variable sections, their escapes and the handler lists.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/ScriptValueList.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ;
using namespace QZ::FWindow;
using SkinTest::Reader;

namespace {

// Checks the text format of script variables and the lists of event handlers in both directions.
// Variables built in memory are written and compared byte for byte, while fixture sections are
// read into a ScriptValueList and looked up by name. Escaping and splitting, on which the format
// rests, have tests of their own. Handler lists go from records to a ScriptList, out through a
// BuffArc and back in, and are then cloned.
std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// Returns a new object that callers pass straight to a list's add and do not delete themselves.
ScriptValue *variable(const char *name, const char *text, bool persist, bool onRequest)
{
    auto *v = new ScriptValue;
    v->name.set(name);
    v->text.set(text);
    v->persist = persist;
    v->persistOnRequest = onRequest;
    return v;
}

std::string written(const ScriptValueList &list, bool onRequest)
{
    BuffArc out(100, 100);
    list.writeText(out, onRequest);
    return bytesOf(out);
}

// A missing name fails the test but still returns item 0, because a reference has to refer to
// something. The list must therefore not be empty, so callers check its size first.
const ScriptValue &named(const ScriptValueList &list, const char *name)
{
    const int i = list.indexOf(name);
    EXPECT_GE(i, 0) << name;
    return *list.at(i < 0 ? 0 : i);
}

} // namespace

TEST(VariableSections, WritingKeepsTheFormatToTheByte)
{
    ScriptValueList list;
    EXPECT_EQ(written(list, true), "e");
    list.add(variable("a,b", "x=1", true, false));
    // The third field is 1 for a variable that persists and 2 for one written on request. In x_41
    // the escape is _4 for the equals sign, and the 1 after it is plain text.
    EXPECT_EQ(written(list, false), "1,0,1,a_3b,x_41,\r\ne");

    ScriptValueList quiet;
    quiet.add(variable("plain", "1", false, false));
    quiet.add(variable("asked", "t\tu", false, true));
    auto *object = variable("ref", "", true, false);
    object->kind = ScriptValue::KindObject; // references are never written
    quiet.add(object);
    quiet.add(variable("", "nameless", true, false));
    // Nothing qualifies: two variables do not have persist set, one is an object reference and one
    // has no name. The section still gets its closing e.
    EXPECT_EQ(written(quiet, false), "e");
    EXPECT_EQ(written(quiet, true), "1,0,2,asked,t_2u,\r\ne");
}

TEST(VariableSections, EscapesAreReversedAndDoubleByteCharactersKept)
{
    // The underscore starts an escape, so it needs one itself; without it, a text such as "_3"
    // would come back as a comma. Characters have to be taken in double-byte pairs, or the trail
    // byte 0x5F would be escaped too.
    const struct {
        const char *plain;
        const char *escaped;
    } cases[] = {
        {"_", "_*"},
        {"a\nb\rc\td", "a_0b_1c_2d"},
        {",=&", "_3_4_5"},
        // A trail byte that is an underscore or a backslash stays.
        {"\x81\x5F\x83\x5C", "\x81\x5F\x83\x5C"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(escapeVarText(c.plain).c_str(), c.escaped) << c.plain;
        EXPECT_STREQ(unescapeVarText(c.escaped).c_str(), c.plain) << c.escaped;
    }
    // An unknown escape is dropped together with its code character, and so is a lone underscore
    // at the end of the text.
    EXPECT_STREQ(unescapeVarText("_9").c_str(), "");
    EXPECT_STREQ(unescapeVarText("a_9b_").c_str(), "ab");
}

TEST(VariableSections, ReadingTakesTheUsableLinesUpToE)
{
    Reader r(SkinTest::fixture("vars/section.txt"));
    ScriptValueList list;
    // Passing true empties the list before reading; passing false merges into what is there.
    list.readText(r.arc, true);
    // The bytes after "e" are not read.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.arc.data + r.arc.position), 3), "1,0");
    ASSERT_EQ(list.size(), 4);
    EXPECT_STREQ(named(list, "a,b").text.c_str(), "x=1");
    EXPECT_TRUE(named(list, "a,b").persist);
    EXPECT_FALSE(named(list, "a,b").persistOnRequest);
    EXPECT_STREQ(named(list, "req").text.c_str(), "line1\nline2");
    EXPECT_TRUE(named(list, "req").persistOnRequest);
    EXPECT_FALSE(named(list, "req").persist);
    const ScriptValue &jp = named(list, "\x96\xbc\x91\x4f"); // 名前
    // The 0x5F here is a real underscore between two characters, while the final 0x5C is the trail
    // byte of the second one and must not be taken for a backslash.
    EXPECT_STREQ(jp.text.c_str(), "\x92\x6c\x5f\x95\x5c"); // 値_表
    EXPECT_TRUE(jp.persist && jp.persistOnRequest);
    EXPECT_STREQ(named(list, "u").text.c_str(), "z");
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i)->kind, ScriptValue::KindText);
}

TEST(VariableSections, ASecondReadReplacesTexts)
{
    ScriptValueList list;
    {
        Reader r(SkinTest::fixture("vars/section.txt"));
        list.readText(r.arc, true);
    }
    Reader r(SkinTest::fixture("vars/second.txt"));
    list.readText(r.arc, false);
    EXPECT_TRUE(r.atEnd());
    // The second section names two variables. One is already in the list and gets the new text;
    // the other is appended, so four become five.
    ASSERT_EQ(list.size(), 5);
    EXPECT_STREQ(named(list, "a,b").text.c_str(), "second");
    EXPECT_TRUE(named(list, "a,b").persist); // flags are never cleared
    EXPECT_STREQ(list.at(4)->name.c_str(), "new");

    Reader again(SkinTest::fixture("vars/second.txt"));
    list.readText(again.arc, true);
    EXPECT_EQ(list.size(), 2);
}

TEST(VariableSections, ASectionWithoutItsEndFails)
{
    Reader r(SkinTest::fixture("vars/noend.txt"));
    ScriptValueList list;
    // Running out of data before the closing e is an error, not a short section.
    EXPECT_THROW(list.readText(r.arc, true), Err);
}

TEST(VariableSections, AssignCopiesEveryField)
{
    ScriptValueList from;
    from.add(variable("a", "1", true, true));
    ScriptValueList to;
    to.add(variable("old", "x", false, false));
    to.assign(from);
    ASSERT_EQ(to.size(), 1);
    // The copy is a separate object, so the two lists share no items. What the target held before
    // is gone.
    EXPECT_NE(to.at(0), from.at(0));
    EXPECT_STREQ(to.at(0)->text.c_str(), "1");
    EXPECT_TRUE(to.at(0)->persist && to.at(0)->persistOnRequest);
    EXPECT_EQ(to.indexOf("old"), -1);
}

TEST(VariableSections, SplitTextKeepsInnerEmptyPieces)
{
    // A trailing separator adds no empty piece, so "a,b," gives two, but empty pieces at the start
    // or in the middle are kept. Empty text gives none at all.
    const struct {
        const char *text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b,", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"abc", {"abc"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        Array<String> pieces;
        splitText(pieces, c.text, ',');
        ASSERT_EQ(pieces.count, static_cast<int>(c.pieces.size())) << c.text;
        for (int i = 0; i < pieces.count; ++i)
            EXPECT_EQ(pieces[i].c_str(), c.pieces[static_cast<size_t>(i)]) << c.text;
    }
}

TEST(HandlerLists, OnlyScriptsAreKeptAndTheyRoundTrip)
{
    const std::string file = SkinTest::fixture("records/handlers.rec");
    Reader r(file);
    ScriptList list;
    ObjTable table;
    list.read(r.arc, &table);
    // Records that are not scripts are left out of the list but still consumed, which leaves the
    // reader at the end of the data.
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(list.size(), 2);
    EXPECT_STREQ(list.scripts[0]->handlerName.c_str(), "LButtonUp");
    EXPECT_STREQ(list.scripts[1]->handlerName.c_str(), "MouseMove");
    EXPECT_EQ(list.find("MouseMove", 2), list.scripts[1]);
    // A handler is found when both the name, in its exact case, and the number match.
    EXPECT_EQ(list.find("MouseMove", 1), nullptr);
    EXPECT_EQ(list.find("mousemove", 2), nullptr);

    BuffArc out(1000, 1000);
    list.write(out, nullptr);
    Reader back(bytesOf(out));
    ScriptList again;
    again.read(back.arc, nullptr);
    ASSERT_EQ(again.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(again.scripts[i]->name.c_str(), list.scripts[i]->name.c_str());
        EXPECT_STREQ(again.scripts[i]->source.c_str(), list.scripts[i]->source.c_str());
        EXPECT_EQ(again.scripts[i]->kind, list.scripts[i]->kind);
    }

    ScriptList clones;
    clones.assign(list);
    ASSERT_EQ(clones.size(), 2);
    EXPECT_NE(clones.scripts[0], list.scripts[0]);
    EXPECT_STREQ(clones.scripts[1]->source.c_str(), list.scripts[1]->source.c_str());
}

TEST(HandlerLists, ACountNoDataCanBackFails)
{
    // The count promises 1000 entries, but four bytes follow it. The read has to fail instead of
    // trusting the count.
    Reader r(SkinTest::Bytes().u32(1000).u32(0).bytes());
    ScriptList list;
    EXPECT_THROW(list.read(r.arc, nullptr), Err);
}
