#pragma once
// Reading and driving another process's common controls: the records their
// messages carry hold pointers, so they travel through memory of that
// process.

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

namespace QZTest {

// A block of the other process's memory for one message's record, freed
// with the object.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, size_t size)
        : process(process), at(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    ~RemoteBlock()
    {
        if (at)
            ::VirtualFreeEx(process, at, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock &) = delete;
    RemoteBlock &operator=(const RemoteBlock &) = delete;
    bool put(const void *data, size_t size, size_t offset = 0)
    {
        SIZE_T moved = 0;
        return at && ::WriteProcessMemory(process, static_cast<char *>(at) + offset, data, size, &moved);
    }
    bool get(void *data, size_t size, size_t offset = 0)
    {
        SIZE_T moved = 0;
        return at && ::ReadProcessMemory(process, static_cast<char *>(at) + offset, data, size, &moved);
    }
    char *address(size_t offset = 0) const { return static_cast<char *>(at) + offset; }

private:
    HANDLE process;
    void *at;
};

inline std::string treeItemText(HANDLE process, HWND tree, HTREEITEM item)
{
    RemoteBlock block(process, sizeof(TVITEMA) + 256);
    TVITEMA request = {};
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = block.address(sizeof(TVITEMA));
    request.cchTextMax = 256;
    char text[256] = "";
    if (!block.put(&request, sizeof request) ||
        !::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block.address())) ||
        !block.get(text, sizeof text - 1, sizeof(TVITEMA)))
        return std::string();
    return text;
}

// The rectangle of a tree item's text.
inline bool treeItemRect(HANDLE process, HWND tree, HTREEITEM item, RECT &out)
{
    RemoteBlock block(process, sizeof(RECT));
    RECT r;
    std::memcpy(&r, &item, sizeof item);
    return block.put(&r, sizeof r) &&
           ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.address())) &&
           block.get(&out, sizeof out);
}

// A click at (x, y) of a window's client area: the pointer put there, then
// the left button's messages.
inline void clickAt(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(window, WM_LBUTTONUP, 0, at);
}

// A click on a tree item's text.
inline bool clickTreeItem(HANDLE process, HWND tree, HTREEITEM item)
{
    RECT r;
    if (!treeItemRect(process, tree, item, r))
        return false;
    clickAt(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

inline std::string listItemText(HANDLE process, HWND list, int item)
{
    RemoteBlock block(process, sizeof(LVITEMA) + 260);
    LVITEMA query = {};
    query.pszText = block.address(sizeof(LVITEMA));
    query.cchTextMax = 260;
    char text[261] = "";
    if (block.put(&query, sizeof query))
        ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(block.address()));
    block.get(text, 260, sizeof(LVITEMA));
    return text;
}

inline bool listItemRect(HANDLE process, HWND list, int item, RECT &out)
{
    RemoteBlock block(process, sizeof(RECT));
    RECT r = {};
    r.left = LVIR_BOUNDS;
    return block.put(&r, sizeof r) &&
           ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(block.address())) &&
           block.get(&out, sizeof out);
}

} // namespace QZTest
