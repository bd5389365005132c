// The selection cache a layer gets through the installed builder: its tiles
// are the layer's outline tiles, the border stands in for a missing alpha
// mask, and layers that are not single-plane get none.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/tiles/PixBlk.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Every sample of the cache against the outline tiles of the source.
void expectOutlineOf(FBitmap &cache, FBitmap &source, int threshold)
{
    ASSERT_EQ(cache.kind(), FBitmap::Kind1Bit);
    ASSERT_EQ(cache.width, source.width);
    ASSERT_EQ(cache.height, source.height);
    for (int ty = 0; ty < source.height; ty += 64)
        for (int tx = 0; tx < source.width; tx += 64) {
            FBitmap::Tile1 e;
            source.edgeTile(e, Pt(tx, ty), false, static_cast<uint16_t>(threshold));
            for (int y = ty; y < ty + 64 && y < source.height; ++y)
                for (int x = tx; x < tx + 64 && x < source.width; ++x)
                    ASSERT_EQ(cache.getSample(Pt(x, y)), e.bitAt(Pt(x - tx, y - ty))) << x << "," << y;
        }
}

TEST(SelectionCache, HoldsTheOutlineOfTheSamplesOrOfTheAlphaMask)
{
    std::mt19937 rng(3);
    FBitmap8Bit layer(300, 150, 0);
    layer.createAlphaMask(0, 8);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool disc = (x - 150) * (x - 150) + (y - 70) * (y - 70) < 60 * 60;
            layer.setSample(Pt(x, y), disc ? 0xFFFF : (rng() % 5 == 0 ? 0x8080 : 0), false);
            layer.alphaMask->setSample(Pt(x, y), (x / 7 + y / 5) % 3 ? 0xFFFF : 0, false);
        }
    layer.ensureSelectionCache(false, 0xC000);
    ASSERT_NE(layer.selectionCache, nullptr);
    expectOutlineOf(*layer.selectionCache, layer, 0xC000);
    // A cache there is kept.
    FBitmap *made = layer.selectionCache;
    layer.ensureSelectionCache(true, 1);
    EXPECT_EQ(layer.selectionCache, made);

    std::unique_ptr<FBitmap> low(layer.buildSelectionCache(false, 1));
    ASSERT_NE(low, nullptr);
    expectOutlineOf(*low, layer, 1);
    std::unique_ptr<FBitmap> alpha(layer.buildSelectionCache(true, 0x8000));
    ASSERT_NE(alpha, nullptr);
    expectOutlineOf(*alpha, *layer.alphaMask, 0x8000);
}

TEST(SelectionCache, AMissingAlphaMaskGivesTheBorder)
{
    struct Case {
        int w, h;
    } cases[] = {{1, 1}, {5, 3}, {130, 70}, {1, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        FBitmap8Bit layer(c.w, c.h, 0);
        std::unique_ptr<FBitmap> cache(layer.buildSelectionCache(true, 0x8000));
        ASSERT_NE(cache, nullptr);
        ASSERT_EQ(cache->kind(), FBitmap::Kind1Bit);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool border = x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
                ASSERT_EQ(cache->getSample(Pt(x, y)), border ? 0xFFFF : 0) << x << "," << y;
            }
    }
}

TEST(SelectionCache, LayersThatAreNotSinglePlaneGetNone)
{
    FBitmapRGB rgb(70, 70, 0, 8, true);
    EXPECT_EQ(rgb.buildSelectionCache(false, 0x8000), nullptr);
    rgb.ensureSelectionCache(false, 0x8000);
    EXPECT_EQ(rgb.selectionCache, nullptr);
    FBitmapGroup group(70, 70, 0);
    EXPECT_EQ(group.buildSelectionCache(false, 1), nullptr);
    // An alpha mask of another kind than a plane is refused the same way.
    FBitmap8Bit layer(70, 70, 0);
    layer.setAlphaMask(new FBitmapGroup(70, 70, 0), false);
    EXPECT_EQ(layer.buildSelectionCache(true, 1), nullptr);
}

} // namespace
