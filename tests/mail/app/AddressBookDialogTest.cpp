// The partner address-book dialog run modally under Wine over books written
// by tools/storagefile.py, answered by a helper thread through its controls
// as a user would: the rows of every category, the selection kept across
// category changes, the recipients OK makes, the settings it keeps, the
// errors of bad books, and the file choice through the common dialog.
#include "mail/app/CDlgQuensoAddressBook.h"

#include "mail/addressdb/ACDBDatabase.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendRoad.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using DialogDriving::Answer;
using DialogDriving::ownWindow;

// Checks the address-book dialog from outside. Each dialog test resets the shared settings
// globals, fills a SendRequest, creates an Answer for the expected title and then blocks in
// DoModal, while the callback works the controls through window messages and copies what it sees
// into locals. Those locals, the request, the dialog's own members and the settings are compared
// once the dialog has closed. The order matters, because DoModal returns only after something has
// answered the dialog. Two further tests need no window and check the value, escaping and folder
// conversions directly.
const char kTitle[] = "翠墨の住所録からアドレスを選択する";

std::string fixture(const char *name) { return QZTest::treePath(QZ_ADDRESSBOOK_FIXTURES, name); }

// The book copied into the test's folder (an exclusive open of a shared
// file would refuse tests running beside this one).
std::string copyBook(const QZTest::TempDir &dir, const char *name)
{
    // The name comes without its extension, so "book" becomes book.qsd both in the fixtures folder
    // and in the copy.
    const std::string to = dir.file(std::string(name) + ".qsd");
    EXPECT_TRUE(::CopyFileA(fixture((std::string(name) + ".qsd").c_str()).c_str(), to.c_str(), FALSE)) << name;
    return to;
}

// The static flag limits the registration to one run per process, however many tests call this. It
// has to come before a dialog with a list view is created, since the window class must exist by
// then.
void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}

// The settings are globals that outlive a test, so each dialog test starts here. Without it, the
// place and widths stored by an OK in one test would show up in the next. The folder gets a fixed
// value that the file-choice test can later find changed or unchanged.
void resetSettings(const std::string &path)
{
    // An empty path is stored as null, which is the state of having no book chosen.
    addressBookPath.set(path.empty() ? nullptr : path.c_str());
    partnerDataFolder.set("C:\\partner\\");
    mailSettings.addressBookDialogRect = QZ::IntRect();
    mailSettings.addressBookColumns.removeAll();
}

// Records each reported error in place of the base class's handling, so a test can count the
// errors and compare their texts after DoModal returns.
class TestDialog : public CDlgQuensoAddressBook {
public:
    using CDlgQuensoAddressBook::CDlgQuensoAddressBook;
    std::vector<std::string> errors;

protected:
    // Takes over the exception: the text is copied out first, then the object is deleted, so the
    // caller must not touch it afterwards.
    void reportError(CException *e) override
    {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        errors.push_back(text);
        e->Delete();
    }
    // Leaves a marker, so that a check for an empty error list also fails when this path was
    // taken.
    void reportUnknownError() override { errors.push_back("unknown"); }
};

HWND listOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_ADDRESS_LIST); }
HWND categoryOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_ADDRESS_CATEGORY); }

