// The display's tile reducer and its kernels against the sample formulas,
// through a reader over a synthetic picture.
#include "framework/kernels/reduce/TileReduceKernels.h"
#include "framework/kernels/reduce/TileReduceKernels_p.h"
#include "framework/tiles/TileAliases.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace QZ;

namespace {

// A picture: sample(x, y) for any pixel, and which 64 x 64 tiles are uniform.
struct Picture {
    std::function<uint8_t(int, int)> sample;
    std::function<bool(int, int)> uniformTile; // by tile column and row
    int reads = 0;
};

void readPicture(FBitmap *, Tile8 &tile, TmpPoint<int> at, void *user)
{
    Picture &p = *static_cast<Picture *>(user);
    ++p.reads;
    const int tc = at.x >> 6, tr = at.y >> 6; // positions the tests use are tile aligned
    if (p.uniformTile(tc, tr)) {
        tile.setUniform(p.sample(at.x, at.y) * 257u);
        return;
    }
    uint8_t *d = tile.writableData(false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            d[y * 64 + x] = p.sample(at.x + x, at.y + y);
}

Picture noisy(unsigned seed)
{
    Picture p;
    p.sample = [seed](int x, int y) {
        const unsigned h = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u) ^ seed;
        return static_cast<uint8_t>((h * 2654435761u) >> 24);
    };
    p.uniformTile = [](int c, int r) { return (c + 2 * r) % 3 == 0; };
    auto inner = p.sample;
    p.sample = [inner](int x, int y) {
        const int c = x >> 6, r = y >> 6;
        return (c + 2 * r) % 3 == 0 ? static_cast<uint8_t>(c * 40 + r * 7) : inner(x, y);
    };
    return p;
}

std::vector<uint8_t> samplesOf(const Tile8 &t)
{
    alignas(32) uint8_t buf[4096];
    const uint8_t *s = t.samples(buf);
    return std::vector<uint8_t>(s, s + 4096);
}

TEST(TileReduceKernels, IntegerRoadSamplesAndBoxes)
{
    for (int n : {1, 2, 3, 4, 5, 7, 8, 16, 17, 32, 33}) {
        Picture p = noisy(5);
        Tile8 out;
        const int px = 64 * 3, py = 64 * 2;
        reduceTile8(TmpPoint<int>(px * 65536, py * 65536), n, 1.0f / n, nullptr, out, readPicture, nullptr, false, &p);
        EXPECT_EQ(p.reads, n * n) << n;
        const auto d = samplesOf(out);
        const bool box = n == 2 || n == 4 || n == 8 || n == 16 || n == 32;
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i) {
                const int x = px + n * i, y = py + n * j, h = n / 2;
                const unsigned e = box ? (p.sample(x, y) + p.sample(x + h, y) + p.sample(x, y + h) +
                                          p.sample(x + h, y + h)) >> 2
                                       : p.sample(x, y);
                ASSERT_EQ(d[j * 64 + i], e) << "n " << n << " at " << i << "," << j;
            }
    }
    // The 16-bit form widens.
    Picture p = noisy(6);
    Tile16 wide;
    reduceTile8(TmpPoint<int>(0, 0), 3, 1.0f / 3, nullptr, wide, readPicture, nullptr, false, &p);
    ASSERT_NE(wide.block, nullptr);
    EXPECT_EQ(wide.data()[65], p.sample(3, 3) * 257u);
}

