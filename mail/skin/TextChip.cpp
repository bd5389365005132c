/*
 * Keeps the attributes of single characters and of whole character arrays: copying, comparing,
 * measuring, editing ranges and storing them. Attributes are handled in groups, and a record's
 * mask has one bit per group saying which of them count. rangeAttr uses it to report what a range
 * has in common, and applyRange to change only the chosen groups. Measured values are filled by
 * layout alone, through the replaceable gMetrics, so the positions from advanceUpTo and indexAtX
 * need a layout first.
 */
#include "mail/skin/TextChip.h"

#include "framework/core/Err.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinGraphics.h"

namespace QZ {

namespace {

// Measures through the graphics base: its current font and glyphs.
class GraphicsMetrics : public TextChipMetrics {
public:
    void selectFont(const String &face, int32_t pixelSize, bool italic, bool bold, int32_t &height, int32_t &ascent,
                    int32_t &descent) override
    {
        SkinGraphics &g = SkinGraphics::instance();
        // The selection stays in the shared graphics instance, and advance measures in it, so a
        // character's font must be selected before its advance is asked for.
        g.selectFont(face.isEmpty() ? nullptr : face.text, pixelSize, italic, 0, bold);
        int h = 0, a = 0, d = 0;
        g.getFontMetrics(&h, &a, &d);
        height = h;
        ascent = a;
        descent = d;
    }
    int32_t advance(uint16_t code) override
    {
        int adv = 0;
        SkinGraphics::instance().getGlyph(code, nullptr, nullptr, nullptr, nullptr, nullptr, &adv);
        return adv;
    }
};

GraphicsMetrics gGraphics;
TextChipMetrics *gMetrics = &gGraphics;

bool sameWords(const WRGBColor &a, const WRGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.extra == b.extra;
}

// A marked colour never equals another.
bool sameColour(bool markA, bool markB, const WRGBColor &a, const WRGBColor &b)
{
    // The mark overrides the stored words, so even two marked colours with equal words count as
    // different.
    return !markA && !markB && sameWords(a, b);
}

int32_t truncToInt(float v)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, also gives 0;
    // casting such values would be undefined.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(v);
}

WRGBColor readColour(ARCBase &a)
{
    WRGBColor c;
    c.red = static_cast<uint16_t>(a.readInt16());
    c.green = static_cast<uint16_t>(a.readInt16());
    c.blue = static_cast<uint16_t>(a.readInt16());
    c.extra = static_cast<uint16_t>(a.readInt16());
    return c;
}

void writeColour(ARCBase &a, const WRGBColor &c)
{
    a.writeInt16(static_cast<int16_t>(c.red));
    a.writeInt16(static_cast<int16_t>(c.green));
    a.writeInt16(static_cast<int16_t>(c.blue));
    a.writeInt16(static_cast<int16_t>(c.extra));
}

} // namespace

// The pointer is kept but not owned, so the metrics must live until they are replaced; null brings
// back the graphics metrics.
void setTextChipMetrics(TextChipMetrics *metrics) { gMetrics = metrics ? metrics : &gGraphics; }

// "ＭＳ Ｐ明朝" in code page 932.
const char *const TextChip::kDefaultFace = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";

TextChip::TextChip()
    : colour(0, 0, 0, 0xFFFF), edgeColour(0, 0, 0, 0xFFFF), shadowColour(0, 0, 0, 0xFFFF),
      underlineColour(0, 0, 0, 0xFFFF)
{
    // reset does not touch the four colours, which is why the initialisers above set them.
    reset();
}

TextChip::TextChip(const TextChip &other, int32_t groups) : TextChip()
{
    code = other.code;
    // Groups not asked for keep their defaults. The mask stays at -1 and the measured values at 0,
    // whatever the source holds, so the new record needs a layout.
    takeGroups(other, groups);
}

void TextChip::reset()
{
    code = 0;
    secondCode = -1;
    colourMarked = edgeMarked = shadowMarked = underlineMarked = false;
    style = 0;
    face.set(kDefaultFace);
    size = 15.0f;
    charSpace = 0;
    glyphHeight = advance = ascent = descent = 0;
    spacing = 0;
    leading = 0;
    fontBody = 1;
    bold = 0;
    boldAmount = 0;
    underline = 0;
    underlineWidth = underlineValue = 0;
    edge = 0;
    edgeWidth = 0;
    shadow = 0;
    shadowX = shadowY = shadowValue = 0;
    // -1 has all bits set, so a fresh record counts in every group.
    mask = -1;
    alignCode = 1;
}

