// The string attribute: its record (long and short forms, damaged data, a
// document and a caption file of the independent writer
// tests/data/stroke/make_fixtures.py), runs and characters, attribute sets,
// the measures over a fake font service and the content size through a fake
// layout.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/UnitBez.h"
#include "tests/stroke/FakeLayout.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;
using StrokeTest::FakeLayout;
using StrokeTest::FontScope;

namespace {

// "ＭＳ Ｐ明朝" in code page 932.
const char *const kFallback = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";

std::string saved(Base &o)
{
    BuffArc a;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

// Unlike the road helper this does not check that the bytes were used up. An Err from the
// constructor reaches the caller, as the test of damaged records needs.
std::unique_ptr<AttrString> readString(const std::string &bytes)
{
    BuffArc a;
    StrokeTest::load(a, bytes);
    return std::make_unique<AttrString>(a, nullptr);
}

// Common record of an unnamed object without links, and an attribute
// record without user data.
Bytes &plainHead(Bytes &b)
{
    // Twelve words that are the same for each plain string record; b is returned so that the
    // string data can be chained on.
    return b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0).i32(99999998).i32(8).i32(0).i32(0);
}

// A framed string item.
Bytes &stringItem(Bytes &b, const char *ascii)
{
    // Each character takes two bytes, the code and then 0, so this fits ASCII text only.
    const int n = static_cast<int>(std::strlen(ascii));
    Bytes body;
    body.i32(n);
    for (int i = 0; i < n; ++i)
        body.u8(static_cast<uint8_t>(ascii[i])).u8(0);
    body.i32(99999998).i32(0);
    // The size word counts the body without its frame. For "A" the body is 4 + 2 + 8 = 14 bytes,
    // and the frame adds 8 bytes before and 8 after, 30 in all.
    return b.i32(1).i32(static_cast<int32_t>(body.s.size())).raw(body.s).i32(99999998).i32(0);
}

// The defaults describe a valid record without runs, so a test of damage changes just the member
// it is about.
struct Tail {
    int32_t runCount = 0;
    std::string runs;
    int32_t secondMarker = 99999998;
    // Two block sizes of 0, for the extra data and the source text. The length is given explicitly
    // because a string built from the literal alone would end at its first zero byte and be empty.
    std::string tail = std::string("\0\0\0\0\0\0\0\0", 8);
};

// String data with a long-form packed word: cache -1, the packed value,
// direction 0, two layout words 0, the marker given.
std::string longForm(int32_t packed, int32_t marker, const Tail &t = Tail())
{
    // A default Tail and the marker 99999998 give a readable record; another marker value here is
    // the first damage tried below.
    Bytes b;
    plainHead(b).i32(-1).i32(packed).i32(0).i32(0).i32(0).i32(marker).i32(0).i32(t.runCount).raw(t.runs);
    return b.i32(t.secondMarker).raw(t.tail).s;
}

// The cast is unchecked, so the run has to be a string run already.
const FatString *stringRun(const Fat *f) { return static_cast<const FatString *>(f); }

// Gives the characters of all string runs joined, a double-byte character as its two bytes.
// Attribute runs add nothing, so tests can compare the text without regard to formatting.
std::string codesOf(const AttrString &a)
{
    String s;
    a.plainText(s);
    return s.c_str();
}

// The runs keep the order of the list, and that order matters: an attribute run acts on the
// characters after it. The tests create the runs in place and never delete them.
AttrString *textOf(std::initializer_list<Fat *> items)
{
    AttrString *a = new AttrString;
    for (Fat *f : items)
        a->runs.append(f);
    return a;
}

} // namespace

// ---- record ------------------------------------------------------------------

