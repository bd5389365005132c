// The editing window's panels in a recording main window: the default
// palette and widths, the option edits' clamps, the opacity readout, the
// filled toggle, the rows shown for each tool, pop-up results, the palette
// saved on close, the mode button's frames; and a screenshot of the three
// panels with the preview bar (panels.png).
#include "album/model/StateStore.h"
#include "album/ui/CModeButton.h"
#include "album/ui/CPanelColor.h"
#include "album/ui/CPanelCommand.h"
#include "album/ui/CPanelOption.h"
#include "album/ui/CPanelPreview.h"
#include "framework/tools/PinselCommands.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/CmdFan2.h"
#include "framework/tools/CmdRect.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using QZTest::mainFrame;

namespace {

// A control that is missing or empty gives an empty string, and text beyond 63 characters is cut
// to fit the buffer.
std::string text(HWND parent, int id)
{
    char buf[64] = {};
    ::GetDlgItemTextA(parent, id, buf, sizeof buf);
    return buf;
}

// Reads the control's own style bit, not IsWindowVisible, so the answer does not depend on whether
// the parent is showing. An id without a control reads as hidden, because the style comes back as
// 0.
bool visible(HWND parent, int id) { return (::GetWindowLongA(::GetDlgItem(parent, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// Sends the panel the message a control sends its parent: id in the low word, notification code in
// the high word, the control's handle in lParam. SendMessage returns after the handler has run, so
// a caller can check the result on the next line.
void command(CWnd &panel, int id, int code)
{
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(panel.m_hWnd, id)));
}

// Presses and releases a button of a panel over itself.
void click(CWnd &button)
{
    // Both points are in the button's own client coordinates and lie a pixel apart inside it, so
    // the release counts as a click.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// The three panels side by side in the main window, connected as the main
// panel connects them.
struct Panels {
    Panels()
    {
        // The main frame is shared by all tests, so commands left by an earlier one are dropped
        // first. The second clear at the end drops what creating and showing the panels may send,
        // and a test then counts from zero.
        mainFrame().commands.clear();
        EXPECT_TRUE(tools.CreatePanel(CRect(4, 4, 207, 35), &mainFrame()));
        EXPECT_TRUE(options.CreatePanel(CRect(4, 40, 207, 95), &mainFrame()));
        EXPECT_TRUE(colours.CreatePanel(CRect(212, 4, 442, 85), &mainFrame()));
        // Without this link the option panel would not learn of a tool change. The row and clamp
        // tests rely on a click in one panel reaching the other.
        tools.setOptionPanel(&options);
        for (CWnd *w : {static_cast<CWnd *>(&tools), static_cast<CWnd *>(&options), static_cast<CWnd *>(&colours)})
            w->ShowWindow(SW_SHOW);
        mainFrame().commands.clear();
    }
    CPanelCommand tools;
    CPanelOption options;
    CPanelColor colours;
};

// Widens an 8-bit level to 16 bits by repeating the byte: 255 becomes 65535, 206 becomes 52942 and
// 0 stays 0.
uint16_t w(int v) { return static_cast<uint16_t>(v * 257); }

TEST(PanelColor, DefaultPaletteAndWidths)
{
    QZ::Array<QZ::WRGBColor> palette;
    CPanelColor::defaultPalette(palette);
    // The total is 30 single entries followed by nine rows of 15: 30 + 9 * 15 = 165.
    ASSERT_EQ(palette.size(), 165);
    struct Entry {
        int index, r, g, b;
    } entries[] = {
        {0, 255, 255, 255}, {1, 0, 0, 255},    {6, 255, 255, 0},  {7, 252, 252, 252}, {14, 145, 145, 145},
        {15, 0, 0, 0},      {16, 0, 0, 159},   {21, 159, 159, 0}, {22, 2, 2, 2},      {29, 109, 109, 109},
        {30, 206, 252, 252}, {31, 206, 234, 252}, {33, 215, 206, 252}, {38, 252, 215, 206}, {44, 206, 252, 234},
        {45, 163, 244, 244}, {105, 40, 163, 163}, {150, 2, 48, 48},  {157, 48, 2, 11},    {164, 2, 48, 30},
    };
    // The index is streamed into each check because a failure would otherwise not tell which entry
    // was wrong.
    for (const Entry &e : entries) {
        EXPECT_EQ(palette[e.index].red, w(e.r)) << e.index;
        EXPECT_EQ(palette[e.index].green, w(e.g)) << e.index;
        EXPECT_EQ(palette[e.index].blue, w(e.b)) << e.index;
        EXPECT_EQ(palette[e.index].extra, 0xFFFF) << e.index;
    }
    // Each of the nine rows: pattern 0 is (L, H, H), pattern 3 (A, L, H),
    // pattern 9 (H, B, L).
    const int levels[9][4] = {{206, 215, 234, 252}, {163, 179, 212, 244}, {124, 146, 189, 232},
                              {91, 116, 165, 214},  {63, 89, 140, 191},   {40, 65, 114, 163},
                              {22, 44, 87, 130},    {10, 26, 59, 91},     {2, 11, 30, 48}};
    for (int r = 0; r < 9; ++r) {
        const int L = levels[r][0], A = levels[r][1], B = levels[r][2], H = levels[r][3];
        // Row r starts at 30 + 15 * r. For r = 5 the first entry is 105, which the table above
        // lists as (40, 163, 163), that is L = 40 and H = 163. The highest index used is 39 + 15 *
        // 8 = 159, still inside the palette.
        const QZ::WRGBColor &p0 = palette[30 + 15 * r], &p3 = palette[33 + 15 * r], &p9 = palette[39 + 15 * r];
        EXPECT_EQ(p0.red, w(L)) << r;
        EXPECT_EQ(p0.green, w(H)) << r;
        EXPECT_EQ(p3.red, w(A)) << r;
        EXPECT_EQ(p3.green, w(L)) << r;
        EXPECT_EQ(p9.green, w(B)) << r;
        EXPECT_EQ(p9.blue, w(L)) << r;
    }
    QZ::Array<float> widths;
    CPanelColor::defaultLineWidths(widths);
    // The positions matter as well as the values: the pop-up test expects index 3 to be the
    // starting width of 8 and index 9 to be 200. All of these are whole numbers that a float holds
    // exactly, so plain equality is enough.
    const float want[] = {1, 2, 4, 8, 16, 30, 50, 70, 100, 200};
    ASSERT_EQ(widths.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(widths[i], want[i]);
}

TEST(PanelCommand, FilledToggleChangesTheKindAndThePictures)
{
    Panels panels;
    // A fresh panel has a tool chosen already, so the first click below is a change from kind 1 to
    // kind 5.
    EXPECT_EQ(panels.tools.toolKind(), 1);
    click(panels.tools.button(1010));
    EXPECT_EQ(panels.tools.toolKind(), 5);
    EXPECT_EQ(mainFrame().commands, std::vector<UINT>{32826});
    click(panels.tools.button(1012));
    EXPECT_TRUE(panels.tools.isFilled());
    // The toggle keeps the chosen tool and changes only its variant: kind 5 becomes 8 here and
    // goes back to 5 when the toggle is switched off.
    EXPECT_EQ(panels.tools.toolKind(), 8);
    // Each of the three shape buttons takes the picture four ids above its own, 1009 to 1013 and
    // so on. The toggle must change all three, not just the selected one.
    EXPECT_EQ(panels.tools.button(1009).getBitmapId(), 1013);
    EXPECT_EQ(panels.tools.button(1010).getBitmapId(), 1014);
    EXPECT_EQ(panels.tools.button(1011).getBitmapId(), 1015);
    EXPECT_EQ(panels.tools.button(1006).isSelected(), FALSE);
    // Help for the filled pictures while the toggle is on.
    CRect r;
    // The rectangle arrives in screen coordinates and the help message takes client ones, hence
    // the conversion. Two pixels in from the corner is inside the button.
    panels.tools.button(1010).GetWindowRect(&r);
    panels.tools.ScreenToClient(&r);
    // The answer is 0x10000 plus the id of the picture shown, not of the button: 0x3F6 is 1014.
    // With the toggle off, the same point gives 0x3F2, which is 1010.
    EXPECT_EQ(panels.tools.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), 0x103F6);
    click(panels.tools.button(1012));
    EXPECT_EQ(panels.tools.toolKind(), 5);
    EXPECT_EQ(panels.tools.button(1010).getBitmapId(), 1010);
    EXPECT_EQ(panels.tools.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), 0x103F2);
    // One command for choosing the tool, one for switching the toggle on and one for switching it
    // off.
    EXPECT_EQ(mainFrame().commands, (std::vector<UINT>{32826, 32826, 32826}));
    // A press released outside the button sends nothing.
    CToolButton &star = panels.tools.button(1011);
    // The press is inside and the release 300 pixels down is outside, so neither the tool nor the
    // command count may move.
    star.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    star.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 300));
    EXPECT_EQ(panels.tools.toolKind(), 5);
    EXPECT_EQ(mainFrame().commands.size(), 3u);
}

TEST(PanelBase, ToolTipsComeFromTheStringTableByControlId)
{
    Panels panels;
    // Shift-JIS bytes from an independent encoder (Python's cp932 codec).
    EXPECT_EQ(std::string(CPanelBase::toolTipText(::GetDlgItem(panels.tools.m_hWnd, 1006))),
              "\x91\x49\x91\xf0\x83\x63\x81\x5b\x83\x8b"); // 選択ツール
    EXPECT_EQ(std::string(CPanelBase::toolTipText(::GetDlgItem(panels.colours.m_hWnd, 1047))),
              "\x90\xfc\x83\x70\x83\x8c\x83\x62\x83\x67"); // 線パレット
    // A control without a tip text gives an empty string, not a failure.
    EXPECT_TRUE(CPanelBase::toolTipText(::GetDlgItem(panels.tools.m_hWnd, 1012)).IsEmpty());
    // The notification a tool tip sends for a child window.
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = nullptr;
    // With TTF_IDISHWND set, idFrom holds the child's window handle instead of its id, so the
    // panel has to get the id from the handle before it can look up the text.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(panels.tools.m_hWnd, 1011));
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    panels.tools.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    // Four bytes are two double-byte characters. Only the start of the text is compared, so
    // whatever follows it is left open.
    EXPECT_EQ(std::string(info.lpszText).substr(0, 4), "\x90\xaf\x8c\x60"); // 星形
}

// One row of the table: the tool button clicked, then whether each option row is expected to show,
// in the order of the ids array in the test.
struct ShowCase {
    UINT button;
    bool condition, corners, radius, ratio, line1, line2, line3;
};

TEST(PanelOption, RowsShownForEachTool)
{
    // The order must match the want array in the loop, since both are walked with the same index.
    const int ids[] = {1026, 1035, 1032, 1038, 1040, 1041, 1044};
    // The star has to stay last: the checks after the loop read the edits as the star's options
    // filled them.
    const ShowCase cases[] = {
        {1006, false, false, false, false, false, false, false},
        {1007, true, false, false, false, true, false, false},
        {1008, false, false, false, false, false, false, false},
        {1009, true, false, true, false, true, true, false},
        {1010, true, true, false, false, true, true, false},
        {1011, true, true, false, true, true, false, true},
    };
    Panels panels;
    for (const ShowCase &c : cases) {
        SCOPED_TRACE(c.button);
        click(panels.tools.button(c.button));
        // If the option panel did not follow the click, the visibility checks would be judging the
        // previous tool's rows, so the test stops here.
        ASSERT_EQ(panels.options.shownTool(), panels.tools.currentTool());
        const bool want[] = {c.condition, c.corners, c.radius, c.ratio, c.line1, c.line2, c.line3};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(visible(panels.options.m_hWnd, ids[i]), want[i]) << ids[i];
        if (c.condition) {
            // The condition picture depends on the tool: the line has one of its own and the three
            // closed shapes share the other.
            EXPECT_EQ(panels.options.selector().bitmapId(), c.button == 1007 ? 1043 : 1042);
        }
    }
    // The star's defaults as the edits show them: five corners, ratio 100 - 50.
    EXPECT_EQ(text(panels.options.m_hWnd, 1035), "5");
    EXPECT_EQ(text(panels.options.m_hWnd, 1038), "50");
    // Passing no tool hides the options again, which is checked on the condition control that the
    // star had showing.
    panels.options.showOptionsFor(nullptr);
    EXPECT_FALSE(visible(panels.options.m_hWnd, 1026));
}

// The paint a built tool draws with.
struct Paint {
    // The pointers are borrowed from the tool's attribute. A null line or fill means that paint is
    // absent or is not a plain colour, and without an attribute all three are null.
    const QZ::FStroke::AttrColor *attr;
    const QZ::FStroke::CatColor *line, *fill;
};
template <class Tool> Paint paintOf(YCmdBase *tool)
{
    // The cast on the reference throws if the current tool is not of the expected type, which
    // fails the test at once. The casts on the paints are on pointers and give null instead.
    const QZ::FStroke::AttrColor *a = dynamic_cast<Tool &>(*tool).tool.attribute;
    return {a, a ? dynamic_cast<const QZ::FStroke::CatColor *>(a->lineCat) : nullptr,
            a ? dynamic_cast<const QZ::FStroke::CatColor *>(a->fillCat) : nullptr};
}

TEST(PanelCommand, BuildsTheChosenToolsCommandWithThePanelsValues)
{
    Panels panels;
    const QZ::WRGBColor colour(0x1111, 0x2222, 0x3333, 0xFFFF);
    // The select tool: an edit command without a shape, the same every time.
    QZ::Pinsel::Cmd *select = panels.tools.buildTool(&colour, 65535.0f, 8.0f);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(dynamic_cast<QZ::Pinsel::CmdPathEdit2 &>(*select).shapeCommand, nullptr);
    // Building twice must return the same object, so a caller may compare pointers to see whether
    // the command changed.
    EXPECT_EQ(panels.tools.buildTool(&colour, 65535.0f, 8.0f), select);

    // The line: its colour as the line paint, half the width on each side.
    click(panels.tools.button(1007));
    // Opacity goes in on the scale up to 65535 and is stored as a fraction: 32767.5 / 65535 is
    // 0.5. The width of 6 is split over the two pen extents, so only their sum is checked.
    QZ::Pinsel::Cmd *line = panels.tools.buildTool(&colour, 32767.5f, 6.0f);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line, select);
    Paint p = paintOf<YCmdPathLine>(panels.tools.currentTool());
    ASSERT_NE(p.line, nullptr);
    EXPECT_EQ(p.fill, nullptr);
    EXPECT_EQ(p.line->green, 0x2222);
    EXPECT_FLOAT_EQ(p.attr->penExtent1 + p.attr->penExtent2, 6.0f);
    EXPECT_FLOAT_EQ(p.attr->opacity, 0.5f);
    // The tool and its shape command must share one attribute object, or a change of paint would
    // reach only one of them.
    EXPECT_EQ(dynamic_cast<YCmdPathLine &>(*panels.tools.currentTool()).shapeCommand()->attribute, p.attr);

