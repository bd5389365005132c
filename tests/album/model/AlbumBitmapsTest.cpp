/*
 * Builds pictures in memory, sends them through a conversion or a file, and compares the samples
 * that come back. bgraPattern makes the bytes, patternBitmap turns them into a bitmap, and
 * samplesAt reduces a pixel to a vector that expectSamePixels compares. Samples are read on a
 * 16-bit scale whatever the depth of the plane, so one set of expected values serves both depths.
 * Files live in a temporary folder of each test.
 */
#include "album/model/AlbumBitmaps.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/PlaneValues.h"
#include "platform/mfc/win32/Gdi.h"
#include "tests/support/AllocFailure.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QZ::FBitmap;
using Pt = QZ::FBitmap::Point;

namespace {

// A w x h picture of distinct 8-bit BGRA values.
std::vector<uint8_t> bgraPattern(int w, int h)
{
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The bytes wrap at 256. At x = 40, y = 10 blue is 290 - 256 = 34, green 90, red 400 -
            // 256 = 144 and alpha 215; alpha stays within 56 to 255.
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(x + y * 5);
            p[2] = static_cast<uint8_t>(x * y);
            p[3] = static_cast<uint8_t>(255 - x % 200); // never 0: no colour is dropped
        }
    return px;
}

std::unique_ptr<FBitmap> patternBitmap(int w, int h)
{
    // Created with alpha because copyBGRAToBitmap refuses a bitmap that has no alpha mask.
    std::unique_ptr<FBitmap> b(newBitmapRGB(w, h, true, false, 8));
    EXPECT_TRUE(b);
    const std::vector<uint8_t> px = bgraPattern(w, h);
    EXPECT_TRUE(copyBGRAToBitmap(px.data(), b.get()));
    return b;
}

// The three colour samples and the alpha at a point.
std::vector<uint16_t> samplesAt(FBitmap &b, int x, int y)
{
    // Colours come in plane order with alpha last, so an RGB pixel gives four numbers. A bitmap
    // without an alpha mask reports 65535 as its alpha.
    QZ::PlaneValues v;
    b.getSamples(Pt(x, y), v);
    std::vector<uint16_t> out(v.values, v.values + v.count);
    out.push_back(b.alphaAt(Pt(x, y)));
    return out;
}

void expectSamePixels(FBitmap &a, FBitmap &b)
{
    // Sizes are compared first, since the loop takes its bounds from a and reads b at the same
    // points. The first difference ends the comparison.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ASSERT_EQ(samplesAt(a, x, y), samplesAt(b, x, y)) << x << "," << y;
}

TEST(AlbumBitmaps, NewBitmaps)
{
    std::unique_ptr<QZ::FBitmapRoot> root(newRootBitmap(300, 200));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->kind(), FBitmap::KindRoot);
    EXPECT_EQ(root->width, 300);
    EXPECT_EQ(root->height, 200);
    // A root bitmap is its own root.
    EXPECT_EQ(root->root, root.get());

    // Without alpha: white and opaque; with alpha: transparent; a clip mask
    // hides nothing.
    std::unique_ptr<QZ::FBitmapRGB> white(newBitmapRGB(70, 65, false, true, 8));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->kind(), FBitmap::KindRGB);
    EXPECT_EQ(white->childCount(), 3);
    EXPECT_EQ(white->alphaMask, nullptr);
    // The last pixel of 70 x 65, so the white fill has to reach the far corner.
    EXPECT_EQ(samplesAt(*white, 69, 64), (std::vector<uint16_t>{65535, 65535, 65535, 65535}));
    ASSERT_NE(white->getClipMask(), nullptr);
    EXPECT_EQ(white->getClipMask()->getSample(Pt(3, 3)), 65535);

    std::unique_ptr<QZ::FBitmapRGB> clear(newBitmapRGB(64, 64, true, false, 16));
    ASSERT_TRUE(clear);
    ASSERT_NE(clear->alphaMask, nullptr);
    EXPECT_EQ(clear->alphaAt(Pt(10, 10)), 0);
    EXPECT_EQ(clear->getClipMask(), nullptr);
    EXPECT_EQ(clear->sampleBits(0), 16);

    // A depth of 12 bits is answered with null, not with a nearby depth.
    EXPECT_EQ(newBitmapRGB(8, 8, true, false, 12), nullptr);

    std::unique_ptr<FBitmap> cell(newEmptyCellPicture());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->kind(), FBitmap::Kind8Bit);
    EXPECT_EQ(cell->width, 512);
    EXPECT_EQ(cell->height, 384);
    EXPECT_EQ(cell->alphaMask->sampleBits(0), 8);
    // alphaAt answers on the 16-bit scale, so the shift brings back the mask's 8-bit value: 0x40
    // of 0xFF, about a quarter opaque.
    EXPECT_EQ(cell->alphaAt(Pt(511, 383)) >> 8, 0x40);
}

