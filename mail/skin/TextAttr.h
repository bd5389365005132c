#pragma once
#include "mail/skin/FWindowBase.h"
#include "mail/skin/TextChip.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class CharsetBitmap;

// The look of skin text (type 0x303): of its character record the face
// (none means "ＭＳ Ｐ明朝"), the size (0 means 12), italic (the style byte),
// bold, the colour (high bytes), the letter spacing (charSpace) and the
// line gap (leading); and its own base attribute, text offset and character
// images.
class TextAttr : public Base, public TextChip {
public:
    // No face, size 12, upright, normal weight, black, no spacing or gap,
    // no offset, no base attribute, no character images.
    TextAttr();
    // Body after the Base part: an extension block, the base attribute
    // (reference), the face (string field), size (float32), style (bit 0
    // italic, bit 1 bold), line gap (float32), colour (4 × uint16), letter
    // spacing (float32), text offset x and y (int32), a byte, two words, a
    // sized block of the character images (reference) and an extension
    // block.
    TextAttr(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeTextAttr; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // A new attribute with this one's base attribute and its own fields at
    // their defaults.
    Base *clone() const override;

    // The effective attributes: every field above (face, record, base,
    // offsets, character images) from the base attribute when there is one,
    // else from this one; one level only.
    void resolve(TextAttr &out) const;

    bool italic() const { return style != 0; }
    bool isBold() const { return bold != 0; }

    Ref<TextAttr> baseAttr;
    int32_t offsetX;
    int32_t offsetY;
    uint8_t spare; // stored and written back
    Ref<CharsetBitmap> charset;
};

} // namespace FWindow
} // namespace QZ