TEST(TileReduceKernels, UniformGridsAndWeights)
{
    // One uniform value, low byte unlike the high one: uniform (v >> 8) * 257.
    for (int n : {2, 3, 4, 17}) {
        TileBuf8 tiles;
        tiles.allocate(n * n);
        for (int i = 0; i < n * n; ++i)
            tiles.records[i].value = 0x12FF;
        Tile8 a, b;
        sampleReduceTiles8(n, tiles, a);
        EXPECT_EQ(a.block, nullptr);
        EXPECT_EQ(a.value, 0x1212);
        if (n == 2 || n == 4) {
            boxReduceTiles8(n, tiles, nullptr, b);
            EXPECT_EQ(b.block, nullptr);
            EXPECT_EQ(b.value, 0x1212);
        }
    }
    // Weights: all uniform 0 over uniform colours give an empty output.
    TileBuf8 colours, weights;
    colours.allocate(4);
    weights.allocate(4);
    for (int i = 0; i < 4; ++i)
        colours.records[i].value = 0x8080;
    Tile8 out(0x4444);
    boxReduceTiles8(2, colours, &weights, out);
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0);

    // The weighted kernel: three non-zero weights give sum / 3, equal
    // weights the plain mean (or 0 when they are 0).
    alignas(32) uint8_t src[4096] = {}, w[4096] = {}, dst[4096] = {};
    src[0] = 10, src[1] = 20, src[64] = 31, src[65] = 200;
    w[0] = w[1] = w[64] = 9;
    src[2] = 4, src[3] = 8, src[66] = 12, src[67] = 16;
    w[2] = w[3] = w[66] = w[67] = 1;
    src[4] = 50;
    boxReduceWeighted[0](dst, src, w);
    EXPECT_EQ(dst[0], (10 + 20 + 31) / 3);
    EXPECT_EQ(dst[1], (4 + 8 + 12 + 16) / 4);
    EXPECT_EQ(dst[2], 0);

    // A colour tile with samples under a weight tile of samples, beside tiles
    // whose weight is uniform 0.
    Tile8 &c0 = colours.records[0];
    uint8_t *cd = c0.writableData(false);
    uint8_t *wd = weights.records[0].writableData(true);
    for (int i = 0; i < 4096; ++i) {
        cd[i] = static_cast<uint8_t>(i * 7);
        wd[i] = (i % 3) ? 255 : 0;
    }
    colours.records[3].value = 0x2020;
    weights.records[3].value = 0xFFFF;
    Tile8 mixed;
    boxReduceTiles8(2, colours, &weights, mixed);
    ASSERT_NE(mixed.block, nullptr);
    // The region is the weighted 2x kernel's of its road (the vector road's
    // rules: TileReduceVector.WeightedMeansFollowTheVectorRules).
    alignas(32) uint8_t expect[4096];
    (QZTest::vectorRoads() ? &detail::boxWeighted2Vector : boxReduceWeighted[0])(expect, cd, wd);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(mixed.data()[y * 64 + x], expect[y * 64 + x]);
    EXPECT_EQ(mixed.data()[63 * 64 + 63], 0x20); // the tile of weight full, filled
}

TEST(TileReduceKernels, Zooms)
{
    // Nearest at step 0x18000 takes samples 0, 1, 3, 4, 6, ...
    TileBuf8 tiles;
    tiles.allocate(4);
    for (int t = 0; t < 4; ++t) {
        uint8_t *d = tiles.records[t].writableData(false);
        for (int i = 0; i < 4096; ++i)
            d[i] = static_cast<uint8_t>((t % 2) * 64 + i % 64); // the grid column as the sample
    }
    Tile8 out;
    zoomNearestTiles8(0x18000, TmpPoint<int>(0, 0), 2, 2, tiles, out);
    ASSERT_NE(out.block, nullptr);
    const int expect[] = {0, 1, 3, 4, 6, 7, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out.data()[i], expect[i]);
    zoomNearestTiles8(32768, TmpPoint<int>(0, 0), 2, 2, tiles, out);
    EXPECT_EQ(out.data()[0], 0);
    EXPECT_EQ(out.data()[1], 0);
    EXPECT_EQ(out.data()[2], 1);
    EXPECT_EQ(out.data()[3], 1);

    // Any-sample: 255 where any covered sample is non-zero.
    TileBuf8 masks;
    masks.allocate(4);
    masks.records[3].writableData(true)[5 * 64 + 6] = 1;
    Tile8 m;
    zoomAnyTiles8(2 * 65536, TmpPoint<int>(0, 0), 2, 2, masks, m);
    ASSERT_NE(m.block, nullptr);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(m.data()[j * 64 + i], (i == 32 + 3 && j == 32 + 2) ? 255 : 0) << i << "," << j;
    Tile8 empty(0x9999);
    zoomAnyTiles8(2 * 65536, TmpPoint<int>(0, 0), 2, 2, tiles, empty);
    // Every output covers a non-zero sample: the result collapses.
    EXPECT_EQ(empty.block, nullptr);
    EXPECT_EQ(empty.value, 0xFFFF);
}

TEST(TileReduceKernels, ZoomRoadThroughTheReader)
{
    // Enlarging by 2.5 and shrinking by 0.4 from an unaligned position:
    // output (i, j) = picture (floor((pos + i a) / 65536), ...).
    for (float scale : {2.5f, 0.4f}) {
        Picture p = noisy(9);
        const int a = static_cast<int>(65536.0f / scale);
        const TmpPoint<int> pos(70 * 65536 + 12345, 33 * 65536 + 999);
        Tile8 out;
        reduceTile8(pos, 0, scale, nullptr, out, readPicture, nullptr, false, &p);
        const auto d = samplesOf(out);
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i) {
                const int x = static_cast<int>((pos.x + static_cast<int64_t>(i) * a) >> 16);
                const int y = static_cast<int>((pos.y + static_cast<int64_t>(j) * a) >> 16);
                ASSERT_EQ(d[j * 64 + i], p.sample(x, y)) << scale << " at " << i << "," << j;
            }
    }
}

} // namespace
