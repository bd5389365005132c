/*
 * Edits attributed text held as an array of chips, one per character or paragraph mark, closed by
 * an end marker. An edit takes a snapshot, changes text and goes through placeAfterEdit to
 * setSelection, which brings the layout up to date, places the caret and scrolls to it. Layout
 * works on laid, a copy of text with the same indices, and cuts it into lines; whatever changes
 * text or its display has to set layoutDirty first, or the old lines stay in use. Undo exchanges
 * text with the single snapshot. Keys, characters and the mouse all end in these same few paths.
 */
#include "album/dialogs/TextChipEditor.h"

#include "framework/core/QZGlobal.h"
#include "framework/core/Sjis.h"
#include "framework/stroke/AttrString.h"

#include <algorithm>
#include <utility>

using QZ::FStroke::TextChip;
using QZ::FStroke::TextChipArray;

namespace {

// Both marks close a paragraph, and a paragraph's alignment is read from the mark that closes it.
bool isMark(uint16_t code) { return code == TextChipEditor::kBreak || code == TextChipEditor::kEnd; }

// Cuts towards zero, so 25.9 gives 25 and -0.5 gives 0.
int32_t truncate(float v) { return static_cast<int32_t>(v); }

// Virtual keys of the editing keys.
enum : int {
    KeyBack = 8,
    KeyShift = 16,
    KeyControl = 17,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyDelete = 46,
};

} // namespace

// ---- the array with a selection --------------------------------------------------------

TextChipSelArray::TextChipSelArray() : TextChipArray(1000, 1000) {}

// Copies the chips and step but neither anchor nor caret; takeSnapshot and applyToSelection set
// those two themselves.
void TextChipSelArray::assign(const TextChipSelArray &source)
{
    if (this == &source)
        return;
    clear();
    reserve(source.count);
    for (int i = 0; i < source.count; ++i)
        append(source[i]);
    // Set after the appends, which thus still run with the step this array had before.
    step = source.step;
}

void TextChipSelArray::clear() { QZ::FStroke::removeRange(*this, 0, count); }

void TextChipSelArray::destroy()
{
    // The array is emptied while its storage still exists. Pointer and capacity are then reset so
    // that the freed block is not used again.
    clear();
    ::operator delete(items);
    items = nullptr;
    capacity = 0;
}

// Exchanges the storage and the selection without copying a chip, so each array keeps a consistent
// set of fields.
void TextChipSelArray::swapWith(TextChipSelArray &other)
{
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
    std::swap(step, other.step);
    std::swap(anchor, other.anchor);
    std::swap(caret, other.caret);
}

// ---- the editor -------------------------------------------------------------------------

TextChipEditor::TextChipEditor() : laid(1000, 1000), lines(1000, 1000) {}

TextChipEditor::~TextChipEditor() = default;

// Does nothing by itself. setSelection calls it once anchor and caret are stored, but before the
// typing attributes, the layout and the caret's coordinates follow them.
void TextChipEditor::selectionChanged(int, int) {}

// The common end of edits and caret moves. A negative index stands for the last chip, normally the
// end marker: with 5 chips, -1 becomes 4. atLineEnd and lineHint settle on which line the caret
// stands when an index at a wrap could belong to two.
void TextChipEditor::setSelection(int anchor, int caret, bool notify, bool rememberX, bool atLineEnd, int lineHint)
{
    if (anchor < 0)
        anchor = text.count - 1;
    if (caret < 0)
        caret = text.count - 1;
    text.anchor = anchor;
    text.caret = caret;
    if (notify)
        selectionChanged(anchor, caret);
    // What is typed next takes its attributes from the chips at the new selection.
    QZ::FStroke::rangeAttr(text, anchor, caret, typing);
    caretShown = 0;
    // Has to come before the caret is placed, since its position is read from the lines.
    relayout();
    int x = 0, y = 0;
    if (lineHint >= 0) {
        // With a hint caretLine is not looked up: upDown has already set it to the line it moved
        // to.
        caretPosition(lineHint, caret, atLineEnd, x, y);
    } else {
        caretLine = lineOfPosition(caret, atLineEnd, x, y);
        if (caretLine < 0) {
            x = 0;
            // Without a line for the caret, the size of the typing attributes serves as its
            // baseline.
            y = truncate(typing.size);
        }
    }
    caretX = x;
    caretY = y;
    caretTick = QZ::QZGlobal::tickCount();
    // Up and Down pass false, so the column they aim for survives a passage through shorter lines.
    if (rememberX) {
        rememberedX = x;
        rememberedY = y;
    }
    // The caret shows only while nothing is selected.
    if (anchor == caret)
        caretShown = 1;
    // Last, because the scroll position is worked out from caretX, caretY and caretLine.
    ensureCaretVisible();
}

