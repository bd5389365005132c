// Pictures into the bitmap target on real bitmaps: the scaled-engine road
// for axis-aligned RGB rectangles, the quadrilateral road, the crossings of
// a row with the edges and the compositing of the footprint.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Polygon.h"
#include "framework/render/ImageWarp.h"
#include "framework/render/MeshMapping.h"
#include "framework/render/MeshPatch.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/tiles/Plane8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

TmpPolygon<float> quadOf(FP a, FP b, FP c, FP d)
{
    TmpPolygon<float> q(true);
    q.append(a);
    q.append(b);
    q.append(c);
    q.append(d);
    return q;
}

TmpPolygon<float> rectQuad(float x0, float y0, float x1, float y1)
{
    return quadOf(FP(x0, y0), FP(x1, y0), FP(x1, y1), FP(x0, y1));
}

Plane8 planeOf(int w, int h, const std::function<uint8_t(int, int)> &f)
{
    Plane8 p(w, h, 0);
    p.allocate(true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.data[y * w + x] = f(x, y);
    return p;
}

// An RGB photo whose channels are f(x, y, channel).
std::unique_ptr<FBitmapRGB> photo(int w, int h, const std::function<uint8_t(int, int, int)> &f)
{
    auto b = std::make_unique<FBitmapRGB>(w, h, 0, 8, true);
    for (int k = 0; k < 3; ++k)
        b->childAt(k)->writeRect8(IP(0, 0), IP(0, 0), w, h, planeOf(w, h, [&](int x, int y) { return f(x, y, k); }),
                                  false);
    return b;
}

struct Px {
    int a, r, g, b;
    bool operator==(const Px &o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
};

Px at(const RenderStrokeFBitmap &t, int x, int y)
{
    return Px{t.coverage.getValue(IP(x, y)), t.colour.planes[0].getValue(IP(x, y)),
              t.colour.planes[1].getValue(IP(x, y)), t.colour.planes[2].getValue(IP(x, y))};
}

} // namespace

TEST(DrawImage, AxisRectangleOfAnRgbPhotoTakesTheScaledEngine)
{
    // A one-pixel checkerboard: the engine's box reduction by 2 averages it
    // to mid grey, where sampling along the edges would keep extremes.
    auto src = photo(100, 100, [](int x, int y, int k) -> uint8_t {
        return k == 0 ? static_cast<uint8_t>(x * 2) : k == 1 ? ((x + y) & 1 ? 255 : 0) : 40;
    });
    RenderStrokeFBitmap t(nullptr, 80, 80, IP(0, 0), 1.0f, nullptr);
    const auto q = rectQuad(10, 10, 60, 60);
    t.drawImage(nullptr, &q, 0, 0, src.get());
    EXPECT_EQ(at(t, 10, 10).a, 255);
    EXPECT_EQ(at(t, 59, 59).a, 255);
    EXPECT_EQ(at(t, 9, 30).a, 0);
    EXPECT_EQ(at(t, 60, 30).a, 0);
    EXPECT_EQ(at(t, 30, 60).a, 0);
    for (int x = 10; x < 60; x += 7) {
        EXPECT_NEAR(at(t, x, 30).g, 127, 2) << x;
        EXPECT_NEAR(at(t, x, 30).r, 4 * (x - 10) + 1, 3) << x;
        EXPECT_EQ(at(t, x, 30).b, 40);
    }

    // Given right to left and bottom to top: the same pixels, mirrored.
    RenderStrokeFBitmap m(nullptr, 80, 80, IP(0, 0), 1.0f, nullptr);
    const auto mq = quadOf(FP(60, 60), FP(10, 60), FP(10, 10), FP(60, 10));
    m.drawImage(nullptr, &mq, 0, 0, src.get());
    for (int y = 10; y < 60; y += 3)
        for (int x = 10; x < 60; x += 3)
            ASSERT_EQ(at(m, x, y), at(t, 69 - x, 69 - y)) << x << "," << y;
}

TEST(DrawImage, ClippedAndMirroredRectangleKeepsItsPixels)
{
    // Clipping on the left of a mirrored image skips the engine's last
    // columns: the visible part equals the unclipped drawing's.
    auto src = photo(64, 32, [](int x, int y, int k) -> uint8_t { return static_cast<uint8_t>(k == 0 ? x * 4 : y * 8); });
    RenderStrokeFBitmap whole(nullptr, 200, 100, IP(0, 0), 1.0f, nullptr);
    const auto q = quadOf(FP(150, 20), FP(22, 20), FP(22, 84), FP(150, 84));
    whole.drawImage(nullptr, &q, 0, 0, src.get());
    // The same drawing shifted 100 left into a 60-wide accumulator.
    RenderStrokeFBitmap part(nullptr, 60, 100, IP(0, 0), 1.0f, nullptr);
    const auto pq = quadOf(FP(50, 20), FP(-78, 20), FP(-78, 84), FP(50, 84));
    part.drawImage(nullptr, &pq, 0, 0, src.get());
    for (int y = 20; y < 84; y += 5)
        for (int x = 0; x < 60; x += 4)
            ASSERT_EQ(at(part, x, y), at(whole, x + 100, y)) << x << "," << y;
    EXPECT_EQ(at(part, 50, 40).a, 0);
}

TEST(DrawImage, APartDrawnAgainFromInsideThePictureHasTheWholeDrawingsPixels)
{
    // Corners off the pixel grid: the rectangle takes the pixels whose
    // centres it covers, and a target whose origin lies inside the picture
    // (its corners negative there) gets the whole drawing's pixels.
    auto src = photo(300, 200, [](int x, int y, int k) -> uint8_t {
        return static_cast<uint8_t>((x * 7 + y * 13 + k * 50) & 255);
    });
    struct Case {
        float l, t, r, b;
        int first, last, top, bottom; // the covered columns and rows
    };
    for (const Case c : {Case{6.6f, 4.3f, 56.2f, 37.8f, 7, 55, 4, 37}, Case{6.4f, 4.7f, 56.6f, 37.4f, 6, 56, 5, 36}}) {
        RenderStrokeFBitmap whole(nullptr, 120, 80, IP(0, 0), 1.0f, nullptr);
        const auto q = rectQuad(c.l, c.t, c.r, c.b);
        whole.drawImage(nullptr, &q, 0, 0, src.get());
        EXPECT_EQ(at(whole, c.first - 1, 20).a, 0) << c.l;
        EXPECT_EQ(at(whole, c.first, 20).a, 255) << c.l;
        EXPECT_EQ(at(whole, c.last, 20).a, 255) << c.r;
        EXPECT_EQ(at(whole, c.last + 1, 20).a, 0) << c.r;
        EXPECT_EQ(at(whole, 30, c.top - 1).a, 0) << c.t;
        EXPECT_EQ(at(whole, 30, c.top).a, 255) << c.t;
        EXPECT_EQ(at(whole, 30, c.bottom).a, 255) << c.b;
        EXPECT_EQ(at(whole, 30, c.bottom + 1).a, 0) << c.b;
        for (const IP shift : {IP(26, 20), IP(3, 0), IP(0, 2), IP(40, 30)}) {
            RenderStrokeFBitmap part(nullptr, 60, 80, IP(0, 0), 1.0f, nullptr);
            const float dx = static_cast<float>(shift.x), dy = static_cast<float>(shift.y);
            const auto pq = rectQuad(c.l - dx, c.t - dy, c.r - dx, c.b - dy);
            part.drawImage(nullptr, &pq, 0, 0, src.get());
            int differing = 0;
            for (int y = 0; y + shift.y < 80; ++y)
                for (int x = 0; x < 60 && x + shift.x < 120; ++x)
                    differing += !(at(part, x, y) == at(whole, x + shift.x, y + shift.y));
            EXPECT_EQ(differing, 0) << c.l << " from " << shift.x << "," << shift.y;
        }
    }
}

TEST(DrawImage, NarrowRectanglesTakeTheQuadrilateralRoad)
{
    auto src = photo(8, 8, [](int x, int, int k) -> uint8_t { return static_cast<uint8_t>(k == 0 ? 30 * x : 90); });
    for (const auto &q : {rectQuad(10, 10, 12, 30), rectQuad(10, 10, 30, 11), rectQuad(10, 10, 11.5f, 30)}) {
        RenderStrokeFBitmap t(nullptr, 40, 40, IP(0, 0), 1.0f, nullptr);
        t.drawImage(nullptr, &q, 0, 0, src.get());
        Plane8Set planes;
        Plane8 mask;
        FP origin;
        ASSERT_TRUE(mapBitmapToQuad(q, src.get(), planes, mask, origin, false, IntRect(0, 0, 39, 39)));
        bool any = false;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const int ax = x + static_cast<int>(origin.x), ay = y + static_cast<int>(origin.y);
                ASSERT_EQ(at(t, ax, ay).a, mask.getValue(IP(x, y)));
                if (mask.getValue(IP(x, y))) {
                    any = true;
                    ASSERT_EQ(at(t, ax, ay).r, planes.planes[0].getValue(IP(x, y)));
                }
            }
        EXPECT_TRUE(any);
    }
}

