/*
 * Draws a shape by building a colour raster and a mask of the widget's own size, then composing
 * the two onto the caller's planes at the widget's position. The colour mode affects only the
 * raster and the shape only the mask, so any pairing of them works. The archive constructor and
 * writeBody go through the same fields in the same order, and a change to one needs the same
 * change in the other. The setters just store a value and invalidate; draw reads the fields
 * afresh.
 */
#include "mail/skin/ObjGraphic.h"

#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinUtil.h"

#include <algorithm>
#include <cmath>

namespace QZ {
namespace FWindow {

namespace {

// Keeps the low 8 bits of an argument and spreads them over 16, so 128 becomes 32896 (0x8080).
// draw takes the high byte with >> 8 and gets exactly 128 back.
WRGBColor fromBytes(int r, int g, int b)
{
    auto word = [](int v) { return static_cast<uint16_t>(static_cast<uint8_t>(v) * 257); };
    return WRGBColor(word(r), word(g), word(b), 0xFFFF);
}

// The archive carries signed words. The casts keep the bits, so 65535 is stored as -1 and reads
// back as 65535.
WRGBColor readColour(ARCBase &a)
{
    WRGBColor c;
    c.red = static_cast<uint16_t>(a.readInt16());
    c.green = static_cast<uint16_t>(a.readInt16());
    c.blue = static_cast<uint16_t>(a.readInt16());
    c.extra = static_cast<uint16_t>(a.readInt16());
    return c;
}

void writeColour(ARCBase &a, const WRGBColor &c)
{
    a.writeInt16(static_cast<int16_t>(c.red));
    a.writeInt16(static_cast<int16_t>(c.green));
    a.writeInt16(static_cast<int16_t>(c.blue));
    a.writeInt16(static_cast<int16_t>(c.extra));
}

} // namespace

ObjGraphic::ObjGraphic(Obj *templ, Component *parent, const IntRect &rect)
    : Obj(templ, parent, rect, nullptr), shape(0), colorMode(0), color1(0, 0, 0, 0xFFFF), color2(0, 0, 0, 0xFFFF),
      fillOpacity(255), lineWidth(1), pointCount(0), startAngle(0)
{
}

ObjGraphic::ObjGraphic(ARCBase &a, ObjTable *table) : Obj(a, table)
{
    shape = a.readInt32();
    colorMode = a.readInt32();
    color1 = readColour(a);
    color2 = readColour(a);
    fillOpacity = a.readUInt8();
    lineWidth = a.readInt32();
    pointCount = static_cast<uint32_t>(a.readInt32());
    startAngle = a.readInt32();
    // These words are dropped, but they must be read for the archive to stand at the extension
    // block. writeBody puts zeros in their place.
    for (int i = 0; i < 4; ++i)
        a.readInt32();
    skipExtension(a);
}

void ObjGraphic::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    a.writeInt32(shape);
    a.writeInt32(colorMode);
    writeColour(a, color1);
    writeColour(a, color2);
    a.writeUInt8(fillOpacity);
    a.writeInt32(lineWidth);
    a.writeInt32(static_cast<int32_t>(pointCount));
    a.writeInt32(startAngle);
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0);
    writeExtension(a);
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

// Points lie on a circle of the longer side, and the other axis is then scaled by short / long. At
// 100 × 50 the radius is 50 and dy is halved. The first point at angle 0 is the top centre (50,
// 0), and the walk goes on towards the left edge.
TmpPolygon<float> ObjGraphic::ellipsePolygon(int w, int h) const
{
    const int big = std::max(w, h);
    // A count beyond what any widget can show is taken as the automatic one.
    int k = pointCount > 0 && pointCount <= 100000 ? static_cast<int>(pointCount) : 0;
    double theta0 = k ? startAngle : 0;
    if (!k) {
        // For a longer side of 100 this gives 320 / 4 = 80 points; at 20 or less the floor of 16
        // applies.
        k = std::max(16, truncToInt32(big * 3.2) / 4);
        theta0 = 0;
    }
    const double radius = big / 2.0, ratio = big > 0 ? static_cast<double>(std::min(w, h)) / big : 1;
    TmpPolygon<float> p;
    for (int i = 0; i < k; ++i) {
        const double t = theta0 + i * 2 * 3.14159265358979323846 / k;
        double dx = radius * std::sin(t), dy = radius * std::cos(t);
        if (w >= h)
            dy *= ratio;
        else
            dx *= ratio;
        p.add(TmpPoint<float>(static_cast<float>(w / 2.0 - dx), static_cast<float>(h / 2.0 - dy)));
    }
    return p;
}

void ObjGraphic::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    if (!rect_.isValid() || rect_.right < rect_.left || rect_.bottom < rect_.top)
        return;
    const int64_t w64 = spanOf(rect_.left, rect_.right), h64 = spanOf(rect_.top, rect_.bottom);
    // The widget's raster of its own: a sane bound on what a window shows.
    if (w64 > 1 << 14 || h64 > 1 << 14)
        return;
    const int w = static_cast<int>(w64), h = static_cast<int>(h64);
    SkinPlaneSet p;
    p.reset(3, w, h);
    const uint8_t a[3] = {static_cast<uint8_t>(color1.red >> 8), static_cast<uint8_t>(color1.green >> 8),
                          static_cast<uint8_t>(color1.blue >> 8)};
    const uint8_t b[3] = {static_cast<uint8_t>(color2.red >> 8), static_cast<uint8_t>(color2.green >> 8),
                          static_cast<uint8_t>(color2.blue >> 8)};
    for (int c = 0; c < 3; ++c) {
        switch (static_cast<uint32_t>(colorMode)) {
        case Solid:
            p[c].value = a[c];
            break;
        case Vertical:
            // A single row has no gradient, and h - 1 below would divide by zero.
            if (h == 1) {
                p[c].value = a[c];
                break;
            }
            // Both ends are met exactly: from 0 to 255 over 5 rows the values are 0, 63, 127, 191,
            // 255.
            for (int y = 0; y < h; ++y)
                p[c].fillRect(IntRect(0, y, w - 1, y), static_cast<uint8_t>(a[c] + y * (b[c] - a[c]) / (h - 1)), 255);
            break;
        case Horizontal:
            if (w == 1) {
                p[c].value = a[c];
                break;
            }
            for (int x = 0; x < w; ++x)
                p[c].fillRect(IntRect(x, 0, x, h - 1), static_cast<uint8_t>(a[c] + x * (b[c] - a[c]) / (w - 1)), 255);
            break;
        default:
            break; // black
        }
    }
    SkinPlane8 m(w, h, 0);
    switch (static_cast<uint32_t>(shape)) {
    case Rect:
        m.value = fillOpacity;
        break;
    case Frame:
        m.value = fillOpacity;
        // Punches the inside out of the full mask. With w = 10 and lineWidth = 2, columns 2 to 7
        // are cleared and two stay on each side.
        m.fillRect(IntRect(lineWidth, lineWidth, w - 1 - lineWidth, h - 1 - lineWidth), 0, 255);
        break;
    case Ellipse:
        m.fillPolygon(ellipsePolygon(w, h), fillOpacity, false, nullptr, false);
        break;
    default:
        // The line writes pixels directly, so the mask needs its buffer first. It is one pixel
        // thick at full 255; fillOpacity and lineWidth play no part.
        m.allocate(true);
        // Stepping along the longer side leaves no gaps. For w = 3 and h = 6 the rows get x = 0,
        // 0, 1, 1, 2, 2.
        if (w < h) {
            for (int y = 0; y < h; ++y)
                m.data[static_cast<size_t>(y) * w + static_cast<size_t>(static_cast<int64_t>(y) * w / h)] = 255;
        } else {
            for (int x = 0; x < w; ++x)
                m.data[static_cast<size_t>(static_cast<int64_t>(x) * h / w) * w + x] = 255;
        }
        break;
    }
    composePlaneSet(planes, mask,
                    SkinPlane8::Point(wrap32(static_cast<int64_t>(rect_.left) + origin.x),
                                      wrap32(static_cast<int64_t>(rect_.top) + origin.y)),
                    p, m);
}

} // namespace FWindow
} // namespace QZ
