/*
 * Turns presses, moves and releases into selections and edits of a stroke document. The press
 * picks one mode (reshape, rotate, scale, move or rubber band) or hands the gesture to the shape
 * command. Processed moves preview the change, and the release makes it permanent inside the undo
 * step that the press opened. During a drag a point keeps its press value in position and its
 * previewed value in workPosition, so each step computes afresh from the press and rounding errors
 * don't pile up.
 */
#include "framework/tools/CmdEdit2.h"

#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselReadouts.h"

#include <cmath>
#include <cstdlib>

namespace QZ {
namespace FStroke {

namespace {

using P = TmpPoint<float>;

const float kPi = 3.14159265358979f;
const float kTwoPi = 2 * kPi;

bool shiftHeld(const Drafter &d) { return (d.modifierKeys & 1) != 0; }
bool ctrlHeld(const Drafter &d) { return (d.modifierKeys & 2) != 0; }

float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// The only selected object, when it is a bezier segment.
UnitBez *singleSegment(Basis &doc)
{
    ObjectList &sel = doc.activeList();
    if (sel.count != 1 || sel[0]->kind() != KindUnitBez)
        return nullptr;
    return static_cast<UnitBez *>(sel[0]);
}

// The mesh's point at fractions of its frame (its own anchor rule for a
// corrected mesh, else the corner quad).
bool meshPointAt(UnitMesh &mesh, float fx, float fy, P &out)
{
    if (mesh.referencePoint(out, false, true, fx, fy))
        return true;
    P q[4];
    if (mesh.getPoints4(q, false) != 4)
        return false;
    // Bilinear weights of the corners, with q[0] at (0, 0), q[1] at (1, 0), q[2] at (1, 1) and
    // q[3] at (0, 1). They sum to 1: fx = 0.25, fy = 0.5 gives 0.375, 0.125, 0.125 and 0.375.
    const float gx = 1 - fx, gy = 1 - fy;
    out = P(gx * gy * q[0].x + fx * gy * q[1].x + fx * fy * q[2].x + gx * fy * q[3].x,
            gx * gy * q[0].y + fx * gy * q[1].y + fx * fy * q[2].y + gx * fy * q[3].y);
    return true;
}

float distance(const P &a, const P &b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// Drops null records, so callers can pass on the result of a document call that had nothing to
// record.
void addRecord(Drafter &drafter, Undo *record)
{
    if (record)
        drafter.addUndo(record);
}

// Every path of the listed objects once: a point gives the paths of the
// units that use it.
void wholePaths(const ObjectList &objects, ObjectList &paths)
{
    for (int i = 0; i < objects.count; ++i)
        objects[i]->collectPaths(paths, objects[i]->isPt());
}

} // namespace

// The options are copied, so the caller's struct need not outlive the call. Null leaves the
// defaults, with the radial drag off.
CmdEdit2::CmdEdit2(const RadialOptions *options, Cmd *shape)
    : chainUnits(0, 1000), chainPoints(0, 1000), chainReferences(0, 1000), activePoints(0, 2000), shapeCommand(shape)
{
    if (options)
        radial = *options;
}

CmdEdit2::~CmdEdit2() = default;

// The reshape flag isn't touched here: buttonDown clears it before the next drag, and dragStep
// isn't reached while tracking is 0.
void CmdEdit2::reset()
{
    tracking = 0;
    moving = scaleOrReshape = rotate = 0;
    if (shapeCommand)
        shapeCommand->reset();
    movePending = 0;
    moveReady = 1;
}

// buttonDown clears this command's own flag when it hands a press over, so the shape command must
// be asked too, or its drag would count as hovering and escape the throttle.
bool CmdEdit2::isTracking() const
{
    if (shapeCommand && shapeCommand->isTracking())
        return true;
    return tracking != 0;
}

void CmdEdit2::aidStarting(Drafter &drafter)
{
    if (shapeCommand)
        shapeCommand->aidStarting(drafter);
}

void CmdEdit2::rightButtonDown(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking())
        shapeCommand->rightButtonDown(view, drafter, point);
}

void CmdEdit2::rightButtonUp(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking())
        shapeCommand->rightButtonUp(view, drafter, point);
}

// The throttle is behaviour: during a drag one move is processed per idle
// event, the newest position waiting for the next one.
void CmdEdit2::mouseMove(void *view, Drafter &drafter, const PointF &point)
{
    if (!isTracking()) {
        processMove(view, drafter, point);
        movePending = 0;
        moveReady = 1;
        return;
    }
    // With moves A, B and C between two idle events, A is processed at once, B is stored, C
    // replaces B, and onIdle then processes C.
    if (moveReady && !movePending) {
        processMove(view, drafter, point);
    } else {
        pendingPoint = point;
        movePending = 1;
    }
    moveReady = 0;
}

void CmdEdit2::onIdle(void *view, Drafter &drafter)
{
    if (movePending) {
        movePending = 0;
        processMove(view, drafter, pendingPoint);
    }
    movePending = 0;
    moveReady = 1;
}

// Gives the guide point within tolerance of the pointer. Hovering and pressing both ask here, so
// the cursor shown agrees with what a press would grab.
Pt *CmdEdit2::grabTest(Drafter &drafter, const PointF &point)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return nullptr;
    ObjectList &sel = doc->activeList();
    for (int i = 0; i < sel.count; ++i)
        if (sel[i]->kind() == KindUnitMesh) {
            const UnitMesh *m = static_cast<const UnitMesh *>(sel[i]);
            // One corrected mesh in the selection blocks grabbing for the whole selection: with a
            // text mode set in every case, without one unless Ctrl is held, which leaves rotation
            // possible.
            if (m->correctionFlag && (m->textMode != 0 || !ctrlHeld(drafter)))
                return nullptr;
        }
    doc->rebuildGuides();
    return doc->guidePointAt(point, drafter.pointTolerance());
}

