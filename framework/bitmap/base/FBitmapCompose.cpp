// Composing a tile of a layer tree: coverage, runs of layers with the render
// cache, the luminance tile, blend descriptors and the layer blit; the small
// process-wide switches of compositing.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/ScratchBuf.h"
#include "framework/core/colour/Palette.h"
#include "framework/kernels/blend/BlendModule.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileColor.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <vector>

namespace QZ {

namespace {

using Tile16 = FBitmap::Tile16;
using Tile8 = FBitmap::Tile8;
using Point = FBitmap::Point;

// The path render cache's tiles at full scale.
bool fetchPathTiles(FBitmap *bitmap, TileSet8 &planes, Tile8 &coverage, Point tile)
{
    // Without a cache the result is false and the output tiles stay untouched, which
    // composeLeafTile() takes as nothing rendered.
    FBitmap::PathRenderCache *cache = bitmap->pathRenderCache.get();
    return cache && cache->fetch(1.0f, tile.x, tile.y, planes, coverage);
}

// These switches are shared by the whole process. A null callback turns its feature off:
// treeRenderer8 is tested in composeLayerTile(), strokeRenderer8 in composeLeafTile(), and the two
// stroke hooks in renderStrokeDoc() and attachPathView().
int32_t draftRendering = 0;
FBitmap::TreeRenderer8 treeRenderer8 = nullptr;
FBitmap::StrokeRenderer8 strokeRenderer8 = fetchPathTiles;
FBitmap::StrokeDocRedraw strokeDocRedraw = nullptr;
FBitmap::StrokeViewMaker strokeViewMaker = nullptr;

// Both tests look at the form of the tile, not at its samples: a tile that still holds a block is
// neither zero nor full, even if its samples are all equal. That is why checkUniform() is called
// ahead of such tests below.
bool isZero(const Tile16 &t) { return !t.block && t.value == 0; }
bool isFull(const Tile16 &t) { return !t.block && t.value == 0xFFFF; }

// Handed to renderCache.reset() as the deleter, from this file, where RenderCache is a complete
// type.
void deleteRenderCache(FBitmap::RenderCache *c) { delete c; }

// Planes and coverage of the 8-bit renderers widened to 16 bits.
void widen(TileSet16 &planes, Tile16 &coverage, const TileSet8 &planes8, const Tile8 &coverage8)
{
    planes.clear();
    for (int i = 0; i < planes8.count; ++i) {
        Tile16 t;
        t.assignFrom8(planes8.tiles[i]);
        planes.add(t);
    }
    coverage.assignFrom8(coverage8);
}

// Makes one uniform zero tile per channel, up to four. With 0 channels it just clears the set.
void emptyPlanes(TileSet16 &planes, int channels)
{
    planes.clear();
    for (int i = 0; i < channels && i < 4; ++i)
        planes.add(Tile16(0));
}

// Blends (source, sourceCoverage) into (planes, coverage) by the mask share
// rule: the copy type takes its share before the blend, the other types get
// the coverage before the union and the union is formed after.
void blendByShare(TileSet16 &planes, const ColorModel &model, Tile16 &coverage, const TileSet16 &source,
                  const ColorModel &sourceModel, const Tile16 &sourceCoverage, const BlitParam &d)
{
    Tile16 share;
    if (d.blendType == 1) {
        // The order of the two calls decides which coverage composeTiles16() sees: here the one
        // already united with the source, below the one from before. In the other branch share is
        // a by-product that nobody reads.
        coverage.addMaskShare(sourceCoverage, share);
        composeTiles16(planes, model, source, sourceModel, share, d, coverage, sourceCoverage);
        return;
    }
    composeTiles16(planes, model, source, sourceModel, sourceCoverage, d, coverage, sourceCoverage);
    coverage.addMaskShare(sourceCoverage, share);
}

// The depth the colour conversions work at, for the length of a blit.
struct DepthScope {
    explicit DepthScope(int depth) : saved(getConvertDepth()) { setConvertDepth(depth); }
    ~DepthScope() { setConvertDepth(saved); }
    int32_t saved;
};

} // namespace

// Returns the previous value so that a caller can restore it afterwards. Drafts are drawn for the
// value 1; composeLeafTile() treats other values as normal rendering.
int32_t setDraftRendering(int32_t value)
{
    const int32_t old = draftRendering;
    draftRendering = value;
    return old;
}

int32_t isDraftRendering() { return draftRendering; }

int32_t floorToInt(float value)
{
    // The cast cuts toward zero, so a negative value with a fraction needs one step down: -1.5
    // gives -1 and then -2, while -2.0 stays -2. The value must fit into 32 bits, or the cast is
    // undefined.
    int32_t t = static_cast<int32_t>(value);
    if (value < 0 && static_cast<float>(t) != value)
        --t;
    return t;
}

void FBitmap::setTreeRenderer8(TreeRenderer8 renderer) { treeRenderer8 = renderer; }
void FBitmap::setStrokeRenderer8(StrokeRenderer8 renderer) { strokeRenderer8 = renderer; }

void FBitmap::setStrokeDocHooks(StrokeDocRedraw redraw, StrokeViewMaker maker)
{
    strokeDocRedraw = redraw;
    strokeViewMaker = maker;
}

// Called ahead of the pixel reads, often several times for one request, so the hook should return
// quickly when nothing has changed. A hook that reads this bitmap through the public reads comes
// back here and must cope with that.
void FBitmap::renderStrokeDoc()
{
    if (strokeDocRedraw)
        strokeDocRedraw(this);
}

void FBitmap::attachPathView()
{
    // Needs a document and a registered maker, and stops once a view exists, so repeated calls do
    // not replace the view.
    if (pathDocument && !pathView && strokeViewMaker)
        strokeViewMaker(this);
}
// The base version changes neither tile, so a filter layer without its own version lets what lies
// below it through as it is.
void FBitmap::applyFilterTile(TileSet16 &, Tile16 &, Point, const Tile16 *) {}

// Builds the coverage from the parts named in flags. first stays true until a part has written
// out: that part assigns, the later ones multiply into it, and the layers are united with it. Zero
// ends the work early, since multiplying cannot raise it again. p is a pixel position in this
// layer.
void FBitmap::coverageTile(Tile16 &out, Point p, int flags)
{
    bool first = true;
    if (flags & CoverOwnAlpha) {
        if (hasGeneratedTile(p)) {
            if (!generateTile(out, p))
                out.setUniform(defaultAlpha());
        } else if (alphaMask && alphaMask->visible) {
            alphaMask->getTile(out, p);
        } else {
            out.setUniform(defaultAlpha());
        }
        first = false;
        // Zero own alpha does not end the work while layers are still to be added, because a layer
        // can cover pixels where the bitmap itself is transparent.
        if (isZero(out) && (!(flags & CoverLayers) || layers.count == 0))
            return;
    }
    if (flags & CoverLayers) {
        for (int i = 0; i < layers.count; ++i) {
            FBitmap *l = layers.items[i];
            if (!l || !l->visible)
                continue;
            Tile16 t;
            l->coverageTile(t, p - l->offset, CoverAll);
            if (first) {
                out = t;
                first = false;
            } else {
                // Puts full coverage through t as the mask, which forms the union: a fully
                // covering layer makes out full and an empty one leaves it alone.
                out.putMasked(nullptr, 0xFFFF, t);
            }
        }
        if (!first && isZero(out))
            return;
    }
    if (flags & CoverClipMask) {
        if (clipMask && clipMask->visible) {
            Tile16 c;
            // The clip mask acts through its luminance, and its offset turns p into the mask's own
            // pixels.
            clipMask->compositeLumaTile(c, p - clipMask->offset);
            if (first)
                out = c;
            else
                out.multiplyBy(c);
            first = false;
            if (isZero(out))
                return;
        } else if (first) {
            out.setUniform(0xFFFF);
            first = false;
        }
    }
    if (flags & CoverBounds) {
        if (!unbounded) {
            if (!tileOverlaps(p)) {
                out.setUniform(0);
                return;
            }
            Tile16 r;
            // Clears the part of an edge tile beyond the border. For a width of 100, the tile at x
            // = 64 keeps its columns 0 to 35, which are pixels 64 to 99, and loses 36 to 63.
            r.setRectMask(p.x, p.y, IntRect(0, 0, width - 1, height - 1));
            if (first)
                out = r;
            else
                out.multiplyBy(r);
            first = false;
        } else if (first) {
            out.setUniform(0xFFFF);
            first = false;
        }
    }
    if (flags & CoverOpacity) {
        if (first)
            out.setUniform(opacity);
        else if (opacity == 0)
            out.setUniform(0);
        else if (opacity != 0xFFFF)
            out.scaleBy(opacity);
    }
    // Callers test the result with isZero() and isFull(), which do not look into blocks.
    out.checkUniform();
}

// Gives the common coverage value of a block of tiles, or kMixed as soon as one is mixed or two
// differ. An empty block, with no columns or rows, also gives kMixed.
uint16_t FBitmap::blockUniformity(Point tile, int columns, int rows)
{
    uint16_t common = kMixed;
    bool any = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const uint16_t u = coverageUniformity(Point(tile.x + c * 64, tile.y + r * 64), CoverAll);
            if (u == kMixed)
                return kMixed;
            if (!any) {
                common = u;
                any = true;
            } else if (u != common) {
                return kMixed;
            }
        }
    return common;
}

