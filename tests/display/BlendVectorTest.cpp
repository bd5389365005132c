// The vector roads of the compositors: each block kernel against a plain
// spelling of its road's arithmetic over random and edge samples, the
// values where a road differs from the plain one, and the
// dispatchers' choice of road by the processor switches.
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Hypot.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/kernels/base/Widen.h"
#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendColorCMYK.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/BlendTiles.h"
#include "framework/kernels/blend/Vector_p.h"

#include "tests/display/BlendTestTiles.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace QZ;
using namespace blendtest;

namespace {

using QZTest::Switches;

// ---- Each road's arithmetic, spelled plainly -------------------------------

constexpr unsigned F = 65535;
// The first factor is stretched from 0..255 to 0..256, so a factor of 255 returns q unchanged. The
// product is therefore not symmetric: vmul8(255, 127) is 256 * 127 / 256 = 127, but vmul8(127,
// 255) is 127 * 255 / 256 = 126. Callers must keep the operand order, with the layer or its
// complement first.
unsigned vmul8(unsigned p, unsigned q) { return (p + p / 128) * q / 256; }
// The high half of the product, plus one once the operands add up to 65535 or more. Full times
// full gives 65534 + 1 = 65535. The same rule turns 0 times 65535 into 1, not 0. The largest
// product, 65535 * 65535, still fits 32 unsigned bits.
unsigned mulS(unsigned p, unsigned q) { return p * q / 65536 + (p + q >= 65535 ? 1 : 0); }
// The weights add up to 65536, but the three products are cut separately, so the fractions are
// lost before the sum. White comes out as 19659 + 38665 + 7209 = 65533.
unsigned lumaS(unsigned r, unsigned g, unsigned b) { return 19660 * r / 65536 + 38666 * g / 65536 + 7210 * b / 65536; }
// Widens a 14-bit value to 16 bits by repeating its top two bits at the bottom, so 0 stays 0 and
// 16383 becomes 65532 + 3 = 65535.
unsigned up14(unsigned t) { return 4 * t + t / 4096; }
// Luminance as the MMX kernels round it. The samples are halved to 15 bits, the weighted terms
// drop to 14 bits, and up14 widens them one by one before they are added. White gives 19657 +
// 38666 + 7208 = 65531, so this road and lumaS differ even on plain white.
unsigned lumaV(unsigned c0, unsigned c1, unsigned c2)
{
    const unsigned y = up14(c0 / 2 * 9830 / 65536) + up14(c1 / 2 * 19333 / 65536) + up14(c2 / 2 * 3605 / 65536);
    return y > F ? F : y;
}
// One division after the sum, with weights that add up to 256, so a grey keeps its value exactly.
unsigned luma8(unsigned c0, unsigned c1, unsigned c2) { return (76 * c0 + 151 * c1 + 29 * c2) / 256; }
// Rounds towards minus infinity as an arithmetic right shift does, where the division of C++
// rounds towards zero. For example floorDiv(-1, 256) is -1, while -1 / 256 is 0. The vector
// formulas with signed differences depend on this.
int floorDiv(int64_t x, int64_t n) { return static_cast<int>(x >= 0 ? x / n : -((-x + n - 1) / n)); }
// The high 16 bits of a signed product, floored. A small negative x therefore yields -1 and not 0,
// which shifts the derived green channel by one step.
int hiProduct(int x, int k) { return floorDiv(static_cast<int64_t>(x) * k, 65536); }
int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
int sat16(int v) { return clampTo(v, -32768, 32767); }

// The sixteenth is taken off the full 16-bit product before it is cut to 8 bits. For 255 and 255
// that is 65280 - 4080 = 61200, and 61200 / 256 gives 239. The 16-bit formula works the other way
// round and takes the sixteenth off the finished product.
unsigned fifteen8(unsigned a, unsigned b)
{
    const unsigned p = (b + b / 128) * a;
    return (p - p / 16) / 256;
}
// Moves x towards s by the mask m, which is stretched to 0..256 so that m = 255 lands exactly on s
// and m = 0 leaves x. The step is floored: from x = 10 to s = 9 a mask of 1 already gives -1 / 256
// = -1, and the result is 9.
unsigned mix8(unsigned x, unsigned s, unsigned m) { return static_cast<unsigned>(static_cast<int>(x) + floorDiv((static_cast<int>(s) - static_cast<int>(x)) * static_cast<int>(m + m / 128), 256)); }

// The per-channel kernels: name, kernel, formula f(a, b).
struct Kernel16 {
    // Names the failing kernel in the assertion message, since one loop runs the whole table.
    const char *name;
    void (*kernel)(uint16_t *, const uint16_t *, const uint16_t *);
    // Takes its operands in the order the kernel does after the output: a is the backdrop, b the
    // layer. Several formulas are not symmetric, so swapping them would break the comparison.
    std::function<unsigned(unsigned, unsigned)> f;
};
struct Kernel8 {
    const char *name;
    void (*kernel)(uint8_t *, const uint8_t *, const uint8_t *);
    std::function<unsigned(unsigned, unsigned)> f;
};

// Overwrites every third sample with a value next to a rounding or saturation limit. Blocks made
// by separate calls have their edge values at the same indices, so edges meet edges there, and
// random samples meet random ones elsewhere. Any full other than F selects the 8-bit edges. The
// generator advances with the call, so the order of calls decides the samples.
std::vector<unsigned> edgeSamples(std::mt19937 &rng, unsigned full)
{
    std::vector<unsigned> v = randomSamples(rng, full);
    const unsigned edges16[] = {0, 1, 2, 3, 4, 32766, 32767, 32768, 32769, 65532, 65533, 65534, 65535};
    const unsigned edges8[] = {0, 1, 2, 126, 127, 128, 129, 253, 254, 255};
    for (size_t i = 0; i < v.size(); i += 3)
        v[i] = full == F ? edges16[rng() % std::size(edges16)] : edges8[rng() % std::size(edges8)];
    return v;
}

// Narrows the samples to the block's type without a check, so a value too wide for S wraps round.
// The plain formulas take the wide values, hence a caller must either stay in range or read its
// expected input back from the block.
template <class S> std::vector<S> asBlock(const std::vector<unsigned> &v) { return std::vector<S>(v.begin(), v.end()); }

TEST(BlendVector, PerChannelKernelsFollowTheirArithmetic)
{
    // The first argument switches the MMX road and the second the SSE road. The object stays in
    // scope for the whole test, so the setting covers both tables.
    const Switches plainProducts(1, 0);
    // The rows ending in Inv, apart from softMixInv, compute F - f(F - a, F - b) of their partner,
    // the same blend on complemented samples. Screen is in that sense the partner of multiply.
    // Lighten and darken compare halved samples, so two values that differ in the lowest bit count
    // as equal and the backdrop a is kept.
    const Kernel16 k16[] = {
        {"multiply", &multiplyBlock16, [](unsigned a, unsigned b) { return vmul(b, a); }},
        {"multiplyInverse", &multiplyInverseBlock16, [](unsigned a, unsigned b) { return vmul(F - b, a); }},
        {"multiplyInverseInv", &multiplyInverseInvBlock16, [](unsigned a, unsigned b) { return F - vmul(b, F - a); }},
        {"screen", &screenBlock16, [](unsigned a, unsigned b) { return F - vmul(F - b, F - a); }},
        {"multiply15", &multiply15Block16, [](unsigned a, unsigned b) { const unsigned m = vmul(b, a); return m - m / 16; }},
        {"multiply15Inv", &multiply15InvBlock16,
         [](unsigned a, unsigned b) { const unsigned m = vmul(F - b, F - a); return F - (m - m / 16); }},
        {"lighten", &lightenBlock16, [](unsigned a, unsigned b) { return b / 2 > a / 2 ? b : a; }},
        {"darken", &darkenBlock16, [](unsigned a, unsigned b) { return a / 2 > b / 2 ? b : a; }},
        {"add", &addBlock16, [](unsigned a, unsigned b) { return std::min(a + b, F); }},
        {"addInv", &addInvBlock16, [](unsigned a, unsigned b) { return F - std::min(2 * F - a - b, F); }},
        {"subtract", &subtractBlock16, [](unsigned a, unsigned b) { return a > b ? a - b : 0; }},
        {"subtractInv", &subtractInvBlock16, [](unsigned a, unsigned b) { return F - (b > a ? b - a : 0); }},
        {"softMix", &softMixChannelBlock16, [](unsigned a, unsigned b) { return softMix16(a, b, false); }},
        {"softMixInv", &softMixChannelInvBlock16, [](unsigned a, unsigned b) { return softMix16(a, b, true); }},
    };
    // At 8 bits lighten and darken compare whole samples and are exact. The soft mix starts at the
    // product and moves to the screen value by a. Its inverted form starts at the screen value and
    // moves to the product by 255 - a, which is not a mere complement because mix8 floors its
    // step.
    const Kernel8 k8[] = {
        {"multiply", &multiplyBlock8, [](unsigned a, unsigned b) { return vmul8(b, a); }},
        {"multiplyInverse", &multiplyInverseBlock8, [](unsigned a, unsigned b) { return vmul8(255 - b, a); }},
        {"multiplyInverseInv", &multiplyInverseInvBlock8, [](unsigned a, unsigned b) { return 255 - vmul8(b, 255 - a); }},
        {"screen", &screenBlock8, [](unsigned a, unsigned b) { return 255 - vmul8(255 - b, 255 - a); }},
        {"multiply15", &multiply15Block8, [](unsigned a, unsigned b) { return fifteen8(a, b); }},
        {"multiply15Inv", &multiply15InvBlock8, [](unsigned a, unsigned b) { return 255 - fifteen8(255 - a, 255 - b); }},
        {"lighten", &lightenBlock8, [](unsigned a, unsigned b) { return std::max(a, b); }},
        {"darken", &darkenBlock8, [](unsigned a, unsigned b) { return std::min(a, b); }},
        {"add", &addBlock8, [](unsigned a, unsigned b) { return std::min(a + b, 255u); }},
        {"addInv", &addInvBlock8, [](unsigned a, unsigned b) { return 255 - std::min(510 - a - b, 255u); }},
        {"subtract", &subtractBlock8, [](unsigned a, unsigned b) { return a > b ? a - b : 0; }},
        {"subtractInv", &subtractInvBlock8, [](unsigned a, unsigned b) { return 255 - (b > a ? b - a : 0); }},
        {"softMix", &softMixChannelBlock8,
         [](unsigned a, unsigned b) { return mix8(vmul8(b, a), 255 - vmul8(255 - b, 255 - a), a); }},
        {"softMixInv", &softMixChannelInvBlock8,
         [](unsigned a, unsigned b) { return mix8(255 - vmul8(255 - b, 255 - a), vmul8(b, a), 255 - a); }},
    };
    // A fixed seed gives the same samples in every run, so a reported pair can be reproduced.
    std::mt19937 rng(34);
    for (int round = 0; round < 4; ++round) {
        const auto a = edgeSamples(rng, F), b = edgeSamples(rng, F);
        const auto a16 = asBlock<uint16_t>(a), b16 = asBlock<uint16_t>(b);
        for (const Kernel16 &k : k16) {
            std::vector<uint16_t> out(4096);
            k.kernel(out.data(), a16.data(), b16.data());
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ(out[i], k.f(a[i], b[i])) << k.name << " " << a[i] << "," << b[i];
        }
        // The byte inputs come from opposite halves of the 16-bit samples: the low byte for a, the
        // high byte for b. The wide copies are kept because the formulas take unsigned values, and
        // the blocks passed to the kernels are narrowed from them.
        std::vector<unsigned> a8v(4096), b8v(4096);
        for (int i = 0; i < 4096; ++i) {
            a8v[i] = a[i] & 0xFF;
            b8v[i] = b[i] >> 8;
        }
        const auto a8 = asBlock<uint8_t>(a8v), b8 = asBlock<uint8_t>(b8v);
        for (const Kernel8 &k : k8) {
            std::vector<uint8_t> out(4096);
            k.kernel(out.data(), a8.data(), b8.data());
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ(out[i], k.f(a8v[i], b8v[i])) << k.name << " " << a8v[i] << "," << b8v[i];
        }
    }
}

// Fixed values on which the vector road and the plain road disagree. A formula shared by both
// roads would fail here, and the second half shows by the same values which road the dispatcher
// took.
TEST(BlendVector, VectorProducts)
{
    const Switches mmx(1, 0);
    std::vector<uint16_t> a(4096, 32768), b(4096, 32768), out(4096);
    multiplyBlock16(out.data(), a.data(), b.data());
    EXPECT_EQ(out[5], 16386); // the plain product gives 16384
    // This pins which operand is stretched. The layer 127 stays 127, and 127 * 255 / 256 is 126.
    // Stretching the backdrop 255 to 256 instead would give 127.
    std::vector<uint8_t> a8(4096, 255), b8(4096, 127), out8(4096);
    multiplyBlock8(out8.data(), a8.data(), b8.data());
    EXPECT_EQ(out8[9], 126); // the multiply table gives 127
    // Both samples halve to 500, so the comparison finds a tie and the backdrop's 1000 stays
    // although the layer is lighter by one.
    std::fill(a.begin(), a.end(), 1000);
    std::fill(b.begin(), b.end(), 1001);
    lightenBlock16(out.data(), a.data(), b.data());
    EXPECT_EQ(out[0], 1000);
    // Through the dispatcher: the vector road takes the kernel.
    Tile16 ta, tb, d;
    fillTile(ta, {32768, 1000});
    fillTile(tb, {32768, 1001});
    d.assign(ta);
    blendTiles16(d, ta, tb, BlendTypeMultiply, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, false);
    EXPECT_EQ(at(d, 0), 16386u);
    blendTiles16(d, ta, tb, BlendTypeLighten, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, false);
    EXPECT_EQ(at(d, 1), 1000u);
    // A second setting inside the first one's scope. It must come after the vector checks above,
    // because from here on the dispatcher runs the plain road and gives 16384 for the same tiles.
    const Switches off(0, 0);
    blendTiles16(d, ta, tb, BlendTypeMultiply, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, false);
    EXPECT_EQ(at(d, 0), 16384u);
}

// These kernels are called by name and not through a dispatcher, so the test sets no switches. The
// last argument, 8192, is the size in bytes of 4096 two-byte samples, not a sample count.
TEST(BlendVector, SseKernelsFollowTheirArithmetic)
{
    std::mt19937 rng(5132);
    const auto a = edgeSamples(rng, F), b = edgeSamples(rng, F), c = edgeSamples(rng, F);
    const auto a16 = asBlock<uint16_t>(a), b16 = asBlock<uint16_t>(b), c16 = asBlock<uint16_t>(c);
    std::vector<uint16_t> out(4096);
    multiplyBlock16Sse(out.data(), a16.data(), b16.data(), 8192);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out[i], mulS(b[i], a[i])) << i;
    multiplyInverseBlock16Sse(out.data(), a16.data(), b16.data(), 8192);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out[i], mulS(F - b[i], a[i])) << i;
    screenBlock16Sse(out.data(), a16.data(), b16.data(), 8192);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out[i], F - mulS(F - b[i], F - a[i])) << i;
    lumaBlock16Sse(out.data(), a16.data(), b16.data(), c16.data(), 8192);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out[i], lumaS(a[i], b[i], c[i])) << i;

    // Three-plane kernels, in place on the backdrop.
    const auto d = edgeSamples(rng, F), e = edgeSamples(rng, F), f = edgeSamples(rng, F);
    const auto d16 = asBlock<uint16_t>(d), e16 = asBlock<uint16_t>(e), f16 = asBlock<uint16_t>(f);
    // The three-plane kernels write over their first three blocks, so each run starts from new
    // copies. The untouched a, b and c remain the input for the expected values.
    auto run = [&](auto kernel) {
        std::array<std::vector<uint16_t>, 3> o = {a16, b16, c16};
        kernel(o[0].data(), o[1].data(), o[2].data(), d16.data(), e16.data(), f16.data(), 8192);
        return o;
    };
    auto o = run(&addLimitedBlock16Sse);
    for (int i = 0; i < 4096; ++i) {
        const unsigned A[3] = {a[i], b[i], c[i]}, B[3] = {d[i], e[i], f[i]};
        // The strongest backdrop channel, in 15 bits, caps what the layer may add to each channel.
        // A layer sample above m counts as m, so over a black backdrop the layer adds nothing.
        const unsigned m = std::max({A[0] / 2, A[1] / 2, A[2] / 2});
        for (int k = 0; k < 3; ++k) {
            unsigned r = std::min(F, 2 * (A[k] / 2 + std::min(B[k] / 2, m)));
            // Doubling a 15-bit sum leaves the lowest bit empty, and the kernel fills it with the
            // top bit. A sum of 30000 becomes 60000 and then 60001, while one below 16384 stays
            // even.
            if (r >= 32768)
                r |= 1;
            ASSERT_EQ(o[k][i], r) << i;
        }
    }
    o = run(&softMixBlock16Sse);
    for (int i = 0; i < 4096; ++i) {
        const unsigned A[3] = {a[i], b[i], c[i]}, B[3] = {d[i], e[i], f[i]};
        // The layer's luminance weighs the screen value against the product for all three
        // channels. Both terms can carry the extra one of mulS, hence the limit at F. A black
        // layer over 30000 gives y = 0, p = 0 and s = 30000; mulS(0, 65535) is 1 and mulS(30000,
        // 0) is 0, so the result is 1.
        const unsigned y = lumaS(B[0], B[1], B[2]);
        for (int k = 0; k < 3; ++k) {
            const unsigned p = mulS(B[k], A[k]), s = F - mulS(F - B[k], F - A[k]);
            ASSERT_EQ(o[k][i], std::min(F, mulS(p, F - y) + mulS(s, y))) << i;
        }
    }
    // Green's offset is derived from those of red and blue with these two factors, so that the
    // weighted offsets cancel out and the chosen luminance holds as long as no channel is clamped.
    // The integer kernels use the same two ratios in fixed point, for instance 8330 / 16384 and
    // 3054 / 16384.
    const float g1 = 0.508474648f, g2 = 0.186440691f;
    for (bool colour : {true, false}) {
        o = run(colour ? &colorBlock16Sse : &luminosityBlock16Sse);
        for (int i = 0; i < 4096; ++i) {
            const unsigned A[3] = {a[i], b[i], c[i]}, B[3] = {d[i], e[i], f[i]};
            // K supplies the luminance and C the colour differences. Colour keeps the backdrop's
            // luminance and takes the layer's chroma, and luminosity does the reverse, so one
            // formula serves both kernels with the roles swapped.
            const unsigned *K = colour ? A : B, *C = colour ? B : A;
            const float yk = static_cast<float>(lumaS(K[0], K[1], K[2]));
            const int yc = static_cast<int>(lumaS(C[0], C[1], C[2]));
            const float dr = static_cast<float>(static_cast<int>(C[0]) - yc), db = static_cast<float>(static_cast<int>(C[2]) - yc);
            // The grouping of the green term is part of the expected result. Float addition is not
            // associative, and the comparison below is exact, so a regrouped expression could
            // differ in the last step.
            const float v[3] = {yk + dr, (yk - dr * g1) - db * g2, yk + db};
            for (int k = 0; k < 3; ++k) {
                // The clamp comes before the rounding. nearbyint follows the current rounding
                // mode, by default to nearest with ties to even, so 2.5 would become 2.
                const float clamped = std::fmin(std::fmax(v[k], 0.0f), 65535.0f);
                ASSERT_EQ(o[k][i], static_cast<unsigned>(std::nearbyint(clamped))) << colour << " " << i;
            }
        }
    }
}

