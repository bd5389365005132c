// The new-album wizard and the album settings dialog: the saved-state record
// byte for byte (paths that do not fit, fields without a NUL), the three
// steps driven by clicks and keys, finishing on a cover with and without a
// back-cover counterpart, Enter that changes nothing, the state that serves
// the next album with the last design, and the settings dialog's name,
// quality and colour rules. Dialogs run modally, driven by posted messages.
#include "album/dialogs/CDlgNewAlbum2.h"
#include "album/dialogs/resource.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/StateStore.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A 1 x 1 PNG: enough for the lists, which show any file of their
// extensions.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Connects the dialogs' state saving to a StateStore for as long as it lives. The constructor
// installs it and remembers the keeper that was there; the destructor puts that one back. It holds
// the store by reference, so the store has to outlive it.
class StoreKeeper : public DialogStateKeeper {
public:
    explicit StoreKeeper(StateStore &store) : store_(store) { previous_ = FResizeDialog::installStateKeeper(this); }
    ~StoreKeeper() override { FResizeDialog::installStateKeeper(previous_); }
    bool restoreDialogState(DialogStateData *dialog, int id) override { return store_.restoreDialogState(dialog, id); }
    void saveDialogState(DialogStateData *dialog, int id) override { store_.saveDialogState(dialog, id); }

private:
    StateStore &store_;
    DialogStateKeeper *previous_ = nullptr;
};

// A design set of the test's own: cover genres C_x (two covers, the first
// with a counterpart in B_x), C_y and a folder X_z that is not a cover
// folder, two page genres, and two layout templates.
struct DesignSet {
    QZTest::TempDir dir;
    // Declared before host and so destroyed after it: host is given c_str() pointers into these
    // two strings.
    std::string textures, templates;
    DesignSet()
    {
        // The trailing backslash lets texture() and layout() simply append a relative name.
        textures = dir.file("Texture\\");
        templates = dir.file("Template\\");
        // Parents come before their children, because CreateDirectoryA makes one level at a time.
        for (const char *folder : {"Texture", "Texture\\C_x", "Texture\\B_x", "Texture\\C_y", "Texture\\X_z",
                                   "Texture\\P_a", "Texture\\P_b", "Template"})
            ::CreateDirectoryA(dir.file(folder).c_str(), nullptr);
        // The length is passed because the PNG has zero bytes in it; without it the string would
        // end at the first one, after eight bytes.
        const std::string png(reinterpret_cast<const char *>(kTinyPng), sizeof kTinyPng);
        for (const char *file : {"Texture\\C_x\\C01.png", "Texture\\C_x\\C02.png", "Texture\\B_x\\B01.png",
                                 "Texture\\C_y\\C05.png", "Texture\\X_z\\X01.png", "Texture\\P_a\\P01.png",
                                 "Texture\\P_a\\P02.png", "Texture\\P_b\\P03.png", "Template\\T01.png",
                                 "Template\\T02.png"})
            QZTest::writeFileBytes(dir.file(file), png);
        // Each key is a folder and its value the name for the genre. The order gives the genre
        // indices used by the tests: C_x is 0, C_y is 1, X_z is 2. B_x has no entry and so is not
        // a genre.
        QZTest::writeFileBytes(dir.file("Texture\\ALIASCOVER.INI"),
                               "[Alias]\r\nC_x=ベーシック\r\nC_y=ポップ\r\nX_z=その他\r\n");
        QZTest::writeFileBytes(dir.file("Texture\\ALIASPAGE.INI"), "[Alias]\r\nP_a=シンプル\r\nP_b=パターン\r\n");
        host.textureFolder = textures.c_str();
        host.templateFolder = templates.c_str();
    }
    CString texture(const char *name) const { return CString((textures + name).c_str()); }
    CString layout(const char *name) const { return CString((templates + name).c_str()); }
    QZTest::FakeAlbumHost host;
};

// A wizard whose test script runs once its window is up.
class ScriptedWizard : public CDlgNewAlbum2 {
public:
    static constexpr UINT kRun = WM_APP + 7;
    std::function<void(ScriptedWizard &)> script;

