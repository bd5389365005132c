// Composing tiles of layer trees of RGB layers (offsets, opacity, alpha and
// clip masks, nested groups, the copy type) against a per-pixel reference,
// with the render cache on and off and after a layer changes; the layer
// blit and the coverage predictions.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/bitmap/base/ScratchTiles.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/RenderTilePool.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;
// Two tiles of 64 each way, so the 64-step loops over the canvas visit four whole tiles and never
// a partial one.
constexpr int kCanvas = 128;

// A tile without a block is uniform: its one sample stands in value for every index, so the index
// counts only when a block is there.
unsigned at(const Tile16 &t, int i) { return t.block ? t.data()[i] : t.value; }

// Each plane holds w * h samples row by row, and the rows are written one span at a time. The
// pointer array has room for four planes, so callers must pass no more than that.
void writeRows(FBitmap *b, const std::vector<std::vector<uint16_t>> &planes, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const uint16_t *rows[4];
        for (size_t p = 0; p < planes.size(); ++p)
            rows[p] = &planes[p][static_cast<size_t>(y) * w];
        b->writeSpan(Point(0, y), w, rows, false);
    }
}

// Smooth planes stay within 4096 steps above a random base and wrap at 16 bits: base 0xFFF0 plus
// 0x20 gives 0x0010. The base is drawn for noisy planes too, so either kind takes 1 + w * h
// numbers from the generator.
std::vector<uint16_t> randomPlane(std::mt19937 &rng, int w, int h, bool smooth)
{
    std::vector<uint16_t> v(static_cast<size_t>(w) * h);
    const unsigned base = rng() & 0xFFFF;
    for (auto &s : v)
        s = static_cast<uint16_t>(smooth ? (base + (rng() % 4096)) & 0xFFFF : rng() & 0xFFFF);
    return v;
}

// An RGB layer with random samples, and what the reference reads of it.
FBitmap *randomRgb(std::mt19937 &rng, int w, int h)
{
    auto *b = new FBitmapRGB(w, h, 0, 16, true);
    // The braced list is evaluated from left to right, so two generators in the same state give
    // the same three planes in the same order.
    writeRows(b, {randomPlane(rng, w, h, false), randomPlane(rng, w, h, false), randomPlane(rng, w, h, false)}, w,
              h);
    return b;
}

// Colour is on the 0 to 65535 scale and not multiplied by coverage; coverage runs from 0 to 1.
struct Px {
    double c[3];
    double a;
};

// Points outside the bitmap read as 0, so a mask hides whatever it does not reach.
double sampleOf(FBitmap *b, int x, int y)
{
    if (x < 0 || y < 0 || x >= b->width || y >= b->height)
        return 0;
    return b->getSample(Point(x, y));
}

// The look of one pixel of a node, in its own coordinates.
Px reference(FBitmap *b, int x, int y)
{
    Px out{{0, 0, 0}, 0};
    if (!b->visible)
        return out;
    if (b->isGroup()) {
        int shown = 0;
        // The visible layers are counted before any is composed, because the cut at the group's
        // bounds further down depends on there being more than one.
        for (int i = 0; i < b->layerCount(); ++i)
            shown += b->layerAt(i) && b->layerAt(i)->visible;
        for (int i = 0; i < b->layerCount(); ++i) {
            FBitmap *l = b->layerAt(i);
            if (!l || !l->visible)
                continue;
            // A layer's offset is relative to its parent, so subtracting it at each level brings
            // the point into the layer's own coordinates.
            const Px p = reference(l, x - l->offset.x, y - l->offset.y);
            // Layers go from the bottom up. Coverage unites as a + p - a * p, and the colour moves
            // towards the upper layer by its share of the union: 0.5 over 0.5 gives 0.75, and the
            // colour moves two thirds of the way.
            const double u = out.a + p.a - out.a * p.a;
            // Where both are fully transparent the union is 0, and the share would be a division
            // by zero.
            if (u > 0)
                for (int c = 0; c < 3; ++c)
                    out.c[c] += (p.c[c] - out.c[c]) * (p.a / u);
            out.a = u;
        }
        // Only a group showing two or more layers is cut at its own bounds; a single visible layer
        // may reach beyond them. Clearing the coverage is enough, since a colour with coverage 0
        // has no weight in the parent or in the comparison.
        if (shown > 1 && (x < 0 || y < 0 || x >= b->width || y >= b->height))
            out.a = 0;
        // The group's opacity scales the united result once, not each layer, which would give
        // another coverage where layers overlap.
        out.a *= b->opacity / 65535.0;
        return out;
    }
    if (x < 0 || y < 0 || x >= b->width || y >= b->height)
        return out;
    PlaneValues v;
    b->getSamples(Point(x, y), v);
    for (int c = 0; c < 3; ++c)
        out.c[c] = v.values[c];
    // The alpha mask shares the layer's coordinates, while the clip mask has an offset of its own.
    // Mask and opacity factors multiply: alpha 0x8000 and opacity 0x8000 without a clip mask leave
    // about a quarter.
    out.a = b->alphaMask ? sampleOf(b->alphaMask, x, y) / 65535.0 : 1.0;
    if (FBitmap *clip = b->getClipMask())
        out.a *= sampleOf(clip, x - clip->offset.x, y - clip->offset.y) / 65535.0;
    out.a *= b->opacity / 65535.0;
    return out;
}

