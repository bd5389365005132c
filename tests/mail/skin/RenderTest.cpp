// Skin images: their records and decoding, the draw modes and transforms
// of rendering, the decoded-image cache; skin text over fixed glyphs.
#include "framework/core/BuffArc.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/TextAttr.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = SkinPlane8::Point;

namespace {

struct Images {
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    Images()
    {
        SkinTest::Reader r(SkinTest::fixture("images/images.rec"));
        while (!r.atEnd())
            objects.emplace_back(readObject(r.arc, &table));
    }
    Bitmap *operator[](size_t i) const { return dynamic_cast<Bitmap *>(objects.at(i).get()); }
};

// Every pixel of the three planes and the mask is the source's pixel at
// (sx(x), sy(y)).
void expectMapped(const SkinPlaneSet &planes, const SkinPlane8 &mask, const Bitmap &src, int w, int h,
                  const std::function<int(int)> &sx, const std::function<int(int)> &sy)
{
    ASSERT_EQ(planes.count, 3);
    ASSERT_EQ(planes.width(), w);
    ASSERT_EQ(planes.height(), h);
    ASSERT_EQ(mask.width, w);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Point s(sx(x), sy(y));
            for (int i = 0; i < 3; ++i)
                wrong += planes[i].getValue(Point(x, y)) != src.planes[i].getValue(s);
            wrong += mask.getValue(Point(x, y)) != src.mask.getValue(s);
        }
    EXPECT_EQ(wrong, 0) << w << " x " << h;
}

// The border rule as one function of a target coordinate: the first part
// copied, the last part copied to the far end, the middle tiled.
std::function<int(int)> border(int first, int last, int size, int target)
{
    return [=](int v) {
        if (v < first)
            return v;
        if (v > last + target - size)
            return v - target + size;
        return first + (v - first) % (last - first + 1);
    };
}

bool samePixels(const SkinPlaneSet &a, const SkinPlane8 &am, const SkinPlaneSet &b, const SkinPlane8 &bm)
{
    if (a.count != b.count || a.width() != b.width() || a.height() != b.height() || am.width != bm.width)
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            for (int i = 0; i < a.count; ++i)
                if (a[i].getValue(Point(x, y)) != b[i].getValue(Point(x, y)))
                    return false;
            if (am.getValue(Point(x, y)) != bm.getValue(Point(x, y)))
                return false;
        }
    return true;
}

} // namespace

TEST(SkinImages, NinePartPieces)
{
    Images images;
    Bitmap *nine = images[0];
    ASSERT_NE(nine, nullptr);
    EXPECT_FALSE(nine->isDecoded()); // read, kept encoded
    SkinPlaneSet planes;
    SkinPlane8 mask;
    // Corners 10 x 5, the middle (10, 5)-(89, 54) tiled with 8 x 5 copies.
    render(nine, 100, 60, planes, mask, 0);
    EXPECT_TRUE(nine->isDecoded());
    expectMapped(planes, mask, *nine, 100, 60, border(10, 19, 30, 100), border(5, 14, 20, 60));
    // Narrower than the image: L = 8, R = 22.
    render(nine, 16, 60, planes, mask, 0);
    expectMapped(planes, mask, *nine, 16, 60, border(8, 22, 30, 16), border(5, 14, 20, 60));
    // Lower than the image: T = 9, B = 10.
    render(nine, 100, 19, planes, mask, 0);
    expectMapped(planes, mask, *nine, 100, 19, border(10, 19, 30, 100), border(9, 10, 20, 19));
    // Three parts each way.
    render(images[1], 100, 60, planes, mask, 0);
    expectMapped(planes, mask, *images[1], 100, 20, border(10, 19, 30, 100), [](int y) { return y; });
    render(images[2], 100, 60, planes, mask, 0);
    expectMapped(planes, mask, *images[2], 30, 60, [](int x) { return x; }, border(5, 14, 20, 60));
    // Natural size: 0 x 0, or mode 1.
    render(nine, 0, 0, planes, mask, 0);
    expectMapped(planes, mask, *nine, 30, 20, [](int x) { return x; }, [](int y) { return y; });
}

