// The line choice dialog run modally: the width's limits in the edit, the
// edit leaving the list alone while the spin writes the selected entry, and
// the list handing its width to the edit.
#include "album/dialogs/CDlgLineChoice.h"
#include "album/dialogs/resource.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the line choice dialog modally and drives it from inside its own message loop. OnInitDialog
// posts WM_APP, so the script starts after initialisation has returned; WindowProc then runs the
// script and posts IDOK, which ends DoModal. The helpers type into the edit, move the focus away
// and read the text back, while spin() and list() hand out the child controls. The first test
// gathers values in locals during the script and checks them once the dialog has closed; the
// second uses a dialog object without a window.
class ScriptedLineChoice : public CDlgLineChoice {
public:
    explicit ScriptedLineChoice(std::function<void(ScriptedLineChoice &)> steps) : steps_(std::move(steps)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgLineChoice::OnInitDialog();
        PostMessage(WM_APP);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            steps_(*this);
            PostMessage(WM_COMMAND, IDOK);
            return 0;
        }
        return CDlgLineChoice::WindowProc(message, wParam, lParam);
    }
    void type(const char *text)
    {
        // The edit takes the focus first, so that a later leave() really makes it lose the focus.
        HWND edit = ::GetDlgItem(m_hWnd, IDC_LINE_EDIT);
        ::SetFocus(edit);
        ::SetWindowTextA(edit, text);
    }
    // The limited text is read after this move: typing "600" gives the width 500 at once, and the
    // edit is expected to read "500" once the focus has gone.
    void leave() { ::SetFocus(::GetDlgItem(m_hWnd, IDOK)); }
    std::string shown() const
    {
        char text[32] = {};
        ::GetDlgItemTextA(m_hWnd, IDC_LINE_EDIT, text, sizeof text);
        return text;
    }
    FCustomSpin &spin() { return spin_; }
    YCtrlLineList &list() { return list_; }

private:
    std::function<void(ScriptedLineChoice &)> steps_;
};

TEST(LineChoice, EditLimitsTheWidthAndSpinWritesTheEntry)
{
    QZTest::mainFrame();
    QZ::Array<float> widths;
    for (float w : {1.0f, 2.0f, 3.0f, 5.0f, 8.0f})
        widths.append(w);
    struct Typed {
        const char *text;
        float width;
        const char *after;
    };
    // The width is read while the edit has the focus, the text after it has left. "0" and "-4"
    // rise to 1, "600" falls to 500.
    const Typed typed[] = {{"0", 1, "1"}, {"-4", 1, "1"}, {"600", 500, "500"}, {"42", 42, "42"}};
    std::vector<float> got;
    std::vector<std::string> after;
    float entryAfterTyping = 0, entryAfterSpin = 0, widthAfterSpin = 0, widthFromList = 0;
    std::string initial, fromSpin, fromList, caption;
    ScriptedLineChoice dialog([&](ScriptedLineChoice &d) {
        char text[64] = {};
        ::GetWindowTextA(d.m_hWnd, text, sizeof text);
        caption = text;
        initial = d.shown();
        for (const Typed &t : typed) {
            d.type(t.text);
            got.push_back(d.width());
            d.leave();
            after.push_back(d.shown());
        }
        // Entry 2, the index handed in, is still 3: typing changed the dialog's width but not the
        // list.
        entryAfterTyping = d.widths()[2];
        // Setting the value and notifying by hand stands for a click on the spin. The 7 reaches
        // the entry, the width and the edit.
        d.spin().value = 7;
        d.spin().notifyParent(kSpinUp);
        entryAfterSpin = d.widths()[2];
        widthAfterSpin = d.width();
        fromSpin = d.shown();
        // Cells lie 31 pixels apart, so x = 4 * 31 + 2 = 126 falls in the fifth cell, whose width
        // is 8.
        d.list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4 * 31 + 2, 2));
        d.list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4 * 31 + 2, 2));
        widthFromList = d.width();
        fromList = d.shown();
    });
    ASSERT_TRUE(dialog.SetLineData(&widths, 2, 12.7f));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "\x90\x56\x8B\x4B\x82\xC9\x90\xFC\x82\xF0\x92\xC7\x89\xC1\x82\xB7\x82\xE9");
    EXPECT_EQ(initial, "12");
    for (size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_FLOAT_EQ(got[i], typed[i].width) << typed[i].text;
        EXPECT_EQ(after[i], typed[i].after) << typed[i].text;
    }
    EXPECT_FLOAT_EQ(entryAfterTyping, 3.0f);
    EXPECT_FLOAT_EQ(entryAfterSpin, 7.0f);
    EXPECT_FLOAT_EQ(widthAfterSpin, 7.0f);
    EXPECT_EQ(fromSpin, "7");
    EXPECT_FLOAT_EQ(widthFromList, 8.0f);
    EXPECT_EQ(fromList, "8");

    QZ::Array<float> back;
    // Three entries against the dialog's five: the copy must stop at the caller's size.
    back.append(0.0f);
    back.append(0.0f);
    back.append(0.0f);
    int index = 0;
    float width = 0;
    ASSERT_TRUE(dialog.GetLineData(&back, &index, &width));
    EXPECT_EQ(back.size(), 3); // only as many as the caller's list holds
    EXPECT_FLOAT_EQ(back[2], 7.0f);
    EXPECT_EQ(index, 2); // the index handed in, not the one picked
    EXPECT_FLOAT_EQ(width, 8.0f);
    EXPECT_FALSE(dialog.GetLineData(&back, nullptr, &width));
}

TEST(LineChoice, NoListLeavesNoWidthsAndSixteen)
{
    CDlgLineChoice dialog;
    // The 2.0 passed along with the null list is not taken over; the width reads 16.
    EXPECT_FALSE(dialog.SetLineData(nullptr, 3, 2.0f));
    EXPECT_EQ(dialog.widths().size(), 0);
    EXPECT_FLOAT_EQ(dialog.width(), 16.0f);
}

} // namespace
