#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cmath>

namespace QZ {

// De Casteljau split at t of a cubic in one coordinate: the control values
// of the first half into a, of the second half into b.
template <typename T>
void splitBezier(T t, const T c[4], T a[4], T b[4])
{
    const T p01 = c[0] + (c[1] - c[0]) * t, p12 = c[1] + (c[2] - c[1]) * t, p23 = c[2] + (c[3] - c[2]) * t;
    const T p012 = p01 + (p12 - p01) * t, p123 = p12 + (p23 - p12) * t;
    const T mid = p012 + (p123 - p012) * t;
    a[0] = c[0];
    a[1] = p01;
    a[2] = p012;
    a[3] = mid;
    b[0] = mid;
    b[1] = p123;
    b[2] = p23;
    b[3] = c[3];
}

// Float polygon: the vertices and a closed flag (the last vertex joins the first).
template <typename T>
class TmpPolygon : public Array<TmpPoint<T>> {
public:
    // A negative step means 16; capacity > 0 allocates the vertices at once.
    explicit TmpPolygon(bool isClosed = true, int initialCapacity = 0, int growStep = -1)
        : Array<TmpPoint<T>>(initialCapacity, growStep), closed(isClosed)
    {
    }

    void offset(const TmpPoint<T> &p)
    {
        for (int i = 0; i < this->count; ++i)
            this->items[i] += p;
    }
    void unoffset(const TmpPoint<T> &p)
    {
        for (int i = 0; i < this->count; ++i)
            this->items[i] -= p;
    }
    void scale(T f)
    {
        for (int i = 0; i < this->count; ++i)
            this->items[i] *= f;
    }
    // Turns every vertex by the angle whose sine and cosine are s and c:
    // (x, y) becomes (s*y + c*x, c*y - s*x).
    void rotate(double s, double c)
    {
        for (int i = 0; i < this->count; ++i) {
            TmpPoint<T> &p = this->items[i];
            const double x = p.x, y = p.y;
            p = TmpPoint<T>(static_cast<T>(s * y + c * x), static_cast<T>(c * y - s * x));
        }
    }
    // The last vertex; null without vertices.
    TmpPoint<T> *last() { return this->count > 0 ? this->items + this->count - 1 : nullptr; }

    // Even-odd rule with the polygon taken as closed whatever its flag: an
    // edge counts when the point's y lies in its half-open y span and the
    // edge passes left of the point.
    bool contains(const TmpPoint<T> &pt) const
    {
        bool inside = false;
        for (int i = 0, j = this->count - 1; i < this->count; j = i++) {
            const TmpPoint<T> &a = this->items[i], &b = this->items[j];
            if (a.y == b.y)
                continue;
            if ((a.y <= pt.y && b.y > pt.y) || (b.y <= pt.y && a.y > pt.y)) {
                const T x = a.x + (pt.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x < pt.x)
                    inside = !inside;
            }
        }
        return inside;
    }

    // Sum of the edge lengths, with the closing edge when closed.
    T length() const
    {
        T total = 0;
        for (int i = 1; i < this->count; ++i)
            total += (this->items[i] - this->items[i - 1]).length();
        if (closed && this->count > 1)
            total += (this->items[0] - this->items[this->count - 1]).length();
        return total;
    }

    // The point at fraction f of the length and the angle of its edge
    // (angle may be null). Needs at least two points. f = 1 gives the last
    // point; a walk that ends before the fraction gives the first point.
    TmpPoint<T> pointAtFraction(T f, T *angle) const
    {
        const int n = this->count;
        if (n < 2) {
            if (angle)
                *angle = 0;
            return n ? this->items[0] : TmpPoint<T>();
        }
        const int edges = closed ? n : n - 1;
        auto edgeEnd = [this, n](int e) { return this->items[(e + 1) % n]; };
        auto edgeAngle = [&](int e) {
            const TmpPoint<T> d = edgeEnd(e) - this->items[e];
            return static_cast<T>(std::atan2(d.y, d.x));
        };
        if (f == 1) {
            if (angle)
                *angle = edgeAngle(n - 2);
            return this->items[n - 1];
        }
        const T target = f * length();
        T walked = 0;
        for (int e = 0; e < edges; ++e) {
            const TmpPoint<T> a = this->items[e], b = edgeEnd(e);
            const T len = (b - a).length();
            if (len == 0)
                continue;
            if (walked + len >= target) {
                const T t = (target - walked) / len;
                if (angle)
                    *angle = edgeAngle(e);
                return TmpPoint<T>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            }
            walked += len;
        }
        if (angle)
            *angle = edgeAngle(0);
        return this->items[0];
    }

    void reversePoints()
    {
        for (int i = 0, j = this->count - 1; i < j; ++i, --j) {
            const TmpPoint<T> t = this->items[i];
            this->items[i] = this->items[j];
            this->items[j] = t;
        }
    }

    // Appends other's points and leaves other empty, its storage freed.
    void appendMoved(TmpPolygon &other)
    {
        this->reserve(other.count);
        for (int i = 0; i < other.count; ++i)
            this->append(other.items[i]);
        ::operator delete(other.items);
        other.items = nullptr;
        other.count = other.capacity = 0;
    }

