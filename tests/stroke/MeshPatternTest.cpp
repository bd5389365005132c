// The mesh pattern presets against a double-precision Python model of the
// rules (tests/data/stroke/make_mesh_patterns.py), and their edge cases.
#include "framework/stroke/MeshPattern.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

const P &node(const MeshPatternGrid &g, int c, int r, int which)
{
    return g.points[(r * (g.columns + 1) + c) * 5 + which];
}

TEST(MeshPattern, EveryPresetMatchesTheModel)
{
    std::istringstream in(QZTest::readFileBytes(QZTest::fixturePath("stroke/mesh_patterns.txt")));
    int index, cols, rows, generated, patterns = 0;
    float strength;
    while (in >> index >> strength >> cols >> rows >> generated) {
        SCOPED_TRACE("preset " + std::to_string(index) + " at " + std::to_string(strength));
        std::unique_ptr<MeshPatternGrid> g = meshPattern(index, strength);
        ASSERT_TRUE(g);
        ASSERT_EQ(g->columns, cols);
        ASSERT_EQ(g->rows, rows);
        EXPECT_EQ(g->generated, generated != 0);
        ASSERT_EQ(g->points.count, (cols + 1) * (rows + 1) * 5);
        for (int i = 0; i < g->points.count; ++i) {
            float x, y;
            ASSERT_TRUE(in >> x >> y);
            EXPECT_NEAR(g->points[i].x, x, 2e-5) << "point " << i;
            EXPECT_NEAR(g->points[i].y, y, 2e-5) << "point " << i;
        }
        ++patterns;
    }
    EXPECT_EQ(patterns, 81 * 3);
}

TEST(MeshPattern, PlainGridAtAnyStrength)
{
    for (float s : {0.f, 0.37f, 1.f, 2.f}) {
        std::unique_ptr<MeshPatternGrid> g = meshPattern(-1, s);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->columns, 1);
        EXPECT_EQ(g->rows, 1);
        EXPECT_FALSE(g->generated);
        const float want[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(node(*g, i % 2, i / 2, 0).x, want[i][0]);
            EXPECT_FLOAT_EQ(node(*g, i % 2, i / 2, 0).y, want[i][1]);
        }
        EXPECT_NEAR(node(*g, 0, 0, 2).x, 1.f / 3, 1e-6); // right handle of the top-left node
        EXPECT_NEAR(node(*g, 1, 1, 1).y, 2.f / 3, 1e-6); // up handle of the bottom-right node
    }
}

// Corner table B: top-left (0, 0.53), the others on the unit square.
TEST(MeshPattern, CornerPresetHalfwayKeepsStraightEdges)
{
    std::unique_ptr<MeshPatternGrid> g = meshPattern(0, 0.5f);
    ASSERT_TRUE(g);
    EXPECT_NEAR(node(*g, 0, 0, 0).x, 0, 1e-6);
    EXPECT_NEAR(node(*g, 0, 0, 0).y, 0.265f, 1e-6);
    // The left edge's handles lie on the thirds of the edge.
    const P a = node(*g, 0, 0, 0), b = node(*g, 0, 1, 0);
    EXPECT_NEAR(node(*g, 0, 0, 3).y, a.y + (b.y - a.y) / 3, 1e-6);
    EXPECT_NEAR(node(*g, 0, 1, 1).y, b.y + (a.y - b.y) / 3, 1e-6);
    // The top edge likewise: straight from (0, 0.265) to (1, 0).
    EXPECT_NEAR(node(*g, 0, 0, 2).x, 1.f / 3, 1e-6);
    EXPECT_NEAR(node(*g, 0, 0, 2).y, 0.265f * 2 / 3, 1e-6);
}

