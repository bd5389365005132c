// Whole-factor tile reduction against a brute-force mean over the n x n
// group, for every n up to 12, at both depths, with and without masks.
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileReduce.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace QZ;

namespace {

// The group's sample at (x, y) of the n * 64 square, read tile by tile.
template <class Tile>
unsigned groupSample(const std::vector<Tile> &tiles, int n, int x, int y)
{
    const Tile &t = tiles[(y / 64) * n + x / 64];
    const unsigned v = t.block ? t.data()[(y % 64) * 64 + x % 64]
                               : (sizeof(typename Tile::Sample) == 1 ? t.value >> 8 : t.value);
    return v;
}

// Brute force: output (x, y) from the cell at (n x, n y).
template <class Tile>
unsigned expected(const std::vector<Tile> &src, const std::vector<Tile> *masks, bool sampleOnly, int n, int x, int y)
{
    if (sampleOnly)
        return groupSample(src, n, n * x, n * y);
    uint64_t sum = 0, k = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int gx = n * x + c, gy = n * y + r;
            if (masks && !groupSample(*masks, n, gx, gy))
                continue;
            sum += groupSample(src, n, gx, gy);
            ++k;
        }
    return k ? static_cast<unsigned>(sum / k) : 0;
}

// A group: mostly uniform tiles of one value, some random blocks, some
// blocks of mostly that value (so that cells wholly inside keep it exactly).
template <class Tile>
std::vector<Tile> makeGroup(int n, unsigned seed, unsigned v, bool masks)
{
    std::mt19937 rng(seed);
    const unsigned full = sizeof(typename Tile::Sample) == 1 ? 0xFF : 0xFFFF;
    std::vector<Tile> tiles;
    for (int i = 0; i < n * n; ++i) {
        Tile t(v);
        const unsigned kind = rng() % 3;
        if (kind == 1 || (i == 0 && n > 1)) {
            auto *d = t.writableData(false);
            for (int s = 0; s < 4096; ++s)
                d[s] = static_cast<typename Tile::Sample>(masks ? (rng() % 3 == 0 ? 0 : rng() & full) : rng() & full);
            t.modified = 0;
        }
        tiles.push_back(t);
    }
    return tiles;
}

template <class Tile>
std::vector<const Tile *> pointers(const std::vector<Tile> &v)
{
    std::vector<const Tile *> p;
    for (const Tile &t : v)
        p.push_back(&t);
    return p;
}

template <class Tile>
void checkAllN()
{
    const unsigned v = sizeof(typename Tile::Sample) == 1 ? 0x9393 : 0x9876;
    for (int n = 1; n <= 12; ++n) {
        const std::vector<Tile> src = makeGroup<Tile>(n, 100 + n, v, false);
        const std::vector<Tile> masks = makeGroup<Tile>(n, 200 + n, 0, true);
        const auto ps = pointers(src), pm = pointers(masks);
        struct Mode {
            const std::vector<Tile> *masks;
            bool sampleOnly;
        } modes[] = {{nullptr, false}, {&masks, false}, {nullptr, true}, {&masks, true}};
        for (const Mode &m : modes) {
            Tile out(0x1111);
            out.reduceFrom(n, ps.data(), m.masks ? pm.data() : nullptr, m.sampleOnly);
            if (n == 1) {
                EXPECT_EQ(out.block, src[0].block);
                EXPECT_EQ(out.value, src[0].value);
                continue;
            }
            alignas(32) typename Tile::Sample buf[4096];
            const auto *d = out.samples(buf);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(d[y * 64 + x],
                              expected(src, m.sampleOnly ? nullptr : m.masks, m.sampleOnly, n, x, y))
                        << "n " << n << " masks " << (m.masks != nullptr) << " sample " << m.sampleOnly << " at "
                        << x << "," << y;
            EXPECT_EQ(out.modified, 0);
        }
    }
}

TEST(TileReduce, EqualsBruteForceMeanForEveryN)
{
    checkAllN<Tile8>();
    checkAllN<Tile16>();
}

