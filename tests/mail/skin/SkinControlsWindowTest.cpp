// The composite widgets on the screen and the text edit on the system
// clipboard, under Wine:
// - the generator's window of a slider, a field with both bars, a list of
//   folders, a spin box and an edit with Japanese text and a selection,
//   drawn by its component and shown one to one; skin-controls.png;
// - copy and paste between two edits through "QZCEditTextChip" keep every
//   attribute, CF_TEXT holds the Shift-JIS bytes, and text that a second
//   process (skin_clipboard_put.exe) puts there pastes plain.
#include "mail/skin/Component.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinGraphics.h"
#include "tests/mail/skin/PlaneWindow.h"
#include "tests/mail/skin/SkinFixtures.h"
#include "tests/mfc/ui/Screenshot.h"

#include "platform/mfc/win32/WinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZ;
using namespace QZ::FWindow;
using Pt = SkinPlane8::Point;

void copyRows(void *user, Obj::Point at, const uint8_t *r, const uint8_t *g, const uint8_t *b, int w, int h)
{
    SkinPlaneSet &s = *static_cast<SkinPlaneSet *>(user);
    const uint8_t *src[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        SkinPlane8 piece(w, h, 0);
        piece.allocate(false);
        std::copy(src[i], src[i] + static_cast<size_t>(w) * h, piece.data);
        s[i].blit(Pt(0, 0), Pt(at.x, at.y), w, h, piece);
    }
}

struct Controls {
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    Component *window = nullptr;
    Controls()
    {
        SkinTest::Reader r(SkinTest::fixture("controls/controls.rec"));
        while (!r.atEnd())
            objects.emplace_back(readObject(r.arc, &table));
        table.resolveAll(true);
        window = dynamic_cast<Component *>(objects.back().get());
    }
};

// The clipboard's CF_TEXT bytes up to their NUL, as another program reads
// them.
std::string clipboardText()
{
    std::string out;
    if (!OpenClipboard(nullptr))
        return "(not opened)";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char *p = static_cast<const char *>(GlobalLock(h))) {
            out = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

std::string besideThisProgram(const char *name)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1) + name;
}

// Runs the other program and waits for it; its exit code.
DWORD runOtherProgram(const std::string &commandLine)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xFFFFFFFF;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

} // namespace

