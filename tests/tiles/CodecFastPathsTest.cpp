// The codec's fast paths against the plain coders they stand for. Decoding:
// random code streams of every width (escapes common, rare, everywhere or at
// the row ends), short escape lists and short code parts, and blocks coded
// by the encoder; outputs and failures must be the same. Encoding: the
// one-pass plan, the code packer and the pruned choice of method give the
// plain coders' residuals, widths, estimates and bytes. Records: read in
// place from memory archives as through a plain stream.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/codec/BlockCopy_p.h"
#include "framework/tiles/codec/ChangeMask.h"
#include "framework/tiles/codec/ChangeMask_p.h"
#include "framework/tiles/codec/PackedDiff.h"
#include "framework/tiles/codec/Predictor_p.h"
#include "framework/tiles/codec/TileCodec_p.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

template <typename S>
struct Form;
template <>
struct Form<uint8_t> {
    static constexpr int kMaxWidth = 7;
    static constexpr int kHead = 2;
    static int64_t codeBytes(int64_t c, int k) { return (c * k + 7) / 8; }
};
template <>
struct Form<uint16_t> {
    static constexpr int kMaxWidth = 15;
    static constexpr int kHead = 3;
    static int64_t codeBytes(int64_t c, int k) { return (c * k + 15) / 16 * 2; }
};

// Where escapes go in a made-up stream: none, at random (rare, half), all,
// at the row ends, on both sides of every sixteen-column boundary, and in
// runs across those boundaries.
enum class Escapes { None, Rare, Half, All, RowEnds, VectorEdges, LongRuns };

