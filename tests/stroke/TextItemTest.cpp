// Text-run items: golden bytes of the item records, every kind written and
// read back to the same bytes, unknown kinds skipped, damaged records
// refused, and the colour value's comparisons.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/Fat.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;

namespace {

std::string written(const Fat &f)
{
    BuffArc a;
    f.write(a);
    return StrokeTest::bytesOf(a);
}

// The caller owns the result, which is null when readFat skips an unknown kind; the Err thrown for
// a damaged record passes through.
std::unique_ptr<Fat> readOne(const std::string &bytes)
{
    BuffArc a;
    StrokeTest::load(a, bytes);
    return std::unique_ptr<Fat>(readFat(a));
}

} // namespace

TEST(StrokeTextItem, GoldenBytes)
{
    Bytes ab;
    // Kind 1, then a body length of 16: 4 for the count, 2 x 2 for the codes (low byte first) and
    // 8 for the pair that ends the body. The second 99999998, 0 pair ends the record and is not
    // counted.
    ab.i32(1).i32(16).i32(2).u8(0x41).u8(0).u8(0x42).u8(0).i32(99999998).i32(0).i32(99999998).i32(0);
    EXPECT_EQ(written(FatString("AB")), ab.s);

    Bytes colour;
    // The fourth component, 0xFFFF, does not reach the record: its word goes out as 0.
    colour.i32(5).i32(25).i32(0).raw(std::string("\x01\x00\x02\x00\x03\x00\x00\x00", 8));
    // The body's closing block carries 5 bytes here instead of none, so the length is 4 + 8 + 8 +
    // 5 = 25.
    colour.i32(99999998).i32(5).i32(0).u8(0).i32(99999998).i32(0);
    EXPECT_EQ(written(FatColor(WRGBColor(1, 2, 3, 0xFFFF))), colour.s);

    Bytes noFace;
    // A null name is written as length 0 without a terminator, so the body is 4 + 8 = 12.
    noFace.i32(2).i32(12).i32(0).i32(99999998).i32(0).i32(99999998).i32(0);
    EXPECT_EQ(written(FatFontName(nullptr)), noFace.s);
    std::unique_ptr<Fat> back = readOne(noFace.s);
    ASSERT_EQ(back->kind(), 2);
    EXPECT_TRUE(static_cast<FatFontName *>(back.get())->name.isEmpty());

    Bytes face;
    // Length 3 counts the terminating zero: 4 + 3 + 8 = 15.
    face.i32(2).i32(15).i32(3).str("MS").i32(99999998).i32(0).i32(99999998).i32(0);
    EXPECT_EQ(written(FatFontName("MS")), face.s);
}

TEST(StrokeTextItem, CodesFromShiftJisBytes)
{
    // The x ends the hex escape before it, so the bytes are 82 A0, 78, 82. The first two join as
    // 0x82 << 8 | 0xA0 = 0x82A0.
    FatString s("\x82\xA0x\x82");
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.codes[0], 0x82A0);
    EXPECT_EQ(s.codes[1], 'x');
    EXPECT_EQ(s.codes[2], 0x82); // a lead byte at the end stands alone
    // A zero follows the counted codes, in an empty string too, so codes[0] can be read there.
    EXPECT_EQ(s.codes[3], 0);
    FatString none(static_cast<const char *>(nullptr));
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.codes[0], 0);
}

TEST(StrokeTextItem, EveryKindRoundTrips)
{
    const uint16_t codes[] = {0x82A0, 0x41};
    std::vector<std::unique_ptr<Fat>> items;
    // The list must stay in order of kind, because the loops below expect item i to be of kind i +
    // 1.
    items.emplace_back(new FatString(codes, 2));
    items.emplace_back(new FatFontName("Face"));
    items.emplace_back(new FatCharSpace(1.5f));
    items.emplace_back(new FatFontSize(24));
    items.emplace_back(new FatColor(WRGBColor(1, 2, 3, 4), new ColorSpec));
    items.emplace_back(new FatOpeque(0x8000));
    items.emplace_back(new FatItalic(1));
    items.emplace_back(new FatLeading(-2));
    items.emplace_back(new FatBold(1, 0.25f));
    items.emplace_back(new FatUnderLine(1, 2, 3));
    items.emplace_back(new FatEdge(1, 4));
    items.emplace_back(new FatShadow(1, 0.5f, -0.5f, 7));
    items.emplace_back(new FatEdgeColor(WRGBColor(9, 9, 9, 9)));
    items.emplace_back(new FatShadowColor(WRGBColor(8, 8, 8, 8)));
    items.emplace_back(new FatUnderLineColor(WRGBColor(7, 7, 7, 7)));
    items.emplace_back(new FatFontBody(0));
    items.emplace_back(new FatAlign(0x102));
    BuffArc all;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->kind(), static_cast<int32_t>(i + 1));
        items[i]->write(all);
    }
    all.seek(0);
    for (size_t i = 0; i < items.size(); ++i) {
        // The records stand back to back, so reading a byte too many or too few from one would
        // upset the next.
        std::unique_ptr<Fat> back(readFat(all));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->kind(), static_cast<int32_t>(i + 1));
        EXPECT_EQ(written(*back), written(*items[i]));
        std::unique_ptr<Fat> copy(back->clone());
        EXPECT_EQ(written(*copy), written(*items[i]));
    }
    EXPECT_EQ(all.tell(), all.size());
}

