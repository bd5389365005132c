#include "mail/addressdb/ACDBFold.h"

namespace {

// The code page's single-to-double mapping of the half-width range
// 0xA1-0xDF (punctuation, katakana and the two sound marks).
const unsigned short kHalfToFull[0xDF - 0xA1 + 1] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, // ｡｢｣､･ｦｧｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B, // ｩｪｫｬｭｮｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, // ｱｲｳｴｵｶｷｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, // ｹｺｻｼｽｾｿﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,         // ﾙﾚﾛﾜﾝﾞﾟ
};

inline bool isHalfWidth(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// A half-width character and a following sound mark become the one
// full-width katakana they write (ｶﾞ is ガ, ﾊﾟ is パ).
unsigned short foldHalfWidth(const char *&cursor)
{
    const unsigned char b = static_cast<unsigned char>(*cursor++);
    unsigned short code = kHalfToFull[b - 0xA1];
    const unsigned char next = static_cast<unsigned char>(*cursor);
    const bool voiceable = (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
    if (next == 0xDE && voiceable) {
        ++cursor;
        code += 1;
    } else if (next == 0xDF && b >= 0xCA && b <= 0xCE) {
        ++cursor;
        code += 2;
    }
    return code;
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
                if (end)
                    *end = static_cast<int>(t - text);
                return true;
            }
            if (fold(t) != fold(p))
                break;
        }
        if (*pos == '\0')
            return false;
        pos += ACDBCharLength(pos);
    }
}
