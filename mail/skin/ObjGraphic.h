#pragma once
#include "framework/core/colour/FColor.h"
#include "mail/skin/Obj.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// The drawn-shape widget (type 0x100B). So far the look that skin scripts
// read and change: shape, line width, fill opacity, two colours and the
// colour mode; every set invalidates the widget.
class ObjGraphic : public Obj {
public:
    ObjGraphic(Obj *templ, Component *parent, const IntRect &rect);

    int getType() const override { return TypeObjGraphic; }

    void setShape(int32_t v);
    void setLineWidth(int32_t v);
    void setFillOpacity(uint8_t v);
    // Each channel taken as a byte, as v × 257; the fourth word 65535.
    void setColor1(int r, int g, int b);
    void setColor2(int r, int g, int b);
    void setColorMode(int32_t v);

    int32_t shape;
    int32_t lineWidth;
    uint8_t fillOpacity;
    WRGBColor color1;
    WRGBColor color2;
    int32_t colorMode;
};

} // namespace FWindow
} // namespace QZ
