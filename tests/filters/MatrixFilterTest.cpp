// The convolution filters: blur kernels against the independent Python
// computation, the divisor rules, and runs through the driver.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/filters/MatrixFilters.h"

#include "framework/core/QZGlobal.h"
#include "tests/support/Roads.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

// Checks blur kernels, matrix division and edge measures, and runs whole filters over bitmaps. The
// expected values come from binary fixtures, from small tables in the tests, or from a second run
// that sums differently. Fixture tests walk the bytes with one offset that each read advances, so
// the order of the reads is the file format, and their last check is that the offset has reached
// the end. A blur run fills target and selection, sets the filter's fields, then calls
// buildKernel, start and apply in that order. The blur tests that switch theGlobal.useMMX put its
// former value back at their end, since other tests share it.
std::vector<uint8_t> readFixture(const char *name)
{
    const std::string bytes = QZTest::readFileBytes(std::string(QZ_FILTERS_FIXTURES) + "/" + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Copies with memcpy because the offset need not be aligned for T. The value keeps the byte order
// of the file. The caller must know that sizeof(T) bytes are left at the offset.
template <typename T>
T take(const std::vector<uint8_t> &d, size_t &at)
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
        // The kernel is a square reaching n cells to each side of its centre: n = 3 gives 7 * 7 =
        // 49 coefficients, or 98 bytes. The cast makes the product a size_t before it can grow
        // beyond int.
        const size_t count = static_cast<size_t>(2 * n + 1) * (2 * n + 1);
        // Tested before the copy, so that a truncated fixture ends the test here instead of
        // reading past the buffer.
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
        // Vector equality compares the lengths too, so the kernel must hold exactly count
        // coefficients. A failure does not print the two kernels; the trace above names the shape
        // and radius.
        EXPECT_TRUE(f.kernel == want);
        EXPECT_EQ(f.divisorKind, 1);
    }
    // Bytes left over would mean that the record layout read here and the one in the fixture have
    // drifted apart.
    EXPECT_EQ(at, d.size());
}

TEST(BlurKernel, TheWorkedValues)
{
    Pinsel::FilterOutFocus3 f;
    f.radius = 1;
    f.buildKernel();
    EXPECT_EQ(f.kTop, 3);
    // With a reach of 3 the side is 7, so index 3 * 7 + 3 = 24 is the centre cell. 64 / e is 23.54
    // and truncates to 23.
    EXPECT_EQ(f.kernel[3 * 7 + 3], 23); // levels 64: trunc(64 / e)
    // The same filter object is built again, so buildKernel must replace the earlier kernel and
    // reach. Here the reach equals the radius, while radius 1 above reaches 3.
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
    // These are not the results of the C++ division operator. Divisors 0 and 1 leave the value
    // alone. -1001 / 2 rounds down to -501, where C++ gives -500. Exact multiples can come out one
    // short, as with a truncated reciprocal: 999 / 3 is 332 and 3000000 / 10 is 299999. A negative
    // divisor negates the quotient of its magnitude, so 500 / -10 turns 49 into -49.
    const Case cases[] = {
        {1000, 0, 1000},   {1000, 1, 1000}, {1001, 2, 500},        {-1001, 2, -501},
        {1000, -1, -1000}, {999, 3, 332},   {3000000, 10, 299999}, {500, -10, -49},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pinsel::FilterMatrix::divideBy(c.x, c.d), c.want) << c.x << " / " << c.d;
}

