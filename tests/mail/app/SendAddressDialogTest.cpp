// The recipients dialog run modally under Wine, answered by a helper thread
// as a user would: addresses typed and confirmed with Enter (posted key
// presses through the dialog's message loop), rows removed, rows taken from
// the history, and what OK and cancel leave in the request and settings.
#include "mail/app/CDlgSendAddress.h"

#include "mail/app/MailSettings.h"
#include "mail/app/SendDialogIds.h"
#include "mail/app/SendRoad.h"
#include "tests/support/DialogDriving.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

using namespace DialogDriving;

namespace {

const char kTitle[] = "送信先の入力";
// WM_KEYDOWN data of Enter: scan code 0x1C, once; with bit 30 a repeat.
const LPARAM kEnterDown = 0x001C0001;
const LPARAM kEnterRepeat = 0x401C0001;

using Strings = std::vector<std::string>;

// Registers the common control classes, the list view among them, once per process. Each test
// calls it before its dialog is created.
void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}

// mailSettings is shared by all the tests and the dialog writes its place and column widths there.
// Clearing both makes a test independent of the ones run before it; the cancel test relies on this
// for its expected opening position.
void resetPlace()
{
    mailSettings.recipientsDialogRect = QZ::IntRect();
    mailSettings.recipientsColumns.removeAll();
}

// Every entry gets the same subject and the time 77, values that a typed recipient does not have,
// so a comparison shows whether an entry came through whole. A null name is passed on as it is and
// reads back as empty.
SendHistoryEntry recipient(const char *address, const char *name, const char *note = "note")
{
    SendHistoryEntry r;
    r.address.set(address);
    r.name.set(name);
    r.note.set(note);
    r.subject.set("subject");
    r.sentTime = 77;
    return r;
}

void fillTexts(SendRequest &r)
{
    r.subject.set("件名");
    r.senderAddress.set("me@x.test");
    r.senderName.set("私");
    r.smtpServer.set("smtp.x.test");
    r.extraText1.set("e1");
    r.extraText2.set("e2");
    r.extraText3.set("e3");
}

// The order of the fields has to match kTexts, which holds the values set by fillTexts().
// Comparing the two shows that the dialog left the texts of the request alone.
Strings textsOf(const SendRequest &r)
{
    return {r.subject.c_str(),    r.senderAddress.c_str(), r.senderName.c_str(), r.smtpServer.c_str(),
            r.extraText1.c_str(), r.extraText2.c_str(),    r.extraText3.c_str()};
}

const Strings kTexts = {"件名", "me@x.test", "私", "smtp.x.test", "e1", "e2", "e3"};

// The recipients as "address|name|note|subject|sentTime".
Strings recipientsOf(const SendRequest &r)
{
    Strings out;
    for (const SendHistoryEntry &e : r.recipients)
        out.push_back(std::string(e.address.c_str()) + "|" + e.name.c_str() + "|" + e.note.c_str() + "|" +
                      e.subject.c_str() + "|" + std::to_string(e.sentTime));
    return out;
}

HWND listOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_ADDRESS_LIST); }
HWND editOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_RECIPIENT_EDIT); }

// Every row as "address|name".
Strings rows(HWND dlg)
{
    // Reads the cells from the list control, so it shows what the user sees while the dialog is
    // open; recipientsOf() shows what reached the request.
    Strings out;
    HWND list = listOf(dlg);
    const int n = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < n; ++r)
        out.push_back(DialogDriving::listCell(list, r, 0) + "|" + DialogDriving::listCell(list, r, 1));
    return out;
}

