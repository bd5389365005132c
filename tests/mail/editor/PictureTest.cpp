// Picture items: display sizes from the scale, the cached screen bitmap,
// snapshots and exchanged properties, files, and the mail part with its
// re-encoded picture (read back by djpeg on the host tree, by our decoder
// under Wine, where the screen bitmaps are GDI's).
#include "framework/tiles/MemArc.h"
#include "mail/editor/MailPart.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using FHText_ContBitmap = FHText::ContBitmap;

std::unique_ptr<FHText::ContBitmap> pictureOf(const std::string &jpeg, const char *path = nullptr)
{
    return std::unique_ptr<FHText::ContBitmap>(
        new FHText::ContBitmap(path, jpeg.data(), static_cast<int>(jpeg.size()), FHText::ContBitmap::KindJpeg, 4));
}

// The size of a JPEG stream by our decoder.
std::pair<int, int> decodedSize(const void *bytes, int n)
{
    QZ::MemArc in(const_cast<void *>(bytes), n);
    QZ::SkinPlane8 r, g, b;
    if (!QZ::decodeJpegToPlanes(in, r, g, b, n))
        return {-1, -1};
    return {r.width, r.height};
}

#ifdef _WIN32
// Real GDI bitmaps: the size of one.
std::pair<int, int> bitmapSize(void *b)
{
    BITMAP info;
    if (::GetObjectA(static_cast<HBITMAP>(b), sizeof info, &info) != sizeof info)
        return {-1, -1};
    return {info.bmWidth, info.bmHeight};
}
#endif

TEST(Picture, DisplaySizesFollowTheScale)
{
    const std::string jpeg = EditorTest::jpegOf(101, 3);
    auto p = pictureOf(jpeg);
    EXPECT_EQ(p->displayWidth(), 101);
    EXPECT_EQ(p->displayHeight(), 3);
    EXPECT_EQ(p->decodedWidth, 101);
    // 500 on 101 x 3: 50 x 1 (at least one pixel each way).
    p->setScale(500);
    EXPECT_EQ(p->displayWidth(), 50);
    EXPECT_EQ(p->displayHeight(), 1);
    p->setScale(100);
    EXPECT_EQ(p->displayWidth(), 10);
    EXPECT_EQ(p->displayHeight(), 1);
    p->setScale(2000);
    EXPECT_EQ(p->displayWidth(), 202);
    EXPECT_STREQ(p->extension(), ".jpg");
    // Bytes that do not decode give no size and no bitmap.
    FHText::ContBitmap broken(nullptr, "junk", 4, FHText::ContBitmap::KindJpeg, 4);
    EXPECT_EQ(broken.bitmap(), nullptr);
    EXPECT_EQ(broken.decodedWidth, -1);
    // A GIF is kept but not decoded: 0 x 0.
    FHText::ContBitmap gif(nullptr, "GIF89a", 6, FHText::ContBitmap::KindGif, 4);
    EXPECT_EQ(gif.displayWidth(), 0);
    EXPECT_STREQ(gif.extension(), ".gif");
}

TEST(Picture, TheScreenBitmapIsACache)
{
    const std::string jpeg = EditorTest::jpegOf(40, 20);
#ifndef _WIN32
    EditorTest::CountingScreen screen;
#endif
    auto p = pictureOf(jpeg);
    void *b = p->bitmap();
    ASSERT_NE(b, nullptr);
#ifdef _WIN32
    EXPECT_EQ(bitmapSize(b), std::make_pair(40, 20));
#else
    EXPECT_EQ(screen.sizes.back(), std::make_pair(40, 20));
#endif
    // The same scale again keeps it; another one makes a new one.
    p->setScale(1000);
    EXPECT_EQ(p->bitmap(), b);
    p->setScale(500);
    EXPECT_EQ(p->screenBitmap, nullptr);
    void *half = p->bitmap();
    ASSERT_NE(half, nullptr);
#ifdef _WIN32
    EXPECT_EQ(bitmapSize(half), std::make_pair(20, 10));
#else
    EXPECT_EQ(screen.sizes.back(), std::make_pair(20, 10));
    EXPECT_EQ(screen.deleted, 1);
#endif
    // A clone has the bytes and sizes but no bitmap.
    std::unique_ptr<FHText::ContBitmap> c(static_cast<FHText::ContBitmap *>(p->clone()));
    EXPECT_EQ(c->screenBitmap, nullptr);
    EXPECT_EQ(c->data.count, p->data.count);
    EXPECT_NE(c->data.data, p->data.data);
    EXPECT_EQ(c->displayW, 20);
    EXPECT_EQ(c->scale, 500);
}

TEST(Picture, SnapshotsHoldNoBytes)
{
    const std::string jpeg = EditorTest::jpegOf(16, 16);
    auto p = pictureOf(jpeg, "C:\\a\\b.jpg");
    p->name = "n";
    p->reserved2 = 7;
    p->setScale(250);
    std::unique_ptr<FHText::ContBitmap> snap(p->snapshot());
    EXPECT_EQ(snap->data.count, 0);
    EXPECT_EQ(snap->scale, 250);
    EXPECT_STREQ(snap->path.c_str(), "C:\\a\\b.jpg");
    p->setScale(900);
    p->align = 3;
    p->swapProperties(*snap);
    EXPECT_EQ(p->scale, 250);
    EXPECT_EQ(p->align, 4);
    EXPECT_EQ(p->reserved2, 7);
    EXPECT_EQ(snap->scale, 900);
    EXPECT_EQ(snap->align, 3);
    // The bytes stay with the item.
    ASSERT_EQ(p->data.count, static_cast<int>(jpeg.size()));
    EXPECT_EQ(std::memcmp(p->data.data, jpeg.data(), jpeg.size()), 0);
    EXPECT_EQ(snap->data.count, 0);
}

