/*
 * Ties C++ window objects to Win32 window handles and carries the messages of those windows to
 * them. CreateEx arms a hook on the thread, and the hook attaches the object and installs
 * AfxWndProc before WM_NCCREATE arrives. From then on AfxWndProc finds the object by handle and
 * calls WindowProc, which tries the message map and then the previous or the system's procedure.
 * The handle maps, the message being handled and the creations under way are kept per thread, so
 * an object is found by handle only on the thread that attached it. At WM_NCDESTROY the object is
 * detached first and told through PostNcDestroy last, since it may delete itself there.
 */
#include "platform/mfc/win32/Wnd.h"

#include "platform/mfc/win32/ThreadState_p.h"

#include "platform/mfc/win32/Dialog.h"
#include "platform/mfc/win32/WinApp.h"

#include <set>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

struct WndState {
    // Objects bound by Attach. The map does not own them: an entry goes when the object detaches
    // or its window dies.
    std::unordered_map<HWND, CWnd *> permanent;
    // Wrappers made by FromHandle for windows without an object of their own. The map owns them,
    // and DeleteTempMap or an Attach of the same handle deletes them.
    std::unordered_map<HWND, CWnd *> temporary;
    // The message each window procedure is handling (innermost last).
    MSG current = {};
    // The object whose window is being created on this thread.
    CWnd *creating = nullptr;
    // Installed at the thread's first creation and then left in place; whether it does anything
    // depends on `creating` being set.
    HHOOK cbtHook = nullptr;
    // The creations under way on this thread, innermost first.
    struct CreationWatch *watches = nullptr;
};

// One window creation under way: set when the object's window is destroyed
// before the creation returns (a refused WM_NCCREATE or WM_CREATE), after
// which the object may have deleted itself and is not touched again.
struct CreationWatch {
    // Compared by address only, so it may point to an object that is already deleted.
    CWnd *window;
    // The watch of the creation that encloses this one, as when a frame creates a child inside its
    // own WM_CREATE.
    CreationWatch *outer;
    bool destroyed = false;
};

WndState &state()
{
    thread_local WndState *s = nullptr;
    return qzThreadObject(s);
}

// The update state of a command without a user interface: only whether it
// is enabled.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        m_bEnabled = on;
    }
    // An update handler may also set a check mark or a text; with no menu item behind the test
    // these calls have nothing to change.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    // Starts as TRUE, so a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
};

} // namespace

// Runs inside CreateWindowExA. At HCBT_CREATEWND the handle exists but WM_NCCREATE has not been
// sent, so attaching here lets the object receive its creation messages.
LRESULT CALLBACK QzCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    WndState &s = state();
    if (code == HCBT_CREATEWND && s.creating) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        CWnd *wnd = s.creating;
        // Cleared before anything else, so that only the first window created after the hook was
        // armed is bound to the object. Windows created while this one is being set up must not
        // take the same object.
        s.creating = nullptr;
        wnd->Attach(hWnd);
        wnd->PreSubclassWindow();
        const WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
        // When the class already uses AfxWndProc there is no previous procedure to keep. Storing
        // AfxWndProc as m_pfnSuper would make DefWindowProc call back into it without end.
        if (old != AfxWndProc) {
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
            wnd->m_pfnSuper = old;
        }
    }
    // The answer of the next hook decides whether the creation goes on, so it is passed back
    // unchanged.
    return ::CallNextHookEx(s.cbtHook, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd *wnd)
{
    WndState &s = state();
    if (!s.cbtHook)
        s.cbtHook = ::SetWindowsHookExA(WH_CBT, QzCbtHook, nullptr, ::GetCurrentThreadId());
    s.creating = wnd;
}

// Disarms the thread after a creation. TRUE means the hook took the object; FALSE means no window
// got as far as the hook, so the object was never attached.
BOOL AfxUnhookWindowCreate()
{
    WndState &s = state();
    if (s.creating) {
        s.creating = nullptr;
        return FALSE;
    }
    return TRUE;
}