    click(panels.tools.button(1008));
    ASSERT_NE(panels.tools.buildTool(&colour, 65535.0f, 2.0f), nullptr);
    EXPECT_NE(paintOf<YCmdPathFan>(panels.tools.currentTool()).line, nullptr);

    // The star takes the options as the option panel gave them, and the
    // filled toggle turns the paint into a fill without width.
    click(panels.tools.button(1011));
    HWND opt = panels.options.m_hWnd;
    ::SetDlgItemTextA(opt, 1035, "7");
    ::SetDlgItemTextA(opt, 1038, "30"); // the inner ratio 70 %
    // The two edits were filled without being left, so the values must have reached the tool as
    // the text changed. The shown 30 is kept as 100 - 30 = 70, which gives the inner ratio 0.7.
    QZ::Pinsel::Cmd *star = panels.tools.buildTool(&colour, 65535.0f, 4.0f);
    ASSERT_NE(star, nullptr);
    auto &starTool = dynamic_cast<YCmdPathStar &>(*panels.tools.currentTool());
    ASSERT_NE(starTool.shapeCommand(), nullptr);
    EXPECT_EQ(starTool.shapeCommand()->vertexCount, 7);
    EXPECT_NE(starTool.shapeCommand()->starFlag, 0);
    EXPECT_FLOAT_EQ(starTool.shapeCommand()->innerRatio, 0.7f);
    EXPECT_NE(paintOf<YCmdPathStar>(&starTool).line, nullptr);
    click(panels.tools.button(1012));
    // The command stays the same object while its paint changes, so the paint has to be read again
    // after this call. The earlier line paint is now null and the colour sits in the fill.
    EXPECT_EQ(panels.tools.buildTool(&colour, 65535.0f, 4.0f), star) << "the tool reuses its command";
    p = paintOf<YCmdPathStar>(&starTool);
    EXPECT_EQ(p.line, nullptr);
    ASSERT_NE(p.fill, nullptr);
    EXPECT_EQ(p.fill->blue, 0x3333);
    EXPECT_EQ(p.attr->penExtent1 + p.attr->penExtent2, 0.0f);

