// The skin bank and its tooltip look, help maps and window state files.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bank.h"
#include "mail/skin/ChipHelpAttr.h"
#include "mail/skin/Component.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/Obj.h"
#include "mail/skin/Script.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"
#include "mail/skin/WindowState.h"
#include "platform/mfc/Exception.h"
#include "tests/mail/skin/SkinFixtures.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

// A fixture's path below the generator's folder, as the program names it.
std::string fixturePath(const std::string &name)
{
    // Files are named relative to the fixture folder, so "bank/a.hm" becomes that folder, a slash
    // and "bank/a.hm".
    std::string path = std::string(QZ_SKIN_FIXTURES) + "/" + name;
#ifdef _WIN32
    // A bank's folder is cut at its last backslash, so the slashes must be turned before the path
    // reaches the loader; otherwise the folder, and the help maps looked for in it, would not be
    // found.
    for (char &c : path)
        if (c == '/')
            c = '\\';
    path = "Z:" + path;
#endif
    return path;
}

// Puts the process-wide skin state back when a test ends, also when an ASSERT returns early.
// Declared first in a test, it is destroyed last, after the bank and the other locals.
struct Globals {
    ~Globals()
    {
        globalVariables.clear();
        globalHandlers.clear();
        setChipHelpAttr(nullptr);
        // Loading the fixture bank sets this to 300, which would otherwise carry over into later
        // tests.
        hoverFadeDuration = 750;
        clearHelpTable();
    }
};

} // namespace

TEST(SkinBank, LoadedFromTheGeneratorsFile)
{
    Globals restore;
    // The caller owns the bank that loadBank returns, while currentBank() keeps pointing at the
    // same object.
    std::unique_ptr<Bank> bank(loadBank(fixturePath("bank/FWindowBank.fwb").c_str()));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(currentBank(), bank.get());
    ASSERT_EQ(bank->resources.count, 3);
    EXPECT_STREQ(bank->resources[0]->name.c_str(), "count");
    EXPECT_STREQ(bank->resources[2]->name.c_str(), "label");
    EXPECT_EQ(bank->findByName("frame", 0), bank->resources[1]);
    EXPECT_EQ(bank->indexOf(bank->resources[2]), 2);

    // The globals are copies of the bank's.
    ASSERT_EQ(globalVariables.size(), 2);
    EXPECT_NE(globalVariables.at(0), bank->variables.at(0));
    EXPECT_STREQ(globalVariables.at(0)->text.c_str(), "blue");
    ASSERT_EQ(globalHandlers.size(), 1);
    EXPECT_NE(globalHandlers.scripts[0], bank->handlers.scripts[0]);
    EXPECT_STREQ(globalHandlers.scripts[0]->source.c_str(), "$g.clicked = 1;");
    EXPECT_EQ(hoverFadeDuration, 300u);

    // A global handler runs where an object has none.
    Component top(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    EXPECT_EQ(top.runHandler("LButtonUp", 2), globalHandlers.scripts[0]);

    // The tooltip look: delay word 0x0064 keeps 600, 0x83E8 gives 1000.
    ChipHelpAttr *tip = chipHelpAttr();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->showDelay, 600u);
    // 0x83E8 is the top bit plus 0x3E8, which is 1000, so the value is taken. 0x0064 has the top
    // bit clear, so its 100 is ignored and the 600 already there stays.
    EXPECT_EQ(tip->fadeOut, 1000u);
    EXPECT_EQ(tip->opacity, 99);
    // The right and bottom margins are negative offsets from the far edges. The tooltip thus grows
    // by left minus right, here 3 + 5 = 8 pixels, and by top minus bottom, 4 + 6 = 10.
    EXPECT_EQ(tip->margins, IntRect(3, 4, -5, -6));
    // Colour channels are 16 bits wide, and the planes take the high byte.
    EXPECT_EQ(tip->colour.green, 0xF000);
    ASSERT_NE(tip->textAttr, nullptr);
    EXPECT_EQ(tip->textAttr->size, 18.0f);
    EXPECT_EQ(tip->background.base(), nullptr); // named in a bank the loader did not have yet

#ifdef _WIN32
    // The folder (up to the last backslash: Windows paths) and its help
    // maps.
    EXPECT_STREQ(bank->folder.c_str(), fixturePath("bank/").c_str());
    // The test reads no help map itself, so finding this id shows that loading the bank read the
    // maps too.
    EXPECT_EQ(lookupHelpId("HIDFWD_FWD_MAIN"), 0x30);
#endif

    // Written again and read back as a record, the same bank.
    BuffArc out(1000, 65536);
    bank->writeRecord(out, &bank->table);
    // The length is passed explicitly because a record can hold zero bytes, at which a plain C
    // string would end.
    SkinTest::Reader r(std::string(reinterpret_cast<const char *>(out.data()), out.size()));
    ObjTable table(10000);
    std::unique_ptr<Base> again(readObject(r.arc, &table));
    // The cast only looks at the object; "again" still owns it.
    auto *b2 = dynamic_cast<Bank *>(again.get());
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->resources.count, 3);
    EXPECT_EQ(b2->handlers.size(), 1);
    // Reading a bank record also sets the global look, so it is fetched anew instead of going
    // through the earlier tip pointer.
    EXPECT_EQ(chipHelpAttr()->fadeOut, 1000u);
}

