// The exact-area scan converter: the worked cases as one table, a bow tie
// against exact clipped areas, and random shapes against point sampling.
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/scan/ScanPolygon.h"
#include "framework/tiles/Plane8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

// One report from the converter: the half-open run of pixels from x0 up to but not including x1 on
// row y, with value v. A single pixel is stored as a run of width one, so only the flag tells it
// from a span of the same width. Equality includes the flag, so the comparisons below check which
// callback was used as well as what was covered.
struct Call {
    bool span;
    int x0, x1, y, v;
    bool operator==(const Call &o) const
    {
        return span == o.span && x0 == o.x0 && x1 == o.x1 && y == o.y && v == o.v;
    }
};

// Collects reports in the order they arrive. That order matters: the tables and the fast road
// comparison match calls index by index, while pixels() discards it for tests that only care about
// coverage.
struct Recorder {
    std::vector<Call> calls;
    // Starts below every row the shapes here can reach, even the far ring near row -200000, so a
    // first call never counts as out of order.
    int lastY = -1000000;
    bool rowsInOrder = true;

    // Static because the converter takes plain function pointers; the recorder itself travels
    // through the void pointer that scan() passes as context.
    static void pixel(void *c, int x, int y, int v) { static_cast<Recorder *>(c)->add(Call{false, x, x + 1, y, v}); }
    static void span(void *c, int x0, int x1, int y, int v)
    {
        static_cast<Recorder *>(c)->add(Call{true, x0, x1, y, v});
    }
    void add(const Call &c)
    {
        // Strictly less, so several calls on one row are fine and only a step back up fails. Once
        // cleared, the flag stays cleared.
        if (c.y < lastY)
            rowsInOrder = false;
        lastY = c.y;
        calls.push_back(c);
    }
    // Values per pixel, summed where a row is reported twice.
    std::map<std::pair<int, int>, int> pixels() const
    {
        // A pixel that was not reported has no entry, so callers must read a missing key as 0.
        std::map<std::pair<int, int>, int> m;
        for (const Call &c : calls)
            for (int x = c.x0; x < c.x1; ++x)
                m[{x, c.y}] += c.v;
        return m;
    }
};

TmpPolygon<float> poly(std::initializer_list<FP> pts)
{
    TmpPolygon<float> p(true);
    for (const FP &q : pts)
        p.append(q);
    return p;
}

// Every rectangle runs the same way round, so where two overlap the winding is 2: filled under
// nonzero, empty under even-odd.
TmpPolygon<float> rect(float l, float t, float r, float b) { return poly({{l, t}, {r, t}, {r, b}, {l, b}}); }

// Text for failure messages. A span prints x0, x1, y and v, as in span(0,3,0,255); a pixel leaves
// out x1, as in pixel(0,0,255).
std::string describe(const std::vector<Call> &calls)
{
    std::string s;
    for (const Call &c : calls)
        s += (c.span ? "span(" + std::to_string(c.x0) + "," + std::to_string(c.x1) : "pixel(" + std::to_string(c.x0)) +
             "," + std::to_string(c.y) + "," + std::to_string(c.v) + ") ";
    return s;
}

// One row of the table. asList chooses between the two entry points, and expected must match in
// order and in kind of call, not just in coverage.
struct ScanCase {
    const char *name;
    std::vector<TmpPolygon<float>> polygons;
    bool asList;
    bool nonZero;
    FP offset;
    std::vector<Call> expected;
};

// One span per row, y1 excluded: rowsOfSpan(0, 2, 0, 2, 63) gives the span 0 to 2 on rows 0 and 1.
std::vector<Call> rowsOfSpan(int x0, int x1, int y0, int y1, int v)
{
    std::vector<Call> out;
    for (int y = y0; y < y1; ++y)
        out.push_back(Call{true, x0, x1, y, v});
    return out;
}

// Runs one scan at full value 255 and returns what was reported. Without asList only the first
// polygon is read, so the vector must not be empty and any further polygons would be ignored.
Recorder scan(const std::vector<TmpPolygon<float>> &polygons, bool asList, bool nonZero, const FP *offset)
{
    Recorder r;
    if (asList) {
        TmpPolyPolygon<float> list;
        for (const auto &p : polygons)
            list.add(p);
        scanPolyPolygon(list, Recorder::pixel, Recorder::span, &r, 255, nonZero, offset);
    } else {
        scanPolygon(polygons[0], Recorder::pixel, Recorder::span, &r, 255, nonZero, offset);
    }
    return r;
}

