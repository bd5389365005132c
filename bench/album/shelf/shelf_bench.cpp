// The bookshelf's paint with 200 albums (copies of the shelf fixtures'
// albums) in a 1000 x 600 window: a full paint, a paint while a spine is
// dragged (its slot empty, the drop marker shown), each beside the same
// kind of work in the same run: a paint round of a window that only copies
// the back buffer over the same area, and (for the paint's own work, without
// the paint message) BitBlt of the back buffer to the window. Paints after a
// hover, a drop-position move and a scroll, and the whole composition, are
// given beside them. Medians.
// Usage: shelf_bench [blocks]
#include "album/model/AlbumFiles.h"
#include "album/model/win32/CBookshelfWnd.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

CString windowsPath(const std::string &unix)
{
    std::string p = "Z:" + unix;
    for (char &c : p)
        if (c == '/')
            c = '\\';
    return CString(p.c_str());
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// A window whose paint only copies a bitmap: the floor of a paint round
// through the paint message.
HBITMAP g_plainBitmap = nullptr;
LRESULT CALLBACK plainPaint(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, g_plainBitmap);
    BitBlt(dc, 0, 0, 1000, 600, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(window, &ps);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Blocks of `perBlock` samples of each kind, the kinds taken in turn so
    // that a change of the machine's load falls on all of them alike.
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int perBlock = 10;
    const int w = 1000, h = 600, albums = 200;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    CString root;
    root.Format("%sshelf_bench_%lu\\", temp, GetCurrentProcessId());
    CreateDirectoryA(root, nullptr);
    const char *const sources[] = {"A", "B", "C"};
    for (int i = 0; i < albums; ++i) {
        CString name;
        name.Format("Album%03d", i);
        if (!copyFolderTree(windowsPath(std::string(QZ_SHELF_FIXTURES "/albums/") + sources[i % 3]), root + name)) {
            std::fprintf(stderr, "shelf_bench: cannot copy the fixture albums\n");
            return 1;
        }
    }

    HWND host =
        CreateWindowExA(0, "STATIC", "shelf", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    CBookshelfWnd shelf;
    shelf.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h), CWnd::FromHandle(host), 0x1000);
    Clock::time_point start = Clock::now();
    shelf.setRootFolder(root);
    const double loadMs = msSince(start);
    shelf.UpdateWindow();
    pump();

    // The same copy of the shelf's back buffer as the whole paint of a window
    // that does nothing else, over the same area (shown only while it is
    // measured, so that each window paints unobscured).
    WNDCLASSA cls = {};
    cls.lpfnWndProc = plainPaint;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "ShelfBenchPlain";
    RegisterClassA(&cls);
    HWND plain =
        CreateWindowExA(0, "ShelfBenchPlain", "plain", WS_CHILD, 0, 0, w, h, host, nullptr, cls.hInstance, nullptr);

    auto round = [](HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
    };
    auto normal = [&] {
        shelf.dragging = false;
        shelf.pressedSpine = shelf.dropPosition = shelf.hoveredSpine = -1;
        shelf.scrollOffset = 0;
    };
    auto dragged = [&] {
        shelf.dragging = true;
        shelf.pressedSpine = 5;
        shelf.dropPosition = 12;
        shelf.hoveredSpine = 5;
    };
    enum Kind {
        kFull,    // a paint round of the shelf that changes nothing
        kDrag,    // the same during a drag (its slot empty, the drop bar shown)
        kPlain,   // a paint round of a window that only copies the back buffer
        kBlit,    // BitBlt of the back buffer to the shelf's window
        kWork,    // the shelf's paint work (drawShelf and the copy) without the paint message
        kHover,   // a paint round after the hover moved to the next spine
        kDrop,    // a paint round after the drop position moved during a drag
        kScroll,  // a paint round after a scroll by 4 pixels
        kCompose, // the whole composition, forced
        kKinds
    };
    std::vector<double> samples[kKinds];
    auto timed = [&](Kind kind, auto f) {
        for (int i = 0; i < perBlock; ++i) {
            const Clock::time_point t = Clock::now();
            f(i);
            samples[kind].push_back(msSince(t));
        }
    };
    // The visible spines are rendered at the first paint.
    round(shelf.m_hWnd);
    for (int b = 0; b < blocks; ++b) {
        normal();
        round(shelf.m_hWnd);
        timed(kFull, [&](int) { round(shelf.m_hWnd); });
        {
            HDC screen = GetDC(shelf.m_hWnd);
            HDC memory = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(memory, shelf.backBuffer);
            timed(kBlit, [&](int) {
                BitBlt(screen, 0, 0, w, h, memory, 0, 0, SRCCOPY);
                GdiFlush();
            });
            timed(kWork, [&](int) {
                shelf.drawShelf();
                BitBlt(screen, 0, 0, w, h, memory, 0, 0, SRCCOPY);
                GdiFlush();
            });
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(shelf.m_hWnd, screen);
        }
        timed(kHover, [&](int i) {
            shelf.hoveredSpine = 7 + i % 2;
            round(shelf.m_hWnd);
        });
        normal();
        timed(kScroll, [&](int i) {
            shelf.scrollOffset = 4 * (1 - i % 2);
            round(shelf.m_hWnd);
        });
        normal();
        timed(kCompose, [&](int) {
            shelf.invalidateShelf();
            shelf.drawShelf();
            GdiFlush();
        });
        dragged();
        round(shelf.m_hWnd);
        timed(kDrag, [&](int) { round(shelf.m_hWnd); });
        timed(kDrop, [&](int i) {
            shelf.dropPosition = 13 - i % 2;
            round(shelf.m_hWnd);
        });
        normal();
        round(shelf.m_hWnd);

        g_plainBitmap = shelf.backBuffer;
        ShowWindow(plain, SW_SHOWNA);
        UpdateWindow(plain);
        pump();
        timed(kPlain, [&](int) { round(plain); });
        ShowWindow(plain, SW_HIDE);
        shelf.UpdateWindow();
        pump();
    }
    DestroyWindow(plain);

    double m[kKinds];
    for (int k = 0; k < kKinds; ++k)
        m[k] = median(samples[k]);
    std::printf("bookshelf %dx%d, %d albums (index rebuilt in %.0f ms), medians of %d samples each:\n", w, h,
                shelf.index.getCount(), loadMs, blocks * perBlock);
    std::printf("  paint rounds: the full paint %.3f ms, during a drag %.3f ms; a window that only copies the back "
                "buffer %.3f ms: ratios %.2f and %.2f (target within 3)\n",
                m[kFull], m[kDrag], m[kPlain], m[kFull] / m[kPlain], m[kDrag] / m[kPlain]);
    std::printf("  the paint's work without the paint message %.3f ms beside BitBlt of the back buffer %.3f ms: "
                "ratio %.2f (target within 3); the full paint round over that BitBlt %.2f\n",
                m[kWork], m[kBlit], m[kWork] / m[kBlit], m[kFull] / m[kBlit]);
    std::printf("  paints after a change: hover to the next spine %.3f ms, drop position moved %.3f ms, scroll by 4 "
                "%.3f ms; the whole composition alone %.3f ms\n",
                m[kHover], m[kDrop], m[kScroll], m[kCompose]);
    shelf.DestroyWindow();
    DestroyWindow(host);
    deleteFolderTree(root.Left(root.GetLength() - 1));
    return 0;
}
