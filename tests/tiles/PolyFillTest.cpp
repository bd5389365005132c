// Plane polygon fills: the integer even-odd fill against a brute-force
// reference, its degenerate shapes, the fill composited straight into four
// planes against the fill into a mask composited afterwards, and the anti-aliased fills' use of the
// scan converter (faked here: the converter belongs to the rasterizer).
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/scan/ScanPolygon.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/PolyFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

TmpPolygon<float> poly(std::initializer_list<FP> pts, bool closed = true)
{
    TmpPolygon<float> p(closed);
    for (const FP &q : pts)
        p.append(q);
    return p;
}

std::vector<uint8_t> samples(const Plane8 &p)
{
    std::vector<uint8_t> v;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v.push_back(p.getValue(Plane8::Point(x, y)));
    return v;
}

// Per pixel, from the edge list alone: the crossings of row k are those of
// the edges spanning y0 <= k < y1; a pixel is painted when an odd number of
// them lie left of it or one lies on it (spans include both ends).
std::vector<uint8_t> reference(const std::vector<TmpPolygon<float>> &shape, FP off, int w, int h, uint8_t value,
                               uint8_t background)
{
    struct E {
        long x0, y0, x1, y1;
    };
    std::vector<E> edges;
    for (const auto &pg : shape) {
        std::vector<std::pair<long, long>> v;
        for (int i = 0; i < pg.count; ++i) {
            const long X = static_cast<long>(static_cast<long double>(pg.items[i].x) + off.x);
            const long Y = static_cast<long>(static_cast<float>(static_cast<long double>(pg.items[i].y) + off.y));
            if (v.empty() || v.back() != std::make_pair(X, Y))
                v.emplace_back(X, Y);
        }
        if (pg.count < 2)
            continue;
        for (size_t i = 0; i < v.size(); ++i) {
            auto a = v[i], b = v[(i + 1) % v.size()];
            if (a.second == b.second)
                continue;
            if (a.second > b.second)
                std::swap(a, b);
            edges.push_back({a.first, a.second, b.first, b.second});
        }
    }
    std::vector<uint8_t> out(static_cast<size_t>(w * h), background);
    for (int k = 0; k < h; ++k) {
        std::vector<long> xs;
        for (const E &e : edges)
            if (e.y0 <= k && k < e.y1)
                xs.push_back(e.x0 + (k - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
        for (int x = 0; x < w; ++x) {
            int left = 0;
            bool on = false;
            for (long c : xs) {
                left += c < x;
                on |= c == x;
            }
            if ((left & 1) || on)
                out[static_cast<size_t>(k * w + x)] = value;
        }
    }
    return out;
}

TEST(PolyFill, SquarePaintsRowsZeroToThreeAndBothEndColumns)
{
    Plane8 p(8, 8, 0);
    p.fillPolygon(poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), nullptr, 200, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(p.getValue(Plane8::Point(x, y)), (y <= 3 && x <= 4) ? 200 : 0) << x << "," << y;
}

TEST(PolyFill, OffsetAndTruncationTowardZero)
{
    // -0.9 truncates to 0 and 2.9 to 2; with the offset (1, 1) the sums 0.1
    // and 3.9 truncate to 0 and 3.
    const auto square = poly({{-0.9f, -0.9f}, {2.9f, -0.9f}, {2.9f, 2.9f}, {-0.9f, 2.9f}});
    struct Case {
        bool offset;
        int lastRow, lastColumn;
    } cases[] = {{false, 1, 2}, {true, 2, 3}};
    for (const Case &c : cases) {
        Plane8 p(6, 6, 0);
        const FP off(1, 1);
        p.fillPolygon(square, c.offset ? &off : nullptr, 9, nullptr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(p.getValue(Plane8::Point(x, y)), (y <= c.lastRow && x <= c.lastColumn) ? 9 : 0)
                    << c.offset << " " << x << "," << y;
    }
}

TEST(PolyFill, DegenerateShapesLeaveThePlaneUntouched)
{
    const std::vector<TmpPolygon<float>> cases = {
        poly({{3, 3}}),                                  // one vertex
        poly({{3.1f, 3.2f}, {3.7f, 3.9f}, {3.5f, 3.0f}}), // every vertex on one integer point
        poly({{0, 2}, {5, 2}, {1, 2}}),                 // only horizontal edges
    };
    for (const auto &c : cases) {
        Plane8 p(8, 8, 7);
        p.fillPolygon(c, nullptr, 255, nullptr);
        EXPECT_EQ(p.data, nullptr);
        EXPECT_EQ(p.constant, 7);
    }
    Plane8 p(8, 8, 7);
    TmpPolyPolygon<float> empty;
    p.fillPolyPolygon(empty, nullptr, 255, nullptr);
    EXPECT_EQ(p.data, nullptr);
}

TEST(PolyFill, ShapeOutsideThePlaneStillGivesItSamples)
{
    Plane8 p(8, 8, 7);
    p.fillPolygon(poly({{0, 20}, {4, 20}, {4, 30}}), nullptr, 255, nullptr);
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(samples(p), std::vector<uint8_t>(64, 7));
}

TEST(PolyFill, AgreesWithBruteForceOnRandomPolygons)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-12.0f, 52.0f);
    PolyFillWork work; // reused across fills
    for (int iter = 0; iter < 300; ++iter) {
        const int w = 40, h = 30;
        std::vector<TmpPolygon<float>> shape;
        TmpPolyPolygon<float> set;
        const int polys = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < polys; ++k) {
            TmpPolygon<float> pg(rng() & 1);
            const int n = 1 + static_cast<int>(rng() % 9);
            for (int i = 0; i < n; ++i) {
                float x = coord(rng), y = coord(rng);
                if (rng() % 3 == 0) { // integer and repeated vertices too
                    x = std::floor(x);
                    y = std::floor(y);
                }
                pg.append(FP(x, y));
                if (rng() % 5 == 0)
                    pg.append(FP(x, y));
            }
            shape.push_back(pg);
            set.add(pg);
        }
        const FP off(static_cast<float>(rng() % 5) - 2.5f, static_cast<float>(rng() % 5) - 2.0f);
        Plane8 got(w, h, 3);
        if (polys == 1 && (iter & 1))
            got.fillPolygon(shape[0], &off, 250, (iter & 2) ? &work : nullptr);
        else
            got.fillPolyPolygon(set, &off, 250, &work);
        ASSERT_EQ(samples(got), reference(shape, off, w, h, 250, 3)) << "iteration " << iter;
    }
}

