// The design pickers of the document commands: the genre of the current
// texture, a click on an item, on empty space and with the keyboard, OK
// without a click, the binding picker's "no binding" thumbnail, the new-page
// dialog's choice and its page copy, and the minimum tracking size. Dialogs
// run modally, driven by posted messages and real mouse and key input.
#include "album/dialogs/CDlgAlbumPickers.h"
#include "album/dialogs/CDlgNewAlbum2.h"
#include "album/dialogs/resource.h"
#include "album/model/CAlbumPage.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Cover genres C_x (two covers) and C_y, a cover folder C_q that no genre
// names, two page genres, three binding textures and two layouts.
struct PickerSet {
    QZTest::TempDir dir;
    std::string textures, templates, bindings;
    QZTest::FakeAlbumHost host;
    PickerSet()
    {
        textures = dir.file("Texture\\");
        templates = dir.file("Template\\");
        bindings = dir.file("Bind\\");
        for (const char *folder : {"Texture", "Texture\\C_x", "Texture\\C_y", "Texture\\C_q", "Texture\\P_a",
                                   "Texture\\P_b", "Template", "Bind"})
            ::CreateDirectoryA(dir.file(folder).c_str(), nullptr);
        const std::string png(reinterpret_cast<const char *>(kTinyPng), sizeof kTinyPng);
        for (const char *file :
             {"Texture\\C_x\\C01.png", "Texture\\C_x\\C02.qzb", "Texture\\C_x\\C03.bmp", "Texture\\C_y\\C05.png",
              "Texture\\C_q\\C09.png", "Texture\\P_a\\P01.png", "Texture\\P_a\\P02.qzb", "Texture\\P_b\\P03.png",
              "Template\\T01.png", "Template\\T02.png", "Bind\\R00.png", "Bind\\R01.png", "Bind\\R02.png"})
            QZTest::writeFileBytes(dir.file(file), png);
        QZTest::writeFileBytes(dir.file("Texture\\ALIASCOVER.INI"), "[Alias]\r\nC_x=ベーシック\r\nC_y=ポップ\r\n");
        QZTest::writeFileBytes(dir.file("Texture\\ALIASPAGE.INI"), "[Alias]\r\nP_a=シンプル\r\nP_b=パターン\r\n");
        host.textureFolder = textures.c_str();
        host.templateFolder = templates.c_str();
        host.bindFolder = bindings.c_str();
    }
    CString texture(const char *name) const { return CString((textures + name).c_str()); }
};

