/*
 * The constructor selects a 24-bit DIB section into a memory device context and whitens it; tests
 * draw through dc and then call pixels(). For the read, pixels() takes the bitmap out of the
 * context, as GetDIBits requires, and selects it again so that drawing can go on. The destructor
 * likewise puts the old bitmap back first, because a selected bitmap cannot be deleted.
 */
#pragma once
// A 24-bit memory device context for tests that read pixels back.
#include "platform/mfc/win32/Gdi.h"

#include <cstdint>
#include <vector>

// A 24-bit memory device context of w x h, white.
struct MemorySurface {
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int w, h;
    MemorySurface(int width, int height) : w(width), h(height)
    {
        HDC screen = ::GetDC(nullptr);
        dc.Attach(::CreateCompatibleDC(screen));
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void *bits = nullptr;
        bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc.m_hDC, bitmap);
        ::PatBlt(dc.m_hDC, 0, 0, w, h, WHITENESS);
    }
    ~MemorySurface()
    {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc.Detach());
    }
    // Top-down RGB triples read back through GetDIBits.
    std::vector<uint8_t> pixels()
    {
        ::SelectObject(dc.m_hDC, old);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        // DIB rows are padded to four bytes: 10 pixels take 30 bytes, stored as 32.
        const int stride = ((3 * w + 3) / 4) * 4;
        std::vector<uint8_t> raw(static_cast<size_t>(stride * h));
        ::GetDIBits(dc.m_hDC, bitmap, 0, static_cast<UINT>(h), raw.data(), &bi, DIB_RGB_COLORS);
        ::SelectObject(dc.m_hDC, bitmap);
        std::vector<uint8_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The DIB stores blue, green, red, so the bytes are swapped here.
                const uint8_t *p = &raw[static_cast<size_t>(y * stride + 3 * x)];
                out.insert(out.end(), {p[2], p[1], p[0]});
            }
        return out;
    }
};