// Column 0 is the row's own text and higher numbers are its subitems. The buffer starts zeroed, so
// a request that fills in nothing reads as an empty cell, and a text is cut at 255 bytes.
std::string cell(HWND list, int row, int column)
{
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

int rowCount(HWND dlg) { return static_cast<int>(::SendMessageA(listOf(dlg), LVM_GETITEMCOUNT, 0, 0)); }

// Every row as "name|e-mail|company|company e-mail".
std::vector<std::string> rows(HWND dlg)
{
    std::vector<std::string> out;
    HWND list = listOf(dlg);
    for (int r = 0; r < rowCount(dlg); ++r)
        out.push_back(cell(list, r, 0) + "|" + cell(list, r, 1) + "|" + cell(list, r, 2) + "|" + cell(list, r, 3));
    return out;
}

// The e-mail column of every row (the company e-mail when empty).
std::vector<std::string> mails(HWND dlg)
{
    std::vector<std::string> out;
    HWND list = listOf(dlg);
    for (int r = 0; r < rowCount(dlg); ++r) {
        const std::string m = cell(list, r, 1);
        out.push_back(m.empty() ? cell(list, r, 3) : m);
    }
    return out;
}

// Rows are visited from the top, so the result is in ascending order and can be compared directly
// with a literal list.
std::vector<int> selectedRows(HWND dlg)
{
    std::vector<int> out;
    for (int r = 0; r < rowCount(dlg); ++r)
        if (::SendMessageA(listOf(dlg), LVM_GETITEMSTATE, r, LVIS_SELECTED) & LVIS_SELECTED)
            out.push_back(r);
    return out;
}

// Changes one row's selection and leaves the other rows' selection alone, so repeated calls add
// up.
void selectRow(HWND dlg, int row, bool on = true)
{
    LVITEMA item = {};
    // The mask confines the change to the selection bit; focus and other state bits of the row
    // stay as they are.
    item.stateMask = LVIS_SELECTED;
    item.state = on ? LVIS_SELECTED : 0;
    ::SendMessageA(listOf(dlg), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Setting a combo box's selection by message sends no CBN_SELCHANGE to its parent, so the
// notification is sent by hand. Both messages are sent, not posted, so the dialog has handled the
// change before the caller reads the list again. Item 0 is the entry for all addresses.
void chooseCategory(HWND dlg, int item)
{
    HWND box = categoryOf(dlg);
    ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_ADDRESS_CATEGORY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

std::vector<std::string> categoryItems(HWND dlg)
{
    std::vector<std::string> out;
    HWND box = categoryOf(dlg);
    const int n = static_cast<int>(::SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // Read as UTF-16 and turned into code page 932 here: Wine hands
        // another thread's narrow request the wide text.
        wchar_t wide[128] = {};
        ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
        // Code page 932 needs at most two bytes for a character, so 127 characters and the
        // terminator fit into 256 bytes.
        char text[256] = {};
        ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        out.push_back(text);
    }
    return out;
}

// Note, subject and time get values other than the defaults, so a test can tell an entry that was
// kept from one that OK made anew, where all three are empty or zero.
SendHistoryEntry recipient(const char *name, const char *address)
{
    SendHistoryEntry r;
    r.name.set(name);
    r.address.set(address);
    r.note.set("note");
    r.subject.set("subject");
    r.sentTime = 77;
    return r;
}

using Strings = std::vector<std::string>;

// The rows of the book fixture as the list shows them, with escapes. The third name is stored with
// one backslash after ソ and shown with two; the fourth company holds a carriage return, shown as a
// backslash and an r. Rows 0 and 4 share a name but have different addresses, which the selection
// test depends on.
const Strings kAllRows = {
    "山田 太郎|taro@example.jp|山田商店|", "田中 一郎||田中製作所|ichiro@corp.example.jp",
    "ソ\\\\x|so@example.jp|表能|",         "佐藤 愛|ai@example.jp|佐藤\\r商会|sato@corp.example.jp",
    "山田 太郎|taro2@example.jp||",
};

TEST(AddressBookDialog, ListsEveryAddressWithMailAndEachCategoryInAssignmentOrder)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    resetSettings(copyBook(dir, "book"));
    SendRequest request;
    // This name does not occur in the book, so no row may be selected when the dialog opens.
    request.recipients.append(recipient("誰か", "someone@example.jp"));
    Strings all, family, friends, again, categories;
    bool listEnabled = false, boxEnabled = false;
    std::vector<int> preselected;
    {
        // The Answer has to exist before DoModal, which blocks this thread. Its last argument is
        // the button that ends the dialog, and DoModal's return value is checked against it.
        Answer a(kTitle, 
            [&](HWND dlg) {
                listEnabled = ::IsWindowEnabled(listOf(dlg));
                boxEnabled = ::IsWindowEnabled(categoryOf(dlg));
                categories = categoryItems(dlg);
                preselected = selectedRows(dlg);
                all = rows(dlg);
                chooseCategory(dlg, 1);
                family = mails(dlg);
                chooseCategory(dlg, 2);
                friends = mails(dlg);
                // Going back to the first item must rebuild the full list, so these rows are
                // compared with the same table as the first reading.
                chooseCategory(dlg, 0);
                again = rows(dlg);
            },
            IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(a.found());
        EXPECT_TRUE(d.errors.empty());
        // The entries keep the stored texts; only the list shows them escaped.
        ASSERT_EQ(d.addresses.size(), 5);
        EXPECT_STREQ(d.addresses[2].name.c_str(), "ソ\\x");
        EXPECT_STREQ(d.addresses[3].company.c_str(), "佐藤\r商会");
    }
    EXPECT_TRUE(listEnabled);
    EXPECT_TRUE(boxEnabled);
    EXPECT_EQ(categories, (Strings{"すべての住所", "家族", "友人"}));
    EXPECT_TRUE(preselected.empty());
    EXPECT_EQ(all, kAllRows);
    // The order is that of the assignments, not of the address rows, and duplicates are kept:
    // taro2 is assigned twice and appears both first and last.
    EXPECT_EQ(family, (Strings{"taro2@example.jp", "taro@example.jp", "ichiro@corp.example.jp", "taro2@example.jp"}));
    EXPECT_EQ(friends, (Strings{"so@example.jp"}));
    EXPECT_EQ(again, kAllRows);
    // Cancel keeps the recipients and stores nothing.
    ASSERT_EQ(request.recipients.size(), 1);
    EXPECT_STREQ(request.recipients[0].address.c_str(), "someone@example.jp");
    EXPECT_EQ(mailSettings.addressBookColumns.size(), 0);
    EXPECT_FALSE(mailSettings.addressBookDialogRect.isValid());
}

TEST(AddressBookDialog, SelectionSurvivesCategoriesAndOkReplacesTheRecipientsInRowOrder)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    resetSettings(copyBook(dir, "book"));
    SendRequest request;
    // Neither address is in the book, only the name is. Preselection goes by name, so both entries
    // lead to the same rows, 0 and 4.
    request.recipients.append(recipient("山田 太郎", "old@example.jp"));
    request.recipients.append(recipient("山田 太郎", "old2@example.jp"));
    std::vector<int> preselected, inFamily, back;
    RECT shownAt = {};
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                preselected = selectedRows(dlg);
                // Adds row 1 to the preselected rows 0 and 4 before the category changes.
                selectRow(dlg, 1);
                chooseCategory(dlg, 1);
                inFamily = selectedRows(dlg);
                chooseCategory(dlg, 0);
                back = selectedRows(dlg);
                // The selection is now rows 0, 1, 2 and 4. Row 3 stays out, so OK must make
                // exactly four recipients.
                selectRow(dlg, 2);
                ::SendMessageA(listOf(dlg), LVM_SETCOLUMNWIDTH, 0, 111);
                ::SendMessageA(listOf(dlg), LVM_SETCOLUMNWIDTH, 3, 123);
                ::SetWindowPos(dlg, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &shownAt);
            },
            IDOK);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(preselected, (std::vector<int>{0, 4})) << "every address of a recipient's name";
    // The family list shows taro2, taro, ichiro and taro2 again. All three addresses were selected
    // in the full list, so all four rows are, including both copies of the duplicate.
    EXPECT_EQ(inFamily, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(back, (std::vector<int>{0, 1, 4}));
    // One entry for each selected row, from the top. The second has only a company address and
    // uses that; the third carries the stored name, not the escaped text of the list. The two old
    // addresses are gone.
    const struct {
        const char *name, *address;
    } want[] = {{"山田 太郎", "taro@example.jp"},
                {"田中 一郎", "ichiro@corp.example.jp"},
                {"ソ\\x", "so@example.jp"},
                {"山田 太郎", "taro2@example.jp"}};
    ASSERT_EQ(request.recipients.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const SendHistoryEntry &r = request.recipients[i];
        EXPECT_STREQ(r.name.c_str(), want[i].name) << i;
        EXPECT_STREQ(r.address.c_str(), want[i].address) << i;
        EXPECT_TRUE(r.note.isEmpty()) << i;
        EXPECT_TRUE(r.subject.isEmpty()) << i;
        EXPECT_EQ(r.sentTime, 0) << i;
    }
    // The name is sent with its stored bytes: ソ (83 5C), one backslash, x.
    EXPECT_EQ(std::string(request.recipients[2].name.c_str()), std::string("\x83\x5C\x5Cx"));
    // All four widths are stored, although only columns 0 and 3 were changed.
    ASSERT_EQ(mailSettings.addressBookColumns.size(), 4);
    EXPECT_EQ(mailSettings.addressBookColumns[0], 111);
    EXPECT_EQ(mailSettings.addressBookColumns[3], 123);
    // The stored rectangle counts its right and bottom edges as inside, while a RECT's lie just
    // outside. A window at left 40 that is 300 wide has a RECT right of 340 and a stored right of
    // 339.
    const QZ::IntRect stored = mailSettings.addressBookDialogRect;
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.left, shownAt.left);
    EXPECT_EQ(stored.top, shownAt.top);
    EXPECT_EQ(stored.right, shownAt.right - 1);
    EXPECT_EQ(stored.bottom, shownAt.bottom - 1);

    // The next opening takes the place and the widths.
    RECT reopened = {};
    int width0 = 0, width1 = 0, width3 = 0;
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &reopened);
                width0 = static_cast<int>(::SendMessageA(listOf(dlg), LVM_GETCOLUMNWIDTH, 0, 0));
                width1 = static_cast<int>(::SendMessageA(listOf(dlg), LVM_GETCOLUMNWIDTH, 1, 0));
                width3 = static_cast<int>(::SendMessageA(listOf(dlg), LVM_GETCOLUMNWIDTH, 3, 0));
            },
            IDCANCEL);
        // The settings are not reset in between, so this dialog reads what the OK above stored.
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    // The edges must match the earlier RECT exactly; a missed conversion of the inclusive right
    // and bottom would make the window one pixel smaller at each opening.
    EXPECT_EQ(reopened.left, shownAt.left);
    EXPECT_EQ(reopened.top, shownAt.top);
    EXPECT_EQ(reopened.right, shownAt.right);
    EXPECT_EQ(reopened.bottom, shownAt.bottom);
    EXPECT_EQ(width0, 111);
    // Column 1 was never resized, so it comes back with the width it had at the first opening.
    EXPECT_EQ(width1, 160);
    EXPECT_EQ(width3, 123);
    EXPECT_EQ(request.recipients.size(), 4) << "cancel leaves the recipients";
}