    // The filled toggle is still on from the star, so the rectangle and the oval are expected to
    // come out with a fill as well.
    click(panels.tools.button(1009));
    ASSERT_NE(panels.tools.buildTool(&colour, 65535.0f, 4.0f), nullptr);
    EXPECT_NE(paintOf<YCmdPathRect>(panels.tools.currentTool()).fill, nullptr);
    click(panels.tools.button(1010));
    ASSERT_NE(panels.tools.buildTool(&colour, 65535.0f, 4.0f), nullptr);
    EXPECT_NE(paintOf<YCmdPathOval>(panels.tools.currentTool()).fill, nullptr);

    // No button selected: nothing is built.
    panels.tools.button(1010).setSelected(FALSE);
    // Kind 0 stands for no tool chosen, and buildTool answers it with null, which a caller has to
    // allow for.
    EXPECT_EQ(panels.tools.toolKind(), 0);
    EXPECT_EQ(panels.tools.buildTool(&colour, 65535.0f, 4.0f), nullptr);
}

TEST(PanelOption, EditsClampWhatTheToolReceivesAndRewriteOnLeaving)
{
    Panels panels;
    click(panels.tools.button(1011)); // the star: corners, ratio and values
    YCmdBase *star = panels.tools.currentTool();
    ASSERT_EQ(star->kind(), 6);
    HWND opt = panels.options.m_hWnd;
    mainFrame().commands.clear();

    // A row gives the edit, the text typed, the parameter number the tool keeps it under, the
    // value stored there and the text shown after leaving. For the ratio the stored value is 100
    // minus the typed one: "130" gives -30, limited to 0 and shown as 100, while "-5" gives 105,
    // limited to 100 and shown as 0.
    struct Case {
        int id;
        const char *typed;
        int param, stored;
        const char *left; // the edit after leaving it
    } cases[] = {
        {1035, "1", 3, 0, "0"},         {1035, "2", 3, 0, "0"},      {1035, "40", 3, 32, "32"},
        {1035, "7", 3, 7, "7"},         {1035, "-4", 3, 0, "0"},     {1027, "0", 1, 1, "1"},
        {1027, "20000", 1, 15000, "15000"}, {1028, "250", 2, 250, "250"}, {1038, "30", 5, 70, "30"},
        {1038, "130", 5, 0, "100"},     {1038, "-5", 5, 100, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Counted afresh for each row, because the list keeps growing. Each typed text must add
        // exactly one command, even when the stored value stays as it was: "2" after "1" stores 0
        // both times.
        const size_t before = mainFrame().commands.size();
        ::SetDlgItemTextA(opt, c.id, c.typed); // EN_CHANGE
        EXPECT_EQ(star->getParam(c.param), c.stored);
        EXPECT_EQ(mainFrame().commands.size(), before + 1);
        // Leaving the edit is what rewrites its text. Until then the user's typing stands, even
        // though the tool already holds the limited value.
        command(panels.options, c.id, EN_KILLFOCUS);
        EXPECT_EQ(text(opt, c.id), c.left);
        EXPECT_EQ(star->getParam(c.param), c.stored); // rewriting is not a change
    }
    // The rectangle's corner radius.
    click(panels.tools.button(1009));
    YCmdBase *rect = panels.tools.currentTool();
    ::SetDlgItemTextA(opt, 1032, "150");
    // The radius is capped at 100 as soon as it is typed, and the edit shows the capped value only
    // after it is left.
    EXPECT_EQ(rect->getParam(4), 100);
    command(panels.options, 1032, EN_KILLFOCUS);
    EXPECT_EQ(text(opt, 1032), "100");
    // The condition enables the value edits.
    panels.options.selector().SendMessage(WM_COMMAND, 100 + 3, 0);
    // The selector takes command 100 + n as choice n and the tool stores n as parameter 0. Choice
    // 3 uses only the second value edit, so the first is disabled; choice 4 enables the first
    // again.
    EXPECT_EQ(rect->getParam(0), 3);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(opt, 1027)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(opt, 1028)));
    panels.options.selector().SendMessage(WM_COMMAND, 100 + 4, 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(opt, 1027)));
    EXPECT_EQ(mainFrame().commands.back(), 32826u);
    // Shown corner counts: stored 1 and 2 appear as 3 and 4.
    EXPECT_EQ(CPanelOption::shownCorners(1), 3);
    EXPECT_EQ(CPanelOption::shownCorners(2), 4);
    EXPECT_EQ(CPanelOption::shownCorners(0), 0);
    // The shown ratio is 100 minus the stored one and is limited as well: 100 - 140 would be -40,
    // so 0 is shown.
    EXPECT_EQ(CPanelOption::shownRatio(140), 0);
}

