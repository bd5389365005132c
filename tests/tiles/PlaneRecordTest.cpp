// Plane record and plane block codec: the tie rules, block order, round
// trips, the reader's tolerance of extensions and skipped modes, refusal of
// records that do not add up, cancellation through the progress, and
// copy-on-write identity of the planes involved.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"
#include "framework/core/Progress.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

struct ReadArc {
    explicit ReadArc(const std::vector<uint8_t> &bytes)
    {
        arc.write(bytes.data(), static_cast<int>(bytes.size()));
        arc.seek(0);
    }
    bool consumed() { return arc.tell() == arc.size(); }
    BuffArc arc;
};

std::vector<uint8_t> bytesOf(BuffArc &arc) { return std::vector<uint8_t>(arc.data(), arc.data() + arc.size()); }
std::string hexOf(const std::vector<uint8_t> &v) { return toHex(v.data(), static_cast<int>(v.size())); }

std::vector<uint8_t> encode(int bw, int bh, const std::vector<uint8_t> &s)
{
    std::vector<uint8_t> out(static_cast<size_t>(bw * bh + 2), 0xEE);
    out.resize(static_cast<size_t>(Plane8::encodeBlock(bw, bh, s.data(), out.data())));
    return out;
}

std::vector<uint8_t> decode(int bw, int bh, const std::vector<uint8_t> &coded)
{
    ReadArc in(coded);
    std::vector<uint8_t> out(static_cast<size_t>(bw * bh), 0x5A);
    Plane8::decodeBlock(bw, bh, out.data(), in.arc);
    EXPECT_TRUE(in.consumed());
    return out;
}

// Ten 00 and six C8.
std::vector<uint8_t> tenAndSix()
{
    std::vector<uint8_t> s(16, 0);
    for (int i = 10; i < 16; ++i)
        s[i] = 0xC8;
    return s;
}

// A plane with samples of its own, copied from s (width x height).
Plane8 planeOf(int width, int height, const std::vector<uint8_t> &s, uint8_t constant = 0)
{
    Plane8 p(width, height, constant);
    p.allocate(false);
    std::memcpy(p.data, s.data(), s.size());
    return p;
}

std::vector<uint8_t> record(const Plane8 &p)
{
    BuffArc out;
    p.write(out, nullptr);
    return bytesOf(out);
}

TEST(PlaneRecord, TiesKeepTheLowerMethod)
{
    // 12 runs alternating 0 and C8 in 16 samples: the change mask costs
    // 2 + 12 + 2 = 16, exactly raw.
    std::vector<uint8_t> s;
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < (r < 4 ? 2 : 1); ++k)
            s.push_back(r % 2 ? 0xC8 : 0);
    ASSERT_EQ(Tile8::changeMaskSize(16, s.data()) + 2, 16);
    std::vector<uint8_t> coded = encode(16, 1, s);
    EXPECT_EQ(coded.size(), 18u);
    EXPECT_EQ(coded[1], 0);

    // Change mask and predictor both cost 31: the change mask is written.
    const std::vector<uint8_t> tie = {0, 100, 1, 3, 3, 100, 2, 100, 3, 100, 2, 0, 0, 2, 3, 2,
                                      3, 3, 100, 1, 100, 1, 1, 1, 0, 1, 2, 1, 1, 100, 100, 2};
    std::vector<int32_t> residuals(4095);
    int estimate = 0;
    Tile8::planPredictor(32, 1, tie.data(), residuals.data(), &estimate);
    ASSERT_EQ(estimate + 4, 31);
    ASSERT_EQ(Tile8::changeMaskSize(32, tie.data()) + 2, 31);
    coded = encode(32, 1, tie);
    EXPECT_TRUE(coded[1] == 1 || coded[1] == 4) << int(coded[1]);
    EXPECT_EQ(decode(32, 1, coded), tie);
}

// Blocks follow row of blocks by row of blocks, the last ones narrower.
TEST(PlaneRecord, BlockOrderAndEdgeBlocks)
{
    std::vector<uint8_t> s(70 * 2);
    for (int i = 0; i < 140; ++i)
        s[i] = static_cast<uint8_t>((i % 70) < 64 ? 1 : 2);
    const std::vector<uint8_t> bytes = record(planeOf(70, 2, s));
    // 22 bytes of head, a 64 x 2 fill, a 6 x 2 fill, the trail.
    EXPECT_EQ(hexOf(std::vector<uint8_t>(bytes.begin() + 18, bytes.end())), "06 00 00 00 00 7F 01 00 7F 02 00 00 00 00");

    // A plane whose samples are all equal writes one fill block per block
    // and reads back with samples (written 1), not as a uniform plane.
    Plane8 flat = planeOf(130, 65, std::vector<uint8_t>(130 * 65, 9));
    flat.written = 0;
    const std::vector<uint8_t> flatBytes = record(flat);
    EXPECT_EQ(flatBytes.size(), 26u + 6 * 3);
    ReadArc in(flatBytes);
    Plane8 back(in.arc, nullptr);
    ASSERT_NE(back.data, nullptr);
    EXPECT_EQ(back.written, 1);
    EXPECT_EQ(back.data[130 * 65 - 1], 9);
}