// Keeps the finished output rows of each grid row: the grid row and the
// rows interpolated above it.
class CapturingBlur : public Pinsel::FilterOutFocus3 {
public:
    // Lets the real filter work first, then copies what it left in dst and dstAlpha, so the test
    // sees the filter's own 16-bit output rather than the pixels that end up in the target.
    bool processRows(Pinsel &host, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask, int n,
                     uint16_t **src, uint16_t *srcAlpha, uint16_t **dst, uint16_t *dstAlpha, uint8_t *flags,
                     uint8_t *uni) override
    {
        // Taken before the base call, so that the capture below uses the state in which this row
        // was entered.
        const bool first = firstGridRow != 0;
        if (!FilterOutFocus3::processRows(host, area, pitch, width, pos, mask, n, src, srcAlpha, dst, dstAlpha, flags,
                                          uni))
            return false;
        const int step = radiusY + 1;
        // Rows between two grid rows are not complete yet; they are picked up when the next grid
        // row has been processed.
        if ((pos.y - area.top) % step != 0)
            return true;
        aw = width;
        // With radiusY = 2 the step is 3, so grid row 3 yields rows 1, 2 and 3. The first grid row
        // has no predecessor to interpolate from and yields only itself.
        const int from = first ? 0 : -(step - 1);
        for (int dy = from; dy <= 0; ++dy) {
            const int y = pos.y - area.top + dy;
            if (y < 0)
                continue;
            ah = std::max(ah, y + 1);
            // The rows are stored 4096 samples apart whatever the width, so growing the height
            // keeps every sample already stored at its index. The width must not exceed 4096.
            for (int k = 0; k < 4; ++k)
                out[k].resize(static_cast<size_t>(ah) * 4096);
            for (int x = 0; x < width; ++x) {
                // dst points at the current row, so the rows above have negative offsets: dy = -1
                // with a pitch of 200 gives x - 200. The signed type is needed for that.
                const long o = static_cast<long>(dy) * pitch + x;
                for (int k = 0; k < 3; ++k)
                    out[k][static_cast<size_t>(y) * 4096 + x] = dst[k][o];
                out[3][static_cast<size_t>(y) * 4096 + x] = dstAlpha[o];
            }
        }
        return true;
    }
    // The extent captured so far. Both stay 0 if no row was ever captured.
    int aw = 0, ah = 0;
    std::vector<uint16_t> out[4];
};

class Host : public Pinsel {
public:
    explicit Host(FBitmap *t) : Pinsel(t, nullptr) {}
};

