/*
 * Fills polygons into 8-bit planes by the even-odd rule on whole-number coordinates. Points are
 * offset and truncated into edges, edges yield start and end events, and a walk down the rows
 * keeps the active edges, sorts their crossings and paints between successive pairs. Single
 * polygons and sets share scanSpans, which hands clipped spans either to a plain fill or to one
 * that writes coverage and three value planes. The working storage may be the caller's and is
 * reset by each scan, so it serves one fill at a time.
 */
#include "framework/tiles/PolyFill.h"

#include "framework/core/Polygon.h"
#include "framework/tiles/Plane8.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace QZ {

PolyFillWork::PolyFillWork()
    : edges(1000, 1000), active(1000, 1000), events(1000, 1000), crossings(nullptr), crossingCapacity(0),
      crossingCount(0)
{
    // Raw operator new, paired with the raw operator delete in the destructor and in
    // insertCrossing.
    crossings = static_cast<int32_t *>(::operator new(sizeof(int32_t) * 1000));
    crossingCapacity = 1000;
}

PolyFillWork::~PolyFillWork() { ::operator delete(crossings); }

void PolyFillWork::insertEvent(const Event &e)
{
    int lo = 0, hi = events.count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (events.items[mid].y <= e.y)
            lo = mid + 1;
        else
            hi = mid;
    }
    events.insertAt(lo, e);
}

