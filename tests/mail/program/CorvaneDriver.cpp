// Drives the mail program from outside under Wine: it starts Corvane.exe,
// finds the main window by its class, looks at its windows, posts what the
// menu bar and the user send, answers the program's message boxes and asks
// the screenshot runner (tests/mfc/ui/with_screenshots) for pictures.
//   corvane_driver <Corvane.exe> start     the frame, its pane and menu bar, a
//                                          pop-up of the menu bar, the parts
//                                          palette toggled, the smallest size;
//                                          closing cancelled, then confirmed
//   corvane_driver <Corvane.exe> second    a second start while the first is
//                                          minimised: the first comes back and
//                                          the second ends
//   corvane_driver <Corvane.exe> about     the about box: centred, its picture's
//                                          size, ended by a click; the exit command
//   corvane_driver <Corvane.exe> blocked   a close whose settings cannot be written
//                                          is reported and keeps the program
//   corvane_driver <Corvane.exe> modeN ARGS  started with ARGS: the insert menu's
//                                          items as program mode N has them
//   corvane_driver <Corvane.exe> timed     closed and confirmed; prints the time
//                                          from the answer to the program's end
//   corvane_driver <Corvane.exe> kill:MS   closed and confirmed, then killed MS
//                                          milliseconds after the answer
//   corvane_driver <Corvane.exe> settings  the server, sender and "指定しない" set
//                                          through 32807; start.png
//   corvane_driver <Corvane.exe> compose   subject, two paragraphs with a bold red
//                                          run, a stamp double-clicked in the parts
//                                          palette (QZ_STAMP_*), a pictograph;
//                                          compose.png; saved as QZ_MAIL_DOCUMENT
//                                          through the save dialog
//   corvane_driver <Corvane.exe> address   "Quenso": QZ_ADDRESS_BOOK chosen, rows 1
//                                          and 2 taken, the recipients printed;
//                                          "again": the book only looked at
//   corvane_driver <Corvane.exe> save[:MS] the reserved mail opened, a character
//                                          typed, the save posted: timed, or the
//                                          program killed MS ms after the post
//   corvane_driver <Corvane.exe> send      the reserved mail sent to two recipients
//                                          of the book over QZ_SMTP_SERVER (and
//                                          QZ_SMTP_SERVER2 after a failure)
//   corvane_driver <Corvane.exe> history   the send history's rows of the mail's
//                                          subject; history.png
//   corvane_driver <Corvane.exe> open      "開く" (32775): the document folder's
//                                          mail QZ_MAIL_DOCUMENT chosen in its dialog,
//                                          reopened.png, saved unchanged
// Prints "frame: L T R B" (the frame's window rectangle just before its
// close). Every failed check is printed as "FAIL: ..."; the exit code is the
// number of failures (99 when the program could not be started or found).
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/RemoteControls.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using QZTest::clickTreeItem;
using QZTest::listItemRect;
using QZTest::listItemText;
using QZTest::RemoteBlock;
using QZTest::treeItemRect;
using QZTest::treeItemText;

const char kFrameClass[] = "Morlang:QDXManager:Corvane:MainFrame";
const char kTitle[] = "ケストロ・メール - 新規";
const char kQuitPrompt[] = "ケストロ・メールを終了しますか？";
const char kPaletteTitle[] = "パーツパレット";
// The composed mail's subject.
const char kSubject[] = "夏の集まり Summer 2004";
const WPARAM kPartsPalette = 32798, kAbout = 57664, kMemoryCard = 32808, kExit = 57665;
const int kMenuBarId = 4097, kPaneId = 0xE900;

int failures = 0;

void fail(const char *what)
{
    std::printf("FAIL: %s\n", what);
    std::fflush(stdout);
    ++failures;
}

void note(const char *what)
{
    std::printf("step: %s\n", what);
    std::fflush(stdout);
}

bool waitIdle(HWND window, UINT ms = 20000)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

void settle(HWND window, int rounds = 4)
{
    for (int i = 0; i < rounds; ++i) {
        waitIdle(window);
        ::Sleep(100);
    }
}

struct Program {
    PROCESS_INFORMATION info = {};
    bool started = false;
};

bool start(const std::string &exe, const char *arguments, Program &p)
{
    std::string line = "\"" + exe + "\"";
    if (arguments && *arguments)
        line += std::string(" ") + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    p.started = ::CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.info) != 0;
    return p.started;
}

int frameCount()
{
    int n = 0;
    HWND h = nullptr;
    while ((h = ::FindWindowExA(nullptr, h, kFrameClass, nullptr)) != nullptr)
        ++n;
    return n;
}

HWND waitForFrame(DWORD pid, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        HWND h = nullptr;
        while ((h = ::FindWindowExA(nullptr, h, kFrameClass, nullptr)) != nullptr) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner == pid && ::IsWindowVisible(h))
                return h;
        }
        ::Sleep(100);
    }
    return nullptr;
}

struct TextSearch {
    const char *text;
    bool found;
};

BOOL CALLBACK findText(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<TextSearch *>(lp);
    char text[512] = {};
    ::GetWindowTextA(h, text, sizeof text);
    if (std::strcmp(text, s->text) == 0) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

struct WindowSearch {
    DWORD pid;
    const char *className; // none: any
    const char *text;      // a child's text, or none
    const char *title;     // the window's own text, or none
    HWND found;
};

BOOL CALLBACK findWindow(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<WindowSearch *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner != s->pid || !::IsWindowVisible(h))
        return TRUE;
    char cls[256] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    if (s->className && std::strcmp(cls, s->className) != 0)
        return TRUE;
    if (s->title) {
        char title[512] = {};
        ::GetWindowTextA(h, title, sizeof title);
        if (std::strcmp(title, s->title) != 0)
            return TRUE;
    }
    if (s->text) {
        TextSearch t = {s->text, false};
        ::EnumChildWindows(h, findText, reinterpret_cast<LPARAM>(&t));
        if (!t.found)
            return TRUE;
    }
    s->found = h;
    return FALSE;
}

HWND waitForWindow(DWORD pid, const char *className, const char *text, const char *title, DWORD ms)
{
    for (DWORD waited = 0;; waited += 100) {
        WindowSearch s = {pid, className, text, title, nullptr};
        ::EnumWindows(findWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found || waited >= ms)
            return s.found;
        ::Sleep(100);
    }
}

struct IdSearch {
    int id;
    HWND found;
};