TEST(AddressBookDialog, WithoutABookNothingIsListedAndOkLeavesNoRecipients)
{
    CWinApp app("address book test");
    startLibrary();
    resetSettings("");
    SendRequest request;
    request.recipients.append(recipient("山田 太郎", "old@example.jp"));
    // These start as the opposite of what is expected, and the count at -1, so the test also fails
    // if the callback never ran.
    bool listEnabled = true, boxEnabled = true;
    int count = -1;
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                listEnabled = ::IsWindowEnabled(listOf(dlg));
                boxEnabled = ::IsWindowEnabled(categoryOf(dlg));
                count = rowCount(dlg);
            },
            IDOK);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(d.errors.empty());
        EXPECT_FALSE(d.loaded);
    }
    EXPECT_FALSE(listEnabled);
    EXPECT_FALSE(boxEnabled);
    EXPECT_EQ(count, 0);
    // OK replaces the recipients with the selected rows. With no rows to select, that empties the
    // list, where Cancel would have kept the old entry.
    EXPECT_EQ(request.recipients.size(), 0);
}

// The text of the error the engine raises opening the book and its address
// table directly (empty when both open).
std::string engineError(const std::string &path)
{
    std::string text;
    // Declared outside the try block so that it outlives the table definition, which refers to it.
    // If opening the table throws, the definition is destroyed during unwinding, before the
    // database is closed below.
    ACDBDatabase db;
    try {
        db.Open(path.c_str(), TRUE, TRUE);
        ACDBTableDef def(&db);
        def.Open("宛名名簿");
        def.Close();
    } catch (CException *e) {
        char buffer[512] = {};
        e->GetErrorMessage(buffer, sizeof buffer);
        text = buffer;
        e->Delete();
    }
    // Reached on success and on failure alike, so the file is free again for whoever opens it
    // next.
    db.Close();
    return text;
}

