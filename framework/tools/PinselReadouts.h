#pragma once
// The readouts of the tool host (Pinsel::Info and its family): where the
// pointer is, what colour lies under it, how large the edited thing is.
#include "framework/tools/Pinsel.h"

#include <cstdint>

namespace QZ {

// Readouts. A place filled with a readout takes any readout it answers
// sameKind for; the placeholder takes anything, a colour any colour.
class Pinsel::InfoEmpty : public Pinsel::Info {
public:
    int32_t kind() const override { return -1; }
    bool sameKind(int32_t) const override { return true; }
};
class Pinsel::InfoColor : public Pinsel::Info {
public:
    // Kinds 1, 2, 3 and 16.
    bool sameKind(int32_t other) const override;
};
class Pinsel::InfoRGB : public Pinsel::InfoColor {
public:
    InfoRGB(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b), alpha(0xFFFF) {}
    int32_t kind() const override { return 1; }
    const char *label() const override;
    uint16_t red, green, blue, alpha;
};
class Pinsel::InfoCMYK : public Pinsel::InfoColor {
public:
    InfoCMYK(uint16_t c, uint16_t m, uint16_t y, uint16_t k) : cyan(c), magenta(m), yellow(y), black(k), extra(-1) {}
    int32_t kind() const override { return 2; }
    const char *label() const override;
    uint16_t cyan, magenta, yellow, black;
    int32_t extra;
};
class Pinsel::InfoGray : public Pinsel::InfoColor {
public:
    explicit InfoGray(uint16_t g) : gray(g) {}
    int32_t kind() const override { return 3; }
    const char *label() const override;
    uint16_t gray;
};
class Pinsel::InfoIndexColor : public Pinsel::InfoColor {
public:
    InfoIndexColor(int32_t index, FBitmap *layer) : index(index), layer(layer) {}
    int32_t kind() const override { return 16; }
    const char *label() const override;
    int32_t index;
    FBitmap *layer; // the layer it was read from, not owned
};
// Two floats; the kind says what they are.
class Pinsel::InfoPoint : public Pinsel::Info {
public:
    InfoPoint(float x, float y) : x(x), y(y) {}
    int32_t kind() const override { return 4; }
    const char *label() const override;
    float x, y;
};
// The point family: kind and label over InfoPoint.
template <int32_t K>
class Pinsel::InfoPointKind : public Pinsel::InfoPoint {
public:
    using InfoPoint::InfoPoint;
    int32_t kind() const override { return K; }
    const char *label() const override;
};
// One float.
template <int32_t K>
class Pinsel::InfoValue : public Pinsel::Info {
public:
    explicit InfoValue(float value) : value(value) {}
    int32_t kind() const override { return K; }
    const char *label() const override;
    float value;
};

} // namespace QZ
