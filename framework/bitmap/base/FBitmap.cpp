/*
 * Carries the kind-independent half of a layered raster object: tree links, property changes,
 * events, and the questions of where content lies. attachBitmap and detachBitmap keep the parent
 * and root pointers in step with the root's stroke-mask and active-layer lists, and the operations
 * on layers, children and masks go through them. A visible change typically invalidates the area
 * while the old state still shows, stores the new state, invalidates again, then sends an event
 * that climbs to the observers of each ancestor. Colours and the bounds of unbounded bitmaps are
 * lazy: a change sets a stale flag and the next query recomputes. The virtual defaults describe a
 * kind without pixels, which real kinds override.
 */
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/RenderCache.h"

#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/FBitmapParts_p.h"
#include "framework/bitmap/base/FColorsViewTmp.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/GStroke.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <vector>

namespace QZ {

namespace {

// The root a bitmap belongs to (a root belongs to itself).
FBitmapRoot *rootOf(const FBitmap *b) { return b ? b->root : nullptr; }

// Calls f on the bitmap first, then on its layers, children and three masks, recursively; empty
// slots are skipped by the null test. A container's plane may point at the container's own alpha
// mask, so one mask can be visited more than once and f must tolerate repeats.
template <typename F>
void forSubtree(FBitmap *b, F f)
{
    if (!b)
        return;
    f(b);
    for (int i = 0; i < b->layers.count; ++i)
        forSubtree(b->layers.items[i], f);
    const int n = b->childCount();
    for (int i = 0; i < n; ++i)
        forSubtree(b->childAt(i), f);
    forSubtree(b->alphaMask, f);
    forSubtree(b->clipMask, f);
    forSubtree(b->strokeMask, f);
}

// Sets the flag on the bitmap and on every ancestor, because a container's colours may depend on
// what it holds. Nothing is rebuilt here; colors() does that at the next query.
void markColorsStaleUp(FBitmap *b)
{
    for (; b; b = b->parent)
        b->colorsStale = 1;
}

// Keeps the root's lists free of duplicates, so that removeFrom, which takes out a single entry,
// is enough to unlist a bitmap.
void addOnce(Array<FBitmap *> &list, FBitmap *b)
{
    if (list.find(b) < 0)
        list.add(b);
}

void removeFrom(Array<FBitmap *> &list, FBitmap *b)
{
    const int i = list.find(b);
    if (i >= 0)
        list.removeAt(i, 1);
}

} // namespace

// ---- Linking ---------------------------------------------------------------

void attachBitmap(FBitmap *parent, FBitmap *bitmap)
{
    // Setters pass an empty mask or child straight through, so none is accepted here. With a
    // bitmap given, the parent must exist too, since its resolution is read below.
    if (!bitmap)
        return;
    bitmap->parent = parent;
    if (FBitmapRoot *r = rootOf(parent)) {
        forSubtree(bitmap, [r](FBitmap *b) {
            // A root belongs to itself, so a root met inside the subtree keeps its own link.
            if (b->kind() != FBitmap::KindRoot)
                b->root = r;
            // This lists the stroke masks held by bitmaps of the subtree. A bitmap that is itself
            // being attached as a stroke mask is not listed by this walk; setStrokeMask adds it.
            if (b->strokeMask)
                addOnce(r->strokeMasks, b->strokeMask);
            if (b->active)
                addOnce(r->activeLayers, b);
        });
    }
    // The resolution spreads through the whole attached subtree, so a layer moved from another
    // tree takes over that of its new parent.
    bitmap->setResolution(static_cast<int>(parent->resolution));
    markColorsStaleUp(parent);
    // Children need this second round because detachBitmap clears their parent links, whereas the
    // layers and masks of a detached bitmap keep theirs. The nested calls walk the subtree again,
    // which addOnce makes harmless to the lists.
    const int n = bitmap->childCount();
    for (int i = 0; i < n; ++i)
        if (FBitmap *c = bitmap->childAt(i))
            attachBitmap(bitmap, c);
}

void detachBitmap(FBitmap *parent, FBitmap *bitmap)
{
    if (!bitmap)
        return;
    if (FBitmapRoot *r = rootOf(parent)) {
        // Undoes the walk of attachBitmap: the root links are cleared and the lists lose their
        // entries, so that the root keeps no pointer to a bitmap which its new owner may delete.
        forSubtree(bitmap, [r](FBitmap *b) {
            if (b->kind() != FBitmap::KindRoot)
                b->root = nullptr;
            if (b->strokeMask)
                removeFrom(r->strokeMasks, b->strokeMask);
            // The active flag stays, so that the layer rejoins when attached again.
            if (b->active)
                removeFrom(r->activeLayers, b);
        });
    }
    markColorsStaleUp(parent);
    bitmap->parent = nullptr;
    // The children lose their parent links as well, and attachBitmap restores them. Where the walk
    // above has cleared bitmap->root, the nested calls find no root and skip the list work.
    const int n = bitmap->childCount();
    for (int i = 0; i < n; ++i)
        if (FBitmap *c = bitmap->childAt(i))
            detachBitmap(bitmap, c);
}

// ---- Construction ----------------------------------------------------------

FBitmap::FBitmap() : colorModel(ColorModel::KindGray, nullptr)
{
    applyPendingRenderBudget();
    initFields();
    // Must follow initFields, which resets the flag to 0. From here on bounds() answers from the
    // layers instead of from width and height.
    unbounded = 1;
}

FBitmap::FBitmap(int w, int h, uint8_t flags) : colorModel(ColorModel::KindGray, nullptr)
{
    applyPendingRenderBudget();
    initFields();
    // Size and flags are stored after initFields, which would otherwise reset them to 0.
    width = w;
    height = h;
    createFlags = flags;
}

void FBitmap::initFields()
{
    // The pointers are cleared here because the destructor deletes many of them unconditionally,
    // whether or not they were ever set.
    undoRecord = nullptr;
    parent = nullptr;
    root = nullptr;
    clipMask = alphaMask = selectionCache = strokeMask = nullptr;
    selectionView = nullptr;
    previewBackup = nullptr;
    blendMode = 1;
    resolution = 0.0f;
    opacity = 0xFFFF;
    propertyA = 1;
    offset = Point(0, 0);
    shown = visible = editable = 1;
    createFlags = 0;
    width = height = 0;
    unbounded = childPlane = containerAlpha = 0;
    propertyB = 1;
    propertyC = 1;
    // The layer's colour: white, kind 1, grey 0xFFFF, no ink.
    displayBlock.red = displayBlock.green = displayBlock.blue = displayBlock.extra = 0xFFFF;
    displayBlock.kind = 1;
    displayBlock.gray = 0xFFFF;
    displayBlock.cmyk = WCMYKColor();
    displayWords[0] = displayWords[1] = displayWords[2] = 0;
    displayWords[3] = -1;
    colorsStale = 1;
    colorsView = nullptr;
    layerBoundsStale = 0;
    active = 0;
    moduleKey = 0;
    depotCache = layerDepotCache = nullptr;
    propertyD = 0;
    colorsView = new FColorsViewTmp(this, &colorModel);
}

FBitmap::~FBitmap()
{
    // Sent while everything is still in place, so that observers can look at the bitmap one last
    // time. It climbs the parent chain if the bitmap is still linked.
    sendEvent(EvDestroy, nullptr, 0);
    {
        // Copied after the event, so observers that left on EvDestroy are not called again, and an
        // observer may unregister inside released without disturbing the loop.
        Array<FBStat *> snapshot(observers);
        for (FBStat *o : snapshot)
            o->released(this);
    }
    // Layers are deleted without being detached, so each still points to this bitmap as parent,
    // and its own EvDestroy passes through the observers left here.
    for (int i = 0; i < layers.count; ++i)
        delete layers.items[i];
    layers.removeAll();
    delete previewBackup;
    delete clipMask;
    delete selectionCache;
    delete strokeMask;
    // A container's plane only borrows the container's mask; deleting it here too would free one
    // mask several times.
    if (!containerAlpha)
        delete alphaMask;
    delete depotCache;
    delete layerDepotCache;
    renderCache.reset();
    delete selectionView;
    // The view leaves the document's list before the document goes, so that
    // nothing the document does on its way out reaches this bitmap.
    pathView.reset();
    pathDocument.reset();
    pathRenderCache.reset();
    delete colorsView;
    serializer.reset();
    for (int i = 0; i < outlineLists.count; ++i) {
        // A numbered list may never have been filled, in which case its slot is empty. The strokes
        // go before the list that holds them.
        if (ShapeList *l = outlineLists.items[i]) {
            for (GStroke *s : *l)
                delete s;
            delete l;
        }
    }
}

// ---- Virtual defaults ------------------------------------------------------

ColorModel &FBitmap::colors()
{
    // The flag is cleared only after the rebuild, so a rebuild that throws leaves the colours
    // stale and the next call tries again.
    if (colorsStale) {
        rebuildColors();
        colorsStale = 0;
    }
    return colorModel;
}

IntRect &FBitmap::bounds(IntRect &out)
{
    // Rectangles are inclusive: a bitmap of 100 x 50 gives (0, 0, 99, 49).
    if (!unbounded) {
        out = IntRect(0, 0, width - 1, height - 1);
        return out;
    }
    // The union is cached until markBoundsStale is called, so any change to a layer's place, size,
    // visibility or listing has to call it. A visible 100 x 50 layer at offset (10, 20)
    // contributes (10, 20, 109, 69).
    if (layerBoundsStale) {
        IntRect u;
        for (int i = 0; i < layers.count; ++i) {
            FBitmap *l = layers.items[i];
            if (!l || !l->visible)
                continue;
            IntRect b;
            l->bounds(b);
            // An empty group or an unbounded layer without content has invalid bounds. It is
            // skipped before the offset is added, so that it cannot stretch the union.
            if (!b.isValid())
                continue;
            b += l->offset;
            u.unite(b);
        }
        layerBounds = u;
        layerBoundsStale = 0;
    }
    out = layerBounds;
    return out;
}

void FBitmap::swapContent(FBitmap *, bool) {}
// The common record and the kinds' bodies come with the bitmap record; until
// a kind has one, saving it must not look like success.
namespace {
FBitmap::RecordWriter recordWriter = nullptr;
FBitmap::RecordReader recordReader = nullptr;
} // namespace

void FBitmap::setRecordForm(RecordWriter writer, RecordReader reader)
{
    // One pair of functions serves the whole process; save and createFromRecord throw until it is
    // set.
    recordWriter = writer;
    recordReader = reader;
}

void FBitmap::save(ARCBase &archive, Progress *progress, Array<FBitmap *> *keepColors, PaletteWriteTable *table)
{
    if (!recordWriter)
        QZGlobal::throwError(ErrBadData);
    recordWriter(*this, archive, progress, keepColors, table);
}

FBitmap *FBitmap::createFromRecord(ARCBase &archive, Progress *progress, PaletteReadTable *table)
{
    if (!recordReader)
        QZGlobal::throwError(ErrBadData);
    return recordReader(archive, progress, table);
}

FBitmap *FBitmap::readOptionalRecord(ARCBase &archive, Progress *progress, PaletteReadTable *table)
{
    return readPresenceFlag(archive) ? createFromRecord(archive, progress, table) : nullptr;
}

int32_t readPresenceFlag(ARCBase &archive)
{
    // Any other value means the reader has lost its place in the record, so it stops here instead
    // of taking the following bytes for a bitmap.
    const int32_t flag = archive.readInt32();
    if (flag != 0 && flag != 1)
        QZGlobal::throwError(ErrBadData);
    return flag;
}

void FBitmap::dropCaches()
{
    // The raw pointers are cleared after deletion, because the bitmap lives on and its destructor
    // deletes them again.
    renderCache.reset();
    delete depotCache;
    depotCache = nullptr;
    delete layerDepotCache;
    layerDepotCache = nullptr;
}

void FBitmap::fill(const PlaneValues &, int) {}
void FBitmap::invert(bool) {}
bool FBitmap::isSameKind(const FBitmap *) const { return false; }
void FBitmap::adoptPalette(FBitmap *) {}
void FBitmap::rebuildSelectionCaches() {}

// Works downward through the layers, the opposite direction to markColorsStaleUp; children and
// masks are not reached.
void FBitmap::markColorsDirty(bool notify, bool recurse)
{
    colorsStale = 1;
    if (!recurse)
        return;
    for (int i = 0; i < layers.count; ++i)
        if (FBitmap *l = layers.items[i])
            l->markColorsDirty(notify, true);
}
bool FBitmap::uniformValues(PlaneValues &) { return false; }

bool FBitmap::uniformAlpha(uint16_t *out)
{
    // Without a mask the answer is always known. With one, out is written only on success, so a
    // caller must not read it after false.
    if (!alphaMask) {
        *out = defaultAlpha();
        return true;
    }
    PlaneValues v;
    if (!alphaMask->uniformValues(v) || v.count < 1)
        return false;
    // A mask with several planes counts as uniform only when all planes share one value: 0xFFFF
    // and 0xFFFF pass, 0xFFFF and 0 do not.
    for (int i = 1; i < v.count; ++i)
        if (v.values[i] != v.values[0])
            return false;
    *out = v.values[0];
    return true;
}

bool FBitmap::isNBit() const { return false; }
bool FBitmap::isIndex() const { return false; }
bool FBitmap::isMLT() const { return false; }
bool FBitmap::isGroup() const { return false; }
bool FBitmap::isFilterLayer() const { return false; }
bool FBitmap::hasPlanes() const { return false; }
void FBitmap::setResolutionImpl(int) {}
void FBitmap::assignTiles(FBitmap *) {}
int FBitmap::contentClass() const { return 0; }
int FBitmap::childCount() const { return 0; }

void FBitmap::read2x2Impl(Point, uint8_t *out) { std::fill(out, out + 4, 0); }
void FBitmap::read2x2WideImpl(Point, uint16_t *out) { std::fill(out, out + 4, 0); }
void FBitmap::read4x4WideImpl(Point, uint16_t *out) { std::fill(out, out + 16, 0); }

bool FBitmap::hasGeneratedTile(Point) { return false; }
uint16_t FBitmap::generatedUniformity(Point) { return 0; }
bool FBitmap::generateTile(Tile16 &, Point) { return false; }
uint16_t FBitmap::defaultAlpha() const { return 0xFFFF; }
int FBitmap::appendChild() { return 0; }
int FBitmap::insertChild(int) { return 0; }
void FBitmap::removeChild(int) {}
FBitmap *FBitmap::childAt(int) const { return nullptr; }
void FBitmap::setChild(int, FBitmap *) {}
void FBitmap::optimizeTiles() {}
void FBitmap::compressIdleTiles() {}
void FBitmap::saveBody(ARCBase &, Progress *, PaletteWriteTable *) { QZGlobal::throwError(ErrBadData); }
void FBitmap::rebuildColors() {}
FBitmap *FBitmap::copyRectAs(FBitmapRoot *, int, int, bool, bool, bool, bool, PaletteCopyMap *)
{
    return newSameKind(width, height, createFlags);
}

uint16_t FBitmap::getSampleImpl(Point p)
{
    // Answers the first plane's sample, or 0 when the kind supplies no planes. A kind that
    // overrides only getPlaneTilesImpl thus gets both sample readers, at the cost of fetching a
    // tile set for every point.
    PlaneValues v;
    getSamplesImpl(p, v);
    return v.count > 0 ? v.values[0] : 0;
}

void FBitmap::getSamplesImpl(Point p, PlaneValues &out)
{
    TileSet16 tiles;
    // floorDiv rounds downward, which keeps negative points in the right tile of an unbounded
    // bitmap: x = -1 gives origin -64 and column 63, where plain division would give tile 0 and a
    // negative index.
    const Point origin(floorDiv(p.x, 64) * 64, floorDiv(p.y, 64) * 64);
    getPlaneTilesImpl(tiles, origin);
    // Tiles store rows of 64 samples. The point (70, 5) lies in the tile at (64, 0) at column 6,
    // row 5, so the index is 5 * 64 + 6 = 326.
    const int at = (p.y - origin.y) * 64 + (p.x - origin.x);
    for (int i = 0; i < tiles.count && i < 4; ++i) {
        const Tile16 &t = tiles.tiles[i];
        // A tile without a block is uniform and carries its one sample in value.
        out.add(t.block ? t.data()[at] : t.value);
    }
}

void FBitmap::setSampleImpl(Point, int, int) {}
void FBitmap::setSamplesImpl(Point, const PlaneValues &, int) {}
// The composed luminance belongs to the compositor; without it a container
// reads as empty.
void FBitmap::getTileImpl(Tile16 &out, Point) { out.setUniform(0); }
void FBitmap::getTile8Impl(Tile8 &out, Point) { out.setUniform(0); }
void FBitmap::getPlaneTilesImpl(TileSet16 &, Point) {}
void FBitmap::readRect16Impl(Point, Point, int, int, Plane16 &) {}
void FBitmap::readRect16PlanesImpl(Point, Point, int, int, Plane16Set &) {}
void FBitmap::readRect8Impl(Point, Point, int, int, Plane8 &) {}
void FBitmap::readRect8PlanesImpl(Point, Point, int, int, Plane8Set &) {}
void FBitmap::copyTileFromImpl(int, int, int, int, FBitmap *) {}
void FBitmap::swapTileWithImpl(int, int, FBitmap *) {}
void FBitmap::putTileImpl(const Tile16 &, Point, int) {}
void FBitmap::putPlaneTilesImpl(const TileSet16 &, Point, int) {}
void FBitmap::writeRect16Impl(Point, Point, int, int, const Plane16 &, int) {}
void FBitmap::writeRect16PlanesImpl(Point, Point, int, int, const Plane16Set &, int) {}
void FBitmap::writeRect8Impl(Point, Point, int, int, const Plane8 &, int) {}
void FBitmap::writeRect8PlanesImpl(Point, Point, int, int, const Plane8Set &, int) {}
void FBitmap::writeSpanImpl(Point, int, const uint16_t *const *, int) {}
void FBitmap::fillSpanImpl(Point, int, uint16_t, int) {}
void FBitmap::readSpanImpl(Point, int, uint16_t *const *) {}
// Mixed is the cautious default: it makes no promise about the tile, so callers such as
// opaqueBounds read the samples instead of taking a shortcut.
uint16_t FBitmap::tileUniformityImpl(Point) { return kMixed; }
uint16_t FBitmap::edgeTileUniformityImpl(Point, int) { return kMixed; }
int FBitmap::memoryUse() { return 0; }

// ---- Tree operations -------------------------------------------------------

int FBitmap::addLayer(FBitmap *layer, bool notify) { return placeLayer(-1, layer, notify, true); }

// A negative index appends, yet the event is still EvLayerInserted and carries that negative
// index; only the return value tells the real position.
int FBitmap::insertLayer(int index, FBitmap *layer, bool notify) { return placeLayer(index, layer, notify, false); }

int FBitmap::placeLayer(int index, FBitmap *layer, bool notify, bool appending)
{
    // Asked before the layer is listed, otherwise a new filter layer would count itself.
    const bool filterBelow = hasVisibleFilterLayer(nullptr);
    {
        // Growing the list is the step that can fail for want of memory. Until it succeeds the
        // holder owns the layer and deletes it if reserve throws; afterwards the append or insert
        // has its room.
        OwnPtr<FBitmap> hold(layer);
        layers.reserve(1);
        hold.release();
    }
    // Listed before it is attached: from here on the layer is this bitmap's.
    const int at = index < 0 ? layers.append(layer) : layers.insertAt(index, layer);
    attachBitmap(this, layer);
    // Layer indices moved: no cached run names the same layers any more.
    if (renderCache)
        renderCache.get()->dropCached();
    // With a visible filter layer among the siblings the whole layer is invalidated, not just the
    // area its content covers.
    if (filterBelow)
        layer->invalidateAll(true);
    else
        layer->invalidateLayerArea(Point(0, 0), true);
    markBoundsStale();
    if (notify) {
        // An insert reports the index as the caller passed it.
        sendEvent(appending ? EvLayerAppended : EvLayerInserted, layer, appending ? at : index);
        // The layer is linked by now, so this event also climbs to the observers of this bitmap,
        // who hear of one change from both sides.
        layer->sendEvent(appending ? EvAppended : EvInserted, nullptr, 0);
    }
    return at;
}

void FBitmap::removeLayer(int index, bool notify)
{
    // The index must exist, but the entry itself may be empty, hence the tests below.
    FBitmap *layer = layers.items[index];
    if (renderCache)
        renderCache.get()->dropCached();
    if (layer) {
        // Invalidation travels through the parent links, so it has to come before detachBitmap
        // cuts them.
        layer->invalidateLayerArea(Point(0, 0), true);
        delete layer->layerDepotCache;
        layer->layerDepotCache = nullptr;
    }
    if (notify) {
        // Both events go out while the layer is still listed and linked. RefBitmap relies on the
        // second one to let go of a layer that is leaving its parent.
        sendEvent(EvLayerRemoving, layer, index);
        if (layer)
            layer->sendEvent(EvRemoving, nullptr, 0);
    }
    detachBitmap(this, layer);
    layers.removeAt(index, 1);
    markBoundsStale();
    // The check runs on the remaining layers: a filter that was just removed no longer counts, one
    // that stays has to be applied to a changed picture.
    if (hasVisibleFilterLayer(nullptr))
        invalidateAll(true);
    // The pointer is still valid for the observers, as the layer is unlinked and not deleted.
    if (notify)
        sendEvent(EvLayerRemoved, layer, index);
}

void FBitmap::setChildAt(int index, FBitmap *child, bool notify)
{
    // The kind's slot first: a failure there leaves both bitmaps as they were.
    FBitmap *old = childAt(index);
    setChild(index, child);
    // Setting the same child again skips the unlinking; it is then simply attached once more.
    if (old && old != child) {
        detachBitmap(this, old);
        old->childPlane = 0;
    }
    if (child) {
        attachBitmap(this, child);
        // isSelectionChannelOfRoot reads this flag, so a mask or layer of the root is never taken
        // for one of its children.
        child->childPlane = 1;
    }
    if (notify)
        sendEvent(EvChildSet, child, index);
}

void FBitmap::setClipMask(FBitmap *mask, bool notify)
{
    // The first call covers what shows under the old mask and the second what shows under the new
    // one; either area alone could leave outdated pixels behind.
    invalidateLayerArea(Point(0, 0), true);
    detachBitmap(this, clipMask);
    attachBitmap(this, mask);
    clipMask = mask;
    invalidateLayerArea(Point(0, 0), true);
    if (notify)
        sendEvent(EvClipMask, mask, 0);
}

void FBitmap::setAlphaMask(FBitmap *mask, bool notify)
{
    invalidateLayerArea(Point(0, 0), true);
    detachBitmap(this, alphaMask);
    attachBitmap(this, mask);
    alphaMask = mask;
    invalidateLayerArea(Point(0, 0), true);
    if (notify)
        sendEvent(EvAlphaMask, mask, 0);
}

void FBitmap::setStrokeMask(FBitmap *mask)
{
    // A stroke mask invalidates only its own opaque extent. That has to happen before detaching,
    // while its parent link still leads to the ancestors.
    if (FBitmap *old = strokeMask) {
        IntRect b;
        old->opaqueBounds(b, 0);
        if (b.isValid())
            old->invalidateRect(b, true);
        detachBitmap(this, old);
        // detachBitmap unlists the stroke masks held inside the subtree it is given, not the
        // subtree's top, so the mask itself is taken out here.
        if (root)
            removeFrom(root->strokeMasks, old);
    }
    strokeMask = mask;
    if (mask) {
        attachBitmap(this, mask);
        IntRect b;
        mask->opaqueBounds(b, 0);
        if (b.isValid())
            mask->invalidateRect(b, true);
        if (root)
            addOnce(root->strokeMasks, mask);
    }
}

void FBitmap::dropStrokeMask()
{
    // setStrokeMask overwrites the field, so the pointer is kept to delete the mask once nothing
    // refers to it.
    FBitmap *old = strokeMask;
    setStrokeMask(nullptr);
    delete old;
}

void FBitmap::changeVisible(bool v, bool notify)
{
    // Reduced to 0 or 1 so that the comparison with the stored byte works.
    const uint8_t nv = v ? 1 : 0;
    if (visible == nv)
        return;
    if (notify)
        markColorsStaleUp(this);
    // Another visible filter layer among the siblings calls for invalidating the whole bitmap.
    // Both branches invalidate while the layer is shown: before the flag drops when hiding, after
    // it rises when showing.
    if (parent && parent->hasVisibleFilterLayer(this)) {
        if (!nv)
            invalidateAll(true);
        visible = nv;
        if (nv)
            invalidateAll(true);
        markBoundsStale();
        sendEvent(EvVisible, nullptr, 0);
        return;
    }
    if (!nv && notify)
        invalidateLayerArea(Point(0, 0), true);
    visible = nv;
    if (notify) {
        markBoundsStale();
        if (nv)
            invalidateLayerArea(Point(0, 0), true);
        sendEvent(EvVisible, nullptr, 0);
    }
}

void FBitmap::setEditable(bool e)
{
    const uint8_t ne = e ? 1 : 0;
    if (editable == ne)
        return;
    editable = ne;
    sendEvent(EvEditable, nullptr, 0);
}

void FBitmap::setOpacity(uint16_t o, bool notify)
{
    if (opacity == o)
        return;
    if (!notify) {
        opacity = o;
        return;
    }
    // A layer of opacity 0 shows nothing, so that side of the change needs no invalidation: going
    // from 0 to 0x8000 invalidates once, from 0x8000 to 0x4000 twice.
    if (opacity != 0)
        invalidateLayerArea(Point(0, 0), true);
    opacity = o;
    if (opacity != 0)
        invalidateLayerArea(Point(0, 0), true);
    sendEvent(EvOpacity, nullptr, 0);
}

void FBitmap::setName(const char *text)
{
    String candidate(text);
    if (candidate.equalsNoCase(name))
        return;
    name.set(text, 1);
    sendEvent(EvName, nullptr, 0);
}

void FBitmap::setBlendMode(int mode, const char *module)
{
    if (mode == blendMode && (mode != 4096 || module == moduleName.text))
        return;
    invalidateLayerArea(Point(0, 0), true);
    blendMode = mode;
    moduleName.set(module, 1);
    // The key is only a short checksum and not unique: "AB" and "BA" both give 65 + 66 = 131,
    // "zzz" gives 366 & 0xFF = 110. Without a module it is 0.
    unsigned sum = 0;
    if (module)
        for (const char *p = module; *p; ++p)
            sum += static_cast<unsigned char>(*p);
    moduleKey = static_cast<uint8_t>(sum & 0xFF);
    invalidateLayerArea(Point(0, 0), true);
    sendEvent(EvBlendMode, nullptr, 0);
}

void FBitmap::setSize(int w, int h)
{
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    // The new size is stored first because the registered caches fit themselves to the bitmap.
    // Observers hear of the change only after the caches of the old size are gone.
    markBoundsStale();
    for (int i = 0; i < caches.count; ++i)
        caches.items[i]->fitToBitmap();
    dropCaches();
    sendEvent(EvSize, nullptr, 0);
    rebuildSelectionCaches();
}

bool FBitmap::isSelectionChannelOfRoot() const
{
    if (!parent || parent->kind() != KindRoot || !childPlane)
        return false;
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i)
        if (parent->childAt(i) == this)
            return true;
    return false;
}

