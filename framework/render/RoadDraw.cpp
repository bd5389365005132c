// Road bands and railways through the slots: per bezier segment a band
// outline between two offset edges (joined to the neighbouring segments and
// to other roads' ends), filled through a body mask and edged by two lines
// that earlier roads' bodies protect; then dashes, the centre line and
// bridge railings over earlier roads of category 2.
#include "framework/render/RenderStroke.h"
#include "framework/render/RoadGeometry.h"
#include "framework/render/Road_p.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;
using IPt = TmpPoint<int>;

// The cap steps' and slanted tips' constants as the stored drawings have them.
constexpr float kPi = 3.14159f;
const float kTan60 = static_cast<float>(std::tan(1.0471973333));

// The road attribute's values under the names the drawing gives them.
struct RoadStyle {
    explicit RoadStyle(const AttrRoad &r)
        : category(r.roadClass), style(r.roadWordB), width(r.getWidth()), fill(r.roadFlag1 != 0),
          edges(r.roadFlag2 != 0), dashes(r.roadFlag3 != 0), dashFactor(r.roadValue1), edgeWidth(r.roadValue2),
          bridgeWidth(r.roadValue3), bridgeGap(r.roadValue4), bridgeExtension(r.roadValue5), bridgeBend(r.roadValue6),
          centreWidth(r.roadValue7), centreLine(r.roadValue8 != 0), cap(static_cast<int32_t>(r.roadValue9)),
          bridges(r.marked != 0), hasExclusions(r.numberList.count > 0)
    {
    }
    int32_t category;
    int32_t style;
    float width;
    bool fill, edges, dashes;
    float dashFactor, edgeWidth, bridgeWidth, bridgeGap, bridgeExtension, bridgeBend, centreWidth;
    bool centreLine;
    int32_t cap;
    bool bridges;
    bool hasExclusions;
};

bool masked(int32_t category) { return category == 1 || category == 2; }

// The work of one path's band.
struct Band {
    Band(const AttrRoad &r, int segments, bool isClosed)
        : road(r), st(r), fillCat(roadColour(r.colour1)), lineCat(roadColour(r.colour2)), n(segments), closed(isClosed)
    {
    }
    const AttrRoad &road;
    RoadStyle st;
    CatColor fillCat;
    CatColor lineCat;
    int n;
    bool closed;
    bool dashOn = false;
    float carried = 0;
    FloatRect bounds; // the outlines' union, device pixels
};

const FPt *segmentAt(const RenderStroke &rs, int i) { return rs.pathPoints.items + 3 * i; }

float controlLength(const FPt c[4]) { return (c[1] - c[0]).length() + (c[2] - c[1]).length() + (c[3] - c[2]).length(); }

// The join before segment i (closed paths wrap) and the one after it.
const SegmentJoin *joinBefore(const RenderStroke &rs, const Band &b, int i)
{
    if (i > 0)
        return rs.joins.items + i - 1;
    return b.closed && rs.joins.count > 0 ? rs.joins.items + rs.joins.count - 1 : nullptr;
}

const SegmentJoin *joinAfter(const RenderStroke &rs, const Band &b, int i)
{
    if (i < b.n - 1 || b.closed)
        return i < rs.joins.count ? rs.joins.items + i : nullptr;
    return nullptr;
}

void addJoins(const SegmentJoin *before, const SegmentJoin *after, TmpPolygon<float> &plus, TmpPolygon<float> &minus)
{
    if (before) {
        if (before->minusSet)
            minus.prepend(before->minusPoint);
        if (before->plusSet)
            plus.prepend(before->plusPoint);
    }
    if (after) {
        if (after->minusSet)
            minus.append(after->minusPoint);
        if (after->plusSet)
            plus.append(after->plusPoint);
    }
}

