#include "framework/scan/ScanPolygon.h"

#include "framework/core/Array.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

// Exact-area scan conversion. The shape is cut into horizontal bands at
// every vertex y and every edge crossing, so that inside a band the active
// edges neither start, end nor cross; each band is cut again at pixel rows,
// and the trapezoids between paired edges are integrated into one float
// coverage cell per pixel column.
//
// Two roads give the same reports: the plain one below, and with the MMX
// switch on a faster one that keeps every rounding of the plain one. It
// divides each edge's slope once instead of at every use (the same double
// quotient), keeps the active edges' x ranges beside them for the crossing
// test and visits only the cells a row touched.

namespace QZ {

namespace {

// One non-horizontal edge, oriented downward.
struct ScanEdge {
    float x0, y0, x1, y1;
    float dx, dy; // dy > 0
    int8_t dir;   // +1: the polygon runs down this edge
    double slope; // dx / dy in double, as the plain road divides it
};

struct ScanEvent {
    float y;
    int32_t start; // -1 none
    int32_t end;   // -1 none
};

// Edge indices: the first 16 inline, the rest in an overflow array.
class ScanEdgeList {
public:
    static constexpr int kInline = 16;

    ScanEdgeList() : count(0), overflow(nullptr) {}
    ~ScanEdgeList() { delete overflow; }
    ScanEdgeList(const ScanEdgeList &) = delete;
    ScanEdgeList &operator=(const ScanEdgeList &) = delete;

    void add(int32_t edge)
    {
        if (count < kInline) {
            inlineItems[count] = edge;
        } else {
            if (!overflow)
                overflow = new Array<int32_t>(0, 16);
            overflow->append(edge);
        }
        ++count;
    }
    int32_t at(int i) const { return i < kInline ? inlineItems[i] : overflow->items[i - kInline]; }

    int count;

private:
    int32_t inlineItems[kInline];
    Array<int32_t> *overflow;
};

struct ScanBand {
    float y;
    ScanEdgeList starting;
    ScanEdgeList ending;
};

// The bands in y order; bands can be inserted anywhere. Held through
// pointers so that insertion moves no edge list; the bands themselves are
// made in blocks, a shape makes hundreds.
class ScanBandArray {
public:
    ScanBandArray() : bands(1000, 1000), blocks(0, 16) {}
    ~ScanBandArray()
    {
        for (int i = 0; i < bands.count; ++i)
            bands.items[i]->~ScanBand();
        for (int i = 0; i < blocks.count; ++i)
            ::operator delete(blocks.items[i]);
    }
    ScanBandArray(const ScanBandArray &) = delete;
    ScanBandArray &operator=(const ScanBandArray &) = delete;

