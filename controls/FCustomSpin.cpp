#include "controls/FCustomSpin.h"
#include "controls/ControlSeam.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(FCustomSpin, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(FCustomSpin, CSpinButtonCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr UINT kRepeatMilliseconds = 50;
// The first repeat comes with this tick (500 ms after the press).
constexpr int kFirstRepeatTick = 10;

void fill(HDC dc, const CRect &r, COLORREF c)
{
    if (r.IsRectEmpty())
        return;
    ::SetBkColor(dc, c);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void hline(HDC dc, int x0, int x1, int y, COLORREF c) { fill(dc, CRect(x0, y, x1, y + 1), c); }
void vline(HDC dc, int x, int y0, int y1, COLORREF c) { fill(dc, CRect(x, y0, x + 1, y1), c); }

} // namespace

FCustomSpin::Parts FCustomSpin::layoutParts(const CRect &client)
{
    const int h = client.Height();
    const int fifth = (h + 4) / 5;
    const int a = (h - fifth) / 2;
    Parts parts;
    parts.up.SetRect(client.left, client.top, client.right, client.top + a);
    parts.band.SetRect(client.left, client.top + a + 1, client.right, client.top + h - a + 1);
    parts.down.SetRect(client.left, client.top + h - a, client.right, client.bottom);
    return parts;
}

int FCustomSpin::partAt(CPoint p) const
{
    CRect client;
    GetClientRect(&client);
    const Parts parts = layoutParts(client);
    if (parts.band.PtInRect(p))
        return 2;
    if (parts.up.PtInRect(p))
        return 1;
    if (parts.down.PtInRect(p))
        return 3;
    return 0;
}

void FCustomSpin::SetPressedPart(int part)
{
    pressedPart = part;
    if (!m_hWnd)
        return;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

void FCustomSpin::notifyParent(UINT code)
{
    if (!m_hWnd)
        return;
    FSpinNotify n = {};
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    n.hdr.code = code;
    n.value = value;
    n.minimum = minimum;
    n.maximum = maximum;
    n.step = step;
    n.bigStep = bigStep;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void FCustomSpin::updateBuddyText()
{
    HWND buddy = m_hWnd ? reinterpret_cast<HWND>(::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0)) : nullptr;
    if (!buddy)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetWindowTextA(buddy, text);
}

void FCustomSpin::stepBy(int delta)
{
    if (delta > 0)
        value = value + delta < maximum ? value + delta : maximum;
    else
        value = value + delta > minimum ? value + delta : minimum;
    updateBuddyText();
}

void FCustomSpin::OnLButtonDown(UINT flags, CPoint p)
{
    SetCapture();
    const int part = partAt(p);
    const int delta = (flags & MK_SHIFT) ? bigStep : step;
    if (part == 2) {
        SetPressedPart(2);
        dragStartValue = value;
        dragStartY = p.y;
        notifyParent(kSpinBandDown);
        return;
    }
    if (part == 1) {
        SetPressedPart(1);
        stepBy(delta);
        notifyParent(kSpinUp);
    } else if (part == 3) {
        SetPressedPart(3);
        stepBy(-delta);
        notifyParent(kSpinDown);
    }
    repeatCount = 0;
    FControlSeam::current().setTimer(m_hWnd, kRepeatTimer, kRepeatMilliseconds);
}

void FCustomSpin::OnTimer(UINT_PTR id)
{
    if (id != kRepeatTimer)
        return;
    if (++repeatCount > 10000)
        repeatCount = kFirstRepeatTick;
    if (repeatCount < kFirstRepeatTick)
        return;
    const int delta = FControlSeam::current().keyDown(VK_SHIFT) ? bigStep : step;
    if (pressedPart == 1) {
        stepBy(delta);
        notifyParent(kSpinUp);
    } else if (pressedPart == 3) {
        stepBy(-delta);
        notifyParent(kSpinDown);
    }
}

void FCustomSpin::setCursorFor(CPoint p)
{
    HCURSOR wanted = nullptr;
    if (partAt(p) == 2)
        wanted = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kBandCursor));
    if (!wanted)
        wanted = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    if (wanted && ::GetCursor() != wanted)
        ::SetCursor(wanted);
}

