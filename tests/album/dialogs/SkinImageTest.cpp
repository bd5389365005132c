// The skin pictures: compositing with both alphas as a table, the picture
// operations, the bands of a strip bitmap (written here bottom-up, as the
// system gives them) and the three button faces made from one icon.
#include "album/dialogs/SkinImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SkinImage picture(int w, int h, bool alpha, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    SkinImage p;
    p.create(w, h, alpha);
    p.fill(r, g, b);
    if (alpha)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *p.alpha(x, y) = a;
    return p;
}

// Red, green, blue and alpha (255 without the plane) of a pixel.
std::vector<int> rgba(const SkinImage &p, int x, int y)
{
    const uint8_t *c = p.pixel(x, y);
    return {c[2], c[1], c[0], p.hasAlpha ? *p.alpha(x, y) : 255};
}

} // namespace

TEST(AlbumSkinImage, CompositeTable)
{
    struct Case {
        const char *what;
        bool targetAlpha;
        uint8_t targetValue, targetA;
        bool sourceAlpha;
        uint8_t sourceValue, sourceA;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"half over transparent: the source's colour, alpha 128", true, 0, 0, true, 255, 128, {255, 255, 255, 128}},
        {"half over opaque black: 128 from 255", true, 0, 255, true, 255, 128, {128, 128, 128, 255}},
        {"half over a target without alpha", false, 0, 255, true, 255, 128, {128, 128, 128, 255}},
        {"opaque source replaces", true, 10, 255, false, 200, 255, {200, 200, 200, 255}},
        {"transparent source leaves the target", true, 10, 255, true, 200, 0, {10, 10, 10, 255}},
        {"half over half: alpha 192, the source weighs two thirds", true, 0, 128, true, 255, 128,
         {170, 170, 170, 192}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SkinImage target = picture(2, 2, c.targetAlpha, c.targetValue, c.targetValue, c.targetValue, c.targetA);
        const SkinImage source =
            picture(2, 2, c.sourceAlpha, c.sourceValue, c.sourceValue, c.sourceValue, c.sourceA);
        SkinImage::composite(target, 0, 0, source, 0, 0, 2, 2);
        EXPECT_EQ(rgba(target, 1, 1), c.want);
    }
}

TEST(AlbumSkinImage, CompositeClipsBothPictures)
{
    SkinImage target = picture(4, 4, false, 0, 0, 0);
    const SkinImage source = picture(3, 3, false, 90, 90, 90);
    // A negative target offset shifts into the source; the rest is cut at
    // both pictures' right and bottom edges.
    SkinImage::composite(target, -1, 2, source, 0, 0, 10, 10);
    EXPECT_EQ(rgba(target, 0, 2)[0], 90);
    EXPECT_EQ(rgba(target, 1, 3)[0], 90);
    EXPECT_EQ(rgba(target, 2, 3)[0], 0);
    EXPECT_EQ(rgba(target, 0, 1)[0], 0);
    SkinImage::composite(target, 0, 0, source, 5, 5, 2, 2); // wholly outside the source
    EXPECT_EQ(rgba(target, 0, 0)[0], 0);
}

TEST(AlbumSkinImage, PictureOperations)
{
    SkinImage p;
    p.create(4, 3, true);
    EXPECT_EQ(rgba(p, 3, 2), std::vector<int>({0, 0, 0, 255}));
    p.horizontalLine(1, 9, 0, 250, 200, 100); // clipped at the right
    p.verticalLine(0, 1, 2, 10, 20, 30);
    p.horizontalLine(3, 2, 2, 1, 1, 1); // end before start: nothing
    EXPECT_EQ(rgba(p, 3, 0), std::vector<int>({250, 200, 100, 255}));
    EXPECT_EQ(rgba(p, 0, 0), std::vector<int>({0, 0, 0, 255}));
    EXPECT_EQ(rgba(p, 0, 2), std::vector<int>({10, 20, 30, 255}));
    EXPECT_EQ(rgba(p, 3, 2), std::vector<int>({0, 0, 0, 255}));
    p.setAlphaWhere(10, 20, 30, 7);
    EXPECT_EQ(rgba(p, 0, 1)[3], 7);
    p.replaceColor(10, 20, 30, 1, 2, 3);
    EXPECT_EQ(rgba(p, 0, 1), std::vector<int>({1, 2, 3, 7}));
    p.toGray();
    const int grey = (76 * 250 + 151 * 200 + 29 * 100) >> 8;
    EXPECT_EQ(rgba(p, 1, 0), std::vector<int>({grey, grey, grey, 255}));
    p.threshold(128);
    EXPECT_EQ(rgba(p, 1, 0), std::vector<int>({255, 255, 255, 255}));
    EXPECT_EQ(rgba(p, 0, 1), std::vector<int>({0, 0, 0, 7}));
}