BOOL CALLBACK findId(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<IdSearch *>(lp);
    if (::GetDlgCtrlID(h) == s->id) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND child(HWND parent, int id)
{
    IdSearch s = {id, nullptr};
    ::EnumChildWindows(parent, findId, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool waitExit(Program &p, DWORD ms, DWORD &code)
{
    if (::WaitForSingleObject(p.info.hProcess, ms) != WAIT_OBJECT_0)
        return false;
    ::GetExitCodeProcess(p.info.hProcess, &code);
    return true;
}

void printFrame(HWND frame)
{
    RECT r = {};
    ::GetWindowRect(frame, &r);
    std::printf("frame: %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    std::fflush(stdout);
}

// Posts the close (or the exit command) and answers the quit prompt with
// the button; the answer's moment, or 0 when the prompt did not come.
DWORD closeWith(Program &p, HWND frame, int button, bool exitCommand = false)
{
    if (exitCommand)
        ::PostMessageA(frame, WM_COMMAND, kExit, 0);
    else
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND box = waitForWindow(p.info.dwProcessId, "#32770", kQuitPrompt, nullptr, 15000);
    if (!box) {
        fail("no quit prompt after the close");
        return 0;
    }
    HWND answer = ::GetDlgItem(box, button);
    if (!answer) {
        fail("the quit prompt lacks its button");
        return 0;
    }
    const DWORD at = ::GetTickCount();
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(answer));
    return at ? at : 1;
}

void closeAndEnd(Program &p, HWND frame, bool exitCommand = false)
{
    printFrame(frame);
    if (!closeWith(p, frame, IDOK, exitCommand))
        return;
    DWORD code = 1;
    if (!waitExit(p, 20000, code))
        fail("the program did not end after the confirmed close");
    else if (code != 0)
        fail("the program ended with a code other than 0");
}

BOOL CALLBACK printChild(HWND h, LPARAM)
{
    char cls[128] = {}, text[128] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    ::GetWindowTextA(h, text, sizeof text);
    RECT r = {};
    ::GetWindowRect(h, &r);
    std::printf("window: id %d class %s visible %d rect %ld %ld %ld %ld\n", ::GetDlgCtrlID(h), cls,
                ::IsWindowVisible(h) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    return TRUE;
}

// The companion's stand-in beside the program writes how it was started.
void checkCompanion(const std::string &exe, HWND frame)
{
    const std::string args = exe.substr(0, exe.find_last_of('\\') + 1) + "QDXManager.args";
    ::DeleteFileA(args.c_str());
    ::PostMessageA(frame, WM_COMMAND, kMemoryCard, 0);
    std::string text;
    for (int i = 0; i < 100 && text.empty(); ++i) {
        ::Sleep(100);
        HANDLE f = ::CreateFileA(args.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            continue;
        char buffer[256] = {};
        DWORD got = 0;
        ::ReadFile(f, buffer, sizeof buffer - 1, &got, nullptr);
        ::CloseHandle(f);
        text.assign(buffer, got);
    }
    std::printf("companion: [%s]\n", text.c_str());
    if (text != "/LIB")
        fail("the memory-card command did not start the companion with /LIB");
}

void checkStart(Program &p, HWND frame)
{
    ::EnumChildWindows(frame, printChild, 0);
    std::fflush(stdout);
    char title[256] = {};
    ::GetWindowTextA(frame, title, sizeof title);
    if (std::strcmp(title, kTitle) != 0)
        fail("the frame's title");
    if (::GetMenu(frame))
        fail("the frame has a Windows menu");
    HWND pane = child(frame, kPaneId);
    if (!pane || ::GetParent(pane) != frame || !::IsWindowVisible(pane)) {
        fail("no visible pane");
    } else {
        const LONG style = ::GetWindowLongA(pane, GWL_STYLE), ex = ::GetWindowLongA(pane, GWL_EXSTYLE);
        if (style & WS_BORDER)
            fail("the pane has a border");
        if (!(ex & WS_EX_CLIENTEDGE))
            fail("the pane lacks the client edge");
        RECT client = {}, paneRect = {};
        ::GetClientRect(frame, &client);
        ::GetWindowRect(pane, &paneRect);
        if (paneRect.right - paneRect.left != client.right || paneRect.bottom - paneRect.top != client.bottom)
            fail("the pane does not fill the frame's client area");
    }
    HWND bar = child(frame, kMenuBarId);
    char cls[64] = {};
    if (bar)
        ::GetClassNameA(bar, cls, sizeof cls);
    if (!bar || ::GetParent(bar) != pane || !::IsWindowVisible(bar) || _stricmp(cls, "Static") != 0)
        fail("no visible menu bar in the pane");
    HWND doc = ::FindWindowExA(pane, nullptr, nullptr, "document window");
    if (!doc || !::IsWindowVisible(doc))
        fail("no visible document window in the pane");
    settle(frame);
    QZTest::screenshot("frame.png", frame);

    // The menu bar's ground is the system's button face (its right end
    // holds no item).
    if (bar) {
        RECT r = {};
        ::GetWindowRect(bar, &r);
        HDC dc = ::GetDC(nullptr);
        const RECT spot = {r.right - 12, r.top + 2, r.right - 4, r.top + 10};
        const std::vector<COLORREF> pixels = QZTest::readPixels(dc, spot);
        ::ReleaseDC(nullptr, dc);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        for (COLORREF c : pixels)
            if (c != face) {
                std::printf("menu bar ground %06lx, button face %06lx\n", c, face);
                fail("the menu bar's ground is not the button face");
                break;
            }
    }

    // Help on a point of the frame: no command there, so the frame's own.
    DWORD_PTR help = 0;
    ::SendMessageTimeoutA(frame, 0x0366 /* WM_HELPHITTEST */, 0, MAKELPARAM(100, 200), SMTO_ABORTIFHUNG, 5000,
                          &help);
    if (help != 0x20000)
        fail("the help hit test of a point without a command is not 0x20000");

    // A pop-up of the menu bar's first item, opened by a click on it.
    if (bar) {
        ::PostMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(12, 8));
        ::PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 8));
        HWND popup = waitForWindow(p.info.dwProcessId, "#32768", nullptr, nullptr, 5000);
        if (!popup) {
            fail("no pop-up menu after a click on the menu bar");
        } else {
            ::Sleep(300);
            QZTest::screenshot("menu.png", nullptr);
            ::PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
            ::PostMessageA(frame, WM_CANCELMODE, 0, 0);
            ::PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(12, 8));
            for (int i = 0; i < 50 && waitForWindow(p.info.dwProcessId, "#32768", nullptr, nullptr, 0); ++i) {
                ::PostMessageA(frame, WM_CANCELMODE, 0, 0);
                ::Sleep(100);
            }
            if (waitForWindow(p.info.dwProcessId, "#32768", nullptr, nullptr, 0))
                fail("the pop-up menu stayed open");
        }
        settle(frame);
    }

    // The parts palette, shown and hidden by its command.
    for (int round = 0; round < 2; ++round) {
        ::PostMessageA(frame, WM_COMMAND, kPartsPalette, 0);
        settle(frame, 2);
        const bool shown = waitForWindow(p.info.dwProcessId, nullptr, nullptr, kPaletteTitle, 0) != nullptr;
        if (shown != (round == 0))
            fail(round == 0 ? "the palette command did not show the palette"
                            : "the palette command did not hide the palette");
    }

    // The smallest size the frame takes.
    RECT before = {};
    ::GetWindowRect(frame, &before);
    ::SetWindowPos(frame, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    settle(frame, 2);
    RECT small = {};
    ::GetWindowRect(frame, &small);
    std::printf("smallest: %ld x %ld\n", small.right - small.left, small.bottom - small.top);
    if (small.right - small.left != 500 || small.bottom - small.top != 530)
        fail("the frame's smallest size is not 500 x 530");
    ::SetWindowPos(frame, nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    settle(frame, 2);

    // A cancelled close keeps the program.
    if (closeWith(p, frame, IDCANCEL)) {
        settle(frame);
        DWORD code = 0;
        if (waitExit(p, 500, code) || !::IsWindow(frame))
            fail("a cancelled close ended the program");
    }
}

void checkSecond(const std::string &exe, Program &first, HWND frame)
{
    ::ShowWindow(frame, SW_MINIMIZE);
    settle(frame);
    if (!::IsIconic(frame))
        fail("the frame did not minimise");
    Program second;
    if (!start(exe, nullptr, second)) {
        fail("the second start failed");
        return;
    }
    DWORD code = 0;
    if (!waitExit(second, 30000, code)) {
        fail("the second instance did not end");
        ::TerminateProcess(second.info.hProcess, 1);
    }
    settle(frame);
    if (::IsIconic(frame))
        fail("the first window was not restored");
    if (frameCount() != 1)
        fail("not exactly one main window");
    (void)first;
}

void checkAbout(Program &p, HWND frame)
{
    ::PostMessageA(frame, WM_COMMAND, kAbout, 0);
    HWND box = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "", 10000);
    if (!box) {
        fail("no about box");
        return;
    }
    settle(box, 2);
    RECT r = {};
    ::GetWindowRect(box, &r);
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    std::printf("about: %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    if (r.right - r.left != 360 || r.bottom - r.top != 200)
        fail("the about box is not its picture's size");
    if (r.left != (w - 360) / 2 || r.top != (h - 200) / 2)
        fail("the about box is not centred");
    if (::GetWindowLongA(box, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME))
        fail("the about box has a frame");
    QZTest::screenshot("about.png", box);
    ::PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    ::PostMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    for (int i = 0; i < 50 && ::IsWindow(box); ++i)
        ::Sleep(100);
    if (::IsWindow(box))
        fail("a click did not end the about box");
}

// A settings file that cannot be written: the close reports it and the
// program stays; once it can be written the close ends the program.
void checkBlockedClose(Program &p, HWND frame)
{
    char appData[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE)) {
        fail("no application-data folder");
        return;
    }
    const std::string temp = std::string(appData) + "\\Morlang\\ケストロ・メール\\Corvane.env.~tmp";
    if (!::CreateDirectoryA(temp.c_str(), nullptr)) {
        fail("the temporary's name could not be taken");
        return;
    }
    if (closeWith(p, frame, IDOK)) {
        HWND box = nullptr;
        for (int i = 0; i < 100 && !box; ++i) {
            HWND found = waitForWindow(p.info.dwProcessId, "#32770", nullptr, nullptr, 0);
            WindowSearch quit = {p.info.dwProcessId, "#32770", kQuitPrompt, nullptr, nullptr};
            ::EnumWindows(findWindow, reinterpret_cast<LPARAM>(&quit));
            if (found && found != quit.found)
                box = found;
            else
                ::Sleep(100);
        }
        if (!box) {
            fail("no report of the settings that could not be written");
        } else {
            QZTest::screenshot("write-error.png", box);
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
            for (int i = 0; i < 50 && ::IsWindow(box); ++i)
                ::Sleep(100);
            settle(frame);
            DWORD code = 0;
            if (waitExit(p, 500, code) || !::IsWindow(frame) || !::IsWindowVisible(frame))
                fail("the program went although its settings could not be written");
        }
    }
    ::RemoveDirectoryA(temp.c_str());
}

// The insert menu's pop-up, opened by a click on its item of the menu bar:
// 32797 is enabled in program modes 0 and 1 only, 32798 always.
void checkMode(Program &p, HWND frame, int mode)
{
    HWND bar = child(frame, kMenuBarId);
    if (!bar) {
        fail("no menu bar");
        return;
    }
    // The third item, "挿入(&I)", lies about 150 to 190 pixels from the bar's left.
    ::PostMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(170, 8));
    ::PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(170, 8));
    HWND popup = waitForWindow(p.info.dwProcessId, "#32768", nullptr, nullptr, 5000);
    if (!popup) {
        fail("no pop-up menu");
        return;
    }
    ::Sleep(300);
    QZTest::screenshot(mode == 2 ? "insert-menu-mode2.png" : "insert-menu.png", nullptr);
    // What the pop-up shows: its first three item rows (image size,
    // background, palette) are the first bands of ink on the menu colour;
    // an enabled item's text has the menu-text colour, a grey one none.
    RECT r = {};
    ::GetWindowRect(popup, &r);
    HDC screen = ::GetDC(nullptr);
    const std::vector<COLORREF> pixels = QZTest::readPixels(screen, r);
    ::ReleaseDC(nullptr, screen);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const COLORREF ground = ::GetSysColor(COLOR_MENU), ink = ::GetSysColor(COLOR_MENUTEXT);
    std::vector<bool> bandText;
    bool inBand = false;
    for (int y = 3; y < h - 3 && bandText.size() <= 3; ++y) {
        bool any = false, text = false;
        for (int x = 6; x < w - 6; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y * w + x)];
            any = any || c != ground;
            text = text || c == ink;
        }
        if (any && !inBand)
            bandText.push_back(false);
        if (any && text)
            bandText.back() = true;
        inBand = any;
    }
    std::printf("mode %d: item rows with text ink:", mode);
    for (bool b : bandText)
        std::printf(" %d", b ? 1 : 0);
    std::printf("\n");
    if (bandText.size() < 3) {
        fail("the insert menu's rows were not found");
    } else {
        if (bandText[1] != (mode != 2))
            fail("the background item's state does not follow the program mode");
        if (!bandText[2])
            fail("the palette item is not enabled");
        if (bandText[0])
            fail("the picture-size item is enabled without its skin object");
    }
    ::PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(170, 8));
    for (int i = 0; i < 50 && waitForWindow(p.info.dwProcessId, "#32768", nullptr, nullptr, 0); ++i) {
        ::PostMessageA(frame, WM_CANCELMODE, 0, 0);
        ::Sleep(100);
    }
    settle(frame);
}