    BOOL OnInitDialog() override
    {
        CDlgNewAlbum2::OnInitDialog();
        // Posted, so the script starts from the modal loop, after initialisation has ended.
        PostMessage(kRun);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun) {
            // The posted message can arrive before the modal loop has shown the dialog.
            // IsWindowVisible is false for a child of a hidden window, so the dialog is shown
            // before the script checks its lists.
            ShowWindow(SW_SHOW);
            UpdateWindow();
            if (script)
                script(*this);
            return 0;
        }
        return CDlgNewAlbum2::WindowProc(message, wParam, lParam);
    }

    FShellThumbnailCtrl2 &list(int id)
    {
        // An id other than the cover's or the layout's gives the background list.
        return id == IDC_WIZ_COVER_LIST ? m_coverList : id == IDC_WIZ_LAYOUT_LIST ? m_layoutList : m_backgroundList;
    }
    // The index of the item whose file name is `name`, or -1.
    int indexOf(int id, const char *name)
    {
        FShellThumbnailCtrl2 &l = list(id);
        for (int i = 0; i < l.GetItemCount(); ++i) {
            const CString path = itemPath(l, i);
            // Compares the end of the path with the name. The length is checked first, since a
            // path shorter than the name would put the start of the comparison before the string.
            if (path.GetLength() >= static_cast<int>(std::strlen(name)) &&
                std::strcmp(static_cast<const char *>(path) + path.GetLength() - std::strlen(name), name) == 0)
                return i;
        }
        return -1;
    }
    // A click as the list reports it (item -1: outside any item).
    void click(int id, int item)
    {
        NMITEMACTIVATE n = {};
        n.hdr.hwndFrom = list(id).m_hWnd;
        n.hdr.idFrom = static_cast<UINT_PTR>(id);
        n.hdr.code = NM_CLICK;
        n.iItem = item;
        // Sent, not posted: the step has already changed when click() returns.
        SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
    }
    // A real click: pressed and released over the item's centre.
    void postClick(int id, int item)
    {
        RECT r = {};
        // LVM_GETITEMRECT reads from the left member which rectangle is wanted and then overwrites
        // it with the result.
        r.left = LVIR_BOUNDS;
        list(id).SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Both messages are posted because a list view waits for the release while it handles the
        // press; the release has to be in the queue by then. The caller must pump messages before
        // it looks at the outcome.
        list(id).PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list(id).PostMessage(WM_LBUTTONUP, 0, at);
    }
    // Gives -1 when no item is selected.
    int selectedItem(int id) { return list(id).GetNextItem(-1, LVNI_SELECTED); }
    using CDlgNewAlbum2::itemPath;
};

struct WizardFixture : ::testing::Test {
    void SetUp() override
    {
        QZTest::mainFrame();
        ::OleInitialize(nullptr);
    }
    // The order of these members matters: the keeper comes after the store it refers to, so it is
    // destroyed first and is uninstalled while the store still exists.
    DesignSet set;
    StateStore store;
    StoreKeeper keeper{store};
};

