// The layer object's change propagation: the cache registry, invalidation
// and its routing to ancestors, depot grids and dependants, the broadcasts
// over a tree, the outline lists and the undo notice before writes.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapParts_p.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/stroke/GStroke.h"

namespace QZ {

namespace {

// Sides divided by 64 with the corners ordered, as tile indices.
IntRect tileRange(const IntRect &pixels)
{
    // For example, pixels 70 to 200 become tiles 1 to 3, both ends included.
    IntRect r;
    r.assign(pixels, true);
    r.left /= 64;
    r.top /= 64;
    r.right /= 64;
    r.bottom /= 64;
    return r;
}

// Every cache of the root a selection channel belongs to and of the root's
// dependants: the root learns of a channel's change through the child marks.
template <typename F>
void toRootCaches(FBitmap *r, F f)
{
    for (int i = 0; i < r->caches.count; ++i)
        f(r->caches.items[i]);
    // One level deep: dependants of these dependants are not visited.
    for (int d = 0; d < r->dependants.count; ++d) {
        FBitmap *dep = r->dependants.items[d];
        for (int i = 0; i < dep->caches.count; ++i)
            f(dep->caches.items[i]);
    }
}

} // namespace

int FBitmap::addCache(Cache *cache, bool notify)
{
    // A cache is registered once; a second attempt returns -1 and sends no event.
    if (caches.find(cache) >= 0)
        return -1;
    const int i = caches.append(cache);
    if (notify)
        sendEvent(EvCacheAdded, cache, 0);
    return i;
}

bool FBitmap::removeCache(Cache *cache, bool deleteIt, bool notify)
{
    const int i = caches.find(cache);
    if (i < 0)
        return false;
    caches.removeAt(i, 1);
    // The event goes out after the cache has left the list but before it may be deleted, so
    // receivers still get a live object.
    if (notify)
        sendEvent(EvCacheRemoved, cache, 0);
    if (deleteIt)
        delete cache;
    return true;
}

void FBitmap::addDependant(FBitmap *b)
{
    // A bitmap listed as its own dependant would make the invalidate calls recurse without end,
    // and a duplicate would be invalidated twice.
    if (b && b != this && dependants.find(b) < 0)
        dependants.add(b);
}

void FBitmap::removeDependant(FBitmap *b)
{
    const int i = dependants.find(b);
    if (i >= 0)
        dependants.removeAt(i, 1);
}

// Works upwards: own caches, then the parent chain, then dependants, each of which repeats the
// same steps. Layers and masks below are left to invalidateTree.
void FBitmap::invalidateAll(bool on)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->setAll(on);
    if (renderCache)
        renderCache.get()->dropCached();
    if (pathRenderCache)
        pathRenderCache.get()->destroyGrids();
    if (parent) {
        if (isSelectionChannelOfRoot()) {
            // A selection channel sets child marks on the root's caches instead of invalidating
            // the root, so the root's own render cache and path grids are kept.
            toRootCaches(parent, [on](Cache *c) { c->markChildAll(on); });
        } else {
            parent->invalidateAll(on);
        }
    }
    // A group's depotCache is skipped, while its layerDepotCache is still marked below.
    if (depotCache && !isGroup())
        depotCache->setAll(0.0f, true);
    if (layerDepotCache)
        layerDepotCache->setAll(0.0f, true);
    for (int i = 0; i < dependants.count; ++i)
        dependants.items[i]->invalidateAll(on);
}

void FBitmap::routeRectToParent(const IntRect &rect, bool on)
{
    // Needs a parent; invalidateRect checks for one before calling. A layer at offset (100, 20)
    // passes its rectangle (0, 0)-(63, 63) on as (100, 20)-(163, 83).
    IntRect moved = rect;
    moved += offset; // an invalid rectangle becomes the point at the offset
    if (isSelectionChannelOfRoot()) {
        toRootCaches(parent, [&moved, on](Cache *c) { c->markChildRect(moved, on); });
    } else {
        parent->invalidateRect(moved, on);
    }
}

void FBitmap::invalidateRect(const IntRect &rect, bool on)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->setRect(rect, on);
    if (pathRenderCache)
        pathRenderCache.get()->invalidateRect(rect);
    if (parent)
        routeRectToParent(rect, on);
    if (depotCache && !isGroup())
        depotCache->markRect(0.0f, rect, true);
    if (layerDepotCache) {
        // layerDepotCache is marked in the parent's coordinates, so the offset is added;
        // depotCache and the dependants take the rectangle in this bitmap's own coordinates.
        IntRect moved = rect;
        moved += offset;
        layerDepotCache->markRect(0.0f, moved, true);
    }
    for (int i = 0; i < dependants.count; ++i)
        dependants.items[i]->invalidateRect(rect, on);
}

