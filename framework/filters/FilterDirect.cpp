/*
 * Runs a filter that reads and writes single pixels through cursors while the bitmap itself is
 * stored in tiles. process builds three ring caches of 64 x 64 chips (source, destination, mask),
 * hands cursors on them to processChips, and flush then blends the result into the target. Source
 * chips show the target, destination chips start as a copy of it and go to the work bitmap when
 * evicted, so the target changes only in flush. Each chip holds alpha in plane 0 and colour
 * channel k in plane k + 1, so channel -1 means alpha. chipGeneration is shared by all caches and
 * tells cursors when a kept chip pointer may be stale.
 */
#include "framework/filters/FilterDirect.h"

#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/Compose.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace QZ {

using Tile16 = FBitmap::Tile16;
using Point = FBitmap::Point;

// Counts evictions, write-backs and cursor tile changes over all caches. A cursor compares it with
// its own copy to decide whether its chip pointer must be looked up again.
uint32_t Pinsel::FilterDirect::chipGeneration = 0;

namespace {

// Rounds towards minus infinity, so pixels left of or above the bitmap get negative tiles: -1 and
// -64 give -1, -65 gives -2. Plain division would put -1 into tile 0.
int floorDiv64(int v) { return v >= 0 ? v / 64 : -((63 - v) / 64); }

// Bytes for the 4096 samples of one tile: 1 bit, 8 bits or 16 bits each.
int planeBytes(int bits) { return bits == 1 ? 512 : bits == 8 ? 4096 : 8192; }

// One 16-bit tile into a chip plane of the given depth.
void tileToPlane(const Tile16 &t, uint8_t *p, int bits)
{
    // A tile without a sample array is uniform and has only value, so each branch handles both
    // forms.
    const uint16_t *d = t.data();
    if (bits == 1) {
        std::memset(p, 0, 512);
        // One bit per pixel, highest bit first, set when the sample is at least 0x8000. Pixel 10
        // goes to byte 1, mask 0x20.
        for (int i = 0; i < 4096; ++i)
            if ((d ? d[i] : t.value) & 0x8000)
                p[i >> 3] = static_cast<uint8_t>(p[i >> 3] | (0x80 >> (i & 7)));
    } else if (bits == 8) {
        if (!d)
            std::memset(p, t.value >> 8, 4096);
        else
            for (int i = 0; i < 4096; ++i)
                p[i] = static_cast<uint8_t>(d[i] >> 8);
    } else {
        uint16_t *q = reinterpret_cast<uint16_t *>(p);
        if (!d)
            std::fill(q, q + 4096, t.value);
        else
            std::memcpy(q, d, 8192);
    }
}

// The reverse of tileToPlane. Lower depths do not restore the exact sample: at 8 bits 0x1234 is
// kept as 0x12 and comes back as 0x1212, while 0 and 0xFFFF survive unchanged.
void planeToTile(Tile16 &t, const uint8_t *p, int bits)
{
    uint16_t *d = t.writableData(false);
    if (bits == 1) {
        for (int i = 0; i < 4096; ++i)
            d[i] = (p[i >> 3] & (0x80 >> (i & 7))) ? 0xFFFF : 0;
    } else if (bits == 8) {
        // Times 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and full coverage
        // stays full.
        for (int i = 0; i < 4096; ++i)
            d[i] = static_cast<uint16_t>(p[i] * 257);
    } else {
        std::memcpy(d, p, 8192);
    }
    t.modified = 1;
    t.checkUniform();
}

const ColorModel &rgbWorkModel()
{
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid.
    static ColorModel *m = new ColorModel(ColorModel::KindRGB);
    return *m;
}

// The planes of a bitmap's tile as the chips hold them (converted to RGB
// when converting).
void readPlanes(FBitmap &bitmap, FBitmap *alpha, Point pos, bool convert, TileSet16 &planes, Tile16 &a)
{
    // A bitmap without alpha counts as opaque everywhere.
    if (alpha)
        alpha->getTile(a, pos);
    else
        a.setUniform(0xFFFF);
    if (!convert) {
        bitmap.getPlaneTiles(planes, pos);
        return;
    }
    TileSet16 own;
    bitmap.getPlaneTiles(own, pos);
    // The tile is composed at full coverage over three empty planes, so the result is just its
    // colours expressed in RGB.
    const Tile16 full(0xFFFF), none(0);
    planes.fillEmpty(3);
    composeTiles16(planes, rgbWorkModel(), own, bitmap.colors(), full, BlitParam(), none, full);
}

// Read side of the run. getChip marks even chips that are only read as dirty, so putChip is called
// on eviction here too and does nothing: source chips are simply dropped.
class SrcCache : public Pinsel::FilterDirect::ChipMother {
public:
    SrcCache(Pinsel::FilterDirect &f, int slots, int planes, int bits)
        : ChipMother(slots, planes, bits, f.tileColumns, f.tileRows), f(f)
    {
    }
    void putChip(int, int, uint8_t *) override {}
    void fetchChip(int x, int y, uint8_t *data) override
    {
        TileSet16 planes;
        Tile16 a;
        // Once flush has written a tile, the target no longer holds its state from before the run.
        // The copy saved in preRun is used then, so the filter does not read its own output as
        // source.
        auto it = f.preRun.find(y * gridWidth + x);
        if (it != f.preRun.end()) {
            copyTileSet(planes, it->second.planes);
            a = it->second.alpha;
        } else {
            readPlanes(*f.target, f.target->alphaMask, Point(64 * x, 64 * y), f.convert, planes, a);
        }
        tileToPlane(a, data, bits);
        // k counts colour planes, and plane 0 is already filled with alpha. Planes the tile set
        // does not have are zeroed, since the chip memory may still hold an evicted chip.
        for (int k = 0; k + 1 < planeCount; ++k) {
            if (k < planes.count)
                tileToPlane(planes.tiles[k], data + (k + 1) * planeSize, bits);
            else
                std::memset(data + (k + 1) * planeSize, 0, static_cast<size_t>(planeSize));
        }
    }
    Pinsel::FilterDirect &f;
};

// Write side of the run. An evicted chip is stored in the work bitmap and is read back from there
// if the filter returns to it, so the number of slots limits memory and not the area a filter can
// write.
class DstCache : public Pinsel::FilterDirect::ChipMother {
public:
    DstCache(Pinsel::FilterDirect &f, SrcCache &first, int slots, int planes, int bits)
        : ChipMother(slots, planes, bits, f.tileColumns, f.tileRows), f(f), first(first)
    {
    }
    void putChip(int x, int y, uint8_t *data) override
    {
        const Point pos(64 * x, 64 * y);
        Tile16 a;
        planeToTile(a, data, bits);
        if (f.workAlpha)
            f.workAlpha->putTile(a, pos, false);
        TileSet16 planes;
        planes.fillEmpty(planeCount - 1);
        for (int k = 0; k + 1 < planeCount; ++k)
            planeToTile(planes.tiles[k], data + (k + 1) * planeSize, bits);
        // The chip holds RGB in this case, while work has the target's own model, so the planes
        // are converted back before they are stored.
        if (f.convert) {
            TileSet16 own;
            own.fillEmpty(f.work->channelCount());
            const Tile16 full(0xFFFF), none(0);
            composeTiles16(own, f.work->colors(), planes, rgbWorkModel(), full, BlitParam(), none, full);
            f.work->putPlaneTiles(own, pos, false);
        } else {
            f.work->putPlaneTiles(planes, pos, false);
        }
        // flush skips tiles without this mark. As reading a destination chip also makes it dirty,
        // a tile can be marked without any pixel having changed.
        f.changedTiles[static_cast<size_t>(y) * f.tileColumns + x] = 1;
    }
    void fetchChip(int x, int y, uint8_t *data) override
    {
        TileSet16 planes;
        Tile16 a;
        readPlanes(*f.work, f.workAlpha, Point(64 * x, 64 * y), f.convert, planes, a);
        tileToPlane(a, data, bits);
        for (int k = 0; k + 1 < planeCount; ++k)
            tileToPlane(k < planes.count ? planes.tiles[k] : Tile16::emptyTile(), data + (k + 1) * planeSize,
                        bits);
    }
    // A destination chip starts as the target.
    void fetchChipFirst(int x, int y, uint8_t *data) override { first.fetchChip(x, y, data); }
    Pinsel::FilterDirect &f;
    SrcCache &first;
};

// Selection coverage, always at 8 bits and with a single plane. That plane is number 0, so cursors
// read it as channel -1.
class MaskCache : public Pinsel::FilterDirect::ChipMother {
public:
    explicit MaskCache(Pinsel::FilterDirect &f) : ChipMother(300, 1, 8, f.tileColumns, f.tileRows), f(f) {}
    void putChip(int, int, uint8_t *) override {}
    void fetchChip(int x, int y, uint8_t *data) override
    {
        // Without mask layers everything is selected.
        if (!f.maskLayers.count) {
            std::memset(data, 0xFF, 4096);
            return;
        }
        Tile16 m;
        // Chips count in target tiles, while the mask layers are placed in coordinates shifted by
        // the offset. flush applies the same shift.
        combineLayerTiles(m, f.maskLayers, Point(64 * x + f.offsetX, 64 * y + f.offsetY));
        tileToPlane(m, data, 8);
    }
    Pinsel::FilterDirect &f;
};

} // namespace

