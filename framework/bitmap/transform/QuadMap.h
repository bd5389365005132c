#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

namespace QZ {

using FPoint = TmpPoint<float>;

// The source point that target point p reads in a rotation about the
// centres (sine s, cosine c).
FPoint rotateBack(FPoint p, FPoint targetCentre, FPoint sourceCentre, float s, float c);

// Where p of rectangle r lands in the quadrilateral q (corners top-left,
// top-right, bottom-right, bottom-left). False for an invalid rectangle, one
// of zero width or height, or parallel construction lines.
bool mapRectToQuad(FPoint &out, FPoint p, const FloatRect &r, const FPoint q[4]);
// Solves A + ta a = B + tb b. False when the directions are parallel; a zero
// direction makes its line a point, and two points meet only when equal.
bool intersectLines(FPoint a, FPoint A, FPoint b, FPoint B, FPoint &out, float *ta, float *tb);
// p's position in the unit square of the quadrilateral q (same corner order),
// from the crossings of the row y = p.y with its edges. False, with p set to
// (0, 0), when the row crosses fewer than two edges.
bool pointInQuad(FPoint &p, const FPoint q[4]);

} // namespace QZ
