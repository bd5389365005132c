/*
 * Shows the send history as a list whose rows can be deleted or picked. It works on a copy of the
 * settings' history in which entry i is row i of the list, and both deleting and picking rely on
 * that pairing. OK, a double click and cancel all end in one closing method that writes the copy,
 * the column widths and the place back to the settings; OK differs in filling the picked array
 * beforehand.
 */
#include "mail/app/CDlgSendHistory.h"

#include "mail/app/SendDialogTexts.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(CDlgSendHistory, CDialog)
ON_BN_CLICKED(IDC_HISTORY_DELETE, onDelete)
ON_NOTIFY(NM_DBLCLK, IDC_HISTORY_LIST, onDoubleClick)
END_MESSAGE_MAP()

namespace {

struct Column {
    const char *title;
    int width;
};
const Column kColumnTable[CDlgSendHistory::kColumns] = {
    {"日付", 50}, {"時間", 50}, {"メールアドレス", 160}, {"氏名", 80}, {"題名", 80}};

// The scan runs upwards, so the rows come out in ascending order. Picks thereby keep the list's
// order, and deletion can walk the result backwards.
std::vector<int> selectedRows(const CListCtrl &list)
{
    std::vector<int> rows;
    const int n = list.GetItemCount();
    for (int i = 0; i < n; ++i)
        if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(i);
    return rows;
}

} // namespace

CDlgSendHistory::CDlgSendHistory(CWnd *parent) : CDialog(IDD, parent), picked(0, 1000) {}

void CDlgSendHistory::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HISTORY_LIST, list);
}

BOOL CDlgSendHistory::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QZ::IntRect &rect = mailSettings.historyDialogRect;
    if (rect.isValid())
        SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    else
        SetWindowPos(nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    for (int i = 0; i < kColumns; ++i)
        list.InsertColumn(i, kColumnTable[i].title, LVCFMT_LEFT, kColumnTable[i].width);
    const QZ::Array<int> &widths = mailSettings.historyColumns;
    for (int i = 0; i < widths.size() && i < kColumns; ++i)
        list.SetColumnWidth(i, widths[i] & 0xFFFF);

    history = mailSettings.sendHistory;
    // One redraw for the whole list, its rows reserved at once (a history
    // can hold tens of thousands of entries).
    list.SetRedraw(FALSE);
    ::SendMessageA(list.m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(history.entries.size()), 0);
    for (int i = 0; i < history.entries.size(); ++i) {
        // The row index passed below is the entry's own index, which sets up the pairing of list
        // and copy.
        const SendHistoryEntry &e = history.entries[i];
        list.InsertItem(i, historyDateText(e.sentTime).c_str());
        list.SetItemText(i, 1, historyTimeText(e.sentTime).c_str());
        list.SetItemText(i, 2, e.address.c_str());
        list.SetItemText(i, 3, e.name.c_str());
        list.SetItemText(i, 4, e.subject.c_str());
    }
    list.SetRedraw(TRUE);
    list.Invalidate();
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list.SetFocus();
    return FALSE;
}

void CDlgSendHistory::onDelete()
{
    std::vector<int> rows = selectedRows(list);
    std::sort(rows.begin(), rows.end());
    // From the highest row down, so that the indices still to come stay valid in both the array
    // and the list.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // The array moves its elements as bytes: the entry's texts are
        // released here.
        history.entries[*it].~SendHistoryEntry();
        history.entries.removeAt(*it);
        list.DeleteItem(*it);
    }
}

void CDlgSendHistory::onDoubleClick(NMHDR *, LRESULT *result)
{
    *result = 0;
    // The first click of the pair has already selected the row, so OnOK finds it as part of the
    // selection.
    OnOK();
}

void CDlgSendHistory::storeAndClose(int result)
{
    mailSettings.sendHistory = history;
    mailSettings.historyColumns.removeAll();
    for (int i = 0; i < kColumns; ++i)
        mailSettings.historyColumns.append(list.GetColumnWidth(i));
    RECT r;
    GetWindowRect(&r);
    // The edges become inclusive: a right edge of 600 is stored as 599.
    mailSettings.historyDialogRect = QZ::IntRect(r.left, r.top, r.right - 1, r.bottom - 1);
    // Comes last, after list and window have been asked for their widths and rectangle. The result
    // given here is what DoModal returns to the caller.
    EndDialog(result);
}

void CDlgSendHistory::OnOK()
{
    picked.removeAll();
    for (int row : selectedRows(list)) {
        const SendHistoryEntry &e = history.entries[row];
        // Only note, address and name are taken over; subject and sending time stay as a new entry
        // has them, since a pick stands for a recipient and not for the earlier mail.
        SendHistoryEntry p;
        p.note = e.note;
        p.address = e.address;
        p.name = e.name;
        picked.append(p);
    }
    storeAndClose(IDOK);
}

void CDlgSendHistory::OnCancel() { storeAndClose(IDCANCEL); }
