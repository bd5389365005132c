// The skin planes' rules as tables: fills, copies, blends, the coverage
// union, tiling, turns, scaling, polygon coverage and the plane-set
// compositing, with the uniform shortcut checked wherever a result is
// uniform.
#include "mail/skin/SkinPlane8.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Polygon.h"
#include "mail/skin/SkinGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using QZ::IntRect;
using QZ::SkinPlane8;
using QZ::SkinPlaneSet;
using Pt = SkinPlane8::Point;

// A plane with bytes from rows of values.
SkinPlane8 planeOf(int w, int h, const std::vector<int> &v)
{
    SkinPlane8 p(w, h, 0);
    p.allocate(false);
    for (int i = 0; i < w * h; ++i)
        p.data[i] = static_cast<uint8_t>(v[i]);
    return p;
}

std::vector<int> pixels(const SkinPlane8 &p)
{
    std::vector<int> v;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v.push_back(p.getValue(Pt(x, y)));
    return v;
}

// Every pixel x, y of a w x h plane as f(x, y).
template <typename F>
SkinPlane8 planeFrom(int w, int h, F f)
{
    SkinPlane8 p(w, h, 0);
    p.allocate(false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.data[y * w + x] = static_cast<uint8_t>(f(x, y));
    return p;
}

int blendRule(int c, int s, int o)
{
    const int w = o + (o >> 7);
    return c + static_cast<int>(std::floor((s - c) * w / 256.0));
}

// Both roads of every case: the plain rules and, with the MMX switch on, the
// vector kernels, which must give the same bytes.
class SkinPlane8Roads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        saved_ = QZ::SkinGraphics::instance().useMMX;
        QZ::SkinGraphics::instance().useMMX = GetParam();
    }
    void TearDown() override { QZ::SkinGraphics::instance().useMMX = saved_; }

private:
    bool saved_ = false;
};

TEST_P(SkinPlane8Roads, FillRectKeepsUniformWholePlanes)
{
    struct Case {
        int start;
        IntRect rect;
        int v, o;
        bool uniform;
        int corner, inside;
    } cases[] = {
        // 255 at 128 over 0: 128' = 129, 255 * 129 >> 8 = 128.
        {0, IntRect(0, 0, 39, 29), 255, 128, true, 128, 128},
        {0, IntRect(39, 29, 0, 0), 200, 255, true, 200, 200}, // corners swapped
        {0, IntRect(-5, -5, 100, 100), 7, 255, true, 7, 7},   // clipped to the whole
        {10, IntRect(5, 5, 9, 9), 10, 128, true, 10, 10},     // already that value
        {0, IntRect(5, 5, 9, 9), 90, 255, false, 0, 90},
        {100, IntRect(5, 5, 9, 9), 0, 64, false, 100, blendRule(100, 0, 64)},
        {0, IntRect(40, 0, 50, 10), 90, 255, true, 0, 0}, // misses the plane
    };
    for (const Case &c : cases) {
        SkinPlane8 p(40, 30, static_cast<uint8_t>(c.start));
        p.fillRect(c.rect, static_cast<uint8_t>(c.v), static_cast<uint8_t>(c.o));
        EXPECT_EQ(p.data == nullptr, c.uniform) << c.v << " " << c.o;
        EXPECT_EQ(p.getValue(Pt(0, 0)), c.corner);
        EXPECT_EQ(p.getValue(Pt(7, 7)), c.inside);
    }
    IntRect invalid;
    SkinPlane8 p(4, 4, 0);
    p.fillRect(invalid, 9, 255);
    EXPECT_EQ(p.getValue(Pt(0, 0)), 0);
    // A whole fill at 255 drops the bytes a plane had.
    SkinPlane8 q = planeOf(2, 2, {1, 2, 3, 4});
    q.fillRect(IntRect(0, 0, 1, 1), 9, 255);
    EXPECT_EQ(q.data, nullptr);
    EXPECT_EQ(q.value, 9);
}