TEST(AddressBookDialog, BadBooksReportTheEngineErrorAndLeaveTheFileClosed)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    const std::string junk = dir.file("junk.qsd");
    {
        // Writes 5000 times 19 bytes, 95,000 in all, so the open meets wrong content and not an
        // empty or very short file. The inner block closes the stream before the dialog reads the
        // file.
        std::ofstream f(junk, std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            f << "not a storage file ";
    }
    // Three different failures: no file, a file of another kind, and a book that opens as a
    // database but fails afterwards, as the exclusive open further down shows.
    const std::string cases[] = {dir.file("missing.qsd"), junk, copyBook(dir, "noaddresses")};
    for (const std::string &path : cases) {
        SCOPED_TRACE(path);
        resetSettings(path);
        SendRequest request;
        bool listEnabled = true;
        {
            Answer a(kTitle, [&](HWND dlg) { listEnabled = ::IsWindowEnabled(listOf(dlg)); }, IDCANCEL);
            TestDialog d(request);
            EXPECT_EQ(d.DoModal(), IDCANCEL);
            // An ASSERT, because the next lines index the first error and must not run on an empty
            // list.
            ASSERT_EQ(d.errors.size(), 1u);
            EXPECT_FALSE(d.errors[0].empty());
            // The expected text comes from the engine itself, so no message wording is fixed here.
            // The helper opens the same path while the dialog object is still alive.
            EXPECT_EQ(d.errors[0], engineError(path));
            EXPECT_FALSE(d.loaded);
        }
        EXPECT_FALSE(listEnabled);
        // Only this case has a file that can be opened at all, so only here can a handle left open
        // be noticed.
        if (path == cases[2]) {
            // Closed after the error: an exclusive open succeeds.
            ACDBDatabase db;
            // Stays false when Open throws, so a refused open ends as a failed expectation and not
            // as an escaped exception.
            bool opened = false;
            try {
                db.Open(path.c_str(), TRUE, TRUE);
                opened = db.IsOpen();
            } catch (CException *e) {
                e->Delete();
            }
            db.Close();
            EXPECT_TRUE(opened);
        }
    }
}