    int count() const { return bands.count; }
    ScanBand &operator[](int i) { return *bands.items[i]; }
    ScanBand &append(float y) { return insert(bands.count, y); }
    ScanBand &insert(int at, float y)
    {
        bands.reserve(1); // before the band exists, so that a failure leaks nothing
        if (freeInBlock == 0) {
            blocks.reserve(1);
            const int n = blocks.count == 0 ? 64 : 256;
            blocks.append(static_cast<ScanBand *>(::operator new(sizeof(ScanBand) * static_cast<size_t>(n))));
            freeInBlock = n;
        }
        ScanBand *b = new (blocks.items[blocks.count - 1] + (blocks.count == 1 ? 64 : 256) - freeInBlock) ScanBand;
        --freeInBlock;
        b->y = y;
        bands.insertAt(at, b);
        return *b;
    }

private:
    Array<ScanBand *> bands;
    Array<ScanBand *> blocks; // storage of the bands, 64 in the first block, 256 in each further one
    int freeInBlock = 0;
};

struct ActiveEdge {
    float x;
    int32_t edge;
    float minX, maxX; // the edge's x range, for the fast road's crossing test
};

// The active edges by x, edges of equal x in the order they had (the order
// the host's C library sort gave; the Windows one does not promise it).
// The list comes nearly sorted from the band above, so that insertion is
// quickest unless it is long.
void sortStably(ActiveEdge *items, int count)
{
    if (count > 64) {
        std::stable_sort(items, items + count, [](const ActiveEdge &a, const ActiveEdge &b) { return a.x < b.x; });
        return;
    }
    for (int i = 1; i < count; ++i) {
        const ActiveEdge item = items[i];
        int k = i;
        while (k > 0 && items[k - 1].x > item.x) {
            items[k] = items[k - 1];
            --k;
        }
        items[k] = item;
    }
}

constexpr float kCellBias = 1e-6f;

int cellOf(double x) { return static_cast<int>(x + kCellBias); }

class Scanner {
public:
    Scanner(PixelSink pixel, SpanSink span, void *context, int fullValue, bool nonZero)
        : pixelFn(pixel), spanFn(span), ctx(context), maxValue(fullValue), nonzero(nonZero), edges(0, 16),
          events(1000, 1000), active(64, 16), crossings(0, 100), cover(nullptr),
          fast(theGlobal.useMMX != 0)
    {
    }
    ~Scanner() { ::operator delete(cover); }
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    void addBounds(const TmpPolygon<float> &p)
    {
        for (int i = 0; i < p.count; ++i) {
            const TmpPoint<float> &q = p.items[i];
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                nonFinite = true;
            if (!haveBounds) {
                left = right = q.x;
                top = bottom = q.y;
                haveBounds = true;
                continue;
            }
            left = q.x < left ? q.x : left;
            right = q.x > right ? q.x : right;
            top = q.y < top ? q.y : top;
            bottom = q.y > bottom ? q.y : bottom;
        }
    }

    // Relative to the integer corner of the bounds.
    void addEdges(const TmpPolygon<float> &p)
    {
        const int n = p.count;
        edges.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (i == n - 1 && p.items[i] == p.items[0])
                break; // the closing edge only when the ends differ
            const TmpPoint<float> a(p.items[i].x - cornerX, p.items[i].y - cornerY);
            const TmpPoint<float> &qn = p.items[(i + 1) % n];
            const TmpPoint<float> b(qn.x - cornerX, qn.y - cornerY);
            if (a.y == b.y)
                continue;
            ScanEdge e;
            const bool down = a.y < b.y;
            const TmpPoint<float> &u = down ? a : b, &l = down ? b : a;
            e.x0 = u.x;
            e.y0 = u.y;
            e.x1 = l.x;
            e.y1 = l.y;
            e.dx = l.x - u.x;
            e.dy = l.y - u.y;
            e.dir = down ? 1 : -1;
            e.slope = static_cast<double>(e.dx) / e.dy;
            const int index = edges.append(e);
            events.append(ScanEvent{e.y0, index, -1});
            events.append(ScanEvent{e.y1, -1, index});
        }
    }

    void setCorner()
    {
        cornerX = std::floor(left);
        cornerY = std::floor(top);
    }

    // Bounds that no drawing reaches: non-finite vertices or sides of 2^24
    // pixels and more, which would make the row or the row walk unbounded.
    bool usable() const
    {
        const float limit = 16777216.0f;
        return !nonFinite && std::isfinite(left) && std::isfinite(right) && std::isfinite(top) &&
               std::isfinite(bottom) &&
               right - left < limit && bottom - top < limit && std::fabs(left) < 1e9f && std::fabs(top) < 1e9f &&
               std::fabs(right) < 1e9f && std::fabs(bottom) < 1e9f;
    }