TEST(PolyFill, ManyCrossingsGrowTheBuffer)
{
    // A comb of 700 teeth: 1400 crossings on its rows.
    TmpPolygon<float> comb;
    comb.append(FP(0, 0));
    for (int i = 0; i < 700; ++i) {
        comb.append(FP(static_cast<float>(3 * i + 1), 10));
        comb.append(FP(static_cast<float>(3 * i + 2), 0));
    }
    comb.append(FP(2100, 0));
    comb.append(FP(2100, 12));
    comb.append(FP(0, 12));
    Plane8 p(2101, 12, 0);
    PolyFillWork work;
    p.fillPolygon(comb, nullptr, 1, &work);
    EXPECT_GE(work.crossingCapacity, 1400);
    std::vector<TmpPolygon<float>> shape{comb};
    EXPECT_EQ(samples(p), reference(shape, FP(0, 0), 2101, 12, 1, 0));
}

// The fake scan converter: reports one span and one pixel through the sinks.
struct FakeCall {
    int calls = 0;
    int full = 0;
    bool nonZero = false;
    int points = 0;
} fake;

} // namespace

namespace QZ {
void scanPolygon(const TmpPolygon<float> &polygon, PixelSink pixel, SpanSink span, void *context, int fullValue,
                 bool nonZero, const TmpPoint<float> *)
{
    ++fake.calls;
    fake.full = fullValue;
    fake.nonZero = nonZero;
    fake.points = polygon.count;
    span(context, 1, 4, 0, 100);
    pixel(context, 5, 1, 126);
}
void scanPolyPolygon(const TmpPolyPolygon<float> &polygons, PixelSink pixel, SpanSink span, void *context,
                     int fullValue, bool nonZero, const TmpPoint<float> *offset)
{
    scanPolygon(polygons.items[0], pixel, span, context, fullValue, nonZero, offset);
}
} // namespace QZ

namespace {

TEST(PolyFill, AntiAliasedFillsUseThePlaneSinks)
{
    Plane8 soft(8, 4, 0);
    soft.fillPolygonAA(poly({{0, 0}, {4, 0}, {4, 4}}), 255, true, nullptr, false);
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.full, 255);
    EXPECT_TRUE(fake.nonZero);
    EXPECT_EQ(fake.points, 3);
    EXPECT_EQ(soft.getValue(Plane8::Point(1, 0)), 100);
    EXPECT_EQ(soft.getValue(Plane8::Point(3, 0)), 100);
    EXPECT_EQ(soft.getValue(Plane8::Point(4, 0)), 0);
    EXPECT_EQ(soft.getValue(Plane8::Point(5, 1)), 126);