// The splash window: a visible pop-up of the program, 360 x 200, without a
// caption. It swallows the first press while it shows, so the phases wait
// for it to go (it goes by itself after 750 ms).
struct SplashSearch {
    DWORD pid;
    HWND frame;
    bool found;
};

BOOL CALLBACK findSplash(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<SplashSearch *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner != s->pid || h == s->frame || !::IsWindowVisible(h))
        return TRUE;
    RECT r = {};
    ::GetWindowRect(h, &r);
    const LONG style = ::GetWindowLongA(h, GWL_STYLE);
    if ((style & WS_POPUP) && !(style & WS_CAPTION) && r.right - r.left == 360 && r.bottom - r.top == 200) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

bool waitSplashGone(DWORD pid, HWND frame, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        SplashSearch s = {pid, frame, false};
        ::EnumWindows(findSplash, reinterpret_cast<LPARAM>(&s));
        if (!s.found)
            return true;
        ::Sleep(50);
    }
    return false;
}

// The document window (identifier 256 in the pane) and its content window.
HWND documentWindow(HWND frame) { return child(frame, 256); }

HWND contentWindow(HWND frame)
{
    HWND doc = documentWindow(frame);
    return doc ? ::FindWindowExA(doc, nullptr, "Morlang:Corvane:WndContent", nullptr) : nullptr;
}