namespace {

// Report an exception that a handler let out, and answer the message's result.
LRESULT processException(CException *e, const MSG &msg)
{
    LRESULT r = 0;
    // ProcessWndProcException is virtual and may throw too. Whatever it throws ends here with
    // result 0, because the callers run directly under the system's window procedure call.
    try {
        CWinThread *thread = AfxGetThread();
        if (thread) {
            r = thread->ProcessWndProcException(e, &msg);
        } else {
            e->ReportError();
            // -1 from WM_CREATE makes the system destroy the window and fail the creation; for the
            // other messages 0 is the neutral answer.
            r = msg.message == WM_CREATE ? -1 : 0;
        }
    } catch (...) {
        r = 0;
    }
    e->Delete();
    return r;
}

} // namespace

// The window procedure of each attached window. A handle without a permanent object on this thread
// gets the system's default handling.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndState &s = state();
    CWnd *wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // Handlers send messages that re-enter this procedure. Putting the saved copy back at the end
    // lets Default() in the outer handler still replay its own message.
    const MSG saved = s.current;
    s.current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    // A command, or a message from another thread or program (which the
    // pump never sees), may change what the command user interface shows.
    if (message == WM_COMMAND || ::InSendMessage())
        if (CWinThread *thread = AfxGetThread())
            thread->NoteCmdUIChange();
    LRESULT r = 0;
    // No C++ exception may unwind into the system's frames.
    try {
        r = wnd->WindowProc(message, wParam, lParam);
    } catch (CException *e) {
        r = processException(e, s.current);
    } catch (...) {
        // Anything thrown that is not a CException pointer is replaced by a plain CException, so
        // both cases are reported the same way.
        r = processException(new CException, s.current);
    }
    // Done after the handler has run, so OnNcDestroy still sees an attached object.
    if (message == WM_NCDESTROY) {
        try {
            // The window is gone: the object lets go of it, then may delete
            // itself.
            CWnd *still = CWnd::FromHandlePermanent(hWnd);
            // Looked up again instead of using wnd, because the handler may have detached or
            // deleted the object.
            if (still) {
                // The earlier procedure is put back only while AfxWndProc is still the installed
                // one. If another subclass was laid on top, overwriting it would cut that subclass
                // out.
                if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == AfxWndProc &&
                    still->m_pfnSuper)
                    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(still->m_pfnSuper));
                still->m_pfnSuper = nullptr;
                still->Detach();
                // The watches are marked before PostNcDestroy, while the object surely exists.
                // CreateEx later reads only its own watch to learn that the object may be gone.
                for (CreationWatch *w = s.watches; w; w = w->outer)
                    if (w->window == still)
                        w->destroyed = true;
                CWinThread *thread = AfxGetThread();
                // Losing the main window ends the message loop when it belongs to the
                // application's thread, or when there is no application object. Another thread's
                // main window only has its pointer cleared.
                if (thread && thread->m_pMainWnd == still) {
                    thread->m_pMainWnd = nullptr;
                    if (thread == AfxGetApp() || !AfxGetApp())
                        ::PostQuitMessage(0);
                }
                // The object's last call: it may delete itself here, so nothing after this line
                // uses it.
                still->PostNcDestroy();
            }
        } catch (CException *e) {
            processException(e, s.current);
        } catch (...) {
            processException(new CException, s.current);
        }
    }
    s.current = saved;
    return r;
}

CWnd::CWnd() = default;

// Only an object registered for its handle destroys the window; a wrapper leaves it alone. Virtual
// calls made by the resulting messages reach CWnd's versions, since the derived part is already
// destroyed.
CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd *CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    auto &map = state().permanent;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

