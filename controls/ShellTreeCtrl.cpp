/*
 * Shows the shell's folders, and files if asked, in a tree view and keeps it in step with the
 * system. SetRootFolder inserts the top item; FillChildren merges an enumeration into the children
 * already present and gathers the paths to watch and the share list. Two threads look for changes,
 * one waiting on directory notifications, one polling share attributes, and both report by posting
 * WM_SHELL_TREE_CHANGED, which starts a timer that ends in a refill. The share list belongs to the
 * window's thread and the worker in turn, handed over by pauseWorker and resumeWorker. Flags in
 * m_state hold back nested, suspended and closing work.
 */
#include "controls/ShellTreeCtrl.h"

#include "controls/PathHelpers.h"
#include "controls/ShellClock.h"

#include <commctrl.h>
#include <dbt.h>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(FShellTreeCtrl, CTreeCtrl)

namespace {

// Whether a path lies on a drive of removable media.
bool onRemovableDrive(const CString &path)
{
    // Network paths such as "\\server\share" have no colon in second place and so count as not
    // removable.
    if (path.GetLength() < 2 || path[1] != ':')
        return false;
    // GetDriveTypeA wants the root with its backslash: "E:\Pics" is asked about as "E:\".
    const char root[4] = {path[0], ':', '\\', '\0'};
    return GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

const char kMyDocumentsName[] = "::{450D8FBA-AD25-11D0-98A8-0800361B1103}";
// Command ids start at 1 because TrackPopupMenu returns 0 when nothing was chosen.
constexpr UINT kContextMenuFirst = 1;
constexpr UINT kContextMenuLast = 0x7FFF;
constexpr UINT kRenameCommand = 19;
// WaitForMultipleObjects takes 64 handles; the stop event is one of them.
constexpr int kMaxChangeHandles = MAXIMUM_WAIT_OBJECTS - 1;

// Steps from item to item by each one's little-endian byte count: the bytes 0x2C 0x01 mean 44 +
// 256 = 300 bytes onward. Null and the empty list both give 0.
int itemCountOf(LPCITEMIDLIST list)
{
    int n = 0;
    for (const BYTE *p = reinterpret_cast<const BYTE *>(list); p && (p[0] | p[1]); p += p[0] | (p[1] << 8))
        ++n;
    return n;
}

// Whether two absolute lists name the same item. Byte equality first; else
// the shell's own comparison, since a file-system item's bytes carry its
// last access time, which the shell's own enumerations move on (every
// listing of a folder is an access), so bytes alone would take an item for
// a new one.
bool sameShellItem(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (isSameIDList(a, b))
        return true;
    // compareIDLists answers 0 for null as well as for equal, so null is ruled out first. The item
    // counts are compared before it because they cost far less than a question to the shell.
    return a && b && itemCountOf(a) == itemCountOf(b) && compareIDLists(a, b) == 0;
}

// Whether ancestor names the target or one of its ancestors, compared as
// sameShellItem compares.
bool isShellAncestor(LPCITEMIDLIST ancestor, LPCITEMIDLIST target)
{
    if (isIDListAncestor(ancestor, target))
        return true;
    // The byte test above has already dealt with the empty list, the desktop. Here an ancestor
    // without items, or with more items than the target, cannot match.
    const int n = itemCountOf(ancestor);
    if (!ancestor || !target || n == 0 || itemCountOf(target) < n)
        return false;
    // The target cut to as many items as the ancestor has.
    const BYTE *p = reinterpret_cast<const BYTE *>(target);
    for (int i = 0; i < n; ++i)
        p += p[0] | (p[1] << 8);
    // The size of the target's first n items: two items of 20 and 25 bytes give 45. The copy then
    // takes 47 bytes, the last two being the zero count that ends a list.
    const int bytes = static_cast<int>(p - reinterpret_cast<const BYTE *>(target));
    IMalloc *m = nullptr;
    if (FAILED(SHGetMalloc(&m)) || !m)
        return false;
    BYTE *cut = static_cast<BYTE *>(m->Alloc(static_cast<SIZE_T>(bytes) + 2));
    bool same = false;
    if (cut) {
        std::memcpy(cut, target, static_cast<size_t>(bytes));
        cut[bytes] = cut[bytes + 1] = 0;
        same = compareIDLists(ancestor, reinterpret_cast<LPCITEMIDLIST>(cut)) == 0;
        m->Free(cut);
    }
    m->Release();
    return same;
}

// Frees its list on leaving the scope, which covers the many early continues and returns of the
// fills. It must not be copied, as both copies would free the same list.
struct ListHolder {
    LPITEMIDLIST p;
    ~ListHolder() { freeIDList(p); }
};

// The sort callback receives the items' parameters. The order is the shell's own, and an item
// without data compares as equal to its neighbours.
int CALLBACK compareItems(LPARAM a, LPARAM b, LPARAM)
{
    const auto *x = reinterpret_cast<const FShellTreeCtrl::ItemData *>(a);
    const auto *y = reinterpret_cast<const FShellTreeCtrl::ItemData *>(b);
    return compareIDLists(x ? x->list : nullptr, y ? y->list : nullptr);
}

// A count of 1 makes the tree draw an expand button although no child has been inserted yet; that
// is how folders can wait to be read until they are opened.
void setChildCount(CTreeCtrl &tree, HTREEITEM item, int count)
{
    TVITEMA tv = {};
    tv.hItem = item;
    tv.mask = TVIF_CHILDREN;
    tv.cChildren = count;
    tree.SetItem(&tv);
}

} // namespace

// ---- the browser object -------------------------------------------------------

HRESULT IShellBrowserImpl::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    // The casts matter: the two interfaces are separate bases with their own method tables, so the
    // pointer handed out must be the one of the interface asked for. IUnknown uses the first, so
    // that it has a single identity.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IShellBrowser)) {
        *out = static_cast<IShellBrowser *>(this);
    } else if (IsEqualIID(iid, IID_ICommDlgBrowser)) {
        *out = static_cast<ICommDlgBrowser *>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG IShellBrowserImpl::AddRef() { return static_cast<ULONG>(++m_browserRefs); }
// Reaching zero deletes nothing: the interfaces are part of the tree control, whose lifetime
// belongs to its owner and not to the shell's references.
ULONG IShellBrowserImpl::Release() { return static_cast<ULONG>(--m_browserRefs); }
HRESULT IShellBrowserImpl::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::InsertMenusSB(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::SetMenuSB(HMENU, HOLEMENU, HWND) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::RemoveMenusSB(HMENU) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::SetStatusTextSB(LPCOLESTR) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::EnableModelessSB(BOOL) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::TranslateAcceleratorSB(MSG *, WORD) { return S_OK; }
HRESULT IShellBrowserImpl::BrowseObject(PCUIDLIST_RELATIVE, UINT) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::GetViewStateStream(DWORD, IStream **) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::OnViewWindowActive(IShellView *) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::SetToolbarItems(LPTBBUTTONSB, UINT, UINT) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::OnDefaultCommand(IShellView *) { return E_NOTIMPL; }
HRESULT IShellBrowserImpl::OnStateChange(IShellView *, ULONG) { return E_NOTIMPL; }
// S_OK leaves the item in the view; this browser filters nothing out.
HRESULT IShellBrowserImpl::IncludeObject(IShellView *, PCUITEMID_CHILD) { return S_OK; }

HRESULT FShellTreeCtrl::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_hWnd;
    return S_OK;
}

HRESULT FShellTreeCtrl::GetControlWindow(UINT, HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = nullptr;
    return E_NOTIMPL;
}

HRESULT FShellTreeCtrl::SendControlMsg(UINT, UINT, WPARAM, LPARAM, LRESULT *result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    return E_NOTIMPL;
}

HRESULT FShellTreeCtrl::QueryActiveShellView(IShellView **view)
{
    if (!view)
        return E_POINTER;
    // A view put off at set-up is made now, since the caller needs a real one. After a failed
    // creation the caller gets null and E_FAIL.
    makeHiddenView();
    *view = m_hiddenView;
    if (!m_hiddenView)
        return E_FAIL;
    // The caller releases this reference; the tree keeps its own until OnDestroy.
    m_hiddenView->AddRef();
    return S_OK;
}

// ---- the control ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(FShellTreeCtrl, CTreeCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_CONTEXTMENU()
ON_WM_DEVICECHANGE()
ON_MESSAGE(WM_SHELL_TREE_CHANGED, OnTreeChanged)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGINGA, OnSelChanging)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGEDA, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDA, OnItemExpanded)
ON_NOTIFY_REFLECT(TVN_BEGINDRAGA, OnBeginDrag)
ON_NOTIFY_REFLECT(TVN_BEGINRDRAGA, OnBeginDrag)
ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
ON_NOTIFY_REFLECT(TVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITA, OnBeginLabelEdit)
ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDITA, OnEndLabelEdit)
ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
END_MESSAGE_MAP()

