/*
 * Fills the record of function pointers through which a filter module calls back into the program,
 * and implements the services behind those pointers. From the record passed in, small helpers find
 * the running filter, its target bitmap or, during a FilterWhole run, the chip cursors. Block
 * services move Plane16 samples to and from the target, while the pixel services of a direct run
 * walk cursors clipped to the run's area. Services under guarded turn an exception into a code
 * held on the owning filter and answer a fallback. fill has to come first, since it also sets the
 * owner used by services that get no record.
 */
#include "framework/filters/FilterHostRec.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/filters/FilterBuff.h"
#include "framework/filters/FilterDirect.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/stroke/GStroke.h"
#include "framework/tiles/Plane16.h"
#include "framework/tools/PinselReadouts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace QZ {

using Rec = Pinsel::FilterHostRec;
using Point = FBitmap::Point;
using Tile16 = FBitmap::Tile16;

// The object is cleared as raw bytes first, so a field not set below starts as 0 or null. The
// destructor relies on this for its two pointers. A field with another default has to be set after
// the memset, not in a member initialiser, which the memset would wipe.
FilterModuleData::FilterModuleData()
{
    std::memset(static_cast<void *>(this), 0, sizeof *this);
    version = 0x100;
    uniformShortcut = 1;
    passCount = 1;
    rowStep = 1;
    filterMode = 1;
    stepX = stepY = 1;
    measureThreshold = 0xFFFF;
    gridSampling = 1;
    // The memset also overwrote what the rectangle's constructor had set, so a default rectangle
    // is assigned again.
    rect = IntRect();
}

// Both blocks belong to this object and must come from new[]. Null is fine when neither was ever
// set.
FilterModuleData::~FilterModuleData()
{
    delete[] fillColorBlock;
    delete[] referenceColor;
}

namespace {

// The owner of the record last filled: services without a record argument
// hold their failures there.
Pinsel::Filter *lastOwner = nullptr;

// A null owner falls back to the one of the record last filled. With neither at hand the code is
// dropped, because there is nobody to report it to.
void hold(Pinsel::Filter *owner, int code)
{
    if (!owner)
        owner = lastOwner;
    if (owner)
        owner->holdModuleError(code);
}

// Runs a service body; a framework error (or a memory failure of the
// standard library) is held on the record's owner and the fallback
// answered, so that nothing unwinds into the module's frames.
template <typename R, typename F>
R guarded(Rec *rec, R fallback, F &&body) noexcept
{
    // The handlers run from the specific to the general. The function is noexcept, so an exception
    // that got past them would end the process instead of reaching the module.
    try {
        return body();
    } catch (Err e) {
        hold(rec ? rec->filter : nullptr, e);
    } catch (const std::bad_alloc &) {
        hold(rec ? rec->filter : nullptr, ErrNoMemory);
    } catch (...) {
        // Any other exception type carries no framework code, so it is held as bad data.
        hold(rec ? rec->filter : nullptr, ErrBadData);
    }
    // Reached only after one of the handlers. The module sees just this value, and the real cause
    // waits on the filter.
    return fallback;
}

// Lets a body without a result use guarded: the 0 is a dummy that is thrown away, and error
// handling stays in one place.
template <typename F>
void guardedVoid(Rec *rec, F &&body) noexcept
{
    guarded<int>(rec, 0, [&] {
        body();
        return 0;
    });
}

// Picks the bitmap a service works on: the sub filter's run target, then the filter's own, then
// the host's target. A sub filter without a run target falls through to the outer filter's, so the
// result can be null only without a host or when the host has no target.
FBitmap *targetOf(Rec *rec)
{
    if (!rec || !rec->host)
        return nullptr;
    if (rec->filter && rec->filter->subFilter && rec->filter->subFilter->runTarget)
        return rec->filter->subFilter->runTarget;
    if (rec->filter && rec->filter->runTarget)
        return rec->filter->runTarget;
    return rec->host->target;
}

// A sub filter takes over completely as soon as it is set, so progress calls and the type checks
// below look at it and not at the outer filter.
Pinsel::Filter *running(Rec *rec)
{
    if (!rec || !rec->filter)
        return nullptr;
    return rec->filter->subFilter ? rec->filter->subFilter : rec->filter;
}

// Gate for the cursor services: the running filter must be a FilterWhole, inside its run, with a
// valid area. The cursors belong to the running call, so callers must treat null as no pixels to
// reach and leave the cursors alone.
Pinsel::FilterWhole *whole(Rec *rec)
{
    auto *w = dynamic_cast<Pinsel::FilterWhole *>(running(rec));
    return w && w->inRun && w->area.isValid() ? w : nullptr;
}

// The colour kind given as one bit (2 -> 1 ... 2048 -> 11); 0 otherwise.
int kindOfBit(uint32_t bit)
{
    // Needs exactly one bit. 16 gives 4, while 6, which has two bits set, and 1, which is below
    // the range, both give 0.
    for (int k = 1; k <= 11; ++k)
        if (bit == (1u << k))
            return k;
    return 0;
}

// Multiplies two 16-bit fractions where 0xFFFF stands for one. The shift divides by 65536, so
// 0xFFFF x 0xFFFF first gives 0xFFFE. Adding the top bit lifts that to 0xFFFF, so full times full
// stays full. 0x8000 x 0x8000 gives 0x4000 and gets no correction.
unsigned product16(unsigned a, unsigned b)
{
    unsigned v = (a * b) >> 16;
    v += v >> 15;
    return v;
}

// ---- Progress, memory -------------------------------------------------------------

void *sAlloc(int32_t size)
{
    // This service gets no record, so a failure is held on the owner of the record last filled and
    // the module receives null.
    return guarded<void *>(nullptr, nullptr, [&]() -> void * {
        // A negative size would turn into a huge unsigned one in the cast below, so it is answered
        // as a memory failure.
        if (size < 0)
            QZGlobal::throwError(ErrNoMemory);
        // A request for 0 bytes asks for one byte, so it does not depend on how the allocator
        // treats zero.
        return memAlloc(static_cast<size_t>(size > 0 ? size : 1));
    });
}

// Fits blocks made with memAlloc, which is where both sAlloc and sPreviewRGB get theirs. Planes
// and colours come from new and have their own delete services.
void sFree(void *p) { memFree(p); }

// In mode 1 with a filter the running filter handles the progress and decides the result. In other
// modes the host's stage is driven directly and 1 is returned. Begin, advance and end choose by
// the same test, so mode must not change between them.
uint8_t sProgressBegin(Rec *rec, int32_t total)
{
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        if (rec->mode == 1 && rec->filter)
            return running(rec)->beginProgress(*rec->host, total);
        rec->host->beginStage(total, nullptr);
        return 1;
    });
}

// A throw out of the tick or out of the host's advance ends here: its code is held on the filter
// and the module gets 0.
uint8_t sProgressAdvance(Rec *rec, int32_t n)
{
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        if (rec->mode == 1 && rec->filter)
            return running(rec)->progressTick(*rec->host, n);
        rec->host->advance(n);
        return 1;
    });
}

// Closes the stage that sProgressBegin opened, through the same branch.
uint8_t sProgressEnd(Rec *rec)
{
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        if (rec->mode == 1 && rec->filter)
            return running(rec)->endProgress(*rec->host);
        rec->host->endStage();
        return 1;
    });
}

uint8_t sProgressText(Rec *rec, const char *text)
{
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        if (rec->mode == 1 && rec->filter)
            return running(rec)->setProgressText(*rec->host, text);
        // The host's result is reduced to 0 or 1 before the cast, since a value such as 256 would
        // become 0 in eight bits.
        return static_cast<uint8_t>(rec->host->setProgressText(text) != 0);
    });
}

// ---- Tile map and kernel ----------------------------------------------------------

