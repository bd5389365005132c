/*
 * Implements the top-level frame window: its creation from one resource id, the layout of bars and
 * view, command routing, menu and title updates, help, modal state and the shell's DDE requests.
 * Creation runs from LoadFrame through Create to OnCreate, which makes the view;
 * InitialUpdateFrame then activates that view and shows the frame. Commands and menu updates go
 * through OnCmdMsg, which tries the active view, the frame and the application in turn. The active
 * view pointer, the modal counter and the help-mode flag are the state that these paths share. A
 * frame deletes itself when its window goes, so it must be made with new.
 */
#include "platform/mfc/win32/FrameWnd.h"

#include "platform/mfc/win32/Bars.h"
#include "platform/mfc/win32/Doc.h"
#include "platform/mfc/win32/WinApp.h"

#include <dde.h>

#include <cstring>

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
    // Only a caller that names no class gets this default. A system colour used as a class brush
    // is passed as its index plus one, since an index of zero would otherwise read as no brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The title is set by OnUpdateFrameTitle, not by the style bit.
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

// The last step of the window's life: nothing may touch the frame after this, and a frame on the
// stack or inside another object would be deleted wrongly.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, CWnd *parent, LPCSTR menuName,
                       DWORD exStyle, void *context)
{
    HMENU menu = nullptr;
    if (menuName) {
        menu = ::LoadMenuA(AfxGetResourceHandle(), menuName);
        if (!menu) {
            // No window exists yet, so no destroy message will come to delete the frame; it is
            // done here by hand. After a FALSE from Create the caller must not use the pointer
            // again.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = title;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // rectDefault marks "let Windows choose" in its left value only, so the width and height are
    // replaced by CW_USEDEFAULT as well. A rectangle of 10, 10, 210, 110 passes a size of 200 by
    // 100.
    if (!CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : width,
                  rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : height, parent ? parent->m_hWnd : nullptr, menu,
                  context)) {
        // Only the local handle is used on this path, because the frame may already have deleted
        // itself along with its window.
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

// Uses one resource id for the title string, icon, menu and accelerators. The menu must exist or
// creation fails; a missing string or accelerator table does not stop the frame from loading.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd *parent, void *context)
{
    m_nIDHelp = resourceId;
    CString title;
    if (title.LoadString(resourceId)) {
        // A string such as "Editor\nUntitled" gives the title "Editor"; without a line break the
        // whole string is used.
        const int nl = title.Find('\n');
        m_strTitle = nl >= 0 ? title.Left(nl) : title;
    }
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    // On failure the frame may be gone, so the method returns without touching a member.
    if (!Create(cls, m_strTitle, style, rectDefault, parent, MAKEINTRESOURCEA(resourceId), 0, context))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR name)
{
    // A second table is refused rather than replacing the first, so the handle the destructor
    // frees is the one that was loaded.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), name);
    return m_hAccelTable != nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    // -1 means "choose by the present state": a minimized window is restored, a visible one stays
    // as it is, and a hidden one is shown at its normal size.
    if (cmdShow == -1)
        cmdShow = ::IsWindowVisible(m_hWnd) ? (::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW) : SW_SHOWNORMAL;
    ShowWindow(cmdShow);
    BringWindowToTop();
}

// Shrinks one rectangle bar by bar and gives what is left to the main pane. In a 640 by 480 client
// area, a top bar 28 high and a bottom bar 20 high leave 28 to 460; a left bar 100 wide then
// leaves the pane 540 by 432. Bars on the same edge stack in window order, topmost window nearest
// the edge.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    CRect rest;
    GetClientRect(&rest);
    // Top and bottom bars first (full width), then left and right ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CWnd *w = FromHandlePermanent(child);
            // The style bit is tested rather than IsWindowVisible, which would also be false while
            // the frame itself is still hidden, as it is when InitialUpdateFrame lays it out.
            if (!w || !w->IsKindOf(RUNTIME_CLASS(CControlBar)) || !(w->GetStyle() & WS_VISIBLE))
                continue;
            CControlBar *bar = static_cast<CControlBar *>(w);
            const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
            const bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
            // Pass 0 takes the horizontal bars and pass 1 the vertical ones. A bar with no
            // alignment is left where it is and takes no room.
            if ((pass == 0) != horizontal || align == 0)
                continue;
            const CSize size = bar->CalcDynamicLayout(-1, LM_STRETCH | (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
            CRect r = rest;
            if (align & CBRS_ALIGN_TOP) {
                r.bottom = r.top + size.cy;
                rest.top = r.bottom;
            } else if (align & CBRS_ALIGN_BOTTOM) {
                r.top = r.bottom - size.cy;
                rest.bottom = r.top;
            } else if (align & CBRS_ALIGN_LEFT) {
                r.right = r.left + size.cx;
                rest.left = r.right;
            } else {
                r.left = r.right - size.cx;
                rest.right = r.left;
            }
            bar->MoveWindow(&r);
        }
    }
    // Bars larger than the client area would turn the rectangle inside out; the pane then gets a
    // size of zero instead of a negative one.
    if (rest.bottom < rest.top)
        rest.bottom = rest.top;
    if (rest.right < rest.left)
        rest.right = rest.left;
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::MoveWindow(pane, rest.left, rest.top, rest.Width(), rest.Height(), TRUE);
}

// A bar's child window id is also the command id that shows or hides it, which lets the View menu
// handlers pass their command id straight in. Returns null when the child is missing or is not a
// control bar.
CControlBar *CFrameWnd::GetControlBar(UINT id)
{
    CWnd *w = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id)));
    return w && w->IsKindOf(RUNTIME_CLASS(CControlBar)) ? static_cast<CControlBar *>(w) : nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar *bar, BOOL show, BOOL delay)
{
    if (!bar)
        return;
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    // With delay set the caller must run RecalcLayout itself, for example once after changing
    // several bars.
    if (!delay)
        RecalcLayout();
}

