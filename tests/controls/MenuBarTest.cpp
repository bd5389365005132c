// The drawn menu bar: the keyboard table driven by fake messages, with the
// pop-up tracking recorded instead of run; the cells' layout; the commands
// a top-level item posts; the hit test in context-help mode.
#include "controls/FMenuBarCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class HostFrame : public CFrameWnd, public FMenuBarCtrl::Host {
public:
    // The last menu selection, as the album's frame keeps it, and every
    // pop-up opened and command received.
    void OnMenuSelect(UINT, UINT flags, HMENU menu)
    {
        if (!menu && flags == 0xFFFF) {
            popup = 0;
            selected = nullptr;
            return;
        }
        popup = (flags & MF_POPUP) ? 1 : 0;
        selected = menu;
    }
    void OnInitMenuPopup(CMenu *menu, UINT, BOOL)
    {
        opened.push_back(menu ? menu->m_hMenu : nullptr);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<HMENU> opened;
    std::vector<UINT> commands;
    void getMenuSelectState(int &isPopup, HMENU &menu) const override
    {
        isPopup = popup;
        menu = selected;
    }
    bool inContextHelpMode() const override { return helpMode; }
    int popup = 0;
    HMENU selected = nullptr;
    bool helpMode = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostFrame, CFrameWnd)
ON_WM_MENUSELECT()
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

// The bar's parent: records the commands the bar posts.
class BarParent : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};

class RecordingBar : public FMenuBarCtrl {
public:
    // Items with a pop-up are recorded instead of tracked; the others take
    // the capture as the bar does.
    BOOL trackPopup() override
    {
        if (tracking || !hasPopup(current))
            return FMenuBarCtrl::trackPopup();
        tracked.push_back(current);
        return trackResult;
    }
    std::vector<int> tracked;
    BOOL trackResult = TRUE;
    bool tracking = false; // the real pop-ups
};

HostFrame &hostFrame()
{
    static CWinApp app("QzMenuBarTest");
    static HostFrame *frame = nullptr;
    if (!frame) {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        frame = new HostFrame;
        frame->Create(nullptr, "menu bar test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 200));
        app.m_pMainWnd = frame;
    }
    return *frame;
}

void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

struct Fixture {
    explicit Fixture(UINT menuId = 500)
    {
        bar.tracking = menuId != 500;
        HostFrame &frame = hostFrame();
        parent.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 24), &frame, 135);
        bar.setFaceColor(RGB(236, 233, 216));
        bar.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 600, 24), &parent, 8192);
        bar.LoadMenuBar(menuId);
    }
    ~Fixture()
    {
        if (::GetCapture())
            ::ReleaseCapture();
        bar.DestroyWindow();
        parent.DestroyWindow();
    }
    BOOL send(UINT message, WPARAM key)
    {
        MSG msg{};
        msg.hwnd = hostFrame().m_hWnd;
        msg.message = message;
        msg.wParam = key;
        return bar.TranslateMenuKey(&msg);
    }
    BarParent parent;
    RecordingBar bar;
};

struct Step {
    UINT message;
    WPARAM key;
    BOOL consumed;
};

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
    int current;
    BOOL keyboardMode;
    BOOL altArmed;
    std::vector<int> tracked;
    std::vector<UINT> commands;
};