TEST(NewAlbumWizardState, RecordByteForByte)
{
    CDlgNewAlbum2 wizard;
    // Five path fields of 260 bytes and three flags of 4 bytes: 5 * 260 + 12 = 1312.
    EXPECT_EQ(wizard.stateDataSize(), 1312);
    // Construction values.
    EXPECT_TRUE(wizard.m_coverPath.IsEmpty());
    EXPECT_EQ(wizard.m_coverFlag, 1);
    EXPECT_EQ(wizard.m_backCoverFlag, 1);
    EXPECT_EQ(wizard.m_spineFlag, 1);

    // 259 characters and the NUL fill a field exactly; 260 leave no room for the NUL.
    const std::string longest(259, 'a'), tooLong(260, 'b');
    wizard.m_coverPath = "C:\\t\\C_x\\C01.png";
    wizard.m_layoutPath = longest.c_str();
    wizard.m_backgroundPath = tooLong.c_str();
    wizard.m_spinePath = "S";
    wizard.m_backCoverPath = "C:\\t\\B_x\\B01.png";
    // Four different bytes show the byte order in the record, and the -2 below shows that the sign
    // survives.
    wizard.m_coverFlag = 0x01020304;
    wizard.m_backCoverFlag = -2;
    wizard.m_spineFlag = 0;
    // 0xEE occurs in none of the values written, so a byte that still has it afterwards was
    // skipped.
    std::vector<uint8_t> block(1312, 0xEE);
    ASSERT_TRUE(wizard.getStateData(block.data(), 1312));
    // Reads from the offset up to the next NUL, so a missing terminator would show as text running
    // into the next field.
    auto field = [&](int offset) { return std::string(reinterpret_cast<const char *>(&block[offset])); };
    EXPECT_EQ(field(0), "C:\\t\\C_x\\C01.png");
    EXPECT_EQ(field(260), longest);
    EXPECT_EQ(block[260 + 259], 0);
    EXPECT_EQ(field(520), ""); // did not fit: empty, not cut
    EXPECT_EQ(field(780), "S");
    EXPECT_EQ(field(1040), "C:\\t\\B_x\\B01.png");
    // This includes the bytes behind each terminator: a short path such as "S" must still have its
    // whole field written.
    for (int i = 0; i < 1300; ++i)
        if (block[i] == 0xEE)
            ADD_FAILURE() << "byte " << i << " left unwritten";
    // Low byte first: 0x01020304 is stored as 4, 3, 2, 1 and -2 as FE FF FF FF.
    const uint8_t flags[12] = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&block[1300], flags, 12), 0);

    // Read back into a fresh wizard; the 259-byte path survives.
    CDlgNewAlbum2 other;
    ASSERT_TRUE(other.setStateData(block.data(), 1312));
    EXPECT_STREQ(other.m_coverPath, "C:\\t\\C_x\\C01.png");
    EXPECT_EQ(std::string(other.m_layoutPath), longest);
    EXPECT_TRUE(other.m_backgroundPath.IsEmpty());
    EXPECT_STREQ(other.m_spinePath, "S");
    EXPECT_EQ(other.m_coverFlag, 0x01020304);
    EXPECT_EQ(other.m_backCoverFlag, -2);
    EXPECT_EQ(other.m_spineFlag, 0);

    // A field without its NUL reads as empty; the next field is unaffected.
    std::memset(&block[0], 'x', 260);
    // The first field now holds 260 characters and no NUL. Reading has to stop at the end of the
    // field instead of taking the layout path along.
    ASSERT_TRUE(other.setStateData(block.data(), 1312));
    EXPECT_TRUE(other.m_coverPath.IsEmpty());
    EXPECT_EQ(std::string(other.m_layoutPath), longest);

    // Other sizes are refused and change nothing.
    for (int size : {0, 1311, 1313, 2624}) {
        // The extra byte keeps data() pointing at real storage for size 0. 2624 is twice the
        // record, so a multiple of the size is refused as well.
        std::vector<uint8_t> wrong(static_cast<size_t>(size) + 1, 0);
        EXPECT_FALSE(other.getStateData(wrong.data(), size)) << size;
        EXPECT_FALSE(other.setStateData(wrong.data(), size)) << size;
    }
    EXPECT_EQ(std::string(other.m_layoutPath), longest);
}

TEST(NewAlbumWizardState, GenreKeyAndGenreFile)
{
    // The key is the name of the folder that directly holds the file; a path without a folder
    // gives an empty key.
    EXPECT_STREQ(CDlgNewAlbum2::genreKeyOf("C:\\tex\\C_x\\C01.png"), "C_x");
    // The second byte of this character equals a backslash, so a search byte by byte would split
    // the folder name in the middle.
    EXPECT_STREQ(CDlgNewAlbum2::genreKeyOf("C:\\tex\\表\\C01.png"), "表"); // 0x5C trail byte
    EXPECT_STREQ(CDlgNewAlbum2::genreKeyOf("C01.png"), "");
    EXPECT_STREQ(CDlgNewAlbum2::genreKeyOf(""), "");
    QZTest::TempDir dir;
    const std::string ini = dir.file("ALIAS.INI");
    // The entry under [Other] must be left out, and zeta stands before alpha so that sorted keys
    // would fail the test.
    QZTest::writeFileBytes(ini, "[Other]\r\nQ=q\r\n[Alias]\r\nzeta=最後\r\nalpha=最初\r\n");
    QZ::Array<CString> keys;
    CStringArray names;
    CDlgNewAlbum2::readGenres(ini.c_str(), keys, names);
    ASSERT_EQ(keys.size(), 2); // in file order
    EXPECT_STREQ(keys[0], "zeta");
    EXPECT_STREQ(keys[1], "alpha");
    EXPECT_STREQ(names[0], "最後");
    EXPECT_STREQ(names[1], "最初");
    QZ::Array<CString> none;
    CDlgNewAlbum2::readGenres(dir.file("missing.ini").c_str(), none, names);
    EXPECT_EQ(none.size(), 0);
}