TEST(DrawImage, RotatedQuadrilateralLeavesTheAccumulatorOutsideIt)
{
    auto src = photo(16, 16, [](int, int, int k) -> uint8_t { return k == 1 ? 200 : 10; });
    RenderStrokeFBitmap t(nullptr, 64, 64, IP(0, 0), 1.0f, nullptr);
    FColor c;
    c.kind = 2;
    c.red = 250 * 257;
    c.green = 0;
    c.blue = 0;
    CatColor red(c);
    TmpPolyPolygon<float> all;
    all.add(rectQuad(0, 0, 64, 64));
    t.fillPolygons(nullptr, all, &red, 0.5f, 0);
    const Px before = at(t, 12, 12);
    ASSERT_GT(before.a, 0);
    // A diamond inside the box (10, 10)-(50, 50).
    const auto q = quadOf(FP(30, 10), FP(50, 30), FP(30, 50), FP(10, 30));
    t.drawImage(nullptr, &q, 0, 0, src.get());
    for (IP p : {IP(12, 12), IP(47, 12), IP(12, 47), IP(47, 47), IP(5, 30)})
        EXPECT_EQ(at(t, p.x, p.y), before) << p.x << "," << p.y;
    EXPECT_EQ(at(t, 30, 30).a, 255);
    EXPECT_EQ(at(t, 30, 30).g, 200);
    EXPECT_EQ(at(t, 30, 30).r, 10);
}

