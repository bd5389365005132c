// Adjustment layers that render: a picture with a filter layer of every class, saved
// and read back, composes to the filter's own result on the layers below;
// without a filter nothing changes; a copied layer's filter is equal but
// separate; a filter that accepts RGB only works on grey pictures through
// RGB tiles.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/filters/ColorFilters.h"
#include "framework/filters/ToneFilters.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;
using Tile16 = FBitmap::Tile16;

// With tiles of 64 x 64 samples this gives two columns and two rows of tiles: the right ones hold
// 100 - 64 = 36 columns of the picture and the lower ones 70 - 64 = 6 rows.
constexpr int kW = 100, kH = 70; // tiles cut at the edges

// An RGB picture of one random layer; the caller adds more.
std::unique_ptr<FBitmapGroup> picture(std::mt19937 &rng, int kind = ColorModel::KindRGB)
{
    auto root = std::make_unique<FBitmapGroup>(kW, kH, 0);
    root->colorModel.set(kind, nullptr, false);
    FBitmap *base = kind == ColorModel::KindRGB ? static_cast<FBitmap *>(new FBitmapRGB(kW, kH, 0, 16, true))
                                               : FBitmap::newPlane(kW, kH, 0, 16, nullptr);
    const int n = kind == ColorModel::KindRGB ? 3 : 1;
    // One row buffer per plane, refilled for each y. Samples are drawn row by row, then plane by
    // plane, so a generator with the same seed yields the same picture again.
    std::vector<std::vector<uint16_t>> planes(static_cast<size_t>(n), std::vector<uint16_t>(kW));
    std::vector<uint16_t *> rows(static_cast<size_t>(n));
    for (int y = 0; y < kH; ++y) {
        for (int p = 0; p < n; ++p) {
            for (auto &s : planes[static_cast<size_t>(p)])
                s = static_cast<uint16_t>(rng());
            rows[static_cast<size_t>(p)] = planes[static_cast<size_t>(p)].data();
        }
        base->writeSpan(Point(0, y), kW, rows.data(), false);
    }
    // The base becomes layer 0 of the group and is not deleted here. A filter layer added later by
    // a test is layer 1 and so acts on this one.
    root->addLayer(base, false);
    return root;
}

void composed(FBitmap &root, Point at, TileSet16 &s, Tile16 &a)
{
    // The caller may pass a set that still holds planes of an earlier tile; clearing it first
    // keeps those out of the composite.
    s.clear();
    root.composeLayerTile(s, a, at, false);
}

// Compares the colour planes and then the alpha. A tile may be one uniform value or a block of
// samples, so both sides are read through samples() and compared by content, not by how they are
// stored.
bool sameTiles(const TileSet16 &x, const Tile16 &xa, const TileSet16 &y, const Tile16 &ya)
{
    if (x.count != y.count)
        return false;
    uint16_t b1[4096], b2[4096];
    // The loop runs one step past the last plane, and that extra step stands for the alpha tile:
    // with three planes, i = 0 .. 2 are colours and i = 3 is alpha.
    for (int i = 0; i <= x.count; ++i) {
        const Tile16 &p = i < x.count ? x.tiles[i] : xa;
        const Tile16 &q = i < x.count ? y.tiles[i] : ya;
        // All 64 x 64 samples count, including those beyond the picture's edge in a cut tile, so
        // two results must agree there too.
        if (std::memcmp(p.samples(b1), q.samples(b2), sizeof b1))
            return false;
    }
    return true;
}

// A filter built from its record's class part (the mosaic filters have no
// other constructor).
Pinsel::Filter *fromRecord(const char *name, std::initializer_list<int32_t> params)
{
    // The class part is built in a buffer of its own because the record states its size ahead of
    // its bytes.
    BuffArc body(0x100, 0x100);
    for (uint8_t v : {1, 0, 0, 0, 1})
        body.writeUInt8(v);
    body.writeInt32(500);
    body.writeInt32(99999999);
    for (int32_t v : params)
        body.writeInt32(v);
    body.writeInt32(99999999);
    BuffArc a(0x100, 0x100);
    a.version = 0;
    // The stored length counts the closing zero, which is written with the name: "FilterMozaic2"
    // has 13 characters and is stored as 14.
    a.writeInt32(static_cast<int32_t>(std::strlen(name)) + 1);
    a.write(name, static_cast<int>(std::strlen(name)) + 1);
    a.writeInt32(body.size());
    a.write(body.data(), body.size());
    // Writing leaves the position at the end, so it has to go back before readFilter can find the
    // record. The filter returned is the caller's to hand on or delete.
    a.seek(0);
    return Pinsel::Filter::readFilter(a);
}

