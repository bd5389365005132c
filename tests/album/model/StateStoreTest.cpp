/*
 * Pins down the byte layout of the state and colour files by comparing the store's reads and
 * writes with files put together by hand. Writer builds the bytes, load and readState feed them to
 * the reader through an archive, and written takes the output back for a byte comparison. The
 * damaged files differ from valid ones in one respect each, so a refusal points to the rule under
 * test.
 */
#include "album/model/StateStore.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian words and raw bytes, written by hand for the golden files.
struct Writer {
    Bytes b;
    // Makes 32 bytes: the name in 8, the tag padded with zeros to 8, the version 0x0001 low byte
    // first, and 14 zeros. The tag may have at most 8 letters.
    Writer &header(const char *tag)
    {
        const char morlang[8] = {'M', 'o', 'r', 'l', 'a', 'n', 'g', 0};
        b.insert(b.end(), morlang, morlang + 8);
        char t[8] = {};
        std::memcpy(t, tag, std::strlen(tag));
        b.insert(b.end(), t, t + 8);
        b.push_back(0x01);
        b.push_back(0x00);
        b.insert(b.end(), 14, 0);
        return *this;
    }
    // Negative numbers are passed as their two's complement, so 0xFFFFFFFB stands for -5.
    Writer &i32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Writer &raw(const char *s, int n)
    {
        b.insert(b.end(), s, s + n);
        return *this;
    }
};

Bytes written(const QZ::BuffArc &arc) { return Bytes(arc.data(), arc.data() + arc.size()); }

void load(QZ::BuffArc &arc, const Bytes &bytes)
{
    if (!bytes.empty())
        arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
}

// Reads a state file as the program does: bad data from a short archive
// counts as a failed read.
bool readState(StateStore &store, const Bytes &bytes)
{
    // The file's size goes along with the archive, so that the reader can refuse counts and sizes
    // the file has no room for.
    QZ::BuffArc arc;
    load(arc, bytes);
    try {
        return store.readStateFile(arc, static_cast<int64_t>(bytes.size()));
    } catch (QZ::Err e) {
        EXPECT_EQ(e, QZ::ErrBadData);
        return false;
    }
}

// Each record is id, x, y and block size, followed by the block: 32 + 4 + 20 + 16 + 18 makes 90
// bytes.
const Bytes kStateFile = Writer()
                             .header("lmdd")
                             .i32(3)
                             .i32(128).i32(10).i32(20).i32(4).raw("\x01\x02\x03\x04", 4)
                             .i32(300).i32(0xFFFF).i32(0xFFFF).i32(0)
                             .i32(149).i32(0xFFFFFFFB).i32(7).i32(2).raw("ab", 2)
                             .b;