// ---- Chip caches ---------------------------------------------------------------

Pinsel::FilterDirect::ChipMother::ChipMother(int slotTotal, int planes, int bitDepth, int w, int h)
    : ringCursor(0), dataSize(planeBytes(bitDepth) * planes), slotCount(std::max(slotTotal, 1)),
      recordSize(dataSize + 12), planeCount(planes), bits(bitDepth), planeSize(planeBytes(bitDepth)),
      gridWidth(std::max(w, 0)), gridHeight(std::max(h, 0)), second(nullptr), zeroChip(nullptr), resident(0),
      peakResident(0), evictions(0)
{
    // Slots start without memory; getChip allocates it on first use, so a small run stays far
    // below the limit.
    slots.assign(static_cast<size_t>(slotCount), Chip{-1, -1, 0, nullptr});
    grid.assign(static_cast<size_t>(gridWidth) * gridHeight, nullptr);
    fetchedBefore.assign(grid.size(), 0);
    // Zero-filled chip that stands for everything outside the grid. Reads there give 0, and
    // PixelCursor::write compares against it so that it stays zero.
    zeroChip = new uint8_t[static_cast<size_t>(dataSize)]();
}

Pinsel::FilterDirect::ChipMother::~ChipMother()
{
    for (Chip &c : slots)
        delete[] c.data;
    delete[] zeroChip;
}

