#pragma once
// The send history: one row per delivered mail, newest first. Rows can be
// deleted (the deletions are kept however the dialog closes) and picked as
// recipients of the current mail. The window's place and the column widths
// go to the settings.
#include "framework/core/Array.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendDialogIds.h"
#include "platform/mfc/win32/AfxWin.h"

class CDlgSendHistory : public CDialog {
public:
    enum { IDD = IDD_SEND_HISTORY };
    static const int kColumns = 5;

    explicit CDlgSendHistory(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnCancel() override;

    CListCtrl list;
    // The dialog's copy of the history while it is open.
    SendHistory history;
    // After OK: the selected rows' recipients, in list order.
    QZ::Array<SendHistoryEntry> picked;

protected:
    void onDelete();
    void onDoubleClick(NMHDR *header, LRESULT *result);
    // The copy back to the settings with the columns and the place.
    void storeAndClose(int result);

    DECLARE_MESSAGE_MAP()
};
