/*
 * Keeps what a picture has beyond its layers and answers, tile by tile, what is selected, active
 * or being painted. The tile queries walk one of the root's layer lists, shift the root tile
 * position into each entry's own coordinates and gather the results in an output tile that starts
 * at the neutral value of the operation. Channels enter and leave their slots through setChannel,
 * which keeps the link to the root, the selection view and the redrawn areas in step. Path
 * documents are handled through a table of functions that has to be installed before a root
 * holding documents can be saved. The outline part shifts a fixed stripe pattern by two phases and
 * adds it to 8-bit planes.
 */
#include "framework/bitmap/base/FBitmapRoot.h"

#include "framework/bitmap/base/Caches.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

// Null until setDocumentOps is called. The address is kept, not a copy, so the installed table has
// to live as long as any root may use it.
const FBitmapRoot::DocumentOps *docOps = nullptr;

// A tile without a block holds one value for all its samples. A tile that has a block answers
// false here, even if its samples happen to be all equal to v.
bool isUniform(const FBitmap::Tile16 &t, uint16_t v) { return !t.block && t.value == v; }

// Rounds down to a multiple of 64, below zero as well, where plain division would round towards
// zero: 70 gives 64, -1 gives -64 and -64 stays -64.
int floor64(int v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64) * 64; }

// Calls f on each visible entry of a layer list in order (empty entries
// skipped) until f answers true; true when one did.
template <class F> bool anyVisible(const Array<FBitmap *> &list, F f)
{
    // The list is walked in place with its count read on each turn, so an f that removed an entry
    // would make the walk skip the one that moves up.
    for (int i = 0; i < list.count; ++i) {
        FBitmap *l = list.items[i];
        if (l && l->visible && f(l))
            return true;
    }
    return false;
}

// The same, f also given the layer's offset from the root.
template <class F> bool anyVisibleAt(const Array<FBitmap *> &list, F f)
{
    return anyVisible(list, [&f](FBitmap *l) {
        FBitmap::Point abs;
        l->absoluteOffset(abs, false, nullptr);
        return f(l, abs);
    });
}

// The tile of a visible layer's selection cache under a root tile (the
// cache built first); false for a layer without a cache.
bool activeCacheTile(FBitmap *l, FBitmap::Point tile, FBitmap::Tile16 &out)
{
    l->ensureSelectionCache(true, 0);
    FBitmap *cache = l->selectionCache;
    if (!cache)
        return false;
    FBitmap::Point abs;
    l->absoluteOffset(abs, false, nullptr);
    // The caller's tile position is in root coordinates; subtracting the layer's offset from the
    // root gives the position in the cache.
    cache->getTile(out, tile - abs);
    return true;
}

// out becomes the screen union of out and t; true once it is full, when
// nothing further can change it.
bool uniteByScreen(FBitmap::Tile16 &out, const FBitmap::Tile16 &t)
{
    if (isUniform(t, 0))
        return false;
    if (isUniform(t, 0xFFFF)) {
        out.setUniform(0xFFFF);
        return true;
    }
    // The union may fill up here without being noticed; only a uniformly full input ends the walk
    // early. That costs time but does not change the result.
    out.screen(t);
    return false;
}

} // namespace

FBitmapRoot::FBitmapRoot() { initMembers(); }

FBitmapRoot::FBitmapRoot(int w, int h, uint8_t flags) : FBitmapGroup(w, h, flags) { initMembers(); }

// Called by both constructors once the group part exists, so the root link set here replaces
// whatever the group part left in it.
void FBitmapRoot::initMembers()
{
    channelTint.red.setUniform(0);
    channelTint.green.setUniform(0);
    channelTint.blue.setUniform(255);
    channelTintLevel.setUniform(0x8000);
    phaseA = phaseB = 0;
    currentChannel = 0;
    channelDisplay = 16;
    // Set directly, not through setComposeMode, which would compare with a value that has not been
    // set yet and might redraw the tree.
    composeMode = 0;
    currentDocument = nullptr;
    buildOutlinePattern();
    root = this;
}

void FBitmapRoot::buildOutlinePattern()
{
    // Twelve rising levels and four dark bytes per 16: the stripes show on
    // light and dark pictures alike.
    for (int row = 0; row < 128; ++row)
        for (int x = 0; x < 64; ++x) {
            // For x = 3 and row = 1, m is 4 and the level 4 * 255 / 12 = 85; for m = 11 it is 233.
            // The stripes repeat every 16 rows, so a window shifted by 64 rows shows the same
            // picture and the phases can wrap without a jump.
            const int m = (x + row) % 16;
            outlinePattern[row * 64 + x] = static_cast<uint8_t>(m < 12 ? m * 255 / 12 : 0);
        }
}

