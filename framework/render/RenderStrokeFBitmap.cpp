/*
 * Painted primitives build up in a chunk-sized accumulator: three 8-bit colour planes plus one
 * coverage plane. A fill takes its shapes through the scale, finds their bounds and a work area,
 * prepares the paint and a mask there, and composites both into the accumulator; a segment stamps
 * its pen straight into the four planes. store() then writes the result to the destination bitmap
 * or, without one, to the context bitmap. The paint, mask, share and scaling buffers are members
 * reused from one primitive to the next, so their contents hold only until the next call that
 * fills them.
 */
#include "framework/render/RenderStrokeFBitmap.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/QuadMap.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/SharedPattern.h"
#include "framework/stroke/AttrColor.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace QZ {

using FStroke::Cat;
using FStroke::CatColor;
using FStroke::CatGradation;
using IPoint = TmpPoint<int>;
using FPt = TmpPoint<float>;

// ---- Plane8RGB ---------------------------------------------------------------

void Plane8RGB::setWidth(int w)
{
    for (Plane8 &p : planes)
        p.setWidth(w);
    width = w;
}

void Plane8RGB::setHeight(int h)
{
    for (Plane8 &p : planes)
        p.setHeight(h);
    height = h;
}

// Leaves each plane without pixel data, standing for one value throughout. The quick roads further
// down recognise plain paint by exactly this missing data.
void Plane8RGB::setUniform(uint8_t value)
{
    for (Plane8 &p : planes) {
        p.freeData();
        p.constant = value;
    }
}

namespace {

// Coordinates beyond this (in device pixels) reach no chunk; they are left
// out before any conversion to integers.
constexpr float kCoordLimit = 1073741824.0f;

// isfinite comes first to reject NaN and infinities. What passes can be floored and cast to long,
// and still fits an int after the small margin of workArea is added.
bool usable(float v) { return std::isfinite(v) && std::fabs(v) < kCoordLimit; }

// The floors of the points' bounds; false without points or for points no
// chunk can hold.
struct Box {
    bool valid = false;
    float left = 0, top = 0, right = 0, bottom = 0;

    // The first point seeds all four bounds, so the zeros in the fields never count as a point.
    // fmin and fmax return the other argument when one is NaN, so a NaN coordinate drops out as
    // soon as a number meets it.
    void add(const TmpPolygon<float> &p)
    {
        for (int i = 0; i < p.count; ++i) {
            const FPt &q = p.items[i];
            if (!valid) {
                left = right = q.x;
                top = bottom = q.y;
                valid = true;
                continue;
            }
            left = std::fmin(left, q.x);
            right = std::fmax(right, q.x);
            top = std::fmin(top, q.y);
            bottom = std::fmax(bottom, q.y);
        }
    }
    void add(const TmpPolyPolygon<float> &list)
    {
        for (int i = 0; i < list.count; ++i)
            add(list.items[i]);
    }
    bool usableBox() const { return valid && usable(left) && usable(right) && usable(top) && usable(bottom); }
};

// The work area of a primitive: the floors L, T, R, B of its bounds give
// (R - L + 2) x (B - T + 2) at (L, T). Plain colours are painted only over
// the part inside the accumulator, which is all they can change; a
// gradation spans the whole area, so that its geometry stays the
// primitive's.
struct WorkArea {
    IPoint at;
    int w = 0, h = 0;
};

// False means there is nothing to paint. With whole set the area is not clipped: it may start at
// negative coordinates or reach past the accumulator. For x bounds 10.2 to 19.8, L is 10 and R is
// 19, which gives columns 10 to 20 and a width of 11.
bool workArea(const Box &b, int accW, int accH, bool whole, WorkArea &out)
{
    if (!b.usableBox())
        return false;
    const long L = static_cast<long>(std::floor(b.left)), T = static_cast<long>(std::floor(b.top));
    const long R = static_cast<long>(std::floor(b.right)), B = static_cast<long>(std::floor(b.bottom));
    long x0 = L, y0 = T, x1 = R + 2, y1 = B + 2; // exclusive
    // Clipping keeps the masks no larger than the accumulator. With a width of 64 and a right
    // bound of 70.5, x1 goes from 72 to 64; a shape wholly outside ends with x1 <= x0 and is
    // dropped here.
    if (!whole) {
        x0 = std::max(x0, 0L);
        y0 = std::max(y0, 0L);
        x1 = std::min(x1, static_cast<long>(accW));
        y1 = std::min(y1, static_cast<long>(accH));
        if (x1 <= x0 || y1 <= y0)
            return false;
    }
    out.at = IPoint(static_cast<int>(x0), static_cast<int>(y0));
    out.w = static_cast<int>(x1 - x0);
    out.h = static_cast<int>(y1 - y0);
    return true;
}

bool isGradation(const Cat *c) { return c && c->kind() == Cat::KindGradation; }

// The mask value v of an opacity below 1 (NaN and negatives paint nothing).
uint8_t opacityValue(float opacity)
{
    // Written as a negated comparison because NaN fails every ordered comparison and so lands here
    // too.
    if (!(opacity > 0))
        return 0;
    if (opacity >= 1)
        return 255;
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and thus 127.
    return static_cast<uint8_t>(opacity * 255);
}

bool sameSize(const Plane8RGB &planes, const Plane8 &p)
{
    for (const Plane8 &q : planes.planes)
        if (q.width != p.width || q.height != p.height)
            return false;
    return true;
}

// Mask and source are both read from their own (0, 0), so src and m must share one work area; d
// alone places the result in dst.
void blendPlanes(Plane8RGB &dst, IPoint d, const Plane8RGB &src, const Plane8 &m, int w, int h, bool hard)
{
    for (int i = 0; i < 3; ++i)
        dst.planes[i].blendThroughMask(IPoint(0, 0), d, IPoint(0, 0), w, h, src.planes[i], m, hard);
}

} // namespace

