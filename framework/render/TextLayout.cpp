/*
 * Turns a list of text runs into positioned glyph outlines and sends them, with their style, to
 * the methods of a RenderStroke. layoutRuns carries one running style through the list, lets
 * applyRunItem change it, and copies it into a chip for each printable character. At a line end
 * and once after the last run, emitTextLine measures the collected chips, places the pen and, if
 * drawing is on, sends setters, selects the font and emits each glyph in that order. The pen runs
 * on from line to line, and the underline state lives on the RenderStroke object. The font
 * selected through QZGlobal is shared by measuring and drawing, so both select it before asking
 * for glyphs.
 */
#include "framework/core/QZGlobal.h"
#include "framework/core/String.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/render/LayoutChip.h"
#include "framework/render/RenderStroke.h"
#include "framework/render/TextLayout_p.h"
#include "framework/stroke/Fat.h"

#include <cmath>
#include <cstring>

// Horizontal and vertical text layout: runs become one chip per character,
// lines break at CR and LF only, and each line is measured, placed,
// aligned and emitted glyph by glyph with the run setters sent on change.

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;
using namespace textlayout;

// A zero vector has no direction, so it becomes (0, 1) instead of being divided by zero; (3, 4)
// becomes (0.6, 0.8).
FPt unitOr01(FPt v)
{
    const float len = v.length();
    return len > 0 ? FPt(v.x / len, v.y / len) : FPt(0, 1);
}

// Reads the first three words as red, green and blue, so callers check for model 0 first.
WRGBColor rgbOf(const ColorValue &v) { return WRGBColor(v.words[0], v.words[1], v.words[2], 0xFFFF); }

} // namespace

