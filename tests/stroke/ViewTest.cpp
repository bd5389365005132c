// Views of a vector document: the dirty rectangle, the guide refresh, the
// track shapes with their pending list, and what the views hand a device,
// checked against a device that records its calls.
#include "tests/stroke/PathKit.h"

#include "framework/core/DCBase.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Guide.h"
#include "framework/stroke/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::path;
using StrokeTest::point;

namespace {

// Records the shape lists and bezier segments it is given.
class RecordingDC : public DCBase {
public:
    struct ShapeCall {
        std::vector<int32_t> kinds;
        std::vector<int32_t> hashes;
        TmpPoint<int> position;
        float scale;
        uint32_t colour;
    };

    int setROP(int) override { return 1; }
    int saveDC() override { return 1; }
    void restoreDC(int) override {}
    void clipRect(const IntRect &) override {}
    void moveTo(int, int) override {}
    void lineTo(int, int, uint32_t) override {}
    uint32_t setPixel(int, int, uint32_t) override { return 0; }
    void line(int, int, int, int, uint32_t) override {}
    void frameRect(int, int, int, int, uint32_t) override {}
    void fillRect(int, int, int, int, uint32_t) override {}
    void frameEllipse(int, int, int, int, uint32_t) override {}
    void fillEllipse(int, int, int, int, uint32_t) override {}
    void polyline(const TmpPolygon<float> &, uint32_t) override {}
    void polyBezier(const TmpPolygon<float> &, uint32_t) override {}
    void bezierSegments(const TmpBezier<float> *s, uint32_t colour, int count) override
    {
        for (int i = 0; i < count; ++i)
            segments.push_back(s[i]);
        segmentColour = colour;
    }
    void lineSegments(const Array<TmpLine<float>> &, uint32_t) override {}
    void drawPlanes(const TmpPoint<int> &, const uint8_t *, int, int) override {}
    void drawRGBPlanes(const TmpPoint<int> &, const uint8_t *, const uint8_t *, const uint8_t *, int, int) override {}
    void drawRGBPlanes16(const TmpPoint<int> &, const uint16_t *, const uint16_t *, const uint16_t *, int,
                         int) override
    {
    }
    void drawPath(const Array<GStroke *> &shapes, const TmpPoint<int> &position, float scale,
                  uint32_t colour) override
    {
        ShapeCall c{{}, {}, position, scale, colour};
        for (const GStroke *s : shapes) {
            c.kinds.push_back(s->kind());
            c.hashes.push_back(s->hash());
        }
        calls.push_back(c);
    }

    // Shapes drawn over every call.
    int shapesDrawn() const
    {
        int n = 0;
        for (const ShapeCall &c : calls)
            n += static_cast<int>(c.kinds.size());
        return n;
    }