TEST(AddressBookDialog, ABookWithoutTheCompanyMailFieldListsNothingButItsCategories)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    resetSettings(copyBook(dir, "nocompanymail"));
    SendRequest request;
    Strings categories;
    int count = -1;
    bool listEnabled = false;
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                categories = categoryItems(dlg);
                count = rowCount(dlg);
                listEnabled = ::IsWindowEnabled(listOf(dlg));
            },
            IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.errors.empty());
        // Unlike the bad books above, a missing field is no error: the book counts as loaded, its
        // assignments are read and the list is enabled, just without rows.
        EXPECT_TRUE(d.loaded);
        EXPECT_EQ(d.assignments.size(), 5);
    }
    EXPECT_EQ(categories, (Strings{"すべての住所", "家族", "友人"}));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(listEnabled);
}

TEST(AddressBookDialog, ALargeBookListsExactlyTheAddressesWithMail)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    resetSettings(copyBook(dir, "large"));
    // Starts at 0, so a missing or unreadable count file stops the test at the check below and
    // cannot pass as an empty book.
    int expected = 0;
    {
        std::ifstream f(QZ_ADDRESSBOOK_FIXTURES "/large.count");
        f >> expected;
    }
    ASSERT_GT(expected, 9000);
    SendRequest request;
    int count = -1;
    {
        Answer a(kTitle, [&](HWND dlg) { count = rowCount(dlg); }, IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.errors.empty());
    }
    EXPECT_EQ(count, expected);
}

// The dialog as the user sees it: the four columns, the category list and
// two selected rows.
TEST(AddressBookDialog, Screenshot)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    resetSettings(copyBook(dir, "book"));
    SendRequest request;
    // Matches row 1 by name, which gives one selected row; the callback adds row 2 as the second.
    request.recipients.append(recipient("田中 一郎", "x@example.jp"));
    bool taken = false;
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                selectRow(dlg, 2);
                ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                ::Sleep(300);
                taken = QZTest::screenshot("addressbook.png", dlg);
            },
            IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    // A picture that was not taken is a failure only when screenshots were asked for.
    EXPECT_TRUE(taken || !QZTest::screenshotsWanted());
}

