// The owner-drawn sliders: layout, the thumb a press takes, dragging with
// keep-order and snapping, the keys, the order of notifications, and the
// thumbs, groove and disabled overlay read back from memory DCs.
#include "controls/FCustomSimpleSlider.h"
#include "controls/FCustomSimpleSlider2.h"
#include "tests/controls/ControlTestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QZTest::MemoryDC;
using QZTest::RecordingParent;
using QZTest::stored;

namespace {

constexpr UINT kId = 1050;

// Creates the slider as a visible child of the parent and hands over ownership. The tests declare
// the parent first, so the slider is destroyed before it. A failed Create is only reported by
// EXPECT_TRUE and the object is still returned, so the test goes on with a slider that has no
// window.
template <class Slider>
std::unique_ptr<Slider> makeSlider(RecordingParent &parent, const CRect &rect, bool vertical = false)
{
    auto slider = std::make_unique<Slider>();
    EXPECT_TRUE(slider->Create(WS_CHILD | WS_VISIBLE | (vertical ? TBS_VERT : 0), rect, &parent, kId));
    return slider;
}

// Packs a client position as mouse messages carry it, x in the low word and y in the high word.
// The tests send the messages straight to the slider, so a position outside its client area
// reaches it as well.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// One layout and the rectangles expected for it. Only the first and the third thumb are compared,
// at the two ends of the range, where rounding of values in between plays no part.
struct LayoutCase {
    const char *name;
    bool colour, vertical;
    int ticks;
    CRect client;
    CRect channel, track, thumb0, thumb2;
};

TEST(Slider, LayoutOfSimpleAndColourSliders)
{
    // Values 0 and 255 of the range 0-255; the rectangles follow the
    // layout rules written out by hand.
    const LayoutCase cases[] = {
        {"simple horizontal", false, false, 0, {0, 0, 200, 20}, {5, 0, 195, 4}, {6, 1, 193, 9}, {0, 1, 14, 9}, {186, 1, 200, 9}},
        {"simple horizontal ticks", false, false, 1, {0, 0, 200, 20}, {5, 6, 195, 10}, {6, 7, 193, 15}, {0, 7, 14, 15}, {186, 7, 200, 15}},
        {"colour horizontal", true, false, 0, {0, 0, 200, 30}, {5, 0, 195, 22}, {6, 0, 193, 30}, {0, 22, 14, 30}, {186, 22, 200, 30}},
        {"colour horizontal ticks", true, false, 1, {0, 0, 200, 30}, {5, 6, 195, 22}, {6, 6, 193, 30}, {0, 22, 14, 30}, {186, 22, 200, 30}},
        {"simple vertical", false, true, 0, {0, 0, 20, 200}, {0, 5, 4, 195}, {1, 6, 9, 193}, {1, 186, 9, 200}, {1, 0, 9, 14}},
        {"simple vertical ticks", false, true, 1, {0, 0, 20, 200}, {6, 5, 10, 195}, {7, 6, 15, 193}, {7, 186, 15, 200}, {7, 0, 15, 14}},
        {"colour vertical", true, true, 0, {0, 0, 30, 200}, {0, 5, 22, 195}, {0, 6, 30, 193}, {22, 186, 30, 200}, {22, 0, 30, 14}},
    };
    RecordingParent parent;
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FCustomSimpleSlider> slider;
        if (c.colour)
            slider = makeSlider<FCustomColorSlider>(parent, c.client, c.vertical);
        else
            slider = makeSlider<FCustomSimpleSlider>(parent, c.client, c.vertical);
        // The fields are set straight on the object after Create, and CalcLayout is expected to
        // follow them at once. With ticks at 1 the horizontal simple channel starts at row 6
        // instead of row 0.
        slider->ticks = c.ticks;
        slider->thumbCount = 3;
        slider->values[0] = 0;
        slider->values[2] = 255;
        CRect channel, track, thumbs[3];
        // In the 200 pixel wide case the track covers columns 6 to 192. A horizontal thumb reaches
        // from 6 pixels left of its value's pixel to 7 right of it, so value 0 at 6 gives 0 to 13
        // and value 255 at 192 gives 186 to 199.
        slider->CalcLayout(channel, track, thumbs, c.client);
        EXPECT_EQ(channel, c.channel);
        EXPECT_EQ(track, c.track);
        EXPECT_EQ(thumbs[0], c.thumb0);
        EXPECT_EQ(thumbs[2], c.thumb2);
        CRect content;
        // This call gets no client rectangle, so its result has to agree with the one passed to
        // CalcLayout above; that is why each slider is created with exactly c.client. The content
        // is the channel less 2 pixels on each side: 5, 0, 195, 22 becomes 7, 2, 193, 20.
        slider->GetChannelContentRect(content);
        CRect expected = c.channel;
        expected.DeflateRect(2, 2);
        EXPECT_EQ(content, expected);
    }
}

