/*
 * Gives vector shapes their hashes, equality tests, bounds, moves and clones. A hash is a wrapping
 * sum of truncated values, so different shapes can collide and equals has to settle a match. Each
 * equals casts the other shape to its own class unchecked, so callers must make sure first that
 * both have the same type. The bounds methods fill the caller's rectangle and return that same
 * reference.
 */
#include "framework/stroke/GStroke.h"
#include "framework/core/QZGlobal.h"

#include <initializer_list>

namespace QZ {

namespace {

// Sums wrap instead of overflowing.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The sum ignores order and fractions: (1, 2), (3, 4) and (3, 4), (1, 2) both give 10, and
// samePoints has to tell them apart.
int32_t pointSum(const TmpPolygon<float> &p)
{
    int32_t h = 0;
    for (int i = 0; i < p.count; ++i)
        h = wrapAdd(h, wrapAdd(truncForHash(p[i].x), truncForHash(p[i].y)));
    return h;
}

bool samePoints(const TmpPolygon<float> &a, const TmpPolygon<float> &b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

// Truncates toward zero, so 2.9 gives 2 and -0.7 gives 0. NaN and values out of range also give 0,
// as converting them is undefined.
int32_t truncForHash(float v)
{
    // Inside (-2^31 - 1, 2^31) the conversion is defined; NaN fails both.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(v);
}

// ---- line ------------------------------------------------------------------

int32_t GStrokeLine::hash() const
{
    // A line from (0, 0) to (10.5, 20) hashes to 3 + 0 + 0 + 10 + 20 = 33, and so does its
    // reverse, though equals treats the two as different.
    int32_t h = 3;
    for (float v : {p0.x, p0.y, p1.x, p1.y})
        h = wrapAdd(h, truncForHash(v));
    return h;
}

bool GStrokeLine::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokeLine &>(other);
    return p0 == o.p0 && p1 == o.p1;
}

FloatRect &GStrokeLine::bounds(FloatRect &out) const
{
    out = FloatRect(p0.x, p0.y, p1.x, p1.y);
    return out;
}

void GStrokeLine::translate(const TmpPoint<float> &offset)
{
    p0 += offset;
    p1 += offset;
}

// ---- oval and rectangle ----------------------------------------------------

int32_t GStrokeOval::hash() const
{
    int32_t h = styleFlag + 4;
    for (float v : {rect.left, rect.top, rect.right, rect.bottom})
        h = wrapAdd(h, truncForHash(v));
    return h;
}

bool GStrokeOval::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokeOval &>(other);
    // Two invalid rectangles count as equal whatever their edges hold, provided the style flags
    // match.
    if (styleFlag != o.styleFlag || rect.isValid() != o.rect.isValid())
        return false;
    return !rect.isValid() || (rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
                               rect.bottom == o.rect.bottom);
}

FloatRect &GStrokeOval::bounds(FloatRect &out) const
{
    out = rect;
    return out;
}

void GStrokeOval::translate(const TmpPoint<float> &offset)
{
    // An invalid rectangle is not shifted but replaced by a zero-size one at the offset: (5, 7)
    // gives edges 5, 7, 5, 7.
    if (rect.isValid())
        rect.offsetEdges(offset.x, offset.y, offset.x, offset.y);
    else
        rect = FloatRect(offset.x, offset.y, offset.x, offset.y);
}

// ---- polygon ---------------------------------------------------------------

GStrokePolygon::GStrokePolygon(uint8_t style, bool isClosed) : TmpPolygon<float>(isClosed, 0, 100), styleFlag(style) {}

GStrokePolygon::GStrokePolygon(const TmpPolygon<float> &points, uint8_t style)
    : TmpPolygon<float>(points), styleFlag(style)
{
}

int32_t GStrokePolygon::hash() const { return wrapAdd(styleFlag + 6, pointSum(*this)); }

bool GStrokePolygon::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokePolygon &>(other);
    return styleFlag == o.styleFlag && samePoints(*this, o);
}

FloatRect &GStrokePolygon::bounds(FloatRect &out) const
{
    out = FloatRect();
    getBounds(out);
    return out;
}

// ---- polygon list ----------------------------------------------------------

int32_t GStrokePolyPolygon::hash() const
{
    // Points are summed across the whole list, so the hash does not show which polygon holds a
    // point; equals compares polygon by polygon.
    int32_t h = styleFlag + 7;
    for (int i = 0; i < count; ++i)
        h = wrapAdd(h, pointSum(items[i]));
    return h;
}

bool GStrokePolyPolygon::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokePolyPolygon &>(other);
    if (styleFlag != o.styleFlag || count != o.count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!samePoints(items[i], o.items[i]))
            return false;
    return true;
}

