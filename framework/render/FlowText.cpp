/*
 * Flows styled text into a unit's shape, line by line across or column by column down. The unit's
 * border is turned upright and drawn into a small coverage mask, and the text's runs become
 * measured chips. The line loop then asks the mask which stretches of the current band are free,
 * fills them with chips, and sends a line's stretches out only once its height is settled.
 * Emission aligns a stretch, turns its glyph outlines back to the unit's angle and passes them to
 * the renderer. Chip advances, stretch lengths and pen positions are in unscaled text units;
 * glyphScale applies only while a font is selected and is divided out of what it returns.
 */
#include "framework/render/FlowText.h"

#include "framework/core/QZGlobal.h"
#include "framework/render/RenderStroke.h"
#include "framework/render/TextLayout_p.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tiles/Plane8.h"

#include <algorithm>
#include <cmath>

namespace QZ {
namespace FStroke {

namespace {

// Code page 932: the full stop, hyphen and closing parenthesis, then closing
// brackets, the long vowel mark, dashes, the ideographic comma and full stop
// and the small kana.
const char kNoLineStart[] = ".-)"
                            "\x81\x76\x81\x5b\x81\x7c\x81\x41\x81\x42\x81\x6e\x81\x78\x81\x7a\x81\x6a"
                            "\x82\xc1\x83\x62\x82\xe1\x82\xe3\x82\xe5\x83\x83\x83\x85\x83\x87";

// Bytes from 0xa1 to 0xdf are left out because in this code page they are single-byte katakana,
// complete characters by themselves.
bool isLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

// Lowest mask coverage that counts as inside. Cells the border only partly covers fall below it,
// so text keeps off the edge.
constexpr uint8_t kInside = 240;

} // namespace

// Expects a two-byte character packed with its lead byte high, so the bytes 0x81 0x76 match the
// code 0x8176. A single-byte character is compared as it is.
bool isNoLineStartChar(uint16_t code)
{
    // Read as unsigned, since plain char may be signed and a byte such as 0x81 would then turn
    // negative and fail the lead byte test.
    const auto *p = reinterpret_cast<const uint8_t *>(kNoLineStart);
    while (*p) {
        uint16_t c = *p++;
        // Testing *p keeps a lead byte at the very end from swallowing the terminator and running
        // past the list.
        if (isLeadByte(static_cast<uint8_t>(c)) && *p)
            c = static_cast<uint16_t>(c << 8 | *p++);
        if (c == code)
            return true;
    }
    return false;
}

// Maps the band to mask cells and collects runs of free cells along it. With a box 200 wide and
// high and a 100-cell mask, posY 40 and band 20 cover rows 20 to 30; if cells 10 to 49 are free
// there, the result is a span at x 20 with length 80. The list is emptied first, so an early
// return means no room.
void findFreeSpans(Array<FreeSpan> &spans, float posX, float posY, float band, bool vertical,
                   const FloatRect &shapeBox, const uint8_t *maskBytes, int size)
{
    spans.removeAll();
    const float w = std::fabs(shapeBox.right - shapeBox.left) + 1, h = std::fabs(shapeBox.bottom - shapeBox.top) + 1;
    if (w <= 0 || h <= 0 || !maskBytes || size <= 0)
        return;
    const float n = static_cast<float>(size);
    int from, to, start;
    float along; // W or H, the extent the stretches run along
    // In vertical text the band reaches left from posX, which is the column's right edge; in
    // horizontal text it reaches down from posY.
    if (vertical) {
        from = static_cast<int>(n * (posX - band) / w);
        to = static_cast<int>(n * posX / w);
        start = static_cast<int>(n * posY / h);
        along = h;
    } else {
        from = static_cast<int>(n * posY / h);
        to = static_cast<int>(n * (posY + band) / h);
        start = static_cast<int>(n * posX / w);
        along = w;
    }
    // A band that leaves the mask gives no spans at all rather than a clipped one, whereas a start
    // before the first cell is merely moved up to it.
    if (start >= size || from < 0 || to >= size)
        return;
    if (start < 0)
        start = 0;
    // A stretch position is free when the band's bytes there are all inside.
    auto isFree = [&](int at) {
        for (int k = from; k <= to; ++k) {
            // The mask is stored row by row, so the along index picks the row for vertical text
            // and the column for horizontal text.
            const uint8_t b = vertical ? maskBytes[at * size + k] : maskBytes[k * size + at];
            if (b < kInside)
                return false;
        }
        return true;
    };
    int open = -1;
    for (int at = start; at < size; ++at) {
        const bool free = isFree(at);
        if (free && open < 0)
            open = at;
        // The last position closes a run in any case, without counting.
        if (open >= 0 && (!free || at == size - 1)) {
            FreeSpan s{};
            const float a = along * static_cast<float>(open) / n;
            s.length = along * static_cast<float>(at - open) / n;
            s.x = vertical ? posX : a;
            s.y = vertical ? a : posY;
            spans.append(s);
            open = -1;
        }
    }
}

namespace {

using FPt = TmpPoint<float>;
using namespace textlayout;

constexpr int kMaskSize = 100;

// (x, y) turned by angle a as the flowed layout turns: x cos a + y sin a,
// y cos a - x sin a.
FPt turned(FPt p, double c, double s)
{
    return FPt(static_cast<float>(p.x * c + p.y * s), static_cast<float>(p.y * c - p.x * s));
}

// A cubic whose control points sit on its end points is a line, so it needs no flattening.
bool straightSegment(const FPt *c) { return c[0] == c[1] && c[2] == c[3]; }

// The shape box of a unit's border turned upright by -angle (with the two
// origins that undo the turn) and its 100 x 100 anti-aliased mask.
void maskOfUnit(const UnitMesh &unit, double angle, FloatRect &shapeBox, FPt &origin1, FPt &origin2, Plane8 &mask)
{
    // The border is a chain of cubics sharing end points, hence the stride of 3: seven points make
    // segments at 0 and 3. A segment contributes its start, and the final point is added after the
    // loop.
    TmpPolygon<float> border(true, 0, 64);
    unit.borderOutline(border, false);
    TmpPolygon<float> outline(true, 0, 256);
    for (int i = 0; i + 3 < border.count; i += 3) {
        const FPt *c = border.items + i;
        outline.append(c[0]);
        if (!straightSegment(c))
            TmpPolygon<float>::flattenBezier(outline, c, 4.0f, 16, 16);
    }
    if (border.count > 0)
        outline.append(border.items[border.count - 1]);
    outline.closed = true;
    FloatRect b;
    outline.getBounds(b);
    if (b.isValid()) {
        // origin1 is taken before the turn and origin2 after it. emitTextSpan undoes them in
        // reverse: add origin2, turn by angle, add origin1. Changing the order on one side alone
        // would shift the text off the shape.
        origin1 = FPt(std::min(b.left, b.right), std::min(b.top, b.bottom));
        outline.unoffset(origin1);
    }
    const double c = std::cos(-angle), sn = std::sin(-angle);
    for (FPt &q : outline)
        q = turned(q, c, sn);
    outline.getBounds(b);
    if (b.isValid()) {
        origin2 = FPt(std::min(b.left, b.right), std::min(b.top, b.bottom));
        outline.unoffset(origin2);
        // The bounds were measured before the shift to origin2, which does no harm because only
        // the box's width and height are used from here on.
        shapeBox = b;
    }
    // The extra 1 must match the extents in findFreeSpans and layoutTextLines, or mask cells and
    // text positions would drift apart. A width of 200 gives a scale of 0.5, so x 120 lands at 60
    // in the mask.
    const float w = std::fabs(shapeBox.right - shapeBox.left) + 1, h = std::fabs(shapeBox.bottom - shapeBox.top) + 1;
    const float msx = kMaskSize / (w > 0 ? w : 1), msy = kMaskSize / (h > 0 ? h : 1);
    for (FPt &q : outline)
        q = FPt(q.x * msx, q.y * msy);
    mask = Plane8(kMaskSize, kMaskSize, 0);
    mask.fillPolygonAA(outline, 255, false, nullptr, false);
}

// The characters of the text as chips in the state of the run items before
// them, control codes included; CR LF is one line end.
void collectChips(const AttrString &text, LayoutChip &state, Array<String> &faces, bool vertical, float glyphScale,
                  Array<LayoutChip> &chips)
{
    // Set when a font must be selected before the next characters are measured. Selection waits
    // for a run that has characters, so several style items in a row cost one selection.
    bool fontChanged = true;
    uint8_t runAlign = 1;
    TextMetrics metrics{0, 0, 0};
    for (int r = 0; r < text.runs.count; ++r) {
        const Fat *item = text.runs.items[r];
        if (!item)
            continue;
        if (item->kind() == Fat::KindAlign) {
            runAlign = static_cast<uint8_t>(static_cast<const FatAlign *>(item)->align);
            fontChanged = true;
            continue;
        }
        if (item->kind() != Fat::KindString) {
            applyRunItem(state, *item, faces, vertical, text.alignment, fontChanged);
            continue;
        }
        const auto *str = static_cast<const FatString *>(item);
        if (fontChanged && str->count > 0 && str->codes && str->codes[0] != 0) {
            QZGlobal::selectFont(state.face, static_cast<int>(state.size * glyphScale), state.italic != 0, 3, false);
            QZGlobal::getTextMetrics(&metrics);
            fontChanged = false;
        }
        for (int i = 0; i < str->count && str->codes[i] != 0; ++i) {
            const uint16_t code = str->codes[i];
            // The chip starts as a copy of the current state; later run items change state without
            // touching chips already collected.
            chips.append(state);
            LayoutChip &c = chips.items[chips.count - 1];
            // Metrics come back at glyphScale and are cut to whole units: an ascent of 1405 at a
            // scale of 16 becomes 87.
            c.ascent = static_cast<float>(static_cast<int>(static_cast<float>(metrics.ascent) / glyphScale));
            c.descent = static_cast<float>(static_cast<int>(static_cast<float>(metrics.descent) / glyphScale));
            c.align = runAlign;
            if (code == 13 || code == 10) {
                c.code = 13;
                c.advance = 8.0f;
                if (code == 13 && i + 1 < str->count && str->codes[i + 1] == 10)
                    ++i;
                continue;
            }
            float advance = 0;
            // No outline is requested here, only the advance, measured in the font selected above.
            QZGlobal::getGlyphOutline(code, nullptr, &advance, 0);
            c.code = code;
            c.advance = advance / glyphScale;
        }
    }
}

} // namespace

// Lays out one line at a time: gather the tallest ascent and descent, find free stretches for that
// band, fill them, emit them, then move on. Chips still left when the box has no room for another
// line are not drawn.
void RenderStroke::layoutTextLines(const FloatRect &box, const Attr *attribute, void *context,
                                   const TmpPoint<float> *offset, int, bool)
{
    if (!attribute || attribute->kind() != KindAttrString)
        return;
    const auto *text = static_cast<const AttrString *>(attribute);
    textOffset = offset ? *offset : FPt();
    const bool vertical = text->isVertical();
    beginText(context);

    LayoutChip state;
    state.size = 100.0f;
    Array<String> faces(100, 16);
    // Frees the faces, the chips, the lists and the mask on every way out.
    struct Owned {
        Array<String> &faces;
        Array<LayoutChip> chips{1000, 1000};
        ~Owned() { clearChips(chips); }
    } owned{faces};
    Array<LayoutChip> &chips = owned.chips;
    faces.append(faceFor(kDefaultFace, vertical));
    state.face = faces.items[faces.count - 1].c_str();

    // The shape box and its mask: the unit's border turned upright, or the
    // caller's box wholly inside.
    FloatRect shapeBox = box;
    FPt origin1, origin2;
    double angle = 0;
    // Starts wholly inside, which is what applies when there is no current unit; otherwise
    // maskOfUnit replaces it.
    Plane8 mask(kMaskSize, kMaskSize, 255);
    if (currentUnit) {
        // The angle is the negated slope of the edge from point 3 to point 2. For points (0,0) and
        // (100,100) it is -45 degrees, and turning by +45 in maskOfUnit takes (100,100) to about
        // (141,0), so the edge lies level.
        const double a = fourPoint ? -std::atan2(unitPoints[2].y - unitPoints[3].y, unitPoints[2].x - unitPoints[3].x)
                                   : 0.0;
        angle = a;
        maskOfUnit(*currentUnit, angle, shapeBox, origin1, origin2, mask);
    }
    mask.allocate(true);
    mask.makeUnique();
    const float W = std::fabs(shapeBox.right - shapeBox.left) + 1, H = std::fabs(shapeBox.bottom - shapeBox.top) + 1;
    const float sx = kMaskSize / (W > 0 ? W : 1), sy = kMaskSize / (H > 0 ? H : 1);

    collectChips(*text, state, faces, vertical, glyphScale, chips);

    Array<FreeSpan> freeSpans(0, 16), placed(0, 16);
    // Vertical text starts at W - 1 because W itself would map to cell 100, one past the mask, and
    // findFreeSpans would report no room.
    FPt pos(vertical ? W - 1 : 0, 0);
    float maxAscent = 0, maxDescent = 0, maxLeading = 0;
    int lineFirst = 0;
    bool needSpans = true, nothingPlaced = true;
    bool haveStretch = false;
    FreeSpan stretch{};
    int i = 0;
    while (i < chips.count) {
        // One line: stretches filled until the chips, the stretches or the
        // line run out.
        while (i < chips.count) {
            const LayoutChip &c = chips.items[i];
            // A taller chip widens the band, and stretches found for the lower band may no longer
            // be free, so the line restarts from its first chip. Nothing has been emitted yet, so
            // nothing needs undoing. The maxima are kept, so the same chips cannot trigger another
            // restart.
            if (c.ascent > maxAscent || c.descent > maxDescent) {
                maxAscent = std::max(maxAscent, c.ascent);
                maxDescent = std::max(maxDescent, c.descent);
                i = lineFirst;
                needSpans = true;
                placed.removeAll();
                haveStretch = false;
                continue;
            }
            maxLeading = std::max(maxLeading, c.leading);
            if (needSpans) {
                findFreeSpans(freeSpans, pos.x, pos.y, maxAscent + maxDescent, vertical, shapeBox, mask.data,
                              kMaskSize);
                needSpans = false;
            }
            if (!haveStretch) {
                // The line ends here with i unmoved, so the same chip is tried again at the next
                // position.
                if (freeSpans.count == 0)
                    break;
                stretch = freeSpans.items[0];
                freeSpans.removeAt(0);
                stretch.firstChip = i;
                stretch.chipCount = 0;
                stretch.used = 0;
                haveStretch = true;
            }
            if (c.code == 13) {
                if (stretch.chipCount > 0)
                    placed.append(stretch);
                haveStretch = false;
                ++i;
                break;
            }
            float used = stretch.used + c.advance;
            bool full = false;
            // An exact fit counts as full: 72 used plus an advance of 8 does not go into a length
            // of 80. The chip's own spacing is not part of the test. i stays put, so the chip is
            // offered to the next stretch.
            if (!(used < stretch.length)) {
                // A character that may not begin a line takes its
                // predecessor along into the next stretch; a stretch of one
                // character keeps it (else that character would start every
                // stretch again).
                if (stretch.chipCount > 1 && isNoLineStartChar(c.code)) {
                    // With three chips of advance 20 and no spacing in a stretch of 70, a fourth
                    // that may not begin a line leaves two chips and 40 used; the next stretch
                    // starts with the third chip.
                    --stretch.chipCount;
                    --i;
                    // The length it took leaves with it, so that the
                    // stretch aligns on what it keeps.
                    const LayoutChip &given = chips.items[i];
                    stretch.used -= given.advance + (given.align != 4 ? given.charSpace : 0.0f);
                }
                full = true;
            } else {
                // Spacing of justified chips (align 4) is left out of the length, because
                // emitTextSpan works it out afresh from the space left over.
                if (c.align != 4)
                    used += c.charSpace;
                stretch.used = used;
                ++stretch.chipCount;
                ++i;
            }
            const bool usedUp = i >= chips.count;
            if (full || usedUp) {
                // A stretch too short for even one character is dropped here, and the next one is
                // tried.
                if (stretch.chipCount > 0)
                    placed.append(stretch);
                haveStretch = false;
                if (usedUp)
                    break;
            }
        }

        if (placed.count > 0) {
            nothingPlaced = false;
            for (const FreeSpan &p : placed)
                emitTextSpan(context, origin1, origin2, angle, p, vertical, maxAscent, maxDescent, chips);
        }
        // Leading counts only where it exceeds the descent: ascent 80, descent 20 and leading 30
        // advance by 110.
        const float lineAdvance = static_cast<float>(static_cast<int>(std::max(maxDescent, maxLeading) + maxAscent));
        if (!vertical) {
            pos.y += nothingPlaced ? sy + 0.001f : lineAdvance;
            // Uses the height of the line just finished, since that of the next is not known yet.
            if (!(H > pos.y + maxDescent + maxAscent))
                break;
        } else {
            pos.x -= nothingPlaced ? sx + 0.001f : lineAdvance;
            if (pos.x - maxAscent + maxDescent < 0)
                break;
        }
        maxAscent = maxDescent = maxLeading = 0;
        needSpans = true;
        placed.removeAll();
        haveStretch = false;
        lineFirst = i;
    }
    endText(context);
}

// Draws one stretch. The alignment of its last chip decides for the whole stretch, even where
// earlier chips differ.
void RenderStroke::emitTextSpan(void *context, const TmpPoint<float> &origin1, const TmpPoint<float> &origin2,
                                double angle, const FreeSpan &span, bool vertical, float maxAscent, float maxDescent,
                                Array<LayoutChip> &chips)
{
    if (span.chipCount <= 0 || span.firstChip < 0 || span.firstChip + span.chipCount > chips.count)
        return;
    FPt pen(span.x, span.y);
    const int first = span.firstChip, last = first + span.chipCount - 1;
    const LayoutChip &end = chips.items[last];
    const bool endMark = end.code == 13 || end.code == 25;
    const float filled = endMark ? span.used - end.advance : span.used;
    float offset = 0;
    // Along the main axis, 2 pushes the text to the end of the stretch, 3 centres it and 4 spreads
    // it; other values leave it at the start.
    switch (end.align) {
    case 2:
        offset = span.length - filled;
        break;
    case 3:
        offset = (span.length - filled) * 0.5f;
        break;
    case 4: {
        const int n = span.chipCount - (endMark ? 1 : 0);
        // One character has no gap to widen, so it is centred. Otherwise the slack is shared
        // between the gaps: five characters filling 80 of 100 get 5 after each of the first four.
        // This overwrites the spacing stored in the chips.
        if (n == 1)
            offset = (span.length - filled) * 0.5f;
        else if (n > 1)
            for (int k = 0; k < n - 1; ++k)
                chips.items[first + k].charSpace = (span.length - filled) / static_cast<float>(n - 1);
        break;
    }
    default:
        break;
    }
    // A reference into pen, so advancing it moves the pen itself and the code below serves both
    // directions.
    float &mainAxis = vertical ? pen.y : pen.x;
    // Spacing added after the last fitting chip can carry the used length past the stretch, say 83
    // of 80. The negative slack is ignored, so the text does not start before the stretch.
    if (offset > 0)
        mainAxis += offset;

    const double c = std::cos(angle), s = std::sin(angle);
    FontSelection selection; // forgotten at every stretch
    for (int k = first; k <= last; ++k) {
        const LayoutChip &chip = chips.items[k];
        const LayoutChip *prev = k > first ? &chips.items[k - 1] : nullptr;
        sendChipSetters(*this, context, chip, prev, selection, vertical, pen, maxDescent,
                        FPt(chip.shadowFirst, chip.shadowSecond));
        // Must come before the outline is fetched, since getGlyphOutline is given no font and
        // works with the selected one.
        selectChipFont(chip, selection, glyphScale);

        TmpPolyPolygon<float> outline;
        outline.reserve(64);
        outline.step = 64;
        float advance = 0;
        QZGlobal::getGlyphOutline(chip.code, &outline, &advance, 1);
        advance /= glyphScale;
        // Keeps the cross-axis coordinate of the underline's start and moves only the end along
        // the text, up to this character's advance without its spacing.
        underlineEnd = underlineStart;
        (vertical ? underlineEnd.y : underlineEnd.x) = mainAxis + advance;
        // The line's largest ascent is added for every chip, so characters of different sizes
        // share one baseline.
        const FPt at = vertical ? FPt(origin2.x + pen.x - maxAscent, origin2.y + pen.y)
                                : FPt(origin2.x + pen.x, origin2.y + pen.y + maxAscent);
        for (TmpPolygon<float> &poly : outline)
            for (FPt &q : poly) {
                q = FPt(q.x / glyphScale, q.y / glyphScale);
                // A quarter turn for vertical text: (10,0) becomes (0,10), so a glyph's width runs
                // down the column.
                if (vertical)
                    q = FPt(-q.y, q.x);
                // The offset must be added before the turn, because pen and origin2 belong to the
                // upright shape; origin1 and textOffset belong to the unturned page and come
                // after.
                q = turned(q + at, c, s) + origin1 + textOffset;
            }
        glyph(context, outline, chip.opacity);
        // Strongly negative spacing stops the pen but cannot move it back: an advance of 8 with
        // spacing of -12 gives 0.
        mainAxis += std::max(advance + chip.charSpace, 0.0f);
    }
    // An underline still open is closed with the stretch, so it does not run across the gap to the
    // next one.
    if (underlineOpen) {
        setUnderline(context, 0, 0, 0);
        underlineOpen = 0;
        underlineThickness = 0;
    }
}

} // namespace FStroke
} // namespace QZ
