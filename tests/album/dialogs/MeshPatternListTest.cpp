// The mesh dialog run modally: its grid of patterns (sheets, hit test,
// scrolling the selection into view), the slider and the radio buttons, and
// the preview it draws.
#include "album/dialogs/MeshPtnDlg.h"
#include "album/dialogs/resource.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Runs the script once the dialog shows, then closes it with the answer.
class ScriptedMesh : public MeshPtnDlg {
public:
    ScriptedMesh(std::function<void(ScriptedMesh &)> script, UINT answer = IDOK)
        : script_(std::move(script)), answer_(answer)
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = MeshPtnDlg::OnInitDialog();
        // A timer instead of a posted message: WM_TIMER waits until the queue holds nothing more
        // urgent, painting included, so the controls have been drawn by the time the script reads
        // their pixels.
        SetTimer(7, 50, nullptr);
        return result;
    }
    void OnTimer(UINT_PTR)
    {
        // Stopped before the script runs, since a script that lasts longer than 50 ms and handles
        // messages would otherwise be started again by the next tick.
        KillTimer(7);
        script_(*this);
        PostMessage(WM_COMMAND, answer_);
    }
    // Sends the dialog the notification that the slider itself would send. The dialog has handled
    // it on return, so the caller can check m_amount at once; the value travels in the structure
    // and the thumb is not moved.
    void slide(UINT code, int value)
    {
        FSliderNotify n = {};
        n.hdr.hwndFrom = m_slider.m_hWnd;
        n.hdr.idFrom = IDC_MESH_AMOUNT;
        n.hdr.code = code;
        n.thumbCount = 1;
        n.values[0] = value;
        SendMessage(WM_NOTIFY, IDC_MESH_AMOUNT, reinterpret_cast<LPARAM>(&n));
    }
    // Reads the control's client area as drawn on the screen, row by row: the pixel (x, y) is at y
    // * width + x.
    std::vector<COLORREF> pixels(CWnd &control)
    {
        CRect r;
        control.GetClientRect(&r);
        HDC dc = ::GetDC(control.m_hWnd);
        std::vector<COLORREF> out = QZTest::readPixels(dc, r);
        ::ReleaseDC(control.m_hWnd, dc);
        return out;
    }

private:
    std::function<void(ScriptedMesh &)> script_;
    UINT answer_;
    DECLARE_MESSAGE_MAP()
};

// Routes WM_TIMER to OnTimer above; messages without an entry here go on to the map of MeshPtnDlg.
BEGIN_MESSAGE_MAP(ScriptedMesh, MeshPtnDlg)
ON_WM_TIMER()
END_MESSAGE_MAP()

const COLORREF orange = RGB(255, 128, 0), pale = RGB(255, 223, 191), white = RGB(255, 255, 255);

TEST(MeshPattern, GridPrepareHitTestAndScrolling)
{
    QZTest::mainFrame();
    // The counter is static and keeps its value between dialogs, so it is cleared before this one
    // makes its list. The 80 expected below are one outline for each cell of 20 rows by 4 columns.
    MeshPtnList::outlineRequests = 0;
    ScriptedMesh dialog([](ScriptedMesh &d) {
        MeshPtnList &list = d.m_list;
        EXPECT_TRUE(list.prepared());
        EXPECT_EQ(MeshPtnList::outlineRequests, 80);
        list.prepare();
        list.prepare();
        EXPECT_EQ(MeshPtnList::outlineRequests, 80) << "the sheets are made once";

        CRect client;
        list.GetClientRect(&client);
        // Whole-number arithmetic, multiplied before it is divided: a client width of 200 gives cw
        // = 50 and ch = 100 / 3 = 33.
        const int cw = client.Width() / 4, ch = 2 * cw / 3;
        EXPECT_EQ(list.cellWidth(), cw);
        EXPECT_EQ(list.cellHeight(), ch);
        int low = -1, high = -1;
        list.GetScrollRange(SB_VERT, &low, &high);
        EXPECT_EQ(low, 0);
        // The highest position is the height of the 20 rows less the visible height, which puts
        // the last row against the bottom edge.
        EXPECT_EQ(high, 20 * ch - client.Height());

        // Pattern 30 (row 7) opened selected: scrolled so that its row shows.
        EXPECT_EQ(list.selection(), 30);
        // The top of the selected row in client coordinates; 30 is row 7, column 2, and the whole
        // row has to lie inside the client area.
        const int top = 7 * ch - list.scrollPosition();
        EXPECT_GE(top, 0);
        EXPECT_LE(top + ch, client.Height());

        // Clicks beyond the grid clamp to the last column and row.
        const struct {
            CPoint at;
            // The index is row * 4 + column, and the hit test adds the scroll position to y. Far
            // below on the left gives row 19, column 0, so 76; far below on the right gives 79; a
            // y of minus the scroll position is row 0, so cw + 1 gives 1.
            int index;
        } hits[] = {{CPoint(4 * cw + 10, 0), 3 + 4 * (list.scrollPosition() / ch)},
                    {CPoint(1, 20 * ch + 500), 76},
                    {CPoint(4 * cw + 40, 20 * ch + 500), 79},
                    {CPoint(cw + 1, -list.scrollPosition()), 1}};
        for (const auto &h : hits)
            EXPECT_EQ(list.hitTest(h.at), h.index) << h.at.x << "," << h.at.y;

        // The sheet shows orange shapes on white; the selected cell's frame
        // is black. A click picks the pattern under it and tells the dialog.
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // RDW_UPDATENOW paints before RedrawWindow returns, so these pixels show the finished
        // grid.
        std::vector<COLORREF> px = d.pixels(list);
        const int w = client.Width();
        // The row after the one at the top edge, so its upper edge is in view even when the top
        // row is cut. With ch = 33 and a position of 100, row 4 starts at 132 - 100 = 32.
        const int row = list.scrollPosition() / ch + 1;
        const int y = row * ch - list.scrollPosition() + ch / 2;
        EXPECT_EQ(px[y * w + cw / 2], orange);
        EXPECT_EQ(px[y * w + cw], white) << "the gap between cells";
        EXPECT_EQ(px[(top + 1) * w + 2 * cw + 5], RGB(0, 0, 0)) << "the selection's inner frame";
        // One pixel further in, a shape or the background may show: orange and white both pass,
        // the black of the frame does not.
        EXPECT_EQ(px[(top + 2) * w + 2 * cw + 5], orange == px[(top + 2) * w + 2 * cw + 5] ? orange : white);

        // The press alone picks the pattern: column 1 of this row, with no release sent.
        d.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cw + cw / 2, y));
        EXPECT_EQ(d.m_pattern, row * 4 + 1);
        EXPECT_EQ(d.previewedPattern(), row * 4 + 1);

        // Paging moves by whole cells; the keys do nothing to the list.
        const int before = list.scrollPosition();
        list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        // A page is the number of whole rows that fit: a height of 110 with ch = 33 moves by 3 *
        // 33 = 99, held to the end of the range.
        EXPECT_EQ(list.scrollPosition(), std::min(high, before + (client.Height() / ch) * ch));
        list.SendMessage(WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(list.scrollPosition(), 0);
        list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        EXPECT_EQ(list.scrollPosition(), high);
        list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
        EXPECT_EQ(list.scrollPosition(), high);
        EXPECT_EQ(list.selection(), row * 4 + 1);
        QZTest::screenshot("mesh.png", d.m_hWnd);
    });
    dialog.m_pattern = 30;
    dialog.m_deform = true;
    dialog.m_amount = 0.999f;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_resultPattern, dialog.m_pattern);
}