TEST(PanelColor, OpacityReadoutAndCommand)
{
    Panels panels;
    HWND col = panels.colours.m_hWnd;
    EXPECT_EQ(text(col, 1051), "100");
    // The percentage is cut, not rounded: 32768 * 100 / 65535 is just above 50 and gives 50, while
    // 32767 falls just below and reads 49 in the selection test.
    EXPECT_EQ(CPanelColor::opacityPercent(32768), 50);
    FCustomSimpleSlider2 &slider = panels.colours.opacitySlider();
    EXPECT_EQ(slider.rangeMin, 1);
    EXPECT_EQ(slider.rangeMax, 65535);
    // Setting the value and sending the notification by hand plays a drag without the mouse. The
    // change notification may update only the readout; the release stores the opacity and sends
    // the one command.
    slider.values[0] = 32768;
    slider.SendNotify(kSliderChanged);
    EXPECT_EQ(text(col, 1051), "50");
    EXPECT_EQ(panels.colours.getOpacity(), 65535); // only the release stores it
    EXPECT_TRUE(mainFrame().commands.empty());
    slider.SendNotify(kSliderReleased);
    EXPECT_EQ(panels.colours.getOpacity(), 32768);
    EXPECT_EQ(mainFrame().commands, std::vector<UINT>{32833});
    // The same form of answer as on the tool panel: 0x10000 plus the id of what lies under the
    // point, here 0x419, which is 1049.
    EXPECT_EQ(panels.colours.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(160, 60)), 0x10419);
}