void FBitmap::invalidatePlace()
{
    // A selection channel does not add pixels to the root's picture, so moving it marks the root's
    // selection display, in root coordinates, instead of invalidating an area of layers.
    if (isSelectionChannelOfRoot()) {
        IntRect b;
        opaqueBounds(b, 0);
        if (b.isValid()) {
            b += offset;
            parent->markSelectionRect(b, true);
        }
        return;
    }
    invalidateLayerArea(Point(0, 0), true);
}

void FBitmap::setOffset(Point p, bool invalidate)
{
    if (p == offset)
        return;
    // The quiet form only stores the offset; stale bounds and invalidation are then the caller's
    // concern.
    if (!invalidate) {
        offset = p;
        return;
    }
    // Called on both sides of the assignment, because the old place must be redrawn as well as the
    // new one.
    invalidatePlace();
    offset = p;
    markBoundsStale();
    invalidatePlace();
}

void FBitmap::setResolution(int r)
{
    // Each part repeats this for its own parts, and the kind's hook runs after them.
    resolution = static_cast<float>(r);
    fbitmap::forEachPart(this, [r](FBitmap *b) { b->setResolution(r); });
    setResolutionImpl(r);
}

FBitmap::Point &FBitmap::absoluteOffset(Point &out, bool skipOwn, const FBitmap *stopAt) const
{
    out = Point(0, 0);
    // For a layer at (10, 5) in a group at (100, 0) under a root at (0, 0) the sum is (110, 5),
    // and (100, 0) with skipOwn. If stopAt is not an ancestor the walk runs to the top of the
    // chain.
    for (const FBitmap *b = this; b && b != stopAt; b = b->parent) {
        if (b != this || !skipOwn)
            out += b->offset;
    }
    return out;
}

