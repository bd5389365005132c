// The storage of the tiled bitmaps: the super-block grid, its whole-bitmap
// operations (exchange, invert, uniformity, tile assignment, collapse,
// duplication) and the memory estimate.
#include "framework/bitmap/nbit/FBitmapNBit.h"

#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <typeinfo>

namespace QZ {

namespace nbit {

// The clock is read on the first call and then on every 256th, so the calls between share one
// stamp. Stamps are therefore coarse and cannot order neighbouring accesses. The counters are
// common to all bitmaps and are not locked.
uint32_t accessStamp()
{
    static uint32_t calls = 0;
    static uint32_t stamp = 0;
    if ((calls++ & 255u) == 0)
        stamp = QZGlobal::tickCount();
    return stamp;
}

} // namespace nbit

using namespace nbit;

// ---- Super-blocks ------------------------------------------------------------

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::SuperBlk::SuperBlk()
    : tiles(nullptr), flags(Uniform), fill(Depth<Tile>::kDepthBits & 15u), packed(nullptr), stamp(0)
{
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::SuperBlk::~SuperBlk()
{
    freeAll();
}

// Deleting the packed table runs each entry's destructor, which releases its bytes or its hold on
// a shared page. The pointers are nulled because setUniform() leaves the object in use and the
// destructor comes here again.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::freeAll()
{
    delete[] tiles;
    tiles = nullptr;
    delete[] packed;
    packed = nullptr;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::expand()
{
    if (!isUniform())
        return;
    // The array is filled before it is published in tiles, and the Uniform flag goes last. If the
    // allocation throws, the area is still a valid uniform one.
    Tile *t = new Tile[16];
    for (int k = 0; k < 16; ++k)
        Depth<Tile>::setUniform(t[k], fillValue());
    tiles = t;
    flags = static_cast<uint8_t>((flags & ~Uniform) | Changed);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::setUniform(unsigned v)
{
    freeAll();
    setFillValue(v);
    flags = static_cast<uint8_t>((flags | Uniform) & ~Changed);
}

// May change the area although it only reads: a packed tile is unpacked in place, because its
// record holds no samples to share until then.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::getTile(int i, int j, Tile &out)
{
    if (isUniform()) {
        Depth<Tile>::setUniform(out, fillValue());
        return;
    }
    const int k = i + 4 * j;
    unpackTile(k);
    out.assign(tiles[k]);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::putTile(int i, int j, const Tile &t)
{
    // Skipping this case keeps a uniform area free of tiles when it is rewritten with its own
    // value. The access stamp is not renewed either.
    if (isUniform() && !t.block && t.value == fillValue())
        return;
    stamp = accessStamp();
    expand();
    const int k = i + 4 * j;
    // Stale packed bytes would keep isPacked() true, and the next unpackTile() would put the old
    // content over the new tile.
    if (packed)
        packed[k].clear();
    tiles[k].assign(t);
    flags |= Changed;
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::SuperBlk::optimize(int w, int h)
{
    bool collapsed = false;
    if (tiles && isChanged()) {
        // Only tiles that the bitmap covers count. In a bitmap 300 wide the second super-block has
        // w = 44, so ni is 1 and the other three tile columns cannot prevent a collapse.
        const int ni = std::min((w + 63) / 64, 4), nj = std::min((h + 63) / 64, 4);
        for (int j = 0; j < nj; ++j)
            for (int i = 0; i < ni; ++i) {
                Tile &t = tiles[i + 4 * j];
                // Tiles cut by the bitmap's edge are tested on their covered part alone: with w =
                // 100, tile column 1 is checked over 36 samples a row.
                if (w - 64 * i >= 64 && h - 64 * j >= 64)
                    Depth<Tile>::checkUniform(t);
                else
                    t.checkUniformRect(std::min(w - 64 * i, 64), std::min(h - 64 * j, 64));
            }
        // A packed slot has no block either, yet its content is not described by value, so a
        // missing block alone does not prove a tile uniform.
        if (!tiles[0].block && !isPacked(0)) {
            // A copy, since setUniform() frees the tiles that hold the value.
            const uint16_t v = tiles[0].value;
            bool same = true;
            for (int j = 0; j < nj && same; ++j)
                for (int i = 0; i < ni && same; ++i) {
                    const int k = i + 4 * j;
                    same = !tiles[k].block && !isPacked(k) && tiles[k].value == v;
                }
            if (same) {
                setUniform(v);
                collapsed = true;
            }
        }
    }
    // Cleared even without a collapse, so that the area is not scanned again until something is
    // written to it.
    flags = static_cast<uint8_t>(flags & ~Changed);
    return collapsed;
}

// ---- The bitmap ----------------------------------------------------------------

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::gridSize(int w, int h, int32_t &cols, int32_t &rowCount)
{
    // 64-bit sums: a side near the int limit must not wrap.
    cols = w > 0 ? static_cast<int32_t>((static_cast<int64_t>(w) + 255) / 256) : 0;
    rowCount = h > 0 ? static_cast<int32_t>((static_cast<int64_t>(h) + 255) / 256) : 0;
    // An empty side empties the grid as a whole: 0 x 500 would otherwise leave 0 columns and 2
    // rows.
    if (cols == 0 || rowCount == 0)
        cols = rowCount = 0;
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::FBitmapNBit(int w, int h, uint8_t flags)
    : FBitmap(w, h, flags), superBlocks(nullptr), columns(0), rows(0)
{
    int32_t c, r;
    gridSize(w, h, c, r);
    if (c > 0)
        superBlocks = new SuperBlk[static_cast<size_t>(c) * static_cast<size_t>(r)];
    columns = c;
    rows = r;
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::~FBitmapNBit()
{
    delete[] superBlocks;
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::kind() const
{
    return Depth<Tile>::kKind;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::swapContent(FBitmap *other, bool notify)
{
    // The cast accepts subclasses of this depth and refuses other depths, whose tile records
    // differ in type.
    auto *o = dynamic_cast<FBitmapNBit *>(other);
    if (!o || o == this)
        return;
    // All or nothing, so that undo records can rely on it: the notices
    // before the exchange may fail with nothing changed; a failure after it
    // puts everything back without notices (which allocates nothing) and is
    // passed on.
    if (notify) {
        invalidateLayerArea(Point(0, 0), true);
        o->invalidateLayerArea(Point(0, 0), true);
    }
    // The masks are exchanged outside the try block: if that throws, the grids, offsets and sizes
    // here are still untouched. A later failure exchanges the masks back in the handler.
    const bool masks = alphaMask && o->alphaMask;
    if (masks)
        alphaMask->swapContentWith(o->alphaMask, notify);
    const Point myOffset = offset, otherOffset = o->offset;
    const int myW = width, myH = height, otherW = o->width, otherH = o->height;
    // Running this a second time undoes the first run. The three swaps cannot fail and come before
    // the first call that may, so they are always complete when the handler swaps them back;
    // offsets and sizes are restored from the saved values, however far the first run got.
    auto exchange = [&](bool withNotices, bool back) {
        std::swap(superBlocks, o->superBlocks);
        std::swap(columns, o->columns);
        std::swap(rows, o->rows);
        setOffset(back ? myOffset : otherOffset, withNotices);
        setSize(back ? myW : otherW, back ? myH : otherH);
        o->setOffset(back ? otherOffset : myOffset, withNotices);
        o->setSize(back ? otherW : myW, back ? otherH : myH);
    };
    try {
        exchange(notify, false);
        if (notify) {
            invalidateLayerArea(Point(0, 0), true);
            o->invalidateLayerArea(Point(0, 0), true);
        }
    } catch (...) {
        exchange(false, true);
        if (masks)
            alphaMask->swapContentWith(o->alphaMask, false);
        throw;
    }
    // The caches stay with their objects while the content moves, so both are dropped, but only
    // once the exchange has succeeded.
    delete selectionCache;
    selectionCache = nullptr;
    delete o->selectionCache;
    o->selectionCache = nullptr;
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::isSameKind(const FBitmap *other) const
{
    if (!other)
        return false;
    // Either both bitmaps have a mask or neither has. The masks are compared by the same rule,
    // including any masks of their own.
    if (alphaMask || other->alphaMask) {
        if (!alphaMask || !other->alphaMask || !alphaMask->isSameKind(other->alphaMask))
            return false;
    }
    return dynamic_cast<const FBitmapNBit *>(other) != nullptr;
}

namespace {

// Declared without a body: each tile type needs its own specialization below, and a depth without
// one fails at link time.
template <class Tile>
void invertTile(Tile &t);

template <>
void invertTile(Tile1 &t)
{
    if (!t.block) {
        t.value = t.value ? 0 : 0xFFFF;
        return;
    }
    t.invert();
}

// Blocks can be shared between bitmaps, so the tile takes its own copy first; otherwise the other
// holders would be inverted as well.
template <class Tile>
void invertSamples(Tile &t)
{
    t.makeUnique();
    auto *d = t.data();
    for (int i = 0; i < Tile::kSamples; ++i)
        d[i] = static_cast<typename Tile::Sample>(~d[i]);
}

template <>
void invertTile(Tile8 &t)
{
    if (!t.block) {
        // Brings the value to the v * 257 form before complementing it: 0x1234 becomes 0x1212 and
        // then 0xEDED, whose high byte 0xED is the complement of the sample 0x12.
        t.value = static_cast<uint16_t>(0xFFFF - (t.value >> 8) * 257);
        return;
    }
    invertSamples(t);
}

template <>
void invertTile(Tile16 &t)
{
    if (!t.block) {
        t.value = static_cast<uint16_t>(0xFFFF - t.value);
        return;
    }
    invertSamples(t);
}

} // namespace

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::invert(bool notify)
{
    const int n = columns * rows;
    for (int s = 0; s < n; ++s) {
        SuperBlk &sb = superBlocks[s];
        // A uniform area is inverted through its fill word alone, with no tiles allocated: 0
        // becomes 0xFFFF and the depth bits stay.
        if (sb.isUniform()) {
            sb.setFillValue(0xFFFFu - sb.fillValue());
            continue;
        }
        for (int k = 0; k < 16; ++k) {
            // Without unpacking, the packed record would keep the samples uninverted and there
            // would be no block to work on.
            sb.unpackTile(k);
            invertTile(sb.tiles[k]);
        }
    }
    if (notify)
        invalidateAll(true);
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::uniformValues(PlaneValues &out)
{
    // Collapses areas whose tiles have become alike, so that the loop below can judge by the
    // Uniform flag and the fill value without looking at tiles.
    optimizeTree();
    const int n = columns * rows;
    if (n == 0)
        return false;
    const uint16_t v = superBlocks[0].fillValue();
    for (int s = 0; s < n; ++s)
        if (!superBlocks[s].isUniform() || superBlocks[s].fillValue() != v)
            return false;
    // Reached only when every super-block agrees; until here out is untouched, as callers may
    // expect after a false result.
    out.count = 0;
    out.add(v);
    return true;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::assignTiles(FBitmap *source)
{
    auto *src = dynamic_cast<FBitmapNBit *>(source);
    if (!src || src->kind() != kind())
        return;
    // Positions beyond the source's grid are left as they are.
    const int tilesX = std::min((width + 63) / 64, src->columns * 4);
    // With a width of 300 (5 tile columns) and a source one super-block wide (4), columns 0 to 3
    // are taken and column 4 stays.
    const int tilesY = std::min((height + 63) / 64, src->rows * 4);
    Tile scratch;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            // Tile column 5 is column 1 of super-block 1. The scratch tile passes a shared block
            // on for 8 and 16 bits, so no samples are copied; packed tiles of the source are
            // unpacked on the way.
            src->superBlock(tx / 4, ty / 4).getTile(tx % 4, ty % 4, scratch);
            superBlock(tx / 4, ty / 4).putTile(tx % 4, ty % 4, scratch);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::optimizeTiles()
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The last column and row of the grid are usually covered in part: at width 300,
            // column 1 passes 44, not 256.
            const int w = std::min(width - 256 * c, 256), h = std::min(height - 256 * r, 256);
            if (w <= 0 || h <= 0)
                continue;
            superBlock(c, r).optimize(w, h);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::rebuildColors()
{
    colorModel.set(ColorModel::KindGray, nullptr, true);
}

template <class Tile, int Bits>
FBitmap *FBitmapNBit<Tile, Bits>::newSameKind(int w, int h, uint8_t flags)
{
    return new FBitmapNBit(w, h, flags);
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::memoryUse()
{
    // An estimate from fixed amounts per record: one uniform super-block gives 12 + 20 = 32, and
    // one with 16 uniform tiles gives 160. A shared block is counted by each tile that refers to
    // it, so sums over duplicates exceed the memory really held. The 64-bit sum is capped to fit
    // the int result.
    int64_t n = 12;
    const int count = columns * rows;
    for (int s = 0; s < count; ++s) {
        const SuperBlk &sb = superBlocks[s];
        n += 20;
        if (sb.tiles) {
            n += 16 * 8;
            for (int k = 0; k < 16; ++k)
                if (sb.tiles[k].block)
                    n += kBlockBytes;
        }
        if (sb.packed) {
            n += 128;
            for (int k = 0; k < 16; ++k)
                n += sb.packed[k].count;
        }
    }
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits> *FBitmapNBit<Tile, Bits>::duplicate()
{
    FBitmapNBit *copy = new FBitmapNBit(width, height, createFlags);
    try {
        const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
        Tile scratch;
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                // Areas of uniform 0 stay uniform in the copy, because putTile() ignores tiles
                // equal to the fill. An area of uniform 0xFFFF arrives as 16 uniform tiles marked
                // changed, which a later optimize() can collapse again.
                superBlock(tx / 4, ty / 4).getTile(tx % 4, ty % 4, scratch);
                copy->superBlock(tx / 4, ty / 4).putTile(tx % 4, ty % 4, scratch);
            }
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::quadtreeLevel() const
{
    // A 1024 x 512 bitmap has 4 x 2 = 8 super-blocks and gets level 1.
    const int n = columns * rows;
    return n <= 3 ? 2 : n <= 10 ? 1 : 0;
}

FBitmap1Bit::~FBitmap1Bit() = default;
FBitmap8Bit::~FBitmap8Bit() = default;
FBitmap16Bit::~FBitmap16Bit() = default;

// The template bodies above are visible in this source file only, so other files link against the
// instances made here. A member added above and used elsewhere needs its line in this list.
// Members are named one by one, as the class also declares some that are not defined here.
#define QZ_NBIT_STORAGE(T, B) \
    template FBitmapNBit<T, B>::SuperBlk::SuperBlk(); \
    template FBitmapNBit<T, B>::SuperBlk::~SuperBlk(); \
    template void FBitmapNBit<T, B>::SuperBlk::expand(); \
    template void FBitmapNBit<T, B>::SuperBlk::setUniform(unsigned); \
    template void FBitmapNBit<T, B>::SuperBlk::getTile(int, int, T &); \
    template void FBitmapNBit<T, B>::SuperBlk::putTile(int, int, const T &); \
    template bool FBitmapNBit<T, B>::SuperBlk::optimize(int, int); \
    template FBitmapNBit<T, B>::FBitmapNBit(int, int, uint8_t); \
    template FBitmapNBit<T, B>::~FBitmapNBit(); \
    template int FBitmapNBit<T, B>::kind() const; \
    template void FBitmapNBit<T, B>::swapContent(FBitmap *, bool); \
    template bool FBitmapNBit<T, B>::isSameKind(const FBitmap *) const; \
    template void FBitmapNBit<T, B>::invert(bool); \
    template bool FBitmapNBit<T, B>::uniformValues(PlaneValues &); \
    template void FBitmapNBit<T, B>::assignTiles(FBitmap *); \
    template void FBitmapNBit<T, B>::optimizeTiles(); \
    template void FBitmapNBit<T, B>::rebuildColors(); \
    template FBitmap *FBitmapNBit<T, B>::newSameKind(int, int, uint8_t); \
    template int FBitmapNBit<T, B>::memoryUse(); \
    template FBitmapNBit<T, B> *FBitmapNBit<T, B>::duplicate(); \
    template int FBitmapNBit<T, B>::quadtreeLevel() const; \
    template void FBitmapNBit<T, B>::gridSize(int, int, int32_t &, int32_t &);
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_STORAGE)

} // namespace QZ
