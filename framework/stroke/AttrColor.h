#pragma once
#include "framework/core/colour/FColor.h"
#include "framework/stroke/Attr.h"

namespace QZ {

class ColorSpec;

namespace FStroke {

// A paint of a colour attribute: a plain colour or a gradation. Owned by
// exactly one attribute; copies between attributes clone it.
class Cat {
public:
    enum { KindColor = 1, KindGradation = 2 };

    Cat() = default;
    virtual ~Cat() = default;
    Cat(const Cat &) = delete;
    Cat &operator=(const Cat &) = delete;

    virtual int32_t kind() const = 0;
    virtual Cat *clone() const = 0;
    virtual bool equals(const Cat *other) const = 0;
    // The category record: kind, 0, the body's length and bytes, 0.
    void write(ARCBase &archive) const;
    virtual void writeBody(ARCBase &archive) const = 0;

    // Reads a category record; a kind other than 1 or 2 is skipped by its
    // body length and gives none. Damaged data throws ErrBadData.
    static Cat *read(ARCBase &archive);
};

class CatColor : public Cat, public FColor {
public:
    CatColor() = default;
    explicit CatColor(const FColor &c) : FColor(c) {}

    int32_t kind() const override { return KindColor; }
    Cat *clone() const override { return new CatColor(static_cast<const FColor &>(*this)); }
    bool equals(const Cat *other) const override;
    void writeBody(ARCBase &archive) const override;
};

class CatGradation : public Cat {
public:
    // Takes ownership of spec (may be none).
    explicit CatGradation(ColorSpec *s = nullptr) : spec(s) {}
    ~CatGradation() override;

    int32_t kind() const override { return KindGradation; }
    Cat *clone() const override;
    bool equals(const Cat *other) const override;
    void writeBody(ARCBase &archive) const override;

    ColorSpec *spec;
};

// Paints a unit as a drawn line and/or a filled shape (kind 513).
class AttrColor : public Attr {
public:
    // Value groups of mask.
    enum : int32_t {
        MaskLine = 0x1,
        MaskFill = 0x2,
        MaskPenExtent1 = 0x4,
        MaskPenExtent2 = 0x8,
        MaskPenStyle1 = 0x10,
        MaskPenStyle2 = 0x20,
        MaskOpacity = 0x40,
        MaskStartMark = 0x80,
        MaskEndMark = 0x100,
    };

    // Takes ownership of both categories (either may be none).
    AttrColor(Cat *line, Cat *fill, float opacity);
    AttrColor(ARCBase &archive, Basis *owner);
    ~AttrColor() override;

    int32_t kind() const override { return KindAttrColor; }
    void saveData(ARCBase &archive) override;
    // Clones of both paints, every value and the user data; mask -1.
    Attr *cloneAttr() const override;
    // The curve bounds, grown by (penExtent1 + penExtent2) * 2 + 1 on every
    // side when there is a line paint.
    FloatRect paintBounds(const TmpPolyPolygon<float> &curves) override;
    // None when both scale magnitudes are 1 and no paint that the change
    // would turn is a gradation; else a clone with both pen extents scaled
    // by the smaller magnitude and every gradation turned by the angle.
    Attr *transformed(float angle, float scaleX, float scaleY, const float *rest, bool scaleSizes) override;

    // Takes from values the groups of values.mask AND mask. With recolour,
    // the other's line paint replaces each paint this attribute has (none
    // deletes both). Pen values only while this mask has the line group.
    void applyValues(const AttrColor &values, bool recolour);
    // Keeps in mask only the groups whose values equal other's. With
    // recolour, this fill paint first moves to the line slot and the
    // other's single colour (its fill, else its line) is compared.
    void intersectValues(const AttrColor &other, bool recolour);

    Cat *lineCat;
    Cat *fillCat;
    float penExtent1;
    float penExtent2;
    uint8_t penStyle1;
    uint8_t penStyle2;
    float startArrowAngle;
    float endArrowAngle;
    float startArrowSize;
    float endArrowSize;
    int32_t startArrowStyle;
    int32_t endArrowStyle;
    float opacity;
    int32_t mask;

private:
    void setDefaults();
};

} // namespace FStroke
} // namespace QZ
