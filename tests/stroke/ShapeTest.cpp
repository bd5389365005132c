// Outline shapes (hash, equality, bounds, translation, clones) and the float
// geometry of point lists, lines and arcs.
#include "framework/core/Polygon.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace QZ;

namespace {

// The closed flag goes in through the constructor and the points are appended one by one in the
// order given, so index 0 is the first point written. Pass false where the closing edge must not
// exist, as for Bezier control points.
TmpPolygon<float> poly(std::initializer_list<TmpPoint<float>> pts, bool closed = true)
{
    TmpPolygon<float> p(closed);
    for (const auto &q : pts)
        p.append(q);
    return p;
}

} // namespace

TEST(StrokeShape, HashesAndEquality)
{
    const TmpPolygon<float> pts = poly({{1.5f, 2.7f}, {-3.9f, 4}, {10, 20}});
    GStrokePolygon polygon(pts, 0);
    GStrokeBezier bezier(pts, 0);
    // Coordinates are truncated towards zero before they are summed: -3.9 gives -3, not -4. The
    // total is 6 + 3 + 1 + 30 = 40, where 6 is the polygon's own constant.
    EXPECT_EQ(polygon.hash(), 6 + (1 + 2) + (-3 + 4) + (10 + 20));
    // The same points give 49 here, so only the constant differs: 15 for this open or closed
    // Bezier list's sum base against 6.
    EXPECT_EQ(bezier.hash() - polygon.hash(), 9);

    GStrokeLine line({1.9f, -1.9f}, {3, 4});
    // Both 1.9 and -1.9 truncate to magnitude 1 and cancel, leaving the line's constant 3 plus 3 +
    // 4, which is 10.
    EXPECT_EQ(line.hash(), 3 + 1 - 1 + 3 + 4);
    EXPECT_TRUE(line.equals(GStrokeLine({1.9f, -1.9f}, {3, 4})));
    EXPECT_FALSE(line.equals(GStrokeLine({1.9f, -1.9f}, {3, 5})));

    // Two invalid rectangles are equal whatever their sides; the style counts.
    FloatRect a, b;
    // Writing a side directly does not make a default rectangle valid; a and b now differ in their
    // sides but are both still invalid.
    a.left = 5;
    b.right = 9;
    EXPECT_TRUE(GStrokeRect(a, 0).equals(GStrokeRect(b, 0)));
    EXPECT_FALSE(GStrokeRect(a, 0).equals(GStrokeRect(b, 1)));
    // Styles match here, so the result comes from validity alone: a valid rectangle never equals
    // this invalid one.
    EXPECT_FALSE(GStrokeRect(FloatRect(0, 0, 1, 1), 0).equals(GStrokeRect(a, 0)));
    // The sum is style 1, sides 1 + 2 + 3 + 4 = 10 and the constant 5. The oval below differs only
    // by its constant 4, so the same box hashes to 16 and 15.
    EXPECT_EQ(GStrokeRect(FloatRect(1, 2, 3, 4), 1).hash(), 1 + 10 + 5);
    EXPECT_EQ(GStrokeOval(FloatRect(1, 2, 3, 4), 1).hash(), 1 + 10 + 4);

    // Polygon lists: the counts of corresponding polygons must agree.
    GStrokePolyPolygon l1(0), l2(0);
    l1.add(poly({{0, 0}, {1, 1}}));
    l2.add(poly({{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_FALSE(l1.equals(l2));
    // The coordinates add up to 6 and the list adds 7 once. The polygon inside does not add its
    // own constant 6, or the result would be 19.
    EXPECT_EQ(l2.hash(), 7 + 6);

    GStrokeLines lines(-1);
    // The step of -1 is not kept; 16 takes its place, so the list can still grow.
    EXPECT_EQ(lines.step, 16);
    lines.append({1, 1});
    EXPECT_EQ(lines.hash(), 12);
    GStrokeBeziers beziers(4);
    beziers.append({1, 1});
    EXPECT_EQ(beziers.hash(), 13);
    // Equality looks at the points and not at the kind, while the hash includes a constant per
    // kind: 10 + 2 against 11 + 2. Equal shapes of different kinds can therefore have different
    // hashes.
    EXPECT_TRUE(lines.equals(beziers));

    // Garbage coordinates hash without undefined conversions.
    GStrokeLine huge({1e30f, NAN}, {-1e30f, 0});
    // Casting NaN or 1e30 straight to an integer is undefined in C++. The hash must handle such
    // values first, and here they leave just the line's constant 3.
    EXPECT_EQ(huge.hash(), 3);
}

TEST(StrokeShape, BoundsAndTranslation)
{
    FloatRect r;
    // The first point supplies left and top, the second right and bottom. Validity does not depend
    // on their order, so a caller that takes right - left gets -10 here.
    GStrokeLine({10, 0}, {0, 5}).bounds(r);
    EXPECT_EQ(r.left, 10.0f); // not normalised
    EXPECT_EQ(r.right, 0.0f);
    EXPECT_TRUE(r.isValid());

    GStrokeRect invalid{FloatRect(), 0};
    // Moving an invalid rectangle makes it valid: its sides start at 0 and become 3 and 4.
    invalid.translate({3, 4});
    invalid.bounds(r);
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.left, 3.0f);
    EXPECT_EQ(r.bottom, 4.0f);

    GStrokePolygon empty(0, true);
    // r is still valid from the call before, so bounds must reset it when there are no points. It
    // also returns the rectangle, which lets the check be chained.
    EXPECT_FALSE(empty.bounds(r).isValid());

    GStrokePolyPolygon list(0);
    list.add(poly({{0, 0}, {1, 1}}));
    list.add(poly({{5, -2}, {6, 3}}));
    // Every polygon in the list moves, giving boxes (1, 1)-(2, 2) and (6, -1)-(7, 4). The bounds
    // below are the union of the two, not the last box.
    list.translate({1, 1});
    list.bounds(r);
    EXPECT_EQ(r.left, 1.0f);
    EXPECT_EQ(r.top, -1.0f);
    EXPECT_EQ(r.right, 7.0f);
    EXPECT_EQ(r.bottom, 4.0f);
}

TEST(StrokeShape, AnchoredOvalKeepsScreenSize)
{
    GStrokeOval oval(FloatRect(-10, -10, 10, 10), 0);
    oval.anchored = 1;
    oval.anchor = TmpPoint<float>(100, 50);
    FloatRect r;
    // The shape's coordinates count as screen units around the anchor, so they are divided by the
    // scale: 20 / 2 = 10 wide, from 95 to 105. At scale 0.5 the same oval covers 20 / 0.5 = 40.
    oval.displayBounds(r, 2);
    EXPECT_EQ(r.right - r.left, 10.0f);
    EXPECT_EQ((r.left + r.right) / 2, 100.0f);
    EXPECT_EQ((r.top + r.bottom) / 2, 50.0f);
    oval.displayBounds(r, 0.5f);
    EXPECT_EQ(r.right - r.left, 40.0f);
    // Without the anchored flag the scale has no effect and the width stays 20.
    GStrokeOval plain(FloatRect(-10, -10, 10, 10), 0);
    plain.displayBounds(r, 2);
    EXPECT_EQ(r.right - r.left, 20.0f);
    // An anchored shape without bounds covers its anchor.
    GStrokePolygon none(0, false);
    none.anchored = 1;
    none.anchor = TmpPoint<float>(7, 8);
    // The scale divides only the shape's extent, never the anchor, so the result is a valid box of
    // zero size at (7, 8).
    none.displayBounds(r, 3);
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.left, 7.0f);
    EXPECT_EQ(r.bottom, 8.0f);
}

TEST(StrokeShape, ClonesCopyGeometryNotIdentity)
{
    GStrokeBezier b(poly({{0, 0}, {1, 2}, {3, 4}, {5, 6}}, false), 1);
    b.shapeId = 4;
    b.anchored = 1;
    // clone() returns a raw pointer that the caller must free, hence the unique_ptr.
    std::unique_ptr<GStroke> c(b.clone());
    EXPECT_EQ(c->kind(), 9);
    EXPECT_EQ(c->shapeId, -1);
    EXPECT_EQ(c->anchored, 0);
    // The identity was reset to -1 and the anchoring to 0, yet the two are equal: neither field
    // takes part in equality or in the hash.
    EXPECT_TRUE(c->equals(b));
    EXPECT_EQ(c->hash(), b.hash());
    EXPECT_FALSE(static_cast<GStrokeBezier *>(c.get())->closed);

    GStrokeLines l(8);
    // One point is enough to show that the count follows the data, while growth and closed are
    // copied as settings of their own.
    l.append({1, 1});
    l.closed = 1;
    std::unique_ptr<GStroke> lc(l.clone());
    auto *lines = static_cast<GStrokeLines *>(lc.get());
    EXPECT_EQ(lines->growth, 8);
    EXPECT_EQ(lines->closed, 1);
    EXPECT_EQ(lines->count, 1);
}

TEST(StrokeGeometry, ContainsHalfOpenAndClosed)
{
    // An open square is still taken as closed.
    const TmpPolygon<float> square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    // The cases fix which edges belong to the square: 0 <= y < 10 and 0 < x <= 10. Thus (5, 0) and
    // (10, 5) are inside while (5, 10) and (0, 5) are outside, and squares laid side by side do
    // not both claim a point on their common edge.
    const struct {
        TmpPoint<float> p;
        bool in;
    } cases[] = {
        {{5, 5}, true}, {{-1, 5}, false}, {{5, 0}, true}, {{5, 10}, false}, {{11, 5}, false}, {{10, 5}, true},
        {{0, 5}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(square.contains(c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(TmpPolygon<float>().contains({0, 0}));
    // A vertex on the ray's y is counted once.
    const TmpPolygon<float> diamond = poly({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    EXPECT_TRUE(diamond.contains({6, 5}));
}

TEST(StrokeGeometry, PointAtFractionAndLength)
{
    const TmpPolygon<float> square = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The closing edge from (0, 1) back to (0, 0) counts; without it the length would be 3.
    EXPECT_EQ(square.length(), 4.0f);
    float angle = 0;
    // Half of 4 is 2, which ends exactly on the second edge. At such a corner the angle is that of
    // the edge arriving, (1, 0) to (1, 1), and not of the one leaving.
    EXPECT_EQ(square.pointAtFraction(0.5f, &angle), TmpPoint<float>(1, 1));
    EXPECT_NEAR(angle, 3.14159265f / 2, 1e-6);
    EXPECT_EQ(square.pointAtFraction(0.125f, nullptr), TmpPoint<float>(0.5f, 0));
    // Fraction 1 gives the last stored point, not the start that the closing edge leads back to.
    EXPECT_EQ(square.pointAtFraction(1, &angle), TmpPoint<float>(0, 1));
    // Zero-length edges are skipped.
    const TmpPolygon<float> repeated = poly({{0, 0}, {0, 0}, {0, 4}}, false);
    EXPECT_EQ(repeated.pointAtFraction(0.25f, &angle), TmpPoint<float>(0, 1));
    EXPECT_NEAR(angle, 3.14159265f / 2, 1e-6);

    TmpPolygon<float> rev = poly({{1, 0}, {2, 0}, {3, 0}});
    rev.reversePoints();
    EXPECT_EQ(rev[0], TmpPoint<float>(3, 0));
    TmpPolygon<float> other = poly({{9, 9}});
    // The points move over together with their storage, which leaves the source with no items and
    // a count of 0.
    rev.appendMoved(other);
    EXPECT_EQ(rev.count, 4);
    EXPECT_EQ(other.count, 0);
    EXPECT_EQ(other.items, nullptr);
}

TEST(StrokeGeometry, FlattenBeziers)
{
    // A straight cubic with handles on its ends gives just its ends when
    // asked to skip such cubics.
    const TmpPolygon<float> straight = poly({{0, 0}, {0, 0}, {30, 0}, {30, 0}}, false);
    TmpPolygon<float> out(false);
    straight.flattenBeziers(out, 1.0f, 16, true);
    EXPECT_EQ(out.count, 2);

    const TmpPolygon<float> curve = poly({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, false);
    TmpPolygon<float> flat(false);
    curve.flattenBeziers(flat, 1.0f, 16, false);
    // ASSERT rather than EXPECT, because the lines below index the list and must not run on an
    // empty one.
    ASSERT_GT(flat.count, 20);
    EXPECT_EQ(flat[0], TmpPoint<float>(0, 0));
    EXPECT_EQ(flat[flat.count - 1], TmpPoint<float>(100, 0));
    // The step of 1.0 limits the change on each axis separately, not the distance between points;
    // 1e-3 allows for float rounding.
    for (int i = 1; i < flat.count; ++i) {
        EXPECT_LE(std::fabs(flat[i].x - flat[i - 1].x), 1.0f + 1e-3f);
        EXPECT_LE(std::fabs(flat[i].y - flat[i - 1].y), 1.0f + 1e-3f);
    }
    // The curve's top is at t = 0.5: y = 75.
    EXPECT_NEAR(flat[flat.count / 2].y, 75.0f, 0.01f);

    TmpPolyPolygon<float> list;
    TmpPolygon<float> &p = list.addPolygon();
    EXPECT_EQ(p.step, 100);
    EXPECT_FALSE(p.closed);
}

TEST(StrokeGeometry, LinesAndArcs)
{
    TmpPoint<float> at;
    float ta = 0, tb = 0;
    // Each line is given as direction, then point. The hit lies at point + t * direction: (0, 0) +
    // 5 * (1, 0) and (5, -5) + 5 * (0, 1) both give (5, 0).
    ASSERT_TRUE(lineIntersection({1, 0}, {0, 0}, {0, 1}, {5, -5}, &at, &ta, &tb));
    EXPECT_EQ(at, TmpPoint<float>(5, 0));
    EXPECT_EQ(ta, 5.0f);
    EXPECT_EQ(tb, 5.0f);
    EXPECT_FALSE(lineIntersection({1, 1}, {0, 0}, {2, 2}, {0, 1}, &at, nullptr, nullptr));

    TmpPoint<double> centre;
    double start = 0, end = 0, radius = 0, length = 0;
    bool reversed = true;
    // The arc goes from the first point to the second through the third. Angles are reported
    // rising, from 0 at (1, 0) to pi at (-1, 0), which is the opposite way round from the
    // arguments, so reversed is set.
    ASSERT_TRUE(arcThroughPoints({-1, 0}, {1, 0}, {0, 1}, &centre, &start, &end, &radius, &reversed, &length));
    EXPECT_NEAR(centre.x, 0, 1e-9);
    EXPECT_NEAR(centre.y, 0, 1e-9);
    EXPECT_NEAR(radius, 1, 1e-9);
    EXPECT_NEAR(length, 3.14159265, 1e-6);
    EXPECT_TRUE(reversed);
    EXPECT_NEAR(start, 0, 1e-9);
    EXPECT_NEAR(end, 3.14159265, 1e-6);
    // The other side: from a to b without reversing.
    ASSERT_TRUE(arcThroughPoints({-1, 0}, {1, 0}, {0, -1}, nullptr, &start, &end, nullptr, &reversed, &length));
    EXPECT_FALSE(reversed);
    EXPECT_NEAR(length, 3.14159265, 1e-6);
    // Three points on one line have no circle through them, and neither do coinciding end points
    // fix one, so both calls return false.
    EXPECT_FALSE(arcThroughPoints({0, 0}, {2, 2}, {1, 1}, &centre, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(arcThroughPoints({1, 1}, {1, 1}, {0, 5}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The label shape: hash (the text's signed bytes summed in 16 bits, sign
// extended, plus the truncated position and 8), equality (exact position,
// text ignoring case, absent texts), clone and translation. The texts are
// code page 932 bytes written as escapes, so both trees hash the same bytes.
TEST(StrokeShape, StringLabel)
{
    struct Case {
        const char *text;
        float x, y;
        int32_t hash;
    };
    const std::string longText(300, 'z'); // 36600 wraps to -28936
    const Case cases[] = {
        {"T\xB8\xDE", -3.5f, 32.7f, 84 - 72 - 34 + 32 - 3 + 8},
        {"\xB8\xDE\xD7\xC3\xDE\xB0\xBC\xAE\xDD", 32, 32, -72 - 34 - 41 - 61 - 34 - 80 - 68 - 82 - 35 + 64 + 8},
        {longText.c_str(), 0, 0, -28936 + 8},
        {nullptr, 1.9f, -1.9f, 1 - 1 + 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GStrokeString(c.text, TmpPoint<float>(c.x, c.y)).hash(), c.hash) << (c.text ? c.text : "(none)");

    const GStrokeString a("Label", TmpPoint<float>(32, 32));
    EXPECT_EQ(a.kind(), 8);
    EXPECT_TRUE(a.equals(GStrokeString("lABEL", TmpPoint<float>(32, 32))));
    // 32 and 32.5 truncate to the same value, so these two labels share a hash although they are
    // not equal.
    EXPECT_FALSE(a.equals(GStrokeString("Label", TmpPoint<float>(32, 32.5f))));
    EXPECT_FALSE(a.equals(GStrokeString("Label", TmpPoint<float>(31, 32))));
    EXPECT_FALSE(a.equals(GStrokeString("Label2", TmpPoint<float>(32, 32))));
    EXPECT_FALSE(a.equals(GStrokeString(nullptr, TmpPoint<float>(32, 32))));
    EXPECT_TRUE(GStrokeString(nullptr, TmpPoint<float>(1, 2)).equals(GStrokeString(nullptr, TmpPoint<float>(1, 2))));

    GStrokeString shown("Label", TmpPoint<float>(32, 32));
    shown.shapeId = 4;
    shown.anchor = TmpPoint<float>(10, 20);
    shown.anchored = 1;
    std::unique_ptr<GStroke> copy(shown.clone());
    auto *s = dynamic_cast<GStrokeString *>(copy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shapeId, -1);
    EXPECT_EQ(s->anchored, 0);
    EXPECT_STREQ(s->c_str(), "Label");
    EXPECT_TRUE(s->equals(shown));
    s->translate(TmpPoint<float>(-2, 3));
    EXPECT_EQ(s->position, TmpPoint<float>(30, 35));
    // Without an environment the text measures 0 x 0.
    FloatRect r;
    // The box is measured from 0 as size minus 1, so an empty size gives -1. The position (30, 35)
    // is not part of it.
    s->bounds(r);
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
}