TEST_P(SkinPlane8Roads, BlendFollowsTheRuleForEveryPair)
{
    // Every value against every weight, through a row long enough for the
    // vector kernels and their tails.
    for (int o : {0, 1, 64, 127, 128, 129, 200, 254, 255}) {
        SkinPlane8 d = planeFrom(256, 3, [](int x, int) { return x; });
        SkinPlane8 s = planeFrom(256, 3, [](int x, int y) { return (x * 7 + y * 91) & 255; });
        const SkinPlane8 mask(256, 3, static_cast<uint8_t>(o));
        d.blendThroughMask(Pt(0, 0), Pt(0, 0), Pt(0, 0), 256, 3, s, mask, false);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(d.getValue(Pt(x, y)), blendRule(x, (x * 7 + y * 91) & 255, o)) << o << " " << x;
    }
}

TEST_P(SkinPlane8Roads, BlendThroughMaskByMaskKind)
{
    const SkinPlane8 src = planeFrom(37, 5, [](int x, int y) { return 3 * x + 20 * y; });
    const SkinPlane8 soft = planeFrom(37, 5, [](int x, int y) { return (x * 29 + y * 13) % 256; });
    const SkinPlane8 hardMask = planeFrom(37, 5, [](int x, int) { return x % 3 ? 255 : 0; });
    const SkinPlane8 base = planeFrom(37, 5, [](int x, int y) { return 200 - x - y; });
    struct Case {
        const char *name;
        const SkinPlane8 *mask;
        bool uniformSource;
        bool hard;
    };
    const SkinPlane8 zero(37, 5, 0), full(37, 5, 255), half(37, 5, 100);
    const Case cases[] = {{"uniform 0", &zero, false, false},        {"uniform 255", &full, false, false},
                          {"uniform 100", &half, false, false},      {"soft", &soft, false, false},
                          {"soft, value", &soft, true, false},       {"hard, value", &hardMask, true, true},
                          {"uniform 100, value", &half, true, false}};
    for (const Case &c : cases) {
        SkinPlane8 d = base;
        const SkinPlane8 value(37, 5, 77);
        const SkinPlane8 &s = c.uniformSource ? value : src;
        d.blendThroughMask(Pt(0, 0), Pt(0, 0), Pt(0, 0), 37, 5, s, *c.mask, c.hard);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                const int m = c.mask->getValue(Pt(x, y)), b = base.getValue(Pt(x, y)), sv = s.getValue(Pt(x, y));
                int expect = m == 0 ? b : m == 255 ? sv : c.hard ? b : blendRule(b, sv, m);
                ASSERT_EQ(d.getValue(Pt(x, y)), expect) << c.name << " " << x << "," << y;
            }
    }
    // A uniform mask of 0 leaves a uniform plane without bytes.
    SkinPlane8 u(10, 10, 3);
    u.blendThroughMask(Pt(0, 0), Pt(0, 0), Pt(0, 0), 10, 10, src, zero, false);
    EXPECT_EQ(u.data, nullptr);
}

TEST_P(SkinPlane8Roads, UniformBlendsOfPartOfAPlaneChangeOnlyThatPart)
{
    // Mended: a uniform destination blended in part keeps its value
    // elsewhere.
    SkinPlane8 d(8, 8, 0);
    const SkinPlane8 s(8, 8, 200), g(8, 8, 128);
    d.blendThroughMask(Pt(0, 0), Pt(2, 2), Pt(0, 0), 3, 3, s, g, false);
    EXPECT_EQ(d.getValue(Pt(0, 0)), 0);
    EXPECT_EQ(d.getValue(Pt(3, 3)), blendRule(0, 200, 128));
    // The whole of it stays uniform.
    SkinPlane8 e(8, 8, 0);
    e.blendThroughMask(Pt(0, 0), Pt(0, 0), Pt(0, 0), 8, 8, s, g, false);
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(e.value, blendRule(0, 200, 128));
}

