// The bezier segment: hit tests, curves and outlines of paths, point slots
// with their undo record, attribute replacement along a path, the record's
// extension, and laying a text out along the path (straight, divided, on a
// circle) over the fake font service (10 per single-byte character).
#include "framework/core/BuffArc.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "tests/stroke/FakeLayout.h"
#include "tests/stroke/StrokeTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::FontScope;

namespace {

using P = TmpPoint<float>;

// A path through the given points (3n + 1 of them) in doc, each segment
// with attr in slot 0; closed links the last segment back to the first.
std::vector<UnitBez *> path(Basis &doc, const std::vector<P> &xy, Attr *attr, bool closed = false)
{
    std::vector<Pt *> pts;
    for (size_t i = 0; i < xy.size(); ++i) {
        // The closing point in xy must repeat the first position. It is not created again, so the
        // last segment ends on the very Pt object the first one starts from.
        if (closed && i + 1 == xy.size()) {
            pts.push_back(pts[0]);
            break;
        }
        Pt *p = new Pt(xy[i].x, xy[i].y);
        doc.link(p);
        pts.push_back(p);
    }
    if (attr && !attr->inRing())
        doc.link(attr);
    std::vector<UnitBez *> segs;
    // Neighbouring segments share their node: 7 points give i = 0 and 3, so points 0 to 3 and 3 to
    // 6.
    for (size_t i = 0; i + 3 < pts.size(); i += 3) {
        UnitBez *u = new UnitBez(pts[i], pts[i + 1], pts[i + 2], pts[i + 3]);
        doc.link(u);
        if (attr)
            u->setAttr(attr, 0);
        // The argument becomes the successor of the segment the method is called on.
        if (!segs.empty())
            segs.back()->linkAfter(u);
        segs.push_back(u);
    }
    if (closed) {
        segs.back()->pathNext = segs.front();
        segs.front()->pathPrev = segs.back();
    }
    return segs;
}

// A straight chain: each segment's handles on its ends.
std::vector<P> straight(const std::vector<P> &nodes)
{
    // nodes must not be empty; n nodes give 3(n - 1) + 1 points, the count path expects. (0, 0),
    // (10, 0) becomes (0, 0), (0, 0), (10, 0), (10, 0).
    std::vector<P> out{nodes[0]};
    for (size_t i = 1; i < nodes.size(); ++i) {
        out.push_back(nodes[i - 1]);
        out.push_back(nodes[i]);
        out.push_back(nodes[i]);
    }
    return out;
}

// With the fake fonts the text is 10 x characters long, so text(15) measures 150. The attribute
// belongs to no document yet; path or the test itself links it.
AttrString *text(int characters, int32_t alignment = 0, int32_t direction = 0)
{
    AttrString *a = new AttrString;
    a->runs.append(new FatString(std::string(static_cast<size_t>(characters), 'a').c_str()));
    a->alignment = alignment;
    a->direction = direction;
    return a;
}

void expectAt(const Pt *p, float x, float y)
{
    EXPECT_NEAR(p->position.x, x, 1e-3) << "y " << y;
    EXPECT_NEAR(p->position.y, y, 1e-3) << "x " << x;
}

// A null CatColor means no line or no fill. The extents differ, 3 and 5, so that a hit test shows
// which one it takes.
AttrColor *lineAndFill(bool line, bool fill)
{
    AttrColor *a = new AttrColor(line ? new CatColor : nullptr, fill ? new CatColor : nullptr, 1);
    a->penExtent1 = 3;
    a->penExtent2 = 5;
    return a;
}

} // namespace

// ---- hit tests -------------------------------------------------------------------

TEST(StrokeBezier, QuickHitNormalisesItsRectangle)
{
    Basis doc;
    // The document holds the segment, so the pointer outlives the temporary vector it is taken
    // from.
    UnitBez *u = path(doc, straight({P(0, 0), P(10, 10)}), nullptr)[0];
    EXPECT_TRUE(u->quickHit(FloatRect(20, 20, 5, 5)));
    EXPECT_TRUE(u->quickHit(FloatRect(10, 10, 12, 12))); // an edge
    EXPECT_FALSE(u->quickHit(FloatRect(11, 11, 20, 20)));
    EXPECT_FALSE(u->quickHit(FloatRect()));
    // A curve is tested at the vertices of its subdivision.
    UnitBez *c = path(doc, {P(0, 0), P(0, 40), P(40, 40), P(40, 0)}, nullptr)[0];
    // At t = 0.5 the curve passes (20, 30), the middle of this rectangle, while both ends lie
    // outside it.
    EXPECT_TRUE(c->quickHit(FloatRect(15, 25, 25, 35)));
}