TEST(PlaneRecord, RoundTripsOfManySizes)
{
    std::mt19937 rng(17);
    const int sizes[][2] = {{1, 1}, {64, 64}, {65, 1}, {1, 65}, {63, 65}, {200, 130}, {129, 3}};
    for (const auto &size : sizes) {
        for (Texture t : {Texture::Noise, Texture::Walk, Texture::Runs}) {
            const int w = size[0], h = size[1];
            const std::vector<uint8_t> s = texture<uint8_t>(rng, w * h, t, 3);
            const Plane8 p = planeOf(w, h, s, 0x33);
            const std::vector<uint8_t> bytes = record(p);
            EXPECT_EQ(record(p), bytes); // deterministic
            ReadArc in(bytes);
            Plane8 back(in.arc, nullptr);
            EXPECT_TRUE(in.consumed());
            ASSERT_NE(back.data, nullptr);
            EXPECT_EQ(back.constant, 0x33);
            EXPECT_EQ(std::vector<uint8_t>(back.data, back.data + w * h), s) << w << "x" << h;
        }
    }
}

// What the writer never produces but the reader takes.
TEST(PlaneRecord, ReaderSkipsExtensionsAndUnusedModes)
{
    struct Case {
        const char *name;
        const char *bytes;
        bool samples;
        uint8_t constant, written;
    } cases[] = {
        {"lead and trail extensions", "02 00 00 00 AA BB 01 00 00 00 04 00 00 00 01 00 00 00 07 00 03 00 00 00 "
                                      "00 7F 05 01 00 00 00 CC",
         true, 7, 1},
        {"mode 5 is mode 1", "00 00 00 00 05 00 00 00 04 00 00 00 01 00 00 00 07 00 03 00 00 00 00 7F 05 00 00 00 00",
         true, 7, 1},
        {"mode 2 data skipped", "00 00 00 00 02 00 00 00 04 00 00 00 01 00 00 00 07 00 03 00 00 00 11 22 33 00 00 00 00",
         false, 7, 0},
        {"mode 3 data skipped", "00 00 00 00 03 00 00 00 04 00 00 00 01 00 00 00 07 01 01 00 00 00 11 00 00 00 00",
         false, 7, 1},
        {"reserved byte ignored", "00 00 00 00 01 00 00 00 04 00 00 00 01 00 00 00 07 00 03 00 00 00 "
                                  "5A 7F 05 00 00 00 00",
         true, 7, 1},
        {"raw mode 0", "00 00 00 00 00 00 00 00 04 00 00 00 01 00 00 00 07 00 04 00 00 00 05 05 05 05 00 00 00 00",
         true, 7, 1},
        {"no data in mode 1", "00 00 00 00 01 00 00 00 04 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 00 00",
         false, 7, 0},
    };
    for (const Case &c : cases) {
        ReadArc in(hexBytes(c.bytes));
        Plane8 p(in.arc, nullptr);
        EXPECT_TRUE(in.consumed()) << c.name;
        EXPECT_EQ(p.width, 4) << c.name;
        EXPECT_EQ(p.height, 1) << c.name;
        EXPECT_EQ(p.constant, c.constant) << c.name;
        EXPECT_EQ(p.written, c.written) << c.name;
        EXPECT_EQ(p.data != nullptr, c.samples) << c.name;
        if (p.data) {
            EXPECT_EQ(p.data[0], 5) << c.name;
            EXPECT_EQ(p.data[3], 5) << c.name;
        }
    }
}

// Records that do not add up are refused, and the plane is left without
// samples.
TEST(PlaneRecord, BadRecordsAreRefused)
{
    // Head of a 4 x 1 plane in the given mode with data size S.
    auto head = [](const char *mode, const char *size) {
        return std::string("00 00 00 00 ") + mode + " 00 00 00 04 00 00 00 01 00 00 00 07 00 " + size;
    };
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"mode 0 with fewer bytes than samples", head("00", "03 00 00 00") + " 05 05 05 00 00 00 00"},
        {"mode 0 with more bytes than samples", head("00", "05 00 00 00") + " 05 05 05 05 05 00 00 00 00"},
        {"mode 1 data longer than its blocks", head("01", "04 00 00 00") + " 00 7F 05 00 00 00 00 00"},
        {"mode 1 data shorter than its blocks", head("01", "02 00 00 00") + " 00 00 00 00 00 00"},
        {"method 3", head("01", "06 00 00 00") + " 00 03 00 00 00 00 00 00 00 00"},
        {"method 0x80", head("01", "03 00 00 00") + " 00 80 00 00 00 00 00"},
        {"change mask data above the block buffer", head("01", "07 00 00 00") + " 00 01 01 20 80 05 00"},
        {"predictor data above the block buffer", head("01", "09 00 00 00") + " 00 02 28 23 00 00 02 05 00"},
        {"predictor length negative", head("01", "06 00 00 00") + " 00 02 FF FF FF FF"},
        {"data size beyond the archive", head("01", "00 00 00 40") + " 00 7F 05"},
        {"missing trail", head("01", "03 00 00 00") + " 00 7F 05"},
        {"negative lead length", "FF FF FF FF 01 00 00 00 04 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 00 00"},
        {"negative width", "00 00 00 00 01 00 00 00 FC FF FF FF 01 00 00 00 07 00 00 00 00 00 00 00 00 00"},
        {"data for a plane of no samples",
         "00 00 00 00 01 00 00 00 00 00 00 00 05 00 00 00 07 00 03 00 00 00 00 7F 05 00 00 00 00"},
        // 40000 x 40000 samples claimed, backed by three bytes.
        {"huge plane, little data",
         "00 00 00 00 01 00 00 00 40 9C 00 00 40 9C 00 00 07 00 00 00 00 10 00 7F 05 00 00 00 00"},
    };
    for (const Case &c : cases) {
        ReadArc in(hexBytes(c.bytes));
        Plane8 p(4, 1, 0);
        p.allocate(true);
        try {
            p.read(in.arc, nullptr);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << c.name;
        }
        // A refused record leaves the plane as it was.
        EXPECT_TRUE(p.width == 4 && p.height == 1 && p.data && p.data[3] == 0) << c.name;
    }
}

