/*
 * Implements a cubic segment that can be linked with others into a path. Hit tests on one segment
 * flatten its four points, while fill tests, attribute searches and text layout walk the path
 * links. curves joins the path into a single bezier chain, which hitFill and the arc layout in fit
 * then flatten. The segment and its points know each other, so code that swaps a point must also
 * update the point's referrers, as setPoint does. Layout moves the points themselves and leaves
 * the links alone.
 */
#include "framework/stroke/UnitBez.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"

#include <cmath>
#include <utility>

namespace QZ {
namespace FStroke {

UnitBez::UnitBez(Pt *p0, Pt *p1, Pt *p2, Pt *p3, Basis *ownerDoc)
    : Unit(ownerDoc), points{p0, p1, p2, p3}, option1(1), option2(1), circleText(0), textLayout(1),
      pointIds{-1, -1, -1, -1}
{
    // When this body throws, ~UnitBez does not run for the half-built object, only ~Unit does, so
    // the referrers have to be left by hand.
    try {
        for (Pt *p : points)
            if (p)
                p->addReferrer(this);
    } catch (...) {
        // The points joined so far must not keep a unit that never was.
        leaveReferrers();
        throw;
    }
}

UnitBez::UnitBez(ARCBase &archive, Basis *ownerDoc)
    : Unit(archive, ownerDoc), points{nullptr, nullptr, nullptr, nullptr}, option1(1), option2(1), circleText(0),
      textLayout(1), pointIds{-1, -1, -1, -1}
{
    for (int32_t &id : pointIds)
        id = readRef(archive);
    // The option bytes keep only their lowest bit. textLayout below is kept whole, because fit
    // tests two of its bits separately.
    option1 = archive.readUInt8() & 1;
    option2 = archive.readUInt8() & 1;
    // Without this optional part the initial values stay: circleText 0 and textLayout 1.
    if (archive.readInt32() > 0) {
        circleText = archive.readUInt8() & 1;
        textLayout = archive.readUInt8();
        archive.readInt32();
        archive.skipBlock();
    }
}

UnitBez::~UnitBez()
{
    // This must happen here: in ~Unit the virtual pointCount already answers 0 and no point would
    // be left.
    if (present)
        leaveReferrers();
}

void UnitBez::forget(Base *object)
{
    // The loop does not stop at the first match, since one point may sit in several slots.
    for (Pt *&p : points)
        if (p == object)
            p = nullptr;
    Unit::forget(object);
}

void UnitBez::collectPoints(ObjectList &list)
{
    for (Pt *p : points)
        if (p)
            list.append(p);
}

// The same four points stay in use, so their referrers and the cached box still hold.
void UnitBez::reverse()
{
    std::swap(points[0], points[3]);
    std::swap(points[1], points[2]);
}

Base *UnitBez::clone() const
{
    UnitBez *c = new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr);
    c->option1 = option1;
    c->option2 = option2;
    c->circleText = circleText;
    c->textLayout = textLayout;
    c->flags = flags;
    return c;
}

void UnitBez::saveData(ARCBase &archive)
{
    Unit::saveData(archive);
    for (Pt *p : points)
        writeRef(archive, p);
    archive.writeUInt8(option1);
    archive.writeUInt8(option2);
    // The reader takes the following bytes only if this word is positive. The two closing zeros
    // stand for the integer it discards and the block it skips.
    archive.writeInt32(10);
    archive.writeUInt8(circleText);
    archive.writeUInt8(textLayout);
    archive.writeInt32(0);
    archive.writeInt32(0);
}

void UnitBez::relink(const RelinkTable &table)
{
    Unit::relink(table);
    for (int i = 0; i < 4; ++i) {
        Base *o = table.at(pointIds[i]);
        // Checked before the cast; a null entry leaves the slot empty. Referrers are not joined
        // here, unlike in the constructor that takes points.
        if (o && !o->isPt())
            QZGlobal::throwError(ErrBadData);
        points[i] = static_cast<Pt *>(o);
        pointIds[i] = -1;
    }
}

// ---- hit tests and curves ----------------------------------------------------

void UnitBez::flattenSegment(TmpPolygon<float> &poly) const
{
    poly.removeAll();
    // With a missing point the polygon stays empty, so the vertex loops of quickHit and hitPoint
    // find nothing and answer false.
    for (const Pt *p : points)
        if (!p)
            return;
    const TmpPoint<float> c[4] = {points[0]->position, points[1]->position, points[2]->position,
                                  points[3]->position};
    poly.append(c[0]);
    TmpPolygon<float>::flattenBezier(poly, c, 1.0f, 16, 16);
    poly.append(c[3]);
}

bool UnitBez::quickHit(const FloatRect &rect)
{
    FloatRect r;
    r.assign(rect, true);
    if (!r.isValid())
        return false;
    TmpPolygon<float> poly(false, 0, 64);
    flattenSegment(poly);
    for (const TmpPoint<float> &v : poly)
        if (v.x >= r.left && v.x <= r.right && v.y >= r.top && v.y <= r.bottom)
            return true;
    return false;
}

bool UnitBez::hitPoint(const TmpPoint<float> &p, float tolerance)
{
    if (attrs[0] && attrs[0]->kind() == KindAttrColor) {
        const AttrColor *a = static_cast<const AttrColor *>(attrs[0]);
        // The wider extent counts: a tolerance of 2 with extents 1 and 3 becomes 5.
        if (a->lineCat)
            tolerance += a->penExtent1 > a->penExtent2 ? a->penExtent1 : a->penExtent2;
    }
    TmpPolygon<float> poly(false, 0, 64);
    flattenSegment(poly);
    for (const TmpPoint<float> &v : poly)
        if (std::fabs(v.x - p.x) <= tolerance && std::fabs(v.y - p.y) <= tolerance)
            return true;
    return false;
}

bool UnitBez::hitFill(const TmpPoint<float> &p)
{
    if (!attrs[0] || attrs[0]->kind() != KindAttrColor || !static_cast<const AttrColor *>(attrs[0])->fillCat)
        return false;
    TmpPolyPolygon<float> chain;
    // This gathers the whole path from its head, using the real positions, and as a side effect
    // sets mark on each segment walked.
    curves(chain, false, true, true);
    for (const TmpPolygon<float> &c : chain) {
        TmpPolygon<float> flat(true, 0, 256);
        c.flattenBeziers(flat, 1.0f, 16, true);
        if (flat.contains(p))
            return true;
    }
    return false;
}

Attr *UnitBez::curves(TmpPolyPolygon<float> &list, bool useWork, bool fromPathHead, bool setMark)
{
    // Leaves exactly one polygon in the list, whatever the caller passed, so that list[0] exists.
    if (list.count != 1) {
        list.removeAll();
        list.addPolygon();
    } else {
        list[0].removeAll();
    }
    TmpPolygon<float> &chain = list[0];
    chain.closed = 0;
    auto at = [useWork](const Pt *pt) { return useWork ? pt->workPosition : pt->position; };
    Unit *start = fromPathHead ? static_cast<Unit *>(pathHead()) : this;
    if (Pt *p0 = start->point(0))
        chain.append(at(p0));
    Attr *found = nullptr;
    for (Unit *u = start;;) {
        if (!found && u->attr(0))
            found = u->attr(0);
        // Point 0 is skipped because it is the previous segment's end, already in the chain. Two
        // complete segments give 1 + 3 + 3 = 7 points; a missing point is left out and makes the
        // chain shorter.
        for (int i = 1; i < 4; ++i)
            if (Pt *p = u->point(i))
                chain.append(at(p));
        if (setMark)
            u->mark = 1;
        if (!fromPathHead)
            break;
        Base *next = u->pathNextObject();
        if (!next)
            break;
        // Coming back to the start means a closed path. The last point added is then the joint
        // shared with the start, so the chain ends where it began.
        if (next == start) {
            chain.closed = 1;
            break;
        }
        u = static_cast<Unit *>(next);
    }
    return found;
}

// Covers this segment alone, not its path. The new shape is handed to the array and no pointer to
// it is kept here.
void UnitBez::outlines(Array<GStroke *> &shapes, bool working)
{
    GStrokeBezier *shape = new GStrokeBezier(0, false);
    for (const Pt *p : points)
        if (p)
            shape->append(working ? p->workPosition : p->position);
    shapes.append(shape);
}

void UnitBez::collectAttrs(ObjectList &list)
{
    Base *u = this;
    do {
        // The qualified call is needed: a virtual call would land in this method again and walk
        // the path anew for each segment.
        static_cast<Unit *>(u)->Unit::collectAttrs(list);
        u = u->pathNextObject();
    } while (u && u != this);
    // Reaches the segments before this one in an open path. In a closed path the first loop has
    // already met them, and the duplicate test in Unit::collectAttrs adds nothing twice.
    for (u = pathPrevObject(); u && u != this; u = u->pathPrevObject())
        static_cast<Unit *>(u)->Unit::collectAttrs(list);
}

Attr *UnitBez::firstAttr()
{
    Base *head = pathHead();
    Base *u = head;
    do {
        if (Attr *a = static_cast<Unit *>(u)->attr(0))
            return a;
        u = u->pathNextObject();
    } while (u && u != head);
    return nullptr;
}

void UnitBez::swapProps(Unit *other)
{
    if (!other || other->kind() != KindUnitBez)
        return;
    UnitBez *o = static_cast<UnitBez *>(other);
    // An exchange undoes itself when repeated, so one call with the same partner serves both undo
    // and redo. Only this unit is marked as changed.
    std::swap(option1, o->option1);
    std::swap(option2, o->option2);
    std::swap(circleText, o->circleText);
    std::swap(textLayout, o->textLayout);
    markChanged();
}

Undo *UnitBez::setPoint(int index, Pt *pt, bool wantUndo)
{
    if (index < 0 || index > 3)
        return nullptr;
    // Built while the slot still holds the old point, which the record needs. A null result does
    // not mean failure: it also comes back when no undo was wanted.
    Undo *record = wantUndo ? new UndoSetPt(this, index, points[index]) : nullptr;
    if (points[index])
        points[index]->removeReferrer(this);
    points[index] = pt;
    if (pt)
        pt->addReferrer(this);
    boundsDirty = 1;
    return record;
}

bool UnitBez::controlBoxIntersects(TmpPoint<float> out4[4], const FloatRect *rect) const
{
    for (int i = 0; i < 4; ++i) {
        if (!points[i])
            return false;
        // Positions are written as they are met, so out4 may be partly filled when the result is
        // false.
        out4[i] = points[i]->position;
    }
    if (!rect)
        return true;
    FloatRect r;
    r.assign(*rect, true);
    FloatRect box(out4[0].x, out4[0].y, out4[0].x, out4[0].y);
    for (int i = 1; i < 4; ++i)
        box.unite(FloatRect(out4[i].x, out4[i].y, out4[i].x, out4[i].y));
    if (!r.isValid() || !box.isValid())
        return false;
    // A bezier lies within the box of its control points, so separate boxes prove that the curve
    // misses the rectangle. Overlap does not prove a hit. Touching edges count as meeting.
    return box.left <= r.right && r.left <= box.right && box.top <= r.bottom && r.top <= box.bottom;
}

UndoAry *UnitBez::replaceAttrOnPath(Attr *old, Attr *replacement, bool wantUndo, bool setMark)
{
    UndoAry *records = new UndoAry;
    try {
        Base *head = pathHead();
        Base *o = head;
        do {
            Unit *u = static_cast<Unit *>(o);
            for (int slot = 0; slot < 3; ++slot) {
                // A null old matches the empty slots, so replacement then fills each of them along
                // the path.
                if (u->attr(slot) != old)
                    continue;
                // The record has to be made before setAttr, while the slot still holds old.
                if (wantUndo)
                    records->append(new UndoSetAttr(u, slot, true));
                u->setAttr(replacement, slot);
            }
            if (setMark)
                u->mark = 1;
            o = o->pathNextObject();
        } while (o && o != head);
    } catch (...) {
        delete records;
        throw;
    }
    // The caller receives the array even if no slot matched, and it is then empty.
    if (wantUndo)
        return records;
    delete records;
    return nullptr;
}

// ---- text layout along the path ----------------------------------------------------

namespace {

constexpr double kPi = 3.141592653589;
// Handle length, as a fraction of the radius, with which a cubic approximates a quarter circle:
// radius 100 gives handles of about 55.2.
constexpr double kQuarter = 0.5522847;

// The point at half the length of a polyline, zero-length edges skipped.
TmpPoint<float> halfway(const TmpPolygon<float> &line)
{
    // For (0,0), (4,0), (4,6) the total is 10 and the target 5. The first edge covers 4, so t is
    // 1/6 on the second and the result is (4,1). The line needs at least one point, because
    // line[0] is the fallback.
    double total = 0;
    for (int i = 1; i < line.count; ++i)
        total += (line[i] - line[i - 1]).length();
    const double target = total / 2;
    double walked = 0;
    for (int i = 1; i < line.count; ++i) {
        const TmpPoint<float> a = line[i - 1], b = line[i];
        const double len = (b - a).length();
        if (len == 0)
            continue;
        if (walked + len >= target) {
            const double t = (target - walked) / len;
            return TmpPoint<float>(static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t));
        }
        walked += len;
    }
    return line[0];
}

// The end of a text of length L laid from s towards e (or along the
// writing axis when they coincide).
TmpPoint<float> textEnd(const TmpPoint<float> &s, const TmpPoint<float> &e, float L, int32_t direction)
{
    const TmpPoint<float> v = e - s;
    const float d = v.length();
    // From (0,0) towards (3,4) with L = 10, d is 5 and the end is (6,8). Coinciding points give no
    // direction and would divide by zero, so the writing direction decides instead.
    if (d > 0)
        return TmpPoint<float>(s.x + v.x * L / d, s.y + v.y * L / d);
    if (direction >= 0 && direction <= 2)
        return TmpPoint<float>(s.x + L, e.y);
    if (direction >= 3 && direction <= 5)
        return TmpPoint<float>(e.x, s.y + L);
    return e;
}

} // namespace