TEST(Picture, FilesAndUnreadableFiles)
{
    const std::string jpeg = EditorTest::jpegOf(12, 9);
    QZTest::TempDir dir;
    const std::string file = dir.file("pic.jpg");
    QZTest::writeFileBytes(file, jpeg);
    FHText::ContBitmap p(file.c_str(), FHText::ContBitmap::KindJpeg, 5);
    EXPECT_EQ(p.kind, FHText::ContBitmap::KindJpeg);
    EXPECT_EQ(p.align, 5);
    EXPECT_STREQ(p.path.c_str(), file.c_str());
    EXPECT_EQ(p.data.count, static_cast<int>(jpeg.size()));
    EXPECT_EQ(p.displayWidth(), 12);
    // From memory without bytes: the file instead.
    FHText::ContBitmap q(file.c_str(), nullptr, 0, FHText::ContBitmap::KindJpeg, 3);
    EXPECT_EQ(q.data.count, static_cast<int>(jpeg.size()));
    EXPECT_EQ(q.align, 3);
    FHText::ContBitmap missing(dir.file("none.jpg").c_str(), FHText::ContBitmap::KindJpeg, 5);
    EXPECT_EQ(missing.kind, FHText::ContBitmap::KindNone);
    EXPECT_EQ(missing.align, 0);
    // Inserting the file into a document.
    FHText doc;
    EXPECT_EQ(doc.insertBitmap(0, file.c_str(), nullptr, 0, 4, nullptr), 1);
    EXPECT_EQ(doc.insertBitmap(0, dir.file("none.jpg").c_str(), nullptr, 0, 4, nullptr), 0);
    EXPECT_EQ(EditorTest::shape(doc), "#$1");
}

TEST(Picture, MailParts)
{
    const std::string jpeg = EditorTest::jpegOf(101, 3);
    QZ::Array<MailPart> parts(0, 256);
    EXPECT_EQ(appendMailPart(parts), 0);
    EXPECT_EQ(parts.items[0].type, MailPart::Empty);
    EXPECT_EQ(parts.items[0].data.count, 0);
    // At scale 1000: type 3, the content id, the name after the last
    // backslash, the display size and the stored bytes unchanged.
    auto p = pictureOf(jpeg, "C:\\写真\\ソ\\photo.jpg");
    p->toMailPart(parts.items[0], "2");
    const MailPart &a = parts.items[0];
    EXPECT_EQ(a.type, MailPart::Jpeg);
    EXPECT_EQ(a.value, 0);
    EXPECT_STREQ(a.contentId.c_str(), "2");
    EXPECT_STREQ(a.fileName.c_str(), "photo.jpg");
    EXPECT_STREQ(a.imageName.c_str(), "photo.jpg");
    EXPECT_EQ(a.width, 101);
    EXPECT_EQ(a.height, 3);
    ASSERT_EQ(a.data.count, static_cast<int>(jpeg.size()));
    EXPECT_EQ(std::memcmp(a.data.data, jpeg.data(), jpeg.size()), 0);
    // A path without a backslash whole; a trail byte equal to one is not one.
    auto q = pictureOf(jpeg, "plain.jpg");
    const int b = appendMailPart(parts);
    q->setScale(500);
    q->toMailPart(parts.items[b], "3");
    EXPECT_STREQ(parts.items[b].fileName.c_str(), "plain.jpg");
    EXPECT_EQ(parts.items[b].width, 50);
    EXPECT_EQ(parts.items[b].height, 1);
    auto s = pictureOf(jpeg, "C:\\ソ");
    MailPart sjis;
    s->toMailPart(sjis, "4");
    EXPECT_STREQ(sjis.fileName.c_str(), "ソ");
    // At 500: a JPEG of exactly the display size.
    const MailPart &half = parts.items[b];
    ASSERT_GT(half.data.count, 0);
    EXPECT_NE(half.data.count, static_cast<int>(jpeg.size()));
    EXPECT_EQ(decodedSize(half.data.data, half.data.count), std::make_pair(50, 1));
#ifndef _WIN32
    QZTest::TempDir dir;
    QZTest::writeFileBytes(dir.file("half.jpg"), std::string(static_cast<const char *>(half.data.data),
                                                             static_cast<size_t>(half.data.count)));
    ASSERT_EQ(std::system(("djpeg -pnm -outfile " + dir.file("half.ppm") + " " + dir.file("half.jpg")).c_str()), 0);
    EXPECT_EQ(QZTest::readFileBytes(dir.file("half.ppm")).substr(0, 11), "P6\n50 1\n255");
#endif
    // Parts copy deeply.
    MailPart copy = half;
    EXPECT_NE(copy.data.data, half.data.data);
    EXPECT_EQ(copy.data.count, half.data.count);
    MailPart text;
    text.setText("abc");
    EXPECT_EQ(text.data.count, 4);
    EXPECT_EQ(text.textLength(), 3);
}

#ifdef _WIN32
TEST(Picture, TheBackgroundTileIsAScreenBitmap)
{
    // 100 x 30 on GDI: a 600 x 540 bitmap whose copies repeat the picture.
    const std::string jpeg = EditorTest::jpegOf(100, 30);
    FHText doc;
    doc.setBackground(pictureOf(jpeg).release(), true);
    int w = 0, h = 0;
    void *tile = doc.backgroundTile(&w, &h);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 540);
    EXPECT_EQ(bitmapSize(tile), std::make_pair(600, 540));
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, static_cast<HBITMAP>(tile));
    for (const auto &at : {std::make_pair(7, 5), std::make_pair(33, 21)})
        EXPECT_EQ(::GetPixel(dc, at.first, at.second), ::GetPixel(dc, at.first + 500, at.second + 510));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}
#endif

} // namespace
