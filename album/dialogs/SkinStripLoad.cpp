// The Windows side of the skin strip: the bitmap resource read through a
// memory device context as a bottom-up 24-bit picture.
#include "album/dialogs/SkinImage.h"
#include "platform/mfc/win32/AfxWin.h"

#include <vector>

// The device context and the bitmap are released before the bands are taken, which works on a copy
// of the pixels.
bool SkinStrip::load(int id, int cw, int ch, bool withAlpha)
{
    // Stored first, so the id is set even when loading fails.
    bitmapId = id;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return false;
    BITMAP header = {};
    ::GetObjectA(bitmap, sizeof header, &header);
    const int w = header.bmWidth, h = header.bmHeight;
    // Rows of a 24-bit DIB are padded to four bytes: a width of 5 gives 15 bytes, rounded up to
    // 16.
    const int rowBytes = (3 * w + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * (h > 0 ? h : 0));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height asks GetDIBits for the bottom row first, the order takeBands expects.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    const int rows = w > 0 && h > 0 ? ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), bits.data(), &info, DIB_RGB_COLORS) : 0;
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return rows == h && takeBands(bits.data(), w, h, rowBytes, cw, ch, withAlpha);
}
