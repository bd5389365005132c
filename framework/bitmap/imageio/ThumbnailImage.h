#pragma once
// One small picture of the thumbnail lists and previews: a top-down DIB of
// 24 or 32 bits per pixel that stretches onto a device context, or, in
// layered mode, a small layer tree (a root over one 8-bit RGB layer with an
// 8-bit alpha mask). Windows tree only; user-interface thread only.
#include <windows.h>

#include <cstdint>

namespace QZ {

class FBitmapRoot;
class WDC;

class ThumbnailImage {
public:
    // No pixels; layered mode off.
    ThumbnailImage();
    ~ThumbnailImage();
    ThumbnailImage(const ThumbnailImage &) = delete;
    ThumbnailImage &operator=(const ThumbnailImage &) = delete;

    // Layered mode: a new layer tree of the size (the old one is deleted).
    // Plain mode: 24 or 32 bits per pixel only; any other depth, a
    // non-positive side or an image above 2^31 bytes fails before anything
    // changes. A failed allocation leaves the holder empty. True on success.
    bool create(int width, int height, int bitsPerPixel);
    // Copies count pixels into row y from column x on (plain mode only); the
    // source holds 4 bytes per pixel (at 24 bits the fourth is dropped). The
    // span is clipped to the picture.
    void setRow(int x, int y, int count, const uint8_t *source);
    // Stretches the source rectangle of the picture into the destination,
    // mirrored as asked, through a device-dependent bitmap or with
    // StretchDIBits. Answers the drawing call's result; 0 when there are no
    // pixels, in layered mode, or when a step of the bitmap road fails.
    int draw(WDC &dc, const RECT &destination, const RECT &source, bool mirrorHorizontal, bool mirrorVertical,
             bool throughDDB);
    // Frees the pixel block, or in layered mode deletes the layer tree.
    void release();
    // Holders alive in the process, for the lists' tests to see that
    // nothing is left behind.
    static int liveCount();

    int width() const { return header.biWidth; }
    // The height as stored is negative (rows top-down); this is its size.
    int height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
    int bitsPerPixel() const { return header.biBitCount; }
    int rowStride() const { return stride; }
    uint32_t imageSize() const { return header.biSizeImage; }
    const uint8_t *pixels() const { return data; }
    const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(&header); }
    FBitmapRoot *layerTree() const { return layers; }

    // With the colour masks right behind it, the BITMAPINFO of the drawing
    // calls (the bit-field compression of 32-bit pictures reads them).
    BITMAPINFOHEADER header;
    DWORD colorMasks[3];
    uint8_t *data;       // owned
    int32_t stride;
    uint8_t layered;     // set by the owner before create
    FBitmapRoot *layers; // owned; layered mode only
    int32_t reserved;

private:
    void resetHeader();
};

} // namespace QZ