TEST(MeshPattern, SliderRadiosAndPreview)
{
    QZTest::mainFrame();
    ScriptedMesh dialog([](ScriptedMesh &d) {
        // 0.999 * 100 is 99.9, which is cut to 99 and not rounded up to 100.
        EXPECT_EQ(d.m_slider.values[0], 99) << "a restored 0.999";
        EXPECT_EQ(d.m_slider.rangeMax, 100);
        d.slide(kSliderChanged, 37);
        EXPECT_FLOAT_EQ(d.m_amount, 0.37f);
        d.slide(kSliderReleased, 80);
        EXPECT_FLOAT_EQ(d.m_amount, 0.37f) << "the release is ignored";

        // The preview: the pattern's outline filled green over white.
        std::vector<COLORREF> px = d.pixels(d.m_preview);
        CRect r;
        d.m_preview.GetClientRect(&r);
        const int w = r.Width(), h = r.Height();
        EXPECT_EQ(px[(h / 2) * w + w / 2], RGB(0, 255, 128));
        EXPECT_EQ(px[3 * w + 3], white);
        EXPECT_EQ(d.previewedPattern(), 7);

        // No deformation: the grid turns pale and takes no clicks.
        d.SendDlgItemMessage(IDC_MESH_NO_DEFORM, BM_CLICK, 0, 0);
        EXPECT_FALSE(d.m_deform);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MESH_DEFORM), BST_UNCHECKED);
        EXPECT_EQ(d.previewedPattern(), -1);
        // The point lies in cell 0, so a list that still took clicks would change the selection
        // from 7 to 0.
        d.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_EQ(d.m_list.selection(), 7);
        std::vector<COLORREF> list = d.pixels(d.m_list);
        EXPECT_EQ(std::count(list.begin(), list.end(), orange), 0);
        EXPECT_GT(std::count(list.begin(), list.end(), pale), 100);
        // Without deformation the preview shows the plain square.
        const auto green = [](const std::vector<COLORREF> &p) { return std::count(p.begin(), p.end(), RGB(0, 255, 128)); };
        // Counted before px is overwritten with the new preview, since the two counts are compared
        // below.
        const auto deformed = green(px);
        px = d.pixels(d.m_preview);
        // The plain square reaches at least to 12 pixels from the top left and bottom right
        // corners, while (5, 5) is outside it.
        EXPECT_EQ(px[12 * w + 12], RGB(0, 255, 128));
        EXPECT_EQ(px[(h - 13) * w + w - 13], RGB(0, 255, 128));
        EXPECT_EQ(px[5 * w + 5], white);
        EXPECT_NE(green(px), deformed);
        EXPECT_GE(green(px), (w - 22) * (h - 22));
    });
    dialog.m_pattern = 7;
    dialog.m_amount = 0.999f;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // With deformation off the result is -1 although pattern 7 is still selected in the list; the
    // amount from the slider is kept all the same.
    EXPECT_EQ(dialog.m_resultPattern, -1);
    EXPECT_FLOAT_EQ(dialog.m_resultAmount, 0.37f);
}

} // namespace