namespace {

// A layer without layers: its own samples, or in draft mode its path
// document's rendered tiles, under its coverage.
void composeLeafTile(FBitmap *b, TileSet16 &S, Tile16 &A, FBitmap::Point p, int channels)
{
    if (draftRendering == 1 && b->pathDocument) {
        Tile16 q;
        // The path renderer delivers its own coverage, so the layer's own alpha is left out of the
        // flags. q is multiplied in once the rendering succeeds; otherwise S and A stay as the
        // caller passed them.
        b->coverageTile(q, p, FBitmap::CoverOpacity | FBitmap::CoverClipMask | FBitmap::CoverBounds);
        TileSet8 s8;
        Tile8 a8;
        if (b->pathRenderCache && strokeRenderer8 && strokeRenderer8(b, s8, a8, p)) {
            widen(S, A, s8, a8);
            A.multiplyBy(q);
        }
        return;
    }
    b->coverageTile(A, p, FBitmap::CoverOpacity | FBitmap::CoverOwnAlpha | FBitmap::CoverClipMask | FBitmap::CoverBounds);
    // The samples of a tile with no coverage would not show, so they are not read and zero planes
    // take their place.
    if (!isZero(A))
        b->getPlaneTiles(S, p);
    else
        emptyPlanes(S, channels);
}

// Which layers take part: a filter layer only above a visible layer that is
// not one, or alone.
struct ComposeParts {
    // lastVisible stays -1 when no layer is visible. That is also the index of the bitmap's own
    // pixels, so the range planned for a bitmap that is not a group then holds just those.
    int visibleCount = 0, lastVisible = -1, onlyVisible = -1;
};
// part must have room for one entry per layer. For the visible layers filter, plain, filter from
// the bottom up, the marks are 0, 1, 1: the lowest filter has nothing to work on. visibleCount
// counts unmarked filters as well.
ComposeParts markComposeParts(FBitmap *b, uint8_t *part)
{
    ComposeParts c;
    bool nonFilterBelow = false;
    for (int i = 0; i < b->layers.count; ++i) {
        FBitmap *l = b->layers.items[i];
        part[i] = 0;
        if (!l || !l->visible)
            continue;
        ++c.visibleCount;
        c.lastVisible = i;
        c.onlyVisible = i;
        if (!l->isFilterLayer()) {
            part[i] = 1;
            nonFilterBelow = true;
        } else if (nonFilterBelow) {
            part[i] = 1;
        }
    }
    if (c.visibleCount == 1)
        part[c.onlyVisible] = 1;
    return c;
}

struct ComposeRun {
    // Both ends belong to the run, and index -1 stands for the bitmap's own pixels below its
    // layers.
    int first, last;
    bool cached;
};

// The runs of layers firstIndex .. lastVisible: with the cache, the changed
// ones at the bottom form one run, and above them every changed layer and
// every layer that does not compose plainly is a run of its own between the
// runs of the others; a changed layer's grid mark and cached runs are
// cleared on the way. Without the cache one run holds everything.
std::vector<ComposeRun> planComposeRuns(FBitmap *b, int firstIndex, int lastVisible, bool useCache,
                                        FBitmap::Point cellAt)
{
    std::vector<ComposeRun> runs;
    if (!useCache) {
        runs.push_back({firstIndex, lastVisible, false});
        return runs;
    }
    FBitmap::RenderCache *cache = b->renderCache.get();
    // Reads and clears in one step: a second call for the same index and cell returns false unless
    // the mark is set again. Calling it for a layer therefore also drops the cached runs that
    // cache->invalidate() ties to that index, so the result must not be ignored. b->depotCache
    // must exist before the first call.
    auto changed = [&](int index) {
        FBitmap::CacheFBitmapForDepot *d = b->depotCache;
        if (index >= 0) {
            FBitmap *l = b->layers.items[index];
            if (!l)
                return false;
            if (!l->layerDepotCache)
                l->layerDepotCache = new FBitmap::CacheFBitmapForDepot(b);
            d = l->layerDepotCache;
        }
        if (!d->isTileSet(1.0f, cellAt.x, cellAt.y))
            return false;
        d->setTile(1.0f, cellAt.x, cellAt.y, false);
        cache->invalidate(1.0f, cellAt, index);
        return true;
    };
    int i = firstIndex;
    // The loop stops at the first unchanged layer. The loop below asks about that layer again,
    // which does no harm because its mark was not set.
    while (i <= lastVisible && changed(i))
        ++i;
    if (i > firstIndex)
        runs.push_back({firstIndex, i - 1, false});
    int start = i;
    // With the indexes -1 to 4 all plain and just 2 changed, the runs are -1 to 1, 2 to 2 and 3 to
    // 4. The next redraw of layer 2 can then take both neighbours from the cache.
    for (; i <= lastVisible; ++i) {
        bool alone = changed(i);
        if (!alone && i >= 0) {
            FBitmap *l = b->layers.items[i];
            // A longer run is composed by itself before it meets the result below. That works for
            // layers of blend mode 1 in the bitmap's own colours; other modes and filters depend
            // on what lies beneath them, so they stand alone.
            alone = l && (l->blendMode != 1 || l->isFilterLayer() || !(l->colors() == b->colors()));
        }
        if (!alone)
            continue;
        if (i > start)
            runs.push_back({start, i - 1, false});
        runs.push_back({i, i, false});
        start = i + 1;
    }
    if (start <= lastVisible)
        runs.push_back({start, lastVisible, false});
    return runs;
}

// The members of run j that show (starting again above an opaque plain
// layer) composed bottom first into (sr, ar).
void composeRunTile(FBitmap *b, const ComposeRun &run, size_t j, const uint8_t *part, FBitmap::Point p,
                    bool storeRuns, int channels, TileSet16 &sr, Tile16 &ar)
{
    std::vector<int> members;
    for (int idx = run.first; idx <= run.last; ++idx) {
        if (idx < 0) {
            members.push_back(-1);
            continue;
        }
        FBitmap *l = b->layers.items[idx];
        if (!l || !part[idx])
            continue;
        if (l->isFilterLayer()) {
            members.push_back(idx);
            continue;
        }
        // An empty layer is dropped before its pixels are composed. Filter layers were added above
        // without this test, since they act on the result below and not through their own samples.
        const uint16_t u = l->coverageUniformity(p - l->offset, FBitmap::CoverAll);
        if (u == FBitmap::kEmpty)
            continue;
        if (u == FBitmap::kFull && l->blendMode == 1)
            members.clear(); // nothing below it shows
        members.push_back(idx);
    }
    const ColorModel &model = b->colors();
    emptyPlanes(sr, channels);
    for (int idx : members) {
        if (idx < 0) {
            // The bitmap's own pixels get their own alpha and nothing else here. Opacity, clip
            // mask and bounds hold for the layers too, so composeLayerTile() applies them once at
            // the end.
            b->coverageTile(ar, p, FBitmap::CoverOwnAlpha);
            if (!isZero(ar))
                b->getPlaneTiles(sr, p);
            continue;
        }
        FBitmap *l = b->layers.items[idx];
        const FBitmap::Point at = p - l->offset;
        if (l->isFilterLayer() && !l->isActiveLayer()) {
            // In the first run the filter works on what this run has composed so far. In a later
            // run it stands alone and sr is empty, so composeLayerTile() applies it to the merged
            // result instead.
            if (j == 0)
                l->applyFilterTile(sr, ar, at, nullptr);
            continue;
        }
        // With nothing beneath and the same colours there is nothing to blend with, so the layer
        // goes straight into the result. This relies on ar arriving as zero for a new run.
        if (isZero(ar) && l->colors() == model) {
            l->composeLayerTile(sr, ar, at, storeRuns);
            continue;
        }
        TileSet16 t;
        Tile16 c;
        l->composeLayerTile(t, c, at, storeRuns);
        if (isZero(c))
            continue;
        BlitParam d;
        l->blendInfo(d);
        // blendInfo() assigns the whole descriptor, so the position has to be filled in after it.
        d.x = p.x << 16;
        d.y = p.y << 16;
        blendByShare(sr, model, ar, t, l->colors(), c, d);
    }
}

} // namespace

