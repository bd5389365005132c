// Whole roads through the image-IO library: the framework's own pictures
// loaded through the plug-ins as layer trees (or flattened), pictures of the
// library's formats loaded at a bounded size, from memory and as
// thumbnails, and saves read back.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/imageio/DocIO.h"
#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/win32/WARC.h"
#include "framework/winenv/WDC.h"
#include "platform/mfc/win32/Gdi.h"
#include "tests/bitmap/files/StorageFixture.h"
#include "tests/bitmap/imageio/PictureFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace ImageioTest;

namespace {

// Low byte first, as BMP wants its numbers; put32 builds on this by writing the low half before
// the high one, so 54 becomes 36 00 00 00 in hex.
void put16(std::string &s, int v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &s, uint32_t v)
{
    put16(s, static_cast<int>(v & 0xFFFF));
    put16(s, static_cast<int>(v >> 16));
}

// A 24-bit bottom-up BMP of the test pattern (or of one colour), written by
// hand from the format's layout (not by the library under test).
std::string bmpOf(int w, int h, const uint8_t *solidRGB = nullptr)
{
    // BMP rows are padded to a multiple of four bytes: 70 pixels take 210 bytes and a stride of
    // 212.
    const int stride = (w * 3 + 3) / 4 * 4;
    std::string s = "BM";
    put32(s, 54 + static_cast<uint32_t>(stride) * h);
    put32(s, 0);
    // The pixels start after the 14-byte file header and the 40-byte information header.
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(w));
    // A positive height means that the bottom row comes first, which is why the loop below runs
    // from h - 1 down to 0.
    put32(s, static_cast<uint32_t>(h));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, static_cast<uint32_t>(stride) * h);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    std::string row(static_cast<size_t>(stride), '\0');
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red, while solidRGB is in red, green, blue order,
            // hence the reversed indices. The padding bytes at the row's end stay 0.
            row[3 * x] = static_cast<char>(solidRGB ? solidRGB[2] : blue(x, y));
            row[3 * x + 1] = static_cast<char>(solidRGB ? solidRGB[1] : green(x, y));
            row[3 * x + 2] = static_cast<char>(solidRGB ? solidRGB[0] : red(x, y));
        }
        s += row;
    }
    return s;
}

// Looks at every step-th pixel both ways, so large pictures stay quick to check. Only the high
// byte of each 16-bit sample is compared, the part that an 8-bit picture determines.
void expectPattern(FBitmap &b, int step)
{
    for (int y = 0; y < b.height; y += step) {
        for (int x = 0; x < b.width; x += step) {
            PlaneValues v;
            b.getSamples(FBitmap::Point(x, y), v);
            ASSERT_EQ(v.count, 3);
            EXPECT_EQ(v.values[0] >> 8, red(x, y)) << x << "," << y;
            EXPECT_EQ(v.values[1] >> 8, green(x, y)) << x << "," << y;
            EXPECT_EQ(v.values[2] >> 8, blue(x, y)) << x << "," << y;
        }
    }
}

class LoadSave : public ::testing::Test {
protected:
    // Runs once, before the first test, so the tests share one initialised library. Each test
    // still gets a fixture object and dir of its own, so file names may repeat between tests.
    static void SetUpTestSuite()
    {
        QZTest::TempDir settings;
        ASSERT_TRUE(YImageAccess::initImageLibrary(settings.file("imagelib.ini").c_str()));
    }
    QZTest::TempDir dir;
};

TEST_F(LoadSave, FrameworkPicturesComeThroughThePlugInsAsTrees)
{
    writeQZFFile(dir.file("plain.qzf"), 300, 200);
    writeQZBFile(dir.file("parts.qzb"), 40, 30);
    ASSERT_TRUE(QZTest::writeStorageFixture(dir.file("storage.qzf").c_str(), true, 512));
    // The storage fixture holds a picture other than the test pattern, so only its sizes and kinds
    // are checked.
    struct {
        const char *name;
        int w, h;
        bool pattern;
    } cases[] = {{"plain.qzf", 300, 200, true}, {"parts.qzb", 40, 30, true}, {"storage.qzf", 20, 10, false}};
    for (const auto &c : cases) {
        std::unique_ptr<FBitmap> tree(YImageAccess::loadImage(dir.file(c.name).c_str(), false, 0));
        ASSERT_NE(tree, nullptr) << c.name;
        EXPECT_EQ(tree->width, c.w);
        EXPECT_EQ(tree->height, c.h);
        // The same file loaded flat must become a single 8-bit RGB picture without layers,
        // whatever tree it holds.
        std::unique_ptr<FBitmap> flat(YImageAccess::loadImage(dir.file(c.name).c_str(), true, 0));
        ASSERT_NE(flat, nullptr) << c.name;
        EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
        EXPECT_EQ(flat->layerCount(), 0);
        EXPECT_EQ(flat->sampleBits(0), 8);
        EXPECT_EQ(flat->width, c.w);
        if (c.pattern)
            expectPattern(*flat, 7);
    }
    // A compound file whose "Image" stream lacks its information block.
    ASSERT_TRUE(QZTest::writeStorageFixture(dir.file("noblock.qzf").c_str(), false, 512));
    EXPECT_EQ(YImageAccess::loadImage(dir.file("noblock.qzf").c_str(), false, 0), nullptr);
}

