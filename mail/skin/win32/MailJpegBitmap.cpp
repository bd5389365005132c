#include "mail/skin/win32/MailJpegBitmap.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/ScratchBuf.h"
#include "mail/skin/MailJpeg.h"

#include <cstring>
#include <vector>

namespace QZ {

namespace {

BITMAPINFOHEADER dibHeader(int width, int height)
{
    BITMAPINFOHEADER h;
    std::memset(&h, 0, sizeof h);
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height; // bottom-up
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    return h;
}

} // namespace

HBITMAP decodeJpegToBitmap(ARCBase &archive, int *width, int *height, int length)
{
    ScratchBuffer pixels;
    int w = 0, h = 0;
    if (!decodeJpegToDib(archive, pixels, &w, &h, length))
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HDC memory = bitmap ? ::CreateCompatibleDC(screen) : nullptr;
    bool drawn = false;
    if (memory) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        BITMAPINFOHEADER header = dibHeader(w, h);
        drawn = ::SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                                    static_cast<UINT>(h), pixels.bytes(), reinterpret_cast<BITMAPINFO *>(&header),
                                    DIB_RGB_COLORS) == h;
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::ReleaseDC(nullptr, screen);
    if (!drawn) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return bitmap;
}

bool encodeBitmapToJpeg(HBITMAP bitmap, int width, int height, AlignedBuf &out)
{
    if (!bitmap || width <= 0 || height <= 0 || width > 65500 || height > 65500)
        return false;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(stride * static_cast<size_t>(height));
    } catch (...) {
        return false;
    }
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return false;
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!dc)
        return false;
    // The bottom rows of a bottom-up bitmap of the full height: ask for the
    // top `height` rows by the bitmap's own height.
    BITMAP info;
    int rows = 0;
    if (::GetObjectA(bitmap, sizeof info, &info) == sizeof info && info.bmHeight >= height) {
        BITMAPINFOHEADER header = dibHeader(width, height);
        rows = ::GetDIBits(dc, bitmap, static_cast<UINT>(info.bmHeight - height), static_cast<UINT>(height),
                           pixels.data(), reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    }
    ::DeleteDC(dc);
    return rows == height && encodeDibToJpeg(pixels.data(), width, height, out);
}

} // namespace QZ
