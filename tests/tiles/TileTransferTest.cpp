// Tile transfers: depth conversions, quadrants, shifted copies and plane
// rectangles against the plain sample mapping, with the sharing they leave,
// and the quarter turns of 16-bit tiles.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using P = TmpPoint<int>;

// Samples of any tile, uniform or not, in its own depth.
unsigned at(const Tile8 &t, int c, int r) { return t.block ? t.data()[r * 64 + c] : t.value >> 8; }
// A uniform 16-bit tile gives its value whole, where the 8-bit overload keeps the high byte:
// 0x12FF reads as 0x12FF here and as 0x12 there.
unsigned at(const Tile16 &t, int c, int r) { return t.block ? t.data()[r * 64 + c] : t.value; }
// Bits are packed eight bytes to a row, leftmost sample in the top bit: (10, 2) is byte 2 * 8 + 1
// = 17, shifted right by 5. A uniform tile counts as set for any nonzero value.
unsigned at(const Tile1 &t, int c, int r)
{
    return t.block ? (t.block[r * 8 + c / 8] >> (7 - c % 8)) & 1 : t.value != 0;
}

// Copies the samples out row by row, so an expectation taken before an operation stays fixed even
// when the tile is then written in place.
template <class Tile>
std::vector<unsigned> samplesOf(const Tile &t)
{
    std::vector<unsigned> v(4096);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            v[r * 64 + c] = at(t, c, r);
    return v;
}

// The same seed gives the same samples again, which lets two tiles start out equal. The flag is
// cleared last, so a modified flag seen after a later operation comes from that operation.
template <class Tile>
void randomise(Tile &t, unsigned seed)
{
    std::mt19937 rng(seed);
    auto *d = t.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<typename Tile::Sample>(rng());
    t.modified = 0;
}

// Overload resolution prefers this non-template for 1-bit tiles: they are filled by packed bytes,
// 512 * 8 = 4096 samples, not by one element per sample.
void randomise(Tile1 &t, unsigned seed)
{
    std::mt19937 rng(seed);
    t.prepare();
    for (int k = 0; k < 512; ++k)
        t.block[k] = static_cast<uint8_t>(rng());
    t.modified = 0;
}

// The depth mapping of one sample.
unsigned map(unsigned s, int from, int to)
{
    // Every depth is first brought to 16 bits, so one final step serves all pairs. An 8-bit 0xAB
    // becomes 0xABAB and returns to 0xAB; a 16-bit 0x12FF narrows to 0x12 by dropping the low
    // byte, without rounding.
    if (from == 1)
        s = s ? 0xFFFF : 0;
    else if (from == 8)
        s *= 257;
    return to == 8 ? s >> 8 : s;
}

// One conversion and its outcome. The expected value is compared for uniform cases alone; sampled
// cases are checked sample by sample and must end with a block.
struct DepthCase {
    const char *name;
    int from, to;
    bool uniform;
    uint16_t value; // uniform value, or the sample seed
    uint16_t expectedValue;
    uint8_t expectedModified; // of a uniform result; a source's flag is 1
};

