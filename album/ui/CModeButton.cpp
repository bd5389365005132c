/*
 * Chooses a button's frame in a fixed order, disabled first, and turns a mouse release into a
 * selection.
 */
#include "album/ui/CModeButton.h"

IMPLEMENT_DYNAMIC(CModeButton, CToolButton)

BEGIN_MESSAGE_MAP(CModeButton, CToolButton)
ON_WM_LBUTTONUP()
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

void CModeButton::OnLButtonUp(UINT, CPoint p)
{
    // Without the capture the press did not begin on this button, so the release is ignored.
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