TEST(BlendVector, SseValues)
{
    // Zero times full gives 1 by the carry rule of mulS. The white luminance that follows is
    // 65533, since its three products are cut one by one.
    std::vector<uint16_t> a(4096, 0), b(4096, 65535), out(4096);
    multiplyBlock16Sse(out.data(), a.data(), b.data(), 8192);
    EXPECT_EQ(out[0], 1);
    lumaBlock16Sse(out.data(), b.data(), b.data(), b.data(), 8192);
    EXPECT_EQ(out[0], 65533);
    // Grey 5000 has luminance 1499 + 2949 + 550 = 4998, and the pure red has 19659. Red becomes
    // 4998 + (65535 - 19659) = 50874, while green and blue fall below zero and are clamped. With
    // grey 60000 the luminance is 59998: red saturates at 65535 and blue is 59998 - 19659 = 40339.
    struct Colour {
        uint16_t a[3], b[3], want[3];
    } const cases[] = {
        {{5000, 5000, 5000}, {65535, 0, 0}, {50874, 0, 0}},
        {{60000, 60000, 60000}, {65535, 0, 0}, {65535, 40336, 40339}},
    };
    for (const Colour &c : cases) {
        // Luminosity with the two colours exchanged must give what colour gives, because the
        // kernels differ in which operand supplies the luminance. One wanted triple therefore
        // serves both.
        for (bool colour : {true, false}) {
            std::array<std::vector<uint16_t>, 3> o, l;
            for (int k = 0; k < 3; ++k) {
                o[k].assign(4096, colour ? c.a[k] : c.b[k]);
                l[k].assign(4096, colour ? c.b[k] : c.a[k]);
            }
            (colour ? colorBlock16Sse : luminosityBlock16Sse)(o[0].data(), o[1].data(), o[2].data(), l[0].data(),
                                                             l[1].data(), l[2].data(), 8192);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(o[k][100], c.want[k]) << colour;
        }
    }
    // The cap is 40000 / 2 = 20000 and the layer is full. The halves add up to 40000, 30000 and
    // 20500; doubled, the first saturates at 65535, the second is 60000 and becomes 60001, and the
    // third is 41000 and becomes 41001.
    std::array<std::vector<uint16_t>, 3> o = {std::vector<uint16_t>(4096, 40000), std::vector<uint16_t>(4096, 20000),
                                              std::vector<uint16_t>(4096, 1000)};
    addLimitedBlock16Sse(o[0].data(), o[1].data(), o[2].data(), b.data(), b.data(), b.data(), 8192);
    EXPECT_EQ(o[0][0], 65535);
    EXPECT_EQ(o[1][0], 60001);
    EXPECT_EQ(o[2][0], 41001);
}

