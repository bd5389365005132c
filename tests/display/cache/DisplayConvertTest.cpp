// Display values: the tone and sRGB tables, colour and tile correction, the
// two ordered dithers, the checkerboard and the display-cache size.
#include "framework/display/cache/DisplayConvert.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

using namespace QZ;

namespace {

// Reads a sample whether the tile has a block or is uniform. A uniform 8-bit tile keeps its sample
// in the high byte of the value, while the 16-bit form below uses the value as it stands.
uint8_t at(const Tile8 &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : static_cast<uint8_t>(t.value >> 8); }
uint16_t at(const Tile16 &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : t.value; }

// Writes the same value into a real block, so the code for stored samples runs; a tile built
// directly from the value has no block and takes the uniform way.
Tile16 uniformSamples16(uint16_t v)
{
    Tile16 t;
    uint16_t *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = v;
    return t;
}

TEST(DisplayConvert, ToneCurveAtTheDefaultAmount)
{
    uint8_t curve[256] = {};
    buildToneCurve(0.05f, curve);
    // The curve lifts the middle and leaves both ends in place: 128 goes up by 20, 192 by 12, and
    // 0 and 255 stay.
    const struct { int in, out; } cases[] = {{0, 0}, {64, 78}, {128, 148}, {192, 204}, {255, 255}};
    for (const auto &c : cases)
        EXPECT_EQ(curve[c.in], c.out) << c.in;
    // Amount 0 is the identity.
    buildToneCurve(0.0f, curve);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(curve[i], i, 1) << i;
    // The default tables are the tone curve, widened.
    EXPECT_EQ(displayCurve8()[128], 148);
    EXPECT_EQ(displayCurve16()[128 * 257], 148 * 257);
    // 128 * 256 + 3 is 0x8003 and the index before it is 0x8080. Both have the high byte 0x80, and
    // both give 148 * 257.
    EXPECT_EQ(displayCurve16()[128 * 256 + 3], 148 * 257);
}

TEST(DisplayConvert, SrgbTablesAtGamma22)
{
    uint8_t curve8[256] = {};
    std::vector<uint16_t> curve16(65536);
    buildSrgbTables(2.2f, curve16.data(), curve8);
    EXPECT_EQ(curve8[0], 0);
    EXPECT_EQ(curve8[1], 0);
    EXPECT_EQ(curve8[128], 130);
    EXPECT_EQ(curve8[255], 255);
    EXPECT_EQ(curve16[0], 0);
    EXPECT_EQ(curve16[65535], 65535);
    // The 16-bit table agrees with the 8-bit one in its high byte, 130 for an input of 128.
    EXPECT_EQ(curve16[128 * 257] >> 8, 130);
}

TEST(DisplayConvert, CorrectColourByMode)
{
    uint32_t out = 0;
    correctColor(out, 0x808080, -1);
    EXPECT_EQ(out, 0x949494u); // 148 in each channel
    correctColor(out, 0xFFFFFF, 1);
    EXPECT_EQ(out, 0xFFFFFFu);
    // Mode 0 passes the whole word through, including the top byte 0x12.
    correctColor(out, 0x12345678, 0);
    EXPECT_EQ(out, 0x12345678u);
    // Only the middle byte moves, from 0x80 to 0x94, because 0 and 255 are fixed points of the
    // curve.
    correctColor(out, 0x00FF8000, 1); // blue 255, green 128, red 0
    EXPECT_EQ(out, 0x00FF9400u);
}

TEST(DisplayConvert, TileCorrectionKeepsUniformTriplesUniform)
{
    // A uniform triple needs one lookup per plane and must not grow blocks; the result 148 is
    // stored as 148 * 257.
    TileRGB8 t(0x8000);
    correctTiles8(t, -1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(t.plane(p).block, nullptr);
        EXPECT_EQ(t.plane(p).value, 148 * 257);
    }
    // The low byte 0xFF is cut off, not rounded up: 0x80FF uses entry 0x80 and gives the same 148.
    TileRGB16 src(0x80FF);
    TileRGB8 dst;
    correctTiles16To8(src, dst, -1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(dst.plane(p).block, nullptr);
        EXPECT_EQ(dst.plane(p).value, 148 * 257);
        EXPECT_EQ(dst.plane(p).modified, 0);
    }
    // Mode 0 narrows and changes nothing else.
    correctTiles16To8(src, dst, 0);
    EXPECT_EQ(dst.red.value, 0x80 * 257);
    TileRGB8 same(0x4000);
    correctTiles8(same, 0);
    // The value 0x4000 ends as 0x4040, the form in which both bytes repeat the 8-bit sample.
    EXPECT_EQ(same.red.value, 0x40 * 257);
}

TEST(DisplayConvert, TileCorrectionOfSamplesGoesThroughTheTable)
{
    TileRGB16 src(0);
    uint16_t *d = src.red.writableData(false);
    // The ramp runs from 0 to 65520, so each high byte from 0 to 255 occurs for 16 samples and the
    // whole table is covered. With green and blue uniform, the triple is a mixed one.
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(i * 16);
    src.green.setUniform(0xFFFF);
    src.blue.setUniform(0x4000);
    TileRGB8 dst;
    correctTiles16To8(src, dst, -1);
    const uint8_t *curve = displayCurve8();
    for (int i = 0; i < 4096; i += 37)
        EXPECT_EQ(dst.red.data()[i], curve[(i * 16) >> 8]) << i;
    EXPECT_EQ(at(dst.green, 5, 5), 255);
    EXPECT_EQ(at(dst.blue, 63, 63), curve[0x40]);

    // The 8-bit correction of a mixed triple materialises every plane.
    TileRGB8 t8(0x4000);
    // Passing true keeps the uniform value in the new block, so sample 7 alone differs and sample
    // 0 can still be checked against 0x40.
    t8.red.writableData(true)[7] = 200;
    correctTiles8(t8, 1);
    EXPECT_EQ(at(t8.red, 7, 0), curve[200]);
    EXPECT_EQ(at(t8.red, 0, 0), curve[0x40]);
    // Once one plane has samples, the uniform ones get blocks too, so callers can expect a block
    // in each of them.
    ASSERT_NE(t8.green.block, nullptr);
    EXPECT_EQ(at(t8.green, 9, 9), curve[0x40]);
}

TEST(DisplayConvert, Dither16To8)
{
    const struct {
        uint16_t v;
        int x, y, out;
    } cases[] = {
        {0x1234, 0, 0, 0x13}, {0x1234, 1, 0, 0x12}, {0xFFFF, 3, 2, 255}, {0xFF00, 0, 0, 255},
        {0xFF00, 1, 3, 255},  {0x00FF, 0, 0, 1},    {0x00FF, 3, 3, 1},   {0x0000, 2, 1, 0},
    };
    // The low byte decides at which pattern positions a sample goes up by one: 0x1234 gives 0x13
    // at (0, 0) and 0x12 at (1, 0). At 0xFFFF the result stops at 255 instead of wrapping to 0.
    for (const auto &c : cases) {
        Tile8 dst;
        dst.ditherFrom16(uniformSamples16(c.v));
        EXPECT_EQ(at(dst, c.x, c.y), c.out) << std::hex << c.v << " at " << c.x << "," << c.y;
        // A uniform source of the same value dithers alike.
        Tile8 fromUniform;
        fromUniform.ditherFrom16(Tile16(c.v));
        EXPECT_EQ(at(fromUniform, c.x, c.y), c.out);
    }
    // 0x00FF gives 1 at every one of the 16 pattern positions.
    Tile8 ones;
    ones.ditherFrom16(uniformSamples16(0x00FF));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(ones, x, y), 1);
    // The pattern repeats every four samples.
    Tile8 d;
    d.ditherFrom16(uniformSamples16(0x1234));
    EXPECT_EQ(at(d, 4, 4), at(d, 0, 0));
    // 61 is 1 modulo 4 and 60 is 0, so this sample sits at the same pattern position as (1, 0).
    EXPECT_EQ(at(d, 61, 60), at(d, 1, 0));
}

