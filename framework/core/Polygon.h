#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

namespace QZ {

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

    // The vertices of all polygons together (0 for an empty list).
    int pointCount() const
    {
        int n = 0;
        for (int i = 0; i < this->count; ++i)
            n += this->items[i].count;
        return n;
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
