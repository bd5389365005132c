#pragma once
// The dialog that edits the recipients of a send request: addresses typed
// into the edit (Enter there confirms), rows taken from the send history,
// selected rows removed. It works on a copy that OK writes back; OK and
// cancel both remember the place and the column widths.
#include "framework/core/Array.h"
#include "mail/app/MailDialogIds.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendRoad.h"
#include "platform/mfc/win32/AfxWin.h"

// An edit that turns Enter into a command of another window.
class MyEditCtrl : public CEdit {
public:
    // Enter (a first press) sends WM_COMMAND command to target.
    void passEnterTo(CWnd *target, UINT command)
    {
        target_ = target;
        command_ = command;
    }
    // A first press of Enter goes to the target and is consumed; a repeated
    // Enter of a held key is consumed without a command; everything else
    // takes the edit's default way.
    BOOL PreTranslateMessage(MSG *msg) override;

private:
    CWnd *target_ = nullptr;
    UINT command_ = 0;
};

class CDlgSendAddress : public CDialog {
    DECLARE_DYNAMIC(CDlgSendAddress)
public:
    enum { IDD = IDD_SEND_ADDRESS };

    // request: the document window's request, written back on OK.
    explicit CDlgSendAddress(SendRequest &request, CWnd *parent = nullptr);

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    MyEditCtrl addressEdit;
    CListCtrl list;

    // The dialog's copy of the request.
    SendRequest edited;

protected:
    // Runs the send-history dialog; true (picked filled in the order picked)
    // when it ended with OK. Without a history dialog nothing is picked.
    virtual bool pickFromHistory(QZ::Array<SendHistoryEntry> &picked);

    void OnConfirm();
    void OnRemove();
    void OnHistory();

private:
    void addRow(const char *address, const char *name);
    // The column widths and the window rectangle into the settings.
    void storePlace();

    SendRequest &request_;

    DECLARE_MESSAGE_MAP()
};
