// The multi-plane colour containers: plane slots, the forwarding of pixel
// and tile operations to the planes, tints, copies and the record bodies.
#include "framework/bitmap/planes/FBitmapMLT.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

using Point = FBitmap::Point;

// Turns a container position into a plane position: with a plane offset of (64, 0), container
// point (70, 10) is (6, 10) in the plane.
Point sub(Point a, Point b) { return Point(a.x - b.x, a.y - b.y); }

// The plane count a container of this kind is made with.
int fixedPlanes(int kind) { return kind == FBitmap::KindCMYK ? 4 : 3; }

// The zero after the extended marker is the byte length of an empty extension. readBodyMarker
// takes it as the amount to skip, so the two functions must change together.
void writeBodyMarker(ARCBase &a)
{
    if (a.version < 1) {
        a.writeInt32(ARCBase::kEndPlain);
    } else {
        a.writeInt32(ARCBase::kEndExtended);
        a.writeInt32(0);
    }
}

void readBodyMarker(ARCBase &a)
{
    // The marker alone decides the layout here; the archive version is not consulted.
    const int32_t m = a.readInt32();
    if (m == ARCBase::kEndExtended) {
        const int32_t n = a.readInt32();
        // The length comes from the record, so a negative one is refused before it can reach skip.
        if (n < 0)
            QZGlobal::throwError(ErrBadData);
        a.skip(n);
    } else if (m != ARCBase::kEndPlain) {
        QZGlobal::throwError(ErrBadData);
    }
}

// Makes and stores plane i of a fixed container.
void makeTintedPlane(FBitmapMLT &c, int i, int bits)
{
    // The slot is appended and announced before the plane exists, so the container ends up with
    // its full number of slots even when the bit depth is not supported or newPlane returns null.
    const int slot = c.appendChild();
    c.sendEvent(FBitmap::EvChildSlotAppended, nullptr, slot);
    if (bits != 1 && bits != 8 && bits != 16)
        return;
    FBitmap *p = FBitmap::newPlane(c.width, c.height, c.createFlags, bits, nullptr);
    if (!p)
        return;
    p->displayBlock = planeTint(c.kind() == FBitmap::KindCMYK ? ColorModel::KindCMYK : ColorModel::KindRGB, i);
    p->colorsStale = 1;
    p->invalidateAll(true);
    c.setChildAt(slot, p, true);
}

// The planes of a fixed container; a failure part-way deletes those made.
void makeTintedPlanes(FBitmapMLT &c, int count, int bits)
{
    // This runs inside the constructors of the fixed containers. When such a constructor throws,
    // the finished FBitmapMLT base is still destroyed, and its destructor deletes whatever planes
    // lists. The list must therefore be emptied after the deletes, or each plane would be deleted
    // twice.
    try {
        for (int i = 0; i < count; ++i)
            makeTintedPlane(c, i, bits);
    } catch (...) {
        for (int i = 0; i < c.planes.count; ++i)
            delete c.planes.items[i];
        c.planes.removeAll();
        throw;
    }
}

// A fixed container's body: the container body twice.
void writeFixedBody(ARCBase &a)
{
    // From version 1 on this gives four 32-bit values: marker, 0, marker, 0. Below it there are
    // just two markers. readFixedBody must consume exactly the same pairs, or the next read from
    // the archive starts in the wrong place.
    writeBodyMarker(a);
    writeBodyMarker(a);
}

void readFixedBody(ARCBase &a)
{
    readBodyMarker(a);
    readBodyMarker(a);
}

} // namespace

// Full-scale gray with no ink. FBitmapMLT::rebuildColors puts it in the colour list for an empty
// slot, so entry i keeps belonging to slot i.
FColor defaultPlaneTint()
{
    FColor c;
    c.red = c.green = c.blue = c.extra = 0xFFFF;
    c.kind = ColorModel::KindGray;
    c.gray = 0xFFFF;
    c.cmyk = WCMYKColor(0, 0, 0, 0, 0xFFFF);
    return c;
}

