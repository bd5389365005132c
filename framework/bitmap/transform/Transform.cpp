/*
 * Reduces, mirrors and rotates tiled bitmaps, working in 64 x 64 tiles of 16-bit samples. For
 * thumbnails a common area is narrowed first, then reduce shrinks by a whole factor and resample
 * brings the result to the final size. Free rotation runs backwards: newRotationTarget sizes the
 * result, then each target pixel is turned back into the source and sampled there, by rotateRows
 * in full quality or by rotatePreview in fixed point. Coverage travels in the alpha mask, a bitmap
 * of its own where 0 is transparent and 0xFFFF opaque, so pixels and mask have to be moved in
 * step. Mirroring works in place, while the other operations hand the caller a new bitmap to own,
 * or null when there is nothing to make.
 */
#include "framework/bitmap/transform/Transform.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/QuadMap.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/OwnPtr.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace {

using Pt = FBitmap::Point;
using Tile16 = PixBlk16<64, 64>;
// A mean of two palette indices names an unrelated colour, so rotateRows forces this kind of
// colour model to the nearest sample.
constexpr int kIndexedType = 11;

} // namespace

// Each target tile is built from n x n composed source tiles, with colour and coverage reduced
// separately. The result is RGB with an alpha mask whatever the source's colour model, since every
// tile goes through fromColorModel. A null area means the whole bitmap, and null comes back when
// not even one n x n cell fits.
FBitmap *reduce(FBitmap &bitmap, int n, const IntRect *area, bool sampleOnly)
{
    if (!bitmap.isBounded() || n < 1)
        return nullptr;
    IntRect a(0, 0, bitmap.width - 1, bitmap.height - 1);
    if (area)
        a.assign(*area, true);
    // The division drops an incomplete last cell: 1000 columns with n = 3 give 333, and the last
    // source column is left out.
    const int ow = a.width() / n, oh = a.height() / n;
    if (ow < 1 || oh < 1)
        return nullptr;
    OwnPtr<FBitmap> out(new FBitmapRGB(ow, oh, bitmap.createFlags, 8, true));
    out->createAlphaMask(0, 8);
    const int count = n * n;
    std::vector<TileRGB16> colours(count);
    std::vector<Tile16> cover(count);
    // reduceFrom takes arrays of pointers, so these point into the two vectors above, which must
    // not be resized afterwards.
    std::vector<const TileRGB16 *> colourPtrs(count);
    std::vector<const Tile16 *> coverPtrs(count);
    for (int i = 0; i < count; ++i) {
        colourPtrs[i] = &colours[i];
        coverPtrs[i] = &cover[i];
    }
    const ColorModel &model = bitmap.colors();
    for (int ty = 0; ty < oh; ty += 64) {
        for (int tx = 0; tx < ow; tx += 64) {
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // With n = 3 the target tile at tx = 64 draws on the source tiles at 192, 256
                    // and 320, counted from the area's left edge.
                    const Pt at(a.left + n * tx + 64 * j, a.top + n * ty + 64 * i);
                    TileSet16 planes;
                    bitmap.composeLayerTile(planes, cover[i * n + j], at, false);
                    colours[i * n + j] = TileRGB16(0);
                    colours[i * n + j].fromColorModel(planes, model);
                }
            }
            Tile16 coverage;
            coverage.reduceFrom(n, coverPtrs.data(), nullptr, sampleOnly);
            // A wholly transparent tile gets no colour planes, but its coverage is still written
            // below.
            if (!(coverage.block == nullptr && coverage.value == 0)) {
                // The coverage weights the colours only if some source tile is not fully opaque;
                // otherwise a null pointer stands for equal weights.
                bool partly = false;
                for (int i = 0; i < count && !partly; ++i)
                    partly = cover[i].block != nullptr || cover[i].value != 0xFFFF;
                TileRGB16 rgb;
                rgb.reduceFrom(n, colourPtrs.data(), partly ? coverPtrs.data() : nullptr, sampleOnly);
                TileSet16 set;
                set.add(rgb.red);
                set.add(rgb.green);
                set.add(rgb.blue);
                out->putPlaneTiles(set, Pt(tx, ty), true);
            }
            out->alphaMask->putTile(coverage, Pt(tx, ty), true);
        }
    }
    return out.release();
}

