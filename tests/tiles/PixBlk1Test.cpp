// 1-bit tiles: thresholds, bitwise edits, reduction and transfers against
// their bit rules, and the tile record with its run-length form.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using P = TmpPoint<int>;
using Bits = std::vector<bool>; // 4096 bits, row by row

// A block holds 64 rows of 8 bytes with the leftmost column in the top bit. Column 19 of row 10 is
// therefore byte 10 * 8 + 2 = 82, shifted right by 7 - 3 = 4. Without a block any nonzero value
// reads as set, so callers need not know which form the tile has.
bool bitOf(const Tile1 &t, int c, int r)
{
    return t.block ? (t.block[r * 8 + c / 8] >> (7 - c % 8)) & 1 : t.value != 0;
}

// Flattens either form, so two tiles compare equal by content. Tests that care about the form have
// to look at block separately.
Bits bitsOf(const Tile1 &t)
{
    Bits b(4096);
    for (int i = 0; i < 4096; ++i)
        b[i] = bitOf(t, i % 64, i / 64);
    return b;
}

// The result has a block even when b is all 0 or all 1. The uniformity tests depend on that,
// because they start from a block that could be collapsed.
Tile1 tileOf(const Bits &b)
{
    Tile1 t;
    t.prepare();
    // The loop below only ORs bits in, so the bytes must start at 0.
    std::memset(t.block, 0, 512);
    for (int i = 0; i < 4096; ++i)
        if (b[i])
            t.block[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    // prepare() marks the tile as modified. Clearing the flag lets a later check of modified show
    // the effect of the tested call alone.
    t.modified = 0;
    return t;
}

// One seed gives the same bits on each run, since the mt19937 sequence is fixed by the standard. A
// larger oneIn makes set bits rarer, 5 giving about one in five; it must not be 0, as it is a
// divisor.
Bits randomBits(unsigned seed, unsigned oneIn = 2)
{
    std::mt19937 rng(seed);
    Bits b(4096);
    for (int i = 0; i < 4096; ++i)
        b[i] = rng() % oneIn == 0;
    return b;
}

// A uniform 8-bit tile keeps a 16-bit value whose high byte is the sample, so 0x4040 reads as
// 0x40. The 16-bit overload returns the value whole.
unsigned sampleOf(const Tile8 &t, int c, int r) { return t.block ? t.data()[r * 64 + c] : t.value >> 8; }
unsigned sampleOf(const Tile16 &t, int c, int r) { return t.block ? t.data()[r * 64 + c] : t.value; }

TEST(Tile1, Thresholds)
{
    Tile1 t;
    // A sample equal to the threshold counts as set, so this uniform source gives a full tile
    // without a block.
    t.thresholdFrom16(Tile16(0x8000), 0x8000);
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0xFFFF);
    Tile16 low;
    uint16_t *lowSamples = low.writableData(false);
    std::fill(lowSamples, lowSamples + 4096, uint16_t(0x7FFF));
    // The source has a block, but its samples all lie one below the threshold. The result has to
    // collapse to uniform 0, replacing the full value left by the call above.
    t.thresholdFrom16(low, 0x8000);
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0);
    EXPECT_EQ(t.modified, 0);

    // Samples against the rule, at both depths.
    std::mt19937 rng(5);
    Tile16 s16;
    Tile8 s8;
    for (int i = 0; i < 4096; ++i) {
        s16.writableData(false)[i] = static_cast<uint16_t>(rng());
        s8.writableData(false)[i] = static_cast<uint8_t>(rng());
    }
    // 0x0000 passes every sample and 0xFFFF only the largest. 0x80FF tells the two depths apart:
    // the 8-bit form compares with 0x80FF >> 8 = 0x80, so a sample of 0x80 still passes.
    for (unsigned th : {0x0000u, 0x0001u, 0x8000u, 0x80FFu, 0xFFFFu}) {
        SCOPED_TRACE(th);
        Tile1 a, b;
        a.thresholdFrom16(s16, th);
        b.thresholdFrom8(s8, th);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_EQ(bitOf(a, i % 64, i / 64), s16.data()[i] >= th) << i;
            ASSERT_EQ(bitOf(b, i % 64, i / 64), s8.data()[i] >= (th >> 8)) << i;
        }
    }
    // A uniform 8-bit source compares its sample byte as the samples do.
    Tile1 u;
    // Comparing the stored value would clear the tile, as 0x8080 is below 0x80FF. Comparing bytes,
    // 0x80 against 0x80, sets it.
    u.thresholdFrom8(Tile8(0x8080), 0x80FF);
    EXPECT_EQ(u.value, 0xFFFF);
    u.thresholdFrom8(Tile8(0x7F7F), 0x8000);
    EXPECT_EQ(u.value, 0);
}

