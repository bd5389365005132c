// Pictures into the bitmap target: the scaled engine for axis-aligned RGB
// rectangles, scanline interpolation along the edges for any other
// quadrilateral.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/render/ImageWarp.h"
#include "framework/render/MeshMapping.h"
#include "framework/render/MeshPatch.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileRGB.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QZ {

using FStroke::MeshPatch;

namespace {

using FPt = TmpPoint<float>;
using IPt = TmpPoint<int>;

// What sampling reads of a source and writes into the footprint.
struct SampleContext {
    FBitmap *planes[4];
    int planeCount;
    FBitmap *alpha;
    FBitmap *clip;
    int w, h; // of the source
    uint8_t *out[4];
    uint8_t *cov;
    int stride;
};

// Corners far beyond any accumulator (or no number) give no footprint; the
// bound keeps every conversion to int defined.
bool usable(FPt p) { return std::fabs(p.x) <= 1e8f && std::fabs(p.y) <= 1e8f; }

bool masksFit(const FBitmap *source)
{
    for (const FBitmap *m : {source->alphaMask, source->clipMask})
        if (m && (m->width != source->width || m->height != source->height))
            return false;
    return true;
}

void coverage2x2(SampleContext &c, IPt p, uint8_t cv[4])
{
    if (c.alpha) {
        c.alpha->read2x2(p, cv);
        if (c.clip) {
            uint8_t k[4];
            c.clip->read2x2(p, k);
            for (int i = 0; i < 4; ++i)
                cv[i] = theGlobal.mulTable[cv[i]][k[i]];
        }
    } else if (c.clip) {
        c.clip->read2x2(p, cv);
    } else {
        cv[0] = cv[1] = cv[2] = cv[3] = 255;
    }
}

void sampleBilinear(SampleContext &c, float sx, float sy, int offset)
{
    const float fxi = std::floor(sx), fyi = std::floor(sy);
    if (!(fxi >= -1 && fxi < c.w && fyi >= -1 && fyi < c.h))
        return;
    const int xi = static_cast<int>(fxi), yi = static_cast<int>(fyi);
    const float fx = sx - fxi, fy = sy - fyi;
    uint8_t cv[4];
    coverage2x2(c, IPt(xi, yi), cv);
    uint8_t s[4];
    if (cv[0] == cv[1] && cv[0] == cv[2] && cv[0] == cv[3]) {
        c.cov[offset] = cv[0];
        if (!cv[0])
            return;
        const int a = 256 - static_cast<int>(fx * 256), b = 256 - static_cast<int>(fy * 256);
        const int w00 = a * b / 256, w10 = b - w00, w01 = a - w00, w11 = 256 - a - b + w00;
        for (int k = 0; k < c.planeCount; ++k) {
            c.planes[k]->read2x2(IPt(xi, yi), s);
            c.out[k][offset] = static_cast<uint8_t>((w00 * s[0] + w10 * s[1] + w01 * s[2] + w11 * s[3]) / 256);
        }
        return;
    }
    // Colours weighted by coverage too, so that transparent neighbours do
    // not darken an edge.
    float w[4];
    w[0] = (1 - fx) * (1 - fy);
    w[1] = (1 - fy) - w[0];
    w[2] = (1 - fx) - w[0];
    w[3] = w[0] + fy - (1 - fx);
    float covSum = 0, weightSum = 0;
    for (int i = 0; i < 4; ++i) {
        covSum += w[i] * cv[i];
        w[i] *= cv[i] / 255.0f;
        weightSum += w[i];
    }
    c.cov[offset] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, covSum)));
    if (!(weightSum > 0))
        return;
    for (int k = 0; k < c.planeCount; ++k) {
        c.planes[k]->read2x2(IPt(xi, yi), s);
        const float v = (w[0] * s[0] + w[1] * s[1] + w[2] * s[2] + w[3] * s[3]) / weightSum;
        c.out[k][offset] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
    }
}

void sampleNearest(SampleContext &c, float sx, float sy, int offset)
{
    const float rx = std::floor(sx + 0.5f), ry = std::floor(sy + 0.5f);
    if (!(rx >= 0 && rx < c.w && ry >= 0 && ry < c.h))
        return;
    const IPt p(static_cast<int>(rx), static_cast<int>(ry));
    for (int k = 0; k < c.planeCount; ++k)
        c.out[k][offset] = static_cast<uint8_t>(c.planes[k]->getSample(p) >> 8);
}