TEST(AddressBookDialog, ValueTexts)
{
    // Ten elements with a lower bound of 3, so the last index is 12. The expected size of 10 must
    // therefore come from the element count and not from the upper bound alone.
    SAFEARRAYBOUND bound = {10, 3};
    SAFEARRAY *bytes = SafeArrayCreate(VT_UI1, 1, &bound);
    const DATE day = 46385.0; // 2026-12-29
    SYSTEMTIME st = {};
    // The same day as above, formatted with the user's locale, so the expected text follows the
    // machine's settings and is not fixed here.
    st.wYear = 2026, st.wMonth = 12, st.wDay = 29;
    char shortDate[64] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, shortDate, sizeof shortDate);
    char ansi[] = "表\\\r";
    wchar_t wide[] = L"\u8868\\";
    // Made from four raw bytes, 83 5C 5C 78, so this BSTR holds code page 932 text and not UTF-16.
    // ValueToText must hand those bytes on without converting them.
    BSTR engineText = SysAllocStringByteLen("ソ\\x", 4);

    VARIANT v[16];
    for (VARIANT &x : v)
        VariantInit(&x);
    v[0].vt = VT_I2, v[0].iVal = -5;
    v[1].vt = VT_BOOL, v[1].boolVal = VARIANT_TRUE;
    // Above the signed 32-bit range: printed as signed, it would read -294967296.
    v[2].vt = VT_UI4, v[2].ulVal = 4000000000u;
    v[3].vt = VT_R8, v[3].dblVal = 1.5;
    v[4].vt = VT_DATE, v[4].date = day;
    v[5].vt = VT_ARRAY | VT_UI1, v[5].parray = bytes;
    v[6].vt = VT_NULL;
    v[7].vt = VT_I1, v[7].cVal = static_cast<CHAR>(-3);
    // Read as a signed char this would be -56, so the case tells VT_UI1 from VT_I1.
    v[8].vt = VT_UI1, v[8].bVal = 200;
    v[9].vt = VT_R4, v[9].fltVal = 0.25f;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be written as one int literal.
    v[10].vt = VT_I4, v[10].lVal = -2147483647 - 1;
    v[11].vt = VT_BSTR, v[11].bstrVal = engineText;
    v[12].vt = VT_LPSTR, v[12].byref = ansi;
    v[13].vt = VT_LPWSTR, v[13].byref = wide;
    v[14].vt = VT_EMPTY;
    // A currency value has no text form here and gives an empty string, like VT_EMPTY and VT_NULL.
    v[15].vt = VT_CY;
    const std::string want[16] = {"-5", "-1",   "4000000000", "1.500000", shortDate,     "binary data:size=10",
                                  "",   "-3",   "200",        "0.250000", "-2147483648", "ソ\\x",
                                  ansi, "表\\", "",           ""};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::string(CDlgQuensoAddressBook::ValueToText(v[i])), want[i]) << i;
    // Makes sure the date case was compared with a real text and not with an empty one from a
    // failed format call.
    EXPECT_STRNE(shortDate, "");
    // The variants only borrow the array and the string, so both are freed once by hand and
    // VariantClear is not called on them.
    SafeArrayDestroy(bytes);
    SysFreeString(engineText);
}

TEST(AddressBookDialog, ListTextsAndFolders)
{
    const struct {
        const char *text, *shown;
    } texts[] = {
        {"ソ\\x", "ソ\\\\x"}, // the trail byte 5C of ソ stays single
        {"表能\\", "表能\\\\"},
        {"a\r\nb", "a\\r\\nb"},
        {"ｱ\\", "ｱ\\\\"}, // a single-byte kana is no lead byte
        {"", ""},
    };
    for (const auto &t : texts)
        EXPECT_EQ(std::string(addressListText(t.text)), t.shown) << t.text;
    // Null is accepted and gives an empty text.
    EXPECT_EQ(std::string(addressListText(nullptr)), "");

    // The file name is cut off and the separator before it stays. A book directly in a drive's
    // root gives an empty folder; in the file-choice test such a book leaves partnerDataFolder as
    // it was.
    const struct {
        const char *path, *folder;
    } paths[] = {
        {"C:\\A\\B\\book.qsd", "C:\\A\\B\\"},
        {"C:\\book.qsd", ""},
        {"C:\\ソ.qsd", ""}, // two parts: the 5C inside ソ is no separator
        {"C:\\表\\book.qsd", "C:\\表\\"},
        {"\\\\host\\share\\b.qsd", "\\\\host\\share\\"},
    };
    for (const auto &p : paths)
        EXPECT_EQ(std::string(addressBookFolderOf(p.path).c_str()), p.folder) << p.path;
}