TEST(AlbumBitmaps, CopyBGRAToBitmap)
{
    const int w = 70, h = 3;
    std::unique_ptr<FBitmap> b(newBitmapRGB(w, h, true, false, 16));
    const std::vector<uint8_t> px = bgraPattern(w, h);
    ASSERT_TRUE(copyBGRAToBitmap(px.data(), b.get()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Multiplying by 257 repeats the byte in both halves: 0x12 becomes 0x1212 and 255
            // becomes 65535. The order turns from BGRA in the bytes to RGBA in the samples.
            const std::vector<uint16_t> want{static_cast<uint16_t>(p[2] * 257), static_cast<uint16_t>(p[1] * 257),
                                             static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[3] * 257)};
            ASSERT_EQ(samplesAt(*b, x, y), want) << x << "," << y;
        }

    // Refused: no bytes, no bitmap, no alpha mask, a container of four planes.
    std::unique_ptr<FBitmap> opaque(newBitmapRGB(w, h, false, false, 8));
    // Given an alpha mask so that the refusal below comes from its four colour planes and not from
    // a missing mask.
    QZ::FBitmapCMYK cmyk(w, h, 1, 8, true);
    cmyk.createAlphaMask(0, 8);
    EXPECT_FALSE(copyBGRAToBitmap(nullptr, b.get()));
    EXPECT_FALSE(copyBGRAToBitmap(px.data(), nullptr));
    EXPECT_FALSE(copyBGRAToBitmap(px.data(), opaque.get()));
    EXPECT_FALSE(copyBGRAToBitmap(px.data(), &cmyk));
}

TEST(AlbumBitmaps, QZFFilesRoundTrip)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("picture.qzf");
    std::unique_ptr<FBitmap> picture = patternBitmap(300, 150);
    ASSERT_TRUE(saveQZFFile(path.c_str(), picture.get()));

    // Major version 1 in the header.
    const std::string bytes = QZTest::readFileBytes(path);
    // Fatal if too short, because byte 16 is read below.
    ASSERT_GT(bytes.size(), 32u);
    // The length is passed because the signature contains a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(bytes.substr(0, 11), std::string("Morlang\0qzf", 11));
    EXPECT_EQ(bytes[16], 1);

    std::unique_ptr<FBitmap> back(loadBitmapFile(path.c_str(), false, false));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), FBitmap::KindRGB);
    expectSamePixels(*picture, *back);

    // The thumbnail chunk: fitted into 128 x 128.
    std::unique_ptr<FBitmap> thumb(loadBitmapFile(path.c_str(), true, false));
    ASSERT_TRUE(thumb);
    // 300 x 150 is scaled by 128 / 300, which makes the height 150 * 128 / 300 = 64.
    EXPECT_EQ(thumb->width, 128);
    EXPECT_EQ(thumb->height, 64);

    // Flattened: an RGB bitmap with alpha, the same pixels.
    std::unique_ptr<FBitmap> flat(loadBitmapFile(path.c_str(), false, true));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
    ASSERT_NE(flat->alphaMask, nullptr);
    expectSamePixels(*picture, *flat);
}