TEST(Tile1, UniformityAndInversion)
{
    // Only the top left quarter is set, so the tile as a whole is mixed while its 32 x 32 corner
    // is uniform.
    Bits topLeft(4096, false);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            topLeft[r * 64 + c] = true;
    Tile1 t = tileOf(topLeft);
    t.modified = 1;
    // The check looks at the given corner alone and then collapses the whole tile to that value.
    // The clear bits outside the corner are lost, so the caller must no longer need them.
    EXPECT_TRUE(t.checkUniformRect(32, 32));
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0xFFFF);
    Tile1 v = tileOf(topLeft);
    v.modified = 1;
    // Column 32 is clear, so a width of 33 meets both values. The failed check also resets
    // modified, and this is why the next call returns false for a corner that is in fact uniform.
    EXPECT_FALSE(v.checkUniformRect(33, 32));
    EXPECT_EQ(v.modified, 0);
    EXPECT_FALSE(v.checkUniformRect(32, 32)); // modified 0: not examined
    EXPECT_NE(v.block, nullptr);

    Tile1 full = tileOf(Bits(4096, true));
    EXPECT_FALSE(full.checkUniform()); // modified 0
    full.modified = 1;
    EXPECT_TRUE(full.checkUniform());
    EXPECT_EQ(full.value, 0xFFFF);
    Tile1 one = tileOf(Bits(4096, false));
    // Byte 511 with value 1 is column 63 of row 63, so a scan that stops before the last bit would
    // wrongly report a uniform tile.
    one.block[511] = 1;
    one.modified = 1;
    EXPECT_FALSE(one.checkUniform());

    Tile1 zero;
    zero.invert();
    EXPECT_EQ(zero.value, 0xFFFF);
    const Bits r = randomBits(1);
    Tile1 x = tileOf(r);
    // Inverting a tile with a block flips its bits and leaves modified at 0, as the last check
    // shows.
    x.invert();
    Bits inverted = r;
    inverted.flip();
    EXPECT_EQ(bitsOf(x), inverted);
    EXPECT_EQ(x.modified, 0);

    Tile1 p(0xFFFF);
    // Expanding a uniform tile must fill the new block from the value and mark the tile as
    // modified.
    p.prepare();
    EXPECT_EQ(p.modified, 1);
    EXPECT_EQ(p.block[17], 0xFF);
}

TEST(Tile1, OrWith)
{
    struct Kind {
        const char *name;
        bool uniform;
        uint16_t value;
    };
    // The value matters for the two uniform kinds only; "bits" takes random bits instead. The
    // loops below run all nine ordered pairs, since the two sides are not treated alike.
    const Kind kinds[] = {{"0", true, 0}, {"full", true, 0xFFFF}, {"bits", false, 0}};
    for (const Kind &a : kinds)
        for (const Kind &b : kinds) {
            SCOPED_TRACE(std::string(a.name) + " | " + b.name);
            // Different seeds and a density of one in three leave set and clear bits on both
            // sides, so the union of two blocks stays mixed.
            const Bits ab = a.uniform ? Bits(4096, a.value != 0) : randomBits(2, 3);
            const Bits bb = b.uniform ? Bits(4096, b.value != 0) : randomBits(3, 3);
            Tile1 x = a.uniform ? Tile1(a.value) : tileOf(ab);
            const Tile1 y = b.uniform ? Tile1(b.value) : tileOf(bb);
            x.orWith(y);
            Bits e(4096);
            for (int i = 0; i < 4096; ++i)
                e[i] = ab[i] || bb[i];
            EXPECT_EQ(bitsOf(x), e);
            // Only bits ORed in from a block mark the tile.
            EXPECT_EQ(x.modified, b.uniform ? 0 : 1);
            // The form follows the operands and not the result. Full ORed with a block gets a
            // block although every bit ends up set, and a block ORed with full keeps its own.
            EXPECT_EQ(x.block == nullptr, a.uniform && b.uniform);
        }
}