Pinsel::FilterBuff *wholeImageRun(Rec *rec)
{
    // The cast gives null when no filter runs or when it is not a FilterBuff.
    auto *b = dynamic_cast<Pinsel::FilterBuff *>(running(rec));
    // Only a whole-image run with an allocated map has tiles to mark. For any other run the tile
    // map services do nothing.
    return b && b->wholeImage && !b->tileMap.empty() ? b : nullptr;
}

// Sets an inclusive range of tiles, stored row by row with windowWidth entries each. Clamping
// keeps the indices inside the map, and a range wholly outside ends with its start past its end,
// so the loops do not run. Any non-zero value is stored as 1.
void setMapTiles(Pinsel::FilterBuff &b, int c0, int r0, int c1, int r1, int32_t value)
{
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, b.windowWidth - 1);
    r1 = std::min(r1, b.windowHeight - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            b.tileMap[static_cast<size_t>(r) * b.windowWidth + c] = value ? 1 : 0;
}

// Division by 64 rounded down, where plain division would round towards zero and put pixels -1 and
// 1 in the same tile. -1 gives -1, -64 gives -1 and -65 gives -2.
int floor64(int v) { return v >= 0 ? v / 64 : -((63 - v) / 64); }

// Fills the map in one go, for instance to clear it before single tiles are marked with the two
// services below.
void sTileMapSetAll(Rec *rec, int32_t value)
{
    guardedVoid(rec, [&] {
        if (auto *b = wholeImageRun(rec))
            std::fill(b->tileMap.begin(), b->tileMap.end(), value ? 1 : 0);
    });
}

void sTileMapSetAt(Rec *rec, const FilterPoint *p, int32_t value)
{
    guardedVoid(rec, [&] {
        if (auto *b = wholeImageRun(rec)) {
            // The map starts at the window's origin, so that is subtracted before the tile is
            // found: with an origin of 0, x = 130 falls in tile 2. A point outside the window is
            // dropped by the clamping in setMapTiles.
            const int c = floor64(p->x - b->windowOrigin.x), r = floor64(p->y - b->windowOrigin.y);
            setMapTiles(*b, c, r, c, r, value);
        }
    });
}

void sTileMapSetRect(Rec *rec, const IntRect *rect, int32_t value)
{
    guardedVoid(rec, [&] {
        if (auto *b = wholeImageRun(rec)) {
            // Works on a copy, because the module's rectangle is const and may have its edges
            // swapped.
            IntRect q = *rect;
            q.normalize();
            // Right and bottom are part of the rectangle: with the origin at 0, left 0 and right
            // 64 mark tile columns 0 and 1.
            setMapTiles(*b, floor64(q.left - b->windowOrigin.x), floor64(q.top - b->windowOrigin.y),
                        floor64(q.right - b->windowOrigin.x), floor64(q.bottom - b->windowOrigin.y), value);
        }
    });
}

// Has an effect only while the running filter is a FilterMatrix. Another filter, missing weights
// or a negative extent give 0, and setKernel is not called. The size limit is on the sums: top
// 4000 with bottom 97 makes 4097 and is refused.
int32_t sMatrixSetKernel(Rec *rec, int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t mode,
                         const int16_t *weights, int32_t divisorKind, int32_t divisor)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        auto *m = dynamic_cast<Pinsel::FilterMatrix *>(running(rec));
        // A kernel beyond what a neighbourhood window can hold is refused.
        if (!m || !weights || top < 0 || bottom < 0 || left < 0 || right < 0 || top + bottom > 4096 ||
            left + right > 4096)
            return 0;
        return m->setKernel(top, bottom, left, right, mode, weights, divisorKind, divisor);
    });
}

// ---- Histogram and preview ----------------------------------------------------------

uint8_t sHistogram(Rec *rec, int32_t *bins, int32_t *blockCount, int32_t *total, int32_t perChannel,
                   int32_t withProgress, uint32_t colorTypeBit)
{
    // bins must be given, while blockCount and total may be null. The result is 1 only when the
    // count succeeded and found at least one sample.
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        FBitmap *t = targetOf(rec);
        if (!t || !bins)
            return 0;
        int count = 0, samples = 0;
        FBitmapRoot *root = rec->host->operationRoot();
        // The channels of the operation root go in as the layer list. Without a root the list is
        // null.
        const Array<FBitmap *> *layers = root ? &root->channels : nullptr;
        // A value that is not one known bit gives 0 here, and the target's own colour kind is used
        // instead.
        const int type = kindOfBit(colorTypeBit);
        const bool ok = t->channelHistogram(bins, &count, &samples, perChannel != 0, layers,
                                            withProgress ? rec->host : nullptr, type ? type : t->colors().kind);
        // The counts are handed over even when the result will be 0, so a caller has to test the
        // result before using the bins.
        if (blockCount)
            *blockCount = count;
        if (total)
            *total = samples;
        return ok && samples > 0;
    });
}

// Returns one memAlloc block that the caller releases with the free service: a 32-byte head, then
// three 16-bit planes of width x height samples, one after the other. For 100 x 50 a plane takes
// 10000 bytes, the block 30032, and the second plane starts at byte 10032.
void *sPreviewRGB(Rec *rec, int32_t width, int32_t height, int32_t option)
{
    return guarded<void *>(rec, nullptr, [&]() -> void * {
        // The upper limit keeps both sizes within the 16-bit fields of the head.
        if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
            return nullptr;
        std::unique_ptr<FBitmap> p(rec->host->targetPreview(width, height, option));
        if (!p)
            return nullptr;
        const size_t n = static_cast<size_t>(width) * height;
        auto *block = static_cast<uint8_t *>(memAlloc(32 + 3 * n * 2));
        // Only the first six bytes of the head get values below. The rest would otherwise hold
        // whatever the allocator left there.
        std::memset(block, 0, 32);
        const uint16_t head[3] = {static_cast<uint16_t>(width), static_cast<uint16_t>(height), 3};
        std::memcpy(block, head, sizeof head);
        uint16_t *planes = reinterpret_cast<uint16_t *>(block + 32);
        const ColorModel rgb(ColorModel::KindRGB);
        for (int ty = 0; ty < height; ty += 64)
            for (int tx = 0; tx < width; tx += 64) {
                // Fresh tiles for each position, so nothing of the previous tile can show through
                // in the next one.
                TileSet16 own, conv;
                p->getPlaneTiles(own, Point(tx, ty));
                conv.fillEmpty(3);
                const Tile16 full(0xFFFF), none(0);
                // Used as a colour conversion: the tile in the preview's own model is composed
                // into an empty three-plane RGB tile, so the copy below needs to know only one
                // layout.
                composeTiles16(conv, rgb, own, p->colors(), full, BlitParam(), none, full);
                for (int k = 0; k < 3; ++k) {
                    const Tile16 &t = conv.tiles[k];
                    // A tile without sample data is uniform, and its value then stands for all 64
                    // x 64 pixels.
                    const uint16_t *d = t.data();
                    // The bounds cut off the last tiles: with a width of 100 the second tile
                    // column delivers only x = 64 to 99.
                    for (int y = ty; y < std::min(height, ty + 64); ++y)
                        for (int x = tx; x < std::min(width, tx + 64); ++x)
                            planes[k * n + static_cast<size_t>(y) * width + x] =
                                d ? d[(y - ty) * 64 + (x - tx)] : t.value;
                }
            }
        return block;
    });
}

// Six bytes are the three 16-bit values that sPreviewRGB puts at the start of its block: width,
// height and plane count.
void sCopyPreviewHeader(const void *from, void *to)
{
    if (from && to)
        std::memcpy(to, from, 6);
}

// ---- Host state ---------------------------------------------------------------------

void sHostHook(Rec *, int32_t) {}

// Bit 0 of the host's modifier keys, and bit 1 in the next service. Without a record or host the
// key counts as not pressed.
uint8_t sShift(Rec *rec) { return rec && rec->host ? (rec->host->modifierKeys & 1) : 0; }
uint8_t sCtrl(Rec *rec) { return rec && rec->host ? ((rec->host->modifierKeys >> 1) & 1) : 0; }

