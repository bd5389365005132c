#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"

namespace QZ {

// The anti-aliased scan converter. Coverage of every sample is reported
// through the sinks: the pixel sink for one sample, the span sink for the
// samples x0 <= x < x1 of row y that share one coverage v (scaled to
// fullValue; zero coverage is not reported). nonZero selects the non-zero
// winding rule, clear the even-odd rule; offset (may be null) is added to
// every vertex. Fewer than 3 vertices produce nothing, and so do shapes no
// drawing reaches: non-finite vertices or offsets, or bounds of 2^24 pixels
// or more on a side. Coverage is the exact area of the shape in each pixel;
// rows come top to bottom. Memory failures throw ErrNoMemory.
using PixelSink = void (*)(void *context, int x, int y, int v);
using SpanSink = void (*)(void *context, int x0, int x1, int y, int v);

void scanPolygon(const TmpPolygon<float> &polygon, PixelSink pixel, SpanSink span, void *context, int fullValue,
                 bool nonZero, const TmpPoint<float> *offset);
// All polygons of the set as one shape.
void scanPolyPolygon(const TmpPolyPolygon<float> &polygons, PixelSink pixel, SpanSink span, void *context,
                     int fullValue, bool nonZero, const TmpPoint<float> *offset);

} // namespace QZ
