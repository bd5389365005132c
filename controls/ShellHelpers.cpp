/*
 * Builds, takes apart and compares shell item ID lists, and asks the shell namespace for their
 * names, attributes, icons, menus and paths. A list is a run of items, each led by its own byte
 * count, and ends at a zero count; the empty list stands for the desktop. Questions about a list
 * are mostly put to its parent folder, bound from the desktop, with the last item as argument.
 * Path lookups instead enumerate folders level by level until an item's path matches. A list
 * returned as LPITEMIDLIST belongs to the caller, who frees it with freeIDList, and a returned
 * interface pointer must be released.
 */
#include "controls/ShellHelpers.h"

#include "controls/PathHelpers.h"

#include "platform/mfc/win32/WinApp.h"

#include <shellapi.h>

#include <cstring>

namespace {

// Namespace walks by path: each level must lengthen the matched prefix, so
// this bound only stops a namespace that loops (a link to an ancestor).
constexpr int kMaxSearchDepth = 64;

// The caller releases the allocator; null when the shell gives none.
IMalloc *shellMalloc()
{
    IMalloc *m = nullptr;
    if (FAILED(SHGetMalloc(&m)))
        return nullptr;
    return m;
}

// Memory comes from the shell's allocator so that freeIDList can free lists made here and lists
// the shell returns alike. The bytes are not cleared: callers write the terminator themselves.
void *shellAlloc(size_t bytes)
{
    IMalloc *m = shellMalloc();
    if (!m)
        return nullptr;
    void *p = m->Alloc(static_cast<SIZE_T>(bytes));
    m->Release();
    return p;
}

// The count includes its own two bytes, so 0 cannot belong to a real item and marks the end of the
// list.
int itemCount(LPCITEMIDLIST item) { return item->mkid.cb; }

// Must not be called on the terminator: its count of 0 would give the same address again and a
// walk would never end.
LPCITEMIDLIST nextItem(LPCITEMIDLIST item)
{
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE *>(item) + item->mkid.cb);
}

// The last item of a non-empty list (the list itself when empty).
LPCITEMIDLIST lastItem(LPCITEMIDLIST list)
{
    LPCITEMIDLIST last = list;
    for (LPCITEMIDLIST p = list; itemCount(p) != 0; p = nextItem(p))
        last = p;
    return last;
}

// The first data byte after the count. An item of only 2 bytes has no data, so it gives 0 instead
// of a byte of its neighbour.
int itemType(LPCITEMIDLIST item) { return item->mkid.cb > 2 ? item->mkid.abID[0] : 0; }

// Takes over one reference and releases it on every way out of the scope. Copying it would release
// the same reference twice.
struct Releaser {
    IUnknown *p;
    ~Releaser()
    {
        if (p)
            p->Release();
    }
};

// Owns a list for the length of a scope; null is allowed. A list that is to be returned must not
// be put in one.
struct ListHolder {
    LPITEMIDLIST p;
    ~ListHolder() { freeIDList(p); }
};