void FBitmap::invalidatePoint(Point p, bool on)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->setPoint(p, on);
    // Right and bottom are inclusive, so equal corners make a rectangle of one pixel.
    if (pathRenderCache)
        pathRenderCache.get()->invalidateRect(IntRect(p.x, p.y, p.x, p.y));
    if (parent) {
        const Point moved = p + offset;
        if (isSelectionChannelOfRoot()) {
            toRootCaches(parent, [moved, on](Cache *c) { c->markChildPoint(moved, on); });
        } else {
            parent->invalidatePoint(moved, on);
        }
    }
    if (depotCache && !isGroup())
        depotCache->markPoint(0.0f, p, true);
    if (layerDepotCache)
        layerDepotCache->markPoint(0.0f, p + offset, true);
    for (int i = 0; i < dependants.count; ++i)
        dependants.items[i]->invalidatePoint(p, on);
}

void FBitmap::invalidateTree(bool on)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->setAll(on);
    if (renderCache)
        renderCache.get()->dropCached();
    if (pathRenderCache)
        pathRenderCache.get()->destroyGrids();
    if (depotCache && !isGroup())
        depotCache->setAll(0.0f, true);
    if (layerDepotCache)
        layerDepotCache->setAll(0.0f, true);
    // Goes down through layers, children and masks, and does not call the parent. A caller that
    // needs the ancestors redrawn has to invalidate them separately.
    fbitmap::forEachPart(this, [on](FBitmap *b) { b->invalidateTree(on); });
    for (int i = 0; i < dependants.count; ++i)
        dependants.items[i]->invalidateTree(on);
}

void FBitmap::invalidateLayerArea(Point d, bool on)
{
    IntRect b;
    bounds(b);
    // While draft rendering is on, a layer with a path document is redrawn
    // whole; so is a layer without valid bounds.
    if (!b.isValid() || pathDocument) {
        invalidateAll(on);
        return;
    }
    // An alpha mask limits what can show to its opaque area joined with the visible layers'
    // bounds. If that misses this bitmap's bounds, nothing is invalidated.
    if (alphaMask) {
        IntRect narrowed;
        IntRect ab;
        alphaMask->opaqueBounds(ab, 0);
        narrowed.unite(ab);
        for (int i = 0; i < layers.count; ++i) {
            FBitmap *l = layers.items[i];
            if (!l || !l->visible)
                continue;
            IntRect lb;
            l->bounds(lb);
            if (lb.isValid()) {
                // Layer bounds are in the layer's own coordinates; the offset brings them into
                // this bitmap's before they are joined.
                lb += l->offset;
                narrowed.unite(lb);
            }
        }
        b.intersect(narrowed);
        if (!b.isValid())
            return;
    }
    int flags = CoverAll;
    if (clipMask) {
        IntRect cb;
        clipMask->bounds(cb);
        // Read afresh, because b may have been narrowed by the alpha mask above, and the clip mask
        // is compared with the full bounds.
        IntRect own;
        bounds(own);
        if (!(cb == own))
            flags &= ~CoverClipMask;
    }
    const int top = floorDiv(b.top, 64), bottom = floorDiv(b.bottom, 64);
    const int left = floorDiv(b.left, 64), right = floorDiv(b.right, 64);
    for (int ty = top; ty <= bottom; ++ty) {
        int runStart = -1;
        // One step past the last column closes a run that reaches it; coverage is not queried
        // there. With b spanning x 10 to 200 and tile 2 empty, tiles 0 and 1 give a run of 0 to
        // 127, and tile 3 gives 192 to 255, cut to 200.
        for (int tx = left; tx <= right + 1; ++tx) {
            const bool covered = tx <= right && coverageUniformity(Point(tx * 64, ty * 64), flags) != kEmpty;
            if (covered && runStart < 0)
                runStart = tx;
            if (!covered && runStart >= 0) {
                IntRect run(runStart * 64, ty * 64, tx * 64 - 1, ty * 64 + 63);
                if (tx - 1 == right)
                    run.intersect(b);
                // The shift comes after the cut, because b is in unshifted coordinates.
                run += d;
                invalidateRect(run, on);
                runStart = -1;
            }
        }
    }
}

void FBitmap::linkCaches(int stripMode)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->linkCache(stripMode);
    if (parent)
        parent->linkCaches(stripMode);
    for (int i = 0; i < dependants.count; ++i)
        dependants.items[i]->linkCaches(stripMode);
}

void FBitmap::markBoundsStale()
{
    // Ancestors are flagged too, up to the root; siblings and dependants are not.
    for (FBitmap *b = this; b; b = b->parent)
        b->layerBoundsStale = 1;
}

void FBitmap::markCachesRect(const IntRect &rect, bool on)
{
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->markRect(rect, on);
}