TEST(StrokeBezier, HitPointWidensByTheLargerPenExtent)
{
    struct Case {
        bool line;
        float y;
        bool hit;
    };
    // Tolerance 2, plus 5 with a drawn line; a square, not a circle.
    const Case cases[] = {{true, 7, true}, {true, 7.5f, false}, {false, 2, true}, {false, 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        Basis doc;
        UnitBez *u = path(doc, straight({P(0, 0), P(100, 0)}), lineAndFill(c.line, false))[0];
        // The limit is inclusive: with a line, 2 + 5 = 7 still hits. Both points are equally far
        // from the line, one over its start and one further along, so they must agree.
        EXPECT_EQ(u->hitPoint(P(0, c.y), 2), c.hit);
        EXPECT_EQ(u->hitPoint(P(c.y, c.y), 2), c.hit);
    }
}

TEST(StrokeBezier, HitFillIsEvenOddOverThePathAndNeedsAFill)
{
    Basis doc;
    // Two squares in one closed path: the inner one is a hole.
    const std::vector<P> ring = straight({P(0, 0), P(30, 0), P(30, 30), P(0, 30), P(0, 0), P(10, 10), P(20, 10),
                                          P(20, 20), P(10, 20), P(10, 10), P(0, 0)});
    // The path enters the inner square and returns along the same diagonal, so that bridge is
    // crossed twice and cancels out: (5, 5) counts as filled although it lies on it.
    std::vector<UnitBez *> filled = path(doc, ring, lineAndFill(false, true), true);
    EXPECT_TRUE(filled[3]->hitFill(P(5, 5)));
    EXPECT_FALSE(filled[3]->hitFill(P(15, 15)));
    EXPECT_FALSE(filled[3]->hitFill(P(35, 5)));
    // Asked of one segment in the middle, the hit test still visits the whole path and marks its
    // segments.
    for (UnitBez *u : filled)
        EXPECT_EQ(u->mark, 1);

    std::vector<UnitBez *> lineOnly = path(doc, ring, lineAndFill(true, false), true);
    EXPECT_FALSE(lineOnly[0]->hitFill(P(5, 5)));
    std::vector<UnitBez *> texted = path(doc, ring, text(1), true);
    EXPECT_FALSE(texted[0]->hitFill(P(5, 5)));
}

TEST(StrokeBezier, CurvesAreOneChain)
{
    Basis doc;
    AttrString *t = text(1);
    std::vector<UnitBez *> open = path(doc, straight({P(0, 0), P(10, 0), P(20, 0)}), nullptr);
    open[1]->setAttr(t, 0);
    doc.link(t);
    TmpPolyPolygon<float> list;
    // The leftover polygons show that curves replaces the contents of the list instead of adding
    // to them.
    list.addPolygon().append(P(9, 9));
    list.addPolygon();
    // Asked from the second segment, the chain still starts at the head: 2 x 3 + 1 = 7 points,
    // with the shared node once. The text comes back although the head carries no attribute.
    EXPECT_EQ(open[1]->curves(list, false, true, false), t);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list[0].count, 7);
    EXPECT_FALSE(list[0].closed);
    EXPECT_EQ(list[0][0], P(0, 0));
    EXPECT_EQ(list[0][6], P(20, 0));
    EXPECT_EQ(open[0]->mark, 0);
    // One segment alone, with the working positions.
    open[1]->point(3)->setPosition(P(25, 5), true, false);
    EXPECT_EQ(open[1]->curves(list, true, false, true), t);
    EXPECT_EQ(list[0].count, 4);
    // The working end differs from the stored (20, 0), which tells the two sets of positions
    // apart.
    EXPECT_EQ(list[0][3], P(25, 5));
    EXPECT_EQ(open[1]->mark, 1);
    EXPECT_EQ(open[0]->mark, 0);

    std::vector<UnitBez *> closed = path(doc, straight({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}),
                                         nullptr, true);
    TmpPolyPolygon<float> ring;
    EXPECT_EQ(closed[2]->curves(ring, false, true, true), nullptr);
    // Four segments give 4 x 3 + 1 = 13: the closed chain repeats its first point at the end.
    EXPECT_EQ(ring[0].count, 13);
    EXPECT_TRUE(ring[0].closed);

    Array<GStroke *> shapes;
    open[0]->outlines(shapes, false);
    ASSERT_EQ(shapes.count, 1);
    EXPECT_EQ(shapes[0]->kind(), 9);
    // The outline covers this segment alone: 4 points, not the 7 of the chain.
    EXPECT_EQ(static_cast<GStrokeBezier *>(shapes[0])->count, 4);
    EXPECT_FALSE(static_cast<GStrokeBezier *>(shapes[0])->closed);
    // The caller owns the shapes and has to delete them.
    shapes.deleteAll();
}