void CFrameWnd::BeginModalState()
{
    // Calls nest: only the first one disables windows and only the matching last EndModalState
    // enables them, so each begin needs its end.
    if (m_nModalCount++ > 0)
        return;
    // Every enabled top-level window of this thread owned by the frame, and
    // the frame itself.
    const DWORD thread = ::GetCurrentThreadId();
    m_disabledByModal.clear();
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // Windows that are already disabled are not recorded, so EndModalState does not enable
        // something that was disabled for another reason.
        if (::GetWindowThreadProcessId(h, nullptr) != thread || !::IsWindowEnabled(h) || !::IsWindowVisible(h))
            continue;
        if (h == m_hWnd || ::GetWindow(h, GW_OWNER) == m_hWnd) {
            ::EnableWindow(h, FALSE);
            m_disabledByModal.push_back(h);
        }
    }
}

void CFrameWnd::EndModalState()
{
    if (m_nModalCount == 0 || --m_nModalCount > 0)
        return;
    // A recorded window may have been destroyed while the modal one was up, hence the check before
    // each handle is used.
    for (HWND h : m_disabledByModal)
        if (::IsWindow(h))
            ::EnableWindow(h, TRUE);
    m_disabledByModal.clear();
}

void CFrameWnd::SetActiveView(CView *view, BOOL notify)
{
    CView *old = m_pViewActive;
    if (view == old)
        return;
    // Stored before either view is told, so a handler that asks the frame for its active view gets
    // the new one. The old view hears first, then the new one.
    m_pViewActive = view;
    if (notify && old)
        old->OnActivateView(FALSE, view, old);
    if (notify && view) {
        view->OnActivateView(TRUE, view, old);
        // Focus moves only to a visible view that lacks it; a hidden frame takes no focus while it
        // is being built.
        if (::GetFocus() != view->m_hWnd && ::IsWindowVisible(view->m_hWnd))
            view->SetFocus();
    }
}

CDocument *CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

// Makes the view from the runtime class in the context. The result is null when there is no class,
// when the object is not a window, or when its window can't be created. Only the object that is
// not a window is deleted here.
CWnd *CFrameWnd::CreateView(CCreateContext *context, UINT id)
{
    CObject *made = context && context->m_pNewViewClass ? context->m_pNewViewClass->CreateObject() : nullptr;
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete made;
        return nullptr;
    }
    CWnd *view = static_cast<CWnd *>(made);
    // A view deletes itself when its window goes, also when creation fails.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    return view;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext *context)
{
    // A frame without a view class is valid: creation succeeds and the client area stays empty.
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The context given to Create comes back as the creation parameter. Returning -1 makes Windows
    // destroy the new window and fail the creation call.
    return OnCreateClient(cs, static_cast<CCreateContext *>(cs->lpCreateParams)) ? 0 : -1;
}