namespace {

// The bitmap's own caches, then each layer (at its offset) and each layer's
// masks (at their own offsets), recursively.
template <typename F>
void broadcast(FBitmap *b, FBitmap::Point shift, F f)
{
    for (int i = 0; i < b->caches.count; ++i)
        f(b->caches.items[i], shift);
    for (int i = 0; i < b->layers.count; ++i) {
        FBitmap *l = b->layers.items[i];
        if (!l)
            continue;
        // The shift turns the starting bitmap's coordinates into the layer's. With a layer at (10,
        // 5), point (30, 20) reaches its caches as (20, 15); a clip mask at (2, 0) inside that
        // layer sees (18, 15). Hidden layers are visited as well.
        const FBitmap::Point ls(shift.x - l->offset.x, shift.y - l->offset.y);
        broadcast(l, ls, f);
        if (l->clipMask)
            broadcast(l->clipMask, FBitmap::Point(ls.x - l->clipMask->offset.x, ls.y - l->clipMask->offset.y), f);
        if (l->alphaMask)
            broadcast(l->alphaMask, FBitmap::Point(ls.x - l->alphaMask->offset.x, ls.y - l->alphaMask->offset.y), f);
    }
}

} // namespace

void FBitmap::markCachesTree(bool on)
{
    broadcast(this, Point(0, 0), [on](Cache *c, Point) { c->markTree(on); });
}

void FBitmap::markCachesAt(Point p, bool on)
{
    broadcast(this, Point(0, 0), [p, on](Cache *c, Point s) {
        const Point q = p + s;
        c->markSelectionRect(IntRect(q.x, q.y, q.x, q.y), on);
    });
}

void FBitmap::markSelectionRect(const IntRect &rect, bool on)
{
    broadcast(this, Point(0, 0), [&rect, on](Cache *c, Point s) {
        IntRect r = rect;
        // An invalid rectangle is passed on unshifted, since adding an offset would turn it into a
        // point.
        if (r.isValid())
            r += s;
        c->markSelectionRect(r, on);
    });
}

void FBitmap::markSelectionPoint(Point p, bool on) { markCachesAt(p, on); }

void FBitmap::refreshSelectionOutline()
{
    broadcast(this, Point(0, 0), [](Cache *c, Point) { c->selectionOutlineChanged(); });
}

void FBitmap::refreshActiveLayers()
{
    broadcast(this, Point(0, 0), [](Cache *c, Point) {
        c->activeLayersChanged();
        c->activeOutlineChanged();
    });
}

void FBitmap::addPathViewToTree(FStroke::Basis *doc)
{
    broadcast(this, Point(0, 0), [doc](Cache *c, Point) { c->addPathView(doc); });
}

void FBitmap::setOutlineShapes(ShapeList &shapes, int n, bool notify)
{
    if (n < 0)
        return;
    // Missing lists are created up to index n, so n = 2 on an empty set adds three.
    while (outlineLists.count <= n)
        outlineLists.add(new ShapeList);
    if (notify)
        for (int i = 0; i < caches.count; ++i)
            caches.items[i]->addOutlineShapes(&shapes);
    ShapeList *list = outlineLists.items[n];
    // The strokes are appended to what the list already holds, and the list takes them over:
    // clearOutlineShapes deletes them later. The caller's list ends up empty.
    for (GStroke *s : shapes)
        list->add(s);
    shapes.removeAll();
}

int FBitmap::clearOutlineShapes(int n, bool notify)
{
    ShapeList *list = outlineList(n);
    if (!list)
        return 0;
    // Caches are told about each stroke while it still exists; the deletes follow.
    if (notify)
        for (GStroke *s : *list)
            for (int i = 0; i < caches.count; ++i)
                caches.items[i]->addOutlineShape(s);
    const int removed = list->count;
    for (GStroke *s : *list)
        delete s;
    list->removeAll();
    return removed;
}

FBitmap::ShapeList *FBitmap::outlineList(int n) const
{
    return n >= 0 && n < outlineLists.count ? outlineLists.items[n] : nullptr;
}

void FBitmap::noteUndoTile(Point p)
{
    // Without an undo record nothing is noted. Pixel (130, 70) notes tile (2, 1).
    if (undoRecord)
        undoRecord->noteTile(p.x / 64, p.y / 64);
}

void FBitmap::noteUndoRect(const IntRect &rect)
{
    // Validity is tested before tileRange, which orders the corners and would make a reversed
    // rectangle look like a real one. A valid (60, 0)-(130, 63) notes columns 0 to 2 of row 0.
    if (!undoRecord || !rect.isValid())
        return;
    const IntRect t = tileRange(rect);
    for (int row = t.top; row <= t.bottom; ++row)
        for (int col = t.left; col <= t.right; ++col)
            undoRecord->noteTile(col, row);
}

} // namespace QZ
