// Painting laid-out lines on GDI: characters and fields in their fonts and
// colours, pictographs from the strip, rules, pictures, and the underlines
// of links, blinking text and marquee paragraphs.
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextLine.h"
#include "mail/editor/win32/EditorFont.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

using Attr = FHText::Attr;
using Line = FHText::Line;

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
constexpr COLORREF kBlinkRed = RGB(255, 0, 0);
constexpr COLORREF kMarqueeGreen = RGB(0, 255, 0);
// Where the source is white the destination stays, where black it takes
// the brush: P ^ (S & (D ^ P)).
constexpr DWORD kRopPSDPxax = 0x00B8074A;

// Gives a full set of attributes: the defaults with a laid over them, or the defaults alone for
// null.
Attr effective(const Attr *a)
{
    Attr e;
    e.mask = Attr::All;
    if (a)
        e.overlay(*a);
    return e;
}

bool isLink(const Attr &e) { return !e.link.isEmpty() || !e.mailto.isEmpty(); }

COLORREF textColour(const Attr &e) { return isLink(e) ? kLinkBlue : RGB(e.red, e.green, e.blue); }

// The font of the elements being drawn, changed only when it differs.
class FontInDc {
public:
    explicit FontInDc(HDC dc) : dc_(dc), old_(::GetCurrentObject(dc, OBJ_FONT)) {}
    ~FontInDc()
    {
        ::SelectObject(dc_, old_);
        if (font_)
            ::DeleteObject(font_);
    }
    FontInDc(const FontInDc &) = delete;
    FontInDc &operator=(const FontInDc &) = delete;
    // Makes and selects the font for e, unless face, height, weight and italic all match the
    // current one.
    void use(const Attr &e)
    {
        const Attr::FontSpec spec = e.font();
        if (font_ && face_ == spec.face && height_ == spec.height && weight_ == spec.weight && italic_ == spec.italic)
            return;
        // The new font is selected before the old one is deleted, since GDI can't delete a font
        // that a DC still holds. If creation fails, the DC's first font is selected and font_
        // becomes null, so the next call tries again.
        HFONT f = createEditorFont(spec);
        ::SelectObject(dc_, f ? f : old_);
        if (font_)
            ::DeleteObject(font_);
        font_ = f;
        face_ = spec.face;
        height_ = spec.height;
        weight_ = spec.weight;
        italic_ = spec.italic;
    }

private:
    HDC dc_;
    HGDIOBJ old_;
    HFONT font_ = nullptr;
    std::string face_;
    int height_ = 0, weight_ = 0;
    bool italic_ = false;
};

// LineTo leaves out its end point: 10 to 20 colours the pixels 10 to 19.
void hline(HDC dc, HPEN pen, int x0, int x1, int y)
{
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y, nullptr);
    ::LineTo(dc, x1, y);
    ::SelectObject(dc, old);
}

// One underline run: its attribute, where it starts and ends, its baseline.
struct Run {
    bool open = false;
    // Compared by address, so equal attributes in separate objects make separate runs.
    const Attr *attr = nullptr;
    int x0 = 0, x1 = 0, baseline = 0;
};

} // namespace

