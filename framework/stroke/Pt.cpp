/*
 * Implements a document point with a committed and a working position, and finds its role by
 * asking the units that use it. Being a node or a handle is not stored: the queries walk
 * referrers, pass over what is not a unit, and compare the unit's numbered points with this one.
 * Moves go through setPosition, which updates the working copy or both positions and passes the
 * change on.
 */
#include "framework/stroke/Pt.h"

#include "framework/core/ARCBase.h"
#include "framework/stroke/Unit.h"

namespace QZ {
namespace FStroke {

namespace {

// Mesh units hold their nodes at 4, 9, 14, ... and each node's four handles
// right after it.
bool isMeshHandleIndex(int j) { return j >= 4 && (j - 4) % 5 != 0; }
// Index 4 is the first node, 5 to 8 are its handles and 9 is the next node. The points before
// index 4 are neither.
bool isMeshNodeIndex(int j) { return j >= 4 && (j - 4) % 5 == 0; }

} // namespace

Pt::Pt(Basis *ownerDoc, const char *text) : Base(ownerDoc, text) {}

Pt::Pt(float x, float y, Basis *ownerDoc) : Base(ownerDoc, nullptr), position(x, y), workPosition(x, y) {}

Pt::Pt(ARCBase &archive, Basis *ownerDoc) : Base(archive, ownerDoc)
{
    float x, y;
    // Two statements fix the reading order, x then y, to match saveData; as two arguments of one
    // call the order would be unspecified.
    x = archive.readFloat();
    y = archive.readFloat();
    position = workPosition = TmpPoint<float>(x, y);
    archive.skipBlock();
}

bool Pt::isHandle() const
{
    if (!referrers)
        return false;
    for (int i = 0; i < referrers->count; ++i) {
        Base *o = (*referrers)[i];
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->kind() == KindUnitBez) {
            // Points 0 and 3 are the ends of the bezier; 1 is the handle of 0, and 2 that of 3.
            if (u->point(1) == this || u->point(2) == this)
                return true;
        } else if (u->kind() == KindUnitMesh) {
            const int n = u->pointCount();
            for (int j = 4; j < n; ++j)
                if (isMeshHandleIndex(j) && u->point(j) == this)
                    return true;
        }
    }
    return false;
}

FloatRect &Pt::bounds(FloatRect &out)
{
    out = FloatRect(position.x, position.y, position.x, position.y);
    return out;
}

Base *Pt::clone() const { return new Pt(position.x, position.y, nullptr); }

void Pt::saveData(ARCBase &archive)
{
    archive.writeFloat(position.x);
    archive.writeFloat(position.y);
    archive.writeInt32(0);
}

void Pt::setPosition(const TmpPoint<float> &xy, bool workOnly, bool notify)
{
    // An unordered comparison (a NaN) counts as equal and changes nothing.
    auto differs = [](const TmpPoint<float> &a, const TmpPoint<float> &b) {
        return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y;
    };
    if (workOnly) {
        if (differs(xy, workPosition)) {
            workPosition = xy;
            propagateChange();
        }
        return;
    }
    if (!differs(xy, position))
        return;
    // Stays empty without notify, so both marking loops then do nothing, while propagateChange
    // still runs. The copy gives the second loop the same users as the first.
    ObjectList users;
    if (notify && referrers) {
        users = *referrers;
        for (int i = 0; i < users.count; ++i)
            users[i]->markChanged();
    }
    workPosition = position = xy;
    propagateChange();
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
}

void Pt::nodesOfHandle(ObjectList &list)
{
    if (!referrers)
        return;
    for (int i = 0; i < referrers->count; ++i) {
        Base *o = (*referrers)[i];
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->kind() == KindUnitBez) {
            if (u->point(1) == this)
                list.append(u->point(0));
            if (u->point(2) == this)
                list.append(u->point(3));
        } else if (u->kind() == KindUnitMesh) {
            const int n = u->pointCount();
            // Whole-number division finds the node: handle 12 gives (12 - 4) / 5 = 1, then 1 * 5 +
            // 4 = 9.
            for (int j = 4; j < n; ++j)
                if (isMeshHandleIndex(j) && u->point(j) == this)
                    list.append(u->point((j - 4) / 5 * 5 + 4));
        }
    }
}

void Pt::handlesOfNode(ObjectList &list)
{
    if (!referrers)
        return;
    for (int i = 0; i < referrers->count; ++i) {
        Base *o = (*referrers)[i];
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->kind() == KindUnitBez) {
            if (u->point(0) == this)
                list.append(u->point(1));
            if (u->point(3) == this)
                list.append(u->point(2));
        } else if (u->kind() == KindUnitMesh) {
            const int n = u->pointCount();
            for (int c = 4; c < n; ++c) {
                if (!isMeshNodeIndex(c) || u->point(c) != this)
                    continue;
                // At most four handles follow the node; the bound on n guards the last node, and
                // absent handles are skipped.
                for (int k = c + 1; k <= c + 4 && k < n; ++k)
                    if (Pt *h = u->point(k))
                        list.append(h);
            }
        }
    }
}

void PtSnapshot::take(Pt *p)
{
    point = p;
    if (p) {
        position = p->position;
        workPosition = p->workPosition;
    }
}

void PtSnapshot::swap()
{
    if (!point)
        return;
    const TmpPoint<float> oldPosition = point->position, oldWork = point->workPosition;
    // Runs without notify, so the users are not marked changed. The old values are read first
    // because this call overwrites them.
    point->setPosition(position, false, false);
    position = oldPosition;
    workPosition = oldWork;
}

} // namespace FStroke
} // namespace QZ