TEST(StrokeString, RecordRoundTripKeepsEveryField)
{
    std::unique_ptr<AttrString> a(textOf({new FatFontName("Serif"), new FatFontSize(24), new FatString("Ab"),
                                          new FatBold(1, 0.25f), new FatString("\x82\xa0")}));
    // The values differ from each other and from the defaults, so two fields swapped in the
    // record, or one left out, cannot go unnoticed.
    a->alignment = 3;
    a->mode = 5;
    a->direction = 4;
    a->layoutWord1 = 11;
    a->layoutWord2 = -12;
    a->cacheWord = 7;
    a->sourceText.set("source");
    // The data is exactly three bytes without a closing zero, hence the comparison by length
    // further down.
    a->extraData.allocBytes(3);
    std::memcpy(a->extraData.data, "xyz", 3);
    a->setUserData("\x01\x02", 2);
    a->setName("caption");

    const std::string first = saved(*a);
    std::unique_ptr<AttrString> b = readString(first);
    EXPECT_EQ(b->alignment, 3);
    EXPECT_EQ(b->mode, 5);
    EXPECT_EQ(b->direction, 4);
    EXPECT_EQ(b->layoutWord1, 11);
    EXPECT_EQ(b->layoutWord2, -12);
    EXPECT_EQ(b->cacheWord, 7);
    EXPECT_STREQ(b->sourceText.c_str(), "source");
    ASSERT_EQ(b->extraData.count, 3);
    EXPECT_EQ(std::memcmp(b->extraData.data, "xyz", 3), 0);
    EXPECT_EQ(b->userSize, 2);
    EXPECT_STREQ(b->getName(), "caption");
    ASSERT_EQ(b->runs.count, 5);
    EXPECT_EQ(codesOf(*b), "Ab\x82\xa0");
    // Reading and saving again must be stable to the byte, not just field by field.
    EXPECT_EQ(saved(*b), first);

    // A clone keeps everything but the cache word.
    std::unique_ptr<AttrString> c(static_cast<AttrString *>(b->cloneAttr()));
    EXPECT_EQ(c->cacheWord, -1);
    // Cache word and name are set by hand before the comparison. The user data is not, so it must
    // have come along with the clone, unlike with a road.
    c->cacheWord = 7;
    c->setName("caption");
    EXPECT_EQ(saved(*c), first);
}

TEST(StrokeString, ShortPackedFormReadsAndIsWrittenLong)
{
    Bytes b;
    // One byte: alignment 2, mode 1.
    plainHead(b).i32(-1).u8(2 | 1 << 3).i32(3).i32(5).i32(6).i32(99999998).i32(0).i32(1);
    stringItem(b, "A").i32(99999998).i32(0).i32(0);
    std::unique_ptr<AttrString> a = readString(b.s);
    EXPECT_EQ(a->alignment, 2);
    EXPECT_EQ(a->mode, 1);
    EXPECT_EQ(a->direction, 3);
    EXPECT_EQ(a->layoutWord1, 5);
    EXPECT_EQ(a->layoutWord2, 6);
    EXPECT_EQ(codesOf(*a), "A");

    Bytes want;
    plainHead(want).i32(-1).i32(2 | 1 << 3).i32(3).i32(5).i32(6).i32(99999998).i32(0).i32(1);
    stringItem(want, "A").i32(99999998);
    // The two empty blocks were read as plain sizes of 0 but are written in full: 4 bytes with a
    // zero size, then 8 bytes with a zero length and one more word.
    want.i32(4).i32(0).i32(8).i32(0).i32(0);
    EXPECT_EQ(saved(*a), want.s);
}

TEST(StrokeString, UnknownItemsAreDropped)
{
    Tail t;
    t.runCount = 3;
    Bytes runs;
    // Kind 99 stands between two good items. Its size word 4 lets the reader step over the payload
    // and find "B", so three items are counted and two are kept.
    stringItem(runs, "A").i32(99).i32(4).i32(0x7F7F7F7F).i32(99999998).i32(0);
    stringItem(runs, "B");
    t.runs = runs.s;
    std::unique_ptr<AttrString> a = readString(longForm(0, 99999998, t));
    ASSERT_EQ(a->runs.count, 2);
    EXPECT_EQ(codesOf(*a), "AB");
}

