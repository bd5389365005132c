// The RGB and CMYK colour compositors: the worked colours, an independent
// model's results on random colours (BlendColorCases.inc, written by
// blend_reference.py), the roads against each other and the codes without a
// formula.
#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendColorCMYK.h"

#include "tests/display/BlendTestTiles.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace QZ;
using namespace blendtest;

namespace {

// a is the backdrop, b the layer and want the result, as plain sample values (0 to 255 for 8-bit
// cases). checkCases reads these members by name for three and four planes alike, so both case
// types must keep the same names.
struct ColorCase3 {
    unsigned code;
    unsigned a[3], b[3], want[3];
};
struct ColorCase4 {
    unsigned code;
    unsigned a[4], b[4], want[4];
};

#include "tests/display/BlendColorCases.inc"

// N-plane tile sets with one dispatcher call.
template <class Tile, int N> struct Planes {
    Tile t[N];
};

// These overloads let plainRoad and uniformRoad stay generic: tile type and plane count pick the
// dispatcher. All four pass the same trailing arguments, so results differ only by tiles and code.
void call(Planes<Tile16, 3> &o, const Planes<Tile16, 3> &a, const Planes<Tile16, 3> &b, unsigned code)
{
    blendColorTiles16(o.t[0], o.t[1], o.t[2], a.t[0], a.t[1], a.t[2], b.t[0], b.t[1], b.t[2], code, -1, nullptr, 0);
}
void call(Planes<Tile8, 3> &o, const Planes<Tile8, 3> &a, const Planes<Tile8, 3> &b, unsigned code)
{
    blendColorTiles8(o.t[0], o.t[1], o.t[2], a.t[0], a.t[1], a.t[2], b.t[0], b.t[1], b.t[2], code, -1, nullptr, 0);
}
void call(Planes<Tile16, 4> &o, const Planes<Tile16, 4> &a, const Planes<Tile16, 4> &b, unsigned code)
{
    blendColorTilesCMYK16(o.t[0], o.t[1], o.t[2], o.t[3], a.t[0], a.t[1], a.t[2], a.t[3], b.t[0], b.t[1], b.t[2],
                          b.t[3], code, -1, nullptr, 0);
}
void call(Planes<Tile8, 4> &o, const Planes<Tile8, 4> &a, const Planes<Tile8, 4> &b, unsigned code)
{
    blendColorTilesCMYK8(o.t[0], o.t[1], o.t[2], o.t[3], a.t[0], a.t[1], a.t[2], a.t[3], b.t[0], b.t[1], b.t[2],
                         b.t[3], code, -1, nullptr, 0);
}

// Colours placed one per sample (cycled) in tiles with blocks: the plain
// road, whatever the switches (the vector roads' colours: BlendVector's
// worked colours on every road). Returns the result colour of every given
// colour.
template <class Tile, int N>
std::vector<std::array<unsigned, N>> plainRoad(unsigned code, const std::vector<std::array<unsigned, N>> &as,
                                               const std::vector<std::array<unsigned, N>> &bs)
{
    // This has to be a named object: it lives until the function returns, so the dispatcher call
    // below runs under it. A temporary would be gone before the call.
    const QZTest::Switches plain(0, 0);
    Planes<Tile, N> a, b, o;
    for (int c = 0; c < N; ++c) {
        // Turns the list of colours into one sample list per plane, so that sample i of every
        // plane belongs to colour i. The lists must not be empty, since fillTile takes the index
        // modulo their size, bs must be as long as as, and colours past 4096 would not fit in a
        // tile.
        std::vector<unsigned> pa, pb;
        for (size_t i = 0; i < as.size(); ++i) {
            pa.push_back(as[i][c]);
            pb.push_back(bs[i][c]);
        }
        fillTile(a.t[c], pa);
        fillTile(b.t[c], pb);
    }
    call(o, a, b, code);
    std::vector<std::array<unsigned, N>> r(as.size());
    // Reading through at() works whether the compositor left a block or collapsed the plane to a
    // uniform value.
    for (size_t i = 0; i < as.size(); ++i)
        for (int c = 0; c < N; ++c)
            r[i][c] = at(o.t[c], static_cast<int>(i));
    return r;
}

// One colour on the uniform road, which computes the plain formulas on every
// road; full is 65535 or 255 (8-bit values are given as samples and held as
// v x 257).
template <class Tile, int N>
std::array<unsigned, N> uniformRoad(unsigned code, const std::array<unsigned, N> &a, const std::array<unsigned, N> &b,
                                    unsigned scale)
{
    Planes<Tile, N> ta, tb, o;
    for (int c = 0; c < N; ++c) {
        // scale is 1 for 16-bit tiles and 257 for 8-bit ones, which spreads a sample over the full
        // held range: 255 x 257 = 65535 and 200 x 257 = 51400. The division after the call brings
        // it back.
        ta.t[c] = Tile(a[c] * scale);
        tb.t[c] = Tile(b[c] * scale);
    }
    call(o, ta, tb, code);
    std::array<unsigned, N> r{};
    for (int c = 0; c < N; ++c) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in void functions.
        EXPECT_EQ(o.t[c].block, nullptr);
        r[c] = o.t[c].value / scale;
    }
    return r;
}

