/*
 * Turns character records into the flat item list of an attributed string, where attribute items
 * stand before the strings they apply to, and replaces attributes in a list that already exists.
 * The full conversion writes the first record's attributes, then only the differences from one
 * record to the next, collecting characters into strings between them. A second path writes just
 * the attributes a record's mask selects, and its output suits the function that swaps attribute
 * groups across a whole text. The lists hold raw pointers to heap items, so whoever owns the list
 * must delete them. Alignment items are written or replaced only in text mode.
 */
#include "album/dialogs/TextChipItems.h"

#include "album/dialogs/TextChipEditor.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"

#include <memory>

using namespace QZ::FStroke;

namespace {

// Appends newly allocated items to a caller's array, which it holds by reference, so the array
// must outlive this object. The small methods each build one item from a record; first, changes
// and itemsFromAttributes decide which of them run.
class Items {
public:
    Items(QZ::Array<Fat *> &out, bool textMode) : out_(out), textMode_(textMode) {}

    void add(Fat *item)
    {
        // Holds the item until the array has its pointer: if append throws, the item is freed, and
        // after release the array's copy is the only one.
        std::unique_ptr<Fat> owned(item);
        out_.append(owned.get());
        owned.release();
    }

    // Gives the new item its own copy of the colour specification instead of the record's pointer;
    // null stays null.
    static QZ::ColorSpec *spec(const QZ::ColorSpec *s) { return s ? new QZ::ColorSpec(*s) : nullptr; }

    void face(const TextChip &c) { add(new FatFontName(c.face.isEmpty() ? nullptr : c.face.c_str())); }
    void colour(const TextChip &c) { add(new FatColor(c.colour, spec(c.colourSpec))); }
    void bold(const TextChip &c) { add(new FatBold(c.bold, c.boldAmount)); }
    void underline(const TextChip &c) { add(new FatUnderLine(c.underline, c.underlineWidth, c.underlineStyle)); }
    void underlineColour(const TextChip &c) { add(new FatUnderLineColor(c.underlineColour, spec(c.underlineSpec))); }
    void edge(const TextChip &c) { add(new FatEdge(c.edge, c.edgeWidth)); }
    void edgeColour(const TextChip &c) { add(new FatEdgeColor(c.edgeColour, spec(c.edgeSpec))); }
    void shadow(const TextChip &c) { add(new FatShadow(c.shadow, c.shadowX, c.shadowY, c.shadowStyle)); }
    void shadowColour(const TextChip &c) { add(new FatShadowColor(c.shadowColour, spec(c.shadowSpec))); }
    void align(const TextChip &c) { add(new FatAlign(c.alignCode)); }

    // The items of the first character: face and size always, the rest
    // where they differ from a fresh record.
    void first(const TextChip &c)
    {
        face(c);
        add(new FatFontSize(c.size));
        if (c.charSpace != 0)
            add(new FatCharSpace(c.charSpace));
        if (c.italic)
            add(new FatItalic(c.italic));
        // Opaque black without a colour specification counts as the fresh colour and needs no
        // item.
        const QZ::WRGBColor black(0, 0, 0, 0xFFFF);
        if (!TextChip::colourEquals(c.colourSpec, nullptr, c.colour, black))
            colour(c);
        if (c.opacity != 0xFFFF)
            add(new FatOpeque(c.opacity));
        if (c.leading != 0)
            add(new FatLeading(c.leading));
        if (!c.fontBody)
            add(new FatFontBody(0));
        if (c.bold)
            bold(c);
        // The colour item goes only with an effect that is on; edge and shadow below work the same
        // way.
        if (c.underline) {
            underline(c);
            underlineColour(c);
        }
        if (c.edge) {
            edge(c);
            edgeColour(c);
        }
        if (c.shadow) {
            shadow(c);
            shadowColour(c);
        }
        if (textMode_ && c.alignCode != 1)
            align(c);
    }

