// Allocation-failure sweeps over the tile and plane records: the N-th
// allocation of a read or write fails, for N = 1, 2, ... until the operation
// completes. After each failure every object is as before or as after, and
// no tile block is left behind. This program links the framework's own
// operator new, so that every allocation goes through the seam.
#include "framework/core/BuffArc.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"
#include "tests/support/AllocFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace QZ;
using QZTest::sweepAllocations;

namespace {

// Enough records that the pools must take new pages while reading them.
constexpr int kTiles = 300;

// Scrambles an index so that neighbouring inputs give unrelated values. The same input gives the
// same output, so a failing sweep repeats exactly.
uint32_t mix(uint32_t h)
{
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Tile k of a set: uniform, a gradient (codes small) or noise (codes raw),
// by k, different for each seed.
template <class Tile>
void makeTile(Tile &t, int k, uint32_t seed)
{
    using S = typename Tile::Sample;
    // Of ten tiles in a row two are uniform (k = 0, 5), four are gradients (1, 3, 7, 9) and four
    // are noise (2, 4, 6, 8).
    if (k % 5 == 0) {
        t.setUniform(static_cast<uint16_t>(mix(k * 31 + seed) & 0xFF00));
        return;
    }
    S *s = t.writableData(false);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 4096; ++i) {
        // The gradient rises by 3 a row and 1 a column: with k = 1 and seed 1, row 2, column 5
        // holds 6 + 5 + 1 + 1 = 13. The noise index moves on by 4096 a tile, so two noise tiles of
        // a set share no input.
        const uint32_t v = k % 2 ? static_cast<uint32_t>(i / 64 * 3 + i % 64 + k + seed) : mix(i + 4096 * k + seed);
        s[i] = static_cast<S>(sizeof(S) == 1 ? v & 0xFF : v & 0xFFFF);
    }
    t.modified = 1;
}

// A tile's state as a copy, which stays valid when the tile's block is released or reused. Having
// a block counts: a tile without one and a tile whose block holds a single value all over compare
// unequal.
template <class Tile>
struct Snapshot {
    bool hasBlock;
    uint16_t value;
    std::vector<typename Tile::Sample> samples;
    bool operator==(const Snapshot &o) const
    {
        return hasBlock == o.hasBlock && value == o.value && samples == o.samples;
    }
};

template <class Tile>
Snapshot<Tile> snapshot(const Tile &t)
{
    Snapshot<Tile> s{t.block != nullptr, t.value, {}};
    if (t.block)
        s.samples.assign(t.data(), t.data() + 4096);
    return s;
}

template <class Tile>
std::vector<Snapshot<Tile>> snapshots(const std::vector<Tile> &tiles)
{
    std::vector<Snapshot<Tile>> out;
    for (const Tile &t : tiles)
        out.push_back(snapshot(t));
    return out;
}

// Blocks handed out by the pool of Tile's depth and not waiting on its spare
// stack: the blocks some tile record holds.
template <class Tile>
int blocksInUse()
{
    // A page slot may be empty, so it is checked before its count is added. The pages' counts
    // include the blocks waiting on the spare stack, which are taken off at the end: 310 used with
    // 10 spare gives 300 held.
    int used = 0;
    const TilePool &pool = Tile::pool();
    for (int i = 0; i < pool.pages.count; ++i)
        if (pool.pages.items[i])
            used += pool.pages.items[i]->used;
    return used - Tile::spares().count;
}

// The figure blocksInUse() has to match. A block held by several tiles counts once, and the caller
// must pass each set of tiles still alive, or their blocks would look left behind.
template <class Tile>
int distinctBlocks(const std::vector<const std::vector<Tile> *> &sets)
{
    std::set<const void *> blocks;
    for (const auto *set : sets)
        for (const Tile &t : *set)
            if (t.block)
                blocks.insert(t.block);
    return static_cast<int>(blocks.size());
}

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

template <class Tile>
std::string recordsOf(std::vector<Tile> &tiles)
{
    BuffArc a;
    // The archives that read these bytes back are set to version 3 too, so writer and reader
    // agree.
    a.version = 3;
    for (Tile &t : tiles)
        t.write(a, 0);
    return bytesOf(a);
}

// Reading kTiles records over kTiles tiles that hold other content.
template <class Tile>
void sweepTileReads(uint32_t sourceSeed)
{
    // Most targets are uniform, so that reading needs blocks the pool must
    // make pages for.
    std::vector<Tile> source(kTiles), target(kTiles);
    for (int k = 0; k < kTiles; ++k) {
        makeTile(source[k], k, sourceSeed);
        // The target takes the pattern of k + 1, so its kind differs from the source's: k = 0
        // reads a uniform tile over a gradient, k = 4 noise over a uniform tile, k = 8 noise over
        // a gradient.
        if (k % 4 == 0)
            makeTile(target[k], k + 1, 99);
        else
            target[k].setUniform(0x1200);
    }
    BuffArc a;
    a.version = 3;
    // The records are made before the sweep, so that only the reads meet failing allocations.
    const std::string records = recordsOf(source);
    a.write(records.data(), static_cast<int>(records.size()));
    const auto after = snapshots(source);
    const auto before = snapshots(target);

    const int runs = sweepAllocations(
        [&] {
            // A run starts again at the first record, but the targets are not put back between
            // runs. Tiles that an earlier run finished already hold the new content, which is why
            // the check accepts both states until a run completes.
            a.seek(0);
            for (Tile &t : target)
                t.read(a);
        },
        [&](bool completed) {
            for (int k = 0; k < kTiles; ++k) {
                const auto now = snapshot(target[k]);
                if (completed)
                    ASSERT_TRUE(now == after[k]) << "tile " << k;
                else
                    ASSERT_TRUE(now == before[k] || now == after[k]) << "tile " << k << " is half read";
            }
            // These two sets are the only tiles of this depth the test keeps, so a higher count
            // means a block that no tile holds.
            ASSERT_EQ(blocksInUse<Tile>(), distinctBlocks<Tile>({&source, &target}));
        });
    // More than one run means that at least one allocation did fail; a sweep that completed at
    // once would have shown nothing.
    EXPECT_GT(runs, 1);
}

TEST(AllocSweep, TileRecordReads8)
{
    sweepTileReads<Tile8>(1);
}

TEST(AllocSweep, TileRecordReads16)
{
    sweepTileReads<Tile16>(2);
}

// Tiles whose samples are 8-bit values widened are stored as encoding 18,
// whose reader goes through an 8-bit tile of its own.
TEST(AllocSweep, TileRecordReadsOfWidenedTiles)
{
    std::vector<Tile16> source(kTiles), target(kTiles);
    for (int k = 0; k < kTiles; ++k) {
        uint16_t *s = source[k].writableData(false);
        ASSERT_NE(s, nullptr);
        // Times 257 puts the same byte in both halves: 0x12 becomes 0x1212. Adding k shifts the
        // ramp, so that neighbouring tiles differ.
        for (int i = 0; i < 4096; ++i)
            s[i] = static_cast<uint16_t>(((i + k) & 0xFF) * 257);
        source[k].modified = 1;
        if (k % 4 == 0)
            makeTile(target[k], k, 5);
        else
            target[k].setUniform(0x3400);
    }
    BuffArc a;
    a.version = 3;
    const std::string records = recordsOf(source);
    a.write(records.data(), static_cast<int>(records.size()));
    const auto after = snapshots(source);
    const auto before = snapshots(target);
    const int runs = sweepAllocations(
        [&] {
            a.seek(0);
            for (Tile16 &t : target)
                t.read(a);
        },
        [&](bool completed) {
            for (int k = 0; k < kTiles; ++k) {
                const auto now = snapshot(target[k]);
                ASSERT_TRUE(now == after[k] || (!completed && now == before[k])) << "tile " << k;
            }
            // The test keeps no 8-bit tile, so the one the reader works through must have given
            // its block back, whether the run failed or completed.
            ASSERT_EQ(blocksInUse<Tile8>(), 0);
            ASSERT_EQ(blocksInUse<Tile16>(), distinctBlocks<Tile16>({&source, &target}));
        });
    EXPECT_GT(runs, 1);
}

TEST(AllocSweep, OneBitTileRecordReads)
{
    std::vector<Tile1> source(kTiles), target(kTiles);
    for (int k = 0; k < kTiles; ++k) {
        // The one-bit tiles are made from 16-bit ones; the target's come from k + 1 and another
        // seed, so that old and new content can be told apart.
        Tile16 wide, other;
        makeTile(wide, k, 3);
        makeTile(other, k + 1, 4);
        source[k] = Tile1::fromTile16(wide, 0x8000);
        target[k] = Tile1::fromTile16(other, 0x8000);
    }
    BuffArc a;
    for (const Tile1 &t : source)
        t.write(a);
    // A tile without a block is reduced to one byte, the high half of its value (0x8000 gives
    // 0x80); the low half is not compared.
    auto bitsOf = [](const Tile1 &t) {
        return t.block ? std::string(reinterpret_cast<const char *>(t.block), Tile1::kBlockBytes)
                       : std::string(1, static_cast<char>(t.value >> 8));
    };
    std::vector<std::string> before, after;
    for (int k = 0; k < kTiles; ++k) {
        before.push_back(bitsOf(target[k]));
        after.push_back(bitsOf(source[k]));
    }
    const int runs = sweepAllocations(
        [&] {
            a.seek(0);
            for (Tile1 &t : target)
                t.read(a);
        },
        [&](bool completed) {
            for (int k = 0; k < kTiles; ++k) {
                const std::string now = bitsOf(target[k]);
                ASSERT_TRUE(now == after[k] || (!completed && now == before[k])) << "tile " << k;
            }
        });
    EXPECT_GT(runs, 1);
}

// Writing changes no tile's samples, and a completed write gives the bytes
// of an undisturbed one.
template <class Tile>
void sweepTileWrites()
{
    std::vector<Tile> tiles(kTiles);
    for (int k = 0; k < kTiles; ++k)
        makeTile(tiles[k], k, 7);
    const auto before = snapshots(tiles);
    const std::string reference = recordsOf(tiles);
    const int runs = sweepAllocations(
        [&] {
            BuffArc a; // grows through the allocator while writing
            a.version = 3;
            for (Tile &t : tiles)
                t.write(a, 0);
            // A failure leaves the lambda by its exception before this line, so only a full write
            // is held to the reference.
            ASSERT_EQ(bytesOf(a), reference);
        },
        [&](bool) {
            for (int k = 0; k < kTiles; ++k) {
                auto now = snapshot(tiles[k]);
                // hasBlock needs no check of its own, because samples is empty exactly when the
                // tile has no block.
                ASSERT_TRUE(now.samples == before[k].samples && now.value == before[k].value) << "tile " << k;
            }
            ASSERT_EQ(blocksInUse<Tile>(), distinctBlocks<Tile>({&tiles}));
        });
    EXPECT_GT(runs, 1);
}

TEST(AllocSweep, TileRecordWrites8)
{
    sweepTileWrites<Tile8>();
}

TEST(AllocSweep, TileRecordWrites16)
{
    sweepTileWrites<Tile16>();
}

// The counterpart of Snapshot for a plane. Size, flags and samples are compared together, so a
// plane that took the new size but kept its old samples matches neither state.
struct PlaneState {
    int width, height;
    uint8_t constant, written;
    std::string samples;
    bool operator==(const PlaneState &o) const
    {
        return width == o.width && height == o.height && constant == o.constant && written == o.written &&
               samples == o.samples;
    }
};

PlaneState stateOf(const Plane8 &p)
{
    PlaneState s{p.width, p.height, p.constant, p.written, {}};
    if (p.data)
        s.samples.assign(reinterpret_cast<const char *>(p.data), static_cast<size_t>(p.width) * p.height);
    return s;
}

// Paints three stretches in a row, so that one record holds different kinds of data: columns 0 to
// 99 are the constant 7, 100 to 199 a gradient, and noise follows from 200 on. A plane 170 wide
// therefore has no noise.
void paintPlane(Plane8 &p, uint32_t seed)
{
    p.allocate(false);
    p.makeUnique();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.data[y * p.width + x] =
                static_cast<uint8_t>(x < 100 ? 7 : x < 200 ? x + y + seed : mix(x * 7919 + y + seed * 104729));
}

TEST(AllocSweep, PlaneRecordReads)
{
    // The two sizes differ, so the read has to replace width, height and samples as one step.
    Plane8 source(230, 150), target(170, 90);
    paintPlane(source, 1);
    paintPlane(target, 2);
    BuffArc a;
    source.write(a, nullptr);
    const PlaneState after = stateOf(source), before = stateOf(target);
    const int runs = sweepAllocations(
        [&] {
            a.seek(0);
            target.read(a, nullptr);
        },
        [&](bool completed) {
            const PlaneState now = stateOf(target);
            ASSERT_TRUE(now == after || (!completed && now == before));
        });
    EXPECT_GT(runs, 1);
}

TEST(AllocSweep, PlaneRecordWrites)
{
    Plane8 plane(230, 150);
    paintPlane(plane, 3);
    const PlaneState before = stateOf(plane);
    BuffArc out;
    plane.write(out, nullptr);
    const std::string reference = bytesOf(out);
    const int runs = sweepAllocations(
        [&] {
            BuffArc a;
            plane.write(a, nullptr);
            ASSERT_EQ(bytesOf(a), reference);
        },
        [&](bool) { ASSERT_TRUE(stateOf(plane) == before); });
    EXPECT_GT(runs, 1);
}

} // namespace