// Works in two steps: a whole-number reduction to a size not below the limit on the deciding side,
// then a resample to the exact size. So 1024 x 512 into 384 x 384 takes k = 2, giving 512 x 256,
// then f = min(0.75, 1.5), giving 384 x 192.
FBitmap *thumbnail(FBitmap &bitmap, int maxW, int maxH, const IntRect *area)
{
    if (!bitmap.isBounded() || maxW < 1 || maxH < 1)
        return nullptr;
    int w = bitmap.width, h = bitmap.height;
    if (area) {
        IntRect a;
        a.assign(*area, true);
        w = a.width();
        h = a.height();
    }
    // A picture that already fits is copied at its own size and never enlarged. Past this test one
    // side exceeds its limit, so k below is at least 1.
    if (maxW >= w && maxH >= h)
        return reduce(bitmap, 1, area, false);
    const int k = std::max(w / maxW, h / maxH);
    // Null comes back from here when the shorter side has fewer than k pixels, as with 1000 x 2
    // into 100 x 100, where k = 10.
    OwnPtr<FBitmap> mid(reduce(bitmap, k, area, true));
    if (!mid.get())
        return nullptr;
    const int w2 = mid->width, h2 = mid->height;
    // The width ratio is held as a 32-bit float: it decides the last pixel.
    const float fw = static_cast<float>(maxW) / static_cast<float>(w2);
    const double fh = static_cast<double>(maxH) / h2;
    // The smaller ratio keeps the proportions and fits both limits. It is at most 1, because w / k
    // is never below maxW when the width decided k, and likewise for the height.
    const double f = std::min(static_cast<double>(fw), fh);
    // Truncation could bring a very thin side to 0, which resample refuses, so one pixel is kept.
    const int tw = std::max(1, static_cast<int>(w2 * f));
    const int th = std::max(1, static_cast<int>(h2 * f));
    return resample(*mid.get(), tw, th, true, 2, nullptr, 0, 0);
}

// Starts from the bitmap's bounds and cuts them down by the opaque bounds of each list entry in
// turn. Entries that are null, hidden, unbounded or without opaque pixels do not narrow the area.
FBitmap *thumbnailOfCommonArea(FBitmap &bitmap, int maxW, int maxH, const Array<FBitmap *> &list)
{
    IntRect area;
    bitmap.bounds(area);
    if (!area.isValid())
        return nullptr;
    for (int i = 0; i < list.count; ++i) {
        FBitmap *b = list.items[i];
        if (!b || !b->visible || !b->isBounded())
            continue;
        IntRect opaque;
        b->opaqueBounds(opaque, 0);
        if (!opaque.isValid())
            continue;
        // One entry wholly beside the area left so far ends the search with null, since no common
        // area can remain.
        if (!area.intersects(opaque))
            return nullptr;
        area.intersect(opaque);
    }
    return thumbnail(bitmap, maxW, maxH, &area);
}

namespace {

// One row (or column) of windows read whole before any is written.
void mirrorLine(FBitmap &bitmap, bool withMask, bool vertical, int line)
{
    // The windows are counted from the far edge, so a length that is no multiple of 64 still lands
    // flush at 0. With length 100 the first window starts at 36 and is written at 0; the second
    // starts at -28, and after mirroring its 28 positions outside the bitmap fall beyond the far
    // edge. Read and written windows overlap, so writing during the first loop would destroy
    // samples still to be read.
    const int length = vertical ? bitmap.height : bitmap.width;
    const int tiles = (length + 63) / 64;
    FBitmap *mask = withMask ? bitmap.alphaMask : nullptr;
    std::vector<Tile16> masks(tiles);
    std::vector<std::unique_ptr<TileSet16>> sets(tiles);
    auto mirror = [vertical](Tile16 &t) {
        if (vertical)
            t.flipY();
        else
            t.mirrorX();
        t.checkUniform();
    };
    for (int k = 0; k < tiles; ++k) {
        const int from = length - 64 - 64 * k;
        const Pt at = vertical ? Pt(line, from) : Pt(from, line);
        sets[k].reset(new TileSet16);
        if (mask) {
            mask->getTile(masks[k], at);
            mirror(masks[k]);
            // Under a fully transparent mask tile the planes are not read: zero tiles, one per
            // channel and at most four, are written instead, which also clears any colour hidden
            // there.
            if (!masks[k].block && masks[k].value == 0) {
                const int n = std::max(1, bitmap.channelCount());
                for (int c = 0; c < n && c < 4; ++c)
                    sets[k]->add(Tile16(0));
                continue;
            }
        }
        bitmap.getPlaneTiles(*sets[k], at);
        for (int c = 0; c < sets[k]->count; ++c)
            mirror(*sets[k]->tile(c));
    }
    for (int k = 0; k < tiles; ++k) {
        const Pt at = vertical ? Pt(line, 64 * k) : Pt(64 * k, line);
        if (mask)
            mask->putTile(masks[k], at, true);
        bitmap.putPlaneTiles(*sets[k], at, true);
    }
}

} // namespace

