/*
 * Keeps what one view shows on top of a document: guides, track shapes and the area to repaint.
 * Guides are rebuilt only when marked dirty; the old and new tables are compared, and the
 * difference joins the dirty rectangle that takeDirtyRect hands out and clears. Track shapes are
 * kept as copies, and each change queues a shape in the pending list, which drawPending draws once
 * and empties. A pending shape carries no mark for putting up or taking down, so two equal
 * requests cancel each other. A hash index over the pending list finds such pairs.
 */
#include "framework/stroke/View.h"

#include "framework/core/DCBase.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Guide.h"

#include <cstring>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

void deleteShapes(Array<GStroke *> &list)
{
    list.deleteAll();
}

// A copy that keeps what clone drops: the id and the display offset.
GStroke *copyShape(const GStroke &shape)
{
    // The id and offset matter for matching: sameShape compares both, so a bare clone might not be
    // found among the pending shapes.
    GStroke *c = shape.clone();
    c->shapeId = shape.shapeId;
    c->anchor = shape.anchor;
    c->anchored = shape.anchored;
    return c;
}

// Owns the shapes of a list until released.
struct ShapeListOwner {
    Array<GStroke *> &list;
    ~ShapeListOwner() { list.deleteAll(); }
};

} // namespace

// Works without a document too; the view then has no guides or outlines. Guides start out dirty,
// so the first refresh builds them.
View::View(Basis *doc, int mode)
    : shown(doc ? doc->viewFlag : 1), document(doc), scale(1.0), guideMode(mode), guidesEnabled(1), allGuides(0),
      editMode(0), fullRepaint(0), guidesDirty(0), pending(0, 16), tracks(0, 16), buckets(nullptr),
      guideTable(new GuideTable(300))
{
    // A destructor does not run for an object whose constructor throws, so the guide table is
    // deleted by hand if registering fails.
    if (doc && doc->views.find(this) < 0) {
        try {
            doc->views.append(this);
        } catch (...) {
            delete guideTable;
            throw;
        }
    }
    setGuidesDirty(1);
}

// tracks and pending hold separate objects, so each list deletes its own. The index only borrows
// the pending shapes and can go after them.
View::~View()
{
    deleteShapes(tracks);
    deleteShapes(pending);
    if (document) {
        const int i = document->views.find(this);
        if (i >= 0)
            document->views.removeAt(i);
    }
    freeIndex();
    delete guideTable;
}

// ---- the operations ----------------------------------------------------------

FloatRect View::takeDirtyRect(FloatRect *margin)
{
    // Has to come first: rebuilding the guides may add to the dirty rectangle, which is then read
    // and reset.
    refreshGuides();
    const FloatRect r = dirty;
    dirty = FloatRect();
    if (margin)
        *margin = r.isValid() ? FloatRect(-3.0f, -3.0f, 5.0f, 5.0f) : FloatRect();
    return r;
}

void View::drawOutlines(DCBase &dc, const Offset &offset, uint32_t colour, const FloatRect &rect)
{
    TmpPolygon<float> list(false, 0, 10000);
    collectOutlines(list, rect);
    drawOutlineList(dc, offset, list, colour);
}

void View::drawGuides(DCBase &dc, const Offset &offset, uint32_t colour, const FloatRect &rect)
{
    ShapeList shapes(0, 16);
    // Frees the collected shapes on leaving, also when collecting or drawing throws.
    ShapeListOwner own{shapes};
    collectGuides(shapes, rect);
    drawShapeList(dc, offset, shapes, colour);
}

void View::drawTrackShapes(DCBase &dc, const Offset &offset, uint32_t colour)
{
    drawShapeList(dc, offset, tracks, colour);
}

void View::drawPending(DCBase &dc, const Offset &offset, uint32_t colour)
{
    if (pending.count == 0)
        return;
    // If drawing throws, the shapes stay pending. Afterwards the index must go along with the
    // shapes, since its buckets would point at deleted objects.
    drawShapeList(dc, offset, pending, colour);
    deleteShapes(pending);
    freeIndex();
}

void View::setShown(uint8_t value) { shown = value; }

void View::setGuidesEnabled(uint8_t value) { guidesEnabled = value; }

void View::refresh() {}

bool View::isAllGuides() { return allGuides != 0; }

void View::setAllGuides(uint8_t value)
{
    if (value == allGuides)
        return;
    allGuides = value;
    // Refreshed at once, so the area of guides that appear or vanish is already in the dirty
    // rectangle on return.
    setGuidesDirty(1);
    refreshGuides();
}

