#include "tests/album/dialogs/WizardTestSupport.h"

#include <cstdint>

namespace QZTest {

void pumpMessages(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

std::string wineFolder(const char *unix)
{
    std::string path = std::string("Z:") + unix + "/";
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::vector<COLORREF> clientPixels(HWND window, const RECT &area)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<COLORREF> out;
    if (w <= 0 || h <= 0)
        return out;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP section = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, section);
    ::BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto *p = static_cast<const uint8_t *>(bits);
    for (int i = 0; i < w * h; ++i)
        out.push_back(RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]));
    ::SelectObject(memory, old);
    ::DeleteObject(section);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return out;
}

COLORREF clientPixel(HWND window, int x, int y)
{
    HDC dc = ::GetDC(window);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return c;
}

} // namespace QZTest
