/*
 * Turns presses, moves and releases into circular arcs and inserts them as bezier units. The state
 * field steers the events: 1 waits for a press, 2 leads B, 3 leads C, and 4 lasts from finishArcs
 * to the next press or release. computeArc turns three points into a circle with angles, from
 * which both the tracking shapes and the control points are made. compute() copies that result
 * into the fields, so it has to run before buildArcShapes and showArcInfo, which read them.
 * Finished arcs gather in the list until commitArcs inserts them as one chain.
 */
#include "framework/tools/CmdFan2.h"

#include "framework/core/Polygon.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/CmdRect.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselReadouts.h"
#include "framework/tools/ShapePath_p.h"

#include <cmath>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

using PointF = Cmd::PointF;

constexpr double kPi = 3.14159265358979323846;
// The span of one full bezier unit in arcControlPoints.
constexpr double kHalfPi = kPi / 2;

// Angle 0 points along +x and grows toward +y. The sum is done in double and narrowed to float
// once, at the end.
PointF onCircle(const CmdFan2::Geometry &g, double angle)
{
    return PointF(static_cast<float>(g.centre.x + g.radius * std::cos(angle)),
                  static_cast<float>(g.centre.y + g.radius * std::sin(angle)));
}

// Shapes of one arc: a polyline of one point per unit of length for a
// curved arc (nothing under one unit), the chord for a straight one.
void appendArcShapes(const CmdFan2::Geometry &g, const PointF &a, const PointF &b, Array<GStroke *> &list)
{
    // The unique_ptr still owns the shape while reserve runs, so a throw there leaks nothing.
    if (!g.curved) {
        std::unique_ptr<GStroke> line(new GStrokeLine(a, b));
        list.reserve(1);
        list.append(line.release());
        return;
    }
    // Written as a negated >= so that a NaN length is turned away as well.
    if (!(g.length >= 1.0f))
        return;
    // A length of 15.7 gives n = 16 points and 15 equal steps, so both ends of the sweep are hit.
    // The check above makes n at least 2, which keeps the division by n - 1 valid.
    const int n = static_cast<int>(g.length) + 1;
    TmpPolygon<float> poly(false, n);
    const double sweep = g.endAngle - g.startAngle;
    for (int i = 0; i < n; ++i)
        poly.append(onCircle(g, g.startAngle + sweep * i / (n - 1)));
    std::unique_ptr<GStrokePolyPolygon> shape(new GStrokePolyPolygon(0));
    shape->add(poly);
    list.reserve(1);
    list.append(shape.release());
}

// Deletes the shapes of a list that was not handed on.
struct ShapeList {
    Array<GStroke *> list;
    ~ShapeList()
    {
        for (int i = 0; i < list.count; ++i)
            delete list[i];
    }
};

} // namespace

CmdFan2::CmdFan2(AttrColor *attr, bool continuousMode) : continuous(continuousMode ? 1 : 0), arcs(0, 16)
{
    // The attribute pointer is an inherited member, so it is assigned here and cannot stand in the
    // initialiser list.
    attribute = attr;
}

// Works from its arguments alone and touches no field, so showArcs and commitArcs can use it for
// any arc of the list. For A (0,0), B (10,0), C (3,5) the height h is 5, t is 0, the centre is
// (5,0) and the radius 5. C's position along AB has no influence: (8,5) gives the same arc.
CmdFan2::Geometry CmdFan2::computeArc(const PointF &a, const PointF &b, const PointF &c)
{
    Geometry g;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // The apex lies on the perpendicular bisector of AB at C's signed
    // distance from AB; the centre on the same bisector, equally far from
    // A and the apex.
    const double h = len > 0 ? ((double(c.x) - a.x) * -dy + (double(c.y) - a.y) * dx) / len : 0.0;
    // Coinciding A and B, or a C on the line AB, have no circle and fall through to the straight
    // result below. The test also guards the divisions by len and by h.
    if (len > 0 && h != 0.0) {
        const double nx = -dy / len, ny = dx / len;
        const double mx = (double(a.x) + b.x) / 2, my = (double(a.y) + b.y) / 2;
        // t is the centre's signed distance from the middle of AB along the normal, found by
        // setting its distance to A equal to its distance to the apex.
        const double t = (h * h - len * len / 4) / (2 * h);
        const double ox = mx + nx * t, oy = my + ny * t;
        const double hx = mx + nx * h, hy = my + ny * h;
        const double r = std::sqrt((a.x - ox) * (a.x - ox) + (a.y - oy) * (a.y - oy));
        // A tiny h can push t beyond the range of double; the arc is then treated as straight.
        if (std::isfinite(r) && r > 0) {
            // atan2 yields values from -pi to pi. Raising B's and the apex's angle by a turn where
            // they lie below A's puts both within one turn after A, so they can be compared.
            double sa = std::atan2(a.y - oy, a.x - ox);
            double sb = std::atan2(b.y - oy, b.x - ox);
            double sh = std::atan2(hy - oy, hx - ox);
            if (sb < sa)
                sb += 2 * kPi;
            if (sh < sa)
                sh += 2 * kPi;
            g.curved = true;
            g.centre = PointF(static_cast<float>(ox), static_cast<float>(oy));
            g.radius = static_cast<float>(r);
            // If the apex comes before B, the sweep from A to B passes through it. In the example
            // above A is at pi, B at 2 pi and the apex at 2.5 pi, so the other branch applies: it
            // starts at B with 0, ends at A with pi, and sets reversed.
            if (sh <= sb) {
                g.startAngle = sa;
                g.endAngle = sb;
            } else {
                // The apex lies on the other side: from B round to A.
                sa = std::atan2(a.y - oy, a.x - ox);
                // B's angle may have been raised by a turn above, so it is taken afresh before A's
                // is lifted past it.
                sb = std::atan2(b.y - oy, b.x - ox);
                if (sa < sb)
                    sa += 2 * kPi;
                g.startAngle = sb;
                g.endAngle = sa;
                g.reversed = true;
            }
            g.length = static_cast<float>(r * (g.endAngle - g.startAngle));
            return g;
        }
    }
    // A straight arc has the middle of AB as its centre and the chord length as both radius and
    // length; its angles stay 0.
    g.centre = PointF(static_cast<float>((double(a.x) + b.x) / 2), static_cast<float>((double(a.y) + b.y) / 2));
    g.radius = static_cast<float>(len);
    g.length = static_cast<float>(len);
    return g;
}

