// The row band between interleaved rows and the planar tiles of a layer
// tree: rows written through bands come back sample for sample, bands read
// from a composed tree carry its colours and coverage.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapRowBuf.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/Palette.h"
#include "framework/tiles/TileColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// A component of pixel (x, y), channel c of the interleaved row (reverse
// plane order), for a picture of n channels.
uint8_t component(int x, int y, int c, int n) { return static_cast<uint8_t>((x * 5 + y * 11 + c * 47) % (n == 1 ? 7 : 256)); }

// Grey, CMYK and indexed pictures: rows written through a band reach the
// bitmap's own samples, and a band read back gives the same rows.
TEST(RowBuf, GreyCmykAndIndexedRowsRoundTrip)
{
    const int w = 90, h = 70;
    struct Case {
        const char *name;
        int colourType, channels;
        std::function<FBitmap *()> make;
    };
    const std::vector<Case> cases = {
        {"grey", 1, 1, [] { return new FBitmap8Bit(w, h, 1); }},
        {"CMYK", 3, 4, [] { return new FBitmapCMYK(w, h, 1, 8, true); }},
        {"indexed",
         11, 1,
         [] {
             auto *b = new FBitmapIndex(w, h, 1);
             std::vector<uint8_t> rgb;
             for (int i = 0; i < 7; ++i)
                 rgb.insert(rgb.end(), {uint8_t(30 * i), uint8_t(255 - 30 * i), uint8_t(9 * i)});
             Palette *p = new Palette;
             p->setEntries(7, rgb.data());
             b->setPalette(p);
             return b;
         }},
    };
    for (const Case &c : cases) {
        std::unique_ptr<FBitmap> b(c.make());
        const int n = c.channels;
        {
            FBitmapRowBuf put(b.get(), 1, 8, c.colourType, 0, false);
            std::vector<uint8_t> row(static_cast<size_t>(w * n));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < n; ++k)
                        row[static_cast<size_t>(x * n + k)] = component(x, y, k, n);
                put.putRow(0, y, w, row.data());
            }
            put.flush();
        }
        // Plane p (1 ..) holds component n - p of the row.
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 3) {
                PlaneValues v;
                b->getSamples(Point(x, y), v);
                ASSERT_EQ(v.count, n) << c.name;
                for (int p = 0; p < n; ++p)
                    ASSERT_EQ(v.values[p] >> 8, component(x, y, n - 1 - p, n)) << c.name << " " << x << "," << y;
            }
        FBitmapRowBuf get(b.get(), 0, 8, c.colourType, 0, false);
        for (int y : {3, 69}) {
            get.loadBand(0, y, w);
            ASSERT_TRUE(get.valid);
            for (int x = 0; x < w; ++x)
                for (int p = 1; p <= n; ++p)
                    ASSERT_EQ(get.row8(p, y)[x], component(x, y, n - p, n)) << c.name << " " << x << "," << y;
        }
    }
}

// A tile column whose alpha is 0 everywhere keeps the bitmap's colours and
// gives the alpha mask a uniform 0 tile; its neighbour is written.
TEST(RowBuf, TransparentColumnsLeaveTheColours)
{
    FBitmapRGB b(128, 64, 1, 8, true);
    PlaneValues grey;
    for (int i = 0; i < 3; ++i)
        grey.add(0x5050);
    b.fill(grey, 0);
    b.createAlphaMask(0xFFFF, 8);
    FBitmapRowBuf band(&b, 1, 8, 2, 0, true);
    std::vector<uint8_t> row(128 * 4);
    for (int x = 0; x < 128; ++x) {
        const uint8_t px[4] = {10, 20, 30, uint8_t(x < 64 ? 0 : 255)};
        std::copy(px, px + 4, row.begin() + 4 * x);
    }
    for (int y = 0; y < 64; ++y)
        band.putRow(0, y, 128, row.data());
    band.flush();
    PlaneValues v;
    b.getSamples(Point(5, 5), v);
    EXPECT_EQ(v.values[0], 0x5050);
    EXPECT_EQ(v.values[2], 0x5050);
    b.getSamples(Point(70, 5), v);
    EXPECT_EQ(v.values[0], 30 * 257);
    EXPECT_EQ(v.values[2], 10 * 257);
    PixBlk16<64, 64> alpha;
    b.alphaMask->getTile(alpha, Point(0, 0));
    EXPECT_TRUE(!alpha.block && alpha.value == 0);
    EXPECT_EQ(b.alphaAt(Point(70, 5)), 0xFFFF);
}

