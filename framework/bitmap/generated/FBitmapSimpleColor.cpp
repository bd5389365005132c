// The simple-colour layer: one colour everywhere.
#include "framework/bitmap/generated/FBitmapSimpleColor.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <memory>

namespace QZ {

namespace {

// The record's default colour: white RGB words, grey kind.
FColor defaultColor()
{
    FColor c;
    c.red = c.green = c.blue = c.extra = 0xFFFF;
    c.kind = 1;
    c.gray = 0xFFFF;
    c.cmyk = WCMYKColor(0, 0, 0, 0, 0xFFFF);
    return c;
}

} // namespace

// The whole record starts from the default because setRgb leaves color.gray alone, so that field
// stays 0xFFFF here.
FBitmapSimpleColor::FBitmapSimpleColor(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha)
    : FBitmap(), color(defaultColor())
{
    setRgb(red, green, blue, alpha);
}

// The values list stays empty until a setter or readBody fills it. Until then getSampleImpl
// answers 0 and getPlaneTilesImpl pads with zero tiles.
FBitmapSimpleColor::FBitmapSimpleColor(int width, int height, uint8_t createFlags)
    : FBitmap(width, height, createFlags), color(defaultColor())
{
}

void FBitmapSimpleColor::setGrey(uint16_t grey)
{
    colorModel.set(ColorModel::KindGray, nullptr, true);
    color.red = color.green = color.blue = grey;
    color.extra = 0xFFFF;
    color.kind = 1;
    color.gray = grey;
    color.cmyk = WCMYKColor(0, 0, 0, 0, 0xFFFF);
    // The list is emptied first because add appends; without this a second setter call would leave
    // the old channels in front of the new ones.
    values = PlaneValues();
    values.add(grey);
}

void FBitmapSimpleColor::setRgb(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha)
{
    colorModel.set(ColorModel::KindRGB, nullptr, true);
    color.red = red;
    color.green = green;
    color.blue = blue;
    color.extra = alpha;
    color.kind = 2;
    color.cmyk = WCMYKColor(0, 0, 0, 0, 0xFFFF);
    values = PlaneValues();
    values.add(red);
    values.add(green);
    values.add(blue);
}

void FBitmapSimpleColor::setCmyk(uint16_t cyan, uint16_t magenta, uint16_t yellow, uint16_t black, uint16_t alpha)
{
    colorModel.set(ColorModel::KindCMYK, nullptr, true);
    // The RGB words are only a conversion of the four inks, made without the alpha. The tiles are
    // drawn from values, which keeps the inks themselves.
    const WRGBColor rgb(WCMYKColor(cyan, magenta, yellow, black));
    color.red = rgb.red;
    color.green = rgb.green;
    color.blue = rgb.blue;
    color.extra = alpha;
    color.kind = 3;
    color.cmyk = WCMYKColor(cyan, magenta, yellow, black, alpha);
    values = PlaneValues();
    values.add(cyan);
    values.add(magenta);
    values.add(yellow);
    values.add(black);
}

FBitmap *FBitmapSimpleColor::newSameKind(int width, int height, uint8_t createFlags)
{
    // The model and values are copied straight across, while the colour record of the new layer
    // keeps its default.
    std::unique_ptr<FBitmapSimpleColor> c(new FBitmapSimpleColor(width, height, createFlags));
    c->colorModel = colorModel;
    c->values = values;
    return c.release();
}

FBitmap *FBitmapSimpleColor::copyRectAs(FBitmapRoot *, int, int, bool, bool, bool, bool, PaletteCopyMap *)
{
    // The colour's own kind in either case: an RGB model over the single
    // value of a grey colour would compose as a red.
    std::unique_ptr<FBitmapSimpleColor> c;
    if (unbounded)
        c.reset(new FBitmapSimpleColor(width, height, createFlags));
    else
        c.reset(new FBitmapSimpleColor(color.red, color.green, color.blue, color.extra));
    // The setter is picked by color.kind (1 grey, 2 RGB, 3 CMYK) because it also sets the model of
    // the copy. A grey can be read from color.red, since setGrey stores it in all three words.
    if (color.kind == 1)
        c->setGrey(color.red);
    else if (color.kind == 3)
        c->setCmyk(color.cmyk.cyan, color.cmyk.magenta, color.cmyk.yellow, color.cmyk.black, color.cmyk.extra);
    else
        c->setRgb(color.red, color.green, color.blue, color.extra);
    // These assignments come after the setters, which overwrite both. After readBody the values no
    // longer follow from the colour record, so they must be carried over separately.
    c->color = color;
    c->values = values;
    return c.release();
}

uint16_t FBitmapSimpleColor::getSampleImpl(Point) { return values.count > 0 ? values.values[0] : 0; }

void FBitmapSimpleColor::getSamplesImpl(Point, PlaneValues &out) { out = values; }

void FBitmapSimpleColor::getTileImpl(Tile16 &out, Point) { out.setUniform(getSampleImpl(Point(0, 0))); }

void FBitmapSimpleColor::getPlaneTilesImpl(TileSet16 &out, Point)
{
    out.clear();
    for (int i = 0; i < values.count && i < 4; ++i)
        out.add(Tile16(values.values[i]));
    // A record whose values do not match its model still answers a tile per
    // channel of the model.
    const int n = channelCount();
    // With one value and a channelCount of 3, the loop above adds one tile and this one adds two
    // zero tiles.
    while (out.count < n && out.count < 4)
        out.add(Tile16(0));
}

void FBitmapSimpleColor::saveBody(ARCBase &a, Progress *, PaletteWriteTable *)
{
    a.writeInt32(values.count);
    // The cast keeps the 16 bits: 0xFFFF goes out as -1 and readBody's cast turns it back into
    // 65535.
    for (int i = 0; i < values.count; ++i)
        a.writeInt16(static_cast<int16_t>(values.values[i]));
    a.writeInt32(0);
    a.writeInt32(32);
    a.writeEndMarker();
}

void FBitmapSimpleColor::readBody(ARCBase &a)
{
    const int32_t n = a.readInt32();
    // The count is checked before values is touched, so a bad count leaves the old values in
    // place.
    if (n < 0 || n > 4)
        QZGlobal::throwError(ErrBadData);
    values = PlaneValues();
    for (int i = 0; i < n; ++i)
        values.add(static_cast<uint16_t>(a.readInt16()));
    a.readInt32();
    a.readInt32();
    a.readEndMarker();
}

} // namespace QZ