void selectRow(HWND dlg, int row)
{
    // The mask limits the change to the selected bit of this one row. Rows selected earlier stay
    // selected, so calling this twice builds a selection of two.
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessageW(listOf(dlg), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// The message is sent, not posted, so the handler has finished when this returns and the rows can
// be read at once. If the handler opens another modal dialog, this blocks until that one is
// closed.
void command(HWND dlg, int id)
{
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
}

// Types text and presses Enter in the edit, waiting until it is handled.
void typeAndEnter(HWND dlg, const std::string &text, LPARAM key = kEnterDown)
{
    type(editOf(dlg), text);
    ::PostMessageW(editOf(dlg), WM_KEYDOWN, VK_RETURN, key);
    // The key press was only posted, so without this wait the rows could be read before the dialog
    // has handled it.
    flushEdit(editOf(dlg));
}

// Replaces the step that asks the user for history rows with a prepared answer, so that the
// appending can be tested without a second window.
class HistoryDialog : public CDlgSendAddress {
public:
    using CDlgSendAddress::CDlgSendAddress;
    std::vector<SendHistoryEntry> toPick;
    bool answerOk = true;
    int runs = 0;

protected:
    bool pickFromHistory(QZ::Array<SendHistoryEntry> &picked) override
    {
        ++runs;
        // The rows are handed over even when answerOk is false. A cancelled pick therefore proves
        // that the dialog ignores the array and looks at the return value.
        for (const SendHistoryEntry &e : toPick)
            picked.append(e);
        return answerOk;
    }
};

TEST(SendAddressDialog, EnterConfirmsATypedAddressOnceAndOkWritesTheCopyBack)
{
    CWinApp app("recipients test");
    startLibrary();
    resetPlace();
    SendRequest request;
    fillTexts(request);
    request.recipients.append(recipient("old@x.test", "古い人"));
    Strings opened, afterFirst, afterEmpty, afterRepeat, afterDuplicate;
    std::string editAfterFirst = "?", editAfterRepeat;
    bool stillOpen = false;
    {
        // The answer is set up before DoModal(), which holds this thread until the dialog closes.
        // The lambda fills locals by reference, and they are compared after the block has ended.
        Answer a(
            kTitle,
            [&](HWND dlg) {
                opened = rows(dlg);
                typeAndEnter(dlg, "new@x.test");
                afterFirst = rows(dlg);
                editAfterFirst = textOf(editOf(dlg));
                typeAndEnter(dlg, "");
                afterEmpty = rows(dlg);
                // Bit 30 marks the key as already down, so no row is added and the text stays in
                // the edit.
                typeAndEnter(dlg, "held@x.test", kEnterRepeat);
                afterRepeat = rows(dlg);
                editAfterRepeat = textOf(editOf(dlg));
                // The same address a second time is accepted: duplicates are kept as separate
                // rows.
                typeAndEnter(dlg, "new@x.test");
                afterDuplicate = rows(dlg);
                stillOpen = ::IsWindowVisible(dlg) != FALSE;
                // The button confirms as Enter does; the text is not checked.
                type(editOf(dlg), "not an address 宛先");
                // No rows are read after this click; the added entry is checked as the fourth
                // recipient of the request.
                command(dlg, IDC_RECIPIENT_ADD);
                if (QZTest::screenshotsWanted())
                    QZTest::screenshot("recipients.png", dlg);
            },
            IDOK);
        CDlgSendAddress d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(opened, (Strings{"old@x.test|古い人"}));
    EXPECT_EQ(afterFirst, (Strings{"old@x.test|古い人", "new@x.test|"}));
    EXPECT_EQ(editAfterFirst, "");
    EXPECT_EQ(afterEmpty, afterFirst) << "an empty edit adds nothing";
    EXPECT_EQ(afterRepeat, afterFirst) << "a held key's repeat adds nothing";
    EXPECT_EQ(editAfterRepeat, "held@x.test");
    EXPECT_EQ(afterDuplicate, (Strings{"old@x.test|古い人", "new@x.test|", "new@x.test|"}));
    EXPECT_TRUE(stillOpen);
    // Typed recipients carry the address alone: name, note and subject are empty and the time is
    // 0. The old entry keeps all its fields.
    EXPECT_EQ(recipientsOf(request), (Strings{"old@x.test|古い人|note|subject|77", "new@x.test||||0",
                                              "new@x.test||||0", "not an address 宛先||||0"}));
    EXPECT_EQ(textsOf(request), kTexts);
}

TEST(SendAddressDialog, RemovingSelectedRowsTakesExactlyThose)
{
    CWinApp app("recipients test");
    startLibrary();
    resetPlace();
    SendRequest request;
    fillTexts(request);
    const char *addresses[5] = {"a@x", "b@x", "c@x", "d@x", "e@x"};
    // Each entry has a note of its own, so the request can show that the entries removed are the
    // same as the rows removed.
    for (const char *address : addresses)
        request.recipients.append(recipient(address, address, (std::string("n-") + address).c_str()));
    Strings left, afterNothing;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                // Two rows that are not neighbours catch mistakes with shifting indexes. If row 1
                // were removed first and then row 3 by its old number, "d@x" would have moved to
                // row 2 and "e@x" would be lost in its place.
                selectRow(dlg, 3);
                selectRow(dlg, 1);
                command(dlg, IDC_RECIPIENT_REMOVE);
                left = rows(dlg);
                // The selection went with the removed rows, so this second click has nothing to
                // act on.
                command(dlg, IDC_RECIPIENT_REMOVE);
                afterNothing = rows(dlg);
            },
            IDOK);
        CDlgSendAddress d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_EQ(left, (Strings{"a@x|a@x", "c@x|c@x", "e@x|e@x"}));
    EXPECT_EQ(afterNothing, left) << "nothing selected, nothing removed";
    EXPECT_EQ(recipientsOf(request),
              (Strings{"a@x|a@x|n-a@x|subject|77", "c@x|c@x|n-c@x|subject|77", "e@x|e@x|n-e@x|subject|77"}));
}

TEST(SendAddressDialog, CancelKeepsTheRequestButRemembersPlaceAndColumns)
{
    CWinApp app("recipients test");
    startLibrary();
    resetPlace();
    SendRequest request;
    fillTexts(request);
    request.recipients.append(recipient("keep@x.test", "残す"));
    RECT first = {}, moved = {};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &first);
                // One row is added and the original one removed, so a cancel that let either
                // change through would show in the request.
                typeAndEnter(dlg, "added@x.test");
                selectRow(dlg, 0);
                command(dlg, IDC_RECIPIENT_REMOVE);
                ::SendMessageW(listOf(dlg), LVM_SETCOLUMNWIDTH, 0, 111);
                ::SendMessageW(listOf(dlg), LVM_SETCOLUMNWIDTH, 1, 77);
                ::SetWindowPos(dlg, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &moved);
            },
            IDCANCEL);
        CDlgSendAddress d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    // With no stored rectangle the dialog opens at 100, 100.
    EXPECT_EQ(first.left, 100);
    EXPECT_EQ(first.top, 100);
    EXPECT_EQ(recipientsOf(request), (Strings{"keep@x.test|残す|note|subject|77"}));
    EXPECT_EQ(textsOf(request), kTexts);
    // An assertion that stops the test, because the next lines index the array.
    ASSERT_EQ(mailSettings.recipientsColumns.size(), 2);
    EXPECT_EQ(mailSettings.recipientsColumns[0], 111);
    EXPECT_EQ(mailSettings.recipientsColumns[1], 77);
    const QZ::IntRect stored = mailSettings.recipientsDialogRect;
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.left, moved.left);
    EXPECT_EQ(stored.top, moved.top);
    // GetWindowRect() gives right and bottom just past the window, while the stored rectangle
    // includes its last pixel. A window from 150 to 550 is stored as 150 to 549.
    EXPECT_EQ(stored.right, moved.right - 1);
    EXPECT_EQ(stored.bottom, moved.bottom - 1);

    // Reopened there with the widths; only the low 16 bits of a stored
    // width count.
    mailSettings.recipientsColumns[1] = 0x50000 + 90;
    RECT reopened = {};
    int width0 = 0, width1 = 0;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &reopened);
                width0 = static_cast<int>(::SendMessageW(listOf(dlg), LVM_GETCOLUMNWIDTH, 0, 0));
                width1 = static_cast<int>(::SendMessageW(listOf(dlg), LVM_GETCOLUMNWIDTH, 1, 0));
            },
            IDOK);
        CDlgSendAddress d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_EQ(reopened.left, moved.left);
    EXPECT_EQ(reopened.top, moved.top);
    // The move kept the size, so the width must equal that of the first opening. This would be off
    // by one if the inclusive edge were not turned back on reopening.
    EXPECT_EQ(reopened.right - reopened.left, first.right - first.left);
    EXPECT_EQ(width0, 111);
    // 0x50000 + 90 is 0x5005A, whose low 16 bits are 0x5A, which is 90.
    EXPECT_EQ(width1, 90);
}