void View::showTrackShape(const GStroke &shape)
{
    // One copy records that the shape is up, and a second one is queued for drawing. If
    // clearTrackShapes has just queued an equal shape and nothing was drawn since, that entry is
    // removed instead and the screen needs no change.
    std::unique_ptr<GStroke> up(copyShape(shape));
    tracks.append(up.get());
    up.release();
    const int i = findPending(shape);
    if (i >= 0) {
        // Its take-down was still waiting: the shape simply stays up.
        delete takePending(i);
        return;
    }
    std::unique_ptr<GStroke> put(copyShape(shape));
    addPending(put.get());
    put.release();
}

void View::clearTrackShapes()
{
    // Each shape is either cancelled or moved, so a failure part-way leaves
    // the rest shown and scheduled consistently.
    while (tracks.count > 0) {
        GStroke *s = tracks[0];
        const int i = findPending(*s);
        if (i >= 0) {
            // Never put up: nothing to take down.
            delete takePending(i);
            tracks.removeAt(0);
            delete s;
        } else {
            // Hands the object itself over to pending. If addPending throws, the shape is still in
            // tracks and not in pending, so it keeps exactly one owner.
            addPending(s);
            tracks.removeAt(0);
        }
    }
}

void View::addDirtyRect(const FloatRect &rect)
{
    // Invalid rectangles are dropped here, so callers may pass an empty result, as refreshGuides
    // does when no guide changed.
    if (!rect.isValid())
        return;
    FloatRect r;
    r.assign(rect, true);
    dirty.unite(r);
}

void View::addDirtyObject(Base *object)
{
    if (!object)
        return;
    FloatRect b;
    addDirtyRect(object->bounds(b));
}

void View::setGuidesDirty(uint8_t value) { guidesDirty = value; }

bool View::isActive() { return true; }

void View::setEditMode(bool on)
{
    // Only a real change asks for the full repaint; setting the same mode again does not.
    if (editMode != (on ? 1 : 0))
        fullRepaint = 1;
    editMode = on ? 1 : 0;
}

void View::refreshGuides()
{
    if (!guidesDirty)
        return;
    // Built aside, so that a failure leaves the old table in use and the guides still dirty.
    // allGuides overrides guideMode; a mode above 3, or no document, gives an empty table.
    std::unique_ptr<GuideTable> fresh(new GuideTable(10000));
    if (document) {
        if (allGuides)
            document->allPointGuidesInto(*fresh);
        else if (guideMode <= 1)
            document->editGuidesInto(*fresh, guideMode != 0);
        else if (guideMode == 2)
            document->pathGuidesInto(*fresh);
        else if (guideMode == 3)
            document->lineGuidesInto(*fresh);
    }
    Array<FloatRect> rects(0, 64);
    // Needs both tables, so it has to run before the old one is deleted.
    GuideTable::damage(*guideTable, *fresh, rects, static_cast<float>(scale));
    FloatRect changed;
    for (const FloatRect &r : rects) {
        if (!r.isValid())
            continue;
        FloatRect n;
        n.assign(r, true);
        changed.unite(n);
    }
    delete guideTable;
    guideTable = fresh.release();
    guidesDirty = 0;
    addDirtyRect(changed);
}

void View::dropGuides()
{
    // Comparing with an empty table yields the area of the guides that vanish. guidesDirty is left
    // as it is: if it is clear, the guides stay away until setGuidesDirty is called.
    std::unique_ptr<GuideTable> none(new GuideTable(300));
    Array<FloatRect> rects(0, 64);
    GuideTable::damage(*guideTable, *none, rects, static_cast<float>(scale));
    delete guideTable;
    guideTable = none.release();
    for (const FloatRect &r : rects)
        addDirtyRect(r);
}

// ---- overlay material -------------------------------------------------------

void View::collectOutlines(TmpPolygon<float> &list, const FloatRect &rect)
{
    if (document)
        document->collectBezierSegments(list, &rect);
}

void View::drawOutlineList(DCBase &dc, const Offset &offset, const TmpPolygon<float> &list, uint32_t colour)
{
    // Four consecutive points make one segment, and segments share no points; 10 points would give
    // 2 segments and leave the last 2 undrawn.
    const int n = list.count / 4;
    if (n <= 0)
        return;
    const float s = static_cast<float>(scale);
    const TmpPoint<float> at(static_cast<float>(offset.x), static_cast<float>(offset.y));
    Array<TmpBezier<float>> segments(n, 16);
    for (int i = 0; i < n; ++i) {
        TmpBezier<float> b;
        for (int k = 0; k < 4; ++k) {
            const TmpPoint<float> &p = list[4 * i + k];
            // Scaled first, then moved, so the offset is in output units: x = 10 at scale 2 with
            // offset 5 lands at 25.
            b.p[k] = TmpPoint<float>(p.x * s + at.x, p.y * s + at.y);
        }
        segments.append(b);
    }
    dc.bezierSegments(segments.items, colour, n);
}

