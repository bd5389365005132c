// The swatch grid and the colour field under the mouse, with the parent's
// notifications recorded, and the field's picture against its axes.
#include "album/dialogs/ColorField.h"
#include "album/dialogs/YCtrlColorList.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A visible popup that serves as parent to the control under test and notes each WM_NOTIFY it
// receives. Tests declare it before the control, so the control is destroyed first and never
// outlives its parent window.
class NotifyRecorder : public CWnd {
public:
    NotifyRecorder()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "colours", WS_POPUP | WS_VISIBLE, CRect(300, 100, 700, 500), nullptr, 0);
    }
    ~NotifyRecorder() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
        codes.push_back({static_cast<UINT>(wParam), header->code});
        *result = 0;
        // TRUE marks the notification as handled, so MFC routes it no further.
        return TRUE;
    }
    // Control id first, then notification code, in order of arrival.
    std::vector<std::pair<UINT, UINT>> codes;
};

// Each coordinate is cut to sixteen bits, so a negative one keeps its sign when the control reads
// the word as signed.
LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Both messages are sent rather than posted, so the selection and the recorded notifications are
// complete on return.
void click(CWnd &control, int x, int y)
{
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    control.SendMessage(WM_LBUTTONUP, 0, at(x, y));
}

TEST(ColorField, AxesFollowTheHeldChannelWithTheBottomRowFirst)
{
    std::vector<uint8_t> bits(ColorField::kBytes);
    struct Case {
        int fixed;
        int x, y;          // field point, y upwards
        uint8_t b, g, r;   // the pixel's bytes
    };
    // The held channel is 1 red, 2 green or 3 blue, here at level 77. Holding red puts blue on x
    // and green on y; holding green puts blue on x and red on y; holding blue puts red on x and
    // green on y.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 77},       {1, 255, 0, 255, 0, 77}, {1, 0, 255, 0, 255, 77},
        {2, 10, 20, 10, 77, 20},   {3, 10, 20, 77, 20, 10}, {3, 255, 255, 77, 255, 255},
    };
    for (const Case &c : cases) {
        ColorField::build(bits.data(), c.fixed, 77);
        // Three bytes a pixel, blue first, with row 0 at the bottom of the picture.
        const uint8_t *p = bits.data() + c.y * ColorField::kStride + c.x * 3;
        EXPECT_EQ(p[0], c.b) << c.fixed << " " << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.g) << c.fixed << " " << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.r) << c.fixed << " " << c.x << "," << c.y;
    }
}

TEST(ColorField, EveryColourPassesTheCorrection)
{
    const ColorField::Correction previous = ColorField::installCorrection(
        [](uint32_t *out, uint32_t colour, int mode) { *out = mode == -1 ? colour ^ 0x00FFFFFFu : 0; });
    std::vector<uint8_t> bits(ColorField::kBytes);
    ColorField::build(bits.data(), 1, 0);
    // The correction is shared by all fields, so the former one goes back before anything is
    // checked.
    ColorField::installCorrection(previous);
    const uint8_t *p = bits.data() + 5 * ColorField::kStride + 9 * 3; // x 9 blue, y 5 green
    EXPECT_EQ(p[0], 255 - 9);
    EXPECT_EQ(p[1], 255 - 5);
    EXPECT_EQ(p[2], 255);
}

TEST(ColorPicker, EdgesOfTheFieldGiveTheEndsOfEachAxis)
{
    NotifyRecorder parent;
    YCtrlColorPickerFrame field;
    ASSERT_TRUE(field.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 210, 160), &parent, 1107 + 10));
    const QZ::WRGBColor grey(0x8080, 0x8080, 0x8080, 0xFFFF);
    for (int channel : {0, 1, 2}) {
        // The channel passed in counts from 0, while fixedChannel counts from 1.
        field.SetColor(&grey, channel);
        EXPECT_EQ(field.fixedChannel, channel + 1);
        // References to the two channels that the axes change, so each read after a click sees the
        // new value.
        int &x = channel == 2 ? field.red : field.blue;
        int &y = channel == 1 ? field.red : field.green;
        click(field, 0, 75);
        EXPECT_EQ(x, 0);
        // The field is 200 by 150 pixels: column 199 is the full level, and row 0 is the full
        // level at the top, with row 149 giving 0.
        click(field, 199, 75);
        EXPECT_EQ(x, 65535);
        click(field, 300, 75); // clamped to the right column
        EXPECT_EQ(x, 65535);
        click(field, 100, 0);
        EXPECT_EQ(y, 65535);
        click(field, 100, 149);
        EXPECT_EQ(y, 0);
        const int held = channel == 0 ? field.red : channel == 1 ? field.green : field.blue;
        EXPECT_EQ(held, 0x8080);
    }
    // Neither the null colour nor the channel out of range disturbs what is held.
    field.SetColor(nullptr, 7); // keeps the held channel
    EXPECT_EQ(field.fixedChannel, 3);
    ASSERT_FALSE(parent.codes.empty());
    for (const auto &c : parent.codes)
        EXPECT_EQ(c, (std::pair<UINT, UINT>{1117, 0}));
}

TEST(ColorList, ShortArraysLeaveWhiteCellsThatPickNothing)
{
    NotifyRecorder parent;
    QZ::Array<QZ::WRGBColor> colours;
    // Five colours for a grid of 165 cells, so cells from index 5 on have nothing to pick.
    for (int i = 0; i < 5; ++i)
        colours.append(QZ::WRGBColor(static_cast<uint16_t>(i * 0x3000), 0, 0, 0xFFFF));
    YCtrlColorList list;
    ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 231, 171), &parent, 1106));
    list.columns = 15;
    list.rows = 11;
    list.SetColors(&colours);
    list.SetCurSel(0);

    // Cells lie 15 pixels apart: x 33 falls in cell 2, while x 14 is the line after cell 0.
    EXPECT_EQ(list.hitTest(CPoint(2 * 15 + 3, 3)), 2);
    EXPECT_EQ(list.hitTest(CPoint(14, 3)), -1);        // a grid line
    EXPECT_EQ(list.hitTest(CPoint(6 * 15 + 3, 3)), -1); // past the colours
    EXPECT_EQ(list.hitTest(CPoint(-1, 3)), -1);

    click(list, 6 * 15 + 3, 3); // a white cell
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(parent.codes.empty());
    click(list, 2 * 15 + 3, 3);
    EXPECT_EQ(list.GetCurSel(), 2);
    // A press and release on one cell sends a single notification, with code 1.
    EXPECT_EQ(parent.codes, (std::vector<std::pair<UINT, UINT>>{{1106, 1}}));

    // Pressed, dragged over another, released outside: the selection moves
    // but nothing is sent.
    parent.codes.clear();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1 * 15 + 3, 3));
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(4 * 15 + 3, 3));
    EXPECT_EQ(list.GetCurSel(), 4);
    list.SendMessage(WM_LBUTTONUP, 0, at(400, 3));
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_TRUE(parent.codes.empty());
    // The capture must be let go even when the release picks nothing, or the list would go on
    // receiving the mouse.
    EXPECT_EQ(::GetCapture(), nullptr);

    // Small cells: 12 wide at a pitch of 13.
    list.SetSmallCells(true);
    // Cell 1 covers x 13 to 24, so 24 is its last pixel and 25 is already the line.
    EXPECT_EQ(list.hitTest(CPoint(13 + 11, 0)), 1);
    EXPECT_EQ(list.hitTest(CPoint(13 + 12, 0)), -1);
}

} // namespace
