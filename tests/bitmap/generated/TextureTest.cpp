// The texture layer: plain repetition with the offsets, the transformed road
// (rotation, scale, nearest and bilinear), the tile cache and the copy; the
// simple-colour layer's values.
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "tests/bitmap/generated/GenTestKit.h"

#include <gtest/gtest.h>

using namespace QZ;
using namespace gentest;

namespace {

std::unique_ptr<FBitmapTexture> texture(int w, int h, FBitmap *source)
{
    auto t = std::make_unique<FBitmapTexture>(w, h, 0);
    t->setChildAt(0, source, true);
    return t;
}

void expectShows(FBitmap &tex, int x, int y, FBitmap &source, int u, int v)
{
    const Px got = pixel(tex, x, y);
    const Px want = pixel(source, u, v);
    ASSERT_EQ(got.n, 3) << x << "," << y;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(got.c[k], want.c[k]) << "texture " << x << "," << y << " source " << u << "," << v << " channel " << k;
    EXPECT_EQ(got.a, 0xFFFF);
}

TEST(Texture, RepeatsItsSourceWithThePeriodOfItsSize)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    EXPECT_TRUE(t->isIdentity());
    EXPECT_EQ(t->colors().kind, ColorModel::KindRGB);
    expectShows(*t, 100, 0, *src, 0, 0);
    expectShows(*t, 0, 0, *src, 0, 0);
    expectShows(*t, 257, 163, *src, 57, 63);
    expectShows(*t, 99, 199, *src, 99, 99);
}

TEST(Texture, SourceOffsetShiftsThePattern)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    src->offset = Pt(30, 0);
    expectShows(*t, 30, 0, *src, 0, 0);
    expectShows(*t, 29, 5, *src, 99, 5);
    // The texture's own offset too: the pattern stays put in the parent.
    t->offset = Pt(10, 0);
    t->dropCachedTile();
    expectShows(*t, 40, 0, *src, 0, 0);
}

TEST(Texture, QuarterTurnMapsPixelsAsTheRotation)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    t->angle = 90;
    t->shiftX = 5;
    t->shiftY = 7;
    for (int nearest = 0; nearest < 2; ++nearest) {
        t->sampling = nearest ? FBitmapTexture::SampleOn : FBitmapTexture::SampleOn | FBitmapTexture::SampleBilinear;
        t->dropCachedTile();
        for (const Pt p : {Pt(0, 0), Pt(5, 7), Pt(70, 20), Pt(130, 250), Pt(63, 64)}) {
            const int u = ((-(p.y - 7)) % 100 + 100) % 100;
            const int v = ((p.x - 5) % 100 + 100) % 100;
            expectShows(*t, p.x, p.y, *src, u, v);
        }
    }
}

TEST(Texture, ScaleNotExactlyOneTakesTheTransformedRoad)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    src->offset = Pt(30, 0);
    t->scaleX = 1.0000001f;
    EXPECT_FALSE(t->isIdentity());
    // The transformed road maps from the shift alone, not the offsets (the
    // steps are whole 1/4096 units: a little short of source pixel 30).
    EXPECT_NEAR(pixel(*t, 30, 0).c[0], 600 * 30, 10);
    t->scaleX = 1.0f;
    t->dropCachedTile();
    expectShows(*t, 30, 0, *src, 0, 0);
}

TEST(Texture, HalfScaleInterpolatesBetweenSourcePixels)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    t->scaleX = 2; // u = x / 2
    const Px p = pixel(*t, 3, 0);  // u = 1.5
    EXPECT_EQ(p.c[0], (600 + 1200) / 2);
    t->sampling = FBitmapTexture::SampleOn; // nearest
    t->dropCachedTile();
    EXPECT_EQ(pixel(*t, 3, 0).c[0], 600);
    t->sampling = 0; // no samples
    t->dropCachedTile();
    EXPECT_EQ(pixel(*t, 3, 0).a, 0);
}

TEST(Texture, WithoutSourceContributesNothing)
{
    FBitmapTexture t(100, 100, 0);
    Tile16 out(0x1234);
    EXPECT_FALSE(t.generateTile(out, Pt(0, 0)));
    EXPECT_EQ(t.childCount(), 1);
    EXPECT_EQ(t.childAt(0), nullptr);
    Tile16 c;
    t.coverageTile(c, Pt(0, 0), FBitmap::CoverAll);
    EXPECT_EQ(at(c, 0), 0);
}

TEST(Texture, NewSourceDropsTheCachedTile)
{
    auto t = texture(128, 128, patternSource(100, 100));
    EXPECT_EQ(pixel(*t, 1, 0).c[0], 600);
    FBitmap *old = t->source;
    t->setChildAt(0, patternSource(50, 50), true);
    EXPECT_EQ(old->parent, nullptr);
    EXPECT_EQ(old->childPlane, 0);
    delete old;
    EXPECT_EQ(pixel(*t, 51, 0).c[0], 600);
}

TEST(Texture, TreeCopyCopiesTheSourceButNotTheTransform)
{
    auto t = texture(128, 128, patternSource(100, 100));
    t->angle = 45;
    std::unique_ptr<FBitmap> c(copyTreeFrom(*t, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_EQ(c->kind(), FBitmap::KindTexture);
    auto &ct = static_cast<FBitmapTexture &>(*c);
    ASSERT_TRUE(ct.source);
    EXPECT_NE(ct.source, t->source);
    EXPECT_TRUE(ct.isIdentity());
    expectShows(ct, 127, 5, *t->source, 27, 5);
}

TEST(SimpleColor, CmykReportsFourValuesAndTypeThree)
{
    FBitmapSimpleColor s(0, 0, 0, 0xFFFF);
    s.setCmyk(0x1000, 0x2000, 0x3000, 0x4000, 0xFFFF);
    EXPECT_EQ(s.colors().kind, ColorModel::KindCMYK);
    EXPECT_EQ(s.values.count, 4);
    EXPECT_EQ(s.values.values[3], 0x4000);
    Tile16 t;
    s.getTile(t, Pt(640, -64));
    EXPECT_EQ(at(t, 0), 0x1000);
    const Px p = pixel(s, 5000, 5000);
    ASSERT_EQ(p.n, 4);
    EXPECT_EQ(p.c[2], 0x3000);
    EXPECT_EQ(p.a, 0xFFFF);
    EXPECT_EQ(s.color.kind, 3);
    EXPECT_EQ(s.color.cmyk.black, 0x4000);
}

TEST(SimpleColor, GreyAndRgbSetTheirModelsAndCopiesKeepTheColour)
{
    FBitmapSimpleColor s(0x1111, 0x2222, 0x3333, 0xFFFF);
    EXPECT_TRUE(s.unbounded);
    EXPECT_EQ(s.colors().kind, ColorModel::KindRGB);
    EXPECT_EQ(s.values.count, 3);
    EXPECT_EQ(s.getSample(Pt(-100, 7)), 0x1111);
    s.setGrey(0x7000);
    EXPECT_EQ(s.colors().kind, ColorModel::KindGray);
    EXPECT_EQ(s.values.count, 1);
    EXPECT_EQ(s.color.red, 0x7000);
    std::unique_ptr<FBitmap> c(copyTreeFrom(s, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_EQ(c->kind(), FBitmap::KindSimpleColor);
    auto &cs = static_cast<FBitmapSimpleColor &>(*c);
    EXPECT_EQ(cs.colors().kind, ColorModel::KindGray);
    EXPECT_TRUE(cs.unbounded);
    EXPECT_EQ(cs.getSample(Pt(3, 3)), 0x7000);
    EXPECT_EQ(cs.color.kind, 1);
}

} // namespace