// A reference bitmap of the picture's size in one colour.
FBitmap *flatRGB(uint16_t r, uint16_t g, uint16_t b)
{
    // The same three constant rows are written for every y. The bitmap is returned as a raw
    // pointer; the replace filter below takes two of them, one colour to look for and one to put
    // in its place.
    auto *bm = new FBitmapRGB(kW, kH, 0, 16, true);
    std::vector<uint16_t> rows[3] = {std::vector<uint16_t>(kW, r), std::vector<uint16_t>(kW, g),
                                     std::vector<uint16_t>(kW, b)};
    const uint16_t *ptrs[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    for (int y = 0; y < kH; ++y)
        bm->writeSpan(Point(0, y), kW, ptrs, false);
    return bm;
}

// Gives makers instead of filters, since the test needs two equal but separate objects of each
// class: one to run directly as the reference and one to hand to the layer.
std::vector<std::function<Pinsel::Filter *()>> toneFilters()
{
    return {
        [] { return new Pinsel::FilterNega; },
        [] {
            auto *f = new Pinsel::FilterMono;
            f->tint[0] = 60000;
            f->tint[1] = 30000;
            f->tint[2] = 1000;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterDigit;
            f->levels = 4;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterContrast;
            f->contrast = 90;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterBright;
            f->brightness = -30;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterBrightContrast;
            f->brightness = 10;
            f->contrast = 20;
            return f;
        },
        [] { return new Pinsel::FilterWhiteToTrns; },
        [] {
            auto *f = new Pinsel::FilterColorBrance;
            f->tone = 100;
            f->saturation = 60;
            f->brightness = -20;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterColorBrance3;
            f->toneRange = 1;
            f->amounts.add(200);
            f->amounts.add(-100);
            f->amounts.add(50);
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterHLS;
            f->hue = 3600;
            f->saturation = 32768;
            return f;
        },
        [] {
            auto *f = new Pinsel::FilterToneCurve;
            f->workColorType = 2;
            int32_t c[256];
            // A falling straight line over the full range: k = 0 gives 65535 and k = 255 gives
            // 65535 - 257 * 255 = 0, so the curve inverts channel 0.
            for (int k = 0; k < 256; ++k)
                c[k] = 65535 - 257 * k;
            f->curves[0].setControls(c);
            f->curves[0].channel = 0;
            return f;
        },
        [] { return fromRecord("FilterMozaic2", {8}); },
        [] { return fromRecord("FilterMozaic3", {3, 5}); },
        [] {
            auto *f = new Pinsel::FilterReplace;
            f->tolerance = 0;
            f->fromBitmap = flatRGB(30000, 20000, 10000);
            f->toBitmap = flatRGB(60000, 1000, 2000);
            return f;
        },
    };
}

// Works out each filter's result by hand on the bare picture, then adds the same filter as a
// layer, sends the picture through save and createFromRecord, and requires the composite of what
// was read to match bit for bit.
TEST(FilterLayers, EachToneFilterComposesToItsResultAfterSavingAndReading)
{
    for (auto &makeFilter : toneFilters()) {
        // Seeded anew for each filter, so every class starts from the same picture and a failure
        // doesn't depend on the filters before it.
        std::mt19937 rng(7);
        std::unique_ptr<FBitmapGroup> root = picture(rng);
        // What the layers below give, and the filter's own result on it.
        std::vector<std::unique_ptr<TileSet16>> expected;
        std::vector<Tile16> expectedAlpha;
        std::unique_ptr<Pinsel::Filter> reference(makeFilter());
        reference->colorModel = root->colors(); // as apply sets it
        Pinsel host(nullptr, nullptr);
        for (int ty = 0; ty < kH; ty += 64)
            for (int tx = 0; tx < kW; tx += 64) {
                // This must happen before the filter layer is added: the root then holds only the
                // base, so composed() gives the filter's input.
                auto s = std::make_unique<TileSet16>();
                Tile16 a;
                composed(*root, Point(tx, ty), *s, a);
                TileSet16 work;
                // The filter overwrites what it is given, while the merge below needs the
                // untouched input as well; hence the separate working copies of planes and alpha.
                copyTileSet(work, *s);
                Tile16 workAlpha(a), mask(0xFFFF);
                // The mask starts at full strength and is cut to the picture, whose bounds are
                // inclusive: 0 .. 99 by 0 .. 69. In the tile at (64, 64) that leaves 36 columns
                // and 6 rows.
                mask.setRectMask(tx, ty, IntRect(0, 0, kW - 1, kH - 1));
                // processTile takes its coverage by reference and may change it, so it gets a copy
                // and the merge gets the original mask.
                Tile16 m(mask);
                // The cast is unchecked: each maker in toneFilters() has to return a class derived
                // from FilterPixBlk. The code returned says how the result is to be merged, so it
                // is passed on to mergeResult unchanged.
                const int code = static_cast<Pinsel::FilterPixBlk &>(*reference)
                                     .processTile(host, Point(tx, ty), work, workAlpha, m);
                TileSet16 before;
                copyTileSet(before, *s);
                const Tile16 beforeAlpha(a);
                Pinsel::FilterPixBlk::mergeResult(code, *s, a, work, workAlpha, mask, true);
                // Guards the test itself: a filter that left the tile alone would let the later
                // comparison pass even if the layer did nothing.
                EXPECT_FALSE(sameTiles(before, beforeAlpha, *s, a)) << reference->className() << " changes the tile";
                expected.push_back(std::move(s));
                expectedAlpha.push_back(a);
            }
        auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
        layer->setFilter(makeFilter(), true);
        root->addLayer(layer, false);

        BuffArc arc(0x10000, 0x10000);
        arc.version = 4;
        root->save(arc, nullptr, nullptr, nullptr);
        arc.seek(0);
        std::unique_ptr<FBitmap> back(FBitmap::createFromRecord(arc, nullptr, nullptr));
        ASSERT_TRUE(back);
        // Layer 0 is the random base, so the filter layer is found at 1. The cast checks that its
        // class survived the round trip, not just its data.
        auto *backLayer = dynamic_cast<FBitmapFilterPixBlk *>(back->layerAt(1));
        ASSERT_TRUE(backLayer);
        ASSERT_TRUE(backLayer->filter);
        EXPECT_STREQ(backLayer->filter->className(), reference->className());

        // Counts in the order in which the expected tiles were stored, rows outside and columns
        // inside: 0 is (0, 0), 1 is (64, 0), 2 is (0, 64) and 3 is (64, 64). Both loops have to
        // keep the same order.
        size_t k = 0;
        for (int ty = 0; ty < kH; ty += 64)
            for (int tx = 0; tx < kW; tx += 64, ++k) {
                TileSet16 s;
                Tile16 a;
                composed(*back, Point(tx, ty), s, a);
                EXPECT_TRUE(sameTiles(s, a, *expected[k], expectedAlpha[k]))
                    << reference->className() << " tile " << tx << "," << ty;
            }
    }
}

TEST(FilterLayers, WithoutAFilterTheCompositeIsUnchanged)
{
    std::mt19937 rng(3);
    std::unique_ptr<FBitmapGroup> root = picture(rng);
    TileSet16 before, after;
    Tile16 ab, aa;
    composed(*root, Point(0, 0), before, ab);
    // The layer is added without a call to setFilter, so it takes part in composing with no filter
    // at all.
    root->addLayer(new FBitmapFilterPixBlk(kW, kH, 0), false);
    composed(*root, Point(0, 0), after, aa);
    EXPECT_TRUE(sameTiles(before, ab, after, aa));
}

TEST(FilterLayers, ACopiedLayersFilterIsEqualButSeparate)
{
    FBitmapFilterPixBlk layer(kW, kH, 0);
    auto *f = new Pinsel::FilterBrightContrast;
    f->brightness = 12;
    f->contrast = -34;
    layer.setFilter(f, true);
    std::unique_ptr<FBitmap> copy(layer.copyRectAs(nullptr, 0, 0, true, true, true, true, nullptr));
    auto *c = dynamic_cast<FBitmapFilterPixBlk *>(copy.get());
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->filter);
    // Different addresses show that the copy holds an object of its own; the values checked below
    // show that the settings came along.
    EXPECT_NE(c->filter, layer.filter);
    auto *cf = dynamic_cast<Pinsel::FilterBrightContrast *>(c->filter);
    ASSERT_TRUE(cf);
    EXPECT_EQ(cf->brightness, 12);
    EXPECT_EQ(cf->contrast, -34);
    // The source layer gives up its filter while the copy lives on. A copy that shared the object
    // would no longer have a sound one to read 12 from.
    layer.setFilter(nullptr, true);
    EXPECT_EQ(cf->brightness, 12);

    TileSet16 out;
    // No plane was ever attached to this layer, and it still answers with one: a uniform tile
    // without a block, at 0xFFFF. That stands for the filter at full strength everywhere.
    c->getPlaneTiles(out, Point(0, 0));
    ASSERT_EQ(out.count, 1);
    EXPECT_FALSE(out.tiles[0].block);
    EXPECT_EQ(out.tiles[0].value, 0xFFFF);
}

