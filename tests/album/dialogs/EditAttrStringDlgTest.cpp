// The text attribute dialog under Wine, made modeless over text attributes:
// its fields as a user types into them, the common attributes of several
// texts, the font list, the sample boxes' menus, the text file inserted
// through the open dialog (answered by a helper thread), OK and Cancel of
// the modal entry, the edge box's menu answered by the keyboard, and
// pictures of both forms.
#include "album/dialogs/resource.h"
#include "tests/album/dialogs/DialogScript.h"
#include "tests/album/dialogs/EditorDialogKit.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace EditorKit;
using QZ::FStroke::TextChip;

namespace {

// Adds typing into and reading from the dialog's controls to the editor fixture.
class AttrDialog : public EditorWindow {
protected:
    // A field's text as typed: its change notification follows.
    void type(int id, const char *text, UINT code)
    {
        HWND control = ::GetDlgItem(dialog->m_hWnd, id);
        ::SetWindowTextA(control, text);
        // Setting an edit's text raises EN_CHANGE by itself, but a combo box sends no
        // CBN_EDITCHANGE for text set by a program, so that one is sent by hand.
        if (code == CBN_EDITCHANGE)
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(control));
        pump();
    }
    // An empty result also stands for a field left blank because the selected texts differ.
    std::string text(int id)
    {
        char buffer[64] = {};
        ::GetDlgItemTextA(dialog->m_hWnd, id, buffer, sizeof buffer);
        return buffer;
    }
};

// Answers a dialog of the process: the open dialog of the title with a file
// name typed and OK, or (no title) a message box with OK after noting its
// text.
class Answer {
public:
    // The thread starts inside the constructor. The title is kept as a pointer and has to outlive
    // the object, while the name is held as its own string.
    Answer(const char *title, std::string name) : title_(title), name_(std::move(name)), t_([this] { run(); }) {}
    // Waits for the thread, which gives up after 400 tries of 25 ms, about ten seconds, if no
    // dialog appears.
    ~Answer() { t_.join(); }
    bool found() const { return found_; }
    std::string message;

private:
    HWND find() const
    {
        if (title_)
            return ::FindWindowA("#32770", title_);
        // Walks the top-level dialogs and takes a visible one of this process that has a control
        // 0xFFFF, the id of a message box's text. That control tells the box apart from other
        // dialogs open at the time.
        for (HWND h = nullptr; (h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) != nullptr;) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid == ::GetCurrentProcessId() && ::GetDlgItem(h, 0xFFFF) && ::IsWindowVisible(h))
                return h;
        }
        return nullptr;
    }
    void run()
    {
        for (int i = 0; i < 400 && !found_; ++i) {
            HWND dlg = find();
            if (!dlg) {
                ::Sleep(25);
                continue;
            }
            // Setting the flag also ends the loop, so one object answers one dialog.
            found_ = true;
            if (title_) {
                ::SendMessageA(dlg, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(name_.c_str()));
            } else {
                char text[256] = {};
                ::GetDlgItemTextA(dlg, 0xFFFF, text, sizeof text);
                // The text is stored before OK is posted, so it is complete by the time the box
                // closes and the test goes on to read it.
                message = text;
            }
            ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
        }
    }
    const char *title_;
    std::string name_;
    // Written by the helper thread and read by the test, hence atomic.
    std::atomic<bool> found_{false};
    // Declared last because members are initialised in order of declaration: everything the thread
    // uses must exist before it starts.
    std::thread t_;
};

} // namespace

