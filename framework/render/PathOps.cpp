/*
 * Shapes line ends and path stations: it builds the polygon at a line's tip, cuts a polyline back
 * from its first point, and stores the angles at which a path reaches and leaves a place. The
 * functions share no state and write straight into the polygons or station they are given.
 */
#include "framework/render/PathOps.h"

#include <cmath>

namespace QZ {

namespace {

constexpr double kPi = 3.14159265358979323846;

float vectorAngle(const TmpPoint<float> &v)
{
    // The test also settles signed zeros: atan2(0, -0.0) would give pi instead of 0.
    return v.x == 0 && v.y == 0 ? 0.0f : static_cast<float>(std::atan2(v.y, v.x));
}

} // namespace

void makeArrowHead(const TmpPoint<float> &tip, const TmpPoint<float> &base, int type, float angle, float length,
                   TmpPolyPolygon<float> &polygons, bool append)
{
    if ((type != ArrowNotched && type != ArrowTriangle) || tip == base)
        return;
    TmpPoint<float> d = base - tip;
    const float len = d.length();
    // len can still be 0 for distinct points when the squares of tiny differences underflow; the
    // fallback avoids dividing by 0.
    d = len > 0 ? TmpPoint<float>(d.x / len, d.y / len) : TmpPoint<float>(0, 1);
    const TmpPoint<float> v(d.x * length, d.y * length);
    // angle is the full opening in degrees, so dividing by 360 gives half of it in radians: 60
    // becomes pi / 6.
    const double half = angle * kPi / 360.0;
    // Rounded to single precision before use, as stored drawings expect.
    const float c = static_cast<float>(std::cos(half)), s = static_cast<float>(std::sin(half));
    // The wings are v turned by half to either side. With tip (0, 0), v = (0, 10) and angle 60
    // they are about (5, 8.66) and (-5, 8.66).
    const TmpPoint<float> wing1 = tip + TmpPoint<float>(v.x * c + v.y * s, v.y * c - v.x * s);
    const TmpPoint<float> wing2 = tip + TmpPoint<float>(v.x * c - v.y * s, v.y * c + v.x * s);
    TmpPolygon<float> head(false, 4, 100);
    head.append(tip);
    head.append(wing1);
    if (type == ArrowNotched) {
        const TmpPoint<float> mid((wing1.x + wing2.x) / 2, (wing1.y + wing2.y) / 2);
        // The notch lies halfway from the tip to the middle of the wings, (0, 4.33) in that
        // example.
        head.append(TmpPoint<float>((mid.x + tip.x) / 2, (mid.y + tip.y) / 2));
    }
    head.append(wing2);
    if (append)
        polygons.add(head);
    else
        polygons.prepend(head);
}

void trimPolylineStart(TmpPolygon<float> &polyline, float length)
{
    // Written as a negation so that a NaN length returns here too.
    if (!(length > 0))
        return;
    float walked = 0;
    while (polyline.count > 1) {
        const TmpPoint<float> a = polyline.items[0], b = polyline.items[1];
        const float seg = (b - a).length();
        walked += seg;
        // Edges of 3 and 4 with length 5: the second edge brings walked to 7, so f = 1 - 2 / 4 =
        // 0.5 and the start moves to that edge's middle.
        if (walked >= length) {
            // A zero-length first edge cannot end the walk here: walked
            // already reached length before it.
            const float f = seg > 0 ? 1 - (walked - length) / seg : 0;
            polyline.items[0] = TmpPoint<float>(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            return;
        }
        polyline.removeAt(0, 1);
    }
}

void FrameStation::setIncoming(const TmpPoint<float> &v)
{
    incomingAngle = vectorAngle(v);
    hasIncoming = 1;
}

void FrameStation::setOutgoing(const TmpPoint<float> &v)
{
    outgoingAngle = vectorAngle(v);
    hasOutgoing = 1;
}

} // namespace QZ