// Grouping lets all colours of one code share a single dispatcher call. The map holds pointers
// into the caller's array, which must outlive it, and keeps the array's order within a code.
template <int N, class Case> std::map<unsigned, std::vector<const Case *>> byCode(const Case *cases, size_t n)
{
    std::map<unsigned, std::vector<const Case *>> m;
    for (size_t i = 0; i < n; ++i)
        m[cases[i].code].push_back(&cases[i]);
    return m;
}

// Every generated case through the plain road, and at 16 bits through the
// uniform road too (which computes the same formulas).
template <class Tile, int N, class Case> void checkCases(const Case *cases, size_t n, bool sixteen)
{
    // The case number in a failure message is the position within its code's group, not in the
    // generated array.
    for (const auto &[code, list] : byCode<N>(cases, n)) {
        std::vector<std::array<unsigned, N>> as, bs;
        for (const Case *c : list) {
            std::array<unsigned, N> a{}, b{};
            for (int k = 0; k < N; ++k) {
                a[k] = c->a[k];
                b[k] = c->b[k];
            }
            as.push_back(a);
            bs.push_back(b);
        }
        const auto got = plainRoad<Tile, N>(code, as, bs);
        for (size_t i = 0; i < list.size(); ++i) {
            for (int k = 0; k < N; ++k)
                ASSERT_EQ(got[i][k], list[i]->want[k]) << "code " << code << " case " << i << " plane " << k;
            // 8-bit cases skip the uniform road because it computes at 16 bits on the held values
            // and can end a step higher, as EightBitUniformRoadKeepsTheHighByte shows.
            if (sixteen) {
                const auto u = uniformRoad<Tile, N>(code, as[i], bs[i], 1);
                for (int k = 0; k < N; ++k)
                    ASSERT_EQ(u[k], list[i]->want[k]) << "uniform, code " << code << " case " << i << " plane " << k;
            }
        }
    }
}

TEST(BlendColor, IndependentModelOnRandomColours)
{
    checkCases<Tile16, 3>(kRgb16Cases, std::size(kRgb16Cases), true);
    checkCases<Tile8, 3>(kRgb8Cases, std::size(kRgb8Cases), false);
    checkCases<Tile16, 4>(kCmyk16Cases, std::size(kCmyk16Cases), true);
    checkCases<Tile8, 4>(kCmyk8Cases, std::size(kCmyk8Cases), false);
}

