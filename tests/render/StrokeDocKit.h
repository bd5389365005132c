#pragma once
// Path layers for the lazy-redraw tests: an RGB layer with an alpha mask
// and a path document holding filled rectangles.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/render/StrokeViewTmp.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tiles/Plane8.h"

#include <memory>
#include <vector>

namespace StrokeDocTest {

inline std::unique_ptr<QZ::FBitmapRGB> pathLayer(int w, int h)
{
    auto b = std::make_unique<QZ::FBitmapRGB>(w, h, 0, 8, true);
    b->createAlphaMask(0, 8);
    b->attachStrokeDoc(-1);
    return b;
}

// A path of straight segments through the points, closed back to the first
// one when asked, painted by attr: handles a third of the way in from each
// end, or on the ends themselves.
inline void addStraightPath(QZ::FStroke::Basis &doc, const std::vector<QZ::TmpPoint<float>> &points,
                            QZ::FStroke::Attr *attr, bool closed, bool handlesAtThirds)
{
    using namespace QZ::FStroke;
    std::vector<Pt *> nodes;
    for (const QZ::TmpPoint<float> &p : points) {
        nodes.push_back(new Pt(p.x, p.y));
        doc.link(nodes.back());
    }
    const size_t n = nodes.size(), segments = closed ? n : n - 1;
    std::vector<UnitBez *> units;
    for (size_t i = 0; i < segments; ++i) {
        const QZ::TmpPoint<float> a = points[i], z = points[(i + 1) % n];
        const QZ::TmpPoint<float> d = z - a;
        auto *h1 = handlesAtThirds ? new Pt(a.x + d.x / 3, a.y + d.y / 3) : new Pt(a.x, a.y);
        auto *h2 = handlesAtThirds ? new Pt(a.x + 2 * d.x / 3, a.y + 2 * d.y / 3) : new Pt(z.x, z.y);
        doc.link(h1);
        doc.link(h2);
        auto *u = new UnitBez(nodes[i], h1, h2, nodes[(i + 1) % n]);
        if (i == 0)
            u->setAttr(attr, 0);
        doc.link(u);
        if (!units.empty())
            units.back()->linkAfter(u);
        units.push_back(u);
    }
    if (closed) {
        units.back()->pathNext = units.front();
        units.front()->pathPrev = units.back();
    }
    units.front()->markChanged();
}

// A closed rectangle path of straight segments filled with (r, g, b).
inline void addRect(QZ::FStroke::Basis &doc, float l, float t, float r, float b, uint8_t red, uint8_t green,
                    uint8_t blue)
{
    using namespace QZ::FStroke;
    QZ::FColor c;
    c.kind = 2;
    c.red = static_cast<uint16_t>(red * 257);
    c.green = static_cast<uint16_t>(green * 257);
    c.blue = static_cast<uint16_t>(blue * 257);
    auto *attr = new AttrColor(nullptr, new CatColor(c), 1.0f);
    doc.link(attr);
    addStraightPath(doc, {{l, t}, {r, t}, {r, b}, {l, b}}, attr, true, true);
}

// Every sample of the alpha mask and the three planes, plane after plane.
inline std::vector<uint8_t> pixels(QZ::FBitmap &b)
{
    std::vector<uint8_t> out;
    QZ::Plane8 p(b.width, b.height, 0);
    QZ::FBitmap *planes[4] = {b.alphaMask, b.childAt(0), b.childAt(1), b.childAt(2)};
    for (QZ::FBitmap *plane : planes) {
        plane->readRect8(QZ::TmpPoint<int>(0, 0), QZ::TmpPoint<int>(0, 0), b.width, b.height, p);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                out.push_back(p.getValue(QZ::TmpPoint<int>(x, y)));
    }
    return out;
}

} // namespace StrokeDocTest