// A horizontal slider whose track is 256 pixels wide: a press at x gives
// the value x - 6 over the range 0-255.
const CRect kWide(0, 0, 269, 20);
// Inverse of the press rule above. It holds only for a horizontal slider as wide as kWide with the
// range 0-255, where one pixel is one value.
int xOf(int value) { return value + 6; }

// One press on a set of thumbs. Both press and values are slider values, not pixels, while taken
// counts thumbs from 1, as hotPart does, so the matching entry in values is taken - 1.
struct PressCase {
    int thumbs;
    int values[3];
    int press;
    int taken;
};

// With pressMovesNearest left alone, a press on the track takes a thumb at any distance and moves
// it to the pointer at once. For thumbs at 50 and 100, a press at 60 is 10 from the first and 40
// from the second, so the first jumps to 60.
TEST(Slider, PressTakesTheNearerThumbAndTiesGoByTheSide)
{
    const PressCase cases[] = {
        {1, {200, 0, 0}, 10, 1},
        {2, {50, 100, 0}, 60, 1},
        {2, {50, 100, 0}, 90, 2},
        {2, {50, 100, 0}, 75, 2},  // equally far, above the first: the second
        {2, {100, 100, 0}, 100, 1}, // equally far, not above: the first
        {2, {100, 100, 0}, 120, 2},
        {3, {0, 127, 254}, 127, 3}, // the first and the third equally far
        {3, {0, 127, 254}, 70, 2},
        {3, {0, 127, 254}, 60, 1},
        {3, {0, 127, 254}, 50, 1},
        {3, {0, 100, 200}, 50, 2},  // tie between 1 and 2, above the first
        {3, {0, 100, 200}, 150, 3}, // tie between 2 and 3, above the second
        {3, {0, 100, 200}, 190, 3},
        {3, {0, 100, 200}, 120, 2},
    };
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    for (const PressCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.thumbs << " thumbs, press at " << c.press);
        slider->thumbCount = c.thumbs;
        // All three values are written for every case, because the press of the case before has
        // moved one of them.
        for (int i = 0; i < 3; ++i)
            slider->values[i] = c.values[i];
        parent.codes.clear();
        // Row 4 lies inside the track, which covers rows 1 to 8 of this slider. A press on row 15
        // would take no thumb.
        slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(c.press), 4));
        EXPECT_EQ(slider->hotPart, c.taken);
        EXPECT_EQ(slider->values[c.taken - 1], c.press);
        EXPECT_EQ(slider->lastDragValue, c.press);
        // The codes for one thumb come in pairs with a general one: 4 + thumb before 4, then 10 +
        // thumb before 8. Thumb 2 gives 6, 4, 12, 8. The unsigned literals keep the sums unsigned,
        // since a braced vector of UINT does not accept a narrowing from int.
        const std::vector<UINT> order = {4u + c.taken, 4u, 10u + c.taken, 8u};
        EXPECT_EQ(parent.codes, order);
        // The release clears hotPart and the capture, so that the next case starts with no thumb
        // held.
        slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(c.press), 4));
        EXPECT_EQ(slider->hotPart, 0);
    }
}

