#pragma once
#include "framework/core/Point.h"
#include "framework/stroke/Base.h"

namespace QZ {

class FBitmap;
class GStroke;

namespace FStroke {

class Attr;
class AttrBitmapFrame;
class AttrColor;
class TextAttrSet;
class Drafter;
class Undo;
class UndoAry;
class UndoActiveDel;
class UndoActiveDelAll;
class Unit;
class View;

// A vector document (kind 1024): the head of the ring that owns its points,
// units, attributes and bitmap objects, with its views, selection and guide
// lists. Drawing order is creation order (oldest first).
class Basis : public Base {
public:
    // contentMode -1 accepts and keeps every clipboard content.
    explicit Basis(Basis *owner = nullptr, int32_t contentMode = -1);
    // Reads a document record. Damaged data (wrong markers, lying lengths
    // or counts, ids outside the record, objects of the wrong kind where a
    // reference needs another) throws ErrBadData; nothing read survives.
    Basis(ARCBase &archive, Basis *owner);
    // Detaches the drafter, deletes every object of the ring and leaves the
    // views without a document.
    ~Basis() override;

    int32_t kind() const override { return KindBasis; }
    bool isBasis() const override { return true; }
    // Every unit, in creation order.
    void markChanged() override;
    void saveData(ARCBase &archive) override;

    // Ring operations on an object that is in no ring: link puts it at the
    // newest end, linkOlderThan right after reference in ring order (one
    // step older; none means link). Both set owner and present and notify.
    void link(Base *object);
    void linkOlderThan(Base *reference, Base *object);
    Undo *insert(Base *object, bool wantUndo, bool ownsWhenOut);
    // Takes an object out of the ring (its ring links then point to itself).
    void unlink(Base *object);

    // A copy through a memory archive: same objects, selection and header,
    // without views, drafter or guides.
    Basis *duplicate();

    void notifyUnitChanged(Unit *unit);
    void setViewsEditMode(bool flag);
    void showTrackShape(const GStroke &shape);
    void clearTrackShapes();

    ObjectList &activeList() { return selection; }

    // The topmost unlocked unit at a point (document units): newest first,
    // a unit whose bounds grown by tol hold the point and whose point test
    // accepts it, else a path head whose fill holds it. None when no unit
    // answers.
    Unit *unitAt(const TmpPoint<float> &point, float tol);

    // Collections, appended to the caller's list in ring order (newest first).
    using Base::collectPoints;
    void collectPoints(ObjectList &list, bool withHandles);
    void getUnits(ObjectList &list);
    void getAttrs(ObjectList &list);
    void collectGuideAttrs(ObjectList &list);

    // Creation-order walk: the oldest object first, none after the newest.
    Base *oldest() const { return ringPrev == this ? nullptr : ringPrevObject(); }
    Base *newerThan(const Base *o) const { return o->ringPrev == this ? nullptr : o->ringPrevObject(); }
    int objectCount() const;

    // Selection (each change dirties the guides and notes the change).
    UndoActiveDelAll *deselectAll(bool wantUndo);
    UndoAry *select(Base *object, bool wantUndo, bool exclusive);
    UndoActiveDel *deselect(Base *object, bool wantUndo);
    int invalidateViews(bool setGuidesDirty);
    void noteChange() { changePending = 1; }
    // Every point of the selected objects and their handles, once each.
    void collectActivePoints(ObjectList &out);
    // Moves the active points by offset, without undo; false when none.
    bool moveActivePoints(const TmpPoint<float> &offset);

    // ---- edits of units and attributes: each returns the records that undo
    // it with wantUndo, and builds and deletes them without.