// Hands out a new copy of the drawing colour. The caller owns it and gives it back through
// colorDelete, and changing it does not change the host's colour.
FColor *sCurrentColor(Rec *rec)
{
    return guarded<FColor *>(rec, nullptr, [&] { return new FColor(rec->host->drawColor); });
}

// Uses the record's view, which fill leaves null, so the view has to be set before the mouse and
// redraw services are of use.
void sCaptureMouse(Rec *rec)
{
    guardedVoid(rec, [&] { rec->host->captureMouse(rec->view, rec->host); });
}

void sReleaseMouse(Rec *rec)
{
    guardedVoid(rec, [&] { rec->host->releaseMouse(rec->view, rec->host); });
}

// A null rectangle is ignored; it does not mean the whole view.
void sInvalidateRect(Rec *rec, const IntRect *r)
{
    guardedVoid(rec, [&] {
        if (!r)
            return;
        FloatRect f(static_cast<float>(r->left), static_cast<float>(r->top), static_cast<float>(r->right),
                    static_cast<float>(r->bottom));
        // The float rectangle is built from the four edges alone, so the flags have to be carried
        // over separately.
        f.flags = r->flags;
        rec->host->invalidate(rec->view, rec->host, rec->host->paintCompose, f);
    });
}

// ---- Planes -------------------------------------------------------------------------

Plane16 *sPlaneNew(int32_t w, int32_t h, int32_t value)
{
    // The caller owns the plane and returns it through planeDelete. A negative size gives null,
    // and of value only the low 16 bits are used.
    return guarded<Plane16 *>(nullptr, nullptr, [&]() -> Plane16 * {
        if (w < 0 || h < 0)
            return nullptr;
        return new Plane16(w, h, static_cast<uint16_t>(value));
    });
}

void sPlaneDelete(Plane16 *p) { delete p; }

// stride serves as the width. Asking for the size the plane already has keeps its samples, while a
// real change discards them.
void sPlaneResize(Plane16 *p, int32_t w, int32_t h)
{
    if (!p || w < 0 || h < 0 || (p->stride == w && p->height == h))
        return;
    // The old samples go before the sizes change, otherwise the buffer would not match them. A
    // pointer got earlier from planeSamples must not be used afterwards; the module has to ask for
    // it again.
    p->releaseSharedData();
    p->stride = w;
    p->height = h;
}

// A null plane reports 0 x 0, and either output may be null.
void sPlaneSize(Plane16 *p, int32_t *w, int32_t *h)
{
    if (w)
        *w = p ? p->stride : 0;
    if (h)
        *h = p ? p->height : 0;
}

uint16_t *sPlaneSamples(Plane16 *p)
{
    return guarded<uint16_t *>(nullptr, nullptr, [&]() -> uint16_t * {
        if (!p)
            return nullptr;
        // A plane without a buffer stands for one constant value, so a buffer is made before a
        // pointer can be given out. An existing buffer may be shared, and makeUnique separates it
        // so that the module's writes do not show in other planes.
        if (!p->data)
            p->allocData(true);
        else
            p->makeUnique();
        return p->data;
    });
}

// Without a buffer the plane reads as v everywhere. Its width and height stay as they are, so it
// still describes the same block.
void makeConstant(Plane16 &p, uint16_t v)
{
    p.releaseSharedData();
    p.constant = v;
}

// Reads one plane of a multi-plane bitmap into p.
void readPlaneOf(FBitmap &b, Point at, int k, Plane16 &p)
{
    // The bitmap is read through a set of up to four planes, so all of them get buffers although
    // only plane k is wanted. k must be below the set's count, which sReadChannel checks.
    Plane16Set set;
    set.count = std::min(b.channelCount(), 4);
    set.width = p.stride;
    set.height = p.height;
    for (int i = 0; i < set.count; ++i) {
        set.planes[i].stride = p.stride;
        set.planes[i].height = p.height;
        set.planes[i].allocData(true);
    }
    b.readRect16Planes(at, Point(0, 0), p.stride, p.height, set);
    Plane16 &q = set.planes[k];
    // Swapping takes over plane k without copying samples. The constant goes along with the
    // buffer, and the old buffer of p is released together with the set.
    std::swap(p.data, q.data);
    std::swap(p.constant, q.constant);
    p.modified = 1;
}

// Channel codes: 0 and up are colour planes, -1 the alpha mask, -2 the clip mask, and -3 the first
// channel of the root. The plane's own size decides how much is read, starting at pt.
void sReadChannel(Rec *rec, const FilterPoint *pt, int32_t channel, Plane16 *plane)
{
    guardedVoid(rec, [&] {
        if (!plane || !pt)
            return;
        FBitmap *t = targetOf(rec);
        const Point at(pt->x, pt->y);
        FBitmap *b = nullptr;
        if (channel == -3) {
            FBitmapRoot *root = t && t->root ? t->root : rec->host->operationRoot();
            FBitmap *ch = root && root->channels.count ? root->channels.items[0] : nullptr;
            // With no channel to limit the work, the whole block reads as fully selected.
            if (!ch) {
                makeConstant(*plane, 0xFFFF);
                return;
            }
            plane->allocData(true);
            // The channel has its own offset, so the point is moved into its coordinates: x = 100
            // with an offset of 30 reads from 70.
            ch->readRect16(Point(at.x - ch->offset.x, at.y - ch->offset.y), Point(0, 0), plane->stride,
                           plane->height, *plane);
            return;
        }
        // Without a target the plane still gets a defined content, zero, instead of keeping its
        // old samples.
        if (!t) {
            makeConstant(*plane, 0);
            return;
        }
        // An N-bit bitmap has just channel 0. Others offer at most their first four planes, the
        // most that a Plane16Set is filled with here.
        if (channel == -1)
            b = t->alphaMask;
        else if (channel == -2)
            b = t->clipMask;
        else if (channel >= 0 && (t->isNBit() ? channel == 0 : channel < std::min(t->channelCount(), 4)))
            b = t;
        // A missing alpha or clip mask, or an unknown channel, reads as 0. This differs from
        // sReadComposedRGB, which answers 0xFFFF for a missing alpha mask.
        if (!b) {
            makeConstant(*plane, 0);
            return;
        }
        plane->allocData(true);
        // Colour planes are picked out of a plane set, while masks and N-bit bitmaps have a single
        // plane and are read directly.
        if (b == t && !t->isNBit())
            readPlaneOf(*t, at, channel, *plane);
        else
            b->readRect16(at, Point(0, 0), plane->stride, plane->height, *plane);
    });
}

// Changes one plane by reading the whole set, replacing plane k and writing the set back. The
// write covers all planes of the set, so without the read the other planes would be overwritten
// with the contents of fresh buffers.
void writePlaneOf(FBitmap &b, Point at, int k, const Plane16 &p, bool redraw)
{
    Plane16Set set;
    set.count = std::min(b.channelCount(), 4);
    set.width = p.stride;
    set.height = p.height;
    for (int i = 0; i < set.count; ++i) {
        set.planes[i].stride = p.stride;
        set.planes[i].height = p.height;
        set.planes[i].allocData(true);
    }
    b.readRect16Planes(at, Point(0, 0), p.stride, p.height, set);
    Plane16 &q = set.planes[k];
    q.allocData(true);
    // A plane without a buffer is spread out as its constant value.
    for (int i = 0; i < p.stride * p.height; ++i)
        q.data[i] = p.data ? p.data[i] : p.constant;
    b.writeRect16Planes(at, Point(0, 0), p.stride, p.height, set, redraw);
}

// Has to run before the pixels change, so that the record can keep the tiles as they were. Without
// a record on the bitmap, which sUndoBegin attaches, nothing is noted.
void noteUndo(FBitmap &b, Point at, int w, int h)
{
    if (!b.undoRecord || w <= 0 || h <= 0)
        return;
    // Covers each tile the block touches: x = 60 with a width of 10 ends at pixel 69 and notes
    // columns 0 and 1. Tiles left of or above the bitmap are skipped.
    for (int r = floor64(at.y); r <= floor64(at.y + h - 1); ++r)
        for (int c = floor64(at.x); c <= floor64(at.x + w - 1); ++c)
            if (c >= 0 && r >= 0)
                b.undoRecord->noteTile(c, r);
}

