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

// Code page 932's full-width codes of the single-byte range 0xA1-0xDF
// (punctuation, katakana and the two sound marks).
inline constexpr unsigned short sjisFullWidthKanaTable[0xDF - 0xA1 + 1] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, // ｡｢｣､･ｦｧｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B, // ｩｪｫｬｭｮｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, // ｱｲｳｴｵｶｷｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, // ｹｺｻｼｽｾｿﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,         // ﾙﾚﾛﾜﾝﾞﾟ
};

// The full-width code of a single-byte katakana or kana punctuation c
// (isSjisKana(c)).
inline unsigned short sjisFullWidthKana(unsigned char c) { return sjisFullWidthKanaTable[c - 0xA1]; }

// The one full-width katakana a single-byte kana and the sound mark after it
// write (ｶﾞ is ガ, ﾊﾟ is パ): the voiced mark 0xDE after ｶ-ﾄ or ﾊ-ﾎ, the
// semi-voiced mark 0xDF after ﾊ-ﾎ; 0 for any other pair.
inline unsigned short sjisMergedKana(unsigned char kana, unsigned char mark)
{
    const bool voiceable = (kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE);
    if (mark == 0xDE && voiceable)
        return static_cast<unsigned short>(sjisFullWidthKana(kana) + 1);
    if (mark == 0xDF && kana >= 0xCA && kana <= 0xCE)
        return static_cast<unsigned short>(sjisFullWidthKana(kana) + 2);
    return 0;
}

} // namespace QZ