// Converts in two passes, the first only measuring. The measured size counts the terminator: "AB"
// gives n = 3 and a final length of 2, while n of 1 or 0 means empty text or a failed conversion.
CString fromWide(const wchar_t *text)
{
    CString out;
    const int n = WideCharToMultiByte(CP_OEMCP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return out;
    char *buffer = out.GetBuffer(n);
    WideCharToMultiByte(CP_OEMCP, 0, text, -1, buffer, n, nullptr, nullptr);
    out.ReleaseBuffer(n - 1);
    return out;
}

// The text of a STRRET answer for item; frees a wide string it carries.
CString strretText(STRRET &ret, LPCITEMIDLIST item)
{
    switch (ret.uType) {
    case STRRET_WSTR: {
        CString text = ret.pOleStr ? fromWide(ret.pOleStr) : CString();
        // The text has been copied by now, so the shell's string can go back to its allocator.
        if (IMalloc *m = shellMalloc()) {
            m->Free(ret.pOleStr);
            m->Release();
        }
        ret.pOleStr = nullptr;
        return text;
    }
    case STRRET_OFFSET: {
        // Within the item's own bytes only.
        const int count = item ? item->mkid.cb : 0;
        // The offset counts from the start of the item. With an item of 20 bytes, offset 4 lets at
        // most 16 bytes be read, and offset 20 or more gives empty text.
        if (static_cast<int>(ret.uOffset) >= count)
            return CString();
        const char *text = reinterpret_cast<const char *>(item) + ret.uOffset;
        return CString(text, static_cast<int>(strnlen(text, count - ret.uOffset)));
    }
    case STRRET_CSTR:
        // The length is bounded by the array, so text without a terminator does not run past it.
        return CString(ret.cStr, static_cast<int>(strnlen(ret.cStr, sizeof ret.cStr)));
    default:
        return CString();
    }
}

// Null when the thread has no main window; the shell calls then run without an owner.
HWND mainWindowOfThread()
{
    CWnd *main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

CString withoutTrailingBackslash(const CString &path)
{
    const int n = path.GetLength();
    if (n > 0 && findLastSeparator(path, n) == n - 1)
        return path.Left(n - 1);
    return path;
}

// One level of the path search below folder. `forParsing` is the first
// form of the search (pathToIDList), whose network containers are searched
// into although their names are no prefixes.
LPITEMIDLIST searchPath(const CString &path, LPCITEMIDLIST folder, bool forParsing, int depth)
{
    if (depth > kMaxSearchDepth)
        return nullptr;
    IEnumIDList *items = enumFolderObjects(nullptr, folder, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS |
                                                                SHCONTF_INCLUDEHIDDEN);
    if (!items)
        return nullptr;
    // Releases the enumerator on each return below, including those from inside the loop.
    Releaser keep{items};
    const bool network = path.GetLength() >= 3 && path[0] == '\\' && path[1] == '\\';
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &child, &fetched) == S_OK && child) {
        // The enumerator gives items relative to folder; names and deeper searches need the full
        // list.
        LPITEMIDLIST absolute = concatIDList(folder, child);
        freeIDList(child);
        child = nullptr;
        if (!absolute)
            continue;
        CString name = getIDListPath(absolute);
        // A server without a parsing path is given one from its display name, so that it can match
        // the start of a network path.
        if (name.IsEmpty() && getIDListItemType(absolute) == kItemTypeNetServer)
            name = "\\\\" + getIDListDisplayName(absolute, SHGDN_INFOLDER);
        name = withoutTrailingBackslash(name);
        // Ownership passes to the caller here; in the other cases absolute is freed before the
        // loop goes on or returns.
        if (!name.IsEmpty() && name.CompareNoCase(path) == 0)
            return absolute;
        LPITEMIDLIST found = nullptr;
        const int type = getIDListItemType(absolute);
        // For C:\Work\a.txt the search enters C:, then C:\Work, then matches the file. The prefix
        // test ignores component ends, so C:\Wor would be entered as well; that branch finds
        // nothing and the loop moves on to the next sibling.
        if (!name.IsEmpty() && name.GetLength() <= path.GetLength() &&
            comparePathPrefix(name, path, name.GetLength()) == 0)
            found = searchPath(path, absolute, forParsing, depth + 1);
        else if (forParsing && network &&
                 (type == kItemTypeNetDomain || type == kItemTypeNetProvider || type == kItemTypeNetRoot))
            found = searchPath(path, absolute, forParsing, depth + 1);
        // The list found one level down is a separate allocation, so this level's list can be
        // freed before returning it.
        freeIDList(absolute);
        if (found)
            return found;
    }
    return nullptr;
}

// The overlay images of the system image lists: registered once per process.
int g_linkOverlay = -1;
int g_shareOverlay = -1;

// Adds an icon of shell32.dll to both system image lists and declares it as the given overlay
// number. The slot is set only on success, so a failed attempt is repeated at the next call, while
// a filled slot returns at once.
int registerOverlay(int &slot, int iconIndex, int overlay)
{
    if (slot != -1)
        return slot;
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    // The 16 characters held back leave room for "\shell32.dll", which takes 12, and its
    // terminator.
    if (n == 0 || n >= MAX_PATH - 16)
        return -1;
    CString shell32 = CString(system) + "\\shell32.dll";
    HICON large = nullptr, small = nullptr;
    // Both sizes are needed; if just one was extracted, it is destroyed before giving up.
    if (ExtractIconExA(shell32, iconIndex, &large, &small, 1) == 0 || !large || !small) {
        if (large)
            DestroyIcon(large);
        if (small)
            DestroyIcon(small);
        return -1;
    }
    HIMAGELIST smallList = getSystemImageList(false), largeList = getSystemImageList(true);
    const int index = smallList ? ImageList_AddIcon(smallList, small) : -1;
    if (index >= 0) {
        if (largeList)
            ImageList_AddIcon(largeList, large);
        ImageList_SetOverlayImage(smallList, index, overlay);
        // Uses the index from the small list, so this depends on both lists holding the icon at
        // the same position.
        if (largeList)
            ImageList_SetOverlayImage(largeList, index, overlay);
        slot = index;
    }
    // The image lists keep their own copies of the images, so the icons are destroyed whether or
    // not adding them worked.
    DestroyIcon(large);
    DestroyIcon(small);
    return slot;
}

} // namespace