// A random tree: a group of two to four RGB layers and perhaps a nested
// group, every layer at its own offset, some with opacity, alpha or clip.
std::unique_ptr<FBitmapGroup> randomTree(std::mt19937 &rng)
{
    auto root = std::make_unique<FBitmapGroup>(kCanvas, kCanvas, 0);
    root->colorModel.set(ColorModel::KindRGB, nullptr, false);
    // Offsets run from -20 to 59 and sizes from 30 to 99, so layers can stick out over any edge of
    // the canvas. What is drawn depends on the generator alone, which is what lets two equal
    // generators build equal trees.
    auto decorate = [&](FBitmap *l) {
        l->setOffset(Point(static_cast<int>(rng() % 80) - 20, static_cast<int>(rng() % 80) - 20), false);
        if (rng() % 2)
            l->setOpacity(static_cast<uint16_t>(rng() & 0xFFFF), false);
        // About one layer in three gets an alpha mask, noisy or smooth with even chances; the clip
        // mask below is decided separately and is always smooth.
        if (rng() % 3 == 0) {
            l->createAlphaMask(0xFFFF, 16);
            writeRows(l->alphaMask, {randomPlane(rng, l->width, l->height, rng() % 2)}, l->width, l->height);
        }
        if (rng() % 3 == 0) {
            l->createClipMask(0xFFFF, 16);
            writeRows(l->getClipMask(), {randomPlane(rng, l->width, l->height, true)}, l->width, l->height);
        }
    };
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i) {
        // Each child has one chance in four of being a group, so a tree may hold none or several.
        if (rng() % 4 == 0) {
            auto *g = new FBitmapGroup(kCanvas, kCanvas, 0);
            g->colorModel.set(ColorModel::KindRGB, nullptr, false);
            // One or two layers, so that both the uncut single-layer group and the group cut at
            // its bounds turn up.
            const int m = 1 + static_cast<int>(rng() % 2);
            for (int k = 0; k < m; ++k) {
                FBitmap *l = randomRgb(rng, 30 + static_cast<int>(rng() % 70), 30 + static_cast<int>(rng() % 70));
                decorate(l);
                g->addLayer(l, false);
            }
            if (rng() % 2)
                g->setOpacity(static_cast<uint16_t>(rng() & 0xFFFF), false);
            root->addLayer(g, false);
            continue;
        }
        FBitmap *l = randomRgb(rng, 30 + static_cast<int>(rng() % 70), 30 + static_cast<int>(rng() % 70));
        decorate(l);
        root->addLayer(l, false);
    }
    return root;
}

// Each tile takes 4 * 4096 entries, tiles following each other row by row; the whole canvas makes
// 65536.
struct Composed {
    std::vector<unsigned> samples; // 3 planes then coverage, per tile
};

Composed composeAll(FBitmap *root)
{
    Composed c;
    for (int ty = 0; ty < kCanvas; ty += 64)
        for (int tx = 0; tx < kCanvas; tx += 64) {
            // The set and the coverage are new for every tile, so nothing can carry over from the
            // tile before.
            TileSet16 s;
            Tile16 a;
            root->composeLayerTile(s, a, Point(tx, ty), true);
            // A plane the result lacks is recorded as zeros, which keeps every tile at the fixed
            // length by which worstDifference steps.
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < 4096; ++i)
                    c.samples.push_back(p < s.count ? at(s.tiles[p], i) : 0);
            for (int i = 0; i < 4096; ++i)
                c.samples.push_back(at(a, i));
        }
    return c;
}

