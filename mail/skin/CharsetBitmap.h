#pragma once
#include "mail/skin/FWindowBase.h"

namespace QZ {
namespace FWindow {

class Bitmap;

// An image per single-byte character code (type 0x301), drawn instead of a
// font glyph by text attributes and counters.
class CharsetBitmap : public Base {
public:
    CharsetBitmap() = default;
    // Body after the Base part: an extension block, a word (ignored), the
    // count (uint32), that many references (only the first 256 kept), an
    // extension block.
    CharsetBitmap(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeCharsetBitmap; }
    // Always 256 references.
    void writeBody(ARCBase &archive, ObjTable *table) override;

    Ref<Bitmap> images[256];
};

} // namespace FWindow
} // namespace QZ