FShellTreeCtrl::FShellTreeCtrl(Variant variant) : m_variant(variant) {}

// Both threads work on this object, so they must have ended before its members go. Destroying the
// window normally stops them, and the calls after it then return at once. StopShareWorker is
// called by itself because StopChangeWatch returns early when no notifier thread exists, although
// a share worker may be running.
FShellTreeCtrl::~FShellTreeCtrl()
{
    if (m_hWnd)
        DestroyWindow();
    StopChangeWatch();
    StopShareWorker();
    m_watchedPaths.RemoveAll();
    clearShareList();
    if (m_menuHandler) {
        m_menuHandler->Release();
        m_menuHandler = nullptr;
    }
}

BOOL FShellTreeCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id, LPCSTR windowName)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // PreSubclassWindow also runs inside CreateEx, before WM_CREATE. The flag tells it to leave
    // the set-up to OnCreate, so that it happens once.
    m_creating = true;
    const BOOL ok = CreateEx(0, WC_TREEVIEWA, windowName ? windowName : "FShellTreeCtrl", style | WS_CHILD, rect, parent,
                             id);
    m_creating = false;
    return ok;
}

void FShellTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // A window that existed before being attached, such as a dialog's control, sends no WM_CREATE
    // any more, so it is set up here.
    if (!m_creating)
        setUp(::IsWindowVisible(m_hWnd) != 0);
}

int FShellTreeCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CTreeCtrl::OnCreate(cs) == -1)
        return -1;
    // Shown when made: visible itself in a parent on screen.
    setUp((cs->style & WS_VISIBLE) && (!(cs->style & WS_CHILD) || ::IsWindowVisible(cs->hwndParent)));
    return 0;
}

void FShellTreeCtrl::setUp(bool onScreen)
{
    // Cleared so that the object can serve a new window after an earlier one was destroyed.
    m_state &= ~kDestroying;
    // The system image list costs the shell its icon cache: a tree off
    // screen takes it when it is first wanted.
    m_iconsDeferred = !onScreen;
    if (!m_iconsDeferred)
        TreeView_SetImageList(m_hWnd, getSystemImageList(false), TVSIL_NORMAL);
    // The hidden view enumerates the desktop: off screen it waits as well.
    m_viewDeferred = !onScreen;
    if (!m_viewDeferred)
        makeHiddenView();
}

void FShellTreeCtrl::makeHiddenView()
{
    // Cleared before the attempt, so that a failure is not repeated for each message that passes
    // through OnWndMsg.
    m_viewDeferred = false;
    if (m_hiddenView || !m_hWnd || (m_state & kDestroying))
        return;
    IShellFolder *desktop = getDesktopFolder();
    if (!desktop)
        return;
    IShellView *view = nullptr;
    if (SUCCEEDED(desktop->CreateViewObject(m_hWnd, IID_IShellView, reinterpret_cast<void **>(&view))) && view) {
        FOLDERSETTINGS settings = {4, 4};
        RECT empty = {0, 0, 0, 0};
        HWND window = nullptr;
        // The reference from CreateViewObject moves to m_hiddenView only when the view's window
        // was made; otherwise it is released here. The empty rectangle keeps that window without
        // any size.
        if (SUCCEEDED(view->CreateViewWindow(nullptr, &settings, static_cast<IShellBrowser *>(this), &empty, &window))) {
            m_hiddenView = view;
            m_hiddenViewWindow = window;
        } else {
            view->Release();
        }
    }
    desktop->Release();
}

void FShellTreeCtrl::OnDestroy()
{
    // Set before anything is taken down: from here the selection handlers return early and no
    // hidden view is made. The threads stop next, before the items are freed.
    m_state |= kDestroying;
    StopChangeWatch();
    StopShareWorker();
    m_watchedPaths.RemoveAll();
    TreeView_SetImageList(m_hWnd, nullptr, TVSIL_NORMAL);
    SelectItem(nullptr);
    // The items' data goes here, whether or not the parent reflects the
    // deletions that follow.
    freeAllItemData(GetRootItem());
    // The items' parameters are 0 by now, so OnDeleteItem, if it is reached, finds nothing to
    // free.
    DeleteAllItems();
    if (m_hiddenView) {
        if (m_hiddenViewWindow && ::IsWindow(m_hiddenViewWindow))
            ::DestroyWindow(m_hiddenViewWindow);
        m_hiddenView->UIActivate(SVUIA_DEACTIVATE);
        m_hiddenView->DestroyViewWindow();
        m_hiddenView->Release();
        m_hiddenView = nullptr;
        m_hiddenViewWindow = nullptr;
    }
    CTreeCtrl::OnDestroy();
}

BOOL FShellTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    return CTreeCtrl::OnNotify(wParam, lParam, result);
}

namespace {

// Whether a message to a tree whose first visible item is its root can
// show, scroll or measure what its image list changes: a deferred tree
// takes its icons first.
bool wantsIcons(HWND tree, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST))
        return true;
    switch (message) {
    case WM_PAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case TVM_GETIMAGELIST:
    case TVM_GETITEMRECT:
    case TVM_HITTEST:
    case TVM_GETITEMHEIGHT:
    case TVM_GETVISIBLECOUNT:
    case TVM_EDITLABELA:
    case TVM_EDITLABELW:
    case TVM_CREATEDRAGIMAGE:
        return true;
    // These scroll unless their item is the root, which is shown first.
    case TVM_ENSUREVISIBLE:
        return reinterpret_cast<HTREEITEM>(lParam) != TreeView_GetRoot(tree);
    // Opening or selecting an item below the root can scroll the tree. The low byte of wParam
    // holds the kind of selection, the rest being flags; marking a drop target only highlights and
    // therefore needs no icons.
    case TVM_EXPAND:
    case TVM_SELECTITEM:
        return lParam && reinterpret_cast<HTREEITEM>(lParam) != TreeView_GetRoot(tree) &&
               (message == TVM_EXPAND || (wParam & 0xFF) != TVGN_DROPHILITE);
    default:
        return false;
    }
}

} // namespace

BOOL FShellTreeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (m_iconsDeferred || m_viewDeferred) {
        const bool wanted = wantsIcons(m_hWnd, message, wParam, lParam);
        if (m_iconsDeferred) {
            // Somebody is giving the tree its normal image list, so the wait ends without
            // attaching the system's list over it.
            if (message == TVM_SETIMAGELIST && wParam == TVSIL_NORMAL)
                m_iconsDeferred = false;
            else if (wanted)
                attachIcons();
        }
        // Shown, it is on screen when its parent is.
        const bool shown = message == WM_SHOWWINDOW && wParam &&
                           (!(GetStyle() & WS_CHILD) || ::IsWindowVisible(::GetParent(m_hWnd)));
        if (m_viewDeferred && (wanted || shown))
            makeHiddenView();
    }
    // An item's image asked for while its icon waits: looked up now.
    if ((message == TVM_GETITEMA || message == TVM_GETITEMW) && lParam) {
        // Also right for the wide message: mask and hItem lie at the same offsets in both
        // structures, and no text is read here.
        const TVITEMA *item = reinterpret_cast<const TVITEMA *>(lParam);
        if (item->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE))
            resolveIcon(item->hItem);
    }
    // Owner-drawn entries of a shell context menu being tracked.
    if (m_menuHandler && (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_INITMENUPOPUP)) {
        m_menuHandler->HandleMenuMsg(message, wParam, lParam);
        *result = 1;
        return TRUE;
    }
    return CTreeCtrl::OnWndMsg(message, wParam, lParam, result);
}