TEST(StrokeBezier, AttributesOfThePath)
{
    Basis doc;
    AttrColor *a = lineAndFill(true, false), *b = lineAndFill(false, true);
    std::vector<UnitBez *> segs = path(doc, straight({P(0, 0), P(10, 0), P(20, 0), P(30, 0)}), nullptr);
    doc.link(a);
    doc.link(b);
    segs[0]->setAttr(b, 1);
    segs[1]->setAttr(a, 0);
    segs[2]->setAttr(b, 0);
    // a is found one segment further on; b in slot 1 of the first segment does not count as the
    // first attribute.
    EXPECT_EQ(segs[0]->firstAttr(), a);
    ObjectList attrs;
    segs[1]->collectAttrs(attrs);
    // b is held by two segments but listed once.
    ASSERT_EQ(attrs.count, 2);
    EXPECT_EQ(attrs[0], a);
    EXPECT_EQ(attrs[1], b);

    // A detaching slot record per slot holding the old attribute.
    AttrColor *c = lineAndFill(true, true);
    doc.link(c);
    // Called on the last segment, the replacement reaches back to slot 1 of the first. Two slots
    // hold b, hence two records.
    std::unique_ptr<UndoAry> undo(segs[2]->replaceAttrOnPath(b, c, true, true));
    ASSERT_TRUE(undo);
    ASSERT_EQ(undo->count, 2);
    for (Undo *r : *undo)
        EXPECT_EQ(static_cast<UndoSetAttr *>(r)->detach, 1);
    EXPECT_EQ(segs[0]->attr(1), c);
    EXPECT_EQ(segs[2]->attr(0), c);
    EXPECT_EQ(segs[1]->attr(0), a);
    // With its last user gone, the detached b leaves the document, and the undo below has to link
    // it again.
    EXPECT_FALSE(b->inRing());
    for (UnitBez *u : segs)
        EXPECT_EQ(u->mark, 1);
    undo->Do();
    EXPECT_EQ(segs[0]->attr(1), b);
    EXPECT_EQ(segs[2]->attr(0), b);
    EXPECT_TRUE(b->inRing());
    // Without a record the result is null even though the slot was changed, so null does not mean
    // that nothing was done.
    EXPECT_EQ(segs[0]->replaceAttrOnPath(a, b, false, false), nullptr);
    EXPECT_EQ(segs[1]->attr(0), b);
}

TEST(StrokeBezier, SetPointRecordToggledTwiceIsTheIdentity)
{
    Basis doc;
    UnitBez *u = path(doc, straight({P(0, 0), P(10, 0)}), nullptr)[0];
    Pt *old = u->point(3), *fresh = new Pt(50, 50);
    doc.link(fresh);
    FloatRect r;
    // The bounds are fetched first so that the dirty check further down concerns bounds already
    // computed.
    u->bounds(r);
    std::unique_ptr<Undo> undo(u->setPoint(3, fresh, true));
    ASSERT_TRUE(undo);
    EXPECT_EQ(u->point(3), fresh);
    EXPECT_EQ(fresh->referrerCount(), 1);
    EXPECT_EQ(old->referrerCount(), 0);
    EXPECT_TRUE(u->isBoundsDirty());
    // Do swaps the stored point with the one in the slot, so one record serves undo and redo: old,
    // fresh, old. The users of both points must follow each swap.
    undo->Do();
    EXPECT_EQ(u->point(3), old);
    EXPECT_EQ(old->referrerCount(), 1);
    EXPECT_EQ(fresh->referrerCount(), 0);
    undo->Do();
    EXPECT_EQ(u->point(3), fresh);
    undo->Do();
    EXPECT_EQ(u->point(3), old);
    // Null has two causes here: 4 is outside the slots 0 to 3, and the next call asks for no
    // record.
    EXPECT_EQ(u->setPoint(4, fresh, true), nullptr);
    EXPECT_EQ(u->setPoint(1, fresh, false), nullptr);
}