TEST_F(AttrDialog, OpacitySizesAndSpacingFromTheirFields)
{
    open("ab");
    EXPECT_EQ(text(IDC_ATTR_OPACITY), "100");
    EXPECT_EQ(dialog->opacitySlider.values[0], 100);
    // The field's 0 to 100 is spread over 0 to 65535 in the attributes.
    type(IDC_ATTR_OPACITY, "0", EN_CHANGE);
    EXPECT_EQ(dialog->common.opacity, 0);
    EXPECT_EQ(editor().text[0].opacity, 0) << "applied to the selection";
    type(IDC_ATTR_OPACITY, "100", EN_CHANGE);
    EXPECT_EQ(dialog->common.opacity, 65535);
    type(IDC_ATTR_OPACITY, "150", EN_CHANGE);
    EXPECT_EQ(dialog->opacitySlider.values[0], 100) << "the slider moves, limited";
    EXPECT_EQ(dialog->common.opacity, 65535) << "150 changes nothing";

    type(IDC_ATTR_SIZE, "0", CBN_EDITCHANGE);
    // Points are pixels x 0.72, so 1 point is stored as about 1.389 pixels.
    EXPECT_FLOAT_EQ(editor().text[0].size, 1 / 0.72f) << "a size of 0 becomes 1 point";
    type(IDC_ATTR_SPACING, "7.2", CBN_EDITCHANGE);
    // 7.2 points / 0.72 = 10 pixels.
    EXPECT_FLOAT_EQ(editor().text[1].charSpace, 10);
    type(IDC_ATTR_SPACING, "600", CBN_EDITCHANGE);
    EXPECT_FLOAT_EQ(editor().text[1].charSpace, 10) << "600 is ignored";
    type(IDC_ATTR_SPACING, "", CBN_EDITCHANGE);
    // An emptied field takes its group out of the mask, so the spacing no longer counts as a
    // common attribute.
    EXPECT_FALSE(dialog->common.mask & TextChip::GroupCharSpace);

    // 30 pixels show as 21.6 points.
    dialog->common.size = 30;
    // Refills the fields from the common attributes: 30 x 0.72 = 21.6.
    dialog->showAttributes();
    EXPECT_EQ(text(IDC_ATTR_SIZE), "21.6");
}

TEST_F(AttrDialog, TheFontListHoldsNoVerticalFaces)
{
    open("ab");
    const int n = dialog->fontBox.GetCount();
    // An empty list would let the loop below pass without checking anything.
    EXPECT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        CString face;
        dialog->fontBox.GetLBText(i, face);
        // Windows marks the vertical variant of a face with a leading @.
        EXPECT_NE(face[0], '@') << static_cast<const char *>(face);
    }
    // A face the list does not name shows as "ＭＳ Ｐ明朝".
    ASSERT_EQ(dialog->fontBox.FindStringExact(-1, "IPAGothic"), CB_ERR);
    // Checked on its own, because a missing selection and a missing face are both CB_ERR and would
    // compare equal in the next line.
    EXPECT_NE(dialog->fontBox.GetCurSel(), CB_ERR);
    EXPECT_EQ(dialog->fontBox.GetCurSel(), dialog->fontBox.FindStringExact(-1, "ＭＳ Ｐ明朝"));
}

TEST_F(AttrDialog, SeveralTextsShowTheirSharedAttributesAndOkAtOnce)
{
    // The second text shares the colour of the first but not its size, giving one common and one
    // mixed attribute.
    QZ::FStroke::AttrString second;
    second.runs.append(new QZ::FStroke::FatFontSize(30));
    second.runs.append(new QZ::FStroke::FatColor(QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF)));
    second.runs.append(new QZ::FStroke::FatString("xy"));
    extra = &second;
    open("ab");
    // With several texts the characters cannot be edited, only their attributes, and OK is
    // available without any change first.
    EXPECT_FALSE(editor().IsWindowEnabled());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDOK)));
    EXPECT_TRUE(dialog->common.mask & TextChip::GroupColour) << "both red";
    EXPECT_FALSE(dialog->common.mask & TextChip::GroupSize) << "20 and 30";
    EXPECT_EQ(text(IDC_ATTR_SIZE), "");
    // The second text is local to this test, so the fixture must not keep a pointer to it.
    extra = nullptr;
}

TEST_F(AttrDialog, TheSampleBoxMenuChecksWhatTheEffectIs)
{
    TextChip common;
    common.edge = 1;
    common.edgeWidth = 3;
    EditAttrStringDlg::SubMenu menu(common, TextAttrValues::Effect::Edge);
    ASSERT_EQ(menu.GetMenuItemCount(), 6);
    // An edge of width 3 matches the preset at offset 1, whose command carries the check mark.
    EXPECT_EQ(menu.GetMenuState(TextAttrValues::kCommandPreset + 1, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED)) << "中";
    // Without the group's bit the edge is not common to the selection, and no command may be
    // checked, even though edge and width still hold their old values.
    common.mask &= ~TextChip::GroupEdge; // mixed
    EditAttrStringDlg::SubMenu mixed(common, TextAttrValues::Effect::Edge);
    for (UINT id : {1000u, 1001u, 1002u, 1003u, 1100u})
        EXPECT_EQ(mixed.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED, 0u) << id;
}

