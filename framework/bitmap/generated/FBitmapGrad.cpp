// The gradient layer: ramp positions of the figures, the ramp lookups, the
// stripes, the distance map of shape gradients and the record body.
#include "framework/bitmap/generated/FBitmapGrad.h"

#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/GStroke.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/TileSet.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

namespace QZ {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Marks map cells that no seed has reached. As the largest uint32_t it also loses every "closer
// than" comparison, so the first distance to arrive is taken.
constexpr uint32_t kUnreached = 0xFFFFFFFFu;

void badData() { QZGlobal::throwError(ErrBadData); }

// One channel of the ramp: L samples, sample i standing for [i, i + 1), with
// the running sums that average it over a span.
struct Ramp {
    // Keeps the pointer and copies nothing, so the samples must outlive the Ramp. Samples 10, 20,
    // 30 give the sums 0, 10, 30, 60; the extra entry makes sums[b] - sums[a] the total of samples
    // a to b - 1.
    Ramp(const uint16_t *v, int n) : samples(v), length(n), sums(static_cast<size_t>(n) + 1)
    {
        sums[0] = 0;
        for (int i = 0; i < n; ++i)
            sums[i + 1] = sums[i] + v[i];
    }

    // The point lookup: clamped at both ends, or around the ramp.
    uint16_t point(float s, bool wrap) const
    {
        const int L = length;
        if (wrap) {
            // fmod keeps the sign of its first argument, so a negative position needs one more
            // length: with L = 4, -1 becomes 3.
            double w = std::fmod(static_cast<double>(s), static_cast<double>(L));
            if (w < 0)
                w += L;
            // Adding L to a tiny negative remainder can round to L itself, which would index past
            // the last sample.
            if (w >= L)
                w = 0;
            const int i = static_cast<int>(w);
            const double t = w - i;
            // The last sample blends into the first: with L = 4, position 3.5 takes half of sample
            // 3 and half of sample 0.
            return static_cast<uint16_t>((1 - t) * samples[i] + t * samples[(i + 1) % L]);
        }
        if (s < 0)
            return samples[0];
        // Stopping one sample early keeps samples[i + 1] inside the ramp below. With L = 4,
        // position 3 gives the last sample, and 2.9 blends samples 2 and 3.
        if (s + 1 >= static_cast<float>(L))
            return samples[L - 1];
        const int i = static_cast<int>(s);
        const double t = static_cast<double>(s) - i;
        return static_cast<uint16_t>((1 - t) * samples[i] + t * samples[i + 1]);
    }

    // The ramp's integral over [0, x), x in [0, L].
    double integral(double x) const
    {
        if (x <= 0)
            return 0;
        if (x >= length)
            return sums[static_cast<size_t>(length)];
        const int k = static_cast<int>(x);
        // Whole samples come from the sums, the rest from a part of sample k. For 10, 20, 30 and x
        // = 1.5 this is 10 + 20 * 0.5 = 20.
        return sums[static_cast<size_t>(k)] + samples[k] * (x - k);
    }

    // The average over [s, s + f): below 0 the first sample, at or past L
    // the last, unless the ramp wraps.
    uint16_t span(float s0, float f0, bool wrap) const
    {
        const double L = length;
        double s = s0, f = f0, sum = 0;
        if (wrap) {
            // A span longer than the ramp is cut to one full turn, since the sum below passes the
            // seam at most once.
            f = std::min(f, L);
            s = std::fmod(s, L);
            if (s < 0)
                s += L;
            if (s >= L)
                s = 0;
            // A span over the seam is taken in two pieces: with L = 4, s = 3 and f = 2 it is
            // sample 3 plus sample 0.
            if (s + f <= L)
                sum = integral(s + f) - integral(s);
            else
                sum = integral(L) - integral(s) + integral(s + f - L);
        } else {
            double a = s, b = s + f;
            // The part below 0 counts as copies of the first sample. From -2 to 1 that is two of
            // them, and the integral over [0, 1) is added further down.
            if (a < 0) {
                sum += samples[0] * (std::min(b, 0.0) - a);
                a = 0;
            }
            if (b > L) {
                // max(a, L) covers a span that lies wholly past the end: just its own length is
                // counted, and with b set to L no integral is added.
                sum += samples[length - 1] * (b - std::max(a, L));
                b = L;
            }
            if (b > a)
                sum += integral(b) - integral(a);
        }
        // Dividing by f is defined because lookup comes here with f above 1. Rounding can push the
        // average slightly out of range, so it is clamped before the cast.
        const double v = std::trunc(sum / f);
        return static_cast<uint16_t>(std::max(0.0, std::min(65535.0, v)));
    }

