// The thumbnail grid: the layout table (columns, rows and bars for counts
// and window sizes), hit tests that ignore labels and gaps, a press and a
// release on different items, scrolling, and the painted background, items
// and labels read back from the screen.
#include "album/dialogs/YCtrlThumbnailList.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr UINT kListId = 4711;

// A popup parent that records the list's click notifications.
class ListParent : public CWnd {
public:
    ListParent()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "list", WS_POPUP | WS_VISIBLE, CRect(40, 40, 840, 640), nullptr, 0);
    }
    ~ListParent() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const auto *record = reinterpret_cast<const YCtrlThumbnailList::ClickNotify *>(lParam);
        if (wParam == kListId && record->header.code == YCtrlThumbnailList::kNotifyClick &&
            record->header.idFrom == kListId) {
            clicks.push_back({record->index, record->other});
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    std::vector<std::pair<int, int>> clicks;
};

struct Grid {
    ListParent parent;
    YCtrlThumbnailList list;
    Grid(int width, int height, int count)
    {
        EXPECT_TRUE(list.Create(CRect(0, 0, width, height), &parent, kListId));
        list.m_count = count;
        list.Layout();
    }
    bool hBar() const { return (list.GetStyle() & WS_HSCROLL) != 0; }
    bool vBar() const { return (list.GetStyle() & WS_VSCROLL) != 0; }
    int range(int bar) const
    {
        int lo = 0, hi = 0;
        list.GetScrollRange(bar, &lo, &hi);
        return hi;
    }
    CPoint centreOf(int index) const
    {
        RECT r;
        EXPECT_TRUE(list.GetItemRect(index, r));
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

LPARAM at(CPoint p) { return MAKELPARAM(p.x, p.y); }

struct LayoutCase {
    int width, height, count;
    int columns, rows;
    bool hBar, vBar;
};

TEST(ThumbnailList, LayoutTable)
{
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    const LayoutCase cases[] = {
        {600, 400, 0, 0, 0, false, false},
        {600, 400, 1, 4, 1, false, false},
        {600, 400, 10, 4, 3, false, false},
        {600, 400, 12, 4, 3, false, false},
        {600, 400, 13, 3, 5, false, true},
        {100, 400, 2, 1, 2, true, false},  // narrower than a cell
        {100, 400, 3, 1, 3, true, true},   // and three rows no longer fit
        {600, 100, 2, 3, 1, false, true},  // lower than a cell
        {148 + sb - 1, 100, 1, 1, 1, true, true},
        {148 * 4, 129 * 3, 12, 4, 3, false, false}, // exactly fits
    };
    Grid g(10, 10, 0);
    for (const LayoutCase &c : cases) {
        g.list.m_count = c.count;
        g.list.SetWindowPos(nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOMOVE);
        g.list.Layout(); // the owner's call after a new count
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " count " << c.count);
        EXPECT_EQ(g.list.m_columns, c.columns);
        EXPECT_EQ(g.list.m_rows, c.rows);
        EXPECT_EQ(g.hBar(), c.hBar);
        EXPECT_EQ(g.vBar(), c.vBar);
        RECT client;
        g.list.GetClientRect(&client);
        if (c.vBar) {
            EXPECT_EQ(g.range(SB_VERT), c.rows * 129 - client.bottom);
        }
        if (c.hBar) {
            EXPECT_EQ(g.range(SB_HORZ), c.columns * 148 - client.right);
        }
    }
}

TEST(ThumbnailList, EveryLayoutScrollsBackToTheStart)
{
    Grid g(600, 400, 13);
    g.list.WheelStep(true);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 43); // a line is a third of the cell height
    g.list.WheelStep(true);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 86);
    g.list.WheelStep(false);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 43);
    RECT r;
    ASSERT_TRUE(g.list.GetItemRect(0, r));
    EXPECT_EQ(r.top, 26 - 43);
    g.list.Layout();
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 0);
    g.list.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), g.range(SB_VERT));
    g.list.SendMessage(WM_VSCROLL, SB_LINEDOWN); // clamped at the end
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), g.range(SB_VERT));
    g.list.SetWindowPos(nullptr, 0, 0, 600, 410, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 0);
    g.list.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 129);
    g.list.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(g.list.GetScrollPos(SB_VERT), 0);
}

TEST(ThumbnailList, ItemRectanglesAndHits)
{
    Grid g(600, 400, 10);
    RECT r;
    ASSERT_TRUE(g.list.GetItemRect(0, r));
    EXPECT_EQ(CRect(r), CRect(10, 26, 138, 115)); // 128 x 89
    ASSERT_TRUE(g.list.GetItemRect(5, r));
    EXPECT_EQ(CRect(r), CRect(148 + 10, 129 + 26, 2 * 148 - 10, 2 * 129 - 14));
    EXPECT_FALSE(g.list.GetItemRect(-1, r));
    EXPECT_FALSE(g.list.GetItemRect(10, r));
    const struct {
        int x, y, hit;
    } hits[] = {
        {10, 26, 0},   {137, 114, 0}, {138, 60, -1}, {9, 60, -1},  // edges and the gap beside
        {20, 12, -1},                                               // the number label
        {70, 12, -1},                                               // the marker label
        {60, 120, -1},                                              // the gap below
        {160, 160, 5}, {3 * 148 + 20, 2 * 129 + 30, -1},           // no item 11
        {2 * 148 + 20, 2 * 129 + 30, -1}, {1 * 148 + 20, 2 * 129 + 30, 9},
    };
    for (const auto &h : hits)
        EXPECT_EQ(g.list.HitTest(h.x, h.y), h.hit) << h.x << "," << h.y;
}

