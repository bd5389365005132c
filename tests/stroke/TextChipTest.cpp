// Character records: defaults, copying by groups, applying, intersecting,
// comparing, ranges; measuring through the glyph-width cache over a fake
// font service with fixed widths; the code page 932 string helpers.
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/SjisText.h"
#include "framework/stroke/TextChip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

// Fixed widths: the advance of a code is its low byte modulo 32 plus 1; the
// font height is the pixel size plus 2.
class FakeGlyphs : public QZGlobal::Env {
public:
    int selectFont(const char *face, int height, bool, int mode, bool) override
    {
        // The height is kept because getTextMetrics takes no size: it answers for the font
        // selected last, so size 15 gives a height of 17.
        currentHeight = height;
        lastFace = face ? face : "";
        lastMode = mode;
        return mode;
    }
    bool getGlyphBitmap(int code, AlignedBuf *, int *, int *, int *, int[2], int *advance) override
    {
        // The call counts let the tests tell a cache hit from a new measurement. The advance
        // follows from the code alone, for example 12 % 32 + 1 = 13.
        ++glyphCalls;
        *advance = (code & 0xFF) % 32 + 1;
        return true;
    }
    bool getTextMetrics(TextMetrics *out) override
    {
        ++metricsCalls;
        out->height = currentHeight + 2;
        out->ascent = currentHeight;
        out->descent = 2;
        return true;
    }
    int currentHeight = 0;
    std::string lastFace;
    int lastMode = 0;
    int glyphCalls = 0;
    int metricsCalls = 0;
};

class TextChipTest : public ::testing::Test {
protected:
    // The glyph cache is shared by the whole process. It is cleared after the fake is installed,
    // so that no width measured through another environment is reused.
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fake;
        GlyphCache::instance().clear();
    }
    // Widths from the fake are dropped before the old environment returns. The pointer must be
    // restored because the fake is a member and ends with the fixture.
    void TearDown() override
    {
        GlyphCache::instance().clear();
        QZGlobal::env = saved;
    }
    FakeGlyphs fake;
    QZGlobal::Env *saved = nullptr;
};

TextChipArray textOf(const char *codes)
{
    TextChipArray t;
    for (const char *p = codes; *p; ++p) {
        TextChip c;
        // The cast through uint8_t stops bytes from 0x80 up from being sign-extended into a wrong
        // 16-bit code.
        c.code = static_cast<uint8_t>(*p);
        t.append(c);
    }
    return t;
}

} // namespace

TEST(StrokeTextChip, DefaultsAndGroupCopies)
{
    TextChip d;
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.opacity, 0xFFFF);
    EXPECT_STREQ(d.face.c_str(), "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9");
    EXPECT_EQ(d.size, 15.0f);
    EXPECT_EQ(d.fontBody, 1);
    EXPECT_EQ(d.alignCode, 1);
    // All bits set means that every group counts as given.
    EXPECT_EQ(d.mask, -1);
    EXPECT_EQ(d.colour.extra, 0xFFFF);

    TextChip o;
    o.code = 0x82A0;
    o.size = 40;
    o.bold = 1;
    o.setColourSpec(new ColorSpec);
    o.face.set("Other");
    o.mask = 0x10;
    // With mask 0 only the code is taken. The source's mask of 0x10 is not copied either, and the
    // new record starts again at -1.
    const TextChip onlyCode(o, 0);
    EXPECT_EQ(onlyCode.code, 0x82A0);
    EXPECT_EQ(onlyCode.size, 15.0f);
    EXPECT_EQ(onlyCode.colourSpec, nullptr);
    EXPECT_EQ(onlyCode.mask, -1);
    const TextChip some(o, TextChip::GroupSize | TextChip::GroupColour | TextChip::GroupFace);
    EXPECT_EQ(some.size, 40.0f);
    EXPECT_EQ(some.bold, 0);
    ASSERT_NE(some.colourSpec, nullptr);
    EXPECT_NE(some.colourSpec, o.colourSpec); // cloned
    EXPECT_STREQ(some.face.c_str(), "Other");

    TextChip copy;
    // Plain assignment differs from the masked copy in that it takes the mask too. The colour
    // descriptor is still cloned, so the two records never share one.
    copy = o;
    EXPECT_EQ(copy.mask, 0x10);
    EXPECT_NE(copy.colourSpec, o.colourSpec);
}

TEST(StrokeTextChip, ApplySetTakesMaskedGroups)
{
    TextChip t;
    t.setColourSpec(new ColorSpec);
    t.underline = 1;
    t.underlineSpec = new ColorSpec;
    TextChip set;
    set.mask = TextChip::GroupUnderline;
    set.size = 99;
    // A masked group is taken whole, including its empty values: the set has no underline, so the
    // flag goes to 0 and the descriptor is removed. Size 99 is ignored because its bit is clear,
    // and the target's own mask stays -1.
    t.applySet(set);
    EXPECT_EQ(t.underlineSpec, nullptr);
    EXPECT_EQ(t.underline, 0);
    EXPECT_NE(t.colourSpec, nullptr);
    EXPECT_EQ(t.size, 15.0f);
    EXPECT_EQ(t.mask, -1);
}

