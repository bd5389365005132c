// The main frame's mode bar: its buttons waiting for a book, the band it
// repaints when the frame is resized, and its commands.
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FrameTest;

TEST(Frame, ModeBarWaitsForABook)
{
    TestFrame &f = frame();
    setMode(1);
    f.fakeBook = false;
    setMode(0);
    EXPECT_FALSE(f.modeBar.button(1297).isSelected());
    EXPECT_EQ(f.modeBar.loadedAccelerators, 129u);
    f.fakeBook = true;
    setMode(0);
    EXPECT_TRUE(f.modeBar.button(1297).isSelected());
}

TEST(Frame, ModeBarRepaintBands)
{
    EXPECT_EQ(LumoroModeBar::resizeBand(1000, 990, 50), CRect(984, 0, 990, 50));
    EXPECT_EQ(LumoroModeBar::resizeBand(990, 1000, 50), CRect(984, 0, 1000, 50));
}

TEST(Frame, NarrowingTheModeBarRepaintsItsLastSixPixels)
{
    TestFrame &f = frame();
    idle();
    CRect r;
    f.modeBar.GetClientRect(&r);
    f.modeBar.UpdateWindow();
    // The last width is one value for every mode bar; another frame of this
    // test program may have set it.
    LumoroModeBar::lastWidth = r.Width();
    f.modeBar.SetWindowPos(nullptr, 0, 0, r.Width() - 10, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect update;
    ASSERT_TRUE(::GetUpdateRect(f.modeBar.m_hWnd, &update, FALSE));
    EXPECT_EQ(update, CRect(r.Width() - 16, 0, r.Width() - 10, r.Height()))
        << update.left << "," << update.top << "," << update.right << "," << update.bottom;
    f.RecalcLayout();
    pump();
}

TEST(Frame, ModeBarCommands)
{
    TestFrame &f = frame();
    // Print preview: the exit button closes the preview instead of ending
    // the program, and start is refused.
    f.fakePreview = true;
    f.modeBar.button(1300).setSelected(TRUE);
    f.modeBar.SendMessage(WM_COMMAND, MAKEWPARAM(1300, BN_CLICKED), 0);
    EXPECT_FALSE(f.modeBar.button(1300).isSelected());
    f.fakePreview = false;
    EXPECT_EQ(f.modeBar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(130, 20)), 0x10511);
    EXPECT_EQ(f.modeBar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(5, 5)), 0x2009C);
}

} // namespace
