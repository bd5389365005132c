// The editing view on GDI under Wine: a decorated document in a plain test
// window (editor-view.png), and the caret, the selection and a rule checked
// pixel by pixel in a memory device context.
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextLine.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Attr = FHText::Attr;
using View = FHText::View;

// A 32-bit top-down DIB section selected into a memory DC.
class MemoryPage {
public:
    // Width and height must be positive. The fresh memory DC holds a one-pixel monochrome bitmap,
    // so the section has to be selected before anything drawn can be read back.
    MemoryPage(int w, int h) : w_(w), h_(h)
    {
        dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // The negative height makes row 0 the top one, so at() can index by y without flipping.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits_), nullptr, 0);
        old_ = ::SelectObject(dc, bitmap_);
        // 0x777777 is none of the colours the tests expect (black, white, grey 0x808080), so a
        // pixel that draw leaves untouched fails its check instead of passing by chance.
        std::memset(bits_, 0x77, static_cast<size_t>(w) * h * 4);
    }
    // The section leaves the DC before it is deleted, because GDI does not delete a bitmap that is
    // still selected.
    ~MemoryPage()
    {
        ::SelectObject(dc, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc);
    }
    // A copy would delete the same DC and bitmap a second time.
    MemoryPage(const MemoryPage &) = delete;
    MemoryPage &operator=(const MemoryPage &) = delete;
    // 0x00RRGGBB.
    uint32_t at(int x, int y) const
    {
        ::GdiFlush();
        // Rows of 32-bit pixels need no padding, so the stride is exactly w_. The top byte is
        // masked because GDI gives it no dependable value.
        return bits_[static_cast<size_t>(y) * w_ + x] & 0xFFFFFF;
    }
    HDC dc;

private:
    int w_, h_;
    uint32_t *bits_ = nullptr;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The view's page bitmap as pixels, after renderPage.
std::vector<uint32_t> pagePixels(View &v)
{
    // The size comes from the view, so its page must have been set up and drawn before the call.
    // The result is row by row from the top, like MemoryPage, and pixel (x, y) is at y * pageWidth
    // + x in both.
    std::vector<uint32_t> px(static_cast<size_t>(v.pageWidth) * v.pageHeight);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = v.pageWidth;
    info.bmiHeader.biHeight = -v.pageHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::GetDIBits(dc, static_cast<HBITMAP>(v.pageBitmap), 0, static_cast<UINT>(v.pageHeight), px.data(), &info,
                DIB_RGB_COLORS);
    ::DeleteDC(dc);
    // The same mask as in MemoryPage::at, so that values from the two sources compare equal.
    for (uint32_t &p : px)
        p &= 0xFFFFFF;
    return px;
}

// The mask says which properties of the attribute count. The caller fills in their values
// afterwards, and a value whose bit is absent has no effect on the run.
std::unique_ptr<Attr> attrOf(int32_t mask)
{
    std::unique_ptr<Attr> a(new Attr);
    a->mask = mask;
    return a;
}

// The view's calls inside its bracket.
struct Bracket {
    // The destructor closes the bracket, so it is closed too when a failing ASSERT returns from
    // the middle of a test.
    explicit Bracket(View &v) : view(v) { view.beginUpdate(); }
    ~Bracket() { view.endUpdate(); }
    View &view;
};

TEST(EditorViewPixels, CaretSelectionAndRule)
{
    // The cache is shared by the whole process. Widths left by another test, perhaps from
    // FakeMeasure, would shift every x position here.
    FHText::WidthCache::cache().clear();
    FHText doc;
    // The six letters and the paragraph end take items 0 to 6, which puts the rule at 7 and the
    // last text at 8.
    doc.insertText(0, "abcdef\r", nullptr);
    doc.insertHR(7, nullptr);
    doc.insertText(8, "xyz", nullptr);
    EditorTest::RecordingView view(&doc);
    Bracket b(view);
    view.setPageWidth(200);
    view.setPageHeight(100);
    // The caret at 2, just placed: shown, one inverted pixel column over the
    // element's ascent and descent.
    view.setSelection(2, -1, true, true);
    MemoryPage page(200, 100);
    view.draw(page.dc, nullptr, nullptr);
    // The page bitmap holds the document without the caret, which draw inverts on the target DC
    // alone. It therefore serves as the reference for the pixels in page.
    const std::vector<uint32_t> plain = pagePixels(view);
    View::CaretInfo caret;
    ASSERT_TRUE(view.caretInfo(2, caret, true));
    ASSERT_GT(caret.ascent, 0);
    int inverted = 0, same = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t was = plain[static_cast<size_t>(y) * 200 + x], now = page.at(x, y);
            // With y 20, ascent 12 and descent 4 the column covers rows 9 to 23, which is 15 rows
            // or ascent + descent - 1.
            const bool onCaret = x == caret.x && y >= caret.y - caret.ascent + 1 && y <= caret.y + caret.descent - 1;
            if (onCaret) {
                EXPECT_EQ(now, ~was & 0xFFFFFF) << x << "," << y;
                ++inverted;
            } else {
                // ASSERT here stops at the first wrong pixel, since a shifted picture would
                // otherwise report thousands of them.
                ASSERT_EQ(now, was) << x << "," << y;
                ++same;
            }
        }
    // The count catches a caret that lies partly or wholly outside the page, where the loop would
    // simply not meet its pixels.
    EXPECT_EQ(inverted, caret.ascent + caret.descent - 1);

