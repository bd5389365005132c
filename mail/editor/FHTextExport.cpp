// The export of a decorated text: plain text, the HTML page with its mail
// parts, and the reduced page for i-mode phones. Everything is Shift-JIS;
// conversion to the mail's character set is the MIME writer's.
#include "mail/editor/FHText.h"

#include "framework/core/Sjis.h"
#include "framework/core/StringBuilder.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/MailPart.h"

#include <cstdio>
#include <cstring>
#include <vector>

using QZ::String;
using QZ::StringBuilder;

namespace {

// One byte of page text: < > & and the space as entities.
inline void putEscaped(StringBuilder &out, unsigned char byte)
{
    switch (byte) {
    case '<': out.put("&lt;", 4); break;
    case '>': out.put("&gt;", 4); break;
    case ' ': out.put("&nbsp;", 6); break;
    case '&': out.put("&amp;", 5); break;
    default: out.put(static_cast<char>(byte));
    }
}

// A stored text that goes into an attribute value: "&", the double quote
// and "<" as entities, so that it stays one value of one tag.
void putAttributeValue(StringBuilder &out, const String &value)
{
    for (const char *p = value.c_str(); *p; ++p) {
        switch (*p) {
        case '&': out.put("&amp;", 5); break;
        case '"': out.put("&quot;", 6); break;
        case '<': out.put("&lt;", 4); break;
        default: out.put(*p);
        }
    }
}

void putNumber(StringBuilder &out, long n)
{
    char text[24];
    const int k = std::snprintf(text, sizeof text, "%ld", n);
    out.put(text, static_cast<size_t>(k));
}

// COLORREF 0x00BBGGRR as 0xRRGGBB.
int32_t rgbOf(int32_t colorref)
{
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// The start and end tags of one run's attribute.
void inlineTags(const FHText::Attr *a, StringBuilder &start, String &end)
{
    static const struct {
        uint8_t FHText::Attr::*flag;
        const char *open, *close;
    } flags[] = {
        {&FHText::Attr::bold, "<B>", "</B>"},         {&FHText::Attr::italic, "<I>", "</I>"},
        {&FHText::Attr::strike, "<S>", "</S>"},       {&FHText::Attr::underline, "<U>", "</U>"},
        {&FHText::Attr::blink, "<BLINK>", "</BLINK>"},
    };
    // End tags close in the reverse order: each goes in front of the others.
    const char *closes[8];
    int n = 0;
    for (const auto &f : flags)
        if (a->*f.flag) {
            start.put(f.open);
            closes[n++] = f.close;
        }
    if (!a->link.isEmpty()) {
        start.put("<A HREF=\"");
        putAttributeValue(start, a->link);
        start.put("\" target=\"_blank\">");
        closes[n++] = "</A>";
    }
    if (!a->mailto.isEmpty()) {
        start.put("<A HREF=\"mailto:");
        putAttributeValue(start, a->mailto);
        start.put("\">");
        closes[n++] = "</A>";
    }
    const bool colour = a->red || a->green || a->blue;
    if (colour || !a->face.isEmpty() || a->size != 0) {
        start.put("<FONT");
        if (colour)
            start.put(FHText::colorAttr("COLOR", a->red * 65536 + a->green * 256 + a->blue));
        if (!a->face.isEmpty()) {
            start.put(" face=\"");
            putAttributeValue(start, a->face);
            start.put('"');
        }
        if (a->size != 0) {
            start.put(" SIZE=\"");
            putNumber(start, a->size + 3L);
            start.put('"');
        }
        start.put('>');
        closes[n++] = "</FONT>";
    }
    StringBuilder e;
    while (n > 0)
        e.put(closes[--n]);
    end = e.take();
}

// The page's form: the HTML 4.0 page or the reduced page for phones.
struct PageForm {
    bool mobile;
    const char *emptyParagraph;
    const char *rule;
};
const PageForm htmlForm{false, "<BR>\n", "<HR>\n"};
const PageForm mobileForm{true, "&nbsp;<p>\n", "<HR>"};

const char *const marqueeAttributes[] = {
    "",                                     // 4
    "direction =\"right\"",                 // 5
    "direction =\"up\"",                    // 6
    "direction =\"down\"",                  // 7
    "behavior=\"slide\"",                   // 8
    "direction =\"right\" behavior=\"slide\"", // 9
    "direction =\"up\" behavior=\"slide\"",    // 10
    "direction =\"down\" behavior=\"slide\"",  // 11
    "behavior=\"alternate\"",               // 12
    "direction =\"up\" behavior=\"alternate\"", // 13
};

// A paragraph's start and end texts by its kind. A marquee's element goes
// inside the DIV, around the same segment.
void paragraphTexts(const PageForm &form, int kind, StringBuilder &start, StringBuilder &end)
{
    if (form.mobile) {
        start.put(kind == FHText::KindCentre ? "<p align=\"CENTER\">" : kind == FHText::KindRight ? "<p align=\"RIGHT\">" : "<p>");
        end.put("</p>\n");
        return;
    }
    start.put(kind == FHText::KindCentre ? "<DIV align=\"CENTER\">" : kind == FHText::KindRight ? "<DIV align=\"RIGHT\">" : "<DIV>");
    if (kind >= FHText::KindMarquee) {
        start.put("<MARQUEE ");
        start.put(kind <= FHText::KindLastMarquee ? marqueeAttributes[kind - FHText::KindMarquee] : "");
        start.put('>');
        end.put("</MARQUEE>\n");
    }
    end.put("</DIV>\n");
}

// The walk over the items that both pages make: runs of one attribute
// wrapped in its tags, segments of a paragraph between rules. The
// paragraph's segments lie in one buffer; a run without an attribute goes
// straight into the current segment.
class PageWalk {
public:
    PageWalk(const PageForm &form, StringBuilder &page) : form(form), page(page), current(nullptr), segmentStart(0) {}

    // Step 6.1: a new attribute wraps what the run holds in the old one's
    // tags, even when the run is empty.
    void attribute(const FHText::Attr *a)
    {
        if (a == current)
            return;
        wrapRun(current);
        current = a;
    }
    void paragraphEnd(int kind, const FHText::Attr *a)
    {
        if (run.size())
            wrapRun(a);
        endSegment();
        if (spans.empty()) {
            page.put(form.emptyParagraph);
        } else {
            StringBuilder start, end;
            paragraphTexts(form, kind, start, end);
            for (const Span &s : spans) {
                if (!s.literal)
                    page.put(start.data(), start.size());
                page.put(paragraph.data() + s.start, s.length);
                if (!s.literal)
                    page.put(end.data(), end.size());
            }
        }
        paragraph.clear();
        spans.clear();
        segmentStart = 0;
        current = nullptr;
    }
    void rule(const FHText::Attr *a)
    {
        if (run.size())
            wrapRun(a);
        endSegment();
        const size_t at = paragraph.size();
        paragraph.put(form.rule);
        spans.push_back(Span{true, at, paragraph.size() - at});
        segmentStart = paragraph.size();
    }
    void character(unsigned code)
    {
        StringBuilder &out = text();
        if (code < 256) {
            // Most characters are themselves: only four take the call.
            if (code == '<' || code == '>' || code == ' ' || code == '&')
                putEscaped(out, static_cast<unsigned char>(code));
            else
                out.put(static_cast<char>(code));
        } else {
            out.put(static_cast<char>(code >> 8));
            out.put(static_cast<char>(code));
        }
    }
    void field(const char *value)
    {
        if (!value)
            return;
        StringBuilder &out = text();
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(value); *p; ++p) {
            if (QZ::isSjisLeadByte(*p) && p[1]) {
                out.put(static_cast<char>(p[0]));
                out.put(static_cast<char>(p[1]));
                ++p;
            } else {
                putEscaped(out, *p);
            }
        }
    }
    // Where the current run's text goes.
    StringBuilder &text() { return current ? run : paragraph; }

    // One item with its attribute, and its share of the text part when
    // there is one (pictographs stay out of it); false for a picture,
    // which is the page's own.
    bool item(const FHText::Attr *a, const FHText::Cont *c, StringBuilder *textPart)
    {
        attribute(a);
        switch (c->getType()) {
        case FHText::Cont::TypeCR:
            if (textPart)
                textPart->put('\n');
            [[fallthrough]];
        case FHText::Cont::TypeEOT:
            paragraphEnd(static_cast<const FHText::ContSentence *>(c)->kind, a);
            return true;
        case FHText::Cont::TypeHR:
            rule(a);
            return true;
        case FHText::Cont::TypeCode: {
            const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
            if (textPart) {
                if (code >= 256)
                    textPart->put(static_cast<char>(code >> 8));
                textPart->put(static_cast<char>(code));
            }
            character(code);
            return true;
        }
        case FHText::Cont::TypeIModeChar:
            character(static_cast<const FHText::ContCode *>(c)->code);
            return true;
        case FHText::Cont::TypeField: {
            const char *shown = static_cast<const FHText::ContField *>(c)->displayText();
            if (textPart)
                textPart->put(shown);
            field(shown);
            return true;
        }
        case FHText::Cont::TypeBitmap:
            return false;
        default:
            return true;
        }
    }

private:
    struct Span {
        bool literal;
        size_t start, length;
    };

    void wrapRun(const FHText::Attr *a)
    {
        if (!a)
            return; // its text is in the segment already
        StringBuilder start;
        String end;
        inlineTags(a, start, end);
        paragraph.put(start.data(), start.size());
        paragraph.put(run.data(), run.size());
        paragraph.put(end);
        run.clear();
    }
    void endSegment()
    {
        if (paragraph.size() > segmentStart)
            spans.push_back(Span{false, segmentStart, paragraph.size() - segmentStart});
        segmentStart = paragraph.size();
    }

    const PageForm &form;
    StringBuilder &page;
    const FHText::Attr *current;
    StringBuilder run, paragraph;
    std::vector<Span> spans;
    size_t segmentStart;
};

// A text part's data: the text and its terminating zero, in one copy.
void setPartText(MailPart &part, StringBuilder &text)
{
    text.put('\0');
    part.setBytes(text.data(), static_cast<int>(text.size()));
}

// The plain text of the items, after prefix and before suffix.
void writePlainText(const FHText &doc, StringBuilder &out, const char *prefix, const char *suffix,
                    bool withPictographs)
{
    out.put(prefix);
    for (const FHText::Pair *p : doc.items) {
        const FHText::Cont *c = p->item;
        switch (c->getType()) {
        case FHText::Cont::TypeCR:
            out.put('\n');
            break;
        case FHText::Cont::TypeIModeChar:
            if (!withPictographs)
                break;
            [[fallthrough]]; // written as its code
        case FHText::Cont::TypeCode: {
            const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
            if (code >= 256)
                out.put(static_cast<char>(code >> 8));
            out.put(static_cast<char>(code));
            break;
        }
        case FHText::Cont::TypeField:
            out.put(static_cast<const FHText::ContField *>(c)->displayText());
            break;
        default:
            break;
        }
    }
    out.put(suffix);
}

} // namespace

