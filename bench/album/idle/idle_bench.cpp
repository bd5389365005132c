// The album program at rest: starts Lumoro.exe as the album driver does,
// makes a new album through the wizard (first cover, layout and background),
// selects everything on its cover, finds the pixels of the view that change between two timer ticks (the
// moving outline), then leaves the program idle for the given seconds and
// prints its processor time over them (tools/bench-idle reads the same from
// Linux beside it).
//   idle_bench <Lumoro.exe> <seconds>
// Prints "OUTLINE pixels=N box=L,T,R,B", "READY pid=P" when the idle period
// begins and "RESULT cpu_ms=C wall_ms=W" after it; the program is ended.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kFrameClass[] = "Morlang:QDXManager:Lumoro-00000";
// The command ids are posted to the frame as WM_COMMAND, so they must equal the program's own;
// 32852 is ID_FILE_NEW_ALBUM in album/ui/resource.h.
const WPARAM kNewAlbum = 32852, kSelectAll = 57642;
const int kCoverList = 1092, kLayoutList = 1090, kBackgroundList = 1087;
const int kViewId = 0xE900;

// WM_NULL asks for nothing, so a reply only shows that the window's thread is handling messages
// again. The wait ends after 20 seconds, or sooner if the system considers the window hung; both
// give false.
bool waitIdle(HWND window)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result) != 0;
}

// One reply does not prove that posted messages or timers have been worked off, since sent
// messages overtake posted ones. Hence several rounds with a pause after each: 10 rounds last at
// least 1.5 seconds. A missing reply is ignored and the run goes on.
void settle(HWND window, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        waitIdle(window);
        ::Sleep(150);
    }
}

// Polls about 60 seconds (600 times 100 ms) for a visible window of the frame class. The process
// id is compared because another running instance would have a window of the same class.
HWND waitForFrame(DWORD pid)
{
    for (int waited = 0; waited < 600; ++waited) {
        HWND h = nullptr;
        // Passing the previous match back in continues the search behind it, so each window of the
        // class is looked at once per round.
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
    HWND found;
};

// The wizard is recognised by its cover list, not by its title. Returning FALSE stops the
// enumeration at the first match.
BOOL CALLBACK findWizard(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<DialogSearch *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == s->pid && ::IsWindowVisible(h) && ::GetDlgItem(h, kCoverList)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND waitForWizard(DWORD pid)
{
    for (int waited = 0; waited < 200; ++waited) {
        DialogSearch s = {pid, nullptr};
        ::EnumWindows(findWizard, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
        ::Sleep(100);
    }
    return nullptr;
}

// Clicks the list's first item (its rectangle travels through the program's
// memory) once the list has items.
bool clickFirstItem(HANDLE process, HWND dialog, int id)
{
    HWND list = ::GetDlgItem(dialog, id);
    if (!list)
        return false;
    // Waits up to 10 seconds for items. A list still empty after that makes LVM_GETITEMRECT fail
    // below, and the function returns false.
    for (int i = 0; i < 100 && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) <= 0; ++i)
        ::Sleep(100);
    // The system does not carry list-view structures across processes, so the pointer sent with
    // the message must be valid in the program's address space, not in this one.
    void *remote = ::VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (!remote)
        return false;
    RECT r = {};
    // On input, the left field tells LVM_GETITEMRECT which rectangle is wanted, so the structure
    // has to be written across before the message and read back after it.
    r.left = LVIR_BOUNDS;
    SIZE_T moved = 0;
    const bool ok = ::WriteProcessMemory(process, remote, &r, sizeof r, &moved) &&
                    ::SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(remote)) &&
                    ::ReadProcessMemory(process, remote, &r, sizeof r, &moved);
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (!ok)
        return false;
    // The item's centre in the list's client coordinates, as mouse messages expect: 10,4,110,84
    // gives 60,44. Posting the messages leaves the real cursor where it is.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::PostMessageA(list, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
    settle(dialog, 2);
    return true;
}

// The screen's pixels in a screen rectangle, row by row.
std::vector<DWORD> screenPixels(const RECT &r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Starts as zeros and stays so if the bitmap cannot be created.
    std::vector<DWORD> out(size_t(w) * size_t(h));
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down. With 32 bits a pixel they have no
    // padding, so pixel x,y is element y * w + x.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = ::SelectObject(mem, dib);
        ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        ::GdiFlush();
        // GDI may batch the BitBlt, so the bits are read only after GdiFlush.
        std::copy_n(static_cast<const DWORD *>(bits), out.size(), out.begin());
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
    }
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return out;
}