// Composes one tile of this layer and what it holds: S gets the colour planes and A the coverage.
// Runs of layers come from the render cache or from composeRunTile() and are merged from the
// bottom up. storeRuns says whether new results may be stored; lookups happen either way.
void FBitmap::composeLayerTile(TileSet16 &S, Tile16 &A, Point p, bool storeRuns)
{
    if (root && root->composeMode == 2 && treeRenderer8) {
        TileSet8 s8;
        Tile8 a8;
        treeRenderer8(this, s8, a8, p);
        widen(S, A, s8, a8);
        return;
    }
    if (!tileOverlaps(p)) {
        // S is left as it was, so callers have to look at the coverage before they use the planes.
        A.setUniform(0);
        return;
    }
    const int channels = channelCount();
    if (layers.count == 0) {
        composeLeafTile(this, S, A, p, channels);
        return;
    }
    ScratchBuf<uint8_t, 1024> part(layers.count);
    const ComposeParts parts = markComposeParts(this, part.data);
    if (isGroup()) {
        if (parts.visibleCount == 0) {
            emptyPlanes(S, channels);
            A.setUniform(0);
            return;
        }
        // With a single visible layer the group's tile is that layer's tile scaled by the group's
        // opacity. No runs are planned and nothing is stored for the group.
        FBitmap *only = layers.items[parts.onlyVisible];
        if (parts.visibleCount == 1 && only->colorModel.kind != ColorModel::KindIndex) {
            only->composeLayerTile(S, A, p - only->offset, storeRuns);
            A.scaleBy(opacity);
            return;
        }
    }
    Tile16 g;
    // Own alpha and layers are missing from the flags because the runs bring them in. This return
    // comes before planComposeRuns(), so the marks of changed layers are still there for a later
    // call.
    coverageTile(g, p, CoverOpacity | CoverClipMask | CoverBounds);
    if (isZero(g)) {
        emptyPlanes(S, channels);
        A.setUniform(0);
        return;
    }

    // A group has no pixels of its own, so its range starts at layer 0; other bitmaps start at -1.
    const int firstIndex = isGroup() ? 0 : -1;
    const int lastVisible = parts.lastVisible;
    if (!renderCache)
        renderCache.reset(new RenderCache(this), deleteRenderCache);
    if (!depotCache)
        depotCache = new CacheFBitmapForDepot(this);
    // Cache cells lie on the 64-pixel grid, so a tile at another position is composed without the
    // cache. Position 128 falls in cell 128 >> 6 = 2.
    const bool useCache = (p.x & 63) == 0 && (p.y & 63) == 0 && renderCache;
    const Point cellAt(p.x >> 6, p.y >> 6);
    std::vector<ComposeRun> runs = planComposeRuns(this, firstIndex, lastVisible, useCache, cellAt);

    ColorModel &model = colors();
    A.setUniform(0);
    emptyPlanes(S, 0);
    bool resultEmpty = true;
    bool servedWhole = false;
    int storedRuns = 0;
    for (size_t j = 0; j < runs.size(); ++j) {
        ComposeRun &run = runs[j];
        TileSet16 sr;
        Tile16 ar(0);
        if (useCache) {
            // As long as there is no result, a cached run can be fetched straight into S and A
            // without a merge. If it is the one run planned, it covers the full range, and
            // servedWhole prevents it from being stored again at the end.
            if (resultEmpty) {
                if (renderCache.get()->find16(run.first, run.last, 1.0f, cellAt, S, A)) {
                    run.cached = true;
                    resultEmpty = false;
                    servedWhole = runs.size() == 1;
                    continue;
                }
            } else if (renderCache.get()->find16(run.first, run.last, 1.0f, cellAt, sr, ar)) {
                run.cached = true;
            }
        }
        if (!run.cached) {
            composeRunTile(this, run, j, part.data, p, storeRuns, channels, sr, ar);
            const bool wholeRange = run.first == firstIndex && run.last == lastVisible;
            // Stores runs of two or more layers, at most three in one call. The full range is left
            // out here because it is stored after the loop.
            if (useCache && storeRuns && run.last > run.first && !wholeRange && storedRuns < 3) {
                renderCache.get()->store16(run.first, run.last, 1.0f, cellAt, sr, ar);
                ++storedRuns;
            }
        }
        // The run merged into the result.
        FBitmap *head = run.first >= 0 ? layers.items[run.first] : nullptr;
        // The filter needs the merged tiles of the runs below, so it changes S and A in place. Its
        // own sr and ar hold nothing to merge.
        if (head && head->isFilterLayer() && !head->isActiveLayer() && j > 0) {
            head->applyFilterTile(S, A, p - head->offset, nullptr);
            continue;
        }
        if (resultEmpty) {
            S.clear();
            for (int i = 0; i < sr.count; ++i)
                S.add(sr.tiles[i]);
            A = ar;
            resultEmpty = false;
        } else if (!isZero(ar)) {
            BlitParam d;
            // The head may speak for the whole run: a run of several layers above the first one
            // holds layers of blend mode 1, and a layer with another mode is alone in its run.
            if (head)
                head->blendInfo(d);
            d.x = p.x << 16;
            d.y = p.y << 16;
            blendByShare(S, model, A, sr, model, ar, d);
        }
    }
    // The tile is stored before g is multiplied in. What the cache holds is therefore independent
    // of this layer's opacity, clip mask and bounds, and they are applied afresh on each call.
    if (useCache && storeRuns && !servedWhole)
        renderCache.get()->store16(firstIndex, lastVisible, 1.0f, cellAt, S, A);
    // The merge may have left fewer planes than the model has channels, so zero tiles fill the set
    // up to at most four.
    while (S.count < channels && S.count < 4)
        S.add(Tile16(0));
    A.multiplyBy(g);
}