// Returns the chip of a tile, loading it if needed. The pointer holds only until the slot is
// reused or released, which is why cursors check chipGeneration.
uint8_t *Pinsel::FilterDirect::ChipMother::getChip(int x, int y, int index)
{
    if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
        return zeroChip;
    index = y * gridWidth + x;
    if (Chip *c = grid[static_cast<size_t>(index)]) {
        // The cache cannot tell whether the caller will write through the pointer, so every access
        // counts as a write.
        c->dirty = 1;
        return c->data;
    }
    // The victim is the next slot in the ring, not the least recently used one: a hit does not
    // protect a chip. With 300 slots, a chip is replaced at the 300th load after its own.
    Chip &s = slots[static_cast<size_t>(ringCursor)];
    if (s.column >= 0) {
        grid[static_cast<size_t>(s.row) * gridWidth + s.column] = nullptr;
        --resident;
        ++evictions;
        if (evictedSlots.size() < kEvictionLog)
            evictedSlots.push_back(ringCursor);
        const int ex = s.column, ey = s.row;
        // The slot is unregistered before putChip and registered again only after the fetch, so an
        // error thrown in between leaves an empty slot and no grid entry pointing at wrong data.
        s.column = s.row = -1;
        if (s.dirty)
            putChip(ex, ey, s.data);
        s.dirty = 0;
        // Cursors may still point into this slot, whose memory is about to be refilled with
        // another tile.
        ++chipGeneration;
    }
    if (!s.data)
        s.data = new uint8_t[static_cast<size_t>(dataSize)];
    ringCursor = (ringCursor + 1) % slotCount;
    // A chip loaded before may have been changed and evicted, so it must come from fetchChip,
    // which for the destination reads work. Only a first load may take the source's content.
    if (fetchedBefore[static_cast<size_t>(index)]) {
        fetchChip(x, y, s.data);
    } else if (second && second->dataSize == dataSize && second->grid[static_cast<size_t>(index)]) {
        std::memcpy(s.data, second->grid[static_cast<size_t>(index)]->data, static_cast<size_t>(dataSize));
    } else {
        // On a first load that the source cache cannot serve, the fetched content is also offered
        // to the source cache, as a filter usually reads the same tile there. This saves a second
        // conversion.
        fetchChipFirst(x, y, s.data);
        if (second && second->dataSize == dataSize) {
            Chip &t = second->slots[static_cast<size_t>(second->ringCursor)];
            // Only an empty slot takes the copy: nothing is evicted for it.
            if (t.column < 0 && !second->grid[static_cast<size_t>(index)]) {
                if (!t.data)
                    t.data = new uint8_t[static_cast<size_t>(dataSize)];
                std::memcpy(t.data, s.data, static_cast<size_t>(dataSize));
                t.column = x;
                t.row = y;
                t.dirty = 0;
                second->grid[static_cast<size_t>(index)] = &t;
                second->fetchedBefore[static_cast<size_t>(index)] = 1;
                second->ringCursor = (second->ringCursor + 1) % second->slotCount;
                second->peakResident = std::max(second->peakResident, ++second->resident);
            }
        }
    }
    s.column = x;
    s.row = y;
    s.dirty = 1;
    fetchedBefore[static_cast<size_t>(index)] = 1;
    grid[static_cast<size_t>(index)] = &s;
    peakResident = std::max(peakResident, ++resident);
    return s.data;
}

