// Skin resource objects: values, character filters, relations, character
// images, animations and text attributes; their records from the generator
// (tools/make-mail-skins) and back.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Sjis.h"
#include "mail/skin/Animation.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/CodeMap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/Relation.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using SkinTest::Reader;

namespace {

// Loads skin resource records from a fixture, checks the fields and references they give, then
// writes them again and compares. FileObjects reads a whole file against one table and resolves
// references at the end, so tests can compare pointers by record index; recordOf and roundTrip
// take the opposite path through a BuffArc. Values, code maps and text attributes are also built
// by hand to pin down rounding, text and inheritance rules. Animation tests take their time from
// gNow, which ClockScope installs as the tick source, so playback moves when a test adds to it.
uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

// Scopes must not overlap: the destructor hands over a null source, so an inner scope that ended
// first would also take the clock from the outer one. The animation test keeps to this by ending
// its loop's scope before it opens the next.
struct ClockScope {
    ClockScope(uint32_t start)
    {
        gNow = start;
        setTickSource(testClock);
    }
    ~ClockScope() { setTickSource(nullptr); }
};

// Every record of a file, in order, with its table resolved.
struct FileObjects {
    // Declared before the objects, so it is destroyed after them.
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    explicit FileObjects(const std::string &bytes)
    {
        Reader r(bytes);
        while (!r.atEnd())
            objects.emplace_back(readObject(r.arc, &table));
        // Resolved after the whole file is read, because a record may refer to one that comes
        // later.
        table.resolveAll(true);
    }
    // An index past the end throws, while a record of another class gives null; callers check for
    // null before they use the pointer.
    template <typename T>
    T *at(size_t i) const
    {
        return dynamic_cast<T *>(objects.at(i).get());
    }
};

std::string recordOf(Base &o, ObjTable *table)
{
    BuffArc out(1000, 65536);
    o.writeRecord(out, table);
    // The size is passed because records contain zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

template <typename T>
std::unique_ptr<T> roundTrip(T &o)
{
    ObjTable table;
    Reader r(recordOf(o, &table));
    std::unique_ptr<Base> back(readObject(r.arc, nullptr));
    EXPECT_TRUE(r.atEnd());
    T *typed = dynamic_cast<T *>(back.get());
    EXPECT_NE(typed, nullptr);
    // The object must leave this owner before the returned pointer takes it; otherwise both would
    // delete it.
    back.release();
    return std::unique_ptr<T>(typed);
}

} // namespace

TEST(SkinValues, LongNormalizeAndText)
{
    // The result is min + step × ((value − min + step / 2) / step) in whole numbers. For -3 in
    // -10..10 with step 4 that is 7 + 2 = 9, 9 / 4 = 2, and -10 + 8 = -2. The last case spans the
    // full int32 range, where value − min no longer fits in 32 signed bits.
    const struct {
        int32_t value, min, max, step, result;
    } cases[] = {
        {7, 10, 0, 5, 5},  // range sorted: 7 + 2 = 9, 9 / 5 = 1
        {13, 0, 10, 3, 9}, // clamped to 10, then 3 × (11 / 3)
        {7, 0, 10, 0, 0},  // step 0: the lower limit
        {-3, -10, 10, 4, -2},
        {2147483647, -2147483647 - 1, 2147483647, 1, 2147483647},
    };
    for (const auto &c : cases) {
        ValueLong v(c.value, c.min, c.max, c.step, 10);
        v.normalize();
        EXPECT_EQ(v.value, c.result) << c.value << " in " << c.min << ".." << c.max << " step " << c.step;
    }

    // Radix 16 shows -1 as its 32-bit pattern, while radix 10 keeps the sign. Radixes 40 and 1 lie
    // outside 2..36 and fall back to decimal.
    const struct {
        int32_t value, radix;
        const char *text;
    } texts[] = {{64, 8, "100"}, {-5, 10, "-5"}, {-1, 16, "ffffffff"}, {35, 36, "z"}, {12, 40, "12"}, {12, 1, "12"}};
    for (const auto &t : texts)
        EXPECT_STREQ(ValueLong(t.value, 0, 0, 1, t.radix).toText().c_str(), t.text);

    ValueLong v(64, 0, 1000, 1, 8);
    v.fromText(String("100"));
    EXPECT_EQ(v.value, 100); // decimal, whatever the radix
    // Empty text leaves the value as it was instead of setting it to 0.
    v.fromText(String());
    EXPECT_EQ(v.value, 100);
    // Reading text also normalizes, so 5000 is cut to the maximum of 1000.
    v.fromText(String("5000"));
    EXPECT_EQ(v.value, 1000);
    EXPECT_TRUE(v.equals(ValueLong(1000, 0, 1000, 1, 8)));
    // Equality covers the radix as well as the value, and a value of another class is unequal even
    // when the number is the same.
    EXPECT_FALSE(v.equals(ValueLong(1000, 0, 1000, 1, 10)));
    EXPECT_FALSE(v.equals(ValueFloat(1000)));
}

TEST(SkinValues, FloatNormalizeAndText)
{
    // Half a step is added before the division: (0.26 + 0.05) / 0.1 is 3.1, cut to 3 steps, which
    // gives 0.3.
    ValueFloat v(0.26f, 0.0f, 1.0f, 0.1f, 2);
    v.normalize();
    EXPECT_EQ(v.value, 0.3f);
    EXPECT_STREQ(v.toText().c_str(), "0.30");

    // The limits are given in reverse and get sorted to 0.5..1.0; step 0 then yields the lower
    // limit, not the 0.7 that lies inside the range.
    ValueFloat zero(0.7f, 1.0f, 0.5f, 0.0f, 0);
    zero.normalize();
    EXPECT_EQ(zero.value, 0.5f);

    // Longer than a 100-byte buffer: 3.4e38 with 127 decimals, and digits
    // above 127 taken as 127.
    for (uint8_t digits : {uint8_t(127), uint8_t(255)}) {
        const std::string text = ValueFloat(3.4e38f, 0, 0, 0, digits).toText().c_str();
        // 39 digits before the point, the point itself and 127 decimals. The nearest float lies
        // just below 3.4e38, which is why the text starts with 3399.
        EXPECT_EQ(text.size(), 39u + 1 + 127) << int(digits);
        EXPECT_EQ(text.substr(0, 4), "3399");
    }
    // v still has its 0..1 range and 0.1 step, so 0.71 snaps to 0.7.
    v.fromText(String("0.71"));
    EXPECT_EQ(v.value, 0.7f);
    std::unique_ptr<Base> c(v.clone());
    EXPECT_TRUE(static_cast<ValueFloat *>(c.get())->equals(v));
}

TEST(SkinCodeMap, AcceptsByClassesAndByTable)
{
    CodeMap digits(CodeMap::Digits);
    // Starts as true so that the false expected below proves that accepts writes the flag.
    bool dbcs = true;
    EXPECT_TRUE(digits.accepts('7', dbcs));
    EXPECT_FALSE(dbcs);
    // 0x82 has to stay last, since the check after the loop looks at the flag left by the final
    // call. The flag reports a lead byte even though this map refuses it.
    for (uint8_t c : {uint8_t('a'), uint8_t('.'), uint8_t(' '), uint8_t(0x82)})
        EXPECT_FALSE(digits.accepts(c, dbcs)) << int(c);
    EXPECT_TRUE(dbcs); // 0x82 opens a double-byte character

    CodeMap all(CodeMap::Period | CodeMap::Hyphen | CodeMap::Letters | CodeMap::Underscore | CodeMap::Space |
                CodeMap::DoubleByte);
    for (uint8_t c : {uint8_t('.'), uint8_t('-'), uint8_t('Q'), uint8_t('z'), uint8_t('_'), uint8_t(' ')})
        EXPECT_TRUE(all.accepts(c, dbcs)) << int(c);
    EXPECT_TRUE(all.accepts(0x88, dbcs));
    EXPECT_TRUE(dbcs);
    EXPECT_FALSE(all.accepts('5', dbcs));
    EXPECT_FALSE(all.accepts(0xA1, dbcs)); // a single-byte katakana is no class

    FileObjects f(SkinTest::fixture("records/resources.rec"));
    CodeMap *zero = f.at<CodeMap>(2);
    ASSERT_NE(zero, nullptr);
    // Lead bytes are left out, so the table is checked here against single-byte characters alone.
    for (int c = 0; c < 256; ++c) {
        if (isSjisLeadByte(static_cast<uint8_t>(c)))
            continue;
        EXPECT_EQ(zero->accepts(static_cast<uint8_t>(c), dbcs), c == '0') << c;
    }
    EXPECT_EQ(f.at<CodeMap>(1)->flags, CodeMap::Digits | CodeMap::DoubleByte);
    EXPECT_STREQ(zero->name.c_str(), "zero");

    // The body has no Base part: 9 bytes of an extension, the flags and
    // the table byte.
    ObjTable table;
    const std::string rec = recordOf(digits, &table);
    // The 12 bytes in front are skipped. Then come the length 9 in little-endian order, four zero
    // bytes for the extension, the flags as 1 and a table byte of 0. The explicit 13 is needed
    // because the literal contains zero bytes.
    EXPECT_EQ(rec.substr(12, 4 + 9), std::string("\x09\0\0\0\0\0\0\0\x01\0\0\0\0", 13));
    auto back = roundTrip(*zero);
    EXPECT_TRUE(back->accepts('0', dbcs));
    EXPECT_FALSE(back->accepts('1', dbcs));
}

TEST(SkinResources, RecordsFromTheGenerator)
{
    FileObjects f(SkinTest::fixture("records/resources.rec"));
    // Stops the test here on a wrong count, because the indexes below rely on all eight records.
    ASSERT_EQ(f.objects.size(), 8u);
    auto *ratio = f.at<ValueFloat>(0);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->value, 0.26f);
    EXPECT_EQ(ratio->digits, 2);

