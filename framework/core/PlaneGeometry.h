#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"

namespace QZ {

// Free geometry on single-precision points. Everything works on caller
// storage; nothing raises.

// The cubic P[0..3] at t.
void evalBezier(float *x, float *y, const TmpPoint<float> P[4], float t);

// De Casteljau split at t of one coordinate of a cubic: the left half into
// l0..l3, the right half into r0..r3.
void splitBezier(float t, const float *p0, const float *p1, const float *p2, const float *p3, float *l0, float *l1,
                 float *l2, float *l3, float *r0, float *r1, float *r2, float *r3);

// Lines origin1 + t1 * dir1 and origin2 + t2 * dir2. False (outputs left as
// they are) when the directions are exactly parallel; every output may be
// null.
bool intersectLines(float dx1, float dy1, float x1, float y1, float dx2, float dy2, float x2, float y2, float *px,
                    float *py, float *t1, float *t2);
bool intersectLinesAt(float dx1, float dy1, const TmpPoint<float> *o1, float dx2, float dy2,
                      const TmpPoint<float> *o2, TmpPoint<float> *point, float *t1, float *t2);

// Foot of the perpendicular from (px, py) on the line; false only for a zero
// direction.
bool projectOnLine(float px, float py, float dx, float dy, float ox, float oy, float *fx, float *fy, float *t);
bool distanceToLine(float px, float py, float dx, float dy, float ox, float oy, float *distance, float *t);

// Row-major 3 x 3 matrix acting on row vectors: x' = x m00 + y m10 + m20,
// y' = x m01 + y m11 + m21.
struct Matrix3x3 {
    float m[3][3];

    static void transformPoint(float *x, float *y, float px, float py, const Matrix3x3 &matrix);
    // result = a x b; result may not alias a or b.
    static void product(Matrix3x3 &result, const Matrix3x3 &a, const Matrix3x3 &b);
    // a = a x b.
    static void multiplyBy(Matrix3x3 &a, const Matrix3x3 &b);
};

// One segment of the offsetter: the centre line and its two offset lines.
struct OffsetSegment {
    TmpPoint<float> start, end;
    TmpPoint<float> bStart, bEnd;
    TmpPoint<float> aStart, aEnd;
};

// Where the offset lines of a segment meet those of the next one, with the
// parameters along this segment's offset lines.
struct OffsetJoin {
    TmpPoint<float> b, a;
    float tB, tA;
};

// Appends one closed band polygon per segment of polygon to out: side A at
// |widthA| toward (-dy, dx) of the direction of travel, side B at |widthB| on
// the other side, with mitred joins (at most 10 x width from the corner) on
// the outer side of each corner.
void offsetPolyline(TmpPolyPolygon<float> &out, const TmpPolygon<float> &polygon, float widthA, float widthB);

// The offsetter's segment list: repeated points skipped, collinear steps
// merged, a closing segment for a closed polygon.
void buildSegments(Array<OffsetSegment> &segments, const TmpPolygon<float> &polygon);
void addSegment(Array<OffsetSegment> &segments, const TmpPoint<float> &from, const TmpPoint<float> &to);

} // namespace QZ