TEST(SkinImages, TiledScaledAndTurned)
{
    Images images;
    SkinPlaneSet planes;
    SkinPlane8 mask;
    Bitmap *tileh = images[3];
    render(tileh, 200, 50, planes, mask, 0);
    expectMapped(planes, mask, *tileh, 200, 24, [](int x) { return x % 16; }, [](int y) { return y; });
    render(images[5], 100, 60, planes, mask, 0);
    expectMapped(planes, mask, *images[5], 100, 60, [](int x) { return x % 16; }, [](int y) { return y % 24; });
    tileh->drawMode = DrawTiledV;
    render(tileh, 200, 50, planes, mask, 0);
    expectMapped(planes, mask, *tileh, 16, 50, [](int x) { return x; }, [](int y) { return y % 24; });

    // Without margins a nine-part image is scaled: the corners stay.
    Bitmap *plain = images[4];
    render(plain, 40, 30, planes, mask, 0);
    ASSERT_EQ(planes.width(), 40);
    ASSERT_EQ(planes.height(), 30);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(planes[i].getValue(Point(0, 0)), plain->planes[i].getValue(Point(0, 0)));

    // One quarter turn at 40 x 10 composes at 10 x 40 and turns.
    Bitmap *nine = images[0];
    SkinPlaneSet lying;
    SkinPlane8 lyingMask;
    render(nine, 10, 40, lying, lyingMask, 0);
    render(nine, 40, 10, planes, mask, 1);
    EXPECT_EQ(planes.width(), 40);
    EXPECT_EQ(planes.height(), 10);
    SkinPlaneSet turned;
    turned.count = 3;
    for (int i = 0; i < 3; ++i)
        lying[i].copyRotated(turned[i], 1);
    SkinPlane8 turnedMask;
    lyingMask.copyRotated(turnedMask, 1);
    EXPECT_TRUE(samePixels(planes, mask, turned, turnedMask));
    // Both mirrors equal two quarter turns.
    SkinPlaneSet a, b;
    SkinPlane8 am, bm;
    render(nine, 50, 30, a, am, 12);
    render(nine, 50, 30, b, bm, 2);
    EXPECT_TRUE(samePixels(a, am, b, bm));
    render(nine, 50, 30, b, bm, 0);
    EXPECT_FALSE(samePixels(a, am, b, bm));
}

TEST(SkinImages, DecodingUnloadingAndWriting)
{
    Images images;
    Bitmap *nine = images[0];
    EXPECT_EQ(nine->decodedSize(), 0);
    nine->decode();
    EXPECT_EQ(nine->decodedSize(), 4 * 30 * 20);
    const SkinPlaneSet before = nine->planes;
    const SkinPlane8 beforeMask = nine->mask;
    nine->unload();
    EXPECT_FALSE(nine->isDecoded());
    EXPECT_EQ(nine->planes[0].data, nullptr);
    nine->decode();
    EXPECT_TRUE(samePixels(nine->planes, nine->mask, before, beforeMask));
    EXPECT_EQ(images[5]->frameFlags, 3u);
    EXPECT_STREQ(images[5]->text.c_str(), "\x89\xe6\x91\x9c"); // 画像

    // Written, the planes are freshly encoded; read back they are the same.
    BuffArc out(1000, 65536);
    images[5]->writeRecord(out, nullptr);
    SkinTest::Reader r(std::string(reinterpret_cast<const char *>(out.data()), out.size()));
    std::unique_ptr<Base> back(readObject(r.arc, nullptr));
    auto *b = dynamic_cast<Bitmap *>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->planes[0].encoding, 1);
    b->decode();
    images[5]->decode();
    EXPECT_TRUE(samePixels(b->planes, b->mask, images[5]->planes, images[5]->mask));
    EXPECT_EQ(b->drawMode, 8u);
    // A bitmap made in code has no encoded copy and stays decoded.
    Bitmap made;
    made.unload();
    EXPECT_TRUE(made.isDecoded());
}