// The rebuild kernels run with their own control-register setting and give
// the caller's back.
TEST(BlendVector, ColourKernelsKeepTheCallersControlRegister)
{
    const unsigned before = _mm_getcsr();
    // The 0x1F80 bits mask the floating-point exceptions, so no operation in the kernels can trap
    // while the test's setting is active.
    _mm_setcsr((before & ~0x8040u) | 0x1F80u); // flush-to-zero and denormals-are-zero off
    // Read back as the reference for both comparisons. The whole register is compared, including
    // the sticky exception flags, so a kernel that left an inexact flag behind would fail as well
    // as one that left its own mode.
    const unsigned mine = _mm_getcsr();
    std::vector<uint16_t> a(4096, 100), b(4096, 200);
    // One buffer stands in for all three backdrop planes. That is enough here because the register
    // is checked and the samples are not.
    colorBlock16Sse(a.data(), a.data(), a.data(), b.data(), b.data(), b.data(), 8192);
    EXPECT_EQ(_mm_getcsr(), mine);
    luminosityBlock16Sse(a.data(), a.data(), a.data(), b.data(), b.data(), b.data(), 8192);
    EXPECT_EQ(_mm_getcsr(), mine);
    // The expectations above do not leave the test on failure, so this line is reached and later
    // tests get the setting they had before.
    _mm_setcsr(before);
}

// hue and saturation with a given luminance pair, written from the formula.
void hueRef(int c[3], const int b[3], int ya, int yb, bool hue, bool eight)
{
    auto hyp = [eight](int x, int y) { return eight ? hypot8(x, y) : hypot16(x, y); };
    const int F_ = eight ? 255 : 65535;
    const int dra = c[0] - ya, dba = c[2] - ya, drb = b[0] - yb, dbb = b[2] - yb;
    const int ma = hyp(dra, dba), mb = hyp(drb, dbb);
    const int dirM = hue ? mb : ma, dr = hue ? drb : dra, db = hue ? dbb : dba, scale = hue ? ma : mb;
    // The direction is a quotient scaled by 16384 and cut before the strength is applied. A
    // difference of 3 at strength 5 gives 9830, and a strength of 1000 then gives 1000 * 9830 /
    // 16384 = 599, where a direct 1000 * 3 / 5 would be 600. A colour without chroma has no
    // direction: both quotients are 0 and the result is the grey ya.
    const int ur = dirM ? dr * 16384 / dirM : 0, ub = dirM ? db * 16384 / dirM : 0;
    // The product is formed in 64 bits and cut towards zero, unlike the floored steps of the
    // colour and luminosity formulas. Small negative offsets therefore vanish instead of becoming
    // -1.
    const int D = static_cast<int>(static_cast<int64_t>(scale) * ur / 16384), E = static_cast<int>(static_cast<int64_t>(scale) * ub / 16384);
    c[0] = clampTo(ya + D, 0, F_);
    // Green uses the offsets D and E before red and blue are clamped. Taking them from the clamped
    // channels would change green for strongly coloured results.
    c[1] = clampTo(ya - (8330 * D + 3054 * E) / 16384, 0, F_);
    c[2] = clampTo(ya + E, 0, F_);
}

