#pragma once
// Road documents for the road tests: paths of straight bezier segments
// carrying road attributes, a recording render stroke, and a pass of the
// document walk into a bitmap target with pixel probes.
#include "tests/render/StrokeDocKit.h"

#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/Basis.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace RoadTest {

using FP = QZ::TmpPoint<float>;
using IP = QZ::TmpPoint<int>;

// A road attribute of a category, band style, its fill in a colour of its
// own (0x00BBGGRR), linked into the document.
inline QZ::FStroke::AttrRoad *road(QZ::FStroke::Basis &doc, int category, float width, uint32_t fill)
{
    auto *r = new QZ::FStroke::AttrRoad(category, 0);
    r->width = width;
    r->colour1 = fill;
    doc.link(r);
    return r;
}

// A path through the points of straight segments (handles on their ends),
// closed back to the first point when asked, painted by attr.
inline void addPath(QZ::FStroke::Basis &doc, std::initializer_list<FP> pts, QZ::FStroke::Attr *attr,
                    bool closed = false)
{
    StrokeDocTest::addStraightPath(doc, std::vector<FP>(pts), attr, closed, false);
}

// The chain of control points of straight segments through the points.
inline QZ::TmpPolygon<float> chain(std::initializer_list<FP> pts, bool closed = false)
{
    QZ::TmpPolygon<float> c(closed, 0, 16);
    const FP *previous = nullptr;
    for (const FP &p : pts) {
        if (previous) {
            c.append(*previous);
            c.append(p);
        }
        c.append(p);
        previous = &p;
    }
    return c;
}

// One document drawn by the walk into a w x h bitmap target at a scale,
// with its grid over the whole target.
struct Pass {
    Pass(QZ::FStroke::Basis &doc, int w, int h, float scale = 1.0f) : target(nullptr, w, h, IP(0, 0), scale, nullptr)
    {
        const QZ::FloatRect clip(-1, -1, w / scale + 1, h / scale + 1);
        doc.renderUnits(target, nullptr, nullptr, &clip, -1);
    }
    // The accumulator's colour (0x00BBGGRR) where something covers the
    // pixel fully; -1 where it is not fully covered.
    long at(int x, int y) const
    {
        const IP p(x, y);
        if (target.coverage.getValue(p) != 255)
            return -1;
        return static_cast<long>(target.colour.planes[0].getValue(p)) |
               static_cast<long>(target.colour.planes[1].getValue(p)) << 8 |
               static_cast<long>(target.colour.planes[2].getValue(p)) << 16;
    }
    // Whether any pixel of the rectangle has the colour.
    bool anyIn(int l, int t, int r, int b, long colour) const
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (at(x, y) == colour)
                    return true;
        return false;
    }
    QZ::RenderStrokeFBitmap target;
};

// The slots a road reaches, as plain records.
struct Stroke {
    std::string slot; // "polyline", "segment", "fill", "coverage"
    QZ::TmpPolygon<float> points{false, 0, 16};
    long colour = -1; // 0x00BBGGRR of the category's high bytes
    float width = 0, opacity = 0;
    int flag = 0; // device pixels, or fill separately
    bool protect = false;
};

inline long colourOf(const QZ::FStroke::Cat *cat)
{
    if (!cat || cat->kind() != QZ::FStroke::Cat::KindColor)
        return -1;
    const auto *c = static_cast<const QZ::FStroke::CatColor *>(cat);
    return (c->red >> 8) | (c->green >> 8) << 8 | static_cast<long>(c->blue >> 8) << 16;
}

class Recorder : public QZ::FStroke::RenderStroke {
public:
    Recorder() : RenderStroke(0) { setTargetSize(400, 400); }
    void polyline(void *, uint8_t device, const QZ::TmpPolygon<float> &line, float width, const QZ::FStroke::Cat *cat,
                  float, int, const QZ::Plane8 *protect, const QZ::TmpPoint<int> *) override
    {
        Stroke s;
        s.slot = "polyline";
        s.points.appendAll(line);
        s.points.closed = line.closed;
        s.colour = colourOf(cat);
        s.width = width;
        s.flag = device;
        s.protect = protect != nullptr;
        strokes.push_back(s);
    }
    void segment(void *, uint8_t device, const FP &from, const FP &to, float width, const QZ::FStroke::Cat *cat, float,
                 int, const QZ::Plane8 *, const QZ::TmpPoint<int> *) override
    {
        Stroke s;
        s.slot = "segment";
        s.points.append(from);
        s.points.append(to);
        s.colour = colourOf(cat);
        s.width = width;
        s.flag = device;
        strokes.push_back(s);
    }
    void fillPolygons(void *, const QZ::TmpPolyPolygon<float> &list, const QZ::FStroke::Cat *cat, float opacity,
                      uint8_t separately) override
    {
        for (int i = 0; i < list.count; ++i) {
            Stroke s;
            s.slot = "fill";
            s.points.appendAll(list.items[i]);
            s.colour = colourOf(cat);
            s.opacity = opacity;
            s.flag = separately;
            strokes.push_back(s);
        }
    }
    void fillCoverage(void *, const QZ::Plane8 &, const IP &, const QZ::FStroke::Cat *cat, float opacity) override
    {
        Stroke s;
        s.slot = "coverage";
        s.colour = colourOf(cat);
        s.opacity = opacity;
        strokes.push_back(s);
    }
    std::vector<Stroke> of(const std::string &slot, long colour = -2) const
    {
        std::vector<Stroke> out;
        for (const Stroke &s : strokes)
            if (s.slot == slot && (colour == -2 || s.colour == colour))
                out.push_back(s);
        return out;
    }
    std::vector<Stroke> strokes;
};

} // namespace RoadTest