String FHText::colorAttr(const char *name, int32_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %s=\"#%06x\"", name ? name : "", static_cast<unsigned>(value) & 0xFFFFFFu);
    return String(text);
}

void FHText::escapeHtml(StringBuilder &out, unsigned char byte) { putEscaped(out, byte); }

String FHText::writeInlineTags(const Attr *attr, const char *text)
{
    if (!attr)
        return String(text);
    StringBuilder out;
    String end;
    inlineTags(attr, out, end);
    out.put(text);
    out.put(end);
    return out.take();
}

String FHText::toPlainText(const char *prefix, const char *suffix, bool withPictographs) const
{
    StringBuilder out(static_cast<size_t>(items.count) * 2 + 16);
    writePlainText(*this, out, prefix, suffix, withPictographs);
    return out.take();
}

void FHText::toHtml(QZ::Array<MailPart> &parts, bool fileMode, const char *htmlBefore, const char *htmlAfter,
                    const char *textPrefix, const char *textSuffix, const char *tableWidth) const
{
    // About seven bytes of page for a character: its escape and its run's tags.
    StringBuilder page(static_cast<size_t>(items.count) * 8 + 512);
    page.put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML><HEAD></HEAD>\n");
    const bool wrapper = htmlBefore || htmlAfter;
    if (!wrapper) {
        page.put("<BODY");
    } else {
        page.put("<BODY>\n");
        page.put(htmlBefore);
        if (!tableWidth) {
            page.put("<TABLE><TR><TD ");
        } else if (std::strcmp(tableWidth, "100%") == 0) {
            page.put("<TABLE width=\"100%\"><TR><TD ");
        } else {
            page.put("<TABLE><TR><TD WIDTH=");
            page.put(tableWidth);
            page.put(' ');
        }
    }

    int counter = 10000;
    const int textPart = appendMailPart(parts);
    parts[textPart].type = MailPart::PlainText;
    // The text part is written in the same walk as the page.
    StringBuilder text(static_cast<size_t>(items.count) * 2 + 16);
    text.put(textPrefix);
    const int pagePart = appendMailPart(parts);

    if (background) {
        counter = 10001;
        const int n = appendMailPart(parts);
        background->toMailPart(parts[n], "10000");
        page.put(" background=\"");
        if (fileMode) {
            page.put("10000");
            page.put(background->extension());
        } else {
            page.put("cid:10000");
        }
        page.put('"');
    } else if (backgroundColor >= 0) {
        page.put(colorAttr("bgcolor", rgbOf(backgroundColor)));
    }
    const struct {
        const char *name;
        int32_t value;
    } colours[] = {{"text", textColor}, {"link", linkColor}, {"alink", alinkColor}, {"vlink", vlinkColor}};
    for (const auto &c : colours)
        if (c.value >= 0)
            page.put(colorAttr(c.name, c.value));
    page.put(">\n");

    PageWalk walk(htmlForm, page);
    for (const Pair *p : items) {
        if (walk.item(p->attr, p->item, &text))
            continue;
        ContBitmap *picture = static_cast<ContBitmap *>(p->item);
        const int id = counter++;
        char name[16];
        std::snprintf(name, sizeof name, "%d", id);
        const int n = appendMailPart(parts);
        picture->toMailPart(parts[n], name);
        StringBuilder &run = walk.text();
        run.put("<IMG SRC=\"");
        if (fileMode) {
            run.put(name);
            run.put(picture->extension());
        } else {
            run.put("cid:");
            run.put(name);
        }
        run.put('"');
        run.put(picture->align == ContBitmap::AlignTop      ? " ALIGN=\"TOP\""
                : picture->align == ContBitmap::AlignMiddle ? " ALIGN=\"MIDDLE\""
                                                            : " ALIGN=\"BOTTOM\"");
        run.put(" width=\"");
        putNumber(run, parts[n].width);
        run.put("\" height=\"");
        putNumber(run, parts[n].height);
        run.put("\">\n");
    }
    text.put(textSuffix);
    setPartText(parts[textPart], text);
    if (wrapper) {
        page.put("</TD></TR></TABLE>\n");
        page.put(htmlAfter);
    }
    page.put("\n</BODY></HTML>\n");
    parts[pagePart].type = MailPart::Html;
    setPartText(parts[pagePart], page);
}

String FHText::toMobileHtml() const
{
    StringBuilder page(static_cast<size_t>(items.count) * 4 + 64);
    page.put("<X</XPLAINTEXT><BODY");
    if (backgroundColor >= 0)
        page.put(colorAttr(" bgcolor", rgbOf(backgroundColor))); // the name carries its own space
    page.put('>');
    PageWalk walk(mobileForm, page);
    for (const Pair *p : items)
        walk.item(p->attr, p->item, nullptr); // pictures have no place on the reduced page
    page.put("</BODY>");
    return page.take();
}
