// Skin characters: their records, masked copies and intersections, and the
// measurements of character arrays.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/TextChip.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ;

namespace {

// The string is built from pointer and length, because the records contain zero bytes that would
// end a C string early.
std::string written(const TextChipArray &a)
{
    BuffArc out(1000, 1000);
    a.write(out);
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

// Also checks that the read used up all the bytes, so a record read too short fails even when its
// fields look right.
void readFrom(const std::string &bytes, TextChipArray &a)
{
    SkinTest::Reader r(bytes);
    a.read(r.arc);
    EXPECT_TRUE(r.atEnd());
}

// Fixed metrics: every character 10 pixels, fonts 12 high.
class FixedMetrics : public TextChipMetrics {
public:
    int selected = 0;
    int32_t lastSize = 0;
    // The height of 12 is the ascent of 10 plus the descent of 2. The size asked for is kept so
    // that a test can check the scaling.
    void selectFont(const String &, int32_t size, bool, bool, int32_t &h, int32_t &a, int32_t &d) override
    {
        ++selected;
        lastSize = size;
        h = 12;
        a = 10;
        d = 2;
    }
    int32_t advance(uint16_t code) override { return code == 'W' ? 20 : 10; }
};

} // namespace

TEST(SkinTextChip, DefaultsRoundTrip)
{
    TextChipArray a;
    a.append(TextChip());
    TextChipArray b;
    readFrom(written(a), b);
    ASSERT_EQ(b.count, 1);
    EXPECT_STREQ(b[0].face.c_str(), TextChip::kDefaultFace);
    // The name is spelled in Shift_JIS bytes, so the check does not depend on the encoding of the
    // source file.
    EXPECT_STREQ(TextChip::kDefaultFace, "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9"); // ＭＳ Ｐ明朝
    EXPECT_EQ(b[0].size, 15.0f);
    EXPECT_EQ(b[0].alignCode, 1);
    // All bits set: a fresh character has every attribute group defined.
    EXPECT_EQ(b[0].mask, -1);
    EXPECT_EQ(b[0].secondCode, -1);
    EXPECT_EQ(b[0].fontBody, 1);
    EXPECT_EQ(b[0].colour.extra, 0xFFFF);

    // The generator's array of one default record with the code A, byte
    // for byte.
    a[0].code = 'A';
    EXPECT_EQ(written(a), SkinTest::fixture("chips/default.rec"));
}

TEST(SkinTextChip, EveryFieldFromTheGenerator)
{
    const std::string file = SkinTest::fixture("chips/mixed.rec");
    TextChipArray a;
    a.append(TextChip()); // emptied by the read
    readFrom(file, a);
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.anchor, 1);
    EXPECT_EQ(a.caret, 3);
    const TextChip &c = a[1];
    EXPECT_EQ(c.code, 'B');
    EXPECT_EQ(c.secondCode, 7);
    EXPECT_EQ(c.colour.red, 0x1111);
    EXPECT_EQ(c.colour.extra, 0x4444);
    EXPECT_EQ(c.style, 1);
    // 9 is binary 1001, of which the low three bits leave 1.
    EXPECT_EQ(c.alignCode, 1); // 9 in the record: its low three bits
    EXPECT_STREQ(c.face.c_str(), "Arial");
    EXPECT_EQ(c.size, 20.5f);
    EXPECT_EQ(c.charSpace, -1.5f);
    EXPECT_EQ(c.leading, 2.25f);
    EXPECT_EQ(c.fontBody, 0);
    EXPECT_EQ(c.bold, 1);
    EXPECT_EQ(c.boldAmount, 0.5f);
    EXPECT_EQ(c.underline, 1);
    EXPECT_EQ(c.underlineValue, 2.0f);
    EXPECT_EQ(c.edgeWidth, 3.0f);
    EXPECT_EQ(c.shadowValue, 6.0f);
    EXPECT_EQ(c.edgeColour.red, 1);
    EXPECT_EQ(c.shadowColour.extra, 8);
    EXPECT_EQ(c.underlineColour.blue, 11);
    EXPECT_TRUE(c.colourMarked);
    EXPECT_FALSE(c.edgeMarked);
    EXPECT_TRUE(c.shadowMarked);
    EXPECT_EQ(c.mask, 0x1FFF);
    EXPECT_EQ(a[2].code, 0x82A0);
    // An empty face name stays empty and is not replaced by the default face.
    EXPECT_TRUE(a[2].face.isEmpty());

    // Written back, only the flags byte of the alignment 9 differs.
    const std::string back = written(a);
    // The sizes must match before the loop, which indexes both strings by the length of the first.
    // The one differing byte is the alignment, read as 9 and written as 1.
    ASSERT_EQ(back.size(), file.size());
    int differing = 0;
    for (size_t i = 0; i < file.size(); ++i)
        differing += file[i] != back[i];
    EXPECT_EQ(differing, 1);
}

