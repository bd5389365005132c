#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class GStroke;

// The drawing interface every framework drawing goes through. Colours are
// 0x00BBGGRR; integer coordinates are device units; float point lists are
// truncated toward zero point by point. Pens are one device pixel wide.
class DCBase {
public:
    virtual ~DCBase() = default;

    // 1: the copy mix; anything else: the inverting mix (rubber bands).
    // Returns the previous mix.
    virtual int setROP(int mode) = 0;
    virtual int saveDC() = 0;
    virtual void restoreDC(int saved) = 0;
    // Right and bottom exclusive, as the device takes them.
    virtual void clipRect(const IntRect &rect) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y, uint32_t colour) = 0;
    virtual uint32_t setPixel(int x, int y, uint32_t colour) = 0;
    virtual void line(int x1, int y1, int x2, int y2, uint32_t colour) = 0;
    virtual void frameRect(int left, int top, int right, int bottom, uint32_t colour) = 0;
    virtual void fillRect(int left, int top, int right, int bottom, uint32_t colour) = 0;
    virtual void frameEllipse(int left, int top, int right, int bottom, uint32_t colour) = 0;
    virtual void fillEllipse(int left, int top, int right, int bottom, uint32_t colour) = 0;
    // A closed polygon passes its first point again at the end.
    virtual void polyline(const TmpPolygon<float> &polygon, uint32_t colour) = 0;
    // A bezier chain of 3n + 1 points (the closed flag is not looked at).
    virtual void polyBezier(const TmpPolygon<float> &polygon, uint32_t colour) = 0;
    virtual void bezierSegments(const TmpBezier<float> *segments, uint32_t colour, int count) = 0;
    virtual void lineSegments(const Array<TmpLine<float>> &segments, uint32_t colour) = 0;
    // Three planes of width x height bytes one after the other (red, green,
    // blue).
    virtual void drawPlanes(const TmpPoint<int> &position, const uint8_t *planes, int width, int height) = 0;
    // Three 8-bit planes, rows top to bottom without gaps, copied unscaled
    // with their top-left corner at position.
    virtual void drawRGBPlanes(const TmpPoint<int> &position, const uint8_t *red, const uint8_t *green,
                               const uint8_t *blue, int width, int height) = 0;
    // The same from 16-bit samples (each gives its high byte).
    virtual void drawRGBPlanes16(const TmpPoint<int> &position, const uint16_t *red, const uint16_t *green,
                                 const uint16_t *blue, int width, int height) = 0;
    // A list of outline shapes at a scale, document origin at position, with
    // a one-pixel pen of the colour (the drawing surface's shape drawing).
    // Surfaces that draw no shapes keep this empty body.
    virtual void drawPath(const Array<GStroke *> &, const TmpPoint<int> &, float, uint32_t) {}
};

} // namespace QZ
