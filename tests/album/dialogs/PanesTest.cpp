// The pane splitter and the album list. The splitter: its limits as a table
// and dragged in windows of two widths, the parent's re-layout at the end of
// a drag, its colours. The album list in a test window (no command opens the
// album chooser yet) over the album folders of make-album-data: an album
// without Bramwick.INI shows its empty frame and title, a thumbnail smaller
// than the picture area is drawn at its own size, centred, a larger one is
// reduced; a double-click on an item notifies it, below the last one
// nothing.
#include "album/dialogs/YCtrlDlgSplitter.h"
#include "album/dialogs/YCtrlDocList.h"
#include "framework/bitmap/base/FBitmap.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string trees() { return QZTest::wineFolder(QZ_PARTS_TREES); }

struct LimitCase {
    int x, width, left;
};

TEST(Splitter, LimitTable)
{
    const LimitCase cases[] = {
        {-500, 800, 100}, {99, 800, 100}, {100, 800, 100}, {300, 800, 300},
        {500, 800, 500},  {501, 800, 500}, {2000, 800, 500},
        // Narrower than 400: the right limit wins.
        {-500, 350, 50}, {80, 350, 50},  {2000, 350, 50},
    };
    for (const LimitCase &c : cases)
        EXPECT_EQ(c.left, YCtrlDlgSplitter::limitPosition(c.x, c.width)) << c.x << " in " << c.width;
}

// A window holding a splitter that records the re-layouts it is asked for.
class SplitParent : public CWnd, public YSplitterParent {
public:
    explicit SplitParent(int width)
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "split", WS_POPUP | WS_VISIBLE, CRect(40, 40, 40 + width, 340), nullptr, 0);
        bar.Create(this, 1212);
        bar.setKind(YCtrlDlgSplitter::kImageChooser);
        bar.MoveWindow(150, 10, YCtrlDlgSplitter::kWidth, 200);
    }
    ~SplitParent() override { DestroyWindow(); }
    void relayoutPanes(int kind) override { kinds.push_back(kind); }
    CRect barRect()
    {
        CRect r;
        bar.GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    }
    // A drag from the bar to parent client x.
    void drag(int x)
    {
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        CPoint p(x, 50);
        ClientToScreen(&p);
        bar.ScreenToClient(&p);
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    YCtrlDlgSplitter bar;
    std::vector<int> kinds;
};

TEST(Splitter, DragStopsAtItsLimitsAndAsksForARelayout)
{
    const struct {
        int width, to, left;
    } cases[] = {{800, -300, 100}, {800, 5000, 500}, {800, 260, 260}, {350, 5000, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.to));
        SplitParent parent(c.width);
        parent.drag(c.to);
        EXPECT_TRUE(parent.bar.isDragging());
        EXPECT_EQ(parent.bar.m_hWnd, ::GetCapture());
        const CRect r = parent.barRect();
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(YCtrlDlgSplitter::kWidth, r.Width());
        EXPECT_EQ(10, r.top);
        EXPECT_EQ(200, r.Height());
        // Painted in the shadow colour while it is dragged.
        parent.bar.UpdateWindow();
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), QZTest::clientPixel(parent.bar.m_hWnd, 2, 100));
        EXPECT_TRUE(parent.kinds.empty());
        parent.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_FALSE(parent.bar.isDragging());
        EXPECT_NE(parent.bar.m_hWnd, ::GetCapture());
        EXPECT_EQ(std::vector<int>{YCtrlDlgSplitter::kImageChooser}, parent.kinds);
        parent.bar.UpdateWindow();
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), QZTest::clientPixel(parent.bar.m_hWnd, 2, 100));
    }
}

// The list's parent keeps the notifications' first 24 bytes.
class ListParent : public CWnd {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->idFrom == YCtrlDocList::kNotifyId && header->code == 0) {
            params.push_back(wParam);
            records.push_back(std::string(reinterpret_cast<const char *>(lParam), 24));
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    std::vector<WPARAM> params;
    std::vector<std::string> records;
};