    void run(const TmpPoint<float> *offset)
    {
        if (events.count == 0)
            return;
        const double ox = offset ? offset->x : 0.0, oy = offset ? offset->y : 0.0;
        if (!(std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9))
            return;
        originX = ox + cornerX;
        originY = oy + cornerY;
        leftRel = left - cornerX;
        rightRel = right - cornerX;
        cellCount = cellOf(rightRel) + 3; // the columns plus two guard cells
        cover = static_cast<float *>(::operator new(sizeof(float) * static_cast<size_t>(cellCount)));
        for (int i = 0; i < cellCount; ++i)
            cover[i] = 0;
        touchedFirst = cellCount;
        touchedLast = -1;

        // Events of one y keep the order the edges were added in on both
        // roads and in both trees.
        std::stable_sort(events.items, events.items + events.count,
                         [](const ScanEvent &a, const ScanEvent &b) { return a.y < b.y; });
        for (int i = 0; i < events.count; ++i) {
            const ScanEvent &ev = events.items[i];
            if (bands.count() == 0 || bands[bands.count() - 1].y != ev.y)
                bands.append(ev.y);
            ScanBand &b = bands[bands.count() - 1];
            if (ev.start >= 0)
                b.starting.add(ev.start);
            if (ev.end >= 0)
                b.ending.add(ev.end);
        }

        float ya = bands[0].y;
        for (int j = 0; j + 1 < bands.count(); ++j) {
            updateActive(bands[j]);
            insertCrossings(j);
            const float jy = bands[j].y, py = bands[j + 1].y;
            placeAndSort(jy, py);
            ya = jy;
            while (ya < py) {
                float yb = py;
                if (std::floor(py) > std::floor(ya))
                    yb = std::floor(ya) + 1;
                addBandTrapezoids(ya, yb);
                if (std::fabs(std::floor(yb + 0.001f) - yb) < 0.001f)
                    fast ? emitTouchedCoverageRow(ya) : emitCoverageRow(ya);
                ya = yb;
            }
        }
        // The bottom row once more: pending when the bottom is not whole,
        // else already cleared, reporting nothing.
        fast ? emitTouchedCoverageRow(ya) : emitCoverageRow(ya);
    }

private:
    void updateActive(const ScanBand &band)
    {
        for (int i = 0; i < band.ending.count; ++i) {
            const int32_t e = band.ending.at(i);
            for (int a = 0; a < active.count; ++a) {
                if (active.items[a].edge == e) {
                    active.removeAt(a);
                    break;
                }
            }
        }
        active.reserve(band.starting.count);
        for (int i = 0; i < band.starting.count; ++i) {
            // Field by field in place: a record built aside and copied in
            // costs a stalled load here.
            ActiveEdge &a = active.items[active.count++];
            a.x = 0;
            a.edge = band.starting.at(i);
            const ScanEdge &e = edges.items[a.edge];
            a.minX = e.dx < 0 ? e.x1 : e.x0;
            a.maxX = e.dx < 0 ? e.x0 : e.x1;
        }
    }

    void crossingOf(const ScanEdge &a, const ScanEdge &b)
    {
        if (sharesEnd(a, b))
            return;
        const float k2 = b.dx * a.dy - b.dy * a.dx;
        if (k2 == 0)
            return;
        const float s = (a.dx * (b.y0 - a.y0) - a.dy * (b.x0 - a.x0)) / k2;
        if (s > 0 && s < 1)
            crossings.append(b.y0 + b.dy * s);
    }

    static bool sharesEnd(const ScanEdge &a, const ScanEdge &b)
    {
        return (a.x0 == b.x0 && a.y0 == b.y0) || (a.x0 == b.x1 && a.y0 == b.y1) || (a.x1 == b.x0 && a.y1 == b.y0) ||
               (a.x1 == b.x1 && a.y1 == b.y1);
    }

