// Delta bit-pack and gradient predictor: worked layouts, width choice,
// round trips of every block size, and refusal of bad widths and short data.
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

// Every row 0A 0B 0C 0D 0E 0F 10 11.
template <typename S>
std::vector<S> ramp8x8()
{
    std::vector<S> s;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            s.push_back(static_cast<S>(0x0A + c));
    return s;
}

// What differs between the sample sizes, for the templates below. packed gives the bytes for c
// codes of w bits: whole bytes for 8-bit samples, whole 16-bit words for 16-bit ones, so 8 codes
// of width 1 take 1 byte or 2. head counts the bytes before the codes, the width and the first
// sample.
template <typename S>
struct Coder;
template <>
struct Coder<uint8_t> {
    using T = Tile8;
    static constexpr int kMaxWidth = 7;
    static int64_t packed(int64_t c, int w) { return (c * w + 7) / 8; }
    static int head() { return 2; }
};
template <>
struct Coder<uint16_t> {
    using T = Tile16;
    static constexpr int kMaxWidth = 15;
    static int64_t packed(int64_t c, int w) { return (c * w + 15) / 16 * 2; }
    static int head() { return 3; }
};

// Delta data as the tile codec frames it: width, first sample, codes.
template <typename S>
std::vector<uint8_t> deltaData(int w, int h, const std::vector<S> &s, int *width)
{
    using C = Coder<S>;
    // The largest block, 64 x 64, has one difference fewer than samples: 4095. If no width fits,
    // deltaWidth gives 0 and the result stays empty, so callers must test the width before they
    // use it.
    std::vector<int32_t> diff(4095);
    *width = C::T::deltaWidth(w, h, s.data(), diff.data());
    std::vector<uint8_t> out;
    if (!*width)
        return out;
    out.push_back(static_cast<uint8_t>(*width));
    out.push_back(static_cast<uint8_t>(s[0]));
    if (sizeof(S) == 2)
        out.push_back(static_cast<uint8_t>(s[0] >> 8));
    const size_t head = out.size();
    // Sized by packed alone and filled with EE, so a code byte that packDeltas leaves unwritten
    // would show.
    out.resize(head + static_cast<size_t>(C::packed(w * h - 1, *width)), 0xEE);
    C::T::packDeltas(w, h, diff.data(), out.data() + head, *width);
    return out;
}

// Predictor data with a given width k. planPredictor has to run first because it fills the
// residuals that encodePredictor codes; the width it returns is ignored here, so a test can pass
// its own. The buffer allows 6 bytes a sample, more than a 15-bit code and an escaped 16-bit
// sample need together.
template <typename S>
std::vector<uint8_t> predictorData(int w, int h, const std::vector<S> &s, int k)
{
    std::vector<int32_t> residuals(4095);
    int estimate = 0;
    Coder<S>::T::planPredictor(w, h, s.data(), residuals.data(), &estimate);
    std::vector<uint8_t> out(3 + 2 * 4096 * 3);
    const int len = Coder<S>::T::encodePredictor(w, h, s.data(), residuals.data(), out.data(), k);
    out.resize(static_cast<size_t>(len));
    return out;
}

