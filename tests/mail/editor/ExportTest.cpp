/*
 * Builds small documents, exports them as a mail page, as the mobile page and as plain text, and
 * compares the results with exact strings. Most tests go through page(), which calls toHtml and
 * picks the HTML part, and then body(), which cuts off the fixed frame so that a case states just
 * its own markup. The parts come in a fixed order that the tests rely on: plain text, HTML, then
 * the pictures. Texts are compared as bytes, so line ends, attribute order and Shift-JIS
 * characters all count.
 */
#include "framework/core/StringBuilder.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/MailPart.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using QZTest::sjis;

namespace {

// Takes the length from the string and not from the first zero byte, so a stray zero inside an
// export shows up as a difference.
std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

const char head[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML><HEAD></HEAD>\n";

// Appends before the end item.
void add(FHText &doc, const char *text, const FHText::Attr *attr = nullptr)
{
    // A document ends with an end item, so its index is the place for new text. In an empty
    // document the count is 1 and the text goes to 0.
    doc.insertText(doc.itemCount() - 1, text, attr);
}

// Lets an attribute be built in one expression and kept const. The callback must set mask as well,
// because a value without its bit is not exported.
FHText::Attr attr(std::function<void(FHText::Attr &)> set)
{
    FHText::Attr a;
    set(a);
    return a;
}

// Reads up to the terminating zero, which the text parts carry within their data. Picture parts
// may contain zeros and have to be read by their count.
std::string partText(const MailPart &p) { return std::string(static_cast<const char *>(p.data.data)); }

// The page of a mail (not file mode, no wrapper) and its parts.
std::string page(const FHText &doc, QZ::Array<MailPart> *keep = nullptr)
{
    // Parts 0 and 1 are the text and the HTML. Callers that also check pictures pass keep and
    // receive the whole list.
    QZ::Array<MailPart> parts(0, 256);
    doc.toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::string html = partText(parts[1]);
    if (keep)
        keep->appendAll(parts);
    return html;
}

// The body between "<BODY...>\n" and "\n</BODY></HTML>\n".
std::string body(const std::string &html)
{
    // The search for the closing bracket starts at the tag, so attributes of BODY are skipped too.
    // The 2 steps over the bracket and the line end.
    const size_t start = html.find(">\n", html.find("<BODY")) + 2;
    // The line end before the closing tag belongs to the frame. An empty document, written as a BR
    // with two line ends, therefore has a body with one.
    const size_t end = html.rfind("\n</BODY></HTML>\n");
    return html.substr(start, end - start);
}

TEST(Export, PagesOfSmallDocuments)
{
    const FHText::Attr bold = attr([](FHText::Attr &a) {
        a.bold = 1;
        a.mask = FHText::Attr::Bold;
    });
    // Three properties on one run, to fix the nesting: bold outside, then the link, then the font.
    const FHText::Attr red = attr([](FHText::Attr &a) {
        a.bold = 1;
        a.link.set("http://x/");
        a.red = 255;
        a.mask = FHText::Attr::Bold | FHText::Attr::Link | FHText::Attr::Colour;
    });
    const FHText::Attr plain; // no property: a run without tags
    // Sizes are written relative to HTML's normal 3, so 2 becomes 5 and the -2 below becomes 1.
    const FHText::Attr big = attr([](FHText::Attr &a) {
        a.size = 2;
        a.mask = FHText::Attr::Size;
    });
    const FHText::Attr small = attr([](FHText::Attr &a) {
        a.size = -2;
        a.mask = FHText::Attr::Size;
    });
    const FHText::Attr everything = attr([](FHText::Attr &a) {
        a.bold = a.italic = a.strike = a.underline = a.blink = 1;
        a.link.set("l");
        a.mailto.set("m@x");
        a.face.set("F");
        a.blue = 1;
        a.mask = FHText::Attr::All;
    });
    struct Case {
        const char *what;
        std::function<void(FHText &)> build;
        // An empty mobile text skips that comparison, while an empty plain text is a real
        // expectation.
        std::string body, mobile, plain;
    };
    // Each case builds its document from nothing and gives the three exports expected of it.
    const Case cases[] = {
        {"empty", [](FHText &) {}, "<BR>\n", "&nbsp;<p>\n", ""},
        {"a b", [](FHText &d) { add(d, "a b"); }, "<DIV>a&nbsp;b</DIV>\n", "<p>a&nbsp;b</p>\n", "a b"},
        {"abc, a rule, def",
         [](FHText &d) {
             // The rule closes the paragraph before it and opens another after it. Plain text has
             // no sign for a rule, so the two words run together.
             add(d, "abc");
             d.insertHR(d.itemCount() - 1, nullptr);
             add(d, "def");
         },
         "<DIV>abc</DIV>\n<HR>\n<DIV>def</DIV>\n", "<p>abc</p>\n<HR><p>def</p>\n", "abcdef"},
        {"a rule alone", [](FHText &d) { d.insertHR(0, nullptr); }, "<HR>\n", "<HR>", ""},
        {"bold, a link and red", [&](FHText &d) { add(d, "t", &red); },
         "<DIV><B><A HREF=\"http://x/\" target=\"_blank\"><FONT COLOR=\"#ff0000\">t</FONT></A></B></DIV>\n",
         "<p><B><A HREF=\"http://x/\" target=\"_blank\"><FONT COLOR=\"#ff0000\">t</FONT></A></B></p>\n", "t"},
        {"sizes", [&](FHText &d) {
             // Neighbouring runs each close their own tags, even when they differ just in the
             // value of the same tag.
             add(d, "x", &big);
             add(d, "y", &small);
         },
         "<DIV><FONT SIZE=\"5\">x</FONT><FONT SIZE=\"1\">y</FONT></DIV>\n",
         "<p><FONT SIZE=\"5\">x</FONT><FONT SIZE=\"1\">y</FONT></p>\n", "xy"},
        {"every tag", [&](FHText &d) { add(d, "z", &everything); },
         "<DIV><B><I><S><U><BLINK><A HREF=\"l\" target=\"_blank\"><A HREF=\"mailto:m@x\"><FONT COLOR=\"#000001\" "
         "face=\"F\">z</FONT></A></A></BLINK></U></S></I></B></DIV>\n",
         "", "z"},
        {"escapes", [](FHText &d) { add(d, "&\"<>"); }, "<DIV>&amp;\"&lt;&gt;</DIV>\n", "<p>&amp;\"&lt;&gt;</p>\n",
         "&\"<>"},
        {"the tags of the run before a rule around nothing",
         [&](FHText &d) {
             // The rule carries the bold attribute. After it the bold tag is opened again and
             // closed at once, since the next run has no property, which leaves an empty pair
             // before the b.
             add(d, "a", &bold);
             d.insertHR(d.itemCount() - 1, &bold);
             add(d, "b", &plain);
         },
         "<DIV><B>a</B></DIV>\n<HR>\n<DIV><B></B>b</DIV>\n", "<p><B>a</B></p>\n<HR><p><B></B>b</p>\n", "ab"},
        {"two paragraphs, centred and right",
         [](FHText &d) {
             // The items are c at 0, the paragraph end at 1 and r at 2, so one position inside a
             // paragraph is enough to set its kind.
             add(d, "c\rr");
             d.setParagraphKind(0, 0, FHText::KindCentre);
             d.setParagraphKind(2, 2, FHText::KindRight);
         },
         "<DIV align=\"CENTER\">c</DIV>\n<DIV align=\"RIGHT\">r</DIV>\n",
         "<p align=\"CENTER\">c</p>\n<p align=\"RIGHT\">r</p>\n", "c\nr"},
        {"an empty paragraph between", [](FHText &d) { add(d, "a\r\rb"); }, "<DIV>a</DIV>\n<BR>\n<DIV>b</DIV>\n",
         "<p>a</p>\n&nbsp;<p>\n<p>b</p>\n", "a\n\nb"},
        {"marquees",
         [](FHText &d) {
             // The letters are at 0, 2 and 4. Kinds 5 and 13 yield a direction, 13 also the
             // alternating behaviour, and 4 a tag without attributes. The mobile page drops the
             // marquee and keeps the text.
             add(d, "m\rn\ro");
             d.setParagraphKind(0, 0, 5);
             d.setParagraphKind(2, 2, 13);
             d.setParagraphKind(4, 4, 4);
         },
         "<DIV><MARQUEE direction =\"right\">m</MARQUEE>\n</DIV>\n"
         "<DIV><MARQUEE direction =\"up\" behavior=\"alternate\">n</MARQUEE>\n</DIV>\n"
         "<DIV><MARQUEE >o</MARQUEE>\n</DIV>\n",
         "<p>m</p>\n<p>n</p>\n<p>o</p>\n", "m\nn\no"},
        {"fields", [](FHText &d) {
             // The first field has neither name nor value and writes nothing. The second gets its
             // value by name after insertion, and its space is escaped like that of ordinary text.
             d.insertField(0, "", "", "", nullptr);
             d.insertField(1, "name", nullptr, nullptr, nullptr);
             d.setFieldValue("name", "A B");
         },
         "<DIV>A&nbsp;B</DIV>\n", "<p>A&nbsp;B</p>\n", "A B"},
        {"an empty field", [](FHText &d) { d.insertField(0, nullptr, nullptr, nullptr, nullptr); }, "<BR>\n",
         "&nbsp;<p>\n", ""},
    };
    for (const Case &c : cases) {
        FHText doc;
        c.build(doc);
        const std::string html = page(doc);
        // One less than the array's size leaves the terminating zero out of the comparison.
        EXPECT_EQ(html.compare(0, sizeof head - 1, head), 0) << c.what;
        EXPECT_EQ(body(html), c.body) << c.what;
        // The closing frame is 16 characters long, both line ends included.
        EXPECT_EQ(html.substr(html.size() - 16), "\n</BODY></HTML>\n") << c.what;
        if (!c.mobile.empty()) {
            EXPECT_EQ(str(doc.toMobileHtml()), "<X</XPLAINTEXT><BODY>" + c.mobile + "</BODY>") << c.what;
        }
        EXPECT_EQ(str(doc.toPlainText(nullptr, nullptr, true)), c.plain) << c.what;
    }
    // The whole page of an empty document, so that the frame itself is checked once without body()
    // cutting it.
    FHText empty;
    EXPECT_EQ(page(empty), std::string(head) + "<BODY>\n<BR>\n\n</BODY></HTML>\n");
    EXPECT_EQ(str(empty.toMobileHtml()), "<X</XPLAINTEXT><BODY>&nbsp;<p>\n</BODY>");
}

// Link, mail-to and face values stay one value of their tag.
TEST(Export, AttributeValuesAreEscaped)
{
    // Inside a value the ampersand, the quote and the opening bracket are replaced; the closing
    // bracket may stay, as it cannot end a quoted value.
    const FHText::Attr odd = attr([](FHText::Attr &a) {
        a.link.set("http://x/?a=1&b=\"2\"<i>");
        a.face.set("F\"o");
        a.mask = FHText::Attr::Link | FHText::Attr::Face;
    });
    FHText doc;
    add(doc, "t", &odd);
    EXPECT_EQ(body(page(doc)), "<DIV><A HREF=\"http://x/?a=1&amp;b=&quot;2&quot;&lt;i>\" target=\"_blank\"><FONT "
                               "face=\"F&quot;o\">t</FONT></A></DIV>\n");
    // Without an attribute the text comes back with no tags around it.
    EXPECT_EQ(str(FHText::writeInlineTags(nullptr, "plain")), "plain");
    EXPECT_EQ(str(FHText::colorAttr("bgcolor", 0xff0000)), " bgcolor=\"#ff0000\"");
    QZ::StringBuilder out;
    // In running text a space becomes a hard one and the quote stays as it is, the reverse of what
    // the values above need.
    for (unsigned char c : std::string("a <&>\""))
        FHText::escapeHtml(out, c);
    EXPECT_EQ(str(out.take()), "a&nbsp;&lt;&amp;&gt;\"");
}

TEST(Export, PageColoursAndBackground)
{
    FHText doc;
    add(doc, "x");
    doc.backgroundColor = 0x000000FF; // pure red as COLORREF
    doc.textColor = 0x0000FF;         // written as stored
    // The link colours have not been set yet, and the exact tag shows that unset colours are left
    // out. The mobile page takes the background colour but not the text colour.
    const std::string html = page(doc);
    EXPECT_NE(html.find("<BODY bgcolor=\"#ff0000\" text=\"#0000ff\">\n"), std::string::npos) << html;
    EXPECT_EQ(str(doc.toMobileHtml()), "<X</XPLAINTEXT><BODY  bgcolor=\"#ff0000\"><p>x</p>\n</BODY>");
    doc.linkColor = 1;
    doc.alinkColor = 2;
    doc.vlinkColor = 3;
    EXPECT_NE(page(doc).find(" text=\"#0000ff\" link=\"#000001\" alink=\"#000002\" vlink=\"#000003\">"),
              std::string::npos);
}

TEST(Export, PartsAndPictures)
{
    // Stands in for the real bitmaps. It is declared before the document and so outlives it, which
    // lets the document's own clean-up still reach it.
    EditorTest::CountingScreen screen;
    const std::string jpeg = EditorTest::jpegOf(8, 4);
    FHText doc;
    add(doc, "a");
    // Just the last component of the path is kept, as the part's file name.
    doc.insertBitmap(doc.itemCount() - 1, "C:\\pics\\one.jpg", jpeg.data(), static_cast<int>(jpeg.size()),
                     FHText::ContBitmap::AlignMiddle, nullptr);
    doc.insertIModeChar(doc.itemCount() - 1, 0xF89F, nullptr);
    doc.insertBitmap(doc.itemCount() - 1, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 0, nullptr);

    QZ::Array<MailPart> parts(0, 256);
    const std::string html = page(doc, &parts);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].type, MailPart::PlainText);
    EXPECT_EQ(partText(parts[0]), "a"); // without the pictograph
    // The letter and its terminating zero, which partText depends on.
    EXPECT_EQ(parts[0].data.count, 2);
    EXPECT_EQ(parts[1].type, MailPart::Html);
    EXPECT_EQ(parts[2].type, MailPart::Jpeg);
    // Content ids count up from 10000 in document order. The same picture inserted twice makes two
    // parts with two ids.
    EXPECT_STREQ(parts[2].contentId.c_str(), "10000");
    EXPECT_STREQ(parts[2].fileName.c_str(), "one.jpg");
    EXPECT_STREQ(parts[3].contentId.c_str(), "10001");
    // The JPEG travels byte for byte and is not encoded again.
    EXPECT_EQ(std::string(static_cast<const char *>(parts[2].data.data), static_cast<size_t>(parts[2].data.count)), jpeg);
    // The pictograph 0xF89F is written as its two raw bytes, F8 then 9F. Alignment 0 comes out as
    // BOTTOM.
    EXPECT_EQ(body(html), "<DIV>a<IMG SRC=\"cid:10000\" ALIGN=\"MIDDLE\" width=\"8\" height=\"4\">\n\xF8\x9F"
                          "<IMG SRC=\"cid:10001\" ALIGN=\"BOTTOM\" width=\"8\" height=\"4\">\n</DIV>\n");
    // Called directly with true, the plain text keeps the pictograph that the mail's text part
    // leaves out.
    EXPECT_EQ(str(doc.toPlainText(nullptr, nullptr, true)), "a\xF8\x9F");
    EXPECT_EQ(str(doc.toMobileHtml()), "<X</XPLAINTEXT><BODY><p>a\xF8\x9F</p>\n</BODY>");

