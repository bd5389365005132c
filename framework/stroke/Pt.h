#pragma once
#include "framework/core/Point.h"
#include "framework/stroke/Base.h"

namespace QZ {
namespace FStroke {

// A point of a vector document (kind 2): the committed position, saved and
// used for geometry, and a working copy that may move alone while the user
// drags.
class Pt : public Base {
public:
    explicit Pt(Basis *owner = nullptr, const char *name = nullptr);
    Pt(float x, float y, Basis *owner = nullptr);
    // Common record, then x, y and a skipped block.
    Pt(ARCBase &archive, Basis *owner);

    int32_t kind() const override { return KindPt; }
    bool isPt() const override { return true; }
    // Some bezier or mesh unit uses this point as a tangent handle.
    bool isHandle() const override;
    FloatRect &bounds(FloatRect &out) override;
    // No name, owner or links; both positions are this point's position.
    Base *clone() const override;
    void saveData(ARCBase &archive) override;

    // workOnly moves only workPosition; otherwise both move, and with notify
    // the units using the point are marked changed before and after.
    void setPosition(const TmpPoint<float> &xy, bool workOnly, bool notify);
    // The node points this handle belongs to (repeats kept).
    void nodesOfHandle(ObjectList &list);
    // The handle points of this node.
    void handlesOfNode(ObjectList &list);

    TmpPoint<float> position;
    TmpPoint<float> workPosition;
};

// A point and a copy of its two positions; swap exchanges them, so calling
// it twice restores the first state.
struct PtSnapshot {
    Pt *point = nullptr;
    TmpPoint<float> position;
    TmpPoint<float> workPosition;

    void take(Pt *p);
    void swap();
};

} // namespace FStroke
} // namespace QZ
