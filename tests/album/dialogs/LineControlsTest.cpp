// Line-width samples drawn on a memory DC and read back pixel by pixel,
// and the width grid under the mouse.
#include "album/dialogs/YCtrlLineList.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rows of column x that the drawing left black.
std::vector<int> blackRows(const RECT &area, float width, bool cell, int x)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // a bitmap compatible with it would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 200);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all = {0, 0, 200, 200};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    // The grey laid down before is neither black nor white, so a pixel of column x that the
    // drawing misses fails the check in the loop.
    LineSample::draw(dc, area, width, cell);
    std::vector<int> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        const COLORREF c = ::GetPixel(dc, x, y);
        EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << y;
        if (c == RGB(0, 0, 0))
            rows.push_back(y);
    }
    // Beside the bar the area is white.
    EXPECT_EQ(::GetPixel(dc, area.left + 1, (area.top + area.bottom) / 2), RGB(255, 255, 255));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return rows;
}

// Both ends are included: span(42, 44) is 42, 43, 44.
std::vector<int> span(int from, int to)
{
    std::vector<int> v;
    for (int y = from; y <= to; ++y)
        v.push_back(y);
    return v;
}

TEST(LineSample, BarsFollowTheWidthUpToTheLimits)
{
    const RECT cell = {31, 31, 61, 61}; // a second-row cell: cy = 46 - 3
    const RECT sample = {10, 10, 90, 70}; // cy = 40
    EXPECT_TRUE(blackRows(cell, 0.5f, true, 40).empty());
    EXPECT_EQ(blackRows(cell, 3.0f, true, 40), span(42, 44));
    // A width of 40 is capped at 16 rows in a cell, 35 to 50, and at 24 rows in a sample, 28 to
    // 51.
    EXPECT_EQ(blackRows(cell, 40.0f, true, 40), span(43 - 8, 43 + 7));
    EXPECT_EQ(blackRows(sample, 3.0f, false, 20), span(39, 41));
    // An even width has no middle row: 2 covers 39 and 40, one above the centre line and one on
    // it, while 3 adds row 41.
    EXPECT_EQ(blackRows(sample, 2.0f, false, 20), span(39, 40));
    EXPECT_EQ(blackRows(sample, 40.0f, false, 20), span(40 - 12, 40 + 11));
    // The bar keeps 3 pixels from each side.
    EXPECT_TRUE(blackRows(sample, 3.0f, false, 12).empty());
    // The area starts at x = 10, so column 13 is the first one inside the bar and column 12 the
    // last one outside.
    EXPECT_EQ(blackRows(sample, 3.0f, false, 13), span(39, 41));
}

// A parent window that keeps the control id and the code of each WM_NOTIFY it gets, in order of
// arrival.
class NotifyRecorder : public CWnd {
public:
    NotifyRecorder()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "widths", WS_POPUP | WS_VISIBLE, CRect(300, 100, 500, 200), nullptr, 0);
    }
    ~NotifyRecorder() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        codes.push_back({static_cast<UINT>(wParam), reinterpret_cast<const NMHDR *>(lParam)->code});
        *result = 0;
        // TRUE marks the message as handled, which ends its processing here.
        return TRUE;
    }
    std::vector<std::pair<UINT, UINT>> codes;
};

LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

TEST(LineList, PicksOnlyWidthsThatExist)
{
    NotifyRecorder parent;
    QZ::Array<float> widths;
    for (float w : {1.0f, 2.0f, 4.0f})
        widths.append(w);
    YCtrlLineList list;
    ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(5, 5, 166, 72), &parent, 1108));
    list.SetWidths(&widths);
    list.SetCurSel(0);
    // Cell 1 covers x = 31 to 60, so 60 is its last column; x = 30 is the gap after cell 0.
    EXPECT_EQ(list.hitTest(CPoint(31 + 29, 0)), 1);
    EXPECT_EQ(list.hitTest(CPoint(30, 0)), -1);
    EXPECT_EQ(list.hitTest(CPoint(3 * 31 + 2, 2)), -1); // past the widths

    // Cell 3 lies past the three widths, so a full click there neither moves the selection nor
    // notifies the parent.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(3 * 31 + 2, 2));
    list.SendMessage(WM_LBUTTONUP, 0, at(3 * 31 + 2, 2));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(parent.codes.empty());
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(2 * 31 + 2, 2));
    list.SendMessage(WM_LBUTTONUP, 0, at(2 * 31 + 2, 2));
    EXPECT_EQ(list.GetCurSel(), 2);
    // One notification for the whole press and release, and none from the SetCurSel above.
    EXPECT_EQ(parent.codes, (std::vector<std::pair<UINT, UINT>>{{1108, 1}}));
}

} // namespace