TEST(TileTransfer, DepthConversions)
{
    // A narrowed uniform value repeats its high byte in both halves, so 0x12FF becomes 0x1212 and
    // not 0x1200.
    const DepthCase cases[] = {
        {"1 to 8 uniform", 1, 8, true, 0xFFFF, 0xFFFF, 1},
        {"1 to 8 bits", 1, 8, false, 1, 0, 1},
        {"1 to 16 uniform", 1, 16, true, 0, 0, 1},
        {"1 to 16 bits", 1, 16, false, 2, 0, 1},
        {"16 to 8 uniform 0x12FF", 16, 8, true, 0x12FF, 0x1212, 1},
        {"16 to 8 samples", 16, 8, false, 3, 0, 1},
        {"8 to 16 uniform", 8, 16, true, 0x8080, 0x8080, 1},
        {"8 to 16 samples", 8, 16, false, 4, 0, 1},
    };
    for (const DepthCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Sources of all three depths are built from the one value, and the case then picks the
        // one that matches its from depth.
        Tile1 s1(c.value);
        Tile8 s8(c.value);
        Tile16 s16(c.value);
        // randomise clears this flag again, so sampled cases start from 0 and still expect 1 on
        // the result, while uniform cases start from 1.
        s1.modified = s8.modified = s16.modified = 1;
        if (!c.uniform) {
            randomise(s1, c.value);
            randomise(s8, c.value);
            randomise(s16, c.value);
        }
        // Taken before the conversion, so the comparison does not depend on what the call leaves
        // in the source.
        std::vector<unsigned> source =
            c.from == 1 ? samplesOf(s1) : c.from == 8 ? samplesOf(s8) : samplesOf(s16);
        // The destination starts with a block of its own, which must go.
        Tile8 d8;
        Tile16 d16;
        randomise(d8, 99);
        randomise(d16, 99);
        std::vector<unsigned> got;
        // The outcome is gathered in depth-neutral variables so the checks below serve both
        // destinations. The block pointer is borrowed from d8 or d16, which outlive its use.
        const TileBlock *block = nullptr;
        uint16_t value = 0;
        uint8_t modified = 0;
        if (c.to == 8) {
            if (c.from == 1)
                d8.assignFrom1Bit(s1);
            else
                d8.assignFrom16(s16);
            got = samplesOf(d8);
            block = d8.block;
            value = d8.value;
            modified = d8.modified;
        } else {
            if (c.from == 1)
                d16.assignFrom1Bit(s1);
            else
                d16.assignFrom8(s8);
            got = samplesOf(d16);
            block = d16.block;
            value = d16.value;
            modified = d16.modified;
        }
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(got[i], map(source[i], c.from, c.to)) << i;
        // A block must exist exactly when the source had samples: the block of the uniform
        // destination has to go, and a sampled result must not collapse.
        EXPECT_EQ(block == nullptr, c.uniform);
        if (c.uniform) {
            EXPECT_EQ(value, c.expectedValue);
        } else {
            // A count of 1 shows that the result holds its block alone.
            EXPECT_EQ(block->refCount, 1);
        }
        EXPECT_EQ(modified, c.expectedModified);
    }

    // A 16-bit source's flag does not carry over to 8 bits; a 1-bit one's does.
    Tile16 clean(0x12FF);
    Tile8 narrowed(clean);
    EXPECT_EQ(narrowed.value, 0x1212);
    EXPECT_EQ(narrowed.modified, 1);
    EXPECT_EQ(narrowed.bits, 8);
    Tile1 cleanBits(0xFFFF);
    Tile8 widened;
    widened.assignFrom1Bit(cleanBits);
    EXPECT_EQ(widened.modified, 0);
    Tile8 ab;
    // The last sample, index 4095, is read back below to show that the widening reaches the end of
    // the block: 0xAB * 257 = 0xABAB.
    std::memset(ab.writableData(false), 0xAB, 4096);
    Tile16 abab;
    abab.assignFrom8(ab);
    EXPECT_EQ(abab.data()[4095], 0xABAB);
}

// The widening of a block takes the vector kernel with the SSE switch on;
// both switch settings give the same tile, sample for sample.
TEST(TileTransfer, WideningIsTheSameOnBothRoads)
{
    // The switch is global to the process, so its setting is kept here and put back for the tests
    // that follow.
    const int sse = theGlobal.useSSE;
    Tile8 ramp;
    uint8_t *r = ramp.writableData(false);
    // The sum wraps at 256. Since 7 * 256 is a multiple of 256, the i / 256 term is what makes
    // each run of four rows differ from the last: sample 0 is 0, sample 256 is 1.
    for (int i = 0; i < 4096; ++i)
        r[i] = static_cast<uint8_t>(i * 7 + i / 256);
    ramp.modified = 0;
    Tile8 noise;
    randomise(noise, 8);
    for (const Tile8 *source : {&ramp, &noise}) {
        Tile16 roads[2];
        // The index doubles as the switch setting: roads[0] is made with SSE off, roads[1] with it
        // on.
        for (int on = 0; on < 2; ++on) {
            theGlobal.useSSE = on;
            randomise(roads[on], 99); // a block of its own, which must go
            roads[on].assignFrom8(*source);
        }
        // Restored before the assertions, because a failing ASSERT leaves the function at once and
        // would otherwise leave the switch changed.
        theGlobal.useSSE = sse;
        ASSERT_NE(roads[1].block, nullptr);
        EXPECT_EQ(roads[1].block->refCount, 1);
        EXPECT_EQ(roads[1].value, roads[0].value);
        EXPECT_EQ(roads[1].modified, roads[0].modified);
        const uint8_t *s = source->data();
        for (int i = 0; i < 4096; ++i) {
            // The plain road is held to the mapping first and the other road to it, so an error
            // common to both still shows. The largest product, 255 * 257 = 65535, just fits.
            ASSERT_EQ(roads[0].data()[i], s[i] * 257) << i;
            ASSERT_EQ(roads[1].data()[i], roads[0].data()[i]) << i;
        }
    }
}