    uint16_t lookup(float s, float f, bool antialias, bool wrap) const
    {
        // A pixel that covers at most one sample is interpolated; averaging is for pixels that
        // cover more, where a point lookup would skip samples.
        if (!antialias || f <= 1)
            return point(s, wrap);
        return span(s, f, wrap);
    }

    const uint16_t *samples;
    int length;
    std::vector<double> sums;
};

bool finite(float v) { return std::isfinite(v); }

} // namespace

FBitmapGrad::FBitmapGrad()
    : FBitmap(), source(nullptr), antialias(1), type(TypeNone), orientation(0), direction(0, 0), directionLength2(0),
      projectionOffset(0), centre(0, 0), extent(0), radii(0, 0), startAngle(0), distanceLeft(0), distanceTop(0),
      distanceWidth(0), distanceHeight(0), maxDistance(0), dirty(0), slotOpen(0), rampLength(0),
      rampChannelCount(0), stripeWidth(0)
{
}

FBitmapGrad::FBitmapGrad(int width, int height, uint8_t createFlags, FBitmap *src)
    : FBitmap(width, height, createFlags), source(nullptr), antialias(1), type(TypeNone), orientation(0),
      direction(0, 0), directionLength2(0), projectionOffset(0), centre(0, 0), extent(0), radii(0, 0),
      startAngle(0), distanceLeft(0), distanceTop(0), distanceWidth(0), distanceHeight(0), maxDistance(0),
      dirty(0), slotOpen(0), rampLength(0), rampChannelCount(0), stripeWidth(0)
{
    if (src)
        setChildAt(0, src, false);
}

FBitmapGrad::~FBitmapGrad()
{
    // The layer owns its ramp; a child taken out through setChild is no longer reached here.
    delete source;
    source = nullptr;
}

int FBitmapGrad::appendChild()
{
    // Slot 0 is handed out once while there is no ramp. slotOpen remembers that, so a second call
    // before setChild gets childCount() instead.
    if (!source && !slotOpen) {
        slotOpen = 1;
        return 0;
    }
    return childCount();
}

void FBitmapGrad::setChild(int index, FBitmap *child)
{
    // There is a single child slot, and setting the present child again changes nothing.
    if (index != 0 || child == source)
        return;
    // The old ramp is detached but not deleted, so from here on it belongs to whoever holds it.
    if (FBitmap *old = source) {
        detachBitmap(this, old);
        old->childPlane = 0;
        invalidateAll(true);
    }
    source = child;
    if (child) {
        attachBitmap(this, child);
        // The colour model and the cached ramp samples both came from the earlier child. Removing
        // a child needs no such mark: loadRamp refuses to work without a source, and the next
        // child sets it.
        colorsStale = 1;
        dirty = 1;
        child->childPlane = 1;
        invalidateAll(true);
    }
}

void FBitmapGrad::rebuildColors()
{
    // Without a ramp the layer keeps the colour model that it had.
    if (source)
        colorModel = source->colors();
}

int FBitmapGrad::memoryUse()
{
    // Counted in bytes: four for a map cell, two for a ramp or stripe sample. The ramp's own
    // bitmap is not included.
    return static_cast<int>(distanceMap.size() * 4 + (rampChannels.size() + rampAlpha.size()) * 2 +
                            (stripeChannels.size() + stripeAlpha.size()) * 2);
}

FBitmap *FBitmapGrad::newSameKind(int width, int height, uint8_t createFlags)
{
    return new FBitmapGrad(width, height, createFlags, nullptr);
}

void FBitmapGrad::copyGeometry(const FBitmapGrad &g)
{
    antialias = g.antialias;
    type = g.type;
    orientation = g.orientation;
    direction = g.direction;
    directionLength2 = g.directionLength2;
    projectionOffset = g.projectionOffset;
    centre = g.centre;
    extent = g.extent;
    radii = g.radii;
    startAngle = g.startAngle;
    distanceMap = g.distanceMap;
    distanceLeft = g.distanceLeft;
    distanceTop = g.distanceTop;
    distanceWidth = g.distanceWidth;
    distanceHeight = g.distanceHeight;
    maxDistance = g.maxDistance;
    // The ramp and stripe samples are left out on purpose; the mark makes the copy read them from
    // its own child.
    dirty = 1;
}