void TextChipEditor::paragraphRange(int a, int b, int &lo, int &hi) const
{
    if (a < 0)
        a = text.count - 1;
    if (b < 0)
        b = text.count - 1;
    // lo can still be -1 when the text is empty; callers test for it or raise it to 0.
    lo = std::min(a, b);
    hi = std::max(a, b);
}

int TextChipEditor::paragraphAlignment(int a, int b) const
{
    const int n = text.count;
    int lo, hi;
    paragraphRange(a, b, lo, hi);
    if (lo < 0 || lo >= n)
        return 0;
    int result = 0;
    bool first = true;
    // The first alignment is kept and a different one turns the result into -1: 1 followed by 3
    // gives -1. It then stays -1, as no stored alignment is negative.
    auto take = [&](int align) {
        if (first)
            result = align;
        else if (result != align)
            result = -1;
        first = false;
    };
    int i = lo;
    for (; i <= hi && i < n; ++i)
        if (isMark(text[i].code))
            take(text[i].alignCode);
    for (; i < n; ++i) {
        if (isMark(text[i].code)) {
            take(text[i].alignCode);
            break;
        }
    }
    return result;
}

// Writes the alignment to marks alone. The other chips keep their own alignCode until
// propagateAlignment is called.
void TextChipEditor::setParagraphAlignment(int a, int b, int alignment)
{
    const int n = text.count;
    int lo, hi;
    paragraphRange(a, b, lo, hi);
    const int last = std::max(lo, hi - 1);
    int i = std::max(lo, 0);
    for (; i <= last && i < n; ++i)
        if (isMark(text[i].code))
            text[i].alignCode = static_cast<uint8_t>(alignment);
    for (; i < n; ++i) {
        if (isMark(text[i].code)) {
            text[i].alignCode = static_cast<uint8_t>(alignment);
            break;
        }
    }
    // Set before setSelection, which rebuilds the lines only when they are marked stale.
    layoutDirty = 1;
    setSelection(text.anchor, text.caret, true, true);
}

// Runs backwards so that the mark closing a paragraph is met before its characters. With a, b, a
// break of alignment 3, c and an end marker of alignment 2, c gets 2, then b and a get 3.
// Characters after the last mark get 1.
void TextChipEditor::propagateAlignment()
{
    uint8_t align = 1;
    for (int i = text.count - 1; i >= 0; --i) {
        if (isMark(text[i].code))
            align = text[i].alignCode;
        else
            text[i].alignCode = align;
    }
}

// ---- layout -----------------------------------------------------------------------------

void TextChipEditor::relayout()
{
    // Cheap to call when nothing changed, so callers ask for it before each use of the lines.
    if (!layoutDirty)
        return;
    // Works on a copy, because the alignment pass overwrites spacing there; text keeps the spacing
    // the user set.
    QZ::FStroke::copyMasked(laid, text, displayMask);
    QZ::FStroke::layout(laid, displayScale, displayScale);
    // After layout, so that this width stands for the marks whatever layout gave them.
    for (TextChip &c : laid)
        if (isMark(c.code))
            c.advance = kMarkAdvance;
    float w = 0, h = 0;
    buildLines(w, h);
    layoutDirty = 0;
}

