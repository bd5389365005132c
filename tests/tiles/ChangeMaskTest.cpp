// Change-mask and two-level coding: the worked layouts byte for byte, round
// trips of every block size, the choice rule, and refusal of short data.
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

// 00 x9, C8, C8, 00 x39, 07, 00 x13: an 8 x 8 block of zeros with samples 9
// and 10 set to C8 and sample 50 to 07.
std::vector<uint8_t> workedBlock()
{
    std::vector<uint8_t> s(64, 0);
    s[9] = s[10] = 0xC8;
    s[50] = 0x07;
    return s;
}

TEST(ChangeMask, WorkedLayouts8)
{
    // A layout is one mask bit per sample, highest bit first, set where a run starts, then one
    // value per set bit. In the worked block runs start at samples 0, 9, 11, 50 and 51, so the
    // second mask byte is 50 (samples 9 and 11) and the values are 00 C8 00 07 00. The two-level
    // form codes the eight mask bytes in the same way (E3 80 50 00 30 00) and puts the length of
    // that part before it, low byte first: 06 00.
    struct Case {
        const char *name;
        std::vector<uint8_t> samples;
        const char *plain;
        const char *twoLevel; // what encodeTwoLevel writes
        int twoLevelFlag;
    } cases[] = {
        {"worked block", workedBlock(), "80 50 00 00 00 00 30 00 00 C8 00 07 00",
         "06 00 E3 80 50 00 30 00 00 C8 00 07 00", 1}, // a tie goes to the two-level form
        {"all equal", std::vector<uint8_t>(16, 0x42), "80 00 42", "80 00 42", 0},
        {"ten samples", {1, 1, 2, 2, 2, 2, 2, 2, 3, 3}, "A0 80 01 02 03", "A0 80 01 02 03", 0},
        {"one sample", {0x99}, "80 99", "80 99", 0},
        {"plane row", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8}, "80 20 00 C8", "80 20 00 C8", 0},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.samples.size());
        // Room for the worst case, in which each sample starts a run: n values and (n + 7) / 8
        // mask bytes.
        std::vector<uint8_t> out(static_cast<size_t>(n + n / 8 + 16));
        int maskLength = -1;
        const int len = Tile8::encodeChangeMask(n, c.samples.data(), out.data(), &maskLength);
        EXPECT_EQ(toHex(out.data(), len), c.plain) << c.name;
        EXPECT_EQ(maskLength, (n + 7) / 8);
        EXPECT_EQ(Tile8::changeMaskSize(n, c.samples.data()), len) << c.name;

        // The bytes carry no mark of their form, so the flag is what tells the reader which
        // decoder to use.
        int flag = -1;
        const int len2 = Tile8::encodeTwoLevel(n, c.samples.data(), out.data(), &flag);
        EXPECT_EQ(toHex(out.data(), len2), c.twoLevel) << c.name;
        EXPECT_EQ(flag, c.twoLevelFlag) << c.name;

        // The EE filler shows up any sample the decoder leaves unwritten.
        std::vector<uint8_t> decoded(static_cast<size_t>(n), 0xEE);
        ExactBytes plain(hexBytes(c.plain));
        Tile8::decodeChangeMask(n, plain.data, plain.size, decoded.data());
        EXPECT_EQ(decoded, c.samples) << c.name;
        if (c.twoLevelFlag) {
            ExactBytes two(hexBytes(c.twoLevel));
            std::fill(decoded.begin(), decoded.end(), 0xEE);
            Tile8::decodeTwoLevel(n, two.data, two.size, decoded.data());
            EXPECT_EQ(decoded, c.samples) << c.name;
        }
    }
}