TEST(StateStore, StateFileRoundTripsByteForByte)
{
    StateStore store;
    ASSERT_TRUE(readState(store, kStateFile));
    ASSERT_EQ(store.count(), 3);
    const uint8_t *data;
    int size;
    ASSERT_TRUE(store.findState(128, data, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(data[3], 4);
    EXPECT_FALSE(store.findState(300, data, size)); // a position only
    // Stored as 0xFFFFFFFB: positions are signed, as a window may lie left of the main screen.
    EXPECT_EQ(store.find(149)->x, -5);

    QZ::BuffArc out;
    store.writeStateFile(out);
    EXPECT_EQ(written(out), kStateFile);
}

TEST(StateStore, RecordsAreReplacedInPlace)
{
    StateStore store;
    store.storePosition(200, 5, 6);
    const uint8_t *data;
    int size;
    EXPECT_FALSE(store.findState(200, data, size));
    store.storeState(200, "xyz", 3);
    store.storeState(201, "q", 1);
    store.storeState(200, "ab", 2);
    ASSERT_EQ(store.count(), 2);
    ASSERT_TRUE(store.findState(200, data, size));
    EXPECT_EQ(size, 2);
    // Storing a block, twice here, leaves the position set earlier untouched.
    EXPECT_EQ(store.find(200)->x, 5);
    EXPECT_EQ(store.find(201)->x, StateStore::kNoPosition);
}

TEST(StateStore, ForeignShortAndDamagedFilesAreRefused)
{
    struct Case {
        const char *what;
        Bytes bytes;
        int recordsKept;
    } cases[] = {
        {"colour tag in the state file", Writer().header("lmcp").i32(0).b, 0},
        {"header only, no count", Writer().header("lmdd").b, 0},
        {"short header", Bytes(20, 0), 0},
        {"version 0x0101", [] {
             Bytes b = Writer().header("lmdd").i32(0).b;
             // Byte 17 is the high byte of the version, which follows the two 8-byte names.
             b[17] = 1;
             return b;
         }(), 0},
        {"count beyond the file", Writer().header("lmdd").i32(0x7FFFFFFF).b, 0},
        {"negative count", Writer().header("lmdd").i32(0xFFFFFFFF).b, 0},
        {"size beyond the file", Writer().header("lmdd").i32(1).i32(5).i32(0).i32(0).i32(0x40000000).b, 0},
        {"placement block above 280 bytes",
         [] {
             Writer w;
             w.header("lmdd").i32(1).i32(128).i32(0).i32(0).i32(281);
             // All 281 bytes are present, so the refusal comes from the limit on this block and
             // not from missing data.
             w.b.insert(w.b.end(), 281, 0);
             return w.b;
         }(),
         0},
        {"second record cut short",
         Writer().header("lmdd").i32(2).i32(7).i32(0).i32(0).i32(1).raw("z", 1).i32(8).i32(0).i32(0).i32(10).raw(
             "12345", 5).b,
         1},
    };
    for (const Case &c : cases) {
        StateStore store;
        EXPECT_FALSE(readState(store, c.bytes)) << c.what;
        // Records read in full before the damage stay: in the last case record 7 is complete,
        // while record 8 announces 10 bytes and only 5 follow.
        EXPECT_EQ(store.count(), c.recordsKept) << c.what;
    }
}

TEST(StateStore, ColourFileRoundTrip)
{
    // Colours come first as a count and three integers each, red, green and blue; then the widths
    // as a count and the bits of each float.
    const Bytes file = Writer()
                           .header("lmcp")
                           .i32(2)
                           .i32(65535).i32(0).i32(4660)
                           .i32(1).i32(2).i32(3)
                           .i32(2)
                           .i32(0x3F800000) // 1.0f
                           .i32(0x40200000) // 2.5f
                           .b;
    QZ::BuffArc in;
    load(in, file);
    QZ::Array<QZ::WRGBColor> palette;
    QZ::Array<float> widths;
    ASSERT_TRUE(StateStore::readColourFile(in, static_cast<int64_t>(file.size()), palette, widths));
    ASSERT_EQ(palette.count, 2);
    EXPECT_EQ(palette[0].red, 65535);
    EXPECT_EQ(palette[0].blue, 4660);
    // The fourth component is not in the file; reading fills it in.
    EXPECT_EQ(palette[0].extra, 0xFFFF);
    ASSERT_EQ(widths.count, 2);
    EXPECT_EQ(widths[1], 2.5f);

    QZ::BuffArc out;
    StateStore::writeColourFile(out, palette, widths);
    EXPECT_EQ(written(out), file);

    // The state tag in the colour file, and a width count beyond the file.
    for (const Bytes &bad : {Writer().header("lmdd").i32(0).i32(0).b, Writer().header("lmcp").i32(0).i32(1000).b}) {
        QZ::BuffArc arc;
        load(arc, bad);
        QZ::Array<QZ::WRGBColor> p;
        QZ::Array<float> w;
        // The first file is refused for its tag alone, as two zero counts would be valid; the
        // second announces 1000 widths, 4000 bytes, with nothing left to read.
        EXPECT_FALSE(StateStore::readColourFile(arc, static_cast<int64_t>(bad.size()), p, w));
    }
}

} // namespace