// Stores every dirty chip. With release false the chips stay resident and usable; with release
// true their memory is freed and all earlier chip pointers become invalid.
void Pinsel::FilterDirect::ChipMother::writeBack(bool release)
{
    for (Chip &c : slots)
        if (c.column >= 0 && c.dirty) {
            putChip(c.column, c.row, c.data);
            c.dirty = 0;
        }
    // Needed even when nothing is released: dirty is now 0, and only a new getChip sets it again.
    // A cursor that went on with its old pointer would write pixels the next write-back misses.
    ++chipGeneration;
    if (!release)
        return;
    for (Chip &c : slots) {
        delete[] c.data;
        c = Chip{-1, -1, 0, nullptr};
    }
    std::fill(grid.begin(), grid.end(), nullptr);
    resident = 0;
}

// ---- Cursors ----------------------------------------------------------------------

void Pinsel::FilterDirect::PixelCursor::init(ChipMother *c, int px, int py)
{
    cache = c;
    bits = c ? c->bits : 16;
    planeSize = c ? c->planeSize : 0;
    stride = bits == 1 ? 8 : 64;
    x = px;
    y = py;
    // column and row name the tile, cx and cy the pixel within it, always 0 to 63. For px = -1
    // that is column -1 and cx 63.
    column = floorDiv64(px);
    row = floorDiv64(py);
    cx = px - 64 * column;
    cy = py - 64 * row;
    place();
}

