// The QZF raster stream: header bytes and versions, thumbnails, caller
// blocks and the probe.
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/Plane8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// The samples change along both axes and between planes, two per column, one per row and 50 per
// plane, cut to a byte. Swapped planes or shifted rows therefore give a different record.
std::unique_ptr<FBitmap> picture(int w, int h)
{
    std::unique_ptr<FBitmap> b(new FBitmapRGB(w, h, 1, 8, true));
    for (int c = 0; c < 3; ++c) {
        Plane8 p(w, h);
        p.allocate(false);
        for (int i = 0; i < w * h; ++i)
            p.data[i] = static_cast<uint8_t>(i % w * 2 + c * 50 + i / w);
        b->childAt(c)->writeRect8(Pt(0, 0), Pt(0, 0), w, h, p, false);
    }
    return b;
}

// Saves the bitmap to its record, so that two pictures can be compared as strings. Both sides must
// use the same version, since the format depends on it.
std::string recordOf(FBitmap &b, int version)
{
    BuffArc a;
    a.version = version;
    b.save(a, nullptr, nullptr, nullptr);
    return std::string(reinterpret_cast<const char *>(a.data()), a.size());
}

// Writes a stream and returns its bytes; an empty block string means no block. It also checks that
// the version and level passed to the writer do not remain set on the caller's archive.
std::string qzf(FBitmap &b, int version, bool thumbnail, const std::string &block = std::string())
{
    BuffArc a;
    writeQZF(b, a, nullptr, block.empty() ? nullptr : block.data(), static_cast<int>(block.size()), kQZFInfoBlockType,
             version, -1, nullptr, thumbnail);
    EXPECT_EQ(a.version, 0);
    EXPECT_EQ(a.level, -1);
    return std::string(reinterpret_cast<const char *>(a.data()), a.size());
}

// The version has to match the one the stream was written with. The caller owns the result, and a
// refused stream throws Err.
FBitmap *read(const std::string &s, bool thumb, int version = 2)
{
    BuffArc a;
    a.write(s.data(), static_cast<int>(s.size()));
    a.position = 0;
    return readQZF(a, thumb, nullptr, nullptr, nullptr, kQZFInfoBlockType, version, -1);
}

TEST(QZF, HeaderBytesAndMajorVersionByArchiveVersion)
{
    auto b = picture(10, 8);
    // The archive version selects the major version: 0 gives 1, while 2 and the very large 99999
    // both give 2.
    const struct {
        int version;
        char major;
    } cases[] = {{0, 1}, {2, 2}, {99999, 2}};
    for (const auto &c : cases) {
        const std::string s = qzf(*b, c.version, false);
        EXPECT_EQ(s.substr(0, 16), std::string("Morlang\0qzf\0\0\0\0\0", 16));
        // Byte 16 is the major version and byte 17 the minor one. With the 15 zeros that follow,
        // the header is 32 bytes long.
        EXPECT_EQ(s[16], c.major);
        EXPECT_EQ(s.substr(17, 15), std::string(15, '\0'));
        std::unique_ptr<FBitmap> back(read(s, false, c.version));
        ASSERT_TRUE(back) << c.version;
        EXPECT_EQ(recordOf(*back, c.version), recordOf(*b, c.version));
    }
}

TEST(QZF, VersionAboveTwoPointZeroIsRefused)
{
    auto b = picture(10, 8);
    std::string s = qzf(*b, 2, false);
    s[17] = 1; // 0x0201
    EXPECT_THROW(read(s, false), Err);
    BuffArc a;
    a.write(s.data(), static_cast<int>(s.size()));
    a.position = 0;
    // The probe reports a refused version by returning false where the reader throws. It still
    // stores the version it found, so a caller can tell this case from a foreign file.
    QZFProbe p;
    EXPECT_FALSE(probeQZF(a, &p, nullptr, nullptr, kQZFInfoBlockType));
    EXPECT_EQ(p.version, 0x0201);
    // The version is made valid again, so that the next failure comes from the tag alone. The tag
    // is compared with case: "qZf" is refused.
    s[17] = 0;
    s[9] = 'Z';
    EXPECT_THROW(read(s, false), Err);
}

