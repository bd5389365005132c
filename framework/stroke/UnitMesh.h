#pragma once
#include "framework/core/Array.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

struct MeshPatch;

// The content of attribute slot 0 (a text or a picture) warped through a
// grid of bicubic patches (kind 260). Slots 0..3 are the frame corners
// (top-left, top-right, bottom-right, bottom-left); node (i, j) of row i
// and column j sits in slot 4 + 5 (i (columns + 1) + j), followed by its
// handles towards the node above, right, below and left. Any slot may be
// empty.
class UnitMesh : public Unit {
public:
    // Handle offsets from a node's slot.
    enum Handle { HandleUp = 1, HandleRight = 2, HandleDown = 3, HandleLeft = 4 };

    // Empty slots for a grid of columns x rows cells (both at least 1).
    UnitMesh(int32_t columns, int32_t rows, Basis *owner = nullptr);
    // Common record, unit part and the mesh's fields; point ids wait for
    // relink. Zero counts and a slot table longer than the record throw
    // ErrBadData.
    UnitMesh(ARCBase &archive, Basis *owner);
    // While present, leaves its points' referrers.
    ~UnitMesh() override;

    int32_t kind() const override { return KindUnitMesh; }
    void forget(Base *object) override;
    void collectPoints(ObjectList &list) override;
    void reverse() override {}
    // Same counts, empty slots, no owner or attributes; every field of the
    // mesh but the node flags carried, and the flag word.
    Base *clone() const override;
    void saveData(ARCBase &archive) override;
    // A slot naming an object that is no point throws ErrBadData.
    void relink(const RelinkTable &table) override;
    // The bounds meet the rectangle (both normalised; edges count).
    bool quickHit(const FloatRect &rect) override;
    // Only without content: some vertex of the flattened grid lines within
    // tolerance in x and in y.
    bool hitPoint(const TmpPoint<float> &p, float tolerance) override;
    // Only with content: inside the flattened border by the even-odd rule.
    bool hitFill(const TmpPoint<float> &p) override;
    Pt *point(int index) const override { return index >= 0 && index < slots.count ? slots[index] : nullptr; }
    // Records UndoSetPt when asked; none for an index outside the slots.
    Undo *setPoint(int index, Pt *point, bool wantUndo) override;
    int pointCount() const override { return slotCount(columns, rows); }
    // Lays frame and grid out for the content's size around the anchor:
    // straight, or bent on an arc around the document's centre. Returns
    // the positions' record when asked and something moved, else none.
    Undo *fit(bool wantUndo, bool working, bool useAnchor, float ax, float ay) override;
    // One open polygon per grid row, then per grid column; returns slot 0.
    Attr *curves(TmpPolyPolygon<float> &list, bool useWork, bool fromPathHead, bool setMark) override;
    void outlines(Array<GStroke *> &shapes, bool working) override;
    // With another mesh: exchanges the layout fields (not the node flags).
    void swapProps(Unit *other) override;
    uint8_t getFlag() const override { return correctionFlag; }
    void setFlag(uint8_t value) override { correctionFlag = value; }
    // The points' box grown by the content's decorations, and for a text
    // with a source text the frame that text would need.
    FloatRect &computeBounds(FloatRect &out) override;
    // The document position of the frame-relative point (anchor, or x, y
    // with useGiven); false without the correction flag or a needed point.
    bool referencePoint(TmpPoint<float> &out, bool useWork, bool useGiven, float x, float y) override;
    int storedPointCount() const override { return slotIds.count; }
    int32_t storedPointId(int i) const override { return slotIds[i]; }

    uint8_t getFlag2() const { return patternable; }
    void setFlag2(uint8_t value) { patternable = value; }

    static int slotCount(int32_t columns, int32_t rows) { return (rows + 1) * (columns + 1) * 5 + 4; }
    int nodeSlot(int row, int column) const { return 4 + 5 * (row * (columns + 1) + column); }
    Pt *node(int row, int column) const { return slots[nodeSlot(row, column)]; }
    Pt *handle(int row, int column, Handle h) const { return slots[nodeSlot(row, column) + h]; }

