// The bookshelf's paint with 200 albums (copies of the shelf fixtures'
// albums) in a 1000 x 600 window: a full paint, a paint while a spine is
// dragged (its slot empty, the drop marker shown), and beside them BitBlt
// of the back buffer to the window in the same run.
// Usage: shelf_bench [repeats]
#include "album/model/AlbumFiles.h"
#include "album/model/win32/CBookshelfWnd.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 50;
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

    auto paint = [&] {
        shelf.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
    };
    // The visible spines are rendered at the first paint; the rest is the
    // paint the shelf does every time.
    paint();
    start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        paint();
    const double fullMs = msSince(start) / repeats;

    // The composition alone, without the paint message and the copy to the
    // window.
    start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        shelf.drawShelf();
        GdiFlush();
    }
    const double composeMs = msSince(start) / repeats;

    shelf.dragging = true;
    shelf.pressedSpine = 5;
    shelf.dropPosition = 12;
    shelf.hoveredSpine = 5;
    paint();
    start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        paint();
    const double dragMs = msSince(start) / repeats;
    shelf.dragging = false;

    HDC screen = GetDC(shelf.m_hWnd);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, shelf.backBuffer);
    BitBlt(screen, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    GdiFlush();
    start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        BitBlt(screen, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        GdiFlush();
    }
    const double blitMs = msSince(start) / repeats;
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(shelf.m_hWnd, screen);

    // The same copy as the whole paint of a window that does nothing else.
    WNDCLASSA cls = {};
    cls.lpfnWndProc = plainPaint;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "ShelfBenchPlain";
    RegisterClassA(&cls);
    g_plainBitmap = shelf.backBuffer;
    HWND plain = CreateWindowExA(0, "ShelfBenchPlain", "plain", WS_CHILD | WS_VISIBLE, 0, 0, w, h, host, nullptr,
                                 cls.hInstance, nullptr);
    auto plainRound = [&] {
        RedrawWindow(plain, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
    };
    plainRound();
    start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        plainRound();
    const double plainMs = msSince(start) / repeats;
    DestroyWindow(plain);

    std::printf("a paint round that only copies the back buffer: %.2f ms; the full paint %.2f of it, during a drag "
                "%.2f\n",
                plainMs, fullMs / plainMs, dragMs / plainMs);
    std::printf(
        "bookshelf %dx%d, %d albums (index rebuilt in %.0f ms): full paint %.2f ms, paint during a drag "
        "%.2f ms (composing alone %.2f ms); BitBlt of the back buffer %.2f ms; ratios %.2f and %.2f (target within "
        "3)\n",
        w, h, shelf.index.getCount(), loadMs, fullMs, dragMs, composeMs, blitMs, fullMs / blitMs, dragMs / blitMs);
    shelf.DestroyWindow();
    DestroyWindow(host);
    deleteFolderTree(root.Left(root.GetLength() - 1));
    return 0;
}