// The source area a quadrilateral or mesh cell shows: its corners 0 and 2
// in source pixels.
struct SourceRect {
    float u0, v0, u1, v1;
};

// The source point of a crossing, from its edge and parameter: edge 0 runs
// along the top, 1 down the right side, 2 back along the bottom, 3 up the
// left side.
FPt sourcePoint(const RowCrossing &x, const SourceRect &r)
{
    switch (x.index) {
    case 0: return FPt(r.u0 + x.t * (r.u1 - r.u0), r.v0);
    case 1: return FPt(r.u1, r.v0 + x.t * (r.v1 - r.v0));
    case 2: return FPt(r.u1 - x.t * (r.u1 - r.u0), r.v1);
    default: return FPt(r.u0, r.v1 - x.t * (r.v1 - r.v0));
    }
}

// Samples row y of the footprint between two crossings mapped to p0 and p1.
void fillSpan(SampleContext &c, int y, int width, const RowCrossing &a, const RowCrossing &b, FPt p0, FPt p1,
              bool nearest)
{
    const int xa = static_cast<int>(std::floor(a.x));
    int xb = static_cast<int>(std::floor(b.x));
    if (static_cast<float>(xb) == b.x)
        --xb;
    float dx = 0, dy = 0;
    if (xb != xa) {
        dx = (p1.x - p0.x) / static_cast<float>(xb - xa);
        dy = (p1.y - p0.y) / static_cast<float>(xb - xa);
    }
    for (int x = xa; x <= xb && x < width; ++x) {
        if (x < 0)
            continue;
        const float sx = p0.x + dx * static_cast<float>(x - xa), sy = p0.y + dy * static_cast<float>(x - xa);
        if (nearest)
            sampleNearest(c, sx, sy, y * c.stride + x);
        else
            sampleBilinear(c, sx, sy, y * c.stride + x);
    }
}

// The 16-bit tile's high bytes into the 8-bit plane at d (clipped).
void pasteTile16(Plane8 &dst, IPt d, const ScaledRender::Tile16 &tile)
{
    uint16_t buffer[4096];
    const uint16_t *s = tile.samples(buffer);
    const int x0 = std::max(0, -d.x), y0 = std::max(0, -d.y);
    const int x1 = std::min(64, dst.width - d.x), y1 = std::min(64, dst.height - d.y);
    for (int y = y0; y < y1; ++y) {
        uint8_t *row = dst.data + (d.y + y) * dst.width + d.x;
        const uint16_t *line = s + y * 64;
        int x = x0;
        for (; x + 16 <= x1; x += 16) {
            const __m128i a = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x)), 8);
            const __m128i b = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x + 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_packus_epi16(a, b));
        }
        for (; x < x1; ++x)
            row[x] = static_cast<uint8_t>(line[x] >> 8);
    }
}

bool isAxisRectangle(const TmpPolygon<float> &q)
{
    if (q.count != 4)
        return false;
    const FPt *p = q.items;
    for (int i = 0; i < 4; ++i)
        if (!usable(p[i]))
            return false; // left to the general road, which refuses it
    return p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x &&
           std::fabs(p[1].x - p[0].x) > 2 && std::fabs(p[3].y - p[0].y) > 1;
}

