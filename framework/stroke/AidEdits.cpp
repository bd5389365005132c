// The vector edit aids on the drafter's document: each runs one document
// operation (or a few) inside one drafter step.
#include "framework/core/OwnPtr.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/MeshPattern.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

using P = TmpPoint<float>;

// One drafter step around edit, which gives the records to keep (none for
// nothing); nothing without a document.
template <typename Edit>
void step(Drafter &drafter, void *view, Edit edit)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return;
    drafter.beginUndo(view);
    if (Undo *record = edit(*doc))
        drafter.addUndo(record);
    drafter.endUndo();
}

const char *orNone(const String &s) { return s.isEmpty() ? nullptr : s.c_str(); }

} // namespace

void AidEditBringFrontBehind::run(Drafter &drafter)
{
    drafter.reorderActive(view, toBack != 0, mode, true);
    done = 1;
}

void AidUnitLock::run(Drafter &drafter)
{
    step(drafter, view, [](Basis &doc) { return doc.setLock(true, true); });
    done = 1;
}

void AidUnitUnlock::run(Drafter &drafter)
{
    step(drafter, view, [](Basis &doc) { return doc.setLock(false, true); });
    done = 1;
}

void AidUnitCrct::run(Drafter &drafter)
{
    step(drafter, view, [this](Basis &doc) { return doc.setActiveUnitFlag(value, true); });
    done = 1;
}

void AidUnitArrange::run(Drafter &drafter)
{
    step(drafter, view,
         [this](Basis &doc) { return doc.arrangeActive(mode, frame.isValid() ? &frame : nullptr, true); });
    done = 1;
}

AidNewString::AidNewString(void *v, const P &at, const char *faceName, const TextAttrSet *set, const char *string)
    : AidNewString(v, at, at, faceName, set, string)
{
}

AidNewString::AidNewString(void *v, const P &at, const P &secondPoint, const char *faceName, const TextAttrSet *set,
                           const char *string)
    : Aid(v), position(at), second(secondPoint), face(faceName), text(string), attrSetGiven(set ? 1 : 0)
{
    if (set)
        attrSet = *set;
}

void AidNewString::run(Drafter &drafter)
{
    step(drafter, view, [this](Basis &doc) -> Undo * {
        OwnPtr<UndoAry> records(new UndoAry);
        if (Undo *r = doc.deselectAll(true))
            records->append(r);
        if (Undo *r = doc.newStringUnit(position, second, text.c_str(), attrSetGiven ? &attrSet : nullptr, orNone(face),
                                     true, true))
            records->append(r);
        return records.release();
    });
    done = 1;
}

void AidNewBitmap::run(Drafter &drafter)
{
    step(drafter, view, [this](Basis &doc) -> Undo * {
        OwnPtr<UndoAry> records(new UndoAry);
        if (Undo *r = doc.deselectAll(true))
            records->append(r);
        if (Undo *r = doc.newBitmapUnit(position, bitmap, true, true))
            records->append(r);
        return records.release();
    });
    done = 1;
}

void AidReplaceAttr::run(Drafter &drafter)
{
    step(drafter, view, [this](Basis &doc) { return doc.replaceAttr(orNone(name), attr, attrKind, flag != 0, true); });
    done = 1;
}

AidSetBitmapFrame::AidSetBitmapFrame(void *v, const char *frameName, FBitmap *picture, int32_t frameType, float sx,
                                     float sy, float w, float a, float b, float turn, uint8_t clear, const void *block,
                                     int size)
    : Aid(v), name(frameName), bitmap(picture), type(frameType), sizeX(sx), sizeY(sy), width(w), paramA(a), paramB(b),
      angle(turn), clearPlaceholders(clear)
{
    if (block && size > 0) {
        data.allocBytes(size);
        std::memcpy(data.data, block, static_cast<size_t>(size));
    }
}

void AidSetBitmapFrame::run(Drafter &drafter)
{
    step(drafter, view, [this](Basis &doc) {
        return doc.setBitmapFrame(orNone(name), bitmap, type, sizeX, sizeY, width, paramA, paramB, angle,
                                  clearPlaceholders != 0, data.data, data.count, true);
    });
    done = 1;
}

