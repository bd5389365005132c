// Applying a text attribute set to a unit's texts, with the mesh changes
// that a new writing direction or text mode needs.
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <cstring>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// Directions 3, 4 and 5 count as vertical; any other value, 2 and 6 included, counts as
// horizontal.
bool verticalDirection(int32_t d) { return d >= 3 && d <= 5; }

// Takes ownership of the record at once, so callers may pass a fresh new or a released pointer: if
// the list cannot grow, the record is deleted before the exception goes on. A null record is
// ignored, because fit and setGrid return none when there is nothing to record.
void append(UndoAry &list, Undo *record)
{
    if (!record)
        return;
    try {
        list.append(record);
    } catch (...) {
        delete record;
        throw;
    }
}

// The mesh's anchor fields as fractions of its content before the quarter
// turns: the inverse of the turn the anchor is stored with.
void contentAnchor(const UnitMesh &m, float &ax, float &ay)
{
    // Undoes the first switch of meshAnchor. With one quarter turn the content anchor (0, 0.25) is
    // stored as (0.75, 0); here fx = 0.75 and fy = 0 give back ax = 0 and ay = 1 - 0.75 = 0.25.
    // The two switches have to change together.
    const float fx = m.anchorX, fy = m.anchorY;
    switch (m.quarterTurns & 3) {
    case 0: ax = fx; ay = fy; break;
    case 1: ax = fy; ay = 1 - fx; break;
    case 2: ax = 1 - fx; ay = 1 - fy; break;
    default: ax = 1 - fy; ay = fx; break;
    }
}

// Every point of the mesh moved onto its centroid (one point-move record).
void collapseFrame(UnitMesh &mesh, UndoAry &own)
{
    // A point can sit in several slots, so it is collected once and then recorded and moved once.
    // Empty slots are skipped.
    ObjectList points(0, 64);
    for (int i = 0; i < mesh.pointCount(); ++i)
        if (Pt *p = mesh.point(i))
            if (points.find(p) < 0)
                points.append(p);
    // The record has to be made before setPosition runs, while the points are still where an undo
    // must put them back.
    append(own, new UndoPtModify(points));
    TmpPoint<float> at(0, 0);
    mesh.centroid(at, false, true, 0.5f, 0.5f);
    for (int i = 0; i < points.count; ++i)
        static_cast<Pt *>(points[i])->setPosition(at, false, true);
}

// The mesh's anchor from the content anchor (ax, ay): turned by the mesh's
// quarter turns, and across when the text turns between horizontal and
// vertical (vertical: the direction before).
void meshAnchor(UnitMesh &mesh, float ax, float ay, bool turnsAcross, bool vertical)
{
    // Works in fractions of the content, so a turn only swaps the two values and mirrors one of
    // them (1 - value).
    float nx, ny;
    switch (mesh.quarterTurns & 3) {
    case 0: nx = ax; ny = ay; break;
    case 1: nx = 1 - ay; ny = ax; break;
    case 2: nx = 1 - ax; ny = 1 - ay; break;
    default: nx = ay; ny = 1 - ax; break;
    }
    // Going from horizontal to vertical, the top-left anchor (0, 0) becomes (1, 0), the top right.
    // The other branch is the exact inverse and takes (1, 0) back to (0, 0). Copies are needed
    // because nx is overwritten before ny is computed.
    if (turnsAcross) {
        const float tx = nx, ty = ny;
        if (!vertical) {
            nx = 1 - ty;
            ny = tx;
        } else {
            nx = ty;
            ny = 1 - tx;
        }
    }
    mesh.anchorX = nx;
    mesh.anchorY = ny;
}

// The set's first extra block becomes the string's extra data; without one
// the string's goes.
void takeExtraBlock(const TextAttrSet &set, AttrString &clone)
{
    // Further blocks in the set are not used. An empty first block still counts as a block: it
    // leaves the string with zero bytes of extra data, and the copy is skipped.
    if (set.extraBlocks.count > 0) {
        const AlignedBuf *b = set.extraBlocks[0];
        clone.extraData.resize(b->count);
        if (b->count > 0)
            std::memcpy(clone.extraData.data, b->data, static_cast<size_t>(b->count));
    } else if (clone.extraData.count > 0) {
        clone.extraData.release();
    }
}

} // namespace

