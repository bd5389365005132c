/*
 * Converts colours between the gray, RGB and CMYK kinds, compares them, and stores them as a fixed
 * 48-byte image. A colour carries RGB words beside the words of its own kind, and conversions to
 * gray or CMYK rewrite the RGB words to match the new value. Steps into or out of CMYK use the
 * shared colour tables and may build them on first use. write and read only pass the image through
 * an archive, so toImage and fromImage together define the stored format and must change in step.
 */
#include "framework/core/colour/FColor.h"

#include "framework/core/ARCBase.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/ColorTables.h"

namespace QZ {

namespace {

// The weights sum to 256, so equal channels come back unchanged. The largest sum, 65535 * 256,
// fits 32 bits.
uint16_t grayOf(unsigned r, unsigned g, unsigned b) { return static_cast<uint16_t>((76 * r + 151 * g + 29 * b) >> 8); }

void clearAux(FColor &c)
{
    c.aux1.clear();
    c.aux2.clear();
}

} // namespace

WRGBColor::WRGBColor(const WCMYKColor &cmyk) : extra(cmyk.extra)
{
    cmykToRgb16(cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black, &red, &green, &blue);
}

FColor::FColor() : WRGBColor(0, 0, 0, 0xFFFF), kind(0), gray(0), cmyk(), aux1(), aux2()
{
    clearAux(*this);
}

// Starts with the source's RGB words and extra but with empty gray, cmyk and aux values. A pair of
// kinds without a branch below therefore keeps RGB and loses the rest.
FColor::FColor(const FColor &source, int toKind)
    : WRGBColor(source.red, source.green, source.blue, source.extra), kind(source.kind), gray(0), cmyk(), aux1(),
      aux2()
{
    clearAux(*this);
    // The same kind, or 0 for no change, copies everything, including the ink and aux words that a
    // real conversion drops.
    if (toKind == 0 || toKind == source.kind) {
        *this = source;
        return;
    }
    kind = toKind;
    switch (source.kind) {
    case 1:
        if (toKind == 2) {
            red = green = blue = source.gray;
        } else if (toKind == 3) {
            rgbToCmyk16(source.gray, source.gray, source.gray, &cmyk.cyan, &cmyk.magenta, &cmyk.yellow, &cmyk.black);
            // RGB is computed back from the inks, so it shows what the CMYK value gives and may
            // differ slightly from the source gray.
            cmykToRgb16(cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black, &red, &green, &blue);
        }
        break;
    case 2:
        if (toKind == 1) {
            gray = grayOf(source.red, source.green, source.blue);
            red = green = blue = gray;
        } else if (toKind == 3) {
            rgbToCmyk16(source.red, source.green, source.blue, &cmyk.cyan, &cmyk.magenta, &cmyk.yellow, &cmyk.black);
            cmykToRgb16(cmyk.cyan, cmyk.magenta, cmyk.yellow, cmyk.black, &red, &green, &blue);
        }
        break;
    case 3:
        // For a CMYK source the inks decide: the RGB words copied from the source are replaced
        // whatever the target kind is.
        cmykToRgb16(source.cmyk.cyan, source.cmyk.magenta, source.cmyk.yellow, source.cmyk.black, &red, &green,
                    &blue);
        if (toKind == 1) {
            gray = grayOf(red, green, blue);
            red = green = blue = gray;
        }
        break;
    default:
        break;
    }
}

// Delegating to the default constructor first means that a count that fits no branch leaves the
// empty colour, kind 0.
FColor::FColor(const PlaneValues &values, int toKind) : FColor()
{
    const int n = values.count;
    if (toKind == 1 && n == 1) {
        red = green = blue = gray = values.values[0];
        kind = 1;
    } else if (toKind == 3 && n == 4) {
        cmyk = WCMYKColor(values.values[0], values.values[1], values.values[2], values.values[3]);
        const WRGBColor rgb(cmyk);
        red = rgb.red;
        green = rgb.green;
        blue = rgb.blue;
        extra = rgb.extra;
        kind = 3;
    } else if (toKind == 11 && n == 1) {
        // The value is an index, not an intensity, so the RGB words stay 0.
        gray = values.values[0];
        kind = 11;
    } else if (toKind != 1 && toKind != 3 && toKind != 11 && n == 3) {
        kind = toKind;
        red = values.values[0];
        green = values.values[1];
        blue = values.values[2];
        // The three samples are copied as they are into cyan, magenta and yellow, with black 0; no
        // conversion takes place.
        cmyk = WCMYKColor(red, green, blue, 0);
    }
}

bool FColor::operator==(const FColor &o) const
{
    if (kind != o.kind)
        return false;
    switch (kind) {
    case 1:
    case 11:
        return gray == o.gray;
    case 2:
        return red == o.red && green == o.green && blue == o.blue && extra == o.extra;
    case 3:
        return cmyk.cyan == o.cmyk.cyan && cmyk.magenta == o.cmyk.magenta && cmyk.yellow == o.cmyk.yellow &&
               cmyk.black == o.cmyk.black;
    case 9:
    case 10:
        return true;
    // Kinds 0 and 4 end here, so an empty colour is unequal even to itself.
    default:
        return false;
    }
}

uint16_t *FColor::channels()
{
    // Reuses the const overload; casting const away is valid because this object is not const.
    return const_cast<uint16_t *>(static_cast<const FColor *>(this)->channels());
}

// Points at the first word of the kind, with the others following in declaration order, so the
// order of the members in the classes matters.
const uint16_t *FColor::channels() const
{
    switch (kind) {
    case 1:
        return &gray;
    case 2:
        return &red;
    case 3:
        return &cmyk.cyan;
    default:
        return nullptr;
    }
}

// A count does not promise words: kinds 9, 10 and 11 count 1 and kind 4 counts 3, yet channels()
// returns null for them.
int FColor::channelCount(int kind)
{
    switch (kind) {
    case 1:
    case 9:
    case 10:
    case 11:
        return 1;
    case 3:
        return 4;
    default:
        return 3;
    }
}

// Each field is written at a fixed offset, so padding and byte order of the machine do not affect
// the image. The six aux words fill bytes 24 to 47.
void FColor::toImage(uint8_t out[kImageSize]) const
{
    LE::put16(out + 0, red);
    LE::put16(out + 2, green);
    LE::put16(out + 4, blue);
    LE::put16(out + 6, extra);
    LE::put32(out + 8, static_cast<uint32_t>(kind));
    LE::put16(out + 12, gray);
    LE::put16(out + 14, cmyk.cyan);
    LE::put16(out + 16, cmyk.magenta);
    LE::put16(out + 18, cmyk.yellow);
    LE::put16(out + 20, cmyk.black);
    LE::put16(out + 22, cmyk.extra);
    const int32_t aux[6] = {aux1.x, aux1.y, aux1.z, aux2.x, aux2.y, aux2.z};
    for (int i = 0; i < 6; ++i)
        LE::put32(out + 24 + 4 * i, static_cast<uint32_t>(aux[i]));
}

FColor FColor::fromImage(const uint8_t in[kImageSize])
{
    FColor c;
    c.red = LE::get16(in + 0);
    c.green = LE::get16(in + 2);
    c.blue = LE::get16(in + 4);
    c.extra = LE::get16(in + 6);
    // The kind is kept as stored; a number without a case of its own takes the default branches of
    // the switches above.
    c.kind = static_cast<int32_t>(LE::get32(in + 8));
    c.gray = LE::get16(in + 12);
    c.cmyk.cyan = LE::get16(in + 14);
    c.cmyk.magenta = LE::get16(in + 16);
    c.cmyk.yellow = LE::get16(in + 18);
    c.cmyk.black = LE::get16(in + 20);
    c.cmyk.extra = LE::get16(in + 22);
    // Must list the aux words in the same order as the array in toImage.
    int32_t *aux[6] = {&c.aux1.x, &c.aux1.y, &c.aux1.z, &c.aux2.x, &c.aux2.y, &c.aux2.z};
    for (int i = 0; i < 6; ++i)
        *aux[i] = static_cast<int32_t>(LE::get32(in + 24 + 4 * i));
    return c;
}

void FColor::write(ARCBase &archive) const
{
    uint8_t image[kImageSize];
    toImage(image);
    archive.write(image, kImageSize);
}

void FColor::read(ARCBase &archive)
{
    uint8_t image[kImageSize];
    // Reads into a local buffer first, so if readExact throws, this colour keeps its old value.
    archive.readExact(image, kImageSize);
    *this = fromImage(image);
}

} // namespace QZ
