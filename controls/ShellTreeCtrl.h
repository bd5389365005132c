#pragma once
// A tree control showing the shell namespace as a tree of folders (the
// desktop, or a root the owner gives), filled as items expand, drawn with
// the system icons and overlays, with the shell's context menu and renaming
// in place. It keeps itself current: a change-notification thread watches
// the shown file-system folders and an idle-priority worker polls their
// sharing state; either makes the tree refill itself 100 ms after the last
// report. Both threads touch no window object: they only post to the tree
// after checking that its window still exists.
//
// A tree made while it is not on screen leaves the shell's icons alone
// until it is first painted or asked for its image list, an item's image or
// its geometry: until then its items carry I_IMAGECALLBACK and note which
// icon they are to show. Every answer and every drawing is the same as a
// tree that looked its icons up at once. Such a tree makes its hidden
// desktop view (which is never shown) then too, when it is first shown, or
// when the view itself is asked for.
#include "controls/ShellHelpers.h"

#include "platform/mfc/List.h"
#include "platform/mfc/win32/AfxWin.h"

// The least shell browser the hidden desktop view needs. The object is owned
// by its control: the reference count is kept, but reaching 0 deletes
// nothing. GetWindow, GetControlWindow, SendControlMsg and
// QueryActiveShellView are the control's.
class IShellBrowserImpl : public IShellBrowser, public ICommDlgBrowser {
public:
    virtual ~IShellBrowserImpl() = default;

    // IUnknown (shared by both interfaces)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IOleWindow
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override;
    // IShellBrowser
    HRESULT STDMETHODCALLTYPE InsertMenusSB(HMENU, LPOLEMENUGROUPWIDTHS) override;
    HRESULT STDMETHODCALLTYPE SetMenuSB(HMENU, HOLEMENU, HWND) override;
    HRESULT STDMETHODCALLTYPE RemoveMenusSB(HMENU) override;
    HRESULT STDMETHODCALLTYPE SetStatusTextSB(LPCOLESTR) override;
    HRESULT STDMETHODCALLTYPE EnableModelessSB(BOOL) override;
    HRESULT STDMETHODCALLTYPE TranslateAcceleratorSB(MSG *, WORD) override;
    HRESULT STDMETHODCALLTYPE BrowseObject(PCUIDLIST_RELATIVE, UINT) override;
    HRESULT STDMETHODCALLTYPE GetViewStateStream(DWORD, IStream **) override;
    HRESULT STDMETHODCALLTYPE OnViewWindowActive(IShellView *) override;
    HRESULT STDMETHODCALLTYPE SetToolbarItems(LPTBBUTTONSB, UINT, UINT) override;
    // ICommDlgBrowser
    HRESULT STDMETHODCALLTYPE OnDefaultCommand(IShellView *) override;
    HRESULT STDMETHODCALLTYPE OnStateChange(IShellView *, ULONG) override;
    HRESULT STDMETHODCALLTYPE IncludeObject(IShellView *, PCUITEMID_CHILD) override;

    int browserReferences() const { return m_browserRefs; }

protected:
    int m_browserRefs = 0;
};

class FShellTreeCtrl : public CTreeCtrl, public IShellBrowserImpl {
    DECLARE_DYNCREATE(FShellTreeCtrl)
public:
    // One per tree item, in its parameter; owned by the item.
    struct ItemData {
        LPITEMIDLIST list = nullptr; // absolute, owned
        int seen = 0;                // cleared and set by the refill to find stale items
        int laterIcon = 0;           // the Icon to look up when first wanted, 0 when the item has its image
    };
    // The icons an item shows: the root's (with the link overlay), a
    // folder's normal one, a selected folder's open one.
    enum Icon { kNoIcon, kRootIcon, kNormalIcon, kOpenIcon };
    // One entry of the share watch list, owned by the list.
    struct tagFITEMINFO {
        LPITEMIDLIST list = nullptr; // own copy
        int shared = 0;
        CString path; // the folder's file-system path, compared first
    };

    enum Option { kShowFiles = 1, kNoFilter = 2, kShowHidden = 4 };
    enum State { kSuspended = 1, kCurrent = 2, kFilling = 4, kDestroying = 8 };

    // The mail program's copy also watches folders on removable drives.
    enum class Variant { Album, Mail };

    explicit FShellTreeCtrl(Variant variant = Variant::Album);
    ~FShellTreeCtrl() override;

