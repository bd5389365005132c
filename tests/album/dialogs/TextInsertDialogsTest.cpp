// The text insert dialog and the set-phrase dialog run modally under Wine,
// answered by a helper thread through their controls as a user would:
// strings switched, edited, kept or dropped; phrases added and chosen, each
// change in the user's phrase file at once.
#include "album/dialogs/CDialogTeikeiku.h"
#include "album/dialogs/EditAttrString2Dlg.h"
#include "album/dialogs/PhraseFile.h"
#include "album/dialogs/resource.h"
#include "controls/SpecialFolders.h"
#include "framework/stroke/TextAttrSet.h"
#include "tests/album/dialogs/DialogScript.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// SendMessage returns only after the dialog's thread has handled the text, so the next script step
// already sees it in the control.
void setText(HWND dlg, int id, const char *text) { ::SendMessageA(::GetDlgItem(dlg, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

void choose(HWND dlg, int item)
{
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand,
    // after the selection so that the handler finds the new item.
    HWND box = ::GetDlgItem(dlg, IDC_INSERT_CHOOSER);
    ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_INSERT_CHOOSER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

std::string itemText(HWND dlg, int id)
{
    // The zeroed buffer gives an empty string when the control is missing; text beyond 255 bytes
    // is cut.
    char text[256] = {};
    ::GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

QZ::Array<QZ::String> stringsOf(std::initializer_list<const char *> texts)
{
    QZ::Array<QZ::String> out;
    for (const char *t : texts)
        out.append(QZ::String(t));
    return out;
}

} // namespace

TEST(AlbumTextInsert, OkStoresTheShownStringAndCancelLeavesTheList)
{
    QZTest::mainFrame();
    QZ::Array<QZ::String> strings = stringsOf({"first", "second"});
    QZ::FStroke::TextAttrSet attributes;
    std::string shownSecond, shownFirstAgain;
    {
        // Cancel after editing the first and switching: the list stays.
        DialogScript s("文字編集",
                 [&](HWND dlg) {
                     setText(dlg, IDC_ATTR_TEXT, "first edited");
                     choose(dlg, 1);
                     shownSecond = itemText(dlg, IDC_ATTR_TEXT);
                     choose(dlg, 0);
                     shownFirstAgain = itemText(dlg, IDC_ATTR_TEXT);
                 },
                 IDCANCEL);
        // The call blocks until the dialog closes, so the script object has to exist before it.
        EXPECT_FALSE(insertPlainText(&strings, &attributes));
        EXPECT_TRUE(s.found());
    }
    EXPECT_EQ(shownSecond, "second");
    EXPECT_EQ(shownFirstAgain, "first edited") << "the switch kept the edit for the dialog";
    EXPECT_STREQ(strings[0].c_str(), "first") << "Cancel keeps the caller's list as it was";
    // The same attributes object goes into the OK run below. A nonzero mask here shows that the
    // zero expected there comes from OK.
    EXPECT_NE(attributes.chip.mask, 0);
    {
        DialogScript s("文字編集",
                 [&](HWND dlg) {
                     // Cancel dropped the earlier edit, so it is typed again. Switching to item 1
                     // has to keep this text, while "second edited" is still in the box when OK is
                     // pressed, so OK must store both.
                     setText(dlg, IDC_ATTR_TEXT, "first edited");
                     choose(dlg, 1);
                     setText(dlg, IDC_ATTR_TEXT, "second edited");
                 },
                 IDOK);
        EXPECT_TRUE(insertPlainText(&strings, &attributes));
    }
    ASSERT_EQ(strings.count, 2);
    EXPECT_STREQ(strings[0].c_str(), "first edited");
    EXPECT_STREQ(strings[1].c_str(), "second edited");
    EXPECT_EQ(attributes.chip.mask, 0) << "the attributes are not applied to the replaced text";
}

TEST(AlbumTextInsert, AnEmptyListTakesOneStringOnOk)
{
    QZTest::mainFrame();
    QZ::Array<QZ::String> strings;
    QZ::FStroke::TextAttrSet attributes;
    // Starts true so that a script that never ran fails the check below.
    bool okAtFirst = true;
    {
        DialogScript s("文字編集",
                 [&](HWND dlg) {
                     okAtFirst = ::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != 0;
                     // The sleep is in the helper thread, which leaves the dialog's thread free to
                     // handle its timer; 200 ms spans about four periods.
                     setText(dlg, IDC_ATTR_TEXT, "new\r\ntext");
                     ::Sleep(200); // the 50 ms timer enables OK
                 },
                 IDOK);
        EXPECT_TRUE(insertPlainText(&strings, &attributes));
    }
    EXPECT_FALSE(okAtFirst);
    ASSERT_EQ(strings.count, 1);
    EXPECT_STREQ(strings[0].c_str(), "new\r\ntext");
    EXPECT_NE(attributes.chip.mask, 0) << "unchanged for a new string";
}

TEST(AlbumSetPhrases, AddedPhrasesStayAfterCancelAndOkGivesTheSelectedOne)
{
    QZTest::mainFrame();
    // Phrases left in either file by an earlier run would add to the count of two expected below.
    const CString user = CDialogTeikeiku::userCopyPath();
    ::DeleteFileA(user);
    ::DeleteFileA(CDialogTeikeiku::oldUserCopyPath());
    {
        DialogScript s("定型句挿入",
                 [](HWND dlg) {
                     // The click is handled before SendMessage returns, so this phrase is taken
                     // before the next setText overwrites the edit box.
                     setText(dlg, IDC_PHRASE_EDIT, "一つ目");
                     ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PHRASE_ADD, BN_CLICKED), 0);
                     setText(dlg, IDC_PHRASE_EDIT, "two");
                     ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PHRASE_ADD, BN_CLICKED), 0);
                 },
                 IDCANCEL);
        CDialogTeikeiku d(&QZTest::mainFrame());
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        // Cancel gives no phrase to insert, yet the two additions must already be on disk.
        EXPECT_TRUE(d.result.isEmpty());
    }
    QZ::Array<QZ::String> saved;
    ASSERT_TRUE(PhraseFile::read(user, saved));
    // Fatal on a mismatch, because the next line indexes the array.
    ASSERT_EQ(saved.count, 2);
    EXPECT_STREQ(saved[0].c_str(), "一つ目");
    int rows = 0;
    {
        DialogScript s("定型句挿入",
                 [&rows](HWND dlg) {
                     // Index 1 is the second phrase, "two". LB_SETCURSEL sends no LBN_SELCHANGE,
                     // so OK has to give the right result without that notification.
                     HWND list = ::GetDlgItem(dlg, IDC_PHRASE_LIST);
                     rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
                     ::SendMessageA(list, LB_SETCURSEL, 1, 0);
                 },
                 IDOK);
        CDialogTeikeiku d(&QZTest::mainFrame());
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_STREQ(d.result.c_str(), "two");
    }
    EXPECT_EQ(rows, 2) << "listed from the user copy the next time";
    ::DeleteFileA(user);
}