TEST(DrawImage, MaskOfAnotherSizeDrawsNothing)
{
    auto src = photo(20, 20, [](int, int, int) -> uint8_t { return 99; });
    src->setAlphaMask(FBitmap::newPlane(10, 20, 0, 8, nullptr), false);
    RenderStrokeFBitmap t(nullptr, 40, 40, IP(0, 0), 1.0f, nullptr);
    const auto q = quadOf(FP(5, 2), FP(30, 5), FP(28, 30), FP(3, 28));
    t.drawImage(nullptr, &q, 0, 0, src.get());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(at(t, x, y).a, 0);
}

TEST(DrawImage, CornersBeyondAnyPixelDrawNothing)
{
    auto src = photo(8, 8, [](int, int, int) -> uint8_t { return 99; });
    const float huge = 1e30f, nan = std::nanf("");
    for (const auto &q : {rectQuad(-huge, -huge, huge, huge), rectQuad(0, 0, nan, 20),
                          quadOf(FP(0, 0), FP(huge, 3), FP(20, 20), FP(0, 20))}) {
        RenderStrokeFBitmap t(nullptr, 16, 16, IP(0, 0), 1.0f, nullptr);
        t.drawImage(nullptr, &q, 0, 0, src.get());
        EXPECT_EQ(at(t, 5, 5).a, 0);
    }
}