    // Copies units with the points, slot-0 attributes and (with deepBitmaps)
    // bitmap objects they use, shared objects shared among the copies; out
    // gets the point, unit, attribute and bitmap copies in that order.
    // Nothing is linked into a document.
    static void copyUnits(const ObjectList &units, ObjectList &out, bool deepBitmaps);
    // The attributes common to the active units' text, or none; the caller
    // owns the set.
    TextAttrSet *activeTextAttr();
    // Scales, turns and moves the active points (or every point) through one
    // matrix: scale about scaleAt (else the fractions of the points' box),
    // then turn about rotateAt (else its fractions), then offset.
    UndoAry *transformActive(bool activeOnly, float angle, float sx, float sy, const TmpPoint<float> *offset,
                             float rotateAtX, float rotateAtY, const TmpPoint<float> *rotateAt, float scaleAtX,
                             float scaleAtY, const TmpPoint<float> *scaleAt, bool wantUndo, bool withAttributes,
                             bool fitUnits, bool keepBitmapShape, int32_t scaleSizes);
    // Takes object out with what no longer makes sense without it: a
    // point's units, a unit's points no other unit uses and its slot-0
    // attribute when no other unit holds it. Never touches the selection.
    UndoAry *remove(Base *object, bool wantUndo, bool ownsWhenOut);
    // Align (1 to 6), distribute (7 to 10) or centre in frame (11) the
    // active paths, each moved as one rigid group; none when nothing moved.
    UndoAry *arrangeActive(int32_t type, const FloatRect *frame, bool wantUndo);
    // The units named name (creation order), or the active units for none.
    void findUnits(ObjectList &out, const char *name);
    // The head of each active path once (the tool layer's getActivePathHeads).
    void collectActivePaths(ObjectList &out);
    // Sets each active unit's correction flag and refits it (the tool
    // layer's setUnitFlag).
    UndoAry *setActiveUnitFlag(uint8_t value, bool wantUndo);
    // Gives each active mesh that takes patterns the pattern and refits it
    // (the tool layer's applyMeshPattern).
    UndoAry *applyMeshPatternToActive(int32_t columns, int32_t rows, const TmpPoint<float> *nodes, bool p4, bool p5,
                                      bool p6, bool p7, bool wantUndo);
    UndoAry *setActiveColor(const AttrColor *values, bool recolour, bool wantUndo);
    AttrColor *activeColor(bool recolour);
    AttrBitmapFrame *activeFrameAttr();
    UndoAry *setActiveFrameAttr(const AttrBitmapFrame *values, bool wantUndo);
    // Puts a clone of attr into slot 0 of the first named (or active)
    // segment of each path whose slot 0 holds kind (512: any) and empties
    // slot 0 of that path's other named segments.
    UndoAry *replaceAttr(const char *name, Attr *attr, int32_t kind, bool clearPlaceholders, bool wantUndo);
    // Fills the first named (or active) segment of each path with a frame
    // attribute on a flattened 8-bit RGB copy of bitmap (frame values as the
    // frame attribute's constructor takes them, data/size its user data),
    // emptying slot 0 of the path's other named segments.
    UndoAry *setBitmapFrame(const char *name, FBitmap *bitmap, int32_t type, float sizeX, float sizeY, float width,
                            float paramA, float paramB, float angle, bool clearPlaceholders, const void *data,
                            int32_t size, bool wantUndo);
    // Road attributes take the next road number; others are left alone.
    void numberRoad(Attr *attr);
    void setAllMarks(uint8_t value);

    Array<View *> views;
    ObjectList selection;
    Base *roadEditAttr;
    Base *roadEditUnit;
    Base *roadEditPath;
    ObjectList guideUnits;
    ObjectList guidePointUnits;
    ObjectList guidePoints;
    ObjectList guideUnitNodes;
    ObjectList guidePathUnits;
    ObjectList guideFreeNodes;
    ObjectList guideHandles;
    uint8_t guidesDirty;
    uint8_t changePending;
    uint8_t viewFlag;
    uint8_t editable;
    int32_t contentMode;
    uint8_t centreValid;
    TmpPoint<float> centre;
    uint8_t spareFlag;
    FloatRect frameRect;
    float resolution;
    int32_t roadCounter;
    uint8_t notifyViews;
    Drafter *drafter;

private:
    void initFields(int32_t mode);
    void readData(ARCBase &archive);
    void readHeader(ARCBase &archive);
    void deleteObjects();
};

} // namespace FStroke
} // namespace QZ