// Emits one bezier unit per started quarter turn, neighbours sharing a node. The output array is
// emptied first, so a caller can reuse it from arc to arc.
void CmdFan2::arcControlPoints(const Geometry &g, const PointF &a, const PointF &b, Array<PointF> &out)
{
    out.removeAll();
    if (!g.curved) {
        out.append(a);
        out.append(a);
        out.append(b);
        out.append(b);
        return;
    }
    const double sweep = g.endAngle - g.startAngle;
    // q counts the whole quarters and f is the share of a further one. A sweep of 3/4 pi gives q =
    // 1, f = 0.5, two quarters and 7 points. The q < 4 test keeps rounding near a full turn from
    // adding a fifth quarter.
    const int q = static_cast<int>(sweep / kHalfPi);
    const double f = sweep / kHalfPi - q;
    const double k = kQuarterHandle * g.radius;
    const int quarters = q + (f > 0 && q < 4 ? 1 : 0);
    out.reserve(3 * quarters + 1);
    out.append(onCircle(g, g.startAngle));
    for (int j = 0; j < quarters; ++j) {
        const double t0 = g.startAngle + j * kHalfPi, t1 = t0 + kHalfPi;
        const PointF p0 = onCircle(g, t0), p3 = onCircle(g, t1);
        // The handles lie on the tangents: forward from p0 along (-sin, cos), backward from p3.
        // For a radius of 100 they are about 55.2 long.
        double xs[4] = {p0.x, p0.x - k * std::sin(t0), p3.x + k * std::sin(t1), p3.x};
        double ys[4] = {p0.y, p0.y + k * std::cos(t0), p3.y - k * std::cos(t1), p3.y};
        // True for the partial quarter alone, since with no partial one the loop ends before j
        // reaches q.
        if (j == q) {
            // The last quarter only in part: its first share f.
            double lx[4], ly[4], rx[4], ry[4];
            splitBezier(f, xs, lx, rx);
            splitBezier(f, ys, ly, ry);
            for (int i = 0; i < 4; ++i) {
                xs[i] = lx[i];
                ys[i] = ly[i];
            }
        }
        // Point 0 is skipped because it is the node the previous quarter, or the append before the
        // loop, already put in.
        for (int i = 1; i < 4; ++i)
            out.append(PointF(static_cast<float>(xs[i]), static_cast<float>(ys[i])));
    }
    // The angles ran from B to A here; turning the points round makes the chain run from A to B,
    // which commitArcs needs to join one arc to the next.
    if (g.reversed)
        for (int i = 0, j = out.count - 1; i < j; ++i, --j) {
            const PointF t = out[i];
            out[i] = out[j];
            out[j] = t;
        }
}

// Must follow a change of A, B or C before the current arc is shown, as the fields are not updated
// otherwise.
void CmdFan2::compute()
{
    const Geometry g = computeArc(pointA, pointB, pointC);
    arcIsCurved = g.curved ? 1 : 0;
    chordStart = pointA;
    chordEnd = pointB;
    if (g.curved) {
        centre = g.centre;
        radius = g.radius;
        startAngle = g.startAngle;
        endAngle = g.endAngle;
        reversed = g.reversed ? 1 : 0;
    } else {
        centre = g.centre;
        radius = g.radius;
        startAngle = endAngle = 0.0;
        reversed = 0;
    }
    arcLength = g.length;
}

