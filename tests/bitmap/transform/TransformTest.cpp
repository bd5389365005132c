// Reduction and thumbnails, mirrors, quarter turns, rotation by an angle and
// the rectangle-to-quadrilateral mappings.
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/QuadMap.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/core/PlaneValues.h"
#include "tests/bitmap/transform/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace QZ;
using namespace transformtest;

namespace {

// A 16-bit RGB picture with a varying alpha mask.
std::unique_ptr<FBitmap> picture(int w, int h, uint32_t seed)
{
    // The seed is passed by value, so two calls with the same size and seed build the same
    // picture. The mirror tests use this to get an untouched reference beside the bitmap they
    // change in place.
    std::unique_ptr<FBitmap> b(new FBitmapRGB(w, h, 0, 16, true));
    b->createAlphaMask(0, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PlaneValues v;
            // nextRandom returns 24 bits; the cast keeps the low 16, so the samples cover the
            // whole 16-bit range.
            for (int c = 0; c < 3; ++c)
                v.add(static_cast<uint16_t>(nextRandom(seed)));
            for (int c = 0; c < 3; ++c)
                b->childAt(c)->setSample(Pt(x, y), v.values[c], false);
            // Alpha is either 0 or full, never partial, and one pixel in five of a row is clear.
            // The clear columns shift from row to row: x = 0, 5, 10 in row 0, but x = 2, 7, 12 in
            // row 1, since 2 * 7 + 1 = 15.
            b->alphaMask->setSample(Pt(x, y), (x * 7 + y) % 5 == 0 ? 0 : 0xFFFF, false);
        }
    return b;
}

// Every channel and the alpha of a at (x, y) equal b at (bx, by); with
// visibleOnly the colours count only where the alpha is not 0.
void expectSamePixel(FBitmap &a, int x, int y, FBitmap &b, int bx, int by, bool visibleOnly = false)
{
    // The alpha of b, the reference, decides. Where it is 0, a must be transparent too, and its
    // colours may be anything.
    if (visibleOnly && b.alphaAt(Pt(bx, by)) == 0) {
        ASSERT_EQ(a.alphaAt(Pt(x, y)), 0) << x << "," << y;
        return;
    }
    PlaneValues va, vb;
    a.getSamples(Pt(x, y), va);
    b.getSamples(Pt(bx, by), vb);
    // The loop below reads both arrays up to va.count, so the counts have to agree first. A failed
    // ASSERT leaves only this helper: the caller's loops go on and may report more pixels.
    ASSERT_EQ(va.count, vb.count);
    for (int c = 0; c < va.count; ++c)
        ASSERT_EQ(va.values[c], vb.values[c]) << x << "," << y << " channel " << c;
    ASSERT_EQ(a.alphaAt(Pt(x, y)), b.alphaAt(Pt(bx, by))) << x << "," << y;
}

// An odd size drops its remainder: 129 / 2 gives 64, so the last source row and column have no
// pixel of their own. A flat colour must come through the averaging unchanged.
TEST(Reduce, SizesAndMeans)
{
    FBitmapRGB src(129, 129, 0, 8, true);
    PlaneValues v;
    // Both bytes of each value are equal, so an 8-bit plane can hold it and give back the same
    // 16-bit number.
    v.add(0x4040);
    v.add(0x8080);
    v.add(0xC0C0);
    src.fill(v, 0);
    std::unique_ptr<FBitmap> out(reduce(src, 2, nullptr, false));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 64);
    EXPECT_EQ(out->height, 64);
    // The test creates no mask on src, yet the result must carry one, and it must be opaque.
    ASSERT_TRUE(out->alphaMask);
    EXPECT_EQ(out->alphaAt(Pt(10, 10)), 0xFFFF);
    PlaneValues got;
    // The last pixel of the result stands for source columns and rows 126 and 127, the last
    // complete 2 x 2 block.
    out->getSamples(Pt(63, 63), got);
    EXPECT_EQ(got.values[0], 0x4040);
    EXPECT_EQ(got.values[2], 0xC0C0);
}

