// JPEG storage of layer pixels: the plane coders against the library's own
// command-line coders (host), the serializer record, the byte limit of a
// record's stream and the target checks of the decoder.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/jpeg/Serializer.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"
#include "framework/core/Progress.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;


// A smooth picture (JPEG's good case), so that a small error bound holds.
Plane8 patternPlane(int c, int w, int h)
{
    // Needs w and h above 1, since the ramps divide by w - 1 and h - 1. The first sample is 30 +
    // 10c and the last 220 + 10c, so even the fourth plane ends at 250 and the byte cast does not
    // wrap.
    Plane8 p(w, h);
    p.allocate(false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.data[y * w + x] = static_cast<uint8_t>(30 + x * 150 / (w - 1) + y * 40 / (h - 1) + c * 10);
    return p;
}

// A container (or plane) of `planes` 8-bit planes filled from patternPlane.
std::unique_ptr<FBitmap> patternBitmap(int planes, int w, int h)
{
    std::unique_ptr<FBitmap> b;
    if (planes == 1)
        b.reset(FBitmap::newPlane(w, h, 1, 8, nullptr));
    else if (planes == 4)
        b.reset(new FBitmapCMYK(w, h, 1, 8, true));
    else
        b.reset(new FBitmapRGB(w, h, 1, 8, true));
    for (int c = 0; c < planes; ++c) {
        FBitmap *p = planes == 1 ? b.get() : b->childAt(c);
        Plane8 src = patternPlane(c, w, h);
        p->writeRect8(Pt(0, 0), Pt(0, 0), w, h, src, false);
    }
    return b;
}

// Reads through readRect8, so planes compare by sample values whatever form their tiles have, and
// copies the result before the Plane8 goes out of scope.
std::vector<uint8_t> planeBytes(FBitmap *p)
{
    Plane8 out(p->width, p->height);
    out.allocate(true);
    p->readRect8(Pt(0, 0), Pt(0, 0), p->width, p->height, out);
    return std::vector<uint8_t>(out.data, out.data + p->width * p->height);
}

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// The quantisation tables (DQT segment bodies) of a stream, in order.
std::vector<std::string> quantTables(const std::string &s)
{
    std::vector<std::string> out;
    // Skips the two-byte start marker. Each segment after it is FF, a marker byte and a big-endian
    // length that counts its own two bytes. For a table segment with length 67 the body is 65
    // bytes from i + 4, and the next segment is at i + 69.
    size_t i = 2;
    while (i + 4 <= s.size() && static_cast<uint8_t>(s[i]) == 0xFF) {
        const uint8_t m = static_cast<uint8_t>(s[i + 1]);
        const size_t len = (static_cast<uint8_t>(s[i + 2]) << 8) | static_cast<uint8_t>(s[i + 3]);
        if (m == 0xDB)
            out.push_back(s.substr(i + 4, len - 2));
        // After the scan header comes entropy-coded data that has no segment lengths, so the walk
        // cannot go on past it.
        if (m == 0xDA)
            break;
        i += 2 + len;
    }
    return out;
}

// A negative limit means the whole string, while 0 is passed on as a real limit. The result is a
// new bitmap for the caller to own, or target itself, which must then not be deleted through it.
FBitmap *decodeBytes(const std::string &bytes, FBitmap *target, int limit)
{
    MemArc a(const_cast<char *>(bytes.data()), static_cast<int>(bytes.size()));
    return decodeJpegPlanes(a, nullptr, target, limit < 0 ? static_cast<int>(bytes.size()) : limit);
}

std::string encodeBitmap(FBitmap &b, const SerializerJpeg *s)
{
    BuffArc out;
    EXPECT_TRUE(encodeJpegPlanes(b, out, s, nullptr));
    return bytesOf(out);
}

TEST(JpegPlanes, DecodesGreyCmykAndYcbcrIntoOneFourAndThreePlanes)
{
    struct Case {
        int planes;
        int expectKind;
    } cases[] = {{1, FBitmap::Kind8Bit}, {3, FBitmap::KindRGB}, {4, FBitmap::KindCMYK}};
    for (const Case &c : cases) {
        auto src = patternBitmap(c.planes, 70, 130);
        const std::string stream = encodeBitmap(*src, nullptr);
        std::unique_ptr<FBitmap> got(decodeBytes(stream, nullptr, -1));
        ASSERT_TRUE(got) << c.planes;
        EXPECT_EQ(got->kind(), c.expectKind);
        EXPECT_EQ(got->width, 70);
        EXPECT_EQ(got->height, 130);
        const int n = c.planes == 1 ? 1 : got->childCount();
        ASSERT_EQ(n, c.planes);
        for (int i = 0; i < n; ++i) {
            const auto a = planeBytes(c.planes == 1 ? src.get() : src->childAt(i));
            const auto b = planeBytes(c.planes == 1 ? got.get() : got->childAt(i));
            long err = 0;
            for (size_t k = 0; k < a.size(); ++k)
                err += std::abs(a[k] - b[k]);
            // The integer division drops the fraction: 70 * 130 = 9100 samples pass with an error
            // sum of up to 36399, a mean just under 4.
            EXPECT_LE(err / static_cast<long>(a.size()), 3) << c.planes << " plane " << i;
        }
    }
}

TEST(JpegPlanes, TargetThatDisagreesWithTheStreamIsRefused)
{
    auto src = patternBitmap(3, 40, 30);
    const std::string stream = encodeBitmap(*src, nullptr);
    // Size, plane count and missing planes each refuse; the right target takes it.
    FBitmapRGB small(20, 30, 1, 8, true);
    EXPECT_EQ(decodeBytes(stream, &small, -1), nullptr);
    FBitmapCMYK four(40, 30, 1, 8, true);
    EXPECT_EQ(decodeBytes(stream, &four, -1), nullptr);
    std::unique_ptr<FBitmap> grey(FBitmap::newPlane(40, 30, 1, 8, nullptr));
    EXPECT_EQ(decodeBytes(stream, grey.get(), -1), nullptr);
    FBitmapRGB empty(40, 30, 1, 8, false);
    EXPECT_EQ(decodeBytes(stream, &empty, -1), nullptr);
    FBitmapRGB right(40, 30, 1, 8, true);
    // Success hands back the target's own address, not a copy, so this result must not go into a
    // unique_ptr; right lives on the stack.
    EXPECT_EQ(decodeBytes(stream, &right, -1), &right);
    EXPECT_EQ(planeBytes(right.childAt(2)), planeBytes(std::unique_ptr<FBitmap>(decodeBytes(stream, nullptr, -1))->childAt(2)));
}

TEST(JpegPlanes, StreamCutByTheLimitEndsWithAnInsertedEndMarker)
{
    auto src = patternBitmap(3, 200, 200);
    std::string stream = encodeBitmap(*src, nullptr);
    // The limit is fixed before the tail is added, so readable bytes lie behind it, and a decoder
    // that took too many would leave position beyond limit.
    const int limit = static_cast<int>(stream.size()) / 2;
    stream += "tail";
    MemArc a(const_cast<char *>(stream.data()), static_cast<int>(stream.size()));
    std::unique_ptr<FBitmap> got(decodeJpegPlanes(a, nullptr, nullptr, limit));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 200);
    // Exactly the limit is taken, so the record reader stays in step.
    EXPECT_EQ(a.position, limit);
}

