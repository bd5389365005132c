// Runs and fills of the tiled bitmaps: a horizontal run is cut at
// super-block boundaries and then at tile boundaries.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/core/PlaneValues.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace QZ {

using namespace nbit;

// Returns the start of the run, not its end, so callers advance their own pointer.
uint16_t *fill16(uint16_t *p, uint16_t v, int count)
{
    for (int i = 0; i < count; ++i)
        p[i] = v;
    return p;
}

namespace {

// Masks of bits first..last (first <= last) in the bytes they touch.
template <class F>
void bitRun(uint8_t *row, int first, int last, F apply)
{
    if (first > last)
        std::swap(first, last);
    const int b0 = first / 8, b1 = last / 8;
    // The first sample is the top bit of a byte. For bits 3..12, head is 0x1F in byte 0 and tail
    // is 0xF8 in byte 1; for 2..4, both fall in byte 0 and 0x3F & 0xF8 = 0x38 is applied once.
    const uint8_t head = static_cast<uint8_t>(0xFF >> (first % 8));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - last % 8));
    if (b0 == b1) {
        apply(row[b0], static_cast<uint8_t>(head & tail));
        return;
    }
    apply(row[b0], head);
    for (int b = b0 + 1; b < b1; ++b)
        apply(row[b], static_cast<uint8_t>(0xFF));
    apply(row[b1], tail);
}

// Calls f(x, n) for the pieces of the run x..x+n-1 cut at multiples of step.
template <class F>
void forRunPieces(int x, int n, int step, F f)
{
    // With step 64, ten samples from x = 60 become (60, 4) and (64, 6). x must not be negative,
    // and a count of 0 or less calls nothing.
    while (n > 0) {
        const int piece = std::min(n, step - x % step);
        f(x, piece);
        x += piece;
        n -= piece;
    }
}

// Declared without a general body: each depth needs its own form below. The run must stay within
// one row of the tile, and w is the full 16-bit value, which each form converts itself.
template <class Tile>
void fillSamples(Tile &t, int at, int n, unsigned w);

template <>
void fillSamples(Tile1 &t, int at, int n, unsigned w)
{
    // A row of 64 one-bit samples takes 8 bytes: at = 330 is row 5, column 10, so the run starts
    // at bit 10 of byte 40.
    uint8_t *row = t.block + (at / 64) * 8;
    if (w & 0x8000)
        setBitRun(row, at % 64, at % 64 + n - 1);
    else
        clearBitRun(row, at % 64, at % 64 + n - 1);
}

template <>
void fillSamples(Tile8 &t, int at, int n, unsigned w)
{
    std::memset(t.data() + at, static_cast<int>(w >> 8), static_cast<size_t>(n));
}

template <>
void fillSamples(Tile16 &t, int at, int n, unsigned w)
{
    fill16(t.data() + at, static_cast<uint16_t>(w), n);
}

// True when every sample of the run, as the tile keeps it, is v.
template <class Tile>
bool spanIs(const uint16_t *row, int n, unsigned v)
{
    // v must already be in stored form, since only the row's values are converted. An empty run
    // gives true, which surelyMixed relies on for a run of one sample.
    for (int j = 0; j < n; ++j)
        if (Depth<Tile>::stored(row[j]) != v)
            return false;
    return true;
}

// True when the tile, just given the run row[0..n), plainly holds
// two values: the run itself (in the tile's stored form), or its first
// sample against the tile's first or last. Writing rows in order would
// otherwise make every row rescan the whole tile for uniformity.
template <class Tile>
bool surelyMixed(const Tile &t, const uint16_t *row, int n)
{
    // Needs a block and at least one sample. True is certain, false only means unknown. When a
    // tile of 0 is overwritten with 0xFFFF row by row, its last sample stays 0 until row 63, so
    // only that row leads to a full scan.
    const uint16_t first = Depth<Tile>::stored(row[0]);
    if (!spanIs<Tile>(row + 1, n - 1, first))
        return true;
    return Depth<Tile>::sample(t, 0) != first || Depth<Tile>::sample(t, 64 * 64 - 1) != first;
}

} // namespace

void setBitRun(uint8_t *row, int first, int last)
{
    // Both ends are included and may come in either order, as bitRun swaps them.
    bitRun(row, first, last, [](uint8_t &b, uint8_t m) { b = static_cast<uint8_t>(b | m); });
}

