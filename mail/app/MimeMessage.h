#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"

struct MailPart;

// The two layouts of an outgoing mail, as the text that follows DATA, lines
// ending in CR LF; the SMTP client doubles leading dots as it sends. Texts
// are Shift-JIS and may be null; `dateLine` is makeDateHeader's line.
//
// A text or HTML body whose longest line would exceed what SMTP carries
// (998 bytes on the wire) goes out base64 over the same ISO-2022-JP bytes;
// every other body is written as 7bit text.

// The single-part text/plain message.
QZ::String buildPlainTextMessage(const char *recipient, const char *senderAddress, const char *senderName,
                                 const char *subject, const char *body, const char *dateLine);

// The multipart message of a part list: multipart/mixed when a text part is
// an attached file, multipart/related when there are images (types 3, 4 and
// 5), else multipart/alternative; the levels nest in that order from the
// outside in and each opened level is closed exactly once, whatever parts
// are left out for being empty.
QZ::String buildMimeMessage(const char *recipient, const char *senderAddress, const char *senderName,
                            const char *subject, const QZ::Array<MailPart> &parts, const char *dateLine);

// The fixed boundaries, outermost level first.
extern const char *const mimeBoundaries[3];