FBitmap *FBitmapGrad::copyRectAs(FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip,
                                 bool copyLayers, bool withActive, PaletteCopyMap *map)
{
    // Held by a unique_ptr so that the new layer is freed if copying the ramp throws. An unbounded
    // layer has no size to pass on.
    std::unique_ptr<FBitmapGrad> c(unbounded ? new FBitmapGrad : new FBitmapGrad(width, height, createFlags, nullptr));
    // The ramp is copied as a tree, so that a container keeps its planes.
    if (source)
        if (FBitmap *s = copyTreeFrom(*source, root, t, bits, copyAlpha, copyClip, copyLayers, withActive, nullptr,
                                      map))
            c->setChildAt(0, s, true);
    // The distance map goes along: it was built from a shape the copy does
    // not have.
    c->copyGeometry(*this);
    return c.release();
}

// ---- Geometry -------------------------------------------------------------------

void FBitmapGrad::setPoints(FPoint p, FPoint q)
{
    const float dx = q.x - p.x, dy = q.y - p.y;
    // type must be set before this call, as it decides which fields are computed; the others keep
    // their earlier values. A shape gradient takes nothing from the points.
    switch (type) {
    case TypeLinear: {
        direction = FPoint(dx, dy);
        directionLength2 = dx * dx + dy * dy;
        // Moves the start of the projection to p, so that p maps to 0 and q to 1. For p = (10, 0)
        // and q = (110, 0) it is 1000 / 10000 = 0.1, and x = 60 gives 6000 / 10000 - 0.1 = 0.5.
        projectionOffset = (dx * p.x + dy * p.y) / directionLength2;
        // Each difference is cut to whole pixels before the length is taken. For a linear gradient
        // this extent sets just the width of a pixel's span, not its position.
        const double ix = std::trunc(static_cast<double>(p.x) - q.x), iy = std::trunc(static_cast<double>(p.y) - q.y);
        extent = static_cast<float>(std::trunc(std::sqrt(ix * ix + iy * iy)));
        break;
    }
    case TypeCircle:
        centre = p;
        extent = std::sqrt(dx * dx + dy * dy);
        break;
    case TypeEllipse:
        centre = p;
        radii = FPoint(std::fabs(dx), std::fabs(dy));
        extent = std::max(radii.x, radii.y);
        break;
    case TypeSquare:
        centre = p;
        extent = std::max(std::fabs(dx), std::fabs(dy));
        break;
    case TypeRectangle:
        centre = p;
        radii = FPoint(std::fabs(dx), std::fabs(dy));
        break;
    case TypeAngle:
        centre = p;
        startAngle = dx == 0 && dy == 0 ? 0.0f : std::atan2(dy, dx);
        break;
    default:
        break;
    }
    // Makes loadRamp read its samples afresh on the next tile.
    dirty = 1;
}