// A pick in the pop-up's grid: the entry selected, then the grid's click
// notification to its panel.
template <class Popup> void pickIn(Popup *popup, int index, UINT listId)
{
    // The notification header carries no index, so the entry must be selected before it is sent. A
    // successful pick closes the pop-up, so callers ask the panel for its pointer again instead of
    // keeping the old one.
    popup->panel().list().SetCurSel(index);
    NMHDR header = {popup->panel().list().m_hWnd, listId, 1};
    popup->panel().SendMessage(WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&header));
}

TEST(PanelColor, PopUpPicksInsideThePaletteOnly)
{
    Panels panels;
    command(panels.colours, 1045, BN_CLICKED);
    ASSERT_NE(panels.colours.colourPopup(), nullptr);
    EXPECT_EQ(panels.colours.colourPopup()->GetCurSel(), 15); // black, the current colour
    // The palette has 165 entries, so 500 is no colour. The pop-up has to stay open, with the
    // colour unchanged and nothing sent.
    pickIn(panels.colours.colourPopup(), 500, 1106);
    ASSERT_NE(panels.colours.colourPopup(), nullptr) << "past the palette: nothing picked";
    EXPECT_EQ(panels.colours.getColor().red, 0);
    EXPECT_TRUE(mainFrame().commands.empty());
    panels.colours.colourPopup()->Close();
    EXPECT_EQ(panels.colours.colourPopup(), nullptr);

    command(panels.colours, 1045, BN_CLICKED);
    // Entry 4 is full red in the default palette. Unlike the pick past the end, it closes the
    // pop-up, is remembered as the palette index and sends one command.
    pickIn(panels.colours.colourPopup(), 4, 1106);
    EXPECT_EQ(panels.colours.colourPopup(), nullptr);
    EXPECT_EQ(panels.colours.getColor().red, 0xFFFF);
    EXPECT_EQ(panels.colours.getColor().green, 0);
    EXPECT_EQ(panels.colours.paletteIndex(), 4);
    EXPECT_EQ(mainFrame().commands, std::vector<UINT>{32833});

    command(panels.colours, 1047, BN_CLICKED);
    ASSERT_NE(panels.colours.linePopup(), nullptr);
    EXPECT_EQ(panels.colours.linePopup()->GetCurSel(), 3); // 8.0
    // An index of -1 means that nothing is selected. It is ignored like an index past the end: the
    // width stays at 8 and the pop-up stays open.
    pickIn(panels.colours.linePopup(), -1, 1108);
    EXPECT_EQ(panels.colours.getLineWidth(), 8.0f);
    ASSERT_NE(panels.colours.linePopup(), nullptr);
    panels.colours.linePopup()->Close();
    command(panels.colours, 1047, BN_CLICKED);
    pickIn(panels.colours.linePopup(), 9, 1108);
    EXPECT_EQ(panels.colours.getLineWidth(), 200.0f);
    // Four picks were made, but only the two valid ones sent a command, one for the colour and one
    // for the width.
    EXPECT_EQ(mainFrame().commands, (std::vector<UINT>{32833, 32834}));
}

TEST(PanelColor, PaletteSavedOnCloseReadsBack)
{
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    // GetTempPathA returns a path ending in a backslash, so the name is simply appended. A file
    // left by an earlier run is deleted next, or the panel would start from it instead of the
    // defaults.
    CString path = CString(dir) + "BramwickINF2.INI";
    ::DeleteFileA(path);
    StateStore store;
    // The store and path are set for the class, not for one panel, so they must be in place before
    // a panel is created.
    CPanelColor::setColourFile(&store, path);
    {
        CPanelColor panel;
        ASSERT_TRUE(panel.CreatePanel(CRect(0, 0, 230, 80), &mainFrame()));
        EXPECT_EQ(panel.palette().size(), 165); // no file: the defaults
        // Destroying the window is what writes the palette and widths to the file, so it has to
        // happen before the file is read below.
        panel.DestroyWindow();
    }
    // A second store does the reading, so the values come from the file and not from anything the
    // first one kept.
    StateStore reader;
    QZ::Array<QZ::WRGBColor> palette;
    QZ::Array<float> widths;
    ASSERT_TRUE(reader.loadColourFile(path, &palette, &widths));
    QZ::Array<QZ::WRGBColor> defaults;
    CPanelColor::defaultPalette(defaults);
    ASSERT_EQ(palette.size(), 165);
    for (int i = 0; i < 165; ++i) {
        EXPECT_EQ(palette[i].red, defaults[i].red) << i;
        EXPECT_EQ(palette[i].green, defaults[i].green) << i;
        EXPECT_EQ(palette[i].blue, defaults[i].blue) << i;
    }
    ASSERT_EQ(widths.size(), 10);
    EXPECT_EQ(widths[9], 200.0f);

    // A saved file that differs is what the next panel starts from.
    palette.removeAll();
    // One colour and one width, unlike the 165 and 10 defaults, so the sizes alone show that the
    // next panel took the file's lists and did not add to its own.
    palette.add(QZ::WRGBColor(1, 2, 3, 0xFFFF));
    widths.removeAll();
    widths.add(3.5f);
    ASSERT_TRUE(reader.saveColourFile(path, &palette, &widths));
    {
        CPanelColor panel;
        ASSERT_TRUE(panel.CreatePanel(CRect(0, 0, 230, 80), &mainFrame()));
        ASSERT_EQ(panel.palette().size(), 1);
        EXPECT_EQ(panel.palette()[0].blue, 3);
        EXPECT_EQ(panel.lineWidths()[0], 3.5f);
        panel.DestroyWindow();
    }
    // The store is a local of this test while the setting belongs to the class. Without this
    // reset, panels of later tests would be left with a pointer to a destroyed store.
    CPanelColor::setColourFile(nullptr, CString());
    ::DeleteFileA(path);
}

