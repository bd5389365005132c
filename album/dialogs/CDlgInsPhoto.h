#pragma once
// Where the view imports photos from: a folder chosen in the shell's folder
// tree, or one of the removable drives (a camera's memory card).
#include "album/dialogs/YDialogBase.h"
#include "controls/ShellTreeCtrl.h"
#include "framework/core/Array.h"

// The drives D to Z that the shell knows and that are removable, as drive
// numbers (0 for A) in letter order. A, B and C are never looked at.
void listRemovableDrives(QZ::Array<int> &drives);

class CDlgInsPhotoFolder : public YDialogBase {
    DECLARE_DYNAMIC(CDlgInsPhotoFolder)
public:
    explicit CDlgInsPhotoFolder(CWnd *parent = nullptr);

    // The desktop's tree with the path's folder selected, the folders above
    // it expanded.
    BOOL OnInitDialog() override;
    // The selected folder (empty when none) with a trailing separator.
    void OnOK() override;

    FShellTreeCtrl m_tree;
    // In: the folder to select. Out: the chosen folder.
    CString m_path;

protected:
    void DoDataExchange(CDataExchange *dx) override;
};

class CDlgInsPhotoMemory : public YDialogBase {
    DECLARE_DYNAMIC(CDlgInsPhotoMemory)
public:
    explicit CDlgInsPhotoMemory(CWnd *parent = nullptr);

    // One entry per removable drive, "E : " and the drive's display name,
    // its drive number as item data; the drive of the path's first letter
    // (either case) is selected, else the first.
    BOOL OnInitDialog() override;
    // The selected drive's root ("E:\"); with no entry the path is emptied.
    void OnOK() override;

    CListBox m_list;
    // In: a path whose first letter preselects a drive. Out: the drive's root.
    CString m_path;

protected:
    void DoDataExchange(CDataExchange *dx) override;
};