int pixelEdge(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The scaled engine's road for an axis-aligned rectangle and an RGB source.
bool renderRectangle(const TmpPolygon<float> &q, FBitmap *source, Plane8Set &planes, Plane8 &mask, FPt &origin,
                     const IntRect &clip)
{
    if (source->width <= 0 || source->height <= 0)
        return false;
    // Corners go to the nearest pixel edge: the rectangle takes the pixels
    // whose centres it covers, and a target whose origin lies inside the
    // picture (a part drawn again) sees them where a target holding all of
    // it does (cut toward zero, a negative corner moved a pixel and the
    // scale with it).
    const int x0 = pixelEdge(q.items[0].x), y0 = pixelEdge(q.items[0].y);
    const int x2 = pixelEdge(q.items[2].x), y2 = pixelEdge(q.items[2].y);
    const bool mirrorX = x0 > x2, mirrorY = y0 > y2;
    const int left = std::min(x0, x2), right = std::max(x0, x2);
    const int top = std::min(y0, y2), bottom = std::max(y0, y2);
    // The rectangle covers left .. right - 1 across, top .. bottom - 1 down.
    const int cl = std::max(left, clip.left), ct = std::max(top, clip.top);
    const int cr = std::min(right, clip.right + 1), cb = std::min(bottom, clip.bottom + 1);
    if (cl >= cr || ct >= cb)
        return false;
    const int cw = cr - cl, ch = cb - ct;
    // The engine's first output column and row of the clipped area: on a
    // mirrored axis the engine's start lies at the far side.
    const int sx = mirrorX ? right - cr : cl - left;
    const int sy = mirrorY ? bottom - cb : ct - top;

    ScaledRender engine(source, static_cast<double>(right - left) / source->width,
                        static_cast<double>(bottom - top) / source->height, 1);
    planes.count = 3;
    planes.width = cw;
    planes.height = ch;
    for (int k = 0; k < 3; ++k) {
        planes.planes[k] = Plane8(cw, ch, 0);
        planes.planes[k].allocate(true);
    }
    mask = Plane8(cw, ch, 0);
    mask.allocate(true);
    TileRGB16 colours;
    ScaledRender::Tile16 cover;
    for (int ty = sy / 64 * 64; ty < sy + ch; ty += 64)
        for (int tx = sx / 64 * 64; tx < sx + cw; tx += 64) {
            engine.renderColourTile16(IPt(tx, ty), colours, cover, fetchSourceTiles);
            const IPt d(tx - sx, ty - sy);
            for (int k = 0; k < 3; ++k)
                pasteTile16(planes.planes[k], d, colours.plane(k));
            pasteTile16(mask, d, cover);
        }
    if (mirrorX || mirrorY) {
        for (int k = 0; k < 3; ++k)
            planes.planes[k].copyTransformed(planes.planes[k], mirrorX, mirrorY);
        mask.copyTransformed(mask, mirrorX, mirrorY);
    }
    // An opaque picture covers its whole area: a uniform mask composes it
    // by copying, to the same coverage, share and colours.
    if (!std::any_of(mask.data, mask.data + static_cast<size_t>(cw) * ch, [](uint8_t v) { return v != 255; }))
        mask = Plane8(cw, ch, 255);
    origin = FPt(static_cast<float>(cl), static_cast<float>(ct));
    return true;
}

} // namespace

int rowCrossings(const ImageEdge *edges, int count, float y, RowCrossing *out)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ImageEdge &e = edges[i];
        if (y < std::min(e.y0, e.y1) || y > std::max(e.y0, e.y1))
            continue;
        const float d = y - e.y0;
        const float num = e.y0 >= e.y1 ? 1 + d : d;
        const float den = e.y0 >= e.y1 ? 1 + e.y1 - e.y0 : e.y1 - e.y0 - 1;
        // An edge one row high has no room between its ends: the limit.
        float t = den != 0 ? num / den : (num > 0 ? 1.0f : 0.0f);
        t = std::min(1.0f, std::max(0.0f, t));
        // An edge's far end exactly, so that the crossings of two edges at
        // their shared corner merge (x0 + (x1 - x0) may round off x1).
        out[n++] = RowCrossing{t == 1.0f ? e.x1 : e.x0 + t * (e.x1 - e.x0), t, e.index};
    }
    std::stable_sort(out, out + n, [](const RowCrossing &a, const RowCrossing &b) { return a.x < b.x; });
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (m && out[m - 1].x == out[i].x)
            out[m - 1] = out[i];
        else
            out[m++] = out[i];
    }
    return m;
}

