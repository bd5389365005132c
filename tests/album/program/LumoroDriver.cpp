// Drives the album program from outside, as a user would through its start
// page, menus and page list: it starts Lumoro.exe, finds the main window by
// its class, posts the commands those controls send, answers the new-album
// wizard through its lists, waits for the program to be idle after each step
// and asks the screenshot runner (tests/mfc/ui/with_screenshots) for pictures.
//   lumoro_driver <Lumoro.exe> new      start page, new album, zooms, pages, save, quit
//   lumoro_driver <Lumoro.exe> reopen   the saved album reopened from the start page
//   lumoro_driver <Lumoro.exe> target   reopened, the inner page made current, saved
//                                       (the save's time printed), quit
//   lumoro_driver <Lumoro.exe> kill:MS  as target, but the program is killed MS
//                                       milliseconds after the save was posted
//   lumoro_driver <Lumoro.exe> roads    a new album with the map layout (the
//                                       layout list's item "Map..."), its inner
//                                       page at auto-fit and 2.0, saved, quit
//   lumoro_driver <Lumoro.exe> roads-reopen  that album reopened: its page list
//                                       and inner page, quit
//   lumoro_driver <Lumoro.exe> editor   the last album reopened, its cover's caption
//                                       opened by a double-click and rewritten in
//                                       the text dialog, undone, redone, saved
//   lumoro_driver <Lumoro.exe> editor-reopen  that album reopened: its cover
//   lumoro_driver <Lumoro.exe> text     the last album reopened, its caption's size,
//                                       alignment and colour set in the text dialog,
//                                       undone, redone, saved
//   lumoro_driver <Lumoro.exe> text-reopen  that album reopened: its page list,
//                                       the size and centring in the dialog
//   lumoro_driver <Lumoro.exe> import:N a new album, the folder import (32782) of
//                                       My Pictures\夏の旅行 chosen in the folder
//                                       dialog (N photos placed), its inner page and
//                                       page list, saved
//   lumoro_driver <Lumoro.exe> import-reopen  that album reopened: its page list
//                                       and inner page, quit
//   lumoro_driver <Lumoro.exe> stamps   reopened, the parts palette shown from the
//                                       tool bar, an archive of Stamp\ listed
//   lumoro_driver <Lumoro.exe> parts    reopened, the palette's disc tab following
//                                       the drives R: (a CD-ROM drive whose
//                                       disc the driver puts in and takes out)
//                                       and S: and T: (memory cards), two stamps put on
//                                       the cover and undone, saved; the palette
//                                       moved before the quit
//   lumoro_driver <Lumoro.exe> parts-restart  the palette where the last run left it
//   lumoro_driver <Lumoro.exe> arrange  a new map album with a photo; on its inner
//                                       page a photo frame, select all, flip, turn,
//                                       scaling (50 %) and the bitmap frame dialog,
//                                       each undone and redone, saved
//   lumoro_driver <Lumoro.exe> arrange-reopen  that album reopened: its page list
//   lumoro_driver <Lumoro.exe> document a new album: its title typed in the album settings,
//                                       two copies of its inner page added, one deleted,
//                                       another cover chosen, the caption found by the
//                                       text search, saved
//   lumoro_driver <Lumoro.exe> document-reopen  that album reopened: its title and page list
//   lumoro_driver <Lumoro.exe> rulers   a new album, the rulers shown: the markers under
//                                       the pointer, the ticks at auto-fit, 2.0 (after
//                                       scrolling) and 1.0, the rulers hidden and shown
//   lumoro_driver <Lumoro.exe> print    the prefix's file printer made the default
//                                       (jobs into QZ_PRINT_OUT), a new album with a
//                                       photo, print mode, the percentage over
//                                       leaving it, the print adjust, the panel's
//                                       print button and the print dialog's OK, saved
//   lumoro_driver <Lumoro.exe> pictures a new map album with a photo on its cover,
//                                       the photo clipped through the clip dialog
//                                       (shape 12, soft edges), undone; deformed by
//                                       mesh pattern 7 at 37 %, undone; saved
//   lumoro_driver <Lumoro.exe> screen   a new album with a real photograph (QZ_SCREEN_PHOTO)
//                                       on its cover and inner page, shot at each zoom
//                                       step, at 0.5, 1.0 and 2.0 beside the inner page's
//                                       print bitmap (into QZ_PRINT_BITMAP_OUT), saved;
//                                       two items selected in turn and a bare click
//   lumoro_driver <Lumoro.exe> job:N    one user's job on a new album (N photos in
//                                       My Pictures\夏の旅行): wizard, title, folder
//                                       import, caption, photo frame, stamp, rectangle,
//                                       bitmap frame, five undos and redos, a page added
//                                       and deleted, printed, exported as a slide show,
//                                       saved (each save kept as job-*.qza)
//   lumoro_driver <Lumoro.exe> job-reopen  that album opened from the shelf, saved unchanged
//   lumoro_driver <Lumoro.exe> job-save / job-kill:MS  as target and kill:MS, for that album
// Every failed check is printed as "FAIL: ..."; the exit code is the number
// of failures (99 when the program could not be started or found). The
// program is ended with TerminateProcess when it outlives the run.
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/RemoteControls.h"
#include "tests/support/TestPrinter.h"

#include <windows.h>

#include <commctrl.h>
#include <dbt.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using QZTest::clickAt;
using QZTest::clickTreeItem;
using QZTest::listItemRect;
using QZTest::listItemText;
using QZTest::RemoteBlock;
using QZTest::treeItemRect;
using QZTest::treeItemText;

const char kFrameClass[] = "Morlang:QDXManager:Lumoro-00000";
const char kTitle[] = "ケストロ・アルバム - タイトル未定";

// Commands as the start page, menus and page list send them.
const WPARAM kNewAlbum = 32852, kReopen = 32867, kZoomAuto = 32857, kZoomIn = 32858, kZoomOut = 32860,
             kSave = 57603, kQuit = 57665;
const int kCoverList = 1092, kLayoutList = 1090, kBackgroundList = 1087;
const int kPageList = 1003;

int failures = 0;
std::string programFolder; // with its backslash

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

// True once the window's thread has handled everything before a WM_NULL.
bool waitIdle(HWND window, UINT ms = 20000)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

// Several idle turns with pauses: the program posts work to itself (idle
// refreshes, timers of the thumbnail lists).
void settle(HWND window, int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        waitIdle(window);
        ::Sleep(150);
    }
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

struct DialogSearch {
    DWORD pid;
    int control;
    HWND found;
};