TEST_P(SkinPlane8Roads, AddCoverageUnitesAndShares)
{
    // 128 over 128: r = 127 * 127 >> 8 = 63, u = 192; share 128 * 255 / 192.
    struct Case {
        int a, b;
        int union_, share;
    } cases[] = {
        {128, 128, 192, 170}, {0, 77, 77, 255},     {255, 77, 255, 77}, {77, 0, 77, 0},
        {77, 255, 255, 255},  {200, 100, 222, 114}, {1, 1, 2, 127},     {254, 254, 255, 254},
    };
    for (const Case &c : cases) {
        // As bytes on both sides (the per-pixel road) over a long row.
        SkinPlane8 a = planeFrom(40, 2, [&](int x, int) { return x == 39 ? 9 : c.a; });
        const SkinPlane8 b = planeFrom(40, 2, [&](int, int) { return c.b; });
        SkinPlane8 share(40, 2, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 40, 2, b, share, true);
        EXPECT_EQ(a.getValue(Pt(3, 1)), c.union_) << c.a << " " << c.b;
        EXPECT_EQ(share.getValue(Pt(3, 1)), c.share) << c.a << " " << c.b;
        // Without update the coverage stays.
        SkinPlane8 keep = planeFrom(40, 2, [&](int, int) { return c.a; });
        keep.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 40, 2, b, share, false);
        EXPECT_EQ(keep.getValue(Pt(3, 1)), c.a);
        EXPECT_EQ(share.getValue(Pt(3, 1)), c.share);
    }
}

TEST_P(SkinPlane8Roads, AddCoverageSpecialCases)
{
    const SkinPlane8 src = planeOf(3, 1, {0, 100, 255});
    {
        // Over uniform 0: the source itself, shares 255 wherever it covers.
        SkinPlane8 a(3, 1, 0), share(3, 1, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, src, share, true);
        EXPECT_EQ(pixels(a), (std::vector<int>{0, 100, 255}));
        EXPECT_EQ(pixels(share), (std::vector<int>{0, 255, 255}));
    }
    {
        // Over uniform 255: unchanged (no bytes), the shares the source.
        SkinPlane8 a(3, 1, 255), share(3, 1, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, src, share, true);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(pixels(share), (std::vector<int>{0, 100, 255}));
    }
    {
        // A uniform source of 0 or 255 and a uniform one over a uniform
        // coverage keep everything uniform.
        SkinPlane8 a(3, 1, 128), share(3, 1, 9);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, SkinPlane8(3, 1, 0), share, true);
        EXPECT_EQ(a.value, 128);
        EXPECT_EQ(share.data, nullptr);
        EXPECT_EQ(share.value, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, SkinPlane8(3, 1, 128), share, true);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(a.value, 192);
        EXPECT_EQ(share.value, 170);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, SkinPlane8(3, 1, 255), share, true);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(a.value, 255);
        EXPECT_EQ(share.value, 255);
    }
    {
        // A uniform source over part of a uniform coverage (mended): only
        // that part takes the union.
        SkinPlane8 a(4, 1, 0), share(2, 1, 0);
        a.addCoverage(Pt(0, 0), Pt(1, 0), Pt(0, 0), 2, 1, SkinPlane8(2, 1, 128), share, true);
        const int u = 255 - ((255 * 127) >> 8) - (((255 * 127) >> 8) >> 7);
        EXPECT_EQ(pixels(a), (std::vector<int>{0, u, u, 0}));
        EXPECT_EQ(share.value, 128 * 255 / u);
    }
    {
        // A uniform source over bytes: the union per pixel.
        SkinPlane8 a = planeOf(2, 1, {0, 128}), share(2, 1, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 2, 1, SkinPlane8(2, 1, 128), share, true);
        EXPECT_EQ(pixels(a), (std::vector<int>{129, 192}));
        EXPECT_EQ(pixels(share), (std::vector<int>{253, 170}));
    }
    {
        // A share position replaces the clipped share point.
        SkinPlane8 a(3, 1, 0), share(5, 1, 0);
        const Pt at(2, 0);
        a.addCoverage(Pt(0, 0), Pt(0, 0), Pt(0, 0), 3, 1, src, share, true, &at);
        EXPECT_EQ(pixels(share), (std::vector<int>{0, 0, 0, 255, 255}));
    }
}