TEST_F(AttrDialog, ATextFileIsInsertedUpTo500HalfWidthCharacters)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("text.txt");
    // Written in binary so that the line end stays two bytes. The 499 letters and the carriage
    // return make exactly 500; the line feed is the 501st and sets off the message.
    std::ofstream(path, std::ios::binary) << std::string(499, 'a') << "\r\nbc";
    open("");
    {
        Answer file("挿入するテキストファイルを開く", path);
        // Both helpers must be waiting before the command is sent, since SendMessage returns only
        // after the open dialog and the message box have been closed.
        Answer box(nullptr, "");
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTR_INSERT_FILE, BN_CLICKED), 0);
        ASSERT_TRUE(file.found());
        // One more than fits: the line feed is dropped by the editor later,
        // but counts while reading.
        EXPECT_TRUE(box.found());
        EXPECT_EQ(box.message, "半角で500文字を超える文字は挿入されません。");
    }
    // 499 letters, the carriage return at index 499, and the closing entry that an empty text
    // already has.
    ASSERT_EQ(editor().text.count, 1 + 499 + 1);
    EXPECT_EQ(editor().text[499].code, 13);
}

TEST_F(AttrDialog, TheEntryAnswersOkWithNewAttributesAndCancelWithNone)
{
    open("ab");
    // The modeless dialog goes first, so the helper's search by title can meet only the modal one.
    dialog->DestroyWindow();
    QZ::Array<QZ::FStroke::Base *> edited;
    edited.append(&attr);
    {
        DialogScript cancel("ﾃｷｽﾄ編集", nullptr, IDCANCEL);
        // 0x8000 is the answer to Cancel and 0x8001 the answer to OK. The second argument chooses
        // the form, and with it the title the helper waits for.
        EXPECT_EQ(editTextAttributes(&edited, true), 0x8000);
        EXPECT_TRUE(cancel.found());
    }
    ASSERT_EQ(edited.count, 1);
    // Cancel leaves the very same object in the list.
    EXPECT_EQ(edited[0], &attr);
    const int runs = attr.runs.count;
    {
        DialogScript ok("図形文字編集", nullptr, IDOK);
        EXPECT_EQ(editTextAttributes(&edited, false), 0x8001);
        EXPECT_TRUE(ok.found());
    }
    ASSERT_EQ(edited.count, 1);
    ASSERT_NE(edited[0], &attr);
    // After OK the list holds a new object that the test has to delete, while the former one still
    // belongs to the fixture.
    std::unique_ptr<QZ::FStroke::AttrString> made(static_cast<QZ::FStroke::AttrString *>(edited[0]));
    QZ::String plain;
    made->plainText(plain);
    EXPECT_STREQ(plain.c_str(), "ab");
    EXPECT_EQ(attr.runs.count, runs) << "the text before is untouched";
}

TEST_F(AttrDialog, BothFormsOfTheDialogShowTheirControls)
{
    if (!QZTest::screenshotsWanted())
        GTEST_SKIP() << "no screenshot runner";
    for (bool text : {true, false}) {
        open(text ? "夏の思い出\r2024" : "夏の思い出", text);
        ::RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // About half a second of handled messages lets the controls finish drawing before the
        // picture is taken.
        for (int i = 0; i < 5; ++i) {
            pump();
            ::Sleep(100);
        }
        EXPECT_TRUE(QZTest::screenshot(text ? "text-attributes-text.png" : "text-attributes-shape.png", dialog->m_hWnd));
    }
}