TEST(Slider, NotificationsOfAPressADragStepAndARelease)
{
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    slider->thumbCount = 2;
    slider->values[0] = 20;
    slider->values[1] = 200;
    // 190 is 10 away from the second thumb and 170 from the first, so the second is taken, and the
    // codes that name a thumb are 6 and 12.
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(190), 4));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{6, 4, 12, 8}));
    EXPECT_EQ(::GetCapture(), slider->m_hWnd);

    parent.codes.clear();
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(150), 30)); // off the track: the value still follows
    EXPECT_EQ(slider->values[1], 150);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{6, 15, 4, 9}));
    // The record carries the thumbs and the range.
    const FSliderNotify *n = reinterpret_cast<const FSliderNotify *>(parent.records.back().data());
    EXPECT_EQ(n->hdr.idFrom, kId);
    EXPECT_EQ(n->thumbCount, 2);
    EXPECT_EQ(n->values[1], 150);
    EXPECT_EQ(n->rangeMax, 255);

    parent.codes.clear();
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(150), 4)); // unchanged value: sent all the same
    EXPECT_EQ(parent.codes, (std::vector<UINT>{6, 15, 4, 9}));

    parent.codes.clear();
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(150), 4));
    // The release names the thumb first, 17 for the first thumb and so 18 for the second, and then
    // sends the general 10. No value code is sent, as the value stays at 150.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{18, 10}));
    EXPECT_NE(::GetCapture(), slider->m_hWnd);

    // Moves and releases without the capture do nothing.
    parent.codes.clear();
    slider->SendMessage(WM_MOUSEMOVE, 0, at(xOf(10), 4));
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(10), 4));
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_EQ(slider->values[1], 150);
}

// The capture and the held thumb are separate states. A press on row 15, below the track, takes
// the capture but leaves hotPart at 0, and a later move over the track does not pick up a thumb.
TEST(Slider, APressOutsideTheTrackCapturesAndSendsNothing)
{
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(100), 15));
    EXPECT_EQ(::GetCapture(), slider->m_hWnd);
    EXPECT_EQ(slider->hotPart, 0);
    // Row 4 is on the track, so it is the missing thumb and not the position that keeps this move
    // without effect.
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(50), 4));
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(50), 4));
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_EQ(slider->values[0], 0);
    EXPECT_NE(::GetCapture(), slider->m_hWnd);
}

TEST(Slider, KeepOrderStopsAThumbAtItsNeighbour)
{
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    slider->thumbCount = 2;
    slider->values[0] = 50;
    slider->values[1] = 100;
    // The third value counts as the upper limit of the second thumb even though only two thumbs
    // are in use. It starts at the end of the range and is lowered to 120 further down.
    slider->values[2] = 255;
    slider->keepOrder = 1;
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(40), 4));
    ASSERT_EQ(slider->hotPart, 1);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(180), 4));
    EXPECT_EQ(slider->values[0], 100);
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(180), 4));

    // The second of two is held between the first and the third value.
    slider->values[2] = 120;
    // Both thumbs stand at 100 now, so they are equally far from 110. The press is above the
    // first, and the tie therefore goes to the second, which is the one this part has to drag.
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(110), 4));
    ASSERT_EQ(slider->hotPart, 2);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(250), 4));
    EXPECT_EQ(slider->values[1], 120);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(5), 4));
    EXPECT_EQ(slider->values[1], 100);
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(5), 4));

    // Without keep order the thumb passes.
    slider->keepOrder = 0;
    slider->values[0] = 50;
    slider->values[1] = 100;
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(40), 4));
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(180), 4));
    EXPECT_EQ(slider->values[0], 180);
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(180), 4));
}

