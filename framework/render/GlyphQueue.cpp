// Text painted into the bitmap target: the glyphs of one run of equal
// attributes queued and painted at once, with the underline, bold, edge and
// shadow built from the run's body mask.
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/SharedPattern.h"
#include "framework/render/RenderStrokeFBitmap.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace QZ {

namespace {

using IPoint = TmpPoint<int>;
using FPt = TmpPoint<float>;

// Rounds towards minus infinity, where a plain cast goes towards zero: -0.5 gives -1, so a mask
// placed at this pixel does not start to the right of its outline.
int floorInt(float v) { return static_cast<int>(std::floor(v)); }

// Every sample of m shifted by (dx, dy) added into dst (both w x h),
// saturating; what falls outside is dropped.
void addShifted(Plane8 &dst, const Plane8 &m, int dx, int dy)
{
    const int w = m.width, h = m.height;
    // Positive shifts move the writing corner, negative ones the reading corner: dx = -3 reads
    // from column 3 and writes from column 0, over w - 3 columns.
    const IPoint d(std::max(dx, 0), std::max(dy, 0)), s(std::max(-dx, 0), std::max(-dy, 0));
    const int cw = w - std::abs(dx), ch = h - std::abs(dy);
    if (cw > 0 && ch > 0)
        dst.addRect(d, s, cw, ch, m);
}

void emptied(Plane8 &p, int w, int h)
{
    p = Plane8(w, h, 0);
}

bool usableGradation(const ColorSpec *spec)
{
    const SharedPattern *pat = spec ? spec->pattern : nullptr;
    return pat && pat->samples && pat->length > 0 && pat->planeCount >= 3 && pat->flag == 0 && pat->kind == 2;
}

} // namespace

// The bounds go together with the outlines, since flushGlyphs sizes its masks from them.
// glyphsPending is left for the callers to clear.
void RenderStrokeFBitmap::dropGlyphs()
{
    glyphQueue.deleteAll();
    queuedBounds = FloatRect();
}

void RenderStrokeFBitmap::beginText(void *)
{
    // Nothing is painted: a text starts from the defaults.
    dropGlyphs();
    glyphsPending = 0;
    textOpacity = 0xFFFF;
    for (int i = 0; i < 4; ++i) {
        textColours[i] = WRGBColor(0, 0, 0, textColours[i].extra);
        // The specs are owned copies; the null keeps a later setTextColour from deleting the same
        // one again.
        delete textSpecs[i];
        textSpecs[i] = nullptr;
    }
    bodyOn = 1;
    fontSize = 0;
    boldOn = underlineOn = edgeOn = shadowOn = 0;
    boldAmount = underlineWidth = edgeWidth = shadowX = shadowY = 0;
    underlineStyle = shadowStyle = 0;
}

void RenderStrokeFBitmap::endText(void *) { flushGlyphs(); }

// Queues a copy of outline scaled to target pixels and widens queuedBounds by it. Painting waits
// for a flush, which uses the attributes in force at that moment.
void RenderStrokeFBitmap::glyph(void *, const TmpPolyPolygon<float> &outline, uint16_t)
{
    std::unique_ptr<TmpPolyPolygon<float>> copy(new TmpPolyPolygon<float>(outline));
    for (int i = 0; i < copy->count; ++i) {
        TmpPolygon<float> &p = copy->items[i];
        if (scale != 1.0f)
            p.scale(scale);
        FloatRect b;
        p.getBounds(b);
        queuedBounds.unite(b);
    }
    // The copy is released only once the queue holds the pointer, so a throwing append still frees
    // it; from then on dropGlyphs deletes it.
    glyphQueue.append(copy.get());
    copy.release();
    glyphsPending = 1;
}

bool RenderStrokeFBitmap::sameTextColor(const WRGBColor &a, const ColorSpec *aSpec, const WRGBColor &b,
                                        const ColorSpec *bSpec)
{
    // As soon as one side has a spec the flat colours are not compared: specs are compared by
    // value, and a spec differs from a plain colour.
    if (aSpec || bSpec)
        return aSpec && bSpec && *aSpec == *bSpec;
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.extra == b.extra;
}