// The reduction rule over an n x n group.
Bits reduced(int n, const std::vector<const Tile1 *> &tiles, int width, int height, int mode, const Bits &before)
{
    // Starting from the earlier bits means that cells beyond width x height are expected to stay
    // as they were.
    Bits out = before;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool any = false, all = true;
            for (int r = n * y; r < n * y + n; ++r)
                for (int c = n * x; c < n * x + n; ++c) {
                    // Tiles lie in the list row by row, n to a row. With n = 3, cell x = 21 covers
                    // source columns 63 to 65 and so reads from two neighbouring tiles.
                    const Tile1 *t = tiles[(r / 64) * n + c / 64];
                    // A null entry counts as clear bits: it adds nothing in mode 0 and makes the
                    // cell clear in mode 1.
                    const bool b = t && bitOf(*t, c % 64, r % 64);
                    any = any || b;
                    all = all && b;
                }
            // Mode 0 sets a cell if one of its bits is set, mode 1 if all are, and another mode
            // clears it.
            out[y * 64 + x] = mode == 0 ? any : mode == 1 ? all : false;
        }
    return out;
}

TEST(Tile1, Reduction)
{
    // Three uniform 0 tiles and one with a single set bit.
    Tile1 empty, single = tileOf(Bits(4096, false));
    single.block[8 * 10 + 2] = 0x10; // row 10, column 19
    const Tile1 *group[4] = {&empty, &empty, &empty, &single};
    Tile1 t;
    t.reduceFrom(2, group, 64, 64, 0);
    const Bits b = bitsOf(t);
    EXPECT_EQ(std::count(b.begin(), b.end(), true), 1);
    // The fourth tile fills the output quadrant that starts at (32, 32). Its bit at (19, 10)
    // halves to (9, 5) and lands at (41, 37).
    EXPECT_TRUE(bitOf(t, 32 + 19 / 2, 32 + 10 / 2));
    // No 2 x 2 cell is completely set, so the block left by the mode 0 call has to give way to a
    // uniform 0.
    t.reduceFrom(2, group, 64, 64, 1);
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0);
    Tile1 full(0xFFFF);
    const Tile1 *fulls[4] = {&full, &full, &full, &full};
    t.reduceFrom(2, fulls, 64, 64, 1);
    EXPECT_EQ(t.block, nullptr);
    EXPECT_EQ(t.value, 0xFFFF);

    // Cells of three bits straddle tile edges; part of the output and null
    // entries.
    std::vector<Tile1> tiles;
    for (int i = 0; i < 9; ++i)
        tiles.push_back(i == 4 ? Tile1(0xFFFF) : tileOf(randomBits(10 + i, i % 2 ? 4 : 2)));
    // The addresses are taken after the vector has its final size, because push_back may move the
    // elements and leave earlier pointers dangling.
    std::vector<const Tile1 *> ptrs;
    for (const Tile1 &x : tiles)
        ptrs.push_back(&x);
    ptrs[7] = nullptr;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // The output starts with random bits, so a write outside the 50 x 40 cells, or a cell left
        // unwritten inside them, would show.
        Tile1 out = tileOf(randomBits(30));
        const Bits before = bitsOf(out);
        // At three source bits per cell, 50 x 40 cells read 150 columns and 120 rows.
        out.reduceFrom(3, ptrs.data(), 50, 40, mode);
        EXPECT_EQ(bitsOf(out), reduced(3, ptrs, 50, 40, mode, before));
        EXPECT_EQ(out.modified, 0);
    }
}