// A snap needs two things at once: the move carries the value across snapValue, and the pointer
// ends within reach of that value's pixel. While snapped, the distance is measured from snapPoint,
// the pointer position at which the snap happened, and not from the pixel of the snap value.
TEST(Slider, ASnappedDragHoldsWithinFivePixelsAndLetsGoBeyond)
{
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    slider->snap = 1;
    slider->snapValue = 100;
    slider->values[0] = 50;
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(50), 4));
    // 97 is only 3 pixels from 100 but the value has not crossed it, so being near is not enough.
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(97), 4)); // not yet reached
    EXPECT_EQ(slider->values[0], 97);
    EXPECT_EQ(slider->snapped, 0);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(103), 4)); // passed, 3 pixels away
    EXPECT_EQ(slider->values[0], 100);
    EXPECT_EQ(slider->snapped, 1);
    EXPECT_EQ(slider->snapPoint, CPoint(xOf(103), 4));

    parent.codes.clear();
    // The pointer was at 103 when it snapped. Both 108 and 98 are 5 away from there and hold the
    // value at 100, although 98 is back on the other side of the snap value.
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(108), 4)); // 5 pixels from the snap point
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(98), 4));
    EXPECT_EQ(slider->values[0], 100);
    EXPECT_TRUE(parent.codes.empty()); // ignored entirely
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(109), 4)); // 6 pixels: lets go
    EXPECT_EQ(slider->values[0], 109);
    EXPECT_EQ(slider->snapped, 0);
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(109), 4));

    // Passing the snap value far from its pixel does not snap.
    slider->values[0] = 50;
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(xOf(50), 4));
    // From 50 to 130 the value crosses 100 but ends 30 pixels beyond it, so it does not snap. The
    // next move, from 130 to 96, crosses it downwards and ends 4 pixels away.
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(130), 4));
    EXPECT_EQ(slider->values[0], 130);
    EXPECT_EQ(slider->snapped, 0);
    // Coming back from above within reach snaps again.
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(96), 4));
    EXPECT_EQ(slider->values[0], 100);
    EXPECT_EQ(slider->snapped, 1);
    slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(96), 4));
    EXPECT_EQ(slider->snapped, 0);
}

// A key press with the value before and after it. Where the two are equal, no notification is
// expected.
struct KeyCase {
    UINT key;
    int from, to;
};

// Page keys step by 10 and arrow keys by 1, and both stop at the ends of the range: 250 + 10 would
// be 260 and becomes 255. Left and Down lower the value, Up and Right raise it, and Home and End
// go to the minimum and the maximum.
TEST(Slider, KeysMoveASingleThumbWithinTheRange)
{
    const KeyCase cases[] = {
        {VK_PRIOR, 250, 255}, {VK_PRIOR, 100, 110}, {VK_NEXT, 5, 0}, {VK_NEXT, 100, 90},
        {VK_END, 3, 255},     {VK_HOME, 200, 0},    {VK_LEFT, 7, 6}, {VK_DOWN, 7, 6},
        {VK_UP, 7, 8},        {VK_RIGHT, 255, 255},
    };
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.from);
        slider->values[0] = c.from;
        parent.codes.clear();
        slider->SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(slider->values[0], c.to);
        // A key sends just the thumb's value code and the general one, without the press, drag or
        // release codes of the mouse. Unlike a drag step, a key that leaves the value as it was
        // sends nothing.
        const std::vector<UINT> want = c.to != c.from ? std::vector<UINT>{5, 4} : std::vector<UINT>{};
        EXPECT_EQ(parent.codes, want);
    }
    // Two thumbs: keys are ignored.
    slider->thumbCount = 2;
    slider->values[0] = 100;
    slider->SendMessage(WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(slider->values[0], 100);
}

// On a vertical slider the minimum is at the bottom. For this height row 261 gives 0, row 6 gives
// 255 and row 161 gives 261 - 161 = 100.
TEST(Slider, VerticalValuesGrowUpwards)
{
    RecordingParent parent;
    // Track rows 6 to 261: a press at row y gives 261 - y.
    auto slider = makeSlider<FCustomSimpleSlider>(parent, CRect(0, 0, 20, 269), true);
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(4, 261));
    EXPECT_EQ(slider->values[0], 0);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(4, 6));
    EXPECT_EQ(slider->values[0], 255);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(4, 161));
    EXPECT_EQ(slider->values[0], 100);
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(4, 400)); // below the track: the minimum
    EXPECT_EQ(slider->values[0], 0);
    slider->SendMessage(WM_LBUTTONUP, 0, at(4, 400));
}