TEST_P(SkinPlane8Roads, BlitCopiesAndKeepsUniformsUniform)
{
    // Onto itself one pixel right and down: the copy of a snapshot.
    SkinPlane8 p = planeFrom(5, 4, [](int x, int y) { return 10 * y + x; });
    p.blit(Pt(0, 0), Pt(1, 1), 4, 3, p);
    EXPECT_EQ(pixels(p), (std::vector<int>{0, 1, 2, 3, 4, 10, 0, 1, 2, 3, 20, 10, 11, 12, 13, 30, 20, 21, 22, 23}));
    // And back up and left.
    SkinPlane8 q = planeFrom(4, 3, [](int x, int y) { return 10 * y + x; });
    q.blit(Pt(1, 1), Pt(0, 0), 3, 2, q);
    EXPECT_EQ(pixels(q), (std::vector<int>{11, 12, 13, 3, 21, 22, 23, 13, 20, 21, 22, 23}));
    // Uniform sources: the whole plane becomes uniform, a part takes bytes.
    SkinPlane8 r = planeOf(2, 2, {1, 2, 3, 4});
    r.blit(Pt(0, 0), Pt(0, 0), 2, 2, SkinPlane8(2, 2, 6));
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.value, 6);
    r.blit(Pt(0, 0), Pt(1, 0), 5, 5, SkinPlane8(9, 9, 8));
    EXPECT_EQ(pixels(r), (std::vector<int>{6, 8, 6, 8}));
}

TEST_P(SkinPlane8Roads, NegativePositionsClipOnEveryPlane)
{
    const SkinPlane8 src = planeFrom(4, 4, [](int x, int y) { return 1 + x + 4 * y; });
    const SkinPlane8 mask(4, 4, 255);
    struct Case {
        Pt s, d, m;
        std::vector<int> expect;
    } cases[] = {
        // The destination at (-1, -1): the source moves to (1, 1).
        {Pt(0, 0), Pt(-1, -1), Pt(0, 0), {6, 7, 8, 0, 10, 11, 12, 0, 14, 15, 16, 0, 0, 0, 0, 0}},
        // The source at (-2, 0): the destination moves right by two.
        {Pt(-2, 0), Pt(0, 0), Pt(0, 0), {0, 0, 1, 2, 0, 0, 5, 6, 0, 0, 9, 10, 0, 0, 13, 14}},
        // The mask at (0, -3): everything moves down by three.
        {Pt(0, 0), Pt(0, 0), Pt(0, -3), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 14, 15, 16}},
    };
    for (const Case &c : cases) {
        SkinPlane8 d(4, 4, 0);
        d.blendThroughMask(c.s, c.d, c.m, 4, 4, src, planeFrom(4, 4, [](int, int) { return 255; }), false);
        EXPECT_EQ(pixels(d), c.expect);
        SkinPlane8 b(4, 4, 0);
        if (c.m.y == 0) {
            b.blit(c.s, c.d, 4, 4, src);
            EXPECT_EQ(pixels(b), c.expect);
        }
    }
    (void)mask;
}

