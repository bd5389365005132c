// The road attribute: its record (golden bytes of a new road, items with
// and without labels, damaged counts), paint bounds, reversing, joining,
// clones.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "tests/stroke/StrokeTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;

namespace {

std::string saved(Base &o)
{
    BuffArc a;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

// The constructor reads the record, and the position check makes sure that it consumed the bytes
// exactly. An Err thrown while reading passes through to the caller, which the bad data test
// relies on.
std::unique_ptr<AttrRoad> readRoad(const std::string &bytes)
{
    BuffArc a;
    StrokeTest::load(a, bytes);
    auto road = std::make_unique<AttrRoad>(a, nullptr);
    EXPECT_EQ(a.tell(), a.size());
    return road;
}

// Returns b, so that a caller can go on chaining fields after the common ones.
Bytes &plainCommon(Bytes &b) { return b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0); }

// The road data of a new road up to the lists.
Bytes &newRoadHead(Bytes &b, int32_t cls, int32_t wordB)
{
    plainCommon(b).i32(99999998).i32(8).i32(0).i32(0);
    b.i32(0).i32(0).i32(0).i32(0).i32(cls).i32(wordB).i32(0);
    b.f32(20.0f).u8(1).u8(1).u8(0);
    for (float v : {2.0f, 1.0f, 1.0f, 4.0f, 5.0f, 6.0f, 1.0f})
        b.f32(v);
    return b.i32(0).i32(0).i32(0xC0C0C0).i32(0).i32(255).i32(0xFFFFFF).f32(1.0f);
}

// A label read from its record: one run of the text, long packed form.
AttrString *labelOf(const char *text)
{
    // The run is written by FatString itself, so this helper stays right if the form of a run
    // changes. The rest of the label is spelled out by hand.
    BuffArc run;
    FatString(text).write(run);
    Bytes b;
    plainCommon(b).i32(99999998).i32(8).i32(0).i32(0);
    // The second word packs alignment and mode: 1 is alignment 1 with mode 0.
    b.i32(-1).i32(1).i32(0).i32(0).i32(0).i32(99999998).i32(0);
    b.i32(1).raw(StrokeTest::bytesOf(run)).i32(99999998);
    // Two empty blocks, each led by its size in bytes: 4 for the single word 0, then 8 for the two
    // words 0.
    b.i32(4).i32(0).i32(8).i32(0).i32(0);
    BuffArc a;
    StrokeTest::load(a, b.s);
    return new AttrString(a, nullptr);
}

// Without a text the label stays null, which is a valid item and has its own form in the record.
RoadItem *itemAt(int32_t segment, float position, const char *label = nullptr)
{
    auto *item = new RoadItem;
    item->segment = segment;
    item->position = position;
    if (label)
        item->label = labelOf(label);
    return item;
}

// Its box is 0, 0, 50, 10, the base of the paint bounds expected below.
TmpPolyPolygon<float> line()
{
    TmpPolyPolygon<float> list;
    TmpPolygon<float> p;
    p.append(TmpPoint<float>(0, 0));
    p.append(TmpPoint<float>(50, 10));
    list.append(p);
    return list;
}

} // namespace

TEST(StrokeRoad, NewRoadGoldenBytes)
{
    AttrRoad road(3, 7);
    Bytes want;
    // Both lists are empty, each written as count 0 and growth step 16, and one word 0 closes the
    // record.
    newRoadHead(want, 3, 7).i32(0).i32(16).i32(0).i32(16).i32(0);
    const std::string bytes = saved(road);
    EXPECT_EQ(bytes, want.s);
    std::unique_ptr<AttrRoad> back = readRoad(bytes);
    EXPECT_EQ(back->roadClass, 3);
    EXPECT_EQ(back->roadWordB, 7);
    EXPECT_EQ(back->cacheWord, -1);
    EXPECT_EQ(back->getWidth(), 20.0f);
    // Saving what was read must give the same bytes, which also covers the fields not compared one
    // by one.
    EXPECT_EQ(saved(*back), bytes);
}

