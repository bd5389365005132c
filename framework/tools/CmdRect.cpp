/*
 * Turns a drag into a box and the box into a rectangle, ellipse, polygon, star or line. The press
 * fixes the start, moves update the end and the preview, and the release commits, all in CmdRect.
 * Subclasses change the result mainly by overriding outline, which commitShape inserts into the
 * document, and previewShape, which draws the tracking shape. Both work from the same two points,
 * so a change to one form needs a matching change to the other.
 */
#include "framework/tools/CmdRect.h"

#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselReadouts.h"
#include "framework/tools/ShapePath_p.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

using PointF = Cmd::PointF;

constexpr double kPi = 3.14159265358979323846;

// A straight segment: both handles on its ends.
void addStraight(TmpPolygon<float> &out, const PointF &from, const PointF &to)
{
    // Gives the start node and two handles. The end node is left out, because it is the first
    // point of the next segment or is added by whoever closes or ends the chain.
    out.append(from);
    out.append(from);
    out.append(to);
}

void addCurve(TmpPolygon<float> &out, const PointF &from, const PointF &c1, const PointF &c2)
{
    // As with a straight segment, the end node is left to what follows.
    out.append(from);
    out.append(c1);
    out.append(c2);
}

void showDistance(Drafter &drafter, const PointF &start, const PointF &end)
{
    drafter.setInfo(new Pinsel::InfoDist(end.x - start.x, end.y - start.y));
}

} // namespace

// ---- CmdRect ----------------------------------------------------------------

void CmdRect::constrain(PointF &start, PointF &end, const PointF &p) const
{
    end = p;
    switch (constraintKind) {
    case Square: {
        // The shorter side wins and both signs are kept: from (0,0) a pointer at (30,-10) gives
        // the end (10,-10).
        float u = p.x - start.x, t = p.y - start.y;
        if (std::fabs(u) > std::fabs(t))
            u = std::copysign(std::fabs(t), u);
        else
            t = std::copysign(std::fabs(u), t);
        end = PointF(start.x + u, start.y + t);
        break;
    }
    case FixedWidth:
        end.x = start.x + fixedWidth;
        break;
    case FixedHeight:
        end.y = start.y + fixedHeight;
        break;
    case FixedSize:
        // The box hangs from the pointer, so start moves along with it; the other kinds leave
        // start where it was.
        start = p;
        end = PointF(p.x + fixedWidth, p.y + fixedHeight);
        break;
    default:
        break;
    }
}

void CmdRect::buttonDown(void *view, Drafter &drafter, const PointF &point)
{
    PointF p = point;
    drafter.snapToGrid(p);
    startPoint = endPoint = p;
    drafter.clearTrackShapes();
    // Applied at the press already, so with the fixed size kind a plain click has start and end
    // apart and makes a full box.
    constrain(startPoint, endPoint, p);
    drafter.captureMouse(view);
    tracking = 1;
    drafter.resetInfo();
    drafter.setPointInfo(startPoint, 5);
    drafter.setPointInfo(endPoint, 6);
    showDistance(drafter, startPoint, endPoint);
}

void CmdRect::mouseMove(void *, Drafter &drafter, const PointF &point)
{
    PointF p = point;
    drafter.snapToGrid(p);
    // constrain may move the start, so it works on a copy; while nothing is tracked, startPoint
    // must not follow the pointer.
    PointF s = startPoint, e;
    constrain(s, e, p);
    if (!tracking) {
        drafter.setPointInfo(e, 4);
        return;
    }
    startPoint = s;
    if (drafter.modifierKeys & 1) {
        // Whole units from the start point, truncated toward zero.
        int32_t dx = static_cast<int32_t>(e.x - s.x), dy = static_cast<int32_t>(e.y - s.y);
        const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        // A line dragged by (10,3) snaps to (10,0), as 3 < 10 / 2; a box dragged by the same
        // offset becomes the square (3,3).
        if (snapsToAxes() && ax < ay / 2) {
            dx = 0;
        } else if (snapsToAxes() && ay < ax / 2) {
            dy = 0;
        } else if (ax > ay) {
            dx = dx < 0 ? -ay : ay;
        } else {
            dy = dy < 0 ? -ax : ax;
        }
        e = PointF(s.x + static_cast<float>(dx), s.y + static_cast<float>(dy));
    }
    // Rounding to the grid or to whole units often gives the same end again; the preview is then
    // left as it is.
    if (e == endPoint)
        return;
    drafter.clearTrackShapes();
    endPoint = e;
    drafter.showTrackShape(previewShape(startPoint, endPoint), true);
    drafter.setPointInfo(endPoint, 6);
    showDistance(drafter, startPoint, endPoint);
}

