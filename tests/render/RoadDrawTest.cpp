// Roads drawn by the document walk into the bitmap target, probed pixel by
// pixel (joints, crossings, bridges), and through a recording render
// stroke (caps, dashes, centre line, railway).
#include "tests/render/RoadKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QZ;
using namespace QZ::FStroke;
using namespace RoadTest;

namespace {

const long kBlack = 0x000000, kRed = 0x0000FF;
const long kFillA = 0x0000C0, kFillB = 0x00C000, kRiver = 0xC00000;

bool isFill(long c) { return c == kFillA || c == kFillB; }

struct Turn {
    const char *name;
    FP bStart, bEnd; // the second road, starting near the first one's end (100, 50)
    IP outer;        // a pixel of the joint's outer corner, beyond both ends
    IP edgeA, edgeB; // pixels of the outer edges running into that corner
};

// Road A runs right from (20, 50) to (100, 50); road B starts less than 1
// from its end and turns off; both of category 1 and 20 wide.
TEST(RoadJoints, EqualWidthsMeetInOneMitredCorner)
{
    const Turn turns[] = {
        // Right turn: A's + side is the inner one, so the outer corner is
        // the second of the pair.
        {"right", FP(100.4f, 50.3f), FP(100.4f, 130), IP(106, 44), IP(107, 40), IP(110, 43)},
        {"left", FP(100.4f, 49.7f), FP(100.4f, -30), IP(106, 56), IP(107, 60), IP(110, 57)},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.name);
        Basis doc;
        AttrRoad *a = road(doc, 1, 20, kFillA), *b = road(doc, 1, 20, kFillB);
        addPath(doc, {FP(20, 50), FP(100, 50)}, a);
        addPath(doc, {t.bStart, t.bEnd}, b);
        Pass pass(doc, 200, 200);
        ASSERT_TRUE(a->endEnd && b->startEnd);
        EXPECT_EQ(a->endEnd->partner, b);
        EXPECT_EQ(b->startEnd->partner, a);
        EXPECT_TRUE(a->endEnd->aSet && a->endEnd->bSet);
        EXPECT_TRUE(b->startEnd->aSet && b->startEnd->bSet);
        // No gap at the outer corner, its edges meeting there, and no edge
        // line across the joint's inside.
        EXPECT_TRUE(isFill(pass.at(t.outer.x, t.outer.y)));
        EXPECT_TRUE(pass.anyIn(t.edgeA.x - 1, t.edgeA.y - 1, t.edgeA.x + 1, t.edgeA.y + 1, kBlack));
        EXPECT_TRUE(pass.anyIn(t.edgeB.x - 1, t.edgeB.y - 1, t.edgeB.x + 1, t.edgeB.y + 1, kBlack));
        EXPECT_FALSE(pass.anyIn(93, 43, 107, 57, kBlack));
    }
}

TEST(RoadJoints, DifferentWidthsGiveBothEndsRoundCaps)
{
    Basis doc;
    AttrRoad *a = road(doc, 1, 20, kFillA), *b = road(doc, 1, 10, kFillB);
    addPath(doc, {FP(20, 50), FP(100, 50)}, a);
    addPath(doc, {FP(100.4f, 50.3f), FP(100.4f, 130)}, b);
    Pass pass(doc, 200, 200);
    EXPECT_TRUE(a->endEnd->unjoinable);
    EXPECT_TRUE(b->startEnd->unjoinable);
    EXPECT_FALSE(a->endEnd->aSet || a->endEnd->bSet || b->startEnd->aSet || b->startEnd->bSet);
    // A's cap reaches beyond B's band, B's cap into A's body, which B,
    // drawn later, covers.
    EXPECT_EQ(pass.at(107, 50), kFillA);
    EXPECT_EQ(pass.at(100, 47), kFillB);
}

