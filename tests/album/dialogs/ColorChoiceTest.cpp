// The colour choice dialog run modally: its built-in palette against the
// table as text, the edits' limits, the selected swatch following the
// colour, "初期値", and a picture of the dialog.
#include "album/dialogs/CDlgColorChoice.h"
#include "album/dialogs/resource.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Eleven rows of fifteen colours, 165 in all, written as red, green, blue in hex. Each literal but
// the last ends in a space: adjacent literals are joined by the compiler, so without it the last
// word of one row and the first of the next would be read as a single word.
const char kTable[] =
    "FFFFFF 0000FF 00FF00 00FFFF FF0000 FF00FF FFFF00 FCFCFC EDEDED DDDDDD CECECE BFBFBF AFAFAF A0A0A0 919191 "
    "000000 00009F 009F00 009F9F 9F0000 9F009F 9F9F00 020202 111111 212121 303030 3F3F3F 4F4F4F 5E5E5E 6D6D6D "
    "CEFCFC CEEAFC CED7FC D7CEFC EACEFC FCCEFC FCCEEA FCCED7 FCD7CE FCEACE FCFCCE EAFCCE D7FCCE CEFCD7 CEFCEA "
    "A3F4F4 A3D4F4 A3B3F4 B3A3F4 D4A3F4 F4A3F4 F4A3D4 F4A3B3 F4B3A3 F4D4A3 F4F4A3 D4F4A3 B3F4A3 A3F4B3 A3F4D4 "
    "7CE8E8 7CBDE8 7C92E8 927CE8 BD7CE8 E87CE8 E87CBD E87C92 E8927C E8BD7C E8E87C BDE87C 92E87C 7CE892 7CE8BD "
    "5BD6D6 5BA5D6 5B74D6 745BD6 A55BD6 D65BD6 D65BA5 D65B74 D6745B D6A55B D6D65B A5D65B 74D65B 5BD674 5BD6A5 "
    "3FBFBF 3F8CBF 3F59BF 593FBF 8C3FBF BF3FBF BF3F8C BF3F59 BF593F BF8C3F BFBF3F 8CBF3F 59BF3F 3FBF59 3FBF8C "
    "28A3A3 2872A3 2841A3 4128A3 7228A3 A328A3 A32872 A32841 A34128 A37228 A3A328 72A328 41A328 28A341 28A372 "
    "168282 165782 162C82 2C1682 571682 821682 821657 82162C 822C16 825716 828216 578216 2C8216 16822C 168257 "
    "0A5B5B 0A3B5B 0A1A5B 1A0A5B 3B0A5B 5B0A5B 5B0A3B 5B0A1A 5B1A0A 5B3B0A 5B5B0A 3B5B0A 1A5B0A 0A5B1A 0A5B3B "
    "023030 021E30 020B30 0B0230 1E0230 300230 30021E 30020B 300B02 301E02 303002 1E3002 0B3002 02300B 02301E";

TEST(ColorChoice, BuiltInPaletteMatchesTheTable)
{
    // The palette is filled by a static call, so no dialog or window is needed here.
    QZ::Array<QZ::WRGBColor> palette;
    CDlgColorChoice::builtInPalette(palette);
    ASSERT_EQ(palette.size(), 165);
    std::istringstream words(kTable);
    std::string word;
    for (int i = 0; i < 165; ++i) {
        ASSERT_TRUE(words >> word);
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 16);
        // Each eight-bit level is written twice to widen it to sixteen bits, which equals
        // multiplying by 257: 9F becomes 9F9F. The last pair is the fourth channel, expected to be
        // FFFF in every swatch.
        const uint8_t bytes[8] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 16),
                                  static_cast<uint8_t>(v >> 8),  static_cast<uint8_t>(v >> 8),
                                  static_cast<uint8_t>(v),       static_cast<uint8_t>(v),
                                  0xFF, 0xFF};
        const QZ::WRGBColor &c = palette[i];
        const uint16_t got[4] = {c.red, c.green, c.blue, c.extra};
        // The pairs are joined high byte first by shifting, so the comparison does not depend on
        // the machine's byte order.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], bytes[2 * k] << 8 | bytes[2 * k + 1]) << i << " " << word;
    }
    // Nothing may be left over, so the table cannot hold more colours than the palette.
    EXPECT_FALSE(words >> word);
}