TEST(DrawImage, OneBitSourceComesOutBlackAndWhite)
{
    std::unique_ptr<FBitmap> bits(FBitmap::newPlane(16, 16, 0, 1, nullptr));
    bits->writeRect8(IP(0, 0), IP(0, 0), 16, 16, planeOf(16, 16, [](int x, int y) -> uint8_t {
                         return ((x / 2 + y / 2) & 1) ? 255 : 0;
                     }),
                     false);
    RenderStrokeFBitmap t(nullptr, 64, 64, IP(0, 0), 1.0f, nullptr);
    // Turned and enlarged, so that bilinear sampling gives in-between greys.
    const auto q = quadOf(FP(20, 2), FP(60, 20), FP(42, 60), FP(2, 42));
    t.drawImage(nullptr, &q, 0, 0, bits.get());
    int black = 0, white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Px p = at(t, x, y);
            if (p.a != 255)
                continue;
            ASSERT_TRUE(p.r == 0 || p.r == 255) << x << "," << y << " " << p.r;
            ASSERT_EQ(p.g, p.r);
            ASSERT_EQ(p.b, p.r);
            (p.r ? white : black)++;
        }
    EXPECT_GT(black, 100);
    EXPECT_GT(white, 100);
}

TEST(DrawImage, TransparentNeighboursDoNotDarkenEdges)
{
    // Red where the alpha mask is opaque, black under the transparent half.
    auto src = photo(4, 4, [](int x, int, int k) -> uint8_t { return x < 2 && k == 0 ? 200 : 0; });
    src->createAlphaMask(0, 8);
    src->alphaMask->writeRect8(IP(0, 0), IP(0, 0), 4, 4, planeOf(4, 4, [](int x, int) -> uint8_t {
                                   return x < 2 ? 255 : 0;
                               }),
                               false);
    Plane8Set planes;
    Plane8 mask;
    FP origin;
    ASSERT_TRUE(mapBitmapToQuad(rectQuad(0, 0, 40, 40), src.get(), planes, mask, origin, false,
                                IntRect(0, 0, 63, 63)));
    EXPECT_EQ(mask.width, 40);
    EXPECT_EQ(mask.height, 40);
    int partial = 0;
    for (int x = 0; x < 40; ++x) {
        const int cov = mask.getValue(IP(x, 20));
        if (cov > 0 && cov < 255) {
            ++partial;
            // The float weights truncate: 199 at worst, not a blend toward black.
            EXPECT_GE(planes.planes[0].getValue(IP(x, 20)), 199) << x;
        }
    }
    EXPECT_GT(partial, 5);
    EXPECT_EQ(mask.getValue(IP(5, 20)), 255);
    EXPECT_EQ(mask.getValue(IP(38, 20)), 0);
}

TEST(DrawImage, FootprintClippedAtAWholeNumberedSideKeepsItsLastColumn)
{
    // The far side at 40 would end the footprint at 39; the clip at 19 is
    // the real end there.
    auto src = photo(8, 8, [](int, int, int) -> uint8_t { return 77; });
    Plane8Set planes;
    Plane8 mask;
    FP origin;
    ASSERT_TRUE(
        mapBitmapToQuad(rectQuad(0, 0, 40, 10), src.get(), planes, mask, origin, false, IntRect(0, 0, 19, 19)));
    EXPECT_EQ(mask.width, 20);
    EXPECT_EQ(mask.height, 10); // unclipped: the whole-numbered bottom drops its row
    EXPECT_EQ(mask.getValue(IP(19, 5)), 255);
    EXPECT_EQ(planes.planes[1].getValue(IP(19, 5)), 77);
}