// One four-point unit painted by one colour attribute, in a document.
struct PaintedUnit {
    // Links the four corners of a 10 by 10 square first and then the unit built on them. The unit
    // has no paint until paint is called.
    PaintedUnit()
    {
        QZ::FStroke::Pt *p[4];
        const float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i) {
            p[i] = new QZ::FStroke::Pt(xy[i][0], xy[i][1]);
            doc.link(p[i]);
        }
        unit = new QZ::FStroke::UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(unit);
    }
    // Paints the unit; a kind of 0 leaves that paint out.
    void paint(int lineKind, const uint16_t line[3], int fillKind, const uint16_t fill[3], float opacity,
               float half1, float half2)
    {
        // Makes one paint, or null for kind 0. The first component also goes into the grey level,
        // so a grey paint of kind 1 takes its brightness from c[0].
        auto cat = [](int kind, const uint16_t c[3]) -> QZ::FStroke::Cat * {
            if (!kind)
                return nullptr;
            auto *paint = new QZ::FStroke::CatColor;
            paint->FColor::kind = kind;
            paint->red = c[0];
            paint->green = c[1];
            paint->blue = c[2];
            paint->gray = c[0];
            return paint;
        };
        // The line paint comes before the fill. The half-widths are set even when there is no line
        // paint, which lets a test check that they are then ignored.
        auto *attr = new QZ::FStroke::AttrColor(cat(lineKind, line), cat(fillKind, fill), opacity);
        attr->penExtent1 = half1;
        attr->penExtent2 = half2;
        doc.link(attr);
        unit->setAttr(attr, 0);
    }
    QZ::FStroke::Basis doc;
    QZ::FStroke::UnitBez *unit;
};

TEST(PanelColor, TakesColourOpacityAndWidthFromTheSelection)
{
    const uint16_t red[3] = {0xFFFF, 0, 0}, teal[3] = {0, 0x8080, 0x8080};
    // The opacity is scaled by 65535 and cut: 0.25 gives 16383.75, kept as 16383, and its
    // percentage of 24.99 is cut again to 24. In the same way 0.5 ends as 49 and 0.75 as 74.
    const struct {
        int lineKind, fillKind;
        float opacity, half1, half2;
        int wantOpacity;
        const char *wantPercent;
        COLORREF wantSample; // the colour shown
        uint16_t wantRed;
        float wantWidth;
    } cases[] = {
        // The line paint gives the colour and the width (the half-widths' sum).
        {2, 0, 0.5f, 1.5f, 2.5f, 32767, "49", RGB(255, 0, 0), 0xFFFF, 4.0f},
        // With both paints the fill's colour wins; the width still comes.
        {2, 2, 1.0f, 3.0f, 3.0f, 65535, "100", RGB(0, 128, 128), 0, 6.0f},
        // A fill alone gives the colour; the panel's width stays.
        {0, 2, 0.25f, 9.0f, 9.0f, 16383, "24", RGB(0, 128, 128), 0, 8.0f},
        // No paint: only the opacity.
        {0, 0, 0.75f, 9.0f, 9.0f, 49151, "74", RGB(0, 0, 0), 0, 8.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wantPercent);
        // New panels for each row, so each starts from black, full opacity and width 8. The rows
        // that expect width 8 or black depend on this.
        Panels panels;
        PaintedUnit unit;
        unit.paint(c.lineKind, red, c.fillKind, teal, c.opacity, c.half1, c.half2);
        HWND col = panels.colours.m_hWnd;

        // Three calls that must leave the panel alone: a document with nothing selected, no
        // document and no book. The casts choose the overload, which a bare nullptr could not do.
        panels.colours.updateFromSelection(&unit.doc); // nothing selected
        panels.colours.updateFromSelection(static_cast<QZ::FStroke::Basis *>(nullptr));
        panels.colours.updateFromSelection(static_cast<CAlbumBook *>(nullptr));
        EXPECT_EQ(panels.colours.getOpacity(), 65535);
        EXPECT_EQ(panels.colours.getLineWidth(), 8.0f);
        EXPECT_EQ(panels.colours.getColor().red, 0);

        unit.doc.select(unit.unit, false, false);
        panels.colours.updateFromSelection(&unit.doc);
        EXPECT_EQ(panels.colours.getOpacity(), c.wantOpacity);
        EXPECT_EQ(panels.colours.opacitySlider().values[0], c.wantOpacity);
        EXPECT_EQ(text(col, 1051), c.wantPercent);
        EXPECT_EQ(panels.colours.getColor().red, c.wantRed);
        // The colour's own extra component stays full for every row. The selection's opacity goes
        // to the opacity value and the slider, not into the colour.
        EXPECT_EQ(panels.colours.getColor().extra, 0xFFFF);
        // The sample holds an 8-bit colour, so the 16-bit 0x8080 of the teal fill appears there as
        // 128.
        EXPECT_EQ(panels.colours.colourSample().color(), c.wantSample);
        EXPECT_EQ(panels.colours.getLineWidth(), c.wantWidth);
        EXPECT_EQ(panels.colours.lineSample().lineWidth(), c.wantWidth);
        // Taking values over is no change of the user's: nothing is sent.
        EXPECT_TRUE(mainFrame().commands.empty());
    }
}

