// The layer-tree renderers of zoomed views against a slow per-pixel model of
// the specified sampling, written here without the renderer's code: at
// power-of-two reductions the alpha is the top-left sample of each block (the
// 8-bit road: the four-sample mean) and a colour the mean of the four samples
// at offsets 0 and n / 2 whose own alpha is not zero; other reductions take
// the top-left sample, zooms the nearest one. Samples are read at 8 bits.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/display/render/DrawTiles.h"
#include "framework/tiles/RenderTilePool.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;
// Three 64-pixel tiles wide, so a reduction by 2 gives 96 pixels, one full tile and one half
// covered, and a picture edge falls inside a tile.
constexpr int kCanvas = 192;

// Expects at most four planes, as rows has four slots, and each plane must hold width * height
// samples, row after row.
void writeRows(FBitmap *b, const std::vector<std::vector<uint16_t>> &planes)
{
    for (int y = 0; y < b->height; ++y) {
        const uint16_t *rows[4];
        for (size_t p = 0; p < planes.size(); ++p)
            rows[p] = &planes[p][static_cast<size_t>(y) * b->width];
        b->writeSpan(Pt(0, y), b->width, rows, false);
    }
}

// A zeroEvery of 4 makes about one sample in four zero, and 0 turns this off. The number of draws
// from rng depends only on the arguments and the generator's state, so equal generators yield
// equal planes and stay in step.
std::vector<uint16_t> randomPlane(std::mt19937 &rng, int w, int h, int zeroEvery)
{
    std::vector<uint16_t> v(static_cast<size_t>(w) * h);
    for (auto &s : v)
        s = zeroEvery && rng() % zeroEvery == 0 ? 0 : static_cast<uint16_t>(rng() & 0xFFFF);
    return v;
}

// ---- The model ----------------------------------------------------------------

struct Rule {
    int n;       // 0: the zoom
    float scale; // the zoom
    bool boxAlpha;
    bool eightBit;
};

// 1 is not in the list, so it would take the single-sample path of pointsOf.
bool pow2(int n) { return n == 2 || n == 4 || n == 8 || n == 16 || n == 32; }

// The source points a display pixel reads, in the root's pixels: the
// top-left first.
std::vector<Pt> pointsOf(const Rule &r, int X, int Y)
{
    if (r.n == 0) {
        // The source step per display pixel in 65536ths, cut to a whole number. A scale of 0.3
        // gives 218453, so X = 10 reads source column floor(2184530 / 65536) = 33.
        const long long k = static_cast<long long>(65536.0f / r.scale);
        return {Pt(static_cast<int>(std::floor(k * X / 65536.0)), static_cast<int>(std::floor(k * Y / 65536.0)))};
    }
    const Pt p(r.n * X, r.n * Y);
    if (!pow2(r.n))
        return {p};
    // With n = 4, display pixel (5, 1) reads (20, 4), (22, 4), (20, 6) and (22, 6). The top-left
    // point has to stay first because leafModel takes alphas[0] as the alpha when it does not
    // average.
    const int h = r.n / 2;
    return {p, Pt(p.x + h, p.y), Pt(p.x, p.y + h), Pt(p.x + h, p.y + h)};
}

bool inside(const FBitmap *b, Pt p) { return p.x >= 0 && p.y >= 0 && p.x < b->width && p.y < b->height; }

// The upper 8 bits of a 16-bit sample, and 0 outside the bitmap. A sample below 256 therefore
// counts as zero, which for an alpha also drops its colour from the mean.
unsigned high(FBitmap *b, Pt p, int plane)
{
    if (!inside(b, p))
        return 0;
    PlaneValues v;
    b->getSamples(p, v);
    return v.values[plane] >> 8;
}

// floor of the mean of the values, 0 for none.
unsigned meanOf(const std::vector<unsigned> &v)
{
    if (v.empty())
        return 0;
    unsigned s = 0;
    for (unsigned x : v)
        s += x;
    return s / static_cast<unsigned>(v.size());
}

double opacityOf(const FBitmap *b, const Rule &r)
{
    // The 8-bit road cuts the opacity before scaling: 0x80FF becomes 128 / 255 there, but 33023 /
    // 65535 on the other road.
    return r.eightBit ? (b->opacity >> 8) / 255.0 : b->opacity / 65535.0;
}

