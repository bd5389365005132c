#pragma once
// The drag-a-box shape commands of a stroke document: rectangles (with
// rounded corners), ellipses, regular polygons and stars, and straight
// lines. A drawing tool attaches one to its point-editing command, which
// hands it a press where nothing of the selection is hit and every event
// while it tracks.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/Cmd.h"

#include <cstdint>

namespace QZ {

class GStroke;

namespace FStroke {

class Base;
class Basis;
class UndoAry;
using ObjectList = Array<Base *>;

class CmdRect : public Cmd {
public:
    // Constraint kinds of the end point.
    enum : int32_t { Free = 0, Square = 1, FixedWidth = 2, FixedHeight = 3, FixedSize = 4 };

    CmdRect() = default;

    void buttonDown(void *view, Drafter &drafter, const PointF &point) override;
    void buttonUp(void *view, Drafter &drafter, const PointF &point) override;
    void mouseMove(void *view, Drafter &drafter, const PointF &point) override;
    void reset() override { tracking = 0; }

    // Shift snaps to 0, 45 and 90 degrees instead of making the box square.
    virtual bool snapsToAxes() const { return false; }
    // The tracking shape of the outline from start to end (owned by the caller).
    virtual GStroke *previewShape(const PointF &start, const PointF &end);
    // Inserts the outline as bezier units, each recorded and selected; the
    // created units are appended to units. Returns the records (none when
    // nothing was made). On a failure what was inserted goes out again.
    virtual UndoAry *commitShape(Drafter &drafter, Basis &document, const PointF &start, const PointF &end,
                                 ObjectList &units);
    // Whether a click (start equal to end) still makes a shape.
    virtual bool createsOnClick() const { return false; }

    // The end point for the pointer p under the constraint kind; the fixed
    // size kind moves start to p.
    void constrain(PointF &start, PointF &end, const PointF &p) const;
    // The outline as a bezier chain of 3n + 1 control points; a closed one
    // repeats its first node at the end.
    virtual void outline(const PointF &start, const PointF &end, TmpPolygon<float> &points) const;

    PointF startPoint;
    PointF endPoint;
    float cornerRadiusX = 0.0f;
    float cornerRadiusY = 0.0f;
    float fixedWidth = 100.0f;
    float fixedHeight = 100.0f;
    int32_t constraintKind = Free;
};

// An ellipse; with more than 2 vertices a regular polygon, or with the star
// flag a star of twice as many vertices alternating with the inner ratio.
class CmdOval : public CmdRect {
public:
    GStroke *previewShape(const PointF &start, const PointF &end) override;
    void outline(const PointF &start, const PointF &end, TmpPolygon<float> &points) const override;
    // The polygon's or star's vertices (none when both extents are 0).
    void vertices(const PointF &start, const PointF &end, TmpPolygon<float> &out) const;

    int32_t vertexCount = 0;
    float innerRatio = 0.5f;
    uint8_t starFlag = 0;
};

class CmdLine : public CmdRect {
public:
    bool snapsToAxes() const override { return true; }
    GStroke *previewShape(const PointF &start, const PointF &end) override;
    void outline(const PointF &start, const PointF &end, TmpPolygon<float> &points) const override;
};

// The bezier handle factor of a quarter circle.
constexpr float kQuarterHandle = 0.5522847f;

} // namespace FStroke
} // namespace QZ
