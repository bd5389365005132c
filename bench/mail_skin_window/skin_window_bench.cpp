// The skinned window's full repaint: the generated tool-bar panel (MTBar)
// made 800 x 600, its whole area marked dirty, composed and drawn in bands
// with SetDIBitsToDevice, beside BitBlt of the same 24-bit bytes (a DIB
// section in a memory DC) to the same window. Needs a display.
// Usage: skin_window_bench [repeats]
#include "mail/skin/Bank.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/win32/FDialog.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

} // namespace

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 50;
    const int w = 800, h = 600;
    QZ::SkinGraphics::instance().setSystem(nullptr);
    const std::string bankPath = std::string("Z:") + QZ_MAIL_SKIN_FOLDER "/FWindowBank.fwb";
    std::string windowsPath = bankPath;
    for (char &c : windowsPath)
        if (c == '/')
            c = '\\';
    std::unique_ptr<QZ::FWindow::Bank> bank(QZ::FWindow::loadBank(windowsPath.c_str()));
    QZ::FDialog panel("MTBar", nullptr, nullptr, QZ::FWindow::StateFromFile, false, nullptr, WS_POPUP, 0);
    panel.setRect(QZ::IntRect(0, 0, w - 1, h - 1), true);
    panel.updateComponent();
    panel.moveWindow(QZ::IntRect(0, 0, w - 1, h - 1));
    panel.ShowWindow(SW_SHOWNOACTIVATE);
    pump();
    HWND window = panel.GetSafeHwnd();

    // The skinned repaint.
    auto repaint = [&] {
        panel.invalidateRect(QZ::IntRect(0, 0, w - 1, h - 1));
        panel.drawDirty();
        GdiFlush();
    };
    repaint();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        repaint();
    const double skinMs = msSince(start) / repeats;

    // The same pixels as 24-bit bytes in a DIB section, blitted.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HDC screen = GetDC(window);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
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
    DeleteObject(dib);
    ReleaseDC(window, screen);

    std::printf("skinned repaint 800x600: %.2f ms; BitBlt of the same 24-bit bytes: %.2f ms; ratio %.1f (target "
                "within 20)\n",
                skinMs, blitMs, skinMs / blitMs);
    panel.ShowWindow(SW_HIDE);
    panel.DestroyWindow();
    return 0;
}