// ---- The target ------------------------------------------------------------------

RenderStrokeFBitmap::RenderStrokeFBitmap(FBitmap *context, int width, int height, TmpPoint<int> o, float s,
                                         FBitmap *dest)
    : RenderStroke(0), origin(o), coverage(width, height, 0), mask(64, 64, 0), mask2(64, 64, 0), share(64, 64, 0),
      edgePlane(64, 64, 0), contextBitmap(context), optionsLevel(0), optionsFlag(0), destination(dest),
      glyphQueue(0, 16), glyphsPending(0), textOpacity(0xFFFF), textSpecs{nullptr, nullptr, nullptr, nullptr},
      bodyOn(1), fontSize(0), boldOn(0), boldAmount(0), underlineOn(0), underlineWidth(0), underlineStyle(0),
      edgeOn(0), edgeWidth(0), shadowOn(0), shadowX(0), shadowY(0), shadowStyle(0)
{
    for (WRGBColor &c : textColours)
        c = WRGBColor(0, 0, 0, 0xFFFF);
    // The colour planes take the size of the coverage plane. The one-pass roads test this with
    // sameSize before they write all four planes together.
    colour.setSize(width, height);
    paint.setSize(64, 64);
    // No rendering-options record is ever attached to a bitmap: level and
    // flag stay 0.
    snap = snapFromOptions(optionsLevel, optionsFlag);
    setTargetSize(width, height);
    scale = s;
}

// The colour specs belong to this object and are deleted here; the context and destination bitmaps
// are not.
RenderStrokeFBitmap::~RenderStrokeFBitmap()
{
    dropGlyphs();
    for (ColorSpec *&spec : textSpecs) {
        delete spec;
        spec = nullptr;
    }
}

// At level 1024 exactly, the low byte of flag decides; at other levels flag is ignored and 256 is
// the threshold. Level 0 gives 0, level 300 gives 1, and level 1024 with flag 2 gives 2.
uint8_t RenderStrokeFBitmap::snapFromOptions(int level, int flag)
{
    if (level == 1024)
        return static_cast<uint8_t>(flag & 0xFF);
    return level >= 256 ? 1 : 0;
}