BOOL FShellTreeCtrl::PreTranslateMessage(MSG *msg)
{
    HWND edit = TreeView_GetEditControl(m_hWnd);
    if (edit && msg->hwnd == edit) {
        // Taken here, before a dialog could turn Return or Escape into its own OK or Cancel.
        // Escape drops the edited text and Return keeps it.
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            EndEditLabelNow(msg->wParam == VK_ESCAPE);
            return TRUE;
        }
        if (CWnd *editor = CWnd::FromHandlePermanent(edit))
            if (editor->PreTranslateMessage(msg))
                return TRUE;
    }
    return CTreeCtrl::PreTranslateMessage(msg);
}

BOOL FShellTreeCtrl::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    HWND edit = m_hWnd ? TreeView_GetEditControl(m_hWnd) : nullptr;
    // While a label is being edited, this range of commands goes to the editor instead of the
    // tree. Ids in the range without a case below fall through to the base class.
    if (edit && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && nID >= 0xE120 && nID <= 0xE12C) {
        if (CWnd *editor = CWnd::FromHandlePermanent(edit))
            if (editor->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                return TRUE;
        DWORD start = 0, end = 0;
        ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const int length = ::GetWindowTextLengthA(edit);
        const bool text = IsClipboardFormatAvailable(CF_TEXT) != 0;
        bool enabled = false;
        UINT message = 0;
        bool known = true;
        switch (nID) {
        case 0xE120: enabled = start != end; message = WM_CLEAR; break;
        case 0xE121: enabled = length != 0; message = WM_CLEAR; break;
        case 0xE122: enabled = text; message = WM_COPY; break;
        case 0xE123: enabled = start != end; message = WM_CUT; break;
        case 0xE125: enabled = text; message = WM_PASTE; break;
        // Available while less than the whole text is selected: in a name of 5 characters a
        // selection from 0 to 5 disables it, one from 1 to 3 does not.
        case 0xE12A: enabled = static_cast<int>(end - start) != length; break;
        case 0xE12B: enabled = ::SendMessageA(edit, EM_CANUNDO, 0, 0) != 0; message = EM_UNDO; break;
        case 0xE12C: enabled = false; break;
        default: known = false; break;
        }
        if (known) {
            // With pHandlerInfo the framework only asks whether a handler exists, so nothing may
            // be carried out.
            if (pHandlerInfo)
                return TRUE;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                static_cast<CCmdUI *>(pExtra)->Enable(enabled);
                return TRUE;
            }
            // Both commands start by selecting the whole text. The first then clears it through
            // its message; the second has none and leaves the selection standing.
            if (nID == 0xE121 || nID == 0xE12A) {
                ::SendMessageA(edit, EM_SETSEL, 0, 0xFFFF);
                ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
            }
            if (message)
                ::SendMessageA(edit, message, 0, 0);
            return TRUE;
        }
    }
    return CTreeCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void FShellTreeCtrl::EndEditLabelNow(BOOL cancel) { TreeView_EndEditLabelNow(m_hWnd, cancel); }

void FShellTreeCtrl::SuspendUpdates()
{
    if (!(m_state & kSuspended))
        m_state |= kSuspended;
}

void FShellTreeCtrl::ResumeUpdates()
{
    // Without a suspension there is nothing to make up for, so an unmatched call does not cause a
    // refill.
    if (!(m_state & kSuspended))
        return;
    m_state &= ~kSuspended;
    // A fill asked for during the suspension returned at once but had already cleared kCurrent.
    // That missing flag is the sign that one whole refill is owed, however many were asked for.
    if (!(m_state & kCurrent))
        FillChildren(nullptr);
}

// The list remains the item's. A refill may replace or free it, so a caller that needs it beyond
// one has to copy it.
LPCITEMIDLIST FShellTreeCtrl::GetItemIDList(HTREEITEM item) const
{
    ItemData *data = itemData(item);
    return data ? data->list : nullptr;
}

CString FShellTreeCtrl::GetSelectedPath() const
{
    LPCITEMIDLIST list = GetItemIDList(GetSelectedItem());
    return list ? getIDListPath(list) : CString();
}

bool FShellTreeCtrl::workerRunning() const
{
    // A wait of zero only reads the event, which stays set because it is a manual-reset one.
    return m_shareWorker && m_workerRunning && WaitForSingleObject(m_workerRunning, 0) == WAIT_OBJECT_0;
}

int FShellTreeCtrl::overlayState(LPCITEMIDLIST list) const
{
    const int overlay = getIDListOverlayIndex(list);
    // The state bits hold the index shifted left by 8, so overlay 1 gives 0x100. The 0 returned
    // for no overlay also clears an old one when it is set under TVIS_OVERLAYMASK.
    return overlay > 0 ? INDEXTOOVERLAYMASK(overlay) : 0;
}

int FShellTreeCtrl::SetRootFolder(LPCITEMIDLIST root)
{
    StopChangeWatch();
    m_watchedPaths.RemoveAll();
    {
        // StopChangeWatch leaves the worker alone when there was no notifier thread, so it may
        // still be reading the share list and has to be paused before the list is emptied.
        const bool paused = pauseWorker();
        clearShareList();
        if (paused)
            resumeWorker();
    }
    if (!m_hWnd)
        return 0;
    const bool paused = pauseWorker();
    // One fill for the whole setting: the fills inside it (the expansion of
    // the root, an owner's refill on the selection) run nested and leave the
    // watch to the end, where it starts once over every folder shown.
    const bool nested = (m_state & kFilling) != 0;
    m_state |= kFilling;
    SetRedraw(FALSE);
    SelectItem(nullptr);
    DeleteAllItems();
    ListHolder list{root ? copyIDList(root) : getSpecialFolderIDList(CSIDL_DESKTOP)};
    if (list.p) {
        const CString name = getIDListDisplayName(list.p, SHGDN_INFOLDER);
        if (!name.IsEmpty()) {
            // Off screen the icon look-up is put off: the item carries I_IMAGECALLBACK, and
            // laterIcon records which icon it is to get.
            const int icon = m_iconsDeferred ? I_IMAGECALLBACK : lookUpIcon(list.p, kRootIcon);
            ItemData *data = new ItemData;
            data->list = copyIDList(list.p);
            data->laterIcon = m_iconsDeferred ? kRootIcon : kNoIcon;
            TVINSERTSTRUCTA insert = {};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
            insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(name));
            insert.item.iImage = insert.item.iSelectedImage = icon;
            insert.item.lParam = reinterpret_cast<LPARAM>(data);
            insert.item.state = static_cast<UINT>(overlayState(list.p)) | TVIS_EXPANDEDONCE;
            insert.item.stateMask = TVIS_OVERLAYMASK | TVIS_EXPANDEDONCE;
            if (!InsertItem(&insert)) {
                freeIDList(data->list);
                delete data;
            }
        }
    }
    const bool filled = FillChildren(nullptr) != 0;
    if (HTREEITEM top = GetRootItem()) {
        // Lets an expansion that follows at once use the children just read: FillChildren returns
        // early for this item during the nested fill. It stays null when the fill did not take
        // place, as during a suspension.
        m_rootJustFilled = filled ? top : nullptr;
        Expand(top, TVE_EXPAND);
        SelectItem(top);
        m_rootJustFilled = nullptr;
    }
    SetRedraw(TRUE);
    Invalidate();
    if (paused)
        resumeWorker();
    // Only the outermost fill ends the filling state. While suspended kCurrent stays clear, so
    // that ResumeUpdates knows the tree must still be filled.
    if (!nested) {
        m_state &= ~kFilling;
        if (!(m_state & kSuspended))
            m_state |= kCurrent;
    }
    StartChangeWatch();
    return 1;
}

