#pragma once
// A stroke document with a drafter that keeps its steps and readouts, for
// driving the shape commands, and readers of the paths they made.
#include "framework/core/BuffArc.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselReadouts.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ShapeKit {

using PointF = QZ::TmpPoint<float>;

// Room for the steps is reserved, so that taking one never allocates.
class KeepingDrafter : public QZ::FStroke::Drafter {
public:
    KeepingDrafter() { steps.reserve(64); }
    ~KeepingDrafter() override
    {
        for (QZ::FStroke::UndoAry *s : steps)
            delete s;
    }
    void takeUndo(void *, QZ::FStroke::UndoAry *step) override { steps.push_back(step); }
    // Undoes and drops every step, the newest first.
    void undoAll()
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            (*it)->Do();
            delete *it;
        }
        steps.clear();
    }
    void captureMouse(void *) override { ++captures; }
    void releaseMouse(void *) override { ++releases; }
    void resetInfo() override
    {
        points.clear();
        values.clear();
    }
    void setPointInfo(const PointF &p, int32_t kind) override { points[kind] = p; }
    void setInfo(QZ::PinselInfo *taken) override
    {
        std::unique_ptr<QZ::PinselInfo> info(taken);
        if (auto *p = dynamic_cast<QZ::Pinsel::InfoPoint *>(taken))
            points[p->kind()] = PointF(p->x, p->y);
        else if (auto *r = dynamic_cast<QZ::Pinsel::InfoR *>(taken))
            values[r->kind()] = r->value;
        else if (auto *d = dynamic_cast<QZ::Pinsel::InfoDegree *>(taken))
            values[d->kind()] = d->value;
    }

    std::vector<QZ::FStroke::UndoAry *> steps;
    int captures = 0, releases = 0;
    std::map<int, PointF> points;
    std::map<int, float> values;
};

// A document the drafter edits, holding one selected segment from the start.
struct Doc {
    Doc()
    {
        QZ::FStroke::Pt *p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = new QZ::FStroke::Pt(500.0f + i, 500.0f);
            doc.link(p[i]);
        }
        old = new QZ::FStroke::UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(old);
        delete doc.select(old, true, true);
        doc.editable = 1;
        drafter.setBasis(&doc);
    }
    ~Doc() { drafter.setBasis(nullptr); }

    std::string record()
    {
        QZ::BuffArc arc;
        doc.save(arc);
        return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
    }
    std::vector<QZ::FStroke::Base *> selection() const
    {
        return std::vector<QZ::FStroke::Base *>(doc.selection.begin(), doc.selection.end());
    }
    // The segments made by the last commit: the selection, in order.
    std::vector<QZ::FStroke::UnitBez *> made() const
    {
        std::vector<QZ::FStroke::UnitBez *> out;
        for (QZ::FStroke::Base *b : doc.selection)
            out.push_back(static_cast<QZ::FStroke::UnitBez *>(b));
        return out;
    }

    QZ::FStroke::Basis doc;
    KeepingDrafter drafter;
    QZ::FStroke::UnitBez *old;
    int view = 0;
};

// The control points of segments, four each.
inline std::vector<PointF> controls(const std::vector<QZ::FStroke::UnitBez *> &units)
{
    std::vector<PointF> out;
    for (auto *u : units)
        for (int i = 0; i < 4; ++i)
            out.push_back(u->points[i]->position);
    return out;
}

// Whether the segments form one path in order, closed or open.
inline bool isPath(const std::vector<QZ::FStroke::UnitBez *> &units, bool closed)
{
    const size_t n = units.size();
    for (size_t i = 0; i + 1 < n; ++i)
        if (units[i]->pathNextObject() != units[i + 1] || units[i + 1]->pathPrevObject() != units[i] ||
            units[i]->points[3] != units[i + 1]->points[0])
            return false;
    if (n == 0)
        return true;
    QZ::FStroke::Base *wantNext = closed ? units[0] : nullptr;
    QZ::FStroke::Base *wantPrev = closed ? units[n - 1] : nullptr;
    return units[n - 1]->pathNextObject() == wantNext && units[0]->pathPrevObject() == wantPrev &&
           (!closed || units[n - 1]->points[3] == units[0]->points[0]);
}

} // namespace ShapeKit