void CmdEdit2::processMove(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->moveAndTrack(view, drafter, point))
        return;
    Basis *doc = drafter.basis;
    if (!doc)
        return;
    // Hovering: the cursor foretells the mode a press would start, tested in buttonDown's order. A
    // grabbed point gives 8 for rotate, 7 for reshape or 6 for scale; a movable unit gives 2;
    // anything else gives 1. A unit outside the selection counts only without a shape command,
    // since otherwise that command gets the press.
    if (!tracking) {
        int32_t kind = 1;
        if (grabTest(drafter, point)) {
            kind = ctrlHeld(drafter) ? 8 : singleSegment(*doc) ? 7 : 6;
        } else if (doc->guideUnitAt(point, drafter.unitTolerance())) {
            kind = 2;
        } else if (!shapeCommand && doc->unitAt(point, drafter.unitTolerance())) {
            kind = 2;
        }
        drafter.setCursorKind(kind);
        drafter.setPointInfo(point, 4);
        return;
    }
    dragStep(drafter, point);
}

// Chooses the mode of the gesture. A point of the selection is tried first, then a unit of the
// selection, then the shape command if there is one, then an unselected unit under the pointer. If
// none applies, the mode flags stay clear and the drag is a rubber band.
void CmdEdit2::buttonDown(void *view, Drafter &drafter, const PointF &point)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return;
    drafter.clearTrackShapes();
    pressPoint = lastPoint = point;
    tracking = 1;
    scaleOrReshape = reshape = rotate = moving = selectionChanged = 0;
    grabbedPoint = companionHandle = nullptr;
    pressedUnit = nullptr;
    drafter.resetInfo();
    const bool shift = shiftHeld(drafter);

    // Shift skips the edits of the existing selection, so that a Shift press can extend the
    // selection on release instead of dragging it.
    if (!(shapeCommand && shapeCommand->isTracking()) && !shift && doc->activeList().count > 0) {
        if (Pt *grabbed = grabTest(drafter, point)) {
            grabbedPoint = grabbed;
            // The press is moved onto the point itself, and the steps add grabOffset to the
            // pointer. With the point at (100, 50) and a press at (103, 49) the offset is (-3, 1);
            // a pointer at (113, 49) then means (110, 50), a drag of exactly 10.
            pressPoint = lastPoint = grabbed->position;
            grabOffset = grabbed->position - point;
            if (ctrlHeld(drafter)) {
                collectActive(*doc);
                if (activePoints.count > 0) {
                    // The centre of rotation is the mean of the active points. With no active
                    // points rotate stays 0 and the press goes on as one without a mode.
                    P sum(0, 0);
                    for (int i = 0; i < activePoints.count; ++i)
                        sum += static_cast<Pt *>(activePoints[i])->position;
                    anchor = P(sum.x / activePoints.count, sum.y / activePoints.count);
                    startAngle = std::atan2(pressPoint.y - anchor.y, pressPoint.x - anchor.x);
                    // Brought from atan2's range into 0 to 2 pi; rotateStep measures its turn from
                    // this angle.
                    if (startAngle < 0)
                        startAngle += kTwoPi;
                    appliedAngle = 0;
                    rotate = 1;
                }
            } else if (UnitBez *segment = singleSegment(*doc)) {
                // Both flags are set for a reshape, which is why dragStep must test reshape first.
                scaleOrReshape = reshape = 1;
                // Points 0 and 3 are the segment's ends, 1 and 2 their handles. Grabbing a handle
                // picks the end it belongs to; the handle travels along and the opposite end
                // becomes the anchor for constrained drags.
                if (grabbed == segment->point(0) || grabbed == segment->point(1)) {
                    grabbedPoint = segment->point(0);
                    companionHandle = segment->point(1);
                    anchor = segment->point(3)->position;
                } else {
                    grabbedPoint = segment->point(3);
                    companionHandle = segment->point(2);
                    anchor = segment->point(0)->position;
                }
                collectActive(*doc);
            } else {
                // Scaling: the bounds of the flattened outlines are joined into one box, and its
                // corner farthest from the grabbed point becomes the fixed anchor. For a box from
                // (0, 0) to (100, 60) grabbed at (98, 58) that is (0, 0).
                TmpPolyPolygon<float> curves;
                drafter.getOutlineCurves(curves, false);
                FloatRect box;
                for (int i = 0; i < curves.count; ++i) {
                    TmpPolygon<float> flat(false, 0, 256);
                    curves[i].flattenBeziers(flat, 1.0f, 16, true);
                    FloatRect b;
                    flat.getBounds(b);
                    if (!b.isValid())
                        continue;
                    if (!box.isValid()) {
                        box = b;
                        continue;
                    }
                    box.left = std::fmin(box.left, b.left);
                    box.top = std::fmin(box.top, b.top);
                    box.right = std::fmax(box.right, b.right);
                    box.bottom = std::fmax(box.bottom, b.bottom);
                }
                if (box.isValid()) {
                    const P corners[4] = {P(box.left, box.top), P(box.right, box.top), P(box.right, box.bottom),
                                          P(box.left, box.bottom)};
                    // Starting below zero makes the first corner count even at distance 0. On a
                    // tie the earlier corner stays.
                    float best = -1;
                    for (const P &c : corners) {
                        const float d = distance(c, pressPoint);
                        if (d > best) {
                            best = d;
                            anchor = c;
                        }
                    }
                    // An anchor equal to the grabbed point means the box has no extent to scale,
                    // so no mode is started.
                    if (anchor.x != pressPoint.x || anchor.y != pressPoint.y)
                        scaleOrReshape = 1;
                }
                collectActive(*doc);
            }
        } else if (Unit *unit = doc->guideUnitAt(point, drafter.unitTolerance())) {
            pressedUnit = unit;
            moving = 1;
        }
    }

    const bool anyMode = moving || scaleOrReshape || rotate;
    // The hand-over comes before beginUndo and captureMouse, so this command has nothing to close
    // afterwards. A press made while the shape command is already tracking ends up here as well.
    if (!anyMode && shapeCommand) {
        shapeCommand->buttonDown(view, drafter, point);
        tracking = 0;
        return;
    }
    // Stays open for the whole gesture; buttonUp closes it.
    drafter.beginUndo(view);
    if (shift && !moving) {
        drafter.captureMouse(view);
        return;
    }
    if (!shift && !anyMode) {
        // Pressing an unselected unit replaces the selection with its whole path and moves it in
        // the same gesture. selectionChanged makes the release refresh guides and views even when
        // nothing was dragged.
        if (Unit *unit = doc->unitAt(point, drafter.unitTolerance())) {
            pressedUnit = unit;
            addRecord(drafter, doc->deselectAll(true));
            ObjectList path(0, 64);
            unit->collectPaths(path, false);
            addRecord(drafter, doc->toggleSelect(path, true, true));
            doc->rebuildGuides();
            moving = selectionChanged = 1;
        }
    }
    // Scaling, rotating, reshaping and the rubber band don't use the chains, so they stop here.
    if (!moving) {
        drafter.captureMouse(view);
        return;
    }
    // Needs the final selection and pressedUnit, so it runs after the mode is settled. It also
    // resets the working positions before the outlines are first shown.
    computeChains(*doc, point);
    showOutlines(drafter, *doc);
    drafter.setCursorKind(2);
    drafter.setInfo(new Pinsel::InfoDist(0, 0));
    if (radial.radial)
        showRadialGuides(drafter);
    drafter.captureMouse(view);
}

