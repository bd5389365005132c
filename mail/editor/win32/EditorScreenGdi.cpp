// The decorated text editor's screen objects on GDI.
#include "mail/editor/EditorScreen.h"

#include "mail/skin/SkinPlane8.h"

#include <windows.h>

#include <vector>

namespace {

// The pictograph strip's bitmap resource.
constexpr int kPictographStrip = 136;

class GdiScreen : public EditorScreen {
public:
    void *bitmapFromPlanes(const QZ::SkinPlaneSet &planes) override
    {
        const int w = planes.width(), h = planes.height();
        if (planes.count < 3 || w <= 0 || h <= 0)
            return nullptr;
        // A 24-bit bottom-up block, rows padded to 4 bytes, blue-green-red.
        const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
        std::vector<uint8_t> pixels(stride * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            uint8_t *row = &pixels[stride * static_cast<size_t>(h - 1 - y)];
            for (int c = 0; c < 3; ++c) {
                const QZ::SkinPlane8 &p = planes[c];
                const uint8_t *src = p.data ? p.data + static_cast<size_t>(y) * w : nullptr;
                for (int x = 0; x < w; ++x)
                    row[static_cast<size_t>(x) * 3 + (2 - c)] = src ? src[x] : p.value;
            }
        }
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        HDC screen = ::GetDC(nullptr);
        if (!screen)
            return nullptr;
        HBITMAP b = ::CreateCompatibleBitmap(screen, w, h);
        if (b && ::SetDIBits(screen, b, 0, static_cast<UINT>(h), pixels.data(),
                             reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS) != h) {
            ::DeleteObject(b);
            b = nullptr;
        }
        ::ReleaseDC(nullptr, screen);
        return b;
    }

    void *tileBitmap(void *bitmap, int w, int h, int nx, int ny) override
    {
        HDC screen = ::GetDC(nullptr);
        if (!screen)
            return nullptr;
        HBITMAP tile = ::CreateCompatibleBitmap(screen, w * nx, h * ny);
        HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
        if (tile && from && to) {
            HGDIOBJ oldFrom = ::SelectObject(from, static_cast<HBITMAP>(bitmap));
            HGDIOBJ oldTo = ::SelectObject(to, tile);
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    ::BitBlt(to, x * w, y * h, w, h, from, 0, 0, SRCCOPY);
            ::SelectObject(to, oldTo);
            ::SelectObject(from, oldFrom);
        }
        if (from)
            ::DeleteDC(from);
        if (to)
            ::DeleteDC(to);
        ::ReleaseDC(nullptr, screen);
        return tile;
    }

    void *loadPictographStrip() override
    {
        return ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPictographStrip));
    }

    void deleteBitmap(void *bitmap) override
    {
        if (bitmap)
            ::DeleteObject(static_cast<HBITMAP>(bitmap));
    }
};

} // namespace

EditorScreen *defaultEditorScreen()
{
    static GdiScreen screen;
    return &screen;
}