// Differences against the reference at 8-bit display precision: coverage,
// and the colour weighted by coverage.
int worstDifference(FBitmap *root, const Composed &c)
{
    // The result is the largest difference found, rounded to whole steps of 255. The tree is read
    // as it is now, so a composition must be checked before the tree changes again.
    int worst = 0;
    size_t base = 0;
    for (int ty = 0; ty < kCanvas; ty += 64)
        for (int tx = 0; tx < kCanvas; tx += 64) {
            for (int i = 0; i < 4096; ++i) {
                // Index 130 is column 2 of row 2 in the tile.
                const Px r = reference(root, tx + i % 64, ty + i / 64);
                // Coverage lies behind the three colour planes, at 12288 entries from the start of
                // the tile.
                const double a = c.samples[base + 3 * 4096 + i] / 65535.0;
                worst = std::max(worst, static_cast<int>(std::fabs(a * 255 - r.a * 255) + 0.5));
                for (int p = 0; p < 3; ++p) {
                    // Dividing by 257 takes 65535 to 255. Weighting by coverage keeps the colour
                    // of nearly transparent pixels, which hardly shows, from counting as a
                    // difference.
                    const double got = c.samples[base + p * 4096 + i] * a / 257.0;
                    const double want = r.c[p] * r.a / 257.0;
                    worst = std::max(worst, static_cast<int>(std::fabs(got - want) + 0.5));
                }
            }
            base += 4 * 4096;
        }
    return worst;
}

// The tile pool is shared by the whole program, so the setting lasts only as long as the scope.
// The destructor sets both limits to 0 rather than to what they were before.
struct PoolScope {
    explicit PoolScope(bool on) { renderTilePool.configure(on ? 1 << 24 : 0, on ? 400 : 0); }
    ~PoolScope() { renderTilePool.configure(0, 0); }
};

} // namespace

// One layer of the tree changes: new samples, or a group's opacity.
void changeOneLayer(FBitmap *root, std::mt19937 &rng)
{
    // The tree must have at least one layer, as the remainder by a count of 0 is undefined. Called
    // with equal generators on equal trees, this makes the same change to both.
    FBitmap *l = root->layerAt(static_cast<int>(rng() % root->layerCount()));
    if (l->isGroup()) {
        // Groups hold no samples of their own to rewrite here, so their look is changed through
        // the opacity: 65535 becomes 32767.
        l->setOpacity(static_cast<uint16_t>(l->opacity / 2), true);
        return;
    }
    writeRows(l, {randomPlane(rng, l->width, l->height, false), randomPlane(rng, l->width, l->height, false),
                  randomPlane(rng, l->width, l->height, false)},
              l->width, l->height);
    // Invalidation comes after the last row, so that it covers the new samples and the next
    // compose does not reuse tiles made from the old ones.
    l->invalidateAll(true);
}

TEST(ComposeTree, RandomTreesMatchThePerPixelReference)
{
    // A fixed seed makes each run build the same twelve pairs of trees.
    std::mt19937 rng(2024);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The same tree twice: one composed with the render cache, one without.
        std::mt19937 twin = rng;
        // Building from rng and then from its copy leaves both generators in the same state, so
        // the later changeOneLayer calls pick the same layer and samples for both trees.
        auto cached = randomTree(rng);
        auto plain = randomTree(twin);
        std::vector<Composed> withCache, without;
        {
            PoolScope pool(true);
            withCache.push_back(composeAll(cached.get()));
            withCache.push_back(composeAll(cached.get())); // served from the cache
            changeOneLayer(cached.get(), rng);
            withCache.push_back(composeAll(cached.get()));
            withCache.push_back(composeAll(cached.get()));
        }
        {
            PoolScope pool(false);
            without.push_back(composeAll(plain.get()));
            // The check stands before the change because the reference reads the live tree;
            // afterwards it would describe other samples.
            EXPECT_LE(worstDifference(plain.get(), without[0]), 1);
            without.push_back(composeAll(plain.get()));
            changeOneLayer(plain.get(), twin);
            without.push_back(composeAll(plain.get()));
            without.push_back(composeAll(plain.get()));
        }
        // The compose after a change splits the layers at the changed one,
        // with the cache and without. The one after that is served whole
        // from the cache, which holds the split composition, while without
        // the cache the layers are composed in one run again: the two may
        // differ in the lowest bits and each stays with the reference.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(withCache[k].samples, without[k].samples) << k;
        // From here on the reference sees the changed tree, so only the third and fourth
        // compositions can be held against it. One step of 255 is allowed for rounding.
        EXPECT_LE(worstDifference(plain.get(), without[2]), 1);
        EXPECT_LE(worstDifference(plain.get(), without[3]), 1);
        EXPECT_LE(worstDifference(cached.get(), withCache[3]), 1);
    }
}

