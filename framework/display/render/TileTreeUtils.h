#pragma once
#include "framework/core/Point.h"

#include <utility>

namespace QZ {

// Exchanges two points.
template <class T> inline void swapPoints(TmpPoint<T> &a, TmpPoint<T> &b)
{
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
}

} // namespace QZ