// Null gives null, because getIDListSize answers 0 for it; an empty list is copied as its two-byte
// terminator.
LPITEMIDLIST copyIDList(LPCITEMIDLIST list)
{
    const int size = getIDListSize(list);
    if (!list || size <= 0)
        return nullptr;
    void *p = shellAlloc(static_cast<size_t>(size));
    if (!p)
        return nullptr;
    std::memcpy(p, list, static_cast<size_t>(size));
    return static_cast<LPITEMIDLIST>(p);
}

// Treats b as relative to a, and changes neither. Lists of 20 and 14 bytes make a block of 36: the
// items of both followed by one terminator.
LPITEMIDLIST concatIDList(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (!a || !b)
        return nullptr;
    const int la = getIDListLength(a), lb = getIDListLength(b);
    BYTE *p = static_cast<BYTE *>(shellAlloc(static_cast<size_t>(la) + lb + 2));
    if (!p)
        return nullptr;
    // Clearing the block supplies the two zero bytes that end the joined list; the copies below
    // leave out both terminators.
    std::memset(p, 0, static_cast<size_t>(la) + lb + 2);
    std::memcpy(p, a, static_cast<size_t>(la));
    std::memcpy(p + la, b, static_cast<size_t>(lb));
    return reinterpret_cast<LPITEMIDLIST>(p);
}

// Accepts null, so callers can free results without testing them.
void freeIDList(LPITEMIDLIST list)
{
    if (!list)
        return;
    if (IMalloc *m = shellMalloc()) {
        m->Free(list);
        m->Release();
    }
}

