// The skin text edit: a table of key sequences, the mouse, the clipboard
// (a fake one, also under Wine; the system's is met by the window tests),
// password mode, the caret's blink on an injected clock, drawing and the
// record.
#include "framework/core/BuffArc.h"
#include "mail/skin/CodeMap.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/SkinClipboard.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/TextAttr.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;
using Px = SkinPlane8::Point;

namespace {

// Every character 10 pixels wide, 8 rows of ink under a 12-pixel line.
class TenPixelGlyphs : public SkinTest::FixedGlyphs {
public:
    // The character code is ignored, so text position n lies at x = 10 * n, and the tests compute
    // their coordinates from that. The buffer is filled up to size when one is given; without a
    // buffer the call still yields the metrics and the byte count.
    int glyphBitmap(void *, unsigned, SkinGraphics::GlyphMetrics *m, uint8_t *buffer, int size) override
    {
        m->blackBoxWidth = 10;
        m->blackBoxHeight = 8;
        m->originX = 0;
        m->originY = 10;
        m->advance = 10;
        for (int i = 0; buffer && i < size; ++i)
            buffer[i] = 0xFF;
        return 4 * 8;
    }
};

struct Glyphs {
    TenPixelGlyphs glyphs;
    SkinGraphics::System *previous = SkinGraphics::instance().setSystem(&glyphs);
    ~Glyphs() { SkinGraphics::instance().setSystem(previous); }
};

// A clipboard in memory with the text and the marker kept apart, so a test can tell a copy made by
// an edit (both set) from the text of another program (no marker).
class FakeClipboard : public SkinClipboard {
public:
    bool openable = true, marker = false, hasText = false;
    std::string text; // with its NUL
    int opens = 0;
    // The && stops a refused open from being counted, so opens holds the number of successful
    // ones; after the increment the count is at least 1, hence true.
    bool open() override { return openable && ++opens; }
    void close() override {}
    void empty() override { marker = hasText = false, text.clear(); }
    // The terminating NUL is stored as part of the text, so a copied "bc" is 3 bytes long, and the
    // tests compare with std::string("bc", 3).
    void putText(const std::string &bytes) override { text = bytes + '\0', hasText = true; }
    void putMarker() override { marker = true; }
    bool hasMarker() override { return marker; }
    bool getText(std::string &bytes) override { return (bytes = text), hasText; }
    // What another program leaves: plain text only.
    void plain(const std::string &bytes) { empty(), putText(bytes); }
};

struct ClipboardScope {
    FakeClipboard fake;
    SkinClipboard *previous = setSkinClipboard(&fake);
    ~ClipboardScope()
    {
        setSkinClipboard(previous);
        // The copy buffer belongs to no single edit and outlives them; left filled, it would carry
        // characters from one test into the next.
        editCopyBuffer().removeRange(0, editCopyBuffer().count);
    }
};

// At namespace scope because the tick source is a lambda without captures. The value carries over
// from test to test, so the blink test sets its own start.
uint32_t gNow = 5000;

// The window above the edit: it records where the edit asks for the
// input method's composition window.
class Window : public Component {
public:
    int imeX = -1, imeY = -1, imeHeight = -1;
    int changes = 0;
    struct Counter : ComponentInfo {
        int *n;
        void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *, intptr_t, intptr_t) override
        {
            *n += code == EvChgText;
        }
    } counter;
    Window() : Component(nullptr, nullptr, IntRect(0, 0, 299, 99), nullptr)
    {
        counter.n = &changes;
        setComponentInfo(&counter, false);
    }
    void setImeWindow(int x, int y, int height, int) override
    {
        imeX = x;
        imeY = y;
        imeHeight = height;
    }
};

// The fakes are declared before the window, so they are in place before the controls are built and
// are removed after the window is gone.
struct Edit {
    Glyphs glyphs;
    ClipboardScope clipboard;
    Window window;
    ObjEditText *edit;
    // Rectangles include their last pixel: 10 to 109 and 20 to 39 make an edit of 100 by 20
    // pixels, wide enough for ten glyphs.
    explicit Edit(const char *text = "", int32_t max = 1000000, IntRect rect = IntRect(10, 20, 109, 39))
    {
        setTickSource([] { return gNow; });
        edit = new ObjEditText(nullptr, nullptr, rect, text, max);
        window.addChild(edit);
        window.setFocusObj(edit, true);
        window.setFocus();
    }
    ~Edit() { setTickSource(nullptr); }
    std::string text() const { return edit->getText() ? edit->getText() : ""; }
};

