// Where the document window's panels, menu bar and content window land for
// a client size and the skin's panel sizes.
#include "mail/app/DocLayout.h"

#include <gtest/gtest.h>

namespace {

// Feeds computeDocLayout client sizes with fixed panel sizes and compares the resulting rectangles
// with worked numbers. Only the width, the height and the presence of the menu bar vary, so each
// expected value can be derived from the constants set here. The first test covers the panels
// around the content window and how their edges meet; the second covers the two bands that leave
// the menu bar's rows out of the window region.
DocLayoutInput frameSized(int w, int h, bool menuBar)
{
    DocLayoutInput in;
    in.width = w;
    in.height = h;
    in.menuHeight = 30;
    in.hasMenuBar = menuBar;
    in.menuBarHeight = 20;
    in.statusHeight = 21;
    in.editBarHeight = 23;
    in.toolBoxWidth = 99;
    in.toolBoxRight = 99;
    in.scrollBarWidth = 15;
    return in;
}

} // namespace

TEST(DocLayout, PanelsAroundTheContentWindow)
{
    // For 800 x 600 the status bar starts at 600 - 21 = 579. The content starts at x 100, one past
    // the tool box, and ends one pixel before the scroll bar at 800 - 15 = 785, so it is 684 wide.
    // Its height is 578 - 107 = 471. Without the menu bar everything below the menu moves up by 20
    // and the content grows by 20.
    const struct {
        const char *name;
        DocLayoutInput in;
        int contentX, contentY, contentW, contentH, statusTop, toolBarTop;
        bool region;
    } cases[] = {
        {"800 x 600 with the menu bar", frameSized(800, 600, true), 100, 107, 684, 471, 579, 51, true},
        {"without the menu bar the band closes", frameSized(800, 600, false), 100, 87, 684, 491, 579, 31, false},
        {"a narrow window", frameSized(300, 400, true), 100, 107, 184, 271, 379, 51, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DocLayout out = computeDocLayout(c.in);
        EXPECT_EQ(out.content.x, c.contentX);
        EXPECT_EQ(out.content.y, c.contentY);
        EXPECT_EQ(out.content.w, c.contentW);
        EXPECT_EQ(out.content.h, c.contentH);
        EXPECT_EQ(out.status.top, c.statusTop);
        EXPECT_EQ(out.status.bottom, c.in.height);
        EXPECT_EQ(out.status.right, c.in.width);
        EXPECT_EQ(out.menu.left, 0);
        EXPECT_EQ(out.menu.right, c.in.width - 1);
        EXPECT_EQ(out.menu.bottom, 30);
        EXPECT_EQ(out.toolBar.top, c.toolBarTop);
        EXPECT_EQ(out.toolBar.bottom - out.toolBar.top, 31); // the height of "MGMenu" + 1
        EXPECT_EQ(out.regionSplit, c.region);
        // The content window ends where the status bar begins and meets the
        // scroll bar on its right.
        EXPECT_EQ(out.content.y + out.content.h, out.status.top - 1);
        EXPECT_EQ(out.content.x + out.content.w, out.scrollBarWindow.x - 1);
        EXPECT_EQ(out.editBarWindow.x, 100);
        // The edit bar's height of 23 plus one: it starts at 83 and the content at 107.
        EXPECT_EQ(out.editBarWindow.y + 24, c.contentY);
        EXPECT_EQ(out.toolBox.top, out.editBar.top);
        EXPECT_EQ(out.toolBox.bottom, out.status.top - 1);
    }
}

TEST(DocLayout, TheWindowRegionLeavesTheMenuBarsRowsFree)
{
    const DocLayout out = computeDocLayout(frameSized(800, 600, true));
    EXPECT_EQ(out.menuBar.x, 0);
    EXPECT_EQ(out.menuBar.y, 31);
    EXPECT_EQ(out.menuBar.w, 800);
    EXPECT_EQ(out.menuBar.h, 20);
    // Bands with exclusive bottoms: rows 0-30 and 51-599; rows 31-50 free.
    EXPECT_EQ(out.upperBand.top, 0);
    // The gap from 31 to 51 is exactly the menu bar's 20 rows, starting at its y.
    EXPECT_EQ(out.upperBand.bottom, 31);
    EXPECT_EQ(out.lowerBand.top, 51);
    EXPECT_EQ(out.lowerBand.bottom, 600);
    EXPECT_EQ(out.upperBand.right, 800);
    EXPECT_EQ(out.lowerBand.right, 800);
}