TEST_F(AttrDialog, TheAlignmentButtonsShowTheParagraphs)
{
    open("ab\rcd");
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_ATTR_LEFT), static_cast<UINT>(BST_CHECKED));
    // An empty selection within the first paragraph is enough, as alignment applies to whole
    // paragraphs.
    editor().setSelection(1, 1, true, true);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTR_CENTRE, BN_CLICKED), 0);
    pump();
    // A paragraph's alignment is read from its closing entry. In "ab", return, "cd" the return is
    // entry 2 and the end of the text entry 5.
    EXPECT_EQ(editor().text[2].alignCode, 3) << "the first paragraph centred";
    EXPECT_EQ(editor().text[5].alignCode, 1);
    editor().setSelection(0, -1, true, true);
    // With both paragraphs selected, one left and one centred, neither button may be down.
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_ATTR_LEFT), static_cast<UINT>(BST_UNCHECKED)) << "mixed";
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_ATTR_CENTRE), static_cast<UINT>(BST_UNCHECKED));
}

// A click on the shape form's edge box opens its menu; "中" chosen there by
// the keyboard, as a user would, gives every character a 2-pixel edge, and
// the box names it.
TEST_F(AttrDialog, TheEdgeBoxsMenuSetsAMiddleEdge)
{
    open("夏の思い出", false);
    editor().setSelection(0, -1, true, true);
    // The characters start without an edge, so the one found later can only come from the menu.
    ASSERT_EQ(editor().text[0].edge, 0);
    std::atomic<bool> answered{false};
    // The click does not return while the menu is open, so the keys have to come from another
    // thread started beforehand. It looks for #32768, the window class of menus.
    std::thread menuAnswer([&answered] {
        for (int i = 0; i < 400 && !answered; ++i) {
            HWND menu = ::FindWindowA("#32768", nullptr);
            if (!menu || !::IsWindowVisible(menu)) {
                ::Sleep(25);
                continue;
            }
            ::Sleep(100);
            // なし, then the presets: the third press lands on "中".
            for (int k = 0; k < 3; ++k)
                ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
            ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
            answered = true;
        }
    });
    RECT box;
    ::GetWindowRect(::GetDlgItem(dialog->m_hWnd, IDC_ATTR_EDGE), &box);
    // The middle of the box, turned from screen into client coordinates for the mouse messages.
    POINT inside = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ::ScreenToClient(dialog->m_hWnd, &inside);
    mouse(WM_LBUTTONDOWN, inside);
    mouse(WM_LBUTTONUP, inside);
    // Joined before the assertion, because a failed ASSERT leaves the function, and destroying a
    // thread still joinable ends the program.
    menuAnswer.join();
    ASSERT_TRUE(answered) << "no menu opened";
    pump();

    // The last entry is the closing one, not a character, and is left out.
    for (int i = 0; i + 1 < editor().text.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor().text[i].edge, 1);
        EXPECT_FLOAT_EQ(editor().text[i].edgeWidth, 2);
    }
    EXPECT_TRUE(dialog->common.mask & TextChip::GroupEdge);
    EXPECT_EQ(TextAttrValues::checkedCommand(dialog->common, TextAttrValues::Effect::Edge),
              TextAttrValues::kCommandPreset + 1);
    // The box names the preset in black on white at its left and shows the
    // edge's colour (black) at its right, no longer crossed on white.
    ::RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump();
    // The box's rectangle is in screen coordinates, whereas GetPixel on this device context needs
    // client ones.
    RECT inClient = box;
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT *>(&inClient), 2);
    // Splits the box into the name on the left and the colour swatch on the right.
    const int middle = (inClient.left + inClient.right) / 2 + 1;
    HDC dc = ::GetDC(dialog->m_hWnd);
    int nameBlack = 0, nameWhite = 0, swatchBlack = 0, swatch = 0;
    for (int y = inClient.top; y < inClient.bottom; ++y)
        for (int x = inClient.left; x < inClient.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y) & 0xFFFFFF;
            if (x < middle) {
                nameBlack += c == RGB(0, 0, 0);
                nameWhite += c == RGB(255, 255, 255);
            } else {
                ++swatch;
                swatchBlack += c == RGB(0, 0, 0);
            }
        }
    ::ReleaseDC(dialog->m_hWnd, dc);
    EXPECT_GT(nameBlack, 10) << "the name drawn";
    // More white than black means dark letters on a light ground; an inverted box would fail here.
    EXPECT_GT(nameWhite, nameBlack) << "on white";
    // Every pixel of the right half has to be black, so a single line of the former cross on white
    // would fail.
    EXPECT_EQ(swatchBlack, swatch) << "the swatch in the edge's colour";
}
