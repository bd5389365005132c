/*
 * Computes the plane geometry that road bands, joints and labels are built from, holding no state
 * of its own. Offsetting turns a polyline into separate segments, moves each one sideways, then
 * trims or drops neighbours that overlap. Placing something along a line takes two steps:
 * splitAtNearest cuts the line into halves that both run away from the cut, and joinHalvesByLength
 * takes a stretch of each and puts them back in line order. The remaining functions measure cubics
 * and line ends, where exact comparison decides whether two points are the same.
 */
#include "framework/render/RoadGeometry.h"

#include <cmath>

namespace QZ {

using FPt = TmpPoint<float>;

namespace {

bool differs(const FPt &a, const FPt &b) { return a.x != b.x || a.y != b.y; }

float distance(const FPt &a, const FPt &b) { return (b - a).length(); }

// The offsetter's segments as pairs of points in the caller's buffer:
// segment i is items[2i] (start) and items[2i + 1] (end).
struct SegmentPairs {
    Array<FPt> &pairs;

    int count() const { return pairs.count / 2; }
    FPt &start(int i) { return pairs.items[2 * i]; }
    FPt &end(int i) { return pairs.items[2 * i + 1]; }
    FPt direction(int i) { return end(i) - start(i); }
    void add(const FPt &a, const FPt &b)
    {
        pairs.append(a);
        pairs.append(b);
    }
    void remove(int i) { pairs.removeAt(2 * i, 2); }
};

enum class Join { Kept, Trimmed, LaterInside };

// The corner between u and the later p: an inner corner trims both to the
// meeting point; p lying wholly inside it is to be dropped.
Join joinOffsetSegments(SegmentPairs &s, int u, int p)
{
    // Ends that already touch, as on a straight run, need no trimming.
    if (std::fabs(s.end(u).x - s.start(p).x) < 0.0001f && std::fabs(s.end(u).y - s.start(p).y) < 0.0001f)
        return Join::Kept;
    const FPt du = s.direction(u), dp = s.direction(p);
    if (du.x * dp.y == du.y * dp.x)
        return Join::Kept;
    FPt meet;
    float r = 0;
    // r counts along p: 0 is its start, 1 its end. With u from (0, 2) to (10, 2) and p from (8, 0)
    // to (8, 10), r is 0.2 and both are cut at (8, 2).
    if (!crossDirectedLines(dp, s.start(p), du, s.start(u), meet, r, nullptr))
        return Join::Kept;
    if (r >= 1)
        return Join::LaterInside;
    if (r >= 0) {
        s.end(u) = meet;
        s.start(p) = meet;
        return Join::Trimmed;
    }
    // A negative r puts the meeting point before p's start: an outer corner, left untrimmed.
    return Join::Kept;
}

} // namespace

FPt bezierPoint(const FPt c[4], float t)
{
    // De Casteljau's lerps: equal control points give that point exactly.
    auto lerp = [t](const FPt &a, const FPt &b) { return FPt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    const FPt p01 = lerp(c[0], c[1]), p12 = lerp(c[1], c[2]), p23 = lerp(c[2], c[3]);
    return lerp(lerp(p01, p12), lerp(p12, p23));
}

FPt unitOrDown(const FPt &v)
{
    const float l = v.length();
    // Only an exactly zero length takes the fallback, which keeps 0 / 0 out of the result.
    if (l == 0)
        return FPt(0, 1);
    return FPt(v.x / l, v.y / l);
}

void offsetPolyline(TmpPolygon<float> &out, const TmpPolygon<float> &in, float dist, float side, Array<FPt> *work)
{
    Array<FPt> own(0, 64);
    Array<FPt> &buffer = work ? *work : own;
    buffer.removeAll();
    // out is emptied before in is read, so the two must be different objects.
    out.removeAll();
    out.closed = in.closed;
    SegmentPairs s{buffer};

    // Segments between distinct consecutive points, and the closing one.
    int last = -1;
    // last is the latest distinct point. Skipping its repeats gives each segment a nonzero length,
    // which the division by d.length() below relies on.
    for (int i = 0; i < in.count; ++i) {
        if (last >= 0 && !differs(in.items[i], in.items[last]))
            continue;
        if (last >= 0)
            s.add(in.items[last], in.items[i]);
        last = i;
    }
    if (s.count() == 0)
        return;
    bool closing = false;
    // An input that already repeats its first point at the end gets no extra segment.
    if (in.closed && differs(in.items[last], s.start(0))) {
        s.add(in.items[last], s.start(0));
        closing = true;
    }

    for (int i = 0; i < s.count(); ++i) {
        const FPt d = s.direction(i);
        // Dividing by the length makes the shift exactly dist long: d = (10, 0), dist 2 and side 1
        // give f = 0.2 and move = (0, 2).
        const float f = side * dist / d.length();
        const FPt move(-d.y * f, d.x * f);
        s.start(i) += move;
        s.end(i) += move;
    }

    // Each pair of neighbours in order; a dropped later segment makes the
    // earlier one meet the segment after it.
    for (int u = 0; u + 1 < s.count();) {
        if (joinOffsetSegments(s, u, u + 1) == Join::LaterInside) {
            // Once the closing segment itself is dropped, the last one left is an ordinary edge
            // and must not be left out of the output.
            if (closing && u + 1 == s.count() - 1)
                closing = false;
            s.remove(u + 1);
            continue;
        }
        ++u;
    }
    if (in.closed) {
        // The seam pairs the last segment with the first. At least two are needed, or a segment
        // would be joined to itself.
        while (s.count() >= 2 && joinOffsetSegments(s, s.count() - 1, 0) == Join::LaterInside)
            s.remove(0);
    }

    // The closed flag implies the closing edge, so it is not written out: a closed square has four
    // segments, of which three give their starts and the third also its end, four points in all.
    const int kept = closing ? s.count() - 1 : s.count();
    out.reserve(kept + 1);
    for (int i = 0; i < kept; ++i)
        out.append(s.start(i));
    if (kept > 0)
        out.append(s.end(kept - 1));
}

bool crossDirectedLines(const FPt &a, const FPt &A, const FPt &b, const FPt &B, FPt &point, float &r, float *s)
{
    const float cross = a.x * b.y - a.y * b.x;
    // The vectors are not normalised, so the limit depends on their lengths too: two perpendicular
    // vectors 0.01 long give 0.0001 and count as parallel. point, r and s are then left untouched.
    if (std::fabs(cross) <= 0.001f)
        return false;
    const FPt d = B - A;
    // Crossing A + r a = B + s b with b removes s and leaves r = (d x b) / (a x b).
    r = (d.x * b.y - d.y * b.x) / cross;
    point = FPt(A.x + r * a.x, A.y + r * a.y);
    if (s) {
        if (b.x != 0)
            *s = (point.x - B.x) / b.x;
        else if (b.y != 0)
            *s = (point.y - B.y) / b.y;
        else
            *s = 0;
    }
    return true;
}

void bezierEndAndInner(const FPt c[4], FPt &end, FPt &inner, bool atEnd)
{
    end = atEnd ? c[3] : c[0];
    inner = bezierPoint(c, atEnd ? 0.99f : 0.01f);
    if (!differs(inner, end))
        inner = atEnd ? c[0] : c[3];
}

float arcSamples(Array<float> &out, const FPt c[4], float interval, float carried)
{
    const float L = distance(c[0], c[1]) + distance(c[1], c[2]) + distance(c[2], c[3]);
    if (L < 0.0001f)
        return carried;
    // The curve's speed is at most 3 L, so one step covers no more than 1.5 units.
    const float step = 1.0f / (2.0f * L);
    FPt previous = c[0];
    float walked = carried;
    for (float t = 0; t < 1.0f; t += step) {
        const FPt p = bezierPoint(c, t);
        walked += distance(previous, p);
        previous = p;
        // At most one mark is made per step. Subtracting the interval instead of resetting to 0
        // keeps the overshoot, so errors do not add up from mark to mark.
        if (walked > interval) {
            out.append(t);
            walked -= interval;
        }
    }
    return walked;
}

void flareEnds(TmpPolygon<float> &line, float extension, float bendLength, int side)
{
    constexpr float kRadians = 3.14159f / 180.0f;
    for (int e = 0; e < 2; ++e) {
        const bool atEnd = e == 1;
        FPt end, neighbour;
        if (!endAndNeighbour(line, end, neighbour, atEnd))
            continue;
        const FPt s = unitOrDown(end - neighbour);
        const FPt q1(end.x + extension * s.x, end.y + extension * s.y);
        // The outward direction reverses between the ends, so opposite angles bend both to the
        // same side: for a line along +x and side 1, both tips move towards +y.
        const float theta = static_cast<float>(atEnd ? -side : side) * 45.0f * kRadians;
        const float c = std::cos(theta), sn = std::sin(theta);
        const FPt b(bendLength * s.x, bendLength * s.y);
        const FPt q2(q1.x + b.x * c + b.y * sn, q1.y - b.x * sn + b.y * c);
        if (atEnd) {
            line.append(q1);
            line.append(q2);
        } else {
            // q2 goes in last and so becomes the first point. The start's new points are already
            // inner points when the end is handled.
            line.prepend(q1);
            line.prepend(q2);
        }
    }
}

bool endAndNeighbour(const TmpPolygon<float> &line, FPt &end, FPt &neighbour, bool atEnd)
{
    const int n = line.count;
    if (n <= 2)
        return false;
    end = atEnd ? line.items[n - 1] : line.items[0];
    for (int k = 1; k < n - 1; ++k) {
        const FPt &p = line.items[atEnd ? n - 1 - k : k];
        if (differs(p, end)) {
            neighbour = p;
            return true;
        }
    }
    return false;
}

int nearestVertex(const TmpPolygon<float> &line, const FPt &point)
{
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < line.count; ++i) {
        const FPt d = line.items[i] - point;
        const float q = d.x * d.x + d.y * d.y;
        if (best < 0 || q < bestDistance) {
            best = i;
            bestDistance = q;
        }
    }
    return best;
}

bool splitAtNearest(TmpPolygon<float> &before, TmpPolygon<float> &after, const TmpPolygon<float> &line,
                    const FPt &point)
{
    const int i = nearestVertex(line, point);
    if (i < 0)
        return false;
    before.reserve(i);
    // The nearest vertex goes to after only. With five vertices and i = 2, before is 1, 0 and
    // after is 2, 3, 4; with i = 0, before gets nothing.
    for (int k = i - 1; k >= 0; --k)
        before.append(line.items[k]);
    after.reserve(line.count - i);
    for (int k = i; k < line.count; ++k)
        after.append(line.items[k]);
    return true;
}

void joinHalvesByLength(TmpPolygon<float> &out, const TmpPolygon<float> &before, const TmpPolygon<float> &after,
                        float length)
{
    const float half = length * 0.5f;
    // How many leading vertices of a half the piece takes.
    auto taken = [half](const TmpPolygon<float> &h) {
        if (h.count == 0)
            return 0;
        // The first vertex is taken whatever the length. With length 10 and vertices 2 apart the
        // walk reads 2, 4, 6 and stops at 6, taking three vertices.
        int n = 1;
        float walked = 0;
        for (; n < h.count; ++n) {
            walked += distance(h.items[n - 1], h.items[n]);
            if (!(walked < half))
                break;
        }
        return n;
    };
    out.removeAll();
    const int b = taken(before), a = taken(after);
    out.reserve(a + b);
    for (int k = b - 1; k >= 0; --k)
        out.append(before.items[k]);
    for (int k = 0; k < a; ++k)
        out.append(after.items[k]);
}

void bulgeCurve(TmpPolygon<float> &out, const FPt &a, const FPt &b)
{
    const FPt d = b - a;
    const float L = d.length();
    const FPt u = L == 0 ? FPt(0, 1) : FPt(d.x / L, d.y / L);
    // For a = (0, 0) and b = (10, 0) the handles are (3, -3) and (7, -3); the curve itself reaches
    // three quarters of that height, -2.25.
    const FPt n(u.y * 0.3f * L, -u.x * 0.3f * L);
    TmpPolygon<float> chain(false, 4, 4);
    chain.append(a);
    chain.append(FPt(a.x + n.x + 0.3f * L * u.x, a.y + n.y + 0.3f * L * u.y));
    chain.append(FPt(a.x + n.x + 0.7f * L * u.x, a.y + n.y + 0.7f * L * u.y));
    chain.append(b);
    // The caller's closed flag is put back, whatever flattening does to it.
    const uint8_t closed = out.closed;
    chain.flattenBeziers(out, 1.0f, 16, false);
    out.closed = closed;
}

} // namespace QZ