TEST(TileTransfer, QuadrantAssembly)
{
    // A quadrant is 32 x 32 = 1024 samples, stored without gaps between its rows.
    std::vector<uint8_t> q8(1024);
    std::vector<uint16_t> q16(1024);
    for (int i = 0; i < 1024; ++i) {
        q8[i] = static_cast<uint8_t>(i * 7);
        q16[i] = static_cast<uint16_t>(i * 77);
    }
    // A null pointer marks a uniform quadrant that takes its entry in values. Quadrants 0 and 3
    // have both samples and a value, and the samples must win: 0x1111 and 0x2222 may not appear.
    const uint8_t *s8[4] = {q8.data(), nullptr, nullptr, q8.data()};
    const uint16_t *s16[4] = {q16.data(), nullptr, nullptr, q16.data()};
    const uint16_t values[4] = {0x1111, 0x4000, 0xFFFF, 0x2222};
    // Starting from 0xFFFF shows that the call resets the value to 0 when it builds a block.
    Tile8 t8(0xFFFF);
    t8.assembleQuadrants(s8, values);
    Tile16 t16;
    t16.assembleQuadrants(s16, values);
    ASSERT_NE(t8.block, nullptr);
    EXPECT_EQ(t8.value, 0);
    EXPECT_EQ(t8.modified, 1);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            // Quadrants run left to right, then down. Sample (40, 10) lies in quadrant 1 at index
            // 10 * 32 + 8 = 328.
            const int k = (r / 32) * 2 + c / 32, i = (r % 32) * 32 + c % 32;
            const unsigned e8 = k == 1 ? 0x40 : k == 2 ? 0xFF : q8[i];
            const unsigned e16 = k == 1 ? 0x4000 : k == 2 ? 0xFFFF : q16[i];
            ASSERT_EQ(at(t8, c, r), e8) << c << "," << r;
            ASSERT_EQ(at(t16, c, r), e16) << c << "," << r;
        }
    // No uniformity check follows: a uniform result keeps its block.
    const uint8_t *none[4] = {nullptr, nullptr, nullptr, nullptr};
    const uint16_t same[4] = {0x7777, 0x7777, 0x7777, 0x7777};
    t8.assembleQuadrants(none, same);
    EXPECT_NE(t8.block, nullptr);
}

// A tile of either depth, uniform or with samples, for the shifted copies.
struct Kind {
    // When false, the value is just what the tile is constructed with before randomise gives it
    // samples.
    bool uniform;
    uint16_t value;
};

// The seed matters for sampled kinds only; a uniform kind comes back without a block.
template <class Tile>
Tile makeTile(const Kind &k, unsigned seed)
{
    Tile t(k.value);
    if (!k.uniform)
        randomise(t, seed);
    return t;
}

// dst (c, r) = src (c + dx, r + dy) where both lie in the tile.
template <class Dst, class Src>
std::vector<unsigned> shifted(const std::vector<unsigned> &dst, const std::vector<unsigned> &src, P off,
                              int fromBits, int toBits)
{
    // Starts from the old destination, since samples without a source partner must keep what they
    // had.
    std::vector<unsigned> e = dst;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            // With offset (10, 0), column 53 reads column 63 and column 54 falls outside. The sum
            // cannot overflow even for INT32_MIN, because c is not negative.
            const int sc = c + off.x, sr = r + off.y;
            if (sc >= 0 && sc < 64 && sr >= 0 && sr < 64)
                e[r * 64 + c] = map(src[sr * 64 + sc], fromBits, toBits);
        }
    return e;
}