// Runs both reduction modes on one source; the last argument chooses between the mean of a block
// and a single sample from it.
TEST(Reduce, AverageAndSampleOfACheckerboard)
{
    FBitmapRGB src(128, 128, 0, 8, true);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            src.setSample(Pt(x, y), (x + y) & 1 ? 0xFFFF : 0, false);
    std::unique_ptr<FBitmap> mean(reduce(src, 2, nullptr, false));
    std::unique_ptr<FBitmap> point(reduce(src, 2, nullptr, true));
    ASSERT_TRUE(mean && point);
    PlaneValues a, b;
    // Result pixel (5, 7) covers the source block at (10, 14). Two of its four pixels are 0 and
    // two are full, so the mean is about 0x7FFF. The sample at (10, 14) is 0 because 10 + 14 is
    // even.
    mean->getSamples(Pt(5, 7), a);
    point->getSamples(Pt(5, 7), b);
    // Only the high byte is compared, which leaves room for rounding in the low one.
    EXPECT_EQ(a.values[0] >> 8, 0x7F);
    EXPECT_EQ(b.values[0], 0);
}

TEST(Reduce, ColoursWeightedByCoverage)
{
    FBitmapRGB src(64, 64, 0, 16, true);
    src.createAlphaMask(0, 16);
    // In each 2 x 2 block one opaque red pixel beside three transparent
    // green ones: the green must not bleed into the mean.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool red = (x & 1) == 0 && (y & 1) == 0;
            src.childAt(0)->setSample(Pt(x, y), red ? 0xFFFF : 0, false);
            src.childAt(1)->setSample(Pt(x, y), red ? 0 : 0xFFFF, false);
            src.alphaMask->setSample(Pt(x, y), red ? 0xFFFF : 0, false);
        }
    std::unique_ptr<FBitmap> out(reduce(src, 2, nullptr, false));
    ASSERT_TRUE(out);
    PlaneValues v;
    // The block behind (3, 4) starts at (6, 8), its one opaque pixel. Weighted by coverage, red
    // stays 0xFF and green 0; a plain mean would give 0x3F and 0xBF. The alpha itself is a plain
    // mean: a quarter of 0xFFFF, high byte 0x3F.
    out->getSamples(Pt(3, 4), v);
    EXPECT_EQ(v.values[0] >> 8, 0xFF);
    EXPECT_EQ(v.values[1] >> 8, 0);
    EXPECT_EQ(out->alphaAt(Pt(3, 4)) >> 8, 0x3F);
}

// The thumbnail shows only the area that the listed channels share. The channel's opaque block
// spans x 50 to 149 and y 20 to 99, which is 100 x 80. That fits into 128 x 128, so it is not
// scaled.
TEST(Thumbnail, CommonArea)
{
    FBitmapRGB src(300, 200, 0, 8, true);
    src.setSample(Pt(1, 1), 0x8080, false);
    std::unique_ptr<FBitmap> channel(FBitmap::newPlane(300, 200, 0, 8, nullptr));
    for (int y = 20; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            channel->setSample(Pt(x, y), 0xFFFF, false);
    std::unique_ptr<FBitmap> empty(FBitmap::newPlane(300, 200, 0, 8, nullptr));
    // The list only borrows the planes; the unique_ptrs keep ownership and must outlive each call
    // that reads it.
    Array<FBitmap *> list;
    list.append(channel.get());
    list.append(empty.get()); // nothing opaque: it does not narrow the area
    std::unique_ptr<FBitmap> t(thumbnailOfCommonArea(src, 128, 128, list));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 100);
    EXPECT_EQ(t->height, 80);
    std::unique_ptr<FBitmap> apart(FBitmap::newPlane(300, 200, 0, 8, nullptr));
    // One opaque pixel outside the first channel's block leaves no common area, and the result is
    // null rather than an empty bitmap.
    apart->setSample(Pt(250, 150), 0xFFFF, false);
    list.append(apart.get());
    EXPECT_EQ(thumbnailOfCommonArea(src, 128, 128, list), nullptr);
}

