// Copies of units with what they use, and the text attributes common to the
// selection.
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/UndoEdit.h"
#include "framework/stroke/Unit.h"

#include <initializer_list>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// Sources and their copies, by index.
struct Pairs {
    // The two lists run in parallel: to[i] is the copy of from[i]. They must only grow together,
    // through add.
    ObjectList from{0, 64};
    ObjectList to{0, 64};

    Base *copyOf(Base *o) const
    {
        // Null has two meanings here: the source is unknown, or it was recorded with a null copy.
        // Use has to tell them apart.
        const int i = from.find(o);
        return i < 0 ? nullptr : to[i];
    }
    bool has(Base *o) const { return from.find(o) >= 0; }
    // Takes the copy c of o (deleted again when the pair cannot be kept).
    template <class T> T *add(Base *o, T *c)
    {
        std::unique_ptr<T> held(c);
        // Room is made in both lists before either is appended to, so a failed allocation cannot
        // leave a source without its entry in the other list.
        from.reserve(1);
        to.reserve(1);
        from.append(o);
        to.append(c);
        return held.release();
    }
};

} // namespace

// Copies units, points, attributes and, on request, bitmaps, each source object once, so that what
// the originals share the copies share too. The copies are not linked into a document here; the
// caller receives them in out and has to take care of them.
void Basis::copyUnits(const ObjectList &units, ObjectList &out, bool deepBitmaps)
{
    Pairs points, copies, attrs, bitmaps;
    // Every copy is deleted again when a later one fails.
    auto dropAll = [&]() {
        // Units go first and have their slots emptied, so that no unit still refers to an
        // attribute when that attribute is deleted.
        for (Pairs *p : {&copies, &attrs, &bitmaps, &points})
            for (int i = p->to.count - 1; i >= 0; --i) {
                Base *c = p->to[i];
                if (!c)
                    continue;
                // Shared entries (attributes copied once) are listed once.
                if (p->to.find(c) != i)
                    continue;
                if (c->isUnit())
                    for (int s = 0; s < 3; ++s)
                        static_cast<Unit *>(c)->setAttr(nullptr, s);
                delete c;
            }
    };
    try {
        for (int n = 0; n < units.count; ++n) {
            Unit *u = static_cast<Unit *>(units[n]);
            Unit *c = static_cast<Unit *>(u->clone());
            if (!c)
                continue;
            copies.add(u, c);
            if (u->getName())
                c->setName(u->getName());
            for (int i = 0; i < u->pointCount(); ++i) {
                Pt *p = u->point(i);
                if (!p)
                    continue;
                // Two segments that meet in a point find the same copy here, which keeps the
                // copied path joined.
                Base *pc = points.copyOf(p);
                if (!pc)
                    pc = points.add(p, p->clone());
                c->setPoint(i, static_cast<Pt *>(pc), false);
            }
            Attr *a = u->attr(0);
            if (!a)
                continue;
            // This asks has, not copyOf, since an attribute may be recorded with a null copy and
            // must not be handled again.
            if (!attrs.has(a)) {
                Attr *ac = nullptr;
                const int32_t k = a->kind();
                if (deepBitmaps && (k == KindAttrBitmap || k == KindAttrBitmapFrame)) {
                    auto *ab = static_cast<AttrBitmap *>(a);
                    if (ab->bitmapObject) {
                        // Attributes that use the same bitmap object get the same copy of it, so a
                        // large bitmap is not duplicated for each attribute.
                        Bitmap *bc = static_cast<Bitmap *>(bitmaps.copyOf(ab->bitmapObject));
                        if (!bc)
                            bc = bitmaps.add(ab->bitmapObject, static_cast<Bitmap *>(ab->bitmapObject->clone()));
                        std::unique_ptr<Attr> made;
                        if (k == KindAttrBitmap) {
                            made.reset(new AttrBitmap(bc));
                        } else {
                            // The numbers are only starting values; applyValues then brings in
                            // those of the source. The pointer takes over the frame before that
                            // call, so it is freed if the call fails.
                            auto *f = new AttrBitmapFrame(bc, 1, 30.0f, 30.0f, 30.0f, 20.0f, 0, 0);
                            made.reset(f);
                            f->applyValues(*static_cast<AttrBitmapFrame *>(a));
                        }
                        made->setUserData(a->userData, a->userSize);
                        ac = made.release();
                    }
                } else {
                    ac = a->cloneAttr();
                }
                attrs.add(a, ac);
            }
            if (Attr *ac = static_cast<Attr *>(attrs.copyOf(a)))
                c->setAttr(ac, 0);
        }
        // Room for every copy in out, so that handing them over cannot fail.
        int total = 0;
        for (Pairs *p : {&points, &copies, &attrs, &bitmaps})
            total += p->to.count;
        // This stays inside the try block: if there is no room, the copies are dropped and out has
        // gained nothing.
        out.reserve(total);
    } catch (...) {
        dropAll();
        throw;
    }
    // Chains are rebuilt only between copies. When A and B of a path A, B, C are copied, their
    // copies are joined to each other, and the link of B's copy towards C is not set here.
    for (int i = 0; i < copies.from.count; ++i) {
        Base *u = copies.from[i];
        Base *c = copies.to[i];
        if (Base *prev = copies.copyOf(u->pathPrevObject()))
            c->pathPrev = prev;
        if (Base *next = copies.copyOf(u->pathNextObject()))
            c->pathNext = next;
    }
    for (Pairs *p : {&points, &copies, &attrs, &bitmaps})
        for (int i = 0; i < p->to.count; ++i)
            if (p->to[i] && out.find(p->to[i]) < 0)
                out.append(p->to[i]);
}