std::string titleOf(HWND h)
{
    char text[512] = {};
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

bool waitTitle(HWND frame, const std::string &want, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        if (titleOf(frame) == want)
            return true;
        ::Sleep(100);
    }
    return false;
}

// Types the mail into the editor: a click in the text, then each byte as
// a character message to the document window (the window the click gives
// the keyboard to).
void typeMail(HWND frame, const char *text)
{
    HWND content = contentWindow(frame), doc = documentWindow(frame);
    if (!content || !doc) {
        fail("no document or content window");
        return;
    }
    ::PostMessageA(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::PostMessageA(content, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    settle(frame, 2);
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c)
        ::PostMessageA(doc, WM_CHAR, *c, 1);
    settle(frame);
}

// Writes a mail, saves it through the save dialog under path and leaves
// the screenshot document.png.
void checkWrite(Program &p, HWND frame, const char *path)
{
    typeMail(frame, "夏の集まりのお知らせ\r今年は八月十日、十時に駅前で。\rみなさまのお越しをお待ちしています。");
    ::PostMessageA(frame, WM_COMMAND, 57603, 0);
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "名前を付けて保存", 15000);
    if (!dialog) {
        fail("no save dialog for a new document");
        return;
    }
    ::Sleep(300);
    HWND name = ::GetDlgItem(dialog, 0x47C);
    if (!name) {
        fail("the save dialog has no file field");
        return;
    }
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    const char *file = std::strrchr(path, '\\');
    const std::string want = std::string("ケストロ・メール - ") + (file ? file + 1 : path);
    if (!waitTitle(frame, want, 15000))
        fail(("the title after the save is not " + want + ": " + titleOf(frame)).c_str());
    settle(frame);
    if (titleOf(documentWindow(frame)) != path)
        fail("the document window's title is not the saved file");
    QZTest::screenshot("document.png", frame);
}

// After a restart: the reservation's button opens the reserved document
// (the mail saved before), then the frame's save writes it again.
void checkReopen(Program &p, HWND frame, const char *path)
{
    (void)p;
    HWND doc = documentWindow(frame);
    if (!doc) {
        fail("no document window");
        return;
    }
    // The "OpenReserve" button of the main button panel at the top.
    POINT at = {160, 12};
    HWND panel = ::ChildWindowFromPointEx(doc, at, CWP_SKIPINVISIBLE);
    if (!panel || panel == doc) {
        fail("no panel at the top of the document window");
        return;
    }
    ::MapWindowPoints(doc, panel, &at, 1);
    ::PostMessageA(panel, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::PostMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    const char *file = std::strrchr(path, '\\');
    const std::string want = std::string("ケストロ・メール - ") + (file ? file + 1 : path);
    if (!waitTitle(frame, want, 15000)) {
        fail(("the reserved document did not open: " + titleOf(frame)).c_str());
        return;
    }
    settle(frame);
    QZTest::screenshot("reopened.png", frame);
    ::PostMessageA(frame, WM_COMMAND, 57603, 0);
    settle(frame);
}


// ---- The mail's own phases: settings, compose, address book, send --------

// A panel of the document window, found by where the layout puts it: the
// main buttons at the top, the tool bar under the menu bar, the subject
// bar, the visible one of the two tool boxes at the left.
enum class Panel { MGMenu, MTBar, EditBar, ToolBox };

HWND panelOf(HWND frame, Panel which)
{
    HWND doc = documentWindow(frame);
    if (!doc)
        return nullptr;
    for (HWND h = ::GetWindow(doc, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h) || ::GetDlgCtrlID(h) != 0)
            continue;
        RECT r = {};
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(HWND_DESKTOP, doc, reinterpret_cast<POINT *>(&r), 2);
        const int w = r.right - r.left, hgt = r.bottom - r.top;
        const bool match = which == Panel::MGMenu    ? r.top == 0 && hgt >= 30 && hgt <= 32 && w > 200
                           : which == Panel::MTBar   ? r.top > 0 && hgt >= 30 && hgt <= 32 && w > 200
                           : which == Panel::EditBar ? hgt == 24 && w > 200
                                                     : w == 100 && hgt > 300;
        if (match)
            return h;
    }
    return nullptr;
}

// A click at a point of a panel (the skin's coordinates of an object).
void clickPanel(HWND frame, Panel which, int x, int y, const char *what)
{
    HWND panel = panelOf(frame, which);
    if (!panel) {
        fail((std::string("no panel for ") + what).c_str());
        return;
    }
    const LPARAM at = MAKELPARAM(x, y);
    ::PostMessageA(panel, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(panel, WM_LBUTTONUP, 0, at);
}

// Each byte as a character message to the document window.
void typeBytes(HWND frame, const char *text)
{
    HWND doc = documentWindow(frame);
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c)
        ::PostMessageA(doc, WM_CHAR, *c, 1);
    settle(frame, 2);
}

void setText(HWND dialog, int id, const char *text)
{
    HWND edit = ::GetDlgItem(dialog, id);
    if (!edit)
        fail(("no control " + std::to_string(id)).c_str());
    else
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void press(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

bool waitGone(HWND h, DWORD ms)
{
    for (DWORD waited = 0; ::IsWindow(h) && ::IsWindowVisible(h) && waited < ms; waited += 50)
        ::Sleep(50);
    return !::IsWindow(h) || !::IsWindowVisible(h);
}

const char *envOr(const char *name, const char *fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

// 32807: the server, the sender and no dial-up, answered through the
// settings dialog's controls.
void checkSettings(Program &p, HWND frame)
{
    ::PostMessageA(frame, WM_COMMAND, 32807, 0);
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "環境設定", 15000);
    if (!dialog) {
        fail("no settings dialog after 32807");
        return;
    }
    settle(dialog, 2);
    setText(dialog, 1055, envOr("QZ_SMTP_SERVER", "127.0.0.1"));
    setText(dialog, 1061, "hanako@example.jp");
    setText(dialog, 1062, "佐藤花子");
    HWND dialUp = ::GetDlgItem(dialog, 1063);
    const LRESULT none = ::SendMessageA(dialUp, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("指定しない"));
    if (none == CB_ERR)
        fail("the dial-up list lacks 指定しない");
    ::SendMessageA(dialUp, CB_SETCURSEL, static_cast<WPARAM>(none), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1063, CBN_SELCHANGE), reinterpret_cast<LPARAM>(dialUp));
    QZTest::screenshot("settings-driven.png", dialog);
    press(dialog, IDOK);
    if (!waitGone(dialog, 10000))
        fail("the settings dialog stayed after OK");
    settle(frame);
    QZTest::screenshot("start.png", frame);
}

// 32807 answered with only the SMTP server changed.
void setServer(Program &p, HWND frame, const char *server)
{
    ::PostMessageA(frame, WM_COMMAND, 32807, 0);
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "環境設定", 15000);
    if (!dialog) {
        fail("no settings dialog after 32807");
        return;
    }
    settle(dialog, 2);
    setText(dialog, 1055, server);
    // The run has no POP server: without one no POP login comes first.
    setText(dialog, 1056, "");
    press(dialog, IDOK);
    if (!waitGone(dialog, 10000))
        fail("the settings dialog stayed after OK");
    settle(frame);
}

