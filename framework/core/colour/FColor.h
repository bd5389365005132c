#pragma once
#include "framework/core/Point.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class PlaneValues;

// CMYK value: four inks (0xFFFF is full ink) and an extra word.
struct WCMYKColor {
    WCMYKColor() : cyan(0), magenta(0), yellow(0), black(0), extra(0xFFFF) {}
    // All four inks v, extra 0xFFFF.
    explicit WCMYKColor(uint16_t v) : cyan(v), magenta(v), yellow(v), black(v), extra(0xFFFF) {}
    WCMYKColor(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t e = 0xFFFF)
        : cyan(c), magenta(m), yellow(y), black(k), extra(e)
    {
    }

    uint16_t cyan;
    uint16_t magenta;
    uint16_t yellow;
    uint16_t black;
    uint16_t extra;
};

// RGB value of 16-bit channels (0xFFFF is full intensity) and an extra word,
// 0xFFFF unless set.
class WRGBColor {
public:
    WRGBColor() : red(0), green(0), blue(0), extra(0xFFFF) {}
    WRGBColor(uint16_t r, uint16_t g, uint16_t b, uint16_t e) : red(r), green(g), blue(b), extra(e) {}
    // Gray v: red = green = blue = v, extra 0xFFFF.
    explicit WRGBColor(uint16_t v) : red(v), green(v), blue(v), extra(0xFFFF) {}
    // The inks through the fast 16-bit CMYK conversion; extra is the CMYK
    // value's. Builds the colour tables on first use.
    explicit WRGBColor(const WCMYKColor &cmyk);

    static WRGBColor fromGray(uint16_t v) { return WRGBColor(v); }

    uint16_t red;
    uint16_t green;
    uint16_t blue;
    uint16_t extra;
};

// A colour of a stated kind (0 none, 1 gray, 2 RGB, 3 CMYK, 4 multi-channel,
// 9 and 10 one-channel kinds without words of their own, 11 indexed with the
// index sample in `gray`).
class FColor : public WRGBColor {
public:
    static constexpr int kImageSize = 48;

    // The empty colour: kind 0, channels 0, both extras 0xFFFF.
    FColor();
    // A copy, converted to `kind` when that is neither 0 nor the source's kind
    // (gray, RGB and CMYK convert through the fast 16-bit conversions; other
    // pairs keep the RGB part). Builds the colour tables on first use.
    FColor(const FColor &source, int kind);
    FColor(const FColor &source) = default;
    FColor &operator=(const FColor &) = default;
    // A colour of `kind` from per-plane sample values; a count that does not
    // fit the kind gives the empty colour.
    FColor(const PlaneValues &values, int kind);

    // Kinds must match; 1 and 11 compare gray, 2 the RGB words and extra, 3
    // the four inks; 9 and 10 are always equal, every other kind never is.
    bool operator==(const FColor &other) const;
    bool operator!=(const FColor &other) const { return !(*this == other); }

    // The channel words of the kind (gray, red.., cyan..), or null for kinds
    // without channel words.
    uint16_t *channels();
    const uint16_t *channels() const;
    // 1 for kinds 1, 9, 10 and 11, 4 for kind 3, otherwise 3.
    static int channelCount(int kind);

    // The 48-byte little-endian stored image.
    void toImage(uint8_t out[kImageSize]) const;
    static FColor fromImage(const uint8_t in[kImageSize]);
    // The image through an archive; short data is the archive's failure.
    void write(ARCBase &archive) const;
    void read(ARCBase &archive);

    int32_t kind;
    uint16_t gray;
    WCMYKColor cmyk;
    TmpVec3 aux1;
    TmpVec3 aux2;
};

} // namespace QZ
