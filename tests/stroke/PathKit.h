#pragma once
// Documents of points and bezier paths for the selection, guide and walk
// tests.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <vector>

namespace StrokeTest {

inline QZ::FStroke::Pt *point(QZ::FStroke::Basis &doc, float x, float y)
{
    auto *p = new QZ::FStroke::Pt(x, y);
    doc.link(p);
    return p;
}

// A path of n segments along y = y0 from x = 0, 10 units each; handles a
// third of the way in from each end. With closed, the last segment ends at
// the first point. Units in path order.
inline std::vector<QZ::FStroke::UnitBez *> path(QZ::FStroke::Basis &doc, int n, float y0 = 0, bool closed = false)
{
    using namespace QZ::FStroke;
    std::vector<UnitBez *> units;
    Pt *first = point(doc, 0, y0);
    Pt *start = first;
    for (int i = 0; i < n; ++i) {
        const float x = 10.0f * i;
        Pt *h1 = point(doc, x + 3, y0 + 2), *h2 = point(doc, x + 7, y0 + 2);
        Pt *end = closed && i == n - 1 ? first : point(doc, x + 10, y0);
        auto *u = new UnitBez(start, h1, h2, end);
        doc.link(u);
        if (!units.empty())
            units.back()->linkAfter(u);
        units.push_back(u);
        start = end;
    }
    if (closed && n > 0) {
        units.back()->pathNext = units.front();
        units.front()->pathPrev = units.back();
    }
    return units;
}

// A 1 x 1 mesh over (x, y, w, h): corners, nodes and, with handles, the
// handles into the cell at thirds.
inline QZ::FStroke::UnitMesh *squareMesh(QZ::FStroke::Basis &doc, float x, float y, float w, float h, bool handles)
{
    using namespace QZ::FStroke;
    auto *m = new UnitMesh(1, 1, &doc);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i)
        m->setPoint(i, point(doc, xs[i], ys[i]), false);
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j) {
            const float nx = x + j * w, ny = y + i * h;
            const int s = m->nodeSlot(i, j);
            m->setPoint(s, point(doc, nx, ny), false);
            if (!handles)
                continue;
            m->setPoint(s + (i ? UnitMesh::HandleUp : UnitMesh::HandleDown), point(doc, nx, ny + (i ? -h : h) / 3),
                        false);
            m->setPoint(s + (j ? UnitMesh::HandleLeft : UnitMesh::HandleRight),
                        point(doc, nx + (j ? -w : w) / 3, ny), false);
        }
    doc.link(m);
    return m;
}

// Points in the slots of a mesh unit (kind 260): corners 0 to 3, then each
// node with its four handle slots; empty slots allowed.
class SlotMesh : public QZ::FStroke::Unit {
public:
    explicit SlotMesh(const std::vector<QZ::FStroke::Pt *> &slots) : pts(slots)
    {
        for (QZ::FStroke::Pt *p : pts)
            if (p)
                p->addReferrer(this);
    }
    int32_t kind() const override { return QZ::FStroke::KindUnitMesh; }
    QZ::FStroke::Pt *point(int i) const override
    {
        return i >= 0 && i < static_cast<int>(pts.size()) ? pts[i] : nullptr;
    }
    int pointCount() const override { return static_cast<int>(pts.size()); }
    void collectPoints(QZ::FStroke::ObjectList &list) override
    {
        for (QZ::FStroke::Pt *p : pts)
            if (p)
                list.append(p);
    }
    std::vector<QZ::FStroke::Pt *> pts;
};

} // namespace StrokeTest