TEST_F(LoadSave, LayeredQZBKeepsItsLayers)
{
    // A group of two layers: the pattern, and over its left part a grey one.
    {
        FBitmapGroup group(60, 40, 1);
        group.addLayer(patternRGB(60, 40), false);
        // Made with patternRGB only to get a 20-pixel-wide RGB layer; the fill then replaces its
        // pixels with grey, 0x80 widened to 0x8080. Being added last, it lies on top.
        FBitmap *grey = patternRGB(20, 40);
        PlaneValues v;
        for (int i = 0; i < 3; ++i)
            v.add(0x8080);
        grey->fill(v, 0);
        group.addLayer(grey, false);
        TmpWArc archive(dir.file("layers.qzb").c_str(), "cw");
        saveQZB(&group, archive);
        // The archive is closed before the file is opened again for loading; the block also ends
        // the group's life, so the trees below come from the file alone.
        archive.close();
    }
    std::unique_ptr<FBitmap> tree(YImageAccess::loadImage(dir.file("layers.qzb").c_str(), false, 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->kind(), FBitmap::KindGroup);
    EXPECT_EQ(tree->layerCount(), 2);
    std::unique_ptr<FBitmap> flat(YImageAccess::loadImage(dir.file("layers.qzb").c_str(), true, 0));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
    EXPECT_EQ(flat->layerCount(), 0);
    // Columns 19 and 20 are the two sides of the grey layer's edge, where a wrong width or offset
    // would show first.
    for (int x : {0, 19, 20, 59}) {
        PlaneValues v;
        flat->getSamples(FBitmap::Point(x, 7), v);
        EXPECT_EQ(v.values[0] >> 8, x < 20 ? 0x80 : red(x, 7)) << x;
        EXPECT_EQ(v.values[2] >> 8, x < 20 ? 0x80 : blue(x, 7)) << x;
    }
}

TEST_F(LoadSave, MaximumSideBoundsTheLoadedSize)
{
    const std::string path = dir.file("big.bmp");
    QZTest::writeFileBytes(path, bmpOf(3000, 2000));
    std::unique_ptr<FBitmap> small(YImageAccess::loadImage(path.c_str(), false, 800));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 800);
    // 2000 * 800 / 3000 is 533.3, cut to 533.
    EXPECT_EQ(small->height, 533);
    // Scaled, not cut: a picture of two halves keeps both.
    const uint8_t left[3] = {250, 0, 0};
    std::string halves = bmpOf(3000, 2000, left);
    for (size_t row = 0; row < 2000; ++row)
        for (size_t x = 1500; x < 3000; ++x) {
            // At 3000 pixels a row is exactly 9000 bytes, with no padding. Byte 0 is blue and byte
            // 2 red; green is 0 already, so the right half turns from red to blue in every row.
            char *p = &halves[54 + row * 9000 + 3 * x];
            p[0] = static_cast<char>(240);
            p[2] = 0;
        }
    QZTest::writeFileBytes(dir.file("halves.bmp"), halves);
    std::unique_ptr<FBitmap> scaled(YImageAccess::loadImage(dir.file("halves.bmp").c_str(), false, 800));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width, 800);
    // The seam at column 1500 lands on 1500 * 800 / 3000 = 400. Columns 390 and 410 keep clear of
    // it, since scaling may mix the two colours there.
    for (int x : {0, 390, 410, 799}) {
        PlaneValues v;
        scaled->getSamples(FBitmap::Point(x, 500), v);
        EXPECT_EQ(v.values[0] >> 8, x < 400 ? 250 : 0) << x;
        EXPECT_EQ(v.values[2] >> 8, x < 400 ? 0 : 240) << x;
    }

    // A limit of 0 loads the full size.
    std::unique_ptr<FBitmap> full(YImageAccess::loadImage(path.c_str(), true, 0));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 3000);
    EXPECT_EQ(full->height, 2000);
    expectPattern(*full, 97);
}

TEST_F(LoadSave, MissingAndDamagedFilesGiveNothing)
{
    // 80 bytes keep both headers and only 26 bytes of pixels, so the header promises far more than
    // the file holds. The noise file lacks the marker that starts a JPEG.
    QZTest::writeFileBytes(dir.file("cut.bmp"), bmpOf(40, 30).substr(0, 80));
    QZTest::writeFileBytes(dir.file("noise.jpg"), std::string(300, '\x5A'));
    for (const char *name : {"missing.bmp", "cut.bmp", "noise.jpg"}) {
        EXPECT_EQ(YImageAccess::loadImage(dir.file(name).c_str(), false, 0), nullptr) << name;
        // The flattened and bounded road must fail the same way, with null and no exception
        // reaching the caller.
        EXPECT_EQ(YImageAccess::loadImage(dir.file(name).c_str(), true, 800), nullptr) << name;
    }
}