void CmdEdit2::collectActive(Basis &doc)
{
    activePoints.removeAll();
    doc.collectActivePoints(activePoints);
}

void CmdEdit2::showOutlines(Drafter &drafter, Basis &doc)
{
    Array<GStroke *> shapes(0, 16);
    doc.activeOutlines(shapes);
    drafter.showTrackShapes(&shapes, true);
}

// Splits the selection into paths and finds a reference point for each. The lists run in step:
// paths A, B and C alone give A, B, null, C, null in chainUnits, chainCount 2 and two entries in
// chainReferences.
void CmdEdit2::computeChains(Basis &doc, const PointF &press)
{
    chainUnits.removeAll();
    chainPoints.removeAll();
    chainReferences.removeAll();
    chainCount = 0;
    pressedChain = -1;
    meshAnchorX = meshAnchorY = 0.5f;

    doc.rebuildGuides();
    for (const ObjectList *list : {&doc.guideUnits, &doc.guidePointUnits})
        for (int i = 0; i < list->count; ++i) {
            Base *unit = (*list)[i];
            // Already covered by a path collected from an earlier unit; adding it again would make
            // a second chain of the same path.
            if (chainUnits.find(unit) >= 0)
                continue;
            ObjectList path(0, 64);
            unit->collectPaths(path, false);
            // The unit itself must be in its chain, or a pressed unit could not be found below and
            // pressedChain would stay -1.
            if (path.find(unit) < 0)
                path.append(unit);
            for (int k = 0; k < path.count; ++k)
                chainUnits.append(path[k]);
            chainUnits.append(nullptr);
            ++chainCount;
        }

    int at = 0;
    for (int chain = 0; chain < chainCount; ++chain) {
        P reference(0, 0), sum(0, 0);
        bool given = false;
        const int firstPoint = chainPoints.count;
        for (; at < chainUnits.count && chainUnits[at]; ++at) {
            Unit *unit = static_cast<Unit *>(chainUnits[at]);
            // The first segment of a path supplies the reference: the middle of its flattened
            // curve, or its start point when no curve comes out. A path in which each segment has
            // a predecessor gives none here and falls back to the mean of its points.
            if (unit->kind() == KindUnitBez && !unit->pathPrevObject()) {
                if (Pt *p0 = unit->point(0)) {
                    reference = p0->position;
                    given = true;
                }
                TmpPolyPolygon<float> curves;
                unit->curves(curves, false, true, false);
                if (curves.count > 0) {
                    TmpPolygon<float> flat(curves[0].closed, 0, 256);
                    curves[0].flattenBeziers(flat, 1.0f, 16, true);
                    if (flat.count > 0) {
                        reference = flat.pointAtFraction(0.5f, nullptr);
                        given = true;
                    }
                }
            } else if (unit->kind() == KindUnitMesh) {
                // The call stands on the left of the || so that it runs even when a reference was
                // already given; a failure then keeps the earlier one.
                given = meshPointAt(*static_cast<UnitMesh *>(unit), 0.5f, 0.5f, reference) || given;
            }
            if (unit == pressedUnit) {
                pressedChain = chain;
                if (unit->kind() == KindUnitMesh)
                    pressedMeshAnchor(doc, *static_cast<UnitMesh *>(unit), press, reference, given);
            }
            ObjectList points(0, 64);
            unit->collectPoints(points);
            for (int k = 0; k < points.count; ++k) {
                if (!points[k]->isPt())
                    continue;
                // Neighbouring segments share points. Counting each once per chain keeps the mean
                // from leaning towards joints; the search starts at this chain's first entry, so
                // another chain may list the same point again.
                bool seen = false;
                for (int j = firstPoint; j < chainPoints.count && !seen; ++j)
                    seen = chainPoints[j] == points[k];
                if (seen)
                    continue;
                chainPoints.append(points[k]);
                sum += static_cast<Pt *>(points[k])->position;
            }
        }
        ++at; // the chain's null
        const int n = chainPoints.count - firstPoint;
        if (!given && n > 0)
            reference = P(sum.x / n, sum.y / n);
        // Appended even for a chain without points, because radialStep walks the list with one
        // running index and steps over a null per chain.
        chainPoints.append(nullptr);
        chainReferences.append(reference);
    }
    if (pressedChain >= 0)
        pressedReference = chainReferences[pressedChain];

    collectActive(doc);
    // Starts the working positions at the real ones. moveStep reads workPosition for its grid
    // corner before it has written any, so leftovers would spoil the first step.
    for (int i = 0; i < activePoints.count; ++i) {
        Pt *p = static_cast<Pt *>(activePoints[i]);
        p->setPosition(p->position, true, false);
    }
}