TEST(FilterLayers, TheLayersPlaneSaysHowStronglyTheFilterActs)
{
    std::mt19937 rng(13);
    std::unique_ptr<FBitmapGroup> root = picture(rng);
    TileSet16 before;
    Tile16 ab;
    composed(*root, Point(0, 0), before, ab);
    auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
    layer->setFilter(new Pinsel::FilterNega, true);
    // A plane is attached in two steps: appendChild makes the slot and returns its number, then
    // setChildAt puts the plane there.
    const int slot = layer->appendChild();
    FBitmap *plane = FBitmap::newPlane(kW, kH, 0, 16, nullptr);
    for (int y = 0; y < kH; ++y)
        plane->fillSpan(Point(0, y), kW, y < 32 ? 0xFFFF : y < 48 ? 0x8000 : 0, false);
    layer->setChildAt(slot, plane, true);
    root->addLayer(layer, false);
    TileSet16 after;
    Tile16 aa;
    composed(*root, Point(0, 0), after, aa);
    uint16_t b1[4096], b2[4096];
    const uint16_t *x = before.tiles[1].samples(b1);
    const uint16_t *y = after.tiles[1].samples(b2);
    // The plane mixes the filtered picture in by mask: on the vector road by
    // its rule of 13 bits (tests/support/Roads.h).
    const int tolerance = QZTest::vectorRoads() ? QZTest::kVectorMaskMixError : 2;
    int wrong = 0;
    // The tile at (0, 0) lies wholly within the picture, as 64 is less than both 100 and 70, so
    // all 4096 samples are judged.
    for (int i = 0; i < 64 * 64; ++i)
        if (i % 64 < kW) {
            // For a sample of 10000 the negative is 55535. Rows 0 .. 31 expect 55535, rows 32 ..
            // 47 expect 10000 + 45535 / 2 = 32767, and rows from 48 on keep 10000. Weighing the
            // plane twice would give about 21383 in the middle band.
            const int row = i / 64, old = x[i], neg = 65535 - x[i];
            // Half strength: half-way between the sample and its negative
            // (not a quarter: the plane weighs once).
            const int want = row < 32 ? neg : row < 48 ? old + (neg - old) / 2 : old;
            wrong += std::abs(y[i] - want) > tolerance; // the blend's flooring
        }
    EXPECT_EQ(wrong, 0);
}

