// The settings dialog run modally under Wine, answered by a helper thread
// through its controls: the protection switch, the import undone by cancel
// and kept by OK, the dial-up choice, the length of stored texts and the
// place the dialog reopens at.
#include "mail/app/CDlgEnvSetup.h"

#include "framework/core/BuffArc.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/MailAccountImport.h"
#include "mail/app/MailSettings.h"
#include "tests/support/DialogDriving.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace DialogDriving;

namespace {

const char kTitle[] = "環境設定";
const int kEdits[6] = {IDC_SMTP_SERVER, IDC_POP_SERVER, IDC_POP_USER, IDC_PASSWORD, IDC_SENDER_ADDRESS,
                       IDC_SENDER_NAME};

class FakeRegistry : public MailRegistry {
public:
    std::map<std::string, std::string> values; // "key|value" -> data
    bool query(const char *subKey, const char *valueName, std::string &data) override
    {
        auto it = values.find(std::string(subKey) + "|" + valueName);
        if (it == values.end())
            return false;
        data = it->second;
        return true;
    }
};

std::string text(const char *t) { return std::string(t) + '\0'; }
std::string dword(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// The mail client's default account "Work", dialled through "Office".
void workAccount(FakeRegistry &r)
{
    const std::string key = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001|";
    r.values = {{"Software\\Microsoft\\Internet Account Manager|Default Mail Account", text("00000001")},
                {key + "SMTP Server", text("smtp.work.test")},
                {key + "SMTP Email Address", text("me@work.test")},
                {key + "SMTP Display Name", text("Work Me")},
                {key + "POP3 Server", text("pop.work.test")},
                {key + "POP3 User Name", text("me.work")},
                {key + "Connection Type", dword(1)},
                {key + "Connectoid", text("Office")}};
}

class TestDialog : public CDlgEnvSetup {
public:
    TestDialog(const std::vector<std::string> &entries, MailRegistry *registry)
        : CDlgEnvSetup(nullptr, registry), names_(0, 16)
    {
        for (const std::string &e : entries)
            names_.append(QZ::String(e.c_str()));
    }

protected:
    const QZ::Array<QZ::String> &entryNames() const override { return names_; }

private:
    QZ::Array<QZ::String> names_;
};

// Every field of the settings set apart from its start value; no valid
// dialog rectangle.
void fillSettings(MailSettings &s)
{
    s.protectInput = 0;
    s.popBeforeSmtp = 1;
    s.useDialUp = 1;
    s.reservedFlag = 1;
    s.smtpAuth = 0;
    QZ::IntRect *rects[] = {&s.mainFrameRect, &s.addressBookDialogRect, &s.spareRect, &s.recipientsDialogRect,
                            &s.historyDialogRect, &s.partsPaletteRect};
    for (int i = 0; i < 6; ++i)
        rects[i]->set(i, 2 * i, 100 + i, 200 + i);
    s.settingsDialogRect = QZ::IntRect();
    for (QZ::Array<int> *c : {&s.addressBookColumns, &s.spareColumns, &s.recipientsColumns, &s.historyColumns}) {
        c->removeAll();
        c->append(55);
        c->append(66);
    }
    s.sendHistory.removeAll();
    SendHistoryEntry e;
    e.address.set("h@x.test");
    e.name.set("歴");
    e.subject.set("件名");
    e.sentTime = 1234;
    s.sendHistory.add(e);
    s.sendHistory.historyText3.set("three");
    s.smtpServer.set("smtp.home.test");
    s.senderAddress.set("me@home.test");
    s.importedAddress.set("imported@home.test");
    s.reservedText1.set("r1");
    s.reservedText2.set("r2");
    s.dialUpEntry.set("Home");
    s.popServer.set("pop.home.test");
    s.popUser.set("me.home");
    s.popPassword.set("secret");
    s.backgroundFolder.set("C:\\bg\\");
    s.documentFolder.set("C:\\doc\\");
    s.templateFolder.set("C:\\tpl\\");
    s.senderName.set("自宅の私");
}

std::vector<uint8_t> bytesOf(const MailSettings &s)
{
    QZ::BuffArc a;
    s.write(a, QZ::String("C:\\partner\\"), QZ::String("C:\\book.qsd"));
    return std::vector<uint8_t>(a.data(), a.data() + a.size());
}

// Every field of a and b equal: the file's bytes (the password apart, its
// protected form differs from one writing to the next) and the texts the
// file does not hold.
void expectSameSettings(MailSettings &a, MailSettings &b)
{
    EXPECT_STREQ(a.popPassword.c_str(), b.popPassword.c_str());
    QZ::String pa, pb;
    pa.swap(a.popPassword);
    pb.swap(b.popPassword);
    EXPECT_EQ(bytesOf(a), bytesOf(b));
    pa.swap(a.popPassword);
    pb.swap(b.popPassword);
    EXPECT_STREQ(a.documentFolder.c_str(), b.documentFolder.c_str());
    EXPECT_STREQ(a.templateFolder.c_str(), b.templateFolder.c_str());
    EXPECT_STREQ(a.backgroundFolder.c_str(), b.backgroundFolder.c_str());
}

std::vector<std::string> comboItems(HWND box)
{
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t wide[128] = {};
        ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
        char t[256] = {};
        ::WideCharToMultiByte(932, 0, wide, -1, t, sizeof t, nullptr, nullptr);
        out.push_back(t);
    }
    return out;
}

int comboSelection(HWND dlg)
{
    return static_cast<int>(::SendMessageW(::GetDlgItem(dlg, IDC_DIALUP_ENTRY), CB_GETCURSEL, 0, 0));
}

void chooseEntry(HWND dlg, int item)
{
    ::SendMessageW(::GetDlgItem(dlg, IDC_DIALUP_ENTRY), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

// The enabled state of the six edits, 1060 and 1059, then of the combo box
// and 1064.
struct Enabled {
    std::vector<bool> account;
    bool combo, protect;
};

Enabled enabledOf(HWND dlg)
{
    Enabled e;
    for (int id : kEdits)
        e.account.push_back(::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE);
    e.account.push_back(::IsWindowEnabled(::GetDlgItem(dlg, IDC_IMPORT_ACCOUNT)) != FALSE);
    e.account.push_back(::IsWindowEnabled(::GetDlgItem(dlg, IDC_SMTP_AUTH)) != FALSE);
    e.combo = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_DIALUP_ENTRY)) != FALSE;
    e.protect = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_PROTECT_INPUT)) != FALSE;
    return e;
}

