// The editing view on GDI: the page bitmap of the visible lines over the
// background, the selection inverted on a copy of it, the caret, and the
// input method's composition window at the caret.
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextLine.h"
#include "mail/editor/FHTextView.h"

#include <windows.h>

#include <imm.h>

#include <cstring>
#include <vector>

namespace {

// A memory device context with a bitmap selected for its life.
class BitmapDC {
public:
    // The initialiser of old uses dc, so dc has to stay declared before it. The bitmap is
    // borrowed: the destructor takes it out of the DC and doesn't delete it.
    BitmapDC(HDC like, HBITMAP bitmap) : dc(::CreateCompatibleDC(like)), old(::SelectObject(dc, bitmap)) {}
    ~BitmapDC()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;
    HDC dc;

private:
    HGDIOBJ old;
};

} // namespace

// Redraws pageBitmap when it is missing or pageDirty is set; otherwise it returns early and the
// old picture serves again.
void FHText::View::renderPage()
{
    if (pageWidth <= 0 || pageHeight <= 0 || !document)
        return;
    HDC screen = ::GetDC(nullptr);
    if (!pageBitmap) {
        pageBitmap = ::CreateCompatibleBitmap(screen, pageWidth, pageHeight);
        // A new bitmap has undefined content, so it counts as dirty.
        pageDirty = 1;
    }
    if (!pageBitmap || !pageDirty) {
        ::ReleaseDC(nullptr, screen);
        return;
    }
    // Comes before the fields for the first visible line are read, as they describe the layout.
    ensureLayout(-1, -1);
    {
        // The inner block ends this DC, so that draw can select pageBitmap again; a bitmap fits in
        // one DC at a time.
        BitmapDC page(screen, static_cast<HBITMAP>(pageBitmap));
        int tw = 0, th = 0;
        if (void *tile = document->backgroundTile(&tw, &th)) {
            BitmapDC from(screen, static_cast<HBITMAP>(tile));
            // Starts at or before the page's edge so that the tiles scroll with the text: with
            // scrollY 70 and th 32 the first row is at -(70 % 32) = -6.
            for (int y = -(scrollY % th); y < pageHeight; y += th)
                for (int x = -(scrollX % tw); x < pageWidth; x += tw)
                    ::BitBlt(page.dc, x, y, tw, th, from.dc, 0, 0, SRCCOPY);
        } else {
            // A value of -1 stands for no colour and gives white.
            const COLORREF c =
                document->backgroundColor == -1 ? RGB(255, 255, 255) : static_cast<COLORREF>(document->backgroundColor);
            HBRUSH brush = ::CreateSolidBrush(c);
            RECT all = {0, 0, pageWidth, pageHeight};
            ::FillRect(page.dc, &all, brush);
            ::DeleteObject(brush);
        }
        if (firstVisibleItem >= 0 && visibleLineCount > 0) {
            std::vector<Line> shown(static_cast<size_t>(visibleLineCount));
            int item = firstVisibleItem;
            int count = 0;
            for (; count < visibleLineCount && item < document->itemCount(); ++count) {
                // The result is the item after the line. One that doesn't advance ends the loop
                // before that line is counted, so it isn't painted.
                const int next = document->layoutLine(item, shown[static_cast<size_t>(count)], wrap ? pageWidth : 0);
                if (next <= item)
                    break;
                item = next;
            }
            // Turns the document's y into the page's: 120 scrolled by 130 gives -10, a first line
            // cut at the top.
            document->paint(page.dc, shown.data(), count, firstVisibleY - scrollY, wrap ? pageWidth : 0);
        }
    }
    ::ReleaseDC(nullptr, screen);
    wholePageDirty();
    pageDirty = 0;
}

