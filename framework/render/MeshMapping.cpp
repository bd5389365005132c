/*
 * Bends points, outlines and underlines into the shape that holds them: through a grid of bicubic
 * Bezier patches, into a quadrilateral, or out through nested group frames. Patch mapping works on
 * fractions from 0 to 1 of the whole grid, so box coordinates are divided by the box size, and
 * turned by the content orientation, before evalPatch places them. Glyph outlines and underlines
 * share this path, while walkMeshCells cuts the grid into small quadrilaterals for a callback.
 * Text offsets are added last, after the bending.
 */
#include "framework/render/MeshMapping.h"

#include "framework/bitmap/transform/QuadMap.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneGeometry.h"
#include "framework/render/RenderStroke.h"

#include <cmath>
#include <memory>
#include <new>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;

// The four cubic weights sum to 1: t = 0 gives 1, 0, 0, 0 and t = 0.5 gives 0.125, 0.375, 0.375,
// 0.125. A t outside 0 to 1 extrapolates.
void bernstein(float t, float w[4])
{
    const float s = 1 - t;
    w[0] = s * s * s;
    w[1] = 3 * t * s * s;
    w[2] = 3 * t * t * s;
    w[3] = t * t * t;
}

// The patch and the fraction of a grid coordinate along one axis.
int cellOf(float g, int cells)
{
    // The far border belongs to the last patch: with 3 cells, g = 3 gives cell 2, and the caller's
    // fraction becomes 1.
    int c = static_cast<int>(g);
    if (c > cells - 1)
        c = cells - 1;
    if (c < 0)
        c = 0;
    return c;
}

} // namespace

// The box of the control points. The surface for u and v within 0 to 1 stays inside it, but need
// not touch its sides.
void MeshPatch::bounds(FloatRect &out) const
{
    float l = points[0].x, r = points[0].x, t = points[0].y, b = points[0].y;
    for (const FPt &p : points) {
        l = std::fmin(l, p.x);
        r = std::fmax(r, p.x);
        t = std::fmin(t, p.y);
        b = std::fmax(b, p.y);
    }
    out.left = l;
    out.right = r;
    out.top = t;
    out.bottom = b;
}

// Weights the 16 control points by the product of their row and column weights. v comes before u
// in the arguments; v = 0, u = 1 yields points[3].
void evalPatch(const MeshPatch &patch, float v, float u, float &outX, float &outY)
{
    // Stored row by row: the row index goes with v, the column with u.
    float wu[4], wv[4];
    bernstein(u, wu);
    bernstein(v, wv);
    float x = 0, y = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const float w = wv[row] * wu[column];
            const FPt &p = patch.points[row * 4 + column];
            x += w * p.x;
            y += w * p.y;
        }
    outX = x;
    outY = y;
}

// Takes x and y as fractions of the whole grid and replaces them by the surface point: with 2
// columns, x = 0.75 becomes 1.5, that is column 1 at u = 0.5. Without a grid they stay unchanged.
void mapThroughPatches(const MeshPatch *grid, int columns, int rows, float &x, float &y)
{
    if (!grid || columns <= 0 || rows <= 0)
        return;
    const float gx = static_cast<float>(columns) * x, gy = static_cast<float>(rows) * y;
    const int column = cellOf(gx, columns), row = cellOf(gy, rows);
    evalPatch(grid[row * columns + column], gy - static_cast<float>(row), gx - static_cast<float>(column), x, y);
}

