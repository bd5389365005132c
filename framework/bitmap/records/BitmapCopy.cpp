// Deep copies of layer trees into another colour model.
#include "framework/bitmap/records/BitmapCopy.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/ModelCopy.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/Basis.h"

#include <memory>

namespace QZ {

namespace {

// Given to pathDocument as its deleter, so the document is freed by a function compiled where
// Basis is a complete type.
void deleteBasis(FStroke::Basis *doc) { delete doc; }

// Hands part (a copy, may be none) to whole through attach; a part that
// the whole did not take is deleted, also when attach fails.
template <class Attach, class Took>
void handOver(FBitmap *part, Attach attach, Took took)
{
    // A source part that gives no copy arrives here as null, and the whole then simply goes
    // without it.
    if (!part)
        return;
    // hold owns the part while attach runs, so a throw before the whole has stored the pointer
    // does not leak it.
    std::unique_ptr<FBitmap> hold(part);
    try {
        attach(part);
    } catch (...) {
        // attach can throw after the whole has stored the part. The whole then deletes it during
        // unwinding, so hold must let go or the part would be deleted twice.
        if (took(part))
            hold.release();
        throw;
    }
    // A setter may return without keeping the part. Comparing the stored pointer tells the two
    // cases apart, and a part not kept dies with hold.
    if (took(part))
        hold.release();
}

// The callback copyAsModel gets for planes. It asks for type 1 whatever type the tree is copied
// to, since a container's plane is a single grey channel, and it passes the map on so that the
// whole tree goes on sharing one.
FBitmap *copyPlane(FBitmap &plane, FBitmapRoot *root, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                   bool withActive, PaletteCopyMap *map)
{
    return copyTreeFrom(plane, root, 1, bits, copyAlpha, copyClip, copyLayers, withActive, nullptr, map);
}

} // namespace

FBitmap *copyTreeFrom(FBitmap &s, FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip,
                      bool copyLayers, bool withActive, Array<FBitmap *> *keepTypes, PaletteCopyMap *map)
{
    std::unique_ptr<PaletteCopyMap> ownMap;
    // Only a call without a map makes one. The recursive calls below hand it down, and it lives
    // until the outermost call returns.
    if (!map) {
        ownMap.reset(new PaletteCopyMap);
        map = ownMap.get();
    }
    // The changed t is also what the layers get further down, so a group named in keepTypes keeps
    // the types of its whole subtree, not just its own. Masks are still asked for in type 1.
    if (keepTypes && keepTypes->find(&s) >= 0)
        t = 0;
    // A path document's pending redraw first: the planes are copied before
    // the alpha mask, whose reading would otherwise redraw the source only
    // then, so the copy would get the new coverage over the old colours.
    s.renderStrokeDoc();
    std::unique_ptr<FBitmap> c;
    if (s.isMLT() || s.isNBit())
        c.reset(copyAsModel(s, root, t, bits, copyAlpha, copyClip, copyLayers, withActive, map, copyPlane));
    else
        c.reset(s.copyRectAs(root, t, bits, copyAlpha, copyClip, copyLayers, withActive, map));
    if (!c)
        return nullptr;
    // Once the root itself is copied, masks and layers must be made for the new root and not for
    // the one passed in.
    if (c->kind() == FBitmap::KindRoot)
        root = static_cast<FBitmapRoot *>(c.get());

    c->setBlendMode(s.blendMode, nullptr);
    // The fraction is dropped: 72.5 is copied as 72. The cast needs a value that an int can hold,
    // which the record reader checks for.
    c->resolution = static_cast<float>(static_cast<int>(s.resolution));
    c->setOpacity(s.opacity, false);
    c->setName(s.name.c_str());
    c->offset = s.offset;
    c->changeVisible(s.visible, true);
    c->setEditable(s.editable);
    c->unbounded = s.unbounded;
    c->displayBlock = s.displayBlock;
    c->colorsStale = 1;
    if (c->parent && c->childPlane)
        c->parent->colorsStale = 1;
    c->invalidateAll(true);

    if (FStroke::Basis *doc = s.pathDocument.get()) {
        // The editable flag is set on the duplicate explicitly, and the document is in place
        // before attachPathView is called, the same order the record reader keeps.
        std::unique_ptr<FStroke::Basis> d(doc->duplicate());
        d->editable = doc->editable;
        c->pathDocument.reset(d.release(), deleteBasis);
        c->attachPathView();
    }
    FBitmap *whole = c.get();
    // With containerAlpha set no mask is copied, just as the record reader sets none on such a
    // bitmap.
    if (copyAlpha && s.alphaMask && !s.containerAlpha)
        handOver(
            copyTreeFrom(*s.alphaMask, root, 1, bits, copyAlpha, copyClip, copyLayers, withActive, nullptr, map),
            [whole](FBitmap *m) { whole->setAlphaMask(m, true); },
            [whole](FBitmap *m) { return whole->alphaMask == m; });
    if (copyClip && s.clipMask)
        handOver(
            copyTreeFrom(*s.clipMask, root, 1, bits, copyAlpha, copyClip, copyLayers, withActive, nullptr, map),
            [whole](FBitmap *m) { whole->setClipMask(m, true); },
            [whole](FBitmap *m) { return whole->clipMask == m; });
    if (copyLayers) {
        // Empty slots, skipped active layers and layers without a copy leave no gap: A, null, B
        // becomes A, B. Layer indexes of the source therefore need not fit the copy.
        for (int i = 0; i < s.layerCount(); ++i) {
            FBitmap *l = s.layerAt(i);
            if (!l || (l->isActiveLayer() && !withActive))
                continue;
            std::unique_ptr<FBitmap> lc(
                copyTreeFrom(*l, root, t, bits, copyAlpha, copyClip, copyLayers, withActive, keepTypes, map));
            if (!lc)
                continue;
            lc->active = l->isActiveLayer() ? 1 : 0;
            c->addLayer(lc.release(), true);
        }
    }
    return c.release();
}

} // namespace QZ