TEST(PanelColor, AGreySelectionShowsItsRgbForm)
{
    Panels panels;
    PaintedUnit unit;
    // Only the first component is set, so equal red, green and blue can only come from converting
    // the grey level. The exact level is left open; it just must not be black.
    const uint16_t grey[3] = {0x4040, 0, 0};
    unit.paint(1, grey, 0, grey, 1.0f, 0.5f, 0.5f);
    unit.doc.select(unit.unit, false, false);
    panels.colours.updateFromSelection(&unit.doc);
    const QZ::WRGBColor c = panels.colours.getColor();
    EXPECT_EQ(c.red, c.green);
    EXPECT_EQ(c.green, c.blue);
    EXPECT_GT(c.red, 0);
    EXPECT_EQ(panels.colours.getLineWidth(), 1.0f);
}

TEST(ModeButton, FramePickedInEachState)
{
    CModeButton button;
    // The states have an order of precedence: disabled beats everything, then selected beats
    // hover, and hover counts only on its own. The row with all three set must therefore give
    // frame 3.
    const struct {
        bool disabled, hover, selected;
        int frame;
    } cases[] = {{false, false, false, 0}, {false, true, false, 1}, {false, true, true, 2},
                 {false, false, true, 2},  {true, true, true, 3}};
    for (const auto &c : cases) {
        button.hover = c.hover;
        button.selected = c.selected;
        EXPECT_EQ(button.frameFor(c.disabled ? ODS_DISABLED : 0), c.frame);
    }
    // A release over the button selects it.
    CWnd &frame = mainFrame();
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(500, 300, 540, 330), &frame, 1297));
    button.selected = FALSE;
    button.hover = FALSE;
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The button is 40 pixels wide, so x = 300 is outside and the button stays unselected. The
    // focus must still end up on the frame.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 3));
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(::GetFocus(), frame.m_hWnd);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // Takes the focus on purpose between press and release, so the check below proves that the
    // release gives it back to the frame.
    button.SetFocus();
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(::GetFocus(), frame.m_hWnd);
    button.DestroyWindow();
}

// Dispatches messages until the time is up. Sleeping between rounds keeps the loop from spinning
// and gives the display time to catch up with what was drawn.
void pumpFor(DWORD ms)
{
    const DWORD until = ::GetTickCount() + ms;
    while (::GetTickCount() < until) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

// The pixels a window shows on the screen.
std::vector<COLORREF> shown(CWnd &w)
{
    // The copy is made from the screen at the window's place, not from the window's own device
    // context, so anything painted over the control shows up in the result.
    CRect r;
    w.GetWindowRect(&r);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made for the screen's context on purpose: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.Width(), r.Height());
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, r.Width(), r.Height(), screen, r.left, r.top, SRCCOPY);
    std::vector<COLORREF> px;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            px.push_back(::GetPixel(mem, x, y));
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return px;
}

TEST(Panels, APanelRepaintedAloneLeavesItsControlsShowing)
{
    Panels panels;
    // Everything is painted once and given time to settle, so that the first picture of each
    // control is a complete one.
    mainFrame().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pumpFor(300);
    struct Probe {
        CWnd *panel;
        CWnd *control;
    } probes[] = {
        {&panels.tools, &panels.tools.button(1007)},
        {&panels.colours, CWnd::FromHandle(::GetDlgItem(panels.colours.m_hWnd, 1048))},
        {&panels.options, CWnd::FromHandle(::GetDlgItem(panels.options.m_hWnd, 1026))},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(::GetDlgCtrlID(p.control->m_hWnd));
        const std::vector<COLORREF> before = shown(*p.control);
        // The panel's face is filled again, its controls are not told.
        p.panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
        pumpFor(200);
        // The vectors are compared inside EXPECT_TRUE, so a failure does not print their pixels.
        EXPECT_TRUE(shown(*p.control) == before);
    }
}

// The columns that hold dark (text) pixels in a strip of colours w wide.
std::pair<int, int> inkColumns(const std::vector<COLORREF> &px, int w)
{
    // Both stay -1 when the strip holds no dark pixel, so a caller has to check first before using
    // the width between them.
    int first = -1, last = -1;
    for (size_t i = 0; i < px.size(); ++i) {
        const COLORREF c = px[i];
        // The three channels add up to at most 765, so 384 is about the middle: a grey of 128
        // counts as background and one of 127 as ink.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384)
            continue;
        // The pixels are stored row by row, so the remainder is the column: with w = 200, pixel
        // 205 is column 5 of the second row. A wrong w would mix the columns.
        const int x = static_cast<int>(i % static_cast<size_t>(w));
        first = first < 0 ? x : std::min(first, x);
        last = std::max(last, x);
    }
    return {first, last};
}

