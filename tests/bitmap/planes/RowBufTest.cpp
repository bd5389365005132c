// The row band between interleaved rows and the planar tiles of a layer
// tree: rows written through bands come back sample for sample, bands read
// from a composed tree carry its colours and coverage.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapRowBuf.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

uint8_t red(int x, int y) { return static_cast<uint8_t>(x * 3 + y); }
uint8_t green(int x, int y) { return static_cast<uint8_t>(x ^ (y * 7)); }
uint8_t blue(int x, int y) { return static_cast<uint8_t>(200 - x + 2 * y); }

// Rows of B, G, R (and A) through a writing band across two band rows and
// three tile columns, then read back by the bitmap's own sample access.
TEST(RowBuf, WrittenRowsLandInThePlanes)
{
    const int w = 130, h = 70;
    FBitmapRGB b(w, h, 1, 8, true);
    FBitmapRowBuf band(&b, 1, 8, 2, 0, false);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            row[3 * x] = blue(x, y);
            row[3 * x + 1] = green(x, y);
            row[3 * x + 2] = red(x, y);
        }
        band.putRow(0, y, w, row.data());
    }
    band.flush();
    EXPECT_FALSE(band.valid);
    for (int y = 0; y < h; y += 3) {
        for (int x = 0; x < w; x += 5) {
            PlaneValues v;
            b.getSamples(Point(x, y), v);
            ASSERT_EQ(v.count, 3);
            EXPECT_EQ(v.values[0], red(x, y) * 257) << x << "," << y;
            EXPECT_EQ(v.values[1], green(x, y) * 257);
            EXPECT_EQ(v.values[2], blue(x, y) * 257);
        }
    }
}

TEST(RowBuf, AlphaComponentGoesToTheAlphaMask)
{
    FBitmapRGB b(10, 4, 1, 8, true);
    b.createAlphaMask(0, 8);
    FBitmapRowBuf band(&b, 1, 8, 2, 0, true);
    const uint8_t px[] = {10, 20, 30, 40, 50, 60, 70, 80}; // B G R A twice
    band.putRow(3, 2, 2, px);
    band.flush();
    PlaneValues v;
    b.getSamples(Point(4, 2), v);
    EXPECT_EQ(v.values[0], 70 * 257);
    EXPECT_EQ(v.values[2], 50 * 257);
    EXPECT_EQ(b.alphaAt(Point(3, 2)), 40 * 257);
    EXPECT_EQ(b.alphaAt(Point(4, 2)), 80 * 257);
    EXPECT_EQ(b.alphaAt(Point(5, 2)), 0);
}

TEST(RowBuf, ReadBandsCarryTheComposedTree)
{
    const int w = 100, h = 80;
    auto *layer = new FBitmapRGB(50, h, 1, 8, true);
    {
        FBitmapRowBuf put(layer, 1, 8, 2, 0, false);
        std::vector<uint8_t> row(150);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 50; ++x) {
                row[3 * x] = blue(x, y);
                row[3 * x + 1] = green(x, y);
                row[3 * x + 2] = red(x, y);
            }
            put.putRow(0, y, 50, row.data());
        }
        put.flush();
    }
    FBitmapRoot root(w, h, 1);
    root.addLayer(layer, false);

    FBitmapRowBuf band(&root, 0, 8, 2, 0, true);
    band.loadBand(0, 70, w);
    ASSERT_TRUE(band.valid);
    EXPECT_EQ(band.bandY, 64);
    EXPECT_EQ(band.alphaState, 0x8000); // half covered
    for (int x : {0, 17, 49}) {
        EXPECT_EQ(band.row8(0, 70)[x], 255);
        EXPECT_EQ(band.row8(1, 70)[x], red(x, 70));
        EXPECT_EQ(band.row8(2, 70)[x], green(x, 70));
        EXPECT_EQ(band.row8(3, 70)[x], blue(x, 70));
    }
    EXPECT_EQ(band.row8(0, 70)[50], 0);
    EXPECT_EQ(band.row8(0, 70)[99], 0);

    // The same rows ask for nothing new; another row band is read.
    band.loadBand(0, 127, w);
    EXPECT_EQ(band.bandY, 64);
    band.loadBand(0, 10, w);
    EXPECT_EQ(band.bandY, 0);
    EXPECT_EQ(band.row8(1, 10)[3], red(3, 10));

    // The layer fills only 50 of its tile's 64 columns, and 16 of the second
    // band's rows: it is opaque all the same, as far as it reaches.
    FBitmapRowBuf part(layer, 0, 16, 2, 0, false);
    part.loadBand(0, 0, 50);
    EXPECT_EQ(part.alphaState, 0xFFFF);
    part.loadBand(0, 79, 50);
    EXPECT_EQ(part.alphaState, 0xFFFF);
    part.loadBand(0, 0, 50);
    EXPECT_EQ(part.row16(3, 5)[7], blue(7, 5) * 257);

    FBitmapRGB full(128, 64, 1, 8, true);
    FBitmapRowBuf whole(&full, 0, 8, 2, 0, false);
    whole.loadBand(0, 0, 128);
    EXPECT_EQ(whole.alphaState, 0xFFFF);
}

} // namespace
