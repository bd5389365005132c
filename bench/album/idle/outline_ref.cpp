// The reference for the album program at rest: a window whose 20 ms timer
// redraws, on each tick, an outline of the given size in XOR (the previous
// one inverted away, the next one inverted in): dashes of 12 pixels and gaps
// of 4 that move one pixel a tick, as the album's selection outline does.
//   outline_ref <seconds> <width> <height> [thickness]
// Prints "READY" once the window shows and "RESULT cpu_ms=C wall_ms=W ticks=T"
// after the seconds; then it ends.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int outlineWidth = 400, outlineHeight = 300, thickness = 1, phase = 0, ticks = 0;
HBRUSH stripes = nullptr;

void invertOutline(HWND window, int at)
{
    HDC dc = ::GetDC(window);
    ::SetBrushOrgEx(dc, at, 0, nullptr);
    HGDIOBJ old = ::SelectObject(dc, stripes);
    const int x = 10, y = 10, w = outlineWidth, h = outlineHeight, t = thickness;
    ::PatBlt(dc, x, y, w, t, PATINVERT);
    ::PatBlt(dc, x, y + h - t, w, t, PATINVERT);
    ::PatBlt(dc, x, y + t, t, h - 2 * t, PATINVERT);
    ::PatBlt(dc, x + w - t, y + t, t, h - 2 * t, PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_TIMER:
        if (wp == 1) {
            invertOutline(window, phase);
            phase = (phase + 1) % 16;
            invertOutline(window, phase);
            ++ticks;
        } else {
            ::PostQuitMessage(0);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        ::BeginPaint(window, &ps);
        ::EndPaint(window, &ps);
        invertOutline(window, phase);
        return 0;
    }
    default:
        return ::DefWindowProcA(window, message, wp, lp);
    }
}

double processMs()
{
    FILETIME created, ended, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](const FILETIME &f) { return ((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: outline_ref <seconds> <width> <height> [thickness]\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    outlineWidth = std::max(4, std::atoi(argv[2]));
    outlineHeight = std::max(4, std::atoi(argv[3]));
    if (argc > 4)
        thickness = std::max(1, std::atoi(argv[4]));
    // Diagonal stripes of period 16: twelve lit pixels and four dark.
    WORD rows[16];
    for (int y = 0; y < 16; ++y) {
        WORD bits = 0;
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 16 < 12)
                bits |= WORD(0x8000 >> x);
        rows[y] = WORD((bits >> 8) | (bits << 8)); // bytes of a monochrome bitmap's row, high bit first
    }
    HBITMAP pattern = ::CreateBitmap(16, 16, 1, 1, rows);
    stripes = ::CreatePatternBrush(pattern);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "QzOutlineReference";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowA(wc.lpszClassName, "outline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  outlineWidth + 40, outlineHeight + 60, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return 1;
    ::UpdateWindow(window);
    std::printf("READY\n");
    std::fflush(stdout);
    const double c0 = processMs();
    const DWORD t0 = ::GetTickCount();
    ::SetTimer(window, 1, 20, nullptr);
    ::SetTimer(window, 2, DWORD(seconds) * 1000, nullptr);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    std::printf("RESULT cpu_ms=%.0f wall_ms=%lu ticks=%d\n", processMs() - c0,
                static_cast<unsigned long>(::GetTickCount() - t0), ticks);
    std::fflush(stdout);
    ::DeleteObject(stripes);
    ::DeleteObject(pattern);
    return 0;
}
