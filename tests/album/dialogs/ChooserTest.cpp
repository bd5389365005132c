// The image chooser run modally, each run driven from inside its modal loop
// and then cancelled, so that the result says whether OK closed it: OK with
// no selection, on an unreadable entry and on a record without a name, an
// undecodable and a good picture, the double-click that neither chooses nor
// closes, the desktop tab that lists nothing until a shell item is chosen,
// the small thumbnails, the picture the destructor deletes or leaves to the
// caller, and the pane layout after start, a drag and a resize.
#include "album/dialogs/CDlgStampFileSelect.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "tests/album/dialogs/IfiManifest.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string trees() { return QZTest::wineFolder(QZ_PARTS_TREES); }

constexpr UINT kRun = WM_APP + 7;

class ChooserHost : public QZTest::FakeAlbumHost {
public:
    ChooserHost()
    {
        QZTest::startImageLibrary();
    }
    CString stampFolder() override { return (QZTest::wineFolder(QZ_ALBUM_DATA_DIR) + "Stamp\\").c_str(); }
    CString discRoot() override { return (trees() + "disc").c_str(); }
};

class DrivenChooser : public CDlgStampFileSelect {
public:
    explicit DrivenChooser(std::function<void(DrivenChooser &)> script)
        : CDlgStampFileSelect(&QZTest::mainFrame()), script(std::move(script))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgStampFileSelect::OnInitDialog();
        PostMessage(kRun);
        return result;
    }
    LRESULT OnRun(WPARAM, LPARAM)
    {
        QZTest::pumpMessages(2);
        script(*this);
        PostMessage(WM_COMMAND, IDCANCEL);
        return 0;
    }
    void ok() { SendMessage(WM_COMMAND, IDOK); }
    void fillArchive(const std::string &name)
    {
        EmptyStampList(m_list);
        FillStampList(m_list, QZTest::ifiFixture(name).c_str());
    }
    void selectTab(int tab)
    {
        m_tabs.SetCurSel(tab);
        NMHDR n = {m_tabs.m_hWnd, UINT_PTR(m_tabs.GetDlgCtrlID()), UINT(TCN_SELCHANGE)};
        SendMessage(WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
    }
    // The list's item whose name is the Shift-JIS bytes given.
    int itemNamed(const std::string &name) const
    {
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            if (QZTest::bytesOf(m_list.itemRecord(i)->name) == name)
                return i;
        return -1;
    }
    std::function<void(DrivenChooser &)> script;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DrivenChooser, CDlgStampFileSelect)
ON_MESSAGE(kRun, OnRun)
END_MESSAGE_MAP()

// One modal run: the result and the picture left in the member (taken
// over by the caller).
struct ModalRun {
    INT_PTR result;
    std::unique_ptr<QZ::FBitmap> picture;
};

ModalRun run(std::function<void(DrivenChooser &)> script)
{
    QZTest::mainFrame();
    DrivenChooser dialog(std::move(script));
    ModalRun r;
    r.result = dialog.DoModal();
    r.picture.reset(dialog.m_picture);
    dialog.m_picture = nullptr;
    return r;
}

