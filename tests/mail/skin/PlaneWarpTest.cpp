// Drawing a plane set into a quadrilateral: the rules' own cases, and
// random quadrilaterals against the independent double-precision model of
// tools/make-warp-fixtures.
#include "mail/skin/PlaneWarp.h"
#include "mail/skin/SkinPlane8.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using QZ::IntRect;
using QZ::SkinPlane8;
using QZ::SkinPlaneSet;
using FPt = QZ::TmpPoint<float>;
using Pt = SkinPlane8::Point;

// Corners keep the order given. The cases below list them as top left, top right, bottom right,
// bottom left, and the source's own corners land on them in that order.
QZ::TmpPolygon<float> quadOf(std::initializer_list<FPt> corners)
{
    QZ::TmpPolygon<float> q;
    for (const FPt &p : corners)
        q.add(p);
    return q;
}

// Takes the first plane's values row by row, at least w * h of them. The other two planes are 10
// and 20 higher, so planes mixed up by the code under test give wrong numbers. Values above 235
// would wrap in the third plane.
SkinPlaneSet setOf(int w, int h, const std::vector<int> &red)
{
    SkinPlaneSet s;
    s.reset(3, w, h);
    for (int i = 0; i < 3; ++i) {
        s[i].allocate(false);
        for (int k = 0; k < w * h; ++k)
            s[i].data[k] = static_cast<uint8_t>(red[k] + 10 * i);
    }
    return s;
}

std::string fixture(const char *name) { return QZTest::treePath(QZ_SKIN_FIXTURES, name); }