TEST(ThumbnailList, ReleaseOnAnotherItemSelectsIt)
{
    Grid g(600, 400, 10);
    g.list.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(g.centreOf(2)));
    g.list.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, at(g.centreOf(4)));
    QZTest::pumpMessages(1);
    EXPECT_TRUE(g.list.m_leftDrag);
    EXPECT_TRUE(g.list.m_moved);
    EXPECT_EQ(g.list.m_pressed, 2);
    EXPECT_EQ(::GetCapture(), g.list.m_hWnd);
    g.list.PostMessage(WM_LBUTTONUP, 0, at(g.centreOf(5)));
    QZTest::pumpMessages(1);
    EXPECT_EQ(g.list.m_selected, 5);
    ASSERT_EQ(g.parent.clicks.size(), 1u);
    EXPECT_EQ(g.parent.clicks[0], std::make_pair(5, -1));
    EXPECT_FALSE(g.list.m_leftDrag);
    EXPECT_EQ(g.list.m_pressed, -1);
    EXPECT_NE(::GetCapture(), g.list.m_hWnd);

    // A release on a gap selects nothing; a press on a gap starts nothing.
    g.list.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(g.centreOf(1)));
    g.list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(140, 60));
    g.list.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 60));
    QZTest::pumpMessages(1);
    EXPECT_EQ(g.list.m_selected, 5);
    EXPECT_EQ(g.parent.clicks.size(), 1u);
    EXPECT_FALSE(g.list.m_leftDrag);

    // The right button drags without selecting or notifying; a left press
    // meanwhile does nothing.
    g.list.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(g.centreOf(3)));
    g.list.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at(g.centreOf(1)));
    QZTest::pumpMessages(1);
    EXPECT_TRUE(g.list.m_rightDrag);
    EXPECT_FALSE(g.list.m_leftDrag);
    g.list.PostMessage(WM_RBUTTONUP, 0, at(g.centreOf(1)));
    QZTest::pumpMessages(1);
    EXPECT_FALSE(g.list.m_rightDrag);
    EXPECT_EQ(g.list.m_selected, 5);
    EXPECT_EQ(g.parent.clicks.size(), 1u);
}

TEST(ThumbnailList, EmptyListIsGrey)
{
    Grid g(600, 400, 0);
    g.list.Invalidate();
    g.list.UpdateWindow();
    EXPECT_EQ(QZTest::clientPixel(g.list.m_hWnd, 5, 5), RGB(192, 192, 192));
    EXPECT_EQ(QZTest::clientPixel(g.list.m_hWnd, 300, 200), RGB(192, 192, 192));
}

TEST(ThumbnailList, ItemsOnWhiteUnderTheirLabels)
{
    QZTest::FakeAlbumHost host;
    host.pages = 3; // one item more than the album has
    AlbumDialogHost::PageMarker marked;
    marked.present = true;
    marked.text = "ABC";
    marked.colour = QZ::WRGBColor(0x20FF, 0xC000, 0x4000, 0xFFFF);
    host.markers = {AlbumDialogHost::PageMarker(), marked};
    Grid g(600, 400, 4);
    g.list.m_selected = 1;
    g.list.Invalidate();
    g.list.UpdateWindow();
    HWND w = g.list.m_hWnd;
    EXPECT_EQ(QZTest::clientPixel(w, 60, 60), RGB(128, 128, 128)); // item 0
    EXPECT_EQ(QZTest::clientPixel(w, 5, 60), RGB(255, 255, 255));  // gap
    // Item 0's number box: black frame, white inside, "  1" right-aligned.
    RECT number, marker;
    g.list.labelBoxes(0, 0, 0, number, marker);
    EXPECT_EQ(CRect(number), CRect(10, 9, 40, 25));
    EXPECT_EQ(QZTest::clientPixel(w, number.left, number.top), RGB(0, 0, 0));
    EXPECT_EQ(QZTest::clientPixel(w, number.left + 2, number.top + 2), RGB(255, 255, 255));
    int darkLeft = 0, darkRight = 0;
    for (int y = number.top + 1; y < number.bottom - 1; ++y)
        for (int x = number.left + 1; x < number.right - 1; ++x)
            if (QZTest::clientPixel(w, x, y) != RGB(255, 255, 255))
                (x < number.left + 10 ? darkLeft : darkRight)++;
    EXPECT_EQ(darkLeft, 0);
    EXPECT_GT(darkRight, 0);
    // Item 0 has no marker: its marker box stays white.
    EXPECT_EQ(QZTest::clientPixel(w, marker.left + 50, marker.top + 8), RGB(255, 255, 255));
    // Item 1 is selected (red box, blue frame) and carries a marker on its
    // colour's high bytes.
    g.list.labelBoxes(1, 0, 0, number, marker);
    EXPECT_EQ(QZTest::clientPixel(w, number.left, number.top), RGB(49, 106, 197));
    EXPECT_EQ(QZTest::clientPixel(w, number.left + 2, number.top + 2), RGB(255, 0, 0));
    EXPECT_EQ(QZTest::clientPixel(w, marker.right - 3, marker.top + 3), RGB(0x20, 0xC0, 0x40));
    // Item 3 has no page: no label at all.
    g.list.labelBoxes(3, 0, 0, number, marker);
    EXPECT_EQ(QZTest::clientPixel(w, number.left, number.top), RGB(255, 255, 255));
}

} // namespace
