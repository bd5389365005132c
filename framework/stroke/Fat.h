#pragma once
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class BuffArc;
class ColorSpec;

namespace FStroke {

// The colour of the colour items: a model (0 RGB, 1 four components), four
// words and an optional, owned descriptor.
class ColorValue {
public:
    ColorValue() : model(0), words{0, 0, 0, 0}, spec(nullptr) {}
    ColorValue(const ColorValue &other);
    ColorValue &operator=(const ColorValue &other);
    ~ColorValue();

    // Model 0 with red, green and blue.
    void fromRGB(const WRGBColor &c);
    // Model 0, words 0 to 2 zero.
    void clear();
    // Same model and words: three for RGB, four for model 1.
    bool sameColour(const ColorValue &other) const;
    // Descriptors when both have one, never with only one, else the words.
    bool equals(const ColorValue &other) const;

    int32_t model;
    uint16_t words[4];
    ColorSpec *spec;
};

// A text-run item of a string attribute: a character attribute or a run of
// characters. Items are values: edits clone them.
class Fat {
public:
    enum Kind : int32_t {
        KindString = 1,
        KindFontName = 2,
        KindCharSpace = 3,
        KindFontSize = 4,
        KindColor = 5,
        KindOpeque = 6,
        KindItalic = 7,
        KindLeading = 8,
        KindBold = 9,
        KindUnderLine = 10,
        KindEdge = 11,
        KindShadow = 12,
        KindEdgeColor = 13,
        KindShadowColor = 14,
        KindUnderLineColor = 15,
        KindFontBody = 16,
        KindAlign = 17,
    };

    Fat() = default;
    virtual ~Fat() = default;
    Fat(const Fat &) = delete;
    Fat &operator=(const Fat &) = delete;

    virtual int32_t kind() const = 0;
    // The framed item record: kind, body length, body, 99999998, 0.
    void write(ARCBase &archive) const;
    virtual Fat *clone() const = 0;
    virtual void writeBody(ARCBase &archive) const = 0;
};

// Reads one framed item record: the new item, or none for a kind outside
// 1 to 17 (skipped by its length). Every field is read inside the body's
// length; damaged data throws ErrBadData.
Fat *readFat(ARCBase &archive);

// Characters: 16-bit code page 932 codes (a byte, or lead × 256 + trail),
// zero-terminated, owned.
class FatString : public Fat {
public:
    // A copy of count codes (the terminator is added).
    FatString(const uint16_t *codes, int count);
    // The codes of a zero-terminated code page 932 byte string (none: no
    // characters).
    explicit FatString(const char *sjis);
    // Reads a record body; a count beyond the body throws ErrBadData.
    explicit FatString(BuffArc &body);
    ~FatString() override;

    int32_t kind() const override { return KindString; }
    Fat *clone() const override { return new FatString(codes, count); }
    void writeBody(ARCBase &archive) const override;

    uint16_t *codes;
    int32_t count;
};

class FatFontName : public Fat {
public:
    explicit FatFontName(const char *face) : name(face) {}
    // Reads a record body; a length beyond the body throws ErrBadData.
    explicit FatFontName(BuffArc &body);
    int32_t kind() const override { return KindFontName; }
    Fat *clone() const override { return new FatFontName(name.isEmpty() ? nullptr : name.c_str()); }
    void writeBody(ARCBase &archive) const override;

