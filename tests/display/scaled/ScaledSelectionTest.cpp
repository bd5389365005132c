// The selection and list passes over a real root: outlines when magnified,
// any-set sampling when reduced, the root's own tiles at zoom 1, and the
// nearest-sampled combined list; each against a reference computed here from
// the selected area.
#include "tests/display/scaled/ScaledReference.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/PixBlk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace QZ;

namespace {

using Pt = ScaledRender::Point;
using Area = std::function<bool(int x, int y)>;

struct Rect {
    int left, top, right, bottom; // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

void selectRect(FBitmapRoot &root, const Rect &r)
{
    root.ensureChannel(0);
    FBitmap *c = root.childAt(0);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            c->setSample(Pt(x, y), 0xFFFF, false);
}

// The set bits of a 1-bit tile at an output origin against an expected
// image of the zoomed picture.
void expectTile(const FBitmap::Tile1 &t, Pt origin, const Area &expected, const char *what)
{
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(t.bitAt(Pt(x, y)) != 0, expected(origin.x + x, origin.y + y))
                << what << " at " << origin.x + x << "," << origin.y + y;
}

// Magnified: the selected area sampled at each output pixel's map entry
// (index -1 for the border left of the picture), and its inner outline.
Area magnifiedOutline(const Area &area, int srcW, int srcH, double zoom, bool bilinear)
{
    const int outW = scaledref::outputSize(zoom, srcW), outH = scaledref::outputSize(zoom, srcH);
    auto mx = std::make_shared<std::vector<scaledref::Entry>>(scaledref::axisMap(outW, srcW, bilinear));
    auto my = std::make_shared<std::vector<scaledref::Entry>>(scaledref::axisMap(outH, srcH, bilinear));
    auto sampled = [=](int x, int y) {
        const int sx = x < 0 ? -1 : (*mx)[x].index, sy = y < 0 ? -1 : (*my)[y].index;
        return area(sx, sy);
    };
    return [=](int x, int y) {
        if (x >= outW || y >= outH)
            return false;
        return sampled(x, y) &&
               (!sampled(x - 1, y) || !sampled(x + 1, y) || !sampled(x, y - 1) || !sampled(x, y + 1));
    };
}

// Reduced: any set source pixel of the footprint, a pixel shared by two
// outputs going to the first up to fraction 8 and to the later above it.
Area reducedAny(const Area &bits, int srcW, int srcH, double zoom)
{
    const int outW = scaledref::outputSize(zoom, srcW), outH = scaledref::outputSize(zoom, srcH);
    auto mx = std::make_shared<std::vector<scaledref::Entry>>(scaledref::axisMap(outW, srcW, true));
    auto my = std::make_shared<std::vector<scaledref::Entry>>(scaledref::axisMap(outH, srcH, true));
    auto range = [](const std::vector<scaledref::Entry> &m, int i, int out, int &from, int &to) {
        const scaledref::Entry a = m[i], b = m[i + 1];
        if (i >= out) {
            from = 1;
            to = 0;
            return;
        }
        from = a.index + (a.fraction > 8 ? 1 : 0);
        to = b.fraction > 8 ? b.index : b.index - 1;
    };
    return [=](int x, int y) {
        int x0, x1, y0, y1;
        range(*mx, x, outW, x0, x1);
        range(*my, y, outH, y0, y1);
        for (int sy = y0; sy <= y1; ++sy)
            for (int sx = x0; sx <= x1; ++sx)
                if (bits(sx, sy))
                    return true;
        return false;
    };
}

// The edge bits of an area that stays clear of the picture's border: set
// pixels with a clear edge neighbour.
Area edgeOf(const Area &area)
{
    return [=](int x, int y) {
        return area(x, y) && (!area(x - 1, y) || !area(x + 1, y) || !area(x, y - 1) || !area(x, y + 1));
    };
}

void renderAll(ScaledRender &e, bool activeLayers, const Area &expected, const char *what)
{
    for (int ty = 0; ty < e.tileRows(); ++ty)
        for (int tx = 0; tx < e.tileColumns(); ++tx) {
            FBitmap::Tile1 out(0xFFFF);
            const Pt origin(64 * tx, 64 * ty);
            const bool any = e.renderSelectionTile(origin, out, activeLayers);
            expectTile(out, origin, expected, what);
            if (!any) {
                EXPECT_EQ(out.block, nullptr);
                EXPECT_EQ(out.value, 0);
            }
        }
}

TEST(ScaledSelection, MagnifiedSelectionIsItsInnerOutline)
{
    FBitmapRoot root(200, 150);
    const Rect r{40, 30, 99, 79};
    selectRect(root, r);
    const Area area = [&](int x, int y) { return r.contains(x, y); };
    for (double zoom : {2.0, 1.5, 3.0, 2.5}) {
        for (int mode : {1, 0}) {
            ScaledRender e(&root, zoom, zoom, mode);
            renderAll(e, false, magnifiedOutline(area, 200, 150, zoom, mode != 0), "outline");
        }
    }
}

TEST(ScaledSelection, ATileWhollyInsideHasNoOutline)
{
    FBitmapRoot root(400, 300);
    selectRect(root, Rect{10, 10, 390, 290});
    ScaledRender e(&root, 2.0, 2.0, 1);
    FBitmap::Tile1 out(0xFFFF);
    EXPECT_FALSE(e.renderSelectionTile(Pt(320, 256), out, false));
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0);
}

TEST(ScaledSelection, TheChannelsAreClippedToTheRoot)
{
    FBitmapRoot root(150, 100);
    selectRect(root, Rect{0, 0, 149, 99});
    const Area area = [](int x, int y) { return x >= 0 && y >= 0 && x < 150 && y < 100; };
    ScaledRender e(&root, 2.0, 2.0, 1);
    renderAll(e, false, magnifiedOutline(area, 150, 100, 2.0, true), "border");
    // The outline runs along the picture's border.
    FBitmap::Tile1 out;
    ASSERT_TRUE(e.renderSelectionTile(Pt(0, 0), out, false));
    EXPECT_TRUE(out.bitAt(Pt(0, 10)));
    EXPECT_TRUE(out.bitAt(Pt(10, 0)));
    EXPECT_FALSE(out.bitAt(Pt(1, 10)));
}

TEST(ScaledSelection, ActiveLayersGiveTheirSelectionCaches)
{
    FBitmapRoot root(200, 150);
    FBitmap8Bit *layer = new FBitmap8Bit(50, 40, 0);
    layer->offset = Pt(30, 20);
    root.addLayer(layer, false);
    root.toggleActive(layer, false);
    ASSERT_NE(layer->selectionCache, nullptr);
    // Without an alpha mask the cache is the layer's one-pixel border.
    const Rect outer{30, 20, 79, 59}, inner{31, 21, 78, 58};
    const Area ring = [=](int x, int y) { return outer.contains(x, y) && !inner.contains(x, y); };
    ScaledRender e(&root, 2.0, 2.0, 1);
    renderAll(e, true, magnifiedOutline(ring, 200, 150, 2.0, true), "active outline");
    ScaledRender half(&root, 0.5, 0.5, 1);
    renderAll(half, true, reducedAny(ring, 200, 150, 0.5), "active reduced");
    ScaledRender one(&root, 1.0, 1.0, 1);
    renderAll(one, true, ring, "active at 1");
    // Channels are another matter: none here.
    FBitmap::Tile1 out;
    EXPECT_FALSE(e.renderSelectionTile(Pt(64, 0), out, false));
}

TEST(ScaledSelection, ReducedSelectionIsAnySetOfItsFootprint)
{
    FBitmapRoot root(400, 300);
    const Rect r{37, 23, 311, 250};
    selectRect(root, r);
    const Area bits = edgeOf([&](int x, int y) { return r.contains(x, y); });
    for (double zoom : {0.5, 0.3, 0.7, 0.4, 0.25})
        for (int mode : {1, 0}) {
            ScaledRender e(&root, zoom, zoom, mode);
            renderAll(e, false, reducedAny(bits, 400, 300, zoom), "reduced");
        }
    ScaledRender one(&root, 1.0, 1.0, 1);
    renderAll(one, false, bits, "at 1");
}

TEST(ScaledSelection, APixelHalfCoveredGoesToTheLaterOutput)
{
    // At 0.4 output row 1 starts half-way into source row 2.
    FBitmapRoot root(100, 100);
    selectRect(root, Rect{10, 2, 50, 2});
    ScaledRender e(&root, 0.4, 0.4, 1);
    ASSERT_EQ(e.mapY()[1].index, 2);
    ASSERT_EQ(e.mapY()[1].fraction, 8);
    FBitmap::Tile1 out;
    ASSERT_TRUE(e.renderSelectionTile(Pt(0, 0), out, false));
    EXPECT_FALSE(out.bitAt(Pt(8, 0)));
    EXPECT_TRUE(out.bitAt(Pt(8, 1)));
    EXPECT_FALSE(out.bitAt(Pt(8, 2)));
}

TEST(ScaledSelection, AFootprintWithoutSelectionSamplesNothing)
{
    FBitmapRoot root(400, 300);
    selectRect(root, Rect{300, 200, 350, 250});
    for (double zoom : {2.0, 0.3, 0.5, 1.0}) {
        ScaledRender e(&root, zoom, zoom, 1);
        FBitmap::Tile1 out(0xFFFF);
        EXPECT_FALSE(e.renderSelectionTile(Pt(0, 0), out, false)) << zoom;
        EXPECT_EQ(out.block, nullptr);
        EXPECT_EQ(out.value, 0);
        EXPECT_EQ(e.buffersAllocated, 0) << zoom;
        EXPECT_FALSE(e.renderSelectionTile(Pt(0, 0), out, true)) << zoom;
        // Outside the picture.
        EXPECT_FALSE(e.renderSelectionTile(Pt(64 * e.tileColumns(), 0), out, false));
    }
}

// At a zoom just above 1 the footprint of a tile with its one-pixel border
// can reach three source tiles (here around output column 12672), one more
// than the colour window holds.
TEST(ScaledSelection, WideFootprintsNearOne)
{
    constexpr int w = 20000, h = 40;
    FBitmapRoot root(w, h);
    // Holes, so that a misplaced source tile shows.
    const Area area = [](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && (x / 5 + y / 3) % 4 != 0; };
    root.ensureChannel(0);
    for (int y = 0; y < h; ++y)
        for (int x = 64 * 190; x < 64 * 205; ++x)
            if (area(x, y))
                root.childAt(0)->setSample(Pt(x, y), 0xFFFF, false);
    const Area selected = [=](int x, int y) { return x >= 64 * 190 && x < 64 * 205 && area(x, y); };
    ScaledRender e(&root, 1.005, 1.005, 1);
    const Area expected = magnifiedOutline(selected, w, h, 1.005, true);
    bool wide = false;
    for (int tx = 195; tx < 202; ++tx) {
        const Pt origin(64 * tx, 0);
        FBitmap::Tile1 out;
        e.renderSelectionTile(origin, out, false);
        wide = wide || e.tileX1 - e.tileX0 + 1 > e.cellsX;
        expectTile(out, origin, expected, "wide");
    }
    EXPECT_TRUE(wide);
}

// The border column right of a tile can read the source pixel after the
// tile's own footprint: at 1.005 output 191 lies on source pixel 190 exactly
// and output 192 on 191. A selection ending at 190 is outlined there.
TEST(ScaledSelection, TheBorderReadsPastTheFootprint)
{
    FBitmapRoot root(3000, 40);
    ScaledRender e(&root, 1.005, 1.005, 1);
    ASSERT_EQ(e.mapX()[191].fraction, 0);
    const int last = e.mapX()[191].index;
    ASSERT_EQ(e.mapX()[192].index, last + 1);
    const Rect r{100, 5, last, 30};
    selectRect(root, r);
    const Area area = [&](int x, int y) { return r.contains(x, y); };
    FBitmap::Tile1 out;
    ASSERT_TRUE(e.renderSelectionTile(Pt(128, 0), out, false));
    expectTile(out, Pt(128, 0), magnifiedOutline(area, 3000, 40, 1.005, true), "border");
    EXPECT_TRUE(out.bitAt(Pt(63, 10)));
}

TEST(ScaledList, EmptyListGivesUniformZero)
{
    FBitmapRoot root(200, 150);
    for (double zoom : {1.0, 0.5, 0.3, 2.0, 1.5}) {
        ScaledRender e(&root, zoom, zoom, 1);
        FBitmap::Tile16 out(0x1234);
        e.renderListTile(Pt(0, 0), out);
        EXPECT_EQ(out.block, nullptr);
        EXPECT_EQ(out.value, 0);
    }
    ScaledRender orphan(nullptr, 2.0, 2.0, 1);
    FBitmap::Tile16 out(0x1234);
    orphan.renderListTile(Pt(0, 0), out);
    EXPECT_EQ(out.value, 0);
}

TEST(ScaledList, NearestSamplesOfTheCombinedList)
{
    FBitmapRoot root(200, 150);
    FBitmap8Bit mask(200, 150, 0);
    auto level = [](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= 200 || y >= 150)
            return 0;
        return ((x * 7 + y * 13) % 251) * 257;
    };
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            mask.setSample(Pt(x, y), static_cast<uint16_t>(level(x, y)), false);
    root.strokeMasks.append(&mask);
    // The combined list as the root gives it, tile by tile.
    std::map<std::pair<int, int>, FBitmap::Tile16> tiles;
    auto combined = [&](int x, int y) -> uint32_t {
        const int tx = x >> 6, ty = y >> 6;
        auto it = tiles.find({tx, ty});
        if (it == tiles.end()) {
            it = tiles.emplace(std::make_pair(tx, ty), FBitmap::Tile16()).first;
            root.combinedListTile(it->second, Pt(64 * tx, 64 * ty));
        }
        const FBitmap::Tile16 &t = it->second;
        return t.block ? t.data()[64 * (y & 63) + (x & 63)] : t.value;
    };
    for (double zoom : {1.0, 2.0, 1.5, 3.0, 0.3, 0.7, 0.5}) {
        ScaledRender e(&root, zoom, zoom, 1);
        const int outW = e.outW, outH = e.outH;
        const std::vector<scaledref::Entry> mx = scaledref::axisMap(outW, 200, true),
                                            my = scaledref::axisMap(outH, 150, true);
        auto pick = [&](const std::vector<scaledref::Entry> &m, int i, bool shrink) {
            return m[i].index + (shrink && m[i].fraction > 8 ? 1 : 0);
        };
        for (int ty = 0; ty < e.tileRows(); ++ty)
            for (int tx = 0; tx < e.tileColumns(); ++tx) {
                FBitmap::Tile16 out;
                e.renderListTile(Pt(64 * tx, 64 * ty), out);
                for (int y = 0; y < 64 && 64 * ty + y < outH; ++y)
                    for (int x = 0; x < 64 && 64 * tx + x < outW; ++x) {
                        const int ox = 64 * tx + x, oy = 64 * ty + y;
                        uint32_t expect;
                        if (e.kind == 1) {
                            expect = (combined(2 * ox, 2 * oy) + combined(2 * ox + 1, 2 * oy) +
                                      combined(2 * ox, 2 * oy + 1) + combined(2 * ox + 1, 2 * oy + 1)) / 4;
                        } else {
                            expect = combined(pick(mx, ox, zoom <= 1), pick(my, oy, zoom <= 1));
                        }
                        const uint32_t got = out.block ? out.data()[64 * y + x] : out.value;
                        ASSERT_EQ(got, expect) << zoom << " at " << ox << "," << oy;
                    }
            }
    }
    root.strokeMasks.removeAll();
}

} // namespace
