#pragma once
#include <cstdint>

namespace QZ {

class ColorModel;
class FBitmap;

// A listener of a colour model: a mask of the palette entries changed since
// it was last cleared (bit 0x80 >> (i & 7) of byte i >> 3). It attaches to
// its model at construction and detaches at destruction; a model that dies
// first leaves it with no model.
class FColorsView {
public:
    // Attaches to the model when given; every bit starts set.
    explicit FColorsView(ColorModel *model);
    virtual ~FColorsView();
    FColorsView(const FColorsView &) = delete;
    FColorsView &operator=(const FColorsView &) = delete;

    // Indices outside 0..255 are ignored.
    virtual void markChanged(int index);
    // Sets every bit; returns -1.
    virtual int markAllChanged();
    virtual void clearChanged(int index);
    virtual void clearAll();
    // The bitmap whose colours the view follows (the layered-bitmap
    // subsystem's views), for palette index replacement; none here.
    virtual FBitmap *listenedBitmap() const { return nullptr; }

    bool isChanged(int index) const
    {
        return index >= 0 && index < 256 && (changed[index >> 3] & (0x80 >> (index & 7)));
    }

    uint8_t changed[32];
    ColorModel *model;
};

} // namespace QZ