// Cuts laid into lines and measures them in a first pass, then places each line by its alignment
// in a second, and finally sums up the size of the content. It starts from no lines at all, so it
// can be repeated on the same laid, as scrollTarget does.
void TextChipEditor::buildLines(float &contentWidth, float &contentHeight)
{
    const float s = shownScale();
    const int32_t wrap = clientWidth - 2 * kMargin;
    lines.removeAll();
    auto fresh = [](int first) { return TextChipLine{first, 0, 0, 0, 0, 0, 0, 0}; };
    if (multiLine) {
        TextChipLine line = fresh(0);
        float x = 0, lastSpacing = 0;
        int align = paragraphAlignment(0, 0);
        for (int i = 0; i < laid.count; ++i) {
            const TextChip &c = laid[i];
            // Handled before the wrap test, so a mark is never pushed to a new line for lack of
            // width.
            if (isMark(c.code)) {
                line.height = std::max(line.height, static_cast<float>(c.glyphHeight));
                line.leading = std::max(line.leading, s * c.leading);
                ++line.count;
                line.width = x + static_cast<float>(c.advance);
                lines.append(line);
                line = fresh(i + 1);
                x = lastSpacing = 0;
                // After the last mark this index lies past the text, for which paragraphAlignment
                // gives 0.
                align = paragraphAlignment(i + 1, i + 1);
                continue;
            }
            // A line needs at least one chip before it may wrap, so a chip wider than the window
            // still gets a line. With wrap 100, advances of 40 and spacing 5, x is 90 at the third
            // chip; 130 is too wide, and the line closes with width 90 - 5 = 85.
            if (x + static_cast<float>(c.advance) > static_cast<float>(wrap) && line.count >= 1) {
                line.width = x - lastSpacing;
                lines.append(line);
                line = fresh(i);
                x = lastSpacing = 0;
                align = paragraphAlignment(i, i);
            }
            line.height = std::max(line.height, static_cast<float>(c.glyphHeight));
            line.leading = std::max(line.leading, s * c.leading);
            line.descent = std::max(line.descent, static_cast<float>(c.descent));
            x += static_cast<float>(c.advance);
            // Justified lines get their spacing from the alignment pass.
            lastSpacing = align != 4 ? c.spacing : 0;
            x += lastSpacing;
            ++line.count;
        }
        // Keeps the characters after the last mark when no mark closes them.
        if (line.count > 0) {
            line.width = x - lastSpacing;
            lines.append(line);
        }
    } else if (laid.count > 0) {
        TextChipLine line = fresh(0);
        line.count = laid.count;
        float x = 0, lastSpacing = 0;
        for (int i = 0; i < laid.count; ++i) {
            const TextChip &c = laid[i];
            // The end marker adds nothing to the line's size, except when it stands alone: it then
            // gives the empty field its height.
            if (c.code == kEnd && i > 0)
                continue;
            line.height = std::max(line.height, static_cast<float>(c.glyphHeight));
            line.leading = std::max(line.leading, s * c.leading);
            line.descent = std::max(line.descent, static_cast<float>(c.descent));
            x += static_cast<float>(c.advance) + c.spacing;
            lastSpacing = c.spacing;
        }
        line.width = x - lastSpacing;
        lines.append(line);
    }

    // Alignment, from the last line up: a wrapped line takes the alignment of
    // the paragraph end below it.
    int align = 1;
    for (int li = lines.count - 1; li >= 0; --li) {
        TextChipLine &line = lines[li];
        line.x = kMargin;
        if (line.count == 0)
            continue;
        const TextChip &last = laid[line.first + line.count - 1];
        float width = line.width;
        const bool closed = isMark(last.code);
        if (closed) {
            align = last.alignCode;
            // The mark's own width is left out, so that the visible characters are what gets
            // aligned.
            width -= static_cast<float>(last.advance);
        }
        if (align == 2) {
            line.x = truncate(static_cast<float>(wrap) - width) + kMargin;
        } else if (align == 3) {
            line.x = truncate(static_cast<float>(wrap) - width) / 2 + kMargin;
        } else if (align == 4) {
            const int n = line.count - (closed ? 1 : 0);
            // A single character has no gap to stretch, so it is centred.
            if (n == 1) {
                line.x = wrap / 2 - laid[line.first].advance / 2 + kMargin;
            } else if (n > 1) {
                int32_t sum = 0;
                for (int k = 0; k < n; ++k)
                    if (!isMark(laid[line.first + k].code))
                        sum += laid[line.first + k].advance;
                // Three chips of 20 in a wrap of 100 leave 40 for two gaps, so each gap is 20.
                // Caret and hit tests see it because they add laid's spacing.
                const float gap = static_cast<float>(wrap - sum) / static_cast<float>(n - 1);
                for (int k = 0; k < n - 1; ++k)
                    laid[line.first + k].spacing = gap;
                line.width = static_cast<float>(wrap);
            }
        }
    }

    contentWidth = contentHeight = 0;
    for (const TextChipLine &line : lines) {
        contentWidth = std::max(contentWidth, line.width);
        contentHeight += line.height + line.leading;
    }
    // Below the last line its descent counts instead of its leading. Two lines of height 20,
    // leading 5 and descent 4 give 50 + 4 - 5 = 49.
    if (lines.count > 0)
        contentHeight += lines[lines.count - 1].descent - lines[lines.count - 1].leading;
}