// In the ramp each row has seven differences of 1, and a new row starts with 0 against the row
// above. At width 1 that is seven set bits and a clear one, lowest bit first: 7F. The predictor
// leaves residuals of 1 in the first row only. At width 2 a residual has 1 added, so seven codes
// of 2 are followed by codes of 1: AA 6A 55. Its 63 codes take 126 bits, 16 bytes, and with the 2
// bytes in front the estimate is 18, or 19 with a 16-bit first sample.
TEST(PackedDiff, WorkedLayouts)
{
    int width = 0;
    const std::vector<uint8_t> delta8 = deltaData<uint8_t>(8, 8, ramp8x8<uint8_t>(), &width);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(toHex(delta8.data(), static_cast<int>(delta8.size())), "01 0A 7F 7F 7F 7F 7F 7F 7F 7F");

    std::vector<int32_t> residuals(63);
    int estimate = 0;
    const std::vector<uint8_t> ramp = ramp8x8<uint8_t>();
    const int k = Tile8::planPredictor(8, 8, ramp.data(), residuals.data(), &estimate);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(estimate, 0x12);
    const std::vector<uint8_t> pred8 = predictorData<uint8_t>(8, 8, ramp, k);
    EXPECT_EQ(toHex(pred8.data(), static_cast<int>(pred8.size())),
              "02 0A AA 6A 55 55 55 55 55 55 55 55 55 55 55 55 55 15");

    // The 16-bit forms: the same bit stream in whole words.
    const std::vector<uint16_t> ramp16 = ramp8x8<uint16_t>();
    const std::vector<uint8_t> delta16 = deltaData<uint16_t>(8, 8, ramp16, &width);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(toHex(delta16.data(), static_cast<int>(delta16.size())), "01 0A 00 7F 7F 7F 7F 7F 7F 7F 7F");
    const int k16 = Tile16::planPredictor(8, 8, ramp16.data(), residuals.data(), &estimate);
    EXPECT_EQ(k16, 2);
    EXPECT_EQ(estimate, 19);
    const std::vector<uint8_t> pred16 = predictorData<uint16_t>(8, 8, ramp16, k16);
    EXPECT_EQ(toHex(pred16.data(), static_cast<int>(pred16.size())),
              "02 0A 00 AA 6A 55 55 55 55 55 55 55 55 55 55 55 55 55 15");

    // A whole 16-bit block of width 1 fills whole words: 4095 bits, 512 bytes.
    std::vector<uint16_t> steps(4096);
    // Column plus row: a step to the right and a step down both add 1, so all 4095 differences are
    // 1 and width 1 fits.
    for (int i = 0; i < 4096; ++i)
        steps[i] = static_cast<uint16_t>((i % 64) + (i / 64));
    const std::vector<uint8_t> big = deltaData<uint16_t>(64, 64, steps, &width);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(big.size(), 3u + 512u);
}

// A difference d is stored as d + 2^(w-1) - 1 in w bits, so width w holds -2^(w-1) + 1 to 2^(w-1).
// Width 3 holds -3 to 4, which is why a rise of 4 fits it and a fall of 4 needs width 4. A result
// of 0 means that no width fits.
TEST(PackedDiff, DeltaWidthIsTheSmallestThatFits)
{
    struct Case {
        std::vector<uint8_t> row; // a w x 1 block
        int width;
    } cases[] = {
        {{1, 2, 3, 4}, 1},           // all differences 1
        {{5, 4, 5}, 2},              // -1 and 1
        {{0, 4}, 3},                 // +2^(w-1) fits w
        {{4, 0}, 4},                 // -2^(w-1) does not
        {{64, 0}, 0},                // -64 fits no width
        {{0, 64}, 7},
        {{7}, 1},                    // no differences
        {{9, 9, 9}, 1},              // 0 needs width 1
    };
    std::vector<int32_t> diff(4095);
    for (const Case &c : cases) {
        const int w = static_cast<int>(c.row.size());
        EXPECT_EQ(Tile8::deltaWidth(w, 1, c.row.data(), diff.data()), c.width) << w;
    }
    // The first sample of a row refers to the first of the row above.
    const uint8_t column[] = {10, 200, 12, 202}; // 2 x 2
    // 190 is above 64, the most that width 7 holds. The differences are filled in all the same,
    // and as plain integers: 190 is not wrapped to a signed byte.
    EXPECT_EQ(Tile8::deltaWidth(2, 2, column, diff.data()), 0);
    EXPECT_EQ(diff[0], 190);
    EXPECT_EQ(diff[1], 2);
    EXPECT_EQ(diff[2], 190);

    const uint16_t wide[] = {0, 16384, 0};
    EXPECT_EQ(Tile16::deltaWidth(3, 1, wide, diff.data()), 0); // -16384 needs 16 bits
    const uint16_t fits[] = {0, 16384, 16385};
    EXPECT_EQ(Tile16::deltaWidth(3, 1, fits, diff.data()), 15);
}