TEST(GaussianBlur, EqualsTheDirectConvolutionModel)
{
    const std::vector<uint8_t> d = readFixture("gauss.bin");
    ASSERT_GT(d.size(), 4u);
    size_t at = 0;
    const int cases = take<int32_t>(d, at);
    const int savedMMX = theGlobal.useMMX;
    for (int c = 0; c < cases; ++c) {
        // Declarators of one declaration are evaluated from left to right, so w is read before h.
        // As arguments of one function call the two reads would have no fixed order.
        const int w = take<int32_t>(d, at), h = take<int32_t>(d, at);
        const float r = take<float>(d, at);
        const int g = take<int32_t>(d, at), mode = take<int32_t>(d, at), packed = take<int32_t>(d, at);
        const int hasAlpha = take<int32_t>(d, at), sharpen = take<int32_t>(d, at);
        // Reads the next pw * ph samples and moves the shared offset on. Calls inside a braced
        // list run from left to right, so the arrays below are filled in file order.
        auto plane = [&](int pw, int ph) {
            std::vector<uint16_t> p(static_cast<size_t>(pw) * ph);
            std::memcpy(p.data(), d.data() + at, 2 * p.size());
            at += 2 * p.size();
            return p;
        };
        std::vector<uint16_t> rgb[3] = {plane(w, h), plane(w, h), plane(w, h)};
        // The alpha plane is in the record even when hasAlpha is 0. It must be read all the same
        // to keep the offset in step.
        const std::vector<uint16_t> sel = plane(w, h), alpha = plane(w, h);
        const int aw = take<int32_t>(d, at), ah = take<int32_t>(d, at);
        std::vector<uint16_t> want[4] = {plane(aw, ah), plane(aw, ah), plane(aw, ah), plane(aw, ah)};
        SCOPED_TRACE(testing::Message() << "r " << r << " grid " << g << " sampling " << mode << " packed " << packed
                                        << " alpha " << hasAlpha << " sharpen " << sharpen);

        auto target = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
        for (int y = 0; y < h; ++y) {
            const uint16_t *rows[3] = {&rgb[0][static_cast<size_t>(y) * w], &rgb[1][static_cast<size_t>(y) * w],
                                       &rgb[2][static_cast<size_t>(y) * w]};
            target->writeSpan(Point(0, y), w, rows, false);
        }
        if (hasAlpha) {
            // The alpha plane has to exist before rows can be written through target->alphaMask.
            target->createAlphaMask(0xFFFF, 16);
            for (int y = 0; y < h; ++y) {
                const uint16_t *row[1] = {&alpha[static_cast<size_t>(y) * w]};
                target->alphaMask->writeSpan(Point(0, y), w, row, false);
            }
        }
        std::unique_ptr<FBitmap> mask(FBitmap::newPlane(w, h, 0, 16, nullptr));
        for (int y = 0; y < h; ++y) {
            const uint16_t *row[1] = {&sel[static_cast<size_t>(y) * w]};
            mask->writeSpan(Point(0, y), w, row, false);
        }
        MaskList masks;
        masks.add(mask.get());
        // Set before the kernel is built and the run started, so that one case sees a single
        // setting throughout.
        theGlobal.useMMX = packed;
        CapturingBlur blur;
        blur.radius = r;
        // radiusY also fixes the step by which CapturingBlur recognises grid rows.
        blur.radiusX = blur.radiusY = g;
        blur.gridSampling = mode;
        blur.sharpen = static_cast<uint8_t>(sharpen);
        blur.buildKernel();
        Host host(target.get());
        blur.start(host);
        blur.apply(host, masks, nullptr, nullptr);
        // A run that delivered no rows fails here with 0. The two checks also keep the loops below
        // within the captured planes.
        ASSERT_EQ(blur.aw, aw);
        ASSERT_EQ(blur.ah, ah);
        int wrong = 0;
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < ah; ++y)
                for (int x = 0; x < aw; ++x) {
                    const uint16_t got = blur.out[k][static_cast<size_t>(y) * 4096 + x];
                    const uint16_t exp = want[k][static_cast<size_t>(y) * aw + x];
                    // The counter moves only on a difference: the first three are reported one by
                    // one, and the total appears in the check after the loops.
                    if (got != exp && wrong++ < 3)
                        ADD_FAILURE() << "plane " << k << " at " << x << ", " << y << ": " << got << " want " << exp;
                }
        EXPECT_EQ(wrong, 0);
    }
    theGlobal.useMMX = savedMMX;
    EXPECT_EQ(at, d.size());
}

TEST(EdgeMeasures, EveryModeAndThresholdEqualsTheModel)
{
    const std::vector<uint8_t> d = readFixture("edge.bin");
    ASSERT_GT(d.size(), 4u);
    size_t at = 0;
    const int cases = take<int32_t>(d, at);
    for (int c = 0; c < cases; ++c) {
        const int mode = take<int32_t>(d, at), t = take<int32_t>(d, at);
        uint16_t tiles[4][64];
        for (int k = 0; k < 4; ++k) {
            // The three colour tiles are 8 x 8 samples. The expected tile has only the 6 x 6 inner
            // pixels, so 72 bytes are read instead of 128.
            const int n = k < 3 ? 64 : 36;
            std::memcpy(tiles[k], d.data() + at, 2 * n);
            at += 2 * n;
        }
        // The outermost ring is left out, so each measured pixel has neighbours on all sides
        // within its tile. Pixel (1, 1) maps to expected index 0 and (6, 6) to 6 * 5 + 5 = 35.
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x) {
                const int o = 8 * y + x;
                const unsigned v = Pinsel::FilterBuff::thresholdMap(
                    Pinsel::FilterBuff::edgeMeasure(mode, tiles[0] + o, tiles[1] + o, tiles[2] + o, 8), t);
                EXPECT_EQ(v, tiles[3][6 * (y - 1) + (x - 1)])
                    << "mode " << mode << " t " << t << " at " << x << ", " << y << " case " << c;
            }
    }
    EXPECT_EQ(at, d.size());
}