// Predictor data written bit by bit (apart from the coders under test): k,
// the first sample, the codes LSB first, then the escaped samples.
template <typename S>
std::vector<uint8_t> makeStream(std::mt19937 &rng, int h, int k, Escapes where)
{
    using F = Form<S>;
    const int count = 64 * h - 1;
    const unsigned escape = (1u << k) - 1;
    std::vector<unsigned> codes(static_cast<size_t>(count));
    int escapes = 0;
    for (int j = 0; j < count; ++j) {
        // Column of code j in predictor order (the first column counts as 0).
        const int column = j < 63 ? j + 1 : j < 63 + h - 1 ? 0 : (j - 63 - (h - 1)) % 63 + 1;
        bool esc = false;
        switch (where) {
        case Escapes::None:
            break;
        case Escapes::Rare:
            esc = rng() % 64 == 0;
            break;
        case Escapes::Half:
            esc = rng() % 2 == 0;
            break;
        case Escapes::All:
            esc = true;
            break;
        case Escapes::RowEnds:
            esc = column <= 1 || column == 63;
            break;
        case Escapes::VectorEdges:
            esc = column % 16 == 15 || column % 16 == 0;
            break;
        case Escapes::LongRuns:
            esc = (column >= 12 && column <= 36) || column >= 47;
            break;
        }
        codes[j] = esc ? escape : static_cast<unsigned>(rng() % escape);
        escapes += esc;
    }
    std::vector<uint8_t> out(static_cast<size_t>(F::kHead + F::codeBytes(count, k)), 0);
    out[0] = static_cast<uint8_t>(k);
    const unsigned first = static_cast<unsigned>(rng());
    out[1] = static_cast<uint8_t>(first);
    if (sizeof(S) == 2)
        out[2] = static_cast<uint8_t>(first >> 8);
    for (int j = 0; j < count; ++j)
        for (int b = 0; b < k; ++b)
            if (codes[j] >> b & 1) {
                const int64_t bit = int64_t(j) * k + b;
                out[F::kHead + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
    for (int e = 0; e < escapes * int(sizeof(S)); ++e)
        out.push_back(static_cast<uint8_t>(rng()));
    return out;
}

// The row-parallel decoders of a depth: SSE2, and for 8-bit samples the
// SSSE3 road where the processor has it.
template <typename S>
std::vector<void (*)(int, S *, const uint8_t *, int)> fastDecoders()
{
    std::vector<void (*)(int, S *, const uint8_t *, int)> roads{tilecodec::sse2::decodePredictor64};
    if constexpr (sizeof(S) == 1)
        if (tilecodec::ssse3::available())
            roads.push_back(tilecodec::ssse3::decodePredictor64);
    return roads;
}

// Decodes the first length bytes with the plain and every fast form, from a
// copy of exactly that length (the address sanitizer sees any read beyond
// it); all must fail alike or give the same samples.
template <typename S>
void expectSame(int h, const std::vector<uint8_t> &bytes, int length, const std::string &what)
{
    const ExactBytes data(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    std::vector<S> plain(64 * 64, 0x5A);
    int plainError = 0;
    try {
        tilecodec::decodePredictorPlain(64, h, plain.data(), data.data, length);
    } catch (Err e) {
        plainError = e;
    }
    const auto roads = fastDecoders<S>();
    for (size_t road = 0; road < roads.size(); ++road) {
        std::vector<S> fast(64 * 64, 0x5A);
        int fastError = 0;
        try {
            roads[road](h, fast.data(), data.data, length);
        } catch (Err e) {
            fastError = e;
        }
        ASSERT_EQ(fastError, plainError) << what << " road " << road;
        if (!plainError) {
            ASSERT_TRUE(std::memcmp(plain.data(), fast.data(), sizeof(S) * 64 * size_t(h)) == 0)
                << what << " road " << road;
        }
    }
}

template <typename S>
void randomStreams()
{
    std::mt19937 rng(sizeof(S) * 77);
    const Escapes kinds[] = {Escapes::None,    Escapes::Rare,        Escapes::Half,    Escapes::All,
                             Escapes::RowEnds, Escapes::VectorEdges, Escapes::LongRuns};
    const int heights[] = {1, 2, 3, 17, 63, 64};
    for (int k = 1; k <= Form<S>::kMaxWidth; ++k)
        for (Escapes where : kinds)
            for (int h : heights) {
                const std::vector<uint8_t> data = makeStream<S>(rng, h, k, where);
                const std::string what = "k " + std::to_string(k) + " h " + std::to_string(h) + " escapes " +
                                         std::to_string(static_cast<int>(where));
                const int full = static_cast<int>(data.size());
                expectSame<S>(h, data, full, what);
                // Short escape lists, short codes, a head alone and nothing.
                for (int cut : {1, 2, 3, full / 2, full - Form<S>::kHead, full})
                    if (cut >= 0 && cut <= full)
                        expectSame<S>(h, data, full - cut, what + " less " + std::to_string(cut));
            }
}

TEST(PredictorFast, RandomStreamsDecodeAsThePlainDecoder8) { randomStreams<uint8_t>(); }
TEST(PredictorFast, RandomStreamsDecodeAsThePlainDecoder16) { randomStreams<uint16_t>(); }

TEST(PredictorFast, WidthsNoWriterProducesFailAlike)
{
    for (int k : {0, 8, 15, 16, 255}) {
        std::vector<uint8_t> data(5000, 0x33);
        data[0] = static_cast<uint8_t>(k);
        expectSame<uint8_t>(64, data, 5000, "8-bit k " + std::to_string(k));
        expectSame<uint16_t>(64, data, 5000, "16-bit k " + std::to_string(k));
    }
}

// Blocks the encoder codes: textures of every kind, and a ramp that wraps
// around the sample range, so that predictions leave it.
template <typename S>
void codedBlocks()
{
    std::mt19937 rng(sizeof(S) * 5);
    const Texture kinds[] = {Texture::Noise, Texture::Walk, Texture::Runs, Texture::Flat};
    std::vector<uint8_t> out(3 + 64 * 64 * 2 * 2 + 16);
    std::vector<int32_t> residuals(64 * 64);
    for (Texture kind : kinds)
        for (int step : {1, 3, 40, 200})
            for (int h : {1, 5, 64}) {
                std::vector<S> s = texture<S>(rng, 64 * h, kind, step);
                int estimate = 0;
                const int k = tilecodec::planPredictor(64, h, s.data(), residuals.data(), &estimate);
                const int length = tilecodec::encodePredictor(64, h, s.data(), residuals.data(), out.data(), k);
                for (auto road : fastDecoders<S>()) {
                    std::vector<S> back(64 * 64);
                    road(h, back.data(), out.data(), length);
                    ASSERT_TRUE(std::memcmp(back.data(), s.data(), sizeof(S) * s.size()) == 0)
                        << "texture " << static_cast<int>(kind) << " step " << step << " h " << h;
                }
                expectSame<S>(h, out, length, "coded");
            }
}

TEST(PredictorFast, CodedBlocksRoundTrip8) { codedBlocks<uint8_t>(); }
TEST(PredictorFast, CodedBlocksRoundTrip16) { codedBlocks<uint16_t>(); }

// Tile records read with the SSSE3 road allowed and forbidden: the same
// samples (the written ones) and, for records cut short, the same failure.
TEST(PredictorFast, TileRecordsReadAlikeWithTheRoadOnAndOff)
{
    std::mt19937 rng(31);
    std::vector<std::vector<uint8_t>> blocks;
    for (Texture kind : {Texture::Noise, Texture::Walk, Texture::Runs})
        for (int step : {1, 2, 3, 6, 12, 25, 60})
            blocks.push_back(texture<uint8_t>(rng, 64 * 64, kind, step));
    // Smooth rows with a few jumps: long runs of codes, escapes at edges.
    std::vector<uint8_t> ramp(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        ramp[size_t(i)] = static_cast<uint8_t>(i % 64 * 3 + i / 64 + (i % 17 == 0 ? 90 : 0) + rng() % 3);
    blocks.push_back(ramp);
    const bool was = tilecodec::ssse3::allow(true);
    for (size_t b = 0; b < blocks.size(); ++b) {
        Tile8 tile;
        std::memcpy(tile.writableData(false), blocks[b].data(), 64 * 64);
        BuffArc arc;
        arc.version = 3;
        tile.write(arc, 0);
        const int full = arc.size();
        for (int cut : {0, 1, 5, full / 3}) {
            int errors[2] = {0, 0};
            std::vector<uint8_t> got[2];
            for (int on = 0; on < 2; ++on) {
                tilecodec::ssse3::allow(on != 0);
                BuffArc in;
                in.version = 3;
                in.write(arc.data(), full - cut);
                in.seek(0);
                Tile8 back;
                try {
                    back.read(in);
                    got[on].assign(back.data(), back.data() + 64 * 64);
                } catch (Err e) {
                    errors[on] = e;
                }
            }
            EXPECT_EQ(errors[1], errors[0]) << "block " << b << " cut " << cut;
            EXPECT_EQ(got[1], got[0]) << "block " << b << " cut " << cut;
            if (cut == 0)
                EXPECT_EQ(got[0], blocks[b]) << "block " << b;
            else
                EXPECT_NE(errors[0], 0) << "block " << b << " cut " << cut;
        }
    }
    tilecodec::ssse3::allow(was);
}

// Blocks for the encoder: the test textures, a smooth ramp with noise (a
// photo), soft-edged shapes (a mask), a ramp that wraps around 255, and runs
// whose change mask and predictor cost nearly the same.
template <typename S>
std::vector<std::vector<S>> encoderBlocks(std::mt19937 &rng, int n)
{
    std::vector<std::vector<S>> blocks;
    for (Texture kind : {Texture::Noise, Texture::Walk, Texture::Runs})
        for (int step : {1, 2, 5, 30, 120})
            blocks.push_back(texture<S>(rng, n, kind, step));
    const unsigned top = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    std::vector<S> photo(n), mask(n), wrap(n), sparse(n, 0);
    for (int i = 0; i < n; ++i) {
        const int x = i % 64, y = i / 64;
        photo[i] = static_cast<S>((top / 4 + x * (top / 256) + y * (top / 512) + rng() % (top / 64 + 1)) & top);
        const int d = (x - 30) * (x - 30) + (y - 20) * (y - 20);
        mask[i] = static_cast<S>(d < 300 ? top : d < 340 ? (top / 40) * (340 - d) : 0);
        wrap[i] = static_cast<S>((i * 7 + y * 13) & top);
        if (rng() % 50 == 0)
            sparse[i] = static_cast<S>(rng() & top);
    }
    for (auto *b : {&photo, &mask, &wrap, &sparse})
        blocks.push_back(*b);
    return blocks;
}

TEST(EncoderFast, OnePassPlanMatchesThePlainPlanAndChangeCount)
{
    std::mt19937 rng(11);
    std::vector<int32_t> plain(64 * 64);
    std::vector<int16_t> fast(tilecodec::sse2::kResiduals64);
    for (int h : {1, 2, 9, 64})
        for (const std::vector<uint8_t> &s : encoderBlocks<uint8_t>(rng, 64 * h)) {
            const int n = 64 * h;
            int plainEstimate = 0, fastEstimate = 0, changes = 0;
            const int plainK = tilecodec::planPredictor(64, h, s.data(), plain.data(), &plainEstimate);
            const int fastK = tilecodec::sse2::planPredictor64(h, s.data(), fast.data(), &fastEstimate, &changes);
            ASSERT_EQ(fastK, plainK) << h;
            ASSERT_EQ(fastEstimate, plainEstimate) << h;
            ASSERT_EQ((n + 7) / 8 + 1 + changes, tilecodec::changeMaskSize(n, s.data())) << h;
            for (int j = 0; j < n - 1; ++j)
                ASSERT_EQ(fast[j], plain[j]) << "residual " << j << " h " << h;
        }
}

TEST(EncoderFast, CountingPlanMatchesThePlainPlanAndChangeCount16)
{
    std::mt19937 rng(14);
    std::vector<int32_t> plain(64 * 64), counted(64 * 64);
    const int shapes[][2] = {{64, 64}, {64, 1}, {1, 64}, {7, 5}, {2, 2}};
    for (const auto &shape : shapes)
        for (const std::vector<uint16_t> &block : encoderBlocks<uint16_t>(rng, 64 * 64)) {
            const int w = shape[0], h = shape[1], n = w * h;
            const std::vector<uint16_t> s(block.begin(), block.begin() + n);
            int plainEstimate = 0, estimate = 0, changes = 0;
            const int plainK = tilecodec::planPredictor(w, h, s.data(), plain.data(), &plainEstimate);
            const int k = tilecodec::planPredictorCounting(w, h, s.data(), counted.data(), &estimate, &changes);
            ASSERT_EQ(k, plainK);
            ASSERT_EQ(estimate, plainEstimate);
            ASSERT_EQ((n + 7) / 8 + 2 * (1 + changes), tilecodec::changeMaskSize(n, s.data()));
            ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + (n - 1), counted.begin()));
        }
}

TEST(EncoderFast, PackedCodesAndEscapesMatchThePlainEncoderAtEveryWidth)
{
    std::mt19937 rng(12);
    std::vector<int32_t> plain(64 * 64);
    std::vector<int16_t> fast(tilecodec::sse2::kResiduals64);
    for (int h : {1, 2, 3, 63, 64})
        for (const std::vector<uint8_t> &s : encoderBlocks<uint8_t>(rng, 64 * h))
            for (int k = 2; k <= 7; ++k) {
                tilecodec::planPredictor(64, h, s.data(), plain.data(), nullptr);
                tilecodec::sse2::planPredictor64(h, s.data(), fast.data(), nullptr, nullptr);
                // Room for every sample escaped, and a guard behind it.
                std::vector<uint8_t> a(2 * 64 * 64 + 64, 0xEE), b(2 * 64 * 64 + 64, 0xEE);
                const int la = tilecodec::encodePredictor(64, h, s.data(), plain.data(), a.data(), k);
                const int lb = tilecodec::sse2::encodePredictor64(h, s.data(), fast.data(), b.data(), k);
                ASSERT_EQ(lb, la) << "k " << k << " h " << h;
                ASSERT_EQ(toHex(b.data(), lb + 8), toHex(a.data(), la + 8)) << "k " << k << " h " << h;
            }
}

// Every block codes to the plain encoder's bytes at every version and
// quadtree level, whichever costs were pruned.
template <typename S>
void encoderChoices()
{
    std::mt19937 rng(13 + sizeof(S));
    const int shapes[][2] = {{64, 64}, {64, 7}, {32, 32}, {16, 16}, {6, 10}, {5, 3}};
    std::vector<uint8_t> a(4 * 64 * 64 + 64), b(4 * 64 * 64 + 64);
    for (const auto &shape : shapes) {
        const int w = shape[0], h = shape[1];
        for (const std::vector<S> &block : encoderBlocks<S>(rng, 64 * 64)) {
            std::vector<S> s(block.begin(), block.begin() + w * h);
            for (int version : {0, 2, 3, 4})
                for (int level : {0, 1, 3}) {
                    tilecodec::BlockEncoder<S> plain(level, version, true), fast(level, version);
                    const int la = plain.encode(w, h, s.data(), 0, a.data());
                    const int lb = fast.encode(w, h, s.data(), 0, b.data());
                    ASSERT_EQ(toHex(b.data(), lb), toHex(a.data(), la))
                        << w << " x " << h << " version " << version << " level " << level;
                }
        }
    }
}

TEST(EncoderFast, ChoicesAndBytesMatchThePlainEncoder8) { encoderChoices<uint8_t>(); }

// The vector range of the differences, count of changes and delta pack
// against the plain coders, on blocks whose widest difference sits exactly
// at each width's bounds (-(2^(w-1)) + 1 and 2^(w-1), one past either), in
// any column, at a row's start or at the last sample, over random walks.
TEST(EncoderFast, VectorDeltaWidthAndChangesMatchThePlainCoders)
{
    std::mt19937 rng(29);
    std::vector<int32_t> diffs(64 * 64);
    std::vector<uint8_t> a(2 * 64 * 64 + 64), b(2 * 64 * 64 + 64);
    const int shapes[][2] = {{64, 64}, {64, 1}, {64, 7}, {32, 32}, {48, 5}, {32, 1}};
    int cases = 0;
    for (const auto &shape : shapes) {
        const int w = shape[0], h = shape[1], n = w * h;
        for (int width = 1; width <= 8; ++width) {
            const int half = 1 << (width - 1);
            for (int extreme : {half, half + 1, -half + 1, -half})
                for (int at : {1, 15, 16, 17, w - 1, w, n - 1}) {
                    if (at < 1 || at >= n)
                        continue;
                    // A walk of steps within the width, then one step of the
                    // extreme into position at.
                    std::vector<uint8_t> s(static_cast<size_t>(n));
                    int v = 128;
                    for (int i = 0; i < n; ++i) {
                        if (i > 0 && i % w == 0)
                            v = s[i - w];
                        const int step = half > 1 ? static_cast<int>(rng() % (2 * half - 1)) - (half - 1) : 0;
                        v = std::min(255, std::max(0, v + (rng() % 3 == 0 ? step : 0)));
                        s[i] = static_cast<uint8_t>(v);
                    }
                    const int ref = at % w == 0 ? at - w : at - 1;
                    const int target = s[ref] + extreme;
                    if (target < 0 || target > 255)
                        s[ref] = static_cast<uint8_t>(extreme > 0 ? 0 : 255);
                    s[at] = static_cast<uint8_t>(s[ref] + extreme);
                    ASSERT_EQ(tilecodec::sse2::deltaWidth8(w, h, s.data()),
                              tilecodec::deltaWidth(w, h, s.data(), diffs.data()))
                        << w << " x " << h << " width " << width << " extreme " << extreme << " at " << at;
                    ASSERT_EQ((n + 7) / 8 + 1 + tilecodec::sse2::changes8(n, s.data()),
                              tilecodec::changeMaskSize(n, s.data()))
                        << w << " x " << h << " at " << at;
                    // The block as the encoder codes it: delta packs of every
                    // width, split or not.
                    for (int level : {0, 1}) {
                        tilecodec::BlockEncoder<uint8_t> plain(level, 2, true), fast(level, 2);
                        const int la = plain.encode(w, h, s.data(), 0, a.data());
                        const int lb = fast.encode(w, h, s.data(), 0, b.data());
                        ASSERT_EQ(toHex(b.data(), lb), toHex(a.data(), la))
                            << w << " x " << h << " width " << width << " at " << at << " level " << level;
                    }
                    ++cases;
                }
        }
    }
    EXPECT_GT(cases, 800);
}
TEST(EncoderFast, ChoicesAndBytesMatchThePlainEncoder16) { encoderChoices<uint16_t>(); }

// Change-mask data as the mask tiles give it (long runs of zero mask bytes,
// a few changes), at random and with leading zero mask bytes (samples of 0
// before the first value), whole and cut short; the fast decoders (with the
// SSSE3 road allowed and forbidden) must give the plain decoders' samples
// and failures.
template <typename S>
void changeMaskStreams()
{
    std::mt19937 rng(21 + sizeof(S));
    const bool was = tilecodec::ssse3::allow(true);
    for (bool road : {false, true})
    for (int lead : {0, 3})
    for (int n : {1, 7, 8, 9, 63, 64, 65, 200, 1024, 4096})
        for (int density : {0, 1, 8, 64, 255}) {
            tilecodec::ssse3::allow(road);
            const int m = (n + 7) / 8;
            std::vector<uint8_t> plain(static_cast<size_t>(m));
            int values = 0;
            for (int i = 0; i < m; ++i) {
                // A density of 0 leaves only the first sample set; the last
                // byte's unused bits stay clear.
                uint8_t b = static_cast<uint8_t>(density && int(rng() % 256) < density ? rng() : 0);
                if (i < lead)
                    b = 0;
                if (i == lead)
                    b |= 0x80;
                if (i == m - 1 && (n & 7))
                    b &= static_cast<uint8_t>(0xFF00u >> (n & 7));
                plain[static_cast<size_t>(i)] = b;
                values += __builtin_popcount(b);
            }
            for (int v = 0; v < values * int(sizeof(S)); ++v)
                plain.push_back(static_cast<uint8_t>(rng() % 3 ? 0 : rng()));
            // The same samples in two-level form, by the encoder.
            std::vector<S> samples(static_cast<size_t>(n));
            tilecodec::decodeChangeMaskPlain(n, plain.data(), static_cast<int>(plain.size()), samples.data());
            std::vector<uint8_t> two(static_cast<size_t>(2 * m + 2 * n * 2 + 16));
            int twoLevel = 0;
            two.resize(static_cast<size_t>(tilecodec::encodeTwoLevel(n, samples.data(), two.data(), &twoLevel)));
            for (int form = 0; form < 2; ++form) {
                const std::vector<uint8_t> &data = form ? two : plain;
                const int full = static_cast<int>(data.size());
                for (int cut : {0, 1, 2, full / 2, full}) {
                    if (cut > full)
                        continue;
                    const ExactBytes bytes(std::vector<uint8_t>(data.begin(), data.end() - cut));
                    std::vector<S> a(static_cast<size_t>(n) + 8, 0x11), b(static_cast<size_t>(n) + 8, 0x11);
                    int ea = 0, eb = 0;
                    const bool useTwo = form && twoLevel;
                    try {
                        if (useTwo)
                            tilecodec::decodeTwoLevelPlain(n, bytes.data, bytes.size, a.data());
                        else
                            tilecodec::decodeChangeMaskPlain(n, bytes.data, bytes.size, a.data());
                    } catch (Err e) {
                        ea = e;
                    }
                    try {
                        if (useTwo)
                            tilecodec::decodeTwoLevel(n, bytes.data, bytes.size, b.data());
                        else
                            tilecodec::decodeChangeMask(n, bytes.data, bytes.size, b.data());
                    } catch (Err e) {
                        eb = e;
                    }
                    ASSERT_EQ(eb, ea) << "n " << n << " density " << density << " form " << form << " cut " << cut
                                      << " lead " << lead << " road " << road;
                    ASSERT_TRUE(a == b) << "n " << n << " density " << density << " form " << form << " cut " << cut
                                        << " lead " << lead << " road " << road;
                }
            }
        }
    tilecodec::ssse3::allow(was);
}

TEST(ChangeMaskFast, RunsDecodeAsThePlainDecoder8) { changeMaskStreams<uint8_t>(); }
TEST(ChangeMaskFast, RunsDecodeAsThePlainDecoder16) { changeMaskStreams<uint16_t>(); }

} // namespace

namespace {

// An archive that keeps no bytes for the codec to read in place: every read
// goes through readExact, as a file's does (the plain road of the records).
class StreamOnlyArc : public ARCBase {
public:
    explicit StreamOnlyArc(const std::vector<uint8_t> &b) : bytes(b) {}
    void readExact(void *to, int n) override
    {
        if (n < 0 || n > static_cast<int>(bytes.size()) - at)
            QZGlobal::throwError(ErrBadData);
        if (n)
            std::memcpy(to, bytes.data() + at, static_cast<size_t>(n));
        at += n;
    }
    void write(const void *, int) override {}
    int tell() override { return at; }
    std::vector<uint8_t> bytes;
    int at = 0;
};

// What reading one stream of records gave: each tile's value and samples (or
// none), then the error that stopped it and where the archive stood.
struct RecordsRead {
    std::vector<uint16_t> values;
    std::vector<std::vector<uint16_t>> samples;
    int error = 0;
    int position = 0;
    bool operator==(const RecordsRead &o) const
    {
        return values == o.values && samples == o.samples && error == o.error && position == o.position;
    }
};

template <class Tile>
RecordsRead readRecords(ARCBase &arc, int records)
{
    RecordsRead r;
    try {
        for (int i = 0; i < records; ++i) {
            Tile t;
            t.read(arc);
            r.values.push_back(t.value);
            std::vector<uint16_t> s;
            if (t.block)
                s.assign(t.data(), t.data() + 64 * 64);
            r.samples.push_back(std::move(s));
        }
    } catch (Err e) {
        r.error = e;
    }
    r.position = arc.tell();
    return r;
}

// The three archives a record stream is read from: a stream (the plain
// road), a growing buffer and a memory block (read in place).
template <class Tile>
void expectRoadsAlike(const std::vector<uint8_t> &bytes, int version, int records, const std::string &what)
{
    StreamOnlyArc stream(bytes);
    stream.version = version;
    const RecordsRead plain = readRecords<Tile>(stream, records);
    BuffArc buff;
    buff.version = version;
    buff.write(bytes.data(), static_cast<int>(bytes.size()));
    buff.seek(0);
    EXPECT_EQ(readRecords<Tile>(buff, records), plain) << what << " (buffer)";
    ExactBytes exact(bytes);
    MemArc mem(exact.data, exact.size);
    mem.version = version;
    EXPECT_EQ(readRecords<Tile>(mem, records), plain) << what << " (memory block)";
}

// Records of every form (uniform, filled, raw, delta, change masks, the
// predictor, quadtree splits below version 3, the 16-bit widened form, a
// stored raw record) read through a stream and in place give the same
// tiles; cut short at every length and with bytes changed, the same
// failures at the same positions.
template <class Tile, typename S>
void recordsReadAlikeInPlace()
{
    std::mt19937 rng(71);
    std::vector<std::vector<S>> blocks = encoderBlocks<S>(rng, 64 * 64);
    blocks.push_back(std::vector<S>(64 * 64, static_cast<S>(0x37)));
    std::vector<S> quarter(64 * 64, 0);
    for (int i = 0; i < 64 * 64; ++i)
        if (i % 64 >= 32 && i / 64 >= 32)
            quarter[size_t(i)] = static_cast<S>(rng());
    blocks.push_back(quarter);
    if (sizeof(S) == 2) {
        std::vector<S> doubled(64 * 64);
        for (int i = 0; i < 64 * 64; ++i)
            doubled[size_t(i)] = static_cast<S>((i * 5 % 256) * 257);
        blocks.push_back(doubled);
    }
    // Version 3 codes no quadtree, whatever the level.
    for (int version : {0, 3}) {
        for (int level : {0, 3}) {
            if (version == 3 && level)
                continue;
            BuffArc out;
            out.version = version;
            std::vector<int> starts;
            for (const std::vector<S> &b : blocks) {
                starts.push_back(out.size());
                Tile t;
                std::memcpy(t.writableData(false), b.data(), sizeof(S) * 64 * 64);
                t.write(out, level);
            }
            starts.push_back(out.size());
            // A stored raw record (encoding 1): value, flag, bits, three
            // skipped bytes, the samples little-endian.
            const uint8_t head[8] = {0x34, 0x12, 0, static_cast<uint8_t>(8 * sizeof(S)), 1, 9, 9, 9};
            out.write(head, 8);
            for (int i = 0; i < 64 * 64; ++i) {
                const uint16_t v = static_cast<uint16_t>(rng());
                const uint8_t le[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
                out.write(le, static_cast<int>(sizeof(S)));
            }
            const int records = static_cast<int>(blocks.size()) + 1;
            const std::vector<uint8_t> all(out.data(), out.data() + out.size());
            const std::string what = "version " + std::to_string(version) + " level " + std::to_string(level);
            expectRoadsAlike<Tile>(all, version, records, what);
            // Cut short: every length around the start of each record (its
            // head, the block's split and method bytes, the data's length)
            // and its end, and a spread between.
            std::vector<int> cuts;
            for (int start : starts)
                for (int d = -4; d <= 11; ++d)
                    cuts.push_back(start + d);
            for (int n = 0; n < static_cast<int>(all.size()); n += 997)
                cuts.push_back(n);
            for (int n : cuts)
                if (n >= 0 && n < static_cast<int>(all.size()))
                    expectRoadsAlike<Tile>(std::vector<uint8_t>(all.begin(), all.begin() + n), version, records,
                                           what + " cut to " + std::to_string(n));
            // Bytes changed: headers, lengths, widths, codes and escapes.
            for (int k = 0; k < 80; ++k) {
                std::vector<uint8_t> bad = all;
                const size_t at = rng() % bad.size();
                bad[at] = static_cast<uint8_t>(k % 3 == 0 ? 0xFF : k % 3 == 1 ? bad[at] ^ (1u << (rng() % 8)) : rng());
                expectRoadsAlike<Tile>(bad, version, records, what + " byte " + std::to_string(at) + " changed");
            }
        }
    }
}

// Tile records of one raw leaf (encoding 2, split 0, method 0, the samples
// little-endian), built here byte by byte: samples all equal (the tile
// becomes uniform of that sample whatever the stored value), equal first and
// last samples with one other differing, and noise; then a record of the
// encoder's and a raw-leaf record cut short. Each road reads them into a
// fresh tile each time, into one tile that keeps its block from record to
// record, and into a tile that shares its block with another, which must
// keep its samples.
struct LeafRead {
    uint16_t value;
    uint8_t modified;
    std::vector<uint16_t> samples;
    bool sharerKept;
    bool operator==(const LeafRead &o) const
    {
        return value == o.value && modified == o.modified && samples == o.samples && sharerKept == o.sharerKept;
    }
};
struct LeafReads {
    std::vector<LeafRead> reads;
    int error = 0;
    int position = 0;
    bool operator==(const LeafReads &o) const { return reads == o.reads && error == o.error && position == o.position; }
};

template <class Tile, typename S>
std::vector<uint16_t> samplesOf(const Tile &t)
{
    if (!t.block)
        return {};
    return std::vector<uint16_t>(t.data(), t.data() + 64 * 64);
}

// target: 0 a fresh tile each time, 1 one tile throughout, 2 a shared block.
template <class Tile, typename S>
LeafReads readLeaves(ARCBase &arc, int records, int target)
{
    LeafReads r;
    Tile kept;
    std::memset(kept.writableData(false), 0x3C, sizeof(S) * 64 * 64);
    kept.value = 0x0101;
    try {
        for (int i = 0; i < records; ++i) {
            Tile fresh;
            Tile &t = target == 0 ? fresh : kept;
            if (target == 2 && !t.block)
                std::memset(t.writableData(false), 0x66, sizeof(S) * 64 * 64);
            Tile sharer;
            if (target == 2)
                sharer.assign(t);
            const std::vector<uint16_t> before = samplesOf<Tile, S>(sharer);
            t.read(arc);
            r.reads.push_back(LeafRead{t.value, t.modified, samplesOf<Tile, S>(t),
                                       samplesOf<Tile, S>(sharer) == before && (!sharer.block || sharer.block != t.block)});
        }
    } catch (Err e) {
        r.error = e;
    }
    r.position = arc.tell();
    return r;
}

template <class Tile, typename S>
void rawLeafRecordsReadAlike()
{
    constexpr int B = sizeof(S);
    std::mt19937 rng(29);
    std::vector<std::vector<S>> leaves;
    leaves.push_back(std::vector<S>(64 * 64, static_cast<S>(0x5A5A)));
    std::vector<S> ends(64 * 64, static_cast<S>(7)), second(64 * 64, static_cast<S>(9)), noise(64 * 64);
    ends[2000] = 8;
    second[1] = 10;
    for (S &v : noise)
        v = static_cast<S>(rng());
    leaves.push_back(ends);
    leaves.push_back(second);
    leaves.push_back(noise);
    const uint16_t stored[] = {0x0102, 0x1234, 0xFFFF, 0x8000};
    std::vector<uint8_t> bytes;
    auto putLeaf = [&](const std::vector<S> &samples, uint16_t value, uint8_t flag) {
        const uint8_t head[7] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), flag,
                                 static_cast<uint8_t>(8 * B), 2, 0, 0};
        bytes.insert(bytes.end(), head, head + 7);
        for (S v : samples)
            for (int k = 0; k < B; ++k)
                bytes.push_back(static_cast<uint8_t>(static_cast<unsigned>(v) >> (8 * k)));
    };
    for (size_t i = 0; i < leaves.size(); ++i)
        putLeaf(leaves[i], stored[i], static_cast<uint8_t>(i & 1));
    BuffArc coded;
    coded.version = 3;
    Tile smooth;
    for (int i = 0; i < 64 * 64; ++i)
        smooth.writableData(false)[i] = static_cast<S>(i % 64 + i / 64);
    smooth.write(coded, 0);
    bytes.insert(bytes.end(), coded.data(), coded.data() + coded.size());
    putLeaf(noise, 0x4321, 0);
    const int records = static_cast<int>(leaves.size()) + 2;

    // What the records hold, read through a stream.
    {
        StreamOnlyArc stream(bytes);
        stream.version = 3;
        const LeafReads plain = readLeaves<Tile, S>(stream, records, 0);
        ASSERT_EQ(plain.error, 0);
        ASSERT_EQ(plain.reads.size(), static_cast<size_t>(records));
        EXPECT_EQ(plain.reads[0].value, 0x5A5A);
        EXPECT_TRUE(plain.reads[0].samples.empty());
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(plain.reads[size_t(i)].value, stored[i]) << i;
            EXPECT_EQ(plain.reads[size_t(i)].modified, 0) << i;
            EXPECT_TRUE(std::equal(leaves[size_t(i)].begin(), leaves[size_t(i)].end(),
                                   plain.reads[size_t(i)].samples.begin(), plain.reads[size_t(i)].samples.end()))
                << i;
        }
    }
    std::vector<int> cuts = {static_cast<int>(bytes.size())};
    for (int d = 1; d <= 8; ++d)
        cuts.push_back(static_cast<int>(bytes.size()) - d);
    for (int d = 0; d <= 8; ++d)
        cuts.push_back(static_cast<int>(bytes.size()) - (7 + B * 4096) + d);
    for (int cut : cuts) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        for (int target = 0; target < 3; ++target) {
            const std::string what = "cut to " + std::to_string(cut) + " target " + std::to_string(target);
            StreamOnlyArc stream(part);
            stream.version = 3;
            const LeafReads plain = readLeaves<Tile, S>(stream, records, target);
            for (const LeafRead &l : plain.reads)
                EXPECT_TRUE(l.sharerKept) << what;
            BuffArc buff;
            buff.version = 3;
            buff.write(part.data(), static_cast<int>(part.size()));
            buff.seek(0);
            EXPECT_EQ((readLeaves<Tile, S>(buff, records, target)), plain) << what << " (buffer)";
            ExactBytes exact(part);
            MemArc mem(exact.data, exact.size);
            mem.version = 3;
            EXPECT_EQ((readLeaves<Tile, S>(mem, records, target)), plain) << what << " (memory block)";
        }
    }
}