TEST(RoadJoints, NoJointBeyondOneUnitOrWithoutAnEndList)
{
    struct Case {
        const char *name;
        int category;
        float dx;
    } cases[] = {{"1.5 apart", 1, 1.5f}, {"category 4", 4, 0.4f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        AttrRoad *a = road(doc, c.category, 20, kFillA), *b = road(doc, c.category, 20, kFillB);
        addPath(doc, {FP(20, 50), FP(100, 50)}, a);
        addPath(doc, {FP(100 + c.dx, 50.3f), FP(100 + c.dx, 130)}, b);
        Pass pass(doc, 200, 200);
        if (a->endEnd) {
            EXPECT_EQ(a->endEnd->partner, nullptr);
        }
        if (b->startEnd) {
            EXPECT_EQ(b->startEnd->partner, nullptr);
        }
        EXPECT_EQ(a->endEnd == nullptr, c.category == 4);
        EXPECT_EQ(pass.at(106, 44), -1); // the open corner
    }
}

TEST(RoadJoints, ClosedRoadHasNoEndsAndClosesAtItsSeam)
{
    Basis doc;
    AttrRoad *r = road(doc, 1, 20, kFillA);
    addPath(doc, {FP(50, 50), FP(150, 50), FP(150, 150), FP(50, 150)}, r, true);
    Pass pass(doc, 200, 200);
    EXPECT_EQ(r->startEnd, nullptr);
    EXPECT_EQ(r->endEnd, nullptr);
    // The seam at (50, 50) as any other corner: mitred outside, filled
    // through, its outer edges meeting.
    for (const IP &corner : {IP(50, 50), IP(150, 150)}) {
        const int sx = corner.x == 50 ? -1 : 1;
        EXPECT_EQ(pass.at(corner.x + 7 * sx, corner.y + 7 * sx), kFillA);
        EXPECT_EQ(pass.at(corner.x, corner.y), kFillA);
        EXPECT_TRUE(pass.anyIn(corner.x + 9 * sx - 1, corner.y + 10 * sx - 1, corner.x + 9 * sx + 1,
                               corner.y + 10 * sx + 1, kBlack));
    }
}

// A straight road from (0, 100) to (200, 100), 20 wide, drawn directly.
void straightRoad(Recorder &rec, AttrRoad &r, float scale)
{
    rec.scale = scale;
    TmpPolyPolygon<float> curves;
    curves.add(chain({FP(0, 100), FP(200, 100)}));
    rec.drawRoadPath(curves, r, nullptr);
}

TEST(RoadBand, RoundCapStepsFollowTheDeviceWidth)
{
    struct Case {
        float scale;
        int steps;
    } cases[] = {{1, 7}, {2, 15}, {0.1f, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        AttrRoad r(1, 0);
        r.roadValue9 = 2; // semicircular caps
        Recorder rec;
        straightRoad(rec, r, c.scale);
        const std::vector<Stroke> edges = rec.of("polyline", kBlack);
        ASSERT_EQ(edges.size(), 2u);
        // The + edge line: the start arc (and its side point once more),
        // the side, the end arc and the - side's last point.
        const TmpPolygon<float> &plus = edges[0].points;
        ASSERT_EQ(plus.count, c.steps + (c.steps > 1) + 2 + c.steps + 1);
        const FP centre(0, 100 * c.scale);
        for (int j = 0; j < c.steps; ++j) {
            const FP d = plus.items[j] - centre;
            EXPECT_NEAR(d.length(), 10 * c.scale, 1e-3) << j;
            EXPECT_NEAR(std::atan2(-d.x, -d.y), j * 3.14159f / c.steps, 1e-4) << j; // from the - side round behind
        }
    }
}

TEST(RoadBand, SlantedCapTipLiesWidthOverTan60Beyond)
{
    AttrRoad r(1, 0);
    r.roadValue9 = 3;
    Recorder rec;
    straightRoad(rec, r, 1);
    const std::vector<Stroke> edges = rec.of("polyline", kBlack);
    ASSERT_EQ(edges.size(), 2u);
    // + edge line: the - side's first point, the tip, then the + side.
    const TmpPolygon<float> &plus = edges[0].points;
    ASSERT_GE(plus.count, 3);
    EXPECT_EQ(plus.items[0], FP(0, 90));
    EXPECT_NEAR(plus.items[1].x, -20 / std::tan(1.0471973333), 1e-4);
    EXPECT_EQ(plus.items[2], FP(0, 110));
    // At the end the tip is the - side's: the - edge line ends with it and
    // the + side's last point.
    const TmpPolygon<float> &minus = edges[1].points;
    EXPECT_NEAR(minus.items[minus.count - 2].x, 200 + 20 / std::tan(1.0471973333), 1e-3);
    EXPECT_EQ(minus.items[minus.count - 1], FP(200, 110));
}

TEST(RoadBand, DashesStartOffAndKeepTheirRhythmAcrossSegments)
{
    AttrRoad r(1, 0);
    r.width = 10;
    r.roadFlag1 = r.roadFlag2 = 0; // neither fill nor edges: dashes alone
    r.roadFlag3 = 1;
    Recorder rec;
    TmpPolyPolygon<float> curves;
    curves.add(chain({FP(0, 0), FP(30, 0), FP(100, 0)}));
    rec.drawRoadPath(curves, r, nullptr);
    const std::vector<Stroke> blocks = rec.of("fill");
    // On from 20 to 40 (cut at the segment end, 30) and from 60 to 80.
    const float from[] = {20, 30, 60}, to[] = {30, 40, 80};
    ASSERT_EQ(blocks.size(), 3u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        FloatRect b;
        blocks[i].points.getBounds(b);
        EXPECT_NEAR(b.left, from[i], 1.0f) << i;
        EXPECT_NEAR(b.right, to[i], 1.0f) << i;
        EXPECT_FLOAT_EQ(b.top, -5);
        EXPECT_FLOAT_EQ(b.bottom, 5);
        EXPECT_EQ(blocks[i].flag, 1); // each block on its own
        EXPECT_EQ(blocks[i].colour, kBlack);
    }
    EXPECT_TRUE(rec.of("coverage").empty());
}

TEST(RoadBand, CentreLineNeedsMoreThanThreeOrFiveDevicePixels)
{
    struct Case {
        float width, scale;
        bool edges;
        size_t lines;
    } cases[] = {{3, 1, false, 0}, {4, 1, false, 1}, {4, 1, true, 0}, {6, 1, true, 1}, {2, 3, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.scale << (c.edges ? " edged" : ""));
        AttrRoad r(1, 0);
        r.width = c.width;
        r.roadFlag2 = c.edges;
        r.roadValue8 = 1;
        Recorder rec;
        straightRoad(rec, r, c.scale);
        const std::vector<Stroke> centre = rec.of("polyline", 0xFFFFFF);
        ASSERT_EQ(centre.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(centre[0].flag, 1); // device pixels
        }
    }
}

TEST(RoadBand, RailwayDrawsTiesAndOneLineWithoutFill)
{
    AttrRoad r(1, 1);
    r.width = 10;
    Recorder rec;
    TmpPolyPolygon<float> curves;
    curves.add(chain({FP(0, 0), FP(100, 0)}));
    rec.drawRoadPath(curves, r, nullptr);
    const std::vector<Stroke> ties = rec.of("segment", kBlack);
    ASSERT_EQ(ties.size(), 4u); // every 20 units, the end not reached
    for (size_t i = 0; i < ties.size(); ++i) {
        EXPECT_NEAR(ties[i].points.items[0].x, 20.0f * (i + 1), 1.0f);
        EXPECT_FLOAT_EQ(ties[i].points.items[0].y, 5);
        EXPECT_FLOAT_EQ(ties[i].points.items[1].y, -5);
        EXPECT_EQ(ties[i].flag, 0); // document units
    }
    ASSERT_EQ(rec.of("polyline").size(), 1u);
    EXPECT_TRUE(rec.of("coverage").empty());
}

// A horizontal road (number 1) crossed by a later vertical one (number 2).
TEST(RoadCrossings, LaterEdgesStopAtEarlierBodiesOfTheirCategory)
{
    struct Case {
        const char *name;
        int category;
        int excluded; // a number on the later road's exclusion list, or 0
        bool edgeInside;
    } cases[] = {
        {"category 1", 1, 0, false},
        {"excluding the earlier road", 1, 1, true},
        {"excluding another road", 1, 7, false},
        {"category 3", 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        AttrRoad *a = road(doc, c.category, 20, kFillA), *b = road(doc, c.category, 20, kFillB);
        a->roadNumber = 1;
        b->roadNumber = 2;
        if (c.excluded)
            b->numberList.append(c.excluded);
        addPath(doc, {FP(20, 100), FP(180, 100)}, a);
        addPath(doc, {FP(100, 20), FP(100, 180)}, b);
        Pass pass(doc, 200, 200);
        // Both edges alike: the left one lies on the later road's bounds.
        EXPECT_EQ(pass.anyIn(89, 96, 91, 104, kBlack), c.edgeInside);
        EXPECT_EQ(pass.anyIn(109, 96, 111, 104, kBlack), c.edgeInside);
        EXPECT_TRUE(pass.anyIn(89, 140, 91, 140, kBlack)); // outside the crossing
        // The earlier road's edge under the later fill.
        EXPECT_EQ(pass.at(100, 90), kFillB);
        EXPECT_EQ(pass.at(100, 100), kFillB);
    }
}

TEST(RoadCrossings, BridgesOnlyOverCategoryTwoBodies)
{
    for (int riverCategory : {2, 3}) {
        SCOPED_TRACE(riverCategory);
        Basis doc;
        AttrRoad *river = road(doc, riverCategory, 40, kRiver), *bridge = road(doc, 1, 20, kFillA);
        bridge->marked = 1;
        addPath(doc, {FP(100, 0), FP(100, 200)}, river);
        addPath(doc, {FP(0, 100), FP(200, 100)}, bridge);
        Pass pass(doc, 200, 200);
        const bool over = riverCategory == 2;
        // Railings 10 + 4 beyond the centre line on both sides over the
        // river, bent away from the road beyond its banks (x 80 and 120).
        EXPECT_EQ(pass.anyIn(95, 85, 105, 87, kRed), over);
        EXPECT_EQ(pass.anyIn(95, 113, 105, 115, kRed), over);
        EXPECT_EQ(pass.anyIn(69, 115, 76, 119, kRed), over);
        EXPECT_EQ(pass.anyIn(124, 81, 131, 85, kRed), over);
        EXPECT_FALSE(pass.anyIn(30, 80, 50, 120, kRed));
    }
}

} // namespace
