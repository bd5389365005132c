/*
 * Draws a button from a bitmap strip and tracks hover, selection and release. Mouse movement
 * starts a timer, whose ticks set or clear the hover flag from the cursor position; DrawItem turns
 * the flags and the item state into a frame number. Changes of state only invalidate the window,
 * so the picture follows with the next draw.
 */
#include "album/dialogs/CToolButton.h"
#include "album/model/win32/AlbumWindows.h"
#include "controls/ControlSeam.h"

IMPLEMENT_DYNAMIC(CToolButton, CButton)

BEGIN_MESSAGE_MAP(CToolButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void drawStripFrame(HDC dc, const RECT &rect, int bitmapId, int frame)
{
    if (bitmapId < 0)
        return;
    HBITMAP strip = ::CreateMappedBitmap(AfxGetResourceHandle(), bitmapId, 0, nullptr, 0);
    if (!strip)
        return;
    HDC mem = ::CreateCompatibleDC(dc);
    if (mem) {
        HGDIOBJ old = ::SelectObject(mem, strip);
        // The rectangle's width is also the frame pitch: frame 3 of a 24-pixel button is copied
        // from x = 72.
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        ::BitBlt(dc, rect.left, rect.top, w, h, mem, frame * w, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::DeleteObject(strip);
}

// Compares control ids, not handles, so another window with the same id also counts.
bool releasedOverSelf(CWnd *button, CPoint p)
{
    ::ClientToScreen(button->m_hWnd, &p);
    HWND under = ::WindowFromPoint(p);
    return under && ::GetDlgCtrlID(under) == ::GetDlgCtrlID(button->m_hWnd);
}

int CToolButton::frameFor(UINT itemState) const
{
    // The order is the priority: a greyed disabled state beats hover, and hover beats selected.
    if ((itemState & ODS_DISABLED) && greyWhenDisabled)
        return 3;
    if (hover)
        return (itemState & ODS_SELECTED) ? 4 : 1;
    if (selected)
        return 2;
    return 0;
}

void CToolButton::DrawItem(LPDRAWITEMSTRUCT draw)
{
    CRect client;
    GetClientRect(&client);
    drawStripFrame(draw->hDC, client, bitmapId, frameFor(draw->itemState));
}

void CToolButton::setBitmapId(int id)
{
    if (id == bitmapId)
        return;
    bitmapId = id;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CToolButton::setSelected(BOOL on)
{
    // Reduced to TRUE or FALSE first, so that 5 on a selected button is no change.
    on = on ? TRUE : FALSE;
    if (on == selected)
        return;
    selected = on;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CToolButton::OnMouseMove(UINT, CPoint)
{
    // One timer serves the whole stay of the cursor; OnTimer stops it once the cursor is outside.
    if (!timerRunning) {
        FControlSeam::current().setTimer(m_hWnd, kHoverTimer, kHoverMilliseconds);
        timerRunning = TRUE;
    }
    Default();
}

void CToolButton::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer) {
        Default();
        return;
    }
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(FControlSeam::current().cursorPos())) {
        if (!hover) {
            hover = TRUE;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        return;
    }
    FControlSeam::current().killTimer(m_hWnd, kHoverTimer);
    timerRunning = FALSE;
    if (hover) {
        hover = FALSE;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CToolButton::OnLButtonUp(UINT, CPoint p)
{
    // Without the capture no press is in progress on this button, so the release is ignored.
    if (::GetCapture() != m_hWnd)
        return;
    if (releasedOverSelf(this, p)) {
        // Toggled before the standard processing, so that whoever receives the click already sees
        // the new state.
        if (toggleStyle)
            selected = !selected;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        Default(); // the standard processing, which sends the click
    } else {
        // Elsewhere: let go without a click.
        ::ReleaseCapture();
        ::SendMessageA(m_hWnd, BM_SETSTATE, FALSE, 0);
    }
    focusMainWindow();
}

void CToolButton::OnLButtonDblClk(UINT flags, CPoint p)
{
    // The second press of a double click is handled as an ordinary press, so quick clicking loses
    // none.
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
}