// Takes one band of 64 rows at a time, so only one band of tiles is held in memory.
void mirrorHorizontal(FBitmap &bitmap, bool withMask)
{
    for (int y = 0; y < bitmap.height; y += 64)
        mirrorLine(bitmap, withMask, false, y);
}

void mirrorVertical(FBitmap &bitmap, bool withMask)
{
    for (int x = 0; x < bitmap.width; x += 64)
        mirrorLine(bitmap, withMask, true, x);
}

// Both directions together make a half turn. With forceWritable the bitmap and its mask are made
// visible and editable for the duration, and their former states are put back at the end, also
// when an exception passes through.
void flip(FBitmap &bitmap, bool vertical, bool horizontal, bool withMask, bool forceWritable)
{
    if ((!vertical && !horizontal) || !bitmap.hasPlanes())
        return;
    // A hidden or locked bitmap would ignore its tile writes while its alpha
    // mask (a bitmap of its own) took them: pixels and mask would part.
    if (!forceWritable && !(bitmap.visible && bitmap.editable))
        return;
    // The states are read before anything is switched on, because restore needs the values from
    // before. The mask's states are kept apart, as they can differ from the bitmap's.
    FBitmap *mask = bitmap.alphaMask;
    const bool editable = bitmap.editable, shown = bitmap.visible;
    const bool maskEditable = mask && mask->editable, maskShown = mask && mask->visible;
    auto restore = [&] {
        if (!forceWritable)
            return;
        bitmap.setEditable(editable);
        bitmap.changeVisible(shown, true);
        if (mask) {
            mask->setEditable(maskEditable);
            mask->changeVisible(maskShown, true);
        }
    };
    if (forceWritable) {
        bitmap.setEditable(true);
        bitmap.changeVisible(true, true);
        if (mask) {
            mask->setEditable(true);
            mask->changeVisible(true, true);
        }
    }
    try {
        if (horizontal)
            mirrorHorizontal(bitmap, withMask);
        if (vertical)
            mirrorVertical(bitmap, withMask);
    } catch (...) {
        // Only the flags are restored: bands mirrored before the exception stay mirrored.
        restore();
        throw;
    }
    restore();
}

// Turns clockwise by quarter turns: with turns = 1 the pixel (x, y) goes to (h - 1 - y, x). The
// source tiles are visited once each, turned in themselves and placed as a whole.
FBitmap *rotate90(FBitmap &bitmap, int turns, bool withMask)
{
    if (!bitmap.hasPlanes())
        return nullptr;
    // Keeping the two low bits makes the count cyclic for negative values too: -1 becomes 3 and 5
    // becomes 1.
    turns &= 3;
    if (turns == 0)
        return bitmap.duplicate(withMask);
    const int w = bitmap.width, h = bitmap.height;
    const bool odd = turns & 1;
    OwnPtr<FBitmap> out(bitmap.createSameKind(odd ? h : w, odd ? w : h, bitmap.createFlags, withMask));
    if (!out.get())
        return nullptr;
    FBitmap *srcMask = withMask ? bitmap.alphaMask : nullptr;
    FBitmap *dstMask = out->alphaMask;
    for (int sy = 0; sy < h; sy += 64) {
        for (int sx = 0; sx < w; sx += 64) {
            // The target position is the turned window's top left corner and need not be a
            // multiple of 64. For h = 100 and turns = 1 the source row of tiles at 64 goes to x =
            // -28, and the 28 positions left of 0 are exactly those from below the source's last
            // row.
            const Pt to = turns == 1 ? Pt(h - 64 - sy, sx) : turns == 2 ? Pt(w - 64 - sx, h - 64 - sy)
                                                                         : Pt(sy, w - 64 - sx);
            if (srcMask) {
                Tile16 m;
                srcMask->getTile(m, Pt(sx, sy));
                // Nothing is written for a transparent tile, so the new bitmap keeps its initial
                // content there.
                if (!m.block && m.value == 0)
                    continue;
                m.rotateQuarter(turns);
                if (dstMask)
                    dstMask->putTile(m, to, false);
            }
            TileSet16 set;
            bitmap.getPlaneTiles(set, Pt(sx, sy));
            for (int c = 0; c < set.count; ++c)
                set.tile(c)->rotateQuarter(turns);
            out->putPlaneTiles(set, to, false);
        }
    }
    return out.release();
}