void AidChgActiveUnitMeshPtn::run(Drafter &drafter)
{
    if (drafter.basis)
        if (std::unique_ptr<MeshPatternGrid> grid = meshPattern(index, strength))
            step(drafter, view, [this, &grid](Basis &doc) {
                return doc.applyMeshPatternToActive(grid->columns, grid->rows, grid->points.begin(), (flag & 0xFF) != 0,
                                                    false, false, grid->generated, true);
            });
    done = 1;
}

AidModify::AidModify(void *v, uint8_t dup, float turn, float sx, float sy, const P *by, float rfx, float rfy,
                     const P *rotateCentre, float sfx, float sfy, const P *scaleOrigin, uint8_t attributes)
    : Aid(v), scaleX(sx), scaleY(sy), angle(turn), rotateFx(rfx), rotateFy(rfy), scaleFx(sfx), scaleFy(sfy),
      rotateAtGiven(rotateCentre ? 1 : 0), scaleAtGiven(scaleOrigin ? 1 : 0), moveGiven(by ? 1 : 0), duplicate(dup),
      withAttributes(attributes)
{
    if (rotateCentre)
        rotateAt = *rotateCentre;
    if (scaleOrigin)
        scaleAt = *scaleOrigin;
    if (by)
        move = *by;
}

void AidModify::run(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (doc) {
        drafter.beginUndo(view);
        if (duplicate)
            drafter.duplicateActive(view, true, 0, 0);
        if (Undo *r =
                doc->transformActive(true, angle, scaleX, scaleY, moveGiven ? &move : nullptr, rotateFx, rotateFy,
                                     rotateAtGiven ? &rotateAt : nullptr, scaleFx, scaleFy,
                                     scaleAtGiven ? &scaleAt : nullptr, true, withAttributes != 0, false, false, 0))
            drafter.addUndo(r);
        drafter.endUndo();
    }
    done = 1;
}

AidModifyFit::AidModifyFit(void *v, const FloatRect &rect, uint8_t attributes)
    : AidModify(v, 0, 0, 1, 1, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr, attributes), target(rect)
{
}

void AidModifyFit::run(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (doc) {
        ObjectList heads(0, 1000);
        doc->collectActivePaths(heads);
        doc->setAllMarks(0);
        FloatRect box;
        for (int i = 0; i < heads.count; ++i) {
            if (!heads[i] || !heads[i]->isUnit())
                continue;
            TmpPolyPolygon<float> curves;
            static_cast<Unit *>(heads[i])->curves(curves, false, true, true);
            for (int k = 0; k < curves.count; ++k) {
                FloatRect b;
                curves[k].getBounds(b);
                if (!b.isValid())
                    continue;
                if (!box.isValid())
                    box = b;
                else {
                    box.left = std::min(box.left, b.left);
                    box.top = std::min(box.top, b.top);
                    box.right = std::max(box.right, b.right);
                    box.bottom = std::max(box.bottom, b.bottom);
                }
            }
        }
        if (box.isValid()) {
            scaleX = box.right > box.left ? (target.right - target.left) / (box.right - box.left) : 1;
            scaleY = box.bottom > box.top ? (target.bottom - target.top) / (box.bottom - box.top) : 1;
            move = P(target.left - box.left, target.top - box.top);
            moveGiven = 1;
            angle = 0;
            rotateFx = rotateFy = scaleFx = scaleFy = 0;
            rotateAtGiven = scaleAtGiven = 0;
            duplicate = 0;
            AidModify::run(drafter);
        }
    }
    done = 1;
}

void AidChgAttr::run(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (doc && unit) {
        drafter.beginUndo(view);
        OwnPtr<UndoAry> records(new UndoAry);
        records->append(new UndoSetAttr(unit, 0, true));
        Attr *clone = nullptr;
        if (attr) {
            clone = attr->cloneAttr();
            doc->link(clone);
            clone->markChanged();
            clone->propagateChange();
        }
        unit->setAttr(clone, 0);
        if (Undo *r = unit->fit(true, false, false, 0.5f, 0.5f))
            records->append(r);
        doc->invalidateViews(true);
        records->append(new UndoGuideDirty(doc));
        drafter.addUndo(records.release());
        drafter.endUndo();
    }
    done = 1;
}

void AidEditSelectAll::run(Drafter &drafter)
{
    drafter.selectAll(view, true);
    done = 1;
}

void AidEditSelectOff::run(Drafter &drafter)
{
    drafter.deselectAll(view, true);
    done = 1;
}

} // namespace FStroke
} // namespace QZ
