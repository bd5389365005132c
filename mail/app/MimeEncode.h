#pragma once
#include "framework/core/String.h"

struct MailTime;

// The encoders every outgoing header and body goes through. The program
// composes in Shift-JIS; what goes on the wire is 7-bit: base64, ISO-2022-JP
// and ASCII header words. Absent input gives the empty string; nothing here
// fails but for memory.

// Base64 of `length` bytes in the standard alphabet with "=" padding. The
// lineBreak (null: "\r\n") follows every 16th full three-byte group (64
// characters) and the end, so a non-empty result ends with it.
QZ::String encodeBase64(const void *data, int length, const char *lineBreak = nullptr);

// Zero-ended Shift-JIS text to ISO-2022-JP: double-byte characters between
// ESC "$B" and ESC "(B", each line feed as lineBreak (null: "\r\n"), and a
// final lineBreak after a last line that has none. Single-byte katakana go
// out as their full-width forms (a following voiced or semi-voiced mark
// merged where JIS X 0208 has the merged kana), since the code has none of
// its own. A lead byte without its trail byte ends the text.
QZ::String toIso2022Jp(const char *text, const char *lineBreak = nullptr);

// One Shift-JIS double-byte character to its two JIS X 0208 bytes, in place.
void sjisToJis(unsigned char &lead, unsigned char &trail);

// "=?iso-2022-jp?B?" + base64 of the text's ISO-2022-JP form (no line
// breaks) + "?=". Null text gives the empty string.
QZ::String encodeHeaderWord(const char *text);

// An address for a header or an SMTP command: the part of `address` from
// "<" to the ">" after it when it has one, else the whole address in angle
// brackets; a non-empty display name goes before it as an encoded word and a
// space (outside quotes, where readers decode it).
QZ::String formatAddress(const char *address, const char *displayName);

// Index of the first single-byte character equal to `byte` in a Shift-JIS
// text, double-byte characters stepped over whole; -1 when absent or null.
int findChar(const char *text, char byte);

// The Date line without its line end:
// "Date: Fri, 31 Dec 2004 23:59:00 +0900" for the time and zone bias given.
QZ::String makeDateHeader(const MailTime &time);
// ... for the system clock now.
QZ::String makeDateHeader();