// Where on an arched mesh the press lies, as fractions along and across its
// rows: the drag then keeps that place of the text under the pointer.
void CmdEdit2::pressedMeshAnchor(Basis &doc, UnitMesh &mesh, const PointF &press, P &reference, bool &given)
{
    // Outside these cases meshAnchorX and meshAnchorY keep the 0.5 set by computeChains, which is
    // the middle of the mesh.
    if (radial.radial || !doc.centreValid || !mesh.correctionFlag || !mesh.textMode)
        return;
    TmpPolygon<float> edge0(false, 0, 100), edge1(false, 0, 100);
    mesh.gridLine(edge0, 0, false, false, false);
    mesh.gridLine(edge1, mesh.columns, true, false, false);
    if (edge0.count < 2 || edge1.count < 2)
        return;
    const P c = doc.centre;
    auto angleTo = [&c](const P &p) { return std::atan2(p.y - c.y, p.x - c.x); };
    // The angles are unwrapped so that first <= at <= last, even across the zero direction. First
    // 350, press 10 and last 30 degrees become 350, 370 and 390, so fx = 20 / 40 = 0.5.
    float first = angleTo(edge0[0]), last = angleTo(edge0[edge0.count - 1]), at = angleTo(press);
    while (first < 0)
        first += kTwoPi;
    while (first >= kTwoPi)
        first -= kTwoPi;
    while (at < first)
        at += kTwoPi;
    while (last < at)
        last += kTwoPi;
    float fx = first < last ? (at - first) / (last - first) : 0.5f;
    const float d = distance(press, c), dLast = distance(edge1[edge1.count - 1], c), dFirst = distance(edge1[0], c);
    // Runs from 0 at the distance of the edge's first point to 1 at that of its last. With dFirst
    // 200, dLast 100 and the press at 125, fy = 1 - 25 / 100 = 0.75. If the last point isn't
    // nearer the centre, the middle is used.
    float fy = dLast < dFirst ? 1 - (d - dLast) / (dFirst - dLast) : 0.5f;
    // A press may lie slightly outside the mesh and still hit it within tolerance, so the
    // fractions are held to 0 to 1.
    fx = std::fmin(1.0f, std::fmax(0.0f, fx));
    fy = std::fmin(1.0f, std::fmax(0.0f, fy));
    meshAnchorX = fx;
    meshAnchorY = fy;
    if (meshPointAt(mesh, fx, fy, reference))
        given = true;
}

