// Plane geometry: bezier flattening and splitting, line intersection and
// projection, matrices and the polyline offsetter.
#include "framework/core/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

TEST(PlaneGeometry, FlattenBezierDepthCases)
{
    const FP c[4] = {FP(0, 0), FP(10, 30), FP(40, 30), FP(50, 0)};
    struct Case {
        float tolerance;
        int depth, maxDepth, points;
    } cases[] = {
        {1.0f, 1, 1, 1},    // the top level only: the midpoint
        {1e9f, 3, 3, 1},    // only the top level splits
        {0.0f, 3, 3, 7},    // full subdivision: 2^3 - 1
        {0.0f, 0, 0, 0},
    };
    for (const Case &k : cases) {
        TmpPolygon<float> out;
        TmpPolygon<float>::flattenBezier(out, c, k.tolerance, k.depth, k.maxDepth);
        EXPECT_EQ(out.count, k.points) << k.tolerance << " " << k.depth;
    }
    TmpPolygon<float> mid;
    TmpPolygon<float>::flattenBezier(mid, c, 1.0f, 1, 1);
    float x, y;
    evalBezier(&x, &y, c, 0.5f);
    EXPECT_FLOAT_EQ(mid.items[0].x, x);
    EXPECT_FLOAT_EQ(mid.items[0].y, y);
}

TEST(PlaneGeometry, SplitBezierHalvesMeetOnTheCurve)
{
    const FP c[4] = {FP(1, 2), FP(4, 9), FP(7, -3), FP(12, 5)};
    const float t = 0.3f;
    float l[4], r[4];
    splitBezier(t, &c[0].x, &c[1].x, &c[2].x, &c[3].x, &l[0], &l[1], &l[2], &l[3], &r[0], &r[1], &r[2], &r[3]);
    float x, y;
    evalBezier(&x, &y, c, t);
    EXPECT_NEAR(l[3], x, 1e-4);
    EXPECT_EQ(l[3], r[0]);
    EXPECT_EQ(l[0], 1.0f);
    EXPECT_EQ(r[3], 12.0f);
    // The left half at s equals the whole curve at t * s.
    const FP left[4] = {FP(l[0], 0), FP(l[1], 0), FP(l[2], 0), FP(l[3], 0)};
    float lx, ly, wx, wy;
    evalBezier(&lx, &ly, left, 0.5f);
    evalBezier(&wx, &wy, c, t * 0.5f);
    EXPECT_NEAR(lx, wx, 1e-4);
}

TEST(PlaneGeometry, IntersectLines)
{
    float px = 99, py = 98, t1 = 97, t2 = 96;
    EXPECT_FALSE(intersectLines(1, 2, 0, 0, 2, 4, 5, 5, &px, &py, &t1, &t2));
    EXPECT_EQ(px, 99);
    EXPECT_EQ(py, 98);
    EXPECT_EQ(t1, 97);
    EXPECT_EQ(t2, 96);

    ASSERT_TRUE(intersectLines(1, 0, 0, 0, 0, 2, 5, -3, &px, &py, &t1, &t2));
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 0);
    EXPECT_EQ(t1, 5);
    EXPECT_EQ(t2, 1.5f);
    EXPECT_TRUE(intersectLines(1, 0, 0, 0, 0, 2, 5, -3, nullptr, nullptr, nullptr, nullptr));

    const FP o1(0, 0), o2(5, -3);
    FP at;
    ASSERT_TRUE(intersectLinesAt(1, 0, &o1, 0, 2, &o2, &at, &t1, &t2));
    EXPECT_EQ(at, FP(5, 0));
}

TEST(PlaneGeometry, ProjectionAndDistance)
{
    float fx, fy, t, d;
    ASSERT_TRUE(projectOnLine(3, 4, 1, 0, 0, 0, &fx, &fy, &t));
    EXPECT_EQ(fx, 3);
    EXPECT_EQ(fy, 0);
    EXPECT_EQ(t, 3);
    ASSERT_TRUE(distanceToLine(3, 4, 1, 0, 0, 0, &d, &t));
    EXPECT_EQ(d, 4);
    EXPECT_FALSE(projectOnLine(3, 4, 0, 0, 0, 0, &fx, &fy, &t));
}