void FBitmapGrad::position(int x, int y, int L, float &s, float &f) const
{
    // s is the position on the ramp in samples, f the number of samples that one pixel covers.
    // With L = 256 and an extent of 128 pixels, f is 2, so lookup averages two samples.
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fl = static_cast<float>(L);
    switch (type) {
    case TypeLinear:
        s = ((fy * direction.y + fx * direction.x) / directionLength2 - projectionOffset) * fl;
        f = fl / extent;
        break;
    case TypeCircle: {
        // The circle measures from the centre cut to whole pixels, while the ellipse, square,
        // rectangle and angle use it as it is.
        const float u = fx - std::trunc(centre.x), v = fy - std::trunc(centre.y);
        s = std::sqrt(u * u + v * v) * fl / extent;
        f = fl / extent;
        break;
    }
    case TypeEllipse: {
        // A flat ellipse cannot be scaled to a circle, since that would divide by zero.
        if (radii.x == 0 || radii.y == 0) {
            s = 1;
            f = 1;
            break;
        }
        float u = fx - centre.x, v = fy - centre.y;
        // Stretches the shorter axis so that the ellipse becomes a circle of radius extent. With
        // radii 50 and 100, u = 25 becomes 50, which is half way along the ramp.
        if (radii.x <= radii.y)
            u = radii.y * u / radii.x;
        else
            v = radii.x * v / radii.y;
        const float g = std::sqrt(u * u + v * v);
        s = g * fl / extent;
        f = g > 0 ? fl / extent : 1;
        break;
    }
    case TypeSquare:
        s = std::max(std::fabs(fx - centre.x), std::fabs(fy - centre.y)) * fl / extent;
        f = fl / extent;
        break;
    case TypeRectangle: {
        const float ax = std::fabs(fx - centre.x), ay = std::fabs(fy - centre.y);
        // Compares ax / radii.x with ay / radii.y by cross-multiplying, which needs no division.
        // The larger ratio tells which side of the rectangle the pixel moves towards.
        if (radii.y * ax > radii.x * ay) {
            s = ax * fl / radii.x;
            f = fl / radii.x;
        } else {
            s = ay * fl / radii.y;
            f = fl / radii.y;
        }
        break;
    }
    case TypeAngle: {
        const float u = fx - centre.x, v = fy - centre.y;
        const float r = std::sqrt(u * u + v * v);
        if (r != 0) {
            // At distance r a pixel covers 1 / (2 * pi * r) of a turn, so the span widens towards
            // the centre. The factor in the next line is 1 / (2 * pi) and turns radians into
            // turns; s can be negative.
            f = fl / (r * kTwoPi);
            s = fl * (std::atan2(v, u) - startAngle) * 0.15915494f;
        } else {
            // At the centre all directions meet, so the span is the whole ramp.
            s = 0;
            f = fl;
        }
        break;
    }
    case TypeShape: {
        // The map covers just the bounding box of the shape, so the pixel is moved into the box's
        // coordinates first.
        const int mx = x - distanceLeft, my = y - distanceTop;
        if (!distanceMap.empty() && maxDistance > 0 && mx >= 0 && my >= 0 && mx < distanceWidth &&
            my < distanceHeight) {
            const uint32_t e = distanceMap[static_cast<size_t>(my) * static_cast<size_t>(distanceWidth) +
                                           static_cast<size_t>(mx)];
            if (e != kUnreached) {
                f = fl / maxDistance;
                // Cells hold pixels times 16384. A distance of 5 is stored as 81920; with L = 100
                // and maxDistance = 10, f is 10 and s is 50.
                s = static_cast<float>(static_cast<double>(f) * e / 16384.0);
                break;
            }
        }
        // Reached by pixels outside the box or the shape, and by every pixel when there is no map
        // or its largest distance is 0.
        s = 1;
        f = 1;
        break;
    }
    default:
        s = 1;
        f = 1;
        break;
    }
    // Degenerate figures (a zero extent, coinciding points) give no
    // position: the ramp's start, one sample wide.
    if (!finite(s))
        s = 0;
    // span divides by f, so it must leave here positive.
    if (!finite(f) || f <= 0)
        f = 1;
}

int FBitmapGrad::outlineShapes(ShapeList &list, FPoint p, FPoint q) const
{
    const float dx = std::fabs(q.x - p.x), dy = std::fabs(q.y - p.y);
    auto oval = [&] {
        // The circle is drawn around p and passes through q.
        const float r = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        list.add(new GStrokeOval(FloatRect(p.x - r, p.y - r, p.x + r, p.y + r), 0));
    };
    switch (type) {
    case TypeLinear:
        list.add(new GStrokeLine(p, q));
        break;
    case TypeCircle:
        oval();
        break;
    case TypeEllipse:
        list.add(new GStrokeOval(FloatRect(p.x - dx, p.y - dy, p.x + dx, p.y + dy), 0));
        break;
    case TypeSquare: {
        const float h = std::max(dx, dy);
        list.add(new GStrokeRect(FloatRect(p.x - h, p.y - h, p.x + h, p.y + h), 0));
        break;
    }
    case TypeRectangle:
        list.add(new GStrokeRect(FloatRect(p.x - dx, p.y - dy, p.x + dx, p.y + dy), 0));
        break;
    case TypeAngle:
        oval();
        list.add(new GStrokeLine(p, q));
        break;
    default:
        break;
    }
    // The count takes in shapes that were in the list before the call.
    return list.count;
}

// ---- Distance map ---------------------------------------------------------------