TEST(StrokeRoad, ItemsWithAndWithoutLabelRoundTrip)
{
    AttrRoad road(1, 0);
    road.marked = 1;
    road.roadNumber = 12;
    road.roadWordA = 5;
    road.numberList.append(4);
    road.numberList.append(-9);
    road.items.append(itemAt(2, 0.5f));
    road.items.append(itemAt(0, 0.75f, "ab"));
    // Only the last rule of the second item changes. The first item keeps its defaults, which the
    // bytes built below depend on.
    road.items[1]->sizeRules[2].margin = 9;
    const std::string bytes = saved(road);

    // The record of the first item, with segment 2 and position 0.5 after five words. It is
    // searched for anywhere in the bytes, so the offset of the item list does not matter here.
    Bytes item;
    item.i32(0).i32(0).i32(0).i32(0).i32(0).i32(2).f32(0.5f).i32(1).i32(1).i32(0xFFFFFF).i32(0).f32(1.0f);
    item.i32(1).i32(0).i32(0).i32(0);
    for (int i = 0; i < 3; ++i)
        item.i32(0).f32(100.0f).f32(1.2f).f32(5.0f);
    item.i32(0).i32(0).i32(0);
    EXPECT_NE(bytes.find(item.s), std::string::npos) << "item without a label writes has-label 0";

    std::unique_ptr<AttrRoad> back = readRoad(bytes);
    EXPECT_EQ(back->marked, 1);
    EXPECT_EQ(back->roadNumber, 12);
    EXPECT_EQ(back->roadWordA, 5);
    ASSERT_EQ(back->numberList.count, 2);
    EXPECT_EQ(back->numberList[1], -9);
    ASSERT_EQ(back->items.count, 2);
    EXPECT_EQ(back->items[0]->label, nullptr);
    EXPECT_EQ(back->items[0]->segment, 2);
    ASSERT_NE(back->items[1]->label, nullptr);
    ASSERT_EQ(back->items[1]->label->runs.count, 1);
    EXPECT_EQ(static_cast<FatString *>(back->items[1]->label->runs[0])->count, 2);
    EXPECT_EQ(back->items[1]->sizeRules[2].margin, 9);
    EXPECT_EQ(saved(*back), bytes);
}

TEST(StrokeRoad, CountsBeyondTheRecordAndBadGrowthStepsAreBadData)
{
    AttrRoad road(1, 0);
    road.numberList.append(1);
    road.items.append(itemAt(0, 0.5f));
    const std::string good = saved(road);
    Bytes head;
    newRoadHead(head, 1, 0);
    const size_t lists = head.s.size();
    // Overwrites four bytes in a copy of the good record, so that each case has exactly one wrong
    // word.
    auto with = [&](size_t at, int32_t v) {
        std::string s = good;
        Bytes b;
        b.i32(v);
        s.replace(at, 4, b.s);
        return s;
    };
    // The number list takes 12 bytes: its count, its growth step and the one number. The item
    // count follows at once, and the item growth step 4 bytes after that.
    const size_t itemCount = lists + 12;
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"list count beyond the record", with(lists, 0x10000000)},
        {"list count one beyond", with(lists, 200)},
        {"list growth step 0", with(lists + 4, 0)},
        {"list growth step negative", with(lists + 4, -16)},
        {"list growth step huge", with(lists + 4, 0x7FFFFFFF)},
        {"item count beyond the record", with(itemCount, 0x01000000)},
        {"item count one beyond", with(itemCount, 2)},
        {"item growth step 0", with(itemCount + 4, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // A read that succeeds falls through to the failure below; only an Err is caught, and
            // it must carry the bad data code.
            readRoad(c.bytes);
            ADD_FAILURE() << "read";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
    }
    // A negative list count reads as an empty list.
    std::unique_ptr<AttrRoad> back = readRoad(with(lists, -3).erase(lists + 8, 4));
    EXPECT_EQ(back->numberList.count, 0);
    EXPECT_EQ(back->items.count, 1);
}

