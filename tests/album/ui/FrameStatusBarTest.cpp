// The main frame's status bar: the tool host's readouts in its panes, their
// texts by readout kind, the panes cut near the right edge and the grip.
#include "framework/tools/PinselReadouts.h"
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace FrameTest;

TEST(Frame, ReadoutsIntoThePanes)
{
    TestFrame &f = frame();
    setMode(1);
    // The channels have 16 bits and the pane shows the high byte: 0x12FF gives 18, 0xAB00 gives
    // 171 and 0x0001 gives 0.
    QZ::Pinsel::InfoRGB colour(0x12FF, 0xAB00, 0x0001);
    QZ::Pinsel::InfoLength length(100.0f);
    QZ::Pinsel::InfoCMYK ink(1, 2, 3, 4);
    QZ::Pinsel::InfoEmpty empty;
    // One readout more than there are panes; it must be left out without disturbing the first
    // four.
    QZ::Pinsel::InfoRGB fifth(1, 1, 1);
    QZ::Array<QZ::PinselInfo *> readouts(0, 8);
    for (QZ::PinselInfo *i : std::vector<QZ::PinselInfo *>{&colour, &length, &ink, &empty, &fifth})
        readouts.append(i);
    // Slot 3 feeds the third pane, index 2, as the check below shows: the text slots are numbered
    // one above the panes.
    std::strcpy(f.statusTexts[3], " kept ");
    f.showReadouts(readouts);
    const std::string rgb = " 色 R: 18,G:171,B:  0 ";
    // The length is converted at 100 units to the inch, so 100 becomes 25.40 mm. The label may be
    // null, which counts as empty here.
    const std::string mm = std::string(" ") + (length.label() ? length.label() : "") + "(mm) L:  25.40 ";
    EXPECT_EQ(std::string(f.statusBar.paneTexts[0]), rgb);
    // Six pixels for each byte of the text, not for each character, so a double-byte character
    // counts twice.
    EXPECT_EQ(f.statusBar.paneWidths[0], 6 * static_cast<int>(rgb.size()));
    EXPECT_EQ(std::string(f.statusBar.paneTexts[1]), mm);
    EXPECT_EQ(f.statusBar.paneWidths[1], 6 * static_cast<int>(mm.size()));
    // Not formatted: the previous text at 138 pixels.
    EXPECT_EQ(std::string(f.statusBar.paneTexts[2]), " kept ");
    EXPECT_EQ(f.statusBar.paneWidths[2], 138);
    EXPECT_EQ(std::string(f.statusBar.paneTexts[3]), "");
    EXPECT_EQ(f.statusBar.paneWidths[3], 138);
    char shown[128] = {};
    // The first pane's own window must hold the text too, not just the bar's record of it.
    f.statusBar.GetDlgItem(1206)->GetWindowText(shown, sizeof shown);
    EXPECT_EQ(std::string(shown), rgb);
}

TEST(Frame, StatusTextsByReadoutKind)
{
    struct Case {
        int kind;
        double x, y;
        const char *text; // nullptr: the previous text stays
        int changedAfter; // -1: unchanged
    };
    const uint16_t rgb[3] = {0x12FF, 0xAB00, 0x0001};
    // Kind -1 counts as formatted although its text is empty, while 2, 3 and 16 are refused and
    // leave the buffer alone. The kinds marked mm multiply by 0.254, so 200 becomes 50.80; 11 and
    // 12 print their values as given.
    const Case cases[] = {
        {-1, 0, 0, "", -1},
        {1, 0, 0, " 色 R: 18,G:171,B:  0 ", 0},
        {2, 0, 0, nullptr, -1},
        {3, 0, 0, nullptr, -1},
        {16, 0, 0, nullptr, -1},
        {4, 100, 200, " 名前(mm) X:  25.40,Y:  50.80 ", 1},
        {13, -100, 0, " 名前(mm) X: -25.40,Y:   0.00 ", 1},
        {11, 1.5, 2.25, " 名前 X:   1.50,Y:   2.25 ", 1},
        {12, 45.5, 0, " 名前   45.50 ", 0},
        {14, 100, 0, " 名前(mm) L:  25.40 ", 0},
        {15, 200, 0, " 名前(mm) R:  50.80 ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Both outputs start with recognisable values, so a refused kind that still wrote to one
        // of them would be caught.
        char out[128] = "previous";
        int changed = -1;
        const bool formatted = CLumoroMainFrame::formatReadout(c.kind, "名前", c.x, c.y, rgb, out, 128, changed);
        EXPECT_EQ(formatted, c.text != nullptr);
        EXPECT_STREQ(out, c.text ? c.text : "previous");
        EXPECT_EQ(changed, c.changedAfter);
    }
}

TEST(Frame, StatusPanesCutNearTheRightEdge)
{
    const int widths[4] = {138, 138, 138, 138};
    struct Case {
        int client;
        int expect[4];
    };
    const Case cases[] = {
        {1000, {138, 138, 138, 138}}, {400, {138, 138, 98, 0}}, {300, {138, 138, 0, 0}},
        {163, {138, 1, 0, 0}},        {162, {138, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.client);
        CRect r[4];
        // Panes start at 2 with gaps of 2, and the last 20 pixels stay free. At 400 the third pane
        // starts at 282 and gets 400 - 20 - 282 = 98; the fourth starts at 382 and gets nothing.
        // At 163 the second has 1 pixel left, at 162 none.
        LumoroStatusBar::layoutPanes(c.client, widths, r);
        int x = 2;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r[i].left, x) << i;
            EXPECT_EQ(r[i].top, 2);
            EXPECT_EQ(r[i].Height(), 17);
            const int room = c.client - 20 - x;
            const int expected = c.expect[i] == 0 ? 0 : std::min(138, room);
            EXPECT_EQ(r[i].Width(), expected) << i;
            // An empty pane may begin beyond the free edge, so its own left side is the bound
            // then.
            EXPECT_LE(r[i].right, std::max<LONG>(c.client - 20, r[i].left)) << i;
            x = r[i].right + 2;
        }
    }
}

TEST(Frame, StatusBarGripOnlyWhenNotMaximised)
{
    TestFrame &f = frame();
    CRect r;
    f.statusBar.GetWindowRect(&r);
    // Three pixels inside the corner, in screen coordinates, which is what WM_NCHITTEST expects.
    const LPARAM corner = MAKELPARAM(r.right - 3, r.bottom - 3);
    EXPECT_EQ(f.statusBar.SendMessage(WM_NCHITTEST, 0, corner), HTBOTTOMRIGHT);
    pump();
    // Under Wine a maximise asked of a window just shown may not take at
    // once: ask until it holds.
    for (int i = 0; i < 50 && !f.IsZoomed(); ++i) {
        f.ShowWindow(SW_MAXIMIZE);
        pump();
        if (!f.IsZoomed())
            ::Sleep(10);
    }
    ASSERT_TRUE(f.IsZoomed());
    f.statusBar.GetWindowRect(&r);
    EXPECT_NE(f.statusBar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.right - 3, r.bottom - 3)), HTBOTTOMRIGHT);
    // The size is put back so that the maximised state does not carry over to the next user of
    // this frame.
    f.ShowWindow(SW_RESTORE);
    f.MoveWindow(0, 0, 1024, 740);
    pump();
}

} // namespace