void FBitmapGrad::buildDistanceMap(FBitmap *shape, Progress *progress)
{
    // The old map goes first, so each early return below leaves the layer without one and position
    // falls back to its fixed values.
    distanceMap.clear();
    distanceMap.shrink_to_fit();
    distanceWidth = distanceHeight = 0;
    maxDistance = 0;
    dirty = 1;
    if (type != TypeShape || !shape)
        return;
    IntRect box;
    shape->opaqueBounds(box, 0);
    if (!box.isValid())
        return;
    // The box includes its right and bottom pixels, hence the + 1.
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    Plane16 samples(w, h, 0);
    samples.allocData(true);
    shape->readRect16(Point(box.left, box.top), Point(0, 0), w, h, samples);
    auto inShape = [&](int x, int y) {
        // A plane without data is uniform and is answered from its constant. Any sample other than
        // zero belongs to the shape, and everything outside the box does not.
        return x >= 0 && y >= 0 && x < w && y < h &&
               (samples.data ? samples.data[static_cast<size_t>(y) * w + x] : samples.constant) != 0;
    };

    struct Seed {
        int x, y;
    };
    std::vector<Seed> edge;
    edge.reserve(20000);
    int shapePixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inShape(x, y))
                continue;
            ++shapePixels;
            // An edge pixel has at least one of its four neighbours outside the shape. These
            // pixels are the seeds, at distance 0.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || !inShape(x - 1, y) || !inShape(x + 1, y) ||
                !inShape(x, y - 1) || !inShape(x, y + 1))
                edge.push_back({x, y});
        }

    std::vector<uint32_t> map(static_cast<size_t>(w) * static_cast<size_t>(h), kUnreached);
    ProgressStage stage(progress, shapePixels);
    struct Entry {
        int x, y, sx, sy;
    };
    std::deque<Entry> queue;
    // The middle seed of each range first, so that the first seeds are
    // spread along the edge.
    struct Range {
        int a, b;
    };
    // Both ends are exclusive, so -1 and size() take in every seed once and m never falls below 0.
    // Seven seeds come out in the order 3, 1, 0, 2, 5, 4, 6. Without seeds the range -1 to 0 is
    // dropped at once.
    std::vector<Range> ranges{{-1, static_cast<int>(edge.size())}};
    while (!ranges.empty()) {
        Range r = ranges.back();
        ranges.pop_back();
        if (r.b - r.a <= 1)
            continue;
        const int m = (r.a + r.b) / 2;
        queue.push_back({edge[m].x, edge[m].y, edge[m].x, edge[m].y});
        ranges.push_back({m, r.b});
        ranges.push_back({r.a, m});
    }
    while (!queue.empty()) {
        // Taken as a copy, because pop_front destroys the element.
        const Entry e = queue.front();
        queue.pop_front();
        // Neighbours are queued without a test, so those outside the shape or the box end here,
        // before the map is indexed.
        if (!inShape(e.x, e.y))
            continue;
        const int64_t ddx = e.sx - e.x, ddy = e.sy - e.y;
        // Distances stay squared while the queue runs, which keeps the comparisons exact and in
        // integers. The root is taken once for each cell at the end.
        const uint64_t d2 = static_cast<uint64_t>(ddx * ddx + ddy * ddy);
        uint32_t &cell = map[static_cast<size_t>(e.y) * w + e.x];
        // An equal distance stops here too. A cell is entered just when its value falls, so the
        // loop must end.
        if (d2 >= cell)
            continue;
        // A cell may be improved several times but counts once, which matches the stage's total of
        // shape pixels.
        if (cell == kUnreached && progress)
            progress->advance(1);
        cell = static_cast<uint32_t>(d2);
        // The neighbours inherit the seed, not the distance, so each measures its own straight
        // line to it.
        queue.push_back({e.x - 1, e.y, e.sx, e.sy});
        queue.push_back({e.x + 1, e.y, e.sx, e.sy});
        queue.push_back({e.x, e.y - 1, e.sx, e.sy});
        queue.push_back({e.x, e.y + 1, e.sx, e.sy});
    }
    double largest = 0;
    for (uint32_t &cell : map) {
        if (cell == kUnreached)
            continue;
        const double d = std::sqrt(static_cast<double>(cell));
        largest = std::max(largest, d);
        // Fixed point with 14 fractional bits: the squared distance 2 becomes 1.41421 * 16384, cut
        // to 23170.
        cell = static_cast<uint32_t>(std::trunc(d * 16384.0));
    }
    distanceMap.swap(map);
    distanceLeft = box.left;
    distanceTop = box.top;
    distanceWidth = w;
    distanceHeight = h;
    // In whole pixel units, unlike the cells. A shape made of edge pixels alone gives 0, which
    // position treats as no map.
    maxDistance = static_cast<float>(largest);
}

