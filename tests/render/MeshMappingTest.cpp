// Points through patch grids, quadrilaterals and group frames; the cells of
// a mesh warp; the underline band.
#include "framework/render/MeshMapping.h"
#include "framework/render/RenderStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;

// A patch whose border runs straight between four arbitrary corners
// (top-left, top-right, bottom-right, bottom-left), inner points completed.
MeshPatch straightPatch(FP tl, FP tr, FP br, FP bl)
{
    // The 16 points lie row by row, four to a row: 0, 3, 12 and 15 are the corners, and 5, 6, 9
    // and 10 the inner points.
    MeshPatch p;
    auto lerp = [](FP a, FP b, float t) { return FP(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    // Each pass sets one point on each of the four borders. A corner is written twice, from the
    // two borders that meet there; both writes agree because t is exactly 0 or 1 at the ends and
    // the coordinates are small whole numbers.
    for (int i = 0; i < 4; ++i) {
        const float t = static_cast<float>(i) / 3;
        p.points[i] = lerp(tl, tr, t);
        p.points[12 + i] = lerp(bl, br, t);
        p.points[i * 4] = lerp(tl, bl, t);
        p.points[i * 4 + 3] = lerp(tr, br, t);
    }
    // Works from the border points, so it has to follow the loop.
    completePatch(p.points);
    return p;
}

// 2 x 2 cells over a skewed quadrilateral grid: nodes (c, r) at n[r][c].
std::vector<MeshPatch> skewedGrid()
{
    const FP n[3][3] = {{FP(10, 20), FP(60, 15), FP(130, 25)},
                        {FP(5, 70), FP(70, 80), FP(140, 60)},
                        {FP(0, 150), FP(65, 140), FP(150, 155)}};
    // Patches go in row by row, so cell (c, r) is g[r * 2 + c]. Neighbours share nodes: n[1][1] =
    // (70, 80) is point 15 of g[0], 12 of g[1], 3 of g[2] and 0 of g[3].
    std::vector<MeshPatch> g;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            g.push_back(straightPatch(n[r][c], n[r][c + 1], n[r + 1][c + 1], n[r + 1][c]));
    return g;
}

} // namespace

TEST(MeshMapping, UnitSquareCornersLandExactlyOnTheGridCorners)
{
    const std::vector<MeshPatch> g = skewedGrid();
    struct Case {
        float x, y;
        FP want;
    } cases[] = {
        {0, 0, g[0].points[0]}, {1, 0, g[1].points[3]}, {0, 1, g[2].points[12]}, {1, 1, g[3].points[15]},
        // The middle node is shared by all four patches.
        {0.5f, 0.5f, g[0].points[15]},
    };
    for (const Case &c : cases) {
        float x = c.x, y = c.y;
        mapThroughPatches(g.data(), 2, 2, x, y);
        // Compared without a tolerance: at a grid corner the mapping has to give back the stored
        // point itself, not a rounded neighbour of it.
        EXPECT_EQ(x, c.want.x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.want.y) << c.x << "," << c.y;
    }
}

TEST(MeshMapping, TheFarEdgeStaysInTheLastColumnAndOutsidePointsExtrapolate)
{
    // Two columns, the second twice as wide: x = 1 must not read a patch
    // past the end and lands on the right edge of the last column.
    std::vector<MeshPatch> g = {straightPatch(FP(0, 0), FP(10, 0), FP(10, 10), FP(0, 10)),
                                straightPatch(FP(10, 0), FP(30, 0), FP(30, 10), FP(10, 10))};
    // x = 1 scales to 2.0 columns, and a plain floor would pick column 2 where only 0 and 1 exist.
    // Held in column 1, the local position is 1.0 and gives 10 + 20 * 1 = 30.
    float x = 1, y = 0.5f;
    mapThroughPatches(g.data(), 2, 1, x, y);
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FLOAT_EQ(y, 5);
    x = 1.25f, y = 0.5f; // a quarter of the grid beyond: half a column of 20
    mapThroughPatches(g.data(), 2, 1, x, y);
    EXPECT_NEAR(x, 40, 1e-4);
    // Half a column to the left of the grid, measured by the first column's width of 10, hence -5.
    x = -0.25f, y = 0;
    mapThroughPatches(g.data(), 2, 1, x, y);
    EXPECT_NEAR(x, -5, 1e-4);
    // An empty grid maps nothing.
    x = 0.3f, y = 0.7f;
    // x and y are both input and output, so with no patches they have to keep their values, and
    // the null pointer must not be followed.
    mapThroughPatches(nullptr, 0, 0, x, y);
    EXPECT_EQ(x, 0.3f);
    EXPECT_EQ(y, 0.7f);
}

TEST(MeshMapping, InnerPointsFollowTheParallelogramRule)
{
    MeshPatch p;
    // x grows as a square, so the rule visibly moves the inner points: point 5 starts at x = 25
    // and becomes 16 + 1 - 0 = 17. y is linear and already obeys the rule.
    for (int i = 0; i < 16; ++i)
        p.points[i] = FP(static_cast<float>(i * i), static_cast<float>(100 - 7 * i));
    completePatch(p.points);
    struct Case {
        int inner, a, b, corner;
    } cases[] = {{5, 4, 1, 0}, {9, 8, 13, 12}, {6, 7, 2, 3}, {10, 11, 14, 15}};
    for (const Case &c : cases) {
        const FP want = p.points[c.a] + p.points[c.b] - p.points[c.corner];
        EXPECT_EQ(p.points[c.inner].x, want.x) << c.inner;
        EXPECT_EQ(p.points[c.inner].y, want.y) << c.inner;
    }
    FloatRect box;
    p.bounds(box);
    // isValid() is false here for a box of 225 by 105, so it cannot be read as a test for a box
    // with content.
    EXPECT_FALSE(box.isValid());
    // The extremes come from points 0 and 15: x from 0 to 15 * 15 = 225, y from 100 down to 100 -
    // 105 = -5.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 225);
    EXPECT_EQ(box.top, -5);
    EXPECT_EQ(box.bottom, 100);
    p.offset(3, -2);
    // The same box is passed again and must be overwritten, not enlarged: a union with the old
    // contents would leave left at 0.
    p.bounds(box);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, -7);
}

