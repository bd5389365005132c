#pragma once
// Free functions over shell item-ID lists and the shell folder interfaces,
// shared by the folder tree, the thumbnail list and the programs' dialogs.
//
// A list is a run of items, each a 16-bit little-endian byte count (counting
// its own two bytes) and the item's bytes, ended by a zero count; the empty
// list is the desktop. Every list these functions return is new, absolute
// unless said otherwise, allocated with the shell allocator and owned by the
// caller, who frees it with freeIDList. Interface pointers returned carry a
// reference for the caller. None of them throws or shows a message: failures
// give null, 0, -1, false or empty text.
#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"

#include <windows.h>
#include <shlobj.h>

// Item types (the first byte after an item's count) the controls test.
enum : int {
    kItemTypeDesktopChild = 0x1F,
    kItemTypeFsFolder = 0x31,
    kItemTypeFsFolderUnicode = 0x35,
    kItemTypeFsFile = 0x32,
    kItemTypeFsFileUnicode = 0x36,
    kItemTypeNetDomain = 0x41,
    kItemTypeNetServer = 0x42,
    kItemTypeNetProvider = 0x46,
    kItemTypeNetRoot = 0x47,
};

// A copy of getIDListSize bytes; null for null or without allocator.
LPITEMIDLIST copyIDList(LPCITEMIDLIST list);
// The items of a, then those of b, then the terminator (zero-filled); null
// when either is null.
LPITEMIDLIST concatIDList(LPCITEMIDLIST a, LPCITEMIDLIST b);
void freeIDList(LPITEMIDLIST list);
// A one-item list with a copy of the last item (a copy of the list when it is
// empty); null for null.
LPITEMIDLIST getLastItemID(LPCITEMIDLIST list);
// All but the last item; null for null and for the empty list.
LPITEMIDLIST getParentIDList(LPCITEMIDLIST list);
// Sum of the item counts without the terminator; -1 for null.
int getIDListLength(LPCITEMIDLIST list);
// Length + 2 (2 for the empty list); 0 for null.
int getIDListSize(LPCITEMIDLIST list);
// The type byte of the last item whose type byte is non-zero; 255 when none
// is, 0 for the empty list, 255 for null.
int getIDListItemType(LPCITEMIDLIST list);
bool isSameIDList(LPCITEMIDLIST a, LPCITEMIDLIST b);
// Whether ancestor is the list or one of its ancestors (the desktop is the
// ancestor of everything); network roots (0x47) match any item of that type.
bool isIDListAncestor(LPCITEMIDLIST ancestor, LPCITEMIDLIST list);
// -1, 0, 1 through the desktop's CompareIDs; 0 when either is null.
int compareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b);

IShellFolder *getDesktopFolder();
LPITEMIDLIST getSpecialFolderIDList(int csidl);
// The desktop for 0, else the special folder bound through the desktop.
IShellFolder *getSpecialFolderObject(int csidl);
bool isSpecialFolderIDList(LPCITEMIDLIST list, int csidl);
// The desktop for the empty list, else the list bound from the desktop.
IShellFolder *bindToFolder(LPCITEMIDLIST list);
// The folder holding the list's last item (the desktop when there is no
// parent or it cannot be bound).
IShellFolder *getParentFolder(LPCITEMIDLIST list);
IEnumIDList *enumFolderObjects(HWND owner, LPCITEMIDLIST list, DWORD flags);
// The item's SFGAO attributes within mask; the desktop never reports
// SFGAO_CANRENAME.
ULONG getIDListAttributes(LPCITEMIDLIST list, ULONG mask);
CString getIDListDisplayName(LPCITEMIDLIST list, DWORD flags);
CString getIDListPath(LPCITEMIDLIST list);
// The list the desktop parses from the name; null for null or empty text.
LPITEMIDLIST parseDisplayName(const char *name);
bool isIDListOfParsedName(LPCITEMIDLIST list, const char *name);
// Index in the system image list, or -1.
int getIDListIconIndex(LPCITEMIDLIST list, bool open);
// 1 link, 2 shared, -1 none; registers the overlay image on first use.
int getIDListOverlayIndex(LPCITEMIDLIST list);
HIMAGELIST getSystemImageList(bool large);
// Builds the shell's system image lists (its icon cache, most of the cost
// of a process's first icon look-up) on a thread of its own, so that the
// caller's work goes on meanwhile. The lists are the process's: a look-up
// on any thread afterwards finds them built. Gives the thread for
// finishShellIconCache; null when none could start.
HANDLE startShellIconCache();
// Waits for that thread to end and closes it; nothing for null.
void finishShellIconCache(HANDLE thread);
// GetUIObjectOf of the parent folder for the last item; null for the empty
// list.
void *getIDListUIObject(HWND owner, LPCITEMIDLIST list, REFIID iid);
// True when InvokeCommand answers S_OK; the handler's exceptions count as
// failure.
bool invokeContextMenuCommand(IContextMenu *menu, int commandOffset, int show);
// The item's list after renaming it, or null.
LPITEMIDLIST renameIDList(LPCITEMIDLIST list, const char *name, DWORD flags);
// The list of a drive or network path, found by walking the namespace from
// My Computer or the Network folder (folder null) or from the folder given.
LPITEMIDLIST pathToIDList(const char *path, LPCITEMIDLIST folder);
LPITEMIDLIST findIDListByPath(const char *path, LPCITEMIDLIST folder);

// A string array with a case-insensitive search (code page 932 aware).
class FStringArray : public CStringArray {
public:
    // Index of the first entry equal to text ignoring case, or -1.
    INT_PTR FindNoCase(const char *text) const;
};