// Evaluates the grid corners one row at a time and keeps only two rows. Neighbouring cells use the
// same computed corners, so they meet without gaps.
void walkMeshCells(const MeshPatch *grid, int columns, int rows, int across, int down, MeshCellCallback callback,
                   void *user)
{
    if (!grid || columns <= 0 || rows <= 0 || across <= 0 || down <= 0 || !callback)
        return;
    const size_t width = static_cast<size_t>(across) + 1;
    std::unique_ptr<FPt[]> buffer(new (std::nothrow) FPt[2 * width]);
    if (!buffer)
        throw ErrNoMemory;
    FPt *previous = buffer.get(), *current = buffer.get() + width;
    for (int i = 0; i <= down; ++i) {
        const float v = static_cast<float>(i) * static_cast<float>(rows) / static_cast<float>(down);
        // The patch is picked in integers, so float rounding cannot put a border into the wrong
        // patch; the wide type keeps the product from overflowing. With 2 rows and down = 10, i =
        // 5 starts row 1, and i = 10 is pulled back to row 1 at fraction 1.
        int row = static_cast<int>(static_cast<long long>(i) * rows / down);
        if (row >= rows)
            row = rows - 1;
        for (int k = 0; k <= across; ++k) {
            const float u = static_cast<float>(k) * static_cast<float>(columns) / static_cast<float>(across);
            int column = static_cast<int>(static_cast<long long>(k) * columns / across);
            if (column >= columns)
                column = columns - 1;
            evalPatch(grid[row * columns + column], v - static_cast<float>(row), u - static_cast<float>(column),
                      current[k].x, current[k].y);
        }
        if (i > 0) {
            for (int k = 0; k < across; ++k) {
                // Corners run top-left, top-right, bottom-right, bottom-left, followed by the
                // cell's left, top, right and bottom as fractions of the grid.
                const FPt corners[4] = {previous[k], previous[k + 1], current[k + 1], current[k]};
                callback(user, corners, static_cast<float>(k) / static_cast<float>(across),
                         static_cast<float>(i - 1) / static_cast<float>(down),
                         static_cast<float>(k + 1) / static_cast<float>(across),
                         static_cast<float>(i) / static_cast<float>(down));
            }
        }
        std::swap(previous, current);
    }
}

// Turns points by quarter turns within a box that keeps its width and height. Orientation 1 in a
// 100 x 50 box takes (25, 10) to fractions (0.25, 0.2), then (0.8, 0.25), and so to (80, 12.5).
void orientInBox(TmpPolygon<float> &points, int orientation, float width, float height)
{
    for (int i = 0; i < points.count; ++i) {
        FPt &p = points.items[i];
        const float c = width > 0 ? p.x / width : 0, d = height > 0 ? p.y / height : 0;
        FPt o;
        switch (orientation) {
        case 0: o = FPt(c, d); break;
        case 1: o = FPt(1 - d, c); break;
        case 2: o = FPt(1 - c, 1 - d); break;
        default: o = FPt(d, 1 - c); break;
        }
        if (width > 0)
            o.x *= width;
        if (height > 0)
            o.y *= height;
        p = o;
    }
}

void RenderStroke::mapPoint(TmpPoint<float> &point) const
{
    // The last frame is applied first and its result feeds the one before it. A frame whose
    // mapping fails is passed over.
    for (int i = groupFrames.count - 1; i >= 0; --i) {
        const GroupFrame &g = groupFrames.items[i];
        FPt out;
        if (mapRectToQuad(out, point, g.frame, g.corners))
            point = out;
    }
}

void RenderStroke::mapPolygon(TmpPolygon<float> &polygon) const
{
    if (groupFrames.count == 0)
        return;
    for (int i = 0; i < polygon.count; ++i)
        mapPoint(polygon.items[i]);
}

void RenderStroke::mapPolyPolygon(TmpPolyPolygon<float> &polygons) const
{
    for (int i = 0; i < polygons.count; ++i)
        mapPolygon(polygons.items[i]);
}

namespace {

float boxExtent(float a, float b)
{
    // Counts both ends and drops the fraction: 10 to 109.6 gives 100.
    return static_cast<float>(static_cast<int>(std::fabs(b - a) + 1));
}

} // namespace