// Used for clip masks. One channel without an alpha mask already is the luminance and is passed on
// without its coverage. In the other cases the luminance is multiplied by the coverage, so
// transparent pixels count as black.
void FBitmap::compositeLumaTile(Tile16 &out, Point p)
{
    TileSet16 s;
    Tile16 a;
    if (channelCount() == 1 && !alphaMask) {
        if (layers.count == 0) {
            getTile(out, p);
            return;
        }
        composeLayerTile(s, a, p, true);
        out = s.count > 0 ? s.tiles[0] : Tile16(0);
        return;
    }
    composeLayerTile(s, a, p, true);
    if (s.count == 1) {
        out = s.tiles[0];
        if (!isFull(a))
            out.multiplyBy(a);
        return;
    }
    TileRGB16 t;
    t.fromColorModel(s, colors());
    lumaTile(out, t.red, t.green, t.blue);
    out.multiplyBy(a);
}

// blendInfo() takes a negative index as no such module.
int FBitmap::moduleIndex() const { return BlendModule::find(moduleName.c_str(), moduleKey); }

// Fills in the type and the module data but no tile position; the compose functions set that for
// each tile. The size passed for a module is the parent's, or 0 by 0 without a parent.
FBitmap::BlitParam &FBitmap::blendInfo(BlitParam &out) const
{
    if (blendMode == 4096) {
        const int index = moduleIndex();
        if (index >= 0) {
            out = BlitParam(4096, index, moduleParams.count, moduleParams.data, parent ? parent->width : 0,
                            parent ? parent->height : 0);
            return out;
        }
        // A module that is not found falls back to type 1, the copy type, so the layer still
        // shows.
        out = BlitParam(1, -1, 0, nullptr, 0, 0);
        return out;
    }
    out = BlitParam(blendMode, -1, 0, nullptr, 0, 0);
    return out;
}