    // Crossings of the active edges below band j become bands of their own,
    // so that no two edges cross inside a band.
    void insertCrossings(int j)
    {
        if (fast) {
            // Edges active in one band always share some height: only
            // their x ranges can keep them apart.
            const ActiveEdge *r = active.items;
            for (int i = 0; i < active.count; ++i) {
                const float aMinX = r[i].minX, aMaxX = r[i].maxX;
                for (int k = i + 1; k < active.count; ++k) {
                    if (aMaxX < r[k].minX || r[k].maxX < aMinX)
                        continue;
                    crossingOf(edges.items[active.items[i].edge], edges.items[active.items[k].edge]);
                }
            }
        }
        for (int i = 0; !fast && i < active.count; ++i) {
            const ScanEdge &a = edges.items[active.items[i].edge];
            const float aMinX = a.dx < 0 ? a.x1 : a.x0, aMaxX = a.dx < 0 ? a.x0 : a.x1;
            for (int k = i + 1; k < active.count; ++k) {
                const ScanEdge &b = edges.items[active.items[k].edge];
                const float bMinX = b.dx < 0 ? b.x1 : b.x0, bMaxX = b.dx < 0 ? b.x0 : b.x1;
                if (aMaxX < bMinX || bMaxX < aMinX || a.y1 < b.y0 || b.y1 < a.y0 || sharesEnd(a, b))
                    continue;
                const float k2 = b.dx * a.dy - b.dy * a.dx;
                if (k2 == 0)
                    continue;
                const float s = (a.dx * (b.y0 - a.y0) - a.dy * (b.x0 - a.x0)) / k2;
                if (s > 0 && s < 1)
                    crossings.append(b.y0 + b.dy * s);
            }
        }
        const float jy = bands[j].y;
        for (int c = 0; c < crossings.count; ++c) {
            const float y = crossings.items[c];
            if (!(y > jy))
                continue;
            // The first band at or below y (bands below j only).
            int lo = j + 1, hi = bands.count();
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (bands[mid].y < y)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo < bands.count() && bands[lo].y == y)
                continue;
            bands.insert(lo, y);
        }
        crossings.removeAll();
    }

    void placeAndSort(float jy, float py)
    {
        const float mid = (jy + py) / 2;
        for (int i = 0; i < active.count; ++i) {
            const ScanEdge &e = edges.items[active.items[i].edge];
            active.items[i].x = (mid - e.y0) * e.dx / e.dy + e.x0;
        }
        sortStably(active.items, active.count);
    }

    void addBandTrapezoids(float ya, float yb)
    {
        if (nonzero) {
            int winding = 0, open = -1;
            for (int i = 0; i < active.count; ++i) {
                const int before = winding;
                winding += edges.items[active.items[i].edge].dir;
                if (before == 0 && winding != 0)
                    open = i;
                else if (before != 0 && winding == 0 && open >= 0)
                    addTrapezoidCoverage(edges.items[active.items[open].edge], edges.items[active.items[i].edge], ya, yb);
            }
        } else {
            for (int i = 0; i + 1 < active.count; i += 2)
                addTrapezoidCoverage(edges.items[active.items[i].edge], edges.items[active.items[i + 1].edge], ya, yb);
        }
    }

    static double xAt(const ScanEdge &e, double y) { return e.x0 + static_cast<double>(e.dx) / e.dy * (y - e.y0); }
    static double xAtBySlope(const ScanEdge &e, double y) { return e.x0 + e.slope * (y - e.y0); }

    int clampCell(int k) const { return k < 0 ? 0 : (k >= cellCount ? cellCount - 1 : k); }

