#pragma once
// The three-point arc command of a stroke document: a click places A, the
// pointer leads B until the second press, the drag that follows sets the
// bulge point C, and the release inserts the arc through A and B whose
// height is C's distance from AB as quarter-circle bezier units.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/stroke/Cmd.h"

#include <cstdint>

namespace QZ {

class GStroke;

namespace FStroke {

class Basis;

class CmdFan2 : public Cmd {
public:
    // One arc of the list: start, end and bulge point.
    struct Arc {
        PointF a, b, c;
    };
    // What an arc computation found.
    struct Geometry {
        bool curved = false;
        PointF centre;
        float radius = 0.0f;
        float length = 0.0f;
        double startAngle = 0.0; // radians; end >= start
        double endAngle = 0.0;
        bool reversed = false; // the angles run from B to A
    };

    // attr: the attribute the arcs get clones of (not owned, none allowed).
    explicit CmdFan2(AttrColor *attr = nullptr, bool continuous = false);

    void buttonDown(void *view, Drafter &drafter, const PointF &point) override;
    void buttonUp(void *view, Drafter &drafter, const PointF &point) override;
    void mouseMove(void *view, Drafter &drafter, const PointF &point) override;
    void rightButtonUp(void *view, Drafter &drafter, const PointF &point) override;
    void reset() override;
    bool isTracking() const override { return tracking != 0 || state == 2; }
    // The continuous mode's finishing event: drops the last arc and commits
    // the others.
    void finishArcs(void *view, Drafter &drafter);

    // Appends the tracking shapes of the current arc (owned by the list).
    virtual void buildArcShapes(Array<GStroke *> &list);

    // The circle through a and b whose height over ab is c's distance from
    // it; straight when a, b and the apex are collinear.
    static Geometry computeArc(const PointF &a, const PointF &b, const PointF &c);
    // The control points of the arc from a to b, 3n + 1 of them (a straight
    // arc: a, a, b, b).
    static void arcControlPoints(const Geometry &g, const PointF &a, const PointF &b, Array<PointF> &out);

    uint8_t continuous;
    uint8_t captured = 0;
    uint8_t hasPrevious = 0;
    uint8_t arcIsCurved = 0;
    int32_t state = 1;
    PointF pointA, pointB, pointC;
    PointF centre;
    float arcLength = 0.0f;
    float radius = 0.0f;
    double startAngle = 0.0, endAngle = 0.0;
    uint8_t reversed = 0;
    Array<Arc> arcs;
    PointF chordStart, chordEnd;
    uint8_t firstArc = 0;

private:
    // Recomputes the current arc (A, B, C) into the fields.
    void compute();
    void showArcs(Drafter &drafter, bool withCurrent, bool withChord);
    void showArcInfo(Drafter &drafter);
    // One undo step: the deselection, then every arc of the list as one path.
    void commitArcs(void *view, Drafter &drafter);
    // B from A with Shift: 0, 45 or 90 degrees in whole units.
    PointF constrainedB(const Drafter &drafter, const PointF &p) const;
};

} // namespace FStroke
} // namespace QZ