// The predictor adds the same offset as the delta coder but keeps the highest code as its escape,
// so its range ends one lower. At k = 3 the residuals -3 to 3 become codes 0 to 6, and 7 says that
// the sample itself is stored.
TEST(PackedDiff, PredictorCodesTheEdgeResidualAndEscapesTheNext)
{
    struct Case {
        std::vector<uint8_t> row;
        int k;
        const char *data;
    } cases[] = {
        {{0, 3}, 3, "03 00 06"},     // 3 = 2^(k-1) - 1: coded as 3 + 3
        {{0, 4}, 3, "03 00 07 04"},  // 4: the escape code and the sample
        {{5, 2}, 3, "03 05 00"},     // -3 coded as 0
        {{5, 1}, 3, "03 05 07 01"},  // -4 escaped
    };
    std::vector<int32_t> residuals(4095);
    for (const Case &c : cases) {
        int estimate = 0;
        const int w = static_cast<int>(c.row.size());
        Tile8::planPredictor(w, 1, c.row.data(), residuals.data(), &estimate);
        std::vector<uint8_t> out(64);
        const int len = Tile8::encodePredictor(w, 1, c.row.data(), residuals.data(), out.data(), c.k);
        EXPECT_EQ(toHex(out.data(), len), c.data);
        ExactBytes data(hexBytes(c.data));
        std::vector<uint8_t> back(static_cast<size_t>(w));
        Tile8::decodePredictor(w, 1, back.data(), data.data, data.size);
        EXPECT_EQ(back, c.row);
    }
}

// The estimate is the whole length: 2 bytes in front for 8-bit samples, 3 for 16-bit ones, then
// the codes. One residual takes 1 byte at any 8-bit width, or one word in the 16-bit form, hence 3
// and 5. The 16 residuals of the walk take 4 bytes at width 2 but 6 at width 3.
TEST(PackedDiff, PredictorWidthTiesKeepTheLargerWidth)
{
    std::vector<int32_t> residuals(4095);
    int estimate = 0;
    // One residual of 0: every width costs one byte; the first tried, 7, stays.
    const uint8_t pair[] = {9, 9};
    EXPECT_EQ(Tile8::planPredictor(2, 1, pair, residuals.data(), &estimate), 7);
    EXPECT_EQ(estimate, 3);
    const uint16_t pair16[] = {9, 9};
    EXPECT_EQ(Tile16::planPredictor(2, 1, pair16, residuals.data(), &estimate), 15);
    EXPECT_EQ(estimate, 5);
    // Residuals of -1, 0 and 1 never escape: the narrowest width is cheapest.
    std::vector<uint8_t> walk = {10, 11, 10, 10, 11, 12, 11, 11, 11, 10, 10, 11, 12, 13, 12, 12, 12};
    EXPECT_EQ(Tile8::planPredictor(17, 1, walk.data(), residuals.data(), &estimate), 2);
    EXPECT_EQ(estimate, 2 + 4);

    // One column: first-column entries only, each against the sample above.
    const uint8_t col[] = {1, 2, 4, 8};
    Tile8::planPredictor(1, 4, col, residuals.data(), &estimate);
    EXPECT_EQ((std::vector<int32_t>(residuals.begin(), residuals.begin() + 3)), (std::vector<int32_t>{1, 2, 4}));
    // The rest of the block uses left + above - above-left.
    const uint8_t sq[] = {10, 20, 30, 45}; // 2 x 2: prediction of 45 is 20 + 30 - 10
    Tile8::planPredictor(2, 2, sq, residuals.data(), &estimate);
    EXPECT_EQ((std::vector<int32_t>(residuals.begin(), residuals.begin() + 3)), (std::vector<int32_t>{10, 20, 5}));
}