TEST(BlendVector, ColourKernelsFollowTheirArithmetic)
{
    const Switches mmx(1, 0);
    std::mt19937 rng(5162);
    std::array<std::vector<unsigned>, 3> A, B;
    for (int k = 0; k < 3; ++k) {
        A[k] = edgeSamples(rng, F);
        B[k] = edgeSamples(rng, F);
    }
    using K3 = void (*)(uint16_t *, uint16_t *, uint16_t *, const uint16_t *, const uint16_t *, const uint16_t *);
    // Narrows new copies of both operands for each kernel, so the in-place results never feed the
    // next kernel and A and B stay valid as input for the formulas.
    auto run = [&](K3 kernel) {
        std::array<std::vector<uint16_t>, 3> o, l;
        for (int k = 0; k < 3; ++k) {
            o[k] = asBlock<uint16_t>(A[k]);
            l[k] = asBlock<uint16_t>(B[k]);
        }
        kernel(o[0].data(), o[1].data(), o[2].data(), l[0].data(), l[1].data(), l[2].data());
        return o;
    };
    std::vector<uint16_t> y(4096);
    {
        // Luminance is checked by itself first. The later expectations are built on lumaV, so a
        // wrong luminance stops the test here and not in a formula that merely uses it.
        const auto a0 = asBlock<uint16_t>(A[0]), a1 = asBlock<uint16_t>(A[1]), a2 = asBlock<uint16_t>(A[2]);
        lumaBlock16(y.data(), a0.data(), a1.data(), a2.data());
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(y[i], lumaV(A[0][i], A[1][i], A[2][i])) << i;
    }
    for (bool colour : {true, false}) {
        const auto o = run(colour ? &colorBlock16 : &luminosityBlock16);
        for (int i = 0; i < 4096; ++i) {
            const unsigned ya = lumaV(A[0][i], A[1][i], A[2][i]), yb = lumaV(B[0][i], B[1][i], B[2][i]);
            const auto &C = colour ? B : A;
            const int yc = static_cast<int>((colour ? yb : ya) / 2), yk = static_cast<int>((colour ? ya : yb) / 2);
            // Everything is in 15 bits here. For backdrop (40000, 30000, 20000) and layer (10000,
            // 50000, 60000) the luminances are 31893 and 39093, so colour has yk = 15946 and yc =
            // 19546. Then r = 5000 - 19546 = -14546, and red is 2 * (15946 - 14546) = 2800.
            const int r = static_cast<int>(C[0][i] / 2) - yc, b = static_cast<int>(C[2][i] / 2) - yc;
            const int o0 = sat16(yk + r), o2 = sat16(yk + b);
            // Green is one bit narrower than red and blue, hence yk / 2. With the same colours the
            // products are -3698 and 974, so o1 = 7973 + 2724 = 10697, and widening gives 42788 +
            // 2 = 42790. The first product is really -3697.98, and cutting it towards zero would
            // change the result.
            const int o1 = sat16(yk / 2 - (hiProduct(r, 16661) + hiProduct(b, 6109)));
            const int g = clampTo(o1, 0, 16383);
            // Red and blue are doubled 15-bit values: they are always even and reach at most
            // 65534. Green is widened from 14 bits with its top bits repeated and can reach 65535.
            ASSERT_EQ(o[0][i], 2 * clampTo(o0, 0, 32767)) << i;
            ASSERT_EQ(o[2][i], 2 * clampTo(o2, 0, 32767)) << i;
            ASSERT_EQ(o[1][i], 4 * g + g / 4096) << i;
        }
    }
    const auto added = run(&addLimitedBlock16);
    for (int i = 0; i < 4096; ++i) {
        const unsigned m = std::max({A[0][i] / 2, A[1][i] / 2, A[2][i] / 2});
        // The cap works on halves, but the backdrop keeps its lowest bit and no bit is filled in
        // afterwards. A backdrop channel of 20000 with a cap of 20000 gives 60000 here, where the
        // SSE kernel gives 60001.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(added[k][i], std::min(F, A[k][i] + 2 * std::min(B[k][i] / 2, m))) << i;
    }
    for (bool hue : {true, false}) {
        const auto o = run(hue ? &hueBlock16 : &saturationBlock16);
        for (int i = 0; i < 4096; ++i) {
            int c[3] = {static_cast<int>(A[0][i]), static_cast<int>(A[1][i]), static_cast<int>(A[2][i])};
            const int b[3] = {static_cast<int>(B[0][i]), static_cast<int>(B[1][i]), static_cast<int>(B[2][i])};
            hueRef(c, b, static_cast<int>(lumaV(A[0][i], A[1][i], A[2][i])),
                   static_cast<int>(lumaV(B[0][i], B[1][i], B[2][i])), hue, false);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(o[k][i], c[k]) << hue << " " << i;
        }
    }
}

// The direction quotient floor(d 16384 / m) against integer division: every
// magnitude for the smallest strengths and a spread of larger ones, and
// random pairs, wherever the quotient stays below 32768 (the kernels' range).
TEST(BlendVector, DirectionQuotientIsExact)
{
    std::vector<unsigned> strengths = {0};
    for (unsigned m = 1; m <= 1100; ++m)
        strengths.push_back(m);
    for (unsigned m = 1101; m <= 65535; m += 97)
        strengths.push_back(m);
    strengths.push_back(65535);
    // The aligned loads and stores below fault on addresses that are not multiples of 16, so these
    // arrays need the explicit alignment. The eight reciprocals fill two registers of four floats.
    alignas(16) uint16_t d[8], m[8], q[8];
    alignas(16) float r[8];
    const auto check = [&](int lanes) {
        for (int k = 0; k < 8; ++k)
            r[k] = blend::directionReciprocal(m[k]);
        _mm_store_si128(reinterpret_cast<__m128i *>(q),
                        blend::directionQuotient(_mm_load_si128(reinterpret_cast<const __m128i *>(d)),
                                                 _mm_load_si128(reinterpret_cast<const __m128i *>(m)),
                                                 _mm_load_ps(r), _mm_load_ps(r + 4)));
        // A zero strength must give a quotient of 0, whatever the difference in that lane. This is
        // the case in which hueRef falls back to grey.
        for (int k = 0; k < lanes; ++k)
            ASSERT_EQ(q[k], m[k] ? d[k] * 16384u / m[k] : 0u) << d[k] << " / " << m[k];
    };
    for (unsigned s : strengths) {
        // The largest difference whose quotient is still below 32768. For s = 3 it is 98303 /
        // 16384 = 5: 5 * 16384 / 3 is 27306, while 6 would give 32768. From strength 32768 upwards
        // the 16-bit limit decides.
        const unsigned top = s == 0 ? 65535 : std::min(65535u, (32768 * s - 1) / 16384);
        for (unsigned x = 0; x <= top; x += 8) {
            for (int k = 0; k < 8; ++k) {
                // The last group repeats the top value in its spare lanes instead of running past
                // it, so no lane leaves the range in which the quotient is specified.
                d[k] = static_cast<uint16_t>(std::min(top, x + k));
                m[k] = static_cast<uint16_t>(s);
            }
            check(8);
        }
    }
    // The hue kernels' quotients stay in that range: a second chroma
    // component only raises the strength of the first.
    for (int x = 0; x < 65536; ++x) {
        // A strength of 0 is skipped, as there is nothing to divide by and the quotient is defined
        // as 0.
        const unsigned s = hypot16(x, 0);
        if (s) {
            ASSERT_LT(static_cast<unsigned>(x) * 16384 / s, 32768u) << x;
        }
    }
    std::mt19937 rng(1025);
    for (int n = 0; n < 100000; ++n) {
        for (int k = 0; k < 8; ++k) {
            // About one lane in sixteen gets strength 0, so zero and non-zero strengths meet in
            // one register. The loop above gives all eight lanes the same strength and cannot show
            // a lane disturbing its neighbours.
            m[k] = static_cast<uint16_t>(rng() % 16 ? 1 + rng() % 65535 : 0);
            const unsigned top = m[k] ? std::min(65535u, (32768u * m[k] - 1) / 16384) : 65535;
            d[k] = static_cast<uint16_t>(rng() % (top + 1));
        }
        check(8);
    }
}