namespace textlayout {

const char kDefaultFace[] = "ＭＳ 明朝";

// Runs the destructors by hand and resets just the count, leaving the array's storage for the next
// line's chips.
void clearChips(Array<LayoutChip> &chips)
{
    for (int i = 0; i < chips.count; ++i)
        chips.items[i].~LayoutChip();
    chips.count = 0;
}

// Vertical text asks for the face name with a leading '@', the Windows convention for fonts whose
// glyphs are turned for vertical writing.
String faceFor(const char *name, bool vertical)
{
    if (!vertical)
        return String(name);
    const size_t n = std::strlen(name);
    // Room for the '@' and the terminator: a 3-byte name needs 5 bytes, and the copy of n + 1
    // bytes brings the terminator along.
    char *buf = new char[n + 2];
    buf[0] = '@';
    std::memcpy(buf + 1, name, n + 1);
    String s(buf);
    delete[] buf;
    return s;
}

// Compares the text and not the pointers, because the same name can be stored more than once. Two
// null names are equal; a null and a non-null name differ.
bool sameFace(const char *a, const char *b) { return a && b ? std::strcmp(a, b) == 0 : a == b; }

// Changes the running style by one run item; chips already collected keep their own copies.
// fontChanged asks layoutRuns to select the font and read its metrics again before the next
// characters. The colour items and the character spacing leave it alone.
void applyRunItem(LayoutChip &state, const Fat &fat, Array<String> &faces, bool vertical, int alignment,
                  bool &fontChanged)
{
    const Fat *item = &fat;
    switch (item->kind()) {
    case Fat::KindFontName:
        // Names are appended and not overwritten, because chips of the current line may still
        // point at an earlier face.
        faces.append(faceFor(static_cast<const FatFontName *>(item)->name.c_str(), vertical));
        state.face = faces.items[faces.count - 1].c_str();
        fontChanged = true;
        break;
    case Fat::KindCharSpace:
        // Justified text spaces its characters itself.
        if (alignment != 3)
            state.charSpace = static_cast<const FatCharSpace *>(item)->value;
        break;
    case Fat::KindFontSize:
        state.size = static_cast<const FatFontSize *>(item)->value;
        fontChanged = true;
        break;
    case Fat::KindColor:
        state.colour = static_cast<const FatColor *>(item)->value;
        break;
    case Fat::KindOpeque:
        state.opacity = static_cast<const FatOpeque *>(item)->opacity;
        fontChanged = true;
        break;
    case Fat::KindItalic:
        state.italic = static_cast<const FatItalic *>(item)->on;
        fontChanged = true;
        break;
    case Fat::KindLeading:
        state.leading = static_cast<const FatLeading *>(item)->value;
        fontChanged = true;
        break;
    case Fat::KindBold: {
        const auto *b = static_cast<const FatBold *>(item);
        state.bold = b->on;
        state.boldValue = b->amount;
        fontChanged = true;
        break;
    }
    case Fat::KindUnderLine: {
        const auto *u = static_cast<const FatUnderLine *>(item);
        state.underline = u->on;
        state.underlineValue = u->width;
        state.underlineExtra = u->style;
        fontChanged = true;
        break;
    }
    case Fat::KindEdge: {
        const auto *e = static_cast<const FatEdge *>(item);
        state.edge = e->on;
        state.edgeValue = e->width;
        fontChanged = true;
        break;
    }
    case Fat::KindShadow: {
        const auto *sh = static_cast<const FatShadow *>(item);
        state.shadow = sh->on;
        state.shadowFirst = sh->offsetX;
        state.shadowSecond = sh->offsetY;
        state.shadowExtra = sh->style;
        fontChanged = true;
        break;
    }
    case Fat::KindEdgeColor:
        state.edgeColour = static_cast<const FatColor *>(item)->value;
        break;
    case Fat::KindShadowColor:
        state.shadowColour = static_cast<const FatColor *>(item)->value;
        break;
    case Fat::KindUnderLineColor:
        state.underlineColour = static_cast<const FatColor *>(item)->value;
        break;
    case Fat::KindFontBody:
        state.fontBody = static_cast<const FatFontBody *>(item)->on;
        fontChanged = true;
        break;
    default: // text and alignment are the layouts' own
        break;
    }
}

// Sends the setters whose values differ from what the receiver last got. p is the previous chip of
// the line, null for the first, and each test checks first before it reads p. Face, size and
// italic are compared with sel, the font really selected, so this has to run before selectChipFont
// updates sel. Colours go out only when their model is 0.
void sendChipSetters(RenderStroke &r, void *context, const LayoutChip &c, const LayoutChip *p,
                     const FontSelection &sel, bool vertical, const TmpPoint<float> &at, float maxDescent,
                     const TmpPoint<float> &shadow)
{
    const bool first = p == nullptr;
    if (c.colour.model == 0 && (first || !c.colour.equals(p->colour)))
        r.setColor(context, rgbOf(c.colour), c.colour.spec);
    if (first || !sel.selected || !sameFace(c.face, sel.face))
        r.setFaceName(context, c.face);
    if (first || c.charSpace != p->charSpace)
        r.setCharSpace(context, c.charSpace);
    if (first || !sel.selected || c.size != sel.size)
        r.setFontSize(context, c.size);
    if (first || c.opacity != p->opacity)
        r.setOpacity(context, c.opacity);
    if (first || !sel.selected || c.italic != sel.italic)
        r.setItalic(context, c.italic);
    if (first || c.fontBody != p->fontBody)
        r.setFontBody(context, c.fontBody);
    if (first || c.bold != p->bold || c.boldValue != p->boldValue)
        r.setBold(context, c.bold, c.boldValue);
    // Compared with the state held on the object and not with the previous chip, because
    // emitTextLine closes the underline at each drawn line's end.
    if (first || c.underline != r.underlineOpen || c.underlineValue != r.underlineThickness) {
        // Sent before underlineStart moves, so while an underline is being closed the start and
        // end still describe the stretch just finished. The start is kept when only the thickness
        // changes on an open underline. A new stretch starts maxDescent below the baseline, or to
        // the left of it in vertical text.
        r.setUnderline(context, c.underline, c.underlineValue, c.underlineExtra);
        if (!r.underlineOpen)
            r.underlineStart = vertical ? FPt(at.x - maxDescent, at.y) : FPt(at.x, at.y + maxDescent);
        r.underlineOpen = c.underline;
        r.underlineThickness = c.underlineValue;
    }
    if (first || c.edge != p->edge || c.edgeValue != p->edgeValue)
        r.setEdge(context, c.edge, c.edgeValue);
    // The second offset is not compared.
    if (first || c.shadow != p->shadow || c.shadowFirst != p->shadowFirst || c.shadowExtra != p->shadowExtra)
        r.setShadow(context, c.shadow, shadow.x, shadow.y, c.shadowExtra);
    if (c.underlineColour.model == 0 && (first || !c.underlineColour.equals(p->underlineColour)))
        r.setUnderlineColor(context, rgbOf(c.underlineColour), c.underlineColour.spec);
    if (c.edgeColour.model == 0 && (first || !c.edgeColour.equals(p->edgeColour)))
        r.setEdgeColor(context, rgbOf(c.edgeColour), c.edgeColour.spec);
    if (c.shadowColour.model == 0 && (first || !c.shadowColour.equals(p->shadowColour)))
        r.setShadowColor(context, rgbOf(c.shadowColour), c.shadowColour.spec);
}

// Selects the font only when face, size or italic changed. The scale is not remembered in sel, so
// one FontSelection must be used with one scale. The size is truncated after scaling: 10.5 at
// scale 1 selects 10.
void selectChipFont(const LayoutChip &c, FontSelection &sel, float scale)
{
    if (sel.selected && sameFace(c.face, sel.face) && c.size == sel.size && c.italic == sel.italic)
        return;
    QZGlobal::selectFont(c.face, static_cast<int>(c.size * scale), c.italic != 0, 3, false);
    sel.selected = true;
    sel.face = c.face;
    sel.size = c.size;
    sel.italic = c.italic;
}

} // namespace textlayout

