#include "platform/mfc/win32/FrameWnd.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() { m_bAutoDelete = TRUE; }

CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA &cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The title is set by OnUpdateFrameTitle, not by the style bit.
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, CWnd *parent, LPCSTR menuName,
                       DWORD exStyle, void *context)
{
    (void)context;
    HMENU menu = nullptr;
    if (menuName) {
        menu = ::LoadMenuA(AfxGetResourceHandle(), menuName);
        if (!menu) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = title;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : width,
                  rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : height, parent ? parent->m_hWnd : nullptr, menu)) {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd *parent, void *context)
{
    m_nIDHelp = resourceId;
    CString title;
    if (title.LoadString(resourceId)) {
        const int nl = title.Find('\n');
        m_strTitle = nl >= 0 ? title.Left(nl) : title;
    }
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    if (!Create(cls, m_strTitle, style, rectDefault, parent, MAKEINTRESOURCEA(resourceId), 0, context))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR name)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), name);
    return m_hAccelTable != nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    if (cmdShow == -1)
        cmdShow = ::IsWindowVisible(m_hWnd) ? (::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW) : SW_SHOWNORMAL;
    ShowWindow(cmdShow);
    BringWindowToTop();
}

void CFrameWnd::RecalcLayout(BOOL) {}

void CFrameWnd::OnUpdateFrameTitle(BOOL)
{
    if (!m_strTitle.IsEmpty()) {
        CString now;
        GetWindowText(now);
        if (now != m_strTitle)
            SetWindowText(m_strTitle);
    }
}

void CFrameWnd::SetMessageText(LPCSTR) {}
void CFrameWnd::SetMessageText(UINT) {}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // The frame, then the application: the first handler wins.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp *app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG *msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

void CFrameWnd::UpdateMenuCmdUI(CMenu *menu, BOOL disableIfNoHandler)
{
    if (!menu)
        return;
    CCmdUI state;
    state.m_pMenu = menu;
    state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = menu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue; // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A pop-up: its items are updated when it opens (and at idle).
            if (CMenu *sub = menu->GetSubMenu(static_cast<int>(state.m_nIndex)))
                UpdateMenuCmdUI(sub, disableIfNoHandler);
            continue;
        }
        state.m_pSubMenu = nullptr;
        state.DoUpdate(this, disableIfNoHandler && state.m_nID < 0xF000);
        // The handler may have added or removed items.
        state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd)) {
        UpdateMenuCmdUI(GetMenu(), m_bAutoMenuEnable);
        OnUpdateFrameTitle(TRUE);
    }
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu *popup, UINT, BOOL sysMenu)
{
    if (!sysMenu)
        UpdateMenuCmdUI(popup, m_bAutoMenuEnable);
}

void CFrameWnd::OnClose()
{
    // The application's main frame ends the program when it goes.
    DestroyWindow();
}

CFrameWnd *CWnd::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd *w = FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd *>(w);
    }
    return nullptr;
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_INITMENUPOPUP()
ON_WM_CLOSE()
END_MESSAGE_MAP()