// Draws count lines downward from y0, each line's top being y0 plus the heights before it, and
// hands the DC back with its former font, colour and mode. Elements are painted in order while run
// gathers the stretch to be underlined; flush draws it once its end is known.
void FHText::paint(void *dcHandle, const Line *lines, int count, int y0, int pageWidth) const
{
    HDC dc = static_cast<HDC>(dcHandle);
    // Text must not fill its cell, or it would cover the page background.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::GetTextColor(dc);
    HPEN black = ::CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HPEN white = ::CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    FontInDc font(dc);
    HDC strip = nullptr;
    HGDIOBJ oldStrip = nullptr;
    if (pictographStrip) {
        strip = ::CreateCompatibleDC(dc);
        oldStrip = ::SelectObject(strip, static_cast<HBITMAP>(pictographStrip));
    }

    int top = y0;
    for (int li = 0; li < count; ++li) {
        const Line &line = lines[li];
        const int xLine = line.alignOffset(pageWidth);
        Run run;
        // Draws the underline of the current run. A link takes precedence over blinking and
        // blinking over a marquee paragraph; other text gets none. It reads top by reference, so
        // it must run before top moves to the next line.
        auto flush = [&]() {
            if (!run.open || !run.attr || run.x1 <= run.x0)
                return;
            const Attr e = effective(run.attr);
            COLORREF c;
            if (isLink(e))
                c = kLinkBlue;
            else if (e.blink)
                c = kBlinkRed;
            else if (line.kind >= KindMarquee)
                c = kMarqueeGreen;
            else
                return;
            HPEN pen = ::CreatePen(PS_SOLID, 0, c);
            hline(dc, pen, run.x0, run.x1, top + run.baseline);
            ::DeleteObject(pen);
        };
        // Closes the current run and starts one at el. Without extends the run is empty and draws
        // nothing, unless a pictograph with the same attribute stretches it later.
        auto begin = [&](const Line::Element &el, int left, bool extends) {
            flush();
            run.open = true;
            run.attr = el.pair->attr;
            run.x0 = left;
            run.x1 = extends ? left + el.width : left;
            run.baseline = el.baseline;
        };

        for (const Line::Element &el : line.elements) {
            const int left = xLine + el.x;
            const Cont *c = el.pair->item;
            const Attr e = effective(el.pair->attr);
            const int textTop = top + el.baseline - el.ascent;
            switch (c->getType()) {
            case Cont::TypeCode: {
                const unsigned code = static_cast<const ContCode *>(c)->code;
                // A double-byte code has its lead byte on top: 0x82A0 becomes 0x82, 0xA0, while
                // 0x41 is sent as one byte.
                const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 255)};
                font.use(e);
                ::SetTextColor(dc, textColour(e));
                if (code > 255)
                    ::TextOutA(dc, left, textTop, bytes, 2);
                else
                    ::TextOutA(dc, left, textTop, bytes + 1, 1);
                begin(el, left, true);
                break;
            }
            case Cont::TypeField: {
                const ContField *f = static_cast<const ContField *>(c);
                const char *text = f->displayText();
                font.use(e);
                ::SetTextColor(dc, textColour(e));
                ::TextOutA(dc, left, textTop, text, static_cast<int>(std::strlen(text)));
                if (f->value.isEmpty()) {
                    // An unfilled field: a hollow box around it.
                    HGDIOBJ oldPen = ::SelectObject(dc, black);
                    // Rectangle also fills its inside; the null brush keeps the text just drawn.
                    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
                    ::Rectangle(dc, left, textTop, left + el.width, textTop + el.ascent + el.descent);
                    ::SelectObject(dc, oldBrush);
                    ::SelectObject(dc, oldPen);
                }
                begin(el, left, true);
                break;
            }
            case Cont::TypeIModeChar: {
                const int index = findIModePict(static_cast<const ContCode *>(c)->code);
                const COLORREF colour = textColour(e);
                if (strip) {
                    // The strip's black pixels take the colour, its white
                    // ones leave the page.
                    HBRUSH brush = ::CreateSolidBrush(colour);
                    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
                    // If the strip is monochrome, BitBlt maps its 0 bits to the text colour and
                    // its 1 bits to the background colour; black and white keep them as the raster
                    // operation needs.
                    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
                    const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
                    ::BitBlt(dc, left, top + el.baseline - 16, 16, 16, strip, 16 * index, 0, kRopPSDPxax);
                    ::SetBkColor(dc, oldBack);
                    ::SetTextColor(dc, oldText);
                    ::SelectObject(dc, oldBrush);
                    ::DeleteObject(brush);
                } else {
                    font.use(e);
                    ::SetTextColor(dc, colour);
                    ::TextOutA(dc, left, top + el.baseline - 16, "☆", 2);
                }
                // A run from 20 to 28 followed by a 16-wide pictograph at 28 with the same
                // attribute becomes 20 to 44, one line instead of two.
                if (run.open && run.attr == el.pair->attr)
                    run.x1 = left + el.width;
                else
                    begin(el, left, true);
                break;
            }
            case Cont::TypeHR: {
                const int y = top + el.ascent / 2;
                // Black above white gives an engraved rule. It spans the page with 10-pixel
                // margins, whatever the line's alignment.
                hline(dc, black, 10, pageWidth - 10, y);
                hline(dc, white, 10, pageWidth - 10, y + 1);
                if (!run.open || run.attr != el.pair->attr)
                    begin(el, left, false);
                break;
            }
            case Cont::TypeBitmap: {
                ContBitmap *b = static_cast<ContBitmap *>(el.pair->item);
                if (void *bitmap = b->bitmap()) {
                    HDC from = ::CreateCompatibleDC(dc);
                    HGDIOBJ old = ::SelectObject(from, static_cast<HBITMAP>(bitmap));
                    ::BitBlt(dc, left, top + el.baseline - el.ascent, el.width, el.ascent, from, 0, 0, SRCCOPY);
                    ::SelectObject(from, old);
                    ::DeleteDC(from);
                }
                // A picture ends the run; the next element starts one.
                flush();
                // Without this reset a pictograph of the same attribute would stretch the old run
                // under the picture.
                run = Run();
                break;
            }
            default: // paragraph ends
                if (!run.open || run.attr != el.pair->attr)
                    begin(el, left, false);
                break;
            }
        }
        // The line's last run has no successor to close it, and top still has to be this line's.
        flush();
        top += line.height();
    }

    // The strip bitmap is taken out first, since pictographStrip outlives this DC and must be free
    // for the next one.
    if (strip) {
        ::SelectObject(strip, oldStrip);
        ::DeleteDC(strip);
    }
    ::DeleteObject(black);
    ::DeleteObject(white);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}
