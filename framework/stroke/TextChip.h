#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {

class ColorSpec;

namespace FStroke {

// One character with all its attributes, the mask of the attribute groups
// that are meaningful, and the layout metrics filled in by measuring. A
// record with some groups masked is also how a set of attributes to apply
// is described. A record owns its four descriptors and its face text.
class TextChip {
public:
    // Attribute groups of the mask.
    enum Group : int32_t {
        GroupColour = 0x1,
        GroupOpacity = 0x2,
        GroupItalic = 0x4,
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

    // The face of a fresh record, in code page 932.
    static const char *const kDefaultFace;

    TextChip();
    // The default record with other's code and the fields of groups.
    TextChip(const TextChip &other, int32_t groups);
    TextChip(const TextChip &other);
    TextChip &operator=(const TextChip &other);
    ~TextChip();

    // Every field to its default except the four colours.
    void reset();
    // Takes ownership of spec.
    void setColourSpec(ColorSpec *spec);
    // Takes the fields of each group in other's mask; mask and layout stay.
    void applySet(const TextChip &other);
    // Narrows the mask to the groups in which both records agree.
    void intersect(const TextChip &other);
    bool equals(const TextChip &other) const;
    bool differs(const TextChip &other) const { return !equals(other); }

    // Both descriptors: their equality; one: different; none: the colours'
    // four words.
    static bool colourEquals(const ColorSpec *a, const ColorSpec *b, const WRGBColor &ca, const WRGBColor &cb);

    uint16_t code;
    uint16_t opacity;
    WRGBColor colour;
    ColorSpec *colourSpec;
    uint8_t italic;
    String face;
    float size;
    float charSpace;
    int32_t glyphHeight;
    int32_t advance;
    int32_t ascent;
    int32_t descent;
    int32_t rowHeight;
    float spacing;
    float leading;
    uint8_t fontBody;
    uint8_t bold;
    float boldAmount;
    uint8_t underline;
    float underlineWidth;
    int32_t underlineStyle;
    uint8_t edge;
    float edgeWidth;
    uint8_t shadow;
    float shadowX;
    float shadowY;
    int32_t shadowStyle;
    WRGBColor edgeColour;
    WRGBColor shadowColour;
    WRGBColor underlineColour;
    ColorSpec *edgeSpec;
    ColorSpec *shadowSpec;
    ColorSpec *underlineSpec;
    int32_t mask;
    uint8_t alignCode;

private:
    void takeGroups(const TextChip &other, int32_t groups);
    void deleteSpecs();
};

} // namespace FStroke

// The record array destroys its records before its storage (removeAll does
// not: empty it with removeRange).
template <>
inline Array<FStroke::TextChip>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~TextChip();
    count = 0;
    ::operator delete(items);
}

namespace FStroke {

using TextChipArray = Array<TextChip>;

// Operations on the records of one text; positions count characters, and
// where said a negative position means the end of the text.
// Empties dst, then appends each source record built with (record, groups).
void copyMasked(TextChipArray &dst, const TextChipArray &source, int32_t groups);
// Measures every record through the glyph-width cache.
void layout(TextChipArray &text, float sizeScale, float spaceScale);
int32_t maxHeight(const TextChipArray &text);
// Sum of the first n advances (all for n < 0 or beyond the end), as (sum, 0).
TmpPoint<int> advanceUpTo(const TextChipArray &text, int n);
// Deletes the records from min(a, b) up to max(a, b).
void removeRange(TextChipArray &text, int a, int b);
// The attributes common to the range, or at a caret those of the record
// before it; out's code is 0.
void rangeAttr(const TextChipArray &text, int a, int b, TextChip &out);
void applyRange(TextChipArray &text, int a, int b, const TextChip &set);

// Advances of measured characters per font, for the whole process: 64
// fonts, most recently placed first. Unlocked: one thread measures text.
class GlyphCache {
public:
    static constexpr int kEntries = 64;
    // A match at this place (counting from 1) or later moves to the front.
    static constexpr int kPromoteFrom = 34;

    struct Place {
        uint16_t code;
        int16_t advance;
    };
    struct Entry {
        int32_t height = 0;
        int32_t ascent = 0;
        int32_t descent = 0;
        uint8_t bold = 0;
        uint8_t italic = 0;
        int32_t pixelSize = 0;
        String face;
        Place buckets[256][4] = {};
    };

    static GlyphCache &instance();
    ~GlyphCache();

    // The entry of a font; a new one (measured through the environment)
    // takes the front, freeing the last.
    Entry *find(const String &face, int32_t pixelSize, bool bold, bool italic);
    // The cell advance of a character in the entry's font.
    int32_t advance(Entry *entry, uint16_t code);
    // Frees every entry.
    void clear();
    Entry *at(int place) const { return entries_[place]; }

private:
    GlyphCache() = default;
    Entry *entries_[kEntries] = {};
};

} // namespace FStroke
} // namespace QZ
