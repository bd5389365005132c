#pragma once
// The frame window: menu, accelerators, the idle update of its menu and bars,
// and the command road: (active view, which the document/view layer adds)
// -> the frame itself -> the application.
#include "platform/mfc/win32/WinApp.h"

// Frame style bit: the document's name goes into the title.
#define FWS_ADDTOTITLE 0x00008000L

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT &rect = rectDefault,
                CWnd *parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0, void *context = nullptr);
    // Menu, accelerators, title (the string resource's first part) and icon
    // of one resource id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd *parent = nullptr,
                           void *context = nullptr);
    BOOL LoadAccelTable(LPCSTR name);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    // Updates the items of a menu (a pop-up being opened, or the menu bar's
    // pop-ups at idle time) through ON_UPDATE_COMMAND_UI.
    void UpdateMenuCmdUI(CMenu *menu, BOOL disableIfNoHandler);

    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    void PostNcDestroy() override;

    HACCEL m_hAccelTable = nullptr;
    // Items without a command handler are greyed in menus.
    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
    void OnClose();
    DECLARE_MESSAGE_MAP()

    UINT m_nIDHelp = 0;
};
