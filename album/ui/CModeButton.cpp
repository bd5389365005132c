#include "album/ui/CModeButton.h"
#include "album/dialogs/CToolButton.h"
#include "controls/ControlSeam.h"

IMPLEMENT_DYNAMIC(CModeButton, CButton)

BEGIN_MESSAGE_MAP(CModeButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int CModeButton::frameFor(UINT itemState) const
{
    if (itemState & ODS_DISABLED)
        return 3;
    if (selected)
        return 2;
    if (hover)
        return 1;
    return 0;
}

void CModeButton::DrawItem(LPDRAWITEMSTRUCT draw)
{
    CRect client;
    GetClientRect(&client);
    drawStripFrame(draw->hDC, client, bitmapId, frameFor(draw->itemState));
}

void CModeButton::setBitmapId(int id)
{
    if (id == bitmapId)
        return;
    bitmapId = id;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CModeButton::setSelected(BOOL on)
{
    on = on ? TRUE : FALSE;
    if (on == selected)
        return;
    selected = on;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CModeButton::OnMouseMove(UINT, CPoint)
{
    if (!timerRunning) {
        FControlSeam::current().setTimer(m_hWnd, kHoverTimer, 100);
        timerRunning = TRUE;
    }
    Default();
}

void CModeButton::OnTimer(UINT_PTR id)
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

void CModeButton::OnLButtonUp(UINT, CPoint p)
{
    if (::GetCapture() != m_hWnd)
        return;
    if (releasedOverSelf(this, p)) {
        selected = TRUE;
        Default();
    } else {
        ::ReleaseCapture();
        ::SendMessageA(m_hWnd, BM_SETSTATE, FALSE, 0);
    }
    focusMainWindow();
}

void CModeButton::OnLButtonDblClk(UINT flags, CPoint p)
{
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
}