// Gives a new one-item list, the form in which a parent folder knows its child. The empty list has
// no last item and is simply copied.
LPITEMIDLIST getLastItemID(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    if (itemCount(list) == 0)
        return copyIDList(list);
    LPCITEMIDLIST last = lastItem(list);
    const int n = itemCount(last);
    BYTE *p = static_cast<BYTE *>(shellAlloc(static_cast<size_t>(n) + 2));
    if (!p)
        return nullptr;
    std::memcpy(p, last, static_cast<size_t>(n));
    p[n] = p[n + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(p);
}

// Copies everything before the last item. Items of 20 and 30 bytes give a 22-byte parent,
// terminator included; a single item gives the empty list, the desktop. The desktop itself has no
// parent, hence null.
LPITEMIDLIST getParentIDList(LPCITEMIDLIST list)
{
    if (!list || itemCount(list) == 0)
        return nullptr;
    const int n = static_cast<int>(reinterpret_cast<const BYTE *>(lastItem(list)) -
                                   reinterpret_cast<const BYTE *>(list));
    BYTE *p = static_cast<BYTE *>(shellAlloc(static_cast<size_t>(n) + 2));
    if (!p)
        return nullptr;
    std::memcpy(p, list, static_cast<size_t>(n));
    p[n] = p[n + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(p);
}

// The bytes of the items without the terminator. Null gives -1, which keeps it apart from the
// empty list's 0.
int getIDListLength(LPCITEMIDLIST list)
{
    if (!list)
        return -1;
    int length = 0;
    for (LPCITEMIDLIST p = list; itemCount(p) != 0; p = nextItem(p))
        length += itemCount(p);
    return length;
}

int getIDListSize(LPCITEMIDLIST list)
{
    if (!list)
        return 0;
    // The empty list is its terminator alone. Its allocation size is not
    // asked for: the allocator can tell it only for blocks it made, and a
    // list built elsewhere (a constant, a part of another list) would make
    // the question read or copy memory that is not the list's.
    return getIDListLength(list) + 2;
}

// The type of the last item that has one: an item with type 0 leaves the type found before it in
// place. Null, or a list in which no item has a type, gives 255; the empty list gives 0.
int getIDListItemType(LPCITEMIDLIST list)
{
    if (!list)
        return 255;
    if (itemCount(list) == 0)
        return 0;
    int type = 255;
    for (LPCITEMIDLIST p = list; itemCount(p) != 0; p = nextItem(p))
        if (itemType(p) != 0)
            type = itemType(p);
    return type;
}

// Compares bytes, not meaning: two lists the shell encodes differently are unequal here even if
// they name the same object. The lengths are compared first so that memcmp stays inside both
// lists.
bool isSameIDList(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const int la = getIDListLength(a);
    return la == getIDListLength(b) && std::memcmp(a, b, static_cast<size_t>(la)) == 0;
}

// Looks for the ancestor's items at every item position of the list, not only at its start. A list
// counts as its own ancestor, and the desktop as the ancestor of every list.
bool isIDListAncestor(LPCITEMIDLIST ancestor, LPCITEMIDLIST list)
{
    if (!ancestor || !list)
        return false;
    if (itemCount(ancestor) == 0)
        return true;
    if (itemCount(list) == 0)
        return false;
    const int n = getIDListLength(ancestor);
    const int t = getIDListItemType(ancestor);
    int remaining = getIDListLength(list);
    // The bytes remaining must cover the ancestor. For a 30-byte ancestor and items of 20 and 25,
    // the first position has 45 bytes left and is compared; the second has 25 and ends the loop.
    for (LPCITEMIDLIST p = list; itemCount(p) != 0 && remaining >= n; p = nextItem(p)) {
        if (std::memcmp(p, ancestor, static_cast<size_t>(n)) == 0)
            return true;
        // Any two network root items count as the same, even when their bytes differ.
        if (t == kItemTypeNetRoot && itemType(p) == kItemTypeNetRoot)
            return true;
        remaining -= itemCount(p);
    }
    return false;
}

// Gives the shell's own order as -1, 0 or 1. A 0 can also mean that a list was null or the desktop
// was unavailable, so it does not prove equality.
int compareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (!a || !b)
        return 0;
    IShellFolder *desktop = getDesktopFolder();
    if (!desktop)
        return 0;
    const HRESULT hr = desktop->CompareIDs(0, a, b);
    desktop->Release();
    // The order is a signed 16-bit number in the low word of the result: 0xFFFF has to become -1,
    // which the cast to short does.
    const short r = static_cast<short>(HRESULT_CODE(hr));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

IShellFolder *getDesktopFolder()
{
    IShellFolder *desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return nullptr;
    return desktop;
}

LPITEMIDLIST getSpecialFolderIDList(int csidl)
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)))
        return nullptr;
    return list;
}

// The value 0 is the desktop, which is obtained directly and needs no list.
IShellFolder *getSpecialFolderObject(int csidl)
{
    if (csidl == 0)
        return getDesktopFolder();
    ListHolder list{getSpecialFolderIDList(csidl)};
    return list.p ? bindToFolder(list.p) : nullptr;
}

// The special folder's list is fetched anew for each call and compared byte by byte.
bool isSpecialFolderIDList(LPCITEMIDLIST list, int csidl)
{
    if (!list)
        return false;
    ListHolder special{getSpecialFolderIDList(csidl)};
    return special.p && isSameIDList(list, special.p);
}

// The caller releases the result. The empty list gives the desktop folder itself, as there is no
// item to bind to.
IShellFolder *bindToFolder(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    IShellFolder *desktop = getDesktopFolder();
    if (!desktop || itemCount(list) == 0)
        return desktop;
    IShellFolder *folder = nullptr;
    if (FAILED(desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void **>(&folder))))
        folder = nullptr;
    desktop->Release();
    return folder;
}

// The desktop folder is the answer for null, for an empty list, for a list of one item, and when
// binding to the parent fails.
IShellFolder *getParentFolder(LPCITEMIDLIST list)
{
    ListHolder parent{list ? getParentIDList(list) : nullptr};
    if (parent.p && itemCount(parent.p) != 0)
        if (IShellFolder *folder = bindToFolder(parent.p))
            return folder;
    return getDesktopFolder();
}

