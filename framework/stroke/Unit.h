#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/Base.h"

namespace QZ {

class GStroke;

namespace FStroke {

class Attr;
class Pt;
class TextAttrSet;
class Undo;
class UndoAry;

// Curves of a unit for drawing: the polygon list, the painting attribute
// and the kind.
struct CurveRecord {
    TmpPolyPolygon<float> curves;
    Attr *attr = nullptr;
    int32_t kind = 0;
};

// Common base of the drawable objects: points through the kind's own
// slots, up to three attributes, the lock flag and the bounds cache.
class Unit : public Base {
public:
    static constexpr int32_t kLocked = 1;

    explicit Unit(Basis *owner = nullptr);
    // Common record and the unit part; ids wait for relink.
    Unit(ARCBase &archive, Basis *owner);
    // Leaves the dependents of its attributes.
    ~Unit() override;

    bool isUnit() const override { return true; }
    // Its attribute slots, then the path links.
    void forget(Base *object) override;
    // Leaves the referrers of each point (kinds call it from their
    // destructors while present).
    void leaveReferrers() override;
    // The anchor too; sets boundsDirty and tells the owner document.
    void markChanged() override;
    bool isBoundsDirty() const override { return boundsDirty != 0; }
    FloatRect &bounds(FloatRect &out) override;
    void saveData(ARCBase &archive) override;
    // Anchor and attribute slots. An attribute slot naming an object that is
    // no attribute throws ErrBadData.
    void relink(const RelinkTable &table) override;

    virtual bool quickHit(const FloatRect &rect);
    virtual bool hitPoint(const TmpPoint<float> &p, float tolerance);
    virtual bool hitFill(const TmpPoint<float> &p);
    virtual Pt *point(int index) const;
    virtual Undo *setPoint(int index, Pt *point, bool wantUndo);
    virtual int pointCount() const;
    // Re-fits the content to the outline; callers pass 0.5, 0.5.
    virtual Undo *fit(bool wantUndo, bool useWork, bool useAnchor, float ax, float ay);
    virtual Attr *curves(TmpPolyPolygon<float> &list, bool useWork, bool fromPathHead, bool setMark);
    virtual void outlines(Array<GStroke *> &shapes, bool flag);
    // Each slot's attribute not yet listed, slot 0 first.
    virtual void collectAttrs(ObjectList &list);
    virtual Attr *firstAttr();
    virtual void swapProps(Unit *other);
    virtual uint8_t getFlag() const;
    virtual void setFlag(uint8_t value);
    // Bounding box of the present points' positions; invalid without points.
    virtual FloatRect &computeBounds(FloatRect &out);
    virtual bool referencePoint(TmpPoint<float> &out, bool useWork, bool useGiven, float x, float y);

    // Applies set (and a new code page 932 text, when given) to a clone of
    // each string attribute of the unit, with the mesh changes a new
    // direction or text mode needs. None without a string attribute or
    // without wantUndo; fontReplaced, when given, receives 1 when a face
    // was replaced.
    static UndoAry *applyTextAttr(Unit *unit, const TextAttrSet &set, const char *text, bool checkFonts,
                                  uint8_t *fontReplaced, bool wantUndo);

    // Puts attr into slot 0..2, moving this unit between the dependents of
    // the old and the new attribute.
    void setAttr(Attr *attr, int slot);
    Attr *attr(int slot) const { return attrs[slot]; }
    // Kind reference point, else the mean of the present points; out is left
    // alone without points.
    void centroid(TmpPoint<float> &out, bool useWork, bool useStored, float x, float y);
    bool isLocked() const { return flags & kLocked; }
    // Fills the record from curves (from the path head, marking segments);
    // returns the kind.
    int32_t getCurves(CurveRecord &record, bool useWork);

    // Ids read from a record, for the reader's drop passes (-1 once relinked
    // or for a unit made in memory).
    int32_t storedAttrId(int slot) const { return attrIds[slot]; }
    virtual int storedPointCount() const { return 0; }
    virtual int32_t storedPointId(int) const { return -1; }

    FloatRect boundsCache;
    uint8_t boundsDirty;
    uint8_t mark;
    Base *anchor;
    Attr *attrs[3];
    int32_t flags;

protected:
    int32_t anchorId;
    int32_t attrIds[3];
};

} // namespace FStroke
} // namespace QZ
