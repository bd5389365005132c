// Line layout: one line at a time, measured through the width cache and the
// text measure; a line may break between any two items, an element never
// wraps inside.
#include "framework/core/Sjis.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextLine.h"
#include "mail/editor/TextMeasure.h"

#include <algorithm>
#include <cstring>
#include <string>

// ---- Lines -----------------------------------------------------------------

void FHText::Line::clear()
{
    start = end = 0;
    kind = KindLeft;
    endMarkWidth = width = 0;
    ascent = kMinAscent;
    descent = 0;
    topImageHeight = middleImageHeight = bottomImageHeight = 0;
    elements.clear();
}

// The height needed above the baseline. A middle-aligned picture is centred on half the text's
// ascent: with a picture of 60 and an ascent of 20, 60 / 2 + 20 / 2 gives 40 here, and lineDescent
// gives 30 - 10 = 20, together the picture's 60.
int FHText::Line::lineAscent() const
{
    return std::max({bottomImageHeight, ascent, middleImageHeight / 2 + ascent / 2});
}

// A top-aligned picture hangs from the top of the text, so only what passes the ascent counts: a
// height of 50 with an ascent of 20 needs 30 below the baseline.
int FHText::Line::lineDescent() const
{
    return std::max({descent, topImageHeight - ascent, middleImageHeight / 2 - ascent / 2});
}

// The width includes the end mark, so adding endMarkWidth back aligns the visible part alone. With
// a page of 200, a width of 110 and a mark of 10, a centred line starts at 50 and a right-aligned
// one at 100, its mark lying from 200 to 210.
int FHText::Line::alignOffset(int pageWidth) const
{
    if (kind == KindCentre)
        return (endMarkWidth + pageWidth - width) / 2;
    if (kind == KindRight)
        return endMarkWidth + pageWidth - width;
    return 0;
}

// ---- The width cache -------------------------------------------------------

bool FHText::WidthCache::Entry::lookup(unsigned code, int *width) const
{
    const Slot *bucket = slots[bucketOf(code)];
    // Insertion fills a bucket from the front, so the first empty slot ends the search.
    for (int k = 0; k < 4 && bucket[k].code; ++k)
        if (bucket[k].code == static_cast<uint16_t>(code)) {
            *width = bucket[k].width;
            return true;
        }
    return false;
}

// Does not look for the code first: widthOf calls it only after a miss, which keeps a code from
// taking two slots.
void FHText::WidthCache::Entry::insert(unsigned code, int width)
{
    Slot *bucket = slots[bucketOf(code)];
    std::memmove(bucket + 1, bucket, sizeof(Slot) * 3);
    bucket[0] = Slot{static_cast<uint16_t>(code), static_cast<uint16_t>(width)};
}

FHText::WidthCache::~WidthCache() { clear(); }

FHText::WidthCache &FHText::WidthCache::cache()
{
    static WidthCache c;
    return c;
}

// Frees the entries themselves, so a pointer got from find must not be used afterwards.
void FHText::WidthCache::clear()
{
    for (Entry *e : entries_)
        delete e;
    entries_.clear();
}

FHText::WidthCache::Entry *FHText::WidthCache::find(const char *face, int pixelHeight, bool bold, bool italic)
{
    const uint8_t b = bold ? 1 : 0, i = italic ? 1 : 0;
    for (size_t k = 0; k < entries_.size(); ++k) {
        Entry *e = entries_[k];
        if (e->bold != b || e->italic != i || e->pixelHeight != pixelHeight || std::strcmp(e->face.c_str(), face) != 0)
            continue;
        // A hit at position 40 moves to the front and shifts positions 0 to 39 down by one; hits
        // near the front leave the order alone.
        if (k > static_cast<size_t>(kSteady)) {
            entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(k));
            entries_.insert(entries_.begin(), e);
        }
        return e;
    }
    // Eviction comes before the insertion, so the list never passes kEntries. It also ends the
    // life of any pointer still held to the dropped entry.
    if (entries_.size() >= static_cast<size_t>(kEntries)) {
        delete entries_.back();
        entries_.pop_back();
    }
    Entry *e = new Entry;
    e->bold = b;
    e->italic = i;
    e->pixelHeight = pixelHeight;
    e->face = QZ::String(face);
    entries_.insert(entries_.begin(), e);
    return e;
}

