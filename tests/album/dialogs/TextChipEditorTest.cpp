// The attributed character editor without a window, over a font service of
// fixed metrics: line building, alignment, positions and hit tests as a
// table; editing and undo as a table of key and character sequences; the
// attribute changes, the limit message and the plain text of a copy.
#include "album/dialogs/TextChipEditor.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "tests/album/dialogs/FixedFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using QZ::FStroke::TextChip;

namespace {

using QZTest::FixedFont;

// Puts a font service of fixed metrics in the global environment for the length of a test, so
// positions can be written as plain numbers. The glyph cache is cleared on both sides, since
// glyphs measured by one service must not be found by another. The old environment is put back in
// TearDown, before the font member it pointed to is destroyed.
class TextChipEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QZ::QZGlobal::env;
        QZ::QZGlobal::env = &font;
        QZ::FStroke::GlyphCache::instance().clear();
    }
    void TearDown() override
    {
        QZ::FStroke::GlyphCache::instance().clear();
        QZ::QZGlobal::env = saved;
    }
    FixedFont font;
    QZ::QZGlobal::Env *saved = nullptr;
};

// An editor 240 wide (lines wrap at 200) holding the bytes (CR for breaks)
// with the end marker; undo not offered; the caret at the end.
struct Editor : TextChipEditor {
    // The mode and client size come first because breaks and wrapping depend on them.
    // loadText(nullptr) gives the empty text with its end marker, and insertText then offers an
    // undo, so the flag is cleared last.
    Editor(const char *bytes, bool multi = true)
    {
        multiLine = multi;
        setClientSize(240, 100);
        loadText(nullptr);
        insertText(bytes);
        undoAvailable = 0;
    }
    // Stops one short of the count to leave out the end marker.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (int i = 0; i + 1 < text.count; ++i)
            out.push_back(text[i].code);
        return out;
    }
    // Sets the one paragraph that holds the position; tests that read line positions call relayout
    // afterwards.
    void alignParagraph(int at, int alignment) { setParagraphAlignment(at, at, alignment); }
};

// Reads through unsigned char so that bytes from 0x80 up do not turn negative. Each byte becomes
// one code, so rows with double-byte characters list their codes as numbers.
std::vector<int> codesOf(const char *s)
{
    std::vector<int> out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p)
        out.push_back(*p);
    return out;
}

} // namespace

TEST_F(TextChipEditorTest, ArrayAssignAndSwapKeepRecordsApart)
{
    TextChipSelArray a, b;
    TextChip c;
    c.code = 'x';
    a.append(c);
    a.append(c);
    a.anchor = 1;
    b.assign(a);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(b.anchor, 0); // the selection is not copied
    // Changed after the assignment to show that the two arrays do not share the face.
    b[0].face.set("Other");
    EXPECT_STRNE(a[0].face.c_str(), "Other"); // deep copies
    b.caret = 5;
    // Unlike assign, a swap takes the selection along: a gets the caret 5 and b gets the anchor 1.
    a.swapWith(b);
    EXPECT_STREQ(a[0].face.c_str(), "Other");
    EXPECT_EQ(a.caret, 5);
    EXPECT_EQ(b.anchor, 1);
    b.destroy();
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.items, nullptr);
}