int TextChipEditor::baselineOf(int line) const
{
    if (lines.count == 0)
        return 0;
    if (line >= lines.count)
        line = lines.count - 1;
    int32_t y = 0;
    // Cut to whole pixels after each line, in the same steps as positionAt, so that drawing
    // positions and hits agree. Heights of 20.5 with leading 5 put the second baseline at 25 +
    // 20.5, cut to 45.
    for (int i = 0; i < line; ++i)
        y = truncate(static_cast<float>(y) + lines[i].height + lines[i].leading);
    return truncate(static_cast<float>(y) + lines[line].height);
}

// y is the line's baseline, not its top. An index before the line gives its left edge, one inside
// it the sum of the advances and spacings before it, and one past it the right edge.
void TextChipEditor::caretPosition(int line, int index, bool atLineEnd, int &x, int &y) const
{
    x = y = 0;
    if (line < 0 || line >= lines.count)
        return;
    y = baselineOf(line);
    const TextChipLine &l = lines[line];
    if (index <= l.first) {
        x = l.x;
    } else if (index < l.first + l.count + (atLineEnd ? 1 : 0) && l.count > 0) {
        float at = static_cast<float>(l.x);
        for (int k = l.first; k < index && k < laid.count; ++k)
            at += static_cast<float>(laid[k].advance) + laid[k].spacing;
        x = truncate(at);
    } else {
        x = truncate(static_cast<float>(l.x) + l.width);
    }
}

int TextChipEditor::lineOfPosition(int index, bool atLineEnd, int &x, int &y) const
{
    for (int i = 0; i < lines.count; ++i) {
        const TextChipLine &l = lines[i];
        // With atLineEnd an index just past a line still belongs to it. When one line holds 0 to 4
        // and the next starts at 5, index 5 is found on the second line without the flag and at
        // the end of the first with it.
        if (l.first <= index && index < l.first + l.count + (atLineEnd ? 1 : 0)) {
            caretPosition(i, index, atLineEnd, x, y);
            return i;
        }
    }
    x = y = 0;
    return -1;
}

// Takes content coordinates; the mouse methods add the scroll offset before they call it.
int TextChipEditor::positionAt(int x, int y)
{
    relayout();
    int32_t top = 0;
    for (int i = 0; i < lines.count; ++i) {
        const TextChipLine &l = lines[i];
        // The spacing band above a line belongs to it. A point right of a
        // line's break lands before the break, as Up and Down do.
        if (y < truncate(static_cast<float>(top) + l.height))
            return positionInLine(i, x, false);
        top = truncate(static_cast<float>(top) + l.height + l.leading);
    }
    // Below all lines the last chip is taken, normally the end marker.
    return text.count - 1;
}

int TextChipEditor::positionInLine(int line, int x, bool extend) const
{
    const TextChipLine &l = lines[line];
    float at = static_cast<float>(l.x);
    for (int k = l.first; k < l.first + l.count; ++k) {
        const TextChip &c = laid[k];
        // The middle of a chip decides. At 10 with an advance of 20, x = 19 lands before the chip
        // and x = 20 after it.
        if (at + static_cast<float>(c.advance / 2) > static_cast<float>(x))
            return k;
        at += static_cast<float>(c.advance) + c.spacing;
    }
    if (l.count > 0) {
        const uint16_t code = laid[l.first + l.count - 1].code;
        // Plain placement stops before a break or the end marker. Extending may go past a break,
        // which takes it into the selection, but not past the end marker.
        if (extend ? code == kEnd : isMark(code))
            return l.first + l.count - 1;
    }
    return l.first + l.count;
}

