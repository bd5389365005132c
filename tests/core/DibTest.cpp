// Device-independent bitmaps on the clipboard: the header the framework
// writes, its resolution rules, and the reader of blocks from any program,
// checked against ImageMagick's BMP writer and reader (tests/data/dib, made
// by tools/make-dib-fixtures) and against blocks that claim more than they
// hold.
#include "framework/core/Dib.h"
#include "framework/core/LittleEndian.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

// Collects the decoded rows as RGB triples (indexed rows through the palette).
struct Collect : DibRowSink {
    // Has to point at the DibInfo being decoded before the first indexed row arrives, because
    // indexRow looks colours up in its palette.
    const DibInfo *info = nullptr;
    // The row callbacks carry no length, so this must be set beforehand; at 0 a row adds its
    // number but no pixels.
    int width = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> indexes;
    // Row numbers in the order of delivery, which also shows whether any row was delivered at all.
    std::vector<int> rows;
    void rgbRow(int row, const uint8_t *r, const uint8_t *g, const uint8_t *b) override
    {
        rows.push_back(row);
        for (int x = 0; x < width; ++x) {
            rgb.push_back(r[x]);
            rgb.push_back(g[x]);
            rgb.push_back(b[x]);
        }
    }
    void indexRow(int row, const uint8_t *idx) override
    {
        rows.push_back(row);
        for (int x = 0; x < width; ++x) {
            indexes.push_back(idx[x]);
            for (int c = 0; c < 3; ++c)
                rgb.push_back(info->palette[idx[x]][c]);
        }
    }
};

// Reads the header twice: once into a throwaway DibInfo to give the sink its width before rows
// arrive, then within decodeDib. If the first reading fails, the width stays as it was and
// decodeDib still supplies the result, so refusals are tested on the decoder itself.
DibResult decode(const std::string &block, DibInfo &info, Collect &sink)
{
    DibInfo peek;
    if (readDibHeader(reinterpret_cast<const uint8_t *>(block.data()), block.size(), peek) == DibResult::Ok)
        sink.width = peek.width;
    sink.info = &info;
    return decodeDib(reinterpret_cast<const uint8_t *>(block.data()), block.size(), info, sink);
}

TEST(Dib, ImageMagickBlocksDecodePixelEqual)
{
    // Only the 8-bit block is expected as index rows; 1 and 4 bits count as not indexed. A width
    // of 13 leaves rows that need padding to 4 bytes: 39 bytes become 40 at 24 bits.
    const struct {
        const char *name;
        int bits;
        bool indexed;
    } cases[] = {
        {"bits1", 1, false},         {"bits4", 4, false},         {"bits8", 8, true},
        {"bits16_555v5", 16, false}, {"bits16_565v5", 16, false},
        {"bits24", 24, false},       {"bits32v5", 32, false},
    };
    for (const auto &c : cases) {
        const std::string block = QZTest::readFileBytes(QZTest::fixturePath(std::string("dib/") + c.name + ".dib"));
        const std::string want = QZTest::readFileBytes(QZTest::fixturePath(std::string("dib/") + c.name + ".rgb"));
        ASSERT_FALSE(block.empty()) << c.name;
        DibInfo info;
        Collect sink;
        ASSERT_EQ(decode(block, info, sink), DibResult::Ok) << c.name;
        EXPECT_EQ(info.width, 13);
        EXPECT_EQ(info.height, 7) << c.name;
        EXPECT_EQ(info.bitCount, c.bits) << c.name;
        EXPECT_EQ(info.indexed, c.indexed) << c.name;
        EXPECT_EQ(std::string(sink.rgb.begin(), sink.rgb.end()), want) << c.name;
    }
}

// A 40-byte header for a small hand-made block.
std::string header(int w, int h, int bits, int compression, uint32_t used, int32_t ppm = 2834)
{
    // Fields not written below stay 0, among them the image size at offset 20.
    std::string s(40, '\0');
    uint8_t *p = reinterpret_cast<uint8_t *>(&s[0]);
    LE::put32(p, 40);
    LE::put32(p + 4, static_cast<uint32_t>(w));
    // The cast keeps the bits of a negative height, which marks a top-down block.
    LE::put32(p + 8, static_cast<uint32_t>(h));
    LE::put16(p + 12, 1);
    LE::put16(p + 14, static_cast<uint16_t>(bits));
    LE::put32(p + 16, static_cast<uint32_t>(compression));
    LE::put32(p + 24, static_cast<uint32_t>(ppm));
    LE::put32(p + 28, static_cast<uint32_t>(ppm));
    LE::put32(p + 32, used);
    return s;
}
// Lowest byte first: 0x07E0 gives E0 07 00 00. The brace list keeps the zero bytes, at which a C
// string would end.
std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