// Rebuilds the geometry from the fields that compute() filled instead of computing it again, so it
// shows the arc as of the last compute().
void CmdFan2::buildArcShapes(Array<GStroke *> &list)
{
    Geometry g;
    g.curved = arcIsCurved != 0;
    g.centre = centre;
    g.radius = radius;
    g.length = arcLength;
    g.startAngle = startAngle;
    g.endAngle = endAngle;
    g.reversed = reversed != 0;
    appendArcShapes(g, pointA, pointB, list);
}

// Listed arcs are worked out anew from their three points, because the fields hold just the
// current arc. The new set replaces the tracking shapes shown before.
void CmdFan2::showArcs(Drafter &drafter, bool withCurrent, bool withChord)
{
    ShapeList shapes;
    for (int i = 0; i < arcs.count; ++i)
        appendArcShapes(computeArc(arcs[i].a, arcs[i].b, arcs[i].c), arcs[i].a, arcs[i].b, shapes.list);
    if (withCurrent)
        buildArcShapes(shapes.list);
    if (withChord) {
        shapes.list.reserve(1);
        shapes.list.append(new GStrokeLine(pointA, pointB));
    }
    drafter.clearTrackShapes();
    drafter.showTrackShapes(&shapes.list, true);
}

void CmdFan2::showArcInfo(Drafter &drafter)
{
    drafter.setPointInfo(centre, 5);
    drafter.setInfo(new Pinsel::InfoR(radius));
    // end >= start holds even for a reversed arc, so the angle shown is not negative; a straight
    // arc shows 0.
    drafter.setInfo(new Pinsel::InfoDegree(static_cast<float>((endAngle - startAngle) * 180.0 / kPi)));
}

Cmd::PointF CmdFan2::constrainedB(const Drafter &drafter, const PointF &p) const
{
    if (!(drafter.modifierKeys & 1))
        return p;
    // The offset is cut to whole units toward zero. An offset of (10,3) becomes (10,0) because 3 <
    // 10 / 2, while (10,7) becomes (7,7): the shorter side sets the diagonal.
    int32_t dx = static_cast<int32_t>(p.x - pointA.x), dy = static_cast<int32_t>(p.y - pointA.y);
    const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax < ay / 2)
        dx = 0;
    else if (ay < ax / 2)
        dy = 0;
    else if (ax > ay)
        dx = dx < 0 ? -ay : ay;
    else
        dy = dy < 0 ? -ax : ax;
    return PointF(pointA.x + static_cast<float>(dx), pointA.y + static_cast<float>(dy));
}

// The arc list, the points and hasPrevious are left alone; the next starting press empties the
// list.
void CmdFan2::reset()
{
    state = 1;
    captured = 0;
    tracking = 0;
}

void CmdFan2::buttonDown(void *view, Drafter &drafter, const PointF &point)
{
    PointF p = point;
    drafter.snapToGrid(p);
    if (state == 1 || state == 4) {
        state = 1;
        // With modifier bit 2 the new arc starts at the B left by the one before, not at the
        // pointer. hasPrevious is tested before it is set below, so the very first press cannot
        // take this branch.
        if (hasPrevious && (drafter.modifierKeys & 2)) {
            pointA = pointB;
        } else {
            pointA = pointB = p;
        }
        drafter.resetInfo();
        drafter.setPointInfo(pointA, 5);
        drafter.setPointInfo(pointB, 6);
        drafter.setInfo(new Pinsel::InfoDist(pointB.x - pointA.x, pointB.y - pointA.y));
        hasPrevious = 1;
        tracking = 1;
        captured = 1;
        drafter.captureMouse(view);
        // Arcs stay listed after a commit, so they have to go before a new run begins.
        arcs.removeAll();
        return;
    }
    if (state == 2) {
        pointB = constrainedB(drafter, p);
        // C starts on B, which gives a height of 0: the arc begins as the straight chord and bends
        // once the pointer moves.
        pointC = pointB;
        compute();
        drafter.resetInfo();
        showArcInfo(drafter);
        state = 3;
    }
}

void CmdFan2::mouseMove(void *, Drafter &drafter, const PointF &point)
{
    PointF p = point;
    drafter.snapToGrid(p);
    if (state == 2) {
        pointB = constrainedB(drafter, p);
        drafter.setPointInfo(pointA, 5);
        drafter.setPointInfo(pointB, 6);
        drafter.setInfo(new Pinsel::InfoDist(pointB.x - pointA.x, pointB.y - pointA.y));
        showArcs(drafter, false, true);
    } else if (state == 3) {
        pointC = p;
        // Has to come before the two calls below, which read the fields it sets.
        compute();
        showArcInfo(drafter);
        showArcs(drafter, true, false);
    } else if (state == 1 && !tracking) {
        drafter.resetInfo();
        drafter.setPointInfo(p, 5);
    }
}