TEST(JpegPlanes, DamagedAndEmptyStreamsFail)
{
    auto src = patternBitmap(1, 64, 64);
    std::string stream = encodeBitmap(*src, nullptr);
    // The third case is a frame header claiming five components while its length of 11 has room
    // for one: 8 + 3 * 1. Its size is given because the literal holds zero bytes, at the first of
    // which the string would otherwise end.
    const std::string cases[] = {
        "",
        "\xFF\xD8",
        std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x05\x01\x11\x00", 15),
        stream.substr(0, 100),
        "not a jpeg stream at all",
    };
    for (const std::string &c : cases) {
        std::unique_ptr<FBitmap> got(decodeBytes(c, nullptr, -1));
        // Either refused, or (the cut stream) ended early: never a crash.
        if (got) {
            EXPECT_EQ(got->width, 64);
        }
    }
    EXPECT_EQ(decodeBytes("", nullptr, 0), nullptr);
}

// Cancels after a few rows: the decoder gives none and closes its stages.
class CancelAfter : public Progress {
public:
    explicit CancelAfter(int rows) : rows_(rows) {}
    void advance(int) override
    {
        if (--rows_ < 0)
            throw ErrCancelled;
    }
    int beginStage(int, const char *) override { return ++depth; }
    void endStage() override { --depth; }
    // Stages begun and not yet ended. It has to be 0 after a cancel, which needs endStage to run
    // even when advance throws in the middle of a stage.
    int depth = 0;

private:
    int rows_;
};