    auto *rel = f.at<Relation>(3);
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->kind, Relation::ValueToText);
    EXPECT_EQ(rel->target.base(), ratio);

    // 300 references: the first 256 kept; the missing id past them does
    // not fail the resolution.
    auto *chars = f.at<CharsetBitmap>(4);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(chars->images[65].base(), ratio);
    EXPECT_EQ(chars->images[66].base(), nullptr);

    auto *anim = f.at<Animation>(5);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->mode, 2u);
    ASSERT_EQ(anim->frames.size(), 3u);
    EXPECT_EQ(anim->frames[0].duration, 100);
    EXPECT_EQ(anim->frames[0].third, 7);
    EXPECT_EQ(anim->frames[0].image.base(), ratio);
    EXPECT_EQ(anim->frames[2].image.base(), chars);

    auto *base = f.at<TextAttr>(6);
    auto *derived = f.at<TextAttr>(7);
    ASSERT_TRUE(base && derived);
    EXPECT_STREQ(base->face.c_str(), "Arial");
    EXPECT_EQ(base->size, 20.0f);
    EXPECT_TRUE(base->isBold());
    EXPECT_FALSE(base->italic());
    EXPECT_EQ(base->leading, 2.5f);
    EXPECT_EQ(base->charSpace, 1.5f);
    EXPECT_EQ(base->colour.red, 0xFFFF);
    EXPECT_EQ(base->colour.extra, 0x1234);
    EXPECT_EQ(base->offsetX, 3);
    EXPECT_EQ(base->offsetY, -4);
    EXPECT_EQ(base->spare, 9);
    EXPECT_EQ(base->charset.base(), chars);
    EXPECT_EQ(derived->baseAttr.get(), base);
    EXPECT_TRUE(derived->italic());
    EXPECT_EQ(derived->charset.base(), nullptr);

    // The derived attribute draws with its base's fields, one level only.
    TextAttr eff;
    // The base's fields replace the derived ones as a whole and are not merged: derived is italic,
    // yet the result is not.
    derived->resolve(eff);
    EXPECT_STREQ(eff.face.c_str(), "Arial");
    EXPECT_EQ(eff.size, 20.0f);
    EXPECT_EQ(eff.colour.red, 0xFFFF);
    EXPECT_EQ(eff.colour.blue, 0);
    EXPECT_FALSE(eff.italic());
    EXPECT_EQ(eff.offsetX, 3);
    EXPECT_EQ(eff.charset.base(), chars);
    EXPECT_EQ(eff.baseAttr.get(), nullptr);

    TextAttr top;
    top.baseAttr = derived; // derived's own base is not followed
    // eff is reused, and its earlier contents are overwritten. It now holds derived's own fields,
    // including the pointer to base.
    top.resolve(eff);
    EXPECT_TRUE(eff.italic());
    EXPECT_EQ(eff.size, 9.0f);
    EXPECT_EQ(eff.baseAttr.get(), base);

    std::unique_ptr<Base> c(derived->clone());
    auto *clone = static_cast<TextAttr *>(c.get());
    EXPECT_EQ(clone->baseAttr.get(), base);
    // The resolve through top showed that derived's size is 9, so the clone keeps the link to base
    // but does not carry over derived's own size.
    EXPECT_EQ(clone->size, 12.0f);
    EXPECT_TRUE(clone->face.isEmpty());
    EXPECT_TRUE(clone->name.isEmpty());
}