TEST(StrokeTextChip, IntersectAndEqualsIgnoreDifferentShadowFields)
{
    TextChip a, b;
    a.shadow = b.shadow = 1;
    b.shadowStyle = 3;
    // intersect leaves a group's mask bit set where both records agree. For shadows it does not
    // look at the style, whereas equals does.
    a.intersect(b);
    EXPECT_TRUE(a.mask & TextChip::GroupShadow);
    EXPECT_FALSE(a.equals(b));

    TextChip c, d;
    d.shadowY = 0.5f;
    // A difference in shadowY alone does not make records unequal; one in shadowX does.
    EXPECT_TRUE(c.equals(d));
    d.shadowX = 0.5f;
    EXPECT_TRUE(c.differs(d));

    // Faces compare without case in both; one record with a colour
    // descriptor differs from one without.
    TextChip e, f;
    e.face.set("Face");
    f.face.set("FACE");
    f.setColourSpec(new ColorSpec);
    e.intersect(f);
    EXPECT_TRUE(e.mask & TextChip::GroupFace);
    EXPECT_FALSE(e.mask & TextChip::GroupColour);
    EXPECT_TRUE(TextChip::colourEquals(nullptr, nullptr, WRGBColor(1, 2, 3, 4), WRGBColor(1, 2, 3, 4)));
    EXPECT_FALSE(TextChip::colourEquals(nullptr, nullptr, WRGBColor(1, 2, 3, 4), WRGBColor(1, 2, 3, 5)));
}

TEST(StrokeTextChip, Ranges)
{
    TextChipArray t = textOf("abc");
    t[1].size = 30;
    TextChip out;
    // An empty range is a caret and takes the attributes of the record before it. At caret 0 there
    // is none, so the first record is used.
    rangeAttr(t, 2, 2, out);
    EXPECT_EQ(out.size, 30.0f); // the record before the caret: "b"
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.mask, -1);
    rangeAttr(t, 0, 0, out);
    EXPECT_EQ(out.size, 15.0f);
    // The ends may come in either order. Over all three records the sizes 15, 30 and 15 disagree,
    // which clears the size bit, while the common face keeps its bit.
    rangeAttr(t, 3, 0, out);
    EXPECT_FALSE(out.mask & TextChip::GroupSize);
    EXPECT_TRUE(out.mask & TextChip::GroupFace);
    EXPECT_EQ(out.code, 0);
    TextChipArray empty;
    out.size = 77;
    // An empty text resets the output to the defaults, so the old 77 does not survive.
    rangeAttr(empty, 0, 0, out);
    EXPECT_EQ(out.size, 15.0f);

    TextChip set;
    set.mask = TextChip::GroupBold;
    set.bold = 1;
    // An end of -1 stands for the end of the text, so records 1 and 2 change and record 0 does
    // not.
    applyRange(t, 1, -1, set);
    EXPECT_EQ(t[0].bold, 0);
    EXPECT_EQ(t[1].bold, 1);
    EXPECT_EQ(t[2].bold, 1);

    TextChipArray five = textOf("abcde");
    // The ends are put in order and the upper one is exclusive: 3, 1 removes indices 1 and 2, "b"
    // and "c".
    removeRange(five, 3, 1);
    ASSERT_EQ(five.count, 3);
    EXPECT_EQ(five[0].code, 'a');
    EXPECT_EQ(five[1].code, 'd');
    EXPECT_EQ(five[2].code, 'e');

    TextChipArray copy;
    // Only the masked group and the code are carried over; the size of 30 in record 1 falls back
    // to the default 15.
    copyMasked(copy, t, TextChip::GroupBold);
    ASSERT_EQ(copy.count, 3);
    EXPECT_EQ(copy[1].bold, 1);
    EXPECT_EQ(copy[1].size, 15.0f);
}

TEST_F(TextChipTest, NegativeSpacingIsLimitedByTheAdvance)
{
    // Advance 13 for code 12, 7 for code 6.
    TextChipArray t;
    for (uint16_t code : {12, 6}) {
        TextChip c;
        c.code = code;
        c.charSpace = -10;
        t.append(c);
    }
    // Spacing may not eat up the glyph's own advance. With 13 the requested -10 fits and leaves 3,
    // but with 7 it is cut to -5, which leaves 2.
    layout(t, 1.0f, 1.0f);
    EXPECT_EQ(t[0].advance, 13);
    EXPECT_EQ(t[0].spacing, -10.0f);
    EXPECT_EQ(t[1].advance, 7);
    EXPECT_EQ(t[1].spacing, -5.0f);
    EXPECT_EQ(t[0].glyphHeight, 17);
    EXPECT_EQ(t[0].rowHeight, 17);
    EXPECT_EQ(t[0].ascent, 15);
    EXPECT_EQ(maxHeight(t), 17);
    // The end index is exclusive, and -1 takes all records: 13 + 7 = 20. Spacing is not included
    // in this sum.
    EXPECT_EQ(advanceUpTo(t, 1), TmpPoint<int>(13, 0));
    EXPECT_EQ(advanceUpTo(t, -1), TmpPoint<int>(20, 0));
    EXPECT_EQ(fake.lastMode, 1);
}