IEnumIDList *enumFolderObjects(HWND owner, LPCITEMIDLIST list, DWORD flags)
{
    IShellFolder *folder = bindToFolder(list);
    if (!folder)
        return nullptr;
    IEnumIDList *items = nullptr;
    // S_FALSE (nothing to enumerate) comes with no enumerator.
    if (folder->EnumObjects(owner, flags, &items) != S_OK)
        items = nullptr;
    // The enumerator holds what it needs by itself, so the folder's reference ends here; the
    // caller releases the enumerator.
    folder->Release();
    return items;
}

// Returns only bits asked for in mask. A 0 means either that none is set or that the question
// failed.
ULONG getIDListAttributes(LPCITEMIDLIST list, ULONG mask)
{
    if (!list)
        return 0;
    const bool desktop = itemCount(list) == 0;
    IShellFolder *folder = desktop ? getDesktopFolder() : getParentFolder(list);
    if (!folder)
        return 0;
    Releaser keep{folder};
    ListHolder last{getLastItemID(list)};
    if (!last.p)
        return 0;
    // The argument works both ways: it tells the folder which attributes to determine and receives
    // the answer.
    ULONG attributes = mask;
    LPCITEMIDLIST items[1] = {last.p};
    if (folder->GetAttributesOf(1, items, &attributes) != S_OK)
        return 0;
    // A folder may report more attributes than it was asked for; these are dropped.
    attributes &= mask;
    // The desktop is never reported as renamable, which agrees with renameIDList refusing the
    // empty list.
    if (desktop)
        attributes &= ~static_cast<ULONG>(SFGAO_CANRENAME);
    return attributes;
}

CString getIDListDisplayName(LPCITEMIDLIST list, DWORD flags)
{
    if (!list)
        return CString();
    const bool desktop = itemCount(list) == 0;
    // The desktop's path is asked for through the path function; its other name forms go through
    // the desktop folder like any item's.
    if (desktop && flags == SHGDN_FORPARSING) {
        char path[MAX_PATH] = "";
        if (!SHGetPathFromIDListA(list, path))
            return CString();
        return CString(path, static_cast<int>(strnlen(path, MAX_PATH)));
    }
    IShellFolder *folder = desktop ? getDesktopFolder() : getParentFolder(list);
    if (!folder)
        return CString();
    Releaser keep{folder};
    // Points into the caller's list, so nothing is allocated or freed for it.
    LPCITEMIDLIST item = desktop ? list : lastItem(list);
    STRRET ret = {};
    if (FAILED(folder->GetDisplayNameOf(item, flags, &ret)))
        return CString();
    // The item goes along because the answer may be just an offset into its bytes.
    return strretText(ret, item);
}

CString getIDListPath(LPCITEMIDLIST list) { return getIDListDisplayName(list, SHGDN_FORPARSING); }

// Parses from the desktop, so the resulting list is absolute. Null and empty names are refused
// before the shell is asked.
LPITEMIDLIST parseDisplayName(const char *name)
{
    if (!name || !*name)
        return nullptr;
    const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (n <= 0)
        return nullptr;
    CArray<wchar_t, wchar_t> wide;
    // The measured size includes the terminator, which ParseDisplayName needs.
    wide.SetSize(n);
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide.GetData(), n);
    IShellFolder *desktop = getDesktopFolder();
    if (!desktop)
        return nullptr;
    LPITEMIDLIST list = nullptr;
    ULONG eaten = 0;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.GetData(), &eaten, &list, nullptr)))
        list = nullptr;
    desktop->Release();
    return list;
}

bool isIDListOfParsedName(LPCITEMIDLIST list, const char *name)
{
    if (!list)
        return false;
    ListHolder parsed{parseDisplayName(name)};
    return parsed.p && isSameIDList(list, parsed.p);
}