bool FBitmap::childIndexInParent(int *index) const
{
    if (!parent)
        return false;
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i) {
        if (parent->childAt(i) == this) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool FBitmap::isActiveLayer() const
{
    // The list decides, not the active flag, which stays set on a detached layer. The cast only
    // satisfies the list's element type; find changes nothing.
    return root && root->kind() == KindRoot && root->activeLayers.find(const_cast<FBitmap *>(this)) >= 0;
}

bool FBitmap::isStrokeMaskOfParent() const { return parent && parent->strokeMask == this; }

bool FBitmap::hasVisibleFilterLayer(const FBitmap *except) const
{
    // Looks at direct layers only; a filter inside a nested group does not count. The exception
    // lets a layer ask about its siblings without counting itself.
    for (int i = 0; i < layers.count; ++i) {
        const FBitmap *l = layers.items[i];
        if (l && l != except && l->visible && l->isFilterLayer())
            return true;
    }
    return false;
}

Palette *FBitmap::findPalette()
{
    for (FBitmap *b = this; b; b = b->parent) {
        // Groups count only while their colour kind is indexed; a palette left in a group of
        // another colour kind is passed over.
        if (b->isIndex() && b->colorModel.palette)
            return b->colorModel.palette;
        if (b->isGroup() && b->colorModel.kind == ColorModel::KindIndex && b->colorModel.palette)
            return b->colorModel.palette;
        if (b->kind() == KindRoot)
            break;
    }
    return nullptr;
}

int FBitmap::memorySize(bool withLayers)
{
    auto arrayCost = [](int capacity) { return capacity > 0 ? capacity + 16 : 16; };
    int n = 448 + arrayCost(outlineLists.capacity) + arrayCost(caches.capacity) + arrayCost(name.capacity) + 40;
    if (colorModel.palette)
        n += Palette::kImageSize;
    // Masks and children are always counted with their layers; withLayers governs only this
    // bitmap's own layer list.
    if (alphaMask)
        n += alphaMask->memorySize(true);
    if (clipMask)
        n += clipMask->memorySize(true);
    if (selectionCache)
        n += selectionCache->memorySize(true);
    const int c = childCount();
    for (int i = 0; i < c; ++i)
        if (FBitmap *ch = childAt(i))
            n += ch->memorySize(true);
    if (withLayers)
        for (int i = 0; i < layers.count; ++i)
            if (FBitmap *l = layers.items[i])
                n += l->memorySize(true);
    return n + memoryUse();
}

void FBitmap::setPreviewBackup(FBitmap *backup)
{
    // Storing the backup already held must not delete it.
    if (backup != previewBackup)
        delete previewBackup;
    previewBackup = backup;
}

FBitmap *FBitmap::takePreviewBackup()
{
    FBitmap *b = previewBackup;
    previewBackup = nullptr;
    return b;
}

void FBitmap::swapContentWith(FBitmap *other, bool notify)
{
    swapContent(other, notify);
    // The attached path document learns of the change with the vector model.
}

int FBitmap::addObserver(FBStat *o)
{
    if (observers.find(o) >= 0)
        return -1;
    return observers.append(o);
}

int FBitmap::findObserver(FBStat *o) const { return observers.find(o); }

void FBitmap::removeObserver(FBStat *o)
{
    const int i = observers.find(o);
    if (i >= 0)
        observers.removeAt(i, 1);
}

void FBitmap::sendEvent(int code, void *other, int index)
{
    // The sender stays this bitmap at every level, so an observer registered on an ancestor has to
    // compare the bitmap it is handed with the one it cares about.
    for (FBitmap *b = this; b; b = b->parent) {
        // A snapshot: an observer may leave the list while it hears the event.
        // Without memory for it the list itself is walked, so that a change
        // already made is still announced.
        Array<FBStat *> snapshot;
        try {
            snapshot = b->observers;
        } catch (const Err &) {
            for (int i = 0; i < b->observers.count; ++i) {
                FBStat *o = b->observers.items[i];
                o->event(code, this, other, index, 0, 0);
                // If the observer removed itself, the next one has moved into its slot; stepping
                // back keeps that one from being skipped.
                if (i < b->observers.count && b->observers.items[i] != o)
                    --i;
            }
            continue;
        }
        // The list is asked again before each call, since an earlier observer may have
        // unregistered, or even destroyed, a later one.
        for (FBStat *o : snapshot)
            if (b->observers.find(o) >= 0)
                o->event(code, this, other, index, 0, 0);
    }
}

namespace {

// The bitmap, then its layers, children and masks, recursively.
template <typename F>
void forMasksChildrenLayers(FBitmap *b, F f)
{
    f(b);
    fbitmap::forEachPart(b, [&f](FBitmap *p) { forMasksChildrenLayers(p, f); });
}

// The extent of a tile's samples (rows of 64, w × h used) that differ from
// the background, placed at the tile's origin: each row from both ends to
// its first differing sample. Invalid when every sample is background.
IntRect sampleExtent(const uint16_t *s, int w, int h, uint16_t background, FBitmap::Point at)
{
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        // Rows lie 64 samples apart even when the bitmap's edge leaves fewer than 64 in use.
        const uint16_t *row = s + y * 64;
        int x0 = 0;
        while (x0 < w && row[x0] == background)
            ++x0;
        if (x0 == w)
            continue;
        int x1 = w - 1;
        // Needs no lower limit: the row has a differing sample at x0, which stops the loop there
        // at the latest.
        while (row[x1] == background)
            --x1;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0)
        return IntRect();
    return IntRect(at.x + left, at.y + top, at.x + right, at.y + bottom);
}

} // namespace