// The bounds factor and the source points of a bitmap at a display pixel.
unsigned boundsOf(const FBitmap *b, const std::vector<Pt> &pts)
{
    // Points outside count as 0 here, so a block half over the edge gets (255 + 255 + 0 + 0) / 4 =
    // 127, not full coverage. With a single point the factor is either 0 or 255.
    std::vector<unsigned> in;
    for (Pt p : pts)
        in.push_back(inside(b, p) ? 255 : 0);
    return meanOf(in);
}

struct Px {
    double c[3];
    double a;
};

std::vector<Pt> shifted(std::vector<Pt> pts, Pt o)
{
    // Subtracting the origin turns points of the root into the bitmap's own coordinates. The list
    // is passed by value, so the caller's points stay usable for the next layer.
    for (Pt &p : pts)
        p = p - o;
    return pts;
}

// A single-plane clip mask's colour: the mean of its samples inside it.
unsigned clipOf(FBitmap *clip, const std::vector<Pt> &pts)
{
    // Unlike boundsOf, points outside the clip are left out and do not pull the mean down. If none
    // is inside, the mean of nothing is 0 and the layer disappears there.
    std::vector<unsigned> v;
    for (Pt p : pts)
        if (inside(clip, p))
            v.push_back(high(clip, p, 0));
    return meanOf(v);
}

Px model(FBitmap *b, const std::vector<Pt> &rootPoints, Pt origin, const Rule &r);
// The display pixel the model is asked for.
Pt modelAt;

// Takes points already in the layer's coordinates. Coverage is the product of the alpha, the
// bounds factor, the opacity and a visible clip mask; the colour is not multiplied by any of them.
Px leafModel(FBitmap *b, const std::vector<Pt> &pts, const Rule &r)
{
    Px out{{0, 0, 0}, 0};
    // Without an alpha mask the layer is opaque within its bounds, so points beyond its edge have
    // alpha 0 and their colour is skipped below.
    auto alphaAt = [&](Pt p) -> unsigned {
        if (b->alphaMask)
            return high(b->alphaMask, p, 0);
        return inside(b, p) ? 255 : 0;
    };
    std::vector<unsigned> alphas;
    for (Pt p : pts)
        alphas.push_back(alphaAt(p));
    // For alphas 255, 255, 0, 0 the averaged alpha is 127 while the top-left one is 255. The
    // bounds factor is applied on top of either.
    const unsigned alpha = r.boxAlpha && pts.size() == 4 ? meanOf(alphas) : alphas[0];
    for (int c = 0; c < 3; ++c) {
        std::vector<unsigned> v;
        // A lone point gives its colour even when its alpha is zero; with four points the
        // transparent ones are skipped. If all four are transparent the mean is 0.
        for (size_t i = 0; i < pts.size(); ++i)
            if (pts.size() == 1 || alphas[i])
                v.push_back(high(b, pts[i], c));
        out.c[c] = meanOf(v) / 255.0;
    }
    double t = boundsOf(b, pts) / 255.0 * opacityOf(b, r);
    // The clip's offset is relative to the layer, so it is subtracted from points that are already
    // in layer coordinates. A hidden clip mask has no effect.
    if (FBitmap *clip = b->getClipMask())
        if (clip->visible)
            t *= clipOf(clip, shifted(pts, clip->offset)) / 255.0;
    out.a = alpha / 255.0 * t;
    return out;
}

// a is the colour below and b the layer's. Type 2 multiplies, type 7 adds up to 1, and other types
// give the layer's colour. Type 1 never gets here, since over handles it first.
double blendOf(int type, double a, double b)
{
    if (type == 2)
        return a * b;
    if (type == 7)
        return std::min(1.0, a + b);
    return b;
}

// p (of the layer) over out by the layer's blend type.
void over(Px &out, const Px &p, int type)
{
    // Leaving early also keeps u above zero, so the division by it below is defined.
    if (p.a <= 0)
        return;
    // The union of both coverages: 0.5 over 0.5 gives 0.75, and a type 1 layer then moves the
    // colour by 0.5 / 0.75, two thirds of the way. out.a must keep its old value until all three
    // colours are done, as the branches below compare against it.
    const double u = out.a + p.a - out.a * p.a;
    for (int c = 0; c < 3; ++c) {
        if (type == 1) {
            out.c[c] += (p.c[c] - out.c[c]) * (p.a / u);
            continue;
        }
        // The blended colour counts only as far as both coverages reach. The larger coverage
        // supplies the base colour, and the ratio of smaller to larger says how far it moves to
        // the blend: 0.25 below 0.5 goes halfway from the layer's colour. Over nothing the layer's
        // colour is taken unblended.
        const double blended = blendOf(type, out.c[c], p.c[c]);
        if (out.a <= 0)
            out.c[c] = p.c[c];
        else if (out.a == p.a)
            out.c[c] = blended;
        else if (out.a < p.a)
            out.c[c] = p.c[c] + (blended - p.c[c]) * (out.a / p.a);
        else
            out.c[c] += (blended - out.c[c]) * (p.a / out.a);
    }
    out.a = u;
}