TEST(PlaneWarp, TheRulesOwnCases)
{
    const SkinPlaneSet src = setOf(2, 2, {10, 80, 150, 220});
    {
        // 2 x 2 onto (0, 0)-(4, 4): 4 x 4 with the corner pixels kept.
        SkinPlaneSet d;
        SkinPlane8 dmask;
        // Starts away from the expected (0, 0), so the check fails if the call leaves the origin
        // unwritten.
        FPt origin(9, 9);
        ASSERT_TRUE(QZ::warpPlaneSet(quadOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), src, nullptr, d, &dmask, &origin, false,
                                     nullptr));
        ASSERT_EQ(d.count, 3);
        EXPECT_EQ(d.width(), 4);
        EXPECT_EQ(d.height(), 4);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        for (int i = 0; i < 3; ++i) {
            // The offset separates the planes: in the third, the four corners read 30, 100, 170
            // and 240.
            EXPECT_EQ(d[i].getValue(Pt(0, 0)), 10 + 10 * i);
            EXPECT_EQ(d[i].getValue(Pt(3, 0)), 80 + 10 * i);
            EXPECT_EQ(d[i].getValue(Pt(0, 3)), 150 + 10 * i);
            EXPECT_EQ(d[i].getValue(Pt(3, 3)), 220 + 10 * i);
        }
        // Without a source mask the destination mask is sized, not written.
        EXPECT_EQ(dmask.width, 4);
        EXPECT_EQ(dmask.getValue(Pt(1, 1)), 0);
    }
    {
        // (0.5, 0.5)-(3.5, 3.5): 4 x 4 (the largest x is not whole) at (0, 0).
        SkinPlaneSet d;
        FPt origin(9, 9);
        ASSERT_TRUE(QZ::warpPlaneSet(quadOf({{0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 3.5f}, {0.5f, 3.5f}}), src, nullptr, d,
                                     nullptr, &origin, false, nullptr));
        EXPECT_EQ(d.width(), 4);
        EXPECT_EQ(d.height(), 4);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
    }
    {
        // A clip that misses: false, the destination untouched.
        SkinPlaneSet d = setOf(1, 1, {77});
        // The quadrilateral ends at 4 and the clip starts at 10, so they share no pixel.
        const IntRect clip(10, 10, 20, 20);
        EXPECT_FALSE(QZ::warpPlaneSet(quadOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), src, nullptr, d, nullptr, nullptr,
                                      false, &clip));
        EXPECT_EQ(d.width(), 1);
        EXPECT_EQ(d[0].getValue(Pt(0, 0)), 77);
        // A mask of another size than the source: false too.
        SkinPlane8 wrong(3, 2, 255);
        // Only the width differs, 3 against 2. The 77 from above is still in d and serves to show
        // that this call leaves it alone as well.
        EXPECT_FALSE(QZ::warpPlaneSet(quadOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), src, &wrong, d, nullptr, nullptr, false,
                                      nullptr));
        EXPECT_EQ(d[0].getValue(Pt(0, 0)), 77);
    }
    {
        // A mask of 0 everywhere leaves every plane at 0.
        SkinPlaneSet d;
        SkinPlane8 dmask;
        const SkinPlane8 none(2, 2, 0);
        // One corner lies at x = -1 and no side is upright, so the zero result is checked on a
        // slanted shape too.
        ASSERT_TRUE(QZ::warpPlaneSet(quadOf({{0, 0}, {5, 1}, {4, 6}, {-1, 4}}), src, &none, d, &dmask, nullptr, false,
                                     nullptr));
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < d.height(); ++y)
                for (int x = 0; x < d.width(); ++x)
                    ASSERT_EQ(d[i].getValue(Pt(x, y)), 0);
    }
    {
        // A clip that cuts the far side off keeps its last column (mended):
        // 0..8 clipped to columns 0..3 gives four of them.
        SkinPlaneSet d;
        const IntRect clip(0, 0, 3, 8);
        FPt origin;
        ASSERT_TRUE(QZ::warpPlaneSet(quadOf({{0, 0}, {8, 0}, {8, 8}, {0, 8}}), src, nullptr, d, nullptr, &origin, false,
                                     &clip));
        EXPECT_EQ(d.width(), 4);
        EXPECT_EQ(d.height(), 8);
        // No source pixel is 0, so a 0 here would mean that the last column was sized but never
        // drawn.
        EXPECT_NE(d[0].getValue(Pt(3, 2)), 0);
        // Both edge columns count: 2, 3, 4 and 5 make the width of 4. The origin moves to the
        // clip's corner, since the quadrilateral itself starts further up and left.
        const IntRect inner(2, 3, 5, 6);
        ASSERT_TRUE(QZ::warpPlaneSet(quadOf({{0, 0}, {8, 0}, {8, 8}, {0, 8}}), src, nullptr, d, nullptr, &origin, false,
                                     &inner));
        EXPECT_EQ(d.width(), 4);
        EXPECT_EQ(origin.x, 2);
        EXPECT_EQ(origin.y, 3);
    }
    {
        // Nearest: every destination pixel one of the source's.
        SkinPlaneSet d;
        SkinPlane8 dmask;
        const SkinPlane8 cover(2, 2, 200);
        ASSERT_TRUE(
            QZ::warpPlaneSet(quadOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), src, &cover, d, &dmask, nullptr, true, nullptr));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int v = d[0].getValue(Pt(x, y));
                // Blending would give values in between, such as 45 halfway from 10 to 80.
                EXPECT_TRUE(v == 10 || v == 80 || v == 150 || v == 220) << v;
                EXPECT_EQ(dmask.getValue(Pt(x, y)), 200);
            }
    }
}

TEST(PlaneWarp, PolygonFromRect)
{
    // The right and bottom edges are used as they are, 5 and 7, not reduced to the last pixel
    // inside. The second argument ends up in closed.
    const QZ::TmpPolygon<float> p = QZ::polygonFromRect(IntRect(1, 2, 5, 7), true);
    ASSERT_EQ(p.count, 4);
    EXPECT_TRUE(p.closed);
    const FPt expect[4] = {{1, 2}, {5, 2}, {5, 7}, {1, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.items[i].x, expect[i].x);
        EXPECT_EQ(p.items[i].y, expect[i].y);
    }
    // An empty rectangle gives no points at all, rather than four equal ones.
    EXPECT_EQ(QZ::polygonFromRect(IntRect(), false).count, 0);
}

