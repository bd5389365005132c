/*
 * Decides whether an editing command is possible at the moment, from the document's units, the
 * raster layers, the selection and the clipboard. The free functions read only the drafter's
 * document: they collect the active units into a local list, walk the two guide lists, or walk the
 * objects from the oldest on. The can methods of Pinsel first ask isPathCommand; with a path
 * command the drafter's document answers, otherwise the target bitmap and the root found by
 * operationRoot. Cut, copy and delete rest on canClearRaster, and flip, rotate and scale on
 * canTransformRaster, so a change to either moves several answers.
 */
#include "framework/tools/CommandState.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/String.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/Pinsel.h"

namespace QZ {
namespace FStroke {

namespace {

// Null and units of another kind both give null, so callers can pass list entries without testing
// them first.
UnitMesh *asMesh(Base *b) { return b && b->kind() == KindUnitMesh ? static_cast<UnitMesh *>(b) : nullptr; }

// Both guide lists, list 1 first, in list order; stops at the first unit
// for which f answers true.
template <class F>
bool anyGuideUnit(Basis &doc, F f)
{
    for (const ObjectList *list : {&doc.guideUnits, &doc.guidePointUnits})
        for (int i = 0; i < list->count; ++i)
            if (f((*list)[i]))
                return true;
    return false;
}

} // namespace

bool canModifyActive(Drafter &drafter, bool rotate, bool scale, bool flip)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    ObjectList units(0, 1000);
    doc->getActiveUnits(units);
    // An empty selection has to be refused here, because the loop below only looks for vetoes and
    // would let it through.
    if (units.count == 0)
        return false;
    for (int i = 0; i < units.count; ++i) {
        UnitMesh *m = asMesh(units[i]);
        if (!m || !m->getFlag())
            continue;
        // With textMode set, a request to rotate is refused; with it clear the same request passes
        // and only scale is refused.
        if (m->textMode ? (rotate || scale || flip) : scale)
            return false;
    }
    return true;
}

bool canDeformActive(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    return anyGuideUnit(*doc, [](Base *b) {
        UnitMesh *m = asMesh(b);
        // A flagged mesh in text mode is passed over rather than vetoing, so one other qualifying
        // mesh still makes the answer true.
        return m && m->getFlag2() && !(m->getFlag() && m->textMode);
    });
}

bool hasLockedUnits(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    // The walk covers the whole document, not just the selection, and tests isUnit before the cast
    // because other objects are met on the way.
    for (Base *o = doc->oldest(); o; o = doc->newerThan(o))
        if (o->isUnit() && static_cast<Unit *>(o)->isLocked())
            return true;
    return false;
}

bool canArrangeActive(Drafter &drafter, int32_t mode, bool single)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    ObjectList units(0, 1000);
    doc->getActiveUnits(units);
    // The veto needs its own pass over all units: the counting loop below stops at three chains
    // and could miss a text mesh further on.
    for (int i = 0; i < units.count; ++i)
        if (UnitMesh *m = asMesh(units[i]))
            if (m->getFlag() && m->textMode)
                return false;
    // Distinct chains, by their heads; three are as many as any mode needs.
    Base *heads[3];
    int count = 0;
    for (int i = 0; i < units.count && count < 3; ++i) {
        Base *head = units[i]->pathHead();
        bool seen = false;
        for (int k = 0; k < count && !seen; ++k)
            seen = heads[k]->inSamePath(head);
        // Units of chains A, A, B give counts 1, 1, 2. That is enough for mode 6 but not for mode
        // 7, which needs 3.
        if (!seen)
            heads[count++] = head;
    }
    if (single)
        return count >= 1;
    return count >= (mode > 6 ? 3 : 2);
}

bool anyMeshFlagDiffers(Drafter &drafter, uint8_t value)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    // Other kinds of unit are ignored, so guide lists without a mesh answer false for every value.
    return anyGuideUnit(*doc, [value](Base *b) {
        UnitMesh *m = asMesh(b);
        return m && m->getFlag() != value;
    });
}

bool canSetBitmapFrame(Drafter &drafter)
{
    Basis *doc = drafter.basis;
    if (!doc)
        return false;
    ObjectList units(0, 1000);
    doc->getActiveUnits(units);
    for (int i = 0; i < units.count; ++i)
        if (units[i]->kind() == KindUnitBez)
            return true;
    return false;
}

bool isPlainColorAttr(Attr *attr, Unit *, int32_t)
{
    if (!attr || attr->kind() != KindAttrColor)
        return false;
    auto *c = static_cast<AttrColor *>(attr);
    return c->lineCat != nullptr && c->fillCat == nullptr;
}