TEST(Dib, SixteenBitMasks)
{
    // 0x7FFF with the default 5-5-5 masks is white.
    std::string white = header(1, 1, 16, 0, 0) + std::string("\xFF\x7F\0\0", 4);
    DibInfo info;
    Collect a;
    ASSERT_EQ(decode(white, info, a), DibResult::Ok);
    EXPECT_EQ(a.rgb, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));

    // 5-6-5: green 0x3F becomes 0xFF, red 0x10 becomes 0x84.
    std::string green = header(1, 1, 16, 3, 0) + le32(0xF800) + le32(0x07E0) + le32(0x001F) +
                        std::string("\xE0\x87\0\0", 4);
    // The pixel is 0x87E0: red 10000, green 111111, blue 00000. Red 16 of 31 scales to 132 = 0x84;
    // a bare shift by three would give 0x80.
    Collect b;
    ASSERT_EQ(decode(green, info, b), DibResult::Ok);
    EXPECT_EQ(b.rgb, (std::vector<uint8_t>{0x84, 0xFF, 0x00}));
}

TEST(Dib, ColourTables)
{
    // 8 bits, colours used 0: a palette of 256 entries.
    std::string pal;
    // Entries are stored blue, green, red, zero. Entry 5 is therefore blue 5, green 250, red 2,
    // and the three channels differ so that a swapped order shows.
    for (int i = 0; i < 256; ++i)
        pal += std::string{char(i), char(255 - i), char(i / 2), 0};
    std::string eight = header(2, 1, 8, 0, 0) + pal + std::string("\x05\xFA\0\0", 4);
    DibInfo info;
    Collect a;
    ASSERT_EQ(decode(eight, info, a), DibResult::Ok);
    EXPECT_TRUE(info.indexed);
    EXPECT_EQ(info.paletteCount, 256);
    EXPECT_EQ(a.indexes, (std::vector<uint8_t>{5, 250}));
    EXPECT_EQ(info.palette[5][0], 5 / 2);   // red
    EXPECT_EQ(info.palette[5][1], 250);     // green
    EXPECT_EQ(info.palette[5][2], 5);       // blue

    // 4 bits with a table of 2: indexes beyond it are greys of index x 17.
    std::string four = header(3, 1, 4, 0, 2) + std::string("\x01\x02\x03\0\x04\x05\x06\0", 8) +
                       std::string("\x01\x90\0\0", 4);
    // The high half of a byte comes first: 01 90 holds the indexes 0, 1, 9 and one unused half, as
    // the width is 3. Index 9 has no table entry and becomes 9 x 17 = 153.
    Collect b;
    ASSERT_EQ(decode(four, info, b), DibResult::Ok);
    EXPECT_EQ(b.rgb, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 153, 153, 153}));

    // 1 bit with a table of 1: index 1 beyond it is white.
    std::string one = header(2, 1, 1, 0, 1) + std::string("\x10\x20\x30\0", 4) + std::string("\x40\0\0\0", 4);
    // The highest bit is the leftmost pixel: 0x40 is 01000000, so the indexes are 0 and 1.
    Collect c;
    ASSERT_EQ(decode(one, info, c), DibResult::Ok);
    EXPECT_EQ(c.rgb, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF}));
}

TEST(Dib, RowOrder)
{
    // Two rows of one 24-bit pixel: bottom-up unless the height is negative.
    const std::string rows = std::string("\x01\x01\x01\0", 4) + std::string("\x02\x02\x02\0", 4);
    DibInfo info;
    Collect up, down;
    ASSERT_EQ(decode(header(1, 2, 24, 0, 0) + rows, info, up), DibResult::Ok);
    EXPECT_EQ(up.rgb, (std::vector<uint8_t>{2, 2, 2, 1, 1, 1}));
    // Rows are numbered from the top of the picture as delivered, even though the block stores the
    // bottom one first.
    EXPECT_EQ(up.rows, (std::vector<int>{0, 1}));
    ASSERT_EQ(decode(header(1, -2, 24, 0, 0) + rows, info, down), DibResult::Ok);
    EXPECT_TRUE(info.topDown);
    EXPECT_EQ(down.rgb, (std::vector<uint8_t>{1, 1, 1, 2, 2, 2}));
}

