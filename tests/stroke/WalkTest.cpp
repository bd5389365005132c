// The document walks seen through a recording render stroke: which units
// are drawn and in what frame, culling, the road-end pre-pass, curve
// records, bezier segments in a rectangle and the active outlines.
#include "tests/stroke/PathKit.h"

#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::path;
using StrokeTest::point;
using StrokeTest::SlotMesh;

namespace {

// Records each walk slot as a line of text.
class RecordingStroke : public RenderStroke {
public:
    RecordingStroke() : RenderStroke(0) {}
    void preparePath(TmpPolyPolygon<float> &p) override { log.push_back("prepare " + std::to_string(p.count)); }
    void drawUnitPath(const TmpPolyPolygon<float> &p, const Attr *, void *) override
    {
        // The frame count is read while drawing, so it tells how many group frames enclose the
        // path at that moment.
        log.push_back("path " + std::to_string(p.pointCount()) + " depth " + std::to_string(groupFrames.count) +
                      " at " + std::to_string(int(p[0][0].x)) + "," + std::to_string(int(p[0][0].y)));
    }
    void drawMesh(Unit *, const Attr *, void *, const TmpPoint<float> *) override { log.push_back("mesh"); }
    void registerRoadPath(const TmpPolygon<float> &p, AttrRoad *) override
    {
        log.push_back("road " + std::to_string(p.count));
    }
    void setupGrid(const TmpPoint<float> &origin, int columns, int rows) override
    {
        log.push_back("grid " + std::to_string(int(origin.x)) + "," + std::to_string(int(origin.y)) + " " +
                      std::to_string(columns) + "x" + std::to_string(rows));
    }
    void releaseGrid() override { log.push_back("release"); }
    void drawDeferred(void *) override { log.push_back("deferred"); }

    int roadEndCount(int list) const
    {
        int n = 0;
        for (int i = 0; i < roadEnds[list].count; ++i)
            n += roadEnds[list][i]->used;
        return n;
    }
    // Keeps the draw calls in order and drops the other slots. The prefix test lets "path ..."
    // through but not "prepare ...".
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> out;
        for (const std::string &s : log)
            if (s.rfind("path", 0) == 0 || s == "mesh")
                out.push_back(s);
        return out;
    }
    std::vector<std::string> log;
};

SlotMesh *mesh(Basis &doc, float x, float y)
{
    std::vector<Pt *> corners = {point(doc, x, y), point(doc, x + 10, y), point(doc, x + 10, y + 10),
                                 point(doc, x, y + 10)};
    auto *m = new SlotMesh(corners);
    doc.link(m);
    return m;
}

