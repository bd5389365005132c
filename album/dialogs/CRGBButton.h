#pragma once
// The text dialog's colour button: an owner-drawn push button showing a
// swatch of its colour, or white crossed by its diagonals while the colour
// is not known (a selection of several colours).
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class CRGBButton : public CButton {
    DECLARE_DYNAMIC(CRGBButton)
public:
    // Channels as 16-bit values; the swatch shows their high bytes.
    void setColor(uint16_t red, uint16_t green, uint16_t blue);
    void setKnown(bool known);
    void DrawItem(LPDRAWITEMSTRUCT draw) override;

    uint16_t red = 0, green = 0, blue = 0;
    uint8_t known = 0;
};
