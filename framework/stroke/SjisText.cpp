/*
 * Searches and cuts text by bytes while stepping over two-byte characters whole. findChar and
 * splitAll advance through nextChar, so a second byte that happens to equal the wanted character
 * is not taken for it; splitOnce gets this through findChar.
 */
#include "framework/stroke/SjisText.h"

#include <cstring>
#include <string>

namespace QZ {
namespace FStroke {

namespace {

// The index after the character at i.
int nextChar(const char *text, int i)
{
    // The trail byte 0x5C is also the backslash, so 0x83 0x5C must be passed in one step. Testing
    // the next byte keeps the index from jumping over the terminating zero.
    return isSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? i + 2 : i + 1;
}

void appendPart(Array<String> &out, const char *from, int n)
{
    const std::string part(from, static_cast<size_t>(n));
    String s;
    s.set(n ? part.c_str() : nullptr);
    out.append(s);
}

} // namespace

int findChar(const char *text, char c)
{
    if (!text)
        return -1;
    for (int i = 0; text[i]; i = nextChar(text, i))
        if (text[i] == c)
            return i;
    return -1;
}

String substring(const char *text, int start, int end)
{
    String s;
    if (!text)
        return s;
    const int n = static_cast<int>(std::strlen(text));
    if (end > n)
        end = n;
    if (start < 0)
        start = 0;
    if (start > n)
        start = n;
    if (end > start) {
        const std::string part(text + start, static_cast<size_t>(end - start));
        s.set(part.c_str());
    }
    return s;
}

void splitOnce(const char *text, char c, Array<String> &out)
{
    if (!text)
        return;
    const int at = findChar(text, c);
    if (at < 0) {
        appendPart(out, text, static_cast<int>(std::strlen(text)));
        return;
    }
    appendPart(out, text, at);
    appendPart(out, text + at + 1, static_cast<int>(std::strlen(text + at + 1)));
}

void splitAll(const char *text, char c, Array<String> &out)
{
    if (!text)
        return;
    int from = 0, i = 0;
    for (; text[i]; i = nextChar(text, i)) {
        if (text[i] == c) {
            appendPart(out, text + from, i - from);
            from = i + 1;
        }
    }
    // Split at commas, "a,b," gives a and b, and ",a" gives an empty part and a. Empty text gives
    // no part, where splitOnce gives one empty part.
    if (i > from)
        appendPart(out, text + from, i - from);
}

} // namespace FStroke
} // namespace QZ
