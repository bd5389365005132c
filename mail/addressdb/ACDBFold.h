#pragma once
// Text folds of the address-book engine: each character of a code page 932
// text maps to a 16-bit code that ignores case, character width and the
// difference between hiragana and katakana. The classification and the fold
// tables are the engine's own, so results never depend on the process locale.
//
// A fold reads the character at `cursor`, moves the cursor past it and
// returns the folded code. The terminating NUL folds to 0 and the cursor
// stays on it, so a fold never reads past the end of a text. A lead byte
// followed by the terminator counts as a single byte.

typedef unsigned short (*ACDBFoldFn)(const char *&cursor);

// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool ACDBIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of the character at `p` (1 or 2; 0 at the terminator).
inline int ACDBCharLength(const char *p)
{
    if (*p == '\0')
        return 0;
    return ACDBIsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// Used for comparing SQL values.
unsigned short ACDBFoldCharForCompare(const char *&cursor);
// Used for LIKE and for sort keys: also folds digits to ASCII and the
// prolonged sound marks, hyphens, dashes and minus signs to one code.
unsigned short ACDBFoldCharForMatch(const char *&cursor);

// Whole-text comparison: the first non-zero difference of folded codes (left
// minus right); a left text that ends first gives -1 unless the right ends
// there too.
int ACDBCompareFolded(const char *a, const char *b);
int ACDBCompareFoldedWith(const char *a, const char *b, ACDBFoldFn fold);
// The same over at most `n` characters (0 at once when n <= 0).
int ACDBCompareFoldedN(const char *a, const char *b, int n, ACDBFoldFn fold);

// Leftmost occurrence of `pattern` in `text` under the fold: its start and end
// byte offsets (end just past the occurrence). An empty pattern matches at 0.
bool ACDBFindFolded(const char *text, const char *pattern, int *start, int *end, ACDBFoldFn fold);