TEST(Thumbnail, Sizes)
{
    struct Case {
        int w, h, tw, th;
    };
    // The width ratio is a 32-bit float, the height ratio a double: a tall
    // picture keeps its full 128 rows where a wide one loses a column.
    const Case cases[] = {{100, 80, 100, 80}, {1000, 300, 127, 37}, {300, 1000, 37, 128}};
    // A picture that already fits keeps its size. The other expectations pin the exact rounding:
    // 1000 x 300 scaled by 128 / 1000 would be 128 x 38.4, and the table holds 127 x 37.
    for (const Case &c : cases) {
        FBitmapRGB src(c.w, c.h, 0, 8, true);
        src.setSample(Pt(1, 1), 0x8080, false);
        std::unique_ptr<FBitmap> t(thumbnail(src, 128, 128, nullptr));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t->height, c.th) << c.w << "x" << c.h;
    }
}

// The steps build on each other in the same bitmap, each checked against the original. After both
// mirrors pixel (0, 0) holds the old (99, 69), and the flip on both axes must then bring every
// pixel back.
TEST(Mirror, PixelExact)
{
    auto src = picture(100, 70, 11);
    auto ref = picture(100, 70, 11);
    mirrorHorizontal(*src, true);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            expectSamePixel(*src, x, y, *ref, 99 - x, y);
    mirrorVertical(*src, true);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            expectSamePixel(*src, x, y, *ref, 99 - x, 69 - y);
    flip(*src, true, true, true, false);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            expectSamePixel(*src, x, y, *ref, x, y);
}

TEST(Mirror, ForcedOnALockedBitmapRestoresItsState)
{
    auto src = picture(70, 10, 3);
    auto ref = picture(70, 10, 3);
    // With the lock set, a flip whose last argument is false must change nothing. The same flip
    // with true goes through.
    src->setEditable(false);
    // A locked layer keeps its pixels and its mask together.
    flip(*src, false, true, true, false);
    for (int x = 0; x < 70; ++x)
        expectSamePixel(*src, x, 0, *ref, x, 0);
    flip(*src, false, true, true, true);
    // The forced flip has to put the lock back, or the layer would stay open to later edits.
    EXPECT_FALSE(src->editable);
    expectSamePixel(*src, 0, 3, *ref, 69, 3);
}

// One turn sends source (x, y) to (69 - y, x), so the top left corner lands at the top right.
// Counts wrap at four, hence five turns equal one.
TEST(Rotate90, TurnsMapPixels)
{
    auto src = picture(100, 70, 5);
    std::unique_ptr<FBitmap> one(rotate90(*src, 1, true));
    std::unique_ptr<FBitmap> five(rotate90(*src, 5, true));
    ASSERT_TRUE(one && five);
    EXPECT_EQ(one->width, 70);
    EXPECT_EQ(one->height, 100);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            expectSamePixel(*one, 69 - y, x, *src, x, y);
            expectSamePixel(*five, 69 - y, x, *src, x, y);
        }
    // Chaining single turns checks that they compose: two give the half turn (99 - x, 69 - y), and
    // four give the source again.
    std::unique_ptr<FBitmap> two(rotate90(*one, 1, true));
    std::unique_ptr<FBitmap> three(rotate90(*two, 1, true));
    std::unique_ptr<FBitmap> four(rotate90(*three, 1, true));
    ASSERT_EQ(four->width, 100);
    ASSERT_EQ(four->height, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            expectSamePixel(*four, x, y, *src, x, y);
            expectSamePixel(*two, 99 - x, 69 - y, *src, x, y);
        }
    // Three turns in one call are the turn the other way: source (0, 0) lands at (0, 99), the
    // bottom left corner.
    std::unique_ptr<FBitmap> back(rotate90(*src, 3, true));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            expectSamePixel(*back, y, 99 - x, *src, x, y);
}

