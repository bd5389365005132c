// The mail program's JPEG coding: planes and device-independent pixel
// blocks against the reference coder's tools (djpeg, cjpeg) on the host
// tree, device bitmaps under Wine.
#include "mail/skin/MailJpeg.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Dib.h"
#include "framework/core/ScratchBuf.h"
#include "mail/skin/SkinPlane8.h"
#include "tests/support/TestPaths.h"

#ifdef _WIN32
#include "mail/skin/win32/MailJpegBitmap.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using QZ::AlignedBuf;
using QZ::BuffArc;
using QZ::SkinPlane8;
using Pt = SkinPlane8::Point;

// DIB rows are padded to a multiple of four bytes, so a row of 45 pixels takes 136 bytes and not
// 135. Row offsets into a block have to use this step; width times 3 would drift by the padding
// from row to row.
size_t strideOf(int w) { return static_cast<size_t>(QZ::dibRowBytes24(w)); }

// A smooth picture as a DIB pixel block (bottom-up, blue-green-red).
std::vector<uint8_t> dibPicture(int w, int h)
{
    // The zero fill gives the padding bytes at the row ends a fixed value, as the loops write
    // pixels alone.
    std::vector<uint8_t> p(strideOf(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picture row 0 is the last row in memory: with h = 30, y = 0 lands in stored row 29.
            uint8_t *q = &p[strideOf(w) * (h - 1 - y) + x * 3];
            // A width of 1 divides by 1 instead of 0, and the single pixel gets 0. Otherwise the
            // ramp runs from 0 to exactly 255 at the last column.
            q[2] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1)); // red across
            q[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1)); // green down
            // The cast keeps the low 8 bits, so blue climbs in steps of 4 and starts again at 0
            // where x + y reaches 64.
            q[0] = static_cast<uint8_t>((x + y) * 4);
        }
    return p;
}

// A failed encoding comes back as an empty string, which Planes::decode then refuses, so the tests
// that don't check the string itself still fail at their decode.
std::string encode(int w, int h)
{
    AlignedBuf out;
    const std::vector<uint8_t> dib = dibPicture(w, h);
    if (!QZ::encodeDibToJpeg(dib.data(), w, h, out))
        return std::string();
    // The bytes are copied with their count, because coded data may contain zero bytes and the
    // buffer ends with this function.
    return std::string(static_cast<const char *>(out.data), static_cast<size_t>(out.count));
}

// The caller owns the archive. It is rewound after the write so that a decoder starts at the first
// byte.
BuffArc *archiveOf(const std::string &bytes)
{
    BuffArc *a = new BuffArc;
    a->write(bytes.data(), static_cast<int>(bytes.size()));
    a->seek(0);
    return a;
}

// The planes stay in the struct between calls, so decoding twice into one object also tests planes
// that already have a size.
struct Planes {
    SkinPlane8 r, g, b;
    bool decode(const std::string &bytes)
    {
        // The archive lives for this one call; the planes must not depend on it afterwards. The
        // length passed is that of the whole string.
        std::unique_ptr<BuffArc> a(archiveOf(bytes));
        return QZ::decodeJpegToPlanes(*a, r, g, b, static_cast<int>(bytes.size()));
    }
};

TEST(MailJpeg, OnePixelRoundTrip)
{
    // The smallest picture: one pixel of 3 bytes in a row of 4. Both decoders have to accept it.
    const std::string s = encode(1, 1);
    ASSERT_FALSE(s.empty());
    std::unique_ptr<BuffArc> a(archiveOf(s));
    QZ::ScratchBuffer pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(QZ::decodeJpegToDib(*a, pixels, &w, &h, static_cast<int>(s.size())));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    Planes p;
    ASSERT_TRUE(p.decode(s));
    EXPECT_EQ(p.r.width, 1);
    EXPECT_EQ(p.r.height, 1);
}

TEST(MailJpeg, EmptyDamagedAndCutStreams)
{
    Planes p;
    EXPECT_FALSE(p.decode(std::string()));
    EXPECT_FALSE(p.decode("not a picture at all"));
    const std::string s = encode(40, 30);
    std::string damaged = s;
    // A JPEG stream starts with the bytes FF D8. Overwriting the second breaks the marker while
    // the rest of the stream stays intact.
    damaged[1] = 0x00; // no start of image
    EXPECT_FALSE(p.decode(damaged));
    // Cut in the middle of the picture's coded data: the full size all the
    // same.
    const size_t scan = s.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    Planes cut;
    // Keeps what precedes the marker and half of the rest: with the marker at 600 in 1000 bytes,
    // 800 remain. The decoder is told the shortened length.
    ASSERT_TRUE(cut.decode(s.substr(0, scan + (s.size() - scan) / 2)));
    EXPECT_EQ(cut.r.width, 40);
    EXPECT_EQ(cut.b.height, 30);
    // A plane whose size changes loses its bytes first.
    Planes sized;
    // Red already has the picture's size and storage while the other two planes are untouched, so
    // the check below looks at green, which the decode itself has to supply.
    sized.r = SkinPlane8(40, 30, 0);
    sized.r.allocate(true);
    ASSERT_TRUE(sized.decode(s));
    EXPECT_NE(sized.g.data, nullptr);
    AlignedBuf out;
    // Each refused call has one bad argument, here the null pixels and below the zero width; the
    // other values would pass.
    EXPECT_FALSE(QZ::encodeDibToJpeg(nullptr, 4, 4, out));
    const std::vector<uint8_t> dib = dibPicture(4, 4);
    EXPECT_FALSE(QZ::encodeDibToJpeg(dib.data(), 0, 4, out));
}

