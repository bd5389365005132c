#pragma once
#include "framework/core/Polygon.h"
#include "framework/core/colour/FColor.h"
#include "mail/skin/Obj.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// The drawn-shape widget (type 0x100B): a filled rectangle, a frame, an
// ellipse or a diagonal line in one colour or a gradient. Every set
// invalidates the widget.
class ObjGraphic : public Obj {
public:
    enum Shape : uint32_t { Rect = 0, Frame = 1, Ellipse = 2 }; // any other: a line
    // Any other mode draws black; 4 is the one used for "no colour".
    enum ColorMode : uint32_t { Solid = 0, Vertical = 1, Horizontal = 2, NoColour = 4 };

    ObjGraphic(Obj *templ, Component *parent, const IntRect &rect);
    // Body after the Obj part: shape, colour mode (uint32), colour 1 and 2
    // (4 × uint16 each), opacity (byte), line width, point count (uint32),
    // start angle (int32, radians), four words, an extension block.
    ObjGraphic(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjGraphic; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    bool hasHoverLook() const override { return false; }

    void setShape(int32_t v);
    void setLineWidth(int32_t v);
    void setFillOpacity(uint8_t v);
    // Each channel taken as a byte, as v × 257; the fourth word 65535.
    void setColor1(int r, int g, int b);
    void setColor2(int r, int g, int b);
    void setColorMode(int32_t v);

    // The ellipse's points at w × h: pointCount of them from startAngle, or
    // max(16, trunc(max(w, h) × 3.2) / 4) from 0.
    TmpPolygon<float> ellipsePolygon(int w, int h) const;

    int32_t shape;
    int32_t colorMode;
    WRGBColor color1;
    WRGBColor color2;
    uint8_t fillOpacity;
    int32_t lineWidth;
    uint32_t pointCount;
    int32_t startAngle;
};

} // namespace FWindow
} // namespace QZ
