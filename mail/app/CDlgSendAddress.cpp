/*
 * Edits the recipients of a send request on a private copy, so that nothing reaches the caller's
 * request before OK. The copy's recipient array and the list control run in parallel: row i shows
 * entry i, and typing, taking from the history and removing change both in the same step. Enter in
 * the address edit travels as WM_COMMAND to the dialog and ends in the same handler as the add
 * button. Both ways of closing store the window place and the column widths in the settings before
 * the dialog ends.
 */
#include "mail/app/CDlgSendAddress.h"

#include "mail/app/CDlgSendHistory.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CDlgSendAddress, CDialog)

BEGIN_MESSAGE_MAP(CDlgSendAddress, CDialog)
ON_BN_CLICKED(IDC_RECIPIENT_ADD, OnConfirm)
ON_BN_CLICKED(IDC_RECIPIENT_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_RECIPIENT_HISTORY, OnHistory)
END_MESSAGE_MAP()

namespace {

const int kColumns = 2;
const struct {
    const char *title;
    int width;
} kColumnTable[kColumns] = {{"メールアドレス", 160}, {"氏名", 80}};

// The longest address the edit is read for, in characters.
const int kAddressLength = 10000;

// Bit 30 of a key message's data: the key was down before.
const LPARAM kKeyWasDown = 0x40000000;

// Serves both directions, request to copy on opening and copy to request on OK. A field that is
// not listed here would neither reach the dialog nor come back from it.
void copyRequest(SendRequest &to, const SendRequest &from)
{
    to.recipients = from.recipients;
    to.subject = from.subject;
    to.senderAddress = from.senderAddress;
    to.senderName = from.senderName;
    to.smtpServer = from.smtpServer;
    to.extraText1 = from.extraText1;
    to.extraText2 = from.extraText2;
    to.extraText3 = from.extraText3;
}

} // namespace

BOOL MyEditCtrl::PreTranslateMessage(MSG *msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (msg->lParam & kKeyWasDown)
            return TRUE;
        // With a zero high word and no control handle the message reads like a button click, since
        // BN_CLICKED is 0, so the ON_BN_CLICKED entry for the command picks it up.
        if (target_)
            target_->SendMessage(WM_COMMAND, command_, 0);
        // TRUE keeps the key from the dialog's own handling, where Enter would press the default
        // button.
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}

CDlgSendAddress::CDlgSendAddress(SendRequest &request, CWnd *parent) : CDialog(IDD, parent), request_(request) {}

void CDlgSendAddress::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RECIPIENT_EDIT, addressEdit);
    DDX_Control(dx, IDC_ADDRESS_LIST, list);
}

BOOL CDlgSendAddress::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QZ::IntRect &rect = mailSettings.recipientsDialogRect;
    if (rect.isValid())
        SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    for (int i = 0; i < kColumns; ++i)
        list.InsertColumn(i, kColumnTable[i].title, LVCFMT_LEFT, kColumnTable[i].width);
    const QZ::Array<int> &widths = mailSettings.recipientsColumns;
    // A short or empty saved array leaves the remaining columns at the widths from the table.
    for (int i = 0; i < widths.size() && i < kColumns; ++i)
        list.SetColumnWidth(i, widths[i] & 0xFFFF);

    copyRequest(edited, request_);
    for (const SendHistoryEntry &r : edited.recipients)
        addRow(r.address.c_str(), r.name.c_str());
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    addressEdit.passEnterTo(this, IDC_RECIPIENT_ADD);
    addressEdit.SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move to
    // the first control.
    return FALSE;
}

void CDlgSendAddress::addRow(const char *address, const char *name)
{
    // Inserting at the item count appends, which keeps row numbers equal to array indices. A list
    // that sorted itself would break that pairing.
    const int row = list.InsertItem(list.GetItemCount(), address ? address : "");
    list.SetItemText(row, 1, name ? name : "");
}

void CDlgSendAddress::OnConfirm()
{
    std::vector<char> text(kAddressLength + 1, '\0');
    addressEdit.GetWindowText(text.data(), kAddressLength + 1);
    if (text[0] == '\0')
        return;
    SendHistoryEntry r;
    r.address.set(text.data());
    r.note.set("");
    r.name.set("");
    r.subject.set("");
    edited.recipients.append(r);
    addRow(text.data(), "");
    addressEdit.SetWindowText("");
}

void CDlgSendAddress::OnRemove()
{
    // The rows are collected first and removed from the highest down, because each removal shifts
    // what follows: with rows 1 and 3 selected, removing 1 first would turn 3 into 2.
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < edited.recipients.size()) {
            // The array moves its elements as bytes: the entry's texts are
            // freed here first.
            edited.recipients[*it].~SendHistoryEntry();
            edited.recipients.removeAt(*it, 1);
        }
        list.DeleteItem(*it);
    }
}

bool CDlgSendAddress::pickFromHistory(QZ::Array<SendHistoryEntry> &picked)
{
    CDlgSendHistory history(this);
    if (history.DoModal() != IDOK)
        return false;
    // The entries are copied out because the dialog object, and its array with it, ends with this
    // method. On cancel nothing is picked, yet deletions made in the history have been stored by
    // then.
    for (const SendHistoryEntry &entry : history.picked)
        picked.append(entry);
    return true;
}

void CDlgSendAddress::OnHistory()
{
    QZ::Array<SendHistoryEntry> picked(0, 1000);
    if (!pickFromHistory(picked))
        return;
    for (const SendHistoryEntry &p : picked) {
        SendHistoryEntry r;
        r.note = p.note;
        r.address = p.address;
        r.name = p.name;
        r.subject.set("");
        edited.recipients.append(r);
        addRow(p.address.c_str(), p.name.c_str());
    }
}

void CDlgSendAddress::storePlace()
{
    QZ::Array<int> &widths = mailSettings.recipientsColumns;
    widths.removeAll();
    for (int i = 0; i < kColumns; ++i)
        widths.append(list.GetColumnWidth(i));
    CRect r;
    GetWindowRect(&r);
    // Windows gives exclusive right and bottom edges and the settings keep inclusive ones: a
    // window from 100 to 500 is stored as 100 to 499. Only left and top are used on reopening.
    mailSettings.recipientsDialogRect.set(r.left, r.top, r.right - 1, r.bottom - 1);
    mailSettings.recipientsDialogRect.setValid(true);
}

void CDlgSendAddress::OnOK()
{
    storePlace();
    copyRequest(request_, edited);
    CDialog::OnOK();
}

void CDlgSendAddress::OnCancel()
{
    storePlace();
    CDialog::OnCancel();
}
