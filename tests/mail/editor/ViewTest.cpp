// The editing view with a fake owner on fixed metrics (characters 10 wide,
// lines 24 high): keys, characters, mouse, dragging, the layout cache, and
// the layout thread (its pause, its scroll range, its end).
#include "mail/editor/FHTextAttr.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using EditorTest::FakeMeasure;
using EditorTest::FastThread;
using EditorTest::RecordingView;
using EditorTest::shape;
using View = FHText::View;
using Sel = std::pair<int, int>;

// The view's calls inside its update bracket.
struct Bracket {
    explicit Bracket(View &v) : view(v) { view.beginUpdate(); }
    ~Bracket() { view.endUpdate(); }
    View &view;
};

Sel selectionOf(const View &v) { return Sel(v.selectionStart, v.selectionEnd); }

TEST(View, KeysInANewDocumentDoNothing)
{
    FakeMeasure measure;
    FHText doc;
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    view.onKeyDown(View::KeyRight);
    view.onKeyDown(View::KeyLeft);
    view.onChar(8);
    view.onKeyDown(View::KeyDelete);
    EXPECT_EQ(selectionOf(view), Sel(0, 0));
    EXPECT_EQ(shape(doc), "$1");
    EXPECT_FALSE(doc.canUndo());
    view.onChar(9); // other controls are ignored
    EXPECT_EQ(shape(doc), "$1");
}

TEST(View, TypingReturnAndDoubleByteCharacters)
{
    FakeMeasure measure;
    FHText doc;
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    for (char c : std::string("abcd"))
        view.onChar(static_cast<unsigned char>(c));
    EXPECT_EQ(shape(doc), "abcd$1");
    EXPECT_EQ(selectionOf(view), Sel(4, 4));
    // Return inside a centred paragraph: two centred ones, the caret at the
    // second's start.
    view.setParagraphKind(FHText::KindCentre);
    view.setSelection(2, -1, true, true);
    view.onChar(13);
    EXPECT_EQ(shape(doc), "ab|2cd$2");
    EXPECT_EQ(selectionOf(view), Sel(3, 3));
    // A double-byte character in two messages is one item; a pending lead
    // byte survives a focus change.
    view.onChar(0x82);
    EXPECT_EQ(shape(doc), "ab|2cd$2");
    view.onChar(0xA0);
    EXPECT_EQ(doc.itemCount(), 7);
    EXPECT_EQ(static_cast<const FHText::ContCode *>(doc.itemAt(3))->code, 0x82A0);
    view.onChar(0x82);
    view.setCaretBlink(false);
    view.setCaretBlink(true);
    view.onChar(0xA2);
    EXPECT_EQ(static_cast<const FHText::ContCode *>(doc.itemAt(4))->code, 0x82A2);
    EXPECT_EQ(selectionOf(view), Sel(5, 5));
    // Backspace and Delete; typing over a selection is one undo step.
    view.onChar(8);
    EXPECT_EQ(static_cast<const FHText::ContCode *>(doc.itemAt(4))->code, 'c');
    view.setSelection(0, 2, true, true);
    const int records = doc.undoList.count;
    view.onChar('X');
    EXPECT_EQ(shape(doc).substr(0, 3), "X|2");
    EXPECT_EQ(doc.undoList.count, records + 1);
    doc.undo();
    EXPECT_EQ(shape(doc).substr(0, 4), "ab|2");
}

TEST(View, UpAndDownKeepTheColumn)
{
    FakeMeasure measure;
    FHText doc;
    doc.insertText(0, "abcdefgh\rab\rabcdefgh", nullptr);
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    view.setSelection(6, -1, true, true);
    EXPECT_EQ(view.goalX, 60);
    view.onKeyDown(View::KeyUp); // the first line: nothing
    EXPECT_EQ(selectionOf(view), Sel(6, 6));
    view.onKeyDown(View::KeyDown);
    EXPECT_EQ(selectionOf(view), Sel(11, 11)); // before "ab"'s paragraph end
    view.onKeyDown(View::KeyDown);
    EXPECT_EQ(selectionOf(view), Sel(18, 18)); // the column of the first press
    view.onKeyDown(View::KeyDown);             // the last line: nothing
    EXPECT_EQ(selectionOf(view), Sel(18, 18));
    view.onKeyDown(View::KeyUp);
    view.onKeyDown(View::KeyUp);
    EXPECT_EQ(selectionOf(view), Sel(6, 6));
    // With Shift the anchor stays; Left and Right collapse to the ends.
    view.shift = true;
    view.onKeyDown(View::KeyRight);
    view.onKeyDown(View::KeyRight);
    EXPECT_EQ(selectionOf(view), Sel(6, 8));
    view.shift = false;
    view.onKeyDown(View::KeyLeft);
    EXPECT_EQ(selectionOf(view), Sel(6, 6));
    view.setSelection(8, 3, true, true);
    view.onKeyDown(View::KeyRight);
    EXPECT_EQ(selectionOf(view), Sel(8, 8));
}