TEST(StrokeBezier, ControlBoxIntersects)
{
    Basis doc;
    UnitBez *u = path(doc, {P(0, 0), P(5, 10), P(10, 5), P(10, 0)}, nullptr)[0];
    P out[4];
    EXPECT_TRUE(u->controlBoxIntersects(out, nullptr));
    EXPECT_EQ(out[1], P(5, 10));
    // The corners are given in reverse. Once sorted, the rectangle shares just the corner (10, 10)
    // with the control box of 0 to 10, and that counts.
    const FloatRect touching(20, 20, 10, 10);
    EXPECT_TRUE(u->controlBoxIntersects(out, &touching));
    const FloatRect apart(11, 0, 20, 20);
    EXPECT_FALSE(u->controlBoxIntersects(out, &apart));
    const FloatRect invalid;
    EXPECT_FALSE(u->controlBoxIntersects(out, &invalid));
    // A segment may be built with null points, but then there is no box to test.
    UnitBez bare(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bare.controlBoxIntersects(out, nullptr));
}

TEST(StrokeBezier, ExtensionLengthZeroReadsDefaults)
{
    // The last word is an extension length of 0, so the option bytes checked below come from
    // defaults, not from the data.
    StrokeTest::Bytes b;
    b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0);
    b.i32(-1).i32(-1).i32(16).i32(3).i32(-1).i32(-1).i32(8).i32(0).i32(0);
    b.i32(-1).i32(-1).i32(-1).i32(-1).u8(3).u8(0).i32(0);
    BuffArc a;
    StrokeTest::load(a, b.s);
    UnitBez u(a, nullptr);
    EXPECT_EQ(u.circleText, 0);
    EXPECT_EQ(u.textLayout, 1);
    EXPECT_EQ(u.option1, 1);
    EXPECT_EQ(u.option2, 0);
}

// ---- text layout -----------------------------------------------------------------

