// Tile codec of 8- and 16-bit tiles: records byte for byte, the choice and
// tie rules, round trips across versions and levels with the grammar checked
// by an independent walker, copy-on-write identity of the records read and
// written, and refusal of corrupt blocks.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

// An archive positioned at the start of the given bytes.
struct ReadArc {
    // The version goes in before any read, because the tile and block readers take it from the
    // archive. The bytes are copied into the archive, so a temporary vector may be passed, and an
    // empty one gives an archive whose first read already fails.
    explicit ReadArc(const std::vector<uint8_t> &bytes, int version = 0)
    {
        arc.version = version;
        arc.write(bytes.data(), static_cast<int>(bytes.size()));
        arc.seek(0);
    }
    // True only when the reader stopped exactly at the end. A reader that yields the right samples
    // but leaves bytes behind would put the next record in a stream out of step, so the tests
    // check this beside the samples.
    bool consumed() { return arc.tell() == arc.size(); }
    BuffArc arc;
};

std::vector<uint8_t> bytesOf(BuffArc &arc) { return std::vector<uint8_t>(arc.data(), arc.data() + arc.size()); }

std::string hexOf(const std::vector<uint8_t> &v) { return toHex(v.data(), static_cast<int>(v.size())); }

// Columns 0 to 31 hold left and 32 to 63 hold right in every row, so each 32 x 32 quadrant is
// uniform. One split then codes the whole tile as four fills: for 8-bit samples 1 + 4 * 3 = 13
// bytes.
template <typename S>
std::vector<S> halves(S left, S right) // 64 x 64
{
    std::vector<S> s(4096);
    for (int i = 0; i < 4096; ++i)
        s[i] = (i % 64) < 32 ? left : right;
    return s;
}

// Independent walk of the block grammar: the methods used, the deepest
// split and where the block ends.
struct Walk {
    std::set<int> methods;
    int splits = 0;
    int depth = 0;
};

// Returns the position just after the block that starts at the given one. Flag, method and length
// bytes are read with at(), which throws past the end, but payloads are only stepped over. The
// caller must therefore compare the result with the size of the data to notice a payload that runs
// too far.
size_t walkBlock(const std::vector<uint8_t> &d, size_t at, int w, int h, int sampleBytes, int depth, Walk &walk)
{
    // Zero means a coded block follows, anything else means four quadrants follow, each with its
    // own flag. The outermost block has depth 0, so a single split of a tile reports depth 1.
    if (d.at(at++)) {
        ++walk.splits;
        walk.depth = std::max(walk.depth, depth + 1);
        for (int q = 0; q < 4; ++q)
            at = walkBlock(d, at, w / 2, h / 2, sampleBytes, depth + 1, walk);
        return at;
    }
    const int method = d.at(at++);
    walk.methods.insert(method);
    const int n = w * h;
    switch (method) {
    case 0:
        return at + static_cast<size_t>(sampleBytes * n);
    case 1: {
        const int width = d.at(at);
        // The first sample is stored whole and the other n - 1 as differences of width bits each.
        // The packed bits are rounded up to bytes for 8-bit samples and to 16-bit words for 16-bit
        // ones: a 2 x 2 block at width 2 has 6 bits, which take 1 byte or 2 bytes.
        const int packed = sampleBytes == 1 ? ((n - 1) * width + 7) / 8 : ((n - 1) * width + 15) / 16 * 2;
        return at + 1 + static_cast<size_t>(sampleBytes + packed);
    }
    case 2:
    case 4:
        // Both methods carry a 16-bit length, low byte first, that does not count its own two
        // bytes.
        return at + 2 + (d.at(at) | d.at(at + 1) << 8);
    case 3:
        // The length here has 32 bits. The top byte is widened before the shift, since shifting a
        // byte of 80 hex or more by 24 as an int would reach the sign bit.
        return at + 4 + (d.at(at) | d.at(at + 1) << 8 | d.at(at + 2) << 16 | static_cast<size_t>(d.at(at + 3)) << 24);
    case 127:
        // A fill stores a single sample for the whole block, whatever its size.
        return at + static_cast<size_t>(sampleBytes);
    default:
        ADD_FAILURE() << "method " << method;
        // The length of an unknown method cannot be known, so the walk jumps to the end of the
        // data. If quadrants are still due, the next at() throws.
        return d.size();
    }
}

// Codes one bare block, without the record header. The buffer has twice the raw size plus 16
// bytes, so a block somewhat longer than its bound fails a size check in the test instead of
// overrunning memory. The EE filling makes bytes that the encoder counted but did not write stand
// out.
template <typename S>
std::vector<uint8_t> encode(int w, int h, const std::vector<S> &s, int level, int version)
{
    std::vector<uint8_t> out(static_cast<size_t>(2 * w * h * sizeof(S) + 16), 0xEE);
    int len;
    if constexpr (sizeof(S) == 1)
        len = Tile8::encodeBlock(w, h, s.data(), 0, level, version, out.data());
    else
        len = Tile16::encodeBlock(w, h, s.data(), 0, level, version, out.data());
    out.resize(static_cast<size_t>(len));
    return out;
}