void RenderStrokeFBitmap::setTextColour(int which, const WRGBColor &colour, const ColorSpec *spec)
{
    if (sameTextColor(textColours[which], textSpecs[which], colour, spec))
        return;
    // Queued glyphs belong to the old colour and must be painted before it is replaced; the other
    // setters keep this order too. The new spec is copied before the old one is deleted, so a
    // failed allocation leaves the stored pair as it was.
    flushGlyphs();
    std::unique_ptr<ColorSpec> copy(spec ? new ColorSpec(*spec) : nullptr);
    textColours[which] = colour;
    delete textSpecs[which];
    textSpecs[which] = copy.release();
}

void RenderStrokeFBitmap::setColor(void *, const WRGBColor &colour, const ColorSpec *spec)
{
    setTextColour(BodyColour, colour, spec);
}

void RenderStrokeFBitmap::setUnderlineColor(void *, const WRGBColor &colour, const ColorSpec *spec)
{
    setTextColour(UnderlineColour, colour, spec);
}

void RenderStrokeFBitmap::setEdgeColor(void *, const WRGBColor &colour, const ColorSpec *spec)
{
    setTextColour(EdgeColour, colour, spec);
}

void RenderStrokeFBitmap::setShadowColor(void *, const WRGBColor &colour, const ColorSpec *spec)
{
    setTextColour(ShadowColour, colour, spec);
}

// No outline is resized by this. The size counts because flushGlyphs multiplies the bold amount
// and the shadow offsets by it.
void RenderStrokeFBitmap::setFontSize(void *, float size)
{
    if (size == fontSize)
        return;
    flushGlyphs();
    fontSize = size;
}

void RenderStrokeFBitmap::setOpacity(void *, uint16_t opacity)
{
    if (opacity == textOpacity)
        return;
    flushGlyphs();
    textOpacity = opacity;
}

void RenderStrokeFBitmap::setFontBody(void *, uint8_t on)
{
    if (on == bodyOn)
        return;
    flushGlyphs();
    bodyOn = on;
}

void RenderStrokeFBitmap::setBold(void *, uint8_t on, float amount)
{
    if (on == boldOn && amount == boldAmount)
        return;
    flushGlyphs();
    boldOn = on;
    boldAmount = amount;
}

void RenderStrokeFBitmap::setUnderline(void *, uint8_t on, float thickness, int extra)
{
    if (on == underlineOn && thickness == underlineWidth && extra == underlineStyle)
        return;
    flushGlyphs();
    underlineOn = on;
    underlineWidth = thickness;
    underlineStyle = extra;
}

void RenderStrokeFBitmap::setEdge(void *, uint8_t on, float width)
{
    if (on == edgeOn && width == edgeWidth)
        return;
    flushGlyphs();
    edgeOn = on;
    edgeWidth = width;
}

void RenderStrokeFBitmap::setShadow(void *, uint8_t on, float offsetX, float offsetY, int extra)
{
    if (on == shadowOn && offsetX == shadowX && offsetY == shadowY && extra == shadowStyle)
        return;
    flushGlyphs();
    shadowOn = on;
    shadowX = offsetX;
    shadowY = offsetY;
    shadowStyle = extra;
}

// Fills paint with the gradation or the flat colour, merges m into the accumulated coverage, then
// blends the colours through share. m is scaled by the opacity in place, so a caller that needs
// its mask again must pass a copy.
void RenderStrokeFBitmap::paintTextMask(TmpPoint<int> position, Plane8 &m, const WRGBColor &c, const ColorSpec *spec,
                                        uint16_t opacity)
{
    const int w = m.width, h = m.height;
    paint.setSize(w, h);
    if (usableGradation(spec)) {
        paintFromGradation(*spec);
    } else {
        const uint16_t words[3] = {c.red, c.green, c.blue};
        // The colour words have 16 bits and the planes 8, so the high byte is kept: 0x80FF paints
        // as 0x80.
        for (int i = 0; i < 3; ++i) {
            paint.planes[i].freeData();
            paint.planes[i].constant = static_cast<uint8_t>(words[i] >> 8);
        }
    }
    m.scaleBy(static_cast<uint8_t>(opacity >> 8));
    share.setWidth(w);
    share.setHeight(h);
    coverage.addCoverage(IPoint(0, 0), position, IPoint(0, 0), w, h, m, share, true);
    for (int i = 0; i < 3; ++i)
        colour.planes[i].blendThroughMask(IPoint(0, 0), position, IPoint(0, 0), w, h, paint.planes[i], share, false);
}