namespace {

struct Cell {
    FP corners[4];
    float s0, t0, s1, t1;
};

void collectCell(void *user, const FP corners[4], float s0, float t0, float s1, float t1)
{
    // Copies the four points, so the record does not depend on how long the walker's array lives.
    Cell c{{corners[0], corners[1], corners[2], corners[3]}, s0, t0, s1, t1};
    static_cast<std::vector<Cell> *>(user)->push_back(c);
}

} // namespace

TEST(MeshMapping, WalkingTheCellsCoversTheGridRowByRow)
{
    const std::vector<MeshPatch> g = skewedGrid();
    struct Case {
        int across, down;
    } cases[] = {{1, 1}, {3, 2}, {4, 5}, {7, 3}};
    // 3, 5 and 7 do not divide evenly over two patches, so some cells straddle a patch border:
    // with 3 across, the middle cell runs from 1/3 to 2/3, over the border at 1/2.
    for (const Case &c : cases) {
        std::vector<Cell> cells;
        walkMeshCells(g.data(), 2, 2, c.across, c.down, collectCell, &cells);
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.across * c.down)) << c.across << "x" << c.down;
        for (int i = 0; i < c.down; ++i)
            for (int k = 0; k < c.across; ++k) {
                const Cell &cell = cells[static_cast<size_t>(i * c.across + k)];
                EXPECT_FLOAT_EQ(cell.s0, static_cast<float>(k) / c.across);
                EXPECT_FLOAT_EQ(cell.t0, static_cast<float>(i) / c.down);
                EXPECT_FLOAT_EQ(cell.s1, static_cast<float>(k + 1) / c.across);
                EXPECT_FLOAT_EQ(cell.t1, static_cast<float>(i + 1) / c.down);
                // Corners: (s0, t0), (s1, t0), (s1, t1), (s0, t1) on the surface.
                const float us[4] = {cell.s0, cell.s1, cell.s1, cell.s0}, vs[4] = {cell.t0, cell.t0, cell.t1, cell.t1};
                for (int j = 0; j < 4; ++j) {
                    // mapThroughPatches overwrites its arguments, so each corner starts from fresh
                    // copies.
                    float x = us[j], y = vs[j];
                    mapThroughPatches(g.data(), 2, 2, x, y);
                    EXPECT_NEAR(cell.corners[j].x, x, 1e-3) << i << "," << k << " corner " << j;
                    EXPECT_NEAR(cell.corners[j].y, y, 1e-3) << i << "," << k << " corner " << j;
                }
            }
    }
}

