#include "mail/app/CDlgEnvSetup.h"

#include "mail/app/CCorvaneApp.h"
#include "mail/app/MailAccountImport.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDlgEnvSetup, CDialog)

BEGIN_MESSAGE_MAP(CDlgEnvSetup, CDialog)
ON_BN_CLICKED(IDC_IMPORT_ACCOUNT, OnImportAccount)
ON_BN_CLICKED(IDC_PROTECT_INPUT, OnProtectInput)
ON_BN_CLICKED(IDC_SMTP_AUTH, OnSmtpAuth)
END_MESSAGE_MAP()

namespace {

const char kNoDialUp[] = "指定しない";
// An edit's text is read into a buffer of this many bytes.
const int kTextBuffer = 1000;

void readEdit(const CEdit &edit, QZ::String &out)
{
    char text[kTextBuffer] = {};
    edit.GetWindowText(text, kTextBuffer);
    // An empty edit is no setting (a set empty text would count as one).
    out.set(text[0] ? text : nullptr);
}

} // namespace

void copyMailSettings(MailSettings &to, const MailSettings &from)
{
    if (&to == &from)
        return;
    to.protectInput = from.protectInput;
    to.popBeforeSmtp = from.popBeforeSmtp;
    to.useDialUp = from.useDialUp;
    to.reservedFlag = from.reservedFlag;
    to.smtpAuth = from.smtpAuth;

    to.mainFrameRect = from.mainFrameRect;
    to.settingsDialogRect = from.settingsDialogRect;
    to.addressBookDialogRect = from.addressBookDialogRect;
    to.spareRect = from.spareRect;
    to.recipientsDialogRect = from.recipientsDialogRect;
    to.historyDialogRect = from.historyDialogRect;
    to.partsPaletteRect = from.partsPaletteRect;

    to.addressBookColumns = from.addressBookColumns;
    to.spareColumns = from.spareColumns;
    to.recipientsColumns = from.recipientsColumns;
    to.historyColumns = from.historyColumns;
    to.sendHistory = from.sendHistory;

    to.smtpServer = from.smtpServer;
    to.senderAddress = from.senderAddress;
    to.importedAddress = from.importedAddress;
    to.reservedText1 = from.reservedText1;
    to.reservedText2 = from.reservedText2;
    to.dialUpEntry = from.dialUpEntry;
    to.popServer = from.popServer;
    to.popUser = from.popUser;
    to.popPassword = from.popPassword;
    to.backgroundFolder = from.backgroundFolder;
    to.documentFolder = from.documentFolder;
    to.templateFolder = from.templateFolder;
    to.senderName = from.senderName;
}

CDlgEnvSetup::CDlgEnvSetup(CWnd *parent, MailRegistry *registry) : CDialog(IDD, parent), registry_(registry) {}

void CDlgEnvSetup::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SMTP_SERVER, smtpEdit);
    DDX_Control(dx, IDC_POP_SERVER, popEdit);
    DDX_Control(dx, IDC_POP_USER, userEdit);
    DDX_Control(dx, IDC_PASSWORD, passwordEdit);
    DDX_Control(dx, IDC_SENDER_ADDRESS, addressEdit);
    DDX_Control(dx, IDC_SENDER_NAME, nameEdit);
    DDX_Control(dx, IDC_SMTP_AUTH, authCheck);
    DDX_Control(dx, IDC_PROTECT_INPUT, protectCheck);
    DDX_Control(dx, IDC_IMPORT_ACCOUNT, importButton);
    DDX_Control(dx, IDC_DIALUP_ENTRY, dialUpBox);
}

const QZ::Array<QZ::String> &CDlgEnvSetup::entryNames() const { return dialUpEntries; }

BOOL CDlgEnvSetup::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QZ::IntRect &rect = mailSettings.settingsDialogRect;
    if (rect.isValid())
        SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    dialUpBox.ResetContent();
    for (const QZ::String &name : entryNames())
        dialUpBox.AddString(name.c_str());
    dialUpBox.AddString(kNoDialUp);

    copyMailSettings(snapshot_, mailSettings);
    ShowSettings();
    UpdateEnable();
    return TRUE;
}