TEST(ComposeTree, CoveragePredictionOfATile)
{
    constexpr int kAll = FBitmap::CoverAll;
    // Each flag stands for one thing the prediction takes into account; taking it out shows what
    // the answer is when that thing is not asked about.
    constexpr int kNoOpacity = FBitmap::CoverAll & ~FBitmap::CoverOpacity;
    constexpr int kNoOwnAlpha = FBitmap::CoverAll & ~FBitmap::CoverOwnAlpha;
    const uint16_t E = FBitmap::kEmpty, M = FBitmap::kMixed, F = FBitmap::kFull;
    auto none = [](FBitmap &) {};
    // The single sample at (70, 70) lies in the tile at (64, 64), which becomes mixed, while the
    // tile at (0, 0) keeps its uniform alpha.
    auto alphaWithOneSample = [](FBitmap &l) {
        l.createAlphaMask(0xFFFF, 16);
        const uint16_t v = 0x1234;
        const uint16_t *row = &v;
        l.alphaMask->writeSpan(Point(70, 70), 1, &row, false);
    };
    // Moved 100 to the right, the mask starts beyond the tile at (0, 0), which ends at column 63.
    auto clipMovedAway = [](FBitmap &l) {
        l.createClipMask(0xFFFF, 16);
        l.getClipMask()->setOffset(Point(100, 0), false);
    };
    struct Case {
        const char *name;
        std::function<void(FBitmap &)> setup;
        // Upper left corner of a 64 x 64 tile in the layer's coordinates. On a 200 wide layer 136
        // + 64 = 200 still fits, while 137 crosses the edge.
        Point tile;
        int flags;
        uint16_t expected;
    };
    // A 200 x 200 RGB layer: its last column and row are 199.
    const std::vector<Case> cases = {
        {"opaque, well inside", none, Point(0, 0), kAll, F},
        {"last column on the right edge", none, Point(136, 0), kAll, F},
        {"last row on the bottom edge", none, Point(0, 136), kAll, F},
        {"crossing the right edge", none, Point(137, 0), kAll, M},
        {"crossing the bottom edge", none, Point(0, 137), kAll, M},
        {"crossing the left edge", none, Point(-63, 0), kAll, M},
        {"right of the bounds", none, Point(200, 0), kAll, E},
        {"above the bounds", none, Point(0, -64), kAll, E},
        {"right of the bounds, bounds not asked", none, Point(200, 0), kNoOpacity & ~FBitmap::CoverBounds, M},
        {"opacity below full", [](FBitmap &l) { l.setOpacity(0xFFFE, false); }, Point(0, 0), kAll, M},
        {"opacity below full, not asked", [](FBitmap &l) { l.setOpacity(0x8000, false); }, Point(0, 0), kNoOpacity,
         F},
        {"opacity 0", [](FBitmap &l) { l.setOpacity(0, false); }, Point(0, 0), kAll, E},
        {"lighten", [](FBitmap &l) { l.setBlendMode(5, nullptr); }, Point(0, 0), kNoOpacity, M},
        {"clip mask full", [](FBitmap &l) { l.createClipMask(0xFFFF, 16); }, Point(0, 0), kAll, M},
        // The clip mask's luminance is not predicted, only where it is absent.
        {"clip mask black", [](FBitmap &l) { l.createClipMask(0, 16); }, Point(0, 0), kAll, M},
        {"clip mask moved off the tile", clipMovedAway, Point(0, 0), kAll, E},
        {"clip mask moved off the tile, not asked", clipMovedAway, Point(0, 0), kAll & ~FBitmap::CoverClipMask, F},
        {"clip mask hidden",
         [](FBitmap &l) {
             l.createClipMask(0, 16);
             // The mask is black, so the tile counts as full only if a hidden mask is left out
             // altogether.
             l.getClipMask()->visible = 0;
         },
         Point(0, 0), kAll, F},
        {"alpha mask full", [](FBitmap &l) { l.createAlphaMask(0xFFFF, 16); }, Point(0, 0), kAll, F},
        {"alpha mask empty", [](FBitmap &l) { l.createAlphaMask(0, 16); }, Point(0, 0), kAll, E},
        {"alpha mask empty, not asked", [](FBitmap &l) { l.createAlphaMask(0, 16); }, Point(0, 0), kNoOwnAlpha, F},
        {"alpha mask mixed in the tile", alphaWithOneSample, Point(64, 64), kAll, M},
        {"alpha mask mixed elsewhere", alphaWithOneSample, Point(0, 0), kAll, F},
        {"alpha mask partly translucent",
         [](FBitmap &l) { l.createAlphaMask(0x8000, 16); }, Point(0, 0), kAll, M},
        {"hidden", [](FBitmap &l) { l.visible = 0; }, Point(0, 0), kAll, E},
    };
    for (const Case &c : cases) {
        // Every case starts from a new layer, so no setup leaks into the next one.
        FBitmapRGB l(200, 200, 0, 16, true);
        c.setup(l);
        EXPECT_EQ(l.coverageUniformity(c.tile, c.flags), c.expected) << c.name;
    }
}

