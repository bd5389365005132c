#pragma once
#include <cstring>

namespace QZ {

// Copies text into a buffer of size bytes (size > 0), cut to size - 1
// bytes and always terminated. A cut never splits a double-byte character:
// a lead byte that would lose its trail byte is dropped as well.
inline void copyPathBounded(char *out, int size, const char *text)
{
    const size_t room = static_cast<size_t>(size) - 1;
    size_t n = std::strlen(text);
    if (n > room) {
        size_t keep = 0;
        for (size_t i = 0; i < room;) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            const size_t len = lead ? 2 : 1;
            if (i + len > room)
                break;
            i += len;
            keep = i;
        }
        n = keep;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace QZ
