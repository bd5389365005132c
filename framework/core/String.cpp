/*
 * Keeps a zero-terminated byte string in a heap block owned by one object. A replacement block is
 * filled before the old one is freed, so the source may lie in the string's own text. Length taken
 * from C text counts the terminator: "abc" has 4, an empty text 1, null 0.
 */
#include "framework/core/String.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"

#include <cstring>
#include <utility>
#include <vector>

namespace QZ {

namespace {

char *copyText(const char *text, int &length)
{
    if (!text) {
        length = 0;
        return nullptr;
    }
    length = static_cast<int>(std::strlen(text)) + 1;
    char *p = new char[length];
    std::memcpy(p, text, length);
    return p;
}

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

} // namespace

String::String() : flag(1), text(nullptr), length(0), capacity(0) {}

String::String(const char *t) : flag(1)
{
    text = copyText(t, length);
    capacity = length;
}

// The copy gets flag 1 whatever other's flag is, as in assignment; swap exchanges the flags.
String::String(const String &other) : String(other.text) {}

String &String::operator=(const String &other)
{
    if (this != &other)
        set(other.text, 1);
    return *this;
}

String::~String() { delete[] text; }

void String::set(const char *t, uint8_t f)
{
    int len = 0;
    char *copy = copyText(t, len); // before freeing: t may point into our text
    delete[] text;
    text = copy;
    length = capacity = len;
    flag = f;
}

void String::readBlob(ARCBase &archive, int maxLength)
{
    const int32_t n = archive.readInt32();
    if (n > maxLength)
        throw ErrBadData;
    if (n < 1) {
        set(nullptr, flag);
        return;
    }
    std::vector<uint8_t> bytes;
    readBounded(archive, n, bytes);
    // The extra byte ends the text even when the n bytes hold no zero. The old text is still
    // untouched if reading or allocating throws.
    char *copy = new char[static_cast<size_t>(n) + 1];
    std::memcpy(copy, bytes.data(), static_cast<size_t>(n));
    copy[n] = '\0';
    delete[] text;
    text = copy;
    length = capacity = n;
}

void String::writeBlob(ARCBase &archive) const
{
    // Null text writes only the count 0; an empty text writes 1 and its zero byte, so the two stay
    // distinct when read back.
    archive.writeInt32(length);
    if (length > 0)
        archive.write(text, length);
}

void String::swap(String &other)
{
    std::swap(flag, other.flag);
    std::swap(text, other.text);
    std::swap(length, other.length);
    std::swap(capacity, other.capacity);
}

void String::append(const String &other)
{
    if (other.isEmpty())
        return;
    const int mine = text ? static_cast<int>(std::strlen(text)) : 0;
    const int theirs = static_cast<int>(std::strlen(other.text));
    const int need = mine + theirs + 1;
    // "ab" plus "cde" needs 2 + 3 + 1 = 6 bytes; if that does not fit, the new block has 262,
    // leaving room for later appends.
    if (need > capacity) {
        const int grown = need + 256;
        char *p = new char[grown];
        if (mine)
            std::memcpy(p, text, mine);
        std::memcpy(p + mine, other.text, theirs + 1); // other may be this string
        delete[] text;
        text = p;
        capacity = grown;
    } else {
        // When other is this string, source and target overlap at the old terminator, which memcpy
        // would not allow.
        std::memmove(text + mine, other.text, theirs + 1);
    }
    length = need;
}

String String::plusChar(char c) const
{
    String out;
    const int mine = text ? static_cast<int>(std::strlen(text)) : 0;
    out.text = new char[mine + 2];
    if (mine)
        std::memcpy(out.text, text, mine);
    out.text[mine] = c;
    out.text[mine + 1] = '\0';
    out.length = out.capacity = mine + 2;
    return out;
}

bool String::equalsNoCase(const String &other) const
{
    // Null equals only null, not an empty text.
    if (!text || !other.text)
        return !text && !other.text;
    const unsigned char *a = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other.text);
    for (;;) {
        if (isSjisLeadByte(*a)) {
            // A double-byte character: both bytes exactly, no folding of the
            // trail byte (which may lie in A-Z or a-z).
            if (a[0] != b[0] || a[1] != b[1])
                return false;
            // Both texts end after a lone lead byte; stepping by two would pass the terminator.
            if (!a[1])
                return true;
            a += 2;
            b += 2;
            continue;
        }
        if (foldAscii(*a) != foldAscii(*b))
            return false;
        if (!*a)
            return true;
        ++a;
        ++b;
    }
}

int String::hash() const
{
    int h = 0;
    // Signed bytes are summed, so 0x83 adds -125. "ab" and "ba" both give 195, but case counts:
    // texts equal under equalsNoCase can hash differently.
    if (text)
        for (const char *p = text; *p; ++p)
            h += static_cast<signed char>(*p);
    return h;
}

} // namespace QZ