    std::vector<ShapeCall> calls;
    std::vector<TmpBezier<float>> segments;
    uint32_t segmentColour = 0;
};

const TmpPoint<int> kAt(0, 0);
const uint32_t kWhite = 0xFFFFFF;

GStrokeLine lineShape(float x0, float y0, float x1, float y1)
{
    return GStrokeLine(TmpPoint<float>(x0, y0), TmpPoint<float>(x1, y1));
}

bool sameRect(const FloatRect &r, float l, float t, float rr, float b)
{
    return r.isValid() && r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST(StrokeView, RegistersOnceAndLeavesItsDocument)
{
    Basis doc;
    doc.viewFlag = 7;
    {
        View v(&doc, 2);
        ASSERT_EQ(doc.views.count, 1);
        EXPECT_EQ(doc.views[0], &v);
        EXPECT_EQ(v.shown, 7);
        EXPECT_EQ(v.guideMode, 2);
        EXPECT_EQ(v.guidesDirty, 1);
        EXPECT_EQ(v.guidesEnabled, 1);
        EXPECT_FALSE(v.isAllGuides());
        EXPECT_TRUE(v.isActive());
        EXPECT_EQ(v.scale, 1.0);
    }
    EXPECT_EQ(doc.views.count, 0);

    // A document that goes first leaves its views without one.
    auto owner = std::make_unique<Basis>();
    View orphan(owner.get(), 1);
    orphan.showTrackShape(lineShape(0, 0, 5, 5));
    owner.reset();
    EXPECT_EQ(orphan.document, nullptr);
    RecordingDC dc;
    orphan.drawOutlines(dc, kAt, kWhite, FloatRect(0, 0, 100, 100));
    orphan.drawGuides(dc, kAt, kWhite, FloatRect(0, 0, 100, 100));
    EXPECT_FALSE(orphan.takeDirtyRect(nullptr).isValid());
}

// Show and clear sequences, each followed by what drawPending puts on the
// device at each call.
TEST(StrokeViewTrackShapes, InvertingShowsAndTakeDowns)
{
    struct Case {
        const char *name;
        std::string steps; // s: show A, t: show B, c: clear, d: drawPending
        std::vector<int> drawn; // shapes drawn by each d
        int pendingAtEnd;
        int tracksAtEnd;
    };
    const Case cases[] = {
        {"show then clear draws nothing", "scd", {0}, 0, 0},
        {"show, draw, clear, draw draws A twice", "sdcd", {1, 1}, 0, 0},
        {"the same shape twice, then clear", "sscd", {0}, 0, 0},
        {"the same shape twice stays up as two copies", "ssd", {0}, 0, 2},
        {"two shapes up and down", "stdcd", {2, 2}, 0, 0},
        {"a shape taken down and put up again before a draw", "sdcsd", {1, 0}, 0, 1},
        {"clearing with nothing shown", "cd", {0}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Basis doc;
        View v(&doc, 1);
        RecordingDC dc;
        std::vector<int> drawn;
        const GStrokeLine a = lineShape(0, 0, 10, 10), b = lineShape(5, 0, 5, 40);
        for (char step : c.steps) {
            switch (step) {
            case 's': v.showTrackShape(a); break;
            case 't': v.showTrackShape(b); break;
            case 'c': v.clearTrackShapes(); break;
            case 'd': {
                const int before = dc.shapesDrawn();
                v.drawPending(dc, kAt, kWhite);
                drawn.push_back(dc.shapesDrawn() - before);
                break;
            }
            }
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(v.pendingCount(), c.pendingAtEnd);
        EXPECT_EQ(v.trackCount(), c.tracksAtEnd);
    }
}

TEST(StrokeViewTrackShapes, ShapesDifferByIdAndDisplayOffset)
{
    GStrokeRect a(FloatRect(-3, -3, 5, 5), 0);
    GStrokeRect b(FloatRect(-3, -3, 5, 5), 0);
    EXPECT_TRUE(View::sameShape(a, b));
    b.shapeId = 4;
    EXPECT_FALSE(View::sameShape(a, b));
    b.shapeId = -1;
    b.anchored = 1;
    EXPECT_FALSE(View::sameShape(a, b));
    a.anchored = 1;
    a.anchor = TmpPoint<float>(10, 20);
    b.anchor = TmpPoint<float>(10, 20);
    EXPECT_TRUE(View::sameShape(a, b));
    b.anchor = TmpPoint<float>(10, 21);
    EXPECT_FALSE(View::sameShape(a, b));
    // Not anchored: the offset does not count.
    a.anchored = b.anchored = 0;
    EXPECT_TRUE(View::sameShape(a, b));
    EXPECT_FALSE(View::sameShape(a, GStrokeOval(FloatRect(-3, -3, 5, 5), 0)));

    // A shape with another id is shown beside the first, not cancelled.
    Basis doc;
    View v(&doc, 1);
    GStrokeLine l = lineShape(0, 0, 1, 1);
    v.showTrackShape(l);
    l.shapeId = 9;
    v.showTrackShape(l);
    EXPECT_EQ(v.pendingCount(), 2);
    // The copies keep id and display offset.
    View::ShapeList copies;
    copies.append(new GStrokeLine(TmpPoint<float>(0, 0), TmpPoint<float>(2, 2))); // replaced
    v.collectTrackShapes(copies);
    ASSERT_EQ(copies.count, 2);
    EXPECT_EQ(copies[0]->shapeId, -1);
    EXPECT_EQ(copies[1]->shapeId, 9);
    copies.deleteAll();
}

TEST(StrokeViewTrackShapes, ThousandsOfShapesCancelThroughTheIndex)
{
    Basis doc;
    View v(&doc, 1);
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        v.showTrackShape(lineShape(static_cast<float>(i), 0, static_cast<float>(i), 10));
    EXPECT_EQ(v.pendingCount(), n);
    v.clearTrackShapes();
    EXPECT_EQ(v.pendingCount(), 0);
    EXPECT_EQ(v.trackCount(), 0);

    // Put up, drawn, then taken down: every shape drawn once each way.
    RecordingDC dc;
    for (int i = 0; i < n; ++i)
        v.showTrackShape(lineShape(static_cast<float>(i), 0, static_cast<float>(i), 10));
    v.drawPending(dc, kAt, kWhite);
    v.clearTrackShapes();
    v.drawPending(dc, kAt, kWhite);
    ASSERT_EQ(dc.calls.size(), 2u);
    EXPECT_EQ(dc.calls[0].hashes, dc.calls[1].hashes);
    EXPECT_EQ(dc.shapesDrawn(), 2 * n);
}

TEST(StrokeView, DirtyRectangleAndMargin)
{
    Basis doc;
    View v(&doc, 1);
    FloatRect margin(1, 1, 1, 1);
    EXPECT_FALSE(v.takeDirtyRect(&margin).isValid());
    EXPECT_FALSE(margin.isValid());

    v.addDirtyRect(FloatRect());                 // invalid: ignored
    v.addDirtyRect(FloatRect(30, 40, 10, 20));   // corners ordered first
    v.addDirtyRect(FloatRect(5, 25, 12, 22));
    const FloatRect r = v.takeDirtyRect(&margin);
    EXPECT_TRUE(sameRect(r, 5, 20, 30, 40));
    EXPECT_TRUE(sameRect(margin, -3, -3, 5, 5));
    EXPECT_FALSE(v.takeDirtyRect(&margin).isValid());
    EXPECT_FALSE(margin.isValid());

    // A changed unit reports its bounds through the document.
    UnitBez *u = path(doc, 1, 50)[0];
    v.takeDirtyRect(nullptr);
    doc.notifyUnitChanged(u);
    FloatRect b;
    u->bounds(b);
    const FloatRect d = v.takeDirtyRect(nullptr);
    EXPECT_TRUE(sameRect(d, b.left, b.top, b.right, b.bottom));
    // Not while the document holds its notices back.
    doc.notifyViews = 0;
    doc.notifyUnitChanged(u);
    EXPECT_FALSE(v.takeDirtyRect(nullptr).isValid());
}

TEST(StrokeViewGuides, RefreshReportsTheChangedGuides)
{
    Basis doc;
    std::vector<UnitBez *> units = path(doc, 2);
    View v(&doc, 1);
    // Nothing selected: an empty table and nothing to report.
    EXPECT_FALSE(v.takeDirtyRect(nullptr).isValid());
    EXPECT_EQ(v.guides().guideCount(), 0);

    delete doc.select(units[0], false, true);
    EXPECT_EQ(v.guidesDirty, 1); // through invalidateViews
    const FloatRect shown = v.takeDirtyRect(nullptr);
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(v.guidesDirty, 0);
    EXPECT_GT(v.guides().guideCount() + v.guides().markerCount(), 0);
    // The guides of segment 0 lie within x 0..10, y 0..2, handle squares
    // reaching 3 and 5 display units around their points.
    EXPECT_LE(shown.left, -3.0f);
    EXPECT_GE(shown.right, 10.0f);
    EXPECT_LE(shown.right, 15.0f);

    // Rebuilt on the next refresh only when marked again.
    const int before = v.guides().guideCount();
    EXPECT_FALSE(v.takeDirtyRect(nullptr).isValid());
    doc.invalidateViews(true);
    v.refreshGuides();
    EXPECT_EQ(v.guides().guideCount(), before);
    v.takeDirtyRect(nullptr);

    // Handed out while enabled only.
    View::ShapeList shapes;
    v.collectGuides(shapes, FloatRect(-100, -100, 100, 100));
    EXPECT_GT(shapes.count, 0);
    shapes.deleteAll();
    RecordingDC dc;
    v.drawGuides(dc, TmpPoint<int>(4, 5), kWhite, FloatRect(-100, -100, 100, 100));
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].position, TmpPoint<int>(4, 5));
    v.setGuidesEnabled(0);
    v.collectGuides(shapes, FloatRect(-100, -100, 100, 100));
    EXPECT_EQ(shapes.count, 0);
    v.drawGuides(dc, kAt, kWhite, FloatRect(-100, -100, 100, 100));
    EXPECT_EQ(dc.calls.size(), 1u);
}

TEST(StrokeViewGuides, ModesChooseTheBuilder)
{
    // 0 edit guides, 1 with path segments, 2 path guides, 3 line guides,
    // any other none: each view's table is what its builder gives. The
    // document keeps one table for every builder, rebuilt only when its
    // lists are dirty, so each case starts from a document of its own.
    struct Doc {
        Basis doc;
        Doc()
        {
            std::vector<UnitBez *> units = path(doc, 3);
            delete doc.select(units[1], false, true);
            delete doc.select(units[2]->points[1], false, false);
        }
    };
    using Builder = void (*)(Basis &, GuideTable &);
    const struct {
        int mode;
        Builder build;
    } cases[] = {
        {0, [](Basis &d, GuideTable &t) { d.editGuidesInto(t, false); }},
        {1, [](Basis &d, GuideTable &t) { d.editGuidesInto(t, true); }},
        {-4, [](Basis &d, GuideTable &t) { d.editGuidesInto(t, true); }},
        {2, [](Basis &d, GuideTable &t) { d.pathGuidesInto(t); }},
        {3, [](Basis &d, GuideTable &t) { d.lineGuidesInto(t); }},
        {7, [](Basis &, GuideTable &t) { t.clear(); }},
    };
    std::vector<std::pair<int, int>> sizes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Doc a, b;
        View v(&a.doc, c.mode);
        v.refreshGuides();
        GuideTable expected(100);
        c.build(b.doc, expected);
        EXPECT_EQ(v.guides().guideCount(), expected.guideCount());
        EXPECT_EQ(v.guides().markerCount(), expected.markerCount());
        // Guides name their objects, which differ between the two
        // documents: the kinds in order must agree.
        for (int i = 0; i < expected.guideCount() && i < v.guides().guideCount(); ++i)
            EXPECT_EQ(v.guides().guide(i)->kind(), expected.guide(i)->kind());
        sizes.emplace_back(expected.guideCount(), expected.markerCount());
    }
    // The fixture tells the builders apart.
    EXPECT_NE(sizes[0], sizes[3]);
    EXPECT_NE(sizes[0], sizes[4]);
    EXPECT_NE(sizes[3], sizes[4]);
    EXPECT_EQ(sizes[5], std::make_pair(0, 0));
}

TEST(StrokeViewGuides, AllGuidesRebuildOnlyOnAChange)
{
    Basis doc;
    path(doc, 2);
    View v(&doc, 3);
    v.takeDirtyRect(nullptr); // nothing selected: empty guides
    v.setAllGuides(0);
    EXPECT_EQ(v.guides().markerCount(), 0);
    EXPECT_FALSE(v.takeDirtyRect(nullptr).isValid());

    v.setAllGuides(1);
    EXPECT_TRUE(v.isAllGuides());
    EXPECT_EQ(v.guidesDirty, 0); // rebuilt at once
    EXPECT_EQ(v.guides().markerCount(), 7); // every point of the path, handles too
    const FloatRect r = v.takeDirtyRect(nullptr);
    ASSERT_TRUE(r.isValid());
    EXPECT_LE(r.left, -3.0f);
    EXPECT_GE(r.right, 20.0f);

    v.setAllGuides(1);
    EXPECT_FALSE(v.takeDirtyRect(nullptr).isValid());
    v.setAllGuides(0);
    EXPECT_EQ(v.guides().markerCount(), 0);
    EXPECT_TRUE(v.takeDirtyRect(nullptr).isValid()); // the markers went
}

TEST(StrokeView, OutlineSegmentsAreScaledAndMoved)
{
    Basis doc;
    path(doc, 2, 4);
    View v(&doc, 1);
    v.scale = 2.0;
    TmpPolygon<float> list(false, 0, 16);
    v.collectOutlines(list, FloatRect(-1, -1, 100, 100));
    ASSERT_EQ(list.count, 8);
    RecordingDC dc;
    v.drawOutlineList(dc, TmpPoint<int>(100, 200), list, kWhite);
    ASSERT_EQ(dc.segments.size(), 2u);
    EXPECT_EQ(dc.segmentColour, kWhite);
    for (int i = 0; i < 8; ++i) {
        const TmpPoint<float> &p = dc.segments[i / 4].p[i % 4];
        EXPECT_EQ(p.x, list[i].x * 2 + 100);
        EXPECT_EQ(p.y, list[i].y * 2 + 200);
    }
    // Only the segments meeting the rectangle.
    RecordingDC second;
    v.drawOutlines(second, kAt, kWhite, FloatRect(12, -1, 30, 10));
    EXPECT_EQ(second.segments.size(), 1u);
    // An empty list draws nothing; so does an empty shape list.
    RecordingDC none;
    v.drawOutlineList(none, kAt, TmpPolygon<float>(false), kWhite);
    v.drawShapeList(none, kAt, View::ShapeList(), kWhite);
    v.drawTrackShapes(none, kAt, kWhite);
    EXPECT_TRUE(none.segments.empty());
    EXPECT_TRUE(none.calls.empty());
}

TEST(StrokeView, ShapeListsGoToTheDeviceAtTheViewsScale)
{
    Basis doc;
    View v(&doc, 1);
    v.scale = 0.5;
    v.showTrackShape(lineShape(0, 0, 3, 3));
    RecordingDC dc;
    v.drawTrackShapes(dc, TmpPoint<int>(7, 8), 0x123456);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].kinds, std::vector<int32_t>{3});
    EXPECT_EQ(dc.calls[0].scale, 0.5f);
    EXPECT_EQ(dc.calls[0].colour, 0x123456u);
    EXPECT_EQ(dc.calls[0].position, TmpPoint<int>(7, 8));
    // Drawing the shown shapes leaves them shown and pending.
    EXPECT_EQ(v.trackCount(), 1);
    EXPECT_EQ(v.pendingCount(), 1);
}

} // namespace