TEST_F(WizardFixture, FinishingOnACoverWithACounterpart)
{
    CAlbumBookInfo info;
    ScriptedWizard wizard;
    wizard.EnableStateSave(true, true);
    wizard.m_info = &info;
    // Set just before the click that closes the wizard; it proves that the script got as far as
    // the background step.
    bool checked = false;
    wizard.script = [&](ScriptedWizard &w) {
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kCoverStep);
        EXPECT_TRUE(w.m_coverList.IsWindowVisible());
        EXPECT_FALSE(w.m_layoutList.IsWindowVisible());
        EXPECT_FALSE(w.m_backgroundGenre.IsWindowEnabled());
        // The three entries of ALIASCOVER.INI. X_z counts although it is not a C folder; B_x
        // exists on disk but is not listed.
        EXPECT_EQ(w.m_coverGenre.GetCount(), 3);
        EXPECT_EQ(w.m_backgroundGenre.GetCount(), 2);
        EXPECT_EQ(w.m_coverList.GetItemCount(), 2); // C_x, the first genre
        EXPECT_EQ(w.m_layoutList.GetItemCount(), 2);
        w.click(IDC_WIZ_COVER_LIST, -1); // outside any item: nothing
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kCoverStep);
        w.postClick(IDC_WIZ_COVER_LIST, w.indexOf(IDC_WIZ_COVER_LIST, "C01.png"));
        // The click was only posted, so it takes effect while messages are pumped here.
        QZTest::pumpMessages(2);
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kLayoutStep);
        EXPECT_TRUE(w.m_layoutList.IsWindowVisible());
        EXPECT_FALSE(w.m_coverList.IsWindowVisible());
        EXPECT_TRUE(w.m_layoutButton.isSelected());
        EXPECT_FALSE(w.m_coverButton.isSelected());
        // Picking a layout leads on to the background step, just as picking a cover led to the
        // layout step.
        w.click(IDC_WIZ_LAYOUT_LIST, w.indexOf(IDC_WIZ_LAYOUT_LIST, "T02.png"));
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kBackgroundStep);
        EXPECT_TRUE(w.m_backgroundGenre.IsWindowVisible());
        checked = true;
        // Picking a background finishes the wizard: the script posts no IDOK, yet DoModal returns
        // it.
        w.click(IDC_WIZ_BACKGROUND_LIST, w.indexOf(IDC_WIZ_BACKGROUND_LIST, "P02.png"));
    };
    ASSERT_EQ(wizard.DoModal(), IDOK);
    ASSERT_TRUE(checked);
    const CString cover = set.texture("C_x\\C01.png");
    EXPECT_STREQ(info.coverTexture, cover);
    // The spine takes the cover's own picture; the back takes the counterpart.
    EXPECT_STREQ(info.spineImage, cover);
    // The counterpart of C_x\\C01.png is B_x\\B01.png: the leading C turns into B in the folder
    // and in the file name.
    EXPECT_STREQ(info.backTexture, set.texture("B_x\\B01.png"));
    EXPECT_STREQ(info.innerTemplate, set.layout("T02.png"));
    EXPECT_STREQ(info.innerTexture, set.texture("P_a\\P02.png"));
    // All three options are 1 because the counterpart was found; the next test has them at 0.
    EXPECT_EQ(info.coverTextureOption, 1);
    EXPECT_EQ(info.backTextureOption, 1);
    EXPECT_EQ(info.spineOption, 1);

    // The next album with the last design reads the five paths and flags
    // without showing the wizard.
    CDlgNewAlbum2 last;
    // The state is loaded by this call itself: the fields are filled right after it, with no
    // DoModal. The fixture's keeper hands over what the first wizard stored.
    last.EnableStateSave(true, false);
    EXPECT_STREQ(last.m_coverPath, cover);
    EXPECT_STREQ(last.m_layoutPath, set.layout("T02.png"));
    EXPECT_STREQ(last.m_backgroundPath, set.texture("P_a\\P02.png"));
    EXPECT_STREQ(last.m_spinePath, cover);
    EXPECT_STREQ(last.m_backCoverPath, set.texture("B_x\\B01.png"));
    EXPECT_EQ(last.m_coverFlag + last.m_backCoverFlag + last.m_spineFlag, 3);
}

