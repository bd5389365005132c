/*
 * Keeps one small picture either as a malloc'd pixel block described by a DIB header or as a layer
 * tree, and stretches the pixel block onto a device context. The layered flag picks the road in
 * create and release, while setRow and draw do nothing in layered mode. In plain mode create must
 * succeed first: it sets the header and stride from which setRow finds its bytes, and draw passes
 * the same header to GDI.
 */
#include "framework/bitmap/imageio/ThumbnailImage.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/winenv/WDC.h"
#include "platform/mfc/win32/Gdi.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace QZ {

namespace {
int live = 0;
} // namespace

int ThumbnailImage::liveCount() { return live; }

ThumbnailImage::ThumbnailImage() : data(nullptr), stride(0), layered(0), layers(nullptr), reserved(0)
{
    ++live;
    resetHeader();
    // The masks match pixels stored blue first in little-endian order. resetHeader leaves them
    // alone, so they are set just once.
    colorMasks[0] = 0xFF0000;
    colorMasks[1] = 0x00FF00;
    colorMasks[2] = 0x0000FF;
}

ThumbnailImage::~ThumbnailImage()
{
    --live;
    // release frees the current mode's store and nulls its pointer, so the two lines below cannot
    // free it a second time.
    release();
    // A holder switched between modes may hold both.
    std::free(data);
    delete layers;
}

void ThumbnailImage::resetHeader()
{
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biPlanes = 1;
}

bool ThumbnailImage::create(int w, int h, int bits)
{
    // The bits argument is ignored here and the header stays as it was, so width() and height() do
    // not give the tree's size.
    if (layered) {
        if (w <= 0 || h <= 0)
            return false;
        FBitmapRoot *root = new FBitmapRoot(w, h, 1);
        FBitmapRGB *layer = new FBitmapRGB(w, h, 1, 8, true);
        layer->createAlphaMask(0, 8);
        root->addLayer(layer, false);
        delete layers;
        layers = root;
        return true;
    }
    if (bits != 24 && bits != 32)
        return false;
    if (w <= 0 || h <= 0)
        return false;
    // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes, one of them padding.
    const int64_t rowBytes = (static_cast<int64_t>(w) * bits + 31) / 32 * 4;
    const int64_t size = rowBytes * h;
    if (size > 0x7FFFFFFF)
        return false;
    release();
    // Cleared before the allocation, so that a failure leaves width() and height() at 0 beside the
    // null data.
    resetHeader();
    data = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
    if (!data)
        return false;
    stride = static_cast<int32_t>(rowBytes);
    header.biCompression = bits == 32 ? BI_BITFIELDS : BI_RGB;
    header.biBitCount = static_cast<WORD>(bits);
    header.biWidth = w;
    header.biHeight = -h;
    header.biSizeImage = static_cast<DWORD>(size);
    return true;
}

void ThumbnailImage::setRow(int x, int y, int count, const uint8_t *source)
{
    if (layered || !data || !source || y < 0 || y >= height())
        return;
    // With x = -2, count = 10 and width 5, the source skips 8 bytes, count becomes 8 and is then
    // cut to 5.
    if (x < 0) {
        source += static_cast<size_t>(-x) * 4;
        count += x;
        x = 0;
    }
    if (count > width() - x)
        count = width() - x;
    if (count <= 0)
        return;
    const int bytes = header.biBitCount / 8;
    uint8_t *out = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytes;
    if (bytes == 4) {
        std::memcpy(out, source, static_cast<size_t>(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i, out += 3, source += 4) {
        out[0] = source[0];
        out[1] = source[1];
        out[2] = source[2];
    }
}

int ThumbnailImage::draw(WDC &dc, const RECT &dst, const RECT &src, bool mirrorH, bool mirrorV, bool throughDDB)
{
    if (layered || !data || !dc.device || !dc.device->GetSafeHdc())
        return 0;
    HDC target = dc.device->GetSafeHdc();
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);

    int x = dst.left, y = dst.top;
    int w = dst.right - dst.left, h = dst.bottom - dst.top;
    // A negative extent makes GDI mirror: for columns 10 to 20, x = 19 and w = -10.
    if (mirrorH) {
        x = dst.right - 1;
        w = -w;
    }
    if (mirrorV) {
        y = dst.bottom - 1;
        h = -h;
    }
    const int sx = src.left, sy = src.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    const BITMAPINFO *bmi = info();

    int result = 0;
    if (throughDDB) {
        HDC screen = GetDC(nullptr);
        HBITMAP ddb = screen ? CreateDIBitmap(screen, &header, CBM_INIT, data, bmi, DIB_RGB_COLORS) : nullptr;
        HDC memory = ddb ? CreateCompatibleDC(target) : nullptr;
        HGDIOBJ old = memory ? SelectObject(memory, ddb) : nullptr;
        if (old)
            result = StretchBlt(target, x, y, w, h, memory, sx, sy, sw, sh, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, so the old one goes back into the
        // memory context first.
        if (old)
            SelectObject(memory, old);
        if (memory)
            DeleteDC(memory);
        if (ddb)
            DeleteObject(ddb);
        if (screen)
            ReleaseDC(nullptr, screen);
    } else {
        // Seen bottom-up for the call, the rows arrive upside down: the
        // destination's vertical direction is turned to match.
        header.biHeight = -header.biHeight;
        const int dy = mirrorV ? dst.top : dst.bottom - 1;
        const int dh = mirrorV ? dst.bottom - dst.top : -(dst.bottom - dst.top);
        result = StretchDIBits(target, x, dy, w, dh, sx, sy, sw, sh, data, bmi, DIB_RGB_COLORS, SRCCOPY);
        // bmi points at this same header, so the flip reached the call; the negative height is put
        // back for later draws.
        header.biHeight = -header.biHeight;
    }
    SetStretchBltMode(target, oldMode);
    return result;
}

void ThumbnailImage::release()
{
    if (layered) {
        delete layers;
        layers = nullptr;
        return;
    }
    // The header keeps its old size after this; the null data is what stops setRow and draw.
    std::free(data);
    data = nullptr;
    stride = 0;
}

} // namespace QZ