// ---- Layout ----------------------------------------------------------------

namespace {

// The font in use while a line is laid out.
struct CurrentFont {
    bool set = false;
    std::string face;
    int height = 0;
    uint8_t bold = 0, italic = 0;
    FHText::WidthCache::Entry *entry = nullptr;
    int ascent = 0, descent = 0, average = 0;

    // Selects the font of the item's effective attribute when it differs.
    void choose(const FHText::Attr *attr)
    {
        // The item's attribute is laid over a default one, so an item without an attribute is
        // measured in the default font.
        FHText::Attr eff;
        eff.mask = FHText::Attr::All;
        if (attr)
            eff.overlay(*attr);
        const FHText::Attr::FontSpec spec = eff.font();
        // Only what selects a font is compared, so neighbours differing in colour or link alone
        // cause no new selection.
        if (set && face == spec.face && height == spec.height && bold == eff.bold && italic == eff.italic)
            return;
        set = true;
        face = spec.face;
        height = spec.height;
        bold = eff.bold;
        italic = eff.italic;
        TextMeasure *m = TextMeasure::current();
        m->selectFont(spec);
        m->metrics(&ascent, &descent, &average);
        entry = FHText::WidthCache::cache().find(spec.face, height, bold != 0, italic != 0);
    }

    // Needs choose to have run, since entry is null before that. A width the measure can't give
    // becomes the font's average and is cached like a measured one.
    int widthOf(unsigned code)
    {
        int w = 0;
        if (entry->lookup(code, &w))
            return w;
        if (!TextMeasure::current()->advance(code, &w))
            w = average;
        entry->insert(code, w);
        return w;
    }
};

} // namespace