// ---- Generated tiles ------------------------------------------------------------

bool FBitmapGrad::loadRamp()
{
    if (!source)
        return false;
    // The stripes are resampled from the ramp, so both caches are dropped together.
    if (dirty) {
        rampChannels.clear();
        rampAlpha.clear();
        stripeChannels.clear();
        stripeAlpha.clear();
        rampLength = rampChannelCount = stripeWidth = 0;
        dirty = 0;
    }
    // A positive length marks the cache as filled; it is set at the end, after the reads.
    if (rampLength > 0)
        return true;
    const int L = source->width;
    // At most four channels are used, the size of the row and tile arrays in this code.
    const int n = std::min(source->channelCount(), 4);
    if (L <= 0 || n <= 0)
        return false;
    rampChannels.assign(static_cast<size_t>(L) * n, 0);
    rampAlpha.assign(static_cast<size_t>(L), 0);
    uint16_t *rows[4] = {};
    // One buffer holds the channels one after another: with L = 256, channel 2 starts at 512. Just
    // the top row of the ramp bitmap is read.
    for (int k = 0; k < n; ++k)
        rows[k] = rampChannels.data() + static_cast<size_t>(k) * L;
    source->readSpan(Point(0, 0), L, rows);
    source->readAlphaSpan(Point(0, 0), L, rampAlpha.data());
    rampLength = L;
    rampChannelCount = n;
    return true;
}

// The ramp resampled to the layer's width (box or linear, alpha-weighted),
// one column per pixel.
void FBitmapGrad::loadStripes()
{
    // loadRamp must have succeeded before, as the samples and the source are used without a test.
    if (stripeWidth > 0 || width <= 0)
        return;
    const int L = rampLength, n = rampChannelCount;
    std::unique_ptr<FBitmap> row(source->createSameKind(L, 1, source->createFlags, true));
    if (!row)
        return;
    // The row needs a mask before the alpha is written, so that the resampling can weight by it.
    if (!row->alphaMask)
        row->createAlphaMask(0xFFFF, 16);
    const uint16_t *rows[4] = {};
    for (int k = 0; k < n; ++k)
        rows[k] = rampChannels.data() + static_cast<size_t>(k) * L;
    row->writeSpan(Point(0, 0), L, rows, false);
    row->writeAlphaSpan(Point(0, 0), L, rampAlpha.data(), false);
    std::unique_ptr<FBitmap> wide(resample(*row, width, 1, true, 0, nullptr, 0, 0));
    // After a failure stripeWidth stays 0, and stripeTiles then produces zeros.
    if (!wide)
        return;
    stripeChannels.assign(static_cast<size_t>(width) * n, 0);
    stripeAlpha.assign(static_cast<size_t>(width), 0);
    for (int x = 0; x < width; ++x) {
        PlaneValues v;
        wide->getSamples(Point(x, 0), v);
        // Channels that the resampled row lacks keep the zeros from assign.
        for (int k = 0; k < n && k < v.count; ++k)
            stripeChannels[static_cast<size_t>(k) * width + x] = v.values[k];
        stripeAlpha[static_cast<size_t>(x)] = wide->alphaAt(Point(x, 0));
    }
    // Set last, because a positive width tells stripeTiles that both buffers can be read.
    stripeWidth = width;
}

// Stripes: every column takes its stripe sample; columns outside the layer
// are empty.
void FBitmapGrad::stripeTiles(TileSet16 *planes, Tile16 *coverage, Point tile)
{
    loadStripes();
    const int n = rampChannelCount;
    auto column = [&](const uint16_t *values, Tile16 &out) {
        uint16_t *d = out.writableData(false);
        for (int c = 0; c < 64; ++c) {
            const int x = tile.x + c;
            // The bounds are tested against stripeWidth, the length of the buffers, so tiles left
            // or right of the layer read nothing.
            const uint16_t v = values && x >= 0 && x < stripeWidth ? values[x] : 0;
            for (int r = 0; r < 64; ++r)
                d[(r << 6) | c] = v;
        }
        out.checkUniform();
    };
    if (planes) {
        planes->clear();
        for (int k = 0; k < n; ++k) {
            Tile16 t(0);
            // Without stripes a null pointer gives zero planes, but still one for each channel.
            column(stripeWidth > 0 ? stripeChannels.data() + static_cast<size_t>(k) * stripeWidth : nullptr, t);
            planes->add(t);
        }
    }
    if (coverage) {
        Tile16 t(0);
        column(stripeWidth > 0 ? stripeAlpha.data() : nullptr, t);
        *coverage = t;
    }
}