TEST(View, AClickWellInsideAPictureSelectsIt)
{
    FakeMeasure measure;
    const std::string jpeg = EditorTest::jpegOf(30, 20);
    struct Case {
        int x;
        Sel selection;
    } cases[] = {
        {25, Sel(1, 1)}, // caret after the picture, 5 inside it: only the caret
        {17, Sel(0, 1)}, // 13 inside: the picture
        {10, Sel(0, 1)}, // caret before it, 10 inside
        {5, Sel(0, 0)},  // on its edge
        {36, Sel(2, 2)}, // beside it, on a character
    };
    for (const Case &c : cases) {
        FHText doc;
        doc.insertText(0, "ab", nullptr);
        ASSERT_EQ(doc.insertBitmap(0, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 4, nullptr), 1);
        RecordingView view(&doc);
        view.setPageWidth(300);
        view.setPageHeight(200);
        view.onLButtonDown(c.x, 10);
        view.onLButtonUp(c.x, 10);
        EXPECT_EQ(selectionOf(view), c.selection) << c.x;
        EXPECT_FALSE(view.dragging);
    }
}

TEST(View, DraggingBelowThePageScrollsNeverPastTheEnd)
{
    FakeMeasure measure;
    FHText doc;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line\r";
    doc.insertText(0, text.c_str(), nullptr); // 41 lines of 24: 984
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(2000);
    view.ensureLayout(-1, -1);
    ASSERT_EQ(view.totalHeight.load(), 41 * 24);
    view.setPageHeight(100);
    view.onLButtonDown(5, 5);
    EXPECT_TRUE(view.dragging);
    view.onMouseMove(5, 130); // 30 below the page
    int last = 0;
    for (int tick = 0; tick < 60; ++tick) {
        view.onTimer();
        if (tick == 0) {
            EXPECT_EQ(view.scrollY, 30);
        }
        EXPECT_LE(view.scrollY, 41 * 24 - 100);
        last = view.scrollY;
    }
    EXPECT_EQ(last, 41 * 24 - 100);
    EXPECT_EQ(view.scrolls.back(), 41 * 24 - 100);
    // The selection's active end followed the last visible item.
    EXPECT_EQ(view.selectionStart, 0);
    EXPECT_EQ(view.selectionEnd, doc.itemCount() - 1);
    view.onLButtonUp(5, 130);
    EXPECT_FALSE(view.dragging);
}

TEST(View, TheLayoutCache)
{
    FakeMeasure measure;
    FHText doc;
    doc.insertText(0, "aa\rbb\rcc\rdd\ree", nullptr);
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    view.ensureLayout(-1, -1);
    ASSERT_EQ(view.lineCount(), 5);
    EXPECT_EQ(view.totalHeight.load(), 5 * 24);
    // invalidate(from) keeps the lines before from's line; a position at a
    // line's end belongs to that line.
    view.invalidate(10, -1); // in "dd"
    EXPECT_EQ(view.lineCount(), 3);
    view.ensureLayout(-1, -1);
    view.invalidate(9, -1); // the start of "dd" is the end of "cc"'s line
    EXPECT_EQ(view.lineCount(), 2);
    view.ensureLayout(-1, -1);
    // A page height change empties the summaries, as a width change does.
    view.setPageHeight(150);
    EXPECT_EQ(view.lineCount(), 0);
    view.ensureLayout(-1, -1);
    view.setPageWidth(250);
    EXPECT_EQ(view.lineCount(), 0);
    // A document edit tells the view.
    view.ensureLayout(-1, -1);
    doc.insertText(13, "x", nullptr);
    EXPECT_EQ(view.lineCount(), 4);
    // Caret info and hit tests.
    View::CaretInfo info;
    ASSERT_TRUE(view.caretInfo(4, info, false));
    EXPECT_EQ(info.lineIndex, 1);
    EXPECT_EQ(info.lineTop, 24);
    EXPECT_EQ(info.x, 10);
    EXPECT_EQ(view.hitTestPoint(14, 30, true, true), 4);
    EXPECT_EQ(view.hitTestPoint(500, 30, true, true), 5);
    EXPECT_EQ(view.hitTestPoint(500, 190, true, true), doc.itemCount() - 1);
}

TEST(View, AnEmptyFieldTakesNoPlaceInCaretsAndHits)
{
    FakeMeasure measure;
    FHText doc;
    doc.insertField(0, nullptr, nullptr, nullptr, nullptr);
    doc.insertText(1, "ab", nullptr);
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    View::CaretInfo info;
    ASSERT_TRUE(view.caretInfo(2, info, false));
    EXPECT_EQ(info.x, 10); // after "a", the field giving no element
    ASSERT_TRUE(view.caretInfo(1, info, false));
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(view.hitTestPoint(14, 5, true, true), 2);
    EXPECT_EQ(view.hitTestPoint(2, 5, true, true), 0);
}