// With pressMovesNearest set, a press inside a thumb's rectangle starts a drag, and a press
// elsewhere on the track moves the nearest thumb once. Thumbs at 50 and 54 have their pixels at 56
// and 60 and overlap from 54 to 63; there x 57 still takes the first and x 59 takes the second.
TEST(Slider, PressMovesNearestTakesAThumbUnderThePointerOrMovesTheNearest)
{
    // Track pixels 6 to 261; thumbs span 14 pixels around their value's
    // pixel, on the track's rows.
    struct Case {
        const char *name;
        int thumbs;
        int values[3];
        int rangeMax;
        int x, y;
        std::vector<UINT> codes;
        int want[3];
        // The state expected after the press: 1 to 3 is a held thumb, 4 a track press that moved a
        // thumb without holding it, and 0 neither. The press that yields the thumb's own value
        // leaves 0 although it sends value and release codes.
        int hotPart;
    } cases[] = {
        {"track right of the thumb", 1, {50, 0, 0}, 255, 206, 4, {2, 5, 17, 4, 10}, {200, 0, 0}, 4},
        {"track left of the thumb", 1, {50, 0, 0}, 255, 26, 4, {3, 5, 17, 4, 10}, {20, 0, 0}, 4},
        // Range 0-10: x 122 gives the thumb's value 5 but lies left of its
        // rectangle (128 to 141).
        {"the thumb's own value beside it", 1, {5, 0, 0}, 10, 122, 4, {5, 17, 4, 10}, {5, 0, 0}, 0},
        {"on the thumb", 1, {50, 0, 0}, 255, 58, 4, {11, 8}, {52, 0, 0}, 1},
        {"overlap left of the first centre", 2, {50, 54, 0}, 255, 57, 4, {11, 8}, {51, 54, 0}, 1},
        {"overlap right of the first centre", 2, {50, 54, 0}, 255, 59, 4, {12, 8}, {50, 53, 0}, 2},
        {"second and third, left of the second centre", 3, {10, 150, 154}, 255, 157, 4, {12, 8}, {10, 151, 154}, 2},
        {"second and third, right of the second centre", 3, {10, 150, 154}, 255, 159, 4, {13, 8}, {10, 150, 153}, 3},
        {"two thumbs, the nearer moves", 2, {50, 200, 0}, 255, 186, 4, {6, 18, 4, 10}, {50, 180, 0}, 4},
        {"outside the track and the thumbs", 1, {50, 0, 0}, 255, 106, 15, {}, {50, 0, 0}, 0},
    };
    RecordingParent parent;
    auto slider = makeSlider<FCustomSimpleSlider>(parent, kWide);
    slider->pressMovesNearest = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        slider->thumbCount = c.thumbs;
        // The range is set for each case because one of them uses 0-10; otherwise it would carry
        // over to the cases after it.
        slider->rangeMax = c.rangeMax;
        std::copy(c.values, c.values + 3, slider->values);
        parent.codes.clear();
        slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(c.x, c.y));
        EXPECT_EQ(::GetCapture(), slider->m_hWnd);
        EXPECT_EQ(parent.codes, c.codes);
        // The arrays are copied into vectors because comparing them directly would compare
        // addresses and not the three values.
        EXPECT_EQ(std::vector<int>(slider->values, slider->values + 3), std::vector<int>(c.want, c.want + 3));
        EXPECT_EQ(slider->hotPart, c.hotPart);
        // Only a taken thumb follows the pointer; the release ends either.
        parent.codes.clear();
        slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(xOf(100), 4));
        const bool dragging = c.hotPart >= 1 && c.hotPart <= 3;
        // Only the first value is checked here. It moves to 100 when the first thumb is held; if
        // another thumb or none is held, it must stay as the press left it.
        EXPECT_EQ(slider->values[0], dragging && c.hotPart == 1 ? 100 : c.want[0]);
        slider->SendMessage(WM_LBUTTONUP, 0, at(xOf(100), 4));
        EXPECT_EQ(slider->hotPart, 0);
        if (dragging) {
            // The move puts its own codes before those of the release, so only the last two are
            // compared. This check keeps end() - 2 inside the vector.
            ASSERT_GE(parent.codes.size(), 2u);
            EXPECT_EQ(std::vector<UINT>(parent.codes.end() - 2, parent.codes.end()),
                      (std::vector<UINT>{kSliderReleased1 + c.hotPart - 1, kSliderReleased}));
        } else {
            // A track press has already sent its release codes, such as 17 and 10, together with
            // the press, so neither the move nor the real release adds any.
            EXPECT_EQ(parent.codes, std::vector<UINT>{});
        }
    }
}

// ---- pixels -------------------------------------------------------------------

constexpr COLORREF kUnder = RGB(255, 0, 255);