TEST(ScanPolygon, WorkedCases)
{
    // Two squares of the same orientation overlapping in the middle column.
    const TmpPolygon<float> a = rect(0, 0, 2, 1), b = rect(1, 0, 3, 1);
    // The half-pixel square covers a quarter of each of four pixels: 255 / 4 = 63.75, expected as
    // 63, so shares are cut down and not rounded. In the overlap cases the middle column has
    // winding 2, which joins into one span under nonzero and leaves a gap between two single
    // pixels under even-odd.
    const std::vector<ScanCase> cases = {
        {"unit square on whole pixels", {rect(0, 0, 1, 1)}, false, true, {}, {{false, 0, 1, 0, 255}}},
        {"square across four pixels", {rect(0.5f, 0.5f, 1.5f, 1.5f)}, false, true, {}, rowsOfSpan(0, 2, 0, 2, 63)},
        {"10 x 3 rectangle", {rect(0, 0, 10, 3)}, false, false, {}, rowsOfSpan(0, 10, 0, 3, 255)},
        {"overlap under nonzero", {a, b}, true, true, {}, {{true, 0, 3, 0, 255}}},
        {"overlap under even-odd", {a, b}, true, false, {}, {{false, 0, 1, 0, 255}, {false, 2, 3, 0, 255}}},
        {"offset (10, 20)", {rect(0.5f, 0.5f, 1.5f, 1.5f)}, false, true, {10, 20}, rowsOfSpan(10, 12, 20, 22, 63)},
        {"two vertices", {poly({{0, 0}, {5, 5}})}, false, true, {}, {}},
        {"two vertices as a one-polygon list", {poly({{0, 0}, {5, 5}})}, true, true, {}, {}},
        {"only horizontal edges", {poly({{0, 1}, {5, 1}, {9, 1}})}, false, true, {}, {}},
        {"empty list", {}, true, true, {}, {}},
        {"empty polygons skipped in a list", {TmpPolygon<float>(), rect(0, 0, 1, 1), TmpPolygon<float>()}, true,
         false, {}, {{false, 0, 1, 0, 255}}},
        {"a non-finite vertex", {poly({{0, 0}, {NAN, 1}, {1, 1}})}, false, true, {}, {}},
    };
    for (const ScanCase &c : cases) {
        // An offset left at its default is passed as a null pointer, so those cases also exercise
        // the call without an offset.
        const FP *off = c.offset == FP() ? nullptr : &c.offset;
        const Recorder r = c.polygons.empty() ? Recorder() : scan(c.polygons, c.asList, c.nonZero, off);
        if (c.polygons.empty()) {
            // With no polygons there is nothing to index, so the list entry point is called
            // directly and must report nothing at all.
            Recorder e;
            TmpPolyPolygon<float> list;
            scanPolyPolygon(list, Recorder::pixel, Recorder::span, &e, 255, c.nonZero, nullptr);
            EXPECT_TRUE(e.calls.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(r.calls, c.expected) << c.name << ": " << describe(r.calls);
    }
}

TEST(ScanPolygon, OffsetShiftsEveryPixel)
{
    const std::vector<TmpPolygon<float>> shape = {poly({{0.3f, 0.7f}, {7.6f, 2.2f}, {3.1f, 6.9f}}),
                                                  poly({{2, 2}, {5.5f, 2}, {5.5f, 4.25f}})};
    // Whole numbers, so each pixel keeps its share and the calls can be paired by index. A
    // fractional offset would change the shares themselves.
    const FP off(10, 20);
    const Recorder plain = scan(shape, true, false, nullptr), moved = scan(shape, true, false, &off);
    ASSERT_EQ(plain.calls.size(), moved.calls.size());
    // Without this, two empty recordings would pass the loop below unnoticed.
    ASSERT_FALSE(plain.calls.empty());
    for (size_t i = 0; i < plain.calls.size(); ++i) {
        Call c = plain.calls[i];
        c.x0 += 10;
        c.x1 += 10;
        c.y += 20;
        EXPECT_EQ(moved.calls[i], c);
    }
}

// Exact area of a convex polygon inside the pixel (x, y): clip to the four
// sides, then the shoelace sum.
double clippedArea(std::vector<std::pair<double, double>> p, int x, int y)
{
    // Cuts p by one half-plane and replaces it with the result: a corner is kept when inside, and
    // a crossing point is added wherever an edge changes sides. The four calls below therefore
    // build on each other, narrowing the shape to the pixel.
    auto clip = [&](auto inside, auto cut) {
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < p.size(); ++i) {
            const auto a = p[i], b = p[(i + 1) % p.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia)
                out.push_back(a);
            // cut runs only when the two ends lie on different sides, so they differ in the
            // coordinate it divides by and the divisor is not zero.
            if (ia != ib)
                out.push_back(cut(a, b));
        }
        p = out;
    };
    auto atX = [](double X) {
        return [X](std::pair<double, double> a, std::pair<double, double> b) {
            const double t = (X - a.first) / (b.first - a.first);
            return std::make_pair(X, a.second + t * (b.second - a.second));
        };
    };
    auto atY = [](double Y) {
        return [Y](std::pair<double, double> a, std::pair<double, double> b) {
            const double t = (Y - a.second) / (b.second - a.second);
            return std::make_pair(a.first + t * (b.first - a.first), Y);
        };
    };
    clip([x](auto q) { return q.first >= x; }, atX(x));
    clip([x](auto q) { return q.first <= x + 1; }, atX(x + 1));
    clip([y](auto q) { return q.second >= y; }, atY(y));
    clip([y](auto q) { return q.second <= y + 1; }, atY(y + 1));
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto a = p[i], b = p[(i + 1) % p.size()];
        s += a.first * b.second - b.first * a.second;
    }
    // The absolute value makes the direction of the corners irrelevant. A shape clipped away
    // completely leaves p empty and gives 0.
    return std::fabs(s) / 2;
}