void FBitmap::optimizeTree()
{
    forMasksChildrenLayers(this, [](FBitmap *b) { b->optimizeTiles(); });
}

void FBitmap::compressTree()
{
    forMasksChildrenLayers(this, [](FBitmap *b) { b->compressIdleTiles(); });
}

void FBitmap::offBackgroundImpl(std::vector<IntRect> &, std::vector<Point> &tiles, uint16_t)
{
    // Rounds up so that partial tiles count: a width of 130 gives (130 + 63) / 64 = 3 columns.
    const int cols = (width + 63) / 64, rows = (height + 63) / 64;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < cols; ++tx)
            tiles.push_back(Point(tx, ty));
}

IntRect &FBitmap::opaqueBounds(IntRect &out, uint16_t background)
{
    if (!isNBit())
        return bounds(out);
    out = IntRect();
    if (width <= 0 || height <= 0)
        return out;
    // Strokes not yet drawn would be missing from the samples, so the path document is brought up
    // to date first.
    renderStrokeDoc();
    std::vector<IntRect> areas;
    std::vector<Point> tiles;
    offBackgroundImpl(areas, tiles, background);
    IntRect result;
    // Areas wholly off the background need no scan. Starting from their union also lets the passes
    // below stop sooner.
    for (const IntRect &a : areas)
        result.unite(a);
    // Per tile: the extent of its differing samples, computed on first use.
    const size_t n = tiles.size();
    std::vector<IntRect> extents(n);
    std::vector<uint8_t> known(n, 0);
    auto extent = [&](size_t k) -> const IntRect & {
        // One tile can come up in several of the four passes; remembering its extent keeps it from
        // being read again.
        if (known[k])
            return extents[k];
        known[k] = 1;
        const Point at(tiles[k].x * 64, tiles[k].y * 64);
        // Tiles at the right and bottom edges are only partly used: with a width of 130, column 2
        // starts at 128 and has w = 2.
        const int w = std::min(64, width - at.x), h = std::min(64, height - at.y);
        const uint16_t state = tileUniformity(at);
        IntRect e;
        // A uniform state settles the tile without reading it, but only against background 0 or
        // 0xFFFF. For any other background the samples are compared.
        if ((background == 0 && state == kEmpty) || (background == 0xFFFF && state == kFull)) {
            // wholly background
        } else if ((background == 0 && state == kFull) || (background == 0xFFFF && state == kEmpty)) {
            e = IntRect(at.x, at.y, at.x + w - 1, at.y + h - 1);
        } else {
            Tile16 t;
            getTileImpl(t, at);
            uint16_t buffer[Tile16::kSamples];
            e = sampleExtent(t.samples(buffer), w, h, background, at);
        }
        extents[k] = e;
        return extents[k];
    };
    // The tiles by row and by column (a counting sort: the bitmap's rows
    // and columns of tiles are few beside its tiles).
    auto orderBy = [&](int keys, auto key) {
        // start holds the first position of each key, shifted by one while counting. For rows 0,
        // 2, 0 and three keys the counts 0, 2, 0, 1 become 0, 2, 2, 3, and the order is tiles 0,
        // 2, 1. Tile coordinates index this array, so offBackgroundImpl must return only tiles
        // inside the bitmap.
        std::vector<size_t> start(static_cast<size_t>(keys) + 1, 0), order(n);
        for (size_t k = 0; k < n; ++k)
            ++start[static_cast<size_t>(key(tiles[k])) + 1];
        for (int i = 0; i < keys; ++i)
            start[i + 1] += start[i];
        for (size_t k = 0; k < n; ++k)
            order[start[static_cast<size_t>(key(tiles[k]))]++] = k;
        return order;
    };
    const std::vector<size_t> byRow = orderBy((height + 63) / 64, [](Point t) { return t.y; });
    const std::vector<size_t> byColumn = orderBy((width + 63) / 64, [](Point t) { return t.x; });
    // One pass per edge over the tiles in its order, until the next tile
    // lies wholly inside the bounds found (it cannot move that edge): only
    // the tiles about the bounds' edges are scanned.
    auto pass = [&](auto begin, auto end, auto inside) {
        for (auto i = begin; i != end; ++i) {
            // Stopping is sound because the tiles come sorted: if this one cannot move the edge,
            // no later one can. With top = 70, row 1 starts at 64 and is still scanned, while row
            // 2 starts at 128 and ends the pass.
            if (result.isValid() && inside(tiles[*i]))
                break;
            if (extent(*i).isValid())
                result.unite(extent(*i));
        }
    };
    pass(byRow.begin(), byRow.end(), [&](Point t) { return t.y * 64 >= result.top; });
    pass(byRow.rbegin(), byRow.rend(), [&](Point t) { return t.y * 64 + 63 <= result.bottom; });
    pass(byColumn.begin(), byColumn.end(), [&](Point t) { return t.x * 64 >= result.left; });
    pass(byColumn.rbegin(), byColumn.rend(), [&](Point t) { return t.x * 64 + 63 <= result.right; });
    // The rectangles from offBackgroundImpl were united as given, so the result is cut to the
    // bitmap here.
    if (result.isValid())
        result.intersect(IntRect(0, 0, width - 1, height - 1));
    out = result;
    return out;
}