void TextChip::takeGroups(const TextChip &o, int32_t groups)
{
    // The mark travels with its colour, since the words alone do not tell whether they count. The
    // code, the mask and the measured values belong to no group and are never taken over here.
    if (groups & GroupColour) {
        colour = o.colour;
        colourMarked = o.colourMarked;
    }
    if (groups & GroupSecondCode)
        secondCode = o.secondCode;
    if (groups & GroupStyle)
        style = o.style;
    if ((groups & GroupFace) && this != &o)
        face = o.face;
    if (groups & GroupSize)
        size = o.size;
    if (groups & GroupCharSpace)
        charSpace = o.charSpace;
    if (groups & GroupBold) {
        bold = o.bold;
        boldAmount = o.boldAmount;
    }
    if (groups & GroupUnderline) {
        underline = o.underline;
        underlineWidth = o.underlineWidth;
        underlineValue = o.underlineValue;
        underlineColour = o.underlineColour;
        underlineMarked = o.underlineMarked;
    }
    if (groups & GroupEdge) {
        edge = o.edge;
        edgeWidth = o.edgeWidth;
        edgeColour = o.edgeColour;
        edgeMarked = o.edgeMarked;
    }
    if (groups & GroupShadow) {
        shadow = o.shadow;
        shadowX = o.shadowX;
        shadowY = o.shadowY;
        shadowValue = o.shadowValue;
        shadowColour = o.shadowColour;
        shadowMarked = o.shadowMarked;
    }
    if (groups & GroupLeading)
        leading = o.leading;
    if (groups & GroupFontBody)
        fontBody = o.fontBody;
    if (groups & GroupAlign)
        alignCode = o.alignCode;
}

void TextChip::applySet(const TextChip &other)
{
    // The other record's mask does the choosing; this record's own mask neither limits the change
    // nor is altered by it.
    if (this != &other)
        takeGroups(other, other.mask);
}

void TextChip::intersect(const TextChip &o)
{
    // Only the mask shrinks; the values stay this record's own. A group survives when both masks
    // have it and both values agree: with masks 7 and 6, bit 1 goes at once, and bits 2 and 4 stay
    // only if their groups match.
    mask &= o.mask;
    auto clearIf = [this](int32_t group, bool differ) {
        if ((mask & group) && differ)
            mask &= ~group;
    };
    clearIf(GroupColour, !sameColour(colourMarked, o.colourMarked, colour, o.colour));
    clearIf(GroupSecondCode, secondCode != o.secondCode);
    clearIf(GroupStyle, style != o.style);
    // Face names that differ only in case count as the same face.
    clearIf(GroupFace, !face.equalsNoCase(o.face));
    clearIf(GroupSize, size != o.size);
    clearIf(GroupCharSpace, charSpace != o.charSpace);
    clearIf(GroupBold, bold != o.bold || boldAmount != o.boldAmount);
    clearIf(GroupUnderline, underline != o.underline || underlineWidth != o.underlineWidth ||
                                underlineValue != o.underlineValue ||
                                !sameColour(underlineMarked, o.underlineMarked, underlineColour, o.underlineColour));
    clearIf(GroupEdge,
            edge != o.edge || edgeWidth != o.edgeWidth || !sameColour(edgeMarked, o.edgeMarked, edgeColour, o.edgeColour));
    clearIf(GroupShadow, shadow != o.shadow || shadowX != o.shadowX || shadowY != o.shadowY ||
                             shadowValue != o.shadowValue ||
                             !sameColour(shadowMarked, o.shadowMarked, shadowColour, o.shadowColour));
    clearIf(GroupLeading, leading != o.leading);
    clearIf(GroupFontBody, fontBody != o.fontBody);
    clearIf(GroupAlign, alignCode != o.alignCode);
}