TEST_F(TextChipTest, CacheKeepsAdvancesAndPlaces)
{
    GlyphCache &cache = GlyphCache::instance();
    const String face("F");
    TextChipArray t = textOf("aab");
    // Size 15 at scale 2 asks for a font of 30 pixels, which is what the cache entry records.
    layout(t, 2.0f, 1.0f);
    EXPECT_EQ(fake.glyphCalls, 2); // the second 'a' comes from the cache
    EXPECT_EQ(fake.metricsCalls, 1);
    EXPECT_EQ(cache.at(0)->pixelSize, 30);

    // 64 fonts fill the table; pixel size k sits at place 64 - k.
    cache.clear();
    // Each new font goes to the front and pushes the others back. Places in the comments count
    // from 1 while at() counts from 0, so place 10 is at(9).
    for (int k = 0; k < 64; ++k)
        cache.find(face, k, false, false);
    EXPECT_EQ(cache.at(0)->pixelSize, 63);
    EXPECT_EQ(cache.at(63)->pixelSize, 0);
    // A hit at place 10 stays; a hit at place 34 moves to the front.
    GlyphCache::Entry *tenth = cache.at(9);
    // Comparing pointers shows that a hit returns the existing entry and does not build a new one.
    EXPECT_EQ(cache.find(face, tenth->pixelSize, false, false), tenth);
    EXPECT_EQ(cache.at(9), tenth);
    GlyphCache::Entry *late = cache.at(33);
    EXPECT_EQ(cache.find(face, late->pixelSize, false, false), late);
    EXPECT_EQ(cache.at(0), late);
    // The 65th font frees the last entry.
    const int32_t last = cache.at(63)->pixelSize;
    // A rise of exactly one shows that the new font was measured once and that nothing else was
    // measured again.
    const int metrics = fake.metricsCalls;
    cache.find(face, 1000, false, false);
    EXPECT_EQ(fake.metricsCalls, metrics + 1);
    EXPECT_EQ(cache.at(0)->pixelSize, 1000);
    for (int i = 0; i < 64; ++i)
        EXPECT_NE(cache.at(i)->pixelSize, last);
    // Faces match exactly, and bold and italic are their own fonts.
    EXPECT_NE(cache.find(String("f"), 1000, false, false), cache.at(1));
    EXPECT_NE(cache.find(face, 1000, true, false)->bold, 0);
}

TEST_F(TextChipTest, BucketKeepsFourCodes)
{
    GlyphCache &cache = GlyphCache::instance();
    GlyphCache::Entry *e = cache.find(String("F"), 10, false, false);
    // Five codes of bucket 1 ((code + (code >> 8)) & 255).
    const uint16_t codes[5] = {1, 0x100, 0x2FF, 0x3FE, 0x4FD};
    // All five fall in the same bucket, for example 0x2FF + 2 = 0x301, whose low byte is 1. A
    // bucket holds four codes, so the fifth pushes out the oldest.
    for (uint16_t c : codes)
        cache.advance(e, c);
    EXPECT_EQ(fake.glyphCalls, 5);
    cache.advance(e, codes[4]);
    EXPECT_EQ(fake.glyphCalls, 5);
    cache.advance(e, codes[0]); // dropped as the fifth arrived
    EXPECT_EQ(fake.glyphCalls, 6);
}

TEST(StrokeSjisText, FindSplitAndCut)
{
    // 0x82 is a lead byte, so the first 0x5c belongs to its character and only the one at index 2
    // matches. A plain byte search would return 1.
    EXPECT_EQ(findChar("\x82\x5c\x5c", 0x5c), 2);
    EXPECT_EQ(findChar("abc", 'x'), -1);
    EXPECT_EQ(findChar(nullptr, 'a'), -1);
    // A lead byte before the terminator does not swallow it.
    EXPECT_EQ(findChar("\x82", 'a'), -1);

    Array<String> parts;
    // A separator at the very end does not produce an empty last part.
    splitAll("a,b,", ',', parts);
    ASSERT_EQ(parts.count, 2);
    EXPECT_STREQ(parts[0].c_str(), "a");
    EXPECT_STREQ(parts[1].c_str(), "b");
    Array<String> once;
    splitOnce("a,b,c", ',', once);
    ASSERT_EQ(once.count, 2);
    EXPECT_STREQ(once[0].c_str(), "a");
    EXPECT_STREQ(once[1].c_str(), "b,c");
    Array<String> none;
    splitOnce(nullptr, ',', none);
    EXPECT_EQ(none.count, 0);
    Array<String> whole;
    splitOnce("\x82,x", ',', whole); // the comma is a trail byte
    ASSERT_EQ(whole.count, 1);

    EXPECT_STREQ(substring("abcdef", 2, 4).c_str(), "cd");
    // Out-of-range ends are clamped to the text, here to 0 and 3. The end is exclusive, so a start
    // equal to the length gives an empty string.
    EXPECT_STREQ(substring("abc", -5, 99).c_str(), "abc");
    EXPECT_TRUE(substring("abc", 3, 9).isEmpty());
}