TEST(Dib, RefusesBlocksThatClaimMoreThanTheyHold)
{
    const std::string px4(4, '\0');
    std::string zeroMask = header(1, 1, 16, 3, 0) + le32(0) + le32(0x03E0) + le32(0x1F) + px4;
    std::string wideMask = header(1, 1, 16, 3, 0) + le32(0x1FF00) + le32(0xE0) + le32(0x1F) + px4;
    // 0x5000 sets bits 14 and 12 but not 13.
    std::string gapMask = header(1, 1, 16, 3, 0) + le32(0x5000) + le32(0x03E0) + le32(0x1F) + px4;
    // 0xFF80 has nine bits set; the three masks fit in 16 bits and do not overlap, so the width is
    // what gets it refused.
    std::string nineBits = header(1, 1, 16, 3, 0) + le32(0xFF80) + le32(0x70) + le32(0xF) + px4;
    std::string badSize = header(1, 1, 24, 0, 0) + px4;
    LE::put32(reinterpret_cast<uint8_t *>(&badSize[0]), 41);
    // Several rows aim at arithmetic. A count of 0x40000000 times 4 bytes is 2^32, which wraps to
    // 0 in 32 bits and would pass as an empty table; INT32_MIN has no positive counterpart in 32
    // bits. The table of 17 colours is present in full, so its count alone, above the 16 indexes
    // of 4 bits, must get it refused.
    const struct {
        const char *what;
        std::string block;
    } cases[] = {
        {"empty", ""},
        {"short header", header(1, 1, 24, 0, 0).substr(0, 39)},
        {"header size 41", badSize},
        {"no pixels", header(1, 1, 24, 0, 0)},
        {"rows beyond the block", header(1000, 1000, 24, 0, 0) + px4},
        {"huge width", header(0x7FFFFFFF, 1, 32, 0, 0) + px4},
        {"zero width", header(0, 1, 24, 0, 0) + px4},
        {"zero height", header(1, 0, 24, 0, 0) + px4},
        {"most negative height", header(1, INT32_MIN, 24, 0, 0) + px4},
        {"table beyond the block", header(1, 1, 8, 0, 0) + px4},
        {"more colours than indexes", header(1, 1, 4, 0, 17) + std::string(17 * 4, '\0') + px4},
        {"huge colour count", header(1, 1, 24, 0, 0x40000000) + px4},
        {"zero mask", zeroMask},
        {"mask wider than 8 bits", nineBits},
        {"mask beyond 16 bits", wideMask},
        {"mask with a gap", gapMask},
        {"masks beyond the block", header(1, 1, 16, 3, 0) + le32(0xF800)},
        {"run-length coded", header(1, 1, 8, 1, 1) + px4 + px4},
        {"bit count 2", header(1, 1, 2, 0, 0) + std::string(16, '\0') + px4},
        {"masks on 24 bits", header(1, 1, 24, 3, 0) + std::string(12, '\0') + px4},
    };
    for (const auto &c : cases) {
        DibInfo info;
        Collect sink;
        EXPECT_EQ(decode(c.block, info, sink), DibResult::Refused) << c.what;
        // A refusal has to come before the first row, so that a caller is not left with half a
        // picture.
        EXPECT_TRUE(sink.rows.empty()) << c.what;
    }
}

TEST(Dib, HeaderAndResolutions)
{
    uint8_t h[40];
    writeDibHeader24(h, 100, 50, dibPixelsPerMetre(72));
    EXPECT_EQ(LE::get32(h), 40u);
    EXPECT_EQ(LE::get32(h + 4), 100u);
    EXPECT_EQ(LE::get32(h + 8), 50u);
    EXPECT_EQ(LE::get16(h + 12), 1);
    EXPECT_EQ(LE::get16(h + 14), 24);
    EXPECT_EQ(LE::get32(h + 20), 300u * 50u);
    EXPECT_EQ(LE::get32(h + 24), 2833u);
    EXPECT_EQ(LE::get32(h + 28), 2833u);
    EXPECT_EQ(dibRowBytes24(100), 300);
    // Rows are padded to a multiple of 4: 5 x 3 = 15 becomes 16, while 300 already fits.
    EXPECT_EQ(dibRowBytes24(5), 16);

    // The fraction of the resolution is dropped before the conversion: 72.9 gives the same as 72,
    // and 0.9 counts as 0, which yields the fallback 2834.
    const struct {
        float dpi;
        int32_t ppm;
    } ppm[] = {{0, 2834}, {0.9f, 2834}, {72, 2833}, {72.9f, 2833}, {300, 11808}};
    for (const auto &c : ppm)
        EXPECT_EQ(dibPixelsPerMetre(c.dpi), c.ppm) << c.dpi;
    EXPECT_EQ(dibInfoDpi(3780), 96);
    // The way back truncates as well, so a round trip can lose one: 72 dpi is written as 2833 and
    // read as 71, and 300 goes through 11808 to 299.
    EXPECT_EQ(dibInfoDpi(2833), 71);
    EXPECT_EQ(dibPasteResolution(11808), 299);

    // For squares the limit lies between 2300 x 2300 = 5,290,000 and 2400 x 2400 = 5,760,000
    // pixels.
    EXPECT_FALSE(dibSizeAllowed(2400, 2400));
    EXPECT_TRUE(dibSizeAllowed(2300, 2300));
}

} // namespace