TEST_P(SkinPlane8Roads, TilesMirrorsAndTurns)
{
    const SkinPlane8 src = planeOf(3, 2, {1, 2, 3, 4, 5, 6});
    {
        // A quarter turn clockwise: 2 x 3, the top-left at the top right.
        SkinPlane8 d(7, 7, 9);
        src.copyRotated(d, 1);
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(pixels(d), (std::vector<int>{4, 1, 5, 2, 6, 3}));
        src.copyRotated(d, 3);
        EXPECT_EQ(pixels(d), (std::vector<int>{3, 6, 2, 5, 1, 4}));
        src.copyRotated(d, 2);
        EXPECT_EQ(pixels(d), (std::vector<int>{6, 5, 4, 3, 2, 1}));
        src.copyRotated(d, 0);
        EXPECT_EQ(pixels(d), pixels(src));
    }
    {
        SkinPlane8 d;
        src.copyMirrored(d, true, false);
        EXPECT_EQ(pixels(d), (std::vector<int>{3, 2, 1, 6, 5, 4}));
        src.copyMirrored(d, false, true);
        EXPECT_EQ(pixels(d), (std::vector<int>{4, 5, 6, 1, 2, 3}));
        SkinPlane8 self = src;
        self.copyMirrored(self, true, true);
        EXPECT_EQ(pixels(self), (std::vector<int>{6, 5, 4, 3, 2, 1}));
        // A uniform plane turns into a uniform one of the turned size.
        SkinPlane8(3, 2, 5).copyRotated(d, 1);
        EXPECT_EQ(d.data, nullptr);
        EXPECT_EQ(d.value, 5);
        EXPECT_EQ(d.width, 2);
    }
    {
        // tileFrom with a negative origin: the mathematical remainder.
        SkinPlane8 d(5, 3, 0);
        d.tileFrom(Pt(-1, 1), src);
        EXPECT_EQ(pixels(d), (std::vector<int>{5, 6, 4, 5, 6, 2, 3, 1, 2, 3, 5, 6, 4, 5, 6}));
    }
    {
        // tileRect from the destination's corner, cut at its far sides;
        // pixels off the plane left out, the copies keeping their places.
        SkinPlane8 d(6, 3, 0);
        d.tileRect(IntRect(1, 0, 2, 1), IntRect(-1, 0, 5, 2), src);
        EXPECT_EQ(pixels(d), (std::vector<int>{3, 2, 3, 2, 3, 2, 6, 5, 6, 5, 6, 5, 3, 2, 3, 2, 3, 2}));
        SkinPlane8 e(4, 4, 0);
        e.tileRect(IntRect(1, 0, 3, 1), IntRect(0, 0, 3, 3), src); // source outside its plane
        EXPECT_EQ(e.data, nullptr);
        e.tileRect(IntRect(1, 1, 0, 0), IntRect(0, 0, 3, 3), src); // not normalised
        EXPECT_EQ(e.data, nullptr);
    }
}

TEST_P(SkinPlane8Roads, ScaleMultiplyAndCompact)
{
    struct Case {
        int p, f, expect;
    } cases[] = {{255, 128, 127}, {128, 128, 64}, {255, 1, 0}, {200, 254, 199}, {0, 77, 0}};
    for (const Case &c : cases) {
        SkinPlane8 p = planeOf(1, 1, {c.p});
        p.scale(static_cast<uint8_t>(c.f));
        EXPECT_EQ(p.getValue(Pt(0, 0)), c.expect) << c.p << " " << c.f;
    }
    SkinPlane8 u(4, 4, 255);
    u.scale(128);
    EXPECT_EQ(u.value, 128); // a uniform 255 takes the factor itself
    SkinPlane8 b = planeOf(2, 1, {9, 200});
    b.scale(255);
    EXPECT_EQ(pixels(b), (std::vector<int>{9, 200}));
    b.scale(0);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(b.modified, 0);

    SkinPlane8 m = planeOf(3, 1, {255, 128, 10});
    m.multiply(planeOf(3, 1, {128, 255, 0}));
    EXPECT_EQ(pixels(m), (std::vector<int>{127, 127, 0}));
    m.multiply(planeOf(2, 1, {0, 0})); // another size: nothing
    EXPECT_EQ(pixels(m), (std::vector<int>{127, 127, 0}));

    SkinPlane8 c = planeOf(2, 2, {7, 7, 7, 7});
    EXPECT_TRUE(c.compact());
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.value, 7);
    SkinPlane8 d = planeOf(2, 2, {7, 7, 7, 7});
    d.modified = 0;
    EXPECT_FALSE(d.compact()); // only planes marked modified are looked at
    SkinPlane8 e = planeOf(2, 1, {7, 8});
    EXPECT_FALSE(e.compact());
    EXPECT_EQ(e.modified, 0);
}