// Lays out items from start until one doesn't fit, a paragraph ends or a rule is placed. The
// result is the index where the next line starts, or -1 when start is outside the document.
int FHText::layoutLine(int start, Line &line, int pageWidth) const
{
    line.clear();
    const int n = items.count;
    if (start < 0 || start >= n) {
        line.start = line.end = start;
        return -1;
    }
    CurrentFont font;
    int x = 0;
    int i = start;
    bool endedWithParagraph = false;
    // Whether an element of width w would pass the page's right edge.
    auto wraps = [&](int w) { return !line.elements.empty() && pageWidth > 0 && x + w >= pageWidth; };
    auto append = [&](Pair *p, int w, int asc, int desc) {
        // Takes the current i and x, so it must run before either is advanced.
        line.elements.push_back(Line::Element{p, i, x, w, asc, desc, 0, {}});
    };

    for (; i < n; ++i) {
        Pair *p = items.items[i];
        const Cont *c = p->item;
        const int type = c->getType();
        font.choose(p->attr);
        if (type == Cont::TypeCode || type == Cont::TypeIModeChar) {
            const bool pict = type == Cont::TypeIModeChar;
            const int w = pict ? 16 : font.widthOf(static_cast<const ContCode *>(c)->code);
            const int asc = pict ? 16 : font.ascent, desc = pict ? 0 : font.descent;
            if (wraps(w))
                break;
            append(p, w, asc, desc);
            line.ascent = std::max(line.ascent, asc);
            line.descent = std::max(line.descent, desc);
            x += w;
        } else if (type == Cont::TypeField) {
            const char *text = static_cast<const ContField *>(c)->displayText();
            // An empty field gets no element but stays within start and end, so an element's place
            // in the line can't stand in for its item index.
            if (!text || !*text)
                continue;
            std::vector<int16_t> widths;
            int w = 0;
            for (const unsigned char *q = reinterpret_cast<const unsigned char *>(text); *q;) {
                unsigned code = *q++;
                // A lead byte joins the byte after it, so 0x82 0xA0 is measured as the one code
                // 0x82A0; at the end of the text it is measured alone.
                if (QZ::isSjisLeadByte(static_cast<unsigned char>(code)) && *q)
                    code = (code << 8) | *q++;
                const int cw = font.widthOf(code);
                widths.push_back(static_cast<int16_t>(cw));
                w += cw;
            }
            if (wraps(w))
                break;
            append(p, w, font.ascent, font.descent);
            line.elements.back().fieldWidths = std::move(widths);
            line.ascent = std::max(line.ascent, font.ascent);
            line.descent = std::max(line.descent, font.descent);
            x += w;
        } else if (c->isSentence()) {
            // No wrap test here: the end mark stays on its paragraph's last line even past the
            // edge. The font's metrics still count, which gives an empty paragraph its height.
            append(p, Line::kEndMark, font.ascent, 0);
            line.endMarkWidth = Line::kEndMark;
            line.width = x + Line::kEndMark;
            line.ascent = std::max(line.ascent, font.ascent);
            line.descent = std::max(line.descent, font.descent);
            line.kind = static_cast<const ContSentence *>(c)->kind;
            endedWithParagraph = true;
            ++i;
            break;
        } else if (type == Cont::TypeHR) {
            // A rule has a line to itself. Breaking before i advances leaves it to start the next
            // line.
            if (!line.elements.empty())
                break;
            const int w = std::max(pageWidth, 0);
            append(p, w, Line::kMinAscent, 0);
            line.width = w;
            line.endMarkWidth = 0;
            line.ascent = Line::kMinAscent;
            line.descent = 0;
            ++i;
            x = w;
            break;
        } else if (type == Cont::TypeBitmap) {
            ContBitmap *b = static_cast<ContBitmap *>(p->item);
            const int w = b->displayWidth(), h = b->displayHeight();
            if (wraps(w))
                break;
            // Picture heights are kept apart from line.ascent, which must stay the text's own
            // because the alignment sums measure from it.
            if (b->align == ContBitmap::AlignTop)
                line.topImageHeight = std::max(line.topImageHeight, h);
            else if (b->align == ContBitmap::AlignMiddle)
                line.middleImageHeight = std::max(line.middleImageHeight, h);
            else
                line.bottomImageHeight = std::max(line.bottomImageHeight, h);
            append(p, w, h, 0);
            x += w;
        }
    }
    const bool rule = !line.elements.empty() && line.elements.back().pair->item->getType() == Cont::TypeHR;
    if (!endedWithParagraph && !rule)
        line.width = x;
    line.start = start;
    line.end = i;
    // Alignment is stored on the paragraph's end item, so a line that stops earlier looks ahead
    // for it; without one the line keeps the left alignment set by clear.
    if (!endedWithParagraph) {
        for (int k = line.end; k < n; ++k)
            if (itemAt(k)->isSentence()) {
                line.kind = static_cast<const ContSentence *>(itemAt(k))->kind;
                break;
            }
    }
    // Baselines: the text's; a top-aligned picture's top meets the text's
    // top, a middle-aligned one's centre the centre of the text's ascent.
    const int base = line.lineAscent();
    // Done after the loop because a later item can still raise the line's ascent.
    for (Line::Element &e : line.elements) {
        e.baseline = base;
        if (e.pair->item->getType() != Cont::TypeBitmap)
            continue;
        const int align = static_cast<const ContBitmap *>(e.pair->item)->align;
        if (align == ContBitmap::AlignTop)
            e.baseline = e.ascent + base - line.ascent;
        else if (align == ContBitmap::AlignMiddle)
            e.baseline = base + e.ascent / 2 - line.ascent / 2;
    }
    return line.end;
}