TEST(MenuBar, KeyboardTable)
{
    const UINT SD = WM_SYSKEYDOWN, SU = WM_SYSKEYUP, KD = WM_KEYDOWN;
    const std::vector<KeyCase> cases = {
        {"Alt alone arms, its release enters keyboard mode on item 0",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}}, 0, TRUE, FALSE, {}, {}},
        {"Alt+F opens the &F item", {{SD, VK_MENU, FALSE}, {SD, 'F', TRUE}}, 0, FALSE, TRUE, {0}, {}},
        {"Alt+E opens the second item", {{SD, VK_MENU, FALSE}, {SD, 'E', TRUE}}, 1, FALSE, TRUE, {1}, {}},
        {"a lower-case mnemonic never matches", {{SD, VK_MENU, FALSE}, {SD, 'V', FALSE}}, -1, FALSE, TRUE, {}, {}},
        {"after Alt+F4 the F4 release passes and disarms, the next Alt release is consumed",
         {{SD, VK_MENU, FALSE}, {SD, VK_F4, FALSE}, {SU, VK_F4, FALSE}, {SU, VK_MENU, TRUE}}, -1, FALSE, FALSE, {}, {}},
        {"a system key-up with Alt not armed is consumed", {{SU, 'X', TRUE}}, -1, FALSE, FALSE, {}, {}},
        {"Right in keyboard mode moves to the next item",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, VK_RIGHT, FALSE}}, 1, TRUE, FALSE, {}, {}},
        {"Left from the first item goes to the last",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, VK_LEFT, FALSE}}, 5, TRUE, FALSE, {}, {}},
        {"Down opens the current item's pop-up and leaves keyboard mode",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, VK_RIGHT, FALSE}, {KD, VK_DOWN, FALSE}}, 1, FALSE, FALSE,
         {1}, {}},
        {"Esc leaves keyboard mode and is consumed",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, VK_ESCAPE, TRUE}}, 0, FALSE, FALSE, {}, {}},
        {"Alt again leaves keyboard mode and clears the highlight",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {SD, VK_MENU, TRUE}}, -1, FALSE, FALSE, {}, {}},
        {"a mnemonic in keyboard mode opens its item",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, 'E', FALSE}}, 1, FALSE, FALSE, {1}, {}},
        {"Alt+R runs the top-level command", {{SD, VK_MENU, FALSE}, {SD, 'R', TRUE}}, 2, FALSE, TRUE, {}, {200}},
        {"Enter on a top-level command posts it",
         {{SD, VK_MENU, FALSE}, {SU, VK_MENU, TRUE}, {KD, VK_RIGHT, FALSE}, {KD, VK_RIGHT, FALSE}, {KD, VK_RETURN, FALSE}},
         2, FALSE, FALSE, {}, {200}},
        {"a greyed item matches but posts nothing", {{SD, VK_MENU, FALSE}, {SD, 'D', TRUE}}, 4, FALSE, TRUE, {}, {}},
        {"keys outside menu mode pass", {{KD, VK_RIGHT, FALSE}, {KD, 'F', FALSE}}, -1, FALSE, FALSE, {}, {}},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (const Step &s : c.steps)
            EXPECT_EQ(f.send(s.message, s.key), s.consumed) << "message " << s.message << " key " << s.key;
        pump();
        EXPECT_EQ(f.bar.current, c.current);
        EXPECT_EQ(f.bar.keyboardMode, c.keyboardMode);
        EXPECT_EQ(f.bar.altArmed, c.altArmed);
        EXPECT_EQ(f.bar.tracked, c.tracked);
        EXPECT_EQ(f.parent.commands, c.commands);
    }
}

TEST(MenuBar, AltReleaseCapturesTheMouseAndHighlightsRaised)
{
    Fixture f;
    f.send(WM_SYSKEYDOWN, VK_MENU);
    f.send(WM_SYSKEYUP, VK_MENU);
    EXPECT_EQ(::GetCapture(), f.bar.m_hWnd);
    EXPECT_FALSE(f.bar.pressed);
    EXPECT_TRUE(f.bar.hoverTimerOn);
}

