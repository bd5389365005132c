#pragma once
#include "framework/core/Rect.h"
#include "framework/core/colour/FColor.h"
#include "mail/skin/FWindowBase.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FWindow {

class Bitmap;
class TextAttr;

// The look of tooltips (type 0x102). Made in code it has the defaults that
// tooltips use without one: text margins (2, 2, -2, -2), cyan at opacity
// 128, no background image or text attribute, shown after 600 ms, fading
// over 500 ms.
class ChipHelpAttr : public Base {
public:
    ChipHelpAttr();
    // Body after the Base part: an extension block, the colour (4 ×
    // uint16), opacity, the text margins (20 bytes), the background image
    // (reference), a has-text-attribute byte and the attribute's record,
    // the show delay and the fade-out (uint16 each: bit 15 set means bits 0
    // to 14 hold the value, else the default stays), three words.
    ChipHelpAttr(ARCBase &archive, ObjTable *table);
    ~ChipHelpAttr() override;

    int getType() const override { return TypeChipHelpAttr; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // Every field with a clone of the text attribute, no name.
    Base *clone() const override;

    WRGBColor colour;
    uint8_t opacity;
    IntRect margins;
    Ref<Bitmap> background;
    std::unique_ptr<TextAttr> textAttr;
    uint32_t showDelay;
    uint32_t fadeOut;
};

// The program-wide tooltip look that the last bank read set (none: the
// defaults above).
ChipHelpAttr *chipHelpAttr();
// Replaces it (ownership passes), destroying the one before.
void setChipHelpAttr(ChipHelpAttr *attr);

} // namespace FWindow
} // namespace QZ
