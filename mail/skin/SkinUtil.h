#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

// A string with at least one byte of text (an absent text and "" have none).
inline bool hasText(const String &s) { return s.text && s.text[0]; }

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
