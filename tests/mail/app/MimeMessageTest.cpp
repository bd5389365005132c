/*
 * Builds whole mail messages from text and image parts and compares them with the expected text,
 * mostly byte for byte. textPart and imagePart make the parts, and mime sends them through the
 * multipart builder with fixed addresses, subject and date line, so the output is the same on each
 * run. Two tests spell out complete layouts. The others check that each nesting level is closed
 * and that overlong lines switch a part to base64.
 */
#include "mail/editor/MailPart.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/MimeMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The boundaries go by depth, not by kind: the alternative level uses B1 inside a related message
// but B2 when a mixed level surrounds both. They are macros so that they join with the string
// literals around them.
#define B0 "----=_NextPart_000_0000_01C12755.870DB350"
#define B1 "----=_NextPart_001_0001_01C12755.870DB350"
#define B2 "----=_NextPart_002_0002_01C12755.870DB350"

std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

// A name turns the text into an attachment. Without one it is a body text of the message.
MailPart textPart(int type, const char *text, const char *attachedName = nullptr)
{
    MailPart p;
    p.type = type;
    p.setText(text);
    p.imageName.set(attachedName);
    return p;
}

// The bytes go in with their length, so zero bytes are kept and an empty string makes a part
// without data, which the builder leaves out. A null name gives a part with no name line.
MailPart imagePart(const std::string &bytes, const char *contentId, const char *name, int type = MailPart::Jpeg)
{
    MailPart p;
    p.type = type;
    p.setBytes(bytes.data(), static_cast<int>(bytes.size()));
    p.contentId.set(contentId);
    p.fileName.set(name);
    p.imageName.set(name);
    return p;
}

// The null is the sender's name, so the From line holds the bare address. These arguments and the
// text in head belong together: change one and the other must follow.
std::string mime(const QZ::Array<MailPart> &parts)
{
    return str(buildMimeMessage("r@y", "s@x", nullptr, "abc", parts, "Date: X"));
}