// The references keep their press values throughout the drag, so the circle and the line mark
// where the pressed path started.
void CmdEdit2::showRadialGuides(Drafter &drafter)
{
    const P c(radial.centreX, radial.centreY);
    const P r = pressedChain >= 0 ? chainReferences[pressedChain] : pressedReference;
    const float radius = distance(c, r);
    drafter.showTrackShape(new GStrokeOval(FloatRect(c.x - radius, c.y - radius, c.x + radius, c.y + radius), 0), true);
    drafter.showTrackShape(new GStrokeLine(c, r), true);
}

void CmdEdit2::reshapeStep(Drafter &drafter, const PointF &pointer, bool constrained)
{
    Basis *doc = drafter.basis;
    P cur = pointer + grabOffset;
    drafter.snapToGrid(cur);
    // The constraint works on whole-number offsets from the opposite end. (10, 30) is nearer the
    // axis and becomes (0, 30); (20, 30) goes to the diagonal by its shorter side and becomes (20,
    // 20). It comes after the grid, so it has the last word.
    if (constrained) {
        int dx = static_cast<int>(cur.x - anchor.x), dy = static_cast<int>(cur.y - anchor.y);
        if (std::abs(dx) < std::abs(dy) / 2)
            dx = 0;
        else if (std::abs(dy) < std::abs(dx) / 2)
            dy = 0;
        else if (std::abs(dx) > std::abs(dy))
            dx = (dx < 0 ? -1 : 1) * std::abs(dy);
        else
            dy = (dy < 0 ? -1 : 1) * std::abs(dx);
        cur = P(anchor.x + static_cast<float>(dx), anchor.y + static_cast<float>(dy));
    }
    if (cur == lastPoint)
        return;
    drafter.clearTrackShapes();
    if (grabbedPoint) {
        // Measured from the end's press position, so the handle keeps its offset from the end and
        // the curve leaves that end in the same direction.
        const P delta = cur - grabbedPoint->position;
        grabbedPoint->setPosition(cur, true, false);
        if (companionHandle)
            companionHandle->setPosition(companionHandle->position + delta, true, false);
    }
    showOutlines(drafter, *doc);
    lastPoint = cur;
}

void CmdEdit2::scaleStep(Drafter &drafter, const PointF &pointer, bool constrained)
{
    Basis *doc = drafter.basis;
    P cur = pointer + grabOffset;
    drafter.snapToGrid(cur);
    // Keeps the proportions by letting the smaller factor win. With the anchor at (0, 0), the
    // press at (100, 50) and the pointer at (150, 60), the factors are 1.5 and 1.2, so x is pulled
    // back to 120 and both become 1.2.
    if (constrained) {
        const float ex = std::fabs(pressPoint.x - anchor.x), ey = std::fabs(pressPoint.y - anchor.y);
        const float sx = ex != 0 ? std::fabs(cur.x - anchor.x) / ex : 0;
        const float sy = ey != 0 ? std::fabs(cur.y - anchor.y) / ey : 0;
        if (sy <= sx)
            cur.x = anchor.x + sign(cur.x - anchor.x) * sy * ex;
        else
            cur.y = anchor.y + sign(cur.y - anchor.y) * sx * ey;
    }
    if (cur == lastPoint)
        return;
    drafter.clearTrackShapes();
    // Stored before the nudge below, so that the next step compares like with like and a still
    // pointer causes no redraw.
    lastPoint = cur;
    // Keeps the factor off zero. A factor of 0 would put the points on one line, and once released
    // no later scaling could spread them again.
    if (cur.x == anchor.x)
        cur.x = anchor.x + 0.01f;
    if (cur.y == anchor.y)
        cur.y = anchor.y + 0.01f;
    // A factor below zero mirrors the selection: anchor 0, press 100 and pointer -50 give -0.5. An
    // axis on which the grabbed point is level with the anchor has no length to compare and stays
    // at 1.
    const float fx = pressPoint.x == anchor.x ? 1.0f : (cur.x - anchor.x) / (pressPoint.x - anchor.x);
    const float fy = pressPoint.y == anchor.y ? 1.0f : (cur.y - anchor.y) / (pressPoint.y - anchor.y);
    for (int i = 0; i < activePoints.count; ++i) {
        Pt *p = static_cast<Pt *>(activePoints[i]);
        p->setPosition(P(anchor.x + (p->position.x - anchor.x) * fx, anchor.y + (p->position.y - anchor.y) * fy),
                       true, false);
    }
    drafter.setInfo(new Pinsel::InfoRate(fx, fy));
    showOutlines(drafter, *doc);
}