// Turns the four corner pixels about the origin and takes the box around them as the size. Nothing
// here normalises s and c: they must be the sine and cosine of one angle, or the box is scaled as
// well.
FBitmap *newRotationTarget(FBitmap &bitmap, float s, float c, bool withMask)
{
    if (!bitmap.hasPlanes())
        return nullptr;
    const float w1 = static_cast<float>(bitmap.width - 1), h1 = static_cast<float>(bitmap.height - 1);
    const float xs[4] = {0, w1, w1, 0}, ys[4] = {0, 0, h1, h1};
    int l = 0, t = 0, r = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = floorToInt(c * xs[i] + s * ys[i]);
        const int y = floorToInt(c * ys[i] - s * xs[i]);
        if (i == 0 || x < l)
            l = x;
        if (i == 0 || x > r)
            r = x;
        if (i == 0 || y < t)
            t = y;
        if (i == 0 || y > b)
            b = y;
    }
    // Of the 2 added, one makes the inclusive range a count and the other makes up for the
    // fraction lost by floorToInt. So even an unturned width of 100 gives 101.
    OwnPtr<FBitmap> target(bitmap.createSameKind(r - l + 2, b - t + 2, bitmap.createFlags, withMask));
    // A source without an alpha mask covers its rectangle: the target's
    // corners beside the turned picture are transparent all the same.
    if (target.get() && withMask && !target->alphaMask)
        target->createAlphaMask(0, 8);
    return target.release();
}

namespace {

// Three tiles each way are enough for a turned target tile: its diagonal of about 89 pixels plus
// the margin of 7 taken in rotateRows spans less than two whole tiles, so it touches at most
// three.
constexpr int kWin = 192; // 3 x 3 source tiles

// The source window of one target tile: the mask and channel samples of up
// to 3 x 3 source tiles, cut to the source's rectangle.
struct Window {
    // Subtracted from source coordinates to get window coordinates; negative when the window
    // starts left of or above the source.
    int x0 = 0, y0 = 0; // pixel origin
    int channels = 0;
    AlignedBuf store;
    // Channel planes come first and the mask plane sits at index channels, so there can be at most
    // 4 channels.
    uint16_t *plane[5] = {};
    // Lets rotateRows skip an empty window or leave out the mask weighting. It says something only
    // after a gather with maskProc; without it this stays true and common stays 0.
    bool uniform = true; // every mask tile uniform with one value
    uint16_t common = 0;

    explicit Window(int ch) : channels(ch)
    {
        store.allocShorts((ch + 1) * kWin * kWin);
        for (int c = 0; c <= ch; ++c)
            plane[c] = store.shorts() + static_cast<size_t>(c) * kWin * kWin;
    }
    uint16_t *mask() const { return plane[channels]; }

    static void put(uint16_t *dst, const Tile16 &t, int cx, int cy)
    {
        uint16_t *d = dst + static_cast<size_t>(cy) * 64 * kWin + cx * 64;
        const uint16_t *s = t.data();
        for (int y = 0; y < 64; ++y, d += kWin) {
            // A tile without a block holds a single value, which is spread over its 64 x 64 place
            // in the window.
            if (s)
                std::memcpy(d, s + y * 64, 64 * sizeof(uint16_t));
            else
                std::fill(d, d + 64, t.value);
        }
    }

    void gather(FBitmap &src, int tx0, int ty0, int tx1, int ty1, bool maskProc)
    {
        x0 = tx0 * 64;
        y0 = ty0 * 64;
        // The store is reused for every target tile, and the tiles skipped below rely on reading
        // as 0.
        std::memset(store.bytes(), 0, static_cast<size_t>(channels + 1) * kWin * kWin * 2);
        uniform = true;
        common = 0;
        bool first = true;
        auto note = [&](const Tile16 &m) {
            const bool u = !m.block;
            if (first) {
                uniform = u;
                common = m.value;
                first = false;
            } else if (!u || m.value != common) {
                uniform = false;
            }
        };
        const IntRect inside(0, 0, src.width - 1, src.height - 1);
        const int cols = (src.width + 63) / 64, rows = (src.height + 63) / 64;
        for (int ty = ty0; ty <= ty1 && ty < ty0 + 3; ++ty) {
            for (int tx = tx0; tx <= tx1 && tx < tx0 + 3; ++tx) {
                const bool in = tx >= 0 && ty >= 0 && tx < cols && ty < rows;
                if (!in) {
                    // The outside counts as coverage 0. Otherwise an opaque tile at the source's
                    // edge would make the window look uniformly opaque, and the turned edge would
                    // lose its transparency.
                    if (maskProc)
                        note(Tile16(0));
                    continue;
                }
                const Pt at(tx * 64, ty * 64);
                Tile16 rect;
                // The last column and row of tiles can reach past the picture; multiplying by this
                // mask clears the samples out there.
                rect.setRectMask(at.x, at.y, inside);
                if (maskProc) {
                    Tile16 m;
                    src.coverageTile(m, at, FBitmap::CoverOwnAlpha | FBitmap::CoverBounds);
                    m.multiplyBy(rect);
                    m.checkUniform();
                    note(m);
                    if (!m.block && m.value == 0)
                        continue;
                    put(mask(), m, tx - tx0, ty - ty0);
                }
                TileSet16 set;
                src.getPlaneTiles(set, at);
                for (int c = 0; c < channels && c < set.count; ++c) {
                    Tile16 &p = *set.tile(c);
                    p.multiplyBy(rect);
                    put(plane[c], p, tx - tx0, ty - ty0);
                }
            }
        }
    }
};

} // namespace