// Works out where to scroll without moving anything; applyScroll stores the result. A direction in
// which the content fits gets offset 0.
TextChipScroll TextChipEditor::scrollTarget()
{
    float contentW = 0, contentH = 0;
    buildLines(contentW, contentH);
    const int32_t cw = truncate(contentW), ch = truncate(contentH);
    TextChipScroll t = {false, 0, 0, false, 0, 0};
    if (clientWidth < cw) {
        t.horizontal = true;
        t.horizontalRange = cw - clientWidth;
        t.x = scrollX;
        // The offset changes only when the caret is outside the window, and then leaves 50 pixels
        // beside it. At offset 0 with a width of 200, a caret at 260 gives 260 + 50 - 200 = 110.
        if (caretX < scrollX)
            t.x = std::max(caretX - 50, 0);
        else if (caretX > scrollX + clientWidth)
            t.x = caretX + 50 - clientWidth;
        t.x = std::min(std::max(t.x, 0), t.horizontalRange);
    }
    if (multiLine && clientHeight < ch) {
        t.vertical = true;
        t.verticalRange = ch - clientHeight;
        t.y = scrollY;
        // caretLine is -1 when no line holds the caret; the typing size and a fixed 5 then replace
        // the line's measures.
        const bool onLine = caretLine >= 0 && caretLine < lines.count;
        const int32_t d = onLine ? truncate(lines[caretLine].height) : truncate(typing.size);
        const int32_t e = onLine ? truncate(lines[caretLine].descent) : 5;
        // caretY is a baseline, so the height above it is taken off to see whether the top is
        // visible.
        if (caretY - d - 5 < scrollY)
            t.y = std::max(caretY - d - 50, 0);
        else if (scrollY + clientHeight + 5 < caretY + e)
            t.y = caretY + 50 - clientHeight;
        t.y = std::min(std::max(t.y, 0), t.verticalRange);
    }
    return t;
}

void TextChipEditor::ensureCaretVisible() { applyScroll(scrollTarget()); }

void TextChipEditor::applyScroll(const TextChipScroll &target)
{
    scrollX = target.x;
    scrollY = target.y;
}

// ---- editing ----------------------------------------------------------------------------

void TextChipEditor::appendEndMarker()
{
    // Calling it twice adds one marker only.
    if (text.count > 0 && text[text.count - 1].code == kEnd)
        return;
    TextChip marker;
    marker.size = defaultSize;
    marker.charSpace = defaultSpacing;
    marker.leading = defaultLeading;
    marker.code = kEnd;
    // Takes over the alignment of the last chip, so the closing paragraph keeps the one it was
    // loaded with.
    if (text.count > 0)
        marker.alignCode = text[text.count - 1].alignCode;
    text.append(marker);
}

void TextChipEditor::loadText(const QZ::FStroke::AttrString *attr)
{
    text.clear();
    // A null source leaves just the end marker, an empty text that can be edited.
    if (attr)
        attr->toChips(text);
    appendEndMarker();
    resetSnapshot();
}

bool TextChipEditor::canAdd(const TextChipArray &array)
{
    // When text itself is passed, its end marker counts too: a limit of 100 leaves room for 99
    // characters.
    if (array.count < limit)
        return true;
    if (limitMessage) {
        // Cleared before the message, so it appears once and later refusals are silent.
        limitMessage = 0;
        QZ::QZGlobal::showMessage("文字数が多すぎます。");
    }
    return false;
}

// Has to run before the change it protects. It replaces the one earlier snapshot, so undo reaches
// back a single step.
void TextChipEditor::takeSnapshot()
{
    snapshot.assign(text);
    snapshot.anchor = text.anchor;
    snapshot.caret = text.caret;
    undoAvailable = 1;
}

void TextChipEditor::resetSnapshot()
{
    takeSnapshot();
    // takeSnapshot has just offered an undo; withdrawn here, as a fresh text has nothing to go
    // back to.
    undoAvailable = 0;
    caretShown = 0;
    layoutDirty = 1;
    setSelection(-1, -1, true, true);
}