TEST(SkinTextChip, MarkersNeverCompareEqual)
{
    TextChip a, b;
    // The colours are made equal, so that later only the marker can tell the two apart.
    a.colour = b.colour = WRGBColor(1, 2, 3, 4);
    TextChip common(a);
    common.intersect(b);
    EXPECT_EQ(common.mask, -1);
    EXPECT_FALSE(a.differs(b));

    a.colourMarked = b.colourMarked = true;
    common = a;
    common.intersect(b);
    EXPECT_EQ(common.mask & TextChip::GroupColour, 0);
    // Putting the colour bits back gives -1 again, which proves that no other group was cleared.
    EXPECT_EQ(common.mask | TextChip::GroupColour, -1);
    EXPECT_TRUE(a.differs(b));

    // The edge, shadow and underline groups likewise.
    TextChip e, f;
    // Here one side alone carries the marker, and that is enough to clear the group.
    e.shadowMarked = true;
    common = e;
    common.intersect(f);
    EXPECT_EQ(common.mask, -1 & ~TextChip::GroupShadow);

    // A masked copy takes the marker with its group, and only its group.
    TextChip copy(a, TextChip::GroupColour);
    EXPECT_TRUE(copy.colourMarked);
    EXPECT_EQ(copy.colour.red, 1);
    TextChip none(a, TextChip::GroupSize);
    EXPECT_FALSE(none.colourMarked);
    EXPECT_EQ(none.colour.red, 0);
    // The mask argument selects what is copied; it does not become the mask of the copy.
    EXPECT_EQ(none.mask, -1);
}

TEST(SkinTextChip, IndexAtXAndAdvances)
{
    TextChipArray a;
    EXPECT_EQ(a.indexAtX(5), 0);
    EXPECT_EQ(a.totalAdvance(), 0);
    for (int i = 0; i < 3; ++i) {
        TextChip c;
        c.advance = 10;
        a.append(c);
    }
    // The index changes at the middle of a character: with advances of 10 the borders are 5, 15
    // and 25. So 14 still gives 1 and 15 gives 2. Beyond the end the result is the count, before
    // the start it is 0.
    const struct {
        int x, index;
    } cases[] = {{4, 0}, {5, 1}, {14, 1}, {15, 2}, {40, 3}, {-3, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(a.indexAtX(c.x), c.index) << c.x;
    EXPECT_EQ(a.totalAdvance(), 30);
    EXPECT_EQ(a.advanceUpTo(2), 20);
}

TEST(SkinTextChip, LayoutMeasuresThroughTheInstalledMetrics)
{
    TextChipArray a;
    for (char ch : std::string("AW")) {
        TextChip c;
        // The cast to an unsigned byte keeps a negative char from being widened into a wrong
        // 16-bit code.
        c.code = static_cast<uint8_t>(ch);
        c.charSpace = -30;
        a.append(c);
    }
    FixedMetrics m;
    setTextChipMetrics(&m);
    a.layout(2.0f, 1.0f);
    // The metrics object is local to this test, so it must be uninstalled before it goes out of
    // scope.
    setTextChipMetrics(nullptr);
    // The default size 15 times the scale 2.0.
    EXPECT_EQ(m.lastSize, 30);
    EXPECT_EQ(a[0].advance, 10);
    EXPECT_EQ(a[1].advance, 20);
    EXPECT_EQ(a[1].glyphHeight, 12);
    EXPECT_EQ(a[1].ascent, 10);
    // The spacing of -30 is limited to 80 per cent of each advance, 8 of 10 and 16 of 20, so
    // characters cannot collapse onto each other.
    EXPECT_EQ(a[0].spacing, -8.0f); // at most 80 per cent of the advance
    EXPECT_EQ(a[1].spacing, -16.0f);
}

TEST(SkinTextChip, RangesAndMaskedCopies)
{
    TextChipArray a;
    for (int i = 0; i < 4; ++i) {
        TextChip c;
        c.code = static_cast<uint16_t>('a' + i);
        c.size = i < 2 ? 10.0f : 20.0f;
        a.append(c);
    }
    TextChip common;
    a.rangeAttr(0, 2, common);
    // The codes a and b differ, yet the mask stays full: the code does not count as an attribute.
    EXPECT_EQ(common.code, 0);
    EXPECT_EQ(common.mask, -1);
    // The ends may come in either order. Records 1 and 2 have sizes 10 and 20, so the size is no
    // longer common.
    a.rangeAttr(3, 1, common);
    EXPECT_EQ(common.mask & TextChip::GroupSize, 0);
    a.rangeAttr(2, 2, common); // a caret: the record before it
    EXPECT_EQ(common.size, 10.0f);
    EXPECT_EQ(common.mask, -1);

    TextChip set;
    set.mask = TextChip::GroupSize;
    set.size = 30.0f;
    // An end of -1 reaches to the last record. Only the size is in the mask, so nothing else of
    // set is applied.
    a.applyRange(1, -1, set);
    EXPECT_EQ(a[0].size, 10.0f);
    EXPECT_EQ(a[3].size, 30.0f);

    TextChipArray b;
    b.copyMasked(a, TextChip::GroupCharSpace);
    ASSERT_EQ(b.count, 4);
    EXPECT_EQ(b[3].code, 'd');
    // The size was not in the mask, so it is the default 15 and not the 30 in the source. The code
    // is copied whatever the mask.
    EXPECT_EQ(b[3].size, 15.0f);

    // Reversed ends again: records 1 and 2 go, and the old record 3 moves up to index 1.
    a.removeRange(3, 1);
    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(a[1].code, 'd');
}

TEST(SkinTextChip, DamagedArraysFail)
{
    TextChipArray a;
    // Five numbers, the last of them a million, with no records behind them.
    SkinTest::Reader huge(SkinTest::Bytes().u32(0).u32(0).u32(0).u32(0).u32(1000000).bytes());
    EXPECT_THROW(a.read(huge.arc), Err);
    const std::string file = SkinTest::fixture("chips/mixed.rec");
    // Three bytes short, so the data ends before the last record is complete. The array is used
    // again here after its first failed read.
    SkinTest::Reader cut(file.substr(0, file.size() - 3));
    EXPECT_THROW(a.read(cut.arc), Err);
}