// Answers the open-file dialog the browse button shows with a path typed
// into its name box.
void chooseThroughTheFileDialog(HWND dlg, const std::string &path, std::string &title)
{
    ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_ADDRESS_BOOK_BROWSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_ADDRESS_BOOK_BROWSE)));
    HWND box = nullptr;
    // The click above was posted because a sent one would not return until the file dialog had
    // closed, and this thread has to answer it. The loop waits for its window for at most 400
    // times 25 ms, about ten seconds.
    for (int i = 0; i < 400 && !box; ++i) {
        ::Sleep(25);
        box = ownWindow("翠墨住所録参照");
    }
    // The title stays as the caller passed it, so in the first use, where it starts empty, the
    // title check reports the missing dialog.
    if (!box)
        return;
    char text[128] = {};
    ::GetWindowTextA(box, text, sizeof text);
    title = text;
    ::Sleep(200);
    // The name box: an edit (edt1) or a combo box (cmb13) by the style.
    ::SetDlgItemTextA(box, 0x480, path.c_str());
    ::SetDlgItemTextA(box, 0x47C, path.c_str());
    ::SendMessageA(box, WM_COMMAND, IDOK, 0);
    // Waits, again for about ten seconds at most, until the file dialog is gone or hidden, so that
    // the caller does not read the address-book dialog too early.
    for (int i = 0; i < 400 && ::IsWindow(box) && ::IsWindowVisible(box); ++i)
        ::Sleep(25);
    ::Sleep(200);
}

TEST(AddressBookDialog, TheFileChoiceReadsTheBookAndKeepsItsFolder)
{
    CWinApp app("address book test");
    startLibrary();
    QZTest::TempDir dir;
    const std::string book = copyBook(dir, "book");
    // The process id keeps test processes running side by side from using the same file in the
    // shared root folder.
    const std::string root = "C:\\qzbook" + std::to_string(::GetCurrentProcessId()) + ".qsd";
    ASSERT_TRUE(::CopyFileA(book.c_str(), root.c_str(), FALSE));
    resetSettings("");
    SendRequest request;
    std::string title, edit;
    Strings listed;
    bool enabled = false;
    {
        Answer a(kTitle, 
            [&](HWND dlg) {
                chooseThroughTheFileDialog(dlg, book, title);
                char text[MAX_PATH] = {};
                ::GetDlgItemTextA(dlg, IDC_ADDRESS_BOOK_PATH, text, sizeof text);
                edit = text;
                // The dialog opened without a book, so an enabled list shows that the choice was
                // read at once, without reopening the dialog.
                enabled = ::IsWindowEnabled(listOf(dlg));
                listed = rows(dlg);
            },
            IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.errors.empty());
    }
    EXPECT_EQ(title, "翠墨住所録参照");
    // Compared without regard to case, as Windows paths are, since the path has passed through the
    // common dialog.
    EXPECT_STRCASEEQ(addressBookPath.c_str(), book.c_str());
    EXPECT_STRCASEEQ(edit.c_str(), book.c_str());
    EXPECT_STRCASEEQ(partnerDataFolder.c_str(), (dir.path() + "\\").c_str());
    EXPECT_TRUE(enabled);
    EXPECT_EQ(listed, kAllRows);

    // A book at a drive's root leaves the folder.
    partnerDataFolder.set("C:\\partner\\");
    {
        Answer a(kTitle, [&](HWND dlg) { chooseThroughTheFileDialog(dlg, root, title); }, IDCANCEL);
        TestDialog d(request);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.errors.empty());
        EXPECT_EQ(d.addresses.size(), 5);
    }
    EXPECT_STRCASEEQ(addressBookPath.c_str(), root.c_str());
    EXPECT_STREQ(partnerDataFolder.c_str(), "C:\\partner\\");
    ::DeleteFileA(root.c_str());
}

} // namespace
