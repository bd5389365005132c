#pragma once
// Where a thumbnail of width x height goes in an area of the thumbnail
// lists: reduced, never enlarged, keeping its proportions (MulDiv rounds); a
// picture taller than wide meets the height first, any other the width
// first. Centred with integer halves. Sides below 1 count as 1.
#include <windows.h>

#include <algorithm>

inline RECT fitThumbnail(const RECT &area, int width, int height)
{
    int w = std::max(1, width), h = std::max(1, height);
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    auto toHeight = [&] {
        if (h > ah) {
            w = MulDiv(w, ah, h);
            h = ah;
        }
    };
    auto toWidth = [&] {
        if (w > aw) {
            h = MulDiv(h, aw, w);
            w = aw;
        }
    };
    if (h > w) {
        toHeight();
        toWidth();
    } else {
        toWidth();
        toHeight();
    }
    w = std::max(1, w);
    h = std::max(1, h);
    const int x = area.left + (aw - w) / 2, y = area.top + (ah - h) / 2;
    return RECT{x, y, x + w, y + h};
}