// Collects one line of chips at a time and emits it at each line end. Null run entries are
// skipped, and beginText and endText enclose all the lines.
void RenderStroke::layoutRuns(const FloatRect &box, const Array<Fat *> &runs, int alignment, bool vertical,
                              void *context, const TmpPoint<float> *offset, int outlineMode, bool draw)
{
    beginText(context);
    // The run state is one chip that every character copies.
    LayoutChip state;
    state.size = 100.0f;
    Array<String> faces(100, 16);
    // Frees the faces and the chips on every way out.
    struct Owned {
        Array<String> &faces;
        Array<LayoutChip> chips{1000, 1000};
        ~Owned() { clearChips(chips); }
    } owned{faces};
    // owned is declared after faces and so is destroyed first, which means that no chip outlives
    // the names it points at.
    Array<LayoutChip> &chips = owned.chips;
    faces.append(faceFor(kDefaultFace, vertical));
    state.face = faces.items[faces.count - 1].c_str();
    // Starts true so that the first string with characters selects the default font if no item has
    // chosen another.
    bool fontChanged = true;
    TmpPoint<float> pen;
    TextMetrics metrics{0, 0, 0};
    int line = 0;
    // Kept outside the loop over the runs, so a CR that ends one string and an LF that begins the
    // next still count as one line end.
    bool afterCR = false;

    for (int r = 0; r < runs.count; ++r) {
        const Fat *item = runs.items[r];
        if (!item)
            continue;
        switch (item->kind()) {
        case Fat::KindString: {
            const auto *s = static_cast<const FatString *>(item);
            // Selection waits for a string with characters, so several style items in a row cost
            // one selection and an empty string leaves the request pending.
            if (fontChanged && s->count > 0 && s->codes && s->codes[0] != 0) {
                QZGlobal::selectFont(state.face, static_cast<int>(state.size), state.italic != 0, 3, false);
                QZGlobal::getTextMetrics(&metrics);
                fontChanged = false;
            }
            for (int i = 0; i < s->count && s->codes[i] != 0; ++i) {
                const uint16_t code = s->codes[i];
                float advance = 0;
                // Without an outline to fill, this call is used for the advance alone, measured in
                // the font selected above.
                QZGlobal::getGlyphOutline(code, nullptr, &advance, 0);
                if (code == 10 && afterCR) {
                    afterCR = false; // CR LF is one line end
                    continue;
                }
                // Any other code clears the flag, so LF LF gives two line ends, while CR LF gives
                // one.
                afterCR = code == 13;
                // Control codes below 32 other than CR and LF, such as a tab, produce no chip and
                // no space.
                if (code >= 32) {
                    chips.append(state);
                    LayoutChip &c = chips.items[chips.count - 1];
                    c.code = code;
                    c.advance = advance;
                    c.ascent = static_cast<float>(metrics.ascent);
                    c.descent = static_cast<float>(metrics.descent);
                    c.align = 1;
                } else if (code == 13 || code == 10) {
                    // The current metrics and leading are passed for a line without chips, so a
                    // blank line still moves the pen.
                    emitTextLine(context, line, pen, box, alignment, chips, offset, outlineMode, draw, vertical,
                                 metrics, state.leading);
                    ++line;
                    clearChips(chips);
                }
            }
            break;
        }
        default:
            applyRunItem(state, *item, faces, vertical, alignment, fontChanged);
            break;
        }
    }
    // The last line has no line end of its own, so it is emitted here. Text that ends in CR or LF
    // therefore gets one more, empty line.
    emitTextLine(context, line, pen, box, alignment, chips, offset, outlineMode, draw, vertical, metrics,
                 state.leading);
    endText(context);
}

