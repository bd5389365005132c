// Text written along a path: one line of glyphs standing on the path's
// first chain, each turned to the path's direction under its middle.
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/TextChip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;

// Takes the first three words and fixes the fourth argument at 0xFFFF, whatever the item holds
// beyond them.
WRGBColor rgbOf(const ColorValue &v) { return WRGBColor(v.words[0], v.words[1], v.words[2], 0xFFFF); }

// A direction of length 1. The default (1, 0) leaves a glyph unturned.
struct Tangent {
    double x = 1, y = 0;
};

// The unit vector from a to b; (1, 0) for a zero-length segment.
Tangent unitBetween(FPt a, FPt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    Tangent t;
    // Coincident points would divide by zero; they keep the default direction.
    if (l > 0) {
        t.x = dx / l;
        t.y = dy / l;
    }
    return t;
}

// Where glyphs are placed along the flattened path.
struct Placement {
    const FPt *v = nullptr;
    int n = 0;
    double length = 0;
    Tangent endTangent;
    // next and nextAt carry the walk from one glyph to the next, so it only runs forward. next
    // never exceeds n - 1, which keeps segment() inside the vertices.
    int next = 0;      // the next usable vertex
    double nextAt = 0; // its distance from vertex 0
    Tangent tangent;

    double segment(int i) const { return std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y); }

    // The origin of a glyph whose advance starts at pen; tangent becomes the
    // path's direction under the glyph's middle.
    FPt place(double pen, double advance)
    {
        // Glyphs stand on vertices, not between them: the walk stops at the first unused vertex at
        // or beyond pen. With vertices every 10 units and pen 12, the glyph stands on the vertex
        // at 20.
        int i = next;
        double d = nextAt;
        while (i < n - 1 && d < pen) {
            d += segment(i);
            ++i;
        }
        if (i >= n - 1) {
            // Past the path's end: straight on along the end tangent.
            tangent = endTangent;
            // over is negative when pen falls inside the last segment. On an open chain of length
            // 100 whose last segment starts at 95, pen 97 gives -3, a point 3 units before the
            // last vertex.
            const double over = pen - length;
            return FPt(static_cast<float>(v[n - 1].x + over * endTangent.x),
                       static_cast<float>(v[n - 1].y + over * endTangent.y));
        }
        const double centre = pen + advance * 0.5;
        // When the vertex already lies beyond the glyph's middle, the tangent of the glyph before
        // is kept. Otherwise the segments are followed until one ends beyond the middle: with d
        // 12, centre 14 and segments of 3, the first one ends at 15 and gives the direction.
        if (!(d > centre)) {
            double e = d;
            int j = i;
            for (; j < n - 1; ++j) {
                const double s = segment(j);
                // A zero-length segment has no direction, so the last one found stays.
                if (s > 0) {
                    tangent.x = (v[j + 1].x - v[j].x) / s;
                    tangent.y = (v[j + 1].y - v[j].y) / s;
                }
                e += s;
                if (e > centre)
                    break;
            }
            // No segment ended beyond the middle, so it lies at or past the last vertex.
            if (j >= n - 1)
                tangent = endTangent;
        }
        // The vertex is used up: the next glyph gets a later one even if pen has hardly moved.
        next = i + 1;
        nextAt = d + segment(i);
        return v[i];
    }
};

// Where the pen starts along a path of the length and the spacing between
// characters: centred, at the end, or justified over the whole length (a
// single character centred).
void startPen(const AttrString &a, double length, double &pen, double &spacing)
{
    // pen and spacing are written only where the alignment needs them, so the caller must set both
    // beforehand.
    float measured = 0, advanceSum = 0;
    const int characters = a.measureRuns(&measured, nullptr, &advanceSum, nullptr, nullptr);
    switch (a.alignment) {
    // With length 200 and measured 120, centring starts the pen at 40 and end alignment at 80.
    case 1: pen = (length - measured) * 0.5; break;
    case 2: pen = length - measured; break;
    // Five characters with advances of 120 in all on a length of 200 get 80 / 4 = 20 between them.
    // Text longer than the path gets a negative spacing. The test for more than one character also
    // avoids a division by zero.
    case AttrString::kJustified:
        if (characters > 1)
            spacing = (length - advanceSum) / (characters - 1);
        else
            pen = (length - advanceSum) * 0.5;
        break;
    default: break;
    }
}

