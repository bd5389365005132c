#pragma once
#include "mail/skin/FWindowBase.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// A value that widgets show and edit: a number with a range and a step.
class Value : public Base {
public:
    using Base::Base;

    // Brings the value into its range and onto its step.
    virtual void normalize() = 0;
    // The same type id and the same fields.
    virtual bool equals(const Value &other) const = 0;
    virtual String toText() const = 0;
    // Parses a present text into the value and normalizes it; an absent
    // text changes nothing.
    virtual void fromText(const String &text) = 0;
};

// An integer value (type 0x200) in a radix of 2 to 36 for its text.
class ValueLong : public Value {
public:
    ValueLong(int32_t value = 0, int32_t min = 0, int32_t max = 0, int32_t step = 1, int32_t radix = 10);
    // Body after the Base part: value, min, max, step, radix (int32 each),
    // then an extension block.
    ValueLong(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeValueLong; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // All five fields, without the name.
    Base *clone() const override;

    // lo + step × ((step / 2 + c − lo) / step) with c the value clamped to
    // the sorted range and integer division; a step of 0 gives lo.
    void normalize() override;
    bool equals(const Value &other) const override;
    // As the C library's ltoa: a minus sign only in radix 10, other radixes
    // show the 32 bits unsigned, lower-case digits; a radix outside 2 to 36
    // writes decimal.
    String toText() const override;
    // Decimal whatever the radix.
    void fromText(const String &text) override;

    int32_t value, min, max, step, radix;
};

// A single-precision value (type 0x201) shown with a number of decimals.
class ValueFloat : public Value {
public:
    ValueFloat(float value = 0, float min = 0, float max = 0, float step = 0, uint8_t digits = 0);
    // Body after the Base part: value, min, max, step (float32 each), the
    // digits (uint8), then an extension block.
    ValueFloat(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeValueFloat; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    Base *clone() const override;

    // lo + step × trunc((c − lo + step / 2) / step) in single precision, c
    // clamped to the sorted range; a step of 0 gives lo.
    void normalize() override;
    bool equals(const Value &other) const override;
    // Fixed point with the digits as decimals (at most 127).
    String toText() const override;
    void fromText(const String &text) override;

    float value, min, max, step;
    uint8_t digits;
};

} // namespace FWindow
} // namespace QZ