TEST(TileTransfer, ShiftedCopiesFollowTheMapping)
{
    // The offsets of 64 leave no overlap and those of (63, 63) and (-63, -63) a single sample.
    // INT32_MIN catches arithmetic that negates the offset, which would overflow int.
    const P offsets[] = {P(10, 0), P(-64, 0), P(0, 64), P(-63, -63), P(63, 63), P(5, -7), P(-1, 1), P(0, 0),
                         P(INT32_MIN, 0)};
    // Pairing the list with itself gives equal uniform values, different ones, and every mix of
    // uniform and sampled tiles. 0x8080 has equal bytes, so it means the same at both depths.
    const Kind kinds[] = {{true, 0}, {true, 0x8080}, {false, 0}};
    for (const P off : offsets)
        for (const Kind &sk : kinds)
            for (const Kind &dk : kinds) {
                SCOPED_TRACE(std::to_string(off.x) + "," + std::to_string(off.y) + " src " +
                             std::to_string(sk.uniform) + " dst " + std::to_string(dk.uniform));
                // The sources are shared by the five copies below, while each copy gets a fresh
                // destination.
                const Tile8 s8 = makeTile<Tile8>(sk, 1);
                const Tile16 s16 = makeTile<Tile16>(sk, 2);
                {
                    Tile8 d = makeTile<Tile8>(dk, 3);
                    // Worked out before the copy, which overwrites d.
                    const auto e = shifted<Tile8, Tile8>(samplesOf(d), samplesOf(s8), off, 8, 8);
                    s8.copyShiftedTo(d, off);
                    EXPECT_EQ(samplesOf(d), e) << "8 to 8";
                }
                {
                    Tile16 d = makeTile<Tile16>(dk, 4);
                    const auto e = shifted<Tile16, Tile8>(samplesOf(d), samplesOf(s8), off, 8, 16);
                    s8.copyShiftedTo16(d, off);
                    EXPECT_EQ(samplesOf(d), e) << "8 to 16";
                }
                {
                    Tile8 d = makeTile<Tile8>(dk, 5);
                    const auto e = shifted<Tile8, Tile16>(samplesOf(d), samplesOf(s16), off, 16, 8);
                    // Here the destination is the object and the source the argument; the next
                    // block makes the same kind of copy from the source's side, under the same
                    // mapping.
                    d.copyShiftedFrom16(s16, off);
                    EXPECT_EQ(samplesOf(d), e) << "from 16";
                }
                {
                    Tile8 d = makeTile<Tile8>(dk, 6);
                    const auto e = shifted<Tile8, Tile16>(samplesOf(d), samplesOf(s16), off, 16, 8);
                    s16.copyShiftedTo8(d, off);
                    EXPECT_EQ(samplesOf(d), e) << "16 to 8";
                }
                {
                    Tile16 d = makeTile<Tile16>(dk, 7);
                    const auto e = shifted<Tile16, Tile16>(samplesOf(d), samplesOf(s16), off, 16, 16);
                    s16.copyShiftedTo(d, off);
                    EXPECT_EQ(samplesOf(d), e) << "16 to 16";
                }
            }
}