// Recomputes what depends on the tile and drops the chip pointer, so the next access loads the
// chip. At cx 10, cy 2 the 1-bit position is byte 17, mask 0x20.
void Pinsel::FilterDirect::PixelCursor::place()
{
    index = cache ? row * cache->gridWidth + column : 0;
    byteIndex = cx / 8 + 8 * cy;
    bitMask = static_cast<uint8_t>(0x80 >> (cx & 7));
    data = nullptr;
}

// Steps by any distance in either direction. From cx 60, a move by 10 gives 70, hence one column
// on and cx 6; a move by -70 gives -10, hence one column back and cx 54.
void Pinsel::FilterDirect::PixelCursor::moveX(int n)
{
    x += n;
    cx += n;
    if (cx < 0 || cx > 63) {
        const int d = floorDiv64(cx);
        column += d;
        cx -= 64 * d;
        // Also makes the other cursors look up their chips again on their next refreshing access.
        ++chipGeneration;
        place();
        return;
    }
    byteIndex = cx / 8 + 8 * cy;
    bitMask = static_cast<uint8_t>(0x80 >> (cx & 7));
}

void Pinsel::FilterDirect::PixelCursor::moveY(int n)
{
    y += n;
    cy += n;
    if (cy < 0 || cy > 63) {
        const int d = floorDiv64(cy);
        row += d;
        cy -= 64 * d;
        ++chipGeneration;
        place();
        return;
    }
    // bitMask depends on cx alone and stays as it is.
    byteIndex = cx / 8 + 8 * cy;
}

// With refresh false a pointer already held is used unchecked, which is only right while no cache
// has evicted or written back since it was obtained.
uint8_t *Pinsel::FilterDirect::PixelCursor::chip(bool refresh)
{
    if (!data || (refresh && generation != chipGeneration)) {
        data = cache->getChip(column, row, index);
        // Taken after getChip, because the load itself may evict a chip and raise the counter.
        generation = chipGeneration;
    }
    return data;
}

// Gives 16-bit values at every depth, so filters need not know the chip format. Channel -1 is
// alpha; a channel the cache does not have reads as 0.
unsigned Pinsel::FilterDirect::PixelCursor::read(int channel, bool refresh)
{
    if (!cache || channel + 1 < 0 || channel + 1 >= cache->planeCount)
        return 0;
    const uint8_t *p = chip(refresh) + static_cast<size_t>(channel + 1) * planeSize;
    if (bits == 1)
        return (p[byteIndex] & bitMask) ? 0xFFFF : 0;
    if (bits == 8)
        return p[cy * 64 + cx] * 257u;
    return reinterpret_cast<const uint16_t *>(p)[cy * 64 + cx];
}

void Pinsel::FilterDirect::PixelCursor::write(unsigned value, int channel, bool refresh)
{
    if (!cache || channel + 1 < 0 || channel + 1 >= cache->planeCount)
        return;
    uint8_t *c = chip(refresh);
    // Outside the bitmap all cursors share the zero chip, so a write there is dropped.
    if (cache->isZeroChip(c))
        return;
    uint8_t *p = c + static_cast<size_t>(channel + 1) * planeSize;
    if (bits == 1) {
        if (value & 0x8000)
            p[byteIndex] = static_cast<uint8_t>(p[byteIndex] | bitMask);
        else
            p[byteIndex] = static_cast<uint8_t>(p[byteIndex] & ~bitMask);
    } else if (bits == 8) {
        p[cy * 64 + cx] = static_cast<uint8_t>(value >> 8);
    } else {
        reinterpret_cast<uint16_t *>(p)[cy * 64 + cx] = static_cast<uint16_t>(value);
    }
}

// Fills out row by row (here, right, below, below right) by walking a loop that ends at the start
// pixel. After the first read each step refreshes, since it may have crossed into another tile.
void Pinsel::FilterDirect::PixelCursor::read2x2(uint16_t *out, int channel, bool refresh)
{
    out[0] = static_cast<uint16_t>(read(channel, refresh));
    moveRight();
    out[1] = static_cast<uint16_t>(read(channel, true));
    moveDown();
    out[3] = static_cast<uint16_t>(read(channel, true));
    moveLeft();
    out[2] = static_cast<uint16_t>(read(channel, true));
    moveUp();
}

