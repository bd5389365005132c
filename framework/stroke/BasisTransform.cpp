// Affine transforms of the active units or of the whole document, and the
// removal of an object with everything that depends on it.
#include "framework/core/Err.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/UnitMesh.h"

#include <cmath>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// Row-vector 3 x 3 matrix: (x, y) becomes (x m00 + y m10 + m20, x m01 + y m11 + m21).
struct Matrix {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Matrix times(const Matrix &o) const
    {
        Matrix r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    TmpPoint<float> apply(const TmpPoint<float> &p) const
    {
        return TmpPoint<float>(static_cast<float>(p.x * m[0][0] + p.y * m[1][0] + m[2][0]),
                               static_cast<float>(p.x * m[0][1] + p.y * m[1][1] + m[2][1]));
    }
};

TmpPoint<float> centreOf(const TmpPoint<float> *given, float fx, float fy, const FloatRect &box)
{
    if (given)
        return *given;
    if (box.isValid())
        return TmpPoint<float>(box.left + fx * (box.right - box.left), box.top + fy * (box.bottom - box.top));
    return TmpPoint<float>(0, 0);
}

struct BitmapMesh {
    UnitMesh *mesh;
    TmpPoint<float> corner[4];
    int count;
};

// Scaling by (sx, sy) about the scale centre, then the rotation by angle
// about the rotation centre, then the move; each centre is the given point
// or the one at its fractions of the points' box.
Matrix transformMatrix(float angle, float sx, float sy, const TmpPoint<float> *offset, float rotateAtX,
                       float rotateAtY, const TmpPoint<float> *rotateAt, float scaleAtX, float scaleAtY,
                       const TmpPoint<float> *scaleAt, const FloatRect &box)
{
    Matrix M;
    if (sx != 1.0f || sy != 1.0f) {
        const TmpPoint<float> c = centreOf(scaleAt, scaleAtX, scaleAtY, box);
        Matrix S;
        S.m[0][0] = sx;
        S.m[1][1] = sy;
        S.m[2][0] = (1.0 - sx) * c.x;
        S.m[2][1] = (1.0 - sy) * c.y;
        M = M.times(S);
    }
    if (angle != 0.0f) {
        const TmpPoint<float> c = centreOf(rotateAt, rotateAtX, rotateAtY, box);
        const double co = std::cos(static_cast<double>(angle)), si = std::sin(static_cast<double>(angle));
        Matrix R;
        R.m[0][0] = co;
        R.m[0][1] = si;
        R.m[1][0] = -si;
        R.m[1][1] = co;
        R.m[2][0] = (1 - co) * c.x + si * c.y;
        R.m[2][1] = (1 - co) * c.y - si * c.x;
        M = M.times(R);
    }
    if (offset) {
        Matrix T;
        T.m[2][0] = offset->x;
        T.m[2][1] = offset->y;
        M = M.times(T);
    }
    return M;
}

// A picture mesh given back its picture's shape after the transform: the
// corners it had, turned by the angle its first edge turned and scaled to
// its new shorter side, centred where its centre went.
void restoreBitmapShape(const BitmapMesh &s, UndoAry &inner)
{
    if (s.count != 4)
        return;
    TmpPoint<float> a[4];
    bool whole = true;
    for (int k = 0; k < 4; ++k) {
        Pt *p = s.mesh->point(k);
        whole = whole && p;
        if (p)
            a[k] = p->position;
    }
    if (!whole)
        return;
    const TmpPoint<float> *b = s.corner;
    const double theta = std::atan2(a[1].y - a[0].y, a[1].x - a[0].x) - std::atan2(b[1].y - b[0].y, b[1].x - b[0].x);
    const double wb = std::hypot(b[1].x - b[0].x, b[1].y - b[0].y);
    const double hb = std::hypot(b[2].x - b[1].x, b[2].y - b[1].y);
    const double wa = std::hypot(a[1].x - a[0].x, a[1].y - a[0].y);
    const double ha = std::hypot(a[2].x - a[1].x, a[2].y - a[1].y);
    const double cbx = (b[0].x + b[2].x) / 2, cby = (b[0].y + b[2].y) / 2;
    const double cax = (a[0].x + a[2].x) / 2, cay = (a[0].y + a[2].y) / 2;
    double k, width, height;
    if (wa > ha) {
        k = ha / (hb == 0 ? 1 : hb);
        height = ha;
        width = wb * k;
    } else {
        k = wa / (wb == 0 ? 1 : wb);
        width = wa;
        height = hb * k;
    }
    const double co = std::cos(theta), si = std::sin(theta);
    TmpPoint<float> n[4];
    for (int c = 0; c < 4; ++c) {
        const double dx = b[c].x - cbx, dy = b[c].y - cby;
        n[c] = TmpPoint<float>(static_cast<float>(k * (dx * co - dy * si) + cax),
                               static_cast<float>(k * (dx * si + dy * co) + cay));
    }
    // Room first, so that the record of a fit made is never lost.
    inner.reserve(1);
    if (Undo *f = s.mesh->fitToSize(static_cast<float>(width), static_cast<float>(height), n, true, false, false,
                                    0.5f, 0.5f))
        inner.append(f);
}

} // namespace