TEST_P(SkinPlane8Roads, PolygonCoverage)
{
    // A rectangle reaching past the right edge: every column covered,
    // the last one by the spans too (mended: the span ends at the width).
    QZ::TmpPolygon<float> rect;
    rect.add({2.0f, 1.0f});
    rect.add({12.0f, 1.0f});
    rect.add({12.0f, 4.0f});
    rect.add({2.0f, 4.0f});
    SkinPlane8 p(8, 6, 0);
    p.fillPolygon(rect);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(p.getValue(Pt(x, 2)), x >= 2 ? 255 : 0) << x;
    EXPECT_EQ(p.getValue(Pt(7, 0)), 0);
    // Half a pixel at the top row: coverage adds, saturating.
    QZ::TmpPolygon<float> half;
    half.add({0.0f, 0.5f});
    half.add({8.0f, 0.5f});
    half.add({8.0f, 1.0f});
    half.add({0.0f, 1.0f});
    p.fillPolygon(half);
    const int c = p.getValue(Pt(3, 0));
    EXPECT_NEAR(c, 128, 1);
    p.fillPolygon(half);
    EXPECT_EQ(p.getValue(Pt(3, 0)), 2 * c);
    p.fillPolygon(half);
    EXPECT_EQ(p.getValue(Pt(3, 0)), 255);
    // Hard: below 127 dropped, the rest 255.
    SkinPlane8 h(8, 6, 0);
    QZ::TmpPolygon<float> third;
    third.add({0.0f, 0.0f});
    third.add({8.0f, 0.0f});
    third.add({8.0f, 0.25f});
    third.add({0.0f, 0.25f});
    h.fillPolygon(third, 255, false, nullptr, true);
    EXPECT_EQ(h.getValue(Pt(3, 0)), 0);
    h.fillPolygon(half, 255, false, nullptr, true);
    EXPECT_EQ(h.getValue(Pt(3, 0)), 255);
    // A uniform 255 plane stays without bytes; one of another value equal to
    // the coverage still takes it (mended).
    SkinPlane8 full(8, 6, 255);
    full.fillPolygon(half);
    EXPECT_EQ(full.data, nullptr);
    SkinPlane8 same(8, 6, 128);
    same.fillPolygon(half);
    EXPECT_EQ(same.getValue(Pt(3, 0)), 255);
    EXPECT_EQ(same.getValue(Pt(3, 3)), 128);
}

TEST_P(SkinPlane8Roads, ComposePlaneSetByMaskKind)
{
    auto makeSet = [](int w, int h, int base) {
        SkinPlaneSet s;
        s.count = 3;
        for (int i = 0; i < 3; ++i)
            s[i] = planeFrom(w, h, [=](int x, int y) { return base + 40 * i + x + y; });
        return s;
    };
    const SkinPlaneSet src = makeSet(6, 4, 100);
    const SkinPlane8 soft = planeFrom(6, 4, [](int x, int y) { return 40 * x + y; });
    struct Case {
        const char *name;
        SkinPlane8 mask;
    } cases[] = {{"uniform 0", SkinPlane8(6, 4, 0)}, {"uniform 255", SkinPlane8(6, 4, 255)}, {"soft", soft}};
    for (const Case &c : cases) {
        SkinPlaneSet dst = makeSet(10, 8, 10);
        SkinPlane8 dmask = planeFrom(10, 8, [](int x, int) { return x * 20; });
        const SkinPlaneSet before = dst;
        const SkinPlane8 maskBefore = dmask;
        QZ::composePlaneSet(dst, dmask, Pt(3, 2), src, c.mask);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= 3 && x < 9 && y >= 2 && y < 6;
                const int b = inside ? c.mask.getValue(Pt(x - 3, y - 2)) : 0;
                const int a = maskBefore.getValue(Pt(x, y));
                int u = a, share = 0;
                if (b == 0) {
                } else if (b == 255) {
                    u = 255;
                    share = 255;
                } else if (a == 0) {
                    u = b;
                    share = 255;
                } else if (a == 255) {
                    share = b;
                } else {
                    const int r = ((255 - a) * (255 - b)) >> 8;
                    u = 255 - (r + (r >> 7));
                    share = b >= u ? 255 : b * 255 / u;
                }
                ASSERT_EQ(dmask.getValue(Pt(x, y)), u) << c.name << " " << x << "," << y;
                for (int i = 0; i < 3; ++i) {
                    const int d0 = before[i].getValue(Pt(x, y));
                    const int s0 = inside ? src[i].getValue(Pt(x - 3, y - 2)) : 0;
                    const int expect = share == 0 ? d0 : share == 255 ? s0 : blendRule(d0, s0, share);
                    ASSERT_EQ(dst[i].getValue(Pt(x, y)), expect) << c.name << " " << i << " " << x << "," << y;
                }
            }
    }
}

