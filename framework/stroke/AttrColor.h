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
    // Takes ownership of both categories (either may be none).
    AttrColor(Cat *line, Cat *fill, float opacity);
    AttrColor(ARCBase &archive, Basis *owner);
    ~AttrColor() override;

    int32_t kind() const override { return KindAttrColor; }
    void saveData(ARCBase &archive) override;
    // Clones of both paints, every value and the user data; mask -1.
    Attr *cloneAttr() const override;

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