TEST(FilterLayers, AnRgbOnlyFilterOverGreyWorksThroughRgbAndComesBackGrey)
{
    std::mt19937 rng(11);
    std::unique_ptr<FBitmapGroup> root = picture(rng, ColorModel::KindGray);
    TileSet16 before;
    Tile16 ab;
    composed(*root, Point(0, 0), before, ab);
    // One plane shows that the composite really is grey; without this the test could pass on an
    // RGB picture and say nothing about conversion.
    ASSERT_EQ(before.count, 1);
    auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
    layer->setFilter(new Pinsel::FilterNega, true);
    root->addLayer(layer, false);
    TileSet16 after;
    Tile16 aa;
    composed(*root, Point(0, 0), after, aa);
    // The filter works on three planes, but the result must be back in the picture's own single
    // plane. The values are checked below, with a difference of 1 allowed for the way there and
    // back.
    ASSERT_EQ(after.count, 1);
    // Grey to RGB and back keeps a grey value; the negative of it.
    uint16_t b1[4096], b2[4096];
    const uint16_t *x = before.tiles[0].samples(b1);
    const uint16_t *y = after.tiles[0].samples(b2);
    int far = 0;
    for (int i = 0; i < 64 * 64; ++i)
        if ((i % 64) < kW && std::abs(int(65535 - x[i]) - int(y[i])) > 1)
            ++far;
    EXPECT_EQ(far, 0);
}

