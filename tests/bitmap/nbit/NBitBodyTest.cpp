// The bitmap body in files: its layouts, round trips at every version and
// depth, what the reader keeps packed, and what it refuses.
#include "framework/core/Err.h"
#include "framework/core/Progress.h"
#include "framework/core/QZGlobal.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

using namespace QZ;
using namespace QZTest;

namespace {

TEST(NBitBody, GoldenBytesOfAnEmptyPlane)
{
    struct Case {
        int version;
        const char *hex;
    } cases[] = {
        {0, "01 00 00 00 01 00 00 00 00 00 00 F8 00 00 00 00 FF E0 F5 05"},
        {1, "01 00 00 00 01 00 00 00 00 00 02 F8 00 00 00 00 FE E0 F5 05 00 00 00 00"},
        {3, "01 00 00 00 01 00 00 00 00 00 06 F8 00 00 00 00 FE E0 F5 05 00 00 00 00"},
    };
    for (const Case &c : cases) {
        FBitmap8Bit b(256, 256, 0);
        EXPECT_EQ(hexOf(bodyOf(b, c.version)), c.hex) << "version " << c.version;
    }
    // Written tiles that come out all 0 collapse on the way.
    FBitmap8Bit w(256, 256, 0);
    w.setSampleImpl({10, 10}, 0x1200, 0);
    w.setSampleImpl({10, 10}, 0, 0);
    EXPECT_EQ(hexOf(bodyOf(w, 1)), cases[1].hex);

    FBitmap16Bit full(200, 100, 0);
    full.superBlocks[0].setUniform(0xFFFF);
    EXPECT_EQ(hexOf(bodyOf(full, 3)), "01 00 00 00 01 00 00 00 FF FF 06 00 00 00 00 00 FE E0 F5 05 00 00 00 00");
    FBitmap1Bit one(10, 10, 0);
    EXPECT_EQ(hexOf(bodyOf(one, 0)).substr(24, 11), "00 00 00 01");
}

TEST(NBitBody, QuadtreeLevelBySize)
{
    struct Case {
        int w, h, level;
    } cases[] = {{768, 256, 2}, {256, 256, 2}, {512, 512, 1}, {1280, 512, 1}, {2816, 256, 0}, {1024, 768, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FBitmap8Bit(c.w, c.h, 0).quadtreeLevel(), c.level) << c.w << "x" << c.h;
}

// Round trips of every depth at the awkward sizes and all three layouts.
template <class B>
class BodyRoundTrip : public testing::Test {};
using Depths = testing::Types<FBitmap1Bit, FBitmap8Bit, FBitmap16Bit>;
TYPED_TEST_SUITE(BodyRoundTrip, Depths);

TYPED_TEST(BodyRoundTrip, AwkwardSizesAtEveryVersion)
{
    using B = TypeParam;
    const int bits = B::kBits;
    struct Size {
        int w, h;
    } sizes[] = {{300, 10}, {70, 2}, {513, 257}};
    for (const Size &s : sizes)
        for (int version : {0, 1, 3}) {
            B b(s.w, s.h, 0);
            paint(b, static_cast<uint32_t>(s.w + version));
            const std::vector<uint16_t> want = samplesOf(b);
            for (size_t i = 0; i < want.size(); i += 97)
                ASSERT_EQ(want[i], storedAs(bits, pattern(static_cast<int>(i) % s.w, static_cast<int>(i) / s.w,
                                                          static_cast<uint32_t>(s.w + version))));
            const std::string body = bodyOf(b, version);
            EXPECT_EQ(samplesOf(b), want) << "saving changed the samples";
            if (bits == 16 && version == 0) {
                // Recorded as an 8-bit plane: the high bytes come back.
                auto back = readBodyAs<FBitmap8Bit>(body, s.w, s.h, version);
                const std::vector<uint16_t> got = samplesOf(*back);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i] >> 8, want[i] >> 8) << s.w << "x" << s.h << " at " << i;
                continue;
            }
            auto back = readBodyAs<B>(body, s.w, s.h, version);
            EXPECT_EQ(samplesOf(*back), want) << s.w << "x" << s.h << " version " << version;
            // Written again, the loaded bitmap gives the same body.
            EXPECT_EQ(bodyOf(*back, version), body) << s.w << "x" << s.h << " version " << version;
        }
}