// Every opacity the edit can show (0 to 100) fits its text area in the
// font it was given, the "％" stays clear of it, and on the screen "100"
// shows as wide as the same text drawn apart in that font.
TEST(PanelColor, TheOpacityEditShowsEveryValueWhole)
{
    Panels panels;
    HWND edit = ::GetDlgItem(panels.colours.m_hWnd, 1051);
    HWND unit = ::GetDlgItem(panels.colours.m_hWnd, 1052);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null when a control uses the system font, so this also proves that the
    // panel set a font.
    ASSERT_NE(font, nullptr);
    HDC dc = ::GetDC(edit);
    HGDIOBJ old = ::SelectObject(dc, font);
    int widest = 0;
    // All values are measured, since in a proportional font the longest text need not be the only
    // one to check.
    for (int v = 0; v <= 100; ++v) {
        const std::string t = std::to_string(v);
        SIZE size = {};
        ASSERT_TRUE(::GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &size));
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    // The formatting rectangle is the area the edit draws text in, in client coordinates. It is
    // smaller than the window, so measuring the window would overstate the room.
    RECT format = {};
    ::SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_GT(format.right - format.left, widest) << "room for the text and the caret";
    CRect e, u, panel;
    ::GetWindowRect(edit, &e);
    ::GetWindowRect(unit, &u);
    panels.colours.GetWindowRect(&panel);
    EXPECT_EQ(e.left - panel.left, 157);
    EXPECT_GE(u.left, e.right);
    EXPECT_EQ(u.left - e.right, 3) << "the gap of the layout";
    EXPECT_LE(u.right, panel.right);

    ASSERT_EQ(text(panels.colours.m_hWnd, 1051), "100");
    mainFrame().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pumpFor(300);
    // The edit's text area as the screen shows it (its frame left out).
    POINT origin = {format.left, format.top};
    ::ClientToScreen(edit, &origin);
    const int fw = format.right - format.left, fh = format.bottom - format.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP area = ::CreateCompatibleBitmap(screen, fw, fh);
    HGDIOBJ oldArea = ::SelectObject(mem, area);
    ::BitBlt(mem, 0, 0, fw, fh, screen, origin.x, origin.y, SRCCOPY);
    std::vector<COLORREF> onScreen;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
            onScreen.push_back(::GetPixel(mem, x, y));
    ::SelectObject(mem, oldArea);
    ::DeleteObject(area);
    const std::pair<int, int> ink = inkColumns(onScreen, fw);
    // Without this check a blank area would give -1 for both ends and a width of 0, which would
    // look like a measurement.
    ASSERT_GE(ink.first, 0) << "no text on the screen";
    // The reference: black on white in a memory bitmap, nothing to cut it.
    const int w = 200, h = 40;
    // The memory context is used again with a larger bitmap, which leaves room around the text
    // drawn at (10, 5).
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    HGDIOBJ oldFont = ::SelectObject(mem, font);
    RECT all = {0, 0, w, h};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(mem, RGB(0, 0, 0));
    ::SetBkMode(mem, TRANSPARENT);
    ::TextOutA(mem, 10, 5, "100", 3);
    std::vector<COLORREF> drawn;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            drawn.push_back(::GetPixel(mem, x, y));
    ::SelectObject(mem, oldFont);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    const std::pair<int, int> want = inkColumns(drawn, w);
    ASSERT_GE(want.first, 0);
    // The two texts start at different columns, so the distance from first to last ink column is
    // compared, not the positions. A digit cut off on either side would make the screen's distance
    // smaller.
    EXPECT_EQ(ink.second - ink.first, want.second - want.first) << "\"100\" shown whole";
    // Ink in the last column would suggest that the text runs on past the edge, so that column has
    // to stay clear.
    EXPECT_LT(ink.second, fw - 1) << "clear of the text area's right edge";
}

TEST(Panels, ScreenshotWithTheStarChosenAndThePreviewBar)
{
    Panels panels;
    click(panels.tools.button(1011));
    CPanelPreview preview;
    ASSERT_TRUE(preview.Create(&mainFrame(), WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE811));
    preview.SetWindowPos(nullptr, 0, 100, 640, 52, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Ten zoom entries, with the last one chosen at the start.
    EXPECT_EQ(preview.zoomList().GetCount(), 10);
    EXPECT_EQ(preview.zoomList().GetCurSel(), 9);
    EXPECT_FALSE(visible(preview.m_hWnd, 58116));
    EXPECT_TRUE(visible(preview.m_hWnd, 58115));
    // The bar asks for a fixed height of 52, the height it was placed with above, and for as much
    // width as the frame can give.
    EXPECT_EQ(preview.CalcFixedLayout(FALSE, TRUE), CSize(0x7FFF, 52));
    EXPECT_EQ(preview.SendMessage(WM_HELPHITTEST, 0, 0), 0x200C6);
    // Move the three panels below the bar for the picture.
    panels.tools.MoveWindow(4, 160, 203, 31);
    // The bar covers y from 100 to 152, so the panels start at 160 and none of them is hidden by
    // it in the picture.
    panels.options.MoveWindow(4, 196, 203, 55);
    panels.colours.MoveWindow(212, 160, 230, 81);
    mainFrame().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Wine shows what was drawn a little later: keep pumping for a while.
    const DWORD until = ::GetTickCount() + 600;
    while (::GetTickCount() < until) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(20);
    }
    // The picture is written only on request; the checks above run either way.
    if (QZTest::screenshotsWanted()) {
        EXPECT_TRUE(QZTest::screenshot("panels.png", mainFrame().m_hWnd));
    }
    // The main frame lives on after this test, so the bar is removed from it here.
    preview.DestroyWindow();
}

} // namespace
