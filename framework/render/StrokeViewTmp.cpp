// The lazy redraw of path layers: the layer's view of its document, the
// document attached to a layer, and the redraw in chunks before the layer's
// pixels are read.
#include "framework/render/StrokeViewTmp.h"

#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace QZ {

namespace {

// The two roundings differ below zero: -0.5 truncates to 0 but floors to -1.
int truncSide(float v) { return static_cast<int>(v); }
int floorSide(float v) { return static_cast<int>(std::floor(v)); }

// Both deleters are handed to reset with the pointer, so the layer's fields can release objects
// whose full types are known here.
void deleteStrokeView(FBitmap::StrokeViewTmp *view) { delete view; }
void deleteBasis(FStroke::Basis *doc) { delete doc; }

// The bitmap whose view holds the dirty area: an alpha mask reads through
// its layer.
FBitmap *strokeOwner(FBitmap *bitmap)
{
    // Climbs as long as the bitmap is its parent's alpha mask, so a mask of a mask also ends at
    // the layer. A bitmap that is an ordinary child of its parent is its own owner.
    while (bitmap->parent && bitmap->parent->alphaMask == bitmap)
        bitmap = bitmap->parent;
    return bitmap;
}

} // namespace

// ---- the view ---------------------------------------------------------------

FBitmap::StrokeViewTmp::StrokeViewTmp(FStroke::Basis *document, FBitmap *b)
    : FStroke::View(document, strokeViewGuideMode()), bitmap(b)
{
}

void FBitmap::StrokeViewTmp::addDirtyRect(const FloatRect &rect)
{
    if (!rect.isValid())
        return;
    bitmap->markCachesRect(
        IntRect(truncSide(rect.left), truncSide(rect.top), truncSide(rect.right), truncSide(rect.bottom)), true);
}

// The static_cast to Unit relies on the isUnit test before it. A bezier unit's paint bounds
// replace the union of curve bounds, while a mesh's decorated bounds are computed from that union.
// The unit's own bounds join in either case, and an area that is still invalid changes nothing.
void FBitmap::StrokeViewTmp::addDirtyObject(FStroke::Base *object)
{
    if (!object || !object->isUnit())
        return;
    auto *unit = static_cast<FStroke::Unit *>(object);
    FStroke::CurveRecord record;
    unit->getCurves(record, false);
    FloatRect area;
    for (int i = 0; i < record.curves.count; ++i) {
        FloatRect b;
        record.curves[i].getBounds(b);
        area.unite(b);
    }
    if (record.kind == FStroke::KindUnitBez && record.attr)
        area = record.attr->paintBounds(record.curves);
    else if (record.kind == FStroke::KindUnitMesh && record.attr)
        area = record.attr->decoratedBounds(area);
    FloatRect own;
    area.unite(unit->bounds(own));
    if (!area.isValid())
        return;
    // The dirty rectangle keeps the fractional sides. Rounding outward is done just for the
    // invalidation: sides 10.2 to 20.7 become 10 to 21, and a left side of -0.5 becomes -1.
    if (isDraftRendering() != 1)
        dirty.unite(area);
    FloatRect n;
    n.assign(area, true);
    bitmap->invalidateRect(
        IntRect(floorSide(n.left), floorSide(n.top), floorSide(n.right + 1), floorSide(n.bottom + 1)), true);
}

// ---- the layer's side ----------------------------------------------------------

void FBitmap::attachStrokeDoc(int32_t flags)
{
    // A layer that already has a document keeps it, and the flags are then ignored.
    if (pathDocument)
        return;
    std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis(nullptr, flags));
    doc->editable = editable;
    // The view is built on the raw document pointer while the unique_ptr still owns the document,
    // so an exception from building the view frees the document and leaves the layer without
    // either.
    std::unique_ptr<StrokeViewTmp> view(new StrokeViewTmp(doc.get(), this));
    pathDocument.reset(doc.release(), deleteBasis);
    pathView.reset(view.release(), deleteStrokeView);
}