Undo *UnitBez::fit(bool wantUndo, bool working, bool, float, float)
{
    if (!attrs[0] || attrs[0]->kind() != KindAttrString)
        return nullptr;
    const AttrString *text = static_cast<const AttrString *>(attrs[0]);
    auto at = [working](const Pt *p) { return working ? p->workPosition : p->position; };
    auto move = [working](Pt *p, const TmpPoint<float> &xy) {
        if (p)
            p->setPosition(xy, working, true);
    };
    float L = 0;
    text->measureRuns(&L, nullptr, nullptr, nullptr, nullptr);
    // Working positions are laid out without an undo record, even when one is asked for.
    const bool record = wantUndo && !working;

    if ((textLayout & 1) && !pathPrev && !pathNext) {
        for (const Pt *p : points)
            if (!p)
                return nullptr;
        const TmpPoint<float> S = at(points[0]), E = at(points[3]);
        // Only a segment whose handles sit on its ends is lengthened; one with handles pulled out
        // keeps its shape.
        if (at(points[1]) != S || at(points[2]) != E)
            return nullptr;
        TmpPoint<float> end = E;
        // A segment longer than its text is never shortened.
        if (text->alignment != AttrString::kJustified && L >= (E - S).length())
            end = textEnd(S, E, L, text->direction);
        Undo *u = nullptr;
        // The record must be built before the points move. It is returned even if the end turns
        // out to stay where it was.
        if (record) {
            ObjectList both;
            both.append(points[3]);
            both.append(points[2]);
            u = new UndoPtModify(both);
        }
        if (end != E) {
            // The handle moves along with the end, so the segment still passes the handle test
            // above at the next call.
            move(points[2], end);
            move(points[3], end);
        }
        return u;
    }
    // The layout of a whole path starts only from a segment with nothing before it, so the other
    // segments of an open path return here.
    if (!(textLayout & 2) || pathPrev)
        return nullptr;

    Array<Unit *> segments;
    ObjectList pts;
    for (Base *o = this; o; o = o->pathNextObject()) {
        Unit *u = static_cast<Unit *>(o);
        segments.append(u);
        // Joints belong to two segments but are listed once, in path order: two complete segments
        // give 7 points, with the start first and the end last.
        for (int i = 0; i < 4; ++i)
            if (Pt *p = u->point(i); p && pts.find(p) < 0)
                pts.append(p);
        if (o->pathNext == this)
            break;
    }
    if (pts.count == 0)
        return nullptr;
    const int n = segments.count;

    if (!circleText) {
        const TmpPoint<float> S = at(static_cast<Pt *>(pts[0])), E = at(static_cast<Pt *>(pts[pts.count - 1]));
        if (S != E && pts.count > 2) {
            const double dx = E.x - S.x, dy = E.y - S.y, d = std::sqrt(dx * dx + dy * dy);
            for (int i = 1; i + 1 < pts.count; ++i) {
                const TmpPoint<float> P = at(static_cast<Pt *>(pts[i]));
                // Distance of the point from the line S to E, as cross product over length. For S
                // (0,0), E (10,0) and P (5,0.002) it is 0.002, too far to count as straight. The
                // negated comparison also rejects NaN.
                const double off = std::fabs(dx * (P.y - S.y) - dy * (P.x - S.x)) / d;
                if (!(off <= 0.001))
                    return nullptr;
            }
        }
        // Unlike the single segment above, a path longer than its text is shortened: length 150
        // with a text of 100 ends at 100, unless the text is justified.
        const TmpPoint<float> end = text->alignment == AttrString::kJustified ? E : textEnd(S, E, L, text->direction);
        Undo *u = record ? new UndoPtModify(pts) : nullptr;
        for (int j = 0; j < n; ++j)
            for (int i = 1; i < 4; ++i) {
                // With two segments the steps are sixths: the first handle lands at 1/6, the joint
                // at 3/6 and the end at 6/6. The path's first point is not moved, and each joint
                // is set once, as the end of its earlier segment.
                const float f = static_cast<float>(3 * j + i) / static_cast<float>(3 * n);
                move(segments[j]->point(i), TmpPoint<float>(S.x + (end.x - S.x) * f, S.y + (end.y - S.y) * f));
            }
        return u;
    }

    if (!owner || !owner->centreValid)
        return nullptr;
    const TmpPoint<float> C = owner->centre;
    // R0 sets both the radius and the middle direction of the arc. The halfway point of the
    // current path is preferred; the first point serves only if flattening yields nothing.
    TmpPoint<float> R0 = static_cast<Pt *>(pts[0])->position;
    {
        TmpPolyPolygon<float> chain;
        curves(chain, working, true, true);
        TmpPolygon<float> flat(false, 0, 256);
        chain[0].flattenBeziers(flat, 1.0f, 16, true);
        if (flat.count > 0)
            R0 = halfway(flat);
    }
    const double vx = R0.x - C.x, vy = R0.y - C.y, r = std::sqrt(vx * vx + vy * vy);
    // A zero radius would make U zero and the division below meaningless; the negated test also
    // stops NaN.
    if (!(r > 0))
        return nullptr;
    const double U = 2 * kPi * r;
    const double a = std::atan2(vy, vx);
    // Length of the arc in quarter circles, at most 4. With r = 100, U is about 628.3, so a text
    // of 157.08 gives q = 1.
    const double q = 4 * std::min(static_cast<double>(L), U) / U;

    // Four quarter circles centred on the direction of R0, cut where the
    // text ends; positions past the cut sit on the arc's end.
    TmpPoint<float> arc[20];
    const double base[4][2] = {{r, 0}, {r, r * kQuarter}, {r * kQuarter, r}, {0, r}};
    for (int i = 0; i < 4; ++i) {
        // Starting half the arc before a centres it there: for q = 1 and a at 90 degrees, quarter
        // 0 runs from 45 to 135 degrees.
        const double ai = a - q * kPi / 4 + i * kPi / 2, c = std::cos(ai), s = std::sin(ai);
        for (int k = 0; k < 4; ++k)
            arc[4 * i + k] = TmpPoint<float>(static_cast<float>(c * base[k][0] - s * base[k][1] + C.x),
                                             static_cast<float>(s * base[k][0] + c * base[k][1] + C.y));
    }
    const int m = static_cast<int>(q);
    // For q = 2.5, quarters 0 and 1 stay whole, quarter 2 is split at t = 0.5 and keeps its left
    // part, and quarter 3 collapses onto arc[11]. A full circle gives m = 4 and has nothing to
    // cut.
    if (m < 4) {
        const float t = static_cast<float>(q - m);
        float xs[4], ys[4], lx[4], ly[4], rx[4], ry[4];
        for (int k = 0; k < 4; ++k) {
            xs[k] = arc[4 * m + k].x;
            ys[k] = arc[4 * m + k].y;
        }
        splitBezier(t, xs, lx, rx);
        splitBezier(t, ys, ly, ry);
        for (int k = 0; k < 4; ++k)
            arc[4 * m + k] = TmpPoint<float>(lx[k], ly[k]);
        for (int k = 4 * m + 4; k < 16; ++k)
            arc[k] = arc[4 * m + 3];
    }
    // Entries for a fifth segment, all on the end of the arc.
    for (int k = 16; k < 20; ++k)
        arc[k] = arc[15];

    Undo *u = record ? new UndoPtModify(pts) : nullptr;
    for (int j = 0; j < n; ++j)
        for (int i = j == 0 ? 0 : 1; i < 4; ++i) {
            // Segments past the fifth collapse onto the arc's end as the
            // fifth does.
            const int k = 4 * j + i;
            move(segments[j]->point(i), arc[k < 20 ? k : 19]);
        }
    return u;
}

} // namespace FStroke
} // namespace QZ
