// Bitmap records whose planes are one JPEG stream: written for a bitmap
// that carries a JPEG serializer at version 3 and above, read back into
// planes, the serializer gone after reading.
#include "framework/bitmap/jpeg/Serializer.h"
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

// Builds the picture both tests save. Each plane is a horizontal ramp, 60 plus twice the column
// plus 20 per plane, so the largest sample is 60 + 94 + 40 = 194. Nothing wraps in a byte, and the
// planes stay smooth enough for the small JPEG tolerance below.
std::unique_ptr<FBitmapRGB> photo()
{
    std::unique_ptr<FBitmapRGB> b(new FBitmapRGB(48, 32, 1, 8, true));
    for (int c = 0; c < 3; ++c) {
        Plane8 p(48, 32);
        p.allocate(false);
        for (int i = 0; i < 48 * 32; ++i)
            p.data[i] = static_cast<uint8_t>(60 + i % 48 * 2 + c * 20);
        b->childAt(c)->writeRect8(Pt(0, 0), Pt(0, 0), 48, 32, p, false);
    }
    SerializerJpeg *s = new SerializerJpeg();
    s->flags = 1;
    s->quality = 95;
    // The deleter names SerializerJpeg, so the object is destroyed through its own type whatever
    // type the holder points to.
    b->serializer.reset(s, [](SerializerJpeg *p) { delete p; });
    return b;
}

std::string bytes(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

TEST(JpegRecord, VersionThreeStoresOneStreamAndReadsBackWithoutTheSerializer)
{
    auto b = photo();
    struct Case {
        int version;
        bool jpeg;
    } cases[] = {{2, false}, {3, true}, {4, true}};
    for (const Case &c : cases) {
        BuffArc a;
        // The version must be set before save, because it decides the plane format. The same
        // archive is read back, so the reader sees the same version.
        a.version = c.version;
        b->save(a, nullptr, nullptr, nullptr);
        const std::string s = bytes(a);
        // FF D8 is the JPEG start-of-image marker and the next FF opens the following marker. The
        // explicit comparison with npos turns the search into the yes or no held in the case.
        EXPECT_EQ(s.find("\xFF\xD8\xFF") != std::string::npos, c.jpeg) << c.version;
        a.position = 0;
        std::unique_ptr<FBitmap> back(FBitmap::createFromRecord(a, nullptr, nullptr));
        ASSERT_TRUE(back) << c.version;
        // The read must end exactly at the end of the record, neither leaving bytes behind nor
        // running past them.
        EXPECT_EQ(a.position, a.size());
        EXPECT_FALSE(back->serializer);
        ASSERT_EQ(back->kind(), FBitmap::KindRGB);
        ASSERT_EQ(back->childCount(), 3);
        EXPECT_EQ(back->width, 48);
        // Quality 95 on a smooth picture stays within a few levels.
        Plane8 got(48, 32), want(48, 32);
        got.allocate(true);
        want.allocate(true);
        back->childAt(1)->readRect8(Pt(0, 0), Pt(0, 0), 48, 32, got);
        b->childAt(1)->readRect8(Pt(0, 0), Pt(0, 0), 48, 32, want);
        for (int i = 0; i < 48 * 32; ++i)
            ASSERT_NEAR(got.data[i], want.data[i], c.jpeg ? 6 : 0) << c.version << " at " << i;
    }
}

TEST(JpegRecord, StreamThatDoesNotFitThePlanesIsBadData)
{
    auto b = photo();
    BuffArc a;
    a.version = 3;
    b->save(a, nullptr, nullptr, nullptr);
    std::string s = bytes(a);
    // The green plane's bits word: 8 -> 0 leaves a slot the stream cannot
    // fill.
    const size_t jpeg = s.find("\xFF\xD8\xFF");
    ASSERT_NE(jpeg, std::string::npos);
    // Counts back from the stream: two 4-byte fields, then a 12-byte entry, then 4 forward into
    // it, which is 16 bytes before the marker. The assertion on the value 8 catches a change of
    // layout before the wrong byte is damaged.
    const size_t bitsAt = jpeg - 4 - 4 - 12 + 4;
    ASSERT_EQ(s[bitsAt], 8);
    s[bitsAt] = 0;
    BuffArc damaged;
    damaged.write(s.data(), static_cast<int>(s.size()));
    damaged.position = 0;
    EXPECT_THROW(FBitmap::createFromRecord(damaged, nullptr, nullptr), Err);
}

} // namespace