size_t occurrences(const std::string &text, const std::string &what)
{
    size_t n = 0;
    // The search moves on by one character after each hit, so overlapping matches would count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The start shared by the multipart layouts. "YWJj" is base64 for the subject "abc".
const char head[] = "From: <s@x>\r\nTo: <r@y>\r\nDate: X\r\nSubject: =?iso-2022-jp?B?YWJj?=\r\nMIME-Version: 1.0\r\n";

TEST(MimeMessage, PlainTextLayout)
{
    EXPECT_EQ(str(buildPlainTextMessage("Taro <r@y>", "s@x", "abc", nullptr, "hi\n.\n", "Date: X")),
              "From: =?iso-2022-jp?B?YWJj?= <s@x>\r\n"
              "To: <r@y>\r\n"
              "Date: X\r\n"
              "Subject: =?iso-2022-jp?B?\?=\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain;\r\n"
              "\tcharset=\"iso-2022-jp\"\r\n"
              "Content-Transfer-Encoding: 7bit\r\n"
              "X-Mailer: Corvane\r\n"
              "\r\n"
              "hi\r\n"
              ".\r\n" // dots are the SMTP client's to double
              "\r\n");
}

TEST(MimeMessage, RelatedLayoutOfTheExportsParts)
{
    QZ::Array<MailPart> parts(0, 256);
    parts.add(textPart(MailPart::PlainText, "ab\n"));
    parts.add(textPart(MailPart::Html, "<p>"));
    // Bytes 1, 2, 3 are the six-bit groups 0, 16, 8 and 3, in base64 "AQID".
    parts.add(imagePart("\x01\x02\x03", "10000", "p.jpg"));
    // The two texts are alternatives of each other and sit in an inner level, which closes before
    // the image. The image belongs to the outer, related level, and its content ID is what the
    // HTML can refer to. The inner closing line is followed by an empty line, the outermost one is
    // not.
    EXPECT_EQ(mime(parts), std::string(head) +
                               "Content-Type: multipart/related;\r\n"
                               "\ttype=\"multipart/alternative\";\r\n"
                               "\tboundary=\"" B0 "\"\r\n"
                               "X-Mailer: Corvane\r\n"
                               "\r\n"
                               "This is a multi-part message in MIME format.\r\n"
                               "\r\n"
                               "--" B0 "\r\n"
                               "Content-Type: multipart/alternative;\r\n"
                               "\tboundary=\"" B1 "\"\r\n"
                               "\r\n"
                               "\r\n"
                               "--" B1 "\r\n"
                               "Content-Type: text/plain;\r\n"
                               "\tcharset=\"iso-2022-jp\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "\r\n"
                               "ab\r\n"
                               "\r\n"
                               "--" B1 "\r\n"
                               "Content-Type: text/html;\r\n"
                               "\tcharset=\"iso-2022-jp\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "\r\n"
                               "<p>\r\n"
                               "\r\n"
                               "\r\n--" B1 "--\r\n\r\n"
                               "--" B0 "\r\n"
                               "Content-Type: image/jpeg;\r\n"
                               "\tname=\"=?iso-2022-jp?B?cC5qcGc=?=\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "Content-ID: <10000>\r\n"
                               "\r\n"
                               "AQID\r\n"
                               "\r\n"
                               "\r\n--" B0 "--\r\n");
}

TEST(MimeMessage, MixedLayoutWithTheRequestFile)
{
    QZ::Array<MailPart> parts(0, 256);
    parts.add(textPart(MailPart::PlainText, "t"));
    parts.add(textPart(MailPart::Html, "h"));
    // The single byte 0xFF splits into 63 and 48, which gives "/w==". With no name there is only
    // the type line.
    parts.add(imagePart("\xff", "10000", nullptr, MailPart::Gif));
    // The named text adds a third, mixed level around the related one. It goes out with its own
    // line ends: the CR LF stays as it is, where the conversion used for body texts would make CR
    // CR LF of it. Its name is written plainly, not as an encoded word like an image's.
    parts.add(textPart(MailPart::PlainText, "REQ\r\n", "_TK2004.TXT"));
    EXPECT_EQ(mime(parts), std::string(head) +
                               "Content-Type: multipart/mixed;\r\n"
                               "\tboundary=\"" B0 "\"\r\n"
                               "X-Mailer: Corvane\r\n"
                               "\r\n"
                               "This is a multi-part message in MIME format.\r\n"
                               "\r\n"
                               "--" B0 "\r\n"
                               "Content-Type: multipart/related;\r\n"
                               "\ttype=\"multipart/alternative\";\r\n"
                               "\tboundary=\"" B1 "\"\r\n"
                               "\r\n"
                               "\r\n"
                               "--" B1 "\r\n"
                               "Content-Type: multipart/alternative;\r\n"
                               "\tboundary=\"" B2 "\"\r\n"
                               "\r\n"
                               "\r\n"
                               "--" B2 "\r\n"
                               "Content-Type: text/plain;\r\n"
                               "\tcharset=\"iso-2022-jp\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "\r\n"
                               "t\r\n"
                               "\r\n"
                               "--" B2 "\r\n"
                               "Content-Type: text/html;\r\n"
                               "\tcharset=\"iso-2022-jp\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "\r\n"
                               "h\r\n"
                               "\r\n"
                               "\r\n--" B2 "--\r\n\r\n"
                               "--" B1 "\r\n"
                               "Content-Type: image/gif;\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "Content-ID: <10000>\r\n"
                               "\r\n"
                               "/w==\r\n"
                               "\r\n"
                               "--" B1 "--\r\n\r\n"
                               "--" B0 "\r\n"
                               "Content-Type: text/plain;\r\n"
                               "\tname=\"_TK2004.TXT\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "Content-Disposition: attachment;\r\n"
                               "\tfilename=\"_TK2004.TXT\"\r\n"
                               "\r\n"
                               "REQ\r\n"
                               "\r\n"
                               "\r\n--" B0 "--\r\n");
}

// Every level a message opens is closed once, whichever parts are left out
// or make it related.
TEST(MimeMessage, EachOpenedLevelClosesOnce)
{
    struct Case {
        const char *what;
        std::vector<MailPart> parts;
        std::string ending; // the message's last bytes
    };
    const MailPart text = textPart(MailPart::PlainText, "t"), html = textPart(MailPart::Html, "h");
    // A part of type 5 with data but neither content ID nor name. It is enough to make the message
    // related with no image present.
    MailPart binary = imagePart("\x01", "", nullptr, 5);
    // The endings differ in their empty lines. After an image that was written, or a body text,
    // the closing line has an extra empty line before it; after the type-5 part it has not. When
    // the only image is left out, the related level has still been opened, so B1 and B0 both
    // close.
    const Case cases[] = {
        {"only text", {text}, "t\r\n\r\n\r\n--" B0 "--\r\n"},
        {"the only image left out", {text, html, imagePart("", "10000", nullptr)},
         "h\r\n\r\n\r\n--" B1 "--\r\n\r\n--" B0 "--\r\n"},
        {"the first image left out", {text, html, imagePart("", "10000", nullptr), imagePart("\x01", "10001", nullptr)},
         "AQ==\r\n\r\n\r\n--" B0 "--\r\n"},
        {"related through a type-5 part", {text, html, binary}, "AQ==\r\n\r\n--" B0 "--\r\n"},
        {"an attachment without the image", {text, html, imagePart("", "1", nullptr), textPart(1, "r", "R.TXT")},
         "r\r\n\r\n--" B0 "--\r\n"},
    };
    for (const Case &c : cases) {
        QZ::Array<MailPart> parts(0, 256);
        for (const MailPart &p : c.parts)
            parts.add(p);
        const std::string m = mime(parts);
        for (const char *b : {B0, B1, B2}) {
            // A boundary that was never announced counts 0 here, and then its closing line must be
            // missing as well. This covers B2 in messages of two levels.
            const size_t opened = occurrences(m, std::string("boundary=\"") + b + "\"");
            EXPECT_EQ(occurrences(m, std::string("--") + b + "--"), opened) << c.what << ": " << b;
        }
        // Stops before the subtraction below, which is unsigned and would wrap around for a
        // message shorter than the ending.
        ASSERT_GE(m.size(), c.ending.size()) << c.what;
        EXPECT_EQ(m.substr(m.size() - c.ending.size()), c.ending) << c.what;
    }
}

// SMTP carries lines of 998 bytes: a longer line after conversion sends
// the part base64; 998 bytes, a leading dot counted, still go as text.
TEST(MimeMessage, OverlongLinesGoBase64)
{
    // The dotted line is itself 998 bytes long, but the SMTP client doubles a leading dot, which
    // makes 999. It therefore goes base64 while the line of 998 letters stays text.
    const std::string fits(998, 'a'), dotted = "." + std::string(997, 'a'), longer(999, 'a');
    struct Case {
        std::string text;
        bool base64;
    };
    // One long line is enough for the whole text: in the third case the short "x" before it is
    // encoded as well.
    const Case cases[] = {{fits + "\n" + fits, false}, {dotted, true}, {"x\n" + longer, true}, {std::string(3000, 'b'), true}};
    for (const Case &c : cases) {
        const std::string plain = str(buildPlainTextMessage("r@y", "s@x", nullptr, "s", c.text.c_str(), "Date: X"));
        QZ::Array<MailPart> parts(0, 256);
        parts.add(textPart(MailPart::Html, c.text.c_str()));
        const std::string multi = mime(parts);
        // Both builders must decide alike, so the same text is sent through each.
        for (const std::string &m : {plain, multi}) {
            // The multipart message has a single part, so the header can appear once at most.
            EXPECT_EQ(occurrences(m, "Content-Transfer-Encoding: base64\r\n"), c.base64 ? 1u : 0u) << c.text.size();
            const QZ::String jis = toIso2022Jp(c.text.c_str(), "\r\n");
            // What gets encoded is the converted text with its CR LF line ends, not the text as
            // given.
            const std::string b64 = str(encodeBase64(jis.text, jis.size(), "\r\n"));
            // Looks for the whole body in the form expected, so a text that was cut or folded to
            // make it fit fails as well.
            EXPECT_EQ(m.find(c.base64 ? b64 : str(jis)) != std::string::npos, true) << c.text.size();
        }
    }
}

} // namespace