void CDlgEnvSetup::ShowSettings()
{
    smtpEdit.SetWindowText(mailSettings.smtpServer.c_str());
    addressEdit.SetWindowText(mailSettings.senderAddress.c_str());
    nameEdit.SetWindowText(mailSettings.senderName.c_str());
    popEdit.SetWindowText(mailSettings.popServer.c_str());
    userEdit.SetWindowText(mailSettings.popUser.c_str());
    passwordEdit.SetWindowText(mailSettings.popPassword.c_str());
    protectCheck.SetCheck(mailSettings.protectInput ? BST_CHECKED : BST_UNCHECKED);
    authCheck.SetCheck(mailSettings.smtpAuth ? BST_CHECKED : BST_UNCHECKED);

    const QZ::Array<QZ::String> &names = entryNames();
    int item = -1;
    if (mailSettings.useDialUp) {
        for (int i = 0; i < names.size(); ++i) {
            if (std::strcmp(names[i].c_str(), mailSettings.dialUpEntry.c_str()) == 0) {
                item = i;
                break;
            }
        }
    } else {
        item = names.size();
    }
    dialUpBox.SetCurSel(item);
}

void CDlgEnvSetup::UpdateEnable()
{
    const BOOL enable = protectCheck.GetCheck() == BST_CHECKED ? FALSE : TRUE;
    for (CWnd *w : {static_cast<CWnd *>(&smtpEdit), static_cast<CWnd *>(&popEdit), static_cast<CWnd *>(&userEdit),
                    static_cast<CWnd *>(&passwordEdit), static_cast<CWnd *>(&addressEdit),
                    static_cast<CWnd *>(&nameEdit), static_cast<CWnd *>(&importButton),
                    static_cast<CWnd *>(&authCheck)})
        w->EnableWindow(enable);
}

void CDlgEnvSetup::OnProtectInput()
{
    mailSettings.protectInput = protectCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    UpdateEnable();
}

void CDlgEnvSetup::OnSmtpAuth() { mailSettings.smtpAuth = authCheck.GetCheck() == BST_CHECKED ? 1 : 0; }

void CDlgEnvSetup::OnImportAccount()
{
    importMailAccount(mailSettings, registry_ ? *registry_ : systemMailRegistry());
    ShowSettings();
    UpdateEnable();
}

void CDlgEnvSetup::StoreWindowRect()
{
    CRect r;
    GetWindowRect(&r);
    mailSettings.settingsDialogRect.set(r.left, r.top, r.right - 1, r.bottom - 1);
    mailSettings.settingsDialogRect.setValid(true);
}

void CDlgEnvSetup::OnOK()
{
    readEdit(smtpEdit, mailSettings.smtpServer);
    readEdit(addressEdit, mailSettings.senderAddress);
    readEdit(nameEdit, mailSettings.senderName);
    readEdit(popEdit, mailSettings.popServer);
    readEdit(userEdit, mailSettings.popUser);
    readEdit(passwordEdit, mailSettings.popPassword);
    mailSettings.protectInput = protectCheck.GetCheck() == BST_CHECKED ? 1 : 0;

    const QZ::Array<QZ::String> &names = entryNames();
    const int item = dialUpBox.GetCurSel();
    if (item < 0) {
        mailSettings.dialUpEntry.set("");
    } else if (item < names.size()) {
        mailSettings.dialUpEntry = names[item];
        mailSettings.useDialUp = 1;
    } else {
        mailSettings.useDialUp = 0;
    }
    StoreWindowRect();
    CDialog::OnOK();
}

void CDlgEnvSetup::OnCancel()
{
    copyMailSettings(mailSettings, snapshot_);
    StoreWindowRect();
    CDialog::OnCancel();
}
