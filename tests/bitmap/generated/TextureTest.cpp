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

// Gives a texture of w by h whose child 0 is the source. The tests keep their raw source pointer
// to read expected pixels and to move the source's offset, and delete a source only once it has
// been replaced.
std::unique_ptr<FBitmapTexture> texture(int w, int h, FBitmap *source)
{
    auto t = std::make_unique<FBitmapTexture>(w, h, 0);
    t->setChildAt(0, source, true);
    return t;
}

// Compares one texture pixel with one source pixel, exactly and in 16-bit values. It demands full
// alpha, so it suits opaque sources only. A failed ASSERT leaves this helper, not the test that
// called it.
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
    // 257 is two periods and 57, 163 one period and 63. The pixel lies in the tile at (256,128),
    // so the phase must carry over tile borders that don't fall on the period of 100.
    expectShows(*t, 257, 163, *src, 57, 63);
    expectShows(*t, 99, 199, *src, 99, 99);
}

TEST(Texture, SourceOffsetShiftsThePattern)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    // Set before any pixel is read, so no tile made with the old offset exists yet.
    src->offset = Pt(30, 0);
    expectShows(*t, 30, 0, *src, 0, 0);
    // One pixel left of the shifted origin: 29 - 30 is -1, which wraps to the source's last
    // column, 99.
    expectShows(*t, 29, 5, *src, 99, 5);
    // The texture's own offset too: the pattern stays put in the parent.
    t->offset = Pt(10, 0);
    t->dropCachedTile();
    // Both offsets add up: 40 - 10 - 30 gives source column 0.
    expectShows(*t, 40, 0, *src, 0, 0);
}

// Whole generated tiles against the source read pixel by pixel and repeated
// with its period: sizes below, at and across the tile size, uniform and
// varying source tiles, a partly transparent source, offsets of both signs.
TEST(Texture, WholeTilesShowTheSourceRepeatedPixelByPixel)
{
    enum Fill { Pattern, Uniform, PatternWithAlpha };
    struct Case {
        int w, h;
        Fill fill;
        Pt sourceOffset, textureOffset;
    } cases[] = {
        {1, 1, Pattern, Pt(0, 0), Pt(0, 0)},       {63, 65, Pattern, Pt(30, 0), Pt(10, -3)},
        {64, 64, Pattern, Pt(-7, 45), Pt(0, 0)},   {100, 100, Pattern, Pt(1000, -1000), Pt(-64, 64)},
        {130, 70, Pattern, Pt(5, 5), Pt(3, 2)},    {200, 3, Pattern, Pt(-199, 1), Pt(0, 0)},
        {90, 50, Uniform, Pt(11, 0), Pt(0, 7)},    {70, 66, PatternWithAlpha, Pt(-1, -1), Pt(1, 1)},
    };
    for (const Case &c : cases) {
        FBitmap *src = nullptr;
        if (c.fill == Uniform) {
            src = new FBitmapRGB(c.w, c.h, 0, 16, true);
            std::vector<uint16_t> r(size_t(c.w), 0x1234), g(size_t(c.w), 0x5678), b(size_t(c.w), 0x9ABC);
            // The three one-row buffers serve every row, so all pixels of this source hold the
            // same colour.
            const uint16_t *rows[3] = {r.data(), g.data(), b.data()};
            for (int y = 0; y < c.h; ++y)
                src->writeSpan(Pt(0, y), c.w, rows, false);
        } else {
            src = patternSource(c.w, c.h);
        }
        if (c.fill == PatternWithAlpha) {
            // The mask starts opaque and is then overwritten row by row. The formula wraps at 16
            // bits: column 69 of row 0 gives 67413, stored as 1877, so the alpha varies widely
            // inside a tile.
            src->createAlphaMask(0xFFFF, 16);
            std::vector<uint16_t> a(size_t(c.w));
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x)
                    a[size_t(x)] = uint16_t((x * 977 + y * 331) & 0xFFFF);
                src->writeAlphaSpan(Pt(0, y), c.w, a.data(), false);
            }
        }
        // Read before the source is attached and before its offset is set, row after row, so v * w
        // + u finds source pixel (u, v) below.
        std::vector<Px> want;
        for (int v = 0; v < c.h; ++v)
            for (int u = 0; u < c.w; ++u)
                want.push_back(pixel(*src, u, v));
        auto t = texture(256, 256, src);
        src->offset = c.sourceOffset;
        t->offset = c.textureOffset;
        t->dropCachedTile();
        // The % operator keeps the sign of its left side, so a negative coordinate needs the
        // second step. With width 63 and offsets 30 and 10, column 0 gives -40, and wrap makes it
        // 23; a plain % would index before the start of want.
        auto wrap = [](int a, int n) { return ((a % n) + n) % n; };
        for (int ty = 0; ty < 256; ty += 64)
            for (int tx = 0; tx < 256; tx += 64) {
                TileSet16 planes;
                t->getPlaneTiles(planes, Pt(tx, ty));
                Tile16 cover;
                // The coverage is expected to equal the alpha of the same wrapped source pixel,
                // which is 0xFFFF for the opaque sources.
                t->coverageTile(cover, Pt(tx, ty), FBitmap::CoverOwnAlpha);
                ASSERT_EQ(planes.count, 3);
                int wrong = 0;
                // A tile is 64 by 64, stored by rows: i = 130 is column 2 of row 2. The loop stops
                // after three wrong pixels in a tile, so a broken case doesn't flood the log with
                // 4096 failures.
                for (int i = 0; i < 4096 && wrong < 3; ++i) {
                    const int x = tx + (i & 63), y = ty + (i >> 6);
                    const int u = wrap(x - c.textureOffset.x - c.sourceOffset.x, c.w);
                    const int v = wrap(y - c.textureOffset.y - c.sourceOffset.y, c.h);
                    const Px &p = want[size_t(v * c.w + u)];
                    bool same = at(cover, i) == p.a;
                    for (int k = 0; k < 3; ++k)
                        same = same && at(planes.tiles[k], i) == p.c[k];
                    if (!same) {
                        ++wrong;
                        ADD_FAILURE() << c.w << "x" << c.h << " texture pixel " << x << "," << y << " source " << u
                                      << "," << v << ": coverage " << at(cover, i) << " for " << p.a
                                      << ", rgb " << at(planes.tiles[0], i) << " " << at(planes.tiles[1], i) << " " << at(planes.tiles[2], i) << " for " << p.c[0] << " " << p.c[1] << " " << p.c[2];
                    }
                }
            }
    }
}

