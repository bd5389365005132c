#pragma once
// The frame window: menu, accelerators, the idle update of its menu and bars,
// and the command road: (active view, which the document/view layer adds)
// -> the frame itself -> the application.
#include "platform/mfc/win32/WinApp.h"

#include <vector>

// Frame style bit: the document's name goes into the title.
#define FWS_ADDTOTITLE 0x00008000L

class CControlBar;
class CDocument;
class CView;
struct CCreateContext;
struct CPrintPreviewState;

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
    // Lays the visible control bars along their edges (top and bottom bars
    // across the whole width first, then left and right ones) and gives the
    // rest to the view (the child AFX_IDW_PANE_FIRST).
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // The message line: the first pane of the status bar.
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    // The first part (up to '\n') of the command's string resource.
    virtual void GetMessageString(UINT id, CString &message) const;
    CControlBar *GetControlBar(UINT id);
    void ShowControlBar(CControlBar *bar, BOOL show, BOOL delay);
    // Disables (enables again) the frame's other top-level windows while a
    // modal window of its own is up.
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_nModalCount > 0; }

    CView *GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView *view, BOOL notify = TRUE);
    virtual CDocument *GetActiveDocument();
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context);
    CWnd *CreateView(CCreateContext *context, UINT id = 0xE900);
    void InitialUpdateFrame(CDocument *doc, BOOL makeVisible);
    // The print preview takes the frame over (preview set) or gives it back:
    // the main pane and the standard bars not asked for in the state hidden
    // (what was shown kept there), no menu, and the preview's accelerators
    // (the program's table AFX_IDR_PREVIEW_ACCEL, else Page Down, Page Up
    // and Esc); all put back afterwards. Print.cpp.
    virtual void OnSetPreviewMode(BOOL preview, CPrintPreviewState *state);
    // Set while a print preview shows: the frame's close ends the preview.
    void (*m_lpfnCloseProc)(CFrameWnd *frame) = nullptr;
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
    // Context-help mode (Shift+F1): the next click asks for help on what it hits.
    BOOL m_bHelpMode = FALSE;

    // The standard help commands; a program's frame maps the ids it offers
    // (ID_HELP_FINDER, ID_CONTEXT_HELP, ID_HELP, ID_DEFAULT_HELP) to these.
    void OnHelpFinder();
    void OnHelpIndex();
    void OnHelpUsing();
    // Help on the menu item under the pointer while a menu is open, else on
    // what has the focus (WM_COMMANDHELP up its parents), else on the frame
    // (its resource id on the resource base).
    void OnHelp();
    // Captures the mouse until a click or Esc; a click asks the windows
    // under the point (deepest first, WM_HELPHITTEST with the point in their
    // client coordinates) for a context and shows it. A click on something
    // that answers HTMENU opens that menu, and the command picked there
    // shows its help instead of running.
    void OnContextHelp();
    // The context the window under a screen point gives, or 0.
    static DWORD HelpHitTest(HWND window, POINT screen);

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnSetMessageString(WPARAM, LPARAM);
    void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    void OnClose();
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd *oldWnd);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateKeyIndicator(CCmdUI *ui);
    void OnUpdateControlBarMenu(CCmdUI *ui);
    BOOL OnBarCheck(UINT id);
    // The shell's DDE conversation (application and "system" topic of
    // CWinApp::EnableShellOpen); execute commands go to the application.
    LRESULT OnDDEInitiate(WPARAM client, LPARAM names);
    LRESULT OnDDEExecute(WPARAM client, LPARAM commands);
    LRESULT OnDDETerminate(WPARAM client, LPARAM);
    DECLARE_MESSAGE_MAP()

    UINT m_nIDHelp = 0;
    CView *m_pViewActive = nullptr;
    int m_nModalCount = 0;
    std::vector<HWND> m_disabledByModal;
    UINT m_nIDTracking = 0;
};