// ---- The run ------------------------------------------------------------------------

int Pinsel::FilterDirect::chipLimit(int bits) { return bits == 1 ? 4800 : bits == 8 ? 600 : 300; }

Pinsel::FilterDirect::FilterDirect()
    : target(nullptr), targetAlpha(nullptr), workAlpha(nullptr), offsetX(0), offsetY(0), tileColumns(0),
      tileRows(0), work(nullptr), sourceCache(nullptr), maskCache(nullptr), destinationCache(nullptr), convert(0),
      runClip(nullptr)
{
}

Pinsel::FilterDirect::~FilterDirect() { clearRun(); }

// Ends a run and frees its state; it also works when no run was set up. Deleting a cache does not
// write its chips back, so flush has to come first if they are to be kept.
void Pinsel::FilterDirect::clearRun()
{
    delete maskCache;
    delete sourceCache;
    delete destinationCache;
    maskCache = sourceCache = destinationCache = nullptr;
    delete work;
    work = nullptr;
    workAlpha = nullptr;
    changedTiles.clear();
    finishedTiles.clear();
    preRun.clear();
    maskLayers.removeAll();
    target = targetAlpha = nullptr;
    runClip = nullptr;
}

int Pinsel::FilterDirect::undoKind(Pinsel &)
{
    // Slot 36 answers true for every filter of the system, so the serial
    // record is never asked for here.
    return 0;
}

// Takes pixel coordinates and releases that tile for the next flush(false). Calls outside the
// bitmap or outside a run are ignored.
void Pinsel::FilterDirect::markFinished(int x, int y)
{
    const int c = floorDiv64(x), r = floorDiv64(y);
    if (c < 0 || r < 0 || c >= tileColumns || r >= tileRows || finishedTiles.empty())
        return;
    finishedTiles[static_cast<size_t>(r) * tileColumns + c] = 1;
}

bool Pinsel::FilterDirect::processChips(Pinsel &, const IntRect &, int, int, Point, PixelCursor *, int,
                                        PixelCursor *, PixelCursor *, PixelCursor *, PixelCursor *)
{
    return true;
}

// The mask and alpha cursors arrive by value, so processChips moves copies that live only for this
// call.
bool Pinsel::FilterDirect::processChipsPacked(Pinsel &host, const IntRect &area, int pitch, int width,
                                              Point topLeft, PixelCursor mask, int planeCount, PixelCursor *source,
                                              PixelCursor sourceAlpha, PixelCursor *destination,
                                              PixelCursor destinationAlpha)
{
    return processChips(host, area, pitch, width, topLeft, &mask, planeCount, source, &sourceAlpha, destination,
                        &destinationAlpha);
}