// Whether the source area of the display tile holding (X, Y) misses the
// bitmap at origin (in the root's pixels): the tree then shows nothing of it.
bool tileMisses(const FBitmap *b, const Rule &r, int X, int Y, Pt origin)
{
    // Rounds down to the tile's corner, which works because X and Y are never negative here.
    const int tx = X - X % 64, ty = Y - Y % 64;
    int sx, sy, size;
    if (r.n) {
        sx = r.n * tx;
        sy = r.n * ty;
        size = 64 * r.n;
    } else {
        const long long k = static_cast<long long>(65536.0f / r.scale);
        sx = static_cast<int>(k * tx / 65536);
        sy = static_cast<int>(k * ty / 65536);
        // At scale 0.3 a tile spans 64 * 218453 / 65536, cut to 213, and the added one makes 214
        // so the fractional rest is covered.
        size = static_cast<int>(64 * k / 65536) + 1;
    }
    sx -= origin.x;
    sy -= origin.y;
    return sx + size - 1 < 0 || b->width <= sx || sy + size - 1 < 0 || b->height <= sy;
}

// rootPoints stay in the root's pixels through the whole recursion while origin adds up the
// offsets on the way down. modelAt must hold the same display pixel as rootPoints, because
// tileMisses reads it.
Px model(FBitmap *b, const std::vector<Pt> &rootPoints, Pt origin, const Rule &r)
{
    const std::vector<Pt> pts = shifted(rootPoints, origin);
    if (tileMisses(b, r, modelAt.x, modelAt.y, origin))
        return Px{{0, 0, 0}, 0};
    if (!b->isGroup())
        return leafModel(b, pts, r);
    std::vector<FBitmap *> shown;
    for (int i = 0; i < b->layers.count; ++i)
        if (b->layers.items[i]->visible)
            shown.push_back(b->layers.items[i]);
    Px out{{0, 0, 0}, 0};
    // A group showing a single layer passes it through with the group's opacity but without the
    // bounds factor, so the layer is cut at the group's edge only by whole tiles. At n = 2 the
    // second tile covers source columns 128 to 255, and such a layer still shows at column 200 of
    // a 192 wide group.
    if (shown.size() == 1) {
        out = model(shown[0], rootPoints, origin + shown[0]->offset, r);
        out.a *= opacityOf(b, r);
        return out;
    }
    // Layers are composed from index 0 upwards, so later ones lie on top. If none is visible, out
    // stays empty.
    for (FBitmap *l : shown)
        over(out, model(l, rootPoints, origin + l->offset, r), l->blendMode);
    out.a *= boundsOf(b, pts) / 255.0 * opacityOf(b, r);
    return out;
}

// ---- Random trees -------------------------------------------------------------

FBitmap *randomLayer(std::mt19937 &rng)
{
    // Sides run from 30 to 139 and offsets from -40 to 119, so layers can stick out of the canvas
    // on every side or end within a tile.
    const int w = 30 + static_cast<int>(rng() % 110), h = 30 + static_cast<int>(rng() % 110);
    auto *l = new FBitmapRGB(w, h, 0, 16, true);
    writeRows(l, {randomPlane(rng, w, h, 0), randomPlane(rng, w, h, 0), randomPlane(rng, w, h, 0)});
    l->setOffset(Pt(static_cast<int>(rng() % 160) - 40, static_cast<int>(rng() % 160) - 40), false);
    if (rng() % 2)
        l->setOpacity(static_cast<uint16_t>(rng() & 0xFFFF), false);
    const int blends[] = {1, 1, 2, 7};
    l->blendMode = blends[rng() % 4];
    if (rng() % 3 == 0) {
        l->createAlphaMask(0xFFFF, 16);
        // About a quarter of the mask is zero, so that blocks mixing transparent and covered
        // samples occur and the colour rule for them is exercised.
        writeRows(l->alphaMask, {randomPlane(rng, w, h, 4)});
    }
    if (rng() % 3 == 0) {
        l->createClipMask(0xFFFF, 16);
        writeRows(l->getClipMask(), {randomPlane(rng, w, h, 0)});
    }
    if (rng() % 6 == 0)
        l->visible = 0;
    return l;
}

