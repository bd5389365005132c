#pragma once
// Where the album's searches start: over the list of found units in page
// order (the page index of each), the current page and the list positions
// of the units selected on it, the positions the backward and the forward
// search start from (each one step beyond the first unit it looks at).
#include <vector>

struct SearchStart {
    int backward = 0, forward = 0;
};

SearchStart searchStartPositions(const std::vector<int> &pageOfItem, int currentPage,
                                 const std::vector<int> &selectedPositions);
