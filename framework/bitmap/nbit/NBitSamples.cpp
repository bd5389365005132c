// Sample access of the tiled bitmaps: single samples, the small
// neighbourhoods of reduced drawing, and rectangles moved to and from flat
// 16- and 8-bit planes, walked by super-block bands and then by tiles.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace QZ {

using namespace nbit;

namespace {

// Row-major place in a 64 x 64 tile: (70, 130) gives row 2, column 6, so 2 * 64 + 6 = 134.
// Coordinates must not be negative, as % would keep their sign.
int sampleIndex(Point p) { return (p.y % 64) * 64 + p.x % 64; }
// Slot 0..15 of the tile in its 256 x 256 super-block, four to a row: (300, 130) lies in column 0
// and row 2, which is slot 8.
int tileSlot(Point p) { return (p.x % 256) / 64 + 4 * ((p.y % 256) / 64); }

// The two plane depths.
int strideOf(const Plane16 &p) { return p.stride; }
// An 8-bit plane has its rows packed without padding, so its width serves as the stride.
int strideOf(const Plane8 &p) { return p.width; }
// A 16-bit value in the plane's form.
uint16_t planeForm(const Plane16 &, unsigned u) { return static_cast<uint16_t>(u); }
uint8_t planeForm(const Plane8 &, unsigned u) { return static_cast<uint8_t>(u >> 8); }
// Leaves the plane without samples, standing for one value throughout; the value is brought to the
// plane's own depth first.
void dropData(Plane16 &p, unsigned u)
{
    p.releaseSharedData();
    p.constant = planeForm(p, u);
}
void dropData(Plane8 &p, unsigned u)
{
    p.freeData();
    p.constant = planeForm(p, u);
}
void makeWritable(Plane16 &p)
{
    // makeUnique follows the allocation so that the samples written next belong to this plane
    // alone and no other holder of the data sees them change.
    p.allocData(true);
    p.makeUnique();
    p.modified = 1;
}
void makeWritable(Plane8 &p)
{
    p.allocate(true);
    p.makeUnique();
    p.written = 1;
}
// The w x h area at q set to u (plane form), rows of the plane's stride.
template <class PlaneT>
void fillArea(PlaneT &p, Point q, int w, int h, unsigned u)
{
    makeWritable(p);
    if (!p.data)
        return;
    const auto v = planeForm(p, u);
    const int stride = strideOf(p);
    for (int r = 0; r < h; ++r) {
        // The row offset is widened before the multiplication, so a large plane does not overflow
        // int.
        auto *row = p.data + static_cast<ptrdiff_t>(q.y + r) * stride + q.x;
        std::fill(row, row + w, v);
    }
}

template <class Tile>
void toPlane(const Tile &t, Point tp, Point pp, int w, int h, Plane16 &p)
{
    t.copyRectToPlane16(tp, pp, w, h, p);
}
template <class Tile>
void toPlane(const Tile &t, Point tp, Point pp, int w, int h, Plane8 &p)
{
    t.copyRectToPlane8(tp, pp, w, h, p);
}
template <class Tile>
void fromPlane(Tile &t, Point pp, Point tp, int w, int h, const Plane16 &p)
{
    t.copyRectFromPlane16(pp, tp, w, h, p);
}
template <class Tile>
void fromPlane(Tile &t, Point pp, Point tp, int w, int h, const Plane8 &p)
{
    t.copyRectFromPlane8(pp, tp, w, h, p);
}

// Calls f(bx, by, bw, bh) for the pieces of the w x h rectangle at (x, y)
// cut at multiples of `step` (super-block bands, then tiles).
template <class F>
void forPieces(int x, int y, int w, int h, int step, F f)
{
    // With step 256, a run of 100 from x = 200 is cut into 56 samples at 200 and 44 at 256, so
    // each piece lies in one super-block or tile. A width or height of 0 calls nothing; negative
    // coordinates would break the cutting, as % keeps their sign.
    for (int by = y; by < y + h;) {
        const int bh = std::min(step - by % step, y + h - by);
        for (int bx = x; bx < x + w;) {
            const int bw = std::min(step - bx % step, x + w - bx);
            f(bx, by, bw, bh);
            bx += bw;
        }
        by += bh;
    }
}

} // namespace