TEST(StrokeRoad, PaintBoundsReverseAndJoin)
{
    AttrRoad road(1, 0);
    FloatRect r = road.paintBounds(line());
    ASSERT_TRUE(r.isValid());
    // The box of the line grows by 102 on each side: 0 - 102, 50 + 102 and 10 + 102.
    EXPECT_EQ(r.left, -102);
    EXPECT_EQ(r.top, -102);
    EXPECT_EQ(r.right, 152);
    EXPECT_EQ(r.bottom, 112);
    EXPECT_FALSE(road.paintBounds(TmpPolyPolygon<float>()).isValid());
    // Neither a turn nor a scale of 2 changes a road, so there is nothing to return.
    EXPECT_EQ(road.transformed(1.0f, 2, 2, nullptr, true), nullptr);

    road.items.append(itemAt(0, 0.25f));
    // With 4 segments, segment 0 becomes 4 - 1 - 0 = 3, and the position is measured from the
    // other end: 1 - 0.25 = 0.75.
    road.reverseAlong(4);
    EXPECT_EQ(road.items[0]->segment, 3);
    EXPECT_EQ(road.items[0]->position, 0.75f);

    AttrRoad a(2, 0), b(2, 0), other(5, 0);
    a.items.append(itemAt(0, 0.1f, "x"));
    a.items.append(itemAt(1, 0.2f));
    b.items.append(itemAt(1, 0.3f, "y"));
    // The own items come first and unchanged. Those of the other road follow with 5 added to their
    // segment, so 1 becomes 6, while the position within the segment stays.
    std::unique_ptr<Attr> joined(a.joinedWith(&b, 5));
    auto *j = static_cast<AttrRoad *>(joined.get());
    ASSERT_EQ(j->items.count, 3);
    EXPECT_EQ(j->items[0]->segment, 0);
    EXPECT_EQ(j->items[2]->segment, 6);
    EXPECT_EQ(j->items[2]->position, 0.3f);
    ASSERT_NE(j->items[2]->label, nullptr);
    // The joined road needs its own label and must leave the items of b as they were.
    EXPECT_NE(j->items[2]->label, b.items[0]->label);
    EXPECT_EQ(b.items[0]->segment, 1);
    AttrColor colour(nullptr, nullptr, 1.0f);
    // With an attribute of another kind the result is not null but a road with just the two items
    // of a.
    std::unique_ptr<Attr> notRoad(a.joinedWith(&colour, 5));
    EXPECT_EQ(static_cast<AttrRoad *>(notRoad.get())->items.count, 2);

    // Joining needs another road of the same class: 2 fits 2, but not 5, and a colour or null is
    // refused.
    EXPECT_TRUE(a.canJoinWith(&b));
    EXPECT_FALSE(a.canJoinWith(&other));
    EXPECT_FALSE(a.canJoinWith(&colour));
    EXPECT_FALSE(a.canJoinWith(nullptr));
}

TEST(StrokeRoad, CloneDropsUserDataAndClonesLabels)
{
    AttrRoad road(4, 9);
    const uint8_t user[2] = {7, 8};
    road.setUserData(user, 2);
    road.width = 33;
    road.roadValue9 = 0xDEADBEEF;
    road.colour3 = 0x123456;
    road.cacheWord = 77;
    road.numberList.append(3);
    road.items.append(itemAt(2, 0.5f, "z"));
    road.items[0]->itemWord5 = 11;
    std::unique_ptr<Attr> c(road.cloneAttr());
    auto *clone = static_cast<AttrRoad *>(c.get());
    EXPECT_EQ(clone->userSize, 0);
    EXPECT_EQ(clone->roadClass, 4);
    EXPECT_EQ(clone->roadWordB, 9);
    EXPECT_EQ(clone->width, 33);
    EXPECT_EQ(clone->roadValue9, 0xDEADBEEFu);
    EXPECT_EQ(clone->colour3, 0x123456u);
    // The cache word is carried over here, unlike in a string attribute, whose clone starts again
    // at -1.
    EXPECT_EQ(clone->cacheWord, 77);
    ASSERT_EQ(clone->numberList.count, 1);
    ASSERT_EQ(clone->items.count, 1);
    EXPECT_EQ(clone->items[0]->itemWord5, 11);
    ASSERT_NE(clone->items[0]->label, nullptr);
    EXPECT_NE(clone->items[0]->label, road.items[0]->label);
    EXPECT_EQ(clone->items[0]->label->runs.count, 1);
    // The saved records differ only in the user data block.
    road.setUserData(nullptr, 0);
    EXPECT_EQ(saved(*clone), saved(road));

    // Items copy their stored fields and clone the label.
    RoadItem copy(*road.items[0]);
    EXPECT_NE(copy.label, road.items[0]->label);
    RoadItem assigned;
    assigned = copy;
    EXPECT_EQ(assigned.itemWord5, 11);
    EXPECT_NE(assigned.label, copy.label);
}
