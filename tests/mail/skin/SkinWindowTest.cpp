// The skinned window and its hosts on a real window system (Wine, Xvfb):
// window files from a bank folder written by tools/make-mail-skins (copied
// to a temporary folder, so that state files can be written), their shaped
// regions, the messages of the window procedure as a recording client and
// tree see them, frame-role drags, the modal loop and the drop-down limits.
#include "framework/core/Err.h"
#include "mail/skin/Bank.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/ObjComboBox.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/WindowState.h"
#include "mail/skin/win32/FDialog.h"
#include "tests/mail/skin/PlaneWindow.h"
#include "tests/mail/skin/SkinFixtures.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZ;
using namespace QZ::FWindow;

// Hidden first: Wine takes seconds to destroy a visible window. The
// panels are made hidden for the same reason; messages reach them alike.
void closeWindow(CWnd &w)
{
    w.ShowWindow(SW_HIDE);
    w.DestroyWindow();
}

struct Recorder : ComponentInfo {
    std::vector<int32_t> events;
    void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *, intptr_t, intptr_t) override
    {
        events.push_back(code);
    }
};

// A panel that counts the tree calls the window procedure makes.
class Panel : public FDialog {
public:
    Panel(const char *name, CWnd *parent = nullptr, DWORD style = WS_POPUP, uint32_t flags = StateFromFile)
        : FDialog(name, nullptr, parent, flags, false, nullptr, style, WS_EX_TOOLWINDOW)
    {
        setComponentInfo(&recorder, false);
    }
    ~Panel() override
    {
        setComponentInfo(nullptr, false);
        closeWindow(*this);
    }
    bool mouseMove(Point p) override
    {
        ++moves;
        return FDialog::mouseMove(p);
    }
    void keyDown(uint32_t key) override
    {
        ++keys;
        FDialog::keyDown(key);
    }
    void mouseWheel(int32_t amount) override
    {
        wheel = amount;
        FDialog::mouseWheel(amount);
    }
    void tick() override
    {
        ++ticks;
        FDialog::tick();
    }
    Recorder recorder;
    int moves = 0, keys = 0, ticks = 0, wheel = 0;
};

// The generated bank folder, copied; the bank loaded from it.
struct BankFolder {
    QZTest::TempDir dir;
    std::unique_ptr<Bank> bank;
    BankFolder()
    {
        for (const char *name : {"FWindowBank.fwb", "status.fwd", "full.fwd", "none.fwd", "damaged.fwd", "status.hm"})
            QZTest::writeFileBytes(dir.file(name), SkinTest::fixture(std::string("window/") + name));
        clearHelpTable();
        bank.reset(loadBank(dir.file("FWindowBank.fwb").c_str()));
    }
    ~BankFolder() { clearHelpTable(); }
};

IntRect windowRect(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    return IntRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

TEST(SkinWindow, BuildsFromTheBankFolder)
{
    BankFolder folder;
    Panel status("status");
    EXPECT_EQ(std::string(status.windowFilePath().c_str()), folder.dir.file("status.fwd"));
    EXPECT_EQ(std::string(status.stateFilePath().c_str()), folder.dir.file("status.var"));
    ASSERT_NE(status.findObj("ok"), nullptr);

    bool thrown = false;
    try {
        Panel missing("missing");
    } catch (CFileException *e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    int32_t code = 0;
    try {
        Panel damaged("damaged");
    } catch (Err e) {
        code = e;
    }
    EXPECT_EQ(code, 100005);
}

TEST(SkinWindow, TheMaskShapesTheRegion)
{
    BankFolder folder;
    Panel status("status"), full("full"), none("none");
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(status.GetSafeHwnd(), region), ERROR);
    const int row[5] = {1, 1, 0, 0, 1};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(PtInRegion(region, x, 0) != 0, row[x] != 0) << x;
    EXPECT_TRUE(PtInRegion(region, 2, 1));
    EXPECT_TRUE(PtInRegion(region, 199, 99));
    EXPECT_FALSE(PtInRegion(region, 200, 99));

    RECT box;
    ASSERT_EQ(GetWindowRgn(full.GetSafeHwnd(), region), SIMPLEREGION);
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.bottom, 100);
    EXPECT_EQ(GetWindowRgn(none.GetSafeHwnd(), region), NULLREGION);
    DeleteObject(region);
}