// At scale 1 the result is the input itself and out stays untouched; otherwise the result lives in
// out until that buffer is used again. Callers that hold two scaled shapes at once therefore pass
// two different buffers.
const TmpPolyPolygon<float> &RenderStrokeFBitmap::scaled(const TmpPolyPolygon<float> &in,
                                                          TmpPolyPolygon<float> &out) const
{
    if (scale == 1.0f)
        return in;
    out = in;
    for (int i = 0; i < out.count; ++i)
        out.items[i].scale(scale);
    return out;
}

// Works like the list form, but refills the point array of out and sets its closed state
// separately.
const TmpPolygon<float> &RenderStrokeFBitmap::scaled(const TmpPolygon<float> &in, TmpPolygon<float> &out) const
{
    if (scale == 1.0f)
        return in;
    out.removeAll();
    out.appendAll(in);
    out.closed = in.closed;
    out.scale(scale);
    return out;
}

// Without separately, all outlines go into one fill and can act on each other, as a hole does
// within a shape. With it, each polygon gets a fill of its own. The offset moves device
// coordinates into the mask, so callers pass the negated origin of the work area.
void RenderStrokeFBitmap::fillInto(Plane8 &m, const TmpPolyPolygon<float> &list, bool separately, FPt offset)
{
    if (separately) {
        for (int i = 0; i < list.count; ++i)
            m.fillPolygon(list.items[i], &offset, 255, &fillWork);
    } else {
        m.fillPolyPolygon(list, &offset, 255, &fillWork);
    }
}

// Sizes the paint to the work area and fills it from cat. A plain colour becomes three planes
// without data, which is what opens the quick roads; a gradation is rendered pixel by pixel. The
// painting methods turn away a null cat before they come here.
void RenderStrokeFBitmap::paintFromCat(const Cat *cat, int w, int h)
{
    paint.setSize(w, h);
    if (!cat)
        return;
    if (cat->kind() == Cat::KindColor) {
        const auto *c = static_cast<const CatColor *>(cat);
        const uint16_t words[3] = {c->red, c->green, c->blue};
        for (int i = 0; i < 3; ++i) {
            paint.planes[i].freeData();
            // Colour words have 16 bits and the planes 8, so the high byte is kept: 0x80FF becomes
            // 0x80.
            paint.planes[i].constant = static_cast<uint8_t>(words[i] >> 8);
        }
    } else if (cat->kind() == Cat::KindGradation) {
        const auto *g = static_cast<const CatGradation *>(cat);
        if (g->spec)
            paintFromGradation(*g->spec);
    }
}

// The start is the corner from which the direction points into the area, and the end is the
// opposite corner projected at a right angle onto the line through the start. Both corners thus
// get the extreme colours. At angle 0 with w = 101 and h = 51, A is (0, 0), B is (100, 50) and the
// end is (100, 0).
void RenderStrokeFBitmap::gradationEnds(float angle, int w, int h, FPt &start, FPt &end)
{
    // The quadrant choice below needs an angle from 0 up to but not including 360: -45 becomes
    // 315, which falls into quadrant 3.
    while (angle < 0)
        angle += 360;
    while (angle >= 360)
        angle -= 360;
    // The stored drawings' constants, in single precision: 0.017452778 is
    // not quite pi / 180, and 180 degrees falls into quadrant 2.
    const float rad = angle * 0.017452778f;
    const float c = std::cos(rad), s = std::sin(rad);
    const int q = static_cast<int>(angle * 0.011111111f);
    const float W1 = static_cast<float>(w - 1), H1 = static_cast<float>(h - 1);
    FPt A, B;
    switch (q) {
    case 0:
        A = FPt(0, 0);
        B = FPt(W1, H1);
        break;
    case 1:
        A = FPt(W1, 0);
        B = FPt(0, H1);
        break;
    case 2:
        A = FPt(W1, H1);
        B = FPt(0, 0);
        break;
    default:
        A = FPt(0, H1);
        B = FPt(W1, 0);
        break;
    }
    FPt meet;
    // The first line runs through A along the direction, the second through B across it. If no
    // meeting point is found, the gradation runs straight down the left side.
    if (intersectLines(FPt(c, s), A, FPt(-s, c), B, meet, nullptr, nullptr)) {
        start = A;
        end = meet;
    } else {
        start = FPt(0, 0);
        end = FPt(0, H1);
    }
}

