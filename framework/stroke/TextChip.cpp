/*
 * Holds the attributes of one character, works on arrays of such records, and caches glyph
 * measures for them. The mask says which attribute groups of a record count: applySet copies the
 * groups in it, intersect drops those that differ, and equals compares only those. On top of
 * these, rangeAttr reports what a range has in common and applyRange writes a set to it. layout
 * fills the measured fields through GlyphCache; maxHeight and advanceUpTo read them, so layout has
 * to run first.
 */
#include "framework/stroke/TextChip.h"

#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"

#include <cstring>

namespace QZ {
namespace FStroke {

namespace {

ColorSpec *cloneSpec(const ColorSpec *s) { return s ? new ColorSpec(*s) : nullptr; }

void replaceSpec(ColorSpec *&mine, const ColorSpec *theirs)
{
    // Cloning comes before the delete, so theirs may be the very spec held in mine, and a failed
    // allocation leaves mine untouched.
    ColorSpec *copy = cloneSpec(theirs);
    delete mine;
    mine = copy;
}

bool sameWords(const WRGBColor &a, const WRGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.extra == b.extra;
}

// Faces compare without regard to case; an absent face equals only an
// absent one.
bool sameFace(const String &a, const String &b) { return a.equalsNoCase(b); }

// Integer part of a float; values outside int32 (and NaN) give 0.
int32_t truncToInt(float v)
{
    // Written as a negated test because NaN fails both comparisons and so ends up here; casting a
    // value out of range would be undefined.
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(v);
}

} // namespace

// "ＭＳ 明朝" in code page 932.
const char *const TextChip::kDefaultFace = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

// The spec pointers must be null before reset, which deletes them. The four word colours get their
// start values here, since reset does not touch them.
TextChip::TextChip()
    : colour(0, 0, 0, 0xFFFF), colourSpec(nullptr), edgeColour(0, 0, 0, 0xFFFF), shadowColour(0, 0, 0, 0xFFFF),
      underlineColour(0, 0, 0, 0xFFFF), edgeSpec(nullptr), shadowSpec(nullptr), underlineSpec(nullptr)
{
    reset();
}

// Starts from the defaults, so groups not asked for keep default values and the mask keeps every
// bit set. The measured fields are not taken; they stay 0 until layout fills them.
TextChip::TextChip(const TextChip &other, int32_t groups) : TextChip()
{
    code = other.code;
    takeGroups(other, groups);
}

TextChip::TextChip(const TextChip &other)
    : colourSpec(nullptr), edgeSpec(nullptr), shadowSpec(nullptr), underlineSpec(nullptr)
{
    *this = other;
}

TextChip &TextChip::operator=(const TextChip &o)
{
    if (this == &o)
        return *this;
    ColorSpec *specs[4] = {cloneSpec(o.colourSpec), cloneSpec(o.edgeSpec), cloneSpec(o.shadowSpec),
                           cloneSpec(o.underlineSpec)};
    deleteSpecs();
    code = o.code;
    opacity = o.opacity;
    colour = o.colour;
    colourSpec = specs[0];
    italic = o.italic;
    face = o.face;
    size = o.size;
    charSpace = o.charSpace;
    glyphHeight = o.glyphHeight;
    advance = o.advance;
    ascent = o.ascent;
    descent = o.descent;
    rowHeight = o.rowHeight;
    spacing = o.spacing;
    leading = o.leading;
    fontBody = o.fontBody;
    bold = o.bold;
    boldAmount = o.boldAmount;
    underline = o.underline;
    underlineWidth = o.underlineWidth;
    underlineStyle = o.underlineStyle;
    edge = o.edge;
    edgeWidth = o.edgeWidth;
    shadow = o.shadow;
    shadowX = o.shadowX;
    shadowY = o.shadowY;
    shadowStyle = o.shadowStyle;
    edgeColour = o.edgeColour;
    shadowColour = o.shadowColour;
    underlineColour = o.underlineColour;
    edgeSpec = specs[1];
    shadowSpec = specs[2];
    underlineSpec = specs[3];
    mask = o.mask;
    alignCode = o.alignCode;
    return *this;
}

TextChip::~TextChip() { deleteSpecs(); }

void TextChip::deleteSpecs()
{
    delete colourSpec;
    delete edgeSpec;
    delete shadowSpec;
    delete underlineSpec;
    colourSpec = edgeSpec = shadowSpec = underlineSpec = nullptr;
}

void TextChip::reset()
{
    deleteSpecs();
    code = 0;
    opacity = 0xFFFF;
    italic = 0;
    face.set(kDefaultFace);
    size = 15.0f;
    charSpace = 0;
    glyphHeight = advance = ascent = descent = rowHeight = 0;
    spacing = 0;
    leading = 0;
    fontBody = 1;
    bold = 0;
    boldAmount = 0;
    underline = 0;
    underlineWidth = 0;
    underlineStyle = 0;
    edge = 0;
    edgeWidth = 0;
    shadow = 0;
    shadowX = shadowY = 0;
    shadowStyle = 0;
    mask = -1;
    alignCode = 1;
}

void TextChip::setColourSpec(ColorSpec *spec)
{
    // Takes ownership of spec, which may be null. It must not be the one already held, since that
    // is freed first.
    delete colourSpec;
    colourSpec = spec;
}

// Copies values only: the mask, code and measured fields of this record stay as they are. Specs
// are cloned, so the two records do not come to share one.
void TextChip::takeGroups(const TextChip &o, int32_t groups)
{
    if (groups & GroupColour) {
        colour = o.colour;
        replaceSpec(colourSpec, o.colourSpec);
    }
    if (groups & GroupOpacity)
        opacity = o.opacity;
    if (groups & GroupItalic)
        italic = o.italic;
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
        underlineStyle = o.underlineStyle;
        underlineColour = o.underlineColour;
        replaceSpec(underlineSpec, o.underlineSpec);
    }
    if (groups & GroupEdge) {
        edge = o.edge;
        edgeWidth = o.edgeWidth;
        edgeColour = o.edgeColour;
        replaceSpec(edgeSpec, o.edgeSpec);
    }
    if (groups & GroupShadow) {
        shadow = o.shadow;
        shadowX = o.shadowX;
        shadowY = o.shadowY;
        shadowStyle = o.shadowStyle;
        shadowColour = o.shadowColour;
        replaceSpec(shadowSpec, o.shadowSpec);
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
    // The mask of other chooses the groups, and this record's mask is left alone. With only
    // GroupSize and GroupBold set in it, size, bold and boldAmount change and nothing else does.
    if (this != &other)
        takeGroups(other, other.mask);
}

bool TextChip::colourEquals(const ColorSpec *a, const ColorSpec *b, const WRGBColor &ca, const WRGBColor &cb)
{
    // Specs decide when both sides have one, the words only when neither has. One side with a spec
    // and one without are unequal even if their words agree.
    if (a && b)
        return *a == *b;
    if (a || b)
        return false;
    return sameWords(ca, cb);
}

void TextChip::intersect(const TextChip &o)
{
    // A group survives only if both masks give it and the compared values agree. Bits are only
    // cleared, so repeated calls can narrow a result over many records. The values stay as they
    // were, and those of a cleared group no longer speak for both.
    mask &= o.mask;
    auto clearIf = [this](int32_t group, bool differ) {
        if ((mask & group) && differ)
            mask &= ~group;
    };
    clearIf(GroupColour, !colourEquals(colourSpec, o.colourSpec, colour, o.colour));
    clearIf(GroupOpacity, opacity != o.opacity);
    clearIf(GroupItalic, italic != o.italic);
    clearIf(GroupFace, !sameFace(face, o.face));
    clearIf(GroupSize, size != o.size);
    clearIf(GroupCharSpace, charSpace != o.charSpace);
    clearIf(GroupBold, bold != o.bold || boldAmount != o.boldAmount);
    clearIf(GroupUnderline, underline != o.underline || underlineWidth != o.underlineWidth ||
                                underlineStyle != o.underlineStyle ||
                                !colourEquals(underlineSpec, o.underlineSpec, underlineColour, o.underlineColour));
    clearIf(GroupEdge, edge != o.edge || edgeWidth != o.edgeWidth ||
                           !colourEquals(edgeSpec, o.edgeSpec, edgeColour, o.edgeColour));
    // The shadow's style is not compared.
    clearIf(GroupShadow, shadow != o.shadow || shadowX != o.shadowX || shadowY != o.shadowY ||
                             !colourEquals(shadowSpec, o.shadowSpec, shadowColour, o.shadowColour));
    clearIf(GroupLeading, leading != o.leading);
    clearIf(GroupFontBody, fontBody != o.fontBody);
    clearIf(GroupAlign, alignCode != o.alignCode);
}

bool TextChip::equals(const TextChip &o) const
{
    // Once the masks are equal, testing this one covers both. Groups outside it may differ freely,
    // and the measured fields are not looked at.
    if (code != o.code || mask != o.mask)
        return false;
    auto differs = [this](int32_t group, bool differ) { return (mask & group) && differ; };
    return !(differs(GroupColour, !colourEquals(colourSpec, o.colourSpec, colour, o.colour)) ||
             differs(GroupOpacity, opacity != o.opacity) || differs(GroupItalic, italic != o.italic) ||
             differs(GroupFace, !sameFace(face, o.face)) || differs(GroupSize, size != o.size) ||
             differs(GroupCharSpace, charSpace != o.charSpace) ||
             differs(GroupBold, bold != o.bold || boldAmount != o.boldAmount) ||
             // Underline without its style, shadow without its y offset.
             differs(GroupUnderline,
                     underline != o.underline || underlineWidth != o.underlineWidth ||
                         !colourEquals(underlineSpec, o.underlineSpec, underlineColour, o.underlineColour)) ||
             differs(GroupEdge, edge != o.edge || edgeWidth != o.edgeWidth ||
                                    !colourEquals(edgeSpec, o.edgeSpec, edgeColour, o.edgeColour)) ||
             differs(GroupShadow, shadow != o.shadow || shadowX != o.shadowX || shadowStyle != o.shadowStyle ||
                                      !colourEquals(shadowSpec, o.shadowSpec, shadowColour, o.shadowColour)) ||
             differs(GroupLeading, leading != o.leading) || differs(GroupFontBody, fontBody != o.fontBody) ||
             differs(GroupAlign, alignCode != o.alignCode));
}

// ---- record arrays ---------------------------------------------------------

namespace {

// A position of the text: negative means the end; beyond the end is the end.
int position(const TextChipArray &text, int p) { return p < 0 || p > text.count ? text.count : p; }

} // namespace

void copyMasked(TextChipArray &dst, const TextChipArray &source, int32_t groups)
{
    // Empties dst before source is read, so the two must be different arrays.
    removeRange(dst, 0, dst.count);
    dst.reserve(source.count);
    for (int i = 0; i < source.count; ++i)
        dst.append(TextChip(source[i], groups));
}

void layout(TextChipArray &text, float sizeScale, float spaceScale)
{
    GlyphCache &cache = GlyphCache::instance();
    for (int i = 0; i < text.count; ++i) {
        TextChip &c = text[i];
        const int32_t pixels = truncToInt(sizeScale * c.size);
        GlyphCache::Entry *e = cache.find(c.face, pixels, c.bold != 0, c.italic != 0);
        const int32_t adv = cache.advance(e, c.code);
        int32_t s = truncToInt(spaceScale * c.charSpace);
        // Negative spacing takes back at most 80 per cent of the advance.
        if (s < 0) {
            // With an advance of 20 the limit is 8 * 20 / 10 = 16, so a spacing of -18 becomes -16
            // and -5 stays.
            const int32_t limit = (8 * adv) / 10;
            s = -(-s < limit ? -s : limit);
        }
        c.glyphHeight = e->height;
        // The advance is kept without the spacing, which goes in its own field; advanceUpTo
        // therefore adds up bare advances.
        c.advance = adv;
        c.ascent = e->ascent;
        c.descent = e->descent;
        c.rowHeight = e->height;
        c.spacing = static_cast<float>(s);
    }
}

int32_t maxHeight(const TextChipArray &text)
{
    int32_t h = 0;
    for (int i = 0; i < text.count; ++i)
        if (text[i].glyphHeight > h)
            h = text[i].glyphHeight;
    return h;
}

TmpPoint<int> advanceUpTo(const TextChipArray &text, int n)
{
    const int end = n < 0 || n > text.count ? text.count : n;
    int sum = 0;
    for (int i = 0; i < end; ++i)
        sum += text[i].advance;
    return TmpPoint<int>(sum, 0);
}

void removeRange(TextChipArray &text, int a, int b)
{
    a = position(text, a);
    b = position(text, b);
    // The bounds may come in either order: in a longer text 5 and 2 remove records 2 to 4, and 2
    // and -1 remove everything from 2 on.
    const int from = a < b ? a : b, to = a < b ? b : a;
    if (from == to)
        return;
    // Destroyed by hand to free the specs. removeAt then has to close the gap without destroying
    // or assigning to these records again.
    for (int i = from; i < to; ++i)
        text[i].~TextChip();
    text.removeAt(from, to - from);
}

void rangeAttr(const TextChipArray &text, int a, int b, TextChip &out)
{
    a = position(text, a);
    b = position(text, b);
    if (a != b) {
        const int from = a < b ? a : b, to = a < b ? b : a;
        out = text[from];
        for (int i = from + 1; i < to; ++i)
            out.intersect(text[i]);
    } else {
        // With no range, the record before the position is taken, so position 3 gives record 2;
        // position 0 gives the first record, and empty text the defaults.
        if (text.count == 0)
            out = TextChip();
        else
            out = text[a > 0 ? a - 1 : 0];
        out.mask = -1;
    }
    out.code = 0;
}

void applyRange(TextChipArray &text, int a, int b, const TextChip &set)
{
    a = position(text, a);
    b = position(text, b);
    const int from = a < b ? a : b, to = a < b ? b : a;
    for (int i = from; i < to; ++i)
        text[i].applySet(set);
}

// ---- glyph-width cache -------------------------------------------------

GlyphCache &GlyphCache::instance()
{
    static GlyphCache cache;
    return cache;
}

GlyphCache::~GlyphCache() { clear(); }

void GlyphCache::clear()
{
    for (Entry *&e : entries_) {
        delete e;
        e = nullptr;
    }
}

GlyphCache::Entry *GlyphCache::find(const String &face, int32_t pixelSize, bool bold, bool italic)
{
    for (int i = 0; i < kEntries; ++i) {
        Entry *e = entries_[i];
        if (!e || e->pixelSize != pixelSize || e->bold != bold || e->italic != italic)
            continue;
        // Faces match exactly: case counts, and an absent face matches only
        // an absent one.
        if (face.isEmpty() != e->face.isEmpty() ||
            (!face.isEmpty() && std::strcmp(face.c_str(), e->face.c_str()) != 0))
            continue;
        // A hit near the front stays where it is. One farther back moves to slot 0: for a promoted
        // i = 5 the memmove shifts slots 0 to 4 into 1 to 5, covering the slot e came from.
        if (i + 1 >= kPromoteFrom) {
            std::memmove(entries_ + 1, entries_, sizeof(Entry *) * static_cast<size_t>(i));
            entries_[0] = e;
        }
        return e;
    }
    Entry *e = new Entry;
    e->face = face;
    e->pixelSize = pixelSize;
    e->bold = bold;
    e->italic = italic;
    // A miss drops the last entry to make room, so an Entry pointer from an earlier call may
    // dangle after this one. layout is done with each entry before it asks for the next.
    delete entries_[kEntries - 1];
    std::memmove(entries_ + 1, entries_, sizeof(Entry *) * (kEntries - 1));
    entries_[0] = e;
    QZGlobal::selectFont(face.isEmpty() ? nullptr : face.c_str(), pixelSize, italic, 1, bold);
    TextMetrics m{0, 0, 0};
    if (QZGlobal::getTextMetrics(&m)) {
        e->height = m.height;
        e->ascent = m.ascent;
        e->descent = m.descent;
    }
    return e;
}

int32_t GlyphCache::advance(Entry *e, uint16_t code)
{
    // Both bytes of the code choose the bucket: 0x82A0 + 0x82 = 0x8322, and its low byte 0x22 is
    // bucket 34.
    Place *bucket = e->buckets[(code + (code >> 8)) & 255];
    // New places go in at the front, so the first code of 0 marks the end of the used ones.
    for (int k = 0; k < 4 && bucket[k].code != 0; ++k)
        if (bucket[k].code == code)
            return bucket[k].advance;
    // A hit in find selects no font, so the one now selected may belong to another entry and has
    // to be set again before measuring.
    QZGlobal::selectFont(e->face.isEmpty() ? nullptr : e->face.c_str(), e->pixelSize, e->italic != 0, 1,
                         e->bold != 0);
    int cell = 0;
    QZGlobal::getGlyphBitmap(code, nullptr, nullptr, nullptr, nullptr, nullptr, &cell);
    // Moves three places back by one and drops the fourth, the oldest, since hits do not reorder
    // the bucket.
    std::memmove(bucket + 1, bucket, sizeof(Place) * 3);
    bucket[0].code = code;
    bucket[0].advance = static_cast<int16_t>(cell);
    return bucket[0].advance;
}

} // namespace FStroke
} // namespace QZ
