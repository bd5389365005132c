#include "mail/app/MimeMessage.h"

#include "framework/core/StringBuilder.h"
#include "mail/editor/MailPart.h"
#include "mail/app/MimeEncode.h"

#include <cstring>

using QZ::String;
using QZ::StringBuilder;

const char *const mimeBoundaries[3] = {
    "----=_NextPart_000_0000_01C12755.870DB350",
    "----=_NextPart_001_0001_01C12755.870DB350",
    "----=_NextPart_002_0002_01C12755.870DB350",
};

namespace {

// Longest line SMTP carries, without its CR LF (RFC 5321).
const size_t maxWireLine = 998;

// Whether a text has a line longer than SMTP carries once sent; a leading
// dot counts the dot the client adds.
bool hasOverlongLine(const char *text, size_t n)
{
    const char *p = text, *end = text + n;
    while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char *lineEnd = lf ? lf : end;
        size_t length = static_cast<size_t>(lineEnd - p);
        if (length && lineEnd[-1] == '\r' && lf)
            --length;
        if (length + (length && *p == '.') > maxWireLine)
            return true;
        if (!lf)
            break;
        p = lf + 1;
    }
    return false;
}

// A text body: the text as it stands (7bit) or, when a line is too long for
// SMTP, its base64, which `base64` tells.
String textBody(const String &text, bool &base64)
{
    base64 = hasOverlongLine(text.c_str(), static_cast<size_t>(text.size()));
    return base64 ? encodeBase64(text.text, text.size(), "\r\n") : String(text);
}

void putLine(StringBuilder &out, const char *text)
{
    out.put(text);
    out.put("\r\n", 2);
}

void putPrefixed(StringBuilder &out, const char *prefix, const String &value)
{
    out.put(prefix);
    out.put(value);
    out.put("\r\n", 2);
}

// From, To, Date and Subject, as both layouts begin.
void putAddressHeaders(StringBuilder &out, const char *recipient, const char *senderAddress, const char *senderName,
                       const char *subject, const char *dateLine)
{
    putPrefixed(out, "From: ", formatAddress(senderAddress, senderName));
    putPrefixed(out, "To: ", formatAddress(recipient, nullptr));
    putLine(out, dateLine ? dateLine : "");
    // An absent subject is still an (empty) encoded word.
    putPrefixed(out, "Subject: ", encodeHeaderWord(subject ? subject : ""));
}

const char *transferEncoding(bool base64)
{
    return base64 ? "Content-Transfer-Encoding: base64\r\n" : "Content-Transfer-Encoding: 7bit\r\n";
}

enum LevelKind { Mixed, Related, Alternative };

// The open multipart levels, outermost first.
class Levels {
public:
    Levels() : depth(0) {}
    void push(LevelKind kind)
    {
        kinds[depth] = kind;
        ++depth;
    }
    const char *current() const { return mimeBoundaries[depth - 1]; }
    bool has(LevelKind kind) const
    {
        for (int i = 0; i < depth; ++i)
            if (kinds[i] == kind)
                return true;
        return false;
    }
    // Closes inner levels until `kind` is the innermost one (when it is
    // open at all). The first close writes `firstClose` before its
    // delimiter, as the layout has it after the part before it.
    void closeDownTo(LevelKind kind, StringBuilder &out, const char *firstClose)
    {
        if (!has(kind))
            return;
        while (kinds[depth - 1] != kind) {
            out.put(firstClose);
            firstClose = "";
            out.put("--", 2);
            out.put(current());
            out.put("--\r\n\r\n", 6);
            --depth;
        }
    }
    // The close of every level still open, innermost first.
    void closeAll(StringBuilder &out)
    {
        while (depth > 0) {
            out.put("\r\n--", 4);
            out.put(current());
            out.put("--\r\n", 4);
            --depth;
        }
    }

private:
    LevelKind kinds[3];
    int depth;
};

bool isAttachedText(const MailPart &part) { return part.type == MailPart::PlainText && !part.imageName.isEmpty(); }

bool isImage(int type) { return type == MailPart::Jpeg || type == MailPart::Gif; }

// A text part's text, read up to its zero byte.
String partText(const MailPart &part)
{
    const int n = part.textLength();
    StringBuilder b(static_cast<size_t>(n));
    b.put(static_cast<const char *>(part.data.data), static_cast<size_t>(n));
    return b.take();
}

// One part's body, as it goes out, and how it is written.
struct PartBody {
    String text;
    bool base64;     // text parts: sent as base64
    bool finalBreak; // an empty line follows the body
};

// The body of a part; empty when the part has nothing to send.
PartBody partBody(const MailPart &part)
{
    PartBody body{String(), false, true};
    if (part.type == MailPart::PlainText) {
        const String text = partText(part);
        if (isAttachedText(part))
            body.text = textBody(text, body.base64);
        else
            body.text = textBody(toIso2022Jp(text.c_str(), "\r\n"), body.base64);
    } else if (part.type == MailPart::Html) {
        body.text = textBody(toIso2022Jp(partText(part).c_str(), "\r\n"), body.base64);
    } else {
        body.text = encodeBase64(part.data.data, part.data.count, "\r\n");
        body.finalBreak = isImage(part.type);
        return body;
    }
    if (body.text.isEmpty())
        body.text.set(""); // an empty text is still a part: its body is the empty line
    return body;
}