// Reads raw values in the machine's own layout, so T must be a plain type. A short read only
// clears ok and reading goes on, which lets a caller read a whole record and check once. The
// caller must check f before the first read. Copying is barred because two owners would close the
// same file twice.
struct File {
    explicit File(const std::string &path) : f(std::fopen(path.c_str(), "rb")) {}
    ~File()
    {
        if (f)
            std::fclose(f);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    template <typename T>
    T get()
    {
        // Zeroed first, so a read at the end of the file returns 0 and not an indeterminate value.
        T v{};
        if (std::fread(&v, sizeof v, 1, f) != 1)
            ok = false;
        return v;
    }
    std::vector<uint8_t> bytes(size_t n)
    {
        std::vector<uint8_t> v(n);
        if (n && std::fread(v.data(), 1, n, f) != n)
            ok = false;
        return v;
    }
    FILE *f;
    bool ok = true;
};

// The order of the reads is the file format. Each case holds the flags, four corners, the source
// size, three planes and, if flagged, a mask; then come the expected size and origin, one byte per
// row and five bytes per pixel. A change here needs the same change in the fixture's writer.
TEST(PlaneWarp, EqualsTheIndependentModel)
{
    File in(fixture("warp.bin"));
    ASSERT_TRUE(in.f) << fixture("warp.bin");
    const int cases = in.get<int32_t>();
    // A file with a count of 0 would otherwise pass without testing anything.
    ASSERT_GT(cases, 50);
    int compared = 0;
    for (int n = 0; n < cases; ++n) {
        const bool hasMask = in.get<int32_t>() & 1;
        QZ::TmpPolygon<float> quad;
        for (int i = 0; i < 4; ++i) {
            // Two separate variables fix the order of the reads. As two arguments of one call they
            // could be evaluated in either order, swapping x and y.
            const float x = in.get<float>(), y = in.get<float>();
            quad.add(FPt(x, y));
        }
        const int W = in.get<int32_t>(), H = in.get<int32_t>();
        SkinPlaneSet src;
        src.reset(3, W, H);
        for (int i = 0; i < 3; ++i) {
            const auto b = in.bytes(static_cast<size_t>(W) * H);
            src[i].allocate(false);
            std::copy(b.begin(), b.end(), src[i].data);
        }
        SkinPlane8 mask(W, H, 0);
        if (hasMask) {
            const auto b = in.bytes(static_cast<size_t>(W) * H);
            mask.allocate(false);
            std::copy(b.begin(), b.end(), mask.data);
        }
        const int w = in.get<int32_t>(), h = in.get<int32_t>();
        const float ox = in.get<float>(), oy = in.get<float>();
        // A nonzero byte marks a row in which the two sides may disagree about which pixels are
        // covered.
        const auto near = in.bytes(static_cast<size_t>(h));
        const auto expect = in.bytes(static_cast<size_t>(w) * h * 5);
        // Covers every read of this case, so no warp runs on data cut short.
        ASSERT_TRUE(in.ok) << "case " << n;

        SkinPlaneSet d;
        SkinPlane8 dmask;
        FPt origin;
        ASSERT_TRUE(QZ::warpPlaneSet(quad, src, hasMask ? &mask : nullptr, d, &dmask, &origin, false, nullptr))
            << "case " << n;
        ASSERT_EQ(d.width(), w) << "case " << n;
        ASSERT_EQ(d.height(), h) << "case " << n;
        EXPECT_EQ(origin.x, ox);
        EXPECT_EQ(origin.y, oy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Five bytes per pixel: covered or not, the three planes, the mask. With w = 4,
                // the pixel (1, 2) starts at (2 * 4 + 1) * 5 = 45.
                const uint8_t *e = &expect[(static_cast<size_t>(y) * w + x) * 5];
                // Coverage is judged by the first plane alone, so outside the marked rows the
                // fixture's covered pixels must not come out as 0 there.
                const bool ours = d[0].getValue(Pt(x, y)) != 0;
                if (!near[y]) {
                    ASSERT_EQ(ours, e[0] != 0) << "case " << n << " at " << x << "," << y;
                }
                // Only marked rows can get here with one side covered and the other not; such a
                // pixel has no pair of values to compare.
                if (!ours || !e[0])
                    continue;
                // The bytes widen to int before the subtraction, so the difference may be
                // negative. One step either way is allowed for rounding.
                for (int i = 0; i < 3; ++i)
                    ASSERT_LE(std::abs(d[i].getValue(Pt(x, y)) - e[1 + i]), 1)
                        << "case " << n << " plane " << i << " at " << x << "," << y;
                if (hasMask) {
                    ASSERT_LE(std::abs(dmask.getValue(Pt(x, y)) - e[4]), 1)
                        << "case " << n << " mask at " << x << "," << y;
                }
                ++compared;
            }
    }
    // Guards against the skips above leaving almost nothing compared.
    EXPECT_GT(compared, 10000);
}

} // namespace