// Brings an item's children up to date instead of rebuilding them, so unchanged branches stay
// open. Existing children are marked unseen, each enumerated entry marks its match or is inserted,
// and what is still unseen is deleted: with Docs, Music and Old present and Docs, Music and New
// found, New is added and Old goes. Null stands for the whole tree. Returns 0 when suspended or
// when the item has no list, otherwise 1.
int FShellTreeCtrl::FillChildren(HTREEITEM item)
{
    if (!item)
        return fillWholeTree();
    ItemData *data = itemData(item);
    if (!data || !data->list)
        return 0;
    const bool nested = (m_state & kFilling) != 0;
    // Cleared before the suspension test, which is how a refused fill is remembered.
    m_state &= ~kCurrent;
    if (m_state & kSuspended)
        return 0;
    if (nested && item == m_rootJustFilled)
        return 1;
    m_state |= kFilling;
    // The share list is changed below. Nested fills find the worker already paused and get false,
    // so only the call that paused it resumes it.
    const bool paused = pauseWorker();

    HTREEITEM selected = GetSelectedItem();
    int selectedPosition = -1, position = 0;
    // The children the tree held before this fill: only they can be found
    // again, so a first fill compares nothing and a refresh compares each
    // entry with the old children, not with the new ones too.
    std::vector<HTREEITEM> before;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child), ++position) {
        if (ItemData *d = itemData(child))
            d->seen = 0;
        if (child == selected)
            selectedPosition = position;
        before.push_back(child);
    }
    BeginWaitCursor();

    // The desktop children that the filter below lets through are recognised by comparison with
    // these lists.
    ListHolder myComputer{getSpecialFolderIDList(CSIDL_DRIVES)};
    ListHolder network{getSpecialFolderIDList(CSIDL_NETWORK)};
    ListHolder myDocuments{parseDisplayName(kMyDocumentsName)};
    int counted = 0;
    // One pass of the enumeration: folders first, then (option 1) files.
    for (int pass = 0; pass < ((m_options & kShowFiles) ? 2 : 1); ++pass) {
        const bool folders = pass == 0;
        DWORD flags = folders ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS;
        if (m_options & kShowHidden)
            flags |= SHCONTF_INCLUDEHIDDEN;
        IEnumIDList *items = enumFolderObjects(folders ? m_hWnd : nullptr, data->list, flags);
        if (!items)
            continue;
        if (folders)
            ++m_enumerations;
        LPITEMIDLIST id = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &id, &fetched) == S_OK && id) {
            ListHolder absolute{concatIDList(data->list, id)};
            freeIDList(id);
            id = nullptr;
            if (!absolute.p)
                continue;
            const CString name = getIDListDisplayName(absolute.p, SHGDN_INFOLDER);
            if (name.IsEmpty())
                continue;
            // The filter works on the type byte alone and applies to folders only. Of the
            // desktop-child type it keeps My Computer, the network and, when its name could be
            // parsed, the documents folder; kNoFilter lets the rest in as well.
            if (folders && !(m_options & kNoFilter)) {
                const int type = getIDListItemType(absolute.p);
                if (type == 0x2E || type == 0x4E)
                    continue;
                if (type == kItemTypeDesktopChild && !isSameIDList(absolute.p, myComputer.p) &&
                    !isSameIDList(absolute.p, network.p) && !(myDocuments.p && isSameIDList(absolute.p, myDocuments.p)))
                    continue;
            }
            HTREEITEM found = nullptr;
            for (HTREEITEM child : before)
                if (ItemData *d = itemData(child))
                    if (!d->seen && sameShellItem(d->list, absolute.p)) {
                        found = child;
                        break;
                    }
            if (!found) {
                // The tree owns this through the item's parameter once it is inserted; if that
                // fails it is freed below.
                ItemData *fresh = new ItemData;
                fresh->list = copyIDList(absolute.p);
                const int icon = m_iconsDeferred ? I_IMAGECALLBACK : lookUpIcon(absolute.p, kNormalIcon);
                fresh->laterIcon = m_iconsDeferred ? kNormalIcon : kNoIcon;
                TVINSERTSTRUCTA insert = {};
                insert.hParent = item;
                insert.hInsertAfter = TVI_LAST;
                insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
                insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(name));
                insert.item.iImage = insert.item.iSelectedImage = icon;
                insert.item.lParam = reinterpret_cast<LPARAM>(fresh);
                insert.item.state = TVIS_EXPANDEDONCE;
                insert.item.stateMask = TVIS_EXPANDEDONCE;
                if (!folders) {
                    const int overlay = overlayState(absolute.p);
                    insert.item.state |= static_cast<UINT>(overlay);
                    insert.item.stateMask |= TVIS_OVERLAYMASK;
                }
                found = InsertItem(&insert);
                if (!found) {
                    freeIDList(fresh->list);
                    delete fresh;
                    continue;
                }
            } else if (folders) {
                ItemData *d = itemData(found);
                // The shell took both for the same item although their bytes differ. Storing the
                // new bytes lets the quick byte comparison succeed next time.
                if (!isSameIDList(d->list, absolute.p)) {
                    freeIDList(d->list);
                    d->list = copyIDList(absolute.p);
                }
            }
            itemData(found)->seen = 1;
            if (folders) {
                // With files shown each folder gets an expand button without asking. Otherwise the
                // shell says whether there are subfolders, and one without any gets no button.
                const int children =
                    (m_options & kShowFiles) ? 1 : (getIDListAttributes(absolute.p, SFGAO_HASSUBFOLDER) ? 1 : 0);
                setChildCount(*this, found, children);
                SetItemState(found, static_cast<UINT>(overlayState(absolute.p)), TVIS_OVERLAYMASK);
            }
            // Set only when different, which spares unchanged items a needless update.
            if (GetItemText(found) != name)
                SetItemText(found, name);
            ++counted;
        }
        items->Release();
    }

    bool selectedDeleted = false;
    for (HTREEITEM child = GetChildItem(item); child;) {
        // Fetched first, because the item may be deleted before the loop moves on.
        HTREEITEM next = GetNextSiblingItem(child);
        ItemData *d = itemData(child);
        if (!d || !d->seen) {
            // Done before DeleteItem, which frees the list being compared. The worker is paused
            // here, as removeShareEntries requires.
            if (d)
                removeShareEntries(d->list);
            if (child == selected)
                selectedDeleted = true;
            DeleteItem(child);
        }
        child = next;
    }
    if (counted > 1) {
        TVSORTCB sort = {item, compareItems, 0};
        TreeView_SortChildrenCB(m_hWnd, &sort, 0);
    } else if (counted == 0) {
        // Nothing was found, so the expand button goes; an empty folder would otherwise still seem
        // to have something inside.
        setChildCount(*this, item, 0);
        SetItemState(item, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    }
    // Selects whatever now stands where the deleted item stood: if the third child was selected
    // and vanished, the new third child is taken. When the list has become shorter than that, the
    // walk ends in null and nothing is selected here.
    if (selectedDeleted && selectedPosition >= 0) {
        HTREEITEM at = GetChildItem(item);
        for (int i = 0; at && i < selectedPosition; ++i)
            at = GetNextSiblingItem(at);
        if (at)
            SelectItem(at);
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        // Goes down only into branches that have been read. The others wait for OnItemExpanding,
        // so a refresh costs no more than what the tree already holds.
        if (GetChildItem(child))
            FillChildren(child);
        if (ItemData *d = itemData(child)) {
            addWatchedPath(d->list);
            addShareEntry(d->list);
        }
    }
    if (paused)
        resumeWorker();
    // The inner fills have added their paths by now, so the watch restarts once, over all of them.
    if (!nested) {
        m_state &= ~kFilling;
        m_state |= kCurrent;
        StartChangeWatch();
    }
    EndWaitCursor();
    return 1;
}