// Writes one channel, with the same codes as sReadChannel except -3. t must not be null; the
// callers test it.
void writeChannelTo(Rec *rec, FBitmap *t, Point at, int channel, const Plane16 &plane, bool redraw)
{
    FBitmap *b = nullptr;
    // For an active layer the alpha mask is not chosen, so a write to channel -1 falls through to
    // the return below.
    if (channel == -1 && !t->isActiveLayer())
        b = t->alphaMask;
    else if (channel == -2)
        b = t->clipMask;
    else if (channel >= 0 && (t->isNBit() ? channel == 0 : channel < std::min(t->channelCount(), 4)))
        b = t;
    if (!b)
        return;
    // Noted on the bitmap that is really written. A clip mask has its own record, separate from
    // the target's.
    noteUndo(*b, at, plane.stride, plane.height);
    if (b == t && !t->isNBit())
        writePlaneOf(*t, at, channel, plane, redraw);
    else
        b->writeRect16(at, Point(0, 0), plane.stride, plane.height, plane, redraw);
    (void)rec;
}

void sWriteChannel(Rec *rec, const FilterPoint *pt, int32_t channel, Plane16 *plane, int32_t redraw)
{
    guardedVoid(rec, [&] {
        FBitmap *t = targetOf(rec);
        // Channel -3 can be read but not written.
        if (!t || !plane || !pt || channel == -3)
            return;
        writeChannelTo(rec, t, Point(pt->x, pt->y), channel, *plane, redraw != 0);
    });
}

// Two ways to write: replacing without the selection stores each plane straight into the target,
// and any other combination goes through a temporary bitmap that is composited under the masks.
void sWritePlanes(Rec *rec, const FilterPoint *pt, Plane16 **planes, Plane16 *alpha, int32_t useSelection,
                  int32_t replace, int32_t redraw)
{
    guardedVoid(rec, [&] {
        FBitmap *t = targetOf(rec);
        if (!t || !planes || !pt)
            return;
        const Point at(pt->x, pt->y);
        const int n = t->isNBit() ? 1 : std::min(t->channelCount(), 4);
        if (replace && !useSelection) {
            if (alpha)
                writeChannelTo(rec, t, at, -1, *alpha, redraw != 0);
            // A null entry leaves that plane of the target untouched.
            for (int k = 0; k < n; ++k)
                if (planes[k])
                    writeChannelTo(rec, t, at, k, *planes[k], redraw != 0);
            return;
        }
        // A bitmap of the target's kind holding the planes, placed at the
        // point and composited in.
        Plane16 *first = nullptr;
        // The first plane present sets the size of the block. Planes or an alpha of another size
        // are left out further down.
        for (int k = 0; k < n && !first; ++k)
            first = planes[k];
        if (!first || first->stride <= 0 || first->height <= 0)
            return;
        const int w = first->stride, h = first->height;
        // The temporary bitmap gets an alpha mask only when the caller passed an alpha plane.
        std::unique_ptr<FBitmap> tmp(t->createSameKind(w, h, 0, alpha != nullptr));
        for (int k = 0; k < n; ++k) {
            if (!planes[k] || planes[k]->stride != w || planes[k]->height != h)
                continue;
            if (tmp->isNBit())
                tmp->writeRect16(Point(0, 0), Point(0, 0), w, h, *planes[k], false);
            else
                writePlaneOf(*tmp, Point(0, 0), k, *planes[k], false);
        }
        if (alpha && tmp->alphaMask && alpha->stride == w && alpha->height == h)
            tmp->alphaMask->writeRect16(Point(0, 0), Point(0, 0), w, h, *alpha, false);
        // The offset puts the temporary bitmap at the wanted place in the target, while its own
        // samples start at (0, 0).
        tmp->offset = at;
        // Stays empty without the selection, so the composition is then not masked. Otherwise it
        // holds the root's channels.
        Array<FBitmap *> masks;
        if (useSelection) {
            FBitmapRoot *root = t->root ? t->root : rec->host->operationRoot();
            if (root)
                for (int i = 0; i < root->channels.count; ++i)
                    masks.add(root->channels.items[i]);
        }
        // Before composeFrom, because that call changes the pixels the undo record has to keep.
        noteUndo(*t, at, w, h);
        BlitParam blit;
        blit.blendType = replace ? -2 : 1;
        t->composeFrom(blit, tmp.get(), masks, true, redraw != 0, nullptr, nullptr);
    });
}

// Reads the target as RGB whatever its own colour model, tile by tile. The size of red sets the
// block, and the other planes are resized to match it.
void sReadComposedRGB(Rec *rec, const FilterPoint *pt, Plane16 *red, Plane16 *green, Plane16 *blue, Plane16 *alpha)
{
    guardedVoid(rec, [&] {
        FBitmap *t = targetOf(rec);
        if (!t || !pt || !red || !green || !blue)
            return;
        const int w = red->stride, h = red->height;
        Plane16 *out[3] = {red, green, blue};
        // Each plane needs a buffer of its own, since the samples are written directly through
        // data below.
        for (Plane16 *p : out) {
            sPlaneResize(p, w, h);
            p->allocData(true);
            p->makeUnique();
        }
        const ColorModel rgb(ColorModel::KindRGB);
        const int x0 = pt->x, y0 = pt->y;
        // Rounding down makes negative positions work: x = -10 with a width of 20 visits tile
        // columns -1 and 0.
        for (int ty = floor64(y0); ty <= floor64(y0 + h - 1); ++ty)
            for (int tx = floor64(x0); tx <= floor64(x0 + w - 1); ++tx) {
                const Point tp(64 * tx, 64 * ty);
                TileSet16 own, conv;
                Tile16 inside;
                t->getPlaneTiles(own, tp);
                conv.fillEmpty(3);
                const Tile16 full(0xFFFF), none(0);
                composeTiles16(conv, rgb, own, t->colors(), full, BlitParam(), none, full);
                // Tiles reach past the edges of the bitmap. This mask marks the pixels that belong
                // to it, and the others are stored as 0 in all three planes.
                inside.setRectMask(tp.x, tp.y, IntRect(0, 0, t->width - 1, t->height - 1));
                for (int k = 0; k < 3; ++k) {
                    const uint16_t *d = conv.tiles[k].data();
                    // Like the colour tiles, the mask may be uniform and without a buffer, hence
                    // the test for m in the loop.
                    const uint16_t *m = inside.data();
                    for (int y = std::max(y0, tp.y); y < std::min(y0 + h, tp.y + 64); ++y)
                        for (int x = std::max(x0, tp.x); x < std::min(x0 + w, tp.x + 64); ++x) {
                            const int i = (y - tp.y) * 64 + (x - tp.x);
                            const bool in = m ? m[i] != 0 : inside.value != 0;
                            out[k]->data[(y - y0) * w + (x - x0)] = in ? (d ? d[i] : conv.tiles[k].value) : 0;
                        }
                }
            }
        // alpha is optional. The colour planes are complete at this point.
        if (!alpha)
            return;
        sPlaneResize(alpha, w, h);
        // A target without an alpha mask counts as fully opaque.
        if (!t->alphaMask) {
            makeConstant(*alpha, 0xFFFF);
            return;
        }
        alpha->allocData(true);
        t->alphaMask->readRect16(Point(x0, y0), Point(0, 0), w, h, *alpha);
    });
}