void TextChipEditor::undo()
{
    if (!undoAvailable)
        return;
    // The state being left becomes the snapshot, so a second undo brings it back.
    text.swapWith(snapshot);
    layoutDirty = 1;
    setSelection(text.anchor, text.caret, true, true);
    repaint();
}

// Returns the index where new chips belong. anchor and caret still describe the old text
// afterwards, so the caller has to finish with placeAfterEdit.
int TextChipEditor::replaceSelection()
{
    takeSnapshot();
    const int at = std::min(text.anchor, text.caret);
    QZ::FStroke::removeRange(text, text.anchor, text.caret);
    return at;
}

void TextChipEditor::placeAfterEdit(int position)
{
    layoutDirty = 1;
    setSelection(position, position, true, true);
    repaint();
}

void TextChipEditor::deleteSelection()
{
    // An empty selection takes no snapshot, which leaves the earlier undo intact.
    if (text.anchor == text.caret)
        return;
    placeAfterEdit(replaceSelection());
}

void TextChipEditor::cutSelection()
{
    // Copied first, since the chips are gone after the deletion.
    copySelection();
    deleteSelection();
}

void TextChipEditor::selectAll()
{
    // The selection ends before the last chip, so the end marker stays out of it.
    setSelection(0, text.count - 1, true, true);
    repaint();
}

void TextChipEditor::insertCharacter(uint16_t code)
{
    // Asked before anything else: a refusal leaves the text, the selection and the snapshot alone.
    if (!canAdd(text))
        return;
    // A break takes the alignment of the paragraphs it splits.
    const int align = code == kBreak ? paragraphAlignment(text.anchor, text.caret) : 1;
    // Only after the alignment was read, because this may remove the marks it was read from.
    const int at = replaceSelection();
    TextChip record(typing);
    record.code = code;
    record.alignCode = static_cast<uint8_t>(align);
    text.insertAt(at, record);
    placeAfterEdit(at + 1);
}

// One snapshot covers the whole insertion, so a single undo takes it back. at follows the
// insertions, while the selection is set once at the end.
void TextChipEditor::insertText(const char *bytes)
{
    int at = replaceSelection();
    TextChip record(typing);
    // The limit is asked before each character, so that a text that fits
    // exactly is not reported as too long.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    while (p && *p) {
        const unsigned char b = *p;
        uint16_t code = 0;
        if (b >= 32) {
            if (QZ::isSjisLeadByte(b)) {
                if (!p[1])
                    break; // a lone lead byte ends the text
                // The pair 0x82, 0xA0 becomes the code 0x82A0; the extra step passes its first
                // byte.
                code = static_cast<uint16_t>(b << 8 | p[1]);
                ++p;
            } else {
                code = b;
            }
        } else if (b == kBreak && multiLine) {
            code = kBreak;
        }
        ++p;
        // Control bytes, and breaks in a single-line field, leave code at 0 and are skipped.
        if (!code)
            continue;
        if (!canAdd(text))
            break;
        // Breaks too take the typing attributes' alignment.
        record.code = code;
        text.insertAt(at++, record);
    }
    placeAfterEdit(at);
}

void TextChipEditor::applyToSelection(const TextChip &attributes)
{
    TextChip common;
    QZ::FStroke::rangeAttr(text, text.anchor, text.caret, common);
    // Chips are rewritten only when the selection's common attributes differ; the typing
    // attributes below change in either case.
    if (common.differs(attributes)) {
        // The state before the change, for an undo that is already offered.
        snapshot.assign(text);
        snapshot.anchor = text.anchor;
        snapshot.caret = text.caret;
        QZ::FStroke::applyRange(text, text.anchor, text.caret, attributes);
        layoutDirty = 1;
    }
    typing = attributes;
}

void TextChipEditor::moveLeftRight(bool right)
{
    const int a = text.anchor, b = text.caret, n = text.count;
    if (shiftHeld) {
        // The last index the caret can reach is that of the end marker, n - 1.
        if (right ? b < n - 1 : b > 0)
            setSelection(a, right ? b + 1 : b - 1, true, true, true);
    } else if (a != b) {
        // Without Shift a selection collapses to its end in the direction of the key: 2 to 6
        // becomes 6 with Right and 2 with Left.
        const int to = right ? std::max(a, b) : std::min(a, b);
        setSelection(to, to, true, true);
    } else if (right ? b < n - 1 : b > 0) {
        setSelection(right ? b + 1 : b - 1, right ? b + 1 : b - 1, true, true);
    }
    repaint();
}