// Any kind other than KindCMYK is treated as RGB. RGB plane 1 gives (0, 0xFFFF, 0); a plane number
// out of range gives black for RGB and no ink for CMYK.
FColor planeTint(int containerKind, int plane)
{
    FColor c;
    c.extra = 0xFFFF;
    c.cmyk = WCMYKColor(0, 0, 0, 0, 0xFFFF);
    if (containerKind == ColorModel::KindCMYK) {
        // Plane numbers index the inks directly, which relies on the four 16-bit ink members lying
        // next to each other in plane order, starting at cyan.
        uint16_t *ink = &c.cmyk.cyan;
        if (plane >= 0 && plane < 4)
            ink[plane] = 0xFFFF;
        // The RGB equivalent is taken only after the ink is set, so that it shows the tint and not
        // the blank colour.
        const WRGBColor rgb(c.cmyk);
        c.red = rgb.red;
        c.green = rgb.green;
        c.blue = rgb.blue;
        c.kind = ColorModel::KindCMYK;
    } else {
        c.red = plane == 0 ? 0xFFFF : 0;
        c.green = plane == 1 ? 0xFFFF : 0;
        c.blue = plane == 2 ? 0xFFFF : 0;
        c.kind = ColorModel::KindRGB;
    }
    return c;
}

// ---- Slots -----------------------------------------------------------------

FBitmapMLT::FBitmapMLT(int w, int h, uint8_t flags) : FBitmap(w, h, flags), planes(16)
{
    colorModel.set(ColorModel::KindMulti, nullptr, false);
}

FBitmapMLT::~FBitmapMLT()
{
    for (int i = 0; i < planes.count; ++i) {
        if (FBitmap *p = planes.items[i]) {
            // The alpha mask a plane points at is the container's.
            if (p->containerAlpha)
                p->alphaMask = nullptr;
            delete p;
        }
    }
    planes.removeAll();
}

// The new slot starts empty, and the result is the slot number that callers then fill. The colours
// go stale because the colour list has one entry per slot.
int FBitmapMLT::appendChild()
{
    colorsStale = 1;
    return planes.append(nullptr);
}

int FBitmapMLT::insertChild(int index)
{
    colorsStale = 1;
    // An index out of range appends instead of failing: with three slots, both -1 and 3 add a slot
    // at the end.
    if (index < 0 || index >= planes.count)
        return planes.append(nullptr);
    return planes.insertAt(index, nullptr);
}

void FBitmapMLT::removeChild(int index)
{
    if (index < 0 || index >= planes.count)
        return;
    colorsStale = 1;
    // Emptying the slot first lets setPlane detach the plane, clear its flags and invalidate its
    // area while the slot still exists. Only then do the later slots move down by one.
    setPlane(index, nullptr);
    planes.removeAt(index, 1);
}

void FBitmapMLT::setChild(int index, FBitmap *child)
{
    if (index < 0 || index >= planes.count)
        return;
    // setPlane marks the colours stale only when it stores a plane, so the mark made here is what
    // covers a slot being emptied.
    colorsStale = 1;
    setPlane(index, child);
}

void FBitmapMLT::setPlane(int slot, FBitmap *plane)
{
    // Storing the plane already in the slot does nothing, which avoids detaching and reattaching
    // it. setPlane itself has no delete for a plane it replaces, so a caller that still needs the
    // old one must hold its pointer.
    if (slot < 0 || slot >= planes.count || planes.items[slot] == plane)
        return;
    if (FBitmap *old = planes.items[slot]) {
        detachBitmap(this, old);
        IntRect b;
        old->bounds(b);
        if (b.isValid()) {
            // The bounds are in the plane's own coordinates. Adding the offset brings them into
            // the container's, the reverse of sub.
            b += old->offset;
            invalidateRect(b, true);
        }
        // The borrowed mask pointer is dropped while the flag still tells that it is borrowed. A
        // plane with a mask of its own leaves with that mask.
        if (old->containerAlpha)
            old->alphaMask = nullptr;
        old->containerAlpha = 0;
        old->childPlane = 0;
    }
    planes.items[slot] = plane;
    invalidateAll(true);
    if (plane) {
        attachBitmap(this, plane);
        IntRect b;
        plane->bounds(b);
        if (b.isValid()) {
            b += plane->offset;
            invalidateRect(b, true);
        }
        // A plane that brings an alpha mask of its own keeps owning it (a
        // record may hold one); otherwise its alpha is the container's.
        if (!plane->alphaMask || plane->alphaMask == alphaMask)
            plane->containerAlpha = 1;
        colorsStale = 1;
        plane->childPlane = 1;
    }
}