    // The rule of line 1: black at top + ascent / 2 from 10 to 189, white
    // below it, on a grey page.
    doc.setBackgroundColor(RGB(128, 128, 128));
    // Nothing is selected and no caret is shown, so the pixels read next are those of the page
    // alone.
    view.setSelection(-1, -1, false, false);
    MemoryPage ruled(200, 100);
    view.draw(ruled.dc, nullptr, nullptr);
    View::CaretInfo line1;
    ASSERT_TRUE(view.caretInfo(7, line1, true));
    // Item 7 is the rule. Its ascent is taken as 20, so the black row lies 10 below the top of the
    // line.
    const int ry = line1.lineTop + 20 / 2;
    // On the page of 200 the rule keeps 10 pixels free at either side. The checks at x 5 and 195
    // fall into these margins and the one at ry - 1 lies just above the rule, so all three must
    // show the page colour.
    for (int x = 10; x < 190; ++x) {
        ASSERT_EQ(ruled.at(x, ry), 0x000000u) << x;
        ASSERT_EQ(ruled.at(x, ry + 1), 0xFFFFFFu) << x;
    }
    EXPECT_EQ(ruled.at(5, ry), 0x808080u);
    EXPECT_EQ(ruled.at(195, ry), 0x808080u);
    EXPECT_EQ(ruled.at(100, ry - 1), 0x808080u);

    // The selection 1 .. 4 of line 0: every pixel of its rectangle
    // inverted, the rest as the page.
    doc.setBackgroundColor(-1);
    // The offsets are caret positions, so 1 to 4 covers the items 1, 2 and 3, the letters b, c and
    // d.
    view.setSelection(1, 4, true, true);
    MemoryPage selected(200, 100);
    view.draw(selected.dc, nullptr, nullptr);
    // Read anew, because the background has changed since plain was taken.
    const std::vector<uint32_t> page2 = pagePixels(view);
    View::CaretInfo from, to;
    ASSERT_TRUE(view.caretInfo(1, from, true));
    ASSERT_TRUE(view.caretInfo(4, to, true));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t was = page2[static_cast<size_t>(y) * 200 + x], now = selected.at(x, y);
            // The right edge is exclusive, as to.x is where item 4 begins. Vertically the whole
            // line is inverted, not just the ascent and descent as with the caret.
            const bool inside = x >= from.x && x < to.x && y >= from.lineTop && y < from.lineTop + from.lineHeight;
            ASSERT_EQ(now, inside ? (~was & 0xFFFFFF) : was) << x << "," << y;
        }
}