void CmdEdit2::rotateStep(Drafter &drafter, const PointF &pointer, bool shift)
{
    Basis *doc = drafter.basis;
    const P cur = pointer + grabOffset;
    if (cur == lastPoint)
        return;
    drafter.clearTrackShapes();
    // The pointer exactly on the centre has no direction; angle 0 stands in. The turn since the
    // press is then brought into 0 to 2 pi.
    float angle = cur == anchor ? 0.0f : std::atan2(cur.y - anchor.y, cur.x - anchor.x);
    angle -= startAngle;
    while (angle < 0)
        angle += kTwoPi;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    // Rounds to the nearest 45 degrees by adding half a step and cutting: 50 gives 72.5 / 45, cut
    // to 1, so 45; 70 gives 92.5 / 45, cut to 2, so 90. The angle is never negative here, so
    // cutting always rounds down.
    if (shift)
        angle = std::trunc((angle + kPi / 8) / (kPi / 4)) * (kPi / 4);
    // The angle is the full turn since the press, not an increment. While Shift holds it on the
    // same step, the points already stand right.
    if (angle != appliedAngle) {
        appliedAngle = angle;
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 0; i < activePoints.count; ++i) {
            Pt *p = static_cast<Pt *>(activePoints[i]);
            const float dx = p->position.x - anchor.x, dy = p->position.y - anchor.y;
            p->setPosition(P(anchor.x + dx * cs - dy * sn, anchor.y + dx * sn + dy * cs), true, false);
        }
    }
    // The readout has the opposite sign: a turn of pi / 2 shows as -90.
    drafter.setInfo(new Pinsel::InfoDegree(angle * -180.0f / kPi));
    showOutlines(drafter, *doc);
    lastPoint = cur;
}

void CmdEdit2::moveStep(Drafter &drafter, const PointF &pointer, bool shift)
{
    Basis *doc = drafter.basis;
    if (radial.radial) {
        radialStep(drafter, pointer);
        return;
    }
    P cur = pointer;
    // The grid holds the selection's top-left node, not the pointer.
    bool any = false;
    P corner(0, 0);
    // workPosition is where the last step left each node, so adding the pointer's move since then
    // foretells the new corner. Handles don't count. On a grid of 10, a corner at 12 with the
    // pointer going from 100 to 109 would land on 21; it snaps to 20, so cur becomes 108.
    for (int i = 0; i < activePoints.count; ++i) {
        Pt *p = static_cast<Pt *>(activePoints[i]);
        if (p->isHandle())
            continue;
        if (!any)
            corner = p->workPosition;
        corner.x = std::fmin(corner.x, p->workPosition.x);
        corner.y = std::fmin(corner.y, p->workPosition.y);
        any = true;
    }
    if (any) {
        const P moved = corner + (cur - lastPoint);
        P snapped = moved;
        drafter.snapToGrid(snapped);
        cur += snapped - moved;
    }
    if (shift) {
        // Shift keeps the longer direction, cut to whole units; a tie goes to vertical. A drag of
        // (7.6, -3.2) becomes (7, 0).
        const float dx = std::trunc(cur.x - pressPoint.x), dy = std::trunc(cur.y - pressPoint.y);
        cur = std::fabs(dy) >= std::fabs(dx) ? P(pressPoint.x, pressPoint.y + dy)
                                             : P(pressPoint.x + dx, pressPoint.y);
    }
    if (cur == lastPoint)
        return;
    drafter.clearTrackShapes();
    const P delta = cur - pressPoint;
    for (int i = 0; i < activePoints.count; ++i) {
        Pt *p = static_cast<Pt *>(activePoints[i]);
        p->setPosition(p->position + delta, true, false);
    }
    // The preview throws the returned records away, since buttonUp fits once more and records
    // that. The pressed unit is fitted again by itself with the fractions found at the press,
    // which hold the pressed place of an arched text.
    delete doc->fitAll(false, true, pressedUnit, false, 0.5f, 0.5f);
    if (pressedUnit)
        delete pressedUnit->fit(false, true, true, meshAnchorX, meshAnchorY);
    // Reports how far the first point really went, which the grid, Shift and the fitting can make
    // differ from the pointer's path.
    if (activePoints.count > 0) {
        const Pt *p = static_cast<Pt *>(activePoints[0]);
        drafter.setInfo(new Pinsel::InfoDist(p->workPosition.x - p->position.x, p->workPosition.y - p->position.y));
    }
    showOutlines(drafter, *doc);
    lastPoint = cur;
}

