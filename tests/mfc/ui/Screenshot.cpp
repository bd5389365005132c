/*
 * Reads pixels out of a device context and asks a helper outside the process for pictures of the
 * screen. A picture is requested by a handshake over files in the folder named by the environment:
 * a request file with the window's geometry is written, then a done file is awaited. A done file
 * left from before has to go first, or an old answer would be taken for the new one.
 */
#include "tests/mfc/ui/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace QZTest {

bool screenshotsWanted()
{
    const char *dir = std::getenv("QZ_SCREENSHOT_DIR");
    return dir && *dir;
}

std::vector<COLORREF> readPixels(HDC source, const RECT &area)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<COLORREF> out;
    if (w <= 0 || h <= 0)
        return out;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so the first row in memory is the top row of
    // the area.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC memory = ::CreateCompatibleDC(source);
    HBITMAP section = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous bitmap is kept so that it can go back in at the end; a bitmap still selected
    // into a context cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, section);
    ::BitBlt(memory, 0, 0, w, h, source, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto *p = static_cast<const unsigned char *>(bits);
    // Rows of 32-bit pixels need no padding, so one index runs over them all. The bytes stand as
    // blue, green, red, unused: pixel 1 has its red at p[6].
    for (int i = 0; i < w * h; ++i)
        out.push_back(RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]));
    ::SelectObject(memory, old);
    ::DeleteObject(section);
    ::DeleteDC(memory);
    return out;
}

bool screenshot(const char *name, HWND window)
{
    if (!screenshotsWanted())
        return false;
    if (window) {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    }
    ::Sleep(300); // let the X server catch up with Wine's drawing
    // The Unix folder as seen from Wine (drive Z: is the Unix root).
    std::string base = std::string("Z:") + std::getenv("QZ_SCREENSHOT_DIR") + "/" + name;
    for (char &c : base)
        if (c == '/')
            c = '\\';
    const std::string request = base + ".request", done = base + ".done";
    ::DeleteFileA(done.c_str());
    // Stays empty without a window. A window from (20, 20) to (740, 500) gives "720x480+20+20".
    char geometry[64] = "";
    RECT r;
    if (window && ::GetWindowRect(window, &r))
        std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld\n", static_cast<long>(r.right - r.left),
                      static_cast<long>(r.bottom - r.top), static_cast<long>(r.left), static_cast<long>(r.top));
    HANDLE h = ::CreateFileA(request.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    ::WriteFile(h, geometry, static_cast<DWORD>(std::string(geometry).size()), &put, nullptr);
    ::CloseHandle(h);
    // Waits about ten seconds at most: 200 tries, 50 ms apart.
    for (int i = 0; i < 200; ++i) {
        if (::GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
            ::DeleteFileA(done.c_str());
            // The done file alone is not success; the picture itself must exist too.
            return ::GetFileAttributesA(base.c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        ::Sleep(50);
    }
    return false;
}

} // namespace QZTest