void FBitmap::invalidateBlitTile(FBitmap *target, Point p, const IntRect &area, bool invalidate)
{
    if (!invalidate)
        return;
    IntRect r(p.x, p.y, p.x + 63, p.y + 63);
    r.intersect(area);
    if (!r.isValid())
        return;
    // composeFrom() writes its tiles with invalidation off and sends the notices from here, cut to
    // the blit's area. The editable children and alpha mask are told as well, since the write may
    // have changed their pixels.
    target->invalidateRect(r, true);
    for (int i = 0; i < target->childCount(); ++i) {
        FBitmap *c = target->childAt(i);
        if (c && c->editable)
            c->invalidateRect(r, true);
    }
    if (target->alphaMask && target->alphaMask->editable)
        target->alphaMask->invalidateRect(r, true);
}

namespace {

// The pixel area a blit changes, in the layer's pixels moved by the mask
// offset k: inside the clip (and the bounded masks) when there is one, else
// the layer list's bounds narrowed to a bounded source and, keeping the
// parent's transparency, its alpha mask's opaque bounds.
IntRect blitArea(FBitmap *b, FBitmap *source, const Array<FBitmap *> &masks, const IntRect *clip,
                 FBitmap::Point k, bool keepTransparency)
{
    IntRect area;
    // The clip is given in the moved pixels, so the layer's bounds are shifted by k before the two
    // meet. Hidden and unbounded masks set no limit.
    if (clip) {
        b->bounds(area);
        area += k;
        area.intersect(*clip);
        for (int i = 0; i < masks.count; ++i) {
            FBitmap *m = masks.items[i];
            if (!m || !m->visible || !m->isBounded())
                continue;
            IntRect mb;
            m->bounds(mb);
            mb += m->offset;
            area.intersect(mb);
        }
        return area;
    }
    IntRect tiles;
    layerListBounds(area, tiles, b, masks, &k);
    if (source->isBounded()) {
        IntRect sb;
        source->bounds(sb);
        sb += source->offset;
        sb += k;
        area.intersect(sb);
    }
    // The parent and its alpha mask are used without a test: composeFrom() sets keepTransparency
    // just when both exist.
    if (keepTransparency) {
        IntRect ob;
        b->parent->alphaMask->opaqueBounds(ob, 0);
        ob += k;
        area.intersect(ob);
    }
    return area;
}

// Blend code -1: the pixels under the mask tile become transparent (the
// alpha tile kept at its own depth, the planes cleared where it reaches 0).
void eraseUnderMask(FBitmap *b, FBitmap *alpha, const Tile16 &mk, FBitmap::Point p, int alphaBits)
{
    // Under a full mask nothing of the old tile remains, so it is overwritten without being read.
    if (isFull(mk)) {
        TileSet16 empty;
        emptyPlanes(empty, b->channelCount());
        b->putPlaneTiles(empty, p, false);
        alpha->putTile(Tile16(0), p, false);
        return;
    }
    Tile16 at;
    alpha->getTile(at, p);
    // Alpha is multiplied by what the mask leaves over: full alpha under a mask of 0x4000 ends at
    // 0xBFFF.
    Tile16 inverse = mk;
    inverse.invert();
    at.multiplyBy(inverse);
    // The rounding to the alpha's own depth has to come before the planes are cleared. Otherwise a
    // small value that rounds to 0 when stored would leave its colour behind in a transparent
    // pixel.
    if (alphaBits == 1) {
        at.threshold(0x8000);
    } else if (alphaBits == 8) {
        Tile8 narrow;
        narrow.assignFrom16(at);
        at.assignFrom8(narrow);
    }
    TileSet16 planes;
    b->getPlaneTiles(planes, p);
    Tile16 binary = at;
    // A threshold of 1 turns nonzero alpha into full, so the planes keep their samples unscaled
    // where some alpha remains.
    binary.threshold(1);
    for (int i = 0; i < planes.count; ++i)
        planes.tiles[i].multiplyBy(binary);
    b->putPlaneTiles(planes, p, false);
    alpha->putTile(at, p, false);
}

} // namespace

