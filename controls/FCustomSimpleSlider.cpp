/*
 * Draws and drives a slider with one to three thumbs and reports to its parent through WM_NOTIFY.
 * CalcLayout is the common geometry: painting, hit testing and invalidation each derive the
 * rectangles anew from the client area, the range and the values, so no layout is stored that
 * could go stale. A press picks a thumb and puts its number in hotPart, mouse moves change that
 * thumb's value while the capture is held, and the release clears it. Painting goes through an
 * off-screen copy of the pixels underneath, so the parent has to paint first. The derived sliders
 * supply their own layout, painting or channel.
 */
#include "controls/FCustomSimpleSlider.h"
#include "controls/FCustomSimpleSlider2.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(FCustomSimpleSlider, CSliderCtrl)
IMPLEMENT_DYNAMIC(FCustomColorSlider, FCustomSimpleSlider)
IMPLEMENT_DYNAMIC(FCustomSimpleSlider2, FCustomSimpleSlider)

BEGIN_MESSAGE_MAP(FCustomSimpleSlider, CSliderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

// The checkerboard of the disabled overlay and its raster operation: where
// the pattern is white the source (the face colour) replaces the pixel.
constexpr UINT kCheckerBitmap = 161;
constexpr DWORD kRopPatternSelectsSource = 0xCA0749;

// Fills by drawing an empty text with an opaque background, which needs no brush. The DC keeps c
// as its background colour afterwards.
void fill(HDC dc, const CRect &r, COLORREF c)
{
    if (r.IsRectEmpty())
        return;
    ::SetBkColor(dc, c);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A filled polygon in one colour with no pen.
void polygon(HDC dc, const POINT *points, int count, COLORREF c)
{
    HBRUSH brush = ::CreateSolidBrush(c);
    if (!brush)
        return;
    // The old objects must be selected back before the brush is deleted, as GDI does not delete a
    // brush that is still selected into a DC.
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    // Without a pen the right and bottom boundary pixels stay unpainted, so callers give points on
    // pixel edges, one past the last pixel on those sides.
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::Polygon(dc, points, count);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
}

// An off-screen copy of the pixels under the control (what its parent
// painted), drawn into and then copied back.
class OffScreen {
public:
    OffScreen(HDC target, const CRect &client) : target_(target), client_(client)
    {
        mem_ = ::CreateCompatibleDC(target);
        bitmap_ = mem_ ? ::CreateCompatibleBitmap(target, client.Width(), client.Height()) : nullptr;
        // On failure bitmap_ stays null, ok() answers false and the destructor still frees the DC
        // if there is one.
        if (!bitmap_)
            return;
        // The bitmap starts at 0,0, so the viewport origin below is moved by the client's corner;
        // drawing code can then use the same client coordinates on the memory DC as on the target.
        old_ = ::SelectObject(mem_, bitmap_);
        ::SetViewportOrgEx(mem_, -client.left, -client.top, nullptr);
        ::BitBlt(mem_, client.left, client.top, client.Width(), client.Height(), target, client.left, client.top,
                 SRCCOPY);
    }
    ~OffScreen()
    {
        // The bitmap has to leave the DC before it is deleted, and the DC goes last.
        if (bitmap_) {
            ::SelectObject(mem_, old_);
            ::DeleteObject(bitmap_);
        }
        if (mem_)
            ::DeleteDC(mem_);
    }
    bool ok() const { return bitmap_ != nullptr; }
    // Lends the handle; this object still deletes it. A CDC attached to it must be detached before
    // that CDC is destroyed.
    HDC dc() const { return mem_; }
    void copyBack() const
    {
        ::BitBlt(target_, client_.left, client_.top, client_.Width(), client_.Height(), mem_, client_.left,
                 client_.top, SRCCOPY);
    }

private:
    // Borrowed from the caller and has to outlive this object's copyBack.
    HDC target_;
    CRect client_;
    HDC mem_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    // The bitmap the memory DC was created with, kept to be selected back before ours is deleted.
    HGDIOBJ old_ = nullptr;
};

} // namespace

void FCustomSimpleSlider::CalcLayout(CRect &channel, CRect &track, CRect thumbs[3], const CRect &client)
{
    // MulDiv answers -1 for a zero divisor instead of faulting, so with an empty range the layout
    // still gets a position.
    const int span = rangeMax - rangeMin;
    channel = client;
    if (!isVertical()) {
        // The 5 pixel margins make the outermost thumbs just fit. In a client 114 wide the track
        // is 6 to 107: the lowest value sits at x = 6 with its thumb from 0, the highest at x =
        // 106 with its thumb ending at 114.
        channel.left += 5;
        channel.right -= 5;
        // Makes room for the tick marks, which drawTicks places relative to the track's near edge.
        if (ticks == 1)
            channel.top += 6;
        channel.bottom = channel.top + 4;
        // The track is the area the thumbs move in and presses are tested against. It is 8 pixels
        // high, the height of a thumb, and so reaches below the 4 pixel channel.
        track.SetRect(channel.left + 1, channel.top + 1, channel.right - 2, channel.top + 9);
        for (int i = 0; i < 3; ++i) {
            // With the track 6 to 107 and a range of 0 to 100, value 50 gives 6 + 100 * 50 / 100 =
            // 56 and a thumb from 50 to 64. valuePixel repeats this formula and must change with
            // it.
            const int x = track.left + ::MulDiv(track.Width() - 1, values[i] - rangeMin, span);
            thumbs[i].SetRect(x - 6, track.top, x + 8, track.top + 8);
        }
    } else {
        if (ticks == 1)
            channel.left += 6;
        channel.right = channel.left + 4;
        channel.top += 5;
        channel.bottom -= 5;
        track.SetRect(channel.left + 1, channel.top + 1, channel.left + 9, channel.bottom - 2);
        for (int i = 0; i < 3; ++i) {
            // Vertical values grow upwards, so the offset is taken from the bottom: the lowest
            // value lies at track.bottom, the highest at track.top + 1.
            const int y = track.bottom - ::MulDiv(track.Height() - 1, values[i] - rangeMin, span);
            thumbs[i].SetRect(track.left, y - 7, track.left + 8, y + 7);
        }
    }
}

void FCustomColorSlider::CalcLayout(CRect &channel, CRect &track, CRect thumbs[3], const CRect &client)
{
    const int span = rangeMax - rangeMin;
    channel = client;
    if (!isVertical()) {
        channel.left += 5;
        channel.right -= 5;
        if (ticks == 1)
            channel.top += 6;
        // The channel takes the height left above an 8 pixel strip for the thumbs, so they never
        // cover it. With a client 30 high and no ticks, the channel is 0 to 22, the thumbs 22 to
        // 30 and the track all 30, so presses on the channel count too.
        channel.bottom -= 8;
        track.SetRect(channel.left + 1, channel.top, channel.right - 2, channel.bottom + 8);
        for (int i = 0; i < 3; ++i) {
            const int x = track.left + ::MulDiv(track.Width() - 1, values[i] - rangeMin, span);
            thumbs[i].SetRect(x - 6, track.bottom - 8, x + 8, track.bottom);
        }
    } else {
        if (ticks == 1)
            channel.left += 6;
        channel.right -= 8;
        channel.top += 5;
        channel.bottom -= 5;
        track.SetRect(channel.left, channel.top + 1, channel.right + 8, channel.bottom - 2);
        for (int i = 0; i < 3; ++i) {
            const int y = track.bottom - ::MulDiv(track.Height() - 1, values[i] - rangeMin, span);
            thumbs[i].SetRect(track.right - 8, y - 7, track.right, y + 7);
        }
    }
}

// The pixel of a thumb's tip. drawThumb draws around it while hit testing uses the rectangles of
// CalcLayout, so both must use the same mapping.
int FCustomSimpleSlider::valuePixel(int v, const CRect &track) const
{
    const int span = rangeMax - rangeMin;
    if (!isVertical())
        return track.left + ::MulDiv(track.Width() - 1, v - rangeMin, span);
    return track.bottom - ::MulDiv(track.Height() - 1, v - rangeMin, span);
}

int FCustomSimpleSlider::valueAt(CPoint p, const CRect &track) const
{
    // The reverse mapping: on the track 6 to 107 with a range of 0 to 100, x = 56 gives 50.
    // Vertically the row track.bottom - 1 gives rangeMin and track.top gives rangeMax. During a
    // captured drag the pointer can be beyond the track, hence the clampValue at the end.
    const int span = rangeMax - rangeMin;
    const int v = !isVertical() ? rangeMin + ::MulDiv(span, p.x - track.left, track.Width() - 1)
                                : rangeMin + ::MulDiv(span, track.bottom - p.y - 1, track.Height() - 1);
    return clampValue(v);
}

// Parts 1 to 3 repaint that thumb at once, 5 to 7 only mark the same thumbs, 8 marks the whole
// control, 4 repaints it at once and 0 does nothing. To move a thumb, call with 5 + n before
// changing its value and n + 1 after it: the rectangle comes from the current value, so the old
// place can be marked only while the old value is still set.
void FCustomSimpleSlider::InvalidatePart(int part)
{
    if (!m_hWnd || part == 0)
        return;
    CRect client, channel, track, thumbs[3];
    GetClientRect(&client);
    CalcLayout(channel, track, thumbs, client);
    // DrawSlider starts from the pixels the parent painted, so the parent's area under the part
    // must be repainted as well, or the old thumb would be copied back in.
    HWND parent = ::GetParent(m_hWnd);
    CRect area = client;
    bool update = true;
    if (part >= 1 && part <= 3) {
        area = thumbs[part - 1];
    } else if (part >= 5 && part <= 7) {
        area = thumbs[part - 5];
        update = false;
    } else if (part == 8) {
        update = false;
    }
    if (!parent) {
        ::InvalidateRect(m_hWnd, &area, FALSE);
        if (update)
            ::UpdateWindow(m_hWnd);
        return;
    }
    ::MapWindowPoints(m_hWnd, parent, reinterpret_cast<POINT *>(&area), 2);
    ::InvalidateRect(parent, &area, FALSE);
    // The control itself is transparent: its own area must repaint too.
    ::MapWindowPoints(parent, m_hWnd, reinterpret_cast<POINT *>(&area), 2);
    ::InvalidateRect(m_hWnd, &area, FALSE);
    // The parent is updated first, since the control's own paint copies what is on the screen at
    // that moment.
    if (update) {
        ::UpdateWindow(parent);
        ::UpdateWindow(m_hWnd);
    }
}

// 1 to 3 name the thumb being dragged. 4 repaints everything but starts no drag, as OnMouseMove
// ignores it, and 0 clears the state without repainting.
void FCustomSimpleSlider::SetHotPart(int part)
{
    hotPart = part;
    InvalidatePart(part);
}

void FCustomSimpleSlider::GetChannelContentRect(CRect &rect)
{
    CRect client, track, thumbs[3];
    if (m_hWnd)
        GetClientRect(&client);
    CalcLayout(rect, track, thumbs, client);
    // The same inset that FCustomColorSlider::DrawSlider passes with kSliderPaintChannel; the two
    // must stay equal for a parent that uses both.
    rect.DeflateRect(2, 2);
}

void FCustomSimpleSlider::SendNotify(UINT code, LPARAM extra, const RECT *rect)
{
    if (!m_hWnd)
        return;
    // Lives on the stack and SendMessage returns only after the parent has handled it, so the
    // parent must copy what it wants to keep. Nothing is read back from it. Callers set the new
    // value first, so the parent sees the current state.
    FSliderNotify n = {};
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    n.hdr.code = code;
    n.thumbCount = thumbCount;
    for (int i = 0; i < 3; ++i)
        n.values[i] = values[i];
    n.rangeMin = rangeMin;
    n.rangeMax = rangeMax;
    n.lineStep = lineStep;
    n.pageStep = pageStep;
    if (code == kSliderPaintChannel) {
        n.extra = extra;
        if (rect)
            n.rect = *rect;
    }
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

COLORREF FCustomSimpleSlider::bandColor() const { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF FCustomSimpleSlider::thumbFace(int index) const
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                   light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (thumbCount <= 1)
        return face;
    if (thumbCount == 2)
        return index == 0 ? shadow : light;
    return index == 0 ? shadow : index == 1 ? face : light;
}

void FCustomSimpleSlider::drawChannel(CDC *cdc, const CRect &channel)
{
    HDC dc = cdc->m_hDC;
    CRect r = channel;
    // Each fill covers all but a one pixel edge of the previous one, so the order makes the bevel.
    // A channel 4 high ends with a shadow row, a black row, a 3D light row and a highlight row.
    fill(dc, r, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    r.right -= 1;
    r.bottom -= 1;
    fill(dc, r, ::GetSysColor(COLOR_BTNSHADOW));
    r.left += 1;
    r.top += 1;
    fill(dc, r, ::GetSysColor(COLOR_3DLIGHT));
    r.right -= 1;
    r.bottom -= 1;
    fill(dc, r, RGB(0, 0, 0));
}

void FCustomSimpleSlider2::drawChannel(CDC *cdc, const CRect &channel)
{
    HDC dc = cdc->m_hDC;
    CRect r = channel;
    // Leaves the last row of the channel as it was. Of 4 rows the first is shadow, the second
    // black, the third highlight, and the fourth keeps the band colour.
    r.bottom -= 1;
    fill(dc, r, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    r.right -= 1;
    r.bottom -= 1;
    fill(dc, r, ::GetSysColor(COLOR_BTNSHADOW));
    r.left += 1;
    r.top += 1;
    fill(dc, r, RGB(0, 0, 0));
}

void FCustomSimpleSlider::drawTicks(CDC *cdc, const CRect &track, bool solidPen, bool colourMiddle)
{
    HDC dc = cdc->m_hDC;
    // The gaps of a dotted pen are painted in the DC's background colour, which the fill of the
    // band has just set, so the ticks are drawn after that fill.
    const bool dotted = !solidPen && m_hWnd && !::IsWindowEnabled(m_hWnd);
    HPEN pen = ::CreatePen(dotted ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    if (!pen)
        return;
    HGDIOBJ old = ::SelectObject(dc, pen);
    const bool vertical = isVertical();
    const int a = vertical ? track.top : track.left;
    const int b = vertical ? track.bottom : track.right;
    // The end marks are on the first and last pixel of the track. The two middle formulas differ
    // only when a + b is even: 6 and 108 give 57, or 56 with colourMiddle.
    int marks[3] = {a, colourMiddle ? (a + b - 1) / 2 : (a + b) / 2, b - 1};
    const int nearEdge = vertical ? track.left : track.top;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !middleTick)
            continue;
        // 4 pixels long, from 7 to 3 pixels before the track's near edge.
        if (!vertical) {
            ::MoveToEx(dc, marks[i], nearEdge - 7, nullptr);
            ::LineTo(dc, marks[i], nearEdge - 3);
        } else {
            ::MoveToEx(dc, nearEdge - 7, marks[i], nullptr);
            ::LineTo(dc, nearEdge - 3, marks[i]);
        }
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// The tip's position along the track comes from pixel; the rectangle supplies only the bottom or
// left edge. A horizontal slider's thumb points up, a vertical one's points left.
void FCustomSimpleSlider::drawThumb(CDC *cdc, const CRect &thumb, int pixel, COLORREF face)
{
    HDC dc = cdc->m_hDC;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                   black = RGB(0, 0, 0);
    if (!isVertical()) {
        const int x = pixel, b = thumb.bottom;
        const POINT facePts[] = {{x, b - 7}, {x - 5, b - 2}, {x + 6, b - 2}, {x + 1, b - 7}};
        polygon(dc, facePts, 4, face);
        const POINT shadowPts[] = {{x + 1, b - 7}, {x + 6, b - 2}, {x - 5, b - 2}, {x - 5, b - 1},
                                   {x + 7, b - 1}, {x + 7, b - 2}, {x + 2, b - 7}};
        polygon(dc, shadowPts, 7, shadow);
        ::SetPixelV(dc, x + 1, b - 8, black);
        // Traced for x = 56 and b = 8: black runs down the right slope to 63,6 and along the base
        // row 7, and light runs down the left slope from 56,0 to 50,6. Together they fill exactly
        // the rectangle 50 to 64 that CalcLayout gives.
        for (int i = 0; i <= 5; ++i)
            ::SetPixelV(dc, x + 2 + i, b - 7 + i, black);
        for (int i = x - 5; i <= x + 7; ++i)
            ::SetPixelV(dc, i, b - 1, black);
        ::SetPixelV(dc, x, b - 8, light);
        for (int i = 0; i <= 5; ++i)
            ::SetPixelV(dc, x - 1 - i, b - 7 + i, light);
        ::SetPixelV(dc, x - 6, b - 1, light);
    } else {
        const int L = thumb.left, y = pixel;
        const POINT facePts[] = {{L + 1, y - 1}, {L + 6, y - 6}, {L + 6, y + 5}, {L + 1, y}};
        polygon(dc, facePts, 4, face);
        const POINT shadowPts[] = {{L + 1, y}, {L + 7, y + 6}, {L + 7, y - 6}, {L + 6, y - 6}, {L + 6, y + 4}, {L + 2, y}};
        polygon(dc, shadowPts, 6, shadow);
        const POINT blackPts[] = {{L, y}, {L + 7, y + 7}, {L + 8, y + 6}, {L + 8, y - 6}, {L + 7, y - 6}, {L + 7, y + 6}, {L + 1, y}};
        polygon(dc, blackPts, 7, black);
        ::SetPixelV(dc, L, y - 1, light);
        for (int i = 0; i <= 5; ++i)
            ::SetPixelV(dc, L + 1 + i, y - 2 - i, light);
        ::SetPixelV(dc, L + 7, y - 7, light);
    }
}

void FCustomSimpleSlider::DrawSlider(CDC *target, const CRect &client)
{
    OffScreen off(target->m_hDC, client);
    if (!off.ok())
        return;
    CDC mem;
    // Wraps the borrowed DC for the drawing methods. Detach at the end is required, because the
    // CDC destructor would otherwise delete a DC that OffScreen still uses and deletes itself.
    mem.Attach(off.dc());
    CRect channel, track, thumbs[3];
    CalcLayout(channel, track, thumbs, client);
    const bool vertical = isVertical();
    // Only the strip of the track gets a background, over the full length of the control. Outside
    // it the parent's pixels remain, including behind the ticks.
    CRect band = track;
    if (!vertical) {
        band.left = client.left;
        band.right = client.right;
    } else {
        band.top = client.top;
        band.bottom = client.bottom;
    }
    fill(mem.m_hDC, band, bandColor());
    // DrawFocusRect inverts pixels, so it must follow the fill; drawn over an earlier focus
    // rectangle it would erase it.
    if (m_hWnd && ::GetFocus() == m_hWnd) {
        CRect focus = band;
        if (vertical)
            focus.left += 3;
        else
            focus.top += 3;
        ::DrawFocusRect(mem.m_hDC, &focus);
    }
    if (ticks == 1)
        drawTicks(&mem, track, false, false);
    drawChannel(&mem, channel);
    // Keeps the index inside the three-element arrays whatever thumbCount holds.
    const int count = thumbCount < 1 ? 1 : thumbCount > 3 ? 3 : thumbCount;
    // Drawn from last to first, so the first thumb is on top where thumbs overlap.
    for (int i = count - 1; i >= 0; --i)
        drawThumb(&mem, thumbs[i], valuePixel(values[i], track), thumbFace(i));
    off.copyBack();
    mem.Detach();
}

void FCustomColorSlider::DrawSlider(CDC *target, const CRect &client)
{
    OffScreen off(target->m_hDC, client);
    if (!off.ok())
        return;
    CDC mem;
    mem.Attach(off.dc());
    CRect channel, track, thumbs[3];
    CalcLayout(channel, track, thumbs, client);
    const bool vertical = isVertical();
    CRect band = track;
    if (!vertical) {
        band.left = client.left;
        band.right = client.right;
    } else {
        band.top = client.top;
        band.bottom = client.bottom;
    }
    fill(mem.m_hDC, band, bandColor());
    if (m_hWnd && ::GetFocus() == m_hWnd) {
        CRect focus = band;
        if (vertical)
            focus.left += 3;
        else
            focus.top += 3;
        ::DrawFocusRect(mem.m_hDC, &focus);
    }
    if (ticks == 1)
        drawTicks(&mem, track, true, true);
    drawChannel(&mem, channel);
    CRect inside = channel;
    inside.DeflateRect(2, 2);
    // The parent paints the channel's content into the memory DC while the notification runs, and
    // the handle is of use to it only that long. It must come after drawChannel, whose black
    // centre it covers, and before copyBack.
    if (::RectVisible(mem.m_hDC, &inside))
        SendNotify(kSliderPaintChannel, reinterpret_cast<LPARAM>(mem.m_hDC), &inside);
    const int count = thumbCount < 1 ? 1 : thumbCount > 3 ? 3 : thumbCount;
    for (int i = count - 1; i >= 0; --i)
        drawThumb(&mem, thumbs[i], valuePixel(values[i], track), thumbFace(i));
    off.copyBack();
    mem.Detach();
}

void FCustomSimpleSlider::DrawDisabled(CDC *dc, const CRect &client)
{
    HBITMAP checker = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kCheckerBitmap));
    if (!checker)
        return;
    HBRUSH pattern = ::CreatePatternBrush(checker);
    HDC faceDC = ::CreateCompatibleDC(dc->m_hDC);
    HBITMAP face = ::CreateCompatibleBitmap(dc->m_hDC, client.Width(), client.Height());
    if (pattern && faceDC && face) {
        HGDIOBJ oldFace = ::SelectObject(faceDC, face);
        fill(faceDC, CRect(0, 0, client.Width(), client.Height()), bandColor());
        CRect area = client;
        // Leaves the strip with the tick marks out of the overlay.
        if (ticks == 1) {
            if (isVertical())
                area.left += 6;
            else
                area.top += 6;
        }
        // White pattern bits must be all ones for the operation to pick the
        // source there.
        const COLORREF oldText = ::SetTextColor(dc->m_hDC, RGB(0, 0, 0));
        // A monochrome pattern brush takes the background colour for its 1 bits and the text
        // colour for its 0 bits, so these two colours give all-ones and all-zeros. Where the
        // pattern is zero the slider stays visible.
        const COLORREF oldBk = ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
        HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, pattern);
        ::BitBlt(dc->m_hDC, area.left, area.top, area.Width(), area.Height(), faceDC, area.left - client.left,
                 area.top - client.top, kRopPatternSelectsSource);
        ::SelectObject(dc->m_hDC, oldBrush);
        ::SetTextColor(dc->m_hDC, oldText);
        ::SetBkColor(dc->m_hDC, oldBk);
        ::SelectObject(faceDC, oldFace);
    }
    // Reached on success and on partial failure alike, so each handle is tested on its own. The
    // pattern and face are already selected out by then.
    if (face)
        ::DeleteObject(face);
    if (faceDC)
        ::DeleteDC(faceDC);
    if (pattern)
        ::DeleteObject(pattern);
    ::DeleteObject(checker);
}

void FCustomSimpleSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawSlider(&dc, client);
    // Goes straight onto the paint DC and so must follow DrawSlider, whose copyBack would
    // overwrite it.
    if (!IsWindowEnabled())
        DrawDisabled(&dc, client);
}

// Answers 1 to 3, not an index, so callers subtract 1.
int FCustomSimpleSlider::chooseThumb(int v) const
{
    if (thumbCount <= 1)
        return 1;
    const int d1 = std::abs(v - values[0]), d2 = std::abs(v - values[1]);
    if (thumbCount == 2) {
        if (d1 != d2)
            return d1 < d2 ? 1 : 2;
        // On a tie the side of the press decides. With both thumbs at 20 a press at 30 takes the
        // second and one at 10 the first, so stacked thumbs separate without changing order.
        return v > values[0] ? 2 : 1;
    }
    const int d3 = std::abs(v - values[2]);
    if (d1 < d3) {
        if (d1 != d2)
            return d1 < d2 ? 1 : 2;
        return v > values[0] ? 2 : 1;
    }
    if (d3 < d1) {
        if (d2 != d3)
            return d2 < d3 ? 2 : 3;
        return v > values[1] ? 3 : 2;
    }
    // Thumbs 1 and 3 are equally far and 2 is not considered: with all three at 20, a press at 30
    // takes 3 and one at 10 takes 1, leaving 2 between them.
    return v > values[0] ? 3 : 1;
}

void FCustomSimpleSlider::pressNearest(CPoint p, const CRect &track, const CRect thumbs[3])
{
    const int count = thumbCount < 1 ? 1 : thumbCount > 3 ? 3 : thumbCount;
    const bool vertical = isVertical();
    // Bit i is set when the pointer is on thumb i, so 3 means the first two overlap there, 6 the
    // last two, and 5 or 7 go to the default case.
    int mask = 0;
    for (int i = 0; i < count; ++i)
        if (thumbs[i].PtInRect(p))
            mask |= 1 << i;
    auto beyondCentre = [&](const CRect &r) {
        return vertical ? p.y > (r.top + r.bottom) / 2 : p.x > (r.left + r.right) / 2;
    };
    if (mask) {
        // A thumb under the pointer is taken and dragged; where thumbs
        // overlap, the side of the lower one's centre decides (thumbs 1 and
        // 3 without 2 as all three).
        int g = 0;
        switch (mask) {
        case 1: g = 0; break;
        case 2: g = 1; break;
        case 4: g = 2; break;
        case 3: g = beyondCentre(thumbs[0]) ? 1 : 0; break;
        case 6: g = beyondCentre(thumbs[1]) ? 2 : 1; break;
        default: g = beyondCentre(thumbs[0]) ? 2 : 0; break;
        }
        // Marks the old place; SetHotPart then marks the new one and repaints both together.
        InvalidatePart(5 + g);
        values[g] = valueAt(p, track);
        SetHotPart(g + 1);
        SendNotify(kSliderTaken1 + g);
        SendNotify(kSliderTaken);
        snapped = 0;
        // OnMouseMove compares against this to see whether the drag has crossed snapValue.
        lastDragValue = values[g];
        return;
    }
    if (!track.PtInRect(p))
        return;
    // Elsewhere on the track the nearest thumb moves there in one step.
    const int v = valueAt(p, track);
    // This move is complete at the press, so the released notifications are sent here. hotPart
    // becomes 4 rather than a thumb number, so no drag follows and OnLButtonUp sends nothing more.
    // With one thumb an unchanged value skips the repaint and the moved notification, but the
    // others are still sent.
    if (count == 1) {
        if (v != values[0]) {
            InvalidatePart(5);
            const bool up = v > values[0];
            values[0] = v;
            SetHotPart(4);
            SendNotify(up ? kSliderMovedUp : kSliderMovedDown);
        }
        SendNotify(kSliderValue1);
        SendNotify(kSliderReleased1);
    } else {
        const int k = chooseThumb(v) - 1;
        InvalidatePart(5 + k);
        values[k] = v;
        SendNotify(kSliderValue1 + k);
        SendNotify(kSliderReleased1 + k);
        SetHotPart(4);
    }
    SendNotify(kSliderChanged);
    SendNotify(kSliderReleased);
}

void FCustomSimpleSlider::OnLButtonDown(UINT, CPoint p)
{
    // Keeps mouse moves coming when the pointer leaves the control. It is taken even for a press
    // off the track; OnLButtonUp gives it back.
    SetCapture();
    CRect client, channel, track, thumbs[3];
    GetClientRect(&client);
    CalcLayout(channel, track, thumbs, client);
    if (pressMovesNearest) {
        pressNearest(p, track, thumbs);
        return;
    }
    if (!track.PtInRect(p))
        return;
    const int v = valueAt(p, track);
    // In this mode a press anywhere on the track brings the nearest thumb to the pointer and
    // leaves it hot, so the same press goes on as a drag.
    const int n = chooseThumb(v) - 1;
    InvalidatePart(5 + n);
    values[n] = v;
    SendNotify(kSliderValue1 + n);
    SendNotify(kSliderChanged);
    SetHotPart(n + 1);
    SendNotify(kSliderTaken1 + n);
    SendNotify(kSliderTaken);
    snapped = 0;
    lastDragValue = values[n];
}

void FCustomSimpleSlider::OnMouseMove(UINT, CPoint p)
{
    if (::GetCapture() != m_hWnd || hotPart < 1 || hotPart > 3)
        return;
    CRect client, channel, track, thumbs[3];
    GetClientRect(&client);
    CalcLayout(channel, track, thumbs, client);
    const int n = hotPart - 1;
    const bool vertical = isVertical();
    int v = valueAt(p, track);
    if (keepOrder && thumbCount >= 2) {
        // Thumb 1 stops at thumb 2's value and may equal it: with values 20 and 40, dragging to 55
        // gives 40.
        if (n == 0 && v > values[1])
            v = values[1];
        if (n == 1) {
            if (v < values[0])
                v = values[0];
            if (v > values[2])
                v = values[2];
        }
        if (n == 2 && v < values[1])
            v = values[1];
    }
    const int axis = vertical ? p.y : p.x;
    if (snapped) {
        // snapPoint is not updated while snapped, so the distance is counted from where the snap
        // happened. The thumb holds for 5 pixels of travel and lets go at the sixth.
        const int moved = std::abs(axis - (vertical ? snapPoint.y : snapPoint.x));
        if (moved <= 5)
            return;
        snapped = 0;
    } else if (snap && lastDragValue != snapValue) {
        // Counts a jump over snapValue as well as a hit: from 40 to 53 with snapValue 50 is
        // reached. As lastDragValue equals snapValue right after a snap, the thumb does not snap
        // again until it has moved off.
        const bool reached = (lastDragValue < snapValue && v >= snapValue) || (lastDragValue > snapValue && v <= snapValue);
        if (reached) {
            const int span = rangeMax - rangeMin;
            // The vertical form is one row above valuePixel, because valueAt counts from
            // track.bottom - 1; this is the row that maps back to snapValue.
            const int pixel = vertical ? track.bottom - ::MulDiv(track.Height() - 1, snapValue - rangeMin, span) - 1
                                       : track.left + ::MulDiv(track.Width() - 1, snapValue - rangeMin, span);
            // At one pixel per unit, a pointer at 53 is 3 pixels off and snaps to 50, while a fast
            // move to 60 passes through.
            if (std::abs(axis - pixel) <= 5) {
                v = snapValue;
                snapped = 1;
            }
        }
    }
    // Sets the reference for the distance test above, then the thumb is moved as InvalidatePart
    // requires: mark, change, repaint. The notifications go out on each move that gets here, even
    // if the value is the same.
    snapPoint = p;
    InvalidatePart(5 + n);
    values[n] = v;
    lastDragValue = v;
    InvalidatePart(n + 1);
    SendNotify(kSliderValue1 + n);
    SendNotify(kSliderDragged1 + n);
    SendNotify(kSliderChanged);
    SendNotify(kSliderDragged);
}

void FCustomSimpleSlider::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    // Read only after ReleaseCapture, which sends WM_CAPTURECHANGED to this window before it
    // returns.
    if (!hotPart)
        return;
    // Saved because SetHotPart(0) clears it, so the parent is notified when the drag state is
    // already gone.
    const int part = hotPart;
    SetHotPart(0);
    if (part >= 1 && part <= 3) {
        SendNotify(kSliderReleased1 + part - 1);
        SendNotify(kSliderReleased);
        snapped = 0;
    }
}

void FCustomSimpleSlider::OnKeyDown(UINT key, UINT, UINT)
{
    // The virtual key codes from VK_PRIOR to VK_DOWN are consecutive, and the range holds just the
    // paging, Home, End and arrow keys, so the default case below means Up or Right. With several
    // thumbs there is no current one to move, and keys do nothing.
    if (thumbCount != 1 || key < VK_PRIOR || key > VK_DOWN)
        return;
    int v = values[0];
    switch (key) {
    case VK_PRIOR: v += pageStep; break;
    case VK_NEXT: v -= pageStep; break;
    case VK_END: v = rangeMax; break;
    case VK_HOME: v = rangeMin; break;
    case VK_LEFT:
    case VK_DOWN: v -= lineStep; break;
    default: v += lineStep; break;
    }
    v = clampValue(v);
    // A key that leaves the value as it was, such as End at rangeMax, causes no repaint and no
    // notification.
    if (v == values[0])
        return;
    InvalidatePart(5);
    values[0] = v;
    InvalidatePart(1);
    // A key step reports the value and the change, but none of the taken, dragged or released
    // codes of the mouse.
    SendNotify(kSliderValue1);
    SendNotify(kSliderChanged);
}