TEST(TileTransfer, ShiftedCopyCases)
{
    // s(c, r) = c shifted by (10, 0) into a uniform 0 tile.
    Tile8 ramp;
    uint8_t *d = ramp.writableData(false);
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(i % 64);
    Tile8 dst;
    ramp.copyShiftedTo(dst, P(10, 0));
    // Column 53 is the last with a partner, 53 + 10 = 63; columns from 54 on keep the
    // destination's 0.
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(at(dst, c, 17), c < 54 ? static_cast<unsigned>(c + 10) : 0u) << c;
    EXPECT_EQ(dst.modified, 0); // checkUniform ran

    // (-63, -63) moves only (0, 0) to (63, 63).
    Tile8 one;
    std::memset(one.writableData(false), 0, 4096);
    one.data()[0] = 9;
    Tile8 far(0x0101);
    one.copyShiftedTo(far, P(-63, -63));
    EXPECT_EQ(at(far, 63, 63), 9u);
    EXPECT_EQ(at(far, 62, 63), 1u);
    EXPECT_EQ(at(far, 0, 0), 1u);

    // Uniform into uniform: the same value takes no block; another value
    // gives the covered part the source value.
    Tile8 u(0x3333), v(0x3333);
    u.copyShiftedTo(v, P(7, 7));
    EXPECT_EQ(v.block, nullptr);
    Tile8 w(0x5555);
    u.copyShiftedTo(w, P(7, -7));
    ASSERT_NE(w.block, nullptr);
    // Covered: columns 0..56 of rows 7..63.
    EXPECT_EQ(at(w, 0, 63), 0x33u);
    // These checks sit on both sides of the border: column 56 + 7 = 63 is the last source column,
    // and row 7 - 7 = 0 the first source row.
    EXPECT_EQ(at(w, 56, 7), 0x33u);
    EXPECT_EQ(at(w, 56, 6), 0x55u);
    EXPECT_EQ(at(w, 57, 7), 0x55u);
    // The same tile shifted by its whole extent stays as it was.
    Tile8 x(0x5555);
    u.copyShiftedTo(x, P(0, 64));
    EXPECT_EQ(x.block, nullptr);
    EXPECT_EQ(x.value, 0x5555);

    // Offset (0, 0) at one depth shares the block.
    Tile8 shared;
    ramp.copyShiftedTo(shared, P(0, 0));
    EXPECT_EQ(shared.block, ramp.block);
    // The two holders are ramp and shared; no samples were copied.
    EXPECT_EQ(ramp.block->refCount, 2);
    // Writing the sharer leaves the source alone.
    ramp.copyShiftedTo(shared, P(1, 0));
    EXPECT_NE(shared.block, ramp.block);
    // The count falls back to 1 because shared took a block of its own before it was written.
    // Without that step the shift would have changed ramp too.
    EXPECT_EQ(ramp.block->refCount, 1);
    EXPECT_EQ(at(ramp, 0, 0), 0u);
    EXPECT_EQ(at(shared, 0, 0), 1u);

    // copyShiftedFrom16 makes the tile exclusive first, also when nothing is
    // copied.
    Tile8 flagged;
    // Column offset 64 puts the whole source out of reach, so the value stays 0 and the raised
    // flag is the visible trace of the call.
    flagged.copyShiftedFrom16(Tile16(0x4444), P(64, 0));
    EXPECT_EQ(flagged.modified, 1);
    EXPECT_EQ(flagged.value, 0);

    // A tile shifted within itself.
    for (const P off : {P(3, 2), P(-3, -2), P(5, 0), P(0, -5)}) {
        // Source and destination overlap, so the copy must not read samples it has already
        // replaced. With (-3, -2), sample (3, 2) takes (0, 0), yet (6, 4) still needs the old (3,
        // 2). The offsets cover both directions of both axes.
        Tile16 self;
        randomise(self, 8);
        const auto e = shifted<Tile16, Tile16>(samplesOf(self), samplesOf(self), off, 16, 16);
        self.copyShiftedTo(self, off);
        EXPECT_EQ(samplesOf(self), e);
    }
}

// Plane samples as 16-bit values (8-bit planes widened).
unsigned planeAt(const Plane8 &p, int x, int y) { return p.getValue(P(x, y)); }
// The stride counts samples, not bytes. A plane without data reads as its constant everywhere. The
// result is in the plane's own depth, which the callers hand to map.
unsigned planeAt(const Plane16 &p, int x, int y) { return p.data ? p.data[y * p.stride + x] : p.constant; }