void sWriteRGB(Rec *rec, const FilterPoint *pt, Plane16 *red, Plane16 *green, Plane16 *blue, Plane16 *alpha,
               int32_t useSelection, int32_t replace, int32_t redraw)
{
    guardedVoid(rec, [&] {
        FBitmap *t = targetOf(rec);
        if (!t || !pt || !red || !green || !blue)
            return;
        const int w = red->stride, h = red->height;
        // All three planes must have the same size, or nothing is written. An alpha of another
        // size is only ignored, on the path through the temporary bitmap.
        if (w <= 0 || h <= 0 || green->stride != w || blue->stride != w || green->height != h || blue->height != h)
            return;
        Plane16 *planes[3] = {red, green, blue};
        // As in writePlanes: replacing without the selection writes an RGB
        // target's planes directly.
        if (replace && !useSelection && t->colors().kind == ColorModel::KindRGB && !t->isNBit()) {
            // sWritePlanes has its own guard, so a failure in there is held on the same owner and
            // this service simply returns.
            sWritePlanes(rec, pt, planes, alpha, 0, 1, redraw);
            return;
        }
        // Otherwise a 16-bit RGB bitmap from the three planes, composited.
        std::unique_ptr<FBitmap> tmp(new FBitmapRGB(w, h, 0, 16, true));
        for (int k = 0; k < 3; ++k)
            writePlaneOf(*tmp, Point(0, 0), k, *planes[k], false);
        if (alpha && alpha->stride == w && alpha->height == h) {
            // The mask is created only when a fitting alpha was passed, because otherwise there is
            // nothing to store in it.
            tmp->createAlphaMask(0xFFFF, 16);
            tmp->alphaMask->writeRect16(Point(0, 0), Point(0, 0), w, h, *alpha, false);
        }
        tmp->offset = Point(pt->x, pt->y);
        Array<FBitmap *> masks;
        if (useSelection) {
            FBitmapRoot *root = t->root ? t->root : rec->host->operationRoot();
            if (root)
                for (int i = 0; i < root->channels.count; ++i)
                    masks.add(root->channels.items[i]);
        }
        // The temporary bitmap's offset equals the point of the block, so the noted tiles are the
        // ones the composition covers.
        noteUndo(*t, tmp->offset, w, h);
        BlitParam blit;
        blit.blendType = replace ? -2 : 1;
        t->composeFrom(blit, tmp.get(), masks, true, redraw != 0, nullptr, nullptr);
    });
}

// ---- Colours ------------------------------------------------------------------------

FColor *sColorNew(int32_t white, uint32_t kindBit)
{
    // The caller owns the colour and gives it back through colorDelete. With white set, kindBit is
    // not looked at.
    return guarded<FColor *>(nullptr, nullptr, [&]() -> FColor * {
        auto *c = new FColor();
        if (white) {
            c->kind = 1;
            c->gray = 0xFFFF;
            c->red = c->green = c->blue = 0xFFFF;
            return c;
        }
        // An unknown bit leaves the kind that a new FColor starts with.
        if (const int k = kindOfBit(kindBit))
            c->kind = k;
        return c;
    });
}

void sColorDelete(FColor *c) { delete c; }

// The reverse of kindOfBit: kind 3 gives 8. A null colour or a kind outside 1 to 11 gives 0.
uint32_t sColorKindBit(FColor *c) { return c && c->kind >= 1 && c->kind <= 11 ? 1u << c->kind : 0; }

// The values live in the colour itself, so the pointer must not be used after colorDelete.
uint16_t *sColorValues(FColor *c) { return c ? c->channels() : nullptr; }

// The colour's current kind decides how many values are copied, so v must hold at least that many.
// Set the kind first, through colorNew.
uint16_t *sColorSetValues(FColor *c, const uint16_t *v)
{
    if (!c || !v)
        return nullptr;
    uint16_t *d = c->channels();
    if (d)
        std::memcpy(d, v, static_cast<size_t>(FColor::channelCount(c->kind)) * 2);
    return d;
}

// ---- Outline shapes -----------------------------------------------------------------

FBitmap *outlineBitmap(Rec *rec)
{
    // Outline shapes hang on the operation root and not on the target of the run, so they stay in
    // the root's coordinates.
    FBitmapRoot *root = rec->host->operationRoot();
    return root;
}

// Takes over s in every case. Without a root, or with a list outside 0 to 255, the owning pointer
// deletes the shape on return.
void addShape(Rec *rec, GStroke *s, int32_t id, int32_t list)
{
    std::unique_ptr<GStroke> own(s);
    FBitmap *b = outlineBitmap(rec);
    if (!b || list < 0 || list > 255)
        return;
    own->shapeId = id;
    FBitmap::ShapeList shapes;
    shapes.add(own.get());
    // Given up only after add has succeeded, so a throw from add still frees the shape.
    own.release();
    try {
        b->setOutlineShapes(shapes, list, true);
    } catch (...) {
        // When the call throws, the shapes still belong here and are deleted before the error goes
        // on to the guard.
        for (GStroke *g : shapes)
            delete g;
        throw;
    }
}

FloatRect toFloat(const IntRect &r)
{
    return FloatRect(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                     static_cast<float>(r.bottom));
}

void sOutlineClear(Rec *rec, int32_t list)
{
    guardedVoid(rec, [&] {
        // The same range of lists as in addShape. Others are ignored without an error.
        if (FBitmap *b = outlineBitmap(rec))
            if (list >= 0 && list <= 255)
                b->clearOutlineShapes(list, true);
    });
}

void sOutlineAddLine(Rec *rec, const FilterPoint *a, const FilterPoint *b, int32_t id, int32_t list)
{
    guardedVoid(rec, [&] {
        if (!a || !b)
            return;
        addShape(rec,
                 new GStrokeLine(TmpPoint<float>(static_cast<float>(a->x), static_cast<float>(a->y)),
                                 TmpPoint<float>(static_cast<float>(b->x), static_cast<float>(b->y))),
                 id, list);
    });
}

// The unnamed argument is accepted but not used; the shape gets 0 in the place where the anchored
// form passes its fill.
void sOutlineAddRect(Rec *rec, const IntRect *r, int32_t, int32_t id, int32_t list)
{
    guardedVoid(rec, [&] {
        if (r)
            addShape(rec, new GStrokeRect(toFloat(*r), 0), id, list);
    });
}

void sOutlineAddOval(Rec *rec, const IntRect *r, int32_t, int32_t id, int32_t list)
{
    guardedVoid(rec, [&] {
        if (r)
            addShape(rec, new GStrokeOval(toFloat(*r), 0), id, list);
    });
}

// Shared by the anchored rectangle and oval. S must be constructible from a float rectangle and a
// byte, and must have anchor and anchored.
template <typename S>
void addAnchored(Rec *rec, const IntRect *r, const FilterPoint *anchor, int32_t fill, int32_t id, int32_t list)
{
    guardedVoid(rec, [&] {
        if (!r || !anchor)
            return;
        auto *s = new S(toFloat(*r), static_cast<uint8_t>(fill));
        // The anchor is set before addShape, because after that call the shape belongs to the
        // bitmap's list.
        s->anchor = TmpPoint<float>(static_cast<float>(anchor->x), static_cast<float>(anchor->y));
        s->anchored = 1;
        addShape(rec, s, id, list);
    });
}

void sOutlineAddAnchoredRect(Rec *rec, const IntRect *r, const FilterPoint *a, int32_t fill, int32_t id,
                             int32_t list)
{
    addAnchored<GStrokeRect>(rec, r, a, fill, id, list);
}

void sOutlineAddAnchoredOval(Rec *rec, const IntRect *r, const FilterPoint *a, int32_t fill, int32_t id,
                             int32_t list)
{
    addAnchored<GStrokeOval>(rec, r, a, fill, id, list);
}

void sOutlineAddPolygon(Rec *rec, int32_t count, const FilterPoint *points, int32_t closed, int32_t id,
                        int32_t list)
{
    guardedVoid(rec, [&] {
        // Bounds the number of points taken from the module to a million. An empty polygon is not
        // added.
        if (!points || count <= 0 || count > 1000000)
            return;
        auto *s = new GStrokePolygon(0, closed != 0);
        for (int i = 0; i < count; ++i)
            s->add(TmpPoint<float>(static_cast<float>(points[i].x), static_cast<float>(points[i].y)));
        addShape(rec, s, id, list);
    });
}

