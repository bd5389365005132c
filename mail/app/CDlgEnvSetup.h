#pragma once
// The account settings dialog: servers, account, password, sender, the SMTP
// authentication switch and the dial-up entry, edited in mailSettings (the
// frame writes the file at the program's end). A protection switch locks
// the account fields. Cancel puts back the settings as they were when the
// dialog opened, also what the import and the two check boxes changed at
// once; OK and cancel both remember the dialog's place.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/app/MailDialogIds.h"
#include "mail/app/MailSettings.h"
#include "platform/mfc/win32/AfxWin.h"

class MailRegistry;

// Copies every field of from into to: flags, rectangles, column arrays, the
// send history and every text.
void copyMailSettings(MailSettings &to, const MailSettings &from);

class CDlgEnvSetup : public CDialog {
    DECLARE_DYNAMIC(CDlgEnvSetup)
public:
    enum { IDD = IDD_ENV_SETUP };

    // registry: where the import reads the mail client's account (the
    // system's when none).
    explicit CDlgEnvSetup(CWnd *parent = nullptr, MailRegistry *registry = nullptr);

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // mailSettings into the controls.
    void ShowSettings();
    // The account fields, the import button and the authentication check
    // box follow the protection check box.
    void UpdateEnable();
    // The window rectangle (right and bottom on their last pixel) into
    // settingsDialogRect, marked valid.
    void StoreWindowRect();

    CEdit smtpEdit, popEdit, userEdit, passwordEdit, addressEdit, nameEdit;
    CButton authCheck, protectCheck, importButton;
    CComboBox dialUpBox;

protected:
    // The phone book's entry names, in the combo box's order; the list the
    // application fills at start-up.
    virtual const QZ::Array<QZ::String> &entryNames() const;

    void OnImportAccount();
    void OnProtectInput();
    void OnSmtpAuth();

private:
    MailSettings snapshot_;
    MailRegistry *registry_;

    DECLARE_MESSAGE_MAP()
};
