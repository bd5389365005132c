// The scaled engine renders a picture through the layer-tree renderer once
// this library is linked: at zoom 1 its tile is the tree's own composite.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/TileRGB.h"

#include <gtest/gtest.h>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

uint16_t sampleOf(const PixBlk16<64, 64> &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : t.value; }

TEST(ScaledFetch, TheDefaultFetcherIsTheTreeRenderer)
{
    ASSERT_NE(ScaledRender::drawTiles(), nullptr);
    FBitmapRoot root(100, 80, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    FBitmapRGB *layer = new FBitmapRGB(100, 80, 0, 16, true);
    root.addLayer(layer, false);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint16_t v[3] = {static_cast<uint16_t>(x * 600), static_cast<uint16_t>(y * 700), 0x1234};
            const uint16_t *p[3] = {&v[0], &v[1], &v[2]};
            layer->writeSpan(Pt(x, y), 1, p, false);
        }

    TileRGB16 expected;
    PixBlk16<64, 64> expectedAlpha;
    root.drawTiles(expected, expectedAlpha, Pt(64, 0), 1, 0.0f, false);

    ScaledRender engine(&root, 1.0, 1.0, 1);
    TileRGB16 colours;
    PixBlk16<64, 64> mask;
    engine.renderBitmapTile16(Pt(64, 0), colours, mask);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(sampleOf(mask, x, y), sampleOf(expectedAlpha, x, y)) << x << "," << y;
            ASSERT_EQ(sampleOf(colours.red, x, y), sampleOf(expected.red, x, y)) << x << "," << y;
            ASSERT_EQ(sampleOf(colours.green, x, y), sampleOf(expected.green, x, y)) << x << "," << y;
        }
    // Inside the picture the layer shows; past its right edge nothing does.
    EXPECT_EQ(sampleOf(colours.red, 0, 0), 64 * 600);
    EXPECT_EQ(sampleOf(colours.green, 0, 10), 10 * 700);
    EXPECT_EQ(sampleOf(mask, 0, 0), 0xFFFF);
    EXPECT_EQ(sampleOf(mask, 40, 0), 0);
}

} // namespace