TEST(ComposeTree, CoveragePredictionOfAGroupUnitesItsLayers)
{
    FBitmapGroup g(256, 256, 0);
    g.colorModel.set(ColorModel::KindRGB, nullptr, false);
    // At half opacity this layer covers the whole group but can never make a tile full by itself.
    auto *low = new FBitmapRGB(256, 256, 0, 16, true);
    low->setOpacity(0x8000, false);
    g.addLayer(low, false);
    EXPECT_EQ(g.coverageUniformity(Point(0, 0), FBitmap::CoverAll), FBitmap::kMixed);
    auto *high = new FBitmapRGB(128, 128, 0, 16, true);
    // The opaque layer spans columns 64 to 191 and rows 0 to 127. One full layer is enough to make
    // the tile at (64, 0) full, whereas the tile at (0, 0) still has only the translucent one.
    high->setOffset(Point(64, 0), false);
    g.addLayer(high, false);
    EXPECT_EQ(g.coverageUniformity(Point(64, 0), FBitmap::CoverAll), FBitmap::kFull);
    EXPECT_EQ(g.coverageUniformity(Point(0, 0), FBitmap::CoverAll), FBitmap::kMixed);
    EXPECT_EQ(g.blockUniformity(Point(64, 0), 2, 2), FBitmap::kFull);
    EXPECT_EQ(g.blockUniformity(Point(0, 0), 2, 2), FBitmap::kMixed);
    // One step below full opacity on the group is enough to turn a full tile into a mixed one.
    g.setOpacity(0xFFFE, false);
    EXPECT_EQ(g.coverageUniformity(Point(64, 0), FBitmap::CoverAll), FBitmap::kMixed);
}

namespace {

// An RGB layer that counts how often its planes are read.
class ReadCountedRGB : public FBitmapRGB {
public:
    ReadCountedRGB(int w, int h, std::mt19937 &rng) : FBitmapRGB(w, h, 0, 16, true)
    {
        writeRows(this, {randomPlane(rng, w, h, false), randomPlane(rng, w, h, false), randomPlane(rng, w, h, false)},
                  w, h);
    }
    // Counts the call and passes it on, so the composed result is that of a plain RGB layer.
    void getPlaneTilesImpl(TileSet16 &out, Point at) override
    {
        ++reads;
        FBitmapRGB::getPlaneTilesImpl(out, at);
    }
    int reads = 0;
};

// Two counted layers (one opaque, one at opacity 0x9000) under a 128 x 128
// layer at (64, 0) whose tiles (64, 0) and (128, 64) it covers wholly.
struct OpaqueStack {
    // The fixed seed gives every stack the same samples, which lets a test compare the composed
    // tiles of two separate stacks.
    explicit OpaqueStack(uint16_t topOpacity, int topBlend = 1) : rng(7), group(256, 256, 0)
    {
        group.colorModel.set(ColorModel::KindRGB, nullptr, false);
        low = new ReadCountedRGB(256, 256, rng);
        mid = new ReadCountedRGB(256, 256, rng);
        mid->setOpacity(0x9000, false);
        top = new ReadCountedRGB(128, 128, rng);
        top->setOffset(Point(64, 0), false);
        top->setOpacity(topOpacity, false);
        top->blendMode = topBlend;
        // The order of adding is the order from the bottom up, and gives the indices 0, 1 and 2
        // that readersAt reports.
        group.addLayer(low, false);
        group.addLayer(mid, false);
        group.addLayer(top, false);
    }
    // Composes one tile and returns the indices of the layers whose planes were read for it,
    // lowest first. The composed tile stays in s and a for the caller to compare.
    std::vector<int> readersAt(Point tile)
    {
        // Counts from building the stack or from an earlier tile must not show up in this answer.
        low->reads = mid->reads = top->reads = 0;
        group.composeLayerTile(s, a, tile, false);
        std::vector<int> r;
        for (int i = 0; i < 3; ++i)
            if (static_cast<ReadCountedRGB *>(group.layers.items[i])->reads)
                r.push_back(i);
        return r;
    }
    std::mt19937 rng;
    FBitmapGroup group;
    ReadCountedRGB *low, *mid, *top;
    TileSet16 s;
    Tile16 a;
};

} // namespace

