/*
 * Brackets the current page, or the selection on it, by the neighbouring list positions on both
 * sides.
 */
#include "album/model/SearchStart.h"

#include <cstddef>

SearchStart searchStartPositions(const std::vector<int> &pageOfItem, int currentPage,
                                 const std::vector<int> &selectedPositions)
{
    const int count = static_cast<int>(pageOfItem.size());
    bool hasBefore = false, hasAfter = false;
    int before = 0, after = 0;
    // For pages {0, 0, 1, 1, 2} and current page 1, before ends at 1 and after at 4, and the
    // result is {1, 4}.
    for (int i = 0; i < count; ++i) {
        if (pageOfItem[std::size_t(i)] < currentPage) {
            before = i;
            hasBefore = true;
        } else if (pageOfItem[std::size_t(i)] > currentPage && !hasAfter) {
            after = i;
            hasAfter = true;
        }
    }
    // The selection on the current page narrows both to just around it.
    if (!selectedPositions.empty()) {
        before = selectedPositions.front() - 1;
        after = selectedPositions.back() + 1;
        hasBefore = hasAfter = true;
    }
    if (hasBefore)
        ++before;
    if (hasAfter)
        --after;
    // With no selection and no unit on another page the whole list counts; an empty list gives
    // {-1, 0}.
    if (!hasBefore && !hasAfter) {
        before = 0;
        after = count - 1;
    } else if (!hasBefore) {
        before = after;
    } else if (!hasAfter) {
        after = before;
    }
    return {before - 1, after + 1};
}