TEST(MenuBar, ATopLevelItemWithoutPopupHoldsTheCapture)
{
    // Opening an item whose tracking ends on an item without a pop-up leaves
    // the bar captured; Esc then leaves it.
    Fixture f;
    f.bar.trackResult = FALSE;
    f.send(WM_SYSKEYDOWN, VK_MENU);
    f.send(WM_SYSKEYDOWN, 'F');
    EXPECT_TRUE(f.bar.captured);
    EXPECT_TRUE(f.bar.pressed);
    EXPECT_FALSE(f.send(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(f.bar.captured);
    EXPECT_FALSE(f.bar.pressed);
}

TEST(MenuBar, HiddenBarTakesNoKeys)
{
    Fixture f;
    f.bar.ShowWindow(SW_HIDE);
    EXPECT_FALSE(f.send(WM_SYSKEYUP, 'X'));
    EXPECT_FALSE(f.send(WM_SYSKEYDOWN, 'F'));
    EXPECT_TRUE(f.bar.tracked.empty());
}

TEST(MenuBar, CellsStartAtFiveAsWideAsTheTextWithItsAmpersand)
{
    Fixture f;
    ASSERT_EQ(f.bar.itemCount(), 6);
    HDC dc = ::CreateCompatibleDC(nullptr);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    HGDIOBJ old = ::SelectObject(dc, font);
    const char *texts[6] = {"ファイル(&F)", "編集(&E)", "実行(&R)", "表示(&v)", "無効(&D)", "ヘルプ&"};
    const char mnemonics[6] = {'F', 'E', 'R', 'v', 'D', 0};
    int x = 5;
    for (int i = 0; i < 6; ++i) {
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, texts[i], static_cast<int>(std::string(texts[i]).size()), &extent);
        const FMenuBarCtrl::MenuItem &item = f.bar.item(i);
        EXPECT_EQ(std::string(item.text), texts[i]);
        EXPECT_EQ(item.rectangle.left, x) << i;
        EXPECT_EQ(item.rectangle.Width(), extent.cx + 4) << i;
        EXPECT_EQ(item.rectangle.top, 0);
        EXPECT_EQ(item.rectangle.bottom, 24);
        EXPECT_EQ(item.mnemonic, mnemonics[i]) << i;
        x = item.rectangle.right + 5;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    EXPECT_EQ(f.bar.GetBarHeight() - 6, [&] {
        HDC d = ::CreateCompatibleDC(nullptr);
        HFONT fo = ::CreateFontIndirectA(&metrics.lfMenuFont);
        HGDIOBJ o = ::SelectObject(d, fo);
        TEXTMETRICA tm{};
        ::GetTextMetricsA(d, &tm);
        ::SelectObject(d, o);
        ::DeleteObject(fo);
        ::DeleteDC(d);
        return static_cast<int>(tm.tmHeight);
    }());
}

TEST(MenuBar, MouseOnATopLevelCommandPostsItOnRelease)
{
    Fixture f;
    const CRect cell = f.bar.item(2).rectangle;
    const CPoint mid = cell.CenterPoint();
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
    EXPECT_TRUE(f.bar.captured);
    EXPECT_EQ(::GetCapture(), f.bar.m_hWnd);
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
    pump();
    EXPECT_FALSE(f.bar.captured);
    EXPECT_EQ(f.parent.commands, std::vector<UINT>{200});
    // The greyed command posts nothing.
    const CPoint grey = f.bar.item(4).rectangle.CenterPoint();
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grey.x, grey.y));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grey.x, grey.y));
    pump();
    EXPECT_EQ(f.parent.commands, std::vector<UINT>{200});
}

TEST(MenuBar, HitTestAnswersMenuOnlyInContextHelpMode)
{
    Fixture f;
    CPoint p = f.bar.item(0).rectangle.CenterPoint();
    f.bar.ClientToScreen(&p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    EXPECT_EQ(f.bar.SendMessage(WM_NCHITTEST, 0, at), HTCLIENT);
    hostFrame().helpMode = true;
    EXPECT_EQ(f.bar.SendMessage(WM_NCHITTEST, 0, at), HTMENU);
    CPoint outside(590, 10);
    f.bar.ClientToScreen(&outside);
    EXPECT_EQ(f.bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTCLIENT);
    hostFrame().helpMode = false;
}

} // namespace

