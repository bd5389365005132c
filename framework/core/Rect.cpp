/*
 * Works on inclusive sides that may be stored in either order, with the valid bit tested before
 * sides are compared. An operand is ordered in a local copy first, so the caller's argument keeps
 * its corners as given.
 */
#include "framework/core/Rect.h"

#include <algorithm>
#include <utility>

namespace QZ {

void IntRect::assign(const IntRect &o, bool normalizeIt)
{
    left = o.left;
    top = o.top;
    right = o.right;
    bottom = o.bottom;
    setValid(o.isValid());
    if (normalizeIt && o.isValid())
        normalize();
}

void IntRect::setPoint(const TmpPoint<int> &p)
{
    left = right = p.x;
    top = bottom = p.y;
    setValid(true);
}

void IntRect::normalize()
{
    if (!isValid())
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

bool IntRect::intersects(const IntRect &o) const
{
    if (!isValid() || !o.isValid())
        return false;
    // Both are ordered as copies because this is const. Sides 0..9 and 9..20 share column 9 and
    // intersect; 0..9 and 10..20 do not.
    IntRect a, b;
    a.assign(*this, true);
    b.assign(o, true);
    return b.right >= a.left && a.right >= b.left && b.bottom >= a.top && a.bottom >= b.top;
}

void IntRect::unite(const IntRect &o)
{
    if (!o.isValid())
        return;
    if (!isValid()) {
        assign(o, false);
        return;
    }
    IntRect b;
    b.assign(o, true);
    // Only o was ordered above; a valid this must already have ordered sides.
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
}

void IntRect::intersect(const IntRect &o)
{
    if (!intersects(o)) {
        setValid(false);
        return;
    }
    IntRect b;
    b.assign(o, true);
    // Overlap is established by now, so the inner sides of two ordered rectangles cannot cross.
    normalize();
    left = std::max(left, b.left);
    top = std::max(top, b.top);
    right = std::min(right, b.right);
    bottom = std::min(bottom, b.bottom);
}

IntRect &IntRect::operator+=(const TmpPoint<int> &p)
{
    if (isValid()) {
        left += p.x;
        right += p.x;
        top += p.y;
        bottom += p.y;
    } else {
        left = right = p.x;
        top = bottom = p.y;
        flags = 1;
    }
    return *this;
}

IntRect &IntRect::operator-=(const TmpPoint<int> &p)
{
    left -= p.x;
    right -= p.x;
    top -= p.y;
    bottom -= p.y;
    return *this;
}

void IntRect::divFloor(int sx, int sy)
{
    if (!isValid())
        return;
    // With sx = 64, sides -1..64 become tiles -1..1; plain division would put -1 in tile 0.
    left = floorDiv(left, sx);
    right = floorDiv(right, sx);
    top = floorDiv(top, sy);
    bottom = floorDiv(bottom, sy);
}

void FloatRect::normalize()
{
    if (!isValid())
        return;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void FloatRect::unite(const FloatRect &o)
{
    if (!o.isValid())
        return;
    // Copies the whole struct, all flag bits included, with the sides in o's order.
    if (!isValid()) {
        *this = o;
        return;
    }
    FloatRect b = o;
    b.normalize();
    if (b.left < left)
        left = b.left;
    if (b.top < top)
        top = b.top;
    if (b.right > right)
        right = b.right;
    if (b.bottom > bottom)
        bottom = b.bottom;
}

} // namespace QZ