// Hue and saturation over many blocks of colours of every kind: near-grey
// ones (chroma strengths at and around zero), extremes and full-range ones;
// with the SSE switch on the luminances are the SSE road's.
TEST(BlendVector, HueAndSaturationOverManyColours)
{
    std::mt19937 rng(1026);
    const unsigned extremes[] = {0, 1, 2, 32767, 32768, 65533, 65534, 65535};
    // Kinds 0 and 1 scatter the channels around a common grey, by up to 1200 and 12000 steps
    // either way. Kind 2 draws the channels independently over the full range, and kind 3 takes
    // them from the list of extremes.
    const auto colour = [&](int kind, unsigned out[3]) {
        const unsigned g = rng() % 65536, spread = kind == 0 ? 1 + rng() % 1200 : kind == 1 ? 1 + rng() % 12000 : 65536;
        for (int k = 0; k < 3; ++k) {
            if (kind == 3)
                out[k] = extremes[rng() % std::size(extremes)];
            else if (kind == 2)
                out[k] = rng() % 65536;
            else
                out[k] = static_cast<unsigned>(clampTo(static_cast<int>(g) + static_cast<int>(rng() % (2 * spread)) - static_cast<int>(spread), 0, 65535));
        }
    };
    // The pair of kinds repeats every 16 blocks and the road every 3. As 16 and 3 share no factor,
    // the 48 blocks run each of the 16 pairs once with the SSE switch on and twice with it off.
    // Another block count would upset that balance.
    for (int block = 0; block < 48; ++block) {
        std::array<std::vector<uint16_t>, 3> a, b;
        for (int k = 0; k < 3; ++k) {
            a[k].resize(4096);
            b[k].resize(4096);
        }
        for (int i = 0; i < 4096; ++i) {
            unsigned ca[3], cb[3];
            colour(block % 4, ca);
            colour((block / 4) % 4, cb);
            for (int k = 0; k < 3; ++k) {
                a[k][i] = static_cast<uint16_t>(ca[k]);
                b[k][i] = static_cast<uint16_t>(cb[k]);
            }
        }
        const bool sse = block % 3 == 0;
        const Switches road(1, sse ? 1 : 0);
        // The expected luminance has to follow the same switch as the kernels. hueRef is otherwise
        // unchanged between the two settings, so the luminance is the whole difference between
        // them.
        const auto luma = [sse](const std::array<std::vector<uint16_t>, 3> &p, int i) {
            return static_cast<int>(sse ? lumaS(p[0][i], p[1][i], p[2][i]) : lumaV(p[0][i], p[1][i], p[2][i]));
        };
        for (bool hue : {true, false}) {
            std::array<std::vector<uint16_t>, 3> o = a;
            (hue ? hueBlock16 : saturationBlock16)(o[0].data(), o[1].data(), o[2].data(), b[0].data(), b[1].data(),
                                                   b[2].data());
            for (int i = 0; i < 4096; ++i) {
                int c[3] = {a[0][i], a[1][i], a[2][i]};
                const int l[3] = {b[0][i], b[1][i], b[2][i]};
                hueRef(c, l, luma(a, i), luma(b, i), hue, false);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(o[k][i], c[k]) << "hue " << hue << " sse " << sse << " block " << block << " sample " << i << " plane " << k
                                             << ": (" << a[0][i] << ", " << a[1][i] << ", " << a[2][i] << ") with ("
                                             << b[0][i] << ", " << b[1][i] << ", " << b[2][i] << ")";
            }
        }
    }
}

TEST(BlendVector, EightBitColourKernelsFollowTheirArithmetic)
{
    const Switches mmx(1, 0);
    std::mt19937 rng(8162);
    // The fourth plane is used by the CMYK weights at the end; the three-plane kernels read the
    // first three.
    std::array<std::vector<unsigned>, 4> A, B;
    for (int k = 0; k < 4; ++k) {
        A[k] = edgeSamples(rng, 255);
        B[k] = edgeSamples(rng, 255);
    }
    using K3 = void (*)(uint8_t *, uint8_t *, uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *);
    auto run = [&](K3 kernel) {
        std::array<std::vector<uint8_t>, 3> o, l;
        for (int k = 0; k < 3; ++k) {
            o[k] = asBlock<uint8_t>(A[k]);
            l[k] = asBlock<uint8_t>(B[k]);
        }
        kernel(o[0].data(), o[1].data(), o[2].data(), l[0].data(), l[1].data(), l[2].data());
        return o;
    };
    // Limited add and subtract are exact: the per-sample operations.
    for (bool add : {true, false}) {
        const auto o = run(add ? &addLimitedBlock8 : &subtractLimitedBlock8);
        for (int i = 0; i < 4096; ++i) {
            // The per-sample functions change their first three arguments in place, so each sample
            // works on local copies.
            uint8_t c[3] = {static_cast<uint8_t>(A[0][i]), static_cast<uint8_t>(A[1][i]), static_cast<uint8_t>(A[2][i])};
            const uint8_t l[3] = {static_cast<uint8_t>(B[0][i]), static_cast<uint8_t>(B[1][i]), static_cast<uint8_t>(B[2][i])};
            (add ? addLimitedSample8 : subtractLimitedSample8)(&c[0], &c[1], &c[2], &l[0], &l[1], &l[2]);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(o[k][i], c[k]) << add << " " << i;
        }
    }
    for (bool colour : {true, false}) {
        const auto o = run(colour ? &colorBlock8 : &luminosityBlock8);
        for (int i = 0; i < 4096; ++i) {
            const int la = static_cast<int>(luma8(A[0][i], A[1][i], A[2][i])), lb = static_cast<int>(luma8(B[0][i], B[1][i], B[2][i]));
            const auto &C = colour ? B : A;
            const int lc = colour ? lb : la, lk = colour ? la : lb;
            const int dr = static_cast<int>(C[0][i]) - lc, db = static_cast<int>(C[2][i]) - lc;
            ASSERT_EQ(o[0][i], clampTo(lk + dr, 0, 255)) << i;
            ASSERT_EQ(o[2][i], clampTo(lk + db, 0, 255)) << i;
            // Both green terms are floored separately. Backdrop (200, 100, 50) and layer (30, 180,
            // 220) have luminances 124 and 140, so for colour dr = -110 and db = 80. The terms are
            // -56 and 14, and green is 124 + 42 = 166. Red and blue are 14 and 204.
            ASSERT_EQ(o[1][i], clampTo(lk - (floorDiv(65 * dr, 128) + floorDiv(23 * db, 128)), 0, 255)) << i;
        }
    }
    const auto h = run(&hueBlock8);
    // The saturation half of this check runs the CMYK kernel on the first three planes. It is held
    // to the same formula as the hue kernel, with the direction and strength exchanged.
    const auto s = run(&saturationBlockCMYK8);
    for (int i = 0; i < 4096; ++i) {
        const int b[3] = {static_cast<int>(B[0][i]), static_cast<int>(B[1][i]), static_cast<int>(B[2][i])};
        const int la = static_cast<int>(luma8(A[0][i], A[1][i], A[2][i])), lb = static_cast<int>(luma8(B[0][i], B[1][i], B[2][i]));
        for (bool hue : {true, false}) {
            int c[3] = {static_cast<int>(A[0][i]), static_cast<int>(A[1][i]), static_cast<int>(A[2][i])};
            hueRef(c, b, la, lb, hue, true);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ((hue ? h : s)[k][i], c[k]) << hue << " " << i;
        }
    }
    // The CMYK weights.
    std::array<std::vector<uint8_t>, 4> l8;
    std::array<std::vector<uint16_t>, 4> l16;
    for (int k = 0; k < 4; ++k) {
        l8[k] = asBlock<uint8_t>(B[k]);
        // Spreads a byte over 16 bits and adds a second byte, so that the low bits vary too. Near
        // the top the sum passes 65535 and wraps when narrowed, which is why the checks below read
        // l16 and not these values.
        std::vector<unsigned> wide(4096);
        for (int i = 0; i < 4096; ++i)
            wide[i] = B[k][i] * 257 + (A[k][i] & 0xFF) % 257;
        l16[k] = asBlock<uint16_t>(wide);
    }
    std::vector<uint8_t> w8(4096);
    std::vector<uint16_t> w16(4096);
    cmykMixWeightBlock8(w8.data(), l8[0].data(), l8[1].data(), l8[2].data(), l8[3].data());
    cmykMixWeightBlock16(w16.data(), l16[0].data(), l16[1].data(), l16[2].data(), l16[3].data());
    for (int i = 0; i < 4096; ++i) {
        // The inks are complemented before the luminance, so no ink gives the full weight. Black
        // then takes off a squared term: for 255, k is 127 and 127 * 127 / 64 is 252. Where black
        // outweighs the rest the weight stops at 0.
        const int k = static_cast<int>(B[3][i] / 2);
        const int want8 = static_cast<int>(luma8(255 - B[0][i], 255 - B[1][i], 255 - B[2][i])) - k * k / 64;
        ASSERT_EQ(w8[i], std::max(0, want8)) << i;
        // The square of the 15-bit black has 14 bits left after the division and is widened like a
        // luminance term. Full black gives 32767 * 32767 / 65536 = 16383, which widens to 65535
        // and so removes any weight.
        const unsigned hk = l16[3][i] / 2;
        const int want16 = static_cast<int>(lumaV(F - l16[0][i], F - l16[1][i], F - l16[2][i])) - static_cast<int>(up14(hk * hk / 65536));
        ASSERT_EQ(w16[i], std::max(0, want16)) << i;
    }
}

