#pragma once
#include "framework/core/Point.h"
#include "framework/stroke/Base.h"

namespace QZ {

class GStroke;

namespace FStroke {

class Attr;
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
    // The refresh of every view, in list order.
    void refreshViews();
    void noteChange() { changePending = 1; }
    // Every point of the selected objects and their handles, once each.
    void collectActivePoints(ObjectList &out);
    // Moves the active points by offset, without undo; false when none.
    bool moveActivePoints(const TmpPoint<float> &offset);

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