TEST(SendAddressDialog, PickedHistoryRowsAreAppendedInTheOrderPicked)
{
    CWinApp app("recipients test");
    startLibrary();
    resetPlace();
    struct Case {
        const char *what;
        bool ok;
        Strings rows, recipients;
    };
    // The second case offers the same rows but answers false, so the list and the request must
    // both stay at the one original recipient.
    const Case cases[] = {
        {"picked",
         true,
         {"first@x|一", "h1@x|歴一", "h2@x|"},
         {"first@x|一|note|subject|77", "h1@x|歴一|hn1||0", "h2@x||hn2||0"}},
        {"closed without picking", false, {"first@x|一"}, {"first@x|一|note|subject|77"}},
    };
    for (const Case &c : cases) {
        SendRequest request;
        fillTexts(request);
        request.recipients.append(recipient("first@x", "一"));
        Strings shown;
        int runs = 0;
        {
            Answer a(
                kTitle,
                [&](HWND dlg) {
                    command(dlg, IDC_RECIPIENT_HISTORY);
                    shown = rows(dlg);
                },
                IDOK);
            HistoryDialog d(request);
            SendHistoryEntry h1 = recipient("h1@x", "歴一", "hn1"), h2 = recipient("h2@x", nullptr, "hn2");
            // A time other than 0 makes it visible that a picked row does not bring its time
            // along: the expected entry ends in "||0", with subject and time blank.
            h1.sentTime = 5;
            d.toPick = {h1, h2};
            d.answerOk = c.ok;
            EXPECT_EQ(d.DoModal(), IDOK) << c.what;
            // The count is copied out because the dialog object ends with this block.
            runs = d.runs;
        }
        EXPECT_EQ(runs, 1) << c.what;
        EXPECT_EQ(shown, c.rows) << c.what;
        EXPECT_EQ(recipientsOf(request), c.recipients) << c.what;
    }
}