TEST(MatrixFilter, ThePerPixelConvolutionRenormalisesAtTheSelectionsEdge)
{
    // A ramp of 300 per column under a 3 x 3 box, selected left of x = 50.
    auto target = std::make_unique<FBitmapRGB>(100, 80, 0, 16, true);
    std::vector<uint16_t> row(100);
    // The largest sample is 300 * 99 = 29700, below 32768, so bit 15 is clear throughout the ramp.
    for (int x = 0; x < 100; ++x)
        row[x] = static_cast<uint16_t>(300 * x);
    const uint16_t *rows[3] = {row.data(), row.data(), row.data()};
    for (int y = 0; y < 80; ++y)
        target->writeSpan(Point(0, y), 100, rows, false);
    std::unique_ptr<FBitmap> sel(FBitmap::newPlane(100, 80, 0, 16, nullptr));
    // Columns 0 to 49 are fully selected; the rest of the mask is not filled.
    for (int y = 0; y < 80; ++y)
        sel->fillSpan(Point(0, y), 50, 0xFFFF, false);
    MaskList masks;
    masks.add(sel.get());
    Pinsel::FilterMatrix box;
    const std::vector<int16_t> ones(9, 1);
    EXPECT_EQ(box.setKernel(1, 1, 1, 1, 2, ones.data(), 1, 0), 3);
    EXPECT_EQ(box.kernelTotal, 9);
    Host host(target.get());
    EXPECT_TRUE(box.apply(host, masks, nullptr, nullptr));
    // Reads one finished pixel. All planes received the same ramp, so red and blue must still
    // agree.
    auto at = [&](int x, int y) {
        uint16_t r, g, b;
        uint16_t *p[3] = {&r, &g, &b};
        target->readSpan(Point(x, y), 1, p);
        EXPECT_EQ(r, b);
        return r;
    };
    // On the vector road the selection's last four (columns 48 .. 51) is
    // written by the mask mix's rule, which changes a value by up to 7
    // (tests/support/Roads.h).
    const bool vector = QZTest::vectorRoads();
    // The top row, an inner row and the bottom row expect the same values: the ramp does not
    // change from row to row, and rows outside the bitmap drop out of both the sum and the
    // divisor.
    for (int y : {0, 40, 79}) {
        // Only columns 0 and 1 count, so the result is (0 + 300) / 2 = 150.
        EXPECT_EQ(at(0, y), 150); // the columns -1 and 50 lie outside
        for (int x = 1; x < 49; ++x)
            // Inside, the reciprocal division may fall one short and bit 0
            // then takes bit 15.
            EXPECT_NEAR(at(x, y), 300 * x, vector && x >= 48 ? 2 + 7 : 2) << x;
        // Column 50 holds 15000 but is not selected, so only columns 48 and 49 count: (14400 +
        // 14700) / 2 = 14550.
        EXPECT_EQ(at(49, y), vector ? QZTest::fullMaskInMixedFour(14550) : 14550);
        // Unselected pixels keep the ramp unchanged.
        for (int x = 50; x < 100; x += 7)
            EXPECT_EQ(at(x, y), 300 * x);
    }

    // Without a kernel the row hook refuses the run.
    Pinsel::FilterMatrix empty;
    EXPECT_FALSE(empty.apply(host, masks, nullptr, nullptr));
}

} // namespace