TEST(ComposeTree, AnOpaqueNormalLayerHidesWhatLiesBelowItInItsRun)
{
    using Readers = std::vector<int>;
    // The top layer spans columns 64 to 191 and rows 0 to 127, so both tiles lie wholly inside it.
    for (Point tile : {Point(64, 0), Point(128, 64)}) {
        OpaqueStack hides(0xFFFF);
        EXPECT_EQ(hides.readersAt(tile), Readers({2})) << tile.x << "," << tile.y;
        // The same as composing the top layer alone.
        OpaqueStack alone(0xFFFF);
        alone.low->visible = 0;
        alone.mid->visible = 0;
        // Called for the tile it leaves in s and a; the list of readers is not needed.
        alone.readersAt(tile);
        ASSERT_EQ(hides.s.count, 3);
        ASSERT_EQ(alone.s.count, 3);
        EXPECT_EQ(at(hides.a, 0), 0xFFFFu);
        for (int i = 0; i < 64 * 64; ++i) {
            ASSERT_EQ(at(hides.a, i), at(alone.a, i)) << i;
            for (int p = 0; p < 3; ++p)
                ASSERT_EQ(at(hides.s.tiles[p], i), at(alone.s.tiles[p], i)) << p << " " << i;
        }
    }
    // Where the top layer covers the tile only partly, below full opacity or
    // with another blend type, the layers below it are composed.
    OpaqueStack partly(0xFFFF);
    // This tile ends at column 63, just before the top layer starts, so the top layer is not read
    // at all.
    EXPECT_EQ(partly.readersAt(Point(0, 0)), Readers({0, 1}));
    // Columns 160 to 223 cross the top layer's right edge at 192, so the layers below show through
    // and all three are read.
    EXPECT_EQ(partly.readersAt(Point(160, 0)), Readers({0, 1, 2}));
    OpaqueStack translucent(0xFFFE);
    EXPECT_EQ(translucent.readersAt(Point(64, 0)), Readers({0, 1, 2}));
    OpaqueStack lighten(0xFFFF, 5);
    EXPECT_EQ(lighten.readersAt(Point(64, 0)), Readers({0, 1, 2}));
}

TEST(ComposeTree, GroupsOfOneAndNone)
{
    FBitmapGroup g(128, 128, 0);
    g.colorModel.set(ColorModel::KindRGB, nullptr, false);
    TileSet16 s;
    // Starting from a value other than 0 shows that composing an empty group really writes the
    // coverage.
    Tile16 a(0x1234);
    g.composeLayerTile(s, a, Point(0, 0), true);
    EXPECT_EQ(a.block, nullptr);
    EXPECT_EQ(a.value, 0);
    auto *l = new FBitmapRGB(64, 64, 0, 16, true);
    PlaneValues v;
    v.count = 3;
    v.values[0] = 0x1000;
    v.values[1] = 0x2000;
    v.values[2] = 0x3000;
    l->fill(v, 0);
    l->setOffset(Point(10, 0), false);
    g.addLayer(l, false);
    g.setOpacity(0x8000, false);
    g.composeLayerTile(s, a, Point(0, 0), true);
    ASSERT_EQ(s.count, 3);
    // The layer begins at column 10, so column 5 is empty. From column 10 on, the group's opacity
    // appears in the coverage alone and the colour stays at its full 0x2000.
    EXPECT_EQ(at(a, 5), 0u);
    EXPECT_EQ(at(a, 10), 0x8000u);
    EXPECT_EQ(at(s.tiles[1], 10), 0x2000u);
}

// ---- The layer blit ----------------------------------------------------------