TEST(MailJpeg, DibBlocksHoldThePlanesAndStayInsideUpTo4096Bytes)
{
    for (int side : {32, 64}) {
        const std::string s = encode(side, side);
        Planes p;
        ASSERT_TRUE(p.decode(s));
        // The plane decode used an archive of its own, so this one starts again from the first
        // byte of the same stream.
        std::unique_ptr<BuffArc> a(archiveOf(s));
        QZ::ScratchBuffer pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(QZ::decodeJpegToDib(*a, pixels, &w, &h, static_cast<int>(s.size())));
        // 32 x 32 is 3072 bytes: the fixed area; 64 x 64 (12288) the heap.
        EXPECT_EQ(pixels.heap != nullptr, side == 64);
        // The alignment must hold for the fixed area as well as for the heap block.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels.bytes()) % 32, 0u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The planes count rows from the top and the block from the bottom, hence the
                // turned row index.
                const uint8_t *q = pixels.bytes() + strideOf(w) * (h - 1 - y) + x * 3;
                ASSERT_EQ(q[2], p.r.getValue(Pt(x, y)));
                ASSERT_EQ(q[1], p.g.getValue(Pt(x, y)));
                ASSERT_EQ(q[0], p.b.getValue(Pt(x, y)));
            }
    }
}

#ifndef _WIN32

// The command runs through the shell, so cjpeg and djpeg must be on its search path. A result of 0
// means success.
int run(const std::string &cmd) { return std::system(cmd.c_str()); }

TEST(MailJpegTools, PlaneDecodeEqualsDjpeg)
{
    QZTest::TempDir dir;
    // A stream of the reference encoder (a photograph-like noise picture
    // with chroma subsampling), and one of ours.
    std::string ppm = "P6\n53 41\n255\n";
    // The fixed seed makes the noise, and with it the picture, the same in every run. 53 x 41 is
    // no multiple of 8, so the blocks at the right and bottom edges are partly filled.
    uint32_t r = 99;
    for (int i = 0; i < 53 * 41 * 3; ++i) {
        r = r * 1664525 + 1013904223;
        // The column gives at most 52 * 4 = 208 and the top four bits of r add up to 15, so the
        // sum of 223 fits a byte.
        ppm += static_cast<char>((i / 3 % 53) * 4 + (r >> 28));
    }
    QZTest::writeFileBytes(dir.file("a.ppm"), ppm);
    ASSERT_EQ(run("cjpeg -outfile " + dir.file("theirs.jpg") + " " + dir.file("a.ppm")), 0);
    QZTest::writeFileBytes(dir.file("ours.jpg"), encode(53, 41));
    for (const char *name : {"theirs", "ours"}) {
        const std::string jpg = QZTest::readFileBytes(dir.file(std::string(name) + ".jpg"));
        Planes p;
        ASSERT_TRUE(p.decode(jpg)) << name;
        ASSERT_EQ(run("djpeg -pnm -outfile " + dir.file("b.ppm") + " " + dir.file(std::string(name) + ".jpg")), 0);
        // Rebuilds djpeg's output file from the planes: the same header, then rows from the top,
        // red-green-blue, without padding. The files can then be compared whole.
        std::string expect = "P6\n53 41\n255\n";
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 53; ++x)
                for (const SkinPlane8 *q : {&p.r, &p.g, &p.b})
                    expect += static_cast<char>(q->getValue(Pt(x, y)));
        EXPECT_EQ(QZTest::readFileBytes(dir.file("b.ppm")), expect) << name;
    }
}