TEST(ColorChoice, EditTextsBecomeChannels)
{
    // The number is limited to 0 to 255 and then multiplied by 257, so that 255 reaches the full
    // 65535 and 128 gives 32896 (0x8080).
    EXPECT_EQ(CDlgColorChoice::channelFromEdit(300), 0xFFFF);
    EXPECT_EQ(CDlgColorChoice::channelFromEdit(256), 0xFFFF);
    EXPECT_EQ(CDlgColorChoice::channelFromEdit(255), 0xFFFF);
    EXPECT_EQ(CDlgColorChoice::channelFromEdit(128), 128 * 257);
    EXPECT_EQ(CDlgColorChoice::channelFromEdit(-5), 0);
}

std::string itemText(HWND dialog, int id)
{
    // At most 63 bytes are read and longer texts are cut; a control without text gives an empty
    // string.
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Runs the steps once the dialog is up, then ends it with OK.
class ScriptedColorChoice : public CDlgColorChoice {
public:
    explicit ScriptedColorChoice(std::function<void(ScriptedColorChoice &)> steps) : steps_(std::move(steps)) {}
    BOOL OnInitDialog() override
    {
        // The base runs first, so the controls exist before any step touches them. The steps are
        // posted rather than called, which lets the initialisation finish and the modal loop start
        // before they run.
        const BOOL result = CDlgColorChoice::OnInitDialog();
        PostMessage(WM_APP);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            steps_(*this);
            // OK is posted after the steps have returned, so it cannot close the dialog while a
            // step is still using its controls.
            PostMessage(WM_COMMAND, IDOK);
            return 0;
        }
        return CDlgColorChoice::WindowProc(message, wParam, lParam);
    }
    // Types the text into the edit (focus on it), then moves the focus on.
    void type(int id, const char *text)
    {
        HWND edit = ::GetDlgItem(m_hWnd, id);
        ::SetFocus(edit);
        ::SetWindowTextA(edit, text);
    }
    // Moving the focus to the OK button makes the edit lose it, the moment at which the dialog
    // rewrites the text with the level it took.
    void leave() { ::SetFocus(::GetDlgItem(m_hWnd, IDOK)); }
    // The click is sent, not posted, so its handler has finished when the next step reads the
    // result.
    void click(int id) { ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_CLICK, 0, 0); }
    bool checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
    YCtrlColorList &list() { return list_; }

private:
    std::function<void(ScriptedColorChoice &)> steps_;
};

TEST(ColorChoice, EditsClampAndShowTheirLevelAfterLeaving)
{
    QZTest::mainFrame();
    std::string shownRed, shownGreen, caption;
    // The starting values differ from the expected ones, so a script that never ran cannot pass.
    uint16_t red = 1, green = 1;
    int selected = 0;
    ScriptedColorChoice dialog([&](ScriptedColorChoice &d) {
        char text[64] = {};
        ::GetWindowTextA(d.m_hWnd, text, sizeof text);
        caption = text;
        selected = d.list().GetCurSel();
        d.type(IDC_COLOR_RED, "300");
        // The colour is read while the edit still has the focus: the limit must already apply on
        // the change itself, whereas the text is compared only after leaving.
        red = d.colour().red;
        d.leave();
        shownRed = itemText(d.m_hWnd, IDC_COLOR_RED);
        d.type(IDC_COLOR_GREEN, "-5");
        green = d.colour().green;
        d.leave();
        shownGreen = itemText(d.m_hWnd, IDC_COLOR_GREEN);
    });
    // No list and index -1 select the built-in palette with no swatch chosen.
    dialog.SetColorData(nullptr, -1, QZ::WRGBColor(0x1000, 0x2000, 0x3000, 0xFFFF));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "\x90\x56\x8B\x4B\x82\xC9\x90\x46\x82\xF0\x8D\xEC\x90\xAC\x82\xB7\x82\xE9");
    EXPECT_EQ(red, 0xFFFF);
    EXPECT_EQ(shownRed, "255");
    EXPECT_EQ(green, 0);
    EXPECT_EQ(shownGreen, "0");
    EXPECT_EQ(selected, -1);
    // Without a list and with no swatch selected, no swatch changed.
    QZ::Array<QZ::WRGBColor> palette, builtIn;
    // Any value but -1 would do here; it shows that the index is really written back.
    int index = 7;
    QZ::WRGBColor colour;
    dialog.GetColorData(&palette, &index, &colour);
    CDlgColorChoice::builtInPalette(builtIn);
    ASSERT_EQ(palette.size(), 165);
    for (int i = 0; i < 165; ++i)
        EXPECT_EQ(std::memcmp(&palette[i], &builtIn[i], sizeof palette[i]), 0) << i;
    EXPECT_EQ(index, -1);
    EXPECT_EQ(colour.red, 0xFFFF);
    EXPECT_EQ(colour.green, 0);
    // Blue was never typed into, so it keeps its sixteen-bit value. 0x3000 is no multiple of 257,
    // so a trip through the 0 to 255 edit would have changed it.
    EXPECT_EQ(colour.blue, 0x3000);
}