TEST(TileTransfer, PlaneRectangles)
{
    // The four coordinates all differ, so swapped points or axes would show. The rectangle covers
    // plane columns 2..21 of rows 1..9 and tile columns 5..24 of rows 7..15, inside both.
    const P tp(5, 7), pp(2, 1);
    const int w = 20, rows = 9;
    for (bool uniformTile : {false, true})
        for (bool uniformPlane : {false, true}) {
            SCOPED_TRACE(std::string(uniformTile ? "uniform tile" : "tile") + " / " +
                         (uniformPlane ? "uniform plane" : "plane"));
            // Both uniform tiles give 0x66 at 8 bits; the low byte 0x77 shows up in 16-bit planes
            // alone.
            Tile8 t8(0x6600);
            Tile16 t16(0x6677);
            if (!uniformTile) {
                randomise(t8, 11);
                randomise(t16, 12);
            }
            // Builds a fresh plane at each call, so one combination's writes do not reach the
            // next. The fill runs straight through 30 * 12 samples, so it relies on rows without
            // padding.
            auto plane8 = [&] {
                Plane8 p(30, 12, 0x21);
                if (!uniformPlane) {
                    p.allocate(true);
                    for (int i = 0; i < 30 * 12; ++i)
                        p.data[i] = static_cast<uint8_t>(i * 13);
                }
                return p;
            };
            // Fills a plane the caller has constructed. For a uniform plane it does nothing and
            // the constant 0x2122 stands.
            auto plane16 = [&](Plane16 &p) {
                if (!uniformPlane) {
                    p.allocData(true);
                    for (int i = 0; i < 30 * 12; ++i)
                        p.data[i] = static_cast<uint16_t>(i * 1313);
                }
            };
            // Into planes.
            for (int tileBits : {8, 16})
                for (int planeBits : {8, 16}) {
                    SCOPED_TRACE(std::to_string(tileBits) + " into " + std::to_string(planeBits));
                    Plane8 p8 = plane8();
                    Plane16 p16(30, 12, 0x2122);
                    plane16(p16);
                    // Kept in the plane's own depth, for the samples outside the rectangle that
                    // must not change.
                    std::vector<unsigned> before;
                    for (int y = 0; y < 12; ++y)
                        for (int x = 0; x < 30; ++x)
                            before.push_back(planeBits == 8 ? planeAt(p8, x, y) : planeAt(p16, x, y));
                    // The source point comes first and the destination point second, so the order
                    // of tp and pp is reversed in the copies out of planes.
                    if (tileBits == 8 && planeBits == 8)
                        t8.copyRectToPlane8(tp, pp, w, rows, p8);
                    else if (tileBits == 8)
                        t8.copyRectToPlane16(tp, pp, w, rows, p16);
                    else if (planeBits == 8)
                        t16.copyRectToPlane8(tp, pp, w, rows, p8);
                    else
                        t16.copyRectToPlane16(tp, pp, w, rows, p16);
                    for (int y = 0; y < 12; ++y)
                        for (int x = 0; x < 30; ++x) {
                            const bool in = x >= pp.x && x < pp.x + w && y >= pp.y && y < pp.y + rows;
                            // Plane point (2, 1) matches tile point (5, 7). The pair is worked out
                            // for outside points as well but read only within the rectangle.
                            const int c = x - pp.x + tp.x, r = y - pp.y + tp.y;
                            const unsigned e = !in ? before[y * 30 + x]
                                               : tileBits == 8 ? map(at(t8, c, r), 8, planeBits)
                                                               : map(at(t16, c, r), 16, planeBits);
                            const unsigned g = planeBits == 8 ? planeAt(p8, x, y) : planeAt(p16, x, y);
                            ASSERT_EQ(g, e) << x << "," << y;
                        }
                }
            // Out of planes.
            for (int tileBits : {8, 16})
                for (int planeBits : {8, 16}) {
                    SCOPED_TRACE(std::to_string(tileBits) + " from " + std::to_string(planeBits));
                    const Plane8 p8 = plane8();
                    Plane16 p16(30, 12, 0x2122);
                    plane16(p16);
                    // The destinations begin as copies of t8 and t16, which serve every
                    // combination and so must not be changed through them.
                    Tile8 d8(t8);
                    Tile16 d16(t16);
                    const auto before8 = samplesOf(d8);
                    const auto before16 = samplesOf(d16);
                    if (tileBits == 8 && planeBits == 8)
                        d8.copyRectFromPlane8(pp, tp, w, rows, p8);
                    else if (tileBits == 8)
                        d8.copyRectFromPlane16(pp, tp, w, rows, p16);
                    else if (planeBits == 8)
                        d16.copyRectFromPlane8(pp, tp, w, rows, p8);
                    else
                        d16.copyRectFromPlane16(pp, tp, w, rows, p16);
                    // The source tile kept its block.
                    if (!uniformTile) {
                        // before8 was read from the copy, but it equals what t8 held, so a write
                        // leaking through to t8 would show here.
                        EXPECT_EQ(samplesOf(t8), before8);
                    }
                    for (int r = 0; r < 64; ++r)
                        for (int c = 0; c < 64; ++c) {
                            // The rectangle is now tested in tile coordinates, and the translation
                            // below runs from tile to plane.
                            const bool in = c >= tp.x && c < tp.x + w && r >= tp.y && r < tp.y + rows;
                            const int x = c - tp.x + pp.x, y = r - tp.y + pp.y;
                            const unsigned e = !in ? (tileBits == 8 ? before8 : before16)[r * 64 + c]
                                                   : map(planeBits == 8 ? planeAt(p8, x, y) : planeAt(p16, x, y),
                                                         planeBits, tileBits);
                            ASSERT_EQ(tileBits == 8 ? at(d8, c, r) : at(d16, c, r), e) << c << "," << r;
                        }
                }
        }
}

