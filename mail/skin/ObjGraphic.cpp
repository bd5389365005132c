#include "mail/skin/ObjGraphic.h"

namespace QZ {
namespace FWindow {

namespace {

WRGBColor fromBytes(int r, int g, int b)
{
    auto word = [](int v) { return static_cast<uint16_t>(static_cast<uint8_t>(v) * 257); };
    return WRGBColor(word(r), word(g), word(b), 0xFFFF);
}

} // namespace

ObjGraphic::ObjGraphic(Obj *templ, Component *parent, const IntRect &rect)
    : Obj(templ, parent, rect, nullptr), shape(0), lineWidth(1), fillOpacity(255), color1(0, 0, 0, 0xFFFF),
      color2(0, 0, 0, 0xFFFF), colorMode(0)
{
}

void ObjGraphic::setShape(int32_t v)
{
    shape = v;
    invalidate();
}

void ObjGraphic::setLineWidth(int32_t v)
{
    lineWidth = v;
    invalidate();
}

void ObjGraphic::setFillOpacity(uint8_t v)
{
    fillOpacity = v;
    invalidate();
}

void ObjGraphic::setColor1(int r, int g, int b)
{
    color1 = fromBytes(r, g, b);
    invalidate();
}

void ObjGraphic::setColor2(int r, int g, int b)
{
    color2 = fromBytes(r, g, b);
    invalidate();
}

void ObjGraphic::setColorMode(int32_t v)
{
    colorMode = v;
    invalidate();
}

} // namespace FWindow
} // namespace QZ
