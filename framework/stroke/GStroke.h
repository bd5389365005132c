#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

// Float outline shape shown over a bitmap (lines, ovals, polygons, bezier
// chains). Bitmaps and caches hold shapes by pointer and delete them
// through the virtual destructor. A shape reports its kind, a hash and
// equality (so that a display can keep shapes that did not change), its
// bounds, the document area it covers at a display scale, a copy, and moves.
// Anchored shapes are in display units relative to the anchor, so they keep
// their size on screen at every zoom.
//
// The base's own operations stay inline: libraries below the vector model
// hold and delete shapes without linking it.
class GStroke {
public:
    GStroke() : shapeId(-1), anchor(0, 0), anchored(0) {}
    GStroke(const GStroke &) = default;
    GStroke &operator=(const GStroke &) = default;
    virtual ~GStroke() = default;

    virtual int32_t kind() const = 0;
    virtual int32_t hash() const = 0;
    // Asked only of a shape of the same kind.
    virtual bool equals(const GStroke &) const { return true; }
    // Document area covered at scale display units per document unit.
    virtual FloatRect &displayBounds(FloatRect &out, float scale) const
    {
        bounds(out);
        if (!anchored)
            return out;
        if (out.isValid())
            out = FloatRect(out.left / scale + anchor.x, out.top / scale + anchor.y, out.right / scale + anchor.x,
                            out.bottom / scale + anchor.y);
        else
            out = FloatRect(anchor.x, anchor.y, anchor.x, anchor.y);
        return out;
    }
    virtual FloatRect &bounds(FloatRect &out) const
    {
        out = FloatRect();
        return out;
    }
    // The copy has shapeId -1 and no anchor.
    virtual GStroke *clone() const = 0;
    virtual void translate(const TmpPoint<float> &) {}

    // Where a point of the shape lands on a display at scale s with
    // document origin at position: an anchored shape's points are display
    // units around its anchor (document units). Not rounded.
    TmpPoint<float> place(const TmpPoint<float> &p, float s, const TmpPoint<float> *position) const
    {
        TmpPoint<float> q = anchored ? TmpPoint<float>(p.x + s * anchor.x, p.y + s * anchor.y)
                                     : TmpPoint<float>(s * p.x, s * p.y);
        if (position)
            q += *position;
        return q;
    }

    int32_t shapeId;
    TmpPoint<float> anchor;
    uint8_t anchored;
};

// Coordinates truncated toward zero for the hashes; values outside int32
// (and NaN) count as 0.
int32_t truncForHash(float v);

class GStrokeLine : public GStroke {
public:
    GStrokeLine(const TmpPoint<float> &a, const TmpPoint<float> &b) : p0(a), p1(b) {}
    int32_t kind() const override { return 3; }
    int32_t hash() const override;
    bool equals(const GStroke &other) const override;
    // (p0, p1) as they are: a line drawn right to left has left > right.
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override { return new GStrokeLine(p0, p1); }
    void translate(const TmpPoint<float> &offset) override;

    TmpPoint<float> p0;
    TmpPoint<float> p1;
};

class GStrokeOval : public GStroke {
public:
    GStrokeOval(const FloatRect &r, uint8_t style) : rect(r), styleFlag(style) {}
    int32_t kind() const override { return 4; }
    int32_t hash() const override;
    // Two invalid rectangles are equal whatever their sides.
    bool equals(const GStroke &other) const override;
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override { return new GStrokeOval(rect, styleFlag); }
    // An invalid rectangle becomes the degenerate one at the offset.
    void translate(const TmpPoint<float> &offset) override;

    FloatRect rect;
    uint8_t styleFlag;
};

class GStrokeRect : public GStrokeOval {
public:
    GStrokeRect(const FloatRect &r, uint8_t style) : GStrokeOval(r, style) {}
    int32_t kind() const override { return 5; }
    int32_t hash() const override { return GStrokeOval::hash() + 1; }
    GStroke *clone() const override { return new GStrokeRect(rect, styleFlag); }
};