// Kernel plus user time of all the process's threads, or -1 on failure. FILETIME counts 100 ns
// units, so 250,000 of them are 25 ms.
double processMs(HANDLE process)
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(process, &created, &ended, &kernel, &user))
        return -1;
    auto ms = [](const FILETIME &f) { return ((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: idle_bench <Lumoro.exe> <seconds>\n");
        return 2;
    }
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    std::string folder = argv[1];
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    const int seconds = std::atoi(argv[2]);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("FAIL: could not start %s\n", argv[1]);
        return 1;
    }
    // Stays 1 until the RESULT line is out. From here on every path runs down to the end of main,
    // where the program is terminated and its handles are closed.
    int status = 1;
    HWND frame = waitForFrame(pi.dwProcessId);
    HWND wizard = nullptr;
    if (!frame) {
        std::printf("FAIL: no main window\n");
    } else {
        settle(frame, 10);
        ::PostMessageA(frame, WM_COMMAND, kNewAlbum, 0);
        wizard = waitForWizard(pi.dwProcessId);
    }
    if (frame && !wizard)
        std::printf("FAIL: no new-album wizard\n");
    if (wizard) {
        settle(wizard, 5);
        // The order matters: each click must succeed before the next list is tried. No button is
        // pressed afterwards; the loop below waits up to 10 seconds for the wizard to disappear.
        const bool chosen = clickFirstItem(pi.hProcess, wizard, kCoverList) &&
                            clickFirstItem(pi.hProcess, wizard, kLayoutList) &&
                            clickFirstItem(pi.hProcess, wizard, kBackgroundList);
        for (int i = 0; i < 100 && ::IsWindow(wizard) && ::IsWindowVisible(wizard); ++i)
            ::Sleep(100);
        if (!chosen || (::IsWindow(wizard) && ::IsWindowVisible(wizard))) {
            std::printf("FAIL: the wizard did not make the album\n");
        } else {
            settle(frame, 10);
            // Everything on the cover selected: its outline moves on each tick.
            ::PostMessageA(frame, WM_COMMAND, kSelectAll, 0);
            settle(frame, 5);
            ::Sleep(2000);
            // The outline: the pixels of the view that differ between two
            // pictures a few ticks apart.
            HWND view = ::GetDlgItem(frame, kViewId);
            RECT client = {};
            ::GetClientRect(view, &client);
            ::MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&client), 2);
            const std::vector<DWORD> a = screenPixels(client);
            ::Sleep(70);
            const std::vector<DWORD> b = screenPixels(client);
            const int w = client.right - client.left;
            long changed = 0;
            // Starts inside out so that the first changed pixel sets all four sides; right and
            // bottom are exclusive. A single change at 5,7 gives 5,7,6,8.
            RECT box = {1 << 20, 1 << 20, -1, -1};
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i]) {
                    ++changed;
                    const LONG x = LONG(i % size_t(w)), y = LONG(i / size_t(w));
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            std::printf("OUTLINE pixels=%ld box=%ld,%ld,%ld,%ld view=%ldx%ld\n", changed, box.left, box.top, box.right,
                        box.bottom, client.right - client.left, client.bottom - client.top);
            std::printf("READY pid=%lu\n", static_cast<unsigned long>(pi.dwProcessId));
            // Flushed so that a reader on a pipe gets the process id as the idle period begins,
            // not when this program exits.
            std::fflush(stdout);
            const double c0 = processMs(pi.hProcess);
            const DWORD t0 = ::GetTickCount();
            ::Sleep(DWORD(seconds) * 1000);
            const double c1 = processMs(pi.hProcess);
            const DWORD t1 = ::GetTickCount();
            // The unsigned difference stays right even if the tick count wraps to zero during the
            // wait.
            std::printf("RESULT cpu_ms=%.0f wall_ms=%lu\n", c1 - c0, static_cast<unsigned long>(t1 - t0));
            std::fflush(stdout);
            status = 0;
        }
    }
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 5000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return status;
}