namespace {

// Images of w × h (three planes and a mask) with an encoded copy, as a
// file gives them.
std::vector<std::unique_ptr<Bitmap>> encodedImages(int n, int w, int h)
{
    Bitmap one;
    one.width = w;
    one.height = h;
    one.planes.reset(3, w, h);
    for (int i = 0; i < 3; ++i)
        one.planes[i].fillRect(IntRect(0, 0, w / 2, h / 2), static_cast<uint8_t>(40 * i + 1), 255);
    one.mask = SkinPlane8(w, h, 255);
    one.mask.fillRect(IntRect(0, 0, 0, 0), 7, 255);
    one.drawMode = DrawNatural;
    BuffArc out(1000, 65536);
    one.writeRecord(out, nullptr);
    const std::string bytes(reinterpret_cast<const char *>(out.data()), out.size());
    std::vector<std::unique_ptr<Bitmap>> all;
    for (int i = 0; i < n; ++i) {
        SkinTest::Reader r(bytes);
        all.emplace_back(static_cast<Bitmap *>(readObject(r.arc, nullptr)));
    }
    return all;
}

} // namespace

TEST(SkinImages, TheDecodedCache)
{
    clearDecodedCache();
    SkinPlaneSet planes;
    SkinPlane8 mask;
    {
        // 32 images of 200,000 bytes stay decoded, more than the limit as
        // they are; the 33rd unloads the oldest.
        auto big = encodedImages(33, 250, 200);
        for (int i = 0; i < 32; ++i)
            render(big[static_cast<size_t>(i)].get(), 0, 0, planes, mask, 0);
        for (int i = 0; i < 32; ++i)
            EXPECT_TRUE(big[static_cast<size_t>(i)]->isDecoded()) << i;
        EXPECT_EQ(decodedCacheTotal(), 32 * 200000);
        render(big[32].get(), 0, 0, planes, mask, 0);
        EXPECT_FALSE(big[0]->isDecoded());
        EXPECT_TRUE(big[1]->isDecoded());
        EXPECT_EQ(decodedCacheCount(), 32);
    }
    // Destroyed images left the cache.
    EXPECT_EQ(decodedCacheCount(), 0);
    EXPECT_EQ(decodedCacheTotal(), 0);
    {
        // Beyond 32 entries the tail unloads down to 4 MB: 83 images of
        // 50,000 bytes fit.
        auto many = encodedImages(100, 125, 100);
        for (auto &b : many)
            render(b.get(), 0, 0, planes, mask, 0);
        EXPECT_EQ(decodedCacheCount(), 83);
        EXPECT_LE(decodedCacheTotal(), DecodedCache::kLimit);
        EXPECT_FALSE(many[16]->isDecoded());
        EXPECT_TRUE(many[17]->isDecoded());
    }
    clearDecodedCache();
    {
        // Within the limit: a use at place 100 or later moves to the front,
        // earlier uses leave the order.
        auto small = encodedImages(120, 50, 50);
        for (auto &b : small)
            render(b.get(), 0, 0, planes, mask, 0);
        EXPECT_EQ(decodedCachePlace(small[0].get()), 119);
        EXPECT_EQ(decodedCachePlace(small[69].get()), 50);
        render(small[69].get(), 0, 0, planes, mask, 0);
        EXPECT_EQ(decodedCachePlace(small[69].get()), 50);
        render(small[0].get(), 0, 0, planes, mask, 0);
        EXPECT_EQ(decodedCachePlace(small[0].get()), 0);
        EXPECT_EQ(decodedCachePlace(small[119].get()), 1);
        render(small[19].get(), 0, 0, planes, mask, 0); // now at 100
        EXPECT_EQ(decodedCachePlace(small[19].get()), 0);
    }
    clearDecodedCache();
}

// ---- text ----------------------------------------------------------------------------

namespace {

std::vector<std::string> texts(const Array<String> &a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.count; ++i)
        out.push_back(a[i].c_str());
    return out;
}

} // namespace