bool FBitmapMLT::isSameKind(const FBitmap *other) const
{
    if (!other)
        return false;
    if ((alphaMask == nullptr) != (other->alphaMask == nullptr))
        return false;
    if (alphaMask && !alphaMask->isSameKind(other->alphaMask))
        return false;
    if (other->childCount() != planes.count || !other->isMLT())
        return false;
    for (int i = 0; i < planes.count; ++i) {
        const FBitmap *a = planes.items[i];
        const FBitmap *b = other->childAt(i);
        // Emptiness is compared first, so the recursive call is made only when both slots hold a
        // plane.
        if ((a == nullptr) != (b == nullptr))
            return false;
        if (a && !a->isSameKind(b))
            return false;
    }
    return true;
}

// ---- Whole content -----------------------------------------------------------

template <typename F>
void FBitmapMLT::forWritablePlanes(int limit, F f)
{
    // A limit above the slot count is cut down, so f never gets an index without a slot.
    const int n = std::min(limit, planes.count);
    bool first = true;
    for (int i = 0; i < n; ++i) {
        FBitmap *p = planes.items[i];
        // Hidden planes are passed over as well as locked ones, whereas fill and invert test only
        // editable.
        if (!p || !p->visible || !p->editable)
            continue;
        // The link stays with the first plane that is really written, not with slot 0: if plane 0
        // is hidden, plane 1 reports to the container and plane 2 has no parent during its call.
        p->parent = first ? this : nullptr;
        first = false;
        try {
            f(i, p);
        } catch (...) {
            // The link is restored before the exception goes on; otherwise the plane would stay in
            // the container without a parent.
            p->parent = this;
            throw;
        }
        p->parent = this;
    }
}

void FBitmapMLT::fill(const PlaneValues &values, int invalidate)
{
    // Values belong to slots, not to the editable planes in turn: with plane 1 locked, plane 2
    // still gets value 2. Slots beyond the number of values keep their content.
    const int n = std::min(values.count, planes.count);
    for (int i = 0; i < n; ++i) {
        FBitmap *p = planes.items[i];
        if (!p || !p->editable)
            continue;
        PlaneValues one;
        one.add(values.values[i]);
        p->fill(one, invalidate);
    }
}

void FBitmapMLT::invert(bool notify)
{
    for (int i = 0; i < planes.count; ++i)
        if (FBitmap *p = planes.items[i])
            if (p->editable)
                p->invert(notify);
}

bool FBitmapMLT::uniformValues(PlaneValues &out)
{
    // Values are collected without gaps, so planes in slots 0 and 2 with values 10 and 30 give a
    // count of 2 holding 10 and 30. Hidden planes count too, more than kMaxPlanes planes fail, and
    // out changes only on success.
    PlaneValues found;
    for (int i = 0; i < planes.count; ++i) {
        FBitmap *p = planes.items[i];
        if (!p)
            continue;
        PlaneValues one;
        if (!p->uniformValues(one) || one.count != 1 || found.count >= PlaneValues::kMaxPlanes)
            return false;
        found.add(one.values[0]);
    }
    out = found;
    return true;
}

void FBitmapMLT::assignTiles(FBitmap *source)
{
    // The slot counts must match, or nothing is assigned. A pair with an empty slot on either side
    // is skipped.
    if (!source || source->childCount() != planes.count)
        return;
    for (int i = 0; i < planes.count; ++i) {
        FBitmap *a = planes.items[i];
        FBitmap *b = source->childAt(i);
        if (a && b)
            a->assignTiles(b);
    }
}