TEST(SkinResources, EveryClassRoundTripsThroughOneTable)
{
    FileObjects f(SkinTest::fixture("records/resources.rec"));
    // Written with one table and read back with another, references keep
    // their targets.
    BuffArc out(1000, 65536);
    // One table serves all the records, so that a reference and the record it points to agree on
    // the id.
    ObjTable writing;
    for (auto &o : f.objects)
        o->writeRecord(out, &writing);
    FileObjects g(std::string(reinterpret_cast<const char *>(out.data()), out.size()));
    ASSERT_EQ(g.objects.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(g.objects[i]->name.c_str(), f.objects[i]->name.c_str());
        EXPECT_EQ(g.objects[i]->getType(), f.objects[i]->getType());
    }
    // Compared with g's own objects: f is still alive, and a reference that led back into it would
    // be wrong.
    EXPECT_EQ(g.at<Relation>(3)->target.base(), g.objects[0].get());
    EXPECT_EQ(g.at<CharsetBitmap>(4)->images[65].base(), g.objects[0].get());
    EXPECT_EQ(g.at<Animation>(5)->frames[2].image.base(), g.objects[4].get());
    EXPECT_EQ(g.at<TextAttr>(7)->baseAttr.get(), g.at<TextAttr>(6));
    EXPECT_EQ(g.at<TextAttr>(6)->charset.base(), g.objects[4].get());
    EXPECT_TRUE(g.at<ValueFloat>(0)->equals(*f.at<ValueFloat>(0)));
    EXPECT_EQ(0, std::memcmp(g.at<CodeMap>(2)->table, f.at<CodeMap>(2)->table, 32));
}