bool TextChip::differs(const TextChip &o) const
{
    if (code != o.code || mask != o.mask)
        return true;
    // The comparison runs on a copy because intersect changes the mask. A lost bit means a
    // differing group; groups outside the mask are ignored, and a marked colour inside it makes
    // even identical records differ.
    TextChip common(*this);
    common.intersect(o);
    return common.mask != mask;
}

void TextChip::read(ARCBase &a)
{
    // Also zeroes the measured values, which the record does not hold.
    reset();
    FWindow::skipExtension(a);
    code = static_cast<uint16_t>(a.readInt16());
    secondCode = a.readInt16();
    colour = readColour(a);
    const uint8_t flags = a.readUInt8();
    style = flags & 1;
    // Bits 1 to 3 hold the alignment: a byte of 5 gives style 1 and alignCode 2.
    alignCode = (flags >> 1) & 7;
    FWindow::readStringField(a, face);
    size = a.readFloat();
    charSpace = a.readFloat();
    leading = a.readFloat();
    fontBody = a.readUInt8();
    bold = a.readUInt8();
    boldAmount = a.readFloat();
    underline = a.readUInt8();
    underlineWidth = a.readFloat();
    underlineValue = a.readFloat();
    edge = a.readUInt8();
    edgeWidth = a.readFloat();
    shadow = a.readUInt8();
    shadowX = a.readFloat();
    shadowY = a.readFloat();
    shadowValue = a.readFloat();
    edgeColour = readColour(a);
    shadowColour = readColour(a);
    underlineColour = readColour(a);
    colourMarked = a.readUInt8() != 0;
    edgeMarked = a.readUInt8() != 0;
    shadowMarked = a.readUInt8() != 0;
    underlineMarked = a.readUInt8() != 0;
    mask = a.readInt32();
}

void TextChip::write(ARCBase &a) const
{
    // The fields must follow read's order exactly. Without face text they come to 94 bytes after
    // the extension block; its 4-byte length makes the 98 that TextChipArray::read takes as the
    // smallest record, so a new field changes that number too.
    FWindow::writeExtension(a);
    a.writeInt16(static_cast<int16_t>(code));
    a.writeInt16(secondCode);
    writeColour(a, colour);
    // Style 1 with alignCode 1 is stored as 3; an alignCode above 7 would lose its higher bits.
    a.writeUInt8(static_cast<uint8_t>((style ? 1 : 0) | (alignCode & 7) << 1));
    FWindow::writeStringField(a, face);
    a.writeFloat(size);
    a.writeFloat(charSpace);
    a.writeFloat(leading);
    a.writeUInt8(fontBody);
    a.writeUInt8(bold);
    a.writeFloat(boldAmount);
    a.writeUInt8(underline);
    a.writeFloat(underlineWidth);
    a.writeFloat(underlineValue);
    a.writeUInt8(edge);
    a.writeFloat(edgeWidth);
    a.writeUInt8(shadow);
    a.writeFloat(shadowX);
    a.writeFloat(shadowY);
    a.writeFloat(shadowValue);
    writeColour(a, edgeColour);
    writeColour(a, shadowColour);
    writeColour(a, underlineColour);
    a.writeUInt8(colourMarked);
    a.writeUInt8(edgeMarked);
    a.writeUInt8(shadowMarked);
    a.writeUInt8(underlineMarked);
    a.writeInt32(mask);
}

// ---- arrays ------------------------------------------------------------------------

namespace {

// Any index outside the text means its end: with 5 characters, both -1 and 9 give 5. An index
// equal to the count is valid, as a position after the last character.
int position(const TextChipArray &text, int p) { return p < 0 || p > text.count ? text.count : p; }

} // namespace

TextChipArray &TextChipArray::operator=(const TextChipArray &other)
{
    // Without this test a self-assignment would empty the array before copying from it.
    if (this == &other)
        return *this;
    removeRange(0, count);
    reserve(other.count);
    for (int i = 0; i < other.count; ++i)
        append(other[i]);
    anchor = other.anchor;
    caret = other.caret;
    return *this;
}

void TextChipArray::copyMasked(const TextChipArray &source, int32_t groups)
{
    // The source has to be another array, because this one is emptied before the source is read.
    // The anchor and caret stay as they were.
    removeRange(0, count);
    reserve(source.count);
    for (int i = 0; i < source.count; ++i)
        append(TextChip(source[i], groups));
}