TEST(JpegPlanes, CancelInsideTheDecoderGivesNoneAndClosesItsStages)
{
    auto src = patternBitmap(3, 64, 100);
    const std::string stream = encodeBitmap(*src, nullptr);
    MemArc a(const_cast<char *>(stream.data()), static_cast<int>(stream.size()));
    CancelAfter p(10);
    EXPECT_EQ(decodeJpegPlanes(a, &p, nullptr, static_cast<int>(stream.size())), nullptr);
    EXPECT_EQ(p.depth, 0);
    BuffArc out;
    // A new counter, as p is used up and would throw on its first call. Ten calls pass and the
    // eleventh throws; the encoder must report that as false and not let ErrCancelled out.
    CancelAfter q(10);
    EXPECT_FALSE(encodeJpegPlanes(*src, out, nullptr, &q));
    EXPECT_EQ(q.depth, 0);
}

TEST(Serializer, RecordRoundTripAndOtherVersionsSkipped)
{
    SerializerJpeg s;
    s.flags = 0x10001;
    s.quality = 90;
    s.words1[2] = -5;
    s.bytes3[3] = 7;
    s.longs6[1] = 123456;
    BuffArc a;
    s.writeRecord(a);
    // A marker behind the record: reading it back at the end shows that create() consumed the
    // record exactly, trailing zero words included.
    a.writeInt32(0x5A5A5A5A);
    // version, length, 32 bytes of fields, four zero words.
    ASSERT_EQ(a.size(), 8 + 32 + 16 + 4);
    a.position = 0;
    std::unique_ptr<Serializer> back(Serializer::create(a));
    ASSERT_TRUE(back);
    const SerializerJpeg *j = static_cast<SerializerJpeg *>(back.get());
    EXPECT_TRUE(j->usesQuality());
    EXPECT_EQ(j->quality, 90);
    EXPECT_EQ(j->words1[2], -5);
    EXPECT_EQ(j->bytes3[3], 7);
    EXPECT_EQ(j->longs6[1], 123456);
    EXPECT_EQ(a.readInt32(), 0x5A5A5A5A);

    // The length of 5 matches the body, so a reader that does not take version 2 can skip it and
    // return null with the position on the 77.
    BuffArc v2;
    v2.writeInt32(2);
    v2.writeInt32(5);
    v2.write("abcde", 5);
    v2.writeInt32(77);
    v2.position = 0;
    EXPECT_EQ(Serializer::create(v2), nullptr);
    EXPECT_EQ(v2.readInt32(), 77);

    // A body that claims fewer bytes than its fields take is bad data.
    BuffArc shortBody;
    shortBody.writeInt32(1);
    shortBody.writeInt32(10);
    // Eighty bytes follow, more than the 32 the fields take, so the throw comes from the claimed
    // length of 10 and not from the end of the data.
    for (int i = 0; i < 20; ++i)
        shortBody.writeInt32(0);
    shortBody.position = 0;
    EXPECT_THROW(Serializer::create(shortBody), Err);
}

TEST(Serializer, QualityFlagChoosesTheStreamTables)
{
    auto src = patternBitmap(3, 32, 32);
    SerializerJpeg q90;
    q90.flags = 1;
    q90.quality = 90;
    SerializerJpeg noFlag;
    // A quality without the flag must have no effect, so these tables have to equal those of a
    // null serializer.
    noFlag.quality = 90;
    const auto t90 = quantTables(encodeBitmap(*src, &q90));
    const auto tDefault = quantTables(encodeBitmap(*src, nullptr));
    EXPECT_EQ(quantTables(encodeBitmap(*src, &noFlag)), tDefault);
    EXPECT_NE(t90, tDefault);
}

#ifndef _WIN32
// ---- Against the library's own command-line coders -------------------------

std::string ppm(int w, int h, const std::vector<const uint8_t *> &planes)
{
    // For 123 x 77 the header is 3 + 7 + 4 = 14 bytes, the offset at which the test of the buffer
    // output starts comparing samples. Other sizes may give other lengths.
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int i = 0; i < w * h; ++i)
        for (const uint8_t *p : planes)
            s.push_back(static_cast<char>(p[i]));
    return s;
}

