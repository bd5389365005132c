#pragma once
#include "framework/core/DCBase.h"

class CDC;
struct tagBITMAPINFO;

namespace QZ {

class CacheViewBase;
class FBitmap;
class TileRGB8;
class TileRGB16;

// Paints one margin piece of a view (rect inclusive, in device
// coordinates): 0 top-left corner, 1 top edge, 2 top-right corner, 3 left
// edge, 5 right edge, 6 bottom-left, 7 bottom edge, 8 bottom-right.
class WDC;
using MarginPainter = void (*)(WDC *surface, const IntRect &rect, void *context, int piece);

// The drawing surface over a class-library device context the caller owns
// (the surface never changes or frees it; it may be set after
// construction, before the first drawing). Every pen and brush is made for
// one call and deselected and deleted before it returns, also when an
// exception passes. Device failures are ignored.
class WDC : public DCBase {
public:
    explicit WDC(CDC *dc = nullptr) : device(dc) {}

    int setROP(int mode) override;
    int saveDC() override;
    void restoreDC(int saved) override;
    void clipRect(const IntRect &rect) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y, uint32_t colour) override;
    uint32_t setPixel(int x, int y, uint32_t colour) override;
    void line(int x1, int y1, int x2, int y2, uint32_t colour) override;
    void frameRect(int left, int top, int right, int bottom, uint32_t colour) override;
    void fillRect(int left, int top, int right, int bottom, uint32_t colour) override;
    void frameEllipse(int left, int top, int right, int bottom, uint32_t colour) override;
    void fillEllipse(int left, int top, int right, int bottom, uint32_t colour) override;
    void polyline(const TmpPolygon<float> &polygon, uint32_t colour) override;
    void polyBezier(const TmpPolygon<float> &polygon, uint32_t colour) override;
    void bezierSegments(const TmpBezier<float> *segments, uint32_t colour, int count) override;
    void lineSegments(const Array<TmpLine<float>> &segments, uint32_t colour) override;
    void drawPlanes(const TmpPoint<int> &position, const uint8_t *planes, int width, int height) override;
    // Nothing is drawn when the row buffer cannot be had.
    void drawRGBPlanes(const TmpPoint<int> &position, const uint8_t *red, const uint8_t *green, const uint8_t *blue,
                       int width, int height) override;
    void drawRGBPlanes16(const TmpPoint<int> &position, const uint16_t *red, const uint16_t *green,
                         const uint16_t *blue, int width, int height) override;

    // Shapes placed by GStroke::place and rounded toward minus infinity
    // (the knot squares at scale alone); unknown kinds are skipped. Text
    // labels are XOR-combined with the device.
    void drawPath(const Array<GStroke *> &shapes, const TmpPoint<int> &position, float scale,
                  uint32_t colour) override;

    // A 24-bit picture (header and bits, both may be null) shown at
    // areaOrigin + offset, stretched when the sizes differ, with the
    // overlays of the view (none allowed) over the area areaOrigin..+target
    // size of view coordinates. With a picture and overlays the whole is
    // composed off screen and shown in one transfer. Exceptions from the
    // views pass out after every bitmap and memory device is released.
    void blitWithOverlays(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                          int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                          const void *bits, CacheViewBase *view);
    // The same composition with the image and the XOR layer made for the
    // call over the whole area, as the reference of the one above (which
    // keeps them between calls and lays the XOR layer only over the
    // pixels its shapes can reach).
    void blitWithOverlaysPlain(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                               int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                               const void *bits, CacheViewBase *view);
    // Frees the image and XOR layer bitmaps kept between compositions (they
    // are made again when next needed).
    static void releaseOverlaySurfaces();

    // The composed bitmap at 1:1, bitmap (0, 0) at offset, over the
    // background triple, in bands of at most 2048 x 64 pixels; only the
    // part inside clip when one is given. correct: the display correction;
    // dither: the ordered 16-to-8 dither; conversion 8 or 16: an RGB
    // transform of the tiles first. Nothing is drawn without band memory;
    // allocation failures of the renderers pass out.
    void drawBitmap(const TmpPoint<int> &offset, FBitmap *bitmap, const TileRGB16 *background, bool correct,
                    int ignored, bool dither, int conversion, const IntRect *clip);
    // The whole bitmap rendered into one picture and stretched to the target
    // size.
    void drawBitmapStretch(const TmpPoint<int> &offset, FBitmap *bitmap, const TileRGB16 *background,
                           int targetWidth, int targetHeight, bool correct, int ignored, bool dither,
                           int conversion, int ignored2);
    // One time slice of a view's refresh (view coordinate (0, 0) at offset):
    // the pending outlines toggled, the changed areas marked, display tiles
    // still to be shown drawn in runs from the view's cursor until the
    // budget (milliseconds of the environment's clock) is spent, the flagged
    // margins painted (by painter, else grey with a black line next to the
    // picture). Answers the number of display tiles shown. The view must be
    // a CacheView.
    int drawCacheView(const TmpPoint<int> &offset, CacheViewBase *view, int budget, MarginPainter painter,
                      void *painterContext = nullptr);
    // drawCacheView over the display tiles under rect (bitmap pixels, any
    // corner order) only: the view's update range is narrowed for the call
    // and given back afterwards. 0, drawing nothing, when the rect misses
    // the view.
    int drawCacheViewRect(const TmpPoint<int> &offset, CacheViewBase *view, const IntRect &rect, int budget,
                          MarginPainter painter, void *painterContext = nullptr);

    static void drawMarginPiece(WDC *surface, const IntRect &rect, void *context, int piece, MarginPainter painter);
    // The view's overlays over a margin rectangle (half-open, view
    // coordinates) moved by offset. Answers 1.
    int drawMarginOverlays(const IntRect &rect, const TmpPoint<int> &offset, CacheViewBase *view);

    struct OverlayCanvas;

    CDC *device;

private:
    void composeOverlays(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                         int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                         const void *bits, CacheViewBase *view, bool plain);
};

// The union of the shapes' display bounds at the zoom; invalid when no
// shape has valid bounds.
FloatRect shapeListBounds(const Array<GStroke *> &shapes, float zoom);

// One 64 x 64 triple into a bottom-up 24-bit band (stride bytes a row,
// bandRows rows): tile row 0 at band row bandRows - y0 - 1, pixel i of a
// row at byte 3 (x + i) as blue, green, red.
void writeTileToBand(uint8_t *band, const TileRGB8 &tiles, int stride, int bandRows, int x, int y0);
// The same a pixel at a time: the reference of the one above.
void writeTileToBandPlain(uint8_t *band, const TileRGB8 &tiles, int stride, int bandRows, int x, int y0);

} // namespace QZ