// One step of a key sequence: a character, a key down (with Shift or
// not), or a plain text put on the clipboard by another program.
struct Step {
    enum Kind { Char, Key, ShiftKey, OtherProgram } kind;
    uint32_t code;
    const char *text;
};
Step ch(uint32_t c) { return {Step::Char, c, nullptr}; }
Step key(uint32_t k) { return {Step::Key, k, nullptr}; }
Step shiftKey(uint32_t k) { return {Step::ShiftKey, k, nullptr}; }
Step otherProgram(const char *t) { return {Step::OtherProgram, 0, t}; }
std::vector<Step> typed(const char *s)
{
    std::vector<Step> out;
    // Without the cast a byte above 0x7F would be sign-extended where char is signed and arrive as
    // a huge code.
    for (const char *p = s; *p; ++p)
        out.push_back(ch(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

// Each case runs on a fresh edit and checks the text, both ends of the selection and the number of
// notifications. Positions count characters, not bytes: 0x82 0xA0 typed at caret 1 moves it to 2
// and notifies once. Undo swaps between two states: "abcdefg" with 2 to 5 selected becomes
// "abAfg", Ctrl+Z restores text and selection, and a second Ctrl+Z gives "abAfg" again.
TEST(SkinEditText, KeySequences)
{
    const uint32_t Backspace = 8, Delete = 46, Home = 36, End = 35, Left = 37, Right = 39;
    // Ctrl with a letter arrives as a control character, the letter's place in the alphabet: V is
    // the 22nd. These go through keyChar.
    const uint32_t CtrlA = 1, CtrlC = 3, CtrlV = 22, CtrlX = 24, CtrlZ = 26;
    struct Case {
        const char *name;
        const char *text;
        int32_t max;
        int32_t anchor, caret; // set before the steps (-2: as setText left it)
        std::vector<Step> steps;
        const char *want;
        int32_t wantAnchor, wantCaret;
        int changes; // ChgText events during the steps
    } cases[] = {
        {"setText keeps the maximum, all selected", "abcdefghij", 4, -2, -2, {}, "abcd", 0, 4, 0},
        {"typing over a selection", "abcdefg", 100, 2, 5, {ch('A')}, "abAfg", 3, 3, 1},
        {"undo brings it back", "abcdefg", 100, 2, 5, {ch('A'), ch(CtrlZ)}, "abcdefg", 2, 5, 2},
        {"a second undo redoes", "abcdefg", 100, 2, 5, {ch('A'), ch(CtrlZ), ch(CtrlZ)}, "abAfg", 3, 3, 3},
        {"Left collapses to the left end", "abcdefg", 100, 5, 2, {key(Left)}, "abcdefg", 2, 2, 0},
        {"Right collapses to the right end", "abcdefg", 100, 5, 2, {key(Right)}, "abcdefg", 5, 5, 0},
        {"Left and Right move the caret", "abc", 100, 1, 1, {key(Left), key(Left), key(Right)}, "abc", 1, 1, 0},
        {"Shift+Left keeps the anchor", "abcd", 100, 3, 3, {shiftKey(Left), shiftKey(Left)}, "abcd", 3, 1, 0},
        {"Backspace and Delete", "abcdefg", 100, 3, 3, {key(Backspace), key(Delete)}, "abefg", 2, 2, 2},
        {"Backspace at the start does nothing", "ab", 100, 0, 0, {key(Backspace)}, "ab", 0, 0, 0},
        {"Delete of a selection", "abcdefg", 100, 1, 4, {key(Delete)}, "aefg", 1, 1, 1},
        {"End", "abc", 100, 1, 1, {key(End)}, "abc", 3, 3, 0},
        {"Home", "abc", 100, 2, 2, {key(Home)}, "abc", 0, 0, 0},
        {"Ctrl+A selects all", "abc", 100, 1, 1, {ch(CtrlA)}, "abc", 0, 3, 0},
        {"at the maximum a selection is not replaced", "abc", 3, 0, 1, {ch('x')}, "abc", 0, 1, 0},
        {"typing stops at the maximum", "", 3, 0, 0, typed("abcdef"), "abc", 3, 3, 3},
        {"a double-byte character in two bytes", "ab", 100, 1, 1, {ch(0x82), ch(0xA0)}, "a\x82\xa0" "b", 2, 2, 1},
        {"control characters are ignored", "ab", 100, 1, 1, {ch(9), ch(13), ch(27)}, "ab", 1, 1, 0},
        {"plain text pastes without line ends", "xy", 100, 1, 1, {otherProgram("ab\r\ncd"), ch(CtrlV)}, "xabcdy", 5, 5, 1},
        {"a paste stops at the maximum", "", 3, 0, 0, {otherProgram("abcdef"), ch(CtrlV)}, "abc", 3, 3, 1},
        {"paste with nothing on the clipboard still notifies", "ab", 100, 0, 0, {ch(CtrlV)}, "ab", 0, 0, 1},
        {"copy and paste in one edit", "abcd", 100, 1, 3, {ch(CtrlC), key(End), ch(CtrlV)}, "abcdbc", 6, 6, 1},
        {"cut", "abcd", 100, 1, 3, {ch(CtrlX)}, "ad", 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Edit e(c.text, c.max);
        if (c.anchor != -2)
            e.edit->setSelection(c.anchor, c.caret, true);
        e.window.changes = 0;
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::Char: e.window.keyChar(s.code); break;
            case Step::Key: e.window.keyDown(s.code); break;
            case Step::ShiftKey:
                // Shift goes down and up around the key within one step; left down, it would turn
                // a later Left or Right into an extension of the selection.
                e.window.keyDown(16);
                e.window.keyDown(s.code);
                e.window.keyUp(16);
                break;
            case Step::OtherProgram: e.clipboard.fake.plain(s.text); break;
            }
        }
        EXPECT_EQ(e.text(), c.want);
        EXPECT_EQ(e.edit->anchor(), c.wantAnchor);
        EXPECT_EQ(e.edit->caret(), c.wantCaret);
        EXPECT_EQ(e.window.changes, c.changes);
    }
}

TEST(SkinEditText, InputFilterRefusesADoubleByteCharacterWhole)
{
    Edit e("");
    CodeMap digits(CodeMap::Digits);
    e.edit->inputFilter = &digits;
    for (uint32_t c : {0x31u, 0x82u, 0xA0u, 0x78u, 0x32u})
        e.window.keyChar(c);
    EXPECT_EQ(e.text(), "12");
    // The count is of characters, so it would show a half of the refused pair that had been kept.
    EXPECT_EQ(e.edit->chars.count, 2);
}

TEST(SkinEditText, ScrollingKeepsTheCaretInView)
{
    // 40 characters of 10 pixels in a 100-pixel field.
    Edit e(std::string(40, 'x').c_str());
    e.edit->setSelection(0, 0, false);
    EXPECT_EQ(e.edit->scrollOffset, 0);
    e.window.keyDown(35);
    // The text is 400 pixels wide and the view 100, so End stops at 400 - 100 = 300, without the
    // 50-pixel lead that applies inside the text.
    EXPECT_EQ(e.edit->scrollOffset, 300);
    e.window.keyDown(36);
    EXPECT_EQ(e.edit->scrollOffset, 0);
    // Right past the view's edge: 50 pixels of lead beyond the caret.
    e.edit->setSelection(11, 11, false);
    // Caret 11 stands at x 110: 110 + 50 - 100 = 60.
    EXPECT_EQ(e.edit->scrollOffset, 60);
}

TEST(SkinEditText, ClicksAndDragsPlaceTheCaret)
{
    Edit e("abcdef");
    // The edit's own coordinates: a click on the right half of the first
    // 10-pixel character goes after it, on its left half before it.
    e.window.lButtonDown(Point(10 + 6, 25));
    // The 10 is the edit's left edge; 6 lies past the middle of the glyph, so the caret goes to 1.
    EXPECT_EQ(e.edit->caret(), 1);
    // The capture keeps a drag coming to the edit when the pointer leaves it; the move to x 510
    // below, beyond the window's 300 pixels, depends on it.
    EXPECT_EQ(e.window.captureObj(), e.edit);
    e.window.lButtonUp(Point(10 + 6, 25));
    EXPECT_EQ(e.window.captureObj(), nullptr);
    e.window.lButtonDown(Point(10 + 4, 25));
    EXPECT_EQ(e.edit->caret(), 0);
    // A drag moves the caret only.
    e.window.mouseMove(Point(10 + 36, 25));
    EXPECT_EQ(e.edit->anchor(), 0);
    // 36 pixels are 3.6 glyphs, nearer to boundary 4 than to 3.
    EXPECT_EQ(e.edit->caret(), 4);
    e.window.mouseMove(Point(10 + 500, 25));
    EXPECT_EQ(e.edit->caret(), 6);
    e.window.lButtonUp(Point(10 + 500, 25));
    EXPECT_FALSE(e.edit->dragging);
    EXPECT_EQ(e.window.getFocusObj(), e.edit);
}

TEST(SkinEditText, CopyAndPasteKeepEveryAttribute)
{
    Edit e("abcd");
    auto *other = new ObjEditText(nullptr, nullptr, IntRect(10, 50, 109, 69), "xy", 100);
    e.window.addChild(other);
    for (int i = 0; i < e.edit->chars.count; ++i) {
        e.edit->chars[i].colour = WRGBColor(0x1200, 0x3400, 0x5600, 0xFFFF);
        e.edit->chars[i].bold = 1;
        e.edit->chars[i].size = 20.0f;
    }
    e.edit->setSelection(1, 3, false);
    e.window.keyChar(3);
    // The clipboard itself carries bare bytes; the marker tells a later paste that editCopyBuffer
    // holds the same characters with their attributes.
    EXPECT_TRUE(e.clipboard.fake.marker);
    EXPECT_EQ(e.clipboard.fake.text, std::string("bc", 3));
    other->setSelection(1, 1, false);
    e.window.setFocusObj(other, true);
    e.window.keyChar(22);
    ASSERT_EQ(std::string(other->getText()), "xbcy");
    for (int i : {1, 2}) {
        EXPECT_EQ(other->chars[i].colour.red, 0x1200);
        EXPECT_EQ(other->chars[i].bold, 1);
        EXPECT_EQ(other->chars[i].size, 20.0f);
    }
    EXPECT_EQ(other->chars[0].bold, 0);
    // Another program's text replaces the marker: it pastes plain, in the
    // typing attributes.
    e.clipboard.fake.plain("Q");
    other->setSelection(0, 0, false);
    e.window.keyChar(22);
    EXPECT_EQ(std::string(other->getText()), "Qxbcy");
    EXPECT_EQ(other->chars[0].bold, 0);
    // A clipboard that cannot be opened leaves only the copy buffer filled,
    // and a paste then does nothing (the marker is gone).
    e.clipboard.fake.plain("zz");
    e.clipboard.fake.openable = false;
    e.edit->setSelection(0, 1, false);
    e.window.setFocusObj(e.edit, true);
    e.window.keyChar(3);
    EXPECT_EQ(editCopyBuffer().count, 1);
    EXPECT_EQ(e.clipboard.fake.text, std::string("zz", 3));
    e.edit->setSelection(4, 4, false);
    e.window.keyChar(22);
    EXPECT_EQ(e.text(), "abcd");
}

TEST(SkinEditText, PasswordShowsAsterisksAndNeverLeaves)
{
    Edit e("abc");
    e.edit->password = true;
    // Set again after the flag; the text ends up wholly selected, which the copy and the cut below
    // need.
    e.edit->setText("abc", false);
    const TextChipArray &shown = e.edit->laidOut();
    ASSERT_EQ(shown.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i].code, '*');
    EXPECT_EQ(e.text(), "abc");
    e.clipboard.fake.plain("before");
    e.window.keyChar(3);
    EXPECT_EQ(e.clipboard.fake.text, std::string("before", 7));
    EXPECT_FALSE(e.clipboard.fake.marker);
    // Zero opens: the copy is refused before the clipboard is touched, and plain writes to the
    // fake without opening it.
    EXPECT_EQ(e.clipboard.fake.opens, 0);
    // The record holds no character of it.
    BuffArc out(1000, 65536);
    e.edit->writeRecord(out, nullptr);
    const std::string bytes(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(out.size()));
    EXPECT_EQ(bytes.find("abc"), std::string::npos);
    e.window.keyChar(24);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.clipboard.fake.text, std::string("before", 7));
}

