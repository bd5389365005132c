#pragma once
#include <cstdint>

namespace QZ {

// Lead bytes of code page 932 (Shift-JIS): a lead byte and the byte after it
// form one double-byte character. The framework's one table: text is always
// code page 932, whatever the locale of the machine.
struct SjisLeadTable {
    uint8_t lead[256];
    constexpr SjisLeadTable() : lead()
    {
        for (int c = 0; c < 256; ++c)
            lead[c] = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    }
};
inline constexpr SjisLeadTable sjisLeadTable{};

inline bool isSjisLeadByte(unsigned char c) { return sjisLeadTable.lead[c] != 0; }

// The single-byte katakana and their punctuation (0xA1 to 0xDF): text that,
// like a double-byte character, needs a Japanese font.
inline bool isSjisKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

} // namespace QZ