TEST(SkinText, WidthsLinesAndHeights)
{
    SkinTest::GlyphScope scope;
    FontParams spaced;
    spaced.spacing = 3;
    EXPECT_EQ(textWidth("AB", spaced), 5 + 3 + 7);
    EXPECT_EQ(textWidth("", spaced), 0);
    EXPECT_EQ(textWidth(nullptr, spaced), 0);
    EXPECT_EQ(textWidth("\x82\xa0", FontParams()), 12); // one double-byte glyph

    Array<String> lines;
    int32_t w = -1, h = -1;
    layoutLines(lines, "a\r\nb\nc", nullptr, nullptr, &w, &h);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 36);
    layoutLines(lines, "ab\n", nullptr, nullptr, &w, &h);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"ab", ""}));
    const IntRect box(0, 0, 9, 50);
    layoutLines(lines, "abc", &box, nullptr, &w, &h);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(w, 12); // the width at the first break counts the second character
    w = h = -1;
    layoutLines(lines, nullptr, &box, nullptr, &w, &h);
    EXPECT_EQ(lines.count, 0);
    EXPECT_EQ(w, -1);

    TextAttr big;
    big.size = 14.0f;
    big.leading = 2.5f;
    layoutLines(lines, "x\ny\nz", nullptr, &big, &w, &h);
    EXPECT_EQ(h, 3 * 14 + 2 * 2);

    // A character image 30 high raises the line.
    Bitmap tall;
    tall.planes.reset(3, 4, 30);
    tall.mask = SkinPlane8(4, 30, 255);
    CharsetBitmap chars;
    chars.images[0x37].set(&tall);
    TextAttr withImages;
    withImages.charset.set(&chars);
    int32_t ascent = 0, descent = 0;
    EXPECT_EQ(lineHeight("7", &withImages, &ascent, &descent), 30);
    EXPECT_GE(ascent, 30);
    EXPECT_EQ(lineHeight("7", nullptr), 12);
    EXPECT_EQ(textWidth("77", &withImages), 8);
}

TEST(SkinText, DrawingStrength)
{
    SkinTest::GlyphScope scope;
    auto drawn = [](uint8_t alpha, const TextAttr *attr, const char *text) {
        SkinPlaneSet planes;
        planes.reset(3, 40, 20);
        SkinPlane8 mask(40, 20, 0);
        drawText(planes, mask, Point(2, 1), text, attr, alpha);
        return mask;
    };
    // The baseline lies size pixels below the top: 12 - 10 = 2 rows down.
    SkinPlane8 full = drawn(255, nullptr, "a");
    EXPECT_EQ(full.getValue(Point(2, 3)), 255);
    EXPECT_EQ(full.getValue(Point(7, 10)), 255);
    EXPECT_EQ(full.getValue(Point(8, 3)), 0);
    EXPECT_EQ(full.getValue(Point(2, 2)), 0);
    SkinPlane8 none = drawn(0, nullptr, "a");
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.value, 0);
    SkinPlane8 half = drawn(128, nullptr, "a");
    EXPECT_NEAR(half.getValue(Point(2, 3)), 128, 1);

    // Character images at half strength; a colour from the attribute.
    Bitmap digit;
    digit.planes.reset(3, 4, 5);
    digit.mask = SkinPlane8(4, 5, 255);
    CharsetBitmap chars;
    chars.images[0x37].set(&digit);
    TextAttr attr;
    attr.charset.set(&chars);
    SkinPlane8 image = drawn(128, &attr, "7");
    EXPECT_NEAR(image.getValue(Point(2, 1)), 128, 1);
    EXPECT_EQ(image.getValue(Point(6, 1)), 0);

    TextAttr red;
    red.colour = WRGBColor(0xFF00, 0, 0, 0xFFFF);
    red.offsetX = 10;
    SkinPlaneSet planes;
    planes.reset(3, 40, 20);
    SkinPlane8 mask(40, 20, 0);
    drawText(planes, mask, Point(0, 0), "a", &red, 255);
    EXPECT_EQ(planes[0].getValue(Point(10, 2)), 255);
    EXPECT_EQ(planes[1].getValue(Point(10, 2)), 0);
    EXPECT_EQ(mask.getValue(Point(9, 2)), 0);
}