TEST(SkinEditText, TheCaretBlinksWhileFocused)
{
    Edit e("ab");
    gNow = 10000;
    e.edit->setSelection(1, 1, false);
    // caretPhase is 1 with the bar shown, 2 with it hidden and 0 when there is a selection. Moving
    // the caret starts in phase 2, and the first tick shows the bar.
    EXPECT_EQ(e.edit->caretPhase, 2);
    e.window.tick();
    EXPECT_EQ(e.edit->caretPhase, 1);
    gNow += 300;
    e.window.tick();
    EXPECT_EQ(e.edit->caretPhase, 2);
    gNow += 300;
    e.window.tick();
    EXPECT_EQ(e.edit->caretPhase, 1);
    e.edit->killFocus();
    e.window.tick();
    // The clock has not moved since the last tick; the loss of focus alone hides the bar.
    EXPECT_EQ(e.edit->caretPhase, 2);
    // With a selection the phase stays 0.
    e.edit->setSelection(0, 2, false);
    e.window.tick();
    EXPECT_EQ(e.edit->caretPhase, 0);
}

TEST(SkinEditText, DrawsTheSelectionTheTextAndTheCaret)
{
    Edit e("abcd");
    // Channels hold 16 bits here and 8 in the planes, so 0x6600 is drawn as 0x66.
    e.edit->selectionColour = WRGBColor(0x6600, 0x6600, 0xCC00, 0xFFFF);
    e.edit->setSelection(1, 3, false);
    SkinPlaneSet planes;
    planes.reset(3, 300, 100);
    SkinPlane8 mask(300, 100, 0);
    e.window.draw(Point(0, 0), planes, mask);
    // Ink rows 2 to 9 (the glyph's origin 10 below the size of 12); the line
    // is 12 high, so rows 10 and 11 show what lies under the glyphs.
    auto rgb = [&](int x, int y) {
        return std::vector<int>{planes[0].getValue(Px(x, y)), planes[1].getValue(Px(x, y)), planes[2].getValue(Px(x, y))};
    };
    EXPECT_EQ(rgb(10 + 15, 20 + 11), (std::vector<int>{0x66, 0x66, 0xCC}));
    EXPECT_EQ(rgb(10 + 25, 20 + 11), (std::vector<int>{0x66, 0x66, 0xCC}));
    EXPECT_EQ(mask.getValue(Px(10 + 5, 20 + 11)), 0);
    EXPECT_EQ(mask.getValue(Px(10 + 45, 20 + 11)), 0);
    EXPECT_EQ(mask.getValue(Px(10 + 5, 20 + 3)), 255); // a glyph
    // A caret bar 2 wide at x 20 in the on phase, and the composition
    // window asked for there.
    e.edit->setSelection(2, 2, false);
    // Setting the selection left the caret in its hidden phase; without this tick the bar would
    // not be drawn.
    e.window.tick();
    // Start from blank planes and a blank mask, or the selection drawn before would still be there
    // at x 20 to 22.
    planes.reset(3, 300, 100);
    mask = SkinPlane8(300, 100, 0);
    e.window.draw(Point(0, 0), planes, mask);
    EXPECT_EQ(mask.getValue(Px(10 + 20, 20 + 10)), 255);
    EXPECT_EQ(mask.getValue(Px(10 + 21, 20 + 10)), 255);
    EXPECT_EQ(mask.getValue(Px(10 + 22, 20 + 10)), 0);
    // 10 + 2 * 10 = 30: the position is in window coordinates, and the height is the line's 12,
    // not the edit's 20.
    EXPECT_EQ(e.window.imeX, 30);
    EXPECT_EQ(e.window.imeY, 20);
    EXPECT_EQ(e.window.imeHeight, 12);
}