namespace {

struct BlitFixture {
    // Target and source differ only in the first plane, 0x4000 against 0xF000, so that plane tells
    // which of them a sample came from. With alphaBits 0 the target gets no alpha mask.
    explicit BlitFixture(int alphaBits)
        : target(64, 64, 0, 16, true), source(64, 64, 0, 16, true)
    {
        PlaneValues v;
        v.count = 3;
        v.values[0] = 0x4000;
        v.values[1] = 0x5000;
        v.values[2] = 0x6000;
        target.fill(v, 0);
        v.values[0] = 0xF000;
        source.fill(v, 0);
        if (alphaBits)
            target.createAlphaMask(0xFFFF, alphaBits);
    }
    FBitmapRGB target, source;
};

} // namespace

TEST(LayerBlit, EraseWithoutAlphaTargetChangesNothing)
{
    BlitFixture f(0);
    MaskList masks;
    f.target.composeFrom(BlitParam(-1, -1, 0, nullptr, 0, 0), &f.source, masks, true, false, nullptr, nullptr);
    // Without alpha there is nothing to erase from: the target keeps its own 0x4000 and does not
    // take the source's 0xF000.
    EXPECT_EQ(f.target.getSample(Point(3, 3)), 0x4000);
}

TEST(LayerBlit, EraseWithAFullMaskEmptiesTheTile)
{
    BlitFixture f(16);
    MaskList masks;
    f.target.composeFrom(BlitParam(-1, -1, 0, nullptr, 0, 0), &f.source, masks, true, false, nullptr, nullptr);
    // With no mask in the list the erase acts at full strength, and the colour samples go to 0
    // along with the alpha.
    EXPECT_EQ(f.target.getSample(Point(3, 3)), 0);
    EXPECT_EQ(f.target.alphaAt(Point(3, 3)), 0);
}

TEST(LayerBlit, AlphaTargetsKeepTheirSteps)
{
    for (int bits : {8, 1}) {
        BlitFixture f(bits);
        auto *mask = new FBitmap16Bit(64, 64, 0);
        std::vector<uint16_t> ramp(64 * 64);
        // Column x holds x * 1040, the same in every row; the last one, 63 * 1040 = 65520, still
        // fits 16 bits.
        for (int i = 0; i < 64 * 64; ++i)
            ramp[i] = static_cast<uint16_t>((i % 64) * 1040);
        writeRows(mask, {ramp}, 64, 64);
        MaskList masks;
        masks.append(mask);
        f.target.composeFrom(BlitParam(-1, -1, 0, nullptr, 0, 0), &f.source, masks, true, false, nullptr, nullptr);
        for (int x = 0; x < 64; ++x) {
            const unsigned a = f.target.alphaAt(Point(x, 0));
            // An 8-bit alpha read at 16 bits is its byte repeated, thus a multiple of 257; a 1-bit
            // alpha has only the two ends of the scale.
            if (bits == 8)
                EXPECT_EQ(a % 257, 0u) << x;
            else
                EXPECT_TRUE(a == 0 || a == 0xFFFF) << x;
        }
        // 1-bit: cut at 0x8000 of the remaining alpha.
        if (bits == 1) {
            // At column 10 the mask takes 10400 and leaves 55135, above 0x8000, so the bit stays
            // set. At column 60 it takes 62400 and leaves 3135, so the bit is cleared.
            EXPECT_EQ(f.target.alphaAt(Point(10, 0)), 0xFFFFu);
            EXPECT_EQ(f.target.alphaAt(Point(60, 0)), 0u);
        }
        delete mask;
    }
}

TEST(LayerBlit, TheFastPathSharesTheSourceBlocks)
{
    BlitFixture f(16);
    std::mt19937 rng(3);
    // Random samples force the source tiles to have blocks. Uniform tiles have none, and comparing
    // two null pointers would prove nothing about sharing.
    writeRows(&f.source, {randomPlane(rng, 64, 64, false), randomPlane(rng, 64, 64, false), randomPlane(rng, 64, 64, false)},
              64, 64);
    MaskList masks;
    f.target.composeFrom(BlitParam(1, -1, 0, nullptr, 0, 0), &f.source, masks, true, false, nullptr, nullptr);
    TileSet16 s, t;
    f.source.getPlaneTiles(s, Point(0, 0));
    f.target.getPlaneTiles(t, Point(0, 0));
    ASSERT_NE(s.tiles[0].block, nullptr);
    // Equal pointers, not just equal samples: the target's tile refers to the source's own block.
    EXPECT_EQ(t.tiles[0].block, s.tiles[0].block);
    EXPECT_EQ(f.target.alphaAt(Point(5, 5)), 0xFFFF);
}