// Gives the object of a window, making a wrapper when there is none. A wrapper does not receive
// the window's messages, and its pointer is good only until DeleteTempMap or an Attach of the same
// handle, so it should not be stored.
CWnd *CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd *w = FromHandlePermanent(hWnd))
        return w;
    auto &map = state().temporary;
    auto it = map.find(hWnd);
    if (it != map.end())
        return it->second;
    CWnd *w = new CWnd;
    // The handle is set directly because Attach would enter the wrapper in the permanent map.
    w->m_hWnd = hWnd;
    map[hWnd] = w;
    return w;
}

void CWnd::DeleteTempMap()
{
    auto &map = state().temporary;
    for (auto &e : map) {
        // With the handle cleared, the destructor has no window to look up or destroy.
        e.second->m_hWnd = nullptr;
        delete e.second;
    }
    map.clear();
}

// Records the binding only; the window procedure stays as it is, which is why SubclassWindow and
// the creation hook change it separately. A null handle returns FALSE and leaves the object as it
// was.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    WndState &s = state();
    // A temporary object of the same window gives way.
    auto t = s.temporary.find(hWnd);
    if (t != s.temporary.end()) {
        t->second->m_hWnd = nullptr;
        delete t->second;
        s.temporary.erase(t);
    }
    s.permanent[hWnd] = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        auto &map = state().permanent;
        auto it = map.find(h);
        // The entry is removed only when it names this object, so detaching a wrapper or an object
        // replaced in the map does not unbind another one.
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attached before the procedure is switched, so the first message that reaches AfxWndProc
    // already finds the object.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    const WNDPROC old =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // A window that already ran AfxWndProc leaves m_pfnSuper alone; chaining to AfxWndProc itself
    // would recurse.
    if (old != AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent)
{
    HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The procedure is put back before Detach, which clears the m_hWnd needed here.
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                  void *context)
{
    // The creation context (a frame's CCreateContext) reaches OnCreate as
    // the CREATESTRUCT's lpCreateParams.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

// Turns the rectangle into position and size: left 10, top 20, right 110, bottom 70 become x 10, y
// 20, width 100, height 50. The id travels in the menu parameter, which the system reads as the
// control id for a child window.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                    UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // PreCreateWindow may change any field of cs or refuse. A refusal still calls PostNcDestroy,
    // so an object with m_bAutoDelete is freed and the caller must not use it after FALSE.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    WndState &s = state();
    // Lives on this stack frame and is linked in front of the enclosing creations, so it has to be
    // unlinked before the function returns.
    CreationWatch watch{this, s.watches};
    s.watches = &watch;
    AfxHookWindowCreate(this);
    HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Needed when the creation failed before the hook ran: otherwise the next window created on
    // this thread would be bound to this object.
    AfxUnhookWindowCreate();
    s.watches = watch.outer;
    // Tested before any member is read, because the object may have deleted itself during the
    // creation.
    if (watch.destroyed)
        return FALSE;
    if (!h) {
        // The hook had attached the object, but the window is gone without WM_NCDESTROY having
        // detached it. The dead handle must not stay in the map.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    return TRUE;
}

// For an attached window, WM_NCDESTROY is handled before this returns. An object with
// m_bAutoDelete is then already deleted, and the caller must not touch it.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA &cs)
{
    // Without a class name the window gets a shared one with the arrow cursor. CS_DBLCLKS is
    // needed for the system to send double-click messages at all.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
// With m_bAutoDelete set the object must have come from new. An override that calls this version
// may not use the object afterwards.
void CWnd::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}
BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r))
        r = DefWindowProc(message, wParam, lParam);
    return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control keeps its native behaviour through the procedure it had before; other
    // windows go to the system's default.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message now being handled with its raw parameters. Values a handler changed in its