void RenderStroke::emitTextLine(void *context, int lineIndex, TmpPoint<float> &pen, const FloatRect &box,
                                int alignment, Array<LayoutChip> &chips, const TmpPoint<float> *offset,
                                int outlineMode, bool draw, bool vertical, const TextMetrics &fontMetrics,
                                float leading)
{
    textBox = box;
    textOffset = offset ? *offset : FPt();

    // Line metrics: the first chip replaces the passed values, the others
    // raise them.
    float maxSize = static_cast<float>(fontMetrics.height), maxAscent = static_cast<float>(fontMetrics.ascent);
    float maxDescent = static_cast<float>(fontMetrics.descent), maxLeading = leading;
    float sum = 0, largest = 0, lastSpace = 0;
    for (int i = 0; i < chips.count; ++i) {
        const LayoutChip &c = chips.items[i];
        // Replacing rather than raising keeps a font that was selected after this line's last
        // character from enlarging the line.
        if (i == 0) {
            maxSize = c.size;
            maxLeading = c.leading;
            maxAscent = c.ascent;
            maxDescent = c.descent;
        } else {
            maxSize = std::fmax(maxSize, c.size);
            maxLeading = std::fmax(maxLeading, c.leading);
            maxAscent = std::fmax(maxAscent, c.ascent);
            maxDescent = std::fmax(maxDescent, c.descent);
        }
        // A step below zero counts as 0, as it does when the glyphs are placed. The space after
        // the last character is taken off again: three advances of 10 with spacing 2 give 36 - 2 =
        // 34. The largest advance is the lower limit, so two advances of 10 with spacing -12 give
        // 10 and not 0.
        const float step = c.advance + c.charSpace;
        sum += std::fmax(step, 0.0f);
        largest = std::fmax(largest, c.advance);
        if (i == chips.count - 1)
            lastSpace = step < 0 ? 0 : c.charSpace;
    }
    const float lineLength = chips.count > 0 ? std::fmax(sum - lastSpace, largest) : 0;

    const float boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    const float extent = vertical ? boxHeight : boxWidth;
    float startOffset = 0;
    if (alignment == 3 && chips.count > 0) {
        float advances = 0;
        for (int i = 0; i < chips.count; ++i)
            advances += chips.items[i].advance;
        // Justification shares the room left among the gaps. An extent of 200.6 is cut to 200;
        // three advances of 50 leave 50, so each of the two gaps gets 25. A single character is
        // centred instead, which also avoids dividing by zero. Text wider than the box gives a
        // negative spacing.
        const float room = static_cast<float>(static_cast<int>(extent)) - advances;
        if (chips.count == 1) {
            startOffset = room * 0.5f;
        } else {
            for (int i = 0; i < chips.count; ++i)
                chips.items[i].charSpace = room / static_cast<float>(chips.count - 1);
        }
    }

    // Vertical lines start at the right edge and horizontal ones at the top, each one ascent
    // inside the box. The coordinate along the line restarts for every line.
    if (vertical) {
        if (lineIndex == 0)
            pen.x = box.right - maxAscent;
        pen.y = box.top + startOffset;
    } else {
        pen.x = box.left + startOffset;
        if (lineIndex == 0)
            pen.y = box.top + maxAscent;
    }

    // Reported for empty lines and with drawing off too, which lets a caller measure without
    // emitting glyphs. For justified text the length is the one before the spacing was spread.
    lineMetrics(context, lineIndex, box, lineLength, maxSize, maxLeading, maxAscent, maxDescent);

    if (draw && chips.count > 0) {
        // Alignment moves a copy, so pen itself stays at the line's unaligned start. With an
        // extent of 200 and a length of 34, centring adds 83 and end alignment 166.
        FPt at = pen;
        float &mainAxis = vertical ? at.y : at.x;
        if (alignment == 1)
            mainAxis += (extent - lineLength) * 0.5f;
        else if (alignment == 2)
            mainAxis += extent - lineLength;

        // Decoration axes of the shadow offsets.
        FPt axisA(1, 0), axisB(0, 1);
        // With four corner points the shadow follows the two edges that leave corner 0. For axes
        // (0, 1) and (-1, 0), an offset of (5, 3) becomes (-3, 5).
        if (fourPoint) {
            axisA = unitPoints[1] - unitPoints[0];
            axisB = unitPoints[3] - unitPoints[0];
        }
        axisA = unitOr01(axisA);
        axisB = unitOr01(axisB);

        // The last font selection, forgotten at every line.
        FontSelection selection;

        for (int i = 0; i < chips.count; ++i) {
            const LayoutChip &c = chips.items[i];
            const LayoutChip *p = i > 0 ? &chips.items[i - 1] : nullptr;
            sendChipSetters(*this, context, c, p, selection, vertical, at, maxDescent,
                            FPt(c.shadowFirst * axisA.x + c.shadowSecond * axisB.x,
                                c.shadowFirst * axisA.y + c.shadowSecond * axisB.y));
            // Must follow the setters, which compare with the old selection, and precede
            // getGlyphOutline, which reads the font selected here.
            selectChipFont(c, selection, 1.0f);

            TmpPolyPolygon<float> outline;
            outline.reserve(64);
            outline.step = 64;
            float advance = 0;
            QZGlobal::getGlyphOutline(c.code, &outline, &advance, outlineMode);

            // The end keeps the start's coordinate across the line and reaches the end of this
            // glyph's advance, without the character spacing, so the underline does not run past
            // the last glyph.
            underlineEnd = underlineStart;
            (vertical ? underlineEnd.y : underlineEnd.x) = mainAxis + advance;
            for (int k = 0; k < outline.count; ++k) {
                TmpPolygon<float> &poly = outline.items[k];
                for (int j = 0; j < poly.count; ++j) {
                    FPt &q = poly.items[j];
                    // A quarter turn about the glyph origin, made before the move to the pen: (10,
                    // 0) becomes (0, 10), so the baseline runs down the page, and a point 8 above
                    // it, (0, -8), goes to (8, 0) on the right.
                    if (vertical)
                        q = FPt(-q.y, q.x);
                    q += at;
                }
            }
            // Runs on points already placed on the page, so it has to come after the turn and the
            // move.
            mapGlyphOutline(outline, offset, outlineMode);
            glyph(context, outline, c.opacity);
            // The clamp keeps a strongly negative spacing from moving the pen backwards, in step
            // with the measured length.
            mainAxis += std::fmax(advance + c.charSpace, 0.0f);
        }
        // An underline does not continue into the next line: it is closed at the last glyph's end,
        // and the next line's first chip opens it again with a new start.
        if (underlineOpen) {
            setUnderline(context, 0, 0, 0);
            underlineOpen = 0;
            underlineThickness = 0;
        }
    }

    // Moves to the next line by this line's ascent and leading, 100 for 80 and 20, whether or not
    // anything was drawn. Vertical lines advance to the left.
    if (vertical)
        pen.x -= maxAscent + maxLeading;
    else
        pen.y += maxAscent + maxLeading;
}

} // namespace FStroke
} // namespace QZ