class GStrokePolygon : public GStroke, public TmpPolygon<float> {
public:
    // Empty, growth step 100.
    GStrokePolygon(uint8_t style, bool isClosed);
    // The source's points (capacity = count), growth step and closed flag.
    GStrokePolygon(const TmpPolygon<float> &points, uint8_t style);
    int32_t kind() const override { return 6; }
    int32_t hash() const override;
    // Style, count and points; the closed flag is not compared.
    bool equals(const GStroke &other) const override;
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override { return new GStrokePolygon(*this, styleFlag); }
    void translate(const TmpPoint<float> &offset) override { TmpPolygon<float>::offset(offset); }

    uint8_t styleFlag;
};

// Control points of a cubic bezier chain (3n + 1 points).
class GStrokeBezier : public GStrokePolygon {
public:
    GStrokeBezier(uint8_t style, bool isClosed) : GStrokePolygon(style, isClosed) {}
    GStrokeBezier(const TmpPolygon<float> &points, uint8_t style) : GStrokePolygon(points, style) {}
    int32_t kind() const override { return 9; }
    int32_t hash() const override { return GStrokePolygon::hash() + 9; }
    GStroke *clone() const override { return new GStrokeBezier(*this, styleFlag); }
};

class GStrokePolyPolygon : public GStroke, public TmpPolyPolygon<float> {
public:
    explicit GStrokePolyPolygon(uint8_t style) : styleFlag(style) {}
    GStrokePolyPolygon(const TmpPolyPolygon<float> &polygons, uint8_t style)
        : TmpPolyPolygon<float>(polygons), styleFlag(style)
    {
    }
    int32_t kind() const override { return 7; }
    int32_t hash() const override;
    // Polygons pairwise with equal counts and points.
    bool equals(const GStroke &other) const override;
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override { return new GStrokePolyPolygon(*this, styleFlag); }
    void translate(const TmpPoint<float> &offset) override;

    uint8_t styleFlag;
};

class GStrokeLines : public GStroke, public TmpPolygon<float> {
public:
    // Empty and open; a negative growth means 16.
    explicit GStrokeLines(int32_t grow);
    int32_t kind() const override { return 11; }
    int32_t hash() const override { return count + 11; }
    bool equals(const GStroke &other) const override;
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override;
    void translate(const TmpPoint<float> &offset) override { TmpPolygon<float>::offset(offset); }

    int32_t growth;

protected:
    void copyPointsTo(GStrokeLines &c) const;
};

class GStrokeBeziers : public GStrokeLines {
public:
    explicit GStrokeBeziers(int32_t grow) : GStrokeLines(grow) {}
    int32_t kind() const override { return 12; }
    int32_t hash() const override { return count + 12; }
    GStroke *clone() const override;
};

// Node squares of a guide table's markers: size is the side of a square in
// display units.
class GStrokeActualKnots : public GStroke {
public:
    // A negative growth means 16.
    GStrokeActualKnots(float side, uint8_t isFilled, int32_t grow);
    int32_t kind() const override { return 10; }
    int32_t hash() const override;
    bool equals(const GStroke &other) const override;
    // The positions' box scaled by scale, then widened by size / 2 / scale.
    FloatRect &displayBounds(FloatRect &out, float scale) const override;
    GStroke *clone() const override;
    void translate(const TmpPoint<float> &offset) override { positions.offset(offset); }

    uint8_t filled;
    TmpPolygon<float> positions; // closed stays 0
    float size;
    int32_t growth;
};

// A text label shown by editing aids; usually anchored, so it keeps its
// size on screen.
class GStrokeString : public GStroke, public String {
public:
    GStrokeString(const char *text, const TmpPoint<float> &at) : String(text), position(at) {}
    int32_t kind() const override { return 8; }
    int32_t hash() const override;
    // Positions exactly equal, texts equal ignoring case.
    bool equals(const GStroke &other) const override;
    // (0, 0, width - 1, height - 1) of the text as the environment measures it.
    FloatRect &bounds(FloatRect &out) const override;
    GStroke *clone() const override { return new GStrokeString(c_str(), position); }
    void translate(const TmpPoint<float> &offset) override { position += offset; }

    TmpPoint<float> position;
};

} // namespace QZ