FBitmapRoot::Aid::~Aid() = default;

FBitmapRoot::~FBitmapRoot()
{
    // Aids go from the top down, as in finishAids, but are only deleted: there is no host here to
    // finish them with.
    for (int i = aids.count - 1; i >= 0; --i)
        delete aids.items[i];
    aids.removeAll();
    for (int i = 0; i < channels.count; ++i)
        delete channels.items[i];
    channels.removeAll();
    for (int i = 0; i < documents.count; ++i)
        if (docOps)
            docOps->destroy(documents.items[i]);
    documents.removeAll();
    currentDocument = nullptr;
}

// ---- Tool aids ----------------------------------------------------------------------

void FBitmapRoot::pushAid(Aid *aid)
{
    if (aid)
        aids.append(aid);
}

void FBitmapRoot::popAid()
{
    if (aids.count > 0)
        aids.removeAt(aids.count - 1, 1);
}

bool FBitmapRoot::finishAids(Pinsel *host)
{
    const bool any = aids.count > 0;
    while (aids.count > 0) {
        Aid *top = aids.items[aids.count - 1];
        // The aid is still on the list while it finishes. If finish throws, it stays listed and
        // owned by the root, and the aids below it are untouched.
        top->finish(host);
        aids.removeAt(aids.count - 1, 1);
        delete top;
    }
    return any;
}

// ---- Path documents ------------------------------------------------------------

void FBitmapRoot::setDocumentOps(const DocumentOps &ops) { docOps = &ops; }

const FBitmapRoot::DocumentOps *FBitmapRoot::documentOps() { return docOps; }

void FBitmapRoot::addDocument(FStroke::Basis *document)
{
    // A second add of the same document would put it on the owned list twice, and the destructor
    // would then destroy it twice.
    if (!document || documents.find(document) >= 0)
        return;
    documents.append(document);
    addPathViewToTree(document);
}

void FBitmapRoot::setResolutionImpl(int value)
{
    if (!docOps)
        return;
    for (int i = 0; i < documents.count; ++i)
        docOps->setResolution(documents.items[i], static_cast<float>(value));
}

void FBitmapRoot::saveBody(ARCBase &a, Progress *progress, PaletteWriteTable *table)
{
    // Checked before the first byte is written, so this error leaves no half-written body in the
    // archive.
    if (documents.count > 0 && !docOps)
        QZGlobal::throwError(ErrBadData);
    FBitmapGroup::saveBody(a, progress, table);
    a.writeInt16(static_cast<int16_t>(currentChannel));
    a.writeUInt8(0);
    // The byte is written in every version to keep the layout fixed; archives before version 3 get
    // 0 in place of the mode.
    a.writeUInt8(static_cast<uint8_t>(a.version < 3 ? 0 : composeMode));
    a.writeInt32(channelDisplay);
    channelTint.red.write(a, 2);
    channelTint.green.write(a, 2);
    channelTint.blue.write(a, 2);
    channelTintLevel.write(a, 2);
    // Version 0 has no place for documents: the plain marker ends the body here.
    if (a.version < 1) {
        a.writeInt32(kBodyPlain);
        return;
    }
    a.writeInt32(kDocumentsMarker);
    a.writeInt32(documents.count);
    // The current document is stored as its index in the list that follows, or -1 for none, so the
    // order of saving below must be the order of the list.
    a.writeInt32(currentDocument ? documents.find(currentDocument) : -1);
    for (int i = 0; i < documents.count; ++i)
        docOps->save(documents.items[i], a);
    a.writeInt32(ARCBase::kEndExtended);
    a.writeInt32(0);
}

