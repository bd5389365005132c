#pragma once
#include "framework/core/DCBase.h"

class CDC;

namespace QZ {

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

    CDC *device;
};

} // namespace QZ