void CFrameWnd::InitialUpdateFrame(CDocument *doc, BOOL makeVisible)
{
    CView *view = m_pViewActive;
    if (!view) {
        CWnd *pane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView *>(pane);
            // Set without notice, because the view has not had its first update yet; the
            // activation call follows further down once it has.
            SetActiveView(view, FALSE);
        }
    }
    // Every view of the frame gets its first update.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible) {
        if (view)
            view->OnActivateView(TRUE, view, view);
        // The layout is done before the frame is shown, so the view appears at its final size.
        RecalcLayout();
        CWinApp *app = AfxGetApp();
        // The main window opens the way the program was asked to start, but just once: the stored
        // value is then set to -1, and later calls choose by the window's state.
        ActivateFrame(app && app->m_pMainWnd == this ? app->m_nCmdShow : -1);
        if (app && app->m_pMainWnd == this)
            app->m_nCmdShow = -1;
    }
    (void)doc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::GetMessageString(UINT id, CString &message) const
{
    CString text;
    if (text.LoadString(id)) {
        const int nl = text.Find('\n');
        message = nl >= 0 ? text.Left(nl) : text;
    } else {
        message.Empty();
    }
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, and laying it out would squeeze the pane to
    // nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd *oldWnd)
{
    // Focus given to the frame is passed on to its view, so typing reaches the document after the
    // program is switched to.
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text pointer wins over a string id. With neither, the text stays empty and clears the
    // pane, and a frame without a status bar ignores the message.
    CString text;
    if (lParam)
        text = reinterpret_cast<LPCSTR>(lParam);
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), text);
    CWnd *w = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR));
    if (w && w->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        static_cast<CStatusBar *>(w)->SetPaneText(0, text);
    return 0;
}

void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags, HMENU menu)
{
    // The item's prompt on the message line; the idle text when the menu
    // closes or a pop-up or separator is under the pointer.
    UINT id = AFX_IDS_IDLEMESSAGE;
    // Flags of 0xFFFF with no menu tell that the menu was closed. For a pop-up the item value is a
    // position and not a command id, so it must not be looked up as a string.
    if (!(flags == 0xFFFF && !menu) && !(flags & (MF_SEPARATOR | MF_POPUP)) && itemId)
        id = itemId;
    // Sends the prompt only when the item changes. The stored id also tells OnHelp which menu item
    // the user is on.
    if (id != m_nIDTracking) {
        m_nIDTracking = id;
        SendMessage(WM_SETMESSAGESTRING, id);
    }
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI *ui)
{
    const int key = ui->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, so the indicator shows the lock being on and
    // not the key being held down.
    ui->Enable(::GetKeyState(key) & 1);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI *ui)
{
    CControlBar *bar = GetControlBar(ui->m_nID);
    if (!bar) {
        // This frame has no such bar, so another handler in the route may answer for the item.
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsVisible());
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar *bar = GetControlBar(id);
    // FALSE lets the command go on to the next handler; TRUE ends its route.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::SetMessageText(LPCSTR text) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text)); }
void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, id); }

void CFrameWnd::OnUpdateFrameTitle(BOOL)
{
    if (!m_strTitle.IsEmpty()) {
        CString now;
        GetWindowText(now);
        // This runs at each idle update, so the text is set only when it differs, which avoids
        // redrawing the caption for nothing.
        if (now != m_strTitle)
            SetWindowText(m_strTitle);
    }
}


BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // The active view (and through it the document), the frame, then the
    // application: the first handler wins.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Each step runs only if the one before it returned FALSE, so a view can override a frame
    // command and a frame can override an application command.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp *app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command picked from a menu or key in context-help mode shows its
    // help instead of running.
    if (m_bHelpMode && lParam == 0 && LOWORD(wParam) != ID_CONTEXT_HELP) {
        // Clearing the flag also ends the message loop in OnContextHelp.
        m_bHelpMode = FALSE;
        WinHelp(HID_BASE_COMMAND + LOWORD(wParam), HELP_CONTEXT);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CFrameWnd::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CFrameWnd::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

void CFrameWnd::OnHelp()
{
    if (m_bHelpMode)
        return;
    // While a menu is open the tracked id names the highlighted item, and that comes before
    // whatever has the focus.
    if (m_nIDTracking && m_nIDTracking != AFX_IDS_IDLEMESSAGE) {
        WinHelp(HID_BASE_COMMAND + m_nIDTracking, HELP_CONTEXT);
        return;
    }
    // Asks from the focused window upward, stopping before the frame; the first window that
    // returns nonzero has shown its own help.
    for (HWND w = ::GetFocus(); w && w != m_hWnd; w = ::GetParent(w))
        if (::SendMessageA(w, WM_COMMANDHELP, 0, 0))
            return;
    WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

DWORD CFrameWnd::HelpHitTest(HWND window, POINT screen)
{
    // The climb ends at the first window that is not a child, because GetParent would return the
    // owner of a pop-up and the search would leave that window. The point is converted again for
    // each window, as each expects its own client coordinates.
    for (HWND w = window; w; w = (::GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? ::GetParent(w) : nullptr) {
        POINT client = screen;
        ::ScreenToClient(w, &client);
        // 0 and -1 both say the window has no help there: its parent decides.
        const LRESULT context = ::SendMessageA(w, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y));
        if (context != 0 && context != -1)
            return static_cast<DWORD>(context);
    }
    return 0;
}

void CFrameWnd::OnContextHelp()
{
    if (m_bHelpMode)
        return;
    // Runs its own message loop, which ends on a click, Esc, the right button, a quit message, or
    // when OnCommand clears the flag. Other messages are dispatched as usual, so painting and
    // timers go on.
    m_bHelpMode = TRUE;
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursorA(nullptr, IDC_HELP));
    MSG msg;
    while (m_bHelpMode) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the application's loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            m_bHelpMode = FALSE;
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) {
            // The casts to short keep coordinates negative on a monitor to the left of or above
            // the main one: 0xFFF6 must read as -10, not 65526. Non-client clicks already carry
            // screen coordinates, client clicks do not.
            POINT screen = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            if (msg.message == WM_LBUTTONDOWN)
                ::ClientToScreen(msg.hwnd, &screen);
            // The deepest visible child under the point.
            HWND hit = m_hWnd;
            // Goes down one level at a time, since ChildWindowFromPointEx looks only at direct
            // children. It stops when no child, or the window itself, is returned.
            for (;;) {
                POINT p = screen;
                ::ScreenToClient(hit, &p);
                HWND child = ::ChildWindowFromPointEx(hit, p, CWP_SKIPINVISIBLE);
                if (!child || child == hit)
                    break;
                hit = child;
            }
            const LRESULT area =
                ::SendMessageA(hit, WM_NCHITTEST, 0, MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y)));
            if (area == HTMENU) {
                // The drawn menu opens; the command picked there gives help.
                ::ReleaseCapture();
                POINT client = screen;
                ::ScreenToClient(hit, &client);
                ::SendMessageA(hit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
                // If help mode is still on after the menu, nothing was picked; the mouse is
                // captured again and the loop waits for the next click.
                if (m_bHelpMode)
                    ::SetCapture(m_hWnd);
                continue;
            }
            m_bHelpMode = FALSE;
            DWORD context = HelpHitTest(hit, screen);
            // No window on the way up offered a context, so the frame's own help is shown.
            if (!context)
                context = HID_BASE_RESOURCE + m_nIDHelp;
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            WinHelp(context, HELP_CONTEXT);
            return;
        }
        if (msg.message == WM_RBUTTONDOWN) {
            m_bHelpMode = FALSE;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    m_bHelpMode = FALSE;
    // Reached by the ways out that show no help here. The capture is released only if the frame
    // still holds it, so that of another window is left alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CFrameWnd::PreTranslateMessage(MSG *msg)
{
    // Accelerators are tried before the message is dispatched; a key that matches becomes a
    // command and does not reach the focused window as typing.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// Walks the menu by position and lets the command route enable, check or rename each item.
// Submenus are updated by recursion, each level with its own state.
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
        // Items without a handler are greyed only when the caller asks for it, and ids from 0xF000
        // up are left out of that.
        state.DoUpdate(this, disableIfNoHandler && state.m_nID < 0xF000);
        // The handler may have added or removed items.
        state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // A hidden or minimized frame shows neither menu nor title, so the work is skipped.
    if (::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd)) {
        UpdateMenuCmdUI(GetMenu(), m_bAutoMenuEnable);
        OnUpdateFrameTitle(TRUE);
    }
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu *popup, UINT, BOOL sysMenu)
{
    // The system menu is left to Windows, which sets the state of its own items.
    if (!sysMenu)
        UpdateMenuCmdUI(popup, m_bAutoMenuEnable);
}

