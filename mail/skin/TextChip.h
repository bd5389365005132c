#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {

// One character of skin text with its attributes and the mask of the
// attribute groups that are meaningful; a record with some groups masked
// also describes a set of attributes to apply. A colour descriptor is only
// marked present: a marked colour never equals another.
class TextChip {
public:
    enum Group : int32_t {
        GroupColour = 0x1,
        GroupSecondCode = 0x2,
        GroupStyle = 0x4,
        GroupFace = 0x8,
        GroupSize = 0x10,
        GroupCharSpace = 0x20,
        GroupBold = 0x40,
        GroupUnderline = 0x80,
        GroupEdge = 0x100,
        GroupShadow = 0x200,
        GroupLeading = 0x400,
        GroupFontBody = 0x800,
        GroupAlign = 0x1000,
    };

    // "ＭＳ Ｐ明朝" in code page 932.
    static const char *const kDefaultFace;

    TextChip();
    // The default record with other's code and the fields of the groups;
    // the copy's mask is -1.
    TextChip(const TextChip &other, int32_t groups);
    TextChip(const TextChip &other) = default;
    TextChip &operator=(const TextChip &other) = default;

    // Every field to its default except the four colours.
    void reset();
    // Takes the fields of each group in other's mask; the mask stays.
    void applySet(const TextChip &other);
    // Clears the mask's groups in which the two records differ.
    void intersect(const TextChip &other);
    // False only for equal codes, equal masks and equal masked groups.
    bool differs(const TextChip &other) const;

    // The stored character record (little-endian): an extension block,
    // code, second code, colour, a flags byte (bit 0 the style, bits 1 to 3
    // the alignment), the face (string field), size, spacing, leading, the
    // font-body byte, bold (byte, float), underline (byte, two floats), edge
    // (byte, float), shadow (byte, three floats), the edge, shadow and
    // underline colours, four marker bytes, the mask. Reading starts from
    // the defaults; short data fails with bad data (100005).
    void read(ARCBase &archive);
    void write(ARCBase &archive) const;

    uint16_t code;
    int16_t secondCode;
    WRGBColor colour;
    bool colourMarked;
    uint8_t style;
    String face;
    float size;
    float charSpace;
    // Written by layout, not stored.
    int32_t glyphHeight;
    int32_t advance;
    int32_t ascent;
    int32_t descent;
    float spacing;
    float leading;
    uint8_t fontBody;
    uint8_t bold;
    float boldAmount;
    uint8_t underline;
    float underlineWidth;
    float underlineValue;
    uint8_t edge;
    float edgeWidth;
    uint8_t shadow;
    float shadowX;
    float shadowY;
    float shadowValue;
    WRGBColor edgeColour;
    WRGBColor shadowColour;
    WRGBColor underlineColour;
    bool edgeMarked;
    bool shadowMarked;
    bool underlineMarked;
    int32_t mask;
    uint8_t alignCode; // 0 to 7

private:
    void takeGroups(const TextChip &other, int32_t groups);
};

// The records are destroyed before the storage (removeAll does not: empty
// the array with removeRange).
template <>
inline Array<TextChip>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~TextChip();
    count = 0;
    ::operator delete(items);
}

// What laying out characters asks of the mail program's graphics base:
// the graphics base (SkinGraphics) unless a test installs another (none
// puts the graphics base back).
class TextChipMetrics {
public:
    virtual ~TextChipMetrics() = default;
    // Selects the font; its height, ascent and descent.
    virtual void selectFont(const String &face, int32_t pixelSize, bool italic, bool bold, int32_t &height,
                            int32_t &ascent, int32_t &descent) = 0;
    // The advance of a character in the selected font.
    virtual int32_t advance(uint16_t code) = 0;
};
void setTextChipMetrics(TextChipMetrics *metrics);

// The characters of one text with a selection (anchor and caret).
// Positions count characters; where said, a negative position means the
// end of the text.
class TextChipArray : public Array<TextChip> {
public:
    TextChipArray() : Array<TextChip>(0, 16), anchor(0), caret(0) {}
    TextChipArray(const TextChipArray &other) : Array<TextChip>(other), anchor(other.anchor), caret(other.caret) {}
    TextChipArray &operator=(const TextChipArray &other);

    // Empties the array, then appends each source record built with
    // (record, groups).
    void copyMasked(const TextChipArray &source, int32_t groups);
    // Measures every record at its face, size × sizeScale, bold and italic:
    // height, advance, ascent, descent, and the spacing × spaceScale (a
    // negative one takes back at most 80 per cent of the advance).
    void layout(float sizeScale, float spaceScale);
    // The sum of the first n advances (all for n < 0 or beyond the end).
    int32_t advanceUpTo(int n) const;
    int32_t totalAdvance() const { return advanceUpTo(-1); }
    // The caret index for a horizontal position: the first character i
    // with x < (the advances before it) + advance(i) / 2, else the count.
    int indexAtX(int32_t x) const;
    // Destroys the records between min(a, b) and max(a, b).
    void removeRange(int a, int b);
    // The attributes common to the range, or at a caret those of the record
    // before it with every mask bit set; out's code is 0.
    void rangeAttr(int a, int b, TextChip &out) const;
    void applyRange(int a, int b, const TextChip &set);

    // The stored array: an extension block, anchor, caret, a word (written
    // 0), the count, then that many character records. Reading empties the
    // array first; a count no data can back is bad data (100005).
    void read(ARCBase &archive);
    void write(ARCBase &archive) const;

    int32_t anchor;
    int32_t caret;
};

} // namespace QZ