// Blends source into this layer tile by tile. For each tile the masks are gathered in mk, the
// source is composed, both are combined with the old planes and alpha, and the result is written
// back. The source's offset counts from this layer's origin. With withAlpha off, the alpha mask is
// neither read nor written.
void FBitmap::composeFrom(BlitParam d, FBitmap *source, const Array<FBitmap *> &masks, bool withAlpha,
                          bool invalidate, const IntRect *clip, const Point *maskOffset)
{
    if (!source)
        return;
    // True while this layer is its parent's stroke mask and the parent's alpha mask is locked. The
    // blit then stays within pixels that are not fully transparent in the parent.
    const bool keepTransparency =
        parent && parent->strokeMask == this && parent->alphaMask && !parent->alphaMask->editable;
    if (!visible || !editable)
        return;
    FBitmap *alpha = withAlpha ? alphaMask : nullptr;
    const Point k = maskOffset ? *maskOffset : Point(0, 0);
    auto shown = [](const FBitmap *m) { return m && m->visible; };

    IntRect area = blitArea(this, source, masks, clip, k, keepTransparency);
    if (!area.isValid())
        return;
    // Returns to the layer's own pixels, which the tile loops and the notices use.
    area -= k;
    // floorDiv keeps negative positions in the right tile: -10 lies in tile -1, where plain
    // division would give 0. The area's edges are inclusive, so right = 127 ends at tile 1.
    const int left = floorDiv(area.left, 64), right = floorDiv(area.right, 64);
    const int top = floorDiv(area.top, 64), bottom = floorDiv(area.bottom, 64);
    if (left > right || top > bottom)
        return;

    DepthScope depth(sampleBits(8));
    const bool indexed = colorModel.kind == ColorModel::KindIndex;
    if (indexed) {
        Palette *pal = colors().palette;
        // Colours cannot be turned into palette indexes without the inverse map, so the blit ends
        // before a pixel is touched.
        if (!pal || pal->buildInverseMap() == 0)
            return;
    }
    const int alphaBits = alpha ? alpha->sampleBits(16) : 16;
    ColorModel &model = colors();
    IntRect own(0, 0, width - 1, height - 1);

    for (int ty = top; ty <= bottom; ++ty)
        for (int tx = left; tx <= right; ++tx) {
            const Point p(tx * 64, ty * 64);
            bool skip = false;
            for (int i = 0; i < masks.count && !skip; ++i) {
                FBitmap *m = masks.items[i];
                // A cheap test ahead of the costly step: one visible mask that is empty here rules
                // the tile out before the source is composed.
                if (shown(m) && m->tileUniformity(p - m->offset + k) == kEmpty)
                    skip = true;
            }
            if (skip)
                continue;
            TileSet16 bs;
            Tile16 bc;
            source->composeLayerTile(bs, bc, p - source->offset, true);

            Tile16 mk(0xFFFF);
            if (!unbounded)
                mk.setRectMask(p.x, p.y, own);
            for (int i = 0; i < masks.count && !skip; ++i) {
                FBitmap *m = masks.items[i];
                if (!shown(m))
                    continue;
                const Point at = p - m->offset + k;
                Tile16 mt;
                m->getTile(mt, at);
                if (m->parent && m->parent->alphaMask == m)
                    mt.threshold(1); // an alpha mask counts as binary
                if (isZero(mt)) {
                    skip = true;
                    break;
                }
                mk.multiplyBy(mt);
                // Pixels beyond the bounds of a bounded mask count as masked out. The rectangle is
                // tested in the mask's own pixels, hence at and not p.
                if (m->isBounded()) {
                    IntRect mb;
                    m->bounds(mb);
                    Tile16 r;
                    r.setRectMask(at.x, at.y, mb);
                    mk.multiplyBy(r);
                }
            }
            if (skip)
                continue;
            if (keepTransparency) {
                Tile16 pt;
                parent->alphaMask->getTile(pt, p);
                pt.threshold(1);
                mk.multiplyBy(pt);
            }
            if (d.blendType == -2 && !source->unbounded) {
                // Replacing changes the source's own area only: outside it
                // the source has nothing to put in.
                const IntRect written(source->offset.x, source->offset.y, source->offset.x + source->width - 1,
                                      source->offset.y + source->height - 1);
                Tile16 r;
                r.setRectMask(p.x, p.y, written);
                mk.multiplyBy(r);
            }
            // Palette indexes cannot be mixed in part, so each pixel is either taken or left,
            // split at half coverage.
            if (indexed)
                mk.threshold(0x8000);
            mk.checkUniform();
            if (isZero(mk))
                continue;

            // Erasing works on the alpha mask; without one the tile is left as it is.
            if (d.blendType == -1) {
                if (!alpha)
                    continue;
                eraseUnderMask(this, alpha, mk, p, alphaBits);
                invalidateBlitTile(this, p, area, invalidate);
                continue;
            }
            // An opaque source under a full mask in the same colours replaces the tile outright,
            // so neither the old planes nor the old alpha are read.
            if (d.blendType == 1 && isFull(mk) && isFull(bc) && alpha && source->colors() == model) {
                putPlaneTiles(bs, p, false); // the source's blocks, shared
                alpha->putTile(Tile16(0xFFFF), p, false);
                invalidateBlitTile(this, p, area, invalidate);
                continue;
            }
            TileSet16 ts;
            getPlaneTiles(ts, p);
            // A layer without an alpha mask counts as opaque.
            Tile16 ta(0xFFFF);
            if (alpha)
                alpha->getTile(ta, p);
            if (d.blendType == -2) {
                // The new alpha must be ready before share is divided by it. share is the source's
                // part of the final coverage: full source at half mask over transparent pixels
                // gives alpha 0.5 and share 0.5 / 0.5 = 1, so the colour is all source. Over
                // opaque pixels alpha stays 1 and share is 0.5.
                ta.putMasked(bc.data(), bc.value, mk);
                Tile16 share = bc;
                share.multiplyBy(mk);
                share.divideBy(ta);
                composeTiles16(ts, model, bs, source->colors(), share, BlitParam(), ta, bc);
            } else {
                bc.multiplyBy(mk);
                bc.checkUniform();
                if (isZero(bc))
                    continue;
                // A copy, because position and canvas size belong to this tile and target while d
                // serves the whole loop.
                BlitParam dd = d;
                dd.x = p.x << 16;
                dd.y = p.y << 16;
                dd.canvasWidth = width;
                dd.canvasHeight = height;
                blendByShare(ts, model, ta, bs, source->colors(), bc, dd);
            }
            for (int i = 0; i < ts.count; ++i)
                ts.tiles[i].checkUniform();
            // Invalidation is off here, but the write guard and the undo notice of putPlaneTiles()
            // and putTile() still apply.
            putPlaneTiles(ts, p, false);
            if (alpha)
                alpha->putTile(ta, p, false);
            invalidateBlitTile(this, p, area, invalidate);
        }
}