TEST(StrokeWalk, IndexPicksTheNthUnmarkedUnit)
{
    Basis doc;
    path(doc, 3);
    mesh(doc, 100, 100);
    RecordingStroke all;
    EXPECT_TRUE(doc.renderUnits(all, nullptr, nullptr, nullptr, -1));
    // Neighbouring segments share their joint, so three segments of four points give 3 * 3 + 1 =
    // 10 points, drawn as one path rather than three.
    EXPECT_EQ(all.drawn(), (std::vector<std::string>{"path 10 depth 0 at 0,0", "mesh"}));
    EXPECT_EQ(all.log.back(), "deferred");

    // Unit 1 is the path's second segment: the whole path is drawn.
    RecordingStroke one;
    EXPECT_TRUE(doc.renderUnits(one, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(one.drawn(), std::vector<std::string>{"path 10 depth 0 at 0,0"});
    EXPECT_NE(one.log.back(), "deferred");
    RecordingStroke three;
    EXPECT_TRUE(doc.renderUnits(three, nullptr, nullptr, nullptr, 3));
    // Each path segment takes an index of its own: 0 to 2 are the segments, so the mesh is 3
    // although it is the second thing drawn.
    EXPECT_EQ(three.drawn(), std::vector<std::string>{"mesh"});
    RecordingStroke past;
    // Indices 0 to 3 exist here; one past them draws nothing and makes the walk return false.
    EXPECT_FALSE(doc.renderUnits(past, nullptr, nullptr, nullptr, 7));
    EXPECT_TRUE(past.drawn().empty());
}

TEST(StrokeWalk, ClipCullsByBoundsAndTouchingCounts)
{
    Basis doc;
    path(doc, 1, 0);    // (0, 0) to (10, 2)
    path(doc, 1, 50);   // far below
    mesh(doc, 10, -20); // bottom edge at y = -10
    RecordingStroke s;
    // The edges are left, top, right, bottom. The first path reaches the left edge at x = 10 and
    // the mesh the top edge at y = -10, while the path at y = 50 lies beyond the bottom edge at 40
    // and is culled.
    const FloatRect clip(10, -10, 110, 40);
    const TmpPoint<float> offset(1, 2);
    doc.renderUnits(s, nullptr, &offset, &clip, -1);
    // The offset moves the points handed to the stroke: the path's start (0, 0) arrives as (1, 2).
    // The grid below still begins at the clip's own corner.
    EXPECT_EQ(s.drawn(), (std::vector<std::string>{"path 4 depth 0 at 1,2", "mesh"}));
    // The grid: 1 + trunc(100 * 0.02) columns, 1 + trunc(50 * 0.02) rows.
    EXPECT_EQ(s.log[0], "grid 10,-10 3x2");
    EXPECT_EQ(s.log[s.log.size() - 2], "release");
}

TEST(StrokeWalk, GroupFramesWrapTheNestedWalk)
{
    Basis doc;
    auto *g = new UnitGroup;
    doc.link(g);
    // The corners go row by row, not around the outline: i = 0 to 3 gives (0, 0), (40, 0), (0,
    // 40), (40, 40). They match contentRect, so the content keeps its size and place.
    for (int i = 0; i < 4; ++i)
        g->setPoint(i, point(doc, float(i % 2) * 40, float(i / 2) * 40), false);
    g->contentRect = FloatRect(0, 0, 40, 40);
    path(*g->content, 1, 5);
    path(doc, 1, 80);
    RecordingStroke s;
    doc.renderUnits(s, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(s.drawn(), (std::vector<std::string>{"path 4 depth 1 at 0,5", "path 4 depth 0 at 0,80"}));
    EXPECT_EQ(s.groupFrames.count, 0);
    // One grid release and deferred drawing, at the top level only.
    int releases = 0, deferred = 0;
    for (const std::string &l : s.log) {
        releases += l == "release";
        deferred += l == "deferred";
    }
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(deferred, 1);
}

TEST(StrokeWalk, RoadEndsOfOpenPathsOnly)
{
    Basis doc;
    auto *road = new AttrRoad(1, 0);
    doc.link(road);
    std::vector<UnitBez *> open = path(doc, 2, 0);
    // The attribute is set through the first segment but counts for the whole path: the road's end
    // is later found at the second segment's far point.
    open[0]->setAttr(road, 0);
    auto *closedRoad = new AttrRoad(1, 0);
    doc.link(closedRoad);
    std::vector<UnitBez *> closed = path(doc, 3, 30, true);
    closed[0]->setAttr(closedRoad, 0);
    auto *other = new AttrRoad(4, 0); // a category without a list
    doc.link(other);
    path(doc, 1, 60)[0]->setAttr(other, 0);

    RecordingStroke s;
    const TmpPoint<float> offset(100, 0);
    doc.collectRoadEnds(s, &offset);
    // One open path gives two ends, its start and its finish. The closed path has the same
    // category but adds none, or the count would be larger.
    EXPECT_EQ(s.roadEndCount(0), 2);
    EXPECT_EQ(s.roadEndCount(1) + s.roadEndCount(2) + s.roadEndCount(3), 0);
    ASSERT_TRUE(road->startEnd && road->endEnd);
    EXPECT_EQ(road->startEnd->atEnd, 0);
    EXPECT_EQ(road->endEnd->atEnd, 1);
    EXPECT_EQ(road->startEnd->end, TmpPoint<float>(100, 0));
    EXPECT_EQ(road->endEnd->end, TmpPoint<float>(120, 0));
    EXPECT_EQ(road->endEnd->road, road);
    EXPECT_EQ(closedRoad->startEnd, nullptr);
    // Both open roads are registered; the closed one is not.
    int registered = 0;
    for (const std::string &l : s.log)
        registered += l.rfind("road", 0) == 0;
    EXPECT_EQ(registered, 2);

    // A new top-level walk starts the lists afresh.
    doc.collectRoadEnds(s, nullptr);
    // Ends left over from the first walk would make this 4.
    EXPECT_EQ(s.roadEndCount(0), 2);
}

TEST(StrokeWalk, RoadEndsFillBlocksOf1024)
{
    Basis doc;
    auto *road = new AttrRoad(2, 0);
    doc.link(road);
    // Each open path adds two ends, so 513 paths give 1026: a full block of 1024 and 2 in the
    // next. Category 2 goes to list 3, while category 1 in the test above went to list 0.
    for (int i = 0; i < 513; ++i)
        path(doc, 1, float(i))[0]->setAttr(road, 0);
    RecordingStroke s;
    doc.collectRoadEnds(s, nullptr);
    ASSERT_EQ(s.roadEnds[3].count, 2);
    EXPECT_EQ(s.roadEnds[3][0]->used, 1024);
    EXPECT_EQ(s.roadEnds[3][1]->used, 2);
}

TEST(StrokeWalk, CurveRecordsAndOutlines)
{
    Basis doc;
    std::vector<UnitBez *> a = path(doc, 3, 0);
    std::vector<UnitBez *> b = path(doc, 2, 20);
    Array<CurveRecord *> records(0, 16);
    doc.getCurveRecords(records, true);
    ASSERT_EQ(records.count, 2);
    EXPECT_EQ(records[0]->curves.pointCount(), 10);
    EXPECT_EQ(records[1]->curves.pointCount(), 7);
    EXPECT_EQ(records[0]->kind, KindUnitBez);
    records.deleteAll();
    records.removeAll();

    // The selection: a picked point stands for its path, once.
    delete doc.select(b[0]->points[3], false, false);
    // The point and this segment lie on the same path, so two selected objects must still give one
    // record. The object that select returns belongs to the caller, and nothing here needs it.
    delete doc.select(b[1], false, false);
    doc.getCurveRecords(records, false);
    ASSERT_EQ(records.count, 1);
    EXPECT_EQ(records[0]->curves.pointCount(), 7);
    records.deleteAll();

    TmpPolyPolygon<float> outlines;
    doc.getOutlineCurves(outlines, true);
    // Only the second path is selected at this point; finding both shows that the true flag takes
    // units whether selected or not.
    ASSERT_EQ(outlines.count, 2);
    EXPECT_EQ(outlines[1][0], TmpPoint<float>(0, 20));
}

TEST(StrokeWalk, BezierSegmentsInARectangle)
{
    Basis doc;
    path(doc, 3, 0);
    TmpPolygon<float> points(false, 0, 16);
    const FloatRect rect(12, -1, 15, 1); // meets the second segment only
    doc.collectBezierSegments(points, &rect);
    ASSERT_EQ(points.count, 4);
    EXPECT_EQ(points[0], TmpPoint<float>(10, 0));
    EXPECT_EQ(points[3], TmpPoint<float>(20, 0));
    points.removeAll();
    doc.collectBezierSegments(points, nullptr);
    // Segments come out as separate groups of four with the shared joints repeated: 3 * 4 = 12
    // points, against 10 for such a path as a curve record.
    EXPECT_EQ(points.count, 12);
}

TEST(StrokeWalk, ActiveOutlines)
{
    Basis doc;
    UnitBez *curved = path(doc, 1, 0)[0];
    Pt *a = point(doc, 0, 30), *b = point(doc, 10, 30);
    // Both control points lie on the ends, which makes this segment straight, so it is reported as
    // a line and not as a bezier.
    auto *straight = new UnitBez(a, a, b, b);
    doc.link(straight);
    auto *g = new UnitGroup;
    doc.link(g);
    for (int i = 0; i < 4; ++i)
        g->setPoint(i, point(doc, float(i), float(i)), false);
    // Working positions are used.
    curved->points[3]->setPosition(TmpPoint<float>(99, 0), true, false);
    for (Base *u : std::vector<Base *>{curved, straight, g})
        delete doc.select(u, false, false);

    Array<GStroke *> shapes;
    doc.activeOutlines(shapes);
    ASSERT_EQ(shapes.count, 3);
    int lines = 0, beziers = 0, polygons = 0;
    for (int i = 0; i < shapes.count; ++i) {
        EXPECT_EQ(shapes[i]->shapeId, -1);
        EXPECT_FALSE(shapes[i]->anchored);
        // The order of the shapes is not asserted, so each is told by its kind, which also settles
        // the cast: 3 line, 9 bezier, 6 polygon. An unexpected kind raises no counter, and the
        // totals below then fail.
        switch (shapes[i]->kind()) {
        case 3:
            ++lines;
            EXPECT_EQ(static_cast<GStrokeLine *>(shapes[i])->p1, TmpPoint<float>(10, 30));
            break;
        case 9: {
            ++beziers;
            auto *bz = static_cast<GStrokeBezier *>(shapes[i]);
            ASSERT_EQ(bz->count, 4);
            EXPECT_EQ((*bz)[3], TmpPoint<float>(99, 0));
            EXPECT_FALSE(bz->closed);
            break;
        }
        case 6:
            ++polygons;
            EXPECT_TRUE(static_cast<GStrokePolygon *>(shapes[i])->closed);
            EXPECT_EQ(static_cast<GStrokePolygon *>(shapes[i])->count, 4);
            break;
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(beziers, 1);
    EXPECT_EQ(polygons, 1);
    shapes.deleteAll();
    shapes.removeAll();

    // A mesh gives its closed border chain.
    delete doc.deselectAll(false);
    UnitMesh *m = StrokeTest::squareMesh(doc, 50, 50, 30, 30, false);
    delete doc.select(m, false, false);
    doc.activeOutlines(shapes);
    ASSERT_EQ(shapes.count, 1);
    ASSERT_EQ(shapes[0]->kind(), 9);
    auto *border = static_cast<GStrokeBezier *>(shapes[0]);
    // Four sides of one segment each give 4 * 3 + 1 = 13 points, the start included, unlike the
    // group's polygon, which is closed with just its four corners.
    EXPECT_EQ(border->count, 13);
    EXPECT_TRUE(border->closed);
    EXPECT_EQ((*border)[0], TmpPoint<float>(50, 50));
    shapes.deleteAll();
}

TEST(StrokeWalk, MeshSegmentsAndDrawingOfARealMesh)
{
    Basis doc;
    UnitMesh *m = StrokeTest::squareMesh(doc, 0, 0, 30, 30, true);
    TmpPolygon<float> points(false, 0, 16);
    const FloatRect rect(-5, -5, 0, 0); // touches the corner
    // The far row and column lie at 30 and do not meet the rectangle, yet they are counted: a mesh
    // is taken whole once it touches, where a path is tested segment by segment.
    doc.collectBezierSegments(points, &rect);
    // Two grid rows and two grid columns of one segment each.
    EXPECT_EQ(points.count, 16);
    RecordingStroke s;
    doc.renderUnits(s, nullptr, nullptr, &rect, -1);
    EXPECT_EQ(s.drawn(), std::vector<std::string>{"mesh"});
    (void)m;
}

} // namespace
