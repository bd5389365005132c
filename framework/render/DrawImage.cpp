// Pictures into the bitmap target: the scaled engine for axis-aligned RGB
// rectangles, scanline interpolation along the edges for any other
// quadrilateral.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/base/ScaledRender.h"
#include "framework/render/ImageWarp.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileRGB.h"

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

// The source point of a crossing, from its edge and parameter.
FPt sourcePoint(const RowCrossing &x, int w, int h)
{
    const float W = static_cast<float>(w - 1), H = static_cast<float>(h - 1);
    switch (x.index) {
    case 0: return FPt(x.t * W, 0);
    case 1: return FPt(W, x.t * H);
    case 2: return FPt((1 - x.t) * W, H);
    default: return FPt(0, (1 - x.t) * H);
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
        for (int x = x0; x < x1; ++x)
            row[x] = static_cast<uint8_t>(s[y * 64 + x] >> 8);
    }
}

bool isAxisRectangle(const TmpPolygon<float> &q)
{
    if (q.count != 4)
        return false;
    const FPt *p = q.items;
    return p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x &&
           std::fabs(p[1].x - p[0].x) > 2 && std::fabs(p[3].y - p[0].y) > 1;
}

// The scaled engine's road for an axis-aligned rectangle and an RGB source.
bool renderRectangle(const TmpPolygon<float> &q, FBitmap *source, Plane8Set &planes, Plane8 &mask, FPt &origin,
                     const IntRect &clip)
{
    if (source->width <= 0 || source->height <= 0)
        return false;
    const int x0 = static_cast<int>(q.items[0].x), y0 = static_cast<int>(q.items[0].y);
    const int x2 = static_cast<int>(q.items[2].x), y2 = static_cast<int>(q.items[2].y);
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
        out[n++] = RowCrossing{e.x0 + t * (e.x1 - e.x0), t, e.index};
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

bool mapBitmapToQuad(const TmpPolygon<float> &quad, FBitmap *source, Plane8Set &planes, Plane8 &mask, FPt &origin,
                     bool nearest, const IntRect &clip)
{
    if (!source || quad.count < 4 || !masksFit(source))
        return false;
    float minX = quad.items[0].x, maxX = minX, minY = quad.items[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad.items[i].x);
        maxX = std::max(maxX, quad.items[i].x);
        minY = std::min(minY, quad.items[i].y);
        maxY = std::max(maxY, quad.items[i].y);
    }
    if (!(minX >= -1e8f && maxX <= 1e8f && minY >= -1e8f && maxY <= 1e8f))
        return false;
    int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    int right = static_cast<int>(std::floor(maxX)), bottom = static_cast<int>(std::floor(maxY));
    // A whole-numbered far side ends the footprint a pixel earlier, unless
    // the clip has cut it off already (that column is then a real one).
    const bool dropColumn = right <= clip.right && std::floor(maxX) == maxX;
    const bool dropRow = bottom <= clip.bottom && std::floor(maxY) == maxY;
    left = std::max(left, clip.left);
    top = std::max(top, clip.top);
    right = std::min(right, clip.right);
    bottom = std::min(bottom, clip.bottom);
    if (left > right || top > bottom)
        return false;
    int width = right - left + 1, height = bottom - top + 1;
    if (dropColumn && width > 1)
        --width;
    if (dropRow && height > 1)
        --height;
    origin = FPt(static_cast<float>(left), static_cast<float>(top));

    ImageEdge edges[4];
    int edgeCount = 0;
    for (int i = 0; i < 4; ++i) {
        const FPt a = quad.items[i], b = quad.items[(i + 1) & 3];
        if (a.y == b.y)
            continue;
        edges[edgeCount++] = ImageEdge{a.x - origin.x, a.y - origin.y, b.x - origin.x, b.y - origin.y, i};
    }

    SampleContext c{};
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

    RowCrossing crossings[4];
    for (int y = 0; y < height; ++y) {
        if (rowCrossings(edges, edgeCount, static_cast<float>(y), crossings) < 2)
            continue;
        fillSpan(c, y, width, crossings[0], crossings[1], sourcePoint(crossings[0], c.w, c.h),
                 sourcePoint(crossings[1], c.w, c.h), nearest);
    }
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

void RenderStrokeFBitmap::drawImage(const MeshPatch *, const TmpPolygon<float> *quad, int, int, FBitmap *source)
{
    if (!source)
        return;
    TmpPolygon<float> scaledQuad;
    if (quad && scale != 1) {
        scaledQuad = *quad;
        scaledQuad.scale(scale);
        quad = &scaledQuad;
    }
    const IntRect clip(0, 0, coverage.width - 1, coverage.height - 1);
    if (clip.right < 0 || clip.bottom < 0)
        return;
    Plane8Set planes;
    Plane8 m;
    FPt at;
    bool produced = false;
    if (!quad)
        produced = false; // the mesh road comes with the mesh unit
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