// Changes a clone of each text and then swaps it into its slot, so the old string stays intact for
// the undo record. Mesh fields and points are changed in place, after their records are made. The
// changes remain whether or not undo is wanted; wantUndo decides whether the caller receives the
// records and owns them.
UndoAry *Unit::applyTextAttr(Unit *unit, const TextAttrSet &set, const char *text, bool checkFonts,
                             uint8_t *fontReplaced, bool wantUndo)
{
    if (fontReplaced)
        *fontReplaced = 0;
    const int32_t mask = set.mask();
    UnitMesh *mesh = unit->kind() == KindUnitMesh ? static_cast<UnitMesh *>(unit) : nullptr;
    std::unique_ptr<UndoAry> result(new UndoAry);
    bool found = false;
    // Collected over all slots, so that the closing fit runs once for the unit, after the last
    // string is in place.
    bool toFit = false;
    for (int slot = 0; slot < 3; ++slot) {
        Attr *old = unit->attr(slot);
        if (!old || old->kind() != KindAttrString)
            continue;
        found = true;
        if ((set.chip.mask & 0x438) || text)
            toFit = true;
        std::unique_ptr<AttrString> clone(static_cast<AttrString *>(old->cloneAttr()));
        uint8_t replaced = 0;
        clone->applyTextAttr(set, text, checkFonts, &replaced);
        if (replaced && fontReplaced)
            *fontReplaced = 1;
        // The direction before this set: the string's own application may
        // already have taken the new one, so read it from the old text.
        const int32_t oldDirection = static_cast<AttrString *>(old)->direction;
        // From here on, ax and ay are content fractions seen in the old direction; meshAnchor
        // turns them across at the end if the new direction needs it.
        const bool vertical = verticalDirection(oldDirection);
        float ax = 0, ay = 0;
        if (mesh)
            contentAnchor(*mesh, ax, ay);

        if (mask & TextAttrSet::FieldStringMode)
            clone->mode = set.stringMode;
        if (mask & TextAttrSet::FieldAlignment) {
            clone->alignment = set.alignment;
            // Alignment 0, 1, 2 gives 0, 0.5, 1 along the line: in ax for horizontal text, in ay
            // for vertical text. A value outside 0 to 2 is stored in the string but leaves the
            // anchor as it was.
            const float along = set.alignment == 0 ? 0.0f : set.alignment == 1 ? 0.5f : 1.0f;
            if (set.alignment >= 0 && set.alignment <= 2)
                (vertical ? ay : ax) = along;
        }
        bool directionChanged = false;
        if ((mask & TextAttrSet::FieldDirection) && set.direction != oldDirection) {
            clone->direction = set.direction;
            directionChanged = true;
            toFit = true;
        }

        std::unique_ptr<UndoAry> own(new UndoAry);
        bool memberMade = false;
        // Adds the unit's field record at most once per text, and has to be called before the
        // field it covers is changed.
        auto member = [&]() {
            if (!memberMade) {
                append(*own, new UndoUnitEmptyMember(unit));
                memberMade = true;
            }
        };
        bool gridStep = false;
        int32_t gridColumns = 0, gridRows = 0;
        Array<TmpPoint<float>> turned(0, 64);
        bool moreThanFour = false;
        if (mesh) {
            bool frameChanged = false;
            if (directionChanged && mesh->textMode == 0) {
                // Read while the mesh still holds the old string and its frame is still spread
                // out; both are gone by the time setGrid uses the positions. For vertical text the
                // counts are swapped, to match the upright layout relativeNodePositions delivers:
                // 2 columns by 3 rows become 3 by 2.
                gridColumns = vertical ? mesh->rows : mesh->columns;
                gridRows = vertical ? mesh->columns : mesh->rows;
                moreThanFour = mesh->relativeNodePositions(turned, true, false) > 4;
                gridStep = true;
                frameChanged = true;
            }
            if (set.chip.mask & 0x10) {
                append(*own, new UndoUnitEmptyMember(unit));
                memberMade = true;
                mesh->setFlag(1);
            }
            if (mask & TextAttrSet::FieldTextMode) {
                // Mode 2 only clears the correction flag and leaves the mesh's textMode and grid
                // alone. Other modes set the flag and, if the mode differs, build a new grid.
                if (set.textMode == 2) {
                    member();
                    mesh->setFlag(0);
                } else {
                    if (!mesh->getFlag()) {
                        member();
                        mesh->setFlag(1);
                    }
                    if (set.textMode != mesh->textMode) {
                        member();
                        TmpPoint<float> at(0, 0);
                        mesh->centroid(at, false, true, 0.5f, 0.5f);
                        // Mode 1 gets 4 x 1 cells, which is 2 * 5 * 5 + 4 = 54 slots; other modes
                        // get a single cell with 24. Each entry is the centroid, so the new grid
                        // starts as one point and gets its shape from the fit.
                        const int32_t c = set.textMode == 1 ? 4 : 1;
                        const int n = UnitMesh::slotCount(c, 1);
                        Array<TmpPoint<float>> same(0, n);
                        for (int i = 0; i < n; ++i)
                            same.append(at);
                        append(*result, mesh->setGrid(c, 1, same.items, false, true, true, set.textMode == 1,
                                                      wantUndo));
                        mesh->textMode = set.textMode;
                        frameChanged = true;
                    }
                }
            }
            if (mask & TextAttrSet::FieldCrossAlignment) {
                // For vertical text the scale runs the other way: 0 gives ax = 1, the right edge,
                // which meshAnchor turns into the top edge (0) if the text becomes horizontal.
                const int32_t k = set.crossAlignment;
                if (k >= 0 && k <= 2) {
                    if (vertical)
                        ax = k == 0 ? 1.0f : k == 1 ? 0.5f : 0.0f;
                    else
                        ay = k == 0 ? 0.0f : k == 1 ? 0.5f : 1.0f;
                }
            }
            // Skipped without the correction flag, so such a mesh keeps its present frame.
            if (frameChanged && mesh->getFlag()) {
                collapseFrame(*mesh, *own);
                // The collapsed frame is laid out again by the fit below.
                toFit = true;
            }
            if (mask & (TextAttrSet::FieldCrossAlignment | TextAttrSet::FieldAlignment)) {
                if (own->count == 0) {
                    append(*own, new UndoUnitEmptyMember(unit));
                    memberMade = true;
                }
                meshAnchor(*mesh, ax, ay, directionChanged && vertical != verticalDirection(set.direction), vertical);
            }
        } else if (unit->kind() == KindUnitBez && (mask & TextAttrSet::FieldTextMode)) {
            member();
            if (set.textMode != 2) {
                static_cast<UnitBez *>(unit)->circleText = set.textMode;
                toFit = true;
            }
        }

        if (directionChanged)
            clone->direction = set.direction;
        if (mask & TextAttrSet::FieldExtraBlocks)
            takeExtraBlock(set, *clone);

        // From here the mesh's own records belong to result, ahead of the attribute record that
        // follows.
        append(*result, own.release());
        AttrString *c = clone.get();
        // Linked while the unique_ptr still holds the clone, so a failing link does not leak it.
        if (unit->owner)
            unit->owner->link(c);
        clone.release();
        // Has to come before setAttr, while the slot still holds the old string.
        append(*result, new UndoSetAttr(unit, slot, true));
        unit->setAttr(c, slot);

        // The saved positions are relative to the frame, and a collapsed frame has no extent to
        // place them in. So fit spreads the corners first, for the new string, and setGrid then
        // places the nodes. Handles are built only if more than the four nodes of a plain cell
        // were stored.
        if (gridStep) {
            if (mesh->getFlag())
                append(*result, mesh->fit(wantUndo, false, false, 0.5f, 0.5f));
            append(*result, mesh->setGrid(gridColumns, gridRows, turned.items, true, false, false, moreThanFour, true));
        }
    }
    if (found && toFit)
        append(*result, unit->fit(wantUndo, false, false, 0.5f, 0.5f));
    // A null result therefore does not mean that nothing changed: without wantUndo the edits stand
    // and only their records are dropped.
    if (!found || !wantUndo)
        return nullptr;
    return result.release();
}

} // namespace FStroke
} // namespace QZ