// Turns the colour table into a bitmap n pixels wide and one high, lets a gradient layer stretch
// it between the end points, and copies the rendered planes into paint. paint must already have
// the size of the work area, since W and H come from it.
void RenderStrokeFBitmap::paintFromGradation(const ColorSpec &spec)
{
    const int W = paint.width, H = paint.height;
    const SharedPattern *pat = spec.pattern;
    // The colour table: n red, n green and n blue bytes.
    if (!pat || !pat->samples || pat->length <= 0 || pat->planeCount < 3 || W <= 0 || H <= 0)
        return;
    const int n = pat->length;
    auto *strip = new FBitmapRGB(n, 1, 0, 8, true);
    Plane8Set rows;
    for (int i = 0; i < 3; ++i) {
        Plane8 row(n, 1, 0);
        row.allocate(false);
        // The table is planar, one run of n bytes per colour: with n = 256, the green byte of
        // entry 10 is samples[266].
        for (int x = 0; x < n; ++x)
            row.setValue(IPoint(x, 0), pat->samples[i * n + x]);
        rows.add(row);
    }
    rows.width = n;
    rows.height = 1;
    // Holds the strip until the layer takes it over through release(); the raw pointer serves just
    // for the write in between.
    std::unique_ptr<FBitmap> stripOwner(strip);
    strip->writeRect8Planes(IPoint(0, 0), IPoint(0, 0), n, 1, rows, false);

    FBitmapGrad grad(W, H, 0, stripOwner.release()); // the layer owns its source
    FPt start, end;
    gradationEnds(spec.angle, W, H, start, end);
    grad.type = spec.type;
    grad.setPoints(start, end);

    FBitmapRGB rendered(W, H, 0, 8, true);
    rendered.composeFrom(BlitParam(), &grad, Array<FBitmap *>(), false, false, nullptr, nullptr);
    Plane8Set out;
    out.width = W;
    out.height = H;
    rendered.readRect8Planes(IPoint(0, 0), IPoint(0, 0), W, H, out);
    for (int i = 0; i < 3 && i < out.count; ++i)
        paint.planes[i] = *out.plane(i);
}

// Puts paint through m onto the accumulator. m itself is scaled when the opacity is below 1, so
// callers pass a plane they can give up. Size comes from m, and the paint must cover the same
// area. twoLevel is the caller's promise that m holds nothing but 0 and 255 before scaling.
void RenderStrokeFBitmap::compositeMask(Plane8 &m, IPoint position, float opacity, const Plane8RGB &paintPlanes,
                                        bool twoLevel)
{
    const int w = m.width, h = m.height;
    // Scaling comes before the choice of road, because a scaled mask is no longer two-level and
    // must take the union road. The negated test also sends NaN here, where it turns into 0.
    if (!(opacity >= 1))
        m.scaleBy(opacityValue(opacity));
    bool hard = false;
    // Needs a mask with pixel data to walk over and paint that is one constant per plane, since
    // just the constants are handed on.
    if (opacity >= 1 && twoLevel && theGlobal.useMMX && m.data && !paintPlanes.planes[0].data &&
        !paintPlanes.planes[1].data && !paintPlanes.planes[2].data && sameSize(colour, coverage)) {
        // The road below in one walk over the mask (MMX switch on).
        Plane8 *planes[3] = {&colour.planes[0], &colour.planes[1], &colour.planes[2]};
        const uint8_t values[3] = {paintPlanes.planes[0].constant, paintPlanes.planes[1].constant,
                                   paintPlanes.planes[2].constant};
        coverage.coverAndSelect(position, w, h, m, planes, values);
        share = m;
        return;
    }
    if (opacity >= 1 && twoLevel) {
        // Only 0 and 255 in the mask: the union is the mask over A, and the
        // mask is the share.
        coverage.coverThroughMask(IPoint(0, 0), position, w, h, m, false);
        share = m;
        hard = true;
    } else {
        share.setWidth(w);
        share.setHeight(h);
        // This one call updates the coverage and fills share, so it has to run before the blend.
        // Blending with share instead of m takes into account what the pixel already held.
        coverage.addCoverage(IPoint(0, 0), position, IPoint(0, 0), w, h, m, share, true);
    }
    blendPlanes(colour, position, paintPlanes, share, w, h, hard);
}

