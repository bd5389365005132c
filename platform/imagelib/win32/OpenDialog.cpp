// The multi-selection open dialog over the common dialog library.
#include "platform/imagelib/Dialog.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

int ImageLIB::openDlg(HWND__ *parent, FileDlg &dlg, FileBuf &buf, FileIO &list, bool usePlugIns,
                      const FileDLGOPT *options)
{
    if (!QZW32LIB::IsReady())
        throw Err(ErrNotReady);
    // The shared defaults are filled only while their type list is empty, so `list` and
    // `usePlugIns` have no effect once it has entries, or when the caller passes options.
    if (!options && defaultOpenFileDLGOPT.types.empty())
        initFileDLGOPT(list, usePlugIns);
    const FileDLGOPT &o = options ? *options : defaultOpenFileDLGOPT;
    // Kept in a local because `ofn` holds only a pointer to its text, which must stay alive until
    // the dialog returns.
    const std::string filter = qzimg::dialogFilter(o);
    // A multi-selection answer needs far more room than one path.
    std::vector<char> names(size_t(std::max(buf.capacity, 32768)), '\0');
    // Copying at most size - 1 characters into the zero-filled buffer keeps the last byte as
    // terminator.
    if (dlg.name)
        std::strncpy(names.data(), dlg.name, names.size() - 1);
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = names.data();
    ofn.nMaxFile = static_cast<DWORD>(names.size());
    ofn.lpstrInitialDir = dlg.folder ? dlg.folder : (o.folder.empty() ? nullptr : o.folder.c_str());
    ofn.lpstrTitle = dlg.title ? dlg.title : "ファイルを開く";
    ofn.Flags =
        OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | dlg.flags;
    // Cleared before the dialog opens, so a cancel or a failure leaves no paths from an earlier
    // call.
    buf.paths.clear();
    if (!GetOpenFileNameA(&ofn)) {
        // The call returns FALSE for a cancel as well as for an error; only an error gives a
        // nonzero extended code.
        if (CommDlgExtendedError() != 0)
            throw Err(ErrNoDialog);
        return 0; // cancelled
    }
    // With several files chosen the buffer holds the folder, then each name, separated by zero
    // bytes; hence the buffer size is passed along with it.
    buf.paths = qzimg::splitSelection(names.data(), names.size());
    return buf.num();
}
