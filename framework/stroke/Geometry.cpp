/*
 * Finds line crossings, circular arcs and point-to-line distances for float points, doing the
 * products and divisions in double. A degenerate case is reported as false, and results are
 * written only on success. The arc solver rests on the private line intersection, used once for
 * the arc's top and once for its centre.
 */
#include "framework/stroke/Geometry.h"

#include <cmath>

namespace QZ {

namespace {

constexpr double kTwoPi = 6.283185307178;

using P = TmpPoint<double>;

P toDouble(const TmpPoint<float> &p) { return P(p.x, p.y); }

// pointA + t * dirA meeting pointB + s * dirB.
bool intersect(const P &dirA, const P &pointA, const P &dirB, const P &pointB, P &out, double &t)
{
    // The cross product is zero for parallel directions and for a direction without length. The
    // test is exact, so nearly parallel lines still meet, far away.
    const double d = dirA.x * dirB.y - dirA.y * dirB.x;
    if (d == 0)
        return false;
    // Crossing with dirB removes s. With A from (0, 0) along (1, 0) and B from (2, 5) along (0,
    // 1), d is 1 and t is 2, so they meet at (2, 0).
    t = ((pointA.y - pointB.y) * dirB.x - (pointA.x - pointB.x) * dirB.y) / d;
    out = P(pointA.x + t * dirA.x, pointA.y + t * dirA.y);
    return true;
}

P quarter(const P &v) { return P(-v.y, v.x); }
P mid(const P &a, const P &b) { return P((a.x + b.x) / 2, (a.y + b.y) / 2); }
double angleOf(const P &v) { return v.x == 0 && v.y == 0 ? 0 : std::atan2(v.y, v.x); }

} // namespace

bool lineIntersection(const TmpPoint<float> &dirA, const TmpPoint<float> &pointA, const TmpPoint<float> &dirB,
                      const TmpPoint<float> &pointB, TmpPoint<float> *out, float *tA, float *tB)
{
    const double d = static_cast<double>(dirA.x) * dirB.y - static_cast<double>(dirA.y) * dirB.x;
    if (d == 0)
        return false;
    const double t = ((static_cast<double>(pointA.y) - pointB.y) * dirB.x -
                      (static_cast<double>(pointA.x) - pointB.x) * dirB.y) /
                     d;
    if (out)
        *out = TmpPoint<float>(static_cast<float>(pointA.x + t * dirA.x), static_cast<float>(pointA.y + t * dirA.y));
    if (tA)
        *tA = static_cast<float>(t);
    if (tB) {
        if (dirB.x != 0)
            *tB = static_cast<float>((t * dirA.x + pointA.x - pointB.x) / dirB.x);
        else if (dirB.y != 0)
            *tB = static_cast<float>((t * dirA.y + pointA.y - pointB.y) / dirB.y);
        else
            *tB = 0;
    }
    return true;
}

bool arcThroughPoints(const TmpPoint<float> &fa, const TmpPoint<float> &fb, const TmpPoint<float> &fc,
                      TmpPoint<double> *centre, double *start, double *end, double *radius, bool *reversed,
                      double *length)
{
    const P a = toDouble(fa), b = toDouble(fb), c = toDouble(fc);
    const P ab(b.x - a.x, b.y - a.y);
    // The top of the arc: on the line through c parallel to ab, above the
    // middle of ab.
    P top;
    double t;
    // Here d is the squared length of ab, so this fails only when a equals b.
    if (!intersect(ab, c, quarter(ab), mid(a, b), top, t))
        return false;
    // The centre: where the perpendicular bisectors of a-top and top-b meet.
    P o;
    // With c on the line ab, top falls on the middle of ab and both bisectors are parallel, which
    // ends here.
    if (!intersect(quarter(P(top.x - a.x, top.y - a.y)), mid(a, top), quarter(P(b.x - top.x, b.y - top.y)),
                   mid(top, b), o, t))
        return false;
    const double aa = angleOf(P(a.x - o.x, a.y - o.y));
    const double ab2 = angleOf(P(b.x - o.x, b.y - o.y));
    double ap = angleOf(P(top.x - o.x, top.y - o.y));
    double s = aa, e = ab2 < aa ? ab2 + kTwoPi : ab2;
    bool back = false;
    if (ap < aa)
        ap += kTwoPi;
    // The top lies outside the sweep from a up to b, so the arc is the one from b to a. For a (0,
    // 0), b (2, 0) and c (0.5, 1), the centre is (1, 0), a is at pi, b at 2 pi and the top at 2.5
    // pi; the result runs from 0 to pi, reversed.
    if (ap > e) {
        s = ab2;
        e = aa < ab2 ? aa + kTwoPi : aa;
        back = true;
    }
    const double r = std::sqrt((a.x - o.x) * (a.x - o.x) + (a.y - o.y) * (a.y - o.y));
    if (centre)
        *centre = o;
    if (start)
        *start = s;
    if (end)
        *end = e;
    if (radius)
        *radius = r;
    if (reversed)
        *reversed = back;
    if (length)
        *length = r * (e - s);
    return true;
}

bool pointLineDistance(float px, float py, float dx, float dy, float bx, float by, float &out)
{
    const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Written as a negation so that a NaN length is refused too.
    if (!(len > 0))
        return false;
    const double cross = static_cast<double>(dx) * (py - by) - static_cast<double>(dy) * (px - bx);
    out = static_cast<float>(std::fabs(cross) / len);
    return true;
}

} // namespace QZ