uint16_t FBitmapGrad::generatedUniformity(Point)
{
    if (!source)
        return 0;
    uint16_t a;
    // Just fully empty and fully opaque ramps are reported as uniform; an even alpha between them
    // counts as mixed.
    if (source->uniformAlpha(&a) && (a == 0 || a == 0xFFFF))
        return a;
    return kMixed;
}

bool FBitmapGrad::generateTile(Tile16 &out, Point tile)
{
    if (!loadRamp() || type < TypeStripes || type > TypeShape)
        return false;
    // Stripes come before the uniform shortcut below, because their coverage is 0 outside the
    // layer even when the ramp's alpha is even.
    if (type == TypeStripes) {
        stripeTiles(nullptr, &out, tile);
        return true;
    }
    uint16_t a;
    // With one alpha along the whole ramp every position gives the same value, so the pixel loop
    // is skipped.
    if (source->uniformAlpha(&a)) {
        out.setUniform(a);
        return true;
    }
    const Ramp ramp(rampAlpha.data(), rampLength);
    Tile16 t(0);
    uint16_t *d = t.writableData(false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float s, f;
            position(tile.x + x, tile.y + y, rampLength, s, f);
            d[(y << 6) | x] = ramp.lookup(s, f, antialias != 0, false);
        }
    t.checkUniform();
    out = t;
    return true;
}

void FBitmapGrad::getPlaneTilesImpl(TileSet16 &out, Point tile)
{
    out.clear();
    if (!loadRamp())
        return;
    const int n = rampChannelCount;
    if (type == TypeStripes) {
        stripeTiles(&out, nullptr, tile);
        return;
    }
    if (type < TypeStripes || type > TypeShape) {
        // An unknown type still gives one zero plane for each ramp channel.
        for (int k = 0; k < n; ++k)
            out.add(Tile16(0));
        return;
    }
    std::vector<Ramp> ramps;
    ramps.reserve(static_cast<size_t>(n));
    // Each channel gets its own running sums, built once for the tile and not for every pixel.
    for (int k = 0; k < n; ++k)
        ramps.emplace_back(rampChannels.data() + static_cast<size_t>(k) * rampLength, rampLength);
    Tile16 tiles[4];
    uint16_t *d[4] = {};
    for (int k = 0; k < n; ++k)
        d[k] = tiles[k].writableData(false);
    // Just the angle gradient closes on itself; for the other types a position past an end takes
    // the end sample.
    const bool wrap = type == TypeAngle;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float s, f;
            // The position is the same for all channels, so it is worked out once for each pixel.
            position(tile.x + x, tile.y + y, rampLength, s, f);
            for (int k = 0; k < n; ++k)
                d[k][(y << 6) | x] = ramps[static_cast<size_t>(k)].lookup(s, f, antialias != 0, wrap);
        }
    for (int k = 0; k < n; ++k) {
        tiles[k].checkUniform();
        out.add(tiles[k]);
    }
}

// ---- Record body ------------------------------------------------------------------

namespace {

// antialias, ten geometry floats, the map's presence word.
constexpr int kGeometryBytes = 1 + 10 * 4 + 4;

} // namespace