FBitmap *FBitmapRoot::copyRectAs(FBitmapRoot *, int, int, bool, bool, bool, bool, PaletteCopyMap *)
{
    // The requested area, type and flags are ignored: the copy always has the full size. Until
    // release at the end the pointer owns the new root, so an exception on the way deletes it with
    // whatever it already holds.
    OwnPtr<FBitmapRoot> r(new FBitmapRoot(width, height, 1));
    for (int i = 0; i < channels.count; ++i) {
        // A slot is appended for empty entries too, so that each channel keeps its index in the
        // copy.
        const int slot = r->appendChild();
        r->sendEvent(EvChildSlotAppended, nullptr, slot);
        if (FBitmap *c = channels.items[i]) {
            FBitmap *d = c->duplicate(true);
            if (!d)
                QZGlobal::throwError(ErrNoMemory);
            r->setChildAt(slot, d, true);
        }
    }
    if (docOps)
        for (int i = 0; i < documents.count; ++i) {
            FStroke::Basis *d = docOps->duplicate(documents.items[i]);
            if (!d)
                QZGlobal::throwError(ErrNoMemory);
            try {
                // Room is made while the copy still belongs to this function. If that fails, the
                // copy is destroyed here; once addDocument has listed it, the new root owns it and
                // destroys it.
                r->documents.reserve(1);
            } catch (...) {
                docOps->destroy(d);
                throw;
            }
            r->addDocument(d);
        }
    r->setComposeMode(composeMode);
    copyColorModelTo(r.get());
    return r.release();
}

// ---- Selection channels -----------------------------------------------------------

void FBitmapRoot::ensureChannelSlots(int n)
{
    // With one slot present and n = 2, slots 1 and 2 are added. A negative n adds nothing.
    while (channels.count <= n) {
        const int slot = appendChild();
        sendEvent(EvChildSlotAppended, nullptr, slot);
    }
}

void FBitmapRoot::ensureChannel(int n)
{
    if (n < 0)
        return;
    ensureChannelSlots(n);
    if (channels.items[n])
        return;
    OwnPtr<FBitmap> c(newPlane(width, height, 1, 8, nullptr));
    if (!c.get())
        QZGlobal::throwError(ErrNoMemory);
    c->offset = Point(0, 0);
    FBitmap *made = c.get();
    try {
        setChildAt(n, made, true);
    } catch (...) {
        // After a failure the owner depends on how far setChildAt came. If the slot already holds
        // the plane, the root owns it and deleting it here would leave a dangling entry; otherwise
        // the pointer deletes it.
        if (channels.items[n] == made)
            c.release();
        throw;
    }
    c.release();
}

void FBitmapRoot::stepOutlinePattern()
{
    // Phases stay within 0 to 63, which keeps both windows inside the 128 rows: A ends at row 126
    // at the latest, and B, starting at row 64 for phase 0, ends at row 127. B's start falls as
    // its phase grows, hence the opposite movement.
    phaseA = (phaseA + 1) % 64;
    phaseB = (phaseB + 1) % 64;
    refreshSelectionOutline();
}

int FBitmapRoot::appendChild() { return channels.append(nullptr); }

int FBitmapRoot::insertChild(int index)
{
    if (index < 0)
        return appendChild();
    return channels.insertAt(index, nullptr);
}

void FBitmapRoot::removeChild(int index)
{
    if (index < 0 || index >= channels.count)
        return;
    // Goes through setChannel so that the channel is detached and its area redrawn while the slot
    // still exists. The channel itself is not deleted, so a caller who wants it has to take the
    // pointer beforehand.
    setChannel(index, nullptr);
    channels.removeAt(index, 1);
}

void FBitmapRoot::setChannel(int slot, FBitmap *channel)
{
    // Setting the channel a slot already holds does nothing; going on would detach it and attach
    // it again. Replaced channels are not deleted, so their ownership leaves the root.
    if (slot < 0 || slot >= channels.count || channels.items[slot] == channel)
        return;
    // What may fail comes first, so that a failure leaves the slot as it was.
    FBitmap *old = channels.items[slot];
    // Areas are measured in the channels' own coordinates; the offset is added just before
    // marking, since markSelectionRect is given root coordinates.
    IntRect oldArea, newArea, newBounds;
    if (old)
        old->opaqueBounds(oldArea, 0);
    OwnPtr<CacheSelection2> view;
    if (channel) {
        channel->opaqueBounds(newArea, 0);
        channel->bounds(newBounds);
        view.reset(new CacheSelection2(channel));
        // Makes room for the view now, so that addCache below need not allocate after the old
        // channel has already been detached.
        channel->caches.reserve(1);
    }
    if (old) {
        if (oldArea.isValid()) {
            oldArea += old->offset;
            markSelectionRect(oldArea, true);
        }
        detachBitmap(this, old);
        old->childPlane = 0;
        if (old->selectionView) {
            // The view is taken off the channel's cache list before it is deleted; otherwise the
            // list would keep a pointer to freed memory.
            old->removeCache(old->selectionView, false, false);
            delete old->selectionView;
            old->selectionView = nullptr;
        }
    }
    channels.items[slot] = channel;
    if (channel) {
        attachBitmap(this, channel);
        channel->childPlane = 1;
        // With channelDisplay other than 16 the whole rectangle of the channel is marked, not just
        // its covered part.
        if (channelDisplay != 16 && newBounds.isValid()) {
            newBounds += channel->offset;
            markSelectionRect(newBounds, true);
        }
        // A channel may arrive with a view from earlier use. It is replaced, so that a channel has
        // one view at a time.
        if (channel->selectionView) {
            channel->removeCache(channel->selectionView, false, false);
            delete channel->selectionView;
        }
        channel->selectionView = view.release();
        channel->addCache(channel->selectionView, false);
        if (newArea.isValid()) {
            newArea += channel->offset;
            markSelectionRect(newArea, true);
        }
    }
}