// Goes from the most direct source to the most general: the parent folder's icon interface, the
// file's path, the desktop's icon interface, and last the list itself. The first that answers
// wins; -1 means that none did. The result is an index into the system image lists.
int getIDListIconIndex(LPCITEMIDLIST list, bool open)
{
    if (!list)
        return -1;
    const UINT gil = GIL_FORSHELL | (open ? GIL_OPENICON : 0);
    if (itemCount(list) != 0) {
        IShellFolder *parent = getParentFolder(list);
        if (parent) {
            Releaser keep{parent};
            IShellIcon *icon = nullptr;
            if (SUCCEEDED(parent->QueryInterface(IID_IShellIcon, reinterpret_cast<void **>(&icon))) && icon) {
                Releaser keepIcon{icon};
                int index = -1;
                // Only S_OK counts, since S_FALSE is a success code by which the folder says it
                // has no icon index for the item.
                if (icon->GetIconOf(lastItem(list), gil, &index) == S_OK)
                    return index;
            }
        }
    }
    const int type = getIDListItemType(list);
    if (type == kItemTypeFsFile || type == kItemTypeFsFileUnicode) {
        const CString path = getIDListPath(list);
        SHFILEINFOA info = {};
        if (!path.IsEmpty() &&
            SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | (open ? SHGFI_OPENICON : 0)))
            return info.iIcon;
    }
    if (IShellFolder *desktop = getDesktopFolder()) {
        Releaser keep{desktop};
        IShellIcon *icon = nullptr;
        if (SUCCEEDED(desktop->QueryInterface(IID_IShellIcon, reinterpret_cast<void **>(&icon))) && icon) {
            Releaser keepIcon{icon};
            int index = -1;
            if (icon->GetIconOf(list, gil, &index) == S_OK)
                return index;
        }
    }
    SHFILEINFOA info = {};
    // With SHGFI_PIDL the first argument is read as a list, not as text, hence the cast.
    if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | (open ? SHGFI_OPENICON : 0)))
        return info.iIcon;
    return -1;
}

// Returns the overlay number, 1 for a link or 2 for a share, and not the position of its image. A
// shared link shows as a link, because that test comes first.
int getIDListOverlayIndex(LPCITEMIDLIST list)
{
    if (!list)
        return -1;
    const ULONG attributes = getIDListAttributes(list, SFGAO_LINK | SFGAO_SHARE);
    const int type = getIDListItemType(list);
    // Items of the two types excluded here get no link overlay, but can still get the one for a
    // share.
    if ((attributes & SFGAO_LINK) && type != 0xB1 && type != 0xB5) {
        registerOverlay(g_linkOverlay, 29, 1);
        return 1;
    }
    if (attributes & SFGAO_SHARE) {
        registerOverlay(g_shareOverlay, 28, 2);
        return 2;
    }
    return -1;
}

// The handle is the system's shared list and must not be destroyed by the caller.
HIMAGELIST getSystemImageList(bool large)
{
    SHFILEINFOA info = {};
    char windows[MAX_PATH] = "C:\\";
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    // Cuts the Windows folder to its root: C:\WINDOWS becomes C:\. If the call fails, the preset
    // root is used.
    if (n >= 3 && n < MAX_PATH)
        windows[3] = '\0';
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA(windows, 0, &info, sizeof info, SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON)));
}