// A negative that composes another picture holding a filter layer before
// its own work, as a replace filter reads its reference bitmap.
class NestingNega : public Pinsel::FilterNega {
public:
    // The nested composition comes first, while planes, alpha and coverage already hold this
    // filter's input. If the inner filter layer used the same working storage, it would overwrite
    // them and the negative below would be taken of the wrong samples.
    int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage) override
    {
        TileSet16 s;
        Tile16 a;
        composed(*inner, tilePos, s, a);
        ++nested;
        return FilterNega::processTile(host, tilePos, planes, alpha, coverage);
    }
    // Borrowed, not owned. It has to be set before the first composition, since processTile
    // dereferences it without a check.
    FBitmap *inner = nullptr;
    int nested = 0;
};

TEST(FilterLayers, AFilterThatComposesAnotherFilterLayerKeepsItsOwnWorkingCopies)
{
    std::mt19937 rng(5);
    std::unique_ptr<FBitmapGroup> inner = picture(rng);
    auto *innerLayer = new FBitmapFilterPixBlk(kW, kH, 0);
    innerLayer->setFilter(new Pinsel::FilterBright, true);
    inner->addLayer(innerLayer, false);

    // The generator runs on from the inner picture, so the two differ in their samples and a
    // mix-up of the two can't go unnoticed.
    std::unique_ptr<FBitmapGroup> outer = picture(rng);
    TileSet16 before;
    Tile16 ab;
    composed(*outer, Point(0, 0), before, ab);
    auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
    auto *nesting = new NestingNega;
    // The inner picture is declared before the outer one and so is destroyed after it; the pointer
    // stays valid for as long as the filter in the outer picture lives.
    nesting->inner = inner.get();
    layer->setFilter(nesting, true);
    outer->addLayer(layer, false);
    TileSet16 after;
    Tile16 aa;
    composed(*outer, Point(0, 0), after, aa);
    // One tile was composed, so one nested composition is expected. At 0 the filter would not have
    // run through the override at all.
    EXPECT_EQ(nesting->nested, 1);
    uint16_t b1[4096], b2[4096];
    for (int p = 0; p < 3; ++p) {
        const uint16_t *x = before.tiles[p].samples(b1);
        const uint16_t *y = after.tiles[p].samples(b2);
        int wrong = 0;
        // No tolerance here: the layer has no plane to mix by, so each sample must be the exact
        // negative.
        for (int i = 0; i < 4096; ++i)
            wrong += y[i] != 65535 - x[i];
        EXPECT_EQ(wrong, 0) << "plane " << p;
    }
}

// The zoomed renderers hand the filter its strength at the display scale: a
// negative whose plane covers the top 32 rows, over a picture at half size,
// negates the top 16 display rows and leaves the rest.
TEST(FilterLayers, AZoomedViewFiltersTheReducedPictureUnderTheReducedPlane)
{
    std::mt19937 rng(17);
    std::unique_ptr<FBitmapGroup> root = picture(rng);
    TileRGB16 plain, filtered;
    Tile16 plainAlpha, filteredAlpha;
    // Drawn at half size before the filter layer exists; this is the reduced picture against which
    // the filtered view is measured.
    root->drawTiles(plain, plainAlpha, Point(0, 0), 2, 0.0f, false);
    auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
    layer->setFilter(new Pinsel::FilterNega, true);
    const int slot = layer->appendChild();
    FBitmap *plane = FBitmap::newPlane(kW, kH, 0, 16, nullptr);
    for (int y = 0; y < kH; ++y)
        plane->fillSpan(Point(0, y), kW, y < 32 ? 0xFFFF : 0, false);
    layer->setChildAt(slot, plane, true);
    root->addLayer(layer, false);
    root->drawTiles(filtered, filteredAlpha, Point(0, 0), 2, 0.0f, false);
    uint16_t b1[4096], b2[4096];
    const uint16_t *x = plain.green.samples(b1);
    const uint16_t *y = filtered.green.samples(b2);
    const int tolerance = QZTest::vectorRoads() ? QZTest::kVectorMaskMixError : 2; // as above
    int wrong = 0, inside = 0;
    // At half size the picture covers 50 columns and 35 rows of the tile. The index still steps by
    // 64 a row, the width of the tile and not of the picture.
    for (int row = 0; row < kH / 2; ++row)
        for (int col = 0; col < kW / 2; ++col) {
            const int i = row * 64 + col;
            ++inside;
            // The plane is full for y < 32, which is 16 rows at half size. Row 15 must be negated
            // and row 16 must be as it was.
            const int want = row < 16 ? 65535 - x[i] : x[i];
            wrong += std::abs(y[i] - want) > tolerance;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(wrong, 0);
}

} // namespace