TEST(BlendVector, MixKernelsOfTheVectorRoad)
{
    const Switches mmx(1, 0);
    std::mt19937 rng(1320);
    const auto x = edgeSamples(rng, F), s = edgeSamples(rng, F);
    auto m = edgeSamples(rng, F);
    // Whole fours of 0 and of full masks, and lone 0 and full inside mixed fours.
    for (int i = 0; i < 4096; i += 16) {
        for (int k = 0; k < 4; ++k) {
            m[i + k] = 0;
            m[i + 4 + k] = F;
        }
        m[i + 9] = 0;
        m[i + 13] = F;
    }
    std::vector<uint16_t> d = asBlock<uint16_t>(x);
    const auto src = asBlock<uint16_t>(s), mask = asBlock<uint16_t>(m);
    // The last argument counts groups of eight samples: 512 groups make up the 4096 samples of the
    // block.
    maskMixToSrc16(d.data(), src.data(), mask.data(), 512);
    for (int i = 0; i < 4096; ++i) {
        const int group = i / 4 * 4;
        bool full = true;
        // The kernel decides by fours. The source is copied unchanged when all four masks are
        // full; a full mask beside a lesser one goes through the arithmetic and may lose low bits.
        // A zero mask, in contrast, protects its own sample even in a mixed four.
        for (int k = group; k < group + 4; ++k)
            full = full && m[k] == F;
        unsigned want;
        if (m[i] == 0)
            want = x[i]; // left alone, low bits included
        else if (full)
            want = s[i];
        else {
            const unsigned q = quarterUp(m[i]);
            const unsigned r = (s[i] / 2) * q / 65536 + (x[i] / 2) * (16384 - q) / 65536;
            want = ((r << 3) | (r >> 10)) & 0xFFFF;
        }
        ASSERT_EQ(d[i], want) << i << " mask " << m[i];
    }
    // Two samples of a mixed four.
    uint16_t dd[8] = {0x1234, 0, 5, 5, 0, 0, 0, 0};
    // The first sample has mask 0 and keeps 0x1234. The second has a full mask but sits in a mixed
    // four: r is 16384 * 16384 / 65536 = 4096, and (4096 << 3) | (4096 >> 10) is 0x8004 instead of
    // the source's 0x8000.
    const uint16_t ss[8] = {0x8000, 0x8000, 7, 7, 0, 0, 0, 0}, mm[8] = {0, 65535, 100, 100, 0, 0, 0, 0};
    maskMixToSrc16(dd, ss, mm, 1);
    EXPECT_EQ(dd[0], 0x1234);
    EXPECT_EQ(dd[1], 0x8004);

    for (unsigned weight : {1u, 100u, 32767u, 32768u, 40000u, 65534u}) {
        std::vector<uint16_t> e = asBlock<uint16_t>(x);
        mixToSrc16(e.data(), src.data(), weight, 512);
        // Halves a weight to 15 bits and rounds up from the middle on, so that 65535 becomes 32768
        // while 32767 becomes 16383. The chosen weights lie on both sides of that switch. The ends
        // 0 and 65535 are not tried here.
        const auto h = [](unsigned v) { return v >= 32768 ? (v + 1) >> 1 : v >> 1; };
        for (int i = 0; i < 4096; ++i) {
            const unsigned r = (s[i] / 2) * h(weight) / 65536 + (x[i] / 2) * h(F - weight) / 65536;
            ASSERT_EQ(e[i], ((r << 2) | (r >> 12)) & 0xFFFF) << weight << " " << i;
        }
        std::vector<uint16_t> v = asBlock<uint16_t>(x);
        mixToConst16(v.data(), 54321, weight, 512);
        for (int i = 0; i < 4096; ++i) {
            const unsigned r = 54321 / 2 * h(weight) / 65536 + (x[i] / 2) * h(F - weight) / 65536;
            ASSERT_EQ(v[i], ((r << 2) | (r >> 12)) & 0xFFFF) << weight << " " << i;
        }
    }
    uint16_t z[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The halves are 32767 and 16384, whose product leaves 8191 after the division. Widened, that
    // is 32764 + 1 = 32765. The black sample adds nothing.
    mixToConst16(z, 65535, 32768, 1);
    EXPECT_EQ(z[3], 32765); // the plain road gives 32768
    for (unsigned weight : {1u, 100u, 128u, 254u}) {
        std::vector<uint8_t> e(4096), sv(4096);
        for (int i = 0; i < 4096; ++i) {
            e[i] = static_cast<uint8_t>(x[i]);
            sv[i] = static_cast<uint8_t>(s[i] >> 8);
        }
        // The mix writes over its own input, so the old samples are kept for the formula.
        const std::vector<uint8_t> e0 = e;
        mixToSrc8(e.data(), sv.data(), weight, 512);
        const unsigned w = weight + weight / 128;
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(e[i], e0[i] * (256 - w) / 256 + sv[i] * w / 256) << weight << " " << i;
    }
    // Both products are cut before they are added: 255 * 156 / 256 is 155 and 255 * 100 / 256 is
    // 99. Mixing full with full therefore loses one step.
    uint8_t full8[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    mixToConst8(full8, 255, 100, 1);
    EXPECT_EQ(full8[0], 254); // the plain road keeps 255
}

// Fixes every argument but the code and the inverted flag, so the tests below differ in nothing
// else. The 64 by 64 area covers the 4096 samples of a tile.
void blend16(Tile16 &d, const Tile16 &a, const Tile16 &b, unsigned code, bool inv)
{
    blendTiles16(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, inv);
}
void blend8(Tile8 &d, const Tile8 &a, const Tile8 &b, unsigned code, bool inv)
{
    blendTiles8(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, inv);
}

// On the vector road the dispatcher runs each code's kernel, the partner
// kernel with the inverted flag, and difference on the plain road.
TEST(BlendVector, DispatcherPicksTheKernelOfTheCode)
{
    const Switches mmx(1, 0);
    using K16 = void (*)(uint16_t *, const uint16_t *, const uint16_t *);
    using K8 = void (*)(uint8_t *, const uint8_t *, const uint8_t *);
    // The row is the code minus 2 and the column the inverted flag. The order of the rows is
    // therefore bound to the codes 2 to 10, and a row inserted or moved would compare a code with
    // another one's kernel.
    const K16 k16[9][2] = {{multiplyBlock16, screenBlock16},          {multiplyInverseBlock16, multiplyInverseInvBlock16},
                           {screenBlock16, multiplyBlock16},          {lightenBlock16, darkenBlock16},
                           {darkenBlock16, lightenBlock16},           {addBlock16, addInvBlock16},
                           {subtractBlock16, subtractInvBlock16},     {softMixChannelBlock16, softMixChannelInvBlock16},
                           {multiply15Block16, multiply15InvBlock16}};
    const K8 k8[9][2] = {{multiplyBlock8, screenBlock8},          {multiplyInverseBlock8, multiplyInverseInvBlock8},
                         {screenBlock8, multiplyBlock8},          {lightenBlock8, darkenBlock8},
                         {darkenBlock8, lightenBlock8},           {addBlock8, addInvBlock8},
                         {subtractBlock8, subtractInvBlock8},     {softMixChannelBlock8, softMixChannelInvBlock8},
                         {multiply15Block8, multiply15InvBlock8}};
    std::mt19937 rng(3434);
    const auto a = edgeSamples(rng, F), b = edgeSamples(rng, F);
    std::vector<unsigned> a8(4096), b8(4096);
    for (int i = 0; i < 4096; ++i) {
        a8[i] = a[i] >> 8;
        b8[i] = b[i] & 0xFF;
    }
    Tile16 ta, tb;
    fillTile(ta, a);
    fillTile(tb, b);
    Tile8 ta8, tb8;
    fillTile(ta8, a8);
    fillTile(tb8, b8);
    for (unsigned code = 2; code <= 10; ++code) {
        for (bool inv : {false, true}) {
            SCOPED_TRACE(testing::Message() << code << " " << inv);
            // The destination starts as a copy of the backdrop tile, and the expected block is
            // computed afterwards from ta and tb. A dispatcher that wrote through to an input
            // would spoil that comparison.
            Tile16 d(ta);
            blend16(d, ta, tb, code, inv);
            std::vector<uint16_t> want(4096);
            k16[code - 2][inv](want.data(), ta.data(), tb.data());
            Tile8 d8(ta8);
            blend8(d8, ta8, tb8, code, inv);
            std::vector<uint8_t> want8(4096);
            k8[code - 2][inv](want8.data(), ta8.data(), tb8.data());
            for (int i = 0; i < 4096; ++i) {
                ASSERT_EQ(at(d, i), want[i]) << i;
                ASSERT_EQ(at(d8, i), want8[i]) << i;
            }
        }
    }
    Tile16 d(ta);
    // Difference has no entry in the tables. Inverted, it must be the exact complement of the
    // distance: samples 3 and 5 give 65535 - 2 = 65533.
    blend16(d, ta, tb, BlendTypeDifference, true);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(at(d, i), F - (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]));
}

// One input uniform 0 or full and the other with samples: the exact value,
// by sharing where it is a copy of an input.
TEST(BlendVector, TrivialOperands)
{
    const Switches mmx(1, 1);
    Tile16 s, zero(0), full(0xFFFF), mid(1234);
    fillTile(s, {1, 2, 40000, 65535});
    // The expected outcome is told by the shape of the result tile: a uniform tile has no block, a
    // copy has the very block of its input, and a computed result has a new one.
    enum Want { Zero, Full, CopyA, CopyB, ComplementB, Kernel };
    struct Case {
        // The first flag inverts the blend; the second says whether the uniform tile is the layer
        // or the backdrop. Some rows expect a kernel run although the formula would allow a
        // shortcut: code 3 inverted with a zero layer is full for every backdrop, yet a block is
        // expected. A new shortcut in the dispatcher would have to change such rows.
        unsigned code;
        bool inverted, bUniform;
        const Tile16 *uniform;
        Want want;
    } const cases[] = {
        {2, false, true, &zero, Zero},         {2, false, true, &full, CopyA},      {2, false, false, &zero, Zero},
        {2, false, false, &full, CopyB},       {6, false, true, &full, CopyA},      {3, false, true, &zero, CopyA},
        {3, false, true, &full, Zero},         {3, false, false, &zero, Zero},      {3, false, false, &full, ComplementB},
        {4, false, true, &zero, CopyA},        {4, false, true, &full, Full},       {4, false, false, &zero, CopyB},
        {5, false, false, &full, Full},        {7, false, true, &zero, CopyA},      {7, false, false, &full, Full},
        {8, false, true, &zero, CopyA},        {8, false, true, &full, Zero},       {8, false, false, &zero, CopyA},
        {8, false, false, &full, ComplementB}, {2, true, true, &zero, CopyA},       {2, true, true, &full, Full},
        {4, true, true, &full, CopyA},         {5, true, false, &zero, Zero},       {6, true, false, &full, Full},
        {3, true, true, &zero, Kernel},        {7, true, true, &full, Kernel},      {2, false, true, &mid, Kernel},
        {9, false, true, &zero, Kernel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " inv " << c.inverted << " bUniform " << c.bUniform << " "
                                        << c.uniform->value);
        const Tile16 &a = c.bUniform ? s : *c.uniform, &b = c.bUniform ? *c.uniform : s;
        Tile16 d(a);
        blend16(d, a, b, c.code, c.inverted);
        switch (c.want) {
        case Zero:
        case Full:
            EXPECT_EQ(d.block, nullptr);
            EXPECT_EQ(d.value, c.want == Zero ? 0 : 0xFFFF);
            break;
        case CopyA:
        case CopyB:
            // Comparing the block pointers proves sharing, which equal samples would not. For code
            // 8 with a uniform zero backdrop, the tile to share has no block itself, so the result
            // must have none either.
            EXPECT_EQ(d.block, (c.want == CopyA ? a : b).block);
            break;
        case ComplementB:
            ASSERT_NE(d.block, nullptr);
            EXPECT_NE(d.block, b.block);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(at(d, i), F - at(b, i));
            break;
        case Kernel:
            // A computed result must own its samples. If it shared a block with an input, writing
            // it would have changed that input.
            ASSERT_NE(d.block, nullptr);
            EXPECT_NE(d.block, a.block);
            EXPECT_NE(d.block, b.block);
            break;
        }
    }
    // Exact, where the vector product rounds: multiply by a uniform full
    // keeps A, while the plain road gives A - 1 for 1 <= A <= 32768.
    Tile16 d(s);
    blend16(d, s, full, BlendTypeMultiply, false);
    EXPECT_EQ(at(d, 0), 1u);
    // 8 bits: the complement of B at byte scale.
    Tile8 s8, full8(0xFFFF);
    // A uniform 8-bit tile also holds its value at 16-bit scale, hence 0xFFFF for full above. The
    // complement of 77 must come out at byte scale, 255 - 77 = 178, and the last check shows that
    // the layer's own samples were not overwritten.
    fillTile(s8, {0, 77, 255});
    Tile8 d8(full8);
    blend8(d8, full8, s8, BlendTypeSubtract, false);
    EXPECT_EQ(at(d8, 1), 178u);
    EXPECT_EQ(s8.data()[1], 77);
}

TEST(VectorKernels, WidenWritesExactlyTheRun)
{
    std::mt19937 rng(8);
    std::vector<uint8_t> src(4096 + 64);
    for (uint8_t &b : src)
        b = static_cast<uint8_t>(rng());
    // Lengths of zero, below 32, exactly 32 and 64, and in between, so that both whole vectors and
    // leftover samples are tried.
    for (int count : {0, 1, 5, 31, 32, 37, 64, 100, 4096}) {
        // The filler cannot be mistaken for output: a widened byte has two equal halves, and
        // 0xBEEF does not. The extra 64 samples give room to notice a store past the end of the
        // run.
        std::vector<uint16_t> dst(4096 + 64, 0xBEEF);
        widen8To16Sse(dst.data(), src.data(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(dst[i], src[i] * 257) << count << " " << i;
        for (size_t i = static_cast<size_t>(count); i < dst.size(); ++i)
            ASSERT_EQ(dst[i], 0xBEEF) << count << " " << i;
    }
}

// The hard-mask row run has one rule on both roads: only a full mask
// sample takes the value.
TEST(VectorKernels, SelectRowsHasOneRule)
{
    for (int mmx : {0, 1}) {
        const Switches s(mmx, 0);
        uint8_t dst[24], mask[24];
        // The mask cycles through full, half and zero. The half value of 128 is the telling one:
        // it must leave the sample alone, so a rule of "any mask" or "at least half" would fail on
        // either road.
        for (int i = 0; i < 24; ++i) {
            dst[i] = 0x5A;
            mask[i] = i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 0;
        }
        selectValueRows8(dst, 0xC3, mask, 24, 1, 1, 24, 24);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(dst[i], i % 3 == 0 ? 0xC3 : 0x5A) << mmx << " " << i;
    }
}

// Switches off: the plain results, whatever the vector kernels would give.
TEST(BlendVector, SwitchesOffGiveThePlainRoad)
{
    const Switches off(0, 0);
    std::vector<uint16_t> d(8, 0);
    // The same input gives 32765 with the MMX switch on. Exactly half of full shows at once which
    // road ran.
    mixToConst16(d.data(), 65535, 32768, 1);
    EXPECT_EQ(d[0], 32768);
    const std::array<unsigned, 3> a{40000, 30000, 20000}, b{10000, 50000, 60000};
    Tile16 ta[3], tb[3], o[3];
    for (int k = 0; k < 3; ++k) {
        fillTile(ta[k], {a[k]});
        fillTile(tb[k], {b[k]});
    }
    // Green is 36276 on the plain road; the MMX and SSE roads give 36268 and 36275 for these
    // colours, so the value tells the three apart.
    blendColorTiles16(o[0], o[1], o[2], ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], BlendTypeHue, -1, nullptr, 0);
    EXPECT_EQ(o[1].value, 36276);
}

// A row of worked colours on the plain, MMX and SSE roads (at 8 bits the SSE
// switch changes nothing: the MMX row holds).
template <class Row, class Run16, class Run8> void expectEveryRoad(const Row &r, Run16 run16, Run8 run8)
{
    SCOPED_TRACE(r.code);
    {
        // Each setting lives in its own block, so it has ended before the next one starts and no
        // road runs under two settings.
        const Switches s(0, 0);
        EXPECT_EQ(run16(r.code), r.plain16);
        EXPECT_EQ(run8(r.code), r.plain8);
    }
    {
        const Switches s(1, 0);
        EXPECT_EQ(run16(r.code), r.mmx16);
        EXPECT_EQ(run8(r.code), r.mmx8);
    }
    {
        const Switches s(1, 1);
        EXPECT_EQ(run16(r.code), r.sse16);
        EXPECT_EQ(run8(r.code), r.mmx8);
    }
}

// The RGB worked colours on every road: backdrop (40000, 30000, 20000) and
// layer (10000, 50000, 60000) at 16 bits, (200, 100, 50) and (30, 180, 220)
// at 8 bits, in tiles with samples. The plain road's are BlendColorTest's.
TEST(BlendVector, RgbWorkedColoursOnEveryRoad)
{
    // Row 1029 shows the roads' rounding. The largest backdrop channel, 40000, caps the layer:
    // green is 30000 + 40000 and saturates at 65535, blue is 20000 + 40000 = 60000. The SSE road
    // sets the lowest bit of large sums and gives 60001. At 8 bits the cap is 200, so blue is 50 +
    // 200 = 250.
    struct Row {
        unsigned code;
        std::array<unsigned, 3> plain16, mmx16, sse16, plain8, mmx8;
    } const rows[] = {
        {1024, {38333, 38333, 38333}, {38333, 38333, 38333}, {38333, 38333, 38333}, {136, 136, 136}, {136, 136, 136}},
        {1025, {20211, 36276, 40293}, {20208, 36268, 40290}, {20211, 36275, 40293}, {40, 155, 186}, {39, 155, 186}},
        {1026, {52064, 27169, 2278}, {52074, 27152, 2285}, {52068, 27164, 2280}, {221, 93, 29}, {221, 93, 29}},
        {1027, {2799, 42798, 52799}, {2800, 42790, 52800}, {2800, 42797, 52800}, {15, 164, 205}, {14, 166, 204}},
        {1028, {47201, 37200, 27201}, {47200, 37194, 27200}, {47200, 37197, 27200}, {215, 115, 65}, {216, 116, 66}},
        {1029, {50000, 65535, 60000}, {50000, 65535, 60000}, {50001, 65535, 60001}, {230, 255, 250}, {230, 255, 250}},
        {1030, {0, 14465, 14465}, {0, 14466, 14466}, {0, 14466, 14466}, {0, 25, 15}, {0, 25, 15}},
        {1031, {28742, 43389, 44295}, {28643, 43309, 44189}, {28649, 43306, 44190}, {124, 147, 144}, {124, 147, 144}},
        {1032, {20048, 34942, 32723}, {20170, 35060, 32828}, {20170, 35060, 32828}, {103, 128, 120}, {103, 128, 120}},
    };
    // Builds new tiles for every call, so neither the code nor the road tried before can influence
    // the result. The output tiles start out empty and the first sample of each stands for the
    // colour.
    auto run16 = [](unsigned code) {
        const unsigned a[3] = {40000, 30000, 20000}, b[3] = {10000, 50000, 60000};
        Tile16 ta[3], tb[3], o[3];
        for (int k = 0; k < 3; ++k) {
            fillTile(ta[k], {a[k]});
            fillTile(tb[k], {b[k]});
        }
        blendColorTiles16(o[0], o[1], o[2], ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], code, -1, nullptr, 0);
        return std::array<unsigned, 3>{at(o[0], 0), at(o[1], 0), at(o[2], 0)};
    };
    auto run8 = [](unsigned code) {
        const unsigned a[3] = {200, 100, 50}, b[3] = {30, 180, 220};
        Tile8 ta[3], tb[3], o[3];
        for (int k = 0; k < 3; ++k) {
            fillTile(ta[k], {a[k]});
            fillTile(tb[k], {b[k]});
        }
        blendColorTiles8(o[0], o[1], o[2], ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], code, -1, nullptr, 0);
        return std::array<unsigned, 3>{at(o[0], 0), at(o[1], 0), at(o[2], 0)};
    };
    for (const Row &r : rows)
        expectEveryRoad(r, run16, run8);
}