// Runs both coders over all 4096 block sizes. The fixed seed repeats the same samples on every
// run, so a failure comes back with the same block.
template <typename S>
void roundTripEverySize()
{
    using C = Coder<S>;
    std::mt19937 rng(sizeof(S) * 77 + 1);
    const Texture kinds[] = {Texture::Noise, Texture::Walk, Texture::Runs, Texture::Flat};
    const int steps[] = {1, 3, 20, 200, 5000};
    std::vector<int32_t> residuals(4095), diff(4095);
    std::vector<uint8_t> out(3 + 4096 * 2 * 3);
    int deltas = 0;
    for (int h = 1; h <= 64; ++h) {
        for (int w = 1; w <= 64; ++w) {
            const int n = w * h;
            const std::vector<S> s = texture<S>(rng, n, kinds[(w * 3 + h) % 4], steps[(w + h * 5) % 5]);
            std::vector<S> back(static_cast<size_t>(n));

            int width = 0;
            const std::vector<uint8_t> delta = deltaData<S>(w, h, s, &width);
            if (width) {
                ++deltas;
                // The width is the smallest: the next smaller one misses.
                C::T::deltaWidth(w, h, s.data(), diff.data());
                if (width > 1) {
                    // The range of width - 1, tested against every difference. For width 3, half
                    // is 2 and the range is -1 to 2, so some difference must lie outside it.
                    const int32_t half = 1 << (width - 2);
                    bool misses = false;
                    for (int i = 0; i < n - 1; ++i)
                        misses |= diff[i] < -half + 1 || diff[i] > half;
                    ASSERT_TRUE(misses) << w << "x" << h;
                }
                const int head = C::head();
                const unsigned first = sizeof(S) == 1 ? delta[1] : static_cast<unsigned>(delta[1] | delta[2] << 8);
                // decodeDeltas takes the width and the first sample as arguments, so it gets the
                // codes alone. A 1 x 1 block has no codes, and the decoder must then manage with a
                // size of 0.
                ExactBytes packed(std::vector<uint8_t>(delta.begin() + head, delta.end()));
                C::T::decodeDeltas(w, h, first, packed.data, packed.size, back.data(), width);
                ASSERT_EQ(back, s) << "delta " << w << "x" << h;
            }

            int estimate = 0;
            const int k = C::T::planPredictor(w, h, s.data(), residuals.data(), &estimate);
            ASSERT_GE(k, 2);
            ASSERT_LE(k, C::kMaxWidth);
            const int len = C::T::encodePredictor(w, h, s.data(), residuals.data(), out.data(), k);
            // The estimate must be the exact length, not just a bound.
            ASSERT_EQ(len, estimate) << w << "x" << h;
            ExactBytes data(std::vector<uint8_t>(out.begin(), out.begin() + len));
            // Clears the samples left by the delta decode; they equal s and would hide a predictor
            // decode that writes nothing.
            std::fill(back.begin(), back.end(), S(0));
            C::T::decodePredictor(w, h, back.data(), data.data, data.size);
            ASSERT_EQ(back, s) << "predictor " << w << "x" << h;
        }
    }
    // Without this count the delta checks could be skipped for every block and the test would
    // still pass.
    EXPECT_GT(deltas, 1000); // the textures reach the delta coder often
}

TEST(PackedDiff, RoundTripOfEveryBlockSize8) { roundTripEverySize<uint8_t>(); }
TEST(PackedDiff, RoundTripOfEveryBlockSize16) { roundTripEverySize<uint16_t>(); }

