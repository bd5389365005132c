// Tile access of the tiled bitmaps: 64 x 64 areas at any pixel position read
// as 16- or 8-bit tiles and written from 16-bit tiles, whole tiles copied and
// exchanged between bitmaps (packed bytes moved as they are), and the
// uniformity of an area. Divisions truncate toward zero: an area starting
// 1..63 pixels left of a super-block lies in its tile column 0.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

using namespace nbit;

namespace {

// Tells whether a 64 x 64 area at offset o shares no pixel with a 256 x 256 super-block. An area
// at x = -63 still covers pixel column 0 and one at 255 covers the last column; -64 and 256 miss
// the super-block.
bool pieceEmpty(Point o) { return o.x + 63 < 0 || o.x >= 256 || o.y + 63 < 0 || o.y >= 256; }

// The tile columns (or rows) of a super-block that an area at offset o
// overlaps: the first, and the next one when the area reaches into it.
void overlapped(int o, int &first, int &last)
{
    // An offset of 100 gives first 1, remainder 36 and last 2. An offset of -20 divides to 0 with
    // remainder -20, so the area touches tile 0 alone. An offset of 200 gives first 3, and last
    // stays 3 because the next tile belongs to the neighbouring super-block, which gets its own
    // call.
    first = o / 64 > 0 ? o / 64 : 0;
    const int r = o - 64 * (o / 64);
    last = (r > 0 && first < 3) ? first + 1 : first;
}

} // namespace

// Answers the row-major index of the tile that holds the area's corner and puts the corner's
// position within that tile into r: (70, 130) gives tile 1 + 4 * 2 = 9 and r (6, 2). A negative
// offset such as -10 gives column 0 with r.x = -10, so r is (0, 0) only for an area that matches
// one tile exactly. The caller must have ruled out areas that miss the super-block.
template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::SuperBlk::tileIndexAt(Point o, Point &r)
{
    const int tx = o.x / 64, ty = o.y / 64;
    r = Point(o.x - 64 * tx, o.y - 64 * ty);
    return tx + 4 * ty;
}

