// The convolution filters: blur kernels against the independent Python
// computation, the divisor rules, and runs through the driver.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/filters/MatrixFilters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

std::vector<uint8_t> readFixture(const char *name)
{
    const std::string path = std::string(QZ_FILTERS_FIXTURES) + "/" + name;
    std::vector<uint8_t> out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t b[65536];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            out.insert(out.end(), b, b + n);
        std::fclose(f);
    }
    return out;
}

template <typename T> T take(const std::vector<uint8_t> &d, size_t &at)
{
    T v;
    std::memcpy(&v, d.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

TEST(BlurKernel, EveryShapeAndRadiusEqualsTheModel)
{
    const std::vector<uint8_t> d = readFixture("blur.bin");
    ASSERT_GT(d.size(), 4u);
    size_t at = 0;
    const int cases = take<int32_t>(d, at);
    for (int c = 0; c < cases; ++c) {
        const int shape = take<int32_t>(d, at);
        const float r = take<float>(d, at);
        const int n = take<int32_t>(d, at);
        const size_t count = static_cast<size_t>(2 * n + 1) * (2 * n + 1);
        ASSERT_LE(at + 2 * count, d.size());
        std::vector<int16_t> want(count);
        std::memcpy(want.data(), d.data() + at, 2 * count);
        at += 2 * count;
        Pinsel::FilterOutFocus3 f;
        f.radius = r;
        f.shape = shape;
        f.buildKernel();
        SCOPED_TRACE(testing::Message() << "shape " << shape << " r " << r);
        EXPECT_EQ(f.kTop, n);
        EXPECT_EQ(f.kLeft, n);
        EXPECT_EQ(f.kernelHeight, 2 * n + 1);
        EXPECT_TRUE(f.kernel == want);
        EXPECT_EQ(f.divisorKind, 1);
    }
    EXPECT_EQ(at, d.size());
}

TEST(BlurKernel, TheWorkedValues)
{
    Pinsel::FilterOutFocus3 f;
    f.radius = 1;
    f.buildKernel();
    EXPECT_EQ(f.kTop, 3);
    EXPECT_EQ(f.kernel[3 * 7 + 3], 23); // levels 64: trunc(64 / e)
    for (float r : {500.0f, 640.0f}) {
        f.radius = r;
        f.buildKernel();
        EXPECT_EQ(f.kTop, static_cast<int>(r)); // the cut-off e^-1/2 reaches r exactly
    }
    EXPECT_STREQ(f.displayName(), "ぼかし");
}

TEST(MatrixFilter, TheDivisorRules)
{
    struct Case {
        int64_t x;
        int d;
        int64_t want;
    };
    const Case cases[] = {
        {1000, 0, 1000}, {1000, 1, 1000},  {1001, 2, 500},   {-1001, 2, -501},
        {1000, -1, -1000}, {999, 3, 332}, {3000000, 10, 299999}, {500, -10, -49},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pinsel::FilterMatrix::divideBy(c.x, c.d), c.want) << c.x << " / " << c.d;
}

} // namespace