TEST(ChangeMask, WorkedLayouts16)
{
    // A value is stored low byte first, so 0x0102 appears as 02 01. Runs are found by comparing
    // whole samples, not single bytes.
    struct Case {
        std::vector<uint16_t> samples;
        const char *plain;
    } cases[] = {
        // Low bytes repeat, high bytes change: still a new run.
        {{0x0102, 0x0202, 0x0202}, "C0 02 01 02 02"},
        {{0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}, "80 00 34 12"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8C8, 0xC8C8}, "80 20 00 00 C8 C8"},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.samples.size());
        std::vector<uint8_t> out(static_cast<size_t>(3 * n + 16));
        int maskLength = -1;
        // The 16-bit routines take the block's length in bytes, hence 2 * n, while the mask still
        // has one bit per sample.
        const int len = Tile16::encodeChangeMask(2 * n, c.samples.data(), out.data(), &maskLength);
        EXPECT_EQ(toHex(out.data(), len), c.plain);
        EXPECT_EQ(maskLength, (n + 7) / 8);
        EXPECT_EQ(Tile16::changeMaskSize(2 * n, c.samples.data()), len);
        std::vector<uint16_t> decoded(static_cast<size_t>(n), 0xEEEE);
        ExactBytes data(hexBytes(c.plain));
        Tile16::decodeChangeMask(2 * n, data.data, data.size, decoded.data());
        EXPECT_EQ(decoded, c.samples);
    }

    // The worked block widened: the same masks, two-byte values, and again a
    // tie (8 + 10 = 6 + 2 + 10) that goes to the two-level form.
    std::vector<uint16_t> wide;
    for (uint8_t v : workedBlock())
        wide.push_back(static_cast<uint16_t>(v * 257));
    std::vector<uint8_t> out(256);
    int flag = -1;
    const int len = Tile16::encodeTwoLevel(128, wide.data(), out.data(), &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(toHex(out.data(), len), "06 00 E3 80 50 00 30 00 00 00 C8 C8 00 00 07 07 00 00");
    ExactBytes data(std::vector<uint8_t>(out.begin(), out.begin() + len));
    std::vector<uint16_t> back(64);
    Tile16::decodeTwoLevel(128, data.data, data.size, back.data());
    EXPECT_EQ(back, wide);
}

TEST(ChangeMask, ExpansionStartsFromZeroAndIgnoresBitsAfterTheLast)
{
    // A first mask byte of 0 repeats the running value, 0 before any value.
    ExactBytes data(hexBytes("00 80 05"));
    // In the worked layouts the first bit is set even when sample 0 is 0; here it is clear.
    // Samples 0 to 7 come out as 0 and samples 8 to 15 as 5.
    std::vector<uint8_t> out(16, 0xEE);
    Tile8::decodeChangeMask(16, data.data, data.size, out.data());
    std::vector<uint8_t> expect(16, 0);
    std::fill(expect.begin() + 8, expect.end(), 5);
    EXPECT_EQ(out, expect);

    // n = 10: only the top two bits of the second mask byte count.
    ExactBytes tail(hexBytes("80 FF 01 02 03"));
    // 80 gives samples 0 to 7 the value 01, and the top two bits of FF give samples 8 and 9 the
    // values 02 and 03. If the other six bits counted too, the mask would ask for nine values
    // where there are three.
    std::vector<uint8_t> out10(10, 0xEE);
    Tile8::decodeChangeMask(10, tail.data, tail.size, out10.data());
    EXPECT_EQ(out10, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 3}));
}