namespace {

// The weight-grouped lists and running differences against every cell
// summed from the kernel, over several bands with a random selection and
// alpha mask, at every grid radius and sampling mode, in both forms.
TEST(GaussianBlur, TheListsAndRunningSumsEqualTheDirectSums)
{
    const int savedMMX = theGlobal.useMMX;
    // The fixed seed makes every run of the test draw the same pictures.
    std::mt19937 g(74);
    // The last parameter is the percentage of samples forced to 0: with 20, about one in five is
    // zero and the others are random 16-bit values.
    auto randomPlane = [&](FBitmap &b, int w, int h, int zeros) {
        std::vector<uint16_t> row(static_cast<size_t>(w));
        const uint16_t *rows[1] = {row.data()};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<int>(g() % 100) < zeros ? 0 : static_cast<uint16_t>(g());
            b.writeSpan(Point(0, y), w, rows, false);
        }
    };
    struct Case {
        float r;
        int grid, sampling;
        bool sharpen;
        int packed;
    };
    const Case cases[] = {{1, 0, 2, false, 0},  {3, 1, 0, false, 0}, {3, 2, 1, true, 0},  {7, 2, 2, false, 0},
                          {7, 0, 1, false, 0},  {20, 1, 2, false, 0}, {20, 2, 0, true, 0}, {3, 0, 2, false, 1},
                          {7, 1, 2, false, 1}, {20, 2, 1, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " grid " << c.grid << " sampling " << c.sampling
                                        << " packed " << c.packed);
        theGlobal.useMMX = c.packed;
        const int w = 150, h = 210;
        std::unique_ptr<FBitmap> targets[2];
        std::unique_ptr<FBitmap> mask(FBitmap::newPlane(w, h, 0, 16, nullptr));
        // Both targets are drawn after reseeding with this one number, so they start with
        // identical colours and alpha. Without that the comparison would mean nothing.
        const unsigned seed = g();
        for (auto &t : targets) {
            g.seed(seed);
            t = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
            for (int y = 0; y < h; ++y) {
                std::vector<uint16_t> r(static_cast<size_t>(w)), gg(r), b(r);
                for (int x = 0; x < w; ++x) {
                    r[x] = static_cast<uint16_t>(g());
                    gg[x] = static_cast<uint16_t>(g());
                    b[x] = static_cast<uint16_t>(g());
                }
                const uint16_t *rows[3] = {r.data(), gg.data(), b.data()};
                t->writeSpan(Point(0, y), w, rows, false);
            }
            t->createAlphaMask(0xFFFF, 16);
            randomPlane(*t->alphaMask, w, h, 20);
        }
        randomPlane(*mask, w, h, 15);
        MaskList masks;
        masks.add(mask.get());
        // Road 0 sums directly and is the reference; road 1 uses the fast sums. Each road gets a
        // new filter, so no state passes from one to the other.
        for (int road = 0; road < 2; ++road) {
            Pinsel::FilterOutFocus3 blur;
            blur.radius = c.r;
            blur.radiusX = blur.radiusY = c.grid;
            blur.gridSampling = c.sampling;
            blur.sharpen = c.sharpen;
            blur.fastSums = static_cast<uint8_t>(road);
            blur.buildKernel();
            Pinsel host(targets[road].get(), nullptr);
            blur.start(host);
            blur.apply(host, masks, nullptr, nullptr);
        }
        for (FBitmap *b : {targets[0].get(), targets[1].get()})
            ASSERT_NE(b, nullptr);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            std::vector<uint16_t> a[4], b[4];
            uint16_t *pa[3], *pb[3];
            for (int k = 0; k < 4; ++k) {
                // Sized before the pointers are taken below, because a resize may move the
                // storage.
                a[k].resize(static_cast<size_t>(w));
                b[k].resize(static_cast<size_t>(w));
            }
            for (int k = 0; k < 3; ++k) {
                pa[k] = a[k].data();
                pb[k] = b[k].data();
            }
            targets[0]->readSpan(Point(0, y), w, pa);
            targets[1]->readSpan(Point(0, y), w, pb);
            uint16_t *qa[1] = {a[3].data()}, *qb[1] = {b[3].data()};
            targets[0]->alphaMask->readSpan(Point(0, y), w, qa);
            targets[1]->alphaMask->readSpan(Point(0, y), w, qb);
            // Planes 0 to 2 are the colours and plane 3 is the alpha. Unselected pixels are
            // compared as well.
            for (int k = 0; k < 4; ++k)
                for (int x = 0; x < w; ++x)
                    if (a[k][x] != b[k][x] && wrong++ < 3)
                        ADD_FAILURE() << "plane " << k << " at " << x << ", " << y << ": " << b[k][x] << " direct "
                                      << a[k][x];
        }
        EXPECT_EQ(wrong, 0);
    }
    theGlobal.useMMX = savedMMX;
}

} // namespace