void FBitmapRoot::rebuildSelectionCaches()
{
    for (int i = 0; i < channels.count; ++i) {
        FBitmap *c = channels.items[i];
        if (!c)
            continue;
        // The new view is built before the old one is dropped, so a failed allocation leaves this
        // channel with its old view.
        OwnPtr<CacheSelection2> view(new CacheSelection2(c));
        if (c->selectionView) {
            c->removeCache(c->selectionView, false, false);
            delete c->selectionView;
            c->selectionView = nullptr;
        }
        // The view stays owned by the pointer until the channel has listed it: if addCache throws,
        // the view is deleted and selectionView stays null.
        c->addCache(view.get(), false);
        c->selectionView = view.release();
    }
    markCachesTree(true);
}

void FBitmapRoot::setComposeMode(int mode)
{
    if (mode == composeMode)
        return;
    composeMode = mode;
    invalidateTree(true);
}

bool FBitmapRoot::hasSelection()
{
    return anyVisible(channels, [](FBitmap *c) {
        PlaneValues v;
        // A channel counts as empty only if it reports exactly one uniform value and that value is
        // 0; one that is not uniform counts as a selection without a look at its samples.
        return !c->uniformValues(v) || v.count != 1 || v.values[0] != 0;
    });
}

bool FBitmapRoot::isPointSelected(Point p)
{
    bool any = false;
    // Hidden channels count here, unlike in the tile queries, and a single 0 sample decides
    // against the point. Without channels the answer is false, whereas selectionTile16 then gives
    // a full tile.
    for (int i = 0; i < channels.count; ++i) {
        FBitmap *c = channels.items[i];
        if (!c)
            continue;
        any = true;
        if (c->getSample(p - c->offset) == 0)
            return false;
    }
    return any;
}

void FBitmapRoot::selectionTile16(Tile16 &out, Point tile)
{
    // Full is the neutral value of the product, so the first channel's tile comes through
    // unchanged.
    out.setUniform(0xFFFF);
    anyVisible(channels, [&](FBitmap *c) {
        Tile16 t(0);
        c->getTile(t, tile - c->offset);
        out.multiplyBy(t);
        return isUniform(out, 0);
    });
}

bool FBitmapRoot::hasSelectionAt(Point tile)
{
    return anyVisible(channels, [&](FBitmap *c) { return c->tileHasEdge(tile - c->offset, false); });
}

void FBitmapRoot::selectionBitsTile(Tile1 &out, Point tile)
{
    out.setUniform(0);
    anyVisible(channels, [&](FBitmap *c) {
        Tile1 bits;
        c->edgeTile(bits, tile - c->offset, false, 1);
        out.orWith(bits);
        return false;
    });
    out.checkUniform();
}

// ---- Active layers --------------------------------------------------------------

void FBitmapRoot::toggleActive(FBitmap *layer, bool removeIfPresent)
{
    if (!layer)
        return;
    const int at = activeLayers.find(layer);
    if (at >= 0) {
        if (removeIfPresent)
            activeLayers.removeAt(at, 1);
    } else {
        activeLayers.append(layer);
    }
    // Read back from the list, so the flag is also right when the layer was listed and
    // removeIfPresent is false, in which case the list stays as it is.
    layer->active = activeLayers.find(layer) >= 0 ? 1 : 0;
    layer->ensureSelectionCache(layer->active != 0, 0);
}

void FBitmapRoot::removeActive(FBitmap *layer)
{
    const int at = activeLayers.find(layer);
    if (at < 0)
        return;
    // Called while the layer is still listed and has its cache; after the lines below the list no
    // longer leads to it.
    refreshActiveLayers();
    activeLayers.removeAt(at, 1);
    delete layer->selectionCache;
    layer->selectionCache = nullptr;
    layer->active = 0;
}

