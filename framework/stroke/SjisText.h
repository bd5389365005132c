#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"

namespace QZ {
namespace FStroke {

// Small operations on zero-terminated code page 932 strings for the text
// dialogs. A lead byte takes the byte after it (unless that ends the text).

// Index of the first single-byte character c; -1 when absent or for no text.
int findChar(const char *text, char c);
// The bytes from start up to end, both clamped to the text.
String substring(const char *text, int start, int end);
// The text, or the parts before and after the first c; empty for no text.
void splitOnce(const char *text, char c, Array<String> &out);
// The parts between the occurrences of c; an empty last part is left out.
void splitAll(const char *text, char c, Array<String> &out);

} // namespace FStroke
} // namespace QZ