// Decodes one bare block and reports through consumed whether all input was used. The output
// starts as 5A rather than zero, so that samples the decoder forgets do not pass for decoded
// zeros. The archive keeps version 0 even for blocks encoded at version 3: the method byte alone
// tells the decoder what follows.
template <typename S>
std::vector<S> decode(int w, int h, const std::vector<uint8_t> &coded, bool *consumed)
{
    ReadArc in(coded);
    std::vector<S> out(static_cast<size_t>(w * h), 0x5A);
    if constexpr (sizeof(S) == 1)
        Tile8::decodeBlock(w, h, out.data(), in.arc);
    else
        Tile16::decodeBlock(w, h, out.data(), in.arc);
    *consumed = in.consumed();
    return out;
}

// Records as the writers lay them out; each is read back as well.
TEST(TileCodec, RecordLayouts)
{
    struct Case {
        const char *name;
        int bits;             // 8 or 16
        unsigned value;       // the tile's value field
        std::vector<uint8_t> s8;
        std::vector<uint16_t> s16; // none: a uniform tile
        int version, level;
        // The expected bytes in hex: the value, low byte first, a byte that is 00 for whole tiles,
        // the depth (08 or 10), then the encoding. A uniform record pads encoding 00 to four
        // bytes. Encoding 02 is one byte with the coded block right behind it, and 12 is one byte
        // followed by a complete 8-bit record. The 16-bit halves thus take 5 header bytes, 1 split
        // flag and four fills of 4 bytes, 22 in all, with the quadrants in the order top left, top
        // right, bottom left, bottom right.
        const char *record;
    } cases[] = {
        {"uniform 8-bit", 8, 0x8080, {}, {}, 0, 0, "80 80 00 08 00 00 00 00"},
        // A block whose samples are all equal is written uniform, its value
        // taken from the samples.
        {"equal samples in a block", 8, 0, std::vector<uint8_t>(4096, 0x80), {}, 3, 0, "80 80 00 08 00 00 00 00"},
        {"halves split at level 0 + 1", 8, 0, halves<uint8_t>(0, 0xFF), {}, 0, 0,
         "00 00 00 08 02 01 00 7F 00 00 7F FF 00 7F 00 00 7F FF"},
        {"uniform 16-bit", 16, 0x1234, {}, {}, 0, 0, "34 12 00 10 00 00 00 00"},
        {"equal widened samples stay uniform", 16, 0, {}, std::vector<uint16_t>(4096, 0x0505), 0, 0,
         "05 05 00 10 00 00 00 00"},
        {"widened halves: encoding 18", 16, 0, {}, halves<uint16_t>(0, 0xFFFF), 0, 0,
         "00 00 00 10 12 00 00 00 08 02 01 00 7F 00 00 7F FF 00 7F 00 00 7F FF"},
        {"16-bit halves", 16, 0, {}, halves<uint16_t>(0, 0x1234), 1, 0,
         "00 00 00 10 02 01 00 7F 00 00 00 7F 34 12 00 7F 00 00 00 7F 34 12"},
    };
    for (const Case &c : cases) {
        BuffArc out;
        out.version = c.version;
        if (c.bits == 8) {
            Tile8 t;
            t.value = static_cast<uint16_t>(c.value);
            // Without samples the tile never gets a block, and the record comes from the value
            // field alone. Where samples are given, value stays 0, so the 80 80 of the
            // equal-samples case can only stem from the samples.
            if (!c.s8.empty())
                std::memcpy(t.writableData(false), c.s8.data(), 4096);
            t.write(out, c.level);
            EXPECT_EQ(t.modified, 0) << c.name;
            EXPECT_EQ(hexOf(bytesOf(out)), c.record) << c.name;
            // The reader gets the expected bytes and not the writer's output, so an error shared
            // by both cannot cancel out. It also reads at version 0 what some cases wrote at
            // version 1 or 3.
            ReadArc in(hexBytes(c.record));
            Tile8 back;
            back.read(in.arc);
            EXPECT_TRUE(in.consumed()) << c.name;
            if (c.s8.empty() || Tile8::allEqual(4096, c.s8.data())) {
                EXPECT_EQ(back.block, nullptr) << c.name;
            } else {
                // The comparison below reads through the block, so a missing block has to end the
                // test here.
                ASSERT_NE(back.block, nullptr) << c.name;
                EXPECT_EQ(std::memcmp(back.data(), c.s8.data(), 4096), 0) << c.name;
            }
        } else {
            Tile16 t;
            t.value = static_cast<uint16_t>(c.value);
            if (!c.s16.empty())
                std::memcpy(t.writableData(false), c.s16.data(), 8192);
            t.write(out, c.level);
            EXPECT_EQ(hexOf(bytesOf(out)), c.record) << c.name;
            ReadArc in(hexBytes(c.record));
            Tile16 back;
            back.read(in.arc);
            EXPECT_TRUE(in.consumed()) << c.name;
            // The length given to allEqual is in bytes, hence 8192 for the 4096 samples of a
            // 16-bit tile.
            if (c.s16.empty() || Tile16::allEqual(8192, c.s16.data())) {
                EXPECT_EQ(back.block, nullptr) << c.name;
            } else {
                ASSERT_NE(back.block, nullptr) << c.name;
                EXPECT_EQ(std::memcmp(back.data(), c.s16.data(), 8192), 0) << c.name;
            }
        }
    }
}