    // Per cell the edge passes through between ya and yb (xa at ya, xb at
    // yb; h = yb - ya): sign x the area of the band in that cell to the
    // right of the edge. Returns the last cell touched.
    //
    // Over the band the edge's x runs linearly from xa to xb, so each x in
    // [lo, hi] = the edge's x range is met over h / (hi - lo) of height per
    // unit of x. In cell k = [k, k + 1] the band splits into the height over
    // which the edge lies left of the cell (the whole cell width lies to its
    // right), the height over which it lies inside (the part right of the
    // edge is a trapezoid of mean width k + 1 - the mean x of the edge's
    // piece in the cell), and the height over which it lies right of the
    // cell (nothing). The first and last cells come out as the triangles
    // the edge cuts off, the cells between as trapezoid strips.
    int addEdgeArea(double xa, double xb, double h, double sign)
    {
        const double lo = xa < xb ? xa : xb, hi = xa < xb ? xb : xa;
        const int k0 = clampCell(cellOf(lo)), k1 = clampCell(cellOf(hi));
        if (k0 == k1 || hi - lo <= 0) {
            cover[k0] += static_cast<float>(sign * h * (k0 + 1 - (xa + xb) / 2));
            touch(k0, k0);
            return k1;
        }
        touch(k0, k1);
        const double perX = h / (hi - lo);
        for (int k = k0; k <= k1; ++k) {
            const double u0 = k > lo ? k : lo, u1 = (k + 1) < hi ? (k + 1) : hi;
            const double inside = u1 > u0 ? (u1 - u0) * perX : 0;
            const double leftOf = (k > lo ? (k < hi ? k : hi) - lo : 0) * perX;
            const double area = leftOf + (u1 > u0 ? (k + 1 - (u0 + u1) / 2) * inside : 0);
            cover[k] += static_cast<float>(sign * area);
        }
        return k1;
    }

    void addTrapezoidCoverage(const ScanEdge &l0, const ScanEdge &r0, float ya, float yb)
    {
        if (l0.dy < 0.001f || r0.dy < 0.001f)
            return;
        // Which edge is left, judged over the whole sub-band: edges meeting
        // at its bottom (two edges of one vertex) can compare either way
        // there by rounding, and swapping them would subtract the trapezoid.
        const ScanEdge *l = &l0, *r = &r0;
        if (fast) {
            const double h = static_cast<double>(yb) - ya;
            double lxa = xAtBySlope(l0, ya), lxb = xAtBySlope(l0, yb), rxa = xAtBySlope(r0, ya),
                   rxb = xAtBySlope(r0, yb);
            if (lxa + lxb > rxa + rxb) {
                std::swap(lxa, rxa);
                std::swap(lxb, rxb);
            }
            const int lastLeft = addEdgeArea(lxa, lxb, h, 1);
            const int lastRight = clampCell(cellOf(rxa > rxb ? rxa : rxb));
            for (int k = lastLeft + 1; k <= lastRight; ++k)
                cover[k] += static_cast<float>(h);
            touch(lastLeft + 1, lastRight);
            addEdgeArea(rxa, rxb, h, -1);
            return;
        }
        if (xAt(*l, ya) + xAt(*l, yb) > xAt(*r, ya) + xAt(*r, yb)) {
            l = &r0;
            r = &l0;
        }
        const double h = static_cast<double>(yb) - ya;
        const double lxa = xAt(*l, ya), lxb = xAt(*l, yb), rxa = xAt(*r, ya), rxb = xAt(*r, yb);
        const int lastLeft = addEdgeArea(lxa, lxb, h, 1);
        const int lastRight = clampCell(cellOf(rxa > rxb ? rxa : rxb));
        for (int k = lastLeft + 1; k <= lastRight; ++k)
            cover[k] += static_cast<float>(h);
        addEdgeArea(rxa, rxb, h, -1);
    }

    void touch(int k0, int k1)
    {
        touchedFirst = k0 < touchedFirst ? k0 : touchedFirst;
        touchedLast = k1 > touchedLast ? k1 : touchedLast;
    }

