#include "framework/bitmap/jpeg/win32/DibHeader.h"

#include <cstdlib>
#include <cstring>

namespace QZ {

namespace {

int colorsForBits(int bits)
{
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

int dibPaletteColors(const BITMAPINFOHEADER *h)
{
    if (h->biSize == sizeof(BITMAPCOREHEADER))
        return colorsForBits(reinterpret_cast<const BITMAPCOREHEADER *>(h)->bcBitCount);
    if (h->biClrUsed != 0)
        return static_cast<int>(h->biClrUsed);
    return colorsForBits(h->biBitCount);
}

int dibPaletteBytes(const BITMAPINFOHEADER *h)
{
    return dibPaletteColors(h) * (h->biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

int dibReadHeader(HGLOBAL handle, BITMAPINFOHEADER *header)
{
    if (!handle)
        return 0;
    // The block may be a core header of 12 bytes, or shorter than it
    // claims: copy only what the block holds and the header's size allows.
    const SIZE_T size = GlobalSize(handle);
    if (size < sizeof(BITMAPCOREHEADER))
        return 0;
    const void *p = GlobalLock(handle);
    if (!p)
        return 0;
    DWORD headerSize;
    std::memcpy(&headerSize, p, sizeof headerSize);
    int ok = 0;
    std::memset(header, 0, sizeof *header);
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        // Kept in its own layout, as dibPaletteColors reads it.
        std::memcpy(header, p, sizeof(BITMAPCOREHEADER));
        ok = 1;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && size >= sizeof(BITMAPINFOHEADER) && size >= headerSize) {
        std::memcpy(header, p, sizeof(BITMAPINFOHEADER));
        if (header->biSizeImage == 0)
            header->biSizeImage =
                static_cast<DWORD>(((header->biBitCount * header->biWidth + 31) / 32) * 4 * std::abs(header->biHeight));
        if (header->biClrUsed == 0)
            header->biClrUsed = static_cast<DWORD>(dibPaletteColors(header));
        ok = 1;
    }
    GlobalUnlock(handle);
    return ok;
}

} // namespace QZ