TEST_F(WizardFixture, ACoverOutsideACoverFolderHasNoCounterpart)
{
    CAlbumBookInfo info;
    // Designs set before the run are the ones the wizard opens with: X_z is the third cover genre
    // and P_b the second page genre.
    info.coverTexture = set.texture("X_z\\X01.png");
    info.innerTexture = set.texture("P_b\\P03.png");
    info.innerTemplate = set.layout("T01.png");
    ScriptedWizard wizard;
    wizard.m_info = &info;
    wizard.script = [&](ScriptedWizard &w) {
        // The current designs are selected in their genres.
        EXPECT_EQ(w.m_coverGenre.GetCurSel(), 2);
        EXPECT_EQ(w.m_backgroundGenre.GetCurSel(), 1);
        EXPECT_EQ(w.selectedItem(IDC_WIZ_COVER_LIST), w.indexOf(IDC_WIZ_COVER_LIST, "X01.png"));
        EXPECT_EQ(w.selectedItem(IDC_WIZ_LAYOUT_LIST), w.indexOf(IDC_WIZ_LAYOUT_LIST, "T01.png"));
        // Straight to the background step: the cover stays as it was.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_BACKGROUND_STEP, BN_CLICKED),
                      reinterpret_cast<LPARAM>(w.m_backgroundButton.m_hWnd));
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kBackgroundStep);
        // P03.png is the current background already, and a click on it still finishes the wizard.
        w.click(IDC_WIZ_BACKGROUND_LIST, w.indexOf(IDC_WIZ_BACKGROUND_LIST, "P03.png"));
    };
    ASSERT_EQ(wizard.DoModal(), IDOK);
    const CString cover = set.texture("X_z\\X01.png");
    EXPECT_STREQ(info.coverTexture, cover);
    EXPECT_STREQ(info.spineImage, cover);
    // Without a counterpart the back shows the cover itself, and the three options become 0 even
    // though a new wizard starts with them at 1.
    EXPECT_STREQ(info.backTexture, cover);
    EXPECT_EQ(info.coverTextureOption, 0);
    EXPECT_EQ(info.backTextureOption, 0);
    EXPECT_EQ(info.spineOption, 0);
    EXPECT_EQ(wizard.m_coverFlag + wizard.m_backCoverFlag + wizard.m_spineFlag, 0);
    EXPECT_STREQ(wizard.m_backCoverPath, cover);

    // A cover in a C folder whose counterpart does not exist: flags 0 too.
    info.coverTexture = set.texture("C_x\\C02.png");
    // The counterpart would be B_x\\B02.png, which DesignSet does not create. The layout and the
    // background in info are still those of the first run.
    ScriptedWizard again;
    again.m_info = &info;
    again.script = [&](ScriptedWizard &w) {
        w.showStep(CDlgNewAlbum2::kBackgroundStep);
        w.click(IDC_WIZ_BACKGROUND_LIST, 0);
    };
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_STREQ(info.backTexture, set.texture("C_x\\C02.png"));
    EXPECT_EQ(info.coverTextureOption, 0);
}