TEST(ScanPolygon, BowTieIsExactOnBothSidesOfItsCrossing)
{
    // The edges cross at (2.5, 1.5), inside a pixel in both axes; the shape
    // is the two triangles either side of the crossing.
    const TmpPolygon<float> bow = poly({{0, 0}, {5, 3}, {5, 0}, {0, 3}});
    // The crossing solves 0.6x = 3 - 0.6x, so x = 2.5 and y = 1.5. The converter's shape is not
    // convex, but each triangle is, as clippedArea needs.
    const std::vector<std::pair<double, double>> leftT = {{0, 0}, {2.5, 1.5}, {0, 3}},
                                                 rightT = {{5, 0}, {5, 3}, {2.5, 1.5}};
    // The two triangles wind in opposite directions, +1 and -1. Both are nonzero and both are odd,
    // so the two rules must give the same picture.
    for (bool nonZero : {true, false}) {
        const auto got = scan({bow}, false, nonZero, nullptr).pixels();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const double area = clippedArea(leftT, x, y) + clippedArea(rightT, x, y);
                // Pixel (0, 0) loses the triangle under y = 0.6x, an area of 0.3, so 0.7 remains
                // and 255 x 0.7 = 178.5 becomes 178. The check below allows one step either way.
                const int want = area >= 1 ? 255 : static_cast<int>(255 * area);
                const auto it = got.find({x, y});
                const int v = it == got.end() ? 0 : it->second;
                EXPECT_NEAR(v, want, 1) << "pixel " << x << "," << y << (nonZero ? " nonzero" : " even-odd");
            }
        }
    }
}

// ---- Random shapes against point sampling ---------------------------------

struct Seg {
    double x0, y0, x1, y1;
};

