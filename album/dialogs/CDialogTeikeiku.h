#pragma once
// The set-phrase dialog "定型句挿入": a list of stock phrases the user adds
// to, updates and deletes, each change written to the phrase file at once
// (PhraseFile.h), and OK with a row selected hands that phrase back. The
// user copy lies in the per-user product folder; the shipped copy below the
// program folder is only read.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "platform/mfc/win32/AfxWin.h"

class CDialogTeikeiku : public CDialog {
    DECLARE_DYNAMIC(CDialogTeikeiku)
public:
    enum { IDD = 643 }; // IDD_PHRASES

    explicit CDialogTeikeiku(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    // The selected row's phrase becomes the result (none without a row).
    void OnOK() override;
    void OnCancel() override;

    // Writes the list to the user copy; a failure is told to the user.
    void save();

    // Where the phrases are kept: the user copy (written), the name an
    // earlier version gave it beside the product folder (read when the user
    // copy is missing), the shipped copy (read last).
    static CString userCopyPath();
    static CString oldUserCopyPath();
    static CString shippedCopyPath();

    QZ::Array<QZ::String> phrases;
    char savePath[1000];
    QZ::String result;

    CButton cancelButton, okButton, updateButton, deleteButton, addButton;
    CListBox list;
    CEdit edit;

protected:
    void onAdd();
    void onDelete();
    void onUpdate();
    void onRowChosen();
    void onRowTaken();
    void onTextEdited();

private:
    // Selects the row and scrolls it to the top of the list.
    void showRow(int row);

    DECLARE_MESSAGE_MAP()
};
