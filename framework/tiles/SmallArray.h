#pragma once

namespace QZ {

// Items kept inline up to a count, the rest in an overflow buffer: item i is
// inline while i is below count, else overflow[i - count]. Owns nothing.
template <typename T, int N>
struct SmallArray {
    // Address of item i (not checked).
    T *at(int i) { return i < count ? items + i : overflow + (i - count); }

    int count;
    T items[N];
    T *overflow;
};

} // namespace QZ