TEST(SkinAnimation, ModesPlayAsTheyShould)
{
    // Mode 1 swings back and forth without showing an end frame twice, mode 2 stops at the end,
    // and mode 0 starts over.
    const struct {
        uint32_t mode;
        std::vector<int> shown;
    } cases[] = {
        {1, {0, 1, 2, 1, 0, 1, 2, 1}},
        {2, {0, 1, 2, 2, 2, 2}},
        {0, {0, 1, 2, 0, 1, 2}},
    };
    for (const auto &c : cases) {
        ClockScope clock(1000);
        Animation a(c.mode);
        a.frames.resize(3);
        PlayState viewer;
        restart(viewer, true);
        std::vector<int> shown;
        a.advance(viewer, false); // the first frame at once
        shown.push_back(viewer.frame);
        while (shown.size() < c.shown.size()) {
            gNow += 201; // past every frame's 200 ms
            a.advance(viewer, false);
            shown.push_back(viewer.frame);
        }
        EXPECT_EQ(shown, c.shown) << c.mode;
    }

    // Mode 2 stays on its last frame until restarted.
    ClockScope clock(5000);
    Animation once(2);
    once.frames.resize(3);
    PlayState s;
    // The first three calls show frames 0, 1 and 2. The other two find no further frame, so the
    // state ends stopped, with phase 3 and frame 2.
    for (int i = 0; i < 5; ++i) {
        gNow += 300;
        once.advance(s, false);
    }
    EXPECT_EQ(s.phase, 3);
    EXPECT_EQ(s.frame, 2);
    // Works without force because playback has stopped. Frame -1 means that nothing is shown yet,
    // so the next advance gives frame 0 although the clock has not moved.
    restart(s, false);
    EXPECT_EQ(s.phase, 1);
    EXPECT_EQ(s.frame, -1);
    EXPECT_TRUE(once.advance(s, false));
    EXPECT_EQ(s.frame, 0);
    // Not forced and not stopped: nothing.
    s.frame = 1;
    restart(s, false);
    EXPECT_EQ(s.frame, 1);

    // With the animation's own state the viewer's frame follows it.
    Animation shared(0);
    shared.frames.resize(2);
    PlayState v1, v2;
    gNow += 300;
    EXPECT_TRUE(shared.advance(v1, true));
    EXPECT_EQ(v1.frame, 1);
    // The result is true although the animation did not move, because v2 still had to catch up
    // with frame 1.
    EXPECT_TRUE(shared.advance(v2, true)); // not due: the own frame stays 1
    EXPECT_EQ(v2.frame, 1);
    // An animation without frames has nothing to show and reports no change.
    EXPECT_FALSE(Animation().advance(v1, false));
    EXPECT_EQ(shared.frameImage(PlayState{1, 7, 0}), nullptr);
}