void FBitmapMLT::swapContent(FBitmap *other, bool notify)
{
    if (!other || other == this || other->childCount() != planes.count)
        return;
    // All or nothing, as the planes' own swaps: a failure part-way swaps
    // back, without notices, what was swapped already, and is passed on.
    if (notify) {
        // Both layer areas are invalidated before and again after the swap, because size and
        // offset may change and the old as well as the new place must be redrawn.
        invalidateLayerArea(Point(0, 0), true);
        other->invalidateLayerArea(Point(0, 0), true);
    }
    // Masks are exchanged only when both sides have one; otherwise each container keeps what it
    // has.
    const bool masks = alphaMask && other->alphaMask;
    bool maskSwapped = false, geometrySwapped = false;
    // Declared outside the loop so that the handler knows how many slots are done. If plane 2
    // throws, the value is 2, and planes 1 and 0 are swapped back; plane 2 itself is left to its
    // own all-or-nothing swap.
    int swappedPlanes = 0;
    auto exchangeGeometry = [&] {
        std::swap(offset, other->offset);
        std::swap(width, other->width);
        std::swap(height, other->height);
    };
    try {
        if (masks) {
            alphaMask->swapContent(other->alphaMask, notify);
            maskSwapped = true;
        }
        for (; swappedPlanes < planes.count; ++swappedPlanes) {
            FBitmap *a = planes.items[swappedPlanes];
            FBitmap *b = other->childAt(swappedPlanes);
            if (a && b)
                a->swapContent(b, notify);
        }
        exchangeGeometry();
        geometrySwapped = true;
        markBoundsStale();
        other->markBoundsStale();
        if (notify) {
            invalidateLayerArea(Point(0, 0), true);
            other->invalidateLayerArea(Point(0, 0), true);
        }
    } catch (...) {
        // This is set only if a step after the geometry exchange threw, for instance the second
        // round of invalidation. The undo then runs in reverse: geometry, planes, mask.
        if (geometrySwapped) {
            exchangeGeometry();
            markBoundsStale();
            other->markBoundsStale();
        }
        for (int i = swappedPlanes - 1; i >= 0; --i) {
            FBitmap *a = planes.items[i];
            FBitmap *b = other->childAt(i);
            if (a && b)
                a->swapContent(b, false);
        }
        if (maskSwapped)
            alphaMask->swapContent(other->alphaMask, false);
        throw;
    }
    // The containers' selection caches go only after the try block, so a swap that was rolled back
    // leaves both in place.
    delete selectionCache;
    selectionCache = nullptr;
    delete other->selectionCache;
    other->selectionCache = nullptr;
}

void FBitmapMLT::rebuildColors()
{
    colorModel.set(ColorModel::KindMulti, nullptr, true);
    for (int i = 0; i < planes.count; ++i)
        colorModel.colors.append(planes.items[i] ? planes.items[i]->displayBlock : defaultPlaneTint());
}

// Copies the slot layout, empty slots included. The given size and flags apply to the container,
// while each new plane takes the size and flags of its counterpart.
FBitmap *FBitmapMLT::newSameKind(int w, int h, uint8_t flags)
{
    FBitmapMLT *c = new FBitmapMLT(w, h, flags);
    try {
        for (int i = 0; i < planes.count; ++i) {
            const int slot = c->appendChild();
            c->sendEvent(EvChildSlotAppended, nullptr, slot);
            if (FBitmap *p = planes.items[i])
                c->setPlane(slot, p->createSameKind(p->width, p->height, p->createFlags, true));
        }
    } catch (...) {
        // Deleting the container also deletes the planes already stored in it, so no separate
        // clean-up is needed.
        delete c;
        throw;
    }
    return c;
}

void FBitmapMLT::saveBody(ARCBase &archive, Progress *, PaletteWriteTable *) { writeBodyMarker(archive); }

void FBitmapMLT::readBody(ARCBase &archive) { readBodyMarker(archive); }

int FBitmapMLT::memoryUse()
{
    int n = 0;
    for (int i = 0; i < planes.count; ++i)
        if (FBitmap *p = planes.items[i])
            n += p->memoryUse();
    return n;
}

void FBitmapMLT::optimizeTiles()
{
    for (int i = 0; i < planes.count; ++i)
        if (FBitmap *p = planes.items[i])
            p->optimizeTiles();
}