TEST(TileReduce, UniformGroupsAndCollapse)
{
    // A uniform group: a uniform tile without gathering, masks not looked at.
    for (int n : {2, 3, 5, 11}) {
        std::vector<Tile8> same(static_cast<size_t>(n * n), Tile8(0xABCD));
        std::vector<Tile8> masks(static_cast<size_t>(n * n), Tile8(0));
        Tile8 out;
        out.writableData(true);
        out.reduceFrom(n, pointers(same).data(), pointers(masks).data(), false);
        EXPECT_EQ(out.block, nullptr);
        EXPECT_EQ(out.value, 0xABAB);
        EXPECT_EQ(out.modified, 0);
    }
    std::vector<Tile16> same16(9, Tile16(0x1234));
    Tile16 out16;
    out16.reduceFrom(3, pointers(same16).data(), nullptr, true);
    EXPECT_EQ(out16.value, 0x1234);

    // One tile of another value: cells wholly in tiles of V give exactly V.
    for (int n : {3, 5, 6, 7, 9, 10}) {
        std::vector<Tile16> g(static_cast<size_t>(n * n), Tile16(0x7001));
        g[0] = Tile16(0x0100);
        Tile16 r;
        r.reduceFrom(n, pointers(g).data(), nullptr, false);
        ASSERT_NE(r.block, nullptr) << n;
        EXPECT_EQ(r.data()[63 * 64 + 63], 0x7001) << n;
    }

    // Blocks whose means all come out equal collapse to a uniform tile.
    std::vector<Tile8> ch(4);
    for (int i = 0; i < 4; ++i) {
        uint8_t *d = ch[i].writableData(false);
        for (int s = 0; s < 4096; ++s)
            d[s] = (s + s / 64) % 2 ? 10 : 30; // a checkerboard: every 2 x 2 mean is 20
    }
    Tile8 collapsed;
    collapsed.reduceFrom(2, pointers(ch).data(), nullptr, false);
    EXPECT_EQ(collapsed.block, nullptr);
    EXPECT_EQ(collapsed.value, 20 * 257);

    // n = 4: a cell of zeros but for 160 in its fourth row and column.
    std::vector<Tile8> four(16);
    four[0].writableData(true)[3 * 64 + 3] = 160;
    Tile8 r4;
    r4.reduceFrom(4, pointers(four).data(), nullptr, false);
    EXPECT_EQ(r4.data()[0], 10);
    // With a mask only in the cell's fourth row: the mean of that row.
    std::vector<Tile8> m4(16);
    uint8_t *md = m4[0].writableData(true);
    for (int c = 0; c < 4; ++c)
        md[3 * 64 + c] = 1;
    uint8_t *sd = four[0].writableData(true);
    sd[3 * 64 + 0] = 7, sd[3 * 64 + 1] = 8, sd[3 * 64 + 2] = 9;
    Tile8 rm;
    rm.reduceFrom(4, pointers(four).data(), pointers(m4).data(), false);
    EXPECT_EQ(rm.data()[0], (7 + 8 + 9 + 160) / 4);
    EXPECT_EQ(rm.data()[1], 0); // a cell whose masks are all 0
}

TEST(TileReduce, TriplesReduceEachPlane)
{
    std::vector<TileRGB16> triples(4, TileRGB16(0));
    for (int i = 0; i < 4; ++i) {
        triples[i].red = Tile16(0x1000 * i);
        triples[i].green = Tile16(0xFFFF);
        uint16_t *d = triples[i].blue.writableData(true);
        for (int s = 0; s < 4096; ++s)
            d[s] = static_cast<uint16_t>(s * (i + 1));
    }
    std::vector<const TileRGB16 *> p;
    for (const TileRGB16 &t : triples)
        p.push_back(&t);
    TileRGB16 out;
    out.reduceFrom(2, p.data(), nullptr, true);
    EXPECT_EQ(out.green.block, nullptr);
    EXPECT_EQ(out.green.value, 0xFFFF);
    ASSERT_NE(out.red.block, nullptr);
    EXPECT_EQ(out.red.data()[0], 0);
    EXPECT_EQ(out.red.data()[63], 0x1000);
    EXPECT_EQ(out.red.data()[63 * 64], 0x2000);
    EXPECT_EQ(out.blue.data()[1], 2);
    EXPECT_EQ(out.blue.data()[33], 4); // tile 1, sample (2, 0), times 2

    TileRGB8 t8(0xABCD);
    EXPECT_EQ(t8.red.value, 0xABAB);
    EXPECT_EQ(t8.green.value, 0xABAB);
    EXPECT_EQ(t8.blue.value, 0xABAB);
    EXPECT_EQ(t8.blue.modified, 0);
}

} // namespace