namespace {

BOOL CALLBACK collectPopup(HWND w, LPARAM out)
{
    char name[16] = {};
    ::GetClassNameA(w, name, sizeof name);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (std::string(name) == "#32768" && ::IsWindowVisible(w) && pid == ::GetCurrentProcessId())
        reinterpret_cast<std::vector<HWND> *>(out)->push_back(w);
    return TRUE;
}

// The visible pop-up menu windows of the process, topmost first.
std::vector<HWND> popupMenus()
{
    std::vector<HWND> found;
    ::EnumWindows(collectPopup, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Drives the menus from a helper thread, as a user at the keyboard: each
// step waits until the given number of pop-ups shows (and, for a fresh
// step, until the topmost is another window than the one the last key went
// to), then posts a key to the topmost one. A step that times out, and the
// end of the script, close whatever menu is still open so the test goes on.
class KeyDriver {
public:
    struct Step {
        size_t popupsShown;
        bool fresh;
        WPARAM key;
    };
    explicit KeyDriver(std::vector<Step> steps) : steps_(std::move(steps))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~KeyDriver() { join(); }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::string> failures;

private:
    void run()
    {
        HWND last = nullptr;
        for (size_t i = 0; i < steps_.size(); ++i) {
            std::vector<HWND> shown;
            bool ok = false;
            for (int tries = 0; tries < 300 && !ok; ++tries) {
                shown = popupMenus();
                ok = shown.size() == steps_[i].popupsShown && (!steps_[i].fresh || shown.front() != last);
                if (!ok)
                    ::Sleep(10);
            }
            if (!ok) {
                failures.push_back("step " + std::to_string(i) + ": " + std::to_string(shown.size()) + " pop-ups shown");
                break;
            }
            ::Sleep(50);
            last = shown.front();
            ::PostMessageA(last, WM_KEYDOWN, steps_[i].key, 0);
        }
        for (int tries = 0; tries < 100; ++tries) {
            std::vector<HWND> shown = popupMenus();
            if (shown.empty())
                return;
            if (tries >= 20 && tries % 10 == 0) {
                for (HWND w : shown)
                    ::PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
                if (CWnd *main = AfxGetMainWnd())
                    ::PostMessageA(main->m_hWnd, WM_CANCELMODE, 0, 0);
            }
            ::Sleep(10);
        }
        failures.push_back("a menu stayed open");
    }
    std::vector<Step> steps_;
    std::thread thread_;
};

HMENU popupOf(const Fixture &f, int i) { return ::GetSubMenu(f.bar.menuHandle(), i); }

TEST(MenuBarTracking, AltFDropsFileRightAndLeftSlideAcrossTheBar)
{
    Fixture f(501);
    hostFrame().opened.clear();
    // File, then Right to Edit, Left back to File, Left wraps to View, Esc.
    KeyDriver driver({{1, true, VK_RIGHT}, {1, true, VK_LEFT}, {1, true, VK_LEFT}, {1, true, VK_ESCAPE}});
    f.send(WM_SYSKEYDOWN, VK_MENU);
    EXPECT_TRUE(f.send(WM_SYSKEYDOWN, 'F'));
    driver.join();
    EXPECT_TRUE(driver.failures.empty()) << driver.failures.front();
    const std::vector<HMENU> expected = {popupOf(f, 0), popupOf(f, 1), popupOf(f, 0), popupOf(f, 2)};
    EXPECT_EQ(hostFrame().opened, expected);
    EXPECT_EQ(f.bar.current, 2);
    EXPECT_FALSE(f.bar.pressed);
    EXPECT_FALSE(f.bar.captured);
    EXPECT_TRUE(popupMenus().empty());
}

TEST(MenuBarTracking, LeftInANestedPopupClosesOnlyThat)
{
    Fixture f(501);
    hostFrame().opened.clear();
    // Edit opens; Down selects the nested "検索", Right opens it, Left closes
    // only it (Edit stays open and current), then Esc twice.
    KeyDriver driver({{1, true, VK_DOWN}, {1, false, VK_RIGHT}, {2, true, VK_LEFT}, {1, true, VK_ESCAPE}});
    f.send(WM_SYSKEYDOWN, VK_MENU);
    EXPECT_TRUE(f.send(WM_SYSKEYDOWN, 'E'));
    driver.join();
    EXPECT_TRUE(driver.failures.empty()) << driver.failures.front();
    const std::vector<HMENU> expected = {popupOf(f, 1), ::GetSubMenu(popupOf(f, 1), 0)};
    EXPECT_EQ(hostFrame().opened, expected);
    EXPECT_EQ(f.bar.current, 1);
    EXPECT_TRUE(popupMenus().empty());
}

TEST(MenuBarTracking, AnItemChosenInThePopupReachesTheMainWindow)
{
    Fixture f(501);
    hostFrame().commands.clear();
    // File: Down to "開く", Enter; then File again: Down twice to the greyed
    // item, Enter posts nothing, Esc.
    {
        KeyDriver driver({{1, true, VK_DOWN}, {1, false, VK_RETURN}});
        f.send(WM_SYSKEYDOWN, VK_MENU);
        f.send(WM_SYSKEYDOWN, 'F');
        driver.join();
        EXPECT_TRUE(driver.failures.empty()) << driver.failures.front();
    }
    {
        KeyDriver driver({{1, true, VK_DOWN}, {1, false, VK_DOWN}, {1, false, VK_RETURN}, {1, false, VK_ESCAPE}});
        f.send(WM_SYSKEYDOWN, VK_MENU);
        f.send(WM_SYSKEYDOWN, 'F');
        driver.join();
    }
    pump();
    EXPECT_EQ(hostFrame().commands, std::vector<UINT>{100});
}

} // namespace