void FBitmapMLT::compressIdleTiles()
{
    for (int i = 0; i < planes.count; ++i)
        if (FBitmap *p = planes.items[i])
            p->compressIdleTiles();
}

// ---- Samples -------------------------------------------------------------------

uint16_t FBitmapMLT::getSampleImpl(Point p)
{
    // The single-value read looks at slot 0 alone and gives 0 when that plane is absent or hidden,
    // even if other planes are visible.
    FBitmap *pl = readable(0);
    return pl ? pl->getSample(sub(p, pl->offset)) : 0;
}

void FBitmapMLT::getSamplesImpl(Point p, PlaneValues &out)
{
    // Unreadable planes leave no gap: with plane 1 of three hidden, out holds two values, from
    // slots 0 and 2. setSamplesImpl, by contrast, picks its values by slot number.
    out.count = 0;
    for (int i = 0; i < planes.count && out.count < PlaneValues::kMaxPlanes; ++i)
        if (FBitmap *pl = readable(i))
            out.add(pl->getSample(sub(p, pl->offset)));
}

void FBitmapMLT::setSampleImpl(Point p, int value, int invalidate)
{
    // Every writable plane gets the same value.
    forWritablePlanes(planes.count, [&](int, FBitmap *pl) { pl->setSample(sub(p, pl->offset), value, invalidate); });
}

void FBitmapMLT::setSamplesImpl(Point p, const PlaneValues &values, int invalidate)
{
    forWritablePlanes(values.count, [&](int i, FBitmap *pl) {
        pl->setSample(sub(p, pl->offset), values.values[i], invalidate);
    });
}

void FBitmapMLT::read2x2Impl(Point p, uint8_t *out)
{
    // The caller's buffer must hold 4 bytes per slot, not per visible plane. Slot 2 fills bytes 8
    // to 11, and an empty or hidden slot leaves zeros there.
    for (int i = 0; i < planes.count; ++i) {
        uint8_t *o = out + 4 * i;
        std::memset(o, 0, 4);
        if (FBitmap *pl = readable(i))
            pl->read2x2(sub(p, pl->offset), o);
    }
}

void FBitmapMLT::read2x2WideImpl(Point p, uint16_t *out)
{
    for (int i = 0; i < planes.count; ++i) {
        uint16_t *o = out + 4 * i;
        std::fill(o, o + 4, uint16_t(0));
        if (FBitmap *pl = readable(i))
            pl->read2x2WideImpl(sub(p, pl->offset), o);
    }
}

void FBitmapMLT::read4x4WideImpl(Point p, uint16_t *out)
{
    // As in the 2x2 reads, but with 16 values per slot, so slot 1 starts at out[16].
    for (int i = 0; i < planes.count; ++i) {
        uint16_t *o = out + 16 * i;
        std::fill(o, o + 16, uint16_t(0));
        if (FBitmap *pl = readable(i))
            pl->read4x4WideImpl(sub(p, pl->offset), o);
    }
}

// ---- Tiles and spans -------------------------------------------------------------

void FBitmapMLT::getPlaneTilesImpl(TileSet16 &out, Point tile)
{
    // An empty tile for every slot (a set holds four), then each visible
    // plane's own; a plane that carries layers gives them composed over it.
    out.fillEmpty(std::min(planes.count, 4));
    for (int i = 0; i < out.count; ++i) {
        FBitmap *pl = readable(i);
        if (!pl)
            continue;
        if (pl->layerCount() > 0)
            pl->compositeLumaTile(*out.tile(i), sub(tile, pl->offset));
        else
            pl->getTile(*out.tile(i), sub(tile, pl->offset));
    }
}

void FBitmapMLT::readRect16PlanesImpl(Point at, Point from, int w, int h, Plane16Set &buffers)
{
    const int n = std::min(planes.count, 4);
    // The count covers hidden and empty slots too, so buffer i stands for slot i.
    buffers.count = n;
    for (int i = 0; i < n; ++i) {
        Plane16 &b = *buffers.plane(i);
        // The buffer is reset even if no plane will be read into it, so a hidden slot does not
        // hand back what an earlier read left there.
        b.releaseSharedData();
        b.constant = 0;
        b.stride = buffers.width;
        b.height = buffers.height;
        if (FBitmap *pl = readable(i))
            pl->readRect16(sub(at, pl->offset), from, w, h, b);
    }
}

