/*
 * Keeps further text fields and owned data blocks beside a character record, with one mask word,
 * chip.mask, for all of them. Copying duplicates the blocks, so each set frees its own, and merge
 * narrows the mask where two sets disagree.
 */
#include "framework/stroke/TextAttrSet.h"

#include <cstring>

namespace QZ {
namespace FStroke {

TextAttrSet::TextAttrSet()
    : alignment(0), crossAlignment(0), direction(0), textMode(0), stringMode(0), extraBlocks(0, 16)
{
}

TextAttrSet::TextAttrSet(const TextChip &c)
    : chip(c), alignment(0), crossAlignment(0), direction(0), textMode(0), stringMode(0), extraBlocks(0, 16)
{
}

TextAttrSet::TextAttrSet(const TextAttrSet &o) : TextAttrSet() { *this = o; }

TextAttrSet &TextAttrSet::operator=(const TextAttrSet &o)
{
    // Without this test clearExtraBlocks would free the blocks that are about to be copied.
    if (this == &o)
        return *this;
    chip = o.chip;
    alignment = o.alignment;
    crossAlignment = o.crossAlignment;
    direction = o.direction;
    textMode = o.textMode;
    stringMode = o.stringMode;
    clearExtraBlocks();
    for (const AlignedBuf *b : o.extraBlocks)
        addExtraBlock(b->data, b->count);
    return *this;
}

TextAttrSet::~TextAttrSet() { clearExtraBlocks(); }

void TextAttrSet::clearExtras()
{
    alignment = crossAlignment = direction = stringMode = 0;
    textMode = 0;
}

void TextAttrSet::addExtraBlock(const void *data, int size)
{
    AlignedBuf *b = new AlignedBuf;
    try {
        b->allocBytes(size > 0 ? size : 0);
        if (size > 0)
            std::memcpy(b->data, data, static_cast<size_t>(size));
        extraBlocks.append(b);
    } catch (...) {
        // The list owns the block only once append has succeeded; a failure before that has to
        // free it here.
        delete b;
        throw;
    }
}

void TextAttrSet::clearExtraBlocks() { extraBlocks.deleteAll(); }

int32_t TextAttrSet::merge(const TextAttrSet &other)
{
    // Runs first because it ANDs the whole mask word, field bits included; keep then only clears
    // bits. Extra blocks are not compared, so their bit stays when both masks have it.
    chip.intersect(other.chip);
    auto keep = [this](int32_t bit, bool same) {
        if ((chip.mask & bit) && !same)
            chip.mask &= ~bit;
    };
    keep(FieldAlignment, alignment == other.alignment);
    keep(FieldCrossAlignment, crossAlignment == other.crossAlignment);
    keep(FieldDirection, direction == other.direction);
    keep(FieldStringMode, stringMode == other.stringMode);
    keep(FieldTextMode, textMode == other.textMode);
    return chip.mask;
}

} // namespace FStroke
} // namespace QZ
