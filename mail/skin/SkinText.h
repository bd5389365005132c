#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {

class SkinPlane8;
class SkinPlaneSet;

namespace FWindow {

class CharsetBitmap;
class TextAttr;

// The font of skin text: a face (none: "ＭＳ Ｐ明朝"), a size in pixels (0:
// 12), the letter spacing, italic, bold and the character images (a code
// below 256 with an image is shown by it).
struct FontParams {
    const char *face = nullptr;
    int32_t size = 12;
    int32_t spacing = 0;
    bool italic = false;
    bool bold = false;
    CharsetBitmap *charset = nullptr;

    FontParams() = default;
    // The effective attributes of a text attribute (resolved one level),
    // the defaults without one; colour and offset go out too when asked.
    explicit FontParams(const TextAttr *attr, WRGBColor *colour = nullptr, TmpPoint<int> *offset = nullptr);

private:
    String face_; // the resolved attribute's face, which face points into
};

// Text is Shift-JIS: a lead byte and the byte after it are one character.

// The sum of the characters' widths (an image's width or a glyph's
// advance) and the spacing between them; 0 for no text.
int32_t textWidth(const char *text, const FontParams &font);
int32_t textWidth(const char *text, const TextAttr *attr);
// The attribute's size, raised to the font's ascent plus descent and to
// the height of any character image; 0 for no text.
int32_t lineHeight(const char *text, const TextAttr *attr, int32_t *ascent = nullptr, int32_t *descent = nullptr);
// Breaks the text at CR LF, CR and LF, and, with a valid box, before a
// character that would reach its width. width is the widest line (counting
// the character that caused a break), height n × size + (n − 1) × gap.
// No text: no lines, width and height untouched.
void layoutLines(Array<String> &lines, const char *text, const IntRect *box, const TextAttr *attr, int32_t *width,
                 int32_t *height);
// Draws one line with its top-left corner at the position: character
// images composed with their mask scaled by alpha, glyphs gathered into one
// coverage (scaled by alpha) and filled with the colour (black without
// one). Alpha 0 draws nothing.
void drawText(SkinPlaneSet &planes, SkinPlane8 &mask, TmpPoint<int> position, const char *text,
              const FontParams &font, const WRGBColor *colour, uint8_t alpha);
// With an attribute: its parameters and colour, and its offset added.
void drawText(SkinPlaneSet &planes, SkinPlane8 &mask, TmpPoint<int> position, const char *text,
              const TextAttr *attr, uint8_t alpha);

} // namespace FWindow
} // namespace QZ