void TextChipArray::layout(float sizeScale, float spaceScale)
{
    for (int i = 0; i < count; ++i) {
        TextChip &c = items[i];
        int32_t height = 0, ascent = 0, descent = 0;
        gMetrics->selectFont(c.face, truncToInt(sizeScale * c.size), c.style != 0, c.bold != 0, height, ascent,
                             descent);
        const int32_t adv = gMetrics->advance(c.code);
        int32_t s = truncToInt(spaceScale * c.charSpace);
        if (s < 0) {
            // Negative spacing is limited to eight tenths of the advance, so characters cannot
            // close up completely: with an advance of 10, -12 becomes -8 while -3 stays.
            const int32_t limit = (8 * adv) / 10;
            s = -(-s < limit ? -s : limit);
        }
        c.glyphHeight = height;
        c.advance = adv;
        c.ascent = ascent;
        c.descent = descent;
        // Kept apart from the advance, so advanceUpTo and indexAtX do not count it.
        c.spacing = static_cast<float>(s);
    }
}

int32_t TextChipArray::advanceUpTo(int n) const
{
    const int end = n < 0 || n > count ? count : n;
    int32_t sum = 0;
    for (int i = 0; i < end; ++i)
        sum += items[i].advance;
    return sum;
}

int TextChipArray::indexAtX(int32_t x) const
{
    int32_t s = 0;
    for (int i = 0; i < count; ++i) {
        // The middle of a character decides the side: with two advances of 10, x 4 gives 0, x 5 to
        // 14 gives 1, and x 15 gives 2, the end.
        if (x < s + items[i].advance / 2)
            return i;
        s += items[i].advance;
    }
    return count;
}

void TextChipArray::removeRange(int a, int b)
{
    // The bounds may come in either order, and -1 stands for the end: with 5 characters, 4 and -1
    // remove only the last one.
    a = position(*this, a);
    b = position(*this, b);
    const int from = a < b ? a : b, to = a < b ? b : a;
    if (from == to)
        return;
    // The records are destroyed here first, while their slots still exist; removeAt then closes
    // the gap.
    for (int i = from; i < to; ++i)
        items[i].~TextChip();
    removeAt(from, to - from);
}

void TextChipArray::rangeAttr(int a, int b, TextChip &out) const
{
    a = position(*this, a);
    b = position(*this, b);
    if (a != b) {
        const int from = a < b ? a : b, to = a < b ? b : a;
        // Starts with the first character's values and mask; each further character can only take
        // groups away.
        out = items[from];
        for (int i = from + 1; i < to; ++i)
            out.intersect(items[i]);
    } else {
        // An empty range takes the character before the position, as for typing at a caret:
        // position 3 gives items[2], position 0 the first character, and an empty text the
        // defaults. The full mask makes all its groups count.
        out = count == 0 ? TextChip() : items[a > 0 ? a - 1 : 0];
        out.mask = -1;
    }
    // The result describes a look, not a character, so the code is cleared.
    out.code = 0;
}

void TextChipArray::applyRange(int a, int b, const TextChip &set)
{
    a = position(*this, a);
    b = position(*this, b);
    const int from = a < b ? a : b, to = a < b ? b : a;
    // The measured values are not updated, so a change of face, size, bold or spacing needs a new
    // layout.
    for (int i = from; i < to; ++i)
        items[i].applySet(set);
}

void TextChipArray::read(ARCBase &a)
{
    removeRange(0, count);
    FWindow::skipExtension(a);
    anchor = a.readInt32();
    caret = a.readInt32();
    // A word read only to keep the place; write stores 0 there.
    a.readInt32();
    // A character record takes at least 98 bytes.
    const int32_t n = FWindow::readCount(a, 98);
    for (int32_t i = 0; i < n; ++i) {
        TextChip c;
        c.read(a);
        append(c);
    }
}

void TextChipArray::write(ARCBase &a) const
{
    FWindow::writeExtension(a);
    a.writeInt32(anchor);
    a.writeInt32(caret);
    a.writeInt32(0);
    a.writeInt32(count);
    for (int i = 0; i < count; ++i)
        items[i].write(a);
}

} // namespace QZ
