/*
 * Pairs a Win32 window handle with a C++ object. A window is bound to its object by creating,
 * attaching or subclassing it; its messages then reach the overridable methods and the handlers
 * chosen by the message map, and what is not handled goes on to a default procedure. Calls in the
 * other direction are largely inline forwarders that hand m_hWnd to the ANSI Win32 function of the
 * same name. That handle is the state they share, so they need a live window and leave success or
 * failure to the system call.
 */
#pragma once
// CWnd: a window handle with its object. Every window made or subclassed by
// the library runs through one window procedure, which finds the object in
// the handle map, dispatches through the message map and catches every C++
// exception before it can reach the system's frames.
#include "platform/mfc/win32/CmdTarget.h"
#include "platform/mfc/win32/Gdi.h"
#include "platform/mfc/win32/Menu.h"

// CDataExchange and CScrollBar are used below only through pointers, so a declaration is enough
// here; a source file that reaches into one needs its full definition.
class CDataExchange;
class CScrollBar;
class CWinThread;

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);

// The object whose window the next CreateWindowEx/CreateDialog on this
// thread makes: the window is attached to it and routed through AfxWndProc
// before its first message.
void AfxHookWindowCreate(CWnd *wnd);
// FALSE when the window was not created (the object stays unattached).
BOOL AfxUnhookWindowCreate();