// ---- Readouts -----------------------------------------------------------------------

Pinsel::PointF pf(const FilterPoint *p)
{
    // p must not be null; the callers test it before the call.
    return Pinsel::PointF(static_cast<float>(p->x), static_cast<float>(p->y));
}

void sInfoReset(Rec *rec)
{
    guardedVoid(rec, [&] { rec->host->resetInfo(); });
}

void sInfoShowSize(Rec *rec, const FilterPoint *p)
{
    guardedVoid(rec, [&] {
        if (p)
            rec->host->showSizeInfo(pf(p));
    });
}

void sInfoShowColor(Rec *rec, const FilterPoint *p)
{
    guardedVoid(rec, [&] {
        if (p)
            rec->host->setColorInfo(pf(p));
    });
}

// Handles the readouts with a single number. A kind not listed returns before the host is touched,
// so the current readout stays.
void sInfoShowValue(Rec *rec, int32_t kind, float value)
{
    guardedVoid(rec, [&] {
        Pinsel::Info *info = nullptr;
        switch (kind) {
        case 12: info = new Pinsel::InfoDegree(value); break;
        case 14: info = new Pinsel::InfoLength(value); break;
        case 15: info = new Pinsel::InfoR(value); break;
        default: return;
        }
        rec->host->setInfo(info);
    });
}

// The counterpart with two numbers. Together with sInfoShowValue it covers the kinds 4 to 15, and
// 12, 14 and 15 are ignored here.
void sInfoShowPoint(Rec *rec, int32_t kind, float x, float y)
{
    guardedVoid(rec, [&] {
        Pinsel::Info *info = nullptr;
        switch (kind) {
        case 4: info = new Pinsel::InfoPoint(x, y); break;
        case 5: info = new Pinsel::InfoPoint1(x, y); break;
        case 6: info = new Pinsel::InfoPoint2(x, y); break;
        case 7: info = new Pinsel::InfoDist(x, y); break;
        case 8: info = new Pinsel::InfoSize(x, y); break;
        case 9: info = new Pinsel::InfoSizeSrc(x, y); break;
        case 10: info = new Pinsel::InfoSizeDst(x, y); break;
        case 11: info = new Pinsel::InfoRate(x, y); break;
        case 13: info = new Pinsel::InfoMove(x, y); break;
        default: return;
        }
        rec->host->setInfo(info);
    });
}

// ---- Undo ---------------------------------------------------------------------------

void sUndoBegin(Rec *rec, const uint8_t *flags)
{
    guardedVoid(rec, [&] {
        // The step is opened before the records are made, so that addUndo has a step to put them
        // in.
        rec->host->beginUndo(rec->view);
        FBitmap *t = targetOf(rec);
        if (!t)
            return;
        // flags may be null, which means a record for the target alone. Otherwise the first or
        // second byte asks for the target's record and the third for the clip mask's.
        if (!flags || flags[0] || flags[1]) {
            auto *u = new FBitmap::Undo(t, true);
            // Attaching the record to the bitmap is what lets noteUndo find it when the write
            // services run.
            t->undoRecord = u;
            rec->host->paintRecord = u;
            rec->host->addUndo(u);
        }
        if (flags && flags[2] && t->clipMask) {
            // The clip mask is a bitmap of its own and needs its own record, as writeChannelTo
            // notes tiles on the bitmap it writes.
            auto *u = new FBitmap::Undo(t->clipMask, false);
            t->clipMask->undoRecord = u;
            rec->host->addUndo(u);
        }
    });
}

void sUndoEnd(Rec *rec)
{
    guardedVoid(rec, [&] {
        FBitmap *t = targetOf(rec);
        // The records go to the step: nothing may keep pointing at them.
        rec->host->paintRecord = nullptr;
        if (t) {
            t->undoRecord = nullptr;
            if (t->clipMask)
                t->clipMask->undoRecord = nullptr;
        }
        // Runs even without a target, since sUndoBegin opens the step before it looks for one.
        rec->host->endUndo(true);
    });
}

// ---- Pixels of a direct run ----------------------------------------------------------

bool inArea(const Pinsel::FilterWhole &w, int x, int y)
{
    // Normalised in a copy, so the area stored for the run keeps its form.
    IntRect a = w.area;
    a.normalize();
    return a.contains(x, y);
}

// The span [x, x + count) of row y clipped to the area: false when the row
// is outside or the span misses it.
bool clipSpan(const Pinsel::FilterWhole &w, int x, int y, int count, int &from, int &to)
{
    IntRect a = w.area;
    a.normalize();
    if (count <= 0 || y < a.top || y > a.bottom)
        return false;
    // Both ends are inclusive: with an area from 10 to 100, x = 0 and a count of 50 give 10 to 49.
    from = std::max(x, a.left);
    to = std::min(x + count - 1, a.right);
    return from <= to;
}

using Cursor = Pinsel::FilterDirect::PixelCursor;

// The cursor stays at the pixel read, and the next moveTo starts from there by the difference.
// Several services share the cursors, so each one positions its cursor first.
unsigned readAt(Cursor &c, int x, int y, int channel)
{
    c.moveTo(x, y);
    return c.read(channel, true);
}

uint32_t sMaskAt(Rec *rec, const FilterPoint *p)
{
    return guarded<uint32_t>(rec, 0, [&]() -> uint32_t {
        Pinsel::FilterWhole *w = whole(rec);
        // Outside a direct run or its area the mask reads as 0, so nothing counts as selected
        // there.
        if (!w || !p || !inArea(*w, p->x, p->y))
            return 0;
        return readAt(w->maskCursor, p->x, p->y, -1);
    });
}

// Order of the four values: upper left, upper right, lower left, lower right. Each pixel is tested
// by itself, so a block across the area's edge gives real values inside and 0 outside.
template <typename Read>
void block2x2(Pinsel::FilterWhole &w, const FilterPoint *p, uint16_t *out, Read &&read)
{
    const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const int x = p->x + dx[i], y = p->y + dy[i];
        out[i] = static_cast<uint16_t>(inArea(w, x, y) ? read(x, y) : 0);
    }
}

void sMask2x2(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (!p || !out)
            return;
        // Without a direct run the caller still gets four defined values.
        if (!w) {
            std::fill(out, out + 4, 0);
            return;
        }
        block2x2(*w, p, out, [&](int x, int y) { return readAt(w->maskCursor, x, y, -1); });
    });
}

// A row of one plane through a cursor: 0xFFFF first, then the part inside.
void rowOf(Pinsel::FilterWhole &w, Cursor &c, int channel, const FilterPoint *p, int count, uint16_t *buffer)
{
    // When the span misses the area the buffer is not touched at all. Otherwise, with an area
    // starting at 0, x = -5 and a count of 10, entries 0 to 4 hold 0xFFFF and 5 to 9 the samples.
    int from, to;
    if (!clipSpan(w, p->x, p->y, count, from, to))
        return;
    std::fill(buffer, buffer + count, 0xFFFF);
    c.moveTo(from, p->y);
    for (int x = from; x <= to; ++x) {
        buffer[x - p->x] = static_cast<uint16_t>(c.read(channel, true));
        // No step after the last pixel, so the cursor does not leave the area.
        if (x < to)
            c.moveRight();
    }
}

void sMaskRow(Rec *rec, const FilterPoint *p, int32_t count, uint16_t *buffer)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (w && p && buffer)
            rowOf(*w, w->maskCursor, -1, p, count, buffer);
    });
}

// With withMask the alpha is scaled by the mask: 0x8000 under a mask of 0x8000 gives 0x4000.
uint32_t alphaAt(Pinsel::FilterWhole &w, Cursor &c, int x, int y, bool withMask)
{
    if (!inArea(w, x, y))
        return 0;
    unsigned v = readAt(c, x, y, -1);
    if (withMask)
        v = product16(v, readAt(w.maskCursor, x, y, -1));
    return v;
}