void CmdRect::buttonUp(void *view, Drafter &drafter, const PointF &)
{
    // Cleared even when nothing is tracked, since plain moves set a readout too.
    drafter.resetInfo();
    if (!tracking)
        return;
    // Tracking ends however the commit goes.
    struct EndTracking {
        uint8_t &flag;
        ~EndTracking() { flag = 0; }
    } ending{tracking};
    drafter.clearTrackShapes();
    drafter.releaseMouse(view);
    Basis *doc = drafter.basis;
    if (!doc)
        return;
    Drafter::Step step(drafter, view);
    drafter.addUndo(doc->deselectAll(true));
    // A click that makes no shape still deselects, and that deselection is already recorded as
    // part of the step.
    if (startPoint == endPoint && !createsOnClick())
        return;
    ObjectList units;
    std::unique_ptr<UndoAry> records(commitShape(drafter, *doc, startPoint, endPoint, units));
    if (units.count == 0 || !records)
        return; // the step keeps the deselection alone
    try {
        if (attribute)
            insertAttrClone(*doc, *attribute, units[0], *records);
    } catch (...) {
        // The shape is in the document by now, so its records are run back before the exception
        // goes on.
        records->Do();
        throw;
    }
    drafter.addUndo(records.release());
}

GStroke *CmdRect::previewShape(const PointF &start, const PointF &end)
{
    TmpPolygon<float> points;
    outline(start, end, points);
    std::unique_ptr<GStrokeBezier> shape(new GStrokeBezier(0, points.closed != 0));
    shape->reserve(points.count + 1);
    for (int i = 0; i < points.count; ++i)
        shape->append(points[i]);
    // outline gives three points per segment without the closing node. A sharp rectangle has 4
    // segments and 12 points, and the repeated first node makes 13.
    if (points.closed && points.count > 0)
        shape->append(points[0]);
    return shape.release();
}

void CmdRect::outline(const PointF &start, const PointF &end, TmpPolygon<float> &out) const
{
    out.removeAll();
    out.closed = 1;
    // Radii are held to half the box, so that opposite corners cannot overlap: radius 15 in a box
    // of 40 by 20 gives rx = 15 and ry = 10. If either ends up 0, the corners are sharp.
    const float rx = std::min(cornerRadiusX, std::fabs(end.x - start.x) * 0.5f);
    const float ry = std::min(cornerRadiusY, std::fabs(end.y - start.y) * 0.5f);
    if (!(rx > 0.0f && ry > 0.0f)) {
        const PointF n[4] = {start, PointF(end.x, start.y), end, PointF(start.x, end.y)};
        for (int i = 0; i < 4; ++i)
            addStraight(out, n[i], n[(i + 1) % 4]);
        return;
    }
    // The drag may go in any direction; sorting the edges lets the corner offsets below always
    // point inward.
    const float l = std::min(start.x, end.x), r = std::max(start.x, end.x);
    const float t = std::min(start.y, end.y), b = std::max(start.y, end.y);
    // Distance of a handle from the box corner, not from the node: a radius of 10 gives about
    // 4.48.
    const float kx = rx * (1.0f - kQuarterHandle), ky = ry * (1.0f - kQuarterHandle);
    addCurve(out, PointF(l, t + ry), PointF(l, t + ky), PointF(l + kx, t));
    addStraight(out, PointF(l + rx, t), PointF(r - rx, t));
    addCurve(out, PointF(r - rx, t), PointF(r - kx, t), PointF(r, t + ky));
    addStraight(out, PointF(r, t + ry), PointF(r, b - ry));
    addCurve(out, PointF(r, b - ry), PointF(r, b - ky), PointF(r - kx, b));
    addStraight(out, PointF(r - rx, b), PointF(l + rx, b));
    addCurve(out, PointF(l + rx, b), PointF(l + kx, b), PointF(l, b - ky));
    addStraight(out, PointF(l, b - ry), PointF(l, t + ry));
}