    // Hard: 100 and 126 are below 127 and paint nothing.
    Plane8 hard(8, 4, 0);
    TmpPolyPolygon<float> set;
    set.add(poly({{0, 0}, {4, 0}, {4, 4}}));
    hard.fillPolyPolygonAA(set, 255, false, nullptr, true);
    EXPECT_EQ(fake.calls, 2);
    EXPECT_FALSE(fake.nonZero);
    EXPECT_EQ(samples(hard), std::vector<uint8_t>(32, 0));
}

// The span road (coverAndSelectFill) against the mask road: the shape filled
// into a w x h mask of 0 and that mask composited by coverAndSelect, on
// either switch setting. The four planes start uniform or with samples, the
// mask lies anywhere from wholly off the planes to inside them, and the
// shapes include the degenerate ones; every sample and which planes took
// samples must agree, and the answer is whether the mask took samples.
TEST(PolyFill, SpansIntoFourPlanesMatchTheMaskRoad)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> coord(-12.0f, 52.0f);
    const int W = 36, H = 28;
    const std::vector<std::vector<TmpPolygon<float>>> fixed = {
        {poly({{3, 3}})},                                                  // one vertex
        {poly({{0, 2}, {5, 2}, {1, 2}})},                                  // only horizontal edges
        {},                                                                // an empty set
        {poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), poly({{10, 0}, {20, 0}, {20, 10}, {10, 10}})}, // touching spans
        {poly({{-30, -30}, {90, -30}, {90, 90}, {-30, 90}})},              // beyond every side
    };
    const int saved = theGlobal.useMMX;
    for (int vector = 0; vector < 2; ++vector) {
        theGlobal.useMMX = vector;
        PolyFillWork work;
        for (int iter = 0; iter < 400; ++iter) {
            std::vector<TmpPolygon<float>> shape;
            if (iter < static_cast<int>(fixed.size())) {
                shape = fixed[static_cast<size_t>(iter)];
            } else {
                const int polys = 1 + static_cast<int>(rng() % 3);
                for (int k = 0; k < polys; ++k) {
                    TmpPolygon<float> pg(rng() & 1);
                    const int n = 1 + static_cast<int>(rng() % 9);
                    for (int i = 0; i < n; ++i)
                        pg.append(FP(coord(rng), coord(rng)));
                    shape.push_back(pg);
                }
            }
            TmpPolyPolygon<float> set;
            for (const auto &pg : shape)
                set.add(pg);
            const bool several = shape.size() != 1 || (iter & 1);
            const int w = 1 + static_cast<int>(rng() % 44), h = 1 + static_cast<int>(rng() % 36);
            const Plane8::Point d(static_cast<int>(rng() % 90) - 45, static_cast<int>(rng() % 70) - 35);
            const FP off(static_cast<float>(rng() % 7) - 3.5f, static_cast<float>(rng() % 7) - 3.0f);
            const uint8_t values[3] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                       static_cast<uint8_t>(rng())};
            const bool withSamples = rng() & 1;
            auto start = [&](Plane8 (&p)[4]) {
                for (int i = 0; i < 4; ++i) {
                    p[i] = Plane8(W, H, static_cast<uint8_t>(20 * i));
                    if (withSamples)
                        for (int k = 0; k < 30; ++k)
                            p[i].setValue(Plane8::Point(static_cast<int>(rng() % W), static_cast<int>(rng() % H)),
                                          static_cast<uint8_t>(rng()));
                }
            };
            auto state = [](const Plane8 (&p)[4]) {
                std::vector<int> out;
                for (const Plane8 &q : p) {
                    out.push_back(q.data != nullptr);
                    for (uint8_t v : samples(q))
                        out.push_back(v);
                }
                return out;
            };
            const std::mt19937 at = rng;
            Plane8 plain[4], fast[4];
            start(plain);
            rng = at;
            start(fast);
            Plane8 mask(w, h, 0);
            if (several)
                mask.fillPolyPolygon(set, &off, 255, &work);
            else
                mask.fillPolygon(shape[0], &off, 255, &work);
            if (mask.data) {
                Plane8 *planes[3] = {&plain[1], &plain[2], &plain[3]};
                plain[0].coverAndSelect(d, w, h, mask, planes, values);
            }
            Plane8 *planes[3] = {&fast[1], &fast[2], &fast[3]};
            const bool painted = several ? fast[0].coverAndSelectFill(d, w, h, &set, true, &off, &work, planes, values)
                                         : fast[0].coverAndSelectFill(d, w, h, &shape[0], false, &off,
                                                                      iter & 2 ? &work : nullptr, planes, values);
            ASSERT_EQ(painted, mask.data != nullptr) << "iteration " << iter << " road " << vector;
            ASSERT_EQ(state(fast), state(plain)) << "iteration " << iter << " road " << vector;
        }
    }
    theGlobal.useMMX = saved;
}

} // namespace