TEST(Rotate, TargetSize)
{
    auto src = plane16(100, 50);
    // The angle is passed as sine, then cosine, so 0, 1 means no turn. Even then the target is one
    // column and one row larger than the source.
    std::unique_ptr<FBitmap> t(newRotationTarget(*src, 0, 1, false));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 101);
    EXPECT_EQ(t->height, 51);
    // The float nearest to half pi has a cosine of about -4.4e-8, not 0. The expected width is
    // therefore 52, where 50 rows and the spare column alone would make 51.
    const float a = 3.14159265f / 2;
    t.reset(newRotationTarget(*src, std::sin(a), std::cos(a), false));
    EXPECT_EQ(t->width, 51 + 1);
    EXPECT_EQ(t->height, 101);
}

TEST(Rotate, NoTurnCopiesInBothModes)
{
    auto src = picture(100, 50, 9);
    for (int mode : {0, 1}) {
        std::unique_ptr<FBitmap> t(rotate(*src, 0, 1, true, mode, nullptr));
        ASSERT_TRUE(t);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                expectSamePixel(*t, x, y, *src, x, y, true);
        // Column 100 is the spare one beyond the source and must stay transparent.
        EXPECT_EQ(t->alphaAt(Pt(100, 0)), 0);
    }
}

TEST(Rotate, IndexedNeverBlends)
{
    FBitmapIndex src(90, 60, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            src.setSample(Pt(x, y), ((x / 3 + y / 2) & 1) ? 200 * 257 : 3 * 257, false);
    // The allowed values are read back from the source instead of assumed, plus 0 for target
    // pixels outside it. Index values have no meaningful average, so any number not in this set
    // would show that neighbours were mixed.
    std::set<int> allowed = {0};
    for (int y = 0; y < 60; ++y)
        for (int v : readRow(src, y))
            allowed.insert(v);
    const float a = 0.5f;
    std::unique_ptr<FBitmap> t(rotate(src, std::sin(a), std::cos(a), false, 0, nullptr));
    ASSERT_TRUE(t);
    for (int y = 0; y < t->height; ++y)
        for (int v : readRow(*t, y))
            ASSERT_TRUE(allowed.count(v)) << v;
}

// Along the turned edges of the square, coverage is partial, but the colour must remain that of
// the opaque pixels. Mixing in black without weights would give 0x4800 instead of 0x9000 at half
// coverage.
TEST(Rotate, BilinearKeepsAColourBesideTransparency)
{
    std::unique_ptr<FBitmap> src(new FBitmapRGB(80, 80, 0, 16, true));
    src->createAlphaMask(0, 16);
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 60; ++x) {
            src->setSample(Pt(x, y), 0x9000, false);
            src->alphaMask->setSample(Pt(x, y), 0xFFFF, false);
        }
    const float a = 0.3f;
    std::unique_ptr<FBitmap> t(rotate(*src, std::sin(a), std::cos(a), true, 0, nullptr));
    ASSERT_TRUE(t && t->alphaMask);
    int partial = 0;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const uint16_t m = t->alphaAt(Pt(x, y));
            if (m == 0)
                continue;
            partial += m != 0xFFFF;
            PlaneValues v;
            t->getSamples(Pt(x, y), v);
            ASSERT_NEAR(v.values[0], 0x9000, 1) << x << "," << y;
        }
    // Without partly covered pixels the loop would have proved nothing about blending, so at least
    // one must occur.
    EXPECT_GT(partial, 0);
}

TEST(Rotate, CancelRaisesAndLeaksNothing)
{
    auto src = picture(100, 200, 1);
    // Steps are summed up to 64 without effect; the advance that exceeds this throws from inside
    // the rotation.
    CancelAfter progress(64);
    try {
        // When rotate throws, t receives nothing, so rotate itself has to free its unfinished
        // target.
        std::unique_ptr<FBitmap> t(rotate(*src, 0.6f, 0.8f, true, 0, &progress));
        FAIL() << "not cancelled";
    } catch (Err e) {
        EXPECT_EQ(e, ErrCancelled);
    }
    // A depth of 0 means that each stage begun was also ended while the exception passed through.
    EXPECT_EQ(progress.depth, 0);
}