namespace {

TmpPolyPolygon<float> square(float x, float y, float side)
{
    // Clockwise on a y-down surface, starting at the top left. A side of 0 gives four coincident
    // points, which serves to follow a single point.
    TmpPolyPolygon<float> out;
    TmpPolygon<float> &p = out.addPolygon();
    p.closed = 1;
    p.append(FP(x, y));
    p.append(FP(x + side, y));
    p.append(FP(x + side, y + side));
    p.append(FP(x, y + side));
    return out;
}

} // namespace

TEST(MeshMapping, GlyphsThroughAQuadrilateralStayUndensifiedAndAPatchGridBendsThem)
{
    // Text box 0..99 x 0..49 (W = 100, H = 50) onto a 200 x 100 rectangle.
    RenderStroke r(0);
    r.textBox = FloatRect(0, 0, 99, 49);
    TmpPolygon<float> quad(true, 0, 4);
    quad.append(FP(0, 0));
    quad.append(FP(200, 0));
    quad.append(FP(200, 100));
    quad.append(FP(0, 100));
    r.meshQuad = &quad;
    TmpPolyPolygon<float> glyph = square(10, 10, 10);
    r.mapGlyphOutline(glyph, nullptr, 0);
    ASSERT_EQ(glyph.items[0].count, 4);
    // (10, 10) is u = 10 / 100 = 0.1 and v = 10 / 50 = 0.2, which lands at (200 * 0.1, 100 * 0.2)
    // = (20, 20).
    EXPECT_NEAR(glyph.items[0].items[0].x, 20, 1e-3);
    EXPECT_NEAR(glyph.items[0].items[0].y, 20, 1e-3);
    EXPECT_NEAR(glyph.items[0].items[2].x, 40, 1e-3);
    EXPECT_NEAR(glyph.items[0].items[2].y, 40, 1e-3);

    // The same through one patch: every 10-unit edge gets four more points,
    // and the offset comes last.
    r.meshQuad = nullptr;
    const MeshPatch patch = straightPatch(FP(0, 0), FP(200, 0), FP(200, 100), FP(0, 100));
    r.meshGrid = &patch;
    r.meshColumns = r.meshRows = 1;
    glyph = square(10, 10, 10);
    const FP offset(1000, 2000);
    r.mapGlyphOutline(glyph, &offset, 0);
    // Four edges, each with its start point and four added ones, make 20. The points are added in
    // text units, 2 apart, before mapping, so the second lands at 200 * 0.12 + 1000 = 1024.
    ASSERT_EQ(glyph.items[0].count, 20);
    EXPECT_NEAR(glyph.items[0].items[0].x, 1020, 1e-3);
    EXPECT_NEAR(glyph.items[0].items[0].y, 2020, 1e-3);
    EXPECT_NEAR(glyph.items[0].items[1].x, 1024, 1e-3); // (12, 10) of the first edge

    // Control polygons (outline mode 1) are mapped but not densified, and a
    // quarter turn of the content: (u, v) -> (1 - v, u).
    glyph = square(10, 10, 10);
    r.contentOrientation = 1;
    r.mapGlyphOutline(glyph, nullptr, 1);
    ASSERT_EQ(glyph.items[0].count, 4);
    // (0.1, 0.2) turns into (0.8, 0.1), which is (160, 10) on the rectangle.
    EXPECT_NEAR(glyph.items[0].items[0].x, 200 * (1 - 0.2f), 1e-3);
    EXPECT_NEAR(glyph.items[0].items[0].y, 100 * 0.1f, 1e-3);
    // patch is declared after r and so is destroyed first; without this r would hold a dangling
    // pointer while its own destructor runs.
    r.meshGrid = nullptr;
}