TEST(SkinWindow, MessagesBecomeWindowEventsAndTreeCalls)
{
    BankFolder folder;
    Panel status("status");
    HWND w = status.GetSafeHwnd();
    auto count = [&](int32_t code) {
        int n = 0;
        for (int32_t e : status.recorder.events)
            n += e == code;
        return n;
    };
    status.recorder.events.clear();
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(count(WndMouseMove), 2);
    EXPECT_EQ(status.moves, 1);

    const int ticks = status.ticks;
    SendMessageA(w, WM_USER + 1000, 0, 0);
    EXPECT_EQ(count(WndTimer), 1);
    EXPECT_EQ(status.ticks, ticks + 1);

    // Help: a named object's id, else the window's; a window without an
    // entry answers -1.
    EXPECT_EQ(SendMessageA(w, 0x0366, 0, MAKELPARAM(50, 30)), 0x10064);
    EXPECT_EQ(SendMessageA(w, 0x0366, 0, MAKELPARAM(50, 60)), 0x20001);
    {
        Panel full("full");
        EXPECT_EQ(SendMessageA(full.GetSafeHwnd(), 0x0366, 0, MAKELPARAM(50, 30)), -1);
    }

    // No input device: keys and buttons pass by, the wheel does not.
    status.setInputDevice(false);
    status.recorder.events.clear();
    SendMessageA(w, WM_KEYDOWN, 'A', 0);
    SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(30, 40));
    SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(status.keys, 0);
    EXPECT_EQ(status.recorder.events, std::vector<int32_t>{WndMouseWheel});
    EXPECT_EQ(status.wheel, -120);
    status.setInputDevice(true);
    SendMessageA(w, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(status.keys, 1);

    // The default processing of WM_CLOSE destroys the window first.
    status.recorder.events.clear();
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    ASSERT_EQ(count(WndDestroy), 1);
    ASSERT_EQ(count(WndClose), 1);
    auto at = [&](int32_t code) {
        for (size_t i = 0; i < status.recorder.events.size(); ++i)
            if (status.recorder.events[i] == code)
                return i;
        return status.recorder.events.size();
    };
    EXPECT_LT(at(WndDestroy), at(WndClose));
}

namespace {
struct ImeCall {
    HWND window = nullptr;
    int x = 0, y = 0, height = 0;
} gIme;
} // namespace

TEST(SkinWindow, CompositionWindowAtTheWindowsPlace)
{
    BankFolder folder;
    Panel status("status");
    status.moveWindow(IntRect(120, 80, 319, 179));
    setImePlacer([](HWND w, int x, int y, int height) { gIme = {w, x, y, height}; });
    status.findObj("label")->parent()->setImeWindow(7, 9, 15, 0);
    setImePlacer(nullptr);
    EXPECT_EQ(gIme.window, status.GetSafeHwnd());
    EXPECT_EQ(gIme.x, 127);
    EXPECT_EQ(gIme.y, 89);
    EXPECT_EQ(gIme.height, 15);
}

TEST(SkinWindow, FrameRolesMoveAndResize)
{
    BankFolder folder;
    Panel status("status");
    status.moveWindow(IntRect(300, 200, 499, 299));
    Obj *edge = nullptr;
    for (int i = 0; i < status.childCount(); ++i)
        if (status.child(i)->getID() == 4)
            edge = status.child(i);
    ASSERT_NE(edge, nullptr);
    // The left edge dragged far right: the minimum width (50) wins and the
    // right edge stays.
    status.frameButtonDown(7, edge, Obj::Point(1, 5));
    status.frameButtonMove(7, edge, Obj::Point(301, 5));
    status.frameButtonUp(7, edge, Obj::Point(301, 5));
    EXPECT_EQ(windowRect(status.GetSafeHwnd()), IntRect(450, 200, 500, 300));
    // A minimum above the maximum: the minimum.
    status.minWidth = 300;
    status.maxWidth = 200;
    status.frameButtonDown(8, edge, Obj::Point(0, 0));
    status.frameButtonMove(8, edge, Obj::Point(10, 0));
    status.frameButtonUp(8, edge, Obj::Point(10, 0));
    RECT r;
    GetWindowRect(status.GetSafeHwnd(), &r);
    EXPECT_EQ(r.right - r.left, 300);
    // Role 12 on a modeless window only ends the drag.
    Obj *cancel = status.findObj("cancel");
    status.frameButtonDown(12, cancel, Obj::Point(0, 0));
    status.frameButtonUp(12, cancel, Obj::Point(0, 0));
    EXPECT_TRUE(IsWindow(status.GetSafeHwnd()));
}