// Draws the part of the document under rect into a temporary target and then stores it. Nothing is
// stored when renderUnits throws, which is what lets redrawStrokeDoc hand the whole chunk back as
// dirty.
void FBitmap::renderStrokeDocRect(const IntRect &rect)
{
    if (isDraftRendering() == 1 || !pathDocument)
        return;
    IntRect r;
    r.assign(rect, true);
    // The sides are inclusive, hence the + 1: 0 to 999 gives a target 1000 wide.
    RenderStrokeFBitmap target(this, r.right - r.left + 1, r.bottom - r.top + 1, TmpPoint<int>(r.left, r.top), 1.0f,
                               nullptr);
    // Brings the document point (left, top) to the target's origin; the clip keeps the unshifted
    // coordinates.
    const TmpPoint<float> translation(static_cast<float>(-r.left), static_cast<float>(-r.top));
    const FloatRect clip(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                         static_cast<float>(r.bottom));
    pathDocument.get()->renderUnits(target, nullptr, &translation, &clip, -1);
    target.store();
}

namespace {

// The redraw proper (the layer object reaches it through its hook).
void redrawStrokeDoc(FBitmap *bitmap)
{
    // Leaving before takeDirtyRect keeps the collected area for a redraw after draft rendering
    // ends.
    if (isDraftRendering() == 1)
        return;
    FBitmap *owner = strokeOwner(bitmap);
    FBitmap::StrokeViewTmp *view = owner->pathView.get();
    if (!view)
        return;
    const FloatRect taken = view->takeDirtyRect(nullptr);
    if (!taken.isValid())
        return;
    FloatRect d;
    d.assign(taken, true);
    // One unit is added on each side before truncation: 10.2 to 20.7 becomes 9 to 21, which is 13
    // pixels wide with inclusive sides.
    const IntRect area(truncSide(d.left - 1), truncSide(d.top - 1), truncSide(d.right + 1), truncSide(d.bottom + 1));
    const int width = std::abs(area.right - area.left) + 1;
    const int height = std::abs(area.bottom - area.top) + 1;
    // Rounds up: a width of 2500 gives 3 columns, and the intersection with the area cuts the last
    // one to 500.
    const int columns = (width + kStrokeDocChunk - 1) / kStrokeDocChunk;
    for (int row = 0; row < height; row += kStrokeDocChunk) {
        int x = area.left;
        for (int c = 0; c < columns; ++c, x += kStrokeDocChunk) {
            IntRect chunk(x, area.top + row, x + kStrokeDocChunk - 1, area.top + row + kStrokeDocChunk - 1);
            chunk.intersect(area);
            if (!chunk.isValid())
                continue;
            try {
                owner->renderStrokeDocRect(chunk);
            } catch (...) {
                // What is not stored yet goes back: this chunk and the rest
                // of its band, and every band below. The sides are given one
                // unit inside, so the next redraw's growth lands on the same
                // chunk grid.
                const bool bandsBelow = row + kStrokeDocChunk < height;
                // The area given back has to be one rectangle. With area 0 to 2499 by 0 to 1499, a
                // failure at chunk (1000, 0) returns everything, since a band lies below; a
                // failure at (1000, 1000) returns just 1000 to 2499 by 1000 to 1499.
                const IntRect back(bandsBelow ? area.left : chunk.left, chunk.top, area.right,
                                   bandsBelow ? area.bottom : chunk.bottom);
                const FloatRect f(static_cast<float>(back.left + 1), static_cast<float>(back.top + 1),
                                  static_cast<float>(back.right - 1), static_cast<float>(back.bottom - 1));
                // Uniting keeps anything that became dirty in the meantime. The rethrow skips the
                // final invalidation.
                view->dirty.unite(f);
                throw;
            }
        }
    }
    owner->invalidateRect(area, true);
}

// The view borrows the bitmap's document, so the bitmap must keep that document as long as it
// keeps the view.
void makeStrokeView(FBitmap *bitmap)
{
    std::unique_ptr<FBitmap::StrokeViewTmp> view(new FBitmap::StrokeViewTmp(bitmap->pathDocument.get(), bitmap));
    bitmap->pathView.reset(view.release(), deleteStrokeView);
}

bool install()
{
    FBitmap::setStrokeDocHooks(redrawStrokeDoc, makeStrokeView);
    return true;
}

// Registers the hooks during static initialization, before any code that depends on them can count
// on the lazy redraw.
const bool installed = install();

} // namespace

} // namespace QZ

// Has external linkage, so other code can refer to it and make a linker take this object out of a
// static library. It is defined after installed and therefore initialized after it.
extern "C" const bool qz_render_stroke_docs = QZ::installed;