const std::vector<bool> kAllOn(8, true), kAllOff(8, false);

std::vector<std::string> editTexts(HWND dlg)
{
    std::vector<std::string> out;
    for (int id : kEdits)
        out.push_back(textOf(::GetDlgItem(dlg, id)));
    return out;
}

void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}

TEST(EnvSetupDialog, ProtectionLocksTheAccountFieldsAtOnceButNotTheDialUpChoice)
{
    CWinApp app("settings test");
    startLibrary();
    fillSettings(mailSettings);
    Enabled atStart, locked, unlocked;
    int protectAfterLock = -1, protectAfterUnlock = -1;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                atStart = enabledOf(dlg);
                if (QZTest::screenshotsWanted())
                    QZTest::screenshot("settings.png", dlg);
                click(::GetDlgItem(dlg, IDC_PROTECT_INPUT));
                locked = enabledOf(dlg);
                protectAfterLock = mailSettings.protectInput;
                click(::GetDlgItem(dlg, IDC_PROTECT_INPUT));
                unlocked = enabledOf(dlg);
                protectAfterUnlock = mailSettings.protectInput;
            },
            IDCANCEL);
        TestDialog d({"Home", "Office"}, nullptr);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(atStart.account, kAllOn);
    EXPECT_EQ(locked.account, kAllOff);
    EXPECT_TRUE(locked.combo);
    EXPECT_TRUE(locked.protect);
    EXPECT_EQ(protectAfterLock, 1) << "the switch takes effect before OK";
    EXPECT_EQ(unlocked.account, kAllOn);
    EXPECT_EQ(protectAfterUnlock, 0);

    // Opened protected: locked from the start; OK stores the combo's choice
    // and the texts as they stand.
    fillSettings(mailSettings);
    mailSettings.protectInput = 1;
    Enabled opened;
    std::vector<std::string> shown;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                opened = enabledOf(dlg);
                shown = editTexts(dlg);
                chooseEntry(dlg, 1);
            },
            IDOK);
        TestDialog d({"Home", "Office"}, nullptr);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_EQ(opened.account, kAllOff);
    EXPECT_TRUE(opened.combo);
    EXPECT_EQ(shown, (std::vector<std::string>{"smtp.home.test", "pop.home.test", "me.home", "secret",
                                               "me@home.test", "自宅の私"}));
    EXPECT_EQ(mailSettings.protectInput, 1);
    EXPECT_STREQ(mailSettings.dialUpEntry.c_str(), "Office");
    EXPECT_EQ(mailSettings.useDialUp, 1);
    EXPECT_STREQ(mailSettings.smtpServer.c_str(), "smtp.home.test");
    EXPECT_STREQ(mailSettings.senderName.c_str(), "自宅の私");
    EXPECT_STREQ(mailSettings.popPassword.c_str(), "secret");
}