TEST(TileTransfer, PlaneRectangleCases)
{
    // A uniform tile whose value is 0x8000 writes 0x80.
    Tile8 half;
    // Set directly so that the two bytes differ: the written sample has to come from the high
    // byte, not the low one.
    half.value = 0x8000;
    Plane8 p(10, 10, 0);
    half.copyRectToPlane8(P(0, 0), P(1, 1), 3, 3, p);
    EXPECT_EQ(p.getValue(P(2, 2)), 0x80);
    EXPECT_EQ(p.getValue(P(0, 0)), 0);

    // A uniform tile and plane that already agree: the plane stays uniform.
    Plane8 q(10, 10, 0x66);
    // The tile's 0x66FF narrows to 0x66, the plane's constant, so there is nothing to write and no
    // samples are allocated.
    Tile16(0x66FF).copyRectToPlane8(P(0, 0), P(0, 0), 5, 5, q);
    EXPECT_EQ(q.data, nullptr);
    Tile16 t(0x6666);
    // The constant 0x66 widens to 0x6666, which is the tile's value already.
    t.copyRectFromPlane8(P(0, 0), P(0, 0), 5, 5, q);
    EXPECT_EQ(t.block, nullptr);
    // A 16-bit tile whose high byte matches a plane constant still takes
    // the mapped constant.
    Tile16 offByLow(0x66FF);
    offByLow.copyRectFromPlane8(P(0, 0), P(0, 0), 5, 5, q);
    ASSERT_NE(offByLow.block, nullptr);
    // The 5 x 5 rectangle ends at column 4, so column 5 keeps the old low byte.
    EXPECT_EQ(at(offByLow, 4, 4), 0x6666u);
    EXPECT_EQ(at(offByLow, 5, 4), 0x66FFu);

    // A plane sharing its samples is copied before the rectangle is written.
    Plane8 a(10, 10, 0);
    a.allocate(true);
    Plane8 b(a);
    Tile8(0xFFFF).copyRectToPlane8(P(0, 0), P(0, 0), 4, 4, b);
    EXPECT_EQ(a.getValue(P(1, 1)), 0);
    EXPECT_EQ(b.getValue(P(1, 1)), 0xFF);
    // The count of 1 shows that b let go of the common samples when it took its own.
    EXPECT_EQ(a.refCount(), 1);
    Plane16 s(8, 8, 0);
    s.allocData(true);
    Plane16 s2(8, 8, 0);
    s2.data = s.data; // a second reference, as a sharing copy would make
    // The reference count lies two 32-bit words before the samples. It must go up with the pointer
    // copied by hand, or the first plane to release the samples would free them under the other.
    ++reinterpret_cast<int32_t *>(s.data)[-2];
    Tile16(0xFFFF).copyRectToPlane16(P(0, 0), P(0, 0), 4, 4, s2);
    // Index 9 is sample (1, 1) at a width of 8, inside the rectangle.
    EXPECT_EQ(s.data[9], 0);
    EXPECT_EQ(s2.data[9], 0xFFFF);
    EXPECT_EQ(reinterpret_cast<int32_t *>(s.data)[-2], 1);

    // Rectangles reaching past the tile or the plane are held to both.
    Plane8 small(4, 4, 1);
    Tile8 big;
    randomise(big, 13);
    // Plane columns 0..2 of rows 2..3 take tile columns 61..63 of rows 0..1.
    big.copyRectToPlane8(P(60, -2), P(-1, 0), 100, 100, small);
    EXPECT_EQ(small.getValue(P(0, 2)), at(big, 61, 0));
    EXPECT_EQ(small.getValue(P(2, 3)), at(big, 63, 1));
    // Column 3 would need tile column 64, and row 1 would need tile row -1, so both keep the
    // constant 1.
    EXPECT_EQ(small.getValue(P(3, 2)), 1);
    EXPECT_EQ(small.getValue(P(0, 1)), 1);
    // Tile column 63 of rows 62..63 takes plane column 0 of rows 2..3.
    Tile8 back(0x0101);
    back.copyRectFromPlane8(P(-1, 2), P(62, 62), 10, 10, small);
    // The expected samples come from big by way of small: plane sample (0, 2) was taken from tile
    // column 61, row 0 just above.
    EXPECT_EQ(at(back, 63, 62), at(big, 61, 0));
    EXPECT_EQ(at(back, 63, 63), at(big, 61, 1));
    EXPECT_EQ(at(back, 62, 62), 1u);
    // The start plus the width overflows int, so clipping must not form that sum. Nothing lies in
    // reach, and the call merely has to return.
    big.copyRectToPlane8(P(INT32_MAX, 0), P(0, 0), INT32_MAX, 1, small);
}