// ---- UndoBasisCenter -------------------------------------------------------

UndoBasisCenter::UndoBasisCenter(Basis *doc) : document(doc), valid(doc->centreValid), centre(doc->centre) {}

void UndoBasisCenter::Do()
{
    const uint8_t v = document->centreValid;
    const TmpPoint<float> c = document->centre;
    document->centreValid = valid;
    if (valid)
        document->centre = centre;
    valid = v;
    centre = c;
}

// ---- transformActive -------------------------------------------------------

UndoAry *Basis::transformActive(bool activeOnly, float angle, float sx, float sy, const TmpPoint<float> *offset,
                                float rotateAtX, float rotateAtY, const TmpPoint<float> *rotateAt, float scaleAtX,
                                float scaleAtY, const TmpPoint<float> *scaleAt, bool wantUndo, bool withAttributes,
                                bool fitUnits, bool keepBitmapShape, int32_t scaleSizes)
{
    ObjectList P(0, 256), U(0, 64), A(0, 16);
    if (activeOnly) {
        collectActivePoints(P);
        getActiveUnits(U);
        if (withAttributes)
            collectGuideAttrs(A);
    } else {
        collectPoints(P, true);
        getUnits(U);
        if (withAttributes)
            getAttrs(A);
    }

    Array<BitmapMesh> shapes(0, 16);
    if (keepBitmapShape)
        for (int i = 0; i < U.count; ++i) {
            if (U[i]->kind() != KindUnitMesh)
                continue;
            auto *m = static_cast<UnitMesh *>(U[i]);
            Attr *a = m->attr(0);
            if (!a || (a->kind() != KindAttrBitmap && a->kind() != KindAttrBitmapFrame))
                continue;
            BitmapMesh b{m, {}, 0};
            for (int k = 0; k < 4; ++k)
                if (Pt *p = m->point(k)) {
                    b.corner[k] = p->position;
                    ++b.count;
                }
            shapes.append(b);
        }

    FloatRect box;
    for (int i = 0; i < P.count; ++i) {
        const TmpPoint<float> &q = static_cast<Pt *>(P[i])->position;
        box.unite(FloatRect(q.x, q.y, q.x, q.y));
    }
    const Matrix M = transformMatrix(angle, sx, sy, offset, rotateAtX, rotateAtY, rotateAt, scaleAtX, scaleAtY,
                                     scaleAt, box);

    // What the change needs before it starts: the points' record with its
    // users, the inner array and its first room.
    std::unique_ptr<UndoPtModify> modify(new UndoPtModify(P));
    modify->ready();
    const ObjectList &users = modify->users;
    std::unique_ptr<UndoAry> inner(new UndoAry);
    inner->reserve(1);
    ObjectList toFit(U);

    // Every document turns wholly or not at all: from the first change on, a
    // failure takes back what was done through the records made so far,
    // which allocate nothing on the way back (their users are known, the
    // attributes' lists keep their room), and the copy not yet taken by a
    // unit leaves the document.
    std::unique_ptr<Attr> pending;
    auto rollBack = [&] {
        if (Attr *t = pending.get()) {
            if (t->inRing())
                unlink(t);
            t->owner = nullptr;
        }
        pending.reset();
        // A fitted unit's record that would need memory is passed over: the
        // points' record takes every moved point back.
        for (int i = inner->count - 1; i >= 0; --i) {
            try {
                inner->items[i]->Do();
            } catch (const Err &) {
            }
        }
        modify->Do();
    };
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    for (int i = 0; i < P.count; ++i) {
        Pt *p = static_cast<Pt *>(P[i]);
        p->position = p->workPosition = M.apply(p->position);
    }
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();

    try {
        // Each record goes in with its room made first.
        auto keep = [&inner](Undo *record) {
            std::unique_ptr<Undo> held(record);
            inner->reserve(1);
            inner->append(held.release());
        };
        if (!activeOnly && centreValid) {
            keep(new UndoBasisCenter(this));
            centre = M.apply(centre);
        }

        if (withAttributes) {
            const float rest[8] = {offset ? offset->x : 0.0f, offset ? offset->y : 0.0f, rotateAtX, rotateAtY,
                                   rotateAt ? rotateAt->x : 0.0f, rotateAt ? rotateAt->y : 0.0f, scaleAtX, scaleAtY};
            for (int i = 0; i < A.count; ++i) {
                Attr *a = static_cast<Attr *>(A[i]);
                pending.reset(a->transformed(angle, sx, sy, rest, scaleSizes != 0));
                Attr *t = pending.get();
                if (!t)
                    continue;
                const ObjectList deps(a->dependents ? *a->dependents : ObjectList());
                link(t);
                for (int k = 0; k < deps.count; ++k) {
                    Unit *u = static_cast<Unit *>(deps[k]);
                    if (u->attr(0) != a)
                        continue;
                    // The record, then room for the unit among the copy's
                    // dependents, before the slot changes.
                    inner->reserve(2);
                    inner->append(new UndoSetAttr(u, 0, true));
                    t->addDependent(u);
                    u->setAttr(t, 0);
                    // The copy is the unit's now: the records take it out
                    // again on the way back.
                    pending.release();
                    if (fitUnits) {
                        if (Undo *f = u->fit(true, false, false, 0.5f, 0.5f)) {
                            keep(f);
                            f->ready();
                        }
                        const int at = toFit.find(u);
                        if (at >= 0)
                            toFit.removeAt(at);
                    }
                }
                // A copy no unit took (none held the attribute in slot 0)
                // does not stay behind in the document.
                if (pending.get()) {
                    unlink(t);
                    t->owner = nullptr;
                    pending.reset();
                }
            }
        }
        if (fitUnits)
            for (int i = 0; i < toFit.count; ++i)
                if (Undo *f = static_cast<Unit *>(toFit[i])->fit(true, false, false, 0.5f, 0.5f)) {
                    keep(f);
                    f->ready();
                }

        for (int i = 0; i < shapes.count; ++i)
            restoreBitmapShape(shapes[i], *inner);
        // Taken back later in a roll back of a whole tree, the records must
        // not need memory either.
        inner->ready();

        std::unique_ptr<UndoAry> result(wantUndo ? new UndoAry : nullptr);
        std::unique_ptr<Undo> dirty(wantUndo ? new UndoGuideDirty(this) : nullptr);
        if (result)
            result->reserve(3);
        invalidateViews(true);
        if (!wantUndo)
            return nullptr;
        result->append(modify.release());
        result->append(inner.release());
        result->append(dirty.release());
        return result.release();
    } catch (...) {
        rollBack();
        throw;
    }
}