// One to six entries, each a plain layer or, one time in five, a group of one to three layers. A
// single entry, or several with only one visible, reaches the one-layer case of the model.
std::unique_ptr<FBitmapGroup> randomTree(std::mt19937 &rng)
{
    auto root = std::make_unique<FBitmapGroup>(kCanvas, kCanvas, 0);
    root->colorModel.set(ColorModel::KindRGB, nullptr, false);
    const int n = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
        if (rng() % 5 == 0) {
            auto *g = new FBitmapGroup(kCanvas, kCanvas, 0);
            g->colorModel.set(ColorModel::KindRGB, nullptr, false);
            const int m = 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < m; ++k)
                g->addLayer(randomLayer(rng), false);
            if (rng() % 2)
                g->setOpacity(static_cast<uint16_t>(rng() & 0xFFFF), false);
            g->setOffset(Pt(static_cast<int>(rng() % 40) - 20, static_cast<int>(rng() % 40) - 20), false);
            root->addLayer(g, false);
            continue;
        }
        root->addLayer(randomLayer(rng), false);
    }
    return root;
}

// ---- Rendering and comparing ----------------------------------------------------

struct Rendered {
    std::vector<unsigned> samples; // per display tile: R, G, B, alpha as 16-bit values
};

// At n = 2 this is ceil(96 / 64) + 1 = 3 tiles each way; the other rules used here give 2.
// renderAll and worstDifference both rely on it, so their tile counts agree.
int displayTiles(const Rule &r)
{
    const double ext = r.n ? std::ceil(static_cast<double>(kCanvas) / r.n) : std::ceil(kCanvas * r.scale);
    return static_cast<int>(std::ceil(ext / 64)) + 1; // one more, beyond the picture
}

// A tile without a block is uniform and its value stands for all 4096 pixels. That value is 16-bit
// even in the 8-bit tile, hence the shift in at8, and the factor 257 brings 255 to 65535 so both
// roads share one scale.
unsigned at16(const Tile16 &t, int i) { return t.block ? t.data()[i] : t.value; }
unsigned at8(const Tile8 &t, int i) { return (t.block ? t.data()[i] : t.value >> 8) * 257u; }

// Tiles go row by row, and each adds 4 * 4096 samples, the three colours and then the alpha.
// worstDifference walks the same order, so a change to one needs the same change in the other.
Rendered renderAll(FBitmap *root, const Rule &r)
{
    Rendered out;
    const int tiles = displayTiles(r);
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx) {
            if (r.eightBit) {
                TileRGB8 rgb;
                Tile8 a;
                root->drawTiles8(rgb, a, Pt(64 * tx, 64 * ty), r.n, r.scale, true);
                for (int p = 0; p < 3; ++p)
                    for (int i = 0; i < 4096; ++i)
                        out.samples.push_back(at8(rgb.plane(p), i));
                for (int i = 0; i < 4096; ++i)
                    out.samples.push_back(at8(a, i));
            } else {
                TileRGB16 rgb;
                Tile16 a;
                root->drawTiles(rgb, a, Pt(64 * tx, 64 * ty), r.n, r.scale, true);
                for (int p = 0; p < 3; ++p)
                    for (int i = 0; i < 4096; ++i)
                        out.samples.push_back(at16(rgb.plane(p), i));
                for (int i = 0; i < 4096; ++i)
                    out.samples.push_back(at16(a, i));
            }
        }
    return out;
}

