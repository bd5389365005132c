/*
 * Solves small line, cubic and matrix problems in single precision and builds on them an offsetter
 * that turns a polyline into bands. Projection, distance and the offsetter's corners are all
 * reduced to intersectLines. offsetPolyline makes three passes over one segment list: the offset
 * lines on both sides, the join of each segment with its successor, then one polygon per segment.
 * The passes must keep this order, since each reads what the one before stored. Nothing is kept
 * between calls.
 */
#include "framework/core/PlaneGeometry.h"

#include <cmath>

namespace QZ {

void evalBezier(float *x, float *y, const TmpPoint<float> P[4], float t)
{
    // The four weights add up to 1; at t = 0.5 they are 0.125 and 0.375, 0.375 and 0.125 for P[0]
    // to P[3].
    const float u = 1.0f - t;
    const float a = 3.0f * t * u * u;
    const float d = u * u * u;
    const float b = 3.0f * t * t * u;
    const float c = t * t * t;
    *x = c * P[3].x + b * P[2].x + a * P[1].x + d * P[0].x;
    *y = c * P[3].y + b * P[2].y + a * P[1].y + d * P[0].y;
}

void splitBezier(float t, const float *p0, const float *p1, const float *p2, const float *p3, float *l0, float *l1,
                 float *l2, float *l3, float *r0, float *r1, float *r2, float *r3)
{
    const float u = 1.0f - t;
    // All inputs are read before the first output is written, so an output may point at an input,
    // as when a cubic is replaced by one of its halves.
    const float P0 = *p0, P1 = *p1, P2 = *p2, P3 = *p3;
    *l0 = P0;
    *l1 = u * P0 + t * P1;
    *l2 = u * u * P0 + 2.0f * t * u * P1 + t * t * P2;
    const float mid = 3.0f * (t * u * u * P1 + u * t * t * P2) + t * t * t * P3 + u * u * u * P0;
    *l3 = mid;
    *r0 = mid;
    *r1 = u * u * P1 + 2.0f * t * u * P2 + t * t * P3;
    *r2 = u * P2 + t * P3;
    *r3 = P3;
}

bool intersectLines(float dx1, float dy1, float x1, float y1, float dx2, float dy2, float x2, float y2, float *px,
                    float *py, float *t1, float *t2)
{
    const float cross = dx1 * dy2 - dy1 * dx2;
    if (cross == 0.0f)
        return false;
    const float s = ((y1 - y2) * dx2 - (x1 - x2) * dy2) / cross;
    const float ix = x1 + s * dx1, iy = y1 + s * dy1;
    float s2 = 0.0f;
    // A nonzero cross means dx2 and dy2 are not both 0, so one of the two divisions is always
    // possible.
    if (dx2 != 0.0f)
        s2 = (ix - x2) / dx2;
    else if (dy2 != 0.0f)
        s2 = (iy - y2) / dy2;
    if (px)
        *px = ix;
    if (py)
        *py = iy;
    if (t1)
        *t1 = s;
    if (t2)
        *t2 = s2;
    return true;
}

bool intersectLinesAt(float dx1, float dy1, const TmpPoint<float> *o1, float dx2, float dy2,
                      const TmpPoint<float> *o2, TmpPoint<float> *point, float *t1, float *t2)
{
    return intersectLines(dx1, dy1, o1->x, o1->y, dx2, dy2, o2->x, o2->y, point ? &point->x : nullptr,
                          point ? &point->y : nullptr, t1, t2);
}

bool projectOnLine(float px, float py, float dx, float dy, float ox, float oy, float *fx, float *fy, float *t)
{
    // The second line runs through the point along (dy, -dx), at right angles to the first. The
    // cross product is then -(dx * dx + dy * dy), which is 0 for a zero direction.
    return intersectLines(dx, dy, ox, oy, dy, -dx, px, py, fx, fy, t, nullptr);
}

bool distanceToLine(float px, float py, float dx, float dy, float ox, float oy, float *distance, float *t)
{
    float fx = 0, fy = 0;
    if (!projectOnLine(px, py, dx, dy, ox, oy, &fx, &fy, t))
        return false;
    if (distance)
        *distance = TmpPoint<float>(fx - px, fy - py).length();
    return true;
}

void Matrix3x3::transformPoint(float *x, float *y, float px, float py, const Matrix3x3 &matrix)
{
    const float(&m)[3][3] = matrix.m;
    *x = px * m[0][0] + py * m[1][0] + m[2][0];
    *y = px * m[0][1] + py * m[1][1] + m[2][1];
}

void Matrix3x3::product(Matrix3x3 &result, const Matrix3x3 &a, const Matrix3x3 &b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
}

void Matrix3x3::multiplyBy(Matrix3x3 &a, const Matrix3x3 &b)
{
    // product writes its result while still reading the operands, so a cannot be the target
    // directly. The temporary also lets b be a itself.
    Matrix3x3 t;
    product(t, a, b);
    a = t;
}

void addSegment(Array<OffsetSegment> &segments, const TmpPoint<float> &from, const TmpPoint<float> &to)
{
    if (segments.count > 0) {
        OffsetSegment &prev = segments.items[segments.count - 1];
        // Cross-multiplied slopes avoid a division by zero on vertical steps. Here from is taken
        // to be the end of the previous segment, as buildSegments passes it.
        if ((prev.end.y - prev.start.y) * (to.x - from.x) == (to.y - from.y) * (prev.end.x - prev.start.x)) {
            // Collinear with the previous step (either direction): extend it.
            prev.end = prev.bEnd = prev.aEnd = to;
            // A step back may cancel the segment: (0,0) to (10,0) and back to (0,0) leaves no
            // length. It must go, because offsetPolyline divides by the squared length.
            if (prev.start == prev.end)
                segments.removeAt(segments.count - 1);
            return;
        }
    }
    OffsetSegment s;
    s.start = s.bStart = s.aStart = from;
    s.end = s.bEnd = s.aEnd = to;
    segments.append(s);
}

void buildSegments(Array<OffsetSegment> &segments, const TmpPolygon<float> &polygon)
{
    if (polygon.count == 0)
        return;
    TmpPoint<float> last = polygon.items[0];
    for (int i = 1; i < polygon.count; ++i) {
        const TmpPoint<float> &p = polygon.items[i];
        if (p == last)
            continue;
        addSegment(segments, last, p);
        last = p;
    }
    // The closing segment can be merged with the last one but not with the first, so a closed
    // polygon that starts in the middle of a side keeps two collinear neighbours there; sideJoin
    // handles them as parallel.
    if (polygon.closed && !(last == polygon.items[0]))
        addSegment(segments, last, polygon.items[0]);
}

namespace {

// Where side line k meets side line k + 1: the join point and its parameter
// along line k (0 at its start, 1 at its end); the end of k and 1 when the
// lines are parallel.
void sideJoin(const TmpPoint<float> &s0, const TmpPoint<float> &e0, const TmpPoint<float> &s1,
              const TmpPoint<float> &e1, const TmpPoint<float> &corner, float width, TmpPoint<float> *join, float *t)
{
    const float dx0 = e0.x - s0.x, dy0 = e0.y - s0.y, dx1 = e1.x - s1.x, dy1 = e1.y - s1.y;
    *join = e0;
    *t = 1.0f;
    if (dx0 * dy1 - dy0 * dx1 != 0.0f) {
        float jx, jy, tt;
        if (intersectLines(dx0, dy0, s0.x, s0.y, dx1, dy1, s1.x, s1.y, &jx, &jy, &tt, nullptr)) {
            *join = TmpPoint<float>(jx, jy);
            *t = tt;
        }
    }
    // Past the end of line k means the outer side of the corner, where a sharp angle can throw the
    // join very far out. With width 2 the limit is 20, so a join 30 away is pulled in to 20 in the
    // same direction. The parameter stays above 1, so the caller still uses the point.
    if (*t > 1.0f) {
        const TmpPoint<float> d = *join - corner;
        const float len = d.length();
        const float limit = 10.0f * width;
        if (len > limit)
            *join = TmpPoint<float>(corner.x + d.x * limit / len, corner.y + d.y * limit / len);
    }
}

} // namespace

void offsetPolyline(TmpPolyPolygon<float> &out, const TmpPolygon<float> &polygon, float widthA, float widthB)
{
    Array<OffsetSegment> segs(1024, 1024);
    buildSegments(segs, polygon);
    const int n = segs.count;
    if (n == 0)
        return;
    for (int k = 0; k < n; ++k) {
        OffsetSegment &s = segs.items[k];
        const float dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
        const float len2 = dx * dx + dy * dy;
        // The factor is width / length: for (0,0) to (10,0) and width 2 it is 0.2, which puts side
        // A at y = 2 and, with the negative factor, side B at y = -2.
        const float mA = std::sqrt(std::fabs(widthA * widthA / len2));
        const float mB = -std::sqrt(std::fabs(widthB * widthB / len2));
        const TmpPoint<float> offA(-dy * mA, dx * mA), offB(-dy * mB, dx * mB);
        s.aStart = s.start + offA;
        s.aEnd = s.end + offA;
        s.bStart = s.start + offB;
        s.bEnd = s.end + offB;
    }
    Array<OffsetJoin> joins(n, 1024);
    for (int k = 0; k < n; ++k) {
        const OffsetSegment &a = segs.items[k], &b = segs.items[(k + 1) % n];
        OffsetJoin j;
        // For the path (0,0), (10,0), (10,10) with both widths 2, the A lines meet at (8,2) with
        // tA = 0.8, the inner side, and the B lines at (12,-2) with tB = 1.2, the outer side.
        sideJoin(a.aStart, a.aEnd, b.aStart, b.aEnd, a.end, widthA, &j.a, &j.tA);
        sideJoin(a.bStart, a.bEnd, b.bStart, b.bEnd, a.end, widthB, &j.b, &j.tB);
        joins.append(j);
    }
    const bool open = !polygon.closed;
    // Stands in at the two ends of an open polyline, where the wrapped join would tie the last
    // segment to the first. Its parameters of 0 add no mitre point, so the ends stay square.
    OffsetJoin none;
    none.a = none.b = TmpPoint<float>(0, 0);
    none.tA = none.tB = 0;
    for (int k = 0; k < n; ++k) {
        const OffsetSegment &s = segs.items[k];
        const OffsetJoin &before = (open && k == 0) ? none : joins.items[(k + n - 1) % n];
        const OffsetJoin &after = (open && k == n - 1) ? none : joins.items[k];
        TmpPolygon<float> band(false, 0, 100);
        band.closed = 8;
        // The outline goes forward along side B and back along side A. Only joins beyond the
        // segment's end add a point, and the neighbouring band gets the same one, so the two meet
        // at the mitre; on the inner side the bands simply overlap.
        if (before.tB > 1.0f)
            band.append(before.b);
        band.append(s.bStart);
        band.append(s.bEnd);
        if (after.tB > 1.0f)
            band.append(after.b);
        if (after.tA > 1.0f)
            band.append(after.a);
        band.append(s.aEnd);
        band.append(s.aStart);
        if (before.tA > 1.0f)
            band.append(before.a);
        out.add(band);
    }
}

} // namespace QZ