// Every text attribute in the three slots of the active units yields a set, and the sets are
// merged into one. The caller owns it; null means there was no text attribute.
TextAttrSet *Basis::activeTextAttr()
{
    ObjectList units(0, 64);
    getActiveUnits(units);
    std::unique_ptr<TextAttrSet> result;
    for (int i = 0; i < units.count; ++i) {
        Unit *u = static_cast<Unit *>(units[i]);
        for (int s = 0; s < 3; ++s) {
            Attr *a = u->attr(s);
            if (!a || a->kind() != KindAttrString)
                continue;
            std::unique_ptr<TextAttrSet> set(new TextAttrSet);
            static_cast<AttrString *>(a)->textAttrSet(*set, u);
            if (!result)
                result = std::move(set);
            else
                result->merge(*set);
        }
    }
    if (!result)
        return nullptr;
    result->clearExtraBlocks();
    // The mask bit is cleared along with the blocks, so the set does not announce a field that has
    // just been emptied.
    result->chip.mask &= ~TextAttrSet::FieldExtraBlocks;
    return result.release();
}

// ---- UndoUnitEmptyMember ---------------------------------------------------

UndoUnitEmptyMember::UndoUnitEmptyMember(Unit *u) : unit(u), saved(static_cast<Unit *>(u->clone())) {}

// The step owns the clone taken in the constructor, but not the unit itself, which must outlive
// any call of Do.
UndoUnitEmptyMember::~UndoUnitEmptyMember() { delete saved; }

void UndoUnitEmptyMember::Do()
{
    if (saved)
        unit->swapProps(saved);
}

// Both guide lists go through a single copyUnits call. With two calls, a point or attribute used
// by units of both lists would be copied twice and no longer be shared.
void Basis::copyGuideUnits(ObjectList &out, bool deepBitmaps)
{
    ObjectList units(0, 64);
    for (int i = 0; i < guideUnits.count; ++i)
        units.append(guideUnits[i]);
    for (int i = 0; i < guidePointUnits.count; ++i)
        units.append(guidePointUnits[i]);
    copyUnits(units, out, deepBitmaps);
}

} // namespace FStroke
} // namespace QZ