uint32_t sSrcAlphaAt(Rec *rec, const FilterPoint *p, int32_t withMask)
{
    return guarded<uint32_t>(rec, 0, [&]() -> uint32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p ? alphaAt(*w, w->srcAlphaCursor, p->x, p->y, withMask != 0) : 0;
    });
}

void sSrcAlpha2x2(Rec *rec, const FilterPoint *p, uint16_t *out, int32_t withMask)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (!p || !out)
            return;
        if (!w) {
            std::fill(out, out + 4, 0);
            return;
        }
        block2x2(*w, p, out, [&](int x, int y) { return alphaAt(*w, w->srcAlphaCursor, x, y, withMask != 0); });
    });
}

void alphaRow(Pinsel::FilterWhole &w, Cursor &c, const FilterPoint *p, int count, uint16_t *buffer, bool withMask)
{
    int from, to;
    // Tested here as well, because rowOf leaves the buffer alone on a miss, and the product below
    // would then be taken from the caller's old contents.
    if (!clipSpan(w, p->x, p->y, count, from, to))
        return;
    rowOf(w, c, -1, p, count, buffer);
    if (!withMask)
        return;
    // Entries outside the area are 0xFFFF in both rows, and product16 keeps that value, so masking
    // changes only the part inside.
    std::vector<uint16_t> m(static_cast<size_t>(count), 0xFFFF);
    rowOf(w, w.maskCursor, -1, p, count, m.data());
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<uint16_t>(product16(buffer[i], m[static_cast<size_t>(i)]));
}

void sSrcAlphaRow(Rec *rec, const FilterPoint *p, int32_t count, uint16_t *buffer, int32_t withMask)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (w && p && buffer)
            alphaRow(*w, w->srcAlphaCursor, p, count, buffer, withMask != 0);
    });
}

// out must have room for planeCount values. The count is returned for a pixel outside the area
// too, with all values 0.
int32_t pixelAt(Pinsel::FilterWhole &w, Cursor *cursors, const FilterPoint *p, uint16_t *out)
{
    const bool in = inArea(w, p->x, p->y);
    for (int k = 0; k < w.planeCount; ++k)
        out[k] = static_cast<uint16_t>(in ? readAt(cursors[k], p->x, p->y, k) : 0);
    return w.planeCount;
}

// The four values of a plane lie together: three planes need 12 entries, and the upper right pixel
// of plane 1 is entry 5.
int32_t pixel2x2(Pinsel::FilterWhole &w, Cursor *cursors, const FilterPoint *p, uint16_t *out)
{
    for (int k = 0; k < w.planeCount; ++k)
        block2x2(w, p, out + 4 * k, [&](int x, int y) { return readAt(cursors[k], x, y, k); });
    return w.planeCount;
}

int32_t pixelRows(Pinsel::FilterWhole &w, Cursor *cursors, const FilterPoint *p, int count, uint16_t **rows)
{
    int from, to;
    // A miss leaves the rows untouched but still returns the plane count, so the result does not
    // tell whether anything was read.
    if (!clipSpan(w, p->x, p->y, count, from, to))
        return w.planeCount;
    for (int k = 0; k < w.planeCount; ++k) {
        if (!rows[k])
            continue;
        Cursor &c = cursors[k];
        c.moveTo(from, p->y);
        for (int x = from; x <= to; ++x) {
            // Entries outside the area keep what the caller had in them, unlike the 0xFFFF that
            // rowOf puts there.
            rows[k][x - p->x] = static_cast<uint16_t>(c.read(k, true));
            if (x < to)
                c.moveRight();
        }
    }
    return w.planeCount;
}

int32_t sSrcPixelAt(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        // 0 means there is no direct run or an argument is missing. Otherwise the result is the
        // number of planes.
        return w && p && out ? pixelAt(*w, w->srcCursors, p, out) : 0;
    });
}

int32_t sSrcPixel2x2(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p && out ? pixel2x2(*w, w->srcCursors, p, out) : 0;
    });
}

int32_t sSrcPixelRows(Rec *rec, const FilterPoint *p, int32_t count, uint16_t **rows)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p && rows ? pixelRows(*w, w->srcCursors, p, count, rows) : 0;
    });
}

uint32_t sDstAlphaAt(Rec *rec, const FilterPoint *p)
{
    return guarded<uint32_t>(rec, 0, [&]() -> uint32_t {
        Pinsel::FilterWhole *w = whole(rec);
        // The destination services take the same helpers with the destination's cursors, so they
        // see results already written in this run. The alpha is given without the mask.
        return w && p ? alphaAt(*w, w->dstAlphaCursor, p->x, p->y, false) : 0;
    });
}

void sDstAlpha2x2(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (!p || !out)
            return;
        if (!w) {
            std::fill(out, out + 4, 0);
            return;
        }
        block2x2(*w, p, out, [&](int x, int y) { return alphaAt(*w, w->dstAlphaCursor, x, y, false); });
    });
}

void sDstAlphaRow(Rec *rec, const FilterPoint *p, int32_t count, uint16_t *buffer)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (w && p && buffer)
            alphaRow(*w, w->dstAlphaCursor, p, count, buffer, false);
    });
}

int32_t sDstPixelAt(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p && out ? pixelAt(*w, w->dstCursors, p, out) : 0;
    });
}

int32_t sDstPixel2x2(Rec *rec, const FilterPoint *p, uint16_t *out)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p && out ? pixel2x2(*w, w->dstCursors, p, out) : 0;
    });
}

int32_t sDstPixelRows(Rec *rec, const FilterPoint *p, int32_t count, uint16_t **rows)
{
    return guarded<int32_t>(rec, 0, [&]() -> int32_t {
        Pinsel::FilterWhole *w = whole(rec);
        return w && p && rows ? pixelRows(*w, w->dstCursors, p, count, rows) : 0;
    });
}

void sSetDstAlpha(Rec *rec, const FilterPoint *p, int32_t value)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (!w || !p || !inArea(*w, p->x, p->y))
            return;
        w->dstAlphaCursor.moveTo(p->x, p->y);
        // Only the low 16 bits of the value are used, and channel -1 addresses the first plane,
        // which holds the alpha.
        w->dstAlphaCursor.write(static_cast<unsigned>(value) & 0xFFFF, -1, true);
        // Marks the tile after the write, so that a periodic flush can bring it back into the
        // target.
        w->markFinished(p->x, p->y);
    });
}

void sSetDstAlphaRow(Rec *rec, const FilterPoint *p, int32_t count, const uint16_t *values)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        int from, to;
        if (!w || !p || !values || !clipSpan(*w, p->x, p->y, count, from, to))
            return;
        Cursor &c = w->dstAlphaCursor;
        c.moveTo(from, p->y);
        for (int x = from; x <= to; ++x) {
            c.write(values[x - p->x], -1, true);
            // Once per tile is enough: at the first pixel and at each multiple of 64. A row from
            // 60 to 130 marks at 60, 64 and 128.
            if (x == from || (x & 63) == 0)
                w->markFinished(x, p->y);
            if (x < to)
                c.moveRight();
        }
    });
}

void sSetDstPixel(Rec *rec, const FilterPoint *p, const uint16_t *values)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        if (!w || !p || !values || !inArea(*w, p->x, p->y))
            return;
        // values must hold planeCount entries. The tile is marked only after all planes are
        // written, so it does not count as finished with some of them still old.
        for (int k = 0; k < w->planeCount; ++k) {
            Cursor &c = w->dstCursors[k];
            c.moveTo(p->x, p->y);
            c.write(values[k], k, true);
        }
        w->markFinished(p->x, p->y);
    });
}

