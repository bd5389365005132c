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