// own arguments have no effect here, and the call makes sense only inside a handler.
LRESULT CWnd::Default()
{
    const MSG &m = state().current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points into the thread's state, whose contents change while a nested message is handled; copy it
// to keep the values.
const MSG *CWnd::GetCurrentMessage() { return &state().current; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        if (n && OnNotify(wParam, lParam, result))
            return TRUE;
        return FALSE;
    }
    UINT lookup = message;
    int code = 0;
    // The seven control colour messages share one WM_CTLCOLOR entry, and code tells them apart:
    // WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
    }
    const AFX_MSGMAP_ENTRY *e = FindEntry(GetMessageMap(), lookup, 0, 0);
    if (!e && message >= 0xC000 && message <= 0xFFFF) {
        // Registered messages: entries whose number is known only now.
        for (const AFX_MSGMAP *map = GetMessageMap(); map && !e;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
            for (const AFX_MSGMAP_ENTRY *x = map->lpEntries; x->pfn; ++x)
                if (x->pRegistered && *x->pRegistered == message) {
                    // A match ends both loops, since the outer one stops once e is set. The maps
                    // run from the derived class to its bases, so a derived handler wins.
                    e = x;
                    break;
                }
    }
    if (!e)
        return FALSE;
    AFX_MSGCALL call = {message, wParam, lParam, 0, code, nullptr, 0};
    // A handler may decline by returning FALSE; the message then goes on to DefWindowProc as if
    // there were no entry.
    if (!e->pfn(this, call))
        return FALSE;
    *result = call.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // For control messages the low word is the control id and the high word its notification:
    // EN_CHANGE from control 100 arrives as 0x03000064, giving id 100 and code 0x300.
    int code = HIWORD(wParam);
    if (!control) {
        // Menu item or accelerator: a command disabled by its update handler
        // does not run (accelerators stay quiet for greyed commands).
        if (id == 0)
            return FALSE;
        CTestCmdUI test;
        test.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &test, nullptr);
        // TRUE marks the disabled command as handled, so it reaches neither its handler nor the
        // default procedure.
        if (!test.m_bEnabled)
            return TRUE;
        code = CN_COMMAND;
    } else {
        if (::GetParent(control) == m_hWnd || FromHandlePermanent(control)) {
            LRESULT ignored = 0;
            CWnd *child = FromHandlePermanent(control);
            // The control's own object is asked first. If it handles the notification, this
            // window's command handlers do not see it.
            if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored))
                return TRUE;
        }
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *result)
{
    NMHDR *n = reinterpret_cast<NMHDR *>(lParam);
    // A window can be the sender of a notification it receives; the check against this keeps it
    // from reflecting the message to itself.
    if (CWnd *child = FromHandlePermanent(n->hwndFrom))
        if (child != this && child->OnChildNotify(WM_NOTIFY, n->idFrom, lParam, result))
            return TRUE;
    AFX_NOTIFY notify = {result, n};
    // Packs the notification into the low word and WM_NOTIFY into the high word, which keeps it
    // apart from WM_COMMAND codes: NM_CLICK, -2, becomes 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(n->idFrom), static_cast<int>(MAKELONG(n->code, WM_NOTIFY)), &notify, nullptr);
}

// Called on the control's object for a message that was sent to its parent. TRUE means the parent
// does no more with it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    UINT code = 0;
    void *extra = nullptr;
    AFX_NOTIFY notify = {result, nullptr};
    int ctlColor = 0;
    switch (message) {
    case WM_COMMAND:
        code = HIWORD(wParam);
        break;
    case WM_NOTIFY:
        notify.pNMHDR = reinterpret_cast<NMHDR *>(lParam);
        // Cut to 16 bits before the lookup, so NM_CLICK is searched as 0xFFFE.
        code = static_cast<UINT>(static_cast<WORD>(notify.pNMHDR->code));
        extra = &notify;
        break;
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            ctlColor = static_cast<int>(message - WM_CTLCOLORMSGBOX);
            message = WM_CTLCOLOR;
        }
        break;
    }
    // The offset WM_REFLECT_BASE separates messages reflected from the parent from those sent to
    // the control itself, so both can have entries in one map.
    const AFX_MSGMAP_ENTRY *e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + message, code, 0);
    if (!e)
        return FALSE;
    AFX_MSGCALL call = {WM_REFLECT_BASE + message, wParam, lParam, 0, ctlColor, extra, 0};
    if (!e->pfn(this, call))
        return FALSE;
    // A WM_NOTIFY handler gets the result pointer inside notify and writes there itself; copying
    // call.result would overwrite its answer.
    if (result && message != WM_NOTIFY)
        *result = call.result;
    return TRUE;
}