void CmdFan2::buttonUp(void *view, Drafter &drafter, const PointF &)
{
    if (state == 1) {
        // This is the release of the first press. B is now led by the free pointer until the next
        // press, and the mouse stays captured.
        if (tracking)
            state = 2;
        return;
    }
    if (state == 4) {
        state = 1;
        return;
    }
    if (state != 3)
        return;
    drafter.resetInfo();
    arcs.append(Arc{pointA, pointB, pointC});
    // In continuous mode nothing is inserted yet. The next arc starts at this one's B, and going
    // back to state 2 skips the press that would set A.
    if (continuous) {
        showArcs(drafter, false, false);
        pointA = pointB;
        state = 2;
        return;
    }
    drafter.clearTrackShapes();
    // Its destructor runs after commitArcs, also when that throws, so the capture ends and the
    // command returns to state 1 either way.
    struct Finish {
        CmdFan2 &cmd;
        Drafter &drafter;
        void *view;
        ~Finish()
        {
            if (cmd.captured)
                drafter.releaseMouse(view);
            cmd.captured = 0;
            cmd.state = 1;
            cmd.tracking = 0;
        }
    } finish{*this, drafter, view};
    commitArcs(view, drafter);
}

// Takes back the last arc in continuous mode. With arcs P-Q and Q-R listed, it removes Q-R and
// leads the next arc from Q again.
void CmdFan2::rightButtonUp(void *view, Drafter &drafter, const PointF &)
{
    if (!continuous || state != 2 || arcs.count == 0)
        return;
    const Arc last = arcs[arcs.count - 1];
    arcs.removeAt(arcs.count - 1);
    if (arcs.count == 0) {
        state = 1;
        if (captured)
            drafter.releaseMouse(view);
        captured = 0;
        tracking = 0;
        // Puts B on the start of the removed arc, so a press with modifier bit 2 can begin there
        // again.
        pointB = last.a;
        drafter.clearTrackShapes();
        return;
    }
    pointA = last.a;
    showArcs(drafter, false, false);
}

// With a single arc in the list nothing is inserted. The state and the capture are settled before
// the commit, so a throw from it leaves the command ready for a new press.
void CmdFan2::finishArcs(void *view, Drafter &drafter)
{
    if (!continuous || state != 2 || arcs.count == 0)
        return;
    arcs.removeAt(arcs.count - 1);
    tracking = 0;
    if (captured)
        drafter.releaseMouse(view);
    captured = 0;
    drafter.clearTrackShapes();
    state = 4;
    if (arcs.count > 0)
        commitArcs(view, drafter);
}

void CmdFan2::commitArcs(void *view, Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (!doc || arcs.count == 0)
        return;
    Drafter::Step step(drafter, view);
    drafter.addUndo(doc->deselectAll(true));
    // Collects the records of all arcs, so that a failure halfway can undo the arcs already
    // inserted.
    std::unique_ptr<UndoAry> records(new UndoAry);
    try {
        ObjectList units;
        Array<PointF> controls;
        firstArc = 1;
        for (int i = 0; i < arcs.count; ++i) {
            pointA = arcs[i].a;
            pointB = arcs[i].b;
            pointC = arcs[i].c;
            compute();
            Geometry g = computeArc(pointA, pointB, pointC);
            arcControlPoints(g, pointA, pointB, controls);
            TmpPolygon<float> chain(false, controls.count);
            for (int k = 0; k < controls.count; ++k)
                chain.append(controls[k]);
            // The first arc starts a new point at A; the others go on from
            // the last node.
            if (firstArc)
                chain[0] = pointA;
            // The cast is unchecked and relies on units holding nothing but UnitBez. The last
            // unit's points[3] is the node the next arc starts from.
            UnitBez *previous = units.count > 0 ? static_cast<UnitBez *>(units[units.count - 1]) : nullptr;
            Pt *start = previous ? previous->points[3] : nullptr;
            const int before = units.count;
            insertChain(*doc, chain, start, previous, units, *records);
            // The attribute goes onto the first unit of the whole path, once. firstArc stays set
            // until an arc has really made units, so an arc that makes none passes the role on.
            if (firstArc && units.count > before && attribute)
                insertAttrClone(*doc, *attribute, units[before], *records);
            if (units.count > before)
                firstArc = 0;
        }
    } catch (...) {
        // Takes the recorded insertions back before the exception goes on; the deselection was
        // handed to the drafter earlier and is not part of these records.
        records->Do();
        throw;
    }
    drafter.addUndo(records.release());
}

} // namespace FStroke
} // namespace QZ