int FShellTreeCtrl::fillWholeTree()
{
    const bool nested = (m_state & kFilling) != 0;
    m_state &= ~kCurrent;
    if (m_state & kSuspended)
        return 0;
    m_state |= kFilling;
    const bool paused = pauseWorker();
    int result = 0;
    HTREEITEM root = GetRootItem();
    // An empty tree has nothing to watch or poll, so what an earlier content left in the two lists
    // is dropped.
    if (!root) {
        SelectItem(nullptr);
        m_watchedPaths.RemoveAll();
        clearShareList();
        DeleteAllItems();
    } else if (ItemData *data = itemData(root)) {
        const CString name = getIDListDisplayName(data->list, SHGDN_INFOLDER);
        if (!name.IsEmpty() && GetItemText(root) != name)
            SetItemText(root, name);
        SetItemState(root, static_cast<UINT>(overlayState(data->list)), TVIS_OVERLAYMASK);
        // kFilling is already set, so this call counts as nested and leaves starting the watch to
        // the end of this method.
        FillChildren(root);
        addWatchedPath(data->list);
        addShareEntry(data->list);
        result = 1;
    }
    // As the refill of one item ends: otherwise the refill flag would stay
    // set and block every later refresh.
    if (paused)
        resumeWorker();
    if (!nested) {
        m_state &= ~kFilling;
        m_state |= kCurrent;
        StartChangeWatch();
    }
    return result;
}

void FShellTreeCtrl::addWatchedPath(LPCITEMIDLIST list)
{
    const ULONG attributes = getIDListAttributes(list, SFGAO_REMOVABLE | SFGAO_FOLDER | SFGAO_FILESYSTEM);
    // Only real directories can be watched: virtual folders lack the file-system attribute, and
    // files lack the folder one.
    if (!(attributes & SFGAO_FOLDER) || !(attributes & SFGAO_FILESYSTEM))
        return;
    CString path = getIDListPath(list);
    if (path.IsEmpty())
        return;
    // Wine's shell does not report removable media: the drive type says it.
    if (m_variant == Variant::Album && ((attributes & SFGAO_REMOVABLE) || onRemovableDrive(path)))
        return;
    // A directory is watched through its parent, so that its own renaming or removal is noticed
    // too: "C:\Pics\2004" asks for "C:\Pics". A drive's root has no parent and stands for itself.
    if (!isDriveRoot(path) && isDirectoryPath(path)) {
        const CString parent = getParentFolderPath(path);
        if (!parent.IsEmpty() && pathExists(parent))
            path = parent;
    }
    // The watch includes subfolders, so a path below an entry adds nothing, while a path above one
    // takes its place. With "C:\Pics\2004" stored, "C:\Pics" replaces it. This matters because the
    // number of handles is limited.
    for (INT_PTR i = 0; i < m_watchedPaths.GetSize(); ++i) {
        const CString &entry = m_watchedPaths[i];
        if (pathsEqual(entry, path) || isInsideFolder(entry, path))
            return;
        if (isInsideFolder(path, entry)) {
            m_watchedPaths[i] = path;
            return;
        }
    }
    m_watchedPaths.Add(path);
}

void FShellTreeCtrl::addShareEntry(LPCITEMIDLIST list)
{
    const CString path = getIDListPath(list);
    if (m_variant == Variant::Album && onRemovableDrive(path))
        return;
    const ULONG attributes = getIDListAttributes(list, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE);
    if (!(attributes & SFGAO_FOLDER) || !(attributes & SFGAO_FILESYSTEM))
        return;
    const int shared = (attributes & SFGAO_SHARE) ? 1 : 0;
    // The worker walks this list on its own thread. When a fill has already paused it this gives
    // false, and the resume at the end is left to that fill.
    const bool paused = pauseWorker();
    bool found = false;
    // Entries are file-system folders: one of another path is another item,
    // so the shell's own comparison (slow: a folder of a few hundred folders
    // took minutes) is asked only about the entry of the same path.
    for (POSITION p = m_shareList.GetHeadPosition(); p && !found;) {
        tagFITEMINFO *entry = m_shareList.GetNext(p);
        if (!path.IsEmpty() && !entry->path.IsEmpty() && entry->path.CompareNoCase(path) != 0)
            continue;
        if (sameShellItem(entry->list, list)) {
            // The newer bytes, so that the worker asks about the item as it is.
            if (!isSameIDList(entry->list, list)) {
                // Copied before the old list is freed, so that a failed copy leaves the entry with
                // the list it had.
                if (LPITEMIDLIST fresh = copyIDList(list)) {
                    freeIDList(entry->list);
                    entry->list = fresh;
                }
            }
            entry->shared = shared;
            found = true;
        }
    }
    if (!found) {
        tagFITEMINFO *entry = new tagFITEMINFO;
        entry->list = copyIDList(list);
        entry->shared = shared;
        entry->path = path;
        m_shareList.AddTail(entry);
    }
    if (paused)
        resumeWorker();
}

// Unlike addShareEntry this does not pause the worker: the caller must have done so.
void FShellTreeCtrl::removeShareEntries(LPCITEMIDLIST list)
{
    const CString path = getIDListPath(list);
    for (POSITION p = m_shareList.GetHeadPosition(); p;) {
        // Remembers the entry's own position, since GetNext has moved p on. Removing the entry
        // therefore leaves the walk intact.
        POSITION at = p;
        tagFITEMINFO *entry = m_shareList.GetNext(p);
        if (!path.IsEmpty() && !entry->path.IsEmpty() && entry->path.CompareNoCase(path) != 0)
            continue;
        if (sameShellItem(entry->list, list)) {
            m_shareList.RemoveAt(at);
            freeIDList(entry->list);
            delete entry;
        }
    }
}

// Frees the entries with their lists; the worker must be paused or gone when this is called.
void FShellTreeCtrl::clearShareList()
{
    while (!m_shareList.IsEmpty()) {
        tagFITEMINFO *entry = m_shareList.RemoveHead();
        freeIDList(entry->list);
        delete entry;
    }
}

HTREEITEM FShellTreeCtrl::SelectIDList(LPCITEMIDLIST list)
{
    // Walks down from the root, at each level taking the child that is the target or one of its
    // ancestors, until the item itself is reached. Folders not yet read are read on the way. Null
    // comes back when the target lies outside the root or a level does not hold it; the selection
    // is then left as it was.
    HTREEITEM current = GetRootItem();
    LPCITEMIDLIST rootList = GetItemIDList(current);
    if (!list || !rootList || !isShellAncestor(rootList, list))
        return nullptr;
    while (!sameShellItem(GetItemIDList(current), list)) {
        HTREEITEM found = nullptr;
        // The first attempt looks among the children already there. Only when that fails is the
        // folder read, and the second attempt searches the result.
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
            if (attempt == 1)
                FillChildren(current);
            for (HTREEITEM child = GetChildItem(current); child && !found; child = GetNextSiblingItem(child)) {
                LPCITEMIDLIST childList = GetItemIDList(child);
                if (childList && isShellAncestor(childList, list))
                    found = child;
            }
        }
        if (!found)
            return nullptr;
        current = found;
    }
    EnsureVisible(current);
    SelectItem(current);
    return current;
}

// ---- messages ---------------------------------------------------------------------

LRESULT FShellTreeCtrl::OnTreeChanged(WPARAM, LPARAM)
{
    // Both threads post this message, and copying a folder can bring many in a row. Each one
    // starts the wait again, so the tree is refilled once after things have become quiet.
    ShellClock &clock = ShellClock::current();
    if (m_refreshTimer != -1)
        clock.stopTimer(m_hWnd, static_cast<UINT_PTR>(m_refreshTimer));
    m_refreshTimer = static_cast<int>(clock.startTimer(m_hWnd, kShellRefreshTimer, kShellRefreshDelay));
    // Zero means that no timer could be started; -1 is this class's mark for none, and the next
    // change tries again.
    if (m_refreshTimer == 0)
        m_refreshTimer = -1;
    return 0;
}

void FShellTreeCtrl::OnTimer(UINT_PTR id)
{
    // A tick during a fill neither stops nor forgets the timer, so the refresh stays due instead
    // of running inside the fill.
    if (m_refreshTimer != -1 && id == static_cast<UINT_PTR>(m_refreshTimer) && !(m_state & kFilling)) {
        ShellClock::current().stopTimer(m_hWnd, id);
        m_refreshTimer = -1;
        FillChildren(nullptr);
        return;
    }
    CTreeCtrl::OnTimer(id);
}