// A progress that counts the calls and cancels at a chosen step.
class FakeProgress : public Progress {
public:
    explicit FakeProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}
    void advance(int steps) override
    {
        advanced += steps;
        if (advanced == cancelAt_)
            throw ErrCancelled;
    }
    int beginStage(int total, const char *title) override
    {
        totals.push_back(total);
        EXPECT_EQ(title, nullptr);
        return ++depth;
    }
    void endStage() override { --depth; }

    int advanced = 0;
    int depth = 0;
    std::vector<int> totals;

private:
    int cancelAt_;
};

TEST(PlaneRecord, ProgressStepsOncePerBlock)
{
    std::mt19937 rng(2);
    const Plane8 p = planeOf(130, 70, texture<uint8_t>(rng, 130 * 70, Texture::Walk, 2));
    FakeProgress writing;
    BuffArc out;
    p.write(out, &writing);
    EXPECT_EQ(writing.totals, std::vector<int>{6});
    EXPECT_EQ(writing.advanced, 6);
    EXPECT_EQ(writing.depth, 0);

    FakeProgress reading;
    out.seek(0);
    Plane8 back(out, &reading);
    EXPECT_EQ(reading.totals, std::vector<int>{6});
    EXPECT_EQ(reading.advanced, 6);
    EXPECT_EQ(reading.depth, 0);

    // No samples, no stage.
    FakeProgress none;
    BuffArc empty;
    Plane8(8, 8, 1).write(empty, &none);
    EXPECT_TRUE(none.totals.empty());
}

// A cancel raises ErrCancelled instead of returning as if the record were
// complete; the stage is closed and a plane being read is left empty.
TEST(PlaneRecord, CancellingRaisesTheCancelError)
{
    std::mt19937 rng(4);
    const Plane8 p = planeOf(130, 70, texture<uint8_t>(rng, 130 * 70, Texture::Walk, 2));

    FakeProgress cancelWrite(3);
    BuffArc out;
    try {
        p.write(out, &cancelWrite);
        ADD_FAILURE() << "cancelled write returned";
    } catch (Err e) {
        EXPECT_EQ(e, ErrCancelled);
    }
    EXPECT_EQ(cancelWrite.depth, 0);
    ASSERT_GE(out.size(), 22);
    EXPECT_EQ(hexOf(std::vector<uint8_t>(out.data() + 18, out.data() + 22)), "00 00 00 00"); // never patched

    const std::vector<uint8_t> good = record(p);
    FakeProgress cancelRead(2);
    ReadArc in(good);
    Plane8 back(8, 8, 0);
    back.allocate(true);
    try {
        back.read(in.arc, &cancelRead);
        ADD_FAILURE() << "cancelled read returned";
    } catch (Err e) {
        EXPECT_EQ(e, ErrCancelled);
    }
    EXPECT_EQ(cancelRead.depth, 0);
    EXPECT_TRUE(back.width == 8 && back.data != nullptr); // as it was
}

// Writing leaves the plane and its sharers alone; reading replaces only the
// reader's share.
TEST(PlaneRecord, PlanesKeepCopyOnWriteIdentity)
{
    const Plane8 a = planeOf(16, 1, tenAndSix());
    Plane8 b(a);
    ASSERT_EQ(a.data, b.data);
    ASSERT_EQ(a.refCount(), 2);
    const std::vector<uint8_t> bytes = record(b);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.refCount(), 2);

    ReadArc in(bytes);
    b.read(in.arc, nullptr);
    ASSERT_NE(b.data, nullptr);
    EXPECT_NE(b.data, a.data);
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(b.refCount(), 1);
    EXPECT_EQ(std::vector<uint8_t>(a.data, a.data + 16), tenAndSix());
}

} // namespace