// For a gradation the work area stays unclipped, and the mask and paint are as large as the shape
// itself, even where it leaves the accumulator.
void RenderStrokeFBitmap::fillPolygons(void *, const TmpPolyPolygon<float> &polygons, const Cat *cat, float opacity,
                                       uint8_t separately)
{
    const TmpPolyPolygon<float> &list = scaled(polygons, scaledA);
    if (!cat)
        return;
    Box b;
    b.add(list);
    WorkArea a;
    if (!workArea(b, coverage.width, coverage.height, isGradation(cat), a))
        return;
    // Moves the shape so that the work area starts at (0, 0): with at.x = 10, a point at 10.2
    // lands at 0.2 in the mask.
    const FPt offset(static_cast<float>(-a.at.x), static_cast<float>(-a.at.y));
    paintFromCat(cat, a.w, a.h);
    mask = Plane8(a.w, a.h, 0);
    // fillSpans stands last because it paints as it is evaluated; it must not run unless the
    // opacity, the switch, the plain paint and the plane sizes all allow it. When it returns
    // false, the mask road below does the work.
    if (opacity >= 1 && theGlobal.useMMX && !paint.planes[0].data && !paint.planes[1].data &&
        !paint.planes[2].data && sameSize(colour, coverage) && fillSpans(list, separately != 0, offset, a.at, a.w, a.h)) {
        // The work planes keep the sizes the mask road gives them.
        share = mask;
        return;
    }
    fillInto(mask, list, separately != 0, offset);
    share = Plane8(a.w, a.h, 0);
    compositeMask(mask, a.at, opacity, paint, true);
}

// Reads just the constants of the paint planes, so the caller must have made sure that none of
// them has data.
bool RenderStrokeFBitmap::fillSpans(const TmpPolyPolygon<float> &list, bool separately, FPt offset, IPoint at,
                                    int w, int h)
{
    // The opaque hard fill without its mask (MMX switch on): the spans go
    // straight into the four planes, as the one-pass composite would put them.
    Plane8 *planes[3] = {&colour.planes[0], &colour.planes[1], &colour.planes[2]};
    const uint8_t values[3] = {paint.planes[0].constant, paint.planes[1].constant, paint.planes[2].constant};
    if (!separately)
        return coverage.coverAndSelectFill(at, w, h, &list, true, &offset, &fillWork, planes, values);
    bool any = false;
    // The call stands to the left of || on purpose: with any first, short-circuiting would skip
    // all polygons after the first that returns true.
    for (int i = 0; i < list.count; ++i)
        any = coverage.coverAndSelectFill(at, w, h, &list.items[i], false, &offset, &fillWork, planes,
                                          values) ||
              any;
    return any;
}