TEST(MeshPattern, QuarterTurnsMakeAColumnOfTwo)
{
    for (int index : {72, 73}) {
        std::unique_ptr<MeshPatternGrid> g = meshPattern(index, 1);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->columns, 1) << index;
        EXPECT_EQ(g->rows, 2) << index;
        EXPECT_TRUE(g->generated);
    }
    // Generator 13 itself is a row of two.
    std::unique_ptr<MeshPatternGrid> g = meshPattern(52, 1);
    EXPECT_EQ(g->columns, 2);
    EXPECT_EQ(g->rows, 1);
}

TEST(MeshPattern, FanGolden)
{
    std::unique_ptr<MeshPatternGrid> g = meshPattern(74, 1);
    ASSERT_TRUE(g);
    const struct {
        int c, r, which;
        float x, y;
    } cases[] = {
        {0, 0, 0, 0, 0.347f},     {0, 0, 2, 0.320f, 0},     {1, 0, 4, 0.700f, 0.022f}, {1, 0, 0, 1, 0.342f},
        {0, 1, 0, 0.201f, 1},     {0, 1, 2, 0.393f, 0.792f}, {1, 1, 4, 0.621f, 0.805f}, {1, 1, 0, 0.801f, 0.997f},
    };
    for (const auto &k : cases) {
        EXPECT_NEAR(node(*g, k.c, k.r, k.which).x, k.x, 1e-3) << k.c << "," << k.r << "/" << k.which;
        EXPECT_NEAR(node(*g, k.c, k.r, k.which).y, k.y, 1e-3) << k.c << "," << k.r << "/" << k.which;
    }
}

TEST(MeshPattern, OutsideThePresetsNothing)
{
    Array<P> list;
    for (int index : {80, -2, 1000, -1000}) {
        EXPECT_FALSE(meshPattern(index, 1)) << index;
        list.append(P(5, 5));
        meshPatternOutline(list, index, 1);
        EXPECT_EQ(list.count, 0) << index;
    }
}

TEST(MeshPattern, OutlineRunsRoundTheBorder)
{
    Array<P> list;
    meshPatternOutline(list, 58, 1); // generator 17: 6 x 1
    EXPECT_EQ(list.count, 43);
    EXPECT_FLOAT_EQ(list[0].x, list[42].x);
    EXPECT_FLOAT_EQ(list[0].y, list[42].y);

    // The ring: outer circle (top row, 4 cells), down the seam at x < 0.5,
    // back round the inner circle, up the seam.
    meshPatternOutline(list, 66, 1);
    ASSERT_EQ(list.count, 1 + 6 * 5);
    std::unique_ptr<MeshPatternGrid> g = meshPattern(66, 1);
    for (int c = 0; c <= 4; ++c) {
        EXPECT_FLOAT_EQ(list[3 * c].x, node(*g, c, 0, 0).x);
        EXPECT_FLOAT_EQ(list[3 * c].y, node(*g, c, 0, 0).y);
    }
    // Outer nodes (0, 0.5) (0.5, 0) (1, 0.5) (0.5, 1) (0, 0.5); inner 0.8x + 0.1.
    EXPECT_FLOAT_EQ(list[6].x, 1);
    EXPECT_FLOAT_EQ(list[12].x, 0);
    EXPECT_FLOAT_EQ(list[15].x, 0.1f); // down the seam to the inner circle
    EXPECT_FLOAT_EQ(list[15].y, 0.5f);
    EXPECT_FLOAT_EQ(list[21].x, 0.9f); // the inner circle runs backwards
    EXPECT_FLOAT_EQ(list[27].x, 0.1f);
    EXPECT_FLOAT_EQ(list[30].x, 0); // up the seam
    EXPECT_FLOAT_EQ(list[30].y, 0.5f);
    // The first segment's handles are the top-left node's right handle and
    // the next node's left handle.
    EXPECT_FLOAT_EQ(list[1].x, node(*g, 0, 0, 2).x);
    EXPECT_FLOAT_EQ(list[2].x, node(*g, 1, 0, 4).x);
}

} // namespace