// Adds this super-block's part of an area to out. The same out is passed to up to four
// super-blocks in turn, so a super-block the area misses must leave it alone. Uniform super-blocks
// are answered from the fill value, exact tiles are taken whole, and other positions are assembled
// from up to four shifted tiles.
template <class Tile, int Bits>
template <class Out>
void FBitmapNBit<Tile, Bits>::SuperBlk::readArea(Out &out, Point o)
{
    if (pieceEmpty(o))
        return;
    if (isUniform()) {
        const unsigned f = fillValue();
        // The fill value is brought to the depth of Out before comparing, since out.value is held
        // at that depth.
        if (!out.block && out.value == Out(f).value)
            return;
        if (o.x >= 0 && o.x + 63 < 256 && o.y >= 0 && o.y + 63 < 256) {
            out.setUniform(f);
            return;
        }
        // One uniform tile stands in for the whole super-block, so only the overhang matters: it
        // is placed like tile 0 on the left or top and like tile 3, which starts at 192, on the
        // right or bottom. An x of -20 gives -20, 230 gives 38, and 100 gives 0 because the area
        // does not leave the super-block in that direction.
        const Point d(o.x < 0 ? o.x : (o.x + 63 >= 256 ? o.x - 192 : 0),
                      o.y < 0 ? o.y : (o.y + 63 >= 256 ? o.y - 192 : 0));
        Depth<Tile16>::shift(out, Tile16(f), d);
        return;
    }
    Point r;
    const int t = tileIndexAt(o, r);
    if (r == Point(0, 0)) {
        if (isPacked(t)) {
            // A decoded copy: the tile itself stays packed.
            MemArc in(packed[t].bytes, packed[t].count);
            Tile copy;
            copy.read(in);
            Depth<Tile>::take(out, copy);
        } else {
            Depth<Tile>::take(out, tiles[t]);
        }
        return;
    }
    int tx0, tx1, ty0, ty1;
    overlapped(o.x, tx0, tx1);
    overlapped(o.y, ty0, ty1);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int k = tx + 4 * ty;
            // Unlike the exact read above, an unaligned read unpacks the stored tile in place, so
            // a read can change how the super-block holds its tiles.
            unpackTile(k);
            Depth<Tile>::shift(out, tiles[k], Point(o.x - 64 * tx, o.y - 64 * ty));
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::readArea16(Tile16 &out, Point o)
{
    readArea(out, o);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::readArea8(Tile8 &out, Point o)
{
    readArea(out, o);
}

namespace {

// A tile of an area's uniformity test: unpacked, without a block, 0 or full.
template <class SB>
bool plainValue(SB &sb, int k, uint16_t &v)
{
    // The packed test is needed beside the block test: a tile whose samples are packed keeps a
    // uniform 0 in tiles, as the copy and exchange below leave it, and would otherwise pass for an
    // empty one.
    if (sb.tiles[k].block || sb.isPacked(k))
        return false;
    v = sb.tiles[k].value;
    return v == 0 || v == 0xFFFF;
}

// The tile test of an area at offset g in a super-block with tiles: the
// value of tile t, which its neighbours must share when g is not on a tile
// corner. Answers 0xFFFE when they differ.
template <class SB>
uint16_t tileTest(SB &sb, Point g)
{
    Point r;
    const int t = SB::tileIndexAt(g, r);
    uint16_t v;
    if (!plainValue(sb, t, v))
        return FBitmap::kMixed;
    if (r != Point(0, 0)) {
        // Column 3 and row 3 have no successor in this super-block: t + 1 would be the first tile
        // of the next row and t + 4 would lie past the sixteen tiles.
        const bool spanX = g.x != 0 && (g.x / 64 > 0 ? g.x / 64 : 0) < 3;
        const bool spanY = g.y != 0 && (g.y / 64 > 0 ? g.y / 64 : 0) < 3;
        auto same = [&](int k) { return !sb.tiles[k].block && !sb.isPacked(k) && sb.tiles[k].value == v; };
        if ((spanX && !same(t + 1)) || (spanY && !same(t + 4)) || (spanX && spanY && !same(t + 5)))
            return FBitmap::kMixed;
    }
    return v;
}

} // namespace

template <class Tile, int Bits>
uint16_t FBitmapNBit<Tile, Bits>::SuperBlk::areaUniformity(Point o)
{
    if (pieceEmpty(o))
        return kEmpty;
    if (isUniform()) {
        const uint16_t v = fillValue();
        // Uniform values between 0 and 0xFFFF count as mixed, so callers can use the answer only
        // to skip areas that are wholly empty or wholly full.
        return (v == 0 || v == 0xFFFF) ? v : kMixed;
    }
    return tileTest(*this, o);
}

// Reads an area through every super-block it touches, at most two in each direction. An area
// wholly outside the bitmap returns with out untouched, so the caller decides beforehand what such
// an area holds.
template <class Tile, int Bits>
template <class Out>
void FBitmapNBit<Tile, Bits>::readTileAs(Out &out, Point at)
{
    if (at.x + 63 < 0 || at.x >= width || at.y + 63 < 0 || at.y >= height)
        return;
    const AreaSpan s = areaSpan(at, columns, rows);
    const SuperBlk &first = superBlock(s.sx0, s.sy0);
    // When all super-blocks under an area inside the bitmap hold the same fill value, out becomes
    // a uniform tile in one step instead of being pieced together with samples. An area hanging
    // over an edge takes the loop below.
    if (first.isUniform() && at.x >= 0 && at.x + 63 < width && at.y >= 0 && at.y + 63 < height) {
        bool same = true;
        for (int sy = s.sy0; sy <= s.sy1 && same; ++sy)
            for (int sx = s.sx0; sx <= s.sx1 && same; ++sx) {
                const SuperBlk &b = superBlock(sx, sy);
                same = b.isUniform() && b.fillValue() == first.fillValue();
            }
        if (same) {
            out.setUniform(first.fillValue());
            return;
        }
    }
    for (int sy = s.sy0; sy <= s.sy1; ++sy)
        for (int sx = s.sx0; sx <= s.sx1; ++sx) {
            // For at.x = 250 the offset is 250 in super-block 0, which supplies 6 pixel columns,
            // and -6 in super-block 1, which supplies the other 58.
            const Point o(at.x - 256 * sx, at.y - 256 * sy);
            if constexpr (sizeof(typename Out::Sample) == 2)
                superBlock(sx, sy).readArea16(out, o);
            else
                superBlock(sx, sy).readArea8(out, o);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getTileImpl(Tile16 &out, Point at)
{
    readTileAs(out, at);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getTile8Impl(Tile8 &out, Point at)
{
    readTileAs(out, at);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getPlaneTilesImpl(TileSet16 &out, Point at)
{
    out.count = 0;
    // The reader leaves its target alone outside the bitmap, so the tile is set to 0 first;
    // otherwise a reused set would show its former contents there.
    out.tiles[0].setUniform(0);
    out.count = 1;
    getTileImpl(out.tiles[0], at);
}

// Writes the tile into each super-block it touches, converting from 16 bits to the stored depth.
// The last argument is not used: this method marks super-blocks as changed but requests no redraw.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::putTileImpl(const Tile16 &source, Point at, int)
{
    if (at.x + 63 < 0 || at.x >= width || at.y + 63 < 0 || at.y >= height)
        return;
    const AreaSpan s = areaSpan(at, columns, rows);
    for (int sy = s.sy0; sy <= s.sy1; ++sy)
        for (int sx = s.sx0; sx <= s.sx1; ++sx) {
            const Point o(at.x - 256 * sx, at.y - 256 * sy);
            if (pieceEmpty(o))
                continue;
            SuperBlk &sb = superBlock(sx, sy);
            // Writing the fill value into a uniform super-block would change nothing, so it stays
            // uniform and is not marked as changed.
            if (sb.isUniform() && !source.block && source.value == sb.fillValue())
                continue;
            sb.expand();
            Point r;
            const int t = SuperBlk::tileIndexAt(o, r);
            if (r == Point(0, 0)) {
                // The whole tile is replaced, so its packed bytes are dropped without being
                // decoded. Left in place, they would still mark the tile as packed and hide the
                // new samples from readers.
                if (sb.packed)
                    sb.packed[t].clear();
                Depth<Tile>::from16(sb.tiles[t], source);
            } else {
                int tx0, tx1, ty0, ty1;
                overlapped(o.x, tx0, tx1);
                overlapped(o.y, ty0, ty1);
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        const int k = tx + 4 * ty;
                        // A partial paste keeps the tile's remaining pixels, so these must be
                        // unpacked before the paste.
                        sb.unpackTile(k);
                        Depth<Tile>::paste16(sb.tiles[k], source, Point(o.x - 64 * tx, o.y - 64 * ty));
                    }
            }
            sb.flags |= SuperBlk::Changed;
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::putPlaneTilesImpl(const TileSet16 &set, Point at, int invalidate)
{
    if (set.count > 0)
        putTileImpl(set.tiles[0], at, invalidate);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyTileFromImpl(int dc, int dr, int sc, int sr, FBitmap *source)
{
    // The cast fails for a null source and for a bitmap of another tile type or depth; packed
    // bytes and tiles are moved here without conversion, so both sides must have the same form.
    auto *src = dynamic_cast<FBitmapNBit *>(source);
    // A tile onto itself: emptying the target's packed entry would drop the
    // very record it is to receive.
    if (!src || (src == this && dc == sc && dr == sr))
        return;
    SuperBlk &d = superBlock(dc / 4, dr / 4);
    SuperBlk &s = src->superBlock(sc / 4, sr / 4);
    if (d.isUniform() && s.isUniform() && d.fillValue() == s.fillValue())
        return;
    d.expand();
    // Positions are counted in tiles, four to a super-block side: column 6, row 9 is super-block
    // (1, 2) and tile 2 + 4 * 1 = 6.
    const int t = dc % 4 + 4 * (dr % 4);
    if (d.packed)
        d.packed[t].clear();
    if (s.isUniform()) {
        Depth<Tile>::setUniform(d.tiles[t], s.fillValue());
    } else {
        const int u = sc % 4 + 4 * (sr % 4);
        if (s.isPacked(u)) {
            // Copied still packed.
            d.makePackedTable();
            d.tiles[t].setUniform(0);
            d.packed[t].assign(s.packed[u].bytes, s.packed[u].count);
        } else {
            d.tiles[t].assign(s.tiles[u]);
        }
    }
    d.flags |= SuperBlk::Changed;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::swapTileWithImpl(int tx, int ty, FBitmap *other)
{
    auto *o = dynamic_cast<FBitmapNBit *>(other);
    if (!o || o == this)
        return;
    SuperBlk &p = superBlock(tx / 4, ty / 4);
    SuperBlk &q = o->superBlock(tx / 4, ty / 4);
    if (p.isUniform() && q.isUniform() && p.fillValue() == q.fillValue())
        return;
    p.expand();
    q.expand();
    const int e = tx % 4 + 4 * (ty % 4);
    Tile &a = p.tiles[e];
    Tile &b = q.tiles[e];
    if (p.packed || q.packed) {
        p.makePackedTable();
        q.makePackedTable();
        // Both states are taken before the packed entries are exchanged, because the exchange
        // changes what isPacked answers. If only q's tile was packed, p now has the bytes, so p's
        // samples go to b and a becomes the uniform 0 kept under a packed entry.
        const bool pp = p.isPacked(e), qp = q.isPacked(e);
        // The bytes move between the entries without being decoded.
        p.packed[e].swap(q.packed[e]);
        if (qp && !pp) {
            b.assign(a);
            a.setUniform(0);
        } else if (pp && !qp) {
            a.assign(b);
            b.setUniform(0);
        } else if (!pp && !qp) {
            a.swap(b);
        }
    } else {
        a.swap(b);
    }
    p.flags |= SuperBlk::Changed;
}

// Classifies an area as empty, full or mixed without reading samples. The first super-block sets
// the expected answer and the others must agree. Mixed therefore means only that uniformity was
// not established: tiles with a block or packed bytes count as mixed whatever they contain.
template <class Tile, int Bits>
uint16_t FBitmapNBit<Tile, Bits>::tileUniformityImpl(Point at)
{
    if (at.x + 63 < 0 || at.x >= width || at.y + 63 < 0 || at.y >= height)
        return kEmpty;
    const AreaSpan s = areaSpan(at, columns, rows);
    const int nx = s.sx1 - s.sx0 + 1, ny = s.sy1 - s.sy0 + 1;
    SuperBlk &f = superBlock(s.sx0, s.sy0);
    const Point g(at.x - 256 * s.sx0, at.y - 256 * s.sy0);
    const uint16_t v = f.isUniform() ? f.fillValue() : tileTest(f, g);
    uint16_t r;
    if (v == 0)
        r = kEmpty;
    else if (v == 0xFFFF && blendMode == 1)
        r = kFull;
    else
        return kMixed;
    // The neighbour sees the same area 256 pixels further left, so an offset of 250 becomes -6 and
    // falls in its tile column 0. areaUniformity can return the raw values 0 and 0xFFFF, so this
    // comparison relies on kEmpty and kFull having those values.
    if (nx == 2 && superBlock(s.sx0 + 1, s.sy0).areaUniformity(Point(g.x - 256, g.y)) != r)
        return kMixed;
    if (ny == 2 && superBlock(s.sx0, s.sy0 + 1).areaUniformity(Point(g.x, g.y - 256)) != r)
        return kMixed;
    if (nx == 2 && ny == 2 && superBlock(s.sx0 + 1, s.sy0 + 1).areaUniformity(Point(g.x - 256, g.y - 256)) != r)
        return kMixed;
    return r;
}

// Collects where the bitmap may differ from background: uniform super-blocks as pixel rectangles
// with inclusive corners, other places as tile positions. The tile list is cautious, since tiles
// with samples or packed bytes are listed unexamined.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::offBackgroundImpl(std::vector<IntRect> &areas, std::vector<Point> &tiles,
                                                 uint16_t background)
{
    const int tileColumns = (width + 63) / 64, tileRows = (height + 63) / 64;
    // 0 and full are stored alike at every depth: a uniform tile of either
    // is known to be background or not without its samples.
    const bool plainBackground = background == 0 || background == 0xFFFF;
    for (int sy = 0; sy < rows; ++sy)
        for (int sx = 0; sx < columns; ++sx) {
            SuperBlk &sb = superBlock(sx, sy);
            const Point at(256 * sx, 256 * sy);
            if (at.x >= width || at.y >= height)
                continue;
            if (sb.isUniform()) {
                // Its value as a read gives it.
                Tile16 t;
                getTileImpl(t, at);
                // The rectangle is cut at the bitmap's edge: with a width of 300 the second
                // super-block gives x from 256 to 299.
                if (!t.block && t.value != background)
                    areas.push_back(IntRect(at.x, at.y, std::min(at.x + 255, width - 1), std::min(at.y + 255, height - 1)));
                // If the read produced samples rather than one value, the super-block goes through
                // the tile loop, where its tiles inside the bitmap are all listed.
                if (!t.block)
                    continue;
            }
            for (int k = 0; k < 16; ++k) {
                const int tx = 4 * sx + k % 4, ty = 4 * sy + k / 4;
                if (tx >= tileColumns || ty >= tileRows)
                    continue;
                if (plainBackground && !sb.isUniform() && !sb.tiles[k].block && !sb.isPacked(k) &&
                    sb.tiles[k].value == background)
                    continue;
                tiles.push_back(Point(tx, ty));
            }
        }
}

// The member templates are defined in this file, so other files can link only to those
// instantiated here. A new member called from elsewhere needs a line in this list; readArea and
// readTileAs come along through the members that call them.
#define QZ_NBIT_TILES(T, B) \
    template int FBitmapNBit<T, B>::SuperBlk::tileIndexAt(Point, Point &); \
    template void FBitmapNBit<T, B>::SuperBlk::readArea16(Tile16 &, Point); \
    template void FBitmapNBit<T, B>::SuperBlk::readArea8(Tile8 &, Point); \
    template uint16_t FBitmapNBit<T, B>::SuperBlk::areaUniformity(Point); \
    template void FBitmapNBit<T, B>::getTileImpl(Tile16 &, Point); \
    template void FBitmapNBit<T, B>::getTile8Impl(Tile8 &, Point); \
    template void FBitmapNBit<T, B>::getPlaneTilesImpl(TileSet16 &, Point); \
    template void FBitmapNBit<T, B>::putTileImpl(const Tile16 &, Point, int); \
    template void FBitmapNBit<T, B>::putPlaneTilesImpl(const TileSet16 &, Point, int); \
    template void FBitmapNBit<T, B>::copyTileFromImpl(int, int, int, int, FBitmap *); \
    template void FBitmapNBit<T, B>::swapTileWithImpl(int, int, FBitmap *); \
    template uint16_t FBitmapNBit<T, B>::tileUniformityImpl(Point); \
    template void FBitmapNBit<T, B>::offBackgroundImpl(std::vector<IntRect> &, std::vector<Point> &, uint16_t);
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_TILES)

} // namespace QZ