void CFrameWnd::OnClose()
{
    // The document may refuse (its changes unsaved and the user cancels).
    CWinApp *app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        // Closing the documents destroys their frames, this one too.
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(m_hWnd) || !FromHandlePermanent(m_hWnd))
            return;
    } else if (CDocument *doc = GetActiveDocument()) {
        // Any other frame asks its document first, and a refusal leaves the window open.
        if (!doc->CanCloseFrame(this))
            return;
    }
    DestroyWindow();
}

CFrameWnd *CWnd::GetParentFrame() const
{
    // The search starts at the parent, so a frame does not find itself. Only windows with a
    // permanent object are considered, and null means that no frame is above.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd *w = FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd *>(w);
    }
    return nullptr;
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_CLOSE()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

// ---- the shell's DDE conversation ----------------------------------------------------------

LRESULT CFrameWnd::OnDDEInitiate(WPARAM client, LPARAM names)
{
    CWinApp *app = AfxGetApp();
    // Answers only when both the application and topic atoms match; a zero application atom means
    // that the conversation is not offered. The reply is sent and not posted, as DDE requires
    // during an initiate.
    if (app && app->m_atomApp && LOWORD(names) == app->m_atomApp && HIWORD(names) == app->m_atomSystemTopic) {
        // The answer's atoms belong to the client, which deletes them.
        ::SendMessageA(reinterpret_cast<HWND>(client), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
                       MAKELPARAM(::GlobalAddAtomA(app->m_pszExeName), ::GlobalAddAtomA("system")));
    }
    return 0;
}

LRESULT CFrameWnd::OnDDEExecute(WPARAM client, LPARAM commands)
{
    UINT_PTR unused = 0, handle = 0;
    if (!::UnpackDDElParam(WM_DDE_EXECUTE, commands, &unused, &handle))
        return 0;
    HGLOBAL data = reinterpret_cast<HGLOBAL>(handle);
    // Another process's text: copied within the block's own size.
    char command[2 * MAX_PATH + 16] = "";
    if (const char *text = static_cast<const char *>(::GlobalLock(data))) {
        const SIZE_T size = ::GlobalSize(data);
        SIZE_T n = 0;
        // Stops at the block's end, the buffer's last place or the terminator, whichever comes
        // first, because the sender may have left the terminator out.
        while (n < size && n + 1 < sizeof command && text[n])
            ++n;
        std::memcpy(command, text, n);
        command[n] = '\0';
        ::GlobalUnlock(data);
    }
    // The block goes back with the acknowledgement; the client frees it.
    ::PostMessageA(reinterpret_cast<HWND>(client), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
                   ::ReuseDDElParam(commands, WM_DDE_EXECUTE, WM_DDE_ACK, 0x8000, handle));
    // Runs after the acknowledgement is posted and from the local copy, since by now the client
    // may have freed the block.
    if (CWinApp *app = AfxGetApp())
        app->OnDDECommand(command);
    return 0;
}

LRESULT CFrameWnd::OnDDETerminate(WPARAM client, LPARAM)
{
    ::PostMessageA(reinterpret_cast<HWND>(client), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
    // Each side ends a conversation by posting a terminate message; this is the frame's half of
    // that exchange.
    return 0;
}