// Order matters here: area, work bitmap, caches, filter, final flush, then cleanup. Every early
// return clears the run, so no pointer to the target or the mask layers is left behind.
void Pinsel::FilterDirect::process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset)
{
    clearRun();
    FBitmap *t = runTarget ? runTarget : host.target;
    if (!t)
        return;
    target = t;
    for (int i = 0; i < masks.count; ++i)
        maskLayers.add(masks.items[i]);
    offsetX = offset ? offset->x : 0;
    offsetY = offset ? offset->y : 0;
    targetAlpha = t->alphaMask && t->alphaMask->editable ? t->alphaMask : nullptr;
    convert = rejectsColorType(host, *t);

    IntRect r, tiles;
    layerListBounds(r, tiles, t, masks, offset);
    if (!r.isValid()) {
        clearRun();
        return;
    }
    if (clip) {
        if (!r.intersects(*clip)) {
            clearRun();
            return;
        }
        r.intersect(*clip);
    }
    // From mask coordinates to target coordinates; the clip above is applied before this shift.
    r.offsetEdges(-offsetX, -offsetY, -offsetX, -offsetY);
    tiles = r;
    tiles.divFloor(64, 64);
    // Widened to whole tiles: 70 to 130 becomes 64 to 191. The filter may thus compute pixels
    // outside the selection, and the coverage in flush keeps them out of the target.
    r.set(64 * tiles.left, 64 * tiles.top, 64 * tiles.right + 63, 64 * tiles.bottom + 63);
    if (limitsToOpaqueArea(host) && targetAlpha) {
        IntRect a;
        targetAlpha->opaqueBounds(a, 0);
        if (!a.isValid() || !a.intersects(r)) {
            clearRun();
            return;
        }
        r.intersect(a);
    }
    runClip = clip;

    work = t->createSameKind(t->width, t->height, 0, t->alphaMask != nullptr);
    workAlpha = work->alphaMask;
    // Rounded up, so a width of 130 gives 3 columns. The caches copy these counts when
    // constructed, so they must be set first.
    tileColumns = (t->width + 63) / 64;
    tileRows = (t->height + 63) / 64;
    changedTiles.assign(static_cast<size_t>(tileColumns) * tileRows, 0);
    finishedTiles.assign(changedTiles.size(), 0);

    const int planes = convert ? 3 : t->channelCount();
    const int bits = t->sampleBits(16);
    // One plane more than the colours, for alpha. The slot limits 4800, 600 and 300 give the same
    // 2457600 bytes per plane at each depth.
    auto *src = new SrcCache(*this, chipLimit(bits), planes + 1, bits);
    sourceCache = src;
    destinationCache = new DstCache(*this, *src, chipLimit(bits), planes + 1, bits);
    // Lets the destination copy resident source chips and fill empty source slots.
    destinationCache->second = sourceCache;
    maskCache = new MaskCache(*this);
    auto *serial = dynamic_cast<FBitmap::UndoFBitmapSerial *>(t->undoRecord);

    std::vector<PixelCursor> srcCursors(static_cast<size_t>(planes)), dstCursors(static_cast<size_t>(planes));
    for (int k = 0; k < planes; ++k) {
        srcCursors[static_cast<size_t>(k)].init(sourceCache, r.left, r.top);
        dstCursors[static_cast<size_t>(k)].init(destinationCache, r.left, r.top);
    }
    PixelCursor srcAlpha, dstAlpha, mask;
    srcAlpha.init(sourceCache, r.left, r.top);
    dstAlpha.init(destinationCache, r.left, r.top);
    mask.init(maskCache, r.left, r.top);

    int held = 0;
    try {
        processChipsPacked(host, r, tileColumns * 64, r.width(), Point(r.left, r.top), mask, planes,
                           srcCursors.data(), srcAlpha, dstCursors.data(), dstAlpha);
    } catch (Err e) {
        // The error is held until the end, so what the filter finished before it is still flushed,
        // the undo record is closed and the run is freed.
        held = e;
    }
    delete maskCache;
    maskCache = nullptr;
    // The link must go before the source cache does. The final write-back only calls putChip,
    // which needs neither of the two deleted caches.
    destinationCache->second = nullptr;
    delete sourceCache;
    sourceCache = nullptr;
    try {
        flush(true);
    } catch (Err e) {
        if (!held)
            held = e;
    }
    if (serial)
        serial->finish();
    // Before throwing, so the filter object is ready for another run.
    clearRun();
    if (held)
        QZGlobal::throwError(held);
}

