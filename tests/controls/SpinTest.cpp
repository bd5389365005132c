// The owner-drawn spin button: its three parts, steps with and without
// Shift, dragging the middle band, the repeat timer counted tick by tick,
// and the buddy's text.
#include "controls/FCustomSpin.h"
#include "tests/controls/ControlTestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QZTest::RecordingParent;
using QZTest::TestSeam;

namespace {

constexpr UINT kId = 1200;

// Mouse rows in the tests count from the top of this control, not of the parent. Callers declare
// the spin after the parent and the seam, so it is destroyed before them. The check is an EXPECT
// because a fatal ASSERT cannot be used in a function that returns a value.
std::unique_ptr<FCustomSpin> makeSpin(RecordingParent &parent, int height = 22)
{
    auto spin = std::make_unique<FCustomSpin>();
    EXPECT_TRUE(spin->Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 36, 20 + height), &parent, kId));
    return spin;
}

// Packs client coordinates as a mouse message does, 16 bits each. A negative row such as -900
// travels as 0xFC7C, so the receiver has to sign-extend it.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// Reads the stored bytes of the newest record in place. There must be at least one record, and the
// reference should not be kept across another message, which may add to the records.
const FSpinNotify &last(const RecordingParent &parent)
{
    return *reinterpret_cast<const FSpinNotify *>(parent.records.back().data());
}

TEST(Spin, PartsOfA22PixelControl)
{
    // For 22 rows, ceil(22 / 5) is 5 and (22 - 5) / 2 gives a = 8. Bottoms are exclusive, so row 8
    // belongs to no part, while row 14 lies in both the band and the down arrow.
    const FCustomSpin::Parts parts = FCustomSpin::layoutParts(CRect(0, 0, 16, 22));
    EXPECT_EQ(parts.up, CRect(0, 0, 16, 8));     // rows 0-7
    EXPECT_EQ(parts.band, CRect(0, 9, 16, 15));  // rows 9-14
    EXPECT_EQ(parts.down, CRect(0, 14, 16, 22)); // rows 14-21

    // Other heights: a = (h - ceil(h / 5)) / 2.
    const struct {
        int h, a;
    } heights[] = {{10, 4}, {15, 6}, {16, 6}, {30, 12}, {31, 12}};
    for (const auto &c : heights) {
        const FCustomSpin::Parts p = FCustomSpin::layoutParts(CRect(0, 0, 10, c.h));
        EXPECT_EQ(p.up.bottom, c.a) << c.h;
        EXPECT_EQ(p.band.top, c.a + 1) << c.h;
        EXPECT_EQ(p.down.top, c.h - c.a) << c.h;
        EXPECT_EQ(p.band.bottom, c.h - c.a + 1) << c.h;
    }

    // A press on row 14 is the band; on row 8 nothing.
    RecordingParent parent;
    TestSeam seam;
    auto spin = makeSpin(parent);
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 14));
    // Row 14 is in two rectangles, so this holds only if the band is tested ahead of the down
    // arrow.
    EXPECT_EQ(spin->pressedPart, 2);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{2}));
    EXPECT_TRUE(seam.timers.empty()); // no repeat for the band
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, 14));
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 8));
    EXPECT_EQ(spin->pressedPart, 0);
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, 8));
}

TEST(Spin, StepsStopAtTheLimitsAndShiftTakesTheBigStep)
{
    struct Case {
        int value;
        int y;
        UINT flags;
        int want;
        // Code 1 reports a step up and 5 a step down. With Shift, 250 + 10 is cut to 255 and 5 -
        // 10 to 0; a press at the limit still notifies, with the value unchanged.
        UINT code;
    } cases[] = {
        {250, 2, MK_SHIFT, 255, 1}, {240, 2, MK_SHIFT, 250, 1}, {250, 2, 0, 251, 1},
        {255, 2, 0, 255, 1},        {5, 19, MK_SHIFT, 0, 5},    {5, 19, 0, 4, 5},
    };
    RecordingParent parent;
    TestSeam seam;
    auto spin = makeSpin(parent);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at row " << c.y);
        spin->value = c.value;
        parent.codes.clear();
        spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | c.flags, at(5, c.y));
        EXPECT_EQ(spin->value, c.want);
        EXPECT_EQ(parent.codes, std::vector<UINT>{c.code});
        EXPECT_EQ(last(parent).value, c.want);
        EXPECT_EQ(last(parent).hdr.idFrom, kId);
        EXPECT_EQ(last(parent).maximum, 255);
        EXPECT_EQ(last(parent).bigStep, 10);
        // The release reports code 4 and clears the pressed part, so the next case can press the
        // same control afresh.
        spin->SendMessage(WM_LBUTTONUP, 0, at(5, c.y));
        EXPECT_EQ(parent.codes.back(), 4u);
        EXPECT_EQ(spin->pressedPart, 0);
    }
}

