#include "mail/app/FolderPicker.h"

#include <shlobj.h>

namespace {

// Preselects the initial folder. Posted, so that the browser handles it once
// it has finished setting itself up: sent from this first call, the selection
// did not take under Wine for a folder beside the drive's root.
int CALLBACK preselect(HWND browser, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        ::PostMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

} // namespace

FolderPicker::FolderPicker(const char *title, const char *initialFolder, CWnd *owner)
    : title_(title ? title : ""), folder_(initialFolder ? initialFolder : ""), owner_(owner)
{
}

int FolderPicker::DoModal()
{
    if (LOBYTE(LOWORD(::GetVersion())) <= 3)
        return 2;
    CWnd *owner = owner_ ? owner_ : AfxGetMainWnd();
    BROWSEINFOA info = {};
    info.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    info.lpszTitle = title_;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = preselect;
    info.lParam = folder_.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(static_cast<LPCSTR>(folder_));
    LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
    if (!item)
        return 2;
    char path[MAX_PATH] = {};
    const bool chosen = ::SHGetPathFromIDListA(item, path) && path[0];
    ::CoTaskMemFree(item);
    if (!chosen)
        return 2;
    folder_ = path;
    return 1;
}