void FCustomSpin::OnMouseMove(UINT flags, CPoint p)
{
    if (::GetCapture() != m_hWnd) {
        setCursorFor(p);
        return;
    }
    if (pressedPart == 2) {
        const int delta = (flags & MK_SHIFT) ? bigStep : step;
        long long v = static_cast<long long>(dragStartValue) + static_cast<long long>(dragStartY - p.y) * delta;
        if (v < minimum)
            v = minimum;
        if (v > maximum)
            v = maximum;
        value = static_cast<int>(v);
        updateBuddyText();
        notifyParent(kSpinDragged);
        return;
    }
    // Captured from an arrow: the pressed part follows the cursor, so the
    // repeats pause off the arrows and turn round on the other one.
    const int part = partAt(p);
    const int follow = part == 1 ? 1 : part == 3 ? 3 : 0;
    if (follow != pressedPart)
        SetPressedPart(follow);
}

void FCustomSpin::OnLButtonUp(UINT, CPoint p)
{
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    setCursorFor(p);
    notifyParent(kSpinReleased);
    SetPressedPart(0);
    FControlSeam::current().killTimer(m_hWnd, kRepeatTimer);
}

void FCustomSpin::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.m_hDC;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const Parts parts = layoutParts(client);
    const int a = parts.up.Height();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                   light = ::GetSysColor(COLOR_BTNHIGHLIGHT), black = RGB(0, 0, 0);
    // Border: shadow at top and left, black at right and bottom, and a
    // black line under the up arrow.
    hline(dc, 0, w, 0, shadow);
    vline(dc, 0, 0, h, shadow);
    vline(dc, w - 1, 0, h, black);
    hline(dc, 0, w, h - 1, black);
    hline(dc, 1, w - 1, a - 1, black);

    auto drawFace = [&](CRect r, bool pressed) {
        fill(dc, r, face);
        if (pressed) {
            hline(dc, r.left, r.right, r.top, shadow);
            vline(dc, r.left, r.top, r.bottom, shadow);
        } else {
            hline(dc, r.left, r.right, r.top, light);
            vline(dc, r.left, r.top, r.bottom, light);
            vline(dc, r.right - 1, r.top, r.bottom, shadow);
            hline(dc, r.left, r.right, r.bottom - 1, shadow);
        }
    };
    CRect upFace = parts.up;
    upFace.DeflateRect(1, 1);
    CRect downFace = parts.down;
    downFace.DeflateRect(1, 1);
    downFace.OffsetRect(0, -1);
    drawFace(upFace, pressedPart == 1);
    drawFace(downFace, pressedPart == 3);

    // Triangles 5 pixels wide in rows of 1, 3, 5 (up) and 5, 3, 1 (down).
    const int column = (w - 7) / 2 + 1;
    const int upTop = (a - 5) / 2 + 2;
    const int downTop = h - a + (a - 5) / 2 + 1;
    for (int row = 0; row < 3; ++row) {
        const int upShift = pressedPart == 1 ? 1 : 0;
        const int half = row;
        hline(dc, column + 2 - half + upShift, column + 3 + half + upShift, upTop + row + upShift, black);
        const int downShift = pressedPart == 3 ? 1 : 0;
        const int downHalf = 2 - row;
        hline(dc, column + 2 - downHalf + downShift, column + 3 + downHalf + downShift, downTop + row + downShift,
              black);
    }
    CRect band = parts.band;
    band.DeflateRect(1, 0);
    band.bottom -= 1;
    fill(dc, band, pressedPart == 2 ? shadow : face);
}