// The colour chooser answered with red, green and blue typed into its edits.
void chooseColour(Program &p, HWND frame, const char *r, const char *g, const char *b)
{
    clickPanel(frame, Panel::ToolBox, 43, 177, "Color");
    HWND dialog = nullptr;
    for (int i = 0; i < 150 && !dialog; ++i) {
        HWND h = waitForWindow(p.info.dwProcessId, "#32770", nullptr, nullptr, 0);
        if (h && ::GetDlgItem(h, 706))
            dialog = h;
        else
            ::Sleep(100);
    }
    if (!dialog) {
        fail("no colour chooser after a click on Color");
        return;
    }
    ::Sleep(200);
    setText(dialog, 706, r);
    setText(dialog, 707, g);
    setText(dialog, 708, b);
    press(dialog, IDOK);
    if (!waitGone(dialog, 10000))
        fail("the colour chooser stayed after OK");
    settle(frame, 2);
}

// ---- The parts palette's stamps ------------------------------------------

HTREEITEM treeNext(HWND tree, UINT how, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// The child of parent (the roots for none) with the text.
HTREEITEM treeChild(HANDLE process, HWND tree, HTREEITEM parent, const char *text)
{
    for (HTREEITEM item = parent ? treeNext(tree, TVGN_CHILD, parent) : treeNext(tree, TVGN_ROOT, nullptr); item;
         item = treeNext(tree, TVGN_NEXT, item))
        if (treeItemText(process, tree, item) == text)
            return item;
    return nullptr;
}

// A double-click on a list item: the pointer put on it (the list takes the
// item under the pointer), then the button's messages.
bool doubleClickItem(HANDLE process, HWND list, int index)
{
    RECT r;
    if (index < 0 || !listItemRect(process, list, index, r))
        return false;
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    ::ClientToScreen(list, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
    ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
    return true;
}

const int kStampTree = 3007, kPartList = 3009;

// The palette shown by its command (32798), the archive QZ_STAMP_ARCHIVE of
// the stamp tree chosen through the folders QZ_STAMP_FOLDERS ("季節|春"),
// its entry QZ_STAMP_ENTRY double-clicked; palette.png; the palette hidden
// again. Prints "stamp: entry" once the list held it.
void putStamp(Program &p, HWND frame)
{
    ::PostMessageA(frame, WM_COMMAND, kPartsPalette, 0);
    settle(frame, 2);
    HWND palette = waitForWindow(p.info.dwProcessId, nullptr, nullptr, kPaletteTitle, 10000);
    if (!palette) {
        fail("the palette command did not show the palette");
        return;
    }
    HWND tree = child(palette, kStampTree), list = child(palette, kPartList);
    if (!tree || !list) {
        fail("the palette has no stamp tree or part list");
        return;
    }
    HTREEITEM item = treeNext(tree, TVGN_ROOT, nullptr);
    if (treeItemText(p.info.hProcess, tree, item) != "ｽﾀﾝﾌﾟ")
        fail("the stamp tree's root is not ｽﾀﾝﾌﾟ");
    std::string path = envOr("QZ_STAMP_FOLDERS", "");
    path += std::string("|") + envOr("QZ_STAMP_ARCHIVE", "");
    for (size_t from = 0; item && from <= path.size();) {
        const size_t bar = std::min(path.find('|', from), path.size());
        const std::string name = path.substr(from, bar - from);
        from = bar + 1;
        if (!clickTreeItem(p.info.hProcess, tree, item)) {
            fail("a stamp tree item could not be clicked");
            return;
        }
        settle(palette, 2);
        item = treeChild(p.info.hProcess, tree, item, name.c_str());
        if (!item)
            fail(("no " + name + " in the stamp tree").c_str());
    }
    if (!item || !clickTreeItem(p.info.hProcess, tree, item))
        return;
    settle(palette, 3);
    const char *entry = envOr("QZ_STAMP_ENTRY", "");
    int index = -1;
    for (int i = 0; i < 50 && index < 0; ++i) {
        const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int k = 0; k < count && index < 0; ++k)
            if (listItemText(p.info.hProcess, list, k) == entry)
                index = k;
        if (index < 0)
            ::Sleep(100);
    }
    if (index < 0) {
        fail((std::string("the part list lacks ") + entry).c_str());
        return;
    }
    std::printf("stamp: %s\n", entry);
    std::fflush(stdout);
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    settle(palette, 2);
    QZTest::screenshot("palette.png", palette);
    if (!doubleClickItem(p.info.hProcess, list, index))
        fail("the stamp's place in the list is unknown");
    settle(frame, 3);
    ::PostMessageA(frame, WM_COMMAND, kPartsPalette, 0);
    settle(frame, 2);
    if (waitForWindow(p.info.dwProcessId, nullptr, nullptr, kPaletteTitle, 0))
        fail("the palette command did not hide the palette");
}

// Saves through the save dialog as path (a new document's save).
void saveAs(Program &p, HWND frame, const char *path)
{
    ::PostMessageA(frame, WM_COMMAND, 57603, 0);
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "名前を付けて保存", 15000);
    if (!dialog) {
        fail("no save dialog for a new document");
        return;
    }
    ::Sleep(300);
    setText(dialog, 0x47C, path);
    press(dialog, IDOK);
    const char *file = std::strrchr(path, '\\');
    const std::string want = std::string("ケストロ・メール - ") + (file ? file + 1 : path);
    if (!waitTitle(frame, want, 15000))
        fail(("the title after the save is not " + want + ": " + titleOf(frame)).c_str());
    settle(frame);
}