TEST(NBitBody, SavingTwiceCodesNothingAgain)
{
    FBitmap8Bit b(513, 257, 0);
    paint(b, 4);
    const std::string first = bodyOf(b, 3);
    // The packed records stay where the first save put them.
    std::vector<const uint8_t *> kept;
    for (int s = 0; s < b.columns * b.rows; ++s)
        for (int k = 0; k < 16; ++k)
            if (b.superBlocks[s].isPacked(k))
                kept.push_back(b.superBlocks[s].packed[k].bytes);
    ASSERT_GT(kept.size(), 10u);
    const std::string second = bodyOf(b, 3);
    EXPECT_EQ(second, first);
    std::vector<const uint8_t *> after;
    for (int s = 0; s < b.columns * b.rows; ++s)
        for (int k = 0; k < 16; ++k)
            if (b.superBlocks[s].isPacked(k))
                after.push_back(b.superBlocks[s].packed[k].bytes);
    EXPECT_EQ(after, kept);
    // Below version 3 a packed tile is written from a decoded copy and stays
    // packed.
    const std::string v1 = bodyOf(b, 1);
    std::vector<const uint8_t *> stillPacked;
    for (int s = 0; s < b.columns * b.rows; ++s)
        for (int k = 0; k < 16; ++k)
            if (b.superBlocks[s].isPacked(k))
                stillPacked.push_back(b.superBlocks[s].packed[k].bytes);
    EXPECT_EQ(stillPacked, kept);
    auto back = readBodyAs<FBitmap8Bit>(v1, 513, 257, 1);
    EXPECT_EQ(samplesOf(*back), samplesOf(b));
}

// Below version 3 the body's bytes do not depend on the tiles' packing: a
// bitmap whose tiles are packed as the save goes and one saved with packing
// off write the same body; the first ends packed (and a second save from the
// packed tiles writes it again), the other with nothing packed.
TEST(NBitBody, ABodyBelowVersion3IsTheSameWhetherItsTilesArePackedOrNot)
{
    auto packedTiles = [](FBitmap8Bit &b) {
        int n = 0;
        for (int s = 0; s < b.columns * b.rows; ++s)
            for (int k = 0; k < 16; ++k)
                n += b.superBlocks[s].isPacked(k);
        return n;
    };
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        FBitmap8Bit fresh(513, 257, 0), never(513, 257, 0);
        for (FBitmap8Bit *b : {&fresh, &never})
            paint(*b, 4);
        const std::vector<uint16_t> samples = samplesOf(fresh);
        const std::string body = bodyOf(fresh, version);
        EXPECT_GT(packedTiles(fresh), 10);
        EXPECT_EQ(bodyOf(fresh, version), body);
        const int threshold = theGlobal.packThreshold;
        theGlobal.packThreshold = 0;
        const std::string unpacked = bodyOf(never, version);
        theGlobal.packThreshold = threshold;
        EXPECT_EQ(unpacked, body);
        EXPECT_EQ(packedTiles(never), 0);
        auto back = readBodyAs<FBitmap8Bit>(body, 513, 257, version);
        EXPECT_EQ(samplesOf(*back), samples);
        EXPECT_EQ(samplesOf(fresh), samples);
    }
}