TEST(AlbumBitmaps, FlattenComposesALayerTree)
{
    // A red picture with a white layer over part of it.
    QZTest::TempDir dir;
    const std::string path = dir.file("tree.qzf");
    std::unique_ptr<FBitmap> base(newBitmapRGB(90, 80, false, false, 8));
    QZ::PlaneValues v;
    // One value is added for each plane in the order red, green, blue.
    v.add(65535);
    v.add(0);
    v.add(0);
    base->fill(v, 0);
    FBitmap *patch = newBitmapRGB(10, 10, false, false, 8);
    // The 10 x 10 patch covers x 20 to 29 and y 30 to 39. So (25, 35) below is white, while (30,
    // 40), one step past its corner, is red again.
    patch->setOffset(Pt(20, 30), false);
    // The patch is handed over to base here; nothing in the test deletes it.
    base->addLayer(patch, false);
    ASSERT_TRUE(saveQZFFile(path.c_str(), base.get()));

    std::unique_ptr<FBitmap> tree(loadBitmapFile(path.c_str(), false, false));
    ASSERT_TRUE(tree);
    // The plain load keeps the layer. The flattened load below has none left, its pixels being
    // merged into the picture.
    EXPECT_EQ(tree->layers.count, 1);

    std::unique_ptr<FBitmap> flat(loadBitmapFile(path.c_str(), false, true));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
    EXPECT_EQ(flat->layers.count, 0);
    EXPECT_EQ(flat->width, 90);
    EXPECT_EQ(flat->height, 80);
    EXPECT_EQ(samplesAt(*flat, 0, 0), (std::vector<uint16_t>{65535, 0, 0, 65535}));
    EXPECT_EQ(samplesAt(*flat, 25, 35), (std::vector<uint16_t>{65535, 65535, 65535, 65535}));
    EXPECT_EQ(samplesAt(*flat, 30, 40), (std::vector<uint16_t>{65535, 0, 0, 65535}));
}

TEST(AlbumBitmaps, QZFStreamsAndFailures)
{
    // Version word 2 writes major version 2; the framework reader takes it.
    std::unique_ptr<FBitmap> picture = patternBitmap(40, 30);
    QZ::BuffArc arc(65536, 65536);
    ASSERT_TRUE(writeQZFStream(picture.get(), arc, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, true));
    ASSERT_GT(arc.size(), 32);
    EXPECT_EQ(arc.data()[16], 2);
    // The buffer is good, so the refusal is due to the null picture alone.
    EXPECT_FALSE(writeQZFStream(nullptr, arc, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, true));

    QZTest::TempDir dir;
    const std::string good = dir.file("good.qzf");
    ASSERT_TRUE(saveQZFFile(good.c_str(), picture.get()));
    const std::string bytes = QZTest::readFileBytes(good);

    // Missing files, a missing folder, damaged and cut files: none or false.
    EXPECT_EQ(loadBitmapFile(dir.file("missing.qzf").c_str(), false, false), nullptr);
    EXPECT_FALSE(saveQZFFile(dir.file("no\\such\\folder.qzf").c_str(), picture.get()));
    EXPECT_FALSE(saveQZFFile(dir.file("none.qzf").c_str(), nullptr));
    const std::string cut = dir.file("cut.qzf"), bad = dir.file("bad.qzf");
    // The lengths go from an empty file to one that lacks only its last 8 bytes, so damage at the
    // very end has to be noticed too.
    for (size_t n : {size_t(0), size_t(20), size_t(40), bytes.size() / 2, bytes.size() - 8}) {
        QZTest::writeFileBytes(cut, bytes.substr(0, n));
        EXPECT_EQ(loadBitmapFile(cut.c_str(), false, false), nullptr) << n;
        EXPECT_EQ(loadBitmapFile(cut.c_str(), false, true), nullptr) << n;
    }
    std::string damaged = bytes;
    // Turns the signature into "MorXang", so even the thumbnail load has to check it.
    damaged[3] = 'X';
    QZTest::writeFileBytes(bad, damaged);
    EXPECT_EQ(loadBitmapFile(bad.c_str(), true, false), nullptr);
}

