#pragma once
// The menu strip under the mode bar: hosts the drawn menu bar and shows the
// start-page menu (128) in frame mode 0 and the editing menu (129) otherwise.
#include "controls/FMenuBarCtrl.h"
#include "platform/mfc/win32/AfxWin.h"

class LumoroMenuBar : public CControlBar {
    DECLARE_DYNAMIC(LumoroMenuBar)
public:
    static constexpr UINT kMenuCtrlId = 8192;

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler) override;
    virtual BOOL Create(CWnd *parent, UINT id);

    BOOL translateKey(MSG *msg);
    void setMenu(UINT menuId);

    FMenuBarCtrl menuBar;
    UINT currentMenu = 128;

    // One value shared by all menu bars (the widest width seen).
    static int lastWidth;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC *dc);
    DECLARE_MESSAGE_MAP()
};