// Integer floors of device-pixel bounds, cut to the target and a margin
// around it (pixels beyond paint nothing and protect nothing) when the
// target has a size; false when nothing of it is left or it is unusable.
struct PixelBox {
    long L = 0, T = 0, R = -1, B = -1;
    int width() const { return static_cast<int>(R - L + 1); }
    int height() const { return static_cast<int>(B - T + 1); }
};

bool pixelBox(const RenderStroke &rs, const FloatRect &r, long margin, PixelBox &out)
{
    constexpr float kLimit = 1073741824.0f;
    const float sides[4] = {r.left, r.top, r.right, r.bottom};
    for (float v : sides)
        if (!std::isfinite(v) || std::fabs(v) >= kLimit)
            return false;
    out.L = static_cast<long>(std::floor(r.left));
    out.T = static_cast<long>(std::floor(r.top));
    out.R = static_cast<long>(std::floor(r.right));
    out.B = static_cast<long>(std::floor(r.bottom));
    if (rs.targetWidth > 0 && rs.targetHeight > 0) {
        out.L = std::max(out.L, -margin);
        out.T = std::max(out.T, -margin);
        out.R = std::min(out.R, rs.targetWidth + margin);
        out.B = std::min(out.B, rs.targetHeight + margin);
    }
    return out.L <= out.R && out.T <= out.B;
}