TEST(StrokeBezierFit, StraightSegment)
{
    struct Case {
        const char *what;
        P start, end;
        int characters;
        int32_t alignment, direction;
        P want;
    };
    // In the slanted case (30, 40) is 50 long, so a text of 100 doubles it to (60, 80) and ends at
    // (70, 90). A segment of zero length has no direction of its own, so the text's direction
    // decides: 1 goes right, 4 goes down.
    const Case cases[] = {
        {"shorter text keeps the segment", P(0, 0), P(100, 0), 5, 0, 0, P(100, 0)},
        {"longer text lengthens it", P(0, 0), P(100, 0), 15, 0, 0, P(150, 0)},
        {"along its own direction", P(10, 10), P(40, 50), 10, 0, 0, P(70, 90)},
        {"zero length grows right", P(5, 5), P(5, 5), 3, 0, 1, P(35, 5)},
        {"zero length vertical grows down", P(5, 5), P(5, 5), 3, 0, 4, P(5, 35)},
        {"justified never moves", P(0, 0), P(100, 0), 15, 3, 0, P(100, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FontScope fonts;
        Basis doc;
        UnitBez *u = path(doc, straight({c.start, c.end}), text(c.characters, c.alignment, c.direction))[0];
        std::unique_ptr<Undo> undo(u->fit(true, false, false, 0.5f, 0.5f));
        // A record comes back even when the end stays put, as in the first and last cases.
        ASSERT_TRUE(undo);
        expectAt(u->point(3), c.want.x, c.want.y);
        expectAt(u->point(2), c.want.x, c.want.y);
        expectAt(u->point(0), c.start.x, c.start.y);
        undo->Do();
        expectAt(u->point(3), c.end.x, c.end.y);
    }
    FontScope fonts;
    Basis doc;
    // Working positions move alone and give no record.
    UnitBez *w = path(doc, straight({P(0, 0), P(10, 0)}), text(4))[0];
    EXPECT_EQ(w->fit(true, true, false, 0.5f, 0.5f), nullptr);
    EXPECT_EQ(w->point(3)->workPosition, P(40, 0));
    EXPECT_EQ(w->point(3)->position, P(10, 0));
    // A curved segment, or one without text, stays.
    UnitBez *curved = path(doc, {P(0, 0), P(0, 5), P(10, 5), P(10, 0)}, text(4))[0];
    EXPECT_EQ(curved->fit(true, false, false, 0.5f, 0.5f), nullptr);
    expectAt(curved->point(3), 10, 0);
    UnitBez *plain = path(doc, straight({P(0, 0), P(10, 0)}), lineAndFill(true, false))[0];
    EXPECT_EQ(plain->fit(true, false, false, 0.5f, 0.5f), nullptr);
    UnitBez *other = path(doc, straight({P(0, 0), P(10, 0)}), text(4))[0];
    // With no layout bit set, the segment stays as it is although it is straight and has text.
    other->textLayout = 0;
    EXPECT_EQ(other->fit(true, false, false, 0.5f, 0.5f), nullptr);
}

TEST(StrokeBezierFit, PathDividedEvenly)
{
    FontScope fonts;
    {
        Basis doc;
        // Uneven points on the line y = x / 2.
        std::vector<UnitBez *> segs = path(
            doc, {P(0, 0), P(4, 2), P(30, 15), P(40, 20), P(50, 25), P(52, 26), P(90, 45)}, text(6));
        // Bit 0 alone asks for one straight segment: a path does nothing.
        EXPECT_EQ(segs[0]->fit(true, false, false, 0.5f, 0.5f), nullptr);
        // Value 2 sets bit 1, the one that lays a text out over a whole path.
        segs[0]->textLayout = 2;
        std::unique_ptr<Undo> undo(segs[0]->fit(true, false, false, 0.5f, 0.5f));
        ASSERT_TRUE(undo);
        // L = 60 along a direction of length sqrt(5) / 2 per x.
        const float ex = 60 / std::sqrt(1.25f), ey = ex / 2;
        // k counts the points after the start, so k = 4 is point 1 of segs[1], 4/6 of the way
        // along. ex is about 53.67 and ey 26.83.
        for (int k = 1; k <= 6; ++k)
            expectAt(segs[(k - 1) / 3]->point((k - 1) % 3 + 1), ex * k / 6, ey * k / 6);
        expectAt(segs[0]->point(0), 0, 0);
        undo->Do();
        expectAt(segs[1]->point(3), 90, 45);
        // Only the head of a path lays it out.
        EXPECT_EQ(segs[1]->fit(true, false, false, 0.5f, 0.5f), nullptr);
    }
    {
        Basis doc;
        // 0.002 off the line: unchanged.
        std::vector<UnitBez *> segs =
            path(doc, {P(0, 0), P(10, 0), P(20, 0.002f), P(30, 0), P(40, 0), P(50, 0), P(60, 0)}, text(12));
        segs[0]->textLayout = 3;
        // The text is 120 long, twice the path, so an end still at 60 shows that nothing was laid
        // out.
        EXPECT_EQ(segs[0]->fit(true, false, false, 0.5f, 0.5f), nullptr);
        expectAt(segs[1]->point(3), 60, 0);
    }
    {
        Basis doc;
        // Justified: spread between the unchanged ends, shortening allowed.
        std::vector<UnitBez *> segs =
            path(doc, {P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(50, 0), P(55, 0), P(60, 0)}, text(1, 3));
        segs[0]->textLayout = 2;
        std::unique_ptr<Undo> undo(segs[0]->fit(true, false, false, 0.5f, 0.5f));
        ASSERT_TRUE(undo);
        for (int k = 1; k <= 6; ++k)
            expectAt(segs[(k - 1) / 3]->point((k - 1) % 3 + 1), 10.0f * k, 0);
        // A text shorter than the path shortens it when not justified.
        static_cast<AttrString *>(segs[0]->attr(0))->alignment = 0;
        // Null again means that no record was asked for; the points do move, and the end goes to
        // 10, the length of the text. A single straight segment keeps its length under a shorter
        // text.
        std::unique_ptr<Undo> again(segs[0]->fit(false, false, false, 0.5f, 0.5f));
        EXPECT_EQ(again, nullptr);
        expectAt(segs[1]->point(3), 10, 0);
    }
}

namespace {

// The position at angle a on the circle of radius r around c.
P onCircle(P c, double r, double a)
{
    // Angle 0 points along positive x, and angles grow towards positive y.
    return P(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)));
}

} // namespace