TEST(ColorChoice, TheSelectedSwatchFollowsAndDefaultsRestore)
{
    QZTest::mainFrame();
    QZ::Array<QZ::WRGBColor> mine;
    // Five swatches, far fewer than the built-in list, with an odd fourth channel, so that both
    // the restored size and the overwritten channel can be told apart from what was passed in.
    for (int i = 0; i < 5; ++i)
        mine.append(QZ::WRGBColor(static_cast<uint16_t>(i * 257), 0, 0, 0x1234));
    QZ::WRGBColor swatch3, afterDefaults;
    bool onlyR = false, gChecked = false;
    int paletteSize = 0;
    bool shot = false;
    ScriptedColorChoice dialog([&](ScriptedColorChoice &d) {
        d.type(IDC_COLOR_BLUE, "200");
        d.leave();
        // The swatch is copied now, because the defaults button further down replaces the whole
        // list.
        swatch3 = d.swatches()[3];
        d.click(IDC_COLOR_HOLD_G);
        // The button state and the dialog's own channel number, counted from 0 for red, have to
        // agree.
        gChecked = d.checked(IDC_COLOR_HOLD_G) && d.fixedChannel() == 1;
        // The posted steps can run before the modal loop has shown the dialog, so it is shown and
        // painted at once for the picture.
        d.ShowWindow(SW_SHOW);
        ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shot = QZTest::screenshot("color-choice.png", d.m_hWnd);
        d.click(IDC_COLOR_DEFAULTS);
        afterDefaults = d.colour();
        // Restoring the defaults also moves the held channel from green back to red.
        onlyR = d.checked(IDC_COLOR_HOLD_R) && !d.checked(IDC_COLOR_HOLD_G) && !d.checked(IDC_COLOR_HOLD_B) &&
                d.fixedChannel() == 0;
        paletteSize = d.swatches().size();
    });
    dialog.SetColorData(&mine, 3, QZ::WRGBColor(0x1111, 0x2222, 0x3333, 0xFFFF));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(swatch3.red, 0x1111);
    EXPECT_EQ(swatch3.green, 0x2222);
    // Only blue was typed, 200 x 257 = 51400; red and green come from the colour passed in, not
    // from the swatch's former value.
    EXPECT_EQ(swatch3.blue, 200 * 257);
    EXPECT_EQ(swatch3.extra, 0xFFFF); // all four channels written
    EXPECT_TRUE(gChecked);
    EXPECT_TRUE(onlyR);
    EXPECT_EQ(afterDefaults.red, 0xFFFF);
    EXPECT_EQ(afterDefaults.green, 0xFFFF);
    EXPECT_EQ(afterDefaults.blue, 0xFFFF);
    EXPECT_EQ(paletteSize, 165);
    QZ::Array<QZ::WRGBColor> back;
    int index = 0;
    dialog.GetColorData(&back, &index, nullptr);
    EXPECT_EQ(back.size(), 165); // the caller's list handed back replaced
    // The selected index outlives the change of palette.
    EXPECT_EQ(index, 3);
    // The picture counts only where a screenshot runner is present; elsewhere the rest of the test
    // still holds.
    if (QZTest::screenshotsWanted()) {
        EXPECT_TRUE(shot);
    }
}

} // namespace
