/*
 * Hosts one menu control that fills the bar and swaps its menu when the frame's mode changes.
 * OnCreate loads the first menu, and OnUpdateCmdUI picks the one for the current mode through
 * setMenu(), which compares it with currentMenu.
 */
#include "album/ui/LumoroMenuBar.h"

#include "album/ui/BarHelpers_p.h"
#include "album/ui/CLumoroMainFrame.h"

IMPLEMENT_DYNAMIC(LumoroMenuBar, CControlBar)

BEGIN_MESSAGE_MAP(LumoroMenuBar, CControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int LumoroMenuBar::lastWidth = 0;

CSize LumoroMenuBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0x3FFF, menuBar.GetBarHeight()); }

CSize LumoroMenuBar::CalcDynamicLayout(int, DWORD) { return CSize(0x7FFF, menuBar.GetBarHeight()); }

BOOL LumoroMenuBar::Create(CWnd *parent, UINT id)
{
    SetBarStyle(0x8004);
    if (!LumoroBars::createBarWindow(this, parent, "LumoroMenuBar", CRect(0, 0, 216, 19), id))
        return FALSE;
    if (!menuBar.m_hWnd)
        return FALSE;
    EnableDocking(0x2000);
    SetBarStyle(0x2004);
    return TRUE;
}

int LumoroMenuBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(0, WS_CLIPCHILDREN);
    menuBar.setFaceColor(LumoroBars::kFace);
    if (!menuBar.Create("", WS_CHILD | SS_NOTIFY, CRect(0, 0, 300, 30), this, kMenuCtrlId))
        return -1;
    menuBar.ShowWindow(SW_SHOW);
    menuBar.LoadMenuBar(128);
    // Must match the menu just loaded, or setMenu() would skip or repeat a load.
    currentMenu = 128;
    return 0;
}

void LumoroMenuBar::OnUpdateCmdUI(CFrameWnd *target, BOOL)
{
    const CLumoroMainFrame *frame = dynamic_cast<CLumoroMainFrame *>(target);
    if (!frame)
        return;
    setMenu(frame->mode == 0 ? 128 : 129);
}

// False before the control exists, so the caller can go on handling the key.
BOOL LumoroMenuBar::translateKey(MSG *msg) { return menuBar.m_hWnd && menuBar.TranslateMenuKey(msg); }

void LumoroMenuBar::setMenu(UINT menuId)
{
    // Idle updates come here repeatedly; this keeps them from reloading the same menu.
    if (menuId == currentMenu)
        return;
    currentMenu = menuId;
    menuBar.LoadMenuBar(menuId);
}

void LumoroMenuBar::OnSize(UINT, int cx, int cy)
{
    // Only the newly uncovered strip is repainted: 800 to 1000 invalidates x 800 to 1000.
    if (cx > lastWidth) {
        CRect band(lastWidth, 0, cx, cy);
        InvalidateRect(&band);
    }
    lastWidth = cx;
    if (menuBar.m_hWnd)
        menuBar.MoveWindow(0, 0, cx, cy);
}

BOOL LumoroMenuBar::OnEraseBkgnd(CDC *dc)
{
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}