// Inverts the selected part of the visible lines in the given DC. It changes pixels in place, so
// draw calls it on a copy and pageBitmap stays as rendered.
void FHText::View::drawSelection(void *dcHandle)
{
    HDC dc = static_cast<HDC>(dcHandle);
    const int low = selectionLow(), high = selectionHigh();
    if (selectionStart < 0 || low == high || firstVisibleItem < 0)
        return;
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    // XOR with white flips every colour bit beneath the rectangle.
    const int oldRop = ::SetROP2(dc, R2_XORPEN);
    int top = firstVisibleY, start = firstVisibleItem;
    const int last = std::min(firstVisibleLine + visibleLineCount, lines.count);
    for (int i = firstVisibleLine; i < last; ++i) {
        const LineSummary &s = lines.items[i];
        const int end = start + s.itemCount;
        // Both ranges exclude their end: a selection of 5 to 8 skips a line of items 0 to 5 and
        // meets one of 5 to 10.
        if (high > start && low < end) {
            Line line;
            document->layoutLine(start, line, wrap ? pageWidth : 0);
            const int offset = line.alignOffset(pageWidth);
            // The whole line is the default, right for lines lying wholly inside the selection.
            int left = offset, right = offset + line.width;
            // A line where the selection starts or ends: the x of that
            // element.
            for (const Line::Element &e : line.elements) {
                if (e.index == low)
                    left = offset + e.x;
                if (e.index == high)
                    right = offset + e.x;
            }
            // The rectangle's far side is exclusive, as GDI draws it with
            // a null pen one pixel short.
            ::Rectangle(dc, left - scrollX, top - scrollY, right - scrollX + 1, top + s.height - scrollY + 1);
        }
        top += s.height;
        start = end;
    }
    ::SetROP2(dc, oldRop);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

void FHText::View::draw(void *dcHandle, void *imeWindow, const Attr *imeAttr)
{
    HDC dc = static_cast<HDC>(dcHandle);
    renderPage();
    if (!pageBitmap)
        return;
    HDC screen = ::GetDC(nullptr);
    BitmapDC page(screen, static_cast<HBITMAP>(pageBitmap));
    // With a selection, neither the caret nor the composition window is handled.
    if (selectionStart >= 0 && selectionStart != selectionEnd) {
        HBITMAP copy = ::CreateCompatibleBitmap(screen, pageWidth, pageHeight);
        {
            BitmapDC temp(screen, copy);
            ::BitBlt(temp.dc, 0, 0, pageWidth, pageHeight, page.dc, 0, 0, SRCCOPY);
            drawSelection(temp.dc);
            ::BitBlt(dc, 0, 0, pageWidth, pageHeight, temp.dc, 0, 0, SRCCOPY);
        }
        ::DeleteObject(copy);
        ::ReleaseDC(nullptr, screen);
        return;
    }
    ::BitBlt(dc, 0, 0, pageWidth, pageHeight, page.dc, 0, 0, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    if (selectionStart < 0)
        return;
    CaretInfo caret;
    if (!caretInfo(selectionEnd, caret, true))
        return;
    if (HWND window = static_cast<HWND>(imeWindow)) {
        // The composition window at the caret, in the font of the text there.
        HIMC context = ::ImmGetContext(window);
        if (context) {
            // The given attribute wins, then that of the element at the caret, then the defaults.
            const Attr *a = imeAttr;
            const int low = selectionLow();
            if (!a && low >= 0 && low < document->itemCount())
                a = document->attrAt(low);
            Attr full;
            full.mask = Attr::All;
            const Attr::FontSpec spec = (a ? *a : full).font();
            POINT origin = {0, 0};
            HWND root = ::GetAncestor(window, GA_ROOT);
            ::MapWindowPoints(window, root, &origin, 1);
            COMPOSITIONFORM form = {};
            form.dwStyle = CFS_POINT;
            form.ptCurrentPos.x = origin.x + caret.x;
            // Lifts the window from the baseline to the top of the text: caret.y 100, origin.y 20
            // and height 16 give 105.
            form.ptCurrentPos.y = caret.y + origin.y - spec.height + 1;
            ::ImmSetCompositionWindow(context, &form);
            LOGFONTA lf = {};
            lf.lfHeight = spec.height;
            lf.lfWeight = spec.weight;
            lf.lfItalic = spec.italic ? 1 : 0;
            lf.lfCharSet = static_cast<BYTE>(spec.charSet);
            lf.lfQuality = static_cast<BYTE>(spec.quality);
            // Copies at most 31 characters; lf was zeroed, so the name stays terminated.
            std::strncpy(lf.lfFaceName, spec.face, LF_FACESIZE - 1);
            ::ImmSetCompositionFontA(context, &lf);
            ::ImmReleaseContext(window, context);
        }
    }
    // Drawn in the even spans of 500 since blinkStart: 1200 / 500 = 2 shows the caret, 700 / 500 =
    // 1 hides it.
    const bool visible = caretBlink && ((now() - blinkStart) / 500) % 2 == 0;
    if (!visible)
        return;
    // A one-pixel line, inverted, over the caret's element.
    const int oldRop = ::SetROP2(dc, R2_NOT);
    ::MoveToEx(dc, caret.x, caret.y + caret.descent - 1, nullptr);
    ::LineTo(dc, caret.x, caret.y - caret.ascent);
    ::SetROP2(dc, oldRop);
}