TEST(BlendColor, WorkedColoursRgb)
{
    // Grey (1024) depends on the layer alone, and the values fit weights 2, 3 and 1: (2 x 10000 +
    // 3 x 50000 + 60000) / 6 = 38333, and (60 + 540 + 220) / 6 = 136 at 8 bits. Code 1030 is the
    // sum less full scale, not below 0: 30000 + 50000 - 65535 = 14465, while 40000 + 10000 gives
    // 0.
    struct Worked {
        unsigned code, r16[3], r8[3];
    } const table[] = {
        {1024, {38333, 38333, 38333}, {136, 136, 136}}, {1025, {20211, 36276, 40293}, {40, 155, 186}},
        {1026, {52064, 27169, 2278}, {221, 93, 29}},    {1027, {2799, 42798, 52799}, {15, 164, 205}},
        {1028, {47201, 37200, 27201}, {215, 115, 65}},  {1029, {50000, 65535, 60000}, {230, 255, 250}},
        {1030, {0, 14465, 14465}, {0, 25, 15}},         {1031, {28742, 43389, 44295}, {124, 147, 144}},
        {1032, {20048, 34942, 32723}, {103, 128, 120}},
    };
    using Op16 = void (*)(uint16_t *, uint16_t *, uint16_t *, const uint16_t *, const uint16_t *, const uint16_t *);
    using Op8 = void (*)(uint8_t *, uint8_t *, uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *);
    // There is no 16-bit entry for 1024, so the loop checks count() first. ops8 must hold every
    // code of the table, since at() throws on a missing key.
    const std::map<unsigned, Op16> ops16 = {
        {1025, &hueSample16},        {1026, &saturationSample16},      {1027, &colorSample16},
        {1028, &luminositySample16}, {1029, &addLimitedSample16},      {1030, &subtractLimitedSample16},
        {1031, &softMixSample16},    {1032, &addSubtractMixSample16}};
    const std::map<unsigned, Op8> ops8 = {
        {1024, &greySample8},      {1025, &hueSample8},        {1026, &saturationSample8},
        {1027, &colorSample8},     {1028, &luminositySample8}, {1029, &addLimitedSample8},
        {1030, &subtractLimitedSample8}, {1031, &softMixSample8}, {1032, &addSubtractMixSample8}};
    for (const Worked &w : table) {
        SCOPED_TRACE(w.code);
        const std::array<unsigned, 3> a16{40000, 30000, 20000}, b16{10000, 50000, 60000};
        const std::array<unsigned, 3> a8{200, 100, 50}, b8{30, 180, 220};
        const auto p16 = plainRoad<Tile16, 3>(w.code, {a16}, {b16});
        const auto u16 = uniformRoad<Tile16, 3>(w.code, a16, b16, 1);
        const auto p8 = plainRoad<Tile8, 3>(w.code, {a8}, {b8});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p16[0][k], w.r16[k]);
            EXPECT_EQ(u16[k], w.r16[k]);
            EXPECT_EQ(p8[0][k], w.r8[k]);
        }
        if (ops16.count(w.code)) {
            // The sample functions work in place: o holds the backdrop going in and the result
            // coming out. It has to be set afresh for each code and must repeat the values of a16,
            // as l repeats b16.
            uint16_t o[3] = {40000, 30000, 20000};
            const uint16_t l[3] = {10000, 50000, 60000};
            ops16.at(w.code)(&o[0], &o[1], &o[2], &l[0], &l[1], &l[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(o[k], w.r16[k]);
        }
        uint8_t o[3] = {200, 100, 50};
        const uint8_t l[3] = {30, 180, 220};
        ops8.at(w.code)(&o[0], &o[1], &o[2], &l[0], &l[1], &l[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(o[k], w.r8[k]);
    }
}

TEST(BlendColor, WorkedColoursCmyk)
{
    // Codes 1029 and 1030 trade places against the RGB table: 1029 here has the colours of RGB
    // 1030, and the reverse. The fourth plane keeps the backdrop's 10000 except in 1024, which
    // adds to 15000, 1028, which takes the layer's 5000, and 1031, which mixes to 8912. Code 1027
    // also rounds differently, 42800 against 42798, so the tables cannot be shared.
    struct Worked {
        unsigned code, r16[4], r8[4];
    } const table[] = {
        {1024, {65535, 45535, 25535, 15000}, {0, 0, 0, 0}},
        {1025, {20211, 36276, 40293, 10000}, {40, 155, 186, 30}},
        {1026, {52064, 27169, 2278, 10000}, {221, 93, 29, 30}},
        {1027, {2799, 42800, 52799, 10000}, {15, 166, 205, 30}},
        {1028, {47201, 37201, 27201, 5000}, {215, 116, 65, 60}},
        {1029, {0, 14465, 14465, 10000}, {0, 25, 15, 30}},
        {1030, {50000, 65535, 60000, 10000}, {230, 255, 250, 30}},
        {1031, {28962, 43588, 44548, 8912}, {134, 154, 154, 53}},
        {1032, {19757, 34645, 32458, 10000}, {90, 115, 107, 30}},
    };
    // The four arguments are the layer colour b16 used below.
    EXPECT_EQ(cmykMixWeight16(10000, 50000, 60000, 5000), 25897);
    for (const Worked &w : table) {
        SCOPED_TRACE(w.code);
        const std::array<unsigned, 4> a16{40000, 30000, 20000, 10000}, b16{10000, 50000, 60000, 5000};
        const std::array<unsigned, 4> a8{200, 100, 50, 30}, b8{30, 180, 220, 60};
        const auto p16 = plainRoad<Tile16, 4>(w.code, {a16}, {b16});
        const auto u16 = uniformRoad<Tile16, 4>(w.code, a16, b16, 1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p16[0][k], w.r16[k]);
            EXPECT_EQ(u16[k], w.r16[k]);
        }
        if (w.code == 1024)
            continue; // no worked 8-bit colour; see EightBitCmykGreyCodeIsTheSubtract
        const auto p8 = plainRoad<Tile8, 4>(w.code, {a8}, {b8});
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p8[0][k], w.r8[k]);
    }
}