    // emitCoverageRow over the cells the row touched: the others hold 0, which
    // reports nothing, and a run of them ends where a touched cell begins
    // one with another value.
    void emitTouchedCoverageRow(float ya)
    {
        if (touchedLast < touchedFirst)
            return;
        const int y = static_cast<int>(std::floor(static_cast<double>(ya) + originY));
        const int first = cellOf(leftRel), last = cellOf(rightRel);
        const int x0 = static_cast<int>(std::floor(static_cast<double>(leftRel) + originX));
        int k = touchedFirst > first ? touchedFirst : first;
        const int stop = touchedLast < last ? touchedLast : last;
        while (k <= stop) {
            const float c = cover[k];
            int end = k + 1;
            while (end <= stop && cover[end] == c)
                ++end;
            // Past the touched cells the row holds 0: a run of 0 goes on
            // there, one of any other value ends.
            reportRun(x0 + (k - first), end - k, y, c);
            k = end;
        }
        for (int i = touchedFirst; i <= touchedLast; ++i)
            cover[i] = 0;
        touchedFirst = cellCount;
        touchedLast = -1;
    }

    // Reports n cells from column x of row y with coverage c: one pixel or a
    // span; a sliver too thin to give a value reports nothing.
    void reportRun(int x, int n, int y, float c)
    {
        if (!(c > 0))
            return;
        const int value = c >= 1 ? maxValue : static_cast<int>(static_cast<float>(maxValue) * c);
        if (value <= 0)
            return;
        if (n == 1)
            pixelFn(ctx, x, y, value);
        else
            spanFn(ctx, x, x + n, y, value);
    }

    // Reports the row holding ya and clears the coverage.
    void emitCoverageRow(float ya)
    {
        // In double: a float sum far from 0 could round into the next row.
        const int y = static_cast<int>(std::floor(static_cast<double>(ya) + originY));
        const int first = cellOf(leftRel), last = cellOf(rightRel);
        const int x0 = static_cast<int>(std::floor(static_cast<double>(leftRel) + originX));
        int k = first;
        while (k <= last && k < cellCount) {
            const float c = cover[k];
            int end = k + 1;
            while (end <= last && end < cellCount && cover[end] == c)
                ++end;
            reportRun(x0 + (k - first), end - k, y, c);
            k = end;
        }
        for (int i = 0; i < cellCount; ++i)
            cover[i] = 0;
    }

    PixelSink pixelFn;
    SpanSink spanFn;
    void *ctx;
    int maxValue;
    bool nonzero;

    bool haveBounds = false;
    bool nonFinite = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    float cornerX = 0, cornerY = 0;
    double originX = 0, originY = 0;
    float leftRel = 0, rightRel = 0;

    Array<ScanEdge> edges;
    Array<ScanEvent> events;
    ScanBandArray bands;
    Array<ActiveEdge> active;
    Array<float> crossings;
    float *cover;
    int cellCount = 0;
    bool fast;
    int touchedFirst = 0, touchedLast = -1; // the fast road's cells of the row

};

} // namespace

void scanPolygon(const TmpPolygon<float> &polygon, PixelSink pixel, SpanSink span, void *context, int fullValue,
                 bool nonZero, const TmpPoint<float> *offset)
{
    if (polygon.count < 3)
        return;
    Scanner s(pixel, span, context, fullValue, nonZero);
    s.addBounds(polygon);
    if (!s.usable())
        return;
    s.setCorner();
    s.addEdges(polygon);
    s.run(offset);
}

void scanPolyPolygon(const TmpPolyPolygon<float> &polygons, PixelSink pixel, SpanSink span, void *context,
                     int fullValue, bool nonZero, const TmpPoint<float> *offset)
{
    if (polygons.count == 1) {
        scanPolygon(polygons.items[0], pixel, span, context, fullValue, nonZero, offset);
        return;
    }
    Scanner s(pixel, span, context, fullValue, nonZero);
    for (int i = 0; i < polygons.count; ++i)
        s.addBounds(polygons.items[i]);
    if (!s.usable())
        return;
    s.setCorner();
    for (int i = 0; i < polygons.count; ++i)
        if (polygons.items[i].count > 0)
            s.addEdges(polygons.items[i]);
    s.run(offset);
}

} // namespace QZ
