// A plane set drawn into a quadrilateral: the destination rows cross the
// quadrilateral's sides (the rasterizer's row crossings, whose first and
// last rows map onto an edge's two ends), each span between two crossings
// runs linearly between the source points of its ends.
#include "mail/skin/PlaneWarp.h"

#include "framework/render/ImageWarp.h"
#include "mail/skin/SkinPlane8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace QZ {

namespace {

using FPt = TmpPoint<float>;

// Corners far beyond any plane (or no number) give no box; the bound keeps
// every conversion to int defined.
bool usable(FPt p) { return std::fabs(p.x) <= 1e8f && std::fabs(p.y) <= 1e8f; }

// What sampling reads and writes.
struct Warp {
    const SkinPlane8 *planes[4];
    int count;
    const SkinPlane8 *mask; // of the source; none
    int w, h;               // of the source
    uint8_t *out[4];
    uint8_t *outMask; // none without a source or destination mask
};

// A source pixel, 0 outside.
inline unsigned pixel(const SkinPlane8 &p, int x, int y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return 0;
    return p.data ? p.data[static_cast<ptrdiff_t>(y) * p.width + x] : p.value;
}

// The 2 x 2 block at (x, y) in the order (x, y), (x + 1, y), (x, y + 1),
// (x + 1, y + 1).
inline void gather(const SkinPlane8 &p, int x, int y, unsigned v[4])
{
    v[0] = pixel(p, x, y);
    v[1] = pixel(p, x + 1, y);
    v[2] = pixel(p, x, y + 1);
    v[3] = pixel(p, x + 1, y + 1);
}

// The integer bilinear mix: weights h, f - h, g - h, 256 - f - g + h.
inline uint8_t integerMix(const unsigned v[4], const int k[4])
{
    return static_cast<uint8_t>((v[0] * k[0] + v[1] * k[1] + v[2] * k[2] + v[3] * k[3]) / 256);
}

void sampleSmooth(Warp &c, float sx, float sy, ptrdiff_t offset)
{
    const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    if (ix >= c.w || iy >= c.h || ix + 1 < 0 || iy + 1 < 0)
        return;
    // The fractions; a source point a rounding below 0 counts as 0.
    const float fx = std::max(0.0f, sx - static_cast<float>(ix)), fy = std::max(0.0f, sy - static_cast<float>(iy));
    const int g = 256 - static_cast<int>(std::floor(fx * 256)), f = 256 - static_cast<int>(std::floor(fy * 256));
    const int hh = f * g / 256;
    const int k[4] = {hh, f - hh, g - hh, 256 - f - g + hh};
    unsigned v[4];
    if (c.mask) {
        unsigned m[4];
        gather(*c.mask, ix, iy, m);
        if (!(m[0] == m[1] && m[0] == m[2] && m[0] == m[3])) {
            // Colours weighted by coverage too, so that transparent pixels
            // do not darken the edges.
            const float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float cover = 0, sum = 0, mw[4];
            for (int i = 0; i < 4; ++i) {
                cover += wt[i] * static_cast<float>(m[i]);
                mw[i] = wt[i] * (static_cast<float>(m[i]) / 255.0f);
                sum += mw[i];
            }
            if (c.outMask)
                c.outMask[offset] = static_cast<uint8_t>(std::min(255.0f, cover));
            for (int p = 0; p < c.count; ++p) {
                uint8_t r = 0;
                if (sum > 0) {
                    gather(*c.planes[p], ix, iy, v);
                    float t = 0;
                    for (int i = 0; i < 4; ++i)
                        t += mw[i] * static_cast<float>(v[i]);
                    r = static_cast<uint8_t>(std::min(255.0f, t / sum));
                }
                c.out[p][offset] = r;
            }
            return;
        }
        if (c.outMask)
            c.outMask[offset] = static_cast<uint8_t>(m[0]);
        if (!m[0])
            return;
    }
    for (int p = 0; p < c.count; ++p) {
        gather(*c.planes[p], ix, iy, v);
        c.out[p][offset] = integerMix(v, k);
    }
}

void sampleNearest(Warp &c, float sx, float sy, ptrdiff_t offset)
{
    // Truncated toward zero, a negative result moved up by one.
    int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    if (ix < 0)
        ++ix;
    if (iy < 0)
        ++iy;
    if (ix < 0 || iy < 0 || ix >= c.w || iy >= c.h)
        return;
    if (c.outMask)
        c.outMask[offset] = static_cast<uint8_t>(pixel(*c.mask, ix, iy));
    for (int p = 0; p < c.count; ++p)
        c.out[p][offset] = static_cast<uint8_t>(pixel(*c.planes[p], ix, iy));
}

// The source point of a crossing, from its side and parameter.
FPt sourcePoint(const RowCrossing &x, float W, float H)
{
    switch (x.index) {
    case 0:
        return FPt(W * x.t, 0);
    case 1:
        return FPt(W, H * x.t);
    case 2:
        return FPt((1 - x.t) * W, H);
    default:
        return FPt(0, (1 - x.t) * H);
    }
}

} // namespace