// Without an alpha mask the alpha hides nothing: a transparent column's
// colours are written like any other (a picture with transparent corners
// read into an RGB bitmap keeps them instead of the bitmap's black).
TEST(RowBuf, TransparentColumnsOfABitmapWithoutMaskAreWritten)
{
    FBitmapRGB b(128, 64, 1, 8, true);
    FBitmapRowBuf band(&b, 1, 8, 2, 0, true);
    std::vector<uint8_t> row(128 * 4);
    for (int x = 0; x < 128; ++x) {
        const uint8_t px[4] = {250, 251, 252, uint8_t(x < 64 ? 0 : 255)};
        std::copy(px, px + 4, row.begin() + 4 * x);
    }
    for (int y = 0; y < 64; ++y)
        band.putRow(0, y, 128, row.data());
    band.flush();
    for (const int x : {5, 70}) {
        PlaneValues v;
        b.getSamples(Point(x, 5), v);
        EXPECT_EQ(v.values[0], 252 * 257) << x;
        EXPECT_EQ(v.values[2], 250 * 257) << x;
    }
    EXPECT_EQ(nullptr, b.alphaMask);
}

// Read bands: a column nothing covers has colours 0, not those of the band
// read before it.
TEST(RowBuf, UncoveredColumnsReadAsZero)
{
    FBitmapRoot root(128, 128, 1);
    auto *corner = new FBitmapRGB(64, 64, 1, 8, true);
    PlaneValues light;
    for (int i = 0; i < 3; ++i)
        light.add(0xE0E0);
    corner->fill(light, 0);
    root.addLayer(corner, false);
    for (int bits : {8, 16}) {
        FBitmapRowBuf band(&root, 0, bits, 2, 0, true);
        band.loadBand(0, 0, 128);
        EXPECT_EQ(bits == 8 ? band.row8(1, 10)[5] : band.row16(1, 10)[5] >> 8, 0xE0);
        band.loadBand(0, 64, 128);
        EXPECT_EQ(band.alphaState, 0);
        for (int p = 0; p <= 3; ++p)
            EXPECT_EQ(bits == 8 ? band.row8(p, 70)[5] : band.row16(p, 70)[5], 0) << bits << " plane " << p;
    }
}

// With tableFlag an RGB band's colours pass through the third colour table
// on their way into the bitmap.
TEST(RowBuf, TableFlagSendsRgbThroughTheTable)
{
    const uint8_t px[3] = {40, 200, 90}; // B G R
    PixBlk16<64, 64> r(90 * 257), g(200 * 257), bl(40 * 257);
    mapRgb3Tiles16Precise(r, g, bl);
    for (int flag : {0, 1}) {
        FBitmapRGB b(8, 8, 1, 16, true);
        FBitmapRowBuf band(&b, 1, 8, 2, flag, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                band.putRow(x, y, 1, px);
        band.flush();
        PlaneValues v;
        b.getSamples(Point(3, 3), v);
        if (flag) {
            EXPECT_EQ(v.values[0], r.value);
            EXPECT_EQ(v.values[1], g.value);
            EXPECT_EQ(v.values[2], bl.value);
        } else {
            EXPECT_EQ(v.values[0], 90 * 257);
            EXPECT_EQ(v.values[1], 200 * 257);
            EXPECT_EQ(v.values[2], 40 * 257);
        }
    }
    EXPECT_FALSE(r.value == 90 * 257 && g.value == 200 * 257 && bl.value == 40 * 257)
        << "the table changes this colour, so the check above sees it";
}

} // namespace