// 8-bit grey of (255, 255, 254): q(1529, 6) = 254 per sample, but 255 when
// every tile is uniform (computed at 16 bits on the held values).
TEST(BlendColor, EightBitUniformRoadKeepsTheHighByte)
{
    // Per sample, 2 x 255 + 3 x 255 + 254 = 1529, and 1529 / 6 is cut to 254. On held values the
    // sum is 392953, a sixth of it is 65492, and its high byte is 255, which is then held as
    // 65535. The backdrop plays no part.
    const std::array<unsigned, 3> a{10, 20, 30}, b{255, 255, 254};
    EXPECT_EQ((plainRoad<Tile8, 3>(1024, {a}, {b})[0][0]), 254u);
    uint8_t o[3] = {0, 0, 0};
    const uint8_t l[3] = {255, 255, 254};
    greySample8(&o[0], &o[1], &o[2], &l[0], &l[1], &l[2]);
    EXPECT_EQ(o[1], 254);
    const auto u = uniformRoad<Tile8, 3>(1024, a, b, 257);
    EXPECT_EQ(u[0], 255u);
    EXPECT_EQ(u[2], 255u);
}

// Codes without a formula give the backdrop on every road, also when the
// outputs come in holding something else.
TEST(BlendColor, CodesWithoutFormulaGiveTheBackdrop)
{
    // The codes lie on both sides of 1024 to 1032. Code 5 has a formula in the two-input
    // compositor of blendTiles16, but not here.
    for (unsigned code : {0u, 5u, 1033u, 1040u, 5000u}) {
        SCOPED_TRACE(code);
        const std::array<unsigned, 3> a{40000, 30000, 20000}, b{1, 2, 3};
        EXPECT_EQ((plainRoad<Tile16, 3>(code, {a, a}, {b, b})[1]), a);
        EXPECT_EQ((uniformRoad<Tile16, 3>(code, a, b, 1)), a);
        const std::array<unsigned, 4> c{200, 100, 50, 30}, d{30, 180, 220, 60};
        // The second pair is the first one swapped, so a result taken from the layer or from the
        // wrong sample would not equal c.
        EXPECT_EQ((plainRoad<Tile8, 4>(code, {c, d}, {d, c})[0]), c);
        EXPECT_EQ((uniformRoad<Tile8, 4>(code, c, d, 257)), c);
        EXPECT_EQ((plainRoad<Tile16, 4>(code, {c}, {d})[0]), c);
    }
    // Outputs as the compose front end passes them (uniform 0) take the
    // backdrop's samples, not their own.
    Planes<Tile8, 3> a, b, o;
    for (int k = 0; k < 3; ++k) {
        // Two cycled samples that differ by plane show that samples and planes both keep their
        // places; 99 in the result would mean the layer had leaked through.
        fillTile(a.t[k], {10u + k, 20u});
        fillTile(b.t[k], {99});
    }
    call(o, a, b, 1100);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(at(o.t[k], 0), 10u + k);
        EXPECT_EQ(at(o.t[k], 1), 20u);
    }
}