TEST(TileCodec, QuarterRecords)
{
    // The right quadrants are all FF and the left ones all 0, so each quarter below is a single
    // fill. Unlike a whole tile of equal samples, such a quarter is still written as a coded block
    // and keeps the value it was given, 4321, instead of one taken from its samples.
    const std::vector<uint8_t> s = halves<uint8_t>(0, 0xFF);
    struct Case {
        const char *name;
        bool samples;
        // qx and qy pick the 32 x 32 quadrant by column and row, so 0, 1 is the lower left one.
        int qx, qy, level, version;
        const char *record;
    } cases[] = {
        {"without samples", false, 0, 0, 0, 0, "21 43 00 08 00 00 00 00"},
        {"right quadrant", true, 1, 0, 0, 0, "21 43 01 08 02 00 7F FF"},
        {"left quadrant", true, 0, 1, 2, 3, "21 43 01 08 02 00 7F 00"},
    };
    for (const Case &c : cases) {
        BuffArc out;
        out.version = c.version;
        Tile8::writeQuarter(out, c.samples ? s.data() : nullptr, 0x4321, c.qx, c.qy, c.level);
        EXPECT_EQ(hexOf(bytesOf(out)), c.record) << c.name;
        ReadArc in(hexBytes(c.record));
        uint16_t value = 0;
        // A record with samples returns a buffer that the caller has to release with memFree. A
        // record without samples returns null and delivers only the value.
        uint8_t *back = Tile8::readQuarter(in.arc, value);
        EXPECT_EQ(value, 0x4321) << c.name;
        EXPECT_TRUE(in.consumed()) << c.name;
        EXPECT_EQ(back != nullptr, c.samples) << c.name;
        if (back) {
            EXPECT_EQ(back[0], c.qx ? 0xFF : 0) << c.name;
        }
        memFree(back);
    }

    // The level goes on unchanged: a quarter splits even at version 3.
    std::vector<uint8_t> tile(4096, 0);
    // The nines fill rows 0 to 15 and columns 16 to 31, which is the top right 16 x 16 part of the
    // top left quarter. One split therefore gives four fills, with 09 in the second. Whole tiles
    // are never split at version 3, so this pins down a difference between the two writers.
    for (int r = 0; r < 16; ++r)
        for (int c = 16; c < 32; ++c)
            tile[r * 64 + c] = 9;
    BuffArc out;
    out.version = 3;
    Tile8::writeQuarter(out, tile.data(), 0, 0, 0, 1);
    EXPECT_EQ(hexOf(bytesOf(out)), "00 00 01 08 02 01 00 7F 00 00 7F 09 00 7F 00 00 7F 00");

    // Raw quarters are read, 1024 samples (16-bit: 2048 bytes).
    std::vector<uint8_t> raw = hexBytes("07 00 01 08 01 00 00 00");
    for (int i = 0; i < 1024; ++i)
        raw.push_back(static_cast<uint8_t>(i));
    ReadArc in(raw);
    uint16_t value = 0;
    uint8_t *back = Tile8::readQuarter(in.arc, value);
    ASSERT_NE(back, nullptr);
    // Sample 1023 was stored as the low byte of 1023, which is FF. Checking the last sample shows
    // that the whole quarter arrived.
    EXPECT_EQ(back[1023], 0xFF);
    EXPECT_TRUE(in.consumed());
    memFree(back);

    std::vector<uint8_t> raw16 = hexBytes("07 00 01 10 01 00 00 00");
    for (int i = 0; i < 1024; ++i) {
        raw16.push_back(static_cast<uint8_t>(i));
        raw16.push_back(0xA0);
    }
    ReadArc in16(raw16);
    uint16_t *back16 = Tile16::readQuarter(in16.arc, value);
    ASSERT_NE(back16, nullptr);
    // Samples are stored low byte first: FF from the index and then A0 give A0FF.
    EXPECT_EQ(back16[1023], 0xA0FF);
    EXPECT_TRUE(in16.consumed());
    memFree(back16);

    // A 16-bit quarter coded as a block.
    std::vector<uint8_t> coded16 = hexBytes("07 00 01 10 02 00 7F 34 12");
    ReadArc inCoded(coded16);
    back16 = Tile16::readQuarter(inCoded.arc, value);
    ASSERT_NE(back16, nullptr);
    EXPECT_EQ(back16[0], 0x1234);
    EXPECT_EQ(back16[1023], 0x1234);
    memFree(back16);
}

