#pragma once
// The editor's character records turned back into the text items of a text
// attribute: the attribute items of the first character, then at each
// character whose attributes differ from the last reference the run of
// characters so far and one item per attribute that changed. The records
// carry their paragraph's alignment (TextChipEditor::propagateAlignment);
// the alignment items are written in text mode only, and the end marker
// gives no character.
#include "framework/stroke/TextChip.h"

namespace QZ {
namespace FStroke {
class AttrString;
class Fat;
} // namespace FStroke
} // namespace QZ

// Appends the items (owned by the caller) to out.
void textItemsFromChips(const QZ::FStroke::TextChipArray &chips, bool textMode,
                        QZ::Array<QZ::FStroke::Fat *> &out);

// A new text attribute of those items with the alignment and direction
// given and the string mode of model (none: 0). The caller owns it.
QZ::FStroke::AttrString *attrStringFromChips(const QZ::FStroke::TextChipArray &chips, bool textMode,
                                             int32_t alignment, int32_t direction,
                                             const QZ::FStroke::AttrString *model);

// For several texts at once: one item per attribute group set in the
// record's mask (face, size, spacing, italic, colour, opacity, line spacing,
// body, alignment in text mode only, bold, underline with its colour, edge
// with its colour, shadow with its colour), appended to out.
void itemsFromAttributes(const QZ::FStroke::TextChip &attributes, bool textMode,
                         QZ::Array<QZ::FStroke::Fat *> &out);

// A clone of text whose items of the record mask's groups give way to copies
// of the new items, put in front (so the last new item comes first); its
// characters stay. An alignment or direction of -1 keeps the text's. The
// caller owns the clone.
QZ::FStroke::AttrString *withAttributeItems(const QZ::FStroke::AttrString &text,
                                            const QZ::Array<QZ::FStroke::Fat *> &items, int32_t mask,
                                            bool textMode, int32_t alignment, int32_t direction);