TEST(Spin, DraggingTheBandFollowsThePointer)
{
    RecordingParent parent;
    TestSeam seam;
    auto spin = makeSpin(parent);
    spin->value = 10;
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 11));
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, 4)); // 7 pixels up
    EXPECT_EQ(spin->value, 17);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{2, 3}));
    // The distance counts from the pressed row 11 and the value held then, not from the last move:
    // 10 + 2 * 10 = 30. Counting on from 17 at row 4 would go down instead.
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, at(5, 9)); // 2 up with the big step
    EXPECT_EQ(spin->value, 30);
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, 900)); // far down: the minimum
    EXPECT_EQ(spin->value, 0);
    // Reaching the maximum straight after the minimum shows that clamping does not shift the
    // starting point of the drag: 10 + 911 is cut to 255.
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, -900));
    EXPECT_EQ(spin->value, 255);
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, -900));
    EXPECT_EQ(parent.codes.back(), 4u);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// WM_TIMER is sent by hand, so the test counts ticks and does not depend on the clock. The press
// itself steps once, 3 to 2; at 50 ms a tick the first repeat is due after about half a second.
TEST(Spin, TheRepeatComesAtTheTenthTickThenEveryTick)
{
    RecordingParent parent;
    TestSeam seam;
    auto spin = makeSpin(parent);
    spin->value = 3;
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 19));
    ASSERT_EQ(seam.timers.size(), 1u);
    EXPECT_EQ(seam.timers[0].id, 0u);
    EXPECT_EQ(seam.timers[0].ms, 50u);
    EXPECT_EQ(spin->value, 2);
    for (int tick = 1; tick <= 9; ++tick)
        spin->SendMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(spin->value, 2);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{5}));
    spin->SendMessage(WM_TIMER, 0, 0); // the tenth
    EXPECT_EQ(spin->value, 1);
    spin->SendMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(spin->value, 0);
    spin->SendMessage(WM_TIMER, 0, 0); // at the minimum: reported unchanged
    EXPECT_EQ(spin->value, 0);
    // One code for the press and one each for ticks ten, eleven and twelve.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{5, 5, 5, 5}));

    // Off the arrows the repeats pause; on the other arrow they turn round,
    // with the big step while Shift is down.
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, 11));
    EXPECT_EQ(spin->pressedPart, 0);
    spin->SendMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(spin->value, 0);
    spin->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, 2));
    EXPECT_EQ(spin->pressedPart, 1);
    // WM_TIMER carries no key flags, so the Shift state comes from the seam here. The first tick
    // back on an arrow steps at once, without another wait of ten: 0 + 10 = 10.
    seam.shift = true;
    spin->SendMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(spin->value, 10);
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, 2));
    EXPECT_FALSE(seam.running);
    EXPECT_EQ(seam.kills, 1);
}

TEST(Spin, TheBuddyShowsTheValueAndNoBuddyIsFine)
{
    RecordingParent parent;
    TestSeam seam;
    auto spin = makeSpin(parent);
    spin->value = 41;
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 2));
    EXPECT_EQ(spin->value, 42);
    EXPECT_EQ(last(parent).value, 42);
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, 2));

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(40, 20, 90, 40), &parent, 1201));
    // A text no step could produce, so the "41" read below must have been written by the step down
    // from 42.
    edit.SetWindowText("x");
    spin->SetBuddy(&edit);
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 19));
    spin->SendMessage(WM_LBUTTONUP, 0, at(5, 19));
    char text[16] = {};
    ::GetWindowTextA(edit.m_hWnd, text, sizeof text);
    EXPECT_EQ(std::string(text), "41");
}

} // namespace