// A dialog whose test script runs once its window is up.
template <class Dialog> class Scripted : public Dialog {
public:
    static constexpr UINT kRun = WM_APP + 9;
    std::function<void(Scripted &)> script;

    BOOL OnInitDialog() override
    {
        Dialog::OnInitDialog();
        this->PostMessage(kRun);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun) {
            this->ShowWindow(SW_SHOW);
            this->UpdateWindow();
            if (script)
                script(*this);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

    FShellThumbnailCtrl &list() { return this->m_list; }
    int indexOf(const char *name)
    {
        for (int i = 0; i < list().GetItemCount(); ++i)
            if (fileName(i) == name)
                return i;
        return -1;
    }
    std::string fileName(int index)
    {
        const CString path = CDlgNewAlbum2::itemPath(list(), index);
        const char *p = path;
        const char *slash = std::strrchr(p, '\\');
        return slash ? slash + 1 : p;
    }
    int selectedItem() { return list().GetNextItem(-1, LVNI_SELECTED); }
    bool okEnabled() { return ::IsWindowEnabled(::GetDlgItem(this->m_hWnd, IDOK)) != 0; }
    // A real click over a list point.
    void clickAt(POINT at)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        list().PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
        list().PostMessage(WM_LBUTTONUP, 0, where);
        QZTest::pumpMessages(2);
    }
    void clickItem(int index)
    {
        RECT r = {};
        r.left = LVIR_BOUNDS;
        list().SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        clickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void clickEmpty()
    {
        CRect client;
        list().GetClientRect(&client);
        clickAt(POINT{client.right - 8, client.bottom - 8});
    }
    void key(UINT vk)
    {
        list().SetFocus();
        list().PostMessage(WM_KEYDOWN, vk, 1);
        list().PostMessage(WM_KEYUP, vk, 0xC0000001u);
        QZTest::pumpMessages(2);
    }
    MINMAXINFO minMax()
    {
        MINMAXINFO mm = {};
        this->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        return mm;
    }
    void pressOk() { this->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
};

struct PickerFixture : ::testing::Test {
    void SetUp() override
    {
        QZTest::mainFrame();
        ::OleInitialize(nullptr);
    }
    PickerSet set;
};

// Both genre pickers: where the current texture puts the genre and the
// selection, and what OK without a click gives back.
TEST_F(PickerFixture, GenreOfTheCurrentTextureAndOkWithoutAClick)
{
    const struct {
        bool cover;
        const char *current;
        int genre;       // the genre selected at the opening
        const char *selected; // the item selected, "" for none
        int items;       // the items of that genre's folder
    } cases[] = {
        {true, "C_y\\C05.png", 1, "C05.png", 1},
        {true, "C_x\\C01.png", 0, "C01.png", 2},  // .qzb is a cover picture; .bmp is not
        {true, "C_q\\C09.png", 0, "", 2},         // no genre names C_q: the first, nothing selected
        {true, "", 0, "", 2},
        {false, "P_b\\P03.png", 1, "P03.png", 1},
        {false, "P_a\\P02.qzb", 0, "", 1},        // .qzb is no page background
        {false, "C_x\\C01.png", 0, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        const CString current = *c.current ? set.texture(c.current) : CString();
        auto run = [&](auto &dialog) {
            dialog.m_path = current;
            dialog.script = [&](auto &d) {
                EXPECT_EQ(d.m_genre.GetCount(), 2);
                EXPECT_EQ(d.m_genre.GetCurSel(), c.genre);
                EXPECT_EQ(d.list().GetItemCount(), c.items);
                EXPECT_EQ(d.selectedItem(), *c.selected ? d.indexOf(c.selected) : -1);
                EXPECT_TRUE(d.okEnabled());
                d.pressOk();
            };
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_STREQ(dialog.m_path, current);
        };
        if (c.cover) {
            Scripted<CDlgAlbumFront> front;
            run(front);
        } else {
            Scripted<CDlgAlbumBack> back;
            run(back);
        }
    }
}

TEST_F(PickerFixture, ClicksOnItemsAndOnEmptySpaceAndKeys)
{
    Scripted<CDlgAlbumFront> dialog;
    dialog.m_path = set.texture("C_x\\C01.png");
    dialog.script = [&](Scripted<CDlgAlbumFront> &d) {
        // Empty space: no path, OK disabled.
        d.clickEmpty();
        EXPECT_TRUE(d.m_path.IsEmpty());
        EXPECT_FALSE(d.okEnabled());
        // A click on an item takes it and enables OK again.
        d.clickItem(d.indexOf("C02.qzb"));
        EXPECT_STREQ(d.m_path, set.texture("C_x\\C02.qzb"));
        EXPECT_TRUE(d.okEnabled());
        // Another genre shows its folder; the chosen path stays.
        d.m_genre.SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRONT_GENRE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.m_genre.m_hWnd));
        EXPECT_EQ(d.list().GetItemCount(), 1);
        EXPECT_EQ(d.fileName(0), "C05.png");
        EXPECT_STREQ(d.m_path, set.texture("C_x\\C02.qzb"));
        // Empty space again, then the keyboard: its selection acts as a click.
        d.clickEmpty();
        EXPECT_FALSE(d.okEnabled());
        d.key(VK_HOME);
        EXPECT_STREQ(d.m_path, set.texture("C_y\\C05.png"));
        EXPECT_TRUE(d.okEnabled());
        d.pressOk();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.m_path, set.texture("C_y\\C05.png"));

    // Cancel after a click: the caller keeps its own path.
    Scripted<CDlgAlbumBack> back;
    back.m_path = set.texture("P_a\\P01.png");
    back.script = [&](Scripted<CDlgAlbumBack> &d) {
        d.clickItem(d.indexOf("P01.png"));
        d.key(VK_END);
        EXPECT_STREQ(d.m_path, set.texture("P_a\\P01.png")); // one item: the keys stay on it
        d.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(back.DoModal(), IDCANCEL);
}

TEST_F(PickerFixture, BindingPickerFirstThumbnailIsNoBinding)
{
    Scripted<CDlgAlbumRing> dialog;
    std::string second;
    dialog.m_path = CString((set.bindings + "R01.png").c_str());
    dialog.script = [&](Scripted<CDlgAlbumRing> &d) {
        ASSERT_EQ(d.list().GetItemCount(), 3);
        EXPECT_EQ(d.selectedItem(), d.indexOf("R01.png"));
        EXPECT_TRUE(d.okEnabled());
        // The first thumbnail: no binding, OK enabled.
        d.clickItem(0);
        EXPECT_TRUE(d.m_path.IsEmpty());
        EXPECT_TRUE(d.okEnabled());
        // Empty space: OK disabled.
        d.clickEmpty();
        EXPECT_TRUE(d.m_path.IsEmpty());
        EXPECT_FALSE(d.okEnabled());
        // Any other thumbnail is its file; the keyboard too.
        d.clickItem(2);
        EXPECT_STREQ(d.m_path, CDlgNewAlbum2::itemPath(d.list(), 2));
        EXPECT_TRUE(d.okEnabled());
        d.key(VK_HOME);
        EXPECT_TRUE(d.m_path.IsEmpty());
        d.key(VK_END);
        second = d.fileName(2);
        EXPECT_STREQ(d.m_path, CDlgNewAlbum2::itemPath(d.list(), 2));
        d.key(VK_HOME);
        d.pressOk();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_path.IsEmpty());
    EXPECT_FALSE(second.empty());

    // OK without a click returns the binding handed in.
    Scripted<CDlgAlbumRing> untouched;
    untouched.m_path = CString((set.bindings + "R02.png").c_str());
    untouched.script = [](Scripted<CDlgAlbumRing> &d) { d.pressOk(); };
    ASSERT_EQ(untouched.DoModal(), IDOK);
    EXPECT_STREQ(untouched.m_path, CString((set.bindings + "R02.png").c_str()));
}

// Counts the pages alive, to see when the dialog deletes its copy.
int g_livePages = 0;
class CountedPage : public CAlbumPage {
public:
    CountedPage() { ++g_livePages; }
    ~CountedPage() override { --g_livePages; }
};

TEST_F(PickerFixture, NewPageChoiceTemplateAndPageCopy)
{
    const struct {
        bool canDuplicate, fromTemplate;
        bool duplicateEnabled, duplicateChecked, templateChecked, answer;
    } cases[] = {
        {true, true, true, false, true, true},
        {true, false, true, true, false, false},
        {false, true, false, false, true, true},
        {false, false, false, false, true, true}, // duplication impossible: the template choice
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.canDuplicate << c.fromTemplate);
        Scripted<CDlgNewPage> dialog;
        dialog.m_canDuplicate = c.canDuplicate;
        dialog.m_fromTemplate = c.fromTemplate;
        dialog.m_templatePath = CString((set.templates + "T02.png").c_str());
        dialog.m_texturePath = "texture";
        dialog.m_bindingPath = "binding";
        dialog.m_pageCopy = new CountedPage;
        ASSERT_EQ(g_livePages, 1);
        dialog.script = [&](Scripted<CDlgNewPage> &d) {
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_NEWPAGE_DUPLICATE)) != 0, c.duplicateEnabled);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_NEWPAGE_DUPLICATE) == BST_CHECKED, c.duplicateChecked);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_NEWPAGE_TEMPLATE) == BST_CHECKED, c.templateChecked);
            EXPECT_TRUE(d.list().IsWindowVisible());
            EXPECT_EQ(d.selectedItem(), d.indexOf("T02.png"));
            EXPECT_EQ(g_livePages, 1);
            d.pressOk();
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // Deleted with the window, before the dialog object goes.
        EXPECT_EQ(g_livePages, 0);
        EXPECT_EQ(dialog.m_pageCopy, nullptr);
        EXPECT_EQ(dialog.m_fromTemplate, c.answer);
        EXPECT_EQ(dialog.m_count, 1);
        EXPECT_STREQ(dialog.m_templatePath, CString((set.templates + "T02.png").c_str()));
        EXPECT_STREQ(dialog.m_texturePath, "texture");
        EXPECT_STREQ(dialog.m_bindingPath, "binding");
    }

    // The radio buttons, a click outside the items, a click and the keyboard;
    // Cancel deletes the copy as well.
    Scripted<CDlgNewPage> dialog;
    dialog.m_pageCopy = new CountedPage;
    dialog.script = [&](Scripted<CDlgNewPage> &d) {
        EXPECT_EQ(d.selectedItem(), -1);
        ::SendMessageA(::GetDlgItem(d.m_hWnd, IDC_NEWPAGE_DUPLICATE), BM_CLICK, 0, 0);
        EXPECT_FALSE(d.m_fromTemplate);
        EXPECT_TRUE(d.list().IsWindowEnabled());
        d.clickEmpty();
        EXPECT_TRUE(d.m_templatePath.IsEmpty());
        EXPECT_TRUE(d.okEnabled());
        d.clickItem(d.indexOf("T01.png"));
        EXPECT_STREQ(d.m_templatePath, CString((set.templates + "T01.png").c_str()));
        d.clickEmpty();
        EXPECT_STREQ(d.m_templatePath, CString((set.templates + "T01.png").c_str()));
        d.key(VK_END);
        EXPECT_STREQ(d.m_templatePath, CDlgNewAlbum2::itemPath(d.list(), 1));
        ::SendMessageA(::GetDlgItem(d.m_hWnd, IDC_NEWPAGE_TEMPLATE), BM_CLICK, 0, 0);
        EXPECT_TRUE(d.m_fromTemplate);
        d.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(g_livePages, 0);

    // A dialog that never had a window still frees its copy.
    {
        CDlgNewPage unshown;
        unshown.m_pageCopy = new CountedPage;
    }
    EXPECT_EQ(g_livePages, 0);
}

