/*
 * Lets a test without a message loop of its own keep its windows working and then read what they
 * drew. The pump is usually run before the pixel readers, which take colours from the window's
 * device context. The image library's state is static and shared by the whole process.
 */
#include "tests/album/dialogs/WizardTestSupport.h"

#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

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
    // "/srv/data" becomes "Z:\srv\data\".
    std::string path = std::string("Z:") + unix + "/";
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::vector<COLORREF> clientPixels(HWND window, const RECT &area)
{
    HDC dc = ::GetDC(window);
    std::vector<COLORREF> out = readPixels(dc, area);
    ::ReleaseDC(window, dc);
    return out;
}

void startImageLibrary()
{
    // Never deleted, so the settings folder is not removed while the process runs.
    static TempDir *settings = new TempDir;
    static const bool started = YImageAccess::initImageLibrary(settings->file("imagelib.ini").c_str());
    ASSERT_TRUE(started);
}

COLORREF clientPixel(HWND window, int x, int y)
{
    HDC dc = ::GetDC(window);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return c;
}

} // namespace QZTest