// The mail: a subject, two paragraphs of Japanese and ASCII with a bold red
// run in the first, a pictograph from the picker at the end; compose.png;
// saved as QZ_MAIL_DOCUMENT.
void checkCompose(Program &p, HWND frame, const char *path)
{
    // The subject: a click in its field, then the keys.
    clickPanel(frame, Panel::EditBar, 300, 11, "Subject");
    settle(frame, 2);
    HWND doc = documentWindow(frame);
    for (int i = 0; i < 6; ++i) {
        ::PostMessageA(doc, WM_KEYDOWN, VK_BACK, 1);
        ::PostMessageA(doc, WM_KEYUP, VK_BACK, 0xC0000001);
    }
    settle(frame, 2);
    typeBytes(frame, kSubject);
    // The body: a click in the text gives the keys back to the editor.
    HWND content = contentWindow(frame);
    if (!content) {
        fail("no content window");
        return;
    }
    ::PostMessageA(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::PostMessageA(content, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    settle(frame, 2);
    typeBytes(frame, "夏の集まりは ");
    clickPanel(frame, Panel::ToolBox, 15, 99, "Bold");
    settle(frame, 2);
    chooseColour(p, frame, "255", "0", "0");
    typeBytes(frame, "8月10日 10:00");
    clickPanel(frame, Panel::ToolBox, 15, 99, "Bold");
    settle(frame, 2);
    chooseColour(p, frame, "0", "0", "0");
    typeBytes(frame, " に駅前で (at the station).\rPlease reply by 8/1. お返事をお待ちしています");
    // A stamp of the parts palette, at the caret.
    putStamp(p, frame);
    // A pictograph: the first of the picker's first category.
    clickPanel(frame, Panel::ToolBox, 15, 257, "IModeChar");
    HWND picker = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "iモード用絵文字の挿入", 15000);
    if (!picker) {
        fail("no pictograph picker after a click on IModeChar");
    } else {
        settle(picker, 2);
        HWND list = ::GetDlgItem(picker, 1014);
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        ::SendMessageA(picker, WM_COMMAND, MAKEWPARAM(1014, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        ::SendMessageA(picker, WM_COMMAND, IDOK, 0);
        settle(picker, 1);
        ::PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
        if (!waitGone(picker, 10000))
            fail("the pictograph picker stayed after its cancel");
    }
    settle(frame);
    QZTest::screenshot("compose.png", frame);
    saveAs(p, frame, path);
}

// The cells of a list view of the program, read through one block of its
// memory; rows selected the same way.
class ListCells {
public:
    ListCells(HANDLE process, HWND list) : block(process, sizeof(LVITEMA) + 512), list(list) {}
    std::string text(int row, int column)
    {
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = block.address(sizeof(LVITEMA));
        item.cchTextMax = 512;
        char out[513] = "";
        if (block.put(&item, sizeof item) &&
            ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.address())))
            block.get(out, 512, sizeof(LVITEMA));
        return out;
    }
    void select(int row)
    {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        if (block.put(&item, sizeof item))
            ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.address()));
    }

private:
    RemoteBlock block;
    HWND list;
};

// A cell of a list view of the program, read through memory of its own.
std::string remoteCell(Program &p, HWND list, int row, int column)
{
    struct Block {
        LVITEMA item;
        char text[512];
    };
    Block local = {};
    auto *remote = static_cast<Block *>(
        ::VirtualAllocEx(p.info.hProcess, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return "";
    local.item.iSubItem = column;
    local.item.pszText = remote->text;
    local.item.cchTextMax = sizeof local.text;
    SIZE_T n = 0;
    ::WriteProcessMemory(p.info.hProcess, remote, &local, sizeof local, &n);
    ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&remote->item));
    ::ReadProcessMemory(p.info.hProcess, remote, &local, sizeof local, &n);
    ::VirtualFreeEx(p.info.hProcess, remote, 0, MEM_RELEASE);
    local.text[sizeof local.text - 1] = 0;
    return local.text;
}

// The recipients as "MailAdd"'s dialog lists them ("recipient: address|name"),
// then cancelled.
void printRecipients(Program &p, HWND frame)
{
    // "MailAdd" is on the sending panel.
    clickPanel(frame, Panel::MGMenu, 43, 13, "Transmit");
    settle(frame, 2);
    clickPanel(frame, Panel::ToolBox, 15, 91, "MailAdd");
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "送信先の入力", 15000);
    if (!dialog) {
        fail("no recipients dialog after a click on MailAdd");
        return;
    }
    settle(dialog, 2);
    HWND list = ::GetDlgItem(dialog, 1007);
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r)
        std::printf("recipient: %s|%s\n", remoteCell(p, list, r, 0).c_str(), remoteCell(p, list, r, 1).c_str());
    std::fflush(stdout);
    QZTest::screenshot("recipients-driven.png", dialog);
    press(dialog, IDCANCEL);
    if (!waitGone(dialog, 10000))
        fail("the recipients dialog stayed");
    settle(frame, 2);
}

// "送信履歴の表示" of the recipients dialog: its rows ("history row: cells"),
// history.png, closed.
void printHistory(Program &p, HWND frame)
{
    clickPanel(frame, Panel::MGMenu, 43, 13, "Transmit");
    settle(frame, 2);
    clickPanel(frame, Panel::ToolBox, 15, 91, "MailAdd");
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "送信先の入力", 15000);
    if (!dialog) {
        fail("no recipients dialog after a click on MailAdd");
        return;
    }
    settle(dialog, 2);
    press(dialog, 1069);
    // Its list holds the 40,000 entries of the closes cut short above.
    HWND history = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "送信履歴", 60000);
    if (!history) {
        fail("no send history after 送信履歴の表示");
    } else {
        settle(history, 2);
        HWND list = ::GetDlgItem(history, 1007);
        const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        std::printf("history rows: %d\n", rows);
        // The mail's entries are the rows of its subject, wherever the list
        // puts them among the others.
        ListCells cells(p.info.hProcess, list);
        std::vector<int> mine;
        for (int r = 0; r < rows; ++r)
            if (cells.text(r, 4) == kSubject)
                mine.push_back(r);
        for (int r : mine) {
            std::string line = std::to_string(r);
            for (int c = 0; c < 5; ++c) // date, time, address, name, subject
                line += "|" + cells.text(r, c);
            std::printf("history row: %s\n", line.c_str());
        }
        std::fflush(stdout);
        // Shown selected for the picture.
        for (int r : mine)
            cells.select(r);
        if (!mine.empty()) {
            ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(mine.back()), FALSE);
            ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(mine.front()), FALSE);
        }
        settle(history, 2);
        QZTest::screenshot("history.png", history);
        press(history, IDCANCEL);
        waitGone(history, 10000);
    }
    press(dialog, IDCANCEL);
    waitGone(dialog, 10000);
    clickPanel(frame, Panel::MGMenu, 15, 13, "Edit");
    settle(frame);
}

