#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"

namespace QZ {

class SkinPlane8;
class SkinPlaneSet;

// A plane set mapped onto a quadrilateral: corner 0 takes the source's
// top-left pixel, 1 its top-right, 2 its bottom-right, 3 its bottom-left.
// The destination set gets as many planes as the source, each the size of
// the quadrilateral's bounding box (corners rounded down; a far side on a
// whole number ends the box a pixel before it, so the rectangle 0..w
// gives w pixels), and the mapped pixels; the destination mask, when
// given, the mapped coverage of the source mask (without one it is sized
// but not written). Rows are walked through the rasterizer's edge
// crossings, the source position stepped along each span; smooth sampling
// mixes the 2 x 2 pixels around it (by coverage where the source mask
// varies), nearest takes one pixel.
//
// origin receives the destination's top-left corner in the quadrilateral's
// coordinates. False, with nothing changed, when a source mask of another
// size than the source is given, when the clip rectangle misses the
// bounding box, or for corners that are not numbers or lie beyond 10^8.
// Out of memory: the allocator's error.
bool warpPlaneSet(const TmpPolygon<float> &quad, const SkinPlaneSet &source, const SkinPlane8 *sourceMask,
                  SkinPlaneSet &destination, SkinPlane8 *destinationMask, TmpPoint<float> *origin, bool nearest,
                  const IntRect *clip);

// The corners (left, top), (right, top), (right, bottom), (left, bottom) of
// the rectangle; none for an invalid rectangle.
TmpPolygon<float> polygonFromRect(const IntRect &rect, bool closed);

} // namespace QZ
