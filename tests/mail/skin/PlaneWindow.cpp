/*
 * Shows a plane set in a real window and reads the pixels back from it, and separately composes
 * glyph bitmaps into planes. The window keeps a reference to the caller's planes, which must
 * outlive it, and converts them anew at every paint. A test therefore changes its planes, calls
 * refresh, which paints and pumps messages, and then reads screenPixels. The glyph drawing needs
 * no window.
 */
#include "tests/mail/skin/PlaneWindow.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Sjis.h"
#include "mail/skin/PlaneDib.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/win32/MailJpegBitmap.h"

#include <algorithm>
#include <cstring>

namespace QZTest {

namespace {

const char *kClass = "QZSkinPlaneWindow";

void registerClass()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSA wc = {};
    // The default procedure handles the messages sent during creation, when no object is attached
    // yet; the constructor puts in the real one afterwards.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ::RegisterClassA(&wc);
    done = true;
}

} // namespace

void pumpMessages(int ms)
{
    // The loop tests the signed difference, so a wrap of the tick count does no harm: an end of 5
    // seen from 0xFFFFFFFB is still 10 ahead. Even 0 ms gives one round.
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
        ::Sleep(10);
    } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

PlaneWindow::PlaneWindow(const QZ::SkinPlaneSet &planes, int x, int y, const char *title)
    : planes_(planes), hwnd_(nullptr)
{
    registerClass();
    // A pop-up without borders has a client area of exactly the planes' size. The object pointer
    // is stored before the procedure is switched, so proc can find it from its first message.
    hwnd_ = ::CreateWindowExA(0, kClass, title, WS_POPUP, x, y, planes.width(), planes.height(), nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlaneWindow::proc));
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    refresh();
}

PlaneWindow::~PlaneWindow()
{
    if (hwnd_)
        ::DestroyWindow(hwnd_);
}

LRESULT CALLBACK PlaneWindow::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    PlaneWindow *self = reinterpret_cast<PlaneWindow *>(::GetWindowLongPtrA(h, GWLP_USERDATA));
    if (msg == WM_PAINT && self) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(h, &ps);
        self->paint(dc);
        ::EndPaint(h, &ps);
        return 0;
    }
    // Claims the background as erased, since paint covers the whole client area anyway.
    if (msg == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcA(h, msg, wp, lp);
}

void PlaneWindow::paint(HDC dc) const
{
    const int w = planes_.width(), h = planes_.height();
    const std::vector<uint8_t> dib = QZ::planesToDib24(planes_);
    // A 24-bit DIB has no colour table, so the header alone can stand in for a BITMAPINFO.
    const BITMAPINFOHEADER header = QZ::dibHeader24(w, h);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                        dib.data(), reinterpret_cast<const BITMAPINFO *>(&header), DIB_RGB_COLORS);
}

void PlaneWindow::refresh()
{
    ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The paint has already run inside RedrawWindow; this wait gives the result time to reach the
    // screen.
    pumpMessages(100);
}

std::vector<uint32_t> PlaneWindow::screenPixels() const
{
    const int w = planes_.width(), h = planes_.height();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    HDC screen = ::GetDC(hwnd_);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // Negative height puts the top row first. Rows of 32-bit pixels have no padding, so one memcpy
    // takes the whole image.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP b = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old bitmap is kept to be selected back, because a bitmap still selected into a DC cannot
    // be deleted.
    HGDIOBJ old = ::SelectObject(mem, b);
    ::BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::memcpy(out.data(), bits, out.size() * 4);
    // The fourth byte carries no colour and is cleared so that pixels compare as plain 0x00RRGGBB.
    for (uint32_t &p : out)
        p &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(b);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd_, screen);
    return out;
}

int drawGlyphText(QZ::SkinPlaneSet &planes, QZ::SkinPlane8 &mask, int x, int y, const char *text, uint8_t r, uint8_t g,
                  uint8_t b)
{
    QZ::SkinGraphics &graphics = QZ::SkinGraphics::instance();
    QZ::PlaneValues colour;
    // Each 8-bit value goes into the high byte of 16 bits: 255 becomes 0xFF00.
    colour.add(static_cast<uint16_t>(r << 8));
    colour.add(static_cast<uint16_t>(g << 8));
    colour.add(static_cast<uint16_t>(b << 8));
    QZ::AlignedBuf bits;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        unsigned code = *p++;
        // A lead byte right before the terminator stays a code of its own, so the loop never steps
        // past the end. The bytes 82 A0 become 0x82A0.
        if (QZ::isSjisLeadByte(static_cast<uint8_t>(code)) && *p)
            code = (code << 8) | *p++;
        int w = 0, stride = 0, h = 0, advance = 0;
        QZ::TmpPoint<int> origin;
        if (!graphics.getGlyph(static_cast<int>(code), &bits, &w, &stride, &h, &origin, &advance))
            continue;
        // A blank glyph (a space) reports a black box but gives no bits.
        if (w > 0 && h > 0 && bits.count >= stride * h) {
            // A bold glyph reaches one pixel past its black box.
            w = std::min(w + 1, stride * 8);
            QZ::SkinPlane8 cover(w, h, 0);
            cover.allocate(true);
            for (int row = 0; row < h; ++row)
                for (int k = 0; k < w; ++k) {
                    // Pixel 10 is entry 2 of the row's byte 1.
                    const uint8_t *bit = QZ::SkinGraphics::expandBits(bits.bytes()[row * stride + k / 8]);
                    cover.data[row * w + k] = bit[k % 8] ? 255 : 0;
                }
            // origin.y counts upwards from the baseline, hence the subtraction to find the top
            // row.
            QZ::composeColour(planes, mask, QZ::SkinPlane8::Point(x + origin.x, y - origin.y), colour, cover);
        }
        x += advance;
    }
    return x;
}

} // namespace QZTest