// Fills whole target tiles: rows 70 to 80 redo all of 64 to 127, so a caller that splits the work
// should cut at multiples of 64. Mode 0 blends four neighbours, any other mode takes the nearest
// sample. Tiles found empty are skipped and keep what the target held.
void rotateRows(FBitmap &src, FBitmap &target, float s, float c, int first, int last, bool withMask, int mode)
{
    first = std::max(first, 0);
    last = std::min(last, target.height - 1);
    if (last < 0 || first >= target.height || !src.hasPlanes())
        return;
    if (src.colors().kind == kIndexedType || mode != 0)
        mode = 1;
    const int channels = std::min(4, src.channelCount());
    // A source without an alpha mask gives its rectangle as its coverage.
    const bool maskProc = withMask && (src.alphaMask != nullptr || target.alphaMask != nullptr);
    // The integer halves put both pivots on whole pixels, so source centre and target centre meet
    // without a half-pixel shift.
    const FPoint sc(static_cast<float>(src.width / 2), static_cast<float>(src.height / 2));
    const FPoint tc(static_cast<float>(target.width / 2), static_cast<float>(target.height / 2));
    Window win(channels);
    AlignedBuf outStore;
    outStore.allocShorts((channels + 1) * 4096);
    uint16_t *outPlane[5];
    for (int k = 0; k <= channels; ++k)
        outPlane[k] = outStore.shorts() + k * 4096;
    uint16_t *outMask = outPlane[channels];

    for (int Y = (first / 64) * 64; Y <= last; Y += 64) {
        for (int X = 0; X < target.width; X += 64) {
            float l = 0, t = 0, r = 0, b = 0;
            const FPoint corners[4] = {FPoint(X, Y), FPoint(X + 63, Y), FPoint(X, Y + 63), FPoint(X + 63, Y + 63)};
            for (int i = 0; i < 4; ++i) {
                const FPoint p = rotateBack(corners[i], tc, sc, s, c);
                if (i == 0 || p.x < l)
                    l = p.x;
                if (i == 0 || p.x > r)
                    r = p.x;
                if (i == 0 || p.y < t)
                    t = p.y;
                if (i == 0 || p.y > b)
                    b = p.y;
            }
            // The margins leave room for the right and lower neighbours of the blend and for the
            // rounding of the casts. A span from 62 to 130 becomes 59 to 134, hence tiles 0 to 2.
            const int tx0 = floorDiv(static_cast<int>(l - 3), 64), ty0 = floorDiv(static_cast<int>(t - 3), 64);
            const int tx1 = floorDiv(static_cast<int>(r + 4), 64), ty1 = floorDiv(static_cast<int>(b + 4), 64);
            // Catches tiles wholly left of or above the source. Beyond the right or bottom edge
            // gather meets only outside tiles, and the uniform 0 test below skips them when the
            // mask is processed.
            if (tx1 < 0 || ty1 < 0)
                continue;
            win.gather(src, tx0, ty0, tx1, ty1, maskProc);
            if (maskProc && win.uniform && win.common == 0)
                continue;
            // Where the coverage is the same all over the window it cannot shift the balance
            // between neighbours, so the colours are blended without it.
            const bool varying = maskProc && !win.uniform;
            auto sample = [&win](int plane, int x, int y) -> int {
                if (x < 0 || y < 0 || x >= kWin || y >= kWin)
                    return 0;
                return win.plane[plane][y * kWin + x];
            };
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const FPoint p = rotateBack(FPoint(X + x, Y + y), tc, sc, s, c);
                    const int o = y * 64 + x;
                    if (mode == 1) {
                        // Rounds to the nearest pixel before moving into the window: p.x = 70.6
                        // with x0 = 64 gives 71 - 64 = 7.
                        const int sx = static_cast<int>(p.x + 0.5f) - win.x0;
                        const int sy = static_cast<int>(p.y + 0.5f) - win.y0;
                        for (int k = 0; k < channels; ++k)
                            outPlane[k][o] = static_cast<uint16_t>(sample(k, sx, sy));
                        outMask[o] = varying ? static_cast<uint16_t>(sample(channels, sx, sy)) : 0xFFFF;
                        continue;
                    }
                    // Floor and not a cast, so that the fraction stays within 0 to 1 left of the
                    // origin too: -0.25 gives -1 and 0.75.
                    const float fx = std::floor(p.x), fy = std::floor(p.y);
                    const float dx = p.x - fx, dy = p.y - fy;
                    const int g = static_cast<int>(dy * 4096), lw = 4096 - static_cast<int>(dx * 4096);
                    const int hw = 4096 - g;
                    // Only the first weight is multiplied out and the others follow by
                    // subtraction, so the four add up to exactly 4096 and the shift by 12 keeps an
                    // even area unchanged. With dx = 0.25 and dy = 0.5 they are 1536, 512, 1536
                    // and 512.
                    const int wTL = hw * lw / 4096, wTR = hw - wTL, wBL = lw - wTL, wBR = wTL + g - lw;
                    const int ix = static_cast<int>(fx) - win.x0, iy = static_cast<int>(fy) - win.y0;
                    const int wts[4] = {wTL, wTR, wBL, wBR};
                    const int nx[4] = {ix, ix + 1, ix, ix + 1}, ny[4] = {iy, iy, iy + 1, iy + 1};
                    if (!varying) {
                        outMask[o] = 0xFFFF;
                        for (int k = 0; k < channels; ++k) {
                            int64_t sum = 0;
                            for (int q = 0; q < 4; ++q)
                                sum += static_cast<int64_t>(sample(k, nx[q], ny[q])) * wts[q];
                            outPlane[k][o] = static_cast<uint16_t>(sum >> 12);
                        }
                        continue;
                    }
                    int m[4];
                    int64_t msum = 0;
                    for (int q = 0; q < 4; ++q) {
                        m[q] = sample(channels, nx[q], ny[q]);
                        msum += static_cast<int64_t>(m[q]) * wts[q];
                    }
                    const uint16_t mv = static_cast<uint16_t>(msum >> 12);
                    outMask[o] = mv;
                    if ((m[0] | m[1] | m[2] | m[3]) == 0 || mv == 0) {
                        for (int k = 0; k < channels; ++k)
                            outPlane[k][o] = 0;
                        outMask[o] = mv;
                        continue;
                    }
                    // Four equal mask samples cancel out, so the plain weights are used and the
                    // rounding loss of the weighted form is avoided.
                    if (m[0] == m[1] && m[1] == m[2] && m[2] == m[3]) {
                        for (int k = 0; k < channels; ++k) {
                            int64_t sum = 0;
                            for (int q = 0; q < 4; ++q)
                                sum += static_cast<int64_t>(sample(k, nx[q], ny[q])) * wts[q];
                            outPlane[k][o] = static_cast<uint16_t>(sum >> 12);
                        }
                        continue;
                    }
                    int64_t w2[4], wsum = 0;
                    for (int q = 0; q < 4; ++q) {
                        // Each neighbour counts by position and coverage together, so a
                        // transparent one does not tint the edge. With masks 65535 and 0 at
                        // weights of 2048 each the products are 2047 and 0, and the colour is that
                        // of the opaque sample alone.
                        w2[q] = static_cast<int64_t>(m[q]) * wts[q] / 65536;
                        wsum += w2[q];
                    }
                    for (int k = 0; k < channels; ++k) {
                        int64_t sum = 0;
                        for (int q = 0; q < 4; ++q)
                            sum += sample(k, nx[q], ny[q]) * w2[q];
                        // The weights can all round down to 0 although the mask is not 0: a mask
                        // of 10 at full weight gives 40960 / 65536 = 0. The test prevents the
                        // division by zero.
                        outPlane[k][o] = wsum ? static_cast<uint16_t>(sum / wsum) : 0;
                    }
                }
            }
            const Pt at(X, Y);
            if (target.alphaMask) {
                // A uniform window hands its one value straight on. Without mask processing common
                // is a meaningless 0, so full coverage is set instead.
                Tile16 mt(win.common);
                if (!(maskProc && win.uniform)) {
                    if (!maskProc)
                        mt.setUniform(0xFFFF);
                    else
                        mt.assignSamples(outMask, 0);
                    mt.checkUniform();
                }
                target.alphaMask->putTile(mt, at, true);
            }
            TileSet16 set;
            for (int k = 0; k < channels; ++k) {
                Tile16 pt;
                pt.assignSamples(outPlane[k], 0);
                pt.checkUniform();
                set.add(pt);
            }
            target.putPlaneTiles(set, at, true);
        }
    }
    target.invalidateRect(IntRect(0, first, target.width - 1, last), true);
}