    // A "SysTreeView32" window named windowName ("FShellTreeCtrl" when none).
    virtual BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id, LPCSTR windowName = nullptr);
    virtual void EndEditLabelNow(BOOL cancel);
    virtual void SuspendUpdates();
    virtual void ResumeUpdates();
    // Finds (filling levels as needed), shows and selects the item of list;
    // null when it is not below the root.
    virtual HTREEITEM SelectIDList(LPCITEMIDLIST list);

    // Rebuilds the tree from a copy of root (the desktop when null); 0
    // without a window.
    int SetRootFolder(LPCITEMIDLIST root);
    // Refills one item's children, or with null the whole tree; 0 when
    // suspended or for an item without data (null form: false without root).
    int FillChildren(HTREEITEM item);
    CString GetSelectedPath() const;
    LPCITEMIDLIST GetItemIDList(HTREEITEM item) const;
    LPCITEMIDLIST GetRootIDList() const { return GetItemIDList(GetRootItem()); }

    // IOleWindow and the browser methods the control answers.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override;
    HRESULT STDMETHODCALLTYPE GetControlWindow(UINT, HWND *window) override;
    HRESULT STDMETHODCALLTYPE SendControlMsg(UINT, UINT, WPARAM, LPARAM, LRESULT *result) override;
    HRESULT STDMETHODCALLTYPE QueryActiveShellView(IShellView **view) override;
    using CWnd::GetWindow;

    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    // What tests and owners may look at.
    int options() const { return m_options; }
    int state() const { return m_state; }
    const CStringArray &watchedPaths() const { return m_watchedPaths; }
    INT_PTR shareWatchCount() const { return m_shareList.GetCount(); }
    bool notifierRunning() const { return m_notifierThread != nullptr; }
    int notifierStarts() const { return m_notifierStarts; } // change watches begun
    int enumerations() const { return m_enumerations; }     // folders whose children were listed
    bool workerRunning() const;
    INT_PTR changeHandleCount() const { return m_changeHandles.GetSize(); }
    IShellView *hiddenView() const { return m_hiddenView; }
    bool iconsDeferred() const { return m_iconsDeferred; } // the shell's icons not asked for yet
    bool viewDeferred() const { return m_viewDeferred; }   // the hidden view not made yet
    void setOptions(int options) { m_options = options; }

protected:
    ItemData *itemData(HTREEITEM item) const { return item ? reinterpret_cast<ItemData *>(GetItemData(item)) : nullptr; }
    void setUp(bool onScreen);
    void makeHiddenView();
    int fillWholeTree();
    int overlayState(LPCITEMIDLIST list) const;
    void addWatchedPath(LPCITEMIDLIST list);
    void addShareEntry(LPCITEMIDLIST list);
    void removeShareEntries(LPCITEMIDLIST list);
    void clearShareList();
    void showContextMenu(CPoint screen);
    HTREEITEM findItemOfList(HTREEITEM first, LPCITEMIDLIST list) const;
    void freeAllItemData(HTREEITEM first);
    // The shell's icon of a kind for a list.
    static int lookUpIcon(LPCITEMIDLIST list, Icon kind);
    // Gives an item the icon of kind: at once, or while the icons are
    // deferred as a callback image resolved when first wanted.
    void setIcon(HTREEITEM item, Icon kind);
    // Looks up an item's deferred icon and stores it in the item; its index.
    int resolveIcon(HTREEITEM item);
    void resolveIcons(HTREEITEM first);
    // Ends the deferral: the system image list attached, every item given
    // its icon.
    void attachIcons();

    // The change-notification thread.
    void StartChangeWatch();
    void StopChangeWatch();
    static DWORD WINAPI notifierEntry(LPVOID self);
    DWORD runNotifier();
    // The share worker.
    void StartShareWorker();
    void StopShareWorker();
    bool workerPausedOrAbsent() const;
    // Pauses a running, unpaused worker; true when it did.
    bool pauseWorker();
    void resumeWorker();
    static UINT __cdecl workerEntry(LPVOID self);
    UINT runWorker();

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnContextMenu(CWnd *wnd, CPoint p);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    LRESULT OnTreeChanged(WPARAM, LPARAM);
    BOOL OnSelChanging(NMHDR *header, LRESULT *result);
    BOOL OnSelChanged(NMHDR *header, LRESULT *result);
    void OnItemExpanding(NMHDR *header, LRESULT *result);
    void OnItemExpanded(NMHDR *header, LRESULT *result);
    void OnBeginDrag(NMHDR *header, LRESULT *result);
    void OnDeleteItem(NMHDR *header, LRESULT *result);
    void OnGetDispInfo(NMHDR *header, LRESULT *result);
    void OnBeginLabelEdit(NMHDR *header, LRESULT *result);
    BOOL OnEndLabelEdit(NMHDR *header, LRESULT *result);
    void OnKeyDown(NMHDR *header, LRESULT *result);
    void OnRightClick(NMHDR *header, LRESULT *result);

    int m_options = 0;
    int m_state = 0;
    int m_refreshTimer = -1;
    IContextMenu2 *m_menuHandler = nullptr;
    HANDLE m_notifierThread = nullptr;
    CArray<void *, void *> m_changeHandles;
    HANDLE m_notifierRunning = nullptr;
    int m_notifierStarts = 0;
    int m_enumerations = 0;
    // While a root is being set: its item once filled; a refill of it nested
    // in that setting (the expansion, an owner's refill on the selection)
    // would list the same children again.
    HTREEITEM m_rootJustFilled = nullptr;
    HANDLE m_notifierStop = nullptr;
    Variant m_variant;
    CStringArray m_watchedPaths;
    CWinThread *m_shareWorker = nullptr;
    HANDLE m_workerRunning = nullptr;
    HANDLE m_workerQuit = nullptr;
    HANDLE m_workerPause = nullptr;
    HANDLE m_workerParked = nullptr;
    HANDLE m_workerGo = nullptr;
    CList<tagFITEMINFO *, tagFITEMINFO *> m_shareList{10};
    IShellView *m_hiddenView = nullptr;
    HWND m_hiddenViewWindow = nullptr;
    // The window the threads post to, copied before they start.
    HWND m_postTarget = nullptr;
    // Set while Create runs: WM_CREATE does the set-up then.
    bool m_creating = false;
    // Set up off screen and not drawn or asked since: see the class comment.
    bool m_iconsDeferred = false;
    bool m_viewDeferred = false;

    DECLARE_MESSAGE_MAP()
};