// Draws into a memory DC filled with kUnder, a colour the slider is not expected to paint, so that
// an untouched pixel can be told from a painted one. The expected system colours are read at run
// time and do not depend on the desktop's colour scheme.
TEST(Slider, HorizontalThumbAndGrooveReadBackPixelByPixel)
{
    RecordingParent parent;
    const CRect client(0, 0, 200, 20);
    auto slider = makeSlider<FCustomSimpleSlider>(parent, client);
    MemoryDC mem(200, 20, kUnder);
    slider->DrawSlider(&mem.dc(), client);
    const COLORREF black = stored(RGB(0, 0, 0)), light = stored(::GetSysColor(COLOR_BTNHIGHLIGHT)),
                   shadow = stored(::GetSysColor(COLOR_BTNSHADOW)), face = stored(::GetSysColor(COLOR_BTNFACE)),
                   light3d = stored(::GetSysColor(COLOR_3DLIGHT));
    // Thumb 1 at value 0: x = 6, base b = 9.
    const int x = 6, b = 9;
    EXPECT_EQ(mem.at(x + 1, b - 8), black);
    EXPECT_EQ(mem.at(x, b - 8), light);
    // The slopes leave the tip one column per row. The black one runs from 8, 2 to 13, 7 and the
    // light one from 5, 2 to 0, 7, which gives the full thumb width of 14 pixels.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(mem.at(x + 2 + i, b - 7 + i), black) << i;
        EXPECT_EQ(mem.at(x - 1 - i, b - 7 + i), light) << i;
    }
    for (int i = x - 5; i <= x + 7; ++i)
        EXPECT_EQ(mem.at(i, b - 1), black) << i;
    // The light edge keeps the left corner of the base row, so the black base above starts one
    // column further right, at x - 5.
    EXPECT_EQ(mem.at(x - 6, b - 1), light);
    EXPECT_EQ(mem.at(x, b - 4), face);
    EXPECT_EQ(mem.at(x + 4, b - 4), shadow); // the band inside the right slope
    EXPECT_EQ(mem.at(x, b - 2), shadow);     // the row above the base
    // The groove, away from the thumb: highlight outside, shadow, light, black.
    EXPECT_EQ(mem.at(150, 0), shadow);
    EXPECT_EQ(mem.at(150, 1), black);
    EXPECT_EQ(mem.at(150, 2), light3d);
    EXPECT_EQ(mem.at(150, 3), light);
    // Column 5 is within the thumb's width, but on row 1 the thumb has only its tip at columns 6
    // and 7, so the left end of the groove still shows.
    EXPECT_EQ(mem.at(5, 1), shadow);
    EXPECT_EQ(mem.at(194, 1), light);
    // The band in the face colour over the full width; below it, untouched.
    EXPECT_EQ(mem.at(199, 6), face);
    EXPECT_EQ(mem.at(100, 12), kUnder);
}

TEST(Slider, VerticalThumbPointsLeft)
{
    RecordingParent parent;
    const CRect client(0, 0, 20, 200);
    auto slider = makeSlider<FCustomSimpleSlider>(parent, client, true);
    slider->values[0] = 0; // y = 193, L = 1
    MemoryDC mem(20, 200, kUnder);
    slider->DrawSlider(&mem.dc(), client);
    const COLORREF light = stored(::GetSysColor(COLOR_BTNHIGHLIGHT)), face = stored(::GetSysColor(COLOR_BTNFACE)),
                   black = stored(RGB(0, 0, 0));
    // L is the left column of the thumb, where its tip is. The thumb covers rows y - 7 to y + 6,
    // here 186 to 199, so y is one row below 192, the last row of the track.
    const int L = 1, y = 193;
    EXPECT_EQ(mem.at(L, y - 1), light);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(mem.at(L + 1 + i, y - 2 - i), light) << i;
    EXPECT_EQ(mem.at(L + 7, y - 7), light);
    EXPECT_EQ(mem.at(L + 4, y - 2), face);
    EXPECT_EQ(mem.at(L + 7, y), black);
    EXPECT_EQ(mem.at(15, 100), kUnder);
}

