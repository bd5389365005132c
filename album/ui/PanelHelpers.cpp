/*
 * Win32 helpers that send commands to the main window, hit-test child controls and paint one
 * shared face colour.
 */
#include "album/ui/PanelHelpers_p.h"

namespace PanelHelpers {

void sendToMainWindow(UINT command)
{
    CWnd *main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        ::SendMessageA(main->m_hWnd, WM_COMMAND, command, 0);
}

int controlAt(CWnd *panel, CPoint p)
{
    HWND child = ::ChildWindowFromPointEx(panel->m_hWnd, p, CWP_SKIPINVISIBLE);
    if (!child || child == panel->m_hWnd)
        return 0;
    return ::GetDlgCtrlID(child);
}

HBRUSH faceBrush()
{
    // Created on the first call and handed to every later caller, so no caller may delete it.
    static HBRUSH brush = ::CreateSolidBrush(kFace);
    return brush;
}

void fillFace(CWnd *panel, CDC *dc)
{
    CRect r;
    panel->GetClientRect(&r);
    dc->FillSolidRect(&r, kFace);
}

} // namespace PanelHelpers