TEST_F(WizardFixture, EnterChangesNothingAndACancelledRunStoresNothing)
{
    CAlbumBookInfo info;
    // A copy to compare with after the cancelled run, since the wizard works on info itself.
    const CAlbumBookInfo before = info;
    ScriptedWizard wizard;
    wizard.EnableStateSave(true, true);
    wizard.m_info = &info;
    wizard.script = [&](ScriptedWizard &w) {
        // A cover is picked first, so that the wizard holds a choice which a cancelled run must
        // not pass on to info or to the store.
        w.click(IDC_WIZ_COVER_LIST, 0);
        w.PostMessage(WM_COMMAND, IDOK); // Enter
        w.PostMessage(WM_KEYDOWN, VK_RETURN);
        // Handles both forms of Enter while the script is still running; had either closed the
        // dialog, the next check would fail.
        QZTest::pumpMessages(2);
        EXPECT_TRUE(::IsWindowVisible(w.m_hWnd));
        w.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(w.m_cancelButton.m_hWnd));
    };
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_STREQ(info.coverTexture, before.coverTexture);
    EXPECT_EQ(info.coverTextureOption, before.coverTextureOption);
    // The store may have no record for the dialog or an empty one; both mean that nothing was
    // stored.
    EXPECT_EQ(store.find(IDD_NEW_ALBUM2) ? store.find(IDD_NEW_ALBUM2)->size : 0, 0);
    CDlgNewAlbum2 last;
    last.EnableStateSave(true, false);
    EXPECT_TRUE(last.m_coverPath.IsEmpty());
    EXPECT_TRUE(last.m_layoutPath.IsEmpty());
    EXPECT_TRUE(last.m_backgroundPath.IsEmpty());
    EXPECT_TRUE(last.m_spinePath.IsEmpty());
    EXPECT_TRUE(last.m_backCoverPath.IsEmpty());
}

TEST_F(WizardFixture, UnlistedGenreAndKeyboardSelection)
{
    ::CreateDirectoryA(set.dir.file("Texture\\C_q").c_str(), nullptr);
    // An empty file will do, since the test uses no more than its path.
    QZTest::writeFileBytes(set.dir.file("Texture\\C_q\\C09.png"), "");
    CAlbumBookInfo info;
    info.coverTexture = set.texture("C_q\\C09.png"); // C_q is not in ALIASCOVER.INI
    ScriptedWizard wizard;
    wizard.m_info = &info;
    wizard.script = [&](ScriptedWizard &w) {
        // For a folder without a genre the box falls back to the first entry and the list selects
        // nothing, but the path itself is kept.
        EXPECT_EQ(w.m_coverGenre.GetCurSel(), 0);
        EXPECT_EQ(w.selectedItem(IDC_WIZ_COVER_LIST), -1);
        EXPECT_STREQ(w.m_coverPath, set.texture("C_q\\C09.png"));
        // A genre change shows its folder.
        w.m_coverGenre.SetCurSel(1);
        // SetCurSel does not notify the parent, so the test sends the CBN_SELCHANGE that a user's
        // choice would cause.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_COVER_GENRE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(w.m_coverGenre.m_hWnd));
        EXPECT_EQ(w.m_coverList.GetItemCount(), 1);
        // Keys move the selection and the path, never the step.
        w.m_coverList.SetFocus();
        w.m_coverList.PostMessage(WM_KEYDOWN, VK_HOME);
        w.m_coverList.PostMessage(WM_KEYUP, VK_HOME);
        QZTest::pumpMessages(2);
        // C_y holds a single cover, so Home selects C05.png. The path follows the selection, while
        // moving on takes a click.
        EXPECT_STREQ(w.m_coverPath, set.texture("C_y\\C05.png"));
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kCoverStep);
        w.showStep(CDlgNewAlbum2::kLayoutStep);
        w.m_layoutList.SetFocus();
        // End goes to the last of the two layouts, T02.png.
        w.m_layoutList.PostMessage(WM_KEYDOWN, VK_END);
        QZTest::pumpMessages(2);
        EXPECT_STREQ(w.m_layoutPath, set.layout("T02.png"));
        EXPECT_EQ(w.currentStep(), CDlgNewAlbum2::kLayoutStep);
        w.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // The keys changed the wizard's own path; cancelling leaves info with the cover it came with.
    EXPECT_STREQ(info.coverTexture, set.texture("C_q\\C09.png"));
}

