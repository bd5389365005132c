#pragma once
#include "framework/core/Rect.h"
#include "framework/stroke/Unit.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

// A nested document shown in a four-cornered frame (kind 258): the corners
// are the images of the content rectangle's top-left, top-right,
// bottom-right and bottom-left corners.
class UnitGroup : public Unit {
public:
    // Groups nested deeper than this in a record are damaged data.
    static constexpr int kMaxReadDepth = 32;

    // An empty nested document (content mode 0), no corners, the content
    // rectangle invalid.
    explicit UnitGroup(Basis *owner = nullptr);
    // Common record, unit part and the group's fields, the nested document
    // last; corner ids wait for relink. Damaged data, and groups nested
    // deeper than kMaxReadDepth, throw ErrBadData.
    UnitGroup(ARCBase &archive, Basis *owner);
    // While present, leaves its corners' referrers; deletes the nested
    // document.
    ~UnitGroup() override;

    int32_t kind() const override { return KindUnitGroup; }
    void forget(Base *object) override;
    void collectPoints(ObjectList &list) override;
    void reverse() override {}
    // No owner, corners, attributes or flag word; the correction flag and
    // the content rectangle carried; the nested document holds copies of
    // the nested units and what they use.
    Base *clone() const override;
    void saveData(ARCBase &archive) override;
    // A corner slot naming an object that is no point throws ErrBadData.
    void relink(const RelinkTable &table) override;
    // The bounds meet the rectangle (both normalised; edges count).
    bool quickHit(const FloatRect &rect) override;
    // Inside the corner outline by the even-odd rule; the tolerance is not
    // used.
    bool hitPoint(const TmpPoint<float> &p, float tolerance) override;
    bool hitFill(const TmpPoint<float> &p) override;
    Pt *point(int index) const override { return index >= 0 && index < 4 ? corners[index] : nullptr; }
    // As a bezier segment's; none for an index outside 0..3.
    Undo *setPoint(int index, Pt *point, bool wantUndo) override;
    int pointCount() const override { return 4; }
    // Appends one polygon: straight cubics through the corners.
    Attr *curves(TmpPolyPolygon<float> &list, bool useWork, bool fromPathHead, bool setMark) override;
    void outlines(Array<GStroke *> &shapes, bool working) override;
    // Another group is marked changed; nothing is exchanged.
    void swapProps(Unit *other) override;
    uint8_t getFlag() const override { return correctionFlag; }
    void setFlag(uint8_t value) override { correctionFlag = value; }
    // The corners united with the bounds of the nested units.
    FloatRect &computeBounds(FloatRect &out) override;
    int storedPointCount() const override { return 4; }
    int32_t storedPointId(int i) const override { return cornerIds[i]; }

    // The present corners in order, closed.
    void cornerOutline(TmpPolygon<float> &poly, bool useWork) const;

    Basis *content;
    FloatRect contentRect;
    uint8_t correctionFlag;
    Pt *corners[4];

private:
    int32_t cornerIds[4];
};

} // namespace FStroke
} // namespace QZ