TEST(AlbumBitmaps, PartsFilesRoundTrip)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("part.qzb");
    std::unique_ptr<FBitmap> picture = patternBitmap(150, 70);
    ASSERT_TRUE(savePartsFile(path.c_str(), picture.get()));
    std::unique_ptr<FBitmap> back(loadPartsFile(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), FBitmap::KindRGB);
    expectSamePixels(*picture, *back);

    EXPECT_FALSE(savePartsFile(dir.file("none.qzb").c_str(), nullptr));
    EXPECT_FALSE(savePartsFile(dir.file("no\\such\\part.qzb").c_str(), picture.get()));
    EXPECT_EQ(loadPartsFile(dir.file("missing.qzb").c_str()), nullptr);
    const std::string bytes = QZTest::readFileBytes(path);
    const std::string cut = dir.file("cut.qzb");
    // One missing byte at the end is enough for both loaders to refuse, even though the thumbnail
    // is only part of the file.
    for (size_t n : {size_t(10), size_t(40), size_t(100), bytes.size() / 2, bytes.size() - 1}) {
        QZTest::writeFileBytes(cut, bytes.substr(0, n));
        EXPECT_EQ(loadPartsFile(cut.c_str()), nullptr) << n;
        EXPECT_EQ(loadPartsThumbnail(cut.c_str()), nullptr) << n;
    }
}

TEST(AlbumBitmaps, PartsSizesAndThumbnails)
{
    struct Case {
        int w, h, tw, th;
    };
    // The cases fit one rule: a picture is reduced to 128 only when both sides are longer than
    // 128. 512 x 256 becomes 128 x 64, but 400 x 100 and 128 x 129 keep their size because one
    // side is not.
    const Case cases[] = {{512, 256, 128, 64}, {400, 100, 400, 100}, {300, 300, 128, 128},
                          {128, 129, 128, 129}, {100, 100, 100, 100}};
    QZTest::TempDir dir;
    for (const Case &c : cases) {
        const std::string name = "group_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".qzb";
        // Files of another writer (tools/parts_files.py).
        int w = 0, h = 0, tw = 0, th = 0;
        ASSERT_TRUE(readPartsFileSize(QZTest::fixturePath("parts/" + name).c_str(), w, h, tw, th)) << name;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(tw, c.tw) << name;
        EXPECT_EQ(th, c.th) << name;
        std::unique_ptr<FBitmap> group(loadPartsFile(QZTest::fixturePath("parts/" + name).c_str()));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->kind(), FBitmap::KindGroup);

        // Files of ours, with pixels: the thumbnail of the same size.
        std::unique_ptr<FBitmap> picture(newBitmapRGB(c.w, c.h, false, false, 8));
        QZ::PlaneValues v;
        // Each value is a byte repeated (0x20 gives 0x2020), so storing it in 8-bit planes loses
        // nothing and the samples can be compared exactly.
        v.add(0x2020);
        v.add(0x8080);
        v.add(0xC0C0);
        picture->fill(v, 0);
        const std::string ours = dir.file(name);
        ASSERT_TRUE(savePartsFile(ours.c_str(), picture.get()));
        ASSERT_TRUE(readPartsFileSize(ours.c_str(), w, h, tw, th));
        EXPECT_EQ(tw, c.tw);
        EXPECT_EQ(th, c.th);
        std::unique_ptr<FBitmap> thumb(loadPartsThumbnail(ours.c_str()));
        ASSERT_TRUE(thumb) << name;
        EXPECT_EQ(thumb->width, c.tw);
        EXPECT_EQ(thumb->height, c.th);
        // The picture has one colour, so scaling cannot change it, and the last pixel shows that
        // the thumbnail is filled to its corner.
        EXPECT_EQ(samplesAt(*thumb, c.tw - 1, c.th - 1), (std::vector<uint16_t>{0x2020, 0x8080, 0xC0C0, 0xFFFF}));
    }
    int w, h, tw, th;
    EXPECT_FALSE(readPartsFileSize(dir.file("missing.qzb").c_str(), w, h, tw, th));
    // The explicit length keeps the zero bytes. The signature is right, but the file ends after 18
    // bytes.
    QZTest::writeFileBytes(dir.file("short.qzb"), std::string("Morlang\0qzb\0\0\0\0\0\1\0", 18));
    EXPECT_FALSE(readPartsFileSize(dir.file("short.qzb").c_str(), w, h, tw, th));
}

