/*
 * Setters store the state and invalidate without erasing; DrawItem later turns that state into one
 * strip frame.
 */
#include "album/dialogs/YCtrlCmdButton.h"

#include "album/dialogs/CToolButton.h"

IMPLEMENT_DYNAMIC(YCtrlCmdButton, CButton)

BEGIN_MESSAGE_MAP(YCtrlCmdButton, CButton)
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void YCtrlCmdButton::setBitmapId(int id)
{
    if (id == bitmapId)
        return;
    bitmapId = id;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void YCtrlCmdButton::setChecked(bool on)
{
    if (on == checked)
        return;
    checked = on;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

int YCtrlCmdButton::frameFor(UINT itemState) const
{
    // Disabled outranks pressed and checked; with the disabled frame off, a disabled but checked
    // button still gives frame 1.
    if (useDisabledFrame && (itemState & ODS_DISABLED))
        return 2;
    return (itemState & ODS_SELECTED) || checked ? 1 : 0;
}

void YCtrlCmdButton::DrawItem(LPDRAWITEMSTRUCT draw)
{
    if (!draw)
        return;
    drawStripFrame(draw->hDC, draw->rcItem, bitmapId, frameFor(draw->itemState));
}

void YCtrlCmdButton::OnLButtonUp(UINT, CPoint p)
{
    // Must precede Default(): the standard release gives up the capture tested here and sends the
    // click, so the parent already finds the button checked.
    if (::GetCapture() == m_hWnd && releasedOverSelf(this, p) && autoCheck)
        setChecked(true);
    Default(); // the standard release: a click only over the button
    focusMainWindow();
}