template <class Tile, int Bits>
uint16_t FBitmapNBit<Tile, Bits>::getSampleImpl(Point p)
{
    SuperBlk &sb = superBlock(p.x / 256, p.y / 256);
    if (sb.isUniform())
        return sb.fillValue();
    const int k = tileSlot(p);
    // Needed before the tile is looked at: a packed tile has no block and the placeholder value 0,
    // so it would otherwise read as 0. This makes even a read change the super-block.
    sb.unpackTile(k);
    const Tile &t = sb.tiles[k];
    return t.block ? Depth<Tile>::sample(t, sampleIndex(p)) : t.value;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getSamplesImpl(Point p, PlaneValues &out)
{
    out.count = 0;
    out.add(getSampleImpl(p));
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::setSampleImpl(Point p, int value, int)
{
    // Only the low 16 bits count: -1 becomes 0xFFFF.
    const unsigned w = static_cast<unsigned>(value) & 0xFFFFu;
    SuperBlk &sb = superBlock(p.x / 256, p.y / 256);
    if (sb.isUniform()) {
        if (w == sb.fillValue())
            return;
        sb.expand();
    }
    const int k = tileSlot(p);
    // A record left in place would later be unpacked over the new sample and undo the write.
    sb.unpackTile(k);
    Tile &t = sb.tiles[k];
    // Compared in the form the tile keeps: at 8 bits 0x1234 is kept as 0x1212, so writing it to a
    // tile of value 0x1212 needs no block.
    if (!t.block && t.value == Depth<Tile>::stored(w)) {
        sb.flags |= SuperBlk::Changed;
        return;
    }
    // Gives the tile a block already filled with its value, so the other 4095 samples stay right
    // when one is stored.
    Depth<Tile>::makeWritable(t);
    Depth<Tile>::store(t, sampleIndex(p), w);
    // No uniformity check is made for a single sample; the mark leaves it to a later checkUniform,
    // such as packTile's, to find that the tile holds one value again.
    t.modified = 1;
    sb.flags |= SuperBlk::Changed;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::setSamplesImpl(Point p, const PlaneValues &values, int invalidate)
{
    // These bitmaps have one plane, so further values are ignored, and an empty list leaves the
    // sample alone.
    if (values.count > 0)
        setSampleImpl(p, values.values[0], invalidate);
}

namespace {

// n x n samples from (x, y) as 16-bit values, row by row; the block lies in
// one tile.
template <class SB, class Tile>
void readBlock(SB &sb, Point p, int n, uint16_t *out)
{
    if (sb.isUniform()) {
        std::fill(out, out + n * n, sb.fillValue());
        return;
    }
    const int k = tileSlot(p);
    sb.unpackTile(k);
    const Tile &t = sb.tiles[k];
    if (!t.block) {
        std::fill(out, out + n * n, t.value);
        return;
    }
    // The block must not cross the tile's right or bottom edge. With n = 2, column 62 is the last
    // good start; from column 63 the second sample would come from the start of the next row.
    const int base = sampleIndex(p);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            out[r * n + c] = Depth<Tile>::sample(t, base + r * 64 + c);
}

} // namespace

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::read2x2Impl(Point p, uint8_t *out)
{
    uint16_t wide[4];
    readBlock<SuperBlk, Tile>(superBlock(p.x / 256, p.y / 256), p, 2, wide);
    // The high byte gives back an 8-bit sample exactly, 0x12 widened to 0x1212 and cut to 0x12
    // again, and turns a set 1-bit sample into 255.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(wide[i] >> 8);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::read2x2WideImpl(Point p, uint16_t *out)
{
    readBlock<SuperBlk, Tile>(superBlock(p.x / 256, p.y / 256), p, 2, out);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::read4x4WideImpl(Point p, uint16_t *out)
{
    readBlock<SuperBlk, Tile>(superBlock(p.x / 256, p.y / 256), p, 4, out);
}

template <class Tile, int Bits>
template <class PlaneT>
void FBitmapNBit<Tile, Bits>::readRectAs(Point at, Point from, int w, int h, PlaneT &plane)
{
    // A read that fills the whole plane may start it as an empty or full
    // plane without samples; a partial read keeps what the plane holds
    // outside the rectangle.
    if (from == Point(0, 0) && w == strideOf(plane) && h == plane.height) {
        // Only the uniformity at the starting point is asked for, so this merely picks a starting
        // constant. The loop below still visits every piece and brings in those that differ.
        const uint16_t u = tileUniformity(at);
        if (u == kEmpty || u == kFull)
            dropData(plane, u);
    }
    forPieces(at.x, at.y, w, h, 256, [&](int bx, int by, int bw, int bh) {
        SuperBlk &sb = superBlock(bx / 256, by / 256);
        // Bitmap to plane coordinates: with at.x = 250 and from.x = 10, the piece starting at 256
        // lands at plane column 16.
        const Point q(from.x + bx - at.x, from.y + by - at.y);
        if (sb.isUniform()) {
            // Skipping the fill keeps a plane that already stands for this value free of samples,
            // so a uniform area costs no allocation.
            if (!plane.data && plane.constant == planeForm(plane, sb.fillValue()))
                return;
            fillArea(plane, q, bw, bh, sb.fillValue());
            return;
        }
        forPieces(bx, by, bw, bh, 64, [&](int tx, int ty, int tw, int th) {
            const Point p(tx, ty);
            const int k = tileSlot(p);
            sb.unpackTile(k);
            toPlane(sb.tiles[k], Point(tx % 64, ty % 64), Point(from.x + tx - at.x, from.y + ty - at.y), tw, th,
                    plane);
        });
    });
}

template <class Tile, int Bits>
template <class PlaneT>
void FBitmapNBit<Tile, Bits>::writeRectAs(Point at, Point from, int w, int h, const PlaneT &plane)
{
    forPieces(at.x, at.y, w, h, 256, [&](int bx, int by, int bw, int bh) {
        SuperBlk &sb = superBlock(bx / 256, by / 256);
        if (sb.isUniform()) {
            // A constant plane that matches the fill leaves the super-block uniform and not marked
            // Changed. Otherwise it must be expanded, since the tiles are written one by one
            // below.
            if (!plane.data && plane.constant == planeForm(plane, sb.fillValue()))
                return;
            sb.expand();
        }
        forPieces(bx, by, bw, bh, 64, [&](int tx, int ty, int tw, int th) {
            const Point p(tx, ty);
            const int k = tileSlot(p);
            // The piece may cover just part of the tile, so the samples around it must be back in
            // place first; a record left behind would also overwrite the new samples at the next
            // unpacking.
            sb.unpackTile(k);
            fromPlane(sb.tiles[k], Point(from.x + tx - at.x, from.y + ty - at.y), Point(tx % 64, ty % 64), tw, th,
                      plane);
        });
        sb.flags |= SuperBlk::Changed;
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect16Impl(Point at, Point from, int w, int h, Plane16 &buffer)
{
    readRectAs(at, from, w, h, buffer);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect8Impl(Point at, Point from, int w, int h, Plane8 &buffer)
{
    readRectAs(at, from, w, h, buffer);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect16PlanesImpl(Point at, Point from, int w, int h, Plane16Set &set)
{
    set.count = 0;
    Plane16 &p = set.planes[0];
    // The old samples go before the stride and height change, because they were laid out for the
    // previous size.
    p.releaseSharedData();
    p.constant = 0;
    p.stride = set.width;
    p.height = set.height;
    p.modified = 0;
    // The plane now has the set's size, so a rectangle covering the whole set passes the
    // full-plane test in readRectAs.
    set.count = 1;
    readRect16Impl(at, from, w, h, p);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect8PlanesImpl(Point at, Point from, int w, int h, Plane8Set &set)
{
    set.count = 0;
    Plane8 &p = set.planes[0];
    // Same order as for 16 bits: the data is freed before the width, which is also the stride,
    // takes its new value.
    p.freeData();
    p.constant = 0;
    p.width = set.width;
    p.height = set.height;
    p.written = 0;
    set.count = 1;
    readRect8Impl(at, from, w, h, p);
}

// The last argument is not used: neither this nor writeRectAs notes an undo area or invalidates
// anything, unlike fill.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect16Impl(Point at, Point from, int w, int h, const Plane16 &buffer, int)
{
    writeRectAs(at, from, w, h, buffer);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect8Impl(Point at, Point from, int w, int h, const Plane8 &buffer, int)
{
    writeRectAs(at, from, w, h, buffer);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect16PlanesImpl(Point at, Point from, int w, int h, const Plane16Set &set,
                                                     int invalidate)
{
    // Only the first plane is written, and an empty set writes nothing.
    if (set.count > 0)
        writeRect16Impl(at, from, w, h, set.planes[0], invalidate);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect8PlanesImpl(Point at, Point from, int w, int h, const Plane8Set &set,
                                                    int invalidate)
{
    if (set.count > 0)
        writeRect8Impl(at, from, w, h, set.planes[0], invalidate);
}

#define QZ_NBIT_SAMPLES(T, B) \
    template uint16_t FBitmapNBit<T, B>::getSampleImpl(Point); \
    template void FBitmapNBit<T, B>::getSamplesImpl(Point, PlaneValues &); \
    template void FBitmapNBit<T, B>::setSampleImpl(Point, int, int); \
    template void FBitmapNBit<T, B>::setSamplesImpl(Point, const PlaneValues &, int); \
    template void FBitmapNBit<T, B>::read2x2Impl(Point, uint8_t *); \
    template void FBitmapNBit<T, B>::read2x2WideImpl(Point, uint16_t *); \
    template void FBitmapNBit<T, B>::read4x4WideImpl(Point, uint16_t *); \
    template void FBitmapNBit<T, B>::readRect16Impl(Point, Point, int, int, Plane16 &); \
    template void FBitmapNBit<T, B>::readRect8Impl(Point, Point, int, int, Plane8 &); \
    template void FBitmapNBit<T, B>::readRect16PlanesImpl(Point, Point, int, int, Plane16Set &); \
    template void FBitmapNBit<T, B>::readRect8PlanesImpl(Point, Point, int, int, Plane8Set &); \
    template void FBitmapNBit<T, B>::writeRect16Impl(Point, Point, int, int, const Plane16 &, int); \
    template void FBitmapNBit<T, B>::writeRect8Impl(Point, Point, int, int, const Plane8 &, int); \
    template void FBitmapNBit<T, B>::writeRect16PlanesImpl(Point, Point, int, int, const Plane16Set &, int); \
    template void FBitmapNBit<T, B>::writeRect8PlanesImpl(Point, Point, int, int, const Plane8Set &, int);
// readRectAs and writeRectAs are not in the list, since they are called only from members in this
// source and are instantiated by those calls.
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_SAMPLES)

} // namespace QZ