    String name;
};

// One float value: spacing, size, leading.
template <int32_t K>
class FatFloat : public Fat {
public:
    explicit FatFloat(float v) : value(v) {}
    explicit FatFloat(ARCBase &body);
    int32_t kind() const override { return K; }
    void writeBody(ARCBase &archive) const override;
    float value;
};

class FatCharSpace : public FatFloat<Fat::KindCharSpace> {
public:
    using FatFloat::FatFloat;
    Fat *clone() const override { return new FatCharSpace(value); }
};
class FatFontSize : public FatFloat<Fat::KindFontSize> {
public:
    using FatFloat::FatFloat;
    Fat *clone() const override { return new FatFontSize(value); }
};
class FatLeading : public FatFloat<Fat::KindLeading> {
public:
    using FatFloat::FatFloat;
    Fat *clone() const override { return new FatLeading(value); }
};

class FatOpeque : public Fat {
public:
    explicit FatOpeque(uint16_t v) : opacity(v) {}
    explicit FatOpeque(ARCBase &body);
    int32_t kind() const override { return KindOpeque; }
    Fat *clone() const override { return new FatOpeque(opacity); }
    void writeBody(ARCBase &archive) const override;
    uint16_t opacity;
};

// One flag byte: italic, font body.
template <int32_t K>
class FatFlag : public Fat {
public:
    explicit FatFlag(uint8_t v) : on(v) {}
    explicit FatFlag(ARCBase &body);
    int32_t kind() const override { return K; }
    void writeBody(ARCBase &archive) const override;
    uint8_t on;
};

class FatItalic : public FatFlag<Fat::KindItalic> {
public:
    using FatFlag::FatFlag;
    Fat *clone() const override { return new FatItalic(on); }
};
class FatFontBody : public FatFlag<Fat::KindFontBody> {
public:
    using FatFlag::FatFlag;
    Fat *clone() const override { return new FatFontBody(on); }
};

class FatBold : public Fat {
public:
    FatBold(uint8_t v, float a) : on(v), amount(a) {}
    explicit FatBold(ARCBase &body);
    int32_t kind() const override { return KindBold; }
    Fat *clone() const override { return new FatBold(on, amount); }
    void writeBody(ARCBase &archive) const override;
    uint8_t on;
    float amount;
};

class FatUnderLine : public Fat {
public:
    FatUnderLine(uint8_t v, float w, int32_t s) : on(v), width(w), style(s) {}
    explicit FatUnderLine(ARCBase &body);
    int32_t kind() const override { return KindUnderLine; }
    Fat *clone() const override { return new FatUnderLine(on, width, style); }
    void writeBody(ARCBase &archive) const override;
    uint8_t on;
    float width;
    int32_t style;
};

class FatEdge : public Fat {
public:
    FatEdge(uint8_t v, float w) : on(v), width(w) {}
    explicit FatEdge(ARCBase &body);
    int32_t kind() const override { return KindEdge; }
    Fat *clone() const override { return new FatEdge(on, width); }
    void writeBody(ARCBase &archive) const override;
    uint8_t on;
    float width;
};

class FatShadow : public Fat {
public:
    FatShadow(uint8_t v, float x, float y, int32_t s) : on(v), offsetX(x), offsetY(y), style(s) {}
    explicit FatShadow(ARCBase &body);
    int32_t kind() const override { return KindShadow; }
    Fat *clone() const override { return new FatShadow(on, offsetX, offsetY, style); }
    void writeBody(ARCBase &archive) const override;
    uint8_t on;
    float offsetX;
    float offsetY;
    int32_t style;
};

class FatAlign : public Fat {
public:
    explicit FatAlign(int32_t v) : align(v) {}
    explicit FatAlign(ARCBase &body);
    int32_t kind() const override { return KindAlign; }
    Fat *clone() const override { return new FatAlign(align); }
    void writeBody(ARCBase &archive) const override;
    int32_t align;
};

// The character colour; the edge, shadow and underline colours derive.
class FatColor : public Fat {
public:
    // Takes ownership of spec.
    explicit FatColor(const WRGBColor &c, ColorSpec *spec = nullptr);
    explicit FatColor(const ColorValue &v) : value(v) {}
    explicit FatColor(ARCBase &body);
    int32_t kind() const override { return KindColor; }
    Fat *clone() const override { return new FatColor(value); }
    void writeBody(ARCBase &archive) const override;
    ColorValue value;
};

class FatEdgeColor : public FatColor {
public:
    using FatColor::FatColor;
    int32_t kind() const override { return KindEdgeColor; }
    Fat *clone() const override { return new FatEdgeColor(value); }
};
class FatShadowColor : public FatColor {
public:
    using FatColor::FatColor;
    int32_t kind() const override { return KindShadowColor; }
    Fat *clone() const override { return new FatShadowColor(value); }
};
class FatUnderLineColor : public FatColor {
public:
    using FatColor::FatColor;
    int32_t kind() const override { return KindUnderLineColor; }
    Fat *clone() const override { return new FatUnderLineColor(value); }
};

} // namespace FStroke
} // namespace QZ
