// The worked layouts of the tile codec, the 16-bit tile codec and the plane
// record, in one table: each is coded from its samples byte for byte and
// decoded back to them.
#include "framework/core/BuffArc.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileAliases.h"
#include "tests/tiles/CodecTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZTest;

namespace {

// Every row 0A 0B 0C 0D 0E 0F 10 11.
std::vector<uint8_t> ramp8x8()
{
    std::vector<uint8_t> s;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            s.push_back(static_cast<uint8_t>(0x0A + c));
    return s;
}

// Zeros with samples 9 and 10 set to C8 and sample 50 to 07.
std::vector<uint8_t> sparse8x8()
{
    std::vector<uint8_t> s(64, 0);
    s[9] = s[10] = 0xC8;
    s[50] = 0x07;
    return s;
}

// Quadrants uniform 0, 100, 50, 60 (top-left, top-right, bottom-left,
// bottom-right).
std::vector<uint8_t> quadrants16x16()
{
    std::vector<uint8_t> s(256);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            s[r * 16 + c] = r < 8 ? (c < 8 ? 0 : 100) : (c < 8 ? 50 : 60);
    return s;
}

// Ten 00 and six C8.
std::vector<uint8_t> tenAndSix()
{
    std::vector<uint8_t> s(16, 0);
    for (int i = 10; i < 16; ++i)
        s[i] = 0xC8;
    return s;
}

// Neither switch over this has a default: a value without a case would code to no bytes in
// encodeLayout and decode nothing in checkDecode.
enum class Coder {
    TileBlock8,  // encodeBlock / decodeBlock of the tile codec
    TileBlock16, // the same with 16-bit samples
    PlaneBlock,  // the plane block codec
    PlaneRecord, // a whole plane record; no samples means a uniform plane
};

// One row of the table, filled by position, so the order of the fields must match the braces of
// every row. TileBlock16 takes its samples from s16, the other coders from s8.
struct Layout {
    const char *name;
    Coder coder;
    int w, h;
    // Used for coding only; the decoders take neither and go by the bytes. The version decides the
    // form: the same ramp takes 12 bytes at version 2 and 24 at version 3.
    int level, version;  // tile blocks
    int constant, written; // plane records
    std::vector<uint8_t> s8;
    std::vector<uint16_t> s16;
    const char *bytes;
};

std::vector<uint8_t> encodeLayout(const Layout &c)
{
    // The coders are not told the buffer size, so it must exceed the longest block; the samples of
    // a 64 x 64 block of 16 bits are 8192 bytes by themselves. A counted byte that was not written
    // would show as EE.
    std::vector<uint8_t> out(16384, 0xEE);
    int n = 0;
    switch (c.coder) {
    case Coder::TileBlock8:
        n = Tile8::encodeBlock(c.w, c.h, c.s8.data(), 0, c.level, c.version, out.data());
        break;
    case Coder::TileBlock16:
        n = Tile16::encodeBlock(c.w, c.h, c.s16.data(), 0, c.level, c.version, out.data());
        break;
    case Coder::PlaneBlock:
        n = Plane8::encodeBlock(c.w, c.h, c.s8.data(), out.data());
        break;
    case Coder::PlaneRecord: {
        Plane8 p(c.w, c.h, static_cast<uint8_t>(c.constant));
        // Samples need allocate before the copy, which fills the store behind data; s8 must then
        // hold exactly w * h of them.
        if (!c.s8.empty()) {
            p.allocate(false);
            std::memcpy(p.data, c.s8.data(), c.s8.size());
        }
        p.written = static_cast<uint8_t>(c.written);
        BuffArc arc;
        p.write(arc, nullptr);
        return std::vector<uint8_t>(arc.data(), arc.data() + arc.size());
    }
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

// Decodes the layout's bytes and checks them against its samples.
void checkDecode(const Layout &c)
{
    const std::vector<uint8_t> bytes = hexBytes(c.bytes);
    BuffArc arc;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    const size_t n = static_cast<size_t>(c.w * c.h);
    switch (c.coder) {
    case Coder::TileBlock8: {
        // No layout has a sample of 5A, so one that the decoder leaves out shows as a difference.
        std::vector<uint8_t> out(n, 0x5A);
        Tile8::decodeBlock(c.w, c.h, out.data(), arc);
        EXPECT_EQ(out, c.s8) << c.name;
        break;
    }
    case Coder::TileBlock16: {
        std::vector<uint16_t> out(n, 0x5A5A);
        Tile16::decodeBlock(c.w, c.h, out.data(), arc);
        EXPECT_EQ(out, c.s16) << c.name;
        break;
    }
    case Coder::PlaneBlock: {
        std::vector<uint8_t> out(n, 0x5A);
        Plane8::decodeBlock(c.w, c.h, out.data(), arc);
        EXPECT_EQ(out, c.s8) << c.name;
        break;
    }
    case Coder::PlaneRecord: {
        Plane8 p(arc, nullptr);
        EXPECT_EQ(p.width, c.w) << c.name;
        EXPECT_EQ(p.height, c.h) << c.name;
        EXPECT_EQ(p.constant, c.constant) << c.name;
        EXPECT_EQ(p.written, c.written) << c.name;
        if (c.s8.empty()) {
            EXPECT_EQ(p.data, nullptr) << c.name;
        } else {
            // A failed ASSERT leaves checkDecode at once, so a null data is not read below.
            ASSERT_NE(p.data, nullptr) << c.name;
            EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + n), c.s8) << c.name;
        }
        break;
    }
    }
    // The decoder must use up exactly the layout's bytes, even when its samples are already right.
    EXPECT_EQ(arc.tell(), arc.size()) << c.name;
}

// A change mask has one bit per sample, highest bit first, set for the first sample and wherever
// the value changes. In sparse8x8 these are 0, 9, 11, 50 and 51: 80 50 00 00 00 00 30 00, then the
// values 00 C8 00 07 00, with the length 8 + 5 = 0D in front. The two-level form codes the mask
// itself the same way: E3 marks its changes at bytes 0, 1, 2, 6 and 7, followed by 80 50 00 30 00.
TEST(CodecLayouts, WorkedLayoutsByteForByte)
{
    // The second byte of an unsplit block names its form, and the codecs number the forms
    // differently: the change mask is 02 in a tile but 01 in a plane block. In the 2 x 2 delta the
    // differences 16384, 1 and 16384 have 16383 added, which gives the 15-bit codes 7FFF, 4000 and
    // 7FFF, packed from the lowest bit up.
    const Layout layouts[] = {
        // Tile codec.
        {"tile: all 0x80", Coder::TileBlock8, 64, 64, 0, 0, 0, 0, std::vector<uint8_t>(4096, 0x80), {}, "00 7F 80"},
        {"tile: ramp below version 3", Coder::TileBlock8, 8, 8, 0, 2, 0, 0, ramp8x8(), {},
         "00 01 01 0A 7F 7F 7F 7F 7F 7F 7F 7F"},
        {"tile: ramp at version 3", Coder::TileBlock8, 8, 8, 0, 3, 0, 0, ramp8x8(), {},
         "00 03 12 00 00 00 02 0A AA 6A 55 55 55 55 55 55 55 55 55 55 55 55 55 15"},
        {"tile: change mask below version 3", Coder::TileBlock8, 8, 8, 0, 0, 0, 0, sparse8x8(), {},
         "00 02 0D 00 80 50 00 00 00 00 30 00 00 C8 00 07 00"},
        {"tile: two-level at version 3", Coder::TileBlock8, 8, 8, 0, 3, 0, 0, sparse8x8(), {},
         "00 04 0D 00 06 00 E3 80 50 00 30 00 00 C8 00 07 00"},
        {"tile: 16 x 16 split at level 1", Coder::TileBlock8, 16, 16, 1, 0, 0, 0, quadrants16x16(), {},
         "01 00 7F 00 00 7F 64 00 7F 32 00 7F 3C"},
        {"tile: the same split at version 3", Coder::TileBlock8, 16, 16, 1, 3, 0, 0, quadrants16x16(), {},
         "01 00 7F 00 00 7F 64 00 7F 32 00 7F 3C"},
        // 16-bit tile codec.
        {"16-bit tile: fill", Coder::TileBlock16, 64, 64, 0, 0, 0, 0, {}, std::vector<uint16_t>(4096, 0x1234),
         "00 7F 34 12"},
        // Width 15 deltas fill whole words: 2n + 3 bytes, the longest block.
        {"16-bit tile: delta of 2 x 2", Coder::TileBlock16, 2, 2, 0, 0, 0, 0, {}, {0, 16384, 1, 16385},
         "00 01 0F 00 00 FF 7F 00 E0 FF 1F"},
        // Plane block codec.
        {"plane block: raw", Coder::PlaneBlock, 4, 1, 0, 0, 0, 0, {0x00, 0x40, 0x80, 0xC0}, {}, "00 00 00 40 80 C0"},
        {"plane block: change mask", Coder::PlaneBlock, 16, 1, 0, 0, 0, 0, tenAndSix(), {}, "00 01 04 00 80 20 00 C8"},
        {"plane block: two-level", Coder::PlaneBlock, 8, 8, 0, 0, 0, 0, sparse8x8(), {},
         "00 04 0D 00 06 00 E3 80 50 00 30 00 00 C8 00 07 00"},
        {"plane block: predictor", Coder::PlaneBlock, 8, 8, 0, 0, 0, 0, ramp8x8(), {},
         "00 02 12 00 00 00 02 0A AA 6A 55 55 55 55 55 55 55 55 55 55 55 55 55 15"},
        // Plane records.
        {"plane record: 16 x 1", Coder::PlaneRecord, 16, 1, 0, 0, 0, 1, tenAndSix(), {},
         "00 00 00 00 01 00 00 00 10 00 00 00 01 00 00 00 00 01 08 00 00 00 00 01 04 00 80 20 00 C8 00 00 00 00"},
        {"plane record: uniform 64 x 64", Coder::PlaneRecord, 64, 64, 0, 0, 0x80, 0, {}, {},
         "00 00 00 00 01 00 00 00 40 00 00 00 40 00 00 00 80 00 00 00 00 00 00 00 00 00"},
    };
    for (const Layout &c : layouts) {
        const std::vector<uint8_t> coded = encodeLayout(c);
        EXPECT_EQ(toHex(coded.data(), static_cast<int>(coded.size())), c.bytes) << c.name;
        // Decodes the table's bytes, not those just coded, so coder and decoder cannot pass by
        // sharing a mistake.
        checkDecode(c);
    }
}

} // namespace