TEST(TileTransfer, QuarterTurnsOfAMarkedSample)
{
    // A number of quarter turns, and where the sample marked at (0, 0) must end up.
    struct Turn {
        int n;
        int x, y;
    };
    // One turn is clockwise with rows counted downwards. Counts wrap at 4, also below zero: -1
    // gives the same as 3, and 4 the same as 0.
    const Turn turns[] = {{1, 63, 0}, {2, 63, 63}, {3, 0, 63}, {4, 0, 0}, {-1, 0, 63}, {0, 0, 0}};
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.n);
        Tile16 tile;
        std::memset(tile.writableData(false), 0, 8192);
        tile.data()[0] = 7;
        // Holds the tile as it was before the turn, to show that turning does not write through to
        // a copy.
        Tile16 sharer(tile);
        tile.rotateQuarter(t.n);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c)
                ASSERT_EQ(at(tile, c, r), (c == t.x && r == t.y) ? 7u : 0u) << c << "," << r;
        EXPECT_EQ(at(sharer, 0, 0), 7u);
    }

    // Turns compose; mirror and flip are their own inverses.
    Tile16 a;
    randomise(a, 20);
    const auto original = samplesOf(a);
    a.rotateQuarter(1);
    const auto once = samplesOf(a);
    // A quarter turn takes (x, y) to (63 - y, x): sample (5, 2) goes to column 61 of row 5.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(once[x * 64 + 63 - y], original[y * 64 + x]);
    // One turn and three more make a full circle, so the tile must be back where it began.
    a.rotateQuarter(3);
    EXPECT_EQ(samplesOf(a), original);
    a.rotateQuarter(2);
    Tile16 b;
    // The seed used for a gives b the same starting samples, so a half turn can be compared with a
    // flip followed by a mirror.
    randomise(b, 20);
    b.flipY();
    b.mirrorX();
    EXPECT_EQ(samplesOf(a), samplesOf(b));
    // The second mirror cancels the first and leaves the flip alone: column 5 stays in place and
    // row y comes from row 63 - y.
    b.mirrorX();
    for (int y = 0; y < 64; ++y)
        ASSERT_EQ(at(b, 5, y), original[(63 - y) * 64 + 5]);

    // Turning or mirroring equal samples changes nothing, so no block may be made for it.
    Tile16 u(0x1234);
    u.rotateQuarter(1);
    u.mirrorX();
    u.flipY();
    EXPECT_EQ(u.block, nullptr);
    EXPECT_EQ(u.value, 0x1234);
}

} // namespace