TEST(Tile1, QuadrantAssembly)
{
    std::vector<uint8_t> q(128);
    // 37 is odd, so the 128 bytes all differ and a swapped row or byte is noticed. They form 32
    // rows of 4 bytes.
    for (int i = 0; i < 128; ++i)
        q[i] = static_cast<uint8_t>(i * 37 + 1);
    const uint8_t *sources[4] = {nullptr, q.data(), nullptr, q.data()};
    // A quadrant without source bytes takes its value from here, and bit 15 alone decides: 0x8000
    // gives a set quadrant and 0x7FFF a clear one, although it is not zero.
    const uint16_t values[4] = {0x8000, 0, 0x7FFF, 0};
    // The tile starts full, so clear bits in the result prove that the old content was replaced
    // and not merged.
    Tile1 t(0xFFFF);
    t.assembleQuadrants(sources, values);
    ASSERT_NE(t.block, nullptr);
    EXPECT_EQ(t.modified, 1);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const int k = (r / 32) * 2 + c / 32;
            const int qr = r % 32, qc = c % 32;
            const bool e = k == 0 ? true : k == 2 ? false : (q[qr * 4 + qc / 8] >> (7 - qc % 8)) & 1;
            ASSERT_EQ(bitOf(t, c, r), e) << c << "," << r;
        }
}

TEST(Tile1, ShiftedCopiesAndPastes)
{
    const Bits src = randomBits(40);
    const Tile1 t = tileOf(src);
    // The offsets cover no shift, shifts that are not whole bytes, an overlap of a single pixel at
    // (-63, -63), and two that miss the tile entirely.
    for (const P off : {P(0, 0), P(10, 0), P(-63, -63), P(5, -9), P(-64, 0), P(0, 70)}) {
        SCOPED_TRACE(std::to_string(off.x) + "," + std::to_string(off.y));
        // 0x40 is neither 0 nor the full sample, so destination samples that must stay untouched
        // can be told from copied ones.
        Tile8 d8(0x4040);
        Tile16 d16(0x4040);
        t.copyShiftedTo8(d8, off);
        t.copyShiftedTo16(d16, off);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) {
                // Destination column c reads tile column c + off.x. For (10, 0), column 0 takes
                // column 10, and columns 54 to 63 keep the background.
                const int sc = c + off.x, sr = r + off.y;
                const bool in = sc >= 0 && sc < 64 && sr >= 0 && sr < 64;
                // The range test comes first so that the index is not formed from a column or row
                // outside the tile.
                const bool bit = in && src[sr * 64 + sc];
                ASSERT_EQ(sampleOf(d8, c, r), in ? (bit ? 0xFFu : 0u) : 0x40u) << c << "," << r;
                ASSERT_EQ(sampleOf(d16, c, r), in ? (bit ? 0xFFFFu : 0u) : 0x4040u) << c << "," << r;
            }

        // This tile's bit (c, r) takes source (c - dx, r - dy) >= 0x8000.
        Tile16 s;
        std::mt19937 rng(41);
        for (int i = 0; i < 4096; ++i)
            s.writableData(false)[i] = static_cast<uint16_t>(rng());
        const Bits mine = randomBits(42);
        Tile1 x = tileOf(mine);
        x.pasteShifted16(s, off);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) {
                // Pasting shifts the opposite way from the copies above: for (10, 0), column 10
                // takes source column 0 and columns 0 to 9 keep their bits.
                const int sc = c - off.x, sr = r - off.y;
                const bool in = sc >= 0 && sc < 64 && sr >= 0 && sr < 64;
                ASSERT_EQ(bitOf(x, c, r), in ? s.data()[sr * 64 + sc] >= 0x8000 : mine[r * 64 + c]) << c << "," << r;
            }
    }
}