TEST(DisplayConvert, DitherTo5Bits)
{
    const struct {
        int v, x, y, out;
    } cases[] = {
        {0, 1, 1, 0},    {255, 2, 3, 255}, {8, 0, 0, 15},  {8, 3, 1, 15}, {9, 0, 0, 23},
        {9, 2, 2, 23},   {9, 1, 0, 15},    {9, 0, 2, 15},  {9, 3, 3, 15}, {9, 4, 4, 23},
    };
    // An output is 8q + 7 for a 5-bit level q. A value of 9 becomes 15 (q = 1) or 23 (q = 2)
    // depending on its position, while 8 gives 15 at both places tried. Zero stays 0 instead of
    // becoming 7.
    for (const auto &c : cases) {
        Tile8 t(static_cast<unsigned>(c.v * 257));
        ditherTileTo5Bits(t);
        EXPECT_EQ(at(t, c.x, c.y), c.out) << c.v << " at " << c.x << "," << c.y;
    }
    // Every output is 0 or 8q + 7.
    Tile8 ramp;
    uint8_t *d = ramp.writableData(false);
    // The cast wraps every 256 samples, so each byte value occurs 16 times in the tile.
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(i);
    ditherTileTo5Bits(ramp);
    for (int i = 0; i < 4096; ++i)
        EXPECT_TRUE(ramp.data()[i] == 0 || ramp.data()[i] % 8 == 7) << i;
}

TEST(DisplayConvert, Checkerboard)
{
    // (63, 63) lies in a dark square but on an odd row, so it is white; (15, 2) is white because
    // its whole square is light.
    const TileRGB16 &c = checkerTiles();
    const struct {
        int x, y;
        uint16_t v;
    } cases[] = {{0, 0, 0xCC00}, {0, 1, 0xFFFF}, {8, 0, 0xFFFF}, {8, 8, 0xCC00},
                 {8, 9, 0xFFFF}, {63, 63, 0xFFFF}, {7, 6, 0xCC00}, {15, 2, 0xFFFF}};
    for (const auto &k : cases)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(at(c.plane(p), k.x, k.y), k.v) << k.x << "," << k.y;
    // A second call returns the same object, so callers may hold on to the reference.
    EXPECT_EQ(&checkerTiles(), &c);
}

TEST(DisplayConvert, DisplayCacheUnits)
{
    DisplayTileCache &pool = DisplayTileCache::pool();
    DisplayTileCache::configure(0, 10000);
    // Holds only if no earlier test in the process has left another size behind.
    ASSERT_EQ(displayCacheUnits(), 20);
    setDisplayCacheUnits(20); // the initial value: nothing happens
    EXPECT_EQ(pool.entries, nullptr);
    EXPECT_EQ(pool.budget, 0);
    setDisplayCacheUnits(312);
    // 312 units of 16384 bytes make 5111808, with two entries per unit, hence 624.
    EXPECT_EQ(pool.budget, 5111808);
    EXPECT_EQ(pool.entryCount, 624);
    EXPECT_EQ(displayCacheUnits(), 312);
    // Puts the size back to 20 and then turns the pool off, so that later tests find the state
    // this one began with.
    applyDisplayCacheUnits(20);
    DisplayTileCache::configure(0, 10000);
    // No live view: nothing to drop.
    EXPECT_EQ(liveViewCount(), 0);
    dropAllViewDisplayTiles();
}

} // namespace