bool warpPlaneSet(const TmpPolygon<float> &quad, const SkinPlaneSet &source, const SkinPlane8 *sourceMask,
                  SkinPlaneSet &destination, SkinPlane8 *destinationMask, TmpPoint<float> *origin, bool nearest,
                  const IntRect *clip)
{
    if (quad.count < 4)
        return false;
    const int count = std::max(0, std::min(source.count, 4));
    const int sw = count ? source[0].width : sourceMask ? sourceMask->width : 0;
    const int sh = count ? source[0].height : sourceMask ? sourceMask->height : 0;
    if (sourceMask && (sourceMask->width != sw || sourceMask->height != sh))
        return false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const FPt p = quad.items[i];
        if (!usable(p))
            return false;
        minX = i ? std::min(minX, p.x) : p.x;
        maxX = i ? std::max(maxX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
    int x1 = static_cast<int>(std::floor(maxX)), y1 = static_cast<int>(std::floor(maxY));
    // A whole-numbered far side ends the box a pixel earlier, unless the clip
    // has cut that side off already (its last pixel is then a real one).
    bool dropColumn = std::floor(maxX) == maxX, dropRow = std::floor(maxY) == maxY;
    if (clip) {
        if (!clip->isValid() || x1 < clip->left || x0 > clip->right || y1 < clip->top || y0 > clip->bottom)
            return false;
        dropColumn = dropColumn && x1 <= clip->right;
        dropRow = dropRow && y1 <= clip->bottom;
        x0 = std::max(x0, clip->left);
        y0 = std::max(y0, clip->top);
        x1 = std::min(x1, clip->right);
        y1 = std::min(y1, clip->bottom);
    }
    int width = x1 - x0 + 1, height = y1 - y0 + 1;
    if (width > 1 && dropColumn)
        --width;
    if (height > 1 && dropRow)
        --height;

    destination.reset(count, width, height);
    Warp c{};
    c.count = count;
    c.mask = sourceMask;
    c.w = sw;
    c.h = sh;
    for (int p = 0; p < count; ++p) {
        destination[p].allocate(true);
        c.planes[p] = &source[p];
        c.out[p] = destination[p].data;
    }
    if (destinationMask) {
        destinationMask->setSize(width, height);
        destinationMask->allocate(true);
        if (sourceMask)
            c.outMask = destinationMask->data;
    }
    if (origin)
        *origin = FPt(static_cast<float>(x0), static_cast<float>(y0));

    ImageEdge edges[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const FPt a = quad.items[i], b = quad.items[(i + 1) & 3];
        if (a.y == b.y)
            continue;
        edges[n++] = ImageEdge{a.x - x0, a.y - y0, b.x - x0, b.y - y0, i};
    }
    const float W = static_cast<float>(sw - 1), H = static_cast<float>(sh - 1);
    RowCrossing cross[4];
    for (int y = 0; y < height; ++y) {
        if (rowCrossings(edges, n, static_cast<float>(y), cross) < 2)
            continue;
        const FPt p0 = sourcePoint(cross[0], W, H), p1 = sourcePoint(cross[1], W, H);
        const int kl = static_cast<int>(std::floor(cross[0].x));
        int kr = static_cast<int>(std::floor(cross[1].x));
        if (static_cast<float>(kr) == cross[1].x)
            --kr;
        const int steps = kr - kl;
        const float dx = steps > 0 ? (p1.x - p0.x) / static_cast<float>(steps) : 0;
        const float dy = steps > 0 ? (p1.y - p0.y) / static_cast<float>(steps) : 0;
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * width;
        for (int x = std::max(kl, 0); x <= std::min(kr, width - 1); ++x) {
            const float k = static_cast<float>(x - kl);
            const float sx = p0.x + dx * k, sy = p0.y + dy * k;
            if (nearest)
                sampleNearest(c, sx, sy, row + x);
            else
                sampleSmooth(c, sx, sy, row + x);
        }
    }
    return true;
}

TmpPolygon<float> polygonFromRect(const IntRect &rect, bool closed)
{
    TmpPolygon<float> p(closed);
    if (!rect.isValid())
        return p;
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    p.add(FPt(l, t));
    p.add(FPt(r, t));
    p.add(FPt(r, b));
    p.add(FPt(l, b));
    return p;
}

} // namespace QZ