BOOL FShellTreeCtrl::OnDeviceChange(UINT event, DWORD_PTR data)
{
    const BOOL result = CTreeCtrl::OnDeviceChange(event, data);
    const DEV_BROADCAST_HDR *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(data);
    if ((event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header &&
        header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
        BeginWaitCursor();
        ListHolder myComputer{getSpecialFolderIDList(CSIDL_DRIVES)};
        // Drives appear below My Computer, so only that branch is refilled. When the tree does not
        // contain it, found is null and FillChildren takes the whole tree.
        HTREEITEM found = myComputer.p ? findItemOfList(GetRootItem(), myComputer.p) : nullptr;
        FillChildren(found);
        EndWaitCursor();
    }
    return result;
}

void FShellTreeCtrl::freeAllItemData(HTREEITEM first)
{
    for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
        freeAllItemData(GetChildItem(item));
        if (ItemData *data = itemData(item)) {
            // The parameter is cleared before the data is freed, so a deletion notice that still
            // follows finds null.
            SetItemData(item, 0);
            freeIDList(data->list);
            delete data;
        }
    }
}

// Searches depth first among the items already inserted; it reads no folder, so an unopened branch
// yields nothing.
HTREEITEM FShellTreeCtrl::findItemOfList(HTREEITEM first, LPCITEMIDLIST list) const
{
    for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
        if (sameShellItem(GetItemIDList(item), list))
            return item;
        if (HTREEITEM child = GetChildItem(item))
            if (HTREEITEM found = findItemOfList(child, list))
                return found;
    }
    return nullptr;
}

BOOL FShellTreeCtrl::OnSelChanging(NMHDR *, LRESULT *result)
{
    *result = 1;
    // While the window goes, the deletions must not move the selection.
    return (m_state & kDestroying) ? TRUE : FALSE;
}

BOOL FShellTreeCtrl::OnSelChanged(NMHDR *header, LRESULT *result)
{
    *result = 1;
    if (m_state & kDestroying)
        return TRUE;
    const NMTREEVIEWA *view = reinterpret_cast<const NMTREEVIEWA *>(header);
    if (HTREEITEM old = view->itemOld.hItem) {
        LPCITEMIDLIST list = GetItemIDList(old);
        const int type = getIDListItemType(list);
        // Only file-system folders get their closed icon back, whereas any newly selected item
        // that has a list is given its open one.
        if (list && (type == kItemTypeFsFolder || type == kItemTypeFsFolderUnicode))
            setIcon(old, kNormalIcon);
    }
    if (HTREEITEM now = view->itemNew.hItem)
        if (GetItemIDList(now))
            setIcon(now, kOpenIcon);
    // FALSE lets the reflected notification go on to the parent, which learns of the new selection
    // that way.
    return FALSE;
}

// ---- icons ------------------------------------------------------------------------

int FShellTreeCtrl::lookUpIcon(LPCITEMIDLIST list, Icon kind)
{
    if (kind == kRootIcon) {
        SHFILEINFOA info = {};
        // With SHGFI_PIDL the first argument is an item list and not a path; the cast only
        // satisfies the parameter's type.
        SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_LINKOVERLAY);
        return info.iIcon;
    }
    return getIDListIconIndex(list, kind == kOpenIcon);
}

void FShellTreeCtrl::setIcon(HTREEITEM item, Icon kind)
{
    ItemData *data = itemData(item);
    if (!data)
        return;
    // Before the image list is attached only the wanted kind is noted; a later change of selection
    // simply overwrites it. I_IMAGECALLBACK makes the control ask through OnGetDispInfo if it
    // needs the image earlier.
    if (m_iconsDeferred) {
        data->laterIcon = kind;
        SetItemImage(item, I_IMAGECALLBACK, I_IMAGECALLBACK);
        return;
    }
    data->laterIcon = kNoIcon;
    const int icon = lookUpIcon(data->list, kind);
    SetItemImage(item, icon, icon);
}

// Looks up an icon that was put off and stores it in the item. I_IMAGECALLBACK as the result means
// that nothing was waiting and the item was left alone.
int FShellTreeCtrl::resolveIcon(HTREEITEM item)
{
    ItemData *data = itemData(item);
    if (!data || data->laterIcon == kNoIcon)
        return I_IMAGECALLBACK;
    const int icon = lookUpIcon(data->list, static_cast<Icon>(data->laterIcon));
    data->laterIcon = kNoIcon;
    SetItemImage(item, icon, icon);
    return icon;
}

void FShellTreeCtrl::resolveIcons(HTREEITEM first)
{
    for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
        resolveIcon(item);
        resolveIcons(GetChildItem(item));
    }
}

void FShellTreeCtrl::attachIcons()
{
    if (!m_iconsDeferred || !m_hWnd)
        return;
    // Cleared first, since the messages sent from here pass through OnWndMsg again and must find
    // the wait over.
    m_iconsDeferred = false;
    TreeView_SetImageList(m_hWnd, getSystemImageList(false), TVSIL_NORMAL);
    resolveIcons(GetRootItem());
}

void FShellTreeCtrl::OnGetDispInfo(NMHDR *header, LRESULT *result)
{
    NMTVDISPINFOA *info = reinterpret_cast<NMTVDISPINFOA *>(header);
    const int icon = resolveIcon(info->item.hItem);
    if (icon != I_IMAGECALLBACK) {
        info->item.iImage = info->item.iSelectedImage = icon;
        // Tells the control to keep the image, so that it does not ask for this item again.
        info->item.mask |= TVIF_DI_SETITEM;
    }
    *result = 0;
}

void FShellTreeCtrl::OnItemExpanding(NMHDR *header, LRESULT *result)
{
    const NMTREEVIEWA *view = reinterpret_cast<const NMTREEVIEWA *>(header);
    // Runs before the children are shown, which is when an unread folder is read for the first
    // time; a folder opened again is refreshed. Collapsing reads nothing.
    if (view->action & TVE_EXPAND)
        FillChildren(view->itemNew.hItem);
    *result = 0;
}

void FShellTreeCtrl::OnItemExpanded(NMHDR *, LRESULT *result) { *result = 0; }

void FShellTreeCtrl::OnBeginDrag(NMHDR *, LRESULT *result) { *result = 0; }

void FShellTreeCtrl::OnDeleteItem(NMHDR *header, LRESULT *result)
{
    const NMTREEVIEWA *view = reinterpret_cast<const NMTREEVIEWA *>(header);
    if (ItemData *data = reinterpret_cast<ItemData *>(view->itemOld.lParam)) {
        freeIDList(data->list);
        delete data;
    }
    *result = 0;
}

void FShellTreeCtrl::OnBeginLabelEdit(NMHDR *header, LRESULT *result)
{
    const NMTVDISPINFOA *info = reinterpret_cast<const NMTVDISPINFOA *>(header);
    HTREEITEM item = info->item.hItem;
    LPCITEMIDLIST list = GetItemIDList(item);
    // A result of 1 refuses the editing: the root and whatever the shell does not allow to be
    // renamed keep their names.
    if (!list || item == GetRootItem() || !(getIDListAttributes(list, SFGAO_CANRENAME) & SFGAO_CANRENAME)) {
        *result = 1;
        return;
    }
    if (HWND edit = TreeView_GetEditControl(m_hWnd))
        ::SetWindowTextA(edit, getIDListDisplayName(list, SHGDN_INFOLDER | SHGDN_FOREDITING));
    *result = 0;
}

BOOL FShellTreeCtrl::OnEndLabelEdit(NMHDR *header, LRESULT *result)
{
    const NMTVDISPINFOA *info = reinterpret_cast<const NMTVDISPINFOA *>(header);
    HTREEITEM item = info->item.hItem;
    ItemData *data = itemData(item);
    // pszText is null when the editing was cancelled.
    if (!data || !data->list || !info->item.pszText)
        return FALSE;
    const DWORD flags = SHGDN_INFOLDER | SHGDN_FOREDITING;
    if (getIDListDisplayName(data->list, flags) == info->item.pszText)
        return FALSE;
    LPITEMIDLIST renamed = renameIDList(data->list, info->item.pszText, flags);
    if (!renamed) {
        *result = 1;
        return FALSE;
    }
    freeIDList(data->list);
    // The item gets its new list before the refill, so that the enumeration recognises it and
    // keeps the item with its open branches. The selection uses the separate copy in renamed, as
    // the refill may replace the item's own.
    data->list = copyIDList(renamed);
    FillChildren(GetRootItem());
    SelectIDList(renamed);
    freeIDList(renamed);
    return TRUE;
}

