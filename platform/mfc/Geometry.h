/*
 * Gives points, sizes and rectangles value arithmetic by deriving from the plain Win32 structures
 * and adding no data. CRect keeps its edges as given, even reversed; its emptiness test decides
 * how intersection and union treat them, and NormalizeRect puts them in order. The binary
 * operators return new values, while the compound ones change the object in place and return
 * nothing. The mixed operators of CPoint are defined further down, once the classes they return
 * are complete.
 */
#pragma once
// CPoint, CSize and CRect: the Win32 structures with value operations. The
// rectangle rules are those of the Win32 rectangle functions (right and
// bottom exclusive; an empty rectangle has no area and unions ignore it),
// computed here so that the portable part needs no Win32 call.
#include "platform/mfc/Types.h"

class CSize;
class CRect;

class CPoint : public tagPOINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int ix, int iy) { x = ix; y = iy; }
    CPoint(POINT p) { x = p.x; y = p.y; }
    CPoint(SIZE s) { x = s.cx; y = s.cy; }
    // Low word x, high word y (signed), as in mouse messages.
    explicit CPoint(DWORD packed)
    {
        // The cast to SHORT restores the sign: 0xFFFE0003 gives x 3 and y -2, where the bare high
        // word would give 65534.
        x = static_cast<SHORT>(LOWORD(packed));
        y = static_cast<SHORT>(HIWORD(packed));
    }

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    void operator+=(SIZE s) { Offset(s); }
    void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
    void operator+=(POINT p) { Offset(p); }
    void operator-=(POINT p) { Offset(-p.x, -p.y); }
    inline CPoint operator+(SIZE s) const;
    inline CPoint operator-(SIZE s) const;
    inline CPoint operator+(POINT p) const;
    inline CSize operator-(POINT p) const;
    CPoint operator-() const { return CPoint(-x, -y); }
    inline CRect operator+(const RECT *r) const;
    inline CRect operator-(const RECT *r) const;
};

class CSize : public tagSIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
    CSize(POINT p) { cx = p.x; cy = p.y; }
    explicit CSize(DWORD packed)
    {
        cx = static_cast<SHORT>(LOWORD(packed));
        cy = static_cast<SHORT>(HIWORD(packed));
    }

    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    void operator+=(SIZE s) { cx += s.cx; cy += s.cy; }
    void operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
    CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

inline CPoint CPoint::operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
inline CPoint CPoint::operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
inline CPoint CPoint::operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
inline CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

class CRect : public tagRECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT &r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
    CRect(const RECT *r) { *this = CRect(*r); }
    // The far corner lies at p plus s, just outside: (10, 20) with 30 by 40 gives right 40 and
    // bottom 60.
    CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
    CRect(POINT topLeft, POINT bottomRight)
    {
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // A view onto left and top themselves, not a copy, so assigning to it moves that corner and
    // leaves the other. It relies on CPoint holding just x and y, laid out like two neighbouring
    // edges.
    CPoint &TopLeft() { return *reinterpret_cast<CPoint *>(&left); }
    CPoint &BottomRight() { return *reinterpret_cast<CPoint *>(&right); }
    const CPoint &TopLeft() const { return *reinterpret_cast<const CPoint *>(&left); }
    const CPoint &BottomRight() const { return *reinterpret_cast<const CPoint *>(&right); }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -3 and 0 give
    // -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Reversed edges count as empty too. A rectangle with all four edges at 5 is empty but not
    // null.
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With left 0 and right 10, x 0 is inside and x 10 is not. Reversed edges contain no point
    // until NormalizeRect has run.
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(const RECT *r) { *this = CRect(*r); }
    BOOL EqualRect(const RECT *r) const
    {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }

    // Both sides move, so the width grows by twice dx: 10 to 20 inflated by 2 becomes 8 to 22.
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The fields of r are four separate margins here, not a place.
    void InflateRect(const RECT *r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the edges from crossing: 0 to 10 deflated by 6 ends as 6 to 4, which
    // IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(const RECT *r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Each axis is put in order by itself: {10, 0, 2, 5} becomes {2, 0, 10, 5}.
    void NormalizeRect()
    {
        if (left > right) {
            const LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    // FALSE, leaving an all-zero rectangle, when they do not overlap.
    BOOL IntersectRect(const RECT *a, const RECT *b)
    {
        // Takes the larger of the near edges and the smaller of the far ones. The result is built
        // in a local first because operator&= passes this object as a. {0, 0, 10, 10} and {5, 5,
        // 20, 20} give {5, 5, 10, 10}.
        const CRect r(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
                      a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
        if (r.IsRectEmpty() || CRect(*a).IsRectEmpty() || CRect(*b).IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // Empty operands are ignored; FALSE when both are empty.
    BOOL UnionRect(const RECT *a, const RECT *b)
    {
        const bool ea = CRect(*a).IsRectEmpty(), eb = CRect(*b).IsRectEmpty();
        if (ea && eb) {
            SetRectEmpty();
            return FALSE;
        }
        if (ea) {
            *this = CRect(*b);
            return TRUE;
        }
        if (eb) {
            *this = CRect(*a);
            return TRUE;
        }
        // The smallest rectangle around both, including ground that belongs to neither. All four
        // values are worked out before SetRect stores the first, so a may be this object, as in
        // operator|=.
        SetRect(a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom);
        return TRUE;
    }

    bool operator==(const RECT &r) const { return EqualRect(&r) != 0; }
    bool operator!=(const RECT &r) const { return !EqualRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    // The BOOL is dropped; no overlap shows as an all-zero rectangle.
    void operator&=(const RECT &r) { IntersectRect(this, &r); }
    void operator|=(const RECT &r) { UnionRect(this, &r); }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s); return r; }
    CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
    CRect operator&(const RECT &o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT &o) const { CRect r; r.UnionRect(this, &o); return r; }
};

inline CRect CPoint::operator+(const RECT *r) const { return CRect(*r) + *this; }
// The rectangle is moved back by the point, not the reverse: {10, 10, 20, 20} with point (2, 3)
// gives {8, 7, 18, 17}.
inline CRect CPoint::operator-(const RECT *r) const { return CRect(*r) - *this; }