// A body of one 8-bit super-block in the tile-entry form: slot 0 gets
// `record`, the others uniform 0 records.
std::string oneAreaBody(const std::string &record, int32_t end = 99999998)
{
    BuffArc a;
    a.writeInt32(1);
    a.writeInt32(1);
    const uint8_t head[8] = {0, 0, 2, 0xF8, 1, 0, 0, 0};
    a.write(head, 8);
    a.writeInt32(static_cast<int32_t>(record.size()));
    a.write(record.data(), static_cast<int>(record.size()));
    const uint8_t uniform[8] = {0, 0, 0, 8, 0, 0, 0, 0};
    for (int k = 1; k < 16; ++k) {
        a.writeInt32(8);
        a.write(uniform, 8);
    }
    a.writeInt32(end);
    if (end == 99999998)
        a.writeInt32(0);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

// An 8-bit record of one coded block with one sample apart, padded to n
// bytes (the reader takes what the record needs).
std::string paddedRecord(int n)
{
    Tile8 t;
    t.writableData(true)[5] = 1;
    BuffArc a;
    a.version = 3;
    t.write(a, -1);
    std::string r(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
    EXPECT_LE(r.size(), static_cast<size_t>(n));
    r.resize(static_cast<size_t>(n), '\0');
    return r;
}

TEST(NBitBody, ReaderKeepsSmallRecordsPacked)
{
    struct Case {
        int length;
        bool packed;
    } cases[] = {{3481, true}, {3482, false}, {100, true}};
    for (const Case &c : cases) {
        auto b = readBodyAs<FBitmap8Bit>(oneAreaBody(paddedRecord(c.length)), 256, 256, 1);
        auto &sb = b->superBlocks[0];
        EXPECT_EQ(sb.isPacked(0), c.packed) << c.length;
        EXPECT_EQ(b->getSampleImpl({5, 0}), 257);
        EXPECT_FALSE(sb.isPacked(0));
    }
    // A single fill block, however long, and a uniform record decode at once.
    std::string fillBlock = std::string("\0\0\0\x08\x02\x00\x7F\x42", 8);
    fillBlock.resize(60, '\0');
    auto f = readBodyAs<FBitmap8Bit>(oneAreaBody(fillBlock), 256, 256, 1);
    EXPECT_FALSE(f->superBlocks[0].isPacked(0));
    EXPECT_EQ(f->superBlocks[0].tiles[0].block, nullptr);
    EXPECT_EQ(f->superBlocks[0].tiles[0].value, 0x4242);
    std::string uniform = std::string("\x34\x12\0\x08\0\0\0\0", 8);
    uniform.resize(20, '\0');
    auto u = readBodyAs<FBitmap8Bit>(oneAreaBody(uniform), 256, 256, 1);
    EXPECT_FALSE(u->superBlocks[0].isPacked(0));
    EXPECT_EQ(u->getSampleImpl({0, 0}), 0x1234);
}

TEST(NBitBody, LongestPackedRecordsOfTheOtherDepths)
{
    // 6963 * 100 / 8192 and 435 * 100 / 512 are 84.
    Tile16 t16;
    t16.writableData(true)[9] = 0x0102;
    BuffArc a16;
    a16.version = 3;
    t16.write(a16, -1);
    std::string r16(reinterpret_cast<const char *>(a16.data()), static_cast<size_t>(a16.size()));
    // A 1-bit record in the run-length form: 27 clear bits, then one set.
    const std::string r1 = std::string("\0\0\0\x01\x02\0\0\0\x08\0\x02\0\x02\0\x1B\x01", 16);
    struct Case {
        std::string record;
        int length;
        bool packed;
        int kind;
    } cases[] = {{r16, 6963, true, 16}, {r16, 6964, false, 16}, {r1, 435, true, 1}, {r1, 436, false, 1}};
    for (const Case &c : cases) {
        std::string rec = c.record;
        rec.resize(static_cast<size_t>(c.length), '\0');
        std::string body = oneAreaBody(rec);
        body[11] = c.kind == 16 ? 0 : 1;
        if (c.kind == 16) {
            auto b = readBodyAs<FBitmap16Bit>(body, 256, 256, 3);
            EXPECT_EQ(b->superBlocks[0].isPacked(0), c.packed) << c.length;
            EXPECT_EQ(b->getSampleImpl({9, 0}), 0x0102);
        } else {
            auto b = readBodyAs<FBitmap1Bit>(body, 256, 256, 3);
            EXPECT_EQ(b->superBlocks[0].isPacked(0), c.packed) << c.length;
            EXPECT_EQ(b->getSampleImpl({27, 0}), 0xFFFF);
        }
    }
}

TEST(NBitBody, ChangedFlagAndEndMarkers)
{
    std::string body = oneAreaBody(paddedRecord(100));
    body[10] = 3; // mode bit 0: changed
    auto b = readBodyAs<FBitmap8Bit>(body, 256, 256, 1);
    EXPECT_TRUE(b->superBlocks[0].isChanged());

    // An extension after the end marker is skipped; an unknown marker refused.
    FBitmap8Bit e(10, 10, 0);
    std::string ext = bodyOf(e, 1);
    ext.resize(ext.size() - 4);
    const char tail[] = {6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f'};
    ext.append(tail, sizeof tail);
    EXPECT_NO_THROW(readBodyAs<FBitmap8Bit>(ext, 10, 10, 1));
    std::string bad = bodyOf(e, 1);
    const int32_t wrong = 12345;
    std::memcpy(&bad[bad.size() - 8], &wrong, 4);
    try {
        readBodyAs<FBitmap8Bit>(bad, 10, 10, 1);
        ADD_FAILURE() << "marker 12345 accepted";
    } catch (Err err) {
        EXPECT_EQ(err, ErrBadData);
    }
}

// The reader's refusals: the bitmap keeps its old content.
TEST(NBitBody, RefusedBodies)
{
    FBitmap8Bit ten(10, 10, 0);
    const std::string good = bodyOf(ten, 1);
    auto withInt = [](std::string s, size_t at, int32_t v) {
        std::memcpy(&s[at], &v, 4);
        return s;
    };
    const std::string cases[] = {
        withInt(good, 0, 2),                      // columns the size does not imply
        withInt(good, 4, 0),                      // rows
        withInt(good, 0, -1),                     //
        oneAreaBody(std::string()),               // an entry of length 0
        withInt(oneAreaBody(paddedRecord(8201)), 16, 8201), // longer than any record
        good.substr(0, good.size() - 5),          // short
        oneAreaBody(std::string("\0\0\0\x08", 4)),           // a record cut short
    };
    for (const std::string &c : cases) {
        BuffArc a;
        a.version = 1;
        a.write(c.data(), static_cast<int>(c.size()));
        a.seek(0);
        FBitmap8Bit b(c.size() > 40 ? 256 : 10, c.size() > 40 ? 256 : 10, 0);
        b.setSampleImpl({1, 1}, 0x7700, 0);
        try {
            b.readBody(a, nullptr);
            ADD_FAILURE() << "accepted: " << hexOf(c.substr(0, 24));
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
        EXPECT_EQ(b.getSampleImpl({1, 1}), 0x7777);
    }
}

TEST(NBitBody, PackedRecordsDecodeOnFirstUse)
{
    // Kept packed as read; its fault shows when the tile is first needed,
    // and again on every later attempt.
    auto b = readBodyAs<FBitmap8Bit>(oneAreaBody(std::string("\0\0\0\x08\x07\0\0\0", 8)), 256, 256, 1);
    ASSERT_TRUE(b->superBlocks[0].isPacked(0));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            b->getSampleImpl({0, 0});
            ADD_FAILURE() << "bad record decoded";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
        EXPECT_TRUE(b->superBlocks[0].isPacked(0));
    }
    EXPECT_EQ(b->getSampleImpl({64, 0}), 0);
}

// A body of one super-block in the quadrant form from 64 quarter records.
std::string quadrantBody(const std::vector<std::string> &quarters, uint8_t depth)
{
    BuffArc a;
    a.writeInt32(1);
    a.writeInt32(1);
    const uint8_t head[8] = {0, 0, 0, depth, 1, 0, 0, 0};
    a.write(head, 8);
    for (const std::string &q : quarters)
        a.write(q.data(), static_cast<int>(q.size()));
    a.writeInt32(99999999);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

std::string emptyQuarter(uint16_t v)
{
    const char r[8] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8), 0, 8, 0, 0, 0, 0};
    return std::string(r, 8);
}

TEST(NBitBody, QuadrantsOfOneValue)
{
    std::vector<std::string> q(64, emptyQuarter(0x8080));
    auto b = readBodyAs<FBitmap8Bit>(quadrantBody(q, 0xF8), 256, 256, 0);
    auto &sb = b->superBlocks[0];
    EXPECT_FALSE(sb.isUniform());
    EXPECT_EQ(sb.tiles[0].block, nullptr);
    EXPECT_EQ(sb.tiles[0].value, 0x8080);
    EXPECT_EQ(sb.packed, nullptr);

    // Values differing in the low byte: the tile is built from its quadrants,
    // and its samples (all 0x80) collapse it again.
    q[1] = emptyQuarter(0x8081);
    auto c = readBodyAs<FBitmap8Bit>(quadrantBody(q, 0xF8), 256, 256, 0);
    EXPECT_EQ(c->superBlocks[0].tiles[0].block, nullptr);
    EXPECT_EQ(c->superBlocks[0].tiles[0].value, 0x8080);
    // A really different quadrant keeps the samples.
    q[8] = emptyQuarter(0x1000);
    auto d = readBodyAs<FBitmap8Bit>(quadrantBody(q, 0xF8), 256, 256, 0);
    EXPECT_NE(d->superBlocks[0].tiles[0].block, nullptr);
    EXPECT_EQ(d->getSampleImpl({0, 32}), 0x1010);
    EXPECT_EQ(d->getSampleImpl({63, 31}), 0x8080);
}

class Steps : public Progress {
public:
    void advance(int n) override
    {
        log += "+" + std::to_string(n);
        if (cancelAt && --cancelAt == 0)
            throw ErrCancelled;
    }
    int beginStage(int total, const char *title) override
    {
        log += "[" + std::to_string(total) + (title ? "t" : "");
        return 1;
    }
    void endStage() override { log += "]"; }
    std::string log;
    int cancelAt = 0;
};

TEST(NBitBody, Progress)
{
    FBitmap8Bit b(513, 10, 0);
    Steps s;
    BuffArc a;
    a.version = 3;
    b.saveBody(a, &s, nullptr);
    EXPECT_EQ(s.log, "[3+1+1+1]");
    a.seek(0);
    Steps r;
    FBitmap8Bit c(513, 10, 0);
    c.readBody(a, &r);
    EXPECT_EQ(r.log, "[3+1+1+1]");
    Steps cancel;
    cancel.cancelAt = 2;
    BuffArc out;
    try {
        b.saveBody(out, &cancel, nullptr);
        ADD_FAILURE() << "not cancelled";
    } catch (Err e) {
        EXPECT_EQ(e, ErrCancelled);
    }
}

} // namespace
