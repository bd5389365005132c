#pragma once
#include "framework/core/Point.h"

namespace QZ {

// Intersection of the lines pointA + t * dirA and pointB + s * dirB; false
// when they are parallel. out, tA (t) and tB (s, from whichever component
// of dirB is non-zero, else 0) are optional.
bool lineIntersection(const TmpPoint<float> &dirA, const TmpPoint<float> &pointA, const TmpPoint<float> &dirB,
                      const TmpPoint<float> &pointB, TmpPoint<float> *out, float *tA, float *tB);

// The circular arc from a to b whose height is that of c: its centre, start
// and end angles (radians, end > start), radius, whether it runs from b to
// a, and its length. False when c lies on the line ab (or a equals b).
// Every output is optional.
bool arcThroughPoints(const TmpPoint<float> &a, const TmpPoint<float> &b, const TmpPoint<float> &c,
                      TmpPoint<double> *centre, double *start, double *end, double *radius, bool *reversed,
                      double *length);

// The perpendicular distance from the point (px, py) to the line through
// (bx, by) with direction (dx, dy), into out; false, with out untouched,
// when the direction has no length.
bool pointLineDistance(float px, float py, float dx, float dy, float bx, float by, float &out);

} // namespace QZ