// The library's window procedure (for classes registered by the programs).
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The inline forwarders don't test m_hWnd. Several Win32 functions accept a null handle with
// another meaning: InvalidateRect repaints all windows, GetDC answers the screen's DC, and
// SetTimer ignores the id and makes a timer without a window. Calling them before the window
// exists can therefore act elsewhere instead of failing.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    // Reads the member without testing this, so it must not be called through a null CWnd pointer.
    // A null result means the object has no window.
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Compares windows, not objects: a temporary and a permanent object for one handle are equal,
    // and so are two objects that both have no window.
    bool operator==(const CWnd &other) const { return m_hWnd == other.m_hWnd; }
    bool operator!=(const CWnd &other) const { return m_hWnd != other.m_hWnd; }

    // The object of a window: its own (permanent) one, or a temporary one that
    // lives until the next idle time.
    static CWnd *FromHandle(HWND hWnd);
    static CWnd *FromHandlePermanent(HWND hWnd);
    static void DeleteTempMap();
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Routes an existing window (made elsewhere) through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd *parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                        void *context = nullptr);
    // As in CreateWindowEx, idOrMenu is the control id cast to HMENU for a child window, and a
    // menu handle for an overlapped or popup one.
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                  UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Overridables.
    virtual BOOL PreCreateWindow(CREATESTRUCTA &cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual BOOL PreTranslateMessage(MSG *msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Handled or not is answered separately from the message's result, because 0 is a valid
    // LRESULT and could not also mean "not handled".
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result);
    // A notification sent to the parent, offered to the child first; TRUE when
    // the child handled it (and the parent should not).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual void DoDataExchange(CDataExchange *dx);
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    virtual void CalcWindowRect(LPRECT clientRect, UINT adjustType = 0);
    // A child of the frame that wants the frame's idle update.
    virtual void OnUpdateCmdUI(CWnd *target, BOOL disableIfNoHandler);

    // Passes the message being handled to the default procedure.
    LRESULT Default();
    static const MSG *GetCurrentMessage();
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    static BOOL ReflectLastMsg(HWND child, LRESULT *result = nullptr);

    // Exchanges dialog data: saveAndValidate TRUE reads the controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Modal loop of this window (dialogs and modal frames).
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);

    // ---- thin forwarders ----
    CWnd *GetParent() const;
    CWnd *GetOwner() const;
    void SetOwner(CWnd *owner);
    CWnd *GetTopLevelParent() const;
    // The word class in the return type also declares CFrameWnd, so no forward declaration is
    // needed at the top.
    class CFrameWnd *GetParentFrame() const;
    CWnd *GetDlgItem(int id) const;
    // Writes the raw handle without making a CWnd object for it. The pointer must be valid, and it
    // receives null when there is no such control.
    void GetDlgItem(int id, HWND *out) const { *out = ::GetDlgItem(m_hWnd, id); }
    // The :: is required here and in the other forwarders: without it, lookup would find the
    // member of the same name and never reach the Win32 function.
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id);
    // The object comes from FromHandle and may be temporary, as with the other lookups here. Keep
    // the HWND, not the pointer, when the window is needed after idle time.
    CWnd *GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd *GetNextWindow(UINT flag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, flag)); }
    CWnd *GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
    // A null wnd answers FALSE. Deeper descendants count as children, but a window is not its own
    // child.
    BOOL IsChild(const CWnd *wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
    // Focus, capture and active window belong to the calling thread's input queue, so these can
    // find nothing while another program is in use; GetForegroundWindow looks across the whole
    // desktop.
    static CWnd *GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd *GetCapture() { return FromHandle(::GetCapture()); }
    static CWnd *GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd *GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd *GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd *WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
    static CWnd *FindWindow(LPCSTR className, LPCSTR windowName)
    {
        return FromHandle(::FindWindowA(className, windowName));
    }
    // Takes client coordinates, while WindowFromPoint takes screen ones. Only direct children are
    // searched, hidden and disabled ones included; a point inside the window but on no child
    // yields the window itself.
    CWnd *ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }

    // GetWindowLongA answers a signed LONG. The cast keeps the bits and makes them unsigned, so a
    // style with WS_POPUP (0x80000000) does not turn up as a negative number.
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    // maxCount includes the terminating null: a buffer of 16 takes at most 15 characters.
    // GetWindowTextLength leaves the null out, so a buffer sized from it needs one more.
    int GetWindowText(LPSTR text, int maxCount) const { return ::GetWindowTextA(m_hWnd, text, maxCount); }
    void GetWindowText(CString &text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(CFont *font, BOOL redraw = TRUE);
    CFont *GetFont() const;
    CMenu *GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // A null menu removes the current one. The system does not destroy the menu that was replaced,
    // so it still has to be destroyed by its owner.
    BOOL SetMenu(CMenu *menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu *GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;

    // The result tells whether the window was visible before, not whether the call succeeded.
    // EnableWindow likewise answers whether the window was disabled before.
    BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    // Turns edges into the sizes Win32 wants: left 10, top 20, right 110, bottom 70 becomes
    // position 10, 20 with width 100 and height 50.
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void CenterWindow(CWnd *alternateOwner = nullptr);
    // After success the system owns the region, so the caller must neither use nor delete the
    // handle again.
    BOOL SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw) != 0; }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    BOOL FlashWindow(BOOL invert) { return ::FlashWindow(m_hWnd, invert); }

    // Only marks the client area; painting waits for the next WM_PAINT, unless UpdateWindow sends
    // it at once.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void InvalidateRgn(CRgn *rgn, BOOL erase = TRUE)
    {
        ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, erase);
    }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn *rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL redraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
    // Each DC taken here or by GetWindowDC has to go back through ReleaseDC, on the same thread.
    CDC *GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC *GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC *dc);
    // For use while handling WM_PAINT, and paired with EndPaint. It validates the update region; a
    // region left invalid makes the system send WM_PAINT again and again.
    CDC *BeginPaint(PAINTSTRUCT *ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
    void EndPaint(PAINTSTRUCT *ps) { ::EndPaint(m_hWnd, ps); }

    CWnd *SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd *SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    // Setting an id that is already running replaces that timer. KillTimer does not remove
    // WM_TIMER messages already in the queue, so a handler may still see one afterwards.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Returns before the message is handled, so anything lParam points to must outlive the call;
    // SendMessage waits for the result.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    void DragAcceptFiles(BOOL accept = TRUE);

    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
    }
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
    BOOL SetScrollInfo(int bar, SCROLLINFO *info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO *info, UINT mask = SIF_ALL);
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, bar, show); }
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, bar, arrows); }
    void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr)
    {
        ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
    }

    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    // Checks one button and clears the others from first to last, so the ids of a group must be
    // consecutive.
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    int GetDlgItemText(int id, LPSTR text, int maxCount) const { return ::GetDlgItemTextA(m_hWnd, id, text, maxCount); }
    int GetDlgItemText(int id, CString &text) const;
    // With isSigned TRUE the bits are read as signed: -5 passed as 4294967291 is shown as -5.
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    // A result of 0 can be a real zero or text that is no number; only translated tells them
    // apart.
    UINT GetDlgItemInt(int id, BOOL *translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
    }
    void EnableToolTips(BOOL enable = TRUE);

    // ---- default message handlers (each passes the message on) ----
    int OnCreate(LPCREATESTRUCT cs);
    // The handlers are not virtual. A derived class declares its own and names it in its message
    // map; calling the CWnd version from there passes the message on.
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    void OnRButtonDown(UINT flags, CPoint p);
    void OnRButtonUp(UINT flags, CPoint p);
    void OnRButtonDblClk(UINT flags, CPoint p);
    void OnMButtonDown(UINT flags, CPoint p);
    void OnMButtonUp(UINT flags, CPoint p);
    void OnMButtonDblClk(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p);
    void OnNcLButtonDown(UINT hitTest, CPoint p);
    void OnNcLButtonUp(UINT hitTest, CPoint p);
    void OnNcRButtonDown(UINT hitTest, CPoint p);
    void OnNcMButtonDown(UINT hitTest, CPoint p);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd *oldWnd);
    void OnKillFocus(CWnd *newWnd);
    // WM_HSCROLL and WM_VSCROLL carry the position in 16 bits, so beyond 65535 it must be read
    // with GetScrollInfo.
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnGetMinMaxInfo(MINMAXINFO *info);
    BOOL OnCopyData(CWnd *from, COPYDATASTRUCT *data);
    LRESULT OnNcHitTest(CPoint p);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
    void OnDropFiles(HDROP drop);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    void OnShowWindow(BOOL show, UINT status);
    void OnCancelMode();
    void OnCaptureChanged(CWnd *wnd);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    // The point is in screen coordinates, and is -1, -1 when the menu was asked for from the
    // keyboard.
    void OnContextMenu(CWnd *wnd, CPoint p);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);
    void OnActivate(UINT state, CWnd *other, BOOL minimized);
    // The system uses the low four bits of the id itself, so mask before comparing: 0xF012 &
    // 0xFFF0 gives 0xF010, SC_MOVE.
    void OnSysCommand(UINT id, LPARAM lParam);
    // WM_SIZE and WM_MOVE are produced by the default procedure from this message; a handler that
    // doesn't pass it on stops both.
    void OnWindowPosChanged(WINDOWPOS *pos);

    HWND m_hWnd = nullptr;

    static const AFX_MSGMAP *GetThisMessageMap();
    const AFX_MSGMAP *GetMessageMap() const override;

protected:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK QzCbtHook(int, WPARAM, LPARAM);
    friend class CDialog;

    // The procedure the window had before the library took it over.
    WNDPROC m_pfnSuper = nullptr;
    // Modal loop state (RunModalLoop).
    BOOL m_bContinueModal = FALSE;
    // Starts at -1, which differs from IDOK (1) and IDCANCEL (2).
    int m_nModalResult = -1;
    // Whether the object is deleted when its window goes (frames, temporary
    // objects).
    BOOL m_bAutoDelete = FALSE;
};

// Registers (once) a class with these traits and answers its name, which
// stays valid for the life of the program.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
// Registers the class unless a class of that name exists; FALSE on failure.
BOOL AfxRegisterClass(WNDCLASSA *wc);
