#pragma once
// Every sample of a bitmap for whole-picture comparisons: row by row, each
// row's channels one after another.
#include "framework/bitmap/base/FBitmap.h"

#include <cstdint>
#include <vector>

namespace FilterTest {

inline std::vector<uint16_t> snapshot(QZ::FBitmap &b)
{
    std::vector<uint16_t> out;
    const int n = b.channelCount();
    std::vector<std::vector<uint16_t>> rows(n, std::vector<uint16_t>(static_cast<size_t>(b.width)));
    std::vector<uint16_t *> ptrs;
    for (auto &r : rows)
        ptrs.push_back(r.data());
    for (int y = 0; y < b.height; ++y) {
        b.readSpan(QZ::FBitmap::Point(0, y), b.width, ptrs.data());
        for (auto &r : rows)
            out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

} // namespace FilterTest