// The status is 0 only if the command ran and succeeded, so a host without djpeg or cjpeg fails
// the ASSERTs and does not skip the tests.
int run(const std::string &cmd) { return std::system(cmd.c_str()); }

TEST(JpegTools, BufferOutputDecodesWithTheReferenceDecoder)
{
    const int w = 123, h = 77;
    Plane8 r = patternPlane(0, w, h), g = patternPlane(1, w, h), b = patternPlane(2, w, h);
    AlignedBuf out;
    ASSERT_TRUE(encodeJpegToBuffer(r, g, b, out));
    QZTest::TempDir dir;
    QZTest::writeFileBytes(dir.file("a.jpg"), std::string(static_cast<char *>(out.data), out.count));
    ASSERT_EQ(run("djpeg -pnm -outfile " + dir.file("a.ppm") + " " + dir.file("a.jpg")), 0);
    const std::string expect = ppm(w, h, {r.data, g.data, b.data});
    const std::string got = QZTest::readFileBytes(dir.file("a.ppm"));
    ASSERT_EQ(got.size(), expect.size());
    ASSERT_EQ(got.substr(0, 14), expect.substr(0, 14));
    // The library's default quality (75) on a smooth picture: a mean error
    // of at most 2 and no sample off by more than 24.
    long sum = 0;
    int worst = 0;
    for (size_t i = 14; i < got.size(); ++i) {
        // Through uint8_t, as char may be signed: bytes 0x7F and 0x80 would otherwise differ by
        // 255 instead of 1.
        const int d = std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(expect[i]));
        sum += d;
        worst = std::max(worst, d);
    }
    EXPECT_LE(sum / static_cast<long>(got.size() - 14), 2);
    EXPECT_LE(worst, 24);
    // Unequal planes are refused.
    Plane8 narrow = patternPlane(1, w - 1, h);
    EXPECT_FALSE(encodeJpegToBuffer(r, narrow, b, out));
}

TEST(JpegTools, Quality90TablesEqualTheReferenceEncoders)
{
    auto src = patternBitmap(3, 48, 40);
    SerializerJpeg q;
    q.flags = 1;
    q.quality = 90;
    const std::string ours = encodeBitmap(*src, &q);
    const auto r = planeBytes(src->childAt(0)), g = planeBytes(src->childAt(1)), b = planeBytes(src->childAt(2));
    QZTest::TempDir dir;
    QZTest::writeFileBytes(dir.file("a.ppm"), ppm(48, 40, {r.data(), g.data(), b.data()}));
    ASSERT_EQ(run("cjpeg -quality 90 -outfile " + dir.file("a.jpg") + " " + dir.file("a.ppm")), 0);
    const auto theirs = quantTables(QZTest::readFileBytes(dir.file("a.jpg")));
    // Two empty lists would compare equal, so the tables must be there before the comparison
    // counts.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(quantTables(ours), theirs);
}

TEST(JpegTools, ReferenceStreamsDecodeIntoTheirPlanes)
{
    auto src = patternBitmap(3, 50, 20);
    const auto r = planeBytes(src->childAt(0)), g = planeBytes(src->childAt(1)), b = planeBytes(src->childAt(2));
    QZTest::TempDir dir;
    QZTest::writeFileBytes(dir.file("a.ppm"), ppm(50, 20, {r.data(), g.data(), b.data()}));
    // The three options make cjpeg store YCbCr, one grey component, and RGB without conversion;
    // the first and last must both come out as an RGB bitmap.
    struct Case {
        const char *options;
        int kind;
    } cases[] = {{"", FBitmap::KindRGB}, {"-grayscale", FBitmap::Kind8Bit}, {"-rgb", FBitmap::KindRGB}};
    for (const Case &c : cases) {
        ASSERT_EQ(run(std::string("cjpeg ") + c.options + " -outfile " + dir.file("a.jpg") + " " + dir.file("a.ppm")),
                  0);
        std::unique_ptr<FBitmap> got(decodeBytes(QZTest::readFileBytes(dir.file("a.jpg")), nullptr, -1));
        ASSERT_TRUE(got) << c.options;
        EXPECT_EQ(got->kind(), c.kind) << c.options;
        EXPECT_EQ(got->width, 50);
        EXPECT_EQ(got->height, 20);
    }
}
#endif

} // namespace
