// Edit guides and the guide table a document and its views keep them in.
#include "framework/stroke/Guide.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace QZ {
namespace FStroke {

namespace {

// Hash arithmetic wraps, as the stored int32 did.
uint32_t h32(float v) { return static_cast<uint32_t>(truncForHash(v)); }
// Keeps the low 32 bits of the address. Two objects may share them, which only puts their guides
// in one bucket; equals compares the full pointers.
uint32_t identity(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The handle square, made once.
const FloatRect &handleSquare()
{
    // The side is 8 display units (-3 to 5). GuideTable::damage uses the same four numbers for
    // markers and displayShapes the same side for knots, so they have to change together.
    static const FloatRect square(-3.0f, -3.0f, 5.0f, 5.0f);
    return square;
}

GStroke *squareAt(const TmpPoint<float> &position, uint8_t filled)
{
    // The corners are display units around the anchor. At scale 2 with the anchor at (10, 10),
    // displayBounds gives 8.5 to 12.5 on both axes. Without the anchored flag the square would
    // grow with the zoom and sit at the origin.
    auto *s = new GStrokeRect(handleSquare(), filled);
    s->anchor = position;
    s->anchored = 1;
    return s;
}

GStroke *bezierOf(const TmpPoint<float> p[4])
{
    TmpPolygon<float> points(false, 4, 16);
    for (int i = 0; i < 4; ++i)
        points.append(p[i]);
    return new GStrokeBezier(points, 0);
}

// Both valid and normalised copies overlap, touching edges included.
bool overlaps(const FloatRect &a, const FloatRect &b)
{
    // An invalid rectangle meets nothing. The test comes before normalising, so it judges the
    // rectangles as they were given.
    if (!a.isValid() || !b.isValid())
        return false;
    FloatRect x, y;
    x.assign(a, true);
    y.assign(b, true);
    return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}

} // namespace

// ---- guides ----------------------------------------------------------------

GuidePt::GuidePt(const TmpPoint<float> &p, Pt *pointObject, uint8_t isFilled)
    : Guide(squareAt(p, isFilled)), position(p), point(pointObject), filled(isFilled)
{
}

int32_t GuidePt::hash() const
{
    // The leading number is the guide's kind. Coordinates enter truncated, so 10.2 and 10.7 hash
    // alike; that is allowed, because equal guides still get equal hashes and equals compares the
    // exact values.
    return static_cast<int32_t>(1u + filled + h32(position.x) + h32(position.y) + identity(point));
}

bool GuidePt::equals(const Guide &other) const
{
    // The cast holds only for another GuidePt, so a caller has to compare kind() first, as
    // GuideTable::damage does.
    const auto &o = static_cast<const GuidePt &>(other);
    return o.point == point && o.filled == filled && o.position == position;
}

// Built anew through the constructor instead of cloning the shape, since a cloned shape loses its
// anchor. The point object is read here, so it must still exist when a table is copied. If it has
// moved, the clone no longer equals this guide.
Guide *GuidePt::clone() const { return new GuidePt(point ? point->position : position, point, filled); }

GuideBez::GuideBez(const TmpPoint<float> p[4], Unit *u) : Guide(bezierOf(p)), unit(u)
{
    // The shape has its own points for drawing; these are kept for hash, equals and clone.
    for (int i = 0; i < 4; ++i)
        points[i] = p[i];
}

int32_t GuideBez::hash() const
{
    // A sum does not depend on order, so the same control points in another order share a bucket.
    // The comparison by index in equals tells them apart.
    uint32_t h = 2u + identity(unit);
    for (const TmpPoint<float> &p : points)
        h += h32(p.x) + h32(p.y);
    return static_cast<int32_t>(h);
}

bool GuideBez::equals(const Guide &other) const
{
    const auto &o = static_cast<const GuideBez &>(other);
    if (o.unit != unit)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!(o.points[i] == points[i]))
            return false;
    return true;
}

// Uses the points stored here and does not read the unit, unlike the clones of the other two guide
// kinds, which follow their point objects.
Guide *GuideBez::clone() const { return new GuideBez(points, unit); }

// Both pointers are dereferenced and must not be null. The positions are snapshots: equals and
// hash use them, so moving a point later does not alter a guide already stored in a bucket.
GuideLine::GuideLine(Pt *n, Pt *h)
    : Guide(new GStrokeLine(n->position, h->position)), nodePosition(n->position), handlePosition(h->position),
      node(n), handle(h)
{
}

int32_t GuideLine::hash() const
{
    return static_cast<int32_t>(3u + h32(nodePosition.x) + h32(nodePosition.y) + h32(handlePosition.x) +
                                h32(handlePosition.y) + identity(node) + identity(handle));
}

bool GuideLine::equals(const Guide &other) const
{
    const auto &o = static_cast<const GuideLine &>(other);
    return o.node == node && o.handle == handle && o.nodePosition == nodePosition &&
           o.handlePosition == handlePosition;
}

// Reads both point objects again, so they must outlive the guide for as long as it may be cloned.
Guide *GuideLine::clone() const { return new GuideLine(node, handle); }

// ---- GuideTable ------------------------------------------------------------

GuideTable::GuideTable(int capacity) : guides(capacity, 16), markers(capacity, 16)
{
    // The bucket pointers have no initialiser of their own; addGuide, addMarker and damage take
    // null to mean an empty bucket.
    std::memset(guideBuckets, 0, sizeof guideBuckets);
    std::memset(markerBuckets, 0, sizeof markerBuckets);
}

GuideTable::~GuideTable()
{
    clear();
}

int GuideTable::markerBucket(const TmpPoint<float> &p)
{
    // Hashes the raw bits of the floats. The mask leaves out the sign bit, so 0 and -0, which
    // compare equal, land in the same bucket.
    uint32_t x, y;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    return static_cast<int>((x + y) & 1023u);
}

int GuideTable::addGuide(Guide *guide)
{
    if (!guide)
        return -1;
    // The bucket is chosen once, from the hash at this moment. Changing a hashed field of a guide
    // afterwards would leave it where lookups do not search. Equal guides are not merged.
    Array<Guide *> *&bucket = guideBuckets[guideBucket(*guide)];
    if (!bucket)
        bucket = new Array<Guide *>(0, 100);
    bucket->append(guide);
    return guides.append(guide);
}

void GuideTable::addMarker(const TmpPoint<float> &point)
{
    Array<TmpPoint<float>> *&bucket = markerBuckets[markerBucket(point)];
    if (!bucket)
        bucket = new Array<TmpPoint<float>>(0, 100);
    bucket->append(point);
    markers.append(point);
}

void GuideTable::freeBuckets()
{
    for (int i = 0; i < kBuckets; ++i) {
        // Frees only the arrays. The guides in them are the same pointers as in the list, through
        // which clear deletes them; deleting them here too would free them twice.
        delete guideBuckets[i];
        guideBuckets[i] = nullptr;
        delete markerBuckets[i];
        markerBuckets[i] = nullptr;
    }
}

void GuideTable::clear()
{
    // Until freeBuckets has run, the buckets still point at the deleted guides, so these steps
    // belong together. The nulled buckets leave the table ready for reuse.
    guides.deleteAll();
    guides.removeAll();
    markers.removeAll();
    freeBuckets();
}

void GuideTable::assign(const GuideTable &other)
{
    // Runs before other is read, so other has to be a different table.
    clear();
    guides.reserve(other.guides.count);
    // Going through addGuide files each clone under its own hash, which may differ from the
    // original's when a point object has moved.
    for (int i = 0; i < other.guides.count; ++i)
        addGuide(other.guides[i]->clone());
    markers.assign(other.markers, true);
}

Array<FloatRect> &GuideTable::damage(const GuideTable &oldTable, const GuideTable &newTable, Array<FloatRect> &rects,
                                     float scale)
{
    // Looks only in the bucket of the guide's hash. Kinds are compared first because equals casts
    // without checking. Copies are not counted: one equal guide in the other table is enough for
    // two here.
    auto guidesMissing = [&rects, scale](const GuideTable &from, const GuideTable &in) {
        for (int i = 0; i < from.guides.count; ++i) {
            const Guide *g = from.guides[i];
            bool found = false;
            if (const Array<Guide *> *bucket = in.guideBuckets[guideBucket(*g)])
                for (int k = 0; k < bucket->count && !found; ++k)
                    found = (*bucket)[k]->kind() == g->kind() && g->equals(*(*bucket)[k]);
            if (!found) {
                FloatRect r;
                rects.append(g->shape->displayBounds(r, scale));
            }
        }
    };
    // Both directions are needed: a guide that moved yields its old area in the first pass and its
    // new area in the second.
    guidesMissing(oldTable, newTable);
    guidesMissing(newTable, oldTable);

    // The marker square in document units, which requires a non-zero scale; at scale 2 it reaches
    // from -1.5 to 2.5 around the marker.
    const FloatRect square(-3.0f / scale, -3.0f / scale, 5.0f / scale, 5.0f / scale);
    auto markersMissing = [&rects, &square](const GuideTable &from, const GuideTable &in) {
        for (int i = 0; i < from.markers.count; ++i) {
            const TmpPoint<float> &m = from.markers[i];
            bool found = false;
            if (const Array<TmpPoint<float>> *bucket = in.markerBuckets[markerBucket(m)])
                for (int k = 0; k < bucket->count && !found; ++k)
                    found = (*bucket)[k].x == m.x && (*bucket)[k].y == m.y;
            if (!found)
                rects.append(FloatRect(square.left + m.x, square.top + m.y, square.right + m.x, square.bottom + m.y));
        }
    };
    markersMissing(oldTable, newTable);
    markersMissing(newTable, oldTable);
    return rects;
}

void GuideTable::displayShapes(Array<GStroke *> &shapes, const FloatRect *clip, float scale) const
{
    FloatRect area;
    // The clip is widened outward: 10.5 to 20.5 becomes 9 to 21. The shape bounds below are
    // widened as well, so rounding may let in a shape just outside but does not drop one that
    // touches the clip.
    if (clip && clip->isValid())
        area = FloatRect(std::floor(clip->left - 1.0f), std::floor(clip->top - 1.0f), std::floor(clip->right + 1.0f),
                         std::floor(clip->bottom + 1.0f));
    for (int i = 0; i < guides.count; ++i) {
        const GStroke *shape = guides[i]->shape;
        if (clip) {
            FloatRect b;
            shape->displayBounds(b, scale);
            if (!b.isValid())
                continue;
            const FloatRect grown(std::trunc(b.left) - 1.0f, std::trunc(b.top) - 1.0f, std::trunc(b.right) + 1.0f,
                                  std::trunc(b.bottom) + 1.0f);
            if (!overlaps(grown, area))
                continue;
        }
        // A shape's clone drops its anchor; a handle square without it would
        // show at the document's origin.
        GStroke *copy = shape->clone();
        copy->anchor = shape->anchor;
        copy->anchored = shape->anchored;
        shapes.append(copy);
    }

    // The last argument is the growth step. Without a clip the number of markers is known and
    // reserved; with one, the number that will pass is not known yet. A clip that is given but
    // invalid leaves the knots empty.
    auto *knots = new GStrokeActualKnots(8.0f, 1, clip ? 2000 : markers.count);
    if (!clip) {
        knots->positions.reserve(markers.count);
        for (int i = 0; i < markers.count; ++i)
            knots->positions.append(markers[i]);
    } else if (clip->isValid()) {
        FloatRect c;
        c.assign(*clip, true);
        // Half a knot's side in document units plus one unit of slack, so a marker whose centre is
        // outside the clip but whose square reaches in is kept. At scale 2 this is 3.
        const float w = 4.0f / scale + 1.0f;
        for (int i = 0; i < markers.count; ++i) {
            const TmpPoint<float> &m = markers[i];
            if (m.x >= c.left - w && m.x <= c.right + w && m.y >= c.top - w && m.y <= c.bottom + w)
                knots->positions.append(m);
        }
    }
    shapes.append(knots);
}

} // namespace FStroke
} // namespace QZ
