// The editing window's bitmap button: the frame each state picks (read back
// from the drawn strip), hover by its timer, clicks only for a release over
// the button, the toggle, and the focus handed back to the main window.
#include "album/dialogs/CToolButton.h"
#include "tests/album/dialogs/KeepingSeam.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The parent receives this number in the low word of WM_COMMAND, so the click lists below are
// compared with it.
constexpr UINT kId = 1006;

// A borderless popup whose client origin is at screen (700, 100). A 25 x 25 button at its corner
// covers screen x 700 to 724 and y 100 to 124, and the hover test's cursor positions rely on this.
class ClickRecorder : public CWnd {
public:
    ClickRecorder()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "buttons", WS_POPUP | WS_VISIBLE, CRect(700, 100, 800, 200), nullptr, 0);
    }
    // The window goes while the object is still a whole ClickRecorder. The tests declare the
    // button after the parent, so the button is destroyed first.
    ~ClickRecorder() override { DestroyWindow(); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> clicks;
};

using Seam = QZTest::KeepingSeam;

// The first five members are the inputs and the last is the expected frame. Disabled and pressed
// reach the button as item state bits, the other three as its own fields.
struct FrameCase {
    bool disabled, grey, hover, pressed, selected;
    int frame;
};

TEST(ToolButton, FramePickedInEachState)
{
    // Read as a ranking: disabled with grey gives 3 whatever else is set, while disabled without
    // grey is drawn as if enabled. Hover with a press gives 4, hover alone gives 1 even when
    // selected, and a press without hover counts for nothing, so a selected button stays at 2.
    const FrameCase cases[] = {
        {false, true, false, false, false, 0}, {false, true, true, false, false, 1},
        {false, true, true, true, false, 4},   {false, true, false, false, true, 2},
        {false, true, true, false, true, 1},   {false, true, false, true, true, 2},
        {true, true, true, true, true, 3},     {true, false, false, false, false, 0},
        {true, false, true, false, false, 1},  {true, false, false, false, true, 2},
    };
    CToolButton button;
    for (const FrameCase &c : cases) {
        button.greyWhenDisabled = c.grey;
        button.hover = c.hover;
        button.selected = c.selected;
        // ODS_SELECTED is the system's bit for a button held down. The toggle's own state is the
        // separate field selected.
        const UINT state = (c.disabled ? ODS_DISABLED : 0) | (c.pressed ? ODS_SELECTED : 0);
        EXPECT_EQ(button.frameFor(state), c.frame)
            << c.disabled << c.grey << c.hover << c.pressed << c.selected;
    }
}

TEST(ToolButton, DrawsTheChosenFrameOfItsStrip)
{
    ClickRecorder parent;
    CToolButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 25, 25), &parent, kId));
    button.setBitmapId(1006);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 25, 25);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = button.m_hWnd;
    draw.hDC = mem;
    draw.rcItem = {0, 0, 25, 25};
    // Frame 0: the face grey maps to the system face colour; frame 2 (the
    // sunken look of the generated strip) keeps its lighter grey.
    button.DrawItem(&draw);
    const COLORREF normal = ::GetPixel(mem, 2, 2);
    button.setSelected(TRUE);
    button.DrawItem(&draw);
    const COLORREF selected = ::GetPixel(mem, 2, 2);
    // The button is still selected here, so this also shows that a hovered press wins over the
    // toggle.
    button.hover = TRUE;
    draw.itemState = ODS_SELECTED;
    button.DrawItem(&draw);
    const COLORREF pressed = ::GetPixel(mem, 0, 0);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    EXPECT_EQ(normal, ::GetNearestColor(::GetDC(nullptr), ::GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(selected, RGB(223, 223, 223));
    EXPECT_EQ(pressed, ::GetSysColor(COLOR_BTNTEXT)); // frame 4's black frame, mapped
}

TEST(ToolButton, HoverFollowsTheTimer)
{
    ClickRecorder parent;
    Seam seam;
    CToolButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 25, 25), &parent, kId));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 3));
    EXPECT_EQ(seam.started, std::vector<UINT>{100}); // started once
    // The seam's cursor is in screen coordinates: (705, 105) is (5, 5) in the button, and (760,
    // 105) below lies 35 pixels past its right edge.
    seam.cursor = {705, 105};
    button.SendMessage(WM_TIMER, CToolButton::kHoverTimer, 0);
    EXPECT_TRUE(button.isHovered());
    seam.cursor = {760, 105};
    button.SendMessage(WM_TIMER, CToolButton::kHoverTimer, 0);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(seam.killed, 1);
    // The flag has to fall with the timer, or the next mouse move would take the timer as still
    // running.
    EXPECT_FALSE(button.timerRunning);
}

TEST(ToolButton, OnlyAReleaseOverTheButtonClicksAndTogglesFlip)
{
    ClickRecorder parent;
    Seam seam;
    CToolButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 25, 25), &parent, kId));
    button.setToggleStyle(TRUE);

    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(::GetCapture(), button.m_hWnd);
    // Coordinates are relative to the button, so (60, 60) is outside its 25 x 25 area. The press
    // is given up without a click or a flip, yet capture and focus are still handed back.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 60)); // over the parent
    EXPECT_TRUE(parent.clicks.empty());
    EXPECT_FALSE(button.isSelected());
    EXPECT_NE(::GetCapture(), button.m_hWnd);
    EXPECT_EQ(::GetFocus(), QZTest::mainFrame().m_hWnd);

    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(parent.clicks, std::vector<UINT>{kId});
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(::GetFocus(), QZTest::mainFrame().m_hWnd);

    // A double click presses as a single click does.
    button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(parent.clicks.size(), 2u);
    EXPECT_FALSE(button.isSelected());

    // Without the capture a release does nothing.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(parent.clicks.size(), 2u);
}

} // namespace