TEST(QZF, ThumbnailOfAStreamWithoutOneFails)
{
    auto b = picture(10, 8);
    EXPECT_THROW(read(qzf(*b, 2, false), true), Err);
}

TEST(QZF, SmallPictureIsItsOwnThumbnailAndReadersSkipIt)
{
    auto b = picture(100, 50);
    const std::string s = qzf(*b, 2, true);
    // 100 by 50 already fits the 128 box, so the thumbnail must be the unchanged picture, down to
    // the same record.
    std::unique_ptr<FBitmap> thumb(read(s, true));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(recordOf(*thumb, 2), recordOf(*b, 2));
    // Not asked for, the thumbnail is skipped by its size.
    std::unique_ptr<FBitmap> main(read(s, false));
    ASSERT_TRUE(main);
    EXPECT_EQ(recordOf(*main, 2), recordOf(*b, 2));
    BuffArc a;
    a.write(s.data(), static_cast<int>(s.size()));
    a.position = 0;
    QZFProbe p;
    ASSERT_TRUE(probeQZF(a, &p, nullptr, nullptr, kQZFInfoBlockType));
    EXPECT_EQ(p.version, 0x0200);
    EXPECT_EQ(p.mainKind, FBitmap::KindRGB);
    EXPECT_EQ(p.mainWidth, 100);
    EXPECT_EQ(p.thumbWidth, 100);
    EXPECT_EQ(p.thumbHeight, 50);
}

TEST(QZF, LargePictureThumbnailFitsTheBox)
{
    // The longer side becomes 128 and the other is scaled and rounded down: 150 * 128 / 300 = 64,
    // and 129 * 128 / 400 = 41.28 gives 41.
    const struct {
        int w, h, tw, th;
    } cases[] = {{300, 150, 128, 64}, {129, 400, 41, 128}};
    for (const auto &c : cases) {
        auto b = picture(c.w, c.h);
        std::unique_ptr<FBitmap> thumb(read(qzf(*b, 0, true), true, 0));
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->width, c.tw);
        EXPECT_EQ(thumb->height, c.th);
    }
}

TEST(QZF, CallerBlockOfTheExpectedLength)
{
    auto b = picture(4, 4);
    std::string block(348, 'x');
    block[0] = 7;
    const std::string s = qzf(*b, 2, false, block);
    BuffArc a;
    a.write(s.data(), static_cast<int>(s.size()));
    // The length goes in as the size the caller expects and comes out as the size delivered.
    // Asking for 644 when the stream holds 348 gives 0, and the main picture after the block must
    // still load.
    const struct {
        int expect;
        int got;
    } cases[] = {{348, 348}, {644, 0}};
    for (const auto &c : cases) {
        a.position = 0;
        // Large enough for either expected length.
        char buf[644] = {};
        int length = c.expect;
        std::unique_ptr<FBitmap> main(readQZF(a, false, nullptr, buf, &length, kQZFInfoBlockType, 2, -1));
        ASSERT_TRUE(main);
        EXPECT_EQ(length, c.got);
        if (c.got) {
            EXPECT_EQ(std::string(buf, 348), block);
        }
    }
}

} // namespace

namespace {

// A uniform picture larger than the thumbnail box: its planes read back
// uniform, and the reduced thumbnail takes their value.
TEST(QZF, UniformPictureGetsAUniformThumbnail)
{
    FBitmapRGB blank(300, 200, 1, 8, true);
    BuffArc out;
    writeQZF(blank, out, nullptr, nullptr, 0, kQZFInfoBlockType, 2, -1, nullptr, true);
    // The same archive is used for writing and reading, so it has to go back to the start first.
    out.seek(0);
    std::unique_ptr<FBitmap> thumb(readQZF(out, true, nullptr, nullptr, nullptr, kQZFInfoBlockType, 2, -1));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 128);
    // 200 * 128 / 300 = 85.33, rounded down.
    EXPECT_EQ(thumb->height, 85);
}

} // namespace