TEST(LayerBlit, MergeIntoParentComposesTheLayer)
{
    FBitmapGroup parent(64, 64, 0);
    auto *base = new FBitmapRGB(64, 64, 0, 16, true);
    parent.addLayer(base, false);
    auto *top = new FBitmapRGB(32, 32, 0, 16, true);
    PlaneValues v;
    v.count = 3;
    v.values[0] = v.values[1] = v.values[2] = 0x8000;
    top->fill(v, 0);
    top->setOpacity(0x8000, false);
    // The layer is added to the RGB bitmap itself, not to the group, so that bitmap is the parent
    // it merges into.
    base->addLayer(top, false);
    top->mergeIntoParent();
    // 0x8000 at half opacity over black gives 0x4000, with 2 steps left for rounding. The point
    // (40, 40) lies outside the 32 x 32 layer and stays black.
    EXPECT_NEAR(base->getSample(Point(4, 4)), 0x4000, 2);
    EXPECT_EQ(base->getSample(Point(40, 40)), 0);
    EXPECT_EQ(base->sampleBits(8), 16);
    FBitmapGroup empty(8, 8, 0);
    // With no layers to ask, the group gives back the 8 that was passed in, while the 16-bit layer
    // above answers with its own depth.
    EXPECT_EQ(empty.sampleBits(8), 8);
}

TEST(ComposeTree, BlendInfoFallsBackToCopyWithoutAModule)
{
    FBitmapGroup parent(300, 200, 0);
    auto *l = new FBitmapRGB(10, 10, 0, 16, true);
    parent.addLayer(l, false);
    // No module of this name is found, so the index is -1 and blendInfo gives type 1 in place of
    // 4096.
    l->setBlendMode(4096, "nowhere");
    EXPECT_EQ(l->moduleIndex(), -1);
    BlitParam d;
    l->blendInfo(d);
    EXPECT_EQ(d.blendType, 1);
    EXPECT_EQ(d.moduleIndex, -1);
    EXPECT_EQ(d.canvasWidth, 0);
    // Type 7 without a module name is passed on unchanged, so the fallback is not taken merely
    // because the module index is -1.
    l->setBlendMode(7, nullptr);
    l->blendInfo(d);
    EXPECT_EQ(d.blendType, 7);
    EXPECT_EQ(d.tileWidth, 64);
    EXPECT_EQ(d.scale, 1.0f);
}

TEST(ComposeTree, ScratchArraysAlignAndBuildEmptyTiles)
{
    ScratchTiles16 tiles;
    Tile16 *t = tiles.build(5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 32, 0u);
    EXPECT_EQ(t[4].block, nullptr);
    EXPECT_EQ(t[4].bits, 16);
    // Gives one tile a block of its own, so that clear meets a tile holding data and not only
    // empty ones.
    t[2].writableData(false);
    tiles.clear();
    EXPECT_EQ(tiles.count, 0);
    ScratchTileSets16 sets;
    EXPECT_EQ(sets.build(3)[2].count, 0);
    sets.release();
    EXPECT_EQ(sets.raw, nullptr);
}

namespace {

// Ignores the tree and gives the same opaque grey for any tile, so its output cannot be mistaken
// for the black of the 16-bit composition.
void greyRenderer8(FBitmap *, TileSet8 &planes, PixBlk8<64, 64> &coverage, FBitmap::Point)
{
    planes.clear();
    for (int i = 0; i < 3; ++i)
        planes.add(PixBlk8<64, 64>(0x8080));
    coverage.setUniform(0xFFFF);
}

} // namespace

TEST(ComposeTree, ComposeModeTwoGoesThroughTheEightBitRenderer)
{
    FBitmapRoot root(64, 64, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    root.addLayer(new FBitmapRGB(64, 64, 0, 16, true), false);
    root.composeMode = 2;
    TileSet16 s;
    Tile16 a;
    // With no renderer set, mode 2 must still give a proper tile: the new layer is black and fully
    // opaque.
    root.composeLayerTile(s, a, Point(0, 0), true); // no renderer installed: the 16-bit road
    EXPECT_EQ(a.value, 0xFFFF);
    EXPECT_EQ(s.tiles[0].value, 0);
    FBitmap::setTreeRenderer8(greyRenderer8);
    root.composeLayerTile(s, a, Point(0, 0), true);
    // The renderer is shared by all bitmaps. It is taken out before the checks, because a failing
    // ASSERT returns at once and would leave it in place for later tests.
    FBitmap::setTreeRenderer8(nullptr);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.tiles[2].value, 0x8080);
    EXPECT_EQ(a.value, 0xFFFF);
}
