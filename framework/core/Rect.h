#pragma once
#include "framework/core/Point.h"

#include <cstdint>

namespace QZ {

// Inclusive integer rectangle with a validity flag (bit 0 of flags; the
// other bits belong to the owner). An invalid rectangle is empty.
struct IntRect {
    int left, top, right, bottom;
    uint8_t flags;

    IntRect() : left(0), top(0), right(0), bottom(0), flags(0) {}
    IntRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b), flags(1) {}

    bool isValid() const { return flags & 1; }
    // Stores the four sides as given (unordered) and sets the valid bit.
    void set(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        setValid(true);
    }
    void setValid(bool v) { flags = static_cast<uint8_t>(v ? (flags | 1) : (flags & ~1)); }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }

    // Copies sides and validity; with normalize, a valid result gets ordered corners.
    void assign(const IntRect &o, bool normalizeIt);
    void setPoint(const TmpPoint<int> &p);
    void normalize();
    // Touching edges intersect; an invalid operand never does.
    bool intersects(const IntRect &o) const;
    // Grows to contain o; an invalid o changes nothing, an invalid this becomes o.
    void unite(const IntRect &o);
    // Shrinks to the common area; invalid when there is none.
    void intersect(const IntRect &o);
    bool contains(int x, int y) const { return isValid() && x >= left && x <= right && y >= top && y <= bottom; }
    // Moves a valid rectangle; an invalid one becomes the one-pixel
    // rectangle at p with flags exactly 1.
    IntRect &operator+=(const TmpPoint<int> &p);
    IntRect &operator-=(const TmpPoint<int> &p);
    // Sides divided rounding toward minus infinity: a pixel rectangle to the
    // inclusive range of tiles it touches.
    void divFloor(int sx, int sy);
    // Adds the deltas to the four sides of a valid rectangle; an invalid one
    // is left as it is.
    void offsetEdges(int dl, int dt, int dr, int db)
    {
        if (!isValid())
            return;
        left += dl;
        top += dt;
        right += dr;
        bottom += db;
    }

    bool operator==(const IntRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && isValid() == o.isValid();
    }
};

// Float rectangle with a validity flag (bit 0 of flags).
struct FloatRect {
    float left, top, right, bottom;
    uint8_t flags;

    FloatRect() : left(0), top(0), right(0), bottom(0), flags(0) {}
    FloatRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b), flags(1) {}

    bool isValid() const { return flags & 1; }
    // A valid rectangle from its left-top and right-bottom corners.
    static FloatRect fromCorners(const TmpPoint<float> &lt, const TmpPoint<float> &rb)
    {
        return FloatRect(lt.x, lt.y, rb.x, rb.y);
    }
    // Copies sides and validity; with normalize, a valid result gets ordered
    // sides.
    void assign(const FloatRect &o, bool normalizeIt)
    {
        left = o.left;
        top = o.top;
        right = o.right;
        bottom = o.bottom;
        flags = static_cast<uint8_t>((flags & ~1) | (o.flags & 1));
        if (normalizeIt)
            normalize();
    }
    void normalize();
    void unite(const FloatRect &o);
    // As IntRect::offsetEdges.
    void offsetEdges(float dl, float dt, float dr, float db)
    {
        if (!isValid())
            return;
        left += dl;
        top += dt;
        right += dr;
        bottom += db;
    }
};

// Division of a by b rounding toward minus infinity (b > 0).
inline int floorDiv(int a, int b)
{
    int q = a / b;
    if (a < 0 && q * b != a)
        --q;
    return q;
}

} // namespace QZ