void FBitmapMLT::readRect8PlanesImpl(Point at, Point from, int w, int h, Plane8Set &buffers)
{
    const int n = std::min(planes.count, 4);
    buffers.count = n;
    for (int i = 0; i < n; ++i) {
        Plane8 &b = *buffers.plane(i);
        b = Plane8(buffers.width, buffers.height, 0);
        if (FBitmap *pl = readable(i))
            pl->readRect8(sub(at, pl->offset), from, w, h, b);
    }
}

void FBitmapMLT::writeRect16PlanesImpl(Point at, Point from, int w, int h, const Plane16Set &buffers, int invalidate)
{
    Plane16Set &src = const_cast<Plane16Set &>(buffers);
    // Buffer i goes to slot i. Slots from the fifth on, and those beyond the set's count, are not
    // written.
    forWritablePlanes(std::min(buffers.count, 4), [&](int i, FBitmap *pl) {
        pl->writeRect16(sub(at, pl->offset), from, w, h, *src.plane(i), invalidate);
    });
}

void FBitmapMLT::writeRect8PlanesImpl(Point at, Point from, int w, int h, const Plane8Set &buffers, int invalidate)
{
    Plane8Set &src = const_cast<Plane8Set &>(buffers);
    forWritablePlanes(std::min(buffers.count, 4), [&](int i, FBitmap *pl) {
        pl->writeRect8(sub(at, pl->offset), from, w, h, *src.plane(i), invalidate);
    });
}

void FBitmapMLT::putPlaneTilesImpl(const TileSet16 &tiles, Point at, int invalidate)
{
    TileSet16 &src = const_cast<TileSet16 &>(tiles);
    forWritablePlanes(std::min(tiles.count, 4), [&](int i, FBitmap *pl) {
        pl->putTile(*src.tile(i), sub(at, pl->offset), invalidate);
    });
}

void FBitmapMLT::writeSpanImpl(Point at, int count, const uint16_t *const *buffers, int invalidate)
{
    forWritablePlanes(planes.count, [&](int i, FBitmap *pl) {
        // The number of row pointers is not passed, so the caller must supply one for every slot
        // that can be written, indexed by slot. The plane gets its own row as a one-entry array.
        const uint16_t *row[1] = {buffers[i]};
        pl->writeSpan(sub(at, pl->offset), count, row, invalidate);
    });
}

void FBitmapMLT::fillSpanImpl(Point at, int count, uint16_t value, int invalidate)
{
    forWritablePlanes(planes.count,
                      [&](int, FBitmap *pl) { pl->fillSpan(sub(at, pl->offset), count, value, invalidate); });
}

void FBitmapMLT::readSpanImpl(Point at, int count, uint16_t *const *buffers)
{
    for (int i = 0; i < planes.count; ++i) {
        // The row of an empty or hidden slot is left as it was, unlike the 2x2 and 4x4 reads,
        // which write zeros. The caller has to clear the rows beforehand if that matters.
        if (FBitmap *pl = readable(i)) {
            uint16_t *row[1] = {buffers[i]};
            pl->readSpan(sub(at, pl->offset), count, row);
        }
    }
}

void FBitmapMLT::copyTileFromImpl(int col, int row, int srcCol, int srcRow, FBitmap *source)
{
    if (!source)
        return;
    const int n = std::min(planes.count, source->childCount());
    for (int i = 0; i < n; ++i) {
        FBitmap *a = planes.items[i];
        FBitmap *b = source->childAt(i);
        if (!a || !b)
            continue;
        // With a zero offset the plane's tile grid coincides with the container's, so the tile can
        // be copied by its grid position. Any other offset makes the target straddle plane tiles
        // and needs a pixel position.
        if (a->offset.x == 0 && a->offset.y == 0) {
            a->copyTileFrom(col, row, srcCol, srcRow, b, false);
        } else {
            Tile16 t(0);
            b->getTile(t, Point(srcCol * 64, srcRow * 64));
            // Tiles are 64 pixels wide and high: column 2, row 1 begins at (128, 64), and with a
            // plane offset of (10, 0) the tile is put at (118, 64).
            a->putTile(t, sub(Point(col * 64, row * 64), a->offset), false);
        }
    }
}