// Replaces each point by its place in the mesh or, without one, in the quadrilateral. With
// neither, the outline is left as it is and offset is not added.
void RenderStroke::mapGlyphOutline(TmpPolyPolygon<float> &outline, const TmpPoint<float> *offset, int outlineMode)
{
    if (!meshGrid && !meshQuad)
        return;
    if (meshGrid && outlineMode == 0) {
        // The patches bend straight edges: give long edges points to bend.
        TmpPolygon<float> dense(true, 0, 64);
        for (int k = 0; k < outline.count; ++k) {
            TmpPolygon<float> &poly = outline.items[k];
            dense.removeAll();
            dense.reserve(poly.count);
            for (int j = 0; j < poly.count; ++j) {
                const FPt a = poly.items[j], b = poly.items[(j + 1) % poly.count];
                dense.append(a);
                const float dx = b.x - a.x, dy = b.y - a.y;
                if (std::fabs(dx) > 2 || std::fabs(dy) > 2) {
                    // One piece for about every two units of the longer axis: dx = 10, dy = 3
                    // gives n = 5 and four added points. The end point is left to the next edge,
                    // which starts with it.
                    const int n = static_cast<int>(std::fmax(std::fabs(dx), std::fabs(dy))) / 2;
                    for (int s = 1; s < n; ++s)
                        dense.append(FPt(a.x + dx * static_cast<float>(s) / static_cast<float>(n),
                                         a.y + dy * static_cast<float>(s) / static_cast<float>(n)));
                }
            }
            poly.removeAll();
            poly.appendAll(dense);
        }
    }
    // W and H as the layout measures the box; the quadrilateral reads the
    // untruncated float extents like every other target.
    const float w = std::fabs(textBox.right - textBox.left) + 1, h = std::fabs(textBox.bottom - textBox.top) + 1;
    const FloatRect unit(0, 0, 1, 1);
    for (int k = 0; k < outline.count; ++k) {
        TmpPolygon<float> &poly = outline.items[k];
        for (int j = 0; j < poly.count; ++j) {
            FPt &q = poly.items[j];
            const float u = w > 0 ? q.x / w : 0, v = h > 0 ? q.y / h : 0;
            FPt o;
            switch (contentOrientation) {
            case 0: o = FPt(u, v); break;
            case 1: o = FPt(1 - v, u); break;
            case 2: o = FPt(1 - u, 1 - v); break;
            default: o = FPt(v, 1 - u); break;
            }
            if (meshGrid) {
                mapThroughPatches(meshGrid, meshColumns, meshRows, o.x, o.y);
            } else if (meshQuad->count >= 4) {
                FPt out;
                if (mapRectToQuad(out, o, unit, meshQuad->items))
                    o = out;
            }
            // Added after the mapping, so the offset moves the text without being bent itself.
            if (offset)
                o += *offset;
            q = o;
        }
    }
}

// Yields the bands of the open underline, or nothing when none is open. With finish the underline
// is closed and its recorded path emptied; without it the same underline can be built again.
void RenderStroke::buildUnderline(TmpPolyPolygon<float> &out, bool finish)
{
    out.removeAll();
    if (!underlineOpen)
        return;
    TmpPolygon<float> points(false, 0, 16);
    if (underlinePath.count == 0) {
        const float w = boxExtent(textBox.left, textBox.right), h = boxExtent(textBox.top, textBox.bottom);
        if (meshQuad && meshQuad->count >= 4) {
            points.append(underlineStart);
            points.append(underlineEnd);
            orientInBox(points, contentOrientation, w, h);
            for (int i = 0; i < points.count; ++i) {
                FPt o;
                if (mapRectToQuad(o, points.items[i], textBox, meshQuad->items))
                    points.items[i] = o;
            }
        } else if (meshGrid) {
            const FPt span = underlineEnd - underlineStart;
            // The patches can curve the line, so it gets a point about every 8 units: length 100
            // gives n = 12 and 13 points.
            int n = static_cast<int>(span.length() * 0.125f);
            if (n < 1)
                n = 1;
            points.reserve(n + 1);
            for (int k = 0; k <= n; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(n);
                points.append(FPt(underlineStart.x + span.x * f, underlineStart.y + span.y * f));
            }
            orientInBox(points, contentOrientation, w, h);
            for (int i = 0; i < points.count; ++i) {
                FPt &p = points.items[i];
                if (w > 0)
                    p.x /= w;
                if (h > 0)
                    p.y /= h;
                mapThroughPatches(meshGrid, meshColumns, meshRows, p.x, p.y);
            }
        } else {
            points.append(underlineStart);
            points.append(underlineEnd);
        }
    } else {
        // A recorded path is taken as it stands, with no turning or mapping here.
        points.appendAll(underlinePath);
        points.closed = underlinePath.closed;
        if (finish)
            underlinePath.removeAll();
    }
    for (int i = 0; i < points.count; ++i)
        points.items[i] += textOffset;
    // The whole thickness is split over the two sides without losing a unit: 5 becomes 2 and 3.
    const int d = static_cast<int>(underlineThickness);
    offsetPolyline(out, points, static_cast<float>(d / 2), static_cast<float>(d - d / 2));
    if (finish)
        underlineOpen = 0;
}

} // namespace FStroke
} // namespace QZ