// Checks unpackCodes alone, which returns the raw codes. The offset is taken off first because
// packDeltas adds it again: at width 3 it is 3, so code 5 goes in as difference 2 and is packed as
// 5.
TEST(PackedDiff, EveryUnpackWidthReadsItsCodes)
{
    std::mt19937 rng(5);
    for (int width = 1; width <= 15; ++width) {
        for (int count : {0, 1, 7, 8, 9, 63, 4095}) {
            std::vector<int32_t> codes(static_cast<size_t>(count));
            for (int32_t &c : codes)
                c = static_cast<int32_t>(rng() & ((1u << width) - 1));
            // count + 1 samples in one row whose differences are the codes.
            const int bias = (1 << (width - 1)) - 1;
            std::vector<int32_t> diff(codes);
            for (int32_t &d : diff)
                d -= bias;
            std::vector<uint8_t> packed(static_cast<size_t>((count * width + 15) / 16 * 2));
            if (count + 1 <= 64) {
                if (width <= 7)
                    Tile8::packDeltas(count + 1, 1, diff.data(), packed.data(), width);
                else
                    Tile16::packDeltas(count + 1, 1, diff.data(), packed.data(), width);
            } else {
                // A row ends at 64 samples, so 4095 codes need a full 64 x 64 block. Widths up to
                // 7 are packed here by the 16-bit coder and unpacked by the 8-bit one, which works
                // because both use the same bit order.
                Tile16::packDeltas(64, 64, diff.data(), packed.data(), width);
            }
            // Cuts the word padding off: 7 codes of width 1 are packed into 2 bytes and only 1 is
            // kept. unpackCodes gets no size, so it must read no further than the last byte that
            // holds a code.
            ExactBytes exact(std::vector<uint8_t>(packed.begin(), packed.begin() + (count * width + 7) / 8));
            std::vector<uint16_t> back(static_cast<size_t>(count) + 1);
            if (width <= 7)
                Tile8::unpackCodes(width, back.data(), exact.data, count);
            else
                Tile16::unpackCodes(width, back.data(), exact.data, count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(back[i], codes[i]) << width << "/" << count << "/" << i;
        }
    }
}

// Each case breaks one rule. The bad widths come with enough data for their codes, so lack of data
// is not what refuses them. For the predictor the width field is unused, since the width is the
// first byte of the data. Eight codes of width 1 fit in one byte, but the 16-bit form wants a
// whole word and refuses FF alone. The short predictor case is the ramp without its last byte, 15
// code bytes of 16.
TEST(PackedDiff, BadWidthsAndShortDataAreRefused)
{
    struct Case {
        const char *name;
        bool wide, predictor;
        int w, h, width;
        const char *data;
    } cases[] = {
        {"delta width 0", false, false, 8, 8, 0, "7F 7F 7F 7F 7F 7F 7F 7F"},
        {"delta width 8", false, false, 2, 1, 8, "FF"},
        {"delta width 16", true, false, 2, 1, 16, "FF FF"},
        {"delta width -1", true, false, 2, 1, -1, "FF FF"},
        {"delta codes short", false, false, 8, 8, 1, "7F 7F 7F 7F 7F 7F 7F"},
        {"16-bit delta codes in whole words", true, false, 3, 3, 1, "FF"},
        {"delta size 0", false, false, 0, 8, 1, "00"},
        {"delta size 65", false, false, 65, 1, 1, "FF FF FF FF FF FF FF FF"},
        {"predictor empty", false, true, 2, 1, 0, ""},
        {"predictor no first", false, true, 2, 1, 0, "03"},
        {"predictor width 0", false, true, 2, 1, 0, "00 00 00"},
        {"predictor width 8", false, true, 2, 1, 0, "08 00 00"},
        {"predictor width 16", true, true, 2, 1, 0, "10 00 00 00 00"},
        {"predictor codes short", false, true, 8, 8, 0, "02 0A AA 6A 55 55 55 55 55 55 55 55 55 55 55 55 55"},
        {"predictor escape missing", false, true, 2, 1, 0, "03 00 07"},
        {"16-bit escape half", true, true, 2, 1, 0, "03 00 00 07 00 04"},
        {"16-bit no first", true, true, 2, 1, 0, "03 00"},
        {"predictor size 0", false, true, 1, 0, 0, "03 00"},
    };
    for (const Case &c : cases) {
        ExactBytes data(hexBytes(c.data));
        std::vector<uint16_t> out(64 * 64 + 64);
        std::vector<uint8_t> out8(64 * 64 + 64);
        bool refused = false;
        try {
            if (c.predictor && c.wide)
                Tile16::decodePredictor(c.w, c.h, out.data(), data.data, data.size);
            else if (c.predictor)
                Tile8::decodePredictor(c.w, c.h, out8.data(), data.data, data.size);
            else if (c.wide)
                Tile16::decodeDeltas(c.w, c.h, 0, data.data, data.size, out.data(), c.width);
            else
                Tile8::decodeDeltas(c.w, c.h, 0, data.data, data.size, out8.data(), c.width);
        } catch (Err e) {
            // Only ErrBadData counts as a refusal; another Err, or a decode that returns normally,
            // fails the case.
            refused = e == ErrBadData;
        }
        EXPECT_TRUE(refused) << c.name;
    }
    uint16_t codes[8];
    const uint8_t some[8] = {};
    // Eight bytes are plenty for one code, so only the width can be the cause: 8 is above the
    // 8-bit limit of 7, and 0 is below the lowest width.
    EXPECT_THROW(Tile8::unpackCodes(8, codes, some, 1), Err);
    EXPECT_THROW(Tile16::unpackCodes(0, codes, some, 1), Err);
}

} // namespace