TEST(SkinControlsWindow, CompositeWidgetsOnTheScreen)
{
    SkinGraphics::instance().setSystem(nullptr); // GDI
    Controls c;
    ASSERT_NE(c.window, nullptr);
    auto *edit = dynamic_cast<ObjEditText *>(c.window->findObj("edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(std::string(edit->getText()), "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x93\xfc\x97\xcd\x97\x93 Edit");
    auto *folders = dynamic_cast<ObjList *>(c.window->findObj("folders"));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->itemCount(), 10);
    EXPECT_EQ(folders->selection, std::vector<int32_t>{1});
    // The edit is active and shows its selection.
    c.window->setFocusObj(edit, true);
    c.window->initComponent();

    SkinPlaneSet screen;
    screen.reset(3, 350, 216);
    c.window->update(copyRows, &screen);
    // Lists and fields paint on their first draw; a second update draws
    // what that first paint queued (the list's layout, its bar).
    c.window->update(copyRows, &screen);
    EXPECT_TRUE(folders->vBar->isVisible());
    auto *scrolled = dynamic_cast<ObjFieldWithScrollBar *>(c.window->findObj("scrolled"));
    ASSERT_NE(scrolled, nullptr);
    EXPECT_TRUE(scrolled->hBar->isVisible());
    EXPECT_TRUE(scrolled->vBar->isVisible());
    auto *slider = dynamic_cast<ObjSlider *>(c.window->findObj("slider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->knob, nullptr);

    QZTest::PlaneWindow shown(screen, 40, 40, "skin-controls");
    shown.refresh();
    const std::vector<uint32_t> pixels = shown.screenPixels();
    int wrong = 0;
    for (int y = 0; y < 216; ++y)
        for (int x = 0; x < 350; ++x) {
            const uint32_t expect = (screen[0].getValue(Pt(x, y)) << 16) | (screen[1].getValue(Pt(x, y)) << 8) |
                                    screen[2].getValue(Pt(x, y));
            wrong += pixels[static_cast<size_t>(y) * 350 + x] != expect;
        }
    EXPECT_EQ(wrong, 0);
    // The selected folder's look and the edit's selection colour show.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 350 + x]; };
    const uint32_t selectedRow = at(220 + 95, 10 + 1 + 18 + 2);
    EXPECT_GT(selectedRow & 0xFF, (selectedRow >> 16) & 0xFF); // blue over red
    EXPECT_EQ(at(220 + 95, 10 + 1 + 2), 0xFFFFFFu);
    // The slider's knob (dark border) at 40 per cent of its margins' range.
    const IntRect knob = slider->knob->getRect();
    EXPECT_EQ(at(10 + knob.left, 10 + 10), 0x5A6482u);
    QZTest::screenshot("skin-controls.png", shown.hwnd());
}

TEST(SkinControlsWindow, CopyAndPasteOverTheSystemClipboard)
{
    SkinGraphics::instance().setSystem(nullptr);
    CWinApp app("skin clipboard test");
    QZ::SkinPlaneSet planes;
    planes.reset(3, 10, 10);
    QZTest::PlaneWindow owner(planes, 0, 0, "clipboard owner");
    CWnd main;
    main.Attach(owner.hwnd());
    app.m_pMainWnd = &main;

    Component top(nullptr, nullptr, IntRect(0, 0, 399, 99), nullptr);
    auto *from = new ObjEditText(nullptr, nullptr, IntRect(0, 0, 199, 19), "\x93\xfa\x96\x7b\x8c\xea abc", 100);
    auto *to = new ObjEditText(nullptr, nullptr, IntRect(0, 30, 199, 49), "xy", 100);
    top.addChild(from);
    top.addChild(to);
    for (int i = 0; i < from->chars.count; ++i) {
        from->chars[i].colour = WRGBColor(0xAB00, 0x1200, 0x3400, 0xFFFF);
        from->chars[i].face.set("Arial");
        from->chars[i].size = 22.0f;
        from->chars[i].underline = 1;
    }
    // 日本語 and the space: the Shift-JIS bytes on CF_TEXT.
    from->setSelection(0, 4, false);
    top.setFocusObj(from, true);
    top.keyChar(3);
    EXPECT_EQ(clipboardText(), "\x93\xfa\x96\x7b\x8c\xea ");
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("QZCEditTextChip")));
    to->setSelection(1, 1, false);
    top.setFocusObj(to, true);
    top.keyChar(22);
    ASSERT_EQ(std::string(to->getText()), "x\x93\xfa\x96\x7b\x8c\xea y");
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(to->chars[i].colour.red, 0xAB00);
        EXPECT_STREQ(to->chars[i].face.c_str(), "Arial");
        EXPECT_EQ(to->chars[i].size, 22.0f);
        EXPECT_EQ(to->chars[i].underline, 1);
    }
    EXPECT_EQ(to->chars[0].underline, 0);

    // A second process empties the clipboard and leaves plain text: it
    // pastes in the typing attributes, without the copy buffer's.
    ASSERT_EQ(runOtherProgram("\"" + besideThisProgram("skin_clipboard_put.exe") + "\" \x8a\x4f\x82\xa9\x82\xe7"),
              0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA("QZCEditTextChip")));
    to->setSelection(0, 0, false);
    top.keyChar(22);
    ASSERT_EQ(std::string(to->getText()), "\x8a\x4f\x82\xa9\x82\xe7x\x93\xfa\x96\x7b\x8c\xea y");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(to->chars[i].underline, 0) << i;
    EXPECT_EQ(to->chars[0].colour.red, 0);

    // Cut in password mode deletes without touching the clipboard.
    to->password = true;
    to->setSelection(0, 3, false);
    top.keyChar(24);
    EXPECT_EQ(clipboardText(), "\x8a\x4f\x82\xa9\x82\xe7");
    EXPECT_EQ(to->chars.count, 6);

    app.m_pMainWnd = nullptr;
    main.Detach();
    editCopyBuffer().removeRange(0, editCopyBuffer().count);
}