// Moves results from the chips through work into the target. With finish false it can be called
// during the run and takes only tiles marked finished, unless flushAllTiles answers true; with
// finish true it takes all changed tiles and releases the chips.
void Pinsel::FilterDirect::flush(bool finish)
{
    if (!destinationCache || !work)
        return;
    destinationCache->writeBack(finish);
    const bool all = finish || flushAllTiles();
    const IntRect inside(0, 0, target->width - 1, target->height - 1);
    for (int ty = 0; ty < tileRows; ++ty)
        for (int tx = 0; tx < tileColumns; ++tx) {
            const size_t idx = static_cast<size_t>(ty) * tileColumns + tx;
            if (!all) {
                if (!finishedTiles[idx])
                    continue;
                finishedTiles[idx] = 0;
            }
            if (!changedTiles[idx])
                continue;
            const Point pos(64 * tx, 64 * ty);
            const int key = static_cast<int>(idx);
            // Saved once, before the first write to this tile, so a later flush cannot replace the
            // state from before the run. The key matches the index SrcCache looks up.
            if (!preRun.count(key)) {
                SavedTile &s = preRun[key];
                target->getPlaneTiles(s.planes, pos);
                if (target->alphaMask)
                    target->alphaMask->getTile(s.alpha, pos);
                else
                    s.alpha.setUniform(0xFFFF);
            }
            TileSet16 oldPlanes, newPlanes;
            target->getPlaneTiles(oldPlanes, pos);
            Tile16 oldAlpha(0xFFFF), newAlpha(0xFFFF);
            if (targetAlpha)
                targetAlpha->getTile(oldAlpha, pos);
            work->getPlaneTiles(newPlanes, pos);
            if (workAlpha)
                workAlpha->getTile(newAlpha, pos);
            Tile16 coverage, in;
            combineLayerTiles(coverage, maskLayers, Point(pos.x + offsetX, pos.y + offsetY));
            // Tiles at the right and bottom edge reach beyond the bitmap. At width 130 the last
            // column covers 128 to 191, and only 128 and 129 keep coverage.
            in.setRectMask(pos.x, pos.y, inside);
            coverage.multiplyBy(in);
            FilterPixBlk::writeTile(1, oldPlanes, oldAlpha, newPlanes, newAlpha, coverage, *target, targetAlpha, pos,
                                    runClip, true);
            changedTiles[idx] = 0;
            // No chip will be read back after the last flush, so work gives up the tile's content
            // at once.
            if (finish) {
                TileSet16 empty;
                empty.fillEmpty(newPlanes.count);
                work->putPlaneTiles(empty, pos, false);
                if (workAlpha)
                    workAlpha->putTile(Tile16::emptyTile(), pos, false);
            }
        }
}

// ---- The direct filter on the whole bitmap -----------------------------------------

Pinsel::FilterWhole::FilterWhole()
    : dstCursors(nullptr), srcCursors(nullptr), dstAlphaCursor(), srcAlphaCursor(), maskCursor(), spareByte(0),
      planeCount(0), inRun(false)
{
}

// Keeps the cursors in members so that processWhole or the module can work on the whole area. The
// source and destination arrays belong to the caller and are valid only during this call.
bool Pinsel::FilterWhole::processChips(Pinsel &host, const IntRect &a, int, int, Point, PixelCursor *mask, int planes,
                                       PixelCursor *source, PixelCursor *sourceAlpha, PixelCursor *destination,
                                       PixelCursor *destinationAlpha)
{
    area = a;
    maskCursor = *mask;
    srcCursors = source;
    srcAlphaCursor = *sourceAlpha;
    dstCursors = destination;
    dstAlphaCursor = *destinationAlpha;
    planeCount = planes;
    spareByte = 0;
    // Resets inRun and the borrowed pointers on every way out, exceptions included.
    struct Guard {
        FilterWhole &f;
        ~Guard()
        {
            f.inRun = false;
            f.srcCursors = f.dstCursors = nullptr;
        }
    } guard{*this};
    inRun = true;
    // Entries of type 6 do the work in the module, which finds the area through the call block; a
    // result of 0 means success. The block lives on this stack frame, so its pointer is taken back
    // after the call.
    if (entry && entry->type == 6) {
        FilterWholeBlock block{};
        block.version = 0x100;
        block.host = &host;
        block.kind = 1;
        block.area = a;
        paramBlock.callBlock = &block;
        const int32_t result = callEntry(FilterModule::SelProcess, nullptr);
        paramBlock.callBlock = nullptr;
        return result == 0;
    }
    return processWhole();
}

} // namespace QZ