namespace {

// The footprint of a shape with these bounds: rounded down and clipped; a
// whole-numbered far side ends it a pixel earlier, unless the clip has cut
// that side off already (the last column is then a real one).
bool footprint(float minX, float minY, float maxX, float maxY, const IntRect &clip, IntRect &out)
{
    int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    int right = static_cast<int>(std::floor(maxX)), bottom = static_cast<int>(std::floor(maxY));
    const bool dropColumn = right <= clip.right && std::floor(maxX) == maxX;
    const bool dropRow = bottom <= clip.bottom && std::floor(maxY) == maxY;
    left = std::max(left, clip.left);
    top = std::max(top, clip.top);
    right = std::min(right, clip.right);
    bottom = std::min(bottom, clip.bottom);
    if (left > right || top > bottom)
        return false;
    if (dropColumn && right > left)
        --right;
    if (dropRow && bottom > top)
        --bottom;
    out = IntRect(left, top, right, bottom);
    return true;
}

// The sampling context over the source and fresh footprint planes.
bool prepareFootprint(FBitmap *source, const IntRect &area, Plane8Set &planes, Plane8 &mask, SampleContext &c)
{
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    c = SampleContext{};
    c.planeCount = source->childCount();
    if (c.planeCount <= 0) {
        c.planeCount = 1;
        c.planes[0] = source;
    } else {
        c.planeCount = std::min(c.planeCount, 4);
        for (int k = 0; k < c.planeCount; ++k)
            c.planes[k] = source->childAt(k);
    }
    for (int k = 0; k < c.planeCount; ++k)
        if (!c.planes[k])
            return false;
    c.alpha = source->alphaMask;
    c.clip = source->clipMask;
    c.w = source->width;
    c.h = source->height;
    c.stride = width;
    planes.count = c.planeCount;
    planes.width = width;
    planes.height = height;
    for (int k = 0; k < c.planeCount; ++k) {
        planes.planes[k] = Plane8(width, height, 0);
        planes.planes[k].allocate(true);
        c.out[k] = planes.planes[k].data;
    }
    mask = Plane8(width, height, 0);
    mask.allocate(true);
    c.cov = mask.data;
    return true;
}

// The edges of four corners relative to origin, horizontal ones left out.
int buildEdges(const FPt *corners, FPt origin, ImageEdge *edges)
{
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const FPt a = corners[i], b = corners[(i + 1) & 3];
        if (a.y == b.y)
            continue;
        edges[n++] = ImageEdge{a.x - origin.x, a.y - origin.y, b.x - origin.x, b.y - origin.y, i};
    }
    return n;
}

// Rows first .. last of the footprint through the edges, showing r.
void fillRows(SampleContext &c, const ImageEdge *edges, int edgeCount, int first, int last, int width,
              const SourceRect &r, bool nearest)
{
    RowCrossing crossings[4];
    for (int y = first; y <= last; ++y) {
        if (rowCrossings(edges, edgeCount, static_cast<float>(y), crossings) < 2)
            continue;
        fillSpan(c, y, width, crossings[0], crossings[1], sourcePoint(crossings[0], r),
                 sourcePoint(crossings[1], r), nearest);
    }
}

struct MeshWarp {
    SampleContext *c;
    FPt origin;
    int width, height;
    bool nearest;
};

void warpMeshCell(void *user, const FPt *corners, float s0, float t0, float s1, float t1)
{
    MeshWarp &m = *static_cast<MeshWarp *>(user);
    FPt local[4];
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        local[i] = FPt(corners[i].x - m.origin.x, corners[i].y - m.origin.y);
        minX = i ? std::min(minX, local[i].x) : local[i].x;
        maxX = i ? std::max(maxX, local[i].x) : local[i].x;
        minY = i ? std::min(minY, local[i].y) : local[i].y;
        maxY = i ? std::max(maxY, local[i].y) : local[i].y;
    }
    if (!(maxX >= 0 && minX < m.width && maxY >= 0 && minY < m.height))
        return;
    ImageEdge edges[4];
    const int n = buildEdges(local, FPt(0, 0), edges);
    const float W = static_cast<float>(m.c->w - 1), H = static_cast<float>(m.c->h - 1);
    const SourceRect r{s0 * W, t0 * H, s1 * W, t1 * H};
    const int first = std::max(0, static_cast<int>(std::floor(minY)));
    const int last = std::min(m.height - 1, static_cast<int>(std::floor(maxY)));
    fillRows(*m.c, edges, n, first, last, m.width, r, m.nearest);
}

} // namespace

bool mapBitmapToQuad(const TmpPolygon<float> &quad, FBitmap *source, Plane8Set &planes, Plane8 &mask, FPt &origin,
                     bool nearest, const IntRect &clip)
{
    if (!source || quad.count < 4 || !masksFit(source))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!usable(quad.items[i]))
            return false;
    float minX = quad.items[0].x, maxX = minX, minY = quad.items[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad.items[i].x);
        maxX = std::max(maxX, quad.items[i].x);
        minY = std::min(minY, quad.items[i].y);
        maxY = std::max(maxY, quad.items[i].y);
    }
    IntRect area;
    SampleContext c;
    if (!footprint(minX, minY, maxX, maxY, clip, area) || !prepareFootprint(source, area, planes, mask, c))
        return false;
    origin = FPt(static_cast<float>(area.left), static_cast<float>(area.top));
    ImageEdge edges[4];
    const int n = buildEdges(quad.items, origin, edges);
    fillRows(c, edges, n, 0, planes.height - 1, planes.width,
             SourceRect{0, 0, static_cast<float>(c.w - 1), static_cast<float>(c.h - 1)}, nearest);
    return true;
}

