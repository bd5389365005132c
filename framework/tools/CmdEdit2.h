#pragma once
// The point-editing command behind every drawing tool of a stroke document:
// it selects units and whole paths by click or rubber band, drags the
// selection, scales or turns it by one of its points and reshapes a single
// selected bezier segment by its ends.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/stroke/Cmd.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Base;
class Basis;
class Pt;
class Unit;
class UnitMesh;

class CmdEdit2 : public Cmd {
public:
    // The radial drag options: only the first six fields are read.
    struct RadialOptions {
        uint8_t radial = 0;
        uint8_t rotatePoints = 0;
        float angleStep = 0; // degrees
        float radiusStep = 0;
        float centreX = 0, centreY = 0;
    };

    // Both may be none (every tool of this system passes none): the tool that
    // builds the command sets the shape command and, for the select tool,
    // invertedShift afterwards.
    explicit CmdEdit2(const RadialOptions *options = nullptr, Cmd *shape = nullptr);
    // Frees its lists; the shape command belongs to the tool that built it.
    ~CmdEdit2() override;

    // ---- The shape command hand-over.
    // A shape command draws a new unit where a press hits nothing of the
    // selection. It is a plain Cmd and receives, with this command's view
    // and drafter:
    //   reset()          when this command is reset (becomes current);
    //   moveAndTrack()   first on every processed pointer move, hover and
    //                    drag alike (moves are throttled as this command's
    //                    own: one per idle while anything tracks); when it
    //                    answers true this command does nothing more;
    //   buttonDown()     for a press that starts none of the edit modes;
    //                    its drag is then the shape command's, and this
    //                    command's tracking flag stays clear;
    //   buttonUp(), rightButtonDown(), rightButtonUp()
    //                    while its isTracking() answers true;
    //   aidStarting()    always.
    // It must keep its own undo step and capture: this command opens none
    // for a press it hands over. isTracking() of this command is the shape
    // command's while that tracks.
    void setShapeCommand(Cmd *shape) { shapeCommand = shape; }
    Cmd *getShapeCommand() const { return shapeCommand; }

    void buttonDown(void *view, Drafter &drafter, const PointF &point) override;
    void buttonUp(void *view, Drafter &drafter, const PointF &point) override;
    // Throttled: while tracking, at most one move is processed between two
    // idle events; the newest position waits for the next onIdle.
    void mouseMove(void *view, Drafter &drafter, const PointF &point) override;
    void rightButtonDown(void *view, Drafter &drafter, const PointF &point) override;
    void rightButtonUp(void *view, Drafter &drafter, const PointF &point) override;
    void onIdle(void *view, Drafter &drafter) override;
    void aidStarting(Drafter &drafter) override;
    // Back to idle with the throttle ready; the shape command is reset too.
    void reset() override;
    bool isTracking() const override;

    // ---- State, in the order of its fields.
    PointF pressPoint;
    PointF lastPoint;
    Pt *grabbedPoint = nullptr;
    Pt *companionHandle = nullptr;
    Unit *pressedUnit = nullptr;
    Array<Base *> chainUnits; // each moved path, ended by a null
    int32_t chainCount = 0;
    int32_t pressedChain = -1;
    Array<Base *> chainPoints; // the points of each path, ended by a null
    PointF pressedReference;
    Array<PointF> chainReferences;
    Array<Base *> activePoints; // the selection's points at the press
    uint8_t movePending = 0;
    PointF pendingPoint;
    uint8_t moveReady = 1;
    Cmd *shapeCommand = nullptr; // not owned
    PointF anchor;
    PointF grabOffset;
    float startAngle = 0;
    float appliedAngle = 0;
    uint8_t scaleOrReshape = 0;
    uint8_t reshape = 0;
    uint8_t rotate = 0;
    uint8_t moving = 0;
    uint8_t invertedShift = 0; // the select tool's rule
    uint8_t selectionChanged = 0;
    float meshAnchorX = 0.5f, meshAnchorY = 0.5f;
    RadialOptions radial;

private:
    void processMove(void *view, Drafter &drafter, const PointF &point);
    // The point of the selection a press at point may grab, or none.
    Pt *grabTest(Drafter &drafter, const PointF &point);
    void dragStep(Drafter &drafter, const PointF &pointer);
    // The drag's kinds: a handle reshaped (constrained to the axes or the
    // diagonal), the points scaled about the anchor, rotated about it (Shift
    // in steps of 45 degrees), or moved (the grid holding their top-left
    // node, Shift along one axis).
    void reshapeStep(Drafter &drafter, const PointF &pointer, bool constrained);
    void scaleStep(Drafter &drafter, const PointF &pointer, bool constrained);
    void rotateStep(Drafter &drafter, const PointF &pointer, bool shift);
    void moveStep(Drafter &drafter, const PointF &pointer, bool shift);
    void radialStep(Drafter &drafter, const PointF &pointer);
    void collectActive(Basis &doc);
    void showOutlines(Drafter &drafter, Basis &doc);
    void showRadialGuides(Drafter &drafter);
    void computeChains(Basis &doc, const PointF &press);
    void pressedMeshAnchor(Basis &doc, UnitMesh &mesh, const PointF &press, PointF &reference, bool &given);
};

} // namespace FStroke
} // namespace QZ