struct AlbumList {
    AlbumList()
    {
        QZTest::mainFrame();
        parent.CreateEx(0, AfxRegisterWndClass(0), "albums", WS_POPUP | WS_VISIBLE, CRect(40, 40, 640, 440), nullptr, 0);
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 600, 400), &parent, 4321));
        images.Create(128, 128, ILC_COLORDDB, 0, 1);
        list.SetImageList(&images, LVSIL_NORMAL);
        list.SetIconSpacing(152, 152);
        // As the album chooser fills it: folder, title, no thumbnail.
        const char *folders[] = {"Lumoro_20240401_00000001", "Lumoro_20240402_00000002", "Lumoro_20240403_00000003"};
        const char *titles[] = {"春の旅行", "夏休み", "タイトルなし"};
        for (int i = 0; i < 3; ++i) {
            auto *record = new DocListItem;
            record->folderPath = (trees() + "albums\\" + folders[i]).c_str();
            record->title = titles[i];
            list.addAlbum(record);
        }
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        QZTest::pumpMessages(5);
    }
    ~AlbumList() { parent.DestroyWindow(); }
    // The bounding box of the colour's pixels in the item's icon rectangle,
    // relative to that rectangle (empty when there are none).
    CRect colourBox(int index, COLORREF colour)
    {
        CRect icon;
        list.GetItemRect(index, &icon, LVIR_ICON);
        const std::vector<COLORREF> pixels = QZTest::clientPixels(list.m_hWnd, icon);
        CRect box(1 << 20, 1 << 20, -1, -1);
        for (int y = 0; y < icon.Height(); ++y)
            for (int x = 0; x < icon.Width(); ++x)
                if (pixels[size_t(y * icon.Width() + x)] == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.right < 0 ? CRect() : box;
    }
    ListParent parent;
    YCtrlDocList list;
    CImageList images;
};

TEST(AlbumList, ThumbnailsAtTheirOwnSizeOrReducedAndAnEmptyFrame)
{
    AlbumList a;
    ASSERT_EQ(3, a.list.GetItemCount());
    CRect icon;
    a.list.GetItemRect(0, &icon, LVIR_ICON);
    ASSERT_EQ(128, icon.Width());
    // 100 x 60 in the 118 x 118 area: its own size, centred (5 + 9, 5 + 29).
    EXPECT_EQ(CRect(14, 34, 114, 94), a.colourBox(0, RGB(200, 60, 60)));
    ASSERT_NE(nullptr, a.list.itemRecord(0)->thumbnail);
    EXPECT_EQ(100, a.list.itemRecord(0)->thumbnail->width);
    // 128 x 96 reduced to 118 x 89 (MulDiv(96, 118, 128) = 88.5 rounds up).
    EXPECT_EQ(CRect(5, 19, 123, 108), a.colourBox(1, RGB(60, 120, 200)));
    // No Bramwick.INI: the face-coloured frame only, and its title.
    EXPECT_EQ(nullptr, a.list.itemRecord(2)->thumbnail);
    CRect inner;
    a.list.GetItemRect(2, &inner, LVIR_ICON);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), QZTest::clientPixel(a.list.m_hWnd, inner.CenterPoint().x, inner.CenterPoint().y));
    EXPECT_EQ(std::string("タイトルなし"), std::string(a.list.GetItemText(2, 0)));
}

TEST(AlbumList, DoubleClickNotifiesAnItemAndNothingBelowTheLast)
{
    AlbumList a;
    NMHDR click = {a.list.m_hWnd, 4321, UINT(NM_DBLCLK)};
    CRect r;
    a.list.GetItemRect(1, &r, LVIR_BOUNDS);
    CPoint on = r.CenterPoint();
    a.list.ClientToScreen(&on);
    ::SetCursorPos(on.x, on.y);
    a.parent.SendMessage(WM_NOTIFY, 4321, reinterpret_cast<LPARAM>(&click));
    CRect last;
    a.list.GetItemRect(2, &last, LVIR_BOUNDS);
    CPoint below(last.left + 10, last.bottom + 30);
    a.list.ClientToScreen(&below);
    ::SetCursorPos(below.x, below.y);
    a.parent.SendMessage(WM_NOTIFY, 4321, reinterpret_cast<LPARAM>(&click));
    ASSERT_EQ(1u, a.parent.records.size());
    EXPECT_EQ(0u, a.parent.params[0]);
    NMLISTVIEW want = {};
    want.hdr.hwndFrom = a.list.m_hWnd;
    want.hdr.idFrom = 1288;
    want.iItem = 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&want), 24), a.parent.records[0]);
}

TEST(AlbumList, DestroyingFreesEveryRecordAndThumbnail)
{
    const int before = DocListItem::liveCount();
    {
        AlbumList a;
        EXPECT_EQ(before + 3, DocListItem::liveCount());
    }
    EXPECT_EQ(before, DocListItem::liveCount());
}

} // namespace
