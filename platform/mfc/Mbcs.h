#pragma once
// Code page 932 (Shift-JIS) character classes from a table of our own, so that
// string searches never depend on the process locale or the run-time's
// multibyte code page.
#include "platform/mfc/String.h"
#include "platform/mfc/Types.h"

namespace Mbcs932 {

// 0x81-0x9F and 0xE0-0xFC open a double-byte character.
inline bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Half-width katakana and punctuation, 0xA1-0xDF: single bytes.
inline bool isKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
// Bytes of the character starting at p (1 or 2; a lead byte before the
// terminator or the end counts as one byte, so no walk runs past the text).
inline int charLength(const char *p, const char *end)
{
    return isLeadByte(static_cast<unsigned char>(p[0])) && p + 1 < end && p[1] != '\0' ? 2 : 1;
}
inline bool isAsciiLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool isAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
// ASCII-only case folding: double-byte characters compare byte for byte.
inline unsigned char foldCase(unsigned char c) { return isAsciiUpper(c) ? static_cast<unsigned char>(c + 32) : c; }

// count UTF-16 units (little-endian bytes) as code page 932 text; a
// character that the code page lacks becomes '?'.
CString fromUtf16(const BYTE *units, int count);

} // namespace Mbcs932
