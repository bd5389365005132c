/*
 * Implements the integer and floating-point values that widgets show and edit. Text goes in
 * through fromText, which parses it and then calls normalize, so the stored number lands on the
 * step grid counted from the lower bound. toText formats the current number without changing it.
 * The archive constructors and writeBody mirror each other field by field, so a change to one
 * needs the same change in the other. Constructing, loading or assigning a field does not
 * normalize.
 */
#include "mail/skin/Value.h"

#include "mail/skin/SkinArc.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {

// atol: white space, a sign, decimal digits; limited to 32 bits.
int32_t parseDecimal(const char *s)
{
    // Parsing stops at the first character that does not fit, so "12px" gives 12 and text without
    // leading digits gives 0.
    const long long v = std::strtoll(s, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

} // namespace

ValueLong::ValueLong(int32_t v, int32_t lo, int32_t hi, int32_t s, int32_t r)
    : value(v), min(lo), max(hi), step(s), radix(r)
{
}

ValueLong::ValueLong(ARCBase &archive, ObjTable *table) : Value(archive, table)
{
    value = archive.readInt32();
    min = archive.readInt32();
    max = archive.readInt32();
    step = archive.readInt32();
    radix = archive.readInt32();
    skipExtension(archive);
}

void ValueLong::writeBody(ARCBase &archive, ObjTable *table)
{
    Value::writeBody(archive, table);
    archive.writeInt32(value);
    archive.writeInt32(min);
    archive.writeInt32(max);
    archive.writeInt32(step);
    archive.writeInt32(radix);
    writeExtension(archive);
}

Base *ValueLong::clone() const { return new ValueLong(value, min, max, step, radix); }

void ValueLong::normalize()
{
    // The bounds are sorted only for this calculation; min and max keep the order they were given
    // in.
    const int64_t lo = min < max ? min : max;
    const int64_t hi = min < max ? max : min;
    const int64_t c = value < lo ? lo : value > hi ? hi : value;
    // In 64 bits: the 32-bit sums of the stored form cannot overflow here.
    const int64_t q = (step / 2 + c - lo) / (step != 0 ? step : 1);
    // With range 0 to 10, step 4 and value 7, q is (2 + 7 - 0) / 4 = 2 and the result is 8. With
    // step 0 the product is 0, which leaves lo.
    value = static_cast<int32_t>(static_cast<uint32_t>(lo + step * q));
}

bool ValueLong::equals(const Value &other) const
{
    // The type must match before the cast below, since other may be a different kind of value.
    if (other.getType() != getType())
        return false;
    const auto &o = static_cast<const ValueLong &>(other);
    return value == o.value && min == o.min && max == o.max && step == o.step && radix == o.radix;
}

String ValueLong::toText() const
{
    const int r = radix >= 2 && radix <= 36 ? radix : 10;
    // The longest text is 32 binary digits plus the terminator. Digits come out lowest first, so
    // the buffer is filled from its end.
    char text[40];
    char *p = text + sizeof text;
    *--p = '\0';
    const bool negative = r == 10 && value < 0;
    // Subtracting in unsigned arithmetic also handles INT32_MIN, whose magnitude 2147483648 does
    // not fit in an int32_t.
    uint32_t u = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so zero gives "0". In radix 16, 255 yields f twice, giving
    // "ff", and -1 gives "ffffffff".
    do {
        const uint32_t d = u % r;
        *--p = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        u /= r;
    } while (u);
    if (negative)
        *--p = '-';
    return String(p);
}

void ValueLong::fromText(const String &text)
{
    if (text.isEmpty())
        return;
    value = parseDecimal(text.text);
    normalize();
}

// ---- ValueFloat -----------------------------------------------------------------

ValueFloat::ValueFloat(float v, float lo, float hi, float s, uint8_t d) : value(v), min(lo), max(hi), step(s), digits(d) {}

ValueFloat::ValueFloat(ARCBase &archive, ObjTable *table) : Value(archive, table)
{
    value = archive.readFloat();
    min = archive.readFloat();
    max = archive.readFloat();
    step = archive.readFloat();
    digits = archive.readUInt8();
    skipExtension(archive);
}

void ValueFloat::writeBody(ARCBase &archive, ObjTable *table)
{
    Value::writeBody(archive, table);
    archive.writeFloat(value);
    archive.writeFloat(min);
    archive.writeFloat(max);
    archive.writeFloat(step);
    archive.writeUInt8(digits);
    writeExtension(archive);
}

Base *ValueFloat::clone() const { return new ValueFloat(value, min, max, step, digits); }

void ValueFloat::normalize()
{
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    const float c = value < lo ? lo : value > hi ? hi : value;
    // Handled apart because the formula below divides by step.
    if (step == 0) {
        value = lo;
        return;
    }
    // Adding half a step before truncating rounds to the nearest step: with lo 0, step 0.5 and
    // value 1.3, 1.55 / 0.5 = 3.1 becomes 3, giving 1.5.
    value = lo + step * std::trunc((c - lo + step * 0.5f) / step);
}

bool ValueFloat::equals(const Value &other) const
{
    if (other.getType() != getType())
        return false;
    const auto &o = static_cast<const ValueFloat &>(other);
    // Floats are compared exactly, so a NaN in any field makes even identical records unequal.
    return value == o.value && min == o.min && max == o.max && step == o.step && digits == o.digits;
}

String ValueFloat::toText() const
{
    // Sized by the formatter: a large value with many digits is longer than
    // any fixed buffer.
    const int d = digits > 127 ? 127 : digits;
    // The first call only measures; the length it returns leaves out the terminator, hence the
    // extra byte below.
    const int n = std::snprintf(nullptr, 0, "%.*f", d, static_cast<double>(value));
    if (n < 0)
        return String();
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", d, static_cast<double>(value));
    return String(text.data());
}

void ValueFloat::fromText(const String &text)
{
    if (text.isEmpty())
        return;
    value = static_cast<float>(std::atof(text.text));
    normalize();
}

} // namespace FWindow
} // namespace QZ