bool overlaps(const FloatRect &a, const FloatRect &b)
{
    return a.isValid() && b.isValid() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

// The grid cells a device-pixel rectangle covers, clamped to the grid.
struct CellRange {
    int c0, c1, r0, r1;
};

int cellIndex(float v, float origin, float cell, int count)
{
    const float q = (v - origin) / cell;
    if (!(q > 0))
        return 0;
    if (q >= static_cast<float>(count))
        return count - 1;
    return std::min(static_cast<int>(q), count - 1);
}

CellRange cellsOf(const RenderStroke &rs, const FloatRect &r)
{
    return {cellIndex(r.left, rs.gridOrigin.x, rs.cellWidth, rs.gridColumns),
            cellIndex(r.right, rs.gridOrigin.x, rs.cellWidth, rs.gridColumns),
            cellIndex(r.top, rs.gridOrigin.y, rs.cellHeight, rs.gridRows),
            cellIndex(r.bottom, rs.gridOrigin.y, rs.cellHeight, rs.gridRows)};
}

// The k points of a semicircle from c + v around the outside of an end.
void capArc(TmpPolygon<float> &out, const FPt &c, const FPt &v, int k)
{
    out.removeAll();
    for (int j = 0; j < k; ++j) {
        const float a = static_cast<float>(j) * kPi / static_cast<float>(k);
        const float ca = std::cos(a), sa = std::sin(a);
        out.append(FPt(c.x + v.x * ca + v.y * sa, c.y + v.y * ca - v.x * sa));
    }
}

void insertFront(TmpPolygon<float> &line, const TmpPolygon<float> &points)
{
    for (int j = points.count - 1; j >= 0; --j)
        line.prepend(points.items[j]);
}

// A slanted tip beyond tip, away from next; false for a line too short.
bool slantedTip(const TmpPolygon<float> &line, bool atStart, float width, FPt &out)
{
    if (line.count < 2)
        return false;
    const FPt &tip = atStart ? line.items[0] : line.items[line.count - 1];
    const FPt &next = atStart ? line.items[1] : line.items[line.count - 2];
    if (tip == next)
        return false;
    const FPt u = unitOrDown(tip - next);
    out = FPt(tip.x + u.x * width / kTan60, tip.y + u.y * width / kTan60);
    return true;
}

// trunc(width x 1.57 x scale) / 4, held to what a device can show.
int capSteps(const RenderStroke &rs, float width)
{
    const float v = width * 1.57f * rs.scale;
    if (!(v > 0))
        return 0;
    return static_cast<int>(std::min(v, 65536.0f)) / 4;
}

// The start of an open path's band: a semicircle for an unjoinable end or
// cap 2, slanted tips for caps 3 and 4. The - side edge is reversed here.
void shapeStart(RenderStroke &rs, const Band &b)
{
    TmpPolygon<float> &plusLine = rs.plusEdgeCopy, &minusLine = rs.minusEdgeCopy;
    const RoadEndRecord *record = b.road.startEnd;
    if ((record && record->unjoinable) || b.st.cap == 2) {
        if (rs.plusEdge.count == 0 || rs.minusEdge.count == 0)
            return;
        const FPt minusFirst = rs.minusEdge.items[rs.minusEdge.count - 1], plusFirst = rs.plusEdge.items[0];
        const FPt c = midpoint(minusFirst, plusFirst);
        const int k = capSteps(rs, b.st.width);
        TmpPolygon<float> arc(false, k, 16);
        capArc(arc, c, minusFirst - c, k);
        insertFront(rs.outline, arc);
        insertFront(plusLine, arc);
        if (k > 1)
            plusLine.insertAt(k, plusFirst);
        return;
    }
    FPt tip;
    if ((b.st.cap == 3 && slantedTip(plusLine, true, b.st.width, tip)) ||
        (b.st.cap == 4 && slantedTip(minusLine, true, b.st.width, tip))) {
        rs.outline.prepend(tip);
        plusLine.prepend(tip);
        plusLine.prepend(minusLine.items[0]);
    }
}

// The end of an open path's band, closing the outline with the reversed -
// side edge in every case.
void shapeEnd(RenderStroke &rs, const Band &b)
{
    TmpPolygon<float> &plusLine = rs.plusEdgeCopy, &minusLine = rs.minusEdgeCopy;
    TmpPolygon<float> &minus = rs.minusEdge; // reversed
    const RoadEndRecord *record = b.road.endEnd;
    FPt tip;
    if (((record && record->unjoinable) || b.st.cap == 2) && rs.plusEdge.count > 0 && minus.count > 0) {
        const FPt plusLast = rs.plusEdge.items[rs.plusEdge.count - 1];
        const FPt c = midpoint(plusLast, minus.items[0]);
        const int k = capSteps(rs, b.st.width);
        TmpPolygon<float> arc(false, k, 16);
        capArc(arc, c, plusLast - c, k);
        rs.outline.appendAll(arc);
        plusLine.appendAll(arc);
        plusLine.append(minus.items[0]);
    } else if (b.st.cap == 4 && slantedTip(plusLine, false, b.st.width, tip)) {
        rs.outline.append(tip);
        plusLine.append(tip);
        plusLine.append(minusLine.items[minusLine.count - 1]);
    } else if (b.st.cap == 3 && slantedTip(minus, true, b.st.width, tip)) {
        minus.prepend(tip);
        minusLine.append(tip);
        if (plusLine.count > 0)
            minusLine.append(plusLine.items[plusLine.count - 1]);
    }
    rs.outline.appendAll(minus);
}

// Segment i's two side edges (with the joins around it and the joints at
// the path's ends), its edge lines and its outline, in document units.
void buildSegmentBand(RenderStroke &rs, Band &b, int i)
{
    const FPt *c = segmentAt(rs, i);
    TmpPolygon<float> &flat = rs.flattened;
    flat.removeAll();
    flat.closed = 0;
    flat.append(c[0]);
    if (!(c[0] == c[1] && c[2] == c[3]))
        TmpPolygon<float>::flattenBezier(flat, c, 5.0f, 16, 16);
    flat.append(c[3]);

    const float half = b.st.width * 0.5f;
    offsetPolyline(rs.plusEdge, flat, half, 1, &rs.offsetBuffer);
    offsetPolyline(rs.minusEdge, flat, half, -1, &rs.offsetBuffer);
    addJoins(joinBefore(rs, b, i), joinAfter(rs, b, i), rs.plusEdge, rs.minusEdge);
    const bool first = !b.closed && i == 0, last = !b.closed && i == b.n - 1;
    if (first || last)
        rs.joinPathEnds(b.road, rs.pathPoints, rs.plusEdge, rs.minusEdge, first, last, !b.st.dashes);

    rs.plusEdgeCopy.removeAll();
    rs.plusEdgeCopy.appendAll(rs.plusEdge);
    rs.minusEdgeCopy.removeAll();
    rs.minusEdgeCopy.appendAll(rs.minusEdge);
    rs.minusEdge.reversePoints();
    if (b.st.cap == 1) {
        if (first && rs.minusEdgeCopy.count > 0)
            rs.plusEdgeCopy.prepend(rs.minusEdgeCopy.items[0]);
        if (last && rs.plusEdgeCopy.count > 0)
            rs.minusEdgeCopy.append(rs.plusEdgeCopy.items[rs.plusEdgeCopy.count - 1]);
    }
    rs.outline.removeAll();
    rs.outline.closed = 0;
    rs.outline.appendAll(rs.plusEdge);
    if (first)
        shapeStart(rs, b);
    if (last)
        shapeEnd(rs, b);
    else
        rs.outline.appendAll(rs.minusEdge);
}

// The segment's outline scaled to device pixels: its fill through a body
// mask, its edge lines with the protection of earlier roads' bodies, and
// its body into the category mask.
void paintSegmentBand(RenderStroke &rs, Band &b, void *context)
{
    rs.outline.scale(rs.scale);
    FloatRect ob;
    rs.outline.getBounds(ob);
    b.bounds.unite(ob);
    const float pen = b.st.edgeWidth * rs.scale;
    const long margin = 2 + (std::isfinite(pen) && pen > 0 && pen < 65536 ? static_cast<long>(pen) : 0);
    PixelBox box;
    if (!ob.isValid() || !pixelBox(rs, ob, margin, box))
        return;
    const int32_t category = b.st.category;
    const FPt toBox(static_cast<float>(-box.L), static_cast<float>(-box.T));
    const IPt at(static_cast<int>(box.L), static_cast<int>(box.T));

    Plane8 body(box.width(), box.height(), 0);
    if (b.st.fill) {
        body.fillPolygon(rs.outline, &toBox, 255, &rs.fillWork);
        rs.fillCoverage(context, body, at, &b.fillCat, 1.0f);
        rs.categoryMask(category);
    }
    if (b.st.edges) {
        const bool exclusions = masked(category) && b.st.hasExclusions;
        const Plane8 *protect = masked(category) && !exclusions ? rs.categoryMasks[category - 1] : nullptr;
        IPt protectAt(0, 0);
        Plane8 work;
        if (exclusions) {
            // One pixel more on every side than the outline's bounds: a dab
            // is protected only with its four neighbours inside the plane,
            // and the edges run along those bounds.
            work = Plane8(box.width() + 2, box.height() + 2, 0);
            const FPt toWork(toBox.x + 1, toBox.y + 1);
            bool earlier = false, own = false;
            rs.maskCrossingPieces(rs.drawnPieces, rs.drawnPieces.count, work, toWork, ob, &b.road, category, earlier,
                                  false, false);
            rs.maskCrossingPieces(rs.pathPieces, rs.pathPieces.count, work, toWork, ob, &b.road, category, own, true,
                                  false);
            if (earlier || own) {
                protect = &work;
                protectAt = IPt(at.x - 1, at.y - 1);
            }
        }
        if (masked(category) && (exclusions || rs.categoryMasks[category - 1])) {
            auto *piece = new RoadPiece;
            piece->outline.appendAll(rs.outline);
            piece->road = &b.road;
            piece->bounds = ob;
            rs.pathPieces.append(piece);
        }
        rs.plusEdgeCopy.scale(rs.scale);
        rs.minusEdgeCopy.scale(rs.scale);
        rs.polyline(context, 1, rs.plusEdgeCopy, pen, &b.lineCat, 65535.0f, 1, protect, &protectAt);
        rs.polyline(context, 1, rs.minusEdgeCopy, pen, &b.lineCat, 65535.0f, 1, protect, &protectAt);
    }
    if (b.st.fill && masked(category))
        if (Plane8 *mask = rs.categoryMasks[category - 1])
            mask->coverThroughMask(IPt(0, 0), at, box.width(), box.height(), body, true);
}

// One dash block of segment i between parameters t0 and t1.
void fillDash(RenderStroke &rs, Band &b, int i, float t0, float t1, float step, void *context)
{
    const FPt *c = segmentAt(rs, i);
    TmpPolygon<float> &centre = rs.flattened;
    centre.removeAll();
    centre.closed = 0;
    for (float t = t0; t < t1; t += step)
        centre.append(bezierPoint(c, t));
    centre.append(bezierPoint(c, t1));
    const float half = b.st.width * 0.5f;
    offsetPolyline(rs.plusEdge, centre, half, 1, &rs.offsetBuffer);
    offsetPolyline(rs.minusEdge, centre, half, -1, &rs.offsetBuffer);
    addJoins(t0 == 0 ? joinBefore(rs, b, i) : nullptr, t1 == 1 ? joinAfter(rs, b, i) : nullptr, rs.plusEdge,
             rs.minusEdge);
    rs.minusEdge.reversePoints();
    rs.polygons.removeAll();
    TmpPolygon<float> &block = rs.polygons.addPolygon();
    block.closed = 1;
    block.appendAll(rs.plusEdge);
    block.appendAll(rs.minusEdge);
    rs.fillPolygons(context, rs.polygons, &b.lineCat, 65535.0f, 1);
}

// Filled blocks along segment i, switched on and off every dash factor x
// width of centre line; the rhythm carries over from segment to segment.
void drawSegmentDashes(RenderStroke &rs, Band &b, int i, void *context)
{
    const FPt *c = segmentAt(rs, i);
    rs.dashParams.removeAll();
    b.carried = arcSamples(rs.dashParams, c, b.st.dashFactor * b.st.width, b.carried);
    const float L = controlLength(c);
    if (L < 0.0001f)
        return;
    const float step = 1.0f / (2.0f * L);
    float t0 = 0;
    for (int k = 0; k <= rs.dashParams.count; ++k) {
        const float t1 = k < rs.dashParams.count ? rs.dashParams.items[k] : 1.0f;
        if (b.dashOn)
            fillDash(rs, b, i, t0, t1, step, context);
        if (k < rs.dashParams.count)
            b.dashOn = !b.dashOn;
        t0 = t1;
    }
}

// The path's control points in device pixels, flattened: the centre line
// of the centre stripe and of the bridges.
void buildCentreLine(RenderStroke &rs, TmpPolygon<float> &out)
{
    TmpPolygon<float> scaled(false, rs.pathPoints.count, 16);
    scaled.appendAll(rs.pathPoints);
    scaled.scale(rs.scale);
    out.removeAll();
    scaled.flattenBeziers(out, 1.0f, 16, false);
}

// Railings beside the parts of the centre line that lie over the bodies of
// earlier category 2 roads, their ends bent away from the road.
void drawBridges(RenderStroke &rs, Band &b, TmpPolygon<float> &centre, bool centreBuilt, void *context)
{
    const Plane8 *under = rs.categoryMasks[1];
    if (!b.st.bridges || b.st.category != 1 || !b.bounds.isValid() || !under)
        return;
    bool crossing = false;
    Plane8 unused;
    rs.maskCrossingPieces(rs.drawnPieces, rs.drawnPieces.count, unused, FPt(0, 0), b.bounds, nullptr, 2, crossing,
                          false, true);
    if (!crossing)
        return;
    if (!centreBuilt)
        buildCentreLine(rs, centre);
    const CatColor bridgeCat(roadColour(b.road.colour3));
    const float s = rs.scale;
    TmpPolygon<float> rail(false, 0, 100), run(false, 0, 100);
    for (int side = 1; side >= -1; side -= 2) {
        offsetPolyline(rail, centre, (b.st.width * 0.5f + b.st.bridgeGap) * s, static_cast<float>(side),
                       &rs.offsetBuffer);
        for (int k = 0; k <= rail.count; ++k) {
            const bool over =
                k < rail.count && under->getValue(IPt(static_cast<int>(std::floor(rail.items[k].x)),
                                                      static_cast<int>(std::floor(rail.items[k].y)))) != 0;
            if (over) {
                run.append(rail.items[k]);
                continue;
            }
            if (run.count > 0) {
                flareEnds(run, b.st.bridgeExtension * s, b.st.bridgeBend * s, side);
                rs.polyline(context, 1, run, b.st.bridgeWidth * s, &bridgeCat, 65535.0f, 1, nullptr, nullptr);
                run.removeAll();
            }
        }
    }
}

// The band style: segment joins, the segments, the pieces into the grid,
// the centre line and bridges.
void drawBand(RenderStroke &rs, const AttrRoad &road, int n, bool closed, void *context)
{
    Band b(road, n, closed);
    rs.joins.removeAll();
    for (int i = 0; i + 1 < n || (closed && i < n); ++i) {
        SegmentJoin j;
        rs.segmentJoin(road, segmentAt(rs, i), segmentAt(rs, (i + 1) % n), j, false);
        rs.joins.append(j);
    }
    for (int i = 0; i < n; ++i) {
        if (b.st.fill || b.st.edges) {
            buildSegmentBand(rs, b, i);
            paintSegmentBand(rs, b, context);
        }
        if (b.st.dashes)
            drawSegmentDashes(rs, b, i, context);
    }

    if (masked(b.st.category)) {
        for (int k = 0; k < rs.pathPieces.count; ++k) {
            RoadPiece *piece = rs.pathPieces.items[k];
            const int index = rs.drawnPieces.append(piece);
            if (!rs.grid)
                continue;
            const CellRange cells = cellsOf(rs, piece->bounds);
            for (int row = cells.r0; row <= cells.r1; ++row)
                for (int col = cells.c0; col <= cells.c1; ++col) {
                    Array<int32_t> *&cell = rs.grid[static_cast<long>(row) * rs.gridColumns + col];
                    if (!cell)
                        cell = new Array<int32_t>(200, 200);
                    cell->append(index);
                }
        }
        rs.pathPieces.removeAll();
    }

    TmpPolygon<float> &centre = rs.flattened;
    const bool centreDrawn = b.st.centreLine && b.st.width * rs.scale > (b.st.edges ? 5.0f : 3.0f);
    if (centreDrawn) {
        buildCentreLine(rs, centre);
        const CatColor centreCat(roadColour(road.colour4));
        rs.polyline(context, 1, centre, b.st.centreWidth * rs.scale, &centreCat, 65535.0f, 1, nullptr, nullptr);
    }
    drawBridges(rs, b, centre, centreDrawn, context);
}

// The railway style: ties across the road every dash factor x width, and
// one line along it.
void drawRailway(RenderStroke &rs, const AttrRoad &road, int n, void *context)
{
    const RoadStyle st(road);
    const CatColor lineCat(roadColour(road.colour2));
    float carried = 0;
    for (int i = 0; i < n; ++i) {
        const FPt *c = segmentAt(rs, i);
        rs.dashParams.removeAll();
        carried = arcSamples(rs.dashParams, c, st.dashFactor * st.width, carried);
        for (int k = 0; k < rs.dashParams.count; ++k) {
            const float t = rs.dashParams.items[k];
            const FPt P = bezierPoint(c, t), Q = bezierPoint(c, t + 0.01f);
            const FPt u = unitOrDown(FPt(-(Q.y - P.y), Q.x - P.x));
            const FPt nrm(u.x * st.width * 0.5f, u.y * st.width * 0.5f);
            rs.segment(context, 0, P + nrm, P - nrm, st.edgeWidth, &lineCat, 65535.0f, 1, nullptr, nullptr);
        }
    }
    TmpPolygon<float> &line = rs.flattened;
    line.removeAll();
    rs.pathPoints.flattenBeziers(line, 16.0f, 16, true);
    line.closed = rs.pathPoints.closed;
    if (rs.flags)
        for (int k = 0; k < line.count; ++k)
            line.items[k] = FPt(std::floor(line.items[k].x), std::floor(line.items[k].y));
    rs.polyline(context, 0, line, st.edgeWidth, &lineCat, 65535.0f, 1, nullptr, nullptr);
}

// Segments whose four control points coincide, from the last to the first.
void dropDegenerateSegments(TmpPolygon<float> &points)
{
    for (int i = (points.count - 1) / 3 - 1; i >= 0; --i) {
        const FPt *c = points.items + 3 * i;
        if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
            points.removeAt(3 * i + 1, 3);
    }
}

} // namespace

