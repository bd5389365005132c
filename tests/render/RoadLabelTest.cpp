// Road labels: their anchors, sizes and flips, the kinds' geometry through
// a recording render stroke, and labels drawn over every road of a pass.
#include "tests/render/FakeFonts.h"
#include "tests/render/RoadKit.h"

#include "framework/render/RoadGeometry.h"
#include "framework/render/RoadLabel.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/GStroke.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QZ;
using namespace QZ::FStroke;
using namespace RoadTest;

namespace {

// A text whose fake glyphs measure 20 each at size 40 ('@' and 'H' add
// nothing to the half height): ascent 32, descent 8.
AttrString *text(const char *codes)
{
    auto *t = new AttrString;
    t->runs.append(new FatFontSize(40));
    t->runs.append(new FatString(codes));
    return t;
}

class RoadLabels : public testing::Test {
protected:
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fonts;
    }
    void TearDown() override { QZGlobal::env = saved; }

    RenderTest::FakeFonts fonts;
    QZGlobal::Env *saved = nullptr;
};

RoadItem label(int kind, int segment = 0, float position = 0.5f)
{
    RoadItem l;
    l.shape = kind;
    l.segment = segment;
    l.position = position;
    return l;
}

// Guide points, outline and shapes of a label, measured without drawing.
struct Measured {
    FP anchor;
    TmpPolygon<float> guides{false, 0, 4}, outline{false, 0, 16};
    Array<GStroke *> shapes{0, 4};
    ~Measured() { shapes.deleteAll(); }
};

void measure(const TmpPolygon<float> &points, const AttrRoad &r, const RoadItem &l, Measured &m, int segment = -1,
             float position = 0)
{
    drawRoadLabel(points, r, l, &m.anchor, &m.guides, &m.outline, &m.shapes, nullptr, nullptr, segment, position);
}

TEST_F(RoadLabels, PositionsPastTheEndUseTheLastHundredth)
{
    AttrRoad r(1, 0);
    const TmpPolygon<float> points = chain({FP(0, 0), FP(100, 0)});
    const FP c[4] = {points.items[0], points.items[1], points.items[2], points.items[3]};
    for (float position : {1.0f, 0.995f}) {
        Measured m;
        measure(points, r, label(2), m, 0, position);
        EXPECT_EQ(m.anchor, bezierPoint(c, 0.99f)) << position;
    }
    // The label's own segment and position when none is given.
    Measured own;
    measure(points, r, label(2, 0, 0.25f), own);
    EXPECT_EQ(own.anchor, bezierPoint(c, 0.25f));
}

TEST_F(RoadLabels, PlateSizesFollowTheirModes)
{
    AttrRoad r(1, 0);
    const TmpPolygon<float> points = chain({FP(0, 50), FP(400, 50)});
    Measured fixed;
    measure(points, r, label(2), fixed);
    const FP P = fixed.anchor;
    ASSERT_EQ(fixed.guides.count, 4);
    // T = (1, 0), N = (0, -1): the box of 100 x 100 around the anchor.
    EXPECT_EQ(fixed.guides.items[0], FP(P.x - 50, P.y + 50));
    EXPECT_EQ(fixed.guides.items[1], FP(P.x + 50, P.y + 50));
    EXPECT_EQ(fixed.guides.items[2], FP(P.x + 50, P.y - 50));
    EXPECT_EQ(fixed.guides.items[3], FP(P.x - 50, P.y - 50));
    EXPECT_EQ(fixed.outline.count, 4);
    ASSERT_EQ(fixed.shapes.count, 1);

    // Length 2 x margin + the text's 40; height from the road width.
    RoadItem l = label(2);
    l.label = text("HH");
    l.sizeRules[1].rule = 2;
    l.sizeRules[2].rule = 3; // 2 x 5 + 20
    Measured sized;
    measure(points, r, l, sized);
    EXPECT_FLOAT_EQ(sized.guides.items[1].x - sized.guides.items[0].x, 50);
    EXPECT_FLOAT_EQ(sized.guides.items[0].y - sized.guides.items[3].y, 30);
}

