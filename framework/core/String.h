#pragma once
#include "framework/core/Sjis.h"

#include <cstdint>

namespace QZ {

class ARCBase;

// The framework's owned C string: a heap copy of the text (null for the
// empty string) with its length and capacity, both counting the terminator.
// Copies are deep. Text is Shift-JIS.
class String {
public:
    String();
    String(const char *text);
    String(const String &other);
    String &operator=(const String &other);
    ~String();

    // Replaces the text with a copy of `text` (null empties the string) and
    // stores `flag`.
    void set(const char *text, uint8_t flag = 1);

    // Case-blind equality: A-Z equal a-z; the trail byte of a double-byte
    // character compares exactly. An empty string equals only an empty one.
    bool equalsNoCase(const String &other) const;

    // Sum of the characters taken as signed 8-bit values (0 when empty).
    int hash() const;

    // Appends other's text; a buffer too small grows to the needed size
    // plus 256 bytes.
    void append(const String &other);
    // A new string of this text and one more byte.
    String plusChar(char c) const;

    const char *c_str() const { return text ? text : ""; }
    bool isEmpty() const { return !text; }
    int size() const { return length > 0 ? length - 1 : 0; }

    // Replaces the text with an int32 length and that many bytes from the
    // archive (empty when the length is below 1); length and capacity
    // become the length read. A length above maxLength is bad data (100005),
    // and memory grows only with the bytes the archive delivers, so a
    // damaged record cannot drive a large allocation. On failure the string
    // is as before.
    void readBlob(ARCBase &archive, int maxLength = 1 << 20);
    // Writes the byte count, the terminator included (0 for an empty
    // string), as an int32, then the text and its terminator.
    void writeBlob(ARCBase &archive) const;

    // Exchanges the two texts without copying them.
    void swap(String &other);

    uint8_t flag;
    char *text;
    int length;   // including the terminator; 0 when empty
    int capacity; // size of the heap copy; equal to length unless appended to
};

} // namespace QZ
