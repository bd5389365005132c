/*
 * Compares and searches code page 932 texts by folding character by character, without building
 * folded copies. Both public folds take half-width katakana first, read other characters through
 * readChar and end in foldCommon; the match fold also handles dashes and digits. The comparisons
 * and the search work with either fold and rely on it to stay at the terminator.
 */
#include "mail/addressdb/ACDBFold.h"

#include "framework/core/Sjis.h"

namespace {

inline bool isHalfWidth(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// A half-width character and a following sound mark become the one
// full-width katakana they write (ｶﾞ is ガ, ﾊﾟ is パ).
unsigned short foldHalfWidth(const char *&cursor)
{
    const unsigned char b = static_cast<unsigned char>(*cursor++);
    const unsigned short merged = QZ::sjisMergedKana(b, static_cast<unsigned char>(*cursor));
    if (merged) {
        ++cursor;
        return merged;
    }
    return QZ::sjisFullWidthKana(b);
}

unsigned short readChar(const char *&cursor)
{
    const unsigned char b = static_cast<unsigned char>(*cursor);
    if (b == 0)
        return 0;
    if (ACDBIsLeadByte(b) && cursor[1] != '\0') {
        const unsigned short code = static_cast<unsigned short>(b << 8 | static_cast<unsigned char>(cursor[1]));
        cursor += 2;
        return code;
    }
    ++cursor;
    return b;
}

// Hiragana to katakana, full-width letters to ASCII upper case, ASCII lower
// case to upper case: the part both folds share.
unsigned short foldCommon(unsigned short c)
{
    // あ (0x82A0) becomes ア (0x8341) with 0xA1 added; from む (0x82DE), which becomes ム (0x8380),
    // the distance is 0xA2.
    if (c >= 0x829F && c <= 0x82DD)
        return static_cast<unsigned short>(c + 0xA1);
    if (c >= 0x82DE && c <= 0x82F1)
        return static_cast<unsigned short>(c + 0xA2); // katakana skip 0x837F
    if (c >= 0x8281 && c <= 0x829A)
        return static_cast<unsigned short>(c - 0x8240);
    if (c >= 0x8260 && c <= 0x8279)
        return static_cast<unsigned short>(c - 0x821F);
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned short>(c - 'a' + 'A');
    return c;
}

const unsigned short kMatchDash = 0x817C;

} // namespace

unsigned short ACDBFoldCharForCompare(const char *&cursor)
{
    if (isHalfWidth(static_cast<unsigned char>(*cursor)))
        return foldHalfWidth(cursor);
    return foldCommon(readChar(cursor));
}

unsigned short ACDBFoldCharForMatch(const char *&cursor)
{
    const unsigned char b = static_cast<unsigned char>(*cursor);
    // 0xB0 lies inside the half-width range, so it has to be tested before isHalfWidth.
    if (b == 0xB0 || b == '-') {
        ++cursor;
        return kMatchDash;
    }
    if (isHalfWidth(b))
        return foldHalfWidth(cursor);
    const unsigned short c = readChar(cursor);
    if ((c >= 0x815B && c <= 0x815D) || c == 0x817C)
        return kMatchDash;
    if (c >= 0x824F && c <= 0x8258)
        return static_cast<unsigned short>(c - 0x821F);
    return foldCommon(c);
}

int ACDBCompareFolded(const char *a, const char *b) { return ACDBCompareFoldedWith(a, b, ACDBFoldCharForCompare); }

int ACDBCompareFoldedWith(const char *a, const char *b, ACDBFoldFn fold)
{
    // When the right text ends first, its fold gives 0 without moving, so the difference ends the
    // loop: "ab" against "A" returns 0x42.
    while (*a != '\0') {
        const int diff = static_cast<int>(fold(a)) - static_cast<int>(fold(b));
        if (diff != 0)
            return diff;
    }
    return *b == '\0' ? 0 : -1;
}

int ACDBCompareFoldedN(const char *a, const char *b, int n, ACDBFoldFn fold)
{
    for (int i = 0; i < n; ++i) {
        if (*a == '\0')
            return *b == '\0' ? 0 : -1;
        const int diff = static_cast<int>(fold(a)) - static_cast<int>(fold(b));
        if (diff != 0)
            return diff;
    }
    return 0;
}

bool ACDBFindFolded(const char *text, const char *pattern, int *start, int *end, ACDBFoldFn fold)
{
    const char *pos = text;
    for (;;) {
        const char *t = pos;
        const char *p = pattern;
        for (;;) {
            if (*p == '\0') {
                if (start)
                    *start = static_cast<int>(pos - text);
                // The end counts bytes of the text, not of the pattern: "ab" found in "xＡＢ" gives
                // 1 and 5.
                if (end)
                    *end = static_cast<int>(t - text);
                return true;
            }
            // The pattern is not at its end here, so a text that has run out folds to 0 and fails
            // to match.
            if (fold(t) != fold(p))
                break;
        }
        if (*pos == '\0')
            return false;
        // Moving by whole characters keeps a match from starting at a trail byte.
        pos += ACDBCharLength(pos);
    }
}