TEST_F(RoadLabels, TextReadsLeftToRightOnARoadDrawnBackwards)
{
    AttrRoad r(1, 0);
    RoadItem l = label(2);
    l.label = text("H@");
    l.itemWord1 = 1; // centred on the line
    // The glyphs' first outline points, in drawing order.
    struct Glyphs : Recorder {
        void glyph(void *, const TmpPolyPolygon<float> &o, uint16_t) override { firsts.push_back(o.items[0].items[0]); }
        std::vector<FP> firsts;
    };
    std::vector<FP> seen[2];
    Measured box[2];
    const FP ends[2][2] = {{FP(0, 50), FP(400, 50)}, {FP(400, 50), FP(0, 50)}};
    for (int i = 0; i < 2; ++i) {
        const TmpPolygon<float> points = chain({ends[i][0], ends[i][1]});
        Glyphs g;
        drawRoadLabel(points, r, l, nullptr, nullptr, nullptr, nullptr, &g, nullptr, -1, 0);
        measure(points, r, l, box[i]);
        seen[i] = g.firsts;
    }
    for (const std::vector<FP> &s : seen) {
        ASSERT_EQ(s.size(), 2u);
        EXPECT_LT(s[0].x, s[1].x);
        // Upright: the glyphs' tops (1, -ascent) above their baseline,
        // which lies (a - d) / 2 = 12 below the centre line.
        EXPECT_NEAR(s[0].y, 50 + 12 - 32, 1e-3);
    }
    // The box keeps its size and orientation, its corners taken in turn.
    FloatRect a, b;
    box[0].guides.getBounds(a);
    box[1].guides.getBounds(b);
    EXPECT_FLOAT_EQ(a.right - a.left, b.right - b.left);
    EXPECT_FLOAT_EQ(a.bottom - a.top, b.bottom - b.top);
    EXPECT_NEAR(box[1].guides.items[0].x, b.left, 1e-3);
    EXPECT_NEAR(box[1].guides.items[0].y, b.bottom, 1e-3);
}

TEST_F(RoadLabels, KindsPaintTheirParts)
{
    AttrRoad r(1, 0);
    r.width = 20;
    const TmpPolygon<float> points = chain({FP(0, 50), FP(400, 50)});

    // Kind 4: the band filled at 1 - 128/255, only its two end arcs stroked.
    RoadItem band = label(4);
    band.itemWord3 = 0x180; // the low byte counts
    band.itemColour1 = 0x123456;
    band.itemColour2 = 0x654321;
    Recorder r4;
    drawRoadLabel(points, r, band, nullptr, nullptr, nullptr, nullptr, &r4, nullptr, -1, 0);
    const std::vector<Stroke> fills = r4.of("fill", 0x123456);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].opacity, 1 - 128 / 255.0, 1e-6);
    EXPECT_EQ(fills[0].flag, 0);
    EXPECT_EQ(r4.of("polyline", 0x654321).size(), 2u);

    // Kind 7 shape 0: two lines across, three along at 1/4, 1/2 and 3/4 of
    // the width, all in the fill colour.
    RoadItem ladder = label(7);
    ladder.itemColour1 = 0x00FF00;
    Recorder r7;
    drawRoadLabel(points, r, ladder, nullptr, nullptr, nullptr, nullptr, &r7, nullptr, -1, 0);
    const std::vector<Stroke> lines = r7.of("segment", 0x00FF00);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(r7.strokes.size(), 5u);
    EXPECT_FLOAT_EQ(lines[0].points.items[0].x, lines[0].points.items[1].x); // across
    const float top = 50 - 10;                                               // P + N w/2
    for (int j = 1; j <= 3; ++j) {
        const TmpPolygon<float> &along = lines[1 + j].points;
        EXPECT_FLOAT_EQ(along.items[0].y, top + 5.0f * j) << j;
        EXPECT_FLOAT_EQ(along.items[1].y, top + 5.0f * j) << j;
    }

    // Picture symbols have no table: nothing drawn, the guides untouched.
    for (int kind : {3, 5, 6, 512, 9}) {
        SCOPED_TRACE(kind);
        Recorder none;
        Measured m;
        m.guides.append(FP(7, 7));
        drawRoadLabel(points, r, label(kind), nullptr, &m.guides, nullptr, &m.shapes, &none, nullptr, -1, 0);
        EXPECT_TRUE(none.strokes.empty());
        ASSERT_EQ(m.guides.count, 1);
        EXPECT_EQ(m.guides.items[0], FP(7, 7));
        EXPECT_EQ(m.shapes.count, 0);
    }
    // A segment the road does not have draws nothing either.
    Recorder beyond;
    drawRoadLabel(points, r, label(2, 1), nullptr, nullptr, nullptr, nullptr, &beyond, nullptr, -1, 0);
    EXPECT_TRUE(beyond.strokes.empty());
}