// Fill and edge are first joined in a local picture at full strength, and the opacity is applied
// once to the whole. At opacity 0.5 a pixel under both shapes thus shows the edge colour at half
// strength, without the fill shining through the edge.
void RenderStrokeFBitmap::fillPolygonsEdged(void *, const TmpPolyPolygon<float> &fill, const Cat *fillCat,
                                            uint8_t fillSeparately, const TmpPolyPolygon<float> &edge,
                                            const Cat *edgeCat, uint8_t edgeSeparately, float opacity)
{
    const TmpPolyPolygon<float> &fl = scaled(fill, scaledA), &el = scaled(edge, scaledB);
    if (!fillCat || !edgeCat)
        return;
    Box b;
    b.add(fl);
    b.add(el);
    WorkArea a;
    // One gradation among the two is enough to leave the shared work area unclipped.
    if (!workArea(b, coverage.width, coverage.height, isGradation(fillCat) || isGradation(edgeCat), a))
        return;
    const FPt off(static_cast<float>(-a.at.x), static_cast<float>(-a.at.y));
    Plane8RGB local;
    local.setSize(a.w, a.h);
    local.setUniform(0);

    mask = Plane8(a.w, a.h, 0);
    fillInto(mask, fl, fillSeparately != 0, off);
    paintFromCat(fillCat, a.w, a.h);
    // The fill has to be blended before the edge paint is prepared, because both use the same
    // paint member.
    blendPlanes(local, IPoint(0, 0), paint, mask, a.w, a.h, false);

    Plane8 edgeMask(a.w, a.h, 0);
    fillInto(edgeMask, el, edgeSeparately != 0, off);
    paintFromCat(edgeCat, a.w, a.h);
    share = Plane8(a.w, a.h, 0);
    // Afterwards mask is the union of fill and edge, and share says where the edge colour goes.
    // Both inputs hold 0 or 255, so the union still meets the two-level promise made to
    // compositeMask.
    mask.addCoverage(IPoint(0, 0), IPoint(0, 0), IPoint(0, 0), a.w, a.h, edgeMask, share, true);
    blendPlanes(local, IPoint(0, 0), paint, share, a.w, a.h, false);

    share = Plane8(a.w, a.h, 0);
    compositeMask(mask, a.at, opacity, local, true);
}

// Follows the same plan as fillPolygonsEdged: the area goes into a local picture, the line over
// it, and the opacity is applied once at the end.
void RenderStrokeFBitmap::polylineEdged(void *, const TmpPolygon<float> &line, const Cat *lineCat, int, float width1,
                                        float width2, const TmpPolygon<float> &area, const Cat *areaCat, int,
                                        float opacity)
{
    const TmpPolygon<float> &ln = scaled(line, scaledLine), &ar = scaled(area, scaledArea);
    if (!lineCat || !areaCat)
        return;
    Box b;
    b.add(ln);
    b.add(ar);
    WorkArea a;
    if (!workArea(b, coverage.width, coverage.height, isGradation(lineCat) || isGradation(areaCat), a))
        return;
    const FPt off(static_cast<float>(-a.at.x), static_cast<float>(-a.at.y));
    Plane8RGB local;
    local.setSize(a.w, a.h);
    local.setUniform(0);

    mask = Plane8(a.w, a.h, 0);
    mask.fillPolygon(ar, &off, 255, &fillWork);
    paintFromCat(areaCat, a.w, a.h);
    blendPlanes(local, IPoint(0, 0), paint, mask, a.w, a.h, false);

    if (ln.count >= 2) {
        // The points are already scaled, so the width is scaled here and stampLine is told to
        // scale nothing. Widths 3 and 1 at scale 2 give a pen 8 pixels wide.
        const float w = (width1 + width2) * scale;
        Plane8 lineMask(a.w, a.h, 0);
        for (int i = 1; i < ln.count; ++i)
            stampLine(ln.items[i - 1], ln.items[i], w, lineCat, nullptr, nullptr, true, &lineMask, a.at);
        // With a line mask, stampLine records just where the pen went; the colour comes in through
        // this paint.
        paintFromCat(lineCat, a.w, a.h);
        share = Plane8(a.w, a.h, 0);
        mask.addCoverage(IPoint(0, 0), IPoint(0, 0), IPoint(0, 0), a.w, a.h, lineMask, share, true);
        blendPlanes(local, IPoint(0, 0), paint, share, a.w, a.h, false);
    }
    share = Plane8(a.w, a.h, 0);
    compositeMask(mask, a.at, opacity, local, true);
}

// The mask and its position are taken as device pixels; the scale is not applied to either.
void RenderStrokeFBitmap::fillCoverage(void *, const Plane8 &cov, const TmpPoint<int> &position, const Cat *cat,
                                       float opacity)
{
    if (!cat)
        return;
    paintFromCat(cat, cov.width, cov.height);
    Plane8 m(cov); // shared: scaling copies before it writes
    share = Plane8(cov.width, cov.height, 0);
    // The caller's mask may hold any coverage: the union road keeps the
    // colour of partly covered pixels right at full opacity too.
    compositeMask(m, position, opacity, paint, false);
}