TEST(PlaneGeometry, MatrixRowVectorsAndProducts)
{
    const Matrix3x3 scale = {{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}};
    const Matrix3x3 move = {{{1, 0, 0}, {0, 1, 0}, {10, 20, 1}}};
    float x, y;
    Matrix3x3::transformPoint(&x, &y, 1, 1, move);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 21);
    Matrix3x3 m;
    Matrix3x3::product(m, scale, move); // scale first, then move
    Matrix3x3::transformPoint(&x, &y, 1, 1, m);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 23);
    Matrix3x3 a = move;
    Matrix3x3::multiplyBy(a, scale); // move first, then scale
    Matrix3x3::transformPoint(&x, &y, 1, 1, a);
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 63);
}

std::vector<FP> points(const TmpPolygon<float> &p) { return std::vector<FP>(p.items, p.items + p.count); }

TEST(PlaneGeometry, OffsetLCornerMitresTheOuterSide)
{
    TmpPolygon<float> l(false);
    l.append(FP(0, 0));
    l.append(FP(10, 0));
    l.append(FP(10, 10));
    TmpPolyPolygon<float> out;
    offsetPolyline(out, l, 1, 1);
    ASSERT_EQ(out.count, 2);
    // B side at y = -1, then x = 11; A side at y = 1, then x = 9; the mitre
    // point (11, -1) after the first band's B end and before the second's B
    // start; nothing on the inner (A) side.
    EXPECT_EQ(points(out.items[0]), (std::vector<FP>{FP(0, -1), FP(10, -1), FP(11, -1), FP(10, 1), FP(0, 1)}));
    EXPECT_EQ(points(out.items[1]), (std::vector<FP>{FP(11, -1), FP(11, 0), FP(11, 10), FP(9, 10), FP(9, 0)}));
    EXPECT_EQ(out.items[0].closed, 8);

    // A repeated point and a collinear point change nothing.
    TmpPolygon<float> noisy(false);
    for (FP p : {FP(0, 0), FP(0, 0), FP(4, 0), FP(10, 0), FP(10, 10), FP(10, 10)})
        noisy.append(p);
    TmpPolyPolygon<float> same;
    offsetPolyline(same, noisy, 1, 1);
    ASSERT_EQ(same.count, 2);
    EXPECT_EQ(points(same.items[0]), points(out.items[0]));
    EXPECT_EQ(points(same.items[1]), points(out.items[1]));
}

TEST(PlaneGeometry, SharpCornerMitreIsLimited)
{
    TmpPolygon<float> v(false);
    v.append(FP(0, 0));
    v.append(FP(100, 0));
    v.append(FP(0, 1));
    TmpPolyPolygon<float> out;
    offsetPolyline(out, v, 2, 2);
    ASSERT_EQ(out.count, 2);
    const FP corner(100, 0);
    int joins = 0;
    for (int b = 0; b < out.count; ++b)
        for (int i = 0; i < out.items[b].count; ++i)
            EXPECT_LE((out.items[b].items[i] - corner).length(), 20.001f + 100.0f); // every point near the shape
    for (int i = 0; i < out.items[0].count; ++i) {
        const float d = (out.items[0].items[i] - corner).length();
        if (out.items[0].items[i].x > 100.5f) {
            ++joins;
            EXPECT_LE(d, 20.0f + 1e-3f);
        }
    }
    EXPECT_EQ(joins, 1);
}

TEST(PlaneGeometry, ClosedSquareGetsJoinsAtEveryCorner)
{
    TmpPolygon<float> sq(true);
    for (FP p : {FP(0, 0), FP(10, 0), FP(10, 10), FP(0, 10)})
        sq.append(p);
    TmpPolyPolygon<float> out;
    offsetPolyline(out, sq, 1, 1);
    ASSERT_EQ(out.count, 4);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(out.items[b].count, 6) << b; // one mitre point at each end on the outer side
}

} // namespace