// Works on the message being handled now, so it must be called from the parent's handler for that
// message. FALSE means the child has no permanent object or did not handle it, and the caller
// falls back to Default().
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT *result)
{
    CWnd *wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    const MSG &m = state().current;
    LRESULT ignored = 0;
    return wnd->OnChildNotify(m.message, m.wParam, m.lParam, result ? result : &ignored);
}

void CWnd::DoDataExchange(CDataExchange *) {}
void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(data, command);
}
void CWnd::CalcWindowRect(LPRECT clientRect, UINT)
{
    ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
}
void CWnd::OnUpdateCmdUI(CWnd *, BOOL) {}

// An exchange fails by throwing, which becomes FALSE here. Members transferred before the throw
// keep their new values.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException *e) {
        // The user has been told already.
        e->Delete();
    } catch (CException *e) {
        e->ReportError();
        e->Delete();
    }
    return FALSE;
}

// Pumps messages until EndModalLoop is called and returns its result, or -1 on WM_QUIT. The loop
// does not disable the owner or destroy the window.
int CWnd::RunModalLoop(DWORD flags)
{
    m_bContinueModal = TRUE;
    BOOL idle = TRUE;
    LONG idleCount = 0;
    // A window not yet visible is shown when the queue first runs empty, after the messages
    // waiting at the start.
    BOOL showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = FALSE;
            }
            // Each idle round sends WM_KICKIDLE with a count of 0, 1, 2 and so on. An answer of 0
            // ends the idle work until a message restarts it.
            if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = FALSE;
        }
        // Pumps at least one message even when the queue is empty; this is where the loop waits
        // once idle work is done.
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT: leave the loop and let the outer pump see it too.
                ::PostQuitMessage(0);
                m_bContinueModal = FALSE;
                return -1;
            }
            // msg holds what the last look at the queue found. A key press shows the window at
            // once, without waiting for idle time.
            if (showOnIdle && (msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = FALSE;
            }
            if (!ContinueModal())
                return m_nModalResult;
            const MSG *last = AfxGetCurrentThreadMessage();
            if (last && AfxIsIdleMessage(last)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWnd::ContinueModal() { return m_bContinueModal; }

void CWnd::EndModalLoop(int result)
{
    // The result is stored before the flag falls, because RunModalLoop returns it as soon as it
    // sees the flag.
    m_nModalResult = result;
    if (m_bContinueModal) {
        m_bContinueModal = FALSE;
        // An empty message wakes a loop that is waiting for input, so that it notices the cleared
        // flag.
        PostMessage(WM_NULL);
    }
}

CWnd *CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd *CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
// For a top-level window this index sets the owner rather than a parent; a null owner removes it.
void CWnd::SetOwner(CWnd *owner) { ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner ? owner->m_hWnd : nullptr)); }