void FShellTreeCtrl::OnKeyDown(NMHDR *header, LRESULT *result)
{
    const NMTVKEYDOWN *key = reinterpret_cast<const NMTVKEYDOWN *>(header);
    *result = 0;
    // Not while a label is being edited, when the key belongs to the editor.
    if (key->wVKey == VK_F5 && !TreeView_GetEditControl(m_hWnd)) {
        makeHiddenView();
        if (m_hiddenView)
            m_hiddenView->Refresh();
        *result = 1;
    }
}

void FShellTreeCtrl::OnRightClick(NMHDR *, LRESULT *result)
{
    POINT p;
    ::GetCursorPos(&p);
    showContextMenu(CPoint(p.x, p.y));
    // The menu has been shown: no WM_CONTEXTMENU should follow.
    *result = 1;
}

void FShellTreeCtrl::OnContextMenu(CWnd *, CPoint p) { showContextMenu(p); }

void FShellTreeCtrl::showContextMenu(CPoint screen)
{
    HTREEITEM item = nullptr;
    // Both coordinates are -1 when the menu was called from the keyboard. It then belongs to the
    // selected item and opens at the middle of its label.
    if (screen.x == -1 && screen.y == -1) {
        item = GetSelectedItem();
        CRect r;
        if (item && GetItemRect(item, &r, TRUE)) {
            screen = r.CenterPoint();
            ClientToScreen(&screen);
        }
    } else {
        CPoint client = screen;
        ScreenToClient(&client);
        item = HitTest(client);
    }
    LPCITEMIDLIST list = GetItemIDList(item);
    if (!list)
        return;
    MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
    if (GetMonitorInfoA(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor)) {
        screen.x = std::max(screen.x, monitor.rcWork.left);
        screen.y = std::max(screen.y, monitor.rcWork.top);
    }
    // Asked for now, because a command such as delete can remove the item. For the root it is
    // null, and the refill after the command covers the whole tree.
    HTREEITEM parent = GetParentItem(item);
    IContextMenu *menu = static_cast<IContextMenu *>(getIDListUIObject(m_hWnd, list, IID_IContextMenu));
    if (!menu)
        return;
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        menu->Release();
        return;
    }
    // The shell offers its rename entry only with this flag, so it appears just where a label can
    // be edited.
    const UINT flags = ((GetStyle() & TVS_EDITLABELS) && item != GetRootItem()) ? CMF_CANRENAME : 0;
    IContextMenu2 *menu2 = nullptr;
    // The reference from QueryInterface moves to m_menuHandler. Being set, it also makes OnWndMsg
    // pass on the drawing and submenu messages while the menu is open, and so it is released after
    // the tracking.
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void **>(&menu2))) && menu2)
        m_menuHandler = menu2;
    IContextMenu *filler = m_menuHandler ? static_cast<IContextMenu *>(m_menuHandler) : menu;
    if (SUCCEEDED(filler->QueryContextMenu(popup, 0, kContextMenuFirst, kContextMenuLast, flags))) {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        // Keeps the menu's corner inside the tree: a click at x 500 with the right edge at 300
        // opens it at 300.
        screen.x = std::min(std::max(screen.x, client.left), client.right);
        screen.y = std::min(std::max(screen.y, client.top), client.bottom);
        const UINT command = static_cast<UINT>(
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr));
        if (command != 0) {
            if (command == kRenameCommand)
                EditLabel(item);
            // The handler counts its commands from the first id it was given, so id 5 is command
            // 4.
            invokeContextMenuCommand(filler, static_cast<int>(command - kContextMenuFirst), SW_SHOWNORMAL);
            FillChildren(parent);
        }
    }
    DestroyMenu(popup);
    if (m_menuHandler) {
        m_menuHandler->Release();
        m_menuHandler = nullptr;
    }
    menu->Release();
}

// ---- the change-notification thread ---------------------------------------------

void FShellTreeCtrl::StartChangeWatch()
{
    // The thread and handles of the last watch go first; the arrays and events below are used
    // again for the new one.
    StopChangeWatch();
    DWORD filter = FILE_NOTIFY_CHANGE_DIR_NAME;
    if (m_options & kShowFiles)
        filter |= FILE_NOTIFY_CHANGE_FILE_NAME;
    // One wait takes at most 63 directories beside the stop event. Paths beyond that are not
    // watched, and one whose handle cannot be opened uses up no place.
    for (INT_PTR i = 0; i < m_watchedPaths.GetSize() && m_changeHandles.GetSize() < kMaxChangeHandles; ++i) {
        HANDLE h = FindFirstChangeNotificationA(m_watchedPaths[i], TRUE, filter);
        if (h != INVALID_HANDLE_VALUE)
            m_changeHandles.Add(h);
    }
    if (m_changeHandles.GetSize() > 0 && m_hWnd) {
        ++m_notifierStarts;
        // The threads post to this copy of the handle, set before they start, instead of reading
        // the window object's own.
        m_postTarget = m_hWnd;
        m_notifierRunning = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_notifierStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (m_notifierRunning && m_notifierStop)
            m_notifierThread = CreateThread(nullptr, 0, notifierEntry, this, 0, nullptr);
        if (m_notifierThread) {
            HANDLE wait[2] = {m_notifierRunning, m_notifierThread};
            // Waits until the thread has reported itself running or has ended. Without this,
            // StopChangeWatch could find the running event unset, skip the stop event and wait for
            // a thread that never ends.
            WaitForMultipleObjects(2, wait, FALSE, INFINITE);
        } else {
            if (m_notifierRunning)
                CloseHandle(m_notifierRunning);
            if (m_notifierStop)
                CloseHandle(m_notifierStop);
            m_notifierRunning = m_notifierStop = nullptr;
            for (INT_PTR i = 0; i < m_changeHandles.GetSize(); ++i)
                FindCloseChangeNotification(m_changeHandles[i]);
            m_changeHandles.RemoveAll();
        }
    } else {
        for (INT_PTR i = 0; i < m_changeHandles.GetSize(); ++i)
            FindCloseChangeNotification(m_changeHandles[i]);
        m_changeHandles.RemoveAll();
    }
    // Started whether or not there was a directory to watch, since sharing is polled and not
    // notified.
    StartShareWorker();
}

void FShellTreeCtrl::StopChangeWatch()
{
    if (!m_notifierThread)
        return;
    // The event is set as long as the notifier is in its loop; a notifier that left it by itself
    // needs no signal.
    if (WaitForSingleObject(m_notifierRunning, 0) == WAIT_OBJECT_0)
        SetEvent(m_notifierStop);
    // Also when the thread ended by itself: its handle must not be closed
    // while it still runs.
    WaitForSingleObject(m_notifierThread, INFINITE);
    CloseHandle(m_notifierRunning);
    CloseHandle(m_notifierStop);
    m_notifierRunning = m_notifierStop = nullptr;
    // Closed only now that the thread has ended, as it was waiting on these very handles.
    for (INT_PTR i = 0; i < m_changeHandles.GetSize(); ++i)
        FindCloseChangeNotification(m_changeHandles[i]);
    m_changeHandles.RemoveAll();
    CloseHandle(m_notifierThread);
    m_notifierThread = nullptr;
    if (m_hWnd) {
        MSG msg;
        // Changes reported by the old watch may still be queued. They are taken out, so that they
        // do not start a refresh for a state that is being replaced.
        while (PeekMessageA(&msg, m_hWnd, WM_SHELL_TREE_CHANGED, WM_SHELL_TREE_CHANGED, PM_REMOVE)) {
        }
    }
    StopShareWorker();
}

DWORD WINAPI FShellTreeCtrl::notifierEntry(LPVOID self)
{
    // An exception leaving a thread's entry function would end the process, so it ends only this
    // thread.
    try {
        return static_cast<FShellTreeCtrl *>(self)->runNotifier();
    } catch (...) {
        return 1;
    }
}