// Works through the target in bands of 64 rows, matching the tiles that rotateRows fills whole. If
// the progress object throws to cancel, the owning pointer deletes the half-filled target.
FBitmap *rotate(FBitmap &bitmap, float s, float c, bool withMask, int mode, Progress *progress)
{
    OwnPtr<FBitmap> target(newRotationTarget(bitmap, s, c, withMask));
    if (!target.get())
        return nullptr;
    {
        ProgressStage stage(progress, target->height);
        for (int y = 0; y < target->height; y += 64) {
            rotateRows(bitmap, *target.get(), s, c, y, y + 63, withMask, mode);
            if (progress)
                progress->advance(64);
        }
        // Done once after the last band, when no more tiles are to be written.
        target->optimizeTree();
    }
    return target.release();
}

} // namespace QZ

namespace QZ {

namespace {

// One source tile's plane: samples[i & mask] (mask 0 reads a uniform
// tile's value).
struct PreviewSource {
    const uint16_t *samples;
    // Either 4095, the last index of a 64 x 64 tile, or 0. The reading loop thus needs no branch
    // for uniform tiles.
    int32_t mask;
};

// One target row of the preview: P planes per source tile (0: `planes` at
// run time). Returns whether any pixel fell inside the source.
template <int P>
bool previewRow(const PreviewSource *src, int planes, int cols, int w, int h, int64_t fx, int64_t fy, int64_t stepX,
                int64_t stepY, uint16_t *const *out, int o, int zeroPlanes)
{
    // With P fixed the compiler knows the length of the inner loop; only P = 0 takes it from the
    // argument.
    const int n = P ? P : planes;
    bool any = false;
    for (int x = 0; x < 64; ++x, fx += stepX, fy += stepY) {
        // The shift rounds down below zero as well, so a position just left of the source becomes
        // -1 and is rejected instead of falling on column 0.
        const int64_t sx = fx >> 16, sy = fy >> 16;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
            // The buffers still hold the previous tile's samples, so pixels outside the source
            // must be cleared, in the mask plane too.
            for (int k = 0; k < zeroPlanes; ++k)
                out[k][o + x] = 0;
            continue;
        }
        any = true;
        // For sx = 70, sy = 130, 4 columns and 3 planes the entry is (2 * 4 + 1) * 3 = 27, and the
        // sample index within the tile is 2 * 64 + 6 = 134.
        const PreviewSource *cs = src + (static_cast<size_t>(sy >> 6) * cols + static_cast<size_t>(sx >> 6)) * n;
        const int i = static_cast<int>((sy & 63) * 64 + (sx & 63));
        for (int k = 0; k < n; ++k)
            out[k][o + x] = cs[k].samples[i & cs[k].mask];
    }
    return any;
}

} // namespace

