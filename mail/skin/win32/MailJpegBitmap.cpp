#include "mail/skin/win32/MailJpegBitmap.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/Dib.h"
#include "framework/core/ScratchBuf.h"
#include "mail/skin/MailJpeg.h"

#include <cstring>
#include <vector>

namespace QZ {

BITMAPINFOHEADER dibHeader24(int width, int height)
{
    BITMAPINFOHEADER h;
    static_assert(sizeof h == 40, "the 40-byte information header");
    writeDibHeader24(reinterpret_cast<uint8_t *>(&h), width, height, 0);
    return h;
}

HBITMAP bitmapFromDib24(const uint8_t *pixels, int w, int h)
{
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    const BITMAPINFOHEADER header = dibHeader24(w, h);
    if (bitmap && ::SetDIBits(screen, bitmap, 0, static_cast<UINT>(h), pixels,
                              reinterpret_cast<const BITMAPINFO *>(&header), DIB_RGB_COLORS) != h) {
        ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

HBITMAP decodeJpegToBitmap(ARCBase &archive, int *width, int *height, int length)
{
    ScratchBuffer pixels;
    int w = 0, h = 0;
    if (!decodeJpegToDib(archive, pixels, &w, &h, length))
        return nullptr;
    HBITMAP bitmap = bitmapFromDib24(pixels.bytes(), w, h);
    if (!bitmap)
        return nullptr;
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
    const size_t stride = static_cast<size_t>(dibRowBytes24(width));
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
        BITMAPINFOHEADER header = dibHeader24(width, height);
        rows = ::GetDIBits(dc, bitmap, static_cast<UINT>(info.bmHeight - height), static_cast<UINT>(height),
                           pixels.data(), reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    }
    ::DeleteDC(dc);
    return rows == height && encodeDibToJpeg(pixels.data(), width, height, out);
}

} // namespace QZ