TEST(StrokeString, DamagedRecordsAreRefused)
{
    struct Case {
        const char *what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Only the marker is wrong here; the same record with 99999998 is well formed.
    cases.push_back({"first marker", longForm(0, 12345)});
    {
        Tail t;
        t.secondMarker = 5;
        cases.push_back({"second marker", longForm(0, 99999998, t)});
    }
    {
        // Each item takes at least 16 bytes: far more than remain.
        Tail t;
        t.runCount = 1000000;
        cases.push_back({"run count beyond the record", longForm(0, 99999998, t)});
        t.runCount = -1;
        cases.push_back({"negative run count", longForm(0, 99999998, t)});
    }
    {
        Tail t;
        // The tail is the size of the extra block, the extra size inside it, then the source block
        // in the same manner. Here a block of 8 bytes claims far more data than it has.
        t.tail = Bytes().i32(8).i32(0x7FFFFFF0).i32(0).i32(0).s;
        cases.push_back({"extra size beyond its block", longForm(0, 99999998, t)});
        // A negative size would slip past a check that only compares against the upper limit.
        t.tail = Bytes().i32(4).i32(-2).i32(0).s;
        cases.push_back({"negative extra size", longForm(0, 99999998, t)});
        // The extra block is empty, so reading gets as far as the source text: first a length too
        // large for its block of 8 bytes, then a block too large for the record.
        t.tail = Bytes().i32(0).i32(8).i32(0x7FFFFFF0).i32(0).s;
        cases.push_back({"source length beyond its block", longForm(0, 99999998, t)});
        t.tail = Bytes().i32(0).i32(0x7FFFFFF0).i32(0).s;
        cases.push_back({"source block beyond the record", longForm(0, 99999998, t)});
    }
    {
        Tail t;
        // Two items need at least 32 bytes, and 30 + 4 + 8 = 42 follow the count. A check of the
        // count against the remaining size lets this pass, so the failure has to come from reading
        // the second item.
        t.runCount = 2;
        Bytes runs;
        stringItem(runs, "A");
        t.runs = runs.s;
        cases.push_back({"fewer items than counted", longForm(0, 99999998, t)});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The result is dropped, since all that counts is whether the constructor throws and
            // with which code.
            readString(c.bytes);
            ADD_FAILURE() << "read";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
    }
    // Inside a document the whole read fails and nothing survives.
    Bytes doc;
    // A document with a single object, the string attribute with the bad first marker. Its size
    // word is right, so the error comes from inside the attribute and must not be skipped over
    // like an unknown item.
    doc.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0).i32(0).i32(0).i32(99999999).i32(1);
    const std::string bad = longForm(0, 12345);
    doc.i32(KindAttrString).i32(static_cast<int32_t>(bad.size())).raw(bad).i32(0).i32(0).i32(99999999);
    BuffArc a;
    StrokeTest::load(a, doc.s);
    EXPECT_THROW(Basis(a, nullptr), Err);
}

TEST(StrokeString, IndependentWriterTextOnPathSavesBack)
{
    const std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/text_path.fstroke"));
    const std::string want = QZTest::readFileBytes(QZTest::fixturePath("stroke/text_path_resaved.fstroke"));
    ASSERT_FALSE(file.empty());
    // The second file is the expected output of the first. Reading it has to give the same values
    // and saving it the same bytes, so one save settles the form for good.
    for (const std::string *bytes : {&file, &want}) {
        BuffArc a;
        StrokeTest::load(a, *bytes);
        Basis doc(a, nullptr);
        ObjectList units;
        doc.getUnits(units);
        ASSERT_EQ(units.count, 2);
        Attr *attr = static_cast<Unit *>(units[0])->attr(0);
        // The cast below is only valid for a string attribute, so the test stops here on anything
        // else.
        ASSERT_TRUE(attr && attr->isString());
        const AttrString *s = static_cast<AttrString *>(attr);
        EXPECT_EQ(s->alignment, 2);
        EXPECT_EQ(s->direction, 4);
        EXPECT_EQ(s->cacheWord, 7);
        EXPECT_EQ(s->layoutWord2, -12);
        EXPECT_EQ(s->runs.count, 6);
        // The literal is split before "C" because C is a hex digit: written in one piece, it would
        // be taken into the escape that precedes it.
        EXPECT_EQ(codesOf(*s), "Ab\x82\xa0" "C");
        EXPECT_STREQ(s->sourceText.c_str(), "Abc");
        EXPECT_EQ(s->extraData.count, 3);
        EXPECT_EQ(saved(doc), want);
    }
}

TEST(StrokeString, CaptionFile)
{
    std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/caption.qst"));
    const std::string record = QZTest::readFileBytes(QZTest::fixturePath("stroke/caption.record"));
    ASSERT_FALSE(file.empty());
    {
        BuffArc a;
        StrokeTest::load(a, file);
        // The caller owns the result. A null pointer means that the file holds no caption, which
        // is a different outcome from the Err for a damaged one.
        std::unique_ptr<AttrString> caption(AttrString::readCaption(a));
        ASSERT_TRUE(caption);
        // The caption has to use up the whole file, header included.
        EXPECT_EQ(a.tell(), static_cast<int>(file.size()));
        EXPECT_STREQ(caption->getName(), "caption");
        EXPECT_EQ(codesOf(*caption), "Ab\x82\xa0" "C");
        EXPECT_EQ(saved(*caption), record);
    }
    // A header with any of its low four bits set holds no caption.
    file[0] = static_cast<char>(file[0] | 0x1);
    BuffArc a;
    StrokeTest::load(a, file);
    EXPECT_EQ(AttrString::readCaption(a), nullptr);
    // A caption cut short is damaged.
    std::string cut = QZTest::readFileBytes(QZTest::fixturePath("stroke/caption.qst"));
    // The header is left whole, so this gets past the test for a caption and fails in the record
    // behind it.
    cut.resize(cut.size() - 3);
    BuffArc c;
    StrokeTest::load(c, cut);
    EXPECT_THROW(AttrString::readCaption(c), Err);
}

