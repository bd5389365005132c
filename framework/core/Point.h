#pragma once
#include <cmath>
#include <cstdint>

namespace QZ {

template <typename T>
struct TmpPoint {
    T x;
    T y;

    TmpPoint() : x(), y() {}
    TmpPoint(T px, T py) : x(px), y(py) {}

    // A float point from an int point; an int point from a float point,
    // both coordinates truncated toward zero.
    static TmpPoint fromInt(const TmpPoint<int> &p) { return TmpPoint(static_cast<T>(p.x), static_cast<T>(p.y)); }
    static TmpPoint fromFloat(const TmpPoint<float> &p) { return TmpPoint(static_cast<T>(p.x), static_cast<T>(p.y)); }

    TmpPoint &operator+=(const TmpPoint &o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    TmpPoint &operator-=(const TmpPoint &o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    TmpPoint &operator*=(T f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    TmpPoint operator+(const TmpPoint &o) const { return TmpPoint(x + o.x, y + o.y); }
    TmpPoint operator-(const TmpPoint &o) const { return TmpPoint(x - o.x, y - o.y); }
    TmpPoint negated() const { return TmpPoint(-x, -y); }
    bool operator==(const TmpPoint &o) const { return x == o.x && y == o.y; }
    bool operator!=(const TmpPoint &o) const { return !(*this == o); }

    // sqrt(x^2 + y^2) in extended precision.
    T length() const
    {
        const long double lx = x, ly = y;
        return static_cast<T>(std::sqrt(lx * lx + ly * ly));
    }
};

struct TmpVec3 {
    int32_t x, y, z;
    void clear() { x = y = z = 0; }
};

// One cubic segment: start, first control, second control, end.
template <typename T>
struct TmpBezier {
    TmpPoint<T> p[4];
};

// An edge from the first point to the second.
template <typename T>
struct TmpLine {
    TmpPoint<T> a;
    TmpPoint<T> b;
};

} // namespace QZ