void FBitmapMLT::swapTileWithImpl(int col, int row, FBitmap *other)
{
    if (!other)
        return;
    const int n = std::min(planes.count, other->childCount());
    for (int i = 0; i < n; ++i) {
        FBitmap *a = planes.items[i];
        FBitmap *b = other->childAt(i);
        if (!a || !b)
            continue;
        if (a->offset.x == 0 && a->offset.y == 0) {
            a->swapTileWith(col, row, b, false);
        } else {
            const Point at(col * 64, row * 64);
            const Point mine = sub(at, a->offset);
            Tile16 ta(0), tb(0);
            // Both tiles are read before either is written, since the first putTile overwrites
            // content that the other plane still has to receive.
            a->getTile(ta, mine);
            b->getTile(tb, at);
            a->putTile(tb, mine, false);
            b->putTile(ta, at, false);
        }
    }
}

// ---- Fixed containers ------------------------------------------------------------

FBitmapRGB::FBitmapRGB(int w, int h, uint8_t flags, int bits, bool createPlanes) : FBitmapMLT(w, h, flags)
{
    colorModel.set(ColorModel::KindRGB, nullptr, false);
    // The planes have to be made here and not in the base constructor: makeTintedPlane asks
    // kind(), which during construction answers for the class whose constructor is running.
    // Without createPlanes there are no slots at all, and the caller appends them.
    if (createPlanes)
        makeTintedPlanes(*this, 3, bits);
}

// Unlike the base version, this adds no tint per slot to the colour model.
void FBitmapRGB::rebuildColors() { colorModel.set(ColorModel::KindRGB, nullptr, true); }

void FBitmapRGB::saveBody(ARCBase &archive, Progress *, PaletteWriteTable *) { writeFixedBody(archive); }

// readBody is static, so the reading code must name the right class. The FBitmapMLT version would
// take only the first of the two markers and leave the second in the archive.
void FBitmapRGB::readBody(ARCBase &archive) { readFixedBody(archive); }

namespace {

template <class C>
FBitmap *newFixed(FBitmapMLT &self, int w, int h, uint8_t flags)
{
    // The bit depth given here has no effect, since no planes are created. Each plane's depth
    // comes from createSameKind on its counterpart.
    C *c = new C(w, h, flags, 8, false);
    try {
        // The slot count follows the kind, not the source's current slots. If the source has
        // fewer, childAt returns null and the new slot stays empty. Planes take the new
        // container's size and flags, unlike in FBitmapMLT::newSameKind.
        for (int i = 0; i < fixedPlanes(self.kind()); ++i) {
            const int slot = c->appendChild();
            c->sendEvent(FBitmap::EvChildSlotAppended, nullptr, slot);
            if (FBitmap *p = self.childAt(i))
                c->setChildAt(slot, p->createSameKind(w, h, flags, true), true);
        }
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

} // namespace

FBitmap *FBitmapRGB::newSameKind(int w, int h, uint8_t flags) { return newFixed<FBitmapRGB>(*this, w, h, flags); }

FBitmapCMYK::FBitmapCMYK(int w, int h, uint8_t flags, int bits, bool createPlanes) : FBitmapMLT(w, h, flags)
{
    colorModel.set(ColorModel::KindCMYK, nullptr, false);
    // kind() already answers KindCMYK here, so planeTint gives slots 0 to 3 one ink each.
    if (createPlanes)
        makeTintedPlanes(*this, 4, bits);
}

void FBitmapCMYK::rebuildColors() { colorModel.set(ColorModel::KindCMYK, nullptr, true); }

void FBitmapCMYK::saveBody(ARCBase &archive, Progress *, PaletteWriteTable *) { writeFixedBody(archive); }

void FBitmapCMYK::readBody(ARCBase &archive) { readFixedBody(archive); }

FBitmap *FBitmapCMYK::newSameKind(int w, int h, uint8_t flags) { return newFixed<FBitmapCMYK>(*this, w, h, flags); }

} // namespace QZ