// The preview's nearest samples: same size as the full rotation; no turn
// copies exactly; at 30 degrees over a smooth picture it stays within the
// local slope of the bilinear result, and it covers the same pixels.
TEST(RotatePreview, SizeCopyAndCloseToTheFullRotation)
{
    auto src = picture(100, 50, 9);
    std::unique_ptr<FBitmap> same(rotatePreview(*src, 0, 1, true));
    ASSERT_TRUE(same && same->alphaMask);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            expectSamePixel(*same, x, y, *src, x, y, true);

    // Ramps of slope 300 per pixel, fully opaque inside a 90 x 70 block.
    std::unique_ptr<FBitmap> ramp(new FBitmapRGB(150, 130, 0, 16, true));
    ramp->createAlphaMask(0, 16);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 150; ++x) {
            // The largest ramp value is 1000 + 300 * 149 = 45700, so the 16-bit samples do not
            // wrap.
            ramp->childAt(0)->setSample(Pt(x, y), 1000 + 300 * x, false);
            ramp->childAt(1)->setSample(Pt(x, y), 1000 + 300 * y, false);
            // A constant channel has no slope to excuse a difference, so the preview must return
            // it exactly.
            ramp->childAt(2)->setSample(Pt(x, y), 20000, false);
            const bool in = x >= 30 && x < 120 && y >= 30 && y < 100;
            ramp->alphaMask->setSample(Pt(x, y), in ? 0xFFFF : 0, false);
        }
    for (float a : {0.5235988f, -1.2f, 3.14159265f}) {
        std::unique_ptr<FBitmap> full(rotate(*ramp, std::sin(a), std::cos(a), true, 0, nullptr));
        std::unique_ptr<FBitmap> quick(rotatePreview(*ramp, std::sin(a), std::cos(a), true));
        ASSERT_TRUE(full && quick && quick->alphaMask);
        EXPECT_EQ(quick->width, full->width);
        EXPECT_EQ(quick->height, full->height);
        int both = 0, onlyOne = 0;
        for (int y = 0; y < full->height; ++y)
            for (int x = 0; x < full->width; ++x) {
                const bool f = full->alphaAt(Pt(x, y)) == 0xFFFF, q = quick->alphaAt(Pt(x, y)) == 0xFFFF;
                // Counts pixels that are fully opaque in one result and fully clear in the other.
                // Partial coverage in the full rotation is not counted, since nearest sampling
                // cannot reproduce it.
                onlyOne += f != q && (full->alphaAt(Pt(x, y)) == 0) != (quick->alphaAt(Pt(x, y)) == 0);
                if (!f || !q)
                    continue;
                ++both;
                PlaneValues fv, qv;
                full->getSamples(Pt(x, y), fv);
                quick->getSamples(Pt(x, y), qv);
                // The nearest sample lies at most half a pixel away along each source axis, which
                // is 150 at this slope. The limit of 450 allows one pixel more.
                ASSERT_NEAR(fv.values[0], qv.values[0], 450) << a << " " << x << "," << y;
                ASSERT_NEAR(fv.values[1], qv.values[1], 450) << a << " " << x << "," << y;
                ASSERT_EQ(qv.values[2], 20000);
            }
        // The block has 6300 pixels and more than 5670 must be opaque in both results; otherwise
        // the colour checks above could pass on a handful of pixels.
        EXPECT_GT(both, 90 * 70 * 9 / 10) << a;
        // Only the rim of the block may differ in coverage.
        EXPECT_LT(onlyOne, 2 * (90 + 70) * 2) << a;
    }
    // An empty source yields null, not a bitmap of size 0.
    EXPECT_EQ(rotatePreview(*plane16(0, 0), 0.5f, 0.8f, false), nullptr);
}