void FBitmapGrad::saveBody(ARCBase &a, Progress *, PaletteWriteTable *)
{
    a.writeInt32(type);
    a.writeInt32(orientation);
    // Archives of version 0 or below get the type and orientation alone; geometry and map are not
    // stored in them.
    if (a.version <= 0) {
        a.writeInt32(ARCBase::kEndPlain);
        return;
    }
    a.writeInt32(ARCBase::kEndExtended);
    // Collected in memory first because the block's length is written ahead of its bytes.
    BuffArc block;
    block.version = a.version;
    block.level = a.level;
    block.writeUInt8(antialias);
    // readBody takes these ten floats back by index, so their order must not change.
    for (float v : {direction.x, direction.y, directionLength2, projectionOffset, centre.x, centre.y, extent,
                    radii.x, radii.y, startAngle})
        block.writeFloat(v);
    const bool withMap = !distanceMap.empty();
    block.writeInt32(withMap ? 1 : 0);
    if (withMap) {
        block.writeInt32(distanceLeft);
        block.writeInt32(distanceTop);
        block.writeInt32(distanceWidth);
        block.writeInt32(distanceHeight);
        block.writeFloat(maxDistance);
        std::vector<uint8_t> bytes(distanceMap.size() * 4);
        // Cells are written lowest byte first on any machine, as readBody puts them together.
        for (size_t i = 0; i < distanceMap.size(); ++i) {
            const uint32_t v = distanceMap[i];
            bytes[4 * i] = static_cast<uint8_t>(v);
            bytes[4 * i + 1] = static_cast<uint8_t>(v >> 8);
            bytes[4 * i + 2] = static_cast<uint8_t>(v >> 16);
            bytes[4 * i + 3] = static_cast<uint8_t>(v >> 24);
        }
        block.write(bytes.data(), static_cast<int>(bytes.size()));
    }
    block.writeInt32(0);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());
}

void FBitmapGrad::readBody(ARCBase &a)
{
    type = a.readInt32();
    orientation = a.readInt32();
    dirty = 1;
    const int32_t marker = a.readInt32();
    // A plain body ends here and leaves the geometry fields and the map as they were.
    if (marker == ARCBase::kEndPlain)
        return;
    if (marker != ARCBase::kEndExtended)
        badData();
    int32_t n = a.readInt32();
    if (n < 0)
        badData();
    if (n == 0)
        return;
    BuffArc block;
    readBounded(a, n, block);
    // The fixed part is 1 + 40 + 4 = 45 bytes. Testing it once covers the reads down to the map's
    // presence word.
    if (block.size() < kGeometryBytes)
        badData();
    antialias = block.readUInt8();
    float g[10];
    for (float &v : g) {
        v = block.readFloat();
        if (!finite(v))
            badData();
    }
    direction = FPoint(g[0], g[1]);
    directionLength2 = g[2];
    projectionOffset = g[3];
    centre = FPoint(g[4], g[5]);
    extent = g[6];
    radii = FPoint(g[7], g[8]);
    startAngle = g[9];
    const int32_t withMap = block.readInt32();
    if (withMap != 0 && withMap != 1)
        badData();
    // Cleared before the test, so a body without a map does not leave an earlier one in place.
    distanceMap.clear();
    distanceWidth = distanceHeight = distanceLeft = distanceTop = 0;
    maxDistance = 0;
    if (withMap) {
        // Four integers and a float, 20 bytes, come before the cells.
        if (block.size() - block.tell() < 20)
            badData();
        const int32_t left = block.readInt32(), top = block.readInt32();
        const int32_t w = block.readInt32(), h = block.readInt32();
        const float most = block.readFloat();
        if (w <= 0 || h <= 0 || w > BitmapRecord::kMaxSide || h > BitmapRecord::kMaxSide || !finite(most) ||
            most < 0 || left < -BitmapRecord::kMaxOffset || left > BitmapRecord::kMaxOffset ||
            top < -BitmapRecord::kMaxOffset || top > BitmapRecord::kMaxOffset)
            badData();
        // Worked out in 64 bits: sides of 30000 give 3600000000 bytes, more than an int holds. The
        // comparison with the bytes left comes before the map is allocated, so a false size cannot
        // ask for more memory than the block backs.
        const int64_t bytes = static_cast<int64_t>(w) * h * 4;
        if (bytes > block.size() - block.tell())
            badData();
        std::vector<uint32_t> map(static_cast<size_t>(w) * static_cast<size_t>(h));
        const uint8_t *p = block.data() + block.tell();
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = static_cast<uint32_t>(p[4 * i]) | static_cast<uint32_t>(p[4 * i + 1]) << 8 |
                     static_cast<uint32_t>(p[4 * i + 2]) << 16 | static_cast<uint32_t>(p[4 * i + 3]) << 24;
        // The cells were taken straight from the buffer, which does not move the read position.
        block.seek(block.tell() + static_cast<int>(bytes));
        // The map and its box are stored together, after all checks, so position finds sizes that
        // match the cells.
        distanceMap.swap(map);
        distanceLeft = left;
        distanceTop = top;
        distanceWidth = w;
        distanceHeight = h;
        maxDistance = most;
    }
    // What a later writer adds follows; nothing of it is read here.
}

} // namespace QZ