    // Appends the interior points of the cubic c by midpoint subdivision;
    // below the first level it stops once the ends lie within tolerance of
    // each other in x and in y.
    static void flattenBezier(TmpPolygon &out, const TmpPoint<T> c[4], T tolerance, int depth, int maxDepth)
    {
        if (depth <= 0)
            return;
        if (depth < maxDepth && std::fabs(c[3].x - c[0].x) <= tolerance && std::fabs(c[3].y - c[0].y) <= tolerance)
            return;
        TmpPoint<T> l[4], r[4];
        splitHalf(c, l, r);
        flattenBezier(out, l, tolerance, depth - 1, maxDepth);
        out.append(l[3]);
        flattenBezier(out, r, tolerance, depth - 1, maxDepth);
    }

    // Flattens this bezier chain (3n + 1 points) into out: each cubic's
    // start, its subdivision (unless skipStraight and its handles sit on its
    // ends), and finally the last point; out takes the closed flag.
    void flattenBeziers(TmpPolygon &out, T tolerance, int depth, bool skipStraight) const
    {
        for (int i = 0; i + 3 < this->count; i += 3) {
            const TmpPoint<T> *c = this->items + i;
            out.append(c[0]);
            if ((skipStraight && c[1] == c[0] && c[2] == c[3]) || depth <= 0)
                continue;
            TmpPoint<T> l[4], r[4];
            splitHalf(c, l, r);
            flattenBezier(out, l, tolerance, depth - 1, depth);
            out.append(l[3]);
            flattenBezier(out, r, tolerance, depth - 1, depth);
        }
        if (this->count > 0)
            out.append(this->items[this->count - 1]);
        out.closed = closed;
    }

    // The bounding rectangle of the vertices; no vertices leave sides 0 and
    // the valid bit clear. Only the valid bit of out's flags is written.
    void getBounds(FloatRect &out) const
    {
        FloatRect r;
        for (int i = 0; i < this->count; ++i) {
            const TmpPoint<T> &p = this->items[i];
            if (i == 0) {
                r = FloatRect(p.x, p.y, p.x, p.y);
                continue;
            }
            if (p.x < r.left)
                r.left = p.x;
            if (p.y < r.top)
                r.top = p.y;
            if (p.x > r.right)
                r.right = p.x;
            if (p.y > r.bottom)
                r.bottom = p.y;
        }
        out.left = r.left;
        out.top = r.top;
        out.right = r.right;
        out.bottom = r.bottom;
        out.flags = static_cast<uint8_t>((out.flags & ~1) | (r.flags & 1));
    }

    uint8_t closed;

private:
    static void splitHalf(const TmpPoint<T> c[4], TmpPoint<T> l[4], TmpPoint<T> r[4])
    {
        T lx[4], rx[4], ly[4], ry[4];
        const T xs[4] = {c[0].x, c[1].x, c[2].x, c[3].x}, ys[4] = {c[0].y, c[1].y, c[2].y, c[3].y};
        splitBezier(T(0.5), xs, lx, rx);
        splitBezier(T(0.5), ys, ly, ry);
        for (int i = 0; i < 4; ++i) {
            l[i] = TmpPoint<T>(lx[i], ly[i]);
            r[i] = TmpPoint<T>(rx[i], ry[i]);
        }
    }
};

// A list of polygons, each owning its vertices; copies are deep.
template <typename T>
class TmpPolyPolygon : public Array<TmpPolygon<T>> {
    using Base = Array<TmpPolygon<T>>;

public:
    TmpPolyPolygon() = default;
    TmpPolyPolygon(const TmpPolyPolygon &o) : Base() { copyFrom(o); }
    TmpPolyPolygon &operator=(const TmpPolyPolygon &o)
    {
        if (this != &o) {
            freeVertices();
            this->count = 0;
            copyFrom(o);
        }
        return *this;
    }
    ~TmpPolyPolygon() { freeVertices(); }

    // Appends a deep copy holding exactly the source's vertices, with the
    // source's step and closed flag.
    void add(const TmpPolygon<T> &p) { Base::append(p); }
    // The same copy inserted at index 0 (appended to an empty list), or at
    // a row (a negative row or one past the end appends); returns its row.
    int prepend(const TmpPolygon<T> &p) { return insert(0, p); }
    int insert(int row, const TmpPolygon<T> &p) { return Base::insertAt(row, p); }

    // The vertices of all polygons together (0 for an empty list).
    int pointCount() const
    {
        int n = 0;
        for (int i = 0; i < this->count; ++i)
            n += this->items[i].count;
        return n;
    }

    // Appends an empty, open polygon with growth step 100.
    TmpPolygon<T> &addPolygon()
    {
        Base::append(TmpPolygon<T>(false, 0, 100));
        return this->items[this->count - 1];
    }

    // Frees every polygon's vertices; count 0, the list storage stays.
    void removeAll()
    {
        freeVertices();
        this->count = 0;
    }

private:
    void freeVertices()
    {
        for (int i = 0; i < this->count; ++i)
            this->items[i].~TmpPolygon<T>();
    }
    void copyFrom(const TmpPolyPolygon &o)
    {
        if (o.count > 0) {
            ::operator delete(this->items);
            this->items = static_cast<TmpPolygon<T> *>(::operator new(sizeof(TmpPolygon<T>) * o.count));
            for (int i = 0; i < o.count; ++i)
                new (this->items + i) TmpPolygon<T>(o.items[i]);
            this->count = this->capacity = o.count;
        }
        this->step = o.step;
    }
};

// A list of polygon lists destroys every list (and so every polygon's
// vertices) before its own storage.
template <>
inline Array<TmpPolyPolygon<float>>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~TmpPolyPolygon<float>();
    count = 0;
    ::operator delete(items);
}

} // namespace QZ