TEST(RowCrossings, EdgeEndsAndMerging)
{
    // Downward edge from (0, 0) to (0, 10) and upward from (8, 10) to (8, 0).
    const ImageEdge down{0, 0, 0, 10, 3}, up{8, 10, 8, 0, 1};
    struct Case {
        ImageEdge e;
        float y;
        float t;
    } cases[] = {
        {down, 0, 0.0f},  {down, 9, 1.0f},         {down, 10, 1.0f}, {down, 4.5f, 0.5f},
        {up, 10, 0.0f},   {up, 9, 0.0f},           {up, 0, 1.0f},    {up, 5, 4.0f / 9},
        {ImageEdge{0, 3, 10, 4, 0}, 3, 0.0f}, // one row high: no room between the ends
        {ImageEdge{0, 3, 10, 4, 0}, 4, 1.0f},
    };
    for (const Case &c : cases) {
        RowCrossing out[1];
        ASSERT_EQ(rowCrossings(&c.e, 1, c.y, out), 1);
        EXPECT_FLOAT_EQ(out[0].t, c.t) << c.y;
        EXPECT_FLOAT_EQ(out[0].x, c.e.x0 + c.t * (c.e.x1 - c.e.x0));
        EXPECT_EQ(out[0].index, c.e.index);
    }
    RowCrossing none[1];
    EXPECT_EQ(rowCrossings(&down, 1, 11, none), 0);

    // Two edges meeting at a corner give one crossing, the later edge's.
    const ImageEdge pair[] = {ImageEdge{8, 10, 8, 0, 1}, ImageEdge{0, 10, 8, 10.5f, 2},
                              ImageEdge{8, 0, 8, -5, 0}};
    RowCrossing out[3];
    ASSERT_EQ(rowCrossings(pair, 3, 0, out), 1);
    EXPECT_EQ(out[0].index, 0);
    // Sorted by x.
    const ImageEdge sides[] = {ImageEdge{30, 0, 30, 10, 1}, ImageEdge{5, 10, 5, 0, 3}};
    ASSERT_EQ(rowCrossings(sides, 2, 5, out), 2);
    EXPECT_EQ(out[0].index, 3);
    EXPECT_EQ(out[1].index, 1);
}

namespace {

// A flat patch over the rectangle: control points at thirds, so that the
// surface at (u, v) is the rectangle's point (x0 + u w, y0 + v h).
MeshPatch flatPatch(float x0, float y0, float w, float h)
{
    MeshPatch p;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            p.points[row * 4 + col] = FP(x0 + w * col / 3, y0 + h * row / 3);
    return p;
}

} // namespace

TEST(MeshCells, CellsCoverTheGridInOrder)
{
    const MeshPatch grid[2] = {flatPatch(0, 0, 30, 20), flatPatch(30, 0, 30, 20)};
    struct Cell {
        FP c[4];
        float s0, t0, s1, t1;
    };
    std::vector<Cell> cells;
    walkMeshCells(
        grid, 2, 1, 4, 2,
        [](void *user, const FP *c, float s0, float t0, float s1, float t1) {
            static_cast<std::vector<Cell> *>(user)->push_back(Cell{{c[0], c[1], c[2], c[3]}, s0, t0, s1, t1});
        },
        &cells);
    ASSERT_EQ(cells.size(), 8u);
    const Cell &last = cells.back();
    EXPECT_FLOAT_EQ(last.s0, 0.75f);
    EXPECT_FLOAT_EQ(last.t0, 0.5f);
    EXPECT_FLOAT_EQ(last.s1, 1.0f);
    EXPECT_FLOAT_EQ(last.t1, 1.0f);
    // Corners top-left, top-right, bottom-right, bottom-left of the cell;
    // the grid's right edge evaluates the last patch at u = 1.
    EXPECT_NEAR(last.c[0].x, 45, 1e-3);
    EXPECT_NEAR(last.c[0].y, 10, 1e-3);
    EXPECT_NEAR(last.c[2].x, 60, 1e-3);
    EXPECT_NEAR(last.c[2].y, 20, 1e-3);
    EXPECT_NEAR(cells[1].c[1].x, 30, 1e-3);
    EXPECT_NEAR(cells[1].c[3].y, 10, 1e-3);
}

