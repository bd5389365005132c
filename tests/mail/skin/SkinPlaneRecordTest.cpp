// The skin plane record: the framework's plane record byte for byte, its
// encodings read now, kept encoded for later or skipped, and short or
// lying records refused.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"
#include "mail/skin/SkinPlane8.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using QZ::BuffArc;
using QZ::SkinPlane8;
using Pt = SkinPlane8::Point;

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// A picture of every kind of tile: flat tiles, noise, ramps and edge tiles
// of partial sizes (130 x 70: three columns, two rows of tiles).
SkinPlane8 testPicture()
{
    SkinPlane8 p(130, 70, 0);
    p.allocate(false);
    uint32_t r = 12345;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            r = r * 1103515245 + 12345;
            uint8_t v;
            if (x < 64 && y < 64)
                v = 40; // one value
            else if (x < 128 && y < 64)
                v = static_cast<uint8_t>(x + 2 * y); // a ramp
            else
                v = static_cast<uint8_t>(r >> 16); // noise
            p.data[y * 130 + x] = v;
        }
    p.modified = 1;
    return p;
}

void expectSamePixels(const SkinPlane8 &a, const SkinPlane8 &b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.data != nullptr, b.data != nullptr);
    if (a.data)
        EXPECT_EQ(std::memcmp(a.data, b.data, static_cast<size_t>(a.width) * a.height), 0);
    else
        EXPECT_EQ(a.value, b.value);
}

// A record as bytes: the fields of the layout and the data as given, its
// size stated as the data's unless another is given.
constexpr int32_t kDataSize = INT32_MIN;
std::string record(int32_t encoding, int32_t w, int32_t h, uint8_t value, uint8_t modified, const std::string &data,
                   int32_t size = kDataSize)
{
    BuffArc a;
    a.writeInt32(0); // lead extension
    a.writeInt32(encoding);
    a.writeInt32(w);
    a.writeInt32(h);
    a.writeUInt8(value);
    a.writeUInt8(modified);
    a.writeInt32(size == kDataSize ? static_cast<int32_t>(data.size()) : size);
    a.write(data.data(), static_cast<int>(data.size()));
    a.writeInt32(0); // trail extension
    return bytesOf(a);
}

SkinPlane8 readRecord(const std::string &bytes, bool decodeNow, BuffArc *store = nullptr, int *end = nullptr)
{
    BuffArc in;
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    in.seek(0);
    SkinPlane8 p;
    p.read(in, decodeNow, store);
    if (end)
        *end = in.tell();
    return p;
}

TEST(SkinPlaneRecord, WritesTheFrameworksPlaneRecord)
{
    const SkinPlane8 p = testPicture();
    BuffArc ours;
    p.write(ours);
    QZ::Plane8 f(130, 70, 0);
    f.allocate(false);
    std::memcpy(f.data, p.data, 130 * 70);
    BuffArc theirs;
    f.write(theirs, nullptr);
    EXPECT_EQ(bytesOf(ours), bytesOf(theirs));
    // It reads back, now and through an encoded store.
    int end = 0;
    const SkinPlane8 now = readRecord(bytesOf(ours), true, nullptr, &end);
    EXPECT_EQ(end, ours.size());
    expectSamePixels(now, p);
    EXPECT_EQ(now.encoding, 1);
    BuffArc store;
    store.write("xy", 2); // earlier pieces stay in front
    SkinPlane8 later = readRecord(bytesOf(ours), false, &store, &end);
    EXPECT_EQ(end, ours.size());
    EXPECT_EQ(later.data, nullptr);
    EXPECT_EQ(store.size(), 2 + later.encodedSize);
    QZ::MemArc piece(const_cast<uint8_t *>(store.data()), store.size(), 2);
    later.decode(piece);
    expectSamePixels(later, p);
    EXPECT_EQ(piece.tell(), store.size());
}

TEST(SkinPlaneRecord, UniformPlanesAndEncodings)
{
    // A uniform plane: encoded size 0 and no data (26 bytes).
    SkinPlane8 u(5, 3, 200);
    u.modified = 1;
    BuffArc out;
    u.write(out);
    const std::string expect = std::string("\0\0\0\0\1\0\0\0\5\0\0\0\3\0\0\0\xC8\1\0\0\0\0\0\0\0\0", 26);
    EXPECT_EQ(bytesOf(out), expect);
    const SkinPlane8 back = readRecord(expect, true);
    EXPECT_EQ(back.data, nullptr);
    EXPECT_EQ(back.value, 200);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.modified, 1);

    // Encoding 0: the pixels as they are.
    const SkinPlane8 raw = readRecord(record(0, 3, 2, 0, 0, "\1\2\3\4\5\6"s), true);
    ASSERT_NE(raw.data, nullptr);
    EXPECT_EQ(raw.getValue(Pt(2, 1)), 6);
    EXPECT_EQ(raw.getValue(Pt(0, 1)), 4);
    // Encodings 2 and 3: the data skipped, the plane uniform; the next
    // record follows in step.
    for (int encoding : {2, 3}) {
        const std::string two = record(encoding, 3, 2, 9, 0, "abcdefg"s) + record(0, 1, 1, 0, 0, "\x42"s);
        BuffArc in;
        in.write(two.data(), static_cast<int>(two.size()));
        in.seek(0);
        SkinPlane8 a, b;
        a.read(in, true);
        b.read(in, true);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(a.value, 9);
        EXPECT_EQ(b.getValue(Pt(0, 0)), 0x42);
    }
    // Skipped when neither decoded nor stored.
    int end = 0;
    const SkinPlane8 skipped = readRecord(record(0, 3, 2, 0, 0, "\1\2\3\4\5\6"s), false, nullptr, &end);
    EXPECT_EQ(skipped.data, nullptr);
    EXPECT_EQ(end, 26 + 6);
}

TEST(SkinPlaneRecord, BadRecordsAreRefused)
{
    BuffArc good;
    testPicture().write(good);
    const std::string whole = bytesOf(good);
    // Every cut of a coded record fails with bad data, read now or stored.
    for (size_t n = 0; n < whole.size(); n += (n < 40 ? 1 : 97)) {
        for (bool now : {true, false}) {
            BuffArc store;
            try {
                readRecord(whole.substr(0, n), now, now ? nullptr : &store);
                ADD_FAILURE() << "cut at " << n;
            } catch (QZ::Err e) {
                EXPECT_EQ(e, QZ::ErrBadData) << n;
            }
        }
    }
    const std::string lies[] = {
        record(0, 3, 2, 0, 0, "\1\2\3\4\5"s),          // raw data not width x height
        record(0, -3, 2, 0, 0, ""s),                   // a negative side
        record(1, 3, 2, 0, 0, "\0\x7F\1\0"s),          // a tile and a byte left over
        record(1, 3, 2, 0, 0, "\0\x55\1"s),            // an unknown tile method
        record(1, 64, 64, 0, 0, "\0\x7F\1"s, 3),       // fine, for contrast: one fill tile
        record(1, 65, 64, 0, 0, "\0\x7F\1"s, 3),       // two tiles need two codes
        record(0, 3, 2, 0, 0, "\1\2\3\4\5\6"s, -2),    // a negative size
        record(1, 40000, 40000, 0, 0, "\0\x7F\1"s, 3), // a huge plane from nothing
    };
    for (const std::string &r : lies) {
        bool refused = false;
        try {
            readRecord(r, true);
        } catch (QZ::Err e) {
            EXPECT_EQ(e, QZ::ErrBadData);
            refused = true;
        }
        EXPECT_EQ(refused, &r != &lies[4]) << &r - lies;
    }
}

} // namespace