TEST(TileCodec, RawRecordsAreRead)
{
    // The tile writers in these tests produce encodings 0, 2 and 18, so a raw record has to be put
    // together by hand. Each sample holds its row number, which makes the last one 4095 / 64 = 63.
    std::vector<uint8_t> raw = hexBytes("00 00 00 08 01 00 00 00");
    for (int i = 0; i < 4096; ++i)
        raw.push_back(static_cast<uint8_t>(i / 64));
    ReadArc in(raw);
    Tile8 t;
    t.read(in.arc);
    ASSERT_NE(t.block, nullptr);
    EXPECT_EQ(t.data()[4095], 63);
    EXPECT_EQ(t.modified, 0);
    EXPECT_TRUE(in.consumed());

    std::vector<uint8_t> raw16 = hexBytes("00 00 00 10 01 00 00 00");
    // Each sample equals its index, so swapped bytes or a shifted start would show: the last one
    // is stored as FF 0F and must read as 4095.
    for (int i = 0; i < 4096; ++i) {
        raw16.push_back(static_cast<uint8_t>(i));
        raw16.push_back(static_cast<uint8_t>(i >> 8));
    }
    ReadArc in16(raw16);
    Tile16 t16;
    t16.read(in16.arc);
    ASSERT_NE(t16.block, nullptr);
    EXPECT_EQ(t16.data()[4095], 4095);
    EXPECT_TRUE(in16.consumed());
}

// Ties keep the lower method, and a split that is no longer than the best
// method wins.
TEST(TileCodec, TieRules)
{
    // 54 runs alternating 0 and C8, the first ten two long: 53 changes, so
    // the change mask costs 8 + 1 + 53 + 2 = 64, exactly raw.
    std::vector<uint8_t> runs;
    // Ten runs of two and 44 runs of one make 20 + 44 = 64 samples, exactly one 8 x 8 block.
    for (int r = 0; r < 54; ++r)
        for (int k = 0; k < (r < 10 ? 2 : 1); ++k)
            runs.push_back(r % 2 ? 0xC8 : 0);
    // changeMaskSize leaves out the two length bytes that the coded block carries, so they are
    // added before the comparison with raw. If this tie did not hold, the check on the method byte
    // below would prove nothing about ties.
    ASSERT_EQ(Tile8::changeMaskSize(64, runs.data()) + 2, 64);
    std::vector<uint8_t> coded = encode(8, 8, runs, 0, 0);
    // One split flag, one method byte and 64 raw samples.
    ASSERT_EQ(coded.size(), 66u);
    EXPECT_EQ(coded[1], 0); // raw

    // An 8 x 8 block whose best method is raw (64) and whose quadrants code
    // to 64 bytes in all: the split is written, 65 bytes.
    const uint8_t tl[16] = {200, 0, 100, 200, 200, 100, 200, 200, 100, 200, 100, 200, 100, 200, 0, 0};
    const uint8_t tr[16] = {200, 100, 100, 100, 100, 200, 0, 200, 200, 0, 200, 200, 200, 100, 200, 100};
    const uint8_t bl[16] = {0, 200, 0, 100, 100, 200, 0, 200, 0, 100, 0, 200, 200, 100, 0, 100};
    const uint8_t br[16] = {5, 0, 5, 5, 5, 0, 5, 5, 0, 5, 0, 5, 0, 0, 5, 0};
    std::vector<uint8_t> block(64);
    const uint8_t *parts[4] = {tl, tr, bl, br};
    // The low bit of q is the column and the high bit the row, which is also the order in which a
    // split stores its quadrants.
    for (int q = 0; q < 4; ++q)
        Tile8::insertQuadrant(8, 8, q & 1, q >> 1, block.data(), parts[q]);
    EXPECT_EQ(encode(8, 8, block, 0, 0).size(), 66u); // raw without a level
    coded = encode(8, 8, block, 1, 0);
    // One split flag plus the 64 bytes of the quadrants, which already include their own flags and
    // method bytes. The unsplit form takes 2 + 64 = 66.
    ASSERT_EQ(coded.size(), 65u);
    EXPECT_EQ(coded[0], 1);
    Walk walk;
    EXPECT_EQ(walkBlock(coded, 0, 8, 8, 1, 0, walk), coded.size());
    EXPECT_EQ(walk.splits, 1);
    bool consumed = false;
    EXPECT_EQ(decode<uint8_t>(8, 8, coded, &consumed), block);
}