int RenderStroke::drawRoadPath(const TmpPolyPolygon<float> &curves, const AttrRoad &road, void *context)
{
    if (curves.count == 0)
        return 0;
    resetWork();
    for (int p = 0; p < curves.count; ++p) {
        const TmpPolygon<float> &path = curves.items[p];
        pathPoints.removeAll();
        pathPoints.appendAll(path);
        pathPoints.closed = path.closed;
        dropDegenerateSegments(pathPoints);
        const int n = pathPoints.count >= 4 ? (pathPoints.count - 1) / 3 : 0;
        const int32_t style = RoadStyle(road).style;
        if (n > 0 && style == 0)
            drawBand(*this, road, n, path.closed != 0, context);
        else if (n > 0 && style == 1)
            drawRailway(*this, road, n, context);
        if (road.items.count > 0) {
            auto *entry = new DeferredRoad;
            entry->points.appendAll(pathPoints);
            entry->points.closed = pathPoints.closed;
            entry->road = &road;
            deferredLabels.append(entry);
        }
    }
    return curves.count;
}

void RenderStroke::maskCrossingPieces(const Array<RoadPiece *> &pieces, int count, Plane8 &mask, const FPt &offset,
                                      const FloatRect &bounds, const AttrRoad *road, int category, bool &hit,
                                      bool direct, bool testOnly)
{
    hit = false;
    count = std::min(count, pieces.count);
    auto take = [&](const RoadPiece &piece, bool withExclusions) {
        if (!piece.road || piece.road->roadClass != category || !overlaps(piece.bounds, bounds))
            return;
        if (withExclusions && road && road->numberList.find(piece.road->roadNumber) >= 0)
            return;
        hit = true;
        if (!testOnly)
            mask.fillPolygon(piece.outline, &offset, 255, &fillWork);
    };
    if (direct || !grid) {
        // Without a grid the walk's earlier pieces are scanned here, their
        // roads' numbers left out as the grid query leaves them out.
        for (int i = 0; i < count; ++i)
            take(*pieces.items[i], !direct);
        return;
    }
    const int bytes = (count + 7) / 8;
    if (visited.count < bytes) {
        visited.reserve(bytes - visited.count);
        visited.count = bytes;
    }
    if (bytes > 0)
        std::memset(visited.items, 0, static_cast<size_t>(bytes));
    const CellRange cells = cellsOf(*this, bounds);
    for (int row = cells.r0; row <= cells.r1; ++row)
        for (int col = cells.c0; col <= cells.c1; ++col) {
            const Array<int32_t> *cell = grid[static_cast<long>(row) * gridColumns + col];
            if (!cell)
                continue;
            for (int k = 0; k < cell->count; ++k) {
                const int index = cell->items[k];
                if (index < 0 || index >= count || (visited.items[index / 8] & (1 << (index % 8))))
                    continue;
                visited.items[index / 8] = static_cast<uint8_t>(visited.items[index / 8] | (1 << (index % 8)));
                take(*pieces.items[index], true);
            }
        }
}

} // namespace FStroke
} // namespace QZ