// ---- remove ----------------------------------------------------------------

UndoAry *Basis::remove(Base *object, bool wantUndo, bool ownsWhenOut)
{
    std::unique_ptr<UndoAry> result(new UndoAry);
    ObjectList points(0, 16);
    object->collectPoints(points);
    // An object out of its document is never among its points' referrers,
    // even when a later step fails: the points drop it as it goes out.
    auto leavePoints = [&] {
        for (int i = 0; i < points.count; ++i)
            points[i]->removeReferrer(object);
    };
    // Each record's place is made before the record (and the change behind
    // it, for a nested removal), so that no record made is dropped.
    auto keep = [&result](const auto &make) {
        result->reserve(1);
        result->append(make());
    };
    // Removal is whole or nothing: a failure in the cascade puts back what it
    // took out (its records' way back allocates nothing) before it passes on.
    try {
        Basis *doc = object->owner;
        if (doc) {
            keep([&] { return new UndoBaseDel(doc, object, ownsWhenOut); });
            object->markChanged();
            doc->unlink(object);
            object->owner = nullptr;
            object->present = 0;
            object->propagateChange();
            leavePoints();
            if (Base *prev = object->pathPrevObject())
                prev->pathNext = nullptr;
            if (Base *next = object->pathNextObject())
                next->pathPrev = nullptr;
            if (object->isUnit()) {
                Unit *u = static_cast<Unit *>(object);
                Attr *a = u->attr(0);
                // A shared attribute stays while another unit of the document
                // holds it: its id must remain valid for the next save.
                bool shared = false;
                if (a && a->dependents)
                    for (int i = 0; i < a->dependents->count && !shared; ++i) {
                        Base *d = (*a->dependents)[i];
                        shared = d != u && d->owner == doc;
                    }
                if (a && !shared) {
                    keep([&] { return remove(a, true, ownsWhenOut); });
                    ObjectList held(0, 4);
                    a->collectPoints(held);
                    for (int i = 0; i < held.count; ++i) {
                        held[i]->removeReferrer(u);
                        if (held[i]->referrerCount() == 0)
                            keep([&] { return remove(held[i], true, ownsWhenOut); });
                    }
                }
            }
        } else {
            leavePoints();
        }
        for (int i = 0; i < points.count; ++i)
            if (points[i]->referrerCount() == 0)
                keep([&] { return remove(points[i], true, ownsWhenOut); });
        if (object->referrers) {
            const ObjectList users(*object->referrers);
            for (int i = 0; i < users.count; ++i)
                keep([&] { return remove(users[i], true, ownsWhenOut); });
        }
        if (object->dependents) {
            const ObjectList deps(*object->dependents);
            for (int i = 0; i < deps.count; ++i)
                deps[i]->onRefRemoved(object);
        }
    } catch (...) {
        try {
            result->Do();
        } catch (const Err &) {
        }
        throw;
    }
    if (!wantUndo)
        return nullptr;
    return result.release();
}

} // namespace FStroke
} // namespace QZ