void TextChipEditor::upDown(bool up)
{
    relayout();
    const bool wasEmpty = text.anchor == text.caret;
    const int target = caretLine + (up ? -1 : 1);
    if (caretLine >= 0 && target >= 0 && target < lines.count) {
        // Set before setSelection, which leaves it alone when it gets the line as a hint.
        caretLine = target;
        const int at = positionInLine(target, rememberedX, shiftHeld != 0);
        if (shiftHeld)
            setSelection(text.anchor, at, false, false, true, target);
        else
            setSelection(at, at, false, false, false, target);
        // A plain move with nothing selected changes no highlighting and needs no repaint here.
        if (shiftHeld || !wasEmpty)
            repaint();
        return;
    }
    // Beyond the first or last line, Shift extends to the start or end of the text; without it the
    // key does nothing.
    if (shiftHeld) {
        setSelection(text.anchor, up ? 0 : text.count - 1, false, false, true);
        repaint();
    }
}

void TextChipEditor::keyDown(int key)
{
    const int a = text.anchor, b = text.caret;
    switch (key) {
    case KeyBack:
        if (a != b) {
            deleteSelection();
        } else if (b > 0) {
            takeSnapshot();
            // Removes the chip before the caret, which may be a break and then joins two
            // paragraphs.
            QZ::FStroke::removeRange(text, b - 1, b);
            placeAfterEdit(b - 1);
        }
        break;
    case KeyDelete:
        if (a != b) {
            // The end marker cannot be deleted this way, so the text keeps its closing mark.
            deleteSelection();
        } else if (b < text.count && text[b].code != kEnd) {
            takeSnapshot();
            QZ::FStroke::removeRange(text, b, b + 1);
            placeAfterEdit(b);
        }
        break;
    case KeyLeft:
    case KeyRight:
        moveLeftRight(key == KeyRight);
        break;
    case KeyUp:
    case KeyDown:
        upDown(key == KeyUp);
        break;
    case KeyShift:
        shiftHeld = 1;
        break;
    case KeyControl:
        ctrlHeld = 1;
        break;
    default:
        break;
    }
}

void TextChipEditor::keyUp(int key)
{
    if (key == KeyShift)
        shiftHeld = 0;
    else if (key == KeyControl)
        ctrlHeld = 0;
}

void TextChipEditor::character(unsigned byte)
{
    byte &= 0xFF;
    // 1, 3, 22, 24 and 26 are Ctrl+A, C, V, X and Z. Codes up to 31 are dealt with before the
    // pairing below; trail bytes are higher and pass through.
    switch (byte) {
    case 1:
        selectAll();
        return;
    case 3:
        copySelection();
        return;
    case 22:
        paste();
        return;
    case 24:
        cutSelection();
        return;
    case 26:
        undo();
        return;
    case kBreak:
        if (multiLine)
            insertCharacter(kBreak);
        return;
    default:
        if (byte <= 31)
            return;
    }
    uint16_t code;
    // A double-byte character arrives in two calls. The lead byte waits in pendingLead, and the
    // next byte completes it: 0x82, then 0xA0, inserts 0x82A0.
    if (pendingLead) {
        code = static_cast<uint16_t>(pendingLead << 8 | byte);
        pendingLead = 0;
    } else if (QZ::isSjisLeadByte(static_cast<unsigned char>(byte))) {
        pendingLead = static_cast<int32_t>(byte);
        return;
    } else {
        code = static_cast<uint16_t>(byte);
    }
    insertCharacter(code);
}

void TextChipEditor::pressAt(int x, int y, bool hasFocus)
{
    if (!hasFocus)
        return;
    dragging = 1;
    const int at = positionAt(x + scrollX, y + scrollY);
    if (shiftHeld) {
        // Shift keeps the anchor and moves the other end only.
        if (at != text.caret)
            setSelection(text.anchor, at, true, true, at != text.anchor);
    } else if (at != text.anchor || at != text.caret) {
        setSelection(at, at, true, true);
    }
    repaint();
}