// The largest difference in 8-bit steps: coverage, and colour weighted by
// coverage (colour under no coverage is free).
int worstDifference(FBitmap *root, const Rule &r, const Rendered &got, Pt *where)
{
    // The model reads the tree as it is now, so got must come from a rendering made after the last
    // change to the tree.
    int worst = 0;
    size_t base = 0;
    const int tiles = displayTiles(r);
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx) {
            for (int i = 0; i < 4096; ++i) {
                const int X = 64 * tx + i % 64, Y = 64 * ty + i / 64;
                modelAt = Pt(X, Y);
                const Px m = model(root, pointsOf(r, X, Y), Pt(0, 0), r);
                const double a = got.samples[base + 3 * 4096 + i] / 65535.0;
                // Rounded to the nearest step: a deviation of 1.4 counts as 1 and one of 1.6 as 2.
                // where is written only when some difference is above 0.
                int d = static_cast<int>(std::fabs(a * 255 - m.a * 255) + 0.5);
                for (int p = 0; p < 3; ++p) {
                    const double c = got.samples[base + p * 4096 + i] / 65535.0;
                    d = std::max(d, static_cast<int>(std::fabs(c * a * 255 - m.c[p] * m.a * 255) + 0.5));
                }
                if (d > worst) {
                    worst = d;
                    *where = Pt(X, Y);
                }
            }
            base += 4 * 4096;
        }
    return worst;
}

// Sets the shared tile pool for the length of a block and sets it back to zero on leaving, so a
// cached run does not leave its settings to the next one.
struct PoolScope {
    explicit PoolScope(bool on) { renderTilePool.configure(on ? 1 << 25 : 0, on ? 800 : 0); }
    ~PoolScope() { renderTilePool.configure(0, 0); }
};

// One layer of the tree changes its samples.
void changeOneLayer(FBitmap *root, std::mt19937 &rng)
{
    // Needs at least one layer, which randomTree ensures. The pick may be a hidden layer, and then
    // the picture stays the same.
    FBitmap *l = root->layers.items[rng() % static_cast<unsigned>(root->layers.count)];
    if (l->isGroup()) {
        l->setOpacity(static_cast<uint16_t>(l->opacity / 2), true);
        return;
    }
    writeRows(l, {randomPlane(rng, l->width, l->height, 0), randomPlane(rng, l->width, l->height, 0),
                  randomPlane(rng, l->width, l->height, 0)});
    // Comes after the new samples are written; tiles kept from before the change would otherwise
    // be able to show up in the third cached rendering.
    l->invalidateAll(true);
}

void checkTrees(bool eightBit)
{
    // Two power-of-two reductions, one other reduction with a single sample, and a zoom, which is
    // marked by n = 0.
    const Rule rules[] = {{2, 0, eightBit, eightBit},
                          {3, 0, eightBit, eightBit},
                          {4, 0, eightBit, eightBit},
                          {0, 0.3f, eightBit, eightBit}};
    std::mt19937 rng(eightBit ? 113 : 111);
    for (int round = 0; round < 6; ++round) {
        for (const Rule &r : rules) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " n " << r.n);
            // The copied generator builds an identical second tree and later makes the identical
            // change, since both make the same draws in the same order. An extra draw on one side
            // only would make the trees differ and the exact comparisons below fail.
            std::mt19937 twin = rng;
            auto cached = randomTree(rng);
            auto plain = randomTree(twin);
            std::vector<Rendered> withCache, without;
            {
                PoolScope pool(true);
                withCache.push_back(renderAll(cached.get(), r));
                // Drawn again with nothing changed, so that tiles kept by the pool can be used.
                withCache.push_back(renderAll(cached.get(), r));
                changeOneLayer(cached.get(), rng);
                withCache.push_back(renderAll(cached.get(), r));
            }
            {
                PoolScope pool(false);
                without.push_back(renderAll(plain.get(), r));
                changeOneLayer(plain.get(), twin);
                without.push_back(renderAll(plain.get(), r));
            }
            // The 8-bit road truncates every product and mix to 8 bits.
            const int tolerance = eightBit ? 3 : 1;
            Pt where;
            // The trees have been changed by now, so only the last rendering of each can be held
            // against the model.
            EXPECT_LE(worstDifference(cached.get(), r, withCache[2], &where), tolerance) << where.x << "," << where.y;
            EXPECT_LE(worstDifference(plain.get(), r, without[1], &where), tolerance) << where.x << "," << where.y;
            // Cold, warm and after the change, with the cache and without.
            EXPECT_EQ(withCache[0].samples, without[0].samples);
            // Cached and uncached renderings must agree exactly, with no tolerance. The first two
            // cached ones belong to the tree before the change, the third to the tree after it.
            EXPECT_EQ(withCache[1].samples, without[0].samples);
            EXPECT_EQ(withCache[2].samples, without[1].samples);
        }
    }
}

TEST(TreeRender, RandomTreesMatchTheSampledModel) { checkTrees(false); }
TEST(TreeRender, RandomTreesMatchTheSampledModelOnTheEightBitRoad) { checkTrees(true); }

} // namespace