TEST(StrokeBezierFit, CircleAroundTheDocumentCentre)
{
    const double pi = 3.141592653589;
    const P C(200, 100);
    const double r = 100;
    const double U = 2 * pi * r;
    struct Case {
        const char *what;
        int segments;
        int characters;
    };
    const Case cases[] = {
        {"longer than the circumference", 4, 100},
        {"two and a half quarters, two segments", 2, 0},
        {"seven segments", 7, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FontScope fonts;
        Basis doc;
        // The document at the end of this test leaves the flag unset and gets no circle.
        doc.centreValid = 1;
        doc.centre = C;
        // A vertical path whose middle lies on the positive x axis of C.
        std::vector<P> nodes;
        for (int i = 0; i <= c.segments; ++i)
            nodes.push_back(P(300, 100 - 10 + 20.0f * i / c.segments));
        // For two segments this is 2.5 x 628.3 / 4 / 10 = 39.27, rounded to 39 characters.
        const int characters = c.characters ? c.characters : static_cast<int>(std::lround(2.5 * U / 4 / 10));
        std::vector<UnitBez *> segs = path(doc, straight(nodes), text(characters));
        segs[0]->textLayout = 2;
        segs[0]->circleText = 1;
        std::unique_ptr<Undo> undo(segs[0]->fit(true, false, false, 0.5f, 0.5f));
        ASSERT_TRUE(undo);
        // The number of quarter circles the text covers, capped at 4: 39 characters are 390 long
        // and give 2.48, while 100 characters exceed the circumference and give 4.
        const double q = 4 * std::min(10.0 * characters, U) / U;
        // This is half the arc's angle of q x pi / 2, so the arc is centred on angle 0, where the
        // middle of the path lies. For q = 4 it starts at -pi.
        const double a0 = -q * pi / 4;
        if (c.segments == 2) {
            // The first segment takes quarter 0, the second the last three
            // positions of quarter 1.
            expectAt(segs[0]->point(0), onCircle(C, r, a0).x, onCircle(C, r, a0).y);
            for (int i = 0; i < 2; ++i) {
                const P end = onCircle(C, r, a0 + (i + 1) * pi / 2);
                expectAt(segs[i]->point(3), end.x, end.y);
                const P start = onCircle(C, r, a0 + i * pi / 2);
                // A quarter-circle bezier has its handle 0.5522847 r along the tangent. Seen from
                // the centre, that is at distance r x sqrt(1 + k x k) and atan(k) past the start,
                // with k = 0.5522847.
                const P handle = onCircle(C, r * std::sqrt(1 + 0.5522847 * 0.5522847),
                                          a0 + i * pi / 2 + std::atan(0.5522847));
                expectAt(segs[i]->point(1), handle.x, handle.y);
                (void)start;
            }
            continue;
        }
        // Full circle: the ends of the first four segments at quarters.
        for (int i = 0; i < std::min(c.segments, 4); ++i) {
            const P end = onCircle(C, r, -pi + (i + 1) * pi / 2);
            expectAt(segs[i]->point(3), end.x, end.y);
        }
        // Segments past the fourth collapse onto the arc's end.
        const P arcEnd = onCircle(C, r, pi);
        for (int j = 4; j < c.segments; ++j)
            for (int i = 1; i < 4; ++i)
                expectAt(segs[j]->point(i), arcEnd.x, arcEnd.y);
        // The circle moves the start of the path as well, so the undo is checked at point 0, back
        // at y = 100 - 10.
        undo->Do();
        expectAt(segs[0]->point(0), 300, 90);
    }

    // Without a document centre nothing happens.
    FontScope fonts;
    Basis doc;
    std::vector<UnitBez *> segs = path(doc, straight({P(0, 0), P(10, 0)}), text(3));
    segs[0]->textLayout = 2;
    segs[0]->circleText = 1;
    EXPECT_EQ(segs[0]->fit(true, false, false, 0.5f, 0.5f), nullptr);
}

TEST(StrokeBezier, SwapPropsExchangesTheOptionBytes)
{
    // a keeps its defaults, 1 for option1 and textLayout, and b gets other values, so a copy in
    // one direction would show.
    UnitBez a(nullptr, nullptr, nullptr, nullptr), b(nullptr, nullptr, nullptr, nullptr);
    b.option1 = 0;
    b.circleText = 1;
    b.textLayout = 2;
    a.swapProps(&b);
    EXPECT_EQ(a.option1, 0);
    EXPECT_EQ(a.circleText, 1);
    EXPECT_EQ(a.textLayout, 2);
    EXPECT_EQ(b.option1, 1);
    EXPECT_EQ(b.textLayout, 1);
}
