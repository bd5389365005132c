// Tile, sample, rectangle and span access of the tiled bitmaps: what stays
// packed and shared, the uniformity rule, the per-depth stored forms, fills
// with notification, and the layer object's clipping over real planes.
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileSet.h"
#include "tests/bitmap/LayerTestKit.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QZ;
using namespace QZTest;

namespace {

PlaneValues one(uint16_t v)
{
    PlaneValues p;
    p.add(v);
    return p;
}

// An 8-bit plane whose tiles all hold packable samples.
std::unique_ptr<FBitmap8Bit> packedPlane(int w, int h)
{
    auto b = std::make_unique<FBitmap8Bit>(w, h, 0);
    Plane8 p(w, h, 0);
    p.allocate(false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.data[y * w + x] = static_cast<uint8_t>((x + 2 * y) / 3);
    b->writeRect8({0, 0}, {0, 0}, w, h, p, false);
    b->compressIdleTiles();
    return b;
}

std::vector<int> packedSlots(FBitmap8Bit &b, int s)
{
    std::vector<int> k;
    for (int i = 0; i < 16; ++i)
        if (b.superBlocks[s].isPacked(i))
            k.push_back(i);
    return k;
}

TEST(NBitTiles, AlignedReadsLeavePackedTilesPacked)
{
    auto b = packedPlane(512, 256);
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ASSERT_EQ(packedSlots(*b, 0), all);
    Tile16 out;
    b->getTile(out, {64, 64});
    EXPECT_EQ(packedSlots(*b, 0), all);
    EXPECT_EQ(out.data()[0], ((64 + 128) / 3) * 257);
    Tile8 out8;
    b->getTile8(out8, {0, 192});
    EXPECT_EQ(packedSlots(*b, 0), all);
    EXPECT_EQ(out8.data()[64 * 3 + 2], (2 + 2 * 195) / 3);

    // Unaligned: exactly the overlapped tiles are unpacked, across the
    // super-block edge too.
    b->getTile(out, {32, 32});
    EXPECT_EQ(packedSlots(*b, 0), (std::vector<int>{2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    b->getTile(out, {224, 0});
    EXPECT_EQ(packedSlots(*b, 0), (std::vector<int>{2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(packedSlots(*b, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(out.data()[40], ((224 + 40) / 3) * 257);
}

TEST(NBitTiles, SameDepthTilesShareBlocks)
{
    FBitmap16Bit b(200, 200, 0);
    Tile16 s(0);
    uint16_t *d = s.writableData(true);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(i * 17);
    b.putTile(s, {64, 64}, false);
    EXPECT_EQ(b.superBlocks[0].tiles[5].block, s.block);
    Tile16 out;
    b.getTile(out, {64, 64});
    EXPECT_EQ(out.block, s.block);
    // A write into the bitmap leaves the source's samples alone.
    b.setSample({64, 64}, 1, false);
    EXPECT_NE(b.superBlocks[0].tiles[5].block, s.block);
    EXPECT_EQ(s.data()[0], 0);
}

TEST(NBitTiles, PackedBytesMoveUndecoded)
{
    auto a = packedPlane(256, 256), b = packedPlane(256, 256);
    FBitmap8Bit plain(256, 256, 0);
    plain.fill(one(0x4040), 0);
    const uint8_t *bytesA = a->superBlocks[0].packed[5].bytes;
    const uint8_t *bytesB = b->superBlocks[0].packed[6].bytes;
    const std::string recordA(reinterpret_cast<const char *>(bytesA), a->superBlocks[0].packed[5].count);

    // Copied still packed: the same bytes in a block of its own.
    plain.copyTileFrom(0, 0, 1, 1, a.get(), false);
    ASSERT_TRUE(plain.superBlocks[0].isPacked(0));
    EXPECT_NE(plain.superBlocks[0].packed[0].bytes, bytesA);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(plain.superBlocks[0].packed[0].bytes),
                          plain.superBlocks[0].packed[0].count),
              recordA);
    EXPECT_TRUE(a->superBlocks[0].isPacked(5));
    EXPECT_EQ(plain.getSample({0, 0}), ((64 + 128) / 3) * 257);
    EXPECT_EQ(plain.getSample({64, 0}), 0x4040);

    // A tile copied onto itself keeps its packed record.
    a->copyTileFrom(1, 1, 1, 1, a.get(), false);
    EXPECT_EQ(a->superBlocks[0].packed[5].bytes, bytesA);
    EXPECT_EQ(a->getSample({64, 64}), ((64 + 128) / 3) * 257);
    a->compressIdleTiles();
    bytesA = a->superBlocks[0].packed[5].bytes;

    // Exchanged when both are packed: the entries swap their blocks.
    a->swapTileWith(2, 1, b.get(), false);
    EXPECT_EQ(a->superBlocks[0].packed[6].bytes, bytesB);
    // Only one side packed: the bytes travel, the other side's samples come
    // back.
    FBitmap8Bit open(256, 256, 0);
    open.setSample({70, 70}, 0x5500, 0);
    open.swapTileWith(1, 1, a.get(), false);
    EXPECT_EQ(open.superBlocks[0].packed[5].bytes, bytesA);
    EXPECT_FALSE(a->superBlocks[0].isPacked(5));
    EXPECT_EQ(a->getSample({70, 70}), 0x5555);
    EXPECT_EQ(open.getSample({64, 64}), ((64 + 128) / 3) * 257);
}

TEST(NBitTiles, WriteCases)
{
    // A uniform source of the fill value leaves the area as it was.
    FBitmap8Bit b(300, 300, 0);
    b.superBlocks[0].setUniform(0x8080);
    b.putTile(Tile16(0x8080), {10, 10}, false);
    EXPECT_TRUE(b.superBlocks[0].isUniform());
    EXPECT_FALSE(b.superBlocks[0].isChanged());
    b.putTile(Tile16(0x8081), {0, 0}, false); // differs in the 16-bit form
    EXPECT_FALSE(b.superBlocks[0].isUniform());
    EXPECT_TRUE(b.superBlocks[0].isChanged());

    // 16-bit into 1 bit: the threshold 0x8000.
    FBitmap1Bit bits(64, 64, 0);
    Tile16 s(0);
    uint16_t *d = s.writableData(true);
    d[0] = 0x7FFF;
    d[1] = 0x8000;
    bits.putTile(s, {0, 0}, false);
    EXPECT_EQ(bits.getSample({0, 0}), 0);
    EXPECT_EQ(bits.getSample({1, 0}), 0xFFFF);
    bits.putTile(s, {-1, 0}, false); // unaligned: through the paste
    EXPECT_EQ(bits.getSample({0, 0}), 0xFFFF);
}

TEST(NBitTiles, ReadCases)
{
    // Columns left of the bitmap keep what out held.
    FBitmap8Bit b(100, 100, 0);
    b.fill(one(0x8080), 0);
    Tile16 out(0x1111);
    out.writableData(true);
    b.getTile(out, {-10, 0});
    EXPECT_EQ(out.data()[9], 0x1111);
    EXPECT_EQ(out.data()[10], 0x8080);
    EXPECT_EQ(out.data()[63 * 64 + 63], 0x8080);
    // Inside one uniform area: a uniform tile, in both forms.
    Tile16 u;
    b.getTile(u, {10, 10});
    EXPECT_EQ(u.block, nullptr);
    EXPECT_EQ(u.value, 0x8080);
    Tile8 u8;
    b.getTile8(u8, {10, 10});
    EXPECT_EQ(u8.block, nullptr);
    EXPECT_EQ(u8.value >> 8, 0x80);

    FBitmap16Bit w(256, 256, 0);
    w.superBlocks[0].setUniform(0x1234);
    Tile8 t8;
    w.getTile8(t8, {0, 0});
    EXPECT_EQ(t8.block, nullptr);
    EXPECT_EQ(t8.value, 0x1212);

    TileSet16 set;
    set.count = 3;
    w.getPlaneTiles(set, {250, 250});
    EXPECT_EQ(set.count, 1);
    EXPECT_EQ(set.tiles[0].data()[0], 0x1234);
    EXPECT_EQ(set.tiles[0].data()[6 * 64 + 6], 0); // outside the bitmap
}

TEST(NBitTiles, Uniformity)
{
    // Every tile there uniform 0: tiles 11 and 15, then the area to the right.
    FBitmap8Bit b(600, 300, 0);
    b.superBlocks[0].expand();
    b.superBlocks[1].expand();
    EXPECT_EQ(b.tileUniformity({200, 130}), 0);
    b.superBlocks[0].tiles[15].setUniform(0x0101);
    EXPECT_EQ(b.tileUniformity({200, 130}), FBitmap::kMixed);
    b.superBlocks[0].tiles[15].setUniform(0);
    b.superBlocks[1].tiles[8].setUniform(0xFFFF); // the right area's row 2
    EXPECT_EQ(b.tileUniformity({200, 130}), FBitmap::kMixed);
    // An area on a tile boundary is still compared with the next column.
    b.superBlocks[0].tiles[2].writableData(true);
    EXPECT_EQ(b.tileUniformity({64, 0}), 0);
    EXPECT_EQ(b.tileUniformity({64, 10}), FBitmap::kMixed);

    FBitmap8Bit full(300, 300, 0);
    full.fill(one(0xFFFF), 0);
    EXPECT_EQ(full.tileUniformity({10, 10}), FBitmap::kFull);
    EXPECT_EQ(full.tileUniformity({290, 290}), FBitmap::kFull);
    full.setBlendMode(2, nullptr);
    EXPECT_EQ(full.tileUniformity({10, 10}), FBitmap::kMixed);
    FBitmap16Bit half(300, 300, 0);
    half.fill(one(0x8000), 0);
    EXPECT_EQ(half.tileUniformity({0, 0}), FBitmap::kMixed);
    EXPECT_EQ(half.tileUniformityImpl({300, 0}), 0);
    EXPECT_EQ(half.tileUniformityImpl({-64, 0}), 0);
    // A packed tile is never uniform.
    auto p = packedPlane(64, 64);
    EXPECT_EQ(p->tileUniformity({0, 0}), FBitmap::kMixed);
}

TEST(NBitSamples, StoredForms)
{
    FBitmap8Bit b8(300, 300, 0);
    b8.fill(one(0x1212), 0);
    EXPECT_EQ(b8.getSample({5, 5}), 0x1212);
    b8.setSample({5, 5}, 0x12FF, false); // expands, the tile stays uniform
    EXPECT_FALSE(b8.superBlocks[0].isUniform());
    EXPECT_TRUE(b8.superBlocks[0].isChanged());
    EXPECT_EQ(b8.superBlocks[0].tiles[0].block, nullptr);
    b8.setSample({5, 5}, 0x34FF, false);
    EXPECT_EQ(b8.getSample({5, 5}), 0x3434);

    FBitmap1Bit b1(64, 64, 0);
    b1.setSample({3, 3}, 0x8000, false);
    EXPECT_EQ(b1.getSample({3, 3}), 0xFFFF);
    b1.setSample({3, 3}, 0x7FFF, false);
    EXPECT_EQ(b1.getSample({3, 3}), 0);

    FBitmap16Bit b16(64, 64, 0);
    b16.fill(one(0x8000), 0);
    uint8_t four[4];
    b16.read2x2({10, 10}, four);
    EXPECT_EQ(four[0], 0x80);
    EXPECT_EQ(four[3], 0x80);
    b16.setSample({11, 11}, 0x1234, false);
    b16.read2x2({10, 10}, four);
    EXPECT_EQ(four[3], 0x12);
    uint16_t wide[4];
    FBitmap8Bit w8(64, 64, 0);
    w8.fill(one(0xFFFF), 0);
    w8.read2x2WideImpl({0, 0}, wide);
    EXPECT_EQ(wide[0], 0xFFFF);
    EXPECT_EQ(wide[3], 0xFFFF);
    PlaneValues got;
    got.add(1);
    got.add(2);
    b16.getSamples({11, 11}, got);
    EXPECT_EQ(got.count, 1);
    EXPECT_EQ(got.values[0], 0x1234);
    b16.setSamplesImpl({0, 0}, PlaneValues(), 0);
    EXPECT_EQ(b16.getSample({0, 0}), 0x8000);
}

TEST(NBitSamples, Rectangles)
{
    // 8-bit planes and a 16-bit bitmap: high bytes out, p * 257 in.
    FBitmap16Bit b16(100, 100, 0);
    b16.setSample({1, 1}, 0xABCD, false);
    Plane8 p(4, 4, 0);
    b16.readRect8({0, 0}, {0, 0}, 4, 4, p);
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(p.data[5], 0xAB);
    p.data[0] = 0x7F;
    b16.writeRect8({0, 0}, {0, 0}, 4, 4, p, false);
    EXPECT_EQ(b16.getSample({0, 0}), 0x7F7F);
    EXPECT_EQ(b16.getSample({1, 1}), 0xABAB);

    FBitmap1Bit b1(10, 10, 0);
    Plane8 q(2, 1, 0);
    q.allocate(false);
    q.data[0] = 0x80;
    q.data[1] = 0x7F;
    b1.writeRect8({0, 0}, {0, 0}, 2, 1, q, false);
    EXPECT_EQ(b1.getSample({0, 0}), 0xFFFF);
    EXPECT_EQ(b1.getSample({1, 0}), 0);

    // A uniformly empty area gives a plane without samples.
    FBitmap8Bit e(200, 200, 0);
    Plane16 r(64, 64, 0x7777);
    r.allocData(true);
    e.readRect16({0, 0}, {0, 0}, 64, 64, r);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.constant, 0);
    // A read into part of a plane keeps the rest of it.
    Plane16 part(20, 20, 0x7777);
    part.allocData(true);
    e.readRect16({0, 0}, {0, 0}, 10, 10, part);
    ASSERT_NE(part.data, nullptr);
    EXPECT_EQ(part.data[0], 0);
    EXPECT_EQ(part.data[19 * 20 + 19], 0x7777);

    // A plane without samples of the area's value leaves it uniform.
    FBitmap8Bit f(300, 300, 0);
    f.fill(one(0xFFFF), 0);
    Plane8 full(50, 50, 0xFF);
    f.writeRect8({10, 10}, {0, 0}, 50, 50, full, false);
    EXPECT_TRUE(f.superBlocks[0].isUniform());
    EXPECT_FALSE(f.superBlocks[0].isChanged());

    Plane8Set set;
    set.count = 3;
    set.width = 30;
    set.height = 20;
    f.readRect8Planes({0, 0}, {0, 0}, 30, 20, set);
    EXPECT_EQ(set.count, 1);
    EXPECT_EQ(set.planes[0].width, 30);
    EXPECT_EQ(set.planes[0].data, nullptr);
    EXPECT_EQ(set.planes[0].constant, 0xFF);
}

TEST(NBitSpans, Runs)
{
    // 300 samples from x = 200: 56 into the first area, 244 into the next.
    FBitmap16Bit b(600, 10, 0);
    std::vector<uint16_t> row(300);
    for (int i = 0; i < 300; ++i)
        row[i] = static_cast<uint16_t>(1000 + i);
    const uint16_t *rows[1] = {row.data()};
    b.writeSpan({200, 3}, 300, rows, false);
    EXPECT_TRUE(b.superBlocks[0].isChanged());
    EXPECT_TRUE(b.superBlocks[1].isChanged());
    EXPECT_TRUE(b.superBlocks[2].isUniform());
    EXPECT_EQ(b.getSample({255, 3}), 1055);
    EXPECT_EQ(b.getSample({256, 3}), 1056);
    EXPECT_EQ(b.getSample({499, 3}), 1299);
    EXPECT_EQ(b.getSample({500, 3}), 0);

    // A write that makes a tile's samples equal leaves it uniform.
    FBitmap8Bit t(64, 2, 0);
    std::vector<uint16_t> ones(64, 0x0100);
    const uint16_t *r1[1] = {ones.data()};
    t.setSample({5, 0}, 0x0100, false);
    for (int y = 0; y < 64; ++y)
        t.writeSpanImpl({0, y}, 64, r1, 0);
    EXPECT_EQ(t.superBlocks[0].tiles[0].block, nullptr);
    EXPECT_EQ(t.superBlocks[0].tiles[0].value, 0x0101);

    // fillSpan of the area's own value changes nothing; another expands.
    FBitmap8Bit f(300, 300, 0);
    f.fill(one(0x2222), 0);
    f.fillSpan({0, 0}, 300, 0x2222, false);
    EXPECT_TRUE(f.superBlocks[0].isUniform());
    EXPECT_FALSE(f.superBlocks[0].isChanged());
    f.fillSpan({0, 0}, 10, 0x3333, false);
    EXPECT_FALSE(f.superBlocks[0].isUniform());
    EXPECT_EQ(f.getSample({9, 0}), 0x3333);
    EXPECT_EQ(f.getSample({10, 0}), 0x2222);

    // Bit runs of a 1-bit tile row.
    FBitmap1Bit bits(64, 64, 0);
    bits.setSample({0, 7}, 0xFFFF, false);
    bits.fillSpan({5, 7}, 16, 0xFFFF, false);
    const uint8_t *rowBits = bits.superBlocks[0].tiles[0].block + 7 * 8;
    EXPECT_EQ(rowBits[0], 0x80 | 0x07);
    EXPECT_EQ(rowBits[1], 0xFF);
    EXPECT_EQ(rowBits[2], 0xF8);
    bits.fillSpan({5, 7}, 16, 0, false);
    EXPECT_EQ(rowBits[0], 0x80);
    EXPECT_EQ(rowBits[1], 0);
    EXPECT_EQ(rowBits[2], 0);

    uint8_t r[3] = {0, 0, 0};
    setBitRun(r, 20, 5);
    EXPECT_EQ(r[0], 0x07);
    EXPECT_EQ(r[2], 0xF8);
    clearBitRun(r, 6, 6);
    EXPECT_EQ(r[0], 0x05);

    FBitmap8Bit white(70, 70, 0);
    white.fill(one(0xFFFF), 0);
    std::vector<uint16_t> back(70);
    uint16_t *out[1] = {back.data()};
    white.readSpan({0, 69}, 70, out);
    EXPECT_EQ(back[0], 0xFFFF);
    EXPECT_EQ(back[69], 0xFFFF);
}

// Span writes against a model of every tile's 4096 stored samples (those
// past the bitmap's edge keep the start value): after each write a tile has
// no block exactly when its samples are all equal, and then holds their value.
// Rows go down whole tiles of one value, with the odd sample placed first,
// last or nowhere, and at random places with values that agree only in the
// stored form.
template <class B>
void checkSpanUniformity(uint16_t (*stored)(unsigned), unsigned seed)
{
    const int w = 300, h = 200, tilesX = 5, tilesY = 4;
    B b(w, h, 0);
    std::vector<uint16_t> model(static_cast<size_t>(tilesX * tilesY) * 4096, 0);
    std::mt19937 rng(seed);
    const uint16_t palette[] = {0, 0x1200, 0x12FF, 0x8000, 0x7FFF, 0xFFFF};
    auto pick = [&] { return palette[rng() % 6]; };
    std::vector<uint16_t> row(w);
    const uint16_t *rows[1] = {row.data()};
    auto check = [&](int step) {
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                const uint16_t *m = &model[static_cast<size_t>(ty * tilesX + tx) * 4096];
                const bool equal = std::all_of(m, m + 4096, [m](uint16_t v) { return v == m[0]; });
                const auto &sb = b.superBlocks[tx / 4 + (ty / 4) * b.columns];
                const bool uniform = sb.isUniform() || !sb.tiles[tx % 4 + 4 * (ty % 4)].block;
                const uint16_t value = sb.isUniform() ? sb.fillValue() : sb.tiles[tx % 4 + 4 * (ty % 4)].value;
                ASSERT_EQ(uniform, equal) << "step " << step << " tile " << tx << "," << ty;
                if (uniform) {
                    ASSERT_EQ(value, m[0]) << "step " << step << " tile " << tx << "," << ty;
                }
            }
    };
    auto write = [&](int x, int y, int n, int step) {
        b.writeSpan({x, y}, n, rows, false);
        for (int i = 0; i < n; ++i) {
            const int px = x + i;
            model[static_cast<size_t>((y / 64) * tilesX + px / 64) * 4096 + (y % 64) * 64 + px % 64] =
                stored(row[i]);
        }
        check(step);
    };
    for (int step = 0; step < 400; ++step) {
        if (step % 4 == 0) {
            // A whole tile column band, row by row, one value with an odd
            // sample at the start, the end or nowhere.
            const int tx = static_cast<int>(rng() % tilesX), ty = static_cast<int>(rng() % tilesY);
            const int x = tx * 64, n = std::min(64, w - x);
            const uint16_t v = pick(), odd = pick();
            const int where = static_cast<int>(rng() % 3);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y) {
                std::fill(row.begin(), row.begin() + n, v);
                const bool lastRow = y == std::min(h, ty * 64 + 64) - 1;
                if (where == 0 && y == ty * 64)
                    row[0] = odd;
                if (where == 1 && lastRow)
                    row[n - 1] = odd;
                write(x, y, n, step);
            }
            continue;
        }
        const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
        const int n = 1 + static_cast<int>(rng() % (w - x));
        const uint16_t v = pick();
        for (int i = 0; i < n; ++i)
            row[i] = rng() % 8 == 0 ? pick() : v;
        write(x, y, n, step);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(b.getSample({x, y}),
                      model[static_cast<size_t>((y / 64) * tilesX + x / 64) * 4096 + (y % 64) * 64 + x % 64]);
}

TEST(NBitSpans, WritesKeepTheUniformityRule)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        checkSpanUniformity<FBitmap1Bit>([](unsigned v) -> uint16_t { return (v & 0x8000) ? 0xFFFF : 0; },
                                                seed);
        checkSpanUniformity<FBitmap8Bit>(
            [](unsigned v) -> uint16_t { return static_cast<uint16_t>(((v >> 8) & 0xFF) * 257); }, seed);
        checkSpanUniformity<FBitmap16Bit>([](unsigned v) -> uint16_t { return static_cast<uint16_t>(v); },
                                                  seed);
    }
}

TEST(NBitSpans, FillStoresTheDepthsForm)
{
    struct Case {
        int bits;
        uint16_t value, stored;
    } cases[] = {{8, 0x12FF, 0x1212}, {1, 0x8000, 0xFFFF}, {1, 0x7FFF, 0}, {16, 0x12FF, 0x12FF}};
    for (const Case &c : cases) {
        std::unique_ptr<FBitmap> b(FBitmap::newPlane(300, 300, 0, c.bits, nullptr));
        b->setSample({4, 4}, 0x9999, false);
        b->fill(one(c.value), 0);
        EXPECT_EQ(b->getSample({4, 4}), c.stored) << c.bits << " bits";
        EXPECT_EQ(b->getSample({299, 299}), c.stored) << c.bits << " bits";
    }
    FBitmap8Bit e(10, 10, 0);
    e.fill(one(0x5555), 0);
    e.fill(PlaneValues(), 0);
    EXPECT_EQ(e.getSample({0, 0}), 0);
}

TEST(NBitSpans, FillWithNotification)
{
    FBitmap8Bit b(100, 70, 0);
    b.setSample({1, 1}, 0x4000, false);
    b.fillSpan({0, 65}, 100, 0x1000, false);
    UndoNotes notes;
    b.undoRecord = &notes;
    CacheLog cache;
    b.addCache(&cache, false);
    b.fill(one(0x2020), 1);
    EXPECT_EQ(notes.tiles, (std::vector<std::string>{"0,0", "1,0", "0,1", "1,1"}));
    ASSERT_EQ(cache.calls.size(), 4u);
    EXPECT_EQ(cache.calls.back(), "setRect 64,64,127,127");
    EXPECT_TRUE(b.superBlocks[0].isUniform());
    EXPECT_FALSE(b.superBlocks[0].isChanged());
    // Already uniform with that value: nothing is told.
    notes.tiles.clear();
    cache.calls.clear();
    b.fill(one(0x20FF), 1);
    EXPECT_TRUE(notes.tiles.empty());
    EXPECT_TRUE(cache.calls.empty());
    // Only the tiles that change.
    b.setSampleImpl({70, 10}, 0, 0);
    b.fill(one(0x2020), 1);
    EXPECT_EQ(notes.tiles, (std::vector<std::string>{"1,0"}));
    b.removeCache(&cache, false, false);
    b.undoRecord = nullptr;
}

// Counts the sample hook's calls.
class Counted8 : public FBitmap8Bit {
public:
    Counted8(int w, int h) : FBitmap8Bit(w, h, 0) {}
    uint16_t getSampleImpl(Point p) override
    {
        ++calls;
        return FBitmap8Bit::getSampleImpl(p);
    }
    int calls = 0;
};

TEST(NBitLayerAccess, ClipTable)
{
    Counted8 b(100, 100);
    b.fill(one(0x0101), 0);
    EXPECT_EQ(b.getSample({-1, 0}), 0);
    EXPECT_EQ(b.getSample({100, 0}), 0);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(b.getSample({99, 99}), 0x0101);

    UndoNotes notes;
    b.undoRecord = &notes;
    CacheLog cache;
    b.addCache(&cache, false);
    b.fillSpan({-10, 30}, 30, 0xFFFF, true);
    EXPECT_EQ(b.getSample({19, 30}), 0xFFFF);
    EXPECT_EQ(b.getSample({20, 30}), 0x0101);
    EXPECT_EQ(notes.tiles, (std::vector<std::string>{"0,0"}));
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect 0,30,19,30"}));
    b.fillSpan({90, 31}, 30, 0xFFFF, false);
    EXPECT_EQ(b.getSample({99, 31}), 0xFFFF);
    EXPECT_EQ(b.getSample({89, 31}), 0x0101);

    // writeRect16 at (-5, -5), 20 x 20: the bitmap's (0, 0)..(14, 14) from the
    // buffer's (5, 5).
    Plane16 buffer(20, 20, 0);
    buffer.allocData(false);
    for (int i = 0; i < 400; ++i)
        buffer.data[i] = static_cast<uint16_t>(0x100 * (i % 20) + (i / 20));
    notes.tiles.clear();
    cache.calls.clear();
    b.writeRect16({-5, -5}, {0, 0}, 20, 20, buffer, true);
    EXPECT_EQ(b.getSample({0, 0}), (0x100 * 5) / 256 * 257);
    EXPECT_EQ(b.getSample({14, 14}), 0x1313);
    EXPECT_EQ(b.getSample({15, 14}), 0x0101);
    EXPECT_EQ(b.getSample({14, 15}), 0x0101);
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect 0,0,14,14"}));

    // The plane forms clip alike.
    Plane8 p8(20, 20, 0);
    b.readRect8({-5, -5}, {0, 0}, 20, 20, p8);
    ASSERT_NE(p8.data, nullptr);
    EXPECT_EQ(p8.data[5 * 20 + 5], b.getSample({0, 0}) >> 8);
    EXPECT_EQ(p8.data[0], 0);
    Plane8Set s8;
    s8.width = s8.height = 20;
    s8.count = 1;
    s8.planes[0] = Plane8(20, 20, 0x44);
    b.writeRect8Planes({90, 90}, {0, 0}, 20, 20, s8, false);
    EXPECT_EQ(b.getSample({99, 99}), 0x4444);
    EXPECT_EQ(b.getSample({89, 99}), 0x0101);
    Plane16Set s16;
    s16.width = s16.height = 8;
    s16.count = 1;
    s16.planes[0].stride = 8;
    s16.planes[0].height = 8;
    s16.planes[0].constant = 0x6666;
    b.writeRect16Planes({-4, 0}, {0, 0}, 20, 20, s16, false); // the set's 8 x 8 clips
    EXPECT_EQ(b.getSample({3, 7}), 0x6666);
    EXPECT_EQ(b.getSample({4, 0}), 0x0909);
    EXPECT_EQ(b.getSample({0, 8}), 0x0505); // the buffer's (5, 13)
    Plane16Set back;
    back.width = back.height = 8;
    b.readRect16Planes({-4, 0}, {0, 0}, 20, 20, back);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(back.planes[0].data[4], 0x6666);

    // putTile: (-64, 0) misses, (-63, 0) writes column 0.
    Tile16 t(0x0202);
    cache.calls.clear();
    b.putTile(t, {-64, 0}, true);
    EXPECT_TRUE(cache.calls.empty());
    b.putTile(t, {-63, 0}, true);
    EXPECT_EQ(b.getSample({0, 0}), 0x0202);
    EXPECT_EQ(b.getSample({1, 0}), 0x6666);
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect -63,0,0,63"}));

    // Hidden or locked: nothing written, nothing noted.
    notes.tiles.clear();
    b.changeVisible(false, false);
    b.writeRect8Planes({0, 0}, {0, 0}, 20, 20, s8, false);
    b.writeRect16Planes({0, 0}, {0, 0}, 8, 8, s16, false);
    b.changeVisible(true, false);
    b.setEditable(false);
    b.writeRect8({0, 0}, {0, 0}, 20, 20, p8, false);
    b.putTile(Tile16(0), {0, 0}, false);
    EXPECT_TRUE(notes.tiles.empty());
    EXPECT_EQ(b.getSample({0, 0}), 0x0202);
    b.removeCache(&cache, false, false);
    b.undoRecord = nullptr;
}

TEST(NBitLayerAccess, WholeTileCopies)
{
    // Between planes of one kind, whatever masks they carry (an undo copy has
    // an alpha mask its target may lack); never across depths or outside.
    FBitmap8Bit target(100, 100, 0), copy(100, 100, 0);
    copy.createAlphaMask(0, 8);
    target.setSampleImpl({65, 1}, 0x7700, 0);
    CacheLog cache;
    copy.addCache(&cache, false);
    copy.copyTileFrom(1, 0, 1, 0, &target, true);
    EXPECT_EQ(copy.getSample({65, 1}), 0x7777);
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"setRect 64,0,127,63"}));
    target.setSampleImpl({65, 1}, 0x1100, 0);
    target.swapTileWith(1, 0, &copy, false);
    EXPECT_EQ(target.getSample({65, 1}), 0x7777);
    EXPECT_EQ(copy.getSample({65, 1}), 0x1111);
    FBitmap16Bit wide(100, 100, 0);
    wide.copyTileFrom(1, 0, 1, 0, &target, false);
    EXPECT_EQ(wide.getSample({65, 1}), 0);
    copy.copyTileFrom(2, 0, 1, 0, &target, false); // column 2 lies outside
    EXPECT_EQ(copy.getSample({99, 1}), 0);
    copy.removeCache(&cache, false, false);
}

TEST(NBitLayerAccess, MaskListsOverPlanes)
{
    // A 100 x 100 mask, wholly set: the tile at (64, 64) is 0 from 100 on.
    FBitmap1Bit mask(100, 100, 0);
    mask.fill(one(0xFFFF), 0);
    MaskList masks;
    masks.add(&mask);
    Tile16 out;
    combineLayerTiles(out, masks, {64, 64});
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(out.data()[35 * 64 + 35], 0xFFFF);
    EXPECT_EQ(out.data()[36], 0);
    EXPECT_EQ(out.data()[36 * 64], 0);
    combineLayerTiles(out, masks, {0, 0});
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0xFFFF);

    // Bounds: the smallest mask's opaque bounds clip.
    FBitmap8Bit bitmap(300, 300, 0);
    FBitmap8Bit small(50, 50, 0), big(200, 200, 0);
    small.setSample({10, 20}, 0xFFFF, false);
    small.setSample({30, 25}, 0x8000, false);
    big.fill(one(0xFFFF), 0);
    MaskList two;
    two.add(&big);
    two.add(&small);
    IntRect px, tiles;
    layerListBounds(px, tiles, &bitmap, two, nullptr);
    EXPECT_EQ(px, IntRect(10, 20, 30, 25));
    EXPECT_EQ(tiles, IntRect(0, 0, 0, 0));
    // An empty mask of the one area leaves nothing open.
    FBitmap8Bit same1(300, 300, 0), same2(300, 300, 0);
    same1.fill(one(0xFFFF), 0);
    MaskList same;
    same.add(&same1);
    same.add(&same2);
    layerListBounds(px, tiles, &bitmap, same, nullptr);
    EXPECT_FALSE(px.isValid());
    EXPECT_FALSE(tiles.isValid());
}

} // namespace