uint16_t FBitmap::tileUniformity(Point tile)
{
    if (!tileOverlaps(tile))
        return kEmpty;
    // The state is taken from stored tiles, so pending strokes are drawn first; a tile outside the
    // bitmap skips that cost.
    renderStrokeDoc();
    return tileUniformityImpl(tile);
}

uint16_t FBitmap::coverageUniformity(Point p, int flags)
{
    if (!visible)
        return kEmpty;
    IntRect b;
    bounds(b);
    if ((flags & CoverBounds) && b.isValid() &&
        (p.x + 63 < b.left || p.x > b.right || p.y + 63 < b.top || p.y > b.bottom))
        return kEmpty;
    // c gathers what limits the bitmap as a whole, h what fills the tile. The state values are
    // chosen for bit operations: 0xFFFF & 0xFFFE is mixed, anything & 0 is empty, and 0xFFFE |
    // 0xFFFF is full.
    uint16_t c = kFull;
    if (flags & CoverOpacity) {
        if (opacity == 0)
            return kEmpty;
        if (opacity != 0xFFFF)
            c = kMixed;
    }
    if (blendMode != 1)
        c = kMixed;
    if ((flags & CoverClipMask) && clipMask && clipMask->visible) {
        // The clip mask lets through its luminance, which its coverage does
        // not predict: where it is present at all the tile is mixed.
        if (clipMask->coverageUniformity(p - clipMask->offset, CoverAll) == kEmpty)
            return kEmpty;
        c = kMixed;
    }
    // Bounds are inclusive: a tile is wholly inside when its last column and
    // row lie on or inside the right and bottom edges.
    if (b.isValid() && !(p.x >= b.left && p.x + 63 <= b.right && p.y >= b.top && p.y + 63 <= b.bottom))
        c &= kMixed;

    uint16_t h;
    const uint16_t d = defaultAlpha();
    // The starting point when no source below says more: a filter layer is never predicted as
    // full, and a default alpha of 0 gives empty.
    if (d == 0xFFFF && blendMode == 1)
        h = isFilterLayer() ? kMixed : kFull;
    else
        h = d ? kMixed : kEmpty;
    if (flags & CoverOwnAlpha) {
        // The order matters: while draft rendering is on, a path document's render cache takes the
        // place of the alpha mask, and without that cache nothing shows yet.
        if (isDraftRendering() == 1 && pathDocument)
            h = pathRenderCache ? kMixed : kEmpty;
        else if (isFilterLayer())
            h = kMixed;
        else if (hasGeneratedTile(p))
            h = generatedUniformity(p);
        else if (alphaMask && alphaMask->visible)
            h = alphaMask->tileUniformity(p);
    }
    if (c == kFull && h == kFull)
        return kFull;
    if (flags & CoverLayers) {
        // Layers can only add coverage, so the states are joined with OR and the loop ends once
        // the tile is full. Each layer is asked in its own coordinates.
        for (int i = 0; i < layers.count && h != kFull; ++i) {
            FBitmap *l = layers.items[i];
            if (l && l->visible)
                h |= l->coverageUniformity(p - l->offset, CoverAll);
        }
    }
    // The limits have the last word: full content under a mixed limit gives 0xFFFF & 0xFFFE =
    // mixed, and no content gives empty whatever the limits are.
    return c & h;
}

