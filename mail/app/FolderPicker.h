#pragma once
#include "platform/mfc/win32/AfxWin.h"

// The shell's folder browser over file-system folders.
class FolderPicker {
public:
    // An empty initialFolder preselects nothing; a null owner is the
    // application's main window.
    FolderPicker(const char *title, const char *initialFolder, CWnd *owner = nullptr);
    // 1 when a folder was chosen (folder() then holds its path), else 2.
    int DoModal();
    const CString &folder() const { return folder_; }

private:
    CString title_;
    CString folder_;
    CWnd *owner_;
};