TEST(MailJpegTools, EncoderEqualsCjpegAtQuality75)
{
    const int w = 45, h = 27;
    const std::vector<uint8_t> dib = dibPicture(w, h);
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Turns the block's bottom-up, blue-green-red rows into the top-down, red-green-blue
            // order of a PPM, leaving out the padding byte after the 135 pixel bytes.
            const uint8_t *q = &dib[strideOf(w) * (h - 1 - y) + x * 3];
            ppm += static_cast<char>(q[2]);
            ppm += static_cast<char>(q[1]);
            ppm += static_cast<char>(q[0]);
        }
    QZTest::TempDir dir;
    QZTest::writeFileBytes(dir.file("a.ppm"), ppm);
    ASSERT_EQ(run("cjpeg -quality 75 -outfile " + dir.file("a.jpg") + " " + dir.file("a.ppm")), 0);
    // The library's defaults are cjpeg's: the same tables, headers and
    // coded data, so the same bytes.
    EXPECT_EQ(encode(w, h), QZTest::readFileBytes(dir.file("a.jpg")));
}

#endif

#ifdef _WIN32

// The pixels of a device bitmap as a 24-bit block.
std::vector<uint8_t> bitmapPixels(HBITMAP b, int w, int h)
{
    // Returns the rows bottom-up with padding, the layout dibPicture makes, or an empty vector
    // when the bitmap could not be read in full. The bitmap stays the caller's.
    std::vector<uint8_t> p(strideOf(w) * h);
    // A 24-bit DIB needs no colour table, so the header alone can stand in for the BITMAPINFO.
    BITMAPINFOHEADER header = QZ::dibHeader24(w, h);
    HDC dc = ::CreateCompatibleDC(nullptr);
    const int rows =
        ::GetDIBits(dc, b, 0, static_cast<UINT>(h), p.data(), reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    ::DeleteDC(dc);
    // GetDIBits returns the number of rows it copied; fewer than h would leave zeros that look
    // like pixels.
    if (rows != h)
        p.clear();
    return p;
}

TEST(MailJpegBitmap, DecodedBitmapsEqualThePlaneDecode)
{
    for (int side : {32, 64}) {
        // Height and width differ, so exchanged dimensions would show.
        const std::string s = encode(side, side + 3);
        Planes p;
        ASSERT_TRUE(p.decode(s));
        std::unique_ptr<BuffArc> a(archiveOf(s));
        int w = 0, h = 0;
        HBITMAP b = QZ::decodeJpegToBitmap(*a, &w, &h, static_cast<int>(s.size()));
        ASSERT_TRUE(b);
        EXPECT_EQ(w, side);
        EXPECT_EQ(h, side + 3);
        // The pixels are copied out first, so the bitmap can be deleted before the asserts below,
        // which leave the test early on a failure.
        const std::vector<uint8_t> px = bitmapPixels(b, w, h);
        ::DeleteObject(b);
        ASSERT_FALSE(px.empty());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t *q = &px[strideOf(w) * (h - 1 - y) + x * 3];
                ASSERT_EQ(q[2], p.r.getValue(Pt(x, y))) << side << " " << x << "," << y;
                ASSERT_EQ(q[1], p.g.getValue(Pt(x, y)));
                ASSERT_EQ(q[0], p.b.getValue(Pt(x, y)));
            }
    }
    // An empty stream gives a null bitmap, and the size pointers may be null there.
    std::unique_ptr<BuffArc> empty(archiveOf(std::string()));
    EXPECT_EQ(QZ::decodeJpegToBitmap(*empty, nullptr, nullptr, 0), nullptr);
}

TEST(MailJpegBitmap, EncodesTheBitmapsPixels)
{
    // A 1 x 1 bitmap and back.
    for (int side : {1, 37}) {
        // Side 1 is the smallest case; side 37 has rows of 111 bytes padded to 112, so a wrong row
        // step would show.
        const std::string s = encode(side, side);
        std::unique_ptr<BuffArc> a(archiveOf(s));
        int w = 0, h = 0;
        HBITMAP b = QZ::decodeJpegToBitmap(*a, &w, &h, static_cast<int>(s.size()));
        ASSERT_TRUE(b);
        AlignedBuf out;
        ASSERT_TRUE(QZ::encodeBitmapToJpeg(b, w, h, out));
        // The same as coding the bitmap's pixel block directly.
        const std::vector<uint8_t> px = bitmapPixels(b, w, h);
        AlignedBuf direct;
        ASSERT_TRUE(QZ::encodeDibToJpeg(px.data(), w, h, direct));
        // The counts must agree first, since memcmp reads out.count bytes from both buffers.
        ASSERT_EQ(out.count, direct.count);
        EXPECT_EQ(std::memcmp(out.data, direct.data, static_cast<size_t>(out.count)), 0);
        Planes back;
        ASSERT_TRUE(back.decode(std::string(static_cast<const char *>(out.data), static_cast<size_t>(out.count))));
        EXPECT_EQ(back.r.width, side);
        EXPECT_EQ(back.r.height, side);
        ::DeleteObject(b);
    }
    AlignedBuf out;
    EXPECT_FALSE(QZ::encodeBitmapToJpeg(nullptr, 4, 4, out));
}

#endif

} // namespace