// Failure messages print the kind as its position in this list, from 0 for Photo to 8 for Flat.
// The enum is scoped, so its Walk does not clash with the struct of that name.
enum class Kind { Photo, Noise, Runs, Walk, Sparse, Halves, Quads, Checker, Flat };

// Builds a 64 x 64 tile of the given kind. Several kinds draw from the shared generator, so the
// samples depend on which kinds were built before. With a fixed seed and order they repeat
// exactly, while reordering the kinds changes the data.
template <typename S>
std::vector<S> tileOf(Kind kind, std::mt19937 &rng)
{
    // The largest sample value. Kinds are scaled by it, so both depths get the same picture.
    const unsigned top = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    std::vector<S> s(4096);
    switch (kind) {
    case Kind::Photo:
        // The unscaled sum runs from 40 to at most 40 + 63 + 31 + 4 = 138, so nothing wraps. For
        // 16 bits the scale is 65535 / 255 = 257, which repeats the byte: 138 becomes 8A8A. The
        // 16-bit form of this kind is therefore byte-doubled by construction.
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c)
                s[r * 64 + c] = static_cast<S>(((40 + c + r / 2 + rng() % 5) * top / 255) & top);
        break;
    case Kind::Noise:
        s = texture<S>(rng, 4096, Texture::Noise, 0);
        break;
    case Kind::Runs:
        s = texture<S>(rng, 4096, Texture::Runs, 0);
        break;
    case Kind::Walk:
        s = texture<S>(rng, 4096, Texture::Walk, 3);
        break;
    case Kind::Sparse:
        // The rest of the tile stays 0. Draws may hit the same position twice, so 20 is an upper
        // limit for the samples set.
        for (int i = 0; i < 20; ++i)
            s[rng() % 4096] = static_cast<S>(top);
        break;
    case Kind::Halves:
        s = halves<S>(0, static_cast<S>(top));
        break;
    case Kind::Quads: {
        // One busy quadrant, the others flat: splits pay below version 3.
        const std::vector<S> noise = texture<S>(rng, 1024, Texture::Noise, 0);
        const std::vector<S> flat(1024, static_cast<S>(top / 3));
        for (int q = 0; q < 4; ++q) {
            const std::vector<S> &part = q == 1 ? noise : flat;
            if constexpr (sizeof(S) == 1)
                Tile8::insertQuadrant(64, 64, q & 1, q >> 1, s.data(), part.data());
            else
                Tile16::insertQuadrant(64, 64, q & 1, q >> 1, s.data(), part.data());
        }
        break;
    }
    case Kind::Checker:
        // The cells are 8 x 8 samples. Sample 8 lies in cell column 1 and row 0, an odd sum, and
        // gets top. Sample 520 lies in column 1 and row 1, an even sum, and gets 0.
        for (int i = 0; i < 4096; ++i)
            s[i] = static_cast<S>((((i % 64) / 8 + (i / 512)) % 2) ? top : 0);
        break;
    case Kind::Flat:
        std::fill(s.begin(), s.end(), static_cast<S>(top / 2));
        break;
    }
    return s;
}

const Kind kKinds[] = {Kind::Photo, Kind::Noise,  Kind::Runs,    Kind::Walk, Kind::Sparse,
                       Kind::Halves, Kind::Quads, Kind::Checker, Kind::Flat};

// Uses a fresh tile for each call, so no state of an earlier write can influence the bytes. The
// vector must hold a full tile of 4096 samples, because the writer takes the whole block.
template <class Tile, typename S>
std::vector<uint8_t> writeRecord(const std::vector<S> &s, int version, int level)
{
    Tile t;
    std::memcpy(t.writableData(false), s.data(), s.size() * sizeof(S));
    BuffArc out;
    out.version = version;
    t.write(out, level);
    return bytesOf(out);
}