TEST(QuadMap, RectToQuadAndBack)
{
    uint32_t seed = 99;
    // The lambda advances the seed it captures by reference, so each call gives a new value
    // between lo and hi, both included.
    auto rnd = [&](float lo, float hi) { return lo + (hi - lo) * (nextRandom(seed) & 0xFFFF) / 65535.0f; };
    const FloatRect rect(10, 20, 110, 70);
    // Parallelograms: the row crossings interpolate exactly. Other convex
    // quads: the row is straight in the quad but bent in the unit square,
    // so the way back is close, not exact.
    for (int shape = 0; shape < 2; ++shape) {
        for (int n = 0; n < 200; ++n) {
            FPoint q[4];
            if (shape == 0) {
                // The edge a is at least 40 wide, b at least 40 high, and their cross parts at
                // most 20, so the area is at least 40 * 40 - 20 * 20 = 1200 and the shape cannot
                // collapse.
                const FPoint o(rnd(0, 30), rnd(0, 30)), a(rnd(40, 80), rnd(-20, 20)), b(rnd(-20, 20), rnd(40, 80));
                q[0] = o;
                q[1] = FPoint(o.x + a.x, o.y + a.y);
                q[2] = FPoint(o.x + a.x + b.x, o.y + a.y + b.y);
                q[3] = FPoint(o.x + b.x, o.y + b.y);
            } else {
                // Corners jittered inside their own quadrant keep the quad convex.
                q[0] = FPoint(rnd(0, 10), rnd(0, 10));
                q[1] = FPoint(rnd(90, 100), rnd(0, 10));
                q[2] = FPoint(rnd(90, 100), rnd(90, 100));
                q[3] = FPoint(rnd(0, 10), rnd(90, 100));
            }
            const float tolerance = shape == 0 ? 1e-3f : 0.02f;
            for (int k = 0; k < 10; ++k) {
                // The points stay one unit inside the rectangle, so rounding does not push a
                // mapped point over the quad's edge.
                const FPoint p(rnd(11, 109), rnd(21, 69));
                FPoint m;
                ASSERT_TRUE(mapRectToQuad(m, p, rect, q));
                // pointInQuad overwrites its point with the position in the unit square. For p =
                // (60, 45) both coordinates should come back as 0.5.
                FPoint u = m;
                ASSERT_TRUE(pointInQuad(u, q));
                EXPECT_NEAR(u.x, (p.x - 10) / 100, tolerance);
                EXPECT_NEAR(u.y, (p.y - 20) / 50, tolerance);
            }
        }
    }
}

TEST(QuadMap, Refusals)
{
    const FPoint q[4] = {FPoint(0, 0), FPoint(10, 0), FPoint(10, 10), FPoint(0, 10)};
    FPoint out;
    // A rectangle without width has no horizontal position to map, so the call reports failure; a
    // default-constructed one is refused as well.
    EXPECT_FALSE(mapRectToQuad(out, FPoint(1, 1), FloatRect(0, 0, 0, 5), q));
    EXPECT_FALSE(mapRectToQuad(out, FPoint(1, 1), FloatRect(), q));
    // The point lies below the quad. Besides returning false, pointInQuad resets it to (0, 0), so
    // a caller that still needs the position must keep a copy.
    FPoint p(5, 20);
    EXPECT_FALSE(pointInQuad(p, q));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    FPoint hit;
    // The last two arguments are null in all three calls, so intersectLines has to accept that.
    // The two calls after this one differ only in the final coordinate, 3 or 4, which alone turns
    // the answer.
    EXPECT_FALSE(intersectLines(FPoint(1, 1), FPoint(0, 0), FPoint(2, 2), FPoint(0, 1), hit, nullptr, nullptr));
    EXPECT_TRUE(intersectLines(FPoint(0, 0), FPoint(3, 3), FPoint(0, 0), FPoint(3, 3), hit, nullptr, nullptr));
    EXPECT_FALSE(intersectLines(FPoint(0, 0), FPoint(3, 3), FPoint(0, 0), FPoint(3, 4), hit, nullptr, nullptr));
}

} // namespace