// 8-bit CMYK code 1024 is the 16-bit subtract at 8-bit scale, the same on
// both roads.
TEST(BlendColor, EightBitCmykGreyCodeIsTheSubtract)
{
    std::mt19937 rng(1024);
    std::vector<std::array<unsigned, 4>> as, bs;
    auto colour = [&rng] {
        std::array<unsigned, 4> c{};
        for (unsigned &x : c)
            x = static_cast<unsigned>(rng() % 256);
        return c;
    };
    for (int i = 0; i < 200; ++i) {
        as.push_back(colour());
        bs.push_back(colour());
    }
    // The extreme pair, which random draws would hardly produce: the three colours fall to 0 and
    // the fourth plane reaches 255.
    as.push_back({0, 0, 0, 0});
    bs.push_back({255, 255, 255, 255});
    const auto p = plainRoad<Tile8, 4>(1024, as, bs);
    for (size_t i = 0; i < as.size(); ++i) {
        std::array<unsigned, 4> want{};
        // The comparison keeps the unsigned difference from wrapping. Backdrop 100 under layer 180
        // gives 255 - 80 = 175; backdrop 180 under layer 100 gives 255.
        for (int k = 0; k < 3; ++k)
            want[k] = 255 - (bs[i][k] > as[i][k] ? bs[i][k] - as[i][k] : 0);
        want[3] = std::min(as[i][3] + bs[i][3], 255u);
        EXPECT_EQ(p[i], want) << i;
        // Both roads agree exactly here because the formula only adds, subtracts and clamps: held
        // values are multiples of 257 and stay so, as in 65535 - 80 x 257 = 175 x 257. Nothing is
        // left to round, unlike in the grey code.
        EXPECT_EQ((uniformRoad<Tile8, 4>(1024, as[i], bs[i], 257)), want) << i;
    }
    EXPECT_EQ((uniformRoad<Tile16, 4>(1024, {0, 0, 0, 0}, {65535, 65535, 65535, 65535}, 1)),
              (std::array<unsigned, 4>{0, 0, 0, 65535}));
}

TEST(BlendColor, EqualResultsCollapseToUniformTiles)
{
    // Grey of a uniform layer over a backdrop with samples.
    Planes<Tile16, 3> a, b, o;
    for (int k = 0; k < 3; ++k) {
        // The backdrop has differing samples, so the inputs are not all uniform and the collapse
        // must come from the results being equal. With the layer at full scale the grey is 65535
        // at each sample.
        fillTile(a.t[k], {1000u * k, 3u});
        b.t[k] = Tile16(65535);
    }
    call(o, a, b, 1024);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(o.t[k].block, nullptr);
        EXPECT_EQ(o.t[k].value, 65535);
        // A collapsed output is also left with modified at 0, besides having no block.
        EXPECT_EQ(o.t[k].modified, 0);
    }
    // CMYK 1031 of a layer without ink: paper white on every road.
    Planes<Tile8, 4> c, d, e;
    for (int k = 0; k < 4; ++k) {
        fillTile(c.t[k], {17u * k, 200u});
        d.t[k] = Tile8(0);
    }
    call(e, c, d, 1031);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e.t[k].block, nullptr);
        EXPECT_EQ(e.t[k].value, 0);
    }
}

TEST(BlendColor, ModuleCodeWithoutModulesLeavesOutputs)
{
    Planes<Tile16, 3> a, b, o;
    // 777 and the 5 below are markers. Codes without a formula overwrite the outputs with the
    // backdrop, but this code, called with no module, must leave them as they came in.
    for (int k = 0; k < 3; ++k)
        o.t[k] = Tile16(777);
    call(o, a, b, BlendTypeModule);
    Planes<Tile16, 4> a4, b4, o4;
    o4.t[3] = Tile16(5);
    call(o4, a4, b4, BlendTypeModule);
    EXPECT_EQ(o.t[2].value, 777);
    EXPECT_EQ(o4.t[3].value, 5);
}

} // namespace
