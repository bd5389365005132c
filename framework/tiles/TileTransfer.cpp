// Tile transfers of 8- and 16-bit tiles: depth conversions, quadrant
// assembly, shifted copies, rectangle exchange with flat planes, and the
// in-place geometry of 16-bit tiles.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/ScratchBuf.h"
#include "framework/kernels/base/Widen.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace QZ {

namespace {

using Point = TmpPoint<int>;

// The depth mapping: 8-bit s is 16-bit s * 257, 16-bit x is 8-bit x >> 8.
// A uniform tile's value (16-bit form) in a depth: its high byte, or itself.
template <class D>
struct Depth;
// Narrowing drops the low byte without rounding: 0x12FF becomes 0x12. A widened sample comes back
// exact, as 200 * 257 = 51400 and 51400 >> 8 = 200.
template <>
struct Depth<uint8_t> {
    static uint8_t from(uint8_t s) { return s; }
    static uint8_t from(uint16_t x) { return static_cast<uint8_t>(x >> 8); }
    static uint8_t fromValue(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
};
template <>
struct Depth<uint16_t> {
    // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 255 becomes
    // 65535: full stays full, and the product still fits 16 bits.
    static uint16_t from(uint8_t s) { return static_cast<uint16_t>(s * 257); }
    static uint16_t from(uint16_t x) { return x; }
    static uint16_t fromValue(uint16_t v) { return v; }
};

// Turns a null block into a throw, so the callers can write through the result without a test of
// their own.
template <class Tile>
typename Tile::Sample *needData(Tile &t)
{
    typename Tile::Sample *d = t.data();
    if (!d)
        throw ErrNoTileMemory;
    return d;
}

// A fresh exclusive block (the old one released first).
template <class Tile>
typename Tile::Sample *freshBlock(Tile &t)
{
    t.allocBlock();
    return needData(t);
}

inline void fillRun(uint8_t *d, int n, uint8_t v) { std::memset(d, v, static_cast<size_t>(n)); }
// A 16-bit value such as 0x0102 has two different bytes, which memset cannot repeat; hence
// std::fill here.
inline void fillRun(uint16_t *d, int n, uint16_t v) { std::fill(d, d + n, v); }

// Shifted copy once the offset is not (0, 0): destination (c, r) takes
// source (c + dx, r + dy) wherever both lie in the tile.
template <class Dst, class Src>
void shiftInto(Dst &dst, const Src &src, Point off)
{
    using D = typename Dst::Sample;
    using S = typename Src::Sample;
    const int dx = off.x, dy = off.y;
    // From 64 samples on, no source sample lands in the tile and the destination stays as it is.
    // Past this test at least one row and one column overlap.
    if (dx < -63 || dx > 63 || dy < -63 || dy > 63)
        return;
    // A uniform destination stays uniform when the source is uniform with the same value.
    // Otherwise it needs a block filled with its old value, because the strip outside the overlap
    // is not written below and must keep that value.
    if (!dst.block) {
        if (!src.block && src.value == dst.value)
            return;
        dst.prepare(true);
        needData(dst);
    }
    // Other tiles may share this block, so it is separated before any write, and the pointer is
    // taken only afterwards because separating can replace the block.
    dst.makeUnique();
    D *d = needData(dst);
    // Example for offset (10, -5): n = 54 and rows = 59; dc = 0, sc = 10, dr = 5, sr = 0.
    // Destination columns 0..53 of rows 5..63 take source columns 10..63 of rows 0..58.
    const int n = 64 - (dx < 0 ? -dx : dx), rows = 64 - (dy < 0 ? -dy : dy);
    const int dc = dx >= 0 ? 0 : -dx, sc = dx >= 0 ? dx : 0;
    const int dr = dy >= 0 ? 0 : -dy, sr = dy >= 0 ? dy : 0;
    if (!src.block) {
        const D v = Depth<D>::fromValue(src.value);
        for (int r = 0; r < rows; ++r)
            fillRun(d + (dr + r) * 64 + dc, n, v);
    } else if constexpr (std::is_same_v<D, S>) {
        // The source may be this very block (a tile shifted within itself):
        // rows are taken in the order that reads each before it is written.
        const S *s = src.data();
        for (int i = 0; i < rows; ++i) {
            // With dy >= 0 the source rows lie at or below their targets, so the loop runs
            // downwards; with dy < 0 it starts at the last row. For dy = -5 the first copy is row
            // 58 to row 63. Within a row memmove copes with the overlap that a purely horizontal
            // shift gives.
            const int r = dy >= 0 ? i : rows - 1 - i;
            std::memmove(d + (dr + r) * 64 + dc, s + (sr + r) * 64 + sc, static_cast<size_t>(n) * sizeof(D));
        }
    } else {
        // Tiles of different depths never share a block, so the row order is free here.
        const S *s = src.data();
        for (int r = 0; r < rows; ++r) {
            D *dRow = d + (dr + r) * 64 + dc;
            const S *sRow = s + (sr + r) * 64 + sc;
            for (int c = 0; c < n; ++c)
                dRow[c] = Depth<D>::from(sRow[c]);
        }
    }
    dst.modified = 1;
    // Comes last, since the test makes sense only once every sample of the shift is in place.
    dst.checkUniform();
}

// Plane access for both plane depths.
inline int strideOf(const Plane8 &p) { return p.width; }
// A 16-bit plane steps by its own stride, while an 8-bit plane's rows are exactly width samples
// apart.
inline int strideOf(const Plane16 &p) { return p.stride; }
inline uint8_t *samplesOf(const Plane8 &p) { return p.data; }
inline uint16_t *samplesOf(const Plane16 &p) { return p.data; }
// The plane's own samples (filled with its constant when new), exclusive.
inline uint8_t *planeWritable(Plane8 &p)
{
    // Allocation comes first so that an unallocated plane gets its constant in the samples a
    // transfer does not cover. The data pointer is read last, after both calls that may change it.
    p.allocate(true);
    p.makeUnique();
    p.written = 1;
    return p.data;
}
inline uint16_t *planeWritable(Plane16 &p)
{
    p.allocData(true);
    p.makeUnique();
    p.modified = 1;
    return p.data;
}
template <class P>
using PlaneSample = std::remove_pointer_t<decltype(samplesOf(std::declval<P &>()))>;

// One axis of a transfer: a tile position against 0..63 and a plane
// position against 0..limit - 1, moved together.
bool clipTransferAxis(int64_t &t, int64_t &p, int64_t &len, int64_t limit)
{
    // Both starts are raised to 0 before the ends are cut, because each raise moves the other
    // position and shortens the length. Example: t = -3, p = 5, len = 10 gives t = 0, p = 8, len =
    // 7. The second step can only increase t, so it cannot make it negative again.
    if (t < 0) {
        p -= t;
        len += t;
        t = 0;
    }
    if (p < 0) {
        t -= p;
        len += p;
        p = 0;
    }
    // A start beyond the tile or plane makes the length zero or negative, which the return value
    // reports as nothing to transfer. Example: t = 60 with len = 10 leaves 4, and t = 70 leaves
    // -6.
    if (t + len > 64)
        len = 64 - t;
    if (p + len > limit)
        len = limit - p;
    return len > 0;
}

bool clipTransfer(Point &tp, Point &pp, int &w, int &rows, int planeWidth, int planeHeight)
{
    // Worked out in 64 bits so that extreme int positions and lengths cannot overflow. The
    // arguments are written back only when both axes keep something; on false they are unchanged.
    int64_t tx = tp.x, ty = tp.y, px = pp.x, py = pp.y, ww = w, hh = rows;
    if (!clipTransferAxis(tx, px, ww, planeWidth) || !clipTransferAxis(ty, py, hh, planeHeight))
        return false;
    tp = Point(static_cast<int>(tx), static_cast<int>(ty));
    pp = Point(static_cast<int>(px), static_cast<int>(py));
    w = static_cast<int>(ww);
    rows = static_cast<int>(hh);
    return true;
}

template <class Tile, class P>
void tileToPlane(const Tile &t, Point tp, Point pp, int w, int rows, P &plane)
{
    using D = PlaneSample<P>;
    const int stride = strideOf(plane);
    // The horizontal limit is the stride, not a separate width. Clipping precedes every change, so
    // a rectangle that misses leaves the plane unallocated and unmarked.
    if (!clipTransfer(tp, pp, w, rows, stride, plane.height))
        return;
    const D v = Depth<D>::fromValue(t.value);
    // Compared in the plane's depth: a uniform tile of value 0x80FF adds nothing to an unallocated
    // 8-bit plane whose constant is 0x80, and the plane stays without samples.
    if (!samplesOf(plane) && !t.block && plane.constant == v)
        return;
    // The row offset is widened before the multiplication, as row times stride of a large plane
    // can exceed an int.
    D *d = planeWritable(plane) + static_cast<ptrdiff_t>(pp.y) * stride + pp.x;
    if (!t.block) {
        for (int r = 0; r < rows; ++r)
            fillRun(d + static_cast<ptrdiff_t>(r) * stride, w, v);
        return;
    }
    const typename Tile::Sample *s = t.data() + tp.y * 64 + tp.x;
    if constexpr (std::is_same_v<D, typename Tile::Sample>) {
        // Same depth: the samples as they stand (plane and tile blocks never
        // overlap); whole rows as one copy of known length.
        if (w == 64) {
            for (int r = 0; r < rows; ++r)
                std::memcpy(d + static_cast<ptrdiff_t>(r) * stride, s + r * 64, 64 * sizeof(D));
        } else {
            for (int r = 0; r < rows; ++r)
                std::memcpy(d + static_cast<ptrdiff_t>(r) * stride, s + r * 64, sizeof(D) * static_cast<size_t>(w));
        }
        return;
    }
    // Only differing depths get here, so each sample is converted one by one.
    for (int r = 0; r < rows; ++r) {
        D *dRow = d + static_cast<ptrdiff_t>(r) * stride;
        const typename Tile::Sample *sRow = s + r * 64;
        for (int c = 0; c < w; ++c)
            dRow[c] = Depth<D>::from(sRow[c]);
    }
}

template <class Tile, class P>
void planeToTile(const P &plane, Point pp, Point tp, int w, int rows, Tile &t)
{
    using D = typename Tile::Sample;
    using S = PlaneSample<P>;
    const int stride = strideOf(plane);
    if (!clipTransfer(tp, pp, w, rows, stride, plane.height))
        return;
    // Compared in the tile's depth: nothing to do exactly when the mapped
    // constant is what the uniform tile already holds.
    const D c = Depth<D>::from(static_cast<S>(plane.constant));
    const S *s = samplesOf(plane);
    if (!t.block && !s && c == Depth<D>::fromValue(t.value))
        return;
    // A shared block must be separated before it is written. After clipping, w and rows are both
    // 64 only when the rectangle starts at tile (0, 0), so leaving out the fill cannot leave a
    // sample unset.
    t.makeUnique();
    // A new block the rectangle covers whole needs no fill first.
    t.prepare(w < 64 || rows < 64);
    D *d = needData(t) + tp.y * 64 + tp.x;
    t.modified = 1;
    // No samples means the plane is its constant everywhere, so the mapped constant c is written
    // instead of reading the plane.
    if (!s) {
        for (int r = 0; r < rows; ++r)
            fillRun(d + r * 64, w, c);
        return;
    }
    s += static_cast<ptrdiff_t>(pp.y) * stride + pp.x;
    // An ordinary if is enough: memcpy takes untyped pointers, so the branch compiles for both
    // depths although it runs only when they are equal.
    if (std::is_same<D, S>::value) {
        // Same depth: the samples as they stand (plane and tile blocks never overlap).
        for (int r = 0; r < rows; ++r)
            std::memcpy(d + r * 64, s + static_cast<ptrdiff_t>(r) * stride, sizeof(D) * static_cast<size_t>(w));
        return;
    }
    for (int r = 0; r < rows; ++r) {
        D *dRow = d + r * 64;
        const S *sRow = s + static_cast<ptrdiff_t>(r) * stride;
        for (int col = 0; col < w; ++col)
            dRow[col] = Depth<D>::from(sRow[col]);
    }
}

template <class Tile, class S>
void assemble(Tile &t, const S *const sources[4], const uint16_t values[4])
{
    // The old block is let go before the sources are read, so a caller must not pass pointers that
    // depend on this tile to keep them alive.
    t.release();
    t.value = 0;
    t.modified = 1;
    S *d = freshBlock(t);
    for (int k = 0; k < 4; ++k) {
        // k counts top-left, top-right, bottom-left, bottom-right: bit 1 picks the lower half, bit
        // 0 the right. For k = 3 the offset is 2048 + 32 = 2080, sample (32, 32). Sources are
        // packed 32 to a row, hence the different row steps below.
        S *q = d + (k >> 1) * 32 * 64 + (k & 1) * 32;
        for (int r = 0; r < 32; ++r) {
            if (sources[k])
                std::memcpy(q + r * 64, sources[k] + r * 32, 32 * sizeof(S));
            else
                fillRun(q + r * 64, 32, Depth<S>::fromValue(values[k]));
        }
    }
}

} // namespace

// Depth conversions

void Tile8::assignFrom1Bit(const Tile1 &source)
{
    // Keeps the high byte and repeats it, so the stored 16-bit form is one an 8-bit sample can
    // have: 0x12FF becomes 0x1212.
    value = static_cast<uint16_t>((source.value >> 8) * 257);
    modified = source.modified;
    if (!source.block) {
        release();
        return;
    }
    uint8_t *d = freshBlock(*this);
    // Each source byte stands for eight pixels and selects eight ready samples from the table, so
    // byte k fills samples 8k to 8k + 7.
    for (int k = 0; k < Tile1::kBlockBytes; ++k)
        std::memcpy(d + 8 * k, bits8Table.v[source.block[k]], 8);
    // The source's flag carries over only for a uniform tile; one with a block is marked modified
    // whatever the source said.
    modified = 1;
}

void Tile16::assignFrom1Bit(const Tile1 &source)
{
    value = source.value;
    modified = source.modified;
    if (!source.block) {
        release();
        return;
    }
    uint16_t *d = freshBlock(*this);
    // The offset counts samples but the length counts bytes: eight 16-bit samples are 16 bytes.
    for (int k = 0; k < Tile1::kBlockBytes; ++k)
        std::memcpy(d + 8 * k, bits16Table.v[source.block[k]], 16);
    modified = 1;
}

void Tile8::assignFrom16(const Tile16 &source)
{
    value = static_cast<uint16_t>((source.value >> 8) * 257);
    // Set for uniform sources too, unlike the other conversions, which take over the source's flag
    // in that case.
    modified = 1;
    if (!source.block) {
        release();
        return;
    }
    uint8_t *d = freshBlock(*this);
    const uint16_t *s = source.data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = static_cast<uint8_t>(s[i] >> 8);
}

// The members are set first because assignFrom16 releases whatever block the tile holds, and block
// must be null by then.
Tile8::PixBlk8(const Tile16 &source) : block(nullptr), value(0), modified(0), bits(8) { assignFrom16(source); }

void Tile16::assignFrom8(const Tile8 &source)
{
    // Copied unchanged, since an 8-bit tile already keeps its uniform value in 16-bit form.
    value = source.value;
    modified = source.modified;
    if (!source.block) {
        release();
        return;
    }
    uint16_t *d = freshBlock(*this);
    const uint8_t *s = source.data();
    if (theGlobal.useSSE) {
        widen8To16Sse(d, s, kSamples);
    } else {
        for (int i = 0; i < kSamples; ++i)
            d[i] = static_cast<uint16_t>(s[i] * 257);
    }
    modified = 1;
}

// Quadrants

void Tile8::assembleQuadrants(const uint8_t *const sources[4], const uint16_t values[4])
{
    assemble(*this, sources, values);
}

void Tile16::assembleQuadrants(const uint16_t *const sources[4], const uint16_t values[4])
{
    assemble(*this, sources, values);
}

// Shifted copies

void Tile8::copyShiftedTo(Tile8 &destination, Point offset) const
{
    // With no shift the whole tile is replaced, so assign can share the block instead of copying
    // samples.
    if (offset == Point(0, 0)) {
        destination.assign(*this);
        return;
    }
    shiftInto(destination, *this, offset);
}

void Tile8::copyShiftedTo16(Tile16 &destination, Point offset) const
{
    if (offset == Point(0, 0)) {
        destination.assignFrom8(*this);
        return;
    }
    shiftInto(destination, *this, offset);
}

void Tile8::copyShiftedFrom16(const Tile16 &source, Point offset)
{
    if (offset == Point(0, 0)) {
        assignFrom16(source);
        return;
    }
    makeUnique();
    shiftInto(*this, source, offset);
}

void Tile16::copyShiftedTo8(Tile8 &destination, Point offset) const
{
    // An unshifted copy replaces every sample, so the plain conversion does it and nothing of the
    // old destination survives; a shifted one keeps the uncovered strip.
    if (offset == Point(0, 0)) {
        destination.assignFrom16(*this);
        return;
    }
    shiftInto(destination, *this, offset);
}

void Tile16::copyShiftedTo(Tile16 &destination, Point offset) const
{
    if (offset == Point(0, 0)) {
        destination.assign(*this);
        return;
    }
    shiftInto(destination, *this, offset);
}

// Plane rectangles

void Tile8::copyRectToPlane8(Point tilePoint, Point planePoint, int width, int rows, Plane8 &plane) const
{
    tileToPlane(*this, tilePoint, planePoint, width, rows, plane);
}

void Tile8::copyRectFromPlane8(Point planePoint, Point tilePoint, int width, int rows, const Plane8 &plane)
{
    // The plane's point comes first here and the tile's first in tileToPlane. Both have the same
    // type, so a swapped pair would still compile.
    planeToTile(plane, planePoint, tilePoint, width, rows, *this);
}

void Tile8::copyRectToPlane16(Point tilePoint, Point planePoint, int width, int rows, Plane16 &plane) const
{
    tileToPlane(*this, tilePoint, planePoint, width, rows, plane);
}

void Tile8::copyRectFromPlane16(Point planePoint, Point tilePoint, int width, int rows, const Plane16 &plane)
{
    planeToTile(plane, planePoint, tilePoint, width, rows, *this);
}

void Tile16::copyRectToPlane8(Point tilePoint, Point planePoint, int width, int rows, Plane8 &plane) const
{
    tileToPlane(*this, tilePoint, planePoint, width, rows, plane);
}

void Tile16::copyRectFromPlane8(Point planePoint, Point tilePoint, int width, int rows, const Plane8 &plane)
{
    planeToTile(plane, planePoint, tilePoint, width, rows, *this);
}

void Tile16::copyRectToPlane16(Point tilePoint, Point planePoint, int width, int rows, Plane16 &plane) const
{
    tileToPlane(*this, tilePoint, planePoint, width, rows, plane);
}

void Tile16::copyRectFromPlane16(Point planePoint, Point tilePoint, int width, int rows, const Plane16 &plane)
{
    planeToTile(plane, planePoint, tilePoint, width, rows, *this);
}

// Geometry of 16-bit tiles

void Tile16::mirrorX()
{
    // A uniform tile looks the same mirrored, so it needs no block.
    if (!block)
        return;
    makeUnique();
    uint16_t *d = data();
    for (int r = 0; r < 64; ++r)
        std::reverse(d + r * 64, d + r * 64 + 64);
}

void Tile16::flipY()
{
    if (!block)
        return;
    makeUnique();
    uint16_t *d = data();
    // Row r trades places with row 63 - r, from 0 and 63 to 31 and 32. Going on past the middle
    // would swap the rows back.
    for (int r = 0; r < 32; ++r)
        std::swap_ranges(d + r * 64, d + r * 64 + 64, d + (63 - r) * 64);
}

void Tile16::rotateQuarter(int n)
{
    // Reduces any count to 0..3, negative ones included: 5 becomes 1 and -1 becomes 3.
    n &= 3;
    if (n == 0 || !block)
        return;
    // A half turn moves (x, y) to (63 - x, 63 - y), which is both mirrorings in a row and needs no
    // scratch copy.
    if (n == 2) {
        flipY();
        mirrorX();
        return;
    }
    makeUnique();
    uint16_t *d = data();
    // A quarter turn written in place would overwrite samples not yet read, so it reads from a
    // copy.
    ScratchBuf<uint16_t, 4096> copy(kSamples);
    std::memcpy(copy.data, d, kBlockBytes);
    const uint16_t *s = copy.data;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // One turn sends the first sample of row 0 to the end of row 0, clockwise with row 0
            // on top; three turns send it to the start of row 63.
            if (n == 1)
                d[x * 64 + 63 - y] = s[y * 64 + x];
            else
                d[(63 - x) * 64 + y] = s[y * 64 + x];
        }
}

} // namespace QZ