void TextChipEditor::dragTo(int x, int y)
{
    if (!dragging)
        return;
    const int at = positionAt(x + scrollX, y + scrollY);
    // Mouse moves within the same character cause neither a new selection nor a repaint.
    if (at == text.caret)
        return;
    setSelection(text.anchor, at, true, true, at != text.anchor);
    repaint();
}

// ---- clipboard ---------------------------------------------------------------------------

TextChipSelArray &TextChipEditor::chipClipboard()
{
    // Made on the first call and shared by all editors, so chips can be copied from one to another
    // with their attributes.
    static TextChipSelArray buffer;
    return buffer;
}

void TextChipEditor::copyToChipClipboard() const
{
    TextChipSelArray &buffer = chipClipboard();
    buffer.clear();
    const int from = std::min(text.anchor, text.caret), to = std::max(text.anchor, text.caret);
    // The upper end is not copied, as everywhere in a selection; an empty one leaves the buffer
    // empty.
    for (int i = from; i < to; ++i)
        buffer.append(text[i]);
}

QZ::String TextChipEditor::selectionText() const
{
    const int from = std::min(text.anchor, text.caret), to = std::max(text.anchor, text.caret);
    // A chip gives at most two bytes, a break included, plus one for the terminator: three chips
    // need up to 7.
    QZ::Array<char> bytes(2 * (to - from) + 1);
    for (int i = from; i < to; ++i) {
        const uint16_t code = text[i].code;
        if (code == kBreak) {
            // Other programs read CR LF as one line break, and so does paste.
            bytes.append('\r');
            bytes.append('\n');
            continue;
        }
        // High byte first, the order in which insertText joins the two again.
        if (code >= 256)
            bytes.append(static_cast<char>(code >> 8));
        bytes.append(static_cast<char>(code & 0xFF));
    }
    bytes.append('\0');
    QZ::String out;
    out.set(bytes.items);
    return out;
}

void TextChipEditor::pasteChips()
{
    const TextChipSelArray &buffer = chipClipboard();
    // Checked before replaceSelection, so pasting nothing does not delete the selection.
    if (buffer.count == 0)
        return;
    int at = replaceSelection();
    for (int i = 0; i < buffer.count; ++i) {
        if (!canAdd(text))
            break;
        if (buffer[i].code == kBreak && !multiLine)
            continue;
        // The chips bring their own attributes, where insertText gives its characters the typing
        // attributes.
        text.insertAt(at++, buffer[i]);
    }
    placeAfterEdit(at);
}

// ---- display ----------------------------------------------------------------------------

void TextChipEditor::setDisplayMask(int32_t mask)
{
    if (mask == displayMask)
        return;
    displayMask = mask;
    // The mask decides what relayout copies into laid, so the lines have to be built anew.
    layoutDirty = 1;
    setSelection(text.anchor, text.caret, true, true);
    repaint();
}

void TextChipEditor::setBackground(uint32_t colour)
{
    if (colour == background)
        return;
    background = colour;
    // The background has no part in the layout, so repainting is enough.
    repaint();
}

void TextChipEditor::setClientSize(int width, int height)
{
    // Only stored here; the new width takes effect when buildLines next computes the wrap.
    clientWidth = width;
    clientHeight = height;
}

uint32_t TextChipEditor::displayColour(const QZ::WRGBColor &colour, uint16_t opacity, uint32_t background,
                                       bool selected)
{
    // Makes full opacity exact: 65535 becomes 65536, and the shift by 16 then yields the whole
    // difference. The product can exceed 32 bits, hence the 64-bit types.
    const int64_t weight = opacity + (opacity >> 15);
    const uint16_t fg[3] = {colour.red, colour.green, colour.blue};
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        // Times 257 spreads a byte over 16 bits, so 255 becomes 65535.
        const int64_t bg = static_cast<int64_t>((background >> (8 * k)) & 0xFF) * 257;
        int64_t c = bg + (((static_cast<int64_t>(fg[k]) - bg) * weight) >> 16);
        // A selected colour moves three quarters of the way to white: 0 becomes 49151, which shows
        // as 191.
        if (selected)
            c += (65535 - c) * 3 / 4;
        out |= static_cast<uint32_t>((c >> 8) & 0xFF) << (8 * k);
    }
    return out;
}
