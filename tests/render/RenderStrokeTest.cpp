// The render interface's base: the polyline walk into segments, the road
// state that text resets, the category masks of a target size.
#include "framework/core/Polygon.h"
#include "framework/render/RenderStroke.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;

// Overrides segment alone, so a call to polyline runs the base class's own walk and its output
// lands in segs in call order.
class SegmentRecorder : public RenderStroke {
public:
    SegmentRecorder() : RenderStroke(0) {}
    struct Seg {
        FP a, b;
        float width;
        uint8_t device;
        const Cat *cat;
    };
    // The cat pointer is stored as given, so a Seg must not be read after its Cat is gone; the
    // unnamed arguments are dropped.
    void segment(void *, uint8_t device, const FP &a, const FP &b, float width, const Cat *cat, float, int,
                 const Plane8 *, const TmpPoint<int> *) override
    {
        segs.push_back(Seg{a, b, width, device, cat});
    }
    std::vector<Seg> segs;
};

// Closing is carried by the flag alone: the first point is not appended again, so the closing edge
// has to come from the walk.
TmpPolygon<float> line(std::initializer_list<FP> pts, bool closed)
{
    TmpPolygon<float> p(closed);
    for (const FP &q : pts)
        p.append(q);
    return p;
}

TEST(RenderStroke, PolylineWalksItsEdges)
{
    const FP a(0, 0), b(10, 0), c(5, 8);
    // A closed line of n points gives n segments, an open one n - 1, and an empty one none either
    // way. A single closed point wraps round to itself and still gives the segment a to a.
    struct Case {
        const char *name;
        TmpPolygon<float> poly;
        std::vector<std::pair<FP, FP>> expected;
    } cases[] = {
        {"closed triangle", line({a, b, c}, true), {{a, b}, {b, c}, {c, a}}},
        {"open triangle", line({a, b, c}, false), {{a, b}, {b, c}}},
        {"empty closed", line({}, true), {}},
        {"empty open", line({}, false), {}},
        {"one closed point", line({a}, true), {{a, a}}},
        {"one open point", line({a}, false), {}},
    };
    for (const Case &k : cases) {
        SegmentRecorder r;
        r.polyline(nullptr, 1, k.poly, 2.5f, nullptr, 65535.0f, 1, nullptr, nullptr);
        // Has to stop the test on a mismatch, because the loop below indexes expected by the size
        // of segs.
        ASSERT_EQ(r.segs.size(), k.expected.size()) << k.name;
        for (size_t i = 0; i < r.segs.size(); ++i) {
            EXPECT_EQ(r.segs[i].a, k.expected[i].first) << k.name << " " << i;
            EXPECT_EQ(r.segs[i].b, k.expected[i].second) << k.name << " " << i;
            EXPECT_EQ(r.segs[i].width, 2.5f);
            EXPECT_EQ(r.segs[i].device, 1);
        }
    }
}

TEST(RenderStroke, TextOnThePlainBaseEmptiesTheRoadEnds)
{
    for (int slot : {2, 3}) {
        // A fresh object for each turn, so endText meets filled lists and not ones beginText has
        // already emptied.
        RenderStroke r(0);
        for (auto &list : r.roadEnds) {
            list.append(new RoadEndBlock());
            list.append(new RoadEndBlock());
        }
        if (slot == 2)
            r.beginText(nullptr);
        else
            r.endText(nullptr);
        for (auto &list : r.roadEnds) {
            EXPECT_EQ(list.count, 0);
            EXPECT_EQ(list.step, 2000);
        }
    }
}

TEST(RenderStroke, TargetSizeReleasesTheCategoryMasks)
{
    RenderStroke r(0);
    EXPECT_EQ(r.scale, 1.0f);
    EXPECT_EQ(r.glyphScale, 4.0f);
    r.setTargetSize(30, 20);
    // The mask is created by this call with the target's size, but without pixel data: data stays
    // null and constant is 0.
    Plane8 *m1 = r.categoryMask(1);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->width, 30);
    EXPECT_EQ(m1->height, 20);
    EXPECT_EQ(m1->data, nullptr);
    EXPECT_EQ(m1->constant, 0);
    EXPECT_EQ(r.categoryMask(1), m1); // kept while the size stays
    EXPECT_NE(r.categoryMask(2), nullptr);
    EXPECT_EQ(r.categoryMask(3), nullptr);
    r.setTargetSize(50, 40);
    // The second change in a row finds the masks already released, so releasing has to cope with
    // null entries.
    r.setTargetSize(70, 60);
    EXPECT_EQ(r.categoryMasks[0], nullptr);
    EXPECT_EQ(r.categoryMasks[1], nullptr);
    Plane8 *m2 = r.categoryMask(1);
    EXPECT_EQ(m2->width, 70);
    EXPECT_EQ(m2->height, 60);
}

TEST(RenderStroke, GridAndWork)
{
    RenderStroke r(1);
    EXPECT_EQ(r.flags, 1);
    r.makeGrid(FP(10, 20), 50, 50, 3, 2);
    ASSERT_NE(r.grid, nullptr);
    // Index 4 lies within the 3 x 2 = 6 cells. The array is not deleted here; it is left to
    // freeGrid.
    r.grid[4] = new Array<int32_t>(200, 200);
    r.grid[4]->append(7);
    r.freeGrid();
    EXPECT_EQ(r.grid, nullptr);
    // Freeing again with grid already null must do nothing.
    r.freeGrid();

    r.outline.append(FP(1, 1));
    r.polygons.addPolygon().append(FP(2, 2));
    r.pathPieces.append(new RoadPiece());
    r.resetWork();
    EXPECT_EQ(r.outline.count, 0);
    EXPECT_EQ(r.polygons.count, 0);
    EXPECT_EQ(r.pathPieces.count, 0);
    // Unlike the lists above, bezier is not emptied by resetWork but holds four entries
    // afterwards.
    EXPECT_EQ(r.bezier.count, 4);
    // Whatever the walk leaves behind is freed with the render stroke.
    r.makeGrid(FP(0, 0), 50, 50, 2, 2);
    // No freeGrid or resetWork follows, so the destructor has to release this cell and the three
    // appended objects; with no expectation here, a failure would show only as a crash or in a
    // leak checker.
    r.grid[0] = new Array<int32_t>(200, 200);
    r.drawnPieces.append(new RoadPiece());
    r.deferredLabels.append(new DeferredRoad());
    r.roadEnds[2].append(new RoadEndBlock());
}

} // namespace
