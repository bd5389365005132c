#pragma once
#include "framework/stroke/Unit.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class UndoAry;

// One cubic bezier segment (kind 257): start, first handle, second handle,
// end. Segments chain into paths through the path links; neighbours share
// their joint point.
class UnitBez : public Unit {
public:
    // Joins the referrers of each given point.
    UnitBez(Pt *p0, Pt *p1, Pt *p2, Pt *p3, Basis *owner = nullptr);
    // Common record, unit part and the segment's fields; point ids wait for
    // relink.
    UnitBez(ARCBase &archive, Basis *owner);
    // While present, leaves its points' referrers.
    ~UnitBez() override;

    int32_t kind() const override { return KindUnitBez; }
    void forget(Base *object) override;
    void collectPoints(ObjectList &list) override;
    // Swaps the ends and the handles; path links and bounds stay.
    void reverse() override;
    // No points, owner or attributes; the option bytes and flags carried.
    Base *clone() const override;
    void saveData(ARCBase &archive) override;
    // A point slot naming an object that is no point throws ErrBadData.
    void relink(const RelinkTable &table) override;
    // Some vertex of the flattened segment inside the rectangle (normalised;
    // edges count); false for an invalid rectangle.
    bool quickHit(const FloatRect &rect) override;
    // Some vertex within tolerance in x and in y; a drawn line widens the
    // tolerance by its larger pen extent.
    bool hitPoint(const TmpPoint<float> &p, float tolerance) override;
    // Inside the whole path by the even-odd rule; only with a fill paint.
    bool hitFill(const TmpPoint<float> &p) override;
    Pt *point(int index) const override { return index >= 0 && index < 4 ? points[index] : nullptr; }
    // Moves the unit between the two points' referrers; with wantUndo the
    // record that puts the old point back. None for an index outside 0..3.
    Undo *setPoint(int index, Pt *point, bool wantUndo) override;
    int pointCount() const override { return 4; }
    // Lays the path out for the text of slot 0: one straight segment
    // lengthened to the text, a straight path divided evenly, or an arc
    // around the document's centre. Returns the points' record or none.
    Undo *fit(bool wantUndo, bool useWork, bool useAnchor, float ax, float ay) override;
    // One bezier chain of 3n + 1 points, closed for a closed path; returns
    // the first slot-0 attribute met.
    Attr *curves(TmpPolyPolygon<float> &list, bool useWork, bool fromPathHead, bool setMark) override;
    void outlines(Array<GStroke *> &shapes, bool working) override;
    // Of the whole path: this segment and those after it, then those before.
    void collectAttrs(ObjectList &list) override;
    // Slot 0 of the first segment from the path's head that has one.
    Attr *firstAttr() override;
    // Exchanges the option bytes with another segment.
    void swapProps(Unit *other) override;

    // The start, the midpoint subdivision and the end of the segment
    // (empty while a point is missing).
    void flattenSegment(TmpPolygon<float> &poly) const;
    // Copies the four positions; false while a point is missing, true
    // without a rectangle, else whether the control box meets it.
    bool controlBoxIntersects(TmpPoint<float> out4[4], const FloatRect *rect) const;
    // Puts replacement into every slot of the path holding old; with
    // wantUndo the array of detaching slot records, else none.
    UndoAry *replaceAttrOnPath(Attr *old, Attr *replacement, bool wantUndo, bool setMark);
    int storedPointCount() const override { return 4; }
    int32_t storedPointId(int i) const override { return pointIds[i]; }

    Pt *points[4];
    uint8_t option1;
    uint8_t option2;
    uint8_t circleText;
    uint8_t textLayout;

private:
    int32_t pointIds[4];
};

} // namespace FStroke
} // namespace QZ
