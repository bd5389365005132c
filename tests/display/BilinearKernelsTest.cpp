// The axis mapping and all 128 bilinear kernels against the formulas,
// written out here with the weights as plain numbers.
#include "framework/kernels/base/BilinearKernels.h"
#include "framework/kernels/base/ScaledRender.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using namespace QZ;

namespace {

using AxisPos = ScaledRender::AxisPos;

// With the bilinear flag set, the enlarging cases expect position i(m - 1)/(n - 1), so the last
// output lands on the last sample: 5 from 3 puts i = 1 at 0.5, index 0 and fraction 8 of 16. With
// the flag clear they expect i m / n cut to sixteenths: 3/5 is 9.6/16, hence 9. Shrinking 5
// samples to 2 gives 2.5 with either flag.
TEST(BilinearKernels, MapAxisTables)
{
    struct Case {
        int n, m, bilinear;
        std::vector<std::pair<int, int>> expect;
    } cases[] = {
        {5, 3, 1, {{0, 0}, {0, 8}, {1, 0}, {1, 8}, {2, 0}}},
        {5, 3, 0, {{0, 0}, {0, 9}, {1, 3}, {1, 12}, {2, 6}}},
        {7, 3, 1, {{0, 0}, {0, 5}, {0, 10}, {1, 0}, {1, 5}, {1, 10}, {2, 0}}},
        {2, 5, 1, {{0, 0}, {2, 8}}},
        {2, 5, 0, {{0, 0}, {2, 8}}},
        {4, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {3, 1, 1, {{0, 0}, {0, 0}, {0, 0}}},
        {3, 1, 0, {{0, 0}, {0, 5}, {0, 10}}},
    };
    for (const Case &c : cases) {
        // The -7 prefill is no valid index or fraction, so an entry that mapAxis fails to write,
        // tail included, shows up as a mismatch.
        std::vector<AxisPos> e(static_cast<size_t>(c.n + 4), AxisPos{-7, -7});
        ScaledRender::mapAxis(e.data(), c.n, c.m, c.n + 4, c.bilinear);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(e[i].index, c.expect[i].first) << c.n << "->" << c.m << " at " << i;
            EXPECT_EQ(e[i].fraction, c.expect[i].second) << c.n << "->" << c.m << " at " << i;
        }
        for (int i = c.n; i < c.n + 4; ++i) {
            EXPECT_EQ(e[i].index, c.m); // tail entries: one past the last sample
            EXPECT_EQ(e[i].fraction, 0);
        }
    }
}

// Reference pixel: masks m0, m1, colours s, t; out mask then colours.
void reference(int k, unsigned m0, unsigned m1, const unsigned s[3], const unsigned t[3], unsigned out[4])
{
    // k runs from 0 to 15, so w0 is at least 1 and the weights add up to 16.
    const unsigned w0 = 16 - k, w1 = k;
    out[0] = (w0 * m0 + w1 * m1) / 16;
    // A colour counts only where its own mask is nonzero, and the size of that mask does not
    // matter. Masks 255 and 0 at k = 8 give a0 = 8 and a1 = 0, so the colour is s unchanged while
    // the mask drops to 127.
    const unsigned a0 = m0 ? w0 : 0, a1 = m1 ? w1 : 0;
    // The sum is 0 when both masks are 0, and also at k = 0 with m0 = 0, where w1 is 0 too; the
    // test keeps that from dividing by zero.
    for (int c = 0; c < 3; ++c)
        out[c + 1] = a0 + a1 ? (a0 * s[c] + a1 * t[c]) / (a0 + a1) : 0;
}

// A quarter of the samples are 0 and a quarter full scale, so zero masks, which change the divisor
// in reference, come up often. Evenly spread 16-bit values would hardly ever hit them.
template <class S>
S randomSample(std::mt19937 &rng)
{
    const unsigned full = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    const unsigned kind = rng() % 4;
    return static_cast<S>(kind == 0 ? 0 : kind == 1 ? full : rng() & full);
}

template <class S, class RowKernel>
void checkRows(const RowKernel (&masked)[16], const RowKernel (&plain)[16])
{
    std::mt19937 rng(sizeof(S));
    // The mask plane and three colour planes lie stride apart, and the second row's planes start
    // at 200 = 4 x 50, just past the first row's. 37 is no multiple of 4, 8 or 16, so a kernel
    // working in groups has a remainder to finish.
    const int count = 37, stride = 50, neighbour = 200;
    std::vector<S> src(4 * stride + neighbour + count);
    for (int k = 0; k < 16; ++k) {
        for (int trial = 0; trial < 20; ++trial) {
            for (S &x : src)
                x = randomSample<S>(rng);
            if (trial % 4 == 0) // equal masks on both rows
                for (int i = 0; i < count; ++i)
                    src[i + neighbour] = src[i];
            std::vector<S> row(4 * count, S(0x77)), rowPlain(4 * count, S(0x77));
            masked[k](row.data(), src.data(), stride, neighbour, count);
            // Plain kernels take no mask, so their source starts at the first colour plane, one
            // stride in. Their output still has four slots per pixel.
            plain[k](rowPlain.data(), src.data() + stride, stride, neighbour, count);
            for (int i = 0; i < count; ++i) {
                unsigned s[3], t[3], out[4];
                for (int c = 0; c < 3; ++c) {
                    s[c] = src[i + (c + 1) * stride];
                    t[c] = src[i + (c + 1) * stride + neighbour];
                }
                reference(k, src[i], src[i + neighbour], s, t, out);
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(row[4 * i + p], out[p]) << "fraction " << k << " pixel " << i << " slot " << p;
                ASSERT_EQ(rowPlain[4 * i], S(0x77)) << "plain kernels leave slot 0";
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(rowPlain[4 * i + 1 + c], ((16 - k) * s[c] + k * t[c]) >> 4) << k;
            }
        }
    }
}

TEST(BilinearKernels, RowKernelsOfEveryFraction)
{
    checkRows<uint16_t>(bilinearKernels.rows16Masked, bilinearKernels.rows16Plain);
    checkRows<uint8_t>(bilinearKernels.rows8Masked, bilinearKernels.rows8Plain);
}

// A PixelKernel takes no arguments: it finds its source, output and stride in the shared
// scaledPixelState. All three must be set before the call, through the pointer pair of the
// kernel's sample width.
template <class S>
void runPixel(PixelKernel kernel, const S *pixels, S *out, int stride);
template <>
void runPixel<uint16_t>(PixelKernel kernel, const uint16_t *pixels, uint16_t *out, int stride)
{
    scaledPixelState.source16 = pixels;
    scaledPixelState.output16 = out;
    scaledPixelState.planeStride = stride;
    kernel();
}
template <>
void runPixel<uint8_t>(PixelKernel kernel, const uint8_t *pixels, uint8_t *out, int stride)
{
    scaledPixelState.source8 = pixels;
    scaledPixelState.output8 = out;
    scaledPixelState.planeStride = stride;
    kernel();
}

template <class S>
void checkPixels(const PixelKernel (&masked)[16], const PixelKernel (&plain)[16])
{
    std::mt19937 rng(3 + sizeof(S));
    const int stride = 11;
    for (int k = 0; k < 16; ++k)
        for (int trial = 0; trial < 200; ++trial) {
            // Samples 0 to 3 are one pixel, mask first, and 4 to 7 its neighbour. The output
            // instead spreads its four slots stride apart, so slot p is at p x 11 and the samples
            // between must keep 0x55.
            S px[8];
            for (S &x : px)
                x = randomSample<S>(rng);
            if (trial % 4 == 0)
                px[4] = px[0];
            S out[4 * stride], outPlain[4 * stride];
            std::fill_n(out, 4 * stride, S(0x55));
            std::fill_n(outPlain, 4 * stride, S(0x55));
            runPixel<S>(masked[k], px, out, stride);
            runPixel<S>(plain[k], px, outPlain, stride);
            const unsigned s[3] = {px[1], px[2], px[3]}, t[3] = {px[5], px[6], px[7]};
            unsigned e[4];
            reference(k, px[0], px[4], s, t, e);
            for (int p = 0; p < 4; ++p)
                ASSERT_EQ(out[p * stride], e[p]) << k;
            ASSERT_EQ(out[1], S(0x55)); // only the slots are written
            ASSERT_EQ(outPlain[0], S(0x55));
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(outPlain[(c + 1) * stride], ((16 - k) * s[c] + k * t[c]) >> 4);
        }
}

TEST(BilinearKernels, PixelKernelsOfEveryFraction)
{
    checkPixels<uint16_t>(bilinearKernels.pixels16Masked, bilinearKernels.pixels16Plain);
    checkPixels<uint8_t>(bilinearKernels.pixels8Masked, bilinearKernels.pixels8Plain);
}

TEST(BilinearKernels, EdgeCases)
{
    // 8-bit masks 255 and 0 at fraction 8: mask 127, colours of the 255 one.
    const uint8_t px8[8] = {255, 10, 20, 30, 0, 200, 210, 220};
    uint8_t out8[4];
    runPixel<uint8_t>(bilinearKernels.pixels8Masked[8], px8, out8, 1);
    EXPECT_EQ(out8[0], 127);
    EXPECT_EQ(out8[1], 10);
    EXPECT_EQ(out8[3], 30);
    // 16-bit full masks at fraction 1 on colours 0 and 65535: 4095.
    const uint16_t px16[8] = {0xFFFF, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t out16[4];
    // (15 x 0 + 1 x 65535) / 16 is 4095.9, cut to 4095. Both masks are full, so the divisor is the
    // whole 16 and the mask stays 0xFFFF.
    runPixel<uint16_t>(bilinearKernels.pixels16Masked[1], px16, out16, 1);
    EXPECT_EQ(out16[0], 0xFFFF);
    EXPECT_EQ(out16[1], 4095);
    // Fraction 0 with its own mask 0: all four 0, whatever the neighbour.
    const uint16_t zero[8] = {0, 5, 6, 7, 0xFFFF, 9, 9, 9};
    // w1 is 0 at fraction 0, so the neighbour's full mask adds nothing, and the pixel's own zero
    // mask removes the other weight. This is the zero divisor case of reference.
    runPixel<uint16_t>(bilinearKernels.pixels16Masked[0], zero, out16, 1);
    for (uint16_t v : out16)
        EXPECT_EQ(v, 0);
}

} // namespace
