// The character editor's painting: the back buffer with the selection and
// every visible character in its attributes, and the caret drawn over the
// window from the blink timer.
#include "album/dialogs/CEditTextChip.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cstring>

using QZ::FStroke::TextChip;

namespace {

int32_t truncate(float v) { return static_cast<int32_t>(v); }

void fill(HDC dc, int x, int y, int w, int h, COLORREF colour)
{
    const RECT r = {x, y, x + w, y + h};
    ::SetBkColor(dc, colour);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// Draws characters, keeping one font while face, size, italic and bold
// stay those of the character before.
class TextPainter {
public:
    TextPainter(HDC dc, float scale) : dc_(dc), scale_(scale)
    {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    }
    ~TextPainter()
    {
        if (font_) {
            ::SelectObject(dc_, previous_);
            ::DeleteObject(font_);
        }
    }
    TextPainter(const TextPainter &) = delete;
    TextPainter &operator=(const TextPainter &) = delete;

    // Keeps the current font when all five attributes match the last call. Otherwise the new font
    // is created and selected first, because the old one can be deleted only once the DC no longer
    // holds it.
    void use(const TextChip &c)
    {
        if (font_ && std::strcmp(face_, c.face.c_str()) == 0 && size_ == c.size && italic_ == c.italic &&
            bold_ == c.bold)
            return;
        // The positive height asks for a cell height in whole pixels: scale 1.5 with size 13 gives
        // 19.5 and so 19.
        HFONT next = ::CreateFontA(truncate(scale_ * c.size), 0, 0, 0, c.bold ? FW_BOLD : FW_NORMAL, c.italic, 0, 0,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, c.face.c_str());
        HGDIOBJ old = ::SelectObject(dc_, next);
        // On the first call old is the DC's own font, which is kept for the destructor to put
        // back; later it is the font this object made before.
        if (font_)
            ::DeleteObject(font_);
        else
            previous_ = old;
        font_ = next;
        // At most 63 bytes are copied into the zeroed 64-byte array, so the terminator stays.
        std::strncpy(face_, c.face.c_str(), sizeof face_ - 1);
        size_ = c.size;
        italic_ = c.italic;
        bold_ = c.bold;
    }

    void text(int x, int y, const char *bytes, int n, COLORREF colour)
    {
        ::SetTextColor(dc_, colour);
        ::TextOutA(dc_, x, y, bytes, n);
    }

    // The text at the four one-pixel offsets around the point.
    void around(int x, int y, const char *bytes, int n, COLORREF colour)
    {
        text(x - 1, y, bytes, n, colour);
        text(x + 1, y, bytes, n, colour);
        text(x, y - 1, bytes, n, colour);
        text(x, y + 1, bytes, n, colour);
    }

private:
    HDC dc_;
    float scale_;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    char face_[64] = {};
    float size_ = 0;
    uint8_t italic_ = 0, bold_ = 0;
};

// A run of characters that share one underline (and opacity).
struct UnderlineRun {
    bool open = false;
    int startX = 0;
    // Points into the laid-out characters, so the layout must not be rebuilt while a run is open.
    const TextChip *key = nullptr;

    static bool same(const TextChip &a, const TextChip &b)
    {
        return a.opacity == b.opacity && a.underline == b.underline && a.underlineWidth == b.underlineWidth &&
               TextChip::colourEquals(a.underlineSpec, b.underlineSpec, a.underlineColour, b.underlineColour);
    }
    // Ends the run at x, drawing its underline when it has one.
    void end(HDC dc, int x, int baseline, uint32_t background)
    {
        if (open && key->underline)
            fill(dc, startX, baseline, x - startX, truncate(key->underlineWidth),
                 TextChipEditor::displayColour(key->underlineColour, key->opacity, background, false));
        open = false;
    }
    // A character that matches the run only lengthens it. One that differs closes the run at its
    // own x and opens the next there: starts 0, 10 and 20 with a change at the third underline 0
    // to 20, then go on from 20.
    void step(HDC dc, const TextChip &c, int x, int baseline, uint32_t background)
    {
        if (open && same(*key, c))
            return;
        end(dc, x, baseline, background);
        open = true;
        startX = x;
        key = &c;
    }
};

} // namespace

void CEditTextChip::paintText(CDC *target)
{
    RECT client;
    GetClientRect(&client);
    HDC out = target->m_hDC;
    if (!IsWindowEnabled()) {
        ::FillRect(out, &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // Windows answers a zero-sized request with a one-pixel monochrome bitmap, so an empty client
    // area is raised to 1 by 1.
    const int cw = std::max<int>(client.right, 1), ch = std::max<int>(client.bottom, 1);
    HBITMAP fresh = ::CreateCompatibleBitmap(out, cw, ch);
    // Leaving before the old buffer is deleted keeps eraseCaret supplied with a valid bitmap.
    if (!fresh)
        return;
    if (backBuffer_)
        ::DeleteObject(backBuffer_);
    // Kept after the paint, since eraseCaret restores the pixels under the caret from it.
    backBuffer_ = fresh;
    HDC dc = ::CreateCompatibleDC(out);
    HGDIOBJ previous = ::SelectObject(dc, backBuffer_);
    ::SetViewportOrgEx(dc, -scrollX, -scrollY, nullptr);
    // With the origin moved by the scroll offset, all drawing below uses text coordinates. A
    // scrollX of 40 in a window 200 wide makes 40 to 240 visible.
    const RECT visible = {scrollX, scrollY, scrollX + cw, scrollY + ch};
    ::IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
    fill(dc, visible.left, visible.top, cw, ch, background);
    relayout();

    // The selection over the height of each line it touches.
    const int lo = std::min(text.anchor, text.caret), hi = std::max(text.anchor, text.caret);
    // Truncated after each line exactly as in the character loop below, so that the selection
    // bands and the lines agree: height 12.6 and leading 2 put the next top at 14.
    int32_t top = 0;
    for (int i = 0; lo < hi && i < lines.count; ++i) {
        const TextChipLine &l = lines[i];
        if (top > visible.bottom || l.first >= hi)
            break;
        const int bottom = truncate(static_cast<float>(top) + l.height);
        // Both ranges are half open: a line with first 10 and count 5 holds 10 to 14, and a
        // selection from 15 does not touch it.
        if (bottom >= visible.top && l.first + l.count > lo) {
            // The band starts as the whole line and is narrowed only at an end that lies inside
            // the line; y is a by-product that is not used.
            int x0 = l.x, x1 = truncate(static_cast<float>(l.x) + l.width), y = 0;
            if (lo > l.first)
                caretPosition(i, lo, false, x0, y);
            if (hi < l.first + l.count)
                caretPosition(i, hi, false, x1, y);
            fill(dc, x0, top, x1 - x0, bottom - top, ::GetSysColor(COLOR_HIGHLIGHT));
        }
        top = truncate(static_cast<float>(top) + l.height + l.leading);
    }

    TextPainter painter(dc, shownScale());
    top = 0;
    for (int i = 0; i < lines.count; ++i) {
        const TextChipLine &l = lines[i];
        const int lineTop = top;
        top = truncate(static_cast<float>(top) + l.height + l.leading);
        if (lineTop - 5 > visible.bottom)
            break;
        const int baseline = baselineOf(i);
        // An edged shadow reaches three pixels from its character, which the margin of five
        // covers, so ink from a line just above the window still appears.
        if (baseline + truncate(l.descent) + 5 < visible.top)
            continue;
        UnderlineRun run;
        // Summed as a float so that fractional spacing is not lost per character: advance 10 and
        // spacing 0.5 place three characters at 0, 10 and 21.
        float x = static_cast<float>(l.x);
        for (int k = l.first; k < l.first + l.count; ++k) {
            const TextChip &c = laid[k];
            const int at = truncate(x);
            if (x - static_cast<float>(c.advance) > static_cast<float>(visible.right))
                break;
            x += static_cast<float>(c.advance) + c.spacing;
            // x has already moved on, so skipping a character far to the left does not shift the
            // following ones. It opens no underline run either.
            if (static_cast<float>(at) + 2.0f * static_cast<float>(c.advance) + 5 < static_cast<float>(visible.left))
                continue;
            run.step(dc, c, at, baseline, background);
            // Breaks and the end of the text show as ten-pixel squares standing on the baseline,
            // and no glyph is drawn for them.
            if (c.code == kBreak || c.code == kEnd) {
                fill(dc, at, baseline - 10, 10, 10, c.code == kBreak ? RGB(255, 0, 0) : RGB(0, 0, 255));
                continue;
            }
            char bytes[2];
            // Codes from 256 up are sent as two bytes, high byte first: 0x82A0 becomes 0x82, 0xA0.
            const int n = c.code < 256 ? 1 : 2;
            if (n == 1) {
                bytes[0] = static_cast<char>(c.code);
            } else {
                bytes[0] = static_cast<char>(c.code >> 8);
                bytes[1] = static_cast<char>(c.code & 0xFF);
            }
            painter.use(c);
            // Shadow, edge and body are painted in this order because each covers part of the one
            // before. Without fontBody the inside is filled with the background colour, which
            // leaves just the outline.
            if (c.shadow) {
                const COLORREF shade = displayColour(c.shadowColour, c.opacity, background, false);
                if (c.edge)
                    painter.around(at + 2, baseline + 2, bytes, n, shade);
                painter.text(at + 2, baseline + 2, bytes, n, c.fontBody ? shade : background);
            }
            if (c.edge)
                painter.around(at, baseline, bytes, n, displayColour(c.edgeColour, c.opacity, background, false));
            COLORREF body;
            // A zero mask ignores the character's own colour: white on a background of exactly 0,
            // black on any other.
            if (displayMask == 0)
                body = background == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            else if (c.fontBody)
                body = displayColour(c.colour, c.opacity, background, lo <= k && k < hi);
            else
                body = background;
            painter.text(at, baseline, bytes, n, body);
        }
        // Closes the last run of the line; after a break at the right edge x is the start of the
        // first character not drawn.
        run.end(dc, truncate(x), baseline, background);
    }

    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    ::BitBlt(out, 0, 0, cw, ch, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    // The copy has just covered any caret on the window, so there is nothing left to erase.
    caretDrawn_ = false;
}

void CEditTextChip::OnPaint()
{
    CPaintDC dc(this);
    paintText(&dc);
    // The blink timer starts with the first paint and is set only once, so later paints do not
    // restart its period.
    if (!timerStarted_) {
        SetTimer(kCaretTimer, kCaretPeriod);
        timerStarted_ = true;
    }
}

// Copies the caret's rectangle back from the back buffer, which never contains the caret. The
// bitmap is deselected afterwards because it can be selected into only one DC at a time.
void CEditTextChip::eraseCaret()
{
    if (!caretDrawn_ || !backBuffer_ || !m_hWnd)
        return;
    HDC window = ::GetDC(m_hWnd);
    HDC buffer = ::CreateCompatibleDC(window);
    HGDIOBJ previous = ::SelectObject(buffer, backBuffer_);
    const RECT &r = caretRect_;
    ::BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer, r.left, r.top, SRCCOPY);
    ::SelectObject(buffer, previous);
    ::DeleteDC(buffer);
    ::ReleaseDC(m_hWnd, window);
    caretDrawn_ = false;
}

void CEditTextChip::updateCaret()
{
    if (::GetFocus() != m_hWnd || !caretShown) {
        eraseCaret();
        return;
    }
    const int left = caretX - scrollX, bottom = caretY - scrollY;
    // The caret stands on caretY and is two pixels wide: scale 2 with size 12 makes it 24 high.
    const RECT wanted = {left, bottom - truncate(shownScale() * typing.size), left + 2, bottom};
    RECT client, r;
    GetClientRect(&client);
    const bool visible = ::IntersectRect(&r, &wanted, &client) != 0;
    // A caret that moved or is clipped differently is erased at its old place first; an unchanged
    // one is simply painted over.
    if (!visible || !::EqualRect(&r, &caretRect_))
        eraseCaret();
    if (visible) {
        // Black right after each move, then every 200 ms the other colour.
        const uint32_t phase = ((QZ::QZGlobal::tickCount() - caretTick) / 200) % 2;
        HDC window = ::GetDC(m_hWnd);
        // 250 ms after a move the phase is 250 / 200 = 1, white; at 450 ms it is 2 % 2 = 0, black
        // again.
        fill(window, r.left, r.top, r.right - r.left, r.bottom - r.top, phase == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        ::ReleaseDC(m_hWnd, window);
        caretRect_ = r;
        caretDrawn_ = true;
    }
    CEditTextChipSeam::current().setCompositionWindow(m_hWnd, POINT{caretX, truncate(static_cast<float>(caretY) - typing.size)});
}