// Every allocation of a save failing in turn: each failed save leaves the
// file it was to replace as it was, and no temporary file behind.
TEST(AlbumBitmaps, FailedSavesKeepTheOldFile)
{
    using Save = bool (*)(const char *, FBitmap *);
    const Save savers[] = {saveQZFFile, savePartsFile};
    for (Save save : savers) {
        QZTest::TempDir dir;
        const std::string path = dir.file("target");
        // The two pictures differ in size, so a target that was replaced or partly written cannot
        // equal the old bytes.
        std::unique_ptr<FBitmap> old = patternBitmap(20, 20), next = patternBitmap(200, 90);
        ASSERT_TRUE(save(path.c_str(), old.get()));
        const std::string before = QZTest::readFileBytes(path);
        int failures = 0;
        // Round n refuses the nth allocation. Once n is larger than the number of allocations a
        // save makes, nothing is refused, the save succeeds and the loop ends.
        for (long n = 1;; ++n) {
            bool saved;
            {
                // The inner block ends the failing state before the checks, which allocate strings
                // themselves.
                QZTest::AllocFailure failing;
                failing.armAt(n);
                saved = save(path.c_str(), next.get());
                // A save that had no allocation refused has no excuse to fail.
                if (!failing.refused()) {
                    ASSERT_TRUE(saved);
                }
            }
            WIN32_FIND_DATAA found;
            HANDLE h = FindFirstFileA((dir.path() + "\\*.tmp").c_str(), &found);
            // An invalid handle means that the search found no .tmp file. It is checked after the
            // successful save as well.
            EXPECT_EQ(h, INVALID_HANDLE_VALUE) << n << " " << found.cFileName;
            if (h != INVALID_HANDLE_VALUE)
                FindClose(h);
            if (saved)
                break;
            ++failures;
            ASSERT_EQ(QZTest::readFileBytes(path), before) << n;
            // Stops the test if no save ever succeeds.
            ASSERT_LT(n, 100000);
        }
        // Without a single failure the loop would have proved nothing about the old file.
        EXPECT_GT(failures, 0);
        EXPECT_NE(QZTest::readFileBytes(path), before);
    }
}

TEST(AlbumBitmaps, FillGdiBitmap)
{
    CBitmap bitmap;
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateBitmap(9, 5, 1, 32, nullptr));
    // Filled before it is selected below, because GDI lets a bitmap be selected into only one
    // device context at a time.
    fillGdiBitmap(bitmap, RGB(10, 200, 30));
    CBitmap *old = screen.SelectObject(&bitmap);
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(10, 200, 30));
    // The first and the last pixel of 9 x 5 stand for the whole area.
    EXPECT_EQ(GetPixel(screen, 8, 4), RGB(10, 200, 30));
    // The old bitmap goes back in, since a bitmap still selected into a context cannot be deleted.
    screen.SelectObject(old);

    CBitmap empty;
    fillGdiBitmap(empty, RGB(1, 2, 3)); // nothing, no failure
}

} // namespace