TEST(Tile1, PlaneTransfers)
{
    const Bits src = randomBits(50);
    const Tile1 t = tileOf(src);
    Plane8 p8(20, 20, 7);
    Plane16 p16(20, 20, 7);
    // The tile point comes first, then the plane point: plane sample (2, 3) takes bit (40, 50),
    // and the last one, (11, 10), takes bit (49, 57).
    t.copyRectToPlane8(P(40, 50), P(2, 3), 10, 8, p8);
    t.copyRectToPlane16(P(40, 50), P(2, 3), 10, 8, p16);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 2 && x < 12 && y >= 3 && y < 11;
            const bool bit = in && src[(y - 3 + 50) * 64 + x - 2 + 40];
            ASSERT_EQ(p8.getValue(P(x, y)), in ? (bit ? 0xFF : 0) : 7);
            ASSERT_EQ(p16.data[y * 20 + x], in ? (bit ? 0xFFFF : 0) : 7);
        }

    // Back into a tile: samples from half upwards set the bit.
    Plane8 q8(8, 8, 0);
    Plane16 q16(8, 8, 0);
    // A fresh plane is uniform and has no samples, so a block is needed before data can be written
    // directly.
    q8.allocate(true);
    q16.allocData(true);
    // Both ramps cross half at i = 32: 32 * 4 = 128, and 32 * 1040 = 33280 while 31 * 1040 =
    // 32240. The largest value, 63 * 1040 = 65520, still fits 16 bits.
    for (int i = 0; i < 64; ++i) {
        q8.data[i] = static_cast<uint8_t>(i * 4);
        q16.data[i] = static_cast<uint16_t>(i * 1040);
    }
    const Bits mine = randomBits(51);
    Tile1 a = tileOf(mine), b = tileOf(mine);
    // From (60, 60) just 4 x 4 of the 8 x 8 samples fit. The clipped copy must still step through
    // the plane by its full row of 8.
    a.copyRectFromPlane8(P(0, 0), P(60, 60), 8, 8, q8);
    b.copyRectFromPlane16(P(0, 0), P(60, 60), 8, 8, q16);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const bool in = c >= 60 && r >= 60;
            // The index is negative outside the corner, where the expressions below do not use it.
            const int i = (r - 60) * 8 + (c - 60);
            ASSERT_EQ(bitOf(a, c, r), in ? q8.data[i] >= 0x80 : mine[r * 64 + c]);
            ASSERT_EQ(bitOf(b, c, r), in ? q16.data[i] >= 0x8000 : mine[r * 64 + c]);
        }
}

// Archive helpers.
std::vector<uint8_t> written(const Tile1 &t)
{
    BuffArc arc;
    t.write(arc);
    return std::vector<uint8_t>(arc.data(), arc.data() + arc.size());
}

void readFrom(Tile1 &t, const std::vector<uint8_t> &bytes)
{
    BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so it goes back to the start before the read.
    arc.seek(0);
    t.read(arc);
    // The reader must use up the whole record, padding included, or the next record in an archive
    // would be read from the wrong place.
    EXPECT_EQ(arc.tell(), static_cast<int>(bytes.size()));
}