TEST(SkinWindow, HostRectanglesAndDropDownLimits)
{
    BankFolder folder;
    FModalDialog modal("status", nullptr, nullptr, StateFromFile, false, nullptr, WS_POPUP, 0);
    modal.moveWindow(IntRect(100, 50, 399, 249));
    EXPECT_EQ(windowRect(modal.GetSafeHwnd()), IntRect(100, 50, 400, 250));
    EXPECT_EQ(modal.getWindowRect(), IntRect(100, 50, 399, 249));
    modal.moveWindow(modal.getWindowRect());
    EXPECT_EQ(windowRect(modal.GetSafeHwnd()), IntRect(100, 50, 400, 250));

    IntRect out;
    modal.setRect(IntRect(0, 0, 199, 299), false);
    modal.fitRect(out, IntRect(0, 10, 50, 1000), IntRect(), 0, true);
    EXPECT_EQ(out, IntRect(0, 10, 50, 499));

    // A child panel 30 pixels below its parent's client top, whose client
    // area is 150 high: drop-downs end 120 below the panel's top.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 400, 150, nullptr, nullptr));
    {
        Panel child("status", &parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
        child.moveWindow(IntRect(20, 30, 219, 129));
        EXPECT_EQ(child.getWindowRect(), IntRect(20, 30, 219, 129));
        child.fitRect(out, IntRect(5, 20, 60, 400), IntRect(), 0, true);
        EXPECT_EQ(out, IntRect(5, 20, 60, 120));
        child.fitRect(out, IntRect(5, 20, 60, 100), IntRect(), 0, true);
        EXPECT_EQ(out.bottom, 100);
    }
    closeWindow(parent);
}

TEST(SkinWindow, ModalLoopEndsByItsButtonsAndSavesTheState)
{
    BankFolder folder;
    const std::string var = folder.dir.file("status.var");
    struct Case {
        const char *button;
        int result;
    } cases[] = {{"ok", 1}, {"cancel", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        FModalDialog modal("status", nullptr, nullptr, StateFromFile, false, nullptr, WS_POPUP, 0);
        modal.moveWindow(IntRect(140, 90, 339, 189));
        const IntRect b = modal.findObj(c.button)->getRect();
        const LPARAM at = MAKELPARAM(b.left + 5, b.top + 5);
        PostMessageA(modal.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(modal.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        EXPECT_EQ(modal.doModal(), c.result);
        // The file's flags (load and save the location) wrote the place.
        EXPECT_EQ(QZTest::readFileBytes(var).substr(0, 21), "loc,140,90,339,189,\r\n");
        closeWindow(modal);
    }
    // The saved place comes back with the next window.
    FModalDialog again("status", nullptr, nullptr, StateFromFile, false, nullptr, WS_POPUP, 0);
    EXPECT_EQ(again.getWindowRect(), IntRect(140, 90, 339, 189));
    closeWindow(again);
}

TEST(SkinWindow, AWindowThatCannotBeCreatedThrows)
{
    BankFolder folder;
    bool thrown = false;
    try {
        // A child window without a parent cannot be made.
        FDialog orphan("status", nullptr, nullptr, StateFromFile, false, nullptr, WS_CHILD, 0);
    } catch (CResourceException *e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

namespace {

// The program's own skin from the build tree.
struct ProgramSkin {
    std::unique_ptr<Bank> bank;
    ProgramSkin()
    {
        SkinGraphics::instance().setSystem(nullptr); // GDI
        clearHelpTable();
        bank.reset(loadBank(QZTest::treePath(QZ_MAIL_SKIN_FOLDER, "FWindowBank.fwb").c_str()));
    }
    ~ProgramSkin() { clearHelpTable(); }
};

void click(HWND w, const IntRect &r)
{
    const LPARAM at = MAKELPARAM(r.left + 3, r.top + 3);
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(w, WM_LBUTTONUP, 0, at);
}

} // namespace

TEST(SkinWindow, TheProgramsPanelsAndItsModalWindow)
{
    ProgramSkin skin;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr, nullptr));
    // The document window's panels: child tool windows of the frame, sized
    // by their window files.
    for (const char *name : {"vscrollbar", "status", "editbar", "MEditTBox", "TransmitBox", "MGMenu", "MTBar"}) {
        SCOPED_TRACE(name);
        FDialog panel(name, nullptr, &frame, StateFromFile, false, nullptr, 0x46000000, 0x80);
        ASSERT_TRUE(IsWindow(panel.GetSafeHwnd()));
        EXPECT_EQ(::GetParent(panel.GetSafeHwnd()), frame.GetSafeHwnd());
        const IntRect area = panel.getAreaRect();
        const IntRect shown = panel.getWindowRect();
        EXPECT_EQ(shown.right - shown.left, area.right - area.left);
        EXPECT_EQ(shown.bottom - shown.top, area.bottom - area.top);
        closeWindow(panel);
    }
    // The main frame's modal window ends by its close button (role 2).
    FModalDialog modal("FWindow1.fwd", nullptr, &frame, StateFromFile, false, nullptr, 0xC0000000, 0);
    click(modal.GetSafeHwnd(), modal.findObj("Close")->getRect());
    EXPECT_EQ(modal.doModal(), 0);
    closeWindow(modal);
    closeWindow(frame);
}

TEST(SkinWindow, AShapedPanelBesideTheModalWindowWithItsListOpen)
{
    ProgramSkin skin;
    CWnd backdrop;
    ASSERT_TRUE(backdrop.CreateEx(0, nullptr, "skin-window", WS_POPUP | WS_VISIBLE, 30, 30, 540, 330, nullptr,
                                  nullptr));
    FDialog menu("MGMenu", nullptr, nullptr, StateFromFile, false, nullptr, WS_POPUP, WS_EX_TOOLWINDOW);
    FModalDialog window("FWindow1", nullptr, nullptr, StateFromFile, false, nullptr, WS_POPUP, 0);
    menu.moveWindow(IntRect(50, 60, 209, 179));
    window.moveWindow(IntRect(240, 40, 539, 239));
    menu.ShowWindow(SW_SHOWNOACTIVATE);
    window.ShowWindow(SW_SHOWNOACTIVATE);
    auto *folder = dynamic_cast<ObjComboBox *>(window.findObj("Folder"));
    ASSERT_NE(folder, nullptr);
    folder->openList();
    ASSERT_TRUE(folder->isListOpen());
    QZTest::pumpMessages(400);

    // The open list lies outside the window's shape: the region takes it in
    // and the window grows to hold it.
    const IntRect list = folder->list->getRect();
    EXPECT_GT(list.bottom, 199);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window.GetSafeHwnd(), region), ERROR);
    EXPECT_TRUE(PtInRegion(region, list.left + 5, list.bottom - 2));
    EXPECT_FALSE(PtInRegion(region, 1, 1)); // a cut corner
    const IntRect grown = windowRect(window.GetSafeHwnd());
    EXPECT_EQ(grown.bottom - grown.top, list.bottom);
    QZTest::screenshot("skin-window.png", backdrop.GetSafeHwnd());

    folder->closeList();
    ASSERT_NE(GetWindowRgn(window.GetSafeHwnd(), region), ERROR);
    EXPECT_FALSE(PtInRegion(region, list.left + 5, list.bottom - 2));
    DeleteObject(region);
    closeWindow(window);
    closeWindow(menu);
    closeWindow(backdrop);
}