TEST(SkinBank, OnlyABankIsTakenAndAZeroByteLeavesNoLook)
{
    Globals restore;
    try {
        // Should the load wrongly succeed, the delete frees the result before the failure is
        // recorded.
        delete loadBank(fixturePath("bank/notbank.fwb").c_str());
        ADD_FAILURE() << "a component read as a bank";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
    try {
        delete loadBank(fixturePath("bank/missing.fwb").c_str());
        ADD_FAILURE() << "a missing bank";
    } catch (CFileException *e) {
        // MFC exceptions are thrown by pointer, and the handler has to release them with Delete().
        e->Delete();
    }

    // A bank record whose chip-help byte is 0 takes the look away.
    setChipHelpAttr(new ChipHelpAttr);
    Bank empty;
    BuffArc out(1000, 65536);
    // writeRecord takes the look from the global, not from the bank, so it must be null at this
    // moment for the byte to come out as 0.
    setChipHelpAttr(nullptr);
    empty.writeRecord(out, nullptr);
    // A look is set again before reading; without it the final null check would pass even if
    // reading left the global alone.
    setChipHelpAttr(new ChipHelpAttr);
    SkinTest::Reader r(std::string(reinterpret_cast<const char *>(out.data()), out.size()));
    std::unique_ptr<Base> back(readObject(r.arc, nullptr));
    EXPECT_NE(dynamic_cast<Bank *>(back.get()), nullptr);
    EXPECT_EQ(chipHelpAttr(), nullptr);
}

TEST(SkinBank, PathsAndTheirFolders)
{
    // The folder keeps its closing backslash, and is empty when the path has no backslash or only
    // one at the very start. In the last case 95 5C is one double-byte character, so the cut falls
    // after "C:\" and not inside the character.
    const struct {
        const char *path, *folder;
    } cases[] = {
        {"C:\\Env\\Corvane\\Skin\\FWindowBank.fwb", "C:\\Env\\Corvane\\Skin\\"},
        {"FWindowBank.fwb", ""},
        {"\\bank.fwb", ""},
        // A trail byte that is a backslash is no separator.
        {"C:\\\x95\x5c\\x.fwb", "C:\\\x95\x5c\\"},
        {"C:\\\x95\x5cx.fwb", "C:\\"},
    };
    for (const auto &c : cases) {
        Bank b;
        setBankPath(b, c.path);
        EXPECT_STREQ(b.folder.c_str(), c.folder) << c.path;
        EXPECT_STREQ(b.path.c_str(), c.path);
    }
}

TEST(SkinHelpMaps, NamesLookupsAndTheFirstMapWins)
{
    Globals restore;
    // Both bytes of a double-byte character become K, even a trail byte such as 4D that would be
    // the letter M by itself.
    EXPECT_EQ(toHelpIdPart("\x91\x97\x90\x4d"), "KKKK"); // 送信
    EXPECT_EQ(toHelpIdPart("edit-bar"), "EDIT_BAR");
    EXPECT_EQ(toHelpIdPart("Ok9 x"), "OK9_X");
    EXPECT_EQ(toHelpIdPart("ab\x82"), "AB"); // a lead byte at the end ends it

    // The order matters: HIDSAME below expects the value from the first of these maps.
    readHelpMap(fixturePath("bank/a.hm").c_str());
    readHelpMap(fixturePath("bank/b.hm").c_str());
    readHelpMap(fixturePath("bank/none.hm").c_str());
    EXPECT_EQ(findHelpId("\x91\x97\x90\x4d", "OK", false), 0x10064);
    EXPECT_EQ(findHelpId("edit-bar", nullptr, true), 0x2A);
    // With true as the last argument, an unknown second part falls back to the first part's own
    // id, 0x2A. With false the same lookup gives -1.
    EXPECT_EQ(findHelpId("edit-bar", "missing", true), 0x2A);
    EXPECT_EQ(findHelpId("edit-bar", "missing", false), -1);
    EXPECT_EQ(findHelpId(nullptr, "OK", true), -1);
    EXPECT_EQ(lookupHelpId("HIDSAME"), 5); // the map read first wins
    EXPECT_EQ(lookupHelpId("HIDNOPREFIX"), -1);
    // 0 is a valid result for a name that was found; only -1 means not found.
    EXPECT_EQ(lookupHelpId("HIDEMPTY"), 0);
    EXPECT_EQ(lookupHelpId("HID_LONG"), -1); // a line over 1,999 characters
    EXPECT_EQ(lookupHelpId("hidsame"), -1);
}

namespace {

// Holds a rectangle in place of a real window and counts the moves, so a test can tell "not moved"
// from "moved to where it was".
class FakeWindow : public StateWindow {
public:
    IntRect rect;
    int moves = 0;
    bool getWindowRect(IntRect &r) override
    {
        r = rect;
        // A default IntRect is not valid, so a FakeWindow with no rectangle set reports that it
        // has none.
        return rect.isValid();
    }
    void moveWindow(const IntRect &r) override
    {
        rect = r;
        ++moves;
    }
};

// Makes a variable for a list; persist decides whether saving writes it to the file.
ScriptValue *variable(const char *name, const char *text, bool persist)
{
    auto *v = new ScriptValue;
    v->name.set(name);
    v->text.set(text);
    v->persist = persist;
    return v;
}

} // namespace

TEST(SkinWindowState, LoadingByTheFlags)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("panel.var");
    // The file has two blocks, each closed by an "e" line: the location first, then the variables,
    // here x with the text 7.
    QZTest::writeFileBytes(path, "loc,10,20,410,320,\r\ne\r\n1,0,1,x,7,\r\ne");
    // When loading, 4 asks for the location, 1 for the variables, and 5 or 0x8000000 for both. 2
    // is a saving flag and changes nothing here.
    const struct {
        uint32_t flags;
        bool moved;
        const char *x;
    } cases[] = {{4, true, "old"}, {1, false, "7"}, {5, true, "7"}, {2, false, "old"}, {0x8000000, true, "7"}};
    for (const auto &c : cases) {
        FakeWindow w;
        ScriptValueList vars;
        vars.add(variable("x", "old", false));
        IntRect saved;
        loadStateFile(path.c_str(), c.flags, 0x105, vars, w, &saved);
        EXPECT_EQ(w.moves, c.moved ? 1 : 0) << c.flags;
        if (c.moved) {
            EXPECT_EQ(w.rect, IntRect(10, 20, 410, 320));
            EXPECT_EQ(saved, IntRect(10, 20, 410, 320));
        }
        EXPECT_STREQ(vars.at(0)->text.c_str(), c.x) << c.flags;
        // The loaded x replaces the text of the variable already in the list instead of adding a
        // second one.
        EXPECT_EQ(vars.size(), 1);
    }

    // Lines that are not a location are passed over.
    QZTest::writeFileBytes(path, "LOC,1,2,3,4,\r\nloc,1,2,3\r\nloc,1,,3,4,\r\n\r\ne\r\ne");
    FakeWindow w;
    ScriptValueList vars;
    // The lines fail on the capitals, a missing number, an empty number and being blank. Loading
    // still succeeds, as both "e" lines are present.
    EXPECT_TRUE(loadStateFile(path.c_str(), 5, 0, vars, w));
    EXPECT_EQ(w.moves, 0);

    // A file cut before its "e" lines is as if missing.
    for (const char *cut : {"", "loc,1,2,3,4,\r\n", "loc,1,2,3,4,\r\ne\r\n1,0,1,x,7,\r\n"}) {
        QZTest::writeFileBytes(path, cut);
        FakeWindow cw;
        ScriptValueList cv;
        EXPECT_FALSE(loadStateFile(path.c_str(), 5, 0, cv, cw)) << '"' << cut << '"';
        // The third text has a complete location block, yet the window must not move: nothing may
        // be applied before the closing "e" has been found.
        EXPECT_EQ(cw.moves, 0);
        EXPECT_EQ(cv.size(), 0);
    }
    EXPECT_FALSE(loadStateFile(dir.file("missing.var").c_str(), 5, 0, vars, w));
}