// A run-length record of the given runs, lengths of w bits.
std::vector<uint8_t> runRecord(int w, uint8_t first, const std::vector<unsigned> &runs, int padTo = -1)
{
    // The run data is rounded up to whole 16-bit words: two runs of 12 bits are 24 bits, giving 2
    // words or 4 bytes.
    std::vector<uint8_t> packed((runs.size() * w + 15) / 16 * 2, 0);
    size_t bit = 0;
    // Each length goes in low bit first and may cross a byte edge. Bits of a length above w are
    // dropped, so the caller picks a w that holds the longest run.
    for (unsigned k : runs)
        for (int b = 0; b < w; ++b, ++bit)
            if (k >> b & 1)
                packed[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    if (padTo >= 0)
        packed.resize(static_cast<size_t>(padTo));
    // The tests patch records by offset: encoding at 4, width at 8, first-run byte at 9, run count
    // at 10, packed length at 12 and run data from 14. Numbers of several bytes are stored low
    // byte first.
    std::vector<uint8_t> r = {0, 0, 0, 1, 2, 0, 0, 0, static_cast<uint8_t>(w), first,
                              static_cast<uint8_t>(runs.size()), static_cast<uint8_t>(runs.size() >> 8),
                              static_cast<uint8_t>(packed.size()), static_cast<uint8_t>(packed.size() >> 8)};
    for (uint8_t b : packed)
        r.push_back(b);
    return r;
}

// The runs of a bit image, starting with a run of `first`.
std::vector<unsigned> runsOf(const Bits &b, bool first)
{
    std::vector<unsigned> runs;
    bool v = first;
    unsigned k = 0;
    for (int i = 0; i < 4096; ++i) {
        // If the image does not start with `first`, a run of 0 is pushed at once. Either starting
        // value therefore describes the same image.
        if (b[i] == v) {
            ++k;
            continue;
        }
        runs.push_back(k);
        v = !v;
        k = 1;
    }
    // The last run has no change of value after it to close it. With it the lengths add up to
    // 4096.
    runs.push_back(k);
    return runs;
}

TEST(Tile1, RecordRoundTrips)
{
    // Encoding 0.
    Tile1 u(0xFFFF);
    u.modified = 1;
    // The third byte carries modified, 01 here and 00 in the raw record below.
    EXPECT_EQ(written(u), (std::vector<uint8_t>{0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}));
    // The target starts with a block, so reading a uniform record also has to drop it.
    Tile1 back = tileOf(randomBits(60));
    readFrom(back, written(u));
    EXPECT_EQ(back.block, nullptr);
    EXPECT_EQ(back.value, 0xFFFF);
    EXPECT_EQ(back.modified, 1);

    // Encoding 1: the header, then the block as it lies.
    const Tile1 t = tileOf(randomBits(61));
    const std::vector<uint8_t> raw = written(t);
    ASSERT_EQ(raw.size(), 8u + 512u);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(std::memcmp(raw.data() + 8, t.block, 512), 0);
    Tile1 r1;
    readFrom(r1, raw);
    EXPECT_EQ(bitsOf(r1), bitsOf(t));
    // Writing the tile just read gives the same bytes, so the header fields survive the trip as
    // well as the bits.
    EXPECT_EQ(written(r1), raw);

    // Encoding 2 at every width that holds the runs, read, then written and
    // read again as encoding 1.
    const Bits image = randomBits(62, 5);
    for (bool first : {false, true}) {
        const std::vector<unsigned> runs = runsOf(image, first);
        unsigned longest = 0;
        for (unsigned k : runs)
            longest = std::max(longest, k);
        for (int w = 1; w <= 16; ++w) {
            // A run that needs more than w bits cannot be stored at this width: with w = 4 a run
            // of 16 is skipped, as 16 >> 4 is 1.
            if (longest >> w)
                continue;
            SCOPED_TRACE(w);
            Tile1 r2;
            readFrom(r2, runRecord(w, first ? 0x80 : 0x00, runs));
            EXPECT_EQ(bitsOf(r2), image);
            Tile1 again;
            readFrom(again, written(r2));
            EXPECT_EQ(bitsOf(again), image);
        }
    }
}

TEST(Tile1, RunLengthCases)
{
    // w = 12, first run set, runs 100 and 3996: the lengths 0x064 and 0xF9C
    // packed from the low bit give 64 C0 F9, padded to two words.
    const std::vector<uint8_t> record = {0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x80,
                                         0x02, 0x00, 0x04, 0x00, 0x64, 0xC0, 0xF9, 0x00};
    EXPECT_EQ(runRecord(12, 0x80, {100, 3996}), record);
    // One tile takes all the records of this test in turn, so each read has to replace what the
    // previous one left.
    Tile1 t;
    readFrom(t, record);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(bitOf(t, i % 64, i / 64), i < 100) << i;

    // Only bit 7 of the first-run byte counts.
    std::vector<uint8_t> cleared = record;
    // 0x7F has every bit but bit 7, so the first run is now clear and the image comes out
    // inverted.
    cleared[9] = 0x7F;
    readFrom(t, cleared);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(bitOf(t, i % 64, i / 64), i >= 100) << i;

    // Runs of 0 change nothing; bits no run reaches read as 0; no
    // uniformity check follows.
    readFrom(t, runRecord(5, 0x80, {0, 3, 2, 1}));
    // The empty first run only switches the value: 3 clear bits follow, then 2 set and 1 clear,
    // leaving bits 3 and 4 set.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(bitOf(t, i % 64, i / 64), i >= 3 && i < 5) << i;
    readFrom(t, runRecord(13, 0x80, {4096}));
    EXPECT_NE(t.block, nullptr);
    EXPECT_EQ(t.block[511], 0xFF);
    // A count of 0 or below means no runs.
    std::vector<uint8_t> none = runRecord(8, 0x80, {7});
    // 0xFFFF is read as the signed count -1. The run data still has to be consumed, because
    // readFrom checks the final position.
    none[10] = 0xFF;
    none[11] = 0xFF;
    readFrom(t, none);
    EXPECT_EQ(bitsOf(t), Bits(4096, false));
}

TEST(Tile1, MalformedRecordsAreRefused)
{
    std::vector<uint8_t> longPacked = runRecord(8, 0x80, {1});
    longPacked[12] = 0x01; // L = 16385
    longPacked[13] = 0x40;
    // The 16385 bytes are really there, so the refusal comes from the length limit and not from
    // the archive running out.
    longPacked.resize(14 + 16385, 0);
    std::vector<uint8_t> shortPacked = runRecord(12, 0x80, {100, 3996});
    shortPacked.pop_back();
    std::vector<uint8_t> fewBits = runRecord(12, 0x80, {100, 3996});
    fewBits[12] = 0x02; // L = 2 holds 16 bits, the runs need 24
    fewBits.erase(fewBits.begin() + 16, fewBits.end());
    std::vector<uint8_t> unknown = {0, 0, 0, 1, 3, 0, 0, 0};
    // A whole block follows the header, so the encoding number is the one reason for refusal.
    unknown.resize(8 + 512, 0xAA);
    std::vector<uint8_t> negative = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> shortRaw = {0, 0, 0, 1, 1, 0, 0, 0};
    shortRaw.resize(8 + 511);
    struct Bad {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Bad> cases = {
        {"packed length above 16384", longPacked},
        {"runs past the last bit", runRecord(13, 0x80, {4000, 97})},
        {"one run past the last bit", runRecord(13, 0x00, {4097})},
        {"unknown encoding", unknown},
        {"negative encoding", negative},
        {"width 0", runRecord(0, 0x80, {})},
        {"width 17", runRecord(17, 0x80, {1})},
        {"lengths beyond the packed bytes", fewBits},
        {"short run data", shortPacked},
        {"short raw block", shortRaw},
        {"short header", {0, 0, 0}},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        Tile1 t = tileOf(randomBits(70));
        ASSERT_NE(t.block, nullptr);
        // The bytes are copied out before the read, since a pointer to the block would not show a
        // change made in place.
        const std::string before(reinterpret_cast<const char *>(t.block), Tile1::kBlockBytes);
        BuffArc arc;
        arc.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        arc.seek(0);
        try {
            t.read(arc);
            // This records the failure without throwing, so the handler below is not entered and
            // the tile is still compared.
            ADD_FAILURE() << "accepted";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
        // A refused record leaves the tile as it was.
        ASSERT_NE(t.block, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(t.block), Tile1::kBlockBytes), before);
    }
}

TEST(Tile1, QuadrantRecords)
{
    // Two records lie one behind the other: a uniform one with no data, then one whose header is
    // followed by the 128 bytes of a 32 x 32 quadrant.
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x09, 0x09, 0x01, 0x00, 0x00, 0x00};
    for (int i = 0; i < 128; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    uint16_t value = 1;
    EXPECT_EQ(Tile1::readQuadrant(arc, &value), nullptr);
    EXPECT_EQ(value, 0xFFFF);
    // Reading goes on where the first record ended. The caller owns the block returned and has to
    // free it with ::operator delete.
    uint8_t *q = Tile1::readQuadrant(arc, &value);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(q[127], 127);
    ::operator delete(q);
    EXPECT_EQ(arc.tell(), static_cast<int>(bytes.size()));

    // Short quadrant data: the bad-data error, and the block is not kept.
    bytes.pop_back();
    BuffArc shortArc;
    // Skipping 8 bytes starts at the second record, whose header now has 127 of its 128 bytes
    // behind it.
    shortArc.write(bytes.data() + 8, static_cast<int>(bytes.size()) - 8);
    shortArc.seek(0);
    try {
        Tile1::readQuadrant(shortArc, &value);
        ADD_FAILURE() << "accepted";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
}

} // namespace

namespace {

// Single bits: the byte and mask of the layout, uniform tiles that stay
// uniform, and positions outside the tile.
TEST(PixBlk1Bits, SetBitKeepsUniformTilesOfTheSameValueAndWritesTheLayoutByte)
{
    Tile1 zero;
    // Writing the value a uniform tile already has must neither create a block nor mark the tile.
    zero.setBit(P(9, 2), 0);
    EXPECT_EQ(zero.block, nullptr);
    EXPECT_EQ(zero.modified, 0);
    zero.setBit(P(9, 2), 0xFFFF);
    ASSERT_NE(zero.block, nullptr);
    EXPECT_EQ(zero.modified, 1);
    // Bit (9, 2) lies in byte 2 * 8 + 1 = 17 as the second bit from the top, 0x80 >> 1 = 0x40. The
    // other bytes show that expansion kept the old value.
    for (int k = 0; k < 512; ++k)
        EXPECT_EQ(zero.block[k], k == 2 * 8 + 1 ? 0x40 : 0) << k;
    EXPECT_EQ(zero.bitAt(P(9, 2)), 0xFFFF);
    EXPECT_EQ(zero.bitAt(P(8, 2)), 0);
    EXPECT_EQ(zero.bitAt(P(9, 3)), 0);

    Tile1 full(0xFFFF);
    // 0x8000 has bit 15 set and so counts as set, the same as the tile, which stays uniform.
    full.setBit(P(63, 63), 0x8000);
    EXPECT_EQ(full.block, nullptr);
    full.setBit(P(63, 63), 0x7FFF); // bit 15 clear: cleared
    ASSERT_NE(full.block, nullptr);
    for (int k = 0; k < 512; ++k)
        EXPECT_EQ(full.block[k], k == 511 ? 0xFE : 0xFF) << k;
    EXPECT_EQ(full.bitAt(P(63, 63)), 0);
    EXPECT_EQ(full.bitAt(P(62, 63)), 0xFFFF);
    EXPECT_EQ(Tile1(0xFFFF).bitAt(P(5, 5)), 0xFFFF);
    EXPECT_EQ(Tile1(0).bitAt(P(5, 5)), 0);

    Tile1 t;
    // One step outside on every side. The write has to be dropped, and the read gives 0 even from
    // a tile that is almost full, so positions are neither wrapped nor clamped.
    for (P p : {P(-1, 0), P(64, 0), P(0, -1), P(0, 64)}) {
        t.setBit(p, 0xFFFF);
        EXPECT_EQ(t.block, nullptr);
        EXPECT_EQ(full.bitAt(p), 0);
    }
}

TEST(PixBlk1Bits, BitAtAgreesWithTheLayoutOnRandomBits)
{
    std::mt19937 rng(11);
    Tile1 t;
    Bits want(4096);
    for (int i = 0; i < 3000; ++i) {
        // Positions may repeat, in which case the last write wins in the tile and in the reference
        // alike. Positions not drawn stay 0 in both.
        const int x = rng() % 64, y = rng() % 64;
        const bool on = rng() & 1;
        t.setBit(P(x, y), on ? 0xFFFF : 0);
        want[y * 64 + x] = on;
    }
    EXPECT_EQ(bitsOf(t), want);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t.bitAt(P(i % 64, i / 64)), want[i] ? 0xFFFF : 0) << i;
}

} // namespace
