#pragma once
#include "framework/stroke/Unit.h"

namespace QZ {
namespace FStroke {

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

    int32_t kind() const override { return KindUnitBez; }
    void collectPoints(ObjectList &list) override;
    // Swaps the ends and the handles; path links and bounds stay.
    void reverse() override;
    // No points, owner or attributes; the option bytes and flags carried.
    Base *clone() const override;
    void saveData(ARCBase &archive) override;
    // A point slot naming an object that is no point throws ErrBadData.
    void relink(const RelinkTable &table) override;
    Pt *point(int index) const override { return index >= 0 && index < 4 ? points[index] : nullptr; }
    int pointCount() const override { return 4; }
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