TEST(Chooser, OkTable)
{
    ChooserHost host;
    const QZTest::Manifest m = QZTest::readManifest();
    struct Case {
        const char *what;
        std::function<void(DrivenChooser &)> script;
        INT_PTR result;
        bool picture;
    };
    const Case cases[] = {
        {"no selection", [](DrivenChooser &d) { d.fillArchive("plain.ifi"), d.ok(); }, IDCANCEL, false},
        {"an entry outside the file",
         [](DrivenChooser &d) {
             d.fillArchive("plain.ifi");
             d.m_list.itemRecord(0)->bodyOffset = 1 << 24;
             d.m_list.SetSelectionMark(0);
             d.ok();
         },
         IDCANCEL, false},
        {"a record without a name",
         [](DrivenChooser &d) {
             d.fillArchive("plain.ifi");
             d.m_list.itemRecord(0)->name = "";
             d.m_list.SetSelectionMark(0);
             d.ok();
         },
         IDOK, false},
        {"bytes that are no picture",
         [](DrivenChooser &d) {
             d.fillArchive("plain.ifi");
             d.m_list.itemRecord(0)->bodyOffset = 0;
             d.m_list.itemRecord(0)->bodySize = 64;
             d.m_list.SetSelectionMark(0);
             d.ok();
         },
         IDOK, false},
        {"a picture",
         [&m](DrivenChooser &d) {
             d.fillArchive("plain.ifi");
             d.m_list.SetSelectionMark(d.itemNamed(m.entries[1].name));
             d.ok();
         },
         IDOK, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModalRun r = run(c.script);
        EXPECT_EQ(c.result, r.result);
        EXPECT_EQ(c.picture, r.picture != nullptr);
        if (r.picture) {
            EXPECT_EQ(m.entries[1].horz, r.picture->width);
            EXPECT_EQ(m.entries[1].vert, r.picture->height);
        }
    }
}

TEST(Chooser, DoubleClickNeitherChoosesNorCloses)
{
    ChooserHost host;
    ModalRun r = run([](DrivenChooser &d) {
        d.fillArchive("plain.ifi");
        d.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        d.m_list.SetSelectionMark(0);
        d.m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect item;
        d.m_list.GetItemRect(0, &item, LVIR_ICON);
        CPoint on = item.CenterPoint();
        d.m_list.ClientToScreen(&on);
        ::SetCursorPos(on.x, on.y);
        NMHDR click = {d.m_list.m_hWnd, UINT_PTR(d.m_list.GetDlgCtrlID()), UINT(NM_DBLCLK)};
        d.SendMessage(WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
        QZTest::pumpMessages(2);
    });
    EXPECT_EQ(IDCANCEL, r.result);
    EXPECT_EQ(nullptr, r.picture);
}

TEST(Chooser, DesktopTabWaitsForAShellItemAndSmallThumbnails)
{
    ChooserHost host;
    run([](DrivenChooser &d) {
        // The stamp tab lists a folder chosen in its tree.
        HTREEITEM spring = nullptr;
        for (HTREEITEM a = d.m_stampTree.GetChildItem(d.m_stampTree.GetRootItem()); a && !spring;
             a = d.m_stampTree.GetNextSiblingItem(a)) {
            d.m_stampTree.ExpandItem(a);
            for (HTREEITEM b = d.m_stampTree.GetChildItem(a); b && !spring; b = d.m_stampTree.GetNextSiblingItem(b))
                if (d.m_stampTree.GetItemName(b) == "S01_0001")
                    spring = b;
        }
        ASSERT_NE(nullptr, spring);
        d.m_stampTree.SelectItem(spring);
        EXPECT_EQ(3, d.m_list.GetItemCount());
        // The disc tab lists its tree's selection (the root: no pictures).
        d.selectTab(CDlgStampFileSelect::kDiscTab);
        EXPECT_TRUE(d.m_discTree.GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(d.m_stampTree.GetStyle() & WS_VISIBLE);
        // The desktop tab: nothing until a shell item is selected.
        d.selectTab(CDlgStampFileSelect::kDesktopTab);
        EXPECT_TRUE(d.m_shellTree.GetStyle() & WS_VISIBLE);
        EXPECT_EQ(0, d.m_list.GetItemCount());
        LPITEMIDLIST pictures = findIDListByPath((trees() + "pictures").c_str(), nullptr);
        ASSERT_NE(nullptr, pictures);
        ASSERT_NE(nullptr, d.m_shellTree.SelectIDList(pictures));
        freeIDList(pictures);
        QZTest::pumpMessages(3);
        const int listed = d.m_list.GetItemCount();
        EXPECT_GE(listed, 2);
        // "小" lists the shell selection again, in 64-pixel thumbnails 88 apart.
        d.m_sizeCombo.SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(d.m_sizeCombo.GetDlgCtrlID(), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.m_sizeCombo.m_hWnd));
        EXPECT_EQ(listed, d.m_list.GetItemCount());
        EXPECT_EQ(64, d.m_list.thumbnailSize());
        int cx = 0, cy = 0;
        ImageList_GetIconSize(ListView_GetImageList(d.m_list.m_hWnd, LVSIL_NORMAL), &cx, &cy);
        EXPECT_EQ(64, cx);
        EXPECT_EQ(MAKELONG(88, 88), DWORD(d.m_list.SendMessage(LVM_GETITEMSPACING, FALSE, 0)));
    });
}

// A picture whose deletion is seen.
int watchedDeleted = 0;
struct Watched : QZ::FBitmapRGB {
    Watched() : QZ::FBitmapRGB(4, 4, 1, 8, true) {}
    ~Watched() override { ++watchedDeleted; }
};

TEST(Chooser, DestructorDeletesOnlyAPictureItStillHolds)
{
    ChooserHost host;
    QZTest::mainFrame();
    watchedDeleted = 0;
    {
        CDlgStampFileSelect held(&QZTest::mainFrame());
        held.m_picture = new Watched;
    }
    EXPECT_EQ(1, watchedDeleted);
    std::unique_ptr<QZ::FBitmap> taken;
    {
        CDlgStampFileSelect dialog(&QZTest::mainFrame());
        dialog.m_picture = new Watched;
        taken.reset(dialog.m_picture);
        dialog.m_picture = nullptr;
    }
    EXPECT_EQ(1, watchedDeleted);
    taken.reset();
    EXPECT_EQ(2, watchedDeleted);
}

CRect childRect(CWnd &dialog, CWnd &child)
{
    CRect r;
    child.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

TEST(Chooser, PanesAfterStartADragAndAResize)
{
    ChooserHost host;
    run([](DrivenChooser &d) {
        CRect tab = childRect(d, d.m_tabs);
        // At start the splitter lies 3 beyond the tab control.
        int S = tab.right + 3;
        EXPECT_EQ(S, d.m_splitterPosition);
        auto expectPanes = [&d](int S) {
            const CRect tab = childRect(d, d.m_tabs);
            EXPECT_EQ(S - 3, tab.right);
            EXPECT_EQ(CRect(S, tab.top, S + 5, tab.bottom), childRect(d, *d.m_splitter));
            for (CWnd *tree : {static_cast<CWnd *>(&d.m_discTree), static_cast<CWnd *>(&d.m_stampTree),
                               static_cast<CWnd *>(&d.m_shellTree)})
                EXPECT_EQ(S - 8, childRect(d, *tree).right);
            EXPECT_EQ(S + 8, childRect(d, d.m_list).left);
        };
        expectPanes(S);
        const int listRight = childRect(d, d.m_list).right;
        // A drag to 200, then the release.
        YCtrlDlgSplitter &bar = *d.m_splitter;
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        CPoint to(200, 100);
        d.ClientToScreen(&to);
        bar.ScreenToClient(&to);
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(200, d.m_splitterPosition);
        expectPanes(200);
        EXPECT_EQ(listRight, childRect(d, d.m_list).right);
        // Larger by 100 x 60: the list and the buttons follow the right and
        // bottom edges, the splitter stays and takes the tab's height.
        CRect window;
        d.GetWindowRect(&window);
        const CRect ok = childRect(d, *d.GetDlgItem(IDOK));
        d.SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOZORDER | SWP_NOMOVE);
        expectPanes(200);
        EXPECT_EQ(listRight + 100, childRect(d, d.m_list).right);
        EXPECT_EQ(ok.left + 100, childRect(d, *d.GetDlgItem(IDOK)).left);
        EXPECT_EQ(ok.top + 60, childRect(d, *d.GetDlgItem(IDOK)).top);
        tab = childRect(d, d.m_tabs);
        EXPECT_EQ(tab.Height(), childRect(d, *d.m_splitter).Height());
    });
}

} // namespace