TEST_F(LoadSave, PictureInMemory)
{
    const std::string bytes = bmpOf(70, 20);
    std::unique_ptr<FBitmap> b(YImageAccess::loadImageFromMemory(bytes.data(), bytes.size(), nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 70);
    expectPattern(*b, 3);
    // The length passed in counts, not the buffer behind it: 60 bytes are the headers and two
    // pixels.
    EXPECT_EQ(YImageAccess::loadImageFromMemory(bytes.data(), 60, nullptr), nullptr);

    // A progress callback that answers 0 stops the load: nothing comes back.
    ImageProgress stop;
    int calls = 0;
    stop.callback = [](int, int, void *user) {
        ++*static_cast<int *>(user);
        return 0;
    };
    stop.user = &calls;
    EXPECT_EQ(YImageAccess::loadImageFromMemory(bytes.data(), bytes.size(), &stop), nullptr);
    // The same bytes loaded well above, so together with at least one call this shows that the
    // callback's 0 is what ended the load.
    EXPECT_GT(calls, 0);
}

TEST_F(LoadSave, ThumbnailKeepsTheColoursWhenDrawn)
{
    const uint8_t colour[3] = {200, 100, 30};
    QZTest::writeFileBytes(dir.file("solid.bmp"), bmpOf(300, 200, colour));
    int32_t size[3] = {};
    std::unique_ptr<ThumbnailImage> t(YImageAccess::loadThumbnail(dir.file("solid.bmp").c_str(), 64, 64, size, true));
    ASSERT_NE(t, nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 64;
    // A negative height makes the section top-down, so row 0 is the top one.
    bi.bmiHeader.biHeight = -64;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc.GetSafeHdc(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc.GetSafeHdc(), section);
    WDC surface(&dc);
    const RECT r = {0, 0, t->width(), t->height()};
    // Source and destination are the same rectangle, so nothing is scaled and the corner pixels
    // below can be compared exactly.
    EXPECT_NE(t->draw(surface, r, r, false, false, false), 0);
    // Red and blue differ, so swapped channels would give RGB(30, 100, 200) and fail. The opposite
    // corner then shows that the drawing reaches the far edge.
    EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 0, 0), RGB(200, 100, 30));
    EXPECT_EQ(GetPixel(dc.GetSafeHdc(), t->width() - 1, t->height() - 1), RGB(200, 100, 30));
    // The section must be out of the device context before it is deleted, since GDI doesn't delete
    // a bitmap that is still selected.
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(section);
}

TEST_F(LoadSave, ThumbnailsOfKnownFiles)
{
    QZTest::writeFileBytes(dir.file("photo.bmp"), bmpOf(300, 200));
    writeQZFFile(dir.file("plain.qzf"), 300, 200);
    for (const char *name : {"photo.bmp", "plain.qzf"}) {
        int32_t size[3] = {};
        std::unique_ptr<ThumbnailImage> t(YImageAccess::loadThumbnail(dir.file(name).c_str(), 64, 64, size, false));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->bitsPerPixel(), 24);
        EXPECT_LE(t->width(), 64);
        EXPECT_LE(t->height(), 64);
        // 300 by 200 fitted into 64 by 64 should fill the width; 63 leaves room for rounding.
        EXPECT_GE(t->width(), 63) << name;
        // The size array receives the dimensions of the picture itself, not of the thumbnail.
        EXPECT_EQ(size[0], 300);
        EXPECT_EQ(size[1], 200);
    }
}

TEST_F(LoadSave, SavedPicturesReadBackAndTheBitmapIsGone)
{
    const std::string path = dir.file("saved.bmp");
    FBitmap *b = patternRGB(50, 40);
    // Counts the bitmap's release. It lives on the stack past the save, so it is still there when
    // the bitmap reports its end.
    struct Watch : FBStat {
        void released(FBitmap *) override { ++deleted; }
        void event(int, FBitmap *, void *, int, int, int) override {}
        int deleted = 0;
    } watch;
    b->addObserver(&watch);
    // saveImage takes the bitmap over and destroys it, exactly once as the count shows, so b must
    // not be used or deleted after this call.
    ASSERT_TRUE(YImageAccess::saveImage(path.c_str(), b));
    EXPECT_EQ(watch.deleted, 1);
    std::unique_ptr<FBitmap> back(YImageAccess::loadImage(path.c_str(), true, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 50);
    EXPECT_EQ(back->height, 40);
    // A step of 1 compares every pixel, which is possible because an uncompressed BMP loses
    // nothing.
    expectPattern(*back, 1);
}

} // namespace