TEST_F(WizardFixture, MinimumSizeAndLayoutAfterAResize)
{
    CAlbumBookInfo info;
    ScriptedWizard wizard;
    wizard.m_info = &info;
    wizard.script = [&](ScriptedWizard &w) {
        // Zeroed, so the minimum read below comes from the handling of the message and not from
        // leftover memory.
        MINMAXINFO mm = {};
        w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        EXPECT_EQ(mm.ptMinTrackSize.x, 740);
        EXPECT_EQ(mm.ptMinTrackSize.y, 488);
        // Larger than the 740 x 488 minimum, so the new size is not held back. It is the outer
        // size; the rectangles below are worked out from the client area.
        w.SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
        CRect client, list, cancel;
        w.GetClientRect(&client);
        w.m_coverList.GetWindowRect(&list);
        w.ScreenToClient(&list);
        // The list grows with the window: 12 from the left, 116 from the top, 25 - 12 = 13 from
        // the right and 126 - 116 = 10 from the bottom.
        EXPECT_EQ(list, CRect(12, 116, 12 + client.Width() - 25, 116 + client.Height() - 126));
        w.m_layoutList.GetWindowRect(&list);
        w.ScreenToClient(&list);
        // The layout list starts 30 pixels higher than the cover list but keeps the same margins
        // at the right and the bottom.
        EXPECT_EQ(list, CRect(12, 86, 12 + client.Width() - 25, 86 + client.Height() - 96));
        w.m_cancelButton.GetWindowRect(&cancel);
        w.ScreenToClient(&cancel);
        // The button keeps its size of 65 x 61 and moves with the right edge, 6 pixels away from
        // it.
        EXPECT_EQ(cancel, CRect(client.Width() - 71, 11, client.Width() - 6, 72));
        w.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

// Reads the text of the message box that is up and closes it.
std::string *g_messageTarget = nullptr;
// Called by a timer without a window. The message box runs its own message loop, which delivers
// the timer while the code that opened the box is still waiting. The timer is stopped at once, so
// it fires a single time.
void CALLBACK closeMessageBox(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // #32770 is the window class of standard dialogs, so the settings dialog has it too; the
    // search starts at the top of the Z order, where the box lies in front of its owner. The text
    // is then read from the control with id 0xFFFF, the message of a message box.
    HWND box = ::FindWindowA("#32770", nullptr);
    char text[128] = {};
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    if (g_messageTarget)
        *g_messageTarget = text;
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The settings dialog with the colour dialog answered by the test.
class SettingsRun : public CDlgNewAlbum {
public:
    static constexpr UINT kRun = WM_APP + 8;
    std::function<void(SettingsRun &)> script;
    QZ::WRGBColor answer;
    bool answerOk = false;
    int colourRuns = 0;

    BOOL OnInitDialog() override
    {
        CDlgNewAlbum::OnInitDialog();
        PostMessage(kRun);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun) {
            ShowWindow(SW_SHOW);
            script(*this);
            return 0;
        }
        return CDlgNewAlbum::WindowProc(message, wParam, lParam);
    }
    // Answers in place of the modal colour dialog, which would wait for a user. With answerOk
    // false it acts as Cancel and leaves the colour alone; the run is counted either way.
    bool chooseColour(QZ::WRGBColor &colour) override
    {
        ++colourRuns;
        if (answerOk)
            colour = answer;
        return answerOk;
    }
};

TEST(AlbumSettings, NameQualityAndColour)
{
    QZTest::mainFrame();
    CAlbumBookInfo info;
    info.title = "旅行";
    // 480 matches none of the three qualities, 640, 320 and 160, so the dialog has to choose a
    // button for it.
    info.photoResolution = 480;
    info.titleColour = static_cast<int32_t>(RGB(0, 255, 255));
    SettingsRun dialog;
    dialog.m_info = &info;
    std::string shownMessage;
    dialog.script = [&](SettingsRun &d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_ALBUM_NAME, EM_GETLIMITTEXT), 40);
        EXPECT_EQ(d.m_colour.red, 0);
        // Each 8-bit part is widened to 16 bits so that full stays full: 255 becomes 0xFFFF, 0
        // stays 0.
        EXPECT_EQ(d.m_colour.green, 0xFFFF);
        EXPECT_EQ(d.m_colour.blue, 0xFFFF);
        EXPECT_EQ(d.m_colour.extra, 0xFFFF);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ALBUM_QUALITY_NORMAL), BST_CHECKED); // 480 shows as 標準
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ALBUM_QUALITY_HIGH) + d.IsDlgButtonChecked(IDC_ALBUM_QUALITY_LOW), 0u);
        char name[64] = {};
        d.GetDlgItemText(IDC_ALBUM_NAME, name, sizeof name);
        EXPECT_STREQ(name, "旅行");

        // Typed text stops at 40 characters.
        HWND edit = ::GetDlgItem(d.m_hWnd, IDC_ALBUM_NAME);
        ::SetWindowTextA(edit, "");
        // Sent as characters because the edit's limit holds for typing and not for SetWindowTextA.
        // Of the 45, the last five are dropped.
        for (int i = 0; i < 45; ++i)
            ::PostMessageA(edit, WM_CHAR, 'a', 0);
        QZTest::pumpMessages(1);
        EXPECT_EQ(::GetWindowTextLengthA(edit), 40);

        // An empty name: the message, and the dialog stays.
        ::SetWindowTextA(edit, "");
        // The target and the timer are set before IDOK is sent: the message box opens inside that
        // SendMessage, which returns only when the callback has closed the box.
        g_messageTarget = &shownMessage;
        ::SetTimer(nullptr, 0, 200, closeMessageBox);
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
        EXPECT_EQ(shownMessage, "アルバム名を入力してください。");
        ::SetWindowTextA(edit, "家族");

        // The colour dialog: Cancel keeps the colour; OK takes its answer.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ALBUM_COLOR, BN_CLICKED));
        // answerOk is still false, so this first run counts as cancelled.
        EXPECT_EQ(d.m_colour.red, 0);
        d.answerOk = true;
        // A red of 0x12FF differs from the starting colour, so the answer after it has something
        // to replace.
        d.answer = QZ::WRGBColor(0x12FF, 0xFFFF, 0xFFFF, 0xFFFF);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ALBUM_COLOR, BN_CLICKED));
        d.answer = QZ::WRGBColor(0, 0xFF00, 0xFFFF, 0xFFFF); // back to cyan's high bytes
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ALBUM_COLOR, BN_CLICKED));
        // The cancelled run is counted along with the two that were accepted.
        EXPECT_EQ(d.colourRuns, 3);
        d.PostMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownMessage, "アルバム名を入力してください。");
    EXPECT_STREQ(info.title, "家族");
    // The 480 is not kept: the normal button was checked for it, and OK stores that button's 320.
    EXPECT_EQ(info.photoResolution, 320);
    // The high byte of each part is stored: 0, 0xFF00 and 0xFFFF give 0, 255 and 255, the colour
    // info started with.
    EXPECT_EQ(info.titleColour, static_cast<int32_t>(RGB(0, 255, 255)));

    // Each radio button sets its quality.
    const struct {
        int button, quality;
    } radios[] = {{IDC_ALBUM_QUALITY_HIGH, 640}, {IDC_ALBUM_QUALITY_LOW, 160}, {IDC_ALBUM_QUALITY_NORMAL, 320}};
    // info is shared by the runs, so each starts from the quality the last one stored: 320 goes to
    // 640, then 160, then back to 320, a real change each time.
    for (const auto &r : radios) {
        SettingsRun pick;
        pick.m_info = &info;
        pick.script = [&](SettingsRun &d) {
            ::PostMessageA(::GetDlgItem(d.m_hWnd, r.button), BM_CLICK, 0, 0);
            // Posted after the click on the radio button, so the button is checked before OK reads
            // it.
            d.PostMessage(WM_COMMAND, IDOK);
        };
        ASSERT_EQ(pick.DoModal(), IDOK);
        EXPECT_EQ(info.photoResolution, r.quality);
    }
}

} // namespace
