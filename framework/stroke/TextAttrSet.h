#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/stroke/TextChip.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

// The text attributes a text dialog edits: a character record whose mask
// says which character groups are given, and further fields flagged by
// higher bits of the same mask word.
class TextAttrSet {
public:
    enum Field : int32_t {
        FieldStringMode = 0x400000,
        FieldExtraBlocks = 0x800000,
        FieldTextMode = 0x1000000,
        FieldDirection = 0x2000000,
        FieldCrossAlignment = 0x4000000,
        FieldAlignment = 0x8000000,
    };

    // A default record with every mask bit set; further fields 0.
    TextAttrSet();
    // A copy of every group of chip (its mask too); further fields 0.
    explicit TextAttrSet(const TextChip &chip);
    TextAttrSet(const TextAttrSet &other);
    TextAttrSet &operator=(const TextAttrSet &other);
    ~TextAttrSet();

    // alignment, crossAlignment, direction, textMode and stringMode to 0.
    void clearExtras();
    // Appends a copy of size bytes.
    void addExtraBlock(const void *data, int size);
    void clearExtraBlocks();
    int32_t mask() const { return chip.mask; }
    // Intersects the chips, then clears each further field's bit whose value
    // differs in other; returns the mask.
    int32_t merge(const TextAttrSet &other);

    TextChip chip;
    int32_t alignment;
    int32_t crossAlignment;
    int32_t direction;
    uint8_t textMode;
    int32_t stringMode;
    // Owned blocks; the first one becomes a string attribute's extra data.
    Array<AlignedBuf *> extraBlocks;
};

// The character-attribute set of the text records is this record: its
// destructor frees each extra block, the list, then the character record.
using CharAttrSet = TextAttrSet;

} // namespace FStroke
} // namespace QZ