TEST_F(PickerFixture, MinimumTrackingSize)
{
    auto check = [](auto &dialog, bool picker) {
        dialog.script = [picker](auto &d) {
            const MINMAXINFO mm = d.minMax();
            if (picker) {
                EXPECT_EQ(mm.ptMinTrackSize.x, 740);
                EXPECT_EQ(mm.ptMinTrackSize.y, 488);
            } else {
                // The base's: the size the dialog was made at.
                EXPECT_EQ(mm.ptMinTrackSize.x, d.minimumTrackSize().cx);
                EXPECT_EQ(mm.ptMinTrackSize.y, d.minimumTrackSize().cy);
                EXPECT_GT(mm.ptMinTrackSize.x, 0);
            }
            // Made larger, the list follows all four edges and OK the corner.
            CRect before, okBefore, after, okAfter, window, grown;
            d.list().GetWindowRect(&before);
            d.GetDlgItem(IDOK)->GetWindowRect(&okBefore);
            d.GetWindowRect(&window);
            d.SetWindowPos(nullptr, 0, 0, std::max(window.Width(), 740) + 100, std::max(window.Height(), 488) + 60,
                           SWP_NOMOVE | SWP_NOZORDER);
            d.GetWindowRect(&grown);
            const int dx = grown.Width() - window.Width(), dy = grown.Height() - window.Height();
            EXPECT_GE(dx, 100);
            d.list().GetWindowRect(&after);
            d.GetDlgItem(IDOK)->GetWindowRect(&okAfter);
            EXPECT_EQ(after.Width() - before.Width(), dx);
            EXPECT_EQ(after.Height() - before.Height(), dy);
            EXPECT_EQ(after.left - before.left, 0);
            EXPECT_EQ(okAfter.left - okBefore.left, dx);
            EXPECT_EQ(okAfter.top - okBefore.top, dy);
            d.PostMessage(WM_COMMAND, IDCANCEL);
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    };
    Scripted<CDlgAlbumBack> back;
    check(back, true);
    Scripted<CDlgAlbumFront> front;
    check(front, true);
    Scripted<CDlgAlbumRing> ring;
    check(ring, true);
    Scripted<CDlgNewPage> page;
    check(page, false);
}

} // namespace