void PolyFillWork::insertCrossing(int32_t x)
{
    if (crossingCount >= crossingCapacity) {
        const int32_t cap = crossingCapacity + 1000;
        // The larger block is obtained before the old one is freed, so a throwing allocation
        // leaves the crossings intact.
        int32_t *p = static_cast<int32_t *>(::operator new(sizeof(int32_t) * static_cast<size_t>(cap)));
        std::memcpy(p, crossings, sizeof(int32_t) * static_cast<size_t>(crossingCount));
        ::operator delete(crossings);
        crossings = p;
        crossingCapacity = cap;
    }
    // Finds the first crossing greater than x, so duplicates are kept side by side: with 3, 7, 7
    // held, another 7 gets lo = 3 and the memmove shifts nothing.
    int lo = 0, hi = crossingCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (crossings[mid] <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::memmove(crossings + lo + 1, crossings + lo, sizeof(int32_t) * static_cast<size_t>(crossingCount - lo));
    crossings[lo] = x;
    ++crossingCount;
}

namespace {

// Truncation toward zero of a coordinate already summed; values beyond what
// the fill can use are held at +-2^30 so the conversion stays defined (NaN
// gives 0).
int32_t toFillInt(long double v)
{
    if (!(v == v))
        return 0;
    const long double lim = 1073741824.0L;
    if (v > lim)
        return static_cast<int32_t>(lim);
    if (v < -lim)
        return -static_cast<int32_t>(lim);
    return static_cast<int32_t>(v);
}

void addEdges(PolyFillWork &w, const TmpPolygon<float> &poly, float ox, float oy)
{
    if (poly.count < 2)
        return;
    int32_t fx = 0, fy = 0, px = 0, py = 0;
    for (int i = 0; i < poly.count; ++i) {
        const TmpPoint<float> &p = poly.items[i];
        const int32_t X = toFillInt(static_cast<long double>(p.x) + ox);
        // Unlike x, the y sum is rounded to float before truncation, so a sum just under 4 can
        // round up and land on row 4, not 3.
        const int32_t Y = toFillInt(static_cast<float>(static_cast<long double>(p.y) + oy));
        if (i == 0) {
            fx = px = X;
            fy = py = Y;
            continue;
        }
        // Points that truncate onto the last kept one add no edge: (1.2, 3.7) and (1.9, 3.1) both
        // become (1, 3).
        if (X == px && Y == py)
            continue;
        w.edges.append(PolyFillWork::Edge{px, py, X, Y});
        px = X;
        py = Y;
    }
    // Closes the outline unless it already ended on its first point. The pairing of crossings in
    // scanSpans relies on closed outlines.
    if (px != fx || py != fy)
        w.edges.append(PolyFillWork::Edge{px, py, fx, fy});
}

} // namespace

void Plane8::fillPolygon(const TmpPolygon<float> &polygon, const TmpPoint<float> *offset, uint8_t value,
                         PolyFillWork *work)
{
    scanFill(&polygon, offset, value, false, work);
}

void Plane8::fillPolyPolygon(const TmpPolyPolygon<float> &polygons, const TmpPoint<float> *offset, uint8_t value,
                             PolyFillWork *work)
{
    scanFill(&polygons, offset, value, true, work);
}

namespace {

// The rows of the integer even-odd fill of a plane of width x height: begin()
// once the shape is known to have an edge (before any row), then span(k, a,
// b) for each pair of crossings of row k that meets the plane, its ends held
// to 0 <= a <= b <= width - 1. False when the shape has no edge left.
template <typename Begin, typename Span>
bool scanSpans(PolyFillWork &w, const void *shape, const TmpPoint<float> *offset, bool several, int width, int height,
               Begin begin, Span span)
{
    const float ox = offset ? offset->x : 0.0f, oy = offset ? offset->y : 0.0f;
    w.edges.removeAll();
    // All polygons of a set go into one edge list, so overlaps cancel. On a row where an outer
    // shape crosses at 0 and 9 and an inner one at 3 and 6, the spans are 0..3 and 6..9.
    if (several) {
        const TmpPolyPolygon<float> &set = *static_cast<const TmpPolyPolygon<float> *>(shape);
        for (int i = 0; i < set.count; ++i)
            addEdges(w, set.items[i], ox, oy);
    } else {
        addEdges(w, *static_cast<const TmpPolygon<float> *>(shape), ox, oy);
    }

    int32_t ymin = 0, ymax = 0;
    bool any = false;
    // Runs downward so that removeAt does not disturb the indices still to be visited.
    for (int j = w.edges.count - 1; j >= 0; --j) {
        PolyFillWork::Edge &e = w.edges.items[j];
        // Horizontal edges go, since the crossing formula divides by y1 - y0. The rest are turned
        // to run downward, so an edge's start event sorts before its end.
        if (e.y0 == e.y1) {
            w.edges.removeAt(j);
            continue;
        }
        if (e.y0 > e.y1) {
            std::swap(e.x0, e.x1);
            std::swap(e.y0, e.y1);
        }
        if (!any || e.y0 < ymin)
            ymin = e.y0;
        if (!any || e.y1 > ymax)
            ymax = e.y1;
        any = true;
    }
    if (!any)
        return false;
    if (ymax > height - 1)
        ymax = height - 1;

    w.events.removeAll();
    // Events hold edge indices, so they can be built only after the last edge has been removed.
    for (int j = 0; j < w.edges.count; ++j) {
        w.insertEvent(PolyFillWork::Event{w.edges.items[j].y0, j, 0});
        w.insertEvent(PolyFillWork::Event{w.edges.items[j].y1, j, 1});
    }

    // A false from begin() stops the painting but still returns true: the result tells that the
    // shape had an edge, not that samples changed.
    if (!begin())
        return true;
    w.active.removeAll();

    // Rows above the plane are never painted: their events are applied in one
    // go, which leaves the same edges active at the first visible row.
    int32_t k = ymin < 0 ? 0 : ymin;
    int next = 0;
    auto applyEvents = [&](int32_t upTo) {
        // End events at row k are applied before k is painted, so an edge covers y0..y1 - 1. A
        // square from (0, 0) to (4, 4) paints rows 0..3, but columns 0..4 because both span ends
        // are included.
        while (next < w.events.count && w.events.items[next].y <= upTo) {
            const PolyFillWork::Event &ev = w.events.items[next++];
            if (ev.end) {
                const int at = w.active.find(ev.edge);
                if (at >= 0)
                    w.active.removeAt(at);
            } else {
                w.active.append(ev.edge);
            }
        }
    };
    for (; k <= ymax; ++k) {
        applyEvents(k);
        w.crossingCount = 0;
        for (int a = 0; a < w.active.count; ++a) {
            const PolyFillWork::Edge &e = w.edges.items[w.active.items[a]];
            // With coordinates held to 2^30, the product stays within 2^62 and needs 64 bits. The
            // quotient truncates toward zero: from (0, 0) to (-3, 2), row 1 crosses at -1.
            const int64_t x = e.x0 + (static_cast<int64_t>(k) - e.y0) * (static_cast<int64_t>(e.x1) - e.x0) /
                                         (static_cast<int64_t>(e.y1) - e.y0);
            w.insertCrossing(static_cast<int32_t>(x));
        }
        for (int i = 0; i + 1 < w.crossingCount; i += 2) {
            int32_t a = w.crossings[i], b = w.crossings[i + 1];
            // For a width of 10, crossings -3 and 12 become the span 0..9, while 12 and 15 are
            // skipped.
            if (b < 0 || a >= width)
                continue;
            if (a < 0)
                a = 0;
            if (b > width - 1)
                b = width - 1;
            span(k, a, b);
        }
    }
    return true;
}

// The work storage given, or a temporary one released on every exit.
struct WorkHolder {
    // Must stay declared before w, whose initializer dereferences it. It is null when the caller
    // gave storage, so the destructor leaves that alone.
    PolyFillWork *temp;
    PolyFillWork &w;
    explicit WorkHolder(PolyFillWork *work) : temp(work ? nullptr : new PolyFillWork), w(work ? *work : *temp) {}
    ~WorkHolder() { delete temp; }
    WorkHolder(const WorkHolder &) = delete;
    WorkHolder &operator=(const WorkHolder &) = delete;
};

} // namespace

void Plane8::scanFill(const void *shape, const TmpPoint<float> *offset, uint8_t value, bool several,
                      PolyFillWork *work)
{
    if (several && static_cast<const TmpPolyPolygon<float> *>(shape)->count == 0)
        return;
    WorkHolder holder(work);
    uint8_t *samples = nullptr;
    scanSpans(
        holder.w, shape, offset, several, width, height,
        [&] {
            // Reached only when an edge remains, so a shape without edges leaves the plane's
            // storage as it was. The pointer is taken last, after the calls that may change the
            // storage.
            allocate(true);
            makeUnique();
            samples = writable();
            return samples != nullptr;
        },
        [&](int32_t k, int32_t a, int32_t b) {
            std::memset(samples + static_cast<size_t>(k) * static_cast<size_t>(width) + a, value,
                        static_cast<size_t>(b - a + 1));
        });
}

bool Plane8::coverAndSelectFill(Point d, int w, int h, const void *shape, bool several,
                                const TmpPoint<float> *offset, PolyFillWork *work, Plane8 *const planes[3],
                                const uint8_t values[3])
{
    if (several && static_cast<const TmpPolyPolygon<float> *>(shape)->count == 0)
        return false;
    // The mask's clip in coverAndSelect, from a stand-in of the mask's size.
    const Plane8 maskShape(w, h, 0);
    Point s(0, 0), m(0, 0);
    // Kept from before the clip, because the shape is scanned in the coordinates of the whole
    // mask.
    const int fullW = w, fullH = h;
    const bool visible = clipBlit(&d, &s, maskShape, &m, maskShape, &w, &h);
    WorkHolder holder(work);
    uint8_t *rows[4] = {nullptr, nullptr, nullptr, nullptr};
    const int32_t right = m.x + w - 1, bottom = m.y + h;
    return scanSpans(
        holder.w, shape, offset, several, fullW, fullH,
        [&] {
            if (!visible)
                return false;
            Plane8 *all[4] = {this, planes[0], planes[1], planes[2]};
            // Each row pointer starts at d in its plane. The stride is this plane's width for all
            // four, so the other three must share it.
            for (int i = 0; i < 4; ++i)
                rows[i] = all[i]->writable() + static_cast<std::ptrdiff_t>(d.y) * width + d.x;
            return true;
        },
        [&](int32_t k, int32_t a, int32_t b) {
            // The spans are clipped to the full mask only, so they are cut again here to the
            // visible part.
            if (k < m.y || k >= bottom || b < m.x || a > right)
                return;
            if (a < m.x)
                a = m.x;
            if (b > right)
                b = right;
            // Mask position (m.x, m.y) falls on d: with m.x = 2, a span starting at 5 is written
            // from column d.x + 3.
            const std::ptrdiff_t o = static_cast<std::ptrdiff_t>(k - m.y) * width + (a - m.x);
            const size_t n = static_cast<size_t>(b - a + 1);
            std::memset(rows[0] + o, 255, n);
            for (int i = 0; i < 3; ++i)
                std::memset(rows[i + 1] + o, values[i], n);
        });
}

} // namespace QZ