TEST(EditorViewPixels, AnUnknownPictographIsGlyph94)
{
    FHText::WidthCache::cache().clear();
    FHText doc;
    // Without the strip there is nothing to compare with, and the GetDIBits call below needs a
    // real bitmap.
    ASSERT_NE(doc.pictographStrip, nullptr);
    doc.insertIModeChar(0, 0xF900, nullptr);
    EditorTest::RecordingView view(&doc);
    Bracket b(view);
    view.setPageWidth(100);
    view.setPageHeight(60);
    view.setSelection(-1, -1, false, false);
    MemoryPage page(100, 60);
    view.draw(page.dc, nullptr, nullptr);
    // The strip's glyph 94, black on white, where the line puts it: its left
    // at 0, its bottom on the line's baseline.
    std::vector<uint32_t> strip(3360 * 16);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 3360;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // GetDIBits returns the number of rows it copied, so 16 means that the full height arrived.
    ASSERT_EQ(::GetDIBits(dc, static_cast<HBITMAP>(doc.pictographStrip), 0, 16, strip.data(), &info, DIB_RGB_COLORS),
              16);
    ::DeleteDC(dc);
    // The line is laid out again at the page's width of 100, which gives the position that draw
    // used. Being the first line, its baseline can be read as a row of the page.
    FHText::Line line;
    doc.layoutLine(0, line, 100);
    const int top = line.elements[0].baseline - 16;
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Glyphs are 16 columns wide and stand side by side, 210 of them in 3360 columns.
            // Glyph 94 starts at 16 * 94 = 1504 and ends at 1519.
            const bool black = (strip[static_cast<size_t>(y) * 3360 + 16 * 94 + x] & 0xFFFFFF) == 0;
            ink += black;
            ASSERT_EQ(page.at(x, top + y), black ? 0x000000u : 0xFFFFFFu) << x << "," << y;
        }
    // An empty glyph would match an empty page, so the test also asks for more than 60 black
    // pixels of the 256.
    EXPECT_GT(ink, 60);
}

// A plain window whose paint draws the view.
class EditorWindow {
public:
    // The window keeps a reference to the view, which must outlive it. Messages sent during
    // creation arrive before the user data is set and get the default handling.
    explicit EditorWindow(View &view) : view_(view)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &EditorWindow::proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QZEditorTestWindow";
        wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
        ::RegisterClassA(&wc);
        // A popup without a border has a client area of the full 640 x 520, which becomes the
        // view's page size.
        hwnd = ::CreateWindowExA(0, wc.lpszClassName, "editor-view", WS_POPUP, 30, 30, 640, 520, nullptr, nullptr,
                                 wc.hInstance, this);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    ~EditorWindow() { ::DestroyWindow(hwnd); }
    // Runs the message loop for about ms milliseconds, and at least once, so that painting happens
    // without user input.
    void pump(int ms)
    {
        // The signed difference in the loop condition survives the wrap of the tick count. From
        // 0xFFFFFFF0 with 100 ms, end is 0x54 and the difference is still 100.
        const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
        do {
            MSG m;
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&m);
            ::Sleep(10);
        } while (static_cast<int>(end - ::GetTickCount()) > 0);
    }
    HWND hwnd;

private:
    static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        EditorWindow *self = reinterpret_cast<EditorWindow *>(::GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT ps;
            // BeginPaint also validates the update region. Without it, WM_PAINT would come again
            // and again and pump's inner loop would not run dry.
            HDC dc = ::BeginPaint(h, &ps);
            RECT r;
            ::GetClientRect(h, &r);
            // Page size and drawing belong to one bracket, so nothing else can use the view with a
            // half-changed size.
            Bracket b(self->view_);
            self->view_.setPageWidth(r.right);
            self->view_.setPageHeight(r.bottom);
            self->view_.draw(dc, nullptr, nullptr);
            ::EndPaint(h, &ps);
            return 0;
        }
        // Claims that the background is erased, since the view paints the whole client area
        // itself. This avoids a flash before each paint.
        if (msg == WM_ERASEBKGND)
            return 1;
        return ::DefWindowProcA(h, msg, wp, lp);
    }
    View &view_;
};