UndoAry *CmdRect::commitShape(Drafter &, Basis &doc, const PointF &start, const PointF &end, ObjectList &units)
{
    TmpPolygon<float> chain;
    outline(start, end, chain);
    std::unique_ptr<UndoAry> records(new UndoAry);
    // The caller's list may already hold units, so a failure cuts it back to this count and not to
    // 0. The cut comes before Do(), so the list keeps no pointers to units that are taken out.
    const int first = units.count;
    try {
        insertChain(doc, chain, nullptr, nullptr, units, *records);
    } catch (...) {
        units.count = first;
        records->Do();
        throw;
    }
    return records.release();
}

// ---- CmdOval ----------------------------------------------------------------

void CmdOval::vertices(const PointF &start, const PointF &end, TmpPolygon<float> &out) const
{
    out.removeAll();
    out.closed = 1;
    const float cx = (start.x + end.x) * 0.5f, cy = (start.y + end.y) * 0.5f;
    const float hx = (end.x - start.x) * 0.5f, hy = (end.y - start.y) * 0.5f;
    // A box flat in one direction still gives vertices; they then lie on one line.
    if (vertexCount <= 2 || (hx == 0.0f && hy == 0.0f))
        return;
    // A star alternates outer and inner vertices once round: 2n steps of
    // pi / n. (Stepping it by 2 pi / n would go round twice.)
    const int count = starFlag ? 2 * vertexCount : vertexCount;
    // A five-pointed star has count = 10 and steps of 36 degrees; odd indices are the inner
    // vertices.
    const double step = 2.0 * kPi / count;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double a = i * step;
        // Angle 0 lies at the middle of the edge through start. As hx and hy keep their signs,
        // dragging the other way mirrors the shape.
        const double r = starFlag && (i & 1) ? innerRatio : 1.0;
        out.append(
            PointF(static_cast<float>(cx - std::sin(a) * r * hx), static_cast<float>(cy - std::cos(a) * r * hy)));
    }
}

void CmdOval::outline(const PointF &start, const PointF &end, TmpPolygon<float> &out) const
{
    out.removeAll();
    out.closed = 1;
    if (vertexCount > 2) {
        TmpPolygon<float> v;
        vertices(start, end, v);
        // With no vertices the loop body does not run, so the remainder by v.count is not taken
        // with 0.
        for (int i = 0; i < v.count; ++i)
            addStraight(out, v[i], v[(i + 1) % v.count]);
        return;
    }
    const float cx = (start.x + end.x) * 0.5f, cy = (start.y + end.y) * 0.5f;
    // Signed like the drag, so the handles point the right way for any direction. A box from (0,0)
    // to (100,60) gives kx of about 27.6 and ky of about 16.6.
    const float kx = (end.x - start.x) * 0.5f * kQuarterHandle, ky = (end.y - start.y) * 0.5f * kQuarterHandle;
    addCurve(out, PointF(cx, start.y), PointF(cx + kx, start.y), PointF(end.x, cy - ky));
    addCurve(out, PointF(end.x, cy), PointF(end.x, cy + ky), PointF(cx + kx, end.y));
    addCurve(out, PointF(cx, end.y), PointF(cx - kx, end.y), PointF(start.x, cy + ky));
    addCurve(out, PointF(start.x, cy), PointF(start.x, cy - ky), PointF(cx - kx, start.y));
}

GStroke *CmdOval::previewShape(const PointF &start, const PointF &end)
{
    // Matches the test in outline: up to 2 vertices mean an ellipse, which the preview draws as an
    // oval instead of four curves.
    if (vertexCount <= 2)
        return new GStrokeOval(FloatRect(start.x, start.y, end.x, end.y), 0);
    std::unique_ptr<GStrokePolygon> shape(new GStrokePolygon(0, true));
    TmpPolygon<float> v;
    vertices(start, end, v);
    shape->reserve(v.count);
    for (int i = 0; i < v.count; ++i)
        shape->append(v[i]);
    return shape.release();
}

// ---- CmdLine ----------------------------------------------------------------

void CmdLine::outline(const PointF &start, const PointF &end, TmpPolygon<float> &out) const
{
    out.removeAll();
    out.closed = 0;
    addStraight(out, start, end);
    // An open chain has no next segment to supply its last node, so it is added here, giving four
    // points: start, start, end, end.
    out.append(end);
}

GStroke *CmdLine::previewShape(const PointF &start, const PointF &end) { return new GStrokeLine(start, end); }

} // namespace FStroke
} // namespace QZ
