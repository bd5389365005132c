// Align and distribute: every active path moves as one rigid group.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"

#include <algorithm>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// A path is held by its head and the box around its curve points. arrangeActive builds one group
// per active path, sorts the groups where the spacing depends on order, works out one offset per
// group from its box and the frame, and then shifts every point of that path by it.
struct Group {
    Unit *unit;
    FloatRect box;
};

} // namespace

// A null frame means the groups are arranged within their own joint box. The result is null when
// there is nothing to arrange, when no group has to move, or when wantUndo is false; otherwise the
// caller owns it.
UndoAry *Basis::arrangeActive(int32_t type, const FloatRect *frame, bool wantUndo)
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    if (units.count == 0)
        return nullptr;

    // One group per path, through its head, whichever of its segments was
    // picked.
    Array<Group> groups(0, 1000);
    ObjectList heads(0, 64);
    FloatRect selectionBox;
    for (int i = 0; i < units.count; ++i) {
        Unit *head = static_cast<Unit *>(units[i]->pathHead());
        if (!head || !head->isUnit() || heads.find(head) >= 0)
            continue;
        // The find above only catches the same head object. This test also catches a different
        // object that belongs to a path already listed, which would otherwise be moved twice.
        bool same = false;
        for (int k = 0; k < heads.count && !same; ++k)
            same = heads[k]->inSamePath(head);
        if (same)
            continue;
        heads.append(head);
        TmpPolyPolygon<float> curves;
        head->curves(curves, false, true, true);
        FloatRect box;
        for (int p = 0; p < curves.count; ++p)
            for (int q = 0; q < curves[p].count; ++q) {
                const TmpPoint<float> &v = curves[p][q];
                // Each point joins as a rectangle of zero size, so the box ends up spanning the
                // extremes of all points. With no points it keeps its initial state, and the
                // validity test below keeps it out of selectionBox.
                box.unite(FloatRect(v.x, v.y, v.x, v.y));
            }
        groups.append(Group{head, box});
        if (box.isValid())
            selectionBox.unite(box);
    }

    const FloatRect F = frame ? *frame : selectionBox;
    if (!F.isValid() || groups.count == 0)
        return nullptr;
    const float cx = (F.left + F.right) / 2, cy = (F.top + F.bottom) / 2;
    const int n = groups.count;
    // Distribution hands out places by index, so the groups must first stand in the order of their
    // centres. The align types treat each group alone and need no order.
    if (type == 7 || type == 9)
        std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            return (a.box.top + a.box.bottom) / 2 < (b.box.top + b.box.bottom) / 2;
        });
    else if (type == 8 || type == 10)
        std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            return (a.box.left + a.box.right) / 2 < (b.box.left + b.box.right) / 2;
        });
    // These refer into the array, so they must be taken after the sort.
    const FloatRect &first = groups[0].box, &last = groups[n - 1].box;

    float pos = 0, gap = 0, end = 0;
    if (type == 7 || type == 8) {
        const bool v = type == 7;
        float S = 0;
        for (const Group &g : groups)
            S += v ? g.box.bottom - g.box.top : g.box.right - g.box.left;
        const float lo = v ? F.top : F.left, hi = v ? F.bottom : F.right;
        pos = lo;
        // A single group has no gap to share and is centred. Otherwise the free space is split
        // evenly: sizes 10, 20 and 30 in a frame from 0 to 100 leave 40, so the gap is 20 and the
        // groups start at 0, 30 and 70. Groups larger than the frame in total give a negative gap
        // and overlap.
        if (n == 1)
            pos = lo + (hi - lo - S) / 2;
        else
            gap = (hi - lo - S) / static_cast<float>(n - 1);
    } else if (type == 9 || type == 10) {
        const bool v = type == 9;
        const float fl = v ? first.top : first.left, fh = v ? first.bottom : first.right;
        const float ll = v ? last.top : last.left, lh = v ? last.bottom : last.right;
        // With a frame the outer groups touch its edges: for 0 to 100, a first group 20 high and a
        // last one 10 high, the centres run from 10 to 95. Without a frame the outer groups stay
        // where they are.
        if (frame) {
            pos = (v ? F.top : F.left) + (fh - fl) / 2;
            end = (v ? F.bottom : F.right) - (lh - ll) / 2;
        } else {
            pos = (fl + fh) / 2;
            end = (ll + lh) / 2;
        }
        if (n == 1)
            pos = end = v ? cy : cx;
    }

    std::unique_ptr<UndoAry> result(new UndoAry);
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        const FloatRect &b = groups[i].box;
        float dx = 0, dy = 0;
        switch (type) {
        case 1: dy = F.top - b.top; break;
        case 2: dy = F.bottom - b.bottom; break;
        case 3: dx = F.left - b.left; break;
        case 4: dx = F.right - b.right; break;
        case 5: dy = cy - (b.top + b.bottom) / 2; break;
        case 6: dx = cx - (b.left + b.right) / 2; break;
        case 7:
            dy = pos - b.top;
            // The cursor advances even if this group turns out not to move, since it still takes
            // up its space.
            pos += (b.bottom - b.top) + gap;
            break;
        case 8:
            dx = pos - b.left;
            pos += (b.right - b.left) + gap;
            break;
        case 9:
        case 10: {
            const float c = type == 9 ? (b.top + b.bottom) / 2 : (b.left + b.right) / 2;
            // The single group is split off because n - 1 would be zero. For centres from 10 to 90
            // and three groups, the targets are 10, 50 and 90.
            const float d = n == 1 ? pos - c : pos + (end - pos) * static_cast<float>(i) / static_cast<float>(n - 1) - c;
            (type == 9 ? dy : dx) = d;
            break;
        }
        case 11:
            // All groups get the same offset, so their relative places are kept. Without a frame,
            // F is the selection box itself and nothing moves.
            if (selectionBox.isValid()) {
                dx = cx - (selectionBox.left + selectionBox.right) / 2;
                dy = cy - (selectionBox.top + selectionBox.bottom) / 2;
            }
            break;
        default: break;
        }
        if (dx == 0 && dy == 0)
            continue;
        ObjectList path(0, 16), points(0, 64);
        groups[i].unit->addPathTo(path, false);
        for (int k = 0; k < path.count; ++k) {
            Unit *u = static_cast<Unit *>(path[k]);
            // Neighbouring segments can share a point. Each point is listed once, or it would be
            // shifted twice and tear the path out of shape.
            for (int j = 0; j < u->pointCount(); ++j)
                if (Pt *p = u->point(j))
                    if (points.find(p) < 0)
                        points.append(p);
        }
        // The step must be made before the points are moved, while they still hold their old
        // positions.
        if (wantUndo)
            result->append(new UndoPtModify(points));
        for (int k = 0; k < points.count; ++k) {
            Pt *p = static_cast<Pt *>(points[k]);
            p->setPosition(TmpPoint<float>(p->position.x + dx, p->position.y + dy), false, true);
        }
        moved = true;
    }
    if (!moved)
        return nullptr;
    invalidateViews(true);
    result->append(new UndoGuideDirty(this));
    return wantUndo ? result.release() : nullptr;
}

} // namespace FStroke
} // namespace QZ