void View::collectGuides(ShapeList &list, const FloatRect &rect)
{
    // Runs even with guides disabled, so their damage is still recorded and the dirty flag
    // cleared.
    refreshGuides();
    if (!guidesEnabled)
        return;
    guideTable->displayShapes(list, &rect, static_cast<float>(scale));
}

void View::collectTrackShapes(ShapeList &list)
{
    // Deletes the shapes already in the list, so it must own them; the copies put in belong to the
    // caller.
    deleteShapes(list);
    for (const GStroke *s : tracks) {
        std::unique_ptr<GStroke> c(copyShape(*s));
        list.append(c.get());
        c.release();
    }
}

void View::drawShapeList(DCBase &dc, const Offset &offset, const ShapeList &list, uint32_t colour)
{
    if (list.count == 0)
        return;
    dc.drawPath(list, offset, static_cast<float>(scale), colour);
}

bool View::sameShape(const GStroke &a, const GStroke &b)
{
    if (a.kind() != b.kind() || a.shapeId != b.shapeId || a.anchored != b.anchored)
        return false;
    // The offset counts only for anchored shapes; without the flag, differing anchor values do not
    // matter.
    if (a.anchored && (a.anchor.x != b.anchor.x || a.anchor.y != b.anchor.y))
        return false;
    return a.equals(b);
}

// ---- the pending index ----------------------------------------------------------

int View::findPending(const GStroke &shape) const
{
    // No index means nothing is pending. The bucket narrows the search by hash, sameShape decides,
    // and the position returned is the one in pending, not in the bucket. The mask works as a
    // modulo only while kBuckets is a power of two.
    if (!buckets)
        return -1;
    const Array<GStroke *> *bucket = buckets[static_cast<uint32_t>(shape.hash()) & (kBuckets - 1)];
    if (!bucket)
        return -1;
    for (const GStroke *s : *bucket)
        if (sameShape(*s, shape))
            return pending.find(const_cast<GStroke *>(s));
    return -1;
}

void View::addPending(GStroke *shape)
{
    // The index is made on first use and each bucket when its first shape arrives, hence the null
    // checks wherever buckets are read.
    if (!buckets) {
        buckets = new Array<GStroke *> *[kBuckets];
        std::memset(buckets, 0, sizeof(Array<GStroke *> *) * kBuckets);
    }
    Array<GStroke *> *&bucket = buckets[static_cast<uint32_t>(shape->hash()) & (kBuckets - 1)];
    if (!bucket)
        bucket = new Array<GStroke *>(32, 32);
    bucket->append(shape);
    // Keeps index and list in step: if pending cannot grow, the entry just added at the bucket's
    // end is taken out again and the caller still owns the shape.
    try {
        pending.append(shape);
    } catch (...) {
        bucket->removeAt(bucket->count - 1);
        throw;
    }
}

GStroke *View::takePending(int i)
{
    // Ownership passes to the caller. The bucket is found by hashing again, so a shape must not be
    // changed while it is pending.
    GStroke *s = pending[i];
    pending.removeAt(i);
    if (buckets) {
        if (Array<GStroke *> *bucket = buckets[static_cast<uint32_t>(s->hash()) & (kBuckets - 1)]) {
            const int k = bucket->find(s);
            if (k >= 0)
                bucket->removeAt(k);
        }
    }
    return s;
}

void View::freeIndex()
{
    if (!buckets)
        return;
    // Deletes the buckets but not the shapes in them. Shapes left in pending could no longer be
    // found afterwards, so callers empty that list first.
    for (int i = 0; i < kBuckets; ++i)
        delete buckets[i];
    delete[] buckets;
    buckets = nullptr;
}

} // namespace FStroke

namespace {
// A View takes its mode as a constructor argument and does not read this value, so changing it
// leaves existing views alone.
int defaultGuideMode = 1;
}

void setStrokeViewGuideMode(int mode) { defaultGuideMode = mode; }
int strokeViewGuideMode() { return defaultGuideMode; }

} // namespace QZ
