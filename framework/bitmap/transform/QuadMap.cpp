/*
 * Maps points between rectangles, rotated images and quadrilaterals. mapRectToQuad goes from a
 * rectangle into a quadrilateral by building two lines and leaving their crossing to
 * intersectLines, while pointInQuad goes the other way by scanning one row. The functions keep no
 * state and report degenerate shapes by returning false.
 */
#include "framework/bitmap/transform/QuadMap.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace QZ {

FPoint rotateBack(FPoint p, FPoint tc, FPoint sc, float s, float c)
{
    // The offset from the target centre is turned and then laid on the source centre: with s = 1
    // and c = 0, an offset of (1, 0) becomes (0, 1).
    const float dx = p.x - tc.x, dy = p.y - tc.y;
    return FPoint(c * dx - s * dy + sc.x, c * dy + s * dx + sc.y);
}

bool intersectLines(FPoint a, FPoint A, FPoint b, FPoint B, FPoint &out, float *ta, float *tb)
{
    const bool aZero = a.x == 0 && a.y == 0, bZero = b.x == 0 && b.y == 0;
    float pa = 0, pb = 0;
    if (aZero && bZero) {
        if (!(A.x == B.x && A.y == B.y))
            return false;
        out = A;
    } else if (aZero || bZero) {
        // The point must lie on the other line.
        const FPoint P = aZero ? A : B, Q = aZero ? B : A, d = aZero ? b : a;
        const double cross = static_cast<double>(d.x) * (P.y - Q.y) - static_cast<double>(d.y) * (P.x - Q.x);
        const double len2 = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
        // The cross product is the distance from the line times the length of d, so the limit is
        // scaled by that length too and grows with the size of P's coordinates.
        if (std::fabs(cross) > 1e-6 * std::sqrt(len2) * (1 + std::fabs(P.x) + std::fabs(P.y)))
            return false;
        const float t = static_cast<float>((d.x * (P.x - Q.x) + d.y * (P.y - Q.y)) / len2);
        (aZero ? pb : pa) = t;
        out = P;
    } else {
        // For A = (0, 0), a = (1, 0), B = (2, -1), b = (0, 1): det is -1, pa is 2, pb is 1 and the
        // point is (2, 0). On failure out, ta and tb are left untouched.
        const double det = static_cast<double>(b.x) * a.y - static_cast<double>(a.x) * b.y;
        if (det == 0)
            return false;
        const double dx = B.x - A.x, dy = B.y - A.y;
        pa = static_cast<float>((b.x * dy - b.y * dx) / det);
        pb = static_cast<float>((a.x * dy - a.y * dx) / det);
        out = FPoint(A.x + pa * a.x, A.y + pa * a.y);
    }
    if (ta)
        *ta = pa;
    if (tb)
        *tb = pb;
    return true;
}

bool mapRectToQuad(FPoint &out, FPoint p, const FloatRect &r, const FPoint q[4])
{
    if (!r.isValid() || r.right == r.left || r.bottom == r.top)
        return false;
    const float u = (p.x - r.left) / (r.right - r.left);
    const float v = (p.y - r.top) / (r.bottom - r.top);
    auto lerp = [](FPoint a, FPoint b, float t) { return FPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)); };
    // One line joins the points at fraction v on the left and right edges, the other those at
    // fraction u on the top and bottom edges; the result is where they cross.
    const FPoint left = lerp(q[0], q[3], v), right = lerp(q[1], q[2], v);
    const FPoint top = lerp(q[0], q[1], u), bottom = lerp(q[3], q[2], u);
    return intersectLines(FPoint(right.x - left.x, right.y - left.y), left, FPoint(bottom.x - top.x, bottom.y - top.y),
                          top, out, nullptr, nullptr);
}

bool pointInQuad(FPoint &p, const FPoint q[4])
{
    struct Crossing {
        float x;
        FPoint unit;
    };
    Crossing cross[4];
    int n = 0;
    for (int e = 0; e < 4; ++e) {
        const FPoint a = q[e], b = q[(e + 1) & 3];
        // A horizontal edge would divide by zero; its ends are still found through the
        // neighbouring edges.
        if (a.y == b.y)
            continue;
        const float t = (p.y - a.y) / (b.y - a.y);
        if (!(t >= 0 && t <= 1))
            continue;
        const float x = a.x + t * (b.x - a.x);
        FPoint u;
        switch (e) {
        case 0: u = FPoint(t, 0); break;
        case 1: u = FPoint(1, t); break;
        case 2: u = FPoint(1 - t, 1); break;
        default: u = FPoint(0, 1 - t); break;
        }
        cross[n++] = {x, u};
    }
    // At most four crossings: an insertion sort by x.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cross[j].x < cross[j - 1].x; --j)
            std::swap(cross[j], cross[j - 1]);
    // A row through a corner meets two edges at the same x, so equal neighbours are merged after
    // the sort.
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (m == 0 || cross[i].x != cross[m - 1].x)
            cross[m++] = cross[i];
    if (m < 2) {
        p = FPoint(0, 0);
        return false;
    }
    const float x1 = cross[0].x, x2 = cross[1].x;
    if (x2 == x1)
        return false;
    // Only the two leftmost crossings count, and f is not limited to 0..1: with crossings at 10
    // and 20, p.x = 25 gives f = 1.5. True therefore does not mean that p lies inside.
    const float f = (p.x - x1) / (x2 - x1);
    p = FPoint(cross[0].unit.x + f * (cross[1].unit.x - cross[0].unit.x),
               cross[0].unit.y + f * (cross[1].unit.y - cross[0].unit.y));
    return true;
}

} // namespace QZ