// With three thumbs the faces go from shadow over the face colour to highlight. A single thumb has
// the plain face colour, as the pixel test above reads. The values lie 100 pixels apart, so no
// thumb covers another's sample.
TEST(Slider, ThumbFacesFollowTheThumbCount)
{
    RecordingParent parent;
    const CRect client(0, 0, 269, 20);
    auto slider = makeSlider<FCustomSimpleSlider>(parent, client);
    slider->thumbCount = 3;
    slider->values[0] = 20;
    slider->values[1] = 120;
    slider->values[2] = 220;
    MemoryDC mem(269, 20, kUnder);
    slider->DrawSlider(&mem.dc(), client);
    // Face pixel of each thumb: (x, b - 4) with x = value + 6.
    EXPECT_EQ(mem.at(xOf(20), 5), stored(::GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(mem.at(xOf(120), 5), stored(::GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(mem.at(xOf(220), 5), stored(::GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST(Slider, DisabledOverlayCoversEverySecondPixelOutsideTheTickBand)
{
    RecordingParent parent;
    const CRect client(0, 0, 40, 20);
    for (int ticks = 0; ticks <= 1; ++ticks) {
        SCOPED_TRACE(ticks);
        for (int variant = 0; variant < 2; ++variant) {
            std::unique_ptr<FCustomSimpleSlider> slider =
                variant ? std::unique_ptr<FCustomSimpleSlider>(makeSlider<FCustomSimpleSlider2>(parent, client))
                        : makeSlider<FCustomSimpleSlider>(parent, client);
            slider->ticks = ticks;
            const COLORREF face = stored(variant ? FCustomSimpleSlider2::kFace : ::GetSysColor(COLOR_BTNFACE));
            MemoryDC mem(40, 20, kUnder);
            // The overlay is drawn alone, without DrawSlider before it, so every pixel is either
            // the face colour or still kUnder.
            slider->DrawDisabled(&mem.dc(), client);
            int covered = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 40; ++x) {
                    // With ticks the top 6 rows stay free of the overlay, the same rows by which
                    // the layout moves the channel down.
                    const bool inBand = ticks == 1 && y < 6;
                    const COLORREF want = !inBand && (x + y) % 2 == 0 ? face : stored(kUnder);
                    // The first wrong pixel ends the whole test, which avoids hundreds of failures
                    // for one shifted pattern.
                    if (mem.at(x, y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " variant " << variant;
                        return;
                    }
                    covered += want == face;
                }
            // Half of each row of 40 is covered, 20 pixels, over 14 rows with ticks and 20
            // without: 280 or 400. The count also shows that the face colour differs from kUnder,
            // since otherwise the untouched pixels would be counted too.
            EXPECT_EQ(covered, ticks ? 14 * 20 : 20 * 20);
        }
    }
}

TEST(Slider, ColourSliderAsksItsOwnerToPaintTheChannel)
{
    RecordingParent parent;
    const CRect client(0, 0, 200, 30);
    auto slider = makeSlider<FCustomColorSlider>(parent, client);
    MemoryDC mem(200, 30, kUnder);
    slider->DrawSlider(&mem.dc(), client);
    // Drawing sends code 1 and nothing else. The check is an ASSERT because the next line reads
    // the first record, which has to exist.
    ASSERT_EQ(parent.codes, (std::vector<UINT>{1}));
    const FSliderNotify *n = reinterpret_cast<const FSliderNotify *>(parent.records[0].data());
    // The rectangle is the channel content and not the whole channel: 5, 0, 195, 22 less 2 pixels
    // on each side.
    EXPECT_EQ(CRect(n->rect), CRect(7, 2, 193, 20));
    EXPECT_NE(n->extra, 0);
}

TEST(Slider, Variant2PaintsItsBandBeige)
{
    RecordingParent parent;
    const CRect client(0, 0, 154, 11);
    auto slider = makeSlider<FCustomSimpleSlider2>(parent, client);
    // The maximum puts the thumb at the right end, away from the sampled columns 20 and 40.
    slider->values[0] = 255;
    MemoryDC mem(154, 11, kUnder);
    slider->DrawSlider(&mem.dc(), client);
    EXPECT_EQ(mem.at(20, 6), stored(FCustomSimpleSlider2::kFace));
    // The flatter channel: highlight less its last row, shadow, then black.
    EXPECT_EQ(mem.at(40, 0), stored(::GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(mem.at(40, 1), stored(RGB(0, 0, 0)));
    EXPECT_EQ(mem.at(40, 3), stored(FCustomSimpleSlider2::kFace)); // the band shows under the last row
}

} // namespace