void FBitmapRoot::sortActiveLayers()
{
    // An exchange sort within each parent: entries of other parents and
    // hidden layers keep their positions.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i < activeLayers.count; ++i) {
            FBitmap *l = activeLayers.items[i];
            if (!l || !l->visible || !l->parent)
                continue;
            FBitmap *p = l->parent;
            int b = p->layers.find(l);
            // For layers of one parent at indices 3, 1, 2 the first round exchanges 3 and 1, then
            // 3 and 2, giving 1, 2, 3; a second pass without an exchange ends the sort. After an
            // exchange only b is updated, as l is not used again.
            for (int k = i + 1; k < activeLayers.count; ++k) {
                FBitmap *m = activeLayers.items[k];
                if (!m || !m->visible || m->parent != p)
                    continue;
                const int c = p->layers.find(m);
                if (c < b) {
                    std::swap(activeLayers.items[i], activeLayers.items[k]);
                    b = c;
                    exchanged = true;
                }
            }
        }
    }
}

void FBitmapRoot::moveActiveLayers(Point delta, bool keepClip)
{
    if (delta == Point(0, 0))
        return;
    anyVisible(activeLayers, [&](FBitmap *l) {
        l->setOffset(l->offset + delta, true);
        // The clip mask's offset is relative to the layer: when the layer moves by (5, 0), the
        // mask moves by (-5, 0) within it and so keeps its place in the picture.
        if (keepClip && l->clipMask)
            l->clipMask->setOffset(l->clipMask->offset - delta, true);
        return false;
    });
}

bool FBitmapRoot::hitActiveLayers(Point p)
{
    // Hidden layers are tested too, as this loop does not go through anyVisible.
    for (int i = 0; i < activeLayers.count; ++i) {
        FBitmap *l = activeLayers.items[i];
        if (!l)
            continue;
        Point abs;
        l->absoluteOffset(abs, false, nullptr);
        if (l->isCoveredAt(p - abs))
            return true;
    }
    return false;
}

FBitmap *FBitmapRoot::activeLayersMask(int bits)
{
    OwnPtr<FBitmap> mask(newPlane(width, height, createFlags, bits, nullptr));
    if (!mask.get())
        return nullptr;
    BlitParam screen;
    screen.blendType = 4;
    const Array<FBitmap *> noMasks;
    anyVisibleAt(activeLayers, [&](FBitmap *l, Point abs) {
        if (FBitmap *a = l->alphaMask) {
            const Point own = a->offset;
            // composeFrom places its source by the source's own offset, so the mask's offset is
            // set to its place in the root for the call. It is put back on both ways out;
            // otherwise the layer's mask would stay displaced.
            a->offset = abs;
            try {
                mask->composeFrom(screen, a, noMasks, false, false, nullptr, nullptr);
            } catch (...) {
                a->offset = own;
                throw;
            }
            a->offset = own;
        } else {
            // The layer's whole rectangle: a full plane, so that the screen
            // blend adds its area (an empty one would add nothing).
            OwnPtr<FBitmap> area(newPlane(l->width, l->height, 1, 8, nullptr));
            if (!area.get())
                QZGlobal::throwError(ErrNoMemory);
            PlaneValues full;
            full.add(0xFFFF);
            area->fill(full, 0);
            area->offset = abs;
            mask->composeFrom(screen, area.get(), noMasks, false, false, nullptr, nullptr);
        }
        return false;
    });
    return mask.release();
}

bool FBitmapRoot::hasActiveSelectionAt(Point position)
{
    return anyVisible(activeLayers, [&](FBitmap *l) {
        l->ensureSelectionCache(true, 0);
        FBitmap *cache = l->selectionCache;
        if (!cache)
            return false;
        Point abs;
        l->absoluteOffset(abs, false, nullptr);
        const Point q = position - abs;
        const Point first(floor64(q.x), floor64(q.y));
        // The area spans two cache tiles in each direction where it is not aligned. For q = (100,
        // 64), first is (64, 64) with two columns and one row: tiles 64 and 128 together cover 100
        // to 163.
        const int columns = q.x == first.x ? 1 : 2, rows = q.y == first.y ? 1 : 2;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (cache->tileUniformity(Point(first.x + 64 * c, first.y + 64 * r)) != kEmpty)
                    return true;
        return false;
    });
}