    // One item per attribute in which c differs from the reference.
    void changes(const TextChip &r, const TextChip &c)
    {
        // Names that differ only in letter case count as the same face and give no item.
        if (!r.face.equalsNoCase(c.face))
            face(c);
        if (r.size != c.size)
            add(new FatFontSize(c.size));
        if (r.charSpace != c.charSpace)
            add(new FatCharSpace(c.charSpace));
        if (r.italic != c.italic)
            add(new FatItalic(c.italic));
        if (!TextChip::colourEquals(r.colourSpec, c.colourSpec, r.colour, c.colour))
            colour(c);
        if (r.opacity != c.opacity)
            add(new FatOpeque(c.opacity));
        if (r.leading != c.leading)
            add(new FatLeading(c.leading));
        if (textMode_ && r.alignCode != c.alignCode)
            align(c);
        if (r.fontBody != c.fontBody)
            add(new FatFontBody(c.fontBody));
        // One item carries both the flag and the amount, so a change in either writes both again.
        // Underline, edge and shadow follow the same rule with their widths, offsets and styles.
        if (r.bold != c.bold || r.boldAmount != c.boldAmount)
            bold(c);
        if (r.underline != c.underline || r.underlineWidth != c.underlineWidth || r.underlineStyle != c.underlineStyle)
            underline(c);
        if (r.edge != c.edge || r.edgeWidth != c.edgeWidth)
            edge(c);
        if (r.shadow != c.shadow || r.shadowX != c.shadowX || r.shadowY != c.shadowY || r.shadowStyle != c.shadowStyle)
            shadow(c);
        if (!TextChip::colourEquals(r.edgeSpec, c.edgeSpec, r.edgeColour, c.edgeColour))
            edgeColour(c);
        if (!TextChip::colourEquals(r.shadowSpec, c.shadowSpec, r.shadowColour, c.shadowColour))
            shadowColour(c);
        if (!TextChip::colourEquals(r.underlineSpec, c.underlineSpec, r.underlineColour, c.underlineColour))
            underlineColour(c);
    }

private:
    QZ::Array<Fat *> &out_;
    bool textMode_;
};

} // namespace

void textItemsFromChips(const TextChipArray &chips, bool textMode, QZ::Array<Fat *> &out)
{
    // The first record is read unconditionally below, so an empty array has to leave here.
    if (chips.count == 0)
        return;
    Items items(out, textMode);
    TextChip reference(chips[0]);
    items.first(reference);
    QZ::Array<uint16_t> run(1000, 1000);
    // Closes the collected string, if it has characters, and empties the buffer for the next one.
    auto flush = [&]() {
        if (run.count > 0)
            items.add(new FatString(run.items, run.count));
        run.removeAll();
    };
    // A text holding nothing but the end marker still gives its attribute items, but no string.
    if (reference.code != TextChipEditor::kEnd)
        run.append(reference.code);
    for (int i = 1; i < chips.count; ++i) {
        const TextChip &c = chips[i];
        if (c.code == TextChipEditor::kEnd)
            continue;
        // The test sees the code too: every change of character ends a run.
        if (c.differs(reference)) {
            // The string must go out before the new attributes, or its characters would fall under
            // them. For records a, a, b with equal attributes this gives the strings "aa" and "b"
            // with no items between them.
            flush();
            items.changes(reference, c);
            reference = c;
        }
        // The reference holds this record's code in both cases: just copied, or equal because no
        // difference was found.
        run.append(reference.code);
    }
    flush();
}

// The caller owns the result. The mode comes from the model, or is 0 without one; an empty record
// array adds no items.
AttrString *attrStringFromChips(const TextChipArray &chips, bool textMode, int32_t alignment, int32_t direction,
                                const AttrString *model)
{
    std::unique_ptr<AttrString> attr(new AttrString);
    attr->alignment = alignment;
    attr->direction = direction;
    attr->mode = model ? model->mode : 0;
    textItemsFromChips(chips, textMode, attr->runs);
    return attr.release();
}