// A glyph's outline turned onto the tangent (tx, ty) and moved to origin.
void placeOutline(TmpPolyPolygon<float> &outline, const TmpPoint<float> &origin, double tx, double ty)
{
    for (int p = 0; p < outline.count; ++p) {
        TmpPolygon<float> &poly = outline.items[p];
        for (int k = 0; k < poly.count; ++k) {
            // Both coordinates are read before the point is overwritten, as each result needs
            // both. On the tangent (0, 1), the point (10, 0) turns to (0, 10) before the move.
            const double x = poly.items[k].x, y = poly.items[k].y;
            poly.items[k] = TmpPoint<float>(static_cast<float>(x * tx - y * ty + origin.x),
                                            static_cast<float>(x * ty + y * tx + origin.y));
        }
    }
}

} // namespace

// Keeps pen, spacing and font state while walking the runs in order, so an item affects only the
// strings after it. Only the first chain of the path is used.
void RenderStroke::drawTextPath(const TmpPolyPolygon<float> &path, const AttrString &a, void *context,
                                int outlineMode)
{
    // Cleared ahead of the early returns, so that a rejected path leaves no underline points from
    // an earlier call.
    underlinePath.removeAll();
    if (path.count == 0 || path.items[0].count < 4)
        return;
    const TmpPolygon<float> &chain = path.items[0];
    TmpPolygon<float> flat(chain.closed != 0, 0, 100);
    chain.flattenBeziers(flat, 1.0f, 16, false);
    // At least three vertices remain after this, which the tangents below rely on. Returning
    // before beginText keeps it paired with endText.
    if (flat.count <= 2)
        return;
    beginText(context);

    Placement at;
    // Borrowed, not copied: flat must stay unchanged while glyphs are placed.
    at.v = flat.items;
    at.n = flat.count;
    for (int i = 0; i + 1 < flat.count; ++i)
        at.length += at.segment(i);
    if (flat.closed)
        at.length += std::hypot(flat.items[0].x - flat.items[flat.count - 1].x,
                                flat.items[0].y - flat.items[flat.count - 1].y);
    // Used as it stands by a first glyph whose middle lies before vertex 0.
    at.tangent = unitBetween(flat.items[0], flat.items[1]);
    at.endTangent = unitBetween(flat.items[flat.count - 2], flat.items[flat.count - 1]);

    const bool justified = a.alignment == AttrString::kJustified;
    double spacing = 0, pen = 0;
    startPen(a, at.length, pen, spacing);

    const std::string prefix = a.isVertical() ? "@" : "";
    std::string face = prefix + TextChip::kDefaultFace;
    float size = 100.0f;
    bool italic = false, fontChanged = true;
    uint16_t opacity = 65535;
    TmpPolyPolygon<float> outline;
    outline.step = 64;
    for (int r = 0; r < a.runs.count; ++r) {
        const Fat *item = a.runs.items[r];
        if (!item)
            continue;
        switch (item->kind()) {
        case Fat::KindString: {
            // Selection waits for the next string, so several font items in a row cost one
            // selectFont.
            if (fontChanged) {
                const float whole = std::trunc(size);
                // The cast is defined only inside int's range; sizes outside it, and NaN, select
                // 0. 12.9 becomes 12.
                const int pixels = whole > -2147483648.0f && whole < 2147483648.0f ? static_cast<int>(whole) : 0;
                QZGlobal::selectFont(face.c_str(), pixels, italic, 3, false);
                fontChanged = false;
            }
            const auto *s = static_cast<const FatString *>(item);
            for (int i = 0; i < s->count && s->codes[i] != 0; ++i) {
                outline.removeAll();
                outline.reserve(64);
                float advance = 0;
                QZGlobal::getGlyphOutline(s->codes[i], &outline, &advance, outlineMode);
                // place() also sets at.tangent, so it must run before the tangent is read.
                const FPt origin = at.place(pen, advance);
                const double tx = at.tangent.x, ty = at.tangent.y;
                placeOutline(outline, origin, tx, ty);
                glyph(context, outline, opacity);
                double step = spacing;
                // Negative spacing takes back at most 80% of the advance: with advance 10 and
                // spacing -12, the pen still moves on by 2. Justified spacing is exempt, since
                // cutting it would miss the path's end.
                if (!justified && step < 0)
                    step = -std::min(0.8 * advance, -step);
                pen += advance + step;
                // Two points per character, the ends of its advance along its own tangent.
                if (underlineOpen) {
                    underlinePath.append(origin);
                    underlinePath.append(FPt(static_cast<float>(origin.x + advance * tx),
                                             static_cast<float>(origin.y + advance * ty)));
                }
            }
            break;
        }
        case Fat::KindFontName:
            face = prefix + static_cast<const FatFontName *>(item)->name.c_str();
            fontChanged = true;
            setFaceName(context, face.c_str());
            break;
        case Fat::KindCharSpace:
            // Justified text keeps the spacing from startPen, which fills the path.
            if (!justified) {
                spacing = static_cast<const FatCharSpace *>(item)->value;
                setCharSpace(context, static_cast<float>(spacing));
            }
            break;
        case Fat::KindFontSize:
            size = static_cast<const FatFontSize *>(item)->value;
            fontChanged = true;
            setFontSize(context, size);
            break;
        case Fat::KindColor: {
            const ColorValue &c = static_cast<const FatColor *>(item)->value;
            // A colour of another model is not sent.
            if (c.model == 0)
                setColor(context, rgbOf(c), c.spec);
            break;
        }
        case Fat::KindOpeque:
            opacity = static_cast<const FatOpeque *>(item)->opacity;
            fontChanged = true;
            setOpacity(context, opacity);
            break;
        case Fat::KindItalic:
            italic = static_cast<const FatItalic *>(item)->on != 0;
            fontChanged = true;
            setItalic(context, static_cast<const FatItalic *>(item)->on);
            break;
        case Fat::KindBold: {
            const auto *b = static_cast<const FatBold *>(item);
            setBold(context, b->on, b->amount);
            break;
        }
        case Fat::KindUnderLine: {
            const auto *u = static_cast<const FatUnderLine *>(item);
            // Called before the members change, so a setter that reads them sees the previous
            // underline. The points gathered so far are dropped afterwards, whether the item turns
            // underlining on or off.
            setUnderline(context, u->on, u->width, u->style);
            underlineOpen = u->on;
            underlineThickness = u->width;
            underlinePath.removeAll();
            break;
        }
        case Fat::KindEdge: {
            const auto *e = static_cast<const FatEdge *>(item);
            setEdge(context, e->on, e->width);
            break;
        }
        case Fat::KindShadow: {
            const auto *s = static_cast<const FatShadow *>(item);
            setShadow(context, s->on, s->offsetX, s->offsetY, s->style);
            break;
        }
        case Fat::KindEdgeColor: {
            const ColorValue &c = static_cast<const FatColor *>(item)->value;
            setEdgeColor(context, rgbOf(c), c.spec);
            break;
        }
        case Fat::KindShadowColor: {
            const ColorValue &c = static_cast<const FatColor *>(item)->value;
            setShadowColor(context, rgbOf(c), c.spec);
            break;
        }
        case Fat::KindUnderLineColor: {
            const ColorValue &c = static_cast<const FatColor *>(item)->value;
            setUnderlineColor(context, rgbOf(c), c.spec);
            break;
        }
        case Fat::KindFontBody:
            setFontBody(context, static_cast<const FatFontBody *>(item)->on);
            break;
        default: // leading and alignment items do not apply to one line
            break;
        }
    }
    endText(context);
}

} // namespace FStroke
} // namespace QZ