TEST(Texture, QuarterTurnMapsPixelsAsTheRotation)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(300, 300, src);
    t->angle = 90;
    t->shiftX = 5;
    t->shiftY = 7;
    // Both samplings must give the same exact pixels, because a quarter turn with whole shifts
    // lands on whole source pixels and leaves nothing to interpolate.
    for (int nearest = 0; nearest < 2; ++nearest) {
        t->sampling = nearest ? FBitmapTexture::SampleOn : FBitmapTexture::SampleOn | FBitmapTexture::SampleBilinear;
        t->dropCachedTile();
        for (const Pt p : {Pt(0, 0), Pt(5, 7), Pt(70, 20), Pt(130, 250), Pt(63, 64)}) {
            // The inverse turn: the source column comes from the negated y and the source row from
            // x, each after taking off the shift. Pixel (70,20) gives u = -13, wrapped to 87, and
            // v = 65; the shift point (5,7) gives (0,0).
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
    // The literal becomes the next float above 1, so the identity check must be exact: a tolerance
    // would send this texture down the plain road.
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
    // The sampling is left as constructed, so this also shows that a new texture interpolates.
    const Px p = pixel(*t, 3, 0);  // u = 1.5
    EXPECT_EQ(p.c[0], (600 + 1200) / 2);
    t->sampling = FBitmapTexture::SampleOn; // nearest
    t->dropCachedTile();
    // Nearest cuts the fraction off: u = 1.5 takes column 1, worth 600, not column 2, worth 1200.
    EXPECT_EQ(pixel(*t, 3, 0).c[0], 600);
    t->sampling = 0; // no samples
    t->dropCachedTile();
    // With no sampling flag set the pixel is left uncovered, whatever its colour values.
    EXPECT_EQ(pixel(*t, 3, 0).a, 0);
}

TEST(Texture, WithoutSourceContributesNothing)
{
    FBitmapTexture t(100, 100, 0);
    Tile16 out(0x1234);
    EXPECT_FALSE(t.generateTile(out, Pt(0, 0)));
    // The source's slot counts as a child even while it is empty, so code that walks the children
    // must be ready for a null from childAt(0).
    EXPECT_EQ(t.childCount(), 1);
    EXPECT_EQ(t.childAt(0), nullptr);
    Tile16 c;
    t.coverageTile(c, Pt(0, 0), FBitmap::CoverAll);
    EXPECT_EQ(at(c, 0), 0);
}

TEST(Texture, NewSourceDropsTheCachedTile)
{
    auto t = texture(128, 128, patternSource(100, 100));
    // This read makes the tile that the new source must later invalidate.
    EXPECT_EQ(pixel(*t, 1, 0).c[0], 600);
    FBitmap *old = t->source;
    t->setChildAt(0, patternSource(50, 50), true);
    // Replacing a source detaches the old one without deleting it. Its parent and plane are
    // cleared and the caller owns it from then on, hence the delete below.
    EXPECT_EQ(old->parent, nullptr);
    EXPECT_EQ(old->childPlane, 0);
    delete old;
    // With the new period of 50, column 51 shows column 1, worth 600. A tile kept from the old
    // source would still show its column 51.
    EXPECT_EQ(pixel(*t, 51, 0).c[0], 600);
}

// Tiles asked for in turn come from the kept ones; a changed offset or
// transform is never answered from them.
TEST(Texture, KeptTilesFollowTheOffsetsAndTransform)
{
    FBitmap *src = patternSource(100, 100);
    auto t = texture(256, 256, src);
    // The order comes back to (0,0) twice and to (64,0) once, with other tiles asked for in
    // between, so a kept tile returned for the wrong position shows up.
    const Pt tiles[] = {Pt(0, 0), Pt(64, 0), Pt(0, 64), Pt(64, 64), Pt(0, 0), Pt(128, 128), Pt(64, 0), Pt(0, 0)};
    for (const Pt &p : tiles)
        expectShows(*t, p.x + 5, p.y + 7, *src, (p.x + 5) % 100, (p.y + 7) % 100);
    // No dropCachedTile from here on: the texture must notice the changed offset by itself. Column
    // 5 now shows 5 - 3 = 2, and column 69 shows 66.
    t->offset = Pt(3, 0);
    expectShows(*t, 5, 7, *src, 2, 7);
    expectShows(*t, 69, 7, *src, 66, 7);
    // The source's offset belongs to the check as well: row 7 now shows 7 - 4 = 3.
    src->offset = Pt(0, 4);
    expectShows(*t, 69, 7, *src, 66, 3);
    expectShows(*t, 5, 7, *src, 2, 3);
    t->scaleX = 0.5f;
    EXPECT_NE(pixel(*t, 5, 7).c[0], pixel(*src, 2, 3).c[0]) << "a new transform, not a kept tile";
}

TEST(Texture, TreeCopyCopiesTheSourceButNotTheTransform)
{
    auto t = texture(128, 128, patternSource(100, 100));
    t->angle = 45;
    std::unique_ptr<FBitmap> c(copyTreeFrom(*t, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    // Checked with ASSERT because the static_cast below relies on it.
    ASSERT_EQ(c->kind(), FBitmap::KindTexture);
    auto &ct = static_cast<FBitmapTexture &>(*c);
    ASSERT_TRUE(ct.source);
    // The copy has a source of its own, so both trees can be destroyed independently. Its pixels
    // are compared with the original's source below, at column 127 - 100 = 27.
    EXPECT_NE(ct.source, t->source);
    EXPECT_TRUE(ct.isIdentity());
    expectShows(ct, 127, 5, *t->source, 27, 5);
}

TEST(SimpleColor, CmykReportsFourValuesAndTypeThree)
{
    FBitmapSimpleColor s(0, 0, 0, 0xFFFF);
    // The layer starts as RGB and changes model here. The colour is held twice, as plane values
    // for the samples and as a color record with its kind, and the setters must keep both in step.
    s.setCmyk(0x1000, 0x2000, 0x3000, 0x4000, 0xFFFF);
    EXPECT_EQ(s.colors().kind, ColorModel::KindCMYK);
    EXPECT_EQ(s.values.count, 4);
    EXPECT_EQ(s.values.values[3], 0x4000);
    Tile16 t;
    // The layer has a size of 0 by 0 and no edges: a tile right of or above the origin is filled
    // like any other.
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
    // Going from RGB to grey must shrink the plane count from 3 to 1; the record keeps the grey
    // level in its red field.
    s.setGrey(0x7000);
    EXPECT_EQ(s.colors().kind, ColorModel::KindGray);
    EXPECT_EQ(s.values.count, 1);
    EXPECT_EQ(s.color.red, 0x7000);
    // Copied after setGrey, so the copy has to take over the present model and value, not the RGB
    // colour given at construction.
    std::unique_ptr<FBitmap> c(copyTreeFrom(s, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_EQ(c->kind(), FBitmap::KindSimpleColor);
    auto &cs = static_cast<FBitmapSimpleColor &>(*c);
    EXPECT_EQ(cs.colors().kind, ColorModel::KindGray);
    EXPECT_TRUE(cs.unbounded);
    EXPECT_EQ(cs.getSample(Pt(3, 3)), 0x7000);
    EXPECT_EQ(cs.color.kind, 1);
}

} // namespace