TEST_F(RoadLabels, RouteSignStaysUprightOnADiagonalRoad)
{
    AttrRoad r(1, 0);
    RoadItem sign = label(11);
    sign.sizeRules[2].value = 40; // apothem 20
    Measured m;
    measure(chain({FP(0, 0), FP(300, 300)}), r, sign, m);
    ASSERT_EQ(m.outline.count, 6);
    const float radius = 20 / std::cos(30 * 3.14159f / 180);
    for (int k = 0; k < 6; ++k) {
        const FP d = m.outline.items[k] - m.anchor;
        EXPECT_NEAR(d.x, radius * std::cos(60 * k * 3.14159f / 180), 1e-3) << k;
        EXPECT_NEAR(d.y, radius * std::sin(60 * k * 3.14159f / 180), 1e-3) << k;
    }
}

TEST_F(RoadLabels, OnUnitMeasuresAlongTheFirstCurve)
{
    Basis doc;
    AttrRoad *r = road(doc, 1, 20, 0xC0C0C0);
    addPath(doc, {FP(0, 50), FP(400, 50)}, r);
    Unit *unit = nullptr;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->isUnit() && !unit)
            unit = static_cast<Unit *>(o);
    ASSERT_NE(unit, nullptr);
    TmpPolygon<float> guides(false, 0, 4);
    ASSERT_TRUE(drawRoadLabelOnUnit(*unit, *r, label(2), nullptr, &guides, nullptr, nullptr, nullptr, nullptr, -1, 0));
    ASSERT_EQ(guides.count, 4);
    EXPECT_NEAR(guides.items[0].x, 150, 1e-3);
}

// A road with a name plate at its middle, crossed by a later road: the
// plate is drawn after both.
TEST_F(RoadLabels, LabelsLieOverEveryRoadOfThePass)
{
    Basis doc;
    AttrRoad *a = road(doc, 1, 20, 0x0000C0), *b = road(doc, 1, 20, 0x00C000);
    auto *plate = new RoadItem(label(2));
    plate->itemColour1 = 0xFF00FF;
    plate->sizeRules[1].value = 40;
    plate->sizeRules[2].value = 30;
    a->items.append(plate);
    addPath(doc, {FP(20, 100), FP(180, 100)}, a);
    addPath(doc, {FP(100, 20), FP(100, 180)}, b);
    Pass pass(doc, 200, 200);
    EXPECT_EQ(pass.at(100, 100), 0xFF00FF);
    EXPECT_EQ(pass.at(110, 110), 0xFF00FF);
    EXPECT_EQ(pass.at(100, 130), 0x00C000);
    EXPECT_TRUE(pass.target.deferredLabels.count == 0); // drawn once
}

} // namespace