// The sending panel's "Quenso": the book chosen through the dialog's browse
// button when it has none (QZ_ADDRESS_BOOK), its rows counted, rows 1 and 2
// taken; addressbook.png. With "cancel" the dialog is only looked at.
void checkAddressBook(Program &p, HWND frame, bool take)
{
    clickPanel(frame, Panel::MGMenu, 43, 13, "Transmit");
    settle(frame, 2);
    clickPanel(frame, Panel::ToolBox, 43, 91, "Quenso");
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "翠墨の住所録からアドレスを選択する", 15000);
    if (!dialog) {
        fail("no address book after a click on Quenso");
        return;
    }
    settle(dialog, 2);
    char shown[MAX_PATH] = {};
    ::GetDlgItemTextA(dialog, 1051, shown, sizeof shown);
    std::printf("address book: [%s]\n", shown);
    const char *book = std::getenv("QZ_ADDRESS_BOOK");
    if (!shown[0] && book) {
        press(dialog, 1052);
        HWND open = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "翠墨住所録参照", 15000);
        if (!open) {
            fail("no file dialog after the browse button");
        } else {
            ::Sleep(300);
            setText(open, 0x47C, book);
            press(open, IDOK);
            if (!waitGone(open, 10000))
                fail("the file dialog stayed");
            settle(dialog, 2);
        }
        ::GetDlgItemTextA(dialog, 1051, shown, sizeof shown);
    }
    HWND list = ::GetDlgItem(dialog, 1007);
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    std::printf("address book rows: %d, path [%s]\n", rows, shown);
    if (book && _stricmp(shown, book) != 0)
        fail("the address book is not the chosen one");
    if (take) {
        for (int r : {1, 2}) {
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            // The item travels to the other process through its own memory.
            void *remote = ::VirtualAllocEx(p.info.hProcess, nullptr, sizeof item, MEM_COMMIT, PAGE_READWRITE);
            SIZE_T n = 0;
            ::WriteProcessMemory(p.info.hProcess, remote, &item, sizeof item, &n);
            ::SendMessageA(list, LVM_SETITEMSTATE, r, reinterpret_cast<LPARAM>(remote));
            ::VirtualFreeEx(p.info.hProcess, remote, 0, MEM_RELEASE);
        }
        settle(dialog, 2);
    }
    QZTest::screenshot(take ? "addressbook.png" : "addressbook-again.png", dialog);
    press(dialog, take ? IDOK : IDCANCEL);
    if (!waitGone(dialog, 10000))
        fail("the address book stayed");
    settle(frame, 2);
    if (take)
        printRecipients(p, frame);
    clickPanel(frame, Panel::MGMenu, 15, 13, "Edit");
    settle(frame);
}

// "SendMail" with the server of QZ_SMTP_SERVER: the send-time dialog, the
// progress dialog (progress.png while the server holds its reply), the
// closing report; failing: the client's error box instead.
void checkSend(Program &p, HWND frame, bool failing)
{
    clickPanel(frame, Panel::MGMenu, 43, 13, "Transmit");
    settle(frame, 2);
    clickPanel(frame, Panel::ToolBox, 15, 65, "SendMail");
    HWND when = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "送信", 15000);
    if (!when) {
        fail("no send-time dialog after a click on SendMail");
        return;
    }
    settle(when, 2);
    QZTest::screenshot("sendtime-driven.png", when);
    press(when, IDOK);
    HWND progress = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "送信中です", 15000);
    if (!progress)
        fail("no progress dialog");
    else
        QZTest::screenshot("progress.png", progress);
    // The end: a box of the program (the report, or the client's error).
    HWND box = nullptr;
    for (int i = 0; i < 600 && !box; ++i) {
        HWND h = waitForWindow(p.info.dwProcessId, "#32770", nullptr, nullptr, 0);
        char title[128] = {};
        if (h)
            ::GetWindowTextA(h, title, sizeof title);
        if (h && h != progress && std::strcmp(title, "送信中です") != 0 && std::strcmp(title, "送信") != 0)
            box = h;
        else
            ::Sleep(100);
    }
    if (!box) {
        fail("no box at the end of the send");
        return;
    }
    struct Collect {
        static BOOL CALLBACK each(HWND h, LPARAM lp)
        {
            char t[512] = {};
            ::GetWindowTextA(h, t, sizeof t);
            *reinterpret_cast<std::string *>(lp) += std::string(t) + "|";
            return TRUE;
        }
    };
    std::string texts;
    ::EnumChildWindows(box, Collect::each, reinterpret_cast<LPARAM>(&texts));
    std::printf("send end box: %s [%s]\n", titleOf(box).c_str(), texts.c_str());
    QZTest::screenshot(failing ? "send-error.png" : "sent.png", box);
    if (failing && texts.find("送信完了") != std::string::npos)
        fail("a send to a server that drops the connection reported its completion");
    if (!failing && texts.find("送信完了") == std::string::npos && titleOf(box).find("送信完了") == std::string::npos)
        fail("the send did not end with 送信完了");
    press(box, IDOK);
    waitGone(box, 10000);
    clickPanel(frame, Panel::MGMenu, 15, 13, "Edit");
    settle(frame);
}

// After a restart: the reserved copy of the saved mail opened through
// "OpenReserve" (as checkReopen), looked at, and then the mail either saved
// unchanged (57603), or a character typed and the save posted: "save:MS"
// kills the program MS ms after the post; "save" waits for it and prints
// the time it took.
void openReserved(HWND frame, const char *path)
{
    HWND menu = panelOf(frame, Panel::MGMenu);
    if (!menu) {
        fail("no main button panel");
        return;
    }
    ::PostMessageA(menu, WM_MOUSEMOVE, 0, MAKELPARAM(163, 13));
    ::PostMessageA(menu, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(163, 13));
    ::PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(163, 13));
    const char *file = std::strrchr(path, '\\');
    const std::string want = std::string("ケストロ・メール - ") + (file ? file + 1 : path);
    if (!waitTitle(frame, want, 15000))
        fail(("the reserved document did not open: " + titleOf(frame)).c_str());
    settle(frame);
}

// After a restart: "開く(&O)..." (32775) and its dialog of the document
// folder's mails, the first (the only one) clicked and taken; the mail at
// path is open then (reopened.png) and saved unchanged (57603).
void openThroughDialog(Program &p, HWND frame, const char *path)
{
    ::PostMessageA(frame, WM_COMMAND, 32775, 0);
    HWND dialog = waitForWindow(p.info.dwProcessId, "#32770", nullptr, "開く", 15000);
    if (!dialog) {
        fail("no 開く dialog after 32775");
        return;
    }
    settle(dialog, 2);
    // The column of files lies where the grid control is.
    RECT grid = {};
    ::GetWindowRect(::GetDlgItem(dialog, 1007), &grid);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&grid), 2);
    const LPARAM first = MAKELPARAM(grid.left + 20, grid.top + 10);
    ::PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, first);
    ::PostMessageA(dialog, WM_LBUTTONUP, 0, first);
    settle(dialog, 2);
    ::Sleep(500);
    QZTest::screenshot("open-dialog.png", dialog);
    press(dialog, IDOK);
    if (!waitGone(dialog, 10000))
        fail("the 開く dialog stayed after OK");
    const char *file = std::strrchr(path, '\\');
    const std::string want = std::string("ケストロ・メール - ") + (file ? file + 1 : path);
    if (!waitTitle(frame, want, 15000)) {
        fail(("the chosen mail did not open: " + titleOf(frame)).c_str());
        return;
    }
    settle(frame);
    if (_stricmp(titleOf(documentWindow(frame)).c_str(), path) != 0)
        fail(("the document window's path is not the opened file: " + titleOf(documentWindow(frame))).c_str());
    QZTest::screenshot("reopened.png", frame);
    ::PostMessageA(frame, WM_COMMAND, 57603, 0);
    settle(frame);
}