TEST_P(SkinPlane8Roads, ComposeColourAndOpaque)
{
    SkinPlaneSet dst;
    dst.reset(3, 8, 4);
    SkinPlane8 dmask(8, 4, 0);
    QZ::PlaneValues colour;
    colour.add(0xFF00);
    colour.add(0x80FF);
    colour.add(0x0000);
    const SkinPlane8 cover = planeOf(3, 1, {255, 0, 128});
    QZ::composeColour(dst, dmask, Pt(5, 3), colour, cover);
    EXPECT_EQ(dst[0].getValue(Pt(5, 3)), 255);
    EXPECT_EQ(dst[1].getValue(Pt(5, 3)), 0x80);
    EXPECT_EQ(dst[0].getValue(Pt(6, 3)), 0);
    EXPECT_EQ(dst[0].getValue(Pt(7, 3)), 255); // over coverage 0 the share is 255
    EXPECT_EQ(dmask.getValue(Pt(7, 3)), 128);
    EXPECT_EQ(dmask.getValue(Pt(4, 3)), 0);

    // Opaque: the source's colour wherever its mask is not 0.
    SkinPlaneSet base;
    base.reset(3, 4, 1);
    for (int i = 0; i < 3; ++i)
        base[i].fillRect(IntRect(0, 0, 3, 0), 50, 255);
    SkinPlaneSet src;
    src.count = 3;
    for (int i = 0; i < 3; ++i)
        src[i] = planeOf(3, 1, {200, 201, 202});
    QZ::composeOpaque(base, Pt(-1, 0), src, planeOf(3, 1, {1, 0, 255}));
    EXPECT_EQ(pixels(base[0]), (std::vector<int>{50, 202, 50, 50}));
    QZ::composeOpaque(base, Pt(1, 0), src, planeOf(3, 1, {1, 0, 255}));
    EXPECT_EQ(pixels(base[2]), (std::vector<int>{50, 200, 50, 202}));
}

TEST_P(SkinPlane8Roads, CopiesOwnTheirBytes)
{
    SkinPlane8 a = planeOf(2, 1, {1, 2});
    SkinPlane8 b = a;
    b.fillRect(IntRect(0, 0, 0, 0), 9, 255);
    EXPECT_EQ(pixels(a), (std::vector<int>{1, 2}));
    EXPECT_NE(a.data, b.data);
    SkinPlaneSet s;
    s.count = 1;
    s[0] = a;
    SkinPlaneSet t = s;
    t[0].fillRect(IntRect(1, 0, 1, 0), 7, 255);
    EXPECT_EQ(pixels(s[0]), (std::vector<int>{1, 2}));
    // A size change drops the bytes.
    a.setSize(3, 1);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.value, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, SkinPlane8Roads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Vector" : "Plain"; });

} // namespace