    // A background picture takes 10000; it suppresses the background colour.
    doc.backgroundColor = 0x123456;
    // The background is numbered before the inline pictures, so they move on to 10001 and 10002.
    doc.setBackground(new FHText::ContBitmap(nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 1, 4), true);
    QZ::Array<MailPart> withBackground(0, 256);
    const std::string html2 = page(doc, &withBackground);
    ASSERT_EQ(withBackground.size(), 5);
    EXPECT_STREQ(withBackground[2].contentId.c_str(), "10000");
    EXPECT_STREQ(withBackground[3].contentId.c_str(), "10001");
    EXPECT_NE(html2.find("<BODY background=\"cid:10000\">\n"), std::string::npos);
    EXPECT_NE(html2.find("<IMG SRC=\"cid:10001\""), std::string::npos);

    // File mode names the pictures by their ids.
    QZ::Array<MailPart> files(0, 256);
    // The second argument selects file mode, where each reference is the id with .jpg instead of a
    // cid address.
    doc.toHtml(files, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::string html3 = partText(files[1]);
    EXPECT_NE(html3.find("<BODY background=\"10000.jpg\">"), std::string::npos);
    EXPECT_NE(html3.find("<IMG SRC=\"10001.jpg\""), std::string::npos);
    EXPECT_NE(html3.find("<IMG SRC=\"10002.jpg\""), std::string::npos);
}

// The report mail's wrapper: its HTML before a table holding the page, its
// text before the document's.
TEST(Export, ReportWrapper)
{
    FHText doc;
    add(doc, "x");
    doc.backgroundColor = 0x000000FF;
    struct Case {
        const char *width, *table;
    };
    // A percentage goes on the table, a plain number on the cell without quotes, and null gives no
    // width at all.
    const Case cases[] = {{"100%", "<TABLE width=\"100%\"><TR><TD "}, {"128", "<TABLE><TR><TD WIDTH=128 "},
                          {nullptr, "<TABLE><TR><TD "}};
    for (const Case &c : cases) {
        QZ::Array<MailPart> parts(0, 256);
        // The strings are, in order, the HTML before and after the table, the text before and
        // after the document's own, and the width.
        doc.toHtml(parts, false, "<p>report</p>", nullptr, "report\n", "-end", c.width);
        // With a wrapper the background colour moves from BODY to the table cell, so the report
        // around it stays uncoloured.
        EXPECT_EQ(partText(parts[1]), std::string(head) + "<BODY>\n<p>report</p>" + c.table +
                                          " bgcolor=\"#ff0000\">\n<DIV>x</DIV>\n</TD></TR></TABLE>\n\n</BODY></HTML>\n")
            << (c.width ? c.width : "(null)");
        EXPECT_EQ(partText(parts[0]), "report\nx-end");
    }
    QZ::Array<MailPart> after(0, 256);
    // Text after the page alone is enough to bring in the table.
    doc.toHtml(after, false, nullptr, "<p>after</p>", nullptr, nullptr, nullptr);
    EXPECT_NE(partText(after[1]).find("</TD></TR></TABLE>\n<p>after</p>\n</BODY></HTML>\n"), std::string::npos);
}

TEST(Export, ShiftJisTextPassesWhole)
{
    FHText doc;
    // The last character before the bracket ends in a backslash byte, so an export that worked
    // byte by byte could swallow the escape that follows.
    const std::string text = sjis(u8"漢字 ソ<");
    add(doc, text.c_str());
    // No value is given, so the field is exported by its label, with the space in it escaped.
    doc.insertField(doc.itemCount() - 1, "n", sjis(u8"ラベル ソ").c_str(), nullptr, nullptr);
    // The trail byte of ソ is a backslash; of 表 (0x95 0x5C) too: no escape
    // may take it.
    EXPECT_EQ(body(page(doc)), "<DIV>" + sjis(u8"漢字") + "&nbsp;" + sjis(u8"ソ") + "&lt;" + sjis(u8"ラベル") + "&nbsp;" +
                                   sjis(u8"ソ") + "</DIV>\n");
}

} // namespace