// Draws at full strength directly into the accumulator, with no work area and no opacity. A
// nonzero devicePixels means that points and width are already scaled.
void RenderStrokeFBitmap::segment(void *, uint8_t devicePixels, const TmpPoint<float> &from,
                                  const TmpPoint<float> &to, float width, const Cat *cat, float, int,
                                  const Plane8 *protect, const TmpPoint<int> *maskOffset)
{
    stampLine(from, to, width, cat, protect, maskOffset, devicePixels != 0, nullptr, IPoint(0, 0));
}

// Walks the longer axis of the line and stamps a square pen of u pixels every quarter of its
// width. Without lineMask it writes coverage and colour; with it, just that mask, whose (0, 0)
// lies at maskOrigin. The end point itself gets no stamp, as i stops at major - 1; in a polyline
// the next segment starts there. Kinds other than a plain colour draw nothing.
void RenderStrokeFBitmap::stampLine(FPt from, FPt to, float width, const Cat *cat, const Plane8 *protect,
                                    const TmpPoint<int> *protectOffset, bool prescaled, Plane8 *lineMask,
                                    IPoint maskOrigin)
{
    if (!cat || cat->kind() != Cat::KindColor)
        return;
    if (!prescaled) {
        from *= scale;
        to *= scale;
        width *= scale;
    }
    if (!usable(from.x) || !usable(from.y) || !usable(to.x) || !usable(to.y))
        return;
    const long x0 = static_cast<long>(std::floor(from.x)), y0 = static_cast<long>(std::floor(from.y));
    const long x1 = static_cast<long>(std::floor(to.x)), y1 = static_cast<long>(std::floor(to.y));
    // The width is cut to whole pixels, 3.9 to 3. Widths below 1, NaN and oversized values all
    // give a pen of one pixel.
    long u = width >= 1 && width < kCoordLimit ? static_cast<long>(width) : 1;
    const long step = std::max(u / 4, 1L), half = u / 2;
    const long dx = x1 - x0, dy = y1 - y0;
    const bool alongX = std::labs(dx) >= std::labs(dy);
    const long major = alongX ? std::labs(dx) : std::labs(dy);
    // Both ends lie in the same pixel, so there is nothing to walk; major is also the divisor in
    // the loop.
    if (major == 0)
        return;
    const long sign = (alongX ? dx : dy) < 0 ? -1 : 1;
    const long majorStart = alongX ? x0 : y0;
    const long minorDelta = alongX ? dy : dx;
    const long minorStart = alongX ? y0 : x0;

    Plane8 &target = lineMask ? *lineMask : coverage;
    const long tw = target.width, th = target.height;
    const long ox = lineMask ? maskOrigin.x : 0, oy = lineMask ? maskOrigin.y : 0;
    // Only positions whose pen can touch the target along the major axis:
    // the same stamps as the whole walk, without walking past the chunk.
    const long extent = alongX ? tw : th, originMajor = alongX ? ox : oy;
    long lo = 0, hi = major - 1;
    {
        // The pen covers major coordinate m - half .. m - half + u - 1.
        const long mMin = originMajor - u + half, mMax = originMajor + extent - 1 + half;
        // When the line runs backwards, m falls as i grows, so the two limits change places.
        long iA = sign > 0 ? mMin - majorStart : majorStart - mMax;
        long iB = sign > 0 ? mMax - majorStart : majorStart - mMin;
        lo = std::max(lo, iA);
        hi = std::min(hi, iB);
        if (lo > hi)
            return;
        // Rounded up to a multiple of step, so that the stamps fall where the full walk would put
        // them. With u = 10, step is 2 and half is 5; for a line starting at -100 towards a target
        // from 0 to 63, lo goes from 95 to 96. That pen sits at -4 and covers -9 to 0, just
        // touching the target.
        lo = (lo + step - 1) / step * step;
    }
    const auto *c = static_cast<const CatColor *>(cat);
    const uint8_t rgb[3] = {static_cast<uint8_t>(c->red >> 8), static_cast<uint8_t>(c->green >> 8),
                            static_cast<uint8_t>(c->blue >> 8)};
    for (long i = lo; i <= hi; i += step) {
        const long m = majorStart + sign * i;
        // The product is formed in long long, as long has just 32 bits on some platforms. Division
        // cuts towards zero: a minor delta of -3 over 10 steps gives -1 at i = 5.
        const long n = minorStart + static_cast<long>(static_cast<long long>(minorDelta) * i / major);
        const long x = alongX ? m : n, y = alongX ? n : m;
        if (protect && protectOffset) {
            long px = x, py = y;
            // The protecting plane is in unscaled coordinates when the line was given that way, so
            // the position is divided back: at scale 2, x = 101 looks at 50.
            if (!prescaled && scale != 0) {
                px = static_cast<long>(static_cast<float>(x) / scale);
                py = static_cast<long>(static_cast<float>(y) / scale);
            }
            px -= protectOffset->x;
            py -= protectOffset->y;
            // Staying one pixel inside the plane keeps the four neighbours below within it.
            // Positions on its border or outside are not protected and get their stamp.
            if (px >= 1 && py >= 1 && px < protect->width - 1 && py < protect->height - 1) {
                auto v = [&](long qx, long qy) {
                    return protect->getValue(IPoint(static_cast<int>(qx), static_cast<int>(qy)));
                };
                // A stamp is left out when its centre and the four direct neighbours are all
                // nonzero, so the rim of the protected shape is still drawn over. A plane without
                // data has one value everywhere, which makes the neighbour test needless. The test
                // looks at the pen's centre, not at its whole square.
                if (v(px, py) != 0 &&
                    (!protect->data || (v(px - 1, py) && v(px + 1, py) && v(px, py - 1) && v(px, py + 1))))
                    continue;
            }
        }
        const long sx = x - ox, sy = y - oy;
        if (u == 1) {
            if (sx < 0 || sy < 0 || sx >= tw || sy >= th)
                continue;
            const IPoint p(static_cast<int>(sx), static_cast<int>(sy));
            target.setValue(p, 255);
            if (!lineMask)
                for (int k = 0; k < 3; ++k)
                    colour.planes[k].setValue(p, rgb[k]);
            continue;
        }
        // The square is clipped to the target with inclusive edges. For u = 4 and sx = 1 it spans
        // -1 to 2 and is cut to 0 to 2.
        const long l = std::max(sx - half, 0L), t = std::max(sy - half, 0L);
        const long r = std::min(sx - half + u - 1, tw - 1), b = std::min(sy - half + u - 1, th - 1);
        if (l > r || t > b)
            continue;
        const IntRect rect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
        target.fillRect(rect, 255, 255);
        if (!lineMask)
            for (int k = 0; k < 3; ++k)
                colour.planes[k].fillRect(rect, rgb[k], 255);
    }
}

// Writes the whole accumulator out in one go, so it belongs after the last primitive. Without a
// bitmap, or without an alpha mask on it, nothing is written.
void RenderStrokeFBitmap::store()
{
    FBitmap *r = destination ? destination : contextBitmap;
    if (!r || !r->alphaMask)
        return;
    const int w = coverage.width, h = coverage.height;
    // A destination matches the accumulator pixel for pixel. In the context bitmap, the position
    // is relative to that bitmap's own offset: origin 100 with offset 40 writes at 60.
    const IPoint at = destination ? IPoint(0, 0) : IPoint(origin.x - r->offset.x, origin.y - r->offset.y);
    r->alphaMask->writeRect8(at, IPoint(0, 0), w, h, coverage, true);
    // Colour is written just to bitmaps with exactly three child planes, which pair up with the
    // three colour planes; others receive the coverage alone.
    if (r->childCount() != 3)
        return;
    for (int i = 0; i < 3; ++i)
        if (FBitmap *plane = r->childAt(i))
            plane->writeRect8(at, IPoint(0, 0), w, h, colour.planes[i], true);
}

} // namespace QZ