// Both copies of the stored samples: the AVX road where the processor has
// it, and memcpy.
template <class Tile, typename S>
void rawLeafRecordsReadAlikeBothCopies()
{
    for (bool avx : {true, false}) {
        SCOPED_TRACE(avx ? "AVX copy" : "memcpy");
        const bool was = tilecodec::avx::allow(avx);
        rawLeafRecordsReadAlike<Tile, S>();
        tilecodec::avx::allow(was);
    }
}

TEST(RecordRoads, RawLeafRecordsReadAlikeIntoFreshHeldAndSharedTiles8)
{
    rawLeafRecordsReadAlikeBothCopies<Tile8, uint8_t>();
}
TEST(RecordRoads, RawLeafRecordsReadAlikeIntoFreshHeldAndSharedTiles16)
{
    rawLeafRecordsReadAlikeBothCopies<Tile16, uint16_t>();
}

// The AVX copy against memcpy: every source offset within a cache line and
// two, every destination offset a step of 32 within one, lengths of one
// step, a tile and a 16-bit tile; the bytes about the destination stay.
TEST(BlockCopy, TheAvxRoadCopiesAsMemcpy)
{
    if (!tilecodec::avx::available())
        GTEST_SKIP() << "no AVX on this processor";
    std::mt19937 rng(41);
    std::vector<uint8_t> source(8192 + 256);
    for (uint8_t &b : source)
        b = static_cast<uint8_t>(rng());
    for (int n : {128, 4096, 8192})
        for (int from = 0; from < 128; ++from)
            for (int to = 0; to < 64; to += 8) {
                std::vector<uint8_t> plain(static_cast<size_t>(n) + 128, 0xA5), fast(plain);
                std::memcpy(plain.data() + 32 + to, source.data() + from, static_cast<size_t>(n));
                tilecodec::avx::copy(fast.data() + 32 + to, source.data() + from, n);
                ASSERT_TRUE(plain == fast) << "n " << n << " from " << from << " to " << to;
            }
}

TEST(RecordRoads, RecordsReadAlikeThroughAStreamAndInPlace8) { recordsReadAlikeInPlace<Tile8, uint8_t>(); }
TEST(RecordRoads, RecordsReadAlikeThroughAStreamAndInPlace16) { recordsReadAlikeInPlace<Tile16, uint16_t>(); }

} // namespace