CWnd *CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Climbs until the first window without WS_CHILD and stops there, so owners are not followed:
    // a button in a dialog owned by a frame gives the dialog.
    for (HWND p = h; p; p = ::GetParent(p)) {
        h = p;
        if (!(::GetWindowLongA(p, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FromHandle(h);
}

CWnd *CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

int CWnd::SetDlgCtrlID(int id)
{
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD style = GetStyle();
    // Bits are removed first and then added, so a bit named in both ends up set: style 5, remove
    // 4, add 2 gives 3.
    const DWORD now = (style & ~remove) | add;
    if (style == now)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
    // The system caches frame data, so a changed border or caption shows only after a call with
    // SWP_FRAMECHANGED in swpFlags.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD style = GetExStyle();
    const DWORD now = (style & ~remove) | add;
    if (style == now)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(now));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

void CWnd::GetWindowText(CString &text) const
{
    const int n = ::GetWindowTextLengthA(m_hWnd);
    // The count includes the terminating zero, hence n + 1. The reported length can exceed the
    // text actually copied, so the string is cut to got.
    const int got = ::GetWindowTextA(m_hWnd, text.GetBuffer(n), n + 1);
    text.ReleaseBuffer(got > 0 ? got : 0);
}

int CWnd::GetDlgItemText(int id, CString &text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    // An item that does not exist gives an empty text and 0, the same as an item whose text is
    // empty.
    if (!item) {
        text.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

// The control uses the font without owning it, so the font object must live as long as the control
// does. A null font selects the system font.
void CWnd::SetFont(CFont *font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont *CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL)); }

BOOL CWnd::SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // The special positions (HWND_TOP, HWND_TOPMOST, ...) are passed as
    // pointers with those values.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd *>(insertAfter));
    // Real object addresses lie above these small values; HWND_TOP 0, HWND_BOTTOM 1, HWND_TOPMOST
    // -1 and HWND_NOTOPMOST -2 must not be dereferenced.
    if (insertAfter && reinterpret_cast<UINT_PTR>(insertAfter) > 0x10 &&
        reinterpret_cast<INT_PTR>(insertAfter) != -1 && reinterpret_cast<INT_PTR>(insertAfter) != -2)
        after = insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

// The rectangle is mapped as two points, its top-left and bottom-right corners, hence the count of
// 2.
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }

void CWnd::CenterWindow(CWnd *alternateOwner)
{
    HWND over = alternateOwner ? alternateOwner->m_hWnd
                               : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    RECT area;
    // A child is positioned in its parent's client coordinates, so the client rectangle, which
    // starts at 0,0, is the area to use. Other windows use screen coordinates.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(over, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        // A hidden or minimized owner has no useful place on the screen; the work area then stays
        // the reference.
        if (over && ::IsWindowVisible(over) && !::IsIconic(over))
            ::GetWindowRect(over, &area);
    }
    RECT me;
    GetWindowRect(&me);
    const int w = me.right - me.left, h = me.bottom - me.top;
    int x = (area.left + area.right - w) / 2;
    int y = (area.top + area.bottom - h) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        RECT work;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // The right edge is corrected before the left, so an oversized window keeps its left side
        // visible. With a work area of 0 to 800 and a width of 1000, x goes from -100 to -200 and
        // then to 0. Top and bottom follow the same order.
        if (x + w > work.right)
            x = work.right - w;
        if (x < work.left)
            x = work.left;
        if (y + h > work.bottom)
            y = work.bottom - h;
        if (y < work.top)
            y = work.top;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn *rgn, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, flags);
}

int CWnd::ReleaseDC(CDC *dc)
{
    if (!dc)
        return 0;
    return ::ReleaseDC(m_hWnd, dc->m_hDC);
}

namespace {

// Passed by address through the enumeration's LPARAM. It may live on the caller's stack because
// EnumChildWindows returns only after the last callback.
struct DescendantMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL onlyPermanent;
};

void sendToChild(HWND child, const DescendantMessage &m)
{
    if (CWnd *w = CWnd::FromHandlePermanent(child))
        w->SendMessage(m.message, m.wParam, m.lParam);
    else if (!m.onlyPermanent)
        ::SendMessageA(child, m.message, m.wParam, m.lParam);
}