// Deterministic bytes, identity round trips and the version rules, for
// structured and random tiles at versions 0..3 and levels 0..3.
template <class Tile, typename S>
void roundTripAcrossVersions(bool byteDoubled)
{
    // One generator serves all kinds, and each tile is built once, outside the version and level
    // loops, so all sixteen combinations code the same samples.
    std::mt19937 rng(7);
    for (Kind kind : kKinds) {
        std::vector<S> s = tileOf<S>(kind, rng);
        if (byteDoubled)
            for (S &v : s)
                v = static_cast<S>((v >> 8) * 257);
        // Determined after the doubling, which can turn differing samples into equal ones.
        const bool uniform = std::all_of(s.begin(), s.end(), [&](S v) { return v == s[0]; });
        for (int version = 0; version <= 3; ++version) {
            for (int level = 0; level <= 3; ++level) {
                const std::string where = "kind " + std::to_string(static_cast<int>(kind)) + " version " +
                                          std::to_string(version) + " level " + std::to_string(level);
                const std::vector<uint8_t> record = writeRecord<Tile>(s, version, level);
                // A second write from a new tile must give the same bytes, which would fail if
                // uninitialised memory found its way into a record.
                EXPECT_EQ(writeRecord<Tile>(s, version, level), record) << where;

                ReadArc in(record, version);
                Tile back;
                back.read(in.arc);
                EXPECT_TRUE(in.consumed()) << where;
                EXPECT_EQ(back.modified, 0) << where;
                if (uniform) {
                    EXPECT_EQ(record.size(), 8u) << where;
                    EXPECT_EQ(back.block, nullptr) << where;
                    // A uniform record has no coded block for the walker to visit.
                    continue;
                }
                ASSERT_NE(back.block, nullptr) << where;
                EXPECT_EQ(std::memcmp(back.data(), s.data(), s.size() * sizeof(S)), 0) << where;

                // The coded block: after the 16-bit header of an embedded
                // 8-bit record when the samples are byte-doubled.
                size_t at = 5;
                int sampleBytes = static_cast<int>(sizeof(S));
                if constexpr (sizeof(S) == 2) {
                    // The samples are asked, not the byteDoubled parameter, because some plain
                    // 16-bit kinds are byte-doubled too: Halves, for example, has only 0 and FFFF.
                    // The check below thus runs one way only: doubled input must be recognised,
                    // other input may be.
                    const bool doubled = Tile16::isByteDoubled(s.data(), 4096);
                    EXPECT_TRUE(doubled || !byteDoubled) << where;
                    EXPECT_EQ(record[4], doubled ? 18 : 2) << where;
                    if (doubled) {
                        at = 10;
                        sampleBytes = 1;
                    }
                }
                Walk walk;
                EXPECT_EQ(walkBlock(record, at, 64, 64, sampleBytes, 0, walk), record.size()) << where;
                // No choice of methods may cost more than raw samples with one split flag and one
                // method byte.
                EXPECT_LE(record.size() - at, static_cast<size_t>(4096 * sampleBytes + 2)) << where;
                // From version 3 on, whole tiles are not split and method 1 is not used. Before
                // it, methods 3 and 4 must not appear. Methods 0, 2 and 127 are allowed on both
                // sides.
                if (version >= 3) {
                    EXPECT_EQ(walk.methods.count(1), 0u) << where;
                    EXPECT_EQ(walk.splits, 0) << where;
                } else {
                    EXPECT_EQ(walk.methods.count(3), 0u) << where;
                    EXPECT_EQ(walk.methods.count(4), 0u) << where;
                    // A whole tile may be split one step deeper than the level says: level 0 still
                    // allows a single split, as the halves records show. encodeBlock called
                    // directly makes no such allowance.
                    EXPECT_LE(walk.depth, level + 1) << where;
                }
            }
        }
    }
}

TEST(TileCodec, RoundTripsAcrossVersionsAndLevels8) { roundTripAcrossVersions<Tile8, uint8_t>(false); }
TEST(TileCodec, RoundTripsAcrossVersionsAndLevels16) { roundTripAcrossVersions<Tile16, uint16_t>(false); }
TEST(TileCodec, ByteDoubledTilesUseEncoding18) { roundTripAcrossVersions<Tile16, uint16_t>(true); }

// Encoding 18 holds exactly the record the 8-bit codec writes for the high
// bytes, whose value is the 16-bit value narrowed.
TEST(TileCodec, Encoding18EmbedsTheEightBitRecord)
{
    std::mt19937 rng(3);
    const std::vector<uint8_t> high = tileOf<uint8_t>(Kind::Photo, rng);
    std::vector<uint16_t> wide(4096);
    for (int i = 0; i < 4096; ++i)
        wide[i] = static_cast<uint16_t>(high[i] * 257);
    for (int version : {0, 3}) {
        Tile16 t;
        // The low byte differs from the high one on purpose. The outer header must keep 12FF,
        // while the embedded record carries the narrowed value with its byte repeated, 1212.
        t.value = 0x12FF;
        std::memcpy(t.writableData(false), wide.data(), 8192);
        BuffArc out;
        out.version = version;
        t.write(out, 1);
        Tile8 t8;
        t8.value = 0x1212;
        std::memcpy(t8.writableData(false), high.data(), 4096);
        BuffArc out8;
        out8.version = version;
        t8.write(out8, 1);
        const std::vector<uint8_t> record = bytesOf(out), inner = bytesOf(out8);
        EXPECT_EQ(hexOf(std::vector<uint8_t>(record.begin(), record.begin() + 5)), "FF 12 00 10 12");
        // The comparison starts after the five bytes of the outer header and covers the inner
        // header as well as the coded samples.
        EXPECT_EQ(std::vector<uint8_t>(record.begin() + 5, record.end()), inner) << version;
    }
}