TEST(DrawImage, FlatMeshWarpsLikeItsRectangle)
{
    auto src = photo(8, 8, [](int x, int y, int k) -> uint8_t {
        return static_cast<uint8_t>(k == 0 ? 30 * x : k == 1 ? 30 * y : 50);
    });
    const MeshPatch grid[1] = {flatPatch(10, 10, 50, 50)};
    RenderStrokeFBitmap t(nullptr, 80, 80, IP(0, 0), 1.0f, nullptr);
    t.drawImage(grid, nullptr, 1, 1, src.get());
    Plane8Set planes;
    Plane8 mask;
    FP origin;
    ASSERT_TRUE(mapBitmapToQuad(rectQuad(10, 10, 60, 60), src.get(), planes, mask, origin, false,
                                IntRect(0, 0, 79, 79)));
    for (int y = 11; y < 59; y += 3)
        for (int x = 11; x < 59; x += 3) {
            const Px p = at(t, x, y);
            ASSERT_EQ(p.a, 255) << x << "," << y;
            EXPECT_NEAR(p.r, planes.planes[0].getValue(IP(x - 10, y - 10)), 12) << x << "," << y;
            EXPECT_NEAR(p.g, planes.planes[1].getValue(IP(x - 10, y - 10)), 12) << x << "," << y;
        }
    EXPECT_EQ(at(t, 5, 30).a, 0);
    EXPECT_EQ(at(t, 65, 30).a, 0);
    // At scale 2 the grid is scaled with the target.
    RenderStrokeFBitmap s(nullptr, 160, 160, IP(0, 0), 2.0f, nullptr);
    s.drawImage(grid, nullptr, 1, 1, src.get());
    EXPECT_EQ(at(s, 100, 100).a, 255);
    EXPECT_EQ(at(s, 125, 100).a, 0);
    // A mask of another size stops the warp too.
    src->setAlphaMask(FBitmap::newPlane(4, 4, 0, 8, nullptr), false);
    RenderStrokeFBitmap u(nullptr, 80, 80, IP(0, 0), 1.0f, nullptr);
    u.drawImage(grid, nullptr, 1, 1, src.get());
    EXPECT_EQ(at(u, 30, 30).a, 0);
}


TEST(DrawImage, AnOpaquePictureOverCoveredPixelsReplacesThem)
{
    // A picture of half coverage first (its mask has samples), then an
    // opaque one over part of it and part of the empty target: inside the
    // second rectangle the pixels are the opaque picture's alone, outside it
    // the first drawing's, at zooms and offsets off the pixel grid.
    auto under = photo(90, 60, [](int x, int y, int k) -> uint8_t { return static_cast<uint8_t>(x * 3 + y * k); });
    under->createAlphaMask(0, 8);
    under->alphaMask->writeRect8(IP(0, 0), IP(0, 0), 90, 60,
                                 planeOf(90, 60, [](int x, int y) { return static_cast<uint8_t>(100 + (x + y) % 50); }),
                                 false);
    auto over = photo(70, 50, [](int x, int y, int k) -> uint8_t {
        return static_cast<uint8_t>((x * 11 + y * 5 + k * 70) & 255);
    });
    const auto uq = rectQuad(0, 0, 100, 70);
    struct Case {
        float l, t, r, b;
    };
    for (const Case c : {Case{20.3f, 10.2f, 130.6f, 80.7f}, Case{-14.5f, 33.5f, 61.0f, 88.25f},
                         Case{45.0f, 5.0f, 115.0f, 55.0f}}) {
        RenderStrokeFBitmap first(nullptr, 140, 90, IP(0, 0), 1.0f, nullptr);
        first.drawImage(nullptr, &uq, 0, 0, under.get());
        RenderStrokeFBitmap alone(nullptr, 140, 90, IP(0, 0), 1.0f, nullptr);
        const auto oq = rectQuad(c.l, c.t, c.r, c.b);
        alone.drawImage(nullptr, &oq, 0, 0, over.get());
        RenderStrokeFBitmap both(nullptr, 140, 90, IP(0, 0), 1.0f, nullptr);
        both.drawImage(nullptr, &uq, 0, 0, under.get());
        both.drawImage(nullptr, &oq, 0, 0, over.get());
        EXPECT_GT(at(first, 50, 30).a, 0) << c.l;
        EXPECT_LT(at(first, 50, 30).a, 255) << c.l;
        int inside = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 140; ++x) {
                const bool covered = at(alone, x, y).a == 255;
                inside += covered;
                ASSERT_EQ(at(both, x, y), covered ? at(alone, x, y) : at(first, x, y)) << c.l << ": " << x << "," << y;
                if (!covered) {
                    ASSERT_EQ(at(alone, x, y).a, 0) << c.l << ": " << x << "," << y;
                }
            }
        EXPECT_GT(inside, 1000) << c.l;
    }
}