TEST(MeshMapping, GroupFramesMapFromTheInnermostOut)
{
    RenderStroke r(0);
    FP p(5, 5);
    r.mapPoint(p);
    EXPECT_EQ(p.x, 5);
    // Inner frame: (0,0)-(10,10) onto (0,0)-(20,20); outer: (0,0)-(20,20)
    // onto (100,100)-(140,120).
    GroupFrame outer{FloatRect(0, 0, 20, 20), {FP(100, 100), FP(140, 100), FP(140, 120), FP(100, 120)}};
    // The frame's width is right minus left, 10 here, unlike the text box, where 0 to 99 counts as
    // 100.
    GroupFrame inner{FloatRect(0, 0, 10, 10), {FP(0, 0), FP(20, 0), FP(20, 20), FP(0, 20)}};
    r.groupFrames.append(outer);
    r.groupFrames.append(inner);
    TmpPolyPolygon<float> shape = square(5, 5, 0);
    r.mapPolyPolygon(shape);
    // Inner first: (5, 5) becomes (10, 10), half way across the outer frame, so (100 + 20, 100 +
    // 10). In the other order it would end at (220, 210).
    EXPECT_NEAR(shape.items[0].items[0].x, 120, 1e-3);
    EXPECT_NEAR(shape.items[0].items[0].y, 110, 1e-3);
}

TEST(MeshMapping, AnOddUnderlineLiesHalfOnOneSideAndOneMoreOnTheOther)
{
    struct Case {
        float thickness;
        float above, below;
    } cases[] = {{3, 2, 1}, {5, 3, 2}, {4, 2, 2}, {3.9f, 2, 1}};
    // The thickness is cut to a whole number; half of it, rounded down, goes below and the rest
    // above. 5 gives 2 below and 3 above, and 3.9 counts as 3.
    for (const Case &c : cases) {
        RenderStroke r(0);
        r.underlineOpen = 1;
        r.underlineThickness = c.thickness;
        r.underlineStart = FP(0, 10);
        r.underlineEnd = FP(100, 10);
        // The offset is added to the line's own y, so the band is measured from 10 + 100 = 110.
        r.textOffset = FP(0, 100);
        TmpPolyPolygon<float> out;
        r.buildUnderline(out, true);
        ASSERT_GT(out.count, 0);
        float top = 1e9f, bottom = -1e9f;
        for (int i = 0; i < out.count; ++i)
            for (int j = 0; j < out.items[i].count; ++j) {
                top = std::fmin(top, out.items[i].items[j].y);
                bottom = std::fmax(bottom, out.items[i].items[j].y);
            }
        EXPECT_NEAR(110 - top, c.above, 1e-4) << c.thickness;
        EXPECT_NEAR(bottom - 110, c.below, 1e-4) << c.thickness;
        EXPECT_EQ(r.underlineOpen, 0);
        // out still holds the first band here, so a count of 0 also shows that the call empties
        // the list it is given.
        r.buildUnderline(out, true);
        EXPECT_EQ(out.count, 0) << "a closed underline builds nothing";
    }
}