bool allActiveAttrsPass(Drafter &drafter, const char *name, AttrTest test)
{
    Basis *doc = drafter.basis;
    if (!doc || !test)
        return false;
    // Tells "all passed" from "nothing was there to test"; the latter must answer false.
    bool tested = false;
    if (!name) {
        ObjectList units(0, 1000);
        doc->getActiveUnits(units);
        for (int i = 0; i < units.count; ++i) {
            if (!units[i]->isUnit())
                continue;
            auto *u = static_cast<Unit *>(units[i]);
            // A unit with an empty slot 0 is skipped. It neither fails the whole test nor counts
            // as tested.
            if (Attr *a = u->attr(0)) {
                if (!test(a, u, 0))
                    return false;
                tested = true;
            }
        }
        return tested;
    }
    const String wanted(name);
    // With a name the selection plays no part: the whole document is searched.
    for (Base *o = doc->oldest(); o; o = doc->newerThan(o)) {
        if (o->kind() != KindUnitBez)
            continue;
        auto *u = static_cast<Unit *>(o);
        const String own(u->getName());
        if (!own.equalsNoCase(wanted))
            continue;
        if (Attr *a = u->attr(0)) {
            if (!test(a, u, 0))
                return false;
            tested = true;
        }
    }
    return tested;
}

} // namespace FStroke

// ---- The tool host's questions --------------------------------------------------

namespace {

bool docHasSelection(FStroke::Basis *doc) { return doc && doc->activeList().count > 0; }
bool docHasGuides(FStroke::Basis *doc) { return doc && (doc->guideUnits.count > 0 || doc->guidePointUnits.count > 0); }

} // namespace

bool Pinsel::isRasterMode() { return target && !isPathCommand(); }

bool Pinsel::hasRasterRoot() { return target && !target->pathDocument.get() && target->root; }

bool Pinsel::hasRasterSelection()
{
    // hasRasterRoot comes first because it proves that target and its root exist before they are
    // followed.
    return hasRasterRoot() && (target->root->activeLayers.count > 0 || target->root->hasSelection());
}

bool Pinsel::canClearRaster()
{
    if (isPathCommand())
        return docHasSelection(drafter.basis);
    if (!target)
        return false;
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    // An active layer is enough by itself, even with a hidden target; a selection also needs a
    // visible target with planes.
    return root->activeLayers.count > 0 || (target->visible && root->hasSelection() && target->hasPlanes());
}

bool Pinsel::canTransformRaster()
{
    if (isPathCommand())
        return docHasGuides(drafter.basis);
    // Path commands have already returned, so this amounts to a test for a target, which the last
    // line dereferences.
    if (!isRasterMode())
        return false;
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    // Unlike canClearRaster, this accepts a selection on a hidden target.
    return root->activeLayers.count > 0 || (root->hasSelection() && target->hasPlanes());
}

bool Pinsel::canCut()
{
    if (isPathCommand())
        return docHasSelection(drafter.basis);
    FBitmapRoot *root = operationRoot();
    // One active layer goes on to canClearRaster and is accepted; two or more are refused here.
    if (root && root->activeLayers.count >= 2)
        return false;
    return canClearRaster();
}

bool Pinsel::canCopy()
{
    if (isPathCommand())
        return docHasGuides(drafter.basis);
    FBitmapRoot *root = operationRoot();
    if (root && root->activeLayers.count >= 2)
        return false;
    return canClearRaster();
}

bool Pinsel::canPaste(bool checkTarget)
{
    if (isPathCommand())
        return drafter.basis && drafter.canPaste();
    // The target is examined only on request; without checkTarget the clipboard alone decides.
    if (checkTarget && !(target && target->visible && target->hasPlanes()))
        return false;
    return clipboardBitmaps.count > 0 || drafter.canPaste() || QZGlobal::isClipboardBitmap();
}

bool Pinsel::canDelete()
{
    if (isPathCommand())
        return docHasSelection(drafter.basis);
    return canClearRaster();
}

bool Pinsel::canDuplicate()
{
    if (isPathCommand())
        return docHasGuides(drafter.basis);
    if (!target || !target->visible)
        return false;
    FBitmapRoot *root = operationRoot();
    // Active layers do not count here: only a selection on a visible target with planes can be
    // duplicated.
    return root && root->hasSelection() && target->hasPlanes();
}

bool Pinsel::canSelectAll()
{
    if (isPathCommand())
        return drafter.basis && drafter.basis->oldest() != nullptr;
    return hasRasterRoot();
}

bool Pinsel::canDeselect()
{
    if (isPathCommand())
        return docHasSelection(drafter.basis);
    return hasRasterSelection();
}

bool Pinsel::canFlip()
{
    if (isPathCommand())
        return FStroke::canModifyActive(drafter, false, false, true);
    return canTransformRaster();
}

bool Pinsel::canRotate()
{
    if (isPathCommand())
        return FStroke::canModifyActive(drafter, true, false, false);
    return canTransformRaster();
}

bool Pinsel::canScale()
{
    if (isPathCommand())
        return FStroke::canModifyActive(drafter, false, true, false);
    return canTransformRaster();
}

} // namespace QZ