void CmdEdit2::dragStep(Drafter &drafter, const PointF &pointer)
{
    const bool shift = shiftHeld(drafter);
    // invertedShift swaps the meaning of Shift for reshaping and scaling. Rotating and moving take
    // the key as it is.
    const bool constrained = invertedShift ? !shift : shift;
    if (reshape) {
        reshapeStep(drafter, pointer, constrained);
        return;
    }
    if (scaleOrReshape) {
        scaleStep(drafter, pointer, constrained);
        return;
    }
    if (rotate) {
        rotateStep(drafter, pointer, shift);
        return;
    }
    if (moving) {
        moveStep(drafter, pointer, shift);
        return;
    }
    // The rubber band.
    if (pointer == lastPoint)
        return;
    drafter.clearTrackShapes();
    drafter.showTrackShape(new GStrokeRect(FloatRect(pressPoint.x, pressPoint.y, pointer.x, pointer.y), 0), true);
    drafter.setPointInfo(pressPoint, 5);
    drafter.setPointInfo(pointer, 6);
    drafter.setInfo(new Pinsel::InfoDist(pointer.x - pressPoint.x, pointer.y - pressPoint.y));
    // buttonUp builds the selection band from pressPoint and lastPoint, so this must follow the
    // drawn rectangle.
    lastPoint = pointer;
}