// Every routine of the step tables against the rule that defines it.
TEST(ChangeMask, MaskStepTablesFollowTheirRule)
{
    // The same eight numbers as in bytes8, each as a low and a high byte, because the 16-bit step
    // reads from a byte stream. One expectation then serves both depths.
    const uint8_t values[16] = {10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0, 17, 0};
    const uint8_t bytes8[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    for (int m = 0; m < 256; ++m) {
        uint8_t out8[8];
        // 99 is not among the values, so it shows that samples before the first set bit repeat the
        // value carried in. For m = 0x50 the output is 99, 10, 10, then 11 five times.
        uint8_t prev8 = 99;
        const uint8_t *end8 = Tile8::maskStepTable[m](out8, bytes8, prev8);
        uint16_t out16[8];
        uint16_t prev16 = 99;
        const uint8_t *end16 = Tile16::maskStepTable[m](out16, values, prev16);
        int taken = 0;
        unsigned expect = 99;
        for (int k = 0; k < 8; ++k) {
            if (m & (0x80 >> k))
                expect = bytes8[taken++];
            ASSERT_EQ(out8[k], expect) << m << "/" << k;
            ASSERT_EQ(out16[k], expect) << m << "/" << k;
        }
        // A step returns the position of the next unread value and leaves the last sample in prev,
        // which is what lets the following mask byte carry on.
        EXPECT_EQ(end8 - bytes8, taken);
        EXPECT_EQ(end16 - values, 2 * taken);
        EXPECT_EQ(prev8, expect);
        EXPECT_EQ(prev16, expect);
    }
}

// Gives both depths one interface that counts in samples, so that the round trip is written once;
// the 16-bit version turns the count into bytes.
template <typename S>
struct Coder;
template <>
struct Coder<uint8_t> {
    static int bytesOf(int n) { return n; }
    static int encode(int n, const uint8_t *s, uint8_t *o, int *m) { return Tile8::encodeChangeMask(n, s, o, m); }
    static int size(int n, const uint8_t *s) { return Tile8::changeMaskSize(n, s); }
    static int twoLevel(int n, const uint8_t *s, uint8_t *o, int *f) { return Tile8::encodeTwoLevel(n, s, o, f); }
    static void decode(int n, const uint8_t *d, int l, uint8_t *o) { Tile8::decodeChangeMask(n, d, l, o); }
    static void decode2(int n, const uint8_t *d, int l, uint8_t *o) { Tile8::decodeTwoLevel(n, d, l, o); }
};
template <>
struct Coder<uint16_t> {
    static int bytesOf(int n) { return 2 * n; }
    static int encode(int n, const uint16_t *s, uint8_t *o, int *m) { return Tile16::encodeChangeMask(2 * n, s, o, m); }
    static int size(int n, const uint16_t *s) { return Tile16::changeMaskSize(2 * n, s); }
    static int twoLevel(int n, const uint16_t *s, uint8_t *o, int *f) { return Tile16::encodeTwoLevel(2 * n, s, o, f); }
    static void decode(int n, const uint8_t *d, int l, uint16_t *o) { Tile16::decodeChangeMask(2 * n, d, l, o); }
    static void decode2(int n, const uint8_t *d, int l, uint16_t *o) { Tile16::decodeTwoLevel(2 * n, d, l, o); }
};

template <typename S>
void roundTripEverySize()
{
    using C = Coder<S>;
    // A fixed seed for each depth (1007 and 2007), so a failure comes back with the same samples.
    std::mt19937 rng(sizeof(S) * 1000 + 7);
    const Texture kinds[] = {Texture::Noise, Texture::Walk, Texture::Runs, Texture::Flat};
    std::vector<uint8_t> plain(4096 * 3 + 600), two(4096 * 3 + 600), inner(1200);
    for (int h = 1; h <= 64; ++h) {
        for (int w = 1; w <= 64; ++w) {
            const int n = w * h;
            // The kind follows (w + h) % 4, so four neighbouring widths of a height meet all four
            // textures.
            const std::vector<S> s = texture<S>(rng, n, kinds[(w + h) % 4], 1);
            const int m = (n + 7) / 8;
            int maskLength = 0;
            const int l1 = C::encode(n, s.data(), plain.data(), &maskLength);
            ASSERT_EQ(l1, C::size(n, s.data())) << w << "x" << h;
            ASSERT_EQ(maskLength, m);
            std::vector<S> back(static_cast<size_t>(n));
            {
                ExactBytes data(std::vector<uint8_t>(plain.begin(), plain.begin() + l1));
                C::decode(n, data.data, data.size, back.data());
                ASSERT_EQ(back, s) << w << "x" << h;
            }

            // The two-level form is taken exactly when it is not longer.
            const int l2 = Tile8::changeMaskSize(m, plain.data());
            // Coded mask, two bytes for its length, and the values, which are the same l1 - m
            // bytes in both forms. The worked block gives 6 + 2 + (13 - 8) = 13, equal to l1, so
            // the flag must be 1.
            const int t = l2 + 2 + (l1 - m);
            int flag = -1;
            const int len = C::twoLevel(n, s.data(), two.data(), &flag);
            ASSERT_EQ(flag, t <= l1 ? 1 : 0) << w << "x" << h;
            ASSERT_EQ(len, flag ? t : l1);
            ExactBytes data(std::vector<uint8_t>(two.begin(), two.begin() + len));
            // back still holds the right samples from the first decoding; without clearing it, a
            // decoder that wrote nothing would pass.
            std::fill(back.begin(), back.end(), S(0));
            if (flag)
                C::decode2(n, data.data, data.size, back.data());
            else
                C::decode(n, data.data, data.size, back.data());
            ASSERT_EQ(back, s) << w << "x" << h;
        }
    }
}

TEST(ChangeMask, RoundTripOfEveryBlockSize8) { roundTripEverySize<uint8_t>(); }
TEST(ChangeMask, RoundTripOfEveryBlockSize16) { roundTripEverySize<uint16_t>(); }

// Data that asks for more than it holds is refused without reading past it.
TEST(ChangeMask, ShortDataIsRefused)
{
    // Each row cuts the data at another point. FF asks for eight values and finds seven; 80 C0
    // asks for three and finds two. An inner length of 0C 00 claims 12 bytes where 11 follow, and
    // 00 00 leaves no room for the one mask byte that eight outer mask bytes need. n counts
    // samples and is doubled for the wide rows.
    struct Case {
        const char *name;
        int n;
        bool twoLevel;
        bool wide;
        const char *data;
    } cases[] = {
        {"no mask", 8, false, false, ""},
        {"mask cut", 16, false, false, "80"},
        {"values short", 8, false, false, "FF 01 02 03 04 05 06 07"},
        {"tail values short", 10, false, false, "80 C0 01 02"},
        {"16-bit odd value", 8, false, true, "80 01"},
        {"16-bit values short", 9, false, true, "80 80 01 00"},
        {"no inner length", 64, true, false, "06"},
        {"inner length past end", 64, true, false, "0C 00 E3 80 50 00 30 00 00 C8 00 07 00"},
        {"inner length below its mask", 64, true, false, "00 00"},
        {"inner values short", 64, true, false, "02 00 FF 80"},
        {"outer values short", 64, true, false, "06 00 E3 80 50 00 30 00 00 C8 00 07"},
        {"16-bit outer values short", 64, true, true, "06 00 E3 80 50 00 30 00 00 00 C8 C8 00 00 07"},
    };
    for (const Case &c : cases) {
        ExactBytes data(hexBytes(c.data));
        bool refused = false;
        try {
            std::vector<uint16_t> out(static_cast<size_t>(c.n));
            std::vector<uint8_t> out8(static_cast<size_t>(c.n));
            if (c.wide && c.twoLevel)
                Tile16::decodeTwoLevel(2 * c.n, data.data, data.size, out.data());
            else if (c.wide)
                Tile16::decodeChangeMask(2 * c.n, data.data, data.size, out.data());
            else if (c.twoLevel)
                Tile8::decodeTwoLevel(c.n, data.data, data.size, out8.data());
            else
                Tile8::decodeChangeMask(c.n, data.data, data.size, out8.data());
        } catch (Err e) {
            // Only ErrBadData counts as a refusal. A decoder that returns normally or throws
            // another Err leaves refused false, and the row fails under its name.
            refused = e == ErrBadData;
        }
        EXPECT_TRUE(refused) << c.name;
    }
}

} // namespace