// Blocks of every shape, coded with deep levels and decoded again; the
// length stays within the documented bound.
TEST(TileCodec, BlocksOfEveryShapeRoundTrip)
{
    std::mt19937 rng(11);
    // Level 6 would allow 64 to be halved down to 1, but a block with an odd side cannot be split.
    // The list has sides that halve all the way, odd sides and 6, which halves once to 3.
    const int sides[] = {1, 2, 3, 6, 7, 8, 16, 31, 32, 64};
    for (int w : sides) {
        for (int h : sides) {
            for (Texture t : {Texture::Noise, Texture::Walk, Texture::Runs}) {
                const std::vector<uint8_t> s8 = texture<uint8_t>(rng, w * h, t, 2);
                const std::vector<uint16_t> s16 = texture<uint16_t>(rng, w * h, t, 300);
                for (int version : {0, 3}) {
                    bool consumed = false;
                    const std::vector<uint8_t> c8 = encode(w, h, s8, 6, version);
                    EXPECT_LE(c8.size(), static_cast<size_t>(w * h + 2));
                    EXPECT_EQ(decode<uint8_t>(w, h, c8, &consumed), s8) << w << "x" << h;
                    EXPECT_TRUE(consumed);
                    const std::vector<uint8_t> c16 = encode(w, h, s16, 6, version);
                    EXPECT_LE(c16.size(), static_cast<size_t>(2 * w * h + 3));
                    EXPECT_EQ(decode<uint16_t>(w, h, c16, &consumed), s16) << w << "x" << h;
                    EXPECT_TRUE(consumed);
                }
            }
        }
    }
}

// Reading replaces only the reader's share of a block; writing copies
// nothing. A failed read leaves the tile without a block.
TEST(TileCodec, RecordsKeepCopyOnWriteIdentity)
{
    std::mt19937 rng(5);
    const std::vector<uint8_t> s = tileOf<uint8_t>(Kind::Photo, rng);
    Tile8 a;
    std::memcpy(a.writableData(false), s.data(), 4096);
    // Copying a tile shares the block, so both tiles point to the same samples and its count is 2.
    Tile8 b(a);
    ASSERT_EQ(a.block, b.block);

    BuffArc out;
    b.write(out, 0);
    EXPECT_EQ(a.block, b.block); // the write took no copy
    EXPECT_EQ(a.block->refCount, 2);

    ReadArc in(bytesOf(out));
    // b gives up its share and gets a block of its own, which drops the count of a's block to 1.
    // Decoding into the shared block would have changed a as well.
    b.read(in.arc);
    ASSERT_NE(b.block, nullptr);
    EXPECT_NE(b.block, a.block);
    EXPECT_EQ(a.block->refCount, 1);
    EXPECT_EQ(b.block->refCount, 1);
    EXPECT_EQ(std::memcmp(a.data(), s.data(), 4096), 0);
    EXPECT_EQ(std::memcmp(b.data(), s.data(), 4096), 0);

    Tile8 c(a);
    // The header is valid and announces a coded block, but the block names method 5. The reader is
    // thus past the header when it fails.
    ReadArc bad(hexBytes("00 00 00 08 02 00 05"));
    EXPECT_THROW(c.read(bad.arc), Err);
    EXPECT_EQ(c.block, a.block); // a refused record leaves the tile as it was
    EXPECT_EQ(a.block->refCount, 2);

    Tile16 w16;
    w16.writableData(true)[5] = 0x1234;
    Tile16 shared(w16);
    // Here the error sits in the embedded record: five outer header bytes, five inner ones, then
    // the unknown method. The shared block must survive a failure at this inner stage too.
    ReadArc bad16(hexBytes("00 00 00 10 12 00 00 00 08 02 00 05"));
    EXPECT_THROW(shared.read(bad16.arc), Err);
    EXPECT_EQ(shared.block, w16.block);
    EXPECT_EQ(w16.block->refCount, 2);
}