// Never enabled in this system (no tool passes radial options).
void CmdEdit2::radialStep(Drafter &drafter, const PointF &pointer)
{
    Basis *doc = drafter.basis;
    if (pointer == lastPoint || pressedChain < 0)
        return;
    drafter.clearTrackShapes();
    const P c(radial.centreX, radial.centreY);
    const P before = chainReferences[pressedChain];
    const P dragged = before + (pointer - pressPoint);
    const float r0 = distance(before, c);
    // A reference lying on the centre has no direction of its own, so (0, 1) is used to avoid
    // dividing by zero.
    P dir = r0 > 0 ? P((before.x - c.x) / r0, (before.y - c.y) / r0) : P(0, 1);
    // Splits the drag into a part along the ray from the centre and a part across it; the larger
    // decides between changing the radius and turning. With the centre at (0, 0), the reference at
    // (0, 100) and a drag to (5, 130), along is 130 and off is 5; as 5 <= 30, the radius changes.
    const float along = (dragged.x - c.x) * dir.x + (dragged.y - c.y) * dir.y;
    const float off = std::fabs((dragged.x - c.x) * dir.y - (dragged.y - c.y) * dir.x);
    auto movePoint = [](Pt *p, const P &to) { p->setPosition(to, true, false); };
    if (off <= std::fabs(along - r0)) {
        float radius = along;
        // Rounds the radius itself, not the change: with a step of 25, 130 gives 142.5 / 25, cut
        // to 5, so 125.
        if (radial.radiusStep != 0)
            radius = std::trunc((radius + radial.radiusStep / 2) / radial.radiusStep) * radial.radiusStep;
        const float change = radius - r0;
        int at = 0;
        for (int chain = 0; chain < chainCount; ++chain) {
            const P ref = chainReferences[chain];
            const float d = distance(ref, c);
            // Paths move by the same distance, each along its own ray from the centre, so they
            // spread out or draw together.
            const P own = d > 0 ? P((ref.x - c.x) / d, (ref.y - c.y) / d) : P(0, 1);
            for (; at < chainPoints.count && chainPoints[at]; ++at) {
                Pt *p = static_cast<Pt *>(chainPoints[at]);
                movePoint(p, P(p->position.x + own.x * change, p->position.y + own.y * change));
            }
            ++at;
        }
    } else {
        float angle = std::atan2(dragged.y - c.y, dragged.x - c.x);
        if (radial.angleStep != 0) {
            const float step = radial.angleStep * kPi / 180;
            angle = std::trunc((angle + step / 2) / step) * step;
        }
        // The step was applied to the final direction, so the turn is whatever brings the pressed
        // reference onto it.
        const float turn = angle - std::atan2(before.y - c.y, before.x - c.x);
        const float cs = std::cos(turn), sn = std::sin(turn);
        auto turned = [&](const P &p) {
            const float dx = p.x - c.x, dy = p.y - c.y;
            return P(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
        };
        // With rotatePoints the points themselves turn about the centre and the shapes tilt.
        // Otherwise each path is shifted as a whole by the way its reference travels on its
        // circle, and stays upright.
        if (radial.rotatePoints) {
            for (int i = 0; i < activePoints.count; ++i) {
                Pt *p = static_cast<Pt *>(activePoints[i]);
                movePoint(p, turned(p->position));
            }
        } else {
            int at = 0;
            for (int chain = 0; chain < chainCount; ++chain) {
                const P ref = chainReferences[chain];
                const P shift = turned(ref) - ref;
                for (; at < chainPoints.count && chainPoints[at]; ++at) {
                    Pt *p = static_cast<Pt *>(chainPoints[at]);
                    movePoint(p, p->position + shift);
                }
                ++at;
            }
        }
    }
    delete doc->fitAll(false, true, nullptr, false, 0.5f, 0.5f);
    showOutlines(drafter, *doc);
    showRadialGuides(drafter);
    lastPoint = pointer;
}

void CmdEdit2::buttonUp(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking()) {
        shapeCommand->buttonUp(view, drafter, point);
        return;
    }
    Basis *doc = drafter.basis;
    drafter.resetInfo();
    if (tracking && doc) {
        drafter.clearTrackShapes();
        if (moving || scaleOrReshape || rotate) {
            // Compares the last processed position with the press, so a drag that comes back to
            // its start changes no points.
            const bool moved = lastPoint != pressPoint;
            if (moved) {
                ObjectList points(0, 2000);
                doc->collectActivePoints(points);
                // Must be made before the loop below overwrites position, while the points still
                // hold their press values.
                drafter.addUndo(new UndoPtModify(points));
                for (int i = 0; i < points.count; ++i) {
                    Pt *p = static_cast<Pt *>(points[i]);
                    // Turns the preview into the real position. The fitting after it works on the
                    // final points, and its record joins the same undo step.
                    p->setPosition(p->workPosition, false, true);
                }
                addRecord(drafter, doc->fitAll(true, false, nullptr, false, 0.5f, 0.5f));
            }
            if (moved || selectionChanged) {
                drafter.addUndo(new UndoGuideDirty(doc));
                doc->invalidateViews(true);
            }
        } else {
            if (!shiftHeld(drafter))
                addRecord(drafter, doc->deselectAll(true));
            const float tol = drafter.unitTolerance();
            ObjectList caught(0, 64);
            // Movement within the tolerance on both axes is a click. With a tolerance of 3, a drag
            // of (2, 2) picks the unit under the press, while (2, 5) selects by band.
            if (std::fabs(lastPoint.x - pressPoint.x) > tol || std::fabs(lastPoint.y - pressPoint.y) > tol) {
                FloatRect band(std::fmin(pressPoint.x, lastPoint.x), std::fmin(pressPoint.y, lastPoint.y),
                               std::fmax(pressPoint.x, lastPoint.x), std::fmax(pressPoint.y, lastPoint.y));
                // The objects form a ring that starts and ends at the document, so the walk stops
                // when it meets doc again.
                for (Base *o = doc->ringNextObject(); o != doc; o = o->ringNextObject()) {
                    if (!o->isPt() || o->isHandle())
                        continue;
                    const P &at = static_cast<Pt *>(o)->position;
                    if (at.x < band.left || at.x > band.right || at.y < band.top || at.y > band.bottom)
                        continue;
                    bool locked = false;
                    // A point counts as locked as soon as one unit using it is locked. A point
                    // without referrers is free to be caught.
                    for (int k = 0; o->referrers && k < o->referrers->count && !locked; ++k) {
                        Base *user = (*o->referrers)[k];
                        locked = user->isUnit() && static_cast<Unit *>(user)->isLocked();
                    }
                    if (!locked)
                        caught.append(o);
                }
                // Units are tried only when the band caught no node, as when it crosses the middle
                // of a long curve. The bounds test, in which touching edges count, spares quickHit
                // for units that are far away.
                if (caught.count == 0)
                    for (Base *o = doc->ringNextObject(); o != doc; o = o->ringNextObject()) {
                        if (!o->isUnit())
                            continue;
                        Unit *u = static_cast<Unit *>(o);
                        FloatRect b;
                        u->bounds(b);
                        if (u->isLocked() || !b.isValid())
                            continue;
                        b.normalize();
                        if (b.left <= band.right && band.left <= b.right && b.top <= band.bottom &&
                            band.top <= b.bottom && u->quickHit(band))
                            caught.append(u);
                    }
            } else if (Unit *u = doc->unitAt(pressPoint, tol)) {
                caught.append(u);
            }
            // Exclusive, so that each change is recorded (and a unit and its
            // own points are never selected together).
            if (caught.count > 0) {
                ObjectList paths(0, 64);
                wholePaths(caught, paths);
                addRecord(drafter, doc->toggleSelect(paths, true, true));
            }
        }
        // Closes the step opened by buttonDown. A press handed to the shape command left tracking
        // at 0 and so doesn't get here.
        drafter.endUndo();
    }
    drafter.releaseMouse(view);
    tracking = 0;
    drafter.setCursorKind(1);
}

} // namespace FStroke
} // namespace QZ