void putParameter(StringBuilder &out, const char *name, const String &value)
{
    out.put(name);
    out.put(value);
    out.put("\"\r\n");
}

// The header block of a part whose body is `body`.
void putPartHeader(StringBuilder &out, const MailPart &part, const PartBody &body)
{
    if (part.type == MailPart::PlainText) {
        const bool attached = isAttachedText(part);
        out.put("Content-Type: text/plain;\r\n");
        if (attached)
            putParameter(out, "\tname=\"", part.imageName);
        else
            out.put("\tcharset=\"iso-2022-jp\"\r\n");
        out.put(transferEncoding(body.base64));
        if (attached) {
            out.put("Content-Disposition: attachment;\r\n");
            putParameter(out, "\tfilename=\"", part.imageName);
        }
    } else if (part.type == MailPart::Html) {
        out.put("Content-Type: text/html;\r\n\tcharset=\"iso-2022-jp\"\r\n");
        out.put(transferEncoding(body.base64));
    } else if (isImage(part.type)) {
        out.put(part.type == MailPart::Jpeg ? "Content-Type: image/jpeg;\r\n" : "Content-Type: image/gif;\r\n");
        if (!part.imageName.isEmpty())
            putParameter(out, "\tname=\"", encodeHeaderWord(part.imageName.text));
        out.put("Content-Transfer-Encoding: base64\r\n");
        if (!part.contentId.isEmpty()) {
            out.put("Content-ID: <");
            out.put(part.contentId);
            out.put(">\r\n");
        }
    } else {
        out.put("Content-Type: application/octet-stream;\r\n");
        if (!part.fileName.isEmpty())
            putParameter(out, "\tname=\"", part.fileName);
        out.put("Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n");
        if (!part.imageName.isEmpty())
            putParameter(out, "\tname=\"", part.imageName);
    }
    out.put("\r\n", 2);
}

} // namespace

String buildPlainTextMessage(const char *recipient, const char *senderAddress, const char *senderName,
                             const char *subject, const char *body, const char *dateLine)
{
    bool base64 = false;
    const String text = textBody(toIso2022Jp(body ? body : "", "\r\n"), base64);
    StringBuilder out(static_cast<size_t>(text.size()) + 512);
    putAddressHeaders(out, recipient, senderAddress, senderName, subject, dateLine);
    out.put("MIME-Version: 1.0\r\nContent-Type: text/plain;\r\n\tcharset=\"iso-2022-jp\"\r\n");
    out.put(transferEncoding(base64));
    out.put("X-Mailer: Corvane\r\n\r\n");
    out.put(text);
    out.put("\r\n", 2);
    return out.take();
}

String buildMimeMessage(const char *recipient, const char *senderAddress, const char *senderName,
                        const char *subject, const QZ::Array<MailPart> &parts, const char *dateLine)
{
    bool related = false, mixed = false;
    size_t dataBytes = 0;
    for (const MailPart &part : parts) {
        if (isImage(part.type) || part.type == 5)
            related = true;
        if (isAttachedText(part))
            mixed = true;
        dataBytes += static_cast<size_t>(part.data.count > 0 ? part.data.count : 0);
    }
    // Base64 makes four bytes of three; the headers come on top.
    StringBuilder out(dataBytes / 3 * 4 + dataBytes / 40 + 2048);
    putAddressHeaders(out, recipient, senderAddress, senderName, subject, dateLine);
    out.put("MIME-Version: 1.0\r\n");
    if (mixed)
        out.put("Content-Type: multipart/mixed;\r\n");
    else if (related)
        out.put("Content-Type: multipart/related;\r\n\ttype=\"multipart/alternative\";\r\n");
    else
        out.put("Content-Type: multipart/alternative;\r\n");
    out.put("\tboundary=\"");
    out.put(mimeBoundaries[0]);
    out.put("\"\r\nX-Mailer: Corvane\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n");

    // Open the levels down to the alternative one.
    Levels levels;
    levels.push(mixed ? Mixed : related ? Related : Alternative);
    const auto openLevel = [&](LevelKind kind) {
        out.put("--", 2);
        out.put(levels.current());
        out.put("\r\n", 2);
        if (kind == Related)
            out.put("Content-Type: multipart/related;\r\n\ttype=\"multipart/alternative\";\r\n");
        else
            out.put("Content-Type: multipart/alternative;\r\n");
        levels.push(kind);
        out.put("\tboundary=\"");
        out.put(levels.current());
        out.put("\"\r\n\r\n\r\n");
    };
    if (mixed && related)
        openLevel(Related);
    if (mixed || related)
        openLevel(Alternative);

    for (const MailPart &part : parts) {
        const PartBody body = partBody(part);
        if (body.text.isEmpty())
            continue; // left out, and with it the closes it would have made
        // Images and other related parts go beside the alternative level,
        // attachments beside the related one.
        if (isImage(part.type) || part.type == 5)
            levels.closeDownTo(Related, out, "\r\n");
        else if (isAttachedText(part) || part.type < MailPart::PlainText || part.type > 5)
            levels.closeDownTo(levels.has(Mixed) ? Mixed : Related, out, "");
        out.put("--", 2);
        out.put(levels.current());
        out.put("\r\n", 2);
        putPartHeader(out, part, body);
        out.put(body.text);
        if (body.finalBreak)
            out.put("\r\n", 2);
    }
    levels.closeAll(out);
    return out.take();
}
