// The layer-tree renderers of zoomed views, written once over the tile depth:
// the tree walk with its runs, render cache and change grids; the coverage
// and own tiles of one bitmap brought to the display tile's scale through the
// tile reducer; the readers the reducer calls back. The 16-bit road reads
// 8-bit samples and widens them; the 8-bit road keeps them.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/core/ScratchBuf.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/kernels/reduce/TileReduceKernels.h"
#include "framework/display/render/DrawTiles.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileArith.h"
#include "framework/tiles/TileBuf8.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <type_traits>

namespace QZ {

namespace {

using Point = FBitmap::Point;

// The own alpha tiles of a power-of-two reduction, shared by both roads and
// distinct from the reducer's own scratch.
TileBuf8 alphaScratch;

// Uniform tiles of both depths carry a 16-bit value and no block. A block whose samples all happen
// to be 0 does not pass, hence the checkUniform calls before such tests.
template <class Tile> bool isZero(const Tile &t) { return !t.block && t.value == 0; }
template <class Tile> bool isFull(const Tile &t) { return !t.block && t.value == 0xFFFF; }

// Keeps the low 32 bits. Sums are made in 64 bits first, so the result is exact whenever the true
// position fits 16.16.
int32_t fixedOf(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The source step of one display pixel in 16.16: scale 0.5 gives 131072, two source pixels. It is
// held at 1 or more because callers divide by it.
int stepOf(float scale)
{
    const int k = static_cast<int>(65536.0f / scale);
    return k > 0 ? k : 1;
}

// 1 is not among them, so a leaf at full scale goes through the general reducer.
bool powerOfTwo(int n) { return n == 2 || n == 4 || n == 8 || n == 16 || n == 32; }

void deleteRenderCache(FBitmap::RenderCache *c) { delete c; }

// What differs between the two roads.
struct Road16 {
    using Tile = Tile16;
    using Set = TileSet16;
    static void reduce(Point pos, int n, float scale, FBitmap *b, Tile &out, TileReader8 r, const TileBuf8 *w,
                       void *ud)
    {
        // The false turns off the any-sample mode that reducedBits asks for.
        reduceTile8(pos, n, scale, b, out, r, w, false, ud);
    }
    // Nested trees get mayStore false: they may read their render caches, but results are stored
    // just for the bitmap the caller asked to draw.
    static void tree(FBitmap *b, Set &s, Tile &a, Point pos, int n, float scale)
    {
        b->renderTreeTile16(s, a, pos, n, scale, false);
    }
    static void coverage(FBitmap *b, Tile &out, Point pos, int flags, int n, float scale)
    {
        b->reducedCoverage16(out, pos, flags, n, scale);
    }
    static void leaf(FBitmap *b, Point pos, Set &s, Tile &a, int n, float scale)
    {
        b->renderLeafTile16(pos, s, a, n, scale);
    }
    static bool find(FBitmap::RenderCache *c, int first, int last, float key, Point tile, Set &s, Tile &a)
    {
        return c->find16(first, last, key, tile, s, a);
    }
    static void store(FBitmap::RenderCache *c, int first, int last, float key, Point tile, const Set &s,
                      const Tile &a)
    {
        c->store16(first, last, key, tile, s, a);
    }
    static void compose(Set &d, const ColorModel &dm, const Set &s, const ColorModel &sm, const Tile &w,
                        const BlitParam &p, const Tile &ca, const Tile &cb)
    {
        composeTiles16(d, dm, s, sm, w, p, ca, cb);
    }
    // a becomes the union of both coverages and share the part of that union that b holds, which
    // is the weight for a plain copy of b's colour.
    static void unite(Tile &a, const Tile &b, Tile &share) { a.addMaskShare(b, share); }
    static void multiplyBy(Tile &a, const Tile &b) { a.multiplyBy(b); }
    static void scaleValue(Tile &a, unsigned v) { a.multiplyValue(v); }
    static void fromPath(const TileSet8 &s8, const Tile8 &a8, Set &s, Tile &a)
    {
        s.clear();
        for (int i = 0; i < s8.count; ++i) {
            Tile t;
            t.assignFrom8(s8.tiles[i]);
            s.add(t);
        }
        a.assignFrom8(a8);
    }
    static void resetEmpty(Set &s, int n) { s.fillEmpty(n); }
    static void share(Set &to, const Set &from)
    {
        to.clear();
        for (int i = 0; i < from.count; ++i)
            to.add(from.tiles[i]);
    }
    static void filter(FBitmap *layer, Set &s, Tile &a, Point at, const Tile &strength)
    {
        layer->applyFilterTile(s, a, at, &strength);
    }
    static constexpr TileReader8 ownAlpha = FBitmap::ownAlphaTile;
};

struct Road8 {
    using Tile = Tile8;
    using Set = TileSet8;
    static void reduce(Point pos, int n, float scale, FBitmap *b, Tile &out, TileReader8 r, const TileBuf8 *w,
                       void *ud)
    {
        reduceTile8(pos, n, scale, b, out, r, w, false, ud);
    }
    static void tree(FBitmap *b, Set &s, Tile &a, Point pos, int n, float scale)
    {
        b->renderTreeTile8(s, a, pos, n, scale, false);
    }
    static void coverage(FBitmap *b, Tile &out, Point pos, int flags, int n, float scale)
    {
        b->reducedCoverage8(out, pos, flags, n, scale);
    }
    static void leaf(FBitmap *b, Point pos, Set &s, Tile &a, int n, float scale)
    {
        b->renderLeafTile8(pos, s, a, n, scale);
    }
    static bool find(FBitmap::RenderCache *c, int first, int last, float key, Point tile, Set &s, Tile &a)
    {
        return c->find8(first, last, key, tile, s, a);
    }
    static void store(FBitmap::RenderCache *c, int first, int last, float key, Point tile, const Set &s,
                      const Tile &a)
    {
        c->store8(first, last, key, tile, s, a);
    }
    static void compose(Set &d, const ColorModel &dm, const Set &s, const ColorModel &sm, const Tile &w,
                        const BlitParam &p, const Tile &ca, const Tile &cb)
    {
        composeTiles8(d, dm, s, sm, w, p, ca, cb);
    }
    // The union and share with the uniform cases worked on the 16-bit
    // values.
    static void unite(Tile &a, const Tile &b, Tile &share)
    {
        // Nothing is added: a stays as it is and b has no share.
        if (isZero(b)) {
            share.setUniform(0);
            return;
        }
        // With either one full the union is full, and b divided by full is b itself.
        if (isFull(b) || isFull(a)) {
            a.setUniform(0xFFFF);
            share.assign(b);
            return;
        }
        if (!a.block && !b.block) {
            // The union is 1 - (1 - a)(1 - b). Two values of 0x8000 give x = 0x3FFF and u =
            // 0xC000, with b's share about two thirds. The x >> 15 term makes up for dividing by
            // 65536 in place of 65535: a = 0 and b = 0x4000 give exactly 0x4000.
            unsigned x = ((0xFFFFu - a.value) * (0xFFFFu - b.value)) >> 16;
            x += x >> 15;
            const unsigned u = 0xFFFF - x;
            a.setUniform(u);
            share.setUniform(divScale16(b.value, u));
            return;
        }
        a.addMaskShare(b, share);
    }
    static void multiplyBy(Tile &a, const Tile &b) { a.multiplyBy(b); }
    // A uniform result keeps its high byte, as every 8-bit value.
    static void scaleValue(Tile &a, unsigned v)
    {
        a.multiplyValue(v);
        if (!a.block)
            a.setUniform(a.value);
    }
    static void fromPath(const TileSet8 &s8, const Tile8 &a8, Set &s, Tile &a)
    {
        s = s8;
        a.assign(a8);
    }
    static void resetEmpty(Set &s, int n) { s.resetEmpty(n); }
    static void share(Set &to, const Set &from) { to = from; }
    // Filters work on 16-bit copies; the results come back narrowed.
    static void filter(FBitmap *layer, Set &s, Tile &a, Point at, const Tile &strength)
    {
        TileSet16 wide;
        for (int i = 0; i < s.count; ++i) {
            Tile16 t;
            t.assignFrom8(s.tiles[i]);
            wide.add(t);
        }
        Tile16 wideAlpha, wideStrength;
        wideAlpha.assignFrom8(a);
        wideStrength.assignFrom8(strength);
        layer->applyFilterTile(wide, wideAlpha, at, &wideStrength);
        // Sized by what the filter returned, which need not be the number of tiles that went in.
        s.resetEmpty(wide.count);
        for (int i = 0; i < wide.count; ++i)
            s.tiles[i].assignFrom16(wide.tiles[i]);
        a.assignFrom16(wideAlpha);
    }
    static constexpr TileReader8 ownAlpha = FBitmap::ownAlphaTile8;
};

// alpha x C at the end of a tree: colour stays straight.
template <class R> void applyCoverage(typename R::Tile &alpha, const typename R::Tile &c)
{
    // A uniform coverage needs no multiplication by tile: 0 empties alpha, full leaves it, and a
    // value between scales it.
    if (!c.block) {
        if (c.value == 0)
            alpha.setUniform(0);
        else if (c.value != 0xFFFF)
            R::scaleValue(alpha, c.value);
        return;
    }
    if (isZero(alpha))
        return;
    // Full alpha times c is c, so the tile is taken over as it is.
    if (isFull(alpha)) {
        alpha.assign(c);
        return;
    }
    alpha.multiply(c);
}

// The same spot in the layer's own coordinates, in 16.16: position 64 x 65536 with an offset of 10
// becomes 54 x 65536.
Point moved(const Point &pos, const FBitmap *layer)
{
    return Point(fixedOf(static_cast<long long>(pos.x) - static_cast<long long>(layer->offset.x) * 65536),
                 fixedOf(static_cast<long long>(pos.y) - static_cast<long long>(layer->offset.y) * 65536));
}

// Takes the blend settings of b, then adds position and scale. Both users pass the parent's
// position here, not the one moved by the layer's offset.
BlitParam descriptorOf(const FBitmap *b, const Point &pos, float scale)
{
    BlitParam d;
    b->blendInfo(d);
    d.x = pos.x;
    d.y = pos.y;
    d.scale = scale;
    return d;
}

int channelsOf(FBitmap *b) { return modelPlaneCount(b->colors()); }

// Multiplies together the parts of a bitmap's coverage that flags asks for. While first is true
// out holds nothing yet, so the next part is assigned, not multiplied. Once out is 0 the later
// parts can change nothing, which is why several steps return early.
template <class R>
void coverageOf(FBitmap *b, typename R::Tile &out, const Point &pos, int flags, int n, float scale)
{
    using Tile = typename R::Tile;
    const ReducedArea area = reducedSourceArea(pos, n, scale);
    const float key = area.scale;
    bool first = true;
    if (flags & FBitmap::CoverOwnAlpha) {
        R::reduce(pos, n, key, b, out, R::ownAlpha, nullptr, nullptr);
        // With layers still to come an empty own alpha is not final, since they are united with it
        // and can raise it.
        if (isZero(out) && (!(flags & FBitmap::CoverLayers) || b->layers.count == 0))
            return;
        first = false;
    }
    if (flags & FBitmap::CoverLayers) {
        for (int i = 0; i < b->layers.count; ++i) {
            FBitmap *l = b->layers.items[i];
            if (!l || !l->visible)
                continue;
            if (first) {
                out.setUniform(0);
                // The first layer is written straight into out; the later ones go through a tile
                // of their own and are merged into it.
                R::coverage(l, out, moved(pos, l), FBitmap::CoverAll, n, key);
                first = false;
            } else {
                Tile t;
                R::coverage(l, t, moved(pos, l), FBitmap::CoverAll, n, key);
                // Paints full coverage through the layer's tile, so that overlapping layers join
                // and do not multiply.
                out.putMasked(nullptr, 0xFFFF, t);
            }
        }
        if (isZero(out))
            return;
    }
    if (flags & FBitmap::CoverClipMask) {
        FBitmap *clip = b->getClipMask();
        if (clip && clip->visible) {
            typename R::Set cs;
            Tile ca;
            // A clip mask is itself a tree. Its first colour tile serves as the coverage, and its
            // alpha is not used.
            R::tree(clip, cs, ca, moved(pos, clip), n, key);
            // A clip mask that leaves the tile without a colour tile (its
            // area misses it) covers nothing there, as at full scale.
            if (cs.count == 0) {
                out.setUniform(0);
                return;
            }
            if (first)
                out.assign(cs.tiles[0]);
            else
                R::multiplyBy(out, cs.tiles[0]);
            first = false;
            if (isZero(out))
                return;
        } else if (first) {
            // Without a visible clip mask nothing is cut away, so a coverage that is still unset
            // starts as full.
            out.setUniform(0xFFFF);
            first = false;
        }
    }
    if (flags & FBitmap::CoverBounds) {
        if (b->unbounded) {
            if (first) {
                out.setUniform(0xFFFF);
                first = false;
            }
        } else {
            bool outside;
            // Rules out tiles off the bitmap before any source is read, in display pixels. At n =
            // 2 and width 100, 100 / 2 + 1 = 51, so the tile at 64 is outside. The 1 leaves room
            // for a last pixel covered in part.
            if (n != 0) {
                const int dx = floorDiv(floorDiv(pos.x, 65536), n), dy = floorDiv(floorDiv(pos.y, 65536), n);
                outside = dx + 63 < 0 || b->width / n + 1 <= dx || dy + 63 < 0 || b->height / n + 1 <= dy;
            } else {
                const int k = stepOf(scale);
                const int dx = floorDiv(pos.x, k), dy = floorDiv(pos.y, k);
                outside = dx + 63 < 0 || static_cast<float>(dx) >= b->width * scale + 1.0f || dy + 63 < 0 ||
                          static_cast<float>(dy) >= b->height * scale + 1.0f;
            }
            if (outside) {
                out.setUniform(0);
                return;
            }
            Tile bm;
            // The bounds go through the same reduction as the samples, so a display pixel across
            // the edge gets partial coverage.
            R::reduce(pos, n, key, b, bm, FBitmap::boundsMaskTile, nullptr, nullptr);
            if (first)
                out.assign(bm);
            else
                R::multiplyBy(out, bm);
            first = false;
        }
    }
    if (flags & FBitmap::CoverOpacity) {
        // When no part came before, the opacity alone is the coverage.
        if (first)
            out.setUniform(b->opacity);
        else if (b->opacity == 0)
            out.setUniform(0);
        else if (b->opacity != 0xFFFF)
            R::scaleValue(out, b->opacity);
    }
    out.modified = 1;
    // Callers test the result with isZero and isFull, which need a constant block collapsed into a
    // uniform value.
    out.checkUniform();
}

// The colour channels of the bitmap's own samples, weighted or not.
template <class R> void reduceChannels(FBitmap *b, const Point &pos, typename R::Set &colour, int n, float key,
                                       const TileBuf8 *weights)
{
    const int c = colour.count;
    // Three sources of samples: child bitmaps as planes, where a missing one reads as full; the
    // one plane of an n-bit bitmap; or the channels of another bitmap. A group has no samples of
    // its own, so its tiles stay as they came in.
    if (b->isMLT()) {
        for (int i = 0; i < c; ++i) {
            FBitmap *plane = b->childAt(i);
            if (plane)
                R::reduce(pos, n, key, plane, colour.tiles[i], FBitmap::planeTileRead, weights, nullptr);
            else
                colour.tiles[i].setUniform(0xFFFF);
        }
    } else if (b->isNBit()) {
        if (c > 0)
            R::reduce(pos, n, key, b, colour.tiles[0], FBitmap::planeTileRead, weights, nullptr);
    } else if (!b->isGroup()) {
        // &i reaches channelTileRead as its user pointer and must stay valid until the reduction
        // returns.
        for (int i = 0; i < c; ++i)
            R::reduce(pos, n, key, b, colour.tiles[i], FBitmap::channelTileRead, weights, &i);
    }
}

// Reduces the bitmap's own alpha first and its colours after, weighted by that alpha where it
// varies, so that transparent samples do not bleed into the colour. An alpha of uniform 0 ends
// early and leaves the colour tiles empty.
template <class R>
void leafOf(FBitmap *b, const Point &pos, typename R::Set &colour, typename R::Tile &alpha, int n, float scale)
{
    const ReducedArea area = reducedSourceArea(pos, n, scale);
    const float key = area.scale;
    R::resetEmpty(colour, std::min(channelsOf(b), 4));
    if (powerOfTwo(n)) {
        const Point p(floorDiv(pos.x, 65536), floorDiv(pos.y, 65536));
        // This scratch is shared by all leaves of both depths. Nothing may refill it between here
        // and the last use as weights below, so a reader must not render a leaf.
        alphaScratch.allocate(n * n);
        // Source tiles go in row by row: at n = 4 record 6 is row 1, column 2, read at an offset
        // of (128, 64) pixels.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                R::ownAlpha(b, alphaScratch.records[r * n + c], Point(p.x + 64 * c, p.y + 64 * r), nullptr);
        Tile8 a8;
        if constexpr (std::is_same_v<R, Road16>) {
            // Alpha point-sampled, colour the mean of the samples it leaves.
            sampleReduceTiles8(n, alphaScratch, a8);
            alpha.assignFrom8(a8);
        } else {
            boxReduceTiles8(n, alphaScratch, nullptr, alpha);
        }
        // A varying alpha hands its source tiles on as weights; a uniform one needs no weighting.
        if (alpha.block) {
            reduceChannels<R>(b, pos, colour, n, key, &alphaScratch);
            return;
        }
        if (isZero(alpha))
            return;
        reduceChannels<R>(b, pos, colour, n, key, nullptr);
        return;
    }
    R::reduce(pos, n, key, b, alpha, R::ownAlpha, nullptr, nullptr);
    // Lets go of the tiles that the last power-of-two reduction left in the shared scratch.
    if (alphaScratch.count)
        alphaScratch.clear();
    if (isZero(alpha))
        return;
    reduceChannels<R>(b, pos, colour, n, key, nullptr);
}

// A stretch of layer indices composed as one, both ends included, with -1 for the bitmap's own
// samples. found says that its result came from the render cache.
struct Run {
    int first, last;
    bool found;
};

// The layer of index i of b (-1: b itself).
inline FBitmap *layerOf(FBitmap *b, int i) { return i < 0 ? b : b->layers.items[i]; }

// The block of source tiles one output tile of a tree reads, with the
// render cache that may hold its runs.
struct TreeBlock {
    FBitmap *b;
    // The zoom under which change grids and cached runs are filed: 1/n, or the scale itself.
    float key;
    Point block;       // first source tile
    int columns, rows; // source tiles
    // The first source tile's corner in pixels, 64 times block, for calls that take pixel
    // positions.
    Point blockPixels;
    int start, count;  // the indices composed: start (-1 with the own samples) to count - 1
    const ColorModel *model;
    FBitmap::RenderCache *cache;
    // Set just when the area starts on a source tile border, since cached results are filed by
    // whole tiles.
    bool useCache;
};

// Which layers take part: visible ones, a filter layer only above an
// ordinary layer unless it is the only filter layer.
struct TakingPart {
    // Both count visible filter layers too, even those that get no flag; lastVisible stays -1 when
    // nothing shows.
    int visibleCount = 0, lastVisible = -1;
};
TakingPart markTakingPart(FBitmap *b, uint8_t *flag)
{
    TakingPart t;
    int filterCount = 0, lastFilter = -1;
    bool ordinarySeen = false;
    for (int i = 0; i < b->layers.count; ++i) {
        FBitmap *l = b->layers.items[i];
        flag[i] = 0;
        if (!l || !l->visible)
            continue;
        if (!l->isFilterLayer()) {
            flag[i] = 1;
            ordinarySeen = true;
        } else {
            // With filter, plain, filter from the bottom the flags are 0, 1, 1; with filter, plain
            // they are 1, 1, because a lone filter is flagged after the loop.
            if (ordinarySeen)
                flag[i] = 1;
            lastFilter = i;
            ++filterCount;
        }
        ++t.visibleCount;
        t.lastVisible = i;
    }
    if (filterCount == 1)
        flag[lastFilter] = 1;
    return t;
}

// A bitmap without layers: its own samples, or its path document's rendered
// tiles, under its coverage.
template <class R>
void leafTreeOf(FBitmap *b, typename R::Set &colour, typename R::Tile &alpha, const Point &pos, int n, float scale,
                float key)
{
    typename R::Tile t;
    // Own alpha is left out here because the leaf or the path tiles bring it; asking for it would
    // apply it twice.
    R::coverage(b, t, pos, FBitmap::CoverOpacity | FBitmap::CoverClipMask | FBitmap::CoverBounds, n, key);
    if (isDraftRendering() == 1 && b->pathDocument) {
        if (FBitmap::PathRenderCache *pc = b->pathRenderCache.get()) {
            TileSet8 s8;
            Tile8 a8;
            // The path cache is addressed in display pixels, so the 16.16 source position is
            // turned back.
            const Point d = displayPosition(pos, n, scale);
            pc->fetch(key, d.x, d.y, s8, a8);
            R::fromPath(s8, a8, colour, alpha);
            R::multiplyBy(alpha, t);
        }
        // In draft mode a path document returns with or without a path cache; its samples are
        // never used instead.
        return;
    }
    R::leaf(b, pos, colour, alpha, n, key);
    R::multiplyBy(alpha, t);
}

// The runs the indices fall into: with the cache, the unchanged indices at
// the bottom form one run, and above them every changed layer and every
// layer that does not compose plainly (another blend, a filter, another
// colour model) is a run of its own between the runs of the others; the
// changed ones' grids and cached runs are forgotten on the way. Without the
// cache one run holds everything. Returns the number of runs.
int planRuns(const TreeBlock &t, Run *runs)
{
    int runCount = 0;
    auto addRun = [&](int first, int last) { runs[runCount++] = Run{first, last, false}; };
    if (!t.useCache) {
        addRun(t.start, t.count - 1);
        return runCount;
    }
    FBitmap *b = t.b;
    // The change grid of an index: the own grid for -1, else the layer's,
    // made when missing.
    auto gridOf = [&](int i) -> FBitmap::CacheFBitmapForDepot * {
        if (i < 0)
            return b->depotCache;
        FBitmap *l = b->layers.items[i];
        // A layer's grid is made for the parent b, as its tiles are looked up in the parent's
        // block coordinates.
        if (!l->layerDepotCache)
            l->layerDepotCache = new FBitmap::CacheFBitmapForDepot(b);
        return l->layerDepotCache;
    };
    auto changed = [&](FBitmap::CacheFBitmapForDepot *g) {
        return g->anyTileInRect(t.key, t.block.x, t.block.y, t.columns, t.rows);
    };
    // Clears the change marks of this block and drops the cached runs it affects. Both must happen
    // before composing, so that a result stored afterwards stands until the next change.
    auto forget = [&](int i, FBitmap::CacheFBitmapForDepot *g) {
        if (g)
            g->setTileRect(t.key, t.block.x, t.block.y, t.columns, t.rows, false);
        t.cache->invalidateBlock(t.key, t.block, i, t.columns, t.rows);
    };
    int i = t.start;
    // Walks up over the changed indices at the bottom and stops at the first unchanged one. They
    // will all be composed anew, so they can share one run. Own samples without a grid also count
    // as changed but have nothing to forget.
    for (; i < t.count; ++i) {
        FBitmap::CacheFBitmapForDepot *g = gridOf(i);
        if (g && !changed(g))
            break;
        if (i >= 0 || g)
            forget(i, g);
    }
    int pending = t.start;
    // If just the own samples changed, i is 0 and no run is closed; they stay pending and join
    // what follows.
    if (i > 0) {
        addRun(t.start, i - 1);
        pending = i;
    }
    for (; i < t.count; ++i) {
        FBitmap *r = layerOf(b, i);
        // The first run may hold special layers, because it is composed from nothing in order.
        // Above it a run is merged with the blend of its lowest layer, so a layer that blends
        // otherwise must stand alone.
        const bool special =
            runCount > 0 && (r->blendMode != 1 || r->isFilterLayer() || !(r->colors() == *t.model));
        FBitmap::CacheFBitmapForDepot *g = gridOf(i);
        bool cut = special;
        // With four plain layers above own samples and layer 2 alone changed, the runs are -1 to
        // 1, then 2, then 3. The lowest run can then come from the cache while layer 2 is redrawn.
        if (!g || changed(g)) {
            forget(i, g);
            if (i >= 0)
                cut = true;
        }
        if (!cut)
            continue;
        // Closes the run gathered so far, unless two cuts follow each other directly and nothing
        // is pending.
        if (pending <= i - 1)
            addRun(pending, i - 1);
        addRun(i, i);
        pending = i + 1;
    }
    if (pending <= t.count - 1)
        addRun(pending, t.count - 1);
    return runCount;
}

// The members of a run that show: visible taking-part layers with samples in
// the block, starting again above an opaque plain layer. Returns their count.
int runMembers(const TreeBlock &t, const Run &run, const uint8_t *flag, int *members)
{
    // Fills members from the bottom up; the caller's array must have room for every layer plus the
    // own samples.
    int memberCount = 0;
    for (int idx = run.first; idx <= run.last; ++idx) {
        if (idx < 0) {
            members[memberCount++] = -1;
            continue;
        }
        FBitmap *l = t.b->layers.items[idx];
        if (!l->visible || !flag[idx])
            continue;
        // Filter layers are kept whatever samples they have, since they act on what lies below.
        if (l->isFilterLayer()) {
            members[memberCount++] = idx;
            continue;
        }
        // Asked over the whole source block in the layer's own coordinates, so a layer is dropped
        // just when no tile of the block shows it.
        const uint16_t u = l->blockUniformity(t.blockPixels - l->offset, t.columns, t.rows);
        if (u == FBitmap::kEmpty)
            continue;
        // With -1, 0 and 1 gathered, a full plain layer 2 empties the list and leaves 2 alone,
        // which also drops filters below it.
        if (u == FBitmap::kFull && l->blendMode == 1)
            memberCount = 0; // nothing below it in this run shows
        members[memberCount++] = idx;
    }
    return memberCount;
}

// Layer l's tree composed over (colour, alpha) with l's blend; a plain copy
// unites the coverages first, every other blend after.
template <class R>
void composeOver(FBitmap *l, typename R::Set &colour, typename R::Tile &alpha, const ColorModel &model,
                 typename R::Set &ts, const ColorModel &lm, typename R::Tile &ta, const Point &pos, float key)
{
    typename R::Tile share;
    const BlitParam d = descriptorOf(l, pos, key);
    if (d.blendType == 1) {
        // The plain copy needs share as its weight, and share exists just after the union. The
        // other blends must see alpha as it was below the layer, so there the union has to wait.
        R::unite(alpha, ta, share);
        R::compose(colour, model, ts, lm, share, d, alpha, ta);
    } else {
        R::compose(colour, model, ts, lm, share, d, alpha, ta);
        R::unite(alpha, ta, share);
    }
}

// A filter layer's strength (its tree, times its one tile when it has one)
// applied to (colour, alpha).
template <class R>
void applyFilterLayer(FBitmap *l, typename R::Set &colour, typename R::Tile &alpha, const TreeBlock &t,
                      const Point &pos, int n)
{
    typename R::Set fs;
    typename R::Tile fa;
    R::tree(l, fs, fa, moved(pos, l), n, t.key);
    // A single colour tile acts as a further strength mask; with more tiles, or none, the tree's
    // alpha alone counts.
    if (fs.count == 1)
        R::multiplyBy(fa, fs.tiles[0]);
    R::filter(l, colour, alpha, t.blockPixels - l->offset, fa);
}

// The members of run j composed bottom first into (rs, ra).
template <class R>
void composeRun(const TreeBlock &t, int j, const int *members, int memberCount, typename R::Set &rs,
                typename R::Tile &ra, const Point &pos, int n)
{
    using Tile = typename R::Tile;
    using Set = typename R::Set;
    // Keeps rs and ra as the result so far, with own samples, when present among the members,
    // always first. Nothing of what lies below this run is seen here; mergeRun joins the two.
    for (int m = 0; m < memberCount; ++m) {
        const int idx = members[m];
        if (idx < 0) {
            R::leaf(t.b, pos, rs, ra, n, t.key);
            continue;
        }
        FBitmap *l = t.b->layers.items[idx];
        const Point at = moved(pos, l);
        // An active filter layer is not applied as a filter; it goes on below and is composed like
        // an ordinary layer.
        if (l->isFilterLayer() && !l->isActiveLayer()) {
            // A filter in a later run heads a run of its own and must act on everything below it,
            // which this run does not hold; mergeRun does that.
            if (j == 0)
                applyFilterLayer<R>(l, rs, ra, t, pos, n);
            continue;
        }
        const ColorModel &lm = l->colors();
        // Two short ways when the colour models match: over nothing the layer's tree is rendered
        // straight into the result, and over full coverage the alpha cannot grow, so ta itself is
        // the weight and no union is needed.
        if (!ra.block && lm == *t.model && (ra.value == 0 || ra.value == 0xFFFF)) {
            if (ra.value == 0) {
                R::tree(l, rs, ra, at, n, t.key);
                continue;
            }
            Set ts;
            Tile ta;
            R::tree(l, ts, ta, at, n, t.key);
            if (!isZero(ta))
                R::compose(rs, *t.model, ts, lm, ta, descriptorOf(l, pos, t.key), ra, ta);
            continue;
        }
        Set ts;
        Tile ta;
        R::tree(l, ts, ta, at, n, t.key);
        if (!isZero(ta))
            composeOver<R>(l, rs, ra, *t.model, ts, lm, ta, pos, t.key);
    }
}

// Run j's result (rs, ra) merged into the output: a filter layer heading a
// later run filters what lies below; an empty output takes the run as it is.
template <class R>
void mergeRun(const TreeBlock &t, const Run &run, int j, typename R::Set &colour, typename R::Tile &alpha,
              typename R::Set &rs, typename R::Tile &ra, const Point &pos, int n)
{
    FBitmap *head = layerOf(t.b, run.first);
    // Such a run holds the filter alone and composeRun left it unapplied, so rs and ra are not
    // looked at here.
    if (run.first >= 0 && head->isFilterLayer() && !head->isActiveLayer() && j != 0) {
        if (head->visible)
            applyFilterLayer<R>(head, colour, alpha, t, pos, n);
        return;
    }
    // An empty output has nothing to blend with, so the run's blend plays no part.
    if (isZero(alpha)) {
        R::share(colour, rs);
        alpha.assign(ra);
        return;
    }
    // Runs above the first hold either one layer or several plain ones, so the blend of the lowest
    // layer stands for the whole run. Its colours are already in the model of b.
    if (!isZero(ra))
        composeOver<R>(head, colour, alpha, *t.model, rs, *t.model, ra, pos, t.key);
}

// Renders b with its layers into one tile. It leaves early for tiles off the bitmap, for bitmaps
// without layers and for groups with one visible layer. Otherwise it finds the coverage, plans the
// runs, takes each from the cache or composes it, merges them bottom first and multiplies by the
// coverage last. Layers are rendered through R::tree, which comes back here. With alpha at 0 the
// colour tiles may be left as they were passed in, so callers must check alpha first.
template <class R>
void treeOf(FBitmap *b, typename R::Set &colour, typename R::Tile &alpha, const Point &pos, int n, float scale,
            bool mayStore)
{
    using Tile = typename R::Tile;
    using Set = typename R::Set;
    const ReducedArea area = reducedSourceArea(pos, n, scale);
    const float key = area.scale;
    const Point origin = area.origin;

    // Bounds.
    if (!b->unbounded && (origin.x + area.width - 1 < 0 || b->width <= origin.x || origin.y + area.height - 1 < 0 ||
                          b->height <= origin.y)) {
        alpha.setUniform(0);
        return;
    }
    const int count = b->layers.count;
    if (count == 0) {
        leafTreeOf<R>(b, colour, alpha, pos, n, scale, key);
        return;
    }
    ScratchBuf<uint8_t, 1024> flag(count);
    const TakingPart part = markTakingPart(b, flag.data);
    if (b->isGroup()) {
        if (part.visibleCount == 0) {
            alpha.setUniform(0);
            return;
        }
        FBitmap *only = b->layers.items[part.lastVisible];
        // A lone layer needs no composing: its tree is the result and the group adds just its
        // opacity. A layer with an index model is sent down the general road.
        if (part.visibleCount == 1 && only->colors().kind != ColorModel::KindIndex) {
            R::tree(only, colour, alpha, moved(pos, only), n, key);
            if (b->opacity == 0)
                alpha.setUniform(0);
            else if (b->opacity != 0xFFFF)
                R::scaleValue(alpha, b->opacity);
            return;
        }
    }
    Tile cover;
    R::coverage(b, cover, pos, FBitmap::CoverOpacity | FBitmap::CoverClipMask | FBitmap::CoverBounds, n, key);
    // Found before composing, because a tile that is clipped away or fully transparent then costs
    // no layer rendering.
    if (isZero(cover)) {
        alpha.setUniform(0);
        return;
    }

    if (!b->renderCache)
        b->renderCache.reset(new FBitmap::RenderCache(b), deleteRenderCache);
    // planRuns reads this grid for index -1 and the render cache goes with it, so both must exist
    // before the runs are planned.
    if (!b->depotCache)
        b->depotCache = new FBitmap::CacheFBitmapForDepot(b);
    TreeBlock t;
    t.b = b;
    t.key = key;
    t.block = Point(floorDiv(origin.x, 64), floorDiv(origin.y, 64));
    // At n = 2 and origin 128 the last pixel is 255, so tiles 2 and 3 are read and there are 2
    // columns.
    t.columns = floorDiv(area.last.x, 64) - t.block.x + 1;
    t.rows = floorDiv(area.last.y, 64) - t.block.y + 1;
    t.blockPixels = Point(64 * t.block.x, 64 * t.block.y);
    // A group has no samples of its own, so its indices start at the first layer.
    t.start = b->isGroup() ? 0 : -1;
    t.count = count;
    t.model = &b->colors();
    t.cache = b->renderCache.get();
    // At scale 0.75 the display position 64 falls on source pixel 85, inside a tile, so this block
    // is composed without the cache.
    t.useCache = (origin.x & 63) == 0 && (origin.y & 63) == 0 && t.cache;

    // At most two runs per index (the pending run and the index cut out).
    ScratchBuf<Run, 256> runList(2 * (count + 1));
    Run *runs = runList.data;
    const int runCount = planRuns(t, runs);

    // Compose the runs bottom first.
    alpha.setUniform(0);
    int storedRuns = 0;
    ScratchBuf<int, 1024> memberList(count + 1);
    for (int j = 0; j < runCount; ++j) {
        Run &run = runs[j];
        Set rs;
        Tile ra;
        if (t.useCache && count >= 2) {
            if (isZero(alpha)) {
                // Found: the cached run is the output so far.
                if ((run.found = R::find(t.cache, run.first, run.last, key, t.block, colour, alpha)))
                    continue;
            } else {
                // With something already below, the cached run goes into rs and ra and still has
                // to be merged.
                run.found = R::find(t.cache, run.first, run.last, key, t.block, rs, ra);
            }
        }
        if (!run.found) {
            const int memberCount = runMembers(t, run, flag.data, memberList.data);
            composeRun<R>(t, j, memberList.data, memberCount, rs, ra, pos, n);
            // A run over all indices is left to the store after the loop, which would otherwise
            // file the same result twice. Runs of one index are not stored, and at most three runs
            // are stored in one call.
            const bool whole = run.first == t.start && run.last == count - 1;
            if (t.useCache && run.first < run.last && !whole && mayStore && storedRuns < 3) {
                R::store(t.cache, run.first, run.last, key, t.block, rs, ra);
                ++storedRuns;
            }
        }
        mergeRun<R>(t, run, j, colour, alpha, rs, ra, pos, n);
    }

    // Stored before the coverage is applied, so opacity, clip mask and bounds of b are not part of
    // the cached result. A single run that came from the cache is already there and is not written
    // again.
    if (t.useCache && mayStore && !(runCount == 1 && runs[0].found))
        R::store(t.cache, t.start, count - 1, key, t.block, colour, alpha);

    applyCoverage<R>(alpha, cover);
}

// A plain n-bit bitmap puts its one tile into all three planes. If it has no tile, out is left as
// it was, so callers must pass in defined colours.
template <class Triple, class Set> void toRgb(FBitmap *b, Triple &out, const Set &set)
{
    if (!b->isNBit() || b->kind() == FBitmap::KindIndex)
        out.fromColorModel(set, b->colors());
    else if (set.count == 1) {
        out.red.assign(set.tiles[0]);
        out.green.assign(set.tiles[0]);
        out.blue.assign(set.tiles[0]);
    }
}

// The bitmap's tile at a position, samples outside its bounds 0 (its
// storage may hold anything there).
void clippedTile8(FBitmap *b, Tile8 &tile, Point p)
{
    b->getTile8(tile, p);
    if (b->unbounded || (p.x >= 0 && p.y >= 0 && p.x + 64 <= b->width && p.y + 64 <= b->height))
        return;
    if (isZero(tile))
        return;
    Tile8 inside;
    // For a bitmap 100 wide the tile at x = 64 keeps columns 0 to 35 and reads 0 from column 36
    // on.
    inside.setRectMask(p.x, p.y, IntRect(0, 0, b->width - 1, b->height - 1));
    tile.multiplyBy(inside);
}

} // namespace

// ---- Positions ----------------------------------------------------------------

Point toFixedPosition(Point tilePos, int n, float scale)
{
    // Display position 64 becomes 128 x 65536 with n = 2, and the same with scale 0.5, where k is
    // 131072.
    if (n != 0)
        return Point(fixedOf(static_cast<long long>(n) * tilePos.x * 65536),
                     fixedOf(static_cast<long long>(n) * tilePos.y * 65536));
    const long long k = stepOf(scale);
    return Point(fixedOf(k * tilePos.x), fixedOf(k * tilePos.y));
}

ReducedArea reducedSourceArea(Point pos, int n, float scale)
{
    ReducedArea a;
    a.origin = Point(floorDiv(pos.x, 65536), floorDiv(pos.y, 65536));
    if (n != 0) {
        a.scale = static_cast<float>(1.0 / n);
        a.width = a.height = 64 * n;
        const int dx = floorDiv(a.origin.x, n), dy = floorDiv(a.origin.y, n);
        // Counted from the display pixel, not from the origin, so the end lies on a multiple of n
        // even when a layer's offset shifts the origin off one.
        a.last = Point(n * (dx + 64) - 1, n * (dy + 64) - 1);
        return a;
    }
    a.scale = scale;
    const int k = stepOf(scale);
    const long long dx = floorDiv(pos.x, k), dy = floorDiv(pos.y, k);
    auto lastOf = [k](long long d) {
        long long v = k * (d + 64);
        long long q = v / 65536;
        // Integer division rounds toward 0; this lowers negative quotients that left a remainder,
        // so positions left of the bitmap are floored as well.
        if (v < 0 && q * 65536 != v)
            --q;
        // When reducing or at full scale the end is the pixel before the next tile: k = 131072 and
        // d = 64 give 256 - 1 = 255. When enlarging, that next pixel is kept: k = 32768 gives 64.
        if (k >= 65536)
            --q;
        return static_cast<int>(q);
    };
    a.last = Point(lastOf(dx), lastOf(dy));
    // The 1 covers a start in the middle of a pixel: at scale 2 the width is 32 + 1 = 33, pixels
    // 32 to 64.
    a.width = a.height = static_cast<int>(64LL * k / 65536) + 1;
    return a;
}

void floorDividePoint(Point &p, int dx, int dy)
{
    p.x = floorDiv(p.x, dx);
    p.y = floorDiv(p.y, dy);
}

Point displayPosition(Point pos, int n, float scale)
{
    // Undoes toFixedPosition for the same n or scale. A position between display pixels goes
    // toward 0, whereas reducedSourceArea floors.
    if (n != 0)
        return Point(pos.x / 65536 / n, pos.y / 65536 / n);
    const int k = stepOf(scale);
    return Point(pos.x / k, pos.y / k);
}

// ---- Entries ------------------------------------------------------------------

void FBitmap::drawTiles(TileRGB16 &out, Tile16 &alpha, Point tilePos, int n, float scale, bool mayStore)
{
    TileSet16 set;
    // Full scale has a composer of its own that takes plain pixel positions. drawTiles8 has no
    // such branch and sends n = 1 through the tree as well.
    if (n == 1)
        composeLayerTile(set, alpha, tilePos, mayStore);
    else
        renderTreeTile16(set, alpha, toFixedPosition(tilePos, n, scale), n, scale, mayStore);
    toRgb(this, out, set);
}

void FBitmap::drawTiles8(TileRGB8 &out, Tile8 &alpha, Point tilePos, int n, float scale, bool mayStore)
{
    TileSet8 set;
    renderTreeTile8(set, alpha, toFixedPosition(tilePos, n, scale), n, scale, mayStore);
    toRgb(this, out, set);
}

// The tree and its parts call each other through these members, so a layer's tree, coverage or
// leaf is entered with that layer as the object.
void FBitmap::renderTreeTile16(TileSet16 &colour, Tile16 &alpha, const Point &pos, int n, float scale,
                               bool mayStore)
{
    treeOf<Road16>(this, colour, alpha, pos, n, scale, mayStore);
}

void FBitmap::renderTreeTile8(TileSet8 &colour, Tile8 &alpha, const Point &pos, int n, float scale, bool mayStore)
{
    treeOf<Road8>(this, colour, alpha, pos, n, scale, mayStore);
}

void FBitmap::reducedCoverage16(Tile16 &out, const Point &pos, int flags, int n, float scale)
{
    coverageOf<Road16>(this, out, pos, flags, n, scale);
}

void FBitmap::reducedCoverage8(Tile8 &out, const Point &pos, int flags, int n, float scale)
{
    coverageOf<Road8>(this, out, pos, flags, n, scale);
}

void FBitmap::renderLeafTile16(const Point &pos, TileSet16 &colour, Tile16 &alpha, int n, float scale)
{
    leafOf<Road16>(this, pos, colour, alpha, n, scale);
}

void FBitmap::renderLeafTile8(const Point &pos, TileSet8 &colour, Tile8 &alpha, int n, float scale)
{
    leafOf<Road8>(this, pos, colour, alpha, n, scale);
}

// ---- Readers ------------------------------------------------------------------

void FBitmap::ownAlphaTile(FBitmap *b, Tile8 &tile, Point p, void *)
{
    tile.setUniform(0);
    // The sources in order are a generated tile, a visible alpha mask, and the bounds filled with
    // the default alpha. If generating fails, the bounds are used and the alpha mask is not asked.
    if (b->hasGeneratedTile(p)) {
        Tile16 g;
        if (b->generateTile(g, p)) {
            tile.assignFrom16(g);
            return;
        }
    } else if (b->alphaMask && b->alphaMask->visible) {
        clippedTile8(b->alphaMask, tile, p);
        return;
    }
    IntRect r;
    b->bounds(r);
    Tile16 t;
    t.setRectMask(p.x, p.y, r);
    // The default alpha is applied in 16 bits and narrowed afterwards; the 8-bit reader below
    // applies it to an 8-bit tile.
    t.scaleBy(b->defaultAlpha());
    tile.assignFrom16(t);
}

// Goes through the same sources in the same order as ownAlphaTile, so a change to one usually
// belongs in both.
void FBitmap::ownAlphaTile8(FBitmap *b, Tile8 &tile, Point p, void *)
{
    tile.setUniform(0);
    if (b->hasGeneratedTile(p)) {
        Tile16 g;
        if (b->generateTile(g, p)) {
            tile.assignFrom16(g);
            return;
        }
    } else if (b->alphaMask && b->alphaMask->visible) {
        clippedTile8(b->alphaMask, tile, p);
        return;
    }
    IntRect r;
    b->bounds(r);
    Tile8 t;
    t.setRectMask(p.x, p.y, r);
    t.multiplyValue(b->defaultAlpha());
    tile.assign(t);
}

void FBitmap::boundsMaskTile(FBitmap *b, Tile8 &tile, Point p, void *)
{
    IntRect r;
    b->bounds(r);
    tile.setRectMask(p.x, p.y, r);
}

void FBitmap::planeTileRead(FBitmap *b, Tile8 &tile, Point p, void *)
{
    // A missing or hidden plane reads as 0, whereas reduceChannels fills a child that does not
    // exist with full.
    tile.setUniform(0);
    if (b && b->visible)
        clippedTile8(b, tile, p);
}

void FBitmap::channelTileRead(FBitmap *b, Tile8 &tile, Point p, void *channel)
{
    tile.setUniform(0);
    if (!b || !b->visible)
        return;
    TileSet16 planes;
    // Fetches all planes at 16 bits to keep one, so reducing c channels reads each source tile c
    // times. A channel beyond the planes reads as 0.
    b->getPlaneTiles(planes, p);
    const int i = *static_cast<const int *>(channel);
    if (i < planes.count)
        tile.assignFrom16(planes.tiles[i]);
}

// ---- Root overlays ----------------------------------------------------------------

namespace {

void combinedListRead(FBitmap *b, Tile8 &tile, Point p, void *)
{
    Tile16 t;
    // The cast holds because these three readers are passed to the reducer with the root itself as
    // the bitmap.
    static_cast<FBitmapRoot *>(b)->combinedListTile(t, p);
    tile.assignFrom16(t);
}

void selectionBitsRead(FBitmap *b, Tile8 &tile, Point p, void *)
{
    Tile1 t;
    static_cast<FBitmapRoot *>(b)->selectionBitsTile(t, p);
    tile.assignFrom1Bit(t);
}

void activeSelectionRead(FBitmap *b, Tile8 &tile, Point p, void *)
{
    Tile1 t;
    static_cast<FBitmapRoot *>(b)->activeSelectionTile(t, p);
    tile.assignFrom1Bit(t);
}

// The any-sample zoom of a 1-bit overlay, as bits. The any-sample road
// steps by the scale alone, so a reduction by the integer n goes as 1/n.
void reducedBits(FBitmapRoot *root, Tile1 &out, Point tilePos, int n, float scale, TileReader8 reader)
{
    Tile8 t;
    const float step = n > 0 ? 1.0f / static_cast<float>(n) : scale;
    // The position still goes by n while the step has become 1/n; with n = 4 the scale argument is
    // not used at all.
    reduceTile8(toFixedPosition(tilePos, n, scale), n, step, root, t, reader, nullptr, true, nullptr);
    out.thresholdFrom8(t, 1 << 8);
}

} // namespace

// Without a root the three overlay calls leave out untouched, so the caller has to set it to empty
// beforehand.
void FBitmap::reducedCombinedListTile(Tile16 &out, Point tilePos, int n, float scale)
{
    if (root)
        reduceTile8(toFixedPosition(tilePos, n, scale), n, scale, root, out, combinedListRead, nullptr, false,
                    nullptr);
}

void FBitmap::reducedSelectionBitsTile(Tile1 &out, Point tilePos, int n, float scale)
{
    if (root)
        reducedBits(root, out, tilePos, n, scale, selectionBitsRead);
}

void FBitmap::reducedActiveSelectionTile(Tile1 &out, Point tilePos, int n, float scale)
{
    if (root)
        reducedBits(root, out, tilePos, n, scale, activeSelectionRead);
}

namespace {

// The 8-bit tree renderer at full scale behind compose mode 2.
void renderMode2(FBitmap *bitmap, TileSet8 &planes, Tile8 &coverage, Point tile)
{
    bitmap->renderTreeTile8(planes, coverage, toFixedPosition(tile, 1, 1.0f), 1, 1.0f, true);
}

// The comma expression registers the renderer while statics are initialised and yields true, which
// the exported symbol below takes over.
const bool installed = (FBitmap::setTreeRenderer8(renderMode2), true);

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_display_render_tree_renderer = QZ::installed;
