#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

// A string with at least one byte of text (an absent text and "" have none).
inline bool hasText(const String &s) { return s.text && s.text[0]; }

// Coordinates come from files and scripts as any 32-bit values: sums and
// differences of them are taken in 64 bits and wrapped back, as the 32-bit
// arithmetic of the stored forms does, never overflowing.
inline int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// A float truncated toward zero; beyond 32 bits, and not a number, 0.
inline int32_t truncToInt32(double v) { return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : 0; }
// The rectangle moved by (dx, dy); its validity kept.
inline IntRect shiftedRect(const IntRect &r, int64_t dx, int64_t dy)
{
    IntRect out = r;
    out.left = wrap32(r.left + dx);
    out.right = wrap32(r.right + dx);
    out.top = wrap32(r.top + dy);
    out.bottom = wrap32(r.bottom + dy);
    return out;
}
// |b − a| + 1 in 64 bits.
inline int64_t spanOf(int a, int b) { return (b > a ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b) + 1; }

// Simplifies a dirty list: invalid rectangles go, and two rectangles that
// overlap (inclusive edges) or continue each other along a whole edge merge
// into their union, until no two remain that could.
void mergeRects(Array<IntRect> &rects);

// Empties the list, then appends one string per line of the text; lines
// end at CR LF, a lone CR or a lone LF, a double-byte character is never
// split, and an empty last line is not appended.
void splitLines(Array<String> &lines, const char *text);

// The strings with the separator between neighbours; an empty item adds
// nothing but its separator stays; an empty list gives the empty string.
String joinStrings(const Array<String> &strings, const char *separator);
String joinStrings(const Array<String> &strings, char separator);

// Texts by id (the group tooltip texts of a component).
class IdTextTable {
public:
    struct Entry {
        int32_t id;
        String text;
    };

    IdTextTable() : entries(0, 16), storedStep(16) {}
    IdTextTable(const IdTextTable &) = delete;
    IdTextTable &operator=(const IdTextTable &) = delete;
    ~IdTextTable() { clear(); }

    void clear();
    // The first entry of the id, -1 when none.
    int indexOf(int32_t id) const;
    // The text of the id, none when it has none.
    const String *textOf(int32_t id) const;
    // A text replaces the id's, or is appended; none removes the entry.
    void set(int32_t id, const char *text);

    // The record: entry count, growth step, then per entry the id, the
    // text (int32 length counting the NUL, 0 or less for none, then the
    // bytes) and an extension block (skipped). Reading empties the table
    // first; a count no data can back is bad data (100005).
    void read(ARCBase &archive);
    void write(ARCBase &archive) const;

    Array<Entry> entries;
    // The growth step of the record: 16 for a table made in code.
    int32_t storedStep;
};

} // namespace QZ