namespace {

// Asks for both lists only so that the shell sets them up on this thread; the handles are not
// needed.
DWORD WINAPI buildIconCache(LPVOID)
{
    const HRESULT com = CoInitialize(nullptr);
    getSystemImageList(false);
    getSystemImageList(true);
    // Each successful CoInitialize, S_FALSE included, needs its own CoUninitialize; a failed one
    // must not be matched.
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

} // namespace

// The handle, null if no thread could be started, must be handed to finishShellIconCache, which
// closes it.
HANDLE startShellIconCache() { return CreateThread(nullptr, 0, buildIconCache, nullptr, 0, nullptr); }

// Blocks until the thread has ended. The handle is closed here, so it may be passed only once.
void finishShellIconCache(HANDLE thread)
{
    if (!thread)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// The parent folder makes the object for its child. The result is a pointer to the interface named
// by iid, which the caller casts and releases; the desktop has no parent here and gives null.
void *getIDListUIObject(HWND owner, LPCITEMIDLIST list, REFIID iid)
{
    if (!list || itemCount(list) == 0)
        return nullptr;
    IShellFolder *parent = getParentFolder(list);
    if (!parent)
        return nullptr;
    Releaser keep{parent};
    LPCITEMIDLIST items[1] = {lastItem(list)};
    void *object = nullptr;
    if (FAILED(parent->GetUIObjectOf(owner, 1, items, iid, nullptr, &object)))
        return nullptr;
    return object;
}

bool invokeContextMenuCommand(IContextMenu *menu, int commandOffset, int show)
{
    if (!menu)
        return false;
    CMINVOKECOMMANDINFO info;
    // Nine fields of four bytes make 36, which holds only with 32-bit pointers; a 64-bit build
    // stops here.
    static_assert(sizeof info == 36, "the shell reads a 36-byte record");
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.hwnd = mainWindowOfThread();
    // A number in the low word in place of a text pointer tells the menu to take the verb as a
    // command offset.
    info.lpVerb = MAKEINTRESOURCEA(commandOffset & 0xFFFF);
    info.nShow = show;
    try {
        return menu->InvokeCommand(&info) == S_OK;
    } catch (...) {
        // An exception out of the menu's handler ends here and counts as a failed command.
        return false;
    }
}

// The caller's list is neither changed nor freed; the result is a new absolute list.
LPITEMIDLIST renameIDList(LPCITEMIDLIST list, const char *name, DWORD flags)
{
    if (!list || !name || itemCount(list) == 0)
        return nullptr;
    HWND owner = mainWindowOfThread();
    wchar_t wide[521];
    // The limit counts the terminator, so a name needing more than 520 wide characters fails here
    // and nothing is renamed.
    const int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, wide, 520);
    if (n <= 0)
        return nullptr;
    wide[520] = L'\0';
    ListHolder parent{getParentIDList(list)};
    IShellFolder *folder = getParentFolder(list);
    ListHolder last{getLastItemID(list)};
    if (!parent.p || !folder || !last.p) {
        // The folder has no holder yet at this point, so it is released by hand.
        if (folder)
            folder->Release();
        return nullptr;
    }
    Releaser keep{folder};
    // Read before the rename, while the list still names an existing item.
    const CString oldPath = getIDListPath(list);
    LPITEMIDLIST renamed = nullptr;
    const HRESULT hr = folder->SetNameOf(owner, last.p, wide, flags, &renamed);
    LPITEMIDLIST result = nullptr;
    if (hr == S_OK) {
        // The shell returns the new item relative to its parent, so the parent's list goes in
        // front.
        if (renamed)
            result = concatIDList(parent.p, renamed);
        else
            result = findIDListByPath(oldPath, nullptr);
    }
    freeIDList(renamed);
    return result;
}

// Without a folder, the form of the path picks the start: C:\Work is searched from the drives,
// \\server\share from the network, and anything else gives null. With a folder given, the form is
// not checked.
LPITEMIDLIST pathToIDList(const char *path, LPCITEMIDLIST folder)
{
    if (!path)
        return nullptr;
    if (folder)
        return searchPath(withoutTrailingBackslash(path), folder, true, 0);
    const CString target = withoutTrailingBackslash(path);
    if (target.GetLength() < 2)
        return nullptr;
    const unsigned char c0 = static_cast<unsigned char>(target[0]);
    int start = -1;
    if (((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z')) && target[1] == ':')
        start = CSIDL_DRIVES;
    else if (target[0] == '\\' && target[1] == '\\')
        start = CSIDL_NETWORK;
    if (start < 0)
        return nullptr;
    ListHolder from{getSpecialFolderIDList(start)};
    return from.p ? searchPath(target, from.p, true, 0) : nullptr;
}

// Picks its start as pathToIDList does, but passes false to searchPath: network containers whose
// names do not begin the path are not entered.
LPITEMIDLIST findIDListByPath(const char *path, LPCITEMIDLIST folder)
{
    if (!path)
        return nullptr;
    if (folder)
        return searchPath(withoutTrailingBackslash(path), folder, false, 0);
    // At least two characters here leave at least one after a final backslash is dropped, so
    // target[0] can be read.
    if (std::strlen(path) <= 1)
        return nullptr;
    const CString target = withoutTrailingBackslash(path);
    const unsigned char c0 = static_cast<unsigned char>(target[0]);
    int start = -1;
    if (target.GetLength() >= 2 && ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z')) && target[1] == ':')
        start = CSIDL_DRIVES;
    else if (target.GetLength() >= 2 && target[0] == '\\' && target[1] == '\\')
        start = CSIDL_NETWORK;
    if (start < 0)
        return nullptr;
    ListHolder from{getSpecialFolderIDList(start)};
    return from.p ? searchPath(target, from.p, false, 0) : nullptr;
}

// The first match wins when texts differ only in case; -1 when there is none.
INT_PTR FStringArray::FindNoCase(const char *text) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if ((*this)[i].CompareNoCase(text) == 0)
            return i;
    return -1;
}