void FBitmapRoot::activeSelectionTile(Tile1 &out, Point tile)
{
    out.setUniform(0);
    anyVisible(activeLayers, [&](FBitmap *l) {
        Tile16 t(0);
        if (activeCacheTile(l, tile, t)) {
            Tile1 bits;
            bits.thresholdFrom16(t, 0x8000);
            out.orWith(bits);
        }
        return false;
    });
}

void FBitmapRoot::activeSelectionTile16(Tile16 &out, Point tile)
{
    out.setUniform(0);
    anyVisible(activeLayers, [&](FBitmap *l) {
        Tile16 t(0);
        // A layer without a cache gives false and the walk goes on; only a uniformly full tile
        // stops it.
        return activeCacheTile(l, tile, t) && uniteByScreen(out, t);
    });
}

void FBitmapRoot::activeCoverageTile(Tile16 &out, Point tile)
{
    out.setUniform(0);
    anyVisibleAt(activeLayers, [&](FBitmap *l, Point abs) {
        Tile16 t(0);
        l->coverageTile(t, tile - abs, CoverAll);
        return uniteByScreen(out, t);
    });
}

// ---- Stroke masks -----------------------------------------------------------------

void FBitmapRoot::clearOverlays()
{
    // Dropping a mask takes it off the list: work on a copy.
    Array<FBitmap *> masks(strokeMasks);
    for (int i = 0; i < masks.count; ++i)
        if (FBitmap *holder = masks.items[i]->parent)
            if (holder->strokeMask == masks.items[i])
                holder->dropStrokeMask();
    // Takes off the entries that no layer dropped, such as a mask whose parent holds a different
    // stroke mask.
    strokeMasks.removeAll();
}

void FBitmapRoot::combinedListTile(Tile16 &out, Point tile)
{
    out.setUniform(0);
    anyVisibleAt(strokeMasks, [&](FBitmap *m, Point abs) {
        Tile16 t(0);
        m->getTile(t, tile - abs);
        if (isUniform(t, 0))
            return false;
        if (isUniform(t, 0xFFFF)) {
            out.setUniform(0xFFFF);
            return true;
        }
        out.blendData(nullptr, 0xFFFF, t);
        return false;
    });
}

// ---- Outlines ---------------------------------------------------------------------

void FBitmapRoot::applyOutlinePattern(Tile8 &plane, const Tile8 &pattern, const Tile1 &mask)
{
    // Leaves before writableData is called, so a plane with no outline in this tile is not
    // touched.
    if (!mask.block && mask.value == 0)
        return;
    uint8_t patternBuffer[4096];
    const uint8_t *d = pattern.samples(patternBuffer);
    uint8_t *p = plane.writableData(true);
    if (!p)
        QZGlobal::throwError(ErrNoMemory);
    for (int i = 0; i < 4096; ++i) {
        // Mask bits run from the highest bit down: sample 10 is bit 0x20 of byte 1. A mask without
        // a block that gets this far is set everywhere.
        if (mask.block && !(mask.block[i >> 3] & (0x80 >> (i & 7))))
            continue;
        // Pattern steps 0 to 6 have levels up to 127 and brighten, steps 7 to 11 darken: level 85
        // adds 170, level 148 takes away 42. The zero bytes leave the sample as it is. The sum is
        // clamped to 0 to 255 before it is narrowed, as it would wrap round otherwise.
        const int v = d[i] <= 127 ? p[i] + 2 * d[i] : p[i] + 2 * (127 - d[i]);
        p[i] = static_cast<uint8_t>(std::min(255, std::max(0, v)));
    }
}

void FBitmapRoot::paintOutline(Tile8 *planes[3], const Tile1 &mask, const uint8_t *window)
{
    // Tested here as well, to spare the copy of the 4096 pattern bytes for tiles without an
    // outline.
    if (!mask.block && mask.value == 0)
        return;
    Tile8 pattern;
    uint8_t *d = pattern.writableData(false);
    if (!d)
        QZGlobal::throwError(ErrNoMemory);
    std::memcpy(d, window, 4096);
    for (int i = 0; i < 3; ++i)
        if (planes[i])
            applyOutlinePattern(*planes[i], pattern, mask);
}

void FBitmapRoot::paintOutlineA(Tile8 *planes[3], const Tile1 &mask) { paintOutline(planes, mask, outlineWindowA()); }

void FBitmapRoot::paintOutlineB(Tile8 *planes[3], const Tile1 &mask) { paintOutline(planes, mask, outlineWindowB()); }

} // namespace QZ