TEST_F(TextChipEditorTest, LayoutTable)
{
    // The checks build their own editors, since they need different texts; the one passed in
    // merely fits the signature.
    struct Case {
        const char *what;
        std::function<void(Editor &)> check;
    };
    const Case cases[] = {
        {"the end marker alone: one line, the caret at x = 20 on its baseline",
         [](Editor &) {
             for (bool multi : {true, false}) {
                 Editor e("", multi);
                 ASSERT_EQ(e.lines.count, 1);
                 EXPECT_EQ(e.caretX, 20);
                 EXPECT_EQ(e.caretY, 30); // the default size's height
             }
         }},
        {"one character on a justified line is centred",
         [](Editor &) {
             Editor e("a");
             e.alignParagraph(0, 4);
             e.relayout();
             // The wrap width is 240 - 40 = 200. A single character has no gap to widen, so it is
             // centred: 100 - 5 + 20 = 115.
             EXPECT_EQ(e.lines[0].x, 200 / 2 - 10 / 2 + 20);
         }},
        {"justified lines are spread over the wrap width, the last of a paragraph too",
         [](Editor &) {
             Editor e("abcde\rab");
             e.alignParagraph(0, 4);
             e.relayout();
             EXPECT_EQ(e.lines[0].x, 20);
             // Five characters of 10 leave 150, shared by the four gaps between them: 37.5 each. A
             // share after the last character would push the line past the wrap width.
             EXPECT_FLOAT_EQ(e.laid[0].spacing, (200 - 50) / 4.0f);
             EXPECT_FLOAT_EQ(e.lines[0].width, 200);
             EXPECT_EQ(e.laid[4].spacing, 0); // the last character keeps its own
         }},
        {"right and centre alignment leave out the break's advance",
         [](Editor &) {
             Editor e("ab\rcd");
             e.alignParagraph(0, 2);
             e.relayout();
             EXPECT_FLOAT_EQ(e.lines[0].width, 30); // 20 and the break's 10
             // The break's 10 is part of the line's width but not of its placing; with it the line
             // would start at 190 and not at 200. The second paragraph keeps its left alignment.
             EXPECT_EQ(e.lines[0].x, 200 - 20 + 20);
             EXPECT_EQ(e.lines[1].x, 20);
             e.alignParagraph(0, 3);
             e.relayout();
             EXPECT_EQ(e.lines[0].x, (200 - 20) / 2 + 20);
         }},
        {"lines wrap at the client width less 40",
         [](Editor &) {
             Editor e("aaaaaaaaaaaaaaaaaaaaa"); // 21 of 10
             ASSERT_EQ(e.lines.count, 2);
             EXPECT_EQ(e.lines[0].count, 20);
             EXPECT_EQ(e.lines[1].first, 20);
             // 249 leaves 209 for 210 of text, so it still wraps. 250 leaves exactly 210, and an
             // exact fit stays on one line.
             e.setClientSize(249, 100);
             e.markDirty();
             e.relayout();
             EXPECT_EQ(e.lines.count, 2); // 209: still one too few
             e.setClientSize(250, 100);
             e.markDirty();
             e.relayout();
             EXPECT_EQ(e.lines.count, 1);
         }},
        {"a caret at a wrap boundary: the upper line's end with atLineEnd, else the lower line's start",
         [](Editor &) {
             Editor e("aaaaaaaaaaaaaaaaaaaaa");
             int x = 0, y = 0;
             // Position 20 is both the end of the first line and the start of the second, so the
             // flag has to decide. The second baseline is 30 for the first line, 10 of spacing and
             // 30 for the second: 70.
             EXPECT_EQ(e.lineOfPosition(20, true, x, y), 0);
             EXPECT_EQ(x, 20 + 200);
             EXPECT_EQ(y, 30);
             EXPECT_EQ(e.lineOfPosition(20, false, x, y), 1);
             EXPECT_EQ(x, 20);
             EXPECT_EQ(y, 30 + 10 + 30);
             e.setSelection(20, 20, false, false, true);
             EXPECT_EQ(e.caretLine, 0);
             EXPECT_EQ(e.caretX, 220);
         }},
        {"a click in the spacing gap goes to the next line, below every line to the end marker",
         [](Editor &) {
             Editor e("ab\rcd");
             // Line 0 covers 0..30, its spacing 30..40 belongs to line 1.
             EXPECT_EQ(e.positionAt(21, 29), 0);
             // The first character covers 20 to 30. A click left of its middle gives the position
             // before it, and one at 26 the position after it.
             EXPECT_EQ(e.positionAt(26, 29), 1);
             EXPECT_EQ(e.positionAt(21, 35), 3);
             EXPECT_EQ(e.positionAt(500, 35), 5); // the end marker stops the walk
             EXPECT_EQ(e.positionAt(500, 5), 2);  // before the line's break
             EXPECT_EQ(e.positionAt(21, 500), e.text.count - 1);
         }},
        {"content size: widest line, heights and spacings but the last, and its descent",
         [](Editor &) {
             Editor e("abc\rd");
             float w = 0, h = 0;
             e.buildLines(w, h);
             EXPECT_FLOAT_EQ(w, 40);
             // Two lines of 30 with one spacing of 10 between them, then the descent of 6: 76. The
             // width of 40 counts the break's 10 as well as the three characters.
             EXPECT_FLOAT_EQ(h, 30 + 10 + 30 + 6);
             EXPECT_EQ(e.baselineOf(1), 70);
             // An index past the last line gives the last line's baseline.
             EXPECT_EQ(e.baselineOf(9), 70);
         }},
        {"single-line: one line of everything, breaks dropped on insertion",
         [](Editor &) {
             Editor e("ab\rcd", false);
             EXPECT_EQ(e.codes(), codesOf("abcd"));
             ASSERT_EQ(e.lines.count, 1);
             EXPECT_FLOAT_EQ(e.lines[0].width, 40);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Editor unused("");
        c.check(unused);
    }
}

namespace {

// One step of a sequence: a key down or up, a character byte, or inserted
// text.
struct Step {
    enum Kind { Down, Up, Char, Insert } kind;
    int value;
    const char *text;
};
Step down(int k) { return {Step::Down, k, nullptr}; }
Step up(int k) { return {Step::Up, k, nullptr}; }
Step ch(int c) { return {Step::Char, c, nullptr}; }
Step ins(const char *t) { return {Step::Insert, 0, t}; }

// Feeds the steps in order to one editor. The state of Shift lives in the editor between calls, so
// Shift stays held from its down step until an up step, or to the end of the sequence.
void run(TextChipEditor &e, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        switch (s.kind) {
        case Step::Down: e.keyDown(s.value); break;
        case Step::Up: e.keyUp(s.value); break;
        case Step::Char: e.character(static_cast<unsigned>(s.value)); break;
        case Step::Insert: e.insertText(s.text); break;
        }
    }
}

} // namespace

TEST_F(TextChipEditorTest, EditingTable)
{
    const int kBack = 8, kShift = 16, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
    // anchor and caret are set before the steps, and the want fields are compared after them. undo
    // says whether an undo is offered at the end, which separates real edits from movements and
    // ignored keys.
    struct Case {
        const char *what;
        const char *start;
        bool multi;
        int anchor, caret;
        std::vector<Step> steps;
        std::vector<int> codes;
        int wantAnchor, wantCaret;
        bool undo;
    };
    // Ctrl+Z arrives as character 26. After typing c, the first returns to ab and the second
    // exchanges the states again, giving abc with the caret at 3. For the short line, "ab" is
    // records 6 and 7 and its break is 8, so Down from 4 stops at 8. Character 1 is Ctrl+A and 13
    // is Enter.
    const Case cases[] = {
        {"Backspace at 0 does nothing", "ab", true, 0, 0, {down(kBack)}, codesOf("ab"), 0, 0, false},
        {"Delete at the end marker does nothing", "ab", true, 2, 2, {down(kDelete)}, codesOf("ab"), 2, 2, false},
        {"Backspace removes the character before the caret", "abc", true, 2, 2, {down(kBack)}, codesOf("ac"), 1, 1,
         true},
        {"Delete removes the character at the caret", "abc", true, 1, 1, {down(kDelete)}, codesOf("ac"), 1, 1, true},
        {"Delete with a selection removes it", "abcd", true, 3, 1, {down(kDelete)}, codesOf("ad"), 1, 1, true},
        {"typing over a selection", "abcd", true, 1, 3, {ch('x')}, codesOf("axd"), 2, 2, true},
        {"two Ctrl+Z in a row return to the state before the first", "ab", true, 2, 2, {ch('c'), ch(26), ch(26)},
         codesOf("abc"), 3, 3, true},
        {"one Ctrl+Z undoes the typing", "ab", true, 2, 2, {ch('c'), ch(26)}, codesOf("ab"), 2, 2, true},
        {"Shift+Left extends, Shift+Right takes it back", "abcd", true, 2, 2,
         {down(kShift), down(kLeft), down(kLeft), down(kRight), up(kShift)}, codesOf("abcd"), 2, 1, false},
        {"Left collapses to the smaller end", "abcd", true, 1, 3, {down(kLeft)}, codesOf("abcd"), 1, 1, false},
        {"Right collapses to the larger end", "abcd", true, 3, 1, {down(kRight)}, codesOf("abcd"), 3, 3, false},
        {"Right stops before the end marker", "ab", true, 2, 2, {down(kRight)}, codesOf("ab"), 2, 2, false},
        {"Up then Down across a short line keep the column", "abcde\rab\rabcde", true, 4, 4,
         {down(kDown), down(kDown), down(kUp), down(kUp)}, codesOf("abcde\rab\rabcde"), 4, 4, false},
        {"Down onto a short line stops before its break", "abcde\rab\rabcde", true, 4, 4, {down(kDown)},
         codesOf("abcde\rab\rabcde"), 8, 8, false},
        {"Down on the last line does nothing; with Shift it selects to the end", "ab\rcd", true, 4, 4,
         {down(kDown), down(kShift), down(kDown)}, codesOf("ab\rcd"), 4, 5, false},
        {"Up on the first line with Shift selects to 0", "ab\rcd", true, 1, 1, {down(kShift), down(kUp)},
         codesOf("ab\rcd"), 1, 0, false},
        {"a lead byte then its trail give one record", "", true, 0, 0, {ch(0x82), ch(0xA0)}, {0x82A0}, 1, 1, true},
        {"Enter is ignored single-line", "ab", false, 1, 1, {ch(13)}, codesOf("ab"), 1, 1, false},
        {"Enter splits the paragraph multi-line", "ab", true, 1, 1, {ch(13)}, codesOf("a\rb"), 2, 2, true},
        {"control characters other than the commands are ignored", "ab", true, 1, 1, {ch(9), ch(10), ch(31)},
         codesOf("ab"), 1, 1, false},
        {"Ctrl+A selects everything but the end marker", "abc", true, 1, 1, {ch(1)}, codesOf("abc"), 0, 3, false},
        {"insertText: CR LF gives one break", "", true, 0, 0, {ins("ab\r\ncd")}, codesOf("ab\rcd"), 5, 5, true},
        {"insertText single-line drops the break", "", false, 0, 0, {ins("ab\r\ncd")}, codesOf("abcd"), 4, 4, true},
        {"insertText drops a lone trailing lead byte", "", true, 0, 0, {ins("a\x82")}, codesOf("a"), 1, 1, true},
        {"insertText keeps double-byte characters whole", "", true, 0, 0, {ins("\x95\x5C" "a")}, {0x955C, 'a'}, 2, 2,
         true},
        {"insertText replaces the selection", "abcd", true, 1, 3, {ins("xy")}, codesOf("axyd"), 3, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Editor e(c.start, c.multi);
        // The constructor has cleared the undo flag and a selection does not set it, so what is
        // found at the end comes from the steps.
        e.setSelection(c.anchor, c.caret, true, true);
        run(e, c.steps);
        EXPECT_EQ(e.codes(), c.codes);
        EXPECT_EQ(e.text.anchor, c.wantAnchor);
        EXPECT_EQ(e.text.caret, c.wantCaret);
        EXPECT_EQ(e.undoAvailable != 0, c.undo);
        // The marker has to survive the whole sequence, as lines, caret and deletion at the end
        // rely on a last record.
        EXPECT_EQ(e.text[e.text.count - 1].code, TextChipEditor::kEnd);
    }
}

TEST_F(TextChipEditorTest, EnterTakesTheParagraphsAlignment)
{
    Editor e("ab");
    e.alignParagraph(0, 3);
    e.setSelection(1, 1, true, true);
    e.character(13);
    ASSERT_EQ(e.codes(), codesOf("a\rb"));
    // The records are now a, break, b and marker. The break closes the first paragraph and the
    // marker the second, so both must carry the alignment or one half would lose it.
    EXPECT_EQ(e.text[1].alignCode, 3);
    EXPECT_EQ(e.text[3].alignCode, 3);
    EXPECT_EQ(e.paragraphAlignment(0, 0), 3);
    e.alignParagraph(3, 2);
    // The range 0 to 3 now spans paragraphs aligned 3 and 2, and -1 reports the mixture. A range
    // beyond the text gives 0.
    EXPECT_EQ(e.paragraphAlignment(0, 3), -1);
    EXPECT_EQ(e.paragraphAlignment(9, 9), 0);
    // Gives the characters the alignment of their paragraph, which the records a and b are then
    // checked for.
    e.propagateAlignment();
    EXPECT_EQ(e.text[0].alignCode, 3);
    EXPECT_EQ(e.text[2].alignCode, 2);
}

TEST_F(TextChipEditorTest, TheLimitRefusesInsertionAndTellsOnce)
{
    Editor e("abcd"); // five records with the end marker
    // The limit counts the end marker, so four characters already fill it.
    e.limit = 5;
    e.setSelection(4, 4, true, true);
    e.character('x');
    // Replacing two characters by one would leave fewer records, yet it is refused: the limit is
    // looked at before the selection is removed, so nothing is lost.
    e.setSelection(0, 2, true, true);
    e.character('x');
    EXPECT_EQ(e.codes(), codesOf("abcd"));
    EXPECT_EQ(e.text.anchor, 0);
    EXPECT_EQ(e.text.caret, 2); // the selection is not replaced either
    ASSERT_EQ(font.messages.size(), 1u);
    EXPECT_EQ(font.messages[0], "文字数が多すぎます。");

    // Insertion stops at the limit; a text that fits exactly is no failure.
    Editor f("");
    f.limit = 4;
    f.insertText("abcdef");
    // Three characters and the marker make four; the rest of the text is dropped.
    EXPECT_EQ(f.codes(), codesOf("abc"));
    Editor g("");
    g.limit = 4;
    // Emptied so that what is found below can come from g alone.
    font.messages.clear();
    g.insertText("abc");
    EXPECT_EQ(g.codes(), codesOf("abc"));
    EXPECT_TRUE(font.messages.empty());
}

TEST_F(TextChipEditorTest, AttributeChangesAreUndoneOnlyAfterAnEdit)
{
    TextChip big;
    // The mask names the groups to apply, so the colour, face and other fields of this record do
    // not reach the selection.
    big.mask = TextChip::GroupSize;
    big.size = 50;

    // Loaded, nothing edited: the change stays.
    Editor e("ab");
    e.selectAll();
    e.applyToSelection(big);
    EXPECT_FALSE(e.undoAvailable);
    // No edit has stored an earlier state, so this undo has nothing to go back to.
    e.undo();
    EXPECT_EQ(e.text[0].size, 50);
    EXPECT_EQ(e.typing.size, 50); // typed characters take it

    // After typing, undo returns to the state before the change; a second
    // undo puts the change back.
    Editor f("ab");
    // Typing stores a state and makes undo available; the attribute change that follows then
    // stores its own.
    f.character('c');
    f.selectAll();
    f.applyToSelection(big);
    EXPECT_EQ(f.text[1].size, 50);
    f.undo();
    // The typed c is still there, which shows that the undo went back to just before the size
    // change and not to before the typing.
    EXPECT_EQ(f.codes(), codesOf("abc"));
    EXPECT_EQ(f.text[1].size, 30);
    // Undo exchanges the current state with the stored one, so a second call restores the size of
    // 50.
    f.undo();
    EXPECT_EQ(f.text[1].size, 50);
}

TEST_F(TextChipEditorTest, CopiedTextHasCrLfAndChipsKeepTheirAttributes)
{
    Editor e("a\x82\xA0\rb");
    TextChip red;
    red.mask = TextChip::GroupColour;
    red.colour = QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF);
    // Positions 0 to 2 cover the a and the double-byte character, which is one record; the b stays
    // black.
    e.setSelection(0, 2, true, true);
    e.applyToSelection(red);
    e.selectAll();
    const QZ::String bytes = e.selectionText();
    // A break is stored as a single CR and becomes CR LF in the plain text.
    EXPECT_STREQ(bytes.c_str(), "a\x82\xA0\r\nb");
    e.copyToChipClipboard();

    Editor single("xy", false);
    single.setSelection(1, 1, true, true);
    single.pasteChips();
    // The break is dropped in a single-line editor, so three records land between x and y, and the
    // caret moves from 1 to 4.
    ASSERT_EQ(single.codes(), std::vector<int>({'x', 'a', 0x82A0, 'b', 'y'}));
    EXPECT_EQ(single.text[1].colour.red, 0xFFFF);
    EXPECT_EQ(single.text[2].colour.red, 0xFFFF);
    EXPECT_EQ(single.text[3].colour.red, 0);
    EXPECT_EQ(single.text.caret, 4);
    EXPECT_TRUE(single.undoAvailable);

    // The buffer is static and shared by the editors, so what e copied would otherwise still be
    // pasted here.
    TextChipEditor::chipClipboard().clear();
    single.pasteChips(); // an empty buffer pastes nothing
    EXPECT_EQ(single.codes().size(), 5u);
}

TEST_F(TextChipEditorTest, MousePressesNeedTheFocusAndDragsExtend)
{
    Editor e("abcd");
    e.setSelection(4, 4, true, true);
    // The last argument says whether the editor already had the focus. Without it the press
    // neither moves the caret nor starts a drag.
    e.pressAt(21, 5, false); // the click that gives the focus
    EXPECT_EQ(e.text.caret, 4);
    EXPECT_FALSE(e.dragging);
    e.pressAt(21, 5, true);
    EXPECT_EQ(e.text.caret, 0);
    // 36 is 16 into the text, past the middle of the second character, so the caret goes after it.
    e.dragTo(36, 5);
    EXPECT_EQ(e.text.anchor, 0);
    EXPECT_EQ(e.text.caret, 2);
    e.release();
    // The release ended the drag, so a later move changes nothing.
    e.dragTo(50, 5);
    EXPECT_EQ(e.text.caret, 2);
    // Key 16 is Shift. With it held, the press keeps the anchor at 0 and moves the caret; 46 is
    // past the middle of the third character, hence 3.
    e.keyDown(16);
    e.pressAt(46, 5, true);
    EXPECT_EQ(e.text.anchor, 0);
    EXPECT_EQ(e.text.caret, 3);
}

TEST_F(TextChipEditorTest, ScrollingFollowsTheCaret)
{
    // 300 wide in a 240 client: the caret at 320 goes as far as the range.
    Editor e("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false);
    // The range is the text's width less the client's: 60.
    EXPECT_EQ(e.scrollX, 300 - 240);
    e.setSelection(0, 0, true, true);
    EXPECT_EQ(e.scrollX, 0);

    Editor m("a\rb\rc\rd\re");
    m.setClientSize(240, 100);
    m.setSelection(-1, -1, true, true);
    const TextChipScroll t = m.scrollTarget();
    EXPECT_TRUE(t.vertical);
    // Five lines of 30 and 10, without the last spacing and with a descent of 6, are 196 high;
    // less the client's 100 this is 96.
    EXPECT_EQ(t.verticalRange, 5 * 40 - 10 + 6 - 100);
    EXPECT_EQ(m.scrollY, t.verticalRange); // the last line's baseline + 50 is past the range
}

TEST_F(TextChipEditorTest, DisplayColoursBlendOverTheBackground)
{
    const QZ::WRGBColor black(0, 0, 0, 0xFFFF), red(0xFFFF, 0, 0, 0xFFFF);
    EXPECT_EQ(TextChipEditor::displayColour(black, 0xFFFF, 0xFFFFFF, false), 0u);
    EXPECT_EQ(TextChipEditor::displayColour(black, 0, 0xFFFFFF, false), 0xFFFFFFu);
    // The result has red in its low byte. Red stays at 0xFF, as both colour and background have it
    // in full, while green and blue fall halfway from 0xFF to 0x7F.
    EXPECT_EQ(TextChipEditor::displayColour(red, 0x8000, 0xFFFFFF, false), 0x7F7FFFu);
    // Selected: three quarters of the way to white.
    EXPECT_EQ(TextChipEditor::displayColour(black, 0xFFFF, 0, true), 0xBFBFBFu);
}

TEST_F(TextChipEditorTest, LoadedTextEndsWithTheDefaultMarker)
{
    // The size and alignment runs stand before the string they are to affect.
    QZ::FStroke::AttrString attr;
    attr.runs.append(new QZ::FStroke::FatFontSize(40));
    attr.runs.append(new QZ::FStroke::FatAlign(3));
    attr.runs.append(new QZ::FStroke::FatString("xy"));
    Editor e("");
    e.loadText(&attr);
    ASSERT_EQ(e.codes(), codesOf("xy"));
    const TextChip &end = e.text[2];
    EXPECT_EQ(end.code, TextChipEditor::kEnd);
    // The marker returns to the default size and leading although the text before it has size 40.
    // It does keep the alignment, because it closes the last paragraph.
    EXPECT_EQ(end.size, 30);
    EXPECT_EQ(end.leading, 10);
    EXPECT_EQ(end.alignCode, 3);
    EXPECT_EQ(e.text[0].size, 40);
    EXPECT_FALSE(e.undoAvailable);
    EXPECT_EQ(e.text.caret, 2);
}