void clearBitRun(uint8_t *row, int first, int last)
{
    bitRun(row, first, last, [](uint8_t &b, uint8_t m) { b = static_cast<uint8_t>(b & ~m); });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fill(const PlaneValues &values, int invalidate)
{
    // No values at all means a fill with 0.
    const uint16_t s = Depth<Tile>::stored(values.count > 0 ? values.values[0] : 0);
    // This pass must come before the super-blocks are reset below, while the tiles still show what
    // is about to be replaced. Only tiles that may change are noted.
    if (invalidate) {
        // Rounded up so that a partial tile at the edge counts: a width of 65 gives 2 tiles.
        const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                SuperBlk &sb = superBlock(tx / 4, ty / 4);
                bool changes;
                if (sb.isUniform()) {
                    changes = sb.fillValue() != s;
                } else {
                    const int k = tx % 4 + 4 * (ty % 4);
                    // A tile with a block counts as changing without a look at its samples.
                    // isPacked has to be asked as well, because a packed tile shows the
                    // placeholder value 0 and would pass for unchanged in a fill with 0.
                    changes = sb.tiles[k].block || sb.isPacked(k) || sb.tiles[k].value != s;
                }
                if (!changes)
                    continue;
                const IntRect r(tx * 64, ty * 64, tx * 64 + 63, ty * 64 + 63);
                noteUndoRect(r);
                invalidateRect(r, true);
            }
    }
    const int n = columns * rows;
    for (int i = 0; i < n; ++i)
        superBlocks[i].setUniform(s);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeSpanImpl(Point at, int count, const uint16_t *const *buffers, int)
{
    // Only the first buffer is read. The pointer runs on across tiles and super-blocks, so every
    // way out of the inner piece must advance it by tn.
    const uint16_t *row = buffers[0];
    forRunPieces(at.x, count, 256, [&](int sx, int sn) {
        SuperBlk &sb = superBlock(sx / 256, at.y / 256);
        sb.expand();
        forRunPieces(sx, sn, 64, [&](int tx, int tn) {
            const int k = (tx % 256) / 64 + 4 * ((at.y % 256) / 64);
            sb.unpackTile(k);
            Tile &t = sb.tiles[k];
            if (!t.block && spanIs<Tile>(row, tn, t.value)) {
                row += tn; // the run repeats the tile's value: nothing changes
                return;
            }
            Depth<Tile>::makeWritable(t);
            const int base = (at.y % 64) * 64 + tx % 64;
            Depth<Tile>::stores(t, base, tn, row);
            // Checking each written row keeps tiles that have become uniform from holding a block,
            // and this cheap test avoids most of the scans. checkUniform may drop the block, so
            // the samples are not touched after it.
            if (surelyMixed(t, row, tn))
                t.modified = 0; // what checkUniform leaves on a mixed tile
            else {
                t.modified = 1;
                Depth<Tile>::checkUniform(t);
            }
            row += tn;
        });
        sb.flags |= SuperBlk::Changed;
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fillSpanImpl(Point at, int count, uint16_t value, int)
{
    const uint16_t s = Depth<Tile>::stored(value);
    forRunPieces(at.x, count, 256, [&](int sx, int sn) {
        SuperBlk &sb = superBlock(sx / 256, at.y / 256);
        if (sb.isUniform() && sb.fillValue() == value)
            return;
        sb.expand();
        forRunPieces(sx, sn, 64, [&](int tx, int tn) {
            const int k = (tx % 256) / 64 + 4 * ((at.y % 256) / 64);
            sb.unpackTile(k);
            Tile &t = sb.tiles[k];
            // s is in stored form like t.value, so a value differing only in bits this depth does
            // not keep makes no block.
            if (!t.block && t.value == s)
                return;
            Depth<Tile>::makeWritable(t);
            fillSamples(t, (at.y % 64) * 64 + tx % 64, tn, value);
            t.modified = 1;
            // Unlike writeSpanImpl, this scans after every piece, and a tile whose last differing
            // samples were just covered gives up its block.
            Depth<Tile>::checkUniform(t);
        });
        sb.flags |= SuperBlk::Changed;
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readSpanImpl(Point at, int count, uint16_t *const *buffers)
{
    uint16_t *row = buffers[0];
    forRunPieces(at.x, count, 256, [&](int sx, int sn) {
        SuperBlk &sb = superBlock(sx / 256, at.y / 256);
        if (sb.isUniform()) {
            fill16(row, sb.fillValue(), sn);
            row += sn;
            return;
        }
        forRunPieces(sx, sn, 64, [&](int tx, int tn) {
            const int k = (tx % 256) / 64 + 4 * ((at.y % 256) / 64);
            // Reading leaves the tile unpacked, so later rows of the same tile do not decode the
            // record again; it stays so until packTile is next called on it.
            sb.unpackTile(k);
            const Tile &t = sb.tiles[k];
            if (!t.block) {
                // The tile's value is already a 16-bit sample, the same form in which samples
                // delivers those of a block.
                fill16(row, t.value, tn);
            } else {
                const int base = (at.y % 64) * 64 + tx % 64;
                Depth<Tile>::samples(t, base, tn, row);
            }
            row += tn;
        });
    });
}

#define QZ_NBIT_SPANS(T, B) \
    template void FBitmapNBit<T, B>::fill(const PlaneValues &, int); \
    template void FBitmapNBit<T, B>::writeSpanImpl(Point, int, const uint16_t *const *, int); \
    template void FBitmapNBit<T, B>::fillSpanImpl(Point, int, uint16_t, int); \
    template void FBitmapNBit<T, B>::readSpanImpl(Point, int, uint16_t *const *);
// fill16, setBitRun and clearBitRun are ordinary functions and need no entry in the list.
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_SPANS)

} // namespace QZ