TEST(EnvSetupDialog, CancelUndoesTheImportAndTheSwitchesOkKeepsThem)
{
    CWinApp app("settings test");
    startLibrary();
    FakeRegistry registry;
    workAccount(registry);

    fillSettings(mailSettings);
    MailSettings before;
    copyMailSettings(before, mailSettings);
    std::vector<std::string> imported;
    int selectedAfterImport = -2;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                click(::GetDlgItem(dlg, IDC_IMPORT_ACCOUNT));
                imported = editTexts(dlg);
                selectedAfterImport = comboSelection(dlg);
                click(::GetDlgItem(dlg, IDC_SMTP_AUTH));
                click(::GetDlgItem(dlg, IDC_PROTECT_INPUT));
                type(::GetDlgItem(dlg, IDC_POP_SERVER), "typed.test");
            },
            IDCANCEL);
        TestDialog d({"Home", "Office"}, &registry);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(imported, (std::vector<std::string>{"smtp.work.test", "pop.work.test", "me.work", "",
                                                  "me@work.test", "Work Me"}));
    EXPECT_EQ(selectedAfterImport, 1) << "the imported connection is shown";
    // Everything as before but the remembered place.
    ASSERT_TRUE(mailSettings.settingsDialogRect.isValid());
    before.settingsDialogRect = mailSettings.settingsDialogRect;
    expectSameSettings(mailSettings, before);
    EXPECT_EQ(mailSettings.smtpAuth, 0);
    EXPECT_EQ(mailSettings.protectInput, 0);

    fillSettings(mailSettings);
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                click(::GetDlgItem(dlg, IDC_IMPORT_ACCOUNT));
                click(::GetDlgItem(dlg, IDC_SMTP_AUTH));
            },
            IDOK);
        TestDialog d({"Home", "Office"}, &registry);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_STREQ(mailSettings.smtpServer.c_str(), "smtp.work.test");
    EXPECT_STREQ(mailSettings.popServer.c_str(), "pop.work.test");
    EXPECT_STREQ(mailSettings.popUser.c_str(), "me.work");
    EXPECT_STREQ(mailSettings.popPassword.c_str(), "");
    EXPECT_STREQ(mailSettings.senderAddress.c_str(), "me@work.test");
    EXPECT_STREQ(mailSettings.importedAddress.c_str(), "me@work.test");
    EXPECT_STREQ(mailSettings.senderName.c_str(), "Work Me");
    EXPECT_STREQ(mailSettings.dialUpEntry.c_str(), "Office");
    EXPECT_EQ(mailSettings.useDialUp, 1);
    EXPECT_EQ(mailSettings.smtpAuth, 1);
    EXPECT_EQ(mailSettings.reservedFlag, 0) << "as the import sets it";
    EXPECT_EQ(mailSettings.sendHistory.entries.size(), 1);
}

TEST(EnvSetupDialog, OkStoresEveryEditCutTo999Characters)
{
    CWinApp app("settings test");
    startLibrary();
    fillSettings(mailSettings);
    const std::string longText(1200, 'x');
    // A different letter per edit, to see each lands in its own field.
    const char letters[6] = {'s', 'p', 'u', 'w', 'a', 'n'};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                for (int i = 0; i < 6; ++i)
                    type(::GetDlgItem(dlg, kEdits[i]), std::string(1200, letters[i]));
            },
            IDOK);
        TestDialog d({}, nullptr);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    const QZ::String *fields[6] = {&mailSettings.smtpServer,  &mailSettings.popServer,
                                   &mailSettings.popUser,     &mailSettings.popPassword,
                                   &mailSettings.senderAddress, &mailSettings.senderName};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(fields[i]->c_str()), std::string(999, letters[i])) << i;

    // An emptied edit leaves no setting at all: the send's checks (no
    // server, no POP login) ask for that.
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                for (int id : kEdits)
                    type(::GetDlgItem(dlg, id), "");
            },
            IDOK);
        TestDialog d({}, nullptr);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(fields[i]->isEmpty()) << i;
}