// The quick counterpart of rotate: always the nearest sample, no blending and no progress. All
// source tiles are fetched once up front, then each target row is walked with two fixed-point
// additions per pixel.
FBitmap *rotatePreview(FBitmap &bitmap, float s, float c, bool withMask)
{
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    OwnPtr<FBitmap> target(newRotationTarget(bitmap, s, c, withMask));
    if (!target.get())
        return nullptr;
    const int w = bitmap.width, h = bitmap.height;
    const int channels = std::min(4, bitmap.channelCount());
    const bool maskProc = withMask && target->alphaMask != nullptr;
    const int planes = channels + (maskProc ? 1 : 0);
    const int cols = (w + 63) / 64, rows = (h + 63) / 64;
    const size_t cells = static_cast<size_t>(cols) * rows * planes;

    // Every source tile once (shared blocks, nothing copied): a sample is
    // samples[i & mask], mask 0 reading a uniform tile's value.
    std::vector<Tile16> tiles(cells);
    // The entries of src point into this vector and into the blocks held by tiles, so neither may
    // be resized or altered once src is filled.
    std::vector<uint16_t> values(cells);
    std::vector<PreviewSource> src(cells);
    const IntRect inside(0, 0, w - 1, h - 1);
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < cols; ++tx) {
            const Pt at(tx * 64, ty * 64);
            const size_t cell = (static_cast<size_t>(ty) * cols + tx) * planes;
            TileSet16 set;
            bitmap.getPlaneTiles(set, at);
            for (int k = 0; k < planes; ++k) {
                Tile16 &t = tiles[cell + k];
                // Colour planes need no cutting to the picture's rectangle here, since previewRow
                // rejects every position outside it.
                if (k < channels) {
                    if (k < set.count)
                        t = *set.tile(k);
                } else {
                    bitmap.coverageTile(t, at, FBitmap::CoverOwnAlpha | FBitmap::CoverBounds);
                    Tile16 rect;
                    rect.setRectMask(at.x, at.y, inside);
                    t.multiplyBy(rect);
                }
                values[cell + k] = t.value;
                src[cell + k] = t.data() ? PreviewSource{t.data(), 4095} : PreviewSource{&values[cell + k], 0};
            }
        }
    }

    const FPoint sc(static_cast<float>(w / 2), static_cast<float>(h / 2));
    const FPoint tc(static_cast<float>(target->width / 2), static_cast<float>(target->height / 2));
    // Source position of a target pixel in 16.16 fixed point, stepped along
    // the row; the half added once makes the shift round to the nearest.
    const int64_t stepX = std::llround(static_cast<double>(c) * 65536.0);
    const int64_t stepY = std::llround(static_cast<double>(s) * 65536.0);
    AlignedBuf outStore;
    // The extra plane is there even without mask processing, because previewRow clears channels +
    // 1 planes.
    outStore.allocShorts((channels + 1) * 4096);
    uint16_t *out[5];
    for (int k = 0; k <= channels; ++k)
        out[k] = outStore.shorts() + k * 4096;
    for (int Y = 0; Y < target->height; Y += 64) {
        for (int X = 0; X < target->width; X += 64) {
            // The tile's image in the source lies within its corners' hull:
            // a tile wholly beside the source stays empty.
            float l = 0, t = 0, r = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const FPoint corner(static_cast<float>(X + (k & 1) * 63), static_cast<float>(Y + (k >> 1) * 63));
                const FPoint q = rotateBack(corner, tc, sc, s, c);
                l = k ? std::min(l, q.x) : q.x;
                r = k ? std::max(r, q.x) : q.x;
                t = k ? std::min(t, q.y) : q.y;
                b = k ? std::max(b, q.y) : q.y;
            }
            // One pixel of margin keeps tiles whose edge only just rounds into the source.
            if (r < -1 || b < -1 || l > w + 1 || t > h + 1)
                continue;
            bool any = false;
            for (int y = 0; y < 64; ++y) {
                const FPoint p = rotateBack(FPoint(static_cast<float>(X), static_cast<float>(Y + y)), tc, sc, s, c);
                // A position of 2.6 becomes 170394 + 32768 = 203162, and the shift by 16 gives
                // pixel 3.
                int64_t fx = std::llround(static_cast<double>(p.x) * 65536.0) + 32768;
                int64_t fy = std::llround(static_cast<double>(p.y) * 65536.0) + 32768;
                const int o = y * 64;
                const PreviewSource *first = src.data();
                bool in;
                // Four planes are three channels with a mask or four without, and three are three
                // channels alone; other counts take the general form.
                if (planes == 4)
                    in = previewRow<4>(first, planes, cols, w, h, fx, fy, stepX, stepY, out, o, channels + 1);
                else if (planes == 3)
                    in = previewRow<3>(first, planes, cols, w, h, fx, fy, stepX, stepY, out, o, channels + 1);
                else
                    in = previewRow<0>(first, planes, cols, w, h, fx, fy, stepX, stepY, out, o, channels + 1);
                // The row has been computed before this test, so all 64 rows are filled even after
                // the first hit.
                any = any || in;
            }
            // The corner test is only a box around the turned tile, so a tile can pass it and
            // still hold no source pixel; it then stays as created.
            if (!any)
                continue;
            const Pt at(X, Y);
            if (maskProc) {
                Tile16 mt;
                mt.assignSamples(out[channels], 0);
                mt.checkUniform();
                target->alphaMask->putTile(mt, at, false);
            }
            TileSet16 set;
            for (int k = 0; k < channels; ++k) {
                Tile16 pt;
                pt.assignSamples(out[k], 0);
                pt.checkUniform();
                set.add(pt);
            }
            target->putPlaneTiles(set, at, false);
        }
    }
    target->invalidateAll(true);
    return target.release();
}

} // namespace QZ
