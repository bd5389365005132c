// What the search dialogs match: text at character boundaries of code page
// 932, and the date fields' refusals and matches.
#include "album/dialogs/SearchMatch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SearchMatch, TextIsFoundOnlyAtCharacterBoundaries)
{
    struct Case {
        const char *text, *needle;
        bool found;
    };
    const Case cases[] = {
        {"夏の旅行", "旅行", true},
        {"夏の旅行", "", true},
        {"", "夏", false},
        {"abc", "bc", true},
        // "ア" is 83 41: the trail byte is no "A".
        {"ア", "A", false},
        // "表" is 95 5C: the trail byte is no backslash.
        {"表示", "\\", false},
        {"表\\", "\\", true},
        // A double-byte needle whose bytes straddle two characters: "アA" is
        // 83 41 41, "AA" appears only from the trail byte.
        {"アA", "AA", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(containsText(c.text, c.needle), c.found) << c.text << " / " << c.needle;
}

TEST(SearchMatch, DateFieldsAreRefusedInOrderAndDaysTheMonthLacksToo)
{
    struct Case {
        SearchDate date;
        const char *refusal;
    };
    const char *year = "年の入力が正しくありません", *month = "月の入力が正しくありません",
               *day = "日の入力が正しくありません", *hour = "時の入力が正しくありません";
    const Case cases[] = {
        {{}, nullptr},
        {{1969, {}, {}, {}}, year},
        {{2039, {}, {}, {}}, year},
        {{-1, {}, {}, {}}, year}, // a typed -1 is a number, not an open field
        {{1970, 1, 1, 0}, nullptr},
        {{2038, 12, 31, 23}, nullptr},
        {{{}, 0, {}, {}}, month},
        {{{}, 13, 40, 30}, month}, // the first refusal only
        {{2005, 6, 31, {}}, day},
        {{2005, 6, 30, {}}, nullptr},
        {{2005, 2, 29, {}}, day},
        {{2004, 2, 29, {}}, nullptr},
        {{2000, 2, 29, {}}, nullptr},
        {{{}, 2, 29, {}}, nullptr}, // any year's leap day
        {{{}, 2, 30, {}}, day},
        {{{}, {}, 31, {}}, nullptr}, // any month's 31st
        {{{}, {}, 0, {}}, day},
        {{{}, {}, {}, 24}, hour},
        {{{}, {}, {}, -1}, hour},
    };
    for (const Case &c : cases) {
        const char *got = dateRefusal(c.date);
        if (c.refusal)
            EXPECT_STREQ(got, c.refusal);
        else
            EXPECT_EQ(got, nullptr) << got;
    }
}

TEST(SearchMatch, ALocalTimeMatchesEveryGivenField)
{
    std::tm t = {};
    t.tm_year = 2008 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 29;
    t.tm_hour = 15;
    EXPECT_TRUE(dateMatches({}, t));
    EXPECT_TRUE(dateMatches({{}, 2, 29, {}}, t));
    EXPECT_TRUE(dateMatches({2008, 2, 29, 15}, t));
    EXPECT_FALSE(dateMatches({2007, {}, {}, {}}, t));
    EXPECT_FALSE(dateMatches({{}, 3, {}, {}}, t));
    EXPECT_FALSE(dateMatches({{}, {}, 28, {}}, t));
    EXPECT_FALSE(dateMatches({{}, {}, {}, 14}, t));
}

} // namespace