bool FBitmap::isCoveredAt(Point p)
{
    if (!visible || (!unbounded && (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)))
        return false;
    // Finds the tile's corner, also for negative positions. For p = (70, 3) the corner is (64, 0)
    // and the index is 3 * 64 + 6 = 198; for p.x = -5 the corner is -64 and the column 59.
    const Point at(floorDiv(p.x, 64) * 64, floorDiv(p.y, 64) * 64);
    Tile16 t(0);
    coverageTile(t, at, CoverAll);
    const int i = (p.y - at.y) * 64 + (p.x - at.x);
    return (t.block ? t.data()[i] : t.value) != 0;
}

// Returns the coverage at p and puts the composed colour in out. Outside the layer out becomes an
// empty RGB colour; at a transparent pixel inside, out is not changed, so check the result before
// using it.
uint16_t FBitmap::colorAt(Point p, FColor &out)
{
    if (!unbounded && (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)) {
        out = FColor();
        out.kind = ColorModel::KindRGB;
        return 0;
    }
    const Point at(floorDiv(p.x, 64) * 64, floorDiv(p.y, 64) * 64);
    TileSet16 planes;
    Tile16 coverage(0);
    // Composes a whole tile for one pixel, with storing turned off so that a single lookup does
    // not fill the render cache.
    composeLayerTile(planes, coverage, at, false);
    const int i = (p.y - at.y) * 64 + (p.x - at.x);
    const uint16_t c = coverage.block ? coverage.data()[i] : coverage.value;
    if (c == 0)
        return 0;
    PlaneValues values;
    for (int k = 0; k < planes.count && k < PlaneValues::kMaxPlanes; ++k) {
        const Tile16 *t = planes.tile(k);
        values.add(t->block ? t->data()[i] : t->value);
    }
    out = FColor(values, colors().kind);
    return c;
}