BOOL CALLBACK sendToDescendant(HWND child, LPARAM lp)
{
    sendToChild(child, *reinterpret_cast<const DescendantMessage *>(lp));
    // TRUE keeps the enumeration going; FALSE would leave the remaining windows without the
    // message.
    return TRUE;
}

} // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    const DescendantMessage m = {message, wParam, lParam, onlyPermanent};
    // Deep: each child before its own children, in Z order, the system
    // listing each window's children once (one call for each window, where
    // stepping from sibling to sibling takes two).
    if (deep) {
        ::EnumChildWindows(m_hWnd, sendToDescendant, reinterpret_cast<LPARAM>(&m));
        return;
    }
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT))
        sendToChild(child, m);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO *info, BOOL redraw)
{
    info->cbSize = sizeof *info;
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    // The system call returns the thumb position, where 0 is a valid value and no sign of failure,
    // so its result is not passed on.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO *info, UINT mask)
{
    info->cbSize = sizeof *info;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

void CWnd::EnableToolTips(BOOL) {}

// ---- default handlers ---------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These base handlers ignore their arguments and replay the current message through Default(). An
// override that calls its base version with changed arguments still passes on the values the
// system sent.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC *) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd *) { Default(); }
void CWnd::OnKillFocus(CWnd *) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO *) { Default(); }
BOOL CWnd::OnCopyData(CWnd *, COPYDATASTRUCT *) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnInitMenuPopup(CMenu *, UINT, BOOL) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd *) { Default(); }
BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd *, CPoint) { Default(); }
void CWnd::OnActivate(UINT, CWnd *, BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS *) { Default(); }

// Scroll bars that are controls, owner-drawn controls and control colours
// go to the control first (reflection), then to the default procedure.
void CWnd::OnHScroll(UINT, UINT, CScrollBar *bar)
{
    // bar is null for a scroll bar that is part of the window itself; there is then no control to
    // reflect to.
    if (bar && ReflectLastMsg(reinterpret_cast<CWnd *>(bar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar *bar)
{
    if (bar && ReflectLastMsg(reinterpret_cast<CWnd *>(bar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT draw)
{
    if (draw->CtlType == ODT_MENU) {
        // For menus hwndItem carries the menu handle instead of a window, so the item is drawn by
        // the CMenu object, if one is attached.
        if (CMenu *menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem))) {
            menu->DrawItem(draw);
            return;
        }
    } else if (ReflectLastMsg(draw->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    if (measure->CtlType == ODT_MENU) {
        // The measure structure holds no menu or window handle. A menu is therefore found through
        // its item id, and a control below through its control id.
        if (CMenu *menu = CMenu::FindPermanentWithItem(measure->itemID)) {
            menu->MeasureItem(measure);
            return;
        }
    } else if (ReflectLastMsg(::GetDlgItem(m_hWnd, id))) {
        return;
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC *, CWnd *wnd, UINT)
{
    LRESULT brush = 0;
    // A control that handles its own colour message supplies the brush; otherwise the default
    // procedure chooses it.
    if (wnd && ReflectLastMsg(wnd->m_hWnd, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

// These entries are what makes reflection happen for derived classes. A class that handles one of
// these messages itself must call the base handler to keep its controls served.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// ---- window classes -----------------------------------------------------------

BOOL AfxRegisterClass(WNDCLASSA *wc)
{
    WNDCLASSA existing;
    // A class already registered under this name and instance counts as success; its other
    // settings are not compared.
    if (::GetClassInfoA(wc->hInstance, wc->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(wc) != 0;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::set<std::string> names;
    char name[96];
    HINSTANCE instance = AfxGetInstanceHandle();
    // The name is built from each attribute, so equal requests share one class and different ones
    // cannot collide.
    std::snprintf(name, sizeof name, "QzWnd:%p:%x:%p:%p:%p", static_cast<void *>(instance), classStyle,
                  static_cast<void *>(cursor), static_cast<void *>(background), static_cast<void *>(icon));
    // The set keeps each name for the life of the program and never moves its elements, so the
    // returned pointer stays valid.
    const std::string &kept = *names.insert(name).first;
    WNDCLASSA wc = {};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcA; // the creation hook hands it to AfxWndProc
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = kept.c_str();
    // Failure is thrown, so callers can use the returned name without a null check.
    if (!AfxRegisterClass(&wc))
        AfxThrowResourceException();
    return kept.c_str();
}
