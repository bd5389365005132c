// The QZF and QZB plug-ins as the image-IO library calls them: descriptors,
// probes, whole loads into the call's image target and previews into the
// library's bitmap, for plain and compound QZF files and QZB files; files
// that are none of these, or damaged, are refused with the plug-in's codes.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/FIO.h"
#include "framework/bitmap/imageio/ImageTarget.h"
#include "framework/core/PlaneValues.h"
#include "tests/bitmap/files/StorageFixture.h"
#include "tests/bitmap/imageio/PictureFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace QZ;
using namespace ImageioTest;

namespace {

// Gives 0 when f returns normally, so a comparison with 2003 also fails for a call that threw
// nothing. Exceptions other than iXERR pass through to the test framework.
int codeOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (iXERR &e) {
        return e.code();
    }
    return 0;
}

TEST(PlugIns, DescriptorsAndDialogInformation)
{
    // Declared before the plug-ins that are given its address, so it is destroyed after them.
    ImageTarget t;
    FIO_QZF qzf(&t);
    FIO_QZB qzb(&t);
    struct {
        iIMGIO *plugin;
        const char *id, *ext, *text;
        int loadCaps, saveCaps, format, saveDialogCaps;
    } cases[] = {
        {&qzf, "1QZF", "qzf", "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, 15, 15, 15},
        {&qzb, "1QZB", "qzb", "QZB ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, 14, 14, 14},
    };
    for (const auto &c : cases) {
        const iIMGIO::IODESC_t *load = c.plugin->loadDescriptor();
        const iIMGIO::IODESC_t *save = c.plugin->saveDescriptor();
        EXPECT_STREQ(load->id, c.id);
        EXPECT_STREQ(load->ext, c.ext);
        EXPECT_STREQ(load->description, c.text);
        EXPECT_STREQ(save->description, c.text);
        EXPECT_EQ(load->caps, c.loadCaps);
        // Only here, in the format code and in the save dialog do the two differ: QZF has 15 where
        // QZB has 14. The load side is 14 for both.
        EXPECT_EQ(save->caps, c.saveCaps);
        EXPECT_EQ(c.plugin->formatCode(), c.format);
        EXPECT_EQ(c.plugin->loadCaps(), 14);
        iIMGIO::DLGINFO info;
        c.plugin->loadDialogInfo(info);
        EXPECT_EQ(info.caps, 14);
        EXPECT_EQ(info.flags, 0x6100u);
        // The record filled for loading is used again, so the save call has to replace the flags
        // 0x6100 with 0xa100.
        c.plugin->saveDialogInfo(info);
        EXPECT_EQ(info.caps, c.saveDialogCaps);
        EXPECT_EQ(info.flags, 0xa100u);
        EXPECT_EQ(c.plugin->requestDialog(info, 3).request, 3);
        EXPECT_EQ(c.plugin->save("x", nullptr, nullptr), 0);
    }
    // The texts are code page 932: half-width katakana are one byte each.
    EXPECT_EQ(std::strlen(qzf.loadDescriptor()->description), 4u + 15u);
}

// The sample files of one test, written anew for each test that declares a Files object, so no
// test depends on files another has changed.
struct Files {
    Files()
    {
        plainPath = dir.file("plain.qzf");
        writeQZFFile(plainPath, 300, 200);
        // The mixed-case extension makes probes and loads of this file show that they do not
        // depend on its case.
        partsPath = dir.file("parts.QzB");
        writeQZBFile(partsPath, 40, 30);
        bigPartsPath = dir.file("big.qzb");
        writeQZBFile(bigPartsPath, 300, 150);
        storagePath = dir.file("storage.qzf");
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QZTest::writeStorageFixture(storagePath.c_str(), true, 512));
        noBlockPath = dir.file("noblock.qzf");
        EXPECT_TRUE(QZTest::writeStorageFixture(noBlockPath.c_str(), false, 512));
        otherPath = dir.file("photo.jpg");
        // The first four bytes are those of a JPEG file, so the contents as well as the name
        // belong to another format. The length 27 is the 26 characters and the literal's closing
        // zero.
        QZTest::writeFileBytes(otherPath, std::string("\xFF\xD8\xFF\xE0 not a picture of ours", 27));
    }
    QZTest::TempDir dir;
    std::string plainPath, partsPath, bigPartsPath, storagePath, noBlockPath, otherPath;
};

TEST(PlugIns, ProbeGivesSizesToTheTargetAndTheRecord)
{
    Files f;
    // The last two numbers are the preview size. The longer side is held to 128 and the other
    // follows: 300 x 200 gives 200 * 128 / 300 = 85 after rounding down. Pictures that already
    // fit, such as 40 x 30, keep their size.
    struct {
        const std::string *path;
        int w, h, tw, th;
    } cases[] = {
        {&f.plainPath, 300, 200, 128, 85},
        {&f.partsPath, 40, 30, 40, 30},
        {&f.bigPartsPath, 300, 150, 128, 64},
        {&f.storagePath, 20, 10, 20, 10},
    };
    for (const auto &c : cases) {
        ImageTarget t;
        // The QZB plug-in probes the plain and compound QZF files too, so the format checked below
        // is the plug-in's own id and not the kind of file.
        FIO_QZB plugin(&t);
        ImgFileInfo_t info;
        ASSERT_EQ(plugin.probe(c.path->c_str(), info), 1) << *c.path;
        EXPECT_EQ(t.width, c.w) << *c.path;
        EXPECT_EQ(t.height, c.h);
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        EXPECT_EQ(info.channels, 3);
        EXPECT_EQ(info.bitsPerPixel, 32);
        EXPECT_EQ(info.xResolution, 72);
        EXPECT_EQ(info.thumbWidth, c.tw) << *c.path;
        EXPECT_EQ(info.thumbHeight, c.th);
        EXPECT_EQ(t.thumbWidth, c.tw);
        EXPECT_STREQ(info.format, "1QZB");
    }
    ImageTarget t;
    FIO_QZF plugin(&t);
    ImgFileInfo_t info;
    EXPECT_EQ(plugin.probe(f.otherPath.c_str(), info), 0);
    EXPECT_EQ(plugin.probe(f.dir.file("missing.qzb").c_str(), info), 0);
    // A refused probe answers 0 without an error and leaves the target's size alone, unlike load,
    // which throws for the same files.
    EXPECT_EQ(t.width, 0);
}

TEST(PlugIns, LoadPutsTheWholePictureIntoTheTarget)
{
    Files f;
    struct {
        const std::string *path;
        int w, h;
    } cases[] = {{&f.plainPath, 300, 200}, {&f.partsPath, 40, 30}, {&f.storagePath, 20, 10}};
    for (const auto &c : cases) {
        ImageTarget t;
        // The QZF plug-in also gets a QZB file here: a load is not tied to the extension in the
        // plug-in's descriptor.
        FIO_QZF plugin(&t);
        t.target = patternRGB(3, 3); // replaced
        ASSERT_EQ(plugin.load(c.path->c_str(), nullptr, nullptr, nullptr), 1) << *c.path;
        ASSERT_NE(t.target, nullptr);
        EXPECT_EQ(t.target->width, c.w);
        EXPECT_EQ(t.target->height, c.h);
    }
    // The QZB picture keeps its colours.
    ImageTarget t;
    FIO_QZB plugin(&t);
    ASSERT_EQ(plugin.load(f.partsPath.c_str(), nullptr, nullptr, nullptr), 1);
    PlaneValues v;
    t.target->getSamples(FBitmap::Point(7, 9), v);
    // Samples are 16 bits wide with red first. At (7, 9) red is 7 * 5 + 9 = 44, so 11308 is
    // expected; blue is 63 ^ 0x5A = 101, so 25957.
    EXPECT_EQ(v.values[0], red(7, 9) * 257);
    EXPECT_EQ(v.values[2], blue(7, 9) * 257);
}

TEST(PlugIns, FilesThatDoNotReadAreError2003)
{
    Files f;
    // Both cut files keep their true beginning, so they fail for what is missing after it and not
    // for a foreign start.
    QZTest::writeFileBytes(f.dir.file("cut.qzb"), QZTest::readFileBytes(f.partsPath).substr(0, 60));
    QZTest::writeFileBytes(f.dir.file("cut.qzf"), QZTest::readFileBytes(f.plainPath).substr(0, 100));
    // A compound file whose "Image" stream lacks its information block.
    for (const std::string &path : {f.otherPath, f.noBlockPath, f.dir.file("cut.qzb"), f.dir.file("cut.qzf"),
                                    f.dir.file("missing.qzf")}) {
        ImageTarget t;
        FIO_QZF plugin(&t);
        EXPECT_EQ(codeOf([&] { plugin.load(path.c_str(), nullptr, nullptr, nullptr); }), 2003) << path;
        // A failed load must not leave a partly read picture behind in the target.
        EXPECT_EQ(t.target, nullptr);
        DIBmp image;
        // The bitmap is a usable one, so that the error can only come from the file.
        image.create(8, 8);
        EXPECT_EQ(codeOf([&] { plugin.loadPreview(path.c_str(), image, nullptr); }), 2003) << path;
        EXPECT_EQ(t.preview, nullptr);
    }
}

TEST(PlugIns, PreviewFillsTheLibraryBitmap)
{
    Files f;
    // The QZB preview is the whole picture, pixel for pixel, opaque.
    {
        ImageTarget t;
        FIO_QZB plugin(&t);
        DIBmp image;
        image.create(40, 30, 0);
        ASSERT_EQ(plugin.loadPreview(f.partsPath.c_str(), image, nullptr), 1);
        ASSERT_NE(t.preview, nullptr);
        // Coarse steps keep the number of checks small. The odd step in x still meets odd and even
        // columns, which matters because green depends on x & 1.
        for (int y = 0; y < 30; y += 7) {
            for (int x = 0; x < 40; x += 3) {
                // Four bytes per pixel in the order blue, green, red, alpha, the reverse of the
                // sample order in an FBitmap.
                const uint8_t *p = image.row(y) + 4 * x;
                EXPECT_EQ(p[0], blue(x, y)) << x << "," << y;
                EXPECT_EQ(p[1], green(x, y));
                EXPECT_EQ(p[2], red(x, y));
                EXPECT_EQ(p[3], 255);
            }
        }
    }
    // A QZB picture larger than the preview size the probe announced is
    // reduced into the bitmap, never written past it.
    {
        ImageTarget t;
        FIO_QZB plugin(&t);
        ImgFileInfo_t info;
        // The probe comes first because its thumbnail size, here 128 x 64, decides how large the
        // bitmap is made.
        ASSERT_EQ(plugin.probe(f.bigPartsPath.c_str(), info), 1);
        DIBmp image;
        image.create(info.thumbWidth, info.thumbHeight, 0);
        ASSERT_EQ(plugin.loadPreview(f.bigPartsPath.c_str(), image, nullptr), 1);
        // The alpha byte of pixel (127, 63), the last one of the bitmap: the reduced picture has
        // to reach the lower right corner.
        EXPECT_EQ(image.row(63)[4 * 127 + 3], 255);
    }
    // Plain and compound QZF files give their thumbnails.
    for (const std::string *path : {&f.plainPath, &f.storagePath}) {
        ImageTarget t;
        FIO_QZF plugin(&t);
        ImgFileInfo_t info;
        ASSERT_EQ(plugin.probe(path->c_str(), info), 1);
        DIBmp image;
        image.create(info.thumbWidth, info.thumbHeight, 0);
        ASSERT_EQ(plugin.loadPreview(path->c_str(), image, nullptr), 1) << *path;
        EXPECT_EQ(t.preview->width, info.thumbWidth);
        EXPECT_EQ(image.row(0)[3], 255);
    }
}

} // namespace
