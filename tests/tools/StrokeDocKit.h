#pragma once
// Small stroke documents for the tool tests: a bezier path of n segments
// and a 1 x 1 mesh unit, linked into a document.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <vector>

namespace StrokeDocKit {

inline QZ::FStroke::Pt *point(QZ::FStroke::Basis &doc, float x, float y)
{
    auto *p = new QZ::FStroke::Pt(x, y);
    doc.link(p);
    return p;
}

// n segments along y = y0 from x = 0, 10 units each, handles 2 units up;
// units in path order.
inline std::vector<QZ::FStroke::UnitBez *> path(QZ::FStroke::Basis &doc, int n, float y0 = 0)
{
    using namespace QZ::FStroke;
    std::vector<UnitBez *> units;
    Pt *start = point(doc, 0, y0);
    for (int i = 0; i < n; ++i) {
        const float x = 10.0f * i;
        Pt *h1 = point(doc, x + 3, y0 + 2), *h2 = point(doc, x + 7, y0 + 2);
        Pt *end = point(doc, x + 10, y0);
        auto *u = new UnitBez(start, h1, h2, end);
        doc.link(u);
        if (!units.empty())
            units.back()->linkAfter(u);
        units.push_back(u);
        start = end;
    }
    return units;
}

// A 1 x 1 mesh over (x, y, w, h) with its corners and nodes.
inline QZ::FStroke::UnitMesh *squareMesh(QZ::FStroke::Basis &doc, float x, float y, float w, float h)
{
    using namespace QZ::FStroke;
    auto *m = new UnitMesh(1, 1, &doc);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, point(doc, xs[i], ys[i]), false);
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j)
            m->setPoint(m->nodeSlot(i, j), point(doc, x + j * w, y + i * h), false);
    doc.link(m);
    return m;
}

} // namespace StrokeDocKit