TEST(SkinWindowState, SavingByTheFlags)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("panel.var");
    ScriptValueList vars;
    // The comma would split the line in the file, so it is written as "_3": "1,2" becomes "1_32".
    vars.add(variable("x", "1,2", true));
    vars.add(variable("temp", "no", false));
    FakeWindow w;
    w.rect = IntRect(5, 6, 105, 206);
    // When saving, 8 asks for the location and 2 for the variables, so 10 is both. The "e" of a
    // block that was not asked for is still written, since loading needs two of them.
    const struct {
        uint32_t flags;
        const char *file;
    } cases[] = {
        {8, "loc,5,6,105,206,\r\ne\r\ne\r\n"},
        {2, "e\r\n1,0,1,x,1_32,\r\ne"},
        {10, "loc,5,6,105,206,\r\ne\r\n1,0,1,x,1_32,\r\ne"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(saveStateFile(path.c_str(), c.flags, 0, vars, w));
        EXPECT_EQ(QZTest::readFileBytes(path), c.file) << c.flags;
    }
    // No valid rectangle: no location line; nothing asked: nothing written.
    FakeWindow none;
    EXPECT_TRUE(saveStateFile(path.c_str(), 8, 0, vars, none));
    EXPECT_EQ(QZTest::readFileBytes(path), "e\r\ne\r\n");
    // 5 holds only loading flags, so the call returns false and the earlier file stays as it was.
    EXPECT_FALSE(saveStateFile(path.c_str(), 5, 0, vars, w));
    EXPECT_EQ(QZTest::readFileBytes(path), "e\r\ne\r\n");
    EXPECT_FALSE(QZTest::fileExists(path + ".tmp"));
    // Written and read back, the location and the variable.
    EXPECT_TRUE(saveStateFile(path.c_str(), 0x8000000, 0x0A, vars, w));
    FakeWindow back;
    ScriptValueList read;
    EXPECT_TRUE(loadStateFile(path.c_str(), 5, 0, read, back));
    EXPECT_EQ(back.rect, w.rect);
    // Only x comes back: temp was not persistent. Its text has the comma again.
    ASSERT_EQ(read.size(), 1);
    EXPECT_STREQ(read.at(0)->text.c_str(), "1,2");
}