TEST(EditorViewWindow, ADecoratedDocument)
{
    FHText::WidthCache::cache().clear();
    FHText doc;
    ASSERT_NE(doc.pictographStrip, nullptr) << "bitmap 136 in the test's resources";
    // A tiled background of a pale picture.
    const std::string tile = EditorTest::jpegOf(48, 40);
    {
        QZ::SkinPlaneSet p;
        p.reset(3, 48, 40);
        // A checkerboard of 12 x 10 cells, each 220 or 245, with every further plane 8 darker.
        // Pixel 0 of plane 0 is 220 and pixel 12 is 245; the last plane has 204 and 229, so no
        // value leaves the byte range.
        for (int c = 0; c < 3; ++c) {
            p[c].allocate(false);
            for (int i = 0; i < 48 * 40; ++i)
                p[c].data[i] = static_cast<uint8_t>(220 + ((i % 48) / 12 + (i / 48) / 10) % 2 * 25 - c * 8);
        }
        QZ::AlignedBuf out;
        ASSERT_TRUE(QZ::encodeJpegToBuffer(p[0], p[1], p[2], out));
        doc.setBackground(new FHText::ContBitmap(nullptr, out.data, out.count, 1, 4), true);
    }
    auto mincho = attrOf(Attr::Face | Attr::Size);
    mincho->face = "ＭＳ 明朝";
    mincho->size = 3;
    auto bold = attrOf(Attr::Bold | Attr::Size);
    bold->bold = 1;
    bold->size = 1;
    auto link = attrOf(Attr::Link);
    link->link = "http://example.com/";
    auto blink = attrOf(Attr::Blink | Attr::Colour);
    blink->blink = 1;
    blink->red = 128;
    // Just the colour counts, and its untouched components are zero: explicit black.
    auto plain = attrOf(Attr::Colour);
    auto coloured = attrOf(Attr::Colour);
    coloured->blue = 160;

    int pos = 0;
    // insertText returns the number of items it added, so pos stays at the end of the text
    // although a double-byte character is one item and two bytes.
    auto text = [&](const char *t, const Attr *a) { pos += doc.insertText(pos, t, a); };
    text("明朝の大きな文字と", mincho.get());
    text("ゴシックの太字。\r", bold.get());
    text("リンク", link.get());
    text("と", plain.get());
    text("点滅", blink.get());
    text("のテキスト\r", plain.get());
    text("流れる段落 (marquee)\r", plain.get());
    const int centred = pos;
    text("中央揃えの段落\r", plain.get());
    const int right = pos;
    text("右揃えの段落\r", plain.get());
    pos += doc.insertHR(pos, plain.get());
    // The tall picture has twice the height of the photo. It stretches the line, so that top and
    // bottom alignment of the photos become visibly different.
    const std::string photo = EditorTest::jpegOf(40, 30), tall = EditorTest::jpegOf(30, 60);
    text("絵: 上", plain.get());
    pos += doc.insertBitmap(pos, nullptr, photo.data(), static_cast<int>(photo.size()), FHText::ContBitmap::AlignTop,
                            plain.get());
    text(" 中", plain.get());
    pos += doc.insertBitmap(pos, nullptr, tall.data(), static_cast<int>(tall.size()), FHText::ContBitmap::AlignMiddle,
                            plain.get());
    text(" 下", plain.get());
    pos += doc.insertBitmap(pos, nullptr, photo.data(), static_cast<int>(photo.size()), FHText::ContBitmap::AlignBottom,
                            plain.get());
    text("\r宛名: ", coloured.get());
    pos += doc.insertField(pos, "name", "名前", nullptr, coloured.get());
    text(" 絵文字: ", coloured.get());
    for (unsigned code : {0xF89Fu, 0xF8A0u, 0xF8A1u, 0xF8EEu, 0xF9B0u, 0xF900u})
        pos += doc.insertIModeChar(pos, code, coloured.get());
    text("\r選択された範囲はここです", plain.get());
    // The item before centred is the paragraph end and the one before that the closing bracket, so
    // centred - 2 lies inside the preceding paragraph.
    doc.setParagraphKind(centred - 2, centred - 2, FHText::KindMarquee);
    doc.setParagraphKind(centred, centred, FHText::KindCentre);
    doc.setParagraphKind(right, right, FHText::KindRight);

    EditorTest::RecordingView view(&doc);
    // The end item is not text. With 100 items it has index 99, the last five characters start at
    // 94, and the selection 94 to 98 covers four of them and leaves the final one plain.
    const int selectFrom = doc.itemCount() - 1 - 5;
    view.setSelection(selectFrom, selectFrom + 4, true, false);
    // Declared after the view and so destroyed before it, as its paint uses the view.
    EditorWindow window(view);
    // The first wait lets the window appear and paint; the second, after the invalidation, draws
    // it once more in its settled state.
    window.pump(300);
    ::InvalidateRect(window.hwnd, nullptr, FALSE);
    window.pump(200);
    {
        Bracket b(view);
        // Without any wrapping there are nine lines: five paragraphs, the rule, the pictures, the
        // fields, and the selected text.
        EXPECT_GT(view.lineCount(), 8);
        // The unknown pictograph (0xF900) draws glyph 94 of the strip: its
        // "9" and "4" shapes are the strip's columns 1504 on.
        EXPECT_EQ(FHText::findIModePict(0xF900), 94);
    }
    QZTest::screenshot("editor-view.png", window.hwnd);
}

} // namespace