std::string fileBytes(const char *path)
{
    std::string out;
    HANDLE f = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got)
        out.append(buffer, got);
    ::CloseHandle(f);
    return out;
}

void checkTimedSave(Program &p, HWND frame, const char *path, long killAfter)
{
    openReserved(frame, path);
    // A click in the text gives the keys to the editor.
    if (HWND content = contentWindow(frame)) {
        ::PostMessageA(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        ::PostMessageA(content, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        settle(frame, 2);
    }
    typeBytes(frame, "x");
    printFrame(frame);
    const std::string before = fileBytes(path);
    const DWORD at = ::GetTickCount();
    ::PostMessageA(frame, WM_COMMAND, 57603, 0);
    if (killAfter >= 0) {
        ::Sleep(static_cast<DWORD>(killAfter));
        if (::TerminateProcess(p.info.hProcess, 9))
            std::printf("killed at %ld ms\n", killAfter);
        DWORD code = 0;
        waitExit(p, 20000, code);
        return;
    }
    // Done when the file's size or time has changed and its temporary is
    // gone (looked at without opening it, so that the save's move is never
    // refused for a reader).
    const std::string tmp = std::string(path) + ".~tmp";
    auto stamp = [&] {
        WIN32_FILE_ATTRIBUTE_DATA a = {};
        if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &a))
            return std::string();
        return std::to_string(a.nFileSizeLow) + " " + std::to_string(a.ftLastWriteTime.dwHighDateTime) + " " +
               std::to_string(a.ftLastWriteTime.dwLowDateTime);
    };
    const std::string old = stamp();
    bool done = false;
    while (!done && ::GetTickCount() - at < 60000) {
        const std::string now = stamp();
        done = !now.empty() && now != old && ::GetFileAttributesA(tmp.c_str()) == INVALID_FILE_ATTRIBUTES;
        if (!done)
            ::Sleep(1);
    }
    if (done && fileBytes(path) == before)
        fail("the posted save left the same bytes");
    if (!done)
        fail("the posted save did not change the file");
    std::printf("save: %lu ms\n", ::GetTickCount() - at);
    std::fflush(stdout);
    settle(frame);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane_driver Corvane.exe start|second|about|timed|kill:MS [arguments]\n");
        return 99;
    }
    const std::string exe = argv[1];
    const std::string phase = argv[2];
    const char *arguments = argc > 3 ? argv[3] : nullptr;
    Program p;
    if (!start(exe, arguments, p)) {
        std::printf("FAIL: Corvane.exe did not start\n");
        return 99;
    }
    HWND frame = waitForFrame(p.info.dwProcessId, 60000);
    if (!frame) {
        std::printf("FAIL: no main window\n");
        ::TerminateProcess(p.info.hProcess, 1);
        return 99;
    }
    settle(frame);
    if (!waitSplashGone(p.info.dwProcessId, frame, 10000))
        fail("the splash window did not go");
    note(phase.c_str());
    if (phase == "start") {
        checkStart(p, frame);
        checkCompanion(exe, frame);
        closeAndEnd(p, frame);
    } else if (phase == "second") {
        checkSecond(exe, p, frame);
        closeAndEnd(p, frame);
    } else if (phase == "about") {
        checkAbout(p, frame);
        closeAndEnd(p, frame, true);
    } else if (phase.rfind("mode", 0) == 0 && phase.size() == 5) {
        checkMode(p, frame, phase[4] - '0');
        closeAndEnd(p, frame);
    } else if (phase == "open") {
        const char *path = std::getenv("QZ_MAIL_DOCUMENT");
        if (!path)
            fail("QZ_MAIL_DOCUMENT is not set");
        else
            openThroughDialog(p, frame, path);
        closeAndEnd(p, frame);
    } else if (phase == "write" || phase == "reopen") {
        const char *path = std::getenv("QZ_MAIL_DOCUMENT");
        if (!path)
            fail("QZ_MAIL_DOCUMENT is not set");
        else if (phase == "write")
            checkWrite(p, frame, path);
        else
            checkReopen(p, frame, path);
        closeAndEnd(p, frame);
    } else if (phase == "settings") {
        checkSettings(p, frame);
        closeAndEnd(p, frame);
    } else if (phase == "compose" || phase == "address" || phase == "again" || phase == "send" ||
               phase == "history") {
        const char *path = std::getenv("QZ_MAIL_DOCUMENT");
        if (phase == "compose") {
            if (!path)
                fail("QZ_MAIL_DOCUMENT is not set");
            else
                checkCompose(p, frame, path);
        } else if (phase == "send") {
            // QZ_SMTP_SERVER first (QZ_SEND_EXPECT "fail": a server that
            // fails the send), then, when set, QZ_SMTP_SERVER2 once more.
            if (path)
                openReserved(frame, path);
            setServer(p, frame, envOr("QZ_SMTP_SERVER", "127.0.0.1"));
            checkAddressBook(p, frame, true);
            const bool failing = std::strcmp(envOr("QZ_SEND_EXPECT", "ok"), "fail") == 0;
            checkSend(p, frame, failing);
            if (const char *second = std::getenv("QZ_SMTP_SERVER2")) {
                printRecipients(p, frame);
                setServer(p, frame, second);
                checkSend(p, frame, false);
            }
        } else if (phase == "history") {
            printHistory(p, frame);
        } else {
            checkAddressBook(p, frame, phase == "address");
        }
        closeAndEnd(p, frame);
    } else if (phase == "save" || phase.rfind("save:", 0) == 0) {
        const char *path = std::getenv("QZ_MAIL_DOCUMENT");
        if (!path) {
            fail("QZ_MAIL_DOCUMENT is not set");
        } else {
            checkTimedSave(p, frame, path, phase == "save" ? -1 : std::atol(phase.c_str() + 5));
            if (phase == "save")
                closeAndEnd(p, frame);
        }
    } else if (phase == "blocked") {
        checkBlockedClose(p, frame);
        closeAndEnd(p, frame);
    } else if (phase == "timed") {
        printFrame(frame);
        const DWORD at = closeWith(p, frame, IDOK);
        DWORD code = 1;
        if (at && waitExit(p, 60000, code))
            std::printf("close: %lu ms\n", ::GetTickCount() - at);
        else
            fail("the program did not end after the confirmed close");
    } else if (phase.rfind("kill:", 0) == 0) {
        const DWORD delay = static_cast<DWORD>(std::atoi(phase.c_str() + 5));
        printFrame(frame);
        if (closeWith(p, frame, IDOK)) {
            ::Sleep(delay);
            DWORD code = 0;
            if (::TerminateProcess(p.info.hProcess, 9))
                std::printf("killed at %lu ms\n", delay);
            waitExit(p, 20000, code);
        }
    } else {
        fail("unknown phase");
    }
    DWORD code = 0;
    if (!waitExit(p, 0, code)) {
        ::TerminateProcess(p.info.hProcess, 1);
        ::WaitForSingleObject(p.info.hProcess, 10000);
    }
    std::printf("%s: %d failure(s)\n", phase.c_str(), failures);
    return failures;
}