BOOL CALLBACK findDialog(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<DialogSearch *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == s->pid && ::IsWindowVisible(h) && ::GetDlgItem(h, s->control)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window of the process holding the control.
HWND waitForDialog(DWORD pid, int control, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        DialogSearch s = {pid, control, nullptr};
        ::EnumWindows(findDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
        ::Sleep(100);
    }
    return nullptr;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK findChild(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<ChildSearch *>(lp);
    if (::GetDlgCtrlID(h) == s->id && ::IsWindowVisible(h)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND childById(HWND top, int id)
{
    ChildSearch s = {id, nullptr};
    ::EnumChildWindows(top, findChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Clicks the first item whose text begins with prefix once the list has
// items.
bool clickItemNamed(HANDLE process, HWND dialog, int id, const char *prefix)
{
    HWND list = ::GetDlgItem(dialog, id);
    if (!list)
        return false;
    for (int i = 0; i < 100 && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) <= 0; ++i)
        ::Sleep(100);
    const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (listItemText(process, list, i).compare(0, std::strlen(prefix), prefix) != 0)
            continue;
        RECT r;
        if (!listItemRect(process, list, i, r))
            return false;
        ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
        listItemRect(process, list, i, r);
        clickAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        settle(dialog, 2);
        return true;
    }
    return false;
}

// Clicks the list's first item once the list has items.
bool clickFirstItem(HANDLE process, HWND dialog, int id)
{
    HWND list = ::GetDlgItem(dialog, id);
    if (!list)
        return false;
    for (int i = 0; i < 100 && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) <= 0; ++i)
        ::Sleep(100);
    RECT r;
    if (!listItemRect(process, list, 0, r))
        return false;
    clickAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    settle(dialog, 2);
    return true;
}

struct BoxSearch {
    DWORD pid;
    HWND skip;
    HWND found;
};

BOOL CALLBACK findBox(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<BoxSearch *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    char cls[32] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    if (owner == s->pid && h != s->skip && ::IsWindowVisible(h) && std::strcmp(cls, "#32770") == 0 &&
        ::GetDlgItem(h, 0xFFFF)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

DWORD programPid = 0;

// A message box the program put up is a failure: its text is printed and it
// is answered with its default button, so the run goes on.
void noMessageBox(const char *after, HWND skip = nullptr)
{
    for (int round = 0; round < 5; ++round) {
        BoxSearch s = {programPid, skip, nullptr};
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
        if (!s.found)
            return;
        char text[512] = "";
        ::GetDlgItemTextA(s.found, 0xFFFF, text, sizeof text);
        std::string what = std::string("message box after ") + after + ": " + text;
        fail(what.c_str());
        ::PostMessageA(s.found, WM_COMMAND, IDOK, 0);
        ::Sleep(300);
        ::PostMessageA(s.found, WM_COMMAND, IDCANCEL, 0);
        ::Sleep(300);
    }
}

void shot(const char *name, HWND window)
{
    if (!QZTest::screenshotsWanted())
        return;
    if (!QZTest::screenshot(name, window)) {
        std::string what = std::string("screenshot ") + name;
        fail(what.c_str());
    }
}

void command(HWND frame, WPARAM id, const char *what)
{
    note(what);
    ::PostMessageA(frame, WM_COMMAND, id, 0);
    settle(frame);
    if (id != kNewAlbum)
        noMessageBox(what);
}

// A cell of the page list, clicked as the user would.
void clickPage(HWND frame, int index, const char *what)
{
    note(what);
    HWND list = childById(frame, kPageList);
    if (!list) {
        fail("page list not found");
        return;
    }
    // Cells of 148 x 129, one column in the panel; the picture lies 26
    // below the cell's top, 10 in from its sides.
    RECT client;
    ::GetClientRect(list, &client);
    const int columns = client.right / 148 > 0 ? client.right / 148 : 1;
    const int x = (index % columns) * 148 + 74, y = (index / columns) * 129 + 26 + 40;
    clickAt(list, x, y);
    settle(frame);
    noMessageBox(what);
}

// The companion's photo list request (WM_COPYDATA 0xE0800003) with one
// image, answered to a window of ours.
class ReplyWindow {
public:
    ReplyWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "lumoro driver replies";
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~ReplyWindow() { ::DestroyWindow(hwnd); }
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_COPYDATA) {
            const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(l);
            lastCode = static_cast<uint32_t>(data->dwData);
            lastValue = 0;
            if (data->lpData && data->cbData >= 4)
                std::memcpy(&lastValue, data->lpData, 4);
            return TRUE;
        }
        return ::DefWindowProcA(h, m, w, l);
    }
    HWND hwnd;
    static uint32_t lastCode;
    static uint32_t lastValue;
};
uint32_t ReplyWindow::lastCode = 0;
uint32_t ReplyWindow::lastValue = 0;

void append32(std::string &m, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        m.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

void sendPhotoList(HWND frame, const std::string &image)
{
    note("photo list from the companion");
    std::string m(8, '\0');
    append32(m, 1);
    m.append(44, '\0');
    std::string body(12, '\0');
    append32(body, 0);
    append32(body, 0);
    body += image;
    body.push_back('\0');
    body.push_back('\0'); // no alternative image
    body.push_back('\0'); // no caption file
    append32(m, static_cast<int32_t>(body.size()));
    m += body;
    ReplyWindow replies;
    COPYDATASTRUCT data = {0xE0800003u, static_cast<DWORD>(m.size()), &m[0]};
    DWORD_PTR result = 0;
    ReplyWindow::lastCode = 0;
    ::SendMessageTimeoutA(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(replies.hwnd), reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG, 30000, &result);
    if (ReplyWindow::lastCode != 0xE0801003u)
        fail("no reply to the photo list");
    settle(frame);
    noMessageBox("the photo list");
}

bool titleIs(HWND frame, const char *want)
{
    char text[256] = "";
    ::GetWindowTextA(frame, text, sizeof text);
    std::printf("title: %s\n", text);
    return std::strcmp(text, want) == 0;
}

int runNew(HWND frame, HANDLE process, DWORD pid)
{
    shot("start.png", frame);

    command(frame, kNewAlbum, "new album");
    HWND wizard = waitForDialog(pid, kCoverList, 20000);
    if (!wizard) {
        fail("the new-album wizard did not open");
        return failures;
    }
    settle(wizard);
    ::Sleep(1000); // thumbnails are drawn by the lists' timers
    shot("wizard.png", wizard);
    if (!clickFirstItem(process, wizard, kCoverList))
        fail("no cover to choose");
    if (!clickFirstItem(process, wizard, kLayoutList))
        fail("no layout to choose");
    if (!clickFirstItem(process, wizard, kBackgroundList))
        fail("no background to choose");
    for (int i = 0; i < 100 && ::IsWindow(wizard) && ::IsWindowVisible(wizard); ++i)
        ::Sleep(100);
    if (::IsWindow(wizard) && ::IsWindowVisible(wizard)) {
        fail("the wizard stayed open");
        return failures;
    }
    settle(frame, 10);
    ::Sleep(1000);
    shot("cover-fit.png", frame);
    noMessageBox("the wizard");
    if (!titleIs(frame, kTitle))
        fail("title bar text");

    // Up through every step to the largest, then down: 2.0 and 1.0 are the
    // second and fourth steps below it.
    for (int i = 0; i < 9; ++i)
        command(frame, kZoomIn, "zoom in");
    command(frame, kZoomOut, "zoom out to 2.0");
    shot("cover-200.png", frame);
    command(frame, kZoomOut, "zoom out to 1.5");
    command(frame, kZoomOut, "zoom out to 1.0");
    shot("cover-100.png", frame);
    command(frame, kZoomOut, "zoom out");
    command(frame, kZoomAuto, "auto-fit");

    // A photo from the companion: the first empty cell from the cover on.
    sendPhotoList(frame, programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
    ::Sleep(500);
    shot("photo.png", frame);

    clickPage(frame, 1, "inner page");
    ::Sleep(500);
    shot("inner.png", frame);
    clickPage(frame, 2, "back cover");
    ::Sleep(500);
    shot("back.png", frame);
    clickPage(frame, 0, "cover");
    ::Sleep(500);
    shot("cover-again.png", frame);
    shot("pagelist.png", childById(frame, kPageList));

    command(frame, kSave, "save");
    settle(frame, 10);
    shot("saved.png", frame);
    return failures;
}

// ---- The parts palette ------------------------------------------------------------

const int kPartsButton = 1004, kTabs = 1071, kStampTree = 1069, kStampList = 1072;

// The first item with the text, depth first.
HTREEITEM findTreeItem(HANDLE process, HWND tree, HTREEITEM first, const char *text)
{
    for (HTREEITEM item = first; item;
         item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (treeItemText(process, tree, item) == text)
            return item;
        HTREEITEM child =
            reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (HTREEITEM found = findTreeItem(process, tree, child, text))
            return found;
    }
    return nullptr;
}

// Waits until the list holds count items; false when it never does.
bool waitForItems(HWND list, int count, DWORD ms = 10000)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        if (::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == count)
            return true;
        ::Sleep(100);
    }
    return false;
}

// The palette shown by the tool bar's parts button: its window.
HWND showPalette(HWND frame, DWORD pid)
{
    note("parts palette from the tool bar");
    HWND button = childById(frame, kPartsButton);
    if (!button) {
        fail("no parts button on the tool bar");
        return nullptr;
    }
    RECT r;
    ::GetClientRect(button, &r);
    clickAt(button, r.right / 2, r.bottom / 2);
    settle(frame);
    HWND palette = waitForDialog(pid, kTabs, 10000);
    if (!palette)
        fail("the parts palette did not show");
    noMessageBox("the parts button");
    return palette;
}

int runStamps(HWND frame, HANDLE process, DWORD pid)
{
    command(frame, kReopen, "reopen");
    settle(frame, 10);
    HWND palette = showPalette(frame, pid);
    if (!palette)
        return failures;
    // The trees lie on the tab control.
    HWND tree = ::GetDlgItem(::GetDlgItem(palette, kTabs), kStampTree), list = ::GetDlgItem(palette, kStampList);
    if (!tree || !list) {
        fail("the palette has no stamp tree or list");
        return failures;
    }
    // The palette opens on Stamp\S_001\S01_0001\: its three pictures.
    if (!waitForItems(list, 3))
        fail("the palette's first folder is not listed");
    HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (treeItemText(process, tree, root) != "ｽﾀﾝﾌﾟ")
        fail("the stamp tree's root");
    for (const char *alias : {"季節", "春", "夏", "かざり"})
        if (!findTreeItem(process, tree, root, alias))
            fail((std::string("no folder ") + alias + " in the stamp tree").c_str());
    note("an archive chosen");
    HTREEITEM archive = findTreeItem(process, tree, root, "春のパーツ");
    if (!archive || !clickTreeItem(process, tree, archive)) {
        fail("no archive 春のパーツ in the stamp tree");
        return failures;
    }
    settle(frame, 3);
    if (!waitForItems(list, 3))
        fail("the archive's entries are not listed");
    std::string names;
    for (int i = 0; i < 3; ++i)
        names += listItemText(process, list, i) + " ";
    std::printf("listed: %s\n", names.c_str());
    for (const char *entry : {"チューリップ", "ちょうちょ", "クローバー"})
        if (names.find(entry) == std::string::npos)
            fail((std::string("entry ") + entry + " not listed").c_str());
    ::Sleep(500);
    shot("stamps.png", palette);
    noMessageBox("the stamp list");
    return failures;
}

// ---- Placing parts ------------------------------------------------------------------

const int kDiscTree = 1068, kViewId = 0xE900;
const WPARAM kUndo = 57643;
// Where the parts phase leaves the palette, and the restart finds it.
// Below the stamps, so that the palette covers none of them; partly off the
// screen's bottom.
const RECT kPalettePlace = {246, 690, 246 + 610, 690 + 400};

// The screen's colours in a screen rectangle, row by row.
std::vector<COLORREF> screenPixels(const RECT &r)
{
    HDC screen = ::GetDC(nullptr);
    std::vector<COLORREF> out = QZTest::readPixels(screen, r);
    ::ReleaseDC(nullptr, screen);
    return out;
}

// The tulip's and the butterfly's colours (250, 190, 60), not the
// selection's marks: those invert what lies below, and over the blue cover
// give a dull ochre.
bool isRed(COLORREF c) { return GetRValue(c) > 140 && GetGValue(c) < 100 && GetBValue(c) < 120; }
bool isYellow(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 90; }

// The screen rectangle of the pixels the test picks in a screen rectangle;
// empty when there are none.
RECT colourBox(const RECT &area, bool (*pick)(COLORREF))
{
    const std::vector<COLORREF> pixels = screenPixels(area);
    const int w = area.right - area.left;
    RECT box = {1 << 20, 1 << 20, -1, -1};
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pick(pixels[i])) {
            const LONG x = area.left + LONG(i % size_t(w)), y = area.top + LONG(i / size_t(w));
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    return box.right < 0 ? RECT{0, 0, 0, 0} : box;
}

POINT centreOf(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool closeTo(POINT a, POINT b, int by) { return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by; }

// The page's screen rectangle in the view: where the middle row and column
// leave the surround's colour.
RECT pageOnScreen(HWND view)
{
    RECT client;
    ::GetClientRect(view, &client);
    ::MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&client), 2);
    const std::vector<COLORREF> pixels = screenPixels(client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    const COLORREF surround = pixels[size_t(2 * w + 2)];
    RECT page = {client.left, client.top, client.right, client.bottom};
    // The middle row, and a column of the cover's right half (the palette
    // may cover the middle one's lower part).
    const int row = h / 2, column = w * 3 / 4;
    int x = 0;
    while (x < w && pixels[size_t(row * w + x)] == surround)
        ++x;
    page.left = client.left + x;
    for (x = w - 1; x > 0 && pixels[size_t(row * w + x)] == surround;)
        --x;
    page.right = client.left + x + 1;
    int y = 0;
    while (y < h && pixels[size_t(y * w + column)] == surround)
        ++y;
    page.top = client.top + y;
    for (y = h - 1; y > 0 && pixels[size_t(y * w + column)] == surround;)
        --y;
    page.bottom = client.top + y + 1;
    return page;
}

// A volume with media arriving or going, as the system broadcasts it.
void volumeEvent(HWND frame, UINT event, char letter, const char *what)
{
    note(what);
    DEV_BROADCAST_VOLUME v = {};
    v.dbcv_size = sizeof v;
    v.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    v.dbcv_unitmask = 1u << (letter - 'A');
    v.dbcv_flags = DBTF_MEDIA;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(frame, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&v), SMTO_ABORTIFHUNG, 20000,
                          &result);
    settle(frame, 3);
}

void clickTab(HANDLE process, HWND tabs, int index)
{
    RemoteBlock block(process, sizeof(RECT));
    RECT r = {};
    if (::SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(block.address())) &&
        block.get(&r, sizeof r))
        clickAt(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The drive R: is a CD-ROM drive mapped to <run>\disc: the disc goes in or
// out by exchanging that folder with the disc's content and an empty one.
bool moveDisc(bool in)
{
    // The run folder holds the program folder.
    const std::string program = programFolder.substr(0, programFolder.size() - 1);
    const std::string run = program.substr(0, program.find_last_of('\\') + 1);
    const std::string drive = run + "disc", image = run + "disc-image", empty = run + "disc-empty";
    if (in)
        return ::MoveFileA(drive.c_str(), empty.c_str()) && ::MoveFileA(image.c_str(), drive.c_str());
    return ::MoveFileA(drive.c_str(), image.c_str()) && ::MoveFileA(empty.c_str(), drive.c_str());
}

std::string rootText(HANDLE process, HWND tree)
{
    return treeItemText(process, tree, reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// The disc tab: memory cards change nothing (with CDDATA.INF or without),
// the partner disc is listed, taking it out empties the list.
void followTheDisc(HWND frame, HANDLE process, HWND palette)
{
    HWND tabs = ::GetDlgItem(palette, kTabs), list = ::GetDlgItem(palette, kStampList);
    HWND disc = ::GetDlgItem(tabs, kDiscTree);
    const std::string insert = "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください";
    note("the disc tab");
    clickTab(process, tabs, 1);
    settle(frame, 2);
    if (!disc || rootText(process, disc) != insert)
        fail("the disc tab does not ask for the disc");
    volumeEvent(frame, DBT_DEVICEARRIVAL, 'S', "a memory card without CDDATA.INF arrives");
    if (rootText(process, disc) != insert)
        fail("a memory card without CDDATA.INF was taken for the data disc");
    volumeEvent(frame, DBT_DEVICEARRIVAL, 'T', "a memory card with CDDATA.INF arrives");
    if (rootText(process, disc) != insert)
        fail("a memory card with CDDATA.INF was taken for the data disc");
    if (!moveDisc(true))
        fail("the disc could not be put in");
    volumeEvent(frame, DBT_DEVICEARRIVAL, 'R', "the data disc arrives");
    HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageA(disc, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (treeItemText(process, disc, root) != "翠墨ﾃﾞｰﾀDVD/CD-ROM")
        fail("the arrived disc is not listed");
    for (const char *name : {"素材集", "果物", "果物のパーツ"}) {
        HTREEITEM item = findTreeItem(process, disc, root, name);
        if (!item || !clickTreeItem(process, disc, item)) {
            fail((std::string("no ") + name + " on the disc").c_str());
            break;
        }
        settle(frame, 2);
    }
    if (!waitForItems(list, 3))
        fail("the disc's archive is not listed");
    if (!moveDisc(false))
        fail("the disc could not be taken out");
    volumeEvent(frame, DBT_DEVICEREMOVECOMPLETE, 'R', "the data disc goes");
    if (rootText(process, disc) != insert)
        fail("the disc tree does not ask for the disc again");
    if (!waitForItems(list, 0, 3000))
        fail("the list still shows the disc's pictures");
    clickTab(process, tabs, 0);
    settle(frame, 2);
}

// Posts a double-click on a list item (the list looks for the pointer).
void doubleClickItem(HANDLE process, HWND list, int index)
{
    RECT r;
    if (!listItemRect(process, list, index, r))
        return;
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    ::ClientToScreen(list, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
    ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// Drags a list item to a screen point: pressed, moved off the item (the
// list begins the drag), moved to the point and released.
void dragItemTo(HANDLE process, HWND list, int index, POINT screen)
{
    RECT r;
    if (!listItemRect(process, list, index, r))
        return;
    const POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT to = screen;
    ::ScreenToClient(list, &to);
    ::SetCursorPos(screen.x, screen.y);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::PostMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 30, p.y + 30));
    ::PostMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

int listIndexOf(HANDLE process, HWND list, const char *name)
{
    const int count = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (listItemText(process, list, i) == name)
            return i;
    return -1;
}

// Two stamps of 春のパーツ on the cover: the tulip by a double-click (the
// middle of the cover's visible right half), the butterfly dragged to a
// point of that half; then one undo each.
void placeTwoStamps(HWND frame, HANDLE process, HWND palette)
{
    HWND tree = ::GetDlgItem(::GetDlgItem(palette, kTabs), kStampTree), list = ::GetDlgItem(palette, kStampList);
    HWND view = childById(frame, kViewId);
    HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM archive = findTreeItem(process, tree, root, "春のパーツ");
    if (!view || !archive || !clickTreeItem(process, tree, archive) || !waitForItems(list, 3)) {
        fail("the archive 春のパーツ is not listed in the palette");
        return;
    }
    settle(frame, 3);
    const RECT page = pageOnScreen(view);
    // The cover's visible right half down to the palette's top.
    RECT above;
    ::GetWindowRect(palette, &above);
    const RECT right = {(page.left + page.right) / 2, page.top, page.right, std::min(page.bottom, above.top)};
    shot("pagelist-parts-before.png", childById(frame, kPageList));
    const RECT red = colourBox(right, isRed), yellow = colourBox(right, isYellow);
    if (red.right || yellow.right) {
        std::printf("red %ld,%ld-%ld,%ld yellow %ld,%ld-%ld,%ld\n", red.left, red.top, red.right, red.bottom,
                    yellow.left, yellow.top, yellow.right, yellow.bottom);
        fail("the cover shows red or yellow before the stamps");
        shot("parts-before.png", frame);
    }

    note("a double-click on チューリップ");
    doubleClickItem(process, list, listIndexOf(process, list, "チューリップ"));
    settle(frame, 5);
    const POINT middle = {page.left + (page.right - page.left) * 3 / 4, (page.top + page.bottom) / 2};
    const RECT tulip = colourBox(right, isRed);
    std::printf("page %ld,%ld-%ld,%ld; tulip at %ld,%ld\n", page.left, page.top, page.right, page.bottom,
                centreOf(tulip).x, centreOf(tulip).y);
    // The five petals' box lies a little right of the picture's centre.
    if (!tulip.right || !closeTo(centreOf(tulip), middle, 12))
        fail("the double-clicked stamp is not in the middle of the cover's visible half");

    note("ちょうちょ dragged onto the cover");
    const POINT drop = {right.left + (right.right - right.left) / 5, page.top + (page.bottom - page.top) / 5};
    dragItemTo(process, list, listIndexOf(process, list, "ちょうちょ"), drop);
    settle(frame, 5);
    const RECT butterfly = colourBox(right, isYellow);
    std::printf("drop at %ld,%ld; butterfly at %ld,%ld\n", drop.x, drop.y, centreOf(butterfly).x, centreOf(butterfly).y);
    if (!butterfly.right || !closeTo(centreOf(butterfly), drop, 4))
        fail("the dragged stamp is not at the drop point");
    ::Sleep(500);
    shot("parts.png", frame);
    shot("pagelist-parts-placed.png", childById(frame, kPageList));

    command(frame, kUndo, "undo the drop");
    if (colourBox(right, isYellow).right || !colourBox(right, isRed).right)
        fail("one undo did not take exactly the dropped stamp away");
    command(frame, kUndo, "undo the double-click");
    if (colourBox(right, isRed).right)
        fail("the second undo did not take the double-clicked stamp away");
    settle(frame, 5);
    shot("pagelist-parts-undone.png", childById(frame, kPageList));
}

int runParts(HWND frame, HANDLE process, DWORD pid)
{
    command(frame, kReopen, "reopen");
    settle(frame, 10);
    clickPage(frame, 0, "cover");
    HWND palette = showPalette(frame, pid);
    if (!palette)
        return failures;
    ::SetWindowPos(palette, nullptr, kPalettePlace.left, kPalettePlace.top, kPalettePlace.right - kPalettePlace.left,
                   kPalettePlace.bottom - kPalettePlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
    settle(frame, 3);
    HWND tabs = ::GetDlgItem(palette, kTabs);
    if (!tabs || ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) != 0)
        fail("the palette does not open on its stamp tab");
    followTheDisc(frame, process, palette);
    placeTwoStamps(frame, process, palette);
    command(frame, kSave, "save");
    settle(frame, 5);
    return failures;
}

int runPartsRestart(HWND frame, DWORD pid)
{
    command(frame, kReopen, "reopen");
    settle(frame, 10);
    HWND palette = showPalette(frame, pid);
    if (!palette)
        return failures;
    RECT r;
    ::GetWindowRect(palette, &r);
    std::printf("palette at %ld,%ld %ldx%ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (!::EqualRect(&r, &kPalettePlace))
        fail("the palette's place and size did not come back after the restart");
    return failures;
}

int runReopen(HWND frame)
{
    shot("restart.png", frame);
    command(frame, kReopen, "reopen");
    settle(frame, 10);
    ::Sleep(1000);
    shot("reopened.png", frame);
    shot("pagelist-reopened.png", childById(frame, kPageList));
    if (!titleIs(frame, kTitle))
        fail("title bar text after reopening");
    command(frame, kSave, "save unchanged");
    settle(frame, 10);
    return failures;
}

// Reopened, the inner page made current, then the save: timed (the save
// runs when its posted command arrives; the WM_NULL behind it returns when it
// is done), or cut short by killing the program.
int runTarget(HWND frame, HANDLE process, int killAfter, const char *title = kTitle)
{
    command(frame, kReopen, "reopen");
    settle(frame, 10);
    if (!titleIs(frame, title))
        fail("title bar text after reopening");
    clickPage(frame, 1, "inner page");
    settle(frame, 5);
    note(killAfter < 0 ? "timed save" : "save, killed");
    const DWORD start = ::GetTickCount();
    if (killAfter < 0) {
        // Sent: it returns when the save's handler has run (a WM_NULL sent
        // after a posted command would be handled before it).
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(frame, WM_COMMAND, kSave, 0, SMTO_ABORTIFHUNG, 120000, &result))
            fail("the timed save did not return");
        std::printf("save: %lu ms\n", static_cast<unsigned long>(::GetTickCount() - start));
        settle(frame, 3);
        noMessageBox("the timed save");
        return failures;
    }
    ::PostMessageA(frame, WM_COMMAND, kSave, 0);
    ::Sleep(static_cast<DWORD>(killAfter));
    ::TerminateProcess(process, 97);
    ::WaitForSingleObject(process, 10000);
    std::printf("killed %d ms after the save was posted\n", killAfter);
    return failures;
}

// The map layout's album: a new album whose inner pages take the layout
// "Map...", which draws roads; its inner page at auto-fit (roads.png) and at
// 2.0 (roads-200.png); the page list with the cover current (as the
// reopened album shows it) before the save.
// A new album of the first cover, the map layout and the first background,
// chosen in the wizard; false when the wizard did not open or close.
bool newMapAlbum(HWND frame, HANDLE process, DWORD pid)
{
    command(frame, kNewAlbum, "new album (map)");
    HWND wizard = waitForDialog(pid, kCoverList, 20000);
    if (!wizard) {
        fail("the new-album wizard did not open");
        return false;
    }
    settle(wizard);
    if (!clickFirstItem(process, wizard, kCoverList))
        fail("no cover to choose");
    if (!clickItemNamed(process, wizard, kLayoutList, "Map"))
        fail("no map layout to choose");
    if (!clickFirstItem(process, wizard, kBackgroundList))
        fail("no background to choose");
    for (int i = 0; i < 100 && ::IsWindow(wizard) && ::IsWindowVisible(wizard); ++i)
        ::Sleep(100);
    if (::IsWindow(wizard) && ::IsWindowVisible(wizard)) {
        fail("the wizard stayed open");
        return false;
    }
    settle(frame, 10);
    noMessageBox("the wizard (map)");
    return true;
}

int runRoads(HWND frame, HANDLE process, DWORD pid)
{
    if (!newMapAlbum(frame, process, pid))
        return failures;

    clickPage(frame, 1, "inner page (map)");
    command(frame, kZoomAuto, "auto-fit (map)");
    ::Sleep(1000);
    shot("roads.png", frame);
    for (int i = 0; i < 9; ++i)
        command(frame, kZoomIn, "zoom in (map)");
    command(frame, kZoomOut, "zoom out to 2.0 (map)");
    ::Sleep(1000);
    shot("roads-200.png", frame);
    command(frame, kZoomAuto, "auto-fit (map)");
    clickPage(frame, 0, "cover (map)");
    ::Sleep(500);
    shot("roads-pagelist.png", childById(frame, kPageList));
    command(frame, kSave, "save (map)");
    settle(frame, 10);
    return failures;
}

// The map album reopened: its page list (compared with the one before the
// save) and its inner page again.
int runRoadsReopen(HWND frame)
{
    command(frame, kReopen, "reopen (map)");
    settle(frame, 10);
    ::Sleep(1000);
    shot("roads-pagelist-reopened.png", childById(frame, kPageList));
    clickPage(frame, 1, "inner page (map, reopened)");
    ::Sleep(500);
    shot("roads-reopened.png", frame);
    return failures;
}

// ---- the caption edited in the text dialog ----------------------------------------------

const int kViewPane = 0xE900;
const int kEditorControl = 1244;
// kUndo is defined above, with the parts phases.
const WPARAM kRedo = 57644, kSelectNone = 32820;

// A page point of the cover (1170 x 826) in the view's client area at
// auto-fit: the page fitted in the client less 16 on each side, centred.
POINT coverPointInView(HWND view, int x, int y)
{
    RECT client;
    ::GetClientRect(view, &client);
    const double zx = (client.right - 32) / 1170.0, zy = (client.bottom - 32) / 826.0;
    const float zoom = static_cast<float>(zy < zx ? zy : zx);
    const int originX = static_cast<int>(client.right / 2 - 585 * static_cast<double>(zoom));
    const int originY = static_cast<int>(client.bottom / 2 - 413 * static_cast<double>(zoom));
    return POINT{originX + static_cast<int>(x * zoom), originY + static_cast<int>(y * zoom)};
}

void viewShot(HWND frame, const char *name)
{
    ::Sleep(500);
    settle(frame, 3);
    shot(name, childById(frame, kViewPane));
}

void postChars(HWND window, const char *bytes)
{
    for (const char *p = bytes; *p; ++p)
        ::PostMessageA(window, WM_CHAR, static_cast<unsigned char>(*p), 1);
}

// Selection changes are undo steps of their own: the shots between the edit
// and its undo and redo keep the caption selected (its marks in each), and
// the ones compared over the restart show nothing selected.
int runEditor(HWND frame, DWORD pid)
{
    command(frame, kReopen, "reopen (editor)");
    settle(frame, 10);
    ::Sleep(1000);
    viewShot(frame, "editor-start.png");

    // The caption "タイトル" lies in 700..1055 x 600..650 of the cover, its
    // text in the middle.
    HWND view = childById(frame, kViewPane);
    if (!view) {
        fail("no album view");
        return failures;
    }
    const POINT at = coverPointInView(view, 877, 625);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    note("the caption selected");
    ::PostMessageA(view, WM_MOUSEMOVE, 0, where);
    ::PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageA(view, WM_LBUTTONUP, 0, where);
    viewShot(frame, "editor-before.png");
    note("double-click on the caption");
    ::PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageA(view, WM_LBUTTONUP, 0, where);
    ::PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    ::PostMessageA(view, WM_LBUTTONUP, 0, where);
    HWND dialog = waitForDialog(pid, kEditorControl, 20000);
    if (!dialog) {
        fail("the text dialog did not open");
        return failures;
    }
    HWND editor = ::GetDlgItem(dialog, kEditorControl);
    settle(dialog, 3);
    note("select all, type");
    postChars(editor, "\x01");
    postChars(editor, "夏の思い出");
    postChars(editor, "\r");
    postChars(editor, "2024");
    settle(dialog, 3);
    ::Sleep(600); // the caret's blink and the skins' timer
    shot("editor.png", dialog);
    note("OK");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && ::IsWindow(dialog); ++i)
        ::Sleep(100);
    if (::IsWindow(dialog)) {
        fail("the text dialog stayed open");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the text dialog");
    viewShot(frame, "editor-edited.png");
    command(frame, kUndo, "undo the edit");
    viewShot(frame, "editor-undone.png");
    command(frame, kRedo, "redo the edit");
    viewShot(frame, "editor-redone.png");
    command(frame, kSelectNone, "select none");
    viewShot(frame, "editor-plain.png");
    command(frame, kSave, "save (editor)");
    settle(frame, 10);
    return failures;
}

int runEditorReopen(HWND frame)
{
    command(frame, kReopen, "reopen (editor, after the restart)");
    settle(frame, 10);
    ::Sleep(1000);
    viewShot(frame, "editor-reopened.png");
    return failures;
}

// ---- the caption's attributes set in the text dialog ------------------------------------

const int kSizeBox = 1235, kCentre = 1240, kColourButton = 1238, kColourRed = 1115, kColourGreen = 1116,
          kColourBlue = 1117;

// Opens the cover caption's text dialog by a double-click; none when it
// does not open.
HWND openCaptionDialog(HWND frame, DWORD pid)
{
    HWND view = childById(frame, kViewPane);
    if (!view)
        return nullptr;
    const POINT at = coverPointInView(view, 877, 625);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageA(view, WM_MOUSEMOVE, 0, where);
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        ::PostMessageA(view, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, where);
    return waitForDialog(pid, kEditorControl, 20000);
}

bool closed(HWND dialog)
{
    for (int i = 0; i < 100 && ::IsWindow(dialog); ++i)
        ::Sleep(100);
    return !::IsWindow(dialog);
}

int runText(HWND frame, DWORD pid)
{
    command(frame, kReopen, "reopen (text)");
    settle(frame, 10);
    ::Sleep(1000);
    shot("text-pagelist-before.png", childById(frame, kPageList));
    note("double-click on the caption (text)");
    HWND dialog = openCaptionDialog(frame, pid);
    if (!dialog) {
        fail("the text dialog did not open (text)");
        return failures;
    }
    settle(dialog, 3);
    // Everything is selected when the dialog opens: each change applies to
    // the whole caption.
    note("size 24");
    HWND size = ::GetDlgItem(dialog, kSizeBox);
    ::SendMessageA(size, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("24"));
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSizeBox, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(size));
    note("centred");
    ::PostMessageA(::GetDlgItem(dialog, kCentre), BM_CLICK, 0, 0);
    settle(dialog, 2);
    note("a colour");
    ::PostMessageA(::GetDlgItem(dialog, kColourButton), BM_CLICK, 0, 0);
    HWND colours = waitForDialog(pid, kColourRed, 20000);
    if (!colours) {
        fail("the colour choice did not open");
    } else {
        settle(colours, 2);
        const struct {
            int id;
            const char *value;
        } channels[] = {{kColourRed, "200"}, {kColourGreen, "30"}, {kColourBlue, "40"}};
        for (const auto &c : channels)
            ::SendMessageA(::GetDlgItem(colours, c.id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.value));
        ::PostMessageA(colours, WM_COMMAND, IDOK, 0);
        if (!closed(colours))
            fail("the colour choice stayed open");
    }
    settle(dialog, 3);
    ::Sleep(600);
    shot("text-attributes.png", dialog);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!closed(dialog)) {
        fail("the text dialog stayed open (text)");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the text dialog (text)");
    ::Sleep(500);
    shot("text-pagelist-changed.png", childById(frame, kPageList));
    command(frame, kUndo, "undo the attributes");
    ::Sleep(500);
    shot("text-pagelist-undone.png", childById(frame, kPageList));
    command(frame, kRedo, "redo the attributes");
    ::Sleep(500);
    shot("text-pagelist-redone.png", childById(frame, kPageList));
    command(frame, kSelectNone, "select none (text)");
    viewShot(frame, "text-page.png");
    command(frame, kSave, "save (text)");
    settle(frame, 10);
    return failures;
}

int runTextReopen(HWND frame, DWORD pid)
{
    command(frame, kReopen, "reopen (text, after the restart)");
    settle(frame, 10);
    ::Sleep(1000);
    shot("text-pagelist-reopened.png", childById(frame, kPageList));
    // The size, which the fitted caption does not show, and the centring
    // come back in the dialog from the saved album.
    HWND dialog = openCaptionDialog(frame, pid);
    if (!dialog) {
        fail("the text dialog did not open (text, after the restart)");
        return failures;
    }
    settle(dialog, 3);
    char size[32] = {};
    ::GetDlgItemTextA(dialog, kSizeBox, size, sizeof size);
    if (std::string(size) != "24")
        fail((std::string("the size after the restart is \"") + size + "\", not 24").c_str());
    if (::IsDlgButtonChecked(dialog, kCentre) != BST_CHECKED)
        fail("the caption is not centred after the restart");
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    if (!closed(dialog))
        fail("the text dialog stayed open (text, after the restart)");
    return failures;
}

// ---- Arranging ------------------------------------------------------------------------

const WPARAM kPhotoFrame = 32784, kSelectAll = 57642, kFlipHorizontal = 32799, kTurnRight = 32802, kScale = 32806,
             kBitmapFrame = 32795; // kRedo is defined above, with the text phases
const int kZoomWidthPercent = 1057, kBitmapFrameChoose = 1066;

// A modal dialog of the program, found by one of its controls, answered
// with OK after the edit (when given) got its text.
bool answerDialog(HWND frame, DWORD pid, int control, int edit, const char *text, const char *what)
{
    HWND dialog = waitForDialog(pid, control, 10000);
    if (!dialog) {
        fail(what);
        return false;
    }
    settle(dialog, 2);
    if (edit)
        ::SendMessageA(::GetDlgItem(dialog, edit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 50 && ::IsWindow(dialog) && ::IsWindowVisible(dialog); ++i)
        ::Sleep(100);
    settle(frame);
    return true;
}

void pageListShot(HWND frame, const char *name)
{
    settle(frame, 5);
    ::Sleep(1000);
    shot(name, childById(frame, kPageList));
}

// A new album of the map layout (its inner page holds shapes as well as
// photo cells) with the companion's photo; on the inner page a photo frame
// added, everything selected, then flipped, turned, scaled to 50 % through
// the zoom dialog's edit and given the bitmap frame dialog's OK. Each
// change is undone and redone with the page list shot in between; saved.
int runArrange(HWND frame, HANDLE process, DWORD pid)
{
    if (!newMapAlbum(frame, process, pid))
        return failures;
    sendPhotoList(frame, programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
    clickPage(frame, 1, "inner page (arrange)");
    pageListShot(frame, "arrange-0.png");
    command(frame, kPhotoFrame, "photo frame");
    pageListShot(frame, "arrange-1.png");
    command(frame, kSelectAll, "select all");
    pageListShot(frame, "arrange-1s.png");
    command(frame, kFlipHorizontal, "flip");
    pageListShot(frame, "arrange-2.png");
    command(frame, kTurnRight, "turn right");
    pageListShot(frame, "arrange-3.png");
    note("scale");
    ::PostMessageA(frame, WM_COMMAND, kScale, 0);
    answerDialog(frame, pid, kZoomWidthPercent, kZoomWidthPercent, "50", "the zoom dialog did not open");
    pageListShot(frame, "arrange-4.png");
    note("bitmap frame");
    ::PostMessageA(frame, WM_COMMAND, kBitmapFrame, 0);
    answerDialog(frame, pid, kBitmapFrameChoose, 0, nullptr, "the bitmap frame dialog did not open");
    pageListShot(frame, "arrange-5.png");
    ::Sleep(500);
    shot("arranged.png", frame);
    // Scaling, turn, flip, selection and frame undone one by one (the
    // bitmap frame dialog's OK without an image changed nothing).
    for (const char *name : {"arrange-undone-3.png", "arrange-undone-2.png", "arrange-undone-1s.png",
                             "arrange-undone-1.png", "arrange-undone-0.png"}) {
        command(frame, kUndo, "undo");
        pageListShot(frame, name);
    }
    for (int i = 0; i < 5; ++i)
        command(frame, kRedo, "redo");
    pageListShot(frame, "arrange-redone.png");
    command(frame, kSave, "save (arrange)");
    settle(frame, 10);
    return failures;
}

// That album reopened: its inner page's page list as before the save.
int runArrangeReopen(HWND frame)
{
    command(frame, kReopen, "reopen (arrange)");
    settle(frame, 10);
    clickPage(frame, 1, "inner page (arrange, reopened)");
    pageListShot(frame, "arrange-reopened.png");
    return failures;
}

// ---- commands of the page and the album -------------------------------------------

const WPARAM kAlignInPage = 32839, kSlideShowExport = 32848, kExternalEdit = 32809;
const uint32_t kCloseRequestCode = 0xE0800004u, kCloseReplyCode = 0xE0801004u;
const int kLineupRight = 1188, kLineupMargin = 1192, kSlideInterval = 1278, kSlideSize640 = 1324;
// The save dialog's file name (an editable combo box in the explorer-style
// dialog, a plain edit in the old one).
const int kFileNameCombo = 1148, kFileNameEdit = 1152;

std::string answerMessageBox(DWORD ms);

bool waitClosed(HWND dialog, int tenths = 100)
{
    for (int i = 0; i < tenths && ::IsWindow(dialog) && ::IsWindowVisible(dialog); ++i)
        ::Sleep(100);
    return !::IsWindow(dialog) || !::IsWindowVisible(dialog);
}

// The album exported as a slide show (32848) of 640 x 480 pictures, 3
// seconds apart, into `path` through the save dialog; false when a dialog
// did not come.
bool exportSlideShow(HWND frame, DWORD pid, const std::string &path, const char *dialogShot)
{
    note("slide-show export");
    ::PostMessageA(frame, WM_COMMAND, kSlideShowExport, 0);
    HWND slide = waitForDialog(pid, kSlideInterval, 20000);
    if (!slide) {
        fail("the slide-show dialog did not open");
        return false;
    }
    settle(slide, 3);
    ::SendMessageA(::GetDlgItem(slide, kSlideInterval), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3"));
    ::PostMessageA(::GetDlgItem(slide, kSlideSize640), BM_CLICK, 0, 0);
    settle(slide, 3);
    ::Sleep(300);
    shot(dialogShot, slide);
    ::PostMessageA(slide, WM_COMMAND, IDOK, 0);
    if (!waitClosed(slide))
        fail("the slide-show dialog stayed open");
    HWND save = nullptr;
    for (int i = 0; i < 200 && !save; ++i) {
        save = waitForDialog(pid, kFileNameCombo, 100);
        if (!save)
            save = waitForDialog(pid, kFileNameEdit, 100);
    }
    if (!save) {
        fail("the save dialog did not open");
        return false;
    }
    settle(save, 5);
    HWND name = ::GetDlgItem(save, kFileNameCombo);
    if (!name)
        name = ::GetDlgItem(save, kFileNameEdit);
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    settle(save, 2);
    ::PostMessageA(save, WM_COMMAND, IDOK, 0);
    if (!waitClosed(save, 200))
        fail("the save dialog stayed open");
    settle(frame, 20);
    ::Sleep(1000);
    noMessageBox("the slide-show export");
    return true;
}

// A new map album with two photos from the companion; on its inner page
// everything aligned to the right edge 10 mm in (the picture button pressed
// as a user would); then the album exported as a slide show of 640 x 480
// pictures, 3 seconds apart, into the program folder as "show.exe".
int runCommands(HWND frame, HANDLE process, DWORD pid)
{
    if (!newMapAlbum(frame, process, pid))
        return failures;
    sendPhotoList(frame, programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
    sendPhotoList(frame, programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\color_4001.png");
    clickPage(frame, 1, "inner page (commands)");
    command(frame, kSelectAll, "select all (commands)");
    note("align in the page");
    ::PostMessageA(frame, WM_COMMAND, kAlignInPage, 0);
    HWND dialog = waitForDialog(pid, kLineupRight, 10000);
    if (!dialog) {
        fail("the align dialog did not open");
        return failures;
    }
    settle(dialog, 3);
    HWND right = ::GetDlgItem(dialog, kLineupRight);
    ::PostMessageA(right, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 18));
    ::Sleep(200);
    ::PostMessageA(right, WM_LBUTTONUP, 0, MAKELPARAM(45, 18));
    settle(dialog, 3);
    ::SendMessageA(::GetDlgItem(dialog, kLineupMargin), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("10"));
    settle(dialog, 3);
    ::Sleep(500);
    shot("align.png", dialog);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!waitClosed(dialog))
        fail("the align dialog stayed open");
    settle(frame, 10);
    noMessageBox("the alignment");
    ::Sleep(1500);
    settle(frame, 5);
    shot("aligned.png", frame);

    if (!exportSlideShow(frame, pid, programFolder + "show.exe", "slideshow.png"))
        return failures;

    // The cover's photo to the image editor, which keeps it 3 seconds and
    // saves it unchanged; meanwhile the companion's close request is
    // refused; afterwards the temporary file is gone.
    clickPage(frame, 0, "cover (external edit)");
    command(frame, kSelectNone, "select none (external edit)");
    HWND view = childById(frame, kViewPane);
    const POINT at = coverPointInView(view, 877, 413);
    ::PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    settle(frame, 5);
    note("external edit");
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    const std::string photo = std::string(temp) + "Photo.qzf";
    ::PostMessageA(frame, WM_COMMAND, kExternalEdit, 0);
    const std::string notice = answerMessageBox(10000);
    if (notice.find("画像の編集を行います。") == std::string::npos)
        fail("no notice before the external edit");
    ::Sleep(1000);
    if (::GetFileAttributesA(photo.c_str()) == INVALID_FILE_ATTRIBUTES)
        fail("no Photo.qzf in the temporary folder during the edit");
    {
        std::string m(8, '\0');
        append32(m, 0);
        m.append(44, '\0');
        ReplyWindow replies;
        COPYDATASTRUCT data = {kCloseRequestCode, static_cast<DWORD>(m.size()), &m[0]};
        DWORD_PTR result = 0;
        ReplyWindow::lastCode = 0;
        ::SendMessageTimeoutA(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(replies.hwnd),
                              reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &result);
        std::printf("close request during the edit: %08x %x\n", static_cast<unsigned>(ReplyWindow::lastCode),
                    static_cast<unsigned>(ReplyWindow::lastValue));
        if (ReplyWindow::lastCode != kCloseReplyCode || ReplyWindow::lastValue != 0x2003)
            fail("the close request during the edit was not refused with 0x2003");
    }
    // (The processor time of the wait is measured by the view's own tests:
    // Wine gives no times for another process.)
    ::Sleep(3500);
    settle(frame, 10);
    noMessageBox("the external edit");
    if (::GetFileAttributesA(photo.c_str()) != INVALID_FILE_ATTRIBUTES)
        fail("Photo.qzf was left in the temporary folder");
    viewShot(frame, "external-edit.png");
    command(frame, kSave, "save (commands)");
    settle(frame, 10);
    return failures;
}

// ---- photo import ---------------------------------------------------------------

const WPARAM kImportFolder = 32782;
const int kFolderTree = 1202;
const char kSummerFolder[] = "夏の旅行";

// A new album through the wizard, the first cover, layout and background.
bool newAlbumByWizard(HWND frame, HANDLE process, DWORD pid, const char *what)
{
    command(frame, kNewAlbum, what);
    HWND wizard = waitForDialog(pid, kCoverList, 20000);
    if (!wizard) {
        fail("the new-album wizard did not open");
        return false;
    }
    settle(wizard);
    const bool chosen = clickFirstItem(process, wizard, kCoverList) && clickFirstItem(process, wizard, kLayoutList) &&
                        clickFirstItem(process, wizard, kBackgroundList);
    for (int i = 0; i < 100 && ::IsWindow(wizard) && ::IsWindowVisible(wizard); ++i)
        ::Sleep(100);
    if (!chosen || (::IsWindow(wizard) && ::IsWindowVisible(wizard))) {
        fail("the wizard did not make the album");
        return false;
    }
    settle(frame, 10);
    noMessageBox(what);
    return true;
}

void key(HWND window, UINT vk)
{
    ::PostMessageA(window, WM_KEYDOWN, vk, 1);
    ::PostMessageA(window, WM_KEYUP, vk, 0xC0000001u);
    settle(window, 2);
}

// The folder below the tree's selection named name, reached with the keys a
// user presses (right opens the folder and goes to its first child, down
// goes to the next).
bool selectChildFolder(HANDLE process, HWND tree, const char *name)
{
    key(tree, VK_RIGHT);
    key(tree, VK_RIGHT);
    for (int i = 0; i < 20; ++i) {
        auto item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item && treeItemText(process, tree, item) == name)
            return true;
        key(tree, VK_DOWN);
    }
    return false;
}

// The message box the program shows: its text, answered with OK; empty when
// none came.
std::string answerMessageBox(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 200) {
        BoxSearch s = {programPid, nullptr, nullptr};
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            char text[512] = "";
            ::GetDlgItemTextA(s.found, 0xFFFF, text, sizeof text);
            ::PostMessageA(s.found, WM_COMMAND, IDOK, 0);
            ::Sleep(300);
            return text;
        }
        ::Sleep(200);
    }
    return std::string();
}

HWND viewOf(HWND frame) { return ::GetDlgItem(frame, 0xE900); }

int runImport(HWND frame, HANDLE process, DWORD pid, int photos)
{
    if (!newAlbumByWizard(frame, process, pid, "new album (import)"))
        return failures;
    note("import from a folder");
    ::PostMessageA(frame, WM_COMMAND, kImportFolder, 0);
    HWND dialog = waitForDialog(pid, kFolderTree, 20000);
    if (!dialog) {
        fail("the folder dialog did not open");
        return failures;
    }
    settle(dialog, 5);
    HWND tree = ::GetDlgItem(dialog, kFolderTree);
    if (!selectChildFolder(process, tree, kSummerFolder))
        fail("no folder 夏の旅行 below My Pictures in the folder dialog");
    settle(dialog, 3);
    shot("import-folder.png", dialog);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    char want[64];
    std::snprintf(want, sizeof want, "%d枚取り込みました。", photos);
    const std::string said = answerMessageBox(120000);
    std::printf("import: %s\n", said.c_str());
    if (said != want)
        fail("the information box does not give the count placed");
    settle(frame, 10);
    noMessageBox("the import");
    clickPage(frame, 1, "inner page (import)");
    ::Sleep(1500);
    settle(frame, 5);
    shot("imported.png", frame);
    shot("import-inner.png", viewOf(frame));
    clickPage(frame, 0, "cover (import)");
    ::Sleep(1000);
    settle(frame, 5);
    shot("import-pagelist.png", childById(frame, kPageList));
    command(frame, kSave, "save (import)");
    settle(frame, 10);
    return failures;
}

int runImportReopen(HWND frame)
{
    command(frame, kReopen, "reopen (import)");
    settle(frame, 10);
    ::Sleep(1000);
    shot("import-pagelist-reopened.png", childById(frame, kPageList));
    clickPage(frame, 1, "inner page (import, reopened)");
    ::Sleep(1500);
    settle(frame, 5);
    shot("import-inner-reopened.png", viewOf(frame));
    return failures;
}

// ---- The document's commands ----------------------------------------------------------

const WPARAM kAlbumSettings = 32812, kAddPagesAfter = 32855, kDeletePage = 32825, kCoverCommand = 32853,
             kSearchText = 32817;
const int kAlbumName = 1000, kQualityHigh = 1223, kNewPageDuplicate = 1082, kFrontList = 1313, kSearchEdit = 1162;
const char kSummerTitle[] = "ケストロ・アルバム - 夏の旅行";

// Types the text into an edit control after selecting what it holds, one
// character message each, sent to the control as its Unicode character
// (posted through the program's message pump, a double-byte character
// arrives as two broken halves), and reads back what the control then holds
// (through WM_GETTEXT: the control is another process's).
std::string typeInto(HWND edit, const char *bytes)
{
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    wchar_t wide[128] = {};
    const int count = ::MultiByteToWideChar(932, 0, bytes, -1, wide, 128);
    for (int i = 0; i + 1 < count; ++i)
        ::SendMessageW(edit, WM_CHAR, wide[i], 1);
    char text[256] = "";
    for (int i = 0; i < 30; ++i) {
        ::Sleep(100);
        ::SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        if (std::strcmp(text, bytes) == 0)
            break;
    }
    return text;
}

// The message box that is up answered with Yes; its text, empty when none came.
std::string answerYes(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 200) {
        BoxSearch s = {programPid, nullptr, nullptr};
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            char text[512] = "";
            ::GetDlgItemTextA(s.found, 0xFFFF, text, sizeof text);
            ::PostMessageA(s.found, WM_COMMAND, IDYES, 0);
            ::Sleep(300);
            return text;
        }
        ::Sleep(200);
    }
    return std::string();
}

// A page added after the current one as a copy of it, through the new-page
// dialog's duplicate choice.
bool addCopyAfter(HWND frame, DWORD pid)
{
    note("add a copy after the current page");
    ::PostMessageA(frame, WM_COMMAND, kAddPagesAfter, 0);
    HWND dialog = waitForDialog(pid, kNewPageDuplicate, 20000);
    if (!dialog) {
        fail("the new-page dialog did not open");
        return false;
    }
    settle(dialog, 2);
    HWND duplicate = ::GetDlgItem(dialog, kNewPageDuplicate);
    if (!::IsWindowEnabled(duplicate))
        fail("the new-page dialog does not offer a copy of an inner page");
    ::PostMessageA(duplicate, BM_CLICK, 0, 0);
    settle(dialog, 2);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!closed(dialog)) {
        fail("the new-page dialog stayed open");
        return false;
    }
    settle(frame, 5);
    noMessageBox("the new page");
    return true;
}

// On a new album: the title typed in the album settings, two copies of the
// inner page added after it, one of them deleted, another cover chosen in
// the cover picker and the cover's caption found by the text search; the
// page list with the cover current, saved.
int runDocument(HWND frame, HANDLE process, DWORD pid)
{
    if (!newAlbumByWizard(frame, process, pid, "new album (document)"))
        return failures;

    note("album settings");
    ::PostMessageA(frame, WM_COMMAND, kAlbumSettings, 0);
    HWND settings = waitForDialog(pid, kQualityHigh, 20000);
    if (!settings) {
        fail("the album settings dialog did not open");
        return failures;
    }
    settle(settings, 2);
    const std::string typed = typeInto(::GetDlgItem(settings, kAlbumName), "夏の旅行");
    if (typed != "夏の旅行")
        fail((std::string("the album name holds \"") + typed + "\" after typing").c_str());
    ::PostMessageA(settings, WM_COMMAND, IDOK, 0);
    if (!closed(settings)) {
        fail("the album settings dialog stayed open");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the album settings");
    if (!titleIs(frame, kSummerTitle))
        fail("the title bar did not follow the album's new title");

    clickPage(frame, 1, "inner page (document)");
    addCopyAfter(frame, pid);
    addCopyAfter(frame, pid);

    note("delete the current page");
    ::PostMessageA(frame, WM_COMMAND, kDeletePage, 0);
    const std::string question = answerYes(20000);
    std::printf("delete: %s\n", question.c_str());
    if (question != "ページ削除は元に戻すことができません。\nこのページを削除してもよろしいですか？")
        fail("the delete command did not ask its question");
    settle(frame, 5);
    noMessageBox("the delete");

    note("another cover");
    clickPage(frame, 0, "cover (document)");
    ::PostMessageA(frame, WM_COMMAND, kCoverCommand, 0);
    HWND picker = waitForDialog(pid, kFrontList, 20000);
    if (!picker) {
        fail("the cover picker did not open");
        return failures;
    }
    settle(picker, 3);
    ::Sleep(1500); // thumbnails are drawn by the list's timer
    settle(picker, 2);
    shot("cover-picker.png", picker);
    HWND covers = ::GetDlgItem(picker, kFrontList);
    const int count = static_cast<int>(::SendMessageA(covers, LVM_GETITEMCOUNT, 0, 0));
    const int current = static_cast<int>(::SendMessageA(covers, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    std::printf("cover picker: %d covers, the current one at %d\n", count, current);
    if (count < 2 || current < 0) {
        fail("the cover picker does not list the genre's covers with the current one selected");
    } else {
        const int other = current == count - 1 ? 0 : count - 1;
        const std::string name = listItemText(process, covers, other);
        RECT r;
        ::SendMessageA(covers, LVM_ENSUREVISIBLE, static_cast<WPARAM>(other), FALSE);
        if (listItemRect(process, covers, other, r))
            clickAt(covers, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        settle(picker, 2);
        std::printf("cover chosen: %s\n", name.c_str());
    }
    ::PostMessageA(picker, WM_COMMAND, IDOK, 0);
    if (!closed(picker)) {
        fail("the cover picker stayed open");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the cover picker");

    note("search for the caption");
    ::PostMessageA(frame, WM_COMMAND, kSearchText, 0);
    HWND search = waitForDialog(pid, kSearchEdit, 20000);
    if (!search) {
        fail("the text search did not open");
        return failures;
    }
    settle(search, 2);
    const std::string wanted = typeInto(::GetDlgItem(search, kSearchEdit), "タイトル");
    if (wanted != "タイトル")
        fail((std::string("the search text holds \"") + wanted + "\" after typing").c_str());
    ::PostMessageA(search, WM_COMMAND, IDOK, 0);
    settle(frame, 5);
    // "見つかりませんでした。" would be a message box over the dialog.
    noMessageBox("the text search", search);
    ::Sleep(800);
    settle(frame, 3);
    shot("search.png", frame);
    ::PostMessageA(search, WM_COMMAND, IDCANCEL, 0);
    if (!closed(search))
        fail("the text search stayed open");
    settle(frame, 5);

    command(frame, kSelectNone, "select none (document)");
    clickPage(frame, 0, "cover (document, before the save)");
    ::Sleep(1000);
    settle(frame, 5);
    shot("document-pagelist.png", childById(frame, kPageList));
    command(frame, kSave, "save (document)");
    settle(frame, 10);
    return failures;
}

int runDocumentReopen(HWND frame)
{
    command(frame, kReopen, "reopen (document)");
    settle(frame, 10);
    ::Sleep(1000);
    settle(frame, 5);
    if (!titleIs(frame, kSummerTitle))
        fail("the album's title did not come back after the restart");
    shot("document-pagelist-reopened.png", childById(frame, kPageList));
    return failures;
}

// ---- The rulers -----------------------------------------------------------------------

const WPARAM kRulers = 32821;
const int kRulerHor = 133, kRulerVer = 134;

// A ruler bar's strip: its child that holds the marker.
HWND rulerStrip(HWND bar)
{
    for (HWND c = ::GetWindow(bar, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::GetWindow(c, GW_CHILD))
            return c;
    return nullptr;
}

RECT screenRectOf(HWND w)
{
    RECT r{};
    ::GetWindowRect(w, &r);
    return r;
}

RECT clientOnScreen(HWND w)
{
    RECT r{};
    ::GetClientRect(w, &r);
    ::MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// The width of "-99999" in a strip's face: ＭＳ ゴシック at -(T * 8 / 10).
int rulerLabelWidth(int thickness)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = ::CreateFontA(-(thickness * 8 / 10), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ ゴシック");
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, "-99999", 6, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return size.cx;
}

// The millimetre steps (micrometres) the table gives a strip at a zoom of
// the album's 100 pixels per inch: the major step is the first beyond the
// label's width.
void rulerSteps(int labelWidth, double zoom, int &major, int &minor)
{
    const double b = labelWidth / zoom * 254.0;
    const int majors[] = {100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000};
    major = 1000000;
    for (int m : majors)
        if (m > b) {
            major = m;
            break;
        }
    const int lead = std::to_string(major)[0] - '0';
    minor = lead == 5 ? major / 5 : major / 10;
}

// The ticks a strip shows on the screen, along it: 0 none, 1 minor (the
// last rows only), 2 middle, 3 major (its whole thickness).
std::vector<int> shownTicks(HWND strip, bool vertical)
{
    const RECT r = clientOnScreen(strip);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::vector<COLORREF> px = screenPixels(r);
    const int length = vertical ? h : w, T = vertical ? w : h;
    std::vector<int> out(static_cast<size_t>(length), 0);
    auto black = [&](int along, int across) {
        const int x = vertical ? across : along, y = vertical ? along : across;
        return px[static_cast<size_t>(y * w + x)] == RGB(0, 0, 0);
    };
    for (int i = 0; i < length; ++i) {
        int run = 0;
        while (run < T && black(i, T - 1 - run))
            ++run;
        out[static_cast<size_t>(i)] = run >= T ? 3 : run >= 3 ? 2 : run >= 2 ? 1 : 0;
    }
    return out;
}

// The first screen column (row) of a view row (column) through its middle
// whose colour differs from the view's background beside the page (the
// page's border).
int pageEdge(HWND view, bool vertical)
{
    const RECT c = clientOnScreen(view);
    RECT line = c;
    if (vertical) {
        line.left = (c.left + c.right) / 2;
        line.right = line.left + 1;
    } else {
        line.top = (c.top + c.bottom) / 2;
        line.bottom = line.top + 1;
    }
    const std::vector<COLORREF> px = screenPixels(line);
    // The view's first pixels can hold the page's colour for a moment
    // after a scroll: the background is taken a little inside.
    for (size_t i = 3; i < px.size(); ++i)
        if (px[i] != px[2])
            return static_cast<int>(i) + (vertical ? c.top : c.left);
    return -1;
}

// Checks one strip at a zoom: the majors as far apart as the table's step,
// the ticks between two majors as many as its minor steps, and one major
// on the page's edge (0) or a whole number of steps from it.
void checkStrip(HWND strip, bool vertical, double zoom, int edge, const char *what)
{
    std::string where = std::string(what) + (vertical ? " (vertical)" : " (horizontal)");
    const RECT r = clientOnScreen(strip);
    const int first = vertical ? r.top : r.left;
    const int T = vertical ? r.right - r.left : r.bottom - r.top;
    int major = 0, minor = 0;
    rulerSteps(rulerLabelWidth(T), zoom, major, minor);
    const double spacing = major / 254.0 * zoom;
    const std::vector<int> ticks = shownTicks(strip, vertical);
    std::vector<int> majors;
    for (size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i] == 3)
            majors.push_back(static_cast<int>(i));
    std::printf("%s: zoom %.3f, major %d um every %.2f px, majors at", where.c_str(), zoom, major, spacing);
    for (int m : majors)
        std::printf(" %d", m);
    std::printf(", page edge at %d\n", edge - first);
    if (majors.size() < 3) {
        fail((where + ": fewer than three major ticks").c_str());
        return;
    }
    for (size_t i = 1; i < majors.size(); ++i)
        if (std::abs(majors[i] - majors[i - 1] - spacing) > 1.01) {
            fail((where + ": majors not a major step apart").c_str());
            break;
        }
    int between = 0;
    for (int i = majors[0] + 1; i < majors[1]; ++i)
        between += ticks[static_cast<size_t>(i)] != 0;
    if (between != major / minor - 1) {
        std::printf("%d ticks between two majors, %d wanted\n", between, major / minor - 1);
        fail((where + ": minor ticks between the majors").c_str());
    }
    if (edge < 0) {
        fail((where + ": the page's edge not found").c_str());
        return;
    }
    bool onEdge = false;
    for (int m : majors) {
        const double steps = (m - (edge - first)) / spacing;
        onEdge |= std::abs((steps - std::floor(steps + 0.5)) * spacing) <= 1.5;
    }
    if (!onEdge)
        fail((where + ": no major tick a whole number of steps from the page's edge").c_str());
}

void checkRulers(HWND frame, double zoom, const char *what)
{
    HWND view = viewOf(frame);
    checkStrip(rulerStrip(::GetDlgItem(frame, kRulerHor)), false, zoom, pageEdge(view, false), what);
    checkStrip(rulerStrip(::GetDlgItem(frame, kRulerVer)), true, zoom, pageEdge(view, true), what);
}

// A new album with the rulers shown: mouse moves over the view put both
// markers under the pointer; at auto-fit, 1.0 and 2.0 the ticks follow the
// zoom and stay on the page's edges after scrolling; the ruler command
// hides and shows them and the view makes room for them.
int runRulers(HWND frame, HANDLE process, DWORD pid)
{
    if (!newAlbumByWizard(frame, process, pid, "new album (rulers)"))
        return failures;
    HWND hor = ::GetDlgItem(frame, kRulerHor), ver = ::GetDlgItem(frame, kRulerVer), view = viewOf(frame);
    if (!hor || !ver || !view || !rulerStrip(hor) || !rulerStrip(ver)) {
        std::printf("bars %p %p, view %p\n", static_cast<void *>(hor), static_cast<void *>(ver), static_cast<void *>(view));
        fail("the ruler bars or the view not found");
        return failures;
    }
    const RECT hidden = screenRectOf(view);
    if (::IsWindowVisible(hor) || ::IsWindowVisible(ver))
        fail("the rulers show before the ruler command");
    command(frame, kRulers, "rulers shown");
    ::Sleep(500);
    const RECT shown = screenRectOf(view);
    if (!::IsWindowVisible(hor) || !::IsWindowVisible(ver))
        fail("the ruler command did not show the rulers");
    if (shown.left != hidden.left + 20 || shown.top != hidden.top + 20 || shown.right != hidden.right ||
        shown.bottom != hidden.bottom)
        fail("the view did not make room for the rulers");

    // The markers follow the pointer over the view.
    HWND hs = rulerStrip(hor), vs = rulerStrip(ver);
    HWND hm = ::GetWindow(hs, GW_CHILD), vm = ::GetWindow(vs, GW_CHILD);
    const POINT moves[] = {{200, 150}, {431, 277}, {77, 390}};
    for (const POINT &m : moves) {
        POINT screen = m;
        ::ClientToScreen(view, &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
        settle(frame, 2);
        const RECT h = screenRectOf(hm), v = screenRectOf(vm);
        std::printf("pointer %ld,%ld: markers at x %ld, y %ld\n", screen.x, screen.y, h.left, v.top);
        if (h.left != screen.x || h.right != screen.x + 1 || v.top != screen.y || v.bottom != screen.y + 1)
            fail("the markers are not under the pointer");
    }
    // The pointer in the view's middle, where the screenshots show it.
    {
        RECT c{};
        ::GetClientRect(view, &c);
        POINT m = {c.right / 2, c.bottom / 2}, screen = m;
        ::ClientToScreen(view, &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
        settle(frame, 2);
    }

    RECT c{};
    ::GetClientRect(view, &c);
    const double zx = (c.right - 32) / 1170.0, zy = (c.bottom - 32) / 826.0;
    const double fit = static_cast<float>(zy < zx ? zy : zx);
    ::Sleep(500);
    checkRulers(frame, fit, "auto-fit");
    shot("rulers-fit.png", frame);

    for (int i = 0; i < 9; ++i)
        command(frame, kZoomIn, "zoom in (rulers)");
    command(frame, kZoomOut, "zoom out to 2.0 (rulers)");
    const std::vector<int> atTwo = shownTicks(hs, false);
    ::PostMessageA(view, WM_HSCROLL, SB_PAGERIGHT, 0);
    ::PostMessageA(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    settle(frame, 3);
    if (shownTicks(hs, false) == atTwo)
        fail("the horizontal ruler did not follow the scroll");
    ::PostMessageA(view, WM_HSCROLL, SB_LEFT, 0);
    ::PostMessageA(view, WM_VSCROLL, SB_TOP, 0);
    settle(frame, 3);
    ::Sleep(500);
    checkRulers(frame, 2.0, "2.0 after scrolling");
    shot("rulers-200.png", frame);
    command(frame, kZoomOut, "zoom out to 1.5 (rulers)");
    command(frame, kZoomOut, "zoom out to 1.0 (rulers)");
    ::Sleep(500);
    checkRulers(frame, 1.0, "1.0");

    command(frame, kRulers, "rulers hidden");
    if (::IsWindowVisible(hor) || ::IsWindowVisible(ver))
        fail("the ruler command did not hide the rulers");
    const RECT again = screenRectOf(view);
    if (std::memcmp(&again, &hidden, sizeof again) != 0)
        fail("the view did not take the rulers' room back");
    command(frame, kRulers, "rulers shown again");
    if (!::IsWindowVisible(hor) || !::IsWindowVisible(ver))
        fail("the ruler command did not show the rulers again");
    const RECT back = screenRectOf(view);
    if (std::memcmp(&back, &shown, sizeof back) != 0)
        fail("the view did not make room for the rulers again");
    command(frame, kSave, "save (rulers)");
    settle(frame, 10);
    return failures;
}

// ---- The bookshelf -----------------------------------------------------------------

const int kShelf = 0x1000;
// The titles typed into the album settings of the shelf's three albums.
const char *const kShelfTitles[3] = {"春の庭", "夏の海辺", "秋の山道"};

HWND shelfOf(HWND frame)
{
    HWND view = viewOf(frame);
    return view ? ::GetDlgItem(view, kShelf) : nullptr;
}

// Three albums through the wizard, each titled in the album settings and
// saved.
int runShelf(HWND frame, HANDLE process, DWORD pid)
{
    for (const char *title : kShelfTitles) {
        if (!newAlbumByWizard(frame, process, pid, "new album (shelf)"))
            return failures;
        note("album settings (shelf)");
        ::PostMessageA(frame, WM_COMMAND, kAlbumSettings, 0);
        if (!answerDialog(frame, pid, kAlbumName, kAlbumName, title, "the album settings did not open"))
            return failures;
        char want[128];
        std::snprintf(want, sizeof want, "ケストロ・アルバム - %s", title);
        if (!titleIs(frame, want))
            fail("the title bar does not show the new title");
        command(frame, kSave, "save (shelf)");
        settle(frame, 10);
    }
    return failures;
}

// The album root's index file as the program wrote it at its start.
std::string shelfIndexPath()
{
    char documents[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
    return std::string(documents) + "\\ケストロ・アルバム\\LumoroIndex.lmi";
}

// The number of albums the index file lists (the int32 after the magic
// "morlang" and the version).
int shelfIndexCount()
{
    FILE *f = std::fopen(shelfIndexPath().c_str(), "rb");
    unsigned char head[16] = {};
    const size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f)
        std::fclose(f);
    if (got < 16 || head[0] != 7 || std::memcmp(head + 1, "morlang", 7) != 0)
        return -1;
    return head[12] | head[13] << 8 | head[14] << 16 | head[15] << 24;
}

// The shelf on the start page: the first spine dragged past the last one,
// a spine hovered for the screenshot. The index as the start wrote it is
// kept as LumoroIndex.before beside it.
int runShelfDrag(HWND frame)
{
    const int count = shelfIndexCount();
    const std::string index = shelfIndexPath();
    ::CopyFileA(index.c_str(), (index.substr(0, index.size() - 3) + "before").c_str(), FALSE);
    if (count < 3) {
        fail("the index file does not list the albums");
        return failures;
    }
    HWND shelf = shelfOf(frame);
    if (!shelf || !::IsWindowVisible(shelf)) {
        fail("no bookshelf on the start page");
        return failures;
    }
    RECT client;
    ::GetClientRect(shelf, &client);
    const int w = (client.bottom - 44) / 12;
    std::printf("shelf: %ld x %ld, spines %d wide, %d albums\n", client.right, client.bottom, w, count);
    shot("shelf-start.png", frame);
    note("drag the first spine past the last");
    const int x0 = 22 + w / 2, to = 22 + count * w;
    ::PostMessageA(shelf, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, 100));
    for (int step = 1; step <= 8; ++step) {
        ::PostMessageA(shelf, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (to - x0) * step / 8, 100));
        settle(frame, 1);
    }
    ::PostMessageA(shelf, WM_LBUTTONUP, 0, MAKELPARAM(to, 100));
    settle(frame, 5);
    // Narrower, so that the shelf scrolls (its inner width half the
    // spines', or as narrow as the frame goes); a spine under the cursor
    // pops out.
    RECT frameRect;
    ::GetWindowRect(frame, &frameRect);
    const int frameWidth = frameRect.right - frameRect.left, frameHeight = frameRect.bottom - frameRect.top;
    ::MoveWindow(frame, frameRect.left, frameRect.top, frameWidth - client.right + 44 + count * w / 2, frameHeight,
                 TRUE);
    settle(frame, 5);
    ::GetClientRect(shelf, &client);
    std::printf("shelf narrowed: %ld x %ld\n", client.right, client.bottom);
    POINT over = {22 + w + w / 2, 200};
    ::ClientToScreen(shelf, &over);
    ::SetCursorPos(over.x, over.y);
    ::Sleep(600);
    settle(frame, 5);
    shot("shelf.png", frame);
    // The scroll bar's black line and brown band right of the thumb, before
    // the track's right end.
    POINT at = {42 + (client.right - 84) - 20, client.bottom - 12};
    ::ClientToScreen(shelf, &at);
    const RECT band = {at.x, at.y, at.x + 16, at.y + 6};
    const std::vector<COLORREF> seen = screenPixels(band);
    const bool black = std::count(seen.begin(), seen.end(), RGB(0, 0, 0)) >= 16,
               brown = std::count(seen.begin(), seen.end(), RGB(145, 82, 61)) >= 16;
    std::printf("scroll bar: black %d, brown %d of %zu pixels\n", black, brown, seen.size());
    if (!black || !brown)
        fail("no scroll bar on the narrowed shelf");
    ::MoveWindow(frame, frameRect.left, frameRect.top, frameWidth, frameHeight, TRUE);
    settle(frame, 5);
    return failures;
}

// A click on spine `index` opens that album for editing with its title.
int runShelfOpen(HWND frame, int index, int title)
{
    HWND shelf = shelfOf(frame);
    if (!shelf || !::IsWindowVisible(shelf)) {
        fail("no bookshelf on the start page");
        return failures;
    }
    RECT client;
    ::GetClientRect(shelf, &client);
    const int w = (client.bottom - 44) / 12;
    note("click a spine");
    clickAt(shelf, 22 + index * w + w / 2, 150);
    settle(frame, 10);
    ::Sleep(1000);
    settle(frame, 5);
    noMessageBox("the open from the shelf");
    char want[128];
    std::snprintf(want, sizeof want, "ケストロ・アルバム - %s", kShelfTitles[title]);
    if (!titleIs(frame, want))
        fail("the album opened from the shelf is not the one clicked");
    if (::IsWindowVisible(shelf))
        fail("the shelf still shows in editing mode");
    shot("shelf-opened.png", frame);
    return failures;
}

} // namespace

// ---- Print mode and a print job ------------------------------------------------------

const WPARAM kAlbumPrint = 57609;
const int kPrintPanel = 32836, kPaperList = 1151, kPrintButton = 1303, kAdjustButton = 1319;
const int kFit = 1154, kScaleMode = 1155, kPercent = 1156;
const int kAdjustOffsetX = 1146, kPreviewBar = 0xE802, kPrinterCombo = 0x473;
// The main panel, the tool bar and the menu bar.
const int kEditBars[] = {130, 132, 135};

// A click of one of the print panel's buttons, as its notification.
void clickPanelButton(HWND panel, int id)
{
    ::PostMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(panel, id)));
}

// The job's file once the spooler has written all of it (its size holds
// still and it ends with the PostScript trailer), or empty.
std::string waitForJob(const char *path, DWORD ms)
{
    std::string last;
    int still = 0;
    for (DWORD waited = 0; waited < ms; waited += 250) {
        ::Sleep(250);
        FILE *f = std::fopen(path, "rb");
        if (!f)
            continue;
        std::string data;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            data.append(buffer, n);
        std::fclose(f);
        still = data.size() == last.size() && !data.empty() ? still + 1 : 0;
        last = data;
        if (still >= 4 && data.find("%%EOF") != std::string::npos)
            return data;
    }
    return std::string();
}

// The panel's print button: print mode ends, the print dialog opens and its
// OK prints the album into the job file QZ_PRINT_OUT names, which must hold
// `sheets` sheets. False when no dialog came.
bool printFromPanel(HWND frame, DWORD pid, HWND panel, const char *what, const char *dialogShot, int sheets = 2)
{
    note(what);
    clickPanelButton(panel, kPrintButton);
    HWND dialog = waitForDialog(pid, kPrinterCombo, 20000);
    if (!dialog) {
        fail("the print dialog did not open");
        return false;
    }
    settle(dialog, 2);
    if (dialogShot)
        shot(dialogShot, dialog);
    // Print mode ended before the dialog: the album view is the pane again.
    if (childById(frame, kPrintPanel) || childById(frame, kPreviewBar))
        fail("print mode did not end before the print dialog");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && ::IsWindow(dialog) && ::IsWindowVisible(dialog); ++i)
        ::Sleep(100);
    settle(frame, 10);
    noMessageBox(what);
    const char *out = std::getenv("QZ_PRINT_OUT");
    if (out && *out) {
        const std::string job = waitForJob(out, 60000);
        if (job.compare(0, 4, "%!PS") != 0)
            fail("no PostScript job");
        else if (sheets > 0 && job.find("%%Pages: " + std::to_string(sheets) + "\n") == std::string::npos &&
                 job.find("%%Pages: " + std::to_string(sheets) + "\r") == std::string::npos)
            fail(("the job does not hold " + std::to_string(sheets) + " pages").c_str());
        std::printf("job: %u bytes\n", static_cast<unsigned>(job.size()));
    }
    return true;
}

// A new album with the companion's photo on its inner page; print mode with
// the preview and the print panel; the panel's print button and the print
// dialog's OK print the two sheets into the job file QZ_PRINT_OUT names, put
// aside as <file>.plain; then print mode again, the print adjust answered
// with a 2 mm shift, and the same job again.
int runPrint(HWND frame, HANDLE process, DWORD pid)
{
    if (!newAlbumByWizard(frame, process, pid, "new album to print"))
        return failures;
    clickPage(frame, 1, "inner page");
    sendPhotoList(frame, programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
    ::Sleep(500);
    clickPage(frame, 0, "cover");
    settle(frame, 5);

    command(frame, kAlbumPrint, "print mode");
    settle(frame, 10);
    ::Sleep(1000);
    HWND panel = childById(frame, kPrintPanel);
    if (!panel) {
        fail("no print panel in print mode");
        return failures;
    }
    if (!childById(frame, kPreviewBar))
        fail("no preview bar in print mode");
    HWND papers = ::GetDlgItem(panel, kPaperList);
    const int paperCount = papers ? static_cast<int>(::SendMessageA(papers, CB_GETCOUNT, 0, 0)) : -1;
    std::printf("papers: %d\n", paperCount);
    if (paperCount != 2 || !::IsWindowEnabled(papers))
        fail("the paper list does not hold the printer's two papers");
    for (int bar : kEditBars)
        if (childById(frame, bar))
            fail("a bar of edit mode shows in print mode");
    shot("preview.png", frame);
    // The panel paints its own ground between its group frames.
    POINT corner = {0, 0};
    ::ClientToScreen(panel, &corner);
    const RECT gap = {corner.x + 2, corner.y + 76, corner.x + 8, corner.y + 80};
    const std::vector<COLORREF> ground = screenPixels(gap);
    const long painted = std::count(ground.begin(), ground.end(), RGB(236, 233, 216));
    std::printf("print panel ground: %ld of %u pixels\n", painted, static_cast<unsigned>(ground.size()));
    if (ground.empty() || painted != static_cast<long>(ground.size()))
        fail("the print panel's ground is not painted");

    // The area percentage: 50 survives leaving print mode (Esc) and coming
    // back; "フィット" disables the edit again.
    note("percentage 50");
    clickPanelButton(panel, kScaleMode);
    settle(frame, 2);
    ::SendMessageA(::GetDlgItem(panel, kPercent), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("50"));
    settle(frame, 2);
    // Esc through the preview's accelerators (58112).
    note("leave print mode with Esc");
    key(frame, VK_ESCAPE);
    settle(frame, 5);
    noMessageBox("leaving print mode");
    if (childById(frame, kPrintPanel) || childById(frame, kPreviewBar))
        fail("print mode did not end with Esc");
    for (int bar : kEditBars)
        if (!childById(frame, bar))
            fail("a bar of edit mode is hidden after leaving print mode");
    command(frame, kAlbumPrint, "print mode again");
    settle(frame, 5);
    panel = childById(frame, kPrintPanel);
    if (!panel) {
        fail("no print panel in print mode again");
        return failures;
    }
    char percent[16] = "";
    ::GetDlgItemTextA(panel, kPercent, percent, sizeof percent);
    std::printf("percentage after coming back: %s\n", percent);
    if (std::strcmp(percent, "50") != 0 || !::IsWindowEnabled(::GetDlgItem(panel, kPercent)) ||
        ::IsDlgButtonChecked(panel, kScaleMode) != BST_CHECKED)
        fail("the percentage 50 did not survive leaving print mode");
    clickPanelButton(panel, kFit);
    settle(frame, 2);
    if (::IsWindowEnabled(::GetDlgItem(panel, kPercent)) || ::IsDlgButtonChecked(panel, kFit) != BST_CHECKED)
        fail("フィット left the percentage enabled");

    // A first job without the adjust, kept beside the job file.
    const char *out = std::getenv("QZ_PRINT_OUT");
    if (!printFromPanel(frame, pid, panel, "print without the adjust", nullptr))
        return failures;
    if (out && *out) {
        const std::string plain = std::string(out) + ".plain";
        if (!::CopyFileA(out, plain.c_str(), FALSE) || !::DeleteFileA(out))
            fail("the first job could not be put aside");
    }

    command(frame, kAlbumPrint, "print mode for the adjusted job");
    settle(frame, 5);
    panel = childById(frame, kPrintPanel);
    if (!panel) {
        fail("no print panel in print mode for the adjusted job");
        return failures;
    }
    note("print adjust");
    clickPanelButton(panel, kAdjustButton);
    if (!answerDialog(frame, pid, kAdjustOffsetX, kAdjustOffsetX, "2", "the print-adjust dialog did not open"))
        return failures;
    noMessageBox("the print adjust");
    if (!printFromPanel(frame, pid, panel, "print with the adjust", "dialog-print.png"))
        return failures;
    for (int bar : kEditBars)
        if (!childById(frame, bar))
            fail("a bar of edit mode is hidden after print mode");
    shot("after-print.png", frame);
    command(frame, kSave, "save");
    settle(frame, 10);
    return failures;
}

// ---- Clipping a photo ---------------------------------------------------------------

const WPARAM kClipPhoto = 32797, kMesh = 32832;
const int kClipShapes = 1174, kClipSoftEdge = 1176, kMeshList = 6030, kMeshAmount = 6032;
// The rectangle (cover page units) that gets the bitmap frame: inside the
// photo, whose picture fills about 697..1052 x 217..451.
const RECT kFrameRect = {740, 250, 1010, 420};

// Of one user's whole job, below.
void drawRectangle(HWND frame, int x0, int y0, int x1, int y1);
bool bitmapFrameWithImage(HWND frame, HANDLE process, DWORD pid, const char *shotName);

// A new map album; its cover shot without the photo, with the companion's
// photo (a real photograph the run names in QZ_PICTURES_PHOTO), then with
// the photo clipped through the clip dialog (shape 12, the triangle on its
// point, with soft edges) and after the clip's undo, the page list beside
// the last three; then deformed by mesh pattern 7 at 37 % and undone. The
// run's script compares the clipped cover with the photo's shot through the
// shape's mask file, and the deformed one through the pattern's corners.
// Last a rectangle drawn over the photo gets the bitmap frame dialog's
// image (the chooser's first picture) along its outline: the view shot
// with the rectangle selected before the dialog, after its OK, after one
// undo and after the redo, then with nothing selected.
int runPictures(HWND frame, HANDLE process, DWORD pid)
{
    if (!newMapAlbum(frame, process, pid))
        return failures;
    clickPage(frame, 0, "cover (pictures)");
    command(frame, kSelectNone, "select none (pictures, empty)");
    viewShot(frame, "pictures-empty.png");
    // A real photograph when the run names one, else the companion's.
    const char *real = std::getenv("QZ_PICTURES_PHOTO");
    sendPhotoList(frame, real && *real ? std::string(real)
                                       : programFolder + "Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
    clickPage(frame, 0, "cover (pictures, photo)");
    command(frame, kSelectNone, "select none (pictures, photo)");
    viewShot(frame, "pictures-photo.png");
    pageListShot(frame, "pictures-pagelist-photo.png");

    HWND view = childById(frame, kViewPane);
    const POINT at = coverPointInView(view, 877, 413);
    clickAt(view, at.x, at.y);
    settle(frame, 5);
    note("clip the photo");
    ::PostMessageA(frame, WM_COMMAND, kClipPhoto, 0);
    HWND dialog = waitForDialog(pid, kClipShapes, 10000);
    if (!dialog) {
        fail("the clip dialog did not open");
        return failures;
    }
    settle(dialog, 3);
    HWND list = ::GetDlgItem(dialog, kClipShapes);
    RECT client;
    ::GetClientRect(list, &client);
    // Square cells, two to a row; shape 12 is the first of row 6, scrolled
    // to the top when the range allows it.
    const int cell = static_cast<int>(client.right / 2), rows = static_cast<int>(client.bottom);
    for (int i = 0; i < 6; ++i)
        ::SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
    settle(dialog, 2);
    // The list's scroll position does not read from outside the program:
    // six rows down lie within the range of its 24 rows.
    const int y = cell / 2;
    std::printf("shape list: cells of %d, %d rows shown\n", cell, cell > 0 ? rows / cell : 0);
    if (cell <= 0 || rows / cell >= 24 - 6) {
        fail("the clip dialog's list does not scroll as expected");
        return failures;
    }
    clickAt(list, cell / 2, y);
    settle(dialog, 3);
    ::PostMessageA(::GetDlgItem(dialog, kClipSoftEdge), BM_CLICK, 0, 0);
    settle(dialog, 3);
    ::Sleep(1500); // the preview refines on its timer
    settle(dialog, 2);
    shot("clip.png", dialog);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!waitClosed(dialog))
        fail("the clip dialog stayed open");
    settle(frame, 10);
    noMessageBox("the clip dialog");
    command(frame, kSelectNone, "select none (pictures, clipped)");
    viewShot(frame, "pictures-clipped.png");
    pageListShot(frame, "pictures-pagelist-clipped.png");
    ::Sleep(500);
    shot("pictures.png", frame);
    // The selection's change, then the clip.
    command(frame, kUndo, "undo (select none)");
    command(frame, kUndo, "undo (clip)");
    command(frame, kSelectNone, "select none (pictures, undone)");
    viewShot(frame, "pictures-undone.png");
    pageListShot(frame, "pictures-pagelist-undone.png");

    // The photo deformed by mesh pattern 7 at 37 %, then undone.
    clickAt(view, at.x, at.y);
    settle(frame, 5);
    note("deform the photo");
    ::PostMessageA(frame, WM_COMMAND, kMesh, 0);
    HWND mesh = waitForDialog(pid, kMeshList, 10000);
    if (!mesh) {
        fail("the mesh pattern dialog did not open");
        return failures;
    }
    settle(mesh, 3);
    HWND grid = ::GetDlgItem(mesh, kMeshList);
    ::GetClientRect(grid, &client);
    // Four to a row, cells two thirds as high as wide: pattern 7 ends row 1.
    const int column = static_cast<int>(client.right / 4), line = 2 * column / 3;
    clickAt(grid, 3 * column + column / 2, line + line / 2);
    settle(mesh, 3);
    HWND amount = ::GetDlgItem(mesh, kMeshAmount);
    ::SendMessageA(amount, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < 37; ++i)
        ::SendMessageA(amount, WM_KEYDOWN, VK_RIGHT, 0);
    settle(mesh, 3);
    ::Sleep(500);
    shot("mesh.png", mesh);
    ::PostMessageA(mesh, WM_COMMAND, IDOK, 0);
    if (!waitClosed(mesh))
        fail("the mesh pattern dialog stayed open");
    settle(frame, 10);
    noMessageBox("the mesh pattern dialog");
    command(frame, kSelectNone, "select none (pictures, deformed)");
    viewShot(frame, "pictures-mesh.png");
    command(frame, kUndo, "undo (select none)");
    command(frame, kUndo, "undo (deform)");
    command(frame, kSelectNone, "select none (pictures, deform undone)");
    viewShot(frame, "pictures-mesh-undone.png");

    drawRectangle(frame, kFrameRect.left, kFrameRect.top, kFrameRect.right, kFrameRect.bottom);
    viewShot(frame, "bmpframe-before.png");
    pageListShot(frame, "bmpframe-pagelist-before.png");
    if (bitmapFrameWithImage(frame, process, pid, "bmpframe.png")) {
        viewShot(frame, "bmpframe-after.png");
        pageListShot(frame, "bmpframe-pagelist-after.png");
        command(frame, kUndo, "undo (bitmap frame)");
        viewShot(frame, "bmpframe-undone.png");
        pageListShot(frame, "bmpframe-pagelist-undone.png");
        command(frame, kRedo, "redo (bitmap frame)");
        viewShot(frame, "bmpframe-redone.png");
        command(frame, kSelectNone, "select none (bitmap frame)");
        viewShot(frame, "bmpframe-plain.png");
        ::Sleep(500);
        shot("pictures-bmpframe.png", frame);
    }
    command(frame, kSave, "save (pictures)");
    settle(frame, 10);
    return failures;
}


// ---- One user's whole job -----------------------------------------------------------

const int kChooserList = 1215, kChooserStampTree = 1217, kBitmapFrameChooseButton = 1066, kToolSelect = 1006, kToolRect = 1009,
          kDrawTab = 1304, kThumbTab = 1305;

// The album folder below the album root (the run's root holds one album),
// with its backslash; empty when there is none.
std::string jobAlbumFolder()
{
    char documents[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
    const std::string root = std::string(documents) + "\\ケストロ・アルバム\\";
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((root + "Lumoro_*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        ::FindClose(h);
        return root + found.cFileName + "\\";
    }
    // A new album stays in the temporary folder until it is closed.
    const std::string temporary = root + "_CreateNow_tmp_\\";
    return ::GetFileAttributesA((temporary + "Bramwick.qza").c_str()) != INVALID_FILE_ATTRIBUTES ? temporary
                                                                                                  : std::string();
}

// Saved, and the album's data file kept in the program folder as `name`.
void saveAndKeep(HWND frame, const char *name)
{
    command(frame, kSave, "save (job)");
    settle(frame, 10);
    const std::string folder = jobAlbumFolder();
    if (folder.empty() || !::CopyFileA((folder + "Bramwick.qza").c_str(), (programFolder + name).c_str(), FALSE)) {
        std::printf("album folder \"%s\", error %lu\n", folder.c_str(), static_cast<unsigned long>(::GetLastError()));
        char documents[MAX_PATH] = "";
        ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
        WIN32_FIND_DATAA found;
        HANDLE h = ::FindFirstFileA((std::string(documents) + "\\*").c_str(), &found);
        std::printf("documents %s:", documents);
        for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(h, &found))
            std::printf(" [%s]", found.cFileName);
        std::printf("\n");
        if (h != INVALID_HANDLE_VALUE)
            ::FindClose(h);
        fail((std::string("the saved album could not be kept as ") + name).c_str());
    }
}

// A page added after the current one through the new-page dialog's OK.
bool addPageAfter(HWND frame, DWORD pid)
{
    note("add a page after the current one");
    ::PostMessageA(frame, WM_COMMAND, kAddPagesAfter, 0);
    HWND dialog = waitForDialog(pid, kNewPageDuplicate, 20000);
    if (!dialog) {
        fail("the new-page dialog did not open");
        return false;
    }
    settle(dialog, 2);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!closed(dialog)) {
        fail("the new-page dialog stayed open");
        return false;
    }
    settle(frame, 5);
    noMessageBox("the new page (job)");
    return true;
}

// A rectangle drawn with the tool panel's rectangle tool, dragged from one
// point of the inner page (1170 x 826 page units at auto-fit) to another;
// then the selection tool again.
void drawRectangle(HWND frame, int x0, int y0, int x1, int y1)
{
    note("a rectangle drawn (job)");
    HWND drawTab = childById(frame, kDrawTab);
    if (!drawTab) {
        fail("no drawing tab on the main panel");
        return;
    }
    RECT r;
    ::GetClientRect(drawTab, &r);
    clickAt(drawTab, r.right / 2, r.bottom / 2);
    settle(frame, 3);
    HWND rect = childById(frame, kToolRect), select = childById(frame, kToolSelect);
    HWND view = childById(frame, kViewPane);
    if (!rect || !select || !view) {
        fail("no rectangle tool or view");
        return;
    }
    ::GetClientRect(rect, &r);
    clickAt(rect, r.right / 2, r.bottom / 2);
    settle(frame, 3);
    const POINT a = coverPointInView(view, x0, y0), b = coverPointInView(view, x1, y1);
    ::PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(a.x, a.y));
    ::PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    for (int step = 1; step <= 6; ++step) {
        ::PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON,
                       MAKELPARAM(a.x + (b.x - a.x) * step / 6, a.y + (b.y - a.y) * step / 6));
        settle(frame, 1);
    }
    ::PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    settle(frame, 5);
    noMessageBox("the rectangle (job)");
    ::GetClientRect(select, &r);
    clickAt(select, r.right / 2, r.bottom / 2);
    settle(frame, 3);
    if (HWND thumbTab = childById(frame, kThumbTab)) {
        ::GetClientRect(thumbTab, &r);
        clickAt(thumbTab, r.right / 2, r.bottom / 2);
        settle(frame, 3);
    }
    if (!childById(frame, kPageList))
        fail("the page list did not come back after drawing");
}

// The bitmap frame dialog over the selection, its image chosen in the
// chooser (the first picture of the stamp folder it opens on), OK.
bool bitmapFrameWithImage(HWND frame, HANDLE process, DWORD pid, const char *shotName)
{
    note("bitmap frame with an image");
    ::PostMessageA(frame, WM_COMMAND, kBitmapFrame, 0);
    HWND dialog = waitForDialog(pid, kBitmapFrameChooseButton, 10000);
    if (!dialog) {
        fail("the bitmap frame dialog did not open");
        return false;
    }
    settle(dialog, 2);
    ::PostMessageA(::GetDlgItem(dialog, kBitmapFrameChooseButton), BM_CLICK, 0, 0);
    HWND chooser = waitForDialog(pid, kChooserList, 20000);
    if (!chooser) {
        fail("the image chooser did not open");
        return false;
    }
    settle(chooser, 3);
    HWND list = childById(chooser, kChooserList), tree = childById(chooser, kChooserStampTree);
    HTREEITEM root = tree ? reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)) : nullptr;
    // The tree opens folded: 季節, 春 and the archive clicked in turn (each
    // opens as it is chosen).
    HTREEITEM archive = nullptr;
    for (const char *name : {"季節", "春", "春のパーツ"}) {
        archive = root ? findTreeItem(process, tree, root, name) : nullptr;
        if (!archive || !clickTreeItem(process, tree, archive))
            break;
        settle(chooser, 3);
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(archive));
        settle(chooser, 2);
    }
    if (!archive || !waitForItems(list, 3)) {
        std::printf("chooser: tree %p root \"%s\", list %p with %d items\n", static_cast<void *>(tree),
                    root ? treeItemText(process, tree, root).c_str() : "", static_cast<void *>(list),
                    list ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : -1);
        shot("job-chooser.png", chooser);
        fail("the chooser does not list the archive 春のパーツ");
    }
    settle(chooser, 3);
    if (!clickFirstItem(process, chooser, kChooserList))
        fail("no picture to choose");
    else
        std::printf("chooser: picture \"%s\" chosen\n", listItemText(process, list, 0).c_str());
    settle(chooser, 2);
    ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    if (!closed(chooser)) {
        fail("the image chooser stayed open");
        ::PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    }
    settle(dialog, 3);
    ::Sleep(800); // the preview
    shot(shotName, dialog);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!waitClosed(dialog)) {
        fail("the bitmap frame dialog stayed open");
        return false;
    }
    settle(frame, 10);
    noMessageBox("the bitmap frame (job)");
    return true;
}

// One user's job on a new album: made through the wizard, titled "夏の旅行",
// filled with the photos of My Pictures\夏の旅行 (N of them) through the
// folder import, its cover caption rewritten through a double-click, on its
// inner page a stamp from the palette, a photo frame, the bitmap frame with
// an image, each undone and redone (the page list shot before and after);
// a page added after the inner one and removed; printed to the file printer
// (QZ_PRINT_OUT, `sheets` sheets when given); exported as a slide show
// (job-show.exe in the program folder); saved. The saves are kept in the
// program folder as job-*.qza.
int runJob(HWND frame, HANDLE process, DWORD pid, int photos, int sheets)
{
    command(frame, kNewAlbum, "new album (job)");
    HWND wizard = waitForDialog(pid, kCoverList, 20000);
    if (!wizard) {
        fail("the new-album wizard did not open");
        return failures;
    }
    settle(wizard);
    ::Sleep(1000); // thumbnails are drawn by the lists' timers
    settle(wizard, 2);
    shot("job-wizard.png", wizard);
    if (!clickFirstItem(process, wizard, kCoverList) || !clickFirstItem(process, wizard, kLayoutList) ||
        !clickFirstItem(process, wizard, kBackgroundList))
        fail("the wizard's lists did not take the choices");
    if (!waitClosed(wizard)) {
        fail("the wizard stayed open");
        return failures;
    }
    settle(frame, 10);
    noMessageBox("the wizard (job)");

    note("album settings (job)");
    ::PostMessageA(frame, WM_COMMAND, kAlbumSettings, 0);
    HWND settings = waitForDialog(pid, kQualityHigh, 20000);
    if (!settings) {
        fail("the album settings dialog did not open");
        return failures;
    }
    settle(settings, 2);
    const std::string typed = typeInto(::GetDlgItem(settings, kAlbumName), kSummerFolder);
    if (typed != kSummerFolder)
        fail((std::string("the album name holds \"") + typed + "\" after typing").c_str());
    ::PostMessageA(settings, WM_COMMAND, IDOK, 0);
    if (!closed(settings)) {
        fail("the album settings dialog stayed open");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the album settings (job)");
    if (!titleIs(frame, kSummerTitle))
        fail("the title bar does not carry the album's title");
    saveAndKeep(frame, "job-titled.qza");

    note("import from a folder (job)");
    ::PostMessageA(frame, WM_COMMAND, kImportFolder, 0);
    HWND folders = waitForDialog(pid, kFolderTree, 20000);
    if (!folders) {
        fail("the folder dialog did not open");
        return failures;
    }
    settle(folders, 5);
    if (!selectChildFolder(process, ::GetDlgItem(folders, kFolderTree), kSummerFolder))
        fail("no folder 夏の旅行 below My Pictures in the folder dialog");
    settle(folders, 3);
    ::PostMessageA(folders, WM_COMMAND, IDOK, 0);
    char want[64];
    std::snprintf(want, sizeof want, "%d枚取り込みました。", photos);
    const std::string said = answerMessageBox(120000);
    std::printf("import: %s\n", said.c_str());
    if (said != want)
        fail("the information box does not give the count placed");
    settle(frame, 10);
    noMessageBox("the import (job)");
    clickPage(frame, 1, "inner page (job)");
    ::Sleep(1500);
    settle(frame, 5);
    shot("job-photos.png", frame);
    saveAndKeep(frame, "job-photos.qza");

    // The cover's caption rewritten in the attribute dialog.
    clickPage(frame, 0, "cover (job)");
    command(frame, kSelectNone, "select none (job, cover)");
    note("double-click on the cover's caption (job)");
    HWND text = openCaptionDialog(frame, pid);
    if (!text) {
        fail("the text dialog did not open (job)");
        return failures;
    }
    settle(text, 3);
    HWND editor = ::GetDlgItem(text, kEditorControl);
    postChars(editor, "\x01");
    postChars(editor, "夏の旅行 2024");
    settle(text, 3);
    ::Sleep(600);
    shot("job-caption.png", text);
    ::PostMessageA(text, WM_COMMAND, IDOK, 0);
    if (!closed(text)) {
        fail("the text dialog stayed open (job)");
        return failures;
    }
    settle(frame, 5);
    noMessageBox("the text dialog (job)");
    command(frame, kSelectNone, "select none (job, caption)");
    viewShot(frame, "job-cover.png");

    // The inner page: five steps, each undone and redone.
    clickPage(frame, 1, "inner page (job, steps)");
    command(frame, kSelectNone, "select none (job, inner)");
    pageListShot(frame, "job-pagelist-before.png");
    command(frame, kPhotoFrame, "photo frame (job)");
    HWND palette = showPalette(frame, pid);
    if (!palette)
        return failures;
    ::SetWindowPos(palette, nullptr, kPalettePlace.left, kPalettePlace.top, kPalettePlace.right - kPalettePlace.left,
                   kPalettePlace.bottom - kPalettePlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
    settle(frame, 3);
    HWND tree = ::GetDlgItem(::GetDlgItem(palette, kTabs), kStampTree), list = ::GetDlgItem(palette, kStampList);
    HTREEITEM root = tree ? reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)) : nullptr;
    HTREEITEM archive = root ? findTreeItem(process, tree, root, "春のパーツ") : nullptr;
    if (!archive || !clickTreeItem(process, tree, archive) || !waitForItems(list, 3)) {
        fail("the archive 春のパーツ is not listed in the palette");
        return failures;
    }
    settle(frame, 3);
    note("a double-click on チューリップ (job)");
    doubleClickItem(process, list, listIndexOf(process, list, "チューリップ"));
    settle(frame, 5);
    noMessageBox("the stamp (job)");
    drawRectangle(frame, 300, 150, 500, 300);
    bitmapFrameWithImage(frame, process, pid, "job-bmpframe.png");
    command(frame, kSelectNone, "select none (job, steps)");
    pageListShot(frame, "job-pagelist-after.png");
    viewShot(frame, "job-inner.png");
    for (int i = 0; i < 5; ++i)
        command(frame, kUndo, "undo (job)");
    pageListShot(frame, "job-pagelist-undone.png");
    for (int i = 0; i < 5; ++i)
        command(frame, kRedo, "redo (job)");
    pageListShot(frame, "job-pagelist-redone.png");

    // A page after the inner one, then removed.
    if (addPageAfter(frame, pid))
        saveAndKeep(frame, "job-added.qza");
    note("delete the current page (job)");
    ::PostMessageA(frame, WM_COMMAND, kDeletePage, 0);
    const std::string question = answerYes(20000);
    if (question.find("このページを削除してもよろしいですか") == std::string::npos)
        fail("the delete command did not ask its question");
    settle(frame, 5);
    noMessageBox("the delete (job)");
    saveAndKeep(frame, "job-removed.qza");

    // Printed: print mode, the panel's print button, the print dialog's OK.
    clickPage(frame, 0, "cover (job, print)");
    command(frame, kAlbumPrint, "print mode (job)");
    settle(frame, 10);
    ::Sleep(1000);
    HWND panel = childById(frame, kPrintPanel);
    if (!panel) {
        fail("no print panel in print mode (job)");
        return failures;
    }
    shot("job-preview.png", frame);
    if (!printFromPanel(frame, pid, panel, "print (job)", "job-printdialog.png", sheets))
        return failures;

    exportSlideShow(frame, pid, programFolder + "job-show.exe", "job-slideshow.png");

    // An opened album shows its cover: the last save has it current.
    clickPage(frame, 0, "cover (job, before the quit)");
    command(frame, kSelectNone, "select none (job, before the quit)");
    pageListShot(frame, "job-pagelist-final.png");
    saveAndKeep(frame, "job-final.qza");
    return failures;
}

// After the restart: the start page's shelf with the album, a click on its
// spine reopens it (the page list shot), an unchanged save.
int runJobReopen(HWND frame)
{
    HWND shelf = shelfOf(frame);
    if (!shelf || !::IsWindowVisible(shelf)) {
        fail("no bookshelf on the start page");
        return failures;
    }
    ::SetCursorPos(1, 1);
    settle(frame, 3);
    shot("job-shelf.png", frame);
    RECT client;
    ::GetClientRect(shelf, &client);
    const int w = (client.bottom - 44) / 12;
    note("click the album's spine");
    clickAt(shelf, 22 + w / 2, 150);
    settle(frame, 10);
    ::Sleep(1000);
    settle(frame, 5);
    noMessageBox("the open from the shelf (job)");
    if (!titleIs(frame, kSummerTitle))
        fail("the album opened from the shelf does not carry its title");
    ::Sleep(500);
    shot("job-reopened.png", frame);
    pageListShot(frame, "job-pagelist-reopened.png");
    command(frame, kSave, "save unchanged (job)");
    settle(frame, 10);
    return failures;
}

// ---- What the screen shows ---------------------------------------------------------

// The zoom steps from the largest down (as the view's commands step them).
const double kZoomSteps[] = {4.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.3, 0.2, 0.1};

void post(HWND frame, WPARAM id)
{
    ::PostMessageA(frame, WM_COMMAND, id, 0);
    waitIdle(frame);
}

// The zoom of the step index: up to the largest, then down step by step.
void zoomToStep(HWND frame, int step)
{
    std::printf("step: zoom %.2f\n", kZoomSteps[step]);
    for (int i = 0; i < 9; ++i)
        post(frame, kZoomIn);
    for (int i = 0; i < step; ++i)
        post(frame, kZoomOut);
    settle(frame, 3);
    noMessageBox("the zoom");
}

// The view scrolled to one end of each bar (SB_LEFT or SB_RIGHT, SB_TOP or
// SB_BOTTOM); a bar not shown leaves the page centred on that axis.
void scrollView(HWND frame, UINT horizontal, UINT vertical)
{
    HWND view = childById(frame, kViewPane);
    ::PostMessageA(view, WM_HSCROLL, MAKEWPARAM(horizontal, 0), 0);
    ::PostMessageA(view, WM_VSCROLL, MAKEWPARAM(vertical, 0), 0);
    settle(frame, 3);
}

// The current page's print bitmap written to QZ_PRINT_BITMAP_OUT by the
// program's test hook; false when no file came.
bool writePrintBitmap(HWND frame)
{
    const char *out = std::getenv("QZ_PRINT_BITMAP_OUT");
    if (!out || !*out)
        return false;
    ::DeleteFileA(out);
    note("print bitmap of the current page");
    ::PostMessageA(frame, ::RegisterWindowMessageA("Lumoro.WritePrintBitmap"), 0, 0);
    for (int i = 0; i < 1200; ++i) {
        if (::GetFileAttributesA(out) != INVALID_FILE_ATTRIBUTES)
            return true;
        ::Sleep(100);
    }
    return false;
}

// A new album with a real photograph (QZ_SCREEN_PHOTO) placed on its cover
// and in both cells of its inner page. The view is shot: the cover at 1.0
// before and after the photo (scrolled to its top right); every zoom step
// of the inner page from the smallest up (screen-step-N.png); the inner
// page at 0.5, 1.0 and 2.0 scrolled to its bottom left (its captions) and
// the cover there scrolled to its bottom right (its title), the inner
// page's print bitmap beside them; then saved, and at auto-fit the photo
// (A) and the title (B) selected in turn and a click on the bare cover:
// the album stays unmodified.
int runScreen(HWND frame, HANDLE process, DWORD pid)
{
    const char *photo = std::getenv("QZ_SCREEN_PHOTO");
    if (!photo || !*photo) {
        fail("no photograph named in QZ_SCREEN_PHOTO");
        return failures;
    }
    // The wizard, its layout step shot once its previews are drawn.
    command(frame, kNewAlbum, "new album (screen)");
    HWND wizard = waitForDialog(pid, kCoverList, 20000);
    if (!wizard) {
        fail("the new-album wizard did not open");
        return failures;
    }
    settle(wizard);
    bool chosen = clickFirstItem(process, wizard, kCoverList);
    ::Sleep(2000); // the lists' timers draw the previews
    settle(wizard, 3);
    shot("wizard-layouts.png", wizard);
    chosen = chosen && clickFirstItem(process, wizard, kLayoutList) && clickFirstItem(process, wizard, kBackgroundList);
    if (!chosen || !waitClosed(wizard)) {
        fail("the wizard did not make the album");
        return failures;
    }
    settle(frame, 10);
    noMessageBox("the wizard (screen)");
    clickPage(frame, 0, "cover (screen)");
    command(frame, kSelectNone, "select none (screen, empty)");
    zoomToStep(frame, 3);
    scrollView(frame, SB_RIGHT, SB_TOP);
    viewShot(frame, "screen-cover-empty.png");
    for (int i = 0; i < 3; ++i)
        sendPhotoList(frame, photo);
    clickPage(frame, 0, "cover (screen, photo)");
    command(frame, kSelectNone, "select none (screen, photo)");
    zoomToStep(frame, 3);
    scrollView(frame, SB_RIGHT, SB_TOP);
    viewShot(frame, "screen-cover-photo.png");
    const struct {
        int step;
        const char *name;
    } zooms[] = {{5, "50"}, {3, "100"}, {1, "200"}};
    char name[64];
    for (const auto &z : zooms) {
        zoomToStep(frame, z.step);
        scrollView(frame, SB_RIGHT, SB_BOTTOM);
        std::snprintf(name, sizeof name, "screen-cover-%s.png", z.name);
        viewShot(frame, name);
    }
    shot("cover.png", frame);

    clickPage(frame, 1, "inner page (screen)");
    command(frame, kSelectNone, "select none (screen, inner)");
    zoomToStep(frame, 8);
    viewShot(frame, "screen-step-8.png");
    for (int step = 7; step >= 0; --step) {
        std::printf("step: zoom in to %.2f\n", kZoomSteps[step]);
        post(frame, kZoomIn);
        std::snprintf(name, sizeof name, "screen-step-%d.png", step);
        viewShot(frame, name);
    }
    for (const auto &z : zooms) {
        zoomToStep(frame, z.step);
        scrollView(frame, SB_LEFT, SB_BOTTOM);
        std::snprintf(name, sizeof name, "screen-inner-%s.png", z.name);
        viewShot(frame, name);
        if (z.step == 3)
            shot("inner-captions.png", frame);
        if (z.step == 1)
            shot("inner-captions-200.png", frame);
    }
    if (!writePrintBitmap(frame))
        fail("the program wrote no print bitmap");

    clickPage(frame, 0, "cover (screen, selection)");
    command(frame, kSave, "save (screen)");
    settle(frame, 5);
    command(frame, kZoomAuto, "auto-fit (screen)");
    command(frame, kSelectNone, "select none (screen, selection)");
    viewShot(frame, "screen-select-none.png");
    HWND view = childById(frame, kViewPane);
    const struct {
        int x, y;
        const char *what, *shot;
    } clicks[] = {{877, 335, "click on the photo (A)", "screen-select-a.png"},
                  {877, 625, "click on the title (B)", "screen-select-b.png"},
                  {1120, 790, "click on the bare cover", "screen-select-bare.png"}};
    for (const auto &c : clicks) {
        note(c.what);
        const POINT at = coverPointInView(view, c.x, c.y);
        clickAt(view, at.x, at.y);
        settle(frame, 5);
        noMessageBox(c.what);
        viewShot(frame, c.shot);
    }
    // The inner page's two photos in turn.
    clickPage(frame, 1, "inner page (screen, selection)");
    command(frame, kSelectNone, "select none (screen, inner selection)");
    viewShot(frame, "screen-select-inner-none.png");
    const struct {
        int x;
        const char *what, *shot;
    } photos[] = {{292, "click on the left photo", "screen-select-inner-a.png"},
                  {877, "click on the right photo", "screen-select-inner-b.png"}};
    for (const auto &p : photos) {
        note(p.what);
        const POINT at = coverPointInView(view, p.x, 385);
        clickAt(view, at.x, at.y);
        settle(frame, 5);
        noMessageBox(p.what);
        viewShot(frame, p.shot);
    }
    clickPage(frame, 0, "cover (screen, before the quit)");
    if (!titleIs(frame, kTitle))
        fail("the title bar changed after clicks that change nothing");
    return failures;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumoro_driver <Lumoro.exe> new|reopen|target|kill:MS|stamps|parts|parts-restart\n");
        return 99;
    }
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    std::string folder = argv[1];
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    programFolder = folder;
    // The print phase's printer: the prefix's file printer as the default,
    // its jobs into the file QZ_PRINT_OUT names.
    if (std::string(argv[2]) == "print" || std::string(argv[2]).compare(0, 4, "job:") == 0) {
        const char *out = std::getenv("QZ_PRINT_OUT");
        if (!QZTest::installFilePrinter(out ? out : "")) {
            std::printf("FAIL: the file printer could not be installed\n");
            return 99;
        }
    }
    if (std::string(argv[2]) == "commands") {
        // The image editor's stand-in, started by the program, keeps the
        // photo 3 seconds and saves it unchanged.
        ::SetEnvironmentVariableA("QZ_PICTREL_WAIT", "3000");
        ::SetEnvironmentVariableA("QZ_PICTREL_SOURCE", "*");
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("FAIL: could not start %s (%lu)\n", argv[1], static_cast<unsigned long>(::GetLastError()));
        return 99;
    }
    programPid = pi.dwProcessId;
    HWND frame = waitForFrame(pi.dwProcessId, 60000);
    int result = 99;
    if (!frame) {
        fail("the main window did not show");
    } else {
        settle(frame, 10);
        ::Sleep(1000);
        noMessageBox("start-up");
        const std::string phase = argv[2];
        const int killAfter = phase.compare(0, 5, "kill:") == 0        ? std::atoi(phase.c_str() + 5)
                              : phase.compare(0, 9, "job-kill:") == 0 ? std::atoi(phase.c_str() + 9)
                                                                       : -1;
        if (phase == "reopen")
            result = runReopen(frame);
        else if (phase == "roads")
            result = runRoads(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "roads-reopen")
            result = runRoadsReopen(frame);
        else if (phase == "editor")
            result = runEditor(frame, pi.dwProcessId);
        else if (phase == "editor-reopen")
            result = runEditorReopen(frame);
        else if (phase == "text")
            result = runText(frame, pi.dwProcessId);
        else if (phase == "text-reopen")
            result = runTextReopen(frame, pi.dwProcessId);
        else if (phase.compare(0, 7, "import:") == 0)
            result = runImport(frame, pi.hProcess, pi.dwProcessId, std::atoi(phase.c_str() + 7));
        else if (phase == "import-reopen")
            result = runImportReopen(frame);
        else if (phase == "stamps")
            result = runStamps(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "parts")
            result = runParts(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "arrange")
            result = runArrange(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "commands")
            result = runCommands(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "arrange-reopen")
            result = runArrangeReopen(frame);
        else if (phase == "document")
            result = runDocument(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "document-reopen")
            result = runDocumentReopen(frame);
        else if (phase == "rulers")
            result = runRulers(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "parts-restart")
            result = runPartsRestart(frame, pi.dwProcessId);
        else if (phase == "shelf")
            result = runShelf(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "shelf-drag")
            result = runShelfDrag(frame);
        else if (phase.compare(0, 11, "shelf-open:") == 0)
            result = runShelfOpen(frame, std::atoi(phase.c_str() + 11),
                                  std::atoi(phase.c_str() + phase.find(':', 11) + 1));
        else if (phase == "screen")
            result = runScreen(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "pictures")
            result = runPictures(frame, pi.hProcess, pi.dwProcessId);
        else if (phase == "print")
            result = runPrint(frame, pi.hProcess, pi.dwProcessId);
        else if (phase.compare(0, 4, "job:") == 0)
            result = runJob(frame, pi.hProcess, pi.dwProcessId, std::atoi(phase.c_str() + 4),
                            std::atoi(phase.c_str() + phase.find(':', 4) + 1));
        else if (phase == "job-reopen")
            result = runJobReopen(frame);
        else if (phase == "job-save" || phase.compare(0, 9, "job-kill:") == 0)
            result = runTarget(frame, pi.hProcess, killAfter, kSummerTitle);
        else if (phase == "target" || killAfter >= 0)
            result = runTarget(frame, pi.hProcess, killAfter);
        else
            result = runNew(frame, pi.hProcess, pi.dwProcessId);
        if (killAfter >= 0) {
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
            std::printf("failures: %d\n", result);
            return result;
        }
        note("quit");
        ::PostMessageA(frame, WM_COMMAND, kQuit, 0);
        for (int i = 0; i < 30 && ::WaitForSingleObject(pi.hProcess, 1000) == WAIT_TIMEOUT; ++i)
            noMessageBox("quit");
        if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            fail("the program did not end after the quit command");
            result = failures;
        } else {
            DWORD code = 0;
            ::GetExitCodeProcess(pi.hProcess, &code);
            std::printf("exit code: %lu\n", static_cast<unsigned long>(code));
        }
    }
    if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(pi.hProcess, 98);
        ::WaitForSingleObject(pi.hProcess, 5000);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::printf("failures: %d\n", result);
    return result;
}