// Whether the closed segment meets the closed pixel square (Liang-Barsky).
bool meetsPixel(const Seg &s, int px, int py)
{
    // The part of the segment still inside, as a range of its parameter; each side of the pixel
    // can only shrink it. For (0,0) to (2,1) and pixel (1, 0) the left side raises t0 to 0.5 and
    // t1 stays 1, so they meet.
    double t0 = 0, t1 = 1;
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x0 - px, px + 1 - s.x0, s.y0 - py, py + 1 - s.y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so no crossing exists and only its position
        // decides. Lying exactly on the side gives q = 0 and counts as meeting it; a segment of
        // zero length takes this path for all four sides.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// 64 x 64 samples per pixel at the sample centres: per sample row the
// crossings of every edge (half-open in y), then a walk along the row.
std::map<std::pair<int, int>, double> sampledShares(const std::vector<Seg> &segs, int x0, int y0, int x1, int y1,
                                                     bool nonZero)
{
    constexpr int N = 64;
    std::map<std::pair<int, int>, double> share;
    std::vector<int> hits(static_cast<size_t>((x1 - x0) * (y1 - y0)), 0);
    for (int row = y0 * N; row < y1 * N; ++row) {
        const double sy = (row + 0.5) / N;
        std::vector<std::pair<double, int>> cross;
        for (const Seg &s : segs) {
            // An edge owns its upper end but not its lower one, so a vertex shared by two edges
            // going the same way in y is counted once. Horizontal edges never match, which also
            // keeps the division below from dividing by zero.
            if ((s.y0 <= sy && sy < s.y1) || (s.y1 <= sy && sy < s.y0)) {
                const double x = s.x0 + (sy - s.y0) * (s.x1 - s.x0) / (s.y1 - s.y0);
                cross.emplace_back(x, s.y1 > s.y0 ? 1 : -1);
            }
        }
        // The walk along the row only moves forward through this list, so the crossings must be in
        // order of x.
        std::sort(cross.begin(), cross.end());
        size_t next = 0;
        int winding = 0, parity = 0;
        for (int col = x0 * N; col < x1 * N; ++col) {
            const double sx = (col + 0.5) / N;
            // Winding and parity are both carried along; the fill rule only decides which of them
            // is read.
            while (next < cross.size() && cross[next].first < sx) {
                winding += cross[next].second;
                parity ^= 1;
                ++next;
            }
            if (nonZero ? winding != 0 : parity != 0)
                ++hits[static_cast<size_t>((row / N - y0) * (x1 - x0) + (col / N - x0))];
        }
    }
    // Every pixel of the range gets an entry, zero shares included. The caller relies on this to
    // tell an empty pixel from one outside the range.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            share[{x, y}] = hits[static_cast<size_t>((y - y0) * (x1 - x0) + (x - x0))] / double(N * N);
    return share;
}

TEST(ScanPolygon, RandomShapesAgreeWithPointSampling)
{
    std::mt19937 rng(20261227);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int shape = 0; shape < 120; ++shape) {
        // The two patterns repeat every six shapes, so whole and fractional coordinates each meet
        // both fill rules.
        const bool whole = shape % 3 == 0, nonZero = shape % 2 == 0;
        const int polygonCount = pick(1, 3);
        std::vector<TmpPolygon<float>> polygons;
        std::vector<Seg> segs;
        for (int p = 0; p < polygonCount; ++p) {
            TmpPolygon<float> pg(true);
            const int n = pick(3, 40);
            for (int i = 0; i < n; ++i) {
                float x = static_cast<float>(uni(0, 18)), y = static_cast<float>(uni(0, 18));
                if (whole) {
                    x = std::floor(x);
                    y = std::floor(y);
                }
                // Roughly one vertex in six takes the height of the one before it. That height has
                // already been floored for whole shapes, so they stay on whole coordinates.
                if (i > 0 && pick(0, 5) == 0)
                    y = pg.items[i - 1].y; // a horizontal edge
                pg.append(FP(x, y));
            }
            for (int i = 0; i < n; ++i) {
                // Includes the closing edge, and reads the stored floats, so sampler and converter
                // work from identical coordinates.
                const FP a = pg.items[i], b = pg.items[(i + 1) % n];
                segs.push_back(Seg{a.x, a.y, b.x, b.y});
            }
            polygons.push_back(pg);
        }
        const Recorder r = scan(polygons, polygonCount > 1, nonZero, nullptr);
        EXPECT_TRUE(r.rowsInOrder) << "shape " << shape;
        const auto got = r.pixels();
        // The coordinates lie between 0 and 18, so this range leaves a margin on every side in
        // which a stray report shows up as a nonzero value.
        const auto want = sampledShares(segs, -1, -1, 20, 20, nonZero);
        for (const auto &g : got)
            EXPECT_TRUE(want.count(g.first)) << "shape " << shape << " reports outside its bounds";
        for (const auto &w : want) {
            const auto it = got.find(w.first);
            const int v = it == got.end() ? 0 : it->second;
            int k = 0;
            for (const Seg &s : segs)
                k += meetsPixel(s, w.first.first, w.first.second) ? 1 : 0;
            // Sampling is only inexact where an edge passes through a pixel, so the allowance
            // grows with the edges that touch it. With none the value must be within 1 of 0 or
            // 255; with three it may be off by 13.
            EXPECT_NEAR(v, 255 * w.second, 1 + 4 * k)
                << "shape " << shape << " pixel " << w.first.first << "," << w.first.second << " edges " << k;
        }
    }
}