DWORD FShellTreeCtrl::runNotifier()
{
    SetEvent(m_notifierRunning);
    const DWORD count = static_cast<DWORD>(m_changeHandles.GetSize());
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    // The stop event has index 0, and a wait reports the lowest signalled index, so stopping goes
    // before any number of pending changes.
    handles[0] = m_notifierStop;
    for (DWORD i = 0; i < count; ++i)
        handles[i + 1] = m_changeHandles[static_cast<INT_PTR>(i)];
    for (;;) {
        const DWORD r = WaitForMultipleObjects(count + 1, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
        if (r > WAIT_OBJECT_0 + count)
            continue;
        // Result 3 means handles[3], which is m_changeHandles[2]. Which directory changed is not
        // passed on, because the refresh covers the whole tree.
        if (::IsWindow(m_postTarget))
            ::PostMessageA(m_postTarget, WM_SHELL_TREE_CHANGED, 0, 0);
        // Arms the same handle for the next change; otherwise it would stay signalled and the loop
        // would spin. If it cannot be armed the thread ends.
        if (!FindNextChangeNotification(handles[r - WAIT_OBJECT_0]))
            break;
    }
    ResetEvent(m_notifierRunning);
    return 0;
}

// ---- the share worker -------------------------------------------------------------

void FShellTreeCtrl::StartShareWorker()
{
    StopShareWorker();
    // All five are manual-reset, so their state can be read without changing it. Running, set
    // while the worker lives, and parked, set while it keeps off the share list, come from the
    // worker; quit, pause and go come from the window's thread.
    HANDLE *events[5] = {&m_workerRunning, &m_workerQuit, &m_workerPause, &m_workerParked, &m_workerGo};
    bool ok = true;
    for (HANDLE *e : events) {
        *e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ok = ok && *e;
    }
    m_postTarget = m_hWnd;
    CWinThread *thread = ok ? new CWinThread(workerEntry, this) : nullptr;
    if (thread) {
        // The thread object has to outlast the thread, since StopShareWorker waits on its handle
        // and then deletes it.
        thread->m_bAutoDelete = FALSE;
        // Created suspended, so that m_shareWorker and the idle priority are set before it runs
        // its first line.
        if (!thread->CreateThread(CREATE_SUSPENDED)) {
            delete thread;
            thread = nullptr;
        }
    }
    if (!thread) {
        for (HANDLE *e : events) {
            if (*e)
                CloseHandle(*e);
            *e = nullptr;
        }
        return;
    }
    m_shareWorker = thread;
    thread->SetThreadPriority(THREAD_PRIORITY_IDLE);
    thread->ResumeThread();
    SetEvent(m_workerGo);
    HANDLE wait[2] = {m_workerRunning, thread->m_hThread};
    // Returns once the worker runs or has ended, so a pause or stop that follows straight away
    // finds the running event in its proper state.
    WaitForMultipleObjects(2, wait, FALSE, INFINITE);
}

void FShellTreeCtrl::StopShareWorker()
{
    if (!m_shareWorker)
        return;
    // Quit comes first in each of the worker's waits, so it ends the worker when it is parked or
    // paused as well.
    if (WaitForSingleObject(m_workerRunning, 0) == WAIT_OBJECT_0)
        SetEvent(m_workerQuit);
    WaitForSingleObject(m_shareWorker->m_hThread, INFINITE);
    delete m_shareWorker;
    m_shareWorker = nullptr;
    HANDLE *events[5] = {&m_workerRunning, &m_workerQuit, &m_workerPause, &m_workerParked, &m_workerGo};
    for (HANDLE *e : events) {
        CloseHandle(*e);
        *e = nullptr;
    }
}

// True when nobody can be using the share list or when a pause is already in force; in each case
// pauseWorker has nothing to do.
bool FShellTreeCtrl::workerPausedOrAbsent() const
{
    return !m_shareWorker || WaitForSingleObject(m_workerRunning, 0) != WAIT_OBJECT_0 ||
           WaitForSingleObject(m_workerPause, 0) == WAIT_OBJECT_0;
}

// Returns only when the worker is off the share list. True means that this call made the pause and
// its caller must resume; false leaves that to whoever paused earlier, or there is no worker at
// all.
bool FShellTreeCtrl::pauseWorker()
{
    if (workerPausedOrAbsent())
        return false;
    // Reset before the pause is set: a worker that sees the pause then finds nothing to let it
    // past the parked wait.
    ResetEvent(m_workerGo);
    SetEvent(m_workerPause);
    // The thread handle is waited on too, as a worker that ends instead of parking would otherwise
    // hold the window's thread for good.
    HANDLE wait[2] = {m_workerParked, m_shareWorker->m_hThread};
    WaitForMultipleObjects(2, wait, FALSE, INFINITE);
    return true;
}

void FShellTreeCtrl::resumeWorker()
{
    if (!m_shareWorker)
        return;
    // Withdrawn before go is set, so that the woken worker does not meet the old pause and turn
    // back.
    ResetEvent(m_workerPause);
    SetEvent(m_workerGo);
}

UINT __cdecl FShellTreeCtrl::workerEntry(LPVOID self)
{
    try {
        return static_cast<FShellTreeCtrl *>(self)->runWorker();
    } catch (...) {
        return 1;
    }
}

UINT FShellTreeCtrl::runWorker()
{
    SetEvent(m_workerRunning);
    HANDLE quitOrGo[2] = {m_workerQuit, m_workerGo};
    HANDLE quitOrPause[2] = {m_workerQuit, m_workerPause};
    for (;;) {
        SetEvent(m_workerParked);
        // Parked here until go is set; quit or a failed wait ends the thread.
        if (WaitForMultipleObjects(2, quitOrGo, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            break;
        ResetEvent(m_workerParked);
        // A pause asked for while this thread was leaving the parked state
        // found the old signal: look again before touching the list.
        if (WaitForMultipleObjects(2, quitOrPause, FALSE, 0) != WAIT_TIMEOUT)
            continue;
        const DWORD sweep = ShellClock::current().sweepMilliseconds();
        const INT_PTR count = m_shareList.GetCount();
        const DWORD n = static_cast<DWORD>(count > 0 ? count : 1);
        // Spreads the queries over the sweep, 1 to 10 ms apart. For a sweep of 2000 ms, 100
        // entries get 10 ms each and a rest of 1000; 5000 entries get 1 ms each and no rest. An
        // empty list counts as one here to avoid dividing by zero, and then rests for the whole
        // sweep.
        const DWORD step = std::min<DWORD>(10, std::max<DWORD>(1, sweep / n));
        const DWORD rest = sweep > static_cast<DWORD>(count) * step ? sweep - static_cast<DWORD>(count) * step : 0;
        if (WaitForMultipleObjects(2, quitOrPause, FALSE, rest) != WAIT_TIMEOUT)
            continue;
        for (POSITION p = m_shareList.GetHeadPosition(); p;) {
            // The pause between two entries is a wait on the events, so the window's thread is
            // held up for no more than the entry in progress.
            if (WaitForMultipleObjects(2, quitOrPause, FALSE, step) != WAIT_TIMEOUT)
                break;
            tagFITEMINFO *entry = m_shareList.GetNext(p);
            ULONG attributes = getIDListAttributes(entry->list, SFGAO_REMOVABLE | SFGAO_SHARE);
            // SFGAO_VALIDATE makes the shell check the item anew instead of answering from what it
            // remembers. Removable media are left out, so that polling does not keep reaching for
            // the drive.
            if (!(attributes & SFGAO_REMOVABLE))
                attributes = getIDListAttributes(entry->list, SFGAO_VALIDATE | SFGAO_SHARE);
            const int shared = (attributes & SFGAO_SHARE) ? 1 : 0;
            if (shared != entry->shared) {
                // Stored before the message is posted, so that the same change is not reported
                // again on the next sweep.
                entry->shared = shared;
                if (::IsWindow(m_postTarget))
                    ::PostMessageA(m_postTarget, WM_SHELL_TREE_CHANGED, 0, 0);
                // One message refreshes the whole tree, so further differences need no message
                // now; the next sweep starts from the head of the list.
                break;
            }
        }
    }
    ResetEvent(m_workerRunning);
    return 0;
}