// Blends this layer into its parent with its own blend settings and no extra masks. The layer
// itself stays in the tree.
void FBitmap::mergeIntoParent()
{
    if (!parent || !visible)
        return;
    FBitmap *target = parent;
    // composeFrom() does nothing on a hidden target, so a hidden parent is shown for the length of
    // the blit and hidden again after it.
    const bool wasHidden = !target->visible;
    if (wasHidden)
        target->changeVisible(true, true);
    BlitParam d;
    blendInfo(d);
    MaskList masks;
    target->composeFrom(d, this, masks, true, true, nullptr, nullptr);
    if (wasHidden)
        target->changeVisible(false, true);
}

int FBitmap::sampleBits(int defaultBits) const
{
    const FBitmap *b = this;
    // A layer that is not of a plain bit kind takes the depth of its first existing child, step by
    // step downwards. If the chain ends without finding one, the caller's default is returned.
    while (!b->isNBit()) {
        const FBitmap *c = nullptr;
        for (int i = 0; i < b->childCount() && !c; ++i)
            c = b->childAt(i);
        if (!c)
            return defaultBits;
        b = c;
    }
    switch (b->kind()) {
    case Kind1Bit:
        return 1;
    case Kind8Bit:
    case KindIndex:
        return 8;
    case Kind16Bit:
        return 16;
    default:
        return defaultBits;
    }
}

} // namespace QZ