FloatRect &GStrokePolyPolygon::bounds(FloatRect &out) const
{
    out = FloatRect();
    for (int i = 0; i < count; ++i) {
        FloatRect b;
        items[i].getBounds(b);
        out.unite(b);
    }
    return out;
}

void GStrokePolyPolygon::translate(const TmpPoint<float> &offset)
{
    for (int i = 0; i < count; ++i)
        items[i].offset(offset);
}

// ---- lines and beziers -----------------------------------------------------

GStrokeLines::GStrokeLines(int32_t grow) : TmpPolygon<float>(false, 0, grow < 0 ? 16 : grow), growth(grow) {}

bool GStrokeLines::equals(const GStroke &other) const
{
    return samePoints(*this, static_cast<const GStrokeLines &>(other));
}

FloatRect &GStrokeLines::bounds(FloatRect &out) const
{
    out = FloatRect();
    getBounds(out);
    return out;
}

void GStrokeLines::copyPointsTo(GStrokeLines &c) const
{
    // Assigning through the base reference copies only the polygon part and leaves the growth of c
    // alone.
    static_cast<TmpPolygon<float> &>(c) = *this;
    c.closed = closed;
}

GStroke *GStrokeLines::clone() const
{
    // growth keeps the constructor's argument as given, so a negative one becomes 16 again in the
    // clone's polygon.
    auto *c = new GStrokeLines(growth);
    copyPointsTo(*c);
    return c;
}

GStroke *GStrokeBeziers::clone() const
{
    auto *c = new GStrokeBeziers(growth);
    copyPointsTo(*c);
    return c;
}

// ---- GStrokeActualKnots -----------------------------------------------------

GStrokeActualKnots::GStrokeActualKnots(float side, uint8_t isFilled, int32_t grow)
    : filled(isFilled), positions(false, 0, grow < 0 ? 16 : grow), size(side), growth(grow < 0 ? 16 : grow)
{
}

// The number of positions counts, not their coordinates, so moving a knot keeps the hash. Size
// 8.5, filled 1 and 3 positions give 8 + 1 + 3 = 12.
int32_t GStrokeActualKnots::hash() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(truncForHash(size)) + filled +
                                static_cast<uint32_t>(positions.count));
}

bool GStrokeActualKnots::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokeActualKnots &>(other);
    if (o.size != size || o.filled != filled || o.positions.count != positions.count)
        return false;
    for (int i = 0; i < positions.count; ++i)
        if (!(positions[i] == o.positions[i]))
            return false;
    return true;
}

FloatRect &GStrokeActualKnots::displayBounds(FloatRect &out, float scale) const
{
    positions.getBounds(out);
    if (!out.isValid())
        return out;
    out = FloatRect(out.left * scale, out.top * scale, out.right * scale, out.bottom * scale);
    // With scale 2 and size 8 the margin is 8 * 0.5 / 2 = 2, so positions from 10 to 20 come out
    // as 18 to 42.
    const float half = size * 0.5f / scale;
    out.offsetEdges(-half, -half, half, half);
    return out;
}

GStroke *GStrokeActualKnots::clone() const
{
    auto *c = new GStrokeActualKnots(size, filled, growth);
    c->positions.reserve(positions.count);
    for (int i = 0; i < positions.count; ++i)
        c->positions.append(positions[i]);
    return c;
}

} // namespace QZ

namespace QZ {

int32_t GStrokeString::hash() const
{
    // The text hash is cut to its low 16 bits and sign-extended: 0x1FFFF becomes 0xFFFF and counts
    // as -1.
    const int32_t sum = static_cast<int16_t>(static_cast<uint16_t>(String::hash()));
    return wrapAdd(wrapAdd(wrapAdd(sum, truncForHash(position.y)), truncForHash(position.x)), 8);
}

bool GStrokeString::equals(const GStroke &other) const
{
    const auto &o = static_cast<const GStrokeString &>(other);
    if (position.x != o.position.x || position.y != o.position.y)
        return false;
    return equalsNoCase(o);
}

FloatRect &GStrokeString::bounds(FloatRect &out) const
{
    int w = 0, h = 0;
    QZGlobal::getTextExtent(&w, &h, c_str(), 0);
    // The far edges name the last pixel inside the text: an extent of 40 by 12 gives 0, 0, 39, 11.
    // position is not added, so the rectangle starts at the origin.
    out = FloatRect(0.0f, 0.0f, static_cast<float>(w - 1), static_cast<float>(h - 1));
    return out;
}

} // namespace QZ
