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
    const QZ::TmpPoint<float> corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    Pt *nodes[4];
    for (int i = 0; i < 4; ++i) {
        nodes[i] = new Pt(corners[i].x, corners[i].y);
        doc.link(nodes[i]);
    }
    std::vector<UnitBez *> units;
    for (int i = 0; i < 4; ++i) {
        const QZ::TmpPoint<float> a = corners[i], z = corners[(i + 1) % 4];
        auto *h1 = new Pt(a.x + (z.x - a.x) / 3, a.y + (z.y - a.y) / 3);
        auto *h2 = new Pt(a.x + 2 * (z.x - a.x) / 3, a.y + 2 * (z.y - a.y) / 3);
        doc.link(h1);
        doc.link(h2);
        auto *u = new UnitBez(nodes[i], h1, h2, nodes[(i + 1) % 4]);
        if (i == 0)
            u->setAttr(attr, 0);
        doc.link(u);
        if (!units.empty())
            units.back()->linkAfter(u);
        units.push_back(u);
    }
    units.back()->pathNext = units.front();
    units.front()->pathPrev = units.back();
    units.front()->markChanged();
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