// The CMYK worked colours on every road: backdrop (40000, 30000, 20000,
// 10000) and layer (10000, 50000, 60000, 5000) at 16 bits, (200, 100, 50, 30)
// and (30, 180, 220, 60) at 8 bits, in tiles with samples.
TEST(BlendVector, CmykWorkedColoursOnEveryRoad)
{
    // Hue and saturation give the same first three channels as in the RGB table, and codes 1029
    // and 1030 exchange their results. The fourth channel stays the backdrop's 10000 in most rows;
    // 1028 takes the layer's 5000, and 1031 blends the two.
    struct Row {
        unsigned code;
        std::array<unsigned, 4> plain16, mmx16, sse16, plain8, mmx8;
    } const rows[] = {
        {1025, {20211, 36276, 40293, 10000}, {20208, 36268, 40290, 10000}, {20211, 36275, 40293, 10000}, {40, 155, 186, 30}, {39, 155, 186, 30}},
        {1026, {52064, 27169, 2278, 10000}, {52074, 27152, 2285, 10000}, {52068, 27164, 2280, 10000}, {221, 93, 29, 30}, {221, 93, 29, 30}},
        {1027, {2799, 42800, 52799, 10000}, {2801, 42806, 52801, 10000}, {2799, 42798, 52799, 10000}, {15, 166, 205, 30}, {15, 165, 205, 30}},
        {1028, {47201, 37201, 27201, 5000}, {47201, 37206, 27201, 5000}, {47203, 37198, 27203, 5000}, {215, 116, 65, 60}, {215, 114, 65, 60}},
        {1029, {0, 14465, 14465, 10000}, {0, 14466, 14466, 10000}, {0, 14466, 14466, 10000}, {0, 25, 15, 30}, {0, 25, 15, 30}},
        {1030, {50000, 65535, 60000, 10000}, {50000, 65535, 60000, 10000}, {50001, 65535, 60001, 10000}, {230, 255, 250, 30}, {230, 255, 250, 30}},
        {1031, {28962, 43588, 44548, 8912}, {28875, 43509, 44445, 8865}, {28875, 43509, 44445, 8873}, {134, 154, 154, 53}, {134, 154, 154, 53}},
        {1032, {19757, 34645, 32458, 10000}, {19874, 34756, 32555, 10000}, {19874, 34756, 32555, 10000}, {90, 115, 107, 30}, {90, 115, 107, 30}},
    };
    auto run16 = [](unsigned code) {
        const unsigned a[4] = {40000, 30000, 20000, 10000}, b[4] = {10000, 50000, 60000, 5000};
        Tile16 ta[4], tb[4], o[4];
        for (int k = 0; k < 4; ++k) {
            fillTile(ta[k], {a[k]});
            fillTile(tb[k], {b[k]});
        }
        // The planes go in groups of four: outputs, backdrop, layer, each with black last.
        // Exchanging the backdrop and layer groups would show in row 1028, whose black comes from
        // the layer.
        blendColorTilesCMYK16(o[0], o[1], o[2], o[3], ta[0], ta[1], ta[2], ta[3], tb[0], tb[1], tb[2], tb[3], code, -1,
                              nullptr, 0);
        return std::array<unsigned, 4>{at(o[0], 0), at(o[1], 0), at(o[2], 0), at(o[3], 0)};
    };
    auto run8 = [](unsigned code) {
        const unsigned a[4] = {200, 100, 50, 30}, b[4] = {30, 180, 220, 60};
        Tile8 ta[4], tb[4], o[4];
        for (int k = 0; k < 4; ++k) {
            fillTile(ta[k], {a[k]});
            fillTile(tb[k], {b[k]});
        }
        blendColorTilesCMYK8(o[0], o[1], o[2], o[3], ta[0], ta[1], ta[2], ta[3], tb[0], tb[1], tb[2], tb[3], code, -1,
                             nullptr, 0);
        return std::array<unsigned, 4>{at(o[0], 0), at(o[1], 0), at(o[2], 0), at(o[3], 0)};
    };
    for (const Row &r : rows)
        expectEveryRoad(r, run16, run8);
}

} // namespace