bool warpBitmapThroughMesh(const MeshPatch *mesh, int columns, int rows, FBitmap *source, Plane8Set &planes,
                           Plane8 &mask, FPt &origin, bool nearest, const IntRect &clip)
{
    if (!mesh || !source || columns <= 0 || rows <= 0 || !masksFit(source))
        return false;
    float minX = mesh[0].points[0].x, maxX = minX, minY = mesh[0].points[0].y, maxY = minY;
    for (int p = 0; p < columns * rows; ++p)
        for (const FPt &q : mesh[p].points) {
            if (!usable(q))
                return false;
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    IntRect area;
    SampleContext c;
    if (!footprint(minX, minY, maxX, maxY, clip, area) || !prepareFootprint(source, area, planes, mask, c))
        return false;
    origin = FPt(static_cast<float>(area.left), static_cast<float>(area.top));
    MeshWarp m{&c, origin, planes.width, planes.height, nearest};
    const int n = std::max(1, planes.width / 10);
    FStroke::walkMeshCells(mesh, columns, rows, n, n, warpMeshCell, &m);
    return true;
}

void fetchSourceTiles(FBitmap *source, TileRGB16 &colourTiles, ScaledRender::Tile16 &coverageTile, IPt position)
{
    if (source->kind() != FBitmap::KindRGB || source->childCount() != 3) {
        if (ScaledRender::DrawTiles draw = ScaledRender::drawTiles()) {
            draw(source, colourTiles, coverageTile, position, 1, 0.0f, false);
        } else {
            coverageTile.setUniform(0);
            for (int k = 0; k < 3; ++k)
                colourTiles.plane(k).setUniform(0);
        }
        return;
    }
    for (int k = 0; k < 3; ++k) {
        colourTiles.plane(k).setUniform(0);
        if (FBitmap *p = source->childAt(k))
            p->getTile(colourTiles.plane(k), position);
    }
    if (source->alphaMask) {
        coverageTile.setUniform(0);
        source->alphaMask->getTile(coverageTile, position);
        if (source->clipMask) {
            ScaledRender::Tile16 clipTile(0);
            source->clipMask->getTile(clipTile, position);
            coverageTile.multiplyBy(clipTile);
        }
    } else if (source->clipMask) {
        coverageTile.setUniform(0);
        source->clipMask->getTile(coverageTile, position);
    } else {
        coverageTile.setUniform(0xFFFF);
    }
}

void RenderStrokeFBitmap::drawImage(const MeshPatch *grid, const TmpPolygon<float> *quad, int columns, int rows,
                                    FBitmap *source)
{
    if (!source)
        return;
    TmpPolygon<float> scaledQuad;
    std::vector<MeshPatch> scaledGrid;
    if (scale != 1) {
        if (quad) {
            scaledQuad = *quad;
            scaledQuad.scale(scale);
            quad = &scaledQuad;
        } else if (grid && columns > 0 && rows > 0) {
            scaledGrid.assign(grid, grid + columns * rows);
            for (MeshPatch &p : scaledGrid)
                for (FPt &q : p.points)
                    q *= scale;
            grid = scaledGrid.data();
        }
    }
    const IntRect clip(0, 0, coverage.width - 1, coverage.height - 1);
    if (clip.right < 0 || clip.bottom < 0)
        return;
    Plane8Set planes;
    Plane8 m;
    FPt at;
    bool produced = false;
    if (!quad)
        produced = warpBitmapThroughMesh(grid, columns, rows, source, planes, m, at, false, clip);
    else if (isAxisRectangle(*quad) && source->childCount() == 3)
        produced = renderRectangle(*quad, source, planes, m, at, clip);
    else
        produced = mapBitmapToQuad(*quad, source, planes, m, at, false, clip);
    if (!produced)
        return;

    const IPt position(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
    if (planes.count == 3 || planes.count == 1) {
        Plane8RGB local;
        if (planes.count == 1 && source->kind() == FBitmap::Kind1Bit)
            planes.planes[0].threshold(128);
        for (int k = 0; k < 3; ++k)
            local.planes[k] = planes.planes[planes.count == 3 ? k : 0];
        local.width = m.width;
        local.height = m.height;
        share = Plane8(m.width, m.height, 0);
        compositeMask(m, position, 1.0f, local, false);
    } else {
        // No colour model for these plane counts: the footprint only.
        share = Plane8(m.width, m.height, 0);
        coverage.addCoverage(IPt(0, 0), position, IPt(0, 0), m.width, m.height, m, share, true);
    }
}

} // namespace QZ