    // Empty slots and node flags of 1 for the current counts; the old
    // points do not leave their referrers (callers empty the slots first).
    void allocatePoints();
    // New counts, the corners kept; with wantUndo the record of the old.
    Undo *changeDimension(int32_t columns, int32_t rows, bool wantUndo);
    // out[i] = corner i for each present corner; returns how many.
    int getPoints4(TmpPoint<float> out[4], bool useWork) const;
    // Appends the bezier chain of grid row index (or column, vertical).
    void gridLine(TmpPolygon<float> &list, int index, bool vertical, bool reversed, bool useWork) const;
    // The closed chain around the grid from the top-left node (the
    // rasterizer's borderBeziers). The list is emptied first.
    void borderOutline(TmpPolygon<float> &list, bool useWork) const;
    // For a 1 x 1 mesh with its four nodes and no handles: the nodes from
    // the top-left round, moved by offset when given; else none. Owned by
    // the caller.
    TmpPolygon<float> *plainQuad(const TmpPoint<float> *offset) const;
    // The patches of every cell, row by row, moved by offset when given, in
    // a new[] array the caller deletes (the rasterizer's patchGrid). None
    // when a node or handle the layout names is missing.
    MeshPatch *patches(int &outColumns, int &outRows, const TmpPoint<float> *offset) const;
    // The slots of a columns x rows grid row by row (node, then the handles
    // that point into the grid: up, down, left, right) into listA; listB the
    // same, or with turned the matching slots of the grid turned by a
    // quarter turn (rows x columns cells).
    static void gridOrder(int32_t columns, int32_t rows, bool turned, Array<int32_t> &listA, Array<int32_t> &listB,
                          bool withHandles);
    // The frame-relative (or with keepAbsolute document) positions of the
    // grid's points, in the layout of the upright grid for vertical text,
    // at out[slot - 4]; out is sized to pointCount() - 4 first. Returns how
    // many were stored (0 without all four corners).
    int relativeNodePositions(Array<TmpPoint<float>> &out, bool checkDirection, bool keepAbsolute);
    // Replaces the grid by a columns x rows grid of new points from
    // positions (indexed by slot when absolute, by slot - 4 relative to the
    // frame otherwise; the caller gives every entry gridOrder names). None,
    // and nothing changed, without all four corners; with wantUndo the
    // records of the whole change.
    UndoAry *setGrid(int32_t columns, int32_t rows, const TmpPoint<float> *positions, bool checkDirection,
                     bool absolute, bool withCorners, bool withHandles, bool wantUndo);
    // The layout of fit for a content of width L and height R before the
    // quarter turns; corners (may be none) replace the new straight frame.
    Undo *fitToSize(float width, float height, const TmpPoint<float> *corners, bool wantUndo, bool working,
                    bool useAnchor, float ax, float ay);
    // A free text (no correction flag, a straight frame) whose content was
    // oldWidth x oldHeight before its text changed: the frame is laid out
    // for the new content at the scale it had to the old one, around the
    // anchor, so the glyphs keep their proportions. None when nothing moves
    // (a corrected mesh fits itself; an arc, no text, the same size).
    Undo *refitFreeText(float oldWidth, float oldHeight, bool wantUndo);

    Array<Pt *> slots;
    Array<uint8_t> nodeFlags;
    int32_t columns;
    int32_t rows;
    float sizeX;
    float sizeY;
    float arcAngle;
    float anchorX;
    float anchorY;
    uint8_t correctionFlag;
    uint8_t patternable;
    uint8_t textMode;
    uint8_t quarterTurns;
    uint8_t extraFlag1;
    uint8_t extraFlag2;

private:
    bool isVerticalText() const;
    void distinctPoints(ObjectList &list) const;
    Undo *fitStraight(float L, float R, const TmpPoint<float> *given, bool record, bool working, float ax, float ay);
    Undo *fitArc(float L, float R, bool record, bool working, bool useAnchor, float ax, float ay);

    Array<int32_t> slotIds;
};

// The grid counts of a mesh; Do puts the recorded counts back and keeps
// the ones it replaced.
class UndoUnitMeshChgDimension : public Undo {
public:
    // Keeps the mesh's node flags too: a new dimension starts them anew.
    UndoUnitMeshChgDimension(UnitMesh *m, int32_t c, int32_t r);
    void Do() override;

    UnitMesh *mesh;
    int32_t columns;
    int32_t rows;
    Array<uint8_t> nodeFlags;
};

// Marks the unit changed, both ways.
class UndoSetDirty : public Undo {
public:
    explicit UndoSetDirty(Unit *u) : unit(u) {}
    void Do() override;

    Unit *unit;
};

// Sets a text mesh's anchor (the point its text is aligned on) from its
// string's alignment and direction and the mesh's quarter turns, as a read
// document has it; a mesh of no text is left alone.
void anchorTextMesh(UnitMesh &mesh);

} // namespace FStroke
} // namespace QZ