void sSetDstPixelRows(Rec *rec, const FilterPoint *p, int32_t count, uint16_t **rows, int32_t rowCount)
{
    guardedVoid(rec, [&] {
        Pinsel::FilterWhole *w = whole(rec);
        int from, to;
        if (!w || !p || !rows || !clipSpan(*w, p->x, p->y, count, from, to))
            return;
        // rowCount limits how many entries of rows are looked at, and a negative one counts as 0.
        const int n = std::min(w->planeCount, std::max(rowCount, 0));
        for (int k = 0; k < n; ++k) {
            if (!rows[k])
                continue;
            Cursor &c = w->dstCursors[k];
            c.moveTo(from, p->y);
            for (int x = from; x <= to; ++x) {
                c.write(rows[k][x - p->x], k, true);
                if (x < to)
                    c.moveRight();
            }
        }
        // Jumps to the start of the next tile: from 60 it goes to 64, then 128. It stands outside
        // the plane loop because the mark is per tile and not per plane.
        for (int x = from; x <= to; x = (x / 64 + 1) * 64)
            w->markFinished(x, p->y);
    });
}

uint8_t sAreaRect(Rec *rec, IntRect *out)
{
    return guarded<uint8_t>(rec, 0, [&]() -> uint8_t {
        if (!out)
            return 0;
        Pinsel::Filter *f = running(rec);
        // While a filter run is going on, the bounds are worked out from its target and masks.
        // Otherwise a FilterWhole gives its stored area, and any other filter an empty rectangle.
        if (f && f->running && f->runTarget && f->runMasks) {
            IntRect tiles;
            layerListBounds(*out, tiles, f->runTarget, *f->runMasks, nullptr);
        } else if (auto *w = dynamic_cast<Pinsel::FilterWhole *>(f)) {
            *out = w->area;
        } else {
            *out = IntRect();
        }
        // 0 tells the module that the rectangle holds no pixels, though out has been set.
        return out->isValid();
    });
}

} // namespace

// Must be called before a filter goes away, or a later failure in a service without a record would
// be held on a dead object. Another filter's entry is left alone.
void FilterModule::forgetOwner(Pinsel::Filter *filter)
{
    if (lastOwner == filter)
        lastOwner = nullptr;
}

void Pinsel::FilterHostRec::fill(FilterHostRec &r, int mode, Filter *filter, Pinsel *host, FBitmap *target,
                                 const IntRect *area, int32_t value)
{
    // Static so that the pointer stored in the record stays good after this call. There is one
    // word for all records, so the next fill changes what an earlier record reads.
    static int32_t valueWord = 0;
    // Clears everything first, so fields without an assignment below, and those skipped for a null
    // target or area, read as 0 or null.
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    // Set early, so that from here on a service without a record reports to this filter.
    lastOwner = filter;
    r.version = 0x100;
    r.reservedSize = 4096;
    r.mode = mode;
    r.host = host;
    r.filter = filter;
    r.view = nullptr;
    // One bit for each instruction set: 1 for MMX, 2 for SSE, 3 for both.
    r.cpuFlags = (theGlobal.useMMX ? 1u : 0u) | (theGlobal.useSSE ? 2u : 0u);
    // The size and resolution come from the target's root when it has one, else from the host's
    // operation root, so a layer reports the size of the whole image.
    FBitmap *root = target && target->root ? target->root : (host ? host->operationRoot() : nullptr);
    // A target outside any root is its own top.
    if (!root)
        root = target;
    if (root) {
        r.width = root->width;
        r.height = root->height;
        r.resolution = root->resolution;
    }
    if (target) {
        const int k = target->kind();
        // The N-bit test comes first and wins over the bitmap's kind. Kinds not named here give 0.
        r.kind = target->isNBit() ? 2
                 : k == FBitmap::KindRGB ? 4
                 : k == FBitmap::KindMLT ? 16
                 : k == FBitmap::KindCMYK ? 8
                                          : 0;
        r.channelCount = target->channelCount();
        // When the filter does not accept the target's colour type, the module is told that it
        // works on three-channel RGB.
        if (mode == 1 && filter && host && filter->rejectsColorType(*host, *target)) {
            r.kind = 4;
            r.channelCount = 3;
        }
        r.hasAlphaMask = target->alphaMask != nullptr;
        // Locked means that the mask exists but cannot be edited. Without a mask both flags are 0.
        r.alphaMaskLocked = target->alphaMask && !target->alphaMask->editable;
        r.hasClipMask = target->clipMask != nullptr;
        r.clipMaskLocked = target->clipMask && !target->clipMask->editable;
    }
    if (area)
        r.area = *area;
    valueWord = value;
    r.valueWord = &valueWord;
    FilterModule::programPaths(r.programPath, r.programFolder, r.envFolder);

    // From here on the service table. A service added to the record needs a line here, or its
    // pointer stays null from the memset above.
    r.alloc = sAlloc;
    r.free = sFree;
    r.progressBegin = sProgressBegin;
    r.progressAdvance = sProgressAdvance;
    r.progressEnd = sProgressEnd;
    r.tileMapSetAll = sTileMapSetAll;
    r.tileMapSetAt = sTileMapSetAt;
    r.tileMapSetRect = sTileMapSetRect;
    r.matrixSetKernel = sMatrixSetKernel;
    r.histogram = sHistogram;
    r.previewRGB = sPreviewRGB;
    r.hostHook = sHostHook;
    r.isShiftDown = sShift;
    r.isCtrlDown = sCtrl;
    r.currentColor = sCurrentColor;
    // Both colour entries lead to the same function and give the host's drawing colour.
    r.currentColor2 = sCurrentColor;
    r.captureMouse = sCaptureMouse;
    r.releaseMouse = sReleaseMouse;
    r.invalidateRect = sInvalidateRect;
    r.planeNew = sPlaneNew;
    r.planeDelete = sPlaneDelete;
    r.planeResize = sPlaneResize;
    r.planeSize = sPlaneSize;
    r.planeSamples = sPlaneSamples;
    r.readChannel = sReadChannel;
    r.writeChannel = sWriteChannel;
    r.writePlanes = sWritePlanes;
    r.readComposedRGB = sReadComposedRGB;
    r.writeRGB = sWriteRGB;
    r.colorNew = sColorNew;
    r.colorDelete = sColorDelete;
    r.colorKindBit = sColorKindBit;
    r.colorValues = sColorValues;
    r.colorSetValues = sColorSetValues;
    r.copyPreviewHeader = sCopyPreviewHeader;
    r.outlineClear = sOutlineClear;
    r.outlineAddLine = sOutlineAddLine;
    r.outlineAddRect = sOutlineAddRect;
    r.outlineAddOval = sOutlineAddOval;
    r.outlineAddAnchoredRect = sOutlineAddAnchoredRect;
    r.outlineAddAnchoredOval = sOutlineAddAnchoredOval;
    r.outlineAddPolygon = sOutlineAddPolygon;
    r.infoReset = sInfoReset;
    r.infoShowSize = sInfoShowSize;
    r.infoShowColor = sInfoShowColor;
    r.infoShowValue = sInfoShowValue;
    r.infoShowPoint = sInfoShowPoint;
    r.undoBegin = sUndoBegin;
    r.undoEnd = sUndoEnd;
    r.maskAt = sMaskAt;
    r.mask2x2 = sMask2x2;
    r.maskRow = sMaskRow;
    r.srcAlphaAt = sSrcAlphaAt;
    r.srcAlpha2x2 = sSrcAlpha2x2;
    r.srcAlphaRow = sSrcAlphaRow;
    r.srcPixelAt = sSrcPixelAt;
    r.srcPixel2x2 = sSrcPixel2x2;
    r.srcPixelRows = sSrcPixelRows;
    r.dstAlphaAt = sDstAlphaAt;
    r.dstAlpha2x2 = sDstAlpha2x2;
    r.dstAlphaRow = sDstAlphaRow;
    r.dstPixelAt = sDstPixelAt;
    r.dstPixel2x2 = sDstPixel2x2;
    r.dstPixelRows = sDstPixelRows;
    r.setDstAlpha = sSetDstAlpha;
    r.setDstAlphaRow = sSetDstAlphaRow;
    r.setDstPixel = sSetDstPixel;
    r.setDstPixelRows = sSetDstPixelRows;
    r.areaRect = sAreaRect;
    r.progressText = sProgressText;
}

} // namespace QZ