TEST(View, EditsThroughTheView)
{
    FakeMeasure measure;
    FHText doc;
    RecordingView view(&doc);
    view.setPageWidth(300);
    view.setPageHeight(200);
    view.insertText("hello", nullptr);
    view.setSelection(1, 4, true, true);
    std::unique_ptr<FHText::Attr> bold(new FHText::Attr);
    bold->mask = FHText::Attr::Bold;
    bold->bold = 1;
    view.applyAttr(bold.get());
    EXPECT_NE(doc.attrAt(2), nullptr);
    EXPECT_EQ(doc.attrAt(0), nullptr);
    doc.undo();
    EXPECT_EQ(doc.attrAt(2), nullptr);
    EXPECT_EQ(selectionOf(view), Sel(4, 4)); // the caret at the range's end
    view.setSelection(1, 4, true, true);
    view.insertHR(nullptr);
    EXPECT_EQ(shape(doc), "h-o$1");
    EXPECT_EQ(selectionOf(view), Sel(2, 2));
    view.insertField("name", "label", nullptr, nullptr);
    view.insertIModeChar(0xF89F, nullptr);
    EXPECT_EQ(shape(doc), "h-{name}*o$1");
    view.setSelection(0, 4, true, true);
    view.deleteChar(true);
    EXPECT_EQ(shape(doc), "o$1");
    EXPECT_EQ(selectionOf(view), Sel(0, 0));
    view.deleteChar(false);
    EXPECT_EQ(shape(doc), "$1");
}

// ---- The layout thread -----------------------------------------------------

TEST(ViewThread, PausingWaitsForTheThreadUnderEdits)
{
    FakeMeasure measure;
    FastThread fast;
    FHText doc;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "some words in a paragraph\r";
    doc.insertText(0, text.c_str(), nullptr);
    RecordingView view(&doc, true);
    {
        Bracket b(view);
        view.setPageWidth(120);
        view.setPageHeight(100);
        view.ensureLayout(-1, -1);
    }
    // Edits everywhere while the thread lays the rest out: inside the
    // bracket it is always asleep or parked, never busy.
    uint32_t r = 7;
    for (int i = 0; i < 400; ++i) {
        Bracket b(view);
        ASSERT_TRUE(view.sleeping || view.parked);
        ASSERT_FALSE(view.busy);
        r = r * 1103515245 + 12345;
        const int pos = static_cast<int>((r >> 8) % static_cast<unsigned>(doc.itemCount()));
        if (i % 3 == 2)
            doc.deleteRange(pos, pos + 5, true);
        else
            doc.insertText(pos, "ab\rc", nullptr);
        view.setScrollY(static_cast<int>((r >> 4) % 2000));
        view.ensureLayout(-1, -1);
        if (i % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(ViewThread, TheScrollRangeIsReportedOnTheInterfaceThread)
{
    FakeMeasure measure;
    FastThread fast;
    FHText doc;
    std::string text;
    for (int i = 0; i < 1999; ++i)
        text += "x\r";
    doc.insertText(0, text.c_str(), nullptr); // 2000 lines of 24
    RecordingView view(&doc, true);
    {
        Bracket b(view);
        view.setPageWidth(600);
        view.setPageHeight(400);
        view.ensureLayout(-1, -1);
    }
    const std::thread::id self = std::this_thread::get_id();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        {
            Bracket b(view);
            view.onTimer();
            if (!view.ranges.empty() && view.ranges.back().total == 2000 * 24 && !view.pending)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(view.ranges.empty());
    EXPECT_EQ(view.ranges.back().total, 2000 * 24);
    EXPECT_TRUE(view.ranges.back().enabled);
    EXPECT_EQ(view.ranges.back().page, 400);
    for (const RecordingView::Range &r : view.ranges)
        EXPECT_EQ(r.thread, self);
    // Reported once it is known: the count stays.
    const size_t reports = view.ranges.size();
    for (int i = 0; i < 5; ++i) {
        Bracket b(view);
        view.onTimer();
    }
    EXPECT_EQ(view.ranges.size(), reports);
    EXPECT_EQ(view.lineCount(), 2000);
}

TEST(ViewThread, TheDestructorStopsTheThread)
{
    FakeMeasure measure;
    FHText doc;
    const auto start = std::chrono::steady_clock::now();
    {
        RecordingView view(&doc, true);
        EXPECT_TRUE(view.layoutThreadRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(doc.views.count, 0);
}

} // namespace