TEST(SkinEditText, RecordRoundTrip)
{
    // Three characters in four bytes, so the selection 1 to 2 below covers the double-byte one
    // whole. The escape \xa0 ends at z, which is not a hex digit; before a letter such as b the
    // literal has to be split.
    Edit e("a\x82\xa0z");
    e.edit->setSelection(1, 2, false);
    e.edit->maxLength = 77;
    e.edit->caretColour = WRGBColor(0x1212, 0x3434, 0x5656, 0xFFFF);
    e.edit->caretWidth = 3;
    e.edit->keep = true;
    e.edit->textAttr.reset(new TextAttr);
    e.edit->textAttr->size = 18.0f;
    BuffArc out(1000, 65536);
    e.edit->writeRecord(out, nullptr);
    SkinTest::Reader in(std::string(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(out.size())));
    std::unique_ptr<Base> back(readObject(in.arc, nullptr));
    auto *again = dynamic_cast<ObjEditText *>(back.get());
    ASSERT_NE(again, nullptr);
    // Reading must use up just what writeRecord produced; a field handled on one side alone would
    // leave bytes over or shift the rest.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(std::string(again->getText()), "a\x82\xa0z");
    EXPECT_EQ(again->anchor(), 1);
    EXPECT_EQ(again->caret(), 2);
    EXPECT_EQ(again->maxLength, 77);
    EXPECT_EQ(again->caretColour.red, 0x1212);
    EXPECT_EQ(again->caretWidth, 3);
    EXPECT_TRUE(again->keep);
    ASSERT_TRUE(again->textAttr);
    EXPECT_EQ(again->textAttr->size, 18.0f);
}
