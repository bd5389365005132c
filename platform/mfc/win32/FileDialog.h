#pragma once
// The open and save dialogs. Filters are "name|pattern|...|" ending in "||";
// the separators are found character by character, so a '|' byte that is
// the second byte of a double-byte character (ポ is 0x83 0x7C) stays text.
#include "platform/mfc/win32/Dialog.h"

#include <vector>

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL openDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr, CWnd *parent = nullptr);

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // The chosen files of a multi-select dialog, one by one.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION &pos) const;

    OPENFILENAMEA m_ofn;

private:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;
    std::vector<char> m_buffer;
};