TEST(AlbumSetPhrases, TheUserCopyIsInsideTheUserFolderAndTheOlderNameIsReadNext)
{
    QZTest::mainFrame();
    CString folder;
    getAppDataFolder(folder);
    const CString user = CDialogTeikeiku::userCopyPath();
    const CString older = CDialogTeikeiku::oldUserCopyPath();
    // The folder must already end in a separator, since none is added here.
    EXPECT_STREQ(user, folder + "teikeiku.lst");
    // With equal paths, the file written below would be the user copy itself and the fallback
    // would go untested.
    ASSERT_STRNE(user, older);
    ::DeleteFileA(user);
    {
        // Binary mode keeps each CR LF as written; text mode would turn it into CR CR LF. Closing
        // the file puts the phrases on disk before the dialog reads them.
        FILE *f = std::fopen(older, "wb");
        ASSERT_TRUE(f);
        std::fputs("old one\r\nold two\r\nold three\r\n", f);
        std::fclose(f);
    }
    int rows = 0;
    std::string first;
    {
        DialogScript s("定型句挿入",
                 [&](HWND dlg) {
                     HWND list = ::GetDlgItem(dlg, IDC_PHRASE_LIST);
                     rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
                     // LB_GETTEXT takes no buffer size, so the array must hold the whole row; "old
                     // one" needs 8 bytes with its terminator.
                     char text[64] = {};
                     ::SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
                     first = text;
                 },
                 IDCANCEL);
        CDialogTeikeiku d(&QZTest::mainFrame());
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(s.found());
    }
    // The line break after the last phrase must not add an empty fourth row.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(first, "old one");
    ::DeleteFileA(older);
}
