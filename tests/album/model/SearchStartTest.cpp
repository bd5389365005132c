// The start positions of the album's searches, worked by hand from the rule:
// the last found unit before the current page and the first after it, or
// the units around the selection on it; with none on either side both ends.
#include "album/model/SearchStart.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchStart, PositionsAroundTheCurrentPageAndTheSelection)
{
    struct Case {
        const char *what;
        std::vector<int> pages;
        int current;
        std::vector<int> selected;
        int backward, forward;
    } cases[] = {
        {"units on both sides", {1, 1, 2, 3, 3}, 2, {}, 1, 3},
        {"the current page's unit selected", {1, 1, 2, 3, 3}, 2, {2}, 1, 3},
        {"a selection inside the page", {1, 2, 2, 2, 3}, 2, {2}, 1, 3},
        {"two selected", {1, 2, 2, 2, 3}, 2, {1, 3}, 0, 4},
        {"the first unit of the album selected", {2, 2, 3}, 2, {0}, -1, 1},
        {"nothing before the current page", {3, 4}, 1, {}, -2, 0},
        {"nothing after the current page", {0, 1}, 3, {}, 1, 3},
        {"all on the current page", {2, 2}, 2, {}, -1, 2},
        {"a current page between units", {1, 3}, 2, {}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SearchStart s = searchStartPositions(c.pages, c.current, c.selected);
        EXPECT_EQ(s.backward, c.backward);
        EXPECT_EQ(s.forward, c.forward);
    }
}

} // namespace