// Unlike the full conversion, this writes a selected attribute even at its default value, so an
// effect can be switched off. Underline, edge and shadow give two items each: a mask of size and
// edge yields three items.
void itemsFromAttributes(const TextChip &c, bool textMode, QZ::Array<Fat *> &out)
{
    Items items(out, textMode);
    const int32_t m = c.mask;
    if (m & TextChip::GroupFace)
        items.face(c);
    if (m & TextChip::GroupSize)
        items.add(new FatFontSize(c.size));
    if (m & TextChip::GroupCharSpace)
        items.add(new FatCharSpace(c.charSpace));
    if (m & TextChip::GroupItalic)
        items.add(new FatItalic(c.italic));
    if (m & TextChip::GroupColour)
        items.colour(c);
    if (m & TextChip::GroupOpacity)
        items.add(new FatOpeque(c.opacity));
    if (m & TextChip::GroupLeading)
        items.add(new FatLeading(c.leading));
    if (m & TextChip::GroupFontBody)
        items.add(new FatFontBody(c.fontBody));
    if (textMode && (m & TextChip::GroupAlign))
        items.align(c);
    if (m & TextChip::GroupBold)
        items.bold(c);
    if (m & TextChip::GroupUnderline) {
        items.underline(c);
        items.underlineColour(c);
    }
    if (m & TextChip::GroupEdge) {
        items.edge(c);
        items.edgeColour(c);
    }
    if (m & TextChip::GroupShadow) {
        items.shadow(c);
        items.shadowColour(c);
    }
}

namespace {

// The mask group an item belongs to; 0 for the characters (and for the
// alignment outside text mode).
int32_t groupOf(int32_t kind, bool textMode)
{
    // An effect and its colour share one group, matching the pairs itemsFromAttributes writes, so
    // both are removed together.
    switch (kind) {
    case Fat::KindFontName: return TextChip::GroupFace;
    case Fat::KindCharSpace: return TextChip::GroupCharSpace;
    case Fat::KindFontSize: return TextChip::GroupSize;
    case Fat::KindColor: return TextChip::GroupColour;
    case Fat::KindOpeque: return TextChip::GroupOpacity;
    case Fat::KindItalic: return TextChip::GroupItalic;
    case Fat::KindLeading: return TextChip::GroupLeading;
    case Fat::KindBold: return TextChip::GroupBold;
    case Fat::KindUnderLine:
    case Fat::KindUnderLineColor: return TextChip::GroupUnderline;
    case Fat::KindEdge:
    case Fat::KindEdgeColor: return TextChip::GroupEdge;
    case Fat::KindShadow:
    case Fat::KindShadowColor: return TextChip::GroupShadow;
    case Fat::KindFontBody: return TextChip::GroupFontBody;
    case Fat::KindAlign: return textMode ? TextChip::GroupAlign : 0;
    default: return 0;
    }
}

} // namespace

// Returns a changed copy that the caller owns; the text and the items passed in stay untouched. A
// negative alignment or direction keeps the text's own value.
AttrString *withAttributeItems(const AttrString &text, const QZ::Array<Fat *> &items, int32_t mask, bool textMode,
                               int32_t alignment, int32_t direction)
{
    std::unique_ptr<AttrString> copy(static_cast<AttrString *>(text.cloneAttr()));
    if (alignment >= 0)
        copy->alignment = alignment;
    if (direction >= 0)
        copy->direction = direction;
    QZ::Array<Fat *> &runs = copy->runs;
    // Runs backwards because removeAt shifts the later entries down; going forwards would skip the
    // one after each removal. Strings have group 0, so no mask removes them.
    for (int i = runs.count - 1; i >= 0; --i) {
        if (groupOf(runs[i]->kind(), textMode) & mask) {
            delete runs[i];
            runs.removeAt(i);
        }
    }
    // Each clone goes to the very front, ahead of the strings, so the items end up in reverse
    // order: size, colour becomes colour, size. Items are inserted whether or not their group is
    // in the mask.
    for (const Fat *item : items) {
        std::unique_ptr<Fat> clone(item->clone());
        runs.insertAt(0, clone.get());
        clone.release();
    }
    return copy.release();
}