TEST(StrokeTextItem, UnknownKindIsSkippedWhole)
{
    Bytes b;
    // The 0x7F filler holds no end marker, so the reader can get past the body only by its length,
    // 12, and must still take the record's own end.
    b.i32(99).i32(12).raw(std::string(12, '\x7F')).i32(99999998).i32(0);
    b.raw(written(FatFontSize(9)));
    BuffArc a;
    StrokeTest::load(a, b.s);
    EXPECT_EQ(readFat(a), nullptr);
    std::unique_ptr<Fat> next(readFat(a));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<FatFontSize *>(next.get())->value, 9.0f);
    // A plain end word ends a record too.
    Bytes plain;
    // Here 99999999 stands alone with no length after it, so the body is 1 + 4 = 5 bytes.
    plain.i32(7).i32(5).u8(1).i32(99999999).i32(99999999);
    std::unique_ptr<Fat> italic = readOne(plain.s);
    EXPECT_EQ(static_cast<FatItalic *>(italic.get())->on, 1);
}

TEST(StrokeTextItem, DamagedRecordsAreBadData)
{
    // The first body has room for two codes, not 100. Doubling 0x7FFFFFFF overflows 32 bits, so a
    // size check made that way would miss the huge count.
    const struct {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"code count beyond the body", Bytes().i32(1).i32(16).i32(100).i32(0x420041).i32(99999998).i32(0)},
        {"negative code count", Bytes().i32(1).i32(12).i32(-1).i32(99999998).i32(0)},
        {"huge code count", Bytes().i32(1).i32(12).i32(0x7FFFFFFF).i32(99999998).i32(0)},
        {"negative body length", Bytes().i32(4).i32(-4)},
        {"body longer than the data", Bytes().i32(4).i32(1000).f32(1)},
        {"fields beyond the body", Bytes().i32(4).i32(2).f32(1).i32(99999998).i32(0)},
        {"bad body end", Bytes().i32(4).i32(8).f32(1).i32(5).i32(99999998).i32(0)},
        {"bad record end", Bytes().i32(4).i32(12).f32(1).i32(99999998).i32(0).i32(0)},
        {"face length beyond the body", Bytes().i32(2).i32(12).i32(50).i32(99999998).i32(0)},
        {"colour without its marker", Bytes().i32(5).i32(25).i32(0).i32(0).i32(0).i32(1).i32(5).i32(0).u8(0)},
        {"colour block beyond the body", Bytes().i32(5).i32(20).i32(0).i32(0).i32(0).i32(99999998).i32(9)},
        {"unknown kind longer than the data", Bytes().i32(50).i32(100).i32(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readOne(c.bytes.s);
            // Returning at all fails the case, even with null: an unknown kind is skipped only if
            // its whole length is there.
            ADD_FAILURE() << "read";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
    }
}

TEST(StrokeTextItem, ColourValueComparisons)
{
    ColorValue a, b;
    a.fromRGB(WRGBColor(1, 2, 3, 4));
    b.fromRGB(WRGBColor(1, 2, 3, 9));
    // The fourth words are made to differ on purpose: RGB ignores them, while model 1 below counts
    // them.
    a.words[3] = 1;
    b.words[3] = 2;
    EXPECT_TRUE(a.equals(b)); // word 3 does not count for RGB
    a.model = b.model = 1;
    EXPECT_FALSE(a.equals(b));
    a.model = b.model = 7;
    EXPECT_FALSE(a.sameColour(b));

    ColorValue s1, s2;
    s1.fromRGB(WRGBColor(1, 1, 1, 1));
    s2.fromRGB(WRGBColor(5, 5, 5, 5));
    s1.spec = new ColorSpec;
    EXPECT_FALSE(s1.equals(s2));
    s2.spec = new ColorSpec;
    EXPECT_TRUE(s1.equals(s2)); // with descriptors the words do not count
    ColorValue copy(s1);
    // The copy has a descriptor of its own instead of sharing the pointer held by s1.
    EXPECT_NE(copy.spec, s1.spec);
    copy = s2;
    EXPECT_EQ(copy.words[0], 5);
    copy.clear();
    EXPECT_EQ(copy.words[0], 0);
}

TEST(StrokeTextItem, IndependentWriterItemsRead)
{
    // Written by tests/data/stroke/make_fixtures.py.
    const std::string file = QZTest::readFileBytes(QZTest::fixturePath("fuzz/fuzz_textitems/items"));
    ASSERT_FALSE(file.empty());
    BuffArc a;
    StrokeTest::load(a, file);
    std::string kinds;
    std::vector<std::unique_ptr<Fat>> items;
    // The null for the unknown item is kept in the list, so items[n] stays in step with the
    // entries of kinds.
    while (a.tell() < a.size()) {
        items.emplace_back(readFat(a));
        kinds += items.back() ? std::to_string(items.back()->kind()) + " " : "- ";
    }
    EXPECT_EQ(kinds, "1 2 4 5 9 12 - 17 ");
    // The casts rely on the order just checked: index 5 is kind 12, the shadow, and index 7 is
    // kind 17.
    const auto *s = static_cast<FatString *>(items[0].get());
    ASSERT_EQ(s->count, 2);
    EXPECT_EQ(s->codes[1], 0x82A0);
    EXPECT_STREQ(static_cast<FatFontName *>(items[1].get())->name.c_str(), "MS");
    EXPECT_EQ(static_cast<FatColor *>(items[3].get())->value.words[2], 3);
    EXPECT_EQ(static_cast<FatShadow *>(items[5].get())->offsetY, -0.5f);
    EXPECT_EQ(static_cast<FatAlign *>(items[7].get())->align, 2);
}