TEST(ScanPolygon, PlaneFillUsesTheConverter)
{
    Plane8 plane(4, 4, 0);
    const TmpPolygon<float> sq = rect(0.5f, 0.5f, 1.5f, 1.5f);
    // Moves the square to 1.5 to 2.5 in both axes, so pixels 1 and 2 each get a quarter share, 63,
    // and the rest of the plane stays 0.
    const FP off(1, 1);
    plane.fillPolygonAA(sq, 255, true, &off, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(plane.getValue(Plane8::Point(x, y)), (x == 1 || x == 2) && (y == 1 || y == 2) ? 63 : 0);
}

// The fast road (MMX switch on) reports exactly what the plain road
// reports, call for call, for random and adversarial shapes under both fill
// rules, alone and as lists, with and without an offset.
TEST(ScanPolygon, FastRoadReportsWhatThePlainRoadReports)
{
    std::mt19937 rng(52);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<std::vector<TmpPolygon<float>>> shapes;
    // Jitter moves each vertex by up to that fraction of one angular step and pulls it inward by
    // up to that fraction of the radius. Below 1 the angles stay in order. At 0.05 a ring of
    // radius 18 stays beyond 17.1, clear of the ring of radius 9 inside it. All rings run the same
    // way, so the inner one is a hole only under even-odd.
    auto ring = [&](float cx, float cy, float r, int n, float jitter) {
        TmpPolygon<float> p(true);
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.14159265358979 * (k + jitter * unit(rng)) / n;
            const float rr = r * (1 - jitter + jitter * unit(rng));
            p.append(FP(cx + rr * static_cast<float>(std::cos(a)), cy + rr * static_cast<float>(std::sin(a))));
        }
        return p;
    };
    // Random stars, and self-crossing scribbles of many crossings.
    for (int i = 0; i < 60; ++i)
        shapes.push_back({ring(40 * unit(rng), 40 * unit(rng), 2 + 30 * unit(rng), 3 + i % 20, 0.8f)});
    // Vertices fall anywhere from -10 to 50 on both axes, so negative rows and columns are covered
    // too.
    for (int i = 0; i < 40; ++i) {
        TmpPolygon<float> p(true);
        const int n = 4 + i % 30;
        for (int k = 0; k < n; ++k)
            p.append(FP(60 * unit(rng) - 10, 60 * unit(rng) - 10));
        shapes.push_back({p});
    }
    // Glyph-like sets: outer rings with holes, rings crossing each other.
    for (int i = 0; i < 20; ++i)
        shapes.push_back({ring(20, 20, 18, 40 + i, 0.05f), ring(20, 20, 9, 30, 0.05f),
                          ring(10 + unit(rng) * 20, 20, 7, 24, 0.3f)});
    // Adversarial: coincident and collinear edges, shared vertices, repeated
    // points, slivers, near-horizontal edges, vertices on whole and half
    // pixels, a fan of many edges from one point, and far coordinates.
    shapes.push_back({rect(0, 0, 4, 4), rect(0, 0, 4, 4)});
    shapes.push_back({rect(0, 0, 4, 4), rect(2, 0, 6, 4), rect(0, 2, 6, 4)});
    shapes.push_back({poly({{0, 0}, {4, 4}, {8, 0}, {4, 4}, {0, 8}, {8, 8}})});
    shapes.push_back({poly({{0, 0}, {0, 0}, {5, 0.5f}, {5, 0.5f}, {2, 7}, {2, 7}})});
    // Only 0.0002 high, so the whole shape lies within a single row.
    shapes.push_back({poly({{0, 0}, {10, 0.0001f}, {0, 0.0002f}})});
    // An hourglass with its corners at pixel centres; its diagonals cross at (5, 5), exactly on a
    // pixel corner.
    shapes.push_back({poly({{0.5f, 0.5f}, {9.5f, 0.5f}, {0.5f, 9.5f}, {9.5f, 9.5f}})});
    shapes.push_back({poly({{0, 0}, {30, 1e-5f}, {30, 3}, {0, 3 + 1e-5f}})});
    shapes.push_back({poly({{1, 1}, {3, 1}, {3, 3}, {5, 3}, {5, 5}, {1, 5}, {1, 3}, {3, 3}, {3, 5}})});
    // All four edges are nearly vertical and share one pixel column, within a width of 0.003.
    shapes.push_back({poly({{0, 0}, {1e-3f, 10}, {2e-3f, 0}, {3e-3f, 10}})});
    {
        // Triangles round one centre: over a hundred edges start or end at
        // its row, and each spoke is an edge of two triangles.
        TmpPolygon<float> fan(true);
        // Neighbouring triangles run along their common spoke in opposite directions, so the two
        // edges coincide and cancel.
        for (int k = 0; k < 80; ++k) {
            const double a0 = 2 * 3.14159265358979 * k / 80, a1 = 2 * 3.14159265358979 * (k + 1) / 80;
            fan.append(FP(50, 50.5f));
            fan.append(FP(50 + 45 * static_cast<float>(std::cos(a0)), 50.5f + 45 * static_cast<float>(std::sin(a0))));
            fan.append(FP(50 + 45 * static_cast<float>(std::cos(a1)), 50.5f + 45 * static_cast<float>(std::sin(a1))));
        }
        shapes.push_back({fan});
        TmpPolygon<float> comb(true);
        // A hundred teeth, down and up again, put about two hundred edges on each of the first 40
        // rows.
        for (int k = 0; k < 100; ++k) {
            comb.append(FP(static_cast<float>(k), 0));
            comb.append(FP(k + 0.5f, 40));
        }
        comb.append(FP(100, 50));
        comb.append(FP(0, 50));
        shapes.push_back({comb});
    }
    // Near one million a float moves in steps of 1/16, so the vertices land on a coarse grid.
    shapes.push_back({ring(1e6f + 0.25f, -2e5f, 12, 17, 0.5f)});
    shapes.push_back({ring(3, 3, 0.2f, 9, 0.5f), ring(3.1f, 3, 0.2f, 9, 0.5f)});

    const int saved = theGlobal.useMMX;
    // Fractional, so it changes the shares as well as the positions, and it pushes shapes near the
    // top into negative rows.
    const FP offset(0.375f, -3.5f);
    int compared = 0;
    for (const auto &shape : shapes) {
        for (bool asList : {false, true}) {
            // scan() reads only the first polygon when not given a list, so sets of several run as
            // lists only. A single polygon is compared eight times, a set four times.
            if (!asList && shape.size() != 1)
                continue;
            for (bool nonZero : {false, true}) {
                for (const FP *off : {static_cast<const FP *>(nullptr), &offset}) {
                    theGlobal.useMMX = 0;
                    const Recorder plain = scan(shape, asList, nonZero, off);
                    theGlobal.useMMX = 1;
                    const Recorder fast = scan(shape, asList, nonZero, off);
                    // Restored before the assertion, because a failing ASSERT leaves the test at
                    // once and would otherwise pass the changed switch on to later tests.
                    theGlobal.useMMX = saved;
                    ASSERT_EQ(fast.calls, plain.calls)
                        << "shape " << compared << " list " << asList << " nonZero " << nonZero << " offset "
                        << (off != nullptr);
                    ++compared;
                }
            }
        }
    }
}

} // namespace