TEST(AlbumSkinImage, StripBandsAndCells)
{
    // Two cells of 2 x 2 over their alpha band, bottom-up, rows padded to 4:
    // colour pixel (x, y) = (x, y, 9) as blue, green, red; alpha x * 10 + y.
    const int w = 4, ch = 2, rowBytes = 12;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * 2 * ch, 0);
    for (int y = 0; y < ch; ++y) {
        uint8_t *colour = &bits[static_cast<size_t>(2 * ch - 1 - y) * rowBytes];
        uint8_t *alpha = &bits[static_cast<size_t>(ch - 1 - y) * rowBytes];
        for (int x = 0; x < w; ++x) {
            colour[3 * x] = static_cast<uint8_t>(x);
            colour[3 * x + 1] = static_cast<uint8_t>(y);
            colour[3 * x + 2] = 9;
            alpha[3 * x] = static_cast<uint8_t>(x * 10 + y);
        }
    }
    SkinStrip strip;
    ASSERT_FALSE(strip.takeBands(bits.data(), w, 3, rowBytes, 2, 2, true)); // too low for two bands
    ASSERT_TRUE(strip.takeBands(bits.data(), w, 4, rowBytes, 2, 2, true));
    const SkinImage second = strip.cell(1);
    ASSERT_EQ(second.width, 2);
    ASSERT_EQ(second.height, 2);
    EXPECT_EQ(rgba(second, 0, 0), std::vector<int>({9, 0, 2, 20}));
    EXPECT_EQ(rgba(second, 1, 1), std::vector<int>({9, 1, 3, 31}));

    SkinStrip plain; // without alpha the lowest band is the colour band
    ASSERT_TRUE(plain.takeBands(bits.data(), w, 4, rowBytes, 2, 2, false));
    EXPECT_FALSE(plain.cell(0).hasAlpha);
    EXPECT_EQ(rgba(plain.cell(0), 1, 1)[2], 11); // the alpha band's blue
}

TEST(AlbumSkinImage, ButtonFacesFromOneIcon)
{
    // A 3 x 3 icon: a black centre on transparent white.
    SkinImage icon = picture(3, 3, true, 255, 255, 255, 0);
    icon.horizontalLine(1, 1, 1, 0, 0, 0);
    *icon.alpha(1, 1) = 255;
    const uint32_t face = 0xC0C0C0, light = 0xFFFFFF, dark = 0x808080;
    SkinButtonPictures b;
    b.build(icon, face, light, dark);
    ASSERT_EQ(b.normal.width, 5);
    ASSERT_EQ(b.normal.height, 5);
    const std::vector<int> F = {192, 192, 192, 255}, L = {255, 255, 255, 255}, D = {128, 128, 128, 255},
                           K = {0, 0, 0, 255};
    EXPECT_EQ(rgba(b.normal, 0, 0), L);
    EXPECT_EQ(rgba(b.normal, 4, 4), D);
    EXPECT_EQ(rgba(b.normal, 2, 2), K); // the icon at 1, 1
    EXPECT_EQ(rgba(b.normal, 1, 1), F); // its transparent white shows the face
    EXPECT_EQ(rgba(b.pressed, 0, 0), D);
    EXPECT_EQ(rgba(b.pressed, 4, 4), L);
    EXPECT_EQ(rgba(b.pressed, 3, 3), K); // the icon at 2, 2
    EXPECT_EQ(rgba(b.pressed, 2, 2), F);
    // Disabled: the ink dark at 1, 1 over its light copy at 2, 2.
    EXPECT_EQ(rgba(b.disabled, 2, 2), D);
    EXPECT_EQ(rgba(b.disabled, 3, 3), L);
    EXPECT_EQ(rgba(b.disabled, 0, 0), L); // the raised frame
    EXPECT_EQ(rgba(b.disabled, 1, 1), F);
    EXPECT_EQ(rgba(b.disabled, 3, 2), F);
}
