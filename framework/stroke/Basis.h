#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/Base.h"

namespace QZ {

class FBitmap;
class GStroke;

namespace FStroke {

class Attr;
class AttrBitmapFrame;
class AttrColor;
class AttrRoad;
class TextAttrSet;
class Drafter;
class GuideTable;
class Pt;
class RenderStroke;
struct CurveRecord;
class Undo;
class UndoAry;
class UndoActiveDel;
class UndoActiveDelAll;
class Unit;
class View;

// A unit and the correction flag to give it back (restoreUnitFlags).
struct UnitFlagPair {
    Unit *unit;
    uint8_t value;
};

// The control positions of a road laid along a unit, without drawing:
// fills out and answers whether there are any. The rasterizer installs it;
// without it a road has no control positions.
using RoadPositionsHook = bool (*)(Unit *unit, AttrRoad *road, Base *path, TmpPolygon<float> &out);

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
    // Each object deselected when selected, else selected; none for an
    // empty list.
    UndoAry *toggleSelect(const ObjectList &list, bool wantUndo, bool exclusive);
    // Appends every object (no checks) and records the list at once; none
    // for an empty list. (The tool layer calls it selectObjects.)
    UndoAry *selectList(const ObjectList &list, bool wantUndo);
    // Asks every view, in list order, to refresh its own cache.
    void refreshViews();
    // One notice to the drafter for the changes since the last flush.
    Basis *flushChangeNotice();
    // Locks the active units (dropping them from the selection), or unlocks
    // every locked unit and selects exactly those. None when nothing changed.
    UndoAry *setLock(bool lock, bool wantUndo);
    // The units picked as a whole, then (sorted by identity, without
    // repeats) every segment of a path one of whose points is picked,
    // except units all of whose nodes are picked. Adds those to
    // guidePointUnits.
    void getActiveUnits(ObjectList &out);
    // fit on every active unit but except; records only with wantUndo and
    // without useWork.
    UndoAry *fitAll(bool wantUndo, bool useWork, Unit *except, bool flag, float ax, float ay);

    // Guide lists (rebuilt only when guidesDirty; true when rebuilt). The
    // tool layer calls rebuildGuides updateGuides.
    bool rebuildGuides();
    Unit *guideUnitAt(const TmpPoint<float> &point, float tol);
    // A point of guidePoints, then guideUnitNodes, within tol in x and y.
    // (The tool layer calls it activePointAt.)
    Pt *guidePointAt(const TmpPoint<float> &point, float tol);
    void restoreUnitFlags(const Array<UnitFlagPair> &pairs);
    // Copies the units of guideUnits, then guidePointUnits, with copyUnits.
    void copyGuideUnits(ObjectList &out, bool deepBitmaps);

    // Edit guides: built into the document's own table (only when the
    // guide lists were rebuilt; roads always), then copied into table.
    void buildEditGuides(GuideTable &table, bool withPathUnits);
    void buildLineGuides(GuideTable &table);
    void buildPathGuides(GuideTable &table);
    void buildRoadGuides(GuideTable &table);
    void editGuidesInto(GuideTable &table, bool withPathUnits);
    void pathGuidesInto(GuideTable &table);
    void lineGuidesInto(GuideTable &table);
    void roadGuidesInto(GuideTable &table);
    // A point marker at every point of the document, handles included
    // (the views' all-guides mode).
    void allPointGuidesInto(GuideTable &table);
    static RoadPositionsHook roadPositionsHook;

    // Walks in creation order over the drawables (see BasisWalk.cpp).
    void collectRoadEnds(RenderStroke &context, const TmpPoint<float> *offset);
    // Draws every unit, or with index >= 0 only the index-th unmarked
    // unit (true then). clip culls by bounds (touching edges count).
    bool renderUnits(RenderStroke &context, void *ops, const TmpPoint<float> *offset, const FloatRect *clip,
                     int index);
    // One record per path (all, or the selected ones); the caller owns them.
    void getCurveRecords(Array<CurveRecord *> &records, bool all);
    void getOutlineCurves(TmpPolyPolygon<float> &list, bool all);
    // Four-point groups of the bezier segments meeting rect (none: all).
    // (The tool layer calls it outlineCurvesIn.)
    void collectBezierSegments(TmpPolygon<float> &points, const FloatRect *rect);
    // One new outline shape per active unit, from working positions; the
    // caller owns them.
    void activeOutlines(Array<GStroke *> &shapes);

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
    // A new text unit: a 1 x 1 mesh between two opposite corners holding a
    // string attribute with text (code page 932) under attrSet (none: centred
    // both ways), fitted to it; with select it alone is selected. The array
    // undoes the whole unit; none without wantUndo. No text adds nothing (an
    // empty array with wantUndo).
    UndoAry *newStringUnit(const TmpPoint<float> &corner1, const TmpPoint<float> &corner2, const char *text,
                        const TextAttrSet *attrSet, const char *name, bool select, bool wantUndo);
    // A new picture unit centred on centre: a 1 x 1 mesh over a bitmap object
    // holding a copy of bitmap (one flattened RGB raster with alpha unless it
    // is a single layer with planes), sized by the two resolutions. The
    // caller keeps bitmap.
    UndoAry *newBitmapUnit(const TmpPoint<float> &centre, FBitmap *bitmap, bool select, bool wantUndo);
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
    GuideTable *guideTable; // owned, capacity 10000

private:
    void initFields(int32_t mode);
    void readData(ARCBase &archive);
    void readHeader(ARCBase &archive);
    void deleteObjects();
};

} // namespace FStroke
} // namespace QZ
