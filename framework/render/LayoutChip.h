#pragma once
#include "framework/core/Array.h"
#include "framework/stroke/Fat.h"

#include <cstdint>

namespace QZ {

// One laid-out character with the run values in force where it stands.
// Copies clone the four colour values' descriptors; destruction frees them.
struct LayoutChip {
    float size = 0;      // font size, in pixels of the text box
    float charSpace = 0; // extra advance after the character; may be negative
    float advance = 0;   // measured for the current font
    float ascent = 0;    // of the font current when the character was read
    float descent = 0;
    float leading = 0;
    uint8_t italic = 0;
    FStroke::ColorValue colour;
    const char *face = nullptr; // into the layout's face list
    uint16_t code = 0;          // a byte, or lead byte x 256 + trail byte (code page 932)
    uint16_t opacity = 0xFFFF;
    uint8_t align = 1;
    uint8_t bold = 0;
    uint8_t fontBody = 1;
    float boldValue = 0;
    uint8_t underline = 0;
    float underlineValue = 0;
    int32_t underlineExtra = 0;
    FStroke::ColorValue underlineColour;
    uint8_t edge = 0;
    float edgeValue = 0;
    FStroke::ColorValue edgeColour;
    uint8_t shadow = 0;
    float shadowFirst = 0;
    float shadowSecond = 0;
    int32_t shadowExtra = 0;
    FStroke::ColorValue shadowColour;
};

// An array of chips frees every chip's colours before its storage.
template <>
inline Array<LayoutChip>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~LayoutChip();
    count = 0;
    ::operator delete(items);
}

} // namespace QZ