// Gathers the run's glyphs in one mask and derives the bold, edge and shadow masks from it, so
// opacity acts on whole masks and not glyph by glyph. The painting order is underline, shadow,
// edge, body.
void RenderStrokeFBitmap::flushGlyphs()
{
    if (!glyphsPending)
        return;
    // Whatever happens below, the queue is spent.
    struct Spent {
        RenderStrokeFBitmap &t;
        ~Spent()
        {
            t.dropGlyphs();
            t.glyphsPending = 0;
        }
    } spent{*this};
    if (!queuedBounds.isValid())
        return;

    const int L = floorInt(queuedBounds.left), T = floorInt(queuedBounds.top);
    const int R = floorInt(queuedBounds.right), B = floorInt(queuedBounds.bottom);
    // The widening in pixels, at least 2 and at most half the font size: amount 0.8 at size 40 and
    // scale 1 counts as 0.5 and gives 20.
    const int b = boldOn ? std::max(2, static_cast<int>(std::min(boldAmount, 0.5f) * fontSize * scale)) : 0;
    int s = 0, m = 0;
    if (edgeOn) {
        const int r = static_cast<int>(edgeWidth);
        // s is the first shift of the edge copies, m the room they need: width 3.7 at scale 1
        // gives r = 3, s = -3 and m = 7.
        s = static_cast<int>(-r * scale);
        m = static_cast<int>(r * scale * 2 + 1);
    }
    const int dx = shadowOn ? static_cast<int>(shadowX * scale * fontSize) : 0;
    const int dy = shadowOn ? static_cast<int>(shadowY * scale * fontSize) : 0;
    const int e = underlineOn ? static_cast<int>(underlineWidth) + 1 : 0;
    // Bounds from 10.2 to 30.7 without effects give W = 30 - 10 + 2 = 22. The origin moves left
    // and up for the edge and underline margins only, because bold spreads right and down.
    const int W = R - L + 2 + 2 * e + m + b, H = B - T + 2 + 2 * e + m + b;
    const IPoint at(L + s - e, T + s - e);
    emptied(mask, W, H);
    emptied(mask2, W, H);
    emptied(share, W, H);
    paint.setSize(W, H);

    const FPt toPlanes(static_cast<float>(-at.x), static_cast<float>(-at.y));
    // With the MMX switch on (the rasterizer's fast roads) a glyph is left
    // out when no pixel of its mask can reach the accumulator: not where the
    // body paints it, nor shifted by the shadow, even once the bold widening
    // and the ring have spread it. Such a glyph changes no pixel the run
    // paints.
    const bool cull = theGlobal.useMMX != 0;
    // Deliberately generous, with two spare pixels: s = -3 and b = 4 give 9. Too small a reach
    // would drop glyphs whose edge or bold still shows.
    const float reach = static_cast<float>(std::abs(s) + b + 2);
    auto reachesTarget = [&](const TmpPolyPolygon<float> &g) {
        FloatRect box;
        for (int i = 0; i < g.count; ++i) {
            FloatRect pb;
            g.items[i].getBounds(pb);
            box.unite(pb);
        }
        if (!box.isValid())
            return false; // no points: nothing to fill
        // A NaN would fail the comparisons in meets and drop the glyph, so such boxes are kept.
        if (!std::isfinite(box.left) || !std::isfinite(box.top) || !std::isfinite(box.right) ||
            !std::isfinite(box.bottom))
            return true; // the fill decides
        auto meets = [&](float ox, float oy) {
            return box.right + ox + reach >= 0 && box.left + ox - reach < static_cast<float>(coverage.width) &&
                   box.bottom + oy + reach >= 0 && box.top + oy - reach < static_cast<float>(coverage.height);
        };
        return meets(0, 0) || (shadowOn && meets(static_cast<float>(dx), static_cast<float>(dy)));
    };
    bool culled = false;
    for (const TmpPolyPolygon<float> *g : glyphQueue) {
        if (cull && !reachesTarget(*g)) {
            culled = true;
            continue;
        }
        mask.fillPolyPolygonAA(*g, 255, true, &toPlanes, false);
    }
    // A glyph left out would have given the mask its samples: the planes
    // below take samples (of the same values) as they would have.
    if (culled && !mask.data)
        mask.allocate(true);

    if (underlineOn) {
        TmpPolyPolygon<float> bands;
        // Finishing closes the underline, so a later flush does not draw it again. The bands get a
        // mask of their own size, as they may lie outside the glyphs' bounds.
        buildUnderline(bands, true);
        FloatRect ub;
        for (int i = 0; i < bands.count; ++i) {
            TmpPolygon<float> &p = bands.items[i];
            if (scale != 1.0f)
                p.scale(scale);
            FloatRect pb;
            p.getBounds(pb);
            ub.unite(pb);
        }
        if (ub.isValid()) {
            const int lu = floorInt(ub.left), tu = floorInt(ub.top);
            const int uw = floorInt(ub.right) - lu + 2, uh = floorInt(ub.bottom) - tu + 2;
            emptied(mask2, uw, uh);
            emptied(share, uw, uh);
            const FPt toBand(static_cast<float>(-lu), static_cast<float>(-tu));
            for (int i = 0; i < bands.count; ++i)
                mask2.fillPolygonAA(bands.items[i], 255, false, &toBand, false);
            paintTextMask(IPoint(lu, tu), mask2, textColours[UnderlineColour], textSpecs[UnderlineColour],
                          textOpacity);
            // Back to the run's size, which the bold, edge and shadow steps below share.
            emptied(mask2, W, H);
            emptied(share, W, H);
        }
    }

    if (boldOn) {
        mask2 = mask;
        mask2.makeUnique();
        // Adding b copies along x and then b along y spreads each sample over a b x b square: b =
        // 3 takes 2 + 2 additions instead of 8. Each pass reads a plane it does not write, hence
        // makeUnique.
        for (int i = 1; i < b; ++i)
            addShifted(mask2, mask, i, 0);
        mask = mask2;
        mask.makeUnique();
        for (int i = 1; i < b; ++i)
            addShifted(mask, mask2, 0, i);
    }

    if (edgeOn) {
        emptied(mask2, W, H);
        // The same two passes, now around the mask already made bold: s = -3 adds the shifts -3 to
        // 2.
        for (int i = s; i <= -s - 1; ++i)
            addShifted(mask2, mask, i, 0);
        emptied(edgePlane, W, H);
        for (int i = s; i <= -s - 1; ++i)
            addShifted(edgePlane, mask2, 0, i);
        // Without a body the inside is cut out and only the ring remains; with one, the body is
        // painted over it.
        if (!bodyOn)
            edgePlane.subtractPlane(mask);
    }

    if (shadowOn) {
        if (bodyOn) {
            // The shadow takes a copy because paintTextMask scales its mask, and the body still
            // needs this one at full strength.
            mask2 = mask;
            mask2.makeUnique();
        } else {
            emptied(mask2, W, H);
        }
        if (edgeOn)
            mask2.addPlane(edgePlane);
        paintTextMask(IPoint(at.x + dx, at.y + dy), mask2, textColours[ShadowColour], textSpecs[ShadowColour],
                      textOpacity);
    }
    if (edgeOn)
        paintTextMask(at, edgePlane, textColours[EdgeColour], textSpecs[EdgeColour], textOpacity);
    if (bodyOn)
        paintTextMask(at, mask, textColours[BodyColour], textSpecs[BodyColour], textOpacity);
}

} // namespace QZ