// ---- runs and attribute sets ---------------------------------------------------------

TEST(StrokeString, ChipsCarryTheRunAttributes)
{
    std::unique_ptr<AttrString> a(textOf({new FatFontSize(20), new FatString("ab"), new FatFontSize(30),
                                          new FatColor(WRGBColor(1, 2, 3, 0)), new FatString("c")}));
    TextChipArray chips;
    // One chip for each character, not for each run. "ab" gives two chips of size 20, and the
    // second size run changes the third chip only.
    a->toChips(chips);
    ASSERT_EQ(chips.count, 3);
    const float sizes[] = {20, 20, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chips[i].size, sizes[i]);
        EXPECT_EQ(chips[i].code, "abc"[i]);
    }
    // The colour run stands after "ab", so the first chip still has the default colour.
    EXPECT_EQ(chips[0].colour.red, 0);
    EXPECT_EQ(chips[2].colour.red, 1);
    EXPECT_EQ(chips[2].colour.blue, 3);
    // The colour was built with 0 as its fourth value, yet the chip reads 0xFFFF, so this field is
    // not a plain copy of it.
    EXPECT_EQ(chips[2].colour.extra, 0xFFFF);
    // Unspecified groups keep the default record's values.
    EXPECT_STREQ(chips[0].face.c_str(), TextChip::kDefaultFace);
    EXPECT_EQ(chips[0].alignCode, 1);
}

TEST(StrokeString, ApplyingOnlyTheSizeLeavesOneSizeRunAndTheCharacters)
{
    std::unique_ptr<AttrString> a(
        textOf({new FatFontSize(20), new FatString("ab"), new FatFontSize(30), new FatString("c")}));
    TextChip c;
    c.size = 50;
    // The chip holds a value for every group, but only the groups in the mask are applied. Without
    // this line its other defaults would count as well.
    c.mask = TextChip::GroupSize;
    // A null text keeps the characters. Both old size runs go and one new run is put in front, so
    // four runs become three: size, "ab" and "c".
    a->applyTextAttr(TextAttrSet(c), nullptr, false, nullptr);
    ASSERT_EQ(a->runs.count, 3);
    EXPECT_EQ(a->runs[0]->kind(), Fat::KindFontSize);
    EXPECT_EQ(static_cast<FatFontSize *>(a->runs[0])->value, 50);
    EXPECT_EQ(codesOf(*a), "abc");
    TextChipArray chips;
    a->toChips(chips);
    for (const TextChip &ch : chips)
        EXPECT_EQ(ch.size, 50);
}

TEST(StrokeString, ANewTextKeepsTheRunsBeforeTheFirstString)
{
    std::unique_ptr<AttrString> a(textOf({new FatFontName("Serif"), new FatFontSize(20), new FatString("ab"),
                                          new FatBold(1, 0.5f), new FatString("c")}));
    TextChip none;
    // An empty mask applies no group, so the change of text is seen on its own.
    none.mask = 0;
    // The face and size stand before the first string and stay. Both strings and the bold run
    // between them give way to the one new string, which takes five runs down to three.
    a->applyTextAttr(TextAttrSet(none), "xyz", false, nullptr);
    ASSERT_EQ(a->runs.count, 3);
    EXPECT_EQ(a->runs[0]->kind(), Fat::KindFontName);
    EXPECT_EQ(a->runs[1]->kind(), Fat::KindFontSize);
    EXPECT_EQ(codesOf(*a), "xyz");

    // Applied groups go to the front in reverse order of building (face is
    // built before size) and replace their old runs.
    TextChip both;
    both.face.set("Gothic");
    both.size = 40;
    both.mask = TextChip::GroupFace | TextChip::GroupSize;
    a->applyTextAttr(TextAttrSet(both), "q", false, nullptr);
    ASSERT_EQ(a->runs.count, 3);
    EXPECT_EQ(a->runs[0]->kind(), Fat::KindFontSize);
    EXPECT_EQ(a->runs[1]->kind(), Fat::KindFontName);
    EXPECT_STREQ(static_cast<FatFontName *>(a->runs[1])->name.c_str(), "Gothic");
    EXPECT_EQ(stringRun(a->runs[2])->count, 1);

    // The set's further fields apply where its mask says.
    TextAttrSet set(none);
    // The direction bit is left out, so the 4 set below must not reach the text and its direction
    // stays 0.
    set.chip.mask = TextAttrSet::FieldAlignment | TextAttrSet::FieldStringMode;
    set.alignment = 2;
    set.direction = 4;
    set.stringMode = 1;
    a->applyTextAttr(set, nullptr, false, nullptr);
    EXPECT_EQ(a->alignment, 2);
    EXPECT_EQ(a->direction, 0);
    EXPECT_EQ(a->mode, 1);
}