// The history button opens the send history itself: the rows picked there
// are appended, and the history is left as it was.
TEST(SendAddressDialog, TheHistoryButtonOpensTheSendHistory)
{
    CWinApp app("recipients test");
    startLibrary();
    resetPlace();
    // The history is shared state as well, so it is kept here and put back at the end of the test.
    SendHistory kept = mailSettings.sendHistory;
    mailSettings.sendHistory.removeAll();
    SendHistoryEntry h1 = recipient("h1@x", "歴一", "hn1"), h2 = recipient("h2@x", "歴二", "hn2");
    // Neither time may show up in the request, where the picked entry is expected with 0.
    h1.sentTime = h2.sentTime = 1000000000;
    mailSettings.sendHistory.insertAt(-1, h1);
    mailSettings.sendHistory.insertAt(-1, h2);

    SendRequest request;
    fillTexts(request);
    request.recipients.append(recipient("first@x", "一"));
    Strings shown;
    bool historySeen = false;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                // This second answer has to be waiting before the button is pressed, since
                // command() does not return until the history dialog has closed. It selects row 1,
                // the second entry, which is h2.
                Answer history(
                    "送信履歴",
                    [](HWND h) {
                        LVITEMW item = {};
                        item.stateMask = LVIS_SELECTED;
                        item.state = LVIS_SELECTED;
                        ::SendMessageW(::GetDlgItem(h, IDC_HISTORY_LIST), LVM_SETITEMSTATE, 1,
                                       reinterpret_cast<LPARAM>(&item));
                    },
                    IDOK);
                command(dlg, IDC_RECIPIENT_HISTORY);
                historySeen = history.found();
                shown = rows(dlg);
            },
            IDOK);
        CDlgSendAddress d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_TRUE(historySeen);
    EXPECT_EQ(shown, (Strings{"first@x|一", "h2@x|歴二"}));
    EXPECT_EQ(recipientsOf(request), (Strings{"first@x|一|note|subject|77", "h2@x|歴二|hn2||0"}));
    // Picking copies the entry; both are still in the history.
    EXPECT_EQ(mailSettings.sendHistory.entries.size(), 2);
    mailSettings.sendHistory = kept;
}

} // namespace
