// The picker's categories against the groups written out here as code
// ranges: names, counts, members in list order, and the pictographs that
// belong to none.
#include "mail/editor/FHText.h"
#include "mail/editor/IModePictCategories.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// One category as the tests expect it. Each pair is an inclusive first and last code, so a single
// pictograph is written with the same code twice.
struct Group {
    const char *name;
    std::vector<std::pair<unsigned, unsigned>> ranges;
};

// The order of groups and of ranges inside a group both matter, because the comparison is by
// position: 0xF8CF stands last in its group, after 0xF947, although its code is lower.
const Group kGroups[] = {
    {"天気", {{0xF89F, 0xF8A6}}},
    {"乗り物", {{0xF8BC, 0xF8C3}}},
    {"星座", {{0xF8A7, 0xF8B2}}},
    {"ｽﾎﾟｰﾂ", {{0xF8B3, 0xF8BA}}},
    {"店舗", {{0xF8D0, 0xF8D6}}},
    {"地図記号", {{0xF8C4, 0xF8CE}}},
    {"ｱﾐｭｰｽﾞﾒﾝﾄ", {{0xF8D7, 0xF8D8}, {0xF8DA, 0xF8E1}, {0xF8FC, 0xF8FC}, {0xF947, 0xF947}, {0xF8CF, 0xF8CF}}},
    {"ｱｲﾃﾑ", {{0xF8BB, 0xF8BB}, {0xF8E2, 0xF8ED}, {0xF8FA, 0xF8FB}, {0xF948, 0xF948}}},
    {"数字", {{0xF987, 0xF990}}},
    {"ｻｰﾋﾞｽ", {{0xF972, 0xF97E}, {0xF980, 0xF986}, {0xF9B0, 0xF9B0}}},
    {"感情", {{0xF991, 0xF9AF}}},
    {"矢印", {{0xF8D9, 0xF8D9}, {0xF8F7, 0xF8F8}, {0xF949, 0xF949}}},
    {"ﾄﾗﾝﾌﾟ記号", {{0xF8EE, 0xF8F1}}},
    {"その他", {{0xF8F2, 0xF8F6}, {0xF8F9, 0xF8F9}, {0xF940, 0xF946}}},
};

// Members are indexes into the iModePicts() table, not codes; this turns them into codes and keeps
// their order.
std::vector<unsigned> codesOf(const IModePictCategory &c)
{
    std::vector<unsigned> out;
    for (int i = 0; i < c.count; ++i) {
        EXPECT_GE(c.members[i], 0);
        EXPECT_LT(c.members[i], FHText::kIModePictCount);
        out.push_back(FHText::iModePicts()[c.members[i]].code);
    }
    return out;
}

} // namespace

TEST(PictCategories, FourteenGroupsWithTheirMembersInListOrder)
{
    // Fatal on a mismatch, since the loop below indexes two arrays of 14 by group.
    ASSERT_EQ(kIModePictCategoryCount, 14);
    const int counts[14] = {8, 8, 12, 8, 7, 11, 13, 16, 10, 21, 31, 4, 4, 13};
    for (int g = 0; g < 14; ++g) {
        const IModePictCategory &c = iModePictCategories()[g];
        SCOPED_TRACE(kGroups[g].name);
        EXPECT_STREQ(c.name, kGroups[g].name);
        EXPECT_EQ(c.count, counts[g]);
        std::vector<unsigned> expected;
        // Both ends count: 0xF8D7-0xF8D8, 0xF8DA-0xF8E1 and three single codes give 2 + 8 + 3 =
        // 13.
        for (const auto &r : kGroups[g].ranges)
            for (unsigned code = r.first; code <= r.second; ++code)
                expected.push_back(code);
        EXPECT_EQ(codesOf(c), expected);
    }
}

TEST(PictCategories, EveryNamedPictographOnceExceptTheUnpickable)
{
    // A multiset keeps repeats, so a code listed in two groups raises both the total and its own
    // count.
    std::multiset<unsigned> seen;
    for (int g = 0; g < kIModePictCategoryCount; ++g)
        for (unsigned code : codesOf(iModePictCategories()[g]))
            seen.insert(code);
    // The sum of the fourteen counts in the test above.
    EXPECT_EQ(seen.size(), 166u);
    std::set<unsigned> unpicked;
    for (int i = 0; i < FHText::kIModePictCount; ++i) {
        const unsigned code = FHText::iModePicts()[i].code;
        EXPECT_LE(seen.count(code), 1u) << std::hex << code;
        if (!seen.count(code))
            unpicked.insert(code);
    }
    std::set<unsigned> expected = {0xF8FD, 0xF8FE, 0xF8FF, 0xF97F};
    // Adds 40 codes to the four single ones, so 44 pictographs belong to no category.
    for (unsigned code = 0xF94A; code <= 0xF971; ++code)
        expected.insert(code);
    EXPECT_EQ(unpicked, expected);
    // Every pickable pictograph has a name to show.
    for (int g = 0; g < kIModePictCategoryCount; ++g) {
        const IModePictCategory &c = iModePictCategories()[g];
        for (int i = 0; i < c.count; ++i)
            EXPECT_NE(FHText::iModePicts()[c.members[i]].name[0], '\0') << c.name << " " << i;
    }
}