// ---- Observers -------------------------------------------------------------

FBStat::~FBStat() = default;
void FBStat::released(FBitmap *) {}

RefBitmap::RefBitmap(FBitmap *b) : bitmap_(nullptr) { set(b); }

RefBitmap::~RefBitmap()
{
    // Leaves the bitmap's observer list, which would otherwise keep a pointer to this object after
    // it is gone.
    if (bitmap_)
        bitmap_->removeObserver(this);
}

void RefBitmap::set(FBitmap *b)
{
    if (b == bitmap_)
        return;
    // The old registration goes before the new one is made, so the reference is listed with at
    // most one bitmap at a time.
    if (bitmap_)
        bitmap_->removeObserver(this);
    bitmap_ = b;
    if (b)
        b->addObserver(this);
}

void RefBitmap::event(int code, FBitmap *b, void *, int, int, int)
{
    // Events of descendants arrive here too, so the sender is compared with the held bitmap; a
    // layer removed somewhere below it must not clear the reference.
    if ((code == FBitmap::EvDestroy || code == FBitmap::EvRemoving) && b == bitmap_ && bitmap_) {
        // Unregistering in the middle of an event is allowed, as sendEvent expects observers to
        // leave while it runs. On EvDestroy it also means that released is not called for this
        // object.
        bitmap_->removeObserver(this);
        bitmap_ = nullptr;
    }
}

} // namespace QZ