namespace {

// A neighbourhood filter whose rows stay as they were read.
class Unchanged : public Pinsel::FilterBuff {
public:
    Unchanged() : FilterBuff(0, 0) {}
};

// Colour similarity (edge mode 5) through a whole run: the layer's alpha
// against the independent Python model, at every threshold and inverted.
TEST(EdgeMeasures, ColourSimilarityScalesTheAlphaAsTheModel)
{
    const std::vector<uint8_t> d = readFixture("similarity.bin");
    ASSERT_GT(d.size(), 4u);
    size_t at = 0;
    const int cases = take<int32_t>(d, at);
    for (int c = 0; c < cases; ++c) {
        const int w = take<int32_t>(d, at), h = take<int32_t>(d, at);
        const int t = take<int32_t>(d, at), invert = take<int32_t>(d, at);
        // Four words are stored but only the first three are used as red, green and blue. The
        // fourth is read to keep the offset right.
        uint16_t ref[4];
        for (uint16_t &v : ref)
            v = take<uint16_t>(d, at);
        SCOPED_TRACE(testing::Message() << "threshold " << t << " invert " << invert);
        auto plane = [&]() {
            std::vector<uint16_t> p(static_cast<size_t>(w) * h);
            std::memcpy(p.data(), d.data() + at, 2 * p.size());
            at += 2 * p.size();
            return p;
        };
        const std::vector<uint16_t> rgb[3] = {plane(), plane(), plane()};
        // Alpha comes before the expected result in the record, and the declaration reads them in
        // that order.
        const std::vector<uint16_t> alpha = plane(), want = plane();
        auto target = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
        target->createAlphaMask(0xFFFF, 16);
        for (int y = 0; y < h; ++y) {
            const size_t o = static_cast<size_t>(y) * w;
            const uint16_t *rows[3] = {&rgb[0][o], &rgb[1][o], &rgb[2][o]};
            target->writeSpan(Point(0, y), w, rows, false);
            const uint16_t *a[1] = {&alpha[o]};
            target->alphaMask->writeSpan(Point(0, y), w, a, false);
        }
        Unchanged f;
        f.edgeMode = 5;
        f.measureThreshold = static_cast<int16_t>(t);
        f.invertMeasure = static_cast<uint8_t>(invert);
        f.referenceColor.kind = ColorModel::KindRGB;
        f.referenceColor.red = ref[0];
        f.referenceColor.green = ref[1];
        f.referenceColor.blue = ref[2];
        Pinsel host(target.get(), nullptr);
        // The list stays empty, so no selection takes part, and every alpha sample is compared
        // below.
        MaskList all;
        ASSERT_TRUE(f.apply(host, all, nullptr, nullptr));
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            std::vector<uint16_t> got(static_cast<size_t>(w));
            uint16_t *rows[1] = {got.data()};
            target->alphaMask->readSpan(Point(0, y), w, rows);
            for (int x = 0; x < w; ++x)
                if (got[x] != want[static_cast<size_t>(y) * w + x] && wrong++ < 3)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << got[x] << " want "
                                  << want[static_cast<size_t>(y) * w + x];
        }
        EXPECT_EQ(wrong, 0);
        // The colours stay.
        std::vector<uint16_t> r(static_cast<size_t>(w)), g(r), b(r);
        // readSpan fills all three planes, but only green in the middle row is compared.
        uint16_t *rows[3] = {r.data(), g.data(), b.data()};
        target->readSpan(Point(0, h / 2), w, rows);
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(g[x], rgb[1][static_cast<size_t>(h / 2) * w + x]);
    }
    EXPECT_EQ(at, d.size());
}

} // namespace