TEST(EnvSetupDialog, TheDialUpChoiceFollowsTheEntriesOfThePhoneBook)
{
    CWinApp app("settings test");
    startLibrary();
    struct Case {
        const char *what;
        std::vector<std::string> entries;
        int useDialUp;
        const char *entry;
        int shown;  // the selection at opening
        int choose; // chosen before OK; -2 keeps it
        int useAfter;
        const char *entryAfter;
    };
    const Case cases[] = {
        {"listed entry", {"Home", "Office"}, 1, "Office", 1, -2, 1, "Office"},
        {"first of equal names", {"Dup", "Dup"}, 1, "Dup", 0, -2, 1, "Dup"},
        {"names compare byte for byte", {"home"}, 1, "Home", -1, -2, 1, ""},
        {"entry no longer listed", {"Home", "Office"}, 1, "Gone", -1, -2, 1, ""},
        {"dial-up off shows the last item", {"Home", "Office"}, 0, "Office", 2, -2, 0, "Office"},
        {"choosing an entry switches dial-up on", {"Home", "Office"}, 0, "Office", 2, 0, 1, "Home"},
        {"choosing no dial-up keeps the entry", {"Home", "Office"}, 1, "Home", 0, 2, 0, "Home"},
        {"no entries", {}, 1, "Home", -1, 0, 0, "Home"},
    };
    for (const Case &c : cases) {
        fillSettings(mailSettings);
        mailSettings.useDialUp = static_cast<uint8_t>(c.useDialUp);
        mailSettings.dialUpEntry.set(c.entry);
        std::vector<std::string> items;
        int shown = -3;
        {
            Answer a(
                kTitle,
                [&](HWND dlg) {
                    items = comboItems(::GetDlgItem(dlg, IDC_DIALUP_ENTRY));
                    shown = comboSelection(dlg);
                    if (c.choose != -2)
                        chooseEntry(dlg, c.choose);
                },
                IDOK);
            TestDialog d(c.entries, nullptr);
            EXPECT_EQ(d.DoModal(), IDOK) << c.what;
        }
        std::vector<std::string> want = c.entries;
        want.push_back("指定しない");
        EXPECT_EQ(items, want) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(mailSettings.useDialUp, c.useAfter) << c.what;
        EXPECT_STREQ(mailSettings.dialUpEntry.c_str(), c.entryAfter) << c.what;
    }
}

TEST(EnvSetupDialog, TheApplicationsEntryListFillsTheBox)
{
    CWinApp app("settings test");
    startLibrary();
    fillSettings(mailSettings);
    mailSettings.useDialUp = 1;
    mailSettings.dialUpEntry.set("ダイヤル先");
    dialUpEntries.removeAll();
    dialUpEntries.append(QZ::String("会社"));
    dialUpEntries.append(QZ::String("ダイヤル先"));
    std::vector<std::string> items;
    int shown = -3;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                items = comboItems(::GetDlgItem(dlg, IDC_DIALUP_ENTRY));
                shown = comboSelection(dlg);
            },
            IDCANCEL);
        CDlgEnvSetup d;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    dialUpEntries.removeAll();
    EXPECT_EQ(items, (std::vector<std::string>{"会社", "ダイヤル先", "指定しない"}));
    EXPECT_EQ(shown, 1);
}

TEST(EnvSetupDialog, OpensAt100100FirstThenWhereItWasClosed)
{
    CWinApp app("settings test");
    startLibrary();
    fillSettings(mailSettings);
    RECT first = {}, moved = {}, reopened = {}, afterCancel = {};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &first);
                ::SetWindowPos(dlg, nullptr, 160, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &moved);
            },
            IDOK);
        TestDialog d({}, nullptr);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_EQ(first.left, 100);
    EXPECT_EQ(first.top, 100);
    const QZ::IntRect stored = mailSettings.settingsDialogRect;
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.left, moved.left);
    EXPECT_EQ(stored.top, moved.top);
    EXPECT_EQ(stored.right, moved.right - 1);
    EXPECT_EQ(stored.bottom, moved.bottom - 1);
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &reopened);
                ::SetWindowPos(dlg, nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            },
            IDCANCEL);
        TestDialog d({}, nullptr);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(reopened.left, moved.left);
    EXPECT_EQ(reopened.top, moved.top);
    EXPECT_EQ(reopened.right - reopened.left, first.right - first.left) << "the size stays the template's";
    EXPECT_EQ(reopened.bottom - reopened.top, first.bottom - first.top);
    {
        Answer a(kTitle, [&](HWND dlg) { ::GetWindowRect(dlg, &afterCancel); }, IDCANCEL);
        TestDialog d({}, nullptr);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(afterCancel.left, 60) << "cancel remembers the place too";
    EXPECT_EQ(afterCancel.top, 40);
}

} // namespace