// Corrupt blocks and records are refused with the bad-data error; none
// recurses without bound, reads past its input or takes memory for a
// length no writer produces.
TEST(TileCodec, CorruptDataIsRefused)
{
    struct Case {
        const char *name;
        int bits, w, h;
        // Bare blocks without a record header. Seven split flags are one too many for 64 x 64,
        // since six halvings already reach 1 x 1. A change mask for 8 x 8 has 8 mask bytes and at
        // most 64 samples, 72 in all, so a length of 49 hex, or 73, is impossible. The two size
        // cases carry a well-formed fill, so only the size can be the reason for refusing them.
        const char *bytes;
    } cases[] = {
        {"split of a 1 x 1 block", 8, 1, 1, "01 00 7F 00 00 7F 00 00 7F 00 00 7F 00"},
        {"splits below 1 x 1", 8, 64, 64, "01 01 01 01 01 01 01 00 7F 00"},
        {"split of an odd side", 8, 6, 3, "01 00 7F 00 00 7F 00 00 7F 00 00 7F 00"},
        {"16-bit split of a 1 x 1 block", 16, 1, 1, "01 00 7F 00 00"},
        {"method 5", 8, 8, 8, "00 05"},
        {"method 0x80", 8, 8, 8, "00 80"},
        {"method 0xFF", 16, 8, 8, "00 FF"},
        {"delta width 0", 8, 8, 8, "00 01 00 0A"},
        {"delta width 8", 8, 8, 8, "00 01 08 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"16-bit delta width 16", 16, 2, 2, "00 01 10 00 00 00 00 00 00 00 00 00 00"},
        {"change mask longer than any", 8, 8, 8, "00 02 49 00"},
        {"change mask shorter than its mask", 8, 8, 8, "00 02 03 00 80 00 00"},
        {"mask asks for more values", 8, 8, 8, "00 02 09 00 FF 00 00 00 00 00 00 00 01"},
        {"two-level length above 32767", 16, 64, 64, "00 04 00 80"},
        {"predictor length negative", 8, 8, 8, "00 03 FF FF FF FF"},
        {"predictor length huge", 16, 64, 64, "00 03 00 00 00 40"},
        {"predictor width 0", 8, 2, 1, "00 03 03 00 00 00 00 00 00"},
        {"raw runs short", 8, 8, 8, "00 00 01 02 03"},
        {"fill runs short", 16, 8, 8, "00 7F 34"},
        {"nothing at all", 8, 64, 64, ""},
        {"size 0", 8, 0, 8, "00 7F 00"},
        {"size 65", 8, 65, 1, "00 7F 00"},
    };
    for (const Case &c : cases) {
        ReadArc in(hexBytes(c.bytes));
        // Large enough for a full 64 x 64 block at 16 bits, and used as bytes for the 8-bit cases.
        std::vector<uint16_t> out(4096);
        try {
            if (c.bits == 8)
                Tile8::decodeBlock(c.w, c.h, reinterpret_cast<uint8_t *>(out.data()), in.arc);
            else
                Tile16::decodeBlock(c.w, c.h, out.data(), in.arc);
            // Reached only when the decoder did not throw. The failure is recorded without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << c.name;
        }
    }

    // Any non-zero split byte is a split.
    bool consumed = false;
    EXPECT_EQ(decode<uint8_t>(2, 2, hexBytes("02 00 7F 01 00 7F 02 00 7F 03 00 7F 04"), &consumed),
              (std::vector<uint8_t>{1, 2, 3, 4}));

    struct Record {
        const char *name;
        int kind; // 8, 16, 1 = 8-bit quarter, 2 = 16-bit quarter
        // Complete records with their header, whose fifth byte is the encoding. Encoding 18 is
        // valid only in a whole 16-bit tile, so it is refused in an 8-bit record and in a quarter.
        // A quarter starts at 32 x 32, where five halvings reach 1 x 1 and the sixth split flag
        // must be refused.
        const char *bytes;
    } records[] = {
        {"encoding 3", 8, "00 00 00 08 03 00 00 00"},
        {"encoding 18 in an 8-bit record", 8, "00 00 00 08 12 00 00 00 08 00 00 00 00"},
        {"short uniform record", 8, "00 00 00 08 00 00"},
        {"16-bit encoding 17", 16, "00 00 00 10 11 00 00 00"},
        {"bad embedded record", 16, "00 00 00 10 12 00 00 00 08 07"},
        {"short raw 16-bit record", 16, "00 00 00 10 01 00 00 00 01 02"},
        {"quarter encoding 18", 1, "00 00 01 08 12 00 00 00"},
        {"16-bit quarter encoding 3", 2, "00 00 01 10 03 00 00 00"},
        {"quarter split past 1 x 1", 1, "00 00 01 08 02 01 01 01 01 01 01 00 7F 00"},
    };
    for (const Record &r : records) {
        ReadArc in(hexBytes(r.bytes));
        uint16_t value;
        try {
            if (r.kind == 8) {
                Tile8 t;
                t.read(in.arc);
            } else if (r.kind == 16) {
                Tile16 t;
                t.read(in.arc);
            } else if (r.kind == 1) {
                // The buffer is released only if the record is wrongly accepted. When readQuarter
                // throws, nothing is returned to release.
                memFree(Tile8::readQuarter(in.arc, value));
            } else {
                memFree(Tile16::readQuarter(in.arc, value));
            }
            ADD_FAILURE() << r.name << ": accepted";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << r.name;
        }
    }
}

} // namespace