TEST(StrokeString, CheckFontsReplacesAFaceWithoutJapaneseGlyphs)
{
    struct Case {
        const char *text;
        bool replaced;
    };
    const Case cases[] = {
        {"a\x82\xa0", true}, // a double-byte character
        {"\xb1", true},      // a half-width katakana
        {"ab", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh scope for each case, so that the list of faces asked about starts empty.
        FontScope scope;
        std::unique_ptr<AttrString> a(textOf({new FatFontName("Arial"), new FatString("x")}));
        // A size is applied so that its run lands in front, which puts the face at index 1 where
        // the test looks for it.
        TextChip size;
        size.size = 12;
        size.mask = TextChip::GroupSize;
        uint8_t replaced = 0;
        a->applyTextAttr(TextAttrSet(size), c.text, true, &replaced);
        // The flag starts at 0 and is raised only when a face was really exchanged.
        EXPECT_EQ(replaced, c.replaced ? 1 : 0);
        ASSERT_GE(a->runs.count, 2);
        const Fat *face = a->runs[1];
        ASSERT_EQ(face->kind(), Fat::KindFontName);
        EXPECT_STREQ(static_cast<const FatFontName *>(face)->name.c_str(), c.replaced ? kFallback : "Arial");
        // The font service is asked only when the text needs Japanese glyphs; for "ab" the list
        // stays empty.
        EXPECT_EQ(scope.fonts.asked, c.replaced ? std::vector<std::string>{"Arial"} : std::vector<std::string>{});
    }
    // Without checkFonts nothing is asked.
    FontScope scope;
    std::unique_ptr<AttrString> a(textOf({new FatFontName("Arial")}));
    TextChip none;
    none.mask = 0;
    a->applyTextAttr(TextAttrSet(none), "\x82\xa0", false, nullptr);
    EXPECT_TRUE(scope.fonts.asked.empty());
}

TEST(StrokeString, AttributeSetHoldsWhatTheWholeTextShares)
{
    std::unique_ptr<AttrString> a(textOf({new FatFontSize(20), new FatColor(WRGBColor(0xFFFF, 0, 0, 0)),
                                          new FatString("a"), new FatColor(WRGBColor(0, 0, 0xFFFF, 0)),
                                          new FatString("b")}));
    a->alignment = 1;
    a->direction = 3;
    a->mode = 1;
    a->extraData.allocBytes(2);
    std::memcpy(a->extraData.data, "ef", 2);

    TextAttrSet set;
    a->textAttrSet(set, nullptr);
    // The text holds two colours, so the colour group leaves the mask. The single size run covers
    // both characters and stays.
    EXPECT_FALSE(set.mask() & TextChip::GroupColour);
    EXPECT_TRUE(set.mask() & TextChip::GroupSize);
    EXPECT_EQ(set.chip.size, 20);
    EXPECT_EQ(set.alignment, 1);
    EXPECT_EQ(set.direction, 3);
    EXPECT_EQ(set.stringMode, 1);
    // The extra data of the text arrives as one block, compared by length because it has no
    // closing zero.
    ASSERT_EQ(set.extraBlocks.count, 1);
    EXPECT_EQ(std::memcmp(set.extraBlocks[0]->data, "ef", 2), 0);
    // Both fields belong to text on a segment. With a null segment neither may claim to hold a
    // value.
    EXPECT_FALSE(set.mask() & TextAttrSet::FieldCrossAlignment);
    EXPECT_FALSE(set.mask() & TextAttrSet::FieldTextMode);

    // A segment gives its text mode; with its flag off that reads 2.
    UnitBez seg(nullptr, nullptr, nullptr, nullptr);
    seg.circleText = 1;
    TextAttrSet onPath;
    a->textAttrSet(onPath, &seg);
    EXPECT_FALSE(onPath.mask() & TextAttrSet::FieldCrossAlignment);
    EXPECT_TRUE(onPath.mask() & TextAttrSet::FieldTextMode);
    EXPECT_EQ(onPath.textMode, 2);

    // A copy is deep; an empty text gives the default record.
    TextAttrSet copy(set);
    // Comparing the pointers shows that the blocks were duplicated and not shared by the two sets.
    EXPECT_NE(copy.extraBlocks[0], set.extraBlocks[0]);
    std::unique_ptr<AttrString> empty(new AttrString);
    TextAttrSet d;
    empty->textAttrSet(d, nullptr);
    // An empty text shares everything with itself, so the default size 15 comes back with the
    // colour group set and no extra block.
    EXPECT_EQ(d.chip.size, 15.0f);
    EXPECT_TRUE(d.mask() & TextChip::GroupColour);
    EXPECT_EQ(d.extraBlocks.count, 0);
}

// ---- measures --------------------------------------------------------------------

TEST(StrokeString, MeasureLimitsNegativeSpacingUnlessJustified)
{
    struct Case {
        int32_t alignment;
        float total;
    };
    // Two characters of advance 10 with spacing -10: each step takes back
    // 8, the last spacing is not counted.
    const Case cases[] = {{0, 12}, {1, 12}, {3, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alignment);
        FontScope scope;
        std::unique_ptr<AttrString> a(textOf({new FatCharSpace(-10), new FatString("ab")}));
        a->alignment = c.alignment;
        float total = 0, size = 0, sum = 0, height = 0, ascent = 0;
        // The return value is the number of characters. Each figure goes out through a pointer,
        // and the second call below passes null for those it does not want.
        EXPECT_EQ(a->measureRuns(&total, &size, &sum, &height, &ascent), 2);
        EXPECT_FLOAT_EQ(total, c.total);
        EXPECT_EQ(size, 100);
        // The sum holds the bare advances, 10 + 10, without any spacing. The size of 100 above is
        // what a text without a size run is measured with.
        EXPECT_EQ(sum, 20);
        EXPECT_EQ(height, 104);
        EXPECT_EQ(ascent, 100);
        // Two characters with the same attributes need a single face; the vertical text below
        // changes its attributes in between and needs two.
        ASSERT_EQ(scope.fonts.faces.size(), 1u);
        EXPECT_EQ(scope.fonts.lastMode, 3);
    }
    // Vertical text asks for the "@" face; the largest size is reported.
    FontScope scope;
    std::unique_ptr<AttrString> v(textOf({new FatFontName("Serif"), new FatFontSize(12), new FatString("a"),
                                          new FatFontSize(30), new FatItalic(1), new FatString("\x82\xa0")}));
    v->direction = 4;
    float total = 0, size = 0;
    EXPECT_EQ(v->measureRuns(&total, &size, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(total, 30);
    // The largest size is 30, although the text starts at 12.
    EXPECT_EQ(size, 30);
    EXPECT_EQ(scope.fonts.faces, (std::vector<std::string>{"@Serif", "@Serif"}));
    EXPECT_EQ(scope.fonts.size, 30);
    EXPECT_TRUE(scope.fonts.lastItalic);
}

TEST(StrokeString, DecoratedBoundsGrowByTheDecorations)
{
    struct Case {
        const char *what;
        std::vector<Fat *> runs;
        FloatRect want;
    };
    // All cases start from this box. One unit is added on each side at the very end, which the
    // case without characters shows alone: 10 - 1 = 9 and 30 + 1 = 31.
    const FloatRect r(10, 20, 30, 40);
    std::vector<Case> cases;
    // A plain character adds 2 to the left and top and 3 to the right and bottom before that last
    // unit: 10 - 2 - 1 = 7 and 30 + 3 + 1 = 34.
    cases.push_back({"plain", {new FatString("a")}, FloatRect(7, 17, 34, 44)});
    cases.push_back({"no characters", {}, FloatRect(9, 19, 31, 41)});
    // E1 = 3, K = 5, H = 0.3 * 10 + 1: left -12, right 13.
    cases.push_back({"italic, edge, shadow",
                     {new FatFontSize(10), new FatItalic(1), new FatEdge(1, 2), new FatShadow(1, 0.1f, 0.3f, 0),
                      new FatString("a")},
                     FloatRect(-3, 7, 44, 54)});
    // A decoration switched off counts nothing; a wide underline counts
    // its width; bold adds B x S on the right.
    cases.push_back({"off and underline",
                     {new FatFontSize(10), new FatEdge(0, 9), new FatUnderLine(1, 50, 0), new FatBold(1, 0.5f),
                      new FatString("a")},
                     FloatRect(-41, -31, 81, 91)});
    // With the last unit, the third case gives 10 - 12 - 1 = -3 and 30 + 13 + 1 = 44. In the
    // fourth the underline decides: 10 - 50 - 1 = -41 and 30 + 50 + 1 = 81. The edge width of 9 is
    // switched off, and the bold amount, 0.5 * 10 = 5, does not show beside the 50.
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        AttrString a;
        for (Fat *f : c.runs)
            a.runs.append(f);
        const FloatRect got = a.decoratedBounds(r);
        EXPECT_TRUE(got.isValid());
        EXPECT_FLOAT_EQ(got.left, c.want.left);
        EXPECT_FLOAT_EQ(got.top, c.want.top);
        EXPECT_FLOAT_EQ(got.right, c.want.right);
        EXPECT_FLOAT_EQ(got.bottom, c.want.bottom);
    }
}

TEST(StrokeString, ContentSizeThroughTheLayout)
{
    // The lines are static and shared with the layout. The first figure is the length of a line,
    // the third its leading, the fourth its ascent and the last its descent.
    FakeLayout::lines = {{50, 20, 5, 16, 4}, {80, 20, 6, 18, 3}, {30, 20, 7, 10, 2}};
    FakeLayout::calls = 0;
    // The longest line is 80. The height is (16 + 5) + (18 + 6) + (10 + 2) = 57, where the last
    // line counts its descent 2 in place of its leading 7. Direction 4 swaps the two figures, and
    // mode 1 gives 100 by 100 without asking the layout.
    struct Case {
        int32_t mode, direction;
        float width, height;
        int calls;
    };
    // Width: the longest line; height: every ascent and leading, less the
    // last leading, with the last descent.
    const Case cases[] = {
        {0, 0, 80, 21 + 24 + 12, 1},
        {0, 4, 21 + 24 + 12, 80, 1},
        {1, 0, 100, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction + 10 * c.mode);
        // The counter is static, so it has to start at 0 for each case.
        FakeLayout::calls = 0;
        AttrString a;
        a.mode = c.mode;
        a.direction = c.direction;
        // Values that no case expects, so a result that is never written shows up.
        float w = -1, h = -1;
        EXPECT_TRUE(a.contentSize(w, h));
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
        EXPECT_EQ(FakeLayout::calls, c.calls);
        if (c.calls) {
            // Measuring must run the layout without drawing and without a box to break the lines
            // at.
            EXPECT_FALSE(FakeLayout::lastDraw);
            EXPECT_TRUE(FakeLayout::lastBoxEmpty);
        }
        // Cached afterwards.
        a.contentSize(w, h);
        EXPECT_EQ(FakeLayout::calls, c.calls);
    }
    // Without lines the size is 0 by 0 and still counts as a success. Clearing also keeps this
    // data from reaching later tests.
    FakeLayout::lines.clear();
    AttrString empty;
    float w = -1, h = -1;
    EXPECT_TRUE(empty.contentSize(w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(StrokeString, PaintBoundsOfAnOverflowingText)
{
    // A straight path of length 100 and a text of 15 characters (150) at
    // size 10: 50 past the path.
    TmpPolyPolygon<float> curves;
    TmpPolygon<float> &c = curves.addPolygon();
    // Each end point stands twice, as its own control point, which makes the curve a straight line
    // from 0 to 100.
    for (float x : {0.0f, 0.0f, 100.0f, 100.0f})
        c.append(TmpPoint<float>(x, 0));
    struct Case {
        int32_t alignment;
        float left, right;
    };
    // The 50 past the path go to the right for alignment 0, half to each side for 1 and to the
    // left for 2. Alignment 3 fits the text to the path, so nothing sticks out.
    const Case cases[] = {{0, 0, 150}, {1, -25, 125}, {2, -50, 100}, {3, 0, 100}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.alignment);
        FontScope scope;
        std::unique_ptr<AttrString> a(textOf({new FatFontSize(10), new FatString("abcdefghijklmno")}));
        a->alignment = k.alignment;
        const FloatRect b = a->paintBounds(curves);
        // The margin is one and a half times the size, 1.5 * 10 = 15, on all sides.
        EXPECT_FLOAT_EQ(b.left, k.left - 15);
        EXPECT_FLOAT_EQ(b.right, k.right + 15);
        EXPECT_FLOAT_EQ(b.top, -15);
        EXPECT_FLOAT_EQ(b.bottom, 15);
    }
    // A text shorter than its path only grows the path's bounds.
    FontScope scope;
    std::unique_ptr<AttrString> a(textOf({new FatString("ab")}));
    const FloatRect b = a->paintBounds(curves);
    // Without a size run the text counts as size 100, so the margin is 150: 0 - 150 and 100 + 150.
    EXPECT_FLOAT_EQ(b.left, -150);
    EXPECT_FLOAT_EQ(b.right, 250);
}

TEST(StrokeString, TransformedScalesSizesAndTurnsGradients)
{
    ColorSpec *spec = new ColorSpec;
    spec->angle = 350;
    std::unique_ptr<AttrString> a(textOf({new FatFontSize(10), new FatCharSpace(2), new FatLeading(3),
                                          new FatUnderLine(1, 4, 0), new FatEdge(1, 5), new FatBold(1, 0.5f),
                                          new FatShadow(1, 0.2f, 0.3f, 0), new FatColor(WRGBColor(1, 2, 3, 0), spec),
                                          new FatString("a")}));
    // Mirroring at unit scale without a turn changes neither sizes nor gradients, so null is
    // returned for either axis.
    EXPECT_EQ(a->transformed(0, 1, -1, nullptr, true), nullptr);
    EXPECT_EQ(a->transformed(0, -1, 1, nullptr, true), nullptr);

    // 57.29579 is the number of degrees in a radian. The gradient goes 350 + 20 = 370 and wraps to
    // 10.
    const float twentyDegrees = 20 / 57.29579f;
    // The scales -3 and 2 give the factor 2, the smaller magnitude. All lengths double: size 10 to
    // 20, spacing 2 to 4, leading 3 to 6, underline 4 to 8 and edge 5 to 10.
    std::unique_ptr<AttrString> t(static_cast<AttrString *>(a->transformed(twentyDegrees, -3, 2, nullptr, true)));
    ASSERT_TRUE(t);
    EXPECT_EQ(static_cast<FatFontSize *>(t->runs[0])->value, 20);
    EXPECT_EQ(static_cast<FatCharSpace *>(t->runs[1])->value, 4);
    EXPECT_EQ(static_cast<FatLeading *>(t->runs[2])->value, 6);
    EXPECT_EQ(static_cast<FatUnderLine *>(t->runs[3])->width, 8);
    EXPECT_EQ(static_cast<FatEdge *>(t->runs[4])->width, 10);
    // Bold amount and shadow offset are fractions of the font size. They grow with it already, so
    // scaling them too would count the factor twice.
    EXPECT_EQ(static_cast<FatBold *>(t->runs[5])->amount, 0.5f);
    EXPECT_EQ(static_cast<FatShadow *>(t->runs[6])->offsetY, 0.3f);
    EXPECT_NEAR(static_cast<FatColor *>(t->runs[7])->value.spec->angle, 10, 1e-3);
    // The source is untouched.
    EXPECT_EQ(static_cast<FatColor *>(a->runs[7])->value.spec->angle, 350);
    // A changed text must not go on using a cached value, so the word is reset.
    EXPECT_EQ(t->cacheWord, -1);
}

TEST(StrokeString, ConcatenatedFollowsWithTheOtherRuns)
{
    std::unique_ptr<AttrString> a(textOf({new FatString("ab")}));
    std::unique_ptr<AttrString> b(textOf({new FatFontSize(9), new FatString("c")}));
    // The runs of b follow those of a in order. The size run comes after "ab", so it acts on "c"
    // alone.
    std::unique_ptr<AttrString> c(static_cast<AttrString *>(a->concatenated(b.get())));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->runs.count, 3);
    EXPECT_EQ(codesOf(*c), "abc");
    StrokeTest::TestAttr other;
    // Another kind of attribute gives null here, whereas a road joined with a foreign attribute
    // still returns a road.
    EXPECT_EQ(a->concatenated(&other), nullptr);
}
